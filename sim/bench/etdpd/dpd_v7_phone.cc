// The phone's seventh-generation DPD calibration over its ET/DPD state (quorsim/dpd_v7.h).

#include "bench/etdpd/dpd_v7_phone.h"

#include <cmath>
#include <cstring>

#include "bench/etdpd/etdpd_state.h"

namespace quorsim {
namespace etdpd {

using QUORCalibrationLibrary::kMmrfDpdV7BwPerRoute;
using QUORCalibrationLibrary::kMmrfDpdV7NormSets;
using QUORCalibrationLibrary::kMmrfDpdV7PaLevels;
using QUORCalibrationLibrary::kMmrfDpdV7PartialBlocks;
using QUORCalibrationLibrary::kMmrfDpdV7PartialBw;
using QUORCalibrationLibrary::kMmrfDpdV7ResultBlocks;
using QUORCalibrationLibrary::kMmrfDpdV7ResultBw;
using QUORCalibrationLibrary::kMmrfDpdV7StartBw;
using QUORCalibrationLibrary::kMmrfDpdV7TrEdges;
using QUORCalibrationLibrary::MmrfDpdV7Block;
using QUORCalibrationLibrary::MmrfDpdV7BwEntry;
using QUORCalibrationLibrary::MmrfDpdV7CapabilityEntry;
using QUORCalibrationLibrary::MmrfDpdV7PartialBwReq;
using QUORCalibrationLibrary::MmrfDpdV7PartialCnf;
using QUORCalibrationLibrary::MmrfDpdV7ResultBlock;
using QUORCalibrationLibrary::MmrfDpdV7ResultCnf;
using QUORCalibrationLibrary::MmrfDpdV7ResultReq;
using QUORCalibrationLibrary::MmrfDpdV7StartCnf;
using QUORCalibrationLibrary::MmrfDpdV7StartReq;

namespace {

std::uint16_t RatField(EtRat rat) {
    return rat == EtRat::kLte ? 16 : 32;
}

const DpdV7Route* RouteOf(const DpdV7Truth& truth, EtRat rat, std::uint16_t band,
                          std::uint16_t compRoute) {
    return FindDpdRoute(truth.routes, rat, band, compRoute);
}

const DpdV7Bandwidth* ValidBandwidth(const DpdV7Route* route, std::uint32_t boundaryKhz) {
    if (route == nullptr) {
        return nullptr;
    }
    for (std::size_t i = 0; i < route->bandwidths.size() && i < kMmrfDpdV7BwPerRoute; ++i) {
        const DpdV7Bandwidth& bw = route->bandwidths[i];
        if (bw.valid && bw.boundaryKhz == boundaryKhz) {
            return &bw;
        }
    }
    return nullptr;
}

MmrfDpdV7ResultBlock ResultOf(EtDpdPhone& phone, const DpdV7Route& route, const DpdV7Held& held,
                              unsigned b) {
    MmrfDpdV7ResultBlock out{};
    const MmrfDpdV7Block& in = held.blocks[b];
    out.head = in.head;
    const std::uint32_t band = held.entry.band;
    const std::uint32_t rt = held.entry.compRoute;
    const std::uint32_t bw = held.entry.bwBoundaryKhz;
    for (int n = 0; n < kMmrfDpdV7PaLevels; ++n) {
        const double found = in.head.levels[n].paGain + 32.0 * DpdRouteGainDb(route, b) +
                             32.0 * Noise(phone, phone.dpdV7.knobs.gainNoiseDb);
        out.head.levels[n].paGain = HeldToField<std::int16_t>(found);
    }
    for (std::uint32_t j = 0; j < kMmrfDpdV7NormSets; ++j) {
        for (std::uint32_t n = 0; n < kMmrfDpdV7PaLevels; ++n) {
            out.norm[j][n] = static_cast<std::int16_t>(DpdV7Hash({band, rt, bw, b, j, n}) & 0x3FF);
            for (std::uint32_t d = 0; d < 3; ++d) {
                for (std::uint32_t c = 0; c < 3; ++c) {
                    out.lutGain[j][n][d][c] = DpdV7Hash({band, rt, bw, b, j, n, d, c});
                }
            }
        }
    }
    std::memcpy(out.trValue, in.trValue, sizeof out.trValue);
    for (std::uint32_t k = 0; k < kMmrfDpdV7TrEdges; ++k) {
        for (std::uint32_t e = 0; e < 2; ++e) {
            out.edge[k].trEdge[e] = in.trEdge[k][e];
            for (std::uint32_t n = 0; n < kMmrfDpdV7PaLevels; ++n) {
                const std::uint32_t at = 100 + 10 * k + e;
                out.edge[k].norm[e][n] =
                    static_cast<std::int16_t>(DpdV7Hash({band, rt, bw, b, at, n}) & 0x3FF);
                for (std::uint32_t d = 0; d < 3; ++d) {
                    for (std::uint32_t c = 0; c < 3; ++c) {
                        out.edge[k].lutGain[e][n][d][c] = DpdV7Hash({band, rt, bw, b, at, n, d, c});
                    }
                }
            }
        }
    }
    return out;
}

// A calibrated bandwidth's PA runs the supply levels its first block names: its PA levels are
// the gears (Prf in 1/32 dBm, DC-DC level / 10 V) of the PA model's route of that band and
// number, as Tx tuning data sets them. A route the PA model lacks changes nothing.
void HoldDpdSupply(EtDpdPhone& phone, EtRat rat, const DpdV7Held& held) {
    const int index = RouteIndexOf(phone.truth, rat, held.entry.compRoute);
    if (index < 0 || held.blocks.empty() ||
        phone.truth.routes[static_cast<std::size_t>(index)].band != held.entry.band) {
        return;
    }
    AptSupply supply;
    supply.gears = kMmrfDpdV7PaLevels;
    for (int n = 0; n < kMmrfDpdV7PaLevels; ++n) {
        supply.prfDbm[n] = held.blocks[0].head.levels[n].prf / 32.0;
        supply.vpaV[n] = held.blocks[0].head.levels[n].dc2dcLevel / 10.0;
    }
    phone.held[static_cast<std::size_t>(index)].apt = supply;
}

}  // namespace

const DpdV7Route* FindDpdRoute(const std::vector<DpdV7Route>& routes, EtRat rat, std::uint16_t band,
                               std::uint16_t compRoute) {
    for (const DpdV7Route& route : routes) {
        if (route.rat == rat && route.band == band && route.compRoute == compRoute) {
            return &route;
        }
    }
    return nullptr;
}

std::vector<double> DrawDpdGains(std::mt19937_64& draw, int blocks) {
    std::uniform_int_distribution<int> step(-16, 16);  // g in 1/32 dB
    std::vector<double> g;
    for (int b = 0; b < blocks; ++b) {
        g.push_back(step(draw) / 32.0);
    }
    return g;
}

double DpdRouteGainDb(const DpdV7Route& route, unsigned block) {
    if (route.gainDb.empty()) {
        return 0.0;
    }
    return route.gainDb[std::min<std::size_t>(block, route.gainDb.size() - 1)];
}

std::uint32_t DpdV7Hash(std::initializer_list<std::uint32_t> words) {
    std::uint32_t h = 2166136261u;  // FNV-1a over the words' bytes
    for (std::uint32_t word : words) {
        for (int i = 0; i < 4; ++i) {
            h ^= (word >> (8 * i)) & 0xFFu;
            h *= 16777619u;
        }
    }
    return h;
}

DpdV7Truth DrawDpdV7Truth(std::uint64_t seed) {
    std::mt19937_64 draw(seed * 0xA24BAED4963EE407ull + 0x7D);
    const auto gains = [&](int blocks) { return DrawDpdGains(draw, blocks); };
    DpdV7Truth truth;
    truth.routes.push_back(
        {EtRat::kLte,
         1,
         7,
         {{1, 5000, true}, {1, 10000, false}, {2, 20000, true}, {1, 40000, true}},
         gains(2)});
    truth.routes.push_back({EtRat::kLte, 1, 9, {{1, 20000, true}}, gains(1)});
    truth.routes.push_back({EtRat::kLte, 3, 2, {{3, 20000, true}}, gains(3)});
    return truth;
}

bool AnswerDpdV7Capability(int handle, std::uint16_t rat, MmrfDpdV7CapabilityEntry* entries,
                           int most, std::uint16_t* count) {
    const std::optional<EtRat> which = RatOfField(rat);
    if (!which) {
        return false;
    }
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        int n = 0;
        for (const DpdV7Route& route : phone.dpdV7.routes) {
            if (route.rat != *which || n == most) {
                continue;
            }
            MmrfDpdV7CapabilityEntry& entry = entries[n++];
            entry.band = route.band;
            entry.compRoute = route.compRoute;
            const std::size_t bws = std::min<std::size_t>(route.bandwidths.size(), 4);
            entry.bwCount = static_cast<std::uint16_t>(bws);
            for (std::size_t i = 0; i < bws; ++i) {
                entry.blkNum[i] = route.bandwidths[i].blkNum;
                entry.bwBoundaryKhz[i] = route.bandwidths[i].boundaryKhz;
                entry.valid[i] = route.bandwidths[i].valid ? 1 : 0;
            }
        }
        *count = static_cast<std::uint16_t>(n);
    });
    return true;
}

