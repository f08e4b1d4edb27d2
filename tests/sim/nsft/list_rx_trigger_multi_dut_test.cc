// Several phones armed on one list started by the downlink: DUT 0's instrument sends the list,
// its Rx steps name the phones that listen, and each named phone hears its trigger and then
// every step through its own cables, measuring the step in force at its own time. Expected
// levels are the cells the list sends, less what each phone's cable loses beyond the
// compensation; a phone late out of its trigger stage measures the step after its own.

#include <cmath>
#include <string>
#include <vector>

#include "quorsim/nsft_list.h"
#include "sim/nsft/list_rx_trigger_support.h"

namespace quorsim_test {
namespace {

using Q::SfftRxResultConfirm;
using Q::SfftRxRssiConfirm;
using Q::SfftRxTriggerConfirm;

constexpr int kPhones = 3;
constexpr double kFirstCellDbm = -70.0;
constexpr double kSecondCellDbm = -85.0;
constexpr double kNoiseDb = 0.3;
// The confirm units of the plan below: the two reports.
constexpr std::size_t kFirstReport = 4;
constexpr std::size_t kSecondReport = 9;

class RxTriggerMultiDutTest : public LteNsftBenchTest, protected RxTriggerPlans {
  protected:
    void SetUp() override {
        LteNsftBenchTest::SetUp();
        // Each phone its own Rx route truth, and a path-loss table its calibration measured.
        for (int phone = 0; phone < kPhones; ++phone) {
            quorsim::MmrfRxRouteTruth route = rx_;
            route.lossDb[0] = rx_.lossDb[0] + 0.9 * phone;
            route.lossDb[1] = rx_.lossDb[1] - 0.6 * phone;
            route.gainStepDb[2] = rx_.gainStepDb[2] + 0.2 * phone;
            quorsim::PhoneTruth truth =
                phone == 0 ? quorsim::truth::Of(0) : quorsim::truth::Seeded(100 + phone);
            truth.thermal.selfHeatingC = 0.0;
            truth.thermal.chamberC = 25.0;
            truth.mmrf.rx[{0, 4}] = route;
            quorsim::truth::Set(phone, truth);
            routes_[phone] = route;
            quorsim::nsft::SetSensitivityDbm(phone, SimRat::kLte, kBand, 0, -97.0);
            quorsim::nsft::SetSensitivityDbm(phone, SimRat::kLte, kBand, 1, -96.0);
            if (phone > 0) {
                quorsim::rf::SetTrueLoss(phone, 2, 1, {{18000, kMainCableDb}});
                quorsim::rf::SetTrueLoss(phone, 4, 2, {{18000, kDiversityCableDb}});
                ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(phone, 1, 2), 0);
                ASSERT_EQ(platform::VANTIX_LTE_ConfigCableLoss_V2_r(phone, kBandIndex, 1, 0, 1), 0);
                ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(phone, 2, 4), 0);
            }
            LtePathLossBlock block{};
            block.mainFrequency[0] = block.diversityFrequency[0] = kDl;
            for (int mode = 0; mode < 6; ++mode) {
                block.mainLoss[kTemperatureIndex][0][mode] = static_cast<std::int16_t>(
                    std::lround(32 * quorsim::mmrf_truth::RxLossDb(route, 0, 0, mode, kDl * 100u)));
                block.diversityLoss[kTemperatureIndex][0][mode] = static_cast<std::int16_t>(
                    std::lround(32 * quorsim::mmrf_truth::RxLossDb(route, 1, 0, mode, kDl * 100u)));
            }
            ASSERT_EQ(platform::QUOR_ERf_SetPathLossSetting_r(phone, kBand, &block, 5000), 0);
        }
    }

