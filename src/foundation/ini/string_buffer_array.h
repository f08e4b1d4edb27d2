#pragma once
// CStringBufferArray: `count` zero-filled text buffers of `size` bytes each, the storage that
// TIniFile::StringToStringArray fills with the words of a list text.

#include <cstdint>
#include <memory>

namespace QUORCalibrationLibrary {

class CStringBufferArray {
  public:
    // A 0 for either number is taken as 1.
    CStringBufferArray(uint32_t size, uint32_t count);
    ~CStringBufferArray();
    CStringBufferArray(const CStringBufferArray&) = delete;
    CStringBufferArray& operator=(const CStringBufferArray&) = delete;

    char** GetBuffers() { return m_buffers.get(); }
    uint32_t GetCount() const { return m_count; }
    uint32_t GetSize() const { return m_size; }

  private:
    std::unique_ptr<char*[]> m_buffers;
    uint32_t m_count;
    uint32_t m_size;
};

}  // namespace QUORCalibrationLibrary
