#pragma once
// Records of the V7 list-mode fast-hopping exchange with the phone: the request of a round
// (per band plan its Tx, Rx SC and Rx GBG entries behind their count lists), its confirm with
// the phone's detector readings and RSSI, the wider-count forms of both, and the PA/PD
// temperature compensations. Natural alignment; the padding is spelled out.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
inline constexpr std::size_t kFhcV7Counts = 100;
inline constexpr std::size_t kFhcV72Counts = 300;
inline constexpr std::size_t kFhcV7TxEntries = 71;
inline constexpr std::size_t kFhcV7RxScEntries = 451;
inline constexpr std::size_t kFhcV7RxGbgEntries = 216;
inline constexpr std::size_t kFhcV7Channels = 16;
inline constexpr std::size_t kFhcV7PowerSteps = 10;
inline constexpr std::size_t kFhcV7ScSteps = 10;
inline constexpr std::size_t kFhcV7GbgSteps = 48;
inline constexpr std::size_t kFhcV7TemperatureOffsets = 8;
inline constexpr std::size_t kFhcV7TxCalibrationBytes = 452;

// The Tx calibration block of one route, bandwidth and block of 16 uplink frequencies: what the
// phone transmits by (its PA control steps, coupler losses and sub-band compensations, all
// 1/32 dB) and what its NVRAM stores.
struct MmrfTxTpcPaStepV7 {
    uint8_t paModeMap;
    uint8_t dc2dcLevel;
    uint8_t qam256Usage;
    uint8_t reserved;
    int16_t prf;
    uint16_t paGain;
};
struct MmrfTxTpcPaModeV7 {
    uint8_t prfIndex;
    uint8_t reserved;
    int16_t subbandPaGain[kFhcV7Channels];
    int16_t temperatureOffsetPaGain[kFhcV7TemperatureOffsets];
    int16_t subbandCouplerLoss[kFhcV7Channels];
    int16_t temperatureOffsetDetector[kFhcV7TemperatureOffsets];
};
struct MmrfTxTpcBlockV7 {
    uint16_t band;
    uint8_t temperatureIndex;
    uint8_t paSectionNumber;
    uint8_t paModeNumber;
    uint8_t reserved;
    MmrfTxTpcPaStepV7 paStep[kFhcV7PowerSteps];
    int16_t couplerLoss[3];
    uint32_t frequencyKhz[kFhcV7Channels];
    MmrfTxTpcPaModeV7 paMode[3];
    uint16_t reserved2;
};
static_assert(sizeof(MmrfTxTpcPaStepV7) == 8 && sizeof(MmrfTxTpcPaModeV7) == 98,
              "Tx TPC step and PA mode records");
static_assert(sizeof(MmrfTxTpcBlockV7) == kFhcV7TxCalibrationBytes, "Tx TPC block is 452 bytes");
static_assert(offsetof(MmrfTxTpcBlockV7, couplerLoss) == 86, "coupler losses at 86");
static_assert(offsetof(MmrfTxTpcBlockV7, frequencyKhz) == 92, "frequencies at 92");
static_assert(offsetof(MmrfTxTpcBlockV7, paMode) == 156, "PA modes at 156");

struct MmrfFhcV7TxEntry {
    uint16_t band;
    uint16_t compensationRoute;
    uint16_t channelCount;  // at most 16
    uint16_t reserved;
    uint32_t bandwidth;
    uint8_t powerStepCount[kFhcV7Channels];
    uint32_t channelKhz[kFhcV7Channels];
    int16_t power[kFhcV7Channels][kFhcV7PowerSteps];  // 1/32 dBm
    uint8_t txCalibration[kFhcV7TxCalibrationBytes];  // the route's block for these channels
};
static_assert(sizeof(MmrfFhcV7TxEntry) == 864, "V7 Tx entry is 864 bytes");
static_assert(offsetof(MmrfFhcV7TxEntry, channelKhz) == 28, "channels at 28");
static_assert(offsetof(MmrfFhcV7TxEntry, power) == 92, "powers at 92");
static_assert(offsetof(MmrfFhcV7TxEntry, txCalibration) == 412, "Tx calibration block at 412");

