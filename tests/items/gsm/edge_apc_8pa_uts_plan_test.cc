// The 8-level PA item as the EPSK companion of the uplink fast-hopping item: one burst per PA
// control level at C0, and each level's PA gain from its measured power in one pass, which on
// the bench's PA control-level model lands on 32 times the level's true gain.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "edge_apc_8pa_test_support.h"
#include "gsm_apc_test_support.h"
#include "items/gsm/gge_fhc_uts_class.h"
#include "items/gsm/gsm_apc_class.h"

namespace QUORCalibrationLibrary {
namespace edge_testing {
namespace {

class EightLevelPaUtsTest : public EightLevelPaTest {
  protected:
    void SetUp() override {
        EightLevelPaTest::SetUp();
        for (int band = 1; band <= 4; ++band) {
            // A PA that stays linear over the levels' powers.
            truth_.tx[{quorsim::SimRat::kGsm, band}].saturationDbm = 45.0;
        }
        quorsim::truth::Set(Id(), truth_);
        g_gge.calibrationItems[kGgeItemTxSetGetCmdSupport] = 1;
        handle_->ResetTargetInfo();
        handle_->StartConfig().SetFlag(START_FLAG_GGE_FHC, 1);
    }
    // The TX PCL table: no EPSK power compensation, gain limits admitting every level.
    static std::string Table() {
        std::string text = "APC Delta=0.03\n" + WideGainLimits();
        for (const char* band : {"GSM850", "GSM900", "DCS1800", "PCS1900"}) {
            text += std::string("FHC_UTS_") + band + "_EPSK_POWER_COMPENSATE=0\n";
        }
        return text;
    }
    CGgeFhcUtsClass* MakeUts() {
        pa_ = std::make_unique<CEDGEApc8PaClass>(handle_, id_, true);
        uts_ = std::make_unique<CGgeFhcUtsClass>(handle_, id_, nullptr, pa_.get(), true);
        return uts_.get();
    }

