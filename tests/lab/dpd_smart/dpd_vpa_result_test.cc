#include "lab/dpd_smart/dpd_vpa_result.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace QUORCalibrationLibrary {
namespace dpd_smart {
namespace {

DpdOptResult Decision(uint32_t groupIdx, uint8_t vpa, uint8_t lut, uint8_t subBand,
                      uint32_t candidate = 1, uint8_t conditional = 0) {
    DpdOptResult o;
    o.candidate = candidate;
    o.groupIdx = groupIdx;
    o.vpa = vpa;
    o.routeKey[0] = 0;
    o.routeKey[1] = 0;
    o.routeKey[2] = lut;
    o.routeKey[3] = subBand;
    o.isConditionalPass = conditional;
    return o;
}

// CID 3's 20 MHz segment of one block, offset 0.3 V on LUT 2.
DpdSegmentOf OneSegment(uint16_t blkNum = 1) {
    return [blkNum](const DpdOptResult& o) -> std::optional<DpdVpaSegment> {
        if (o.routeKey[0] != 0 || o.routeKey[1] != 0) {
            return std::nullopt;
        }
        DpdVpaSegment s;
        s.cid = 3;
        s.aggBwKhz = 20000;
        s.blkNum = blkNum;
        s.offset[2] = 3;
        return s;
    };
}

constexpr uint16_t kPrf[kLuts] = {32, 64, 320, 400, 480, 560, 640};

DpdVpaAnswerEntry Answer(const DpdVpaRequestEntry& sent, uint16_t lut, uint16_t blkNum,
                         const uint8_t (&subBands)[kVpaResultGroups]) {
    // The phone echoes each group's VPA at its sub-band position and keeps 1.0 V elsewhere.
    DpdVpaAnswerEntry a;
    a.compRoute = 3;
    a.aggBwKhz = 20000;
    a.lutIdx = lut;
    a.blkNum = blkNum;
    for (uint8_t& v : a.vpa) {
        v = 10;
    }
    for (uint16_t g = 0; g < sent.validCnt; ++g) {
        a.vpa[subBands[g]] = sent.vpa[g];
    }
    return a;
}

TEST(DpdVpaResult, TheOffsetIsAddedToTheSentVpaAndTakenOffInTheReport) {
    DpdOptMap opt;
    opt[2] = {Decision(0x00010002, 34, 2, 1)};
    DpdVpaRequest request;
    ASSERT_FALSE(PlanVpaRequest(DpdVpaResultRule{}, opt, OneSegment(), &request));
    ASSERT_EQ(request.entries.size(), 1u);
    EXPECT_EQ(request.entries[0].validCnt, 1);
    EXPECT_EQ(request.entries[0].vpa[0], 37);
    EXPECT_EQ(request.entries[0].groupIdx[0], 0x00010002u);
    EXPECT_EQ(request.logs[0],
              "vpa_update_input[0]: SubGroupIdx=0x00000002, GroupIdx=0x00010002, VPA=3.4, VPA "
              "Result Offset=0.3, VPA Result=3.7");
    const uint8_t subBands[kVpaResultGroups] = {1};
    DpdVpaOutcome out;
    ASSERT_FALSE(ReadVpaAnswer(DpdVpaResultRule{}, opt, request,
                               {Answer(request.entries[0], 2, 1, subBands)}, 1, kPrf, OneSegment(),
                               &out));
    EXPECT_TRUE(out.result);
    ASSERT_EQ(out.lines.size(), 9u);  // eight positions and the empty line
    EXPECT_EQ(out.lines[1],
              "PASS, 0x00000002, 0x00010002, 3, 20000, 2, 10.00000, 1, 3.4V, 0.3V, 3.7V");
    EXPECT_EQ(out.lines[0], " , , , 3, 20000, 2, 10.00000, 1, 0.7V, 0.3V, 1.0V");
    EXPECT_EQ(out.lines[8], "");
    ASSERT_EQ(out.levels.size(), 8u);
    EXPECT_EQ(out.levels[1].level, 37);
    EXPECT_EQ(out.levels[1].lut, 2);
    EXPECT_EQ(out.levels[0].level, 10);
}

TEST(DpdVpaResult, AnIncompleteSubGroupIsReportedButNotSent) {
    DpdOptMap opt;
    opt[1] = {Decision(0x01, 10, 1, 0), Decision(0x11, 11, 1, 1),
              Decision(0x21, 0, 1, 2, kNoCandidate)};
    opt[3] = {Decision(0x03, 12, 3, 0)};
    DpdVpaRequest request;
    ASSERT_FALSE(PlanVpaRequest(DpdVpaResultRule{}, opt, OneSegment(), &request));
    // The complete sub-group takes the first entry.
    ASSERT_EQ(request.entries.size(), 1u);
    EXPECT_EQ(request.entries[0].groupIdx[0], 0x03u);
    EXPECT_EQ(request.sent, (std::vector<uint8_t>{0, 1}));
    const uint8_t subBands[kVpaResultGroups] = {0};
    DpdVpaOutcome out;
    ASSERT_FALSE(ReadVpaAnswer(DpdVpaResultRule{}, opt, request,
                               {Answer(request.entries[0], 3, 1, subBands)}, 1, kPrf, OneSegment(),
                               &out));
    EXPECT_FALSE(out.result);
    EXPECT_EQ(out.lines[0],
              "PASS, 0x00000001, 0x00000001, 3, 20000, 1, 2.00000, 1, 1.0V, 0.0V, 1.0V");
    EXPECT_EQ(out.lines[1].substr(0, 5), "PASS,");
    EXPECT_EQ(out.lines[2].substr(0, 5), "FAIL,");
    EXPECT_EQ(out.lines[3], "");
    EXPECT_EQ(out.lines[4],
              "PASS, 0x00000003, 0x00000003, 3, 20000, 3, 12.50000, 1, 1.2V, 0.0V, 1.2V");

    // A not-sent sub-group's line adds its LUT's offset (0.3 V on LUT 2).
    opt[2] = {Decision(0x02, 20, 2, 0), Decision(0x12, 0, 2, 1, kNoCandidate)};
    ASSERT_FALSE(PlanVpaRequest(DpdVpaResultRule{}, opt, OneSegment(), &request));
    EXPECT_EQ(request.sent, (std::vector<uint8_t>{0, 0, 1}));
    ASSERT_FALSE(ReadVpaAnswer(DpdVpaResultRule{}, opt, request,
                               {Answer(request.entries[0], 3, 1, subBands)}, 1, kPrf, OneSegment(),
                               &out));
    EXPECT_EQ(
        std::count(out.lines.begin(), out.lines.end(),
                   "PASS, 0x00000002, 0x00000002, 3, 20000, 2, 10.00000, 1, 2.0V, 0.3V, 2.3V"),
        1);
    opt.erase(2);

    // Nothing complete: nothing to send, every decision reported.
    DpdOptMap none;
    none[1] = {Decision(0x01, 0, 1, 0, kNoCandidate)};
    ASSERT_FALSE(PlanVpaRequest(DpdVpaResultRule{}, none, OneSegment(), &request));
    EXPECT_TRUE(request.entries.empty());
    ASSERT_FALSE(ReadVpaAnswer(DpdVpaResultRule{}, none, request, {}, 0, kPrf, OneSegment(), &out));
    EXPECT_FALSE(out.result);
    EXPECT_EQ(out.lines.size(), 2u);
}

TEST(DpdVpaResult, TwoBlocksGiveSixteenLinesOfWhichEightAreStored) {
    DpdOptMap opt;
    opt[4] = {Decision(0x04, 12, 4, 0, 1, 1), Decision(0x14, 13, 4, 9)};
    DpdVpaRequest request;
    ASSERT_FALSE(PlanVpaRequest(DpdVpaResultRule{}, opt, OneSegment(2), &request));
    const uint8_t subBands[kVpaResultGroups] = {0, 9};
    DpdVpaOutcome out;
    ASSERT_FALSE(ReadVpaAnswer(DpdVpaResultRule{}, opt, request,
                               {Answer(request.entries[0], 4, 2, subBands)}, 1, kPrf, OneSegment(2),
                               &out));
    EXPECT_EQ(out.lines.size(), 17u);
    EXPECT_EQ(out.lines[0].substr(0, 17), "CONDITIONAL PASS,");
    EXPECT_TRUE(out.conditionalPass);
    EXPECT_EQ(out.lines[9].substr(0, 5), "PASS,");
    EXPECT_EQ(out.levels.size(), 8u);

    // The eighth generation reports and stores eight positions whatever the block count, with
    // no offset and no conditional pass.
    const DpdVpaResultRule v8{true, false, 5};
    ASSERT_FALSE(PlanVpaRequest(v8, opt, OneSegment(1), &request));
    EXPECT_EQ(request.entries[0].vpa[0], 12);
    EXPECT_EQ(request.logs[0], "vpa_update_input[0]: SubGroupIdx=0x4, GroupIdx=0x4, VPA=1.2");
    ASSERT_FALSE(ReadVpaAnswer(v8, opt, request, {Answer(request.entries[0], 4, 1, subBands)}, 1,
                               kPrf, OneSegment(1), &out));
    EXPECT_EQ(out.lines.size(), 9u);
    EXPECT_EQ(out.lines[0], "PASS, 0x4, 0x4, 3, 20000, 4, 1, 1.2V");
    EXPECT_EQ(out.lines[1], " , , , 3, 20000, 4, 1, 1.0V");
    EXPECT_FALSE(out.conditionalPass);
    EXPECT_EQ(out.header,
              "P/F, VPA SubGroup Idx, VPA Group Idx, Comp Route, FE_BW, LUT, Block Num, VPA");
}

TEST(DpdVpaResult, RefusedRequestsAndAnswers) {
    DpdOptMap opt;
    opt[2] = {Decision(0x02, 50, 2, 0)};
    DpdVpaRequest request;
    // 5.0 V and 0.3 V pass the table's top.
    auto failure = PlanVpaRequest(DpdVpaResultRule{}, opt, OneSegment(), &request);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, 3000);
    opt[2] = {Decision(0x02, 49, 2, 0)};
    ASSERT_FALSE(PlanVpaRequest(DpdVpaResultRule{}, opt, OneSegment(), &request));
    EXPECT_EQ(request.entries[0].vpa[0], 52);

