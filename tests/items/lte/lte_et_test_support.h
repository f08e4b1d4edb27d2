#pragma once
// The LTE ET item tests of the route generations: a phone whose ET bands and compensation
// routes the test writes into its capability area, an INI file with a section for every
// route the walk takes, and the journal's view of the calls.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "items/lte/lte_et_sections.h"
#include "lte_item_test_support.h"
#include "quorsim/lte_et.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace lte_testing {

class LteEtRouteTest : public LteItemTest {
  protected:
    void PutRow(size_t at, size_t routesAt, uint16_t band, const std::vector<uint16_t>& routes) {
        Area()[at] = static_cast<uint8_t>(routes.size());
        PutU16(at + 2, band);
        for (size_t i = 0; i < routes.size(); ++i) {
            PutU16(at + routesAt + 2 * i, routes[i]);
        }
    }
    static std::vector<uint16_t> Routes(uint16_t first, size_t count) {
        std::vector<uint16_t> routes;
        for (size_t i = 0; i < count; ++i) {
            routes.push_back(static_cast<uint16_t>(first + i));
        }
        return routes;
    }
    std::string OnlyFields(const char* function) {
        std::string fields;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == function) {
                fields += entry.fields + "|";
            }
        }
        return fields;
    }
    std::string Key(const std::string& section, const std::string& key) {
        return CalibrationData().ReadString(section.c_str(), key.c_str(), "<none>");
    }
    std::vector<int> ToolUsageModes() {
        std::vector<int> modes;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            const size_t at = entry.fields.find("mode=");
            if (entry.function == "QUOR_MMRf_SetToolUsage_r" && at != std::string::npos) {
                modes.push_back(std::stoi(entry.fields.substr(at + 5)));
            }
        }
        return modes;
    }
    template <typename Values>
    static std::string Joined(const Values& values, size_t count) {
        std::string text;
        for (size_t i = 0; i < count; ++i) {
            text += (i ? "," : "") + std::to_string(values[i]);
        }
        return text;
    }
    // Every call of a good run, failed on its own at its own occurrence, fails the run with a
    // status; tool usage ends at 0 whenever it was set. The cleanup calls' failures are
    // logged only.
    template <typename Run>
    void ExpectEachFailedCallFailsTheRun(Run run, const std::function<void()>& reset,
                                         const std::set<std::string>& cleanup = {}) {
        quorsim::journal::Clear();
        ASSERT_EQ(run(), 0u);
        const auto calls = testing_support::JournalCalls(Id(), cleanup);
        ASSERT_GE(calls.size(), 4u);
        testing_support::EachCallFails sweep;
        sweep.handle = Id();
        sweep.reset = reset;
        sweep.expectFailed = [&](const testing_support::JournalCall& call) {
            // The journal then holds the failed run alone: its last tool usage is the one read.
            quorsim::journal::Clear();
            EXPECT_EQ(run(), 1u);
            EXPECT_NE(code_, 0);
            const std::vector<int> modes = ToolUsageModes();
            if (call.function != "QUOR_MMRf_SetToolUsage_r" && !modes.empty()) {
                EXPECT_EQ(modes.back(), 0) << "tool usage is set back";
            }
        };
        testing_support::ExpectEachCallFails(calls, sweep);
    }

    int32_t code_ = 0;
    std::string detail_;
};

}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
