/*
 * Judges the stored step reports of a TAS run, writes their rows through the report manager and
 * collects a TestStep for each failure. There are two ways in: a single step, found by
 * GetTxStepReport or GetRxStepReport and passed to the matching CheckAndPrint step method, or the
 * whole run through CheckAndPrintReport. Both end in CheckTxReport and CheckRxReport. The report
 * manager's properties are shared state that describes the rows to come, so path, state and power
 * are set before a check writes. A failed check is turned into a step by TxFailStep or RxFailStep.
 */
#include "nsft/tas/tas_report_generator.h"

#include <cstdio>
#include <map>
#include <vector>

#include "foundation/ports/rf_port_handle_class.h"
#include "foundation/report/report_manager.h"
#include "foundation/report/report_property.h"
#include "nsft/lte_nr/lte_nr_route_helpers.h"
#include "nsft/tas/tas_case_text.h"
#include "nsft/tas/tas_quality_checks.h"
#include "target/mmrf_carkit_mapping_agent.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int32_t kInfo = 2;
constexpr int32_t kError = 5;
// Error status set when a failed Rx step finds no Tx trigger path for its band.
constexpr int32_t kTriggerMissing = 4005;
constexpr uint32_t kCarkitPathTx = 0;

// Report property keys.
constexpr int kPropRat = 0;
constexpr int kPropCase = 1;
constexpr int kPropBand = 2;
constexpr int kPropUl = 5;
constexpr int kPropDl = 6;
constexpr int kPropMcs = 17;
constexpr int kPropBandwidth = 18;
constexpr int kPropRbOffset = 19;
constexpr int kPropRbLength = 20;
constexpr int kPropPower = 22;
constexpr int kPropPowerStep = 23;
// Rows written while it is 0 reach the log and the report files, not the caller's callback.
constexpr int kPropRowsToCaller = 50;
constexpr int kPropCarkit = REPORT_PROPERTY_CARKIT;
constexpr int kPropTxTasState = REPORT_PROPERTY_TX_TAS_STATE;
// The Rx state key is the one right after the Tx state key.
constexpr int kPropRxTasState = REPORT_PROPERTY_TX_TAS_STATE + 1;
// The identifier of a path by its kind (attribute 6: 0 calibration, 1 RSE, 2 golden).
constexpr int kCidKeys[] = {REPORT_PROPERTY_CAL_CID, REPORT_PROPERTY_CAL_CID + 1,
                            REPORT_PROPERTY_CAL_CID + 2};
// Test-path attributes.
constexpr int32_t kAttrFe = 2;
// The third attribute asked of a path depends on the interface generation: SX for 6, FE-LG for 7.
constexpr int32_t kAttrSx = 3;
constexpr int32_t kAttrRfRoute = 4;
constexpr int32_t kAttrFeLg = 5;
constexpr int32_t kAttrCidKind = 6;
constexpr int32_t kAttrCid = 7;

constexpr uint8_t kPortTypeTx = 0;
// A step whose target is this marker has no power of its own; the report's targetDbm stands in for
// it. The value is exactly representable as a float, so comparing with == is reliable.
constexpr float kRouteMaximumMarker = 999.0f;
constexpr uint8_t kPortTypeRx = 1;

// Collects the base pointers in the order of the cases, so an index into the result is also an
// index into the case vector. The pointers hold only while that vector is not resized.
template <class Case>
std::vector<const TestcaseHead*> Heads(const std::vector<Case>& cases) {
    std::vector<const TestcaseHead*> heads;
    for (const Case& c : cases) {
        heads.push_back(&c);
    }
    return heads;
}

// The %g format drops trailing zeros: 20.0 becomes "20" and 1.4 stays "1.4".
std::string BandwidthText(double mhz) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", mhz);
    return text;
}