    DpdOptMap many;
    for (uint32_t g = 0; g < 33; ++g) {
        many[1].push_back(Decision(g, 10, 1, 0));
    }
    failure = PlanVpaRequest(DpdVpaResultRule{}, many, OneSegment(), &request);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->text, "valid_cnt exceeds max size(32)");
    DpdOptMap subGroups;
    for (uint32_t s = 0; s < 351; ++s) {
        subGroups[s] = {Decision(s, 10, 1, 0)};
    }
    failure = PlanVpaRequest(DpdVpaResultRule{}, subGroups, OneSegment(), &request);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->text, "vpa_update_input[] exceeds max size(350)");

    opt[2] = {Decision(0x02, 10, 2, 0)};
    ASSERT_FALSE(PlanVpaRequest(DpdVpaResultRule{}, opt, OneSegment(), &request));
    const uint8_t subBands[kVpaResultGroups] = {0};
    const DpdVpaAnswerEntry good = Answer(request.entries[0], 2, 1, subBands);
    struct Case {
        const char* what;
        DpdVpaAnswerEntry entry;
        uint16_t answered;
        int32_t code;
    };
    DpdVpaAnswerEntry otherRoute = good;
    otherRoute.compRoute = 5;
    DpdVpaAnswerEntry otherBw = good;
    otherBw.aggBwKhz = 10000;
    DpdVpaAnswerEntry lut7 = good;
    lut7.lutIdx = 7;
    DpdVpaAnswerEntry noLevel = good;
    noLevel.vpa[3] = 0;
    DpdVpaAnswerEntry tooHigh = good;
    tooHigh.vpa[3] = 53;
    for (const Case& c :
         {Case{"no answer", good, 0, 3000}, Case{"route", otherRoute, 1, 4005},
          Case{"bandwidth", otherBw, 1, 4005}, Case{"LUT", lut7, 1, 4005},
          Case{"zero level", noLevel, 1, 4005}, Case{"level above 5.2 V", tooHigh, 1, 4005}}) {
        DpdVpaOutcome out;
        failure = ReadVpaAnswer(DpdVpaResultRule{}, opt, request, {c.entry}, c.answered, kPrf,
                                OneSegment(), &out);
        ASSERT_TRUE(failure) << c.what;
        EXPECT_EQ(failure->code, c.code) << c.what;
        EXPECT_TRUE(out.levels.empty()) << c.what;
    }
    // The table's ends, 0.1 V and 5.2 V, are levels (LUT 1 has no offset).
    DpdOptMap lut1;
    lut1[1] = {Decision(0x01, 10, 1, 0)};
    ASSERT_FALSE(PlanVpaRequest(DpdVpaResultRule{}, lut1, OneSegment(), &request));
    DpdVpaAnswerEntry ends = Answer(request.entries[0], 1, 1, subBands);
    ends.vpa[1] = 1;
    ends.vpa[2] = 52;
    DpdVpaOutcome kept;
    EXPECT_FALSE(
        ReadVpaAnswer(DpdVpaResultRule{}, lut1, request, {ends}, 1, kPrf, OneSegment(), &kept));
    EXPECT_EQ(kept.levels.size(), 8u);
    ASSERT_FALSE(PlanVpaRequest(DpdVpaResultRule{}, opt, OneSegment(), &request));

    // The eighth generation names a missing answer 4005, and its LUTs end at 5.
    const DpdVpaResultRule v8{true, false, 5};
    DpdVpaOutcome out;
    failure = ReadVpaAnswer(v8, opt, request, {good}, 0, kPrf, OneSegment(), &out);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, 4005);
    DpdVpaAnswerEntry lut6 = good;
    lut6.lutIdx = 6;
    EXPECT_TRUE(ReadVpaAnswer(v8, opt, request, {lut6}, 1, kPrf, OneSegment(), &out));
    EXPECT_FALSE(
        ReadVpaAnswer(DpdVpaResultRule{}, opt, request, {lut6}, 1, kPrf, OneSegment(), &out));
    // Six LUTs in V8 and in the purified block whatever the section count; seven otherwise.
    for (const DpdVpaResultRule& six :
         {DpdVpaResultRule{true, false, 6}, DpdVpaResultRule{false, true, 6}}) {
        failure = ReadVpaAnswer(six, opt, request, {lut6}, 1, kPrf, OneSegment(), &out);
        ASSERT_TRUE(failure) << six.v8;
        EXPECT_EQ(failure->code, 4005) << six.v8;
    }
    EXPECT_FALSE(ReadVpaAnswer(DpdVpaResultRule{false, false, 6}, opt, request, {lut6}, 1, kPrf,
                               OneSegment(), &out));

    // Two sub-groups sent and two entries filled, but the confirm counts one: the second is
    // not the phone's answer.
    DpdOptMap two;
    two[2] = {Decision(0x02, 10, 2, 0)};
    two[3] = {Decision(0x03, 10, 2, 0)};
    ASSERT_FALSE(PlanVpaRequest(DpdVpaResultRule{}, two, OneSegment(), &request));
    ASSERT_EQ(request.entries.size(), 2u);
    const std::vector<DpdVpaAnswerEntry> both = {Answer(request.entries[0], 2, 1, subBands),
                                                 Answer(request.entries[1], 2, 1, subBands)};
    failure = ReadVpaAnswer(DpdVpaResultRule{}, two, request, both, 1, kPrf, OneSegment(), &out);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, 3000);
    EXPECT_EQ(failure->text, "vpa_update_output[] exceeds setCnfLocal.vpa_data_num(1)");
    EXPECT_FALSE(
        ReadVpaAnswer(DpdVpaResultRule{}, two, request, both, 2, kPrf, OneSegment(), &out));
    // A count above the entries the answer holds is not read past them.
    failure =
        ReadVpaAnswer(DpdVpaResultRule{}, two, request, {both[0]}, 2, kPrf, OneSegment(), &out);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, 3000);
}

