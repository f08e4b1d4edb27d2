#include "foundation/log/quor_log.h"

#include <atomic>

namespace QUORCalibrationLibrary {
namespace {

std::atomic<LogTargetResolver> g_resolver{nullptr};

ILogTarget* Resolve(uint32_t handleId) {
    LogTargetResolver resolver = g_resolver.load(std::memory_order_acquire);
    return resolver != nullptr ? resolver(handleId) : nullptr;
}

int LogAtLevel(uint32_t handleId, int level, const char* fmt, va_list args) {
    ILogTarget* target = Resolve(handleId);
    return target != nullptr ? target->LogFormatted(level, fmt, args) : -1;
}

}  // namespace

LogTargetResolver SetLogTargetResolver(LogTargetResolver resolver) {
    return g_resolver.exchange(resolver, std::memory_order_acq_rel);
}

#define QUORCAL_DEFINE_LEVEL_ENTRY(name, level)                    \
    int name(uint32_t handleId, const char* fmt, ...) {            \
        va_list args;                                              \
        va_start(args, fmt);                                       \
        const int result = LogAtLevel(handleId, level, fmt, args); \
        va_end(args);                                              \
        return result;                                             \
    }

QUORCAL_DEFINE_LEVEL_ENTRY(Log, LOG_LEVEL_PLAIN)
QUORCAL_DEFINE_LEVEL_ENTRY(LogInfo, LOG_LEVEL_INFO)
QUORCAL_DEFINE_LEVEL_ENTRY(LogWarning, LOG_LEVEL_WARNING)
QUORCAL_DEFINE_LEVEL_ENTRY(LogError, LOG_LEVEL_ERROR)
QUORCAL_DEFINE_LEVEL_ENTRY(LogFatal, LOG_LEVEL_FATAL)

#undef QUORCAL_DEFINE_LEVEL_ENTRY

int LogWithLevel(uint32_t handleId, int level, const char* fmt, va_list args) {
    return LogAtLevel(handleId, level, fmt, args);
}

void LogNoHeader(uint32_t handleId, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    LogNoHeaderV(handleId, fmt, args);
    va_end(args);
}

void LogNoHeaderV(uint32_t handleId, const char* fmt, va_list args) {
    if (ILogTarget* target = Resolve(handleId)) {
        target->LogWithFlags(LOG_LEVEL_PLAIN, false, fmt, args);
    }
}

}  // namespace QUORCalibrationLibrary
