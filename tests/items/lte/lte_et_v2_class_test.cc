// The LTE ET V2 item on the simulated phone: a route entry for every ET band's route and
// path, the PA gain adjustment sweep over the phone's ET route table (offsets compared with
// the bench's detector truth less 32 times the reference), 49 entries a start request with
// the cal mode on the last, the route settings 13 a request written per route section
// (compared with the phone's ET model), and the failure of every call.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/lte/lte_et_v2_class.h"
#include "lte_et_test_support.h"
#include "quorsim/lte_tx.h"
#include "target/lte_band_records.h"

namespace QUORCalibrationLibrary {
namespace {

using lte_testing::LteEtRouteTest;
using mmrf_testing::Capable;

constexpr size_t kPlainGroupsAt = 704;
constexpr size_t kCcaGroupsAt = 15124;
constexpr size_t kFilterGroupsAt = 19744;
constexpr size_t kToolUsageItem = 9;

class LteEtV2Test : public LteEtRouteTest {
  protected:
    void SetUp() override {
        LteEtRouteTest::SetUp();
        SetGeneration(2);
        Phone().mmrf.items[kToolUsageItem] = Capable(0x30);
        PutU16(576 + 0, 1);
        PutU16(576 + 2, 3);
        SetBandMap(kLteBandMapSupport, {0, 1});
        UseCfg(
            "[LTE ETM]\nLTE_ET_CAL_MODE = 5\nSingleTone Tx Duration (ms) = 1\n"
            "SingleTone Tx Power (dBm) = 21.25\nSingleTone Ref Tx Power_M (dBm) = 22.5\n"
            "SingleTone Ref Tx Power_H (dBm) = 24.0\n");
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        for (const auto& [band, low, high] :
             {std::tuple<uint16_t, uint32_t, uint32_t>{1, 1920000, 1980000},
              {3, 1710000, 1785000}}) {
            quorsim::MmrfTxRouteTruth route;
            route.band = band;
            route.lowKhz = low;
            route.highKhz = high;
            route.bandwidthsKhz = {10000};
            route.couplerDb[0] = 0.8 * band;
            truth.mmrf.tx[{0, static_cast<uint16_t>(200 + band)}] = route;
        }
        quorsim::truth::Set(Id(), truth);
        UseRoutes(36, 6);
        // The sweep: route 10 on two sub-bands, route 11 not in the sweep's mode, route 60's
        // filter path on one.
        table_ = MmrfEtPathDelayCheckResultV2{};
        table_.mode[0] = 1;
        table_.band[0] = 1;
        table_.route[0] = 10;
        table_.frequency[0][0] = 19500;
        table_.frequency[0][2] = 19700;
        table_.mode[1] = 0;
        table_.band[1] = 1;
        table_.route[1] = 11;
        table_.frequency[1][0] = 19500;
        table_.mode[2] = 1;
        table_.band[2] = 3;
        table_.route[2] = 60;
        table_.path[2] = 1;
        table_.frequency[2][0] = 17475;
        quorsim::lte_et::SetEtRouteTable(Id(), table_);
    }
    // Band 1: `plain` plain routes from 10; band 3: `both` routes from 60 plain and filter,
    // route 60 a CCA route too.
    void UseRoutes(size_t plain, size_t both) {
        std::memset(Area() + kPlainGroupsAt, 0, 2 * 132);
        PutRow(kPlainGroupsAt, 36, 1, Routes(10, plain));
        PutRow(kPlainGroupsAt + 132, 36, 3, Routes(60, both));
        PutRow(kFilterGroupsAt, 36, 3, Routes(60, both));
        PutRow(kCcaGroupsAt, 36, 3, {60});
        std::string ini;
        for (size_t k = 0; k < plain; ++k) {
            ini += Section(1, k, 0, 10 + k);
        }
        for (size_t k = 0; k < both; ++k) {
            for (uint32_t path = 0; path < (k == 0 ? 4u : 2u); ++path) {
                ini += Section(3, k, path, 60 + k);
            }
        }
        UseIni(ini);
    }
    static std::string Section(uint16_t band, size_t k, uint32_t path, size_t route) {
        return "[" + LteEtSectionName(band, static_cast<uint32_t>(k), path) +
               "]\nRoute = " + std::to_string(route) + "\nGainComp_dB_1 = 4,5\n" +
               "PA Gain Adjustment = " + std::to_string(route) + ",-3\n" +
               "Subband1_GrpDelayoffset_0 = 7,-7\n";
    }
    uint32_t Run() { return RunItem<CLteEtV2Class>(); }
    int Offset(uint16_t band, uint16_t frequency, double reference) {
        const auto pd = quorsim::lte_tx::DetectorReport(Id(), band, frequency, 0, 21.25);
        EXPECT_TRUE(pd.has_value()) << band;
        return static_cast<int16_t>(pd.value_or(0) -
                                    static_cast<int>(std::trunc(32.0 * reference)));
    }

