#include "lab/smart/mix_rx_step.h"

#include "foundation/log/quor_log.h"
#include "foundation/portable/platform_time.h"
#include "platform/checked_calls.h"
#include "platform/quor_core_mmrf_et_lab_records.h"
#include "platform/quor_core_nr_nsft_records.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint32_t kMixRxTimeoutMs = 10000;

}  // namespace

bool ReadMixRxStep(uint32_t handleId, bool lte, uint32_t reportPeriodMs, MixRxCounts* counts) {
    const int handle = static_cast<int>(handleId);
    // A refused step is the search's to judge: the results go back to it.
    const QUOR_RESULT reset =
        lte ? ReturnedCalls().QUOR_ERf_ResetCounter_r(handle, kMixRxTimeoutMs)
            : ReturnedCalls().QUOR_NRf_ResetCounter_r(handle, kMixRxTimeoutMs);
    if (reset != 0) {
        LogError(handleId,
                 lte ? "QUOR_ERf_ResetCounter_r(%d) %s" : "QUOR_NRf_ResetCounter_r(%d) %s",
                 static_cast<int>(reset), TargetErrorText(reset));
        return false;
    }
    PauseMilliseconds(reportPeriodMs);
    *counts = MixRxCounts{};
    QUOR_RESULT reported = 0;
    if (lte) {
        LteMixRxCaV5Report report{};
        reported =
            ReturnedCalls().QUOR_ERf_GetMixRxReport_CaMode_V5_r(handle, kMixRxTimeoutMs, &report);
        counts->reportCount = report.measRptCnt;
        counts->rssiDbm[0] = report.rssi[0][0] / 128.0;
        counts->rssiDbm[1] = report.rssi[1][0] / 128.0;
        counts->crcOk = report.crcOkCount;
        counts->crcNg = report.crcNgCount;
    } else {
        NrMixRxV7Report report{};
        reported = ReturnedCalls().QUOR_NRf_GetMixRxReport_V7_r(handle, kMixRxTimeoutMs, &report);
        counts->reportCount = report.count;
        counts->rssiDbm[0] = report.rssi[0][0] / 128.0;
        counts->rssiDbm[1] = report.rssi[1][0] / 128.0;
        counts->crcOk = report.goodBlocks;
        counts->crcNg = report.errorBlocks;
    }
    if (reported != 0) {
        LogError(handleId,
                 lte ? "QUOR_ERf_GetMixRxReport_CaMode_V5_r(%d) %s"
                     : "QUOR_NRf_GetMixRxReport_V7_r(%d) %s",
                 static_cast<int>(reported), TargetErrorText(reported));
        return false;
    }
    Log(handleId,
        "BER report: measRptCnt = %d, crcOK_cnt = %d, crcNG_cnt = %d, rssiPath0 = %f, "
        "rssiPath1 = %f",
        counts->reportCount, static_cast<int>(counts->crcOk), static_cast<int>(counts->crcNg),
        counts->rssiDbm[0], counts->rssiDbm[1]);
    return true;
}

}  // namespace QUORCalibrationLibrary
