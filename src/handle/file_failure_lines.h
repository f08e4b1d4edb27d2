#pragma once
// The log lines that name a file the run could not open or read, with the operating system's
// reason. They follow the error texts of the failure; where the handle has no log file yet,
// they reach the caller through the log callbacks.

#include <cstdint>
#include <string>

namespace QUORCalibrationLibrary {

// "Cannot open <what> <path>: <reason>", the reason of the calling thread's last failed open.
void LogOpenFailure(uint32_t handleId, const char* what, const std::wstring& path);

// "Cannot read <what> <path>: <reason>"; nothing when the file can be read (its content was
// what failed).
void LogReadFailure(uint32_t handleId, const char* what, const std::string& path);

}  // namespace QUORCalibrationLibrary
