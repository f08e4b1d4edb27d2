#pragma once
// The judgement of a C2K band's fast-hopping Tx levels, shared by both command sets: each
// level's stored PA gain is judged where it lands among its PA mode's measurements (a higher
// gain asks for less output), against its target within the CFG's delta.

#include <cstdint>
#include <vector>

#include "foundation/report/report_manager.h"

namespace QUORCalibrationLibrary {

struct C2kSweptLevel {
    int level = 0;
    int paMode = 0;
    int32_t prfDbm = 0;
    double sweptGainDb = 0.0;  // the gain the level was measured with
    double storedGainDb = 0.0;
    double targetDbm = 0.0;
    double measuredDbm = 0.0;
};

// Reports a FAIL row ("Tx-PA<mode>-Power", band, channel, PRF and level) and logs an error
// line for every level outside; true when none is.
bool JudgeC2kSweptLevels(ReportManager& reports, uint32_t handleId, uint32_t bandClass,
                         uint16_t channel, const std::vector<C2kSweptLevel>& levels,
                         double toleranceDb);

// A level whose step-by-step search ended without reaching its target: its FAIL row (as a
// swept level's, with the last measured power) and an error line naming band and level.
void ReportUnconvergedC2kLevel(ReportManager& reports, uint32_t handleId, uint32_t bandClass,
                               uint16_t channel, const C2kSweptLevel& level, double toleranceDb);

}  // namespace QUORCalibrationLibrary
