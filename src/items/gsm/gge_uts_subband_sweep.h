#pragma once
// The uplink plan's sub-band sweep, as the GMSK and EPSK Tx power items arrange it and the
// uplink item reads it back: every sub-band but the one that holds the band's middle channel
// C0 (its weights are unity by definition) is swept over `samples` DACs around the level's
// DAC. Plain values only: no phone, no instrument, no item.

#include <cstdint>

namespace QUORCalibrationLibrary {

// The DACs of one sub-band's sweep: from `max` down (math mode 0) or from `min` up (any other
// mode) in steps of `interval`, the whole steps that fit the range over samples - 1.
struct UtsDacSweep {
    int32_t max = 0;
    int32_t min = 0;
    int32_t interval = 0;
};

// The sweep of `range` either side of `middleDac` in `samples` DACs (at least 2: one sample
// has no interval between the sweep's ends).
UtsDacSweep UtsDacSweepAround(int32_t middleDac, int32_t range, int32_t samples);

// Sample s of the sweep, before any limit to the DAC's range.
int32_t UtsSweepDac(const UtsDacSweep& sweep, int32_t sample, int32_t mathMode);

// Whether sub-band `subband`, whose highest channel is `maxArfcn` and whose predecessor's is
// `previousMaxArfcn` (ignored for the first), holds channel `c0`.
bool UtsSubbandHoldsChannel(uint32_t subband, int32_t previousMaxArfcn, int32_t maxArfcn,
                            int32_t c0);

}  // namespace QUORCalibrationLibrary
