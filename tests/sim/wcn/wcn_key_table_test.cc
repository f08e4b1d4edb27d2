/*
 * Feeds small INI texts to quorsim::bench_file::Load and reads the outcome back from the
 * simulator: the truths, knobs and cable losses of the DUT whose number stands in the [WCN n]
 * section, or a refusal with its error text. LoadText carries the text through a temporary file.
 * The tests then query the wcn calls with the same number as handle, and in places a second handle
 * to see that it kept its own values.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

#include <unistd.h>

#include "sim/wcn/wcn_test_support.h"

namespace quorsim_test {
namespace {

bool LoadText(const std::string& text, std::string* error) {
    // One file per process and test: the tests of this binary run side by side.
    const std::string path = ::testing::TempDir() + "wcn_bench_file_" + std::to_string(::getpid()) +
                             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                             ".ini";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Load opens the path.
    std::ofstream(path) << text;
    const bool loaded = quorsim::bench_file::Load(path, error);
    std::remove(path.c_str());
    return loaded;
}

TEST_F(WcnBenchTest, TheBenchFileSetsTruthsAndKnobsOfOneDut) {
    std::string error;
    ASSERT_TRUE(
        LoadText("[WCN 3]\nWifiC0Ppm = -1.25\nGpsReplyDelayMs = 40000\n"
                 "GpsSplitParts = 8\nAdbExitCode = 255\n",
                 &error))
        << error;
    EXPECT_EQ(wcn::TruthOf(3).wifi.c0Ppm, -1.25);
    EXPECT_EQ(wcn::KnobsOf(3).gpsReplyDelayMs, 40000);
    EXPECT_EQ(wcn::KnobsOf(3).gpsSplitParts, 8);
    EXPECT_EQ(wcn::KnobsOf(3).adbExitCode, 255);
    // DUT 2 is not named in the text and keeps its value of 1.
    EXPECT_EQ(wcn::KnobsOf(2).gpsSplitParts, 1);
}

// The chip's words and one Tx offset for every channel type and antenna; the instrument's
// cable loss of the DUT's connectivity link, the same for every group and antenna.
TEST_F(WcnBenchTest, TheBenchFileSetsTheChipAndTheCableLossOfOneDut) {
    std::string error;
    ASSERT_TRUE(
        LoadText("[WCN 2]\nWifiCommandSet = 0\nWifiChipVersion = 6\nWifiFeatures = 0xC\n"
                 "BtRfFeatures = 0x81\nWifiTxOffsetDb = 4.5\nCableLoss.Tx = 1.5\n"
                 "CableLoss.Rx = 2.5\n",
                 &error))
        << error;
    const wcn::Truth truth = wcn::TruthOf(2);
    EXPECT_EQ(truth.wifi.commandSet, wcn::WifiCommandSet::kOlder);
    EXPECT_EQ(truth.wifi.chipVersion, 6u);
    EXPECT_EQ(truth.wifi.features, 0xCu);
    EXPECT_EQ(truth.bt.rfFeatures, 0x81);
    for (const auto& type : truth.wifi.txOffsetDb)
        for (double offset : type)
            EXPECT_EQ(offset, 4.5);
    // The first element is spelled std::pair so that the list's type can be deduced.
    // ConfigureCableLoss has to come before ConfiguredLossDb, which takes no group or antenna; the
    // last argument is 0 for Tx and 1 for Rx.
    for (const auto& [group, antenna] :
         {std::pair{0, 0}, {8, 2}, {wcn::kBtGroup, 1}, {wcn::kGpsGroupL1, 0}}) {
        ASSERT_TRUE(wcn::ConfigureCableLoss(2, group, antenna, 0));
        EXPECT_EQ(wcn::ConfiguredLossDb(2, 0), 1.5);
        ASSERT_TRUE(wcn::ConfigureCableLoss(2, group, antenna, 1));
        EXPECT_EQ(wcn::ConfiguredLossDb(2, 1), 2.5);
    }
    EXPECT_EQ(wcn::TruthOf(1).wifi.commandSet, wcn::WifiCommandSet::kRvx);
    for (const char* bad :
         {"CableLoss.Tx = -1", "CableLoss.Rx = x", "WifiCommandSet = 2", "WifiFeatures = 1.5"}) {
        EXPECT_FALSE(LoadText(std::string("[WCN 0]\n") + bad + "\n", &error)) << bad;
        EXPECT_NE(error.find("[WCN 0]"), std::string::npos) << error;
    }
}

TEST_F(WcnBenchTest, TheBenchFileRefusesWhatTheTableDoesNotAllow) {
    struct Case {
        const char* line;
        const char* reason;
    };
    // Limits are probed one step outside: 0 and 9 for a range of 1 to 8, 60001 for a limit of
    // 60000. The text nan is refused as no number, not as a value out of range.
    for (const Case& c :
         {Case{"GpsSplitParts = 0", "outside"}, Case{"GpsSplitParts = 9", "outside"},
          Case{"GpsReplyDelayMs = 60001", "outside"}, Case{"CoTmsEndless = 0.5", "outside"},
          Case{"WifiC0Ppm = 20.5", "outside"}, Case{"WifiC0Ppm = x", "not a number"},
          Case{"WifiC0Ppm = nan", "not a number"}, Case{"GpsNoSuchKnob = 1", "unknown key"}}) {
        // A fresh string per case, so a message left by an earlier case cannot satisfy the
        // searches below.
        std::string error;
        EXPECT_FALSE(LoadText(std::string("[WCN 0]\n") + c.line + "\n", &error)) << c.line;
        EXPECT_NE(error.find("[WCN 0]"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(LoadText("[WCN 32]\nGpsNoReply = 1\n", &error));
    // The range's edges are taken.
    EXPECT_TRUE(LoadText("[WCN 0]\nGpsSplitParts = 1\nGpsReplyDelayMs = 60000\n", &error)) << error;
}

}  // namespace
}  // namespace quorsim_test