// The report manager as the quality checks' row sink.
class ManagerSink final : public TasReportSink {
  public:
    // Keeps a reference, so the manager must outlive the sink; CheckTxReport builds one on its
    // stack for a single call.
    explicit ManagerSink(ReportManager& manager) : m_manager(manager) {}
    bool CheckUpper(const char* item, const char* unit, double value, double upper) override {
        return m_manager.CheckUpperAndReport(item, unit, value, upper);
    }
    bool CheckRange(const char* item, const char* unit, double value, double upper,
                    double lower) override {
        return m_manager.CheckAndReport(item, unit, value, upper, lower);
    }
    bool FailFlag(const char* item, int8_t flag) override {
        return m_manager.ReportFailFlag(item, static_cast<signed char>(flag));
    }
    void Value(const char* item, const char* unit, double value) override {
        m_manager.ReportValue(item, unit, value);
    }
    // The switch is a property of the manager, not of the sink, so it outlasts this object: a call
    // with false needs a later call with true.
    void RowsToCaller(bool on) override { m_manager.SetProperty(kPropRowsToCaller, on ? 1 : 0); }

  private:
    ReportManager& m_manager;
};

}  // namespace

// The pointers are kept, not owned, and must outlive the generator. The strategy and the report
// manager are used right here and cannot be null; the run data may be, in which case a failed Tx
// step names no Rx car kits.
LteNrFr1TasReportGenerator::LteNrFr1TasReportGenerator(
    uint32_t handleId, TestFrameworkLogger* logger, ReportManager* reportManager,
    TasActionStrategy* strategy, uint32_t ratKind, const TasStepReports* reports,
    const TasRunData* data)
    : ReportGenerator(handleId, logger, reportManager),
      m_strategy(strategy),
      m_ratKind(ratKind),
      m_reports(reports),
      m_data(data) {
    m_reportManager->SetReportSection(std::string("\n[") + strategy->RatName() + " TAS]");
    // Rows reach only the outputs the run's report set-up switches on later.
    m_reportManager->SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    m_reportManager->SetReportTypeEnable(REPORT_TYPE_REPORT, false);
    m_reportManager->SetReportTypeEnable(REPORT_TYPE_EXT_CB, false);
    m_reportManager->PrintReportTypeInformation();
}

// Tells whether a list-mode action yields an Rx report. RAT kind 6 is LTE, whose result comes with
// an action of its own; for the other RAT the RSSI action itself is the one reported.
bool LteNrFr1TasReportGenerator::IsRxReportAction(uint32_t listModeAction) {
    return listModeAction == (m_ratKind == 6 ? DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT
                                             : DUT_LIST_MODE_ACTION_TYPE_RSSI_RX);
}

// The same three actions count for both RATs. The sync Tx is among them, so it needs a step report
// as the PUSCH and update actions do.
bool LteNrFr1TasReportGenerator::IsTxReportAction(uint32_t listModeAction) {
    return listModeAction == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX ||
           listModeAction == DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX ||
           listModeAction == DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE;
}

// Finds the report of a list entry among those stored for its test case. Route, power step and
// both TAS states must agree, since one case is measured in several combinations of them. The
// result is untyped; CheckAndPrintReportTxStep casts it back to TasTxStepReport. Null, after an
// error log, means no test case or no match.
const void* LteNrFr1TasReportGenerator::GetTxStepReport(const ListModeStepInfo& entry) {
    if (entry.testcase == nullptr) {
        m_logger->Log(kError, "[GetTxStepReport] Testcase pinter is NULL - Rat:(%s), Testcase:(%u)",
                      entry.rat == kStepRatLte ? "LTE" : "NR", entry.testCaseNo);
        return nullptr;
    }
    for (const TasTxStepReport& r : m_reports->TxOf(entry.testcase)) {
        // The route is compared in its low 16 bits, the width used for the path lookups.
        if (r.route == static_cast<uint16_t>(entry.fr1Param.route) &&
            r.powerStepIndex == entry.powerStepIndex && r.txState == entry.txState &&
            r.rxState == entry.rxState) {
            return &r;
        }
    }
    m_logger->Log(kError,
                  "[GetTxStepReport] Step report not found - Rat:(%s), Testcase:(%u), Route:(%u)",
                  entry.rat == kStepRatLte ? "LTE" : "NR", entry.testCaseNo, entry.fr1Param.route);
    return nullptr;
}