    std::unique_ptr<CEDGEApc8PaClass> pa_;
    std::unique_ptr<CGgeFhcUtsClass> uts_;
};

TEST_F(EightLevelPaUtsTest, OnePassSetsEveryLevelsPaGainToItsTrueGain) {
    UseEdgeCfg("0x0C", Table());
    UseEdgeIni();
    quorsim::journal::Clear();
    CGgeFhcUtsClass* item = MakeUts();
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();

    const GsmTxDataRecord phone = quorsim::phone::GsmTxData(Id());
    EpskPaOctLevelTable onPhone{};
    std::memcpy(&onPhone, phone.epskPaBlock + 2, sizeof onPhone);
    for (uint32_t band = 2; band <= 3; ++band) {
        ASSERT_EQ(pa_->OctLevelCount(band), 3);
        for (int level = 0; level < 3; ++level) {
            const uint16_t gain = pa_->OctLevelTable().level[band - 1][level].paGain;
            // The tester's sequence reads the burst short by its 8PSK under-read, and the
            // item adds the configured compensation to what it reads.
            const double readOffDb =
                CfgEpskCompensation(band) - quorsim::instrument::UtsEpskUnderReadDb(int(band));
            EXPECT_NEAR(gain, 32.0 * (TrueGainDb(static_cast<int>(band), level) + readOffDb), 1.0)
                << "band " << band << " level " << level;
            // The TX data record of the write carried the new gains to the phone.
            EXPECT_EQ(onPhone.level[band - 1][level].paGain, gain) << band << " " << level;
        }
        // With the fast-hopping calibration on the evaluation sends no run-time table.
        EXPECT_TRUE(RuntimeGains(static_cast<int>(band)).empty()) << band;
    }
    // One plan per calibrated band, each one burst per level.
    EXPECT_EQ(quorsim::journal::Count("QUOR_Rf_StartFdtUL_r", Id()), 2u);
}

// The one-pass estimate G0 - 32 x (wanted - measured) + 0.5, truncated, held within 0 to 1600.
TEST_F(EightLevelPaUtsTest, TheEstimateMovesByThePowerErrorAndStaysWithinTheGainRange) {
    struct Case {
        uint16_t before;
        double errorDb;  // measured minus wanted
        uint16_t after;
    } const cases[] = {
        {400, -0.5, 384},   // 384.5 truncates
        {400, 0.25, 408},   // 408.5
        {1600, 3.2, 1600},  // 1702.9 held at the top
        {10, -0.5, 0},      // -5.5 held at the bottom, not wrapped to the top
        {0, 0.0, 0},
    };
    UseEdgeCfg("0x04", Table());
    UseEdgeIni();
    auto item = std::make_unique<CEDGEApc8PaClass>(handle_, id_, true);
    item->ParseCalibrationConfig();
    item->PopulateInitialValues();
    ASSERT_EQ(item->OctLevelCount(2), 3);
    for (const Case& c : cases) {
        GgeUtsPlan plan;
        plan.band = 2;
        plan.modulation = 1;
        item->ArrangeCalibrationPlan(plan);
        ASSERT_EQ(plan.entries.size(), 1u);
        ASSERT_EQ(plan.stepCount, 3);
        GgeUtsPlanEntry& entry = plan.entries.front();
        for (int level = 0; level < 3; ++level) {
            const int16_t pcl = item->GetOctLevelPcl(2, level);
            EXPECT_EQ(entry.request.uss[level].apc_dac_pcl_value[0], pcl);
            EXPECT_EQ(entry.request.uss[level].dacSweep, 0);
            EXPECT_EQ(entry.request.uss[level].arfcn, CfgC0(2));
            item->SetOctLevelPaGain(2, level, c.before);
            entry.power[level] = CfgEpskWanted(2, size_t(19 - pcl)) + c.errorDb;
        }
        item->EvaluateCalibrationResult(plan);
        for (int level = 0; level < 3; ++level) {
            EXPECT_EQ(item->GetOctLevelPaGain(2, level), c.after) << c.before << " " << c.errorDb;
        }
    }
    // Outside the fast-hopping run the running phone gets the band's new table at once.
    handle_->StartConfig().SetFlag(START_FLAG_GGE_FHC, 0);
    quorsim::journal::Clear();
    GgeUtsPlan plan;
    plan.band = 2;
    item->ArrangeCalibrationPlan(plan);
    for (int level = 0; level < 3; ++level) {
        item->SetOctLevelPaGain(2, level, 400);
        plan.entries.front().power[level] =
            CfgEpskWanted(2, size_t(19 - item->GetOctLevelPcl(2, level))) - 1.0;
    }
    item->EvaluateCalibrationResult(plan);
    const std::vector<std::vector<int>> sent = RuntimeGains(2);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], 368);
    EXPECT_EQ(sent[0][2], 368);
}

// Every field of the level plan: one 8PSK burst per level at C0, each at its level's PCL,
// with the block aiming the tester at 28 dBm.
TEST_F(EightLevelPaUtsTest, TheLevelPlanSendsEachLevelsPclOnceAtC0) {
    UseEdgeCfg("0x04", Table());
    UseEdgeIni();
    auto item = std::make_unique<CEDGEApc8PaClass>(handle_, id_, true);
    item->ParseCalibrationConfig();
    item->PopulateInitialValues();
    // The INI's three Vbias PCLs 5, 7, 9 make the band's three levels.
    ASSERT_EQ(item->OctLevelCount(2), 3);
    GgeUtsPlan plan;
    plan.band = 2;
    plan.modulation = 1;
    plan.entries.resize(2);
    item->ArrangeCalibrationPlan(plan);
    ASSERT_EQ(plan.entries.size(), 1u);
    EXPECT_EQ(plan.stepCount, 3);
    const GgeUtsPlanEntry& entry = plan.entries.front();
    EXPECT_EQ(entry.request.stepCount, 3);
    EXPECT_EQ(entry.instrument.stepCount, 3);
    EXPECT_EQ(entry.instrument.stepCount2, 3);
    EXPECT_EQ(entry.instrument.modulation, 1);
    EXPECT_EQ(entry.instrument.channelSweep, 1);
    EXPECT_DOUBLE_EQ(entry.instrument.targetPower, 28.0);
    EXPECT_EQ(entry.instrument.repeat_cnt, 1u);
    const int pcls[3] = {5, 7, 9};
    for (int i = 0; i < 3; ++i) {
        const USS& step = entry.request.uss[i];
        EXPECT_EQ(step.band, 2u) << i;
        EXPECT_EQ(step.arfcn, 65) << i;
        EXPECT_EQ(step.slots, 1) << i;
        EXPECT_EQ(step.apc_dac_pcl_value[0], pcls[i]) << i;
        EXPECT_EQ(step.paVbias[0], 0) << i;
        for (int slot = 0; slot < 4; ++slot) {
            EXPECT_EQ(step.modulationCode[slot], 11u) << i << "/" << slot;
        }
        EXPECT_EQ(step.repeat_cnt, 1u) << i;
        const GgeUtsInstrumentStep& measured = entry.instrument.step[i];
        EXPECT_EQ(measured.band, 2) << i;
        EXPECT_EQ(measured.arfcn, 65u) << i;
        EXPECT_NEAR(measured.uplinkMHz, UplinkMHz(2, 65), 1e-9) << i;
        EXPECT_EQ(measured.slots, 1) << i;
        EXPECT_EQ(measured.repeat, 1u) << i;
    }
    EXPECT_EQ(entry.request.uss[3].band, 0u) << "nothing past the levels";
}

// A band's level count is what its Vbias PCL list holds, up to the table's sixteen; a band
// with none arranges an empty entry.
TEST_F(EightLevelPaUtsTest, TheLevelPlanHoldsEveryListedLevel) {
    struct Case {
        const char* pcls;
        int32_t steps;
    } const cases[] = {
        {"-1", 0},
        {"19,18,17,16,15,14,13,12,11,10,9,8,7,6,5,5", 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pcls);
        UseEdgeCfg("0x04", Table());
        UseIni(std::string("[PA Vbias]\nGSM900 band Vbias PCL=") + c.pcls +
               "\nGSM900 band Vbias=1\n");
        auto item = std::make_unique<CEDGEApc8PaClass>(handle_, id_, true);
        item->ParseCalibrationConfig();
        item->PopulateInitialValues();
        GgeUtsPlan plan;
        plan.band = 2;
        plan.modulation = 1;
        item->ArrangeCalibrationPlan(plan);
        ASSERT_EQ(plan.entries.size(), 1u);
        EXPECT_EQ(plan.stepCount, c.steps);
        EXPECT_EQ(plan.entries.front().request.stepCount, c.steps);
        if (c.steps == 16) {
            EXPECT_EQ(plan.entries.front().request.uss[0].apc_dac_pcl_value[0], 19);
            EXPECT_EQ(plan.entries.front().request.uss[15].apc_dac_pcl_value[0], 5);
        }
    }
}

// A level's wanted power is the ramp table's entry at 19 - PCL on GSM900: PCL 19 is entry 0;
// a PCL with no entry (20, or 3 at entry 16) has no wanted power and fails the evaluation
// there, the levels after it keeping their gains.
TEST_F(EightLevelPaUtsTest, ALevelPclWithoutARampEntryFailsTheEvaluation) {
    struct Case {
        const char* pcls;
        bool refused;
    } const cases[] = {{"19,5", false}, {"20,19", true}, {"3,5", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pcls);
        UseEdgeCfg("0x04", Table());
        UseIni(std::string("[PA Vbias]\nGSM900 band Vbias PCL=") + c.pcls +
               "\nGSM900 band Vbias=1,2\n");
        auto item = std::make_unique<CEDGEApc8PaClass>(handle_, id_, true);
        item->ParseCalibrationConfig();
        item->PopulateInitialValues();
        ASSERT_EQ(item->OctLevelCount(2), 2);
        GgeUtsPlan plan;
        plan.band = 2;
        plan.modulation = 1;
        item->ArrangeCalibrationPlan(plan);
        ASSERT_EQ(plan.entries.size(), 1u);
        for (int level = 0; level < 2; ++level) {
            item->SetOctLevelPaGain(2, level, 400);
            plan.entries.front().power[level] = 20.0;
        }
        if (!c.refused) {
            // Each level measured 0.5 dB short of its PCL's wanted power (PCL 19, then 5).
            plan.entries.front().power[0] = CfgEpskWanted(2, 0) - 0.5;
            plan.entries.front().power[1] = CfgEpskWanted(2, 14) - 0.5;
            item->EvaluateCalibrationResult(plan);
            EXPECT_EQ(item->GetOctLevelPaGain(2, 0), 384);
            EXPECT_EQ(item->GetOctLevelPaGain(2, 1), 384);
            continue;
        }
        EXPECT_THROW(item->EvaluateCalibrationResult(plan), CQuorErrorStatus);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 3000);
        EXPECT_NE(std::string(item->ErrorStatus().GetDetail()).find("iPclIndex"), std::string::npos)
            << item->ErrorStatus().GetDetail();
        EXPECT_EQ(item->GetOctLevelPaGain(2, 0), 400);
        EXPECT_EQ(item->GetOctLevelPaGain(2, 1), 400);
    }
}

