#include "lab/dpd_smart/dpd_kpi_steps.h"

#include <algorithm>
#include <utility>

#include "foundation/log/quor_log.h"
#include "items/base/nr/nr_utility_class.h"
#include "lab/apt_smart/apt_smart_decision.h"
#include "platform/instrument_records.h"
#include "portable/operator_message.h"

namespace QUORCalibrationLibrary {
namespace dpd_smart {

void ClearMeasurement(DpdRfKpiResult* r) {
    const DpdRfKpiResult identity = *r;
    *r = DpdRfKpiResult{};
    r->index = identity.index;
    r->groupIdx = identity.groupIdx;
    r->subGroupIdx = identity.subGroupIdx;
    r->candidate = identity.candidate;
    r->blankIdx = identity.blankIdx;
    r->testCaseIdx = identity.testCaseIdx;
    r->subCaseIdx = identity.subCaseIdx;
    r->routeIdx = identity.routeIdx;
    r->bwIdx = identity.bwIdx;
    r->lutIdx = identity.lutIdx;
    r->compRoute = identity.compRoute;
    r->vpa = identity.vpa;
    r->prf = identity.prf;
    r->puschTxPower = identity.puschTxPower;
    r->checkPower = identity.checkPower;
    r->mpr = identity.mpr;
}

SmartKpiRetry DpdKpiRetry(uint32_t handleId, int32_t retryCount, uint16_t candidate,
                          uint16_t blankIdx, uint16_t testCaseNumber, uint16_t powerStepIdx,
                          std::function<void()> stopTestMode, std::function<void()> checkStop,
                          std::function<void(const CQuorErrorStatus&)> exhausted) {
    SmartKpiRetry retry;
    retry.handleId = handleId;
    retry.retries = static_cast<uint32_t>(std::max(0, retryCount));
    retry.stopTestMode = std::move(stopTestMode);
    retry.checkStop = std::move(checkStop);
    retry.retrying = [=](uint32_t n) {
        LogError(handleId, "RF KPI retry: %d, candidate: %d, blank: %d, test case: %d, subCase: %d",
                 static_cast<int>(n), candidate, blankIdx, testCaseNumber, powerStepIdx);
    };
    retry.exhausted = std::move(exhausted);
    return retry;
}

void JudgeTx(const DpdRfKpiSettings& limits, uint8_t lut, const DpdTxShape& shape,
             const SmartCharSubCase& step, const SmartTxReading& reading, double checkPower,
             bool powerSupply, DpdRfKpiResult* r) {
    r->pwr = reading.power;
    std::copy(reading.aclr, reading.aclr + 6, r->aclr);
    std::copy(reading.semLeft, reading.semLeft + 4, r->semLeft);
    std::copy(reading.semRight, reading.semRight + 4, r->semRight);
    r->evm = reading.evm;
    apt_smart::KpiReading in;
    in.power = r->pwr;
    in.checkPower = checkPower;
    for (int side = 0; side < 2; ++side) {
        in.eutra[side] = r->aclr[side];
        in.utra1[side] = r->aclr[2 + side];
        in.utra2[side] = r->aclr[4 + side];
    }
    for (int a = 0; a < 4; ++a) {
        in.sem[a][0] = r->semLeft[a];
        in.sem[a][1] = r->semRight[a];
    }
    in.evm = r->evm;
    in.current = r->current;
    in.spur[0] = r->spurLeft;
    in.spur[1] = r->spurRight;
    apt_smart::KpiShape kpiShape;
    kpiShape.nr = !shape.lte;
    kpiShape.ulBwMhz = shape.ulBwMhz;
    kpiShape.bwIndex = shape.bwIndex;
    const apt_smart::KpiVerdict v = apt_smart::JudgeKpi(
        kpiShape, apt_smart::TestsOf(step, powerSupply), apt_smart::LimitsAt(limits, lut), in);
    r->pwrPass = v.power ? 1 : 0;
    r->aclrPass = v.aclr ? 1 : 0;
    r->semPass = v.sem ? 1 : 0;
    r->spurPass = v.spur ? 1 : 0;
    r->evmPass = v.evm ? 1 : 0;
    r->currentPass = v.current ? 1 : 0;
    r->eutraMargin = v.eutraMargin;
    r->utra1Margin = v.utra1Margin;
    r->utra2Margin = v.utra2Margin;
    r->semMargin = v.semMargin;
    r->spurMargin = v.spurMargin;
    r->isPass = v.pass ? 1 : 0;
}

void SendLtePresetting(const CheckedCalls& calls, uint32_t handleId, uint16_t band, uint8_t cca) {
    S_LTE_ET_TUNING_PRESETTING setting{};
    setting.band = band;
    setting.cca = cca != 0 ? 1 : 0;
    setting.enable = 1;
    calls.VANTIX_LTE_ET_TUNING_V7_PreSetting_r(static_cast<int>(handleId), &setting);
}

void SendNrPresetting(const CheckedCalls& calls, uint32_t handleId, uint8_t ulBwMhz,
                      uint8_t dlBwMhz, uint16_t averageCount) {
    S_NR_ET_TUNING_PRESETTING setting{};
    setting.tx = 1;
    setting.rx = 1;
    setting.ulBandwidthMhz = ulBwMhz;
    setting.dlBandwidthMhz = dlBwMhz;
    setting.averageCount = static_cast<uint8_t>(averageCount & 0xFF);
    calls.VANTIX_NR_ET_Tuning_PreSetting_r(static_cast<int>(handleId), &setting);
}

DpdDesenseSetup DesenseSetupOf(const DpdDesenseItem& item, const DpdRfKpiSettings& k,
                               const DpdTestPosition& at, const SmartCharTestCase& t,
                               const SmartCharSubCase& step, uint16_t candidate, bool afterTx,
                               double ulTestDbm) {
    DpdDesenseSetup setup;
    setup.handleId = item.handleId;
    setup.lte = item.lte;
    setup.afterTx = afterTx;
    setup.tdd = item.tdd;
    setup.dlScsEnum = CNrUtilityClass::ConvertScsKhzToEnum(t.dlScs);
    setup.lteDlBandwidthIndex = item.lteDlBandwidthIndex;
    setup.ulTestDbm = ulTestDbm;
    setup.berCriterion = k.desenseBerCriterion;
    setup.unitTest = item.unitTest;
    setup.pause = item.pause;
    setup.measCount = k.desenseMeasCount;
    setup.rxRoute = item.rxRoute;
    setup.txRoute = at.verifyIdx;
    setup.pass = {step.desenseInitialDlPower, step.desenseDlPowerStep, k.desenseDelay,
                  k.desenseReportPeriod};
    setup.keys.candidate = candidate;
    setup.keys.testCaseNumber = t.testCaseIndex;
    setup.keys.band = t.band;
    setup.keys.compRoute = at.compRoute;
    setup.keys.febwIdx = t.ownerWord;
    setup.keys.modulationOrder = item.modulationOrder;
    setup.keys.dlFrequency = t.dlFrequency;
    setup.keys.desenseSpec = k.desenseSpec[item.lut];
    return setup;
}

void ChangeCellPower(const CheckedCalls& calls, uint32_t handleId, bool lte, double dbm) {
    const int handle = static_cast<int>(handleId);
    if (lte) {
        calls.VANTIX_LTE_NSFT_ChangeCellPower_r(handle, dbm);
    } else {
        calls.VANTIX_NR_NSFT_ChangeCellPower_r(handle, dbm);
    }
}

bool RunDesenseSearch(const CheckedCalls& calls, const DpdDesenseSetup& setup,
                      const SmartCharTestCase& t, const SmartCharSubCase& step,
                      const DpdDesenseHooks& hooks, DpdRfKpiResult* r) {
    const uint32_t id = setup.handleId;
    const bool lte = setup.lte;
    const std::function<void(double)> cellPower = [&](double dbm) {
        ChangeCellPower(calls, id, lte, dbm);
    };
    PrepareDesenseReceiver(calls, id, lte, setup.afterTx, t, step, setup.tdd, setup.dlScsEnum,
                           setup.lteDlBandwidthIndex);
    DpdDesenseSearch search = setup.keys;
    search.sweep[0].assign(step.desenseCount, DpdDesensePoint{});
    search.sweep[1].assign(step.desenseCount, DpdDesensePoint{});
    LteMixRxCaV5Request lteRequest{};
    NrMixRxV7Request nrRequest{};
    MixRxPoint point;
    point.measCount = setup.measCount;
    point.dlFrequency = t.dlFrequency;
    point.band = t.band;
    point.tdd = setup.tdd;
    point.lteBandwidthIndex = setup.lteDlBandwidthIndex;
    point.nrSpacing = setup.dlScsEnum;
    point.dlBandwidthMhz = static_cast<uint32_t>(t.dlBandwidth);
    point.rxRoute = setup.rxRoute;
    point.ulFrequency = t.ulFrequency[0];
    point.rbOffset = step.rbOffset;
    point.rbLength = step.rbLength[0];
    point.modulation = step.mcsMode;
    point.txRoute = setup.txRoute;
    FillMixRxRequest(lte, point, &lteRequest, &nrRequest);

    bool failed = false;
    for (int sweep = 0; sweep < 2; ++sweep) {
        std::vector<DpdDesensePoint>& points = search.sweep[sweep];
        cellPower(t.dlPower);
        if (!StartMixRx(id, lte, sweep == 0 ? 0.0 : setup.ulTestDbm, &lteRequest, &nrRequest)) {
            failed = true;
            break;
        }
        if (setup.pause) {
            ShowOperatorMessage("Pause after start MIX RX", "Test");
        }
        std::vector<SmartDesenseRow> rows(points.size());
        bool sweepFailed = !RunDesenseRows(id, lte, setup.pass, cellPower, hooks.checkStop, &rows);
        hooks.stopTestMode();
        for (size_t i = 0; i < rows.size(); ++i) {
            points[i].valid = rows[i].valid;
            points[i].dlPower = rows[i].level;
            points[i].bler = rows[i].ber;
        }
        if (!sweepFailed) {
            for (size_t i = 0; i + 1 < points.size(); ++i) {
                if (points[i].valid && points[i].bler <= setup.berCriterion &&
                    points[i + 1].bler > setup.berCriterion) {
                    search.sensePoint[sweep] = static_cast<int>(i);
                    r->refSense[sweep] = points[i].dlPower;
                    r->senseBler[sweep] = points[i].bler;
                    break;
                }
            }
            if (search.sensePoint[sweep] < 0) {
                LogError(id,
                         "%s optimal REF_SENSE not found, please check [De-sense Search DL Power "
                         "Initial] value and retry",
                         sweep == 0 ? "0dBm" : "Pmax");
                sweepFailed = true;
            }
        }
        if (sweepFailed) {
            failed = true;
            if (!setup.unitTest) {
                break;
            }
        }
    }
    for (const std::string& line : DesenseLines(search)) {
        hooks.reportLine(line);
    }
    if (search.sensePoint[0] >= 0 && search.sensePoint[1] >= 0) {
        r->desense = r->refSense[1] - r->refSense[0];
    }
    return !failed;
}

}  // namespace dpd_smart
}  // namespace QUORCalibrationLibrary
