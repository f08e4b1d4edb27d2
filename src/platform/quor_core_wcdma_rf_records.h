#pragma once
// Records of the WCDMA RF commands: received power and the Rx path-loss table the phone
// applies, the phone's downlink frequency measurement and CAP ID, the DPCH transmission, its
// PA control levels, the Tx calibration record of a band and the power-detector reading.
// Byte-packed, little-endian, as the phone exchanges them.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)

inline constexpr std::size_t kWcdmaRxPathLossChannels = 15;
inline constexpr std::size_t kWcdmaRxLnaModes = 4;  // high, middle, low, low power
inline constexpr std::size_t kWcdmaTemperatureRows = 8;

// Received-power request: the downlink UARFCN, the phone's temperature row, the expected gain
// in quarter dB and the LNA mode (0 high, 1 middle, 2 low, 3 low power).
struct WcdmaRssiRequest {
    uint8_t valid;  // 1
    uint8_t reserved0;
    uint16_t uarfcn;
    uint8_t reserved1[70];
    uint8_t temperatureIndex;
    uint8_t gainFromCellPower;  // 1: the gain derives from the cell power, 0: configured
    uint8_t reserved2[2];
    int16_t gainQuarterDb;
    uint8_t lnaMode;
    uint8_t reserved3;
    uint16_t reserved4;
};
static_assert(sizeof(WcdmaRssiRequest) == 84, "RSSI request");
static_assert(offsetof(WcdmaRssiRequest, gainQuarterDb) == 78, "gain at 78");
static_assert(offsetof(WcdmaRssiRequest, lnaMode) == 80, "LNA mode at 80");

// The single-antenna confirm: ok flag and main RSSI in quarter dBm; a phone of the
// gain-step generation also reports its diversity path at 80.
struct WcdmaRssiConfirm {
    uint8_t ok;
    uint8_t reserved0[75];
    int32_t mainRssi;
    int32_t diversityRssi;
    uint8_t reserved1[136];
};
static_assert(sizeof(WcdmaRssiConfirm) == 220, "single-antenna confirm");
static_assert(offsetof(WcdmaRssiConfirm, diversityRssi) == 0x50, "diversity RSSI at 0x50");

// The two-antenna confirm: the main RSSI at 76, the diversity RSSI at 220.
struct WcdmaRxDRssiConfirm {
    uint8_t ok;
    uint8_t reserved0[75];
    int32_t mainRssi;
    uint8_t reserved1[140];
    int32_t diversityRssi;
    uint8_t reserved2[140];
};
static_assert(sizeof(WcdmaRxDRssiConfirm) == 364, "two-antenna confirm");
static_assert(offsetof(WcdmaRxDRssiConfirm, diversityRssi) == 220, "diversity RSSI at 220");

// One sub-band of a path-loss table: its highest downlink UARFCN and the loss of each LNA
// mode in quarter dB (the low-power loss relative to the middle mode's).
struct WcdmaRxPathLossEntry {
    uint16_t maxUarfcn;
    int8_t loss[kWcdmaRxLnaModes];
};

// The band record of a path: temperature offsets and the 15 sub-bands (the new structure of
// the main path, and the diversity path's NVRAM record).
struct WcdmaRxPathLossBand {
    int8_t temperatureOffset[kWcdmaTemperatureRows];
    WcdmaRxPathLossEntry entries[kWcdmaRxPathLossChannels];
};
static_assert(sizeof(WcdmaRxPathLossBand) == 98, "path-loss band record");

struct WcdmaRxPathLossRequest {
    uint8_t band;  // band number
    uint8_t path;  // 0 main, 2 diversity
    WcdmaRxPathLossBand record;
};
static_assert(sizeof(WcdmaRxPathLossRequest) == 100, "path-loss request");

// The old structure of the main path's NVRAM record: one row of sub-bands per temperature
// row; the phone applies the row of its temperature index.
struct WcdmaRxPathLossRows {
    WcdmaRxPathLossEntry rows[kWcdmaTemperatureRows][kWcdmaRxPathLossChannels];
};
static_assert(sizeof(WcdmaRxPathLossRows) == 720, "old-structure path-loss record");

// The phone's temperature: its index 0 to 7 at byte 6.
struct WcdmaTemperatureInfoConfirm {
    uint8_t reserved[6];
    int16_t temperatureIndex;
};
static_assert(sizeof(WcdmaTemperatureInfoConfirm) == 8, "temperature confirm");

// The phone's frequency measurement on the downlink: the UARFCN, the AFC DAC it runs its
// crystal at, and the expected level (quarter dB below -15 dBm).
struct WcdmaAfcRequest {
    uint16_t uarfcn;
    uint16_t afcDac;
    uint8_t one;  // 1
    uint8_t zero0;
    int16_t level;
    uint8_t zero1;
    uint8_t alignment;
    uint16_t zero2;
};
static_assert(sizeof(WcdmaAfcRequest) == 12, "AFC request");

struct WcdmaAfcConfirm {
    uint8_t ok;
    uint8_t reserved[9];
    int16_t frequencyErrorHz;
};
static_assert(sizeof(WcdmaAfcConfirm) == 12, "AFC confirm");

