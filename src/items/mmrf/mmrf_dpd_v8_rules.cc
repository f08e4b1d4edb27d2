#include "items/mmrf/mmrf_dpd_v8_rules.h"

#include <cstring>

namespace QUORCalibrationLibrary {

DpdV8Selection SelectDpdV8Bandwidths(
    const std::vector<MmrfDpdV8RouteInfo>& routes, const std::vector<uint8_t>& userBands,
    const std::function<bool(uint16_t compRoute, uint32_t bwIdxInRoute)>& calibrated) {
    return SelectDpdBandwidths<kMmrfDpdV8BwPerRoute>(
        routes, userBands, "DPD route info", [&](uint16_t compRoute, uint32_t bwIdx, std::string*) {
            return calibrated(compRoute, bwIdx);
        });
}

uint32_t DpdV8BandwidthBytes(uint32_t bitmap, uint16_t blkNum) {
    uint32_t bytes = (bitmap & 1u) != 0 ? kDpdV8PartBytes[0] : 0;
    for (size_t part = 1; part < kMmrfDpdV8Parts; ++part) {
        if ((bitmap >> part & 1u) != 0) {
            bytes += kDpdV8PartBytes[part] * blkNum;
        }
    }
    return bytes;
}

std::vector<DpdV8Command> PlanWholeBandwidthCommands(const std::vector<uint32_t>& bytes) {
    std::vector<DpdV8Command> commands;
    DpdV8Command current;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (current.count > 0 && current.bytes + bytes[i] > kMmrfDpdV8DataBytes) {
            commands.push_back(current);
            current = DpdV8Command();
            current.first = i;
        }
        current.bytes += bytes[i];
        ++current.count;
    }
    if (current.count > 0) {
        current.last = true;
        commands.push_back(current);
    }
    return commands;
}

std::vector<DpdV8Command> PlanDpdV8Commands(const std::vector<DpdV8BwInfo>& bwInfos,
                                            uint32_t bitmap) {
    std::vector<uint32_t> bytes;
    for (const DpdV8BwInfo& info : bwInfos) {
        bytes.push_back(DpdV8BandwidthBytes(bitmap, info.blkNum));
    }
    return PlanWholeBandwidthCommands(bytes);
}

std::string DpdV8SectionName(bool lte, const DpdV8BwInfo& info) {
    return std::string(lte ? "LTE BAND" : "NR n") + std::to_string(info.band) + " CID" +
           std::to_string(info.compRoute) + " BW" + std::to_string(info.bwBoundaryKhz) + " DPD";
}

std::string DpdV8StartErrorText(const MmrfDpdV8StartCnf& confirm) {
    DpdV7StartConfirm named;
    named.statusMsg =
        std::string(confirm.statusMsg, strnlen(confirm.statusMsg, sizeof confirm.statusMsg));
    named.currBandNum = confirm.currBandNum;
    named.currRoute = confirm.currRoute;
    named.currBlkNum = confirm.currBlkNum;
    named.currBwNum = confirm.currBwNum;
    named.paGain = confirm.paGain;
    named.currSubbandIdx = confirm.currSubbandIdx;
    named.currGainIdx = confirm.currGainIdx;
    return DpdV7StartErrorText(named);
}

}  // namespace QUORCalibrationLibrary
