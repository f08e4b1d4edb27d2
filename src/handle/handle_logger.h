#pragma once
// The logger of one handle: formats a line into the handle's buffer, stamps and tags it by
// level, queues it, hands it to the registered log callbacks and appends the queue to the
// run's log file. Every step takes the handle's log lock, so lines logged from other threads
// (the binding, the instrument library) keep their order; the report files format through
// the same buffer under the same lock.
//
// A stamped line costs its write, its formatting, a clock read and the lock: the text is
// formatted (FormatPrintf) into the format buffer behind room for the stamp and the tag, which
// are put in front of it, and the line goes to the file with one write, from the same buffer;
// no line allocates.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "QUORCalibrationLibraryTypes.h"
#include "foundation/log/quor_log.h"
#include "handle/callback_registry.h"
#include "handle_view/log_time.h"
#include "portable/critical_section.h"

namespace QUORCalibrationLibrary {

class HandleLogger {
  public:
    static constexpr size_t kFormatBufferSize = 231072;
    static constexpr size_t kStampBufferSize = 200;
    // The room before the text in the format buffer: a stamp and the longest tag.
    static constexpr size_t kLinePrefixSize = 64;

    HandleLogger(PortableCriticalSection& logLock, const CallbackRegistry& callbacks);

    HandleLogger(const HandleLogger&) = delete;
    HandleLogger& operator=(const HandleLogger&) = delete;

    // Formats, stamps, queues, delivers and flushes one line; negative when the text could not
    // be formatted (then nothing is logged).
    int LogFormatted(int level, const char* fmt, va_list args);
    // Formats and queues one line, stamped or not, without flushing.
    void LogWithFlags(int level, bool stamped, const char* fmt, va_list args);
    // LogFormatted with the arguments given here.
    void LogAt(int level, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
    // Stamps and tags the text, queues the line and passes it to the three log callbacks.
    void WriteLogLine(const std::string& text, int level, bool stamped);
    // Appends the pending lines to the log file (opened from the log path when needed) and
    // flushes it; non-zero on success. Without a log path the pending lines are dropped; with
    // a path that cannot be opened they stay queued.
    int FlushLog();
    // Opens the log file for appending unless one is open; throws CQuorErrorStatus 3000
    // "Create log file failed" when it cannot.
    void OpenLogFile(uint32_t handleId, const wchar_t* path);
    // Closes the log file when it is open.
    void CloseLogFile();
    // Drops the lines not yet written.
    void ClearPendingLines();
    // The log path of the run (copied); null or empty clears it.
    void SetLogPath(const wchar_t* path);
    const wchar_t* GetLogPath() const { return m_logPath.empty() ? nullptr : m_logPath.c_str(); }
    std::FILE* GetLogFile() const { return m_logFile; }

    // Hands one text to the log-integration callback, with the time fields when given. The
    // caller holds the log lock and has checked that the callback is registered.
    void DeliverLogIntegration(const std::wstring& text, uint32_t kind, uint32_t severity,
                               const uint16_t* time);
    // The record of a task-list start's beginning: the last record with the start mark set
    // and no text. What the callback throws stays here; nothing without a callback.
    void SendLogIntegrationStartMark() noexcept;
    // One record of `kind` and `severity` with the text, start mark 0; nothing without a
    // callback, and what the callback throws stays here.
    void SendLogIntegrationText(uint32_t kind, uint32_t severity,
                                const std::wstring& text) noexcept;

    // Formats into the format buffer (caller holds the log lock); the text length, or -1 when
    // it does not fit or the format fails.
    int FormatText(const char* fmt, va_list args);
    const char* FormattedText() const { return m_formatBuffer.get() + kLinePrefixSize; }
    // Stamps the current local time into the stamp buffer (caller holds the log lock) and
    // returns it.
    const char* StampNow(uint16_t time[kTimeFieldCount]);

  private:
    std::FILE* OpenAppendFile(const std::wstring& path) const;
    // Puts the stamp (when asked) and the tag in front of the formatted text of `length`
    // bytes; the line, terminated, and its length.
    char* ComposeLine(int level, bool stamped, size_t length, uint16_t time[kTimeFieldCount],
                      size_t* lineLength);
    // Passes one line to the callbacks that are registered; what a callback throws stays here.
    void Deliver(const char* line, int level, bool stamped, const uint16_t* time) noexcept;
    // The open log file, opened from the log path when needed; null without one (then the
    // pending lines are dropped when there is no path).
    std::FILE* FileForFlush();
    // A line logged by a callback while the buffer holds the line being delivered.
    int LogFromCallback(int level, bool stamped, bool flush, const char* fmt, va_list args);

    PortableCriticalSection& m_logLock;
    const CallbackRegistry& m_callbacks;

    std::unique_ptr<char[]> m_formatBuffer;
    char m_stampBuffer[kStampBufferSize] = {};
    LocalTimeStamper m_stamper;
    std::wstring m_logPath;
    std::FILE* m_logFile = nullptr;
    // The pending log lines, each followed by its line feed, oldest first.
    std::string m_pendingLines;
    S_LOG_INTEGRATION_RECORD m_logIntegrationRecord;
    bool m_delivering = false;  // the callbacks are being given the line in the buffer
};

}  // namespace QUORCalibrationLibrary
