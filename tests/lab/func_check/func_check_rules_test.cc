// The functionality check's rules without a bench: the plan tables, the RB allocations, the
// judgement's bounds and the decision between the LUTs, with expected values from the tables
// of the standard and the limits given here.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lab/func_check/func_check_rules.h"

namespace QUORCalibrationLibrary {
namespace func_check {
namespace {

TEST(FuncCheckPlanTables, BoundariesGiveTheirRowAndFebwWithBand79OneLower) {
    struct Case {
        uint16_t band;
        uint32_t boundary;
        int row;
        uint16_t febw;
    };
    const Case cases[] = {{1, 20000, 0, 0},  {78, 60000, 1, 1}, {78, 100000, 2, 2},
                          {79, 20000, 0, 0}, {79, 60000, 1, 0}, {79, 100000, 2, 1}};
    for (const Case& c : cases) {
        const auto f = FebwOf(c.band, c.boundary);
        ASSERT_TRUE(f) << c.band << " " << c.boundary;
        EXPECT_EQ(f->row, c.row);
        EXPECT_EQ(f->febwIdx, c.febw);
    }
    EXPECT_FALSE(FebwOf(1, 40000));
    EXPECT_DOUBLE_EQ(CbwTableMhz(5, 2, 0), 80.0);
    EXPECT_DOUBLE_EQ(CbwTableMhz(5, 2, 3), 0.0);
    EXPECT_DOUBLE_EQ(CbwTableMhz(7, 2, 0), 65.0);
    EXPECT_DOUBLE_EQ(CbwTableMhz(7, 0, 3), 10.0);
}

// Every cell of the CBW table, in its generation-5 and its other version.
TEST(FuncCheckPlanTables, EveryCbwCellOfBothVersions) {
    const double generation5[3][6] = {
        {1.4, 3, 5, 10, 15, 20}, {25, 30, 35, 40, 50, 60}, {80, 90, 100, 0, 0, 0}};
    const double others[3][6] = {
        {1.4, 3, 5, 10, 15, 20}, {25, 30, 35, 40, 50, 60}, {65, 70, 75, 80, 90, 100}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 6; ++column) {
            EXPECT_DOUBLE_EQ(CbwTableMhz(5, row, column), generation5[row][column])
                << row << "," << column;
            for (uint8_t generation : {6, 7}) {
                EXPECT_DOUBLE_EQ(CbwTableMhz(generation, row, column), others[row][column])
                    << int(generation) << ":" << row << "," << column;
            }
        }
    }
}

// Every cell of the NR RB tables, per SCS (15, 30, 60 kHz) and bandwidth (5 to 100 MHz with
// 70): the maximum RB count of the standard's table, the largest 2^a 3^b 5^c count within it
// (pattern 4, even MCS mode) and the inner allocations of pattern 5.
TEST(FuncCheckRbPatterns, EveryCellOfTheNrTables) {
    const uint16_t maxRb[3][13] = {{25, 52, 79, 106, 133, 160, 216, 270, 0, 0, 0, 0, 0},
                                   {11, 24, 38, 51, 65, 78, 106, 133, 162, 189, 217, 245, 273},
                                   {0, 11, 18, 24, 31, 38, 51, 65, 79, 93, 107, 121, 135}};
    const uint16_t smooth[3][13] = {{25, 50, 75, 100, 128, 160, 216, 270, 0, 0, 0, 0, 0},
                                    {10, 24, 36, 50, 64, 75, 100, 128, 162, 180, 216, 243, 270},
                                    {0, 10, 18, 24, 30, 36, 50, 64, 75, 90, 100, 120, 135}};
    const uint16_t oddOffset[3][13] = {{6, 13, 19, 26, 33, 40, 54, 67, 0, 0, 0, 0, 0},
                                       {2, 6, 9, 12, 16, 19, 26, 33, 40, 47, 54, 61, 68},
                                       {0, 2, 4, 6, 7, 9, 12, 16, 19, 23, 26, 30, 33}};
    const uint16_t oddLength[3][13] = {{13, 26, 39, 53, 67, 80, 108, 135, 0, 0, 0, 0, 0},
                                       {5, 12, 19, 25, 33, 39, 53, 67, 81, 95, 109, 123, 137},
                                       {0, 5, 9, 12, 15, 19, 25, 33, 39, 47, 53, 61, 67}};
    const uint16_t evenOffset[3][13] = {{6, 12, 18, 25, 32, 40, 54, 67, 0, 0, 0, 0, 0},
                                        {2, 6, 9, 12, 16, 18, 25, 32, 40, 45, 54, 60, 67},
                                        {0, 2, 4, 6, 7, 9, 12, 16, 18, 22, 25, 30, 32}};
    const uint16_t evenLength[3][13] = {{12, 25, 36, 50, 64, 80, 108, 135, 0, 0, 0, 0, 0},
                                        {5, 12, 18, 25, 32, 36, 50, 64, 81, 90, 108, 120, 135},
                                        {0, 5, 9, 12, 15, 18, 25, 32, 36, 45, 50, 60, 64}};
    for (uint8_t scs = 0; scs < 3; ++scs) {
        for (uint8_t bw = 0; bw < 13; ++bw) {
            SCOPED_TRACE(std::to_string(scs) + "," + std::to_string(bw));
            const uint16_t n = maxRb[scs][bw];
            EXPECT_EQ(NrMaxRb13(scs, bw), n);
            if (n == 0) {
                continue;
            }
            EXPECT_EQ(NrRbPattern(scs, bw, 1, 4)->length, n);
            EXPECT_EQ(NrRbPattern(scs, bw, 0, 4)->length, smooth[scs][bw]);
            EXPECT_EQ(NrRbPattern(scs, bw, 1, 5)->offset, oddOffset[scs][bw]);
            EXPECT_EQ(NrRbPattern(scs, bw, 1, 5)->length, oddLength[scs][bw]);
            EXPECT_EQ(NrRbPattern(scs, bw, 0, 5)->offset, evenOffset[scs][bw]);
            EXPECT_EQ(NrRbPattern(scs, bw, 0, 5)->length, evenLength[scs][bw]);
            EXPECT_EQ(NrRbPattern(scs, bw, 0, 3)->offset, n - 1);
        }
    }
}

// The LTE allocations of every bandwidth: N RBs in all, M in the partial ones.
TEST(FuncCheckRbPatterns, EveryLteBandwidth) {
    const uint16_t n[6] = {6, 15, 25, 50, 75, 100};
    const uint16_t m[6] = {5, 4, 8, 12, 16, 18};
    for (uint8_t bw = 0; bw < 6; ++bw) {
        SCOPED_TRACE(int(bw));
        EXPECT_EQ(LteRbPattern(bw, 0)->length, n[bw]);
        EXPECT_EQ(LteRbPattern(bw, 1)->length, m[bw]);
        EXPECT_EQ(LteRbPattern(bw, 2)->offset, n[bw] - m[bw]);
        EXPECT_EQ(LteRbPattern(bw, 2)->length, m[bw]);
        EXPECT_EQ(LteRbPattern(bw, 4)->offset, n[bw] - 1);
    }
}

TEST(FuncCheckIndices, NrBandwidthsKeep70MhzAndRefuseTheLteOnes) {
    EXPECT_EQ(NrBandwidthToIndex(70.0), 9);
    EXPECT_EQ(NrBandwidthToIndex(100.0), 12);
    // Truncated to whole MHz first: 99.9 is 99, no bandwidth.
    for (double mhz : {1.4, 3.0, 35.0, 65.0, 75.0, 0.0, 99.9}) {
        EXPECT_EQ(NrBandwidthToIndex(mhz), kInvalidNrBandwidth) << mhz;
    }
    EXPECT_EQ(ScsToIndex(240).value_or(99), 4);
    EXPECT_FALSE(ScsToIndex(45));
}

TEST(FuncCheckRbPatterns, LteAndNrAllocationsOfEachCode) {
    // LTE 10 MHz: 50 RBs, partial 12.
    struct Lte {
        uint8_t pattern;
        uint16_t offset, length;
    };
    for (const Lte& c : {Lte{0, 0, 50}, Lte{1, 0, 12}, Lte{2, 38, 12}, Lte{3, 0, 1}, Lte{4, 49, 1},
                         Lte{9, 0, 1}}) {
        const auto rb = LteRbPattern(3, c.pattern);
        ASSERT_TRUE(rb);
        EXPECT_EQ(rb->offset, c.offset) << int(c.pattern);
        EXPECT_EQ(rb->length, c.length) << int(c.pattern);
    }
    EXPECT_FALSE(LteRbPattern(6, 0));
    // NR 30 kHz, 100 MHz: 273 RBs.
    EXPECT_EQ(NrRbPattern(1, 12, 0, 1)->offset, 271);
    EXPECT_EQ(NrRbPattern(1, 12, 1, 4)->length, 273);
    EXPECT_EQ(NrRbPattern(1, 12, 0, 4)->length, 270);
    EXPECT_EQ(NrRbPattern(1, 12, 1, 5)->offset, 68);
    EXPECT_EQ(NrRbPattern(1, 12, 0, 5)->length, 135);
    EXPECT_EQ(NrRbPattern(1, 12, 0, 7)->offset, 271);
    // 15 kHz has no RBs at 100 MHz, 60 kHz none at 5 MHz: no allocation, not a wrapped one.
    EXPECT_FALSE(NrRbPattern(0, 12, 0, 1));
    EXPECT_FALSE(NrRbPattern(2, 0, 0, 3));
}

// The sweep adds its step to a float power while the power stays at or below the stop: a
// tenth-of-a-dB step drifts above the stop, which is then not swept.
TEST(FuncCheckSweep, AddsTheFloatStepWhileThePowerStaysAtOrBelowTheStop) {
    const struct {
        float start, stop, step;
        size_t count;
        float last;
    } cases[] = {
        {10.0f, 23.0f, 0.1f, 130u, 22.9f},
        {0.0f, 1.0f, 0.1f, 10u, 0.9f},
        {23.0f, 23.0f, 1.0f, 1u, 23.0f},
        {-10.0f, 0.0f, 2.5f, 5u, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        const std::vector<float> powers = SweepPowers(c.start, c.stop, c.step);
        ASSERT_EQ(powers.size(), c.count);
        EXPECT_EQ(powers.front(), c.start);
        EXPECT_NEAR(powers.back(), c.last, 1e-3);
    }
    EXPECT_TRUE(SweepPowers(5.0f, 4.0f, 1.0f).empty());
    // A step that cannot end the sweep sweeps nothing, or stops where the power stops moving.
    EXPECT_TRUE(SweepPowers(0.0f, 1.0f, 0.0f).empty());
    EXPECT_TRUE(SweepPowers(0.0f, 1.0f, -0.5f).empty());
    EXPECT_EQ(SweepPowers(1.0e8f, 2.0e8f, 1.0f).size(), 1u);
}

TEST(FuncCheckLimitLists, NeedTheirCountOfNumbers) {
    EXPECT_EQ(ParseLimitList("1,2,3", 3)->back(), 3.0);
    EXPECT_EQ(ParseLimitList("1,2,3,4", 3)->back(), 3.0);
    EXPECT_FALSE(ParseLimitList("1,2", 3));
    EXPECT_FALSE(ParseLimitList("1,x,3", 3));
    EXPECT_FALSE(ParseLimitList("", 1));
}

Limits TestLimits() {
    Limits l;
    l.powerTolerance = 1.0;
    l.evmSpec = 8.0;
    l.extremeEvm = 0.5;
    l.worstNoiseMargin = 3.0;
    l.extremeWorstNoiseMargin = 30.0;
    l.worstNoiseMarginVariation = 2.0;
    l.evmVariation = 1.0;
    l.bypassMeanWorstNoiseMargin = 20.0;
    l.meanWorstNoiseMargin = 1.0;
    l.meanEvm = 0.0;
    l.variationFailNum = 1;
    return l;
}

FuncCheckTestCase AllKpis() {
    FuncCheckTestCase tc;
    tc.txPowerBitMap = tc.aclrBitMap = tc.semBitMap = tc.evmBitMap = 1;
    return tc;
}

Measurement At(double power, double eutraL, double evm, double semLevel) {
    Measurement m;
    m.powerDbm = power;
    m.aclr[0] = eutraL;
    m.aclr[1] = eutraL + 0.5;
    m.aclr[2] = m.aclr[3] = eutraL - 10.0;
    m.aclr[4] = m.aclr[5] = eutraL - 20.0;
    m.evmPct = evm;
    for (int k = 0; k < 4; ++k) {
        m.semLeft[k] = m.semRight[k] = semLevel;
    }
    return m;
}

// Segments 1 and 3 follow the bandwidth index of the test; 2 and 4 stay -10 and -25 dBm. An
// index the rule does not name leaves each limit as the test before set it.
TEST(FuncCheckJudgement, SemSegmentLimitsOfEachBandwidthIndex) {
    const struct {
        bool lte;
        uint8_t bwIdx;
        double segment1, segment3;
    } cases[] = {{true, 0, -10, -25},  {true, 1, -13, -25},  {true, 2, -15, -13},
                 {true, 3, -18, -13},  {true, 4, -20, -13},  {true, 5, -21, -13},
                 {false, 0, -13, -13}, {false, 6, -13, -13}, {false, 7, -24, -13},
                 {false, 12, -24, -13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lte) + ":" + std::to_string(c.bwIdx));
        double sem[4] = {-24.0, -10.0, -13.0, -25.0};
        SemLimits(c.lte, c.bwIdx, sem);
        EXPECT_DOUBLE_EQ(sem[0], c.segment1);
        EXPECT_DOUBLE_EQ(sem[1], -10.0);
        EXPECT_DOUBLE_EQ(sem[2], c.segment3);
        EXPECT_DOUBLE_EQ(sem[3], -25.0);
    }
    double lte[4] = {-24.0, -10.0, -13.0, -25.0};
    SemLimits(true, 0, lte);
    SemLimits(true, 6, lte);
    EXPECT_DOUBLE_EQ(lte[0], -10.0);
    EXPECT_DOUBLE_EQ(lte[2], -25.0);
    double nr[4] = {-24.0, -10.0, -13.0, -25.0};
    SemLimits(false, 0, nr);
    SemLimits(false, 13, nr);
    EXPECT_DOUBLE_EQ(nr[0], -13.0);
    EXPECT_DOUBLE_EQ(nr[2], -13.0);
}

TEST(FuncCheckJudgement, MeansVariationsAndTheWorstMarginOfEachRepeat) {
    const Limits l = TestLimits();
    double sem[4] = {-24.0, -10.0, -13.0, -25.0};
    SemLimits(true, 3, sem);  // 10 MHz: -18, -10, -13, -25
    EXPECT_DOUBLE_EQ(sem[0], -18.0);
    EXPECT_DOUBLE_EQ(sem[3], -25.0);
    KpiResult r;
    r.expectedPower = 23.0f;
    // E-UTRA margins -30 - (L + 0.5): 14.5 and 10.5; SEM margins -25 - (-60) = 35: ACLR rules.
    JudgeVariation(AllKpis(), true, 10.0, l, sem,
                   {At(23.2, -45.0, 2.0, -60.0), At(22.8, -41.0, 3.5, -60.0)}, &r);
    EXPECT_DOUBLE_EQ(r.measuredPower, 23.0);
    EXPECT_NEAR(r.powerVariation, 0.4, 1e-9);
    EXPECT_DOUBLE_EQ(r.evm, 2.75);
    EXPECT_EQ(r.evmFails, 1);  // 3.5 - 2.0 > 1.0
    EXPECT_DOUBLE_EQ(r.meanWorstNoiseMargin, 12.5);
    EXPECT_DOUBLE_EQ(r.worstMarginVariation, 4.0);
    EXPECT_EQ(r.worstMarginFails, 1);  // 14.5 - 10.5 > 2.0
    EXPECT_TRUE(JudgeChecks(AllKpis(), 10.0, l, sem, &r));
    EXPECT_DOUBLE_EQ(r.eutraMargin, -30.0 - (-43.0 + 0.5));
}

TEST(FuncCheckJudgement, EveryBoundIsStrict) {
    const Limits l = TestLimits();
    double sem[4] = {-24.0, -10.0, -13.0, -25.0};
    SemLimits(true, 3, sem);
    const auto judged = [&](double measuredPower, double evm, double meanMargin) {
        KpiResult r;
        r.expectedPower = 23.0f;
        r.measuredPower = measuredPower;
        r.evm = evm;
        r.meanWorstNoiseMargin = meanMargin;
        FuncCheckTestCase tc;
        tc.txPowerBitMap = tc.evmBitMap = 1;
        JudgeChecks(tc, 10.0, l, sem, &r);
        return r;
    };
    EXPECT_FALSE(judged(24.0, 2.0, 10.0).powerPass);  // exactly the tolerance
    EXPECT_TRUE(judged(23.99, 2.0, 10.0).powerPass);
    EXPECT_FALSE(judged(23.0, 8.0, 10.0).evmPass);
    EXPECT_FALSE(judged(23.0, 0.5, 10.0).evmPass);
    EXPECT_FALSE(judged(23.0, 2.0, 3.0).meanMarginPass);
    EXPECT_FALSE(judged(23.0, 2.0, 30.0).meanMarginPass);
    EXPECT_TRUE(judged(23.0, 2.0, 3.01).meanMarginPass);
}

// A margin of exactly 0 fails: each ACLR pair at its fixed limit (-30, -33, -36 dBc), and the
// 10 MHz SEM segment 4 at its -25 dBm limit with the fixed SEM margin of 0 dB.
TEST(FuncCheckJudgement, AZeroAclrOrSemMarginFails) {
    const Limits l = TestLimits();
    double sem[4] = {-24.0, -10.0, -13.0, -25.0};
    SemLimits(true, 3, sem);  // 10 MHz: -18, -10, -13, -25
    const auto judged = [&](const double(&aclr)[3], double segment4) {
        KpiResult r;
        for (int p = 0; p < 3; ++p) {
            r.aclr[2 * p] = aclr[p] - 1.0;
            r.aclr[2 * p + 1] = aclr[p];
        }
        for (int k = 0; k < 4; ++k) {
            r.semLeft[k] = r.semRight[k] = -40.0;
        }
        r.semRight[3] = segment4;
        FuncCheckTestCase tc;
        tc.aclrBitMap = tc.semBitMap = 1;
        JudgeChecks(tc, 10.0, l, sem, &r);
        return r;
    };
    EXPECT_TRUE(judged({-30.01, -33.01, -36.01}, -25.01).aclrPass);
    EXPECT_FALSE(judged({-30.0, -33.01, -36.01}, -25.01).aclrPass);
    EXPECT_FALSE(judged({-30.01, -33.0, -36.01}, -25.01).aclrPass);
    EXPECT_FALSE(judged({-30.01, -33.01, -36.0}, -25.01).aclrPass);
    EXPECT_DOUBLE_EQ(judged({-30.0, -33.01, -36.01}, -25.01).eutraMargin, 0.0);
    EXPECT_TRUE(judged({-30.01, -33.01, -36.01}, -25.01).semPass);
    const KpiResult atLimit = judged({-30.01, -33.01, -36.01}, -25.0);
    EXPECT_FALSE(atLimit.semPass);
    EXPECT_DOUBLE_EQ(atLimit.semMargin, 0.0);
}

TEST(FuncCheckJudgement, NarrowLteLeavesSegmentFourAndUtra2Out) {
    const Limits l = TestLimits();
    double sem[4] = {-24.0, -10.0, -13.0, -25.0};
    SemLimits(true, 1, sem);  // 3 MHz
    EXPECT_DOUBLE_EQ(sem[2], -25.0);
    FuncCheckTestCase tc = AllKpis();
    KpiResult r;
    Measurement m = At(23.0, -45.0, 2.0, -60.0);
    m.aclr[4] = m.aclr[5] = -30.0;  // UTRA2 far beyond its limit: not in the narrow worst
    m.semLeft[3] = 0.0;             // segment 4 beyond its limit: not judged either
    JudgeVariation(tc, true, 3.0, l, sem, {m}, &r);
    EXPECT_DOUBLE_EQ(r.meanWorstNoiseMargin, 14.5);
    JudgeChecks(tc, 3.0, l, sem, &r);
    EXPECT_TRUE(r.semPass);
    const std::string row = RfKpiRow(RowPlace{1, 0, 0, 3.0, 1950000}, tc, 4, r, l);
    EXPECT_NE(row.find(",NA,NA,"), std::string::npos) << row;
}

KpiResult Result(uint8_t lut, double margin, double evm, bool powerPass = true) {
    KpiResult r;
    r.lut = lut;
    r.meanWorstNoiseMargin = margin;
    r.evm = evm;
    r.powerPass = powerPass;
    r.meanMarginPass = true;
    r.evmPass = true;
    return r;
}

// The OTFC row marks its EVM gain as the decision judges it: a gain equal to the threshold
// passes without a mark, a gain below it is marked "X".
TEST(FuncCheckRows, TheEvmGainMarkAgreesWithTheDecisionAtTheThreshold) {
    const Limits l = TestLimits();  // mean EVM threshold 0
    const FuncCheckTestCase tc = AllKpis();
    const struct {
        double otfcEvm, defaultEvm;
        const char* tail;
    } cases[] = {{2.0, 2.0, ",0.000000,"}, {2.5, 2.0, ",-0.500000,X"}};
    for (const auto& c : cases) {
        std::vector<FuncCheckTestCase> testCases = {tc};
        std::vector<KpiResult> results = {Result(0, 25.0, c.otfcEvm),
                                          Result(1, 10.0, c.defaultEvm)};
        ASSERT_TRUE(Decide(testCases, &results, 1, l));
        const std::string row = RfKpiRow(RowPlace{1, 0, 0, 10.0, 1950000}, tc, 4, results[0], l);
        const std::string tail = c.tail;
        ASSERT_GE(row.size(), tail.size());
        EXPECT_EQ(row.substr(row.size() - tail.size()), tail) << row;
    }
}

TEST(FuncCheckDecision, OtfcNeedsItsGainOrTheBypassAndPowerErrorsErr) {
    const Limits l = TestLimits();
    std::vector<FuncCheckTestCase> cases(1);
    cases[0].txPowerBitMap = 1;
    struct Case {
        double otfcMargin, defaultMargin;
        bool defaultPower;
        Decision expected;
    };
    const Case table[] = {
        {12.0, 10.0, true, Decision::kOtfc},     // gain 2 >= 1
        {11.0, 10.0, true, Decision::kOtfc},     // gain exactly the threshold
        {10.5, 10.0, true, Decision::kDefault},  // gain 0.5
        {20.0, 25.0, true, Decision::kOtfc},     // the bypass itself, a loss in gain
        {14.0, 10.0, false, Decision::kError},   // the Default LUT's power fails
    };
    for (const Case& c : table) {
        std::vector<KpiResult> results = {Result(0, c.otfcMargin, 2.0),
                                          Result(1, c.defaultMargin, 2.0, c.defaultPower)};
        EXPECT_EQ(Decide(cases, &results, 1, l), c.expected) << c.otfcMargin;
        EXPECT_DOUBLE_EQ(results[0].marginGain, c.otfcMargin - c.defaultMargin);
    }
    // A variation fail count equal to the allowed one still accepts.
    std::vector<KpiResult> results = {Result(0, 12.0, 2.0), Result(1, 10.0, 2.0)};
    results[0].worstMarginFails = 1;
    EXPECT_EQ(Decide(cases, &results, 1, l), Decision::kOtfc);
    results[0].worstMarginFails = 2;
    EXPECT_EQ(Decide(cases, &results, 1, l), Decision::kDefault);
    // An OTFC result without its Default pair cannot be judged.
    std::vector<KpiResult> unpaired = {Result(0, 12.0, 2.0)};
    EXPECT_FALSE(Decide(cases, &unpaired, 1, l));
}

TEST(FuncCheckRows, DefaultRowWidensWithinTheListAndErrorWins) {
    const RowPlace p{1, 0, 0, 10.0, 0};
    const std::vector<uint32_t> f = {100, 200, 300, 400, 500, 600};
    EXPECT_EQ(DefaultRow(p, f, false, 2, 3), "1,0,0,10.0,Default,200,500");
    EXPECT_EQ(DefaultRow(p, f, false, 0, 5), "1,0,0,10.0,Default,100,600");
    EXPECT_EQ(DefaultRow(p, f, true, 2, 3), "1,0,0,10.0,Error,NA,NA");
    EXPECT_EQ(DefaultRow(p, f, false, -1, -1), "1,0,0,10.0,OTFC,NA,NA");
}

}  // namespace
}  // namespace func_check
}  // namespace QUORCalibrationLibrary
