#pragma once
// A list-mode framework's own half of the LTE/NR FR1 action generator, as small as the tests
// need: the limits are handed in, a Tx step synchronises with SYNC_TX, an Rx step through a
// dummy Tx sync (trigger by Tx) or a trigger entry (trigger by Rx), and the counters count
// the step entries and the NR request and confirm bytes.

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "nsft/lte_nr/lte_nr_action_generator.h"

namespace QUORCalibrationLibrary {
namespace lte_nr_testing {

class ListFrameworkGenerator : public LteNrFr1ActionGenerator {
  public:
    ListFrameworkGenerator(TestFrameworkLogger* logger, const LteNrCommandLimits& limits)
        : LteNrFr1ActionGenerator(logger), m_configured(limits) {}

    std::map<uint16_t, std::pair<uint32_t, uint32_t>> bandFrequencies;
    uint32_t refusedSubAction = ~0u;  // UpdateCurrentLimitInfo refuses this sub-action

  protected:
    void InitCommandLimitInfo(CommonTestInfo&, TestSettings&) override { m_limits = m_configured; }
    bool GetStepFrequency(uint16_t band, uint32_t* ul, uint32_t* dl) override {
        const auto found = bandFrequencies.find(band);
        if (found == bandFrequencies.end()) {
            return false;
        }
        *ul = found->second.first, *dl = found->second.second;
        return true;
    }
    int AddSubActionSync(CommonTestInfo& info, TestSettings& settings, const TestStep& step,
                         ListModeCommand& command) override {
        if (step.testType == TEST_TYPE_PUSCH_TX) {
            return AddSubAction(info, settings, step, command, DUT_LIST_MODE_ACTION_TYPE_SYNC_TX);
        }
        const uint32_t sync = info.enableTriggerByRx ? DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX
                                                     : DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY;
        if (const int result = AddSubAction(info, settings, step, command, sync)) {
            return result;
        }
        return AddSubAction(info, settings, step, command,
                            step.testType == TEST_TYPE_MIX_RX ? DUT_LIST_MODE_ACTION_TYPE_RSSI_RX
                                                              : DUT_LIST_MODE_ACTION_TYPE_SEN_RX);
    }
    int AddRxRssiSubAction(const LteNrLatestStep&, CommonTestInfo& info, TestSettings& settings,
                           const TestStep& step, ListModeCommand& command) override {
        return AddSubAction(info, settings, step, command, DUT_LIST_MODE_ACTION_TYPE_RSSI_RX);
    }
    bool IsMeetDutCmdSizeLimit(const LteNrCurrentCounts& current, const TestStep& step) override {
        return m_rules.IsMeetDutCmdSizeLimit(m_limits, current, step, kNrFr1CommandSizes);
    }
    bool UpdateCurrentLimitInfo(const LteNrLatestStep&, CommonTestInfo&, TestSettings&,
                                const TestStep& step, uint32_t subAction) override {
        if (subAction == refusedSubAction) {
            return false;
        }
        ++m_current.currentSequencerStep;
        switch (subAction) {
            case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX:
            case DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE:
                ++m_current.commandTxSteps, ++m_current.syncTxSteps;
                m_current.requestBytes += kNrFr1CommandSizes.txRequest;
                m_current.confirmBytes += kNrFr1CommandSizes.txConfirm;
                break;
            case DUT_LIST_MODE_ACTION_TYPE_RSSI_RX:
            case DUT_LIST_MODE_ACTION_TYPE_SEN_RX:
                ++m_current.commandRxSteps[step.fr1Param.antennaMask == 2 ? 1 : 0];
                ++m_current.syncRxSteps;
                break;
            default:
                break;
        }
        return true;
    }

  private:
    LteNrCommandLimits m_configured;
};

}  // namespace lte_nr_testing
}  // namespace QUORCalibrationLibrary
