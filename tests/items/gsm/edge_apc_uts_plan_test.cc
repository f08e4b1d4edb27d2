// The EDGE Tx power item's part in the uplink fast-hopping calibration: the EPSK sweeps it
// arranges into the plan, and the PCL DACs it takes from an executed plan, checked against the
// bench's PA model.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edge_apc_test_support.h"
#include "items/gsm/gge_fhc_uts_class.h"
#include "uts_plan_test_support.h"

namespace QUORCalibrationLibrary {
namespace edge_testing {
namespace {

using driver_testing::LinesWith;
using uts_testing::ExecuteDacSweeps;
using uts_testing::ExpectRefused;
using uts_testing::PlanOf;

class EdgeUtsPlanTest : public EdgeApcTest {
  protected:
    // An item with its configuration, initial values and GSM settings (C0) read.
    std::unique_ptr<CEdgeApcClass> Prepared(const std::string& mask, const std::string& table = "",
                                            const std::string& ini = "") {
        UseEdgeCfg(mask, table);
        UseEdgeIni(ini);
        auto item = PreparedEdgeItem();
        item->ParseGsmCalibrationConfig(Id(), handle_->GetCfg());
        return item;
    }
    void SetItcPcl(uint32_t value) { uts_testing::SetItcPcl(Id(), value); }
};

TEST_F(EdgeUtsPlanTest, TheMiddleChannelPlanIsOneEpskSweepOfThePlansStepsAtC0) {
    for (const bool gprs : {false, true}) {
        g_gge.capability = gprs ? kGgeCapabilityGprs : 0;
        handle_->ResetTargetInfo();
        auto item = Prepared("0x04");
        GgeUtsPlan plan = PlanOf(2, 1, 0, 20, 2, 3);
        item->ArrangeCalibrationPlan(plan);

        ASSERT_EQ(plan.entries.size(), 1u);
        const GgeUtsPlanEntry& entry = plan.entries[0];
        EXPECT_EQ(entry.request.stepCount, 20);
        EXPECT_EQ(entry.request.apcDcOffset[2], item->GetApcDcOffset(2));
        EXPECT_EQ(entry.instrument.stepCount, 20);
        EXPECT_EQ(entry.instrument.stepCount2, 20);
        EXPECT_EQ(entry.instrument.modulation, 1);
        EXPECT_EQ(entry.instrument.channelSweep, 0);
        EXPECT_DOUBLE_EQ(entry.instrument.targetPower, 28.0);
        EXPECT_EQ(entry.instrument.repeat_cnt, 3u);
        for (int i = 0; i < 20; ++i) {
            const USS& step = entry.request.uss[i];
            EXPECT_EQ(step.band, 2u);
            EXPECT_EQ(step.arfcn, CfgC0(2));
            EXPECT_EQ(step.slots, 2);
            EXPECT_EQ(step.dacSweep, 1);
            EXPECT_EQ(step.repeat_cnt, 1u);
            EXPECT_EQ(step.afcDac, static_cast<uint16_t>(item->GetStoredAfcDac()));
            EXPECT_EQ(step.tsc, item->GetTrainingSequence());
            EXPECT_EQ(step.modeFlags, gprs ? 8u : 4u);
            for (int slot = 0; slot < 4; ++slot) {
                EXPECT_EQ(step.modulationCode[slot], 11u);
                EXPECT_EQ(step.paVbias[slot], 0);
                EXPECT_EQ(step.itcFlag[slot], 0);
            }
            const GgeUtsInstrumentStep& measured = entry.instrument.step[i];
            EXPECT_EQ(measured.band, 2);
            EXPECT_EQ(measured.arfcn, CfgC0(2));
            EXPECT_NEAR(measured.uplinkMHz, UplinkMHz(2, CfgC0(2)), 1e-9);
            EXPECT_EQ(measured.slots, 2);
            EXPECT_EQ(measured.repeat, 1u);
        }
        EXPECT_EQ(entry.request.uss[20].band, 0u) << "no step beyond the plan's";
    }
}

// The plan as the uplink item runs it: a linear sweep of raw DACs measured on the PA model.
// Every PCL's DAC then gives its wanted power, with its correction, at C0 once the phone
// applies its weight there. The test fills the arranged plan itself, to give the evaluation
// every math mode and a weighted C0 sub-band alone; each burst reads the phone's true output
// at its antenna, as a tester that reads 8PSK bursts as they are would. The run on the bench
// is the uplink item's own test below.
TEST_F(EdgeUtsPlanTest, AnExecutedPlanGivesEveryPclItsWantedPowerOnThePaModel) {
    struct Case {
        uint32_t band;
        int32_t mathMode;
        const char* ini;  // the band's sub-bands: C0 in one whose weight is not 1
        double weight;
    } const cases[] = {
        {2, 0, "", 1.0},
        {2, 1, "", 1.0},
        {3, 0, "", 1.0},
        {4, 1, "", 1.0},
        {3, 0,
         "[EPSK DCS1800 level, ramp]\nSubband max arfcn=600,750,885,-1\n"
         "Subband high weight=1,0.9,1\nSubband low weight=1,0.9,1\n",
         14745.0 / 16384.0},
    };
    const std::string corrections =
        "GSM850_EPSK_CORRECTION=0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n"
        "GSM900_EPSK_CORRECTION=0,0,0.5,0,0,0,0,0,0,0,0,0,0,0,-0.5\n"
        "DCS1800_EPSK_CORRECTION=0.5,-0.5,0.5,0,0,0,0,0,0,0,0,0,0,0,0,0\n"
        "PCS1900_EPSK_CORRECTION=0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n";
    for (const Case& c : cases) {
        auto item = Prepared("0x1E", corrections, c.ini);
        GgeUtsPlan plan = PlanOf(int32_t(c.band), 1, c.mathMode, 24);
        item->ArrangeCalibrationPlan(plan);
        const uint32_t c0 = CfgC0(c.band);
        ExecuteDacSweeps(&plan, 900, 0,
                         [&](double dac) { return ModelOutputDbm(c.band, dac, c0); });
        item->EvaluateCalibrationResult(plan);

        const int levels = c.band <= 2 ? 15 : 16;
        for (int i = 0; i < levels; ++i) {
            const uint16_t dac = item->RampTable(c.band).powerLevel[i];
            EXPECT_LE(dac, 1023);
            const double wanted =
                CfgEpskWanted(c.band, size_t(i)) + CfgNumber(c.band, "_EPSK_CORRECTION", size_t(i));
            EXPECT_NEAR(ModelOutputDbm(c.band, dac * c.weight, c0), wanted, 0.1)
                << "band " << c.band << " mode " << c.mathMode << " level " << i;
        }
    }
}

TEST_F(EdgeUtsPlanTest, PlansTheEvaluationCannotUseAreRefused) {
    struct Case {
        const char* what;
        int32_t band;
        int32_t mathMode;
        bool empty;
        bool flat;  // every burst measures the same power
        int32_t code;
        const char* detail;
    } const cases[] = {
        {"no entry", 2, 0, true, false, 3000, "plan entry"},
        {"no band", 0, 0, false, false, 3000, "Undefined FrequencyBand"},
        {"past the bands", 5, 0, false, false, 3000, "Undefined FrequencyBand"},
        {"unknown math mode", 2, 2, false, false, 1002, "Unsupported math mode."},
        {"flat powers give no curve", 2, 1, false, true, 3000, "no curve value"},
    };
    for (const Case& c : cases) {
        auto item = Prepared("0x04");
        const EpskRampTable before = item->RampTable(2);
        GgeUtsPlan plan = PlanOf(2, 1, c.mathMode, 20);
        item->ArrangeCalibrationPlan(plan);
        ExecuteDacSweeps(&plan, 900, 0, [&](double dac) {
            return c.flat ? 20.0 : ModelOutputDbm(2, dac, CfgC0(2));
        });
        if (c.empty) {
            plan.entries.clear();
        }
        plan.band = c.band;
        ExpectRefused([&] { item->EvaluateCalibrationResult(plan); }, c.code, c.detail, c.what);
        EXPECT_EQ(
            std::memcmp(item->RampTable(2).powerLevel, before.powerLevel, sizeof before.powerLevel),
            0)
            << c.what;
    }
}

// GSM900 with C0 65 inside the second of five sub-bands.
constexpr const char kGsm900Subbands[] =
    "[EPSK GSM900 level, ramp]\nSubband max arfcn=30,70,124,990,1023,-1\n"
    "TX power level=200,220,240,260,280,300,320,340,360,380,400,420,440,460,480,480\n"
    "Subband high weight=0.9,0.9,0.9,0.9,0.9\nSubband low weight=0.9,0.9,0.9,0.9,0.9\n";

TEST_F(EdgeUtsPlanTest, TheSubbandPlanSweepsAroundThePclsDacOnEverySubbandButC0s) {
    for (const int32_t mathMode : {0, 1}) {
        auto item = Prepared("0x04", "GSM900_SUBBAND_FLATNESS_CHECK_PCL=15\n", kGsm900Subbands);
        GgeUtsPlan plan = PlanOf(2, 1, mathMode, 50);
        item->ArrangeSubbandCalibrationPlan(plan, 50);

        ASSERT_EQ(plan.entries.size(), 1u);
        const GgeUtsPlanEntry& entry = plan.entries[0];
        // Four sub-bands besides C0's, four samples each.
        ASSERT_EQ(entry.request.stepCount, 16);
        EXPECT_EQ(entry.instrument.stepCount, 16);
        EXPECT_EQ(entry.instrument.stepCount2, 16);
        EXPECT_EQ(entry.instrument.channelSweep, 1);
        EXPECT_EQ(entry.instrument.modulation, 1);
        EXPECT_EQ(entry.instrument.repeat_cnt, 1u);
        // PCL 15 is level 4: wanted power 13 dBm, DAC 280.
        EXPECT_DOUBLE_EQ(entry.instrument.targetPower, 14.0);
        EXPECT_EQ(entry.request.apcDcOffset[2], item->GetApcDcOffset(2));
        const uint16_t centres[4] = {15, 97, 982, 1006};
        const int expected[2][4] = {{292, 284, 276, 268}, {268, 276, 284, 292}};
        for (int k = 0; k < 16; ++k) {
            const USS& step = entry.request.uss[k];
            EXPECT_EQ(step.arfcn, centres[k / 4]) << k;
            EXPECT_EQ(step.apc_dac_pcl_value[0], expected[mathMode][k % 4]) << k;
            EXPECT_EQ(step.slots, 1);
            EXPECT_EQ(step.dacSweep, 1);
            // Level 4 of the INI's Vbias entries (1, 2, 3, then zeros).
            EXPECT_EQ(step.paVbias[0], 0);
            EXPECT_EQ(entry.instrument.step[k].arfcn, centres[k / 4]);
            EXPECT_NEAR(entry.instrument.step[k].uplinkMHz, UplinkMHz(2, centres[k / 4]), 1e-9);
        }
        // The sub-band of C0 gets weight 1 before anything is measured; the others keep theirs.
        EXPECT_EQ(item->RampTable(2).subband[1].highWeight, 16384);
        EXPECT_EQ(item->RampTable(2).subband[1].lowWeight, 16384);
        EXPECT_EQ(item->RampTable(2).subband[0].highWeight, 14745);
        EXPECT_EQ(LinesWith("Skip 30 ~ C0(65) ~ 70").size(), size_t(mathMode + 1));
    }
}

TEST_F(EdgeUtsPlanTest, SubbandStepsCarryThePclsVbiasAndWhetherItLiesBeyondTheItcPcl) {
    struct Case {
        int pcl;        // GSM900 flatness check PCL
        uint32_t itc;   // the phone's answer (low half: GSM850/GSM900)
        uint8_t vbias;  // level index 19 - pcl of the Vbias entries 1, 2, 3
        uint8_t beyondItc;
    } const cases[] = {
        {19, 0xFFFF0010u, 1, 1},  // level 0; PCL 19 above ITC 16
        {18, 0x00000012u, 2, 0},  // level 1; PCL 18 at ITC 18
        {17, 0x0012000Fu, 3, 1},  // level 2; the high half is not GSM900's
        {11, 0xFFFFFFFFu, 0, 0},  // level 8, the first past the eight entries
        {5, 0xFFFFFFFFu, 0, 0},   // level 14 lies beyond the eight entries
    };
    for (const Case& c : cases) {
        SetItcPcl(c.itc);
        auto item =
            Prepared("0x04", "GSM900_SUBBAND_FLATNESS_CHECK_PCL=" + std::to_string(c.pcl) + "\n",
                     kGsm900Subbands);
        GgeUtsPlan plan = PlanOf(2, 1, 0, 50);
        item->ArrangeSubbandCalibrationPlan(plan, 50);
        ASSERT_EQ(plan.entries.size(), 1u);
        const USS& step = plan.entries[0].request.uss[0];
        for (int slot = 0; slot < 4; ++slot) {
            EXPECT_EQ(step.paVbias[slot], c.vbias) << "PCL " << c.pcl;
            EXPECT_EQ(step.itcFlag[slot], c.beyondItc) << "PCL " << c.pcl;
        }
        // The phone is given a second to answer its ITC PCLs.
        std::vector<std::string> queries;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "QUOR_QueryITC_PCL_r") {
                queries.push_back(entry.fields);
            }
        }
        EXPECT_FALSE(queries.empty()) << "PCL " << c.pcl;
        for (const std::string& fields : queries) {
            EXPECT_EQ(fields, "timeout=1000") << "PCL " << c.pcl;
        }
    }
}

TEST_F(EdgeUtsPlanTest, TwoSamplesSweepEachSubbandAtTheEndsOfItsRangeInEachPass) {
    // PCL 15 is level 4 (DAC 280), swept over the default range of 12 DACs: 292 and 268, from
    // the top in math mode 0, on each of the four sub-bands that do not hold C0. With the low
    // weighting a second pass follows at the sub-band's mid level, PCL 17 (level 2, DAC 240),
    // over the mid-level range of 20 DACs: 260 and 220.
    struct Case {
        const char* table;
        int steps;
        int passDacs[2][2];
    } const cases[] = {
        {"", 8, {{292, 268}, {292, 268}}},
        {"SUBBAND_LOW_WEIGHTING_CAL=1\nFHC_MAX_PCL_DAC_DELTA_RANGE_MID_LEVEL=20\n",
         16,
         {{292, 268}, {260, 220}}},
    };
    for (const Case& c : cases) {
        auto item = Prepared("0x04",
                             std::string("GSM900_SUBBAND_FLATNESS_CHECK_PCL=15\n"
                                         "FHC_MAX_PCL_DAC_DELTA_SAMPLES=2\n") +
                                 c.table,
                             std::string(kGsm900Subbands) + "Subband mid level=17,17,17,17,17\n");
        GgeUtsPlan plan = PlanOf(2, 1, 0, 50);
        item->ArrangeSubbandCalibrationPlan(plan, 50);
        ASSERT_EQ(plan.entries.size(), 1u) << c.table;
        const GgeUtsPlanEntry& entry = plan.entries[0];
        ASSERT_EQ(entry.request.stepCount, c.steps) << c.table;
        for (int k = 0; k < c.steps; ++k) {
            EXPECT_EQ(entry.request.uss[k].apc_dac_pcl_value[0], c.passDacs[k / 8][k % 2])
                << c.table << " step " << k;
        }
    }
}

TEST_F(EdgeUtsPlanTest, AFailedItcQueryLeavesItsErrorAndTheSubbandPlanUsesPcl21) {
    auto item = Prepared("0x04", "GSM900_SUBBAND_FLATNESS_CHECK_PCL=19\n", kGsm900Subbands);
    Fail("QUOR_QueryITC_PCL_r");
    GgeUtsPlan plan = PlanOf(2, 1, 0, 50);
    item->ArrangeSubbandCalibrationPlan(plan, 50);
    ASSERT_EQ(plan.entries.size(), 1u);
    EXPECT_EQ(plan.entries[0].request.uss[0].itcFlag[0], 0) << "PCL 19 is not above 21";
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4001);
    EXPECT_NE(std::string(item->ErrorStatus().GetStatusText()).find("QUOR_QueryITC_PCL_r"),
              std::string::npos);
}

