#pragma once
// LteNsftSfftCommandGenerator: stage 5 of the LTE sync-free list-mode framework. Per command it
// presets the instrument, switches its ports and configures the averaged cable loss, sends
// and starts the instrument's list, runs the phone's sequencer (at once under the Tx trigger
// and in BIFT, armed for the downlink under the Rx trigger and queried afterwards), and keeps
// what the phone and the instrument measured in the step reports.

#include <cstdint>
#include <vector>

#include "nsft/lte_nr/lte_nr_fr1_command_generator.h"
#include "nsft/lte_sfft/lte_sfft_inst_list.h"
#include "nsft/lte_sfft/lte_sfft_rules.h"
#include "platform/instrument_lte_sfft_list_records.h"

namespace QUORCalibrationLibrary {

class LteNsftSfftCommandGenerator : public LteNrFr1CommandGenerator {
  public:
    LteNsftSfftCommandGenerator(uint32_t handleId, TestFrameworkLogger* logger,
                                LteNrStepReports* reports, const LteSfftRunInfo* run);

    int ExecuteDutAction(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                         RxTestcases& rx, ListModeCommands& commands,
                         const TestAction& action) override;
    int ExecuteInstAction(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                          RxTestcases& rx, ListModeCommands& commands,
                          const TestAction& action) override;
    int ExecuteSwitchAction(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                            RxTestcases& rx, ListModeCommands& commands,
                            const TestAction& action) override;
    int StopInstrumentListMode(TestSettings& settings) override;

    // Reads the phone's confirm of a command into the step reports; 0 when every sub-action
    // answered as expected.
    int SaveDutResult(CommonTestInfo& info, TestSettings& settings, const ListModeCommand& command,
                      const std::vector<uint8_t>& confirm);

  private:
    int StartListModeTx(CommonTestInfo& info, TestSettings& settings,
                        const ListModeCommand& command);
    int StartListModeRx(CommonTestInfo& info, TestSettings& settings,
                        const ListModeCommand& command);
    int GetListModeReport(CommonTestInfo& info, TestSettings& settings,
                          const ListModeCommand& command);

    int PreSetting(TestSettings& settings);
    int SetPortAndLoss(CommonTestInfo& info, TestSettings& settings,
                       const ListModeCommand& command);
    int ConfigListMode(CommonTestInfo& info, TestSettings& settings,
                       const ListModeCommand& command);
    int StartListMode(CommonTestInfo& info, TestSettings& settings);
    int FetchResult(CommonTestInfo& info, TestSettings& settings, const ListModeCommand& command);
    // The instrument call's outcome: 0, or 1 with the status filled (5011 becomes `code`).
    int InstrumentOutcome(TestSettings& settings, int result, const char* name, int32_t code,
                          const char* failedPrefix);
    bool SharedHandles(CommonTestInfo& info, TestSettings& settings,
                       std::vector<uint32_t>* handles);
    // Adds the cable-loss offset of the step's port (`portKind` 0 Tx, 1 main, 2 diversity) to a
    // reading; false, with the status filled, when the instrument answered no loss for it.
    bool AddOffset(TestSettings& settings, const ListModeStepInfo& step, uint32_t portKind,
                   double* value);

    bool SaveTxFetch(CommonTestInfo& info, TestSettings& settings, size_t index,
                     const uint8_t* record, const ListModeStepInfo& step);
    bool SaveRxRssi(CommonTestInfo& info, TestSettings& settings, size_t index,
                    const uint8_t* record, const ListModeStepInfo& step, bool singlePath);
    // The four-tone answer (with the per-tone reports when the phone gives them) into the
    // step's report: each wanted path's sensitivity and first tone's SNR, with the per-tone
    // reports its RSSI and every tone's frequency error.
    // A search's status other than 0 logged and failed (4006); false for 0.
    bool SensStatusFails(TestSettings& settings, size_t index, int8_t status);
    bool SaveRxSensFourTone(TestSettings& settings, size_t index, const uint8_t* record,
                            const ListModeStepInfo& step, bool toneReports);
    bool SaveRxSens(CommonTestInfo& info, TestSettings& settings, size_t index,
                    const uint8_t* record, const ListModeStepInfo& step);

    const LteSfftRunInfo* m_run;
    LteSfftInstList m_instList;
    std::vector<LteSfftListTxResult> m_instResults;
};

}  // namespace QUORCalibrationLibrary
