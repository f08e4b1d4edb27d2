/*
 * Runs one job per DUT through the library's exports and gathers an outcome for each. RunDuts
 * resets the counters, builds the paths and start records, then picks one of three ways: the
 * task-list, frequency and lab-tuning forms one DUT after another, a plain single DUT on the
 * calling thread, or one thread per DUT. The library's callbacks count into a global array indexed
 * by DUT, which RunDuts copies into the outcomes once every started thread is joined.
 * OverallExitCode reduces the outcomes to one exit code.
 */
#include "dut_runner.h"

#include <array>
#include <atomic>
#include <initializer_list>
#include <string>
#include <system_error>
#include <thread>

#include "console.h"
#include "dut_paths.h"
#include "portable/file_system.h"
#include "progress_lines.h"
#include "run_checks.h"
#include "start_record.h"
#include "wide_text.h"

namespace QUORCalibrationLibrary {
namespace host {
namespace {

// Atomic, so that callbacks on different threads can count without a lock.
struct DutCounters {
    std::atomic<std::size_t> logLines{0};
    std::atomic<std::size_t> statusNotices{0};
    std::atomic<std::size_t> infoStatuses{0};
    std::atomic<std::size_t> errorStatuses{0};
};

// The callbacks carry no pointer of ours, only the DUT's user context (its index; the single
// DUT of a single-thread run is index 0), so their counters live here.
std::array<DutCounters, kMaxDuts> g_counters;
std::atomic<bool> g_echoLog{false};

// Null for an index outside the array; the callers then skip the counting but still handle the
// line or record itself.
DutCounters* CountersOf(uint32_t dut) {
    return dut < kMaxDuts ? &g_counters[dut] : nullptr;
}

void OnLogLine(uint32_t dut, const char* line) {
    if (DutCounters* counters = CountersOf(dut)) {
        ++counters->logLines;
    }
    if (g_echoLog.load()) {
        PrintLine(stdout, LogEchoLine(dut, line));
    } else if (IsErrorLogLine(line) || IsDuplicateKeyLogLine(line)) {
        // The library's reason for a failure reaches the operator without --echo-log, and so
        // does its warning that a file defines a key twice (only the first one counts).
        PrintLine(stderr, LogEchoLine(dut, line));
    }
}

void OnStatus(uint32_t dut, const S_STATUS_RECORD& status) {
    if (DutCounters* counters = CountersOf(dut)) {
        ++counters->statusNotices;
    }
    PrintLine(stdout, StatusLine(dut, status));
}

void QUORCAL_CALL SingleThreadLogLine(const char* line) {
    OnLogLine(0, line);
}
void QUORCAL_CALL MultiThreadLogLine(const char* line, uint32_t userContext) {
    OnLogLine(userContext, line);
}
void QUORCAL_CALL SingleThreadStatus(S_STATUS_RECORD status) {
    OnStatus(0, status);
}
void QUORCAL_CALL MultiThreadStatus(S_MT_STATUS_RECORD* status) {
    if (status != nullptr) {
        OnStatus(status->userContext, status->status);
    }
}
void QUORCAL_CALL ErrorStatus(S_ERROR_STATUS_RECORD* error) {
    if (error == nullptr) {
        return;
    }
    if (DutCounters* counters = CountersOf(error->userContext)) {
        ++(error->kind == kErrorStatusKindInfo ? counters->infoStatuses : counters->errorStatuses);
    }
    PrintLine(stdout, ErrorStatusLine(error->userContext, *error));
}

// Everything one DUT's start call needs; alive until the call has returned.
struct DutJob {
    unsigned int index = 0;
    DutPathTexts paths;
    S_START_CONFIG record{};
    int stopFlag = 0;  // never set: the host offers no stop request
    uint32_t userContext = 0;
};

// Takes one plain start from init to deInit on the calling thread. A refused init is marked as a
// setup failure, apart from the start call's result, and returns without deInit.
void RunDut(const LibraryExports& exports, bool multiThread, DutJob* job, DutOutcome* outcome) {
    const uint32_t id = job->index;
    if (exports.init(id) != 0) {
        outcome->setupFailed = true;
        PrintLine(stderr, "[DUT" + std::to_string(id) + "] the library refused handle " +
                              std::to_string(id));
        return;
    }
    // A start that finds the slot occupied keeps the callbacks registered after Init.
    exports.registerErrorCallback(id, id, &ErrorStatus);
    if (multiThread) {
        // The multi-thread callbacks are handed the DUT's index as user context, which is how
        // counts and printed lines of parallel DUTs are told apart.
        exports.registerMtLogCallback(id, &MultiThreadLogLine);
        job->userContext = id;
        outcome->result = exports.startForMultiThreadW(id, &job->record, &MultiThreadStatus,
                                                       &job->userContext, &job->stopFlag);
    } else {
        // These callbacks report as DUT 0, which fits because RunDuts takes this branch only for a
        // lone DUT, whose index is 0.
        exports.registerLogCallback(id, &SingleThreadLogLine);
        outcome->result = exports.startW(id, &job->record, &SingleThreadStatus, &job->stopFlag);
    }
    exports.deInit(id);
}

// The first non-zero result of the calls, else 0.
int32_t FirstFailure(std::initializer_list<int32_t> results) {
    // The order of the arguments decides which failure is reported: {0, 7, 3} gives 7.
    for (const int32_t result : results) {
        if (result != 0) {
            return result;
        }
    }
    return 0;
}

// A task list, the test-with-frequency life cycle or a lab-tuning run of one DUT.
void RunOtherForm(const LibraryExports& exports, const RunOptions& options, DutJob* job,
                  DutOutcome* outcome) {
    const uint32_t id = job->index;
    const std::wstring sequence = Utf8ToWide(options.taskSequence);
    S_START_EX_OPTIONS taskOptions{};
    // Points into sequence, which lives to the end of this function and so outlasts the startEx
    // calls.
    taskOptions.taskSequence = sequence.c_str();
    if (options.frequencyTest) {
        // This form opens the handle with frequencyInitW and closes it with frequencyDeInit, in
        // place of the init and deInit pair of the other forms.
        const int32_t init = exports.frequencyInitW(id, &job->record, &job->stopFlag);
        if (init != 0) {
            // Unlike a refused init below, this failure is reported as the run's result, not as a
            // setup failure, and the handle is still closed.
            outcome->result = init;
            exports.frequencyDeInit(id);
            return;
        }
        exports.registerErrorCallback(id, id, &ErrorStatus);
        exports.registerLogCallback(id, &SingleThreadLogLine);
        // The test stage runs even when calibration failed. All three codes are kept until the
        // end, so calibration 5, test 0 and close 9 report 5.
        const int32_t calibration = exports.frequencyStartCalibrationW(id, &job->record);
        const uint16_t count = static_cast<uint16_t>(options.frequencies.size());
        const S_TEST_FREQUENCY* list = count > 0 ? options.frequencies.data() : nullptr;
        int32_t test = 0;
        if (options.taskList) {
            // With a task list the test stage goes through startEx, and the frequencies travel in
            // its options instead of as arguments.
            taskOptions.enableByFreqTest = 1;
            taskOptions.frequencyCount = count;
            taskOptions.frequencies = list;
            test = exports.startEx(id, &taskOptions, &job->record, &job->stopFlag);
        } else {
            test = exports.frequencyStartTestW(id, &job->record, count, list);
        }
        const int32_t end = exports.frequencyDeInit(id);
        outcome->result = FirstFailure({calibration, test, end});
        return;
    }
    if (exports.init(id) != 0) {
        outcome->setupFailed = true;
        PrintLine(stderr, "[DUT" + std::to_string(id) + "] the library refused handle " +
                              std::to_string(id));
        return;
    }
    exports.registerErrorCallback(id, id, &ErrorStatus);
    exports.registerLogCallback(id, &SingleThreadLogLine);
    if (options.labTuning) {
        // The paths, reset setting and radio device types repeat the start record, while the power
        // supply type and the flags come straight from the options. Fields not set here stay zero.
        S_LAB_TUNING_START_CONFIG lab{};
        lab.dutIndex = id;
        lab.cfgPath = job->record.cfgPath;
        lab.iniPath = job->record.iniPath;
        lab.logPath = job->record.logPath;
        lab.calResultPath = job->record.calResultPath;
        lab.resultFolder = job->record.resultFolder;
        lab.resetInstrument = job->record.resetInstrument;
        lab.psuDeviceType = options.psuDeviceType;
        lab.gsmDeviceType = job->record.ggeDeviceType;
        lab.wcdmaDeviceType = job->record.wcdmaDeviceType;
        lab.lteDeviceType = job->record.lteDeviceType;
        for (const uint8_t offset : options.labFlags) {
            // The options name each flag by its offset, so the base is taken off to get the array
            // index: QUORCAL_LAB_FLAGS_OFFSET + 3 sets labFlags[3]. The options must hold only
            // offsets that fall inside the array.
            lab.labFlags[offset - QUORCAL_LAB_FLAGS_OFFSET] = 1;
        }
        outcome->result = exports.labTuningStartW(id, &lab, &SingleThreadStatus, &job->stopFlag);
    } else {
        outcome->result = exports.startEx(id, &taskOptions, &job->record, &job->stopFlag);
    }
    exports.deInit(id);
}

}  // namespace

std::vector<DutOutcome> RunDuts(const LibraryExports& exports, const RunOptions& options) {
    g_echoLog = options.echoLog;
    const unsigned int count = options.dutCount;

    // The program has refused a run whose folders cannot be made; a folder removed since
    // then fails that DUT's run with the library's own reason.
    const std::string folders = CreateOutputFolders(options);
    if (!folders.empty()) {
        PrintLine(stderr, "quorcal_run: " + folders);
    }

    // Both vectors get their full size up front because the threads and the library are given
    // pointers to their elements; growing them later would leave those pointers dangling.
    std::vector<DutJob> jobs(count);
    std::vector<DutOutcome> outcomes(count);
    for (unsigned int i = 0; i < count; ++i) {
        // The counters are global and keep the values of an earlier call, so they are cleared
        // before any start. They are indexed directly here, so dutCount must not exceed kMaxDuts.
        g_counters[i].logLines = 0;
        g_counters[i].statusNotices = 0;
        g_counters[i].infoStatuses = 0;
        g_counters[i].errorStatuses = 0;
        DutOutcome& outcome = outcomes[i];
        outcome.index = i;
        outcome.logPath = PerDutPath(options.logPath, i, count);
        outcome.resultPath = PerDutPath(options.resultPath, i, count);

        DutJob& job = jobs[i];
        job.index = i;
        job.paths.cfg = Utf8ToWide(options.cfgPath);
        job.paths.ini = Utf8ToWide(options.iniPath);
        job.paths.log = Utf8ToWide(outcome.logPath);
        job.paths.result = Utf8ToWide(outcome.resultPath);
        job.paths.resultDir = Utf8ToWide(options.resultDir);
        job.paths.golden = Utf8ToWide(options.goldenPath);
        job.record = MakeStartConfig(options, i, job.paths);
    }

    if (options.taskList || options.frequencyTest || options.labTuning) {
        for (unsigned int i = 0; i < count; ++i) {
            RunOtherForm(exports, options, &jobs[i], &outcomes[i]);
        }
    } else if (count == 1) {
        RunDut(exports, false, &jobs[0], &outcomes[0]);
    } else {
        std::vector<std::thread> threads;
        threads.reserve(count);
        for (unsigned int i = 0; i < count; ++i) {
            // A thread that cannot be started fails only its own DUT; those already running go on
            // and are joined below.
            try {
                // std::cref keeps std::thread from copying the exports. The references and
                // pointers stay valid because each started thread is joined before this function
                // returns.
                threads.emplace_back(RunDut, std::cref(exports), true, &jobs[i], &outcomes[i]);
            } catch (const std::system_error& error) {
                outcomes[i].setupFailed = true;
                PrintLine(stderr, "[DUT" + std::to_string(i) + "] no thread: " + error.what());
            }
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    }

    for (unsigned int i = 0; i < count; ++i) {
        // Judged from the log file after the run, not from the start call's result.
        outcomes[i].logWritten = ReadProblem(outcomes[i].logPath).empty();
        outcomes[i].logLines = g_counters[i].logLines;
        outcomes[i].statusNotices = g_counters[i].statusNotices;
        outcomes[i].infoStatuses = g_counters[i].infoStatuses;
        outcomes[i].errorStatuses = g_counters[i].errorStatuses;
    }
    return outcomes;
}

// The first failed DUT in index order decides the code, and later ones do not change it. A result
// from 1 to kExitLargestResult passes through unchanged; a negative or larger one, such as -5,
// becomes kExitLargestResult.
int OverallExitCode(const std::vector<DutOutcome>& outcomes) {
    for (const DutOutcome& outcome : outcomes) {
        if (outcome.setupFailed) {
            return kExitSetupFailed;
        }
        if (outcome.result != 0) {
            return outcome.result >= 1 && outcome.result <= kExitLargestResult ? outcome.result
                                                                               : kExitLargestResult;
        }
    }
    return 0;
}

}  // namespace host
}  // namespace QUORCalibrationLibrary
