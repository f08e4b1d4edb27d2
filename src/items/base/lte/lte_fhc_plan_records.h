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

#include "platform/instrument_lte_fhc_records.h"
#include "platform/quor_core_lte_fhc_records.h"

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)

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
// The blocks the driver copies into and out of the round's records.
static_assert(offsetof(LteFhcBandPlan, rxBand) - offsetof(LteFhcBandPlan, txBand) ==
                      sizeof(LteFhcTxPart) &&
                  offsetof(LteFhcBandPlan, confirmBand) - offsetof(LteFhcBandPlan, rxBand) ==
                      sizeof(LteFhcRxPart) &&
                  offsetof(LteFhcBandPlan, reserved3) - offsetof(LteFhcBandPlan, confirmBand) ==
                      sizeof(LteFhcConfirmBlock) &&
                  offsetof(LteFhcBandPlan, resultHeader) -
                          offsetof(LteFhcBandPlan, instrumentBandIndex) ==
                      sizeof(LteFhcInstrumentBlock) &&
                  offsetof(LteFhcBandPlan, reserved6) - offsetof(LteFhcBandPlan, resultHeader) ==
                      sizeof(LteFhcInstrumentResultBlock),
              "the band plan's blocks are the round records' slot blocks");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