TEST_F(EdgeUtsPlanTest, SweepsNearTheDacsEndsStayWithinItsRange) {
    struct Case {
        const char* levels;
        int first;  // of the four DACs, math mode 0 (from the top)
        int last;
    } const cases[] = {
        {"5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5", 17, 0},
        {"1015,1015,1015,1015,1015,1015,1015,1015,1015,1015,1015,1015,1015,1015,1015,1015", 1023,
         1003},
    };
    for (const Case& c : cases) {
        auto item = Prepared("0x04", "",
                             std::string("[EPSK GSM900 level, ramp]\nSubband max arfcn=30,124,-1\n"
                                         "TX power level=") +
                                 c.levels + "\n");
        GgeUtsPlan plan = PlanOf(2, 1, 0, 50);
        item->ArrangeSubbandCalibrationPlan(plan, 50);
        ASSERT_EQ(plan.entries.size(), 1u);
        ASSERT_EQ(plan.entries[0].request.stepCount, 4);
        EXPECT_EQ(plan.entries[0].request.uss[0].apc_dac_pcl_value[0], c.first) << c.levels;
        EXPECT_EQ(plan.entries[0].request.uss[3].apc_dac_pcl_value[0], c.last) << c.levels;
    }
}

TEST_F(EdgeUtsPlanTest, SubbandPlansBeyondTheirLimitsAreRefusedAndLeftEmpty) {
    struct Case {
        const char* what;
        std::string table;
        int32_t band;
        uint16_t maxSteps;
        int32_t code;
        const char* detail;
        const char* log;
    } const cases[] = {
        // Two passes over ten sub-bands of four samples: the 51st step does not fit.
        {"steps", "SUBBAND_LOW_WEIGHTING_CAL=1\n", 2, 50, 3000, "uss_idx",
         "Measurement step exceeds the limitation(50)"},
        {"one sample", "FHC_MAX_PCL_DAC_DELTA_SAMPLES=1\n", 2, 50, 1002,
         "FHC_MAX_PCL_DAC_DELTA_SAMPLES", nullptr},
        {"band", "", -1, 50, 3000, "Undefined FrequencyBand", "Undefined FrequencyBand"},
    };
    for (const Case& c : cases) {
        auto item = Prepared("0x04", c.table,
                             "[EPSK GSM900 level, ramp]\n"
                             "Subband max arfcn=10,20,30,40,50,60,70,80,90,100,124,-1\n"
                             "Subband mid level=19,19,19,19,19,19,19,19,19,19,19\n");
        GgeUtsPlan plan = PlanOf(c.band, 1, 0, 50);
        plan.entries.resize(1);
        ExpectRefused([&] { item->ArrangeSubbandCalibrationPlan(plan, c.maxSteps); }, c.code,
                      c.detail, c.what);
        EXPECT_TRUE(plan.entries.empty()) << c.what;
        if (c.log != nullptr) {
            EXPECT_FALSE(LinesWith(c.log).empty()) << c.what;
        }
    }
    // Swept on their highest channels, a sub-band ending at channel 300 of GSM900 (0 to 124,
    // 955 to 1023) has no uplink carrier for the tester to measure at: a setting error.
    auto item = Prepared("0x04", "TX_SUBBAND_CALIBRATED_ON_MAX_ARFCN=1\n",
                         "[EPSK GSM900 level, ramp]\n"
                         "Subband max arfcn=10,20,30,40,50,60,70,80,90,300,124,-1\n"
                         "Subband mid level=19,19,19,19,19,19,19,19,19,19,19\n");
    GgeUtsPlan plan = PlanOf(2, 1, 0, 50);
    ExpectRefused([&] { item->ArrangeSubbandCalibrationPlan(plan, 100); }, 1002, "arfcn",
                  "a channel outside the band");
    EXPECT_TRUE(plan.entries.empty());
}

