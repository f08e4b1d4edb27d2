#include "items/c2k/mmc2k_afc_class.h"

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/afc_slope.h"
#include "items/base/common_interface.h"
#include "platform/sibling_calls.h"
#include "target/capability_tests.h"
#include "target/qualified_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kC2kAfcSection[] = "C2K AFC control";
constexpr unsigned int kAfcDataTimeoutMs = 5000;
constexpr unsigned int kAfcDataWriteMode = 1;

}  // namespace

CMMC2kAfcClass::CMMC2kAfcClass(IItemHandle* owner, uint32_t handleId, bool)
    : IMmrfCalibrationInterface(owner),
      IMmrfAfcInterface(owner),
      m_owner(owner),
      m_handleId(handleId),
      m_mmrfMode(IsMmrfAfcSetGetSupported(*owner)) {
    m_status.SetRatItemMode(RAT_INDEX_C2K, ITEM_INDEX_AFC, MODE_INDEX_NONE);
}

CMMC2kAfcClass::~CMMC2kAfcClass() = default;

double CMMC2kAfcClass::GetSlope() {
    int32_t inverse = m_afcData.slopeInv;
    const double slope = AfcSlopeOfInverse(&inverse);
    m_afcData.slopeInv = static_cast<int16_t>(inverse);
    return slope;
}

void CMMC2kAfcClass::SetSlope(double slope) {
    m_afcData.slopeInv = static_cast<int16_t>(RoundedAfcSlopeInverse(slope));
}

void CMMC2kAfcClass::WriteCalibrationDataByInput(uint16_t initialDac, double slope) {
    Log(m_handleId, "CMMC2kAfcClass::WriteCalibrationDataByInput(), init DAC=%d, slope=%f",
        initialDac, slope);
    TIniFile* file = m_owner->GetCalibrationResult();
    if (m_mmrfMode) {
        uint32_t capId = 0;
        GetTargetAfcValue3(&capId);
        m_afcData.initDac = initialDac;
        SetSlope(slope);
        m_afcData.capId = static_cast<uint16_t>(capId);
        if (file != nullptr) {
            CheckCalibrationDataWritten(m_handleId,
                                        WriteAfcInitValueAndSlope(*file, initialDac, slope),
                                        "MMRF AFC control");
            CheckCalibrationDataWritten(m_handleId, WriteCapId(*file, m_afcData.capId),
                                        "MMRF AFC control");
        }
    } else {
        // The phone's record first, so that its CAP ID goes back unchanged.
        // Raw: the item fails through its own status without a log line.
        const QUOR_RESULT result = platform::QUOR_MMC2K_GetAfcData_r(static_cast<int>(m_handleId),
                                                                     kAfcDataTimeoutMs, &m_afcData);
        if (result != 0) {
            m_status.SetError(4001, ErrorDetailCommandErrorString("QUOR_MMC2K_GetAfcData_r", result,
                                                                  TargetErrorText(result))
                                        .c_str());
            throw m_status;
        }
        m_afcData.initDac = initialDac;
        SetSlope(slope);
        if (file != nullptr) {
            CheckCalibrationDataWritten(
                m_handleId, file->WriteInteger(kC2kAfcSection, "InitDacValue", initialDac),
                kC2kAfcSection);
            CheckCalibrationDataWritten(
                m_handleId, file->WriteInteger(kC2kAfcSection, "AfcSlopeInv", m_afcData.slopeInv),
                kC2kAfcSection);
            CheckCalibrationDataWritten(
                m_handleId, file->WriteInteger(kC2kAfcSection, "CapId", m_afcData.capId),
                kC2kAfcSection);
        }
    }
    WriteNvram();
}

void CMMC2kAfcClass::WriteNvram() {
    Log(m_handleId, "CMMC2kAfcClass::WriteNvram()");
    if (m_mmrfMode) {
        SetTargetAfcDacAndSlope(m_afcData.initDac,
                                static_cast<uint32_t>(static_cast<int32_t>(m_afcData.slopeInv)));
        SetTargetAfcValue3(m_afcData.capId);
        return;
    }
    // Raw: the item fails through its own status without a log line.
    const QUOR_RESULT result = platform::QUOR_MMC2K_SetAfcData_r(
        static_cast<int>(m_handleId), kAfcDataTimeoutMs, kAfcDataWriteMode, &m_afcData);
    if (result != 0) {
        m_status.SetError(4001, ErrorDetailCommandErrorString("QUOR_MMC2K_SetAfcData_r", result,
                                                              TargetErrorText(result))
                                    .c_str());
        throw m_status;
    }
}

}  // namespace QUORCalibrationLibrary