// Works as GetTxStepReport does, with the antenna mask as a further key: two reports that differ
// only in the receive paths measured must not be taken for one another. The result is meant for
// CheckAndPrintReportRxStep, which casts it back to TasRxStepReport.
const void* LteNrFr1TasReportGenerator::GetRxStepReport(const ListModeStepInfo& entry) {
    if (entry.testcase == nullptr) {
        m_logger->Log(kError, "[GetRxStepReport] Testcase pinter is NULL - Rat:(%s), Testcase:(%u)",
                      entry.rat == kStepRatLte ? "LTE" : "NR", entry.testCaseNo);
        return nullptr;
    }
    for (const TasRxStepReport& r : m_reports->RxOf(entry.testcase)) {
        if (r.route == static_cast<uint16_t>(entry.fr1Param.route) &&
            r.powerStepIndex == entry.powerStepIndex && r.txState == entry.txState &&
            r.rxState == entry.rxState && r.antennaMask == entry.fr1Param.antennaMask) {
            return &r;
        }
    }
    m_logger->Log(kError,
                  "[GetRxStepReport] Step report not found - Rat:(%s), Testcase:(%u), Route:(%u)",
                  entry.rat == kStepRatLte ? "LTE" : "NR", entry.testCaseNo, entry.fr1Param.route);
    return nullptr;
}

// Describes the path of the coming rows, in the terms of the phone's interface generation. For 5
// the number is a route and is reported as it stands; for 6 and 7 it is a verify index whose
// attributes are read from the route agent. A wrong generation or a failed read is logged and does
// not fail the step, which is judged all the same.
void LteNrFr1TasReportGenerator::SetPathProperties(TestSettings& settings, uint16_t route,
                                                   bool tx) {
    const char* name =
        tx ? "QUORCalibrationLibrary::LteNrFr1TasReportGenerator::SetTxRouteOrVerifyIndex"
           : "QUORCalibrationLibrary::LteNrFr1TasReportGenerator::SetRxRouteOrVerifyIndex";
    const uint8_t generation = m_strategy->InterfaceGeneration();
    if (generation == 5) {
        m_reportManager->SetProperty(REPORT_PROPERTY_ROUTE, static_cast<unsigned int>(route));
        return;
    }
    if (generation != 6 && generation != 7) {
        m_logger->Log(kError, "%s [Fail Cause] Illegal generation cause %s set check property fail",
                      name, tx ? "TX" : "RX");
        return;
    }
    // The variable third receives SX for generation 6 and FE-LG for generation 7.
    uint32_t kind = 0, cid = 0, fe = 0, third = 0, rfRoute = 0;
    const std::map<int32_t, uint32_t*> asked = {{kAttrCidKind, &kind},
                                                {kAttrCid, &cid},
                                                {kAttrFe, &fe},
                                                {generation == 6 ? kAttrSx : kAttrFeLg, &third}};
    const std::map<int32_t, uint32_t*> askedRoute = {{kAttrRfRoute, &rfRoute}};
    // A missing route agent counts as a failed read, so it ends in the same log line below.
    const auto query = [&](const std::map<int32_t, uint32_t*>& attributes) {
        if (settings.routeAgent == nullptr) {
            return false;
        }
        return tx ? settings.routeAgent->GetTxTestPathAttribute(route, attributes)
                  : settings.routeAgent->GetRxTestPathAttribute(route, attributes);
    };
    // Both reads come before the first property is written, so a failure cannot leave a mix of
    // this path and the previous one. The RF route is asked for in generation 7 only.
    if (!query(asked) || (generation == 7 && !query(askedRoute))) {
        m_logger->Log(kError, "%s [Fail Cause] Illegal %s verify index cause get attribute fail",
                      name, tx ? "TX" : "RX");
        return;
    }
    // A path has one identifier. The keys of the other two kinds are removed so that the previous
    // path's identifier does not stay on these rows: kind 1 sets the second key and removes the
    // first and third. A kind of 3 or more leaves the three keys as they are.
    if (kind < 3) {
        for (uint32_t k = 0; k < 3; ++k) {
            if (k == kind) {
                m_reportManager->SetProperty(kCidKeys[k], cid);
            } else {
                m_reportManager->RemoveProperty(kCidKeys[k]);
            }
        }
    }
    m_reportManager->SetProperty(REPORT_PROPERTY_FRONT_END, fe);
    if (generation == 6) {
        m_reportManager->SetProperty(REPORT_PROPERTY_SX, third);
        return;
    }
    m_reportManager->SetProperty(REPORT_PROPERTY_VERIFY_INDEX, static_cast<unsigned int>(route));
    m_reportManager->SetProperty(REPORT_PROPERTY_FELG, third);
    m_reportManager->SetProperty(REPORT_PROPERTY_RF_ROUTE, rfRoute);
}

