#pragma once
// A DUT of the connectivity flow tests: the bench's fake ADB program copied into a folder of
// the test's own, which the library is told to start it from, a result folder, and the start
// record's calibration-result path "unit7.cal" beside it. The fake records each run's
// arguments there and keeps, per device, the phone's airplane-mode setting and the WiFi NVRAM
// file the bench writes for it; the DUT's phone is the one device attached.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "handle/flows/wcn_test_flows.h"
#include "items/base/driver_test_support.h"
#include "portable/child_process.h"
#include "portable/text_conversion.h"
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
        setenv("QUORSIM_ADB_DIR", adb_.c_str(), 1);
        Knob("");
    }
    void TearDown() override {
        unsetenv("QUORSIM_ADB_DIR");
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

    // The fake's knobs of the DUT's phone, the one device attached.
    void Knob(const std::string& line) const {
        std::ofstream(adb_ + "/fake_adb.ini") << "[WCN " << Id() << "]\nAdbAttached = 1\n"
                                              << line << "\n";
    }
    // The devices attached: the phones given, each with the knob line.
    void Attach(const std::vector<int>& phones, const std::string& line = "") const {
        std::ofstream file(adb_ + "/fake_adb.ini");
        for (int phone : phones)
            file << "[WCN " << phone << "]\nAdbAttached = 1\n" << line << "\n";
    }
    // The argument lines of the ADB runs so far.
    std::vector<std::string> AdbCalls() const {
        std::vector<std::string> calls;
        std::ifstream log(adb_ + "/adb_calls.log");
        for (std::string line; std::getline(log, line);)
            calls.push_back(line);
        return calls;
    }
    // The airplane-mode setting of a phone (by default the DUT's).
    std::string Airplane(int phone = -1) const {
        std::string value = "never set";
        std::ifstream(Device(phone) + "/airplane_mode") >> value;
        return value;
    }
    std::string Device(int phone = -1) const {
        return adb_ + "/quorsim-" + std::to_string(phone < 0 ? Id() : phone);
    }
    // 0 when the flow passed, else the code it ended with (its detail in detail_).
    template <class Flow>
    int32_t RunFlow(Flow flow) {
        handle_->GetConnectivityOutcome() = ConnectivityOutcome{};
        resultCode_ = false;
        detail_.clear();
        try {
            return flow(*handle_);
        } catch (const CQuorErrorStatus& status) {
            detail_ = status.GetDetail();
            return status.GetCode();
        } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
            return static_cast<int32_t>(code);
        } catch (E_QUORCalibrationLibrary_RESULT result) {
            resultCode_ = true;
            return static_cast<int32_t>(result);
        }
    }

    std::string adb_, results_, detail_;
    bool resultCode_ = false;  // the flow ended by a run result code
    std::wstring calResult_, resultFolder_;
};

}  // namespace wcn_flow_testing
}  // namespace QUORCalibrationLibrary
