#pragma once
// CC2kTargetCapability and its V3 twin: the phone's C2K capability record, asked once when the
// object is built. A failed query zeroes the record and throws 4001 (RAT C2K).

#include <cstdint>

namespace QUORCalibrationLibrary {

class CC2kTargetCapability {
  public:
    static constexpr uint32_t kWords = 6;
    explicit CC2kTargetCapability(uint32_t handleId);
    const uint32_t* Words() const { return m_words; }

  private:
    uint32_t m_words[kWords] = {};
};

}  // namespace QUORCalibrationLibrary
