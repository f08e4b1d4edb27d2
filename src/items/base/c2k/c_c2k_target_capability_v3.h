#pragma once
// CC2kTargetCapabilityV3: the multi-mode C2K capability record (V3), asked once when the object
// is built. A failed query zeroes the record and throws 4001 (RAT C2K).

#include <cstdint>

namespace QUORCalibrationLibrary {

class CC2kTargetCapabilityV3 {
  public:
    static constexpr uint32_t kWords = 8;
    explicit CC2kTargetCapabilityV3(uint32_t handleId);
    const uint32_t* Words() const { return m_words; }

  private:
    uint32_t m_words[kWords] = {};
};

}  // namespace QUORCalibrationLibrary
