// The phone's ninth-generation DPD calibration over its ET/DPD state (quorsim/dpd_v9.h).

#include "bench/etdpd/dpd_v9_phone.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "bench/etdpd/dpd_v7_phone.h"
#include "bench/etdpd/dpd_v8_phone.h"
#include "bench/etdpd/etdpd_state.h"
#include "quorsim/capability.h"
#include "quorsim/dpd_v9.h"
#include "quorsim/dynamic.h"

namespace quorsim {
namespace etdpd {

namespace lib = QUORCalibrationLibrary;
using lib::MmrfDpdV8BwInfo;
using lib::MmrfDpdV8CmdReq;
using lib::MmrfDpdV9Payload;

namespace {

// The phone's record size of each part.
constexpr std::uint32_t kPartBytes[kDpdV9Parts] = {12, 116,  126,  1904, 1540, 200, 110,
                                                   4,  3844, 1156, 8,    200,  120, 1632};
// Fourteen bits, one for each part; higher bits of a request are ignored.
constexpr std::uint32_t kPartMask = 0x3FFF;
// Calibrate reads its starting gains from this part, so StartDpdV9 refuses a bandwidth without it.
// The parts numbered 6, 8 and 9 below are what Calibrate writes.
constexpr std::uint32_t kInitParamPart = 5;
constexpr std::uint32_t kPaGainResultPart = 6;
constexpr std::uint32_t kCheq30Part = 8;
constexpr std::uint32_t kCompTuningPart = 9;
// A set through this entry discards earlier calibration results; the other set entries leave them
// in place.
constexpr std::uint32_t kFactorySetEntry = 0;
// Entries 4 and 5 are the smart characterisation's set and get.
constexpr unsigned kSetEntries[] = {0, 2, 4, 6, 8};
// Each get entry is its set entry plus one.
constexpr unsigned kGetEntries[] = {1, 3, 5, 7, 9};
// The capability words: LTE bytes 124 (DPD generation), 264 (special functions), 320
// (pattern request); multi-mode RF bytes 308 (pattern version) and 408 (tuning sections).
constexpr std::size_t kLteDpdItem = 14;
// LTE items are the byte offset less 68, divided by 4: (124 - 68) / 4 = 14.
constexpr std::size_t kLteSpecialFunctionItem = 49;
constexpr std::size_t kLtePatternItem = 63;
// The multi-mode items are the byte offset divided by 4: 308 / 4 = 77 and 408 / 4 = 102.
constexpr std::size_t kMmrfPatternVersionItem = 77;  // support_query_dpd_download_pattern_ver
constexpr std::size_t kMmrfTuningItem = 102;         // support_purify_rf_tuning_data
constexpr std::uint16_t kLteRatField = 16;
constexpr std::uint16_t kNrRatField = 32;

// Lookups by EtRat need the number that requests carry, because the store is keyed by the raw RAT
// field.
std::uint16_t RatField(EtRat rat) {
    return rat == EtRat::kLte ? kLteRatField : kNrRatField;
}

// Leaves out the block count, so a new set with another blkNum reaches the same store; the start
// and the read compare record counts for that reason.
EtV9SegmentKey KeyOf(std::uint16_t rat, const MmrfDpdV8BwInfo& info) {
    return {rat, info.band, info.compRoute, info.bwBoundaryKhz};
}

// The entry among `entries` whose info byte and bitmap the header carries; -1 for none.
template <std::size_t N>
int EntryOf(const DpdV9Truth& truth, const MmrfDpdV8CmdReq& request, const unsigned (&entries)[N]) {
    // The info byte alone does not decide: the bitmaps must agree as well, within the fourteen
    // part bits. The first match in the array's order wins.
    for (unsigned entry : entries) {
        if (truth.infos[entry] == request.info &&
            (truth.bitmaps[entry] & kPartMask) == (request.partBitmap & kPartMask)) {
            return static_cast<int>(entry);
        }
    }
    return -1;
}

// A get under command byte 0 reads back the parts a set entry names, by that entry's bitmap.
bool ReadsBackASet(const DpdV9Truth& truth, const MmrfDpdV8CmdReq& request) {
    if (request.info != 0) {
        return false;
    }
    for (unsigned entry : kSetEntries) {
        const std::uint32_t bitmap = truth.bitmaps[entry] & kPartMask;
        // An entry with an empty bitmap is passed over, since otherwise a get that asks for no
        // parts would match it.
        if (bitmap != 0 && bitmap == (request.partBitmap & kPartMask)) {
            return true;
        }
    }
    return false;
}

// Writes as many bytes as T has, so the casts at the call sites decide the field's width. There is
// no bounds check: `at` plus that size must lie within the record. memcpy allows offsets that are
// not aligned.
template <typename T>
void Put(std::vector<std::uint8_t>& record, std::size_t at, T value) {
    std::memcpy(record.data() + at, &value, sizeof value);
}

// The counterpart of Put, with the same duty on the caller to stay within the record.
template <typename T>
T Get(const std::vector<std::uint8_t>& record, std::size_t at) {
    T value{};
    std::memcpy(&value, record.data() + at, sizeof value);
    return value;
}

// The phone's own calibration of one bandwidth on its route's PA.
void Calibrate(EtDpdPhone& phone, const DpdV8Route& route, DpdV9Records& store) {
    // Part 0 is there because TakeDpdV9 writes it for each bandwidth it stores, and StartDpdV9 has
    // already checked the part that holds the starting gains.
    const MmrfDpdV8BwInfo info = Get<MmrfDpdV8BwInfo>(store.at(0).at(0), 0);
    const std::uint32_t band = info.band;
    const std::uint32_t cid = info.compRoute;
    const std::uint32_t khz = info.bwBoundaryKhz;
    // This reference is used after new parts are inserted below, which relies on a container whose
    // references survive insertion, as those of std::map do.
    const std::vector<std::vector<std::uint8_t>>& initial = store.at(kInitParamPart);
    const std::size_t blocks = initial.size();
    std::vector<double> paGainDb(6);
    // Six noisy readings of the gain of block 0 are drawn once and then shared by all blocks of
    // the bandwidth.
    for (double& gain : paGainDb) {
        gain = DpdRouteGainDb(route, 0) + Noise(phone, phone.dpdV9.knobs.gainNoiseDb);
    }
    auto& paGain = store[kPaGainResultPart];
    auto& cheq = store[kCheq30Part];
    auto& tuning = store[kCompTuningPart];
    // The three result parts are rebuilt from zeros with one record per starting record. The
    // starting part is not changed, so a repeated start does not pile up gains.
    paGain.assign(blocks, std::vector<std::uint8_t>(kPartBytes[kPaGainResultPart], 0));
    cheq.assign(blocks, std::vector<std::uint8_t>(kPartBytes[kCheq30Part], 0));
    tuning.assign(blocks, std::vector<std::uint8_t>(kPartBytes[kCompTuningPart], 0));
    for (std::uint32_t b = 0; b < blocks; ++b) {
        const double g = DpdRouteGainDb(route, b);
        std::vector<std::uint8_t>& gains = paGain[b];
        gains[0] = 1;
        for (std::size_t f = 0; f < 16; ++f) {
            for (std::size_t n = 0; n < 6; ++n) {
                // Sixteen rows of six signed bytes, from offset 24 in the starting record to
                // offset 2 in the result: f = 1, n = 2 reads byte 32 and writes byte 10.
                const auto held = Get<std::int8_t>(initial[b], 24 + n + 6 * f);
                // These gains count in 1/16 dB and take the block's own gain without noise. With g
                // = 0.5 the step is 8, so 100 becomes 108 while 125 is held at 127.
                Put(gains, 2 + n + 6 * f, HeldToField<std::int8_t>(held + std::round(16.0 * g)));
            }
        }
        for (std::size_t n = 0; n < 6; ++n) {
            // The 16-bit gains follow directly after the signed bytes, whose last one is byte 119,
            // and count in 1/32 dB. The last of them fills bytes 108 and 109, the end of the
            // 110-byte result record.
            const auto held = Get<std::uint16_t>(initial[b], 120 + 2 * n);
            Put(gains, 98 + 2 * n,
                HeldToField<std::uint16_t>(held + std::round(32.0 * paGainDb[n])));
        }
        std::vector<std::uint8_t>& eq = cheq[b];
        eq[0] = 1;
        // Each case takes 128 bytes after a 4-byte head: 31 words and two 16-bit fields. Case 0
        // covers bytes 4 to 131, and case 29 ends at byte 3843, the last of the record. The block
        // number is not hashed, so all blocks of a bandwidth get the same words.
        for (std::uint32_t c = 0; c < 30; ++c) {
            for (std::uint32_t i = 0; i < 31; ++i) {
                Put(eq, 4 + 128 * c + 4 * i, DpdV9Hash({band, cid, khz, 300 + c, i}));
            }
            const std::uint32_t word = DpdV9Hash({band, cid, khz, 400 + c});
            Put(eq, 128 + 128 * c, static_cast<std::uint16_t>(word & 0xFFFF));
            // Both short fields come from one hash word. This one takes the low ten bits, moved to
            // the range -512 to 511.
            Put(eq, 130 + 128 * c, static_cast<std::int16_t>(static_cast<int>(word & 0x3FF) - 512));
        }
        std::vector<std::uint8_t>& comp = tuning[b];
        for (std::uint32_t n = 0; n < 6; ++n) {
            for (std::uint32_t row = 0; row < 8; ++row) {
                // Six groups of eight rows with 24 bytes a row; n = 1, row = 2 starts at 192 + 48
                // = 240. A row's three words and five shorts fill 22 bytes, and the last two stay
                // zero.
                const std::size_t at = 192 * n + 24 * row;
                for (std::uint32_t k = 0; k < 3; ++k) {
                    Put(comp, at + 4 * k, DpdV9Hash({band, cid, khz, b, 500 + n, row, k}));
                }
                for (std::uint32_t k = 0; k < 5; ++k) {
                    // The index starts at 10 here so that these hash inputs differ from those of
                    // the three words above.
                    const std::uint32_t word = DpdV9Hash({band, cid, khz, b, 500 + n, row, 10 + k});
                    // Eleven bits moved to -1024 to 1023, subtracted as int because an unsigned
                    // difference would wrap.
                    Put(comp, at + 12 + 2 * k,
                        static_cast<std::int16_t>(static_cast<int>(word & 0x7FF) - 1024));
                }
            }
        }
        // The first byte after the six groups, as 6 * 192 = 1152.
        comp[1152] = 1;
    }
}

// Rewrites the two V9 lists in the current profile and leaves the other queries alone. Clearing
// them first keeps a second installation from doubling the records.
void DescribeToThePhone(int handle, const DpdV9Truth& truth) {
    dynamic::DynamicProfile profile = dynamic::Profile(handle);
    for (auto& lists : profile.lists) {
        lists[lib::kDynamicQueryDpdV9RouteInfo].clear();
        lists[lib::kDynamicQueryDpdV9CalDataInfo].clear();
        // Entries are listed for each RAT, also those whose bitmap is zero. The entry number is
        // the index into bitmaps and infos that kSetEntries and kGetEntries use.
        for (std::uint32_t entry = 0; entry < kDpdV9Entries; ++entry) {
            dynamic::Append(
                &lists[lib::kDynamicQueryDpdV9CalDataInfo],
                lib::MmrfDpdV8CalDataInfo{entry, truth.bitmaps[entry], truth.infos[entry]});
        }
    }
    for (const DpdV8Route& route : truth.routes) {
        // Routes go to the list of their own RAT, in the V8 record form.
        dynamic::Append(
            &profile.lists[static_cast<int>(route.rat)][lib::kDynamicQueryDpdV9RouteInfo],
            DpdV8RouteRecord(route));
    }
    dynamic::SetProfile(handle, profile);
}

// The records of `part` in the data area, or false when they pass it.
bool RecordsAt(const MmrfDpdV9Payload& payload, unsigned part,
               std::vector<std::vector<std::uint8_t>>* out) {
    const lib::MmrfDpdV8PartPair& pair = payload.parts[part];
    // Summed in 64 bits so that a large offset or count cannot wrap round to a small end and pass.
    const std::uint64_t end =
        static_cast<std::uint64_t>(pair.offset) + std::uint64_t{pair.count} * kPartBytes[part];
    if (end > lib::kMmrfDpdV8DataBytes) {
        return false;
    }
    out->clear();
    for (std::uint32_t i = 0; i < pair.count; ++i) {
        // Cuts the area into raw byte records of the part's size, so no alignment is needed; the
        // check above keeps the last one inside the area.
        const std::uint8_t* at = payload.data + pair.offset + i * kPartBytes[part];
        out->emplace_back(at, at + kPartBytes[part]);
    }
    return true;
}

}  // namespace

std::uint32_t DpdV9Hash(std::initializer_list<std::uint32_t> words) {
    return DpdV8Hash(words);
}

DpdV9Truth DrawDpdV9Truth(std::uint64_t seed) {
    // The same seed gives the same routes and gains as the V8 truth; the other fields keep their
    // defaults.
    DpdV9Truth truth;
    truth.routes = DrawDpdV8Truth(seed).routes;
    return truth;
}

void UseDpdV9Phone(int handle, const DpdV9Truth& truth) {
    dynamic::UseElvaPhone(handle);
    // Stores and log of an earlier phone are dropped with its truth. The profile is described
    // afterwards, on top of what UseElvaPhone leaves.
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        phone.dpdV9 = truth;
        phone.dpdV9Store.clear();
        phone.dpdV9Exchanges.clear();
    });
    DescribeToThePhone(handle, truth);
    capability::SetLteCalibrationItem(handle, kLteDpdItem,
                                      capability::Capable(truth.capabilityParameter));
    // 0xD sets bits 0, 2 and 3, the same value the V8 phone reports.
    capability::SetLteCalibrationItem(handle, kLteSpecialFunctionItem, 0xD);
    capability::SetLteCalibrationItem(handle, kLtePatternItem, truth.wantsPattern ? 0x10 : 0);
    capability::SetMmrfItem(handle, kMmrfPatternVersionItem,
                            capability::Capable(truth.patternVersion));
    capability::SetMmrfItem(handle, kMmrfTuningItem, truth.tuningSections ? 1 : 0);
    if (truth.wantsPattern) {
        // Version, RAT and size of the expected pattern all come from the truth, where the V8
        // phone uses fixed values.
        ExpectWaveform(handle, 9, truth.patternVersion, truth.patternRat, 0, truth.patternBytes);
    }
}