// The car kits come as text because an Rx step names two of them, as in "3&4", where a Tx step
// names one.
void LteNrFr1TasReportGenerator::SetStepProperties(uint8_t txState, uint8_t rxState,
                                                   const std::string& carkits) {
    m_reportManager->SetProperty(kPropTxTasState, static_cast<unsigned int>(txState));
    m_reportManager->SetProperty(kPropRxTasState, static_cast<unsigned int>(rxState));
    m_reportManager->SetProperty(kPropCarkit, carkits.c_str());
}

// Judges one Tx report, first the power and then the quality checks. The properties come first
// because the rows take their description from them. A power step index outside the case's list
// fails at once, before any property or row is written.
bool LteNrFr1TasReportGenerator::CheckTxReport(const CommonTestInfo& info, TestSettings& settings,
                                               const TxTestcase& testcase,
                                               const TasTxStepReport& report) {
    if (report.powerStepIndex >= testcase.txTestStepCfg.size()) {
        return false;
    }
    const TxTestStepCfg& step = testcase.txTestStepCfg[report.powerStepIndex];
    SetPathProperties(settings, report.route, true);
    SetStepProperties(report.txState, report.rxState, std::to_string(report.txCarkit));
    m_reportManager->SetProperty(kPropMcs, m_strategy->GetModulationName(step.mcsMode).c_str());
    m_reportManager->SetProperty(kPropPowerStep, report.powerStepIndex);
    // The report shows the power really aimed at: a step of 20 shows 20, while one at the marker
    // 999 shows the report's targetDbm.
    m_reportManager->SetProperty(kPropPower, step.targetPower == kRouteMaximumMarker
                                                 ? report.targetDbm
                                                 : static_cast<double>(step.targetPower));
    m_reportManager->SetProperty(kPropRbOffset, static_cast<int>(step.rbOffset));
    m_reportManager->SetProperty(kPropRbLength, static_cast<unsigned int>(step.rbLength));
    // A route-maximum step is judged at the power the phone was told, not at the marker.
    const double target =
        step.targetPower == kRouteMaximumMarker ? report.targetDbm : step.targetPower;
    // With the power check off, the short circuit writes no TxPower row and the step starts as
    // passed. Otherwise both deltas are distances from the target: 23 with a high delta of 2 and a
    // low delta of 3 accepts 20 to 25.
    bool pass =
        !step.txPowerCheck ||
        m_reportManager->CheckAndReport("TxPower", "dBm", report.txPowerDbm,
                                        target + step.powerHighDelta, target - step.powerLowDelta);
    TasQualityContext context;
    context.lte = m_ratKind == 6;
    // Only the criteria's flag; the class 2 limits also need a target above 23 dBm, which
    // CheckAclr tests.
    context.powerClass2 = info.enableCheckAclrByPowerClass != 0;
    context.targetDbm = target;
    context.reportBandwidth = report.bandwidth;
    // An empty bandwidth list gives 0, which names no LTE channel, so the LTE occupied bandwidth
    // then falls back to the 5 MHz limit.
    context.firstBandwidth =
        testcase.bandwidthList.empty() ? 0 : static_cast<uint8_t>(testcase.bandwidthList.front());
    ManagerSink sink(*m_reportManager);
    // Runs even when the power has failed, so the report shows the quality rows of a bad step too.
    pass &= CheckTasTxQuality(sink, info.txCheckCriteria, step, report.quality, context);
    return pass;
}

