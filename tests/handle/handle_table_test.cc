#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "handle/handle_array.h"
#include "handle_test_support.h"
#include "handle_view/library_versions.h"
#include "portable/debug_output.h"

namespace QUORCalibrationLibrary {
namespace {

using testing_support::OccupiedHandleTest;

std::vector<std::string> g_lines;
void QUORCAL_CALL RecordLine(const char* line) {
    g_lines.emplace_back(line);
}

std::vector<S_STATUS_RECORD> g_statuses;
void QUORCAL_CALL RecordStatus(S_STATUS_RECORD status) {
    g_statuses.push_back(status);
}

int g_errorRecords = 0;
void QUORCAL_CALL CountErrorRecord(S_ERROR_STATUS_RECORD*) {
    ++g_errorRecords;
}

QUORCalibrationLibrary_Handle_Array& Table() {
    return QUORCalibrationLibrary_Handle_Array::Instance();
}

TEST(HandleTable, LastIdIsUsableAndThirtyTwoIsRejected) {
    EXPECT_EQ(QUORCalibrationLibrary_Init(31), 0);
    EXPECT_TRUE(Table().IsActiveHandle(31));
    EXPECT_EQ(QUORCalibrationLibrary_DeInit(31), 0);
    EXPECT_FALSE(Table().IsActiveHandle(31));

    for (const uint32_t id : {32u, 33u, 0xFFFFFFFFu}) {
        EXPECT_EQ(QUORCalibrationLibrary_Init(id), 1) << id;
        EXPECT_EQ(QUORCalibrationLibrary_DeInit(id), 1) << id;
        EXPECT_FALSE(Table().IsActiveHandle(id)) << id;
        EXPECT_EQ(Table().Get(id), nullptr) << id;
        EXPECT_EQ(Table().OccupyHandle(id), QUORCalibrationLibrary_Handle_Array::kIdOutOfRange);
        EXPECT_EQ(Table().ReleaseHandle(id), QUORCalibrationLibrary_Handle_Array::kIdOutOfRange);
    }
}

std::vector<std::string> g_debugTexts;
void RecordDebugText(const std::string& text) {
    g_debugTexts.push_back(text);
}

TEST(HandleTable, BuildingAndDestroyingATableTellTheDebugger) {
    g_debugTexts.clear();
    const DebugOutputSink previous = SetDebugOutputSink(&RecordDebugText);
    {
        QUORCalibrationLibrary_Handle_Array scratch;
        EXPECT_EQ(scratch.OccupyHandle(3), QUORCalibrationLibrary_Handle_Array::kOccupied);
        EXPECT_FALSE(Table().IsActiveHandle(3)) << "the scratch table has slots of its own";
    }
    SetDebugOutputSink(previous);
    EXPECT_EQ(g_debugTexts,
              (std::vector<std::string>{
                  "[QYX] QUORCalibrationLibrary_Handle_Array::QUORCalibrationLibrary_Handle_"
                  "Array()\n",
                  "[QYX] QUORCalibrationLibrary_Handle_Array::~QUORCalibrationLibrary_Handle_"
                  "Array()\n"}));
    // The library's table still answers for its ids.
    g_lines.clear();
    ASSERT_EQ(QUORCalibrationLibrary_Init(3), 0);
    Table().Get(3)->RegisterLogCallback(&RecordLine);
    EXPECT_GT(Log(3, "still resolved"), -1);
    EXPECT_EQ(g_lines.size(), 1u);
    Table().Get(3)->RegisterLogCallback(nullptr);
    ASSERT_EQ(QUORCalibrationLibrary_DeInit(3), 0);
}

TEST(HandleTable, EveryHandleCarriesItsId) {
    for (uint32_t id = 0; id < QUORCalibrationLibrary_Handle_Array::kHandleCount; ++id) {
        ASSERT_NE(Table().Get(id), nullptr);
        EXPECT_EQ(Table().Get(id)->GetHandleId(), id);
    }
}

TEST(HandleTable, DeInitOfAFreeSlotSucceeds) {
    ASSERT_FALSE(Table().IsActiveHandle(12));
    EXPECT_EQ(QUORCalibrationLibrary_DeInit(12), 0);
    EXPECT_EQ(Table().ReleaseHandle(12), QUORCalibrationLibrary_Handle_Array::kOccupied);
    EXPECT_FALSE(Table().IsActiveHandle(12));
}

TEST(HandleTable, SlotCanBeOccupiedAgainAfterRelease) {
    ASSERT_EQ(QUORCalibrationLibrary_Init(4), 0);
    ASSERT_EQ(QUORCalibrationLibrary_DeInit(4), 0);
    EXPECT_EQ(QUORCalibrationLibrary_Init(4), 0);
    EXPECT_EQ(QUORCalibrationLibrary_DeInit(4), 0);
}

class SecondInit : public OccupiedHandleTest {};

TEST_F(SecondInit, FailsLogsAndLeavesTheRunningHandleUntouched) {
    g_lines.clear();
    g_statuses.clear();
    g_errorRecords = 0;
    ASSERT_EQ(QUORCalibrationLibrary_RegisterCallBack(id_, &RecordLine), 0);
    ASSERT_EQ(QUORCalibrationLibrary_SingleThread_RegisterCallBack_Status(id_, &RecordStatus), 0);
    ASSERT_EQ(QUORCalibrationLibrary_StatusCallBackRegister(id_, 5, &CountErrorRecord), 0);
    const S_ERROR_STATUS_RECORD lastErrorBefore = *QUORCalibrationLibrary_GetLastStatus(id_);
    const S_STATUS_RECORD lastStatusBefore = *QUORCalibrationLibrary_GetLastError(id_);
    g_lines.clear();

    EXPECT_EQ(QUORCalibrationLibrary_Init(id_), 1);

    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_NE(g_lines[0].find("[*Error*] QUORCalibrationLibrary_Init() OccupyHandle fail. "
                              "quor_handle: 7"),
              std::string::npos)
        << g_lines[0];
    EXPECT_TRUE(g_statuses.empty());
    EXPECT_EQ(g_errorRecords, 0);
    EXPECT_TRUE(Table().IsActiveHandle(id_));
    EXPECT_EQ(std::memcmp(&lastErrorBefore, handle_->GetLastQuorStatus(), sizeof lastErrorBefore),
              0);
    EXPECT_EQ(
        std::memcmp(&lastStatusBefore, handle_->GetLastStatusRecord(), sizeof lastStatusBefore), 0);
    // The callbacks of the running handle are still in force.
    handle_->ReportStatusCode(E_QUORCalibrationLibrary_STATUS_SUCCESS);
    EXPECT_EQ(g_statuses.size(), 1u);
}

TEST(HandleTable, OccupyingResetsStatusCallbacksButKeepsLogCallbacks) {
    g_lines.clear();
    g_statuses.clear();
    g_errorRecords = 0;
    ASSERT_EQ(QUORCalibrationLibrary_Init(9), 0);
    QUORCalibrationLibrary_HANDLE* handle = Table().Get(9);
    ASSERT_EQ(QUORCalibrationLibrary_RegisterCallBack(9, &RecordLine), 0);
    ASSERT_EQ(QUORCalibrationLibrary_SingleThread_RegisterCallBack_Status(9, &RecordStatus), 0);
    ASSERT_EQ(QUORCalibrationLibrary_StatusCallBackRegister(9, 77, &CountErrorRecord), 0);
    ASSERT_EQ(QUORCalibrationLibrary_DeInit(9), 0);

    // A start occupying the free slot finds only the log callbacks and the user context.
    ASSERT_EQ(QUORCalibrationLibrary_Init(9), 0);
    handle->ReportStatusCode(E_QUORCalibrationLibrary_STATUS_TERMINATED_BY_USER);
    handle->ReportErrorStatus(CQuorErrorStatus(3000, "x"));
    EXPECT_TRUE(g_statuses.empty());
    EXPECT_EQ(g_errorRecords, 0);
    EXPECT_EQ(handle->GetUserContext(), 77u);
    EXPECT_EQ(handle->GetLastQuorStatus()->userContext, 77u);

    g_lines.clear();
    Log(9, "after release %d", 1);
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_NE(g_lines[0].find("after release 1"), std::string::npos);

    handle->RegisterLogCallback(nullptr);
    handle->RegisterErrorStatusCallback(0, nullptr);
    ASSERT_EQ(QUORCalibrationLibrary_DeInit(9), 0);
}

// A start record with every path and a few bytes set, as a run leaves it in the handle.
S_START_CONFIG RunRecord() {
    S_START_CONFIG record{};
    record.dutIndex = 2;
    record.cfgPath = L"/cfg/run.cfg";
    record.iniPath = L"/cfg/run.ini";
    record.logPath = L"/log/run.log";
    record.calResultPath = L"/out/cal.txt";
    record.resultFolder = L"/out";
    record.goldenPath = L"/cfg/golden.ini";
    record.lteDeviceType = 3;
    record.resetInstrument = 1;
    record.itemFlags[0] = 1;
    record.itemFlags[QUORCAL_START_ITEM_FLAGS_COUNT - 1] = 1;
    return record;
}

void ExpectNoStartRecord(const StartConfigImage& image, const char* when) {
    for (size_t offset = 0; offset < StartConfigImage::kSize; ++offset) {
        ASSERT_EQ(image.Byte(offset), 0) << when << ", offset " << offset;
    }
    for (size_t path = 0; path < StartConfigImage::kPathCount; ++path) {
        EXPECT_EQ(image.Path(static_cast<StartConfigImage::PathIndex>(path)), nullptr)
            << when << ", path " << path;
    }
}

TEST(HandleTable, ReleasingAndOccupyingForgetTheStartRecord) {
    QUORCalibrationLibrary_HANDLE* handle = Table().Get(14);
    ASSERT_EQ(QUORCalibrationLibrary_Init(14), 0);
    handle->StartConfig().Assign(RunRecord());
    ASSERT_NE(handle->GetStartConfig().Path(StartConfigImage::kCfgPath), nullptr);
    ASSERT_EQ(QUORCalibrationLibrary_DeInit(14), 0);
    ExpectNoStartRecord(handle->GetStartConfig(), "after the release");

    // A record left in a free slot does not reach the next occupation either.
    handle->StartConfig().Assign(RunRecord());
    ASSERT_EQ(QUORCalibrationLibrary_Init(14), 0);
    ExpectNoStartRecord(handle->GetStartConfig(), "after the occupation");
    ASSERT_EQ(QUORCalibrationLibrary_DeInit(14), 0);
}

TEST(HandleTable, LastRecordsSurviveTheRelease) {
    ASSERT_EQ(QUORCalibrationLibrary_Init(10), 0);
    Table().Get(10)->ReportStatusCode(E_QUORCalibrationLibrary_STATUS_TERMINATED_BY_USER);
    ASSERT_EQ(QUORCalibrationLibrary_DeInit(10), 0);
    EXPECT_EQ(QUORCalibrationLibrary_GetLastError(10)->statusCode, 14u);
    EXPECT_STREQ(QUORCalibrationLibrary_GetLastError(10)->statusText,
                 "General: Calibration is terminated by user");
}

TEST(VersionTexts, ThreePartsWithoutRevisionFourWithIt) {
    struct Case {
        LibraryVersion version;
        const char* text;
    };
    const Case cases[] = {
        {{1, 0, 0, 0}, "Calibration Library v1.0.00"},
        {{2, 13, 7, 0}, "Calibration Library v2.13.07"},
        {{2, 13, 7, 3}, "Calibration Library v2.13.07.03"},
        {{10, 1, 123, 456}, "Calibration Library v10.1.123.456"},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_TRUE(FormatVersionText("Calibration Library", c.version, &text));
        EXPECT_EQ(text, c.text);
    }
    std::string tooLong = "previous";
    EXPECT_FALSE(FormatVersionText(std::string(300, 'x').c_str(), {1, 0, 0, 0}, &tooLong));
    EXPECT_TRUE(tooLong.empty());
}

TEST(VersionTexts, InitWritesTheLibraryText) {
    ASSERT_EQ(QUORCalibrationLibrary_Init(11), 0);
    const LibraryVersion version = GetLibraryVersion();
    std::string expected;
    ASSERT_TRUE(FormatVersionText("Calibration Library", version, &expected));
    EXPECT_EQ(GetLibraryVersionText(), expected);
    EXPECT_EQ(GetLibraryVersionText().rfind("Calibration Library v", 0), 0u);
    ASSERT_EQ(QUORCalibrationLibrary_DeInit(11), 0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
