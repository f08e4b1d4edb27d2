#pragma once
// What the DPD path-delay search tests on an LTE phone fixture share: the log lines and the
// journalled fields of a command, and the instrument the driver holds around the search.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "items/lte/lte_linearisation_test_support.h"
#include "platform/sibling_calls.h"
#include "quorsim/control.h"

namespace QUORCalibrationLibrary {
namespace dpd_delay_testing {

// The log lines holding `part`, in order.
inline std::vector<std::string> LinesWith(const std::string& part) {
    std::vector<std::string> found;
    for (const std::string& line : mmrf_testing::g_lines) {
        if (line.find(part) != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

// The journalled fields of every call of `function` on the handle, in order.
inline std::vector<std::string> FieldsOn(int handle, const char* function) {
    std::vector<std::string> fields;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(handle)) {
        if (entry.function == function) {
            fields.push_back(entry.fields);
        }
    }
    return fields;
}

// The driver holds the shared instrument around the search, as a lab run does; the journal
// starts empty after the connection.
// The point lines ("[Band...") of the last report the handle flushed into `csvPath`: the file
// keeps the reports of earlier runs of a test, so only the last flush's part counts.
inline std::vector<std::string> LastReportBandLines(QUORCalibrationLibrary_HANDLE& handle,
                                                    const std::string& csvPath) {
    handle.FlushReports(false);
    std::string text = testing_support::ReadFile(csvPath);
    const size_t last = text.rfind("[Report Generation Time");
    text = last == std::string::npos ? "" : text.substr(last);
    std::vector<std::string> lines;
    for (const std::string& line : testing_support::SplitLines(text)) {
        if (line.rfind("[Band", 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

inline void ConnectInstrument(int handle) {
    ASSERT_EQ(platform::VANTIX_OccupyHandler(handle), 0);
    S_INSTRUMENT_START_RECORD record{};
    ASSERT_EQ(platform::VANTIX_Common_Initialize_r(handle, &record, sizeof record), 0);
    quorsim::journal::Clear();
}

// What a run with one step power gave: its code, its detail and the search starts sent.
struct StepPowerRun {
    int32_t code = 0;
    std::string detail;
    uint32_t starts = 0;
};

// The step power is taken up to what its 1/256 dB signed word holds once cut toward zero
// (127.99 dBm is 32765, -128.0 is -32768); one step past either end is refused with 1002
// naming `key` and the value, before any search starts. `run` runs the item at one power.
inline void ExpectStepPowerTakenToTheEdgeOfItsWord(
    const std::string& key, const std::function<StepPowerRun(const std::string& power)>& run) {
    const struct {
        const char* power;
        bool refused;
    } cases[] = {{"127.99", false}, {"-128.0", false}, {"128", true}, {"-128.004", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.power);
        const StepPowerRun r = run(c.power);
        if (c.refused) {
            EXPECT_EQ(r.code, 1002);
            EXPECT_NE(r.detail.find("Keyword:" + key + ", value:" + c.power), std::string::npos)
                << r.detail;
            EXPECT_EQ(r.starts, 0u);
        } else {
            EXPECT_EQ(r.code, 0) << r.detail;
            EXPECT_GT(r.starts, 0u);
        }
    }
}

}  // namespace dpd_delay_testing
}  // namespace QUORCalibrationLibrary
