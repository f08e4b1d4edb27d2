#pragma once
// The WCDMA DPD factory calibration as the phone's multi-mode RF DPD commands take it, in
// three generations (V2, V3, V5): the PA control table of a band, the set-partial request that
// hands the phone the tables, the start request that runs its own PA and DPD calibration of
// the listed bands, and the get-all confirm that returns each band's calibrated table with its
// DPD tables. Byte-packed, little-endian; every request is zero-filled before it is filled.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr int kWcdmaDpdSubbands = 15;
inline constexpr int kWcdmaDpdTrValues = 15;
inline constexpr int kWcdmaDpdPaModes = 3;
inline constexpr int kWcdmaDpdTemperatures = 8;
inline constexpr int kWcdmaDpdPmuLevels = 8;
inline constexpr int kWcdmaDpdGainNumbers = 8;
inline constexpr int kWcdmaDpdGainPoints = 16;
inline constexpr int kWcdmaDpdPhaseWords = 3;

#pragma pack(push, 1)
// One PMU level: PA mode (0 high, 1 middle, 2 low), Prf, the DC-DC VPA register, Vm1, Vm2,
// VBias and the PA gain (1/32 dB).
struct WcdmaDpdPmuLevel {
    uint8_t paMode;
    int8_t prf;
    uint8_t dc2dc;
    uint8_t vm1;
    uint8_t vm2;
    uint8_t reserved;
    uint16_t vbias;
    int16_t paGain;
};

// A band's PA control table; the same in both directions. "Cal done" is 16 bits in V2 and a
// byte (its low byte, the high one reserved) in V3 and V5.
struct WcdmaDpdPaControlTable {
    uint16_t band;
    uint16_t calDone;
    int16_t trVal[kWcdmaDpdTrValues];
    int16_t subbandPowerOffset[kWcdmaDpdPaModes][kWcdmaDpdSubbands];     // 1/32 dB
    int16_t temperatureOffset[kWcdmaDpdPaModes][kWcdmaDpdTemperatures];  // 1/32 dB
    uint16_t range[2][2];                                                // start, end
    uint8_t octLevelSections;
    uint8_t reserved[3];
    uint32_t phaseCompensation[kWcdmaDpdPhaseWords];
    WcdmaDpdPmuLevel levels[kWcdmaDpdPmuLevels];
};

// A band of the start request: the band, its TPC UARFCN and its wanted power offset (1/32 dB).
struct WcdmaDpdBandTriple {
    uint16_t band;
    uint16_t tpcUarfcn;
    int16_t wantedPowerOffset;
};

// ---- V2 ----
struct WcdmaDpdSetPartialRequestV2 {
    uint16_t ratBit;
    uint16_t tableCount;
    WcdmaDpdPaControlTable tables[5];
    uint8_t reserved[61496];
};
struct WcdmaDpdSetPartialConfirmV2 {
    uint16_t reserved0;
    uint16_t bandCount;
    uint16_t status;  // 0 invalid, 1 ok, 2 peer size mismatch
    uint8_t reserved[126];
};
struct WcdmaDpdStartRequestV2 {
    uint16_t ratBit;
    uint16_t bandCount;
    uint16_t bands[5];
    WcdmaDpdBandTriple triples[5];
    uint8_t reserved[6114];
};
struct WcdmaDpdStartConfirmV2 {
    uint16_t reserved0;
    uint16_t status;  // 1 success
    uint16_t band;
    uint16_t subband;
    uint16_t gain;
    int16_t paGain;
};
struct WcdmaDpdGetAllRequestV2 {
    uint16_t ratBit;
    uint16_t bandCount;
    uint16_t bands[5];
    uint8_t reserved[14];
};
struct WcdmaDpdResultV2 {
    WcdmaDpdPaControlTable table;
    int16_t txPathCompensation[256];
    uint16_t amGain[kWcdmaDpdSubbands][kWcdmaDpdGainNumbers][kWcdmaDpdGainPoints];
    int16_t pmGain[kWcdmaDpdSubbands][kWcdmaDpdGainNumbers][kWcdmaDpdGainPoints];
};
struct WcdmaDpdGetAllConfirmV2 {
    uint16_t reserved0;
    uint16_t bandCount;
    uint16_t status;  // 1 success
    uint16_t reserved1;
    WcdmaDpdResultV2 results[6];
    uint8_t reserved[4332];
};

