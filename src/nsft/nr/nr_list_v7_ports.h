#pragma once
// The instrument ports and cable losses of one NR list-mode stage: which switches and loss
// set-ups the stage needs before it is sent, and the cable-loss offsets its results take
// afterwards, per route and path by the car kit each used. A value rule: the port calls come
// out as a list the item makes in order, and the offsets of a car kit come in as a function.

#include <cstdint>
#include <functional>
#include <vector>

#include "nsft/nr/nr_list_v7_commands.h"
#include "platform/instrument_nr_nsft_records.h"
#include "platform/instrument_port_records.h"

namespace QUORCalibrationLibrary {

enum class NrListPortCall : uint8_t {
    kSwitchTx,                   // Tx port and cable loss of `carkit`
    kSwitchRx,                   // Rx port and cable loss of `carkit`
    kSwitchRxBroadcast,          // both Rx paths' ports, `carkit` main, `diversityCarkit`
    kRxBroadcastLossForCarkits,  // the broadcast loss of those two
    kMultiCarkitAvgLoss,         // the loss averaged over `txList` and `rxList`
    kConfigMultiplePort,         // the instrument switches `txList` itself, step by step
    kRxBroadcastLoss,            // the broadcast loss over `rxList`
};

struct NrListPortAction {
    NrListPortCall call = NrListPortCall::kSwitchTx;
    uint16_t band = 0;
    int8_t carkit = 0;
    int8_t diversityCarkit = 0;
    uint8_t configFlag = 0;
    CarkitList txList{};
    CarkitList rxList{};
};

// The distinct car kits of the steps, ascending: Tx, or the main and diversity ones together.
CarkitList CollectNrListTxCarkits(const std::vector<NrListCommandStep>& steps);
CarkitList CollectNrListRxCarkits(const std::vector<NrListCommandStep>& steps);

// The port calls of a stage. With ports switching inside the sequence the instrument switches
// them and only the losses are set up (nothing in car-kit mode); otherwise the stage's first
// step (all share their car kits) switches them once.
std::vector<NrListPortAction> PlanNrListStagePorts(const std::vector<NrListCommandStep>& steps,
                                                   uint32_t bandCount, bool switchPortInSequence,
                                                   bool carkitMode);

// The offset (dB) a car kit's cable adds at a band and frequency (100 kHz units).
using NrListLossOffset =
    std::function<double(uint16_t band, uint32_t frequency100Khz, int8_t carkit)>;
// Every measured Tx step of the stage's Tx routes gets its route's Tx car-kit offset.
void AddNrListTxCableLossOffsets(const std::vector<NrListCommandStep>& steps,
                                 NrListModeInstResult& result, const NrListLossOffset& txOffset,
                                 NrListLogLines& lines);
// Every RSSI the steps' Rx descriptors filled in their test cases' Rx route reports gets the
// Rx offset of its path's car kit, once: reports other steps filled are left to them.
void AddNrListRxCableLossOffsets(const std::vector<NrListCommandStep>& steps,
                                 const NrListLossOffset& rxOffset, NrListLogLines& lines);

}  // namespace QUORCalibrationLibrary
