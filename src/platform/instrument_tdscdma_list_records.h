#pragma once
// The TD-SCDMA list-mode test of the instrument: its plan of one or two frequencies (the
// compensated cable, each frequency's BER level and three RSCP levels) and its result, one
// Tx result block per frequency.

#include <cstddef>
#include <cstdint>

#include "platform/instrument_tdscdma_nsft_records.h"
#include "platform/quor_core_tdscdma_list_records.h"

namespace QUORCalibrationLibrary {

inline constexpr std::size_t kTdscdmaListTesterPlanSize = 80;

#pragma pack(push, 1)
struct TdscdmaListTesterPlan {
    uint16_t frequencyCount;
    uint16_t uarfcn[kTdscdmaListMaxFrequencies];
    uint8_t reserved6[2];
    double cableLossDb;
    double berLevelDbm[kTdscdmaListMaxFrequencies];
    double rscpLevelDbm[kTdscdmaListMaxFrequencies][kTdscdmaListRscpLevels];
};

struct TdscdmaListTesterResult {
    uint16_t frequencyCount;
    uint8_t reserved2[6];
    TdscdmaNsftResult frequency[kTdscdmaListMaxFrequencies];
};
#pragma pack(pop)
static_assert(sizeof(TdscdmaListTesterPlan) == kTdscdmaListTesterPlanSize &&
                  offsetof(TdscdmaListTesterPlan, cableLossDb) == 8 &&
                  offsetof(TdscdmaListTesterPlan, berLevelDbm) == 16 &&
                  offsetof(TdscdmaListTesterPlan, rscpLevelDbm) == 32,
              "the TD-SCDMA list tester plan is 80 bytes");
static_assert(sizeof(TdscdmaListTesterResult) == 824 &&
                  offsetof(TdscdmaListTesterResult, frequency) == 8,
              "the TD-SCDMA list result is 824 bytes");

}  // namespace QUORCalibrationLibrary
