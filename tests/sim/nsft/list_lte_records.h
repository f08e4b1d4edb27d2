#pragma once
// The LTE list records the tests send the phone's sequencer on the band 3 bench of
// lte_nsft_fixture.h: an RSSI sub-action on a downlink and a one-tone sensitivity sub-action
// naming the level the instrument sends.

#include <cstdint>

#include "sim/nsft/lte_nsft_fixture.h"

namespace quorsim_test {

inline QUORCalibrationLibrary::SfftRxRssiParam LteListRssi(std::uint16_t dl = kDl, int count = 10) {
    QUORCalibrationLibrary::SfftRxRssiParam p{};
    p.opMode = 1;
    p.mode = 2;
    p.measurementCount = static_cast<std::uint8_t>(count);
    p.dlFrequency = dl;
    p.band = kBand;
    p.duplexMode = 1;
    p.dlBandwidth = 3;
    p.rxRoute = 4;
    return p;
}

inline QUORCalibrationLibrary::SfftRxSensitivityParam LteListSensitivity(double dlPowerDbm) {
    QUORCalibrationLibrary::SfftRxSensitivityParam p{};
    p.band = kBand;
    p.dlFrequency = kDl;
    p.rxRoute = 4;
    p.rxAntMask = 3;
    p.bandwidth = 3;
    p.dlPower = static_cast<std::int16_t>(dlPowerDbm * 32);
    return p;
}

}  // namespace quorsim_test
