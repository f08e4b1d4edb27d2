// A production line on the simulated bench: every RAT's sample run (its CFG, INI, bench file
// and items, as the sample's own runs use them), its calibrate-then-test runs and the
// connectivity run, with 1, 8 and 32 DUTs on one shared tester, printed as one table from one
// run of this program.
//
// For each run it shows how many DUTs passed, the simulated makespan (when the last DUT would
// finish on a real line) against the tester-bound limit (the sum over the DUTs of the time
// each held the tester's lock: no line with one tester can be faster), the CPU each DUT's
// thread used (the library and the stand-ins it calls), and the peak memory per DUT: the
// heap the run added at its highest, and the resident set's growth. Each run is a child
// process of its own, so that one run's peak is not another's.
//
// Run it from a Release build: build/release/bench/production_line_benchmark [RAT ...]

#include <malloc.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "QUORCalibrationLibrary.h"
#include "handle_view/target_information.h"
#include "quorsim/control.h"
#include "run_options.h"
#include "sample_dut.h"
#include "scratch_folder.h"
#include "target/quor_target_information.h"

// Every allocation of the process, the library's and the stand-ins' alike, counted by its
// usable size so that the run's live heap and its peak are known. Each thread keeps its own
// count and adds it to the process's in steps of kFlushBytes, so that 32 DUTs allocating at
// once do not all write one counter (which would charge each DUT's CPU for the others'
// allocations); the process's count, and so its peak, is then known within kFlushBytes per
// running thread.
namespace {
constexpr long long kFlushBytes = 16 * 1024;
std::atomic<long long> g_liveBytes{0};
std::atomic<long long> g_peakBytes{0};

void AddToProcess(long long bytes) {
    const long long live = g_liveBytes.fetch_add(bytes) + bytes;
    long long peak = g_peakBytes.load(std::memory_order_relaxed);
    while (live > peak && !g_peakBytes.compare_exchange_weak(peak, live)) {
    }
}

// A thread's change not yet added, added when the thread ends.
struct ThreadCount {
    long long pending = 0;
    ~ThreadCount() { Flush(); }
    void Flush() {
        if (pending != 0) {
            AddToProcess(pending);
            pending = 0;
        }
    }
    void Add(long long bytes) {
        pending += bytes;
        if (pending >= kFlushBytes || pending <= -kFlushBytes) {
            Flush();
        }
    }
};
thread_local ThreadCount t_count;

// The process's live heap, with the calling thread's own change added first.
long long LiveBytes() {
    t_count.Flush();
    return g_liveBytes.load();
}

void* Counted(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    t_count.Add(static_cast<long long>(malloc_usable_size(block)));
    return block;
}

void Uncounted(void* block) {
    if (block != nullptr) {
        t_count.Add(-static_cast<long long>(malloc_usable_size(block)));
        std::free(block);
    }
}
}  // namespace

