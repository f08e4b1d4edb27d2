#pragma once
// CQUORCalLibTargetZebTempAcquireHelper: samples the phone's RF temperature from the source its
// TD-SCDMA capability names (auxiliary ADC, GSM layer-1 power control or TD-SCDMA layer 1).
// Every failure throws a TD-SCDMA error status; no reading is made up.

#include <cstdint>

#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {

class CQUORCalLibTargetZebTempAcquireHelper {
  public:
    CQUORCalLibTargetZebTempAcquireHelper(uint32_t handleId, uint16_t capability);

    // Samples the temperature, keeps it as the last one and returns it.
    uint16_t SampleTemperature();

  private:
    void SampleTemperaTureByAuxADC();
    void SampleTemperaTureByGL1();
    void SampleTemperaTureByTL1();
    [[noreturn]] void Fail(int32_t code, const char* detail) const;

    uint32_t m_handleId;
    uint16_t m_capability;
    uint16_t m_lastTemperature = 0;
    uint32_t m_rfCapability[12] = {};
};

}  // namespace QUORCalibrationLibrary
