#pragma once
// The test points of the ET V5 lab items: the phone proposes them (its route test information:
// an RB configuration, a test power and per sub-band and total bandwidth an uplink frequency per
// band), and this table of 44 RB configurations turns them into carriers: bandwidths, carrier
// frequencies around the proposed centre, the power split by allocated RBs and the PUSCH
// request the phone sends them with. Values only; no phone, no instrument.

#include <cstdint>
#include <optional>

#include "platform/quor_core_lte_et_records.h"
#include "platform/quor_core_mmrf_et_lab_records.h"

namespace QUORCalibrationLibrary {
namespace lte_et_v5 {

inline constexpr int kRbConfigs = 44;
inline constexpr int kFirstCcaRbConfig = 16;
inline constexpr int kTotalBandwidths = 10;

struct RbConfig {
    uint8_t pccRbs;  // PCC bandwidth in RBs
    uint8_t sccRbs;  // SCC bandwidth in RBs; 0 for one carrier
    uint8_t pccAllocated;
    uint8_t sccAllocated;
    uint8_t powerEntry;  // the route test information's power entry the delay search takes
};

// A row of the table; nullopt for an index outside it (a phone's proposal is not trusted).
std::optional<RbConfig> RbConfigOf(int index);
inline int CarrierCount(int index) {
    return index < kFirstCcaRbConfig ? 1 : 2;
}

// The total-bandwidth index (0 to 9) of a row: its carriers' MHz (the bandwidths of the lab's
// test points) summed in single precision; -1 for a sum outside the list (no row gives one).
int TotalBandwidthIndex(int index);

struct CarrierFrequencies {
    uint16_t pcc = 0;
    uint16_t scc = 0;  // 0 for one carrier
};
// The carriers of a row around the centre `centre` (100 kHz units).
CarrierFrequencies CarrierFrequenciesOf(int index, uint16_t centre);

struct CarrierPowers {
    int16_t pcc = 0;  // 1/256 dBm
    int16_t scc = 0;
};
// The test power P (whole dBm) split by the allocated RBs of a row: each carrier gets P plus
// 10 log10 of its share, truncated toward zero in 1/256 dBm; other pairs keep P x 256 on both.
CarrierPowers SplitPower(int index, int powerDbm);

// Bands 33 to 51 are TDD.
inline bool IsTdd(uint16_t band) {
    return band >= 33 && band <= 51;
}

// The downlink frequency (100 kHz) the instrument listens on for an uplink frequency: the
// uplink itself on a TDD band, else the uplink plus the band's duplex offset; nullopt for a
// band without one.
std::optional<uint16_t> DownlinkFrequency(uint16_t band, uint16_t uplink);

struct PuschPoint {
    uint16_t band = 0;
    uint16_t route = 0;
    int rbConfig = 0;
    uint16_t centre = 0;  // 100 kHz
    CarrierPowers power;
    bool rbEdgeIsLeft = false;
};
// The 84-byte lab PUSCH of a point: carrier count, 4096, then a block per carrier.
EtLabLtePuschReq PuschRequest(const PuschPoint& point);

// The band's position in the route test information (first match); -1 when absent.
int BandPosition(const LteEtV5RouteTestInfo& info, uint16_t band);

}  // namespace lte_et_v5
}  // namespace QUORCalibrationLibrary
