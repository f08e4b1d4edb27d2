#pragma once
// NrFr1ReportGenerator: the NR FR1 list-mode report stage. It walks the Rx and then the Tx
// test cases in the sorted results' order (FDD first), writes each step report's conditions as
// report properties, checks each measured item against its limit (the shared RSSI,
// sensitivity, Tx power and flatness rows, and the NR carrier leakage and OBW) and turns each
// failed report into a failed step for the retry. Failures left over fail the run unless the
// bypass mask tolerates NR FR1 (0x20).

#include <cstdint>

#include "nsft/lte_nr/lte_nr_fr1_report_generator.h"
#include "nsft/nr_fr1/nr_fr1_command_generator.h"

namespace QUORCalibrationLibrary {

class NrFr1ReportGenerator : public LteNrFr1ReportGenerator {
  public:
    NrFr1ReportGenerator(uint32_t handleId, TestFrameworkLogger* logger,
                         ReportManager* reportManager, LteNrStepReports* reports,
                         const NrFr1ResultWalk* walk)
        : LteNrFr1ReportGenerator(handleId, logger, reportManager, reports), m_walk(walk) {}

    int CheckAndPrintReport(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                            RxTestcases& rx, FailedStepList& failedSteps) override;
    int CheckAndPrintReportRxStep(CommonTestInfo& info, TestSettings& settings,
                                  const TestcaseHead* testcase, const void* report,
                                  FailedStepList& failedSteps) override;
    int CheckAndPrintReportTxStep(CommonTestInfo& info, TestSettings& settings,
                                  const TestcaseHead* testcase, const void* report,
                                  FailedStepList& failedSteps) override;

  private:
    // The test path and case columns of a report row; direction 0 Tx, 1 Rx.
    void SetCaseProperties(TestSettings& settings, const TestcaseHead& testcase, uint16_t route,
                           uint32_t direction);

    const NrFr1ResultWalk* m_walk;
};

}  // namespace QUORCalibrationLibrary
