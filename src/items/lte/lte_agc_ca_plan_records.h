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
#include "platform/quor_core_lte_fhc_ca_records.h"
#include "platform/quor_core_lte_rx_ca_records.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kLteCaSlots = 4;  // single band, CA, CA-alt, NCCA
inline constexpr size_t kLteCaNccaSlot = 3;
inline constexpr size_t kLteCaCellPowers = kLteFhcCaCellPowers;
inline constexpr size_t kLteCaV2Type1Records = 16;
inline constexpr size_t kLteCaV2Type2Records = 8;
inline constexpr size_t kLteCaV2PlanRoutes = kLteCaV2Type1Records + kLteCaV2Type2Records * 2;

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

struct LteFhcCaV2RxHeader {
    uint16_t band;  // band number
    uint8_t type1Count;
    uint8_t type2Count;
    uint8_t reserved;
    uint8_t subbandCount;
    uint8_t reserved2[2];
};

struct LteFhcCaV2Type1Record {
    uint16_t route;
    uint16_t band;
    uint16_t dlFrequency[kLtePathLossFrequencies];
    int16_t temperatureOffset[kLtePathLossTemperatures];
};
struct LteFhcCaV2Type2Record {
    uint16_t route;
    uint16_t band;
    uint8_t carrierMask;  // bit 0 PCC, bit 1 SCC
    uint8_t reserved;
    uint16_t dlFrequency[kLtePathLossFrequencies];
    int16_t temperatureOffset[kLtePathLossTemperatures];
};
static_assert(sizeof(LteFhcCaV2Type1Record) == 50 && sizeof(LteFhcCaV2Type2Record) == 52,
              "the V2 DUT records are 50 and 52 bytes");

// Expected gains of one set (normal or eLNA): HPM modes 0..5, then the enabled LPM modes.
struct LteFhcCaV2GainSet {
    uint16_t main[9];
    uint16_t diversity[9];
};

// Per frequency: HPM modes 0..5, then LPM modes 3, 4, 5.
struct LteFhcCaV2Type1Frequency {
    int16_t main[9];
    int16_t diversity[9];
};
struct LteFhcCaV2Type1Result {
    uint16_t route;
    uint16_t reserved;
    uint8_t frequencyCount;
    uint8_t reserved2;
    LteFhcCaV2Type1Frequency frequency[kLtePathLossFrequencies];
};
// Per frequency: partial on [carrier][HPM 0..5, LPM 3..5], LPM gain by gain [carrier][LPM
// 3..5], HPM gain by gain [carrier][PCC mode][SCC mode].
struct LteFhcCaV2Type2Values {
    int16_t partialOn[kLteCaCarriers][9];
    int16_t lpmGainByGain[kLteCaCarriers][3];
    int16_t hpmGainByGain[kLteCaCarriers][kLteNccaModes][kLteNccaModes];
};
static_assert(sizeof(LteFhcCaV2Type2Values) == 192, "96 values per path");
struct LteFhcCaV2Type2Frequency {
    LteFhcCaV2Type2Values main;
    LteFhcCaV2Type2Values diversity;
};
struct LteFhcCaV2Type2Result {
    uint16_t route;
    uint16_t reserved;
    uint8_t frequencyCount;
    uint8_t reserved2;
    LteFhcCaV2Type2Frequency frequency[kLtePathLossFrequencies];
};

struct LteFhcCaV2Type1SubRecord {
    uint8_t count;
    uint8_t flag[15];
    double cellPowerDbm[12];
};
struct LteFhcCaV2Type2SubRecord {
    uint8_t countA;  // partial on, PCC
    uint8_t countB;  // partial on, SCC
    uint8_t countC;  // distinct HPM gain-by-gain powers
    uint8_t countD;  // LPM gain by gain
    uint8_t flagA[12];
    double listA[9];
    uint8_t flagB[16];
    double listB[9];
    uint8_t repeatC[24];
    double listC[18];
    uint8_t flagD[8];
    double listD[3];
};
static_assert(sizeof(LteFhcCaV2Type1SubRecord) == 112 && sizeof(LteFhcCaV2Type2SubRecord) == 376,
              "the V2 instrument sub-records are 112 and 376 bytes");
struct LteFhcCaV2InstrumentSubband {
    uint16_t dlFrequency;
    uint16_t frequencyOffset;
    uint16_t secondOffset;
    uint8_t type1Count;
    uint8_t type2Count;
    LteFhcCaV2Type1SubRecord type1[kLteCaV2Type1Records];
    LteFhcCaV2Type2SubRecord type2[kLteCaV2Type2Records];
};
static_assert(sizeof(LteFhcCaV2InstrumentSubband) == 4808,
              "a V2 instrument sub-band record is 4,808 bytes");

struct LteFhcCaV2BandPlan {
    uint8_t bandIndex;
    uint8_t driverByte;        // copied into the instrument plan
    uint8_t rxHeaderSelector;  // 0 the first header, else the second
    uint8_t reserved;
    uint8_t routeCount;  // of the group's route list
    uint8_t reserved2;
    LteFhcCaV2PlanRoute routes[kLteCaV2PlanRoutes];
    LteFhcCaV2GainSet gains[2];  // normal, eLNA
    uint8_t reserved3[48];
    LteFhcCaV2RxHeader rxHeader[2];
    uint8_t reserved4[26592];
    LteFhcCaV2Type1Record type1Record[kLteCaV2Type1Records];
    uint8_t reserved5[2];
    LteFhcCaV2Type2Record type2Record[kLteCaV2Type2Records];
    uint16_t rxStepCount;
    uint16_t type1ResultCount;
    uint16_t type2ResultCount;
    LteFhcCaV2Type1Result type1Result[kLteCaV2Type1Records];
    LteFhcCaV2Type2Result type2Result[kLteCaV2Type2Records];
    uint8_t reserved6[6370];
    uint32_t instrumentBand;
    uint8_t instrumentDriverByte;
    uint8_t reserved7[7];
    uint32_t instrumentSubbandCount;
    uint8_t reserved8[28920];
    LteFhcCaV2InstrumentSubband instrumentSubband[kLtePathLossFrequencies];
};
static_assert(offsetof(LteFhcCaV2BandPlan, rxHeader) == 254 &&
                  offsetof(LteFhcCaV2BandPlan, type1Record) == 26862 &&
                  offsetof(LteFhcCaV2BandPlan, type2Record) == 27664 &&
                  offsetof(LteFhcCaV2BandPlan, rxStepCount) == 28080 &&
                  offsetof(LteFhcCaV2BandPlan, instrumentBand) == 89320 &&
                  offsetof(LteFhcCaV2BandPlan, instrumentDriverByte) == 89324 &&
                  offsetof(LteFhcCaV2BandPlan, instrumentSubbandCount) == 89332 &&
                  offsetof(LteFhcCaV2BandPlan, instrumentSubband) == 118256,
              "the V2 band plan's fields sit at their fixed offsets");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
