// The Rx path-loss item as a companion of the downlink fast-hopping items: its steps in the
// sequence records, and the absolute offsets it takes from a confirm.

#include <cmath>
#include <memory>

#include "gsm_agc_test_support.h"
#include "items/gsm/gsm_agc_ex_class.h"
#include "items/gsm/gsm_agc_v3_class.h"

namespace QUORCalibrationLibrary {
namespace agc_testing {
namespace {

// The loss a synthetic confirm reports for phone step k: a different value per step.
double StepLossDb(uint32_t k) {
    // Eight times this loss is the whole number k % 40 - 8, so no rounding blurs the comparisons:
    // step 0 gives -8, step 10 gives 2 and step 39 gives 31. From step 40 on the values repeat, so
    // step 60 carries the same 12 as step 20.
    return -1.0 + 0.125 * (k % 40);
}

// The tests plan steps with an item, build the phone's answer from the planned powers and known
// losses, and let the item evaluate it. Nothing is measured except in the test that runs a
// sequence on the simulated bench.
class AgcFhcTest : public AgcItemTest {
  protected:
    // An item with its configuration and initial values: 3 dB everywhere, so that an absolute
    // evaluation shows.
    template <typename Item>
    std::unique_ptr<Item> MakeAgc(const std::string& cfg, const std::string& gsm900Lines = "") {
        // The 3 dB start value is 24 eighths. Step 0's loss of -1 dB must then read back as -8; an
        // evaluation that added to the old offset would give 16 instead.
        UseCfg(cfg);
        std::string text;
        for (const char* section : {"GSM850 Sub band, RX loss", "GSM900 Sub band, RX loss",
                                    "DCS1800 Sub band, RX loss", "PCS1900 Sub band, RX loss"}) {
            text += std::string("[") + section + "]\nRX loss=3,3,3,3,3,3,3,3,3,3,3,3\n" +
                    "RX loss middle=3,3,3,3,3,3,3,3,3,3,3,3\nRX loss low=3,3,3,3,3,3,3,3,3,3,3,3\n";
            // The extra lines must be added before the next section header is appended, or they
            // would land in the DCS1800 section.
            if (std::string(section) == "GSM900 Sub band, RX loss") {
                text += gsm900Lines;
            }
        }
        UseIni(text);
        auto item = std::make_unique<Item>(handle_, id_, true);
        // The configuration is parsed before the initial values are loaded, the same order as in
        // the other tests. From here on the item holds channels and offsets, which the plans need.
        item->ParseCalibrationConfig();
        item->PopulateInitialValues();
        return item;
    }
    // A carrier that cannot be found fails the test but does not stop it; the caller then goes on
    // with whatever the variable holds, 0.0 if the call left it alone.
    double Mhz(uint32_t band, uint16_t arfcn) {
        double frequency = 0.0;
        EXPECT_EQ(BenchGsmCarrierMHz(band, arfcn, true, &frequency), 0);
        return frequency;
    }
    // The confirm of a sequence in which the phone measured P - StepLossDb(k) at step k.
    void FillConfirm(RF_DTS_CNF& confirm, uint32_t steps, const std::vector<double>& powers) {
        // Levels are reported in eighths of a dBm. At -60 dBm and a loss of -1 dB the phone
        // reports 8 x -59 = -472, from which the evaluation must get back -480 + 472 = -8. The
        // powers need at least as many entries as there are steps.
        for (uint32_t k = 0; k < steps; ++k) {
            confirm.PLResult.power[k] =
                static_cast<int32_t>(std::lround(8.0 * (powers[k] - StepLossDb(k))));
        }
        confirm.PLResult.ok = 1;
    }
    // Here count is the end of the range, not its length: phone steps firstPhoneStep to count - 1
    // are taken. The synchronisation steps stand only in the instrument's list, so phone step 0 is
    // list entry 2 when there are two of them.
    std::vector<double> PowersOf(const DtsEqList& list, uint32_t firstPhoneStep, uint32_t count,
                                 uint32_t syncSteps) {
        std::vector<double> powers;
        for (uint32_t k = firstPhoneStep; k < count; ++k) {
            powers.push_back(list.power_dbm[k + syncSteps]);
        }
        return powers;
    }
};

// The bank mask has one bit per band number, so 0xA selects bands 1 and 3, GSM850 and DCS1800.
// Both plans append to the same records through n and k.
TEST_F(AgcFhcTest, TwoBandsShareOneRequestAndTheConfirmGivesAbsoluteOffsets) {
    gsm_testing::g_gge.capability = 0;  // High only
    RefreshCapability();
    auto item = MakeAgc<CGsmAgcExClass>("[Frequency Bank]\nbank=0xA\n");
    DtsEqList list{};
    RF_DTS_REQ request{};
    list.type[0] = kDtsStepRoughSync;  // the FHC item's two synchronisation steps
    list.type[1] = kDtsStepFineSync;
    // The instrument's counter n starts after the two synchronisation steps while the phone's
    // counter k starts at 0. Both grow together, so n stays k + 2 through both plans.
    uint32_t n = 2;
    uint32_t k = 0;
    item->ArrangeCalibrationPlan(kGsmBand850, &list, &request, &n, &k);
    EXPECT_EQ(k, 7u);
    EXPECT_EQ(request.step_cnt, 7);
    item->ArrangeCalibrationPlan(kGsmBandDcs1800, &list, &request, &n, &k);
    // GSM850 fills phone steps 0 to 6 and DCS1800's ten channels fill 7 to 16. The assertion is
    // fatal because the fixed indexes below rest on this layout.
    ASSERT_EQ(k, 17u);
    EXPECT_EQ(n, 19u);
    EXPECT_EQ(request.step_cnt, 17);
    EXPECT_EQ(list.total_steps, 19u);
    EXPECT_EQ(request.pl_cal, 1);
    // The header and the synchronisation steps take the first band's first carrier.
    EXPECT_EQ(request.AfcDSS.band, kGsmBand850);
    EXPECT_EQ(request.AfcDSS.arfcn, 128);
    // The test gave the synchronisation steps only a type; their carrier and band come from the
    // item's first plan, and the second band must not replace them.
    EXPECT_DOUBLE_EQ(list.freq_mhz[1], Mhz(kGsmBand850, 128));
    EXPECT_EQ(list.band[0], kGsmBand850);
    // Phone step 7 is DCS1800's first entry, instrument step 9 its carrier.
    EXPECT_EQ(request.PathLossDSS[7].band, kGsmBandDcs1800);
    EXPECT_EQ(request.PathLossDSS[7].Arfcn, 512);
    for (int16_t gain : request.PathLossDSS[7].gain) {
        EXPECT_EQ(gain, 400) << "(-10 - -60) x 8";
    }
    EXPECT_EQ(request.PathLossDSS[7].flag, 1);
    EXPECT_EQ(list.type[9], kDtsStepPathLoss);
    EXPECT_EQ(list.frame_cnt[9], 1u);
    EXPECT_DOUBLE_EQ(list.power_dbm[9], -60.0);
    EXPECT_DOUBLE_EQ(list.freq_mhz[9], Mhz(kGsmBandDcs1800, 512));
    EXPECT_EQ(list.band[9], kGsmBandDcs1800);

    // A step another companion added after the path-loss steps is left alone.
    request.PathLossDSS[17].band = kGsmBand900;
    // The count must grow with the added step, so that the evaluation really meets step 17 and has
    // to decide to skip it.
    request.step_cnt = 18;
    RF_DTS_CNF confirm{};
    // Phone step 17 reads list entry 19, past the 19 planned steps. Its level does not matter, as
    // the item must not use it.
    FillConfirm(confirm, 18, PowersOf(list, 0, 18, 2));
    const int8_t untouched = item->GetPathLoss(kGsmBand900, kGsmLnaHigh, 0);
    item->EvaluateCalibrationResult(&request, &confirm);
    // Step s must come back as s - 8 eighths. For instance step 9 belongs to DCS1800, entry 2, and
    // gives 1.
    for (uint32_t step = 0; step < 17; ++step) {
        const uint32_t band = step < 7 ? kGsmBand850 : kGsmBandDcs1800;
        const uint32_t entry = step < 7 ? step : step - 7;
        EXPECT_EQ(item->GetPathLoss(band, kGsmLnaHigh, entry), std::lround(8 * StepLossDb(step)))
            << "step " << step;
    }
    EXPECT_EQ(item->GetPathLoss(kGsmBand900, kGsmLnaHigh, 0), untouched);
    EXPECT_EQ(LinesWith(" skip w coef @ GSM900, 17").size(), 1u);
}

// The switch is set to N so that Middle and Low are measured instead of taken over from High. The
// two evaluations run in the opposite order of the plans, which shows that neither touches the
// other's modes.
TEST_F(AgcFhcTest, MiddleAndLowFollowHighAndEachEvaluationTakesItsModes) {
    auto item = MakeAgc<CGsmAgcExClass>(
        "[RX path loss table]\nMIDDLE_LOW_MODE_USE_HIGH_MODE_RESULT=N\n[Frequency "
        "Bank]\nbank=0x4\n");
    DtsEqList list{};
    RF_DTS_REQ request{};
    // There are no synchronisation steps in this test, so phone and instrument steps have the same
    // numbers.
    uint32_t n = 0;
    uint32_t k = 0;
    item->ArrangeCalibrationPlan(kGsmBand900, &list, &request, &n, &k);
    item->ArrangeLNACalibrationPlan(kGsmBand900, &list, &request, &n, &k);
    // GSM900 has eight channels: High takes steps 0 to 7, Middle 8 to 15 and Low 16 to 23.
    ASSERT_EQ(k, 24u);
    EXPECT_EQ(request.step_cnt, 24);
    EXPECT_EQ(request.PathLossDSS[8].gain[0], 200) << "Middle: (-20 - -45) x 8";
    EXPECT_EQ(request.PathLossDSS[16].gain[5], 40) << "Low: (-25 - -30) x 8";
    EXPECT_DOUBLE_EQ(list.power_dbm[16], -30.0);
    // The High plan names each step's band; the LNA plan logs only the gains.
    EXPECT_EQ(LinesWith("sMsSettings.PathLossDSS[").size(), 8u);
    EXPECT_EQ(LinesWith("sMsSettings.PathLossDSS[7].band  = GSM900").size(), 1u);
    EXPECT_EQ(LinesWith("gain[0]~gain[5] = ").size(), 24u);
    EXPECT_EQ(LinesWith("PathLossDSS[8].Arfcn = ").size(), 1u);

    RF_DTS_CNF confirm{};
    FillConfirm(confirm, 24, PowersOf(list, 0, 24, 0));
    item->EvaluateLNACalibrationResult(&request, &confirm);
    EXPECT_EQ(item->GetPathLoss(kGsmBand900, kGsmLnaHigh, 0), 24) << "High waits for its turn";
    // Entry 2 of Middle is step 8 + 2 = 10 and must read 2; entry 7 of Low is step 16 + 7 = 23 and
    // must read 15.
    EXPECT_EQ(item->GetPathLoss(kGsmBand900, kGsmLnaMiddle, 2), std::lround(8 * StepLossDb(10)));
    EXPECT_EQ(item->GetPathLoss(kGsmBand900, kGsmLnaLow, 7), std::lround(8 * StepLossDb(23)));
    item->EvaluateCalibrationResult(&request, &confirm);
    EXPECT_EQ(item->GetPathLoss(kGsmBand900, kGsmLnaHigh, 5), std::lround(8 * StepLossDb(5)));
}

TEST_F(AgcFhcTest, ASequenceOnTheBenchGivesEightTimesTheTrueLossOfEveryModeOfTwoBands) {
    auto item = MakeAgc<CGsmAgcExClass>(
        "[RX path loss table]\nMIDDLE_LOW_MODE_USE_HIGH_MODE_RESULT=N\n[Frequency "
        "Bank]\nbank=0x6\n");
    DtsEqList list{};
    RF_DTS_REQ request{};
    // The caller supplies type, frame count and power of the synchronisation steps, since they are
    // not part of the path-loss plan.
    for (uint32_t step = 0; step < 2; ++step) {  // the FHC item's synchronisation steps
        list.type[step] = step;
        list.frame_cnt[step] = step == 0 ? 10 : 5;
        list.power_dbm[step] = -60.0;
    }
    uint32_t n = 2;
    uint32_t k = 0;
    // Modes are nested inside bands: steps 0 to 20 are GSM850's High, Middle and Low, steps 21 to
    // 44 those of GSM900. Both evaluations must find their steps in this mixed order.
    for (uint32_t band : {kGsmBand850, kGsmBand900}) {
        item->ArrangeCalibrationPlan(static_cast<int32_t>(band), &list, &request, &n, &k);
        item->ArrangeLNACalibrationPlan(static_cast<int32_t>(band), &list, &request, &n, &k);
    }
    ASSERT_EQ(k, 3 * (7 + 8u));

    // The phone is started first, with the call that does not wait for a result, because it must
    // be listening when the instrument begins to send.
    ASSERT_EQ(platform::QUOR_Rf_StartFdtDLNotWaitResult_r(Id(), 10000, &request), 0);
    ASSERT_EQ(platform::VANTIX_GGE_FHC_DTS_PreSettings_r(Id()), 0);
    ASSERT_EQ(platform::VANTIX_GGE_FHC_DTS_SetIteration_r(Id(), &list, n), 0);
    ASSERT_EQ(platform::VANTIX_GGE_FHC_DTS_StartIteration_r(Id()), 0);
    RF_DTS_CNF confirm{};
    for (int query = 0; query < 10; ++query) {
        // The status is set back to running before each query, so only a query that itself writes
        // complete ends the loop. After ten queries without it, the assertion below fails the
        // test.
        confirm.status = kDtsStatusRunning;
        ASSERT_EQ(platform::QUOR_Rf_GetFdtDL_r(Id(), 1000, &confirm), 0);
        if (confirm.status == kDtsStatusComplete) {
            break;
        }
    }
    ASSERT_EQ(confirm.status, kDtsStatusComplete);
    ASSERT_EQ(platform::VANTIX_GGE_FHC_DTS_StopIteration_r(Id()), 0);
    item->EvaluateCalibrationResult(&request, &confirm);
    item->EvaluateLNACalibrationResult(&request, &confirm);

    for (uint32_t band : {kGsmBand850, kGsmBand900}) {
        const std::vector<uint16_t> arfcns = DefaultArfcns(band);
        for (uint32_t mode : {kGsmLnaHigh, kGsmLnaMiddle, kGsmLnaLow}) {
            // The tolerance of 1.0 is one eighth of a dB, one step of the stored offset.
            for (uint32_t i = 0; i < arfcns.size(); ++i) {
                EXPECT_NEAR(item->GetPathLoss(band, mode, i), TrueOffset(band, arfcns[i], mode),
                            1.0)
                    << "band " << band << " mode " << mode << " ARFCN " << arfcns[i];
            }
        }
    }
}

// Thirteen channels in three modes take 39 of the 48 steps. Another High plan needs 13 more, which
// would make 52.
TEST_F(AgcFhcTest, ARequestWithoutRoomForTheBandFailsInsteadOfOverrunning) {
    const std::string thirteen = "Max ARFCN=1,2,3,4,5,6,7,8,9,10,11,12,13\n";
    auto item = MakeAgc<CGsmAgcExClass>(
        "[RX path loss table]\nMIDDLE_LOW_MODE_USE_HIGH_MODE_RESULT=N\n", thirteen);
    DtsEqList list{};
    RF_DTS_REQ request{};
    uint32_t n = 0;
    uint32_t k = 0;
    item->ArrangeCalibrationPlan(kGsmBand900, &list, &request, &n, &k);
    item->ArrangeLNACalibrationPlan(kGsmBand900, &list, &request, &n, &k);
    ASSERT_EQ(k, 39u);
    try {
        item->ArrangeCalibrationPlan(kGsmBand900, &list, &request, &n, &k);
        FAIL() << "13 more steps do not fit 48";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 3000);
    }
    // Nine more steps, 39 to 47, were still planned before the refusal. The counter stops at the
    // capacity and never points past it.
    EXPECT_EQ(k, 48u);
}

// One confirm and what must come of it. An offset out of range is already stored when the error is
// raised, whereas a failed sequence leaves the initial 24.
struct EvaluationCase {
    const char* name;
    int32_t x;  // 8 (P - R) of step 0
    uint8_t ok;
    int32_t code;  // 0: passes
    const char* detail;
    int stored;
};

TEST_F(AgcFhcTest, TheEvaluationJudgesTheConfirmAndTheOffsetRange) {
    const EvaluationCase cases[] = {
        {"126 fits", 126, 1, 0, "", 126},
        {"127 is outside", 127, 1, 4000, "gain_offset(HIGH)", 127},
        {"-128 is outside", -128, 1, 4000, "gain_offset(HIGH)", -128},
        {"a failed sequence", 8, 0, 4001, "RX Path Loss Calibration failed (PLResult.ok == false)",
         24},
    };
    for (const EvaluationCase& c : cases) {
        SCOPED_TRACE(c.name);
        gsm_testing::g_gge.capability = 0;
        RefreshCapability();
        // A new item per case starts again from 24, so an offset stored by one case cannot satisfy
        // the next.
        auto item = MakeAgc<CGsmAgcExClass>("[Frequency Bank]\nbank=0x4\n");
        DtsEqList list{};
        RF_DTS_REQ request{};
        uint32_t n = 0;
        uint32_t k = 0;
        item->ArrangeCalibrationPlan(kGsmBand900, &list, &request, &n, &k);
        RF_DTS_CNF confirm{};
        confirm.PLResult.ok = c.ok;
        // The other steps get a harmless offset of 16 eighths, 2 dB, so step 0 alone decides. With
        // x = 127 it reports -480 - 127 = -607, and the difference to the planned -480 is 127.
        for (uint32_t step = 0; step < k; ++step) {
            confirm.PLResult.power[step] = -60 * 8 - 16;
        }
        confirm.PLResult.power[0] = -60 * 8 - c.x;
        int32_t code = 0;
        driver_testing::g_rows.clear();
        handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
        try {
            item->EvaluateCalibrationResult(&request, &confirm);
        } catch (const CQuorErrorStatus& status) {
            code = status.GetCode();
            EXPECT_NE(std::string(status.GetStatusText()).find(c.detail), std::string::npos);
        }
        // The callback is removed after the try block, so this happens whether or not the
        // evaluation threw.
        handle_->RegisterReportCallback(nullptr, nullptr);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(item->GetPathLoss(kGsmBand900, kGsmLnaHigh, 0), c.stored);
        // An offset out of range is reported on its own row: GSM900's first carrier is 25.
        const std::vector<S_REPORT_ITEM_T> rows =
            driver_testing::RowsNamed("GSM900-Channel25-LNAHigh-RxLossDAC");
        if (c.code != 4000) {
            EXPECT_TRUE(rows.empty());
            continue;
        }
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_DOUBLE_EQ(rows[0].value, c.x);
        // The row shows the limits 127 and -128, yet both values themselves are refused: the
        // offset must lie strictly between them.
        EXPECT_DOUBLE_EQ(rows[0].upperLimit, 127.0);
        EXPECT_DOUBLE_EQ(rows[0].lowerLimit, -128.0);
    }
}

// Bands are numbered 0 to 4, so -1 and 5 are the nearest numbers outside on either side.
TEST_F(AgcFhcTest, ABandOutsideTheBandsIsRefused) {
    auto item = MakeAgc<CGsmAgcExClass>("");
    DtsEqList list{};
    RF_DTS_REQ request{};
    uint32_t n = 0;
    uint32_t k = 0;
    for (int32_t band : {-1, 5}) {
        try {
            item->ArrangeCalibrationPlan(band, &list, &request, &n, &k);
            ADD_FAILURE() << "band " << band;
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 3000);
            EXPECT_NE(std::string(status.GetStatusText())
                          .find("band = " + std::to_string(band) + ", invalid"),
                      std::string::npos);
        }
    }
    // The refusal comes before anything is planned: no step is counted and the request is not
    // marked as a path-loss calibration.
    EXPECT_EQ(k, 0u);
    EXPECT_EQ(request.pl_cal, 0);
    // GSM450 is a band of the tables: it is arranged like any other, never refused.
    driver_testing::g_lines.clear();
    EXPECT_NO_THROW(item->ArrangeCalibrationPlan(0, &list, &request, &n, &k));
    EXPECT_TRUE(LinesWith(", invalid").empty());
}

// The external-LNA modes are measured only on the bands that have the LNA, also on a phone
// whose Rx path-loss word is not valid.
TEST_F(AgcFhcTest, ExternalLnaModesStayOffBandsWithoutTheLnaWhateverThePathLossWord) {
    gsm_testing::g_gge.calibrationItems[2] = 0;  // rx_pathloss not valid
    // The band bits of this word begin at bit 2, so 1u << (2 + 2) names band 2, GSM900, and GSM850
    // stays without the LNA.
    gsm_testing::g_gge.calibrationItems[37] = 0x3 | 1u << (2 + 2);
    gsm_testing::g_gge.calibrationItems[46] = 0x3 | 1u << (2 + 2);
    RefreshCapability();
    auto item = MakeAgc<CGsmAgcV3Class>(
        "[RX path loss table]\nMIDDLE_LOW_MODE_USE_HIGH_MODE_RESULT=N\n[Frequency "
        "Bank]\nbank=0x6\n");
    auto list = std::make_unique<DtsEqList512>();
    auto request = std::make_unique<RF_DTS_512P_REQ>();
    // Counts steps by band and mode. It starts at zero, so a mode that is passed over still reads
    // 0 after planning.
    uint32_t steps[5][8] = {};
    uint32_t n = 0;
    uint32_t k = 0;
    // Called once before the first band and not between the bands, because both bands share one
    // sequence.
    item->ResetPlanStepsEx();
    item->ArrangeCalibrationPlanEx(kGsmBand850, list.get(), request.get(), steps, &n, &k);
    item->ArrangeCalibrationPlanEx(kGsmBand900, list.get(), request.get(), steps, &n, &k);
    EXPECT_EQ(steps[kGsmBand850][kGsmLnaHigh], 7u);
    EXPECT_EQ(steps[kGsmBand850][kGsmLnaElnaHighSensitivity], 0u) << "no external LNA";
    EXPECT_EQ(steps[kGsmBand850][kGsmLnaElnaBypassLowMaxpin], 0u) << "no external LNA";
    EXPECT_EQ(steps[kGsmBand900][kGsmLnaElnaHighSensitivity], 8u);
    EXPECT_EQ(steps[kGsmBand900][kGsmLnaElnaBypassLowMaxpin], 8u);
    EXPECT_EQ(LinesWith("CGsmAgcClass::ArrangeCalibrationPlanEx(): By pass GSM850 mode [").size(),
              2u);
}

TEST_F(AgcFhcTest, TheLargeRecordsCarryEveryModeAndTheEvaluationRunsWithoutMiddleSawless) {
    // GSM900 has the external LNA and its bypass; Middle Sawless is not calibrated.
    gsm_testing::g_gge.calibrationItems[2] = 0x3 | 1u << 7;
    gsm_testing::g_gge.calibrationItems[37] = 0x3 | 1u << (2 + 2);
    gsm_testing::g_gge.calibrationItems[46] = 0x3 | 1u << (2 + 2);
    RefreshCapability();
    auto item = MakeAgc<CGsmAgcV3Class>(
        "[RX path loss table]\nMIDDLE_LOW_MODE_USE_HIGH_MODE_RESULT=N\n[Frequency "
        "Bank]\nbank=0x6\n");
    auto list = std::make_unique<DtsEqList512>();
    auto request = std::make_unique<RF_DTS_512P_REQ>();
    uint32_t steps[5][8] = {};
    uint32_t n = 0;
    uint32_t k = 0;
    item->ResetPlanStepsEx();
    item->ArrangeCalibrationPlanEx(kGsmBand850, list.get(), request.get(), steps, &n, &k);
    item->ArrangeCalibrationPlanEx(kGsmBand900, list.get(), request.get(), steps, &n, &k);
    EXPECT_EQ(steps[kGsmBand850][kGsmLnaHigh], 7u);
    EXPECT_EQ(steps[kGsmBand850][kGsmLnaElnaHighSensitivity], 0u) << "no external LNA";
    EXPECT_EQ(steps[kGsmBand900][kGsmLnaElnaBypassLowMaxpin], 8u);
    EXPECT_EQ(steps[kGsmBand900][kGsmLnaMiddleSawless], 0u);
    // GSM850 has three modes of seven steps, 0 to 20, and GSM900 five modes of eight, 21 to 60.
    // High Sensitivity therefore starts at 21 + 3 x 8 = 45 and the bypass mode at 53.
    ASSERT_EQ(k, 3 * 7 + 5 * 8u);
    EXPECT_EQ(request->step_cnt, k);
    EXPECT_EQ(list->total_steps, n);
    // The LNA mode codes of the phone: 6 and 7 keep their numbers.
    EXPECT_EQ(request->PathLossDSS[0].lna_mode, 1u);
    EXPECT_EQ(request->PathLossDSS[21 + 3 * 8].lna_mode, 6u);
    EXPECT_EQ(request->PathLossDSS[21 + 4 * 8].lna_mode, 7u);
    EXPECT_EQ(request->PathLossDSS[21 + 3 * 8].gain[0], 640) << "(0 - -80) x 8";
    // Each step logs its target setting and how its gain is made, never the smaller plans'
    // lines.
    EXPECT_EQ(LinesWith("targetSetting.PathLossDSS[").size(), k);
    EXPECT_EQ(LinesWith("].gain[0~5] = ").size(), k);
    EXPECT_EQ(
        LinesWith("targetSetting.PathLossDSS[45].band = GSM900, PathLossDSS[45].Arfcn = ").size(),
        1u);
    EXPECT_EQ(
        LinesWith("PathLossDSS[45].gain[0~5] = 640 (dspSetPoint(0) - DLCellpower(-80.0))*8").size(),
        1u);
    EXPECT_TRUE(LinesWith("gain[0]~gain[5]").empty());
    EXPECT_TRUE(LinesWith("sMsSettings.PathLossDSS").empty());

    // The W-coefficient companion's step after them is skipped.
    const uint32_t total = k + 1;
    auto confirm = std::make_unique<RF_DTS_512P_CNF>();
    for (uint32_t step = 0; step < total; ++step) {
        confirm->PLResult.power[step] =
            static_cast<int32_t>(std::lround(8.0 * (list->power_dbm[step] - StepLossDb(step))));
    }
    confirm->PLResult.ok = 1;
    item->EvaluateCalibrationResultEx(confirm.get(), total);
    EXPECT_EQ(item->GetPathLoss(kGsmBand850, kGsmLnaLow, 6), std::lround(8 * StepLossDb(20)));
    // The bypass mode starts at step 53, so its entry 7 is step 60, the last planned one.
    EXPECT_EQ(item->GetPathLoss(kGsmBand900, kGsmLnaElnaBypassLowMaxpin, 7),
              std::lround(8 * StepLossDb(60)));
    EXPECT_EQ(LinesWith(" SKIP W coef @ GSM450, 61").size(), 1u);

    // The levels stay as good as before; the cleared flag alone must make the evaluation refuse
    // the confirm.
    confirm->PLResult.ok = 0;
    try {
        item->EvaluateCalibrationResultEx(confirm.get(), total);
        FAIL() << "a failed sequence";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4001);
    }
}

}  // namespace
}  // namespace agc_testing
}  // namespace QUORCalibrationLibrary
