// Speed of the handle's logger writing stamped lines to the run's log file with no callback
// registered: one handle on one thread, and one handle per thread on up to 32 threads (each
// line is still written through to its file before the call returns); and a stamped line
// against a bare write(2) of the same bytes to a file beside it, measured in turns in the
// same run, with their ratio, beside the library's own part of a line, a line that a program
// formats with snprintf and writes itself, and the least that a stamped line written at once
// can cost.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "QUORCalibrationLibrary.h"
#include "foundation/log/printf_format.h"
#include "foundation/log/quor_log.h"
#include "handle/handle_array.h"
#include "handle_view/log_time.h"
#include "portable/text_conversion.h"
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
    std::string LeastFile() const { return m_folder.File("least.log"); }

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

// Formats with the given vsnprintf-like formatter.
int FormatWith(int (*format)(char*, size_t, const char*, va_list), char* out, size_t size,
               const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const int length = format(out, size, fmt, args);
    va_end(args);
    return length;
}

// The least a line of the same bytes can cost when it is stamped and written at once: a lock,
// a clock read and one write, with no handle looked up, the date and time down to the second
// worked out once a second, and the text put together from its known pieces by hand, nothing
// parsed. No logger that formats its text at run time pays less. The same line with its text
// formatted by the logger's formatter tells what formatting at run time adds to that.
class LeastLineWriter {
  public:
    explicit LeastLineWriter(int descriptor) : m_descriptor(descriptor) {}

    bool WriteByHand(int band, int channel, double power, const char* verdict) {
        std::lock_guard<std::mutex> lock(m_lock);
        char* next = Stamp();
        if (next == nullptr) {
            return false;
        }
        next = Put(next, "LTE B", 5);
        next = std::to_chars(next, next + 12, band).ptr;
        next = Put(next, " UL CH ", 7);
        next = std::to_chars(next, next + 12, channel).ptr;
        next = Put(next, " measured ", 10);
        const long hundredths = static_cast<long>(power * 100.0 + 0.5);  // powers here are > 0
        next = std::to_chars(next, next + 24, hundredths / 100).ptr;
        *next++ = '.';
        *next++ = static_cast<char>('0' + hundredths / 10 % 10);
        *next++ = static_cast<char>('0' + hundredths % 10);
        next = Put(next, " dBm (", 6);
        next = Put(next, verdict, std::strlen(verdict));
        next = Put(next, ")\n", 2);
        return WriteLine(next);
    }

    bool WriteFormatted(int band, int channel, double power, const char* verdict) {
        std::lock_guard<std::mutex> lock(m_lock);
        char* next = Stamp();
        if (next == nullptr) {
            return false;
        }
        const int length =
            FormatWith(&QUORCalibrationLibrary::FormatPrintf, next, kTextRoom,
                       "LTE B%d UL CH %d measured %.2f dBm (%s)", band, channel, power, verdict);
        if (length < 0 || length >= static_cast<int>(kTextRoom)) {
            return false;
        }
        next += length;
        *next++ = '\n';
        return WriteLine(next);
    }

  private:
    static constexpr size_t kStampRoom = 64;
    static constexpr size_t kTextRoom = 192;

    static char* Put(char* next, const char* text, size_t length) {
        std::memcpy(next, text, length);
        return next + length;
    }
    // Stamps the line with the handle's stamper (the clock read, the date and time down to
    // the second worked out once a second) and puts the tag after it; the place after them,
    // or null when the clock fails.
    char* Stamp() {
        uint16_t fields[QUORCalibrationLibrary::kTimeFieldCount];
        const size_t length = m_stamper.Stamp(fields, m_line, kStampRoom);
        return length == 0 ? nullptr : Put(m_line + length, "[Info   ] ", 10);
    }
    bool WriteLine(const char* end) {
        const auto length = static_cast<ssize_t>(end - m_line);
        return write(m_descriptor, m_line, static_cast<size_t>(length)) == length;
    }

    std::mutex m_lock;
    int m_descriptor;
    QUORCalibrationLibrary::LocalTimeStamper m_stamper;
    char m_line[kStampRoom + kTextRoom + 1] = {};
};

