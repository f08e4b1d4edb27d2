/*
 * Judges the Rx and Tx step reports of a finished LTE run against their limits, writes them
 * through the report manager and collects the steps that failed. Control runs from the top-level
 * check through a shared walk over bandwidths and cases into one checker per direction, and a
 * failing step goes from there into the caller's list. The report manager is shared state: a
 * checker fills the row properties first and then calls the checks, so a property must be set
 * before the check whose row needs it. Properties last from step to step until the reset at the
 * start of each direction.
 */
#include "nsft/lte_sfft/lte_sfft_report_generator.h"

#include <cstdio>
#include <string>

#include "foundation/report/report_manager.h"
#include "nsft/lte_nr/lte_nr_route_helpers.h"
#include "nsft/lte_sfft/lte_sfft_dut_request.h"
#include "nsft/lte_sfft/lte_sfft_rules.h"
#include "target/mmrf_adjusted_tx_power_agent.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {

namespace {
constexpr int32_t kInfo = 2;
constexpr int32_t kFailLevel = 5;
// The bit of bypassCheckMask that turns a failed verdict into a return of 0. A mask of 0x30 has
// it, a mask of 0x0F does not.
constexpr uint32_t kLteBypassBit = 0x10;

// %g drops trailing zeros, so 10.0 becomes "10" while 1.4 stays "1.4". Its six significant digits
// fit the 16 bytes even in exponent form.
std::string MhzText(uint8_t bandwidthIndex) {
    char text[16];
    std::snprintf(text, sizeof text, "%g", LteBandwidthMhzExact(bandwidthIndex));
    return text;
}

// An index of 4 or more gives an empty text instead of a read past the table. The names are
// static, so the returned pointer stays valid after the call.
const char* McsText(uint8_t mcs) {
    static const char* const kNames[] = {"QPSK", "16QAM", "64QAM", "256QAM"};
    return mcs < 4 ? kNames[mcs] : "";
}
}  // namespace

// Walks one direction's cases bandwidth by bandwidth: each case with reports under its header,
// each step judged; false when any step failed.
template <typename Cases, typename ReportsOf, typename Header, typename CheckStep>
bool LteNsftSfftReportGenerator::CheckCases(const char* direction,
                                            const std::vector<uint32_t>& bandwidths,
                                            const Cases& cases, ReportsOf reportsOf, Header header,
                                            CheckStep checkStep) {
    m_logger->Log(kInfo, "Check And Print Report %s", direction);
    // Each walk starts from no row properties: a Tx row must not carry the downlink frequency
    // or the power of the last Rx step.
    m_reportManager->ResetProperties();
    bool pass = true;
    // The bandwidth list sets the order of the report, not the case list: with bandwidths {3, 5}
    // and cases A (5) and B (3), B is written before A. A case whose first bandwidth is not in the
    // list is neither printed nor judged.
    for (const uint32_t bandwidth : bandwidths) {
        for (const auto& testcase : cases) {
            const auto* reports = reportsOf(testcase);
            // The empty test must stay first, since front() on an empty list is undefined. Only
            // the first bandwidth of a case decides where it belongs.
            if (testcase.bandwidthList.empty() || testcase.bandwidthList.front() != bandwidth ||
                reports->empty()) {
                continue;
            }
            char text[160];
            header(testcase, text, sizeof text);
            m_reportManager->WriteText("%s", text);
            for (const auto& report : *reports) {
                // The &= does not short-circuit, so a failed step does not keep the later ones
                // from being judged, reported and queued.
                pass &= checkStep(testcase, report);
            }
        }
    }
    if (!pass) {
        m_logger->Log(kFailLevel, "Check And Print Report %s -- Check Failed", direction);
    }
    return pass;
}

