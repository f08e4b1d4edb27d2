/*
 * Answers a group-delay search from a formula: GroupDelay gives a route's optimum, linear in LUT,
 * sub-band and RB case. StartEtDelayTuning logs the start, judges it and, on success, sets the
 * searched flag and moves the held delays to the optimum. The result and report calls rebuild
 * their descriptors from the newest logged start, so they need a successful start before them. A
 * refused start clears the flag, and with it the answers of an earlier search.
 */
#include "bench/etdpd/et_delay_tuning.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "bench/etdpd/et_tuning_start.h"
#include "bench/etdpd/etdpd_state.h"
#include "quorsim/et_delay_tuning.h"

namespace quorsim {
namespace etdpd {
namespace {

namespace q = QUORCalibrationLibrary;

constexpr int kReportSpan = 3;  // the delays tried each side of the optimum
// Three delays each side plus the optimum itself: 7 per curve.
constexpr int kTried = 2 * kReportSpan + 1;
constexpr double kRightAllocationDb = 0.5;

// k is an RB case id, not a position in delayCaseIds. With base 100, 4 per LUT, 2 per sub-band and
// 1 per case, s = 3, u = 1, k = 2 gives 100 + 4 + 6 + 2 = 112.
int GroupDelay(const RouteTruth& truth, int s, int u, int k) {
    return truth.delayBase + truth.delayPerLut * u + truth.delayPerSubBand * s +
           truth.delayPerCase * k;
}

// strncpy zero-fills the rest of the field, but ends the text with a zero only if the text is
// shorter than the field.
void SetText(q::EtTuningStartCnf* confirm, const char* text) {
    std::strncpy(confirm->status.statusText, text, sizeof confirm->status.statusText);
}

// The descriptors of the last start that ran, with the route index of each.
struct Searched {
    // The two vectors run in parallel: routes[i] belongs to infos[i].
    std::vector<q::EtDelayTuningBwInfo> infos;
    std::vector<int> routes;
};

// An empty answer means that no search stands, which callers test through infos.
Searched LastSearched(const EtDpdPhone& phone) {
    Searched searched;
    if (!phone.delayTuning.searched || phone.delayTuning.starts.empty()) {
        return searched;
    }
    q::EtDelayTuningStartReq request;
    // The log holds exactly sizeof request bytes per start. The searched flag is set only after
    // the count and the routes passed, so bwNum is in range and the routes resolve as they did
    // then, as long as phone.truth stays the same.
    std::memcpy(&request, phone.delayTuning.starts.back().request.data(), sizeof request);
    const std::optional<EtRat> rat = RatOfSelect(request.ratSel);
    for (int i = 0; i < request.bwNum; ++i) {
        searched.infos.push_back(request.bwInfo[i]);
        searched.routes.push_back(RouteIndexOf(phone.truth, rat, request.bwInfo[i].compRoute));
    }
    return searched;
}

// One info of the report: (descriptor, block, sub-band, RB case of the route).
struct ReportPoint {
    // Indexes the infos and routes of Searched; rbCase below is the case id that GroupDelay takes.
    int entry;
    int block;
    int subBand;
    int rbCase;
};

}  // namespace

void SetEtRoutePairs(int handle,
                     const std::vector<std::pair<std::uint16_t, std::uint16_t>>& pairs) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) { phone.delayTuning.routePairs = pairs; });
}

void SetEtDelayTuningKnobs(int handle, const EtDelayTuningKnobs& knobs) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) { phone.delayTuning.knobs = knobs; });
}

std::vector<EtDelayTuningStartSeen> EtDelayTuningStarts(int handle) {
    std::vector<EtDelayTuningStartSeen> starts;
    UpdatePhone(handle, [&](EtDpdPhone& phone) { starts = phone.delayTuning.starts; });
    return starts;
}

void FillEtRoutePairs(int handle, std::uint8_t* capability) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const auto& pairs = phone.delayTuning.routePairs;
        // Clamped to the pairs the answer has room for; without pairs a count of 0 is still
        // written.
        const std::uint16_t count = static_cast<std::uint16_t>(
            std::min<std::size_t>(pairs.size(), q::kEtCapabilityMostPairs));
        std::memcpy(capability + q::kEtCapabilityPairCountOffset, &count, sizeof count);
        for (std::size_t k = 0; k < count; ++k) {
            const q::EtCapabilityRoutePair pair{pairs[k].first, pairs[k].second, 0};
            std::memcpy(capability + q::kEtCapabilityPairOffset + k * sizeof pair, &pair,
                        sizeof pair);
        }
    });
}

