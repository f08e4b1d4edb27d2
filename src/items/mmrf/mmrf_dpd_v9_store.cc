#include "items/mmrf/mmrf_dpd_v9_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace QUORCalibrationLibrary {

namespace {

size_t Blocks(const DpdV9Bandwidth& bandwidth) {
    return std::min<size_t>(bandwidth.blkNum, kDpdV9MostRecordBlocks);
}

MmrfDpdV8BwInfo InfoOf(const DpdV9Bandwidth& bandwidth) {
    MmrfDpdV8BwInfo info{};
    info.band = bandwidth.band;
    info.compRoute = bandwidth.compRoute;
    info.blkNum = bandwidth.blkNum;
    info.bwBoundaryKhz = bandwidth.bwBoundaryKhz;
    return info;
}

std::string Name(const DpdV9Bandwidth& bandwidth) {
    return "band " + std::to_string(bandwidth.band) + " CID " +
           std::to_string(bandwidth.compRoute) + " BW " + std::to_string(bandwidth.bwBoundaryKhz);
}

}  // namespace

DpdV9Selection SelectDpdV9Bandwidths(
    const std::vector<MmrfDpdV8RouteInfo>& routes, const std::vector<uint16_t>* userBands,
    const std::function<bool(uint16_t compRoute, uint32_t bwIdxInCid)>& calibrated) {
    DpdV9Selection selection;
    char line[192];
    for (const MmrfDpdV8RouteInfo& route : routes) {
        if (userBands != nullptr &&
            std::find(userBands->begin(), userBands->end(), route.band) == userBands->end()) {
            std::snprintf(line, sizeof line, "Is not user selection band: %d", route.band);
            selection.log.push_back(line);
            continue;
        }
        const size_t count = std::min<size_t>(route.bwCount, kMmrfDpdV8BwPerRoute);
        uint32_t bwIdxInCid = 0;
        for (size_t i = 0; i < count; ++i) {
            if (route.valid[i] == 0) {
                std::snprintf(line, sizeof line, "DPD switch on = 0, Band: %d, BwIdx: %d, Cid: %d",
                              route.band, static_cast<int>(i), route.compRoute);
                selection.log.push_back(line);
                continue;
            }
            if (userBands != nullptr && !calibrated(route.compRoute, bwIdxInCid)) {
                ++bwIdxInCid;
                continue;
            }
            const DpdV9Bandwidth bandwidth{route.band, route.compRoute, route.blkNum[i],
                                           route.bwBoundaryKhz[i], bwIdxInCid++};
            if (bandwidth.blkNum > kDpdV9MostRecordBlocks) {
                std::snprintf(line, sizeof line,
                              "DPD route info band %d CID %d has %d blocks in one bandwidth, at "
                              "most %d",
                              bandwidth.band, bandwidth.compRoute, bandwidth.blkNum,
                              kDpdV9MostRecordBlocks);
                if (userBands != nullptr) {
                    selection.refusal = line;
                    return selection;
                }
                selection.log.push_back(line);
                continue;
            }
            std::snprintf(line, sizeof line,
                          "CMmrfDpdV9Class:: Add BWInfo, band = %d, CID = %d, blk_num = %d, "
                          "bw_boundary_khz = %d, bwIdxInCid = %d",
                          bandwidth.band, bandwidth.compRoute, bandwidth.blkNum,
                          static_cast<int>(bandwidth.bwBoundaryKhz),
                          static_cast<int>(bandwidth.bwIdxInCid));
            selection.log.push_back(line);
            selection.bandwidths.push_back(bandwidth);
        }
    }
    return selection;
}

std::vector<MmrfDpdV8CalDataInfo> DpdV9CalDataInfoTable(
    const std::vector<MmrfDpdV8CalDataInfo>& records) {
    std::vector<MmrfDpdV8CalDataInfo> table(10, MmrfDpdV8CalDataInfo{});
    for (size_t i = 0; i < table.size() && i < records.size(); ++i) {
        table[i] = records[i];
        table[i].partBitmap &= kDpdV9PartMask;
    }
    return table;
}

std::vector<DpdV9Command> PlanDpdV9Commands(const std::vector<DpdV9Bandwidth>& bandwidths,
                                            uint32_t bitmap, const std::vector<bool>& carried) {
    std::vector<DpdV9Command> commands;
    DpdV9Command current;
    uint32_t bytes = 0;
    bool counted = false;
    for (size_t i = 0; i < bandwidths.size(); ++i) {
        const uint32_t size = DpdV9BandwidthBytes(bitmap, bandwidths[i].blkNum);
        if (counted && bytes + size > kMmrfDpdV8DataBytes) {
            if (!current.bandwidths.empty()) {
                commands.push_back(current);
            }
            current = DpdV9Command();
            bytes = 0;
        }
        bytes += size;
        counted = true;
        if (i < carried.size() && carried[i]) {
            current.bandwidths.push_back(i);
        }
    }
    if (!current.bandwidths.empty()) {
        commands.push_back(current);
    }
    if (!commands.empty()) {
        commands.back().last = true;
    }
    return commands;
}

