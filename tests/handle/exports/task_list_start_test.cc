// Task-list starts through the exported interface on the bench: the tasks of a sequence run in
// order until the first failure, an unknown task id refuses the sequence naming the id, the
// default sequence of each phone profile of the bench and its task-context records, the
// log-integration records that tell the caller where the run's log is, and every call of a
// passing task list failed on its own failing the run.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "QUORCalibrationLibrary.h"
#include "handle/exports/production_run_test_support.h"
#include "handle/flows/task_table.h"
#include "quorsim/capability.h"
#include "target/quor_target_information.h"

namespace QUORCalibrationLibrary {
namespace start_testing {
namespace {

constexpr uint32_t kId = 4;
// Multi-mode RF item ratmap_support_WM: capable, the RATs as bits of the parameter.
constexpr size_t kMmrfRatMapItem = 8;
constexpr uint32_t kRatMapGsmOnly = (0x1u << 2) | 1u;

std::vector<std::string> g_paths;
std::vector<uint32_t> g_marks;
void QUORCAL_CALL OnPathRecord(S_LOG_INTEGRATION_RECORD record) {
    if (record.startMark == 1) {
        g_marks.push_back(record.kind);
    }
    if ((record.kind == 1 || record.kind == 2) && record.severity == 3 && record.text != nullptr) {
        g_paths.push_back(WideToUtf8(record.text));
    }
}

// One DUT of the sample's GSM/EDGE files with AFC and Rx gain, started as a task list.
struct TaskDut {
    TaskDut() {
        files.Write("run.cfg", Example("gsm_production_run.cfg"));
        files.Write("run.ini", Example("gsm_initial_values.ini"));
        QUORCAL_START_FLAG(&files.Record(), START_FLAG_GGE_AFC) = 1;
        QUORCAL_START_FLAG(&files.Record(), START_FLAG_GGE_AGC) = 1;
    }
    int32_t Start(const wchar_t* sequence, int* stop = nullptr) {
        S_START_EX_OPTIONS options{};
        options.taskSequence = sequence;
        return QUORCalibrationLibrary_StartEx(kId, &options, &files.Record(), stop);
    }
    StartFiles files;
};

class TaskListStart : public ::testing::Test {
  protected:
    void SetUp() override {
        quorsim::ResetBench();
        g_received = Received{};
        g_paths.clear();
        g_marks.clear();
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(static_cast<int>(kId), "GsmEdge"));
    }
    void TearDown() override {
        QUORCalibrationLibrary_RegisterCallBack(kId, nullptr);
        QUORCalibrationLibrary_RegisterCallBack_LogIntegration(kId, nullptr);
        if (QUORCalibrationLibrary_Handle_Array::Instance().IsActiveHandle(kId)) {
            QUORCalibrationLibrary_DeInit(kId);
        }
        quorsim::ResetBench();
    }
    static size_t Barriers(unsigned int barrier) {
        size_t count = 0;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(kId)) {
            if (entry.function == "VANTIX_Common_WaitOtherDuts_r" &&
                entry.fields.find("barrier=" + std::to_string(barrier)) != std::string::npos) {
                ++count;
            }
        }
        return count;
    }
    // The default sequence through the two task-context exports.
    static std::string DefaultIds(uint32_t id, uint32_t* countResult) {
        uint16_t count = 0;
        const uint32_t result = QUORCalibrationLibrary_GetDefaultTestTaskContextCount(id, &count);
        if (countResult != nullptr) {
            *countResult = result;
        }
        std::vector<S_TEST_TASK_CONTEXT> tasks(count);
        const uint16_t capacity = count;
        if (count == 0 || QUORCalibrationLibrary_GetDefaultTestTaskContextArray(
                              id, &capacity, tasks.data()) != 0) {
            return "";
        }
        std::string ids;
        for (const S_TEST_TASK_CONTEXT& task : tasks) {
            ids += (ids.empty() ? "" : ",") + std::to_string(task.taskId);
        }
        return ids;
    }
    ScopedTargetInformationFactory target_{&BuildQuorTargetInformation};
};

// The bench's profiles answer generation 3 or newer, so their lists are filtered: the tasks
// of their RATs, the always-tasks, the download check where the multi-mode block has its bit,
// the LTE TAS calibration on the generation-7 phone whose TAS calibration word is off.
TEST_F(TaskListStart, TheDefaultSequenceOfEachBenchProfileRoundTripsThroughTheContextExports) {
    struct Case {
        const char* profile;
        uint32_t ratMap;  // 0: the profile's own
        const char* ids;
    };
    const Case cases[] = {
        {"GsmEdge", 0, "21,22,41,25,29,32,36,24,49,50,51,52,40,42"},
        {"GsmEdgeGen7", 0, "21,22,41,25,29,47,32,36,24,49,50,51,52,40,42"},
        {"Wcdma", 0, "21,22,26,29,33,36,49,50,51,52,40,42"},
        {"Tdscdma", 0, "21,22,28,29,35,36,49,50,51,52,40,42"},
        {"C2kLegacy", 0, "21,22,29,27,36,34,49,50,51,52,40,42"},
        // No LTE or NR: no modem generation, the connectivity list.
        {"GsmEdge", kRatMapGsmOnly, "49,50,51,52,40"},
    };
    // A slot keeps the modem generation it learnt: each phone on a slot of its own.
    uint32_t id = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        quorsim::ResetBench();
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(static_cast<int>(id), c.profile));
        if (c.ratMap != 0) {
            quorsim::capability::SetMmrfItem(static_cast<int>(id), kMmrfRatMapItem, c.ratMap);
        }
        ASSERT_EQ(QUORCalibrationLibrary_Init(id), 0);
        uint32_t countResult = 1;
        EXPECT_EQ(DefaultIds(id, &countResult), c.ids);
        EXPECT_EQ(countResult, 0u);
        QUORCalibrationLibrary_DeInit(id);
        ++id;
    }
}

