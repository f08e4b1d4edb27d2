/*
 * Recognises, starts and updates the V7 Tx steps, and keeps the list of LTE Rx ports open on the
 * instrument. The Tx calls translate their requests into the shared traditional step and hand it
 * to StartLteTradCarrier, StartNsftTxStep or UpdateLteTradStep. ChangeLteRxPorts edits the
 * open-port list in NsftState and assigns ports to antennas by cable; FollowLteRouteCarkits
 * reassigns the same ports by car kit once an Rx route is known. The later of the two assignments
 * replaces the earlier, so the ports must be open before a synchronised PUSCH for its car-kit
 * assignment to hold.
 */
#include "bench/nsft/lte_trad_v7_link.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench/mmrf/lte_tx_state.h"
#include "bench/model/bench.h"
#include "bench/model/capability_profile.h"
#include "bench/model/result_codes.h"
#include "bench/model/simulated_rf_ports.h"
#include "bench/nsft/lte_trad_v5_link.h"
#include "bench/nsft/nsft_kpi.h"
#include "bench/nsft/nsft_model.h"
#include "bench/nsft/nsft_state.h"
#include "quorsim/nsft.h"

namespace quorsim {

namespace Q = QUORCalibrationLibrary;

namespace {

constexpr std::uint16_t kHeaderValue = 4096;
constexpr std::size_t kLteGenerationItem = 22;
constexpr std::uint8_t kWithSync = 1, kWithoutSync = 2;
constexpr int kDiversityDirection = 2;  // the cable-loss direction of the diversity antenna
constexpr std::uint8_t kRouteBit = 0x1, kPowerBit = 0x2, kAllocationBit = 0x4,
                       kModulationBit = Q::kErfTxCfgUpdateV7Bit;

// The generation sits in bits 2 to 9 and counts only while bit 0 is set: word 0x15 gives 0x15 >> 2
// = 5, but 0x14 gives 0, which IsLteTradV7Pusch turns down as too old.
std::uint32_t LteGeneration(int handle) {
    const std::uint32_t word =
        capability::Profile(handle).lte[capability::kLteFirstCalibrationItem + kLteGenerationItem];
    return (word & 1u) != 0 ? (word >> 2) & 0xFFu : 0u;
}

}  // namespace

bool IsLteTradV7Pusch(int handle, const Q::ErfTxPuschV5Req& request) {
    Q::LteTxPuschV5Form form{};
    // Copying the bytes instead of casting the pointer keeps clear of alignment and aliasing
    // rules; the request must be at least as large as the form.
    std::memcpy(&form, &request, sizeof form);
    const std::uint8_t sync = form.carriers[0].enableCsr;
    return LteGeneration(handle) >= 5 && form.command == 1 && form.headerValue == kHeaderValue &&
           form.headerFlag == 1 && (sync == kWithSync || sync == kWithoutSync);
}

// Expects a request that IsLteTradV7Pusch has accepted: an enableCsr other than 1 is run here as a
// step without sync.
int StartLteTradV7Pusch(Bench& bench, int handle, const Q::ErfTxPuschV5Req& request,
                        unsigned char& status) {
    Q::LteTxPuschV5Form form{};
    std::memcpy(&form, &request, sizeof form);
    const Q::LteTxPuschV5CarrierBlock& c = form.carriers[0];
    // A synchronised step listens on the Rx route the phone's table gives the Tx route.
    if (c.enableCsr == kWithSync) {
        // The ports are reassigned before the carrier starts because the sync happens during that
        // start and has to hear the cell through this route's car kits. A Tx route without a table
        // entry leaves the ports alone.
        const NsftPhone phone = NsftState::Instance().Phones().Get(handle);
        const auto sync = phone.lteTxSyncRoutes.find(c.route);
        if (sync != phone.lteTxSyncRoutes.end()) {
            FollowLteRouteCarkits(bench, handle, sync->second);
        }
    }
    return StartLteTradCarrier(bench, handle, c, true, c.enableCsr == kWithSync, status);
}

int StartLteSfftV7Pusch(Bench& bench, int handle, const Q::ErfTxSfftPuschV7Req& r,
                        unsigned int& status) {
    // Cleared ahead of the checks, so a refused request also leaves a status of 0.
    status = 0;
    // A downlink frequency is required even though this form transmits without a sync.
    if (r.command != 1 || r.carrierCount != 1 || !LteRbCount(r.bandwidth) || r.ulFrequency == 0 ||
        r.dlFrequency == 0 || r.rxAntennas < 1 || r.rxAntennas > 3) {
        return kQuorInvalidArgument;
    }
    Q::LteTraditionalTxNsftRequest step{};
    step.band = r.band;
    step.duplexMode = r.duplexMode;
    step.tddConfig = r.tddConfig;
    step.tddSpecialSubframeConfig = r.tddSfConfig;
    step.ulFrequency = r.ulFrequency;
    step.ulBandwidth = r.bandwidth;
    step.rbOffset = r.rbOffset;
    step.rbLength = r.rbLength;
    step.mcs = r.mcs;
    step.txPower = r.powerX256;
    step.dlFrequency = r.dlFrequency;
    // A step that the model turns down gives the same result code as a malformed request, so the
    // caller cannot tell the two apart.
    return StartNsftTxStep(bench, handle, step, r.txRoute) ? kQuorOk : kQuorInvalidArgument;
}

int UpdateLteTradV7Tx(Bench& bench, int handle, const Q::ErfTxCfgUpdateV7Req& update) {
    // A bit outside this set makes UpdateLteTradStep refuse the update, so a new field needs its
    // bit added here as well as its copy below.
    constexpr std::uint8_t kKnown = kRouteBit | kPowerBit | kAllocationBit | kModulationBit;
    return UpdateLteTradStep(bench, handle, update.changeMask, kKnown,
                             [&](Q::LteTraditionalTxNsftRequest& step, std::uint16_t& route) {
                                 ApplyRouteAndPower(update.changeMask, update.route,
                                                    update.powerX256, step, route);
                                 // Offset and length share one bit, so an update meant to change
                                 // one of them must repeat the current value of the other.
                                 if ((update.changeMask & kAllocationBit) != 0) {
                                     step.rbOffset = update.rbOffset;
                                     step.rbLength = update.rbLength;
                                 }
                                 if ((update.changeMask & kModulationBit) != 0) {
                                     step.mcs = update.mcs;
                                 }
                             });
}

int ChangeLteRxPorts(Bench& bench, int handle, const Q::RfPortList& list, bool open) {
    // Must come before the vector is built, since a larger count would read past the end of
    // rfPort.
    if (list.enablePortCount > Q::kRfPortListCapacity) {
        return kInstrumentInvalidArgument;
    }
    std::vector<int> ports(list.rfPort, list.rfPort + list.enablePortCount);
    // Port 0 is refused because a 0 in the slots below stands for an antenna without a port.
    if (std::find(ports.begin(), ports.end(), 0) != ports.end()) {
        return kInstrumentInvalidArgument;
    }
    int answer = kInstrumentOk;
    std::vector<int> stillOpen;
    NsftState::Instance().Instruments().Update(handle, [&](NsftInstrument& held) {
        std::vector<int>& openPorts = held.lteOpenRxPorts;
        if (open) {
            for (int port : ports) {
                // Opening a port twice keeps its first place in the order and holds one entry, so
                // a single close is enough to shut it.
                if (std::find(openPorts.begin(), openPorts.end(), port) == openPorts.end()) {
                    openPorts.push_back(port);
                }
            }
            return;
        }
        // Ports are closed one at a time, and those closed before a refusal stay closed: with only
        // port 3 open, the list {3, 9} closes 3 and is then refused at 9. The assignment below
        // follows what is left.
        for (int port : ports) {
            const auto at = std::find(openPorts.begin(), openPorts.end(), port);
            if (at == openPorts.end()) {
                answer = kInstrumentInvalidArgument;
                return;
            }
            openPorts.erase(at);
        }
    });
    stillOpen = NsftState::Instance().Instruments().Get(handle).lteOpenRxPorts;
    // Each open port carries the downlink to the antenna its cable reaches (the first open
    // port of each antenna); an antenna without an open port hears nothing through them.
    std::vector<int> slots;
    if (!stillOpen.empty()) {
        slots.assign(2, 0);
        // Walking from the last opened port to the first lets the earliest one win by overwriting:
        // if 5 and then 7 were opened and both reach the main antenna, slot 0 takes 7 first and
        // ends as 5.
        for (auto port = stillOpen.rbegin(); port != stillOpen.rend(); ++port) {
            slots[bench.Rf().HasTrueLoss(handle, *port, kDiversityDirection) ? 1 : 0] = *port;
        }
    }
    bench.RfPorts().SetMultiRxPorts(handle, SimRat::kLte, slots);
    // The flag belongs to a car-kit assignment that the cable assignment above has just replaced.
    NsftState::Instance().Phones().Update(
        handle, [](NsftPhone& held) { held.lteRouteDiversityAlone = false; });
    // The open ports are the Rx connection in force, in the order they were opened: a car kit's
    // route hears through its port while it is open.
    bench.RfPorts().RecordMultiRxSwitch(handle, SimRat::kLte, stillOpen);
    return answer;
}

void FollowLteRouteCarkits(Bench& bench, int handle, std::uint16_t rxRoute) {
    const NsftPhone phone = NsftState::Instance().Phones().Get(handle);
    const std::vector<int> open = NsftState::Instance().Instruments().Get(handle).lteOpenRxPorts;
    if (rxRoute == 0 || open.empty()) {
        return;
    }
    std::vector<int> slots(2, 0);
    bool mapped = false;
    // Path 1 is the main antenna and path 2 the diversity one, stored in slots 0 and 1. Both the
    // car kit and the band are needed to look a port up, so a path lacking either is passed over.
    for (int path = 1; path <= 2; ++path) {
        const auto carkit = phone.lteRouteCarkits.find({rxRoute, path});
        const auto band = phone.lteRouteBands.find({rxRoute, path});
        if (carkit == phone.lteRouteCarkits.end() || band == phone.lteRouteBands.end()) {
            continue;
        }
        mapped = true;
        // The instrument library names an LTE band's ports by band number less one; a car kit
        // with one Rx port serves both antenna paths.
        const int index = band->second - 1;
        int port = bench.RfPorts().Port(handle, SimRat::kLte, index, carkit->second, path);
        if (port == 0 && path == 2) {
            port = bench.RfPorts().Port(handle, SimRat::kLte, index, carkit->second, 1);
        }
        // A car-kit port that is not open leaves its slot at 0, even when other ports are open.
        if (port != 0 && std::find(open.begin(), open.end(), port) != open.end()) {
            slots[static_cast<std::size_t>(path - 1)] = port;
        }
    }
    if (mapped) {
        bench.RfPorts().SetMultiRxPorts(handle, SimRat::kLte, slots);
        // With the main path's car kit closed (or without a port) the phone hears the cell on
        // its diversity path alone, and syncs there.
        NsftState::Instance().Phones().Update(handle, [&](NsftPhone& held) {
            // Slots {0, 7} set the flag, while {4, 7}, {4, 0} and {0, 0} clear it.
            held.lteRouteDiversityAlone = slots[0] == 0 && slots[1] != 0;
        });
    }
}

namespace nsft {

// Gives the ports in the order they were opened, as a copy that the caller may keep or change.
std::vector<int> OpenLteRxPorts(int handle) {
    return NsftState::Instance().Instruments().Get(handle).lteOpenRxPorts;
}

}  // namespace nsft
}  // namespace quorsim
