#include <cmath>
#include <functional>

#include "sim_test_support.h"

namespace quorsim_test {
namespace {

using quorsim::SimRat;
namespace ports = quorsim::ports;

TEST_F(BenchTest, CableLossIsLinearBetweenPointsAndFlatBeyondThem) {
    ports::SetBandLoss(SimRat::kLte, 3, 0, 2, {{27000, 2.0}, {17000, 1.0}});
    struct Case {
        unsigned int frequency;
        double lossDb;
    };
    const Case cases[] = {{10000, 1.0}, {17000, 1.0}, {19500, 1.25}, {27000, 2.0}, {40000, 2.0}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(
            platform::VANTIX_LTE_GetCableLossOffsetByBand_r(0, 3, 0, c.frequency, -1, 2), c.lossDb)
            << c.frequency;
    }
    // Without a given carkit the band's own carkit is meant; without a table there is no loss.
    ports::SetBandCarkit(SimRat::kLte, 3, 0, 2);
    EXPECT_DOUBLE_EQ(platform::VANTIX_LTE_GetCableLossOffsetByBand_r(0, 3, 0, 19500, 14, 14), 1.25);
    EXPECT_DOUBLE_EQ(platform::VANTIX_LTE_GetCableLossOffsetByBand_r(0, 3, 1, 19500, 2, 2), 0.0);
    double nr = -1.0;
    EXPECT_EQ(platform::VANTIX_NR_GetCableLossOffsetByBand_r(0, 3, 0, 19500, 2, 2, &nr), 0);
    EXPECT_DOUBLE_EQ(nr, 0.0);
}

// The per-band loss offset of an LTE car kit is what the instrument does not compensate yet.
// A car kit whose only table is its port's (the bench file's cable table for every band) has
// nothing left once that loss is configured on the port switched for it, on one port or as one
// port of a multi-port Rx set-up; a car kit with an offset table of its own keeps it; a car kit
// whose port is not the one switched, or a query before any configuration, gets its whole loss.
TEST_F(BenchTest, AnLteCarkitsLossOffsetLeavesOutWhatItsConfiguredPortCompensates) {
    constexpr unsigned kBand = 1, kIndex = 0, kF = 19500;  // band 1 at 1950 MHz
    // Car kit 0: Tx on port 1, Rx main on port 2; car kit 1: Rx diversity on port 4; tables of
    // every band, the diversity one a table of its own with the same figures.
    ports::SetBandLoss(SimRat::kLte, ports::kEveryBand, 0, 0, {{17000, 1.0}, {27000, 2.0}});
    ports::SetBandLoss(SimRat::kLte, ports::kEveryBand, 1, 0, {{17000, 1.2}});
    ports::SetBandLoss(SimRat::kLte, ports::kEveryBand, 1, 1, {{17000, 2.0}});
    ports::SetBandLoss(SimRat::kLte, ports::kEveryBand, 2, 1, {{17000, 2.0}});
    ports::SetPort(SimRat::kLte, kIndex, 0, 0, 1);
    ports::SetPort(SimRat::kLte, kIndex, 0, 1, 2);
    ports::SetPort(SimRat::kLte, kIndex, 1, 2, 4);
    // Car kit 2: Tx on port 3 with a port loss of 3 dB and an offset of its own of 0.5 dB.
    ports::SetPort(SimRat::kLte, kIndex, 2, 0, 3);
    ports::SetBandLoss(SimRat::kLte, kIndex, 0, 2, {{17000, 3.0}});
    ports::SetBandLoss(SimRat::kLte, kBand, 0, 2, {{17000, 0.5}});
    const auto offset = [&](unsigned direction, int carkit) {
        return platform::VANTIX_LTE_GetCableLossOffsetByBand_r(0, kBand, direction, kF, -1, carkit);
    };
    EXPECT_DOUBLE_EQ(offset(0, 0), 1.25);  // nothing configured yet
    EXPECT_DOUBLE_EQ(offset(1, 1), 2.0);
    ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(0, 0, 1), 0);
    ASSERT_EQ(platform::VANTIX_LTE_ConfigCableLoss_r(0, kIndex, 0, 0), 0);
    EXPECT_DOUBLE_EQ(offset(0, 0), 0.0);
    ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(0, 2, 4), 0);
    ASSERT_EQ(platform::VANTIX_LTE_ConfigCableLoss_r(0, kIndex, 2, 0), 0);
    EXPECT_DOUBLE_EQ(offset(1, 1), 0.0);
    ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(0, 0, 3), 0);
    ASSERT_EQ(platform::VANTIX_LTE_ConfigCableLoss_r(0, kIndex, 0, 0), 0);
    EXPECT_DOUBLE_EQ(offset(0, 2), 0.5);   // its own offset
    EXPECT_DOUBLE_EQ(offset(0, 0), 1.25);  // its port is not the one switched
    // Both Rx car kits configured together: each port compensated by its car kit's loss.
    CarkitList rx{};
    rx.enableCarkitCount = 2;
    rx.carkit[0] = 0;
    rx.carkit[1] = 1;
    ASSERT_EQ(platform::VANTIX_LTE_ConfigMultiRxCableLoss_r(0, kIndex, rx), 0);
    EXPECT_DOUBLE_EQ(offset(1, 0), 0.0);
    EXPECT_DOUBLE_EQ(offset(1, 1), 0.0);
}

