#pragma once
// The fifth CA generation's Rx step tables in a phone's capability area, shared by the Rx
// item's and the driver's tests.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "items/lte/lte_agc_ca_v5_step_tables.h"

namespace QUORCalibrationLibrary {
namespace lte_testing {

// A cell power of `dbm` in 1/32 dBm at `at`.
inline void PutLteCaV5Cell(uint8_t* at, int dbm) {
    const int16_t value = static_cast<int16_t>(32 * dbm);
    std::memcpy(at, &value, 2);
}

// Type-1 step table `k` of the area: seven normal-mode steps in LNA modes 0..6 at the cell
// powers `powerDbm` of their modes, and low-power steps measuring `lpmModes`.
inline void PutLteCaV5Type1StepTable(uint8_t* area, size_t k, const int (&powerDbm)[7],
                                     const std::vector<uint8_t>& lpmModes) {
    uint8_t* t = area + kLteCaV5Type1StepTablesAt + k * kLteCaV5Type1StepTableBytes;
    t[1] = 7;
    t[2] = static_cast<uint8_t>(lpmModes.size());
    for (uint8_t s = 0; s < 7; ++s) {
        PutLteCaV5Cell(t + 4 + 2 * s, powerDbm[s]);
        for (int path = 0; path < 2; ++path) {
            t[88 + 14 * path + s] = s;
        }
    }
    for (size_t s = 0; s < lpmModes.size(); ++s) {
        PutLteCaV5Cell(t + 4 + 14 + 2 * s, powerDbm[lpmModes[s]]);
        for (int path = 0; path < 2; ++path) {
            t[144 + 14 * path + 7 + s] = lpmModes[s];
        }
    }
}

}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