DpdV9Truth DpdV9TruthOf(int handle) {
    DpdV9Truth truth;
    UpdatePhone(handle, [&](EtDpdPhone& phone) { truth = phone.dpdV9; });
    return truth;
}

void SetDpdV9Knobs(int handle, const DpdV9Knobs& knobs) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) { phone.dpdV9.knobs = knobs; });
}

bool TakeDpdV9(int handle, const MmrfDpdV8CmdReq& request, const MmrfDpdV9Payload& payload,
               lib::MmrfDpdV8SetCnf* confirm) {
    const std::uint32_t bitmap = request.partBitmap & kPartMask;
    std::vector<std::vector<std::uint8_t>> parts[kDpdV9Parts];
    for (unsigned k = 0; k < kDpdV9Parts; ++k) {
        // Pairs of parts the bitmap leaves out are checked too, and one beyond the area fails the
        // set before it is logged.
        if (!RecordsAt(payload, k, &parts[k])) {
            return false;
        }
    }
    const std::optional<EtRat> rat = RatOfField(request.rat);
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        DpdV9Exchange seen{'S', request.info, bitmap, request.last, 0, {}};
        for (const auto& record : parts[0]) {
            seen.bandwidths.push_back(Get<MmrfDpdV8BwInfo>(record, 0));
        }
        // Logged before the checks, so refused sets are recorded as well; `seen` is used further
        // on for its decoded bandwidths.
        phone.dpdV9Exchanges.push_back(seen);
        const DpdV9Truth& truth = phone.dpdV9;
        if (truth.knobs.setStatus != "OK") {
            PutDpdStatus(truth.knobs.setStatus, confirm->statusMsg);
            return;
        }
        // A set must match one of the set entries in both info and bitmap, so a set with an
        // unusual choice of parts gets INFO_ERROR.
        const int entry = EntryOf(truth, request, kSetEntries);
        if (entry < 0) {
            PutDpdStatus("INFO_ERROR", confirm->statusMsg);
            return;
        }
        if ((bitmap & 1u) == 0 || parts[0].size() != request.numOfBw) {
            PutDpdStatus("PART_COUNT_ERROR", confirm->statusMsg);
            return;
        }
        std::size_t blocks = 0;
        for (const MmrfDpdV8BwInfo& info : seen.bandwidths) {
            if (!KnownDpdV8Bandwidth(truth.routes, rat, info)) {
                PutDpdStatus("BW_MISSING", confirm->statusMsg);
                return;
            }
            blocks += info.blkNum;
        }
        for (unsigned k = 1; k < kDpdV9Parts; ++k) {
            const bool announced = (bitmap >> k & 1u) != 0;
            // Stricter than the V8 phone: an announced part must have one record for each block
            // and any other part must be empty. With bandwidths of 4 and 1 blocks, that is 5
            // records or none.
            if (parts[k].size() != (announced ? blocks : 0)) {
                PutDpdStatus("PART_COUNT_ERROR", confirm->statusMsg);
                return;
            }
        }
        std::size_t first = 0;
        for (std::size_t i = 0; i < seen.bandwidths.size(); ++i) {
            const MmrfDpdV8BwInfo& info = seen.bandwidths[i];
            // Creates the store on the first set and reuses it later, so sets through different
            // entries add their parts to one store.
            DpdV9Records& store = phone.dpdV9Store[KeyOf(request.rat, info)];
            // A factory set starts anew: without these erasures a read could still return results
            // computed from the earlier starting gains.
            if (entry == static_cast<int>(kFactorySetEntry)) {
                store.erase(kPaGainResultPart);
                store.erase(kCheq30Part);
                store.erase(kCompTuningPart);
            }
            store[0] = {parts[0][i]};
            for (unsigned k = 1; k < kDpdV9Parts; ++k) {
                // Parts this set does not bring keep their old records, even if the block count
                // has changed. Reads compare the record count with blkNum, so such leftovers are
                // not returned under a different count.
                if (!parts[k].empty()) {
                    store[k].assign(parts[k].begin() + first,
                                    parts[k].begin() + first + info.blkNum);
                }
            }
            first += info.blkNum;
        }
        PutDpdStatus("OK", confirm->statusMsg);
    });
    return true;
}

