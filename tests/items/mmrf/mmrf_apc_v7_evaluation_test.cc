// The V7 Tx evaluation and Tx plan splitting on reports and candidates the test gives.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "items/mmrf/mmrf_apc_v7_evaluation.h"
#include "items/mmrf/mmrf_apc_v7_plan_steps.h"

namespace QUORCalibrationLibrary {
namespace {

// Four steps at the middle channel (index 1 of three frequencies), three PA modes using steps
// 0, 2 and 3 elsewhere; every stored gain 20 dB.
TxTpcSetting Setting() {
    TxTpcSetting s;
    s.paSectionNumber = 4;
    s.paModeNumber = 3;
    s.ulFrequencyKhz[0] = 1930000;
    s.ulFrequencyKhz[1] = 1950000;
    s.ulFrequencyKhz[2] = 1970000;
    s.ulFrequencyCount = 3;
    s.middleChannelIndex = 1;
    const double prf[4] = {23.0, 17.0, 10.0, 3.0};
    for (int k = 0; k < 4; ++k) {
        s.paStep[k].prf = static_cast<int16_t>(prf[k] * 32);
        s.paStep[k].paGain = 640;
    }
    s.paMode[0].prfIndex = 0;
    s.paMode[1].prfIndex = 2;
    s.paMode[2].prfIndex = 3;
    return s;
}

MmrfFhcV7TxReport Report() {
    MmrfFhcV7TxReport r;
    std::memset(&r, 0, sizeof r);
    r.usedPowerSteps[1] = 4;
    return r;
}

TEST(MmrfApcV7EvaluationTest, MiddleChannelGainsFollowEachStepsOwnMeasurement) {
    const TxTpcSetting s = Setting();
    MmrfFhcV7TxReport r = Report();
    // Transmit position j carries step 3 - j; each step measures Prf + 0.4 dB + its index/10.
    for (int j = 0; j < 4; ++j) {
        const int k = 3 - j;
        r.measuredPower[1][j] = s.paStep[k].prf / 32.0 + 0.4 + k / 10.0;
        r.pdReport[1][j] = static_cast<int16_t>(32 * (r.measuredPower[1][j] + 1.5));
    }
    TxMiddleChannelResult result;
    ASSERT_EQ(EvaluateTxMiddleChannel(s, r, 0.5, -12.0, 12.0, &result), TxEvaluationOutcome::kDone);
    // 20 x 32 - (Prf + 0.5 - (Prf + 0.4 + k/10)) x 32, truncated toward zero.
    EXPECT_EQ(result.paGain[0], 636);  // trunc(640 - 3.2)
    EXPECT_EQ(result.paGain[1], 640);  // trunc(640 + 0.0)
    EXPECT_EQ(result.paGain[3], 646);  // trunc(640 + 6.4)
    // Coupler loss of PA mode u at step prfIndex[u]: PD + backoff - measured = 2.0 dB.
    for (int u = 0; u < 3; ++u) {
        EXPECT_NEAR(result.couplerLoss[u], 64, 1) << u;
    }
}

TEST(MmrfApcV7EvaluationTest, ThePowerDifferenceLimitsAreInclusive) {
    const TxTpcSetting s = Setting();
    struct Case {
        double difference;
        TxEvaluationOutcome outcome;
    };
    for (const Case& c : {Case{12.0, TxEvaluationOutcome::kDone},
                          Case{12.01, TxEvaluationOutcome::kPowerDifference},
                          Case{-12.0, TxEvaluationOutcome::kDone},
                          Case{-12.5, TxEvaluationOutcome::kPowerDifference}}) {
        SCOPED_TRACE(c.difference);
        MmrfFhcV7TxReport r = Report();
        for (int j = 0; j < 4; ++j) {
            r.measuredPower[1][j] = s.paStep[3 - j].prf / 32.0 + c.difference;
        }
        TxMiddleChannelResult result;
        EXPECT_EQ(EvaluateTxMiddleChannel(s, r, 0.0, -12.0, 12.0, &result), c.outcome);
        if (c.outcome == TxEvaluationOutcome::kPowerDifference) {
            EXPECT_EQ(result.failedStep, 3);  // the first step transmitted
            EXPECT_NEAR(result.failedValue, c.difference, 1e-9);
        }
    }
}

TEST(MmrfApcV7EvaluationTest, UsedStepsOtherThanThePaSectionNumberAreRefused) {
    MmrfFhcV7TxReport r = Report();
    r.usedPowerSteps[1] = 3;
    TxMiddleChannelResult result;
    EXPECT_EQ(EvaluateTxMiddleChannel(Setting(), r, 0.0, -12.0, 12.0, &result),
              TxEvaluationOutcome::kUsedStepsDiffer);
    EXPECT_EQ(result.failedStep, 3);
}

TEST(MmrfApcV7EvaluationTest, SubbandValuesAreTakenAgainstTheMiddleChannel) {
    const TxTpcSetting s = Setting();
    MmrfFhcV7TxReport r = Report();
    // Mode 0 uses step 0, sent last at the middle (position 3).
    r.measuredPower[1][3] = 23.0;
    r.pdReport[1][3] = 32 * 25;
    r.measuredPower[0][0] = 22.8;  // 0.2 dB lower, same PD offset
    r.pdReport[0][0] = static_cast<int16_t>(32 * 24.8);
    r.measuredPower[2][0] = 23.0;  // equal power, PD 0.5 dB higher
    r.pdReport[2][0] = static_cast<int16_t>(32 * 25.5);
    TxSubbandResult result;
    EvaluateTxSubband(s, r, 0.25, &result);
    EXPECT_FALSE(result.evaluated[1]);
    EXPECT_TRUE(result.evaluated[0]);
    EXPECT_TRUE(result.evaluated[2]);
    EXPECT_FALSE(result.evaluated[3]);
    EXPECT_EQ(result.paGain[0][0], -6);  // trunc(-6.4) toward zero
    EXPECT_EQ(result.couplerLoss[0][0], 0);
    EXPECT_EQ(result.paGain[0][2], 0);
    EXPECT_EQ(result.couplerLoss[0][2], 16);
}

// A full list of 64 frequencies whose middle channel is the last one (every other frequency
// lies below the band's centre): the last channel is the middle, the 63 before it are subband
// channels taken against it.
TEST(MmrfApcV7EvaluationTest, TheLastOfSixtyFourChannelsCanBeTheMiddle) {
    TxTpcSetting s = Setting();
    for (size_t f = 0; f < 64; ++f) {
        s.ulFrequencyKhz[f] = static_cast<uint32_t>(1920000 + 100 * f);
    }
    s.ulFrequencyCount = 64;
    s.middleChannelIndex = 63;
    MmrfFhcV7TxReport r = Report();
    r.usedPowerSteps[1] = 0;
    r.usedPowerSteps[63] = 4;
    // The middle sends Prf + 1 dB on every step, mode 0's step 0 last (position 3).
    for (int j = 0; j < 4; ++j) {
        r.measuredPower[63][j] = s.paStep[3 - j].prf / 32.0 + 1.0;
    }
    r.measuredPower[62][0] = 23.5;  // mode 0 at channel 62: 0.5 dB below the middle's 24 dBm
    TxMiddleChannelResult middle;
    ASSERT_EQ(EvaluateTxMiddleChannel(s, r, 0.0, -12.0, 12.0, &middle), TxEvaluationOutcome::kDone);
    EXPECT_EQ(middle.paGain[0], 640 + 32);  // 20 dB - (23 - 24) dB
    TxSubbandResult result;
    EvaluateTxSubband(s, r, 0.0, &result);
    EXPECT_FALSE(result.evaluated[63]);
    for (size_t f = 0; f < 63; ++f) {
        EXPECT_TRUE(result.evaluated[f]) << f;
    }
    EXPECT_EQ(result.paGain[0][62], -16);  // -0.5 dB against the middle
}

TEST(MmrfApcV7EvaluationTest, TxPlansCloseAtTheStepLimitAndAtTheRequestsEntries) {
    auto candidate = [](uint16_t route, uint16_t steps, uint16_t blocks) {
        TxPlanCandidate c;
        c.entry.route = route;
        c.entry.stepCount = steps;
        c.blocks = blocks;
        return c;
    };
    // Two of 60 steps under a limit of 100: two plans.
    auto plans = SplitTxPlans({candidate(1, 60, 1), candidate(2, 60, 1)}, 100);
    ASSERT_EQ(plans.size(), 2u);
    EXPECT_EQ(plans[1][0].route, 2);
    // 30 route/bandwidths of 4 entries each: at most 71 entries a plan (17 candidates).
    std::vector<TxPlanCandidate> many;
    for (uint16_t i = 0; i < 30; ++i) {
        many.push_back(candidate(i, 10, 4));
    }
    plans = SplitTxPlans(many, 100000);
    ASSERT_EQ(plans.size(), 2u);
    EXPECT_EQ(plans[0].size(), 17u);
    EXPECT_EQ(plans[1].size(), 13u);
    // Steps that reach the limit exactly do not pass it: 40 + 60 under 100 is one plan.
    plans = SplitTxPlans({candidate(1, 40, 1), candidate(2, 60, 1)}, 100);
    EXPECT_EQ(plans.size(), 1u);
    // A candidate above the limit alone gets its own plan; none is empty.
    plans = SplitTxPlans({candidate(1, 20, 1), candidate(2, 500, 1), candidate(3, 20, 1)}, 100);
    ASSERT_EQ(plans.size(), 3u);
    for (const MmrfFhcV7TxPlan& plan : plans) {
        EXPECT_EQ(plan.size(), 1u);
    }
}

// A route/bandwidth of `count` frequencies (1000 kHz + index), three PA control steps of
// 10, 20 and 30 dBm, two PA modes sending steps 2 and 0 at the sub-band channels.
TxTpcSetting Wide(size_t count, uint8_t middle) {
    TxTpcSetting s;
    s.paSectionNumber = 3;
    s.paModeNumber = 2;
    for (size_t i = 0; i < count; ++i) {
        s.ulFrequencyKhz[i] = static_cast<uint32_t>(1000 + i);
    }
    s.ulFrequencyCount = static_cast<uint8_t>(count);
    s.middleChannelIndex = middle;
    s.paStep[0].prf = 320;
    s.paStep[1].prf = 640;
    s.paStep[2].prf = 960;
    s.paMode[0].prfIndex = 2;
    s.paMode[1].prfIndex = 0;
    return s;
}

struct ArrangedTx {
    calPlan plan;
    bool done = false;
};

// Routes 7, 8, ... of band 3, one per setting, bandwidth index 0.
ArrangedTx ArrangeTxRoutes(const std::vector<const TxTpcSetting*>& settings, uint32_t kind,
                           uint8_t rxOnly, int rxSteps) {
    ArrangedTx out;
    out.plan.band = 3;
    out.plan.kind = kind;
    out.plan.rxOnlyBand = rxOnly;
    for (size_t i = 0; i < settings.size(); ++i) {
        MmrfFhcV7TxRouteEntry route;
        route.route = static_cast<uint16_t>(7 + i);
        route.bandwidthValue = 10000;
        out.plan.tx.push_back(route);
    }
    out.plan.pDutArrangedPlanV7 = std::make_unique<MmrfFhcV7DutArrangedPlan>();
    out.plan.pInstArrangedPlanV7 = std::make_unique<FhcTrxBandParam>();
    out.plan.pInstArrangedPlanV7->iNumberOfRxFrequencySteps = rxSteps;
    TxDutPlanSources sources;
    sources.setting = [&](uint16_t r, uint8_t b) -> const TxTpcSetting* {
        return r >= 7 && r - 7u < settings.size() && b == 0 ? settings[r - 7u] : nullptr;
    };
    sources.bandOfRoute = [](uint16_t r) { return static_cast<uint16_t>(r >= 7 ? 3 : 0); };
    uint16_t missing = 0;
    out.done = ArrangeTxDutEntries(out.plan, sources, &missing);
    if (out.done) {
        ArrangeTxInstrumentBlocks(out.plan);
    }
    return out;
}

ArrangedTx ArrangeTx(const TxTpcSetting& setting, uint32_t kind, uint8_t rxOnly, int rxSteps) {
    return ArrangeTxRoutes({&setting}, kind, rxOnly, rxSteps);
}

// Forty frequencies make entries of 16, 16 and 8 channels; the middle channel (index 20) is
// entry 2's channel 4 with the three steps in descending order, every other channel one power
// per PA mode; the instrument takes one block per entry reaching a channel position, in dBm.
TEST(MmrfApcV7PlanStepsTest, DutEntriesHoldSixteenChannelsAndTheMiddleChannelDescends) {
    const TxTpcSetting setting = Wide(40, 20);
    const ArrangedTx a = ArrangeTx(setting, FHC_V7_PLAN_NORMAL, 0, 0);
    ASSERT_TRUE(a.done);
    const MmrfFhcV7DutArrangedPlan& dut = *a.plan.pDutArrangedPlanV7;
    ASSERT_EQ(dut.txEntries.size(), 3u);
    EXPECT_EQ(a.plan.tx[0].dutEntryCount, 3);
    const uint16_t channels[3] = {16, 16, 8};
    for (size_t k = 0; k < 3; ++k) {
        const MmrfFhcV7TxEntry& e = dut.txEntries[k];
        EXPECT_EQ(e.band, 3);
        EXPECT_EQ(e.compensationRoute, 7);
        EXPECT_EQ(e.bandwidth, 10000u);
        EXPECT_EQ(e.channelCount, channels[k]);
        for (size_t c = 0; c < channels[k]; ++c) {
            SCOPED_TRACE(16 * k + c);
            EXPECT_EQ(e.channelKhz[c], 1000 + 16 * k + c);
            if (k == 1 && c == 4) {
                ASSERT_EQ(e.powerStepCount[c], 3);
                EXPECT_EQ(e.power[c][0], 960);
                EXPECT_EQ(e.power[c][1], 640);
                EXPECT_EQ(e.power[c][2], 320);
            } else {
                ASSERT_EQ(e.powerStepCount[c], 2);
                EXPECT_EQ(e.power[c][0], 960);
                EXPECT_EQ(e.power[c][1], 320);
            }
        }
    }
    EXPECT_EQ(dut.currentTxStep, 39u * 2 + 3);
    const FhcTrxBandParam& inst = *a.plan.pInstArrangedPlanV7;
    EXPECT_EQ(inst.rfBand, 3);
    EXPECT_EQ(inst.txFreqOffset, 90u);
    EXPECT_EQ(inst.iNumberOfTxFrequencySteps, 16);
    EXPECT_EQ(inst.sTxFreqSteps[0].totalTxBlkCount, 3);
    EXPECT_EQ(inst.sTxFreqSteps[7].totalTxBlkCount, 3);
    EXPECT_EQ(inst.sTxFreqSteps[8].totalTxBlkCount, 2);
    const FhcBandTxBlock& middle = inst.sTxFreqSteps[4].txBlock[1];
    EXPECT_EQ(middle.frequency, 1020u);
    ASSERT_EQ(middle.pwrStepNum, 3);
    EXPECT_DOUBLE_EQ(middle.powerSteps[0], 30.0);
    EXPECT_DOUBLE_EQ(middle.powerSteps[2], 10.0);
    EXPECT_EQ(inst.sTxFreqSteps[8].txBlock[1].frequency, 1024u);
}

// A dummy plan or an Rx-only band: one entry a route, one power on every channel (also when
// the setting lists no PA mode), the step total growing by the channel count; an Rx part of
// more frequency steps grows the first entry at 23 dBm on its last frequency.
TEST(MmrfApcV7PlanStepsTest, DummyAndRxOnlyPlansSendOnePowerAChannelAndTheRxPartExtends) {
    struct Case {
        const char* name;
        uint32_t kind;
        uint8_t rxOnly;
        uint8_t modes;
        size_t frequencies;
        int rxSteps;
        uint16_t channels;
        uint32_t steps;
    };
    const std::vector<Case> cases = {
        {"dummy", FHC_V7_PLAN_DUMMY_TX, 0, 2, 40, 0, 16, 16},
        {"dummy without PA modes", FHC_V7_PLAN_DUMMY_TX, 0, 0, 40, 0, 16, 16},
        {"Rx-only band", FHC_V7_PLAN_NORMAL, 1, 2, 10, 0, 10, 10},
        {"dummy grown to 12 Rx steps", FHC_V7_PLAN_DUMMY_TX, 0, 2, 8, 12, 12, 12},
        {"normal grown to 12 Rx steps", FHC_V7_PLAN_NORMAL, 0, 2, 8, 12, 12, 7 * 2 + 3 + 4},
        {"Rx part no wider", FHC_V7_PLAN_NORMAL, 0, 2, 8, 8, 8, 7 * 2 + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TxTpcSetting setting = Wide(c.frequencies, 0);
        setting.paModeNumber = c.modes;
        const ArrangedTx a = ArrangeTx(setting, c.kind, c.rxOnly, c.rxSteps);
        ASSERT_TRUE(a.done);
        const MmrfFhcV7DutArrangedPlan& dut = *a.plan.pDutArrangedPlanV7;
        ASSERT_EQ(dut.txEntries.size(), 1u);
        const MmrfFhcV7TxEntry& e = dut.txEntries[0];
        EXPECT_EQ(e.channelCount, c.channels);
        EXPECT_EQ(dut.currentTxStep, c.steps);
        const bool single = c.kind == FHC_V7_PLAN_DUMMY_TX || c.rxOnly != 0;
        for (size_t ch = 0; ch < c.channels; ++ch) {
            SCOPED_TRACE(ch);
            if (ch >= c.frequencies) {
                EXPECT_EQ(e.channelKhz[ch], 1000 + c.frequencies - 1);
                EXPECT_EQ(e.powerStepCount[ch], 1);
                EXPECT_EQ(e.power[ch][0], 736);
            } else if (single) {
                EXPECT_EQ(e.powerStepCount[ch], 1);
            }
        }
        EXPECT_EQ(a.plan.pInstArrangedPlanV7->iNumberOfTxFrequencySteps, c.channels);
    }
}

// Seventeen frequencies need a second entry of one channel; a 0 inside the list ends the
// channels, a frequency past the listed count is none; the Rx part grows the first entry only
// when it has more steps than the widest entry, even when the first entry is narrower.
TEST(MmrfApcV7PlanStepsTest, EntriesFollowTheListedFrequenciesAndTheWidestEntry) {
    const TxTpcSetting seventeen = Wide(17, 0);
    ArrangedTx a = ArrangeTx(seventeen, FHC_V7_PLAN_NORMAL, 0, 0);
    ASSERT_EQ(a.plan.pDutArrangedPlanV7->txEntries.size(), 2u);
    EXPECT_EQ(a.plan.pDutArrangedPlanV7->txEntries[1].channelCount, 1);
    EXPECT_EQ(a.plan.pDutArrangedPlanV7->txEntries[1].channelKhz[0], 1016u);

    TxTpcSetting gap = Wide(5, 0);
    gap.ulFrequencyKhz[2] = 0;
    a = ArrangeTx(gap, FHC_V7_PLAN_NORMAL, 0, 0);
    ASSERT_EQ(a.plan.pDutArrangedPlanV7->txEntries.size(), 1u);
    EXPECT_EQ(a.plan.pDutArrangedPlanV7->txEntries[0].channelCount, 2);

    TxTpcSetting past = Wide(3, 0);
    past.ulFrequencyKhz[3] = 5000;
    a = ArrangeTx(past, FHC_V7_PLAN_NORMAL, 0, 0);
    ASSERT_EQ(a.plan.pDutArrangedPlanV7->txEntries.size(), 1u);
    EXPECT_EQ(a.plan.pDutArrangedPlanV7->txEntries[0].channelCount, 3);

    const TxTpcSetting four = Wide(4, 0);
    const TxTpcSetting eight = Wide(8, 0);
    for (const int rxSteps : {8, 9}) {
        SCOPED_TRACE(rxSteps);
        a = ArrangeTxRoutes({&four, &eight}, FHC_V7_PLAN_NORMAL, 0, rxSteps);
        const MmrfFhcV7DutArrangedPlan& dut = *a.plan.pDutArrangedPlanV7;
        ASSERT_EQ(dut.txEntries.size(), 2u);
        EXPECT_EQ(dut.txEntries[0].channelCount, rxSteps == 8 ? 4 : 9);
        EXPECT_EQ(dut.txEntries[1].channelCount, 8);
        EXPECT_EQ(dut.currentTxStep, (3u + 3 * 2) + (3u + 7 * 2) + (rxSteps == 8 ? 0 : 5));
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
