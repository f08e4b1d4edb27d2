#pragma once
// The band plan of an LTE fast-hopping calibration: one record per calibration band, created
// zeroed by the driver, filled by its Rx gain and Tx power sub-items before the sweep (the
// phone's request parts and the instrument's steps) and by the driver after it (the phone's
// confirm and the instrument's results), then evaluated by the sub-items. The blocks sit at
// fixed offsets because they are copied byte for byte into and out of the phone and
// instrument exchanges. Little-endian, no padding.
//
// A step is one measurement point of a frequency entry; Rx step k of an entry is the k-th LNA
// mode the Rx item enables, in ascending order.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr size_t kLteFhcFrequencyEntries = 22;
inline constexpr size_t kLteFhcStepsPerEntry = 27;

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

struct LteFhcInstrumentTxEntry {
    uint16_t ulFrequency;
    int16_t toneOffset;
    uint8_t reserved[4];
    double expectedPowerDbm[kLteFhcStepsPerEntry];
    uint8_t pointCount;
    uint8_t reserved2[7];
};
static_assert(sizeof(LteFhcInstrumentTxEntry) == 232, "an instrument Tx entry is 232 bytes");

// The instrument's cell power of each Rx step, dBm.
struct LteFhcInstrumentRxEntry {
    uint16_t dlFrequency;
    uint16_t frequencyOffset;
    uint8_t reserved[4];
    double cellPowerDbm[kLteFhcStepsPerEntry];
    uint8_t stepCount;
    uint8_t reserved2[7];
};
static_assert(sizeof(LteFhcInstrumentRxEntry) == 232 &&
                  offsetof(LteFhcInstrumentRxEntry, stepCount) == 224,
              "an instrument Rx entry is 232 bytes");

struct LteFhcBandPlan {
    // Header, by the driver.
    uint8_t bandIndex;
    uint8_t duplexMode;  // 1 FDD, 0 TDD
    uint8_t reserved[2];
    uint32_t stepCount;  // frequency slots: the larger of the Rx and Tx items' counts
    // The phone request's Tx part (Tx power item).
    uint8_t txBand;
    uint8_t txCount;
    LteFhcTxRequestEntry tx[kLteFhcFrequencyEntries];
    // The phone request's Rx part (Rx gain item).
    uint8_t rxBand;  // band index + 1
    uint8_t rxCount;
    LteFhcRxRequestEntry rx[kLteFhcFrequencyEntries];
    // The phone's confirm (driver): the band it reports, its Tx detector rows and Rx entries.
    uint8_t confirmBand;  // band index + 1
    uint8_t confirmTxCount;
    uint8_t reserved2[2];
    LteFhcTxDetectorRow txDetector[kLteFhcFrequencyEntries];
    LteFhcRxConfirmEntry rxConfirm[kLteFhcFrequencyEntries];
    uint8_t reserved3[4];
    // The instrument's plan (sub-items).
    uint32_t instrumentBandIndex;
    uint8_t instrumentDuplexMode;
    uint8_t reserved4[3];
    uint32_t instrumentTxCount;
    uint32_t instrumentRxCount;
    LteFhcInstrumentTxEntry instrumentTx[kLteFhcFrequencyEntries];
    LteFhcInstrumentRxEntry instrumentRx[kLteFhcFrequencyEntries];
    // The instrument's result (driver).
    uint32_t resultHeader[2];
    uint32_t resultTxCount;
    uint8_t reserved5[4];
    double measuredTxPowerDbm[kLteFhcFrequencyEntries][28];
    uint8_t reserved6[496];
    uint32_t arrangement;  // 2 for the single-carrier driver's arrangement
    // The carrier-aggregation drivers' fields.
    uint8_t carrierAggregation[24236];
};
static_assert(sizeof(LteFhcBandPlan) == 50968, "the LTE FHC band plan is 50,968 bytes");
static_assert(offsetof(LteFhcBandPlan, rxBand) == 3662 &&
                  offsetof(LteFhcBandPlan, confirmBand) == 6128 &&
                  offsetof(LteFhcBandPlan, txDetector) == 6132 &&
                  offsetof(LteFhcBandPlan, rxConfirm) == 7408 &&
                  offsetof(LteFhcBandPlan, instrumentBandIndex) == 11064 &&
                  offsetof(LteFhcBandPlan, instrumentTx) == 11080 &&
                  offsetof(LteFhcBandPlan, instrumentRx) == 16184 &&
                  offsetof(LteFhcBandPlan, resultHeader) == 21288 &&
                  offsetof(LteFhcBandPlan, measuredTxPowerDbm) == 21304 &&
                  offsetof(LteFhcBandPlan, arrangement) == 26728,
              "the LTE FHC band plan's blocks sit at their fixed offsets");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
