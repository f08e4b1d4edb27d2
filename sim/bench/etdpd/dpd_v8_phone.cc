// The phone's eighth-generation DPD calibration over its ET/DPD state (quorsim/dpd_v8.h).

#include "bench/etdpd/dpd_v8_phone.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "bench/etdpd/dpd_v7_phone.h"
#include "bench/etdpd/etdpd_state.h"
#include "quorsim/capability.h"
#include "quorsim/dpd_v7.h"
#include "quorsim/dynamic.h"

namespace quorsim {
namespace etdpd {

namespace lib = QUORCalibrationLibrary;
using lib::MmrfDpdV8BwInfo;
using lib::MmrfDpdV8Cheq;
using lib::MmrfDpdV8CmdReq;
using lib::MmrfDpdV8Control;
using lib::MmrfDpdV8Lut;
using lib::MmrfDpdV8PaGain;
using lib::MmrfDpdV8Payload;

namespace {

// Simulates a phone that takes DPD calibration sets, calibrates them and hands the results back,
// with its state kept per handle and reached through UpdatePhone. UseDpdV8Phone installs the truth
// and the capability answers. TakeDpdV8 then stores what a set brings in dpdV8Held, StartDpdV8
// turns held sets into dpdV8Results, and ReadDpdV8 packs those results into a payload. Refusals
// travel in the confirm's status text, while a false return means the request itself was malformed
// or too large. Part numbers index this size table, the pairs of a payload and the bits of
// partBitmap alike.
constexpr std::uint32_t kPartBytes[lib::kMmrfDpdV8Parts] = {
    sizeof(MmrfDpdV8BwInfo), sizeof(MmrfDpdV8Control), sizeof(MmrfDpdV8PaGain),
    sizeof(MmrfDpdV8Lut), sizeof(MmrfDpdV8Cheq)};
// The LTE special functions (byte 264) and pattern word (byte 320) of the capability record.
constexpr std::size_t kLteSpecialFunctionItem = 49;
// Both item numbers are the byte offset less 68, divided by 4: (264 - 68) / 4 = 49 and (320 - 68)
// / 4 = 63.
constexpr std::size_t kLtePatternItem = 63;
// The V8 LTE calibration waveform the phone keeps.
constexpr std::uint32_t kLteCalibrationWaveformBytes = 148176;

// The maps of sets and results are keyed by the raw RAT field of the request, so lookups by EtRat
// must go through the same numbers. Whatever is not LTE gets 32.
std::uint16_t RatField(EtRat rat) {
    return rat == EtRat::kLte ? 16 : 32;
}

// Uses find so that asking about a pattern adds no entry to the map; an absent pattern and one not
// yet held give the same answer.
bool PatternHeldIn(const EtDpdPhone& phone, std::uint16_t rat, std::uint32_t set) {
    const auto found = phone.patterns.find({rat, set});
    return found != phone.patterns.end() && found->second.held;
}

// The block count is not part of the key. A set with another blkNum therefore replaces the earlier
// one, and StartDpdV8 has to compare blkNum itself.
EtV9SegmentKey KeyOf(std::uint16_t rat, const MmrfDpdV8BwInfo& info) {
    return {rat, info.band, info.compRoute, info.bwBoundaryKhz};
}

// The records of part `part` in the data area: `count` of them from `pair`, or false when
// they pass the area.
template <typename Record>
bool RecordsAt(const MmrfDpdV8Payload& payload, std::size_t part, std::vector<Record>* out) {
    const lib::MmrfDpdV8PartPair& pair = payload.parts[part];
    // The sum is made in 64 bits because a 32-bit one could wrap: offset 0xFFFFFFF0 plus 24 bytes
    // would come out as 8 and pass the check. Records that end exactly at the area's end are
    // accepted, and an empty pair still needs its offset within the area.
    const std::uint64_t end =
        static_cast<std::uint64_t>(pair.offset) + std::uint64_t{pair.count} * sizeof(Record);
    if (end > lib::kMmrfDpdV8DataBytes) {
        return false;
    }
    // The bound check comes first, so the count that sizes this vector is already limited by the
    // data area.
    out->resize(pair.count);
    // An empty vector may give a null data(), which memcpy must not receive. The copy also lets a
    // pair start at an offset that is not aligned for the record.
    if (pair.count > 0) {
        std::memcpy(out->data(), payload.data + pair.offset, pair.count * sizeof(Record));
    }
    return true;
}

DpdV8Parts Calibrate(EtDpdPhone& phone, const DpdV8Route& route, const DpdV8Parts& held) {
    // Works on a copy, so the held set keeps its starting values and a second start does not add
    // the route's gain twice.
    DpdV8Parts out = held;
    const std::uint32_t band = held.info.band;
    const std::uint32_t rt = held.info.compRoute;
    const std::uint32_t bw = held.info.bwBoundaryKhz;
    for (MmrfDpdV8Control& control : out.control) {
        control.calDone = 1;
    }
    for (unsigned b = 0; b < out.paGain.size(); ++b) {
        MmrfDpdV8PaGain& gain = out.paGain[b];
        const double g = DpdRouteGainDb(route, b);
        for (std::size_t n = 0; n < lib::kMmrfDpdV8PaLevels; ++n) {
            // Noise is drawn anew for each block and level and goes into paGain alone; txComp
            // below takes the plain gain.
            const double noisy = g + Noise(phone, phone.dpdV8.knobs.gainNoiseDb);
            // Gains count in 1/32 dB: a starting 1000 on a route with g = 0.25 and no noise
            // becomes 1000 + 8 = 1008. HeldToField rounds and then clamps to the field, so a sum
            // below zero is stored as 0.
            gain.paGain[n] = HeldToField<std::uint16_t>(gain.paGain[n] + 32.0 * noisy);
            for (std::size_t f = 0; f < lib::kMmrfDpdV8TxCompFrequencies; ++f) {
                gain.txComp[f][n] =
                    HeldToField<std::int16_t>(gain.txComp[f][n] + std::round(32.0 * g));
            }
        }
    }
    // The LUT's length follows the control or PA-gain records, whichever are more. LUT records
    // that came with the set are dropped and made again, and a set with neither of those two parts
    // yields no LUT.
    const std::size_t blocks = std::max(held.control.size(), held.paGain.size());
    out.lut.assign(blocks, MmrfDpdV8Lut{});
    for (std::uint32_t b = 0; b < blocks; ++b) {
        MmrfDpdV8Lut& lut = out.lut[b];
        // Fills one gain table and its norms from hashes of the bandwidth's key, the block and the
        // indices. Neither the route's gain nor noise enters, so the expected words can be worked
        // out from those inputs alone.
        const auto fill = [&](std::uint32_t j, std::uint32_t(&gain)[lib::kMmrfDpdV8PaLevels][3][3],
                              std::int16_t(&norm)[lib::kMmrfDpdV8PaLevels]) {
            for (std::uint32_t n = 0; n < lib::kMmrfDpdV8PaLevels; ++n) {
                // The low ten bits give 0 to 1023, shifted to -512 to 511; a hash ending in 0x005
                // gives -507. The cast to int comes before the subtraction, since an unsigned
                // difference would wrap.
                norm[n] = static_cast<std::int16_t>(
                    static_cast<int>(DpdV8Hash({band, rt, bw, b, j, n}) & 0x3FF) - 512);
                for (std::uint32_t d = 0; d < 3; ++d) {
                    for (std::uint32_t c = 0; c < 3; ++c) {
                        gain[n][d][c] = DpdV8Hash({band, rt, bw, b, j, n, d, c});
                    }
                }
            }
        };
        for (std::uint32_t j = 0; j < 8; ++j) {
            fill(j, lut.gain[j], lut.norm[j]);
        }
        for (std::uint32_t k = 0; k < lib::kMmrfDpdV8Edges; ++k) {
            for (std::uint32_t e = 0; e < 2; ++e) {
                // The third argument marks the table within the hash input. The main tables use 0
                // to 7 and the edge tables start at 100, so k = 2 with e = 1 hashes with 121.
                fill(100 + 10 * k + e, lut.gainEdge[k][e], lut.normEdge[k][e]);
            }
        }
    }
    // Runs over the cheq records the set brought and adds none. It overwrites calDone and data0,
    // and whatever else a record holds stays as it was set.
    for (std::uint32_t b = 0; b < out.cheq.size(); ++b) {
        MmrfDpdV8Cheq& cheq = out.cheq[b];
        cheq.calDone = 1;
        for (std::uint32_t c = 0; c < lib::kMmrfDpdV8CheqCases; ++c) {
            for (std::uint32_t i = 0; i < lib::kMmrfDpdV8CheqData0; ++i) {
                cheq.cases[c].data0[i] = DpdV8Hash({band, rt, bw, b, 200 + c, i});
            }
        }
    }
    return out;
}

// The route records of query 19 and the cal-data info of query 20 from the truth.
void DescribeToThePhone(int handle, const DpdV8Truth& truth) {
    // The profile is read, changed and written back whole, so the lists of other queries keep
    // their contents.
    dynamic::DynamicProfile profile = dynamic::Profile(handle);
    for (auto& lists : profile.lists) {
        // Both lists are emptied first; otherwise installing a truth again would append its
        // records behind the old ones.
        lists[lib::kDynamicQueryDpdV8RouteInfo].clear();
        lists[lib::kDynamicQueryDpdV8CalDataInfo].clear();
    }
    for (const DpdV8Route& route : truth.routes) {
        // A route is listed under its own RAT, which serves as the index, whereas the cal-data
        // info below goes into the lists of each RAT.
        dynamic::Append(
            &profile.lists[static_cast<int>(route.rat)][lib::kDynamicQueryDpdV8RouteInfo],
            DpdV8RouteRecord(route));
    }
    for (auto& lists : profile.lists) {
        dynamic::Append(&lists[lib::kDynamicQueryDpdV8CalDataInfo],
                        lib::MmrfDpdV8CalDataInfo{0, truth.setBitmap, truth.setInfo});
        dynamic::Append(&lists[lib::kDynamicQueryDpdV8CalDataInfo],
                        lib::MmrfDpdV8CalDataInfo{1, truth.getBitmap, truth.getInfo});
        // A zero scSetInfo means the phone has no such entry. TakeDpdV8 applies the same test, so
        // an entry that is not listed is not accepted either.
        if (truth.scSetInfo != 0) {
            dynamic::Append(&lists[lib::kDynamicQueryDpdV8CalDataInfo],
                            lib::MmrfDpdV8CalDataInfo{4, truth.scSetBitmap, truth.scSetInfo});
        }
    }
    dynamic::SetProfile(handle, profile);
}

}  // namespace

bool KnownDpdV8Bandwidth(const std::vector<DpdV8Route>& routes, std::optional<EtRat> rat,
                         const MmrfDpdV8BwInfo& info) {
    // An empty rat gives a null route before it is dereferenced, so a request with an unknown RAT
    // field ends up as an unknown bandwidth.
    const DpdV8Route* route = rat ? FindDpdRoute(routes, *rat, info.band, info.compRoute) : nullptr;
    if (route == nullptr || info.reserved != 0) {
        return false;
    }
    // Stops where DpdV8RouteRecord stops, so a bandwidth that does not fit the route's record is
    // not accepted either.
    for (std::size_t i = 0; i < route->bandwidths.size() && i < lib::kMmrfDpdV8BwPerRoute; ++i) {
        const DpdV8Bandwidth& bw = route->bandwidths[i];
        // Boundary and block count must match together. On the drawn route of band 1, compRoute 3,
        // 20000 with 4 blocks is known, 20000 with 1 block is not, and 100000 is refused because
        // it is marked invalid.
        if (bw.valid && bw.boundaryKhz == info.bwBoundaryKhz && bw.blkNum == info.blkNum) {
            return true;
        }
    }
    return false;
}

lib::MmrfDpdV8RouteInfo DpdV8RouteRecord(const DpdV8Route& route) {
    // Value-initialised, so the slots beyond bwCount read as zero.
    lib::MmrfDpdV8RouteInfo record{};
    record.band = route.band;
    record.compRoute = route.compRoute;
    const std::size_t bws = std::min(route.bandwidths.size(), lib::kMmrfDpdV8BwPerRoute);
    record.bwCount = static_cast<std::uint16_t>(bws);
    for (std::size_t i = 0; i < bws; ++i) {
        record.blkNum[i] = route.bandwidths[i].blkNum;
        record.bwBoundaryKhz[i] = route.bandwidths[i].boundaryKhz;
        // Invalid bandwidths are listed and counted too, with their flag at 0: a route with two
        // valid and one invalid bandwidth gives bwCount 3 and flags 1, 1, 0.
        record.valid[i] = route.bandwidths[i].valid ? 1 : 0;
    }
    return record;
}

std::uint32_t DpdV8Hash(std::initializer_list<std::uint32_t> words) {
    return DpdV7Hash(words);
}

// The routes are fixed and the seed decides only their gains. One generator serves the routes in
// turn, so adding or moving a route changes the gains of those drawn after it. The seed's product
// wraps modulo 2^64, which is well defined for unsigned values.
DpdV8Truth DrawDpdV8Truth(std::uint64_t seed) {
    std::mt19937_64 draw(seed * 0x9E3779B97F4A7C15ull + 0x58);
    const auto gains = [&](int blocks) { return DrawDpdGains(draw, blocks); };
    DpdV8Truth truth;
    truth.routes.push_back(
        {EtRat::kLte, 1, 3, {{4, 20000, true}, {4, 60000, true}, {1, 100000, false}}, gains(4)});
    truth.routes.push_back({EtRat::kLte, 1, 5, {{4, 20000, true}, {1, 40000, true}}, gains(4)});
    truth.routes.push_back({EtRat::kLte, 3, 2, {{4, 20000, true}, {1, 40000, true}}, gains(4)});
    return truth;
}

void UseDpdV8Phone(int handle, const DpdV8Truth& truth) {
    dynamic::UseDornPhone(handle);
    // Earlier sets, results and the exchange log go together with the old truth, so nothing
    // calibrated on other routes can be read back.
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        phone.dpdV8 = truth;
        phone.dpdV8Held.clear();
        phone.dpdV8Results.clear();
        phone.dpdV8Exchanges.clear();
    });
    // Runs after UseDornPhone because it edits the profile that is in place at that moment.
    DescribeToThePhone(handle, truth);
    // The route map (bits 0 and 2) beside the TR-value bit the default phone has; bit 4 of
    // byte 320 asks for the pattern.
    capability::SetLteCalibrationItem(handle, kLteSpecialFunctionItem, 0xD);
    capability::SetLteCalibrationItem(handle, kLtePatternItem, truth.wantsPattern ? 0x10 : 0);
    if (truth.wantsPattern) {
        ExpectWaveform(handle, 8, 0, RatField(EtRat::kLte), 0, kLteCalibrationWaveformBytes);
    }
}

