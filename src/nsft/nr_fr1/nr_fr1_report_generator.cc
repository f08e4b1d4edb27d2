/*
 * Turns the stored step reports into report rows, a list of failed steps and one verdict for the
 * run. CheckAndPrintReport walks the Rx cases and then the Tx cases, fetches the reports kept for
 * each case pointer and passes each to the step method of its direction. A step method sets the
 * row's properties first and then runs its checks, since the rows are written through the same
 * report manager. A failure is added to the failed steps while the walk goes on, so one bad step
 * does not hide the others.
 */
#include "nsft/nr_fr1/nr_fr1_report_generator.h"

#include <string>

#include "foundation/report/report_manager.h"
#include "nsft/framework/retry_rule.h"
#include "nsft/lte_nr/lte_nr_route_helpers.h"
#include "nsft/nr_fr1/nr_fr1_report_checks.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {

namespace {
constexpr int32_t kInfo = 2;
constexpr int32_t kFailLevel = 5;
constexpr float kMaxPowerRequest = 999.0f;

// The report manager's upper-limit row, as the NR checks write it.
class ManagerSink final : public NrFr1ReportSink {
  public:
    // Keeps a reference only, so the sink must not outlive the manager; the Tx step method makes
    // one on its stack for each report.
    explicit ManagerSink(ReportManager& manager) : m_manager(manager) {}
    bool CheckUpper(const char* item, const char* unit, double value, double upper) override {
        return m_manager.CheckUpperAndReport(item, unit, value, upper);
    }

  private:
    ReportManager& m_manager;
};

// The walk's cases, or the cases as read when the results were never sorted.
template <class Case>
std::vector<const Case*> CasesOf(const std::vector<const Case*>& sorted,
                                 const std::vector<Case>& cases) {
    // Equal sizes are taken as proof that the walk covers the cases, two empty lists included.
    // Otherwise the pointers lead into the caller's vector, which must not be resized while they
    // are in use. Pointers matter here because the step reports are looked up by them.
    if (sorted.size() == cases.size()) {
        return sorted;
    }
    std::vector<const Case*> out;
    for (const Case& testcase : cases) {
        out.push_back(&testcase);
    }
    return out;
}
}  // namespace

// Returns 0 for a pass and 1 for a failure, the reverse of the step methods, which return 1 for a
// pass.
int NrFr1ReportGenerator::CheckAndPrintReport(CommonTestInfo& info, TestSettings& settings,
                                              TxTestcases& tx, RxTestcases& rx,
                                              FailedStepList& failedSteps) {
    m_logger->Log(kInfo, "Check And Print Report Rx");
    bool rxPass = true;
    for (const RxTestcase* testcase : CasesOf(m_walk->rx, rx)) {
        for (const RxStepReport& report : m_reports->Rx(testcase)) {
            // The &= operator does not short-circuit, so each remaining report is still checked
            // and printed after a failure.
            rxPass &=
                CheckAndPrintReportRxStep(info, settings, testcase, &report, failedSteps) == 1;
        }
    }
    if (!rxPass) {
        m_logger->Log(kFailLevel, "Check And Print Report Rx -- Check Failed");
    }
    m_logger->Log(kInfo, "Check And Print Report Tx");
    bool txPass = true;
    for (const TxTestcase* testcase : CasesOf(m_walk->tx, tx)) {
        for (const TxStepReport& report : m_reports->Tx(testcase)) {
            txPass &=
                CheckAndPrintReportTxStep(info, settings, testcase, &report, failedSteps) == 1;
        }
    }
    if (!txPass) {
        m_logger->Log(kFailLevel, "Check And Print Report Tx -- Check Failed");
    }
    // The list belongs to the caller, so entries already in it on arrival prevent a pass even when
    // both directions pass here.
    if (rxPass && txPass && failedSteps.empty()) {
        m_logger->Log(kInfo, "Check And Print Report -- All Pass");
        return 0;
    }
    // The bypass changes only the return value: the failure lines are already logged and the
    // failed steps stay in the list.
    if (info.bypassCheckMask & kBypassNrFr1StepFailures) {
        m_logger->Log(kInfo, "Check And Print Report -- Check Fail Bypassed");
        return 0;
    }
    m_logger->Log(kFailLevel, "Check And Print Report -- Check Fail");
    return 1;
}

// The direction is 0 for Tx and 1 for Rx, both for the test path and for the choice of the
// frequency column.
void NrFr1ReportGenerator::SetCaseProperties(TestSettings& settings, const TestcaseHead& testcase,
                                             uint16_t route, uint32_t direction) {
    lte_nr::SetReportTestPathProperties(*m_reportManager, settings, route, direction);
    m_reportManager->SetProperty(0, "NR");
    m_reportManager->SetProperty(1, unsigned{testcase.testCaseNo});
    m_reportManager->SetProperty(2, unsigned{testcase.bandNo});
    // The uplink frequency's column for a Tx case, the downlink's for an Rx case.
    m_reportManager->SetProperty(direction == 0 ? 5 : 6, testcase.frequency);
}

