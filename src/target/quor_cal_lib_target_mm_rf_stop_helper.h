#pragma once
// CQUORCalLibTargetMmRfStopHelper: ends the RF test mode, through the multi-mode RF stop for
// a RAT mask or through the LTE stop. Items call Stop when they end the test mode; a failure
// is logged and never thrown.

#include <cstdint>

namespace QUORCalibrationLibrary {

class CQUORCalLibTargetMmRfStopHelper {
  public:
    CQUORCalLibTargetMmRfStopHelper(uint32_t handleId, uint32_t ratMask, bool isMmrf);
    void Stop();

  private:
    uint32_t m_handleId;
    uint32_t m_ratMask;
    uint8_t m_isMmrf;
};

}  // namespace QUORCalibrationLibrary
