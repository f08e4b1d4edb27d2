// Stage 6 of the NR FR2 list mode: every case's header row and the rows of its step reports,
// judged against the step's limits, at the result level; each failed check hands its step
// back to the framework for a retry.

#include <string>
#include <vector>

#include "nsft/nr_fr2/nr_fr2_check_lines.h"
#include "nsft/nr_fr2/nr_fr2_list_framework.h"
#include "nsft/nr_fr2/nr_fr2_nsft_delegator.h"
#include "platform/checked_calls.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int32_t kInfo = 2;
constexpr int32_t kError = 5;
constexpr int32_t kResultLevel = 6;

// Compares only polarisation and power step, so the list passed in must already be that of the
// entry's case. The first match wins, and the result points into the list, so it holds only while
// the list is unchanged.
template <class Report>
const Report* FindReport(const std::vector<Report>& reports, const ListModeStepInfo& entry) {
    for (const Report& r : reports) {
        if (r.polar == entry.fr2stepInfo.polar && r.powerStepIndex == entry.powerStepIndex) {
            return &r;
        }
    }
    return nullptr;
}

// The traditional reader's record of a list case, for the header texts both tests share.
Fr2TxTestCase HeaderRecord(const Fr2ListTxCase& c) {
    Fr2TxTestCase record;
    record.testCase = c.testCaseNo;
    record.bandNo = c.bandNo;
    record.enableBeamBookSearch = c.enableBeamBookSearch;
    record.aim = c.txAimCfg;
    return record;
}
Fr2RxTestCase HeaderRecord(const Fr2ListRxCase& c) {
    Fr2RxTestCase record;
    record.testCase = c.testCaseNo;
    record.bandNo = c.bandNo;
    record.aim = c.rxAimCfg;
    return record;
}

}  // namespace

// An entry has a report only if it measured something: sync, frequency change, TX start and stop,
// and END match neither this test nor the TX one.
bool NrFr2ReportGenerator::IsRxReportAction(uint32_t listModeAction) {
    return listModeAction == DUT_LIST_MODE_ACTION_TYPE_RSSI_RX ||
           listModeAction == DUT_LIST_MODE_ACTION_TYPE_SEN_RX;
}

// TX_CONFIG_UPDATE counts as a measurement, since the planner uses it in place of PUSCH_TX when a
// step keeps the configuration of the TX step before it. Leaving it out would lose that step's
// report: two such steps in a row give PUSCH_TX and then TX_CONFIG_UPDATE.
bool NrFr2ReportGenerator::IsTxReportAction(uint32_t listModeAction) {
    return listModeAction == DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX ||
           listModeAction == DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE;
}

// The entry's report in its case, or null with the line that says which is missing.
template <class Report>
const Report* LookUpReport(TestFrameworkLogger& logger, std::vector<Report>* reports,
                           const ListModeStepInfo& entry) {
    if (reports == nullptr) {
        logger.Log(kError, "stepInfo(testcaseNo:%d) can't find coresponse testcase.",
                   entry.testCaseNo);
        return nullptr;
    }
    const Report* found = FindReport(*reports, entry);
    if (found == nullptr) {
        logger.Log(kError, "cna't find polar for stepInfo(polar:%d) in testcase(No:%d).",
                   entry.fr2stepInfo.polar, entry.testCaseNo);
    }
    return found;
}

// The result is an untyped pointer to an Fr2RxStepReport, so the caller must pick the getter by
// the entry's action, with IsRxReportAction or IsTxReportAction, before casting it back.
const void* NrFr2ReportGenerator::GetRxStepReport(const ListModeStepInfo& entry) {
    return LookUpReport(
        *m_logger, entry.testcase != nullptr ? &m_run->reports.Rx(entry.testcase) : nullptr, entry);
}

const void* NrFr2ReportGenerator::GetTxStepReport(const ListModeStepInfo& entry) {
    return LookUpReport(
        *m_logger, entry.testcase != nullptr ? &m_run->reports.Tx(entry.testcase) : nullptr, entry);
}

