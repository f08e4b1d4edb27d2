// The WCDMA step test of the phones that answer their Rx calibration information (V3, V5,
// V7): the RSSI rows tested at the cell powers the phone's own entries name, measured through
// the gains the phone selects (V7 naming the paths it measures); the band list of the query,
// a phone naming a band past the table, the user's powers and LNA modes, and for every
// generation a lossy cable, noise, a receiver the bench makes fail, and every call failing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "nsft/legacy/wcdma/wcdma_nsft_bench_fixture.h"
#include "nsft/legacy/wcdma/wcdma_nsft_cal_info_class.h"
#include "quorsim/wcdma_rx_v3.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace wcdma_nsft_testing;

// The cell powers the phone's entries hold for LNA indices 0, 3 and 5: the low, mid and high
// LNA modes (2, 1, 0).
constexpr double kEntryDbm[3] = {-67.0, -50.0, -30.0};
// By LNA mode 0, 1, 2.
constexpr double kModeDbm[3] = {-30.0, -50.0, -67.0};
// The CFG's RSSI window.
constexpr double kDeltaDb = 10.0;
// A receiver reading 1/32 dB steps off the truth's.
constexpr double kRssiTolDb = 0.1;

struct Layout {
    int calSequenceAt, dlPowerAt;
};
constexpr Layout kV3Layout{5, 82};
constexpr Layout kV5Layout{5, 104};
constexpr Layout kV7Layout{4, 74};

template <typename Entry>
Entry EntryOf(int band, const Layout& layout) {
    Entry entry{};
    entry[0] = static_cast<uint8_t>(band);
    entry[1] = 1;  // E-LNA modes
    entry[2] = 2;
    const int indices[3] = {0, 3, 5};
    for (int i = 0; i < 3; ++i) {
        const int k = indices[i];
        entry[static_cast<size_t>(layout.calSequenceAt + k)] = static_cast<uint8_t>(i + 1);
        const int16_t power = static_cast<int16_t>(kEntryDbm[i] * 32);
        std::memcpy(&entry[static_cast<size_t>(layout.dlPowerAt + 2 * k)], &power, 2);
    }
    return entry;
}

template <typename Item>
class CalInfoTest : public ItemRunTest<Item> {
  protected:
    void SetUp() override {
        ItemRunTest<Item>::SetUp();
        this->SetFlags({START_FLAG_WCDMA_NSFT_TPC, START_FLAG_WCDMA_NSFT_BER,
                        START_FLAG_WCDMA_NSFT_PRACH, START_FLAG_WCDMA_RXD_CHECK});
        for (const BandInfo& b : {kBand1, kBand8}) {
            GiveEntry(b.number);
        }
    }
    void GiveEntry(int band) {
        if (std::is_same<Item, CWcdmaNsftV5Class>::value) {
            quorsim::wcdma_rx_v3::SetCalInfoEntryV5(
                this->Id(), band, EntryOf<quorsim::wcdma_rx_v3::CalInfoEntryV5>(band, kV5Layout));
        } else if (std::is_same<Item, CWcdmaNsftV7Class>::value) {
            quorsim::wcdma_rx_v3::SetCalInfoEntryV7(
                this->Id(), band, EntryOf<quorsim::wcdma_rx_v3::CalInfoEntryV7>(band, kV7Layout));
        } else {
            quorsim::wcdma_rx_v3::SetCalInfoEntry(
                this->Id(), band, EntryOf<quorsim::wcdma_rx_v3::CalInfoEntry>(band, kV3Layout));
        }
    }
    uint32_t Run(const std::string& cfg = TwoCaseCfg()) { return this->RunItem(cfg); }