DpdV8Truth DpdV8TruthOf(int handle) {
    DpdV8Truth truth;
    UpdatePhone(handle, [&](EtDpdPhone& phone) { truth = phone.dpdV8; });
    return truth;
}

void SetDpdV8Knobs(int handle, const DpdV8Knobs& knobs) {
    // Swaps the knobs alone; routes, held sets, results and the log stay, so behaviour can be
    // changed between two commands.
    UpdatePhone(handle, [&](EtDpdPhone& phone) { phone.dpdV8.knobs = knobs; });
}

bool TakeDpdV8(int handle, const MmrfDpdV8CmdReq& request, const MmrfDpdV8Payload& payload,
               lib::MmrfDpdV8SetCnf* confirm) {
    const std::uint32_t bitmap = request.partBitmap & 31u;
    std::vector<MmrfDpdV8BwInfo> infos;
    std::vector<MmrfDpdV8Control> control;
    std::vector<MmrfDpdV8PaGain> paGain;
    std::vector<MmrfDpdV8Lut> lut;
    std::vector<MmrfDpdV8Cheq> cheq;
    // The pairs of all five parts are checked, also those the bitmap leaves out, so a stray pair
    // beyond the area fails the whole set before anything is logged or stored.
    if (!RecordsAt(payload, 0, &infos) || !RecordsAt(payload, 1, &control) ||
        !RecordsAt(payload, 2, &paGain) || !RecordsAt(payload, 3, &lut) ||
        !RecordsAt(payload, 4, &cheq)) {
        return false;
    }
    std::uint32_t bytes = 0;
    for (std::size_t k = 0; k < lib::kMmrfDpdV8Parts; ++k) {
        // The logged size counts announced parts only. The shift binds tighter than the mask, so
        // this tests bit k of the bitmap.
        bytes += (bitmap >> k & 1u) != 0 ? payload.parts[k].count * kPartBytes[k] : 0;
    }
    const std::optional<EtRat> rat = RatOfField(request.rat);
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        // Logged ahead of the checks, so a set that is then refused still shows up in
        // DpdV8Exchanges.
        phone.dpdV8Exchanges.push_back({'S', request.numOfBw, request.last, bytes, 0});
        const DpdV8Truth& truth = phone.dpdV8;
        if (truth.knobs.setStatus != "OK") {
            PutDpdStatus(truth.knobs.setStatus, confirm->statusMsg);
            return;
        }
        // The second info byte counts only when the truth has one; without the zero test a request
        // with info 0 would match a missing entry.
        if (request.info != truth.setInfo &&
            (truth.scSetInfo == 0 || request.info != truth.scSetInfo)) {
            PutDpdStatus("INFO_ERROR", confirm->statusMsg);
            return;
        }
        if ((bitmap & 1u) == 0 || infos.size() != request.numOfBw) {
            PutDpdStatus("PART_COUNT_ERROR", confirm->statusMsg);
            return;
        }
        std::size_t blocks = 0;
        for (const MmrfDpdV8BwInfo& info : infos) {
            // All bandwidths are checked before the storing loop begins, so a refused set changes
            // no held data.
            if (!KnownDpdV8Bandwidth(truth.routes, rat, info)) {
                PutDpdStatus("BW_MISSING", confirm->statusMsg);
                return;
            }
            blocks += info.blkNum;
        }
        // A part the header announces comes with one record per block, or not at all.
        const std::size_t counts[] = {infos.size(), control.size(), paGain.size(), lut.size(),
                                      cheq.size()};
        // Starts at part 1 because the info part holds one record per bandwidth, not per block,
        // and was compared with numOfBw above.
        for (std::size_t k = 1; k < lib::kMmrfDpdV8Parts; ++k) {
            const bool announced = (bitmap >> k & 1u) != 0;
            if (counts[k] != 0 && (!announced || counts[k] != blocks)) {
                PutDpdStatus("PART_COUNT_ERROR", confirm->statusMsg);
                return;
            }
        }
        std::size_t first = 0;
        for (const MmrfDpdV8BwInfo& info : infos) {
            DpdV8Parts held;
            held.info = info;
            // Cuts this bandwidth's records out of a part. A part that is not empty has exactly
            // `blocks` records by now, so the range stays inside it; an empty one leaves the held
            // part empty.
            const auto take = [&](const auto& all, auto* mine) {
                if (!all.empty()) {
                    mine->assign(all.begin() + first, all.begin() + first + info.blkNum);
                }
            };
            take(control, &held.control);
            take(paGain, &held.paGain);
            take(lut, &held.lut);
            take(cheq, &held.cheq);
            // Records lie in the order of the infos: with bandwidths of 4 and 1 blocks, the first
            // takes records 0 to 3 and the second takes record 4.
            first += info.blkNum;
            // The whole entry is replaced, so parts that an earlier set brought and this one omits
            // are gone. If a bandwidth appears twice, the later one stays.
            phone.dpdV8Held[KeyOf(request.rat, info)] = held;
            // Old results no longer belong to the new set; a read answers NOT_CALIBRATED until the
            // next start.
            phone.dpdV8Results.erase(KeyOf(request.rat, info));
        }
        PutDpdStatus("OK", confirm->statusMsg);
    });
    return true;
}

