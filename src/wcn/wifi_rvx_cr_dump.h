#pragma once
// The control-register dump of an RVX WiFi chip: a script of register reads, register writes
// and driver texts run against the phone, its results appended under a short description of
// the condition to a log file beside the calibration result. Both RVX WiFi items dump this
// way; what differs between them is the script they choose, the description and what a file
// that does not open leaves on the item. The dump never throws: whatever goes wrong ends only
// the dump, logged.

#include <cstdint>
#include <functional>
#include <string>

namespace QUORCalibrationLibrary {
namespace wifi {

// The longest path the dump opens, with its terminator.
inline constexpr size_t kCrMaxPath = 260;

struct CrDumpPlan {
    const char* method = "";  // qualified name of the item's dump, for its start and end lines
    std::string scriptPath;   // the script, as the settings give it
    std::string logPath;      // empty when no log file could be named
    // Lines written before the banner ("[<case>] [Pass]", the condition); may be empty.
    std::string description;
    // Run when the script ("f1") or the log file ("f2") does not open, after its error line.
    std::function<void(const char* which)> onOpenFailure;
};

// The log file of a dump: the calibration result's name without folder and extension, with
// "_CR.log", in the result folder; empty when either is missing or the path would not fit.
std::string CrLogPath(const wchar_t* resultFolder, const wchar_t* calResultPath);
// The same rule with another ending, as the crystal trims name their result files.
std::string ResultFilePath(const wchar_t* resultFolder, const wchar_t* calResultPath,
                           const wchar_t* suffix);

// Runs the script: its start line and paths, the description, the banner, one entry per script
// line (registers as read or written, "// error message" for a line that asks nothing the
// phone can run), the closing separator and its end line.
void RunCrDump(uint32_t handleId, const CrDumpPlan& plan);

}  // namespace wifi
}  // namespace QUORCalibrationLibrary
