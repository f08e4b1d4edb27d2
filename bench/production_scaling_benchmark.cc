// The library's own cost as the items of a run multiply: a synthetic production run of 10,
// 100 and 300 items per DUT, at 1 and 32 DUTs (one thread and handle each). Each item is the
// size of a GSM/EDGE sample item today: about 575 log lines through the log entry points, a
// result section of about 7 KB written into the DUT's calibration-result INI and saved after
// the item (as the calibration driver saves it), and 525 calls to the stand-in instrument,
// which the bench's latency model charges. The library's CPU is the calling thread's CPU time
// of everything but the stand-in calls; it is printed per item and per DUT, beside the
// command time the latency model charged, and per-item costs are compared with those of the
// 10-item run at the same DUT count.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "QUORCalibrationLibrary.h"
#include "foundation/ini/ini_file.h"
#include "foundation/log/quor_log.h"
#include "handle/handle_array.h"
#include "platform/sibling_calls.h"
#include "portable/text_conversion.h"
#include "quorsim/control.h"
#include "run_benchmarks.h"
#include "scratch_folder.h"

namespace {

using QUORCalibrationLibrary::LogInfo;
using QUORCalibrationLibrary::QUORCalibrationLibrary_Handle_Array;
using QUORCalibrationLibrary::TIniFile;

// One item of today's GSM/EDGE sample run, on average (2,296 log lines, about 2,100 calls and
// a 27 KB result file over its four items).
constexpr int kStepsPerItem = 48;
constexpr int kLinesPerStep = 12;  // 576 lines an item
constexpr int kKeysPerStep = 2;    // 96 result keys of about 75 bytes: 7 KB an item
constexpr int kCallsPerStep = 11;  // 528 stand-in calls an item

double ThreadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The log and result file of each DUT.
class Folder {
  public:
    std::string LogOf(uint32_t id) const {
        return m_folder.File("dut" + std::to_string(id) + ".log");
    }
    std::string ResultOf(uint32_t id) const {
        return m_folder.File("dut" + std::to_string(id) + ".ini");
    }

