#pragma once
// A scoped object that puts the phone's GSM radio into a state for a block of an item and
// takes it out again when the block ends, also by an exception. It never throws: a failed
// command is only logged, so it is safe during unwinding and never replaces the item's own
// error.

#include <cstdint>

namespace QUORCalibrationLibrary {

// Low power mode for its lifetime; full power again at its end, even when entering failed.
class CQUORCalLibTargetGsmLowPowerModeHelper {
  public:
    explicit CQUORCalLibTargetGsmLowPowerModeHelper(uint32_t handleId);
    ~CQUORCalLibTargetGsmLowPowerModeHelper();
    CQUORCalLibTargetGsmLowPowerModeHelper(const CQUORCalLibTargetGsmLowPowerModeHelper&) = delete;
    CQUORCalLibTargetGsmLowPowerModeHelper& operator=(
        const CQUORCalLibTargetGsmLowPowerModeHelper&) = delete;

  private:
    uint32_t m_handleId;
};

}  // namespace QUORCalibrationLibrary
