/*
 * Turns the checker's command line into CheckOptions, builds the host program's arguments from
 * them and, once the run is over, counts in a Tally what its logs, result files and reports show.
 * ParseCheckOptions comes first: ToolArguments and CheckRun work from the filled options and must
 * agree on the paths under the output folder. CheckRun compares the exit status, then hands each
 * DUT that has a log to CheckPassedDut or CheckFailedDut, chosen by the expected status and not by
 * the actual one. The Tally keeps the current DUT and family between calls, so both are set before
 * the checks they label.
 */
#include "run_check.h"

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "test_rows.h"

namespace quorcal_check {
namespace {

// On failure `text` keeps what it held, so a caller that passes a fresh string goes on with an
// empty one. An empty file still counts as read.
bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream content;
    content << file.rdbuf();
    text = content.str();
    return true;
}

bool Contains(const std::string& text, const std::string& needle) {
    return text.find(needle) != std::string::npos;
}

int CountLinesStartingWith(const std::string& text, const std::string& prefix) {
    int count = 0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // compare() clamps to the line's length, so a line shorter than the prefix is unequal
        // rather than out of range.
        if (line.compare(0, prefix.size(), prefix) == 0)
            ++count;
    }
    return count;
}

// Each text of `marks` (the first part of each pair, then the second) in its turn, each found
// after the one before; the first one missing is named.
void ExpectInTurn(Tally& tally, const std::string& text,
                  const std::vector<std::pair<std::string, std::string>>& marks,
                  const std::function<std::string(std::size_t, bool)>& missing) {
    // The position carries over from mark to mark, which ties a text that is the same for all
    // items to its own item. With the items A and B and a log of "A starts, B starts, Success.", A
    // takes the one success line, and B's start, searched from there on, is reported missing.
    std::size_t from = 0;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        for (bool second : {false, true}) {
            const std::string& mark = second ? marks[i].second : marks[i].first;
            const auto at = text.find(mark, from);
            // Stops at the first gap, as a later mark would have no position to be searched from;
            // one break in the order gives one failure.
            if (!tally.Expect(at != std::string::npos, missing(i, second)))
                return;
            from = at;
        }
    }
}

