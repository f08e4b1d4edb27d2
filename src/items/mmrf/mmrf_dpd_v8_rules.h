#pragma once
// The rules of the eighth-generation DPD calibration, apart from the phone: which bandwidths of
// the phone's route records are calibrated, how many bytes a bandwidth's records take in a data
// command, how the bandwidths are packed into commands of at most 61,440 bytes, and the section
// name of a bandwidth (its boundary in kHz).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "items/mmrf/mmrf_dpd_v7_rules.h"
#include "platform/quor_core_mmrf_dpd_v8_records.h"

namespace QUORCalibrationLibrary {

// A bandwidth to calibrate: the same fields as the seventh generation's.
using DpdV8BwInfo = DpdV7BwInfo;

// Record sizes of the parts, by part bit: bandwidth info (once per bandwidth), then control,
// PA gain, DPD LUT and channel equaliser (once per block each).
inline constexpr uint32_t kDpdV8PartBytes[kMmrfDpdV8Parts] = {12, 124, 204, 3192, 1540};
// The refusal of a kept bandwidth of more than four blocks names band, route and block count:
// with every part such a bandwidth could pass the data area, so no command would take it.
using DpdV8Selection = DpdV7Selection;

// The bandwidths of the user's bands in the phone's order: per route record, its valid
// bandwidths (counted among the valid ones only) that `calibrated`(route, index) lets through;
// routeIdxInBand counts the earlier records of the same band.
DpdV8Selection SelectDpdV8Bandwidths(
    const std::vector<MmrfDpdV8RouteInfo>& routes, const std::vector<uint8_t>& userBands,
    const std::function<bool(uint16_t compRoute, uint32_t bwIdxInRoute)>& calibrated);

// The bytes of one bandwidth of `blkNum` blocks in a command carrying the parts of `bitmap`.
uint32_t DpdV8BandwidthBytes(uint32_t bitmap, uint16_t blkNum);

struct DpdV8Command {
    size_t first = 0;  // index of the command's first bandwidth
    size_t count = 0;
    uint32_t bytes = 0;
    bool last = false;
};

// Consecutive commands of whole bandwidths of `bytes` each, every command within the data area
// unless one bandwidth alone passes it; only the final one is flagged last. Empty for none.
std::vector<DpdV8Command> PlanWholeBandwidthCommands(const std::vector<uint32_t>& bytes);

// Consecutive commands of whole bandwidths, each within the data area; only the final one is
// flagged last. Empty for no bandwidths.
std::vector<DpdV8Command> PlanDpdV8Commands(const std::vector<DpdV8BwInfo>& bwInfos,
                                            uint32_t bitmap);

// "LTE BAND1 CID3 BW20000 DPD" or "NR n78 CID3 BW100000 DPD".
std::string DpdV8SectionName(bool lte, const DpdV8BwInfo& info);

// The start-error line of a start confirm of the eighth and ninth generations: "Start DPD with
// error. status_msg: ..., curr_band_num: ..., ..., pa_gain: ...".
std::string DpdV8StartErrorText(const MmrfDpdV8StartCnf& confirm);

}  // namespace QUORCalibrationLibrary