bool StartDpdV9(int handle, const lib::MmrfDpdV8StartReq& request,
                const lib::MmrfDpdV8BwList& bandwidths, lib::MmrfDpdV8StartCnf* confirm) {
    if (request.numOfBw != bandwidths.count ||
        (bandwidths.count != 0 && bandwidths.entries == nullptr)) {
        return false;
    }
    const std::optional<EtRat> rat = RatOfField(request.rat);
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        DpdV9Exchange seen{'C', 0, 0, 1, request.performanceCheck, {}};
        // With a count of zero the pointer may be null, and the empty range then copies nothing.
        seen.bandwidths.assign(bandwidths.entries, bandwidths.entries + bandwidths.count);
        phone.dpdV9Exchanges.push_back(seen);
        // Unlike the V8 phone it reports the block that failed, not the bandwidth's block count.
        const auto name = [&](unsigned k, unsigned block, const std::string& status) {
            PutDpdStatus(status, confirm->statusMsg);
            confirm->currBandNum = bandwidths.entries[k].band;
            confirm->currRoute = bandwidths.entries[k].compRoute;
            confirm->currBlkNum = static_cast<std::uint16_t>(block);
            confirm->currBwNum = static_cast<std::uint16_t>(k);
        };
        // Runs parallel to the request's list, so routes[k] belongs to entries[k] in the loops
        // below.
        std::vector<const DpdV8Route*> routes;
        for (unsigned k = 0; k < bandwidths.count; ++k) {
            const MmrfDpdV8BwInfo& entry = bandwidths.entries[k];
            const auto held = phone.dpdV9Store.find(KeyOf(request.rat, entry));
            const DpdV8Route* route =
                rat ? FindDpdRoute(phone.dpdV9.routes, *rat, entry.band, entry.compRoute) : nullptr;
            // The order of these tests matters: the store must exist before it is searched, and
            // the part must exist before at() is called on it.
            if (route == nullptr || held == phone.dpdV9Store.end() ||
                held->second.count(kInitParamPart) == 0 ||
                held->second.at(kInitParamPart).size() != entry.blkNum) {
                name(k, 0, "BW_NOT_SET");
                return;
            }
            routes.push_back(route);
        }
        // The pattern is looked up under the request's raw RAT field and set 0, and a missing
        // entry counts as not held.
        const auto pattern = phone.patterns.find({request.rat, 0});
        if (phone.dpdV9.wantsPattern &&
            (pattern == phone.patterns.end() || !pattern->second.held)) {
            PutDpdStatus("PATTERN_MISSING", confirm->statusMsg);
            return;
        }
        if (phone.dpdV9.knobs.startStatus != "OK") {
            PutDpdStatus(phone.dpdV9.knobs.startStatus, confirm->statusMsg);
            return;
        }
        for (unsigned k = 0; k < bandwidths.count; ++k) {
            for (unsigned b = 0; b < bandwidths.entries[k].blkNum; ++b) {
                // Compares the plain route gain, without noise, in both directions; a gain exactly
                // at the limit passes. The check covers the whole list before any calibration, so
                // a refused start changes no store.
                if (std::fabs(DpdRouteGainDb(*routes[k], b)) > phone.dpdV9.mostCorrectableDb) {
                    name(k, b, "PA_GAIN_OUT_OF_RANGE");
                    return;
                }
            }
        }
        for (unsigned k = 0; k < bandwidths.count; ++k) {
            // Results are written into the same store as the set's parts, and a bandwidth listed
            // twice is calibrated twice from the same starting gains.
            Calibrate(phone, *routes[k],
                      phone.dpdV9Store.at(KeyOf(request.rat, bandwidths.entries[k])));
        }
        PutDpdStatus("OK", confirm->statusMsg);
    });
    return true;
}

