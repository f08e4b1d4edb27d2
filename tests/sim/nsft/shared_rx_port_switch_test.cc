// A multi-port Rx switch on an instrument shared by several DUTs: sent by one of them, the list
// holds every sharing DUT's ports, an equal share each in the sharing order, and each DUT hears
// the instrument on its own share. A port alone in its share serves the antenna its cable
// reaches and leaves the other antenna's port open. Expected ports come from the lists the
// tests send and the cables they lay.

#include <cstdint>
#include <vector>

#include "sim/sim_test_support.h"

namespace quorsim_test {
namespace {

using quorsim::SimRat;
namespace ports = quorsim::ports;

RfPortList ListOf(const std::vector<int>& ports) {
    RfPortList list{};
    for (const int port : ports) {
        list.rfPort[list.enablePortCount++] = static_cast<std::uint8_t>(port);
    }
    return list;
}

// DUT k's main antenna is cabled to port 10k+1, its diversity antenna to port 10k+2.
void Cable(int duts) {
    for (int k = 0; k < duts; ++k) {
        quorsim::rf::SetTrueLoss(k, 10 * k + 1, 1, {{18000, 2.0 + k}});
        quorsim::rf::SetTrueLoss(k, 10 * k + 2, 2, {{18000, 3.0 + k}});
    }
}

struct Heard {
    int main;
    int diversity;
};

Heard HeardBy(int dut) {
    return {quorsim::rf::CurrentPort(dut, SimRat::kLte, 1),
            quorsim::rf::CurrentPort(dut, SimRat::kLte, 2)};
}

TEST_F(BenchTest, EachSharingDutHearsItsOwnShareOfABroadcastSwitch) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> sharing;
        int sender;
        std::vector<std::vector<int>> lists;  // sent one after the other
        std::vector<Heard> heard;             // per DUT 0, 1, 2
    };
    const Case cases[] = {
        {"both antennas of three DUTs in one list",
         {0, 1, 2},
         1,
         {{1, 2, 11, 12, 21, 22}},
         {{1, 2}, {11, 12}, {21, 22}}},
        {"the sharing order, not the handle order, gives the shares",
         {2, 0, 1},
         0,
         {{21, 22, 1, 2, 11, 12}},
         {{1, 2}, {11, 12}, {21, 22}}},
        {"diversity then main, one port each: both antennas stay open",
         {0, 1, 2},
         2,
         {{2, 12, 22}, {1, 11, 21}},
         {{1, 2}, {11, 12}, {21, 22}}},
        {"a DUT outside the sharing context is not switched by it",
         {0, 1},
         0,
         {{1, 2, 11, 12}},
         {{1, 2}, {11, 12}, {0, 0}}},
        {"a list the sharing DUTs cannot split evenly is the sender's own",
         {0, 1, 2},
         0,
         {{1, 2, 11, 12}},
         {{1, 2}, {0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::ResetBench();
        Cable(3);
        ports::SetSharingHandles(c.sharing);
        for (const std::vector<int>& ports : c.lists) {
            ASSERT_EQ(platform::VANTIX_LTE_SwitchMultiRxPorts_r(c.sender, ListOf(ports)), 0);
        }
        // What was sent stays the sender's record of the call.
        EXPECT_EQ(ports::LastMultiRxSwitch(c.sender, SimRat::kLte), c.lists.back());
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(HeardBy(k).main, c.heard[static_cast<std::size_t>(k)].main);
            EXPECT_EQ(HeardBy(k).diversity, c.heard[static_cast<std::size_t>(k)].diversity);
        }
    }
}

// A refused list switches nobody: a port 0 anywhere in it, or a call the bench fails.
TEST_F(BenchTest, ARefusedBroadcastSwitchLeavesEveryDutAsItWas) {
    Cable(2);
    ports::SetSharingHandles({0, 1});
    ASSERT_EQ(platform::VANTIX_LTE_SwitchMultiRxPorts_r(0, ListOf({1, 2, 11, 12})), 0);
    EXPECT_NE(platform::VANTIX_LTE_SwitchMultiRxPorts_r(0, ListOf({2, 1, 0, 11})), 0);
    FailNextCall("VANTIX_LTE_SwitchMultiRxPorts_r", 5);
    EXPECT_NE(platform::VANTIX_LTE_SwitchMultiRxPorts_r(1, ListOf({2, 1, 12, 11})), 0);
    EXPECT_EQ(HeardBy(0).main, 1);
    EXPECT_EQ(HeardBy(0).diversity, 2);
    EXPECT_EQ(HeardBy(1).main, 11);
    EXPECT_EQ(HeardBy(1).diversity, 12);
}

}  // namespace
}  // namespace quorsim_test
