#pragma once
// The LTE fast-hopping exchange with the phone (QUOR_ERf_FHC_r): one request for a round of at
// most ten bands, each band's Tx part (the Tx power item's frequency entries, a point per
// requested power) and Rx part (the Rx gain item's frequency entries, a step per LNA mode) in
// the band's slot, and one confirm with a result block per slot: the band the phone ran, the
// detector's report of every Tx point and the RSSI of every Rx step on both paths. The
// instrument's plan and result of the same round hold one block per slot too. Powers in the
// phone records 1/32 dB(m) unless named, requested powers dBm x 256, frequencies 100 kHz.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr size_t kLteFhcFrequencyEntries = 22;
inline constexpr size_t kLteFhcStepsPerEntry = 27;
inline constexpr size_t kLteFhcRoundSlots = 10;

#pragma pack(push, 1)

// The Tx power item's request entry: requested power (dBm x 256), PA gain (1/32 dB), PA control
// level and PA mode per point.
struct LteFhcTxRequestEntry {
    uint16_t ulFrequency;  // 100 kHz
    uint8_t kind;          // 2
    uint8_t pointCount;
    int16_t requestedPower[kLteFhcStepsPerEntry];
    uint16_t paGain[kLteFhcStepsPerEntry];
    uint8_t paLevel[kLteFhcStepsPerEntry];
    uint8_t paMode[kLteFhcStepsPerEntry];
};
static_assert(sizeof(LteFhcTxRequestEntry) == 166, "an LTE FHC Tx request entry is 166 bytes");

// The Rx gain item's request entry: the expected gain of each step per path, 1/32 dB.
struct LteFhcRxRequestEntry {
    uint16_t dlFrequency;  // 100 kHz
    uint8_t temperatureIndex;
    uint8_t stepCount;
    int16_t mainGain[kLteFhcStepsPerEntry];
    int16_t diversityGain[kLteFhcStepsPerEntry];
};
static_assert(sizeof(LteFhcRxRequestEntry) == 112 &&
                  offsetof(LteFhcRxRequestEntry, diversityGain) == 58,
              "an LTE FHC Rx request entry is 112 bytes");

// A band's Tx part of the request: its band number and its frequency entries.
struct LteFhcTxPart {
    uint8_t band;
    uint8_t count;
    LteFhcTxRequestEntry entry[kLteFhcFrequencyEntries];
};
static_assert(sizeof(LteFhcTxPart) == 3654, "an LTE FHC Tx part is 3,654 bytes");

// A band's Rx part of the request: its band number and its frequency entries.
struct LteFhcRxPart {
    uint8_t band;
    uint8_t count;
    LteFhcRxRequestEntry entry[kLteFhcFrequencyEntries];
};
static_assert(sizeof(LteFhcRxPart) == 2466, "an LTE FHC Rx part is 2,466 bytes");

// The phone's detector reports of a Tx entry, 1/32 dB.
struct LteFhcTxDetectorRow {
    uint16_t ulFrequency;
    int16_t report[28];
};
static_assert(sizeof(LteFhcTxDetectorRow) == 58, "an LTE FHC detector row is 58 bytes");

// The phone's RSSI per step and path (1/32 dBm) and the LNA mode it measured in.
struct LteFhcRxConfirmEntry {
    uint16_t dlFrequency;
    int16_t mainRssi[kLteFhcStepsPerEntry];
    int16_t diversityRssi[kLteFhcStepsPerEntry];
    uint8_t mainLnaMode[kLteFhcStepsPerEntry];
    uint8_t diversityLnaMode[kLteFhcStepsPerEntry];
    uint8_t stepCount;
    uint8_t reserved;
};
static_assert(sizeof(LteFhcRxConfirmEntry) == 166 &&
                  offsetof(LteFhcRxConfirmEntry, mainLnaMode) == 110 &&
                  offsetof(LteFhcRxConfirmEntry, stepCount) == 164,
              "an LTE FHC Rx confirm entry is 166 bytes");

// A slot's result block of the confirm.
struct LteFhcConfirmBlock {
    uint8_t band;  // the band number the phone ran
    uint8_t txCount;
    uint8_t reserved[2];
    LteFhcTxDetectorRow txDetector[kLteFhcFrequencyEntries];
    LteFhcRxConfirmEntry rxConfirm[kLteFhcFrequencyEntries];
};
static_assert(sizeof(LteFhcConfirmBlock) == 4932, "an LTE FHC confirm block is 4,932 bytes");

struct LteFhcRequest {
    uint8_t phyCellId;
    uint8_t firstFddSlot;  // 0xFF: none
    uint8_t lastFddSlot;
    uint8_t firstTddSlot;
    uint8_t lastTddSlot;
    uint8_t fddToTddSwitchTime;
    uint8_t tddToFddSwitchTime;
    uint8_t tddTxToRxSwitchTime;
    uint8_t frequencySwitchTime;
    uint8_t bandSwitchTime;
    uint8_t txStepWidth;
    uint8_t txBandCount;
    LteFhcTxPart tx[kLteFhcRoundSlots];
    uint16_t toneOffset;    // the single-tone offset / 15
    uint16_t constantWord;  // 4200
    uint8_t constantZero;   // 0
    uint8_t constantOne;    // 1
    uint8_t fddTxToRxSwitchTime;
    uint8_t rxBandCount;
    LteFhcRxPart rx[kLteFhcRoundSlots];
};
static_assert(sizeof(LteFhcRequest) == 61220 && offsetof(LteFhcRequest, tx) == 12 &&
                  offsetof(LteFhcRequest, toneOffset) == 36552 &&
                  offsetof(LteFhcRequest, rxBandCount) == 36559 &&
                  offsetof(LteFhcRequest, rx) == 36560,
              "the LTE FHC request is 61,220 bytes");

struct LteFhcConfirm {
    uint8_t header[2];
    LteFhcConfirmBlock block[kLteFhcRoundSlots];
};
static_assert(sizeof(LteFhcConfirm) == 49322, "the LTE FHC confirm is 49,322 bytes");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