  private:
    quorcal_bench::ScratchFolder m_folder{"quorcal_scaling_bench"};
};

// What one DUT's run cost.
struct DutCost {
    double libraryCpuNs = 0.0;
    uint64_t failedCalls = 0;
    uint64_t resultBytes = 0;
    bool saved = true;
};

// One DUT's synthetic run: `items` items on handle `id`, the library's CPU counted apart from
// the stand-in calls.
DutCost RunDut(uint32_t id, int items, const Folder& folder, size_t* heapPeak) {
    DutCost cost;
    std::remove(folder.LogOf(id).c_str());
    std::remove(folder.ResultOf(id).c_str());
    double start = ThreadCpuNs();
    QUORCalibrationLibrary_Init(id);
    QUORCalibrationLibrary_Handle_Array::Instance().Get(id)->SetLogPath(
        QUORCalibrationLibrary::Utf8ToWide(folder.LogOf(id)).c_str());
    {
        TIniFile result(folder.ResultOf(id).c_str());
        for (int item = 0; item < items; ++item) {
            char section[64];
            std::snprintf(section, sizeof section, "GSM%d_TX_LEVEL_%03d", 850 + item % 4, item);
            LogInfo(id, "ICalibrationInterface::RunCalibration: start run Class<%s>", section);
            for (int step = 0; step < kStepsPerItem; ++step) {
                const double power = 5.0 + 0.61 * step + 0.001 * item;
                for (int line = 0; line < kLinesPerStep; ++line) {
                    LogInfo(id,
                            "CGsmApcClass::MeasureStep(): band %d ARFCN %d PCL %d DAC %d "
                            "power %.3f dBm (target %.2f, %s)",
                            item % 4, 975 + step, 5 + line, 1024 + 16 * step + line,
                            power + 0.01 * line, power, line % 5 == 0 ? "retry" : "pass");
                }
                for (int key = 0; key < kKeysPerStep; ++key) {
                    char name[48];
                    char value[96];
                    std::snprintf(name, sizeof name, "PCL_%02d_%d_DAC_TABLE", step, key);
                    std::snprintf(value, sizeof value, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%.3f",
                                  1000 + step, 1010 + step, 1020 + step, 1030 + step, 1040 + step,
                                  1050 + step, 1060 + step, 1070 + step, 1080 + step, 1090 + step,
                                  power);
                    result.WriteString(section, name, value);
                }
                cost.libraryCpuNs += ThreadCpuNs() - start;
                for (int call = 0; call < kCallsPerStep; ++call) {
                    unsigned int mode = 0;
                    if (QUORCalibrationLibrary::platform::VANTIX_Common_GetMultiDutTestMode_r(
                            static_cast<int>(id), &mode) != 0) {
                        ++cost.failedCalls;
                    }
                }
                start = ThreadCpuNs();
            }
            LogInfo(id, "ICalibrationInterface::RunCalibration: end run Class<%s>", section);
            cost.saved = cost.saved && result.SaveFile() == QUORCalibrationLibrary::E_INI_FILE_OK;
            if (heapPeak != nullptr) {
                cost.libraryCpuNs += ThreadCpuNs() - start;
                // The stand-ins' journal is not the library's memory.
                quorsim::journal::Clear();
                *heapPeak = std::max(*heapPeak, HeapInUse());
                start = ThreadCpuNs();
            }
        }
    }
    QUORCalibrationLibrary_DeInit(id);
    cost.libraryCpuNs += ThreadCpuNs() - start;
    std::FILE* file = std::fopen(folder.ResultOf(id).c_str(), "rb");
    if (file != nullptr) {
        std::fseek(file, 0, SEEK_END);
        cost.resultBytes = static_cast<uint64_t>(std::ftell(file));
        std::fclose(file);
    }
    return cost;
}

// The per-item library CPU of the 10-item run, by DUT count.
std::map<int, double>& TenItemCost() {
    static std::map<int, double> costs;
    return costs;
}

void BM_SyntheticProductionRun(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    const auto duts = static_cast<uint32_t>(state.range(1));
    Folder folder;
    double libraryNs = 0.0;
    double commandMs = 0.0;
    double resultBytes = 0.0;
    size_t heapGrowth = 0;
    uint64_t failedCalls = 0;
    bool saved = true;
    // What the first run of the program pays once (binding the stand-in libraries, first
    // touches of the library's tables) is paid here, before anything is counted, so that it
    // does not raise the 10-item run's cost that the longer runs are compared with.
    static const bool warmedUp = [&folder] {
        quorsim::ResetBench();
        return RunDut(0, 1, folder, nullptr).failedCalls == 0;
    }();
    if (!warmedUp) {
        state.SkipWithError("a stand-in call failed in the warm-up run");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        quorsim::ResetBench();
        quorsim::latency::Enable(true);
        const size_t heapBefore = HeapInUse();
        size_t heapPeak = heapBefore;
        state.ResumeTiming();
        std::vector<DutCost> costs(duts);
        if (duts == 1) {
            costs[0] = RunDut(0, items, folder, &heapPeak);
        } else {
            std::vector<std::thread> threads;
            for (uint32_t id = 0; id < duts; ++id) {
                threads.emplace_back([&costs, &folder, id, items] {
                    costs[id] = RunDut(id, items, folder, nullptr);
                });
            }
            for (std::thread& thread : threads) {
                thread.join();
            }
        }
        state.PauseTiming();
        heapGrowth = std::max(heapGrowth, heapPeak - heapBefore);
        for (uint32_t id = 0; id < duts; ++id) {
            libraryNs += costs[id].libraryCpuNs;
            failedCalls += costs[id].failedCalls;
            resultBytes += static_cast<double>(costs[id].resultBytes);
            saved = saved && costs[id].saved;
            commandMs += static_cast<double>(quorsim::latency::ElapsedMs(static_cast<int>(id)));
        }
        state.ResumeTiming();
    }
    if (failedCalls != 0 || !saved) {
        state.SkipWithError("a stand-in call or a save failed");
        return;
    }
    const double runs = static_cast<double>(state.iterations()) * duts;
    const double perItemUs = libraryNs / runs / items / 1e3;
    state.counters["lib_cpu_us_per_item"] = perItemUs;
    state.counters["lib_cpu_ms_per_dut"] = libraryNs / runs / 1e6;
    state.counters["sim_s_per_dut"] = commandMs / runs / 1e3;
    state.counters["lib_cpu_share_pct"] = 100.0 * (libraryNs / 1e6) / commandMs;
    state.counters["result_kb_per_dut"] = resultBytes / runs / 1024.0;
    if (duts == 1) {
        state.counters["heap_kb"] = static_cast<double>(heapGrowth) / 1024.0;
    }
    auto& ten = TenItemCost();
    if (items == 10) {
        ten[static_cast<int>(duts)] = perItemUs;
    } else if (ten.count(static_cast<int>(duts)) != 0) {
        state.counters["per_item_vs_10_items"] = perItemUs / ten[static_cast<int>(duts)];
    }
}

BENCHMARK(BM_SyntheticProductionRun)
    ->ArgNames({"items", "duts"})
    ->Args({10, 1})
    ->Args({100, 1})
    ->Args({300, 1})
    ->Args({10, 32})
    ->Args({100, 32})
    ->Args({300, 32})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("QUORCAL_SIBLING_DIR", QUORCAL_LIB_DIR, 0);
    return quorcal_bench::RunBenchmarks(argc, argv);
}