// GSM900 with four sub-bands (centres 20, 60, 102 and 999) and C0 65 in sub-band 1; the first
// calibration PCL is the flatness check PCL 15, the second the capability's.
class EightLevelPaUtsSubbandTest : public EightLevelPaUtsTest {
  protected:
    std::unique_ptr<CEDGEApc8PaClass> Prepared(uint16_t lowPclItem, const std::string& table = "",
                                               const std::string& c0 = "",
                                               const char* subbands = "40,80,124,1023") {
        g_gge.calibrationItems[kGgeItemLowPclSubbandCal] = lowPclItem;
        handle_->ResetTargetInfo();
        const std::string flatness =
            table.find("GSM900_SUBBAND_FLATNESS_CHECK_PCL") == std::string::npos
                ? "GSM900_SUBBAND_FLATNESS_CHECK_PCL=15\n"
                : "";
        UseEdgeCfg("0x04", Table() + flatness + table, c0);
        UseEdgeIni(std::string("[EPSK GSM900 level, ramp]\nSubband max arfcn=") + subbands +
                   "\n"
                   "Subband mid level=12,12,12,12\n"
                   "8-level pa control subband high weight(dB)=1,1,1,1\n"
                   "8-level pa control subband low weight(dB)=-1,-1,-1,-1\n");
        auto item = std::make_unique<CEDGEApc8PaClass>(handle_, id_, true);
        item->ParseCalibrationConfig();
        item->PopulateInitialValues();
        return item;
    }
    // The INI's low weights, -1 dB.
    static constexpr int16_t kLowBefore = 4088;
    static GgeUtsPlan Arranged(CEDGEApc8PaClass& item) {
        GgeUtsPlan plan;
        plan.band = 2;
        plan.modulation = 1;
        item.ArrangeSubbandCalibrationPlan(plan, 50);
        return plan;
    }
};

