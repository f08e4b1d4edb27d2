#pragma once
// The rules of the GSM saturation and noise-floor sweep that need no phone: the channels of a
// band the sweep takes, and the judgement of one reading of a path against the downlink power
// applied. A path saturates where it reports clearly less than is applied (E >= G + threshold)
// and reaches its noise floor where it reports clearly more (G - threshold >= E); the first
// saturating point is kept, and a later noise-floor point replaces an earlier one until the
// path saturates.

#include <cstdint>

namespace QUORCalibrationLibrary {
namespace gsm_saturation {

// GSM850 128-251, GSM900 0-124 or 975-1023, DCS1800 512-885, PCS1900 512-810 (3GPP TS 45.005).
bool IsSweepArfcn(uint32_t band, int32_t arfcn);

struct FindingValues {
    float usedGain = 0;
    float equPower = 0;
    float dspPower = 0;
    float antennaPower = 0;
};

struct FindingRecord {
    bool saturateFound = false;
    FindingValues saturate;
    bool noiseFloorFound = false;
    FindingValues noiseFloor;
};

// One reading: raw antenna power X (1/8 dBm; 1 is no measurement) and raw used gain U (1/8 dB)
// of a path with the applied downlink power E. False when the reading leaves the record as it
// was (not ok, no measurement, or the path saturated before).
bool Evaluate(FindingRecord& record, bool ok, int32_t rawAntennaPower, int16_t rawUsedGain,
              float applied, float threshold, FindingValues* values = nullptr);

}  // namespace gsm_saturation
}  // namespace QUORCalibrationLibrary