// Arrangement, execution on the bench's phone and tester and evaluation in one go: the uplink
// item's middle-channel run with this item as its EPSK companion.
TEST_F(EdgeUtsPlanTest, TheUplinkItemsMiddleChannelRunCalibratesEveryPclOnTheBench) {
    for (const int mathMode : {0, 1}) {
        const std::string mode = std::to_string(mathMode);
        auto item = Prepared("0x0C",
                             "FHC_UTS_GSM900_EPSK_POWER_COMPENSATE=0\n"
                             "FHC_UTS_DCS1800_EPSK_POWER_COMPENSATE=0\n"
                             "FHC_UTS_GSM900_EPSK_MATH_MODE=" +
                                 mode + "\nFHC_UTS_DCS1800_EPSK_MATH_MODE=" + mode + "\n");
        CGgeFhcUtsClass uts(handle_, id_, nullptr, item.get(), true);
        uts.ParseCalibrationConfig();
        uts.ParseGsmCalibrationConfig(Id(), handle_->GetCfg());
        const EpskRampTable gsm850 = item->RampTable(1);
        uts.StartMiddleChannelCalibration();

        for (const uint32_t band : {2u, 3u}) {
            const int levels = band == 2 ? 15 : 16;
            for (int i = 0; i < levels; ++i) {
                const uint16_t dac = item->RampTable(band).powerLevel[i];
                EXPECT_NEAR(ModelOutputDbm(band, dac, CfgC0(band)), TrueEpskTarget(band, size_t(i)),
                            0.1)
                    << "mode " << mathMode << " band " << band << " level " << i;
            }
        }
        EXPECT_EQ(
            std::memcmp(item->RampTable(1).powerLevel, gsm850.powerLevel, sizeof gsm850.powerLevel),
            0)
            << "a band outside the mask is left as it was";
        // Each sweep is given ten seconds to be sent.
        int sweeps = 0;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "QUOR_Rf_StartFdtUL_r") {
                ++sweeps;
                EXPECT_EQ(entry.fields.rfind("timeout=10000 ", 0), 0u)
                    << "mode " << mathMode << ": " << entry.fields;
            }
        }
        EXPECT_GT(sweeps, 0) << "mode " << mathMode;
    }
}

}  // namespace
}  // namespace edge_testing
}  // namespace QUORCalibrationLibrary
