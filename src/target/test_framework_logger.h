#pragma once
// TestFrameworkLogger: the small logger the staged test frameworks, the NSFT tests and the
// agents they create log through. It drops lines below a minimum level and sends the rest to
// one output: the DUT's log (mode 0, the default), the console (1), a report section (2) or a
// caller's callback (3). One logger serves one DUT's thread; it holds no lock.

#include <cstdarg>
#include <cstdint>
#include <memory>

#include "handle_view/item_handle_view.h"

namespace QUORCalibrationLibrary {

class TestFrameworkLogger {
  public:
    using Callback = void (*)(char* text);

    static constexpr size_t kFormatBufferSize = 10000;
    static constexpr size_t kPrefixSize = 1024;

    enum OutputMode : uint32_t {
        kLogFile = 0,
        kConsole = 1,
        kReportFile = 2,
        kCallback = 3,
    };

    TestFrameworkLogger(uint32_t handleId, IItemHandle* handle);
    ~TestFrameworkLogger();
    TestFrameworkLogger(const TestFrameworkLogger&) = delete;
    TestFrameworkLogger& operator=(const TestFrameworkLogger&) = delete;

    void SetMinimumLevel(int32_t level) { m_minimumLevel = level; }
    int32_t GetMinimumLevel() const { return m_minimumLevel; }
    void SetOutputMode(uint32_t mode) { m_outputMode = mode; }
    uint32_t GetOutputMode() const { return m_outputMode; }
    // The report section of mode 2; a text that does not fit is not stored.
    void SetPrefix(const char* prefix);
    const char* GetPrefix() const { return m_prefix; }
    void SetCallback(Callback callback) { m_callback = callback; }

    // Levels: 1 detail, 2 information, 5 errors, 6 results. In mode 0 levels 0-2 are plain
    // lines, 3 an info line, 4 a warning and every other level an error line.
    void Print(uint32_t mode, int32_t level, const char* format, va_list args);
    void PrintWithMode(uint32_t mode, int32_t level, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    void Log(int32_t level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // A plain line of the DUT's log, without time stamp or level tag, whatever the mode and
    // the minimum level.
    void PrintTitle(const char* format, ...) __attribute__((format(printf, 2, 3)));

  private:
    // False when the text does not fit the buffer.
    bool Format(const char* format, va_list args);

    uint32_t m_handleId;
    IItemHandle* m_handle;
    uint32_t m_outputMode = kLogFile;
    int32_t m_minimumLevel = 2;
    std::unique_ptr<char[]> m_formatBuffer;
    char m_prefix[kPrefixSize] = {};
    Callback m_callback = nullptr;
};

}  // namespace QUORCalibrationLibrary
