// The LTE ET mode item on the simulated phone: the start request from "LTE ETM INIT", the PA
// gain adjustment by single tone and detector (offsets compared with the bench's detector
// truth less 32 times the reference of the tone's frequency range), the tool-usage bracket,
// the LUT sections per path, and the failure of every call.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "items/lte/lte_etm_class.h"
#include "lte_linearisation_test_support.h"
#include "quorsim/lte_et.h"
#include "quorsim/lte_tx.h"
#include "target/lte_band_records.h"

namespace QUORCalibrationLibrary {
namespace {

using mmrf_testing::Capable;

constexpr size_t kToolUsageItem = 9;
constexpr size_t kEtRatmapItem = 6;
constexpr size_t kHrmSupport = 17;

constexpr char kCfg[] =
    "[LTE Common]\nLTE_BAND = 1,3\n"
    "[LTE ETM INIT]\nSingleTone Tx Duration (ms) = 1\nSingleTone Tx Power (dBm) = 20.5\n"
    "SingleTone Ref Tx Power_L (dBm) = 21.5\nSingleTone Ref Tx Power_M (dBm) = 22.99\n"
    "SingleTone Ref Tx Power_H (dBm) = 23.0\nBand3_pa_gain_adjustment = 7\n"
    "Band1_GainComp_dB_0 = 1,2,3\nBand7_Subband2_GrpDelayoffset_1 = 4,-5\nETKFlag = 0\n";

class LteEtmTest : public lte_testing::LteLinearisationTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        Phone().mmrf.items[kToolUsageItem] = Capable(0x30);
        Phone().mmrf.items[kEtRatmapItem] = Capable(0x30);
        SetBandMap(kLteBandMapSupport, {0, 2});
        UseCfg(kCfg);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.mmrf.tx[{0, 201}] = Route(1, 1920000, 1980000, 1.5);
        truth.mmrf.tx[{0, 205}] = Route(5, 824000, 849000, -0.7);
        truth.mmrf.tx[{0, 241}] = Route(41, 2496000, 2690000, 2.2);
        quorsim::truth::Set(Id(), truth);
        // Band 41 once within the filter-mode entries and once beyond them; entry 27 is
        // never measured.
        std::vector<uint16_t> bands(31, 0);
        bands[0] = 1;
        bands[1] = 41;
        bands[3] = 5;
        bands[22] = 41;
        bands[27] = 5;
        // Band 29 has no uplink and band 66 lies beyond the centre table: not measured.
        bands[4] = 29;
        bands[5] = 66;
        quorsim::lte_et::SetPathDelayBands(Id(), bands);
    }
    static quorsim::MmrfTxRouteTruth Route(uint16_t band, uint32_t low, uint32_t high,
                                           double coupler) {
        quorsim::MmrfTxRouteTruth route;
        route.band = band;
        route.lowKhz = low;
        route.highKhz = high;
        route.bandwidthsKhz = {10000};
        for (double& gain : route.paGainDb) {
            gain = 20.0 + coupler / 3.0;
        }
        route.couplerDb[0] = coupler;
        return route;
    }
    uint32_t Run() { return RunItem<CLteEtmClass>(); }
    // The detector's true reading of the tone less 32 x the reference power.
    int Offset(uint16_t band, uint16_t frequency, double reference) {
        const auto pd = quorsim::lte_tx::DetectorReport(Id(), band, frequency, 0, 20.5);
        EXPECT_TRUE(pd.has_value()) << band;
        return static_cast<int16_t>(pd.value_or(0) -
                                    static_cast<int>(std::trunc(32.0 * reference)));
    }

    // What the generations' suite reads.
    static constexpr size_t kFewestCalls = 20;
};

