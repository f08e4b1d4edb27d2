#include "progress_lines.h"

#include <gtest/gtest.h>

#include <cstring>

namespace QUORCalibrationLibrary {
namespace host {
namespace {

S_ERROR_STATUS_RECORD ErrorRecord(uint32_t code, const char* item, const char* message,
                                  const char* detail) {
    S_ERROR_STATUS_RECORD record{};
    record.code = code;
    std::strncpy(record.itemText, item, sizeof(record.itemText) - 1);
    std::strncpy(record.statusMessage, message, sizeof(record.statusMessage) - 1);
    std::strncpy(record.extraMessage, detail, sizeof(record.extraMessage) - 1);
    record.kind = kErrorStatusKindError;
    return record;
}

TEST(ProgressLinesTest, ErrorLinePadsTheCodeAndShowsADetailOnlyWhenThereIsOne) {
    EXPECT_EQ(ErrorStatusLine(3, ErrorRecord(5, "Tool initial", "General failure", "why")),
              "[DUT3] error [0005] Tool initial: General failure (why)");
    EXPECT_EQ(ErrorStatusLine(0, ErrorRecord(3000, "Tool initial", "Failed", "")),
              "[DUT0] error [3000] Tool initial: Failed");
    EXPECT_EQ(ErrorStatusLine(12, ErrorRecord(123456, "CDDC", "m", "d")),
              "[DUT12] error [123456] CDDC: m (d)");
}

TEST(ProgressLinesTest, ErrorStatusLinesNameTheRecordsOwnKind) {
    struct Case {
        uint32_t kind;
        const char* line;
    } const cases[] = {
        {1, "[DUT0] info [0001] GSM FHC UTS: Start."},
        {2, "[DUT0] error [0001] GSM FHC UTS: Start."},
        {7, "[DUT0] status of type 7 [0001] GSM FHC UTS: Start."},
    };
    for (const Case& c : cases) {
        S_ERROR_STATUS_RECORD record = ErrorRecord(1, "GSM FHC UTS", "Start.", "");
        record.kind = c.kind;
        EXPECT_EQ(ErrorStatusLine(0, record), c.line);
    }
}

TEST(ProgressLinesTest, StatusLineShowsCodeTypeAndText) {
    S_STATUS_RECORD status{};
    status.statusCode = 5001;
    status.statusType = 1;
    std::strcpy(status.statusText, "General: Create report file failed");
    EXPECT_EQ(StatusLine(7, status),
              "[DUT7] status 5001 type 1: General: Create report file failed");
}

TEST(ProgressLinesTest, UnterminatedFieldsAreReadOnlyToTheirEnd) {
    S_STATUS_RECORD status{};
    std::memset(status.statusText, 'x', sizeof(status.statusText));
    EXPECT_EQ(StatusLine(0, status), "[DUT0] status 0 type 0: " + std::string(256, 'x'));

    S_ERROR_STATUS_RECORD error{};
    error.kind = kErrorStatusKindError;
    std::memset(error.itemText, 'i', sizeof(error.itemText));
    std::memset(error.statusMessage, 'm', sizeof(error.statusMessage));
    std::memset(error.extraMessage, 'd', sizeof(error.extraMessage));
    EXPECT_EQ(ErrorStatusLine(1, error), "[DUT1] error [0000] " + std::string(128, 'i') + ": " +
                                             std::string(512, 'm') + " (" + std::string(2048, 'd') +
                                             ")");
}

TEST(ProgressLinesTest, LogEchoTagsTheDut) {
    EXPECT_EQ(LogEchoLine(4, "2024/01/01 00:00:00.000 InitializeRCT()"),
              "[DUT4] 2024/01/01 00:00:00.000 InitializeRCT()");
    EXPECT_EQ(LogEchoLine(4, nullptr), "[DUT4] ");
}

}  // namespace
}  // namespace host
}  // namespace QUORCalibrationLibrary