TEST_F(EightLevelPaUtsSubbandTest, EverySubbandIsMeasuredAtTheFirstPclThenAtTheSecond) {
    struct Case {
        uint16_t lowPclItem;
        const char* table;
        size_t steps;
        int pcls[2];
        uint16_t arfcns[4];
    } const cases[] = {
        {0, "", 4, {15, 15}, {20, 60, 102, 999}},
        {0x3 | (9u << 2), "", 8, {15, 9}, {20, 60, 102, 999}},
        {0x3 | (9u << 2),
         "TX_SUBBAND_CALIBRATED_ON_MAX_ARFCN=1\n",
         8,
         {15, 9},
         {40, 80, 124, 1023}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lowPclItem) + " " + c.table);
        auto item = Prepared(c.lowPclItem, c.table);
        const GgeUtsPlan plan = Arranged(*item);
        ASSERT_EQ(plan.entries.size(), 1u);
        const GgeUtsPlanEntry& entry = plan.entries.front();
        EXPECT_EQ(plan.stepCount, static_cast<int32_t>(c.steps));
        EXPECT_EQ(entry.request.stepCount, c.steps);
        EXPECT_EQ(entry.instrument.stepCount, c.steps);
        EXPECT_EQ(entry.instrument.stepCount2, c.steps);
        EXPECT_EQ(entry.instrument.modulation, 1);
        EXPECT_EQ(entry.instrument.channelSweep, 1);
        EXPECT_EQ(entry.instrument.repeat_cnt, 1u);
        // PCL 15 is level 4 of GSM900: its wanted power, 1 dB above.
        EXPECT_DOUBLE_EQ(entry.instrument.targetPower, CfgEpskWanted(2, 4) + 1.0);
        for (size_t k = 0; k < c.steps; ++k) {
            const USS& step = entry.request.uss[k];
            EXPECT_EQ(step.arfcn, c.arfcns[k % 4]) << k;
            EXPECT_EQ(step.apc_dac_pcl_value[0], c.pcls[k / 4]) << k;
            EXPECT_EQ(step.dacSweep, 0) << k;
            EXPECT_EQ(step.slots, 1) << k;
            EXPECT_EQ(step.modulationCode[3], 11u) << k;
            EXPECT_EQ(entry.instrument.step[k].arfcn, c.arfcns[k % 4]) << k;
            EXPECT_NEAR(entry.instrument.step[k].uplinkMHz, UplinkMHz(2, c.arfcns[k % 4]), 1e-9)
                << k;
        }
    }
    // The band's sub-band count bounds the sweep even where the table goes on.
    auto item = Prepared(0x3 | (9u << 2));
    item->SetSubbandCount(2, 3);
    const GgeUtsPlan plan = Arranged(*item);
    ASSERT_EQ(plan.entries.size(), 1u);
    EXPECT_EQ(plan.entries.front().request.stepCount, 6);
    EXPECT_EQ(plan.entries.front().request.uss[3].arfcn, 20);
    EXPECT_EQ(plan.entries.front().request.uss[3].apc_dac_pcl_value[0], 9);
}

