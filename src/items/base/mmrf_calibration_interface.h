#pragma once
// IMmrfCalibrationInterface: the shared base of the multi-mode RF calibration interfaces: the
// V7 capability class of one RAT, the handle, the routes the items calibrate, and the route
// lookups over the RF capability tables.

#include <cstdint>
#include <set>

#include "handle_view/item_handle_view.h"
#include "target/mmrf_rf_v7_cap_class.h"

namespace QUORCalibrationLibrary {

class IMmrfCalibrationInterface : public CMmrfRfV7CapClass {
  public:
    explicit IMmrfCalibrationInterface(IItemHandle* handle);
    IMmrfCalibrationInterface(IItemHandle* handle, uint32_t ratIndex);
    ~IMmrfCalibrationInterface() override;

    // The band of the first Rx type-1, then type-2 record of the route; 0 when none.
    uint16_t GetRxBandByRxRoute(uint16_t route);
    bool HasRoute(const uint16_t route) const { return m_calibrationRoutes.count(route) != 0; }

    std::set<uint16_t>& CalibrationRoutes() { return m_calibrationRoutes; }

  protected:
    IItemHandle* m_calibrationHandle;
    uint32_t m_calibrationHandleId;
    uint32_t m_calibrationRatIndex;

  private:
    std::set<uint16_t> m_calibrationRoutes;
};

}  // namespace QUORCalibrationLibrary
