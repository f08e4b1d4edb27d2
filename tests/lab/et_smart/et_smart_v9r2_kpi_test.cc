// The RF KPI rules of the V9r2 ET smart characterisation without the phone: the judgement
// with its marginal margins, the GC search record line, the decision's order and the
// de-sense rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lab/et_smart/et_smart_v9r2_kpi.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace et_smart_v9r2;

// Limits of LUT 2 only; the other LUTs hold values that would judge otherwise.
KpiSettings Limits() {
    KpiSettings k;
    for (size_t l = 0; l < kLuts; ++l) {
        const bool used = l == 2;
        k.powerTolerance[l] = used ? 1.0 : 0.0;
        k.eutraSpec[l] = used ? -40.0 : -99.0;
        k.utra1Spec[l] = used ? -40.0 : -99.0;
        k.utra2Spec[l] = used ? -40.0 : -99.0;
        for (int a = 0; a < 4; ++a) {
            k.semMarginSpec[a][l] = used ? 1.0 : 50.0;
        }
        k.evmSpec[l] = used ? 5.0 : 0.0;
        k.currentSpec[l] = used ? 500.0 : 0.0;
        k.spurSpec[l] = used ? -36.0 : -99.0;
    }
    return k;
}

apt_smart::KpiTests All() {
    apt_smart::KpiTests t;
    t.power = t.aclr = t.sem = t.evm = t.current = t.spur = true;
    return t;
}

// A 10 MHz LTE reading passing every limit of LUT 2 by the margins named.
KpiResult Reading() {
    KpiResult r;
    r.txPower = 20.0;
    const double aclr[6] = {-43.0, -42.5, -47.0, -46.5, -51.0, -50.5};
    std::copy(aclr, aclr + 6, r.aclr);
    for (int a = 0; a < 4; ++a) {
        r.semL[a] = -40.0;
        r.semR[a] = -40.0;
    }
    r.spur[0] = -50.0;
    r.spur[1] = -48.0;
    r.evm = 3.0;
    r.current = 400.0;
    return r;
}

FactoryTuningCfg Tolerances() {
    FactoryTuningCfg f;
    f.eUtraTolerance = f.utra1Tolerance = f.utra2Tolerance = 1.0;
    f.spurTolerance = 2.0;
    for (double& t : f.semMarginTolerance) {
        t = 1.0;
    }
    return f;
}

apt_smart::KpiShape Lte(double mhz, int index) {
    apt_smart::KpiShape s;
    s.ulBwMhz = mhz;
    s.bwIndex = index;
    return s;
}

TEST(EtSmartV9r2Kpi, JudgementAtTheBlanksLutWithMarginalMargins) {
    const FactoryTuningCfg factory = Tolerances();
    struct Case {
        const char* what;
        double eutraWorst;  // E-UTRA right, the worst of the pair
        double checkPower;
        bool factory;
        bool pass;
        bool marginal;
    };
    const Case cases[] = {
        {"every KPI well inside", -42.5, 20.0, true, true, false},
        {"E-UTRA margin 0.5 dB, within the 1 dB tolerance", -40.5, 20.0, true, true, true},
        {"the same without factory tuning", -40.5, 20.0, false, true, false},
        {"marginal margin exactly 0 is marginal", -41.0, 20.0, true, true, true},
        {"margin exactly 0 fails", -40.0, 20.0, true, false, false},
        {"power error equal to the tolerance fails", -42.5, 21.0, true, false, false},
        {"power error below the tolerance passes", -42.5, 20.9, true, true, false},
    };
    for (const Case& c : cases) {
        KpiResult r = Reading();
        r.aclr[1] = c.eutraWorst;
        bool marginal = true;
        const bool pass = JudgeTx(Lte(10.0, 3), All(), Limits(), 2, c.factory ? &factory : nullptr,
                                  c.checkPower, &r, &marginal);
        EXPECT_EQ(pass, c.pass) << c.what;
        EXPECT_EQ(marginal, c.marginal) << c.what;
        EXPECT_DOUBLE_EQ(r.eutraMargin, -40.0 - c.eutraWorst) << c.what;
        EXPECT_DOUBLE_EQ(r.eutraMarginalMargin, c.factory ? -41.0 - c.eutraWorst : 0.0) << c.what;
    }

    // The spur margin against -36 dBm (worst -48): 12 dB, its marginal one 10 dB; EVM and
    // current equal to their specs fail.
    KpiResult r = Reading();
    bool marginal = false;
    ASSERT_TRUE(JudgeTx(Lte(10.0, 3), All(), Limits(), 2, &factory, 20.0, &r, &marginal));
    EXPECT_DOUBLE_EQ(r.spurMargin, 12.0);
    EXPECT_DOUBLE_EQ(r.spurMarginalMargin, 10.0);
    r.evm = 5.0;
    EXPECT_FALSE(JudgeTx(Lte(10.0, 3), All(), Limits(), 2, &factory, 20.0, &r, &marginal));
    EXPECT_EQ(r.evmPass, 0);
    r = Reading();
    r.current = 500.0;
    EXPECT_FALSE(JudgeTx(Lte(10.0, 3), All(), Limits(), 2, &factory, 20.0, &r, &marginal));
    EXPECT_EQ(r.currentPass, 0);

    // LTE at 3 MHz: UTRA2 does not count.
    r = Reading();
    r.aclr[5] = -30.0;
    EXPECT_TRUE(JudgeTx(Lte(3.0, 1), All(), Limits(), 2, nullptr, 20.0, &r, &marginal));
    EXPECT_FALSE(JudgeTx(Lte(10.0, 3), All(), Limits(), 2, nullptr, 20.0, &r, &marginal));

    // The current counts only with a power supply.
    SmartCharSubCase step;
    step.currentBitMap = 1;
    EXPECT_FALSE(TestsOf(step, false).current);
    EXPECT_TRUE(TestsOf(step, true).current);
}

