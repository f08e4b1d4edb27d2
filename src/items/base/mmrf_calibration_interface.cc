#include "items/base/mmrf_calibration_interface.h"

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

IMmrfCalibrationInterface::IMmrfCalibrationInterface(IItemHandle* handle)
    : IMmrfCalibrationInterface(handle, 0) {}

IMmrfCalibrationInterface::IMmrfCalibrationInterface(IItemHandle* handle, uint32_t ratIndex)
    : CMmrfRfV7CapClass(handle, ratIndex),
      m_calibrationHandle(handle),
      m_calibrationHandleId(handle != nullptr ? handle->GetHandleId() : 0),
      m_calibrationRatIndex(ratIndex) {
    CopyMmrfCapability(handle);
}

IMmrfCalibrationInterface::~IMmrfCalibrationInterface() = default;

uint16_t IMmrfCalibrationInterface::GetRxBandByRxRoute(uint16_t route) {
    const MmrfRfCapabilityTables& tables = *GetRfCapabilityTables();
    for (const MmrfRxType1RouteRecord& record : tables.rxType1Routes) {
        Log(m_calibrationHandleId,
            "IMmrfCalibrationInterface::GetRxBandByRxType1Route() Band:%u, RX route:%u",
            record.band, record.route);
        if (record.route == route) {
            return record.band;
        }
    }
    for (const MmrfRxType2RouteRecord& record : tables.rxType2Routes) {
        Log(m_calibrationHandleId,
            "IMmrfCalibrationInterface::GetRxBandByRxType2Route() Band:%u, RX route:%u",
            record.band, record.route);
        if (record.route == route) {
            return record.band;
        }
    }
    return 0;
}

}  // namespace QUORCalibrationLibrary
