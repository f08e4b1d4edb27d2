#pragma once
// One step of a receiver de-sense search on the phone's mixed receive test (LTE or NR): the
// block counters reset, the report period waited, the report read and logged. The lab items'
// searches share it; what a step's counts mean is theirs.

#include <cstdint>

namespace QUORCalibrationLibrary {

struct MixRxCounts {
    int reportCount = 0;
    double rssiDbm[2] = {};  // main and diversity path
    uint32_t crcOk = 0;
    uint32_t crcNg = 0;
};

// False, with the failed command's error line, when the reset or the report read failed; the
// counts are then not to be used.
bool ReadMixRxStep(uint32_t handleId, bool lte, uint32_t reportPeriodMs, MixRxCounts* counts);

}  // namespace QUORCalibrationLibrary
