#pragma once
// The TD-SCDMA power detector of a phone's truth record, per NV band. For a transmission of
// output P in PA mode m at uplink f MHz the phone's detector reports, in 1/32 dB,
//   report = trunc(32 * (P - couplerErrorDb[m]
//                        + detectorRippleDb * sin(2 pi (f - centre) / detectorRipplePeriodMHz)))
// (centre: the band's Tx chain's): the coupler's true loss departs from the one the phone
// reads the detector through by couplerErrorDb.

#include <map>

namespace quorsim {

struct TdscdmaDetectorTruth {
    double couplerErrorDb[3] = {0.0, 0.0, 0.0};
    double detectorRippleDb = 0.0;
    double detectorRipplePeriodMHz = 30.0;
};

struct TdscdmaTruth {
    std::map<int, TdscdmaDetectorTruth> detectors;  // by NV band
};

}  // namespace quorsim
