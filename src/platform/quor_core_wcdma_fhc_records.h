#pragma once
// Records of the WCDMA fast-hopping sweep of the V3, V5 and V7 test interfaces: the request that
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

// The V7 sweep: one command carries the request of up to eight band entries and returns the
// answer. An entry names each power step's Rx power mode (0 HPM, 1 LPM, 2 TKM) and carries
// the band's Tx record and the temperature offsets of its path-loss blocks, not the blocks:
// the phone receives with the losses it holds. The answer's received powers of frequency
// step f, column c (the h-th HPM point in column h, the q-th LPM point in 8 + q, the t-th
// TKM point in 13 + t) are at rx[f * 15 + c] (main path) and rx[225 + f * 15 + c]
// (diversity), as in the V5 answer; the last diversity column lies past the entry.
inline constexpr std::size_t kWcdmaFhcV7Bands = 8;
inline constexpr std::size_t kWcdmaFhcV7PowerSteps = 14;
inline constexpr std::size_t kWcdmaFhcV7LpmColumn = 8;
inline constexpr std::size_t kWcdmaFhcV7TkmColumn = 13;
// A diversity pass keeps the last 450 bytes of the band's result entry: its diversity
// reports (and the main path's last column).
inline constexpr std::size_t kWcdmaFhcV7DiversityPart = 572;
inline constexpr std::size_t kWcdmaFhcV7DiversityPartSize = 450;

struct WcdmaFhcV7RequestEntry {
    uint8_t band;
    uint8_t frequencySteps;
    uint8_t powerSteps;
    uint8_t hpmPoints;
    uint8_t lpmPoints;
    uint8_t tkmPoints;
    uint8_t rxPowerMode[kWcdmaFhcV7PowerSteps];
    uint8_t rxCalSequence[kWcdmaFhcV7PowerSteps];
    uint8_t paMode[kWcdmaFhcV7PowerSteps];
    uint8_t tpcIndex[kWcdmaFhcV7PowerSteps];
    uint8_t paSection[kWcdmaFhcV7PowerSteps];
    uint16_t paGain[kWcdmaFhcV7PowerSteps];
    int16_t downlinkPower[kWcdmaFhcV7PowerSteps];
    uint16_t rxUarfcn[kWcdmaFhcFrequencySteps];
    uint16_t txUarfcn[kWcdmaFhcFrequencySteps];
    WcdmaTxCalibrationRecord tx;
    int16_t rxmTemperatureOffset[8];
    int16_t rxdTemperatureOffset[8];
};
static_assert(sizeof(WcdmaFhcV7RequestEntry) == 1036, "V7 FHC request entry");
static_assert(offsetof(WcdmaFhcV7RequestEntry, rxPowerMode) == 6, "Rx power modes at 6");
static_assert(offsetof(WcdmaFhcV7RequestEntry, rxCalSequence) == 20, "Rx sequences at 20");
static_assert(offsetof(WcdmaFhcV7RequestEntry, paMode) == 34, "PA modes at 34");
static_assert(offsetof(WcdmaFhcV7RequestEntry, tpcIndex) == 48, "TPC indexes at 48");
static_assert(offsetof(WcdmaFhcV7RequestEntry, paSection) == 62, "PA sections at 62");
static_assert(offsetof(WcdmaFhcV7RequestEntry, paGain) == 76, "PA gains at 76");
static_assert(offsetof(WcdmaFhcV7RequestEntry, downlinkPower) == 104, "downlink powers at 104");
static_assert(offsetof(WcdmaFhcV7RequestEntry, rxUarfcn) == 132, "Rx UARFCNs at 132");
static_assert(offsetof(WcdmaFhcV7RequestEntry, txUarfcn) == 162, "Tx UARFCNs at 162");
static_assert(offsetof(WcdmaFhcV7RequestEntry, tx) == 192, "Tx record at 192");
static_assert(offsetof(WcdmaFhcV7RequestEntry, rxmTemperatureOffset) == 1004,
              "RxM temperature offsets at 1004");
static_assert(offsetof(WcdmaFhcV7RequestEntry, rxdTemperatureOffset) == 1020,
              "RxD temperature offsets at 1020");

