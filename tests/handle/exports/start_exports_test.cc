// The run-start exports end to end against the simulated bench: a passing run, the failures a
// start reports and the fixed end of every run.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "handle/start_test_support.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace start_testing {
namespace {

// Runs the start exports on a handle slot and checks the traces a run leaves: what the callbacks
// put into g_received, the log and report files, and the journal of calls made for that slot. The
// usual path is to occupy the slot with QUORCalibrationLibrary_Init, register callbacks, start,
// and close with ExpectRunEnded. A start also works on a free slot, which it occupies itself.
// g_received and the journal are shared and keep growing, so tests that compare several runs clear
// them in between. Failures come from a broken start record, from a folder holding a report's
// name, or from a bench call made to fail.
bool SlotInUse(uint32_t id) {
    return QUORCalibrationLibrary_Handle_Array::Instance().IsActiveHandle(id);
}

// The text of the log lines after their time stamp.
std::vector<std::string> UnstampedLines(const std::string& log) {
    // The stamp is cut by length, not parsed: a line of 30 characters keeps its last 6, one of 24
    // or fewer is kept whole. A line inside a multi-line log entry has no stamp but is cut as well
    // when it is longer than 24 characters, so such lines must be searched in the raw log.
    std::vector<std::string> lines;
    for (const std::string& line : SplitLines(log)) {
        lines.push_back(line.size() > 24 ? line.substr(24) : line);
    }
    return lines;
}

// Checks the end that passed and failed runs share. It reads the whole journal of the handle, so a
// test that starts several times should clear the journal first, or an earlier run's calls can
// satisfy it.
void ExpectRunEnded(int id) {
    const std::vector<std::string> calls = CallsOf(id);
    const int disconnect = IndexOf(calls, "VANTIX_Common_Disconnect_r");
    const int deinitialize = IndexOf(calls, "VANTIX_Common_Deinitialize_r");
    // IndexOf gives -1 for a call that was not made. Without this check a run that skipped the
    // disconnect would still pass the order check below, since a deinitialize at position 0 is
    // greater than -1.
    EXPECT_GE(disconnect, 0);
    EXPECT_GT(deinitialize, disconnect);
    EXPECT_FALSE(SlotInUse(static_cast<uint32_t>(id)));
}

using StartExports = StartTest;

// The baseline of the suite: log, reports, order of the calls and the instrument's start record of
// a run with no calibration item switched on.
TEST_F(StartExports, ARunWithEveryFlagOffPassesAndEndsTheRun) {
    // The line callback is registered while the slot is still free. The last check on
    // g_received.lines shows that the start, which occupies the slot itself, keeps that
    // registration.
    QUORCalibrationLibrary_RegisterCallBack(kId, &OnLine);
    ASSERT_FALSE(SlotInUse(kId));

    EXPECT_EQ(QUORCalibrationLibrary_StartW(kId, &files_.Record(), &OnStatus, nullptr), 0);

    const std::vector<std::string> lines = UnstampedLines(files_.Log());
    const std::string cfg = files_.File("run.cfg");
    const std::string expected[] = {
        "QUOR DLL version:               ",
        "QUORCalibrationLibrary version: ",
        "QUORInstrumentLibrary version:  ",
        "Tolvane DLL version:           ",
        "Configuration file (*.cfg) path:      " + cfg,
        "Initial value file (*.ini) path:      " + files_.File("run.ini"),
        "Calibration log file (*.log) path:    " + files_.File("run.log"),
        "Calibration result file (*.cal) path: " + files_.File("run.cal"),
        "Calibration result folder:            " + WideToUtf8(files_.Record().resultFolder),
        "Golden data file (*.ini) path:      ",
        "Pre Self Calibration Items:GSM(0),WCDMA(0),TDSCDMA(0),C2K(0),LTE(0),Multi-Mode FR1(0),"
        "FR2(0)",
        "GGE Device Type:     QSIM-RCT800",
        "NR NSFT Items:TX(0),RX(0),ListMode(1),MultiPort(0)",
        "Other Items:Co-TMS(0), Co-TMS solution(0)",
        "WCN NSFT Items:BlueTooth(0),WLAN(0),GPS(0)",
        "InitializeRCT()",
        "[Info   ] Connect to instrument:QSIM-RCT800, IpAddress=GPIB0::11::INSTR",
        "[GPIB] GPIB0::20::INSTR << *IDN?",
    };
    // Each text has to occur somewhere in the log; their order is not checked here. HasLine
    // accepts a part of a line, which is why entries can stop before a version text whose value is
    // not pinned down.
    for (const std::string& part : expected) {
        EXPECT_TRUE(HasLine(lines, part)) << part;
    }
    // The library reads no such version: the line ends with its blanks.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Tolvane DLL version:           "),
              lines.end());
    // The two database lines are left out altogether when the record has no such paths, unlike the
    // golden data line, which is printed with an empty path.
    EXPECT_FALSE(HasLine(lines, "MD database path:"));
    EXPECT_FALSE(HasLine(lines, "AP database path:"));
    ASSERT_FALSE(lines.empty());
    // An exact comparison with the last line: nothing may be written to the log file after the
    // closing message, not even by the end of the run.
    EXPECT_EQ(lines.back(), "Calibration Done.");
    // The same lines reached the caller's log callback.
    EXPECT_TRUE(HasLine(g_received.lines, "Calibration Done."));

    // A passing run leaves two stamps in each report. The leading bracket belongs to the search
    // text: it keeps the plain form from matching inside the Velmarion one. The text stops at the
    // parenthesis because the time itself varies.
    EXPECT_EQ(CountOf(files_.Csv(), "[Report Generation Time ("), 2u);
    EXPECT_EQ(CountOf(files_.VelmarionCsv(), "[Velmarion Report Generation Time ("), 2u);

    // The instrument has to be occupied before it is initialised. The -1 results say that no reset
    // was made, as the record did not ask for one, and no unlock, which belongs to the failed end
    // of a multi-thread run.
    const std::vector<std::string> calls = CallsOf(kId);
    const int occupy = IndexOf(calls, "VANTIX_OccupyHandler");
    const int initialize = IndexOf(calls, "VANTIX_Common_Initialize_r");
    ASSERT_GE(occupy, 0);
    EXPECT_GT(initialize, occupy);
    EXPECT_EQ(IndexOf(calls, "VANTIX_Common_Reset_r"), -1);
    EXPECT_EQ(IndexOf(calls, "VANTIX_Instrument_UNLOCK_r"), -1);
    ExpectRunEnded(kId);

    // GSM/EDGE and WCDMA types are passed on whether used or not; the RATs with a -1 type
    // are unused.
    EXPECT_EQ(FieldsOf(kId, "VANTIX_Common_Initialize_r"),
              "size=" + std::to_string(sizeof(S_INSTRUMENT_START_RECORD)) +
                  " dut=0 gge=5/0 wcdma=5/0 tdscdma=4294967295/0 lte=-1/0 nr=-1/0 nrfr2=-1/0 "
                  "c2k=-1/0 vi=0");
    // The bench still answers for the connection after the run has ended, so the record the
    // instrument received can be read here. The occupied mark must be gone by then, or the next
    // run could not take the instrument.
    const quorsim::InstrumentConnection connection = quorsim::instrument::Connection(kId);
    EXPECT_EQ(connection.initializeCount, 1u);
    EXPECT_EQ(connection.cfgPath, files_.WideFile("run.cfg"));
    EXPECT_EQ(connection.record.handle, &Handle());
    EXPECT_NE(connection.record.logSink, nullptr);
    EXPECT_NE(connection.record.abortQuery, nullptr);
    EXPECT_FALSE(connection.occupied);
}

