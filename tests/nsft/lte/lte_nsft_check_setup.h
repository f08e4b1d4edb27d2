#pragma once
// What the check tests of the Elva bench phone share: the Tx configuration text, the agents a
// V7 test hands its delegator, the step retry rounds and the every-call-fails sweep.

#include <cstdint>
#include <functional>
#include <vector>

#include "lte_nsft_elva_bench_phone.h"
#include "nsft/lte/lte_nsft_delegator.h"
#include "support/each_call_fails.h"
#include "target/mmrf_nsft_route_agent.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_testing {

// Band 3 (FDD, UL 1747.5 / DL 1842.5 MHz) at 10 MHz; band 41 (TDD, 2593 MHz) at 10 and
// 20 MHz. Two QPSK steps of 12 RBs (no power reduction at 10 MHz nor 20 MHz) at 20 and
// 10 dBm, judged on Tx power within +1 / -1 dB only; route 12 (FE 4, group 2 on band 3)
// bypassed.
inline constexpr char kTxCheckCfg[] =
    "[LTE NSFT Common Settings]\n"
    "Enable Query Adjusted Tx Power Info From Target=0\n"
    "LTE_TX_BYPASS_FE_BAND3=4.2\n"
    "NSFT Retry Count By Step=2\n"
    "[LTE NSFT Test Case_1]\n"
    "BAND Indicator=BAND3\n"
    "Uplink Frequency(100Khz)=17475\n"
    "Downlink Frequency(100Khz)=18425\n"
    "Uplink Bandwidth(MHz)=10\n"
    "Uplink Power(dBm)=20,10\n"
    "Uplink MCS=0,0\n"
    "RB Length=12,12\n"
    "TX Power Delta High Range (dBm)=1,1\n"
    "TX Power Delta Low Range (dBm)=1,1\n"
    "EVM Test Bit Map=0,0\nACLR Test Bit Map=0,0\nSEM Test Bit Map=0,0\n"
    "Flatness Test Bit Map=0,0\nGain Error Test Bit Map=0,0\nPhase Error Test Bit Map=0,0\n"
    "[LTE NSFT Test Case_2]\n"
    "BAND Indicator=BAND41\n"
    "Uplink Frequency(100Khz)=25930\n"
    "Downlink Frequency(100Khz)=25930\n"
    "Uplink Bandwidth(MHz)=10,20\n"
    "Uplink Power(dBm)=20,10\n"
    "Uplink MCS=0,0\n"
    "RB Length=12,12\n"
    "TX Power Delta High Range (dBm)=1,1\n"
    "TX Power Delta Low Range (dBm)=1,1\n"
    "EVM Test Bit Map=0,0\nACLR Test Bit Map=0,0\nSEM Test Bit Map=0,0\n"
    "Flatness Test Bit Map=0,0\nGain Error Test Bit Map=0,0\nPhase Error Test Bit Map=0,0\n";
inline constexpr double kTxCheckRequestedDbm[] = {20.0, 10.0};

// The delegator with the agents it asks for adjusted powers, configuration keys and routes.
struct TxCheckOwner {
    TxCheckOwner(IItemHandle* handle, uint32_t id)
        : power(handle, id, 0, &status),
          compatibility(handle, id, &status),
          routes(handle, kLteRat),
          delegator(handle, id) {
        delegator.SetErrorStatus(&status);
        delegator.SetCfgCompatibilityAgent(&compatibility);
        delegator.SetAdjustedTxPowerAgent(&power);
        delegator.SetNsftRouteAgent(&routes);
        delegator.SetLogType(0);
    }
    CQuorErrorStatus status;
    CMmrfAdjustedTxPowerAgent power;
    CLteNsftCfgCompatibilityAgent compatibility;
    CMmrfNsftRouteAgent routes;
    CLteNsftDelegator delegator;
};

// The delegator of the Rx checks with its route agent and the criteria the CFG gives; its
// rows go to the log, where the tests read them.
struct RxCheckOwner {
    RxCheckOwner(IItemHandle* handle, uint32_t id) : agent(handle, kLteRat), delegator(handle, id) {
        delegator.SetErrorStatus(&status);
        delegator.SetNsftRouteAgent(&agent);
        delegator.SetLogType(0);
        delegator.ParseRxCheckCriteria(criteria);
    }
    CQuorErrorStatus status;
    CMmrfNsftRouteAgent agent;
    CLteNsftDelegator delegator;
    LteNsftRxCheckCriteria criteria;
};

// Up to `retries` rounds of the step retry: the failed steps of the list are copied, measured
// and judged again by `measureAndCheck`, and each passing result replaces its own step. False
// when a round's measurement failed.
inline bool RetryFailedSteps(
    CLteNsftDelegator& delegator, std::vector<LteNsftTestCase>& list, uint32_t retries,
    const std::function<bool(std::vector<LteNsftTestCase>& retry)>& measureAndCheck) {
    for (uint32_t retryNo = 1; retryNo <= retries; ++retryNo) {
        std::vector<LteNsftFailTestCase> fails;
        if (delegator.CollectFailSteps(list, fails) == 0) {
            break;
        }
        std::vector<LteNsftTestCase> retry;
        delegator.CreateRetryTestCaseList(fails, list, retry);
        if (!measureAndCheck(retry)) {
            return false;
        }
        delegator.ReplacePassStepResult(fails, list, retry, retryNo);
    }
    return true;
}

// Runs `run` once as it is (it must pass), then again with each phone and instrument call it
// made failing in turn, after `reset`: none of those runs may end in a pass, and a refusal
// thrown on the way counts as a failure.
inline void ExpectNoPassWhenAnyCallFails(int handle, const std::function<void()>& reset,
                                         const std::function<bool()>& run) {
    ASSERT_TRUE(run());
    const std::vector<testing_support::JournalCall> calls = testing_support::JournalCalls(handle);
    ASSERT_FALSE(calls.empty());
    testing_support::EachCallFails sweep;
    sweep.handle = handle;
    sweep.reset = reset;
    sweep.expectFailed = [&run](const testing_support::JournalCall&) {
        bool passed = false;
        try {
            passed = run();
        } catch (const CQuorErrorStatus&) {
        }
        EXPECT_FALSE(passed);
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace lte_nsft_testing
}  // namespace QUORCalibrationLibrary
