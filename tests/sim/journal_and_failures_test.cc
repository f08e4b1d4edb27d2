/*
 * Checks the bench's bookkeeping around the platform calls: the journal of calls, failures
 * injected by function name, and the simulated time charged to each handle. A test first arms a
 * failure or sets a cost, then makes platform calls, and last reads the journal, the pending
 * failures or the elapsed time. Arming must come first, since only later calls are affected. One
 * test runs several threads against the same journal and failure list, to show that both count
 * calls in the same order.
 */
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "sim/sim_test_support.h"

namespace quorsim_test {
namespace {

using JournalAndFailuresTest = BenchTest;

TEST_F(JournalAndFailuresTest, JournalKeepsCallsInOrderWithHandleAndKeyFields) {
    // Connecting journals two calls, the handler occupation and the initialisation, which is why
    // the list below starts with them and the shared release lands at index 3.
    ASSERT_EQ(ConnectInstrument(3), 0);
    unsigned int mode = 0;
    platform::VANTIX_Common_GetMultiDutTestMode_r(3, &mode);
    platform::VANTIX_Instrument_ReleaseShared_r(3, 1, "GINST");
    platform::VANTIX_Instrument_UNLOCK_r(3);
    platform::QUOR_QueryIfFunctionSupportedByTarget_r(5, 1000, "QUOR_ERf_GetRfCapability_r");

    const std::vector<quorsim::JournalEntry> entries = quorsim::journal::Entries();
    const std::vector<std::string> functions = {"VANTIX_OccupyHandler",
                                                "VANTIX_Common_Initialize_r",
                                                "VANTIX_Common_GetMultiDutTestMode_r",
                                                "VANTIX_Instrument_ReleaseShared_r",
                                                "VANTIX_Instrument_UNLOCK_r",
                                                "QUOR_QueryIfFunctionSupportedByTarget_r"};
    // Stops the test on a different size, since the loop indexes both lists with one counter.
    ASSERT_EQ(entries.size(), functions.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].function, functions[i]);
        if (i > 0) {
            // Only the order is required: sequence numbers must rise but may leave gaps.
            EXPECT_GT(entries[i].sequence, entries[i - 1].sequence);
        }
    }
    EXPECT_EQ(entries[3].handle, 3);
    EXPECT_EQ(entries[3].fields, "mode=1 name=GINST");
    EXPECT_EQ(entries[5].handle, 5);
    EXPECT_EQ(entries[5].fields, "timeout=1000 name=QUOR_ERf_GetRfCapability_r");
    // Only a part of the text is compared, so other fields of the initialisation may change
    // without breaking this check.
    EXPECT_NE(entries[1].fields.find("dut=3"), std::string::npos) << entries[1].fields;

    EXPECT_EQ(quorsim::journal::EntriesOf(5).size(), 1u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_Instrument_UNLOCK_r", 3), 1u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_Instrument_UNLOCK_r", 4), 0u);
    quorsim::journal::Clear();
    EXPECT_TRUE(quorsim::journal::Entries().empty());
}

TEST_F(JournalAndFailuresTest, NthCallFailsWithTheChosenResultAndText) {
    quorsim::FailureSpec spec;
    spec.function = "QUOR_C2K_GetCapabilityFormat";
    // Counted over calls of this function, so the first call succeeds, the second fails and the
    // third succeeds again.
    spec.nthCall = 2;
    spec.result = 77;
    spec.errorText = "C2K modem asleep";
    quorsim::failures::Inject(spec);
    quorsim::PhoneProfile profile;
    profile.c2kCapabilityFormat = 1;
    quorsim::phone::SetProfile(0, profile);

    unsigned int format = 0;
    EXPECT_EQ(platform::QUOR_C2K_GetCapabilityFormat(0, &format), 0);
    EXPECT_EQ(format, 1u);
    // The first call did not use up the failure; it stays pending until the second call meets it.
    EXPECT_EQ(quorsim::failures::Pending(), 1u);

    // 9 is neither the profile's answer, 1, nor the cleared value, 0, so the check below can tell
    // an output that was cleared from one left untouched or filled as usual.
    format = 9;
    EXPECT_EQ(platform::QUOR_C2K_GetCapabilityFormat(0, &format), 77);
    EXPECT_EQ(format, 0u) << "a failing call leaves no answer";
    // The injected text is found through the injected result code, so a test can follow a failure
    // as a caller would, from code to message.
    EXPECT_STREQ(platform::QUOR_GetErrorString(77), "C2K modem asleep");
    EXPECT_EQ(quorsim::failures::Pending(), 0u);

    EXPECT_EQ(platform::QUOR_C2K_GetCapabilityFormat(0, &format), 0);
    // Without a handle, Count takes in the calls of all handles: one success, one failure, one
    // success.
    EXPECT_EQ(quorsim::journal::Count("QUOR_C2K_GetCapabilityFormat"), 3u)
        << "failed calls are journaled too";
}

