// Where the sibling binding's lines go: into the log of the handle whose run met the missing
// library, so the operator reads the cause beside the failure it caused.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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

// Every DUT whose run fails for the missing library reads why in its own log, in every run,
// not only the DUT that met it first.
TEST_F(MissingSiblings, EveryDutsLogNamesTheMissingLibraryInEveryRun) {
    constexpr uint32_t kDuts = 4;
    const std::string reason =
        "[*Error*] Sibling binding: call VANTIX_OccupyHandler of libQUORInstrumentLibrary.so is "
        "unavailable (cannot load " +
        empty_.Path() + "/libQUORInstrumentLibrary.so";
    std::vector<std::unique_ptr<StartFiles>> files;
    for (uint32_t dut = 0; dut < kDuts; ++dut) {
        files.push_back(std::make_unique<StartFiles>());
    }
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::vector<int32_t> results(kDuts, -1);
        std::vector<std::thread> threads;
        for (uint32_t dut = 0; dut < kDuts; ++dut) {
            threads.emplace_back([&files, &results, dut] {
                const uint32_t id = 20 + dut;
                uint32_t context = dut;
                results[dut] = QUORCalibrationLibrary_StartForMultiThreadW(
                    id, &files[dut]->Record(), nullptr, &context, nullptr);
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        for (uint32_t dut = 0; dut < kDuts; ++dut) {
            EXPECT_EQ(results[dut], 1) << "DUT" << dut;
            const std::string log = files[dut]->Log();
            EXPECT_EQ(CountOf(log, reason), static_cast<size_t>(run)) << "DUT" << dut << "\n"
                                                                      << log;
        }
    }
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
