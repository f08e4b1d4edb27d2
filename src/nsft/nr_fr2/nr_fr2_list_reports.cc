/*
 * Collects the results of an FR2 list run into reports keyed by test case, polarisation and power
 * step, and judges them against the limits held in the case. RX figures come in through
 * CheckDutListModeStartConfirm and TX figures through FileFr2TxResults; both pair their two input
 * vectors by index and overwrite the report that Fr2ListReports finds or appends. The two report
 * checks work later on a filed report and use its power step index to find the step in the case. A
 * bad entry stops the filing there, and the reports filed before it stay in place.
 */
#include "nsft/nr_fr2/nr_fr2_list_reports.h"

#include <algorithm>
#include <cstdio>

#include "foundation/status/error_detail.h"
#include "nsft/nr_fr2/nr_fr2_check_lines.h"
#include "nsft/nr_fr2/nr_fr2_list_json.h"

namespace QUORCalibrationLibrary {

namespace {

// kToolFlow marks an entry that the flow cannot place, kDutListFailed a confirm that is bad or
// absent, and kFetchFailed a result count that does not match the entries.
constexpr int32_t kToolFlow = 3000;
constexpr int32_t kDutListFailed = 4006;
constexpr int32_t kFetchFailed = 5004;

// A linear search on polarisation and power step. The returned pointer goes into the vector, so it
// holds only until the next report is appended to the same vector; the callers here finish with it
// before they look up another.
template <class Report>
Report* FindOrAdd(std::vector<Report>& reports, const ListModeStepInfo& e) {
    for (Report& r : reports) {
        if (r.polar == e.fr2stepInfo.polar && r.powerStepIndex == e.powerStepIndex) {
            return &r;
        }
    }
    // The bandwidth is taken from the first entry that creates the report; a later entry with the
    // same polarisation and step but another bandwidth reuses the report and leaves that value
    // alone.
    Report& added = reports.emplace_back();
    added.bandwidth = e.bandwidth;
    added.polar = e.fr2stepInfo.polar;
    added.powerStepIndex = e.powerStepIndex;
    return &added;
}

// Sorts by the minor keys first and by polarisation last, which works only because the second sort
// is stable. Written as (polar, bandwidth, step), the reports (1,100,0), (0,100,1), (0,50,2)
// become (0,50,2), (1,100,0), (0,100,1) after the first pass and (0,50,2), (0,100,1), (1,100,0)
// after the second.
template <class Report>
void OrderReports(std::vector<Report>& reports) {
    std::stable_sort(reports.begin(), reports.end(), [](const Report& a, const Report& b) {
        return a.bandwidth != b.bandwidth ? a.bandwidth < b.bandwidth
                                          : a.powerStepIndex < b.powerStepIndex;
    });
    std::stable_sort(reports.begin(), reports.end(),
                     [](const Report& a, const Report& b) { return a.polar < b.polar; });
}

// Averages samples held in 1/128 units: -10240 and -10112 read as -80.0 and -79.0 and give -79.5.
// The count must be at least 1, since zero would divide 0.0 by 0.0 and return NaN.
double Mean128(const int16_t* samples, size_t count) {
    double sum = 0.0;
    for (size_t k = 0; k < count; ++k) {
        sum += samples[k] / 128.0;
    }
    return sum / static_cast<double>(count);
}

}  // namespace

// A TX_CONFIG_UPDATE step also gets a TX report, because its figures come from the instrument's
// results and not from a phone confirm.
Fr2TxStepReport* Fr2ListReports::FindTxReport(const ListModeStepInfo& e) {
    if (e.testcase == nullptr || (e.actionType != DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX &&
                                  e.actionType != DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE)) {
        return nullptr;
    }
    // The map is indexed only after the checks above, so a rejected entry creates no empty report
    // list. The key is the address of the case, so the same case object has to be used for filing
    // and for reading back.
    return FindOrAdd(m_tx[e.testcase], e);
}

Fr2RxStepReport* Fr2ListReports::FindRxReport(const ListModeStepInfo& e) {
    if (e.testcase == nullptr || (e.actionType != DUT_LIST_MODE_ACTION_TYPE_RSSI_RX &&
                                  e.actionType != DUT_LIST_MODE_ACTION_TYPE_SEN_RX)) {
        return nullptr;
    }
    return FindOrAdd(m_rx[e.testcase], e);
}

// Sorting moves reports within their vectors, so a pointer obtained earlier from FindTxReport or
// FindRxReport may afterwards point at another step's report.
void Fr2ListReports::Order() {
    for (auto& [testcase, reports] : m_tx) {
        OrderReports(reports);
    }
    for (auto& [testcase, reports] : m_rx) {
        OrderReports(reports);
    }
}

// Walks the reporting entries with confirms[i] belonging to reporting[i], so both must be in the
// order the request was built. Sync and PUSCH entries are only checked for status; RSSI and
// sensitivity entries also have their figures scaled and filed. Both text outputs are optional,
// and a null pointer drops the lines.
int CheckDutListModeStartConfirm(const std::vector<ListModeStepInfo>& reporting,
                                 const std::vector<Fr2SfftListConfirm>& confirms,
                                 Fr2ListReports& reports, CQuorErrorStatus& status,
                                 std::vector<std::string>* log, std::vector<std::string>* progress,
                                 const Fr2ListSettings* cases) {
    const auto line = [log](const std::string& text) {
        if (log != nullptr) {
            log->push_back(text);
        }
    };
    const auto figures = [progress](const char* text) {
        if (progress != nullptr) {
            progress->push_back(text);
        }
    };
    // This guard keeps confirms[i] within range in the loop. Surplus confirms are accepted and
    // ignored.
    if (confirms.size() < reporting.size()) {
        status.SetError(kDutListFailed, nullptr);
        line("fewer confirms than reporting entries");
        return 1;
    }
    char text[256];
    for (size_t i = 0; i < reporting.size(); ++i) {
        const ListModeStepInfo& e = reporting[i];
        const Fr2SfftListConfirm& c = confirms[i];
        const uint32_t type = e.actionType;
        const bool sync =
            type == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX || type == DUT_LIST_MODE_ACTION_TYPE_SYNC_RX;
        const bool rx =
            type == DUT_LIST_MODE_ACTION_TYPE_RSSI_RX || type == DUT_LIST_MODE_ACTION_TYPE_SEN_RX;
        // The kind is checked before the confirm's status, so an entry of another kind gives 3000
        // even when its confirm also failed.
        if (!sync && !rx && type != DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX) {
            std::snprintf(text, sizeof text, "Unkown type List Mode(%u)", type);
            line(text);
            status.SetError(kToolFlow, ErrorDetailInvalidEnum("E_DUT_LIST_MODE_ACTION").c_str());
            return 1;
        }
        // An RSSI confirm without samples measured nothing: judged as levels it would pass.
        const bool empty = type == DUT_LIST_MODE_ACTION_TYPE_RSSI_RX && c.sampleCount == 0;
        if (c.status != 1 || empty) {
            std::snprintf(text, sizeof text,
                          "Confirm Fail(%u) at cnfVec[%zu], Fail %s case: ", c.status, i,
                          sync ? "sync" : "test");
            line(text + Fr2ListEntryCaseText(cases, e));
            status.SetError(kDutListFailed, nullptr);
            return 1;
        }
        // Nothing more to file from a sync or PUSCH confirm; the PUSCH figures arrive through
        // FileFr2TxResults.
        if (!rx) {
            continue;
        }
        // An entry without a test case ends here with a null report, which is what allows
        // e.testcase to be dereferenced below.
        Fr2RxStepReport* report = reports.FindRxReport(e);
        if (report == nullptr) {
            status.SetError(kToolFlow, ErrorDetailNullPointer("curReport").c_str());
            line(
                "QUORCalibrationLibrary::NrFr2CommandGenerator::CheckDutListModeStartConfirm(): "
                "NrFr2NsftFramework::FindRxReport()");
            return 1;
        }
        const int caseNo = static_cast<int>(e.testcase->testCaseNo);
        const int stepIndex = static_cast<int>(e.powerStepIndex);
        if (type == DUT_LIST_MODE_ACTION_TYPE_RSSI_RX) {
            std::snprintf(text, sizeof text, "testCaseNo(%d), powerStepIndex(%d)", caseNo,
                          stepIndex);
            figures(text);
            report->sampleCount = c.sampleCount;
            // The averages use at most the first ten samples, while the report keeps the full
            // count: with a sampleCount of 14, n is 10 and the report still says 14. The check for
            // an empty RSSI confirm above guarantees n is at least 1.
            const size_t n = std::min<size_t>(c.sampleCount, 10);
            report->rssiV = Mean128(c.rssi[0], n);
            report->rssiH = Mean128(c.rssi[1], n);
            report->rsrpV = Mean128(c.rsrp[0], n);
            report->rsrpH = Mean128(c.rsrp[1], n);
            // The confirm carries one pair of block counts, so both polarisations receive the same
            // numbers.
            report->passedBlocksV = report->passedBlocksH = c.passedBlocks;
            report->failedBlocksV = report->failedBlocksH = c.failedBlocks;
            std::snprintf(text, sizeof text, "RSRP: %.2f, %.2f RSSI: %.2f, %.2f BER receivd: %3u",
                          report->rsrpV, report->rsrpH, report->rssiV, report->rssiH,
                          c.passedBlocks + c.failedBlocks);
            figures(text);
        } else {
            // These values come in 1/32 units: 320 becomes an SNR of 10.0 dB and -2880 a
            // sensitivity of -90.0 dBm. Dividing by 32.0 and not 32 keeps the fraction.
            report->snrV = c.snr32[0] / 32.0;
            report->snrH = c.snr32[1] / 32.0;
            report->sensitivityV = c.sensitivity32[0] / 32.0;
            report->sensitivityH = c.sensitivity32[1] / 32.0;
            std::snprintf(text, sizeof text,
                          "testCaseNo(%d), powerStepIndex(%d): SEN: %.2f, %.2f SNR: %.2f, %.2f",
                          caseNo, stepIndex, report->sensitivityV, report->sensitivityH,
                          report->snrV, report->snrH);
            figures(text);
        }
    }
    return 0;
}

// Results carry no key of their own here, so results[i] is taken as the measurement of
// txMeasurements[i]. When two entries share a case, polarisation and power step, the later one
// overwrites the earlier.
int FileFr2TxResults(const std::vector<ListModeStepInfo>& txMeasurements,
                     const std::vector<NrFr2ListTxResult>& results, Fr2ListReports& reports,
                     CQuorErrorStatus& status) {
    // Checked before anything is filed, so a count that differs in either direction leaves the
    // reports untouched.
    if (results.size() != txMeasurements.size()) {
        status.SetError(kFetchFailed, "VANTIX_NRFR2_NSFT_ListMode_Fetch");
        return 1;
    }
    for (size_t i = 0; i < txMeasurements.size(); ++i) {
        Fr2TxStepReport* t = reports.FindTxReport(txMeasurements[i]);
        if (t == nullptr) {
            status.SetError(kToolFlow, ErrorDetailNullPointer("txReport").c_str());
            return 1;
        }
        const NrFr2ListTxResult& r = results[i];
        t->txPower = r.txPowerDbm;
        t->dataEvm = r.dataEvmPct;
        t->dmrsEvm = r.dmrsEvmPct;
        t->frequencyError = r.frequencyErrorPpm;
        t->iqOffset = r.iqOffsetDb;
        t->magnitudeError = r.magnitudeErrorPct;
        t->phaseError = r.phaseErrorDeg;
        t->iqImbalanceNotAvailable = r.iqImbalanceNotAvailable != 0;
        t->iqImbalanceGain = r.iqImbalanceGainDb;
        t->iqImbalancePhase = r.iqImbalancePhaseDeg;
        t->dcLeakage = r.dcLeakageDb;
        t->loLeakageNotAvailable = r.loLeakageNotAvailable != 0;
        t->loLeakage = r.loLeakageDb;
        for (size_t k = 0; k < 4; ++k) {
            // The meaning flips here: a nonzero measured flag is stored as 0 and an unmeasured
            // ripple as 255. CheckFr2ListTxReport turns it back with a less-than comparison.
            t->rippleTested[k] = r.rippleMeasured[k] != 0 ? 0 : kFr2RippleNotTested;
            t->flatness[k] = r.flatnessDb[k];
        }
        // Kept in the report only; CheckFr2ListTxReport does not pass it on to the checks.
        t->notJudged = r.notJudged144;
        t->aclrLower = r.aclrLowerDb;
        t->aclrUpper = r.aclrUpperDb;
        for (size_t k = 0; k < 2; ++k) {
            t->semLowerPeak[k] = r.semLowerPeakDbm[k];
            t->semUpperPeak[k] = r.semUpperPeakDbm[k];
            t->semLowerDelta[k] = r.semLowerDeltaDb[k];
            t->semUpperDelta[k] = r.semUpperDeltaDb[k];
        }
    }
    return 0;
}

// Rebuilds the step limits and the result record that Fr2TxChecks takes, so a list report is
// judged by that shared routine and its answer is returned unchanged.
bool CheckFr2ListTxReport(const std::string& prefix, const Fr2ListTxCase& testCase,
                          const Fr2TxStepReport& report, const Fr2TxCheckCriteria& criteria,
                          std::vector<std::string>& lines) {
    if (report.powerStepIndex >= testCase.txTestStepCfg.size()) {
        return false;  // a report of a step the case does not hold judges nothing as passed
    }
    const TxTestStepCfg& s = testCase.txTestStepCfg[report.powerStepIndex];
    Fr2TxPowerStep step;
    step.targetPower = s.targetPower;
    // Both deltas are added, so the low one must be negative to put the limit below the target: a
    // target of 10 with deltas of +2 and -2 gives 8 to 12. The target is widened first, so the sum
    // is done in double.
    step.txPowerUpperBound = static_cast<double>(s.targetPower) + s.powerHighDelta;
    step.txPowerLowerBound = static_cast<double>(s.targetPower) + s.powerLowDelta;
    step.evmUpperBound = s.evmUpperBound;
    step.txPowerCheck = s.txPowerCheck;
    step.evmCheck = s.evmCheck;
    step.aclrCheck = s.aclrCheck;
    step.semCheck = s.semCheck;
    step.flatnessCheck = s.flatnessCheck;
    step.gainErrCheck = s.gainErrCheck;
    step.phaseErrCheck = s.phaseErrCheck;
    step.caLeakageCheck = s.caLeakageCheck;
    step.iqImbalanceCheck = s.iqImbalanceCheck;
    // Starts zeroed, so a field that is not copied below reaches the checks as zero. A figure
    // added to Fr2TxStepReport has to be copied here as well as in FileFr2TxResults before it can
    // be judged.
    NrFr2TradTxResult r{};
    r.txPowerDbm = report.txPower;
    r.dataEvmPct = report.dataEvm;
    r.dmrsEvmPct = report.dmrsEvm;
    r.frequencyErrorPpm = report.frequencyError;
    r.iqOffsetDb = report.iqOffset;
    r.magnitudeErrorPct = report.magnitudeError;
    r.phaseErrorDeg = report.phaseError;
    r.iqImbalanceNotAvailable = report.iqImbalanceNotAvailable ? 1 : 0;
    r.iqImbalanceGainDb = report.iqImbalanceGain;
    r.iqImbalancePhaseDeg = report.iqImbalancePhase;
    r.dcLeakageDb = report.dcLeakage;
    r.loLeakageNotAvailable = report.loLeakageNotAvailable ? 1 : 0;
    r.loLeakageDb = report.loLeakage;
    for (size_t k = 0; k < 4; ++k) {
        r.flatnessTested[k] = report.rippleTested[k] < kFr2RippleNotTested ? 1 : 0;
        r.flatnessDb[k] = report.flatness[k];
    }
    r.aclrLowerDb = report.aclrLower;
    r.aclrUpperDb = report.aclrUpper;
    for (size_t k = 0; k < 2; ++k) {
        r.semLowerPeakDbm[k] = report.semLowerPeak[k];
        r.semUpperPeakDbm[k] = report.semUpperPeak[k];
        r.semLowerDeltaDb[k] = report.semLowerDelta[k];
        r.semUpperDeltaDb[k] = report.semUpperDelta[k];
    }
    Fr2LinePrinter printer(prefix, lines);
    return Fr2TxChecks(printer, step, r, criteria);
}

namespace {

// The sensitivity rows, when the step asks for them, judged on the report's polarisation.
bool CheckRxSensitivity(Fr2LinePrinter& printer, const Fr2ListRxCase& testCase,
                        const RxTestStepCfg& s, const Fr2RxStepReport& report) {
    // With the switch off the step counts as passed and no row is printed. The report's SNR values
    // are not used; the switch enables the sensitivity rows.
    if (!s.snrCheck) {
        return true;
    }
    // Names and values share one index order, V then H, which has to stay the same in both arrays.
    static constexpr const char* kNames[2] = {"V-pol_Sensitivity", "H-pol_Sensitivity"};
    const double values[2] = {report.sensitivityV, report.sensitivityH};
    // The bounds belong to the whole case, unlike the RSSI limits, which follow each step's cell
    // power.
    return Fr2JudgeByPolar(printer, static_cast<uint32_t>(report.polar), kNames, "dBm", values,
                           testCase.SenUpperBound, testCase.SenLowerBound);
}

// The RSSI rows, when the step asks for them: the cell power plus the step's deltas.
bool CheckRxRssi(Fr2LinePrinter& printer, const RxTestStepCfg& s, const Fr2RxStepReport& report) {
    if (!s.rssiCheck) {
        return true;
    }
    static constexpr const char* kNames[2] = {"V-pol_RSSI", "H-pol_RSSI"};
    const double values[2] = {report.rssiV, report.rssiH};
    // With a cell power of -70 and deltas of +5 and -5, the RSSI has to lie between -75 and -65.
    const double cell = s.dlPower;
    return Fr2JudgeByPolar(printer, static_cast<uint32_t>(report.polar), kNames, "dbm", values,
                           cell + s.rssiHighDelta, cell + s.rssiLowDelta);
}

}  // namespace

bool CheckFr2ListRxReport(const std::string& prefix, const Fr2ListRxCase& testCase,
                          const Fr2RxStepReport& report, std::vector<std::string>& lines,
                          std::vector<uint32_t>* failedTypes) {
    // A step index outside the case fails the report without printing a row or adding a failed
    // type, so a caller can get false with both lists unchanged.
    if (report.powerStepIndex >= testCase.rxTestStepCfg.size()) {
        return false;
    }
    const RxTestStepCfg& s = testCase.rxTestStepCfg[report.powerStepIndex];
    Fr2LinePrinter printer(prefix, lines);
    bool pass = true;
    // Both checks run even when the first fails, so the rows of both are printed and failedTypes
    // can receive both kinds.
    if (!CheckRxSensitivity(printer, testCase, s, report)) {
        pass = false;
        if (failedTypes != nullptr) {
            failedTypes->push_back(TEST_TYPE_SENS_RX);
        }
    }
    if (!CheckRxRssi(printer, s, report)) {
        pass = false;
        if (failedTypes != nullptr) {
            failedTypes->push_back(TEST_TYPE_MIX_RX);
        }
    }
    return pass;
}

}  // namespace QUORCalibrationLibrary
