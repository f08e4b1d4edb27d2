#pragma once
// Steps of an RF KPI test the smart characterisations share: the transmit readings of one
// power step through the command executor, the downlink rows of one de-sense pass, and the
// retry of a failed measurement attempt. What the readings are judged against is each item's.

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/status/quor_status.h"
#include "lab/smart/mmrf_smart_char_cmd_executor.h"
#include "lab/smart/smart_char_rules.h"
#include "lab/smart/smart_char_test_case.h"
#include "platform/checked_calls.h"

namespace QUORCalibrationLibrary {

// The transmit readings a power step asks for; those it does not ask for stay 0.
struct SmartTxReading {
    double power = 0.0;
    double aclr[6] = {};  // E-UTRA, UTRA1, UTRA2; left then right
    double semLeft[4] = {};
    double semRight[4] = {};
    double evm = 0.0;
};

// What power step `step` asks for of a fetched LTE or NR transmit result.
SmartTxReading TxReadingOf(const SmartCharSubCase& step, const S_LTE_ET_TUNING_RESULT& tx);
SmartTxReading TxReadingOf(const SmartCharSubCase& step, const S_NR_ET_TUNING_RESULT& tx);

// Measures power step `k` of `t` on `txRoute` (LTE or NR form), averaged `averageCount` times.
SmartTxReading MeasureSmartTx(CMmrfSmartCharCmdExecutor& executor, bool lte,
                              const SmartCharTestCase& t, uint16_t k, uint16_t txRoute,
                              uint16_t averageCount, uint8_t capabilityFlag);

// The spur measurement's settings from an item's RF KPI settings that keep them under these
// names (the offsets per LTE channel bandwidth, six of them).
template <typename Settings>
SmartCharSpurSettings SpurSettingsOf(const Settings& k) {
    SmartCharSpurSettings spur;
    spur.expectedPower = static_cast<uint16_t>(k.spurExpectedPower);
    spur.sweepTimeMs = k.spurSweepTimeMs;
    for (int e = 0; e < 2; ++e) {
        spur.flScale[e] = k.spurFlScale[e];
        spur.frScale[e] = k.spurFrScale[e];
        for (size_t b = 0; b < smart_char::kLteBandwidths && b < 6; ++b) {
            spur.flOffsetMhz[b][e] = k.spurFlOffset[b][e];
            spur.frOffsetMhz[b][e] = k.spurFrOffset[b][e];
        }
    }
    return spur;
}

// The carrier of `t` a spur measurement sweeps beside (LTE or NR form).
smart_char::SpurCarrier SpurCarrierOf(bool lte, const SmartCharTestCase& t);

// The spur readings (left, right; dBm) of power step `k` (LTE or NR form).
void MeasureSmartSpur(CMmrfSmartCharCmdExecutor& executor, bool lte, const SmartCharTestCase& t,
                      const SmartCharSpurSettings& spur, uint16_t k, uint16_t txRoute,
                      uint8_t carkit, double (&dbm)[2]);

// The downlink a de-sense receiver listens on.
struct SmartDesenseDownlink {
    uint16_t band = 0;
    uint32_t dlFrequency = 0;  // LTE 100 kHz, NR kHz
    double dlBandwidthMhz = 0.0;
    uint8_t mcsMode = 0;
};

// The instrument's receiver for a de-sense search on `downlink`: NR always (its Rx
// initialisation), LTE only when no Tx measurement came before (its BER set-up).
void PrepareDesenseReceiver(const CheckedCalls& calls, uint32_t handleId, bool lte, bool afterTx,
                            const SmartDesenseDownlink& downlink, bool tdd, uint32_t dlScsEnum,
                            uint8_t lteDlBandwidthIndex);
// The same for power step `step` of `t`.
void PrepareDesenseReceiver(const CheckedCalls& calls, uint32_t handleId, bool lte, bool afterTx,
                            const SmartCharTestCase& t, const SmartCharSubCase& step, bool tdd,
                            uint32_t dlScsEnum, uint8_t lteDlBandwidthIndex);

// One downlink step of a de-sense pass.
struct SmartDesenseRow {
    bool valid = false;
    double level = 0.0;  // dBm
    double ber = 0.0;    // a fraction
};

// How one pass steps the downlink down: from `initialDbm` by `stepDb`, each step after a
// settling `delayMs` and a report period of `reportPeriodMs`.
struct SmartDesensePass {
    double initialDbm = 0.0;
    double stepDb = 0.0;
    uint32_t delayMs = 0;
    uint32_t reportPeriodMs = 0;
    // The ET lab tuning logs a report without counted blocks as information, not as an error.
    bool noBlocksAsInfo = false;
};

// Fills `rows` (their count set by the caller) with the BER of each step of the mixed receive
// test already started: a report without counted blocks sets its row's BER to 1.0 (not valid)
// and ends the rows. `cellPower` sets the cell's level, `checkStop` runs before each step.
// False when a step's reset or report failed (the rows so far are kept).
bool RunDesenseRows(uint32_t handleId, bool lte, const SmartDesensePass& pass,
                    const std::function<void(double)>& cellPower,
                    const std::function<void()>& checkStop, std::vector<SmartDesenseRow>* rows);

// What surrounds the attempts of one RF KPI test.
struct SmartKpiRetry {
    uint32_t handleId = 0;
    uint32_t retries = 0;
    std::function<void()> stopTestMode;  // after a failed attempt; its own failure is logged
    std::function<void()> checkStop;     // the operator's stop, before a retry
    // Told the retry number before the attempt runs again.
    std::function<void(uint32_t)> retrying;
    // Past the retries, with the last failure: throws the item's 3000.
    std::function<void(const CQuorErrorStatus&)> exhausted;
    // Whether "RfKpiTest error!" precedes `exhausted` (an item may end without that line).
    bool exhaustedLine = true;
};

// Runs `attempt` until it returns: a failed attempt (CQuorErrorStatus) stops the test mode
// and runs again, `retries` times at most; then "RfKpiTest error!" is logged (with
// `exhaustedLine`) and `exhausted` throws. An operator stop (6002) is rethrown at once, never
// retried.
void RunKpiAttempts(const SmartKpiRetry& retry, const std::function<void()>& attempt);

}  // namespace QUORCalibrationLibrary
