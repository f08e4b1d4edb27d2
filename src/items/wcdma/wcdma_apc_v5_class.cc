#include "items/wcdma/wcdma_apc_v5_class.h"

#include <cstring>
#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kTxTimeoutMs = 5000;

}  // namespace

CWcdmaApcV5Class::CWcdmaApcV5Class(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : CWcdmaApcV3Class(owner, handleId, mostDerived) {
    m_startBanner = "-------------- WCDMA APC V5 start --------------";
    m_endBanner = "--------------- WCDMA APC V5 end ---------------";
    m_displayName = "[WCDMA APC V5 Calibration]";
    m_reportManager.SetReportSection(m_displayName);
    m_errorStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_FHC, MODE_INDEX_NONE);
}

CWcdmaApcV5Class::~CWcdmaApcV5Class() = default;

void CWcdmaApcV5Class::FailWrite(const char* command, QUOR_RESULT result, const char* operation) {
    Fail(4001, std::string(command) + "(" + std::to_string(result) + ") " + TargetErrorText(result),
         Qualified(operation).c_str());
}

void CWcdmaApcV5Class::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    if (std::strcmp(command, "QUOR_3Grf_SetRxTxCalibrationDataV5_r") == 0) {
        FailWrite(command, result, "WriteApcNvramDataToTarget");
    }
    CWcdmaApcV3Class::PhoneCommandFailed(command, result);
}

void CWcdmaApcV5Class::WriteTxRecords(uint8_t flag, bool clearPgaGains) {
    WriteApcNvramDataToTarget(*ComposeUsedBands<WcdmaRxTxCalibrationDataV5>(
        flag, "UL1TST_WCDMA_BAND_SUPPORT_V5", clearPgaGains));
}

void CWcdmaApcV5Class::ComposeApcNvramDataByBand(uint32_t band,
                                                 WcdmaRxTxCalibrationDataV5& buffer) {
    ComposeTxRecordInto(band, buffer, "UL1TST_WCDMA_BAND_SUPPORT_V5");
}

void CWcdmaApcV5Class::WriteApcNvramDataToTarget(const WcdmaRxTxCalibrationDataV5& buffer) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcV5Class::WriteApcNvramDataToTarget()");
    Calls().QUOR_3Grf_SetRxTxCalibrationDataV5_r(static_cast<int>(id), kTxTimeoutMs, &buffer);
}

}  // namespace QUORCalibrationLibrary
