// The two-port diversity item of the V3 generation on the simulated bench: only the diversity
// block changes, measured through the instrument's diversity port and RxD calls, against the
// phone's truth record; its LPM gains 0 to 2 follow from gain 4 (M5); only diversity blocks
// reach the phone; without "RXD Check" nothing changes; and the bench makes it fail.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/wcdma/wcdma_agc_rxd_v3_class.h"
#include "items/wcdma/wcdma_rx_generations_test_support.h"
#include "quorsim/wcdma_caldata.h"
#include "quorsim/wcdma_rx_v3.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::g_statuses;
using wcdma_rx_testing::Band1Phone;
using wcdma_rx_testing::kChannels;
using wcdma_rx_testing::TrueLoss32;
using wcdma_rx_testing::WcdmaRxGenerationTest;

// Band 1: five HPM points (gains 0 to 4), two LPM points (gains 3 and 4).
constexpr int kHpmPoints = 5;
constexpr int kModes = 7;
// This row and kModeGain share one mode index, with the HPM points first and the LPM points after
// them, so an index of kHpmPoints or more means LPM. Mode 5, for example, is LPM gain 3 at -56
// dBm.
constexpr double kModeDbm[kModes] = {-80.0, -72.0, -64.0, -56.0, -50.0, -56.0, -50.0};
constexpr int kModeGain[kModes] = {0, 1, 2, 3, 4, 3, 4};

const char kIni[] =
    "[WCDMA BAND1 RX loss]\r\nMax UARFCN=10562,10700,10838\r\nRX loss HPM G1=1,1,1\r\n"
    "[WCDMA BAND1 RXD loss]\r\nMax UARFCN=10562,10700,10838\r\n"
    "RX loss HPM G1=3.125,2,2\r\nRX loss HPM G5=1.875,2,2\r\nRX loss LPM G5=2.8125,2,2\r\n"
    "RX loss LPM G4=-5,2,2\r\n";

// The point counts can be lowered to zero, yet the gain and power rows are filled for all seven
// modes either way, so the counts alone tell how many of them are in use.
quorsim::wcdma_rx_v3::CalInfoEntry Band1Entry(int hpm = kHpmPoints, int lpm = 2) {
    WcdmaCalInfoEntryV3 entry{};
    entry.band = 1;
    entry.hpmPoints = static_cast<uint8_t>(hpm);
    entry.lpmPoints = static_cast<uint8_t>(lpm);
    for (int i = 0; i < kModes; ++i) {
        entry.rxCalSequence[i] = static_cast<uint8_t>(kModeGain[i]);
        // Powers are stored in 1/32 dBm: -80 dBm becomes -2560, which fits the 16-bit field.
        entry.downlinkPower[i] = static_cast<int16_t>(32 * kModeDbm[i]);
    }
    quorsim::wcdma_rx_v3::CalInfoEntry bytes{};
    // The bench takes the entry as raw bytes. The copy has the size of the struct, so the byte
    // array must be at least that large; whatever lies beyond it stays zero.
    std::memcpy(bytes.data(), &entry, sizeof entry);
    return bytes;
}

class WcdmaAgcRxdV3ClassTest : public WcdmaRxGenerationTest {
  protected:
    // The base class has to be set up first because the flag is set through its handle. The two
    // equal losses given to the diversity port are the real cable loss and the configured one, so
    // the cable is fully compensated.
    void SetUp() override {
        WcdmaRxGenerationTest::SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_WCDMA_RXD_TWO_PORT, 1);
        UsePhone(Band1Phone());
        UseIni(kIni);
        quorsim::wcdma_rx_v3::SetCalInfoEntry(Id(), 1, Band1Entry());
        UseDiversityPort(7.0, 7.0);
    }
};

