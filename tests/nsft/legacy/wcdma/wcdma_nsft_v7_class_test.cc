// The seventh-generation WCDMA step test: the RSSI rows at the cell powers of the phone's V7
// entries (no E-LNA settings, the sequence and powers earlier in the entry), the paths each
// measurement names (both for the one-port test, each pass its own in the two-port test), a
// lossy compensated cable, noise, a receiver the bench deafens, and every call failing.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "nsft/legacy/wcdma/wcdma_nsft_bench_fixture.h"
#include "nsft/legacy/wcdma/wcdma_nsft_cal_info_class.h"
#include "quorsim/wcdma_rx_v3.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace wcdma_nsft_testing;

// The cell powers the entries hold at LNA indices 0, 3 and 5, by LNA mode 0, 1, 2 (high, mid,
// low: indices 5, 3, 0).
constexpr double kModeDbm[3] = {-28.0, -47.0, -69.0};
constexpr int kIndexOfMode[3] = {5, 3, 0};
constexpr double kDeltaDb = 10.0;
constexpr double kRssiTolDb = 0.1;

// The V7 layout: the calibration sequence of LNA index k at 4 + k, its power (1/32 dBm) at
// 74 + 2k.
quorsim::wcdma_rx_v3::CalInfoEntryV7 EntryOf(int band) {
    quorsim::wcdma_rx_v3::CalInfoEntryV7 entry{};
    entry[0] = static_cast<uint8_t>(band);
    for (int m = 0; m < 3; ++m) {
        const int k = kIndexOfMode[m];
        entry[static_cast<size_t>(4 + k)] = static_cast<uint8_t>(m + 1);
        const int16_t power = static_cast<int16_t>(kModeDbm[m] * 32);
        std::memcpy(&entry[static_cast<size_t>(74 + 2 * k)], &power, 2);
    }
    return entry;
}

class V7Test : public ItemRunTest<CWcdmaNsftV7Class> {
  protected:
    void SetUp() override {
        ItemRunTest::SetUp();
        SetFlags({START_FLAG_WCDMA_NSFT_TPC, START_FLAG_WCDMA_NSFT_BER, START_FLAG_WCDMA_NSFT_PRACH,
                  START_FLAG_WCDMA_RXD_CHECK});
        for (const BandInfo& b : {kBand1, kBand8}) {
            quorsim::wcdma_rx_v3::SetCalInfoEntryV7(Id(), b.number, EntryOf(b.number));
        }
    }
    uint32_t Run(const std::string& cfg = TwoCaseCfg()) { return RunItem(cfg); }

    // The antenna fields of the V7 measurements, in order.
    std::vector<std::string> Antennas() const {
        std::vector<std::string> antennas;
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
            if (e.function == "QUOR_3Grf_GetRssiV7_r") {
                const size_t at = e.fields.find("antenna=");
                antennas.push_back(at == std::string::npos ? "" : e.fields.substr(at + 8, 1));
            }
        }
        return antennas;
    }

    void ExpectRssiRows(double lowDb, bool pass) {
        for (uint32_t n = 1; n <= 2; ++n) {
            for (int m = 0; m < 3; ++m) {
                SCOPED_TRACE(std::to_string(n) + "/" + std::to_string(m));
                const std::string index = "[" + std::to_string(m) + "]";
                const S_REPORT_ITEM_T main = Row("PRxRSSI" + index, n);
                EXPECT_NEAR(main.value, kModeDbm[m] + kMainRxGainDb - lowDb, kRssiTolDb);
                EXPECT_EQ(main.upperLimit, kModeDbm[m] + kDeltaDb);
                EXPECT_EQ(main.lowerLimit, kModeDbm[m] - kDeltaDb);
                EXPECT_EQ(main.result, pass ? 1 : 0);
                EXPECT_NEAR(Row("DRxRSSI" + index, n).value,
                            kModeDbm[m] + kDiversityRxGainDb - lowDb, kRssiTolDb);
            }
        }
    }
};