TEST_F(StartExports, ARunOnASlotOfInitUsesTheCallbacksRegisteredAfterIt) {
    // Occupying the slot first lets the status callback be registered before the start. The start
    // must take over that slot with its registrations instead of making a fresh one.
    ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
    QUORCalibrationLibrary_StatusCallBackRegister(kId, 77, &OnError);
    QUORCAL_START_FLAG(&files_.Record(), START_FLAG_GSM_TX_IQ) = 1;

    // Both callback arguments are null, so the error can reach the test through the registered
    // callback alone. The context 77 given at registration has to come back in the record.
    EXPECT_EQ(QUORCalibrationLibrary_StartW(kId, &files_.Record(), nullptr, nullptr), 1);

    ASSERT_EQ(g_received.errors.size(), 1u);
    const S_ERROR_STATUS_RECORD& error = g_received.errors[0];
    EXPECT_EQ(error.code, 3000u);
    EXPECT_EQ(error.userContext, 77u);
    EXPECT_STREQ(error.extraMessage,
                 "QUORCalibrationLibrary_HANDLE::CheckPlatformSupport: GSM TX IQ calibration is "
                 "not supported");
    // The refusal comes before the instrument is touched; the end of the run still runs.
    EXPECT_EQ(quorsim::journal::Count("VANTIX_OccupyHandler", kId), 0u);
    ExpectRunEnded(kId);
}

TEST_F(StartExports, ANullRecordIsReportedAndTheRunStillEnds) {
    ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
    QUORCalibrationLibrary_RegisterCallBack(kId, &OnLine);
    QUORCalibrationLibrary_StatusCallBackRegister(kId, 0, &OnError);
    QUORCalibrationLibrary_RegisterCallBack_LogIntegration(kId, &OnLogIntegration);
    S_STATUS_RECORD caller;
    // The pattern makes an untouched record recognisable: statusCode still reads 0xABABABAB
    // afterwards. With a record of zeros, a library that cleared it would look the same as one
    // that left it alone.
    std::memset(&caller, 0xAB, sizeof caller);

    // A null start record has to be caught by the platform check, before a path or flag is read
    // from it, and must end as an ordinary reported failure with result 1.
    EXPECT_EQ(QUORCalibrationLibrary_StartWithRetrunedStatusCodeW(kId, nullptr, &caller, nullptr),
              1);

    ASSERT_EQ(g_received.errors.size(), 1u);
    EXPECT_EQ(g_received.errors[0].code, 3000u);
    EXPECT_STREQ(g_received.errors[0].extraMessage,
                 "QUORCalibrationLibrary_HANDLE::CheckPlatformSupport: NULL ptr of Calibration "
                 "cfg");
    EXPECT_TRUE(HasLine(g_received.lines,
                        "[*Error*] QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::"
                        "CheckPlatformSupport() "));
    // The log-integration callback receives the same error status as one text.
    ASSERT_EQ(g_received.integratedErrors.size(), 1u);
    const std::string& integrated = g_received.integratedErrors[0];
    // rfind with position 0 tests for a prefix: the text has to begin with the code in brackets.
    // The detail follows later in parentheses, so the two are checked separately and the message
    // between them stays free.
    EXPECT_EQ(integrated.rfind("[3000] ", 0), 0u) << integrated;
    EXPECT_NE(
        integrated.find(
            "(QUORCalibrationLibrary_HANDLE::CheckPlatformSupport: NULL ptr of Calibration cfg)"),
        std::string::npos)
        << integrated;
    // An error status is not copied into the caller's status record.
    EXPECT_EQ(caller.statusCode, 0xABABABABu);
    ExpectRunEnded(kId);
}

// The wide, the ANSI and the multi-thread start each have to check the id on their own. The ids
// are rejected before the callbacks or the record matter, so nulls are enough.
TEST_F(StartExports, AnIdOutsideTheTableReachesNothing) {
    EXPECT_EQ(QUORCalibrationLibrary_StartW(32, &files_.Record(), nullptr, nullptr), 1);
    S_START_CONFIG_A ansi{};
    EXPECT_EQ(QUORCalibrationLibrary_Start(40, &ansi, nullptr, nullptr), 1);
    EXPECT_EQ(QUORCalibrationLibrary_StartForMultiThreadW(32, &files_.Record(), nullptr, nullptr,
                                                          nullptr),
              1);
    // The journal of all handles is read, not that of one id: an id wrongly mapped onto a valid
    // slot would leave its calls under that other slot.
    EXPECT_TRUE(quorsim::journal::Entries().empty());
}

// A start failure: what to break in the start, and the detail the error record carries.
struct FailureCase {
    const char* name;
    // A plain function pointer, so the lambdas of the cases cannot capture anything. A path they
    // build therefore has to live in a static of the lambda.
    void (*breakStart)(StartFiles& files);
    const char* detail;
    const char* logLine;  // a log line that must be there, or null
    // The line that names the file and the operating system's reason, or empty.
    std::string (*reasonLine)(const StartFiles& files);

