// The gain-RF item as the EDGE companion of the uplink fast-hopping item: one gain-RF burst
// per step at C0, run by the phone at its gain-RF PA gain, and each step's gain from its
// measured power, which on the bench's gain-RF model lands on 32 times the step's true gain.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edge_apc_gain_rf_test_support.h"
#include "items/gsm/gge_fhc_uts_class.h"
#include "items/gsm/gge_fhc_uts_ex_class.h"
#include "uts_plan_test_support.h"

namespace QUORCalibrationLibrary {
namespace edge_testing {
namespace {

using uts_testing::ExpectRefused;
using uts_testing::PlanOf;

class GainRfUtsTest : public GainRfItemTest {
  protected:
    void SetUp() override {
        GainRfItemTest::SetUp();
        for (int band = 1; band <= 4; ++band) {
            // A PA that stays linear over the steps' powers.
            truth_.tx[{quorsim::SimRat::kGsm, band}].saturationDbm = 45.0;
        }
        quorsim::truth::Set(Id(), truth_);
        handle_->StartConfig().SetFlag(START_FLAG_GGE_FHC, 1);
    }
    // The TX PCL table: no EPSK power compensation and the given gain-RF limits.
    static std::string Table(const std::string& limits) {
        std::string text = limits;
        for (const char* band : {"GSM850", "GSM900", "DCS1800", "PCS1900"}) {
            text += std::string("FHC_UTS_") + band + "_EPSK_POWER_COMPENSATE=0\n";
        }
        return text;
    }
    using UtsMaker = std::function<std::unique_ptr<CGgeFhcUtsClass>(CEDGEApcGainRfClass*)>;
    static std::vector<std::pair<const char*, UtsMaker>> UtsKinds(IItemHandle* handle,
                                                                  uint32_t id) {
        return {
            {"uplink item",
             [handle, id](CEDGEApcGainRfClass* companion) {
                 return std::make_unique<CGgeFhcUtsClass>(handle, id, nullptr, companion, true);
             }},
            {"extension item",
             [handle, id](CEDGEApcGainRfClass* companion) -> std::unique_ptr<CGgeFhcUtsClass> {
                 return std::make_unique<CGgeFhcUtsExClass>(handle, id, nullptr, companion, true);
             }},
        };
    }
    // A gain-RF item with the configuration and initial values read.
    std::unique_ptr<CEDGEApcGainRfClass> ParsedItem() {
        auto item = MakeGainRfItem();
        item->ParseCalibrationConfig();
        item->PopulateInitialValues();
        return item;
    }
};

TEST_F(GainRfUtsTest, TheUplinkRunRecoversEveryStepsTrueGainIntoTheGainRfRecord) {
    for (const auto& [what, make] : UtsKinds(handle_, id_)) {
        std::vector<uint8_t> seed(kRecordLength, 0x5A);
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), kGainRfRecord, 1, seed));
        UseEdgeCfg("0x14", Table(WideLimits()));
        UseEdgeIni();
        quorsim::journal::Clear();
        auto companion = MakeGainRfItem();
        auto uts = make(companion.get());
        ASSERT_EQ(uts->RunCalibration(), 0u) << what << ": " << uts->ErrorStatus().GetStatusText();

        ASSERT_EQ(companion->GainRfCount(), 4) << what;
        std::vector<uint8_t> record;
        const EdgeGainRfTable phone = PhoneGainRf(&record);
        EXPECT_EQ(phone.count, 4) << what;
        for (uint32_t band : {2u, 4u}) {
            for (uint32_t i = 0; i < 4; ++i) {
                // The tester's sequence reads the burst short by its 8PSK under-read, and the
                // item adds the configured compensation to what it reads.
                const double readOffDb =
                    CfgEpskCompensation(band) - quorsim::instrument::UtsEpskUnderReadDb(int(band));
                const double truth =
                    32.0 * (StepGainDb(static_cast<int>(band), static_cast<int>(i)) + readOffDb);
                EXPECT_NEAR(companion->GainRf(band, i), truth, 1.0)
                    << what << ": band " << band << " step " << i;
                EXPECT_EQ(phone.gainRf[band][i], companion->GainRf(band, i)) << what;
            }
        }
        for (uint32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(phone.gainRf[3][i], 0) << what;
        }
        for (size_t at = sizeof(EdgeGainRfTable); at < record.size(); ++at) {
            ASSERT_EQ(record[at], 0x5A) << what << " " << at;
        }
        // One sequence per calibrated band; no step went out as a single burst.
        EXPECT_EQ(quorsim::journal::Count("QUOR_Rf_StartFdtUL_r", Id()), 2u) << what;
        EXPECT_EQ(Sent("QUOR_Rf_EPSK_GainRfTx_r"), 0u) << what;
    }
}

