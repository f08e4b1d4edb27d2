// The W-coefficient item in fast-hopping mode: its own downlink sequences per band pair, their
// polling, and the plan slots that put its steps into another item's sequence.

#include <gtest/gtest.h>

#include <cmath>

#include "items/gsm/gsm_agc_w_coef_class.h"
#include "items/gsm/w_coef_test_support.h"

namespace QUORCalibrationLibrary {
namespace w_coef_testing {
namespace {

using driver_testing::LinesWith;
using quorsim::gsm_w::Expected;

double Downlink(uint32_t band, uint32_t arfcn) {
    double frequency = 0.0;
    EXPECT_EQ(BenchGsmCarrierMHz(band, arfcn, true, &frequency), 0);
    return frequency;
}

class WCoefFhcTest : public WCoefTest {
  protected:
    void SetUp() override {
        WCoefTest::SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_GGE_FHC, 1);
    }
};

TEST_F(WCoefFhcTest, OneSequencePerBandPairMeasuresEveryPoint) {
    UseWCfg("16", "DCS", 5);
    CGsmAgcWCoefClass item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u);

    const auto sequences = quorsim::gsm_w::Sequences(Id());
    ASSERT_EQ(sequences.size(), 2u);
    EXPECT_EQ(Sent("QUOR_Rf_PmEx_r"), 0u);

    // GSM850 and GSM900: two set-up steps on 204, then 204 and 40 at (-37 - -35) x 8.
    const quorsim::gsm_w::Sequence& low = sequences[0];
    EXPECT_TRUE(low.pathLoss);
    EXPECT_EQ(low.syncBand, 1);
    EXPECT_EQ(low.syncArfcn, 204u);
    EXPECT_EQ(low.afcDacs, (std::vector<uint16_t>{4000, 5000}));
    ASSERT_EQ(low.steps.size(), 2u);
    EXPECT_EQ(low.steps[0].arfcn, 204u);
    EXPECT_EQ(low.steps[1].band, 2);
    EXPECT_EQ(low.steps[1].arfcn, 40u);
    EXPECT_EQ(low.steps[1].gain, -16);
    ASSERT_EQ(low.instrument.size(), 4u);
    const uint32_t kinds[] = {0, 1, 2, 2};
    const uint32_t types[] = {10, 5, 1, 1};
    const double frequencies[] = {Downlink(1, 204), Downlink(1, 204), Downlink(1, 204),
                                  Downlink(2, 40)};
    for (size_t s = 0; s < 4; ++s) {
        EXPECT_EQ(low.instrument[s].type, kinds[s]) << s;
        EXPECT_EQ(low.instrument[s].frames, types[s]) << s;
        EXPECT_DOUBLE_EQ(low.instrument[s].frequencyMHz, frequencies[s]) << s;
        EXPECT_DOUBLE_EQ(low.instrument[s].powerDbm, -35.0) << s;
    }

    // DCS1800 (its negative-IF point last) and PCS1900 share the second sequence.
    const quorsim::gsm_w::Sequence& high = sequences[1];
    ASSERT_EQ(high.steps.size(), 15u);
    EXPECT_EQ(high.syncBand, 3);
    EXPECT_EQ(high.syncArfcn, 536u);
    EXPECT_EQ(high.steps[8].arfcn, 684u);
    EXPECT_EQ(high.steps[9].band, 4);
    EXPECT_EQ(high.instrument.size(), 17u);

    // The phone ran each sequence after two "running" answers; every point holds its value.
    EXPECT_EQ(Sent("QUOR_Rf_GetFdtDL_r"), 6u);
    EXPECT_EQ(Sent("VANTIX_GGE_FHC_DTS_StopIteration_r"), 2u);
    const RfSpecialCoefRecord nvram = NvramCoefficients();
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(nvram.w.image[i], Expected(Id(), 0, static_cast<int>(i), kPointArfcn[i]).image)
            << i;
    }
    EXPECT_EQ(nvram.w.image[17], Expected(Id(), 0, 17, 684).image);
}