// The first calibration PCL names the block's target; one the band has no level for is
// refused before anything is arranged. DCS1800's PCL 0 is its level 15 (wanted 25.5 dBm).
TEST_F(EightLevelPaUtsSubbandTest, TheFirstCalibrationPclMustBeALevelOfTheBand) {
    struct Case {
        const char* table;
        int32_t band;
        bool refused;
        double target;
    } const cases[] = {
        {"DCS1800_SUBBAND_FLATNESS_CHECK_PCL=0\n", 3, false, 26.5},
        {"GSM900_SUBBAND_FLATNESS_CHECK_PCL=19\n", 2, false, 6.0},
        {"GSM900_SUBBAND_FLATNESS_CHECK_PCL=3\n", 2, true, 0.0},
        {"GSM900_SUBBAND_FLATNESS_CHECK_PCL=20\n", 2, true, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        auto item = Prepared(0, c.table);
        GgeUtsPlan plan;
        plan.band = c.band;
        plan.modulation = 1;
        plan.entries.resize(1);
        if (!c.refused) {
            item->ArrangeSubbandCalibrationPlan(plan, 50);
            ASSERT_EQ(plan.entries.size(), 1u);
            EXPECT_DOUBLE_EQ(plan.entries.front().instrument.targetPower, c.target);
            continue;
        }
        EXPECT_THROW(item->ArrangeSubbandCalibrationPlan(plan, 50), CQuorErrorStatus);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 3000);
        EXPECT_EQ(std::string(item->ErrorStatus().GetDetail()),
                  "Index out of range:" + std::string("iPclIndex"));
        EXPECT_TRUE(plan.entries.empty());
    }
    // A band without sub-bands arranges an entry of no steps.
    auto item = Prepared(0, "", "", "-1");
    const GgeUtsPlan plan = Arranged(*item);
    ASSERT_EQ(plan.entries.size(), 1u);
    EXPECT_EQ(plan.stepCount, 0);
    EXPECT_EQ(plan.entries.front().request.stepCount, 0);
}

