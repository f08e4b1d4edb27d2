#pragma once
// Records of the WCDMA fast-hopping sweep of the V3 and V5 test interfaces: the request that
// carries the entries of up to five (V5: eight) bands (each with the Tx and Rx steps of its
// sweep and the band's Tx record and path-loss blocks the phone runs it with), and the phone's
// answer per band (the detector reports of the coupler-loss steps and the received powers of
// the Rx points).
//
// Per-step arrays hold 13 power steps, per-frequency arrays 15 frequency steps. Powers and
// reports are 1/32 dB(m).

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_wcdma_caldata_records.h"

namespace QUORCalibrationLibrary {

inline constexpr std::size_t kWcdmaFhcV3Bands = 5;
inline constexpr std::size_t kWcdmaFhcV3PowerSteps = 13;
inline constexpr std::size_t kWcdmaFhcFrequencySteps = 15;
// The columns of a frequency step's received powers: HPM gains 0..6, then LPM gains 3..6.
inline constexpr std::size_t kWcdmaFhcV3RxColumns = 12;
inline constexpr std::size_t kWcdmaFhcV3LpmColumn = 7;

#pragma pack(push, 1)

struct WcdmaFhcV3RequestEntry {
    uint8_t band;
    uint8_t frequencySteps;
    uint8_t powerSteps;
    uint8_t hpmPoints;
    uint8_t lpmPoints;
    uint8_t rxmElnaMode;
    uint8_t rxdElnaMode;
    uint8_t lpmStep[kWcdmaFhcV3PowerSteps];
    uint8_t rxmElnaBypass[kWcdmaFhcV3PowerSteps];
    uint8_t rxdElnaBypass[kWcdmaFhcV3PowerSteps];
    uint8_t rxCalSequence[kWcdmaFhcV3PowerSteps];
    uint8_t fixGainIndex[kWcdmaFhcV3PowerSteps];
    uint8_t paMode[kWcdmaFhcV3PowerSteps];
    uint8_t tpcIndex[kWcdmaFhcV3PowerSteps];
    uint8_t paSection[kWcdmaFhcV3PowerSteps];
    uint8_t reserved;
    uint16_t paGain[kWcdmaFhcV3PowerSteps];
    int16_t downlinkPower[kWcdmaFhcV3PowerSteps];
    uint16_t rxUarfcn[kWcdmaFhcFrequencySteps];
    uint16_t txUarfcn[kWcdmaFhcFrequencySteps];
    WcdmaTxCalibrationRecord tx;
    WcdmaRxPathLossBlockV3 rxm;
    WcdmaRxPathLossBlockV3 rxd;
};
static_assert(sizeof(WcdmaFhcV3RequestEntry) == 1956, "V3 FHC request entry");
static_assert(offsetof(WcdmaFhcV3RequestEntry, lpmStep) == 7, "LPM flags at 7");
static_assert(offsetof(WcdmaFhcV3RequestEntry, fixGainIndex) == 59, "fix-gain indexes at 59");
static_assert(offsetof(WcdmaFhcV3RequestEntry, paGain) == 112, "PA gains at 112");
static_assert(offsetof(WcdmaFhcV3RequestEntry, downlinkPower) == 138, "downlink powers at 138");
static_assert(offsetof(WcdmaFhcV3RequestEntry, rxUarfcn) == 164, "Rx UARFCNs at 164");
static_assert(offsetof(WcdmaFhcV3RequestEntry, tx) == 224, "Tx record at 224");
static_assert(offsetof(WcdmaFhcV3RequestEntry, rxm) == 1036, "RxM block at 1036");
static_assert(offsetof(WcdmaFhcV3RequestEntry, rxd) == 1496, "RxD block at 1496");

// The detector reports of one frequency step: PA mode m's coupler-loss step at m.
struct WcdmaFhcV3DetectorReports {
    int16_t report[3];
    uint16_t reserved;
};

// The phone's answer for one band. The received powers of frequency step f, column c are at
// rx[f * 12 + c] (main path) and rx[180 + f * 12 + c] (diversity); the last diversity column
// lies past the entry.
struct WcdmaFhcV3ResultEntry {
    uint8_t reserved[4];
    WcdmaFhcV3DetectorReports detector[kWcdmaFhcFrequencySteps];
    int16_t rx[2 * kWcdmaFhcFrequencySteps * kWcdmaFhcV3RxColumns - 1];
};
static_assert(sizeof(WcdmaFhcV3ResultEntry) == 842, "V3 FHC result entry");
static_assert(offsetof(WcdmaFhcV3ResultEntry, rx) == 124, "received powers at 124");

struct WcdmaFhcV3Request {
    uint8_t count;
    uint8_t bands[kWcdmaFhcV3Bands];
    uint8_t form;  // 3
    uint8_t stepSlots;
    WcdmaFhcV3RequestEntry entries[kWcdmaFhcV3Bands];
};
static_assert(sizeof(WcdmaFhcV3Request) == 9788, "V3 FHC request");

struct WcdmaFhcV3Result {
    uint16_t word;
    WcdmaFhcV3ResultEntry entries[kWcdmaFhcV3Bands];
};
static_assert(sizeof(WcdmaFhcV3Result) == 4212, "V3 FHC result");

// The V5 sweep: up to eight band entries, 14 power steps a band, and 15 received-power
// columns a frequency step (HPM points 0..6, then LPM points from column 7).
inline constexpr std::size_t kWcdmaFhcV5Bands = 8;
inline constexpr std::size_t kWcdmaFhcV5PowerSteps = 14;
inline constexpr std::size_t kWcdmaFhcV5RxColumns = 15;
inline constexpr std::size_t kWcdmaFhcV5LpmColumn = 7;

struct WcdmaFhcV5RequestEntry {
    uint8_t band;
    uint8_t frequencySteps;
    uint8_t powerSteps;
    uint8_t hpmPoints;
    uint8_t lpmPoints;
    uint8_t rxmElnaMode;
    uint8_t rxdElnaMode;
    uint8_t lpmStep[kWcdmaFhcV5PowerSteps];
    uint8_t rxmElnaBypass[kWcdmaFhcV5PowerSteps];
    uint8_t rxdElnaBypass[kWcdmaFhcV5PowerSteps];
    uint8_t rxCalSequence[kWcdmaFhcV5PowerSteps];
    uint8_t paMode[kWcdmaFhcV5PowerSteps];
    uint8_t tpcIndex[kWcdmaFhcV5PowerSteps];
    uint8_t paSection[kWcdmaFhcV5PowerSteps];
    uint8_t reserved;
    uint16_t paGain[kWcdmaFhcV5PowerSteps];
    int16_t downlinkPower[kWcdmaFhcV5PowerSteps];
    uint16_t rxUarfcn[kWcdmaFhcFrequencySteps];
    uint16_t txUarfcn[kWcdmaFhcFrequencySteps];
    uint8_t rxmGainTable;
    uint8_t rxdGainTable;
    WcdmaTxCalibrationRecord tx;
    WcdmaRxPathLossBlockV3 rxm;
    WcdmaRxPathLossBlockV3 rxd;
};
static_assert(sizeof(WcdmaFhcV5RequestEntry) == 1956, "V5 FHC request entry");
static_assert(offsetof(WcdmaFhcV5RequestEntry, rxmElnaBypass) == 21, "RxM bypasses at 21");
static_assert(offsetof(WcdmaFhcV5RequestEntry, paMode) == 63, "PA modes at 63");
static_assert(offsetof(WcdmaFhcV5RequestEntry, paSection) == 91, "PA sections at 91");
static_assert(offsetof(WcdmaFhcV5RequestEntry, paGain) == 106, "PA gains at 106");
static_assert(offsetof(WcdmaFhcV5RequestEntry, downlinkPower) == 134, "downlink powers at 134");
static_assert(offsetof(WcdmaFhcV5RequestEntry, rxUarfcn) == 162, "Rx UARFCNs at 162");
static_assert(offsetof(WcdmaFhcV5RequestEntry, txUarfcn) == 192, "Tx UARFCNs at 192");
static_assert(offsetof(WcdmaFhcV5RequestEntry, rxmGainTable) == 222, "gain tables at 222");
static_assert(offsetof(WcdmaFhcV5RequestEntry, tx) == 224, "Tx record at 224");
static_assert(offsetof(WcdmaFhcV5RequestEntry, rxm) == 1036, "RxM block at 1036");
static_assert(offsetof(WcdmaFhcV5RequestEntry, rxd) == 1496, "RxD block at 1496");

// The phone's V5 answer for one band. The received powers of frequency step f, column c are
// at rx[f * 15 + c] (main path) and rx[225 + f * 15 + c] (diversity); the last diversity
// column lies past the entry.
struct WcdmaFhcV5ResultEntry {
    uint8_t reserved[4];
    WcdmaFhcV3DetectorReports detector[kWcdmaFhcFrequencySteps];
    int16_t rx[2 * kWcdmaFhcFrequencySteps * kWcdmaFhcV5RxColumns - 1];
};
static_assert(sizeof(WcdmaFhcV5ResultEntry) == 1022, "V5 FHC result entry");
static_assert(offsetof(WcdmaFhcV5ResultEntry, rx) == 124, "received powers at 124");

struct WcdmaFhcV5Request {
    uint8_t count;
    uint8_t bands[kWcdmaFhcV5Bands];
    uint8_t form;  // 3
    uint8_t stepSlots;
    uint8_t reserved;
    WcdmaFhcV5RequestEntry entries[kWcdmaFhcV5Bands];
};
static_assert(sizeof(WcdmaFhcV5Request) == 15660, "V5 FHC request");
static_assert(offsetof(WcdmaFhcV5Request, entries) == 12, "V5 entries at 12");

struct WcdmaFhcV5Result {
    uint16_t word;
    WcdmaFhcV5ResultEntry entries[kWcdmaFhcV5Bands];
};
static_assert(sizeof(WcdmaFhcV5Result) == 8178, "V5 FHC result");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
