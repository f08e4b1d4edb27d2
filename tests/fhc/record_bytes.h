#pragma once
// A phone record typed byte by byte from its layout table: little-endian fields at their
// offsets, every other byte 0. A test compares what the library sends with it, or hands it to
// a read-back, without the library's own record structs.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace QUORCalibrationLibrary {
namespace fhc_testing {

class RecordBytes {
  public:
    explicit RecordBytes(size_t size) : m_bytes(size, 0) {}

    RecordBytes& U8(size_t at, unsigned value) {
        m_bytes.at(at) = static_cast<uint8_t>(value);
        return *this;
    }
    RecordBytes& U16(size_t at, int value) {
        m_bytes.at(at) = static_cast<uint8_t>(value & 0xFF);
        m_bytes.at(at + 1) = static_cast<uint8_t>((value >> 8) & 0xFF);
        return *this;
    }
    RecordBytes& U32(size_t at, uint32_t value) {
        for (size_t i = 0; i < 4; ++i) {
            m_bytes.at(at + i) = static_cast<uint8_t>((value >> (8 * i)) & 0xFF);
        }
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    const uint8_t* Data() const { return m_bytes.data(); }

  private:
    std::vector<uint8_t> m_bytes;
};

// Little-endian fields read at their offsets of bytes the phone took.
inline unsigned U16At(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<unsigned>(bytes.at(at) | bytes.at(at + 1) << 8);
}
inline unsigned U32At(const std::vector<uint8_t>& bytes, size_t at) {
    return U16At(bytes, at) | U16At(bytes, at + 2) << 16;
}

// The offsets at which two byte strings differ, for a failure message.
inline std::vector<size_t> DifferingOffsets(const std::vector<uint8_t>& a,
                                            const std::vector<uint8_t>& b) {
    std::vector<size_t> out;
    for (size_t i = 0; i < a.size() || i < b.size(); ++i) {
        if (i >= a.size() || i >= b.size() || a[i] != b[i]) {
            out.push_back(i);
        }
    }
    return out;
}

}  // namespace fhc_testing
}  // namespace QUORCalibrationLibrary
