#pragma once
// The CFG settings the DPD generations share: the user's bands ("LTE_BAND" of "LTE Common",
// "NR_BAND" of "NR Common"; the text is logged as read), the start command's time-out (seconds
// in the CFG, milliseconds here) and the performance-check word of "LTE DPD" / "NR DPD".

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/config/config_rows.h"
#include "items/mmrf/mmrf_dpd_v7_rules.h"

namespace QUORCalibrationLibrary {

struct DpdRunSettings {
    std::vector<uint8_t> bands;
    uint32_t startTimeoutMs = 90000;
    uint16_t performanceCheck = 0;
};

// At most `mostBands` bands; a value outside its row fails through the reader.
DpdRunSettings ReadDpdRunSettings(ConfigReader& reader, bool lte, uint32_t handleId,
                                  size_t mostBands);

// Logs each kept bandwidth with the item's line (band, route, block count, boundary, route
// index in its band, bandwidth index in its route).
void LogDpdBandwidths(uint32_t handleId, const char* line, const std::vector<DpdV7BwInfo>& bwInfos);

}  // namespace QUORCalibrationLibrary
