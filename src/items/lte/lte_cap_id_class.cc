#include "items/lte/lte_cap_id_class.h"

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/common_interface.h"
#include "platform/sibling_calls.h"
#include "target/capability_tests.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kLteCapIdSection[] = "LTE Crystal AFC Calibration";
constexpr unsigned int kAfcSettingTimeoutMs = 5000;

}  // namespace

CLteCapIdClass::CLteCapIdClass(IItemHandle* owner, uint32_t handleId, bool)
    : IMmrfCalibrationInterface(owner, 0),
      IMmrfAfcInterface(owner),
      m_owner(owner),
      m_handleId(handleId),
      m_mmrfMode(IsMmrfAfcSetGetSupported(*owner)) {
    m_status.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_AFC, MODE_INDEX_NONE);
}

CLteCapIdClass::~CLteCapIdClass() = default;

void CLteCapIdClass::FailCommand(const char* command, QUOR_RESULT result) {
    LogError(m_handleId, "%s (%d) %s", command, result, TargetErrorText(result));
    m_status.SetError(
        4001, ErrorDetailCommandErrorString(command, result, TargetErrorText(result)).c_str());
    throw m_status;
}

void CLteCapIdClass::WriteCalibrationDataByInput(int32_t capId) {
    Log(m_handleId, "CLteCapIdClass::WriteCalibrationDataByInput() CAP ID (%d)", capId);
    m_capId = capId;
    if (TIniFile* file = m_owner->GetCalibrationResult()) {
        if (m_mmrfMode) {
            CheckCalibrationDataWritten(m_handleId, WriteCapId(*file, capId), "MMRF AFC control");
        } else {
            CheckCalibrationDataWritten(m_handleId,
                                        file->WriteInteger(kLteCapIdSection, "cap_id", capId),
                                        kLteCapIdSection);
        }
    }
    LTE_UpdateAfcData();
    WriteNvram();
}

void CLteCapIdClass::LTE_UpdateAfcData() {
    Log(m_handleId, "CLteCapIdClass::LTE_UpdateAfcData()");
    if (m_mmrfMode) {
        GetTargetAfcDacAndSlope(&m_afcDac, &m_slopeWord);
        return;
    }
    ErfAfcSetting setting{};
    // Raw: the item fails through its own status, logging the code and text first.
    const QUOR_RESULT result = platform::QUOR_ERf_GetAfcSetting_r(static_cast<int>(m_handleId),
                                                                  kAfcSettingTimeoutMs, &setting);
    if (result != 0) {
        FailCommand("QUOR_ERf_GetAfcSetting_r", result);
    }
    m_afcDac = setting.initDac;
    m_slopeWord = static_cast<uint32_t>(setting.slopeInv);
}

void CLteCapIdClass::LTE_SetCAPID(int32_t capId) {
    Log(m_handleId, "CLteCapIdClass::LTE_SetCAPID() %d", capId);
    if (m_mmrfMode) {
        SetTargetAfcValue3(static_cast<uint32_t>(capId));
    } else {
        ErfAfcSetting request{};
        request.capId = static_cast<uint8_t>(capId);
        request.initDac = m_afcDac;
        request.slopeInv = static_cast<int32_t>(m_slopeWord);
        // Raw: the item fails through its own status, logging the code and text first.
        const QUOR_RESULT result = platform::QUOR_ERf_SetAfcSetting_r(
            static_cast<int>(m_handleId), &request, kAfcSettingTimeoutMs);
        if (result != 0) {
            FailCommand("QUOR_ERf_SetAfcSetting_r", result);
        }
    }
    // Later LTE items of the run start from the phone's AFC DAC.
    if (!m_owner->SetAfcDac(m_afcDac)) {
        LogWarning(m_handleId, "CLteCapIdClass::LTE_SetCAPID() the handle kept its AFC DAC");
    }
}

void CLteCapIdClass::WriteNvram() {
    Log(m_handleId, "CLteCapIdClass::WriteNvram()");
    LTE_SetCAPID(m_capId);
}

}  // namespace QUORCalibrationLibrary