    // Every RSSI row of both cases at the entry's powers, read `lowDb` below the truth.
    void ExpectRssiRows(double lowDb, bool pass) {
        for (uint32_t n = 1; n <= 2; ++n) {
            for (int m = 0; m < 3; ++m) {
                SCOPED_TRACE(std::to_string(n) + "/" + std::to_string(m));
                const std::string index = "[" + std::to_string(m) + "]";
                const S_REPORT_ITEM_T main = this->Row("PRxRSSI" + index, n);
                EXPECT_NEAR(main.value, kModeDbm[m] + kMainRxGainDb - lowDb, kRssiTolDb);
                EXPECT_EQ(main.upperLimit, kModeDbm[m] + kDeltaDb);
                EXPECT_EQ(main.lowerLimit, kModeDbm[m] - kDeltaDb);
                EXPECT_EQ(main.result, pass ? 1 : 0);
                EXPECT_NEAR(this->Row("DRxRSSI" + index, n).value,
                            kModeDbm[m] + kDiversityRxGainDb - lowDb, kRssiTolDb);
            }
        }
    }

    // The antenna fields of the V7 measurements, in order.
    std::vector<std::string> Antennas() const {
        std::vector<std::string> antennas;
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(this->Id())) {
            if (e.function == "QUOR_3Grf_GetRssiV7_r") {
                const size_t at = e.fields.find("antenna=");
                antennas.push_back(at == std::string::npos ? "" : e.fields.substr(at + 8, 1));
            }
        }
        return antennas;
    }
};

using V3Test = CalInfoTest<CWcdmaNsftV3Class>;
using V5Test = CalInfoTest<CWcdmaNsftV5Class>;
using V7Test = CalInfoTest<CWcdmaNsftV7Class>;
// What every generation's RSSI test shares: the cable, noise, a failing receiver and every
// call failing.
template <typename Item>
using CalInfoGenerationTest = CalInfoTest<Item>;
using CalInfoGenerations =
    ::testing::Types<CWcdmaNsftV3Class, CWcdmaNsftV5Class, CWcdmaNsftV7Class>;
TYPED_TEST_SUITE(CalInfoGenerationTest, CalInfoGenerations);

TEST_F(V3Test, RssiRowsAreTestedAtTheCellPowersOfThePhonesEntries) {
    ASSERT_EQ(Run(), 0u) << Log();
    ExpectRssiRows(0.0, true);
    EXPECT_EQ(Sent("QUOR_3Grf_GetRssiV3_r"), 6u) << "three LNA modes of two cases";
    EXPECT_EQ(Sent("QUOR_3Grf_RxDRssi_r"), 0u);
    // One query for the cases' two bands, in case order.
    std::vector<std::string> queries;
    for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
        if (e.function == "QUOR_3Grf_GetCalInfoV3_r") {
            queries.push_back(e.fields);
        }
        if (e.function == "QUOR_3Grf_GetRssiV3_r") {
            EXPECT_NE(e.fields.find("antenna=3"), std::string::npos) << e.fields;
        }
    }
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_NE(queries[0].find("bands=1,8"), std::string::npos) << queries[0];
    EXPECT_EQ(
        driver_testing::LinesWith("Downlink power                : -30.000( -960) (dB),").size(),
        2u);
    EXPECT_EQ(driver_testing::LinesWith("RSSI value         (Main Path): ").size(), 6u);
    EXPECT_EQ(driver_testing::LinesWith("Digital gain value (Main Path): ").size(), 6u);
    EXPECT_EQ(driver_testing::LinesWith("-------------- WCDMA NSFT V3 start --------------").size(),
              1u);
    bool section = false;
    for (const std::string& line : ReportLines()) {
        section = section || line.find("[WCDMA NSFT V3]") != std::string::npos;
    }
    EXPECT_TRUE(section);
}

TEST_F(V5Test, TheV5EntryAndCommandsCarryTheSameTest) {
    ASSERT_EQ(Run(), 0u) << Log();
    ExpectRssiRows(0.0, true);
    EXPECT_EQ(Sent("QUOR_3Grf_GetRssiV5_r"), 6u);
    EXPECT_EQ(Sent("QUOR_3Grf_GetCalInfoV5_r"), 1u);
    EXPECT_EQ(Sent("QUOR_3Grf_GetRssiV3_r"), 0u);
}

