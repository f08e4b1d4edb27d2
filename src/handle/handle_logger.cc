#include "handle/handle_logger.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "foundation/common/file_helpers.h"
#include "foundation/portable/scoped_lock.h"
#include "foundation/portable/text_conversion.h"
#include "foundation/status/quor_status.h"
#include "handle/file_failure_lines.h"

namespace QUORCalibrationLibrary {

namespace {

// The tag between stamp and text, by level; levels without a row have none.
struct LevelTag {
    const char* text;
    size_t length;
};

constexpr LevelTag kLevelTags[] = {
    {"", 0},
    {"[Info   ] ", 10},
    {"[Warning] ", 10},
    {"[*Error*] ", 10},
    {"[!!FATAL!!] ", 12},
    {"[GPIB] ", 7},
};

const LevelTag& TagOf(int level) {
    return level >= 1 && level <= LOG_LEVEL_GPIB ? kLevelTags[level] : kLevelTags[0];
}

// Kind and severity of a log line in the log-integration record.
void KindAndSeverityOf(int level, uint32_t* kind, uint32_t* severity) {
    switch (level) {
        case LOG_LEVEL_PLAIN:
            *kind = 1;
            *severity = 4;
            return;
        case LOG_LEVEL_INFO:
            *kind = 1;
            *severity = 3;
            return;
        case LOG_LEVEL_WARNING:
        case LOG_LEVEL_ERROR:
        case LOG_LEVEL_FATAL:
            *kind = 1;
            *severity = 2;
            return;
        case LOG_LEVEL_GPIB:
            *kind = 3;
            *severity = 4;
            return;
        default:
            *kind = 0;
            *severity = 0;
            return;
    }
}

// The record's length field holds 16 bits: a longer text is cut so that text and length agree.
constexpr size_t kMaxIntegrationChars = 0xFFFF;

}  // namespace

HandleLogger::HandleLogger(PortableCriticalSection& logLock, const CallbackRegistry& callbacks)
    : m_logLock(logLock),
      m_callbacks(callbacks),
      m_formatBuffer(new char[kFormatBufferSize]),
      m_logIntegrationRecord{} {
    m_formatBuffer[0] = '\0';
}

int HandleLogger::FormatText(const char* fmt, va_list args) {
    if (fmt == nullptr) {
        return -1;
    }
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(m_formatBuffer.get(), kFormatBufferSize, fmt, copy);
    va_end(copy);
    if (length < 0 || static_cast<size_t>(length) >= kFormatBufferSize) {
        return -1;
    }
    return length;
}

int HandleLogger::LogFormatted(int level, const char* fmt, va_list args) {
    {
        // The lock makes the shared format buffer safe for a line logged from another thread.
        CScopedLock lock(&m_logLock);
        const int length = FormatText(fmt, args);
        if (length < 0) {
            return length;
        }
        WriteLogLine(std::string(m_formatBuffer.get(), static_cast<size_t>(length)), level, true);
    }
    return FlushLog();
}

void HandleLogger::LogWithFlags(int level, bool stamped, const char* fmt, va_list args) {
    CScopedLock lock(&m_logLock);
    const int length = FormatText(fmt, args);
    if (length < 0) {
        return;
    }
    WriteLogLine(std::string(m_formatBuffer.get(), static_cast<size_t>(length)), level, stamped);
}

void HandleLogger::LogAt(int level, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    LogFormatted(level, fmt, args);
    va_end(args);
}

void HandleLogger::WriteLogLine(const std::string& text, int level, bool stamped) {
    CScopedLock lock(&m_logLock);

    uint16_t time[kTimeFieldCount] = {};
    size_t stampLength = 0;
    m_stampBuffer[0] = '\0';
    if (stamped) {
        stampLength = m_stamper.Stamp(time, m_stampBuffer, sizeof m_stampBuffer);
    }
    const LevelTag& tag = TagOf(level);

    std::string line;
    line.reserve(stampLength + tag.length + text.size() + 1);
    line.append(m_stampBuffer, stampLength).append(tag.text, tag.length).append(text);

    m_pendingLines.append(line).push_back('\n');

    // A callback that throws loses its own delivery only: lines are also logged from
    // destructors, where an exception must not pass.
    if (const QUORCalibrationLibrary_LOG_CallBack callback = m_callbacks.LogCallback()) {
        try {
            callback(line.c_str());
        } catch (...) {
        }
    }
    if (const QUORCalibrationLibrary_MT_LOG_CallBack callback =
            m_callbacks.MultiThreadLogCallback()) {
        try {
            callback(line.c_str(), m_callbacks.GetUserContext());
        } catch (...) {
        }
    }
    if (m_callbacks.LogIntegrationCallback() != nullptr) {
        uint32_t kind = 0;
        uint32_t severity = 0;
        KindAndSeverityOf(level, &kind, &severity);
        m_logIntegrationRecord = S_LOG_INTEGRATION_RECORD{};
        try {
            DeliverLogIntegration(Utf8ToWide(line), kind, severity, stamped ? time : nullptr);
        } catch (...) {
        }
    }
}

void HandleLogger::DeliverLogIntegration(const std::wstring& text, uint32_t kind, uint32_t severity,
                                         const uint16_t* time) {
    std::wstring owned(text, 0, std::min(text.size(), kMaxIntegrationChars - 1));
    m_logIntegrationRecord.kind = kind;
    m_logIntegrationRecord.severity = severity;
    m_logIntegrationRecord.startMark = 0;
    m_logIntegrationRecord.length = static_cast<uint16_t>(owned.size() + 1);
    if (time != nullptr) {
        m_logIntegrationRecord.year = time[kTimeFieldYear];
        m_logIntegrationRecord.month = time[kTimeFieldMonth];
        m_logIntegrationRecord.day = time[kTimeFieldDay];
        m_logIntegrationRecord.hour = time[kTimeFieldHour];
        m_logIntegrationRecord.minute = time[kTimeFieldMinute];
        m_logIntegrationRecord.second = time[kTimeFieldSecond];
        m_logIntegrationRecord.millisecond = time[kTimeFieldMillisecond];
    }
    m_logIntegrationRecord.text = owned.data();
    struct ClearText {
        S_LOG_INTEGRATION_RECORD& record;
        ~ClearText() { record.text = nullptr; }
    } clear{m_logIntegrationRecord};
    m_callbacks.LogIntegrationCallback()(m_logIntegrationRecord);
}

std::FILE* HandleLogger::OpenAppendFile(const std::wstring& path) const {
    return OpenFileW(path.c_str(), "at+");
}

int HandleLogger::FlushLog() {
    CScopedLock lock(&m_logLock);
    if (m_logFile == nullptr) {
        if (m_logPath.empty()) {
            m_pendingLines.clear();
            return 0;
        }
        m_logFile = OpenAppendFile(m_logPath);
        if (m_logFile == nullptr) {
            return 0;
        }
    }
    bool written = true;
    if (!m_pendingLines.empty()) {
        written = std::fwrite(m_pendingLines.data(), 1, m_pendingLines.size(), m_logFile) ==
                  m_pendingLines.size();
        m_pendingLines.clear();
    }
    return std::fflush(m_logFile) == 0 && written ? 1 : 0;
}

void HandleLogger::OpenLogFile(uint32_t handleId, const wchar_t* path) {
    CScopedLock lock(&m_logLock);
    if (m_logFile != nullptr) {
        return;
    }
    m_logFile = path != nullptr ? OpenFileW(path, "at+") : nullptr;
    if (m_logFile == nullptr) {
        if (path != nullptr) {
            LogOpenFailure(handleId, "the log file", path);
        }
        throw CQuorErrorStatus(3000, ITEM_INDEX_TOOL_INITIAL, MODE_INDEX_NONE, RAT_INDEX_GENERAL,
                               "Create log file failed");
    }
}

void HandleLogger::SetLogPath(const wchar_t* path) {
    CScopedLock lock(&m_logLock);
    m_logPath = path != nullptr ? path : L"";
}

void HandleLogger::CloseLogFile() {
    CScopedLock lock(&m_logLock);
    if (m_logFile != nullptr) {
        std::fclose(m_logFile);
        m_logFile = nullptr;
    }
}

void HandleLogger::ClearPendingLines() {
    CScopedLock lock(&m_logLock);
    m_pendingLines.clear();
}

const char* HandleLogger::StampNow(uint16_t time[kTimeFieldCount]) {
    m_stamper.Stamp(time, m_stampBuffer, sizeof m_stampBuffer);
    return m_stampBuffer;
}

}  // namespace QUORCalibrationLibrary