// The V7 answer of one band has the V5 layout; its own type keeps the plans' layouts apart.
struct WcdmaFhcV7ResultEntry : WcdmaFhcV5ResultEntry {};
static_assert(sizeof(WcdmaFhcV7ResultEntry) == 1022, "V7 FHC result entry");
static_assert(kWcdmaFhcV7DiversityPart + kWcdmaFhcV7DiversityPartSize ==
                  sizeof(WcdmaFhcV7ResultEntry),
              "the diversity part ends the entry");

struct WcdmaFhcV7Request {
    uint8_t count;
    uint8_t bands[kWcdmaFhcV7Bands];
    uint8_t form;  // 3
    uint8_t stepSlots;
    uint8_t reserved;
    WcdmaFhcV7RequestEntry entries[kWcdmaFhcV7Bands];
};
static_assert(sizeof(WcdmaFhcV7Request) == 8300, "V7 FHC request");
static_assert(offsetof(WcdmaFhcV7Request, form) == 9, "V7 form at 9");
static_assert(offsetof(WcdmaFhcV7Request, entries) == 12, "V7 entries at 12");

struct WcdmaFhcV7Result {
    uint16_t word;
    WcdmaFhcV7ResultEntry entries[kWcdmaFhcV7Bands];
};
static_assert(sizeof(WcdmaFhcV7Result) == 8178, "V7 FHC result");
static_assert(offsetof(WcdmaFhcV7Result, entries) == 2, "V7 result entries at 2");

// The sweep of the oldest test interfaces: the general request (one band, sent with the
// no-wait start), the extended request (the general one with the PA section of each power
// step, sent with the extended start) and the eLNA request (built from the extended one for
// the eLNA start), and the phone's general and extended answers. Per-step arrays hold 40 power
// steps, per-frequency arrays 40 frequency steps.
inline constexpr std::size_t kWcdmaFhcRequestSteps = 40;
// The Rx points of a frequency step in the answers: one per LNA mode (high, middle, low and
// the low-power mode).
inline constexpr std::size_t kWcdmaFhcRxPointsPerFrequency = 4;
// A power step the Rx part does not measure.
inline constexpr uint8_t kWcdmaFhcNoRxPoint = 255;
inline constexpr uint8_t kWcdmaFhcGainStepsPerMode = 6;
// The gain-step receivers' reports of power step s of frequency step f are at
// [f * (power steps) + s], up to the 60 reports of each path.