struct WcdmaAfcExConfirm {
    uint8_t ok;
    uint8_t reserved[11];
    int32_t frequencyErrorHz;
};
static_assert(sizeof(WcdmaAfcExConfirm) == 16, "AFC Ex confirm");

// A DPCH transmission on the uplink UARFCN in a PA mode at a TPC index (24 - PRF of the PA
// control level it transmits), with the AFC DAC of the crystal.
struct WcdmaTxDpchRequest {
    uint16_t uarfcn;
    uint16_t reserved0;
    uint32_t reserved1;
    uint8_t one;  // 1
    uint8_t paMode;
    uint16_t tpcIndex;
    uint16_t afcDac;
    uint8_t eight;    // 8
    uint8_t fifteen;  // 15
    uint8_t band;     // band number
    uint8_t reserved2[3];
    uint16_t reserved3[2];
    uint8_t reserved4[2];
    uint16_t reserved5;
};
static_assert(sizeof(WcdmaTxDpchRequest) == 28, "DPCH request");
static_assert(offsetof(WcdmaTxDpchRequest, paMode) == 9, "PA mode at 9");
static_assert(offsetof(WcdmaTxDpchRequest, band) == 16, "band at 16");

// The phone writes its whole 3,448-byte confirm; only the ok flag (not 0 = ok) is read.
struct WcdmaTxDpchConfirm {
    uint8_t ok;
    uint8_t reserved[3447];
};
static_assert(sizeof(WcdmaTxDpchConfirm) == 3448, "DPCH confirm");

// One PA control level: PA mode (0 high, 1 middle, 2 low), its nominal power PRF, its DC-DC,
// Vm and VBias settings and its PA gain (1/32 dB register units; a higher gain code gives a
// lower output).
struct WcdmaPaOctLevelEntry {
    uint8_t paMode;
    int8_t prf;
    uint8_t dcdcLevel;
    uint8_t vm1;
    uint8_t vm2;
    uint8_t zero;
    uint16_t vbias;
    uint16_t paGain;
};
static_assert(sizeof(WcdmaPaOctLevelEntry) == 10, "PA control level entry");

inline constexpr std::size_t kWcdmaPaOctLevels = 8;
struct WcdmaPaOctLevelData {
    uint8_t levelCount;
    uint8_t reserved[3];
    uint32_t phaseCompensation[3];
    WcdmaPaOctLevelEntry levels[kWcdmaPaOctLevels];
};
static_assert(sizeof(WcdmaPaOctLevelData) == 96, "PA control level data");

// The PA control levels of a band put in force at run time.
struct WcdmaTxPaOctLevRequest {
    uint8_t band;  // band number
    uint8_t reserved[3];
    WcdmaPaOctLevelData data;
};
static_assert(sizeof(WcdmaTxPaOctLevRequest) == 100, "PA control level request");

// The Tx calibration record of a band. Within the DAC data (offsets below are record offsets)
// PA mode i has its coupler loss (u16, 1/8 dB) at 30 + 148 i and its 15 sub-band entries at
// 32 + 148 i; the detector's 15 sub-band entries lie at 588. A sub-band entry is its highest
// uplink UARFCN (0 ends the list), a compensation in 1/32 dB and a compensation DAC.
struct WcdmaTxSubbandEntry {
    uint16_t maxUarfcn;
    int16_t compensation;
    int16_t compensationDac;
};
static_assert(sizeof(WcdmaTxSubbandEntry) == 6, "sub-band entry");

inline constexpr std::size_t kWcdmaTxSubbands = 15;
inline constexpr std::size_t kWcdmaTxRecordModeStride = 148;
inline constexpr std::size_t kWcdmaTxRecordCouplerLoss = 30;
inline constexpr std::size_t kWcdmaTxRecordPaSubbands = 32;
inline constexpr std::size_t kWcdmaTxRecordDetectorSubbands = 588;

struct WcdmaTxCalibrationRecord {
    uint8_t band;  // band number
    uint8_t zero;
    uint8_t dacData[710];
    WcdmaPaOctLevelData levels;
    uint16_t pga12aGain;
    uint16_t pga12bGain;
};
static_assert(sizeof(WcdmaTxCalibrationRecord) == 812, "Tx calibration record");
static_assert(offsetof(WcdmaTxCalibrationRecord, levels) == 712, "levels at 712");

struct WcdmaTxCalibrationRequest {
    uint8_t capabilityLevel;
    uint8_t flag;  // 0 initial values, 1 calibrated data
    uint8_t reserved[2];
    WcdmaTxCalibrationRecord record;
};
static_assert(sizeof(WcdmaTxCalibrationRequest) == 816, "Tx calibration request");

struct WcdmaPwrDtRequest {
    uint16_t tpcIndex;
};

// The detector's reading of the transmission in 1/32 dB: signed, or unsigned and 80 dB up
// for RF chips 2 to 9 and 16.
struct WcdmaPwrDtConfirm {
    int16_t report;
};

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
