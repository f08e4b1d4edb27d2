// The list-mode generations on the bench: after the list, a two-port run on an instrument
// that does not broadcast measures the diversity path through the generation's own command
// (V2 the E-LNA form with the diversity gain on both paths, V3 and V7 through the phone's
// calibration information, read once before the tester plans), at the list's cell powers;
// those values and the PRACH block survive the list's results. A lossy compensated diversity
// port, a diversity receiver the bench deafens, noise and every call failing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "nsft/legacy/wcdma/wcdma_list_mode_nsft_class.h"
#include "nsft/legacy/wcdma/wcdma_nsft_bench_fixture.h"
#include "quorsim/wcdma_rx_v3.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace wcdma_nsft_testing;

// The list's cell powers of the LNA modes high, mid and low: the CFG's defaults.
constexpr double kListDbm[3] = {-30.0, -50.0, -70.0};
// The diversity port: 5 dB, compensated.
constexpr double kDiversityPortDb = 5.0;
const std::string kNoBroadcast = "[WCDMA Common]\r\nDisable RX Port Broadcast = 1\r\n";

// An entry with the calibration sequence of LNA index k at `sequenceAt` + k and its power
// (1/32 dBm) at `powerAt` + 2k: the phone's own powers, which the list does not use.
template <typename Entry>
Entry EntryOf(int band, int sequenceAt, int powerAt) {
    Entry entry{};
    entry[0] = static_cast<uint8_t>(band);
    const int indices[3] = {0, 3, 5};
    for (int i = 0; i < 3; ++i) {
        entry[static_cast<size_t>(sequenceAt + indices[i])] = static_cast<uint8_t>(i + 1);
        const int16_t power = static_cast<int16_t>((-60 + 10 * i) * 32);
        std::memcpy(&entry[static_cast<size_t>(powerAt + 2 * indices[i])], &power, 2);
    }
    return entry;
}

template <typename Item>
class GenerationTest : public ItemRunTest<Item> {
  protected:
    void SetUp() override {
        ItemRunTest<Item>::SetUp();
        Prepare();
    }
    // The two-port run without broadcast, with the PRACH test, on a phone of the generation.
    void Prepare() {
        this->SetFlags({START_FLAG_WCDMA_NSFT_LIST_MODE, START_FLAG_WCDMA_RXD_TWO_PORT,
                        START_FLAG_WCDMA_RXD_CHECK, START_FLAG_WCDMA_NSFT_PRACH});
        quorsim::rf::SetTrueLoss(this->Id(), kPorts[2], 2, {{8000, kDiversityPortDb}});
        for (const BandInfo& b : {kBand1, kBand8}) {
            quorsim::ports::SetBandLoss(SimRat::kWcdma, b.number - 1, 2, kCarkit,
                                        {{8000, kDiversityPortDb}});
            quorsim::wcdma_rx_v3::SetCalInfoEntry(
                this->Id(), b.number, EntryOf<quorsim::wcdma_rx_v3::CalInfoEntry>(b.number, 5, 82));
            quorsim::wcdma_rx_v3::SetCalInfoEntryV7(
                this->Id(), b.number,
                EntryOf<quorsim::wcdma_rx_v3::CalInfoEntryV7>(b.number, 4, 74));
        }
    }
    uint32_t Run(const std::string& extra = kNoBroadcast) {
        return this->RunItem(TwoCaseCfg() + extra);
    }

    // Every case's diversity rows at the list's powers, `lowDb` below the truth on band 8.
    void ExpectDiversityRows(double tolDb, double band8LowDb = 0.0) {
        for (uint32_t n = 1; n <= 2; ++n) {
            for (int m = 0; m < 3; ++m) {
                SCOPED_TRACE(std::to_string(n) + "/" + std::to_string(m));
                const S_REPORT_ITEM_T row = this->Row("DRxRSSI[" + std::to_string(m) + "]", n);
                EXPECT_NEAR(row.value,
                            kListDbm[m] + kDiversityRxGainDb - (n == 2 ? band8LowDb : 0.0), tolDb);
                EXPECT_EQ(row.result, n == 2 && band8LowDb > 0.0 ? 0 : 1);
            }
            // The PRACH block of the step test after the list.
            const BandInfo& b = n == 1 ? kBand1 : kBand8;
            EXPECT_NEAR(this->Row("BurstPowerError", n).value,
                        this->Output(b, 0, this->TrueCode(b, 0, 24.0), 1.0) - 23.0,
                        std::max(tolDb, kThermalDb));
        }
    }

