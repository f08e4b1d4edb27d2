#pragma once
// CQUORCalLibTargetTdscdmaRfStopHelper: stops the TD-SCDMA RF test mode when the helper ends;
// a failed stop there is a fatal log line only. A step that must know its stop took effect
// takes the stop over (TakeOver) and sends it through its own checked calls; the end then
// sends none.

#include <cstdint>

namespace QUORCalibrationLibrary {

class CQUORCalLibTargetTdscdmaRfStopHelper {
  public:
    explicit CQUORCalLibTargetTdscdmaRfStopHelper(uint32_t handleId) : m_handleId(handleId) {}
    ~CQUORCalLibTargetTdscdmaRfStopHelper();
    void TakeOver() { m_stopped = true; }
    CQUORCalLibTargetTdscdmaRfStopHelper(const CQUORCalLibTargetTdscdmaRfStopHelper&) = delete;
    CQUORCalLibTargetTdscdmaRfStopHelper& operator=(const CQUORCalLibTargetTdscdmaRfStopHelper&) =
        delete;

  private:
    uint32_t m_handleId;
    bool m_stopped = false;
};

}  // namespace QUORCalibrationLibrary
