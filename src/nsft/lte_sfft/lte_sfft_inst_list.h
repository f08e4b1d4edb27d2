#pragma once
// The instrument's list for one LTE list-mode command: each phone sub-action that the
// instrument must follow becomes one of its steps (a Tx start, a Tx measurement, an RSSI or
// sensitivity downlink, a frequency change, a stop), with its width in ms and the step info
// the instrument reads. The list owns its steps and infos, so the command it hands out stays
// valid until the next build.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "nsft/framework/framework_records.h"
#include "platform/instrument_lte_sfft_list_records.h"
#include "target/lte_band_records.h"

namespace QUORCalibrationLibrary {

class TestFrameworkLogger;

// What the list needs besides the command.
struct LteSfftInstListContext {
    uint8_t otfcSupported = 0;
    uint8_t extraBandInfoSupported = 0;
    std::vector<uint16_t> extraBands;
    std::vector<S_LTE_EXTRA_BAND_RECORD_T> extraBandInfo;
    // The phone's four-tone sensitivity feature: enabled and supported, and its tone count.
    bool fourToneInForce = false;
    uint32_t toneCount = 0;
    // The DUT handles that take part in an Rx step (the own handle alone without sharing).
    std::vector<uint32_t> handles;
};

class LteSfftInstList {
  public:
    // False (logged) when a frequency change has no step after it, a changing step of the
    // downlink-triggered list no Rx step, a stop opens the command, or the list cannot be held.
    bool Build(TestFrameworkLogger& logger, const CommonTestInfo& info, TestSettings& settings,
               const ListModeCommand& command, const LteSfftInstListContext& context);
    void Release();
    const SfftListCmd* Command() const { return m_built ? &m_command : nullptr; }
    // The step info of step k by its kind and the trigger mode (null when it carries none).
    const SfftListTxStepInfo* TxInfo(size_t k) const;
    const SfftListRxStepInfo* RxInfo(size_t k) const;
    // The list's level-2 header line and level-1 step lines.
    void Print(TestFrameworkLogger& logger) const;
    // The list as one JSON object, every step with its info.
    std::string Json() const;
    // The number of Tx results a fetch of the list answers.
    uint32_t TxResultCount() const;
    // The sub-action index each Tx result belongs to (the dummy's result included).
    const std::vector<size_t>& TxResultSources() const { return m_txSources; }

  private:
    bool BuildSteps(TestFrameworkLogger& logger, const CommonTestInfo& info, TestSettings& settings,
                    const ListModeCommand& command, const LteSfftInstListContext& context);
    SfftListTxStepInfo* NewTx() { return &m_txInfos.emplace_back(); }
    SfftListRxStepInfo* NewRx() { return &m_rxInfos.emplace_back(); }

    bool m_built = false;
    SfftListCmd m_command{};
    std::vector<SfftListStepCmd> m_steps;
    std::deque<SfftListTxStepInfo> m_txInfos;
    std::deque<SfftListRxStepInfo> m_rxInfos;
    std::vector<size_t> m_txSources;
};

}  // namespace QUORCalibrationLibrary