    // Nine cases on nine bands the phone supports: the ninth refuses the band list and the
    // calibration-information query fails before any tester plan. `refusal` is the band-list
    // line, `command` the query's name, `config` the qualified operation of the failure line.
    void ExpectTheNinthBandRefusesTheQuery(const std::string& refusal, const char* command,
                                           const std::string& config) {
        const struct {
            int indicator;
            uint16_t downlink, uplink;
        } bands[] = {{0, 10700, 9750}, {1, 9800, 9400}, {2, 1300, 1075},
                     {3, 1600, 1375},  {4, 4400, 4175}, {5, 4400, 4175},
                     {6, 2400, 2175},  {7, 3013, 2788}, {8, 9300, 8825}};
        std::string cfg =
            "[WCDMA Common]\r\nWCDMA_BAND = 0x1FF\r\n[WCDMA NSFT Common Settings]\r\n"
            "RSSI Test = Y\r\nBER from tester = N\r\n";
        int n = 0;
        for (const auto& b : bands) {
            cfg += "[WCDMA NSFT Test Case_" + std::to_string(++n) +
                   "]\r\nBand Indicator = " + std::to_string(b.indicator) +
                   "\r\nDownlink Channel = " + std::to_string(b.downlink) +
                   "\r\nUplink Channel = " + std::to_string(b.uplink) + "\r\n";
        }
        this->phone_.bandSupport = 0x1FF;
        this->phone_.rxdBandSupport = 0x1FF;
        this->DescribePhone();
        this->UseCfg(cfg);
        Item item(this->handle_, this->Id());
        item.ParseNsftConfig();
        try {
            item.ConstructTesterTestPlan();
            ADD_FAILURE() << "the query was asked";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 4001);
            EXPECT_STREQ(status.GetDetail(), command);
        }
        EXPECT_EQ(this->Sent(command), 0u);
        EXPECT_EQ(driver_testing::LinesWith(refusal).size(), 1u) << this->Log();
        EXPECT_EQ(driver_testing::LinesWith(config + "() ").size(), 1u) << this->Log();
        EXPECT_EQ(this->Sent("VANTIX_WCDMA_LIST_MODE_NSFT_InitiateTestPlan_r"), 0u);
    }

    // The functions the run sent, in order, of those named.
    std::vector<std::string> Order(const std::vector<std::string>& names) const {
        std::vector<std::string> order;
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(this->Id())) {
            for (const std::string& name : names) {
                if (e.function == name && (order.empty() || order.back() != name)) {
                    order.push_back(name);
                }
            }
        }
        return order;
    }
};

using V2ListTest = GenerationTest<CWcdmaListModeNsftV2Class>;
using V3ListTest = GenerationTest<CWcdmaListModeNsftV3Class>;
using V5ListTest = GenerationTest<CWcdmaListModeNsftV5Class>;
using V7ListTest = GenerationTest<CWcdmaListModeNsftV7Class>;

TEST_F(V3ListTest, TheDiversityPassMeasuresThroughTheCalibrationInformationAfterTheList) {
    ASSERT_EQ(Run(), 0u) << Log();
    ExpectDiversityRows(0.1);
    EXPECT_EQ(Sent("QUOR_3Grf_GetCalInfoV3_r"), 1u);
    EXPECT_EQ(Sent("QUOR_3Grf_GetRssiV3_r"), 6u) << "the diversity pass only: 2 cases, 3 modes";
    // The information is read after the phone's plans are built and before the tester's.
    EXPECT_EQ(Order({"VANTIX_WCDMA_LIST_MODE_NSFT_PreSetting_r", "QUOR_3Grf_GetCalInfoV3_r",
                     "VANTIX_WCDMA_LIST_MODE_NSFT_InitiateTestPlan_r", "QUOR_3Grf_GetRssiV3_r"}),
              (std::vector<std::string>{
                  "VANTIX_WCDMA_LIST_MODE_NSFT_PreSetting_r", "QUOR_3Grf_GetCalInfoV3_r",
                  "VANTIX_WCDMA_LIST_MODE_NSFT_InitiateTestPlan_r", "QUOR_3Grf_GetRssiV3_r"}));
    EXPECT_EQ(
        driver_testing::LinesWith("-------------- WCDMA R99 List Mode NSFT V3 start --------------")
            .size(),
        1u);
    // The gains the phone selected for the list's power, not the entry's.
    EXPECT_EQ(
        driver_testing::LinesWith("Downlink power                : -70.000(-2240) (dB),").size(),
        2u);
}