TEST_F(TaskListStart, TheContextArrayCarriesTheTableTextsAndRefusesATooSmallArray) {
    ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
    QUORCalibrationLibrary_RegisterCallBack(kId, &OnLine);
    uint16_t count = 0;
    ASSERT_EQ(QUORCalibrationLibrary_GetDefaultTestTaskContextCount(kId, &count), 0u);
    ASSERT_EQ(count, 14);
    std::vector<S_TEST_TASK_CONTEXT> tasks(count);
    uint16_t capacity = count - 1;
    EXPECT_EQ(QUORCalibrationLibrary_GetDefaultTestTaskContextArray(kId, &capacity, tasks.data()),
              1u);
    EXPECT_EQ(tasks[0].taskId, 0) << "nothing written";
    EXPECT_TRUE(
        HasLine(g_received.lines, "Array size was not enough, required: 14, input size: 13"));
    capacity = count;
    ASSERT_EQ(QUORCalibrationLibrary_GetDefaultTestTaskContextArray(kId, &capacity, tasks.data()),
              0u);
    EXPECT_EQ(capacity, count);
    EXPECT_EQ(tasks[0].taskId, 21);
    EXPECT_STREQ(tasks[0].name, "TADC calibration");
    EXPECT_STREQ(tasks[2].name, "GGE co-TMS measurement");
    EXPECT_STREQ(tasks[2].relatedIds, "22");
    EXPECT_STREQ(tasks[9].name, "Conectivity WIFI power calibration");
    EXPECT_EQ(QUORCalibrationLibrary_GetDefaultTestTaskContextArray(kId, &capacity, nullptr), 1u);
    EXPECT_EQ(QUORCalibrationLibrary_GetDefaultTestTaskContextCount(kId, nullptr), 1u);
    EXPECT_EQ(QUORCalibrationLibrary_GetDefaultTestTaskContextCount(32, &count), 1u);
}