    // GoogleTest finds this function by argument-dependent lookup and prints the case by its name.
    // Without it a failure message would show the raw bytes of the struct.
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

// Stands for a case without a reason line. The test calls reasonLine without a null check, so such
// a case needs a function that returns an empty string, not a null pointer.
std::string NoReason(const StartFiles&) {
    return std::string();
}
// The text for ENOENT is taken from the system's own error category, as its wording belongs to the
// platform and should not be written into the test.
std::string Missing(const char* what, const std::string& path) {
    return std::string("[*Error*] Cannot read ") + what + " " + path + ": " +
           std::generic_category().message(ENOENT);
}

class StartFailures : public StartTest, public ::testing::WithParamInterface<FailureCase> {};

// Each case breaks one thing in the start record and expects result 1, a single error of code 3000
// with the case's detail, and no closing message.
TEST_P(StartFailures, AreReportedAfterTheFixedEnd) {
    const FailureCase& c = GetParam();
    // The record is broken before the start and nowhere repaired: files_ belongs to this one test,
    // so the change does not reach the next case.
    c.breakStart(files_);
    ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
    QUORCalibrationLibrary_RegisterCallBack(kId, &OnLine);
    QUORCalibrationLibrary_StatusCallBackRegister(kId, 0, &OnError);

    EXPECT_EQ(QUORCalibrationLibrary_StartW(kId, &files_.Record(), nullptr, nullptr), 1);

    ASSERT_EQ(g_received.errors.size(), 1u);
    EXPECT_EQ(g_received.errors[0].code, 3000u);
    EXPECT_STREQ(g_received.errors[0].extraMessage, c.detail);
    if (c.logLine != nullptr) {
        EXPECT_TRUE(HasLine(g_received.lines, c.logLine)) << c.logLine;
    }
    // The reason is built after the run from files_, because the folder of the test is not known
    // when the table of cases is set up.
    const std::string reason = c.reasonLine(files_);
    if (!reason.empty()) {
        EXPECT_TRUE(HasLine(g_received.lines, reason)) << reason;
    }
    EXPECT_FALSE(HasLine(g_received.lines, "Calibration Done."));
    // Preparation fails before the instrument is occupied, yet ExpectRunEnded still wants the
    // disconnect and the deinitialize in the journal: the end of a run does not depend on how far
    // the run got.
    EXPECT_EQ(quorsim::journal::Count("VANTIX_OccupyHandler", kId), 0u);
    ExpectRunEnded(kId);
}

INSTANTIATE_TEST_SUITE_P(
    Preparation, StartFailures,
    ::testing::Values(
        FailureCase{"NullLogPath", [](StartFiles& f) { f.Record().logPath = nullptr; },
                    "Create log file failed", nullptr, &NoReason},
        FailureCase{"LogFolderMissing",
                    [](StartFiles& f) {
                        // The record stores a bare pointer, so the string must outlive this
                        // lambda. It is declared first and assigned on a line of its own because a
                        // static's initialiser runs once, while the folder can differ from call to
                        // call.
                        static std::wstring log;
                        log = f.WideFile("absent/run.log");
                        f.Record().logPath = log.c_str();
                    },
                    "Create log file failed", nullptr,
                    [](const StartFiles& f) {
                        return "[*Error*] Cannot open the log file " + f.File("absent/run.log") +
                               ": " + std::generic_category().message(ENOENT);
                    }},
        // A lone surrogate has no UTF-8 form: the path is refused, never opened as another.
        FailureCase{"LogPathWithoutUtf8Form",
                    [](StartFiles& f) {
                        static std::wstring log;
                        log = f.WideFile("run") + static_cast<wchar_t>(0xD800) + L".log";
                        f.Record().logPath = log.c_str();
                    },
                    "Create log file failed", nullptr,
                    [](const StartFiles& f) {
                        // The bytes EF BF BD are the UTF-8 form of U+FFFD, the replacement
                        // character, which the message shows where the surrogate stood. The reason
                        // is EILSEQ and not ENOENT: the name is refused for its encoding, not
                        // looked up on disk.
                        return "[*Error*] Cannot open the log file " + f.File("run") +
                               "\xEF\xBF\xBD.log: " + std::generic_category().message(EILSEQ);
                    }},
        FailureCase{"NullResultPath", [](StartFiles& f) { f.Record().calResultPath = nullptr; },
                    "Create report file failed", nullptr, &NoReason},
        FailureCase{"ReportFolderMissing",
                    [](StartFiles& f) {
                        static std::wstring cal;
                        // The report's path is derived from the result path by changing the
                        // extension: absent/run.cal leads to absent/run.csv, which is the name the
                        // error line has to show.
                        cal = f.WideFile("absent/run.cal");
                        f.Record().calResultPath = cal.c_str();
                    },
                    "Create report file failed", nullptr,
                    [](const StartFiles& f) {
                        return "[*Error*] Cannot open the report file " + f.File("absent/run.csv") +
                               ": " + std::generic_category().message(ENOENT);
                    }},
        FailureCase{
            "MissingCfg",
            [](StartFiles& f) {
                static std::wstring missing;
                // Here the log file can already be opened, so the case checks two lines: the
                // general one that the load failed and the one that names the path and the
                // system's reason.
                missing = f.WideFile("missing.cfg");
                f.Record().cfgPath = missing.c_str();
            },
            "Load CFG file failed", "[*Error*] Load CFG file failed: ",
            [](const StartFiles& f) { return Missing("the CFG file", f.File("missing.cfg")); }},
        FailureCase{"MissingGolden",
                    [](StartFiles& f) {
                        static std::wstring missing;
                        missing = f.WideFile("missing_golden.ini");
                        f.Record().goldenPath = missing.c_str();
                    },
                    "Load golden cal file failed", "[*Error*] Load golden cal file failed: ",
                    [](const StartFiles& f) {
                        return Missing("the golden cal file", f.File("missing_golden.ini"));
                    }},
        // The fake target layer says the modem is available: a missing INI file is fatal.
        FailureCase{
            "MissingIniWithModem",
            [](StartFiles& f) {
                static std::wstring missing;
                missing = f.WideFile("missing.ini");
                f.Record().iniPath = missing.c_str();
            },
            "Load INI file failed", "[*Error*] Load INI file failed: ",
            [](const StartFiles& f) { return Missing("the INI file", f.File("missing.ini")); }}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// Throws a plain std::runtime_error instead of an error status. It carries no status code, so the
// start has to handle it in its catch for unexpected exceptions.
std::unique_ptr<ITargetInformation> BuildFailingTarget(IItemHandle&) {
    throw std::runtime_error("target layer down");
}

TEST_F(StartExports, AFailureThatIsNoStatusIsLoggedBeforeTheStartFails) {
    // The missing INI file makes the start ask the target, which fails with a plain exception.
    factory_->Use(&BuildFailingTarget);
    // A local string is enough here, unlike in the table of cases: it lives until the test ends
    // and so outlasts the start that reads the pointer.
    const std::wstring missing = files_.WideFile("missing.ini");
    files_.Record().iniPath = missing.c_str();

    EXPECT_EQ(QUORCalibrationLibrary_StartW(kId, &files_.Record(), nullptr, nullptr), 1);
    // The text is counted in the log file because no line callback is registered. Exactly one
    // occurrence also rules out that the exception is logged again on its way out.
    EXPECT_EQ(CountOf(files_.Log(),
                      "[*Error*] QUORCalibrationLibrary_Start() unexpected "
                      "exception: target layer down"),
              1u)
        << files_.Log();
    // The start occupied the slot itself, so it also has to free it when an exception cuts the
    // preparation short; otherwise the id would stay taken for later runs.
    EXPECT_FALSE(SlotInUse(kId));
}

TEST_F(StartExports, AMissingIniFileWithoutModemAndDuplicatedCfgSectionsOnlyWarn) {
    // Without a target layer the platform flags are 0: the modem is not available.
    factory_->Use(nullptr);
    // The minimal configuration already defines this section and key, so appending them once more
    // makes both duplicates. The run has to warn about that and go on.
    files_.Write("run.cfg", std::string(kMinimalCfg) +
                                "[Self Calibration]\r\nBypass Self Calibration Bitmap = 1\r\n");
    const std::wstring missing = files_.WideFile("missing.ini");
    files_.Record().iniPath = missing.c_str();
    // Set before QUORCalibrationLibrary_Init, which builds the version texts; a later change would
    // not show in the log. The values 2, 5, 7 are expected as v2.5.07, with the third number
    // padded to two digits.
    quorsim::quorcore::SetVersion({2, 5, 7, 0});
    // A slot occupied by QUORCalibrationLibrary_Init: the start runs on it and frees it.
    ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);

    // Two problems at once, a missing INI file and a duplicated section, still give 0. The same
    // missing file is fatal in the MissingIniWithModem case, where the target layer reports a
    // modem.
    EXPECT_EQ(QUORCalibrationLibrary_StartW(kId, &files_.Record(), nullptr, nullptr), 0);
    EXPECT_FALSE(SlotInUse(kId));

    const std::vector<std::string> lines = UnstampedLines(files_.Log());
    // The version texts built by QUORCalibrationLibrary_Init.
    EXPECT_TRUE(HasLine(lines, "QUOR DLL version:               QUOR DLL v2.5.07"));
    EXPECT_TRUE(HasLine(lines, "QUORCalibrationLibrary version: Calibration Library v1.0.00"));
    EXPECT_TRUE(HasLine(lines, "QUORInstrumentLibrary version:  QUORInstrumentLibrary v"));
    EXPECT_TRUE(HasLine(lines,
                        "[Warning] Modem cellular functionality not available. Load INI "
                        "file failed: " +
                            files_.File("missing.ini") + " (File error)."));
    EXPECT_TRUE(HasLine(lines, "[Warning] Incorrect data due to the duplicated definitions"));
    EXPECT_TRUE(
        HasLine(lines, "[Warning] Please check the input CFG file: " + files_.File("run.cfg")));
    EXPECT_TRUE(HasLine(lines, "[Warning] The following sections and keys are duplicated: "));
    // The report's own lines follow within the same log entry.
    EXPECT_NE(files_.Log().find("\n[Self Calibration]\n    Bypass Self Calibration Bitmap\n"),
              std::string::npos);
    EXPECT_EQ(lines.back(), "Calibration Done.");
}

TEST_F(StartExports, ADuplicateReportLongerThanOneLogEntryIsLoggedWhole) {
    factory_->Use(nullptr);
    // 20,000 repeated keys: a report of about 300,000 bytes, more than one entry can hold.
    std::string cfg = std::string(kMinimalCfg) + "[Repeats]\r\n";
    std::string repeats;
    // Counting from 100000 to 119999 keeps each number at six digits, so each line takes 25 bytes.
    // Both copies together add 1,000,000 bytes to the file.
    for (int i = 0; i < 20000; ++i) {
        const std::string line = "Repeated_Key_" + std::to_string(100000 + i) + " = 1\r\n";
        cfg += line;
        repeats += line;
    }
    // The second copy follows the first directly and so falls into the same [Repeats] section.
    // Each key then occurs exactly twice there and has to be reported.
    files_.Write("run.cfg", cfg + repeats);
    ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
    EXPECT_EQ(QUORCalibrationLibrary_StartW(kId, &files_.Record(), nullptr, nullptr), 0);

    const std::string log = files_.Log();
    EXPECT_NE(log.find("The following sections and keys are duplicated: \n[Repeats]\n"),
              std::string::npos);
    // Each part is one log entry: its first line carries the entry's stamp and level tag.
    std::set<std::string> lines;
    // The key is searched at any offset: it starts a line inside an entry, but stands behind the
    // stamp and the tag where a new entry begins. Taking the line from the key onwards gives both
    // the same form.
    for (const std::string& line : SplitLines(log)) {
        const size_t key = line.find("    Repeated_Key_");
        if (key != std::string::npos) {
            lines.insert(line.substr(key));
        }
    }
    size_t found = 0;
    for (int i = 0; i < 20000; ++i) {
        // The set holds whole lines, so each count is 0 or 1 and the sum reaches 20000 only if
        // every key was logged. A key cut in two at the border between entries matches nothing and
        // lowers the sum.
        found += lines.count("    Repeated_Key_" + std::to_string(100000 + i));
    }
    EXPECT_EQ(found, 20000u);
    EXPECT_EQ(UnstampedLines(log).back(), "Calibration Done.");
}

TEST_F(StartExports, AStatusCodeIsReportedToTheCallbacksAndTheCallersRecord) {
    // The second report file cannot be created: a folder holds its name.
    ASSERT_EQ(mkdir(files_.File("run_Velmarion.csv").c_str(), 0700), 0);
    ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
    QUORCalibrationLibrary_SingleThread_RegisterCallBack_Status(kId, &OnStatus);
    S_STATUS_RECORD caller{};

    EXPECT_EQ(QUORCalibrationLibrary_StartWithRetrunedStatusCodeW(kId, &files_.Record(), &caller,
                                                                  nullptr),
              1);

    ASSERT_EQ(g_received.statuses.size(), 1u);
    EXPECT_EQ(g_received.statuses[0].statusCode, 4u);
    // A status code goes both to the registered callback and to the caller's record, with the same
    // text. That differs from an error status, which leaves the caller's record untouched, as the
    // null-record test shows.
    EXPECT_EQ(caller.statusCode, 4u);
    EXPECT_STREQ(caller.statusText, g_received.statuses[0].statusText);
    ExpectRunEnded(kId);
}

TEST_F(StartExports, TheFirstSingleThreadCallbackWinsOverTheArgument) {
    // The blocked report is just a dependable way to make a run deliver one status, so that it can
    // be seen which callback receives it.
    ASSERT_EQ(mkdir(files_.File("run_Velmarion.csv").c_str(), 0700), 0);
    // No callback registered: the argument is taken.
    EXPECT_EQ(QUORCalibrationLibrary_StartW(kId, &files_.Record(), &OnStatus, nullptr), 1);
    ASSERT_EQ(g_received.statuses.size(), 1u);
    EXPECT_EQ(g_received.statuses[0].statusCode, 4u);

    // A callback registered after Init wins over the start's argument.
    g_received = Received{};
    // The first run freed the slot when it ended, so it has to be occupied again before a callback
    // can be registered for the second run.
    ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
    ASSERT_EQ(QUORCalibrationLibrary_SingleThread_RegisterCallBack_Status(kId, &OnStatus), 0);
    EXPECT_EQ(QUORCalibrationLibrary_StartW(kId, &files_.Record(), &OnOtherStatus, nullptr), 1);
    EXPECT_EQ(g_received.statuses.size(), 1u);
    // Both halves are needed: one status at the registered callback, and none at the argument. A
    // library that called both would pass the count above.
    EXPECT_TRUE(g_received.otherStatuses.empty());
}

// The line callback is a plain function pointer, so its lambda cannot capture a local variable. It
// leaves what it saw in this global.
S_WCN_TXRX_TEST_PARAMETERS g_wcnDuringRun{};

TEST_F(StartExports, EveryStartSwitchesOnAllFourWcnTests) {
    ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
    // Three of the four switches are passed as 0, and wifiTx is confirmed to be off. If the start
    // kept these values, the checks at the end would fail.
    ASSERT_EQ(QUORCalibrationLibrary_SetParameter_WCNTxRxTest(kId, 0, 1, 0, 0), 0);
    ASSERT_EQ(Handle().GetWcnTxRxTestParameters().wifiTx, 0);
    g_wcnDuringRun = S_WCN_TXRX_TEST_PARAMETERS{};
    // What the handle holds when the instrument is connected, after the preparation.
    QUORCalibrationLibrary_RegisterCallBack(kId, [](const char* line) {
        if (std::strstr(line, "InitializeRCT()") != nullptr) {
            g_wcnDuringRun = QUORCalibrationLibrary_Handle_Array::Instance()
                                 .Get(kId)
                                 ->GetWcnTxRxTestParameters();
        }
    });

    EXPECT_EQ(QUORCalibrationLibrary_StartW(kId, &files_.Record(), nullptr, nullptr), 0);

    EXPECT_EQ(g_wcnDuringRun.wifiTx, 1);
    EXPECT_EQ(g_wcnDuringRun.wifiRx, 1);
    EXPECT_EQ(g_wcnDuringRun.btTx, 1);
    EXPECT_EQ(g_wcnDuringRun.btRx, 1);
}

TEST_F(StartExports, TheDatabasePathsAreLoggedWhenGiven) {
    files_.Record().mdDatabasePath = L"/data/modem.db";
    files_.Record().apDatabasePath = L"/data/ap.db";

    EXPECT_EQ(QUORCalibrationLibrary_StartW(kId, &files_.Record(), nullptr, nullptr), 0);

    const std::vector<std::string> lines = UnstampedLines(files_.Log());
    // Found by exact comparison, so the iterators point at these very lines and can be compared
    // for their order.
    const auto md = std::find(lines.begin(), lines.end(), "MD database path:      /data/modem.db");
    const auto ap = std::find(lines.begin(), lines.end(), "AP database path:      /data/ap.db");
    ASSERT_NE(md, lines.end());
    ASSERT_NE(ap, lines.end());
    EXPECT_LT(md, ap);
    // Both come after the version lines and before the file paths.
    const auto tolvane = std::find(lines.begin(), lines.end(), "Tolvane DLL version:           ");
    EXPECT_LT(tolvane, md);
    // The first half keeps ap[1] from being read when the path is the last line. The second
    // requires the configuration path right after it, with nothing in between.
    EXPECT_TRUE(ap + 1 != lines.end() &&
                ap[1].rfind("Configuration file (*.cfg) path:      ", 0) == 0);
}

class InstrumentFailures : public StartTest {
  protected:
    // ASSERT macros can be used only in functions that return void, so the start's result is kept
    // in result_. If the slot cannot be occupied, result_ keeps its old value, at first -1, which
    // neither a pass (0) nor a failure (1) gives.
    void Start() {
        ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
        QUORCalibrationLibrary_RegisterCallBack(kId, &OnLine);
        QUORCalibrationLibrary_StatusCallBackRegister(kId, 0, &OnError);
        result_ = QUORCalibrationLibrary_StartW(kId, &files_.Record(), nullptr, nullptr);
    }
    // A start with `function` failing once (leaving the instrument's `code` and `text`) meets
    // the failure, fails with the one error `reported` of detail `extra` and still ends the
    // run; `more` checks what else the failure left.
    void ExpectStartFailing(const char* function, uint32_t code, const char* text,
                            uint32_t reported, const char* extra,
                            const std::function<void()>& more = {}) {
        // The sweep makes the named call fail and then runs expectFailed, which does the start.
        // The start has to be made inside that function, because the failure is in place only
        // around it.
        testing_support::EachCallFails sweep;
        sweep.handle = kId;
        sweep.errorCode = code;
        sweep.errorText = text;
        sweep.expectFailed = [&](const testing_support::JournalCall&) {
            Start();
            EXPECT_EQ(result_, 1);
            // ASSERT and not EXPECT: the next lines, and often `more`, read errors[0], which does
            // not exist if no error arrived.
            ASSERT_EQ(g_received.errors.size(), 1u);
            EXPECT_EQ(g_received.errors[0].code, reported);
            EXPECT_STREQ(g_received.errors[0].extraMessage, extra);
            if (more) {
                more();
            }
            ExpectRunEnded(kId);
        };
        testing_support::ExpectCallFails(function, sweep);
    }
    int32_t result_ = -1;
};

TEST_F(InstrumentFailures, AFailedInitialisationReportsTheInstrumentsOwnError) {
    // The instrument's own code and (empty) detail, not the library's 5001 text.
    ExpectStartFailing(
        "VANTIX_Common_Initialize_r", 5123, "Bus timeout on GPIB0::11", 5123, "", [] {
            EXPECT_STREQ(g_received.errors[0].statusMessage, "Bus timeout on GPIB0::11");
            EXPECT_TRUE(
                HasLine(g_received.lines, "[*Error*] InitializeRCT() Bus timeout on GPIB0::11"));
        });
}

TEST_F(InstrumentFailures, ABenchFileWithAKeyTheStandInsDoNotKnowStartsNoRun) {
    const std::string path = ::testing::TempDir() + "start_exports_unknown_key_bench.ini";
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("[Bench]\nSeed = 3\nPowerNoise = 0.1\n", file);
        std::fclose(file);
    }
    // The variable is set before the bench is reset and removed before the second reset, so that
    // the file applies to this start alone. The environment belongs to the whole process; a value
    // left behind would reach later tests.
    ASSERT_EQ(setenv("QUORSIM_BENCH_FILE", path.c_str(), 1), 0);
    quorsim::ResetBench();
    Start();
    // Removed right after the start and ahead of the ASSERT below, which could leave the test
    // early and keep the variable set.
    unsetenv("QUORSIM_BENCH_FILE");
    quorsim::ResetBench();
    // The instrument refuses the first call (the stand-in tells why on stderr): nothing of
    // the run reaches the phone.
    EXPECT_EQ(result_, 1);
    ASSERT_EQ(g_received.errors.size(), 1u);
    EXPECT_EQ(g_received.errors[0].code, 5001u);
    // The journal need not be empty, as calls to the instrument are recorded too. What must not
    // appear is a name that begins with QUOR_, the calls to the phone.
    for (const std::string& call : CallsOf(kId)) {
        EXPECT_NE(call.rfind("QUOR_", 0), 0u) << call;
    }
}

TEST_F(InstrumentFailures, FailingEndCallsAreLoggedByNameAndTheRunStillEnds) {
    testing_support::EachCallFails sweep;
    sweep.handle = kId;
    sweep.errorText = "gone";
    // Each of the two calls fails in a run of its own. Without clearing, the lines and calls of
    // the first run would still be there and could satisfy the checks of the second.
    sweep.reset = [] {
        g_received = {};
        quorsim::journal::Clear();
    };
    sweep.expectFailed = [this](const testing_support::JournalCall& call) {
        Start();
        EXPECT_EQ(result_, 0);  // the calibration itself passed
        EXPECT_TRUE(HasLine(g_received.lines, call.function + "() failed: 1"));
        // This requires both end calls in either run. A failed disconnect therefore must not keep
        // the deinitialize from being made, and the slot is freed in both cases.
        ExpectRunEnded(kId);
    };
    testing_support::ExpectEachCallFails(
        testing_support::FirstCalls({"VANTIX_Common_Disconnect_r", "VANTIX_Common_Deinitialize_r"}),
        sweep);
}

TEST_F(InstrumentFailures, AFailedOccupationIs5001) {
    // The instrument's own code 5000 and text do not reach the caller: they are replaced by 5001
    // and the library's detail. A failed initialisation, by contrast, passes the instrument's code
    // through.
    ExpectStartFailing("VANTIX_OccupyHandler", 5000, "busy", 5001, "VANTIX_OccupyHandler fail", [] {
        EXPECT_EQ(quorsim::journal::Count("VANTIX_Common_Initialize_r", kId), 0u);
    });
}

TEST_F(InstrumentFailures, TheResetByteResetsTheInstrumentAndAFailedResetIs5010) {
    // The flag stays set in the record for the second start below, which therefore asks for the
    // reset again, this time with success.
    files_.Record().resetInstrument = 1;
    ExpectStartFailing("VANTIX_Common_Reset_r", 5200, "reset refused", 5010, "");

    // Without the failure the reset is made once and the run passes.
    g_received = Received{};
    EXPECT_EQ(QUORCalibrationLibrary_StartW(kId, &files_.Record(), nullptr, nullptr), 0);
    EXPECT_EQ(quorsim::instrument::Connection(kId).resetCount, 1u);
}

TEST_F(InstrumentFailures, AStopRequestedWhileConnectingEndsTheRunWith6002) {
    // Static, because the line callback and the thread inside it cannot capture a local. It is set
    // to 0 separately, as the initialiser would not run again if the test were repeated in one
    // process.
    static int stopFlag = 0;
    stopFlag = 0;
    // The caller's other thread asks to stop once the connection begins; the instrument
    // library's abort query sees it during its initialisation.
    QUORCalibrationLibrary_RegisterCallBack(kId, [](const char* line) {
        g_received.lines.emplace_back(line);
        if (std::strstr(line, "Connect to instrument:") != nullptr) {
            // The thread is joined before the callback returns, so the flag is certainly set when
            // the start goes on to initialise the instrument. Without the join the stop could
            // arrive after the abort query had been asked.
            std::thread([] { __atomic_store_n(&stopFlag, 0x9876, __ATOMIC_RELAXED); }).join();
        }
    });
    // Comes after the line callback has been registered, which shows that
    // QUORCalibrationLibrary_Init keeps that registration: the lines checked below arrive through
    // it.
    ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
    QUORCalibrationLibrary_StatusCallBackRegister(kId, 0, &OnError);

    EXPECT_EQ(QUORCalibrationLibrary_StartW(kId, &files_.Record(), nullptr, &stopFlag), 1);

    ASSERT_EQ(g_received.errors.size(), 1u);
    EXPECT_EQ(g_received.errors[0].code, 6002u);
    EXPECT_TRUE(HasLine(g_received.lines,
                        "[*Error*] QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::"
                        "CheckIfUserTerminate() "));
    EXPECT_FALSE(HasLine(g_received.lines, "Calibration Done."));
    ExpectRunEnded(kId);
}

class MultiThreadStart : public StartTest {
  protected:
    // A run that connects and then fails in its chain: the download check finds incomplete
    // calibration data.
    void MakeTheChainFail() {
        // The flag switches on the item that fails. The phone's incomplete data has no effect
        // without it, so a test can turn the same setup into a passing run by setting the flag
        // back to 0.
        QUORCAL_START_FLAG(&files_.Record(), START_FLAG_CAL_DATA_DOWNLOAD_CHECK) = 1;
        SetMmrfByte(292, 0x01);
        quorsim::PhoneProfile profile;
        profile.incompleteCalibrationData = {{CDDC_RAT_LTE, CDDC_KIND_TX}};
        quorsim::phone::SetProfile(kId, profile);
    }
    // The context lives on this stack frame, which is enough because the start returns only when
    // the run is over. Records delivered during the run carry its value, 42.
    int32_t Start() {
        uint32_t context = 42;
        return QUORCalibrationLibrary_StartForMultiThreadW(kId, &files_.Record(), &OnMtStatus,
                                                           &context, nullptr);
    }
};

TEST_F(MultiThreadStart, AFailureInModeTwoReleasesAndUnlocksBeforeDisconnecting) {
    quorsim::instrument::SetMultiDutTestMode(2);
    MakeTheChainFail();
    ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
    QUORCalibrationLibrary_StatusCallBackRegister(kId, 5, &OnError);

    EXPECT_EQ(Start(), 1);

    const std::vector<std::string> calls = CallsOf(kId);
    const int mode = IndexOf(calls, "VANTIX_Common_GetMultiDutTestMode_r");
    const int release = IndexOf(calls, "VANTIX_Instrument_ReleaseShared_r");
    const int unlock = IndexOf(calls, "VANTIX_Instrument_UNLOCK_r");
    const int disconnect = IndexOf(calls, "VANTIX_Common_Disconnect_r");
    // A call that was not made has position -1 and cannot be greater than the one before it. The
    // chain of comparisons thus checks both that the calls after the initialisation exist and that
    // they come in this order.
    EXPECT_GT(mode, IndexOf(calls, "VANTIX_Common_Initialize_r"));
    EXPECT_GT(release, mode);
    EXPECT_GT(unlock, release);
    EXPECT_GT(disconnect, unlock);
    EXPECT_EQ(FieldsOf(kId, "VANTIX_Instrument_ReleaseShared_r"), "mode=1 name=GINST");
    // The multi-thread start's user context replaces the registered one.
    ASSERT_EQ(g_received.errors.size(), 1u);
    // Code 4000 marks a failure in the chain of items, after the instrument was connected; the
    // preparation failures above report 3000. The context 5 given at registration has given way to
    // the start's 42.
    EXPECT_EQ(g_received.errors[0].code, 4000u);
    EXPECT_EQ(g_received.errors[0].userContext, 42u);
    ExpectRunEnded(kId);
}

TEST_F(MultiThreadStart, AFailingReleaseOrUnlockIsLoggedByName) {
    quorsim::instrument::SetMultiDutTestMode(2);
    MakeTheChainFail();
    ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
    QUORCalibrationLibrary_RegisterCallBack(kId, &OnLine);
    // Both fail in one run: a failed release does not keep the unlock from being tried.
    testing_support::EachCallFails sweep;
    sweep.handle = kId;
    // The unlock is made to fail along with the release. Both lines must then be in the log, and
    // the disconnect must still follow.
    sweep.alsoFailing = {"VANTIX_Instrument_UNLOCK_r"};
    sweep.expectFailed = [this](const testing_support::JournalCall&) {
        EXPECT_EQ(Start(), 1);
        EXPECT_TRUE(HasLine(g_received.lines, "VANTIX_Instrument_ReleaseShared_r() failed: 1"));
        EXPECT_TRUE(HasLine(g_received.lines, "VANTIX_Instrument_UNLOCK_r() failed: 1"));
        ExpectRunEnded(kId);
    };
    testing_support::ExpectCallFails("VANTIX_Instrument_ReleaseShared_r", sweep);
}

TEST_F(MultiThreadStart, OtherModesOnlyUnlockAndAPassNeitherReleasesNorUnlocks) {
    quorsim::instrument::SetMultiDutTestMode(3);
    MakeTheChainFail();
    // Result 1 comes from the failed chain, and mode 3 leaves out the release but keeps the
    // unlock. Together with the test of mode 2 this ties the release to the mode and the unlock to
    // the failure.
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_Instrument_ReleaseShared_r", kId), 0u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_Instrument_UNLOCK_r", kId), 1u);
    ExpectRunEnded(kId);

    // The counts below cover the whole journal of the handle. Without clearing, the unlock of the
    // failed run would still be counted and the expected 0 could not be met.
    quorsim::journal::Clear();
    // Mode 2 is the one in which a failed run makes both calls. A pass in that mode shows that the
    // failure triggers them, not the mode alone.
    quorsim::instrument::SetMultiDutTestMode(2);
    QUORCAL_START_FLAG(&files_.Record(), START_FLAG_CAL_DATA_DOWNLOAD_CHECK) = 0;
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_Instrument_ReleaseShared_r", kId), 0u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_Instrument_UNLOCK_r", kId), 0u);
    ExpectRunEnded(kId);
}

