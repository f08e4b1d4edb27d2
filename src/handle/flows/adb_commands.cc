#include "handle/flows/adb_commands.h"

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "handle/library_handle.h"
#include "portable/child_process.h"
#include "portable/file_system.h"
#include "portable/operator_message.h"
#include "portable/platform_time.h"
#include "portable/text_conversion.h"
#include "wcn/wifi_rvx_cr_dump.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kDisplayFlow[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::OpenOrCloseDisplay1";
constexpr char kNotifyCaption[] = "Notify";
constexpr char kPhoneNvramFile[] = "/mnt/vendor/nvdata/APCFG/APRDEB/WIFI";
// ADB's answer to a command that names no device while it sees several.
constexpr char kSeveralDevicesAnswer[] = "more than one device";

const AdbCommand kAirplaneOn{true, {"settings", "put", "global", "airplane_mode_on", "1"}};
const AdbCommand kAirplaneOff{true, {"settings", "put", "global", "airplane_mode_on", "0"}};
const AdbCommand kAirplaneBroadcast{
    true, {"am", "broadcast", "-a", "android.intent.action.AIRPLANE_MODE"}};

bool Switched(QUORCalibrationLibrary_HANDLE& handle, const ConfigRow& row) {
    TIniFile* cfg = handle.GetCfg();
    if (cfg == nullptr || !cfg->SectionExists(row.section))
        return false;
    CQuorErrorStatus status;
    return ConfigReader(cfg, status).Text(row).find('Y') != std::string::npos;
}

// The one body of both forms: `arguments` are ADB's own, "shell" first for the shell form.
AdbOutcome RunAdb(uint32_t handleId, const std::vector<std::string>& arguments) {
    const std::string folder = HostProgramFolder();
    if (folder.empty())
        return AdbOutcome::kFailed;
    const std::string program = folder + HostProgramFileName("adb");
    std::string line = program;
    for (const std::string& word : arguments)
        line += " " + word;
    LogNoHeader(handleId, "MAXThreadnumbers = 1,ADB = %s", line.c_str());
    const ChildProcessOutcome outcome = RunChildProcess(program, arguments, kAdbTimeoutMs);
    if (outcome.noPipe) {
        ShowOperatorMessage("CreatePipe Failed!!", kNotifyCaption);
        return AdbOutcome::kFailed;
    }
    if (!outcome.started) {
        ShowOperatorMessage("Unable to open program: adb.exe!", kNotifyCaption);
        return AdbOutcome::kFailed;
    }
    PauseMilliseconds(kAdbPauseMs);
    if (outcome.timedOut) {
        LogError(handleId, "ADB did not end within %u ms and was stopped", kAdbTimeoutMs);
        return AdbOutcome::kFailed;
    }
    if (outcome.exitCode != 0) {
        // Several phones on one host, a phone that is not there or a refused command: the
        // change did not happen, so the flow must not go on as if it had.
        LogError(handleId, "ADB ended with code %d", outcome.exitCode);
        if (outcome.output.find(kSeveralDevicesAnswer) != std::string::npos)
            return AdbOutcome::kSeveralDevices;
        return AdbOutcome::kFailed;
    }
    return AdbOutcome::kDone;
}

}  // namespace

AdbOutcome RunAdbShellCommand(uint32_t handleId, const std::vector<std::string>& words) {
    std::vector<std::string> arguments{"shell"};
    arguments.insert(arguments.end(), words.begin(), words.end());
    return RunAdb(handleId, arguments);
}

AdbOutcome RunAdbCommand(uint32_t handleId, const std::vector<std::string>& words) {
    return RunAdb(handleId, words);
}

namespace {

[[noreturn]] void FailAdbCommand(QUORCalibrationLibrary_HANDLE& handle,
                                 AdbOutcome why = AdbOutcome::kFailed) {
    const uint32_t id = handle.GetHandleId();
    ShowOperatorMessage("Execute ADB Command WcnInterface Fail!", kNotifyCaption);
    LogNoHeader(id, "Execute ADB Command WcnInterface Fail!");
    CQuorErrorStatus status;
    const std::string detail =
        why == AdbOutcome::kSeveralDevices
            ? std::string(kSeveralDevicesDetail)
            : ErrorDetailCommand(" Execute ADB Command WcnInterface Fail", 0);
    status.SetError(4001, detail.c_str());
    LogError(id, "%s() %s", kDisplayFlow, status.GetStatusText());
    handle.ReportErrorStatus(status);
    throw status;
}

}  // namespace

void OpenOrCloseDisplay1(QUORCalibrationLibrary_HANDLE& handle, const AdbCommand& command) {
    const AdbOutcome outcome = command.shell
                                   ? RunAdbShellCommand(handle.GetHandleId(), command.words)
                                   : RunAdbCommand(handle.GetHandleId(), command.words);
    if (outcome != AdbOutcome::kDone)
        FailAdbCommand(handle, outcome);
    LogNoHeader(handle.GetHandleId(), "WCN Interface ADB SHELL = %s", "PASS");
}

bool EnterAirplaneModeIfConfigured(QUORCalibrationLibrary_HANDLE& handle) {
    if (!Switched(handle, adb_rows::kAirplaneMode))
        return false;
    OpenOrCloseDisplay1(handle, kAirplaneOn);
    OpenOrCloseDisplay1(handle, kAirplaneBroadcast);
    return true;
}

void LeaveAirplaneMode(QUORCalibrationLibrary_HANDLE& handle) {
    OpenOrCloseDisplay1(handle, kAirplaneOff);
    OpenOrCloseDisplay1(handle, kAirplaneBroadcast);
}

void PullWifiNvramFileIfConfigured(QUORCalibrationLibrary_HANDLE& handle) {
    if (!Switched(handle, adb_rows::kGenerateNvramFile))
        return;
    const uint32_t id = handle.GetHandleId();
    const StartConfigImage& start = handle.GetStartConfig();
    const wchar_t* folder = start.Path(StartConfigImage::kResultFolder);
    const std::string target =
        wifi::ResultFilePath(folder, start.Path(StartConfigImage::kCalResultPath), L"_WIFI");
    OpenOrCloseDisplay1(handle, AdbCommand{false, {"root"}});
    // No result folder, or a name too long for it: the file the operator asked for cannot be
    // kept, which fails as a command that cannot run.
    if (target.empty()) {
        LogError(id, "No result folder and calibration-result name for the WiFi NVRAM file");
        FailAdbCommand(handle);
    }
    // Pulled under a name of this DUT's own: DUTs that share a result folder would otherwise
    // all pull to "WIFI" there and rename each other's files.
    const std::string source = target + ".pull";
    Log(id, "FilePath = pull %s %s", kPhoneNvramFile, source.c_str());
    OpenOrCloseDisplay1(handle, AdbCommand{false, {"pull", kPhoneNvramFile, source}});
    Log(id, "%s", source.c_str());
    Log(id, "%s", target.c_str());
    Log(id, RenameWithoutReplacing(source, target) ? "Rename sucess" : "Rename fail ");
}

}  // namespace QUORCalibrationLibrary