// In their order, each after the one before ended; the AFC item runs in its own task.
TEST_F(TaskListStart, TheTasksRunInTheirOrderAndThePassingRunNamesItsLogFolderPass) {
    TaskDut dut;
    ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
    QUORCalibrationLibrary_RegisterCallBack_LogIntegration(kId, &OnPathRecord);
    EXPECT_EQ(dut.Start(L"21,49,22"), 0);
    const std::string log = dut.files.Log();
    const size_t tadc = log.find("Task id 21, Task name TADC calibration, End");
    const size_t trim = log.find("Task id 49, Task name Conectivity WIFI crystal trim, End");
    const size_t afc = log.find("Task id 22, Task name AFC calibration, End");
    ASSERT_NE(tadc, std::string::npos);
    ASSERT_NE(trim, std::string::npos);
    ASSERT_NE(afc, std::string::npos);
    EXPECT_LT(tadc, trim);
    EXPECT_LT(trim, afc);
    const size_t afcItem = log.find(StartBanner("GSM AFC"));
    EXPECT_LT(trim, afcItem);
    EXPECT_LT(afcItem, afc);
    EXPECT_NE(log.find("Calibration Done.", afc), std::string::npos);
    EXPECT_EQ(Barriers(2), 3u);
    // The start mark first; then the log path with "_pass" before its last "/".
    ASSERT_EQ(g_marks.size(), 1u);
    ASSERT_GE(g_paths.size(), 2u);
    EXPECT_EQ(g_paths[g_paths.size() - 2], "Factory full log path:");
    const std::string path = WideToUtf8(dut.files.WideFile("run.log"));
    const size_t slash = path.rfind('/');
    EXPECT_EQ(g_paths.back(), path.substr(0, slash) + "_pass" + path.substr(slash));
    // The full run ends its connection; the slot stays occupied.
    const std::vector<std::string> calls = CallsOf(static_cast<int>(kId));
    EXPECT_NE(IndexOf(calls, "VANTIX_Common_Disconnect_r"), -1);
    EXPECT_TRUE(QUORCalibrationLibrary_Handle_Array::Instance().IsActiveHandle(kId));
}

TEST_F(TaskListStart, TheFirstFailingTaskEndsTheSequenceWithItsResult) {
    TaskDut dut;
    ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
    QUORCalibrationLibrary_RegisterCallBack_LogIntegration(kId, &OnPathRecord);
    // The AFC item's downlink cell cannot be set up on the instrument.
    quorsim::FailureSpec spec;
    spec.function = "VANTIX_GGE_AFC_PreSettings_r";
    spec.handle = static_cast<int>(kId);
    spec.times = 0;
    quorsim::failures::Inject(spec);
    const int32_t result = dut.Start(L"21,22,49");
    quorsim::failures::Clear();
    EXPECT_NE(result, 0);
    const std::string log = dut.files.Log();
    EXPECT_NE(log.find("Task id 21, Task name TADC calibration, End"), std::string::npos);
    EXPECT_NE(log.find(StartBanner("GSM AFC")), std::string::npos);
    EXPECT_EQ(log.find("Task id 49, Task name Conectivity WIFI crystal trim, End"),
              std::string::npos)
        << "the task after the failing one does not run";
    EXPECT_NE(log.find("RunSpecificSequenceTest is failed"), std::string::npos);
    EXPECT_EQ(log.find("Calibration Done."), std::string::npos);
    EXPECT_EQ(Barriers(2), 1u) << "only after the passed task";
    ASSERT_FALSE(g_paths.empty());
    EXPECT_NE(g_paths.back().find("_failed/"), std::string::npos);
}

// An id the task table does not hold is left out without a word; the other tasks run in their
// order and a task without an operation is skipped: the result is that of task 21.
TEST_F(TaskListStart, AnIdMissingFromTheTableIsLeftOutAndTheOthersRun) {
    TaskDut dut;
    ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
    EXPECT_EQ(dut.Start(L"21,3,999"), 0);
    const std::string log = dut.files.Log();
    EXPECT_NE(log.find("Task id 21, Task name "), std::string::npos);
    EXPECT_NE(log.find("Task id 3, Task name "), std::string::npos) << "listed";
    EXPECT_EQ(log.find("999"), std::string::npos) << "no word of the missing id";
    EXPECT_NE(log.find("Calibration Done."), std::string::npos);
    size_t ends = 0;
    for (size_t at = log.find(", End"); at != std::string::npos; at = log.find(", End", at + 1)) {
        ++ends;
    }
    EXPECT_EQ(ends, 1u) << "task 21 alone ran";
}

