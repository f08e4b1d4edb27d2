// The control-register script's lines as the dump reads them, apart from the phone.

#include "wcn/wifi_rvx_cr_script.h"

#include <gtest/gtest.h>

#include "wcn/wifi_rvx_cr_dump.h"

namespace QUORCalibrationLibrary {
namespace wifi {
namespace {

TEST(WifiRvxCrScript, RegisterLinesGiveTheirOperands) {
    struct Row {
        const char* line;
        CrKind kind;
        bool write;
        CrAccess access;
        uint32_t selector, address, count, start, end, value;
    };
    const Row rows[] = {
        {"MAC 0 0x80020000\r\n", CrKind::Mac, false, CrAccess::Single, 0, 0x80020000, 0, 0, 0, 0},
        {"MAC_BULK 0 80021000 150\n", CrKind::Mac, false, CrAccess::Bulk, 0, 0x80021000, 150, 0, 0,
         0},
        {"MAC_Bulk 0 10 2", CrKind::Mac, false, CrAccess::Bulk, 0, 0x10, 2, 0, 0, 0},
        {"MAC_BW 1 20   4 7 1F", CrKind::Mac, true, CrAccess::Bits, 0, 0x20, 0, 4, 7, 0x1F},
        {"MAC 1 24 0xDEADBEEF", CrKind::Mac, true, CrAccess::Single, 0, 0x24, 0, 0, 0, 0xDEADBEEF},
        {"RF 0 F 100", CrKind::Rf, false, CrAccess::Single, 0xF, 0x100, 0, 0, 0, 0},
        {"RF_BULK 0 F 0x100 2", CrKind::Rf, false, CrAccess::Bulk, 0xF, 0x100, 2, 0, 0, 0},
        {"RF_BW 1 1 44 8 15 3", CrKind::Rf, true, CrAccess::Bits, 1, 0x44, 0, 8, 15, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        const CrLine line = ParseCrLine(r.line);
        ASSERT_EQ(line.kind, r.kind) << line.error;
        EXPECT_EQ(line.write, r.write);
        EXPECT_EQ(line.access, r.access);
        EXPECT_EQ(line.selector, r.selector);
        EXPECT_EQ(line.address, r.address);
        EXPECT_EQ(line.count, r.count);
        EXPECT_EQ(line.bitStart, r.start);
        EXPECT_EQ(line.bitEnd, r.end);
        EXPECT_EQ(line.value, r.value);
        EXPECT_EQ(line.text.find('\r'), std::string::npos);
    }
}

// What is not a register command: comments and empty lines stay as they are; a wrong name,
// action or missing operands make an error line (nothing is sent for it).
TEST(WifiRvxCrScript, OtherLinesAndErrors) {
    struct Row {
        const char* line;
        CrKind kind;
        const char* error;
    };
    const Row rows[] = {
        {"// registers of the Tx path\r\n", CrKind::Comment, ""},
        {"\r\n", CrKind::Empty, ""},
        {"   ", CrKind::Empty, ""},
        {"MAC 2 10", CrKind::Error, "Wrong action: not Read or Write)"},
        {"MACX 0 10", CrKind::Error, "Wrong Prefix"},
        {"MAC_BULK 1 10 2", CrKind::Error, "Wrong Prefix"},  // bulk lines only read
        {"mac 0 10", CrKind::Error, "unknown command"},      // the prefix is case-sensitive
        {"MAC 0", CrKind::Error, "missing or unreadable operand"},
        {"RF 0 F", CrKind::Error, "missing or unreadable operand"},
        {"MAC_BW 0 10 4", CrKind::Error, "missing or unreadable operand"},
        {"MAC 1 10 xyz", CrKind::Error, "missing or unreadable operand"},
        {"MAC", CrKind::Error, "Wrong action: not Read or Write)"},
        // Only blanks separate tokens: a tab-separated line is one token without an action.
        {"MAC\t0\t10", CrKind::Error, "Wrong action: not Read or Write)"},
        {"Driver", CrKind::Error, "Driver line without a quoted text"},
        {"Driver \"abc", CrKind::Error, "Driver line without a quoted text"},
        {"Driver abc\"", CrKind::Error, "Driver line without a quoted text"},
        {"Driver \"\"", CrKind::Error, "Driver line without a quoted text"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        const CrLine line = ParseCrLine(r.line);
        EXPECT_EQ(line.kind, r.kind);
        EXPECT_EQ(line.error, r.error);
    }
}

// The split keeps the tokens its command takes, and no more: a register command fixes the
// limit by its name and action, a comment or Driver line stops at its first token, any other
// line at its second; the limit stays 7 until a register command fixes it.
TEST(WifiRvxCrScript, TheSplitKeepsTheTokensItsCommandTakes) {
    const struct {
        const char* line;
        size_t kept;
        uint32_t limit;
    } rows[] = {
        {"MAC 0 10 extra words", 3, 3},
        {"MAC_BULK 0 10 2 x", 4, 4},
        {"MAC_BW 0 10 4 7 x", 5, 5},
        {"MAC 1 10 5 x", 4, 4},
        {"MAC_BW 1 10 4 7 3 x", 6, 6},
        {"RF 0 F 100 x", 4, 4},
        {"RF_BULK 0 F 100 2 x", 5, 5},
        {"RF_BW 0 1 44 8 15 x", 6, 6},
        {"RF 1 1 44 3 x", 5, 5},
        {"RF_BW 1 1 44 8 15 3 x", 7, 7},
        {"// a b c", 1, 7},
        {"Driver \"a b\"", 1, 7},
        {"MAC 2 10", 2, 7},
        {"MACX 0 10", 2, 7},
        {"set the gain", 2, 7},
        {"MAC_BULK\t0 10 2", 2, 7},
        {"", 0, 7},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.line);
        const CrLine line = ParseCrLine(r.line);
        EXPECT_EQ(line.keptTokens, r.kept);
        EXPECT_EQ(line.tokenLimit, r.limit);
    }
}

// A driver line's text is what stands between its quotation marks, also in a file with CR-LF
// line ends (the closing mark is not mistaken for the line end).
TEST(WifiRvxCrScript, DriverTextIsTheQuotedText) {
    EXPECT_EQ(ParseCrLine("Driver \"abc\"\r\n").driverText, "abc");
    EXPECT_EQ(ParseCrLine("DRIVER \"set mode 2\"\n").driverText, "set mode 2");
    EXPECT_EQ(ParseCrLine("Driver \"abc\"").kind, CrKind::Driver);
    // Two blanks after Driver: the text from the ninth character keeps its opening quote.
    const CrLine twoBlanks = ParseCrLine("Driver  \"abc\"\r\n");
    EXPECT_EQ(twoBlanks.kind, CrKind::Driver);
    EXPECT_EQ(twoBlanks.driverText, "\"abc");
}

TEST(WifiRvxCrScript, BitFields) {
    CrLine line = ParseCrLine("MAC_BW 1 20 4 7 1F");
    EXPECT_EQ(CrFieldLimit(line), 16u);
    EXPECT_FALSE(CrBitsValid(line));  // 0x1F does not fit four bits
    line.value = 0xF;
    EXPECT_TRUE(CrBitsValid(line));
    EXPECT_EQ(CrInsertBits(0xAAAAAAAAu, line), 0xAAAAAAFAu);
    EXPECT_EQ(CrExtractBits(0x12345678u, ParseCrLine("MAC_BW 0 20 8 15")), 0x56u);
    EXPECT_FALSE(CrBitsValid(ParseCrLine("MAC_BW 0 20 8 4")));
    EXPECT_FALSE(CrBitsValid(ParseCrLine("MAC_BW 0 20 4 32")));
    // A full 32-bit field takes any value and replaces the whole register.
    const CrLine whole = ParseCrLine("MAC_BW 1 20 0 31 FFFFFFFF");
    EXPECT_TRUE(CrBitsValid(whole));
    EXPECT_EQ(CrInsertBits(0x12345678u, whole), 0xFFFFFFFFu);
    EXPECT_EQ(CrExtractBits(0x12345678u, ParseCrLine("MAC_BW 0 20 0 31")), 0x12345678u);
    EXPECT_EQ(CrRfPathName(0xF), "ATOP");
    EXPECT_EQ(CrRfPathName(1), "WF1");
    EXPECT_EQ(CrRfPathName(0xA), "WFA");
}

// The dump file is named after the calibration result file, in the result folder; without
// either there is no file to name.
TEST(WifiRvxCrLogPath, TheResultFilesNameInTheResultFolder) {
    EXPECT_EQ(CrLogPath(L"/res", L"/cal/run.cal"), "/res/run_CR.log");
    EXPECT_EQ(CrLogPath(L"/res", L"C:\\cal\\phone.2.ini"), "/res/phone.2_CR.log");
    EXPECT_EQ(CrLogPath(nullptr, L"/cal/run.cal"), "");
    EXPECT_EQ(CrLogPath(L"/res", nullptr), "");
    EXPECT_EQ(CrLogPath(nullptr, nullptr), "");
}

}  // namespace
}  // namespace wifi
}  // namespace QUORCalibrationLibrary
