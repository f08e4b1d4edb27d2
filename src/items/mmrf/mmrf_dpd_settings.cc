#include "items/mmrf/mmrf_dpd_settings.h"

#include <string>

#include "foundation/log/quor_log.h"
#include "items/mmrf/mmrf_dpd_v7_config_rows.h"

namespace QUORCalibrationLibrary {

DpdRunSettings ReadDpdRunSettings(ConfigReader& reader, bool lte, uint32_t handleId,
                                  size_t mostBands) {
    namespace rows = dpd_v7_rows;
    const std::string part = lte ? "LTE" : "NR";
    const std::string common = part + " Common";
    const std::string dpd = part + " DPD";
    const ConfigRow bandsRow =
        InSection(WithKey(rows::kBands, lte ? "LTE_BAND" : "NR_BAND"), common.c_str());
    Log(handleId, "User configure band: %s", reader.Raw(bandsRow, nullptr).c_str());
    DpdRunSettings settings;
    for (int32_t band : reader.IntegerList(bandsRow, nullptr, mostBands)) {
        settings.bands.push_back(static_cast<uint8_t>(band));
    }
    settings.startTimeoutMs =
        static_cast<uint32_t>(reader.Integer(InSection(rows::kStartTimeout, dpd.c_str()))) * 1000u;
    settings.performanceCheck =
        static_cast<uint16_t>(reader.Integer(InSection(rows::kPerformanceCheck, dpd.c_str())));
    return settings;
}

void LogDpdBandwidths(uint32_t handleId, const char* line,
                      const std::vector<DpdV7BwInfo>& bwInfos) {
    for (const DpdV7BwInfo& info : bwInfos) {
        Log(handleId, line, info.band, info.compRoute, info.blkNum,
            static_cast<int>(info.bwBoundaryKhz), static_cast<int>(info.routeIdxInBand),
            static_cast<int>(info.bwIdxInRoute));
    }
}

}  // namespace QUORCalibrationLibrary
