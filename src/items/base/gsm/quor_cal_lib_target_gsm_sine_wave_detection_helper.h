#pragma once
// A scoped object that puts the phone's GSM radio into a state for a block of an item and
// takes it out again when the block ends, also by an exception. It never throws: a failed
// command is only logged, so it is safe during unwinding and never replaces the item's own
// error.

#include <cstdint>

namespace QUORCalibrationLibrary {

// RF sine-wave detection on for its lifetime.
class CQUORCalLibTargetGsmSineWaveDetectionHelper {
  public:
    explicit CQUORCalLibTargetGsmSineWaveDetectionHelper(uint32_t handleId);
    ~CQUORCalLibTargetGsmSineWaveDetectionHelper();
    CQUORCalLibTargetGsmSineWaveDetectionHelper(
        const CQUORCalLibTargetGsmSineWaveDetectionHelper&) = delete;
    CQUORCalLibTargetGsmSineWaveDetectionHelper& operator=(
        const CQUORCalLibTargetGsmSineWaveDetectionHelper&) = delete;

  private:
    uint32_t m_handleId;
};

}  // namespace QUORCalibrationLibrary
