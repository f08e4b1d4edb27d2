#pragma once
// CQUORCalLibTargetTdscdmaRfStopHelper: stops the TD-SCDMA RF test mode when the helper ends;
// a failed stop there is a fatal log line only. A step that must know its stop took effect
// stops through Stop() instead, which answers the command's result; the end then sends none.

#include <cstdint>

#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

class CQUORCalLibTargetTdscdmaRfStopHelper {
  public:
    explicit CQUORCalLibTargetTdscdmaRfStopHelper(uint32_t handleId) : m_handleId(handleId) {}
    ~CQUORCalLibTargetTdscdmaRfStopHelper();
    QUOR_RESULT Stop();
    CQUORCalLibTargetTdscdmaRfStopHelper(const CQUORCalLibTargetTdscdmaRfStopHelper&) = delete;
    CQUORCalLibTargetTdscdmaRfStopHelper& operator=(const CQUORCalLibTargetTdscdmaRfStopHelper&) =
        delete;

  private:
    uint32_t m_handleId;
    bool m_stopped = false;
};

}  // namespace QUORCalibrationLibrary
