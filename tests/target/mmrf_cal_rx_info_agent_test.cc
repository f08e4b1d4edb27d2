#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "dynamic_test_support.h"
#include "quorsim/control.h"
#include "target/mmrf_cal_rx_info_agent.h"

namespace QUORCalibrationLibrary {
namespace {

using target_testing::DynamicPhoneTest;
using target_testing::LinesWith;

constexpr const char* kV9Data = "QUOR_MMRf_EN_Dynamic_Query_V9_DQ_data_r";
constexpr const char* kV8Data = "QUOR_MMRf_EN_Dynamic_Query_V8_DQ_data_r";

class CalRxInfoAgent : public DynamicPhoneTest {};

void PutWord(MMTST_RX_GM_INFO_V8_T* record, size_t at, uint16_t value) {
    std::memcpy(record->bytes + at, &value, sizeof value);
}

TEST_F(CalRxInfoAgent, ElvaRecordsGiveOneListPerRecordClampedToTheirRoom) {
    quorsim::dynamic::UseElvaPhone(Id());
    CMMRfCalRxInfoAgent agent(Handle(), 0, 7);
    ASSERT_EQ(agent.GetGainInfoHeadCount(0), 2u);
    ASSERT_EQ(agent.GetGainInfoHeadCount(1), 1u);
    std::array<uint8_t, 2> head{};
    ASSERT_TRUE(agent.GetGainInfoHead(0, 1, &head));
    EXPECT_EQ(head, (std::array<uint8_t, 2>{2, 3}));
    EXPECT_FALSE(agent.GetGainInfoHead(1, 1, &head));
    RxGainStepCounts counts{};
    ASSERT_TRUE(agent.GetStepCounts(1, 0, &counts));
    EXPECT_EQ(counts.words[0], 12u);
    EXPECT_EQ(counts.words[1], 0u);
    EXPECT_EQ(counts.words[2], 7u);
    EXPECT_EQ(agent.GetStepCountEntryCount(0), 2u);

    struct Case {
        uint32_t set;
        uint32_t record;
        uint32_t type1;
        uint32_t type2;
        uint32_t used;
    };
    // The second set's record claims 12 and 7 steps: room for 9 and 5.
    for (const Case& c : {Case{0, 0, 9, 5, 3}, Case{0, 1, 4, 2, 0}, Case{1, 0, 9, 5, 9},
                          Case{1, 1, 0, 0, 0}, Case{2, 0, 0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.set << "/" << c.record);
        EXPECT_EQ(agent.GetType1StepCount(c.set, c.record), c.type1);
        EXPECT_EQ(agent.GetType2StepCount(c.set, c.record), c.type2);
        EXPECT_EQ(agent.GetType1UsedCount(c.set, c.record), c.used);
        EXPECT_EQ(agent.GetType2UsedCount(c.set, c.record), 0u);
    }

    uint16_t word = 0;
    uint8_t byte = 0;
    bool used = false;
    ASSERT_TRUE(agent.GetType1StepAttribute(0, 2, 0, &word));
    EXPECT_EQ(word, 102u);
    ASSERT_TRUE(agent.GetType1StepAttribute(0, 2, 5, &byte));  // RXM mLNA name
    EXPECT_EQ(byte, 2u);
    MMTST_MLNA_GAIN_NAME_V9_E name{};
    ASSERT_TRUE(agent.GetType1StepAttribute(0, 3, 5, &name));
    EXPECT_EQ(static_cast<uint32_t>(name), 3u);
    ASSERT_TRUE(agent.GetType2StepAttribute(1, 4, 0, &word));
    EXPECT_EQ(word, 204u);
    ASSERT_TRUE(agent.GetType1UsedAttribute(0, 1, 0, &used));
    EXPECT_TRUE(used);
    for (const auto& [key, expected] : std::vector<std::pair<int32_t, uint8_t>>{
             {10, 10}, {1, 11}, {2, 12}, {9, 13}, {14, 14}, {11, 15}, {12, 16}, {13, 17}}) {
        ASSERT_TRUE(agent.GetType1UsedAttribute(0, 1, key, &byte)) << key;
        EXPECT_EQ(byte, expected) << key;
    }
    EXPECT_THROW(agent.GetType1StepAttribute(0, 0, 4, &byte), int);
}

TEST_F(CalRxInfoAgent, GettersCheckTheListsActuallyBuilt) {
    quorsim::dynamic::UseElvaPhone(Id());
    CMMRfCalRxInfoAgent agent(Handle(), 0, 7);
    uint16_t word = 0;
    struct Case {
        const char* name;
        bool (*read)(CMMRfCalRxInfoAgent&, uint16_t*);
    };
    for (const Case& c : {
             Case{"type-1 step beyond the 4 built",
                  [](CMMRfCalRxInfoAgent&a, uint16_t*v) {
                      return a.GetType1StepAttribute(0, 4, 0, v, 1);
                  }},
             Case{"type-2 step beyond the 2 built",
                  [](CMMRfCalRxInfoAgent&a, uint16_t*v) {
                      return a.GetType2StepAttribute(0, 2, 0, v, 1);
                  }},
             Case{"record that does not exist",
                  [](CMMRfCalRxInfoAgent&a, uint16_t*v) {
                      return a.GetType1StepAttribute(0, 0, 0, v, 2);
                  }},
             Case{"used entry of a record with none",
                  [](CMMRfCalRxInfoAgent&a, uint16_t*v) {
                      return a.GetType1UsedAttribute(0, 0, 1, v, 1);
                  }},
             Case{"step key 18", [](CMMRfCalRxInfoAgent&a,
                                    uint16_t*v) { return a.GetType1StepAttribute(0, 0, 18, v); }},
             Case{"used key 15", [](CMMRfCalRxInfoAgent&a,
                                    uint16_t*v) { return a.GetType1UsedAttribute(0, 0, 15, v); }},
             Case{"third set", [](CMMRfCalRxInfoAgent&a,
                                  uint16_t*v) { return a.GetType1StepAttribute(2, 0, 0, v); }},
             Case{"Dorn type-2 used on an Elva agent",
                  [](CMMRfCalRxInfoAgent&a, uint16_t*v) {
                      return a.GetType2UsedAttribute(0, 0, 1, v);
                  }},
         }) {
        EXPECT_FALSE(c.read(agent, &word)) << c.name;
    }
    // The same positions inside what was built answer.
    EXPECT_TRUE(agent.GetType1StepAttribute(0, 3, 0, &word, 1));
    EXPECT_TRUE(agent.GetType2StepAttribute(0, 1, 0, &word, 1));
    EXPECT_EQ(Sent(kV9Data), 1u);
}

TEST_F(CalRxInfoAgent, ElvaTasCalibrationGainsKeepAtMostFourValues) {
    quorsim::dynamic::UseElvaPhone(Id());
    Edit([](quorsim::dynamic::DynamicProfile& p) {
        quorsim::dynamic::Append(&p.lists[0][24],
                                 MMTST_RX_TAS_CAL_GAIN_INFO_V9_T{{7, 8, 9}, 6, {50, 51, 52, 53}});
    });
    CMMRfCalRxInfoAgent agent(Handle(), 0, 7);
    ASSERT_EQ(agent.GetTasCalGainListCount(), 2u);
    EXPECT_EQ(agent.GetTasCalGainCount(0), 3u);
    EXPECT_EQ(agent.GetTasCalGainCount(1), 4u);
    EXPECT_EQ(agent.GetTasCalGainCount(2), 0u);
    uint8_t value = 0;
    ASSERT_TRUE(agent.GetTasCalGainAttribute(0, 2, 3, &value));
    EXPECT_EQ(value, 7u);
    ASSERT_TRUE(agent.GetTasCalGainAttribute(1, 3, 3, &value));
    EXPECT_EQ(value, 53u);
    ASSERT_TRUE(agent.GetTasCalGainAttribute(1, 0, 2, &value));
    EXPECT_EQ(value, 9u);
    EXPECT_FALSE(agent.GetTasCalGainAttribute(1, 4, 3, &value));
    EXPECT_FALSE(agent.GetTasCalGainAttribute(0, 0, 4, &value));
    EXPECT_EQ(LinesWith("TAS calibration gain count 6, 4 values used"), 1u);
}

TEST_F(CalRxInfoAgent, DornStepsAndUsedTablesReadTheRecordLayout) {
    quorsim::dynamic::UseDornPhone(Id());
    Edit([](quorsim::dynamic::DynamicProfile& p) {
        MMTST_RX_GM_INFO_V8_T gm{};
        const uint16_t counts[4] = {12, 50, 3, 4};
        std::memcpy(gm.bytes + 370, counts, sizeof counts);
        // Type-1 step 1.
        gm.bytes[379] = 5;
        PutWord(&gm, 390, 0x1234);
        PutWord(&gm, 410, 0x2345);
        PutWord(&gm, 430, 0x3456);
        gm.bytes[450] = 6;
        gm.bytes[451] = 7;
        gm.bytes[469] = 8;
        gm.bytes[480] = 9;
        gm.bytes[481] = 2;
        // Type-2 step 47, the last one with room.
        gm.bytes[545] = 11;
        PutWord(&gm, 640, 0x4321);
        gm.bytes[975] = 1;
        gm.bytes[976] = 2;
        gm.bytes[977] = 3;
        gm.bytes[1119] = 4;
        gm.bytes[1120] = 5;
        gm.bytes[1121] = 6;
        // Used type 1 (eLNA 8, iLNA 2) and type 2 (7, 2, 2).
        gm.bytes[78] = 1;
        gm.bytes[79] = 3;
        gm.bytes[80] = 1;
        gm.bytes[365] = 1;
        gm.bytes[366] = 2;
        gm.bytes[367] = 3;
        gm.bytes[368] = 4;
        p.lists[0][7].clear();
        quorsim::dynamic::Append(&p.lists[0][7], gm);
        p.lists[0].erase(8);  // the second set answers nothing
    });
    CMMRfCalRxInfoAgent agent(Handle(), 0);
    RxGainStepCounts counts{};
    ASSERT_TRUE(agent.GetStepCounts(0, 0, &counts));
    EXPECT_EQ(counts.words[3], 4u);
    EXPECT_EQ(agent.GetType1StepCount(0, 0), 10u);
    EXPECT_EQ(agent.GetType2StepCount(0, 0), 48u);
    EXPECT_EQ(agent.GetType1UsedCount(0, 0), 27u);
    EXPECT_EQ(agent.GetType2UsedCount(0, 0), 72u);
    // The second set: a zero record, no steps, still every used combination.
    EXPECT_EQ(agent.GetType1StepCount(1, 0), 0u);
    EXPECT_EQ(agent.GetType1UsedCount(1, 0), 27u);
    EXPECT_EQ(agent.GetType2UsedCount(1, 0), 72u);
    EXPECT_EQ(agent.GetGainInfoHeadCount(0), 0u);

    const auto step1 = [&](int32_t key) {
        uint16_t value = 0;
        EXPECT_TRUE(agent.GetType1StepAttribute(0, 1, key, &value)) << key;
        return value;
    };
    EXPECT_EQ(step1(0), 0x1234u);
    EXPECT_EQ(step1(1), 0x2345u);
    EXPECT_EQ(step1(2), 0x3456u);
    EXPECT_EQ(step1(3), 8u);
    EXPECT_EQ(step1(4), 5u);
    EXPECT_EQ(step1(5), 6u);
    EXPECT_EQ(step1(6), 7u);
    EXPECT_EQ(step1(9), 9u);
    EXPECT_EQ(step1(10), 2u);
    const auto step47 = [&](int32_t key) {
        uint16_t value = 0;
        EXPECT_TRUE(agent.GetType2StepAttribute(0, 47, key, &value)) << key;
        return value;
    };
    EXPECT_EQ(step47(0), 0x4321u);
    EXPECT_EQ(step47(4), 11u);
    EXPECT_EQ(step47(5), 1u);
    EXPECT_EQ(step47(7), 2u);
    EXPECT_EQ(step47(8), 3u);
    EXPECT_EQ(step47(9), 4u);
    EXPECT_EQ(step47(11), 5u);
    EXPECT_EQ(step47(12), 6u);
    uint16_t value = 0;
    EXPECT_FALSE(agent.GetType2StepAttribute(0, 48, 0, &value));

    uint8_t byte = 0;
    bool flag = false;
    ASSERT_TRUE(agent.GetType1UsedAttribute(0, 26, 0, &flag));
    EXPECT_TRUE(flag);
    ASSERT_TRUE(agent.GetType1UsedAttribute(0, 25, 0, &flag));
    EXPECT_FALSE(flag);
    for (const auto& [key, expected] :
         std::vector<std::pair<int32_t, uint8_t>>{{1, 8}, {2, 2}, {5, 3}, {6, 1}}) {
        ASSERT_TRUE(agent.GetType1UsedAttribute(0, 26, key, &byte)) << key;
        EXPECT_EQ(byte, expected) << key;
    }
    for (const auto& [key, expected] :
         std::vector<std::pair<int32_t, uint8_t>>{{1, 7}, {3, 2}, {4, 2}, {5, 2}, {7, 3}, {8, 4}}) {
        ASSERT_TRUE(agent.GetType2UsedAttribute(0, 71, key, &byte)) << key;
        EXPECT_EQ(byte, expected) << key;
    }
    ASSERT_TRUE(agent.GetType2UsedAttribute(0, 71, 0, &flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(agent.GetType1UsedAttribute(0, 27, 0, &flag));
    EXPECT_EQ(LinesWith("CMMRfCalRxInfoAgent::GetMdRxCalInfoV8() m_rat = 0"), 1u);
}

TEST_F(CalRxInfoAgent, OtherCodesReadNothing) {
    quorsim::dynamic::UseElvaPhone(Id());
    CMMRfCalRxInfoAgent agent(Handle(), 0, 5);
    EXPECT_EQ(agent.GetStepCountEntryCount(0), 0u);
    EXPECT_EQ(agent.GetTasCalGainListCount(), 0u);
    EXPECT_EQ(agent.GetType1StepCount(0, 0), 0u);
    EXPECT_EQ(Sent(kV9Data) + Sent(kV8Data), 0u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