SmartCharTestCase OneStepCase(double ulMhz) {
    SmartCharTestCase t;
    t.testCaseIndex = 7;
    t.band = 1;
    t.ulScs = 15;
    t.ulFrequency[0] = 19500;
    t.dlFrequency = 21400;
    t.ulBandwidth[0] = ulMhz;
    SmartCharSubCase s;
    s.rbOffset = 0;
    s.rbLength[0] = 12;
    s.txPowerBitMap = 1;
    s.aclrBitMap = 1;
    s.semBitMap = 1;
    t.subCases.push_back(s);
    return t;
}

TEST(EtSmartV9r2Kpi, RecordLineColumns) {
    KpiResult r = Reading();
    r.cid = 3;
    r.candidateIdx = 4;
    r.gcCode = -8;
    r.groupBitmap = 0x01000002;
    r.subGroupBitmap = 0x10;
    r.pass = 1;
    r.marginal = 1;
    r.powerPass = r.aclrPass = 1;
    r.semPass = 0;
    r.eutraMargin = 2.5;
    r.utra1Margin = 6.5;
    r.utra2Margin = 10.5;
    r.semMargin = -1.0;
    r.semR[1] = -30.0;  // region 2 is the worst
    r.prf = 20.0f;
    r.puschTxPower = 19.5f;
    r.checkPower = 20.0f;
    r.mpr = 1.0f;
    RecordLineContext c;
    c.setting = 1;
    c.lutIdx = 2;
    c.subbandIdx = 5;
    c.feBw = 0;
    c.modulationOrder = 2;
    const std::string line = FormatGcSearchRecordLine(OneStepCase(10.0), 0, c, r);
    EXPECT_EQ(line.rfind("3, 1, 1, 4,-0.500000, 2, 5, 0x1000002, 0x10, 0,1,bypass, , ,X,NA,NA,NA,"
                         "NA,7,2.500000,6.500000,10.500000,2, -1.000000, NA,10.0,NA,15,NA,19500,"
                         "NA, 20.000000,NA,19.500000,20.000000,1.0,0,12,NA,NA,2, 20.000000,",
                         0),
              0u)
        << line;
    EXPECT_NE(line.find("-40.000000,-40.000000,NA,NA,NA,NA,21400,NA,NA,NA,NA,NA, "),
              std::string::npos)
        << line;

    // Below 5 MHz: UTRA2 and SEM region 4 are "NA" and the worst region is of the first three
    // (region 4's louder reading does not count).
    r.semR[3] = 0.0;
    const std::string narrow = FormatGcSearchRecordLine(OneStepCase(3.0), 0, c, r);
    EXPECT_NE(narrow.find("2.500000,6.500000,NA,2, "), std::string::npos) << narrow;
    EXPECT_NE(narrow.find("-40.000000,-40.000000,NA,NA,NA,NA,NA,NA,21400,"), std::string::npos)
        << narrow;
    r.pass = 0;
    EXPECT_NE(FormatGcSearchRecordLine(OneStepCase(10.0), 0, c, r).find(",1,fail,"),
              std::string::npos);
}

