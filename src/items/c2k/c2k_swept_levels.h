#pragma once
// The FAIL row and error line of a C2K Tx level whose step-by-step search did not reach its
// target, shared by both command sets.

#include <cstdint>
#include <vector>

#include "foundation/report/report_manager.h"

namespace QUORCalibrationLibrary {

struct C2kSweptLevel {
    int level = 0;
    int paMode = 0;
    int32_t prfDbm = 0;
    double sweptGainDb = 0.0;
    double storedGainDb = 0.0;
    double targetDbm = 0.0;
    double measuredDbm = 0.0;
};

// A level whose step-by-step search ended without reaching its target: its FAIL row (as a
// swept level's, with the last measured power) and an error line naming band and level.
void ReportUnconvergedC2kLevel(ReportManager& reports, uint32_t handleId, uint32_t bandClass,
                               uint16_t channel, const C2kSweptLevel& level, double toleranceDb);

}  // namespace QUORCalibrationLibrary