bool TakeDpdV7Partial(int handle, const MmrfDpdV7PartialBwReq& bandwidths,
                      const MmrfDpdV7Block* blocks, bool withTrValues,
                      MmrfDpdV7PartialCnf* confirm) {
    const std::optional<EtRat> rat = RatOfField(bandwidths.rat);
    if (bandwidths.bwCount > kMmrfDpdV7PartialBw) {
        return false;
    }
    unsigned used = 0;
    for (unsigned k = 0; k < bandwidths.bwCount; ++k) {
        used += bandwidths.entries[k].blkNum;
    }
    if (used > kMmrfDpdV7PartialBlocks) {
        return false;
    }
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        phone.dpdV7Exchanges.push_back({'P', bandwidths.bwCount});
        if (phone.dpdV7.knobs.partialStatusErr) {
            PutDpdStatus("ERR", confirm->statusMsg);
            return;
        }
        for (unsigned k = 0; k < bandwidths.bwCount; ++k) {
            const MmrfDpdV7BwEntry& entry = bandwidths.entries[k];
            const DpdV7Route* route =
                rat ? RouteOf(phone.dpdV7, *rat, entry.band, entry.compRoute) : nullptr;
            const DpdV7Bandwidth* bw = ValidBandwidth(route, entry.bwBoundaryKhz);
            if (bw == nullptr || bw->blkNum != entry.blkNum) {
                PutDpdStatus("BW_MISSING", confirm->statusMsg);
                return;
            }
        }
        unsigned first = 0;
        for (unsigned k = 0; k < bandwidths.bwCount; ++k) {
            const MmrfDpdV7BwEntry& entry = bandwidths.entries[k];
            const EtV9SegmentKey key{bandwidths.rat, entry.band, entry.compRoute,
                                     entry.bwBoundaryKhz};
            DpdV7Held held;
            held.entry = entry;
            held.withTrValues = withTrValues;
            held.blocks.assign(blocks + first, blocks + first + entry.blkNum);
            first += entry.blkNum;
            phone.dpdV7Held[key] = held;
            phone.dpdV7Results.erase(key);
        }
        PutDpdStatus("OK", confirm->statusMsg);
    });
    return true;
}

