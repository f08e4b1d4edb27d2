// The LTE Tx plan on an instrument shared by three DUTs: configured by one, it reaches every DUT
// in the sharing context; each phone syncs to it and transmits by the tables it holds, and each
// DUT's fetch measures its own phone through its own cable. A DUT outside the context keeps an
// instrument of its own. Expected values come from each phone's truth, its held table, and its
// cable's true loss against the compensation configured for it.

#include <cmath>
#include <memory>
#include <vector>

#include "quorsim/mmrf_truth.h"
#include "sim/nsft/lte_nsft_fixture.h"

namespace quorsim_test {
namespace {

namespace Q = QUORCalibrationLibrary;

constexpr int kTxPort = 3;
constexpr double kPowerDbm = 15.0;
constexpr double kNoiseDb = 0.1;
constexpr int kSharing = 3;
constexpr int kOutsider = 3;

// One part of one entry on band 3 at the fixture's uplink, one step at kPowerDbm.
Q::LteNsftArrangement Arrangement() {
    Q::LteNsftArrangement arrangement{};
    arrangement.header.partCount = 1;
    arrangement.header.firstFddPart = arrangement.header.lastFddPart = 0;
    arrangement.header.firstTddPart = arrangement.header.lastTddPart = 255;
    arrangement.parts[0].band = kBand;
    arrangement.parts[0].entryCount = 1;
    Q::LteNsftTxEntry& entry = arrangement.parts[0].entries[0].entry;
    entry.ulFrequency = kUl;
    entry.bandwidth = 3;
    entry.list.stepCount = 1;
    entry.list.powerQ8[0] = static_cast<std::int16_t>(kPowerDbm * 256);
    entry.list.rbLength[0] = 255;
    return arrangement;
}

Q::LteNsftTxPlan Plan() {
    Q::LteNsftTxPlan plan{};
    plan.dlSyncPowerDbm = -60.0;
    plan.bandwidth = 3;
    plan.partCount = 1;
    Q::LteNsftPlanPart& part = plan.parts[0];
    part.duplexMode = 1;
    part.band = kBand;
    part.entryCount = 1;
    part.entries[0].ulFrequency = kUl;
    part.entries[0].list.stepCount = 1;
    part.entries[0].list.powerMap[0] = 1;
    part.entries[0].list.rbLength[0] = 255;
    part.entries[0].list.powerDbm[0] = static_cast<float>(kPowerDbm);
    return plan;
}

// Each DUT: its Tx route's gain error against the fixture's route, the shift of its held
// gains against its own truth (it then sends that much less), and its Tx cable.
struct Dut {
    double routeErrorDb;
    double heldShiftDb;
    double cableTrueDb;
    double cableKnownDb;
};

class LteLegacyTxPlanSharingTest : public LteNsftBenchTest {
  protected:
    void SetUp() override {
        LteNsftBenchTest::SetUp();
        results_ = std::make_unique<Q::LteNsftTxPlanResults>();
    }

    // Phone `handle` as the fixture's phone 0 but for its own route, held table and cable.
    void SetUpDut(int handle, const Dut& dut) {
        quorsim::MmrfTxRouteTruth route = tx_;
        for (double& gain : route.paGainDb) {
            gain += dut.routeErrorDb;
        }
        quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        truth.mmrf.tx[{0, 9}] = route;
        quorsim::truth::Set(handle, truth);
        quorsim::mmrf_power::SetProfile(handle, quorsim::mmrf_power::Profile(0));
        const Q::ErfAfcSetting held{0, 0, 4096, 0};
        ASSERT_EQ(platform::QUOR_ERf_SetAfcSetting_r(handle, &held, 5000), 0);
        LteTpcRecord record = CalibratedRecord();
        for (int level = 0; level < record.levelCount; ++level) {
            record.paGain[level] = static_cast<std::uint16_t>(
                std::lround(32 * (quorsim::mmrf_truth::TxGainDb(route, level, 0, kUl * 100u) +
                                  dut.heldShiftDb)));
        }
        ASSERT_EQ(platform::QUOR_ERf_SetTpcSetting_r(handle, kBand, &record, 5000), 0);
        quorsim::rf::SetTrueLoss(handle, kTxPort, 0, {{17000, dut.cableTrueDb}});
        quorsim::ports::SetBandLoss(SimRat::kLte, kBandIndex, 0, quorsim::ports::kEveryCarkit,
                                    {{17000, dut.cableKnownDb}}, handle);
        ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(handle, 0, kTxPort), 0);
        ASSERT_EQ(platform::VANTIX_LTE_ConfigCableLoss_V2_r(handle, kBandIndex, 0, 0, 1), 0);
    }

