// The GMSK Tx power item's part in the uplink fast-hopping calibration: the DAC sweeps it
// arranges into the plan, and the level DACs it takes from an executed plan, checked against
// a PA model of the phone.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "items/gsm/gge_fhc_uts_class.h"
#include "items/gsm/gsm_apc_class.h"
#include "items/gsm/gsm_apc_ex_class.h"
#include "items/gsm/gsm_apc_test_support.h"
#include "uts_plan_test_support.h"

namespace QUORCalibrationLibrary {
namespace gsm_testing {
namespace {

using driver_testing::LinesWith;
using uts_testing::ExecuteDacSweeps;
using uts_testing::ExpectRefused;
using uts_testing::PlanOf;

// The band number doubles as the index into the bench's per-band arrays, such as kRampLid and
// apcDcOffset, whose entry 0 belongs to no band.
constexpr uint32_t kGsm900 = 2;

// Holds what the plan tests share: a phone with a known PA, a CFG whose wanted powers the results
// are compared with, and a prepared item. A test sets the minimum power itself where it needs one,
// since that value decides whether the plan gets one entry or two.
class GsmUtsPlanTest : public GsmBaseTest {
  protected:
    void SetUp() override {
        GsmBaseTest::SetUp();
        PrepareGsmTxBench(Id());
        // GSM900's PA: linear in the DAC (12 codes per dB from -8 dBm), compressing towards
        // 37 dBm, flat across the band.
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        // The truth is edited as a copy, so none of these values reaches the simulated phone
        // before the Set call at the end.
        quorsim::TxChainTruth& chain = truth.tx[{quorsim::SimRat::kGsm, int(kGsm900)}];
        chain.p0Dbm = -8.0;
        // At 12 codes per dB, a wanted 5 dBm needs about (5 + 8) * 12 = code 156, and 13 dBm about
        // code 252. The compression near saturation adds to this for the highest levels.
        chain.dbPerCode = 1.0 / 12.0;
        chain.saturationDbm = 37.0;
        chain.kneeDb = 1.0;
        // Without tilt, ripple and temperature drift the output depends on the code alone, so a
        // DAC found in a sweep can be checked later with one model call at C0.
        chain.tiltDbPer100MHz = 0.0;
        chain.rippleDb = 0.0;
        chain.tempCoeffDbPerC = 0.0;
        quorsim::truth::Set(Id(), truth);
    }
    // The CFG with the band mask, GSM900's C0 and wanted powers and further "TX PCL table"
    // lines.
    void UseGsm900Cfg(const std::string& table, const std::string& mask) {
        // The extra lines are appended last and so fall into "TX PCL table"; each has to end with
        // a newline. The 15 wanted powers run from level 0 (PCL 19, 5 dBm) to level 14 (PCL 5,
        // 32.2 dBm), so a level is 19 minus its PCL.
        UseCfg("[Frequency Bank]\nbank=" + mask + "\n[C0 for each Bank]\narfcn_C0_GSM=65\n" +
               "[TX PCL table]\nGSM900_WANTED_P=5,7,9,11,13,15,17,19,21,23,25,27,29,30.5,32.2\n" +
               table);
    }
    // Read back from the CFG in use, so the expected channel follows the text the item was given.
    // It needs UseGsm900Cfg to have run first.
    uint32_t CfgC0() { return static_cast<uint32_t>(CfgGsmC0(*handle_->GetCfg(), kGsm900)); }
    double CfgWanted(int level) {
        return CfgGmskWanted(*handle_->GetCfg(), kGsm900, size_t(level));
    }
    // The CFG and INI have to be in place before the item is built and parses them. The default
    // mask 0x1E has bits 1 to 4 set, while 0x04 has only bit 2, the number of GSM900.
    std::unique_ptr<CGSMApcClass> Prepared(const std::string& table = "",
                                           const std::string& mask = "0x1E") {
        UseGsm900Cfg(table, mask);
        UseIni("");
        auto item = std::make_unique<CGSMApcClass>(handle_, id_, true);
        item->ParseCalibrationConfig();
        item->PopulateInitialValues();
        item->ParseGsmCalibrationConfig(Id(), handle_->GetCfg());
        // High offset 200, low offset 100: they differ so that a test can tell from a request
        // which of the two an entry runs with.
        item->SetApcDcOffsets(kGsm900, 200, 100);
        return item;
    }
    // The phone's true GMSK output at its antenna for a GSM900 DAC at C0; a DAC between two
    // codes lies on the line between their outputs. The plan tests below fill the arranged
    // plans with it themselves, to give the evaluation drives, offsets and entries the bench
    // run does not make; the bench run is the uplink item's own test.
    double Model(double dac) {
        // Fractions arise where a level's DAC is scaled by a sub-band weight: 400 * 15000 / 16384
        // is 366.2, which gives the output of code 366 plus 0.2 of the step to 367. A whole DAC
        // returns directly and does not ask for the code above it.
        const double below = std::floor(dac);
        const double low = ModelGmskPowerDbm(id_, kGsm900, CfgC0(), static_cast<int>(below));
        return dac == below
                   ? low
                   : low + (dac - below) * (ModelGmskPowerDbm(id_, kGsm900, CfgC0(),
                                                              static_cast<int>(below) + 1) -
                                            low);
    }
    // GSM900's sub-bands: C0 (65) in the second of five, each weighted as given.
    static void UseSubbands(CGSMApcClass& item, uint16_t levelDac, uint16_t weight = 15000) {
        // The reference reaches into the item's own table, so the changes hold for the arrangement
        // and evaluation that follow. The sub-bands after the fifth are marked unused, and the
        // condition keeps the index within the five maxima.
        GsmRampTable& table = item.RampTable(kGsm900);
        const int16_t maxima[] = {30, 70, 124, 990, 1023};
        for (size_t s = 0; s < kGsmSubbandCount; ++s) {
            table.subbands[s] = {s < 5 ? maxima[s] : kGsmSubbandUnused, 19, weight, weight};
        }
        // With the same DAC on every level, the expected centre of a sub-band sweep does not
        // depend on which level its PCL selects.
        for (uint16_t& dac : table.levelDac) {
            dac = levelDac;
        }
    }
};

// A minimum of 0 dBm lies below every wanted power, so one sweep with the high offset is enough.
// At 12 dBm the levels wanting 5, 7, 9 and 11 dBm fall below the split and a second sweep with the
// low offset is added.
TEST_F(GsmUtsPlanTest, ThePclPlanSweepsAtC0OnceOrTwiceByTheLowPowerSplit) {
    struct Case {
        int32_t minimumPower;  // dBm; 0 keeps every GSM900 PCL above it
        size_t entries;
    } const cases[] = {{0, 1}, {12, 2}};
    for (const Case& c : cases) {
        // The capability is changed and the target info reset before the item is built. The mode
        // flags expected of each step depend on it: 8 with GPRS, 4 without.
        g_gge.capability = c.entries == 2 ? kGgeCapabilityGprs : 0;
        handle_->ResetTargetInfo();
        auto item = Prepared();
        item->SetMinimumPower(kGsm900, c.minimumPower);
        // 30 is the number of samples. The 2 comes back as the slots of every step and the 4 as
        // the instrument's repeat count, while each step's own repeat count stays 1.
        GgeUtsPlan plan = PlanOf(int32_t(kGsm900), 0, 0, 30, 2, 4);
        item->ArrangeCalibrationPlan(plan);

        ASSERT_EQ(plan.entries.size(), c.entries);
        for (size_t r = 0; r < c.entries; ++r) {
            const GgeUtsPlanEntry& entry = plan.entries[r];
            EXPECT_EQ(entry.request.stepCount, 30);
            EXPECT_EQ(entry.request.apcDcOffset[kGsm900], r == 0 ? 200 : 100) << r;
            EXPECT_EQ(entry.instrument.stepCount, 30);
            EXPECT_EQ(entry.instrument.stepCount2, 30);
            EXPECT_EQ(entry.instrument.modulation, 0);
            EXPECT_EQ(entry.instrument.channelSweep, 0);
            EXPECT_DOUBLE_EQ(entry.instrument.targetPower, 33.0);
            EXPECT_EQ(entry.instrument.repeat_cnt, 4u);
            // All 30 steps stay on one channel, and their DAC field is 0 with the sweep flag set.
            // The sub-band plan differs here: its steps carry explicit DACs.
            for (int i = 0; i < 30; ++i) {
                const USS& step = entry.request.uss[i];
                EXPECT_EQ(step.band, kGsm900);
                EXPECT_EQ(step.arfcn, CfgC0());
                EXPECT_EQ(step.slots, 2);
                EXPECT_EQ(step.dacSweep, 1);
                EXPECT_EQ(step.apc_dac_pcl_value[0], 0);
                EXPECT_EQ(step.repeat_cnt, 1u);
                EXPECT_EQ(step.modeFlags, c.entries == 2 ? 8u : 4u);
                // All four slots carry the modulation code, although only two are in use.
                for (int slot = 0; slot < 4; ++slot) {
                    EXPECT_EQ(step.modulationCode[slot], 1u);
                }
                EXPECT_EQ(entry.instrument.step[i].arfcn, CfgC0());
                double uplinkMHz = NAN;
                // For C0 = 65 the uplink carrier is 890 + 0.2 * 65 = 903 MHz.
                ASSERT_EQ(BenchGsmCarrierMHz(kGsm900, CfgC0(), false, &uplinkMHz), 0);
                EXPECT_NEAR(entry.instrument.step[i].uplinkMHz, uplinkMHz, 1e-9);
                EXPECT_EQ(entry.instrument.step[i].slots, 2);
                EXPECT_EQ(entry.instrument.step[i].repeat, 1u);
            }
        }
    }
    // A plan of no samples arranges its round with no steps; the arrangement refuses nothing.
    handle_->ResetTargetInfo();
    auto item = Prepared();
    item->SetMinimumPower(kGsm900, 0);
    GgeUtsPlan plan = PlanOf(int32_t(kGsm900), 0, 0, 0, 2, 4);
    item->ArrangeCalibrationPlan(plan);
    ASSERT_EQ(plan.entries.size(), 1u);
    EXPECT_EQ(plan.entries[0].request.stepCount, 0);
    EXPECT_EQ(plan.entries[0].instrument.stepCount2, 0);
}

// With two entries the first gives the levels from the split up, the second those below it:
// the low DC offset the second runs with shows as another PA gain. The phone scales a level's
// DAC by the weight of C0's sub-band.
TEST_F(GsmUtsPlanTest, AnExecutedPlanGivesEveryLevelItsWantedPowerOnThePaModel) {
    // Both math modes have to reach the wanted powers, with and without a split. Weight 16384
    // stands for 1.0; with 15000 the phone applies only about 0.92 of the stored DAC, so the
    // stored one has to be larger by the inverse.
    struct Case {
        int32_t minimumPower;
        int32_t mathMode;
        uint16_t weight;
    } const cases[] = {{0, 0, 16384}, {0, 1, 16384}, {12, 0, 16384}, {12, 1, 15000}};
    for (const Case& c : cases) {
        auto item = Prepared();
        item->SetMinimumPower(kGsm900, c.minimumPower);
        // The weights have to be in the table before the evaluation uses them. The level DACs
        // start at 0, so a correct value afterwards can only come from the evaluation.
        UseSubbands(*item, 0, c.weight);
        GgeUtsPlan plan = PlanOf(int32_t(kGsm900), 0, c.mathMode, 30);
        item->ArrangeCalibrationPlan(plan);
        // The second entry measures 1.5 dB less at the same DAC. A level taken from the wrong
        // entry would therefore miss its wanted power by far more than the 0.1 dB allowed.
        const double gain[2] = {0.0, -1.5};
        ExecuteDacSweeps(&plan, 900, 0,
                         [&](size_t entry, double dac) { return Model(dac) + gain[entry]; });
        item->EvaluateCalibrationResult(plan);

        // PCL 15 (13 dBm) is the lowest at or above 12 dBm: level 4.
        const int split = plan.entries.size() == 2 ? 4 : 0;
        for (int level = 0; level < 15; ++level) {
            const uint16_t dac = item->RampTable(kGsm900).levelDac[level];
            // The check follows the phone's path: scale the stored DAC, then apply the gain of the
            // entry the level belongs to. Below the split, level 0 wants 5 dBm, so the model has
            // to give 6.5 dBm, about code 174; with weight 15000 the stored DAC is then about 190.
            const double output =
                Model(dac * c.weight / 16384.0) + (level < split ? gain[1] : gain[0]);
            EXPECT_NEAR(output, CfgWanted(level), 0.1)
                << "minimum " << c.minimumPower << " mode " << c.mathMode << " level " << level;
        }
    }
}

// Each plan is first arranged and executed in a valid form and only then spoiled, so the refusal
// comes from the evaluation. One or two entries are usable, and a curve needs more than one
// sample.
TEST_F(GsmUtsPlanTest, PlansTheEvaluationCannotUseAreRefused) {
    struct Case {
        const char* what;
        int32_t band;
        size_t entries;
        int32_t steps;
        const char* detail;
    } const cases[] = {
        {"no entry", 2, 0, 30, "plan entry"},
        {"three entries", 2, 3, 30, "plan entry"},
        {"one sample", 2, 1, 1, "CGSMApcClass::EvaluateCalibrationResult"},
        {"no band", 0, 1, 30, "Undefined FrequencyBand"},
    };
    for (const Case& c : cases) {
        auto item = Prepared();
        item->SetMinimumPower(kGsm900, 0);
        GgeUtsPlan plan = PlanOf(int32_t(kGsm900), 0, 0, 30);
        item->ArrangeCalibrationPlan(plan);
        ExecuteDacSweeps(&plan, 900, 0, [this](double dac) { return Model(dac); });
        // Shrinks the plan or fills it up with copies of the first, properly measured entry, so
        // that only the number of entries is wrong.
        plan.entries.resize(c.entries, plan.entries[0]);
        plan.stepCount = c.steps;
        plan.band = c.band;
        // A copy, not a reference: it is compared after the refusal to show that no level DAC was
        // changed on the way to the error.
        const GsmRampTable before = item->RampTable(kGsm900);
        ExpectRefused([&] { item->EvaluateCalibrationResult(plan); }, 3000, c.detail, c.what);
        EXPECT_EQ(
            std::memcmp(item->RampTable(kGsm900).levelDac, before.levelDac, sizeof before.levelDac),
            0)
            << c.what;
    }
}

// Four sub-bands remain without C0's, and each is swept with four DACs, which gives 16 steps. The
// DACs span 400 plus and minus 12 in steps of 8, falling in math mode 0 and rising in mode 1.
TEST_F(GsmUtsPlanTest, TheSubbandPlanSweepsAroundTheLevelsDacOnEverySubbandButC0s) {
    struct Case {
        int32_t mathMode;
        bool onMaxArfcn;
        int32_t minimumPower;  // 10 dBm: PCL 19 lies below the split and takes the low offset
        int dacs[4];
    } const cases[] = {
        {0, false, 0, {412, 404, 396, 388}},
        {1, false, 0, {388, 396, 404, 412}},
        {0, true, 0, {412, 404, 396, 388}},
        {0, false, 10, {312, 304, 296, 288}},
    };
    for (const Case& c : cases) {
        auto item = Prepared(std::string("GSM900_SUBBAND_FLATNESS_CHECK_PCL=19\n") +
                             (c.onMaxArfcn ? "TX_SUBBAND_CALIBRATED_ON_MAX_ARFCN=1\n" : ""));
        // The request runs with the high offset 200 in every case. A level below the split will
        // use 100 instead, so its sweep is moved down by the difference: 400 + 100 - 200 = 300,
        // swept from 312 to 288.
        item->SetMinimumPower(kGsm900, c.minimumPower);
        UseSubbands(*item, 400);
        GgeUtsPlan plan = PlanOf(int32_t(kGsm900), 0, c.mathMode, 30);
        item->ArrangeSubbandCalibrationPlan(plan, 50);

        ASSERT_EQ(plan.entries.size(), 1u);
        const GgeUtsPlanEntry& entry = plan.entries[0];
        ASSERT_EQ(entry.request.stepCount, 16);
        EXPECT_EQ(entry.instrument.stepCount2, 16);
        EXPECT_EQ(entry.instrument.channelSweep, 1);
        EXPECT_EQ(entry.instrument.modulation, 0);
        EXPECT_EQ(entry.instrument.repeat_cnt, 1u);
        EXPECT_EQ(entry.request.apcDcOffset[kGsm900], 200);
        // PCL 19 wants 5 dBm.
        EXPECT_DOUBLE_EQ(entry.instrument.targetPower, 6.0);
        // The centres are the rounded-down middles of the ranges: (70 + 124) / 2 = 97 and (990 +
        // 1023) / 2 = 1006. The range ending at 990 starts at 975, where GSM900's upper block of
        // channels begins, so its middle is 982.
        const uint16_t centres[4] = {15, 97, 982, 1006};
        const uint16_t maxima[4] = {30, 124, 990, 1023};
        // The DAC changes fastest: step 5 is the second swept sub-band with the second DAC, 404 in
        // the first case.
        for (int k = 0; k < 16; ++k) {
            const USS& step = entry.request.uss[k];
            const uint16_t arfcn = c.onMaxArfcn ? maxima[k / 4] : centres[k / 4];
            EXPECT_EQ(step.arfcn, arfcn) << k;
            EXPECT_EQ(step.apc_dac_pcl_value[0], c.dacs[k % 4]) << k;
            EXPECT_EQ(step.slots, 1);
            EXPECT_EQ(step.dacSweep, 1);
            EXPECT_EQ(step.modulationCode[0], 1u);
            EXPECT_EQ(entry.instrument.step[k].arfcn, arfcn);
        }
        // Only the reference sub-band is reset; the others keep the 15000 from the set-up until
        // they are evaluated. The sweep is accordingly centred on the stored DAC 400 itself, not
        // on 400 scaled by the old weight.
        const GsmRampTable& table = item->RampTable(kGsm900);
        EXPECT_EQ(table.subbands[1].weightA, 0x4000) << "C0's sub-band is set to 1.0";
        EXPECT_EQ(table.subbands[1].weightB, 0x4000);
        EXPECT_EQ(table.subbands[0].weightA, 15000);
    }
}

TEST_F(GsmUtsPlanTest, WithC0InTheFirstSubbandEveryLaterOneIsSweptAtTheEndsOfItsRange) {
    // C0 (65) in the first of four sub-bands; two samples sweep DAC 400 by the default 12 DACs
    // to 412 and 388 on the highest channel of each later sub-band.
    auto item = Prepared(
        "GSM900_SUBBAND_FLATNESS_CHECK_PCL=19\nTX_SUBBAND_CALIBRATED_ON_MAX_ARFCN=1\n"
        "FHC_MAX_PCL_DAC_DELTA_SAMPLES=2\n");
    item->SetMinimumPower(kGsm900, 0);
    UseSubbands(*item, 400);
    // UseSubbands has laid out five sub-bands. Only their upper limits are replaced here, the
    // fifth becoming unused, so the weights of 15000 remain for the checks at the end.
    GsmRampTable& table = item->RampTable(kGsm900);
    const int16_t maxima[] = {70, 124, 990, 1023};
    for (size_t s = 0; s < kGsmSubbandCount; ++s) {
        table.subbands[s].maxArfcn = s < 4 ? maxima[s] : kGsmSubbandUnused;
    }
    GgeUtsPlan plan = PlanOf(int32_t(kGsm900), 0, 0, 30);
    item->ArrangeSubbandCalibrationPlan(plan, 50);
    ASSERT_EQ(plan.entries.size(), 1u);
    const GgeUtsPlanEntry& entry = plan.entries[0];
    ASSERT_EQ(entry.request.stepCount, 6);
    // Three later sub-bands with two DACs each give the six steps: steps 0 and 1 are on channel
    // 124, 2 and 3 on 990, 4 and 5 on 1023.
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(entry.request.uss[k].arfcn, maxima[1 + k / 2]) << k;
        EXPECT_EQ(entry.request.uss[k].apc_dac_pcl_value[0], k % 2 == 0 ? 412 : 388) << k;
    }
    EXPECT_EQ(item->RampTable(kGsm900).subbands[0].weightA, 0x4000) << "C0's sub-band is 1.0";
    EXPECT_EQ(item->RampTable(kGsm900).subbands[1].weightA, 15000);
}

// With the default sweep of plus and minus 12, DAC 5 gives 17 down to -7, which becomes 0, and DAC
// 1015 gives 1027, which becomes 1023, down to 1003. Each clipping also has to be logged.
TEST_F(GsmUtsPlanTest, SubbandSweepsNearTheDacsEndsAreClipped) {
    struct Case {
        uint16_t levelDac;
        int first;
        int last;
        const char* warning;
    } const cases[] = {
        {5, 17, 0, "calibrated subband dac less than 0, clipping to 0"},
        {1015, 1023, 1003, "calibrated subband dac over 1023, clipping to 1023"},
    };
    for (const Case& c : cases) {
        auto item = Prepared();
        item->SetMinimumPower(kGsm900, 0);
        UseSubbands(*item, c.levelDac);
        GgeUtsPlan plan = PlanOf(int32_t(kGsm900), 0, 0, 30);
        item->ArrangeSubbandCalibrationPlan(plan, 50);
        ASSERT_EQ(plan.entries.size(), 1u);
        EXPECT_EQ(plan.entries[0].request.uss[0].apc_dac_pcl_value[0], c.first);
        EXPECT_EQ(plan.entries[0].request.uss[3].apc_dac_pcl_value[0], c.last);
        EXPECT_FALSE(LinesWith(c.warning).empty()) << c.warning;
    }
}

// The plan needs 16 steps, so a capacity of 8 is too small. A sample count the CFG gives wrongly
// is refused with 1002, the other cases with 3000.
TEST_F(GsmUtsPlanTest, SubbandPlansBeyondTheirLimitsAreRefusedAndLeftEmpty) {
    struct Case {
        const char* what;
        std::string table;
        int32_t band;
        uint16_t capacity;
        int32_t code;
        const char* detail;
    } const cases[] = {
        {"capacity", "", 2, 8, 3000, "Measurement step exceeds the limitation(8)"},
        {"one sample", "FHC_MAX_PCL_DAC_DELTA_SAMPLES=1\n", 2, 50, 1002,
         "FHC_MAX_PCL_DAC_DELTA_SAMPLES"},
        // The second pass's PCL is the sub-band's mid level, which GSM900 lacks.
        {"a PCL the band lacks", "SUBBAND_LOW_WEIGHTING_CAL=1\n", 2, 50, 3000,
         "subbandCalPcl_index"},
        {"band", "", 5, 50, 3000, "Undefined FrequencyBand"},
    };
    for (const Case& c : cases) {
        auto item = Prepared(c.table);
        item->SetMinimumPower(kGsm900, 0);
        UseSubbands(*item, 400);
        // Matters only to the case with the low-weighting pass, which takes its PCL from this
        // field; the other cases fail for their own reason.
        item->RampTable(kGsm900).subbands[0].midLevel = 0;
        GgeUtsPlan plan = PlanOf(c.band, 0, 0, 30);
        // The plan starts with an entry, so finding it empty afterwards shows that the refused
        // arrangement cleared it.
        plan.entries.resize(1);
        ExpectRefused([&] { item->ArrangeSubbandCalibrationPlan(plan, c.capacity); }, c.code,
                      c.detail, c.what);
        EXPECT_TRUE(plan.entries.empty()) << c.what;
    }
}

// Arrangement, execution on the bench's phone and tester and evaluation in one go: the uplink
// item's middle-channel run with this item as its GMSK companion.
TEST_F(GsmUtsPlanTest, TheUplinkItemsMiddleChannelRunCalibratesEveryLevelOnTheBench) {
    for (const int mathMode : {0, 1}) {
        // The mask 0x04 limits the run to GSM900.
        auto item =
            Prepared("FHC_UTS_GSM900_GMSK_MATH_MODE=" + std::to_string(mathMode) + "\n", "0x04");
        // With weight 1.0 the stored DACs reach the PA unscaled, so they can go straight into the
        // model below.
        UseSubbands(*item, 0, 16384);
        // The uplink item gets only a raw pointer to its GMSK companion. The companion is declared
        // first and is therefore destroyed last.
        CGgeFhcUtsClass uts(handle_, id_, item.get(), nullptr, true);
        uts.ParseCalibrationConfig();
        uts.ParseGsmCalibrationConfig(Id(), handle_->GetCfg());
        uts.StartMiddleChannelCalibration();

        for (int level = 0; level < 15; ++level) {
            EXPECT_NEAR(Model(item->RampTable(kGsm900).levelDac[level]), CfgWanted(level), 0.1)
                << "mode " << mathMode << " level " << level;
        }
    }
}

// The range-evaluation item: every level from the entry measured with the APC DC offset, each
// range then shifted by the offset it uses instead.
class GsmApcExUtsPlanTest : public GsmUtsPlanTest {
  protected:
    // Leaves the DC offsets to the test, because they are what these tests vary. The weight is
    // 1.0, so the checks can compare DACs without scaling.
    std::unique_ptr<CGSMApcExClass> PreparedEx() {
        UseGsm900Cfg("", "0x1E");
        UseIni("");
        auto item = std::make_unique<CGSMApcExClass>(handle_, id_, true);
        item->ParseCalibrationConfig();
        item->PopulateInitialValues();
        item->ParseGsmCalibrationConfig(Id(), handle_->GetCfg());
        UseSubbands(*item, 0, 16384);
        return item;
    }
};

// The shift is the offset the first entry was measured with minus the offset the level will use:
// 250 - 200 = 50 from the split up and 250 - 100 = 150 below it. With a single entry no level lies
// below the split, so the low offset plays no part.
TEST_F(GsmApcExUtsPlanTest, EveryLevelComesFromTheFirstEntryAndEachRangeKeepsItsDrive) {
    struct Case {
        const char* what;
        int32_t minimumPower;  // 12: two entries, split at level 4
        uint16_t offsetUsed;   // the first entry's DC offset
        uint16_t high;
        uint16_t low;
        int shiftAbove;  // of the levels from the split up
        int shiftBelow;
    } const cases[] = {
        {"two entries, low offset 100 below the split", 12, 200, 200, 100, 0, 100},
        {"one entry, unchanged offset", 0, 200, 200, 100, 0, 0},
        {"one entry, offset changed since", 0, 180, 200, 100, -20, -20},
        {"two entries, both offsets changed", 12, 250, 200, 100, 50, 150},
    };
    for (const Case& c : cases) {
        for (const int32_t mathMode : {0, 1}) {
            auto item = PreparedEx();
            item->SetMinimumPower(kGsm900, c.minimumPower);
            item->SetApcDcOffsets(kGsm900, c.high, c.low);
            GgeUtsPlan plan = PlanOf(int32_t(kGsm900), 0, mathMode, 30);
            item->ArrangeCalibrationPlan(plan);
            // Overwritten after the arrangement, as if the item's offsets had changed between the
            // measurement and the evaluation.
            plan.entries[0].request.apcDcOffset[kGsm900] = c.offsetUsed;
            // The second entry's measurements must not matter.
            ExecuteDacSweeps(&plan, 900, 0, [this](size_t entry, double dac) {
                // A level evaluated from this flat -50 dBm could not come near its wanted power.
                return entry == 0 ? Model(dac) : -50.0;
            });
            item->EvaluateCalibrationResult(plan);

            const int split = c.minimumPower == 12 ? 4 : 0;
            for (int level = 0; level < 15; ++level) {
                const int shift = level < split ? c.shiftBelow : c.shiftAbove;
                const int dac = item->RampTable(kGsm900).levelDac[level];
                // Taking the shift off again gives the DAC that was measured. For level 0, about
                // code 156 measured with offset 200 is stored as 256 when the level uses offset
                // 100.
                EXPECT_NEAR(Model(dac - shift), CfgWanted(level), 0.1)
                    << c.what << ", mode " << mathMode << ", level " << level;
            }
        }
        EXPECT_EQ(LinesWith("-- Shift(").empty(), c.shiftAbove == 0 && c.shiftBelow == 0) << c.what;
        // The captured log is emptied so that shift lines of this case do not count for the next
        // one.
        driver_testing::g_lines.clear();
    }
}

// The shifts are 1000 - 200 = 800 from the split up and 1000 below it. Even the smallest results,
// about 252 + 800 for level 4 and 156 + 1000 for level 0, exceed 1023, so every level ends at the
// limit.
TEST_F(GsmApcExUtsPlanTest, AShiftedDacStaysWithinItsRange) {
    auto item = PreparedEx();
    item->SetMinimumPower(kGsm900, 12);
    item->SetApcDcOffsets(kGsm900, 200, 0);
    GgeUtsPlan plan = PlanOf(int32_t(kGsm900), 0, 0, 30);
    item->ArrangeCalibrationPlan(plan);
    plan.entries[0].request.apcDcOffset[kGsm900] = 1000;
    ExecuteDacSweeps(&plan, 900, 0, [this](double dac) { return Model(dac); });
    item->EvaluateCalibrationResult(plan);
    for (int level = 0; level < 15; ++level) {
        EXPECT_EQ(item->RampTable(kGsm900).levelDac[level], 1023) << level;
    }
}

// The range-evaluation item keeps the same limits as its base: one or two entries, more than one
// sample, and no level DAC touched when it refuses.
TEST_F(GsmApcExUtsPlanTest, AnEntryThatGivesNoCurveFailsTheRowAndKeepsTheDacs) {
    struct Case {
        const char* what;
        size_t entries;
        int32_t steps;
        const char* detail;
    } const cases[] = {
        {"one sample", 1, 1, "CGSMApcExClass::EvaluateCalibrationResult"},
        {"no entry", 0, 30, "plan entry"},
        {"three entries", 3, 30, "plan entry"},
    };
    for (const Case& c : cases) {
        auto item = PreparedEx();
        item->SetMinimumPower(kGsm900, 0);
        GgeUtsPlan plan = PlanOf(int32_t(kGsm900), 0, 1, 30);
        item->ArrangeCalibrationPlan(plan);
        ExecuteDacSweeps(&plan, 900, 0, [this](double dac) { return Model(dac); });
        plan.entries.resize(c.entries, plan.entries[0]);
        plan.stepCount = c.steps;
        const GsmRampTable before = item->RampTable(kGsm900);
        ExpectRefused([&] { item->EvaluateCalibrationResult(plan); }, 3000, c.detail, c.what);
        EXPECT_EQ(
            std::memcmp(item->RampTable(kGsm900).levelDac, before.levelDac, sizeof before.levelDac),
            0)
            << c.what;
    }
}

// The math mode is logged once the samples gave a curve, before the levels' DACs are
// calculated: an entry that gives none logs no mode.
TEST_F(GsmApcExUtsPlanTest, TheMathModeIsLoggedOnlyForAnEntryThatGivesACurve) {
    for (const int32_t steps : {30, 1}) {
        SCOPED_TRACE(steps);
        auto item = PreparedEx();
        item->SetMinimumPower(kGsm900, 0);
        GgeUtsPlan plan = PlanOf(int32_t(kGsm900), 0, 1, 30);
        item->ArrangeCalibrationPlan(plan);
        ExecuteDacSweeps(&plan, 900, 0, [this](double dac) { return Model(dac); });
        plan.stepCount = steps;
        // Cleared after the arrangement and execution, so the count below covers only what the
        // evaluation logs.
        driver_testing::g_lines.clear();
        try {
            item->EvaluateCalibrationResult(plan);
        } catch (const CQuorErrorStatus& status) {
            // Only the plan cut to one sample may end here; an error from the full 30 samples
            // fails the test with its text.
            EXPECT_EQ(steps, 1) << status.GetStatusText();
        }
        EXPECT_EQ(LinesWith("Math Mode: 1").size(), steps == 1 ? 0u : 1u);
    }
}

}  // namespace
}  // namespace gsm_testing
}  // namespace QUORCalibrationLibrary