TEST_F(TaskListStart, ASequenceOfOnlyTasksWithoutOperationRunsNothingAndFails) {
    TaskDut dut;
    ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
    EXPECT_EQ(dut.Start(L"3,11"), 1);
    EXPECT_EQ(dut.files.Log().find(", End"), std::string::npos);
}

// Every task of the table with an operation runs it; with their flags off they have nothing
// to do and pass, each in its turn (the ET/DPD task, not built, too), and the run ends with the
// checksum and the phone told that calibration is complete.
TEST_F(TaskListStart, EveryTaskWithAnOperationRunsItInItsTurn) {
    StartFiles files;
    files.Write("run.cfg", Example("gsm_production_run.cfg"));
    files.Write("run.ini", Example("gsm_initial_values.ini"));
    ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
    size_t count = 0;
    const TaskRecord* table = TaskTable(&count);
    std::wstring sequence;
    std::vector<std::string> ends;
    for (size_t i = 0; i < count; ++i) {
        sequence += (sequence.empty() ? L"" : L",") + std::to_wstring(table[i].id);
        if (table[i].Kind() != TaskKind::kNoOperation) {
            ends.push_back("Task id " + std::to_string(table[i].id) + ", Task name " +
                           table[i].name + ", End");
        }
    }
    S_START_EX_OPTIONS options{};
    options.taskSequence = sequence.c_str();
    EXPECT_EQ(QUORCalibrationLibrary_StartEx(kId, &options, &files.Record(), nullptr), 0);
    const std::string log = files.Log();
    size_t from = 0;
    for (const std::string& end : ends) {
        const size_t at = log.find(end, from);
        ASSERT_NE(at, std::string::npos) << end;
        from = at;
    }
    EXPECT_EQ(ends.size(), 53u);
    const size_t checksum =
        log.find("QUORCalibrationLibrary::CCalcCalItemCheckSumHelper::Run()", from);
    ASSERT_NE(checksum, std::string::npos);
    EXPECT_NE(log.find("CalItemsCheckSum lsb ", checksum), std::string::npos);
    EXPECT_NE(log.find("Calibration Done.", checksum), std::string::npos);
}

// The GSM co-TMS tasks run the GPS co-clock items with their flag; a phone whose co-TMS
// version is too new refuses them with 4004.
TEST_F(TaskListStart, TheGsmCoTmsTasksRunTheGpsCoClockItemsWithTheirFlag) {
    TaskDut dut;
    ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
    QUORCalibrationLibrary_StatusCallBackRegister(kId, 5, &OnError);
    // Without its flag the GSM co-TMS task has nothing to do.
    EXPECT_EQ(dut.Start(L"24"), 0);
    EXPECT_EQ(dut.files.Log().find("start run Class<CGpsCoClockClass>"), std::string::npos);
    QUORCAL_START_FLAG(&dut.files.Record(), START_FLAG_GSM_CO_TMS) = 1;
    dut.Start(L"24");
    EXPECT_NE(dut.files.Log().find("Task id 24, Task name GSM co-TMS calibration, End"),
              std::string::npos);
    // A phone of co-TMS version 5 (bits 2 to 9 of the word at byte 112), on a slot that has
    // not asked this phone yet.
    QUORCalibrationLibrary_DeInit(kId);
    quorsim::capability::SetMmrfItem(static_cast<int>(kId), 25, 5u << 2);
    ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
    QUORCalibrationLibrary_StatusCallBackRegister(kId, 5, &OnError);
    EXPECT_EQ(dut.Start(L"41"), 1);
    const std::vector<S_ERROR_STATUS_RECORD> errors = Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().code, 4004u);
    EXPECT_STREQ(errors.back().extraMessage, "support_mm_cotms_cal");
}

