#pragma once
// The measured results of a list-mode run, one report per step of a test case: the command
// generator fills them while the commands run (the instrument's Tx results, the phone's RSSI,
// sensitivity and BIFT figures) and the report generator judges them afterwards. The reports
// of a test case are kept beside it, keyed by the test case, for as long as the run lasts.

#include <cstdint>
#include <map>
#include <vector>

#include "nsft/framework/framework_records.h"

namespace QUORCalibrationLibrary {
class TestFrameworkLogger;
}

namespace QUORCalibrationLibrary {

// One Tx report per bandwidth, route and power step of a Tx test case.
struct TxStepReport {
    uint8_t bandwidth = 0;
    uint16_t route = 0;
    uint32_t state = 0;  // 2 once created
    uint32_t powerStepIndex = 0;
    double txPower = 0, evm = 0, frequencyError = 0, iqOffset = 0, magnitudeError = 0,
           phaseError = 0;
    // Ripple verdicts: 1 failed, -1 not checked, anything else passed.
    int8_t rippleRange1 = 0, rippleRange2 = 0, rippleRange1to2 = 0, rippleRange2to1 = 0;
    double flatnessRp1 = 0, flatnessRp2 = 0, flatnessRp12 = 0, flatnessRp21 = 0;
    double unused88 = 0;
    double aclr[6] = {};  // lower/upper E-UTRA, UTRA1, UTRA2
    uint8_t unused144 = 0;
    double semPeak[8] = {}, semDelta[8] = {};
    double obw = 0;
    double carrierLeakage = 0;  // NR FR1
    double txPowerBift = 0, evmBift = 0, aclrBiftLower = 0, aclrBiftUpper = 0;
};

// One Rx report per bandwidth, route, test type, power step and antenna mask of an Rx case.
struct RxStepReport {
    uint8_t bandwidth = 0;
    uint16_t route = 0;
    uint32_t state = 0;
    uint16_t testType = 0;  // TEST_TYPE_MIX_RX or TEST_TYPE_SENS_RX
    uint32_t powerStepIndex = 0;
    uint8_t antennaMask = 0;        // the step's: bit 0 main, bit 1 diversity
    uint8_t resultAntennaMask = 0;  // the paths reported
    double prxRssi = 0, drxRssi = 0;
    double prxSensitivity = 0, drxSensitivity = 0;
    double prxSnr = 0, drxSnr = 0;
    double toneFrequencyError[8] = {};  // Hz: P1, D1, P2, D2, P3, D3, P4, D4
};

// The reports of every test case of a run.
class LteNrStepReports {
  public:
    // The first report of the step's route and power step (the bandwidth is not compared);
    // null without one or without a test case.
    TxStepReport* FindTx(const ListModeStepInfo& step);
    // Route, power step and antenna mask.
    RxStepReport* FindRx(const ListModeStepInfo& step);
    // The report of the step's bandwidth, route and power step, appended when missing; null
    // only for a step without a test case, which is logged when a logger is given.
    TxStepReport* GetOrCreateTxStepReport(const ListModeStepInfo& step,
                                          TestFrameworkLogger* logger = nullptr);
    RxStepReport* GetOrCreateRxStepReport(const ListModeStepInfo& step, bool sensitivity,
                                          TestFrameworkLogger* logger = nullptr);

    std::vector<TxStepReport>& Tx(const TestcaseHead* testcase) { return m_tx[testcase]; }
    std::vector<RxStepReport>& Rx(const TestcaseHead* testcase) { return m_rx[testcase]; }
    void Clear() {
        m_tx.clear();
        m_rx.clear();
    }

  private:
    std::map<const TestcaseHead*, std::vector<TxStepReport>> m_tx;
    std::map<const TestcaseHead*, std::vector<RxStepReport>> m_rx;
};

// Copies an instrument's Tx step result (the LTE and NR list records share these members) into
// a report; the power is the caller's, with the cable loss applied.
template <class Result>
void FillTxStepReport(const Result& r, double powerDbm, TxStepReport* report) {
    report->txPower = powerDbm;
    report->evm = r.evmPct;
    report->frequencyError = r.frequencyErrorPpm;
    report->iqOffset = r.iqOffsetDb;
    report->magnitudeError = r.magnitudeErrorPct;
    report->phaseError = r.phaseErrorDeg;
    report->rippleRange1 = static_cast<int8_t>(r.rippleFailed[0]);
    report->rippleRange2 = static_cast<int8_t>(r.rippleFailed[1]);
    report->rippleRange1to2 = static_cast<int8_t>(r.rippleFailed[2]);
    report->rippleRange2to1 = static_cast<int8_t>(r.rippleFailed[3]);
    report->flatnessRp1 = r.rippleDb[0];
    report->flatnessRp2 = r.rippleDb[1];
    report->flatnessRp12 = r.rippleDb[2];
    report->flatnessRp21 = r.rippleDb[3];
    report->unused88 = r.unused88;
    for (int k = 0; k < 6; ++k) {
        report->aclr[k] = r.aclrDb[k];
    }
    report->unused144 = r.unused144;
    for (int k = 0; k < 8; ++k) {
        report->semPeak[k] = r.semPeakDbm[k];
        report->semDelta[k] = r.semDeltaDb[k];
    }
    report->obw = r.obwMHz;
}

// Orders the reports of each test case by route and, within a route, by power step (stable).
void SortStepReports(LteNrStepReports& reports, const std::vector<TxTestcase>& tx,
                     const std::vector<RxTestcase>& rx);

}  // namespace QUORCalibrationLibrary
