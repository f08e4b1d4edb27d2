// quorcal_run: a production-line host for the calibration library. It loads the library as a
// tester application does, fills the start record from its options, runs one or more DUTs and
// exits with the run's result; or, in its calibration-data mode, lists, reads or writes the
// calibration data of one phone.

#include <cstdio>
#include <string>
#include <vector>

#include "cal_data_mode.h"
#include "console.h"
#include "dut_paths.h"
#include "dut_runner.h"
#include "library_exports.h"
#include "run_checks.h"
#include "run_options.h"

using namespace QUORCalibrationLibrary::host;

namespace {

void PrintSummary(const std::vector<DutOutcome>& outcomes) {
    unsigned int passed = 0;
    for (const DutOutcome& outcome : outcomes) {
        const ReportPaths reports = ReportPathsFor(outcome.resultPath);
        std::string line = "[DUT" + std::to_string(outcome.index) + "] ";
        if (outcome.setupFailed) {
            line += "not run";
        } else {
            line += "result " + std::to_string(outcome.result) +
                    (outcome.result == 0 ? " (pass)" : " (FAIL)") + ", " +
                    std::to_string(outcome.statusNotices) + " status notices, " +
                    std::to_string(outcome.infoStatuses) + " info statuses, " +
                    std::to_string(outcome.errorStatuses) + " error statuses, " +
                    std::to_string(outcome.logLines) + " log lines";
        }
        PrintLine(stdout, line);
        PrintLine(stdout, outcome.logWritten
                              ? "    log:     " + outcome.logPath
                              : "    log:     none (" + outcome.logPath + " could not be written)");
        PrintLine(stdout, "    reports: " + reports.main + ", " + reports.velmarion);
        if (!outcome.setupFailed && outcome.result == 0) {
            ++passed;
        }
    }
    PrintLine(stdout, "quorcal_run: " + std::to_string(passed) + " of " +
                          std::to_string(outcomes.size()) + " DUTs passed");
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = argc > 0 ? argv[0] : "quorcal_run";
    const ParsedOptions parsed = ParseRunOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.ok) {
        std::fprintf(stderr, "quorcal_run: %s\n\n%s", parsed.error.c_str(),
                     UsageText(program).c_str());
        return kExitUsage;
    }
    const RunOptions& options = parsed.options;
    if (options.help) {
        std::fputs(UsageText(program).c_str(), stdout);
        return 0;
    }
    if (options.listItems) {
        std::fputs(ItemListText().c_str(), stdout);
        return 0;
    }
    if (!options.calDataMode.empty()) {
        LoadedLibrary library;
        std::string error;
        if (!library.Load(options.libraryDir.empty() ? ProgramDirectory() : options.libraryDir,
                          &error)) {
            std::fprintf(stderr, "quorcal_run: %s\n", error.c_str());
            return kExitUnavailable;
        }
        return RunCalDataMode(library.Exports(), options);
    }

    // Refusals come before the library is loaded and before any file or folder is made.
    const std::string directory =
        options.libraryDir.empty() ? ProgramDirectory() : options.libraryDir;
    std::string refusal = CheckRunPaths(options);
    std::string warning;
    if (refusal.empty()) {
        refusal = CheckDeviceTypes(options, directory, &warning);
    }
    if (!warning.empty()) {
        PrintLine(stderr, "quorcal_run: warning: " + warning);
    }
    if (refusal.empty()) {
        refusal = CreateOutputFolders(options);
    }
    if (!refusal.empty()) {
        PrintLine(stderr, "quorcal_run: " + refusal);
        return kExitUsage;
    }
    for (const std::string& unbuilt : UnbuiltItemWarnings(options)) {
        PrintLine(stderr, "quorcal_run: " + unbuilt);
    }

    LoadedLibrary library;
    std::string error;
    if (!library.Load(directory, &error)) {
        std::fprintf(stderr, "quorcal_run: %s\n", error.c_str());
        return kExitUnavailable;
    }
    uint32_t version[4] = {};
    library.Exports().getDllVer(&version[0], &version[1], &version[2], &version[3]);
    PrintLine(stdout, "quorcal_run: " + library.Path() + " version " + std::to_string(version[0]) +
                          "." + std::to_string(version[1]) + "." + std::to_string(version[2]) +
                          "." + std::to_string(version[3]) + ", " +
                          std::to_string(options.dutCount) + " DUT(s)");

    const std::vector<DutOutcome> outcomes = RunDuts(library.Exports(), options);
    PrintSummary(outcomes);
    return OverallExitCode(outcomes);
}
