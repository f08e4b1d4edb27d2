#pragma once
// The order in which an NR list-mode plan runs: the instrument's presetting, then per stage
// the commands filled, the ports switched, the instrument's list started, the whole stage run
// on the phone, the instrument's results fetched, offset and saved, then the postsetting.
// What each part does is the caller's (`INrListStageCalls`); this file owns only the order,
// the time spans and what a failure leaves behind, so it is tested without the bench.
//
// A phone failure is held until the instrument's results are fetched, so the instrument's list
// is never left waiting; it then fails 4006 and nothing of the stage is saved. Any failure
// stops the instrument's list (best effort) before it is passed on, so the next try, the
// traditional fallback or the retry do not find the instrument still in list mode.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/status/quor_status.h"
#include "nsft/nr/nr_list_v7_plan.h"
#include "platform/instrument_nr_nsft_records.h"
#include "platform/quor_core_nr_nsft_records.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

// The time one executed stage spent in each part (ms).
struct NrListModeStageTime {
    uint32_t dutTimeMs = 0;
    uint32_t instCmdTimeMs = 0;
    uint32_t instPortConfigTimeMs = 0;
    uint32_t instFetchTimeMs = 0;
};

// The phone waits up to this long per band slot of a stage.
inline constexpr uint32_t kNrListDutTimeoutPerBandMs = 50000;

class INrListStageCalls {
  public:
    virtual void Line(bool error, const std::string& text) = 0;
    virtual uint32_t NowMs() = 0;
    virtual void CheckIfUserTerminate() = 0;
    virtual void PresetInstrument() = 0;
    virtual void StopInstrument() = 0;
    virtual void FillCommands(const NrListPlanStage& stage, NrTrxNsftV7DutCommand& dut,
                              NrNsftTrxConfig& instrument) = 0;
    virtual void SwitchPorts(const NrListPlanStage& stage) = 0;
    virtual void Initiate(const NrNsftTrxConfig& instrument) = 0;
    // The phone's answer, not thrown: the stage decides when it fails.
    virtual QUOR_RESULT StartDut(const NrTrxNsftV7DutCommand& dut, uint32_t timeoutMs,
                                 NrTrxNsftV7DutResult& result) = 0;
    virtual std::string DutErrorText(QUOR_RESULT result) = 0;
    virtual void Fetch(const NrNsftTrxConfig& instrument, NrListModeInstResult& result) = 0;
    virtual bool IsCarkitMode() = 0;
    virtual void AddTxOffsets(const NrListPlanStage& stage, NrListModeInstResult& result) = 0;
    virtual void SaveInstResult(const NrListPlanStage& stage, uint32_t stageIndex,
                                const NrListModeInstResult& result) = 0;
    virtual void SaveDutResult(const NrListPlanStage& stage, uint32_t stageIndex,
                               const NrTrxNsftV7DutResult& result) = 0;
    virtual void AddRxOffsets(const NrListPlanStage& stage) = 0;

  protected:
    ~INrListStageCalls() = default;
};

// Runs every stage of `plan`; each saved stage's times are appended to `times`. A stage
// without steps is 3000 "Plan arrangement error"; a phone failure 4006 without a detail.
void RunNrListPlan(const NrListPlan& plan, INrListStageCalls& calls,
                   std::vector<NrListModeStageTime>& times);

// Milliseconds from `start` to `end` on a clock that wraps at midnight.
uint32_t NrListElapsedMs(uint32_t start, uint32_t end);

}  // namespace QUORCalibrationLibrary