// The weights from the sub-band plan's powers: each pass takes C0's sub-band (1) as its
// reference, power[1] and power[5], and moves a weight (1/8 dB above 4096) by the power
// below it, rounded half up. The INI starts the high weights at +1 dB (4104), the low at -1 dB
// (4088), the mid levels at PCL 12.
TEST_F(EightLevelPaUtsSubbandTest, EachPassMovesItsWeightsAgainstItsOwnReference) {
    constexpr int16_t kHigh = 4104;
    constexpr int16_t kLow = 4088;
    struct Case {
        const char* what;
        uint16_t lowPclItem;
        double power[8];
        int16_t high[4];
        int16_t low[4];
        int16_t mid[4];
    } const cases[] = {
        // 0.5 dB below the reference gives +4; 0.75 dB above -6; 0.25 dB below +2.
        {"one PCL: both weights take the one pass's value",
         0,
         {20.5, 21.0, 21.75, 20.75},
         {4108, kHigh, 4098, 4106},
         {4108, kLow, 4098, 4106},
         {12, 12, 12, 12}},
        {"second PCL 9: the second pass sets the low weights and every mid level",
         0x3 | (9u << 2),
         {20.5, 21.0, 21.75, 20.75, 14.0, 15.0, 15.5, 14.875},
         {4108, kHigh, 4098, 4106},
         {4096, kLow, 4084, 4089},
         {9, 9, 9, 9}},
        {"second PCL 19, level 0: still a level",
         0x3 | (19u << 2),
         {20.5, 21.0, 21.75, 20.75, 14.0, 15.0, 15.5, 14.875},
         {4108, kHigh, 4098, 4106},
         {4096, kLow, 4084, 4089},
         {19, 19, 19, 19}},
        {"second PCL 3, level index 16: the evaluation ends after the first pass",
         0x3 | (3u << 2),
         {20.5, 21.0, 21.75, 20.75, 14.0, 15.0, 15.5, 14.875},
         {4108, kHigh, 4098, 4106},
         {kLow, kLow, kLow, kLow},
         {12, 12, 12, 12}},
        {"second PCL 2 likewise",
         0x3 | (2u << 2),
         {20.5, 21.0, 21.75, 20.75, 14.0, 15.0, 15.5, 14.875},
         {4108, kHigh, 4098, 4106},
         {kLow, kLow, kLow, kLow},
         {12, 12, 12, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto item = Prepared(c.lowPclItem);
        GgeUtsPlan plan = Arranged(*item);
        ASSERT_EQ(plan.entries.size(), 1u);
        std::copy(std::begin(c.power), std::end(c.power), plan.entries.front().power);
        item->EvaluateSubbandCalibrationResult(plan);
        const EpskSubband* sub = item->RampTable(2).subband;
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(sub[s].highWeight, c.high[s]) << s;
            EXPECT_EQ(sub[s].lowWeight, c.low[s]) << s;
            EXPECT_EQ(sub[s].midLevel, c.mid[s]) << s;
        }
    }
}

// The reference is the power of the sub-band holding C0, wherever it lies; a C0 in no
// sub-band fails the evaluation naming its key, and a plan that measured fewer bursts than
// the evaluation reads fails it rather than taking a power never measured.
TEST_F(EightLevelPaUtsSubbandTest, TheReferenceFollowsC0AndEveryPowerReadWasMeasured) {
    {
        SCOPED_TRACE("C0 20 in sub-band 0");
        auto item = Prepared(0, "", "[C0 for each Bank]\narfcn_C0_GSM=20\n");
        GgeUtsPlan plan = Arranged(*item);
        ASSERT_EQ(plan.entries.size(), 1u);
        const double power[4] = {21.0, 20.5, 21.75, 20.75};
        std::copy(std::begin(power), std::end(power), plan.entries.front().power);
        item->EvaluateSubbandCalibrationResult(plan);
        const EpskSubband* sub = item->RampTable(2).subband;
        const int16_t high[4] = {4104, 4108, 4098, 4106};
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(sub[s].highWeight, high[s]) << s;
        }
    }
    {
        SCOPED_TRACE("C0 1000 beyond the three sub-bands");
        auto item = Prepared(0, "", "[C0 for each Bank]\narfcn_C0_GSM=1000\n", "40,80,124");
        GgeUtsPlan plan = Arranged(*item);
        ASSERT_EQ(plan.entries.size(), 1u);
        EXPECT_THROW(item->EvaluateSubbandCalibrationResult(plan), CQuorErrorStatus);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 1002);
        EXPECT_EQ(std::string(item->ErrorStatus().GetDetail()),
                  "Section:[C0 for each Bank], Keyword:arfcn_C0_GSM");
        EXPECT_EQ(item->RampTable(2).subband[0].highWeight, 4104);
    }
    {
        SCOPED_TRACE("the last burst of the second pass not measured");
        auto item = Prepared(0x3 | (9u << 2));
        GgeUtsPlan plan = Arranged(*item);
        ASSERT_EQ(plan.entries.size(), 1u);
        const double power[8] = {20.5, 21.0, 21.75, 20.75, 14.0, 15.0, 15.5, 14.875};
        std::copy(std::begin(power), std::end(power), plan.entries.front().power);
        plan.entries.front().request.stepCount = 7;
        EXPECT_THROW(item->EvaluateSubbandCalibrationResult(plan), CQuorErrorStatus);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 3000);
        EXPECT_EQ(std::string(item->ErrorStatus().GetDetail()), "Index out of range:power index");
        // The sub-bands judged before keep their new weights.
        EXPECT_EQ(item->RampTable(2).subband[2].lowWeight, 4084);
        EXPECT_EQ(item->RampTable(2).subband[3].lowWeight, kLowBefore);
    }
}

