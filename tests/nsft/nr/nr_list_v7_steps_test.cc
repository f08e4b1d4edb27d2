// The NR list-mode step details: the routes each test case gets from the band lists, and the
// car kits and test case of a placed step, over a hand-written route table.

#include "nsft/nr/nr_list_v7_steps.h"

#include <gtest/gtest.h>

#include "nsft/nr/nr_list_v7_route_table.h"

namespace QUORCalibrationLibrary {
namespace {

using Routes = std::vector<uint16_t>;

NrNsftTestCase Case(uint16_t no, uint16_t segment, uint16_t band) {
    NrNsftTestCase c;
    c.testCaseNo = no;
    c.testcaseSegmentIndex = segment;
    c.bandNo = band;
    return c;
}

TEST(NrListRoutesToTestCases, BandListsGiveRoutesAndRxOnlyBandsKeepTheirTx) {
    const NrNsftBandRouteLists tx{{3, {1, 2}}, {78, {5}}};
    const NrNsftBandRouteLists rx{{3, {100}}, {78, {105, 106}}, {75, {110}}};
    NrNsftTestCaseList cases{Case(1, 0, 3), Case(2, 0, 75), Case(3, 0, 78)};
    std::next(cases.begin())->txRoutes = {9};
    AssignNrListRoutesToTestCases(cases, tx, rx, [](uint16_t band) { return band == 75; });
    auto it = cases.begin();
    EXPECT_EQ(it->txRoutes, (Routes{1, 2}));
    EXPECT_EQ(it->rxRoutes, (Routes{100}));
    ++it;
    EXPECT_EQ(it->txRoutes, (Routes{9}));
    EXPECT_EQ(it->rxRoutes, (Routes{110}));
    ++it;
    EXPECT_EQ(it->rxRoutes, (Routes{105, 106}));

    // Band 38 has no Tx list: the failure names it, earlier cases keep their routes.
    NrNsftTestCaseList more{Case(1, 0, 3), Case(2, 0, 38)};
    try {
        AssignNrListRoutesToTestCases(more, tx, rx, [](uint16_t) { return false; });
        FAIL() << "no error";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 4005);
        EXPECT_STREQ(e.GetDetail(), "Band 38 not support");
    }
    EXPECT_EQ(more.front().rxRoutes, (Routes{100}));
}

TEST(NrListBandIndexes, StoredUntilTheFirstUnindexedBand) {
    NrNsftTestCaseList cases{Case(1, 0, 3), Case(2, 0, 78), Case(3, 0, 41), Case(4, 0, 1)};
    for (NrNsftTestCase& c : cases) {
        c.bandIndex = 99;
    }
    // Band number - 1, as the Dorn and Elva generations index; n41 unknown to this phone.
    auto index = [](uint16_t band) { return band == 41 ? uint8_t{255} : uint8_t(band - 1); };
    std::vector<std::string> lines;
    try {
        SetNrListTestCaseBandIndexes(cases, index, &lines);
        FAIL() << "no error";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 4005);
        EXPECT_STREQ(e.GetDetail(), "Band 41 not support");
    }
    // One line per case looked up, the refused one with the index it was given.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "testCase(1) testCaseSegment(0) bandNo(3) bandIndex(2)",
                         "testCase(2) testCaseSegment(0) bandNo(78) bandIndex(77)",
                         "testCase(3) testCaseSegment(0) bandNo(41) bandIndex(255)"}));
    std::vector<uint16_t> indexes;
    for (const NrNsftTestCase& c : cases) {
        indexes.push_back(c.bandIndex);
    }
    EXPECT_EQ(indexes, (std::vector<uint16_t>{2, 77, 99, 99}));
}

class NrListStepDetailTest : public ::testing::Test {
  protected:
    void SetUp() override {
        facts.Add({1, 4, -1, -1, 100});
        facts.Add({2, 5, -1, -1, 100});
        facts.Add({100, -1, 1, 2, 1});
        facts.Add({101, -1, 3, -1, 1});  // no diversity kit
        cases = {Case(7, 0, 3), Case(7, 1, 3)};
    }
    NrListModeTestUnit Unit(uint32_t type, Routes tx, Routes rx) const {
        NrListModeTestUnit u;
        u.testType = type;
        u.testCaseIndex = 7;
        u.testCaseSegmentIndex = 1;
        u.txRoutes = std::move(tx);
        u.rxRoutes = std::move(rx);
        return u;
    }
    NrListRouteTable facts;
    NrNsftTestCaseList cases;
};

TEST_F(NrListStepDetailTest, CarkitListsFollowTheTestType) {
    const NrListStepDetail tx = BuildNrListStepDetail(Unit(kNrListTx, {1, 2}, {100}), cases, facts);
    EXPECT_EQ(tx.txCarkits, (std::vector<int8_t>{4, 5}));
    EXPECT_EQ(tx.rxmCarkits, (std::vector<int8_t>{1}));  // the sync route
    EXPECT_TRUE(tx.rxdCarkits.empty());
    ASSERT_NE(tx.testCase, nullptr);
    EXPECT_EQ(tx.testCase, &cases.back());  // segment 1, not the first record of case 7

    const NrListStepDetail rxd = BuildNrListStepDetail(Unit(kNrListRxd, {1}, {100}), cases, facts);
    EXPECT_TRUE(rxd.rxmCarkits.empty());
    EXPECT_EQ(rxd.rxdCarkits, (std::vector<int8_t>{2}));

    const NrListStepDetail both =
        BuildNrListStepDetail(Unit(kNrListTxRxmRxd, {1}, {100}), cases, facts);
    EXPECT_EQ(both.rxmCarkits, (std::vector<int8_t>{1}));
    EXPECT_EQ(both.rxdCarkits, (std::vector<int8_t>{2}));
}

TEST_F(NrListStepDetailTest, MissingCarkitOrTestCaseFails) {
    struct Row {
        NrListModeTestUnit unit;
        int32_t code;
        const char* detail;
    };
    NrListModeTestUnit lost = Unit(kNrListRxm, {1}, {100});
    lost.testCaseSegmentIndex = 2;
    const Row rows[] = {
        {Unit(kNrListRxmRxd, {1}, {100, 101}), 4005, "Carkit not found, TestPath:RX101"},
        {Unit(kNrListTx, {1, 3}, {100}), 4005, "Carkit not found, TestPath:TX3"},
        {lost, 3000, "Logic error, testcase not found"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.detail);
        try {
            BuildNrListStepDetail(row.unit, cases, facts);
            ADD_FAILURE() << "no error";
        } catch (const CQuorErrorStatus& e) {
            EXPECT_EQ(e.GetCode(), row.code);
            EXPECT_STREQ(e.GetDetail(), row.detail);
        }
    }
    // A main-path unit never asks for the diversity kit route 101 lacks.
    EXPECT_NO_THROW(BuildNrListStepDetail(Unit(kNrListRxm, {1}, {100, 101}), cases, facts));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
