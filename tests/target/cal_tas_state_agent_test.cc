/*
 * Checks the agent that asks a simulated phone for the antenna items of Tx and Rx states. The
 * agent remembers which states it has asked, packs the new ones of both kinds into requests of at
 * most 512, and adds the answers to one list for each kind. The tests read the request sizes from
 * the journal and the answers from the containers in those lists.
 */
#include "target/mmrf_cal_tas_state_agent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dynamic_test_support.h"
#include "quorsim/control.h"

namespace QUORCalibrationLibrary {
namespace {

using target_testing::DynamicPhoneTest;
using target_testing::LinesWith;

constexpr const char* kAntInfo = "QUOR_MMRf_QueryAntInfo_r";

class CalTasState : public DynamicPhoneTest {
  protected:
    // Keeps just the antenna queries, since the journal of the phone also records other commands.
    // The count in each text is the number of states in that request.
    std::vector<std::string> RequestFields() const {
        std::vector<std::string> fields;
        for (const auto& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == kAntInfo) {
                fields.push_back(entry.fields);
            }
        }
        return fields;
    }
};

std::vector<uint16_t> Range(uint16_t from, uint16_t count) {
    std::vector<uint16_t> states;
    for (uint16_t i = 0; i < count; ++i) {
        // Adding to a uint16_t gives an int, hence the cast back.
        states.push_back(static_cast<uint16_t>(from + i));
    }
    return states;
}

TEST_F(CalTasState, EachStateIsAskedOnceAndAnswersItsAntennaItems) {
    quorsim::dynamic::UseElvaPhone(Id());
    CMMRfCalTasStateAgent agent(Handle(), 0, 7);
    agent.QueryTasStateInfo({1, 3}, {5});
    // States 1, 3 and Rx 5 are known by now, so state 2 is the single one sent.
    agent.QueryTasStateInfo({1, 2, 3}, {5});
    EXPECT_EQ(RequestFields(),
              (std::vector<std::string>{"timeout=5000 count=3", "timeout=5000 count=1"}));
    ASSERT_EQ(agent.TxStateInfo().size(), 3u);
    ASSERT_EQ(agent.RxStateInfo().size(), 1u);
    // The list follows the order of asking, not the state number: it holds 1, 3, 2.
    const ArbitraryDataContainer& tx = *agent.TxStateInfo()[2];  // state 2, asked second
    // Key 0 holds the state, key 1 its antenna items and key 2 a list for each item. In key 2 an
    // Rx item has two values where a Tx item has one.
    EXPECT_EQ(tx.GetValue<uint16_t>(0u), 2);
    EXPECT_EQ(tx.GetValue<std::vector<uint8_t>>(1u), (std::vector<uint8_t>{2, 3}));
    EXPECT_EQ(tx.GetValue<std::vector<std::vector<uint8_t>>>(2u),
              (std::vector<std::vector<uint8_t>>{{10}, {11}}));
    const ArbitraryDataContainer& rx = *agent.RxStateInfo()[0];
    EXPECT_EQ(rx.GetValue<std::vector<std::vector<uint8_t>>>(2u),
              (std::vector<std::vector<uint8_t>>{{10, 20}, {11, 21}}));
}

TEST_F(CalTasState, SixHundredStatesGoOutInRequestsOf512And88) {
    quorsim::dynamic::UseElvaPhone(Id());
    CMMRfCalTasStateAgent agent(Handle(), 0, 7);
    agent.QueryTasStateInfo(Range(0, 400), Range(0, 200));
    // Tx and Rx states fill the requests together: 400 + 200 = 512 + 88. Sent apart, they would
    // show as 400 and 200.
    EXPECT_EQ(RequestFields(),
              (std::vector<std::string>{"timeout=5000 count=512", "timeout=5000 count=88"}));
    EXPECT_EQ(agent.TxStateInfo().size(), 400u);
    EXPECT_EQ(agent.RxStateInfo().size(), 200u);
}

TEST_F(CalTasState, ACode6AgentSendsNothingButRemembersTheStates) {
    quorsim::dynamic::UseElvaPhone(Id());
    CMMRfCalTasStateAgent agent(Handle(), 0, 6);
    agent.QueryTasStateInfo({1}, {});
    EXPECT_EQ(Sent(kAntInfo), 0u);
    EXPECT_TRUE(agent.TxStateInfo().empty());
}

TEST_F(CalTasState, AFailedRequestThrowsAndItsStatesAreAskedAgain) {
    quorsim::dynamic::UseElvaPhone(Id());
    quorsim::failures::Inject({kAntInfo, 1, 1, Id(), 5, "busy"});
    CMMRfCalTasStateAgent agent(Handle(), 0, 7);
    try {
        agent.QueryTasStateInfo({4}, {});
        // Ends the test when the call returns normally, so the missing exception cannot go
        // unnoticed.
        FAIL() << "no status thrown";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4001);
    }
    // A state counts as asked only once its request has succeeded, so the same state goes out
    // again and the journal shows two requests.
    agent.QueryTasStateInfo({4}, {});
    EXPECT_EQ(Sent(kAntInfo), 2u);
    EXPECT_EQ(agent.TxStateInfo().size(), 1u);
}

// Counts the phone claims beyond the confirm's room are cut to it, with a line each.
// A state the phone answers under a kind that is neither Tx nor Rx is listed nowhere; the
// states around it still are.
TEST_F(CalTasState, AStateOfAnotherKindIsNotListed) {
    quorsim::dynamic::UseElvaPhone(Id());
    // State 4 now answers with kind 2. It was asked as a Tx state, but the kind in the answer
    // decides the list, so state 3 alone remains there.
    Edit([](quorsim::dynamic::DynamicProfile& p) { p.antennaKinds[4] = 2; });
    CMMRfCalTasStateAgent agent(Handle(), 0, 7);
    agent.QueryTasStateInfo({3, 4}, {6});
    ASSERT_EQ(agent.TxStateInfo().size(), 1u);
    EXPECT_EQ(agent.TxStateInfo()[0]->GetValue<uint16_t>(0u), 3);
    ASSERT_EQ(agent.RxStateInfo().size(), 1u);
    EXPECT_EQ(agent.RxStateInfo()[0]->GetValue<uint16_t>(0u), 6);
}

TEST_F(CalTasState, OverlongCountsAreClamped) {
    quorsim::dynamic::UseElvaPhone(Id());
    Edit([](quorsim::dynamic::DynamicProfile& p) {
        // One state asked and 1000 added make the 1001 of the log line, of which 512 are kept.
        p.antInfoExtraStates = 1000;
        p.antennaItemsClaimed = 40;
    });
    CMMRfCalTasStateAgent agent(Handle(), 0, 7);
    agent.QueryTasStateInfo({7}, {});
    // The extra states are the confirm's zero entries: Tx kind, state 0.
    ASSERT_EQ(agent.TxStateInfo().size(), 512u);
    // Entry 0 is the state 7 that was asked, with its claimed 40 items cut to 14. The zero entries
    // claim no items, so the item line appears once.
    EXPECT_EQ(agent.TxStateInfo()[0]->GetValue<std::vector<uint8_t>>(1u).size(), 14u);
    EXPECT_EQ(LinesWith("state count 1001 above 512, clamped"), 1u);
    EXPECT_EQ(LinesWith("antenna item count 40 above 14, clamped"), 1u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
