#pragma once
// A DUT of the connectivity flow tests: the bench's fake ADB program copied into a folder of
// the test's own, which the library is told to start it from, a result folder, and the start
// record's calibration-result path "unit7.cal" beside it. The fake records each run's
// arguments and keeps the phone's airplane-mode setting there.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/portable/child_process.h"
#include "foundation/portable/text_conversion.h"
#include "items/base/driver_test_support.h"
#include "quorsim/control.h"

namespace QUORCalibrationLibrary {
namespace wcn_flow_testing {

inline constexpr char kAirplaneOn[] = "shell\tsettings\tput\tglobal\tairplane_mode_on\t1";
inline constexpr char kAirplaneOff[] = "shell\tsettings\tput\tglobal\tairplane_mode_on\t0";
inline constexpr char kBroadcast[] =
    "shell\tam\tbroadcast\t-a\tandroid.intent.action.AIRPLANE_MODE";

class WcnFlowTest : public driver_testing::DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        adb_ = folder_.File("host");
        results_ = folder_.File("results");
        std::filesystem::create_directories(adb_);
        std::filesystem::create_directories(results_);
        std::filesystem::copy_file(QUORSIM_FAKE_ADB, adb_ + "/adb");
        SetHostProgramFolder(adb_);
        calResult_ = Utf8ToWide(folder_.File("unit7.cal"));
        resultFolder_ = Utf8ToWide(results_);
        S_START_CONFIG record{};
        record.calResultPath = calResult_.c_str();
        record.resultFolder = resultFolder_.c_str();
        handle_->StartConfig().Assign(record);
    }
    void TearDown() override {
        SetHostProgramFolder("");
        quorsim::rf::SetNoise(quorsim::NoiseSigma{});
        quorsim::failures::Clear();
        DriverTest::TearDown();
    }
    // A clean log, status list and journal for what follows.
    static void ClearSeen() {
        driver_testing::g_lines.clear();
        driver_testing::g_statuses.clear();
        quorsim::journal::Clear();
    }

    void Knob(const std::string& line) const {
        std::ofstream(adb_ + "/fake_adb.ini") << line << "\n";
    }
    // The argument lines of the ADB runs so far.
    std::vector<std::string> AdbCalls() const {
        std::vector<std::string> calls;
        std::ifstream log(adb_ + "/adb_calls.log");
        for (std::string line; std::getline(log, line);)
            calls.push_back(line);
        return calls;
    }
    std::string Airplane() const {
        std::string value = "never set";
        std::ifstream(adb_ + "/airplane_mode") >> value;
        return value;
    }
    // 0 when the flow passed, else the code it ended with (its detail in detail_).
    template <class Flow>
    int32_t RunFlow(Flow flow) {
        handle_->GetConnectivityOutcome() = ConnectivityOutcome{};
        try {
            return flow(*handle_);
        } catch (const CQuorErrorStatus& status) {
            detail_ = status.GetDetail();
            return status.GetCode();
        } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
            return static_cast<int32_t>(code);
        }
    }

    std::string adb_, results_, detail_;
    std::wstring calResult_, resultFolder_;
};

}  // namespace wcn_flow_testing
}  // namespace QUORCalibrationLibrary
