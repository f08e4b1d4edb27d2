/*
 * Builds the list of test case segments to be run in traditional mode and merges reports from such
 * a list into another one. Segments are matched throughout by the pair of test case number and
 * segment index. The two collecting functions append to the caller's list without clearing it, so
 * their results can be gathered in one list. A segment that cannot be matched ends the call with
 * 3000, and entries added or merged before that point remain.
 */
#include "nsft/nr/nr_list_v7_fallback.h"

#include <string>
#include <vector>

#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kNotFound[] = "Logic error, testcase not found";

// Routes 3 and 5 become "3, 5"; an empty list gives an empty string.
std::string Joined(const std::vector<uint16_t>& routes) {
    std::string text;
    for (size_t i = 0; i < routes.size(); ++i) {
        text += (i == 0 ? "" : ", ") + std::to_string(routes[i]);
    }
    return text;
}

// Linear search that returns the first match, or null. Being a template, it yields a pointer to
// const for a const list and a writable one otherwise, so callers can edit the entry in place.
template <typename List>
auto* FindSegment(List& list, uint16_t testCaseNo, uint16_t segment) {
    for (auto& c : list) {
        if (c.testCaseNo == testCaseNo && c.testcaseSegmentIndex == segment) {
            return &c;
        }
    }
    // Both returns must deduce the same type, so null is cast to the type of &c. The begin()
    // inside decltype is never evaluated, which makes an empty list harmless here.
    return static_cast<decltype(&*list.begin())>(nullptr);
}

// A copy of the set's segment with its reports and routes emptied.
NrNsftTestCase& AppendCopy(const NrNsftTestCaseList& testCases, const NrTradRouteSet& set,
                           NrNsftTestCaseList& out, NrListLogLines& lines) {
    const NrNsftTestCase* found = FindSegment(testCases, set.testCaseNo, set.segmentIndex);
    // Thrown before the push_back, so a missing segment adds no entry of its own.
    if (found == nullptr) {
        lines.push_back({true, NrListFormat("Can not find test case %u segment %u",
                                            static_cast<unsigned>(set.testCaseNo),
                                            static_cast<unsigned>(set.segmentIndex))});
        throw CQuorErrorStatus(3000, kNotFound);
    }
    // The whole test case is copied so that its other settings carry over; only the routes and
    // reports are cleared below. The source list stays unchanged.
    out.push_back(*found);
    NrNsftTestCase& copy = out.back();
    copy.txRoutes.clear();
    copy.rxRoutes.clear();
    copy.txReport.clear();
    copy.rxReport.clear();
    return copy;
}

}  // namespace

// Rx sets go first and each appends a new copy. Tx sets then join an existing entry for their
// segment where there is one. Rx routes {1, 2} and Tx routes {3} for the same segment thus end in
// one entry, while a Tx set without a partner gets its own entry with no Rx routes.
void CollectTRxRouteTestCase(const NrNsftTestCaseList& testCases, const NrTradRouteSets& rxSets,
                             const NrTradRouteSets& txSets, NrNsftTestCaseList& out,
                             NrListLogLines& lines) {
    if (rxSets.empty()) {
        lines.push_back({false,
                         "QUORCalibrationLibrary::CNrNsftV7ListModeClass::CollectTRxRouteTestCase()"
                         " No RX routes needed to be tested by "
                         "traditional mode"});
    }
    for (const NrTradRouteSet& set : rxSets) {
        NrNsftTestCase& copy = AppendCopy(testCases, set, out, lines);
        copy.rxRoutes = set.routes;
        lines.push_back(
            {false, NrListFormat("TX route tested by traditional mode : testCase(%d) "
                                 "segment(%d) TX routes = %s",
                                 set.testCaseNo, set.segmentIndex, Joined(copy.txRoutes).c_str())});
        lines.push_back(
            {false, NrListFormat("RX route tested by traditional mode : testCase(%d) "
                                 "segment(%d) RX routes = %s",
                                 set.testCaseNo, set.segmentIndex, Joined(copy.rxRoutes).c_str())});
    }
    for (const NrTradRouteSet& set : txSets) {
        // Searches out rather than testCases, so it also finds entries that were in the list
        // before this call.
        NrNsftTestCase* copy = FindSegment(out, set.testCaseNo, set.segmentIndex);
        if (copy == nullptr) {
            copy = &AppendCopy(testCases, set, out, lines);
        }
        // Assigned, not appended: a later Tx set for the same segment replaces the routes of an
        // earlier one.
        copy->txRoutes = set.routes;
    }
}

// Copies matching test cases whole, with the routes and reports they already hold, unlike the
// route sets above, which start from emptied copies.
void CollectRxOnlyBandTestCase(const NrNsftTestCaseList& testCases,
                               const std::function<bool(uint16_t band)>& isRxOnlyBand,
                               NrNsftTestCaseList& out, NrListLogLines& lines) {
    // Kept separately because out may already hold entries from an earlier collection, so its
    // being empty or not would not tell whether this call found something.
    bool found = false;
    for (const NrNsftTestCase& c : testCases) {
        if (!isRxOnlyBand(c.bandNo)) {
            continue;
        }
        lines.push_back({false, NrListFormat("testCase(%d) bandNo(%d) is RX only band. Test by "
                                             "traditional NSFT ",
                                             c.testCaseNo, c.bandNo)});
        out.push_back(c);
        found = true;
    }
    if (!found) {
        lines.push_back({false,
                         "QUORCalibrationLibrary::CNrNsftV7ListModeClass::"
                         "CollectRxOnlyBandTestCase() No RX only band test cases needed "
                         "to be tested by traditional mode"});
    }
}

// Appends the reports of each source entry behind those the target already has. Running it twice
// with the same source would therefore store them twice.
void CopyTRxReport(NrNsftTestCaseList& target, const NrNsftTestCaseList& source,
                   NrListLogLines& lines) {
    for (const NrNsftTestCase& from : source) {
        NrNsftTestCase* to = FindSegment(target, from.testCaseNo, from.testcaseSegmentIndex);
        // Every source segment must exist in the target; nothing is created for it here.
        if (to == nullptr) {
            lines.push_back(
                {false, NrListFormat("QUORCalibrationLibrary::CNrNsftV7ListModeClass::"
                                     "CopyTRxReport() Can not found testCase(%u) "
                                     "testCaseSegment(%u) to save RX test report",
                                     static_cast<unsigned>(from.testCaseNo),
                                     static_cast<unsigned>(from.testcaseSegmentIndex))});
            throw CQuorErrorStatus(3000, kNotFound);
        }
        lines.push_back({false, NrListFormat("QUORCalibrationLibrary::CNrNsftV7ListModeClass::"
                                             "CopyTRxReport() Save testCase(%d) "
                                             "testCaseSegment(%d) RX report by traditional mode",
                                             from.testCaseNo, from.testcaseSegmentIndex)});
        // Both directions are merged, though the log line above mentions only Rx; an empty report
        // adds nothing.
        to->rxReport.insert(to->rxReport.end(), from.rxReport.begin(), from.rxReport.end());
        to->txReport.insert(to->txReport.end(), from.txReport.begin(), from.txReport.end());
    }
}

}  // namespace QUORCalibrationLibrary
