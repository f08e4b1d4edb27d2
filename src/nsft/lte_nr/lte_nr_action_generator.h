#pragma once
// The action-generation stage shared by the LTE sync-free and NR FR1 list-mode frameworks:
// one walk over the sorted steps packs them into list-mode commands (one phone sequencer run
// and one instrument list each) and lists the actions that execute those commands. The
// command limits decide where a command closes and where a new synchronisation starts; the
// framework subclass decides the limits, the sync and RSSI sub-actions and how the counters
// grow.

#include <cstdint>

#include "nsft/framework/stage_bases.h"
#include "nsft/lte_nr/lte_nr_command_limits.h"

namespace QUORCalibrationLibrary {

// The instrument and switch port of an action that addresses no port.
inline constexpr uint16_t kNoActionPort = 65535;

class LteNrFr1ActionGenerator : public ActionGenerator {
  public:
    explicit LteNrFr1ActionGenerator(TestFrameworkLogger* logger)
        : ActionGenerator(logger), m_rules(*logger) {}

    // 0, or the failure of the sub-action, command or sync that could not be built (the
    // vectors keep what was built so far).
    int GenerateAction(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                       RxTestcases& rx, TestSteps& steps, ListModeCommands& commands,
                       TestActions& actions) override;

    void PrintActions(const CommonTestInfo& info, TestSettings& settings,
                      const ListModeCommands& commands, const TestActions& actions) const;
    void PrintListModeCommandSteps(TestSettings& settings, const ListModeCommand& command) const;

  protected:
    virtual void InitCommandLimitInfo(CommonTestInfo& info, TestSettings& settings) = 0;
    // The uplink and downlink frequency of a band, for a dummy Tx sync on another band.
    virtual bool GetStepFrequency(uint16_t band, uint32_t* ul, uint32_t* dl) = 0;
    virtual int AddSubActionSync(CommonTestInfo& info, TestSettings& settings, const TestStep& step,
                                 ListModeCommand& command) = 0;
    virtual int AddRxRssiSubAction(const LteNrLatestStep& latest, CommonTestInfo& info,
                                   TestSettings& settings, const TestStep& step,
                                   ListModeCommand& command) = 0;
    // Appends one entry of the step; 1 when a dummy Tx sync cannot be redirected to its
    // trigger route or the counters refuse the sub-action.
    virtual int AddSubAction(CommonTestInfo& info, TestSettings& settings, const TestStep& step,
                             ListModeCommand& command, uint32_t subAction);
    // Opens a new command and its actions; actionIndex becomes that of its last phone action.
    virtual int AddCommandActions(CommonTestInfo& info, TestSettings& settings,
                                  const TestStep& step, uint32_t& actionIndex, TestActions& actions,
                                  ListModeCommands& commands);
    virtual bool IsMeetDutCmdSizeLimit(const LteNrCurrentCounts& current, const TestStep& step) = 0;
    virtual bool UpdateCurrentLimitInfo(const LteNrLatestStep& latest, CommonTestInfo& info,
                                        TestSettings& settings, const TestStep& step,
                                        uint32_t subAction) = 0;

    LteNrCommandLimitRules m_rules;
    LteNrLatestStep m_latest;
    LteNrSyncWaveform m_syncWaveform;
    LteNrCurrentCounts m_current;
    LteNrCommandLimits m_limits;

  private:
    int FailInvalidTestType(TestSettings& settings);
    int AddStep(CommonTestInfo& info, TestSettings& settings, const TestStep& step,
                ListModeCommand& command);
};

// "Test Action Count:(%d) / List Mode Command Count:(%d)", then a line per action, each phone
// command's entries under it.
void PrintListModeActions(TestFrameworkLogger& logger, const CommonTestInfo& info,
                          TestSettings& settings, const ListModeCommands& commands,
                          const TestActions& actions);
void PrintListModeCommandSteps(TestFrameworkLogger& logger, TestSettings& settings,
                               const ListModeCommand& command);

// "[<prefix>, TestCase: ...]": one list-mode entry with its test and power texts and path.
void PrintListModeStepInfo(TestFrameworkLogger& logger, TestSettings& settings,
                           const ListModeStepInfo& step, const char* prefix);

}  // namespace QUORCalibrationLibrary