// Judges the RSSI of one Rx report on the receive paths its antenna mask names. An index outside
// the case's steps fails before anything is written. With the RSSI check off the step passes
// without a row, but its properties have been set by then.
bool LteNrFr1TasReportGenerator::CheckRxReport(TestSettings& settings, const RxTestcase& testcase,
                                               const TasRxStepReport& report) {
    if (report.powerStepIndex >= testcase.rxTestStepCfg.size()) {
        return false;
    }
    const RxTestStepCfg& step = testcase.rxTestStepCfg[report.powerStepIndex];
    SetPathProperties(settings, report.route, false);
    SetStepProperties(report.txState, report.rxState,
                      std::to_string(report.rxmCarkit) + "&" + std::to_string(report.rxdCarkit));
    m_reportManager->SetProperty(kPropPowerStep, report.powerStepIndex);
    m_reportManager->SetProperty(kPropPower, static_cast<double>(step.dlPower));
    if (!step.rssiCheck) {
        return true;
    }
    // Both receive paths share one window around the downlink power: -60 with deltas of 3 and 5
    // accepts -65 to -57.
    const double upper = step.dlPower + step.rssiHighDelta;
    const double lower = step.dlPower - step.rssiLowDelta;
    bool pass = true;
    // Bit 0 of the mask is the PRx path and bit 1 the DRx path. A mask of 3 writes both rows, a
    // mask of 0 writes none and passes.
    if ((report.antennaMask & 1u) != 0) {
        pass = m_reportManager->CheckAndReport("PRxRSSI", "dBm", report.rxmRssiDbm, upper, lower) &&
               pass;
    }
    if ((report.antennaMask & 2u) != 0) {
        // The check stands left of the &&, so the DRx row is written even after a failed PRx row.
        pass = m_reportManager->CheckAndReport("DRxRSSI", "dBm", report.rxdRssiDbm, upper, lower) &&
               pass;
    }
    return pass;
}

// Builds the step that stands for a failed Tx report. It points at the caller's test case rather
// than copying it, so the case must live as long as the failed step list is used.
TestStep LteNrFr1TasReportGenerator::TxFailStep(TestSettings& settings, const TxTestcase& testcase,
                                                const TasTxStepReport& report) const {
    TestStep step;
    step.rat = StepRat();
    step.testType = TEST_TYPE_PUSCH_TX;
    step.testcase = &testcase;
    step.bandwidth = testcase.bandwidthList.empty() ? 0 : testcase.bandwidthList.front();
    step.powerStepIndex = static_cast<uint8_t>(report.powerStepIndex);
    step.fr1Param.ulFrequency = testcase.ulFrequency;
    step.fr1Param.dlFrequency = static_cast<int32_t>(testcase.dlFrequency);
    step.fr1Param.route = report.route;
    step.fr1Param.txCarkit = report.txCarkit;
    // No sync entry: "none", never car kit 0, which is a real port.
    step.fr1Param.rxmCarkit = step.fr1Param.rxdCarkit = kTasNoCarkit;
    // The Rx car kits are not part of a Tx report; they are looked up in the run's verify list by
    // band and both TAS states. Without run data or a matching entry the "none" set above remains.
    TasRxSync sync;
    if (m_data != nullptr &&
        FindTasRxSync(m_data->verifyList, testcase.bandNo, report.txState, report.rxState, sync)) {
        step.fr1Param.rxmCarkit = sync.rxmCarkit;
        step.fr1Param.rxdCarkit = sync.rxdCarkit;
    }
    step.txState = report.txState;
    step.rxState = report.rxState;
    // Without a port handle the instrument port keeps the default of TestStep.
    if (settings.rfPortHandle != nullptr) {
        step.instPortNo = settings.rfPortHandle->GetRfPort(
            m_handleId, TasInstrumentPortBand(m_ratKind, testcase.bandNo), kPortTypeTx,
            static_cast<int8_t>(report.txCarkit));
    }
    return step;
}

