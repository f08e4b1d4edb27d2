#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "nsft/lte_nr/nr_nsft_cfg_compatibility_agent.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace {

using mmrf_testing::LinesWith;

class NrNsftCfgCompatibilityAgentTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    CNrNsftCfgCompatibilityAgent Agent() {
        return CNrNsftCfgCompatibilityAgent(Handle(), id_, &status_);
    }
    CQuorErrorStatus status_;
};

enum class KeyCall { kPower, kMargin, kUpper, kLower };

bool Choose(CNrNsftCfgCompatibilityAgent& agent, KeyCall call, const char* section, char* buffer,
            uint32_t size) {
    switch (call) {
        case KeyCall::kPower:
            return agent.GetUplinkPowerKey(section, buffer, size);
        case KeyCall::kMargin:
            return agent.GetUplinkPowerMarginKey(section, buffer, size);
        case KeyCall::kUpper:
            return agent.GetUplinkPowerMarginUpperLowerKey(section, buffer, size, true);
        case KeyCall::kLower:
            return agent.GetUplinkPowerMarginUpperLowerKey(section, buffer, size, false);
    }
    return false;
}

TEST_F(NrNsftCfgCompatibilityAgentTest, OldSpellingWinsElseTheNewOneIsWrittenAnyway) {
    UseCfg(
        "[Both]\nUplink Power Margin(dB)=1\nTX Power Delta Range (dBm)=2\n"
        "TX Power Delta High Range (dBm)=3\nUplink Power Lower Margin(dB)=4\n"
        "TX Power Delta Low Range (dBm)=5\nUplink Power with Max Power (dBm)=6\n"
        "Uplink Power (dBm)=7\n"
        "[NewOnly]\nUplink Power (dBm)=7\n"
        "[Old]\nUplink Power(dBm)=1\nUplink Power with Max Power (dBm)=2\n"
        "[None]\nx=1\n");
    struct Case {
        KeyCall call;
        const char* section;
        const char* key;
        bool present;
    };
    const Case cases[] = {
        {KeyCall::kMargin, "Both", "Uplink Power Margin(dB)", true},
        {KeyCall::kMargin, "None", "TX Power Delta Range (dBm)", false},
        {KeyCall::kUpper, "Both", "TX Power Delta High Range (dBm)", true},
        {KeyCall::kUpper, "None", "TX Power Delta High Range (dBm)", false},
        {KeyCall::kLower, "Both", "Uplink Power Lower Margin(dB)", true},
        {KeyCall::kLower, "None", "TX Power Delta Low Range (dBm)", false},
        {KeyCall::kPower, "Old", "Uplink Power(dBm)", true},
        {KeyCall::kPower, "Both", "Uplink Power with Max Power (dBm)", true},
        {KeyCall::kPower, "NewOnly", "Uplink Power (dBm)", true},
        {KeyCall::kPower, "None", "Uplink Power (dBm)", false},
        {KeyCall::kPower, "Absent section", "Uplink Power (dBm)", false},
    };
    CNrNsftCfgCompatibilityAgent agent = Agent();
    for (const Case& c : cases) {
        char buffer[100];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(Choose(agent, c.call, c.section, buffer, sizeof buffer), c.present)
            << c.section << " " << c.key;
        EXPECT_STREQ(buffer, c.key) << c.section;
    }
    EXPECT_EQ(status_.GetCode(), CQuorErrorStatus().GetCode()) << "a missing key is no failure";
}

