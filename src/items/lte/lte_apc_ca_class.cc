/*
 * Carries a band's Tx plan into the carrier-aggregation fields and brings the results back into
 * the single-carrier layout. When a band is arranged, the base class builds the plan and the item
 * copies its steps into the CA fields, with the first step's points standing for every step. When
 * it is evaluated, the CA results go into a private copy of the plan, which the base class then
 * evaluates. The evaluation also reads the arranged steps, so the plan must be the one arranged
 * before the sweep.
 */
#include "items/lte/lte_apc_ca_class.h"

#include <algorithm>
#include <memory>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/lte/lte_fhc_ca_tx_records.h"

namespace QUORCalibrationLibrary {

CLteApcCaClass::CLteApcCaClass(IItemHandle* owner, uint32_t handleId)
    : CLteApcClass(owner, handleId) {
    // These assignments run after the base constructor and replace the texts it may have set.
    ICommonInterface::m_startBanner = "-------------- LTE APC CA start --------------";
    ICommonInterface::m_endBanner = "--------------- LTE APC CA end ---------------";
    ICommonInterface::m_displayName = "[LTE APC CA Calibration]";
    m_reportTitle = "CA";
    m_fhcFetchCall = "VANTIX_LTE_FHC_CA_FetchResult_r";
    // A step of more points is cut to the 11 the sweep carries; no later point is read.
    m_measuredPoints = kLteFhcCaTxPoints;
}

CLteApcCaClass::~CLteApcCaClass() = default;

void CLteApcCaClass::ArrangeCalibrationPlan(LteFhcBandPlan& plan) {
    Log(ItemHandleId(), "CLteApcCaClass::ArrangeCalibrationPlan()");
    // Has to run first: everything below copies the band, step count and entries from the plan's
    // Tx part.
    CLteApcClass::ArrangeCalibrationPlan(plan);
    // Checked before the copy loop below, which runs to txCount with no bound of its own. The CA
    // fields hold 15 steps, so a band with 16 is refused.
    if (plan.txCount > kLteFhcCaTxSteps) {
        LogError(ItemHandleId(),
                 "CLteApcCaClass::ArrangeCalibrationPlan() Band: %d has %d Tx steps, the CA sweep "
                 "takes %d",
                 plan.txBand, plan.txCount, static_cast<int>(kLteFhcCaTxSteps));
        Fail(3000, ErrorDetailIndexOutOfRange("freq_idx"));
    }
    auto ca = std::make_unique<LteFhcCaTxFields>();
    // Loads the present fields first, so that whatever is not set below goes back unchanged when
    // WriteCaTxFields stores the whole record.
    ReadCaTxFields(plan, *ca);
    ca->band = plan.txBand;
    ca->stepCount = plan.txCount;
    for (uint32_t i = 0; i < plan.txCount; ++i) {
        ca->ulFrequency[i] = plan.tx[i].ulFrequency;
    }
    // The CA fields have one point list for the whole band, not one per step, so only step 0
    // supplies modes, powers and gains.
    const LteFhcTxRequestEntry& first = plan.tx[0];
    for (size_t j = 0; j < kLteFhcCaTxPoints; ++j) {
        ca->paMode[j] = first.paMode[j];
        ca->requestedPower[j] = first.requestedPower[j];
        ca->paGain[j] = first.paGain[j];
    }
    ca->instrumentBand = GetBandNumberByIndex(static_cast<uint8_t>(plan.instrumentBandIndex));
    ca->instrumentDuplexMode = plan.instrumentDuplexMode;
    ca->instrumentStepCount = plan.instrumentTxCount;
    // The instrument count is not covered by the check on txCount, so this loop has its own bound.
    for (uint32_t i = 0; i < plan.instrumentTxCount && i < kLteFhcCaTxSteps; ++i) {
        ca->instrumentTx[i] = plan.instrumentTx[i];
        // Replaces the planned point count, since the sweep sends 11 points at every step.
        ca->instrumentTx[i].pointCount = kLteFhcCaTxPoints;
    }
    // Until this call the changes exist only in the local record.
    WriteCaTxFields(plan, *ca);
}

void CLteApcCaClass::EvaluateCalibrationResult(const LteFhcBandPlan& plan) {
    const StartConfigImage& start = ICommonInterface::Owner().GetStartConfig();
    // Skips only when APC is off and AGC is on. With both flags off the evaluation still runs.
    if (start.Flag(START_FLAG_LTE_APC) == 0 && start.Flag(START_FLAG_LTE_AGC) != 0) {
        return;
    }
    Log(ItemHandleId(), "CLteApcCaClass::EvaluateCalibrationResult()");
    auto ca = std::make_unique<LteFhcCaTxFields>();
    ReadCaTxFields(plan, *ca);
    // The CA results in the single-carrier fields, on a copy: the record stays the driver's.
    auto single = std::make_unique<LteFhcBandPlan>(plan);
    single->confirmBand = ca->confirmBand;
    single->confirmTxCount = ca->confirmStepCount;
    // The phone and instrument answer for the steps that were planned, never past the fields.
    const size_t steps =
        ca->confirmStepCount < kLteFhcCaTxSteps ? ca->confirmStepCount : kLteFhcCaTxSteps;
    for (size_t i = 0; i < steps; ++i) {
        LteFhcTxDetectorRow& row = single->txDetector[i];
        row = LteFhcTxDetectorRow{};
        row.ulFrequency = ca->result[i].ulFrequency;
        // The points fill report slots 0 to 10. The slots up to 26 keep their reset value, and
        // slot 27 takes the count.
        for (size_t p = 0; p < kLteFhcCaTxPoints; ++p) {
            row.report[p] = ca->result[i].report[p];
        }
        row.report[27] = static_cast<int16_t>(kLteFhcCaTxPoints);  // the row's point count
    }
    // Every step was measured with the first step's points, at most the sweep's 11.
    single->tx[0].pointCount =
        std::min(single->tx[0].pointCount, static_cast<uint8_t>(kLteFhcCaTxPoints));
    // The sweep sent the first step's points at every frequency, so each later step must be judged
    // against those and not against its own planned powers. Step 0 is the source, so the loop
    // starts at 1.
    for (uint32_t i = 1; i < single->txCount; ++i) {
        LteFhcTxRequestEntry& step = single->tx[i];
        const LteFhcTxRequestEntry& first = single->tx[0];
        step.pointCount = first.pointCount;
        for (size_t p = 0; p < kLteFhcCaTxPoints; ++p) {
            step.requestedPower[p] = first.requestedPower[p];
            step.paGain[p] = first.paGain[p];
            step.paLevel[p] = first.paLevel[p];
            step.paMode[p] = first.paMode[p];
        }
    }
    single->resultHeader[0] = ca->resultHeader[0];
    single->resultHeader[1] = ca->resultHeader[1];
    single->resultTxCount = ca->instrumentStepCount;
    for (size_t i = 0; i < ca->instrumentStepCount && i < kLteFhcCaTxSteps; ++i) {
        for (size_t p = 0; p < 28; ++p) {
            single->measuredTxPowerDbm[i][p] = ca->measuredTxPowerDbm[i][p];
        }
    }
    // The base class sees an ordinary single-carrier result. The copy is dropped on return.
    CLteApcClass::EvaluateCalibrationResult(*single);
}

}  // namespace QUORCalibrationLibrary
