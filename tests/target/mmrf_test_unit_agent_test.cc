#include <gtest/gtest.h>

#include <vector>

#include "dynamic_test_support.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "target/mmrf_test_unit_agent.h"

namespace QUORCalibrationLibrary {
namespace {

using target_testing::DynamicPhoneTest;
using target_testing::LinesWith;
using U16s = std::vector<uint16_t>;
using U32s = std::vector<uint32_t>;

constexpr const char* kV9Data = "QUOR_MMRf_EN_Dynamic_Query_V9_DQ_data_r";
constexpr const char* kV9Count = "QUOR_MMRf_EN_Dynamic_Query_V9_DQ_cnt_r";
constexpr const char* kV8Count = "QUOR_MMRf_EN_Dynamic_Query_V8_DQ_cnt_r";

class TestUnitAgent : public DynamicPhoneTest {
  protected:
    template <typename T>
    T Tx(CMMRfTestUnitAgent& agent, uint16_t row, int32_t key) {
        T value{};
        EXPECT_TRUE(agent.GetTxAttribute(row, key, &value)) << "Tx row " << row << " key " << key;
        return value;
    }
    template <typename T>
    T Rx(CMMRfTestUnitAgent& agent, uint16_t row, int32_t key) {
        T value{};
        EXPECT_TRUE(agent.GetRxAttribute(row, key, &value)) << "Rx row " << row << " key " << key;
        return value;
    }
};

TEST_F(TestUnitAgent, ElvaPathsCarryTheirRowFieldsPowersAndPairings) {
    quorsim::dynamic::UseElvaPhone(Id());
    CMMRfTestUnitAgent agent(Handle(), 0);
    EXPECT_EQ(agent.GetGeneration(), MODEM_GEN_TYPE_ELVA);
    ASSERT_EQ(agent.GetTxTestPathCount(), 4u);
    ASSERT_EQ(agent.GetRxTestPathCount(), 3u);
    ASSERT_EQ(agent.GetBandAttributeCount(), 4u);
    EXPECT_EQ(LinesWith("QUORCalibrationLibrary::CMMRfTestUnitAgent::GetTRxTestPathAttributeV9(), "
                        "isTx 1"),
              1u);
    EXPECT_EQ(LinesWith("QUORCalibrationLibrary::CMMRfTestUnitAgent::GetTRxTestPathAttributeV9(), "
                        "isTx 0"),
              1u);

    // Tx verify index 10: band 1, CID 100, two bandwidths, paired with Rx 20.
    EXPECT_EQ(Tx<uint16_t>(agent, 0, 0), 1u);
    EXPECT_EQ(Tx<uint16_t>(agent, 0, 1), 10u);
    EXPECT_EQ(Tx<uint16_t>(agent, 0, 2), 2u);
    EXPECT_EQ(Tx<uint32_t>(agent, 0, 4), 0x10Au);
    EXPECT_EQ(Tx<uint16_t>(agent, 0, 5), 1u);
    EXPECT_EQ(Tx<uint16_t>(agent, 0, 6), 0u);
    EXPECT_EQ(Tx<uint16_t>(agent, 0, 7), 100u);
    EXPECT_EQ(Tx<uint32_t>(agent, 0, 8), 1920000u);
    EXPECT_EQ(Tx<uint32_t>(agent, 0, 9), 1980000u);
    EXPECT_EQ(Tx<uint16_t>(agent, 0, 10), 1u);
    EXPECT_EQ(Tx<uint16_t>(agent, 0, 15), 2u);
    EXPECT_EQ(Tx<U32s>(agent, 0, 16), (U32s{10000, 20000, 0, 0, 0}));
    EXPECT_EQ(Tx<U16s>(agent, 0, 14), (U16s{736, 704, 0, 0, 0}));
    EXPECT_EQ(Tx<U16s>(agent, 0, 17), (U16s{20}));
    // The RSE-CID row is still a test path.
    EXPECT_EQ(Tx<uint16_t>(agent, 2, 6), 1u);
    // No SX in this generation.
    uint16_t value = 0;
    EXPECT_THROW(agent.GetTxAttribute(0, 3, &value), int);

    // Rx verify index 20 is paired with Tx 10; 22 with nothing.
    EXPECT_EQ(Rx<uint16_t>(agent, 0, 1), 20u);
    EXPECT_EQ(Rx<U16s>(agent, 0, 18), (U16s{10}));
    EXPECT_EQ(Rx<uint8_t>(agent, 0, 19), 0u);
    EXPECT_EQ(Rx<U16s>(agent, 2, 18), U16s{});
    EXPECT_THROW(agent.GetRxAttribute(0, 14, &value), int);

    const ArbitraryDataContainer* band = agent.GetBandAttribute(3);
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->GetValue<uint16_t>(0u), 29u);
    EXPECT_EQ(band->GetValue<uint16_t>(1), 1u);
    EXPECT_EQ(agent.GetBandAttribute(4), nullptr);
}

TEST_F(TestUnitAgent, MaximumPowerRowsThatAreMissingOrOverlong) {
    quorsim::dynamic::UseElvaPhone(Id());
    CMMRfTestUnitAgent agent(Handle(), 0);
    ASSERT_EQ(agent.GetTxTestPathCount(), 4u);
    // A row claiming seven bandwidths gives the five it holds.
    EXPECT_EQ(Tx<uint16_t>(agent, 1, 15), 5u);
    EXPECT_EQ(Tx<U32s>(agent, 1, 16), (U32s{5000, 10000, 15000, 20000, 25000}));
    EXPECT_EQ(Tx<U16s>(agent, 1, 14), (U16s{736, 704, 672, 640, 608}));
    EXPECT_EQ(LinesWith("verify index 11 claims 7 bandwidths, 5 are used"), 1u);
    // Verify index 13 has no maximum-power row: no power keys, an empty pairing list.
    for (const int32_t key : {14, 15, 16}) {
        U16s list;
        uint16_t word = 0;
        EXPECT_THROW(
            key == 15 ? agent.GetTxAttribute(3, key, &word) : agent.GetTxAttribute(3, key, &list),
            int)
            << key;
    }
    EXPECT_EQ(Tx<U16s>(agent, 3, 17), U16s{});
}

TEST_F(TestUnitAgent, EmptyMaximumPowerAnswerGivesEveryTxPathTheDefault) {
    quorsim::dynamic::UseElvaPhone(Id());
    Edit([](quorsim::dynamic::DynamicProfile& p) { p.lists[0].erase(9); });
    CMMRfTestUnitAgent agent(Handle(), 0);
    ASSERT_EQ(agent.GetTxTestPathCount(), 4u);
    for (uint16_t row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Tx<uint16_t>(agent, row, 15), 1u);
        EXPECT_EQ(Tx<U32s>(agent, row, 16), (U32s{20000, 0, 0, 0, 0}));
        EXPECT_EQ(Tx<U16s>(agent, row, 14), (U16s{736, 0, 0, 0, 0}));
    }
    EXPECT_GE(LinesWith("[Remedy] Max power use default 23, since query result is empty"), 1u);
}

