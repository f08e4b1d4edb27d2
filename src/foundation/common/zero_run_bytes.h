#pragma once
// A byte image kept without its runs of zeros: a large fixed-layout record that a step has
// finished with, and that a later step needs again byte for byte, costs only its written bytes
// while it waits. Unpacking gives back exactly the bytes packed.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace QUORCalibrationLibrary {

class ZeroRunBytes {
  public:
    ZeroRunBytes() = default;
    // The `size` bytes at `data`, read in 8-byte words: the words that hold a byte other than
    // zero are kept, in segments of 8 bytes' header each.
    static ZeroRunBytes Pack(const void* data, size_t size);

    // Writes the packed image into the `size` bytes at `into`, zeros included. False, with
    // nothing written, when `size` is not the packed image's size.
    bool Unpack(void* into, size_t size) const;

    // The image's size, and the bytes held for it.
    size_t Size() const { return m_size; }
    size_t HeldBytes() const { return m_segments.capacity(); }
    bool Empty() const { return m_size == 0; }

  private:
    size_t m_size = 0;
    // Segments in order, each {u32 zeros before it; u32 length; length bytes}.
    std::vector<uint8_t> m_segments;
};

}  // namespace QUORCalibrationLibrary
