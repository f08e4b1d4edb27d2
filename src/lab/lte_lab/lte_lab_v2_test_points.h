#pragma once
// The test points of the older LTE lab items: an RB case of a fixed table (one carrier, or two
// contiguous carriers) placed in a sub-band around its centre frequency, with the phone's
// PUSCH request and the instrument's set-up for it. Value rules only: the items supply the
// duplex mode and the downlink offset of the band, their power settings and their RB-edge
// choice.
//
// Units: frequencies in 100 kHz (u16), phone powers in 1/256 dBm (i16), configured powers in
// whole dBm.

#include <cstdint>

#include "platform/instrument_lte_et_lab_v2_records.h"
#include "platform/quor_core_lte_2ulcca_records.h"

namespace QUORCalibrationLibrary {
namespace lte_lab_v2 {

inline constexpr int kRbCases = 36;
inline constexpr int kSingleCarrierCases = 16;  // cases 0-15; 16-35 are two carriers
inline constexpr int kAggregatedBandwidths = 9;
inline constexpr int16_t kCarrierOffQ8 = -126 * 256;  // the power that switches a carrier off

struct RbCase {
    uint16_t pccBandwidthRbs;
    uint16_t sccBandwidthRbs;  // 0: one carrier
    uint16_t pccRbs;
    uint16_t sccRbs;
    bool fullRb;  // the item's full-RB power, else its partial-RB one
};

// Row `c` of the table (0-35).
const RbCase& RbCaseOf(int c);
inline bool IsTwoCarrierCase(int c) {
    return c >= kSingleCarrierCases;
}
inline int CarrierCount(int c) {
    return IsTwoCarrierCase(c) ? 2 : 1;
}
// The RB cases a path is measured with: 0-15 for paths 0 and 1, 16-35 for the CCA paths.
inline int FirstRbCaseOfPath(uint16_t path) {
    return path < 2 ? 0 : kSingleCarrierCases;
}
inline int EndRbCaseOfPath(uint16_t path) {
    return path < 2 ? kSingleCarrierCases : kRbCases;
}

// A channel bandwidth given as its RB count: MHz (25 and unknown counts 5.0, 0 0.0) and the
// bandwidth index 0 (1.4 MHz) to 5 (20 MHz), unknown counts 2.
double BandwidthMhz(uint16_t rbs);
uint8_t BandwidthIndex(uint16_t rbs);
// The index of the case's total bandwidth among 1.4, 3, 5, 10, 15, 20, 25, 30 and 40 MHz (the
// sum taken in single precision); 2 for any other sum.
uint8_t AggregatedBandwidthIndex(int rbCase);
// The text of an aggregated bandwidth in the centre-frequency keys ("1.4" ... "40").
const char* AggregatedBandwidthText(int index);

// The UL frequency of carrier k of n of the case around the centre: one carrier sits on the
// centre; two fill a block centred on it, carrier 0 below, carrier 1 above, at the
// contiguous-aggregation spacing.
uint16_t CarrierFrequency(int k, int n, uint16_t centre, int rbCase);

// The two carriers' powers in 1/256 dBm when both are sent at `dbm`: each less its share of
// the total RBs for the listed RB pairs; carrier 1 switched off when it has no RBs.
struct CarrierPowers {
    int16_t pccQ8 = 0;
    int16_t sccQ8 = 0;
};
CarrierPowers SplitCaTxPower(uint16_t pccRbs, uint16_t sccRbs, int dbm);

// The downlink frequency the instrument listens on: the uplink plus the band's offset; a TDD
// band (33-48) listens on its uplink.
uint16_t DownlinkFrequency(uint16_t band, uint16_t uplink, int32_t offset100Khz);

// The four powers (dBm) an item sends its RB cases at: full or partial RB, one or two carriers.
struct CasePowers {
    int fullRb = 17;
    int partialRb = 17;
    int ccaFullRb = 17;
    int ccaPartialRb = 17;
    int Of(int rbCase) const {
        const bool full = RbCaseOf(rbCase).fullRb;
        return IsTwoCarrierCase(rbCase) ? (full ? ccaFullRb : ccaPartialRb)
                                        : (full ? fullRb : partialRb);
    }
};

// One test point as the item chose it.
struct TestPoint {
    uint16_t band = 0;
    uint16_t route = 0;
    uint16_t path = 0;
    int rbCase = 0;
    uint16_t centre = 0;  // the sub-band's centre frequency
    int powerDbm = 0;     // the item's power for the case (full or partial RB, CCA or not)
    bool fdd = true;
    bool rbEdgeIsLeft = false;
};

// The PUSCH request: carrier count, 4096, one block per carrier (band, duplex bytes, UL
// frequency, carrier index, bandwidth index, first RB, RBs, power, 1, route, path).
ErfTxPusch2UlRequest PuschRequest(const TestPoint& point);
// The instrument's set-up of the point (the CCA byte is the caller's); the expected power is
// carrier 0's.
S_LTE_ET_LAB_MEASURE MeasureSetup(const TestPoint& point, uint16_t downlink);
double ExpectedPowerDbm(const TestPoint& point);

}  // namespace lte_lab_v2
}  // namespace QUORCalibrationLibrary