TEST_F(TestUnitAgent, DornListsTypeOneThenPairedTypeTwoRxPaths) {
    quorsim::dynamic::UseDornPhone(Id());
    CMMRfTestUnitAgent agent(Handle(), 0);
    EXPECT_EQ(agent.GetGeneration(), MODEM_GEN_TYPE_DORN);
    ASSERT_EQ(agent.GetTxTestPathCount(), 2u);
    // Rx 5 (type 1) and 7 (type 2); type-2 row 8 has no pairing.
    ASSERT_EQ(agent.GetRxTestPathCount(), 2u);
    EXPECT_EQ(agent.GetBandAttributeCount(), 2u);
    EXPECT_EQ(LinesWith("QUORCalibrationLibrary::CMMRfTestUnitAgent::GetTRxTestPathAttributeV8() "
                        "isTx 1"),
              1u);
    EXPECT_EQ(LinesWith("QUORCalibrationLibrary::CMMRfTestUnitAgent::GetTRxTestPathAttributeV8() "
                        "isTx 0"),
              1u);

    EXPECT_EQ(Tx<uint16_t>(agent, 0, 3), 0u);
    EXPECT_EQ(Tx<uint16_t>(agent, 0, 6), 8u);
    EXPECT_EQ(Tx<uint16_t>(agent, 0, 7), 10u);
    EXPECT_EQ(Tx<uint8_t>(agent, 0, 11), 21u);
    EXPECT_EQ(Tx<uint8_t>(agent, 0, 12), 22u);
    EXPECT_EQ(Tx<uint16_t>(agent, 0, 13), 24u);
    EXPECT_EQ(Tx<uint16_t>(agent, 0, 15), 2u);
    EXPECT_EQ(Tx<U16s>(agent, 0, 17), (U16s{5, 7}));
    uint16_t value = 0;
    EXPECT_THROW(agent.GetTxAttribute(0, 4, &value), int);
    EXPECT_THROW(agent.GetTxAttribute(1, 15, &value), int);

    EXPECT_EQ(Rx<uint16_t>(agent, 0, 1), 5u);
    EXPECT_EQ(Rx<U16s>(agent, 0, 18), (U16s{1}));
    EXPECT_EQ(Rx<uint8_t>(agent, 0, 19), 0u);
    EXPECT_EQ(Rx<uint16_t>(agent, 1, 1), 7u);
    EXPECT_EQ(Rx<uint16_t>(agent, 1, 10), 1u);
    EXPECT_EQ(Rx<uint8_t>(agent, 1, 19), 1u);
    EXPECT_EQ(LinesWith("Verify Index    7 : Band  1,  FE     0,  SX   0"), 1u);
    EXPECT_EQ(LinesWith("Verify Index    8 :"), 0u);

    target_testing::g_lines.clear();
    agent.QueryAndPrint();
    EXPECT_EQ(LinesWith("VID:   1, Band:  1, FE:     2, SX:   0, StartFreq: 1920000, EndFreq: "
                        "1980000, is default path: 1"),
              1u);
    // The Rx printout stops before the type-2 path.
    EXPECT_EQ(LinesWith("VID:   5, Band:  1, FE:     3, SX:   1"), 1u);
    EXPECT_EQ(LinesWith("VID:   7,"), 0u);
    EXPECT_EQ(LinesWith("PrintTestPathAttribute() RX Test Path Info"), 1u);
}

