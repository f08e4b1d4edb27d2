#include "handle/flows/task_sequence.h"

#include <cstring>

#include "foundation/log/quor_log.h"
#include "handle/flows/c2k_calibration_flows.h"
#include "handle/flows/co_tms_flows.h"
#include "handle/flows/flow_refusal.h"
#include "handle/flows/gge_calibration_flows.h"
#include "handle/flows/lte_calibration_flows.h"
#include "handle/flows/lte_nsft_flows.h"
#include "handle/flows/nr_calibration_flows.h"
#include "handle/flows/nr_nsft_flows.h"
#include "handle/flows/run_chain.h"
#include "handle/flows/run_end_steps.h"
#include "handle/flows/self_cal_flows.h"
#include "handle/flows/tdscdma_calibration_flows.h"
#include "handle/flows/tdscdma_item_choice.h"
#include "handle/flows/temperature_sensor_flow.h"
#include "handle/flows/wcdma_calibration_flows.h"
#include "handle/flows/wcn_test_flows.h"
#include "handle/library_handle.h"
#include "handle_view/wcdma_item_selection.h"
#include "items/base/tdscdma/quor_cal_lib_target_c_tdscdma_ubin_setup_helper.h"
#include "items/base/wcdma/quor_cal_lib_target_c_wcdma_ubin_setup_helper.h"
#include "platform/checked_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kRunSequenceName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunSpecificSequenceTest";
constexpr unsigned int kTaskBarrier = 2;
constexpr uint32_t kC2kMultiModeFormat = 1;
// The platform-support record of a target without a modem: its capability getters ask nothing.
constexpr S_PLATFORM_SUPPORT_INFO kNoModemSupport = {{0, 1, 1}};

template <size_t N, typename Record>
void CopyBytes(std::array<uint8_t, N>& out, const Record& record) {
    static_assert(sizeof(Record) <= N, "record larger than its facts");
    std::memcpy(out.data(), &record, sizeof(Record));
}

void PrintTaskSequence(uint32_t id, bool isDefault, const ParsedTaskSequence& parsed) {
    const std::string dashes(62, '-');
    Log(id, "%s", dashes.c_str());
    if (isDefault) {
        Log(id, "Use default test sequence!");
    }
    for (const TaskRecord* task : parsed.tasks) {
        Log(id, "Task id %d, Task name %s", task->id, task->name);
    }
    Log(id, "%s", dashes.c_str());
}

void IgnoreResult(int32_t) {}

}  // namespace

TaskTargetFacts TaskTargetFactsOf(QUORCalibrationLibrary_HANDLE& handle) {
    TaskTargetFacts facts;
    S_MMRF_UE_CAPABILITY mmrf{};
    CopyBytes(facts.mmrf, *handle.GetMmrfUeCapability(&mmrf));
    if (const S_LTE_UE_CAPABILITY_RECORD* lte = handle.GetLteUeCapability()) {
        CopyBytes(facts.lte, lte->capability);
    }
    S_NR_UE_CAPABILITY_RECORD nr{};
    CopyBytes(facts.nr, handle.GetNrUeCapability(&nr)->capability);
    S_WCDMA_UE_CAPABILITY wcdma{};
    CopyBytes(facts.wcdma, *handle.GetWcdmaUeCapability(&wcdma));
    facts.gsm = handle.IsRatSupported(RAT_INDEX_GSM);
    facts.wcdmaRat = handle.IsRatSupported(RAT_INDEX_WCDMA);
    facts.c2k = handle.IsRatSupported(RAT_INDEX_C2K);
    facts.tdscdma = handle.IsRatSupported(RAT_INDEX_TDSCDMA);
    facts.lteRat = handle.IsRatSupported(RAT_INDEX_LTE);
    facts.nrRat = handle.IsRatSupported(RAT_INDEX_NR);
    if (facts.c2k) {
        unsigned int format = 0;
        facts.c2kMultiModeFormat = AnsweredCalls().QUOR_C2K_GetCapabilityFormat(
                                       static_cast<int>(handle.GetHandleId()), &format) &&
                                   format == kC2kMultiModeFormat;
        if (facts.c2kMultiModeFormat) {
            S_MMC2K_UE_CAPABILITY mmc2k{};
            facts.mmc2kFifthWord = handle.GetMmC2kUeCapability(&mmc2k)->words[4];
        }
    }
    return facts;
}

bool IsTaskSupportedByTarget(QUORCalibrationLibrary_HANDLE& handle, uint16_t id) {
    return IsTaskSupportedByTarget(id, TaskTargetFactsOf(handle));
}

std::string BuildDefaultSequenceString(QUORCalibrationLibrary_HANDLE& handle) {
    const uint32_t generation = handle.GetModemGenerationByCapability();
    std::string text;
    if (generation == 0) {
        handle.SetPlatformSupportInfo(kNoModemSupport);
        // The connectivity tasks need nothing of the target.
        text = BuildDefaultSequenceText(
            0, [](uint16_t id) { return IsTaskSupportedByTarget(id, TaskTargetFacts{}); });
    } else if (generation < 3) {
        text = BuildDefaultSequenceText(generation, [](uint16_t) { return true; });
    } else {
        const TaskTargetFacts facts = TaskTargetFactsOf(handle);
        text = BuildDefaultSequenceText(
            generation, [&facts](uint16_t id) { return IsTaskSupportedByTarget(id, facts); });
    }
    Log(handle.GetHandleId(), "Default test sequence: %s", text.c_str());
    handle.ResetTargetInfo();
    if (generation == 0) {
        handle.SetPlatformSupportInfo(kNoModemSupport);
    }
    return text;
}