// Each case runs the item from start to end, then compares the block the phone holds with the
// truth record, channel by channel and mode by mode.
TEST_F(WcdmaAgcRxdV3ClassTest, OnlyTheDiversityBlockFindsTheTruthThroughTheDiversityPort) {
    struct Case {
        const char* name;
        double trueDb;
        double noiseDb;
    };
    const Case cases[] = {{"lossy compensated cable", 7.0, 0.0}, {"noise on", 1.5, 0.02}};
    const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseDiversityPort(c.trueDb, c.trueDb);
        quorsim::NoiseSigma sigma;
        sigma.rxLevelDb = c.noiseDb;
        quorsim::rf::SetNoise(sigma);
        // The two block writes counted below must belong to this case alone, so the journal is
        // emptied before each run.
        quorsim::journal::Clear();
        // In units of 1/32 dB: one unit for rounding plus four sigma of the noise. With 0.02 dB of
        // noise this is 1 + 2.56 = 3.56 units; without noise it is 1.
        const double tolerance = 1.0 + 4.0 * 32.0 * c.noiseDb;

        CWcdmaAgcRxdV3Class item(handle_, id_, true);
        ASSERT_EQ(item.RunCalibration(), 0u) << LastError().detail;
        wcdma_rx_testing::ExpectRxdStepLines("CWcdmaAgcRxdV3Class");
        wcdma_rx_testing::ExpectLinesInOrder(
            {"CWcdmaAgcRxdV3Class::StartLnaCalibration(): Band(1)",
             "CWcdmaAgcRxdV3Class::StartLnaCalibration(): RxD Cal: Y"});
        const auto held = HeldBlock<WcdmaRxPathLossBlockV3>(2);
        for (size_t f = 0; f < 3; ++f) {
            const uint16_t u = kChannels[f];
            for (int mode = 0; mode < kModes; ++mode) {
                const bool lpm = mode >= kHpmPoints;
                const int g = kModeGain[mode];
                EXPECT_NEAR(lpm ? held.segments[f].lpm[g] : held.segments[f].hpm[g],
                            TrueLoss32(truth, 1, lpm ? 1 : 0, g, kModeDbm[mode], u), tolerance)
                    << "mode " << mode << " UARFCN " << u;
            }
            // LPM gains 0 to 2 keep M5's distance from the high-power mode.
            for (int g = 0; g < 3; ++g) {
                // A derived loss is made from three measured ones (HPM at this gain, HPM M5 and
                // LPM M5), whose errors can add up, hence three times the tolerance.
                EXPECT_NEAR(held.segments[f].lpm[g], TrueLoss32(truth, 1, 1, g, kModeDbm[g], u),
                            3.0 * tolerance)
                    << "LPM " << g;
            }
        }
        // The main block is neither measured into nor written.
        EXPECT_FALSE(quorsim::wcdma_caldata::HeldRxBlock(Id(), 1, 1).has_value());
        // Inside the item the main block still has its configured 1 dB, which is 32 units.
        EXPECT_EQ(item.Block(0, 1).segments[0].hpm[0], 32);
        const std::vector<std::string> writes = FieldsOf("QUOR_3Grf_SetRxTxCalibrationDataV3_r");
        // The flag=0 write carries the initial values and goes out before measuring; the flag=1
        // write carries the calibrated ones.
        ASSERT_EQ(writes.size(), 2u);
        EXPECT_NE(writes[0].find("flag=0 rxm=1 rxd=1"), std::string::npos) << writes[0];
        EXPECT_NE(writes[1].find("flag=1 rxm=1 rxd=1"), std::string::npos) << writes[1];
        EXPECT_TRUE(ResultValue("WCDMA BAND1 RX loss", "Max UARFCN").empty());
        EXPECT_FALSE(ResultValue("WCDMA BAND1 RXD loss", "Max UARFCN").empty());
        // Measured through the RxD calls only.
        EXPECT_FALSE(FieldsOf("VANTIX_WCDMA_AGC_RXD_ChangeCellPower_r").empty());
        EXPECT_TRUE(FieldsOf("VANTIX_WCDMA_AGC_ChangeCellPower_r").empty());
    }
}

// The three steps are called by hand in the order they depend on: the configuration is read, the
// block is filled from it, and then the LPM gains are derived from that block. With no points to
// measure, the configured values are what the derivation works on: 100 + (90 - 60) = 130.
TEST_F(WcdmaAgcRxdV3ClassTest, ABandWithoutPointsStillDerivesItsLpmGainsFromM5) {
    quorsim::wcdma_rx_v3::SetCalInfoEntry(Id(), 1, Band1Entry(0, 0));
    CWcdmaAgcRxdV3Class item(handle_, id_, true);
    item.ParseCalibrationConfig();
    item.PopulateInitialValues();
    item.StartLnaCalibration(0);
    // HPM M1 100, HPM M5 60 and LPM M5 90 give LPM M1 130, whatever LPM M4 holds.
    EXPECT_EQ(item.BlockLoss(0, 2, 1, 0, 0), 130);
    // LPM M4 is outside the derived gains 0 to 2 and keeps its configured -5 dB.
    EXPECT_EQ(item.BlockLoss(0, 2, 1, 0, 3), -160);
    // Path 1 is the main block. Its HPM G1 is configured as 32 units, so a derivation there would
    // have moved this entry away from 0.
    EXPECT_EQ(item.BlockLoss(0, 1, 1, 0, 0), 0);
}