    MmrfEtPathDelayCheckResultV2 table_{};

    // What the generations' suite reads.
    static constexpr size_t kFewestCalls = 4;
    static std::set<std::string> Unfailed() { return {"QUOR_ERf_StopTestMode_r"}; }
};

TEST_F(LteEtV2Test, TheSweepsOffsetsReachTheRouteEntriesAndTheResultsTheirSections) {
    OnANoisyAndALossyBench({0}, [&] {
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        // 36 plain routes of band 1, band 3's six routes plain and filter and route 60 on
        // its CCA paths too: 50 entries.
        EXPECT_EQ(OnlyFields("QUOR_MMRf_StartEtCal_V2_r"),
                  "timeout=120000 rat=0x10 entries=49 calMode=0|"
                  "timeout=120000 rat=0x10 entries=1 calMode=5|");
        EXPECT_EQ(OnlyFields("QUOR_MMRf_GetEtCalSetting_V2_r"),
                  "timeout=120000 entries=13|timeout=120000 entries=13|"
                  "timeout=120000 entries=13|timeout=120000 entries=11|");
        EXPECT_EQ(quorsim::lte_et::PaGainAdjustments(Id()), (std::vector<uint32_t>{1, 0}));
        EXPECT_EQ(ToolUsageModes(), (std::vector<int>{1, 2, 0}));
        EXPECT_EQ(Sent("QUOR_ERf_TpcSingleToneTx_V2_r"), 3u) << "route 11 is not swept";

        const auto route10 = quorsim::lte_et::HeldV2Entry(Id(), 10, 0);
        ASSERT_TRUE(route10.has_value());
        const std::vector<int> expected10 = {
            Offset(1, 19500, 22.5), 0, Offset(1, 19700, 22.5), 0, 0, 0, 0, 0};
        EXPECT_EQ(Joined(route10->paGainAdjustment, 8), Joined(expected10, 8));
        const auto filter60 = quorsim::lte_et::HeldV2Entry(Id(), 60, 1);
        ASSERT_TRUE(filter60.has_value());
        EXPECT_EQ(filter60->paGainAdjustment[0], Offset(3, 17475, 22.5));
        EXPECT_EQ(filter60->paGainAdjustment[1], 0) << "all eight come from the sweep";
        const auto route11 = quorsim::lte_et::HeldV2Entry(Id(), 11, 0);
        ASSERT_TRUE(route11.has_value());
        EXPECT_EQ(Joined(route11->paGainAdjustment, 2), "11,-3") << "not swept: the INI's";
        EXPECT_EQ(route11->gainComp1[1], 5);
        EXPECT_EQ(route11->groupDelayOffset0[1][1], -7);
        ASSERT_TRUE(quorsim::lte_et::HeldV2Entry(Id(), 60, 3).has_value()) << "CCA filter";

        // Each result in the section of its band, CA index and path.
        EXPECT_EQ(Key("LTE BAND1 ET", "PA Gain Adjustment"), Joined(expected10, 8));
        const LteEtV2Result truth = quorsim::lte_et::V2Answer(Id(), *route11);
        EXPECT_EQ(Key("LTE BAND1 Route CA0 ET", "Pout_max_0"), Joined(truth.set0.poutMax, 8));
        EXPECT_EQ(Key("LTE BAND1 Route CA0 ET", "Pout_max_1"), Joined(truth.set1.poutMax, 8));
        // A table's keys carry the sub-band and the set, the first set's 0 included.
        EXPECT_EQ(Key("LTE BAND1 Route CA0 ET", "Subband1_VinVpaLut_0"),
                  Joined(truth.set0.vinVpaLut[1], kLteEtmLutPoints));
        EXPECT_EQ(Key("LTE BAND1 Route CA0 ET", "Subband0_PathDelay_1"),
                  Joined(truth.set1.pathDelay[0], kLteEtV2PathDelays));
        EXPECT_EQ(Key("LTE BAND1 Route CA0 ET", "Route"), "11");
        EXPECT_EQ(Key("LTE BAND3 CCA FILTER ET", "EtCalDoneFlag"), "1");
        EXPECT_EQ(Key("LTE BAND3 Route CA4 FILTER ET", "Route"), "65");
    });
}

TEST_F(LteEtV2Test, FortyNineEntriesMakeOneStartWithTheCalMode) {
    UseRoutes(35, 6);
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(OnlyFields("QUOR_MMRf_StartEtCal_V2_r"),
              "timeout=120000 rat=0x10 entries=49 calMode=5|");
}

TEST_F(LteEtV2Test, WithoutPaGainAdjustmentNoToneIsSentAndTheIniValuesStand) {
    UseCfg("[LTE ETM]\nPAGain Adjustment = N\n");
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Sent("QUOR_ERf_TpcSingleToneTx_V2_r"), 0u);
    EXPECT_EQ(Sent("QUOR_MMRf_StartEtPaGainAdjust_r"), 0u);
    EXPECT_EQ(ToolUsageModes(), (std::vector<int>{2, 0}));
    EXPECT_EQ(Joined(quorsim::lte_et::HeldV2Entry(Id(), 10, 0)->paGainAdjustment, 2), "10,-3");
    EXPECT_EQ(OnlyFields("QUOR_MMRf_StartEtCal_V2_r"),
              "timeout=120000 rat=0x10 entries=49 calMode=0|"
              "timeout=120000 rat=0x10 entries=1 calMode=1|");
}

TEST_F(LteEtV2Test, AMissingSectionOrABadGetStatusFails) {
    UseIni(Section(1, 0, 0, 10));
    testing_support::CapturedLog log;
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 2000);
    // The section is named before it is read, the missing one too.
    bool named = false;
    for (const auto& line : log.Lines()) {
        named |= line.text.find(
                     "CLteEtV2Class::ReadDataByBandByRouteByPath() LTE BAND1 Route CA0 "
                     "ET") != std::string::npos;
    }
    EXPECT_TRUE(named);
    EXPECT_EQ(detail_, "Section:[LTE BAND1 Route CA0 ET]");

