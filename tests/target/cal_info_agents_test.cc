/*
 * Checks two agents that read calibration information from a simulated phone by dynamic query: one
 * for the data format versions, one for the PD gear lists. Both take a code, and with 6 neither
 * sends the V9 query that 7 does. The tests count queries and log lines to show what is asked,
 * what is kept between calls and what a failure leaves behind.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "dynamic_test_support.h"
#include "quorsim/control.h"
#include "target/mmrf_cal_data_format_agent.h"
#include "target/mmrf_cal_tx_info_agent.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {
namespace {

using target_testing::DynamicPhoneTest;
using target_testing::LinesWith;

constexpr const char* kV9Data = "QUOR_MMRf_EN_Dynamic_Query_V9_DQ_data_r";

class CalInfoAgents : public DynamicPhoneTest {};

TEST_F(CalInfoAgents, CalDataVersionsKeepTheLaterRecordOfAType) {
    quorsim::dynamic::UseElvaPhone(Id());
    CMMRfCalDataFormatAgent agent(Handle(), 0, 7, nullptr);
    EXPECT_TRUE(agent.IsMultiTRxCalDataSupported());
    std::map<uint32_t, uint8_t> versions;
    agent.GetCalDataVersionMap(&versions);
    EXPECT_EQ(versions, (std::map<uint32_t, uint8_t>{{1, 3}, {4, 1}}));
    // The support check and the map share a single query; the second call uses what the first one
    // parsed.
    EXPECT_EQ(Sent(kV9Data), 1u);
}

TEST_F(CalInfoAgents, CalDataFormatOfACode6AgentAsksNothingAndSaysSoOnce) {
    quorsim::dynamic::UseElvaPhone(Id());
    CMMRfCalDataFormatAgent agent(Handle(), 0, 6, nullptr);
    EXPECT_FALSE(agent.IsMultiTRxCalDataSupported());
    // The second call finds the negative answer already settled, which is why the line is logged
    // once.
    EXPECT_FALSE(agent.IsMultiTRxCalDataSupported());
    EXPECT_EQ(LinesWith("Not support multi trx caldata set/get."), 1u);
    EXPECT_EQ(Sent(kV9Data), 0u);
}

TEST_F(CalInfoAgents, CalDataFormatParseThatThrowsIsAskedAgain) {
    quorsim::dynamic::UseElvaPhone(Id());
    quorsim::failures::Inject({"QUOR_MMRf_GetRfCapability_r", 1, 1, Id(), 4, "gone"});
    // Declared ahead of the agent, so it is destroyed after it and the address handed over stays
    // valid throughout.
    CQuorErrorStatus owner;
    CMMRfCalDataFormatAgent agent(Handle(), 0, 7, &owner);
    EXPECT_THROW(agent.IsMultiTRxCalDataSupported(), CQuorErrorStatus);
    EXPECT_EQ(LinesWith("CMMRfCalDataFormatAgent::ParseMultiTRxCalDataVer() "), 1u);
    // The capability is asked again with the next target information.
    handle_->ResetTargetInfo();
    EXPECT_TRUE(agent.IsMultiTRxCalDataSupported());
}

TEST_F(CalInfoAgents, PdGearPrfListsMustMatchTheCapabilityCounts) {
    quorsim::dynamic::UseElvaPhone(Id());
    {
        CMMRfCalTxInfoAgent agent(Handle(), 0);
        std::vector<uint16_t> first, second;
        // Entries 300, 301 and 304 go to the first list alone, 303 to the second alone.
        ASSERT_TRUE(agent.GetTxPdExtensionPrf(&first, &second));
        // Flags 3 put the third entry into both lists.
        EXPECT_EQ(first, (std::vector<uint16_t>{300, 301, 302, 304}));
        EXPECT_EQ(second, (std::vector<uint16_t>{302, 303}));
    }
    struct Case {
        const char* name;
        uint32_t word;
        uint32_t code;
        size_t commands;
        const char* line;
    };
    // Bit 0 marks the word as valid, the first count sits from bit 2 and the second from bit 10.
    // The phone has lists of 4 and 2, so a word claiming 4 and 3 fails after one query. With bit 0
    // clear nothing is asked. With code 6 the sizes stay 0 and 0, which cannot match 4 and 2.
    for (const Case& c :
         {Case{"mismatch", 1u | (4u << 2) | (3u << 10), 7, 1,
               "DynamicQuery size (4, 2) is not equal to capability size (4, 3)"},
          Case{"not capable", (4u << 2) | (2u << 10), 7, 0, nullptr},
          Case{"code 6", 1u | (4u << 2) | (2u << 10), 6, 0,
               "DynamicQuery size (0, 0) is not equal to capability size (4, 2)"}}) {
        SCOPED_TRACE(c.name);
        quorsim::journal::Clear();
        target_testing::g_lines.clear();
        // Without this the capability word read in an earlier pass would still be used.
        handle_->ResetTargetInfo();
        quorsim::capability::SetMmrfItem(Id(), kMmrfItemSupportPdGearExtension, c.word);
        CMMRfCalTxInfoAgent agent(Handle(), 0, c.code);
        // The 9 shows that a refused call leaves the caller's lists as they were.
        std::vector<uint16_t> first{9}, second;
        EXPECT_FALSE(agent.GetTxPdExtensionPrf(&first, &second));
        EXPECT_EQ(first, std::vector<uint16_t>{9});  // untouched
        EXPECT_EQ(Sent(kV9Data), c.commands);
        if (c.line != nullptr) {
            EXPECT_EQ(LinesWith(c.line), 1u);
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
