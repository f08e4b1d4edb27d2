#pragma once
// The NR FR2 list mode's plan, as values: the steps of the test cases (one per power step and
// polarisation, RX ones per kind of measurement), their order, and the list-mode commands
// with the actions that run them. A command serves one port pair: it starts with the pair's
// sync, and holds the frequency changes, TX starts, stops and configuration updates its
// measurements need; the six actions of a command switch the port, set up the instrument's
// port and losses, start its list, run the phone's list and fetch the results.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/status/quor_status.h"
#include "nsft/framework/framework_records.h"
#include "nsft/nr_fr2/nr_fr2_list_settings.h"

namespace QUORCalibrationLibrary {

inline constexpr uint32_t kFr2NoCommand = 0xFFFFFFFF;
inline constexpr int32_t kFr2NoPolar = 2;
// A phone request holds at most this many 568-byte entries (63,488 bytes).
inline constexpr size_t kFr2MaxEntriesPerCommand = 111;

struct Fr2ListPlanFacts {
    uint8_t aifOnlyTest = 0;                           // "Enable AIF only Test"
    uint8_t aifOnlySupported = 0;                      // the phone offers the AIF-only environment
    uint32_t fr2SfftSupport = 0;                       // the phone's FR2 SFFT capability value
    std::vector<uint32_t> txBandwidths, rxBandwidths;  // the measured bandwidths, MHz
    uint8_t enableRxSfft = 1;
};

// Appends the steps of the cases; false (5005 in the status) when the instrument has no ports
// for a head and polarisation a case uses. The steps point into the case vectors.
bool GenerateFr2ListSteps(const Fr2ListPlanFacts& facts, const std::vector<Fr2ListTxCase>& tx,
                          const std::vector<Fr2ListRxCase>& rx, const Fr2PortLookup& ports,
                          CQuorErrorStatus& status, std::vector<TestStep>& steps);

// Switch port first, then instrument port, bandwidth, band, frequency and test type; steps
// equal in all keep their order.
void OrderFr2ListSteps(std::vector<TestStep>& steps);

// Appends the commands and actions of the ordered steps; 1 with the status filled when a port
// pair has no RX sync case (3000) or a step follows one of an unknown kind, 0 otherwise. The
// lines of a failure go to `errors`.
int GenerateFr2ListActions(const std::vector<TestStep>& steps,
                           const std::map<Fr2PortPair, Fr2ListRxCase>& rxSyncCases,
                           const Fr2ListPlanFacts& facts, CQuorErrorStatus& status,
                           std::vector<ListModeCommand>& commands, std::vector<TestAction>& actions,
                           std::vector<std::string>* errors);

// The commands of a run, as the JSON command log labels them.
enum class Fr2ListCommandKind : uint8_t {
    kDutList,
    kDutTiming,
    kInstPort,
    kPreSetting,
    kListInit,
    kListFetch,
    kOtaLoss,
    kSwitchPort,
};
const char* Fr2ListCommandLabel(Fr2ListCommandKind kind);

}  // namespace QUORCalibrationLibrary