std::uint8_t StartEtDelayTuning(int handle, const q::EtDelayTuningStartReq& request,
                                const q::EtDelayTuningBlockBuffer& blocks,
                                q::EtTuningStartCnf* confirm) {
    std::uint8_t status = 0;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        EtDelayTuningStartSeen seen;
        seen.ratSel = request.ratSel;
        seen.isFinal = request.isFinal;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&request);
        seen.request.assign(bytes, bytes + sizeof request);
        // Cleared before judging, so a refused start also ends the search before it.
        phone.delayTuning.searched = false;
        const std::optional<EtRat> rat = RatOfSelect(request.ratSel);
        const char* text = "SUCCESS";
        std::vector<int> routes;
        int slots = 0;
        if (!rat || request.bwNum == 0 || request.bwNum > q::kEtDelayTuningBwInfos) {
            text = "INPUT_ERROR";
        }
        // An input error found above skips the loop, which keeps bwInfo from being indexed past
        // its end. A missing route does not stop it: later entries are still checked, and an input
        // error among them replaces ROUTE_MISSING as the text.
        for (int i = 0; std::strcmp(text, "INPUT_ERROR") != 0 && i < request.bwNum; ++i) {
            const q::EtDelayTuningBwInfo& info = request.bwInfo[i];
            if (info.startOffset + info.blockNum > q::kEtDelayTuningBlockSlots) {
                text = "INPUT_ERROR";
                break;
            }
            // The high-water mark of the slots used: 2 blocks at offset 0 and 3 at offset 4 give
            // 7, so the unused slots 2 and 3 are logged as well.
            slots = std::max(slots, info.startOffset + info.blockNum);
            const int route = RouteIndexOf(phone.truth, rat, info.compRoute);
            if (route < 0 ||
                phone.truth.routes[static_cast<std::size_t>(route)].band != info.band) {
                text = "ROUTE_MISSING";
                NoteMissingRoute(info, &confirm->status);
            }
            // May be negative after a missing route; the list is read only when the start
            // succeeds.
            routes.push_back(route);
        }
        for (int n = 0; n < slots; ++n) {
            seen.blocks.emplace_back(blocks.slots[n], blocks.slots[n] + q::kEtCalDataBlockBytes);
        }
        // Logged whatever the verdict, so EtDelayTuningStarts shows refused starts too.
        phone.delayTuning.starts.push_back(seen);
        // The knob can fail a start that is otherwise good and then supplies its status; the
        // refusals above keep status 0.
        if (std::strcmp(text, "SUCCESS") == 0 && phone.delayTuning.knobs.calStatus != 1) {
            text = "FAIL";
            status = static_cast<std::uint8_t>(phone.delayTuning.knobs.calStatus);
        } else if (std::strcmp(text, "SUCCESS") == 0) {
            status = 1;
        }
        SetText(confirm, text);
        confirm->calStatus = status;
        if (status != 1) {
            return;
        }
        // Set last, once nothing can refuse the start; LastSearched relies on that.
        phone.delayTuning.searched = true;
        for (const int route : routes) {
            const RouteTruth& truth = phone.truth.routes[static_cast<std::size_t>(route)];
            HeldRoute& held = phone.held[static_cast<std::size_t>(route)];
            for (int s = 0; s < kSubBands; ++s) {
                for (int u = 0; u < kLuts; ++u) {
                    for (int c = 0; c < kRbCases; ++c) {
                        // The route holds delays for its own RB cases, so the position c is turned
                        // into a case id first; the result table below covers the case ids from 0
                        // up instead.
                        held.delay[s][u][c] = GroupDelay(truth, s, u, truth.delayCaseIds[c]);
                    }
                }
            }
        }
    });
    return status;
}

// On false, confirm and table are left as the caller passed them.
bool AnswerEtDelayTuningResult(int handle, q::EtDelayTuningResultCnf* confirm,
                               q::EtDelayTuningResultTable* table) {
    bool answered = false;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const Searched searched = LastSearched(phone);
        if (searched.infos.empty()) {
            return;
        }
        answered = true;
        confirm->bwNum = static_cast<std::uint16_t>(searched.infos.size());
        for (std::size_t i = 0; i < searched.infos.size(); ++i) {
            q::EtDelayTuningBwInfo info = searched.infos[i];
            const RouteTruth& truth =
                phone.truth.routes[static_cast<std::size_t>(searched.routes[i])];
            // The blocks of an entry get equal rows, because GroupDelay does not depend on the
            // block.
            for (int j = 0; j < info.blockNum && info.startOffset + j < q::kEtDelayTuningBlockSlots;
                 ++j) {
                for (int s = 0; s < q::kEtCalSubBands; ++s) {
                    for (int u = 0; u < q::kEtCalLuts; ++u) {
                        for (int k = 0; k < q::kEtCalRbCases; ++k) {
                            table->delay[info.startOffset + j][s][u][k] =
                                static_cast<std::int16_t>(GroupDelay(truth, s, u, k));
                        }
                    }
                }
            }
            // Shifted after the table is filled, so the knob alters just the count in the confirm:
            // with a delta of 1, two filled blocks are announced as three.
            info.blockNum =
                static_cast<std::uint16_t>(info.blockNum + phone.delayTuning.knobs.blockNumDelta);
            confirm->bwInfo[i] = info;
        }
    });
    return answered;
}

