#pragma once
// Helpers of the INI tests: a scratch folder per test, whole-file reads and writes, an
// engine filled from a text, a writer that collects a save, a meter of allocations and a
// catcher of debugger texts.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/ini/ini_engine.h"
#include "portable/debug_output.h"

namespace QUORCalibrationLibrary {
namespace testing_ini {

class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quor_ini_XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Loads `text` into `engine` through a memory stream; returns the load's result.
inline int LoadText(CSimpleIniTempl& engine, const std::string& text) {
    std::FILE* stream = std::tmpfile();
    EXPECT_NE(stream, nullptr);
    std::fwrite(text.data(), 1, text.size(), stream);
    std::rewind(stream);
    const int result = engine.LoadFile(stream);
    std::fclose(stream);
    return result;
}

class StringWriter : public CSimpleIniTempl::OutputWriter {
  public:
    void Write(const char* text) override { out += text; }
    std::string out;
};

inline std::string SaveText(CSimpleIniTempl& engine, bool signature = false) {
    StringWriter writer;
    EXPECT_EQ(engine.Save(writer, signature), INI_ENGINE_OK);
    return writer.out;
}

// Every allocation of the test binary is counted (allocation_counter.cc).
extern std::atomic<size_t> g_allocations;
extern std::atomic<size_t> g_allocatedBytes;
extern std::atomic<size_t> g_liveBytes;
extern std::atomic<size_t> g_peakLiveBytes;

// What was allocated while it lives: how often, and the most memory held at once beyond what
// was held when it started.
class AllocationMeter {
  public:
    AllocationMeter() : count_(g_allocations.load()), live_(g_liveBytes.load()) {
        g_peakLiveBytes.store(live_);
    }
    size_t Count() const { return g_allocations.load() - count_; }
    size_t PeakBytes() const { return g_peakLiveBytes.load() - live_; }

  private:
    size_t count_;
    size_t live_;
};

// Collects the debugger texts sent while it lives.
class DebugTexts {
  public:
    DebugTexts() {
        previous_ = SetDebugOutputSink(&Collect);
        Texts().clear();
    }
    ~DebugTexts() { SetDebugOutputSink(previous_); }
    const std::vector<std::string>& Get() const { return Texts(); }

  private:
    static std::vector<std::string>& Texts() {
        static std::vector<std::string> texts;
        return texts;
    }
    static void Collect(const std::string& text) { Texts().push_back(text); }
    DebugOutputSink previous_ = nullptr;
};

}  // namespace testing_ini
}  // namespace QUORCalibrationLibrary