    TearDown();
    SetUp();
    quorsim::lte_et::Faults faults;
    faults.getStatus = 0;
    quorsim::lte_et::SetFaults(Id(), faults);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001);
    EXPECT_EQ(detail_, "QUOR_MMRf_GetEtCalSetting_V2_r failed, get_status != MMRF_TEST_GET_ET_OK");
}

// A tone below 1,000 MHz is judged against the low reference (its default 23 dBm), one above
// 2,000 MHz against the high one.
TEST_F(LteEtV2Test, TheLowAndHighRangesUseTheirOwnReferences) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    for (const auto& [band, low, high] :
         {std::tuple<uint16_t, uint32_t, uint32_t>{5, 824000, 849000}, {41, 2496000, 2690000}}) {
        quorsim::MmrfTxRouteTruth route;
        route.band = band;
        route.lowKhz = low;
        route.highKhz = high;
        route.bandwidthsKhz = {10000};
        route.couplerDb[0] = 0.05 * band;
        truth.mmrf.tx[{0, static_cast<uint16_t>(200 + band)}] = route;
    }
    quorsim::truth::Set(Id(), truth);
    table_.mode[3] = 1;
    table_.band[3] = 5;
    table_.route[3] = 12;
    table_.frequency[3][0] = 8365;
    table_.mode[4] = 1;
    table_.band[4] = 41;
    table_.route[4] = 13;
    table_.frequency[4][0] = 25930;
    quorsim::lte_et::SetEtRouteTable(Id(), table_);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const auto low = quorsim::lte_et::HeldV2Entry(Id(), 12, 0);
    const auto high = quorsim::lte_et::HeldV2Entry(Id(), 13, 0);
    ASSERT_TRUE(low.has_value());
    ASSERT_TRUE(high.has_value());
    EXPECT_EQ(low->paGainAdjustment[0], Offset(5, 8365, 23.0));
    EXPECT_EQ(high->paGainAdjustment[0], Offset(41, 25930, 24.0));
}

}  // namespace

namespace lte_testing {
INSTANTIATE_TYPED_TEST_SUITE_P(LteEtV2, LteLinearisationGenerations, LteEtV2Test);
}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