// V7: no E-LNA settings, the sequence and powers earlier in the entry, and a measurement that
// names both paths.
TEST_F(V7Test, TheV7EntryAndMeasurementCarryTheSameTest) {
    ASSERT_EQ(Run(), 0u) << Log();
    ExpectRssiRows(0.0, true);
    EXPECT_EQ(Antennas(), std::vector<std::string>(6, "3")) << "three modes of two cases";
    EXPECT_EQ(Sent("QUOR_3Grf_GetCalInfoV7_r"), 1u);
    EXPECT_EQ(Sent("QUOR_3Grf_GainSelectFromPowerV7_r"), 6u);
    EXPECT_EQ(Sent("QUOR_3Grf_GetRssiV3_r") + Sent("QUOR_3Grf_GetRssiV5_r"), 0u);
    EXPECT_EQ(driver_testing::LinesWith("[Transfer] Band:(8), Band Index:(7)").size(), 1u) << Log();
    EXPECT_EQ(driver_testing::LinesWith("DUT support band number:(2)").size(), 1u);
    EXPECT_EQ(driver_testing::LinesWith("-------------- WCDMA NSFT V7 start --------------").size(),
              1u);

    // A phone naming band 20 in its entry: refused, never stored past the table.
    Fresh();
    quorsim::wcdma_rx_v3::SetCalInfoEntryV7(
        Id(), 8, EntryOf<quorsim::wcdma_rx_v3::CalInfoEntryV7>(20, kV7Layout));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(Failure(), 4005u);
    EXPECT_EQ(driver_testing::LinesWith("Band 20 not support").size(), 1u) << Log();
    EXPECT_EQ(Sent("QUOR_3Grf_GetRssiV7_r"), 0u);
}

// Each pass of V7's two-port test names only its own path.
TEST_F(V7Test, TwoPortPassesNameOnlyTheirOwnPath) {
    SetFlags({START_FLAG_WCDMA_RXD_TWO_PORT});
    ASSERT_EQ(Run(TwoCaseCfg() + "[WCDMA Common]\r\nDisable RX Port Broadcast = 1\r\n"), 0u)
        << Log();
    ExpectRssiRows(0.0, true);
    std::vector<std::string> expected(6, "1");
    expected.insert(expected.end(), 6, "2");
    EXPECT_EQ(Antennas(), expected);
    EXPECT_EQ(driver_testing::LinesWith("Gain value         (Div Path): ").size(), 12u)
        << "each pass logs both paths' gains on their own lines";
    EXPECT_EQ(driver_testing::LinesWith("RSSI value         (Div Path): ").size(), 6u);
}

// The two-port passes measure through the same gains; each pass keeps only its own path, so
// a diversity port lossier than the main one (both compensated) still reads the truth.
TEST_F(V3Test, TwoPortPassesKeepEachPathsOwnReading) {
    quorsim::rf::SetTrueLoss(Id(), kPorts[2], 2, {{8000, 4.0}});
    for (const BandInfo& b : {kBand1, kBand8}) {
        quorsim::ports::SetBandLoss(SimRat::kWcdma, b.number - 1, 2, kCarkit, {{8000, 4.0}});
    }
    SetFlags({START_FLAG_WCDMA_RXD_TWO_PORT});
    ASSERT_EQ(Run(TwoCaseCfg() + "[WCDMA Common]\r\nDisable RX Port Broadcast = 1\r\n"), 0u)
        << Log();
    EXPECT_EQ(driver_testing::LinesWith("RX Main Path Test Start").size(), 1u);
    EXPECT_EQ(driver_testing::LinesWith("RX Diversity Path Test Start").size(), 1u);
    ExpectRssiRows(0.0, true);
    EXPECT_EQ(driver_testing::LinesWith("RSSI value         (Main Path): ").size(), 6u);
    EXPECT_EQ(driver_testing::LinesWith("RSSI value         (Div Path): ").size(), 6u);
    EXPECT_EQ(Sent("QUOR_3Grf_GetRssiV3_r"), 12u) << "one pass per path";
}