// Checks one DUT of a run expected to pass: its log first, then the phone's truth and the test
// reports where the options ask for them, then the result file and both CSV reports. A failed
// check is counted and the rest goes on, except where the text it needs could not be read.
void CheckPassedDut(const CheckOptions& options, const std::string& console, int dut,
                    const std::string& log, const std::string& logText, const std::string& base,
                    Tally& tally) {
    const auto expectIn = [&](const std::string& text, const std::string& needle,
                              const std::string& what) {
        tally.Expect(Contains(text, needle), what + ": \"" + needle + "\" not found");
    };
    tally.SetFamily("log and reports");
    expectIn(logText, "Calibration log file (*.log) path:    " + log, "log");
    expectIn(logText, "Calibration result file (*.cal) path: " + base + ".ini", "log");
    expectIn(logText, "Calibration Done.", "log");
    // The instrument's bus traffic reaches the DUT's own log; its identity names the DUT.
    expectIn(logText, "[GPIB] ", "log");
    // The instrument identity counts DUTs from 1 and the console from 0, so dut 0 is ",DUT1," here
    // and "[DUT0]" below. The commas on both sides keep DUT1 from matching DUT10.
    expectIn(logText, ",DUT" + std::to_string(dut + 1) + ",", "instrument identity");
    expectIn(console, "[DUT" + std::to_string(dut) + "] result 0 (pass)", "summary");
    if (Contains(options.items, "CAL_DATA_DOWNLOAD_CHECK")) {
        // The check asked the phone and found its calibration data complete before the run
        // ended.
        const auto start = logText.find("Calibration data download check start...");
        const auto done = logText.find("Calibration Done.");
        if (tally.Expect(start != std::string::npos,
                         "the calibration-data download check did not start")) {
            // A missing "Calibration Done." passes here because the check above has already
            // counted it; this one judges the order alone.
            tally.Expect(done == std::string::npos || done >= start,
                         "\"Calibration Done.\" before the download check started");
        }
        for (const char* failure : {"cddc information", "is incomplete in NVRAM"}) {
            tally.Expect(!Contains(logText, failure),
                         std::string("the download check failed (\"") + failure + "\")");
        }
    }
    // Every run ends with the phone's checksum over its calibration items, before the end of
    // the run.
    const auto checksum = logText.find("QUORCalibrationLibrary::CCalcCalItemCheckSumHelper::Run()");
    if (tally.Expect(checksum != std::string::npos, "the calibration-item checksum did not run")) {
        // The same order rule as for the download check: the first "Calibration Done." must not
        // stand before the first checksum line.
        const auto done = logText.find("Calibration Done.");
        tally.Expect(done == std::string::npos || done >= checksum,
                     "\"Calibration Done.\" before the calibration-item checksum");
    }
    std::vector<std::pair<std::string, std::string>> marks;
    for (const auto& item : options.expectItems) {
        // The success line does not name its class, so only its place after the start line tells
        // whose it is.
        marks.emplace_back("RunCalibration: start run Class<" + item + ">",
                           "QUORCalibrationLibrary::ICalibrationInterface::RunCalibration() "
                           "Success.");
    }
    // `marks` was filled in the order of expectItems, so the index of a pair is also the index of
    // its class.
    ExpectInTurn(tally, logText, marks, [&](std::size_t i, bool second) {
        return options.expectItems[i] + (second ? " did not pass" : " did not start (in its turn)");
    });
    marks.clear();
    for (const auto& item : options.expectBanners) {
        marks.emplace_back("-------------- " + item + " start ---",
                           "--------------- " + item + " end ---");
    }
    ExpectInTurn(tally, logText, marks, [&](std::size_t i, bool second) {
        return "\"" + (second ? marks[i].second : marks[i].first) + "\" not found in its turn";
    });

    std::string resultText;
    // Read once for the truth, common-information and section checks below. That it is missing is
    // not a failure yet: whether the file is needed depends on the options.
    const bool hasResult = ReadFile(base + ".ini", resultText);
    if (options.WantsTruth()) {
        const std::string recordPath =
            options.RecordDir() + "/phone" + std::to_string(dut) + ".ini";
        std::string recordText;
        // A connectivity run writes no result file of its own.
        if (tally.Expect(
                ReadFile(recordPath, recordText) && (hasResult || options.wcn),
                "phone record " + recordPath + " or result file " + base + ".ini missing")) {
            const IniText record = IniText::Parse(recordText);
            const IniText result = IniText::Parse(resultText);
            const IniText cfg = IniText::Load(options.cfg);
            const IniText ini = IniText::Load(options.ini);
            const DutTexts texts{record, result, cfg, ini};
            if (!options.tdscdmaBands.empty())
                CheckTdscdmaTruth(texts, options.tdscdmaBands, tally);
            if (!options.wcdmaBands.empty())
                CheckWcdmaTruth(texts, options.wcdmaBands, tally);
            if (options.c2k)
                CheckC2kTruth(texts, tally);
            if (options.wcn) {
                CheckWcnTruth(texts, tally);
                // Pulled over ADB only when the CFG asks for it (a host with several phones
                // cannot).
                if (cfg.Value("WIFI NVRAM", "Generate WIFI NVRAM File").find('Y') !=
                    std::string::npos) {
                    tally.SetFamily("WiFi NVRAM file");
                    std::string nvram;
                    // An empty file fails like a missing one, so the content check gets at least
                    // one byte.
                    if (tally.Expect(ReadFile(base + "_WIFI", nvram) && !nvram.empty(),
                                     "the WiFi NVRAM file " + base + "_WIFI missing or empty"))
                        CheckWcnNvramFile(texts, nvram, tally);
                }
            }
            if (!options.lte.bands.empty())
                CheckLteTruth(texts, options.lte, tally);
            if (!options.nr.bands.empty())
                CheckNrTruth(texts, options.nr, tally);
            std::string reportText;
            // The report is read after the && so that a run without any test asked for neither
            // needs it here nor counts an item for it.
            if ((options.gsmTest || options.wcdmaTest || options.c2kTest || options.lteTest ||
                 options.nrTest || options.tdscdmaTest) &&
                tally.Expect(ReadFile(base + ".csv", reportText),
                             "report " + base + ".csv missing")) {
                // The rows are split once and shared by the tests; the two TAS checks take the
                // report's whole text instead.
                const auto rows = ReportRows(reportText);
                const IniText bench = IniText::Load(options.benchFile);
                if (options.gsmTest)
                    CheckGsmTestRows(texts, rows, bench, tally);
                if (options.wcdmaTest)
                    CheckWcdmaTestRows(texts, rows, bench, tally);
                if (options.c2kTest)
                    CheckC2kTestRows(texts, rows, bench, tally);
                if (options.lteTest) {
                    CheckLteTestRows(texts, rows, bench, tally);
                    CheckLteTasRows(texts, reportText, bench, tally);
                    CheckLteTransceiverRows(texts, rows, tally);
                }
                if (options.nrTest) {
                    CheckNrTestRows(texts, rows, bench, tally);
                    CheckNrTasRows(texts, reportText, bench, tally);
                    CheckNrTransceiverRows(texts, rows, tally);
                }
                if (options.tdscdmaTest)
                    CheckTdscdmaTestRows(texts, rows, bench, tally);
            }
        }
    }
    // The truth and test checks may have left another family current. Setting the name again
    // returns to the family used at the start, so its counts go on in the same table row.
    tally.SetFamily("log and reports");
    // A run that calibrated says where its data came from.
    if (!options.expectItems.empty() && hasResult) {
        expectIn(resultText, "[Common Information]", "result file");
    }
    // With no sections asked for, the && skips the existence check, so a run that writes no result
    // file does not fail here.
    if (!options.expectSections.empty() &&
        tally.Expect(hasResult, "result file " + base + ".ini missing")) {
        for (const auto& section : options.expectSections) {
            expectIn(resultText, "[" + section + "]", "result file");
        }
    }
    // Both reports are needed whatever the options ask. Each is counted with its own header text,
    // as the Velmarion header does not begin with the plain one.
    for (const auto& [report, header] :
         {std::pair<std::string, std::string>{base + ".csv", "[Report Generation Time ("},
          {base + "_Velmarion.csv", "[Velmarion Report Generation Time ("}}) {
        std::string reportText;
        if (!tally.Expect(ReadFile(report, reportText), "report " + report + " missing"))
            continue;
        const int headers = CountLinesStartingWith(reportText, header);
        // The number must match exactly: 1 header fails, and so do 3.
        tally.Expect(headers == 2, report + " holds " + std::to_string(headers) +
                                       " generation-time headers, not 2");
    }
}

