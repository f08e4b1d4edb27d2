// Speed of the handle's logger writing stamped lines to the run's log file with no callback
// registered: one handle on one thread, and one handle per thread on up to 32 threads (each
// line is still written through to its file before the call returns); and a stamped line
// against a bare write(2) of the same bytes to a file beside it, measured in turns in the
// same run, with their ratio, beside the library's own part of a line and a line that a
// program formats with snprintf and writes itself.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "QUORCalibrationLibrary.h"
#include "foundation/log/printf_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/portable/text_conversion.h"
#include "handle/handle_array.h"
#include "scratch_folder.h"

namespace {

using QUORCalibrationLibrary::QUORCalibrationLibrary_Handle_Array;

// The benchmark's log files.
class LogFolder {
  public:
    std::string FileOf(uint32_t id) const {
        return m_folder.File("dut" + std::to_string(id) + ".log");
    }
    std::string BareFile() const { return m_folder.File("bare.log"); }

  private:
    quorcal_bench::ScratchFolder m_folder{"quorcal_logger_bench"};
};

LogFolder& Folder() {
    static LogFolder folder;
    return folder;
}

// Occupies the handle and points it at its own log file.
void StartHandle(uint32_t id) {
    QUORCalibrationLibrary_Init(id);
    QUORCalibrationLibrary_Handle_Array::Instance().Get(id)->SetLogPath(
        QUORCalibrationLibrary::Utf8ToWide(Folder().FileOf(id)).c_str());
}

void EndHandle(uint32_t id) {
    QUORCalibrationLibrary_DeInit(id);
    std::remove(Folder().FileOf(id).c_str());
}

void BM_LogStampedLineToFile(benchmark::State& state) {
    const uint32_t id = 0;
    StartHandle(id);
    int step = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(QUORCalibrationLibrary::LogInfo(
            id, "LTE B%d UL CH %d measured %.2f dBm (%s)", 3, 19575 + step, 23.5, "pass"));
        ++step;
    }
    state.SetItemsProcessed(state.iterations());
    EndHandle(id);
}
BENCHMARK(BM_LogStampedLineToFile);

