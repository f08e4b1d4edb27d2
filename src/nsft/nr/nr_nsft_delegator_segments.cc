/*
 * Cuts a parsed test case into segments of bounded step counts, joins the segments' steps and
 * reports into one case again, and builds the list of failed steps to run once more. SplitTestCase
 * walks the Tx steps by index and the Rx steps by a cursor, so each segment continues where the
 * one before ended. MergeSegmentedTestCase relies on that order: it appends neighbours with the
 * same case number and then renumbers the Rx reports. CreateRetryTestCaseList looks cases up by
 * number and segment index and leaves per-route masks, which GetTxCheckStepMask reads back.
 */
#include "nsft/nr/nr_nsft_delegator_segments.h"

#include <algorithm>
#include <array>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {
namespace nr_nsft {
namespace {

constexpr char kClass[] = "CNrNsftDelegatorClass::";

// Replaces the list with the entries of whole from start on, at most length of them. The end is
// clamped, so a list shorter than the step count gives a shorter or empty slice: 10 entries with
// start 8 and length 4 give entries 8 and 9.
template <class T>
void Slice(std::vector<T>& list, const std::vector<T>& whole, size_t start, size_t length) {
    list.clear();
    const size_t end = std::min(whole.size(), start + length);
    for (size_t i = start; i < end; ++i) {
        list.push_back(whole[i]);
    }
}

// Head and body must be different vectors, since inserting a vector's own range into itself is
// undefined.
template <class T>
void Append(std::vector<T>& head, const std::vector<T>& body) {
    head.insert(head.end(), body.begin(), body.end());
}

// The per-step lists of the uplink part, in one order for slicing and appending.
template <class Cfg, class Apply>
void ForEachTxList(Cfg& a, const NrNsftTxStepCfg& b, Apply&& apply) {
    // Entry i of each list belongs to step i. A per-step list left out here would stay whole in
    // each segment, because a segment starts as a copy of the full case, and its entries would no
    // longer line up with the steps.
    apply(a.txPowerTestBits, b.txPowerTestBits);
    apply(a.evmTestBits, b.evmTestBits);
    apply(a.aclrTestBits, b.aclrTestBits);
    apply(a.semTestBits, b.semTestBits);
    apply(a.obwTestBits, b.obwTestBits);
    apply(a.flatnessTestBits, b.flatnessTestBits);
    apply(a.gainErrorTestBits, b.gainErrorTestBits);
    apply(a.phaseErrorTestBits, b.phaseErrorTestBits);
    apply(a.carrierLeakageTestBits, b.carrierLeakageTestBits);
    apply(a.rbOffsets, b.rbOffsets);
    apply(a.rbLengths, b.rbLengths);
    apply(a.uplinkPowers, b.uplinkPowers);
    apply(a.powerUpperMargins, b.powerUpperMargins);
    apply(a.powerLowerMargins, b.powerLowerMargins);
    apply(a.mcsModes, b.mcsModes);
}

void CopyTxStepRange(NrNsftTxStepCfg& segment, const NrNsftTxStepCfg& whole, size_t start,
                     size_t length) {
    ForEachTxList(segment, whole,
                  [&](auto& list, const auto& from) { Slice(list, from, start, length); });
    // The count is the length asked for, not the size of a list. A length of 0 empties the lists
    // and marks the segment as having no Tx part, which AppendSegment tests.
    segment.txStepCount = static_cast<uint8_t>(length);
}

// The Rx steps from the cursor on: (path, kind, index) in enumeration order.
struct RxCursor {
    // The position of the next step not yet copied; kind runs in NrRxListKind order. With three
    // RSSI and two BER powers on path 0, the fourth step is path 0, kind 1, index 0.
    size_t path = 0;
    size_t kind = 0;
    size_t index = 0;
};

// Moves up to length steps into the segment and leaves the cursor on the next one, so the calls
// must follow segment order with the same cursor. The segment's old lists are cleared first
// because the caller reuses one object.
void CopyRxStepRange(NrNsftRxStepCfg& segment, const NrNsftRxStepCfg& whole, RxCursor& cursor,
                     size_t length) {
    for (size_t p = 0; p < kNrRxPaths; ++p) {
        for (size_t k = 0; k < kNrRxListKinds; ++k) {
            RxList(segment, p, static_cast<NrRxListKind>(k)).clear();
        }
    }
    size_t copied = 0;
    // Running out of paths also ends the loop, so asking for more steps than remain copies just
    // the rest.
    while (copied < length && cursor.path < kNrRxPaths) {
        const auto kind = static_cast<NrRxListKind>(cursor.kind);
        const std::vector<float>& from = RxList(whole, cursor.path, kind);
        if (cursor.index < from.size()) {
            RxList(segment, cursor.path, kind).push_back(from[cursor.index]);
            ++cursor.index;
            ++copied;
            continue;
        }
        // The current list is used up or empty, so go to the next kind, then the next path,
        // without counting a step. From three RSSI and two BER powers on path 0, a length of 4
        // takes the three RSSI and the first BER power; the next call starts at the second BER
        // power.
        cursor.index = 0;
        if (++cursor.kind == kNrRxListKinds) {
            cursor.kind = 0;
            ++cursor.path;
        }
    }
    RecountRxLists(segment);
}

// Matches reports by route. A new route is taken over whole; for a known one the three per-step
// vectors grow together, so that index i still means the same step in each. The other fields, such
// as the car kits, stay as the head has them.
template <class Report>
void MergeRouteReports(std::vector<Report>& head, const std::vector<Report>& body) {
    for (const Report& report : body) {
        auto same = std::find_if(head.begin(), head.end(),
                                 [&](const Report& r) { return r.route == report.route; });
        if (same == head.end()) {
            head.push_back(report);
            continue;
        }
        Append(same->stepReports, report.stepReports);
        Append(same->stepFailed, report.stepFailed);
        Append(same->retryNumbers, report.retryNumbers);
    }
}

void AppendTxSteps(NrNsftTxStepCfg& head, const NrNsftTxStepCfg& body) {
    ForEachTxList(head, body, [](auto& list, const auto& from) { Append(list, from); });
    // The sum is held in one byte, so the joined case must have no more than 255 Tx steps.
    head.txStepCount = static_cast<uint8_t>(head.txStepCount + body.txStepCount);
}

// Appends list by list rather than step by step. As the split took the steps in enumeration order,
// this restores each list: RSSI powers cut into two and one come back as the same three in the
// same order.
void AppendRxSteps(NrNsftRxStepCfg& head, const NrNsftRxStepCfg& body) {
    for (size_t p = 0; p < kNrRxPaths; ++p) {
        for (size_t k = 0; k < kNrRxListKinds; ++k) {
            const auto kind = static_cast<NrRxListKind>(k);
            Append(RxList(head, p, kind), RxList(body, p, kind));
        }
    }
    RecountRxLists(head);
}

void MergeTxRouteReports(std::vector<NrNsftTxRouteReport>& head,
                         const std::vector<NrNsftTxRouteReport>& body) {
    MergeRouteReports(head, body);
}

void MergeRxRouteReports(std::vector<NrNsftRxRouteReport>& head,
                         const std::vector<NrNsftRxRouteReport>& body) {
    MergeRouteReports(head, body);
}

// The step counts of the body decide, not its reports: a part without steps adds neither steps nor
// reports. Everything else in the head, such as its routes and segment index, remains that of the
// first segment.
void AppendSegment(NrNsftTestCase& head, const NrNsftTestCase& body) {
    if (body.tx.txStepCount != 0) {
        AppendTxSteps(head.tx, body.tx);
        MergeTxRouteReports(head.txReport, body.txReport);
    }
    if (RxStepTotal(body.rx) != 0) {
        AppendRxSteps(head.rx, body.rx);
        MergeRxRouteReports(head.rxReport, body.rxReport);
    }
}

}  // namespace

// A kind other than RSSI or BER selects the combined list, and the path is not range-checked, so
// it must be below kNrRxPaths. Whoever changes a list's length must also bring its count up to
// date, as RecountRxLists does.
std::vector<float>& RxList(NrNsftRxStepCfg& rx, size_t path, NrRxListKind kind) {
    NrNsftRxPathPowerList& p = rx.paths[path];
    return kind == kNrRxRssiList ? p.rssiPowers : kind == kNrRxBerList ? p.berPowers : p.bothPowers;
}

const std::vector<float>& RxList(const NrNsftRxStepCfg& rx, size_t path, NrRxListKind kind) {
    const NrNsftRxPathPowerList& p = rx.paths[path];
    return kind == kNrRxRssiList ? p.rssiPowers : kind == kNrRxBerList ? p.berPowers : p.bothPowers;
}

uint8_t& RxCount(NrNsftRxStepCfg& rx, size_t path, NrRxListKind kind) {
    NrNsftRxPathPowerList& p = rx.paths[path];
    return kind == kNrRxRssiList ? p.rssiCount : kind == kNrRxBerList ? p.berCount : p.bothCount;
}

// Adds up the lists themselves, so the total holds even before the counts are refreshed.
size_t RxStepTotal(const NrNsftRxStepCfg& rx) {
    size_t total = 0;
    for (const NrNsftRxPathPowerList& p : rx.paths) {
        total += p.rssiPowers.size() + p.berPowers.size() + p.bothPowers.size();
    }
    return total;
}

void RecountRxLists(NrNsftRxStepCfg& rx) {
    for (NrNsftRxPathPowerList& p : rx.paths) {
        // The parse refuses more than 255 steps in a test case, so every list fits its count.
        p.rssiCount = static_cast<uint8_t>(std::min<size_t>(p.rssiPowers.size(), 255));
        p.berCount = static_cast<uint8_t>(std::min<size_t>(p.berPowers.size(), 255));
        p.bothCount = static_cast<uint8_t>(std::min<size_t>(p.bothPowers.size(), 255));
    }
}

// Tx and Rx are cut independently, and the longer side sets the number of segments. If both limits
// were 10, 25 Tx and 12 Rx steps would give 10 and 10, 10 and 2, then 5 and 0. A case with no
// steps gives no segment. The two totals must match the lists in parsed.
std::vector<NrNsftTestCase> SplitTestCase(uint32_t logId, const NrNsftTestCase& parsed,
                                          size_t txSteps, size_t rxSteps) {
    Log(logId, "%sSplitAndPushBackTestCase: Testcase(%d)", kClass, parsed.testCaseNo);
    Log(logId, "Total TX Power Step Count = %d, RX Power Step Count = %d",
        static_cast<int>(txSteps), static_cast<int>(rxSteps));
    std::vector<NrNsftTestCase> segments;
    // The copy carries what is not per step, such as band, frequencies and routes, into each
    // segment; the step lists are replaced on each round.
    NrNsftTestCase segment = parsed;
    RxCursor cursor;
    size_t t = 0, r = 0;
    while (t < txSteps || r < rxSteps) {
        const size_t txLen = t >= txSteps ? 0 : std::min(kTxStepsPerSegment, txSteps - t);
        const size_t rxLen = r >= rxSteps ? 0 : std::min(kRxStepsPerSegment, rxSteps - r);
        Log(logId, "Fill: txStepIndex(%d), txLength(%d), rxStepIndex(%d), rxLength(%d)",
            static_cast<int>(t), static_cast<int>(txLen), static_cast<int>(r),
            static_cast<int>(rxLen));
        CopyTxStepRange(segment.tx, parsed.tx, t, txLen);
        CopyRxStepRange(segment.rx, parsed.rx, cursor, rxLen);
        segment.testcaseSegmentIndex = static_cast<uint16_t>(segments.size());
        // Only the first segment keeps the SNR request, so that it is made once per case and not
        // once per segment.
        if (!segments.empty()) {
            segment.rx.snrTest = 0;
        }
        segments.push_back(segment);
        t += txLen;
        r += rxLen;
    }
    Log(logId, "%sSplitAndPushBackTestCase: Testcase(%d) Segment Count(%d)", kClass,
        parsed.testCaseNo, static_cast<int>(segments.size()));
    return segments;
}

// Renumbers the steps of each route by their order in the report, counting separately per KPI type
// and path, so the index is a position within one power list. Main-path reports RSSI, RSSI, BER,
// RSSI get 0, 1, 0, 2. It must run after the last segment has been appended.
void RecountRxReportStepIndex(uint32_t logId, std::vector<NrNsftRxRouteReport>& reports) {
    if (reports.empty()) {
        Log(logId, "[Merge Check] %sRecountRxReportStepIndex Route Report Empty", kClass);
        return;
    }
    for (NrNsftRxRouteReport& report : reports) {
        std::array<std::array<uint32_t, kNrRxPaths>, 3> counters{};
        for (NrNsftRxStepReport& step : report.stepReports) {
            // The counters have rows for RSSI, BER and mixed only; an SNR report keeps its index
            // and must not reach the lookup below.
            if (step.kpiType > kNrRxMix) {
                continue;
            }
            // Both bits have to be tested first, because mask 3 also has the diversity bit set.
            // Mask 3 counts in slot 4, mask 2 in slot 1 and the rest in slot 0.
            const size_t path = (step.antennaMask & 3) == 3   ? kNrRxBothPath
                                : (step.antennaMask & 2) != 0 ? 1
                                                              : 0;
            step.stepIndex = counters[step.kpiType][path]++;
        }
    }
}

// Segments of one case must be adjacent and in segment order; a case number that returns after
// another case starts a second entry. The two lists must be distinct, since merged is cleared
// before segments is read.
void MergeSegmentedTestCase(uint32_t logId, const NrNsftTestCaseList& segments,
                            NrNsftTestCaseList& merged) {
    Log(logId, "%sMergeSegmentedTestCase", kClass);
    // An empty input returns before the clear, so merged keeps what it held.
    if (segments.empty()) {
        Log(logId, "[Merge Check] %sMergeSegmentedTestCase Test Case List Empty", kClass);
        return;
    }
    merged.clear();
    auto it = segments.begin();
    NrNsftTestCase head = *it;
    Log(logId, "[Merge] HeadTestCase testCaseIndex(%d)", head.testCaseNo);
    const auto close = [&]() {
        RecountRxReportStepIndex(logId, head.rxReport);
        Log(logId, "[Merge] Recount Step Index Done");
        merged.push_back(head);
    };
    for (++it; it != segments.end(); ++it) {
        if (it->testCaseNo == head.testCaseNo) {
            Log(logId, "[Merge] BodyTestCase testCaseIndex(%d) segment(%d)", it->testCaseNo,
                it->testcaseSegmentIndex);
            AppendSegment(head, *it);
            Log(logId, "[Merge] Merge Done");
            continue;
        }
        close();
        head = *it;
        Log(logId, "[Merge] HeadTestCase testCaseIndex(%d)", head.testCaseNo);
    }
    // The loop closes a case only when the next one begins, so the last is closed here.
    close();
    Log(logId, "[Merge] TestCase Count = %d", static_cast<int>(merged.size()));
}

// Returns the first match, or null if there is none. The pointer refers to the list's own element
// and holds until that element is removed.
const NrNsftTestCase* FindTestCase(const NrNsftTestCaseList& list, uint16_t testCaseNo,
                                   uint16_t segmentIndex) {
    for (const NrNsftTestCase& testCase : list) {
        if (testCase.testCaseNo == testCaseNo && testCase.testcaseSegmentIndex == segmentIndex) {
            return &testCase;
        }
    }
    return nullptr;
}

// Adds to retry without clearing it. Each entry is a full copy of the failed segment with its
// routes and reports emptied, then filled with the failed routes alone, so passed routes are not
// run again.
void CreateRetryTestCaseList(uint32_t logId, const std::vector<NrNsftFailedTestCase>& failed,
                             const NrNsftTestCaseList& list, NrNsftTestCaseList& retry) {
    Log(logId, "%sCreateRetryTestCaseList()", kClass);
    for (const NrNsftFailedTestCase& fail : failed) {
        const NrNsftTestCase* found =
            FindTestCase(list, fail.testCaseNo, fail.testcaseSegmentIndex);
        if (found == nullptr) {
            LogWarning(logId, "--> Create retry test case fail: testcase(%d) not found",
                       fail.testCaseNo);
            continue;
        }
        retry.push_back(*found);
        NrNsftTestCase& copy = retry.back();
        Log(logId, "--> Create retry test case: testcase(%d) segment(%d)", copy.testCaseNo,
            copy.testcaseSegmentIndex);
        copy.txRoutes.clear();
        copy.rxRoutes.clear();
        copy.txReport.clear();
        copy.rxReport.clear();
        for (const NrNsftFailRoute& route : fail.txFailRoutes) {
            copy.txRoutes.push_back(route.route);
            Log(logId, "Create retry TX route: testcase(%d), segment(%d), bandNo(n%d), txRoute(%d)",
                copy.testCaseNo, copy.testcaseSegmentIndex, copy.bandNo, route.route);
            // One flag per step of a segment, counted from zero: failed step 2 sets flags[2] and
            // is logged as step 3.
            std::vector<bool> flags(kTxStepsPerSegment, false);
            for (const uint32_t step : route.txFailSteps) {
                if (step >= flags.size()) {
                    // A segment holds no such step: there is nothing to run again.
                    LogWarning(logId, "Create retry TX step: step(%u) outside the segment", step);
                    continue;
                }
                flags[step] = true;
                Log(logId,
                    "Create retry TX step:  testcase(%d), segment(%d), bandNo(n%d), txRoute(%d), "
                    "txPowerStep(%d)",
                    copy.testCaseNo, copy.testcaseSegmentIndex, copy.bandNo, route.route,
                    static_cast<int>(step + 1));
            }
            copy.retryTxStepMasks.emplace(route.route, flags);
        }
        for (const NrNsftFailRoute& route : fail.rxFailRoutes) {
            copy.rxRoutes.push_back(route.route);
            Log(logId, "Create retry RX route: testcase(%d), segment(%d), bandNo(n%d), rxRoute(%d)",
                copy.testCaseNo, copy.testcaseSegmentIndex, copy.bandNo, route.route);
            for (const NsftNrRxTestStepInfo& step : route.rxFailSteps) {
                Log(logId,
                    "Create retry RX step:  testcase(%d), segment(%d), bandNo(n%d), rxType(%d), "
                    "rxRoute(%d), rxPowerStep(%d), rxAntMask(%d)",
                    copy.testCaseNo, copy.testcaseSegmentIndex, copy.bandNo,
                    static_cast<int>(step.kpiType), route.route,
                    static_cast<int>(step.stepIndex + 1), static_cast<int>(step.antennaMask));
            }
            // An Rx step is told apart by KPI type, index and antenna mask together, so the
            // records are kept whole instead of as flags.
            copy.retryRxSteps[route.route] = route.rxFailSteps;
        }
    }
}

// With no masks at all the case is not limited to failed steps and every step is checked; the mask
// then also covers a merged case longer than one segment. Once any route has a mask, a route
// without one gets all false, so none of its steps are checked.
std::vector<bool> GetTxCheckStepMask(const NrNsftTestCase& testCase, uint16_t route) {
    if (testCase.retryTxStepMasks.empty()) {
        return std::vector<bool>(std::max<size_t>(kTxStepsPerSegment, testCase.tx.txStepCount),
                                 true);
    }
    const auto found = testCase.retryTxStepMasks.find(route);
    return found != testCase.retryTxStepMasks.end() ? found->second
                                                    : std::vector<bool>(kTxStepsPerSegment, false);
}

}  // namespace nr_nsft
}  // namespace QUORCalibrationLibrary