TEST_F(V3ListTest, ADiversityReceiverTheBenchDeafensFailsItsRows) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.rx[{SimRat::kWcdma, kBand8.number, 1}].lossDb = 12.0 - kDiversityRxGainDb;
    quorsim::truth::Set(Id(), truth);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(LastCode(), 4000u);
    ExpectDiversityRows(0.1, 12.0);
}

TEST_F(V3ListTest, NoiseScattersTheDiversityRowsAroundTheTruth) {
    quorsim::rf::SetNoise({0.1, 0.0, 0.3, 0.0});
    ASSERT_EQ(Run(), 0u) << Log();
    ExpectDiversityRows(1.5);
}

TEST_F(V3ListTest, EachCallOfAGoodRunFailedOnItsOwnFailsTheRun) {
    ExpectEachCallFailsTheRun([this] { return Run(); }, [this] { Prepare(); });
}

// Six cases on six bands: the phone answers six calibration entries (the query asks in groups
// of five). Each is kept by its band, the sixth too: dropping it would send the sixth band's
// diversity pass zero E-LNA settings and calibration sequence, a measurement at settings the
// phone never gave. Read back through the entries' cell powers, which the test wrote.
TEST_F(V3ListTest, TheSixthBandOfTheAnswerKeepsItsEntry) {
    const struct {
        int band;
        uint16_t downlink, uplink;
    } bands[] = {{1, 10700, 9750}, {2, 9800, 9400}, {3, 1300, 1075},
                 {4, 1600, 1375},  {5, 4400, 4175}, {8, 3013, 2788}};
    std::string cfg =
        "[WCDMA Common]\r\nWCDMA_BAND = 0x9F\r\n"
        "[WCDMA NSFT Common Settings]\r\nRSSI Test = Y\r\nBER from tester = N\r\n";
    int n = 0;
    for (const auto& b : bands) {
        quorsim::wcdma_rx_v3::SetCalInfoEntry(
            Id(), b.band, EntryOf<quorsim::wcdma_rx_v3::CalInfoEntry>(b.band, 5, 82));
        cfg += "[WCDMA NSFT Test Case_" + std::to_string(++n) +
               "]\r\nBand Indicator = " + std::to_string(b.band - 1) +
               "\r\nDownlink Channel = " + std::to_string(b.downlink) +
               "\r\nUplink Channel = " + std::to_string(b.uplink) + "\r\n";
    }
    phone_.bandSupport = 0x9F;
    phone_.rxdBandSupport = 0x9F;
    DescribePhone();
    UseCfg(cfg);
    CWcdmaListModeNsftV3Class item(handle_, id_);
    item.ParseNsftConfig();
    item.ConstructTesterTestPlan();
    EXPECT_EQ(Sent("QUOR_3Grf_GetCalInfoV3_r"), 2u) << "five bands, then the sixth";
    // The entry's powers: -60 dBm at LNA index 0 (the low mode), -50 at 3, -40 at 5 (high).
    for (const auto& b : bands) {
        SCOPED_TRACE(b.band);
        const uint32_t index = static_cast<uint32_t>(b.band - 1);
        EXPECT_DOUBLE_EQ(item.CWcdmaNsftCalInfoClass::GetLnaModeDlPower(index, 2), -60.0);
        EXPECT_DOUBLE_EQ(item.CWcdmaNsftCalInfoClass::GetLnaModeDlPower(index, 1), -50.0);
        EXPECT_DOUBLE_EQ(item.CWcdmaNsftCalInfoClass::GetLnaModeDlPower(index, 0), -40.0);
    }
}

// V3 and V5 log the band-list refusal as their step generations do; V7 under its own name.
TEST_F(V3ListTest, ANinthBandRefusesTheCalibrationInformationQuery) {
    ExpectTheNinthBandRefusesTheQuery(
        "CWcdmaNsftV3Class::FillQueryWcdmaCalInfoV3ReqParam(): Supported band number from test "
        "cases >= UL1TST_WCDMA_MAX_BAND_SUPPORT(8)",
        "QUOR_3Grf_GetCalInfoV3_r",
        "QUORCalibrationLibrary::CWcdmaListModeNsftV3Class::GetNsftV3Config");
}
TEST_F(V5ListTest, ANinthBandRefusesTheCalibrationInformationQuery) {
    ExpectTheNinthBandRefusesTheQuery(
        "CWcdmaNsftV5Class::FillQueryWcdmaCalInfoV3ReqParam(): Supported band number from test "
        "cases >= UL1TST_WCDMA_BAND_SUPPORT_V5(8)",
        "QUOR_3Grf_GetCalInfoV5_r",
        "QUORCalibrationLibrary::CWcdmaListModeNsftV5Class::GetNsftV5Config");
}
TEST_F(V7ListTest, ANinthBandRefusesTheCalibrationInformationQuery) {
    ExpectTheNinthBandRefusesTheQuery(
        "CWcdmaListModeNsftV7Class::FillQueryWcdmaCalInfoV3ReqParam(): Supported band number "
        "from test cases >= UL1TST_WCDMA_BAND_SUPPORT_V7(8)",
        "QUOR_3Grf_GetCalInfoV7_r",
        "QUORCalibrationLibrary::CWcdmaListModeNsftV7Class::GetNsftV7Config");
}

