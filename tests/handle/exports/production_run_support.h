#pragma once
// What the RATs' production-run tests share: the banners that open and close an item's log,
// the error statuses a run delivered, the journal's fields of a call, and the calls of a
// passing run that the per-call failure tests fail one at a time.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "handle/start_test_support.h"
#include "target/quor_target_information.h"

namespace QUORCalibrationLibrary {
namespace start_testing {

// A production-run test: a fresh bench before and after, the first eight phones of the named
// profile, and phones that answer their own capabilities, as in the shared library.
class ProductionRunTest : public ::testing::Test {
  protected:
    explicit ProductionRunTest(const char* profile) : profile_(profile) {}
    void SetUp() override {
        quorsim::ResetBench();
        g_received = Received{};
        UseProfile(profile_);
    }
    void TearDown() override { quorsim::ResetBench(); }

    void UseProfile(const char* name, int count = 8) {
        for (int id = 0; id < count; ++id) {
            ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(id, name)) << name;
        }
    }

    ScopedTargetInformationFactory target_{&BuildQuorTargetInformation};
    const char* profile_;
};

// Starts every DUT at once on its own thread through the multi-thread start; each keeps its
// result. A DUT has `id`, `files` and `result`.
template <typename Dut>
void StartTogether(std::vector<std::unique_ptr<Dut>>& duts) {
    std::vector<std::thread> threads;
    for (auto& dut : duts) {
        threads.emplace_back([&dut] {
            uint32_t context = dut->id;
            dut->result = QUORCalibrationLibrary_StartForMultiThreadW(
                dut->id, &dut->files.Record(), &OnMtStatus, &context, nullptr);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

inline std::string StartBanner(const std::string& item) {
    return "-------------- " + item + " start --------------";
}
inline std::string EndBanner(const std::string& item) {
    return "--------------- " + item + " end ---------------";
}

// Each item's banner opens in the log after the previous item's closed, and closes (it
// passed); "Calibration Done." follows the last.
inline void ExpectItemsStartedAndPassed(const std::string& log,
                                        const std::vector<std::string>& items) {
    size_t from = 0;
    for (const std::string& item : items) {
        const size_t started = log.find(StartBanner(item), from);
        ASSERT_NE(started, std::string::npos) << item;
        const size_t passed = log.find(EndBanner(item), started);
        ASSERT_NE(passed, std::string::npos) << item;
        from = passed;
    }
    EXPECT_NE(log.find("Calibration Done.", from), std::string::npos);
}

// The error statuses (kind 2) the error callback received.
inline std::vector<S_ERROR_STATUS_RECORD> Errors() {
    std::vector<S_ERROR_STATUS_RECORD> errors;
    for (const S_ERROR_STATUS_RECORD& record : g_received.errors) {
        if (record.kind == 2) {
            errors.push_back(record);
        }
    }
    return errors;
}

// The journal's fields of every call of that name the handle made, oldest first.
inline std::vector<std::string> AllFieldsOf(int handle, const std::string& function) {
    std::vector<std::string> fields;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(handle)) {
        if (entry.function == function) {
            fields.push_back(entry.fields);
        }
    }
    return fields;
}

// The calls a passing run makes whose refusal is not a failure of the run, each by its rule:
// the end of the run, whose failures are only logged; a name asked for the log only; a
// capability query whose refusal is its answer (no CA table); a yes/no question (not in
// carkit mode); the mark and the release around an item, whose refusals are logged.
inline const std::set<std::string> kCallsWhoseFailureIsLogged = {
    "VANTIX_Common_Disconnect_r",          "VANTIX_Common_Deinitialize_r",
    "VANTIX_Common_GetInstrumentTypeName", "QUOR_ERf_GetRfCaConfigV7_r",
    "VANTIX_Common_IsCarkitMode_r",        "VANTIX_Common_MarkSyncPhase_r",
    "VANTIX_Instrument_UNLOCK_r",
};

// Each distinct call the handle made, in the order of its first call, but those above.
inline std::vector<std::string> CallsToFail(int handle) {
    std::vector<std::string> calls;
    std::set<std::string> seen;
    for (const std::string& call : CallsOf(handle)) {
        if (seen.insert(call).second && kCallsWhoseFailureIsLogged.count(call) == 0) {
            calls.push_back(call);
        }
    }
    return calls;
}

// The next call of that name on the handle fails, once.
inline void FailNextCall(const std::string& call, int handle) {
    quorsim::FailureSpec spec;
    spec.function = call;
    spec.nthCall = 1;
    spec.times = 1;
    spec.handle = handle;
    spec.errorText = "injected";
    quorsim::failures::Inject(spec);
}

}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