// Turns of 64 stamped lines and 64 bare writes of lines of the same bytes (stamp, tag and
// text) to a file opened for appending as the log is; the ratio is the logger's time per line
// over the bare write's. With both going to the null device, whose write costs little more
// than the system call, the difference is what the library adds to a line.
//
// More turns tell that difference apart. The same lines logged by a handle without a log path
// are formatted, stamped and tagged under the log lock and dropped without a write: the
// library's own part. What the stamped line costs beyond its bare write and that part is the
// write costing more when other work ran before it than in a loop of writes alone. Each line
// formatted with snprintf and then written is what a program that writes its own lines pays
// for the same bytes. The least line (LeastLineWriter, by hand) is what any logger pays that
// stamps each line and writes it before returning: its ratio to the bare write is the floor
// of the logger's; the least line formatted by the logger's formatter is that floor with the
// text formatted at run time.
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
    const std::string leastPath = toNullDevice ? "/dev/null" : Folder().LeastFile();
    const int least = open(leastPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (bare < 0 || least < 0) {
        state.SkipWithError("cannot open the files of the bare and the least writes");
        if (bare >= 0) {
            close(bare);
        }
        if (least >= 0) {
            close(least);
        }
        QUORCalibrationLibrary_DeInit(withoutFile);
        EndHandle(id);
        return;
    }
    LeastLineWriter leastLines(least);
    using Clock = std::chrono::steady_clock;
    Clock::duration logged{};
    Clock::duration own{};
    Clock::duration formattedWritten{};
    Clock::duration leastWritten{};
    Clock::duration leastFormattedWritten{};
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
        const Clock::time_point leastStart = Clock::now();
        for (int i = 0; i < kTurn; ++i) {
            failed = failed || !leastLines.WriteByHand(3, 19000 + (step + i) % 1000, 23.5, "pass");
        }
        const Clock::time_point leastFormattedStart = Clock::now();
        for (int i = 0; i < kTurn; ++i) {
            failed =
                failed || !leastLines.WriteFormatted(3, 19000 + (step + i) % 1000, 23.5, "pass");
        }
        const Clock::time_point leastEnd = Clock::now();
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
        formattedWritten += leastStart - formattedStart;
        leastWritten += leastFormattedStart - leastStart;
        leastFormattedWritten += leastEnd - leastFormattedStart;
        written += end - bareStart;
    }
    close(bare);
    close(least);
    if (!toNullDevice) {
        std::remove(Folder().BareFile().c_str());
        std::remove(Folder().LeastFile().c_str());
    }
    QUORCalibrationLibrary_DeInit(withoutFile);
    EndHandle(id);
    if (failed) {
        state.SkipWithError("a bare or a least write failed");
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
    const double leastNs = perLine(leastWritten);
    const double leastFormattedNs = perLine(leastFormattedWritten);
    state.counters["log_ns_per_line"] = logNs;
    state.counters["bare_write_ns"] = bareNs;
    state.counters["ratio_to_bare_write"] = logNs / bareNs;
    state.counters["beyond_bare_write_ns"] = logNs - bareNs;
    state.counters["library_own_ns"] = ownNs;
    state.counters["write_after_work_ns"] = logNs - bareNs - ownNs;
    state.counters["snprintf_write_ns"] = formattedNs;
    state.counters["ratio_to_snprintf_write"] = logNs / formattedNs;
    state.counters["least_line_ns"] = leastNs;
    state.counters["least_ratio_to_bare_write"] = leastNs / bareNs;
    state.counters["least_formatted_line_ns"] = leastFormattedNs;
    state.counters["least_formatted_ratio_to_bare_write"] = leastFormattedNs / bareNs;
}
BENCHMARK_CAPTURE(BM_StampedLineAgainstBareWrite, file, false)->UseRealTime();
BENCHMARK_CAPTURE(BM_StampedLineAgainstBareWrite, null_device, true)->UseRealTime();

// The text of the stamped lines alone, formatted by the logger's formatter and by vsnprintf.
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
