#pragma once
// The staged ET tuning's group-delay search, run by the phone on its own feedback receiver
// (no instrument, no cable), on the ET/DPD model of the phone (quorsim/etdpd.h).
//
// The V7_2 ET capability answer carries the phone's route pairs (Tx compensation route and the
// Rx route it pairs with) after its band/route entries.
//
// Start (StartEtDelayTuning): every descriptor names a route of the PA model (RAT select, band
// and route) and the blocks it sends (startOffset + blockNum within the 48 slots). The phone
// finds on each route the group delay of every sub-band s (0 to 7), ET LUT u and RB case k (0
// to 33) of the model's optimum:
//   gd(s, u, k) = delayBase + delayPerLut u + delayPerSubBand s + delayPerCase k
// the same for every block, and holds it as the route's delay of its own sub-bands and RB
// cases (case c at k = delayCaseIds[c]). cal_status 1 "SUCCESS"; 0 with nothing held for a
// RAT select that is neither, a descriptor naming no route ("ROUTE_MISSING") or blocks beyond
// the slots ("INPUT_ERROR"), or with the knob. The result fetch answers the descriptors of the
// last start it took with their block counts and offsets, and the table of gd for their
// blocks. The report lists per descriptor, block j, sub-band s of the route (0 to 3) and RB
// case of the route (delayCaseIds) one info (subbandIdx 8 j + s), and per ET LUT and RB location
// (left 0, right 1) the delays gd - 3 to gd + 3 with the raw ACLR round(10^(-A / 10)), A the
// model's E-UTRA ACLR at that delay (aclrFloor + dbPerDelay2 (d - gd)^2, right + 0.5 dB, with the
// ACLR noise of the phone's knobs); the infos are spread over the knob's number of packs.

#include <cstdint>
#include <utility>
#include <vector>

namespace quorsim {
namespace etdpd {

struct EtDelayTuningKnobs {
    int calStatus = 1;      // the start's cal_status (not 1: nothing held, no results)
    int totalPacks = 1;     // how many packs the report is spread over (0 answers as 1)
    int blockNumDelta = 0;  // added to every block count the result fetch answers
};

// What the phone took of one start: its RAT select, whether it was the final search, its
// descriptors (band, route, bandwidth, blocks, first slot) and the blocks of the slots they use.
struct EtDelayTuningStartSeen {
    std::uint32_t ratSel = 0;
    std::uint32_t isFinal = 0;
    std::vector<std::uint8_t> request;              // the 644 bytes as sent
    std::vector<std::vector<std::uint8_t>> blocks;  // 1,280 bytes per slot used, in slot order
};

struct EtDelayTuningPhone {
    std::vector<std::pair<std::uint16_t, std::uint16_t>> routePairs;
    EtDelayTuningKnobs knobs;
    std::vector<EtDelayTuningStartSeen> starts;  // every start taken, failed ones too
    bool searched = false;                       // the last start ran
};

void SetEtRoutePairs(int handle, const std::vector<std::pair<std::uint16_t, std::uint16_t>>& pairs);
void SetEtDelayTuningKnobs(int handle, const EtDelayTuningKnobs& knobs);
std::vector<EtDelayTuningStartSeen> EtDelayTuningStarts(int handle);

}  // namespace etdpd
}  // namespace quorsim
