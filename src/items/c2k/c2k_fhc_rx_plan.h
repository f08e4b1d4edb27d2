#pragma once
// IC2kFhcRxPlan: what the legacy C2K fast-hopping items ask of the Rx gain item of either
// transceiver family: its initial values without a phone write, the Rx half of a band plan
// (its steps, the instrument's channels and downlink powers, the evaluation of the sweep's
// readings), the counts the plan is sized from, the downlink channel levels of the
// instrument's pre-setting and the checks of a band class.

#include <cstdint>

#include "platform/quor_core_c2k_fhc_records.h"

namespace QUORCalibrationLibrary {

class IC2kFhcRxPlan {
  public:
    virtual ~IC2kFhcRxPlan() = default;

    virtual void LoadInitialValues() = 0;
    virtual void ArrangeDutCalibrationPlan(C2kFhcBandPlan& plan) = 0;
    virtual void EvaluateCalibrationResult(C2kFhcBandPlan& plan) = 0;
    // The channel of frequency step f (-1 past F) and the instrument's downlink power of power
    // step p (-1.0 past P).
    virtual int32_t GetRxChannelOfStep(const C2kFhcBandPlan& plan, uint32_t frequency) const = 0;
    virtual double GetRxPowerOfStep(const C2kFhcBandPlan& plan, uint32_t power) const = 0;
    virtual uint32_t GetRxChannelCount(uint32_t bandClass) const = 0;
    virtual uint32_t GetLnaModeCount(uint32_t bandClass) const = 0;
    virtual double GetPichLevel() const = 0;
    virtual double GetSyncLevel() const = 0;
    virtual double GetPchLevel() const = 0;
    virtual double GetFchLevel() const = 0;
    virtual void StartValueCheck(uint32_t bandClass) = 0;
    virtual void StartValueCheck_RxD(uint32_t bandClass) = 0;
};

}  // namespace QUORCalibrationLibrary