// Checks one DUT of a run expected to fail. The missing "Calibration Done." and the two console
// lines are checked every time; the log text, report text and failed row only when their option is
// set.
void CheckFailedDut(const CheckOptions& options, const std::string& console, int dut,
                    const std::string& logText, const std::string& base, Tally& tally) {
    const std::string d = "DUT" + std::to_string(dut);
    tally.SetFamily("log and reports");
    tally.Expect(!Contains(logText, "Calibration Done."),
                 "a failed run logged \"Calibration Done.\"");
    const auto expectIn = [&](const std::string& text, const std::string& needle,
                              const std::string& what) {
        tally.Expect(Contains(text, needle), what + ": \"" + needle + "\" not found");
    };
    // The text ends at the open bracket, so the error's code may be any. The next line does fix
    // the status: an expected 3 needs "[DUT0] result 3 (FAIL)" for dut 0.
    expectIn(console, "[" + d + "] error [", "error status");
    expectIn(console, "[" + d + "] result " + std::to_string(options.expectExit) + " (FAIL)",
             "summary");
    if (!options.expectLog.empty())
        expectIn(logText, options.expectLog, "log");
    if (!options.expectReport.empty()) {
        std::string reportText;
        if (tally.Expect(ReadFile(base + ".csv", reportText), "report " + base + ".csv missing")) {
            expectIn(reportText, options.expectReport, "report");
        }
    }
    // Reads the report again on its own, so this check works without expectReport. With both set,
    // a missing report counts as two failures.
    if (!options.expectFailedRow.empty()) {
        std::string reportText;
        if (tally.Expect(ReadFile(base + ".csv", reportText), "report " + base + ".csv missing")) {
            CheckFailedRow(ReportRows(reportText), options.expectFailedRow, tally);
        }
    }
}