// Builds the step that stands for a failed Rx report. The Rx car kits come from the report itself,
// but the Tx car kit has to be searched for, as the trigger path of the band. A failed search sets
// the error status and still returns a step, so the failure is not lost from the list.
TestStep LteNrFr1TasReportGenerator::RxFailStep(const CommonTestInfo& info, TestSettings& settings,
                                                const RxTestcase& testcase,
                                                const TasRxStepReport& report) const {
    TestStep step;
    step.rat = StepRat();
    step.testType = report.testType;
    step.testcase = &testcase;
    step.bandwidth = testcase.bandwidthList.empty() ? 0 : testcase.bandwidthList.front();
    step.powerStepIndex = static_cast<uint8_t>(report.powerStepIndex);
    step.fr1Param.ulFrequency = testcase.ulFrequency;
    step.fr1Param.dlFrequency = static_cast<int32_t>(testcase.dlFrequency);
    step.fr1Param.route = report.route;
    step.fr1Param.antennaMask = report.antennaMask;
    step.fr1Param.rxmCarkit = report.rxmCarkit;
    step.fr1Param.rxdCarkit = report.rxdCarkit;
    step.txState = report.txState;
    step.rxState = report.rxState;
    // Without a mapping agent a route has car kit "none" instead of a number that could be a real
    // port.
    const auto routeCarkit = [&settings](uint16_t route) -> uint8_t {
        return settings.carkitMappingAgent != nullptr
                   ? settings.carkitMappingAgent->GetCarkit(route, kCarkitPathTx)
                   : kTasNoCarkit;
    };
    uint16_t triggerRoute = 0;
    uint8_t triggerCarkit = 0;
    // The search covers the Tx route table, leaving the bypassed car kits to the helper, and gives
    // both a route and its car kit; only the car kit is used here.
    if (FindTasTxTrigger(settings.txRouteTable, routeCarkit, info.bypassedCarkits, testcase.bandNo,
                         triggerRoute, triggerCarkit)) {
        step.fr1Param.txCarkit = triggerCarkit;
    } else {
        if (settings.nsftErrorStatus != nullptr) {
            char detail[96];
            std::snprintf(detail, sizeof detail,
                          "Tx trigger path not found from CMR table, Band: %u",
                          static_cast<unsigned>(testcase.bandNo));
            settings.nsftErrorStatus->SetError(kTriggerMissing, detail);
            // The log takes the text from the status object, so it has to come after SetError.
            m_logger->Log(kError, "[GetTxTriggerRouteCarkit] %s",
                          settings.nsftErrorStatus->GetStatusText());
        }
        m_logger->Log(kError,
                      "[GenerateRxFailStep] Can not find Tx trigger route from CMR table...");
        // Mends a missing trigger named as car kit 0, a real one: the step names none.
        step.fr1Param.txCarkit = kTasNoCarkit;
    }
    // The port of the path the step measures, whether or not a Tx trigger route exists.
    const uint8_t carkit = (report.antennaMask & 1u) != 0   ? report.rxmCarkit
                           : (report.antennaMask & 2u) != 0 ? report.rxdCarkit
                                                            : 0;
    if (settings.rfPortHandle != nullptr) {
        step.instPortNo = settings.rfPortHandle->GetRfPort(
            m_handleId, TasInstrumentPortBand(m_ratKind, testcase.bandNo), kPortTypeRx,
            static_cast<int8_t>(carkit));
    }
    return step;
}

// Judges a single Tx step and adds a failed one to the list. It returns 1 for a pass and 0 for a
// failure, the reverse of CheckAndPrintReport. The casts are unchecked: the test case must really
// be a TxTestcase and the report a TasTxStepReport, and neither may be null, so a null result of
// GetTxStepReport must be caught before this call.
int LteNrFr1TasReportGenerator::CheckAndPrintReportTxStep(CommonTestInfo& info,
                                                          TestSettings& settings,
                                                          const TestcaseHead* testcase,
                                                          const void* report,
                                                          FailedStepList& failedSteps) {
    const auto& c = *static_cast<const TxTestcase*>(testcase);
    const auto& r = *static_cast<const TasTxStepReport*>(report);
    // This log line runs before CheckTxReport tests the index, so it needs its own guard. It shows
    // the step's raw target, which for a route-maximum step is the marker 999.
    const double target = r.powerStepIndex < c.txTestStepCfg.size()
                              ? static_cast<double>(c.txTestStepCfg[r.powerStepIndex].targetPower)
                              : 0.0;
    m_logger->Log(kInfo,
                  "[CheckAndPrintReportTxStep] Testcase:(%u), Band:(%u), PowerStepIndex:(%u), "
                  "Target power: (%f), Report power: (%f)",
                  c.testCaseNo, c.bandNo, r.powerStepIndex, target, r.txPowerDbm);
    if (CheckTxReport(info, settings, c, r)) {
        return 1;
    }
    std::string route;
    // The route text serves the log line only; the failed step takes the route from the report.
    lte_nr::GetTxRouteCarkitText(*m_logger, settings, r.route, &route);
    m_logger->Log(kInfo,
                  "[CheckAndPrintReportTxStep] Generate fail step - Testcase:(%u), Band:(%u), %s, "
                  "PowerStepIndex:(%u)",
                  c.testCaseNo, c.bandNo, route.c_str(), r.powerStepIndex);
    failedSteps.push_back(TxFailStep(settings, c, r));
    return 0;
}

