#include "bench/etdpd/et_v8_delay_search.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

#include "bench/etdpd/etdpd_state.h"

namespace quorsim {
namespace etdpd {
namespace {

namespace q = QUORCalibrationLibrary;

constexpr std::uint32_t kInitialDelayType = 1;
constexpr std::uint32_t kFinalDelayType = 5;
constexpr std::uint16_t kLteField = 16;
constexpr std::size_t kDelayBlockKind = 2;
constexpr std::size_t kDelayBlockBytes = 1280;
constexpr std::size_t kTableAt = 44;
constexpr int kTableSubBands = 8;
constexpr int kTableLuts = 3;
constexpr int kTableCases = 24;
constexpr int kTried = 5;  // d* - 2 to d* + 2

// Three LUTs of counts ([LUT][RB location]) from byte 14 of the 20-byte info: the record's
// count and reserved bytes.
constexpr std::size_t kCountsAt = 14;
static_assert(offsetof(q::EtDelayTuningRptInfo, tblOffset) == kCountsAt &&
                  sizeof(q::EtDelayTuningRptInfo) == kCountsAt + kTableLuts * 2,
              "the three LUTs' counts end the 20-byte info");

void SetCount(q::EtDelayTuningRptInfo& info, int lut, int location, std::uint8_t count) {
    reinterpret_cast<std::uint8_t*>(&info)[kCountsAt + 2 * lut + location] = count;
}

int Optimum(const RouteTruth& truth, int subBand, int lut, int rbCase) {
    return truth.delayBase + truth.delayPerLut * lut + truth.delayPerSubBand * subBand +
           truth.delayPerCase * rbCase;
}

const RouteTruth* TruthOf(const EtDpdPhone& phone, std::uint16_t compRoute) {
    const int index = RouteIndexOf(phone.truth, EtRat::kLte, compRoute);
    return index < 0 ? nullptr : &phone.truth.routes[static_cast<std::size_t>(index)];
}

}  // namespace

void RunEtV8DelaySearch(int handle, std::uint32_t calibrationType,
                        const q::MmrfEtV8BwList& bandwidths) {
    if (calibrationType != kInitialDelayType && calibrationType != kFinalDelayType) {
        return;
    }
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        if (!phone.etV8Smart.candidate) {
            return;
        }
        phone.etLastRun.clear();
        for (std::uint32_t i = 0; i < bandwidths.count && bandwidths.entries != nullptr; ++i) {
            const q::MmrfEtV8BwInfo& entry = bandwidths.entries[i];
            const EtV9SegmentKey key{kLteField, entry.band, entry.compRoute, entry.bwBoundaryKhz};
            const auto results = phone.etV8Results.find(key);
            const RouteTruth* truth = TruthOf(phone, entry.compRoute);
            if (results == phone.etV8Results.end() || truth == nullptr) {
                continue;
            }
            for (auto& block : results->second.kinds[kDelayBlockKind]) {
                if (block.size() < kDelayBlockBytes) {
                    continue;
                }
                for (int s = 0; s < kTableSubBands; ++s) {
                    for (int l = 0; l < kTableLuts; ++l) {
                        for (int c = 0; c < kTableCases; ++c) {
                            const auto d = static_cast<std::int16_t>(Optimum(*truth, s, l, c));
                            std::memcpy(block.data() + kTableAt +
                                            2 * static_cast<std::size_t>(
                                                    (s * kTableLuts + l) * kTableCases + c),
                                        &d, sizeof d);
                        }
                    }
                }
            }
            phone.etLastRun.push_back(key);
        }
    });
}

bool AnswerEtV8DelayReport(int handle, std::uint16_t packIdx, q::EtDelayTuningRptCnf* confirm,
                           q::EtDelayTuningRptBuffer* report) {
    bool answered = false;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        std::uint16_t pack = 0;
        std::size_t infos = 0;
        std::size_t entries = 0;
        std::uint32_t firstBlock = 0;
        for (const EtV9SegmentKey& key : phone.etLastRun) {
            const auto results = phone.etV8Results.find(key);
            const RouteTruth* truth = TruthOf(phone, std::get<2>(key));
            if (results == phone.etV8Results.end() || truth == nullptr) {
                continue;
            }
            const auto blocks =
                static_cast<std::uint32_t>(results->second.kinds[kDelayBlockKind].size());
            for (std::uint32_t b = 0; b < blocks; ++b) {
                for (int s = 0; s < kTableSubBands; ++s) {
                    for (int c = 0; c < kTableCases; ++c) {
                        if (infos >= static_cast<std::size_t>(q::kEtDelayTuningRptInfos) ||
                            entries + kTableLuts * kTried >
                                static_cast<std::size_t>(q::kEtDelayTuningRptEntries)) {
                            ++pack;
                            infos = 0;
                            entries = 0;
                        }
                        const bool asked = pack == packIdx;
                        if (asked) {
                            q::EtDelayTuningRptInfo& info = report->info[infos];
                            info.band = std::get<1>(key);
                            info.compRoute = std::get<2>(key);
                            info.aggBwKhz = std::get<3>(key);
                            info.subbandIdx = static_cast<std::uint16_t>(8 * (firstBlock + b) + s);
                            info.rbCase = static_cast<std::uint16_t>(c);
                            info.tblStart = static_cast<std::uint16_t>(entries);
                        }
                        for (int l = 0; l < kTableLuts; ++l) {
                            const int best = Optimum(*truth, s, l, c);
                            for (int k = -2; k <= 2; ++k) {
                                if (asked) {
                                    const double aclrDb = 40.0 - k * k;
                                    report->entries[entries] = {
                                        static_cast<std::int16_t>(best + k),
                                        static_cast<std::uint16_t>(
                                            std::lround(std::pow(10.0, aclrDb / 10.0)))};
                                }
                                ++entries;
                            }
                            if (asked) {
                                SetCount(report->info[infos], l, 0, kTried);
                            }
                        }
                        ++infos;
                        if (asked) {
                            confirm->infoNum = static_cast<std::uint16_t>(infos);
                            confirm->rptNum = static_cast<std::uint16_t>(entries);
                        }
                    }
                }
            }
            firstBlock += blocks;
        }
        if (firstBlock == 0 || packIdx > pack) {
            return;
        }
        answered = true;
        confirm->totalNumOfPack = static_cast<std::uint16_t>(pack + 1);
        confirm->packIdx = packIdx;
    });
    return answered;
}

}  // namespace etdpd
}  // namespace quorsim
