// What the NR list-mode test hands to the traditional test and takes back: copies of the
// segments with the routes it could not place, whole copies of Rx-only band cases, and the
// traditional reports appended to the list-mode cases.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nsft/nr/nr_list_v7_fallback.h"

namespace QUORCalibrationLibrary {
namespace {

using U16s = std::vector<uint16_t>;

// Each case is seeded with one Tx report (route 99) and one Rx report (route 98). These marks let
// the tests tell a copy whose reports were cleared from a whole copy, and old reports from
// appended ones.
NrNsftTestCase Case(uint16_t no, uint16_t segment, uint16_t band, U16s tx, U16s rx) {
    NrNsftTestCase c;
    c.testCaseNo = no;
    c.testcaseSegmentIndex = segment;
    c.bandNo = band;
    c.txRoutes = tx;
    c.rxRoutes = rx;
    NrNsftTxRouteReport txReport;
    txReport.route = 99;
    c.txReport.push_back(txReport);
    NrNsftRxRouteReport rxReport;
    rxReport.route = 98;
    c.rxReport.push_back(rxReport);
    return c;
}

// Matches a substring of any line, so callers can pass just the stable part of a message, and
// neither its position nor its error flag matters.
bool Logged(const NrListLogLines& lines, const std::string& text) {
    for (const NrListLogLine& line : lines) {
        if (line.text.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Runs the collector over a table of route sets and compares the output position by position, so
// the order of the copies is checked as well as their content.
TEST(NrListFallbackTest, RouteSetsBecomeCopiesOfTheirSegmentsWithOnlyTheirRoutes) {
    // Test case 1 has two segments with identical routes, so a copy can only be matched correctly
    // by number and segment together.
    const NrNsftTestCaseList cases{Case(1, 0, 3, {1, 2}, {30}), Case(1, 1, 3, {1, 2}, {30}),
                                   Case(2, 0, 38, {11}, {32})};
    struct Want {
        uint16_t no, segment;
        // Tx comes before Rx here, but Sets below declares rx before tx. The brace initializers in
        // the table depend on both orders.
        U16s tx, rx;
    };
    struct Sets {
        const char* what;
        NrTradRouteSets rx, tx;
        std::vector<Want> want;
        bool noRxLine;
    };
    const Sets tables[] = {
        {"a segment with both sets is one copy",
         {{2, 0, {32}}},
         {{2, 0, {11}}},
         {{2, 0, {11}, {32}}},
         false},
        {"an empty Rx set still makes a copy, Tx sets of other segments their own",
         {{1, 0, {}}},
         {{1, 1, {2}}, {2, 0, {11}}},
         {{1, 0, {}, {}}, {1, 1, {2}, {}}, {2, 0, {11}, {}}},
         false},
        {"Tx sets without any Rx set", {}, {{1, 1, {1}}}, {{1, 1, {1}, {}}}, true},
    };
    for (const Sets& t : tables) {
        SCOPED_TRACE(t.what);
        NrNsftTestCaseList out;
        NrListLogLines lines;
        CollectTRxRouteTestCase(cases, t.rx, t.tx, out, lines);
        // Must stay fatal: the loop below indexes t.want by position and would run past its end if
        // there were more copies than expected.
        ASSERT_EQ(out.size(), t.want.size());
        size_t i = 0;
        for (const NrNsftTestCase& c : out) {
            const Want& w = t.want[i++];
            EXPECT_EQ(c.testCaseNo, w.no);
            EXPECT_EQ(c.testcaseSegmentIndex, w.segment);
            EXPECT_EQ(c.txRoutes, w.tx);
            EXPECT_EQ(c.rxRoutes, w.rx);
            // Means something only because Case seeds both report lists; the copies must have
            // dropped them.
            EXPECT_TRUE(c.txReport.empty() && c.rxReport.empty()) << "reports start empty";
        }
        // The line is expected only when the list of Rx sets is itself empty. The second row has
        // an Rx set without routes, and there the line must be absent.
        EXPECT_EQ(Logged(lines, "No RX routes needed to be tested by traditional mode"),
                  t.noRxLine);
    }
}

TEST(NrListFallbackTest, ASetOrAResultOfAnUnknownSegmentIsALogicError) {
    const NrNsftTestCaseList cases{Case(1, 0, 3, {1}, {30})};
    for (const bool rx : {true, false}) {
        SCOPED_TRACE(rx ? "Rx set" : "Tx set");
        // Case 1 exists but only with segment 0, so a lookup by number alone would wrongly
        // succeed.
        const NrTradRouteSets sets{{1, 2, {30}}};
        NrNsftTestCaseList out;
        NrListLogLines lines;
        try {
            // The same set goes in once as Rx and once as Tx, with the other argument empty, so
            // each lookup is made to fail separately.
            CollectTRxRouteTestCase(cases, rx ? sets : NrTradRouteSets{},
                                    rx ? NrTradRouteSets{} : sets, out, lines);
            ADD_FAILURE() << "collected";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 3000);
            EXPECT_STREQ(status.GetDetail(), "Logic error, testcase not found");
        }
        // Stops the test before back() is called on an empty list, which would be undefined.
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines.back().error);
        EXPECT_EQ(lines.back().text, "Can not find test case 1 segment 2");
    }
    NrNsftTestCaseList target = cases;
    const NrNsftTestCaseList source{Case(4, 0, 3, {}, {})};
    NrListLogLines lines;
    try {
        CopyTRxReport(target, source, lines);
        ADD_FAILURE() << "copied";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 3000);
        EXPECT_STREQ(status.GetDetail(), "Logic error, testcase not found");
    }
    EXPECT_TRUE(Logged(lines, "Can not found testCase(4) testCaseSegment(0)"));
    // The one report is the seed from Case.
    EXPECT_EQ(target.front().rxReport.size(), 1u) << "nothing appended";
}

TEST(NrListFallbackTest, RxOnlyBandCasesAreCopiedWholeAndResultsAppendedAfterTheListModeOnes) {
    NrNsftTestCaseList cases{Case(1, 0, 3, {1}, {30}), Case(2, 0, 75, {}, {34}),
                             Case(3, 0, 75, {}, {34})};
    NrNsftTestCaseList out;
    NrListLogLines lines;
    CollectRxOnlyBandTestCase(
        cases, [](uint16_t band) { return band == 75; }, out, lines);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out.front().testCaseNo, 2);
    EXPECT_EQ(out.front().rxRoutes, U16s{34});
    // The seeded report survives here, unlike in CollectTRxRouteTestCase, whose copies start with
    // empty reports.
    EXPECT_EQ(out.front().rxReport.size(), 1u) << "a whole copy";
    EXPECT_TRUE(Logged(lines, "testCase(2) bandNo(75) is RX only band"));

    // Logged searches the whole list, so clearing it ensures a match below comes from the second
    // call.
    lines.clear();
    NrNsftTestCaseList none;
    CollectRxOnlyBandTestCase(
        cases, [](uint16_t) { return false; }, none, lines);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(Logged(lines, "No RX only band test cases needed"));

    // The traditional results of case 2: one Rx and one Tx report each, appended in order.
    for (NrNsftTestCase& c : out) {
        // Changes only the copies in out; the originals in cases keep routes 98 and 99, so both
        // origins can be told apart after the merge.
        c.rxReport.front().route = 34;
        c.txReport.front().route = 7;
    }
    CopyTRxReport(cases, out, lines);
    auto it = cases.begin();
    EXPECT_EQ(it->rxReport.size(), 1u) << "case 1 untouched";
    ++it;
    // The seed plus one appended report makes two; the check is fatal because the next lines index
    // both entries.
    ASSERT_EQ(it->rxReport.size(), 2u);
    EXPECT_EQ(it->rxReport[0].route, 98);
    EXPECT_EQ(it->rxReport[1].route, 34);
    ASSERT_EQ(it->txReport.size(), 2u);
    EXPECT_EQ(it->txReport[1].route, 7);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