struct MmrfFhcV7RxScEntry {
    uint16_t band;
    uint16_t compensationRoute;
    uint16_t frequencyCount;
    uint16_t reserved;
    uint32_t path;  // 3: a type-1 route; 0 or 1: one path of a partial-on route
    uint8_t hpmStepCount;
    uint8_t lpmStepCount;
    uint16_t reserved2;
    uint32_t dlFrequencyKhz[kFhcV7Channels];
    int16_t temperatureOffset[kFhcV7TemperatureOffsets];  // 1/32 dB
    int16_t hpmDlPower[kFhcV7ScSteps];                    // 1/32 dBm
    int16_t lpmDlPower[kFhcV7ScSteps];
};
static_assert(sizeof(MmrfFhcV7RxScEntry) == 136, "V7 Rx SC entry is 136 bytes");
static_assert(offsetof(MmrfFhcV7RxScEntry, dlFrequencyKhz) == 16, "SC frequencies at 16");
static_assert(offsetof(MmrfFhcV7RxScEntry, hpmDlPower) == 96, "SC HPM powers at 96");

struct MmrfFhcV7RxGbgEntry {
    uint16_t band;
    uint16_t compensationRoute;
    uint16_t frequencyCount;
    uint16_t reserved;
    uint8_t hpmStepCount;
    uint8_t lpmStepCount;
    uint16_t reserved2;
    uint32_t dlFrequencyKhz[kFhcV7Channels];
    int16_t temperatureOffset[kFhcV7TemperatureOffsets];
    int16_t hpmDlPower[kFhcV7GbgSteps];
    int16_t lpmDlPower[kFhcV7GbgSteps];
};
static_assert(sizeof(MmrfFhcV7RxGbgEntry) == 284, "V7 Rx GBG entry is 284 bytes");
static_assert(offsetof(MmrfFhcV7RxGbgEntry, dlFrequencyKhz) == 12, "GBG frequencies at 12");
static_assert(offsetof(MmrfFhcV7RxGbgEntry, hpmDlPower) == 92, "GBG HPM powers at 92");

// One kind's route count and per route (Tx) or entry (Rx) its number of entries or commands.
template <std::size_t Counts>
struct MmrfFhcV7CountList {
    uint8_t routeCount;
    uint8_t count[Counts];
    uint8_t padding;
    uint16_t reserved;
};
static_assert(sizeof(MmrfFhcV7CountList<kFhcV7Counts>) == 104, "V7 count list is 104 bytes");
static_assert(sizeof(MmrfFhcV7CountList<kFhcV72Counts>) == 304, "V7_2 count list is 304 bytes");

template <std::size_t Counts>
struct MmrfFhcV7RequestOf {
    uint32_t ratAndMode;  // 0 LTE, 1 NR, plus 2 for a last band plan with a deferred route
    uint8_t switchTime;
    uint8_t txRxSwitchTime;
    uint16_t rxMeasurementOffset;
    MmrfFhcV7CountList<Counts> tx;
    MmrfFhcV7CountList<Counts> rxSc;
    MmrfFhcV7CountList<Counts> rxGbg;
    MmrfFhcV7TxEntry txEntry[kFhcV7TxEntries];
    MmrfFhcV7RxScEntry rxScEntry[kFhcV7RxScEntries];
    MmrfFhcV7RxGbgEntry rxGbgEntry[kFhcV7RxGbgEntries];
};
using MmrfFhcV7Request = MmrfFhcV7RequestOf<kFhcV7Counts>;
using MmrfFhcV72Request = MmrfFhcV7RequestOf<kFhcV72Counts>;
static_assert(sizeof(MmrfFhcV7Request) == 184344, "V7 FHC request is 184,344 bytes");
static_assert(offsetof(MmrfFhcV7Request, rxSc) == 112, "V7 Rx SC counts at 112");
static_assert(offsetof(MmrfFhcV7Request, rxGbg) == 216, "V7 Rx GBG counts at 216");
static_assert(offsetof(MmrfFhcV7Request, txEntry) == 320, "V7 Tx entries at 320");
static_assert(offsetof(MmrfFhcV7Request, rxScEntry) == 61664, "V7 Rx SC entries at 61,664");
static_assert(offsetof(MmrfFhcV7Request, rxGbgEntry) == 123000, "V7 GBG entries at 123,000");
static_assert(sizeof(MmrfFhcV72Request) == 184944, "V7_2 FHC request is 184,944 bytes");
static_assert(offsetof(MmrfFhcV72Request, rxSc) == 312, "V7_2 Rx SC counts at 312");
static_assert(offsetof(MmrfFhcV72Request, txEntry) == 920, "V7_2 Tx entries at 920");
static_assert(offsetof(MmrfFhcV72Request, rxScEntry) == 62264, "V7_2 Rx SC entries at 62,264");
static_assert(offsetof(MmrfFhcV72Request, rxGbgEntry) == 123600, "V7_2 GBG entries at 123,600");

