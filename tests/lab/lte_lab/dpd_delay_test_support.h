#pragma once
// What the DPD path-delay search tests on an LTE phone fixture share: the log lines and the
// journalled fields of a command, and the instrument the driver holds around the search.

#include <gtest/gtest.h>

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

}  // namespace dpd_delay_testing
}  // namespace QUORCalibrationLibrary