// Each weighting the evaluation judges goes out as an EDGE/EPSK row on the sub-band's top
// ARFCN, its value the weight's dB above 4096, its limits the configured ones.
TEST_F(EightLevelPaUtsSubbandTest, EachWeightingIsReportedOnItsSubbandsTopArfcn) {
    auto item = Prepared(0,
                         "MIN_EPSK_GSM900_APC_WEIGHTING_LIMIT=-5\n"
                         "MAX_EPSK_GSM900_APC_WEIGHTING_LIMIT=5\n");
    GgeUtsPlan plan = Arranged(*item);
    ASSERT_EQ(plan.entries.size(), 1u);
    const double power[4] = {20.5, 21.0, 21.75, 20.75};
    std::copy(std::begin(power), std::end(power), plan.entries.front().power);
    driver_testing::g_rows.clear();
    handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
    item->EvaluateSubbandCalibrationResult(plan);
    handle_->RegisterReportCallback(nullptr, nullptr);
    const std::vector<S_REPORT_ITEM_T> rows =
        driver_testing::RowsNamed("GSM900-Tx-PCL15-FreqCompWeighting");
    ASSERT_EQ(rows.size(), 3u);
    // Sub-bands 0, 2 and 3: +1 dB moved by +4, -6 and +2 eighths.
    const int32_t channels[3] = {40, 124, 1023};
    const double dB[3] = {1.5, 0.25, 1.25};
    for (size_t r = 0; r < 3; ++r) {
        EXPECT_STREQ(rows[r].rat, "EDGE") << r;
        EXPECT_STREQ(rows[r].modulation, "EPSK") << r;
        EXPECT_EQ(rows[r].channel, channels[r]) << r;
        EXPECT_DOUBLE_EQ(rows[r].value, dB[r]) << r;
        EXPECT_DOUBLE_EQ(rows[r].lowerLimit, -5.0) << r;
        EXPECT_DOUBLE_EQ(rows[r].upperLimit, 5.0) << r;
        EXPECT_STREQ(rows[r].unit, "dB") << r;
        EXPECT_EQ(rows[r].result, 1) << r;
    }
}

TEST_F(EightLevelPaUtsTest, AnUndefinedBandOrAnEmptyPlanIsRefused) {
    UseEdgeCfg("0x04", Table());
    UseEdgeIni();
    auto item = std::make_unique<CEDGEApc8PaClass>(handle_, id_, true);
    item->ParseCalibrationConfig();
    item->PopulateInitialValues();
    GgeUtsPlan plan;
    plan.band = -1;
    EXPECT_THROW(item->ArrangeCalibrationPlan(plan), CQuorErrorStatus);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 3000);
    EXPECT_THROW(item->EvaluateCalibrationResult(plan), CQuorErrorStatus);
    plan.band = 2;
    item->ErrorStatus().SetError(0, "");
    EXPECT_THROW(item->EvaluateCalibrationResult(plan), CQuorErrorStatus);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 3000);
}

// A PA that cannot reach the levels' powers: the one pass leaves it short and the run's EPSK
// power check fails it.
TEST_F(EightLevelPaUtsTest, AWeakPaFailsThePowerCheckAfterThePass) {
    truth_.faults.stuckTxDbm = 5.0;
    quorsim::truth::Set(Id(), truth_);
    handle_->StartConfig().SetFlag(START_FLAG_GGE_OPTION_2, 1);
    UseEdgeCfg("0x04", Table());
    UseEdgeIni();
    CGgeFhcUtsClass* item = MakeUts();
    EXPECT_EQ(item->RunCalibration(), 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4000) << item->ErrorStatus().GetStatusText();
    // Every level's estimate fell below the range and was held at 0.
    for (int level = 0; level < 3; ++level) {
        EXPECT_EQ(pa_->OctLevelTable().level[1][level].paGain, 0) << level;
    }
}

