// The sample runs' checker: runs the host program on the sample files with some DUTs against
// the stand-ins, checks what the run left behind (run_check.h) and prints a table of what it
// checked, with the time the run and the check took.
//
//   quorcal_check --tool=<quorcal_run> --examples=<folder> --output=<folder> [--duts=N]
//                 [--rat=<name>] [--library=<folder>] [--items=<name,...>] [--cfg=<file>]
//                 [--ini=<file>] [--expect-items=<class,...>] [--expect-banners=<item,...>]
//                 [--expect-sections=<section|...>] [--tdscdma-bands=<name|...>]
//                 [--wcdma-bands=<number|...>] [--c2k]
//                 [--lte-bands=<number|...> [--lte-dpd] [--lte-ca | --lte-ca-v3]
//                  [--lte-first-dpd] [--lte-cim3] [--lte-et]] [--gsm-test] [--wcdma-test]
//                 [--c2k-test] [--lte-test] [--nr-test] [--tdscdma-test]
//                 [--expect-exit=<status> [--expect-log=<text>] [--expect-report=<text>]
//                  [--expect-failed-row=<name>]]
//
// With a truth check asked for, the stand-ins write each phone's record file into
// <output>/phones. The bench file is the one the stand-ins read (QUORSIM_BENCH_FILE). The exit
// status is 0 when every check held.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "run_check.h"
#include "run_program.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

double Seconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quorcal_check;
    CheckOptions options;
    std::string error;
    if (!ParseCheckOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::cerr << "quorcal_check: " << error << '\n';
        return 2;
    }

    if (const char* bench = std::getenv("QUORSIM_BENCH_FILE"))
        options.benchFile = bench;

    // The log is appended to, run after run: start from nothing so that no earlier run's lines
    // count.
    std::error_code fsError;
    std::filesystem::remove_all(options.output, fsError);
    std::filesystem::create_directories(options.output, fsError);
    if (options.WantsTruth()) {
        std::filesystem::create_directories(options.RecordDir(), fsError);
        setenv("QUORSIM_RECORD_DIR", options.RecordDir().c_str(), 1);
    }
    // The program's console goes beside the output folder, which holds only what the run wrote.
    const std::string outPath = options.output + ".stdout.txt";
    const std::string errPath = options.output + ".stderr.txt";

    const auto started = std::chrono::steady_clock::now();
    const std::string status =
        RunProgram(options.tool, ToolArguments(options), outPath, errPath).Text();
    const auto ran = std::chrono::steady_clock::now();
    const std::string console = ReadAll(outPath);
    std::cout << console;
    std::cerr << ReadAll(errPath);

    Tally tally;
    CheckRun(options, status, console, tally);
    const auto checked = std::chrono::steady_clock::now();

    std::cout << "\nquorcal_check: " << options.rat << ", " << options.duts << " DUT(s), run "
              << std::fixed << std::setprecision(2) << Seconds(ran - started) << " s, check "
              << Seconds(checked - ran) << " s, output in " << options.output << '\n';
    tally.PrintTable(std::cout, options.rat, options.duts);
    for (const auto& failure : tally.Failures())
        std::cout << "  " << failure << '\n';
    return tally.Passed() ? 0 : 1;
}
