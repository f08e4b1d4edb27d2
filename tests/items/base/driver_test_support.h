#pragma once
// A real handle of the handle table for the driver tests: its CFG file written by the test,
// report files in a private folder, a connected simulated instrument, and the statuses and
// log lines it delivered.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "handle/handle_test_support.h"
#include "handle/library_handle.h"
#include "platform/sibling_calls.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "target/mmrf_capability_agent.h"
#include "target/quor_target_information.h"

namespace QUORCalibrationLibrary {
namespace driver_testing {

struct DeliveredStatus {
    uint32_t code;
    uint32_t kind;
    std::string item;
    std::string detail;
};
inline std::vector<DeliveredStatus> g_statuses;
inline std::vector<std::string> g_lines;

inline void QUORCAL_CALL KeepStatus(S_ERROR_STATUS_RECORD* status) {
    const size_t detailLength = strnlen(status->extraMessage, sizeof status->extraMessage);
    g_statuses.push_back({status->code, status->kind, status->itemText,
                          std::string(status->extraMessage, detailLength)});
}
inline void QUORCAL_CALL KeepLine(const char* line) {
    g_lines.emplace_back(line);
}

// The report rows a test asked for with KeepReportRows, in order.
inline std::vector<S_REPORT_ITEM_T> g_rows;
inline int32_t QUORCAL_CALL KeepRow(void*, S_REPORT_ITEM_T* row) {
    g_rows.push_back(*row);
    return 0;
}
// The failed rows of an item name beginning with `item`.
inline std::vector<S_REPORT_ITEM_T> FailedRows(const std::string& item) {
    std::vector<S_REPORT_ITEM_T> failed;
    for (const S_REPORT_ITEM_T& row : g_rows) {
        if (row.result == 0 && std::string(row.item).rfind(item, 0) == 0) {
            failed.push_back(row);
        }
    }
    return failed;
}

// The rows of exactly the item name `item`, in order.
inline std::vector<S_REPORT_ITEM_T> RowsNamed(const std::string& item) {
    std::vector<S_REPORT_ITEM_T> rows;
    for (const S_REPORT_ITEM_T& row : g_rows) {
        if (item == row.item) {
            rows.push_back(row);
        }
    }
    return rows;
}

// Log lines holding `part`, in order.
inline std::vector<std::string> LinesWith(const std::string& part) {
    std::vector<std::string> found;
    for (const std::string& line : g_lines) {
        if (line.find(part) != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

// What a probe item's step does on its next call: nothing (an empty step), or record or throw
// something. Each call takes the next step of its queue; an empty queue does nothing.
using Step = std::function<void(CQuorErrorStatus& status)>;
inline void RunNext(std::deque<Step>& steps, CQuorErrorStatus& status) {
    if (steps.empty()) {
        return;
    }
    const Step step = steps.front();
    steps.pop_front();
    if (step) {
        step(status);
    }
}
inline Step ThrowCode(uint32_t code) {
    return [code](CQuorErrorStatus&) {
        throw static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(code);
    };
}
// Fills the item's error status with the code, RAT and detail and throws a copy of it.
inline Step ThrowError(int32_t code, E_RAT_INDEX_T rat, const char* detail = "probe") {
    return [code, rat, detail](CQuorErrorStatus& status) {
        status.SetRatItemMode(rat, ITEM_INDEX_NSFT, MODE_INDEX_NONE);
        status.SetError(code, detail);
        throw status;
    };
}

// A little-endian field of a record the phone holds; -1 when it holds none.
inline int64_t NvramRecordField(int handle, const char* lid, size_t offset, size_t size,
                                bool isSigned) {
    const auto record = quorsim::phone::NvramRecord(handle, lid, 1);
    if (!record || record->size() < offset + size) {
        return -1;
    }
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i) {
        value |= static_cast<uint64_t>((*record)[offset + i]) << (8 * i);
    }
    if (isSigned && size < 8 && (value >> (8 * size - 1) & 1u) != 0) {
        value |= ~uint64_t{0} << (8 * size);
    }
    return static_cast<int64_t>(value);
}

class DriverTest : public testing_support::OccupiedHandleTest {
  protected:
    explicit DriverTest(uint32_t id = 6) : OccupiedHandleTest(id) {}

    void SetUp() override {
        quorsim::ResetBench();
        g_statuses.clear();
        g_lines.clear();
        factory_ = std::make_unique<ScopedTargetInformationFactory>(&BuildQuorTargetInformation);
        OccupiedHandleTest::SetUp();
        handle_->RegisterLogCallback(&KeepLine);
        handle_->RegisterErrorStatusCallback(0, &KeepStatus);
        handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
        ASSERT_EQ(platform::VANTIX_OccupyHandler(Id()), 0);
        S_INSTRUMENT_START_RECORD record{};
        ASSERT_EQ(platform::VANTIX_Common_Initialize_r(Id(), &record, sizeof record), 0);
        quorsim::journal::Clear();
    }
    void TearDown() override {
        // A released slot keeps its report buffers for the next run on it: what this test left
        // unwritten goes to its own folder's files, not into the next test's report.
        if (handle_ != nullptr) {
            handle_->FlushReports(false);
            handle_->FlushReports(true);
        }
        OccupiedHandleTest::TearDown();
        factory_.reset();
    }

    int Id() const { return static_cast<int>(id_); }
    size_t Sent(const char* function) const { return quorsim::journal::Count(function, Id()); }

    // Writes `text` as the file `name` of the test's folder; its path.
    std::string WriteFile(const char* name, const std::string& text) {
        const std::string path = folder_.File(name);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        if (file != nullptr) {
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
        }
        return path;
    }

    // Makes `text` the handle's CFG file.
    void UseCfg(const std::string& text) {
        handle_->SetCfg(std::make_unique<TIniFile>(WriteFile("run.cfg", text).c_str()));
        ASSERT_EQ(handle_->GetCfg()->EnsureLoaded(), E_INI_FILE_OK);
    }

    // The summary lines written so far, without blanks at the ends.
    std::vector<std::string> Summary() {
        handle_->FlushReports(true);
        std::vector<std::string> lines;
        for (std::string line :
             testing_support::SplitLines(testing_support::ReadFile(folder_.File("run.csv")))) {
            while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) {
                line.pop_back();
            }
            lines.push_back(line);
        }
        return lines;
    }

    // Instrument calls of this DUT, in order, each as "function fields".
    std::vector<std::string> InstrumentCalls() {
        std::vector<std::string> calls;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function.rfind("VANTIX_", 0) == 0) {
                calls.push_back(entry.function + (entry.fields.empty() ? "" : " " + entry.fields));
            }
        }
        return calls;
    }

    // The fields of every journalled call of the function on this DUT, in order.
    std::vector<std::string> JournalledFields(const std::string& function) const {
        std::vector<std::string> fields;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == function) {
                fields.push_back(entry.fields);
            }
        }
        return fields;
    }

    testing_support::TemporaryFolder folder_;
    std::unique_ptr<ScopedTargetInformationFactory> factory_;
};

}  // namespace driver_testing
}  // namespace QUORCalibrationLibrary
