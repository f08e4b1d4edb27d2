#pragma once
// The TD-SCDMA power detector of a phone's truth record, per NV band. For a transmission of
// output P in PA mode m at uplink f MHz the phone's detector reports, in 1/32 dB,
//   report = trunc(32 * (P - couplerErrorDb[m]
//                        + detectorRippleDb * sin(2 pi (f - centre) / detectorRipplePeriodMHz)))
// (centre: the band's Tx chain's): the coupler's true loss departs from the one the phone
// reads the detector through by couplerErrorDb.
//
// Below its VGA's DAC 0 a phone reaches the bottom of its power range in the baseband: a
// target of its test mode's power control under what its record's line gives at DAC 0 is sent
// at DAC 0 with the rest taken off digitally, exactly, but by no more than basebandRangeDb.

#include <map>

namespace quorsim {

struct TdscdmaDetectorTruth {
    double couplerErrorDb[3] = {0.0, 0.0, 0.0};
    double detectorRippleDb = 0.0;
    double detectorRipplePeriodMHz = 30.0;
};

struct TdscdmaTruth {
    std::map<int, TdscdmaDetectorTruth> detectors;  // by NV band
    double basebandRangeDb = 0.0;
};

}  // namespace quorsim
