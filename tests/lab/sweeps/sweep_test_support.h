#pragma once
// The lines the sweeps' tests read back: those under one section of the run's first report
// file, in order, without blanks at their ends.

#include <string>
#include <utility>
#include <vector>

#include "handle/handle_test_support.h"
#include "handle/library_handle.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {
namespace sweep_testing {

// "[section]" with the settings ("key = value" each), those named in `changes` ("key = value"
// lines) replaced and the others of `changes` added.
inline std::string CfgSection(const std::string& section,
                              std::vector<std::pair<std::string, std::string>> settings,
                              const std::string& changes) {
    for (const std::string& line : testing_support::SplitLines(changes)) {
        const size_t eq = line.find(" = ");
        if (eq == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 3);
        bool found = false;
        for (auto& [k, v] : settings) {
            if (k == key) {
                v = value;
                found = true;
            }
        }
        if (!found) {
            settings.push_back({key, value});
        }
    }
    std::string text = "[" + section + "]\n";
    for (const auto& [k, v] : settings) {
        text += k + " = " + v + "\n";
    }
    return text;
}

// Without the driver's timing lines (" Start Time:...", "Total: ... ms"), which it writes
// under an item's own section.
inline std::vector<std::string> ReportSectionLines(QUORCalibrationLibrary_HANDLE* handle,
                                                   testing_support::TemporaryFolder& folder,
                                                   const std::string& header) {
    handle->FlushReports(false);
    std::vector<std::string> lines;
    bool inside = false;
    for (std::string line :
         testing_support::SplitLines(testing_support::ReadFile(folder.File("run.csv")))) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) {
            line.pop_back();
        }
        if (!line.empty() && line[0] == '[') {
            inside = line == header;
            continue;
        }
        const size_t first = line.find_first_not_of(' ');
        const bool timing =
            first != std::string::npos &&
            (line.compare(first, 11, "Start Time:") == 0 || line.compare(first, 6, "Total:") == 0);
        if (inside && !timing) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The instrument connected, as a lab run leaves it for the items that lock it; the journal
// starts empty after it.
inline void ConnectInstrument(int handle) {
    ASSERT_EQ(platform::VANTIX_OccupyHandler(handle), 0);
    S_INSTRUMENT_START_RECORD record{};
    ASSERT_EQ(platform::VANTIX_Common_Initialize_r(handle, &record, sizeof record), 0);
    quorsim::journal::Clear();
}

// Each distinct call of the good run just made (its journal cleared before it), failing from
// its first answer on, makes `run` answer 1. Left out: the calls whose failure is only logged
// or whose refusal is an answer (a support query that fails skips the query it asks about).
inline void ExpectEveryCallFailsTheRun(int handle, size_t fewestCalls,
                                       const std::function<uint32_t()>& run) {
    const std::vector<testing_support::JournalCall> calls = testing_support::DistinctJournalCalls(
        handle, {"QUOR_GetErrorString", "VANTIX_Instrument_UNLOCK_r",
                 "VANTIX_Common_MarkSyncPhase_r", "VANTIX_Common_IsCarkitMode_r",
                 "VANTIX_Common_GetLastErrorRecord_r", "QUOR_QueryIfFunctionSupportedByTarget_r"});
    ASSERT_GE(calls.size(), fewestCalls);
    testing_support::EachCallFails sweep;
    sweep.handle = handle;
    sweep.times = 0;
    sweep.expectFailed = [&](const testing_support::JournalCall&) { EXPECT_EQ(run(), 1u); };
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace sweep_testing
}  // namespace QUORCalibrationLibrary