int LteNsftSfftReportGenerator::CheckAndPrintReport(CommonTestInfo& info, TestSettings& settings,
                                                    TxTestcases& tx, RxTestcases& rx,
                                                    FailedStepList& failedSteps) {
    // Each direction has its own result, computed before either is tested, so an Rx failure does
    // not skip the Tx walk. The lambdas take the case by reference because the report lookup is
    // given its address; a copy would have another one.
    const bool rxPass = CheckCases(
        "Rx", info.rxTestBandwidths, rx, [this](const RxTestcase& c) { return &m_reports->Rx(&c); },
        [](const RxTestcase& c, char* header, size_t size) {
            // The frequency is held in units of 100 kHz: 21400 prints as 2140000 kHz.
            std::snprintf(header, size,
                          "[RX Test Case %u] Band: %u,  Downlink Frequency(KHz): %u,  "
                          "Bandwidth(MHz): %g",
                          unsigned{c.testCaseNo}, unsigned{c.bandNo}, c.dlFrequency * 100,
                          LteBandwidthMhzExact(c.bandwidthList.front()));
        },
        [&](const RxTestcase& c, const RxStepReport& report) {
            // The step checkers return 1 for a pass, the reverse of this method, which returns 0
            // for one.
            return CheckAndPrintReportRxStep(info, settings, &c, &report, failedSteps) == 1;
        });
    const bool txPass = CheckCases(
        "Tx", info.txTestBandwidths, tx, [this](const TxTestcase& c) { return &m_reports->Tx(&c); },
        [](const TxTestcase& c, char* header, size_t size) {
            std::snprintf(header, size,
                          "[TX Test Case %u] Band: %u,  Uplink Frequency(KHz): %u,  "
                          "Bandwidth(MHz): %g",
                          unsigned{c.testCaseNo}, unsigned{c.bandNo}, c.ulFrequency * 100,
                          LteBandwidthMhzExact(c.bandwidthList.front()));
        },
        [&](const TxTestcase& c, const TxStepReport& report) {
            return CheckAndPrintReportTxStep(info, settings, &c, &report, failedSteps) == 1;
        });
    // The list belongs to the caller and is not cleared here, so steps already in it on entry also
    // rule out "All Pass".
    if (failedSteps.empty() && rxPass && txPass) {
        m_logger->Log(kInfo, "Check And Print Report -- All Pass");
        return 0;
    }
    // The bypass changes only the return value. The rows are already written and the failed steps
    // stay in the list.
    if (info.bypassCheckMask & kLteBypassBit) {
        m_logger->Log(kInfo, "Check And Print Report -- Check Fail Bypassed");
        return 0;
    }
    m_logger->Log(kFailLevel, "Check And Print Report -- Check Fail");
    return 1;
}

