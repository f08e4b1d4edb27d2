#pragma once
// The FR2 chamber's switch as the library drives it: a port verified by its status, at most
// three set commands; the mean of a report's samples in 1/128 dB.

#include <cstdint>

#include "sim/sim_test_support.h"

namespace quorsim_test {

inline bool Fr2SelectSwitchPort(int handle, unsigned port) {
    using namespace QUORCalibrationLibrary;
    for (int attempt = 0; attempt <= 3; ++attempt) {
        unsigned status = 0;
        if (platform::VANTIX_NRFR2_GetSwitchPortStatus(handle, port, &status) != 0) {
            return false;
        }
        if (status == 1) {
            return true;
        }
        if (attempt < 3 && platform::VANTIX_NRFR2_SetSwitchSetting(handle, port) != 0) {
            return false;
        }
    }
    return false;
}

inline double Fr2MeanDbm(const std::int16_t* samples, int count = 10) {
    double sum = 0.0;
    for (int k = 0; k < count; ++k) {
        sum += samples[k] / 128.0;
    }
    return sum / count;
}

}  // namespace quorsim_test
