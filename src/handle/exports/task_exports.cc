// The task-list start QUORCalibrationLibrary_StartEx and the two task-context exports. The
// task-list start runs on a slot that QUORCalibrationLibrary_Init (or the test-with-frequency
// initialisation) occupied and leaves it occupied; in its full mode it prepares the handle,
// connects the instrument, runs the task sequence and ends the run as a start does except for
// releasing the slot; in frequency-test mode it only takes over the record's item flags,
// filters the CFG test cases by the caller's frequency list and runs the tasks, leaving the
// connection to the test-with-frequency de-initialisation.

#include <stdexcept>
#include <string>

#include "QUORCalibrationLibrary.h"
#include "foundation/common/string_conversion.h"
#include "foundation/ini/ini_file_filter.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/quor_status.h"
#include "handle/exports/export_guard.h"
#include "handle/exports/frequency_filter.h"
#include "handle/flows/task_sequence.h"
#include "handle/flows/wcn_test_flows.h"
#include "handle/handle_array.h"
#include "handle/instrument_connection.h"
#include "handle/slot_claim.h"
#include "platform/checked_calls.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kStartExName[] = "QUORCalibrationLibrary_StartEx";
constexpr unsigned int kMultiDutModeLeaveTogether = 3;
constexpr unsigned int kLeaveBarrier = 3;
constexpr uint32_t kLogIntegrationLine = 1;
constexpr uint32_t kLogIntegrationPath = 2;
constexpr uint32_t kLogIntegrationInfo = 3;

void TestingPreprocess(QUORCalibrationLibrary_HANDLE& handle, const S_START_EX_OPTIONS& options,
                       const S_START_CONFIG* cfg, uint32_t handleId, int* stopFlag) {
    if (options.enableByFreqTest == 0) {
        handle.SetGpsCoClockMeasured(false);
        handle.PrepareStart(handleId, cfg, nullptr, stopFlag);
        const uint32_t viHandle = options.useViHandle == 1 ? options.viHandle : 0;
        S_INSTRUMENT_START_RECORD* record = handle.BuildInstrumentStartRecord(viHandle);
        InitializeRCT(handleId, record, handle.GetStartConfig().ResetInstrument());
        return;
    }
    handle.SetCallerStatusRecord(nullptr);
    handle.PrintCalibrationItems(cfg);
    if (options.frequencyCount > 0 && options.frequencies != nullptr) {
        FilterByFrequencies(handle, "TestingPreprocess", options.frequencyCount,
                            options.frequencies);
    }
}

// The log path with "_terminated", "_pass" or "_failed" inserted before its last "/"; a path
// without "/" unchanged.
std::wstring MarkedLogPath(const wchar_t* path, const int* stopFlag, int32_t result) {
    std::wstring text(path);
    const size_t slash = text.rfind(L'/');
    if (slash == std::wstring::npos) {
        return text;
    }
    const bool stopped =
        stopFlag != nullptr && QUORCalibrationLibrary_HANDLE::IsStopValue(*stopFlag);
    const wchar_t* suffix = stopped ? L"_terminated" : result == 0 ? L"_pass" : L"_failed";
    text.insert(slash, suffix);
    return text;
}