TEST_F(LteEtmTest, MeasuredOffsetsReplaceTheConfiguredPaGainAdjustments) {
    OnANoisyAndALossyBench({0}, [&] {
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        const auto request = quorsim::lte_et::HeldEtmRequest(Id());
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(request->ratMask, 0x30);
        // 1,950 MHz is in the middle range, 836.5 MHz the low one, 2,593 MHz the high one.
        EXPECT_EQ(request->paGainAdjustment[0], Offset(1, 19500, 22.99));
        EXPECT_EQ(request->paGainAdjustment[1], Offset(41, 25930, 23.0));
        EXPECT_EQ(request->paGainAdjustment[3], Offset(5, 8365, 21.5));
        EXPECT_EQ(request->paGainAdjustment[22], Offset(41, 25930, 23.0));
        EXPECT_EQ(request->paGainAdjustment[2], 0) << "the measured list replaces the CFG's";
        EXPECT_EQ(request->paGainAdjustment[27], 0) << "entries above 25 are not measured";
        EXPECT_EQ(request->gainComp0[0][2], 3);
        EXPECT_EQ(request->groupDelayOffset1[6][2][1], -5);
        EXPECT_EQ(request->etkFlag, 0);
        EXPECT_EQ(Sent("QUOR_ERf_ApcSingleToneTx_r"), 4u);
        EXPECT_EQ(Sent("QUOR_ERf_SetPathFlag_r"), 1u) << "band 41 at entry 1 only";
        EXPECT_EQ(ToolUsageModes(), (std::vector<int>{1, 2, 0}));
        const LteEtmCalSettingConfirm truth = quorsim::lte_et::EtmSetting(Id(), 3, 0);
        std::string pout;
        for (int s = 0; s < kLteEtSubbands; ++s) {
            pout += (s ? "," : "") + std::to_string(truth.lut0.tables.poutMax[s]);
        }
        EXPECT_EQ(Key("LTE BAND3 ETM LUT0", "Pout max"), pout);
        EXPECT_EQ(Key("LTE BAND3 ETM LUT1", "Pout max"), pout);
        EXPECT_EQ(Key("LTE BAND1 ETM LUT0", "Gain comp dB"), "1,2,3,0,0,0,0,0");
        EXPECT_EQ(Key("LTE BAND1 ETM LUT0", "PaGainAdjustStep1"),
                  std::to_string(Offset(1, 19500, 22.99)));
        EXPECT_EQ(Key("LTE BAND1 ETM LUT0", "EtCalDoneFlag"), "1");
        EXPECT_EQ(Key("LTE BAND1 ETM LUT1", "EtCalDoneFlag"), "<none>");
        EXPECT_EQ(Key("LTE BAND3 ETM HRM LUT0", "Pout max"), "<none>") << "no HRM flag";
    });
}

TEST_F(LteEtmTest, WithoutPaGainAdjustmentTheConfiguredValuesGoToThePhoneUnchanged) {
    for (const char* text : {"N", "no", ""}) {
        SCOPED_TRACE(text);
        TearDown();
        SetUp();
        UseCfg(std::string(kCfg) + "PAGain Adjustment = " + text + "\n");
        quorsim::journal::Clear();
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        EXPECT_EQ(Sent("QUOR_ERf_ApcSingleToneTx_r"), 0u);
        EXPECT_EQ(Sent("QUOR_MMRf_GetEtPathDelayCheckResult_r"), 0u);
        EXPECT_EQ(quorsim::lte_et::HeldEtmRequest(Id())->paGainAdjustment[2], 7);
        EXPECT_EQ(ToolUsageModes(), (std::vector<int>{2, 0}));
    }
    UseCfg(std::string(kCfg) + "PAGain Adjustment = maYbe\n");
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Sent("QUOR_ERf_ApcSingleToneTx_r"), 4u) << "a Y anywhere switches it on";
}

TEST_F(LteEtmTest, TheHrmPathIsReadForTheBandsThatHaveIt) {
    SetLteItem(kHrmSupport, Capable(1));
    SetBandMap(kLteBandMapHrm, {2});
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const LteEtmCalSettingConfirm truth = quorsim::lte_et::EtmSetting(Id(), 3, 1);
    const std::string pout = Key("LTE BAND3 ETM HRM LUT0", "Pout max");
    EXPECT_EQ(pout.substr(0, pout.find(',')), std::to_string(truth.lut0.tables.poutMax[0]));
    EXPECT_EQ(Key("LTE BAND1 ETM HRM LUT0", "Pout max"), "<none>");
    EXPECT_EQ(Key("LTE BAND3 ETM FILTER MODE LUT0", "Pout max"), "<none>");
}

TEST_F(LteEtmTest, AValueBeyondItsFieldIsRefused) {
    UseCfg(std::string(kCfg) + "Band2_ETKStep2Gain = 1,70000\n");
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 1002);
    EXPECT_NE(detail_.find("Band2_ETKStep2Gain"), std::string::npos) << detail_;
    EXPECT_EQ(Sent("QUOR_MMRf_StartEtCal_r"), 0u);
}

// The last entries of their rules: band 41 at entry 20 is toned on the filter-mode path and at
// 21 on its own; entry 25 is measured, 26 is not.
TEST_F(LteEtmTest, TheFilterModeAndMeasuredEntriesEndAtTheirLastIndex) {
    std::vector<uint16_t> bands(31, 0);
    bands[20] = 41;
    bands[21] = 41;
    bands[25] = 1;
    bands[26] = 1;
    quorsim::lte_et::SetPathDelayBands(Id(), bands);
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Sent("QUOR_ERf_ApcSingleToneTx_r"), 3u);
    EXPECT_EQ(Sent("QUOR_ERf_SetPathFlag_r"), 1u);
    const auto request = quorsim::lte_et::HeldEtmRequest(Id());
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->paGainAdjustment[25], Offset(1, 19500, 22.99));
    EXPECT_EQ(request->paGainAdjustment[26], 0);
    EXPECT_EQ(request->paGainAdjustment[21], Offset(41, 25930, 23.0));
}

}  // namespace

namespace lte_testing {
INSTANTIATE_TYPED_TEST_SUITE_P(LteEtm, LteLinearisationGenerations, LteEtmTest);
}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