// Lays all points out in one fixed order (descriptor, block, sub-band, RB case) and cuts out the
// slice for packIdx. The list is rebuilt on each call, so packs can be asked for in any order.
bool AnswerEtDelayTuningReport(int handle, std::uint16_t packIdx, q::EtDelayTuningRptCnf* confirm,
                               q::EtDelayTuningRptBuffer* report) {
    bool answered = false;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const Searched searched = LastSearched(phone);
        if (searched.infos.empty()) {
            return;
        }
        std::vector<ReportPoint> points;
        for (std::size_t i = 0; i < searched.infos.size(); ++i) {
            const RouteTruth& truth =
                phone.truth.routes[static_cast<std::size_t>(searched.routes[i])];
            for (int j = 0; j < searched.infos[i].blockNum; ++j) {
                for (int s = 0; s < kSubBands; ++s) {
                    for (int c = 0; c < kRbCases; ++c) {
                        points.push_back({static_cast<int>(i), j, s, truth.delayCaseIds[c]});
                    }
                }
            }
        }
        // A pack holds at most as many infos as its entries allow.
        const std::size_t mostPerPack = std::min<std::size_t>(
            q::kEtDelayTuningRptInfos, q::kEtDelayTuningRptEntries / (kLuts * 2 * kTried));
        // The knob can raise the number of packs but not push it below what the points need: 50
        // points at 20 per pack need (50 + 19) / 20 = 3, and a knob of 2 still gives 3.
        const int packs =
            std::max({1, phone.delayTuning.knobs.totalPacks,
                      static_cast<int>((points.size() + mostPerPack - 1) / mostPerPack)});
        // An index past the last pack answers false and leaves the confirm unfilled.
        if (packIdx >= packs) {
            return;
        }
        answered = true;
        // Rounded up, and never above mostPerPack, since packs is at least the count the points
        // need. 50 points in 3 packs give 17, 17 and 16.
        const std::size_t perPack =
            (points.size() + static_cast<std::size_t>(packs) - 1) / static_cast<std::size_t>(packs);
        // The clamps let trailing packs be empty: 5 points in 4 packs give 2 per pack, so pack 3
        // starts at min(5, 6) = 5 and is answered with no infos.
        const std::size_t first = std::min(points.size(), perPack * packIdx);
        const std::size_t last = std::min(points.size(), first + perPack);
        confirm->totalNumOfPack = static_cast<std::uint16_t>(packs);
        confirm->packIdx = packIdx;
        // Restarts with each pack, so tblStart counts from the start of this pack's entries.
        int entries = 0;
        for (std::size_t p = first; p < last; ++p) {
            const ReportPoint& point = points[p];
            const q::EtDelayTuningBwInfo& bw =
                searched.infos[static_cast<std::size_t>(point.entry)];
            const RouteTruth& truth = phone.truth.routes[static_cast<std::size_t>(
                searched.routes[static_cast<std::size_t>(point.entry)])];
            q::EtDelayTuningRptInfo& info = report->info[p - first];
            info.band = bw.band;
            info.compRoute = bw.compRoute;
            info.aggBwKhz = bw.aggBwKhz;
            // Sub-bands are numbered through the blocks, eight to a block: block 1, sub-band 3 is
            // 11.
            info.subbandIdx = static_cast<std::uint16_t>(8 * point.block + point.subBand);
            info.rbCase = static_cast<std::uint16_t>(point.rbCase);
            info.tblStart = static_cast<std::uint16_t>(entries);
            for (int u = 0; u < kLuts; ++u) {
                const int optimum = GroupDelay(truth, point.subBand, u, point.rbCase);
                for (int location = 0; location < 2; ++location) {
                    // Holds the length of a run, not its position. The runs follow tblStart by
                    // LUT, then location, so the order of these loops is the table's layout.
                    info.tblOffset[u][location] = kTried;
                    for (int d = optimum - kReportSpan; d <= optimum + kReportSpan; ++d) {
                        // A parabola around the optimum. With a floor of -45 and 0.5 dB per
                        // squared step, two steps off at location 1 gives -45 + 2 + 0.5 = -42.5
                        // before noise.
                        const double aclr =
                            truth.aclrFloorDbc + truth.dbPerDelay2 * (d - optimum) * (d - optimum) +
                            kRightAllocationDb * location + Noise(phone, phone.knobs.aclrNoiseDb);
                        // Turned into a linear ratio in which larger is better: -40 dBc becomes
                        // 10000.
                        const double raw = std::round(std::pow(10.0, -aclr / 10.0));
                        q::EtDelayTuningRptEntry& entry = report->entries[entries++];
                        entry.delay = static_cast<std::int16_t>(d);
                        // Clamped before the cast, because converting an out-of-range double is
                        // undefined. Levels below about -48.2 dBc all read 65535, so a very low
                        // floor flattens the peak.
                        entry.aclr = static_cast<std::uint16_t>(std::clamp(raw, 0.0, 65535.0));
                    }
                }
            }
        }
        confirm->infoNum = static_cast<std::uint16_t>(last - first);
        confirm->rptNum = static_cast<std::uint16_t>(entries);
    });
    return answered;
}

}  // namespace etdpd
}  // namespace quorsim