// The sub-band phase on a PA whose output tilts across GSM900: C0 65 lies in sub-band 1, every
// sub-band is measured at its centre, and each weight (4096 + 8 per dB) cancels the tilt
// against sub-band 1's power; with the second calibration PCL the low half gets its own weight.
TEST_F(EightLevelPaUtsTest, SubbandWeightsCancelTheTiltAgainstTheSubbandOfC0) {
    constexpr double kTilt = 8.0;
    truth_.tx[{quorsim::SimRat::kGsm, 2}].tiltDbPer100MHz = kTilt;
    quorsim::truth::Set(Id(), truth_);
    handle_->StartConfig().SetFlag(START_FLAG_GGE_APC_OPTION, 1);
    struct Case {
        uint16_t lowPclItem;
        uint32_t steps;  // of the sub-band plan
    } const cases[] = {{0, 3}, {0x3 | (9u << 2), 6}};
    for (const Case& c : cases) {
        g_gge.calibrationItems[kGgeItemLowPclSubbandCal] = c.lowPclItem;
        handle_->ResetTargetInfo();
        UseEdgeCfg("0x04", Table());
        UseEdgeIni("[EPSK GSM900 level, ramp]\nSubband max arfcn=40,80,124\n");
        quorsim::journal::Clear();
        CGgeFhcUtsClass* item = MakeUts();
        ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();

        uint16_t centre[3] = {};
        for (uint32_t s = 0; s < 3; ++s) {
            ASSERT_TRUE(pa_->GetSubbandCenterArfcn(2, s, &centre[s]));
        }
        const EpskSubband* sub = pa_->RampTable(2).subband;
        for (int s = 0; s < 3; ++s) {
            const double difference =
                kTilt * (UplinkMHz(2, centre[1]) - UplinkMHz(2, centre[s])) / 100.0;
            EXPECT_NEAR(sub[s].highWeight, 4096.0 + 8.0 * difference, 1.0) << s;
            EXPECT_NEAR(sub[s].lowWeight, 4096.0 + 8.0 * difference, 1.0) << s;
            if (c.lowPclItem != 0) {
                EXPECT_EQ(sub[s].midLevel, 9) << s;
            }
        }
        EXPECT_NE(sub[0].highWeight, 4096);
        const std::vector<quorsim::JournalEntry> entries = quorsim::journal::EntriesOf(Id());
        std::string last;
        for (const quorsim::JournalEntry& entry : entries) {
            if (entry.function == "QUOR_Rf_StartFdtUL_r") {
                last = entry.fields;
            }
        }
        EXPECT_NE(last.find("steps=" + std::to_string(c.steps) + " "), std::string::npos) << last;
    }
}

// The sub-band weighting limits are only compared with the weighting (in dB): any number is a
// limit. On the tilt the sub-band below C0's needs about +0.64 dB, the one above about -0.67 dB.
TEST_F(EightLevelPaUtsTest, ASubbandWeightingLimitIsAnyNumber) {
    truth_.tx[{quorsim::SimRat::kGsm, 2}].tiltDbPer100MHz = 8.0;
    quorsim::truth::Set(Id(), truth_);
    handle_->StartConfig().SetFlag(START_FLAG_GGE_APC_OPTION, 1);
    handle_->ResetTargetInfo();
    struct Case {
        const char* limits;
        uint32_t code;
        const char* detail;
    } const cases[] = {
        {"MIN_EPSK_GSM900_APC_WEIGHTING_LIMIT=-41\nMAX_EPSK_GSM900_APC_WEIGHTING_LIMIT=41\n", 0,
         ""},
        {"MIN_EPSK_GSM900_APC_WEIGHTING_LIMIT=0.9\nMAX_EPSK_GSM900_APC_WEIGHTING_LIMIT=41\n", 4000,
         "WeightingDb"},
        {"MAX_EPSK_GSM900_APC_WEIGHTING_LIMIT=nan\n", 1002,
         "Section:[TX PCL table], Keyword:MAX_EPSK_GSM900_APC_WEIGHTING_LIMIT, value:nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limits);
        UseEdgeCfg("0x04", Table() + c.limits);
        UseEdgeIni("[EPSK GSM900 level, ramp]\nSubband max arfcn=40,80,124\n");
        CGgeFhcUtsClass* item = MakeUts();
        const uint32_t result = item->RunCalibration();
        if (c.code == 0) {
            EXPECT_EQ(result, 0u) << item->ErrorStatus().GetStatusText();
            EXPECT_NE(pa_->RampTable(2).subband[0].highWeight, 4096);
            continue;
        }
        EXPECT_NE(result, 0u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), c.code);
        EXPECT_EQ(std::string(item->ErrorStatus().GetDetail()), c.detail);
    }
}

}  // namespace
}  // namespace edge_testing
}  // namespace QUORCalibrationLibrary