// The Rx counterpart, with the same return values and the same demands on the two pointers. It
// does not look at the report's test type, whereas CheckRxPass skips types other than mixed Rx.
int LteNrFr1TasReportGenerator::CheckAndPrintReportRxStep(CommonTestInfo& info,
                                                          TestSettings& settings,
                                                          const TestcaseHead* testcase,
                                                          const void* report,
                                                          FailedStepList& failedSteps) {
    const auto& c = *static_cast<const RxTestcase*>(testcase);
    const auto& r = *static_cast<const TasRxStepReport*>(report);
    if (CheckRxReport(settings, c, r)) {
        return 1;
    }
    std::string route;
    lte_nr::GetRxRouteCarkitText(*m_logger, settings, r.route, &route);
    m_logger->Log(kInfo,
                  "[CheckAndPrintReportRxStep] Generate fail step - Testcase:(%u), Band:(%u), %s, "
                  "PowerStepIndex:(%u), TxState:(%u), RxState:(%u)",
                  c.testCaseNo, c.bandNo, route.c_str(), r.powerStepIndex,
                  static_cast<unsigned>(r.txState), static_cast<unsigned>(r.rxState));
    failedSteps.push_back(RxFailStep(info, settings, c, r));
    return 0;
}

// Walks the cases bandwidth by bandwidth and calls judge for each, with the RAT, case, band and
// bandwidth properties already set. With bandwidths 10 and 20 the cases of 10 come first, in
// report order, then those of 20. A case without a bandwidth, or with one not listed, is skipped
// and does not count as a failure.
template <class Case, class JudgeCase>
bool LteNrFr1TasReportGenerator::ForEachReportedCase(const std::vector<Case>& cases,
                                                     const std::vector<uint32_t>& bandwidths,
                                                     const JudgeCase& judge) {
    // The reset comes before the RAT is set, so that nothing of the Tx pass, such as its uplink
    // frequency or modulation, stays on the Rx rows.
    m_reportManager->ResetProperties();
    m_reportManager->SetProperty(kPropRat, m_strategy->RatName());
    bool pass = true;
    // The order holds indices, so the cases themselves are neither moved nor copied.
    const std::vector<size_t> order = TasReportOrder(Heads(cases));
    // A case is reported under its own bandwidth only, once per listed bandwidth.
    for (const uint32_t bandwidth : bandwidths) {
        for (const size_t i : order) {
            const Case& c = cases[i];
            if (c.bandwidthList.empty() || c.bandwidthList.front() != bandwidth) {
                continue;
            }
            m_reportManager->SetProperty(kPropCase, static_cast<unsigned int>(c.testCaseNo));
            m_reportManager->SetProperty(kPropBand, static_cast<unsigned int>(c.bandNo));
            m_reportManager->SetProperty(
                kPropBandwidth,
                BandwidthText(m_strategy->ConvertBandwidthToDisplayValue(c.bandwidthList.front()))
                    .c_str());
            // judge stands left of the &&, so the cases after a failed one are still reported.
            pass = judge(c) && pass;
        }
    }
    return pass;
}

// Reports the Tx cases: a heading for each case, then its stored step reports. A false result
// comes with at least one entry added to failedSteps, which CheckAndPrintReport relies on for its
// verdict. A case without step reports passes.
bool LteNrFr1TasReportGenerator::CheckTxPass(const CommonTestInfo& info, TestSettings& settings,
                                             const TxTestcases& tx, FailedStepList& failedSteps) {
    return ForEachReportedCase(tx, info.txTestBandwidths, [&](const TxTestcase& c) {
        const uint32_t ul = m_strategy->ConvertFrequencyToDisplayValue(c.ulFrequency);
        m_reportManager->WriteText(
            "[TX Test Case %u] Band: %u, Uplink Frequency(KHz): %u, Bandwidth(MHz): %g",
            c.testCaseNo, c.bandNo, ul,
            m_strategy->ConvertBandwidthToDisplayValue(c.bandwidthList.front()));
        m_reportManager->SetProperty(kPropUl, ul);
        bool pass = true;
        // The reports are looked up by the address of the case, so c must be the caller's own
        // element and not a copy.
        for (const TasTxStepReport& r : m_reports->TxOf(&c)) {
            if (!CheckTxReport(info, settings, c, r)) {
                m_logger->Log(kInfo,
                              "[CheckAndPrintReportTx] Generate fail step - Testcase:(%u), "
                              "Band:(%u), PowerStepIndex:(%u)",
                              c.testCaseNo, c.bandNo, r.powerStepIndex);
                failedSteps.push_back(TxFailStep(settings, c, r));
                pass = false;
            }
        }
        return pass;
    });
}

