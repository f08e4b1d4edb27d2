#pragma once
// The bytes of a record as the phone or the instrument receives it, for the tests that read a
// request's layout offset by offset.

#include <cstdint>
#include <cstring>
#include <vector>

namespace QUORCalibrationLibrary {
namespace lte_record_bytes {

template <typename Record>
std::vector<uint8_t> Bytes(const Record& r) {
    std::vector<uint8_t> b(sizeof r);
    std::memcpy(b.data(), &r, sizeof r);
    return b;
}

}  // namespace lte_record_bytes
}  // namespace QUORCalibrationLibrary
