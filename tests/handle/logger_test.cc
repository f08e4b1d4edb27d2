/*
 * Sends lines through the logging functions by handle id and checks what reaches the log file, the
 * line callbacks and the integration callback. The Logger fixture occupies a handle, empties the
 * global recorders that the callbacks fill and chooses a file in a temporary folder. A case
 * switches on the outputs it needs, the file through UseLogFile or SetLogPath and the callbacks by
 * registering them. A stamped line makes the logger write to the file, while an unstamped one
 * waits in the queue, so the order of the calls matters in several cases. The LogTime tests at the
 * end need no handle and cover the time arithmetic, the rounding and the stamp text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "handle_test_support.h"
#include "handle_view/log_time.h"

namespace QUORCalibrationLibrary {
namespace {

using testing_support::CountOf;
using testing_support::OccupiedHandleTest;
using testing_support::ReadFile;
using testing_support::SplitLines;
using testing_support::TemporaryFolder;

// The closing space belongs to the stamp, which makes it 24 characters long; the tag or the text
// follows directly.
const char kStampPattern[] = R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\.\d{3} )";

std::vector<std::string> g_lines;
void QUORCAL_CALL RecordLine(const char* line) {
    g_lines.emplace_back(line);
}

struct MtLine {
    std::string line;
    uint32_t context;
};
std::vector<MtLine> g_mtLines;
void QUORCAL_CALL RecordMtLine(const char* line, uint32_t context) {
    g_mtLines.push_back({line, context});
}

struct IntegrationRecord {
    S_LOG_INTEGRATION_RECORD record;
    std::wstring text;
};
std::vector<IntegrationRecord> g_records;
void QUORCAL_CALL RecordIntegration(S_LOG_INTEGRATION_RECORD record) {
    // The text is copied during the callback, so the tests need not rely on the record's pointer
    // afterwards. A null text is kept as an empty one.
    g_records.push_back({record, record.text != nullptr ? std::wstring(record.text) : L""});
}

void QUORCAL_CALL ThrowingLine(const char*) {
    throw std::runtime_error("caller's fault");
}

// LogWithLevel takes a va_list, so this wrapper lets the tests pass a level together with plain
// arguments.
int LogLevelV(uint32_t id, int level, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const int result = LogWithLevel(id, level, fmt, args);
    va_end(args);
    return result;
}

class Logger : public OccupiedHandleTest {
  protected:
    void SetUp() override {
        OccupiedHandleTest::SetUp();
        // The recorders are globals and outlive a case when one process runs several, so old lines
        // have to go before the next case counts its own.
        g_lines.clear();
        g_mtLines.clear();
        g_records.clear();
        logPath_ = folder_.File("dut.log");
    }
    // Kept out of SetUp because some cases log without a path, or set a different one.
    void UseLogFile() { handle_->SetLogPath(Utf8ToWide(logPath_).c_str()); }

    TemporaryFolder folder_;
    std::string logPath_;
};

TEST_F(Logger, StampedLinesReachTheFileWithTheirTags) {
    UseLogFile();
    Log(id_, "plain %d", 1);
    LogInfo(id_, "info %s", "two");
    LogWarning(id_, "warning");
    LogError(id_, "error");
    LogFatal(id_, "fatal");
    LogLevelV(id_, LOG_LEVEL_GPIB, "*IDN? %d", 5);
    // A level without a tag of its own still gives a stamped line; the text then follows the stamp
    // directly.
    LogLevelV(id_, 9, "other level");

    const std::vector<std::string> lines = SplitLines(ReadFile(logPath_));
    // These are regular expressions, appended to the stamp pattern, so the brackets and asterisks
    // of the tags are escaped.
    const char* const expected[] = {
        "plain 1",
        "\\[Info   \\] info two",
        "\\[Warning\\] warning",
        "\\[\\*Error\\*\\] error",
        "\\[!!FATAL!!\\] fatal",
        "\\[GPIB\\] \\*IDN\\? 5",
        "other level",
    };
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(
            std::regex_match(lines[i], std::regex(std::string(kStampPattern) + expected[i])))
            << lines[i];
    }
}

// The attribute lets the compiler check the arguments against the format, as it does for printf.
std::string Printed(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Printed(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list again;
    // The first vsnprintf uses up args, so the second pass needs a copy made beforehand.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, fmt, args);
    // The length leaves out the terminating null, and a negative result, which signals a failed
    // conversion, gives an empty text.
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    // The size passed is one larger than the text because vsnprintf also writes the null; it lands
    // on the terminator that the string already holds.
    std::vsnprintf(text.data(), text.size() + 1, fmt, again);
    va_end(again);
    va_end(args);
    return text;
}

// A line in the file is its stamp, its tag and the text exactly as printf makes it, whichever
// path formats it: the logger's own conversions, those it leaves to vsnprintf, and texts far
// longer than a line's usual size.
TEST_F(Logger, StampedLineTextIsPrintfsBytesForEveryKindOfFormat) {
    UseLogFile();
    std::vector<std::string> expected;
// The arguments are evaluated twice, once for the logger and once for the reference text, so they
// must not have side effects.
#define LOG_AND_EXPECT(...)                       \
    do {                                          \
        LogInfo(id_, __VA_ARGS__);                \
        expected.push_back(Printed(__VA_ARGS__)); \
    } while (false)
    LOG_AND_EXPECT("LTE B%d UL CH %d measured %.2f dBm (%s)", 3, 19575, 23.5, "pass");
    // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
    // Together with the largest unsigned and long long values it covers the ends of the integer
    // ranges.
    LOG_AND_EXPECT("%d %i %u %x %X %ld %lld %zu", -2147483647 - 1, 0, 4294967295u, 0xbeefu, 0xbeefu,
                   -1L, 9223372036854775807LL, size_t{42});
    // Width, left alignment and zero padding: "%05d" turns -3 into "-0003", with the sign inside
    // the width, and "%08X" turns 0x1a into "0000001A".
    LOG_AND_EXPECT("[%5d|%-5d|%05d|%08X|%-6x]", -7, 12, -3, 0x1au, 0xfu);
    // The star takes its precision from the argument list: 4 cuts "star precision" to "star", just
    // as "%.3s" cuts "truncated" to "tru".
    LOG_AND_EXPECT("[%s|%10s|%-10s|%.3s|%.*s|%c]", "x", "right", "left", "truncated", 4,
                   "star precision", 'q');
    // The value 2.5 lies exactly between two results for "%.0f", so a formatter that rounds ties
    // in another way than printf shows up here. Zero padding also meets a sign and decimals: -1.5
    // becomes "-00001.500".
    LOG_AND_EXPECT("%f %.0f %.1f %.3f %.2f %10.2f %-8.1f| %010.3f", 0.1, 2.5, 0.25, -0.0005,
                   1e15 + 0.125, -3.14159, 2.75, -1.5);
    LOG_AND_EXPECT("%.3f %.2f %.6f", 1.0005, 0.125, 123456789.123456789);
    // Rounding can carry through the digits, as in 19.996 to "20.00", and a negative value that
    // rounds to zero keeps its sign, as in -0.04 to "-0.0".
    LOG_AND_EXPECT("%.2f %.2f %.2f %.1f %.3f", 0.014, 19.996, 7.3449, -0.04, 2.0004999);
    // Exponent, general and hexadecimal forms, and a fixed form with 301 digits before the decimal
    // point for 1e300.
    LOG_AND_EXPECT("%e %g %G %a %.12f %f", 12345.678, 0.0001234, 1e20, 1.0, 1.0 / 3.0, 1e300);
    // Values without digits still obey the field width: the NaN printed with "%5.1f" is padded to
    // five characters.
    const double infinity = std::numeric_limits<double>::infinity();
    LOG_AND_EXPECT("%f %f %5.1f %s", infinity, -infinity, std::numeric_limits<double>::quiet_NaN(),
                   "inf and nan");
    LOG_AND_EXPECT("100%% %s%% %+d % d %#x %hd %lu", "done", 5, 6, 255u, static_cast<short>(-9),
                   7ul);
    const std::string longText(5000, 'L');
    // The spare 40 characters leave room for the rest of the text, "|-1|0.1", so the line comes
    // close to the limit without being dropped.
    const std::string nearLimit(QUORCalibrationLibrary_HANDLE::kFormatBufferSize - 40, 'n');
    LOG_AND_EXPECT("%s end %d %.2f", longText.c_str(), 1, 2.5);
    LOG_AND_EXPECT("%s|%d|%.1f", nearLimit.c_str(), -1, 0.05);
#undef LOG_AND_EXPECT

    const std::vector<std::string> lines = SplitLines(ReadFile(logPath_));
    ASSERT_EQ(lines.size(), expected.size());
    const std::regex stamp(kStampPattern);
    for (size_t i = 0; i < lines.size(); ++i) {
        // The substr calls below need a line longer than the stamp; a shorter one would make the
        // second of them throw or compare an empty text.
        ASSERT_GT(lines[i].size(), LocalTimeStamper::kStampLength) << i;
        EXPECT_TRUE(std::regex_match(lines[i].substr(0, LocalTimeStamper::kStampLength), stamp))
            << i;
        EXPECT_EQ(lines[i].substr(LocalTimeStamper::kStampLength), "[Info   ] " + expected[i]) << i;
    }
}

TEST_F(Logger, UnstampedLineWaitsForTheNextStampedOneAndKeepsItsPlace) {
    UseLogFile();
    LogNoHeader(id_, "raw %s", "first");
    // ReadFile returns an empty text for a missing file too, so this holds whether or not the log
    // file has been created yet.
    EXPECT_EQ(ReadFile(logPath_), "");
    Log(id_, "second");
    const std::vector<std::string> lines = SplitLines(ReadFile(logPath_));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "raw first");
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(std::string(kStampPattern) + "second")));
}

TEST_F(Logger, EveryLineReachesTheCallbacksAsWritten) {
    // The first argument is the context value that RecordMtLine later receives with its lines,
    // although no status callback is given.
    handle_->RegisterErrorStatusCallback(0xC0DE, nullptr);
    handle_->RegisterMultiThreadLogCallback(&RecordMtLine);
    LogWarning(id_, "w %u", 3u);
    LogNoHeader(id_, "raw");
    ASSERT_EQ(g_mtLines.size(), 2u);
    EXPECT_TRUE(std::regex_match(g_mtLines[0].line,
                                 std::regex(std::string(kStampPattern) + "\\[Warning\\] w 3")));
    EXPECT_EQ(g_mtLines[0].context, 0xC0DEu);
    EXPECT_EQ(g_mtLines[1].line, "raw");

    // The single-thread form replaces the multi-thread one and the reverse.
    handle_->RegisterLogCallback(&RecordLine);
    Log(id_, "single");
    // The count stays at 2 because registering the single-thread callback has replaced the
    // multi-thread one.
    EXPECT_EQ(g_mtLines.size(), 2u);
    ASSERT_EQ(g_lines.size(), 1u);
    handle_->RegisterMultiThreadLogCallback(&RecordMtLine);
    Log(id_, "multi");
    EXPECT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_mtLines.size(), 3u);
}

// Logs one line of its own to the same handle from inside the delivery of the first line.
uint32_t g_reenteredId = 0;
void QUORCAL_CALL LogAgainOnce(const char* line) {
    g_lines.emplace_back(line);
    // Only the first delivery logs again. The two inner lines arrive here as the second and third,
    // so the recursion ends after one level.
    if (g_lines.size() == 1) {
        LogError(g_reenteredId, "inner %d %.2f", 7, 1.25);
        LogNoHeader(g_reenteredId, "inner raw");
    }
}

TEST_F(Logger, LineLoggedFromACallbackLeavesTheDeliveredLineWhole) {
    UseLogFile();
    // The callback receives no id, so it finds the handle to log to through this global.
    g_reenteredId = id_;
    handle_->RegisterLogCallback(&LogAgainOnce);
    handle_->RegisterLogIntegrationCallback(&RecordIntegration);
    Log(id_, "outer %s %d", "line", 42);
    // Every callback after the one that logged still gets the outer line.
    ASSERT_EQ(g_records.size(), 3u);
    // The inner lines are delivered in full while the outer one is still on its way, so the outer
    // line is the last of the three records.
    EXPECT_NE(g_records.back().text.find(L"outer line 42"), std::wstring::npos);
    ASSERT_EQ(g_lines.size(), 3u);
    EXPECT_TRUE(
        std::regex_match(g_lines[0], std::regex(std::string(kStampPattern) + "outer line 42")));
    // "inner raw" has no stamp and may still be waiting in the queue; this stamped line brings it
    // into the file, which makes four lines in all.
    Log(id_, "after");
    const std::vector<std::string> lines = SplitLines(ReadFile(logPath_));
    ASSERT_EQ(lines.size(), 4u);
    for (const char* expected : {"outer line 42", "\\[\\*Error\\*\\] inner 7 1.25", "after"}) {
        // Only the number of matches is checked, so the test leaves open in which order the outer
        // and inner lines reach the file.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) {
                                    return std::regex_match(
                                        line, std::regex(std::string(kStampPattern) + expected));
                                }),
                  1)
            << expected;
    }
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "inner raw"), 1);
}

TEST_F(Logger, LogIntegrationRecordByLevel) {
    handle_->RegisterLogIntegrationCallback(&RecordIntegration);
    struct Case {
        int level;
        uint32_t kind;
        uint32_t severity;
    };
    // The columns are level, kind and severity. Levels outside 0 to 5, here 6 and -1, are still
    // delivered, with 0 for both.
    const Case cases[] = {{0, 1, 4}, {1, 1, 3}, {2, 1, 2}, {3, 1, 2},
                          {4, 1, 2}, {5, 3, 4}, {6, 0, 0}, {-1, 0, 0}};
    for (const Case& c : cases) {
        g_records.clear();
        LogLevelV(id_, c.level, "level %d", c.level);
        ASSERT_EQ(g_records.size(), 1u) << c.level;
        const S_LOG_INTEGRATION_RECORD& record = g_records[0].record;
        EXPECT_EQ(record.kind, c.kind) << c.level;
        EXPECT_EQ(record.severity, c.severity) << c.level;
        EXPECT_EQ(record.startMark, 0u);
        // The length counts the terminating null, so a text of 31 characters has a length of 32.
        EXPECT_EQ(record.length, g_records[0].text.size() + 1) << c.level;
        EXPECT_NE(record.year, 0);
    }
}

TEST_F(Logger, ErrorLineGivesTheFullStampedWideTextAndItsTime) {
    handle_->RegisterLogIntegrationCallback(&RecordIntegration);
    handle_->RegisterLogCallback(&RecordLine);
    // The two escaped bytes are the UTF-8 form of a single letter, so the wide text has one
    // character fewer than the line has bytes.
    LogError(id_, "caf\xC3\xA9 %d", 42);
    ASSERT_EQ(g_records.size(), 1u);
    ASSERT_EQ(g_lines.size(), 1u);
    const std::wstring expected = Utf8ToWide(g_lines[0]);
    EXPECT_EQ(g_records[0].text, expected);
    EXPECT_NE(g_records[0].text.find(L"[*Error*] caf\u00e9 42"), std::wstring::npos);
    // Counted in wide characters, not in the bytes of the UTF-8 line, plus one for the null.
    EXPECT_EQ(g_records[0].record.length, expected.size() + 1);
    const S_LOG_INTEGRATION_RECORD& record = g_records[0].record;
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d.%03d ", record.year,
                  record.month, record.day, record.hour, record.minute, record.second,
                  record.millisecond);
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test. The stamp rebuilt from the record's fields must equal the one in the line, so both
    // have to come from the same reading of the clock.
    EXPECT_EQ(g_lines[0].rfind(stamp, 0), 0u) << g_lines[0] << " vs " << stamp;

    // An unstamped line carries no time.
    g_records.clear();
    LogNoHeader(id_, "raw");
    ASSERT_EQ(g_records.size(), 1u);
    EXPECT_EQ(g_records[0].record.year, 0);
    EXPECT_EQ(g_records[0].record.millisecond, 0);
    EXPECT_EQ(g_records[0].text, L"raw");
}

TEST_F(Logger, LinesWithoutALogPathReachTheCallbacksButNoFile) {
    handle_->RegisterLogCallback(&RecordLine);
    // Without a path the line is not kept for a later file; it only goes to the callback.
    Log(id_, "before the path");
    EXPECT_EQ(g_lines.size(), 1u);
    UseLogFile();
    Log(id_, "after the path");
    const std::string text = ReadFile(logPath_);
    EXPECT_EQ(CountOf(text, "before the path"), 0u);
    EXPECT_EQ(CountOf(text, "after the path"), 1u);
}

TEST_F(Logger, PathThatCannotBeOpenedKeepsTheLinesQueued) {
    const std::string missing = folder_.File("not_yet/dut.log");
    // The folder does not exist yet, so the file cannot be opened. Unlike lines logged without a
    // path, the ones that follow are kept.
    handle_->SetLogPath(Utf8ToWide(missing).c_str());
    Log(id_, "queued one");
    Log(id_, "queued two");
    ASSERT_TRUE(std::filesystem::create_directory(folder_.File("not_yet")));
    // With the folder in place, this line makes the logger open the file and write the waiting
    // lines ahead of it, in their original order.
    Log(id_, "three");
    const std::vector<std::string> lines = SplitLines(ReadFile(missing));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("queued one"), std::string::npos);
    EXPECT_NE(lines[2].find("three"), std::string::npos);
}

TEST_F(Logger, TwoRunsAppendToOneFile) {
    for (int run = 0; run < 2; ++run) {
        UseLogFile();
        // Opening the file again in the second run must append to it: a truncated file would hold
        // only "run 1".
        handle_->OpenLogFile(Utf8ToWide(logPath_).c_str());
        Log(id_, "run %d", run);
        handle_->CloseFiles();
    }
    const std::vector<std::string> lines = SplitLines(ReadFile(logPath_));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("run 0"), std::string::npos);
    EXPECT_NE(lines[1].find("run 1"), std::string::npos);
}

TEST_F(Logger, OpenLogFileRefusesWhatCannotBeCreated) {
    // The first path lies in folders that do not exist. The second is a name of 300 characters,
    // beyond the 255 bytes that common Linux file systems allow.
    for (const std::wstring& path :
         {Utf8ToWide(folder_.File("no/such/folder.log")), std::wstring(300, L'a')}) {
        try {
            handle_->OpenLogFile(path.c_str());
            FAIL() << "no error";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 3000);
            EXPECT_STREQ(status.GetDetail(), "Create log file failed");
            EXPECT_STREQ(status.GetItemText(), "General Tool initial");
        }
    }
    // A null path is refused with the same exception type, and after the failures no log file is
    // left open.
    EXPECT_THROW(handle_->OpenLogFile(nullptr), CQuorErrorStatus);
    EXPECT_EQ(handle_->GetLogFile(), nullptr);
}

TEST_F(Logger, TextTooLongForTheBufferIsDroppedWithANegativeResult) {
    UseLogFile();
    handle_->RegisterLogCallback(&RecordLine);
    const size_t limit = QUORCalibrationLibrary_HANDLE::kFormatBufferSize;
    // With its terminating null this text fills the buffer exactly; one character more, as in
    // tooLong, no longer fits.
    const std::string longest(limit - 1, 'x');
    const std::string tooLong(limit, 'y');
    EXPECT_LT(Log(id_, "%s", tooLong.c_str()), 0);
    // A text that does not fit is not cut short: neither the callback nor, as checked below, the
    // file gets any of it.
    EXPECT_TRUE(g_lines.empty());
    EXPECT_GT(Log(id_, "%s", longest.c_str()), 0);
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0].size(), LocalTimeStamper::kStampLength + longest.size());
    const std::string text = ReadFile(logPath_);
    EXPECT_EQ(CountOf(text, "y"), 0u);
    // The extra character is the newline at the end of the line.
    EXPECT_EQ(text.size(), LocalTimeStamper::kStampLength + longest.size() + 1);
}

TEST_F(Logger, ThrowingCallbackLosesOnlyItsOwnDelivery) {
    UseLogFile();
    // Registered next to a working callback, so the test can show that the exception stops neither
    // the other delivery nor the file, and does not reach the code that logs.
    handle_->RegisterLogCallback(&ThrowingLine);
    handle_->RegisterLogIntegrationCallback(&RecordIntegration);
    EXPECT_NO_THROW(Log(id_, "still logged"));
    EXPECT_EQ(g_records.size(), 1u);
    EXPECT_EQ(CountOf(ReadFile(logPath_), "still logged"), 1u);
}

TEST_F(Logger, IdsWithoutAHandleReachNothing) {
    handle_->RegisterLogCallback(&RecordLine);
    // An id without a handle gives a negative result instead of an exception, and the line does
    // not end up on the occupied handle either.
    EXPECT_LT(Log(32, "lost"), 0);
    EXPECT_LT(LogError(1000, "lost"), 0);
    LogNoHeader(0xFFFFFFFFu, "lost");
    EXPECT_TRUE(g_lines.empty());
}

TEST(LogTime, ElapsedMillisecondsWithinADay) {
    struct Case {
        uint16_t start[4];  // hour, minute, second, millisecond
        uint16_t end[4];
        uint32_t elapsed;
    };
    // An end before the start is taken to be on the next day: from 23:59:59.900 to 00:00:00.100 is
    // 100 - 86399900 + 86400000 = 200. An end one millisecond before the start therefore gives
    // nearly a full day, 86399999.
    const Case cases[] = {
        {{23, 59, 59, 900}, {0, 0, 0, 100}, 200},
        {{10, 0, 0, 0}, {10, 0, 1, 500}, 1500},
        {{12, 30, 0, 0}, {12, 30, 0, 0}, 0},
        {{0, 0, 0, 1}, {0, 0, 0, 0}, 86399999},
    };
    for (const Case& c : cases) {
        // The date fields differ widely on purpose, with an end year before the start year; only
        // the four time fields may affect the result.
        uint16_t start[kTimeFieldCount] = {2024,       5,          3,          1,
                                           c.start[0], c.start[1], c.start[2], c.start[3]};
        uint16_t end[kTimeFieldCount] = {1999, 1, 0, 9, c.end[0], c.end[1], c.end[2], c.end[3]};
        EXPECT_EQ(GetElapsedMilliseconds(start, end), c.elapsed);
    }
    const uint16_t noon[kTimeFieldCount] = {2024, 1, 0, 1, 12, 34, 56, 789};
    // The time 12:34:56.789 is 45296 whole seconds, so the expected value is 45296789.
    EXPECT_EQ(GetMillisecondOfDay(noon), ((12u * 60 + 34) * 60 + 56) * 1000 + 789);
}

TEST(LogTime, RoundHalfAwayFromZero) {
    // Halves move away from zero on both sides, -2.5 to -3 and 2.5 to 3. For -0.4 the sign of the
    // zero does not matter, because -0.0 and 0.0 compare equal.
    const double cases[][2] = {{-2.5, -3.0}, {2.5, 3.0}, {0.0, 0.0},   {-0.4, 0.0},
                               {0.49, 0.0},  {1.5, 2.0}, {-1.5, -2.0}, {7.2, 7.0}};
    for (const auto& c : cases) {
        EXPECT_EQ(RoundHalfAwayFromZero(c[0]), c[1]) << c[0];
    }
}

TEST(LogTime, StampMatchesTheFieldsItReturns) {
    LocalTimeStamper stamper;
    uint16_t fields[kTimeFieldCount];
    char text[64];
    // The same stamper is used repeatedly, so the text must also agree with the fields when the
    // object has stamped before.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(stamper.Stamp(fields, text, sizeof text), LocalTimeStamper::kStampLength);
        char expected[64];
        std::snprintf(expected, sizeof expected, "%04d/%02d/%02d %02d:%02d:%02d.%03d ",
                      fields[kTimeFieldYear], fields[kTimeFieldMonth], fields[kTimeFieldDay],
                      fields[kTimeFieldHour], fields[kTimeFieldMinute], fields[kTimeFieldSecond],
                      fields[kTimeFieldMillisecond]);
        EXPECT_STREQ(text, expected);
    }
    // Ten bytes cannot hold a stamp. The result is then 0 and an empty string, not the first part
    // of a stamp.
    char small[10];
    EXPECT_EQ(stamper.Stamp(fields, small, sizeof small), 0u);
    EXPECT_STREQ(small, "");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
