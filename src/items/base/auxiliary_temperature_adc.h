#pragma once
// The phone's thermistor read through its baseband auxiliary ADC, as every RAT's temperature
// sampling does it on phones that wire the thermistor there.

#include <cstdint>

#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

// The channel the phone names for the thermistor (5 on a phone without the channel query, 0
// when the query fails), 1000 conversions summed and their mean, truncated, into *adc. The
// sum command's answer; its line "Target > QUOR_BB_ADCGetMeaSumData_Ex_r: (%s)" is logged, as
// an error when it failed (*adc is then left as it was).
QUOR_RESULT ReadAuxiliaryTemperatureAdc(uint32_t handleId, unsigned int queryTimeoutMs,
                                        uint16_t* adc);
// The same on a channel the caller settled (kDefaultTadcChannel on a phone without the
// channel query).
inline constexpr uint8_t kDefaultTadcChannel = 5;
QUOR_RESULT ReadAuxiliaryTemperatureAdcOn(uint32_t handleId, uint8_t channel, uint16_t* adc);

}  // namespace QUORCalibrationLibrary