TEST_F(WCoefFhcTest, SetUpStepsComeFromTheFirstBandWithChannels) {
    const struct {
        const char* bank;
        const char* mode;
        size_t sequences;
        int firstBand;
        uint32_t firstArfcn;
        size_t firstSteps;
    } cases[] = {
        {"0x14", "16", 2, 2, 40, 1},    // GSM850 off: GSM900 sets the first pair up
        {"0x18", "16", 1, 3, 536, 15},  // no band of the first pair: that sequence is skipped
        {"0x1E", "4", 2, 1, 204, 2},    // one ARFCN per band
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bank);
        Fresh();
        UseWCfg(c.mode, "PCS", 5, c.bank);
        CGsmAgcWCoefClass item(handle_, id_, true);
        ASSERT_EQ(item.RunCalibration(), 0u);
        const auto sequences = quorsim::gsm_w::Sequences(Id());
        ASSERT_EQ(sequences.size(), c.sequences);
        EXPECT_EQ(sequences[0].syncBand, c.firstBand);
        EXPECT_EQ(sequences[0].syncArfcn, c.firstArfcn);
        EXPECT_EQ(sequences[0].steps.size(), c.firstSteps);
    }
}

TEST_F(WCoefFhcTest, PollingEndsAtCompletionOrFailsAfterAHundredPolls) {
    const struct {
        int runningQueries;
        bool failQuery;
        uint32_t result;
        size_t polls;
        const char* line;
    } cases[] = {
        {99, false, 0, 100, nullptr},  // completion seen by the hundredth poll counts
        {100, false, 1, 100, "QUOR_Rf_GetFdtDL_r() timeout, run over 100 times!"},
        {2, true, 1, 1, "Command:QUOR_Rf_GetFdtDL_r"},  // a failed query ends the polling
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.runningQueries);
        Fresh();
        UseWCfg("4", "GSM", 0, "0x4");
        quorsim::gsm_w::SetSequenceRunningQueries(Id(), c.runningQueries);
        if (c.failQuery) {
            quorsim::FailureSpec failure;
            failure.function = "QUOR_Rf_GetFdtDL_r";
            failure.handle = Id();
            failure.times = 0;
            quorsim::failures::Inject(failure);
        }
        CGsmAgcWCoefClass item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), c.result);
        EXPECT_EQ(Sent("QUOR_Rf_GetFdtDL_r"), c.polls);
        // The phone's test mode is left after a run, whatever its end.
        EXPECT_EQ(Sent("QUOR_Rf_Stop_Ex_r"), 1u);
        if (c.line != nullptr) {
            EXPECT_EQ(Reported(4001), 1u);
            EXPECT_FALSE(LinesWith(c.line).empty());
        } else {
            EXPECT_EQ(Sent("VANTIX_GGE_FHC_DTS_StopIteration_r"), 1u);
        }
    }
}