struct WcdmaFhcGeneralRequest {
    uint8_t flag;  // 1
    uint8_t temperatureIndex;
    uint16_t afcDac;
    uint8_t reservedAfterAfc;
    uint8_t powerControlMode;
    // Keltra: per band index (up to 10) and PA mode.
    uint8_t vm1[30];
    uint8_t vm2[30];
    uint16_t dcdcLevel[30];
    uint16_t vbiasDac[30];
    uint8_t initTxOnOff;
    uint8_t readyTxOnOff;
    uint8_t initPaMode;
    uint8_t readyPaMode;
    uint16_t initPaGain;
    uint16_t readyPaGain;
    uint16_t initVgaDacTpcIndex;
    uint16_t readyVgaDacTpcIndex;
    uint8_t rxMarker;  // the eLNA Rx items: 255
    uint8_t one;       // 1
    int16_t rxGain;    // the Rx items' one gain word, quarter dB
    uint8_t initCondition;
    uint8_t stepDuration;
    uint8_t readyDuration;
    uint8_t retuneDuration;
    uint8_t gainStableTime;
    uint8_t reservedAfterTimes;
    uint16_t maxVgaDac;
    uint16_t minVgaDac;
    uint16_t jumpVgaDac;
    uint8_t frequencySteps;
    uint8_t powerSteps;
    uint8_t reservedAfterCounts[2];
    uint8_t oddRecord;
    uint8_t reservedAfterOddRecord;
    uint8_t detectorStep;  // Keltra: the power step at which the phone reads its detector
    // The Rx point of power step s (kWcdmaFhcNoRxPoint: none): the LNA mode it is measured
    // in, or for the gain-step receivers its gain step, kWcdmaFhcGainStepsPerMode x power
    // mode (0 HPM, 1 LPM) + gain index.
    uint8_t rxLnaMode[kWcdmaFhcRequestSteps];
    uint8_t band[kWcdmaFhcRequestSteps];
    uint8_t reservedAfterBands;
    uint16_t rxUarfcn[kWcdmaFhcRequestSteps];
    uint16_t txUarfcn[kWcdmaFhcRequestSteps];
    uint8_t paMode[kWcdmaFhcRequestSteps];
    uint16_t tpcIndex[kWcdmaFhcRequestSteps];
    uint16_t paGain[kWcdmaFhcRequestSteps];
    uint8_t detectorGain[kWcdmaFhcRequestSteps];  // Keltra
};
static_assert(sizeof(WcdmaFhcGeneralRequest) == 702, "general FHC request");
static_assert(offsetof(WcdmaFhcGeneralRequest, initTxOnOff) == 186, "INIT/READY at 186");
static_assert(offsetof(WcdmaFhcGeneralRequest, one) == 199, "1 at 199");
static_assert(offsetof(WcdmaFhcGeneralRequest, initCondition) == 202, "timing at 202");
static_assert(offsetof(WcdmaFhcGeneralRequest, maxVgaDac) == 208, "VGA DACs at 208");
static_assert(offsetof(WcdmaFhcGeneralRequest, frequencySteps) == 214, "counts at 214");
static_assert(offsetof(WcdmaFhcGeneralRequest, oddRecord) == 218, "ODD_RECORD at 218");
static_assert(offsetof(WcdmaFhcGeneralRequest, rxLnaMode) == 221, "Rx LNA modes at 221");
static_assert(offsetof(WcdmaFhcGeneralRequest, band) == 261, "band numbers at 261");
static_assert(offsetof(WcdmaFhcGeneralRequest, rxUarfcn) == 302, "Rx UARFCNs at 302");
static_assert(offsetof(WcdmaFhcGeneralRequest, txUarfcn) == 382, "Tx UARFCNs at 382");
static_assert(offsetof(WcdmaFhcGeneralRequest, paMode) == 462, "PA modes at 462");
static_assert(offsetof(WcdmaFhcGeneralRequest, tpcIndex) == 502, "TPC indexes at 502");
static_assert(offsetof(WcdmaFhcGeneralRequest, paGain) == 582, "PA gains at 582");
static_assert(offsetof(WcdmaFhcGeneralRequest, detectorGain) == 662, "detector gains at 662");

struct WcdmaFhcExtendedRequest {
    WcdmaFhcGeneralRequest general;
    uint8_t paSection[kWcdmaFhcRequestSteps];
    // The PGA path of each power step (0 none, 1 PGA-12B, 2 PGA-12A), from the Tx items with
    // fix-gain paths.
    uint8_t fixGainIndex[kWcdmaFhcRequestSteps];
    // The gain-step Rx items' software gain track: the expected Rx gain of each power step,
    // whole dB (the configuration bounds them to what the byte holds).
    int8_t rxGainDb[kWcdmaFhcRequestSteps];
};
static_assert(sizeof(WcdmaFhcExtendedRequest) == 822, "extended FHC request");
static_assert(offsetof(WcdmaFhcExtendedRequest, fixGainIndex) == 742, "fix-gain indexes at 742");
static_assert(offsetof(WcdmaFhcExtendedRequest, rxGainDb) == 782, "Rx gains at 782");