TEST_F(V7Test, RssiRowsAreTestedAtTheCellPowersOfThePhonesV7Entries) {
    ASSERT_EQ(Run(), 0u) << Log();
    ExpectRssiRows(0.0, true);
    EXPECT_EQ(Antennas(), std::vector<std::string>(6, "3")) << "both paths, three modes, two cases";
    EXPECT_EQ(Sent("QUOR_3Grf_GetCalInfoV7_r"), 1u);
    EXPECT_EQ(Sent("QUOR_3Grf_GainSelectFromPowerV7_r"), 6u);
    EXPECT_EQ(Sent("QUOR_3Grf_GetRssiV3_r") + Sent("QUOR_3Grf_GetRssiV5_r"), 0u);
    EXPECT_EQ(driver_testing::LinesWith("[Transfer] Band:(8), Band Index:(7)").size(), 1u) << Log();
    EXPECT_EQ(driver_testing::LinesWith("DUT support band number:(2)").size(), 1u);
    EXPECT_EQ(
        driver_testing::LinesWith("Downlink power                : -28.000( -896) (dB),").size(),
        2u);
    EXPECT_EQ(driver_testing::LinesWith("-------------- WCDMA NSFT V7 start --------------").size(),
              1u);
}

// Each pass of the two-port test names only its own path; a diversity port lossier than the
// main one, both compensated, still reads the truth.
TEST_F(V7Test, TwoPortPassesNameOnlyTheirOwnPath) {
    quorsim::rf::SetTrueLoss(Id(), kPorts[2], 2, {{8000, 4.0}});
    for (const BandInfo& b : {kBand1, kBand8}) {
        quorsim::ports::SetBandLoss(SimRat::kWcdma, b.number - 1, 2, kCarkit, {{8000, 4.0}});
    }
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

TEST_F(V7Test, ALossyCableCompensatedReadsTheTruthAndAnUncompensatedOneFails) {
    struct Case {
        const char* what;
        Link link;
        double readsLowDb;
    };
    for (const Case& c : {Case{"7 dB compensated by the port", {1.5, 1.5, 9.0, 9.0}, 0.0},
                          Case{"11 dB nobody states", {1.5, 1.5, 13.0, 2.0}, 11.0}}) {
        SCOPED_TRACE(c.what);
        Fresh();
        UseLink(c.link);
        const uint32_t result = Run();
        ExpectRssiRows(c.readsLowDb, c.readsLowDb == 0.0);
        EXPECT_EQ(result, c.readsLowDb == 0.0 ? 0u : 1u);
    }
}

TEST_F(V7Test, NoiseScattersTheRssiAroundTheTruthWithinTheWindow) {
    quorsim::rf::SetNoise({0.1, 0.0, 0.3, 0.0});
    ASSERT_EQ(Run(), 0u) << Log();
    for (int m = 0; m < 3; ++m) {
        EXPECT_NEAR(Row("PRxRSSI[" + std::to_string(m) + "]", 2).value,
                    kModeDbm[m] + kMainRxGainDb, 1.5);
    }
}

TEST_F(V7Test, ADiversityReceiverTheBenchDeafensFailsItsRowsThenTheRun) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.rx[{SimRat::kWcdma, kBand1.number, 1}].lossDb = 14.0;
    quorsim::truth::Set(Id(), truth);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(LastCode(), 4000u);
    for (int m = 0; m < 3; ++m) {
        const S_REPORT_ITEM_T row = Row("DRxRSSI[" + std::to_string(m) + "]", 1);
        EXPECT_NEAR(row.value, kModeDbm[m] - 14.0, kRssiTolDb);
        EXPECT_EQ(row.result, 0);
        EXPECT_EQ(Row("PRxRSSI[" + std::to_string(m) + "]", 1).result, 1);
    }
}

TEST_F(V7Test, APhoneNamingABandPastTheTableIsRefused) {
    quorsim::wcdma_rx_v3::SetCalInfoEntryV7(Id(), 8, EntryOf(20));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(Failure(), 4005u);
    EXPECT_EQ(driver_testing::LinesWith("Band 20 not support").size(), 1u) << Log();
    EXPECT_EQ(Sent("QUOR_3Grf_GetRssiV7_r"), 0u);
}

TEST_F(V7Test, EachCallOfAGoodRunFailedOnItsOwnFailsTheRun) {
    ExpectEachCallFailsTheRun([this] { return Run(); });
}

}  // namespace
}  // namespace QUORCalibrationLibrary