// Per Tx entry and channel: the detector reading of each power step (1/32 dB).
struct MmrfFhcV7TxResult {
    int16_t detector[kFhcV7PowerSteps];
};
// Per Rx SC entry and frequency, 1/32 dBm: HPM main, LPM main, HPM diversity, LPM diversity.
struct MmrfFhcV7RxScResult {
    int16_t level[2][2][kFhcV7ScSteps];  // [path][power mode][step]
};
// Per Rx GBG entry and frequency: [path][power mode][GBG path][step].
struct MmrfFhcV7RxGbgResult {
    int16_t level[2][2][2][kFhcV7GbgSteps];
};
static_assert(sizeof(MmrfFhcV7TxResult) == 20 && sizeof(MmrfFhcV7RxScResult) == 80 &&
                  sizeof(MmrfFhcV7RxGbgResult) == 768,
              "V7 results are 20, 80 and 768 bytes");

// Result u of an entry e and frequency (or channel) f lies at index e x 16 + f.
template <std::size_t Counts, std::size_t Results>
struct MmrfFhcV7ConfirmOf {
    MmrfFhcV7CountList<Counts> tx;
    MmrfFhcV7CountList<Counts> rxSc;
    MmrfFhcV7CountList<Counts> rxGbg;
    MmrfFhcV7TxResult txResult[Results];
    MmrfFhcV7RxScResult rxScResult[Results];
    MmrfFhcV7RxGbgResult rxGbgResult[Results];
};
inline constexpr std::size_t kFhcV7Results = 1600;
inline constexpr std::size_t kFhcV72Results = 4800;
using MmrfFhcV7Confirm = MmrfFhcV7ConfirmOf<kFhcV7Counts, kFhcV7Results>;
using MmrfFhcV72Confirm = MmrfFhcV7ConfirmOf<kFhcV72Counts, kFhcV72Results>;
static_assert(sizeof(MmrfFhcV7Confirm) == 1389112, "V7 FHC confirm is 1,389,112 bytes");
static_assert(offsetof(MmrfFhcV7Confirm, rxSc) == 104, "V7 confirm Rx SC counts at 104");
static_assert(offsetof(MmrfFhcV7Confirm, txResult) == 312, "V7 Tx results at 312");
static_assert(offsetof(MmrfFhcV7Confirm, rxScResult) == 32312, "V7 Rx SC results at 32,312");
static_assert(offsetof(MmrfFhcV7Confirm, rxGbgResult) == 160312, "V7 GBG results at 160,312");
static_assert(sizeof(MmrfFhcV72Confirm) == 4167312, "V7_2 FHC confirm is 4,167,312 bytes");
static_assert(offsetof(MmrfFhcV72Confirm, rxSc) == 304, "V7_2 confirm Rx SC counts at 304");
static_assert(offsetof(MmrfFhcV72Confirm, txResult) == 912, "V7_2 Tx results at 912");
static_assert(offsetof(MmrfFhcV72Confirm, rxScResult) == 96912, "V7_2 Rx SC results at 96,912");
static_assert(offsetof(MmrfFhcV72Confirm, rxGbgResult) == 480912, "V7_2 GBG results at 480,912");

// PA and PD temperature compensation of one Tx entry: per channel and power step.
struct MmrfFhcV7PaPdTemperatureStep {
    uint16_t temperature;
    int16_t paCompensation;
    int16_t pdCompensation;
};
struct MmrfFhcV7PaPdTemperatureRecord {
    MmrfFhcV7PaPdTemperatureStep step[kFhcV7Channels][kFhcV7PowerSteps];
};
static_assert(sizeof(MmrfFhcV7PaPdTemperatureRecord) == 960, "PA/PD temperature record is 960");
struct MmrfFhcV7PaPdTemperatureConfirm {
    MmrfFhcV7PaPdTemperatureRecord record[kFhcV7TxEntries];
};
static_assert(sizeof(MmrfFhcV7PaPdTemperatureConfirm) == 68160, "71 temperature records");
#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