TEST_F(GainRfUtsTest, ThePlanHoldsOneGainRfBurstPerStepAtC0) {
    UseSteps({-512, -256, 0, 256, 512});
    UseEdgeCfg("0x04");
    UseIni("[PA Vbias]\nGSM900 band Vbias PCL=5,7\nGSM900 band Vbias=9,4\n");
    auto item = ParsedItem();
    GgeUtsPlan plan = PlanOf(2, kUtsEpsk, 0, 0);
    // Entries left from an earlier arrangement go.
    plan.entries.resize(2);
    item->ArrangeCalibrationPlan(plan);
    ASSERT_EQ(plan.entries.size(), 1u);
    EXPECT_EQ(plan.stepCount, 5);
    const GgeUtsPlanEntry& entry = plan.entries.front();
    EXPECT_EQ(entry.request.stepCount, 5);
    EXPECT_EQ(entry.instrument.stepCount, 5);
    EXPECT_EQ(entry.instrument.stepCount2, 5);
    EXPECT_EQ(entry.instrument.modulation, 1);
    EXPECT_EQ(entry.instrument.channelSweep, 1);
    EXPECT_DOUBLE_EQ(entry.instrument.targetPower, 28.0);
    EXPECT_EQ(entry.instrument.repeat_cnt, 1u);
    EXPECT_EQ(entry.request.apcDcOffset[2], item->GetApcDcOffset(2));
    const auto c0 = static_cast<uint16_t>(CfgC0(2));
    for (uint16_t i = 0; i < 5; ++i) {
        const USS& step = entry.request.uss[i];
        EXPECT_EQ(step.band, 2u);
        EXPECT_EQ(step.arfcn, c0);
        EXPECT_EQ(step.slots, 1);
        EXPECT_EQ(step.dacSweep, 2);
        EXPECT_EQ(step.apc_dac_pcl_value[0], i);
        EXPECT_EQ(step.paVbias[0], 9) << i;
        EXPECT_EQ(step.modulationCode[0], 11u);
        for (size_t t = 1; t < kUtsSlotCount; ++t) {
            EXPECT_EQ(step.modulationCode[t], 0u) << i << " " << t;
        }
        EXPECT_EQ(step.repeat_cnt, 1u);
        const GgeUtsInstrumentStep& listen = entry.instrument.step[i];
        EXPECT_EQ(listen.band, 2);
        EXPECT_EQ(listen.arfcn, c0);
        EXPECT_NEAR(listen.uplinkMHz, UplinkMHz(2, c0), 1e-9);
        EXPECT_EQ(listen.slots, 1);
    }
    // Nothing is arranged past the phone's steps.
    const uint32_t bandPast = entry.request.uss[5].band;
    const uint8_t slotsPast = entry.request.uss[5].slots;
    const double carrierPast = entry.instrument.step[5].uplinkMHz;
    EXPECT_EQ(bandPast, 0u);
    EXPECT_EQ(slotsPast, 0);
    EXPECT_EQ(carrierPast, 0.0);
}

// gainRf = trunc(32 x (P - bb / 256 - G / 32)), toward zero, with G the capability's PA gain.
TEST_F(GainRfUtsTest, EachStepsGainIsItsPowerLessTheBasebandPowerAndThePaGain) {
    struct Case {
        int16_t bb;
        double measured;
        int16_t gainRf;
    } const cases[] = {
        {1280, 20.0, -160},  // 5 dB of baseband power, 20 dB of PA gain: -5 dB
        {0, 20.5, 16},      {-256, 19.0, 0}, {0, 19.99, 0},  // -0.32 truncates toward zero
        {256, 21.99, 31},
    };
    g_gge.calibrationItems[kGgeItemGainRfCal] = (20u << 2) | 0x3;
    handle_->ResetTargetInfo();
    std::vector<int16_t> bb;
    for (const Case& c : cases) {
        bb.push_back(c.bb);
    }
    UseSteps(bb);
    UseEdgeCfg("0x04");
    UseEdgeIni();
    auto item = ParsedItem();
    ASSERT_EQ(item->RunPaGain(), 640);
    GgeUtsPlan plan = PlanOf(2, kUtsEpsk, 0, 0);
    item->ArrangeCalibrationPlan(plan);
    ASSERT_EQ(plan.stepCount, 5);
    for (size_t i = 0; i < 5; ++i) {
        plan.entries.front().power[i] = cases[i].measured;
    }
    item->EvaluateCalibrationResult(plan);
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(item->GainRf(2, i), cases[i].gainRf) << i;
        EXPECT_EQ(item->GainRf(3, i), 0) << i;
    }
    EXPECT_EQ(ReportLinesWith("[Gain RF Calibration]").size(), 1u);
    EXPECT_EQ(ReportLinesWith("GSM900,").size(), 5u);
}