bool ReadDpdV9(int handle, const MmrfDpdV8CmdReq& request, const lib::MmrfDpdV8BwList& bandwidths,
               lib::MmrfDpdV8GetCnf* confirm, MmrfDpdV9Payload* payload) {
    if (request.numOfBw != bandwidths.count ||
        (bandwidths.count != 0 && bandwidths.entries == nullptr)) {
        return false;
    }
    const std::uint32_t bitmap = request.partBitmap & kPartMask;
    std::uint64_t bytes = 0;
    for (unsigned k = 0; k < bandwidths.count; ++k) {
        for (unsigned part = 0; part < kDpdV9Parts; ++part) {
            if ((bitmap >> part & 1u) != 0) {
                // Sized by the requested block count: parts 0 and 6 of a 4-block bandwidth need 12
                // + 4 * 110 = 452 bytes.
                bytes += kPartBytes[part] * (part == 0 ? 1u : bandwidths.entries[k].blkNum);
            }
        }
    }
    // Checked before the phone is touched, so a read that is too large leaves no trace in the log.
    if (bytes > lib::kMmrfDpdV8DataBytes) {
        return false;
    }
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        DpdV9Exchange seen{'G', request.info, bitmap, request.last, 0, {}};
        seen.bandwidths.assign(bandwidths.entries, bandwidths.entries + bandwidths.count);
        phone.dpdV9Exchanges.push_back(seen);
        const DpdV9Knobs& knobs = phone.dpdV9.knobs;
        if (knobs.getStatus != "OK") {
            PutDpdStatus(knobs.getStatus, confirm->statusMsg);
            return;
        }
        // A get is accepted through a get entry or, with info 0, as a read-back of what a set
        // entry names.
        if (EntryOf(phone.dpdV9, request, kGetEntries) < 0 &&
            !ReadsBackASet(phone.dpdV9, request)) {
            PutDpdStatus("INFO_ERROR", confirm->statusMsg);
            return;
        }
        std::vector<const DpdV9Records*> found;
        for (unsigned k = 0; k < bandwidths.count; ++k) {
            const MmrfDpdV8BwInfo& entry = bandwidths.entries[k];
            const auto held = phone.dpdV9Store.find(KeyOf(request.rat, entry));
            if (held == phone.dpdV9Store.end()) {
                PutDpdStatus("NOT_CALIBRATED", confirm->statusMsg);
                return;
            }
            for (unsigned part = 1; part < kDpdV9Parts; ++part) {
                const auto records = held->second.find(part);
                // Demanding exactly blkNum records makes the copy below add up to the size
                // computed above, which is what keeps it within the data area.
                if ((bitmap >> part & 1u) != 0 &&
                    (records == held->second.end() || records->second.size() != entry.blkNum)) {
                    PutDpdStatus("NOT_CALIBRATED", confirm->statusMsg);
                    return;
                }
            }
            found.push_back(&held->second);
        }
        std::uint32_t at = 0;
        // The phone lays its parts out from the last one; the pairs say where each lies.
        for (unsigned part = kDpdV9Parts; part-- > 0;) {
            // The unsigned part number is tested before it is lowered, so the loop covers 13 down
            // to 0 and ends without needing a negative value.
            if ((bitmap >> part & 1u) == 0) {
                continue;
            }
            lib::MmrfDpdV8PartPair& pair = payload->parts[part];
            // For parts 0 and 6 of one 4-block bandwidth, part 6 comes first at offset 0 and part
            // 0 follows at 440.
            pair.offset = at;
            for (const DpdV9Records* store : found) {
                for (const std::vector<std::uint8_t>& record : store->at(part)) {
                    std::memcpy(payload->data + at, record.data(), record.size());
                    at += static_cast<std::uint32_t>(record.size());
                    // Adds to what the pair holds, so the caller must pass a payload with zeroed
                    // counts.
                    ++pair.count;
                }
            }
        }
        confirm->partBitmap = bitmap;
        const int count = static_cast<int>(bandwidths.count) + knobs.getCountOffset;
        // Held at zero before the cast: 2 bandwidths with a knob of -3 report 0 instead of a
        // wrapped value.
        confirm->numOfBw = static_cast<std::uint16_t>(std::max(0, count));
        PutDpdStatus("OK", confirm->statusMsg);
    });
    return true;
}

