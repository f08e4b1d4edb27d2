#pragma once
// The TAS step rule: the test cases crossed with the phone's TAS verify list. Every verify
// entry names a band, the Tx and Rx routes, the TAS states to force and the car kits the phone
// sends and receives on in that state. A power step gives one Tx PUSCH step per entry whose
// Tx car kit is the power step's; an Rx test case gives one or two Rx RSSI steps per entry
// with usable Rx car kits. The rule reads the route attributes, ports and car-kit mapping
// through the lookups it is handed, so it runs without a phone.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "handle_view/target_information.h"
#include "nsft/framework/stage_bases.h"

namespace QUORCalibrationLibrary {

inline constexpr uint8_t kTasNoCarkit = 255;     // the entry has no path of this direction
inline constexpr uint8_t kTasDummyCarkit = 254;  // a diversity path that is not wired

// What one verify entry says, by name.
struct TasVerifyEntryView {
    uint16_t band, txRoute, rxRoute;
    uint8_t txState, rxState;
    uint8_t txPathLogic, txAntenna, txCarkit;
    uint8_t rxmCarkit, rxdCarkit;
    uint8_t rxmAntenna, rxdAntenna;
};
TasVerifyEntryView ViewOf(const MMTST_TAS_VERIFY_INFO_T& entry);

struct TasTxCaseExtra {
    int32_t uplinkCid = -1;            // -1: the case names no CID
    std::vector<uint8_t> stepCarkits;  // one per power step
};

struct TasStepLookups {
    // The CID of a Tx route (attribute 7 of its test path); -1 when unreadable.
    std::function<int32_t(uint16_t txRoute)> txRouteCid;
    // The instrument port of (band, port type 0 Tx / 1 Rx, car kit).
    std::function<uint16_t(uint16_t band, uint32_t portType, uint8_t carkit)> rfPort;
    // The Tx car kit a Tx route of the route table is wired to.
    std::function<uint8_t(uint16_t txRoute)> txRouteCarkit;
};

struct TasStepInputs {
    uint32_t rat = kStepRatLte;  // 0 LTE, 1 NR FR1
    std::vector<MMTST_TAS_VERIFY_INFO_T> verifyList;
    std::vector<uint32_t> txBandwidths, rxBandwidths;
    std::vector<uint8_t> bypassedCarkits;
    bool rxBroadcast = false;  // the setting's wish and the instrument's support together
    // What the TAS loader reads for each Tx test case beyond the shared record, by list
    // position: its uplink CID and the car kit of each power step.
    std::vector<TasTxCaseExtra> txExtras;
    const std::vector<RouteTableEntry>* txRouteTable = nullptr;
    TasStepLookups lookups;
};

// A line the generation logs, with its logger level (2 information, 5 a failed lookup).
struct TasNoteLine {
    int32_t level;
    std::string text;
};

// What the generation had to report besides its steps.
struct TasStepNotes {
    std::vector<TasNoteLine> log;               // the bypass and lookup lines, in order
    std::vector<uint16_t> triggerMissingBands;  // bands whose Rx steps found no Tx trigger route
};

// Append the Tx PUSCH steps, the Rx RSSI steps, or both in that order.
void GenerateTasTxSteps(const TasStepInputs& in, const TxTestcases& tx, TestSteps& steps,
                        TasStepNotes& notes);
void GenerateTasRxSteps(const TasStepInputs& in, const RxTestcases& rx, TestSteps& steps,
                        TasStepNotes& notes);
void GenerateTasSteps(const TasStepInputs& in, const TxTestcases& tx, const RxTestcases& rx,
                      TestSteps& steps, TasStepNotes& notes);

struct TasRxSync {
    uint16_t rxRoute = 0;
    uint8_t rxmCarkit = 0, rxdCarkit = 0;
};
// The first entry of the band and states with a real Rx-main and Rx-diversity car kit.
bool FindTasRxSync(const std::vector<MMTST_TAS_VERIFY_INFO_T>& list, uint16_t band, uint8_t txState,
                   uint8_t rxState, TasRxSync& out);

// The first Tx route of the band (then of any other band, in table order) whose car kit is
// not bypassed.
bool FindTasTxTrigger(const std::vector<RouteTableEntry>& table,
                      const std::function<uint8_t(uint16_t)>& routeCarkit,
                      const std::vector<uint8_t>& bypassed, uint16_t band, uint16_t& route,
                      uint8_t& carkit);

}  // namespace QUORCalibrationLibrary
