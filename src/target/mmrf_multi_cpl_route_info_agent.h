#pragma once
// CMMRfMultiCplRouteInfoAgent: the calibration routes of one RAT (0 LTE, 1 NR) that have extra
// couplers, as the Tx multi-coupler calibration needs them. Nothing is kept: every call asks
// the phone again.

#include <cstdint>
#include <vector>

#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

class CMMRfMultiCplRouteInfoAgent {
  public:
    CMMRfMultiCplRouteInfoAgent(uint32_t handleId, uint32_t rat)
        : m_handleId(handleId), m_rat(rat) {}

    // Empties the list and appends the phone's routes in order, at most the record's 7,680.
    // True unless the command fails, which throws 4001 (RAT General) with the list empty.
    bool GetMultiCplRouteInfo(std::vector<MMRfMultiCplRouteEntry>* routes);

  private:
    uint32_t m_handleId;
    uint32_t m_rat;
};

}  // namespace QUORCalibrationLibrary
