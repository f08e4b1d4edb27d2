// The V7 Tx evaluation and Tx plan splitting on reports and candidates the test gives.

#include <gtest/gtest.h>

#include <cstring>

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
    // A candidate above the limit alone gets its own plan; none is empty.
    plans = SplitTxPlans({candidate(1, 20, 1), candidate(2, 500, 1), candidate(3, 20, 1)}, 100);
    ASSERT_EQ(plans.size(), 3u);
    for (const MmrfFhcV7TxPlan& plan : plans) {
        EXPECT_EQ(plan.size(), 1u);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