TEST_F(MultiThreadStart, TheStartsCallbackAndContextReplaceTheRegisteredOnes) {
    // The second report file cannot be created: the run reports status code 4 and fails.
    ASSERT_EQ(mkdir(files_.File("run_Velmarion.csv").c_str(), 0700), 0);

    // A null callback of the start replaces the one registered after Init.
    ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
    ASSERT_EQ(QUORCalibrationLibrary_MultiThread_RegisterCallBack_Status(kId, 7, &OnOtherMtStatus),
              0);
    // Null is taken as the caller's choice and not as "keep what is registered": the callback
    // registered above must stay silent although the run does report a status.
    EXPECT_EQ(QUORCalibrationLibrary_StartForMultiThreadW(kId, &files_.Record(), nullptr, nullptr,
                                                          nullptr),
              1);
    EXPECT_TRUE(g_received.otherMtStatuses.empty());

    // The start's callback receives the value its context points to.
    ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
    ASSERT_EQ(QUORCalibrationLibrary_MultiThread_RegisterCallBack_Status(kId, 7, &OnOtherMtStatus),
              0);
    EXPECT_EQ(Start(), 1);
    EXPECT_TRUE(g_received.otherMtStatuses.empty());
    // Exactly one, without clearing g_received first: the run before had no callback and so left
    // nothing here.
    ASSERT_EQ(g_received.mtStatuses.size(), 1u);
    EXPECT_EQ(g_received.mtStatuses[0].userContext, 42u);
    EXPECT_EQ(g_received.mtStatuses[0].status.statusCode, 4u);

    // A null context pointer gives 0.
    g_received = Received{};
    EXPECT_EQ(QUORCalibrationLibrary_StartForMultiThreadW(kId, &files_.Record(), &OnMtStatus,
                                                          nullptr, nullptr),
              1);
    ASSERT_EQ(g_received.mtStatuses.size(), 1u);
    EXPECT_EQ(g_received.mtStatuses[0].userContext, 0u);
    ExpectRunEnded(kId);
}