// The casts are unchecked: the head must belong to an RxTestcase and the opaque pointer must be an
// RxStepReport, as the Rx loop of CheckAndPrintReport supplies them.
int NrFr1ReportGenerator::CheckAndPrintReportRxStep(CommonTestInfo& info, TestSettings& settings,
                                                    const TestcaseHead* head, const void* opaque,
                                                    FailedStepList& failedSteps) {
    const auto& testcase = *static_cast<const RxTestcase*>(head);
    const auto& report = *static_cast<const RxStepReport*>(opaque);
    SetCaseProperties(settings, testcase, report.route, 1);
    m_reportManager->SetProperty(18, unsigned{report.bandwidth});
    const unsigned mainCarkit =
        lte_nr::GetRouteCarkit(*m_logger, settings, 0, 1, report.route, nullptr);
    const unsigned diversityCarkit =
        lte_nr::GetRouteCarkit(*m_logger, settings, 0, 0, report.route, nullptr);
    // Both receive paths share one column, so carkits 3 and 5 appear as "3&5". The temporary
    // string lives until the call returns.
    m_reportManager->SetProperty(
        36, (std::to_string(mainCarkit) + "&" + std::to_string(diversityCarkit)).c_str());
    // The guard covers only the downlink power column; the step is judged below whether or not its
    // index has a configuration.
    if (report.powerStepIndex < testcase.rxTestStepCfg.size()) {
        m_reportManager->SetProperty(22, testcase.rxTestStepCfg[report.powerStepIndex].dlPower);
    }
    m_reportManager->SetProperty(23, report.powerStepIndex);
    // Mixed Rx steps are judged by RSSI and any other type by sensitivity.
    const bool pass = report.testType == TEST_TYPE_MIX_RX
                          ? ReportRxRssi(info, testcase, report)
                          : ReportRxSensitivity(testcase, report, info, settings, true);
    if (pass) {
        return 1;
    }
    m_logger->Log(kInfo,
                  "[CheckAndPrintReportRxStep] Generate fail step - Testcase:(%u), Band:(%u), "
                  "%s, PowerStepIndex:(%u), AntennaMask:(%u)",
                  unsigned{testcase.testCaseNo}, unsigned{testcase.bandNo},
                  lte_nr::GetTestPathText(settings, report.route, 1).c_str(), report.powerStepIndex,
                  unsigned{report.antennaMask});
    TestStep failed;
    GenerateRxFailStep(info, settings, testcase, report, &failed, kStepRatNrFr1);
    failedSteps.push_back(failed);
    return 0;
}

int NrFr1ReportGenerator::CheckAndPrintReportTxStep(CommonTestInfo& info, TestSettings& settings,
                                                    const TestcaseHead* head, const void* opaque,
                                                    FailedStepList& failedSteps) {
    const auto& testcase = *static_cast<const TxTestcase*>(head);
    const auto& report = *static_cast<const TxStepReport*>(opaque);
    // Without a power step there are no targets to judge against, so the report counts as failed
    // before any property is set.
    if (report.powerStepIndex >= testcase.txTestStepCfg.size()) {
        return 0;
    }
    const TxTestStepCfg& cfg = testcase.txTestStepCfg[report.powerStepIndex];
    SetCaseProperties(settings, testcase, report.route, 0);
    m_reportManager->SetProperty(17, NrFr1McsText(cfg.mcsMode));
    // An empty bandwidth list gives 0, which the occupied bandwidth check turns into index 0 of
    // its limits.
    const uint32_t firstBandwidth =
        testcase.bandwidthList.empty() ? 0 : testcase.bandwidthList.front();
    m_reportManager->SetProperty(18, unsigned{firstBandwidth});
    m_reportManager->SetProperty(19, static_cast<short>(cfg.rbOffset));
    m_reportManager->SetProperty(20, static_cast<unsigned short>(cfg.rbLength));
    m_reportManager->SetProperty(
        36, unsigned{lte_nr::GetRouteCarkit(*m_logger, settings, 1, 0, report.route, nullptr)});
    m_reportManager->SetProperty(23, report.powerStepIndex);
    ManagerSink sink(*m_reportManager);
    // A "max" step is judged against the route's maximum it was sent at, not 999 dBm.
    float power = cfg.targetPower;
    // The exact float comparison holds because 999 is represented exactly. Power is set to 0
    // before the lookup, so 999 cannot remain as the target if the lookup writes nothing.
    if (power == kMaxPowerRequest) {
        power = 0.0f;
        lte_nr::GetTxRouteMaxPower(*m_logger, settings, firstBandwidth, report.route, &power);
    }
    // Set after the lookup, so the row shows the power the step is really judged by.
    m_reportManager->SetProperty(22, power);
    bool pass = ReportTxPower(info, testcase, report, power);
    // Each check stands on the right of &=, so all of them run and write their rows even after an
    // earlier one has failed.
    pass &= ReportModulationQuality(info, testcase, report, kNrTxReportRow);
    pass &= ReportAclr(info, testcase, report, power, kNrTxReportRow);
    pass &= ReportSem(info, testcase, report, kNrTxReportRow);
    pass &= CheckNrFr1Obw(sink, info.txCheckCriteria, cfg, firstBandwidth, report.obw);
    pass &= ReportTxFlatness(info, testcase, report);
    // The limit comes from the configured target, not the resolved power, so a "max" step compares
    // 999 with 10 and takes the limit for above 10 dBm.
    pass &= CheckNrFr1CarrierLeakage(sink, info.txCheckCriteria, cfg, report.carrierLeakage);
    if (pass) {
        return 1;
    }
    // One call serves the whole report, however many of its checks failed.
    QueueTxFailStep(info, settings, testcase, report, kStepRatNrFr1, failedSteps);
    return 0;
}

}  // namespace QUORCalibrationLibrary
