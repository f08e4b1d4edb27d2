#pragma once
// The static rows from which the band tables fill their maps: one table per RAT, direction
// and unit, each ending with a row of band 0.

#include <cstdint>

namespace QUORCalibrationLibrary {

struct S_BAND_RANGE_ROW_T {
    int32_t band;
    double low;
    double high;
};

extern const S_BAND_RANGE_ROW_T kNrUlFreqRows[];
extern const S_BAND_RANGE_ROW_T kNrDlFreqRows[];
extern const S_BAND_RANGE_ROW_T kNrUlChannelRows[];
extern const S_BAND_RANGE_ROW_T kNrDlChannelRows[];
extern const S_BAND_RANGE_ROW_T kLteUlFreqRows[];
extern const S_BAND_RANGE_ROW_T kLteDlFreqRows[];
extern const S_BAND_RANGE_ROW_T kLteUlChannelRows[];
extern const S_BAND_RANGE_ROW_T kLteDlChannelRows[];
extern const S_BAND_RANGE_ROW_T kWcdmaUlChannelRows[];
extern const S_BAND_RANGE_ROW_T kWcdmaDlChannelRows[];

}  // namespace QUORCalibrationLibrary