std::optional<DpdV9Records> DpdV9Store(int handle, EtRat rat, std::uint16_t band,
                                       std::uint16_t compRoute, std::uint32_t boundaryKhz) {
    std::optional<DpdV9Records> store;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const auto at = phone.dpdV9Store.find({RatField(rat), band, compRoute, boundaryKhz});
        if (at != phone.dpdV9Store.end()) {
            // A copy of starting parts and results together; later commands do not change it.
            store = at->second;
        }
    });
    return store;
}

std::map<EtV9SegmentKey, DpdV9Records> DpdV9Stores(int handle) {
    std::map<EtV9SegmentKey, DpdV9Records> stores;
    UpdatePhone(handle, [&](EtDpdPhone& phone) { stores = phone.dpdV9Store; });
    return stores;
}

void ClearDpdV9Stores(int handle) {
    // Truth, knobs and log remain. Until a new set arrives, starts that list a bandwidth answer
    // BW_NOT_SET.
    UpdatePhone(handle, [&](EtDpdPhone& phone) { phone.dpdV9Store.clear(); });
}

std::vector<DpdV9Exchange> DpdV9Exchanges(int handle) {
    std::vector<DpdV9Exchange> exchanges;
    // The log is copied in the order the commands came; commands that returned false are not in
    // it.
    UpdatePhone(handle, [&](EtDpdPhone& phone) { exchanges = phone.dpdV9Exchanges; });
    return exchanges;
}

}  // namespace etdpd
}  // namespace quorsim
