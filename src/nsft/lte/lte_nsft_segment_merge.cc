/*
 * Joins the segments of a split test case back into one case, walking the list once with a growing
 * head. Each following segment of the same index has its step lists appended, its counts added and
 * its reports joined by route and bandwidth. Once a case is complete, the power indexes of its Rx
 * reports are renumbered, because they must point into the joined lists. A count that no longer
 * fits its byte throws and ends the whole merge.
 */
#include "nsft/lte/lte_nsft_segment_merge.h"

#include <algorithm>
#include <array>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "foundation/status/quor_status.h"
#include "nsft/lte/lte_nsft_test_case_segments.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kMergeName[] = "QUORCalibrationLibrary::CLteNsftDelegator::MergeSegmentedTestCase";

template <class T>
void Append(std::vector<T>& head, const std::vector<T>& body) {
    // The two must be different vectors, as insert may not take iterators into the container it
    // grows.
    head.insert(head.end(), body.begin(), body.end());
}

// head + body as a count of one byte; past 255 the merged lists would no longer match it.
void AddCount(uint32_t logId, uint8_t& head, uint8_t body, const char* what) {
    // Added as unsigned, so 200 + 100 is seen as 300 and not as a wrapped 44; on a throw the
    // head's count keeps its old value.
    const unsigned sum = static_cast<unsigned>(head) + body;
    if (sum > 255) {
        CQuorErrorStatus status;
        status.SetError(3000, ErrorDetailIndexOutOfRange(what).c_str());
        LogError(logId, "%s() %s", kMergeName, status.GetStatusText());
        throw status;
    }
    head = static_cast<uint8_t>(sum);
}

// One overload per report type lets MergeReports serve Tx and Rx with the same code.
LteNsftRouteAtBandwidth KeyOf(const LteNsftTxRouteReport& r) {
    return {r.txRoute, r.bandwidth};
}
LteNsftRouteAtBandwidth KeyOf(const LteNsftRxRouteReport& r) {
    return {r.rxRoute, r.bandwidth};
}

// Appends each body report to the head's report of its route and bandwidth, keeping every
// mark list aligned with the steps (a report whose marks are shorter gets unjudged entries).
template <class Report>
void MergeReports(std::vector<Report>& head, const std::vector<Report>& body) {
    for (const Report& part : body) {
        auto it = std::find_if(head.begin(), head.end(),
                               [&](const Report& r) { return KeyOf(r) == KeyOf(part); });
        if (it == head.end()) {
            // A route the head has not seen becomes a report of its own, and a later body entry
            // with the same key then finds it here. The push may move the vector's storage, so
            // `it` is not used after it.
            head.push_back(part);
            head.back().Resize(part.stepReports.size());
            continue;
        }
        Report padded = part;
        padded.Resize(part.stepReports.size());
        // The head's marks are brought to its step count before anything is appended. With 5 steps
        // but only 3 marks, the body's first mark would otherwise land at index 3 and be read as
        // the verdict of a head step.
        it->Resize(it->stepReports.size());
        Append(it->stepReports, padded.stepReports);
        Append(it->failedSteps, padded.failedSteps);
        Append(it->stepRetryNo, padded.stepRetryNo);
        Append(it->judgedSteps, padded.judgedSteps);
    }
}

// The counts decide, not the lists: a segment with all nine at zero adds neither Rx settings nor
// Rx reports to the head.
bool HasRxSteps(const LteNsftRxStepCommand& c) {
    return c.stepCount != 0 || c.bothRxmCount != 0 || c.bothRxdCount != 0 || c.rssiBothCount != 0 ||
           c.rssiRxmCount != 0 || c.rssiRxdCount != 0 || c.berBothCount != 0 ||
           c.berRxmCount != 0 || c.berRxdCount != 0;
}

}  // namespace