TEST_F(WCoefFhcTest, PlanSlotAppendsTheBandsStepsToTheCallersSequence) {
    UseWCfg("16", "DCS", 5);
    CGsmAgcWCoefClass item(handle_, id_, true);
    item.ParseCalibrationConfig();
    DtsEqList list{};
    RF_DTS_REQ request{};
    int32_t eqCount = 2;  // the caller's set-up steps
    int32_t plCount = 0;
    item.ArrangeCalibrationPlan(kGsmBandDcs1800, &list, &request, &eqCount, &plCount);
    EXPECT_EQ(eqCount, 11);
    EXPECT_EQ(plCount, 9);
    EXPECT_EQ(request.step_cnt, 9);
    EXPECT_EQ(list.total_steps, 11u);
    EXPECT_EQ(request.pl_cal, 1);
    // The first W step tunes the caller's set-up steps and the synchronisation carrier.
    EXPECT_DOUBLE_EQ(list.freq_mhz[0], Downlink(3, 536));
    EXPECT_EQ(list.band[1], 3);
    EXPECT_EQ(request.AfcDSS.band, 3u);
    EXPECT_EQ(request.AfcDSS.arfcn, 536);
    EXPECT_EQ(request.PathLossDSS[8].Arfcn, 684);
    EXPECT_EQ(list.type[10], kDtsStepPathLoss);
    EXPECT_EQ(list.frame_cnt[10], 1u);

    // A second band keeps what the first set up.
    item.ArrangeCalibrationPlan(kGsmBandPcs1900, &list, &request, &eqCount, &plCount);
    EXPECT_EQ(plCount, 15);
    EXPECT_EQ(request.AfcDSS.band, 3u);
    EXPECT_DOUBLE_EQ(list.freq_mhz[0], Downlink(3, 536));
    EXPECT_EQ(request.PathLossDSS[14].Arfcn, 786);
    EXPECT_EQ(request.PathLossDSS[14].band, 4u);

    // No room: nothing is added and the caller learns it.
    int32_t fullEq = 95;
    int32_t fullPl = 0;
    DtsEqList other{};
    RF_DTS_REQ otherRequest{};
    EXPECT_THROW(
        item.ArrangeCalibrationPlan(kGsmBandDcs1800, &other, &otherRequest, &fullEq, &fullPl),
        CQuorErrorStatus);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 3000);
    EXPECT_EQ(fullEq, 95);
    EXPECT_EQ(otherRequest.pl_cal, 0);

    // Without the capability the slot adds nothing.
    g_gge.calibrationItems[kWItem] = 0;
    CGsmAgcWCoefClass disabled(handle_, id_, true);
    disabled.ParseCalibrationConfig();
    int32_t eq = 3;
    int32_t pl = 1;
    disabled.ArrangeCalibrationPlan(kGsmBandDcs1800, &other, &otherRequest, &eq, &pl);
    EXPECT_EQ(eq, 3);
    EXPECT_EQ(pl, 1);
    EXPECT_EQ(otherRequest.pl_cal, 0);
}

TEST_F(WCoefFhcTest, ExtendedPlanSlotCountsTheBandsStepsInItsRow) {
    UseWCfg("8", "GSM", 5);
    CGsmAgcWCoefClass item(handle_, id_, true);
    item.ParseCalibrationConfig();
    auto list = std::make_unique<DtsEqList512>();
    auto request = std::make_unique<RF_DTS_512P_REQ>();
    GsmDtsStepsByBand steps[kGsmBandCount] = {};
    int32_t eqCount = 0;
    int32_t plCount = 0;
    item.ArrangeCalibrationPlanEx(kGsmBand900, list.get(), request.get(), steps, &eqCount,
                                  &plCount);
    item.ArrangeCalibrationPlanEx(kGsmBandDcs1800, list.get(), request.get(), steps, &eqCount,
                                  &plCount);
    EXPECT_EQ(steps[kGsmBand900][5], 2u);  // 40 and the negative-IF 39
    EXPECT_EQ(steps[kGsmBandDcs1800][5], 3u);
    EXPECT_EQ(request->step_cnt, 5);
    EXPECT_EQ(list->total_steps, 5u);
    EXPECT_EQ(request->PathLossDSS[1].Arfcn, 39);
    EXPECT_EQ(request->PathLossDSS[4].Arfcn, 836);
    EXPECT_EQ(request->PathLossDSS[4].lna_mode, 4u);
    EXPECT_EQ(LinesWith("Band = [DCS1800]  W-Coeff  Steps = [3]").size(), 1u);
    // Each band's line, then the counts it leaves: 2 phone and 2 instrument steps after
    // GSM900, 5 and 5 after DCS1800.
    EXPECT_EQ(LinesWith("CGsmAgcWCoefClass::ArrangeCalibrationPlanEx(): Band = [GSM900]  W-Coeff  "
                        "Steps = [2]")
                  .size(),
              1u);
    for (const char* counts : {"CGsmAgcWCoefClass::ArrangeCalibrationPlanEx(): "
                               "currTargetListMaxIdx = [2]  W-Coeff  currEqListMaxIdx = [2]",
                               "CGsmAgcWCoefClass::ArrangeCalibrationPlanEx(): "
                               "currTargetListMaxIdx = [5]  W-Coeff  currEqListMaxIdx = [5]"}) {
        EXPECT_EQ(LinesWith(counts).size(), 1u) << counts;
    }
}

}  // namespace
}  // namespace w_coef_testing
}  // namespace QUORCalibrationLibrary
