#pragma once
// Phone control over the Android Debug Bridge for the connectivity flows: airplane mode on
// before a connectivity item and off after it, and the WiFi NVRAM file pulled into the result
// folder after the WiFi power calibration. Each command starts the `adb` program that lies
// beside the host's executable, with its words as an argument vector (no shell, no serial:
// the one phone ADB sees), waits for it and pauses 500 ms. A program that cannot be started,
// ends with a non-zero code or hangs past its time-out fails the command, and the flow ends
// with 4001. A host that has several phones attached cannot be served: ADB refuses a command
// that names no device there ("more than one device"), and the 4001 says so.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {

class QUORCalibrationLibrary_HANDLE;

namespace adb_rows {
inline constexpr char kConnectivitySection[] = "Connectivity Test";
inline constexpr char kNvramSection[] = "WIFI NVRAM";
// Both switch on with an upper-case "Y" anywhere in the value ("YES", "NY"; not "y").
// clang-format off
inline constexpr ConfigRow kAirplaneMode{kConnectivitySection, "Airplane Mode", ConfigKind::kText, "", 0, 0, "N", "the airplane-mode switch of the connectivity flows"};
inline constexpr ConfigRow kGenerateNvramFile{kNvramSection, "Generate WIFI NVRAM File", ConfigKind::kText, "", 0, 0, "N", "the WiFi NVRAM file pull after the power calibration"};
// clang-format on
inline constexpr const ConfigRow* kRows[] = {&kAirplaneMode, &kGenerateNvramFile};
}  // namespace adb_rows

struct AdbCommand {
    bool shell = false;              // "adb shell <words>" rather than "adb <words>"
    std::vector<std::string> words;  // the command's words, each one argument
};

// How long one command may run before it is killed, and the pause after each one.
inline constexpr uint32_t kAdbTimeoutMs = 60000;
inline constexpr uint32_t kAdbPauseMs = 500;

// What became of one command.
enum class AdbOutcome {
    kDone,            // `adb` was started and ended with 0
    kFailed,          // not started, stopped at its time-out or ended with another code
    kSeveralDevices,  // refused: ADB sees more than one device and the command names none
};

// The detail of the 4001 of a command ADB refused for several attached devices.
inline constexpr char kSeveralDevicesDetail[] =
    "ADB sees more than one device: the connectivity flows name no device and address the one "
    "phone ADB sees, so a host with several phones attached cannot switch airplane mode or pull "
    "the WiFi NVRAM file (one phone per host, its serial in the host's ANDROID_SERIAL, or both "
    "switches off)";

// Runs one command: RunAdbShellCommand as "adb shell <words>", for the phone's shell to
// execute, RunAdbCommand as "adb <words>", a command of ADB itself. The line it runs is logged
// as "MAXThreadnumbers = 1,ADB = <line>"; a program that cannot be started shows the operator
// "Unable to open program: adb.exe!".
AdbOutcome RunAdbShellCommand(uint32_t handleId, const std::vector<std::string>& words);
AdbOutcome RunAdbCommand(uint32_t handleId, const std::vector<std::string>& words);

// Runs one command for a flow: on failure the operator is shown "Execute ADB Command
// WcnInterface Fail!" and the 4001 error status is reported and thrown (its detail the
// command's, or kSeveralDevicesDetail).
void OpenOrCloseDisplay1(QUORCalibrationLibrary_HANDLE& handle, const AdbCommand& command);

// Switches airplane mode on when the CFG asks for it: true when it did.
bool EnterAirplaneModeIfConfigured(QUORCalibrationLibrary_HANDLE& handle);
// Switches it off again (throws as OpenOrCloseDisplay1); the flows do so only on their passing
// way, so a failed flow leaves the phone in airplane mode.
void LeaveAirplaneMode(QUORCalibrationLibrary_HANDLE& handle);

// After a passed WiFi power calibration, when the CFG asks for it: the phone's WiFi NVRAM file
// pulled into the result folder and named "<calibration-result stem>_WIFI" there. A name that
// is taken already is left as it is ("Rename fail ", not an error), and the pulled file keeps
// its pulling name "<stem>_WIFI.pull" beside it.
void PullWifiNvramFileIfConfigured(QUORCalibrationLibrary_HANDLE& handle);

}  // namespace QUORCalibrationLibrary
