#pragma once
// The two records one stage of the NR list-mode plan becomes: the phone's sequence and the
// instrument's, filled slot for slot from the stage's steps (band slot posX, frequency slot
// posY), and the instrument record's log, which is also where its bounds are checked. A value
// rule: the phone's power translation, the Rx strategy's downlink powers and the RB counts
// come in as functions, so a test fills the records from a hand-made stage.
//
// Failures are thrown as CQuorErrorStatus with the code and detail; the item adds its name.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/status/quor_status.h"

#include "nsft/nr/nr_list_v7_plan.h"
#include "nsft/nr/nr_list_v7_print.h"
#include "nsft/nr/nr_list_v7_steps.h"
#include "platform/instrument_nr_nsft_records.h"
#include "platform/quor_core_nr_nsft_records.h"

namespace QUORCalibrationLibrary {

// One placed step: where it sits, its unit and what the unit's lookups found.
struct NrListCommandStep {
    const NrListPlanStep* step = nullptr;
    const NrListModeTestUnit* unit = nullptr;
    NrListStepDetail detail;
};

struct NrListCommandSettings {
    NrListModeTiming timing;
    uint8_t phyCellId = 0;
    uint8_t mprMode = 1;  // 1: the phone applies MPR
    uint8_t closeLoopDisable = 0;
    double dlSyncPowerDbm = -50.0;
    bool switchPort = false;  // ports switch inside a sequence
    bool ratCapabilityFlag = false;
    // The power the phone transmits for a configured one (999: the route's maximum).
    std::function<float(uint16_t txRoute, uint8_t bandwidthMhz, float powerDbm)> txPower;
    // The downlink power of an Rx step.
    std::function<float(const NrNsftRxStepCfg& rx, const NsftNrRxTestStepInfo& step)> rxPower;
    // The maximum RB count of a bandwidth at an SCS code.
    std::function<uint32_t(uint8_t bandwidthMhz, uint8_t scs)> rbCount;
};

// What a step of a type without Tx (or without Rx) still sends: one Tx step of 20 dBm, RB 0
// length 1, MCS 1, with margins of 2 dB and nothing checked; one Rx step at -70 dBm.
inline constexpr float kNrListDefaultTxPowerDbm = 20.0f;
inline constexpr float kNrListDefaultRxPowerDbm = -70.0f;

// A fill's refusal, naming the operation of the record that refused it (the one whose name
// the failure is logged under).
class NrListFillRefusal : public CQuorErrorStatus {
  public:
    NrListFillRefusal(const char* operation, int32_t code, const std::string& detail);
    const char* Operation() const { return m_operation; }

  private:
    const char* m_operation;
};

// `command` zero-filled by the caller; the fill's log lines (one per step, each Rx power the
// instrument gets, and the line of a refusal) are appended to `lines`. An SCS code other than
// 0 or 1 is 3000 "Invalid ENUM: NL1TST_SCS_E"; a step with Rx but no Rx steps 3000 "Plan
// arrangement error"; both thrown as an `NrListFillRefusal`.
void FillNrListDutCommand(const NrListCommandSettings& settings, const NrListPlanStage& stage,
                          const std::vector<NrListCommandStep>& steps,
                          NrTrxNsftV7DutCommand& command, NrListLogLines& lines);
void FillNrListInstrumentCommand(const NrListCommandSettings& settings,
                                 const NrListPlanStage& stage,
                                 const std::vector<NrListCommandStep>& steps,
                                 NrNsftTrxConfig& command, NrListLogLines& lines);
// The record's log lines, appended to `lines` up to the first count outside its bounds
// (band slots 1..8, frequency slots 1..8, routes 1..8, Tx steps 1..8, Rx steps 1..5), which
// adds an error line and is 3000 "Plan arrangement error", thrown as an `NrListFillRefusal` of
// the printer that refused it (the record's, or its Tx or Rx steps').
void PrintNrListInstrumentCommand(const NrNsftTrxConfig& command, NrListLogLines& lines);

}  // namespace QUORCalibrationLibrary
