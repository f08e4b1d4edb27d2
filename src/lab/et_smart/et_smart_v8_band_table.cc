#include "lab/et_smart/et_smart_v8_band_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace QUORCalibrationLibrary {
namespace et_smart_v8 {

namespace {

struct StageRow {
    const char* name;
    uint32_t calibrationType;
};
constexpr StageRow kStageRows[kStages] = {
    {"ETM", 2}, {"PA Bias", 3}, {"GC", 4}, {"Initial Delay", 1}, {"Final Delay", 5}};

bool Contains(const std::vector<uint16_t>& list, uint16_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

const char* StageName(uint32_t stage) {
    return stage < kStages ? kStageRows[stage].name : "";
}

uint32_t CalibrationType(uint32_t stage) {
    return stage < kStages ? kStageRows[stage].calibrationType : 0;
}

BandTable BuildBandTable(const std::vector<MmrfEtV8RouteInfo>& routes,
                         const std::vector<uint16_t>& configuredBands,
                         const std::array<std::vector<uint16_t>, kSegments>& segmentRoutes) {
    BandTable table;
    std::vector<std::pair<uint16_t, uint16_t>> routeCounters;  // band, next route index
    for (uint16_t band : configuredBands) {
        routeCounters.push_back({band, 0});
    }
    for (const MmrfEtV8RouteInfo& route : routes) {
        auto counter = std::find_if(routeCounters.begin(), routeCounters.end(),
                                    [&](const auto& c) { return c.first == route.band; });
        if (counter == routeCounters.end()) {
            continue;
        }
        EtRouteEntry entry;
        entry.routeIndex = counter->second++;
        entry.compRoute = route.compRoute;
        const size_t segments = std::min<size_t>(route.bwCount, kSegments);
        for (size_t j = 0; j < segments; ++j) {
            if (route.valid[j] == 0 || !Contains(segmentRoutes[j], route.compRoute)) {
                continue;
            }
            if (route.blkNum[j] > kMostBlocks) {
                char text[160];
                std::snprintf(
                    text, sizeof text, "band(%d) comp_route(%d) segment(%d) blk_num(%d) exceeds %d",
                    route.band, route.compRoute, static_cast<int>(j), route.blkNum[j], kMostBlocks);
                table.refusal = text;
                return table;
            }
            BWInfo info;
            info.feBw = static_cast<uint16_t>(j);
            info.blkNum = route.blkNum[j];
            info.aggBwKhz = route.bwBoundaryKhz[j];
            info.lowerBwKhz = j == 0 ? 0 : route.bwBoundaryKhz[j - 1];
            entry.bws.push_back(std::move(info));
        }
        if (entry.bws.empty()) {
            continue;
        }
        auto band = std::find_if(table.bands.begin(), table.bands.end(),
                                 [&](const EtBandEntry& b) { return b.band == route.band; });
        if (band == table.bands.end()) {
            table.bands.push_back(EtBandEntry{route.band, {}});
            band = table.bands.end() - 1;
        }
        band->routes.push_back(std::move(entry));
    }
    return table;
}

int SegmentOfBandwidth(const EtRouteEntry& route, uint32_t bandwidthKhz) {
    for (size_t s = 0; s < route.bws.size(); ++s) {
        if (route.bws[s].lowerBwKhz < bandwidthKhz && route.bws[s].aggBwKhz >= bandwidthKhz) {
            return static_cast<int>(s);
        }
    }
    return -1;
}

bool PlanTransferUnits(const std::vector<uint16_t>& blockCounts, uint32_t bitmap,
                       std::vector<TransferUnit>* units, std::string* fault) {
    units->clear();
    TransferUnit unit;
    for (size_t i = 0; i < blockCounts.size(); ++i) {
        const uint32_t bytes = EtV8BandwidthBytes(bitmap, blockCounts[i]);
        if (bytes > kMmrfDpdV8DataBytes) {
            *fault = "BW block size(" + std::to_string(bytes) + ") exceeds " +
                     std::to_string(kMmrfDpdV8DataBytes) + ".";
            units->clear();
            return false;
        }
        if (unit.bwCount > 0 && unit.bytes + bytes > kMmrfDpdV8DataBytes) {
            const TransferUnit next{unit.firstBw + unit.bwCount, 0,
                                    unit.firstBlock + unit.blockCount, 0, 0};
            units->push_back(unit);
            unit = next;
        }
        unit.bytes += bytes;
        ++unit.bwCount;
        unit.blockCount += blockCounts[i];
    }
    if (unit.bwCount > 0) {
        units->push_back(unit);
    }
    return true;
}

std::vector<std::string> StartRefusalLines(const MmrfEtV8StartCnf& confirm) {
    std::vector<std::string> lines;
    char text[512];
    const std::string message(confirm.statusMsg,
                              strnlen(confirm.statusMsg, sizeof confirm.statusMsg));
    std::snprintf(text, sizeof text,
                  "ET start command, status_msg: MMET_TEST_ET_CAL_%s, err_num: %d, rat_idx: %d",
                  message.c_str(), confirm.errNum, confirm.ratIdx);
    lines.push_back(text);
    const size_t errors = std::min<size_t>(confirm.errNum, kMmrfEtV8StartErrors);
    for (size_t i = 0; i < errors; ++i) {
        const MmrfEtV8StartError& e = confirm.errors[i];
        std::snprintf(text, sizeof text,
                      "\n\t ET calibration log:\n\t subband_idx = %d, block_idx = %d, cbw = %d, "
                      "edge_loop_idx = %d, pa_lv_loop_idx =%d,\n \t rf_gain_loop_idx = %d, band = "
                      "%d, comp_route = %d, oa_route = %d, parameter0 = %d,\n\t parameter1 = %d, "
                      "parameter2 = %d, parameter3 = %d, agg_bw_khz = %u",
                      e.subbandIdx, e.blockIdx, e.cbw, e.edgeLoopIdx, e.paLvLoopIdx,
                      e.rfGainLoopIdx, e.band, e.compRoute, e.oaRoute, e.parameter[0],
                      e.parameter[1], e.parameter[2], e.parameter[3], e.aggBwKhz);
        lines.push_back(text);
    }
    return lines;
}

}  // namespace et_smart_v8
}  // namespace QUORCalibrationLibrary