TYPED_TEST(CalInfoGenerationTest, ALossyCableCompensatedReadsTheTruthAndAnUncompensatedOneFails) {
    struct Case {
        const char* what;
        Link link;
        double readsLowDb;
    };
    for (const Case& c : {Case{"6 dB compensated by the port", {1.5, 1.5, 8.0, 8.0}, 0.0},
                          Case{"12 dB nobody states", {1.5, 1.5, 14.0, 2.0}, 12.0}}) {
        SCOPED_TRACE(c.what);
        this->Fresh();
        this->UseLink(c.link);
        const uint32_t result = this->Run();
        this->ExpectRssiRows(c.readsLowDb, c.readsLowDb == 0.0);
        EXPECT_EQ(result, c.readsLowDb == 0.0 ? 0u : 1u);
        if (c.readsLowDb != 0.0) {
            EXPECT_EQ(this->LastCode(), 4000u);
        }
    }
}

TYPED_TEST(CalInfoGenerationTest, NoiseScattersTheRssiAroundTheTruthWithinTheWindow) {
    quorsim::rf::SetNoise({0.1, 0.0, 0.3, 0.0});
    ASSERT_EQ(this->Run(), 0u) << this->Log();
    for (int m = 0; m < 3; ++m) {
        EXPECT_NEAR(this->Row("PRxRSSI[" + std::to_string(m) + "]", 1).value,
                    kModeDbm[m] + kMainRxGainDb, 1.5);
    }
}

TYPED_TEST(CalInfoGenerationTest, AReceiverTheBenchDeafensFailsItsRowsThenTheRun) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(this->Id());
    truth.rx[{SimRat::kWcdma, kBand8.number, 0}].lossDb = 15.0;
    quorsim::truth::Set(this->Id(), truth);
    EXPECT_EQ(this->Run(), 1u);
    EXPECT_EQ(this->LastCode(), 4000u);
    for (int m = 0; m < 3; ++m) {
        const S_REPORT_ITEM_T row = this->Row("PRxRSSI[" + std::to_string(m) + "]", 2);
        EXPECT_NEAR(row.value, kModeDbm[m] - 15.0, kRssiTolDb);
        EXPECT_EQ(row.result, 0);
        EXPECT_EQ(this->Row("PRxRSSI[" + std::to_string(m) + "]", 1).result, 1);
    }
}

TEST_F(V3Test, TheUsersPowersAndLnaModesReplaceTheEntries) {
    struct Case {
        const char* what;
        std::string extra;
        bool user;
    };
    const std::string user =
        "[WCDMA List Mode NSFT Common Settings]\r\nUSE_USER_RSSI_DL_POWER_CONFIG = 1\r\n"
        "List Mode DL power H = -40\r\nList Mode DL power M = -60\r\n"
        "List Mode DL power L = -80\r\nUSE_USER_RSSI_LNA_MODE_CONFIG = 1,0,1\r\n";
    for (const Case& c : {Case{"set in the list-mode section", user, true},
                          Case{"cleared again by the step section", user, false}}) {
        SCOPED_TRACE(c.what);
        Fresh();
        const std::string common = c.user ? "" : "USE_USER_RSSI_DL_POWER_CONFIG = 0\r\n";
        ASSERT_EQ(Run(TwoCaseCfg(common) + c.extra), 0u) << Log();
        // The LNA modes the first section chose stay chosen; only the powers go back to the
        // phone's entries when the second section clears the flag.
        const double high = c.user ? -40.0 : kModeDbm[0];
        const double low = c.user ? -80.0 : kModeDbm[2];
        EXPECT_NEAR(Row("PRxRSSI[0]", 1).value, high + kMainRxGainDb, kRssiTolDb);
        EXPECT_NEAR(Row("PRxRSSI[2]", 2).value, low + kMainRxGainDb, kRssiTolDb);
        EXPECT_EQ(Row("PRxRSSI[2]", 2).upperLimit, low + kDeltaDb);
        EXPECT_TRUE(Rows("PRxRSSI[1]", 1).empty()) << "mid mode off";
        EXPECT_EQ(Sent("QUOR_3Grf_GetRssiV3_r"), 4u);
    }
}

