// A whole GSM/EDGE calibration run (the sample's AFC, Rx path loss and GMSK and EDGE Tx power
// of four bands) through the start exports on the simulated bench, for 1, 8 and 32 DUTs on one
// shared tester. Beside the wall time it reports what the run would take on a real bench: the
// command time the bench's latency model charged each DUT, and the tester-bound limit, the
// time the one tester needs for every DUT's instrument calls one after the other. Wall time
// includes the stand-ins' own work, so the library's share is at most what it shows.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "QUORCalibrationLibrary.h"
#include "handle_view/target_information.h"
#include "quorsim/control.h"
#include "run_benchmarks.h"
#include "run_options.h"
#include "sample_dut.h"
#include "scratch_folder.h"
#include "target/quor_target_information.h"

namespace {

const std::string kExamples = QUORCAL_EXAMPLES_DIR;

// The host program's options of the sample's GSM/EDGE run.
QUORCalibrationLibrary::host::RunOptions SampleOptions() {
    const QUORCalibrationLibrary::host::ParsedOptions parsed =
        QUORCalibrationLibrary::host::ParseRunOptions(
            {"--cfg", kExamples + "/gsm_production_run.cfg", "--ini",
             kExamples + "/gsm_initial_values.ini", "--log", "run.log", "--result", "run.ini",
             "--item", "GGE_AFC,GGE_AGC,GSM_APC,EDGE_APC"});
    if (!parsed.ok) {
        std::fprintf(stderr, "gsm_run_benchmark: %s\n", parsed.error.c_str());
    }
    return parsed.options;
}

using GsmDut = quorcal_bench::SampleDut;

void BM_GsmCalibrationRun(benchmark::State& state) {
    const auto duts = static_cast<uint32_t>(state.range(0));
    quorcal_bench::ScratchFolder folder("quorcal_gsm_run_bench");
    const QUORCalibrationLibrary::host::RunOptions options = SampleOptions();
    std::vector<std::unique_ptr<GsmDut>> runs;
    for (uint32_t id = 0; id < duts; ++id) {
        runs.push_back(std::make_unique<GsmDut>(options, folder.Path(), id));
    }
    double commandMs = 0.0;
    double longestDutMs = 0.0;
    double testerMs = 0.0;
    double calls = 0.0;
    int failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        quorsim::ResetBench();
        for (const auto& run : runs) {
            run->RemoveLog();
        }
        state.ResumeTiming();
        std::vector<int32_t> results(duts, -1);
        if (duts == 1) {
            results[0] = runs[0]->Run(false);
        } else {
            std::vector<std::thread> threads;
            for (uint32_t id = 0; id < duts; ++id) {
                threads.emplace_back([&runs, &results, id] { results[id] = runs[id]->Run(true); });
            }
            for (std::thread& thread : threads) {
                thread.join();
            }
        }
        state.PauseTiming();
        failed += static_cast<int>(std::count_if(results.begin(), results.end(),
                                                 [](int32_t result) { return result != 0; }));
        for (uint32_t id = 0; id < duts; ++id) {
            const double elapsed = static_cast<double>(quorsim::latency::ElapsedMs(id));
            commandMs += elapsed;
            longestDutMs = std::max(longestDutMs, elapsed);
            // The share of the DUT's time its instrument calls kept the tester busy, as the
            // bench's latency model charged it.
            testerMs += static_cast<double>(quorsim::latency::TesterElapsedMs(id));
        }
        calls += static_cast<double>(quorsim::journal::Entries().size());
        state.ResumeTiming();
    }
    if (failed != 0) {
        state.SkipWithError("a DUT's run failed");
        return;
    }
    const double iterations = static_cast<double>(state.iterations());
    // Per DUT: the command time the bench charged it and the share of it the tester is busy.
    state.counters["sim_ms_per_dut"] = commandMs / iterations / duts;
    state.counters["tester_ms_per_dut"] = testerMs / iterations / duts;
    // The whole run: the longest DUT's command time, and the least time one tester needs for
    // every DUT's instrument calls; a real run takes at least the larger of the two.
    state.counters["longest_dut_sim_ms"] = longestDutMs;
    state.counters["tester_bound_ms"] = testerMs / iterations;
    state.counters["calls_per_dut"] = calls / iterations / duts;
}

// Wall time in ms, beside the simulated times above.
BENCHMARK(BM_GsmCalibrationRun)
    ->Arg(1)
    ->Arg(8)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
    // The stand-ins sit beside the library, and the bench is the GSM/EDGE sample's.
    setenv("QUORCAL_SIBLING_DIR", QUORCAL_LIB_DIR, 0);
    setenv(quorsim::bench_file::kEnvironmentVariable, (kExamples + "/gsm_bench.ini").c_str(), 0);
    QUORCalibrationLibrary::ScopedTargetInformationFactory target(
        &QUORCalibrationLibrary::BuildQuorTargetInformation);
    return quorcal_bench::RunBenchmarks(argc, argv);
}
