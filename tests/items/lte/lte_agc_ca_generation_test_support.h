#pragma once
// The cases the route-list CA Rx generations answer alike: a loss past one of its limits fails
// the check with its detail before anything reaches the phone, and each failed phone or
// instrument call ends the run with a failure. Each generation's fixture derives from it with
// its own test-only driver and passes its item, its limits and its route-setting command.

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "lte_agc_test_support.h"
#include "quorsim/control.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace lte_testing {

template <typename Driver>
class LteAgcCaGenerationTest : public LteAgcTest {
  protected:
    struct LimitCase {
        const char* cfg;     // the one limit ("KEY=values") that the route's loss passes
        const char* detail;  // the check's failure detail
    };

    // Each case on a fresh bench: the plan of the limits `limits(case.cfg)` swept and
    // evaluated, the check fails with 4000 and the case's detail, and `settingCall` never
    // reaches the phone.
    template <typename MakeItem>
    void ExpectEachLimitFailsTheCheck(std::initializer_list<LimitCase> cases,
                                      const std::function<std::string(const std::string&)>& limits,
                                      const char* settingCall, MakeItem makeItem) {
        for (const LimitCase& c : cases) {
            SCOPED_TRACE(c.detail);
            this->TearDown();
            this->SetUp();
            UseCfg(limits(c.cfg));
            auto item = makeItem();
            Driver driver(*item, Id());
            driver.Arrange();
            driver.Sweep();
            item->EvaluateCalibrationResult(driver.Plan(0));
            EXPECT_THROW(item->StartCheck(), CQuorErrorStatus);
            EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
            EXPECT_STREQ(item->ErrorStatus().GetDetail(), c.detail);
            EXPECT_EQ(Sent(settingCall), 0u);
        }
    }

    // Each call failed on its own, on a fresh bench, ends the run with a failure status.
    template <typename MakeItem>
    void ExpectEachFailedCallEndsTheRun(std::initializer_list<const char*> functions,
                                        MakeItem makeItem) {
        std::vector<testing_support::JournalCall> calls;
        for (const char* function : functions) {
            calls.push_back({function, 1});
        }
        testing_support::EachCallFails sweep;
        sweep.handle = Id();
        sweep.reset = [this] {
            this->TearDown();
            this->SetUp();
        };
        sweep.expectFailed = [&](const testing_support::JournalCall&) {
            auto item = makeItem();
            Driver driver(*item, Id());
            EXPECT_THROW(driver.Run(), CQuorErrorStatus);
            EXPECT_NE(item->ErrorStatus().GetCode(), 0);
        };
        testing_support::ExpectEachCallFails(calls, sweep);
    }
};

}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
