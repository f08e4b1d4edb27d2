#pragma once
// The slope of a closed-loop power detector in detector codes per dB, by the phone's RF chip:
// a fixed 32 for the chips whose detector is linear in dB, the measured ratio of two level
// readings for the chips that need it, and 1.0 for the others. Shared by the GMSK and the
// EPSK closed-loop calibrations.

#include <cstdint>

namespace QUORCalibrationLibrary {

// pdA and pdB are the detector readings of two levels whose wanted powers differ by
// powerDifference dB. The ratio chips give 0.0 when the difference is 0, which the callers
// refuse: no detector difference converts to dB without a slope.
double TxpcDetectorSlopeOfChip(uint32_t rfChipId, int32_t pdA, int32_t pdB, double powerDifference);

// The detector compensation of a sub-band against the sub-band that holds C0: the reading the
// sub-band would show at the wanted power, its difference to the C0 sub-band's reading, and
// that difference in dB. slope must be finite and not 0.
struct TxpcSubbandCompensation {
    double idealPd = 0.0;
    double pdDifference = 0.0;
    double compensationDb = 0.0;
};
TxpcSubbandCompensation CompensateTxpcSubband(int32_t pd, int32_t pdOfC0Subband, double measuredDbm,
                                              double wantedDbm, double slope);

}  // namespace QUORCalibrationLibrary
