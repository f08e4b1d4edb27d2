// The list-mode rules without a bench: repeat counts shared over a case's PCLs, the band words,
// the cut of a port group into plans of 60 entries, the two plans of one list and where each
// case's figures lie in the phone's confirm. Expected values are worked out by hand from the
// plan layouts.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "nsft/legacy/gsm/gge_list_plan.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(GgeListRules, RepeatCountsOfACaseWithoutItsOwn) {
    const struct {
        size_t pcls;
        bool ber;
        int32_t defaultCount;
        std::vector<uint8_t> expected;
    } cases[] = {
        {3, true, 4, {7, 7, 8}},
        {1, true, 4, {22}},
        {8, true, 4, {2, 2, 2, 2, 2, 2, 2, 8}},
        {0, true, 4, {}},
        {3, false, 4, {4, 4, 4}},
        // A default the byte field cannot hold is cut, never wrapped to a short count.
        {2, false, 300, {255, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pcls << " PCLs, BER " << c.ber);
        EXPECT_EQ(GgeListDefaultRepeats(c.pcls, c.ber, c.defaultCount), c.expected);
    }
}

TEST(GgeListRules, OnlyTheFourBandWordsNameABand) {
    EXPECT_EQ(GgeListBandOfText("GSM850"), std::optional<uint8_t>(1));
    EXPECT_EQ(GgeListBandOfText("GSM"), std::optional<uint8_t>(2));
    EXPECT_EQ(GgeListBandOfText("DCS"), std::optional<uint8_t>(3));
    EXPECT_EQ(GgeListBandOfText("PCS"), std::optional<uint8_t>(4));
    for (const char* text : {"GSM900", "DCS1800", "gsm", "", "PCS "}) {
        EXPECT_FALSE(GgeListBandOfText(text).has_value()) << text;
    }
}

std::vector<GgeListCase> CasesOn(const std::vector<uint8_t>& bands) {
    std::vector<GgeListCase> cases(bands.size());
    for (size_t i = 0; i < bands.size(); ++i) {
        cases[i].band = bands[i];
    }
    return cases;
}

TEST(GgeListRules, AGroupIsCutWhereThePlanIsFullOrTheBandChanges) {
    const std::vector<GgeListCase> thirty = CasesOn(std::vector<uint8_t>(30, 2));
    GgeListPortGroups one;
    for (uint32_t i = 0; i < 30; ++i) {
        one[{1, 2}].push_back(i);
    }
    // 30 cases with their Rx-level entries need 62 entries: 29 fit a plan of 60.
    const auto withLevels = GgeListPlanCases(one, thirty.data(), true);
    ASSERT_EQ(withLevels.size(), 2u);
    EXPECT_EQ(withLevels[0].size(), 29u);
    EXPECT_EQ(withLevels[1], std::vector<uint32_t>{29});
    EXPECT_EQ(GgeListPlanCases(one, thirty.data(), false).size(), 1u);

    const std::vector<GgeListCase> many = CasesOn(std::vector<uint8_t>(50, 3));
    GgeListPortGroups big;
    for (uint32_t i = 0; i < 50; ++i) {
        big[{1, 2}].push_back(i);
    }
    EXPECT_EQ(GgeListPlanCases(big, many.data(), false).size(), 1u);
    EXPECT_EQ(GgeListPlanCases(big, many.data(), true).size(), 2u);

    // Groups in port order; within one a band change starts a plan.
    const std::vector<GgeListCase> mixed = CasesOn({2, 2, 3, 2, 4});
    GgeListPortGroups groups;
    groups[{7, 2}] = {4};
    groups[{1, 2}] = {0, 1, 2, 3};
    const std::vector<std::vector<uint32_t>> expected = {{0, 1}, {2}, {3}, {4}};
    EXPECT_EQ(GgeListPlanCases(groups, mixed.data(), false), expected);
}

GgeListCase Case(uint8_t band, uint16_t arfcn, std::vector<uint8_t> pcls,
                 std::vector<uint8_t> repeats, int16_t downlinkDbm, uint8_t slotOffset) {
    GgeListCase c;
    c.band = band;
    c.arfcn = arfcn;
    c.tsc = 5;
    std::memset(c.pcl, kGsmListNoPcl, sizeof c.pcl);
    for (size_t k = 0; k < pcls.size(); ++k) {
        c.pcl[k] = pcls[k];
        c.repeatCount[k] = repeats[k];
    }
    c.pclCount = static_cast<uint8_t>(pcls.size());
    c.downlinkDbm = downlinkDbm;
    c.slotOffset = slotOffset;
    return c;
}

