#pragma once
// The instrument's LTE downlink cell for Rx calibration: its DL frequency and offset.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

struct LteDlFrequencyRecord {
    uint16_t dlFrequency;      // 100 kHz
    uint16_t frequencyOffset;  // passed on as configured
};
static_assert(sizeof(LteDlFrequencyRecord) == 4, "the LTE DL frequency record is 4 bytes");

}  // namespace QUORCalibrationLibrary