// Reports the Rx cases in the same way as the Tx ones and, like them, adds a failed step whenever
// it turns the result false.
bool LteNrFr1TasReportGenerator::CheckRxPass(const CommonTestInfo& info, TestSettings& settings,
                                             const RxTestcases& rx, FailedStepList& failedSteps) {
    return ForEachReportedCase(rx, info.rxTestBandwidths, [&](const RxTestcase& c) {
        const uint32_t dl = m_strategy->ConvertFrequencyToDisplayValue(c.dlFrequency);
        // The heading shows the downlink power of the first step only, or 0 for a case without
        // steps; the rows below carry the power of their own step.
        const double dlPower = c.rxTestStepCfg.empty() ? 0.0 : c.rxTestStepCfg.front().dlPower;
        m_reportManager->WriteText(
            "[RX Test Case %u] Band: %u,  Downlink Frequency(KHz): %u,  Bandwidth(MHz): %g, "
            "Downlink Power(dBm): %.2f",
            c.testCaseNo, c.bandNo, dl,
            m_strategy->ConvertBandwidthToDisplayValue(c.bandwidthList.front()), dlPower);
        m_reportManager->SetProperty(kPropDl, dl);
        bool pass = true;
        for (const TasRxStepReport& r : m_reports->RxOf(&c)) {
            // A report of another test type is logged and passed over: it writes no row and makes
            // no failed step, so it does not affect the verdict.
            if (r.testType != TEST_TYPE_MIX_RX) {
                m_reportManager->ClearItemProperties();
                m_logger->Log(kError, "Unkonw Step!!");
                continue;
            }
            if (!CheckRxReport(settings, c, r)) {
                m_logger->Log(kInfo,
                              "[CheckAndPrintReportRx] Generate fail step - Testcase:(%u), "
                              "Band:(%u), PowerStepIndex:(%u)",
                              c.testCaseNo, c.bandNo, r.powerStepIndex);
                failedSteps.push_back(RxFailStep(info, settings, c, r));
                pass = false;
            }
        }
        return pass;
    });
}

// Reports the whole run and returns 0 when it passes or its failures are bypassed, 1 otherwise.
// The Rx pass runs whatever the Tx pass gave. The verdict rests on failedSteps and not on the two
// results, so entries the caller has left in the list from before count as failures too.
int LteNrFr1TasReportGenerator::CheckAndPrintReport(CommonTestInfo& info, TestSettings& settings,
                                                    TxTestcases& tx, RxTestcases& rx,
                                                    FailedStepList& failedSteps) {
    m_logger->Log(kInfo, "%s()",
                  "QUORCalibrationLibrary::LteNrFr1TasReportGenerator::CheckAndPrintReport");
    m_reportManager->WriteText("%s TAS Test Result", m_strategy->RatName());
    m_logger->Log(kInfo, "Check And Print Report Tx");
    if (!CheckTxPass(info, settings, tx, failedSteps)) {
        m_logger->Log(kInfo, "Check And Print Report Tx -- Check Failed");
    }
    m_logger->Log(kInfo, "Check And Print Report Rx");
    if (!CheckRxPass(info, settings, rx, failedSteps)) {
        m_logger->Log(kInfo, "Check And Print Report Rx -- Check Failed");
    }
    if (failedSteps.empty()) {
        m_logger->Log(kInfo, "Check And Print Report -- All Pass");
        return 0;
    }
    // The RAT of the first failed step stands for the whole list when the bypass mask is
    // consulted. A bypassed failure returns 0, but the failed steps stay in the list and their
    // rows in the report.
    if (TasCheckVerdict(true, failedSteps.front().rat, info.bypassCheckMask) == 0) {
        m_logger->Log(kInfo, "Check And Print Report -- Check Fail Bypassed");
        return 0;
    }
    m_logger->Log(kError, "Check And Print Report -- Check Fail");
    return 1;
}

}  // namespace QUORCalibrationLibrary
