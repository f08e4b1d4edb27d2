/*
 * Filters lines by level and writes the rest to one of four outputs. The variadic methods only
 * open the argument list and pass it to Print, which tests the level and picks the output;
 * PrintTitle goes past both. The report and callback outputs build their text in one buffer owned
 * by the logger, so a text handed on is overwritten by the next such line.
 */
#include "target/test_framework_logger.h"

#include <cstdio>
#include <cstring>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {
namespace {

int HandleLevel(int32_t level) {
    if (level >= 0 && level <= 2) {
        return LOG_LEVEL_PLAIN;
    }
    if (level == 3) {
        return LOG_LEVEL_INFO;
    }
    // Negative levels end here as errors too, but they get this far only when the minimum level is
    // negative as well.
    return level == 4 ? LOG_LEVEL_WARNING : LOG_LEVEL_ERROR;
}

}  // namespace

TestFrameworkLogger::TestFrameworkLogger(uint32_t handleId, IItemHandle* handle)
    : m_handleId(handleId),
      m_handle(handle),
      m_formatBuffer(std::make_unique<char[]>(kFormatBufferSize)) {}

TestFrameworkLogger::~TestFrameworkLogger() = default;

void TestFrameworkLogger::SetPrefix(const char* prefix) {
    // The terminator needs a byte of its own: 1023 characters fit, 1024 do not. A rejected text
    // leaves the earlier prefix in place.
    if (prefix == nullptr || std::strlen(prefix) >= kPrefixSize) {
        return;
    }
    std::memcpy(m_prefix, prefix, std::strlen(prefix) + 1);
}

bool TestFrameworkLogger::Format(const char* format, va_list args) {
    const int length = std::vsnprintf(m_formatBuffer.get(), kFormatBufferSize, format, args);
    // vsnprintf returns the length the full text needs without its terminator, so 9999 fits and
    // 10000 was cut; a negative value is a formatting error.
    return length >= 0 && static_cast<size_t>(length) < kFormatBufferSize;
}

void TestFrameworkLogger::Print(uint32_t mode, int32_t level, const char* format, va_list args) {
    // With the default minimum of 2, level 1 is dropped and level 2 is written.
    if (level < m_minimumLevel) {
        return;
    }
    // One case runs per call, so the argument list is walked only once, which is all a va_list
    // allows without va_copy.
    switch (mode) {
        case kLogFile:
            LogWithLevel(m_handleId, HandleLevel(level), format, args);
            break;
        case kConsole:
            std::vprintf(format, args);
            std::printf("\n");
            break;
        case kReportFile:
            // A text that does not fit is dropped whole, not written cut off.
            if (Format(format, args) && m_handle != nullptr) {
                m_handle->AddReportLine(m_prefix, m_formatBuffer.get());
            }
            break;
        case kCallback:
            if (Format(format, args) && m_callback != nullptr) {
                m_callback(m_formatBuffer.get());
            }
            break;
        default:
            break;
    }
}

void TestFrameworkLogger::PrintWithMode(uint32_t mode, int32_t level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    Print(mode, level, format, args);
    va_end(args);
}

void TestFrameworkLogger::Log(int32_t level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    Print(m_outputMode, level, format, args);
    va_end(args);
}

void TestFrameworkLogger::PrintTitle(const char* format, ...) {
    va_list args;
    va_start(args, format);
    LogNoHeaderV(m_handleId, format, args);
    va_end(args);
}

}  // namespace QUORCalibrationLibrary