// A user's cell power reaches the gain selection as 16 bits of 1/32 dB: the field's ends are
// sent as they are; a power past them is refused naming its key before any gain is selected.
TEST_F(V3Test, AUsersCellPowerPastItsFieldIsRefusedNamingItsKey) {
    const struct {
        const char* key;
        const char* power;
        const char* sent;  // the gain selection's power field; nullptr: refused
    } cases[] = {
        {"List Mode DL power H", "1023.96875", "power=32767"},
        {"List Mode DL power L", "-1024", "power=-32768"},
        {"List Mode DL power H", "1024", nullptr},
        {"List Mode DL power M", "-1024.03125", nullptr},
        {"List Mode DL power L", "1e300", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.power);
        Fresh();
        const uint32_t result =
            Run(TwoCaseCfg() +
                "[WCDMA List Mode NSFT Common Settings]\r\nUSE_USER_RSSI_DL_POWER_CONFIG = 1\r\n" +
                c.key + " = " + c.power + "\r\n");
        const std::vector<std::string> selections =
            JournalledFields("QUOR_3Grf_GainSelectFromPowerV3_r");
        if (c.sent != nullptr) {
            EXPECT_TRUE(std::any_of(selections.begin(), selections.end(),
                                    [&](const std::string& fields) {
                                        return fields.find(c.sent) != std::string::npos;
                                    }))
                << c.sent;
            continue;
        }
        EXPECT_EQ(result, 1u);
        EXPECT_EQ(LastCode(), 1002u);
        EXPECT_EQ(driver_testing::g_statuses.back().detail,
                  std::string("Section:[WCDMA List Mode NSFT Common Settings], Keyword:") + c.key +
                      ", value:" + c.power);
        EXPECT_TRUE(selections.empty());
    }
}

TEST_F(V3Test, TheBandListAndTheEntriesTheQueryAccepts) {
    // Nine cases on nine bands: the list cannot hold the ninth, so nothing is asked.
    phone_.bandSupport = 0x1FF;
    phone_.rxdBandSupport = 0x1FF;
    DescribePhone();
    const struct {
        int indicator;
        uint16_t downlink, uplink;
    } bands[] = {{0, 10700, 9750}, {1, 9800, 9400}, {2, 1300, 1075},
                 {3, 1600, 1375},  {4, 4400, 4175}, {5, 4400, 4175},
                 {6, 2400, 2175},  {7, 3013, 2788}, {8, 9300, 8825}};
    std::string cfg =
        "[WCDMA Common]\r\nWCDMA_BAND = 0x1FF\r\n[WCDMA NSFT Common Settings]\r\n"
        "RSSI Test = Y\r\n";
    int n = 0;
    for (const auto& b : bands) {
        cfg += "[WCDMA NSFT Test Case_" + std::to_string(++n) +
               "]\r\nBand Indicator = " + std::to_string(b.indicator) +
               "\r\nDownlink Channel = " + std::to_string(b.downlink) +
               "\r\nUplink Channel = " + std::to_string(b.uplink) + "\r\n";
    }
    EXPECT_EQ(Run(cfg), 1u);
    EXPECT_EQ(Failure(), 4001u) << Log();
    EXPECT_EQ(Sent("QUOR_3Grf_GetCalInfoV3_r"), 0u);
    EXPECT_EQ(driver_testing::LinesWith("Supported band number from test cases >= "
                                        "UL1TST_WCDMA_MAX_BAND_SUPPORT(8)")
                  .size(),
              1u);

    // A phone naming band 20 in its entry: refused, never stored past the table.
    Fresh();
    auto entry = EntryOf<quorsim::wcdma_rx_v3::CalInfoEntry>(20, kV3Layout);
    quorsim::wcdma_rx_v3::SetCalInfoEntry(Id(), 8, entry);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(Failure(), 4005u);
    EXPECT_EQ(driver_testing::LinesWith("Band 20 not support").size(), 1u) << Log();
    EXPECT_EQ(Sent("QUOR_3Grf_GetRssiV3_r"), 0u);
}

TYPED_TEST(CalInfoGenerationTest, EachCallOfAGoodRunFailedOnItsOwnFailsTheRun) {
    this->ExpectEachCallFailsTheRun([this] { return this->Run(); });
}

}  // namespace
}  // namespace QUORCalibrationLibrary