bool NrFr2ReportGenerator::PortsOf(uint16_t head, int32_t polar, uint16_t fallback, uint16_t* inst,
                                   uint16_t* sw) const {
    *inst = fallback;
    *sw = fallback;
    // A failed call may have written one or both outputs, so they are put back to the fallback;
    // callers that ignore the result can rely on that. The prefix builders pass 0, and
    // RecordFailedStep passes kFr2NoPort.
    if (ReturnedCalls().VANTIX_NRFR2_GetInstSwitchPort_r(
            static_cast<int>(m_handleId), head, static_cast<unsigned int>(polar), inst, sw) != 0) {
        *inst = fallback;
        *sw = fallback;
        return false;
    }
    return true;
}

void NrFr2ReportGenerator::LogPortLookupFailure(const char* qualifiedName, int testCaseNo,
                                                uint16_t head, int32_t polar) const {
    m_logger->Log(kError,
                  "%s(): Convert instPort & switchPort error from testcase %d headIdx(%d), "
                  "polar(%d)",
                  qualifiedName, testCaseNo, head, polar);
}

// Builds the text that starts the report's rows. The caller must have checked powerStepIndex
// against the size of rxTestStepCfg, as it is used as an index here. A failed port lookup is only
// logged, and the text then shows SW0.
std::string NrFr2ReportGenerator::ConstructRxPrefixStr(const Fr2ListRxCase& c,
                                                       const Fr2RxStepReport& r) const {
    uint16_t inst = 0;
    uint16_t sw = 0;
    if (!PortsOf(c.rxAimCfg.headIdx, r.polar, 0, &inst, &sw)) {
        LogPortLookupFailure("QUORCalibrationLibrary::NrFr2ReportGenerator::ConstructRxPrefixStr",
                             c.testCaseNo, c.rxAimCfg.headIdx, r.polar);
    }
    const RxTestStepCfg& s = c.rxTestStepCfg[r.powerStepIndex];
    const Fr2AimTestCfg& a = c.rxAimCfg;
    // In AIF-only runs the text also carries the IF value queried for the case number. The count
    // test keeps at() from throwing; a case without a value prints DLIF0.
    const std::string head =
        m_aifOnly != 0
            ? Fr2Format(
                  "NR_FR2_Case%d_n%d_DL%u_DLIF%u_", c.testCaseNo, c.bandNo, c.frequency,
                  m_downlinkIfKhz.count(c.testCaseNo) != 0 ? m_downlinkIfKhz.at(c.testCaseNo) : 0u)
            : Fr2Format("NR_FR2_Case%d_n%d_DL%u_", c.testCaseNo, c.bandNo, c.frequency);
    // The power step is shown counting from 1: index 0 with a dlPower of -70.5 reads
    // Power1[-70.500].
    return head + Fr2Format("H%dB%d_V%dH%d_SW%d_%s_BW%d_Power%d[%.3f]_", a.headIdx, a.bankIdx,
                            a.awvV_Idx, a.awvH_Idx, sw, Fr2ModulationName(s.mcsMode), r.bandwidth,
                            r.powerStepIndex + 1, static_cast<double>(s.dlPower));
}

// Works as the RX builder does, with the same precondition on powerStepIndex, and adds the
// resource block, backoff and polarisation texts. An rbLength of 66 at rbOffset 0 reads RB66@0,
// and a polarisation other than 0 is written as H-pol_.
std::string NrFr2ReportGenerator::ConstructTxPrefixStr(const Fr2ListTxCase& c,
                                                       const Fr2TxStepReport& r) const {
    uint16_t inst = 0;
    uint16_t sw = 0;
    if (!PortsOf(c.txAimCfg.headIdx, r.polar, 0, &inst, &sw)) {
        LogPortLookupFailure("QUORCalibrationLibrary::NrFr2ReportGenerator::ConstructTxPrefixStr",
                             c.testCaseNo, c.txAimCfg.headIdx, r.polar);
    }
    const TxTestStepCfg& s = c.txTestStepCfg[r.powerStepIndex];
    const Fr2AimTestCfg& a = c.txAimCfg;
    const std::string head =
        m_aifOnly != 0
            ? Fr2Format(
                  "NR_FR2_Case%d_n%d_UL%u_ULIF%u_", c.testCaseNo, c.bandNo, c.frequency,
                  m_uplinkIfKhz.count(c.testCaseNo) != 0 ? m_uplinkIfKhz.at(c.testCaseNo) : 0u)
            : Fr2Format("NR_FR2_Case%d_n%d_UL%u_", c.testCaseNo, c.bandNo, c.frequency);
    return head +
           Fr2Format(
               "H%dB%d_V%dH%d_SW%d_%s_BW%d_RB%d@%d_Power%d[%.3f]_"
               "Backoff[V:%.3f][H:%.3f]_%s",
               a.headIdx, a.bankIdx, a.awvV_Idx, a.awvH_Idx, sw, Fr2ModulationName(s.mcsMode),
               r.bandwidth, s.rbLength, s.rbOffset, r.powerStepIndex + 1,
               static_cast<double>(s.targetPower), static_cast<double>(s.backoffPowerPolarV),
               static_cast<double>(s.backoffPowerPolarH), r.polar == 0 ? "V-pol_" : "H-pol_");
}

