#pragma once
// CQUORCalLibTargetTdscdmaRfStopHelper: stops the TD-SCDMA RF test mode when the helper ends;
// a failed stop is a fatal log line only.

#include <cstdint>

namespace QUORCalibrationLibrary {

class CQUORCalLibTargetTdscdmaRfStopHelper {
  public:
    explicit CQUORCalLibTargetTdscdmaRfStopHelper(uint32_t handleId) : m_handleId(handleId) {}
    ~CQUORCalLibTargetTdscdmaRfStopHelper();
    CQUORCalLibTargetTdscdmaRfStopHelper(const CQUORCalLibTargetTdscdmaRfStopHelper&) = delete;
    CQUORCalLibTargetTdscdmaRfStopHelper& operator=(const CQUORCalLibTargetTdscdmaRfStopHelper&) =
        delete;

  private:
    uint32_t m_handleId;
};

}  // namespace QUORCalibrationLibrary