TEST_F(JournalAndFailuresTest, FailingCallsThatReturnATextReturnAnEmptyText) {
    for (const char* function : {"VANTIX_Common_GetInstrumentTypeName", "QUOR_GetErrorString"}) {
        // With nthCall, times and result left at their defaults, the next call fails once. These
        // functions return text and no code, so an empty string is their only sign of failure, and
        // the repeated calls below must give the usual text again.
        quorsim::FailureSpec spec;
        spec.function = function;
        quorsim::failures::Inject(spec);
    }
    EXPECT_STREQ(platform::VANTIX_Common_GetInstrumentTypeName(0, 5), "");
    EXPECT_STREQ(platform::QUOR_GetErrorString(3), "");
    EXPECT_EQ(quorsim::failures::Pending(), 0u);
    EXPECT_STREQ(platform::VANTIX_Common_GetInstrumentTypeName(0, 5), "QSIM-RCT800");
    EXPECT_STREQ(platform::QUOR_GetErrorString(3), "Invalid argument");
}

TEST_F(JournalAndFailuresTest, FailuresCanRepeatAndBeLimitedToOneHandle) {
    quorsim::FailureSpec spec;
    spec.function = "VANTIX_Instrument_LOCK_r";
    // A failure with times 0 is never used up, so it still counts as pending after three failed
    // calls and goes away only with Clear.
    spec.times = 0;  // every call from the first on
    spec.handle = 1;
    spec.result = 42;
    quorsim::failures::Inject(spec);
    ASSERT_EQ(ConnectInstrument(1), 0);
    ASSERT_EQ(ConnectInstrument(2), 0);

    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(platform::VANTIX_Instrument_LOCK_r(1), 42) << attempt;
    }
    EXPECT_EQ(platform::VANTIX_Instrument_LOCK_r(2), 0);
    // The refused calls of handle 1 did not take the lock; otherwise handle 2 could not hold it
    // now.
    EXPECT_EQ(quorsim::instrument::LockHolder(), 2);
    EXPECT_EQ(quorsim::failures::Pending(), 1u);
    quorsim::failures::Clear();
    EXPECT_EQ(quorsim::failures::Pending(), 0u);
}

