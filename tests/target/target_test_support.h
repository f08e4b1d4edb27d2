#pragma once
// A handle of the handle table whose target information is the target layer's own, over a
// simulated phone reset to its default capability profile, with the handle's log lines kept.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "handle/handle_test_support.h"
#include "handle/library_handle.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "target/quor_target_information.h"

namespace QUORCalibrationLibrary {
namespace target_testing {

inline std::vector<std::string> g_lines;
inline void QUORCAL_CALL KeepLine(const char* line) {
    g_lines.emplace_back(line);
}

inline size_t LinesWith(const std::string& part) {
    size_t count = 0;
    for (const std::string& line : g_lines) {
        count += line.find(part) != std::string::npos ? 1 : 0;
    }
    return count;
}

class TargetLayerTest : public testing_support::OccupiedHandleTest {
  protected:
    explicit TargetLayerTest(uint32_t id = 5) : OccupiedHandleTest(id) {}

    void SetUp() override {
        quorsim::ResetBench();
        g_lines.clear();
        factory_.emplace(&BuildQuorTargetInformation);
        OccupiedHandleTest::SetUp();
        handle_->RegisterLogCallback(&KeepLine);
    }
    void TearDown() override {
        OccupiedHandleTest::TearDown();
        factory_.reset();
    }

    int Id() const { return static_cast<int>(id_); }
    size_t Sent(const char* function) const { return quorsim::journal::Count(function, Id()); }

    std::optional<ScopedTargetInformationFactory> factory_;
};

}  // namespace target_testing
}  // namespace QUORCalibrationLibrary
