#pragma once
// What the route table needs of a fast-hopping calibration's configuration: the run's trigger
// mode, its calibration and TAS calibration bands, the user's TAS bypass lists and the
// cross-RAT share setting. The calibration's delegator implements it.

#include <cstdint>

namespace QUORCalibrationLibrary {

class ICalibrationDelegatorView {
  public:
    virtual ~ICalibrationDelegatorView() = default;
    virtual bool IsRxTriggerMode() const = 0;
    // rat 0 LTE, 1 NR; kind 0 the calibration bands, 1 the TAS calibration bands.
    virtual bool IsCalibrationBand(uint32_t rat, uint16_t band, uint32_t kind) const = 0;
    virtual bool IsTasTxCidBypassed(uint32_t rat, uint16_t calIndex) const = 0;
    virtual bool IsTasRxCidBypassed(uint32_t rat, uint16_t calIndex) const = 0;
    virtual bool IsCrossRatShareEnabled() const = 0;
};

}  // namespace QUORCalibrationLibrary