    // Two RSSI steps on the same downlink, the second 15 dB weaker.
    static ListRequest Plan(const Q::SfftRxTriggerParam& trigger = Trigger()) {
        return TwoRssiSteps(trigger, kDl);
    }
    static void StartList(std::vector<std::uint32_t> listeners) {
        TwoRssiInstrumentSteps(kFirstCellDbm, kSecondCellDbm, kSyncDbm, kDl, std::move(listeners))
            .Start(0);
    }
    static int Arm(int phone, const ListRequest& list) {
        Q::SfftRxTriggerStartConfirm confirm{};
        return ArmOn(phone, list, Trigger(), &confirm);
    }
    static ListConfirm Query(int phone, const ListRequest& list) {
        ListConfirm confirm;
        EXPECT_EQ(QueryOn(phone, ConfirmTypes(list), &confirm), 0) << "phone " << phone;
        return confirm;
    }

    quorsim::MmrfRxRouteTruth routes_[kPhones];
};

TEST_F(RxTriggerMultiDutTest, EachNamedPhoneHearsTheListThroughItsOwnCablesAtItsOwnTime) {
    quorsim::rf::SetNoise({0.0, 0.0, kNoiseDb, 0.0});
    // Phone 1's main cable loses 1.5 dB more than the 2.5 dB compensated; phone 2 leaves its
    // trigger stage 26 ms after the 50 ms window.
    constexpr double kUnderCompensatedDb = 1.5;
    quorsim::rf::SetTrueLoss(1, 2, 1, {{18000, kMainCableDb + kUnderCompensatedDb}});
    quorsim::nsft::SetRxTriggerTiming(2, {66, 10});
    const ListRequest list = Plan();
    for (int phone = 0; phone < kPhones; ++phone) {
        ASSERT_EQ(Arm(phone, list), 0);
    }
    StartList({0, 1, 2});

    const double tolerance = 4.0 * kNoiseDb / std::sqrt(10.0);
    struct Expected {
        double firstMain;
        double firstDiversity;
        double secondMain;
    };
    // What each phone's antenna receives of the step in force when it listens.
    const Expected expected[kPhones] = {
        {kFirstCellDbm, kFirstCellDbm - kDiversityCableDb, kSecondCellDbm},
        {kFirstCellDbm - kUnderCompensatedDb, kFirstCellDbm - kDiversityCableDb,
         kSecondCellDbm - kUnderCompensatedDb},
        // Late: its first report hears the second step, its second falls after the list.
        {kSecondCellDbm, kSecondCellDbm - kDiversityCableDb, -200.0},
    };
    for (int phone = 0; phone < kPhones; ++phone) {
        SCOPED_TRACE(phone);
        const ListConfirm confirm = Query(phone, list);
        const auto trigger = confirm.RecordOf<SfftRxTriggerConfirm>(0);
        EXPECT_EQ(trigger.result, 3u) << "every named phone heard its trigger";
        EXPECT_EQ(trigger.fetchTimeMs, quorsim::nsft::RxTriggerTiming(phone).fetchMs);
        const auto first = confirm.RecordOf<SfftRxResultConfirm>(kFirstReport);
        ASSERT_EQ(first.count, 10);
        EXPECT_NEAR(Mean(first.rssi[0], 10), expected[phone].firstMain, tolerance);
        EXPECT_NEAR(Mean(first.rssi[1], 10), expected[phone].firstDiversity, tolerance);
        const auto second = confirm.RecordOf<SfftRxResultConfirm>(kSecondReport);
        if (phone < 2) {
            EXPECT_NEAR(Mean(second.rssi[0], 10), expected[phone].secondMain, tolerance);
            EXPECT_EQ(second.crcNg, 0u) << "12 dB above sensitivity";
        } else {
            EXPECT_EQ(confirm.RecordOf<SfftRxRssiConfirm>(7).parameterResult, 0u)
                << "no cell to sync to after the list";
            EXPECT_LT(Mean(second.rssi[0], 10), kSecondCellDbm - 20.0);
            EXPECT_EQ(second.crcNg, 50u);
        }
    }
}

