#pragma once
// NrFr1CommandGenerator: the NR FR1 list-mode command stage. Per command it presets the
// instrument once, switches its ports to the command's car kits and averages the cable loss
// over them, sends the command's list and starts it, then runs the phone's request (at once
// when the phone's own Tx starts the run or in BIFT; else it arms the phone for the downlink
// trigger and queries its report after the list), keeping what the instrument and the phone
// measured in the step reports with the cable loss of each step's port applied. After the last
// action the test cases' results are put in their checking order and the instrument's list is
// stopped.

#include <cstdint>
#include <vector>

#include "nsft/lte_nr/lte_nr_fr1_command_generator.h"
#include "nsft/nr_fr1/nr_fr1_confirm_check.h"
#include "nsft/nr_fr1/nr_fr1_dut_request.h"
#include "nsft/nr_fr1/nr_fr1_inst_actions.h"
#include "nsft/nr_fr1/nr_fr1_test_info.h"

namespace QUORCalibrationLibrary {

// The order the report stage walks the test cases in once the results are sorted: FDD cases
// first, each duplex group in reading order. The cases themselves stay where they are (steps
// and reports point at them).
struct NrFr1ResultWalk {
    std::vector<const TxTestcase*> tx;
    std::vector<const RxTestcase*> rx;
};

class NrFr1CommandGenerator : public LteNrFr1CommandGenerator {
  public:
    NrFr1CommandGenerator(uint32_t handleId, TestFrameworkLogger* logger, LteNrStepReports* reports,
                          const NrFr1TestInfo* nr, NrFr1ResultWalk* walk);

    int ExecuteDutAction(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                         RxTestcases& rx, ListModeCommands& commands,
                         const TestAction& action) override;
    int ExecuteInstAction(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                          RxTestcases& rx, ListModeCommands& commands,
                          const TestAction& action) override;
    int ExecuteSwitchAction(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                            RxTestcases& rx, ListModeCommands& commands,
                            const TestAction& action) override;
    void SortListModeCommands(TxTestcases& tx, RxTestcases& rx) override;
    int StopInstrumentListMode(TestSettings& settings) override;

    // The instrument's Tx results of the last fetch and the phone's readings of a confirm,
    // into the step reports; false with the status filled.
    bool SaveInstResults(TestSettings& settings, const ListModeCommand& command);
    bool SaveDutReadings(TestSettings& settings, const ListModeCommand& command,
                         const NrFr1ConfirmResult& result);

  private:
    int SetPortAndLoss(CommonTestInfo& info, TestSettings& settings,
                       const ListModeCommand& command);
    int StartList(CommonTestInfo& info, TestSettings& settings, const ListModeCommand& command);
    int ArmPhone(const ListModeCommand& command, const NrFr1DutRequest& request,
                 CQuorErrorStatus& status);
    // A confirm that failed its check: the failed step's description where the check names
    // the step, logged; 1.
    int ConfirmFailed(TestSettings& settings, const ListModeCommand& command,
                      const NrFr1ConfirmResult& result);
    int QueryReport(CommonTestInfo& info, TestSettings& settings, const ListModeCommand& command);
    const NrFr1InstListInputs& InputsOf(CommonTestInfo& info, TestSettings& settings);

    const NrFr1TestInfo* m_nr;
    NrFr1ResultWalk* m_walk;
    NrFr1InstActions m_instrument;
    NrFr1InstListInputs m_inputs;
    bool m_inputsKnown = false;
};

}  // namespace QUORCalibrationLibrary