int32_t RunSpecificSequenceTest(QUORCalibrationLibrary_HANDLE& handle, const char* sequence) {
    const uint32_t id = handle.GetHandleId();
    Log(id, "%s()", kRunSequenceName);
    int32_t result = 1;
    const bool isDefault = sequence == nullptr || sequence[0] == '\0';
    const std::string text = isDefault ? BuildDefaultSequenceString(handle) : std::string(sequence);
    const ParsedTaskSequence parsed = ParseTaskSequence(text.c_str());
    // Ids the task table does not hold are left out of the list.
    if (!parsed.empty) {
        PrintTaskSequence(id, isDefault, parsed);
        for (const TaskRecord* task : parsed.tasks) {
            int32_t taskResult = 0;
            switch (task->Kind()) {
                case TaskKind::kNoOperation:
                    continue;
                case TaskKind::kRuns:
                    taskResult = task->run(handle);
                    break;
            }
            result = taskResult;
            Log(id, "Task id %d, Task name %s, End", task->id, task->name);
            if (result != 0) {
                break;
            }
            ReturnedCalls().VANTIX_Common_WaitOtherDuts_r(static_cast<int>(id), kTaskBarrier);
        }
    }
    // Whatever the tasks gave: the checksum and the common information never change it.
    IgnoreResult(RunCalItemsCheckSum(handle));
    OutputCommonInformation(handle);
    if (!handle.NotifyCalibrationComplete() && result == 0) {
        result = 1;
    }
    return result;
}

int32_t RunWcdmaCalibrationForFrequencyTest(QUORCalibrationLibrary_HANDLE& handle) {
    if (!WcdmaCalibrationSelectedIn(handle.GetStartConfig())) {
        return 0;
    }
    const CQUORCalLibTargetCWcdmaUbinSetupHelper ubin(&handle, handle.GetHandleId(), true);
    return RunWcdmaCalibration(handle);
}

int32_t RunWcdmaTestForFrequencyTest(QUORCalibrationLibrary_HANDLE& handle) {
    if (!WcdmaNsftSelectedIn(handle.GetStartConfig())) {
        return 0;
    }
    const CQUORCalLibTargetCWcdmaUbinSetupHelper ubin(&handle, handle.GetHandleId(), true);
    return RunWcdmaNsft(handle);
}

int32_t RunTdscdmaCalibrationForFrequencyTest(QUORCalibrationLibrary_HANDLE& handle) {
    if (!IsTdscdmaCalibrationEnabled(handle.GetStartConfig())) {
        return 0;
    }
    const CQUORCalLibTargetCTdscdmaUbinSetupHelper ubin(&handle, handle.GetHandleId(), true);
    return RunTdscdmaCalibrationWithSelfCal(handle);
}

int32_t RunTdscdmaTestForFrequencyTest(QUORCalibrationLibrary_HANDLE& handle) {
    if (!IsTdscdmaNsftEnabled(handle.GetStartConfig())) {
        return 0;
    }
    const CQUORCalLibTargetCTdscdmaUbinSetupHelper ubin(&handle, handle.GetHandleId(), true);
    const int32_t result = RunTdscdmaNsft(handle);
    return result != 0 ? result : RunTdscdmaFinalTest(handle);
}

void RunFrequencyTestCalibrationSteps(QUORCalibrationLibrary_HANDLE& handle) {
    for (const TaskRun step :
         {&RunMmrfPreSelfCalibration, &RunNrFr2PreSelfCalibration, &RunTemperatureSensorCalibration,
          &RunAfcCalibration, &RunLteNrCoTmsCalibration, &RunGgeCalibration,
          &RunWcdmaCalibrationForFrequencyTest, &RunTdscdmaCalibrationForFrequencyTest,
          &RunLteCalibration, &RunNrCalibration, &RunC2kCalibration, &RunCoTmsCalibration,
          &RunMmrfPostSelfCalibration, &RunWifiCrystalTrim, &RunWifiPowerCal, &RunBtCrystalTrim,
          &RunBtPowerCal, &RunWcnTest, &RunCalItemsCheckSum}) {
        IgnoreResult(step(handle));
    }
}

void RunFrequencyTestTestSteps(QUORCalibrationLibrary_HANDLE& handle) {
    for (const TaskRun step :
         {&RunGgeNsft, &RunWcdmaTestForFrequencyTest, &RunTdscdmaTestForFrequencyTest, &RunLteNsft,
          &RunNrNsft, &RunC2kNsft, &RunTasTest, &RunWifiCrystalTrim, &RunWifiPowerCal,
          &RunBtCrystalTrim, &RunBtPowerCal, &RunWcnTest}) {
        IgnoreResult(step(handle));
    }
}

}  // namespace QUORCalibrationLibrary
