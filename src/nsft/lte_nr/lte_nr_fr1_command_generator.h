#pragma once
// LteNrFr1CommandGenerator: what the LTE sync-free and NR FR1 command generators share: the
// post action after the last action (the step reports put in order, then the instrument's list
// stopped unless the phone measured alone) and the check that the phone found every band of a
// command calibrated.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/status/status_tables.h"
#include "nsft/framework/stage_bases.h"
#include "nsft/lte_nr/lte_nr_step_reports.h"
#include "platform/instrument_lte_sfft_list_records.h"
#include "platform/instrument_port_records.h"

class CQuorErrorStatus;

namespace QUORCalibrationLibrary {

class CRfPortHandleClass;

class LteNrFr1CommandGenerator : public CommandGenerator {
  public:
    LteNrFr1CommandGenerator(uint32_t handleId, TestFrameworkLogger* logger,
                             LteNrStepReports* reports)
        : CommandGenerator(handleId, logger), m_reports(reports) {}

    int ExecutePostAction(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                          RxTestcases& rx) override;
    virtual void SortListModeCommands(TxTestcases& tx, RxTestcases& rx);
    virtual int StopInstrumentListMode(TestSettings& settings) = 0;

  protected:
    // The summary of the command the action names, logged before its sequencer starts: the
    // title with the test mode and the command's place, then per direction the step count and
    // each distinct test case, band, bandwidth, test path, frequency, power (and for Tx the
    // MCS and RB length) of its measuring entries.
    void PrintListModeCommandSummary(const CommonTestInfo& info, TestSettings& settings,
                                     const ListModeCommands& commands, const TestAction& action);

    // Compensates the averaged loss of a command's car kits on each handle listed (the DUTs
    // sharing the instrument, or this DUT alone): every DUT's cables through its own handle and
    // tables, `own` speaking for this DUT only. `listed` when the handles are the instrument's
    // list of sharing DUTs: each is then named in a line. Throws the port's status on a failed
    // call.
    void ConfigCarkitLossPerHandle(CRfPortHandleClass& own, E_RAT_INDEX_T rat,
                                   const std::vector<uint32_t>& handles, bool listed, uint16_t band,
                                   const std::vector<uint8_t>& tx, const std::vector<uint8_t>& rx,
                                   CQuorErrorStatus* status);

    LteNrStepReports* m_reports;
};

// The instrument failure rule of a list-mode step: 0 for a result the instrument's last error
// lets pass; otherwise the failure line "<prefix> -- Failed -- FunctionCall:(<name>),
// ReturnStatus:(<result>)" and, when the instrument named no cause (5011), the step's own
// `code` with the call's name as its text; 1.
int ListInstrumentOutcome(TestFrameworkLogger& logger, uint32_t handleId, int result,
                          const char* name, int32_t code, const char* failedPrefix,
                          CQuorErrorStatus& status);

// The LTE list-mode presetting of a run (its duplex kinds from the settings) and its dump.
LteNsftListPreSetting LteListPreSettingOf(const TestSettings& settings);
std::string LteListPreSettingJson(const LteNsftListPreSetting& record);

// A car-kit list as the instrument's loss call takes it (at most its capacity).
CarkitList CarkitListOf(const std::vector<uint8_t>& carkits);

// The confirm result of each sub-action, in command order (the 16-bit value at byte 2 of its
// 8-byte confirm unit).
// 0 when no measuring sub-action answered "not calibrated" (2); otherwise 1, with 4006 "Band
// <b1>,<b2> is not calibrated before testing" (each band once, first seen first).
int IsAllBandsCalibrated(TestFrameworkLogger& logger, const std::vector<uint16_t>& results,
                         const std::vector<ListModeStepInfo>& steps, CQuorErrorStatus& status);

}  // namespace QUORCalibrationLibrary