bool StartDpdV7(int handle, const MmrfDpdV7StartReq& request, std::uint16_t performanceCheck,
                MmrfDpdV7StartCnf* confirm) {
    if (request.bwCount > kMmrfDpdV7StartBw) {
        return false;
    }
    const std::optional<EtRat> rat = RatOfField(request.rat);
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        phone.dpdV7Exchanges.push_back({'S', request.bwCount});
        const auto name = [&](unsigned k, const char* status) {
            const auto& entry = request.entries[k];
            PutDpdStatus(status, confirm->statusMsg);
            confirm->currBandNum = entry.band;
            confirm->currRoute = entry.compRoute;
            confirm->currBlkNum = entry.blkNum;
            confirm->currBwNum = static_cast<std::uint16_t>(k);
        };
        std::vector<std::pair<EtV9SegmentKey, DpdV7Held>> done;
        for (unsigned k = 0; k < request.bwCount; ++k) {
            const auto& entry = request.entries[k];
            const EtV9SegmentKey key{request.rat, entry.band, entry.compRoute, entry.bwBoundaryKhz};
            const auto held = phone.dpdV7Held.find(key);
            const DpdV7Route* route =
                rat ? RouteOf(phone.dpdV7, *rat, entry.band, entry.compRoute) : nullptr;
            if (held == phone.dpdV7Held.end() || route == nullptr ||
                held->second.entry.blkNum != entry.blkNum) {
                name(k, "BW_NOT_SET");
                return;
            }
            if (entry.dpdCalFrequencyKhz == 0) {
                name(k, "FREQ_ERROR");
                return;
            }
            done.push_back({key, held->second});
        }
        if (phone.dpdV7.knobs.startStatus != "OK") {
            if (request.bwCount > 0) {
                name(0, phone.dpdV7.knobs.startStatus.c_str());
            } else {
                PutDpdStatus(phone.dpdV7.knobs.startStatus.c_str(), confirm->statusMsg);
            }
            return;
        }
        for (unsigned k = 0; k < done.size(); ++k) {
            DpdV7Held& held = phone.dpdV7Held[done[k].first];
            held.started = request.entries[k];
            held.performanceCheck = performanceCheck;
            const DpdV7Route& route =
                *RouteOf(phone.dpdV7, *rat, held.entry.band, held.entry.compRoute);
            std::vector<MmrfDpdV7ResultBlock> results;
            for (unsigned b = 0; b < held.blocks.size(); ++b) {
                results.push_back(ResultOf(phone, route, held, b));
            }
            phone.dpdV7Results[done[k].first] = std::move(results);
            HoldDpdSupply(phone, *rat, held);
        }
        PutDpdStatus("OK", confirm->statusMsg);
    });
    return true;
}