std::vector<std::string> Split(const std::string& text, char separator) {
    return SplitList(text, separator);
}

}  // namespace

// Each option name maps to a setter that writes straight into `options`, so a repeated option
// keeps its last value, and after a false return the fields set so far stay changed. The setters
// hold references to those fields and live no longer than this call.
bool ParseCheckOptions(const std::vector<std::string>& args, CheckOptions& options,
                       std::string& error) {
    using Setter = std::function<bool(const std::string&)>;
    // Takes any value, even an empty one; an empty path is dealt with after the loop, by an error
    // or a default.
    const auto text = [](std::string& field) -> Setter {
        return [&field](const std::string& value) {
            field = value;
            return true;
        };
    };
    const auto list = [](std::vector<std::string>& field, char separator) -> Setter {
        return [&field, separator](const std::string& value) {
            field = Split(value, separator);
            return true;
        };
    };
    // Takes whole numbers from `least` to 255, the highest exit status that waitpid can report.
    // Milli gives thousandths: "12" becomes 12000, leaves no remainder and is stored as 12, while
    // "1.5" becomes 1500 and is refused. "2.0" passes as 2.
    const auto number = [](int& field, int least) -> Setter {
        return [&field, least](const std::string& value) {
            const auto milli = Milli(value);
            if (!milli || *milli % 1000 != 0 || *milli / 1000 < least || *milli / 1000 > 255) {
                return false;
            }
            field = static_cast<int>(*milli / 1000);
            return true;
        };
    };
    // A flag can only be switched on: "--c2k" and "--c2k=ON" set it, and other values such as OFF
    // are refused as wrong.
    const auto flag = [](bool& field) -> Setter {
        return [&field](const std::string& value) {
            if (value != "" && value != "ON")
                return false;
            field = true;
            return true;
        };
    };
    // The keys are the option names without their dashes. A new option needs an entry here, or it
    // is refused as unknown.
    const std::map<std::string, Setter> setters{
        {"tool", text(options.tool)},
        {"examples", text(options.examples)},
        {"output", text(options.output)},
        {"library", text(options.libraryDir)},
        {"items", text(options.items)},
        {"cfg", text(options.cfg)},
        {"ini", text(options.ini)},
        {"rat", text(options.rat)},
        {"duts", number(options.duts, 1)},
        {"expect-exit", number(options.expectExit, 0)},
        {"expect-log", text(options.expectLog)},
        {"expect-report", text(options.expectReport)},
        {"expect-items", list(options.expectItems, ',')},
        {"expect-banners", list(options.expectBanners, ',')},
        {"expect-sections", list(options.expectSections, '|')},
        {"tdscdma-bands", list(options.tdscdmaBands, '|')},
        {"wcdma-bands", list(options.wcdmaBands, '|')},
        {"c2k", flag(options.c2k)},
        {"wcn", flag(options.wcn)},
        {"lte-bands", list(options.lte.bands, '|')},
        {"lte-ca", flag(options.lte.ca)},
        {"lte-ca-v3", flag(options.lte.caV3)},
        {"lte-dpd", flag(options.lte.dpd)},
        {"lte-first-dpd", flag(options.lte.firstDpd)},
        {"lte-cim3", flag(options.lte.cim3)},
        {"lte-et", flag(options.lte.et)},
        {"nr-bands", list(options.nr.bands, '|')},
        {"nr-cap-id", flag(options.nr.capId)},
        {"gsm-test", flag(options.gsmTest)},
        {"wcdma-test", flag(options.wcdmaTest)},
        {"c2k-test", flag(options.c2kTest)},
        {"lte-test", flag(options.lteTest)},
        {"nr-test", flag(options.nrTest)},
        {"tdscdma-test", flag(options.tdscdmaTest)},
        {"expect-failed-row", text(options.expectFailedRow)},
    };
    for (const auto& arg : args) {
        if (arg.compare(0, 2, "--") != 0) {
            error = "not an option: " + arg;
            return false;
        }
        const auto equals = arg.find('=');
        // The name lies between the dashes and the first "=": in "--duts=4" that sign is at 6, so
        // 4 characters from position 2 give "duts". Later "=" signs stay in the value, and without
        // one the value is empty.
        const std::string name =
            arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        const std::string value = equals == std::string::npos ? "" : arg.substr(equals + 1);
        const auto setter = setters.find(name);
        // The end test must stand first, as an unknown name has no setter to call.
        if (setter == setters.end() || !setter->second(value)) {
            error = "unknown option or wrong value: " + arg;
            return false;
        }
    }
    // Checked after the loop, so the options may come in any order.
    for (const auto* required : {&options.tool, &options.examples, &options.output}) {
        if (required->empty()) {
            error = "--tool, --examples and --output are needed";
            return false;
        }
    }
    // The defaults are built from `examples`, which may stand after --cfg and --ini on the command
    // line, so they wait until every argument is read.
    if (options.cfg.empty())
        options.cfg = options.examples + "/production_run.cfg";
    if (options.ini.empty())
        options.ini = options.examples + "/initial_values.ini";
    return true;
}

