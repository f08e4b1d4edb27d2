// The Tx quality checks of a TAS report: which rows each power-step flag writes, in which
// order, against which of the configured limits, and that a quantity never measured fails the
// rows asked of it.

#include "nsft/tas/tas_quality_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {
namespace {

struct Row {
    std::string item;
    double value = 0, upper = 0, lower = 0;
    bool pass = false;
    bool toCaller = true;
};

class RecordingSink final : public TasReportSink {
  public:
    bool CheckUpper(const char* item, const char* unit, double value, double upper) override {
        (void)unit;
        return Add(item, value, upper, -INFINITY, value <= upper);
    }
    bool CheckRange(const char* item, const char*, double value, double upper,
                    double lower) override {
        return Add(item, value, upper, lower, lower <= value && value <= upper);
    }
    bool FailFlag(const char* item, int8_t flag) override {
        if (flag == -1) {
            return true;  // not judged, no row
        }
        return Add(item, flag, 0, 0, flag != 1);
    }
    void Value(const char* item, const char*, double value) override {
        Add(item, value, NAN, NAN, true);
    }
    void RowsToCaller(bool on) override { toCaller = on; }

    std::vector<std::string> Items() const {
        std::vector<std::string> items;
        for (const Row& r : rows) {
            items.push_back(r.item);
        }
        return items;
    }
    const Row* Find(const std::string& item) const {
        for (const Row& r : rows) {
            if (r.item == item) {
                return &r;
            }
        }
        return nullptr;
    }
    std::vector<Row> rows;
    bool toCaller = true;