// A Dorn Rx type-2 row's fields, written at their byte offsets in the 32-byte row, reach
// keys 0, 1, 2, 3, 6, 7, 10 and 11 of its path.
TEST_F(TestUnitAgent, DornTypeTwoRowFieldsReachTheirKeys) {
    quorsim::dynamic::UseDornPhone(Id());
    Edit([](quorsim::dynamic::DynamicProfile& p) {
        std::vector<uint8_t>& rows = p.lists[0][3];
        ASSERT_GE(rows.size(), 32u);
        auto u16At = [&rows](size_t offset, uint16_t value) {
            rows[offset] = static_cast<uint8_t>(value & 0xFF);
            rows[offset + 1] = static_cast<uint8_t>(value >> 8);
        };
        u16At(4, 4);     // FE
        u16At(6, 6);     // SX
        u16At(10, 2);    // key 6
        u16At(12, 300);  // key 7
        rows[24] = 1;    // default path
        rows[25] = 9;    // key 11
    });
    CMMRfTestUnitAgent agent(Handle(), 0);
    ASSERT_EQ(agent.GetRxTestPathCount(), 2u);
    ASSERT_EQ(Rx<uint8_t>(agent, 1, 19), 1u) << "the second Rx path is the type-2 one";
    EXPECT_EQ(Rx<uint16_t>(agent, 1, 0), 1u);
    EXPECT_EQ(Rx<uint16_t>(agent, 1, 1), 7u);
    EXPECT_EQ(Rx<uint16_t>(agent, 1, 2), 4u);
    EXPECT_EQ(Rx<uint16_t>(agent, 1, 3), 6u);
    EXPECT_EQ(Rx<uint16_t>(agent, 1, 6), 2u);
    EXPECT_EQ(Rx<uint16_t>(agent, 1, 7), 300u);
    EXPECT_EQ(Rx<uint16_t>(agent, 1, 10), 1u);
    EXPECT_EQ(Rx<uint8_t>(agent, 1, 11), 9u);
    EXPECT_EQ(LinesWith("Verify Index    7 : Band  1,  FE     4,  SX   6"), 1u);
}

TEST_F(TestUnitAgent, DornNrPairsRxPathsThroughItsOwnList) {
    quorsim::dynamic::UseDornPhone(Id());
    Edit([](quorsim::dynamic::DynamicProfile& p) {
        p.lists[1] = p.lists[0];
        p.lists[1].erase(14);
        quorsim::dynamic::Append(&p.lists[1][17], MMTST_GetTxVerifyInfo_Element_V8_T{5, 2});
    });
    target_testing::UseNrGeneration(Id(), 2);
    CMMRfTestUnitAgent agent(Handle(), 1);
    EXPECT_EQ(agent.GetGeneration(), MODEM_GEN_TYPE_DORN);
    ASSERT_EQ(agent.GetRxTestPathCount(), 2u);
    EXPECT_EQ(Rx<U16s>(agent, 0, 18), (U16s{2}));
}