TEST(GgeListRules, PlansWithRxLevelEntriesListEachCaseTwice) {
    const std::vector<GgeListCase> cases = {Case(2, 62, {19, 12, 5}, {7, 7, 8}, -95, 1),
                                            Case(2, 100, {12}, {22}, -100, 2)};
    GgeListCommon common;
    common.syncDbm = -60;
    common.syncSlotOffset = 3;
    common.triggerTsc = 4;
    common.triggerPcl = 300;
    common.rxLevelDbm = -80;
    GgeListPlanShape shape;
    shape.modulation = kGgeListGmsk;
    shape.rxLevelEntries = true;
    shape.cases = {1, 0};
    const GsmListDutPlan dut = BuildGgeListDutPlan(shape, cases.data(), common, 9);
    ASSERT_EQ(dut.entryCount, 6);
    EXPECT_EQ(dut.rxPath, 0);
    // Sync and trigger on the first case's channel.
    EXPECT_EQ(dut.entry[0].type, 1);
    EXPECT_EQ(dut.entry[0].arfcn, 100);
    int16_t sync = 0;
    std::memcpy(&sync, &dut.entry[0].tsc, sizeof sync);
    EXPECT_EQ(sync, -60);
    EXPECT_EQ(dut.entry[0].pcl[0], 3);
    EXPECT_EQ(dut.entry[1].type, 2);
    EXPECT_EQ(dut.entry[1].tsc, 4);
    uint16_t triggerPcl = 0;
    std::memcpy(&triggerPcl, &dut.entry[1].pcl[0], sizeof triggerPcl);
    EXPECT_EQ(triggerPcl, 300);
    const int16_t powers[] = {-100, -95, -80, -80};
    const uint16_t arfcns[] = {100, 62, 100, 62};
    for (size_t e = 2; e < 6; ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(dut.entry[e].type, 3);
        EXPECT_EQ(dut.entry[e].arfcn, arfcns[e - 2]);
        EXPECT_EQ(dut.entry[e].downlinkDbm, powers[e - 2]);
    }
    EXPECT_EQ(dut.entry[3].repeatCount[2], 8);
    EXPECT_EQ(dut.entry[3].pcl[3], kGsmListNoPcl);

    const GsmListDutPlan v5 = GgeListV5Request(dut, 2);
    EXPECT_EQ(v5.rxPath, 2);
    EXPECT_EQ(v5.entry[0].pcl[1], kGgeListGmsk);

    GgeListTesterPlan tester;
    BuildGgeListTesterPlan(dut, shape, cases.data(), &tester);
    ASSERT_EQ(tester.entryCount, 6u);
    EXPECT_EQ(tester.entry[0].tscOrSyncPower, -60);
    EXPECT_EQ(tester.entry[0].modulationOrSlotOffset, 3);
    EXPECT_EQ(tester.entry[1].tscOrSyncPower, 4);
    EXPECT_EQ(tester.entry[1].pclOrDownlinkDbm, 300);
    EXPECT_EQ(tester.entry[3].pclCount, 3u);
    EXPECT_EQ(tester.entry[3].pcl[2], 5);
    EXPECT_EQ(tester.entry[3].pcl[3], -1);
    EXPECT_EQ(tester.entry[3].repeatCount[2], 8);
    EXPECT_EQ(tester.entry[4].pclOrDownlinkDbm, -80);
    // Each entry's slot offset is its own case's, the Rx-level entries' too.
    EXPECT_EQ(tester.entry[2].slotOffset, 2);
    EXPECT_EQ(tester.entry[5].slotOffset, 1);
}

TEST(GgeListRules, AnEpskPlanGivesTheDefaultToRepeatedPclsOfCasesWithoutTheirOwn) {
    std::vector<GgeListCase> cases = {Case(3, 698, {15, 8}, {11, 11}, -95, 0),
                                      Case(3, 698, {15, 8}, {3, 0}, -95, 0)};
    cases[1].repeatGiven = true;
    GgeListPlanShape shape;
    shape.modulation = kGgeListEpsk;
    shape.cases = {0, 1};
    const GsmListDutPlan dut = BuildGgeListDutPlan(shape, cases.data(), GgeListCommon{}, 40);
    EXPECT_EQ(dut.entry[2].repeatCount[0], 40);
    EXPECT_EQ(dut.entry[2].repeatCount[1], 40);
    EXPECT_EQ(dut.entry[3].repeatCount[0], 3);
    EXPECT_EQ(dut.entry[3].repeatCount[1], 0);
    EXPECT_EQ(dut.entry[2].modulation, kGgeListEpsk);
    EXPECT_EQ(dut.entry[1].modulation, kGgeListEpsk);
}

// Three cases with their Rx-level entries: the confirm of the plan's 8 entries. The last case
// takes its BER from entry 4 and its level from entry 7.
TEST(GgeListRules, EveryCaseOfAPlanWithRxLevelEntriesIsTranslatedTheLastToo) {
    GgeListPlanShape shape;
    shape.rxLevelEntries = true;
    shape.cases = {4, 0, 9};
    GsmListConfirm confirm{};
    confirm.entryCount = 8;
    for (uint16_t e = 2; e < 8; ++e) {
        confirm.entry[e].mainRxLevel = static_cast<uint16_t>(10 + e);
        confirm.entry[e].diversityRxLevel = static_cast<uint16_t>(40 + e);
        confirm.entry[e].berErrors = 1000u * e;
        confirm.entry[e].berCount = static_cast<uint16_t>(e);
    }
    std::vector<GgeListCaseResult> results(kGgeListMaxCases);
    TranslateGgeListConfirm(shape, confirm, true, results.data());
    const struct {
        uint32_t index;
        uint16_t own;
        uint16_t level;
    } expected[] = {{4, 2, 5}, {0, 3, 6}, {9, 4, 7}};
    for (const auto& x : expected) {
        SCOPED_TRACE(x.index);
        const GgeListCaseResult& r = results[x.index];
        EXPECT_TRUE(r.translated);
        EXPECT_EQ(r.berErrors, 1000u * x.own);
        EXPECT_EQ(r.berCount, x.own);
        EXPECT_EQ(r.mainRxLevel, 10 + x.level);
        EXPECT_EQ(r.diversityRxLevel, 40 + x.level);
    }
    EXPECT_FALSE(results[1].translated);
    // The plain form reports no diversity level.
    std::vector<GgeListCaseResult> plain(kGgeListMaxCases);
    TranslateGgeListConfirm(shape, confirm, false, plain.data());
    EXPECT_EQ(plain[9].diversityRxLevel, 0);
}

TEST(GgeListRules, NoCountedBurstIsNoPassingBer) {
    EXPECT_DOUBLE_EQ(GgeListBerPct(22000, 22), 1.0);
    EXPECT_DOUBLE_EQ(GgeListBerPct(0, 22), 0.0);
    EXPECT_DOUBLE_EQ(GgeListBerPct(0, 0), 100.0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
