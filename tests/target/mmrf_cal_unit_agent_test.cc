#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dynamic_test_support.h"
#include "quorsim/capability_records.h"
#include "quorsim/control.h"
#include "target/mmrf_cal_unit_agent.h"

namespace QUORCalibrationLibrary {
namespace {

using target_testing::DynamicPhoneTest;
using target_testing::LinesWith;
using U16s = std::vector<uint16_t>;
using U32s = std::vector<uint32_t>;

constexpr const char* kV9Count = "QUOR_MMRf_EN_Dynamic_Query_V9_DQ_cnt_r";
constexpr const char* kV8Count = "QUOR_MMRf_EN_Dynamic_Query_V8_DQ_cnt_r";

class FakeMultiCplRoutes : public IMultiCplRouteInfoSource {
  public:
    bool GetMultiCplRouteInfo(uint32_t rat, std::vector<MMRfMultiCplRouteEntry>* list) override {
        ++calls;
        lastRat = rat;
        *list = entries;
        return answer;
    }
    std::vector<MMRfMultiCplRouteEntry> entries;
    bool answer = true;
    int calls = 0;
    uint32_t lastRat = 99;
};

class CalUnitAgent : public DynamicPhoneTest {
  protected:
    template <typename T, typename Getter>
    T Get(Getter getter, uint16_t index, int32_t key) {
        T value{};
        EXPECT_TRUE(getter(index, key, &value)) << "unit " << index << " key " << key;
        return value;
    }
    template <typename T>
    T Tx(CMMRfCalUnitAgent& agent, uint16_t index, int32_t key) {
        return Get<T>([&](uint16_t i, int32_t k, T* v) { return agent.GetTxAttribute(i, k, v); },
                      index, key);
    }
    template <typename T>
    T Rx1(CMMRfCalUnitAgent& agent, uint16_t index, int32_t key) {
        return Get<T>(
            [&](uint16_t i, int32_t k, T* v) { return agent.GetRxType1Attribute(i, k, v); }, index,
            key);
    }
    template <typename T>
    T Rx2(CMMRfCalUnitAgent& agent, uint16_t index, int32_t key) {
        return Get<T>(
            [&](uint16_t i, int32_t k, T* v) { return agent.GetRxType2Attribute(i, k, v); }, index,
            key);
    }
};

TEST_F(CalUnitAgent, DornTxUnitsFanOutOverSxEntriesThenBandwidths) {
    quorsim::dynamic::UseDornPhone(Id());
    CMMRfCalUnitAgent agent(Handle(), 0);
    // Index 30: 2 SX entries x 3 bandwidths; index 31 claims 7 bandwidths and gets 5.
    ASSERT_EQ(agent.GetTxCalUnitCount(), 11u);
    struct Case {
        uint16_t unit;
        uint16_t calIndex;
        uint8_t bandwidthIndex;
        uint32_t bandwidth;
        uint32_t sx;
        uint16_t fe;
        bool isDefault;
    };
    for (const Case& c : {Case{0, 30, 0, 5000, 0, 10, true}, Case{2, 30, 2, 15000, 0, 10, true},
                          Case{3, 30, 0, 5000, 1, 11, false}, Case{5, 30, 2, 15000, 1, 11, false},
                          Case{10, 31, 4, 25000, 0, 10, true}}) {
        SCOPED_TRACE(c.unit);
        EXPECT_EQ(Tx<uint16_t>(agent, c.unit, 1), c.calIndex);
        EXPECT_EQ(Tx<uint8_t>(agent, c.unit, 2), c.bandwidthIndex);
        EXPECT_EQ(Tx<uint32_t>(agent, c.unit, 3), c.bandwidth);
        EXPECT_EQ(Tx<U32s>(agent, c.unit, 6), U32s{c.sx});
        EXPECT_EQ(Tx<uint16_t>(agent, c.unit, 7), c.fe);
        EXPECT_EQ(Tx<bool>(agent, c.unit, 8), c.isDefault);
        EXPECT_EQ(Tx<uint16_t>(agent, c.unit, 14), c.sx);
        EXPECT_FALSE(Tx<bool>(agent, c.unit, 15));
    }
    EXPECT_EQ(Tx<uint16_t>(agent, 0, 0), 1u);
    EXPECT_EQ(Tx<uint32_t>(agent, 0, 4), 1920000u);
    EXPECT_EQ(Tx<uint32_t>(agent, 0, 5), 1980000u);
    // Data block per bandwidth of index 30; index 31 has no block row.
    EXPECT_EQ(Tx<uint16_t>(agent, 4, 11), 2u);
    uint16_t value = 0;
    EXPECT_THROW(agent.GetTxAttribute(10, 11, &value), int);
    EXPECT_THROW(agent.GetTxAttribute(0, 16, &value), int);
    EXPECT_EQ(LinesWith("CMMRfCalUnitAgent::GetTxCalBaseUnitInfoV8() done"), 1u);
}

TEST_F(CalUnitAgent, DornRxUnitsOfBothTypes) {
    quorsim::dynamic::UseDornPhone(Id());
    CMMRfCalUnitAgent agent(Handle(), 0);
    ASSERT_EQ(agent.GetRxT1CalUnitCount(), 2u);
    // Entry count 8, room for 6.
    ASSERT_EQ(agent.GetRxT2CalUnitCount(), 6u);
    EXPECT_EQ(Rx1<uint16_t>(agent, 1, 1), 40u);
    EXPECT_EQ(Rx1<uint16_t>(agent, 1, 9), 77u);
    EXPECT_EQ(Rx1<uint16_t>(agent, 1, 12), 9u);
    EXPECT_EQ(Rx1<uint16_t>(agent, 1, 14), 1u);
    EXPECT_EQ(Rx2<uint16_t>(agent, 5, 1), 50u);
    EXPECT_EQ(Rx2<U16s>(agent, 5, 9), (U16s{62, 64}));
    EXPECT_EQ(Rx2<U32s>(agent, 5, 6), (U32s{0, 0}));
    EXPECT_EQ(Rx2<uint16_t>(agent, 5, 13), 6u);
    EXPECT_EQ(Rx2<uint16_t>(agent, 5, 14), 5u);
    EXPECT_FALSE(Rx2<bool>(agent, 5, 10));
    EXPECT_EQ(LinesWith("CMMRfCalUnitAgent::GetRxT2CalBaseUnitInfoV8() m_rat = 0 done"), 1u);
}

TEST_F(CalUnitAgent, ElvaUnitsComeFromCalibrationCidRowsOnly) {
    quorsim::dynamic::UseElvaPhone(Id());
    CMMRfCalUnitAgent agent(Handle(), 0, 7);
    // Verify index 10: 2 bandwidths, 11: 7 claimed, 5 used; 12 has an RSE CID, 13 no Tx info.
    ASSERT_EQ(agent.GetTxCalUnitCount(), 7u);
    EXPECT_EQ(Tx<uint16_t>(agent, 0, 0), 1u);
    EXPECT_EQ(Tx<uint16_t>(agent, 0, 1), 100u);
    EXPECT_EQ(Tx<uint8_t>(agent, 1, 2), 1u);
    EXPECT_EQ(Tx<uint32_t>(agent, 1, 3), 20000u);
    EXPECT_EQ(Tx<U32s>(agent, 0, 6), U32s{0x10A});
    EXPECT_EQ(Tx<uint16_t>(agent, 1, 11), 2u);
    EXPECT_EQ(Tx<uint16_t>(agent, 0, 19), 10u);
    EXPECT_EQ(Tx<uint16_t>(agent, 0, 20), 1u);
    EXPECT_EQ(Tx<uint16_t>(agent, 6, 19), 11u);
    EXPECT_EQ(Tx<uint8_t>(agent, 6, 2), 4u);
    EXPECT_EQ(Tx<uint16_t>(agent, 6, 11), 15u);
    uint16_t value = 0;
    EXPECT_THROW(agent.GetTxAttribute(0, 14, &value), int);

    // Rx 20 and 21 are calibration CIDs, 22 a golden GID.
    ASSERT_EQ(agent.GetRxT1CalUnitCount(), 2u);
    EXPECT_EQ(agent.GetRxT2CalUnitCount(), 0u);
    EXPECT_EQ(Rx1<uint16_t>(agent, 0, 1), 200u);
    EXPECT_EQ(Rx1<uint16_t>(agent, 0, 12), 7u);
    EXPECT_EQ(Rx1<uint8_t>(agent, 0, 21), 3u);
    EXPECT_EQ(Rx1<uint8_t>(agent, 0, 22), 4u);
    EXPECT_EQ(Rx1<uint16_t>(agent, 1, 19), 21u);
    for (const int32_t key : {12, 21, 22}) {
        EXPECT_THROW(agent.GetRxType1Attribute(1, key, &value), int) << key;
    }
}

TEST_F(CalUnitAgent, MultiCouplerRoutesJoinTheTxUnitsOfTheirCalibrationIndex) {
    quorsim::dynamic::UseDornPhone(Id());
    FakeMultiCplRoutes routes;
    routes.entries = {{31, 7, {1, 1, 1}, 0}, {30, 1, {5, 6, 7}, 0}};
    routes.entries[0].band = 3;
    CMMRfCalUnitAgent agent(Handle(), 0, uint8_t{1}, routes);
    ASSERT_EQ(agent.GetTxCalUnitCount(), 11u);
    EXPECT_EQ(routes.lastRat, 0u);
    EXPECT_TRUE(Tx<bool>(agent, 0, 15));
    EXPECT_EQ(Tx<uint8_t>(agent, 0, 16), 5u);
    EXPECT_EQ(Tx<uint8_t>(agent, 0, 17), 6u);
    EXPECT_EQ(Tx<uint8_t>(agent, 0, 18), 7u);
    EXPECT_TRUE(Tx<bool>(agent, 10, 15));
    EXPECT_EQ(Tx<uint8_t>(agent, 10, 16), 1u);

    // Without the flag the routes are not asked.
    FakeMultiCplRoutes unused;
    CMMRfCalUnitAgent plain(Handle(), 0, uint8_t{0}, unused);
    ASSERT_EQ(plain.GetTxCalUnitCount(), 11u);
    EXPECT_FALSE(Tx<bool>(plain, 0, 15));
    EXPECT_EQ(unused.calls, 0);
}

// With the handle as the route source the routes come from the phone: its own routes
// (calibration index i on band 1 + i) do not match the bands of its Tx rows.
TEST_F(CalUnitAgent, TheHandleAsRouteSourceAsksThePhone) {
    quorsim::dynamic::UseDornPhone(Id());
    quorsim::capability::DescribeMultiCplRoutes(static_cast<int>(Id()), 0, 32);
    HandleMultiCplRouteSource routes(Handle());
    CMMRfCalUnitAgent agent(Handle(), 0, uint8_t{1}, routes);
    EXPECT_THROW(agent.GetTxCalUnitCount(), CQuorErrorStatus);
    EXPECT_GE(quorsim::journal::Count("QUOR_MMRf_EnQueryMultiCPL_r", static_cast<int>(Id())), 1u);
    EXPECT_GE(LinesWith("and multi Coupler route info("), 1u);
}

TEST_F(CalUnitAgent, BandMismatchFailsAndARetryListsEachUnitOnce) {
    quorsim::dynamic::UseDornPhone(Id());
    FakeMultiCplRoutes routes;
    routes.entries = {{31, 9, {1, 1, 1}, 0}};
    CMMRfCalUnitAgent agent(Handle(), 0, uint8_t{1}, routes);
    try {
        agent.GetTxCalUnitCount();
        FAIL() << "no status thrown";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 3000);
        EXPECT_NE(
            std::string(status.GetStatusText()).find("CMMRfCalUnitAgent::GetTxCalBaseUnitInfoV8"),
            std::string::npos);
    }
    EXPECT_EQ(LinesWith("band-calIdx pair misMatch between Tx Cal info(3,31) and multi Coupler "
                        "route info(9,31)."),
              1u);
    EXPECT_EQ(LinesWith("txCalUnitPtr->AddData() catch exception."), 1u);
    // The six units of index 30 built before the failure are not kept twice.
    routes.entries[0].band = 3;
    EXPECT_EQ(agent.GetTxCalUnitCount(), 11u);
    EXPECT_EQ(agent.GetRxT1CalUnitCount(), 2u);
    EXPECT_EQ(routes.calls, 2);
}

TEST_F(CalUnitAgent, QueriesOnceAndGuardsKeysIndexesCodesAndRats) {
    quorsim::dynamic::UseElvaPhone(Id());
    {
        CMMRfCalUnitAgent agent(Handle(), 0, 7);
        uint16_t value = 0;
        EXPECT_FALSE(agent.GetTxAttribute(0, 1, &value));  // not counted yet
        EXPECT_EQ(Sent(kV9Count), 0u);
        ASSERT_EQ(agent.GetTxCalUnitCount(), 7u);
        const size_t commands = Sent(kV9Count);
        for (const int32_t key : {23, -1}) {
            EXPECT_FALSE(agent.GetTxAttribute(0, key, &value)) << key;
        }
        EXPECT_FALSE(agent.GetTxAttribute(7, 1, &value));
        EXPECT_FALSE(agent.GetRxType2Attribute(0, 1, &value));
        EXPECT_EQ(agent.GetTxCalUnitCount(), 7u);
        EXPECT_EQ(Sent(kV9Count), commands);
    }
    {
        CMMRfCalUnitAgent agent(Handle(), 0, 5);
        EXPECT_EQ(agent.GetTxCalUnitCount() + agent.GetRxT1CalUnitCount(), 0u);
    }
    {
        CMMRfCalUnitAgent agent(Handle(), 2, 7);
        try {
            agent.QueryOnce();
            FAIL() << "no status thrown";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 3000);
        }
        EXPECT_EQ(LinesWith("GetTxCalBaseUnitInfoV9() Tool - Tool flow exception, please contact "
                            "tool owner(GetTxCalBaseUnitInfoV9 m_rat error)"),
                  1u);
    }
    EXPECT_EQ(Sent(kV8Count), 0u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