// Turns of 64 stamped lines and 64 bare writes of lines of the same bytes (stamp, tag and
// text) to a file opened for appending as the log is; the ratio is the logger's time per line
// over the bare write's. With both going to the null device, whose write costs little more
// than the system call, the difference is what the library adds to a line.
//
// Two more turns tell that difference apart. The same lines logged by a handle without a log
// path are formatted, stamped and tagged under the log lock and dropped without a write: the
// library's own part. What the stamped line costs beyond its bare write and that part is the
// write costing more when other work ran before it than in a loop of writes alone. And each
// line formatted with snprintf and then written is what a program that writes its own lines
// pays for the same bytes.
void BM_StampedLineAgainstBareWrite(benchmark::State& state, bool toNullDevice) {
    constexpr int kTurn = 64;
    const uint32_t id = 2;
    const uint32_t withoutFile = 3;
    StartHandle(id);
    QUORCalibrationLibrary_Init(withoutFile);
    QUORCalibrationLibrary_Handle_Array::Instance().Get(withoutFile)->SetLogPath(nullptr);
    if (toNullDevice) {
        QUORCalibrationLibrary_Handle_Array::Instance().Get(id)->SetLogPath(L"/dev/null");
    }
    const std::string barePath = toNullDevice ? "/dev/null" : Folder().BareFile();
    const int bare = open(barePath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (bare < 0) {
        state.SkipWithError("cannot open the file of the bare writes");
        QUORCalibrationLibrary_DeInit(withoutFile);
        EndHandle(id);
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration logged{};
    Clock::duration own{};
    Clock::duration formattedWritten{};
    Clock::duration written{};
    bool failed = false;
    int step = 0;
    char lines[kTurn][160];
    int lengths[kTurn];
    char formatted[160];
    for (auto _ : state) {
        const Clock::time_point logStart = Clock::now();
        for (int i = 0; i < kTurn; ++i) {
            benchmark::DoNotOptimize(
                QUORCalibrationLibrary::LogInfo(id, "LTE B%d UL CH %d measured %.2f dBm (%s)", 3,
                                                19000 + (step + i) % 1000, 23.5, "pass"));
        }
        const Clock::time_point ownStart = Clock::now();
        for (int i = 0; i < kTurn; ++i) {
            benchmark::DoNotOptimize(QUORCalibrationLibrary::LogInfo(
                withoutFile, "LTE B%d UL CH %d measured %.2f dBm (%s)", 3,
                19000 + (step + i) % 1000, 23.5, "pass"));
        }
        const Clock::time_point formattedStart = Clock::now();
        for (int i = 0; i < kTurn; ++i) {
            const int length = std::snprintf(
                formatted, sizeof formatted,
                "2026/12/28 12:00:00.000 [Info   ] LTE B%d UL CH %d measured %.2f dBm (%s)\n", 3,
                19000 + (step + i) % 1000, 23.5, "pass");
            failed = failed || length <= 0 ||
                     write(bare, formatted, static_cast<size_t>(length)) != length;
        }
        const Clock::time_point formattedEnd = Clock::now();
        for (int i = 0; i < kTurn; ++i) {
            lengths[i] = std::snprintf(
                lines[i], sizeof lines[i],
                "2026/12/28 12:00:00.000 [Info   ] LTE B%d UL CH %d measured %.2f dBm (%s)\n", 3,
                19000 + (step + i) % 1000, 23.5, "pass");
        }
        step += kTurn;
        const Clock::time_point bareStart = Clock::now();
        for (int i = 0; i < kTurn; ++i) {
            failed = failed || write(bare, lines[i], static_cast<size_t>(lengths[i])) != lengths[i];
        }
        const Clock::time_point end = Clock::now();
        logged += ownStart - logStart;
        own += formattedStart - ownStart;
        formattedWritten += formattedEnd - formattedStart;
        written += end - bareStart;
    }
    close(bare);
    if (!toNullDevice) {
        std::remove(Folder().BareFile().c_str());
    }
    QUORCalibrationLibrary_DeInit(withoutFile);
    EndHandle(id);
    if (failed) {
        state.SkipWithError("a bare write failed");
        return;
    }
    const double count = static_cast<double>(state.iterations()) * kTurn;
    const auto perLine = [count](Clock::duration total) {
        return std::chrono::duration<double, std::nano>(total).count() / count;
    };
    const double logNs = perLine(logged);
    const double ownNs = perLine(own);
    const double formattedNs = perLine(formattedWritten);
    const double bareNs = perLine(written);
    state.counters["log_ns_per_line"] = logNs;
    state.counters["bare_write_ns"] = bareNs;
    state.counters["ratio_to_bare_write"] = logNs / bareNs;
    state.counters["beyond_bare_write_ns"] = logNs - bareNs;
    state.counters["library_own_ns"] = ownNs;
    state.counters["write_after_work_ns"] = logNs - bareNs - ownNs;
    state.counters["snprintf_write_ns"] = formattedNs;
    state.counters["ratio_to_snprintf_write"] = logNs / formattedNs;
}
BENCHMARK_CAPTURE(BM_StampedLineAgainstBareWrite, file, false)->UseRealTime();
BENCHMARK_CAPTURE(BM_StampedLineAgainstBareWrite, null_device, true)->UseRealTime();

// The text of the line above alone, formatted by the logger's formatter and by vsnprintf.
int FormatWith(int (*format)(char*, size_t, const char*, va_list), char* out, size_t size,
               const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const int length = format(out, size, fmt, args);
    va_end(args);
    return length;
}

int Vsnprintf(char* out, size_t size, const char* fmt, va_list args) {
    return std::vsnprintf(out, size, fmt, args);
}

void FormatLine(benchmark::State& state, int (*format)(char*, size_t, const char*, va_list)) {
    char text[256];
    int step = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatWith(format, text, sizeof text,
                                            "LTE B%d UL CH %d measured %.2f dBm (%s)", 3,
                                            19000 + step % 1000, 23.5, "pass"));
        ++step;
    }
}

void BM_FormatLineText(benchmark::State& state) {
    FormatLine(state, &QUORCalibrationLibrary::FormatPrintf);
}
BENCHMARK(BM_FormatLineText);

void BM_FormatLineTextVsnprintf(benchmark::State& state) {
    FormatLine(state, &Vsnprintf);
}
BENCHMARK(BM_FormatLineTextVsnprintf);

// Unstamped lines are queued and written with the next stamped line.
void BM_LogNoHeaderThenStamped(benchmark::State& state) {
    const uint32_t id = 1;
    StartHandle(id);
    for (auto _ : state) {
        QUORCalibrationLibrary::LogNoHeader(id, "  row %d", 7);
        benchmark::DoNotOptimize(QUORCalibrationLibrary::Log(id, "step %d", 8));
    }
    state.SetItemsProcessed(2 * state.iterations());
    EndHandle(id);
}
BENCHMARK(BM_LogNoHeaderThenStamped);

// Each thread logs to its own handle: the lines of different handles share no lock.
void BM_LogPerHandleThreads(benchmark::State& state) {
    const uint32_t id = static_cast<uint32_t>(state.thread_index());
    StartHandle(id);
    int step = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(QUORCalibrationLibrary::LogInfo(
            id, "NR n78 DL CH %d RSSI %.2f dBm", 630000 + step, -60.25));
        ++step;
    }
    state.SetItemsProcessed(state.iterations());
    EndHandle(id);
}
BENCHMARK(BM_LogPerHandleThreads)->ThreadRange(1, 32)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