    // The phone's run of the arrangement and its DUT's fetch: the phone's result and status,
    // the fetch's result and the step's power with the offset the caller adds.
    struct Run {
        int phone = -1;
        unsigned int status = 99;
        int fetch = -1;
        double powerDbm = NAN;
    };
    Run RunPhone(int handle) {
        const Q::LteNsftArrangement arrangement = Arrangement();
        const Q::LteNsftTxPlan plan = Plan();
        Run run;
        run.phone = platform::QUOR_ERf_Start_TxNsftWithSignalPath_r(handle, &arrangement, 10000,
                                                                    &run.status);
        run.fetch =
            platform::VANTIX_LTE_NSFT_TxMeasure_FetchResult_r(handle, &plan, results_.get());
        double offset = NAN;
        EXPECT_EQ(platform::VANTIX_LTE_GetCableLossOffset_r(handle, kBand, 0, kUl, &offset), 0);
        run.powerDbm = results_->records[0].powerDbm[0] + offset;
        return run;
    }

    std::unique_ptr<Q::LteNsftTxPlanResults> results_;
};

TEST_F(LteLegacyTxPlanSharingTest, OnePlanReachesEverySharingDutThroughItsOwnLink) {
    // DUT 0 the fixture's phone on its compensated 3 dB cable; DUT 1 behind a lossy cable the
    // instrument compensates, its route 0.6 dB strong; DUT 2 on a cable compensated 1 dB short,
    // holding gains 2 dB above its truth.
    const Dut duts[kSharing] = {
        {0.0, 0.0, kTxCableDb, kTxCableDb}, {0.6, 0.0, 7.0, 7.0}, {-0.4, 2.0, 4.0, 3.0}};
    for (int k = 1; k < kSharing; ++k) {
        SetUpDut(k, duts[k]);
    }
    const LteTpcRecord record = CalibratedRecord();
    ASSERT_EQ(platform::QUOR_ERf_SetTpcSetting_r(0, kBand, &record, 5000), 0);
    quorsim::ports::SetSharingHandles({0, 1, 2});
    quorsim::rf::SetNoise({kNoiseDb, 0.0, 0.0, 0.0});

    // DUT 1 sets the plan up for the three.
    const Q::LteNsftTxPlan plan = Plan();
    ASSERT_EQ(platform::VANTIX_LTE_NSFT_TxMeasure_Config_r(1, &plan), 0);
    for (int k = 0; k < kSharing; ++k) {
        SCOPED_TRACE(k);
        const Run run = RunPhone(k);
        ASSERT_EQ(run.phone, 0);
        EXPECT_EQ(run.status, 0u) << "the phone synced to the shared plan's downlink";
        ASSERT_EQ(run.fetch, 0);
        // The held table's shift is sent short; what the cable loses beyond its compensation
        // reads short too. The held gains are rounded to 1/32 dB.
        EXPECT_NEAR(run.powerDbm,
                    kPowerDbm - duts[k].heldShiftDb - (duts[k].cableTrueDb - duts[k].cableKnownDb),
                    1.0 / 64 + 4 * kNoiseDb);
    }
}

TEST_F(LteLegacyTxPlanSharingTest, ADutOutsideTheSharingContextKeepsItsOwnInstrument) {
    SetUpDut(kOutsider, {0.0, 0.0, kTxCableDb, kTxCableDb});
    quorsim::ports::SetSharingHandles({0, 1, 2});
    const Q::LteNsftTxPlan plan = Plan();
    ASSERT_EQ(platform::VANTIX_LTE_NSFT_TxMeasure_Config_r(0, &plan), 0);
    // No plan and no downlink for the outsider: its phone finds no cell, its fetch no plan.
    const Run outside = RunPhone(kOutsider);
    EXPECT_EQ(outside.status, Q::kLteNsftStatusCellNotExist);
    EXPECT_NE(outside.fetch, 0);
    // Its own plan serves it alone and moves nothing of the others'.
    ASSERT_EQ(platform::VANTIX_LTE_NSFT_TxMeasure_Config_r(kOutsider, &plan), 0);
    const Run own = RunPhone(kOutsider);
    ASSERT_EQ(own.fetch, 0);
    EXPECT_EQ(own.status, 0u);
    EXPECT_NEAR(own.powerDbm, kPowerDbm, 1.0 / 64 + 1e-9);
}

}  // namespace
}  // namespace quorsim_test