bool PackDpdV9Command(const std::vector<DpdV9Bandwidth>& bandwidths,
                      const std::vector<DpdV9Kept>& kept, const DpdV9Command& command,
                      uint32_t bitmap, MmrfDpdV9Payload* payload, std::string* fault) {
    std::memset(payload, 0, sizeof *payload);
    size_t at = 0;
    for (unsigned k = 0; k < kDpdV9Parts; ++k) {
        if ((bitmap >> k & 1u) == 0) {
            continue;
        }
        const size_t size = DpdV9Part(k).bytes;
        payload->parts[k].offset = static_cast<uint32_t>(at);
        uint32_t count = 0;
        for (const size_t i : command.bandwidths) {
            const DpdV9Bandwidth& bandwidth = bandwidths.at(i);
            if (k == 0) {
                const MmrfDpdV8BwInfo info = InfoOf(bandwidth);
                if (at + sizeof info > kMmrfDpdV8DataBytes) {
                    *fault = "DPD data of " + Name(bandwidth) + " passes the data area";
                    return false;
                }
                std::memcpy(payload->data + at, &info, sizeof info);
                at += sizeof info;
                ++count;
                continue;
            }
            const auto& records = kept.at(i).parts[k];
            if (records.size() < Blocks(bandwidth)) {
                *fault = "DPD part " + std::to_string(k) + " has no records for " + Name(bandwidth);
                return false;
            }
            for (size_t b = 0; b < Blocks(bandwidth); ++b) {
                if (records[b].size() != size || at + size > kMmrfDpdV8DataBytes) {
                    *fault = "DPD part " + std::to_string(k) + " of " + Name(bandwidth) +
                             " does not fit the data area";
                    return false;
                }
                std::memcpy(payload->data + at, records[b].data(), size);
                at += size;
                ++count;
            }
        }
        payload->parts[k].count = count;
    }
    return true;
}

bool KeepDpdV9Answer(const std::vector<DpdV9Bandwidth>& bandwidths, const DpdV9Command& command,
                     uint32_t bitmap, const MmrfDpdV9Payload& payload, std::vector<DpdV9Kept>* kept,
                     std::string* fault) {
    size_t blocks = 0;
    for (const size_t i : command.bandwidths) {
        blocks += Blocks(bandwidths.at(i));
    }
    // Judge the whole answer before anything is kept.
    for (unsigned k = 0; k < kDpdV9Parts; ++k) {
        if ((bitmap >> k & 1u) == 0) {
            continue;
        }
        const MmrfDpdV8PartPair& pair = payload.parts[k];
        const size_t want = k == 0 ? command.bandwidths.size() : blocks;
        const uint64_t end = pair.offset + uint64_t{pair.count} * DpdV9Part(k).bytes;
        if (pair.count != want || end > kMmrfDpdV8DataBytes) {
            *fault = "DPD part " + std::to_string(k) + " of the answer holds " +
                     std::to_string(pair.count) + " records at " + std::to_string(pair.offset) +
                     ", " + std::to_string(want) + " asked";
            return false;
        }
        if (k != 0) {
            continue;
        }
        for (size_t n = 0; n < command.bandwidths.size(); ++n) {
            MmrfDpdV8BwInfo info{};
            std::memcpy(&info, payload.data + pair.offset + n * sizeof info, sizeof info);
            const MmrfDpdV8BwInfo asked = InfoOf(bandwidths.at(command.bandwidths[n]));
            if (info.band != asked.band || info.compRoute != asked.compRoute ||
                info.blkNum != asked.blkNum || info.bwBoundaryKhz != asked.bwBoundaryKhz) {
                *fault = "DPD answer bandwidth " + std::to_string(n) + " is not the asked " +
                         Name(bandwidths.at(command.bandwidths[n]));
                return false;
            }
        }
    }
    for (const size_t i : command.bandwidths) {
        kept->at(i) = DpdV9Kept();
    }
    for (unsigned k = 1; k < kDpdV9Parts; ++k) {
        if ((bitmap >> k & 1u) == 0) {
            continue;
        }
        const size_t size = DpdV9Part(k).bytes;
        const uint8_t* next = payload.data + payload.parts[k].offset;
        for (const size_t i : command.bandwidths) {
            for (size_t b = 0; b < Blocks(bandwidths.at(i)); ++b, next += size) {
                kept->at(i).parts[k].emplace_back(next, next + size);
            }
        }
    }
    for (const size_t i : command.bandwidths) {
        kept->at(i).hasData = true;
    }
    return true;
}

}  // namespace QUORCalibrationLibrary
