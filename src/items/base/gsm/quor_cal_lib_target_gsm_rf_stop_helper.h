#pragma once
// A scoped object that puts the phone's GSM radio into a state for a block of an item and
// takes it out again when the block ends, also by an exception. It never throws: a failed
// command is only logged, so it is safe during unwinding and never replaces the item's own
// error.

#include <cstdint>

namespace QUORCalibrationLibrary {

// Stops the GSM test mode when it ends; sends nothing before.
class CQUORCalLibTargetGsmRfStopHelper {
  public:
    explicit CQUORCalLibTargetGsmRfStopHelper(uint32_t handleId) : m_handleId(handleId) {}
    ~CQUORCalLibTargetGsmRfStopHelper();
    CQUORCalLibTargetGsmRfStopHelper(const CQUORCalLibTargetGsmRfStopHelper&) = delete;
    CQUORCalLibTargetGsmRfStopHelper& operator=(const CQUORCalLibTargetGsmRfStopHelper&) = delete;

  private:
    uint32_t m_handleId;
};

}  // namespace QUORCalibrationLibrary