// Each option and value is an element of its own, so a path with blanks stays whole. The --log and
// --result names here are the ones CheckRun rebuilds to find the files; a change to one side needs
// the same change on the other.
std::vector<std::string> ToolArguments(const CheckOptions& options) {
    const std::string& out = options.output;
    std::vector<std::string> args{"--cfg",        options.cfg,
                                  "--ini",        options.ini,
                                  "--golden",     options.examples + "/golden_calibration_data.ini",
                                  "--log",        out + "/logs/production.log",
                                  "--result",     out + "/results/calibration.ini",
                                  "--result-dir", out + "/results",
                                  "--duts",       std::to_string(options.duts)};
    // An unset library folder or item list is left out altogether instead of being passed as an
    // empty argument.
    if (!options.libraryDir.empty()) {
        args.insert(args.end(), {"--library", options.libraryDir});
    }
    if (!options.items.empty())
        args.insert(args.end(), {"--item", options.items});
    return args;
}

// Judges the run as a whole first, then each DUT, then the summary line of a passing run. A wrong
// exit status does not end the checks, so the table still shows how far the DUTs came.
void CheckRun(const CheckOptions& options, const std::string& exitStatus,
              const std::string& console, Tally& tally) {
    tally.SetFamily("log and reports");
    // Compared as text: "signal 6" or "not started" can never equal a number, so a program that
    // crashed or did not start fails even when a failure status is expected.
    tally.ExpectRun(
        exitStatus == std::to_string(options.expectExit),
        "exit status " + exitStatus + ", expected " + std::to_string(options.expectExit));
    for (int dut = 0; dut < options.duts; ++dut) {
        tally.SetDut(dut);
        // Needed in every turn, as the DUT before may have ended in another family.
        tally.SetFamily("log and reports");
        // With one DUT the names carry no suffix: production.log and calibration.ini. With two
        // they are production_DUT0.log and production_DUT1.log, and the result and report names
        // change in the same way.
        const std::string suffix = options.duts > 1 ? "_DUT" + std::to_string(dut) : "";
        const std::string log = options.output + "/logs/production" + suffix + ".log";
        const std::string base = options.output + "/results/calibration" + suffix;
        std::string logText;
        // Without its log a DUT gets this one failure and no further checks; the other DUTs are
        // still checked.
        if (!tally.Expect(ReadFile(log, logText), "log " + log + " missing"))
            continue;
        if (options.expectExit == 0) {
            CheckPassedDut(options, console, dut, log, logText, base, tally);
        } else {
            CheckFailedDut(options, console, dut, logText, base, tally);
        }
    }
    if (options.expectExit == 0) {
        tally.SetFamily("log and reports");
        // The count is the same on both sides, so for 2 DUTs only "quorcal_run: 2 of 2 DUTs
        // passed" will do.
        const std::string summary = "quorcal_run: " + std::to_string(options.duts) + " of " +
                                    std::to_string(options.duts) + " DUTs passed";
        tally.ExpectRun(Contains(console, summary), "summary: \"" + summary + "\" not found");
    }
}

}  // namespace quorcal_check
