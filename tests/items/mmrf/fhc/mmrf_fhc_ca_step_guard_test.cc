// What each step of the V9/V9r fast-hopping driver logs for each kind of failure passing
// through it, and what it passes on.

#include "items/mmrf/fhc/mmrf_fhc_ca_step_guard.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"

namespace QUORCalibrationLibrary {
namespace {

enum class Fault { kStatus, kCode, kOther };

struct GuardCase {
    const char* method;
    Fault fault;
    std::optional<std::string> line;  // the one error line, none when the step logs nothing
};

constexpr uint32_t kHandle = 7;
const std::string kName = "Q::CMmrfFhcCaClass::Step";

std::vector<std::string> ErrorLines(const testing_support::CapturedLog& log) {
    std::vector<std::string> lines;
    for (const testing_support::CapturedLine& line : log.Lines()) {
        if (line.level == LOG_LEVEL_ERROR) {
            lines.push_back(line.text);
        }
    }
    return lines;
}

class FhcCaStepGuardTest : public ::testing::TestWithParam<GuardCase> {};

TEST_P(FhcCaStepGuardTest, EachStepLogsItsOwnLineAndPassesTheFailureOn) {
    const GuardCase& c = GetParam();
    const FhcCaStepLines* row = FhcCaStepLinesOf(c.method);
    ASSERT_NE(row, nullptr);
    testing_support::CapturedLog log;
    CQuorErrorStatus status;
    const int before = status.GetCode();
    CQuorErrorStatus inner;
    inner.SetError(4005, "inner detail");
    bool passed = false;
    try {
        GuardedFhcCaStep(kHandle, status, *row, kName, "NR", [&] {
            switch (c.fault) {
                case Fault::kStatus:
                    throw inner;
                case Fault::kCode:
                    throw static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(5009);
                case Fault::kOther:
                    throw std::runtime_error("plain");
            }
        });
        passed = true;
    } catch (const CQuorErrorStatus& thrown) {
        if (c.fault == Fault::kStatus) {
            // The step's error status becomes the caught one, passed on as a copy.
            EXPECT_EQ(thrown.GetCode(), 4005);
            EXPECT_STREQ(thrown.GetDetail(), "inner detail");
            EXPECT_EQ(status.GetCode(), 4005);
        } else {
            ASSERT_EQ(c.fault, Fault::kOther);
            EXPECT_EQ(thrown.GetCode(), 3000);
            EXPECT_STREQ(thrown.GetDetail(), kName.c_str());
            EXPECT_EQ(status.GetCode(), 3000);
        }
    } catch (const E_QUORCalibrationLibrary_STATUS_CODE& code) {
        EXPECT_EQ(c.fault, Fault::kCode);
        EXPECT_EQ(static_cast<int>(code), 5009);
        EXPECT_EQ(status.GetCode(), before);
    }
    EXPECT_FALSE(passed);
    std::vector<std::string> expected;
    if (c.line) {
        std::string line = *c.line;
        const size_t text = line.find("{text}");
        if (text != std::string::npos) {
            line.replace(text, 6, inner.GetMessage());
        }
        expected.push_back(line);
    }
    EXPECT_EQ(ErrorLines(log), expected);
}

// The lines of the driver's failure table; {text} stands for the caught status's text.
INSTANTIATE_TEST_SUITE_P(
    Steps, FhcCaStepGuardTest,
    ::testing::Values(
        GuardCase{"ParseCalibrationConfig", Fault::kStatus, kName + "() failed."},
        GuardCase{"ParseCalibrationConfig", Fault::kCode, kName + "() failed. Error Code = 5009"},
        GuardCase{"ParseCalibrationConfig", Fault::kOther, kName + "() failed."},
        GuardCase{"PopulateInitialValues", Fault::kStatus, kName + "() failed."},
        GuardCase{"PopulateInitialValues", Fault::kCode, kName + "() failed. Error Code = 5009"},
        GuardCase{"StartCalibration", Fault::kStatus,
                  std::string("CMmrfFhcCaClass::StartCalibration () NR failed.")},
        GuardCase{"StartCalibration", Fault::kCode,
                  std::string("CMmrfFhcCaClass::StartCalibration () NR failed.")},
        GuardCase{
            "StartCalibration", Fault::kOther,
            std::string("CMmrfFhcCaClass::StartCalibration () NR failed. Unknown error type.")},
        GuardCase{"WriteCalibrationData", Fault::kStatus, kName + "() {text}"},
        GuardCase{"WriteCalibrationData", Fault::kCode, std::nullopt},
        GuardCase{"WriteCalibrationData", Fault::kOther, kName + "() NR failed."},
        GuardCase{"GetInstrumentSpecificSettings", Fault::kStatus, kName + "() {text}"},
        GuardCase{"GetInstrumentSpecificSettings", Fault::kCode, std::nullopt},
        GuardCase{"GetInstrumentSpecificSettings", Fault::kOther,
                  std::string("CMmrfFhcCaClass::GetInstrumentSpecificSettings () failed.")},
        GuardCase{"InstrumentPreSetting", Fault::kStatus, kName + "() {text}"},
        GuardCase{"InstrumentPreSetting", Fault::kCode, std::nullopt},
        GuardCase{"InstrumentPreSetting", Fault::kOther,
                  std::string("CMmrfFhcCaClass::InstrumentPreSetting () failed.")}));

TEST(FhcCaStepGuardRowsTest, AStepThatFailsNothingLogsNothingAndAnUnlistedStepHasNoRow) {
    testing_support::CapturedLog log;
    CQuorErrorStatus status;
    const int before = status.GetCode();
    int runs = 0;
    GuardedFhcCaStep(kHandle, status, *FhcCaStepLinesOf("StartCalibration"), kName, "LTE",
                     [&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(ErrorLines(log).empty());
    EXPECT_EQ(status.GetCode(), before);
    EXPECT_EQ(FhcCaStepLinesOf("StartCheck"), nullptr);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