TEST_F(MultiThreadStart, TheViHandleReachesTheInstrument) {
    // The run needs neither a callback nor a context. The bus handle goes unchanged into the
    // record given to the instrument, where it can be read after the run.
    EXPECT_EQ(QUORCalibrationLibrary_StartWithViHandleForMultiThreadW(
                  kId, &files_.Record(), nullptr, nullptr, nullptr, 0x1234),
              0);
    EXPECT_EQ(quorsim::instrument::Connection(kId).record.viHandle, 0x1234u);
    ExpectRunEnded(kId);
}

TEST_F(StartExports, TheAnsiStartRunsLikeTheWideOne) {
    S_START_CONFIG& wide = files_.Record();
    // Flags of several RATs are set so that the part of the record behind the paths holds values
    // that show in the log and in the initialise call. If it were all 0, a lost copy could go
    // unnoticed.
    QUORCAL_START_FLAG(&wide, START_FLAG_GGE_TRX_OFFSET) = 1;
    QUORCAL_START_FLAG(&wide, START_FLAG_WCDMA_NSFT_TPC) = 1;
    QUORCAL_START_FLAG(&wide, START_FLAG_NR_NSFT_TRADITIONAL) = 1;
    QUORCAL_START_FLAG(&wide, START_FLAG_WLAN_CRYSTAL_TRIM) = 1;
    wide.dutIndex = 2;
    wide.iniPath = nullptr;

    // A second folder for the ANSI run, so that it does not write over the files of the wide run
    // and both logs can be compared at the end.
    StartFiles ansiFiles;
    const std::string cfg = ansiFiles.File("run.cfg");
    const std::string log = ansiFiles.File("run.log");
    const std::string cal = ansiFiles.File("run.cal");
    S_START_CONFIG_A ansi{};
    ansi.dutIndex = wide.dutIndex;
    ansi.cfgPath = cfg.c_str();
    ansi.logPath = log.c_str();
    ansi.calResultPath = cal.c_str();
    // From ggeDeviceType to the end both records must have the same layout, so that part is copied
    // as one block. The fields before it hold the paths, whose character types differ, and are set
    // one by one. A field added to the tail of one record has to be added to the other, or this
    // copy shifts values or runs past the end.
    std::memcpy(&ansi.ggeDeviceType, &wide.ggeDeviceType,
                sizeof(S_START_CONFIG) - offsetof(S_START_CONFIG, ggeDeviceType));

    // The WCDMA test finds no test case in this configuration and fails both runs alike.
    const int32_t wideResult = QUORCalibrationLibrary_StartW(kId, &wide, nullptr, nullptr);
    const std::string wideInitialize = FieldsOf(kId, "VANTIX_Common_Initialize_r");
    // Cleared so that the next look at the initialise call finds the one made by the ANSI start
    // and not the earlier one of the wide start.
    quorsim::journal::Clear();
    ASSERT_EQ(QUORCalibrationLibrary_Start(kId, &ansi, nullptr, nullptr), wideResult);

    EXPECT_EQ(FieldsOf(kId, "VANTIX_Common_Initialize_r"), wideInitialize);
    // Being equal is not enough: two runs that never initialised the instrument would agree as
    // well. This pins down the content, the DUT index 2 and the 1 of the two RATs in use.
    EXPECT_NE(wideInitialize.find("dut=2 gge=5/1 wcdma=5/1"), std::string::npos);
    EXPECT_EQ(quorsim::instrument::Connection(kId).cfgPath, ansiFiles.WideFile("run.cfg"));

    // Both logs show the same banner; the folder-dependent lines differ only in the folder.
    auto banner = [](const std::string& text) {
        // Keeps just the lines that list items or the device type. They depend on the flags alone,
        // while lines with paths differ between the two folders and would break the comparison.
        std::vector<std::string> lines;
        for (const std::string& line : UnstampedLines(text)) {
            if (line.find("Items") != std::string::npos ||
                line.find("Device Type") != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    };
    EXPECT_EQ(banner(ansiFiles.Log()), banner(files_.Log()));
    EXPECT_TRUE(HasLine(banner(files_.Log()), "SlopeSkew(0), TRX Offset(1),"));
    // The NR traditional flag set above shows as ListMode(0). With the flag off, as in the first
    // test, the same line says ListMode(1).
    EXPECT_TRUE(HasLine(banner(files_.Log()), "NR NSFT Items:TX(0),RX(0),ListMode(0),"));
    // A null INI path is passed on as null and prints as empty.
    EXPECT_TRUE(HasLine(UnstampedLines(ansiFiles.Log()), "Initial value file (*.ini) path:      "));
    EXPECT_FALSE(HasLine(UnstampedLines(ansiFiles.Log()), "run.ini"));
    // DUT index 2 reads the address of DUT 3.
    EXPECT_TRUE(HasLine(UnstampedLines(ansiFiles.Log()),
                        "Connect to instrument:QSIM-RCT800, IpAddress=TCPIP0::10.0.0.3::INSTR"));
}

// The ANSI record of a StartFiles folder; its paths point into this object.
class AnsiRecord {
  public:
    // The strings are members, initialised before the body runs, and the record takes pointers to
    // their text. They must not change afterwards, and a copy of this object would still point
    // into the original.
    explicit AnsiRecord(StartFiles& files)
        : cfg_(files.File("run.cfg")),
          ini_(files.File("run.ini")),
          log_(files.File("run.log")),
          cal_(files.File("run.cal")) {
        const S_START_CONFIG& wide = files.Record();
        record_.dutIndex = wide.dutIndex;
        std::memcpy(&record_.ggeDeviceType, &wide.ggeDeviceType,
                    sizeof(S_START_CONFIG) - offsetof(S_START_CONFIG, ggeDeviceType));
        // The folder text is converted and stored in its member first; a pointer taken straight
        // from the temporary result would dangle once the statement ended.
        folder_ = WideToUtf8(wide.resultFolder);
        record_.cfgPath = cfg_.c_str();
        record_.iniPath = ini_.c_str();
        record_.logPath = log_.c_str();
        record_.calResultPath = cal_.c_str();
        record_.resultFolder = folder_.c_str();
    }
    const S_START_CONFIG_A* Get() const { return &record_; }

  private:
    std::string cfg_, ini_, log_, cal_, folder_;
    S_START_CONFIG_A record_{};
};

// Each ANSI form reaches its own wide body: the status record, the multi-thread callback and
// context, and the multi-thread end of a failed run show which one ran.
TEST_F(StartExports, EachAnsiFormRunsItsWideForm) {
    // The second report file cannot be created: every run reports status code 4 and fails.
    ASSERT_EQ(mkdir(files_.File("run_Velmarion.csv").c_str(), 0700), 0);
    const AnsiRecord ansi(files_);
    // The three flags are the marks that tell the wide bodies apart. The first and third form both
    // fill the caller's record but differ in the multi-thread end. The second and fourth have the
    // same marks; the bus handle checked after the loop is what sets the fourth apart.
    struct AnsiCase {
        const char* name;
        int32_t (*start)(const S_START_CONFIG_A* cfg, S_STATUS_RECORD* statusOut,
                         uint32_t* context);
        bool fillsStatusOut;
        bool callsMtCallback;
        bool multiThreadEnd;
    };
    const AnsiCase cases[] = {
        {"StartWithRetrunedStatusCode",
         [](const S_START_CONFIG_A* cfg, S_STATUS_RECORD* out, uint32_t*) {
             return QUORCalibrationLibrary_StartWithRetrunedStatusCode(kId, cfg, out, nullptr);
         },
         true, false, false},
        {"StartForMultiThread",
         [](const S_START_CONFIG_A* cfg, S_STATUS_RECORD*, uint32_t* context) {
             return QUORCalibrationLibrary_StartForMultiThread(kId, cfg, &OnMtStatus, context,
                                                               nullptr);
         },
         false, true, true},
        {"StartWithRetrunedStatusCodeForMultiThread",
         [](const S_START_CONFIG_A* cfg, S_STATUS_RECORD* out, uint32_t* context) {
             return QUORCalibrationLibrary_StartWithRetrunedStatusCodeForMultiThread(
                 kId, cfg, out, context, nullptr);
         },
         true, false, true},
        {"StartWithViHandleForMultiThread",
         [](const S_START_CONFIG_A* cfg, S_STATUS_RECORD*, uint32_t* context) {
             return QUORCalibrationLibrary_StartWithViHandleForMultiThread(kId, cfg, &OnMtStatus,
                                                                           context, nullptr, 0x77);
         },
         false, true, true},
    };
    for (const AnsiCase& c : cases) {
        // Each case counts statuses and unlocks from zero, so what the previous form left has to
        // be removed first.
        g_received = Received{};
        quorsim::journal::Clear();
        S_STATUS_RECORD statusOut{};
        uint32_t context = 42;
        EXPECT_EQ(c.start(ansi.Get(), &statusOut, &context), 1) << c.name;
        // statusOut starts as zeros, so 0 means that the form did not write to it, and 4 that the
        // run's status code arrived.
        EXPECT_EQ(statusOut.statusCode, c.fillsStatusOut ? 4u : 0u) << c.name;
        if (c.callsMtCallback) {
            ASSERT_EQ(g_received.mtStatuses.size(), 1u) << c.name;
            EXPECT_EQ(g_received.mtStatuses[0].userContext, 42u) << c.name;
            EXPECT_EQ(g_received.mtStatuses[0].status.statusCode, 4u) << c.name;
        } else {
            EXPECT_TRUE(g_received.mtStatuses.empty()) << c.name;
        }
        // A failed multi-thread run unlocks the instrument once and a failed single-thread run
        // does not, which makes the count a sign of which end ran.
        EXPECT_EQ(quorsim::journal::Count("VANTIX_Instrument_UNLOCK_r", kId),
                  c.multiThreadEnd ? 1u : 0u)
            << c.name;
        ExpectRunEnded(kId);
    }

    // The instrument-bus handle of the ANSI form reaches the instrument.
    ASSERT_EQ(rmdir(files_.File("run_Velmarion.csv").c_str()), 0);
    uint32_t context = 1;
    EXPECT_EQ(QUORCalibrationLibrary_StartWithViHandleForMultiThread(kId, ansi.Get(), nullptr,
                                                                     &context, nullptr, 0x77),
              0);
    EXPECT_EQ(quorsim::instrument::Connection(kId).record.viHandle, 0x77u);
}

// Two ANSI paths that differ only in bytes that are not UTF-8 would decode to one wide path:
// such a start is refused before anything is opened or connected.
TEST_F(StartExports, AnAnsiPathThatIsNotUtf8IsRefusedBeforeAnythingIsWritten) {
    // Registered once, ahead of the loop: the second round still receives its refusal line, so a
    // refused start does not drop the registration.
    QUORCalibrationLibrary_RegisterCallBack(kId, &OnLine);
    const std::string cfg = files_.File("run.cfg");
    const std::string cal = files_.File("run.cal");
    // Neither byte can occur in UTF-8. A decoder that substitutes U+FFFD would turn both names
    // into the same one, and two runs would share a log file.
    for (const char* badByte : {"\xff", "\xfe"}) {
        g_received = Received{};
        quorsim::journal::Clear();
        const std::string log = files_.File(std::string("run") + badByte + ".log");
        S_START_CONFIG_A ansi{};
        ansi.cfgPath = cfg.c_str();
        ansi.logPath = log.c_str();
        ansi.calResultPath = cal.c_str();

        EXPECT_EQ(QUORCalibrationLibrary_Start(kId, &ansi, nullptr, nullptr), 1);
        // Three names are looked for: the path byte for byte, the path with the replacement
        // character, and the report. None may exist, so the refusal has to come before the first
        // file is opened.
        EXPECT_EQ(access(log.c_str(), F_OK), -1);
        EXPECT_EQ(access(files_.File("run\xef\xbf\xbd.log").c_str(), F_OK), -1);
        EXPECT_EQ(access(files_.File("run.csv").c_str(), F_OK), -1);
        EXPECT_EQ(quorsim::journal::Count("VANTIX_OccupyHandler", kId), 0u);
        size_t refusals = 0;
        for (const std::string& line : g_received.lines) {
            // Summed over all the lines and expected to be exactly 1. The message names the field
            // at fault, logPath, since the other two paths in the record are valid.
            refusals += CountOf(line,
                                "[*Error*] QUORCalibrationLibrary_Start() logPath is not valid "
                                "UTF-8, start refused");
        }
        EXPECT_EQ(refusals, 1u);
    }
}

}  // namespace
}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