bool StartDpdV8(int handle, const lib::MmrfDpdV8StartReq& request,
                const lib::MmrfDpdV8BwList& bandwidths, lib::MmrfDpdV8StartCnf* confirm) {
    // A null list is accepted when the count is zero. These failures return before the exchange is
    // logged.
    if (request.numOfBw != bandwidths.count ||
        (bandwidths.count != 0 && bandwidths.entries == nullptr)) {
        return false;
    }
    const std::optional<EtRat> rat = RatOfField(request.rat);
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        phone.dpdV8Exchanges.push_back({'C', request.numOfBw, 1, 0, request.performanceCheck});
        // Reports which bandwidth stopped the start; currBwNum is the zero-based place in the
        // request's list.
        const auto name = [&](unsigned k, const std::string& status) {
            PutDpdStatus(status, confirm->statusMsg);
            confirm->currBandNum = bandwidths.entries[k].band;
            confirm->currRoute = bandwidths.entries[k].compRoute;
            confirm->currBlkNum = bandwidths.entries[k].blkNum;
            confirm->currBwNum = static_cast<std::uint16_t>(k);
        };
        // Checks the complete list before the first calibration, so a missing set leaves the
        // previous results as they were.
        for (unsigned k = 0; k < bandwidths.count; ++k) {
            const auto held = phone.dpdV8Held.find(KeyOf(request.rat, bandwidths.entries[k]));
            if (!rat || held == phone.dpdV8Held.end() ||
                held->second.info.blkNum != bandwidths.entries[k].blkNum) {
                name(k, "BW_NOT_SET");
                return;
            }
        }
        if (phone.dpdV8.wantsPattern && !PatternHeldIn(phone, request.rat, 0)) {
            PutDpdStatus("PATTERN_MISSING", confirm->statusMsg);
            return;
        }
        if (phone.dpdV8.knobs.startStatus != "OK") {
            // With an empty list there is no entry 0 to name, so only the status text is written.
            if (bandwidths.count > 0) {
                name(0, phone.dpdV8.knobs.startStatus);
            } else {
                PutDpdStatus(phone.dpdV8.knobs.startStatus, confirm->statusMsg);
            }
            return;
        }
        for (unsigned k = 0; k < bandwidths.count; ++k) {
            const EtV9SegmentKey key = KeyOf(request.rat, bandwidths.entries[k]);
            // The first loop found each of these keys and also returned if rat was empty, so at()
            // finds its entry and *rat holds a value.
            const DpdV8Parts& held = phone.dpdV8Held.at(key);
            const DpdV8Route* route =
                FindDpdRoute(phone.dpdV8.routes, *rat, held.info.band, held.info.compRoute);
            if (route != nullptr) {
                phone.dpdV8Results[key] = Calibrate(phone, *route, held);
            }
        }
        PutDpdStatus("OK", confirm->statusMsg);
    });
    return true;
}

