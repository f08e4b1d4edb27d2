/*
 * Helpers for Tx evaluation that join numbers for log lines, map a frequency index to its place
 * among the calibrated ones and interpolate a table entry. They keep no state between calls.
 */
#include "fhc/tx_evaluation_support.h"

#include <cmath>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

std::string JoinedNumbers(const std::vector<uint32_t>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        text += (i == 0 ? "" : ", ") + std::to_string(values[i]);
    }
    return text;
}

std::string JoinedNumbers(const std::vector<uint8_t>& values) {
    return JoinedNumbers(std::vector<uint32_t>(values.begin(), values.end()));
}

// With flags {1, 0, 1}, f = 2 gives 1 and f = 1 gives 0, the entry of the calibrated frequency
// below it. The result is -1 when nothing up to f is calibrated.
int CalibratedPosition(const std::vector<int8_t>& flags, size_t f) {
    int count = 0;
    for (size_t i = 0; i <= f && i < flags.size(); ++i) {
        count += flags[i] != 0 ? 1 : 0;
    }
    return count - 1;
}

void LogTxFrequencyLine(uint32_t logHandle, size_t f) {
    Log(logHandle,
        "-------------(freq%d)-----------------------------------------------"
        "-------------------------------------------------------- ",
        static_cast<int>(f));
}

// Interpolates the deviation from the golden curve, not the value itself, so the curve's shape
// between the references is kept. With 0.03125 dB steps, golden {32, 64, 48}, calibrated {48, 96}
// and frequencies 1000, 2024 and 1512, the deviations are 0.5 and 1.0 dB, the offset is 0.75 dB,
// the value is 1.5 + 0.75 = 2.25 dB and stored is 72.
TxInterpolatedEntry InterpolateTxEntry(const int16_t golden[3], const int16_t calibrated[2],
                                       uint32_t fA, uint32_t fB, uint32_t fN, double stepDb) {
    TxInterpolatedEntry v;
    for (int i = 0; i < 3; ++i) {
        v.golden[i] = static_cast<float>(golden[i] * stepDb);
    }
    for (int i = 0; i < 2; ++i) {
        v.calibrated[i] = static_cast<float>(calibrated[i] * stepDb);
    }
    const float dA = v.calibrated[0] - v.golden[0];
    const float dB = v.calibrated[1] - v.golden[1];
    // Signed differences: the caller has ordered the frequencies, nothing wraps.
    const float span = static_cast<float>(static_cast<int64_t>(fB) - static_cast<int64_t>(fA));
    const float along = static_cast<float>(static_cast<int64_t>(fN) - static_cast<int64_t>(fA));
    const float slope = dB - dA;
    v.offset = dA + slope / span * along;
    v.value = v.golden[2] + v.offset;
    v.stored = std::trunc(static_cast<double>(v.value) / stepDb);
    return v;
}

}  // namespace QUORCalibrationLibrary
