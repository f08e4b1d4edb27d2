#pragma once
// The instrument's LTE ET lab tuning measurement of the older PA-bias lab items: the set-up of
// one test point for an ACLR (kind 256) or an emission-mask (kind 512) measurement, and its
// result. Byte-packed, little-endian.

#include <cstddef>
#include <cstdint>

#include "platform/instrument_lte_et_lab_v2_records.h"

namespace QUORCalibrationLibrary {

inline constexpr uint16_t kLabTuningKindAclr = 256;
inline constexpr uint16_t kLabTuningKindSem = 512;
inline constexpr int kLabTuningSemOffsets = 4;

#pragma pack(push, 1)
// The measurement kind ahead of the point's set-up as the ET lab measurement takes it.
struct S_LTE_ET_LAB_TUNING_SETUP {
    uint16_t kind;  // 256 ACLR, 512 SEM
    uint8_t reserved[2];
    S_LTE_ET_LAB_MEASURE point;
};

// The kind and the carrier count go in; the emission-mask failure flag (0 pass), the two
// adjacent-channel ACLRs (dBc) and the margins to the mask per offset come back.
struct S_LTE_ET_LAB_TUNING_RESULT {
    uint16_t kind;
    uint8_t carriers;
    uint8_t reserved0[5];
    uint8_t semFailed;
    uint8_t reserved1[7];
    double aclrDbc[2];
    uint8_t reserved2[48];
    double semLowerMarginDb[kLabTuningSemOffsets];
    double semUpperMarginDb[kLabTuningSemOffsets];
};
#pragma pack(pop)

static_assert(sizeof(S_LTE_ET_LAB_TUNING_SETUP) == 36, "the lab tuning set-up is 36 bytes");
static_assert(offsetof(S_LTE_ET_LAB_TUNING_SETUP, point) == 4, "the point at 4");
static_assert(sizeof(S_LTE_ET_LAB_TUNING_RESULT) == 144, "the lab tuning result is 144 bytes");
static_assert(offsetof(S_LTE_ET_LAB_TUNING_RESULT, semFailed) == 8, "SEM flag at 8");
static_assert(offsetof(S_LTE_ET_LAB_TUNING_RESULT, aclrDbc) == 16, "ACLR at 16");
static_assert(offsetof(S_LTE_ET_LAB_TUNING_RESULT, semLowerMarginDb) == 80, "lower at 80");
static_assert(offsetof(S_LTE_ET_LAB_TUNING_RESULT, semUpperMarginDb) == 112, "upper at 112");

}  // namespace QUORCalibrationLibrary