// ---- V3 and V5 ----
struct WcdmaDpdSetPartialRequestV3 {
    uint16_t ratBit;
    uint16_t tableCount;
    uint8_t reserved0[24];
    WcdmaDpdPaControlTable tables[5];
    uint8_t reserved[61496];
};
struct WcdmaDpdSetPartialConfirmV3 {
    uint16_t reserved0;
    uint16_t bandCount;
    uint8_t status;
    uint8_t reserved[63];
};
struct WcdmaDpdStartRequestV3 {
    uint16_t ratBit;
    uint16_t bandCount;
    uint16_t bands[5];
    uint8_t reserved0[42];
    WcdmaDpdBandTriple triples[5];
    uint8_t reserved[8162];
};
// The V3 and V5 start confirm.
struct WcdmaDpdStartConfirmV3 {
    uint32_t reserved0;
    uint8_t status;  // 1 success
    uint8_t reserved1;
    uint16_t band;
    uint32_t subband;
    uint32_t gain;
    int16_t paGain;
    uint8_t reserved[18];
};
struct WcdmaDpdGetAllRequestV3 {
    uint16_t ratBit;
    uint16_t bandCount;
    uint16_t bands[5];
    uint8_t reserved[34];
};
// The V3 and V5 result of a band.
struct WcdmaDpdResultV3 {
    WcdmaDpdPaControlTable table;
    int16_t txPathCompensation[240];
    uint8_t amGain[kWcdmaDpdSubbands][kWcdmaDpdGainNumbers][kWcdmaDpdGainPoints];
    int8_t pmGain[kWcdmaDpdSubbands][kWcdmaDpdGainNumbers][kWcdmaDpdGainPoints];
};
struct WcdmaDpdGetAllConfirmV3 {
    uint16_t reserved0;
    uint16_t bandCount;
    uint8_t status;  // 1 success
    uint8_t reserved1[3];
    WcdmaDpdResultV3 results[32];
    uint8_t reserved[3496];
};
struct WcdmaDpdSetPartialRequestV5 {
    uint16_t ratBit;
    uint16_t tableCount;
    WcdmaDpdPaControlTable tables[8];
    uint8_t reserved[57792];
};
struct WcdmaDpdSetPartialConfirmV5 {
    uint16_t reserved0;
    uint16_t bandCount;
    uint8_t status;
    uint8_t reserved[121];
};
struct WcdmaDpdStartRequestV5 {
    uint16_t ratBit;
    uint16_t bandCount;
    uint16_t bands[8];
    WcdmaDpdBandTriple triples[8];
};
struct WcdmaDpdGetAllRequestV5 {
    uint16_t ratBit;
    uint16_t bandCount;
    uint16_t bands[8];
    uint8_t reserved[28];
};
struct WcdmaDpdGetAllConfirmV5 {
    uint16_t reserved0;
    uint8_t status;  // 1 success
    uint8_t reserved1;
    uint16_t bandCount;
    uint16_t reserved2;
    WcdmaDpdResultV3 results[8];
    uint8_t reserved[18892];
};
#pragma pack(pop)

static_assert(sizeof(WcdmaDpdPmuLevel) == 10, "PMU level");
static_assert(sizeof(WcdmaDpdPaControlTable) == 276, "PA control table");
static_assert(offsetof(WcdmaDpdPaControlTable, subbandPowerOffset) == 34, "sub-band offsets");
static_assert(offsetof(WcdmaDpdPaControlTable, temperatureOffset) == 124, "temperature");
static_assert(offsetof(WcdmaDpdPaControlTable, range) == 172, "ranges");
static_assert(offsetof(WcdmaDpdPaControlTable, octLevelSections) == 180, "sections");
static_assert(offsetof(WcdmaDpdPaControlTable, phaseCompensation) == 184, "phase words");
static_assert(offsetof(WcdmaDpdPaControlTable, levels) == 196, "PMU levels");
static_assert(sizeof(WcdmaDpdSetPartialRequestV2) == 62880, "V2 set-partial request");
static_assert(sizeof(WcdmaDpdSetPartialConfirmV2) == 132, "V2 set-partial confirm");
static_assert(sizeof(WcdmaDpdStartRequestV2) == 6158, "V2 start request");
static_assert(offsetof(WcdmaDpdStartRequestV2, triples) == 14, "V2 triples");
static_assert(sizeof(WcdmaDpdStartConfirmV2) == 12, "V2 start confirm");
static_assert(sizeof(WcdmaDpdGetAllRequestV2) == 28, "V2 get-all request");
static_assert(sizeof(WcdmaDpdResultV2) == 8468, "V2 band result");
static_assert(sizeof(WcdmaDpdGetAllConfirmV2) == 55148, "V2 get-all confirm");
static_assert(offsetof(WcdmaDpdGetAllConfirmV2, results) == 8, "V2 results");
static_assert(sizeof(WcdmaDpdSetPartialRequestV3) == 62904, "V3 set-partial request");
static_assert(offsetof(WcdmaDpdSetPartialRequestV3, tables) == 28, "V3 tables");
static_assert(sizeof(WcdmaDpdSetPartialConfirmV3) == 68, "V3 set-partial confirm");
static_assert(sizeof(WcdmaDpdStartRequestV3) == 8248, "V3 start request");
static_assert(offsetof(WcdmaDpdStartRequestV3, triples) == 56, "V3 triples");
static_assert(sizeof(WcdmaDpdStartConfirmV3) == 36, "V3 start confirm");
static_assert(offsetof(WcdmaDpdStartConfirmV3, paGain) == 16, "V3 start PA gain");
static_assert(sizeof(WcdmaDpdGetAllRequestV3) == 48, "V3 get-all request");
static_assert(sizeof(WcdmaDpdResultV3) == 4596, "V3 band result");
static_assert(sizeof(WcdmaDpdGetAllConfirmV3) == 150576, "V3 get-all confirm");
static_assert(sizeof(WcdmaDpdSetPartialRequestV5) == 60004, "V5 set-partial request");
static_assert(sizeof(WcdmaDpdSetPartialConfirmV5) == 126, "V5 set-partial confirm");
static_assert(sizeof(WcdmaDpdStartRequestV5) == 68, "V5 start request");
static_assert(offsetof(WcdmaDpdStartRequestV5, triples) == 20, "V5 triples");
static_assert(sizeof(WcdmaDpdGetAllRequestV5) == 48, "V5 get-all request");
static_assert(sizeof(WcdmaDpdGetAllConfirmV5) == 55668, "V5 get-all confirm");
static_assert(offsetof(WcdmaDpdGetAllConfirmV5, bandCount) == 4, "V5 band count");
static_assert(offsetof(WcdmaDpdGetAllConfirmV5, results) == 8, "V5 results");

}  // namespace QUORCalibrationLibrary
