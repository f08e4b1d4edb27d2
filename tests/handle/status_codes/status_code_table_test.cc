#include "handle/status_codes/status_code_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace QUORCalibrationLibrary {
namespace {

constexpr char kUndefinedText[] = "General: Undefined error code";

// Length of a text field when it holds its terminating zero, else the field's size.
size_t FieldLength(const char (&text)[256]) {
    return strnlen(text, sizeof text);
}

// The last word of a text, lower-cased; words are runs of letters.
std::string LastWord(const char* text) {
    std::string word;
    std::string last;
    for (const char* p = text;; ++p) {
        const bool letter = (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z');
        if (letter) {
            word += static_cast<char>(*p | 0x20);
        } else if (!word.empty()) {
            last = word;
            word.clear();
        }
        if (*p == '\0') {
            return last;
        }
    }
}

TEST(StatusCodeTable, KnownCodesGiveTheirRecord) {
    struct Case {
        uint32_t code;
        uint32_t type;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "General: Operation is successful"},
        {3, 1, "General: Create log file failed"},
        {14, 1, "General: Calibration is terminated by user"},
        {40, 1, "General: Negative index cannott be used"},
        {64, 0, "WCDMA temperature sensor calibration: calibration start"},
        {128, 0, "WCDMA_AFC_START"},
        {642, 1,
         "TDSCDMA calibration: Mirrick.dll was loading failed. Please check Mirrick.dll is "
         "existing in the same folder."},
        {874, 0, "TDSCDMA_APC_DONE"},
        {875, 1, "TDSCDMA_APC_PD_MEASURE_FAILED"},
        {1321, 1, "GSM APC Calibration: Get tempemperature info failed "},
        {1516, 0, "EDGE APC Calibration: 1st Gain Calibration End"},
        {1517, 1, "EDGE APC Calibration: Measurement steps exceed tester maximum"},
        {1740, 1, "E_QUORCalibrationLibrary_STATUS_GSM_NSFT_DUT_OPEN_LOOP_POWER_CONTROL_FAILED"},
        {2043, 0, "GPS CO-CLOCK(Measurement) calibration(GSM): Start"},
        {2243, 1, "EDGE TX Check: DUT TX failed (EDGE RX only HW]"},
        {2572, 1, "Please Check calibration item: LTE AFC (crystal)"},
        {5114, 1, "MMRF DPD PA AND DPD Calibration: START DPD NEGATIVE TR "},
        {5320, 0, "MMRF APT Lab Bias Tuning: Start"},
        {5321, 0, "MMRF APT Lab Bias Tuning: Done"},
        {5322, 1, "MMRF APT Lab Bias Tuning: Testing flow failed"},
        {6151, 0, "GSM Crystal AFC Sweep end"},
        {10212, 1, "CDDC Test Fail: Please check tool log for more information"},
        {10309, 1, "WCDMA Transceiver Power Test: Test failed"},
        {10400, 1, "General: RAT in test frequency array is inconsistent"},
        {10610, 1, "Please Check calibration item: MMRF AFC (crystal)"},
        {kUndefinedStatusCode, 1, kUndefinedText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const StatusCodeRecord* record = LookupStatusRecord(c.code);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->code, c.code);
        EXPECT_EQ(record->type, c.type);
        EXPECT_STREQ(record->text, c.text);
        EXPECT_EQ(GetStatusCodeType(c.code), c.type);
        EXPECT_EQ(GetStatusCodeText(c.code), record->text);
    }
}

TEST(StatusCodeTable, UnknownCodesGiveTheDefaultRecord) {
    const StatusCodeRecord* undefined = LookupStatusRecord(kUndefinedStatusCode);
    // 2044 exists only in the new-code table; the others sit in gaps, below and beyond.
    for (uint32_t code : {41u, 2044u, 12345u, 65535u, 65537u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(code);
        const StatusCodeRecord* record = LookupStatusRecord(code);
        EXPECT_EQ(record, undefined);
        EXPECT_EQ(record->code, kUndefinedStatusCode);
        EXPECT_EQ(GetStatusCodeType(code), kStatusTypeError);
        EXPECT_STREQ(GetStatusCodeText(code), kUndefinedText);
    }
}

TEST(StatusCodeTable, WholeTableInvariants) {
    const auto table = StatusCodeRecords();
    ASSERT_EQ(table.size, 1495u);
    EXPECT_EQ(table.data[table.size - 1].code, kUndefinedStatusCode);

    size_t successCount = 0;
    const StatusCodeRecord* previous = nullptr;
    for (const StatusCodeRecord& record : table) {
        SCOPED_TRACE(record.code);
        if (previous != nullptr) {
            EXPECT_LT(previous->code, record.code);
        }
        previous = &record;
        EXPECT_EQ(LookupStatusRecord(record.code), &record);
        const size_t length = FieldLength(record.text);
        EXPECT_GT(length, 0u);
        EXPECT_LT(length, sizeof record.text);
        ASSERT_LE(record.type, kStatusTypeError);
        successCount += record.type == kStatusTypeSuccess;
        // Progress and success records are exactly those whose text ends on one of these
        // words; a failure marked as success (or a notice marked as error) breaks it.
        const std::string last = LastWord(record.text);
        const bool progress =
            last == "start" || last == "done" || last == "end" || last == "successful";
        EXPECT_EQ(record.type == kStatusTypeSuccess, progress) << record.text;
    }
    EXPECT_EQ(successCount, 315u);
}

TEST(NewStatusCodeTable, KnownCodesGiveTheirRow) {
    struct Case {
        uint32_t code;
        uint32_t newCode;
        const char* text;
    };
    const Case cases[] = {
        {3, 100001, "General: Create log file failed"},
        {14, 100000, "General: Calibration is terminated by user"},
        {875, 314008, "TDSCDMA_APC_PD_MEASURE_FAILED"},
        {1321, 204003, "GSM APC Calibration: Get tempemperature info failed "},
        {2044, 106011, "GPS CO-CLOCK calibration: Crystal check failed"},
        {2243, 216407, "EDGE TX Test: DUT TX failed (EDGE RX only HW]"},
        {2306, 206309, "GSM DT Second Path Test: Tester presetting failed"},
        {10131, 500000, LookupStatusRecord(10131)->text},
        {10195, 700000, LookupStatusRecord(10195)->text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const NewStatusCodeRecord* row = LookupNewStatusRecord(&c.code);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->code, c.code);
        EXPECT_EQ(row->newCode, c.newCode);
        EXPECT_STREQ(row->text, c.text);
        EXPECT_EQ(GetNewStatusCode(c.code), c.newCode);
    }
}

TEST(NewStatusCodeTable, UnknownCodesGiveTheDefaultRow) {
    const NewStatusCodeRecord* fallback = LookupNewStatusRecord(nullptr);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->code, kUndefinedStatusCode);
    EXPECT_EQ(fallback->newCode, kUndefinedNewStatusCode);
    EXPECT_STREQ(fallback->text, kUndefinedText);
    // 0 and 64 are in the status-code table but have no new code.
    for (uint32_t code : {0u, 64u, 12345u, kUndefinedStatusCode, 0xFFFFFFFFu}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(LookupNewStatusRecord(&code), fallback);
        EXPECT_EQ(GetNewStatusCode(code), kUndefinedNewStatusCode);
    }
    // The default row follows the last row, where callers walking the rows find it.
    const auto rows = NewStatusCodeRecords();
    EXPECT_EQ(rows.end(), fallback);
}

TEST(NewStatusCodeTable, WholeTableInvariants) {
    const auto rows = NewStatusCodeRecords();
    ASSERT_EQ(rows.size, 717u);

    std::set<uint32_t> notInStatusTable;
    const NewStatusCodeRecord* previous = nullptr;
    for (const NewStatusCodeRecord& row : rows) {
        SCOPED_TRACE(row.code);
        if (previous != nullptr) {
            EXPECT_LT(previous->code, row.code);
        }
        previous = &row;
        EXPECT_EQ(LookupNewStatusRecord(&row.code), &row);
        EXPECT_GE(row.newCode, 100000u);
        EXPECT_LE(row.newCode, 799999u);
        EXPECT_LT(FieldLength(row.text), sizeof row.text);

        const StatusCodeRecord* status = LookupStatusRecord(row.code);
        if (status->code != row.code) {
            notInStatusTable.insert(row.code);
            continue;
        }
        // Only these two families are renamed in the new-code table.
        const bool renamed =
            (row.code >= 2242 && row.code <= 2245) || (row.code >= 2306 && row.code <= 2311);
        if (renamed) {
            EXPECT_STRNE(row.text, status->text);
        } else {
            EXPECT_STREQ(row.text, status->text);
        }
        // Success codes have no new code: only failures are translated.
        EXPECT_EQ(status->type, kStatusTypeError);
    }
    EXPECT_EQ(notInStatusTable, std::set<uint32_t>{2044});
}

}  // namespace
}  // namespace QUORCalibrationLibrary
