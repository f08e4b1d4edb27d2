#pragma once
// A scoped object that puts the phone's GSM radio into a state for a block of an item and
// takes it out again when the block ends, also by an exception. It never throws: a failed
// command is only logged, so it is safe during unwinding and never replaces the item's own
// error.

#include <cstdint>

namespace QUORCalibrationLibrary {

// Clears the closed-loop power-detector data of a modulation (0 GMSK, 1 EPSK) when it ends,
// if the phone has the command.
class CGsmTxpcPdResetHelper {
  public:
    CGsmTxpcPdResetHelper(uint32_t handleId, uint32_t modulation)
        : m_handleId(handleId), m_modulation(modulation) {}
    ~CGsmTxpcPdResetHelper();
    CGsmTxpcPdResetHelper(const CGsmTxpcPdResetHelper&) = delete;
    CGsmTxpcPdResetHelper& operator=(const CGsmTxpcPdResetHelper&) = delete;

  private:
    uint32_t m_handleId;
    uint32_t m_modulation;
};

}  // namespace QUORCalibrationLibrary