TEST_F(V7ListTest, TheDiversityPassNamesTheDiversityPathOnly) {
    ASSERT_EQ(Run(), 0u) << Log();
    ExpectDiversityRows(0.1);
    size_t measured = 0;
    for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
        if (e.function == "QUOR_3Grf_GetRssiV7_r") {
            ++measured;
            EXPECT_NE(e.fields.find("antenna=2"), std::string::npos) << e.fields;
        }
    }
    EXPECT_EQ(measured, 6u);
    EXPECT_EQ(Sent("QUOR_3Grf_GetCalInfoV7_r"), 1u);
    // V7 keeps the V3 parse, and its line.
    EXPECT_EQ(driver_testing::LinesWith("CWcdmaListModeNsftV3Class::ParseNsftConfig()").size(), 1u);
    EXPECT_EQ(driver_testing::LinesWith("CWcdmaListModeNsftV7Class::ParseNsftConfig()").size(), 0u);
}

// The E-LNA form sends the Release 99 diversity gain of the LNA mode on both paths.
TEST_F(V2ListTest, TheElnaFormSendsTheDiversityGainOnBothPaths) {
    ASSERT_EQ(Run(kNoBroadcast + "[WCDMA RSSI/LNA table]\r\nWCDMA_RXD_GAIN_FOR_HIGH_MODE = 22.5\r\n"
                                 "WCDMA_HPM_H_PRX_GAIN = 30\r\n"),
              0u)
        << Log();
    ExpectDiversityRows(0.3);
    size_t high = 0;
    for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
        if (e.function == "QUOR_3Grf_ELNA_Rssi_r" &&
            e.fields.find(" lna=0 ") != std::string::npos) {
            ++high;
            EXPECT_NE(e.fields.find(" gain=90 "), std::string::npos) << e.fields;
            EXPECT_NE(e.fields.find(" rxd_gain=90 "), std::string::npos) << e.fields;
            // The two-port form sets byte 75.
            EXPECT_NE(e.fields.find(" temp=255 source=1 lpm=0"), std::string::npos) << e.fields;
        }
    }
    EXPECT_EQ(high, 2u);
    EXPECT_EQ(driver_testing::LinesWith("CWcdmaListModeNsftV2Class::ParseNsftConfig()").size(), 1u);
    EXPECT_EQ(driver_testing::LinesWith("CWcdmaListModeNsftV2Class::MeasureRssiTwoPort()").size(),
              6u);
}

// With an instrument that broadcasts there is no diversity pass: the diversity rows come from
// the phone's list confirm (a phone whose calibration item 9 reads 4 reports them). The
// information is still read once per run. The bench compensates a broadcast's ports with the
// band's main table, so the diversity port here is as lossy as the main one.
TEST_F(V5ListTest, WithABroadcastOnlyTheInformationIsRead) {
    phone_.calibrationItems[9] = 4;
    DescribePhone();
    quorsim::rf::SetTrueLoss(Id(), kPorts[2], 2, {{8000, Link{}.trueRxDb}});
    ASSERT_EQ(Run(""), 0u) << Log();
    ExpectDiversityRows(0.3);
    EXPECT_EQ(Sent("QUOR_3Grf_GetCalInfoV5_r"), 1u);
    EXPECT_EQ(Sent("QUOR_3Grf_GetRssiV5_r"), 0u);
    // V5 keeps the V3 parse, and its line.
    EXPECT_EQ(driver_testing::LinesWith("CWcdmaListModeNsftV3Class::ParseNsftConfig()").size(), 1u);
    EXPECT_EQ(driver_testing::LinesWith("CWcdmaListModeNsftV5Class::ParseNsftConfig()").size(), 0u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
