// Where the sibling binding's lines go: into the log of the handle whose run met the missing
// library, so the operator reads the cause beside the failure it caused.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/sibling_binding.h"
#include "start_test_support.h"

namespace QUORCalibrationLibrary {
namespace start_testing {
namespace {

constexpr char kDirectoryVariable[] = "QUORCAL_SIBLING_DIR";

// Points the binding at a folder without any sibling library for the test's lifetime.
class MissingSiblings : public StartTest {
  protected:
    void SetUp() override {
        StartTest::SetUp();
        const char* original = std::getenv(kDirectoryVariable);
        original_ = original != nullptr ? original : "";
        setenv(kDirectoryVariable, empty_.Path().c_str(), 1);
        platform::ResetSiblingBindings();
    }
    void TearDown() override {
        setenv(kDirectoryVariable, original_.c_str(), 1);
        platform::ResetSiblingBindings();
        StartTest::TearDown();
    }

    testing_support::TemporaryFolder empty_;
    std::string original_;
};

TEST_F(MissingSiblings, AMissingInstrumentLibraryIsNamedInTheRunsLog) {
    EXPECT_EQ(QUORCalibrationLibrary_StartW(kId, &files_.Record(), &OnStatus, nullptr), 1);

    const std::string log = files_.Log();
    EXPECT_NE(log.find("[*Error*] Sibling binding: call VANTIX_OccupyHandler of "
                       "libQUORInstrumentLibrary.so is unavailable"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Calibration Done."), std::string::npos);
}

TEST_F(MissingSiblings, ScopesNestAndEnd) {
    EXPECT_EQ(CurrentHandleScope::Current(), CurrentHandleScope::kNone);
    {
        CurrentHandleScope outer(3);
        {
            CurrentHandleScope inner(7);
            EXPECT_EQ(CurrentHandleScope::Current(), 7u);
        }
        EXPECT_EQ(CurrentHandleScope::Current(), 3u);
    }
    EXPECT_EQ(CurrentHandleScope::Current(), CurrentHandleScope::kNone);
}

}  // namespace
}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
