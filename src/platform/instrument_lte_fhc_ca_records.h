#pragma once
// The instrument's side of a first carrier-aggregation generation fast-hopping sweep: the plan
// given to VANTIX_LTE_FHC_CA_StartIteration_r and VANTIX_LTE_FHC_CA_FetchResult_r (switch times,
// counts and up to ten band plans, each with its Tx frequency entries and the cell powers of its
// Rx frequency entries) and the result with one band result per band plan (the power measured
// of every Tx point, dBm).

#include <cstddef>
#include <cstdint>

#include "platform/instrument_lte_fhc_records.h"
#include "platform/quor_core_lte_fhc_ca_records.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kLteFhcCaBandPlans = 10;
inline constexpr size_t kLteFhcCaCellPowers = 93;

#pragma pack(push, 1)

// The cell powers of one Rx frequency, in the order the phone's steps take them.
struct LteFhcCaInstrumentFrequency {
    uint16_t dlFrequency;
    uint16_t frequencyOffset;
    uint8_t powerCount;
    uint8_t reserved[3];
    double cellPowerDbm[kLteFhcCaCellPowers];
};
static_assert(sizeof(LteFhcCaInstrumentFrequency) == 752, "a CA Rx frequency entry is 752 bytes");

struct LteFhcCaInstrumentBandPlan {
    uint32_t band;       // band number
    uint8_t duplexMode;  // 1 FDD, 0 TDD
    uint8_t reserved[3];
    uint32_t frequencyCount;
    uint8_t reserved2[4];
    LteFhcInstrumentTxEntry tx[kLteFhcCaFrequencies];
    LteFhcCaInstrumentFrequency frequency[kLteFhcCaFrequencies];
};
static_assert(sizeof(LteFhcCaInstrumentBandPlan) == 14776 &&
                  offsetof(LteFhcCaInstrumentBandPlan, tx) == 16 &&
                  offsetof(LteFhcCaInstrumentBandPlan, frequency) == 3496,
              "a CA instrument band plan is 14,776 bytes");

struct LteFhcCaInstrumentPlan {
    uint8_t fddTxToRxSwitchTime;
    uint8_t tddTxToRxSwitchTime;
    uint8_t frequencySwitchTime;
    uint8_t bandSwitchTime;
    uint8_t txStepWidth;
    uint8_t fddToTddSwitchTime;
    uint8_t bandCount;
    uint8_t txEnabled;
    uint8_t rxEnabled;
    uint8_t reserved[7];
    LteFhcCaInstrumentBandPlan band[kLteFhcCaBandPlans];
};
static_assert(sizeof(LteFhcCaInstrumentPlan) == 147776, "the CA instrument plan is 147,776 bytes");

// The measured power of point j of Tx frequency i.
struct LteFhcCaInstrumentBandResult {
    uint32_t header[2];
    uint8_t reserved[8];
    double measuredTxPowerDbm[kLteFhcCaFrequencies][28];
};
struct LteFhcCaInstrumentResult {
    LteFhcCaInstrumentBandResult band[kLteFhcCaBandPlans];
};
static_assert(sizeof(LteFhcCaInstrumentBandResult) == 3376 &&
                  sizeof(LteFhcCaInstrumentResult) == 33760,
              "the CA instrument result is 33,760 bytes");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
