// The V2 check entries of one Tx step and of a sweep route, on hand-made cases: which entries
// a step's maps ask for, the fourth SEM offset only from 5 MHz on, a flatness range the
// instrument did not measure, and the sweep's expected power step by step.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "nsft/lte/lte_nsft_v2_check.h"

namespace QUORCalibrationLibrary {
namespace {

using lte_nsft_v2::CheckEntry;

std::vector<std::string> Items(const std::vector<CheckEntry>& entries) {
    std::vector<std::string> items;
    for (const CheckEntry& e : entries) {
        items.push_back(e.kind == CheckEntry::Kind::kLine ? "line:" + std::string(e.item)
                                                          : std::string(e.item));
    }
    return items;
}

// Maps: Tx power, EVM, ACLR, SEM, flatness, gain error, phase error.
LteNsftBaseTestCase OneStep(std::initializer_list<int> maps) {
    LteNsftBaseTestCase c;
    c.tx.stepCount = 1;
    for (int m : maps) {
        c.tx.maps[static_cast<size_t>(m)][0] = 1;
    }
    c.tx.uplinkPower[0] = 20.0f;
    c.upperMargin = 1.0f;
    c.lowerMargin = 2.0f;
    return c;
}

TEST(LteNsftV2TxStepChecks, EachMapAsksForItsOwnEntries) {
    const LteNsftCommonConfig config;
    LteNsftTxResultBlock block{};
    block.stepCount = 1;
    struct Case {
        std::initializer_list<int> maps;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {{0}, {"TxPower"}},
        {{5}, {"line:EVM", "EVM-RMS", "MagnitudeError", "IQOffset"}},
        {{1}, {"FrequencyError"}},
        {{6}, {"PhaseError"}},
        {{2},
         {"line:ACP(ACLR)", "ACLRLowerEUtra", "ACLRUpperEUtra", "ACLRLowerUtra1", "ACLRUpperUtra1",
          "ACLRLowerUtra2", "ACLRUpperUtra2"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Items(lte_nsft_v2::TxStepChecks(OneStep(c.maps), block, config, 3, 0)), c.items);
    }
    // The power row: target 20 dBm, 1 dB above, 2 dB below.
    block.powerDbm[0] = 21.5;
    const auto power = lte_nsft_v2::TxStepChecks(OneStep({0}), block, config, 3, 0);
    ASSERT_EQ(power.size(), 1u);
    EXPECT_DOUBLE_EQ(power[0].value, 21.5);
    EXPECT_DOUBLE_EQ(power[0].upper, 21.0);
    EXPECT_DOUBLE_EQ(power[0].lower, 18.0);
}

TEST(LteNsftV2TxStepChecks, TheFourthSemOffsetCountsFromFiveMegahertz) {
    LteNsftCommonConfig config;
    config.semMax = {-13.5, -8.5, -11.5, -23.5};
    config.semMin = {-60, -60, -60, -60};
    LteNsftTxResultBlock block{};
    for (size_t k = 0; k < 3; ++k) {
        block.sem[0].lowerPeakDbm[k] = block.sem[0].upperPeakDbm[k] = -30.0;
    }
    // Offset 4 lies inside a narrow channel: whatever it reads is no emission outside it.
    block.sem[0].lowerPeakDbm[3] = block.sem[0].upperPeakDbm[3] = 0.0;
    struct Case {
        uint8_t bandwidth;
        int8_t flag;
        size_t peaks;
    };
    for (const Case& c : {Case{1, 0, 6}, Case{2, 1, 8}}) {
        const auto entries = lte_nsft_v2::TxStepChecks(OneStep({3}), block, config, c.bandwidth, 0);
        ASSERT_GE(entries.size(), 2u);
        EXPECT_EQ(entries[0].kind, CheckEntry::Kind::kLine);
        EXPECT_EQ(entries[1].kind, CheckEntry::Kind::kFlag);
        EXPECT_EQ(entries[1].flag, c.flag) << int(c.bandwidth);
        EXPECT_EQ(entries.size() - 2, c.peaks) << int(c.bandwidth);
    }
}

TEST(LteNsftV2TxStepChecks, AnUnmeasuredFlatnessRangeIsFlaggedAndNotJudged) {
    const LteNsftCommonConfig config;
    LteNsftTxResultBlock block{};
    const uint8_t flags[4] = {0, 1, 255, 0};
    for (size_t k = 0; k < 4; ++k) {
        block.flatness[0].failed[k] = flags[k];
    }
    const auto entries = lte_nsft_v2::TxStepChecks(OneStep({4}), block, config, 3, 0);
    EXPECT_EQ(Items(entries),
              (std::vector<std::string>{"line:Ripple Flatness", "RippleRange1", "RippleRange2",
                                        "RippleRange1to2", "RippleRange2to1", "FlatnessRP1",
                                        "FlatnessRP2", "FlatnessRP21"}));
    EXPECT_EQ(entries[1].flag, 0);
    EXPECT_EQ(entries[2].flag, 1);
    EXPECT_EQ(entries[3].flag, -1);
}

// A sweep from 10 dBm in steps of 3 dB: each step's power within the common tolerance.
TEST(LteNsftV2TxSweepChecks, TheExpectedPowerMovesByTheStep) {
    LteNsftCommonConfig config;
    config.txPowerDeltaRange = 0.5;
    LteNsftBaseTestCase c;
    c.tx.start = 10.0f;
    c.tx.step = 3.0f;
    LteNsftTxResultBlock block{};
    block.stepCount = 3;
    const double expected[] = {10.0, 13.0, 16.0};
    for (size_t i = 0; i < 3; ++i) {
        block.powerDbm[i] = expected[i] + 0.1;
    }
    const auto entries = lte_nsft_v2::TxSweepChecks(c, block, config);
    ASSERT_EQ(entries.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(entries[i].item, "TX Power");
        EXPECT_DOUBLE_EQ(entries[i].upper, expected[i] + 0.5);
        EXPECT_DOUBLE_EQ(entries[i].lower, expected[i] - 0.5);
    }
    // A step count beyond the block's eight steps is held to them.
    block.stepCount = 200;
    EXPECT_EQ(lte_nsft_v2::TxSweepChecks(c, block, config).size(), 8u);
}

// An Rx step's rows follow its four maps (BER, RSRP, RSRQ, RSSI); the diversity rows go with
// SKIP_RXD_PATH_CHECK. -60 dBm at 10 MHz expects an RSRP of -87.78 dBm.
TEST(LteNsftV2RxStepChecks, EachMapAsksForItsRowsWithTheStepsLimits) {
    LteNsftCommonConfig config;
    config.berLimit = {5.0, 4.0, 3.0};
    config.rsrpDeltaRange = 3.0;
    config.rsrqMax = -3.0;
    config.rsrqMin = -500.0;
    config.rssiDeltaRange = 5.0;
    LteNsftRxStepResult result{};
    result.crcOk = 190;
    result.crcNg = 10;
    struct Case {
        int map;  // -1: none
        bool skipRxd;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {-1, false, {}},
        {0, false, {"BER"}},
        {1, false, {"PRxRSRP", "DRxRSRP"}},
        {2, false, {"PRxRSRQ", "DRxRSRQ"}},
        {3, false, {"PRxRSSI", "DRxRSSI"}},
        {1, true, {"PRxRSRP"}},
        {0, true, {"BER"}},
    };
    for (const Case& c : cases) {
        LteNsftBaseTestCase tc;
        tc.rx.stepCount = 1;
        tc.rx.downlinkPower[0] = -60.0f;
        tc.rxMeasurementBandwidth = 3;
        if (c.map >= 0) {
            tc.rx.maps[static_cast<size_t>(c.map)][0] = 1;
        }
        config.skipRxdCheck = c.skipRxd;
        const std::vector<CheckEntry> rows = lte_nsft_v2::RxStepChecks(tc, result, config, 0);
        EXPECT_EQ(Items(rows), c.items) << c.map << " " << c.skipRxd;
        for (const CheckEntry& e : rows) {
            const std::string item = e.item;
            if (item == "BER") {
                EXPECT_DOUBLE_EQ(e.value, 5.0);
                EXPECT_DOUBLE_EQ(e.upper, 5.0);
                EXPECT_DOUBLE_EQ(e.lower, 0.0);
            } else if (item.find("RSRP") != std::string::npos) {
                EXPECT_NEAR(e.upper, -87.78 + 3.0, 0.005);
                EXPECT_NEAR(e.lower, -87.78 - 3.0, 0.005);
            } else if (item.find("RSRQ") != std::string::npos) {
                EXPECT_DOUBLE_EQ(e.upper, -3.0);
                EXPECT_DOUBLE_EQ(e.lower, -500.0);
            } else {
                EXPECT_DOUBLE_EQ(e.upper, -55.0);
                EXPECT_DOUBLE_EQ(e.lower, -65.0);
            }
        }
    }
}

// A retry's own verdict judges as the report does: a value on either limit passes, past it or
// NaN fails; an upper-only value the same on its one limit; a summary flag fails only at 1.
TEST(LteNsftV2CheckEntriesPass, EachKindAtItsLimits) {
    using Kind = CheckEntry::Kind;
    const double nan = std::nan("");
    const struct {
        CheckEntry entry;
        bool pass;
    } cases[] = {
        {{Kind::kRange, "TxPower", "dBm", 21.0, 21.0, 18.0, 0}, true},
        {{Kind::kRange, "TxPower", "dBm", 18.0, 21.0, 18.0, 0}, true},
        {{Kind::kRange, "TxPower", "dBm", 21.01, 21.0, 18.0, 0}, false},
        {{Kind::kRange, "TxPower", "dBm", 17.99, 21.0, 18.0, 0}, false},
        {{Kind::kRange, "TxPower", "dBm", nan, 21.0, 18.0, 0}, false},
        {{Kind::kUpper, "EVM-RMS", "%", 17.5, 17.5, 0.0, 0}, true},
        {{Kind::kUpper, "EVM-RMS", "%", -40.0, 17.5, 0.0, 0}, true},
        {{Kind::kUpper, "EVM-RMS", "%", 17.51, 17.5, 0.0, 0}, false},
        {{Kind::kUpper, "EVM-RMS", "%", nan, 17.5, 0.0, 0}, false},
        {{Kind::kFlag, "SEM", "", 0.0, 0.0, 0.0, 1}, false},
        {{Kind::kFlag, "SEM", "", 0.0, 0.0, 0.0, 0}, true},
        {{Kind::kFlag, "RippleRange1", "", 0.0, 0.0, 0.0, -1}, true},
        {{Kind::kLine, "EVM", "", 0.0, 0.0, 0.0, 0}, true},
        // A line entry is never judged, NaN and flag included.
        {{Kind::kLine, "EVM", "", std::nan(""), 0.0, 0.0, 1}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lte_nsft_v2::CheckEntriesPass({c.entry}), c.pass)
            << c.entry.item << " " << c.entry.value;
    }
    // One failed entry fails the list.
    EXPECT_FALSE(lte_nsft_v2::CheckEntriesPass({cases[0].entry, cases[8].entry, cases[12].entry}));
    EXPECT_TRUE(lte_nsft_v2::CheckEntriesPass({}));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
