#pragma once
// The console lines the host prints for the records its callbacks receive.

#include <string>

#include "QUORCalibrationLibraryTypes.h"

namespace QUORCalibrationLibrary {
namespace host {

// "[DUT<n>] status <code> type <type>: <text>".
std::string StatusLine(unsigned int dut, const S_STATUS_RECORD& status);
// The kinds of an error-status record.
inline constexpr uint32_t kErrorStatusKindInfo = 1;
inline constexpr uint32_t kErrorStatusKindError = 2;

// "[DUT<n>] <kind> [<code, four digits at least>] <item>: <message> (<detail>)", the kind
// "info" or "error" by the record's own (another kind is named by its number), the detail
// part only when there is one.
std::string ErrorStatusLine(unsigned int dut, const S_ERROR_STATUS_RECORD& error);
// True for a log line tagged as an error or a fatal error.
bool IsErrorLogLine(const char* line);
// True for the library's warnings about keys or sections a CFG or INI file defines twice
// (the first definition wins): the notice, the file it names and the list of repeats.
bool IsDuplicateKeyLogLine(const char* line);
// "[DUT<n>] <log line>".
std::string LogEchoLine(unsigned int dut, const char* line);

}  // namespace host
}  // namespace QUORCalibrationLibrary