// Several DUT threads call at once: the call that fails is the nth of the journal, so a test
// reading the journal finds the failure where it injected it.
TEST_F(JournalAndFailuresTest, FailingCallIsTheNthInTheJournalWhateverTheThreads) {
    constexpr int kThreads = 4;
    constexpr int kCallsPerThread = 8;
    // Must not exceed 4 * 8 = 32 calls, or no call of a round would fail.
    constexpr unsigned int kNth = 13;
    const char* const function = "VANTIX_Common_GetMultiDutTestMode_r";
    int misplaced = 0;
    for (int round = 0; round < 150; ++round) {
        // Empties the journal so that its index counts this round's calls alone. The injected
        // failure must also count from its own injection: 32 calls precede the second round, yet
        // the 13th call of that round has to fail.
        quorsim::journal::Clear();
        quorsim::FailureSpec spec;
        spec.function = function;
        spec.nthCall = kNth;
        spec.result = 55;
        quorsim::failures::Inject(spec);

        // A starting gate: each thread adds itself and waits until all four have arrived, so that
        // their calls overlap instead of running one thread after another.
        std::atomic<int> arrived{0};
        // Each thread writes only its own slot, and the slots are read after the joins, so no lock
        // is needed.
        std::array<int, kThreads> failedCalls{};
        std::vector<std::thread> threads;
        for (int handle = 0; handle < kThreads; ++handle) {
            // The handle is captured by value because the loop variable changes while the threads
            // run; the shared objects are captured by reference and outlive the joins.
            threads.emplace_back([&, handle] {
                ++arrived;
                while (arrived.load() < kThreads) {
                    std::this_thread::yield();
                }
                for (int i = 0; i < kCallsPerThread; ++i) {
                    unsigned int mode = 0;
                    if (platform::VANTIX_Common_GetMultiDutTestMode_r(handle, &mode) == 55) {
                        ++failedCalls[static_cast<std::size_t>(handle)];
                    }
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }

        int failingHandle = -1;
        int failures = 0;
        for (int handle = 0; handle < kThreads; ++handle) {
            failures += failedCalls[static_cast<std::size_t>(handle)];
            if (failedCalls[static_cast<std::size_t>(handle)] != 0) {
                failingHandle = handle;
            }
        }
        // Two failures would mean that two threads both took themselves for the 13th call, none
        // that the count skipped it. With exactly one, failingHandle is certain.
        ASSERT_EQ(failures, 1) << "round " << round;
        const std::vector<quorsim::JournalEntry> entries = quorsim::journal::Entries();
        ASSERT_EQ(entries.size(), static_cast<std::size_t>(kThreads * kCallsPerThread));
        // The journal counts from zero, so the 13th call is entry 12. Mismatches are added up and
        // checked after the last round, so one does not end the search early.
        if (entries[kNth - 1].handle != failingHandle) {
            ++misplaced;
        }
    }
    EXPECT_EQ(misplaced, 0) << "rounds whose failing call was not the journal's nth";
}

// A failed call leaves no value a caller could take for a measurement or a loss: each output
// starts out as a plausible value and ends as NaN, whether the call fails by injection or for
// want of a place or a state it needs.
TEST_F(JournalAndFailuresTest, FailedReadingsAndLossQueriesLeaveNaN) {
    ASSERT_EQ(ConnectInstrument(0), 0);
    // Wraps calls of different signatures into one form, a result code and a single output, so
    // that the loop below can check them alike.
    struct Case {
        const char* function;
        std::function<int(double*)> call;  // fills the output it is given
    };
    // The order matters: the check after the loop picks the C2K level reading by its index, 1.
    const Case cases[] = {
        {"QUOR_C2K_ReadCurrentTxPower_r",
         [](double* out) { return platform::QUOR_C2K_ReadCurrentTxPower_r(0, 1000, out); }},
        {"QUOR_C2K_Rssi_r",
         [](double* out) {
             // Both levels of both readings start at a believable -60 dBm, so a call that fails
             // without touching them is caught.
             C2kRssiReading readings[2];
             for (C2kRssiReading& reading : readings) {
                 reading.mainDbm = reading.diversityDbm = -60.0;
             }
             const int result = platform::QUOR_C2K_Rssi_r(0, 1000, 2, readings);
             // Any reading left a number would do: report the first that is not NaN.
             *out = std::numeric_limits<double>::quiet_NaN();
             // The output stays NaN only if all four levels are NaN; a single leftover -60.0 is
             // enough to fail the check.
             for (const C2kRssiReading& reading : readings) {
                 for (const double level : {reading.mainDbm, reading.diversityDbm}) {
                     if (!std::isnan(level)) {
                         *out = level;
                     }
                 }
             }
             return result;
         }},
        {"VANTIX_LTE_GetRxCableLoss_r",
         [](double* out) { return platform::VANTIX_LTE_GetRxCableLoss_r(0, 1, 21400, out); }},
        {"VANTIX_LTE_GetRxCableLoss_V2_r",
         [](double* out) {
             return platform::VANTIX_LTE_GetRxCableLoss_V2_r(0, 1, 21400, 1, 2, out);
         }},
        {"VANTIX_NR_GetCableLossOffsetByBand_r",
         [](double* out) {
             return platform::VANTIX_NR_GetCableLossOffsetByBand_r(0, 78, 1, 35000, 0, 1, out);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        // The code 5 comes back through the wrapper unchanged, which shows that the injected
        // failure stopped the call and not some other refusal.
        FailNextCall(c.function, 5);
        // An ordinary number to start from: were it NaN already, a call that never wrote its
        // output would pass.
        double out = 1.5;
        EXPECT_EQ(c.call(&out), 5);
        EXPECT_TRUE(std::isnan(out)) << out;
    }
    // Without a receiver on, the C2K level reading fails the same way.
    double out = 1.5;
    // The loop used up its injected failures, so this refusal is the bench's own. Its code is not
    // fixed here, only that it is not zero.
    EXPECT_NE(cases[1].call(&out), 0);
    EXPECT_TRUE(std::isnan(out)) << out;
}

TEST_F(JournalAndFailuresTest, InjectedInstrumentFailureLeavesItsLastErrorRecord) {
    quorsim::FailureSpec spec;
    spec.function = "VANTIX_Common_Initialize_r";
    // The call's result and the record's code are separate: initialisation returns -1 while the
    // last-error record carries 5000.
    spec.result = -1;
    spec.errorCode = 5000;
    spec.errorText = "No instrument answers at GPIB0::20::INSTR";
    quorsim::failures::Inject(spec);

    S_INSTRUMENT_ERROR_STATUS_RECORD record{};
    // Asked before the failure, so that the record found afterwards is known to come from it.
    EXPECT_NE(platform::VANTIX_Common_GetLastError_r(6, &record), 0) << "nothing failed yet";
    EXPECT_EQ(ConnectInstrument(6), -1);
    // An injected failure also withholds the call's effect: the connection is not marked as
    // initialised.
    EXPECT_FALSE(quorsim::instrument::Connection(6).initialised);
    ASSERT_EQ(platform::VANTIX_Common_GetLastError_r(6, &record), 0);
    EXPECT_EQ(record.code, 5000u);
    EXPECT_EQ(record.kind, kInstrumentStatusKindError);
    EXPECT_STREQ(record.message, "No instrument answers at GPIB0::20::INSTR");
    EXPECT_STREQ(record.itemText, "VANTIX_Common_Initialize_r");
}

TEST_F(JournalAndFailuresTest, LatencyIsChargedPerHandleOnlyWhenEnabled) {
    unsigned int mode = 0;
    platform::VANTIX_Common_GetMultiDutTestMode_r(0, &mode);
    EXPECT_EQ(quorsim::latency::TotalElapsedMs(), 0u);

    quorsim::latency::Enable(true);
    quorsim::latency::SetDefaultMs(5);
    // A cost set for a function takes the place of the default and is not added to it.
    quorsim::latency::SetMs("VANTIX_Common_Reset_r", 1200);
    platform::VANTIX_Common_GetMultiDutTestMode_r(0, &mode);
    platform::VANTIX_Common_Reset_r(0);
    platform::VANTIX_Common_GetMultiDutTestMode_r(1, &mode);
    // 1200 for the reset and 5 for the one mode query made after enabling. The query before that
    // is not charged later, or this would be 1210.
    EXPECT_EQ(quorsim::latency::ElapsedMs(0), 1205u);
    EXPECT_EQ(quorsim::latency::ElapsedMs(1), 5u);
    EXPECT_EQ(quorsim::latency::TotalElapsedMs(), 1210u);
}

TEST_F(JournalAndFailuresTest, LookupsReachingNoDeviceCostNoBenchTimeUnlessGivenACost) {
    quorsim::latency::Enable(true);
    quorsim::latency::SetDefaultMs(5);
    unsigned int v[4] = {};
    EXPECT_STREQ(platform::VANTIX_Common_GetInstrumentTypeName(2, 5), "QSIM-RCT800");
    EXPECT_STREQ(platform::QUOR_GetErrorString(3), "Invalid argument");
    platform::VANTIX_GetDLLVer(&v[0], &v[1], &v[2], &v[3]);
    platform::QUOR_GetDLLVer(&v[0], &v[1], &v[2], &v[3]);
    // Neither the default cost nor the handle passed to the type name lookup brings a charge for
    // these four calls.
    EXPECT_EQ(quorsim::latency::TotalElapsedMs(), 0u);
    // The instrument calls beside them still cost the default.
    unsigned int mode = 0;
    platform::VANTIX_Common_GetMultiDutTestMode_r(2, &mode);
    EXPECT_EQ(quorsim::latency::ElapsedMs(2), 5u);
    quorsim::latency::SetMs("VANTIX_Common_GetInstrumentTypeName", 3);
    platform::VANTIX_Common_GetInstrumentTypeName(2, 5);
    // 5 from the mode query plus the 3 just set; the earlier, free lookup is not charged
    // afterwards.
    EXPECT_EQ(quorsim::latency::ElapsedMs(2), 8u);
}

TEST_F(JournalAndFailuresTest, EachKindOfCallCostsItsOwnSimulatedTime) {
    struct Row {
        const char* function;
        quorsim::CallKind kind;
    };
    // The three VANTIX_GGE names fall into three different kinds, so a function's prefix alone
    // does not settle its cost.
    const Row rows[] = {
        {"QUOR_Rf_MultiSlot_TX_Ex_r", quorsim::CallKind::kPhoneCommand},
        {"QUOR_NVRAM_4Bytes_LID_Write_Ex_r", quorsim::CallKind::kNvram},
        {"ZEB_GetRfTemperature_r", quorsim::CallKind::kPhoneCommand},
        {"SP_QUOR_Wrapper_ConnectTargetByUsb_r", quorsim::CallKind::kPhoneCommand},
        {"QuorConn_GetMdSrv", quorsim::CallKind::kPhoneCommand},
        {"VANTIX_GGE_EDGE_APCDCOffset_Iteration_r", quorsim::CallKind::kMeasurement},
        {"VANTIX_GGE_SwitchRfPort_r", quorsim::CallKind::kSwitch},
        {"VANTIX_GGE_AGC_PreSettings_r", quorsim::CallKind::kInstrumentSetting},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(quorsim::latency::KindOf(row.function), row.kind) << row.function;
    }

    quorsim::latency::Enable(true);
    // Replaces the cost of one kind; the others keep their built-in costs, which the sums below
    // rely on.
    quorsim::latency::SetKindMs(quorsim::CallKind::kSwitch, 7);
    unsigned int mode = 0;
    platform::QUOR_Rf_Stop_Ex_r(3, 1000);                     // phone command, 15 ms
    platform::VANTIX_GGE_SwitchRfPort_r(3, 0, 2);             // switch, 7 ms
    platform::VANTIX_Common_GetMultiDutTestMode_r(3, &mode);  // other, 5 ms
    double measured = 0.0;
    platform::VANTIX_GGE_CrystalAFC_Iteration_r(3, &measured);  // measurement, 40 ms
    EXPECT_EQ(quorsim::latency::ElapsedMs(3), 15u + 7u + 5u + 40u);
    quorsim::latency::SetMs("QUOR_Rf_Stop_Ex_r", 100);
    platform::QUOR_Rf_Stop_Ex_r(3, 1000);
    // The function's own cost goes before that of its kind, and only from now on: 67 + 100 = 167,
    // with the first stop still at 15.
    EXPECT_EQ(quorsim::latency::ElapsedMs(3), 167u);
    // The tester was busy for the switch, the other call and the measurement only.
    EXPECT_EQ(quorsim::latency::TesterElapsedMs(3), 7u + 5u + 40u);
    EXPECT_EQ(quorsim::latency::KindMs(quorsim::CallKind::kSwitch), 7u);
    EXPECT_EQ(quorsim::latency::KindMs(quorsim::CallKind::kMeasurement), 40u);
}

}  // namespace
}  // namespace quorsim_test
