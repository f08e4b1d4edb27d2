#pragma once
// The evaluation of a V7 Tx route and bandwidth from its round's report, apart from the item:
// at the middle channel the new PA gain of every PA control step and the new coupler loss of
// every PA mode, at the other frequencies the sub-band PA gain and coupler-loss compensations
// against the middle channel. Measured powers are dBm, reports and settings 1/32 dB; a dB value
// becomes a stored one as value x 32 truncated toward zero.
//
//   new PA gain (step k)     = cur x 32 - (Prf + backoff - measured) x 32
//   new coupler loss (mode u) = (PD + backoff - measured + cur) x 32
//   sub-band PA gain          = initial + (measured there - measured at the middle) x 32
//   sub-band coupler loss     = (PD there + backoff - measured there - middle PD offset) x 32
// with the middle PD offset = middle PD + backoff - middle measured, at the step the PA mode
// uses. A step's measured power less its Prf must lie within the route's limits.

#include <cstdint>

#include "items/mmrf/mmrf_fhc_v7_plan.h"
#include "items/mmrf/mmrf_tx_tpc_setting.h"

namespace QUORCalibrationLibrary {

enum class TxEvaluationOutcome {
    kDone,
    kUsedStepsDiffer,  // the middle channel's used steps are not the PA section number
    kPowerDifference,  // a step's measured power less its Prf is outside the limits
};

struct TxMiddleChannelResult {
    uint16_t paGain[kTxTpcPaSteps] = {};
    int16_t couplerLoss[kTxTpcPaModes] = {};
    // The failing step and what failed: its used steps or its power difference.
    int failedStep = -1;
    double failedValue = 0.0;
};

TxEvaluationOutcome EvaluateTxMiddleChannel(const TxTpcSetting& setting,
                                            const MmrfFhcV7TxReport& report, double backoffDb,
                                            double differenceMin, double differenceMax,
                                            TxMiddleChannelResult* result);

struct TxSubbandResult {
    bool evaluated[kTxTpcFrequencies] = {};
    int16_t paGain[kTxTpcPaModes][kTxTpcFrequencies] = {};
    int16_t couplerLoss[kTxTpcPaModes][kTxTpcFrequencies] = {};
};

// Every listed frequency but the middle channel's.
void EvaluateTxSubband(const TxTpcSetting& setting, const MmrfFhcV7TxReport& report,
                       double backoffDb, TxSubbandResult* result);

}  // namespace QUORCalibrationLibrary