int32_t StartExBody(uint32_t handleId, QUORCalibrationLibrary_HANDLE& handle,
                    const S_START_EX_OPTIONS* options, const S_START_CONFIG* cfg, int* stopFlag,
                    unsigned int* multiDutMode) {
    try {
        handle.CheckPlatformSupport(cfg);
        if (options == nullptr) {
            throw CQuorErrorStatus(3000, ITEM_INDEX_TOOL_INITIAL, MODE_INDEX_NONE,
                                   RAT_INDEX_GENERAL, "NULL pointer:S_START_EX_OPTIONS");
        }
        TestingPreprocess(handle, *options, cfg, handleId, stopFlag);
        unsigned int mode = 0;
        if (AnsweredCalls().VANTIX_Common_GetMultiDutTestMode_r(static_cast<int>(handleId),
                                                                &mode)) {
            *multiDutMode = mode;
        }
        const std::string sequence =
            options->taskSequence != nullptr ? WideToAnsi(options->taskSequence) : std::string();
        const int32_t result = RunSpecificSequenceTest(handle, sequence.c_str());
        Log(handleId, "%s",
            result != 0 ? "RunSpecificSequenceTest is failed" : "Calibration Done.");
        return result;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        Log(handleId, "%s(): error code = %d", kStartExName, static_cast<int>(code));
        Always(handleId, "ReportStatusCode", [&handle, code] { handle.ReportStatusCode(code); });
    } catch (const CQuorErrorStatus& status) {
        Always(handleId, "ReportErrorStatus",
               [&handle, &status] { handle.ReportErrorStatus(status); });
    } catch (E_QUORCalibrationLibrary_RESULT) {
        // A connectivity task's run result: the flow reported its failure itself.
    } catch (...) {
        LogError(handleId, "%s() unexpected exception happend", kStartExName);
    }
    return 1;
}

void EndStartEx(uint32_t handleId, QUORCalibrationLibrary_HANDLE& handle,
                const S_START_EX_OPTIONS* options, unsigned int multiDutMode) {
    const int id = static_cast<int>(handleId);
    const int freqTest = options != nullptr ? options->enableByFreqTest : 0;
    Always(handleId, "FlushLog", [&handle] { handle.FlushLog(); });
    Log(handleId, "%s(): enableByFreqTest = %d", kStartExName, freqTest);
    if (multiDutMode == kMultiDutModeLeaveTogether) {
        Log(handleId, "%s(): Wait for other DUTs to leave together.", kStartExName);
        ReturnedCalls().VANTIX_Common_WaitOtherDuts_r(id, kLeaveBarrier);
        Log(handleId, "%s(): Wait end", kStartExName);
    }
    if (freqTest != 0) {
        return;
    }
    Always(handleId, "VANTIX_Common_Disconnect_r", [handleId, id] {
        LogFailedEndCall(handleId, "VANTIX_Common_Disconnect_r",
                         ReturnedCalls().VANTIX_Common_Disconnect_r(id));
        Log(handleId, "VANTIX_Common_Disconnect_r done");
    });
    Always(handleId, "VANTIX_Common_Deinitialize_r", [handleId, id] {
        LogFailedEndCall(handleId, "VANTIX_Common_Deinitialize_r",
                         ReturnedCalls().VANTIX_Common_Deinitialize_r(id));
        Log(handleId, "VANTIX_Common_Deinitialize_r done");
    });
    Always(handleId, "FlushReports", [&handle] { handle.FlushReports(true); });
    Always(handleId, "FlushReports", [&handle] { handle.FlushReports(false); });
    Always(handleId, "FlushLog", [&handle] { handle.FlushLog(); });
    Always(handleId, "CloseFiles", [&handle] { handle.CloseFiles(); });
    Always(handleId, "ReleaseConfiguration", [&handle] { handle.ReleaseConfiguration(); });
}

void SendLogPath(QUORCalibrationLibrary_HANDLE& handle, const S_START_CONFIG* cfg, int* stopFlag,
                 int32_t result) {
    if (cfg == nullptr || cfg->logPath == nullptr || !handle.HasLogIntegrationCallback()) {
        return;
    }
    handle.SendLogIntegrationText(kLogIntegrationLine, kLogIntegrationInfo,
                                  L"Factory full log path:");
    handle.SendLogIntegrationText(kLogIntegrationPath, kLogIntegrationInfo,
                                  MarkedLogPath(cfg->logPath, stopFlag, result));
}

// The default task list of the handle's target; false when it has no task.
bool DefaultTasks(QUORCalibrationLibrary_HANDLE& handle, ParsedTaskSequence* parsed) {
    *parsed = ParseTaskSequence(BuildDefaultSequenceString(handle).c_str());
    return !parsed->tasks.empty();
}

}  // namespace
}  // namespace QUORCalibrationLibrary

using QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE;
using QUORCalibrationLibrary::QUORCalibrationLibrary_Handle_Array;

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_StartEx(uint32_t handleId,
                                                                const S_START_EX_OPTIONS* options,
                                                                const S_START_CONFIG* cfg,
                                                                int* stopFlag) {
    using namespace QUORCalibrationLibrary;
    if (handleId >= QUORCalibrationLibrary_Handle_Array::kHandleCount) {
        return 1;
    }
    const SlotClaim claim(handleId);
    if (!ClaimOrRefuse(claim, handleId, kStartExName)) {
        return 1;
    }
    QUORCalibrationLibrary_Handle_Array& table = QUORCalibrationLibrary_Handle_Array::Instance();
    if (!table.IsActiveHandle(handleId)) {
        LogError(handleId, "%s() quor_handle: %d is not initialised", kStartExName,
                 static_cast<int>(handleId));
        return 1;
    }
    QUORCalibrationLibrary_HANDLE& handle = *table.Get(handleId);
    CurrentHandleScope scope(handleId);
    handle.SendLogIntegrationStartMark();
    unsigned int multiDutMode = 0;
    const int32_t result = StartExBody(handleId, handle, options, cfg, stopFlag, &multiDutMode);
    EndStartEx(handleId, handle, options, multiDutMode);
    Always(handleId, "SendLogPath",
           [&handle, cfg, stopFlag, result] { SendLogPath(handle, cfg, stopFlag, result); });
    return result;
}

QUORCAL_API uint32_t QUORCAL_CALL
QUORCalibrationLibrary_GetDefaultTestTaskContextCount(uint32_t handleId, uint16_t* count) {
    using namespace QUORCalibrationLibrary;
    if (handleId >= QUORCalibrationLibrary_Handle_Array::kHandleCount || count == nullptr) {
        return 1;
    }
    try {
        CurrentHandleScope scope(handleId);
        QUORCalibrationLibrary_HANDLE& handle =
            *QUORCalibrationLibrary_Handle_Array::Instance().Get(handleId);
        const ParsedTaskSequence parsed =
            ParseTaskSequence(BuildDefaultSequenceString(handle).c_str());
        *count = static_cast<uint16_t>(parsed.tasks.size());
        return parsed.tasks.empty() ? 1 : 0;
    } catch (...) {
        LogUnexpectedException(handleId, "QUORCalibrationLibrary_GetDefaultTestTaskContextCount");
        return 1;
    }
}

QUORCAL_API uint32_t QUORCAL_CALL QUORCalibrationLibrary_GetDefaultTestTaskContextArray(
    uint32_t handleId, const uint16_t* capacity, S_TEST_TASK_CONTEXT* array) {
    using namespace QUORCalibrationLibrary;
    if (handleId >= QUORCalibrationLibrary_Handle_Array::kHandleCount || capacity == nullptr ||
        array == nullptr) {
        return 1;
    }
    try {
        CurrentHandleScope scope(handleId);
        QUORCalibrationLibrary_HANDLE& handle =
            *QUORCalibrationLibrary_Handle_Array::Instance().Get(handleId);
        ParsedTaskSequence parsed;
        if (!DefaultTasks(handle, &parsed)) {
            return 1;
        }
        if (parsed.tasks.size() > *capacity) {
            LogError(handleId, "Array size was not enough, required: %d, input size: %d",
                     static_cast<int>(parsed.tasks.size()), static_cast<int>(*capacity));
            return 1;
        }
        for (size_t i = 0; i < parsed.tasks.size(); ++i) {
            array[i] = TaskContextOf(*parsed.tasks[i]);
        }
        return 0;
    } catch (...) {
        LogUnexpectedException(handleId, "QUORCalibrationLibrary_GetDefaultTestTaskContextArray");
        return 1;
    }
}