// A decision naming no segment of the test tree, or a LUT past the item's tables, is refused
// before anything is sent; the same decision on a known segment and LUT is planned.
TEST(DpdVpaResult, ADecisionOffTheTestTreeIsRefused) {
    struct Case {
        const char* what;
        uint8_t route;
        uint8_t lut;
        uint8_t maxLut;
        bool refused;
    };
    for (const Case& c : {Case{"unknown segment, LUT known", 1, 2, 6, true},
                          Case{"known segment, LUT past the tables", 0, 5, 4, true},
                          Case{"known segment, the tables' last LUT", 0, 4, 4, false}}) {
        DpdOptMap opt;
        opt[2] = {Decision(0x00010002, 20, c.lut, 0)};
        opt[2][0].routeKey[0] = c.route;
        DpdVpaRequest request;
        const auto failure =
            PlanVpaRequest(DpdVpaResultRule{false, false, c.maxLut}, opt, OneSegment(), &request);
        ASSERT_EQ(failure.has_value(), c.refused) << c.what;
        if (c.refused) {
            EXPECT_EQ(failure->code, 3000) << c.what;
            EXPECT_EQ(failure->text,
                      "vpa_update_input[0]: GroupIdx=0x00010002 names no segment or LUT of the "
                      "test tree")
                << c.what;
        } else {
            EXPECT_EQ(request.entries.size(), 1u) << c.what;
        }
    }
}