// The eLNA request: its first 716 bytes are copied from the extended request (the table of
// the eLNA item), the rest is the eLNA Rx part.
struct WcdmaFhcElnaRequest {
    uint8_t head[6];
    uint8_t vm1[30];
    uint8_t vm2[30];
    uint8_t dcdcLevel[60];
    uint8_t vbiasDac[60];
    uint8_t rxMarker;
    uint8_t reservedAfterMarker;  // 0
    uint8_t stepDuration;
    uint8_t frequencySteps;
    uint8_t powerSteps;
    uint8_t reservedAfterCounts[2];
    uint8_t reservedBeforeDetector;
    uint8_t detectorStep;
    uint8_t reservedAfterDetector;  // 0
    uint8_t rxLnaMode[kWcdmaFhcRequestSteps];
    uint8_t band[kWcdmaFhcRequestSteps];
    uint16_t rxUarfcn[kWcdmaFhcRequestSteps];
    uint16_t txUarfcn[kWcdmaFhcRequestSteps];
    uint8_t detectorGain[kWcdmaFhcRequestSteps];
    uint8_t paMode[kWcdmaFhcRequestSteps];
    uint16_t tpcIndex[kWcdmaFhcRequestSteps];
    uint16_t paGain[kWcdmaFhcRequestSteps];
    uint8_t paSection[kWcdmaFhcRequestSteps];
    // The eLNA Rx part, the eLNA Rx items' own: per power step the expected gain of the main
    // and the diversity path (whole dB), ten words they clear, and the low-power-mode flag.
    int16_t mainGainDb[kWcdmaFhcRequestSteps];
    int16_t diversityGainDb[kWcdmaFhcRequestSteps];
    uint32_t cleared[10];
    uint8_t lpmFlag[kWcdmaFhcRequestSteps];
};
static_assert(sizeof(WcdmaFhcElnaRequest) == 956, "eLNA FHC request");
static_assert(offsetof(WcdmaFhcElnaRequest, rxMarker) == 186, "eLNA marker at 186");
static_assert(offsetof(WcdmaFhcElnaRequest, rxLnaMode) == 196, "eLNA Rx LNA modes at 196");
static_assert(offsetof(WcdmaFhcElnaRequest, rxUarfcn) == 276, "eLNA Rx UARFCNs at 276");
static_assert(offsetof(WcdmaFhcElnaRequest, paMode) == 476, "eLNA PA modes at 476");
static_assert(offsetof(WcdmaFhcElnaRequest, paSection) == 676, "eLNA PA sections at 676");
static_assert(offsetof(WcdmaFhcElnaRequest, mainGainDb) == 716, "eLNA Rx part at 716");
static_assert(offsetof(WcdmaFhcElnaRequest, lpmFlag) == 916, "eLNA LPM flags at 916");

// One received-power report: the LNA mode the phone measured in and the level, quarter dBm.
struct WcdmaFhcRxReport {
    uint8_t lnaMode;
    int16_t rssi;
};
static_assert(sizeof(WcdmaFhcRxReport) == 3, "FHC Rx report");
// The reports of the LNA-mode point m of frequency step f are at [f * 4 + m].
inline constexpr std::size_t kWcdmaFhcRxReports = 15 * kWcdmaFhcRxPointsPerFrequency;

struct WcdmaFhcGeneralResult {
    uint8_t status;
    uint8_t frequencySteps;
    uint8_t powerSteps;
    WcdmaFhcRxReport rxm[kWcdmaFhcRxReports];
    WcdmaFhcRxReport rxd[kWcdmaFhcRxReports];
    uint8_t reserved[443];
    uint16_t detector[kWcdmaFhcRequestSteps];  // Keltra, per frequency step
};
static_assert(sizeof(WcdmaFhcGeneralResult) == 886, "general FHC result");
static_assert(offsetof(WcdmaFhcGeneralResult, detector) == 806, "detector reports at 806");

struct WcdmaFhcExtendedResult {
    uint8_t status;
    uint8_t frequencySteps;
    uint8_t powerSteps;
    uint8_t reservedHead[1203];
    // Per frequency step the report of each PA mode's coupler-loss step.
    int16_t detector[kWcdmaFhcFrequencySteps][3];
    uint8_t reservedAfterDetector[150];
    // Per measurement f * power steps + s, 1/32 dB.
    int16_t basebandGain[401];
    uint8_t reservedAfterGains[198];
    WcdmaFhcRxReport rxm[kWcdmaFhcRxReports];
    uint8_t reservedAfterMain[20];
    WcdmaFhcRxReport rxd[kWcdmaFhcRxReports];
    uint8_t reservedTail[620];
};
static_assert(sizeof(WcdmaFhcExtendedResult) == 3446, "extended FHC result");
static_assert(offsetof(WcdmaFhcExtendedResult, detector) == 1206, "detector reports at 1206");
static_assert(offsetof(WcdmaFhcExtendedResult, basebandGain) == 1446, "gain corrections at 1446");
static_assert(offsetof(WcdmaFhcExtendedResult, rxd) == 2646, "diversity reports at 2646");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
