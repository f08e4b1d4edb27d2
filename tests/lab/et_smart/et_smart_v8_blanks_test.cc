// The blanks of a band written out here: which sub-cases share a transmit condition, the
// fields a blank carries, the full list, and how the database's group records are judged and
// give the segments their candidate numbers.

#include <gtest/gtest.h>

#include "lab/et_smart/et_smart_v8_blanks.h"

namespace QUORCalibrationLibrary {
namespace et_smart_v8 {
namespace {

// Checks how the enabled sub-cases of a band are reduced to a list of distinct transmit
// conditions, and how database group records are then judged and merged. Sub, Case and Band build
// the input, and Rules supplies callbacks simple enough to work out by hand. WalkBlanks follows
// the segments' test-case references, returns the blanks and writes the blank indexes back into
// the band, so each walk here starts from a newly built band.
SmartCharSubCase Sub(float power, uint16_t rbs, uint8_t mcs, bool max = false) {
    SmartCharSubCase sub;
    sub.enabled = 1;
    sub.maxPowerFlag = max ? 1 : 0;
    sub.ulPower[0] = power;
    sub.rbLength[0] = rbs;
    sub.mcsMode = mcs;
    return sub;
}

// Pads subs to kSubCases with default sub-cases, which take no blank; a longer list would be cut.
// ulFreq is in the CFG's own unit, 100 kHz for LTE.
EtTestCase Case(double ulMhz, uint32_t ulFreq, uint16_t scs, std::vector<SmartCharSubCase> subs) {
    EtTestCase c;
    c.base.ulBandwidth[0] = ulMhz;
    c.base.ulFrequency[0] = ulFreq;
    c.base.ulScs = scs;
    subs.resize(kSubCases);
    c.base.subCases = subs;
    return c;
}

// Band 1: route 0 with one 20 MHz segment (max power 21.5 dBm, TPWO 0.5 dB) carrying the
// given test cases.
EtBandEntry Band(const std::vector<uint16_t>& cases) {
    EtBandEntry band;
    band.band = 1;
    EtRouteEntry route;
    // Differs from the route's index 0, so a blank carrying the index instead of compRoute would
    // be noticed.
    route.compRoute = 4;
    BWInfo bw;
    bw.aggBwKhz = 20000;
    bw.maxTxPower = 21.5f;
    bw.tpwo = 0.5;
    for (uint16_t c : cases) {
        bw.testCases.push_back(TestCaseRef{c, {}});
    }
    route.bws = {bw};
    band.routes = {route};
    return band;
}

// The MPR is the sub-case index plus a tenth of the power it is given; the waveform flag is
// the MCS mode's low bit, the modulation class the mode; the SCS index that of 15 << n kHz.
BlankRules Rules(bool nr) {
    BlankRules rules;
    rules.nr = nr;
    // The result shows both the sub-case position and the power passed in: sub-case 1 at 21.5 dBm
    // gives 3.15.
    rules.mpr = [](const EtTestCase&, uint16_t k, double power) { return k + power / 10.0; };
    rules.waveform = [](uint8_t mcs, uint32_t* waveform, uint32_t* modulation) {
        *waveform = mcs & 1u;
        *modulation = mcs;
    };
    rules.scsIndex = [](const EtTestCase& c) { return c.base.ulScs == 30 ? 1u : 0u; };
    return rules;
}

TEST(EtSmartV8Blanks, SubCasesOfOneConditionShareABlankAcrossTestCases) {
    // Case 0: 10 dBm and "max"; case 1: the same 10 dBm condition, then another RB length.
    const std::vector<EtTestCase> cases = {
        Case(10, 19500, 15, {Sub(10, 12, 1), Sub(23, 12, 1, true)}),
        Case(10, 19500, 15, {Sub(10, 12, 1), Sub(10, 50, 1)}),
    };
    // Blanks are numbered in the order first met: 0 for the shared 10 dBm condition, 1 for "max",
    // 2 for 50 RBs.
    EtBandEntry band = Band({0, 1});
    const BlankWalk walk = WalkBlanks(&band, cases, Rules(false));
    ASSERT_FALSE(walk.overflow);
    ASSERT_EQ(walk.blanks.size(), 3u);
    const auto& refs = band.routes[0].bws[0].testCases;
    EXPECT_EQ(refs[0].blankIndex[0], 0);
    EXPECT_EQ(refs[0].blankIndex[1], 1);
    EXPECT_EQ(refs[1].blankIndex[0], 0);
    EXPECT_EQ(refs[1].blankIndex[1], 2);

    // "max" takes the segment's 21.5 dBm, not the 23.0 the CFG parse left.
    const EtV8ScBlankV2& max = walk.blanks[1].entry;
    EXPECT_EQ(max.followsMaxPower, 1);
    EXPECT_EQ(max.prf, 688);  // 21.5 x 32
    // Also in 1/32 dB and worked out from 21.5 dBm: 3.15 x 32 = 100.8, which the cast cuts to 100.
    EXPECT_EQ(max.mpr, static_cast<int16_t>((1 + 2.15) * 32));
    const EtV8ScBlankV2& first = walk.blanks[0].entry;
    EXPECT_EQ(first.band, 1);
    EXPECT_EQ(first.compRoute, 4);
    EXPECT_EQ(first.bwKhz, 10000u);
    EXPECT_EQ(first.freqKhz, 1950000u);  // LTE: the 100 kHz value x 100
    EXPECT_EQ(first.rbLength, 12);
    EXPECT_EQ(first.prf, 320);
    EXPECT_EQ(first.wtpo, 16);
    EXPECT_EQ(first.waveform, 1u);
    EXPECT_EQ(first.modulation, 1u);
    EXPECT_EQ(first.scsIndex, 0u);
}

TEST(EtSmartV8Blanks, WhatMakesAnotherBlank) {
    struct Row {
        const char* what;
        EtTestCase other;
        bool nr;
        size_t blanks;
    };
    const EtTestCase base = Case(10, 19500, 15, {Sub(10, 12, 1)});
    // Each row is walked after the base case, so one blank means the two share a condition. Powers
    // compare as codes: 10.01 x 32 = 320.32 falls on 320 like 10, while 10.05 x 32 = 321.6 cannot.
    // MCS mode 2 changes the waveform flag as well as the modulation. The SCS rule returns 1 for
    // 30 kHz in both technologies, so the LTE row shows that the walk leaves it out.
    const std::vector<Row> rows = {
        {"same condition", Case(10, 19500, 15, {Sub(10, 12, 1)}), false, 1},
        {"power within the 1/32 dB code", Case(10, 19500, 15, {Sub(10.01f, 12, 1)}), false, 1},
        {"another power code", Case(10, 19500, 15, {Sub(10.05f, 12, 1)}), false, 2},
        {"another frequency", Case(10, 19510, 15, {Sub(10, 12, 1)}), false, 2},
        {"another bandwidth", Case(5, 19500, 15, {Sub(10, 12, 1)}), false, 2},
        {"another modulation", Case(10, 19500, 15, {Sub(10, 12, 2)}), false, 2},
        {"LTE ignores the SCS", Case(10, 19500, 30, {Sub(10, 12, 1)}), false, 1},
        {"NR: another SCS", Case(10, 19500, 30, {Sub(10, 12, 1)}), true, 2},
    };
    for (const Row& row : rows) {
        EtBandEntry band = Band({0, 1});
        const BlankWalk walk = WalkBlanks(&band, {base, row.other}, Rules(row.nr));
        EXPECT_EQ(walk.blanks.size(), row.blanks) << row.what;
    }
}

TEST(EtSmartV8Blanks, DisabledSubCasesTakeNoBlankAndTheListEndsAt1024) {
    std::vector<SmartCharSubCase> subs = {Sub(10, 12, 1), Sub(11, 12, 1)};
    subs[0].enabled = 0;
    EtBandEntry one = Band({0});
    EXPECT_EQ(WalkBlanks(&one, {Case(10, 19500, 15, subs)}, Rules(false)).blanks.size(), 1u);

    // 129 test cases of 8 powers each: 1,032 conditions.
    std::vector<EtTestCase> cases;
    std::vector<uint16_t> refs;
    for (uint16_t c = 0; c < 129; ++c) {
        std::vector<SmartCharSubCase> powers;
        for (int k = 0; k < 8; ++k) {
            // No two powers share a code: 0.0625 dB is 2 codes, and eight such steps fill the 0.5
            // dB between test cases. The values run from -40 to 24.4375 and are exact in float.
            powers.push_back(Sub(static_cast<float>(-40 + c * 0.5 + k * 0.0625), 12, 1));
        }
        cases.push_back(Case(10, 19500, 15, powers));
        refs.push_back(c);
    }
    EtBandEntry band = Band(refs);
    const BlankWalk walk = WalkBlanks(&band, cases, Rules(false));
    // The 1,025th condition finds the list full. The length alone cannot tell a full list from a
    // cut one, so a caller has to look at this flag.
    EXPECT_TRUE(walk.overflow);
    EXPECT_EQ(walk.blanks.size(), 1024u);
}

TEST(EtSmartV8Blanks, GroupRecordsAreJudgedByTheQueriedKinds) {
    EtV8ScGroup good{};
    good.etmValid = good.paValid = good.gcValid = 1;
    // The three indexes sit at their highest accepted values, so one more is out of range below.
    good.lutIdx = 2;
    good.gcSubbandIdx = 7;
    good.gcBlkIdx = 3;
    EXPECT_EQ(CheckGroup(good, true, true, true), GroupFault::kNone);

    EtV8ScGroup noEtm = good;
    noEtm.etmValid = 0;
    // The flags ask for ETM, PA and GC in that order; a missing kind is a fault only when it is
    // asked for.
    EXPECT_EQ(CheckGroup(noEtm, true, false, false), GroupFault::kInvalid);
    EXPECT_EQ(CheckGroup(noEtm, false, true, true), GroupFault::kNone);
    EtV8ScGroup noGc = good;
    noGc.gcValid = 0;
    EXPECT_EQ(CheckGroup(noGc, true, true, true), GroupFault::kInvalid);
    EXPECT_EQ(CheckGroup(noGc, true, true, false), GroupFault::kNone);

    for (int field = 0; field < 3; ++field) {
        // A new copy each pass puts one index at a time out of range. The valid flags stay set, so
        // the fault is kIndexRange, not kInvalid.
        EtV8ScGroup bad = good;
        (field == 0   ? bad.lutIdx
         : field == 1 ? bad.gcSubbandIdx
                      : bad.gcBlkIdx) = field == 0   ? 3
                                        : field == 1 ? 8
                                                     : 4;
        EXPECT_EQ(CheckGroup(bad, true, true, true), GroupFault::kIndexRange) << field;
    }
}

TEST(EtSmartV8Blanks, ASegmentTakesTheLargestCandidateNumbersOfItsBlanks) {
    EtBandEntry band = Band({0});
    band.routes[0].bws.push_back(band.routes[0].bws[0]);
    Blank onFirst;
    Blank onSecond;
    onSecond.segmentIndex = 1;
    EtV8ScGroup three{};
    three.etmCandidateNum = 3;
    three.paCandidateNum = 4;
    EtV8ScGroup five{};
    five.etmCandidateNum = 5;
    five.paCandidateNum = 1;
    TakeCandidateNumbers(onFirst, three, &band);
    // The two maxima are independent: ETM rises from 3 to 5, while PA keeps its 4 when 1 follows.
    TakeCandidateNumbers(onFirst, five, &band);
    TakeCandidateNumbers(onSecond, three, &band);
    EXPECT_EQ(band.routes[0].bws[0].etmCandidates, 5);
    EXPECT_EQ(band.routes[0].bws[0].paCandidates, 4);
    // This segment met only the record with 3; the first segment's 5 must not reach it.
    EXPECT_EQ(band.routes[0].bws[1].etmCandidates, 3);
}

}  // namespace
}  // namespace et_smart_v8
}  // namespace QUORCalibrationLibrary
