#pragma once
// Test doubles for the report layer: an owner that records what the manager and builder hand
// to the handle, and a log that records every line per handle id.

#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/report/report_owner.h"

namespace QUORCalibrationLibrary {
namespace testing_support {

struct ReportLine {
    std::string section;
    std::string line;
};

class FakeReportOwner : public IReportOwner {
  public:
    explicit FakeReportOwner(uint32_t handleId, bool hasCallback)
        : handleId(handleId), hasCallback(hasCallback) {}

    uint32_t GetReportHandleId() const override { return handleId; }
    bool HasReportCallback() const override { return hasCallback; }
    void AddStructuralReport(const S_REPORT_ITEM_T* row) override { records.push_back(*row); }
    void AddReportLine(const std::string& section, const std::string& line) override {
        firstFile.push_back({section, line});
    }
    void AddVelmarionReportLine(const std::string& section, const std::string& line) override {
        secondFile.push_back({section, line});
    }

    uint32_t handleId;
    bool hasCallback;
    std::vector<S_REPORT_ITEM_T> records;
    std::vector<ReportLine> firstFile;
    std::vector<ReportLine> secondFile;
};

struct LoggedLine {
    uint32_t handleId;
    int level;
    std::string text;
};

// Records the lines of every handle id while installed as the log resolver.
class RecordingLog {
  public:
    RecordingLog() : m_previous(SetLogTargetResolver(&Resolve)) { Current() = this; }
    ~RecordingLog() {
        SetLogTargetResolver(m_previous);
        Current() = nullptr;
    }
    RecordingLog(const RecordingLog&) = delete;
    RecordingLog& operator=(const RecordingLog&) = delete;

    std::vector<LoggedLine> lines;

    std::vector<std::string> TextsOf(uint32_t handleId) const {
        std::vector<std::string> texts;
        for (const LoggedLine& line : lines) {
            if (line.handleId == handleId) {
                texts.push_back(line.text);
            }
        }
        return texts;
    }

  private:
    class Target : public ILogTarget {
      public:
        Target(RecordingLog* log, uint32_t id) : m_log(log), m_id(id) {}
        int LogFormatted(int level, const char* fmt, va_list args) override {
            m_log->lines.push_back({m_id, level, Format(fmt, args)});
            return static_cast<int>(m_log->lines.back().text.size());
        }
        void LogWithFlags(int level, bool, const char* fmt, va_list args) override {
            m_log->lines.push_back({m_id, level, Format(fmt, args)});
        }

      private:
        static std::string Format(const char* fmt, va_list args) {
            va_list copy;
            va_copy(copy, args);
            const int length = std::vsnprintf(nullptr, 0, fmt, copy);
            va_end(copy);
            std::string text(length > 0 ? static_cast<size_t>(length) : 0u, '\0');
            if (length > 0) {
                std::vsnprintf(text.data(), text.size() + 1, fmt, args);
            }
            return text;
        }
        RecordingLog* m_log;
        uint32_t m_id;
    };

    static RecordingLog*& Current() {
        static RecordingLog* current = nullptr;
        return current;
    }
    static ILogTarget* Resolve(uint32_t handleId) {
        RecordingLog* log = Current();
        if (log == nullptr) {
            return nullptr;
        }
        auto found = log->m_targets.find(handleId);
        if (found == log->m_targets.end()) {
            found = log->m_targets.emplace(handleId, Target(log, handleId)).first;
        }
        return &found->second;
    }

    LogTargetResolver m_previous;
    std::map<uint32_t, Target> m_targets;
};

}  // namespace testing_support
}  // namespace QUORCalibrationLibrary