// The lists run in step order, so appending the segments in their order keeps entry n of each list
// on the same step. The count is raised last, by as many steps as the body brings.
void MergeTxTestConfig(uint32_t logId, LteNsftTxTestConfig& head, const LteNsftTxTestConfig& body) {
    LteNsftTxStepCommand& h = head.step;
    const LteNsftTxStepCommand& b = body.step;
    Log(logId, "=== 0: [Merge] TX Test BitMap ===");
    // obwCheck stays: every segment carries the whole case's list.
    for (auto bits : {&LteNsftTxStepCommand::txPowerCheck, &LteNsftTxStepCommand::evmCheck,
                      &LteNsftTxStepCommand::aclrCheck, &LteNsftTxStepCommand::semCheck,
                      &LteNsftTxStepCommand::flatnessCheck, &LteNsftTxStepCommand::gainErrorCheck,
                      &LteNsftTxStepCommand::phaseErrorCheck}) {
        Append(h.*bits, b.*bits);
    }
    Log(logId, "=== 1: [Merge] TX Test Setting ===");
    Append(h.mcsMode, b.mcsMode);
    Append(h.rbOffset, b.rbOffset);
    Append(h.rbLength, b.rbLength);
    for (auto values : {&LteNsftTxStepCommand::power, &LteNsftTxStepCommand::powerDeltaHigh,
                        &LteNsftTxStepCommand::powerDeltaLow}) {
        Append(h.*values, b.*values);
    }
    Log(logId,
        "=== 2: [Merge] TX Test Step:(%u) ===", static_cast<unsigned>(h.stepCount) + b.stepCount);
    AddCount(logId, h.stepCount, b.stepCount, "stepCount");
}

// Each of the nine power lists grows separately and has a count of its own, so a step's place in
// its list depends on the type and paths of the steps before it. RecountRxReportStepIndex relies
// on this order.
void MergeRxTestConfig(uint32_t logId, LteNsftRxTestConfig& head, const LteNsftRxTestConfig& body) {
    using C = LteNsftRxStepCommand;
    C& h = head.step;
    const C& b = body.step;
    Log(logId, "=== 0: [Merge] RX Test BitMap ===");
    for (auto bits : {&C::berCheck, &C::rsrpCheck, &C::rsrqCheck, &C::rssiCheck}) {
        Append(h.*bits, b.*bits);
    }
    Log(logId, "=== 1: [Merge] RX Test Setting ===");
    for (auto powers :
         {&C::bothBothPower, &C::bothRxmPower, &C::bothRxdPower, &C::rssiBothPower,
          &C::rssiRxmPower, &C::rssiRxdPower, &C::berBothPower, &C::berRxmPower, &C::berRxdPower}) {
        Append(h.*powers, b.*powers);
    }
    for (auto count :
         {&C::stepCount, &C::bothRxmCount, &C::bothRxdCount, &C::rssiBothCount, &C::rssiRxmCount,
          &C::rssiRxdCount, &C::berBothCount, &C::berRxmCount, &C::berRxdCount}) {
        // An overflow of any of the nine counts is reported under the same name, stepCount.
        AddCount(logId, h.*count, b.*count, "stepCount");
    }
}

void MergeTxTestReport(uint32_t logId, std::vector<LteNsftTxRouteReport>& head,
                       const std::vector<LteNsftTxRouteReport>& body) {
    Log(logId, "=== 0: [Merge] TX Test Report ===");
    MergeReports(head, body);
}

void MergeRxTestReport(uint32_t logId, std::vector<LteNsftRxRouteReport>& head,
                       const std::vector<LteNsftRxRouteReport>& body) {
    Log(logId, "=== 0: [Merge] RX Test Report ===");
    MergeReports(head, body);
}

