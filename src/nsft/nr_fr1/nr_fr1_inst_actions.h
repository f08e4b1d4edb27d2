#pragma once
// The instrument's side of an NR FR1 list-mode run: the list presetting, the list of each
// command, its start, the fetch of its Tx results and the stop, each checked by the instrument
// library's answer (its last error, else the operation's own code naming the call), and the
// car kits a command's ports are switched to and its cable loss averaged over.

#include <cstdint>
#include <string>
#include <vector>

#include "nsft/nr_fr1/nr_fr1_inst_command.h"
#include "nsft/nr_fr1/nr_fr1_test_info.h"

class CQuorErrorStatus;

namespace QUORCalibrationLibrary {

class TestFrameworkLogger;

// The car kits of one command: each side's distinct car kits in ascending order, and the two
// lists the averaged cable loss takes (Tx; main and diversity together).
struct NrFr1CommandCarkits {
    std::vector<uint8_t> tx, rxm, rxd;
    std::vector<uint8_t> txList, rxList;
};

// A list holds at most this many car kits per direction.
inline constexpr size_t kMaxCarkitsPerList = 16;

// Tx steps give their Tx car kit, Rx steps (RSSI, trigger, Rx update, sensitivity) the car
// kits of the paths their antenna mask names. BIFT opens no downlink port; a command whose Rx
// steps name no path opens the first step's car kits that are not bypassed. False when a list
// would hold more than 16 car kits.
bool CollectNrFr1CommandCarkits(bool bift, const std::vector<uint8_t>& bypassedCarkits,
                                const ListModeCommand& command, NrFr1CommandCarkits* out);

// One Tx result of a fetch and the phone step it belongs to.
struct NrFr1SavedTxResult {
    size_t stepIndex = 0;  // in the command's step list
    NrSfftListTxResult result{};
};

// The instruments inputs of a run, from what the framework knows.
NrFr1InstListInputs NrFr1InstListInputsOf(uint32_t handleId, TestFrameworkLogger& logger,
                                          const CommonTestInfo& info, TestSettings& settings,
                                          const NrFr1TestInfo& nr);

// The DUT handles an Rx step is measured for: the own handle alone, or with the instrument
// shared between DUTs the ones the instrument lists (at most 32). 1 with the status filled by
// the instrument's error when it does not answer.
uint32_t NrFr1RxHandlesOf(uint32_t handleId, bool sharedInstrument, std::vector<uint32_t>* handles,
                          CQuorErrorStatus* status);

class NrFr1InstActions {
  public:
    NrFr1InstActions(uint32_t handleId, TestFrameworkLogger* logger)
        : m_handleId(handleId), m_logger(logger) {}

    // Each answers 0, or 1 with the status filled.
    uint32_t PreSetting(bool triggerByRx, CQuorErrorStatus* status);
    uint32_t ConfigList(const NrFr1InstListInputs& inputs, const ListModeCommand& command,
                        CQuorErrorStatus* status);
    uint32_t StartList(bool triggerByRx, bool bift, CQuorErrorStatus* status);
    // The fetch of the configured list: one result slot per Tx sub-action of the command, in
    // order; the results of the measured steps (a dummy synchronisation's is skipped).
    uint32_t FetchResults(const ListModeCommand& command, CQuorErrorStatus* status);
    uint32_t StopList(CQuorErrorStatus* status);

    const NrFr1InstList& List() const { return m_list; }
    const std::vector<NrFr1SavedTxResult>& Saved() const { return m_saved; }
    // The Tx results the last fetch asked for, the dummy synchronisations' among them.
    size_t FetchedCount() const { return m_results.size(); }

  private:
    uint32_t Checked(const char* call, int result, int32_t ownCode, CQuorErrorStatus* status);

    uint32_t m_handleId;
    TestFrameworkLogger* m_logger;
    NrFr1InstList m_list;
    std::vector<NrSfftListTxResult> m_results;
    std::vector<NrFr1SavedTxResult> m_saved;
};

}  // namespace QUORCalibrationLibrary