TEST_F(GainRfUtsTest, AnUndefinedBandOrAPlanWithoutTheStepsIsRefused) {
    UseEdgeCfg("0x04");
    UseEdgeIni();
    auto item = ParsedItem();
    for (int32_t band : {-1, 0, 5}) {
        GgeUtsPlan plan = PlanOf(band, kUtsEpsk, 0, 0);
        ExpectRefused([&] { item->ArrangeCalibrationPlan(plan); }, 3000, "Undefined FrequencyBand",
                      "arrange " + std::to_string(band));
        ExpectRefused([&] { item->EvaluateCalibrationResult(plan); }, 3000,
                      "Undefined FrequencyBand", "evaluate " + std::to_string(band));
    }
    GgeUtsPlan empty = PlanOf(2, kUtsEpsk, 0, 0);
    ExpectRefused([&] { item->EvaluateCalibrationResult(empty); }, 3000,
                  "calibrationPlan.sElementList is empty", "empty plan");
    // A plan that measured fewer steps than the phone has leaves the gains as they were.
    GgeUtsPlan shorter = PlanOf(2, kUtsEpsk, 0, 0);
    item->ArrangeCalibrationPlan(shorter);
    shorter.entries.front().request.stepCount = 3;
    ExpectRefused([&] { item->EvaluateCalibrationResult(shorter); }, 3000, "iGain_Rf_index",
                  "short plan");
    EXPECT_EQ(item->GainRf(2, 3), 0);
}

// The bench fails the run: a transmitter stuck at one power gives step gains outside the
// limits, and a phone that refuses the sequence fails the run before anything is judged.
TEST_F(GainRfUtsTest, AStuckTransmitterOrARefusedSequenceFailsTheUplinkRun) {
    std::string limits;
    for (const char* band : {"GSM850", "GSM900", "DCS1800", "PCS1900"}) {
        limits += std::string(band) + "_EPSK_GAIN_RF_MAX (dB)=16,16,16,16\n" + band +
                  "_EPSK_GAIN_RF_MIN (dB)=0,0,0,0\n";
    }
    struct Case {
        const char* what;
        bool stuck;
        const char* failing;
        int32_t code;
    } const cases[] = {
        {"true gains", false, nullptr, 0},
        {"stuck transmitter", true, nullptr, 4000},
        {"refused sequence", false, "QUOR_Rf_StartFdtUL_r", 4001},
    };
    for (const Case& c : cases) {
        truth_.faults.stuckTxDbm.reset();
        if (c.stuck) {
            truth_.faults.stuckTxDbm = 10.0;
        }
        quorsim::truth::Set(Id(), truth_);
        UseEdgeCfg("0x04", Table(limits));
        UseEdgeIni();
        if (c.failing != nullptr) {
            Fail(c.failing);
        }
        auto companion = MakeGainRfItem();
        CGgeFhcUtsClass uts(handle_, id_, nullptr, companion.get(), true);
        const uint32_t result = uts.RunCalibration();
        if (c.code == 0) {
            EXPECT_EQ(result, 0u) << c.what << ": " << uts.ErrorStatus().GetStatusText();
        } else {
            EXPECT_EQ(result, 1u) << c.what;
            EXPECT_EQ(uts.ErrorStatus().GetCode(), c.code)
                << c.what << ": " << uts.ErrorStatus().GetStatusText();
        }
        quorsim::failures::Clear();
    }
}

}  // namespace
}  // namespace edge_testing
}  // namespace QUORCalibrationLibrary