// The Rx cable loss of a route's two car kits is what its diversity readings lack: a diversity
// car kit with an Rx offset table of its own (by band number) gives that offset, as the car-kit
// offset query does; otherwise the band's diversity loss, less what the instrument already
// compensates once the diversity connection is configured with it.
TEST_F(BenchTest, AnLteRoutesRxCableLossIsWhatItsDiversityPathLacks) {
    constexpr unsigned kBand = 3, kIndex = 2, kF = 18425;  // band 3 at 1842.5 MHz
    ports::SetBandLoss(SimRat::kLte, kIndex, 2, ports::kEveryCarkit, {{17000, 1.5}});
    ports::SetBandLoss(SimRat::kLte, kBand, 1, 5, {{17000, 0.7}});
    ports::SetPort(SimRat::kLte, kIndex, 1, 2, 4);
    const auto loss = [&](unsigned main, unsigned diversity) {
        double db = -1.0;
        EXPECT_EQ(platform::VANTIX_LTE_GetRxCableLoss_V2_r(0, kBand, kF, main, diversity, &db), 0);
        return db;
    };
    EXPECT_DOUBLE_EQ(loss(4, 5), 0.7);  // its own offset
    EXPECT_DOUBLE_EQ(loss(4, 1), 1.5);  // the band's, nothing compensated yet
    ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(0, 2, 4), 0);
    ASSERT_EQ(platform::VANTIX_LTE_ConfigCableLoss_r(0, kIndex, 2, 0), 0);
    EXPECT_DOUBLE_EQ(loss(4, 1), 0.0);
    EXPECT_DOUBLE_EQ(loss(4, 5), 0.7);
}

TEST_F(BenchTest, PortOfADutOverridesTheSharedPort) {
    ports::SetPort(SimRat::kNr, 78, 1, 1, 5);
    ports::SetPort(SimRat::kNr, 78, 1, 1, 9, 3);
    EXPECT_EQ(platform::VANTIX_NR_GetRfPort_r(0, 78, 1, 1), 5);
    EXPECT_EQ(platform::VANTIX_NR_GetRfPort_r(3, 78, 1, 1), 9);
    EXPECT_EQ(platform::VANTIX_NR_GetRfPort_r(3, 78, 2, 1), 0);
    quorsim::ResetBench();
    EXPECT_EQ(platform::VANTIX_NR_GetRfPort_r(3, 78, 1, 1), 0);
}

TEST_F(BenchTest, PerBandLossFollowsTheCarkitOfTheSwitchedPort) {
    ports::SetBandCarkit(SimRat::kWcdma, 1, 0, 4);
    ports::SetPort(SimRat::kWcdma, 1, 4, 0, 11);
    ports::SetPort(SimRat::kWcdma, 1, 6, 0, 12);
    EXPECT_EQ(platform::VANTIX_WCDMA_ConfigCableLoss_r(0, 1, 0), 0);
    EXPECT_EQ(ports::Applied(0, SimRat::kWcdma, 0)->carkits, std::vector<int>{4});
    EXPECT_EQ(platform::VANTIX_WCDMA_SwitchRfPort_r(0, 0, 12), 0);
    EXPECT_EQ(platform::VANTIX_WCDMA_ConfigCableLoss_r(0, 1, 0), 0);
    EXPECT_EQ(ports::Applied(0, SimRat::kWcdma, 0)->carkits, std::vector<int>{6});
    EXPECT_FALSE(ports::Applied(1, SimRat::kWcdma, 0).has_value());
}