// LPM gain 0 stays 0 here instead of the 130 found above, so the M5 derivation is skipped together
// with the measurement. Both writes still happen and carry the configured values.
TEST_F(WcdmaAgcRxdV3ClassTest, WithoutRxdCheckNothingChangesButTheDiversityBlocksAreWritten) {
    handle_->StartConfig().SetFlag(START_FLAG_WCDMA_RXD_CHECK, 0);
    quorsim::journal::Clear();
    CWcdmaAgcRxdV3Class item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastError().detail;
    const auto held = HeldBlock<WcdmaRxPathLossBlockV3>(2);
    EXPECT_EQ(held.segments[0].hpm[0], 100);
    EXPECT_EQ(held.segments[0].lpm[0], 0);
    EXPECT_EQ(held.segments[0].lpm[3], -160);
    EXPECT_EQ(FieldsOf("QUOR_3Grf_SetRxTxCalibrationDataV3_r").size(), 2u);
}

// Losses are counted in 1/32 dB. An extra 10 dB is 320 units, which the block can hold, so the
// configured limits stop the run. An extra 40 dB is 1280 units, past the upper bound of 1023, and
// is reported as a gain offset: the range is tested before the limits.
TEST_F(WcdmaAgcRxdV3ClassTest, TheBenchMakesTheRunFailWithTheStepsOwnError) {
    const std::vector<wcdma_rx_testing::BenchFault> cases = {
        {"a diversity path 10 dB lossier than the limits allow",
         [](int handle) { wcdma_rx_testing::AddBand1RxLoss(handle, 1, 10.0); }, 4000,
         "path loss(HPM)"},
        {"a diversity path so deaf the loss leaves the block's range",
         [](int handle) { wcdma_rx_testing::AddBand1RxLoss(handle, 1, 40.0); }, 4000,
         "gain offset(RXD)"},
        {"a phone without its diversity path",
         [](int handle) { wcdma_rx_testing::DropDiversityPath(handle); }, 4001,
         "QUOR_3Grf_GetRssiV3_r() fail, sRssiCnf.ok != true"},
    };
    ExpectBenchFaults(
        cases, [this] { return CWcdmaAgcRxdV3Class(handle_, id_, true).RunCalibration(); },
        [this] {
            const std::vector<std::string> writes =
                FieldsOf("QUOR_3Grf_SetRxTxCalibrationDataV3_r");
            ASSERT_EQ(writes.size(), 1u) << "only the initial blocks reach the phone";
            EXPECT_NE(writes[0].find("flag=0"), std::string::npos);
        });
}

// The diversity loss out of the block's range is logged in the generation's own words, with
// the block's bounds, before the run fails.
TEST_F(WcdmaAgcRxdV3ClassTest, ADiversityLossOutOfTheBlockIsLoggedWithTheBounds) {
    wcdma_rx_testing::AddBand1RxLoss(Id(), 1, 40.0);
    // The capture has to exist before the item runs, since the lines are read from it afterwards.
    testing_support::CapturedLog log;
    EXPECT_EQ(CWcdmaAgcRxdV3Class(handle_, id_, true).RunCalibration(), 1u);
    // The prefix names CWcdmaAgcV3Class although the item under test is CWcdmaAgcRxdV3Class; the
    // log line is matched with that name.
    const std::string head = "CWcdmaAgcV3Class::StartLnaCalibration(): UARFCN:(";
    const std::string tail = ", MIN_WCDMA_LOSS:(-1024), MAX_WCDMA_LOSS:(1023)";
    bool found = false;
    for (const std::string& line : log.TextsOf(id_)) {
        // The start, the middle and the end of the line are matched, and the values between them
        // are left open. The size test must come before the comparison: for a line shorter than
        // the tail the unsigned subtraction would wrap around and compare() would throw.
        if (line.rfind(head, 0) == 0 && line.find("), Rxd Gain Offset(") != std::string::npos &&
            line.size() >= tail.size() &&
            line.compare(line.size() - tail.size(), tail.size(), tail) == 0) {
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

// A new item is built inside the lambda for each run, so nothing an aborted run left in an item
// reaches the next one.
TEST_F(WcdmaAgcRxdV3ClassTest, AnyOneCallOfTheRunFailingEndsItWithAFailure) {
    ExpectEveryCallFailing(
        [this] { return CWcdmaAgcRxdV3Class(handle_, id_, true).RunCalibration(); });
}

}  // namespace
}  // namespace QUORCalibrationLibrary
