#pragma once
// The Rx fields of the carrier-aggregation fast-hopping records that the CA Rx gain items fill
// and evaluate and the CA drivers play on the phone and the instrument.
//
// LteFhcCaRound (first CA generation): the band plan of one band and sweep, seen with its CA
// fields. The item writes the DUT part (the Rx block: the frequencies and the expected gains of
// the band's CA slots) and the Rx entries of the instrument part (per frequency the cell powers
// of every slot in slot order); the driver fills a result record per CA slot from the phone's
// answer. Within a frequency of the instrument part, slot 0 holds
// the powers of its enabled modes (padded to 10 with the mode-B power when mode B is on), slots
// 1 and 2 one power per enabled mode, and the NCCA slot two per (PCC mode, SCC mode) pair: the
// PCC's power, then the SCC's.
//
// LteFhcCaV2BandPlan (route-list generation): one record per route group of a band. The item
// writes the DUT records of the group's routes and the expected gains, the instrument plan
// (per sub-band a record of cell powers per route) and adds its steps to the Rx step count;
// the driver fills the results. Offsets are fixed: the records are copied byte for byte into
// the phone and instrument exchanges. Little-endian, no padding; gains 1/32 dB, RSSI 1/32 dBm.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "items/base/lte/lte_fhc_plan_records.h"
#include "platform/instrument_lte_fhc_ca_records.h"
#include "platform/instrument_lte_fhc_ca_v2_records.h"
#include "platform/instrument_lte_fhc_ca_v3_records.h"
#include "platform/instrument_lte_fhc_ca_v5_records.h"
#include "platform/quor_core_lte_fhc_ca_records.h"
#include "platform/quor_core_lte_rx_ca_records.h"
#include "platform/quor_core_lte_tx_route_records.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kLteCaSlots = 4;  // single band, CA, CA-alt, NCCA
inline constexpr size_t kLteCaNccaSlot = 3;
inline constexpr size_t kLteCaCellPowers = kLteFhcCaCellPowers;
// The driver has room for 24 Rx steps of a group.
inline constexpr size_t kLteCaV2PlanRoutes = 24;

#pragma pack(push, 1)

// ---- First CA generation ----

// The Rx block of the band plan, byte for byte the Rx fields of the phone's request: the
// expected gains of CA slots 0..2 (the request's Rx paths, array A main, B diversity) and of the
// NCCA slot (the CA group), then the Rx tail.
struct LteFhcCaDutPart {
    uint16_t band;                                          // band number
    uint16_t type1Gain[kLteCaNccaSlot][2][kLteCaLnaModes];  // [slot][main, diversity][mode]
    uint16_t nccaMainGain[kLteCaCarriers][kLteNccaModes][kLteNccaModes];
    uint16_t nccaDiversityGain[kLteCaCarriers][kLteNccaModes][kLteNccaModes];
    uint8_t tailBand;        // band number
    uint8_t caMask;          // bit s: CA slot s present (the request's path mask)
    uint8_t frequencyCount;  // the request's repeat count
    uint8_t reserved;
    uint16_t dlFrequency[kLtePathLossFrequencies];
};
static_assert(sizeof(LteFhcCaDutPart) == 2 + kLteFhcCaRxPaths * sizeof(LteFhcCaRxPath) +
                                             sizeof(LteFhcCaRxGroup) + sizeof(LteFhcCaRxTail) &&
                  offsetof(LteFhcCaDutPart, nccaMainGain) ==
                      2 + offsetof(LteFhcCaRequest, caGroup) - offsetof(LteFhcCaRequest, rxPath) &&
                  offsetof(LteFhcCaDutPart, tailBand) == 374,
              "the Rx block is the request's Rx paths, CA group and Rx tail");

using LteFhcCaInstrumentPart = LteFhcCaInstrumentBandPlan;

// The band plan (lte_fhc_plan_records.h) as the first CA generation's items and driver read it:
// the header the driver writes, the Tx block, the Rx block, the Rx antenna path type, the
// phone's results, the instrument's band plan and its band result.
struct LteFhcCaRound {
    uint8_t bandIndex;
    uint8_t duplexMode;  // 1 FDD, 0 TDD; copied into the instrument part
    uint8_t reserved[2];
    uint32_t stepCount;  // frequency slots chosen by the driver
    uint8_t reserved2[26232 - 8];
    LteFhcCaTxBlock txBlock;
    LteFhcCaDutPart dut;
    uint32_t antennaPathType;  // 0 RXM round, 1 RXD round, 2 both paths in one sweep
    LteFhcCaType1Result type1Result[kLteCaNccaSlot];
    LteFhcCaNccaResult nccaResult;
    LteFhcCaTxResult txResult;
    uint8_t reserved3[4];
    LteFhcCaInstrumentPart instrument;
    LteFhcCaInstrumentBandResult instrumentResult;
};
static_assert(sizeof(LteFhcCaRound) == sizeof(LteFhcBandPlan) &&
                  offsetof(LteFhcCaRound, txBlock) == 26232 &&
                  offsetof(LteFhcCaRound, dut) == 26320 &&
                  offsetof(LteFhcCaRound, antennaPathType) ==
                      offsetof(LteFhcBandPlan, arrangement) &&
                  offsetof(LteFhcCaRound, type1Result) == 26732 &&
                  offsetof(LteFhcCaRound, nccaResult) == 28094 &&
                  offsetof(LteFhcCaRound, txResult) == 32448 &&
                  offsetof(LteFhcCaRound, instrument) == 32816 &&
                  offsetof(LteFhcCaRound, instrumentResult) == 47592,
              "the CA round's fields sit at their places in the band plan");

