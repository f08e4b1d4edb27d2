#pragma once
// What the temperature-sensor (TADC) item tests of every RAT compare against: the two sets of
// reference temperatures of the 8-point tables, a capability word, the value of a table
// between its points, and the table at the front of a record image.

#include <cstdint>
#include <vector>

namespace QUORCalibrationLibrary {
namespace tadc_testing {

using Table = std::vector<int>;

inline const int kReferenceA[8] = {-10, 5, 20, 35, 45, 55, 60, 65};
inline const int kReferenceB[8] = {-10, 5, 20, 35, 55, 70, 85, 90};

// A capability item word: the valid bit and the value from bit 2.
constexpr uint32_t Item(uint32_t value) {
    return value << 2 | 1u;
}

// The value of an 8-point table at t between the reference points that hold it.
inline double TableAt(const Table& table, const int* reference, double t) {
    for (int i = 1; i < 8; ++i) {
        if (t <= reference[i]) {
            return table[i - 1] + (table[i] - table[i - 1]) * (t - reference[i - 1]) /
                                      (reference[i] - reference[i - 1]);
        }
    }
    return table[7];
}

// The eight little-endian 16-bit values at the front of a record image.
inline Table RecordTable(const std::vector<uint8_t>& bytes) {
    Table table;
    for (size_t i = 0; i + 1 < bytes.size() && table.size() < 8; i += 2) {
        table.push_back(bytes[i] | bytes[i + 1] << 8);
    }
    return table;
}

}  // namespace tadc_testing
}  // namespace QUORCalibrationLibrary