TEST_F(TaskListStart, AStoppedRunMarksItsLogTerminatedAndAPathWithoutSlashIsSentAsItIs) {
    TaskDut dut;
    ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
    QUORCalibrationLibrary_RegisterCallBack_LogIntegration(kId, &OnPathRecord);
    int stop = 9876;
    EXPECT_NE(dut.Start(L"22", &stop), 0);
    ASSERT_FALSE(g_paths.empty());
    EXPECT_NE(g_paths.back().find("_terminated/"), std::string::npos);
    g_paths.clear();
    // A null options record is refused; the log path is still sent.
    EXPECT_EQ(QUORCalibrationLibrary_StartEx(kId, nullptr, &dut.files.Record(), nullptr), 1);
    ASSERT_FALSE(g_paths.empty());
    EXPECT_NE(g_paths.back().find("_failed/"), std::string::npos);
    EXPECT_EQ(QUORCalibrationLibrary_StartEx(32, nullptr, nullptr, nullptr), 1);
}

TEST_F(TaskListStart, AStartOnASlotNoInitialisationOccupiedIsRefused) {
    TaskDut dut;
    EXPECT_EQ(dut.Start(L"21"), 1);
    EXPECT_FALSE(QUORCalibrationLibrary_Handle_Array::Instance().IsActiveHandle(kId));
    EXPECT_TRUE(CallsOf(static_cast<int>(kId)).empty());
}

// Every call of a passing task list, failed on its own, fails the run.
TEST_F(TaskListStart, EachCallOfAPassingTaskListFailedOnItsOwnFailsTheRun) {
    std::optional<TaskDut> dut;
    const auto reset = [&] {
        dut.reset();
        if (QUORCalibrationLibrary_Handle_Array::Instance().IsActiveHandle(kId)) {
            QUORCalibrationLibrary_DeInit(kId);
        }
        quorsim::ResetBench();
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(static_cast<int>(kId), "GsmEdge"));
        dut.emplace();
        ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
    };
    reset();
    ASSERT_EQ(dut->Start(L"21,49,22"), 0);
    // Calls whose failure the run only logs (the end of the run, the instrument unlock after an
    // item, the barrier, a sync-phase mark, a chip-name text) or reads as an answer (the
    // multi-DUT mode, a function the phone lacks, carrier-aggregation tables it has none of).
    const std::set<std::string> unfailed = {
        "VANTIX_Common_Disconnect_r", "VANTIX_Common_Deinitialize_r",
        "VANTIX_Common_WaitOtherDuts_r", "VANTIX_Common_GetMultiDutTestMode_r", "VANTIX_GetDLLVer",
        "VANTIX_Common_GetInstrumentTypeName", "QUOR_QueryIfFunctionSupportedByTarget_r",
        "VANTIX_Instrument_UNLOCK_r", "VANTIX_Common_MarkSyncPhase_r", "QUOR_Rf_GetRfChipIdText",
        "QUOR_ERf_GetRfCaConfigV7_r",
        // The common information at the end never changes the run's result.
        "QUOR_QueryTargetVersion_r", "VANTIX_Common_GetInstrumentInfo_r"};
    const std::vector<testing_support::JournalCall> calls =
        testing_support::DistinctJournalCalls(static_cast<int>(kId), unfailed);
    ASSERT_GT(calls.size(), 5u);
    testing_support::EachCallFails sweep;
    sweep.handle = static_cast<int>(kId);
    sweep.errorText = "injected";
    sweep.reset = reset;
    sweep.failureMet = false;
    sweep.expectFailed = [&](const testing_support::JournalCall&) {
        EXPECT_NE(dut->Start(L"21,49,22"), 0);
        EXPECT_EQ(dut->files.Log().find("Calibration Done."), std::string::npos);
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace
}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