// Judges one Rx report and returns 1 for a pass, 0 for a failure. The casts are unchecked: head
// must point to an RxTestcase and opaque to an RxStepReport, as the walk in CheckAndPrintReport
// passes them.
int LteNsftSfftReportGenerator::CheckAndPrintReportRxStep(CommonTestInfo& info,
                                                          TestSettings& settings,
                                                          const TestcaseHead* head,
                                                          const void* opaque,
                                                          FailedStepList& failedSteps) {
    const auto& testcase = *static_cast<const RxTestcase*>(head);
    const auto& report = *static_cast<const RxStepReport*>(opaque);
    // The shown step never goes below 0.
    const bool sensFirst =
        !testcase.rxTestStepCfg.empty() && testcase.rxTestStepCfg.front().snrCheck;
    // When the case opens with a step that has snrCheck set, the shown numbers move down by one:
    // index 3 shows as 2, index 1 as 0, and index 0 stays 0 instead of wrapping around. Without
    // such a first step the index shows unchanged.
    const uint32_t shown =
        sensFirst && report.powerStepIndex > 0 ? report.powerStepIndex - 1 : report.powerStepIndex;
    lte_nr::SetReportTestPathProperties(*m_reportManager, settings, report.route, 1);
    m_reportManager->SetProperty(0, "LTE");
    m_reportManager->SetProperty(1, unsigned{testcase.testCaseNo});
    m_reportManager->SetProperty(2, unsigned{testcase.bandNo});
    m_reportManager->SetProperty(6, testcase.dlFrequency * 100);
    m_reportManager->SetProperty(18, MhzText(report.bandwidth).c_str());
    const unsigned mainCarkit =
        lte_nr::GetRouteCarkit(*m_logger, settings, 0, 1, report.route, nullptr);
    const unsigned diversityCarkit =
        lte_nr::GetRouteCarkit(*m_logger, settings, 0, 0, report.route, nullptr);
    // Both receive paths share one cell: carkits 1 and 2 give "1&2".
    m_reportManager->SetProperty(
        36, (std::to_string(mainCarkit) + "&" + std::to_string(diversityCarkit)).c_str());
    if (report.powerStepIndex < testcase.rxTestStepCfg.size()) {
        m_reportManager->SetProperty(22, testcase.rxTestStepCfg[report.powerStepIndex].dlPower);
    }
    // Only the mixed Rx type shows a step number; the other types show 0. The same test picks the
    // check below: RSSI for the mixed type, sensitivity for the rest.
    m_reportManager->SetProperty(23, report.testType == TEST_TYPE_MIX_RX ? shown : 0u);
    const bool pass = report.testType == TEST_TYPE_MIX_RX
                          ? ReportRxRssi(info, testcase, report)
                          : ReportRxSensitivity(testcase, report, info, settings, false);
    if (pass) {
        return 1;
    }
    // This line logs the real step index, not the shown one, so it can be one higher than the
    // number in the row.
    m_logger->Log(kInfo,
                  "[CheckAndPrintReportRxStep] Generate fail step - Testcase:(%u), Band:(%u), "
                  "%s, PowerStepIndex:(%u)",
                  unsigned{testcase.testCaseNo}, unsigned{testcase.bandNo},
                  lte_nr::GetTestPathText(settings, report.route, 1).c_str(),
                  report.powerStepIndex);
    TestStep failed;
    GenerateRxFailStep(info, settings, testcase, report, &failed, kStepRatLte);
    failedSteps.push_back(failed);
    return 0;
}

// Finds the power a Tx step is judged against: the agent's adjusted power when its query is
// enabled and succeeds, otherwise the sent power, or 0 when the index lies past the configured
// steps. On a successful query it also sets row properties 24 to 26, so it has to run before the
// checks.
double LteNsftSfftReportGenerator::ExpectedTxPower(CommonTestInfo& info, TestSettings& settings,
                                                   const TxTestcase& testcase,
                                                   const TxStepReport& report) {
    if (report.powerStepIndex >= testcase.txTestStepCfg.size()) {
        return 0.0;
    }
    const TxTestStepCfg& cfg = testcase.txTestStepCfg[report.powerStepIndex];
    // The sent-power helper works on a list-mode entry, so one is put together from the report and
    // the case. It only borrows the case pointer.
    ListModeStepInfo entry;
    entry.testcase = &testcase;
    entry.bandwidth = report.bandwidth;
    entry.powerStepIndex = static_cast<uint8_t>(report.powerStepIndex);
    entry.fr1Param.route = report.route;
    entry.fr1Param.ulFrequency = testcase.ulFrequency;
    const float sent = LteSfftSentTxPower(*m_logger, settings, entry, cfg);
    CMmrfAdjustedTxPowerAgent* agent = settings.adjustedTxPowerAgent.get();
    // The null test comes first, as the agent is optional. The sent power is then the expected
    // one.
    if (agent == nullptr || !agent->IsAdjustedTxPowerQueryEnabled()) {
        return sent;
    }
    TestStep step;
    step.testcase = &testcase;
    step.bandwidth = report.bandwidth;
    step.powerStepIndex = static_cast<uint8_t>(report.powerStepIndex);
    step.fr1Param.route = report.route;
    step.fr1Param.ulFrequency = testcase.ulFrequency;
    float power = 0, mpr = 0, wpo = 0, pcmax = 0;
    if (!agent->GetAdjustedTxPower(LteAdjustedTxPowerRequest(step, cfg, sent, info.enableAmpr != 0),
                                   &power, &mpr, &wpo, &pcmax)) {
        // Judging against 0 dBm would fail or pass by chance: the sent power stands in.
        m_logger->Log(kFailLevel, "[CheckAndPrintReportTxStep] Get adjusted tx power failed");
        return sent;
    }
    m_reportManager->SetPropertyWithPrecision(24, mpr, 1);
    m_reportManager->SetPropertyWithPrecision(25, wpo, 1);
    m_reportManager->SetPropertyWithPrecision(26, pcmax, 1);
    return power;
}