// "Worst SEM" is the region (index / 2 + 1) of the largest of SEM1_L, SEM1_R .. SEM4_R; a tie
// keeps the earlier index; below 5 MHz only the first six values count.
TEST(EtSmartV9r2Kpi, TheWorstSemRegionIsThatOfTheLargestReading) {
    struct Case {
        const char* what;
        double values[8];  // SEM1_L, SEM1_R, SEM2_L, SEM2_R, SEM3_L, SEM3_R, SEM4_L, SEM4_R
        double bwMhz;
        int region;
    };
    const Case cases[] = {
        {"SEM1_R above SEM2_L above SEM1_L", {-50, -10, -20, -60, -60, -60, -60, -60}, 10.0, 1},
        {"SEM1_L the largest", {-5, -10, -20, -60, -60, -60, -60, -60}, 10.0, 1},
        {"SEM3_R the largest", {-50, -40, -45, -60, -60, -30, -60, -60}, 10.0, 3},
        {"SEM4_R the largest", {-50, -40, -45, -60, -60, -30, -60, -20}, 10.0, 4},
        {"SEM4_R ignored below 5 MHz", {-50, -40, -45, -60, -60, -30, -60, -20}, 3.0, 3},
        {"SEM4_L ignored below 5 MHz", {-50, -40, -45, -60, -60, -30, -20, -60}, 3.0, 3},
        {"a tie keeps the earlier", {-50, -20, -20, -60, -60, -60, -60, -60}, 10.0, 1},
    };
    for (const Case& c : cases) {
        KpiResult r = Reading();
        r.pass = 1;
        r.eutraMargin = 2.5;
        r.utra1Margin = 6.5;
        r.utra2Margin = 10.5;
        r.semMargin = -1.0;
        for (int a = 0; a < 4; ++a) {
            r.semL[a] = c.values[2 * a];
            r.semR[a] = c.values[2 * a + 1];
        }
        RecordLineContext context;
        context.modulationOrder = 2;
        const std::string line = FormatGcSearchRecordLine(OneStepCase(c.bwMhz), 0, context, r);
        const std::string utra2 = c.bwMhz < 5.0 ? "NA" : "10.500000";
        EXPECT_NE(line.find("6.500000," + utra2 + "," + std::to_string(c.region) + ", -1.000000, "),
                  std::string::npos)
            << c.what << ": " << line;
    }
}

TEST(EtSmartV9r2Kpi, DecisionOrderAndDesenseRows) {
    // (sub-group, group, candidate, index), tagged by the CID: D before C (same candidate,
    // lower index), both before B (lower group), all before A (lower sub-group).
    std::vector<KpiResult> results(4);
    const uint32_t keys[4][4] = {{2, 1, 0, 0}, {1, 2, 0, 1}, {1, 1, 3, 2}, {1, 1, 3, 1}};
    for (size_t i = 0; i < 4; ++i) {
        results[i].subGroupBitmap = keys[i][0];
        results[i].groupBitmap = keys[i][1];
        results[i].candidateIdx = static_cast<uint16_t>(keys[i][2]);
        results[i].index = static_cast<int32_t>(keys[i][3]);
        results[i].cid = static_cast<uint16_t>(i + 1);
    }
    std::sort(results.begin(), results.end(), CompareKpiResult);
    std::vector<uint16_t> order;
    for (const KpiResult& r : results) {
        order.push_back(r.cid);
    }
    EXPECT_EQ(order, (std::vector<uint16_t>{4, 3, 2, 1}));

    // The REF_SENSE row: the first valid row meeting 0.03 whose next misses it, also when the
    // next is the row of an empty report (BER 1.0, not valid).
    std::vector<SmartDesenseRow> rows = {
        {true, -95, 0.0}, {true, -96, 0.01}, {true, -97, 0.2}, {false, 0, 0.0}};
    EXPECT_EQ(RefSenseRow(rows, 0.03), 1);
    rows[2] = {false, 0, 1.0};
    EXPECT_EQ(RefSenseRow(rows, 0.03), 1);
    rows[0].ber = 0.5;
    rows[1] = {false, 0, 1.0};
    EXPECT_EQ(RefSenseRow(rows, 0.03), -1);

    DesenseRecord d;
    d.setting = 1;
    d.candidate = 2;
    d.testCase = 7;
    d.band = 1;
    d.cid = 3;
    d.modulationOrder = 2;
    d.dlFrequency = 21400;
    d.desenseSpec = 2.0;
    d.passes[0] = {{true, -98, 0.01}, {true, -99, 0.5}};
    d.passes[1] = {{true, -96, 0.02}, {false, 0, 1.0}};
    d.sense[0] = 0;
    d.sense[1] = 0;
    d.txd = 2.0;  // equal to the spec: marked
    const std::vector<std::string> lines = DesenseLines(d);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              "1, 2, 7, 1, 3, 0, 2, 21400, -98.000000, 0.010000, V, -96.000000, 0.020000, V, "
              "2.000000, X");
    EXPECT_EQ(lines[1], "1, 2, 7, 1, 3, 0, 2, 21400, -99.000000, 0.500000, , -, -, -, -");
    EXPECT_EQ(lines[2], "");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
