#pragma once
// The Tx fields of the carrier-aggregation drivers in the single-carrier band plan
// (lte_fhc_plan_records.h): from byte 26,232 to the end of the record. The CA sweep sends one
// power sequence of 11 points, the first frequency step's, at every step of a band; the
// driver gives back, per step, the phone's detector reports and the instrument's measured
// powers. The region holds the measured powers of 15 steps at most (from byte 47,608 to the
// record's end), so a CA band has at most 15 Tx steps; the single-carrier arrangement word at
// byte 26,728 lies inside the region and is carried through unchanged.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "items/base/lte/lte_fhc_plan_records.h"
#include "platform/quor_core_lte_fhc_ca_records.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kLteFhcCaTxSteps = 15;
inline constexpr size_t kLteFhcCaTxFieldsOffset = 26232;

#pragma pack(push, 1)

struct LteFhcCaTxFields {
    // The phone's plan (Tx power item).
    uint8_t band;
    uint8_t stepCount;
    uint16_t ulFrequency[kLteFhcCaTxSteps];
    uint8_t paMode[kLteFhcCaTxPoints];
    uint8_t reserved;
    int16_t requestedPower[kLteFhcCaTxPoints];  // dBm x 256
    uint16_t paGain[kLteFhcCaTxPoints];
    uint8_t reserved2[32449 - 26320];  // the single-carrier arrangement word among them
    // The phone's result (driver).
    uint8_t confirmBand;
    uint8_t confirmStepCount;
    uint8_t reserved3;
    LteFhcCaTxResultStep result[kLteFhcCaTxSteps];
    uint8_t reserved4[32816 - 32812];
    // The instrument's plan (Tx power item).
    uint16_t instrumentBand;
    uint8_t reserved5[2];
    uint32_t instrumentDuplexMode;
    uint32_t instrumentStepCount;
    uint8_t reserved6[4];
    LteFhcInstrumentTxEntry instrumentTx[kLteFhcCaTxSteps];
    uint8_t reserved7[47592 - 36312];
    // The instrument's result (driver).
    uint32_t resultHeader[2];
    uint8_t reserved8[8];
    double measuredTxPowerDbm[kLteFhcCaTxSteps][28];
};
static_assert(sizeof(LteFhcCaTxFields) == sizeof(LteFhcBandPlan) - kLteFhcCaTxFieldsOffset,
              "the CA Tx fields run to the end of the band plan");
static_assert(offsetof(LteFhcBandPlan, reserved6) == kLteFhcCaTxFieldsOffset,
              "the CA Tx fields start after the single-carrier measured powers");
static_assert(offsetof(LteFhcCaTxFields, ulFrequency) + kLteFhcCaTxFieldsOffset == 26234 &&
                  offsetof(LteFhcCaTxFields, paMode) + kLteFhcCaTxFieldsOffset == 26264 &&
                  offsetof(LteFhcCaTxFields, requestedPower) + kLteFhcCaTxFieldsOffset == 26276 &&
                  offsetof(LteFhcCaTxFields, paGain) + kLteFhcCaTxFieldsOffset == 26298 &&
                  offsetof(LteFhcCaTxFields, confirmBand) + kLteFhcCaTxFieldsOffset == 32449 &&
                  offsetof(LteFhcCaTxFields, result) + kLteFhcCaTxFieldsOffset == 32452 &&
                  offsetof(LteFhcCaTxFields, instrumentBand) + kLteFhcCaTxFieldsOffset == 32816 &&
                  offsetof(LteFhcCaTxFields, instrumentDuplexMode) + kLteFhcCaTxFieldsOffset ==
                      32820 &&
                  offsetof(LteFhcCaTxFields, instrumentTx) + kLteFhcCaTxFieldsOffset == 32832 &&
                  offsetof(LteFhcCaTxFields, resultHeader) + kLteFhcCaTxFieldsOffset == 47592 &&
                  offsetof(LteFhcCaTxFields, measuredTxPowerDbm) + kLteFhcCaTxFieldsOffset == 47608,
              "the CA Tx fields sit at their places in the band plan");

#pragma pack(pop)

// The region is copied out and back whole: it overlaps no field of the single-carrier layout
// but the arrangement word, which it carries.
inline void ReadCaTxFields(const LteFhcBandPlan& plan, LteFhcCaTxFields& fields) {
    std::memcpy(&fields, reinterpret_cast<const unsigned char*>(&plan) + kLteFhcCaTxFieldsOffset,
                sizeof fields);
}
inline void WriteCaTxFields(LteFhcBandPlan& plan, const LteFhcCaTxFields& fields) {
    std::memcpy(reinterpret_cast<unsigned char*>(&plan) + kLteFhcCaTxFieldsOffset, &fields,
                sizeof fields);
}

}  // namespace QUORCalibrationLibrary