// DUTs that share one instrument share its list: set up by DUT 0 and started by DUT 1, it
// reaches every named phone through its own cables; a stop from DUT 2 ends it for all. A DUT
// outside the sharing context keeps an instrument of its own.
TEST_F(RxTriggerMultiDutTest, SharingDutsMeetOnOneList) {
    quorsim::rf::SetNoise({0.0, 0.0, kNoiseDb, 0.0});
    quorsim::ports::SetSharingHandles({0, 1, 2});
    const ListRequest list = Plan();
    for (int phone = 0; phone < kPhones; ++phone) {
        ASSERT_EQ(Arm(phone, list), 0);
    }
    RxTriggerInstrumentList steps =
        TwoRssiInstrumentSteps(kFirstCellDbm, kSecondCellDbm, kSyncDbm, kDl, {0, 1, 2});
    ASSERT_EQ(platform::VANTIX_LTE_SFFT_List_Config_r(0, &steps.Command()), 0);
    ASSERT_EQ(platform::VANTIX_LTE_SFFT_List_Start_r(1, 1, 0), 0);
    const double tolerance = 4.0 * kNoiseDb / std::sqrt(10.0);
    for (int phone = 0; phone < kPhones; ++phone) {
        SCOPED_TRACE(phone);
        const ListConfirm confirm = Query(phone, list);
        EXPECT_EQ(confirm.RecordOf<SfftRxTriggerConfirm>(0).result, 3u);
        const auto first = confirm.RecordOf<SfftRxResultConfirm>(kFirstReport);
        ASSERT_EQ(first.count, 10);
        EXPECT_NEAR(Mean(first.rssi[0], 10), kFirstCellDbm, tolerance);
    }
    ASSERT_EQ(platform::VANTIX_LTE_NSFT_ListMode_Stop_r(2, 1), 0);
    EXPECT_NE(platform::VANTIX_LTE_SFFT_List_Start_r(0, 1, 0), 0)
        << "the stop ended the list of every sharing DUT";

    quorsim::ports::SetSharingHandles({0, 1});
    ASSERT_EQ(platform::VANTIX_LTE_SFFT_List_Config_r(0, &steps.Command()), 0);
    EXPECT_EQ(platform::VANTIX_LTE_SFFT_List_Start_r(1, 1, 0), 0);
    EXPECT_NE(platform::VANTIX_LTE_SFFT_List_Start_r(2, 1, 0), 0)
        << "DUT 2 does not share the instrument";
}

TEST_F(RxTriggerMultiDutTest, OnlyNamedArmedPhonesThatHearTheirTriggerRun) {
    // Phone 1 is armed but not named; phone 2 is named, but its main cable loses 12 dB more
    // than compensated: the -60 dBm window reaches it below the -70 dBm it waits for.
    quorsim::rf::SetTrueLoss(2, 2, 1, {{18000, kMainCableDb + 12.0}});
    const Q::SfftRxTriggerParam mainOnly = Trigger(0, 1);
    const ListRequest list = Plan(mainOnly);
    for (int phone = 0; phone < kPhones; ++phone) {
        Q::SfftRxTriggerStartConfirm confirm{};
        ASSERT_EQ(ArmOn(phone, list, mainOnly, &confirm), 0);
    }
    StartList({0, 2});
    const bool runs[kPhones] = {true, false, false};
    for (int phone = 0; phone < kPhones; ++phone) {
        SCOPED_TRACE(phone);
        const ListConfirm confirm = Query(phone, list);
        const auto trigger = confirm.RecordOf<SfftRxTriggerConfirm>(0);
        const auto report = confirm.RecordOf<SfftRxResultConfirm>(kFirstReport);
        if (runs[phone]) {
            EXPECT_EQ(trigger.result, 3u);
            EXPECT_NEAR(Mean(report.rssi[0], 10), kFirstCellDbm, 1.0 / 32);
        } else {
            EXPECT_EQ(trigger.result, 2u) << "timed out";
            EXPECT_EQ(trigger.fetchTimeMs, mainOnly.timeoutMs);
            EXPECT_EQ(report.count, 0) << "nothing measured";
        }
    }
    // A list naming a phone that is not armed runs nobody else's request again.
    ASSERT_EQ(Arm(0, list), 0);
    StartList({1});
    EXPECT_EQ(Query(0, list).RecordOf<SfftRxTriggerConfirm>(0).result, 2u)
        << "phone 0 was not named this time";
}

}  // namespace
}  // namespace quorsim_test