TEST_F(TestUnitAgent, ElvaPrintoutAndNrBandFlags) {
    quorsim::dynamic::UseElvaPhone(Id());
    CMMRfTestUnitAgent lte(Handle(), 0);
    lte.QueryAndPrint();
    EXPECT_EQ(LinesWith("VID:  10, Band:  1, FE:     2, FE Layout group:    1, RF Route:    266, "
                        "StartFreq: 1920000, EndFreq: 1980000, is default path: 1"),
              1u);
    EXPECT_EQ(LinesWith(", SX: "), 0u);
    EXPECT_EQ(LinesWith("Band:  29, isRxOnly:  1, isSul:  0"), 1u);
    EXPECT_EQ(LinesWith("Band:   1, isRxOnly:"), 0u);

    target_testing::g_nrGenerationWord = quorsim::capability::Capable(3);
    CMMRfTestUnitAgent nr(Handle(), 1);
    EXPECT_EQ(nr.GetGeneration(), MODEM_GEN_TYPE_ELVA);
    ASSERT_EQ(nr.GetBandAttributeCount(), 2u);
    EXPECT_EQ(nr.GetBandAttribute(1)->GetValue<uint16_t>(0u), 80u);
    EXPECT_EQ(nr.GetBandAttribute(1)->GetValue<uint16_t>(2), 1u);
    EXPECT_EQ(nr.GetTxTestPathCount(), 0u);
    nr.PrintBandAttribute();
    EXPECT_EQ(LinesWith("Band:  80, isRxOnly:  0, isSul:  1"), 1u);
}

TEST_F(TestUnitAgent, QueriesOnceAndGettersGuardKeysAndRows) {
    quorsim::dynamic::UseElvaPhone(Id());
    CMMRfTestUnitAgent agent(Handle(), 0);
    uint16_t value = 0;
    // Nothing counted yet: false, nothing asked.
    EXPECT_FALSE(agent.GetTxAttribute(0, 1, &value));
    EXPECT_EQ(Sent(kV9Count) + Sent(kV9Data), 0u);
    ASSERT_EQ(agent.GetTxTestPathCount(), 4u);
    const size_t commands = Sent(kV9Count) + Sent(kV9Data);
    EXPECT_GT(commands, 0u);
    struct Case {
        uint16_t row;
        int32_t key;
    };
    for (const Case& c : {Case{0, 20}, Case{0, -1}, Case{4, 1}, Case{100, 0}}) {
        EXPECT_FALSE(agent.GetTxAttribute(c.row, c.key, &value)) << c.row << "/" << c.key;
    }
    EXPECT_FALSE(agent.GetRxAttribute(3, 1, &value));
    EXPECT_EQ(agent.GetRxTestPathCount(), 3u);
    agent.QueryOnce();
    EXPECT_EQ(agent.GetTxTestPathCount(), 4u);
    EXPECT_EQ(Sent(kV9Count) + Sent(kV9Data), commands);
}

TEST_F(TestUnitAgent, OlderGenerationsHaveNoPathsAndAskNothing) {
    struct Case {
        const char* name;
        uint32_t lteGeneration;
    };
    for (const Case& c : {Case{"Corm", 5}, Case{"no generation", 0}}) {
        SCOPED_TRACE(c.name);
        quorsim::journal::Clear();
        handle_->ResetTargetInfo();
        quorsim::dynamic::UseElvaPhone(Id());
        quorsim::capability::SetLteCalibrationItem(
            Id(), 22, c.lteGeneration == 0 ? 0 : quorsim::capability::Capable(c.lteGeneration));
        CMMRfTestUnitAgent agent(Handle(), 0);
        EXPECT_LT(agent.GetGeneration(), MODEM_GEN_TYPE_DORN);
        EXPECT_EQ(agent.GetTxTestPathCount(), 0u);
        EXPECT_EQ(agent.GetRxTestPathCount(), 0u);
        EXPECT_EQ(agent.GetBandAttributeCount(), 0u);
        uint16_t value = 0;
        EXPECT_FALSE(agent.GetTxAttribute(0, 0, &value));
        EXPECT_EQ(Sent(kV9Count) + Sent(kV9Data) + Sent(kV8Count), 0u);
    }
}

TEST_F(TestUnitAgent, FailedQueriesAreLoggedAndLeaveListsEmpty) {
    quorsim::dynamic::UseElvaPhone(Id());
    quorsim::failures::Inject({kV9Count, 1, 100, Id(), 4, "gone"});
    CMMRfTestUnitAgent agent(Handle(), 0);
    EXPECT_EQ(agent.GetTxTestPathCount(), 0u);
    EXPECT_EQ(agent.GetBandAttributeCount(), 0u);
    EXPECT_GE(LinesWith("CMMRfTestUnitAgent::GetTRxTestPathAttributeV9: Get rat:0 MdConfig failed"),
              2u);
    EXPECT_EQ(LinesWith("CMMRfTestUnitAgent::GetBandAttributeInfo: Get rat:0 MdConfig failed"), 1u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
