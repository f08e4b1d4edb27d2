#pragma once
// What the traditional TAS flow measured, per test case: one Tx report per Tx fetch and one
// Rx report per RSSI fetch, each with the route, power step, car kits and TAS states of the
// step it came from. The report stage reads them in report order: test cases FDD before TDD
// (stable), the reports of a case by route, then by power step. The order is kept beside
// the cases, so the steps that point into the case lists stay valid.

#include <cstdint>
#include <map>
#include <vector>

#include "nsft/framework/stage_bases.h"
#include "nsft/tas/tas_quality_checks.h"

namespace QUORCalibrationLibrary {

struct TasTxStepReport {
    uint8_t bandwidth = 0;
    uint16_t route = 0;
    uint32_t powerStepIndex = 0;
    uint8_t txCarkit = 0, rxmCarkit = 0, rxdCarkit = 0;
    uint8_t txState = 0, rxState = 0;
    double txPowerDbm = 0;
    double targetDbm = 0;  // what the phone was told (the route maximum for the 999 marker)
    TasTxQuality quality;  // unmeasured unless the fetch measured it
};

struct TasRxStepReport {
    uint8_t bandwidth = 0;
    uint16_t route = 0;
    uint16_t testType = TEST_TYPE_MIX_RX;
    uint32_t powerStepIndex = 0;
    uint8_t antennaMask = 0;
    uint8_t txCarkit = 0, rxmCarkit = 0, rxdCarkit = 0;
    uint8_t txState = 0, rxState = 0;
    double rxmRssiDbm = 0, rxdRssiDbm = 0;
};

class TasStepReports {
  public:
    void Clear() {
        m_tx.clear();
        m_rx.clear();
    }
    void AddTx(const TestcaseHead* testcase, const TasTxStepReport& report) {
        m_tx[testcase].push_back(report);
    }
    void AddRx(const TestcaseHead* testcase, const TasRxStepReport& report) {
        m_rx[testcase].push_back(report);
    }
    // A report of the same step (route, power step, states, car kits; for Rx the antennas) is
    // replaced: a retried step's report stands for the step instead of joining the failed one.
    void PutTx(const TestcaseHead* testcase, const TasTxStepReport& report);
    void PutRx(const TestcaseHead* testcase, const TasRxStepReport& report);
    const std::vector<TasTxStepReport>& TxOf(const TestcaseHead* testcase) const;
    const std::vector<TasRxStepReport>& RxOf(const TestcaseHead* testcase) const;

    // Puts each case's reports in route, then power-step order (stable).
    void SortReports();

  private:
    std::map<const TestcaseHead*, std::vector<TasTxStepReport>> m_tx;
    std::map<const TestcaseHead*, std::vector<TasRxStepReport>> m_rx;
};

// The positions of the cases in report order: FDD before TDD, otherwise as listed.
std::vector<size_t> TasReportOrder(const std::vector<const TestcaseHead*>& cases);

}  // namespace QUORCalibrationLibrary