bool ReadDpdV8(int handle, const MmrfDpdV8CmdReq& request, const lib::MmrfDpdV8BwList& bandwidths,
               lib::MmrfDpdV8GetCnf* confirm, MmrfDpdV8Payload* payload) {
    if (request.numOfBw != bandwidths.count ||
        (bandwidths.count != 0 && bandwidths.entries == nullptr)) {
        return false;
    }
    const std::uint32_t bitmap = request.partBitmap & 31u;
    // Carries the size failure out of the lambda, whose own return cannot end ReadDpdV8.
    bool fits = true;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const DpdV8Knobs& knobs = phone.dpdV8.knobs;
        std::vector<const DpdV8Parts*> found;
        std::uint32_t bytes = 0;
        for (unsigned k = 0; k < bandwidths.count; ++k) {
            const auto results = phone.dpdV8Results.find(KeyOf(request.rat, bandwidths.entries[k]));
            // Pointers into the result map are enough, as nothing in this lambda adds or removes
            // results. A missing one is kept as null and judged after the info check.
            found.push_back(results == phone.dpdV8Results.end() ? nullptr : &results->second);
            const std::uint32_t blocks = found.back() == nullptr ? 0 : found.back()->info.blkNum;
            for (std::size_t part = 0; part < lib::kMmrfDpdV8Parts; ++part) {
                if ((bitmap >> part & 1u) != 0) {
                    // The info part counts once per bandwidth and the others once per block, so a
                    // bandwidth of 4 blocks adds one info record but four of each other part asked
                    // for.
                    bytes += kPartBytes[part] * (part == 0 ? 1 : blocks);
                }
            }
        }
        // A read that does not fit returns false without being logged or writing a status.
        if (bytes > lib::kMmrfDpdV8DataBytes) {
            fits = false;
            return;
        }
        phone.dpdV8Exchanges.push_back({'G', request.numOfBw, request.last, bytes, 0});
        if (knobs.getStatus != "OK") {
            PutDpdStatus(knobs.getStatus, confirm->statusMsg);
            return;
        }
        if (request.info != phone.dpdV8.getInfo) {
            PutDpdStatus("INFO_ERROR", confirm->statusMsg);
            return;
        }
        for (const DpdV8Parts* results : found) {
            if (results == nullptr) {
                PutDpdStatus("NOT_CALIBRATED", confirm->statusMsg);
                return;
            }
        }
        if (knobs.resultsReversed) {
            // Every part is laid out from this one list, so the info records and the block records
            // still agree after the reversal.
            std::reverse(found.begin(), found.end());
        }
        std::uint32_t at = 0;
        // Appends one part's records for all bandwidths at the running offset. The count is added
        // to what the pair already holds, so the payload must arrive with zeroed counts; pairs of
        // parts not asked for stay untouched.
        const auto place = [&](std::size_t part, const auto& recordsOf) {
            if ((bitmap >> part & 1u) == 0) {
                return;
            }
            lib::MmrfDpdV8PartPair& pair = payload->parts[part];
            pair.offset = at;
            for (const DpdV8Parts* results : found) {
                for (const auto& record : recordsOf(*results)) {
                    std::memcpy(payload->data + at, &record, sizeof record);
                    at += sizeof record;
                    ++pair.count;
                }
            }
        };
        // The phone lays its parts out from the last one; the pairs say where each lies.
        place(4, [](const DpdV8Parts& p) { return p.cheq; });
        place(3, [](const DpdV8Parts& p) { return p.lut; });
        place(2, [](const DpdV8Parts& p) { return p.paGain; });
        place(1, [](const DpdV8Parts& p) { return p.control; });
        // The single info is wrapped in a vector so that place can treat it like the block parts.
        place(0, [](const DpdV8Parts& p) { return std::vector<MmrfDpdV8BwInfo>{p.info}; });
        // Only the announced count changes, not the records in the area. With 4 records, a knob of
        // -1 announces 3 and one of -5 stops at 0.
        payload->parts[2].count = static_cast<std::uint32_t>(
            std::max(0, static_cast<int>(payload->parts[2].count) + knobs.paGainPairCountOffset));
        if (knobs.cheqPairBeyondArea && payload->parts[4].count > 0) {
            // Moves the pair so that its first record ends 4 bytes past the data area; the records
            // themselves stay where they were written.
            payload->parts[4].offset = lib::kMmrfDpdV8DataBytes - sizeof(MmrfDpdV8Cheq) + 4;
        }
        confirm->partBitmap = bitmap;
        const int count = static_cast<int>(bandwidths.count) + knobs.getCountOffset;
        // The reported count may be made to differ from the request's, but it is held at zero
        // before the cast to keep a negative sum from wrapping.
        confirm->numOfBw = static_cast<std::uint16_t>(std::max(0, count));
        PutDpdStatus("OK", confirm->statusMsg);
    });
    return fits;
}