bool ReadDpdV7Results(int handle, const MmrfDpdV7ResultReq& request, MmrfDpdV7ResultCnf* confirm) {
    if (request.bwCount > kMmrfDpdV7ResultBw) {
        return false;
    }
    bool fits = true;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        std::vector<const std::vector<MmrfDpdV7ResultBlock>*> found;
        unsigned blocks = 0;
        for (unsigned k = 0; k < request.bwCount; ++k) {
            const auto& ask = request.asks[k];
            const EtV9SegmentKey key{request.rat, ask.band, ask.compRoute, ask.bwBoundaryKhz};
            const auto results = phone.dpdV7Results.find(key);
            found.push_back(results == phone.dpdV7Results.end() ? nullptr : &results->second);
            blocks += found.back() == nullptr ? 0 : static_cast<unsigned>(found.back()->size());
        }
        if (blocks > kMmrfDpdV7ResultBlocks) {
            fits = false;
            return;
        }
        phone.dpdV7Exchanges.push_back({'R', request.bwCount});
        for (const auto* results : found) {
            if (results == nullptr) {
                PutDpdStatus("NOT_CALIBRATED", confirm->statusMsg);
                return;
            }
        }
        unsigned block = 0;
        const bool reversed = phone.dpdV7.knobs.resultsReversed;
        for (unsigned place = 0; place < request.bwCount; ++place) {
            const unsigned k = reversed ? request.bwCount - 1 - place : place;
            const auto& ask = request.asks[k];
            const EtV9SegmentKey key{request.rat, ask.band, ask.compRoute, ask.bwBoundaryKhz};
            confirm->bandwidths[place] = phone.dpdV7Held.at(key).entry;
            confirm->bandwidths[place].calDone = 1;
            for (const MmrfDpdV7ResultBlock& result : *found[k]) {
                confirm->blocks[block++] = result;
            }
        }
        const int count = static_cast<int>(request.bwCount) + phone.dpdV7.knobs.resultCountOffset;
        confirm->bwCount = static_cast<std::uint16_t>(std::max(0, count));
        PutDpdStatus("OK", confirm->statusMsg);
    });
    return fits;
}

void SetDpdV7Truth(int handle, const DpdV7Truth& truth) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        phone.dpdV7 = truth;
        phone.dpdV7Held.clear();
        phone.dpdV7Results.clear();
    });
}

DpdV7Truth DpdV7TruthOf(int handle) {
    DpdV7Truth truth;
    UpdatePhone(handle, [&](EtDpdPhone& phone) { truth = phone.dpdV7; });
    return truth;
}

void SetDpdV7Knobs(int handle, const DpdV7Knobs& knobs) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) { phone.dpdV7.knobs = knobs; });
}

std::optional<DpdV7Held> HeldDpdV7(int handle, EtRat rat, std::uint16_t band,
                                   std::uint16_t compRoute, std::uint32_t boundaryKhz) {
    std::optional<DpdV7Held> held;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const auto at = phone.dpdV7Held.find({RatField(rat), band, compRoute, boundaryKhz});
        if (at != phone.dpdV7Held.end()) {
            held = at->second;
        }
    });
    return held;
}

std::vector<std::pair<char, unsigned>> DpdV7Exchanges(int handle) {
    std::vector<std::pair<char, unsigned>> exchanges;
    UpdatePhone(handle, [&](EtDpdPhone& phone) { exchanges = phone.dpdV7Exchanges; });
    return exchanges;
}

}  // namespace etdpd
}  // namespace quorsim
