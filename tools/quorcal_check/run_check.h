#pragma once
// A sample production run and its check: the host program on a CFG and an INI file with some
// DUTs against the stand-ins, then what the run left behind: the exit status, each DUT's log,
// result file and two CSV reports, the lines that show each DUT ran its own start through its
// own instrument connection, and, when asked, what each DUT's phone holds against the phone's
// truth (truth_checks.h).
//
// With an expected exit status other than 0 the run is expected to fail: the status, the error
// status printed for each DUT, the log's reason and a text of the DUT's report are checked
// instead of the pass lines.

#include <string>
#include <vector>

#include "tally.h"
#include "truth_checks.h"

namespace quorcal_check {

struct CheckOptions {
    std::string tool;      // the host program
    std::string examples;  // the sample files' folder
    std::string output;    // a folder the run may fill; emptied first
    std::string libraryDir;
    std::string items;      // the --item list of the host program
    std::string cfg;        // default: <examples>/production_run.cfg
    std::string ini;        // default: <examples>/initial_values.ini
    std::string rat = "-";  // the table's name of the run's RAT
    int duts = 1;
    int expectExit = 0;
    std::string expectLog;     // a failed run's log holds this
    std::string expectReport;  // a failed run's report holds this
    // The item classes a passing run calibrates, in their order: each DUT's log must show each
    // one start and pass before the next starts.
    std::vector<std::string> expectItems;
    // Items that open and close their log with a banner, in their order.
    std::vector<std::string> expectBanners;
    // Sections each DUT's result file must hold.
    std::vector<std::string> expectSections;
    std::vector<std::string> tdscdmaBands;  // result-section band names, NV band 0 first
    std::vector<std::string> wcdmaBands;
    bool c2k = false;
    // The connectivity radios (truth_checks.h), and the WiFi NVRAM file the run pulled.
    bool wcn = false;
    LteParts lte;
    NrParts nr;
    // The run tests the GSM/EDGE phones it calibrated: each DUT's report rows of the test
    // against the CFG and the bench's truth (test_rows.h).
    bool gsmTest = false;
    bool wcdmaTest = false;    // the same of the WCDMA test
    bool c2kTest = false;      // and of the C2K test
    bool lteTest = false;      // and of the LTE test
    bool nrTest = false;       // and of the NR test
    bool tdscdmaTest = false;  // and of the TD-SCDMA test
    // A failed run's report holds a row with this in its name, judged FAIL.
    std::string expectFailedRow;
    // The bench file the run used (QUORSIM_BENCH_FILE of the checker's environment).
    std::string benchFile;

    bool WantsTruth() const {
        return !tdscdmaBands.empty() || !wcdmaBands.empty() || c2k || wcn || !lte.bands.empty() ||
               !nr.bands.empty() || gsmTest || wcdmaTest || c2kTest || lteTest || nrTest ||
               tdscdmaTest;
    }
    std::string RecordDir() const { return output + "/phones"; }
};

// Reads "--name=value" arguments; false and `error` set on a wrong one.
bool ParseCheckOptions(const std::vector<std::string>& args, CheckOptions& options,
                       std::string& error);

// The host program's arguments for the run.
std::vector<std::string> ToolArguments(const CheckOptions& options);

// Checks what a run that ended with `exitStatus` and printed `console` on its standard output
// left in the output folder.
void CheckRun(const CheckOptions& options, const std::string& exitStatus,
              const std::string& console, Tally& tally);

}  // namespace quorcal_check