  private:
    bool Add(const char* item, double value, double upper, double lower, bool pass) {
        rows.push_back({item, value, upper, lower, pass, toCaller});
        return pass;
    }
};

// Limits chosen so that every kind and class is told apart by its value.
TxCheckCriteria Criteria() {
    TxCheckCriteria c;
    for (int m = 0; m < kModulationCount; ++m) {
        c.modulation.maxEvm[m] = 10.0 + m;
    }
    c.modulation.maxFrequencyError = 0.1;
    c.modulation.minFrequencyError = -0.1;
    c.modulation.maxIqOffset = -20;
    c.modulation.minIqOffset = -500;
    c.modulation.maxMagnitudeError = 10;
    c.modulation.minMagnitudeError = 0;
    c.modulation.maxPhaseError = 3;
    c.modulation.minPhaseError = -3;
    for (int k = 0; k < kAclrKindCount; ++k) {
        c.aclr.kinds[k] = {-30.0 - k, -100.0 - k, -31.0 - k, -101.0 - k};
    }
    for (int a = 0; a < kSemAreaCount; ++a) {
        for (int b = 0; b < kLteBandwidthCount; ++b) {
            c.sem.lteArea[a][b] = -10.0 * (a + 1) - b;
        }
        c.sem.nrArea[0][a] = -5.0 - a;
        c.sem.nrArea[1][a] = -50.0 - a;
    }
    for (int b = 0; b < kLteBandwidthCount; ++b) {
        c.obw.lteMaxObw[b] = 100.0 + b;
    }
    for (int b = 0; b < kNrObwBandwidthCount; ++b) {
        c.obw.nrMaxObw[b] = 200.0 + b;
    }
    c.flatness = {4, -4, 5, -5, 6, -6, 7, -7};
    c.carrierLeakage = {-25, -20, -15, -10};
    return c;
}

// A report whose every quantity was measured and lies within every limit above.
TasTxQuality Measured() {
    TasTxQuality q;
    q.evm = 2.0;
    q.frequencyError = 0.01;
    q.iqOffset = -40;
    q.magnitudeError = 1.0;
    q.phaseError = 0.5;
    for (double& v : q.aclr) {
        v = -40;
    }
    for (double& v : q.semPeak) {
        v = -60;
    }
    for (double& v : q.semDelta) {
        v = 3;
    }
    q.obwMhz = 4.5;
    for (double& v : q.flatness) {
        v = 1.0;
    }
    q.carrierLeakageDb = -30;
    return q;
}

TxTestStepCfg Asking(bool on) {
    TxTestStepCfg s;
    s.txPowerCheck = true;
    s.evmCheck = s.aclrCheck = s.semCheck = s.obwCheck = s.flatnessCheck = s.gainErrCheck =
        s.phaseErrCheck = s.caLeakageCheck = on;
    s.mcsMode = 1;
    return s;
}

TasQualityContext Lte(double target, uint8_t rbs) {
    TasQualityContext c;
    c.lte = true;
    c.targetDbm = target;
    c.reportBandwidth = c.firstBandwidth = rbs;
    return c;
}

TEST(TasQualityChecks, NoFlagWritesNoRowAndPassesEvenUnmeasured) {
    RecordingSink sink;
    EXPECT_TRUE(CheckTasTxQuality(sink, Criteria(), Asking(false), TasTxQuality{}, Lte(20, 50)));
    EXPECT_TRUE(sink.rows.empty());
}

TEST(TasQualityChecks, EveryFlagWritesItsRowsInReportOrder) {
    RecordingSink sink;
    TxTestStepCfg step = Asking(true);
    TasQualityContext lte = Lte(20, 25);  // 5 MHz: four SEM areas
    ASSERT_TRUE(CheckTasTxQuality(sink, Criteria(), step, Measured(), lte));
    const std::vector<std::string> expected = {"EVM-RMS",
                                               "IQOffset",
                                               "MagnitudeError",
                                               "PhaseError",
                                               "FrequencyError",
                                               "ACLRLowerEUtra",
                                               "ACLRUpperEUtra",
                                               "ACLRLowerUtra1",
                                               "ACLRUpperUtra1",
                                               "ACLRLowerUtra2",
                                               "ACLRUpperUtra2",
                                               "SEM",
                                               "SEMLowerPeakPowerDelta1",
                                               "SEMLowerPeakPowerDelta2",
                                               "SEMLowerPeakPowerDelta3",
                                               "SEMLowerPeakPowerDelta4",
                                               "SEMUpperPeakPowerDelta1",
                                               "SEMUpperPeakPowerDelta2",
                                               "SEMUpperPeakPowerDelta3",
                                               "SEMUpperPeakPowerDelta4",
                                               "SEMLowerPeakPower1",
                                               "SEMLowerPeakPower2",
                                               "SEMLowerPeakPower3",
                                               "SEMLowerPeakPower4",
                                               "SEMUpperPeakPower1",
                                               "SEMUpperPeakPower2",
                                               "SEMUpperPeakPower3",
                                               "SEMUpperPeakPower4",
                                               "OBW",
                                               "RippleRange1",
                                               "RippleRange2",
                                               "RippleRange1to2",
                                               "RippleRange2to1",
                                               "FlatnessRP1",
                                               "FlatnessRP2",
                                               "FlatnessRP12",
                                               "FlatnessRP21",
                                               "CarrierLeakage"};
    EXPECT_EQ(sink.Items(), expected);
    // The limits of the step's modulation (16QAM is mode 1), the 5 MHz channel's OBW and SEM.
    EXPECT_DOUBLE_EQ(sink.Find("EVM-RMS")->upper, 11.0);
    EXPECT_DOUBLE_EQ(sink.Find("OBW")->upper, 102.0);
    EXPECT_DOUBLE_EQ(sink.Find("SEMUpperPeakPower3")->upper, -32.0);
    EXPECT_DOUBLE_EQ(sink.Find("FlatnessRP12")->lower, -6.0);  // the third range's minimum
    // Only the flag rows stay away from the caller.
    for (const Row& r : sink.rows) {
        const bool flag = r.item == "SEM" || r.item.rfind("RippleRange", 0) == 0;
        EXPECT_EQ(r.toCaller, !flag) << r.item;
    }
}

TEST(TasQualityChecks, NeverMeasuredFailsEveryRowAsked) {
    // The traditional flow fetches the power only: an asked quality reads NaN and fails.
    struct Case {
        const char* name;
        bool TxTestStepCfg::*flag;
        const char* row;
    };
    const Case cases[] = {
        {"evm", &TxTestStepCfg::evmCheck, "EVM-RMS"},
        {"aclr", &TxTestStepCfg::aclrCheck, "ACLRLowerUtra1"},
        {"sem", &TxTestStepCfg::semCheck, "SEM"},
        {"obw", &TxTestStepCfg::obwCheck, "OBW"},
        {"flatness", &TxTestStepCfg::flatnessCheck, "FlatnessRP1"},
        {"gain", &TxTestStepCfg::gainErrCheck, "IQOffset"},
        {"phase", &TxTestStepCfg::phaseErrCheck, "PhaseError"},
        {"leakage", &TxTestStepCfg::caLeakageCheck, "CarrierLeakage"},
    };
    for (const Case& c : cases) {
        TxTestStepCfg step = Asking(false);
        step.*c.flag = true;
        RecordingSink sink;
        EXPECT_FALSE(CheckTasTxQuality(sink, Criteria(), step, TasTxQuality{}, Lte(20, 50)))
            << c.name;
        ASSERT_NE(sink.Find(c.row), nullptr) << c.name;
        EXPECT_FALSE(sink.Find(c.row)->pass) << c.name;
    }
}

TEST(TasQualityChecks, AclrTakesPowerClassTwoOnlyAbove23DbmWhenAsked) {
    struct Case {
        bool lte, class2Flag;
        double target;
        double ownLowerMax, utra1LowerMax;  // kinds: NR 0/1, E-UTRA 2/3, UTRA1 4/6
    };
    const Case cases[] = {
        {true, true, 23.5, -33, -36},  {true, true, 23.0, -32, -34},  {true, false, 23.5, -32, -34},
        {false, true, 23.5, -31, -36}, {false, true, 23.0, -30, -34},
    };
    for (const Case& c : cases) {
        TxTestStepCfg step = Asking(false);
        step.aclrCheck = true;
        TasQualityContext context = Lte(c.target, 50);
        context.lte = c.lte;
        context.powerClass2 = c.class2Flag;
        context.firstBandwidth = context.reportBandwidth = 20;
        RecordingSink sink;
        CheckTasTxQuality(sink, Criteria(), step, Measured(), context);
        ASSERT_EQ(sink.rows.size(), 6u);
        EXPECT_DOUBLE_EQ(sink.Find("ACLRLowerEUtra")->upper, c.ownLowerMax)
            << c.lte << " " << c.target;
        EXPECT_DOUBLE_EQ(sink.Find("ACLRLowerUtra1")->upper, c.utra1LowerMax)
            << c.lte << " " << c.target;
    }
}

TEST(TasQualityChecks, SemAreasAndLimitGroupFollowTheChannel) {
    struct Case {
        bool lte;
        uint8_t bandwidth;  // RBs for LTE, MHz for NR
        size_t peakRows;
        double firstLimit;
    };
    const Case cases[] = {
        {true, 15, 6, -11.0},   // 3 MHz: area 4 neither tested nor reported
        {true, 25, 8, -12.0},   // 5 MHz: four areas
        {false, 40, 8, -5.0},   // NR group 0
        {false, 50, 8, -50.0},  // NR group 1
    };
    for (const Case& c : cases) {
        TxTestStepCfg step = Asking(false);
        step.semCheck = true;
        TasQualityContext context = Lte(20, c.bandwidth);
        context.lte = c.lte;
        RecordingSink sink;
        EXPECT_TRUE(CheckTasTxQuality(sink, Criteria(), step, Measured(), context));
        size_t peaks = 0, deltas = 0;
        for (const Row& r : sink.rows) {
            peaks += r.item.rfind("SEMLowerPeakPower", 0) == 0 &&
                             r.item.find("Delta") == std::string::npos
                         ? 1
                         : 0;
            peaks += r.item.rfind("SEMUpperPeakPower", 0) == 0 &&
                             r.item.find("Delta") == std::string::npos
                         ? 1
                         : 0;
            deltas += r.item.find("Delta") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(peaks, c.peakRows) << int{c.bandwidth};
        EXPECT_EQ(deltas, c.peakRows) << int{c.bandwidth};
        EXPECT_DOUBLE_EQ(sink.Find("SEMLowerPeakPower1")->upper, c.firstLimit) << int{c.bandwidth};
    }
    // A peak above its area's limit raises the flag and fails that peak's row.
    TasTxQuality loud = Measured();
    loud.semPeak[4 + 1] = -20.0;  // upper area 2 over -20 - 3 (50 RB)
    TxTestStepCfg step = Asking(false);
    step.semCheck = true;
    RecordingSink sink;
    EXPECT_FALSE(CheckTasTxQuality(sink, Criteria(), step, loud, Lte(20, 50)));
    EXPECT_FALSE(sink.Find("SEM")->pass);
    EXPECT_FALSE(sink.Find("SEMUpperPeakPower2")->pass);
    EXPECT_TRUE(sink.Find("SEMLowerPeakPower2")->pass);
}

TEST(TasQualityChecks, CarrierLeakageLimitFollowsTheTargetPower) {
    struct Case {
        double target, limit;
    };
    const Case cases[] = {{10.5, -25},  {10.0, -20},  {0.0, -20},   {-0.5, -15},
                          {-30.0, -15}, {-30.5, -10}, {-40.0, -10}, {-45.0, 99.0}};
    for (const Case& c : cases) {
        TxTestStepCfg step = Asking(false);
        step.caLeakageCheck = true;
        RecordingSink sink;
        CheckTasTxQuality(sink, Criteria(), step, Measured(), Lte(c.target, 50));
        ASSERT_EQ(sink.rows.size(), 1u) << c.target;
        EXPECT_DOUBLE_EQ(sink.rows[0].upper, c.limit) << c.target;
    }
}

TEST(TasQualityChecks, UnmeasuredRippleRangeIsNeitherJudgedNorReported) {
    TxTestStepCfg step = Asking(false);
    step.flatnessCheck = true;
    TasTxQuality q = Measured();
    q.ripple[1] = -1;
    q.flatness[1] = 99.0;  // would fail if judged
    RecordingSink sink;
    EXPECT_TRUE(CheckTasTxQuality(sink, Criteria(), step, q, Lte(20, 50)));
    EXPECT_EQ(sink.Find("RippleRange2"), nullptr);
    EXPECT_EQ(sink.Find("FlatnessRP2"), nullptr);
    ASSERT_NE(sink.Find("FlatnessRP21"), nullptr);
    // A failed ripple range fails the check on its flag alone.
    q.ripple[0] = 1;
    RecordingSink failed;
    EXPECT_FALSE(CheckTasTxQuality(failed, Criteria(), step, q, Lte(20, 50)));
    EXPECT_TRUE(failed.Find("FlatnessRP1")->pass);
}

TEST(TasQualityChecks, NrObwTakesTheNrBandwidthIndexOfTheFirstChannel) {
    TxTestStepCfg step = Asking(false);
    step.obwCheck = true;
    TasQualityContext nr = Lte(20, 100);
    nr.lte = false;
    RecordingSink sink;
    CheckTasTxQuality(sink, Criteria(), step, Measured(), nr);
    ASSERT_EQ(sink.rows.size(), 1u);
    EXPECT_DOUBLE_EQ(sink.rows[0].upper, 214.0);  // 100 MHz is index 14
}

}  // namespace
}  // namespace QUORCalibrationLibrary
