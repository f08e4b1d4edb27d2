// Speed of the handle's logger writing stamped lines to the run's log file with no callback
// registered: one handle on one thread, and one handle per thread on up to 32 threads (each
// line is still written through to its file before the call returns).

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "QUORCalibrationLibrary.h"
#include "foundation/log/quor_log.h"
#include "foundation/portable/text_conversion.h"
#include "handle/handle_array.h"

namespace {

using QUORCalibrationLibrary::QUORCalibrationLibrary_Handle_Array;

// A folder for the benchmark's log files, removed at the end.
class LogFolder {
  public:
    LogFolder() {
        char pattern[] = "/tmp/quorcal_logger_bench_XXXXXX";
        const char* made = mkdtemp(pattern);
        path_ = made != nullptr ? made : "/tmp";
    }
    ~LogFolder() {
        for (uint32_t id = 0; id < QUORCalibrationLibrary_Handle_Array::kHandleCount; ++id) {
            std::remove(FileOf(id).c_str());
        }
        rmdir(path_.c_str());
    }
    std::string FileOf(uint32_t id) const { return path_ + "/dut" + std::to_string(id) + ".log"; }

  private:
    std::string path_;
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