TEST_F(NrNsftCfgCompatibilityAgentTest, BufferMustHoldTheChosenKeyAndItsZero) {
    UseCfg("[S]\nUplink Power with Max Power (dBm)=23\n");
    // "Uplink Power with Max Power (dBm)" is 33 characters: 34 bytes with the zero.
    CNrNsftCfgCompatibilityAgent agent = Agent();
    for (const uint32_t size : {20u, 33u}) {
        char buffer[40];
        std::memset(buffer, 'x', sizeof buffer);
        status_ = CQuorErrorStatus();
        try {
            agent.GetUplinkPowerKey("S", buffer, size);
            ADD_FAILURE() << size << " bytes do not hold the key";
        } catch (const CQuorErrorStatus& thrown) {
            EXPECT_EQ(thrown.GetCode(), 3000);
            EXPECT_STREQ(thrown.GetDetail(), "Buffer too small:keywordBuffer");
        }
        EXPECT_EQ(status_.GetCode(), 3000) << "the owner's status carries the failure";
        EXPECT_EQ(buffer[0], 'x') << "nothing is written";
        const std::string line = "GetUplinkPowerKey(): input buffer size(" + std::to_string(size) +
                                 ") is too small, need 34 bytes";
        EXPECT_EQ(LinesWith(line.c_str()), 1u) << line;
    }
    char exact[34];
    EXPECT_TRUE(agent.GetUplinkPowerKey("S", exact, sizeof exact));
    EXPECT_STREQ(exact, "Uplink Power with Max Power (dBm)");

    CNrNsftCfgCompatibilityAgent orphan(Handle(), id_, nullptr);
    char small[4];
    try {
        orphan.GetUplinkPowerMarginKey("S", small, sizeof small);
        ADD_FAILURE() << "a failure without a status still throws";
    } catch (const CQuorErrorStatus& thrown) {
        EXPECT_EQ(thrown.GetCode(), 3000);
        EXPECT_STREQ(thrown.GetDetail(), "NULL pointer:m_errorStatus");
    }
}

TEST_F(NrNsftCfgCompatibilityAgentTest, SemLimitsOneFormPerSection) {
    UseCfg(
        "[New]\nMAX 5MHz SEM Area1=-10\nMAX 100MHz SEM Area4=-30\n"
        "[Mixed]\nMAX 5MHz SEM Area2=-1\nMAX 100MHz SEM Area3=-2\n"
        "MAX 50MHz to 100MHz SEM Area4=-40\n"
        "[OldGroup0]\nMAX 5MHz to 40MHz SEM Area1=-12.25\nMAX 5MHz SEM Area1=-1\n"
        "[Empty]\nx=1\n");
    struct Case {
        const char* section;
        uint8_t group;
        uint8_t area;
        double limit;
    };
    const Case cases[] = {
        {"New", 0, 0, -10.0},
        {"New", 1, 3, -30.0},
        {"New", 0, 1, -8.5},
        {"New", 1, 0, -22.5},
        {"Empty", 0, 0, -11.5},
        {"Empty", 0, 1, -8.5},
        {"Empty", 0, 2, -11.5},
        {"Empty", 0, 3, -23.5},
        {"Empty", 1, 0, -22.5},
        {"Empty", 1, 1, -8.5},
        {"Empty", 1, 2, -11.5},
        {"Empty", 1, 3, -23.5},
        // One older key (group 1, area 4) turns the whole section to the older form: the
        // newer group-0 area-2 key is passed over for the older key's default.
        {"Mixed", 0, 1, -8.5},
        {"Mixed", 1, 2, -11.5},
        {"Mixed", 1, 3, -40.0},
        {"OldGroup0", 0, 0, -12.25},
        {"OldGroup0", 1, 0, -22.5},
    };
    CNrNsftCfgCompatibilityAgent agent = Agent();
    for (const Case& c : cases) {
        double limit = 1234.0;
        agent.GetSemMaxCriteria(c.section, c.group, c.area, &limit);
        EXPECT_DOUBLE_EQ(limit, c.limit)
            << c.section << " group " << int(c.group) << " area " << int(c.area);
    }
}

TEST_F(NrNsftCfgCompatibilityAgentTest, SemIndexesOutsideTheTableFailWithTheirName) {
    UseCfg("[S]\nMAX 5MHz SEM Area1=abc\n");
    struct Case {
        uint8_t group;
        uint8_t area;
        int32_t code;
        const char* detail;
    };
    const Case cases[] = {
        {2, 0, 3000, "Index out of range:bwIdx"},
        {0, 4, 3000, "Index out of range:semAreaIndex"},
        {0, 0, 1002, "Section:[S], Keyword:MAX 5MHz SEM Area1, value:abc"},
    };
    CNrNsftCfgCompatibilityAgent agent = Agent();
    for (const Case& c : cases) {
        double limit = 1234.0;
        status_ = CQuorErrorStatus();
        try {
            agent.GetSemMaxCriteria("S", c.group, c.area, &limit);
            ADD_FAILURE() << c.detail;
        } catch (const CQuorErrorStatus& thrown) {
            EXPECT_EQ(thrown.GetCode(), c.code);
            EXPECT_STREQ(thrown.GetDetail(), c.detail);
        }
        EXPECT_EQ(status_.GetCode(), c.code);
        EXPECT_DOUBLE_EQ(limit, 1234.0) << "the limit is left as it was";
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
