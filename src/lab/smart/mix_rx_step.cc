#include "lab/smart/mix_rx_step.h"

#include "foundation/log/quor_log.h"
#include "platform/checked_calls.h"
#include "platform/quor_core_mmrf_et_lab_records.h"
#include "platform/quor_core_nr_nsft_records.h"
#include "portable/platform_time.h"
#include "target/mmrf_adjusted_tx_power_agent.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint32_t kMixRxTimeoutMs = 10000;

// A phone's per-route maximum may lie past the 16-bit field: it takes the field's end.
int16_t In256ths(double dbm) {
    return CMmrfAdjustedTxPowerAgent::RequestTxPower(static_cast<float>(dbm));
}

}  // namespace

void FillMixRxRequest(bool lte, const MixRxPoint& point, LteMixRxCaV5Request* lteRequest,
                      NrMixRxV7Request* nrRequest) {
    const auto reports = static_cast<uint8_t>(point.measCount & 0xFF);
    if (lte) {
        LteMixRxCaV5Request& r = *lteRequest;
        r.enable = 1;
        r.mode = 1;
        r.measCount = reports;
        r.dlFrequency = static_cast<uint16_t>(point.dlFrequency);
        r.band = static_cast<uint8_t>(point.band);
        r.fdd = point.tdd ? 0 : 1;
        r.tddConfig = point.tdd ? 3 : 0;
        r.specialSubframe = point.tdd ? 7 : 0;
        r.bandwidthIndex = point.lteBandwidthIndex;
        r.rxRoute = point.rxRoute;
        r.ulFrequency = static_cast<uint16_t>(point.ulFrequency);
        r.rbOffset = static_cast<uint8_t>(point.rbOffset);
        r.rbLength = static_cast<uint8_t>(point.rbLength);
        r.modulation = point.modulation;
        r.compRoute = point.txRoute;
        return;
    }
    NrMixRxV7Request& r = *nrRequest;
    r.mode = 1;
    r.reportCount = reports;
    r.dlFrequencyKhz = point.dlFrequency;
    r.spacing = point.nrSpacing;
    r.band = point.band;
    r.desenseFilled = 1;
    r.bandwidthRbs = point.nrSpacing <= 2 ? point.dlBandwidthMhz * 1000U : (point.tdd ? 100U : 5U);
    r.desenseOn = 1;
    r.desenseRbOffset = point.rbOffset;
    r.desenseRbLength = point.rbLength;
    r.desenseMcs = point.modulation;
    r.rxRoute = point.rxRoute;
    r.desenseTxRoute = point.txRoute;
}

bool StartMixRx(uint32_t handleId, bool lte, double ulDbm, LteMixRxCaV5Request* lteRequest,
                NrMixRxV7Request* nrRequest) {
    const int handle = static_cast<int>(handleId);
    QUOR_RESULT started = 0;
    if (lte) {
        lteRequest->ulPowerX256 = In256ths(ulDbm);
        started =
            ReturnedCalls().QUOR_ERf_StartMixRx_CaMode_V5_r(handle, kMixRxTimeoutMs, lteRequest);
        if (started != 0) {
            LogError(handleId, "QUOR_ERf_StartMixRx_CaMode_V5_r(%d) %s", static_cast<int>(started),
                     TargetErrorText(started));
        }
    } else {
        nrRequest->desenseTxPowerX256 = In256ths(ulDbm);
        unsigned int sync = 0;
        started =
            ReturnedCalls().QUOR_NRf_StartMixRx_V7_r(handle, kMixRxTimeoutMs, nrRequest, &sync);
        if (started != 0) {
            LogError(handleId, "QUOR_NRf_StartMixRx_V7_r(%d) %s sync_status:(%u)",
                     static_cast<int>(started), TargetErrorText(started), sync);
        }
    }
    return started == 0;
}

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