// Rebuilds the step in the form the planner takes, from case, type, bandwidth, power step and
// polarisation, so that it can be planned again. The testcase pointer is stored as given, so the
// case must outlive the list.
void NrFr2ReportGenerator::RecordFailedStep(uint32_t testType, const TestcaseHead* testcase,
                                            uint16_t head, uint8_t bandwidth,
                                            uint8_t powerStepIndex, int32_t polar,
                                            FailedStepList& failedSteps) const {
    TestStep step;
    step.rat = kStepRatNrFr2;
    step.testType = testType;
    step.testcase = testcase;
    step.bandwidth = bandwidth;
    step.powerStepIndex = powerStepIndex;
    step.fr2Param.polar = polar;
    // A port the instrument does not give stays unknown, so the retry cannot run the step on
    // some other port pair.
    PortsOf(head, polar, kFr2NoPort, &step.instPortNo, &step.switchPortNo);
    failedSteps.push_back(step);
}

// A row is passed as the argument of %s and not as the format, because a percent sign in it would
// otherwise be read as a conversion.
void NrFr2ReportGenerator::PrintRows(const std::vector<std::string>& rows) {
    for (const std::string& row : rows) {
        m_logger->PrintWithMode(m_reportMode, kResultLevel, "%s", row.c_str());
    }
}

int NrFr2ReportGenerator::CheckAndPrintReportRxStep(CommonTestInfo& /*info*/,
                                                    TestSettings& /*settings*/,
                                                    const TestcaseHead* testcase,
                                                    const void* report,
                                                    FailedStepList& failedSteps) {
    const auto& c = *static_cast<const Fr2ListRxCase*>(testcase);
    const auto& r = *static_cast<const Fr2RxStepReport*>(report);
    // Must come before the prefix is built, which indexes the step settings with this value. An
    // out-of-range report returns 1 without printing a row.
    if (r.powerStepIndex >= c.rxTestStepCfg.size()) {
        return 1;
    }
    std::vector<std::string> rows;
    std::vector<uint32_t> failedTypes;
    const bool pass = CheckFr2ListRxReport(ConstructRxPrefixStr(c, r), c, r, rows, &failedTypes);
    PrintRows(rows);
    // Each failed type becomes a step of its own, so a retry repeats only the kind of measurement
    // that failed at this power step and polarisation.
    for (const uint32_t type : failedTypes) {
        RecordFailedStep(type, testcase, c.rxAimCfg.headIdx, r.bandwidth, r.powerStepIndex, r.polar,
                         failedSteps);
    }
    return pass ? 0 : 1;
}

int NrFr2ReportGenerator::CheckAndPrintReportTxStep(CommonTestInfo& /*info*/,
                                                    TestSettings& /*settings*/,
                                                    const TestcaseHead* testcase,
                                                    const void* report,
                                                    FailedStepList& failedSteps) {
    const auto& c = *static_cast<const Fr2ListTxCase*>(testcase);
    const auto& r = *static_cast<const Fr2TxStepReport*>(report);
    if (r.powerStepIndex >= c.txTestStepCfg.size()) {
        return 1;
    }
    std::vector<std::string> rows;
    const bool pass =
        CheckFr2ListTxReport(ConstructTxPrefixStr(c, r), c, r, m_run->txCriteria, rows);
    PrintRows(rows);
    // The step is recorded as PUSCH_TX also when the phone measured it through TX_CONFIG_UPDATE,
    // since the update is an entry the planner picks and not a step type.
    if (!pass) {
        RecordFailedStep(TEST_TYPE_PUSCH_TX, testcase, c.txAimCfg.headIdx, r.bandwidth,
                         r.powerStepIndex, r.polar, failedSteps);
    }
    return pass ? 0 : 1;
}