// Judges one Tx report with the same return values and unchecked casts as the Rx checker, here for
// a TxTestcase and a TxStepReport.
int LteNsftSfftReportGenerator::CheckAndPrintReportTxStep(CommonTestInfo& info,
                                                          TestSettings& settings,
                                                          const TestcaseHead* head,
                                                          const void* opaque,
                                                          FailedStepList& failedSteps) {
    const auto& testcase = *static_cast<const TxTestcase*>(head);
    const auto& report = *static_cast<const TxStepReport*>(opaque);
    // One value serves the power property, the power check and the ACLR check, so all three refer
    // to the same expected power.
    const double power = ExpectedTxPower(info, settings, testcase, report);
    lte_nr::SetReportTestPathProperties(*m_reportManager, settings, report.route, 0);
    m_reportManager->SetProperty(0, "LTE");
    m_reportManager->SetProperty(1, unsigned{testcase.testCaseNo});
    m_reportManager->SetProperty(2, unsigned{testcase.bandNo});
    m_reportManager->SetProperty(5, testcase.ulFrequency * 100);
    if (report.powerStepIndex < testcase.txTestStepCfg.size()) {
        const TxTestStepCfg& cfg = testcase.txTestStepCfg[report.powerStepIndex];
        m_reportManager->SetProperty(17, McsText(cfg.mcsMode));
        m_reportManager->SetProperty(19, static_cast<short>(cfg.rbOffset));
        m_reportManager->SetProperty(20, static_cast<unsigned short>(cfg.rbLength));
    }
    m_reportManager->SetProperty(18, MhzText(report.bandwidth).c_str());
    m_reportManager->SetProperty(
        36, unsigned{lte_nr::GetRouteCarkit(*m_logger, settings, 1, 0, report.route, nullptr)});
    m_reportManager->SetProperty(23, report.powerStepIndex);
    m_reportManager->SetProperty(22, static_cast<float>(power));
    bool pass = ReportTxPower(info, testcase, report, power);
    // With &= each check runs even after an earlier one failed, so one bad result does not hide
    // the others.
    pass &= ReportModulationQuality(info, testcase, report, kLteTxReportRow);
    pass &= ReportAclr(info, testcase, report, power, kLteTxReportRow);
    pass &= ReportSem(info, testcase, report, kLteTxReportRow);
    pass &= CheckObw(info, testcase, report);
    pass &= ReportTxFlatness(info, testcase, report);
    if (pass) {
        return 1;
    }
    QueueTxFailStep(info, settings, testcase, report, kStepRatLte, failedSteps);
    return 0;
}

// Passes without a check when the step has no obwCheck set or its index lies past the configured
// steps.
bool LteNsftSfftReportGenerator::CheckObw(const CommonTestInfo& info, const TxTestcase& testcase,
                                          const TxStepReport& report) {
    if (report.powerStepIndex >= testcase.txTestStepCfg.size() ||
        !testcase.txTestStepCfg[report.powerStepIndex].obwCheck) {
        return true;
    }
    // The limit table is read at indexes 0 to 5. An empty bandwidth list or a larger index falls
    // back to entry 2: bandwidth 5 uses entry 5, bandwidth 7 uses entry 2.
    const uint8_t bandwidth = testcase.bandwidthList.empty() ? 2 : testcase.bandwidthList.front();
    const double limit = info.txCheckCriteria.obw.lteMaxObw[bandwidth < 6 ? bandwidth : 2];
    return m_reportManager->CheckUpperAndReport("OBW", "MHz", report.obw, limit);
}

}  // namespace QUORCalibrationLibrary
