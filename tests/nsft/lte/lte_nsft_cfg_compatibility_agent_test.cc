/*
 * Checks how one agent turns the differently spelled and scaled keys of an LTE test configuration
 * into a single key name, frequency unit, bandwidth index list or set of SEM limits. Each test
 * loads a configuration text, calls the agent on a section and compares the output the agent left
 * in the caller's buffer, vector or array. The same agent serves a whole test while the text under
 * it is replaced, so the expectations after a reload hold only if it answers from the new text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "nsft/lte/lte_nsft_cfg_compatibility_agent.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace {

using mmrf_testing::LinesWith;

class LteNsftCfgCompatibilityAgentTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    // Builds the agent on first use and returns the same one afterwards, so a test can load its
    // configuration before the agent exists.
    CLteNsftCfgCompatibilityAgent& Agent() {
        if (!agent_) {
            agent_ = std::make_unique<CLteNsftCfgCompatibilityAgent>(Handle(), id_, &status_);
        }
        return *agent_;
    }
    // Declared before the agent, which is given its address: members are destroyed in reverse
    // order, so the status outlives the agent.
    CQuorErrorStatus status_;
    std::unique_ptr<CLteNsftCfgCompatibilityAgent> agent_;
};

TEST_F(LteNsftCfgCompatibilityAgentTest, KeysAreTheFirstSpellingPresentElseTheLast) {
    UseCfg(
        "[A]\nUplink Power Margin(dB)=1\nTX Power Delta Range (dBm)=2\n"
        "Uplink Power with Max Power (dBm)=3\nTX Power Delta Low Range (dBm)=4\n"
        "[B]\nUplink Power(dBm)=1\nUplink Power (dBm)=2\n[C]\nx=1\n");
    struct Case {
        const char* section;
        int operation;  // 0 power, 1 margin, 2 upper margin, 3 lower margin
        const char* key;
        bool present;
    };
    // Section B holds both spellings and the one without a space wins. Section C holds neither,
    // yet a name is still expected in the buffer, with false as the answer.
    const Case cases[] = {
        {"A", 0, "Uplink Power with Max Power (dBm)", true},
        {"B", 0, "Uplink Power(dBm)", true},
        {"C", 0, "Uplink Power (dBm)", false},
        {"A", 1, "Uplink Power Margin(dB)", true},
        {"C", 1, "TX Power Delta Range (dBm)", false},
        {"A", 2, "TX Power Delta High Range (dBm)", false},
        {"A", 3, "TX Power Delta Low Range (dBm)", true},
    };
    for (const Case& c : cases) {
        char buffer[100];
        // Filled with non-zero bytes so that the string comparison passes only if the call writes
        // its own terminator.
        std::memset(buffer, 'x', sizeof buffer);
        bool present = false;
        switch (c.operation) {
            case 0:
                present = Agent().GetUplinkPowerKey(c.section, buffer, sizeof buffer);
                break;
            case 1:
                present = Agent().GetUplinkPowerMarginKey(c.section, buffer, sizeof buffer);
                break;
            // Operations 2 and 3 share one call; its last argument is true for the upper margin
            // and false for the lower.
            default:
                present = Agent().GetUplinkPowerMarginUpperLowerKey(
                    c.section, buffer, sizeof buffer, c.operation == 2);
        }
        EXPECT_STREQ(buffer, c.key) << c.section << " " << c.operation;
        EXPECT_EQ(present, c.present) << c.key;
    }

    // "Uplink Power Upper Margin(dB)" needs 30 bytes.
    UseCfg("[A]\nUplink Power Upper Margin(dB)=1\n");
    // The key's 29 characters would fit, but not the terminating zero.
    char small[29];
    std::memset(small, 'x', sizeof small);
    try {
        Agent().GetUplinkPowerMarginUpperLowerKey("A", small, sizeof small, true);
        ADD_FAILURE() << "the key does not fit";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 3000);
        EXPECT_STREQ(status.GetDetail(), "Buffer too small:keywordBuffer");
    }
    EXPECT_EQ(small[0], 'x') << "nothing is written";
    EXPECT_EQ(LinesWith("input buffer size(29) is too small, need 30 bytes"), 1u);
    char exact[30];
    EXPECT_TRUE(Agent().GetUplinkPowerMarginUpperLowerKey("A", exact, sizeof exact, true));
}

TEST_F(LteNsftCfgCompatibilityAgentTest, FrequenciesAndBandwidthsInEitherUnit) {
    UseCfg(
        "[A]\nUplink Frequency(1Khz)=1950099\nUplink Frequency(100Khz)=1\n"
        "Downlink Frequency(100Khz)=21400\n"
        "TX Measurement Bandwidth(MHz)=10,20\nTX Measurement Bandwidth(RB)=6\n"
        "RX Measurement Bandwidth(RB)=6,15,25,50,75,100,25\n"
        "Uplink Bandwidth(MHz)=7,1.4\nDownlink Bandwidth(RB)=30\n");
    // The 1 kHz key wins over the 100 kHz key, and 1950099 / 100 is cut to 19500, not rounded to
    // 19501.
    EXPECT_EQ(Agent().GetFrequencyIn100Khz("A", true), 19500);
    EXPECT_EQ(Agent().GetFrequencyIn100Khz("A", false), 21400);
    // Starts with a stale entry to show that the call replaces the list instead of appending to
    // it.
    std::vector<uint8_t> list{9};
    // Results are indexes into 1.4, 3, 5, 10, 15 and 20 MHz, so 10,20 gives 3 and 5; the RB key,
    // which would give 0, is passed over.
    Agent().ParseMeasurementBandwidth("A", true, false, list);
    EXPECT_EQ(list, (std::vector<uint8_t>{3, 5}));
    Agent().ParseMeasurementBandwidth("A", false, false, list);
    EXPECT_EQ(list, (std::vector<uint8_t>{0, 1, 2, 3, 4, 5})) << "the seventh is ignored";
    // Section B does not exist, so the third argument decides: true gives 5 MHz alone, false gives
    // all six bandwidths.
    Agent().ParseMeasurementBandwidth("B", true, true, list);
    EXPECT_EQ(list, std::vector<uint8_t>{2});
    Agent().ParseMeasurementBandwidth("B", true, false, list);
    EXPECT_EQ(list, (std::vector<uint8_t>{0, 1, 2, 3, 4, 5}));
    // Taken as a baseline, since only the lines added by the next calls matter.
    const size_t remedies = LinesWith("[Remedy]");
    Agent().ParseTestcaseBandwidth("A", true, false, list);
    EXPECT_EQ(list, (std::vector<uint8_t>{2, 0})) << "7 MHz is no bandwidth: 5 MHz";
    EXPECT_EQ(LinesWith("[Remedy]"), remedies);
    Agent().ParseTestcaseBandwidth("A", false, false, list);
    EXPECT_EQ(list, std::vector<uint8_t>{2});
    EXPECT_EQ(LinesWith("[Remedy]"), remedies + 1) << "30 RB is remedied";
    // Unlike the measurement list, a missing test case bandwidth with a false third argument
    // leaves the list empty.
    Agent().ParseTestcaseBandwidth("B", false, false, list);
    EXPECT_TRUE(list.empty());
    Agent().ParseTestcaseBandwidth("B", false, true, list);
    EXPECT_EQ(list, std::vector<uint8_t>{2});
}

TEST_F(LteNsftCfgCompatibilityAgentTest, OneBandwidthSemKeyDisablesEverySingleAreaKey) {
    UseCfg("[S]\nMAX SEM Area2=-20\n");
    double maxima[6] = {};
    // The area index counts from 0, so 1 reads the Area2 key, whose one value fills all six
    // bandwidth slots.
    Agent().GetSemMaxCriteria("S", 1, maxima);
    for (const double m : maxima) {
        EXPECT_DOUBLE_EQ(m, -20.0);
    }
    // Area 3 has no key here, so its built-in limits per bandwidth are expected.
    Agent().GetSemMaxCriteria("S", 2, maxima);
    const double area3[6] = {-23.5, -23.5, -11.5, -11.5, -11.5, -11.5};
    for (int b = 0; b < 6; ++b) {
        EXPECT_DOUBLE_EQ(maxima[b], area3[b]) << b;
    }
    // The 20 MHz key belongs to area 4, yet it also sets aside the single key of area 2: only 3
    // MHz (slot 1) has its own value, and the rest fall to -8.5 instead of -20.
    UseCfg("[S]\nMAX SEM Area2=-20\nMAX 20MHz SEM Area4=-30\nMAX 3MHz SEM Area2=-7\n");
    Agent().GetSemMaxCriteria("S", 1, maxima);
    const double area2[6] = {-8.5, -7, -8.5, -8.5, -8.5, -8.5};
    for (int b = 0; b < 6; ++b) {
        EXPECT_DOUBLE_EQ(maxima[b], area2[b]) << b;
    }
    Agent().GetSemMaxCriteria("S", 3, maxima);
    EXPECT_DOUBLE_EQ(maxima[5], -30.0);
    // A marker value: the refused index must leave the caller's array as it was.
    maxima[0] = 1.0;
    try {
        Agent().GetSemMaxCriteria("S", 4, maxima);
        ADD_FAILURE() << "there are four areas";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 3000);
        EXPECT_STREQ(status.GetDetail(), "Index out of range:semAreaIndex");
    }
    EXPECT_DOUBLE_EQ(maxima[0], 1.0);
    // The area digits are 1 to 4: a key with a fifth names no bandwidth's SEM area and leaves
    // the single-area key in force.
    UseCfg("[S]\nMAX SEM Area2=-20\nMAX 10MHz SEM Area5=-1\n");
    Agent().GetSemMaxCriteria("S", 1, maxima);
    for (const double m : maxima) {
        EXPECT_DOUBLE_EQ(m, -20.0);
    }
    // An area-1 bandwidth key alone sets the single-area keys aside: area 2 takes its table's
    // -8.5 dBm at every bandwidth, and area 1 its own key at 5 MHz.
    UseCfg("[S]\nMAX SEM Area2=-20\nMAX 5MHz SEM Area1=-14\n");
    Agent().GetSemMaxCriteria("S", 1, maxima);
    for (const double m : maxima) {
        EXPECT_DOUBLE_EQ(m, -8.5);
    }
    Agent().GetSemMaxCriteria("S", 0, maxima);
    EXPECT_DOUBLE_EQ(maxima[2], -14.0);
    EXPECT_DOUBLE_EQ(maxima[5], -19.5);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