// Prints the RX cases, then the TX cases, taken from m_run->settings rather than from the tx and
// rx arguments. A case gets its header row first and then the rows of its reports.
int NrFr2ReportGenerator::CheckAndPrintReport(CommonTestInfo& info, TestSettings& settings,
                                              TxTestcases& tx, RxTestcases& rx,
                                              FailedStepList& failedSteps) {
    if (Fr2AifOnly(*m_run)) {
        m_aifOnly = 1;
        // The IF values have to be in the maps before the first row, because both prefix builders
        // read them there.
        if (!QueryFr2ListIfs(m_handleId, *m_run, m_uplinkIfKhz, m_downlinkIfKhz,
                             *settings.nsftErrorStatus)) {
            m_logger->Log(kError, "[CheckAndPrintReport] %s",
                          settings.nsftErrorStatus->GetStatusText());
            // The phone's refusal leaves the report stage as it is, never as a failed check.
            throw *settings.nsftErrorStatus;
        }
    }
    m_logger->Log(kInfo, "Check And Print Report Rx");
    bool rxFailed = false;
    // The loop must bind by reference: the reports are looked up by the case's address, and a copy
    // would have another one. The same goes for the TX loop.
    for (const Fr2ListRxCase& c : m_run->settings.rx) {
        const std::string section = Fr2Format("FR2 NSFT RX Test Case_%d", c.testCaseNo);
        const std::string awv =
            m_run->reader != nullptr
                ? m_run->reader->ConstructAwvInfoByRxTestCase(
                      HeaderRecord(c), m_run->settings.awvs,
                      "QUORCalibrationLibrary::NrFr2ReportGenerator::ConstructAwvInfoByRxTestCase",
                      true)
                : std::string();
        m_logger->PrintWithMode(m_reportMode, kResultLevel, "[%s] n%d, Head%d, Bank%d, %s",
                                section.c_str(), c.bandNo, c.rxAimCfg.headIdx, c.rxAimCfg.bankIdx,
                                awv.c_str());
        for (const Fr2RxStepReport& r : m_run->reports.Rx(&c)) {
            // The call stands on the right of |=, which does not short-circuit, so the remaining
            // reports are still checked and printed after a failure.
            rxFailed |= CheckAndPrintReportRxStep(info, settings, &c, &r, failedSteps) != 0;
        }
    }
    if (rxFailed) {
        m_logger->Log(kInfo, "Check And Print Report Rx -- Check Failed");
    }
    m_logger->Log(kInfo, "Check And Print Report Tx");
    bool txFailed = false;
    for (const Fr2ListTxCase& c : m_run->settings.tx) {
        const std::string section = Fr2Format("FR2 NSFT TX Test Case_%d", c.testCaseNo);
        // A searched beam book has no fixed indexes to show.
        const std::string beams =
            c.enableBeamBookSearch != 0
                ? std::string()
                : CNrFr2NsftDelegatorClass::FormatBeamBookInfo(HeaderRecord(c));
        m_logger->PrintWithMode(m_reportMode, kResultLevel, "[%s] n%d, Head%d, Bank%d, %s",
                                section.c_str(), c.bandNo, c.txAimCfg.headIdx, c.txAimCfg.bankIdx,
                                beams.c_str());
        for (const Fr2TxStepReport& r : m_run->reports.Tx(&c)) {
            txFailed |= CheckAndPrintReportTxStep(info, settings, &c, &r, failedSteps) != 0;
        }
    }
    if (txFailed) {
        m_logger->Log(kInfo, "Check And Print Report Tx -- Check Failed");
    }
    (void)tx;
    (void)rx;
    // Decided by the list and not by the two flags, which only steer the log lines. Steps already
    // in the list when the call began count too, so it must come in empty for the result to speak
    // of this stage alone.
    return failedSteps.empty() ? 0 : 1;
}

}  // namespace QUORCalibrationLibrary
