// The 8-level PA item as the EPSK companion of the uplink fast-hopping item: one burst per PA
// control level at C0, and each level's PA gain from its measured power in one pass, which on
// the bench's PA control-level model lands on 32 times the level's true gain.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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
