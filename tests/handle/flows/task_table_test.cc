// The task table's rules as values: the table's order and texts, parsing a sequence, the
// default sequence per modem generation and which tasks a target's capability records allow.
// Expected values are the task table's own texts and the capability bits set in each case.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "handle/flows/task_table.h"

#include "handle/flows/co_tms_flows.h"
#include "handle/flows/et_dpd_flow.h"
#include "handle/flows/gge_calibration_flows.h"
#include "handle/flows/self_cal_flows.h"
#include "handle/flows/tdscdma_calibration_flows.h"
#include "handle/flows/wcdma_calibration_flows.h"

namespace QUORCalibrationLibrary {
namespace {

std::string Ids(const std::vector<const TaskRecord*>& tasks) {
    std::string text;
    for (const TaskRecord* task : tasks) {
        text += (text.empty() ? "" : ",") + std::to_string(task->id);
    }
    return text;
}

TEST(TaskTable, HoldsTheFiftyFiveTasksInTheirOrderWithTheirTexts) {
    size_t count = 0;
    const TaskRecord* table = TaskTable(&count);
    ASSERT_EQ(count, 55u);
    std::string order;
    for (size_t i = 0; i < count; ++i) {
        order += (i ? "," : "") + std::to_string(table[i].id);
    }
    EXPECT_EQ(order,
              "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,53,24,25,26,27,28,"
              "29,30,31,32,33,34,35,36,37,38,39,49,50,51,52,40,41,42,43,44,45,46,47,48,54");
    EXPECT_STREQ(FindTaskRecord(49)->name, "Conectivity WIFI crystal trim");
    EXPECT_STREQ(FindTaskRecord(3)->description, "Not support now");
    EXPECT_STREQ(FindTaskRecord(21)->description, "");
    EXPECT_EQ(FindTaskRecord(3)->Kind(), TaskKind::kNoOperation);
    EXPECT_EQ(FindTaskRecord(11)->Kind(), TaskKind::kNoOperation);
    EXPECT_EQ(FindTaskRecord(21)->Kind(), TaskKind::kRuns);
    EXPECT_EQ(FindTaskRecord(999), nullptr);
}

// Only the two tasks the table gives no operation are without one; every other task, the
// self-calibration, DPD, co-TMS and combined ET/DPD tasks among them, runs the operation its
// name says.
TEST(TaskTable, EveryOtherTaskRunsTheOperationItNames) {
    size_t count = 0;
    const TaskRecord* table = TaskTable(&count);
    for (size_t i = 0; i < count; ++i) {
        const bool none = table[i].id == 3 || table[i].id == 11;
        const TaskKind kind = none ? TaskKind::kNoOperation : TaskKind::kRuns;
        EXPECT_EQ(table[i].Kind(), kind) << table[i].id;
        EXPECT_EQ(table[i].operation == nullptr, none) << table[i].id;
    }
    struct Case {
        uint16_t id;
        TaskRun run;
        const char* operation;
    };
    const Case cases[] = {
        {0, &RunMmrfPreSelfCalibrationTask, "RunMmrfPreSelfCalibrationTask"},
        {1, &RunMmrfPostSelfCalibrationTask, "RunMmrfPostSelfCalibrationTask"},
        {2, &RunNrFr2PreSelfCalibration, "RunNrFr2PreSelfCalibration"},
        {4, &RunGgePreSelfCalibrationTask, "RunGgePreSelfCalibrationTask"},
        {5, &RunGgePostSelfCalibrationTask, "RunGgePostSelfCalibrationTask"},
        {6, &RunWcdmaPreSelfCalibrationTask, "RunWcdmaPreSelfCalibrationTask"},
        {7, &RunWcdmaPostSelfCalibrationTask, "RunWcdmaPostSelfCalibrationTask"},
        {8, &RunTdscdmaPreSelfCalibrationTask, "RunTdscdmaPreSelfCalibrationTask"},
        {9, &RunTdscdmaPostSelfCalibrationTask, "RunTdscdmaPostSelfCalibrationTask"},
        {14, &RunWcdmaDpdCalibration, "RunWcdmaDpdCalibration"},
        {18, &RunNrFr2DpdCalibration, "RunNrFr2DpdCalibration"},
        {24, &RunGsmCoTmsCalibration, "RunGsmCoTmsCalibration"},
        {41, &RunGgeCoTmsMeasurement, "RunGgeCoTmsMeasurement"},
        {54, &RunEtDpdCalibration, "RunEtDpdCalibration"},
    };
    for (const Case& c : cases) {
        const TaskRecord* task = FindTaskRecord(c.id);
        ASSERT_NE(task, nullptr) << c.id;
        EXPECT_EQ(task->run, c.run) << c.id;
        EXPECT_EQ(std::string(task->operation),
                  std::string("QUORCalibrationLibrary_HANDLE::") + c.operation)
            << c.id;
    }
}

TEST(TaskTable, ATaskContextCarriesTheRelatedIdsAsText) {
    const S_TEST_TASK_CONTEXT context = TaskContextOf(*FindTaskRecord(1));
    EXPECT_EQ(context.taskId, 1);
    EXPECT_STREQ(context.name, "Multi mode post-self calibration");
    EXPECT_STREQ(context.relatedIds, "0,4,6,8,10,12,21,22,25,26,27,28,29,30,31,46,47,48,49,50");
    EXPECT_EQ(context.description[0], '\0');
}

TEST(TaskSequenceParsing, KnownIdsInOrderAndUnknownOnesLeftOut) {
    struct Case {
        const char* text;
        const char* tasks;
        bool empty;
    };
    const Case cases[] = {
        {"21,3,999", "21,3", false},
        {"3", "3", false},
        {"40, 49 ,50", "40,49,50", false},
        {"", "", true},
        {"21,1000,22,7777", "21,22", false},
        {"999", "", false},
    };
    for (const Case& c : cases) {
        const ParsedTaskSequence parsed = ParseTaskSequence(c.text);
        EXPECT_EQ(Ids(parsed.tasks), c.tasks) << c.text;
        EXPECT_EQ(parsed.empty, c.empty) << c.text;
    }
    EXPECT_TRUE(ParseTaskSequence(nullptr).empty);
}

TEST(DefaultTaskSequence, ByModemGeneration) {
    const std::string all =
        "21,0,4,6,8,12,10,2,18,22,41,23,53,25,5,26,14,7,28,9,29,44,47,45,16,19,13,30,31,48,46,"
        "17,20,54,38,27,11,15,1,3,43,32,33,35,36,37,34,24,39,49,50,51,52,40,42";
    const auto none = [](uint16_t) { return false; };
    const auto noWifiPower = [](uint16_t id) { return id != 50; };
    const auto onlyAlways = [](uint16_t id) {
        return id == 21 || id == 22 || id == 40 || (id >= 49 && id <= 52);
    };
    // Generations 1 and 2 are not filtered; 0 takes the connectivity list, filtered.
    EXPECT_EQ(BuildDefaultSequenceText(1, none), all);
    EXPECT_EQ(BuildDefaultSequenceText(2, none), all);
    EXPECT_EQ(BuildDefaultSequenceText(0, noWifiPower), "49,51,52,40");
    EXPECT_EQ(BuildDefaultSequenceText(3, onlyAlways), "21,22,49,50,51,52,40");
    EXPECT_EQ(BuildDefaultSequenceText(7, none), "");
}

// A facts record with bytes set in the multi-mode RF block or another record.
struct Bytes {
    enum Record { kMmrf, kLte, kNr, kWcdma } record;
    size_t offset;
    uint32_t word;  // written little-endian over four bytes
};

TaskTargetFacts FactsWith(std::initializer_list<Bytes> bytes) {
    TaskTargetFacts facts;
    for (const Bytes& b : bytes) {
        uint8_t* at = b.record == Bytes::kMmrf  ? facts.mmrf.data()
                      : b.record == Bytes::kLte ? facts.lte.data()
                      : b.record == Bytes::kNr  ? facts.nr.data()
                                                : facts.wcdma.data();
        std::memcpy(at + b.offset, &b.word, sizeof b.word);
    }
    return facts;
}

TEST(TaskSupport, CapabilityBitsDecidePerTask) {
    using B = Bytes;
    struct Case {
        uint16_t id;
        TaskTargetFacts facts;
        bool supported;
        const char* why;
    };
    const Case cases[] = {
        {0, FactsWith({{B::kMmrf, 124, 0x4}}), true, "pre self-cal bit 2"},
        {0, FactsWith({{B::kMmrf, 124, 0x8}}), false, "only the post bit"},
        {1, FactsWith({{B::kMmrf, 124, 0x8}}), true, "post self-cal bit 3"},
        {4, FactsWith({{B::kMmrf, 20, 0x05}}), true, "GGE pre on byte 20"},
        {4, FactsWith({{B::kMmrf, 24, 0x05}}), true, "GGE pre on byte 24"},
        {4, FactsWith({{B::kMmrf, 20, 0x04}}), false, "bit 0 missing"},
        {6, FactsWith({{B::kMmrf, 20, 0x21}}), true, "WCDMA pre"},
        {7, FactsWith({{B::kMmrf, 80, 0x21}}), true, "WCDMA post"},
        {13, FactsWith({{B::kMmrf, 80, 0x1 | (0x10u << 2)}}), true, "LTE post, ratmap 0x10"},
        {13, FactsWith({{B::kMmrf, 80, 0x1 | (0x40u << 2)}}), false, "ratmap without LTE"},
        {14, FactsWith({{B::kWcdma, 112, 0x1}}), true, "WCDMA DPD"},
        {16, FactsWith({{B::kLte, 124, 0x5}}), true, "LTE DPD version 1"},
        {16, FactsWith({{B::kLte, 124, 0x1D}}), false, "LTE DPD version 7 is combined ET/DPD"},
        {19, FactsWith({{B::kLte, 92, 0x1}, {B::kNr, 36, 0x11}}), false, "NR ET 4 combines"},
        {54, FactsWith({{B::kNr, 36, 0x11}}), true, "combined ET/DPD"},
        {54, FactsWith({{B::kNr, 36, 0x10}}), false, "not capable"},
        {31, FactsWith({{B::kMmrf, 152, 0x1}, {B::kNr, 12, 0x9}}), true, "NR SRS, NR gen 2"},
        {31, FactsWith({{B::kMmrf, 152, 0x1}, {B::kNr, 12, 0xD}}), false, "NR gen 3"},
        {44, FactsWith({{B::kMmrf, 152, 0x5}, {B::kLte, 156, 0x19}}), true, "LTE SRS gen 6"},
        {44, FactsWith({{B::kMmrf, 152, 0x5}, {B::kLte, 156, 0x1D}}), false, "LTE gen 7"},
        {45, FactsWith({{B::kMmrf, 308, 0x7}}), true, "LTE multi-coupler"},
        {46, FactsWith({{B::kMmrf, 308, 0x7}}), false, "NR needs bit 3"},
        {47, FactsWith({{B::kLte, 156, 0x1D}}), true, "TAS off, LTE gen 7"},
        {47, FactsWith({{B::kLte, 156, 0x1C}}), false, "generation word not capable"},
        {47, FactsWith({{B::kLte, 156, 0x1D}, {B::kMmrf, 408, 0x5}}), false, "TAS on"},
        {48, FactsWith({{B::kNr, 12, 0xD}}), true, "TAS off, NR gen 3"},
        {53, FactsWith({{B::kMmrf, 112, 0x1}, {B::kMmrf, 444, 0x9}}), true, "NR co-TMS"},
        {53, FactsWith({{B::kMmrf, 112, 0x1}, {B::kMmrf, 444, 0x8}}), false, "bit 0 missing"},
        {39, FactsWith({{B::kMmrf, 40, 0x1}}), true, "TAS by byte 40"},
        {42, FactsWith({{B::kMmrf, 292, 0x1}}), true, "download check"},
        {43, FactsWith({{B::kMmrf, 280, 0x1}}), true, "transceiver power"},
        {3, FactsWith({{B::kMmrf, 124, 0xFF}}), false, "never"},
        {11, FactsWith({{B::kMmrf, 124, 0xFF}}), false, "never"},
        {999, FactsWith({}), false, "not a task"},
        {21, FactsWith({}), true, "always"},
        {52, FactsWith({}), true, "always"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsTaskSupportedByTarget(c.id, c.facts), c.supported)
            << "task " << c.id << ": " << c.why;
    }
}

TEST(TaskSupport, RatTasksFollowTheRatAnswersAndC2kDpdItsCommandSet) {
    TaskTargetFacts facts;
    facts.gsm = true;
    facts.lteRat = true;
    EXPECT_TRUE(IsTaskSupportedByTarget(25, facts));
    EXPECT_TRUE(IsTaskSupportedByTarget(41, facts));
    EXPECT_TRUE(IsTaskSupportedByTarget(36, facts));
    EXPECT_FALSE(IsTaskSupportedByTarget(26, facts));
    EXPECT_FALSE(IsTaskSupportedByTarget(37, facts));
    facts.c2k = true;
    EXPECT_FALSE(IsTaskSupportedByTarget(15, facts)) << "legacy command set";
    facts.c2kMultiModeFormat = true;
    EXPECT_FALSE(IsTaskSupportedByTarget(15, facts)) << "fifth word 0";
    facts.mmc2kFifthWord = 1;
    EXPECT_TRUE(IsTaskSupportedByTarget(15, facts));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
