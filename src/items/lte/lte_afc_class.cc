#include "items/lte/lte_afc_class.h"

#include "foundation/log/quor_log.h"
#include "items/base/common_interface.h"
#include "platform/sibling_calls.h"
#include "target/capability_tests.h"
#include "target/qualified_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kLteAfcSection[] = "LTE AFC CONTROL";
constexpr unsigned int kAfcSettingTimeoutMs = 5000;
// cap_id_calibration of the LTE capability: bit 0, the phone calibrates its CAP ID.
constexpr size_t kLteItemCapIdCalibration = 9;

}  // namespace

CLteAfcClass::CLteAfcClass(IItemHandle* owner, uint32_t handleId, bool)
    : IMmrfCalibrationInterface(owner, 0),
      IMmrfAfcInterface(owner),
      m_owner(owner),
      m_handleId(handleId),
      m_mmrfMode(IsMmrfAfcSetGetSupported(*owner)) {
    m_status.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_AFC, MODE_INDEX_NONE);
}

CLteAfcClass::~CLteAfcClass() = default;

void CLteAfcClass::WriteCalibrationDataByInput(uint16_t initialDac, double slope) {
    Log(m_handleId, "CLteAfcClass::WriteCalibrationDataByInput() AFC DAC, slope (%d, %f)",
        initialDac, slope);
    RunLoggingFailures(
        m_handleId, "QUORCalibrationLibrary::CLteAfcClass::WriteCalibrationDataByInput", m_status,
        [&] {
            SetInitAfcDac(initialDac);
            SetSlope(slope);
            TIniFile* file = m_owner->GetCalibrationResult();
            if (file == nullptr) {
                return;
            }
            if (m_mmrfMode) {
                CheckCalibrationDataWritten(
                    m_handleId, WriteAfcInitValueAndSlope(*file, GetInitAfcDac(), GetSlope()),
                    "MMRF AFC control");
            } else {
                CheckCalibrationDataWritten(
                    m_handleId, file->WriteInteger(kLteAfcSection, "Init afc", GetInitAfcDac()),
                    kLteAfcSection);
                CheckCalibrationDataWritten(
                    m_handleId, file->WriteFloat(kLteAfcSection, "Slope", GetSlope(), -1),
                    kLteAfcSection);
            }
        });
    WriteNvram();
}

void CLteAfcClass::WriteNvram() {
    Log(m_handleId, "CLteAfcClass::WriteNvram()");
    if (m_mmrfMode) {
        SetTargetAfcDacAndSlope(m_initialDac, static_cast<uint32_t>(m_slopeInv));
    } else {
        ErfAfcSetting request{};
        request.capId = static_cast<uint8_t>(ReadCapIdFromNvram());
        request.initDac = m_initialDac;
        request.slopeInv = m_slopeInv;
        // Raw: the failure is the target agents' one, with the LTE AFC item in it.
        const QUOR_RESULT result = platform::QUOR_ERf_SetAfcSetting_r(
            static_cast<int>(m_handleId), &request, kAfcSettingTimeoutMs);
        if (result != 0) {
            ThrowTargetCommandFailure(m_handleId, "QUOR_ERf_SetAfcSetting_r", result, RAT_INDEX_LTE,
                                      ITEM_INDEX_AFC);
        }
    }
    // Later LTE items of the run start from the new initial DAC.
    if (!m_owner->SetAfcDac(m_initialDac)) {
        LogWarning(m_handleId, "CLteAfcClass::WriteNvram() the handle kept its AFC DAC");
    }
}

uint32_t CLteAfcClass::ReadCapIdFromNvram() {
    Log(m_handleId, "CLteAfcClass::ReadCapIdFromNvram()");
    const S_LTE_UE_CAPABILITY_RECORD* lte = m_owner->GetLteUeCapability();
    if (lte == nullptr || (lte->capability.calibrationItems[kLteItemCapIdCalibration] & 1u) == 0) {
        return 0;
    }
    if (m_mmrfMode) {
        uint32_t capId = 0;
        GetTargetAfcValue3(&capId);
        return capId;
    }
    ErfAfcSetting setting{};
    // Raw: the failure is the target agents' one, with the LTE AFC item in it.
    const QUOR_RESULT result = platform::QUOR_ERf_GetAfcSetting_r(static_cast<int>(m_handleId),
                                                                  kAfcSettingTimeoutMs, &setting);
    if (result != 0) {
        ThrowTargetCommandFailure(m_handleId, "QUOR_ERf_GetAfcSetting_r", result, RAT_INDEX_LTE,
                                  ITEM_INDEX_AFC);
    }
    return setting.capId;
}

}  // namespace QUORCalibrationLibrary
