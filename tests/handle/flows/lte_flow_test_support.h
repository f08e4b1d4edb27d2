#pragma once
// The LTE flow tests: a phone whose LTE, multi-mode RF and GSM/EDGE capability words the test
// writes (the target information answers them), commands and instrument calls on the
// simulated bench; what the flows started is read back from the delivered log lines and the
// error statuses.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "handle/flows/lte_item_choice.h"
#include "items/base/driver_test_support.h"
#include "items/lte/lte_item_test_support.h"
#include "quorsim/control.h"
#include "support/each_call_fails.h"
#include "target/mmrf_capability_agent.h"

namespace QUORCalibrationLibrary {
namespace lte_flow_testing {

using mmrf_testing::Capable;

// The item classes whose calibration started in the log `lines`, in log order.
inline std::vector<std::string> ClassesStartedIn(const std::vector<std::string>& lines) {
    static const std::string kStart = "start run Class<";
    std::vector<std::string> classes;
    for (const std::string& line : lines) {
        const size_t at = line.find(kStart);
        if (at != std::string::npos) {
            const size_t from = at + kStart.size();
            classes.push_back(line.substr(from, line.find('>', from) - from));
        }
    }
    return classes;
}

// The functions the handle's journal holds, each once in the order of its first call, but for
// `answers` (calls whose refusal is an answer or a clean-up, not a failure of the run).
inline std::vector<std::string> CalledFunctions(int handle, const std::set<std::string>& answers) {
    std::vector<std::string> calls;
    std::set<std::string> seen;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(handle)) {
        if (answers.count(entry.function) == 0 && seen.insert(entry.function).second) {
            calls.push_back(entry.function);
        }
    }
    return calls;
}

// Fails the first call of each of `functions` by the handle on its own, on a bench `reset`
// sets up afresh: `run` never passes, whether it answers a result or throws a status, and it
// reached the failed call.
template <typename Run>
void ExpectEachFirstCallFailsTheRun(int handle, const std::vector<std::string>& functions,
                                    const std::function<void()>& reset, Run run) {
    testing_support::EachCallFails sweep;
    sweep.handle = handle;
    sweep.reset = reset;
    sweep.expectFailed = [&](const testing_support::JournalCall&) {
        int32_t result = 0;
        try {
            result = static_cast<int32_t>(run());
        } catch (const CQuorErrorStatus& status) {
            result = status.GetCode();
        }
        EXPECT_NE(result, 0);
    };
    testing_support::ExpectEachCallFails(testing_support::FirstCalls(functions), sweep);
}

class LteFlowTest : public lte_testing::LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        driver_testing::g_statuses.clear();
        handle_->RegisterErrorStatusCallback(0, &driver_testing::KeepStatus);
        handle_->StartConfig().Assign(S_START_CONFIG{});
    }
    void Set(E_START_CONFIG_FLAG flag, uint8_t value = 1) {
        handle_->StartConfig().SetFlag(flag, value);
    }
    bool FlagOf(E_START_CONFIG_FLAG flag) { return handle_->GetStartConfig().Flag(flag); }
    void SetMmrf(size_t item, uint32_t word) { Phone().mmrf.items[item] = word; }
    QUORCalibrationLibrary_HANDLE& H() { return *handle_; }
    // A fresh handle and phone with the linearisation and supply capability given: the ET and
    // DPD support words and the DPD, CIM3 and ET ratmaps.
    void UseLinearisationCapability(uint32_t et, uint32_t dpd, uint32_t dpdRatmap,
                                    uint32_t cim3Ratmap, uint32_t etRatmap) {
        TearDown();
        SetUp();
        SetLteItem(kLteItemEtModuleSupport, et);
        SetLteItem(kLteItemDpdSupport, dpd);
        SetMmrf(kMmrfItemRatmapSupportDpdCal, dpdRatmap);
        SetMmrf(kMmrfItemRatmapSupportCim3Cal, cim3Ratmap);
        SetMmrf(kMmrfItemRatmapSupportEtCal, etRatmap);
    }

    // A fresh handle and phone of a Dorn or Elva generation (6, 7) with the transceiver
    // calibration's flags (FHC, AGC, APC) and the multiport setting its item needs.
    void UseDornOrElvaTrxCalibration(uint32_t generation) {
        TearDown();
        SetUp();
        Set(START_FLAG_LTE_FHC);
        Set(START_FLAG_LTE_AGC);
        Set(START_FLAG_LTE_APC);
        Set(START_FLAG_LTE_TWO_PORT_CAL);
        SetGeneration(generation);
    }

    // The item classes whose calibration started, in log order.
    static std::vector<std::string> ItemsStarted() {
        return ClassesStartedIn(mmrf_testing::g_lines);
    }
    // The code and detail of what `run` throws; code 0 when it throws nothing.
    template <typename Run>
    static std::pair<int32_t, std::string> Thrown(Run run) {
        try {
            run();
        } catch (const CQuorErrorStatus& status) {
            return {status.GetCode(), status.GetDetail()};
        }
        return {0, ""};
    }
    static std::string NotBuilt(const std::string& itemClass) {
        return itemClass + " is not built in this library";
    }
};

}  // namespace lte_flow_testing
}  // namespace QUORCalibrationLibrary
