#pragma once
// The instrument's LTE ET gain-compression measurement of the ET V5 GC search: the band
// presetting, the Tx setting of an EVM step and the result of one step. A step is set up with
// the lab tuning set-up (S_LTE_ET_LAB_TUNING_SETUP), whose kind names it: ACLR, SEM or EVM.
// Byte-packed, little-endian.

#include <cstddef>
#include <cstdint>

#include "platform/instrument_lte_et_lab_tuning_records.h"

namespace QUORCalibrationLibrary {

inline constexpr uint16_t kLteEtGcKindAclr = 256;
inline constexpr uint16_t kLteEtGcKindSem = 512;
inline constexpr uint16_t kLteEtGcKindEvm = 2048;
inline constexpr int kLteEtGcSemAreas = 4;

#pragma pack(push, 1)
struct S_LTE_ET_GC_PRESETTING {
    uint16_t band;
    uint8_t reserved0[6];
    uint8_t cca;        // 1: two-carrier cases are measured
    uint8_t semAndEvm;  // 1: the points take the SEM and EVM steps as well
    uint8_t reserved1[2];
};

// What the EVM step asks the instrument for the PUSCH: the carrier identifier it listens on.
struct S_LTE_ET_GC_TX_SETTING {
    uint16_t band;
    uint8_t bandwidthCode;  // the PCC's
    uint8_t zero;
};

// One step's result: the RMS EVM (%) of the EVM step, the lower and upper E-UTRA ACLR (dBc) of
// the ACLR step, the margins to the emission mask (dB, measured less mask) of the SEM step.
struct S_LTE_ET_GC_RESULT {
    double evmRmsPct;
    double aclrDbc[2];
    double reserved[6];
    double semLowerMarginDb[kLteEtGcSemAreas];
    double semUpperMarginDb[kLteEtGcSemAreas];
};
#pragma pack(pop)

static_assert(sizeof(S_LTE_ET_GC_PRESETTING) == 12, "the GC presetting is 12 bytes");
static_assert(offsetof(S_LTE_ET_GC_PRESETTING, cca) == 8, "CCA at 8");
static_assert(sizeof(S_LTE_ET_GC_TX_SETTING) == 4, "the GC Tx setting is 4 bytes");
static_assert(sizeof(S_LTE_ET_GC_RESULT) == 17 * sizeof(double), "the GC result is 17 doubles");
static_assert(offsetof(S_LTE_ET_GC_RESULT, semLowerMarginDb) == 9 * sizeof(double), "SEM at [9]");
static_assert(offsetof(S_LTE_ET_GC_RESULT, semUpperMarginDb) == 13 * sizeof(double),
              "upper SEM at [13]");

}  // namespace QUORCalibrationLibrary
