/*
 * Turns a printf-style call into one log line, gives it to the registered callbacks and puts it
 * into the handle's log file. The usual path formats into a shared buffer, writes stamp and tag
 * backwards in front of the text, delivers the line and appends it with one write. Lines that
 * cannot be written yet, or are logged without a flush, wait in a queue that goes out before any
 * newer line. All of this runs under the log lock, which the same thread enters again in nested
 * calls, and a flag diverts lines logged from inside a callback to a separate buffer.
 */
#include "handle/handle_logger.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/common/file_helpers.h"
#include "foundation/log/printf_format.h"
#include "foundation/log/short_copy.h"
#include "foundation/status/quor_status.h"
#include "handle/file_failure_lines.h"
#include "portable/scoped_lock.h"
#include "portable/shared_file.h"
#include "portable/text_conversion.h"

namespace QUORCalibrationLibrary {

namespace {

// The tag between stamp and text, by level; levels without a row have none.
struct LevelTag {
    const char* text;
    size_t length;
};

// Indexed by level, so the rows must follow the level values. The length is used for the copy
// instead of a terminator search and must match its text: "[Info   ] " is 10 bytes, "[!!FATAL!!] "
// is 12.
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

static_assert(HandleLogger::kLinePrefixSize >= LocalTimeStamper::kStampLength + 12,
              "a stamp and the longest tag fit before the text");

// The terminator makes FormattedText() an empty string until something has been formatted.
HandleLogger::HandleLogger(PortableCriticalSection& logLock, const CallbackRegistry& callbacks)
    : m_logLock(logLock),
      m_callbacks(callbacks),
      m_formatBuffer(new char[kLinePrefixSize + kFormatBufferSize]),
      m_logIntegrationRecord{} {
    m_formatBuffer[kLinePrefixSize] = '\0';
}

int HandleLogger::FormatText(const char* fmt, va_list args) {
    if (fmt == nullptr) {
        return -1;
    }
    const int length =
        FormatPrintf(m_formatBuffer.get() + kLinePrefixSize, kFormatBufferSize, fmt, args);
    // A length equal to the buffer size is refused too, since the terminator would not fit: the
    // longest accepted text is 231071 bytes.
    if (length < 0 || static_cast<size_t>(length) >= kFormatBufferSize) {
        return -1;
    }
    return length;
}

// Works backwards from the fixed text position, so the text itself never moves. An error line of 5
// characters without a stamp starts 10 bytes before the text and has length 15; a stamp moves the
// start further forward by its own length. Without a stamp the time array is left as the caller
// set it.
char* HandleLogger::ComposeLine(int level, bool stamped, size_t length,
                                uint16_t time[kTimeFieldCount], size_t* lineLength) {
    size_t stampLength = 0;
    m_stampBuffer[0] = '\0';
    if (stamped) {
        stampLength = m_stamper.Stamp(time, m_stampBuffer, sizeof m_stampBuffer);
    }
    const LevelTag& tag = TagOf(level);
    char* text = m_formatBuffer.get() + kLinePrefixSize;
    char* line = text - tag.length - stampLength;
    if (stampLength == LocalTimeStamper::kStampLength) {
        std::memcpy(line, m_stampBuffer, LocalTimeStamper::kStampLength);  // inlined
    } else {
        std::memcpy(line, m_stampBuffer, stampLength);
    }
    CopyShort(line + stampLength, tag.text, tag.length);
    *lineLength = stampLength + tag.length + length;
    return line;
}

int HandleLogger::LogFormatted(int level, const char* fmt, va_list args) {
    CScopedLock lock(&m_logLock);
    // Other threads wait at the lock, so the flag can be seen set here only by the thread that is
    // delivering, that is, from within a callback.
    if (m_delivering) {
        return LogFromCallback(level, true, true, fmt, args);
    }
    const int length = FormatText(fmt, args);
    if (length < 0) {
        return length;
    }
    uint16_t time[kTimeFieldCount] = {};
    size_t lineLength = 0;
    char* line = ComposeLine(level, true, static_cast<size_t>(length), time, &lineLength);
    // Delivery comes before the file write because the callbacks need the terminator that the line
    // feed then replaces. A line that a callback logs meanwhile therefore stands before this one
    // in the file.
    m_delivering = true;
    Deliver(line, level, true, time);
    m_delivering = false;
    // From here the line has no terminator and must be passed on with its length.
    line[lineLength] = '\n';
    std::FILE* file = FileForFlush();
    if (file == nullptr) {
        if (!m_logPath.empty()) {
            m_pendingLines.append(line, lineLength + 1);  // for the next flush that can open it
        }
        return 0;
    }
    // Older lines are still waiting, so this one joins them and all go out together; a direct
    // write would overtake them.
    if (!m_pendingLines.empty()) {
        m_pendingLines.append(line, lineLength + 1);
        return FlushLog();
    }
    return WriteToOpenFile(file, line, lineLength + 1) ? 1 : 0;
}

void HandleLogger::LogWithFlags(int level, bool stamped, const char* fmt, va_list args) {
    CScopedLock lock(&m_logLock);
    if (m_delivering) {
        LogFromCallback(level, stamped, false, fmt, args);
        return;
    }
    const int length = FormatText(fmt, args);
    if (length < 0) {
        return;
    }
    uint16_t time[kTimeFieldCount] = {};
    size_t lineLength = 0;
    char* line = ComposeLine(level, stamped, static_cast<size_t>(length), time, &lineLength);
    // Queued before delivery, unlike in LogFormatted, so lines that a callback logs follow this
    // one.
    m_pendingLines.append(line, lineLength).push_back('\n');
    m_delivering = true;
    Deliver(line, level, stamped, time);
    m_delivering = false;
}

int HandleLogger::LogFromCallback(int level, bool stamped, bool flush, const char* fmt,
                                  va_list args) {
    if (fmt == nullptr) {
        return -1;
    }
    // A buffer of its own, because the shared one still holds the line that the callbacks are
    // reading.
    std::vector<char> text(kFormatBufferSize);
    const int length = FormatPrintf(text.data(), text.size(), fmt, args);
    if (length < 0 || static_cast<size_t>(length) >= kFormatBufferSize) {
        return -1;
    }
    WriteLogLine(std::string(text.data(), static_cast<size_t>(length)), level, stamped);
    return flush ? FlushLog() : 0;
}

void HandleLogger::LogAt(int level, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    LogFormatted(level, fmt, args);
    va_end(args);
}

// Builds the line in its own string and leaves the format buffer alone, which is why
// LogFromCallback can use it during a delivery. Overwriting the stamp buffer does no harm then:
// the outer line already has its stamp copied in.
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
    Deliver(line.c_str(), level, stamped, time);
}

void HandleLogger::Deliver(const char* line, int level, bool stamped,
                           const uint16_t* time) noexcept {
    // A callback that throws loses its own delivery only: lines are also logged from
    // destructors, where an exception must not pass.
    if (const QUORCalibrationLibrary_LOG_CallBack callback = m_callbacks.LogCallback()) {
        try {
            callback(line);
        } catch (...) {
        }
    }
    if (const QUORCalibrationLibrary_MT_LOG_CallBack callback =
            m_callbacks.MultiThreadLogCallback()) {
        try {
            callback(line, m_callbacks.GetUserContext());
        } catch (...) {
        }
    }
    if (m_callbacks.LogIntegrationCallback() != nullptr) {
        uint32_t kind = 0;
        uint32_t severity = 0;
        KindAndSeverityOf(level, &kind, &severity);
        // Starts from an empty record, so an unstamped line does not carry the time of the line
        // before it.
        m_logIntegrationRecord = S_LOG_INTEGRATION_RECORD{};
        try {
            DeliverLogIntegration(Utf8ToWide(line), kind, severity, stamped ? time : nullptr);
        } catch (...) {
        }
    }
}

void HandleLogger::SendLogIntegrationStartMark() noexcept {
    CScopedLock lock(&m_logLock);
    if (m_callbacks.LogIntegrationCallback() == nullptr) {
        return;
    }
    // Works on a copy, so the start mark does not stay in the stored record.
    S_LOG_INTEGRATION_RECORD record = m_logIntegrationRecord;
    record.text = nullptr;
    record.startMark = 1;
    try {
        m_callbacks.LogIntegrationCallback()(record);
    } catch (...) {
    }
}

void HandleLogger::SendLogIntegrationText(uint32_t kind, uint32_t severity,
                                          const std::wstring& text) noexcept {
    CScopedLock lock(&m_logLock);
    if (m_callbacks.LogIntegrationCallback() == nullptr) {
        return;
    }
    try {
        // No time is passed, so the record keeps the time fields it had from the line delivered
        // last.
        DeliverLogIntegration(text, kind, severity, nullptr);
    } catch (...) {
    }
}

void HandleLogger::DeliverLogIntegration(const std::wstring& text, uint32_t kind, uint32_t severity,
                                         const uint16_t* time) {
    // The length field counts the terminator, hence the minus 1: "abc" gives 4, and a text of
    // 70000 characters is cut to 65534 and gives 65535.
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
    // The text lives only for the duration of the callback. The pointer is cleared on return and
    // on a throw, before the string is destroyed, so a callback must copy what it wants to keep.
    struct ClearText {
        S_LOG_INTEGRATION_RECORD& record;
        ~ClearText() { record.text = nullptr; }
    } clear{m_logIntegrationRecord};
    m_callbacks.LogIntegrationCallback()(m_logIntegrationRecord);
}

std::FILE* HandleLogger::OpenAppendFile(const std::wstring& path) const {
    return OpenFileW(path.c_str(), "at+");
}

std::FILE* HandleLogger::FileForFlush() {
    // After a failed open the file pointer stays null, so the open is tried again at the next
    // call. Without a path the queue is emptied so that it cannot grow through the run.
    if (m_logFile == nullptr) {
        if (m_logPath.empty()) {
            m_pendingLines.clear();
            return nullptr;
        }
        m_logFile = OpenAppendFile(m_logPath);
    }
    return m_logFile;
}

int HandleLogger::FlushLog() {
    CScopedLock lock(&m_logLock);
    std::FILE* file = FileForFlush();
    if (file == nullptr) {
        return 0;
    }
    // The lines go straight to the file: nothing of them waits in a stream buffer.
    const bool written = WriteToOpenFile(file, m_pendingLines.data(), m_pendingLines.size());
    // The queue is emptied even when the write failed: those lines are not tried again, and a
    // partly written block is not repeated.
    m_pendingLines.clear();
    return written ? 1 : 0;
}

void HandleLogger::OpenLogFile(uint32_t handleId, const wchar_t* path) {
    CScopedLock lock(&m_logLock);
    // A file that is already open stays in use, even when another path is given.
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

// An open file is not affected; the new path counts from the next time a file has to be opened.
void HandleLogger::SetLogPath(const wchar_t* path) {
    CScopedLock lock(&m_logLock);
    m_logPath = path != nullptr ? path : L"";
}

// Does not write the queue, so FlushLog has to come first if the waiting lines belong in this
// file. While a log path is set, the next flush opens the file again.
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

// The returned text is overwritten by the next stamp, that of a log line included, so it must be
// used before the lock is given up.
const char* HandleLogger::StampNow(uint16_t time[kTimeFieldCount]) {
    m_stamper.Stamp(time, m_stampBuffer, sizeof m_stampBuffer);
    return m_stampBuffer;
}

}  // namespace QUORCalibrationLibrary
