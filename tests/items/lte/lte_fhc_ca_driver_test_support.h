#pragma once
// What the CA fast-hopping drivers' tests share: a look into the captured log, the run that
// fails each phone and instrument call of a good run on its own, and the cases the third and
// fifth generations answer alike, written once over the generation's fixture (suite
// `LteFhcCaGenerations`).
//
// Such a fixture gives what differs: `RunGeneration()`, the run on the real items (0, or the
// item's result with `status_` and `text_` set); `ExpectTxAtTruth(tolerance)` and
// `ExpectRxAtTruth(tolerance)`; `kLeftOutResultDetail`, what the failure names when the phone
// leaves out a result; `ARecordOfTxSteps(steps)`, the probe's list of one band-1 record with
// one Tx entry of `steps` points; `UseInstrument`, `RunProbe` and `HeadersPerCommand`.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "quorsim/control.h"
#include "quorsim/lte_fhc_ca_v3.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace lte_testing {

inline bool Logged(const testing_support::CapturedLog& log, const std::string& text) {
    for (const auto& line : log.Lines()) {
        if (line.text.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Each call the good run made (`run` answers 0 and leaves the status 0), failed on its own at
// its own occurrence on a fresh bench (`reset`), ends the run with a failure status. The run
// must have made `required` calls.
inline void ExpectEachFailedCallFailsTheRun(int handle, const std::function<uint32_t()>& run,
                                            const std::function<int32_t()>& status,
                                            const std::function<void()>& reset,
                                            const std::vector<std::string>& required,
                                            testing_support::SweepShard shard = {}) {
    quorsim::journal::Clear();
    ASSERT_EQ(run(), 0u);
    // Answers that are not results: a port number, a car kit, the car-kit mode.
    const auto calls =
        testing_support::JournalCalls(handle, {"VANTIX_Common_IsCarkitMode_r",
                                               "VANTIX_LTE_GetRfCarkit_r", "VANTIX_LTE_GetRfPort_r",
                                               // Only logged when it fails.
                                               "QUOR_ERf_SetNsftTxPowerOffset_r"});
    for (const std::string& function : required) {
        ASSERT_TRUE(testing_support::CallsInclude(calls, function)) << function;
    }
    testing_support::EachCallFails sweep;
    sweep.handle = handle;
    sweep.shard = shard;
    sweep.reset = reset;
    sweep.expectFailed = [&](const testing_support::JournalCall&) {
        EXPECT_NE(run(), 0u);
        EXPECT_NE(status(), 0);
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

template <typename Generation>
class LteFhcCaGenerations : public Generation {};

TYPED_TEST_SUITE_P(LteFhcCaGenerations);

TYPED_TEST_P(LteFhcCaGenerations, NoiseOnTheReadingsStaysWithinTheirScatter) {
    quorsim::rf::SetNoise({0.05, 0.0, 0.05, 0.0});
    ASSERT_EQ(this->RunGeneration(), 0u) << this->text_;
    this->ExpectTxAtTruth(32 * 0.05 * 4 + 1);
    this->ExpectRxAtTruth(32 * 0.05 * 4 + 1);
}

TYPED_TEST_P(LteFhcCaGenerations, APhoneLeavingOutAResultFailsTheRun) {
    quorsim::lte_fhc_ca_v3::Faults faults;
    faults.dropLastType1Result = true;
    quorsim::lte_fhc_ca_v3::SetFaults(this->Id(), faults);
    EXPECT_NE(this->RunGeneration(), 0u);
    EXPECT_EQ(this->status_, 4005);
    EXPECT_NE(this->text_.find(TypeParam::kLeftOutResultDetail), std::string::npos) << this->text_;
}

// A record whose Tx steps alone pass the instrument's 100 fails before any command.
TYPED_TEST_P(LteFhcCaGenerations, ARecordThatAloneBreaksALimitFailsNamingItsBand) {
    this->UseInstrument(100, 1500, 1);
    EXPECT_EQ(this->RunProbe(TypeParam::ARecordOfTxSteps(101)), 3000);
    EXPECT_NE(this->text_.find("Band 1 alone exceeds the support steps: TX Step 101 (MAX 100)"),
              std::string::npos)
        << this->text_;
    EXPECT_TRUE(this->HeadersPerCommand().empty());
}

REGISTER_TYPED_TEST_SUITE_P(LteFhcCaGenerations, NoiseOnTheReadingsStaysWithinTheirScatter,
                            APhoneLeavingOutAResultFailsTheRun,
                            ARecordThatAloneBreaksALimitFailsNamingItsBand);

}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
