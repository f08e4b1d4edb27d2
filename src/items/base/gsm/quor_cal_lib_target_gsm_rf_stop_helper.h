#pragma once
// Scoped objects that put the phone's GSM radio into a state for a block of an item and take
// it out again when the block ends, also by an exception. None throws: a failed command is
// only logged, so they are safe during unwinding and never replace the item's own error.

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

// Low power mode for its lifetime; full power again at its end, even when entering failed.
class CQUORCalLibTargetGsmLowPowerModeHelper {
  public:
    explicit CQUORCalLibTargetGsmLowPowerModeHelper(uint32_t handleId);
    ~CQUORCalLibTargetGsmLowPowerModeHelper();
    CQUORCalLibTargetGsmLowPowerModeHelper(const CQUORCalLibTargetGsmLowPowerModeHelper&) =
        delete;
    CQUORCalLibTargetGsmLowPowerModeHelper& operator=(
        const CQUORCalLibTargetGsmLowPowerModeHelper&) = delete;

  private:
    uint32_t m_handleId;
};

}  // namespace QUORCalibrationLibrary
