#pragma once
// The log entry points every layer calls with the caller-chosen handle id. The text goes to
// the log of the handle with that id; the handle layer installs the resolver that maps an id
// to its handle's log, so foundation code can log without knowing the handle.
//
// An id without a log (32 or more, or before the resolver is installed) is dropped without
// touching any handle; the entry points then return -1.

#include <cstdarg>
#include <cstdint>

namespace QUORCalibrationLibrary {

// Log levels and their tags: 0 none, 1 "[Info   ] ", 2 "[Warning] ", 3 "[*Error*] ",
// 4 "[!!FATAL!!] ", 5 "[GPIB] ".
enum E_LOG_LEVEL : int {
    LOG_LEVEL_PLAIN = 0,
    LOG_LEVEL_INFO = 1,
    LOG_LEVEL_WARNING = 2,
    LOG_LEVEL_ERROR = 3,
    LOG_LEVEL_FATAL = 4,
    LOG_LEVEL_GPIB = 5,
};

// What a handle's log offers the entry points.
class ILogTarget {
  public:
    virtual ~ILogTarget() = default;
    // Formats, stamps, queues and flushes one line; negative when the text was not formatted.
    virtual int LogFormatted(int level, const char* fmt, va_list args) = 0;
    // Formats and queues one line, stamped or not, without flushing.
    virtual void LogWithFlags(int level, bool stamped, const char* fmt, va_list args) = 0;
};

using LogTargetResolver = ILogTarget* (*)(uint32_t handleId);

// Installs the resolver (null removes it); returns the previous one.
LogTargetResolver SetLogTargetResolver(LogTargetResolver resolver);

int Log(uint32_t handleId, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
int LogInfo(uint32_t handleId, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
int LogWarning(uint32_t handleId, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
int LogError(uint32_t handleId, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
int LogFatal(uint32_t handleId, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
int LogWithLevel(uint32_t handleId, int level, const char* fmt, va_list args);
void LogNoHeader(uint32_t handleId, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void LogNoHeaderV(uint32_t handleId, const char* fmt, va_list args);

}  // namespace QUORCalibrationLibrary
