#pragma once
// The extended ET V5 calibration result: the result entry the phone answers when a result
// request asks for kind 1, the plain entry followed by the tuning values the phone used or
// chose (gain compression, group delays, RF gain indices, CCA output gain, the step-2 delay
// and bandwidth settings, the ET algorithm). The phone fills the same confirm area as the
// plain results, sized for the longer entries. Byte-packed, little-endian.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_lte_et_records.h"

namespace QUORCalibrationLibrary {

inline constexpr uint8_t kLteEtV5ResultKindPlain = 0;
inline constexpr uint8_t kLteEtV5ResultKindExtended = 1;

#pragma pack(push, 1)
struct LteEtV5ExtendedResult {
    LteEtV5Result plain;
    int8_t gainCompDb[kLteEtSubbands][kLteEtV5Luts];
    int16_t groupDelay[kLteEtSubbands][44];
    uint8_t txrfGainIdx[kLteEtSubbands][kLteEtV5Luts];
    int16_t ccaPoutgain[kLteEtSubbands];
    int16_t step2DefineCalDlySbw[3];
    int16_t step2DefineCalDlyLbw[3];
    uint16_t step2DefineCalCbw[kLteEtSubbands];
    uint32_t etkAlgorithm;
};
struct LteEtV5ExtendedResultConfirm {
    uint8_t reserved0[4];
    uint16_t resultCount;
    uint8_t getStatus;  // 1 ERF_TEST_GET_ET_OK
    uint8_t reserved1;
    LteEtV5ExtendedResult results[kLteEtV5ResultPairs];
};
#pragma pack(pop)

static_assert(sizeof(LteEtV5ExtendedResult) == 2172 &&
                  offsetof(LteEtV5ExtendedResult, gainCompDb) == 1372 &&
                  offsetof(LteEtV5ExtendedResult, groupDelay) == 1396 &&
                  offsetof(LteEtV5ExtendedResult, txrfGainIdx) == 2100 &&
                  offsetof(LteEtV5ExtendedResult, ccaPoutgain) == 2124 &&
                  offsetof(LteEtV5ExtendedResult, step2DefineCalDlySbw) == 2140 &&
                  offsetof(LteEtV5ExtendedResult, step2DefineCalDlyLbw) == 2146 &&
                  offsetof(LteEtV5ExtendedResult, step2DefineCalCbw) == 2152 &&
                  offsetof(LteEtV5ExtendedResult, etkAlgorithm) == 2168,
              "extended ET V5 result layout");
static_assert(sizeof(LteEtV5ExtendedResultConfirm) == 8 + 43 * 2172 &&
                  offsetof(LteEtV5ExtendedResultConfirm, resultCount) == 4 &&
                  offsetof(LteEtV5ExtendedResultConfirm, getStatus) == 6 &&
                  offsetof(LteEtV5ExtendedResultConfirm, results) == 8,
              "extended ET V5 result confirm layout");

}  // namespace QUORCalibrationLibrary