std::optional<DpdV8Parts> HeldDpdV8(int handle, EtRat rat, std::uint16_t band,
                                    std::uint16_t compRoute, std::uint32_t boundaryKhz) {
    std::optional<DpdV8Parts> held;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        // Finds sets stored with RAT field 16 or 32, the numbers RatField gives. The caller gets a
        // copy, or nothing when no set is held.
        const auto at = phone.dpdV8Held.find({RatField(rat), band, compRoute, boundaryKhz});
        if (at != phone.dpdV8Held.end()) {
            held = at->second;
        }
    });
    return held;
}

std::optional<DpdV8Parts> DpdV8Results(int handle, EtRat rat, std::uint16_t band,
                                       std::uint16_t compRoute, std::uint32_t boundaryKhz) {
    std::optional<DpdV8Parts> results;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        // Same key as the held set, but empty until a start has succeeded and again after a new
        // set of that bandwidth.
        const auto at = phone.dpdV8Results.find({RatField(rat), band, compRoute, boundaryKhz});
        if (at != phone.dpdV8Results.end()) {
            results = at->second;
        }
    });
    return results;
}

std::vector<DpdV8Exchange> DpdV8Exchanges(int handle) {
    std::vector<DpdV8Exchange> exchanges;
    UpdatePhone(handle, [&](EtDpdPhone& phone) { exchanges = phone.dpdV8Exchanges; });
    return exchanges;
}

}  // namespace etdpd
}  // namespace quorsim
