#pragma once
// What the Tx evaluations and interpolations share: the dB value of a table entry as the
// arithmetic takes it (a 32-bit float), the lists their log lines join, the position of a
// frequency among the calibrated ones (its report entry), and the interpolation of one
// sub-band entry between two calibrated references against the golden curve.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {

inline constexpr double kTxLsbDb = 0.03125;

inline float TxDb(int32_t value) {
    return static_cast<float>(value * kTxLsbDb);
}

std::string JoinedNumbers(const std::vector<uint32_t>& values);
std::string JoinedNumbers(const std::vector<uint8_t>& values);

// The report entry of frequency f: how many calibrated (non-zero flag) frequencies lie at or
// below it, minus one.
int CalibratedPosition(const std::vector<int8_t>& flags, size_t f);

// "-------------(freq%d)----...- " with the frequency index, as every table of these logs
// starts.
void LogTxFrequencyLine(uint32_t logHandle, size_t f);

// One interpolated entry: the golden values at A, B and N and the calibrated ones at A and B
// in dB, the offset interpolated at N and the value there (all 32-bit floats), and the value
// in table steps truncated toward zero (not yet narrowed: the caller tests its range).
struct TxInterpolatedEntry {
    float golden[3] = {};
    float calibrated[2] = {};
    float offset = 0.0f;
    float value = 0.0f;
    double stored = 0.0;
};
// `stepDb` is the table's step in dB; the frequencies must satisfy fA < fN < fB.
TxInterpolatedEntry InterpolateTxEntry(const int16_t golden[3], const int16_t calibrated[2],
                                       uint32_t fA, uint32_t fB, uint32_t fN, double stepDb);

}  // namespace QUORCalibrationLibrary
