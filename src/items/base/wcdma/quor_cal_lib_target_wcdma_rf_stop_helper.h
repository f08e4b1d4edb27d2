#pragma once
// CQUORCalLibTargetWcdmaRfStopHelper: stops the phone's WCDMA RF test mode when the helper
// ends, then gives the phone 80 ms; a failed stop is a fatal log line only.

#include <cstdint>

namespace QUORCalibrationLibrary {

class CQUORCalLibTargetWcdmaRfStopHelper {
  public:
    explicit CQUORCalLibTargetWcdmaRfStopHelper(uint32_t handleId) : m_handleId(handleId) {}
    ~CQUORCalLibTargetWcdmaRfStopHelper();
    CQUORCalLibTargetWcdmaRfStopHelper(const CQUORCalLibTargetWcdmaRfStopHelper&) = delete;
    CQUORCalLibTargetWcdmaRfStopHelper& operator=(const CQUORCalLibTargetWcdmaRfStopHelper&) =
        delete;

  private:
    uint32_t m_handleId;
};

}  // namespace QUORCalibrationLibrary