void* operator new(std::size_t size) {
    return Counted(size);
}
void* operator new[](std::size_t size) {
    return Counted(size);
}
void operator delete(void* block) noexcept {
    Uncounted(block);
}
void operator delete[](void* block) noexcept {
    Uncounted(block);
}
void operator delete(void* block, std::size_t) noexcept {
    Uncounted(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    Uncounted(block);
}

namespace {

namespace host = QUORCalibrationLibrary::host;

const std::string kExamples = QUORCAL_EXAMPLES_DIR;

struct SampleRun {
    const char* rat;
    const char* cfg;
    const char* ini;  // nullptr: the run has no INI file
    const char* bench;
    const char* items;
};

// The sample's own runs, one a RAT (or a generation of one): the calibration runs, then the
// calibrate-then-test runs (the same phones calibrated, then tested in the non-signalling
// mode: step and list mode where a generation has both, and TAS), then the connectivity run.
constexpr SampleRun kSamples[] = {
    {"GSM", "gsm_production_run.cfg", "gsm_initial_values.ini", "gsm_bench.ini",
     "GGE_AFC,GGE_AGC,GSM_APC,EDGE_APC"},
    {"GSM-FHC", "gsm_production_run.cfg", "gsm_initial_values.ini", "gsm_fhc_bench.ini",
     "GGE_FHC,GGE_AFC,GGE_AGC,GSM_APC,EDGE_APC"},
    {"WCDMA", "wcdma_production_run.cfg", "wcdma_initial_values.ini", "wcdma_bench.ini",
     "WCDMA_AFC,WCDMA_AGC,WCDMA_RXD_CHECK,WCDMA_APC"},
    {"TD-SCDMA", "tdscdma_production_run.cfg", "tdscdma_initial_values.ini", "tdscdma_bench.ini",
     "TDSCDMA_CAP_ID,TDSCDMA_AFC,TDSCDMA_AGC,TDSCDMA_APC"},
    {"C2K", "c2k_production_run.cfg", "c2k_initial_values.ini", "c2k_bench.ini",
     "C2K_DCXO_AFC,C2K_AFC,C2K_AGC,C2K_RXD_CHECK,C2K_APC"},
    {"C2K-legacy", "c2k_legacy_production_run.cfg", "c2k_legacy_initial_values.ini",
     "c2k_legacy_bench.ini", "C2K_AGC,C2K_RXD_CHECK,C2K_APC,C2K_APC_OPTION,C2K_FHC"},
    {"LTE", "lte_production_run.cfg", "lte_initial_values.ini", "lte_bench.ini",
     "LTE_CAP_ID,LTE_AFC,LTE_AGC,LTE_APC"},
    {"LTE-FHC-CA", "lte_production_run.cfg", "lte_ca_initial_values.ini", "lte_ca_bench.ini",
     "LTE_CAP_ID,LTE_AFC,LTE_FHC,LTE_AGC,LTE_APC"},
    {"LTE-FHC-V3", "lte_production_run.cfg", "lte_ca_v3_initial_values.ini", "lte_bench.ini",
     "LTE_CAP_ID,LTE_AFC,LTE_FHC,LTE_AGC,LTE_APC"},
    {"GSM-test", "gsm_production_run.cfg", "gsm_initial_values.ini", "gsm_test_bench.ini",
     "GGE_AFC,GGE_AGC,GSM_APC,EDGE_APC,GGE_NSFT_GMSK,GGE_NSFT_BER,GGE_NSFT_EPSK"},
    {"WCDMA-test", "wcdma_production_run.cfg", "wcdma_initial_values.ini", "wcdma_test_bench.ini",
     "WCDMA_AFC,WCDMA_AGC,WCDMA_RXD_CHECK,WCDMA_APC,WCDMA_NSFT_TPC,WCDMA_NSFT_BER"},
    {"TDSCDMA-test", "tdscdma_test_run.cfg", "tdscdma_initial_values.ini", "tdscdma_test_bench.ini",
     "TDSCDMA_CAP_ID,TDSCDMA_AFC,TDSCDMA_AGC,TDSCDMA_APC,TDSCDMA_NSFT_TPC,TDSCDMA_NSFT_BER"},
    {"C2K-test", "c2k_production_run.cfg", "c2k_initial_values.ini", "c2k_test_bench.ini",
     "C2K_DCXO_AFC,C2K_AFC,C2K_AGC,C2K_RXD_CHECK,C2K_APC,C2K_NSFT_TPC,C2K_NSFT_FER"},
    // Generation 3: the list-mode test, after the traditional and after the CA calibration.
    {"LTE-test", "lte_test_run.cfg", "lte_initial_values.ini", "lte_test_bench.ini",
     "LTE_CAP_ID,LTE_AFC,LTE_AGC,LTE_APC,LTE_NSFT_TX,LTE_NSFT_RX"},
    {"LTE-CAV3-test", "lte_test_run.cfg", "lte_ca_v3_initial_values.ini", "lte_test_bench.ini",
     "LTE_CAP_ID,LTE_AFC,LTE_FHC,LTE_AGC,LTE_APC,LTE_NSFT_TX,LTE_NSFT_RX"},
    // The V7 phones: step mode, list mode on one port and on several, TAS after step mode, and
    // the transceiver power test after step mode.
    {"LTE-V7-step", "lte_test_run.cfg", "lte_v7_initial_values.ini", "lte_v7_test_bench.ini",
     "LTE_CAP_ID,LTE_AFC,LTE_FHC,LTE_AGC,LTE_APC,LTE_NSFT_TX,LTE_NSFT_RX,LTE_NSFT_OPTION,"
     "LTE_TWO_PORT_NSFT"},
    {"LTE-V7-list", "lte_test_run.cfg", "lte_v7_initial_values.ini", "lte_v7_test_bench.ini",
     "LTE_CAP_ID,LTE_AFC,LTE_FHC,LTE_AGC,LTE_APC,LTE_NSFT_TX,LTE_NSFT_RX"},
    {"LTE-V7-listMP", "lte_test_run.cfg", "lte_v7_initial_values.ini", "lte_v7_test_bench.ini",
     "LTE_CAP_ID,LTE_AFC,LTE_FHC,LTE_AGC,LTE_APC,LTE_NSFT_TX,LTE_NSFT_RX,LTE_TWO_PORT_NSFT"},
    {"LTE-V7-TAS", "lte_test_run.cfg", "lte_v7_initial_values.ini", "lte_v7_test_bench.ini",
     "LTE_CAP_ID,LTE_AFC,LTE_FHC,LTE_AGC,LTE_APC,LTE_NSFT_TX,LTE_NSFT_RX,LTE_NSFT_OPTION,"
     "LTE_TWO_PORT_NSFT,TAS_TEST_OPTION,LTE_TAS_TEST_TX,LTE_TAS_TEST_RX"},
    {"LTE-V7-TPC", "lte_test_run.cfg", "lte_v7_initial_values.ini", "lte_v7_test_bench.ini",
     "LTE_CAP_ID,LTE_AFC,LTE_FHC,LTE_AGC,LTE_APC,LTE_NSFT_TX,LTE_NSFT_RX,LTE_NSFT_OPTION,"
     "LTE_TWO_PORT_NSFT,LTE_TRANSCEIVER_POWER_TEST"},
    {"NR-step", "nr_test_run.cfg", "nr_initial_values.ini", "nr_test_bench.ini",
     "NR_AFC,NR_CAP_ID,NR_AGC,NR_APC,NR_APC_SUBBAND,NR_NSFT_TX,NR_NSFT_RX,NR_NSFT_TRADITIONAL,"
     "NR_NSFT_MULTIPORT"},
    {"NR-list", "nr_test_run.cfg", "nr_initial_values.ini", "nr_test_bench.ini",
     "NR_AFC,NR_CAP_ID,NR_AGC,NR_APC,NR_APC_SUBBAND,NR_NSFT_TX,NR_NSFT_RX,NR_NSFT_MULTIPORT"},
    {"NR-TAS", "nr_test_run.cfg", "nr_initial_values.ini", "nr_test_bench.ini",
     "NR_AFC,NR_CAP_ID,NR_AGC,NR_APC,NR_APC_SUBBAND,NR_NSFT_TX,NR_NSFT_RX,NR_NSFT_TRADITIONAL,"
     "NR_NSFT_MULTIPORT,TAS_TEST_OPTION,NR_TAS_TEST_TX,NR_TAS_TEST_RX"},
    {"NR-TPC", "nr_test_run.cfg", "nr_initial_values.ini", "nr_test_bench.ini",
     "NR_AFC,NR_CAP_ID,NR_AGC,NR_APC,NR_APC_SUBBAND,NR_NSFT_TX,NR_NSFT_RX,NR_NSFT_TRADITIONAL,"
     "NR_NSFT_MULTIPORT,NR_TRANSCEIVER_POWER_TEST"},
    // Several DUTs on one host: the CFG that leaves the ADB steps off (ADB cannot name a DUT's
    // phone among several), at every DUT count alike.
    {"WCN", "wcn_production_run_four_duts.cfg", nullptr, "wcn_line_bench.ini",
     "WLAN_CRYSTAL_TRIM,WLAN_CAL,BLUETOOTH_CRYSTAL_TRIM,BLUETOOTH_CAL,WLAN_NSFT,BLUETOOTH_NSFT,"
     "GPS_NSFT"},
};

constexpr unsigned kDutCounts[] = {1, 8, 32};
constexpr int kRepeats = 3;
// Each DUT's CPU time is one sample; a row's figure is the median of at least this many, so a
// single DUT is run as often as it takes and is judged by the same measure as 32 of them.
constexpr unsigned kCpuSamples = 24;

// What a child run reports to the table.
struct RunFigures {
    unsigned duts = 0;
    unsigned passed = 0;
    double makespanMs = 0.0;
    double testerBoundMs = 0.0;
    double cpuMsPerDut = 0.0;
    double heapMbPerDut = 0.0;
    double rssMbPerDut = 0.0;
    double wallMs = 0.0;
    bool ok = false;
};

using Dut = quorcal_bench::SampleDut;

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double ResidentMb() {
    long pages = 0;
    long resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm != nullptr) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// All DUTs at once, each on its thread; the number that passed.
unsigned RunDuts(std::vector<std::unique_ptr<Dut>>& duts, std::vector<double>* cpuMs) {
    std::vector<int32_t> results(duts.size(), -1);
    cpuMs->assign(duts.size(), 0.0);
    // One DUT starts as the host program starts one (not the multi-thread start), but on a
    // thread of its own as well, so that a thread's own set-up weighs on every row alike.
    const bool multiThread = duts.size() > 1;
    std::vector<std::thread> threads;
    for (const std::unique_ptr<Dut>& dut : duts) {
        dut->RemoveLog();
        dut->RemoveResult();
    }
    for (std::size_t id = 0; id < duts.size(); ++id) {
        threads.emplace_back([&duts, &results, cpuMs, id, multiThread] {
            const double start = ThreadCpuMs();
            results[id] = duts[id]->Run(multiThread);
            (*cpuMs)[id] = ThreadCpuMs() - start;
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    return static_cast<unsigned>(
        std::count(results.begin(), results.end(), static_cast<int32_t>(0)));
}

RunFigures RunSample(const SampleRun& sample, unsigned dutCount) {
    RunFigures figures;
    figures.duts = dutCount;
    setenv(quorsim::bench_file::kEnvironmentVariable, (kExamples + "/" + sample.bench).c_str(), 1);
    std::vector<std::string> args = {"--cfg",    kExamples + "/" + sample.cfg,
                                     "--log",    "run.log",
                                     "--result", "run.ini",
                                     "--item",   sample.items};
    if (sample.ini != nullptr) {
        args.insert(args.end(), {"--ini", kExamples + "/" + sample.ini});
    }
    const host::ParsedOptions parsed = host::ParseRunOptions(args);
    if (!parsed.ok) {
        std::fprintf(stderr, "%s: %s\n", sample.rat, parsed.error.c_str());
        return figures;
    }
    quorcal_bench::ScratchFolder folder("quorcal_line_bench");
    std::vector<std::unique_ptr<Dut>> duts;
    for (uint32_t id = 0; id < dutCount; ++id) {
        duts.push_back(std::make_unique<Dut>(parsed.options, folder.Path(), id));
    }
    std::vector<double> cpuMs;
    // A first DUT alone loads the libraries and fills what a process keeps once, so that the
    // figures below are those of the DUTs.
    {
        quorsim::ResetBench();
        std::vector<std::unique_ptr<Dut>> warmUp;
        warmUp.push_back(std::make_unique<Dut>(parsed.options, folder.Path(), 0));
        RunDuts(warmUp, &cpuMs);
    }
    // CPU times of a few milliseconds vary from DUT to DUT and run to run: the median of every
    // DUT's CPU over the runs is a DUT's cost; the other figures are the same run after run.
    const unsigned repeats = std::max<unsigned>(kRepeats, (kCpuSamples + dutCount - 1) / dutCount);
    std::vector<double> cpuSamples;
    for (unsigned repeat = 0; repeat < repeats; ++repeat) {
        quorsim::ResetBench();
        // The resident set's growth is taken from the first run, from a trimmed heap; the later
        // runs find the threads' heaps as a line running DUT after DUT finds them, so their
        // CPU is the DUTs' own and not the kernel's filling of pages handed back.
        if (repeat == 0) {
            malloc_trim(0);
        }
        const long long liveBefore = LiveBytes();
        g_peakBytes.store(liveBefore);
        const double rssBefore = ResidentMb();
        const auto wallStart = std::chrono::steady_clock::now();
        const unsigned passed = RunDuts(duts, &cpuMs);
        figures.passed = repeat == 0 ? passed : std::min(figures.passed, passed);
        figures.wallMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart)
                .count();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const double rssPeakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
        figures.makespanMs = static_cast<double>(quorsim::latency::MakespanMs());
        figures.testerBoundMs = 0.0;
        for (uint32_t id = 0; id < dutCount; ++id) {
            figures.testerBoundMs += static_cast<double>(quorsim::latency::TesterHeldMs(id));
        }
        cpuSamples.insert(cpuSamples.end(), cpuMs.begin(), cpuMs.end());
        figures.heapMbPerDut =
            std::max(figures.heapMbPerDut,
                     static_cast<double>(g_peakBytes.load() - liveBefore) / 1048576.0 / dutCount);
        // The process's peak only grows: the first run's growth is the one to show.
        if (repeat == 0) {
            figures.rssMbPerDut = std::max(0.0, rssPeakMb - rssBefore) / dutCount;
        }
    }
    std::sort(cpuSamples.begin(), cpuSamples.end());
    const std::size_t middle = cpuSamples.size() / 2;
    figures.cpuMsPerDut = cpuSamples.size() % 2 != 0
                              ? cpuSamples[middle]
                              : (cpuSamples[middle - 1] + cpuSamples[middle]) / 2.0;
    figures.ok = true;
    return figures;
}

// The run in a child process of its own; its figures come back through a pipe.
RunFigures RunInChild(const SampleRun& sample, unsigned dutCount) {
    int channel[2];
    RunFigures figures;
    figures.duts = dutCount;
    if (pipe(channel) != 0) {
        return figures;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const RunFigures measured = RunSample(sample, dutCount);
        const ssize_t written = write(channel[1], &measured, sizeof measured);
        _exit(written == static_cast<ssize_t>(sizeof measured) ? 0 : 1);
    }
    close(channel[1]);
    if (child > 0) {
        RunFigures received;
        if (read(channel[0], &received, sizeof received) == static_cast<ssize_t>(sizeof received)) {
            figures = received;
        }
        int status = 0;
        waitpid(child, &status, 0);
    }
    close(channel[0]);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QUORCAL_SIBLING_DIR", QUORCAL_LIB_DIR, 0);
    QUORCalibrationLibrary::ScopedTargetInformationFactory target(
        &QUORCalibrationLibrary::BuildQuorTargetInformation);
    std::vector<std::string> chosen(argv + 1, argv + argc);
    std::printf("%-13s %5s %7s %12s %12s %9s %11s %12s %11s %9s\n", "RAT", "DUTs", "passed",
                "makespan s", "tester s", "ratio", "CPU ms/DUT", "heap MB/DUT", "RSS MB/DUT",
                "wall s");
    bool allMet = true;
    for (const SampleRun& sample : kSamples) {
        if (!chosen.empty() &&
            std::find(chosen.begin(), chosen.end(), sample.rat) == chosen.end()) {
            continue;
        }
        double cpuOfOne = 0.0;
        for (unsigned dutCount : kDutCounts) {
            const RunFigures f = RunInChild(sample, dutCount);
            if (!f.ok) {
                std::printf("%-13s %5u   (the run did not report)\n", sample.rat, dutCount);
                allMet = false;
                continue;
            }
            if (dutCount == 1) {
                cpuOfOne = f.cpuMsPerDut;
            }
            const double ratio = f.testerBoundMs > 0.0 ? f.makespanMs / f.testerBoundMs : 0.0;
            std::printf("%-13s %5u %7u %12.1f %12.1f %9.3f %11.1f %12.2f %11.2f %9.2f\n",
                        sample.rat, dutCount, f.passed, f.makespanMs / 1e3, f.testerBoundMs / 1e3,
                        ratio, f.cpuMsPerDut, f.heapMbPerDut, f.rssMbPerDut, f.wallMs / 1e3);
            // The line's targets: every DUT passes; at 32 DUTs the tester is the bound (within
            // 5 %) and a DUT costs no more CPU than alone (within 1.2x); no DUT needs more
            // than 2 MB at its peak.
            const bool met = f.passed == dutCount && f.heapMbPerDut <= 2.0 &&
                             (dutCount != 32 || (ratio <= 1.05 && f.cpuMsPerDut <= 1.2 * cpuOfOne));
            allMet = allMet && met;
        }
    }
    std::printf("%s\n", allMet ? "every target met" : "some targets not met");
    return allMet ? 0 : 1;
}