// The band plan seen as a CA round and back, whole.
inline void ReadCaRound(const LteFhcBandPlan& plan, LteFhcCaRound& round) {
    std::memcpy(&round, &plan, sizeof round);
}
inline void WriteCaRound(LteFhcBandPlan& plan, const LteFhcCaRound& round) {
    std::memcpy(&plan, &round, sizeof plan);
}

// ---- Route-list generation ----

// A route of a group: its number, type (1 or 2) and carrier selector (0 PCC, 1 SCC, 2 both).
struct LteFhcCaV2PlanRoute {
    uint16_t route;
    uint8_t type;
    uint8_t carrier;
};

// Expected gains of one set (normal or eLNA): HPM modes 0..5, then the enabled LPM modes.
struct LteFhcCaV2GainSet {
    uint16_t main[9];
    uint16_t diversity[9];
};

// ---- The Tx fields of the route-list generation (the CA Tx power items) ----

// A (route, path kind) pair of the band the driver hands the Tx item.
struct LteFhcCaV2TxStep {
    uint16_t route;
    uint8_t pathKind;
    uint8_t reserved;
};

// One record per band and batch of the route-list generation, shared by its Rx and Tx items:
// the driver's header (band, Rx steps, Tx steps), the phone's part (Tx entries, Rx records,
// their band headers), the phone's results (Rx results, Tx detector reports) and the
// instrument's plan and results (Tx blocks, then Rx blocks, per sub-band). Offsets are fixed:
// the record is copied byte for byte into the phone and instrument exchanges.
struct LteFhcCaV2BandPlan {
    uint8_t bandIndex;
    uint8_t driverByte;        // duplex mode, copied into the instrument plan
    uint8_t rxHeaderSelector;  // the downlink-only flag: 0 the first header, else the second
    uint8_t planType;          // 0 normal, 1 dummy Tx, 2 dummy Rx
    uint8_t routeCount;        // of the group's Rx route list
    uint8_t txStepCount;       // of the band's Tx steps
    LteFhcCaV2PlanRoute routes[kLteCaV2PlanRoutes];
    LteFhcCaV2TxStep txSteps[kLteCaV2TxEntries];
    uint8_t txEntrySubbandCount[kLteCaV2TxEntries];
    LteFhcCaV2GainSet gains[2];  // normal, eLNA
    LteFhcCaV2BandHeader rxHeader[2];
    LteFhcCaV2TxEntry txEntry[kLteCaV2TxEntries];
    LteFhcCaV2Type1Record type1Record[kLteCaV2Type1Records];
    LteFhcCaV2Type2Record type2Record[kLteCaV2Type2Records];
    uint16_t txPointCount;
    uint16_t rxStepCount;
    uint16_t type1ResultCount;
    uint16_t type2ResultCount;
    uint16_t txResultCount;
    LteFhcCaV2Type1Result type1Result[kLteCaV2Type1Records];
    LteFhcCaV2Type2Result type2Result[kLteCaV2Type2Records];
    LteFhcCaV2TxResult txResult[kLteCaV2TxEntries];
    uint32_t instrumentBand;
    uint32_t instrumentDriverByte;
    uint32_t instrumentTxSubbandCount;
    uint32_t instrumentSubbandCount;  // the Rx sub-bands
    LteFhcCaV2TxInstrumentSubband txInstrumentSubband[kLteCaV2TxSubbands];
    LteFhcCaV2InstrumentSubband instrumentSubband[kLtePathLossFrequencies];
    uint8_t txInstrumentResult[kLteCaV2TxInstrumentResultBytes];
};
static_assert(sizeof(LteFhcCaV2BandPlan) == 217392 && offsetof(LteFhcCaV2BandPlan, routes) == 6 &&
                  offsetof(LteFhcCaV2BandPlan, txSteps) == 102 &&
                  offsetof(LteFhcCaV2BandPlan, txEntrySubbandCount) == 166 &&
                  offsetof(LteFhcCaV2BandPlan, gains) == 182 &&
                  offsetof(LteFhcCaV2BandPlan, rxHeader) == 254 &&
                  offsetof(LteFhcCaV2BandPlan, txEntry) == 270 &&
                  offsetof(LteFhcCaV2BandPlan, type1Record) == 26862 &&
                  offsetof(LteFhcCaV2BandPlan, type2Record) == 27662 &&
                  offsetof(LteFhcCaV2BandPlan, txPointCount) == 28078 &&
                  offsetof(LteFhcCaV2BandPlan, rxStepCount) == 28080 &&
                  offsetof(LteFhcCaV2BandPlan, txResultCount) == 28086 &&
                  offsetof(LteFhcCaV2BandPlan, txResult) == 82952 &&
                  offsetof(LteFhcCaV2BandPlan, instrumentBand) == 89320 &&
                  offsetof(LteFhcCaV2BandPlan, instrumentDriverByte) == 89324 &&
                  offsetof(LteFhcCaV2BandPlan, instrumentTxSubbandCount) == 89328 &&
                  offsetof(LteFhcCaV2BandPlan, instrumentSubbandCount) == 89332 &&
                  offsetof(LteFhcCaV2BandPlan, txInstrumentSubband) == 89336 &&
                  offsetof(LteFhcCaV2BandPlan, instrumentSubband) == 118256 &&
                  offsetof(LteFhcCaV2BandPlan, txInstrumentResult) == 190376,
              "the V2 band plan's fields sit at their fixed offsets");

// ---- The Tx fields of the third CA generation's band plan ----

inline constexpr size_t kLteCaDriverHeaderBytes = 166;

// ---- The Tx fields of the fifth CA generation's band plan (lte_agc_ca_v5_plan_records.h) ----

struct LteFhcCaV5TxRoute {
    uint16_t route;
    uint8_t pathKind;  // 1, 2 or 3; another value is the normal path
    uint8_t reserved;
};

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
