#pragma once
// What the ninth-generation DPD item keeps between a transfer from the phone or a file and the
// transfer to the other side: the records of each bandwidth on their own. A command is packed
// when it is sent, from the bandwidths it carries, so a read with one part bitmap followed by a
// write with another (the phone's get and set entries may differ, and with them the command
// boundaries) still sends every bandwidth's own records.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "items/mmrf/mmrf_dpd_v9_parts.h"
#include "platform/quor_core_mmrf_dpd_v9_records.h"

namespace QUORCalibrationLibrary {

struct DpdV9Bandwidth {
    uint16_t band = 0;
    uint16_t compRoute = 0;  // the CID
    uint16_t blkNum = 0;
    uint32_t bwBoundaryKhz = 0;
    uint32_t bwIdxInCid = 0;
};

struct DpdV9Selection {
    std::vector<DpdV9Bandwidth> bandwidths;
    std::vector<std::string> log;  // the walk's lines, in order
    // Set when a chosen bandwidth has more than four blocks in a calibration: the selection
    // stops there (no command could carry its records). Outside a calibration such a
    // bandwidth is left out with a line in `log`.
    std::string refusal;
};

// The bandwidths of the phone's route records in their order. With `userBands` (a calibration)
// only records of those bands, and of their valid bandwidths those `calibrated`(CID, index
// among the valid ones) lets through; without (the calibration-data transfers) every valid
// bandwidth of every band.
DpdV9Selection SelectDpdV9Bandwidths(
    const std::vector<MmrfDpdV8RouteInfo>& routes, const std::vector<uint16_t>* userBands,
    const std::function<bool(uint16_t compRoute, uint32_t bwIdxInCid)>& calibrated);

// The phone's calibration-data information records as the ten entries of its table (later
// records ignored, missing ones zero), part bitmaps cut to the fourteen parts.
std::vector<MmrfDpdV8CalDataInfo> DpdV9CalDataInfoTable(
    const std::vector<MmrfDpdV8CalDataInfo>& records);

// One bandwidth's records, one per block of each part.
struct DpdV9Kept {
    bool hasData = false;
    DpdV9PartLists parts;
};

struct DpdV9Command {
    std::vector<size_t> bandwidths;  // the indices it carries, in order
    bool last = false;
};

// Commands of consecutive bandwidths, each within the data area; every bandwidth counts toward
// the size, but only those `carried` lets through are in a command; a command that carries
// none is not made, and the last one made is flagged last.
std::vector<DpdV9Command> PlanDpdV9Commands(const std::vector<DpdV9Bandwidth>& bandwidths,
                                            uint32_t bitmap, const std::vector<bool>& carried);

// The data record of a command: per part of `bitmap`, in bit order, the bandwidth infos (part
// 0, from `bandwidths`) or the kept records of every bandwidth carried. False, with `fault`,
// when a bandwidth lacks the records a part needs (one per block, up to four).
bool PackDpdV9Command(const std::vector<DpdV9Bandwidth>& bandwidths,
                      const std::vector<DpdV9Kept>& kept, const DpdV9Command& command,
                      uint32_t bitmap, MmrfDpdV9Payload* payload, std::string* fault);

// Files the phone's answer to a command into `kept`: every part of `bitmap` must lie inside
// the area with one record per block of every asked bandwidth (one info per bandwidth for
// part 0, each the asked one); false, with `fault`, otherwise, keeping nothing.
bool KeepDpdV9Answer(const std::vector<DpdV9Bandwidth>& bandwidths, const DpdV9Command& command,
                     uint32_t bitmap, const MmrfDpdV9Payload& payload, std::vector<DpdV9Kept>* kept,
                     std::string* fault);

}  // namespace QUORCalibrationLibrary
