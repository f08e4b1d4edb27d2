#pragma once
// What the production-run tests of the RATs share: the sample files of examples/, a phone's
// NVRAM records, a DUT's link to the tester, the banners of the items in a DUT's log, the
// error records a run delivered, several DUTs started at once on their own threads, and the
// calls of a passing run that each failed on its own must fail the run.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "handle/start_test_support.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace start_testing {

inline std::string Example(const std::string& name) {
    return ReadFile(std::string(QUORCAL_EXAMPLES_DIR) + "/" + name);
}

// A phone's NVRAM record (its first record), empty when it has none.
inline std::vector<uint8_t> Record(int id, const std::string& lid) {
    return quorsim::phone::NvramRecord(id, lid, 1).value_or(std::vector<uint8_t>{});
}

template <typename T>
T RecordAs(int id, const std::string& lid, size_t offset = 0) {
    T value{};
    const std::vector<uint8_t> bytes = Record(id, lid);
    EXPECT_GE(bytes.size(), offset + sizeof value) << lid;
    if (bytes.size() >= offset + sizeof value) {
        std::memcpy(&value, bytes.data() + offset, sizeof value);
    }
    return value;
}

// The true loss of a DUT's Tx and Rx connections and the cable loss the instrument knows of
// them, flat over the bands.
struct Link {
    double trueTxDb = 0.0;
    double configuredTxDb = 0.0;
    double trueRxDb = 0.0;
    double configuredRxDb = 0.0;
};

// The links a RAT's production run is calibrated on: a short cable, a lossy one the
// instrument compensates, and a short one with the tester's noise.
struct LinkCase {
    const char* name;
    Link link;
    quorsim::NoiseSigma sigma;
};
inline std::vector<LinkCase> ShortLossyAndNoisyLinks() {
    quorsim::NoiseSigma noisy;
    noisy.powerDb = 0.05;
    noisy.frequencyHz = 10.0;
    noisy.rxLevelDb = 0.05;
    return {
        {"short cable", Link{}, {}},
        {"lossy compensated cable", Link{6.5, 6.5, 4.0, 4.0}, {}},
        {"noise on", Link{0.8, 0.8, 1.1, 1.1}, noisy},
    };
}

// The phones 0 to count - 1 take the bench's named profile.
inline void UseProfile(const char* name, int count = 8) {
    for (int id = 0; id < count; ++id) {
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(id, name)) << name;
    }
}

// The banners that open and close an item's log (the close only when it passed).
inline std::string StartBanner(const std::string& item) {
    return "-------------- " + item + " start --------------";
}
inline std::string EndBanner(const std::string& item) {
    return "--------------- " + item + " end ---------------";
}

// Each item opened and closed in its turn, and the run ended with "Calibration Done.".
inline void ExpectEveryItemStartedAndPassed(const std::string& log,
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

// The error statuses (not the notices) the error callback received.
inline std::vector<S_ERROR_STATUS_RECORD> Errors() {
    std::vector<S_ERROR_STATUS_RECORD> errors;
    for (const S_ERROR_STATUS_RECORD& record : g_received.errors) {
        if (record.kind == 2) {
            errors.push_back(record);
        }
    }
    return errors;
}

// Starts every DUT (id, files, result) at once, each on its own thread with its handle id,
// and waits for all of them.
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

// Eight phones of `profile` started together on one tester, then phones 0 and 5 each alone
// on a fresh bench: `check` holds what a DUT's run must give, `records` what a phone holds
// afterwards. Each phone holds the same alone as together, and phones 0 and 1 differ (the
// same records on two phones would mean one phone's results reached another).
template <typename Dut, typename Check, typename Records>
void ExpectEightTogetherAsEachAlone(const char* profile, Check check, Records records) {
    std::vector<std::unique_ptr<Dut>> duts;
    for (uint32_t id = 0; id < 8; ++id) {
        duts.push_back(std::make_unique<Dut>(id));
    }
    StartTogether(duts);
    std::map<uint32_t, decltype(records(0))> together;
    for (const auto& dut : duts) {
        EXPECT_EQ(dut->result, 0) << dut->id;
        check(*dut);
        together[dut->id] = records(static_cast<int>(dut->id));
    }
    EXPECT_NE(together[0], together[1]);
    for (uint32_t id : {0u, 5u}) {
        quorsim::ResetBench();
        UseProfile(profile);
        Dut alone(id);
        EXPECT_EQ(alone.Start(), 0);
        EXPECT_EQ(records(static_cast<int>(id)), together[id]) << "phone " << id;
    }
}

// The calls of every run whose refusal is not a failure of the run, each by its rule: the end
// of the run, whose failures are only logged; a name asked for the log only; a capability
// query whose refusal is its answer (no CA table); a yes/no question (not in carkit mode);
// the mark and the release around an item, whose refusals are logged; the common
// information at the end, whose outcome never changes the run's result.
inline const std::set<std::string>& CallsWhoseFailureIsLogged() {
    static const std::set<std::string> calls = {
        "VANTIX_Common_Disconnect_r",          "VANTIX_Common_Deinitialize_r",
        "VANTIX_Common_GetInstrumentTypeName", "QUOR_ERf_GetRfCaConfigV7_r",
        "VANTIX_Common_IsCarkitMode_r",        "VANTIX_Common_MarkSyncPhase_r",
        "VANTIX_Instrument_UNLOCK_r",          "QUOR_QueryTargetVersion_r",
        "VANTIX_Common_GetInstrumentInfo_r",
    };
    return calls;
}

// The distinct calls a DUT's passing run made, in their first order, but those whose failure
// is only logged.
inline std::vector<std::string> CallsThatMustFailTheRun(int id,
                                                        const std::set<std::string>& logged) {
    std::vector<std::string> calls;
    for (const testing_support::JournalCall& call :
         testing_support::DistinctJournalCalls(id, logged)) {
        calls.push_back(call.function);
    }
    return calls;
}

// Fails each call on its own (its first call on handle 0) on a bench `prepare` sets up anew;
// `start` runs the DUT and gives its result and log: never a pass, never "Calibration Done.",
// and the run reached the failed call. A shard fails only its share of the calls.
inline void ExpectEachCallFailingFailsTheRun(const std::vector<std::string>& calls,
                                             const std::function<void()>& prepare,
                                             const std::function<int32_t(std::string* log)>& start,
                                             testing_support::SweepShard shard = {}) {
    testing_support::EachCallFails sweep;
    sweep.handle = 0;
    sweep.shard = shard;
    sweep.errorText = "injected";
    sweep.reset = [&] {
        quorsim::ResetBench();
        prepare();
    };
    sweep.expectFailed = [&](const testing_support::JournalCall&) {
        std::string log;
        EXPECT_NE(start(&log), 0);
        EXPECT_EQ(log.find("Calibration Done."), std::string::npos);
    };
    testing_support::ExpectEachCallFails(testing_support::FirstCalls(calls), sweep);
}

}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
