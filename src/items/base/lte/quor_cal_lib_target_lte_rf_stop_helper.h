#pragma once
// Stops the LTE RF test mode when the scope ends, normally or by an exception; a failed stop
// is logged and never thrown.

#include <cstdint>

namespace QUORCalibrationLibrary {

class CQUORCalLibTargetLteRfStopHelper {
  public:
    explicit CQUORCalLibTargetLteRfStopHelper(uint32_t handleId) : m_handleId(handleId) {}
    ~CQUORCalLibTargetLteRfStopHelper() { QUOR_ERf_StopTestMode_r(); }
    CQUORCalLibTargetLteRfStopHelper(const CQUORCalLibTargetLteRfStopHelper&) = delete;
    CQUORCalLibTargetLteRfStopHelper& operator=(const CQUORCalLibTargetLteRfStopHelper&) = delete;

    void QUOR_ERf_StopTestMode_r();

  private:
    uint32_t m_handleId;
};

}  // namespace QUORCalibrationLibrary