// Gives each Rx step its index in the joined power list of its type and paths, by counting the
// steps of that kind met so far in the report. Two segments whose RSSI steps on both paths were
// numbered 0 to 4 and 0 to 2 end up as 0 to 7. This holds only while the step reports stand in the
// same order as the list entries.
void RecountRxReportStepIndex(uint32_t logId, std::vector<LteNsftRxRouteReport>& reports) {
    if (reports.empty()) {
        Log(logId, "[Merge Check] CLteNsftDelegator::RecountRxReportStepIndex Route Report Empty");
        return;
    }
    Log(logId, "=== 0: [Merge] Recount RX Step Index ===");
    for (LteNsftRxRouteReport& report : reports) {
        // By test type 0, 1, 2 and then paths: both, RXD, RXM.
        std::array<std::array<uint32_t, 3>, 3> counters{};
        for (LteNsftRxStepReport& step : report.stepReports) {
            // SNR sensitivity steps use no power list, and a type of 3 would index past the three
            // rows.
            if (step.rxTestType > kLteRxBerAndRssi) {
                continue;
            }
            const uint8_t paths = step.powerListKind & 3;
            const size_t set = paths == 3 ? 0 : ((paths & 2) != 0 ? 1 : 2);
            // BER steps of kinds 3, 1, 3 get 0, 0, 1: the RXM step counts in its own slot and does
            // not advance the other. A kind of 0 counts as RXM, the same choice PathSet makes for
            // the power lookup.
            step.powerStep = counters[step.rxTestType][set]++;
        }
    }
}

// Segments of a case must stand next to each other and in step order, since only the current head
// is compared: indexes 1, 1, 2, 1 give three cases, not two. An empty input leaves `merged` as it
// was. Otherwise `merged` is cleared first, so it must not be the same vector as `segmented`.
void MergeSegmentedTestCase(uint32_t logId, const std::vector<LteNsftTestCase>& segmented,
                            std::vector<LteNsftTestCase>& merged) {
    Log(logId, "CLteNsftDelegator::MergeSegmentedTestCase");
    if (segmented.empty()) {
        Log(logId, "[Merge Check] CLteNsftDelegator::MergeSegmentedTestCase Test Case List Empty");
        return;
    }
    merged.clear();
    // A copy, so the segments passed in stay unchanged while the head grows.
    LteNsftTestCase head = segmented.front();
    Log(logId, "[Merge] HeadTestCase testCaseIndex(%d)", head.testCaseIndex);
    for (size_t i = 1; i < segmented.size(); ++i) {
        const LteNsftTestCase& segment = segmented[i];
        if (segment.testCaseIndex != head.testCaseIndex) {
            // Renumbering waits until the index changes, when no further segment can add steps to
            // this head.
            RecountRxReportStepIndex(logId, head.rxRouteReports);
            merged.push_back(std::move(head));
            // The moved-from head is assigned as a whole before it is read again.
            head = segment;
            Log(logId, "[Merge] HeadTestCase testCaseIndex(%d)", head.testCaseIndex);
            continue;
        }
        Log(logId, "[Merge] BodyTestCase testCaseIndex(%u) segment(%u)", segment.testCaseIndex,
            segment.segment);
        // Tx and Rx are tested separately, so a segment with steps on one side extends only that
        // side of the head.
        if (segment.tx.step.stepCount != 0) {
            MergeTxTestConfig(logId, head.tx, segment.tx);
            MergeTxTestReport(logId, head.txRouteReports, segment.txRouteReports);
        }
        if (HasRxSteps(segment.rx.step)) {
            MergeRxTestConfig(logId, head.rx, segment.rx);
            MergeRxTestReport(logId, head.rxRouteReports, segment.rxRouteReports);
        }
        Log(logId, "[Merge] Merge Done");
    }
    // No change of index follows the last case, so it is finished here; a list of one segment
    // passes only through this place.
    RecountRxReportStepIndex(logId, head.rxRouteReports);
    merged.push_back(std::move(head));
    Log(logId, "[Merge] TestCase Count = %d", static_cast<int>(merged.size()));
    Log(logId, "PrintTestCaseList Start");
    PrintTestCaseList(logId, merged);
    Log(logId, "PrintTestCaseList Done");
}

}  // namespace QUORCalibrationLibrary
