#include "lab/et_lab/et_lab_tuning_v7_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>

#include "foundation/common/file_helpers.h"

namespace QUORCalibrationLibrary {
namespace et_tuning {
namespace {

constexpr double kBandwidthTolerance = 1e-6;
constexpr double kLteBandwidths[] = {1.4, 3, 5, 10, 15, 20};
constexpr double kNrBandwidths[] = {5, 10, 15, 20, 25, 30, 40, 50, 60, 80, 90, 100};
constexpr uint16_t kScsKhz[] = {15, 30, 60, 120, 240};
constexpr uint16_t kLteMaxRbs[] = {6, 15, 25, 50, 75, 100};
constexpr uint8_t kLteMprLimits[] = {5, 4, 8, 12, 16, 18};
// 3GPP TS 38.101-1 Table 5.3.2-1 by SCS 15, 30, 60 kHz.
constexpr uint16_t kNrMaxRbs[3][12] = {{25, 52, 79, 106, 133, 160, 216, 270, 0, 0, 0, 0},
                                       {11, 24, 38, 51, 65, 78, 106, 133, 162, 217, 245, 273},
                                       {0, 11, 18, 24, 31, 38, 51, 65, 79, 107, 121, 135}};
// [power class 3, 2][MCS mode][edge, outer, inner]
constexpr double kNrMpr[2][9][3] = {{{3.5, 1.2, 0.2},
                                     {3.0, 3.0, 1.5},
                                     {1.0, 1.0, 0.0},
                                     {3.0, 3.0, 2.0},
                                     {2.0, 2.0, 1.0},
                                     {3.5, 3.5, 3.5},
                                     {2.5, 2.5, 2.5},
                                     {6.5, 6.5, 6.5},
                                     {4.5, 4.5, 4.5}},
                                    {{3.5, 0.5, 0.0},
                                     {3.5, 3.0, 1.5},
                                     {3.5, 1.0, 0.0},
                                     {3.5, 3.0, 2.0},
                                     {3.5, 2.0, 1.0},
                                     {3.5, 3.5, 3.5},
                                     {3.5, 2.5, 2.5},
                                     {6.5, 6.5, 6.5},
                                     {4.5, 4.5, 4.5}}};

template <size_t N>
std::optional<uint8_t> IndexWithin(const double (&table)[N], double mhz) {
    for (size_t i = 0; i < N; ++i) {
        if (std::fabs(mhz - table[i]) < kBandwidthTolerance) {
            return static_cast<uint8_t>(i);
        }
    }
    return std::nullopt;
}

}  // namespace

bool IsLteBandwidth(double mhz) {
    return IndexWithin(kLteBandwidths, mhz).has_value();
}

bool IsNrBandwidth(double mhz) {
    return IndexWithin(kNrBandwidths, mhz).has_value();
}

std::optional<uint8_t> LteBandwidthIndex(double mhz) {
    return IndexWithin(kLteBandwidths, mhz);
}

std::optional<uint8_t> NrBandwidthIndex(double mhz) {
    if (!std::isfinite(mhz)) {
        return std::nullopt;
    }
    return IndexWithin(kNrBandwidths, std::trunc(mhz));
}

std::optional<uint32_t> ScsIndex(uint16_t khz) {
    for (uint32_t i = 0; i < std::size(kScsKhz); ++i) {
        if (kScsKhz[i] == khz) {
            return i;
        }
    }
    return std::nullopt;
}

uint16_t LteMaxRb(uint8_t bwIndex) {
    return bwIndex < std::size(kLteMaxRbs) ? kLteMaxRbs[bwIndex] : 0;
}

uint16_t NrMaxRb(uint32_t scsIndex, uint8_t bwIndex) {
    return scsIndex < 3 && bwIndex < 12 ? kNrMaxRbs[scsIndex][bwIndex] : 0;
}

bool IsLteMprBandwidthIndex(uint16_t bandwidthIndex) {
    return bandwidthIndex < std::size(kLteMprLimits);
}

bool AreNrMprParameters(uint8_t mcsMode, uint8_t scsIndex, uint16_t bandwidthIndex) {
    return mcsMode <= 8 && scsIndex < 3 && bandwidthIndex < 12;
}

double LteCalculateMpr(uint8_t modulation, uint16_t bandwidthIndex, uint16_t rbCount) {
    if (!IsLteMprBandwidthIndex(bandwidthIndex)) {
        return 0.0;
    }
    const bool within = rbCount <= kLteMprLimits[bandwidthIndex];
    switch (modulation) {
        case 0:
            return within ? 0.0 : 1.0;
        case 1:
            return within ? 1.0 : 2.0;
        case 2:
            return within ? 2.0 : 3.0;
        case 3:
            return 5.0;
        default:
            return 0.0;
    }
}

double NrCalculateMpr(uint8_t mcsMode, uint8_t scsIndex, uint16_t bandwidthIndex, uint16_t rbLength,
                      uint16_t rbStart, uint8_t powerClass) {
    if (!AreNrMprParameters(mcsMode, scsIndex, bandwidthIndex)) {
        return 0.0;
    }
    const int n = kNrMaxRbs[scsIndex][bandwidthIndex];
    const int l = rbLength;
    const int s = rbStart;
    const int low = std::max(1, l / 2);
    const int high = std::max(0, n - low - l);
    int cls = 0;  // edge
    if (low <= s && s <= high && l <= (n + 1) / 2) {
        cls = 2;  // inner
    } else if (l > 2) {
        cls = 1;  // outer
    }
    return kNrMpr[powerClass == 3 ? 0 : 1][mcsMode][cls];
}

std::vector<EtLabBandInfo> BuildBandTree(const std::vector<uint16_t>& bands,
                                         const std::vector<uint16_t> (&routeLists)[4],
                                         const std::vector<EtCapabilityEntryView>& entries) {
    std::vector<EtLabBandInfo> tree;
    std::vector<uint16_t> counters(bands.size(), 0);
    for (const EtCapabilityEntryView& entry : entries) {
        const auto configured = std::find(bands.begin(), bands.end(), entry.band);
        if (configured == bands.end()) {
            continue;
        }
        const uint16_t routeIdx = counters[static_cast<size_t>(configured - bands.begin())]++;
        EtLabBandRouteInfo route;
        route.routeIdx = routeIdx;
        route.compRoute = entry.compRoute;
        const int segments = std::min<int>(entry.bwSegment, 4);
        for (int i = 0; i < segments; ++i) {
            const std::vector<uint16_t>& listed = routeLists[i];
            if (entry.etSwitchOn[i] == 0 ||
                std::find(listed.begin(), listed.end(), entry.compRoute) == listed.end()) {
                continue;
            }
            EtLabBwInfo bw;
            bw.bwIdx = static_cast<uint16_t>(i);
            bw.blkNum = entry.blkNum[i];
            bw.aggBwKhz = entry.aggBwKhz[i];
            bw.prevAggBwKhz = i == 0 ? 0 : entry.aggBwKhz[i - 1];
            bw.blocks.assign(bw.blkNum, EtCalDataBlock{});
            route.bwInfos.push_back(std::move(bw));
        }
        if (route.bwInfos.empty()) {
            continue;
        }
        auto band = std::find_if(tree.begin(), tree.end(),
                                 [&](const EtLabBandInfo& b) { return b.band == entry.band; });
        if (band == tree.end()) {
            tree.push_back(EtLabBandInfo{});
            tree.back().band = entry.band;
            band = tree.end() - 1;
        }
        band->routes.push_back(std::move(route));
    }
    return tree;
}

std::string EtSectionName(const char* ratName, const char* bandPrefix, uint16_t band,
                          uint16_t routeIdx, uint16_t bwIdx) {
    char name[128];
    if (routeIdx == 0) {
        std::snprintf(name, sizeof name, "%s %s%d BW%d ET", ratName, bandPrefix, band, bwIdx);
    } else {
        std::snprintf(name, sizeof name, "%s %s%d CA%d BW%d ET", ratName, bandPrefix, band,
                      routeIdx - 1, bwIdx);
    }
    return name;
}

std::optional<std::wstring> BandReportPath(const std::wstring& resultFolder,
                                           const std::wstring& calResultPath, const char* ratName,
                                           uint16_t band, wchar_t separator) {
    std::vector<wchar_t> name(calResultPath.begin(), calResultPath.end());
    name.push_back(L'\0');
    StripPathW(name.data());
    RemoveExtensionW(name.data());
    std::wstring stem(name.data());
    if (stem.size() >= kMaxPathLength) {
        stem.resize(kMaxPathLength - 1);
    }
    wchar_t tail[64];
    std::swprintf(tail, std::size(tail), L"_%s_band_%d.csv", ratName, band);
    std::wstring path = resultFolder + separator + stem + tail;
    if (path.size() >= kMaxPathLength) {
        return std::nullopt;
    }
    return path;
}

uint8_t AddSupplyDelta(uint8_t target, uint8_t delta) {
    const int sum = target + static_cast<int8_t>(delta);
    return static_cast<uint8_t>(std::clamp(sum, 0, 255));
}

}  // namespace et_tuning
}  // namespace QUORCalibrationLibrary
