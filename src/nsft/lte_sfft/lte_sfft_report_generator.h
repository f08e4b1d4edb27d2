#pragma once
// LteNsftSfftReportGenerator: stage 6 of the LTE sync-free list-mode framework. It walks the Rx
// and then the Tx test cases by measurement bandwidth, writes each step report's conditions as
// report properties, checks every measured item against its limit, and turns each failed
// report into a failed step for the retry. Failures left over fail the run unless the bypass
// mask tolerates LTE (0x10).

#include <cstdint>
#include <vector>

#include "nsft/lte_nr/lte_nr_fr1_report_generator.h"

namespace QUORCalibrationLibrary {

class LteNsftSfftReportGenerator : public LteNrFr1ReportGenerator {
  public:
    using LteNrFr1ReportGenerator::LteNrFr1ReportGenerator;

    int CheckAndPrintReport(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                            RxTestcases& rx, FailedStepList& failedSteps) override;
    int CheckAndPrintReportRxStep(CommonTestInfo& info, TestSettings& settings,
                                  const TestcaseHead* testcase, const void* report,
                                  FailedStepList& failedSteps) override;
    int CheckAndPrintReportTxStep(CommonTestInfo& info, TestSettings& settings,
                                  const TestcaseHead* testcase, const void* report,
                                  FailedStepList& failedSteps) override;

    // The power a Tx report is judged against: the phone's adjusted power when the query is
    // on and answers, otherwise the target (the route's maximum for 999).
    double ExpectedTxPower(CommonTestInfo& info, TestSettings& settings, const TxTestcase& testcase,
                           const TxStepReport& report);

  private:
    template <typename Cases, typename ReportsOf, typename Header, typename CheckStep>
    bool CheckCases(const char* direction, const std::vector<uint32_t>& bandwidths,
                    const Cases& cases, ReportsOf reportsOf, Header header, CheckStep checkStep);
    bool CheckObw(const CommonTestInfo& info, const TxTestcase& testcase,
                  const TxStepReport& report);
};

}  // namespace QUORCalibrationLibrary
