#pragma once
// Runs the DUTs of one host invocation: one DUT on the calling thread with the single-thread
// start, or several at once, each on its own thread with its own handle id, through the
// multi-thread start. Callbacks print one progress line per status and per error status.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "library_exports.h"
#include "run_options.h"

namespace QUORCalibrationLibrary {
namespace host {

struct DutOutcome {
    unsigned int index = 0;
    bool setupFailed = false;  // the handle could not be initialised; the run did not start
    int32_t result = 1;
    std::size_t logLines = 0;
    std::size_t statusNotices = 0;
    std::size_t infoStatuses = 0;   // error-status records of the info kind (starts, successes)
    std::size_t errorStatuses = 0;  // those of every other kind
    std::string logPath;
    bool logWritten = false;  // the log file exists after the run
    std::string resultPath;
};

// Runs every DUT of the options to its end. The folders of the output paths are created first.
std::vector<DutOutcome> RunDuts(const LibraryExports& exports, const RunOptions& options);

// 0 when every DUT passed; otherwise, for the first failing DUT by index, 70 when its handle
// could not be set up, else its run result (results outside 1 to 63 give 63).
int OverallExitCode(const std::vector<DutOutcome>& outcomes);

inline constexpr int kExitUsage = 64;
inline constexpr int kExitUnavailable = 69;
inline constexpr int kExitSetupFailed = 70;
inline constexpr int kExitLargestResult = 63;

}  // namespace host
}  // namespace QUORCalibrationLibrary