TEST_F(BenchTest, SwitchesRefusePortsThatDoNotExist) {
    EXPECT_NE(platform::VANTIX_GGE_SwitchRfPort_r(0, 0, 0), 0);
    EXPECT_NE(platform::VANTIX_GGE_SwitchRfPort_r(0, 3, 5), 0);
    EXPECT_NE(platform::VANTIX_GGE_SwitchRfPort_r(32, 0, 5), 0);
    RfPortList list{};
    list.enablePortCount = 2;
    list.rfPort[0] = 5;
    EXPECT_NE(platform::VANTIX_LTE_SwitchMultiRxPorts_r(0, list), 0);
    list.rfPort[1] = 6;
    EXPECT_EQ(platform::VANTIX_LTE_SwitchMultiRxPorts_r(0, list), 0);
    EXPECT_EQ(ports::LastMultiRxSwitch(0, SimRat::kLte), (std::vector<int>{5, 6}));
    EXPECT_FALSE(ports::LastSwitch(0, SimRat::kGsm).has_value());
}

TEST_F(BenchTest, SharingDutsFillOnlyTheCallersCapacity) {
    unsigned int handles[4] = {};
    unsigned int count = 0;
    EXPECT_EQ(platform::VANTIX_Common_GetMultiDutsContext_r(7, handles, 4, &count), 0);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(handles[0], 7u);
    ports::SetSharingHandles({0, 1, 2, 3, 4, 5});
    handles[3] = 99;
    EXPECT_EQ(platform::VANTIX_Common_GetMultiDutsContext_r(7, handles, 3, &count), 0);
    EXPECT_EQ(count, 6u);
    EXPECT_EQ(handles[2], 2u);
    EXPECT_EQ(handles[3], 99u);  // beyond the capacity: untouched
}

TEST_F(BenchTest, InjectedFailureOfAValueCallNeverReadsAsAnAnswer) {
    // With the default failure result 1, a carkit, a port, a "yes" or a loss of 1 would pass
    // for an answer.
    ports::SetCarkitMode(true);
    ports::SetCarkitHasLoss(1, true);
    ports::SetBandCarkit(SimRat::kGsm, 3, 0, 1);
    ports::SetPort(SimRat::kGsm, 3, 1, 0, 7);
    ports::SetCarkitLoss(0, 1, {{17000, 1.5}});
    ports::SetBandLoss(SimRat::kLte, 3, 0, 1, {{17000, 2.5}});
    struct IntCall {
        const char* function;
        std::function<int()> call;
        int answer;
    };
    const IntCall intCalls[] = {
        {"VANTIX_GGE_GetRfCarkit_r", [] { return platform::VANTIX_GGE_GetRfCarkit_r(0, 3, 0, 14); },
         1},
        {"VANTIX_GGE_GetRfPort_r", [] { return platform::VANTIX_GGE_GetRfPort_r(0, 3, 0, 1); }, 7},
        {"VANTIX_Common_IsCarkitMode_r", [] { return platform::VANTIX_Common_IsCarkitMode_r(0); },
         1},
        {"VANTIX_Common_HasCarkitLoss_r",
         [] { return platform::VANTIX_Common_HasCarkitLoss_r(0, 1); }, 1},
    };
    for (const IntCall& row : intCalls) {
        quorsim::FailureSpec spec;
        spec.function = row.function;
        quorsim::failures::Inject(spec);
        EXPECT_EQ(row.call(), -1) << row.function;
        EXPECT_EQ(row.call(), row.answer) << row.function << " answers once the failure is spent";
    }
    struct LossCall {
        const char* function;
        std::function<double()> call;
        double answer;
    };
    const LossCall lossCalls[] = {
        {"VANTIX_Common_GetCableLossOffsetByCarkit_r",
         [] { return platform::VANTIX_Common_GetCableLossOffsetByCarkit_r(0, 0, 17000, 1); }, 1.5},
        {"VANTIX_LTE_GetCableLossOffsetByBand_r",
         [] { return platform::VANTIX_LTE_GetCableLossOffsetByBand_r(0, 3, 0, 17000, 0, 1); }, 2.5},
    };
    for (const LossCall& row : lossCalls) {
        quorsim::FailureSpec spec;
        spec.function = row.function;
        quorsim::failures::Inject(spec);
        EXPECT_TRUE(std::isnan(row.call())) << row.function;
        EXPECT_DOUBLE_EQ(row.call(), row.answer) << row.function;
    }
}

}  // namespace
}  // namespace quorsim_test
