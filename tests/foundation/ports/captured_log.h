#pragma once
// A log that keeps every line written to any handle id, for the port tests to inspect.

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {
namespace testing_support {

struct CapturedLine {
    uint32_t handleId;
    int level;
    std::string text;
};

class CapturedLog {
  public:
    CapturedLog() {
        Instance() = this;
        m_previous = SetLogTargetResolver(&Resolve);
    }
    ~CapturedLog() {
        SetLogTargetResolver(m_previous);
        Instance() = nullptr;
    }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    const std::vector<CapturedLine>& Lines() const { return m_lines; }
    void Clear() { m_lines.clear(); }

    // The lines of one handle id, texts only.
    std::vector<std::string> TextsOf(uint32_t handleId) const {
        std::vector<std::string> texts;
        for (const CapturedLine& line : m_lines) {
            if (line.handleId == handleId) {
                texts.push_back(line.text);
            }
        }
        return texts;
    }

    // How many lines at the level contain the text.
    size_t Count(int level, const std::string& part) const {
        size_t count = 0;
        for (const CapturedLine& line : m_lines) {
            if (line.level == level && line.text.find(part) != std::string::npos) {
                ++count;
            }
        }
        return count;
    }

  private:
    class Target : public ILogTarget {
      public:
        explicit Target(uint32_t handleId) : m_handleId(handleId) {}
        int LogFormatted(int level, const char* fmt, va_list args) override {
            Instance()->Add(m_handleId, level, fmt, args);
            return 0;
        }
        void LogWithFlags(int level, bool, const char* fmt, va_list args) override {
            Instance()->Add(m_handleId, level, fmt, args);
        }

      private:
        uint32_t m_handleId;
    };

    static CapturedLog*& Instance() {
        static CapturedLog* instance = nullptr;
        return instance;
    }

    static ILogTarget* Resolve(uint32_t handleId) {
        static std::vector<Target> targets = [] {
            std::vector<Target> all;
            for (uint32_t id = 0; id < 32; ++id) {
                all.emplace_back(id);
            }
            return all;
        }();
        return handleId < targets.size() ? &targets[handleId] : nullptr;
    }

    void Add(uint32_t handleId, int level, const char* fmt, va_list args) {
        char buffer[1024];
        std::vsnprintf(buffer, sizeof buffer, fmt, args);
        m_lines.push_back({handleId, level, buffer});
    }

    LogTargetResolver m_previous = nullptr;
    std::vector<CapturedLine> m_lines;
};

}  // namespace testing_support
}  // namespace QUORCalibrationLibrary
