#pragma once
// The instrument's list of one NR FR2 list-mode command: one timed step per entry of the
// command, so the instrument sends the downlink and measures the uplink at the moments the
// phone's sequencer runs them, and the command's TX measurement steps in list order (the
// fetch gives one result each). The list owns its set-ups; its pointers stay valid while it
// lives and is not moved.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "foundation/status/quor_status.h"
#include "nsft/framework/framework_records.h"
#include "nsft/nr_fr2/nr_fr2_list_settings.h"
#include "platform/instrument_nr_fr2_list_records.h"

namespace QUORCalibrationLibrary {

struct Fr2InstListInputs {
    uint32_t handleId = 0;
    const ListModeTimingInfo* timing = nullptr;
    double downlinkSyncPowerDbm = 0;
    const std::map<Fr2PortPair, Fr2ListTxCase>* txSyncCases = nullptr;
    const std::map<Fr2PortPair, Fr2ListRxCase>* rxSyncCases = nullptr;
    // In AIF-only mode the phone's IF of each case, by case number (uplink, downlink); null
    // outside it.
    const std::map<uint16_t, uint32_t>* uplinkIfKhz = nullptr;
    const std::map<uint16_t, uint32_t>* downlinkIfKhz = nullptr;
};

class Fr2InstList {
  public:
    Fr2InstList() = default;
    Fr2InstList(const Fr2InstList&) = delete;
    Fr2InstList& operator=(const Fr2InstList&) = delete;

    // 1 with 3000 "Plan arrangement error" in the status for an entry of an unknown action, a
    // missing sync case or power step; the lines of a failure go to `errors`.
    int Build(const ListModeCommand& command, const TestAction& action,
              const Fr2InstListInputs& inputs, CQuorErrorStatus& status,
              std::vector<std::string>* errors);

    NrFr2InstList List() const {
        return {static_cast<uint32_t>(m_steps.size()), m_steps.empty() ? nullptr : m_steps.data()};
    }
    const std::vector<NrFr2ListStep>& Steps() const { return m_steps; }
    // The entries measured by the instrument's SFFT_TX steps, in list order.
    const std::vector<ListModeStepInfo>& TxMeasurements() const { return m_txMeasurements; }

  private:
    std::vector<NrFr2ListStep> m_steps;
    std::deque<NrFr2TradTxStepConfig> m_tx;
    std::deque<NrFr2ListRxConfig> m_rx;
    std::deque<NrFr2ListFrequency> m_frequencies;
    std::vector<ListModeStepInfo> m_txMeasurements;
};

// The OTA losses the instrument applies for a command: one entry per transmitting or
// receiving entry (band, head, polarisation, direction), in entry order. 1 with 3000 and the
// null-pointer detail of "txTestcase" or "rxTestcase" when the command's ports have no sync
// case of that direction.
int BuildFr2OtaLosses(const ListModeCommand& command, const TestAction& action,
                      const Fr2InstListInputs& inputs, CQuorErrorStatus& status,
                      std::vector<NrFr2OtaPortSetting>& losses, std::vector<std::string>* errors);

// The step type's name in the command log.
const char* Fr2InstStepTypeName(uint32_t type);

}  // namespace QUORCalibrationLibrary