// An answer read against a request that never took the sub-group (nothing was sent): the
// sub-group is reported from its decisions and the result fails.
TEST(DpdVpaResult, ASubGroupTheRequestNeverTookIsReportedAsNotSent) {
    DpdOptMap opt;
    opt[2] = {Decision(0x02, 20, 2, 0)};
    DpdVpaOutcome out;
    ASSERT_FALSE(
        ReadVpaAnswer(DpdVpaResultRule{}, opt, DpdVpaRequest{}, {}, 0, kPrf, OneSegment(), &out));
    EXPECT_FALSE(out.result);
    EXPECT_EQ(out.lines, (std::vector<std::string>{
                             "PASS, 0x00000002, 0x00000002, 3, 20000, 2, 10.00000, 1, 2.0V, "
                             "0.3V, 2.3V",
                             ""}));
    EXPECT_TRUE(out.levels.empty());
}

// An answer whose sub-group names a bandwidth index past the segments of a route has no place
// for its levels: refused with 4005; the last segment takes them.
TEST(DpdVpaResult, AnAnswerForABandwidthIndexPastTheSegmentsIsRefused) {
    const DpdSegmentOf anySegment = [](const DpdOptResult&) -> std::optional<DpdVpaSegment> {
        DpdVpaSegment s;
        s.cid = 3;
        s.aggBwKhz = 20000;
        s.blkNum = 1;
        return s;
    };
    for (const size_t bw : {kSegments - 1, kSegments}) {
        DpdOptMap opt;
        opt[1] = {Decision(0x01, 10, 1, 0)};
        opt[1][0].routeKey[1] = static_cast<uint8_t>(bw);
        DpdVpaRequest request;
        ASSERT_FALSE(PlanVpaRequest(DpdVpaResultRule{}, opt, anySegment, &request)) << bw;
        const uint8_t subBands[kVpaResultGroups] = {0};
        DpdVpaOutcome out;
        const auto failure =
            ReadVpaAnswer(DpdVpaResultRule{}, opt, request,
                          {Answer(request.entries[0], 1, 1, subBands)}, 1, kPrf, anySegment, &out);
        if (bw < kSegments) {
            EXPECT_FALSE(failure) << bw;
            ASSERT_EQ(out.levels.size(), 8u);
            EXPECT_EQ(out.levels[0].level, 10);
        } else {
            ASSERT_TRUE(failure) << bw;
            EXPECT_EQ(failure->code, 4005);
            EXPECT_TRUE(out.levels.empty());
        }
    }
}

TEST(DpdVpaResult, LevelTextOfTheIni) {
    const uint8_t levels[8] = {9, 10, 11, 11, 12, 12, 13, 13};
    EXPECT_EQ(Dc2dcLevelText(levels), "0.9V,1.0V,1.1V,1.1V,1.2V,1.2V,1.3V,1.3V");
}

}  // namespace
}  // namespace dpd_smart
}  // namespace QUORCalibrationLibrary
