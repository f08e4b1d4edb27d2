#include "items/gsm/gps_co_clock_reset_class.h"

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

CGpsCoClockResetClass::CGpsCoClockResetClass(IItemHandle* owner, uint32_t handleId,
                                             bool mostDerived)
    : CGpsCoClockClass(owner, handleId, mostDerived) {
    Log(handleId, "CGpsCoClockResetClass::CGpsCoClockResetClass ()");
    for (uint8_t i = 0; i < kMeasurementTableSize; ++i) {
        owner->SetTemperatureValue(i, 0.0f);
        owner->SetFrequencyValue(i, 0.0f);
    }
    owner->SetCoClockPointCount(0);
}

CGpsCoClockResetClass::~CGpsCoClockResetClass() = default;

}  // namespace QUORCalibrationLibrary
