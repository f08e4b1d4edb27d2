// The phone's ninth-generation ET factory calibration over its ET/DPD state and V9 ET store
// (quorsim/et_v9.h).

#include "bench/etdpd/et_v9_phone.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bench/etdpd/dpd_v8_phone.h"
#include "bench/etdpd/et_v9_store.h"
#include "quorsim/capability.h"
#include "quorsim/dpd_v9.h"
#include "quorsim/dynamic.h"
#include "quorsim/et_v9.h"

namespace quorsim {
namespace etdpd {

namespace lib = QUORCalibrationLibrary;

namespace {

constexpr std::size_t kLteEtItem = 6;        // ET capability: capable, parameter in bits 2 up
constexpr std::size_t kLteRouteItem = 48;    // byte 260: calibration by route
constexpr std::size_t kLtePatternItem = 62;  // byte 316: bit 5 asks for the pattern
constexpr std::size_t kMmrfPatternVersionItem = 77;  // support_query_dpd_download_pattern_ver
constexpr std::size_t kMmrfEtCalLogItem = 80;        // support_et_cal_log_v9
constexpr std::size_t kMmrfPurifyTuningItem = 102;   // support_purify_rf_tuning_data
constexpr std::size_t kMmrfExpendLogItem = 113;      // support_et_cal_expend_log_v9
constexpr std::size_t kAccessEntries = 19;
constexpr std::uint32_t kGcSearchCalType = 4;  // the V9r2 GC search's tuning run
constexpr int kCalSettingKind = 11;
constexpr int kTempOffsetKind = 14;
constexpr int kCalResultKind = 12;
constexpr int kDpdLutResultKind = 13;
constexpr int kTableSubBands = 8;

// Copying the bytes avoids an unaligned access, since the offsets are arbitrary. The caller must
// make sure that at plus the size of T lies within the record.
template <typename T>
T Get(const std::vector<std::uint8_t>& record, std::size_t at) {
    T value{};
    std::memcpy(&value, record.data() + at, sizeof value);
    return value;
}

template <typename T>
void Put(std::vector<std::uint8_t>& record, std::size_t at, T value) {
    std::memcpy(record.data() + at, &value, sizeof value);
}

// The block count is not part of the key, so two entries that differ only in blkNum name the same
// segment.
EtV9SegmentKey KeyOf(std::uint16_t rat, const lib::MmrfEtBwEntryV9& entry) {
    return {rat, entry.band, entry.cid, entry.bwBoundaryKhz};
}

// A RAT field that could not be decoded arrives as an empty optional and matches no route. The
// result points into truth.routes, so it must not be kept across a change to that vector.
const EtV9Route* FindRoute(const EtV9Truth& truth, std::optional<EtRat> rat, std::uint16_t band,
                           std::uint16_t cid) {
    for (const EtV9Route& route : truth.routes) {
        if (rat && route.rat == *rat && route.band == band && route.cid == cid) {
            return &route;
        }
    }
    return nullptr;
}

// Blocks beyond the list reuse its last gain: with {0.25, -0.5}, block 0 gets 0.25 and blocks 1, 2
// and 3 get -0.5. The empty test must come first, because size() - 1 would wrap on an empty list.
double GainOf(const EtV9Route* route, std::size_t block) {
    if (route == nullptr || route->gainDb.empty()) {
        return 0.0;
    }
    return route->gainDb[std::min(block, route->gainDb.size() - 1)];
}

// Values are stored as rounded multiples of 1/32. A gain of 0.25 at s = 1 gives 32 * (0.0625 +
// 0.1) = 5.2, stored as 5. The curves are filled in whether or not the record is valid, so a
// reader has to look at the flag.
lib::MmrfEtV9DispersionRecord Dispersion(double gain, std::size_t block, bool valid) {
    lib::MmrfEtV9DispersionRecord record{};
    for (int s = 0; s < kTableSubBands; ++s) {
        record.dispersion1[s] = static_cast<std::int16_t>(std::lround(32 * (gain / 4 + 0.1 * s)));
        record.dispersion2[s] = static_cast<std::int16_t>(std::lround(32 * (0.05 * s)));
        record.peaking[s] = static_cast<std::int16_t>(std::lround(32 * (0.2 + 0.1 * block)));
    }
    record.valid = valid ? 1 : 0;
    return record;
}

// The results of one block: calibration result and DPD LUT result.
void Calibrate(EtDpdPhone& phone, const RouteTruth* pa, const EtV9Route* route,
               const lib::MmrfEtBwEntryV9& entry, std::size_t block, EtV9Segment& segment) {
    // Kind 11 is tried before kind 14, and the first one holding a record for this block supplies
    // the initial values. If neither does, the setting stays empty and is padded with zeros below.
    std::vector<std::uint8_t> setting;
    for (int kind : {kCalSettingKind, kTempOffsetKind}) {
        const auto held = segment.records.find(kind);
        if (held != segment.records.end() && block < held->second.size()) {
            setting = held->second[block];
            break;
        }
    }
    // The fixed reads below reach byte 171, so a missing or short setting has to be lengthened
    // first. Taking the maximum avoids cutting a longer record.
    setting.resize(std::max<std::size_t>(setting.size(), 1048));
    const double g = GainOf(route, block);
    std::vector<std::uint8_t> result(lib::kEtV9RecordBytes[kCalResultKind]);
    result[0] = 1;
    // Without a known route the delays stay zero. Each sub-band takes 18 bytes and each LUT 6, so
    // s = 1, p = 2, c = 0 lands at 2 + 18 + 12 = 32. A delay has one signed byte here, while the
    // delay table of kinds 11 and 14 uses two.
    for (int s = 0; pa != nullptr && s < kSubBands; ++s) {
        for (int p = 0; p < kLuts; ++p) {
            for (int c = 0; c < kRbCases; ++c) {
                const int delay = pa->delayBase + pa->delayPerLut * p + pa->delayPerSubBand * s +
                                  pa->delayPerCase * c;
                result[2 + 18 * s + 6 * p + c] =
                    static_cast<std::uint8_t>(static_cast<std::int8_t>(delay));
            }
        }
    }
    for (int s = 0; s < kTableSubBands; ++s) {
        for (int l = 0; l < 6; ++l) {
            for (int e = 0; e < 16; ++e) {
                // Eight sub-bands of 96 bytes fill 146 to 913, ending where the next table starts;
                // s = 1, l = 2, e = 3 lands at 277. Block and boundary go into the hash so that
                // blocks and segments can be told apart. ReadEtV9Log copies its curve from the
                // start of this table.
                result[146 + 96 * s + 16 * l + e] = static_cast<std::uint8_t>(
                    EtV9Hash({entry.band, entry.cid, entry.bwBoundaryKhz,
                              static_cast<std::uint32_t>(block), static_cast<std::uint32_t>(s),
                              static_cast<std::uint32_t>(l), static_cast<std::uint32_t>(e)}) &
                    0x7F);
            }
        }
        for (int p = 0; p < 3; ++p) {
            // Sub-band and LUT can be read back from the value: s = 2 and p = 1 store -112 at byte
            // 928. The table ends at byte 961.
            Put<std::int16_t>(result, 914 + 6 * s + 2 * p,
                              static_cast<std::int16_t>(-(100 + 10 * p + s)));
        }
        result[962 + 2 * s] = 25;
        result[963 + 2 * s] = 30;
    }
    for (int f = 0; f < 16; ++f) {
        for (int l = 0; l < 6; ++l) {
            // The byte is read as signed, so 0xFE counts as -2. The gain is added in steps of
            // 1/16: at 0.25 it adds 4, turning -2 into 2. This table takes the gain without noise,
            // unlike the one below.
            const auto initial = static_cast<std::int8_t>(setting[64 + 6 * f + l]);
            result[978 + 6 * f + l] =
                static_cast<std::uint8_t>(static_cast<std::int8_t>(initial + std::lround(16 * g)));
        }
    }
    for (int l = 0; l < 6; ++l) {
        // Noise is drawn anew for each of the six LUTs, so their gains can differ within one
        // block. With no noise, a gain of 0.25 raises an initial 100 to 108, in steps of 1/32.
        const double noisy = g + Noise(phone, phone.etV9.knobs.gainNoiseDb);
        Put<std::int16_t>(result, 1074 + 2 * l,
                          static_cast<std::int16_t>(Get<std::int16_t>(setting, 160 + 2 * l) +
                                                    std::lround(32 * noisy)));
    }
    std::vector<std::uint8_t> lut(lib::kEtV9RecordBytes[kDpdLutResultKind]);
    for (std::uint32_t p = 0; p < 3; ++p) {
        for (std::uint32_t s = 0; s < kTableSubBands; ++s) {
            // Each LUT has eight entries of 24 bytes. Three hash words and four 16-bit values use
            // the first 20, and the last 4 stay zero. The last entry starts at 552 and ends at
            // 576, where the flag below is written.
            const std::size_t at = 192 * p + 24 * s;
            for (std::uint32_t k = 0; k < 3; ++k) {
                Put<std::uint32_t>(lut, at + 4 * k,
                                   EtV9Hash({entry.band, entry.cid, entry.bwBoundaryKhz,
                                             static_cast<std::uint32_t>(block), p, s, k}));
            }
            Put<std::int16_t>(lut, at + 12, static_cast<std::int16_t>(100 + p));
            Put<std::int16_t>(lut, at + 14, static_cast<std::int16_t>(200 + s));
            Put<std::int16_t>(lut, at + 16, 300);
            Put<std::int16_t>(lut, at + 18, static_cast<std::int16_t>(std::lround(32 * g)));
        }
    }
    Put<std::uint16_t>(lut, 576, 1);
    // Both references stay valid because records is a std::map, whose elements do not move when
    // the second lookup inserts a new kind.
    auto& results = segment.records[kCalResultKind];
    auto& luts = segment.records[kDpdLutResultKind];
    // The lists only grow here, so results of other blocks survive. A block written ahead of lower
    // ones would leave empty records before it; FinishEtV9Start avoids that by starting at block
    // 0.
    results.resize(std::max<std::size_t>(results.size(), block + 1));
    luts.resize(std::max<std::size_t>(luts.size(), block + 1));
    results[block] = result;
    luts[block] = lut;
}

// Exchanges are kept in call order. Their first field tells the kind of call: C for a start, G for
// a read, S for a set, L for the log and E for the expend log.
void Note(EtDpdPhone& phone, const EtV9Exchange& exchange) {
    phone.etV9Exchanges.push_back(exchange);
}

// Text that is too long is cut to size - 1 bytes, so the result ends in a zero byte. The size must
// be at least 1, or the subtraction wraps.
void SetText(char* to, std::size_t size, const std::string& text) {
    std::memset(to, 0, size);
    std::memcpy(to, text.data(), std::min(text.size(), size - 1));
}

void DescribeToThePhone(int handle, const EtV9Truth& truth) {
    // The profile is read, changed and written back as a whole, so lists other than the three V9
    // ones keep their content. Those three are cleared first, since appending alone would double
    // them on a second call.
    dynamic::DynamicProfile profile = dynamic::Profile(handle);
    for (auto& lists : profile.lists) {
        lists[lib::kDynamicQueryEtV9RouteInfo].clear();
        lists[lib::kDynamicQueryEtV9CalDataInfo].clear();
        lists[lib::kDynamicQueryEtV9ExpendLogInfo].clear();
    }
    for (const EtV9Route& route : truth.routes) {
        lib::MmrfEtV9RouteInfo record{};
        record.band = route.band;
        record.compRoute = route.cid;
        // The count is capped at what the record's arrays hold, and segments past the cap are not
        // reported. Segments that are off still take a slot, with valid set to 0.
        record.bwCount = static_cast<std::uint16_t>(
            std::min<std::size_t>(route.segments.size(), lib::kMmrfDpdV8BwPerRoute));
        for (std::size_t s = 0; s < record.bwCount; ++s) {
            record.blkNum[s] = route.segments[s].blkNum;
            record.bwBoundaryKhz[s] = route.segments[s].boundaryKhz;
            record.valid[s] = route.segments[s].on ? 1 : 0;
        }
        dynamic::Append(
            &profile.lists[static_cast<int>(route.rat)][lib::kDynamicQueryEtV9RouteInfo], record);
    }
    for (auto& lists : profile.lists) {
        for (std::size_t i = 0; i < kAccessEntries; ++i) {
            // Every RAT's list gets all 19 entries, whatever routes exist; an index missing from
            // truth.access is reported with an empty bitmap.
            const auto bitmap = truth.access.find(i);
            dynamic::Append(&lists[lib::kDynamicQueryEtV9CalDataInfo],
                            lib::MmrfEtV9CalDataAccess{
                                static_cast<std::uint32_t>(i),
                                bitmap == truth.access.end() ? std::uint16_t{0} : bitmap->second,
                                0xA5A5, static_cast<std::uint32_t>(0x40 + i)});
        }
        dynamic::Append(&lists[lib::kDynamicQueryEtV9ExpendLogInfo],
                        lib::MmrfEtV9ExpendLogInfo{0, truth.expendBitmap});
    }
    dynamic::SetProfile(handle, profile);
}

}  // namespace

// The XOR makes the result differ from DpdV8Hash for the same words, so V8 and V9 data built from
// equal keys cannot be mistaken for each other.
std::uint32_t EtV9Hash(std::initializer_list<std::uint32_t> words) {
    return DpdV8Hash(words) ^ 0x9E9E9E9Eu;
}

EtV9Truth DefaultEtV9Truth(int handle) {
    EtV9Truth truth;
    for (const RouteTruth& pa : Truth(handle).routes) {
        if (pa.rat != EtRat::kLte) {
            continue;
        }
        EtV9Route route{EtRat::kLte, pa.band, pa.compRoute, {}, {}};
        // The list is still empty only for the first LTE route, as others are skipped before this
        // point. That route gets three segments, the middle one off, and a gain per block; later
        // LTE routes get a single one-block segment.
        if (truth.routes.empty()) {
            route.segments = {{2, 20000, true}, {1, 60000, false}, {2, 100000, true}};
            route.gainDb = {0.25, -0.5};
        } else {
            route.segments = {{1, 20000, true}};
            route.gainDb = {0.75};
        }
        truth.routes.push_back(route);
    }
    return truth;
}

void UseEtV9Phone(int handle, const EtV9Truth& truth) {
    // The base phone is set up before the V9 description and capability items are laid over it.
    // DescribeToThePhone starts from the profile in force, so running it earlier would build on
    // the previous phone.
    dynamic::UseElvaPhone(handle);
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        phone.etV9 = truth;
        // Segments, dispersion records and exchanges of an earlier setup are dropped, so reads
        // after this call cannot return them.
        phone.etStore.clear();
        phone.etV9Dispersion.clear();
        phone.etV9Exchanges.clear();
    });
    DescribeToThePhone(handle, truth);
    capability::SetLteCalibrationItem(handle, kLteEtItem, capability::Capable(truth.etParameter));
    capability::SetLteCalibrationItem(handle, kLteRouteItem, 0);
    capability::SetLteCalibrationItem(handle, kLtePatternItem, truth.wantsPattern ? 0x20 : 0);
    // One default object supplies both the pattern version the phone reports and the waveform it
    // expects below, which keeps the two in agreement.
    const DpdV9Truth pattern;  // the calibration waveform the V9 phones expect
    capability::SetMmrfItem(handle, kMmrfPatternVersionItem,
                            capability::Capable(pattern.patternVersion));
    capability::SetMmrfItem(handle, kMmrfEtCalLogItem, truth.calLog ? 1 : 0);
    capability::SetMmrfItem(handle, kMmrfPurifyTuningItem, truth.purifyTuning ? 1 : 0);
    // Bit 0 reports the expend log and bit 2 the dispersion parameters. The second is reported
    // only together with the first, so the item is 0, 1 or 5.
    capability::SetMmrfItem(handle, kMmrfExpendLogItem,
                            truth.expendLog ? (truth.dispersionParam ? 0x5u : 0x1u) : 0u);
    ExpectWaveform(handle, 9, pattern.patternVersion, pattern.patternRat, 0, pattern.patternBytes);
}

EtV9Truth EtV9TruthOf(int handle) {
    EtV9Truth truth;
    UpdatePhone(handle, [&](EtDpdPhone& phone) { truth = phone.etV9; });
    return truth;
}

// Only the knobs change; routes, stored segments and noted exchanges stay, so behaviour can be
// switched between two calls of one run.
void SetEtV9Knobs(int handle, const EtV9Knobs& knobs) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) { phone.etV9.knobs = knobs; });
}

std::vector<EtV9Exchange> EtV9Exchanges(int handle) {
    std::vector<EtV9Exchange> exchanges;
    UpdatePhone(handle, [&](EtDpdPhone& phone) { exchanges = phone.etV9Exchanges; });
    return exchanges;
}

// An empty optional means that the segment is not held at all, while an empty map means that it is
// held without records. The caller gets a copy that later calls do not change.
std::optional<std::map<int, std::vector<std::vector<std::uint8_t>>>> HeldEtV9(
    int handle, std::uint16_t ratField, std::uint16_t band, std::uint16_t cid,
    std::uint32_t boundaryKhz) {
    std::optional<std::map<int, std::vector<std::vector<std::uint8_t>>>> held;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const auto found = phone.etStore.find({ratField, band, cid, boundaryKhz});
        if (found != phone.etStore.end()) {
            held = found->second.records;
        }
    });
    return held;
}

void FinishEtV9Start(EtDpdPhone& phone, const lib::MmrfEtFacCalV9Req& request,
                     const lib::MmrfEtBwEntryV9* bandwidths, lib::MmrfEtFacCalV9Cnf* confirm,
                     unsigned int timeoutMs) {
    // The exchange is noted before the status is looked at, so refused starts appear in the list
    // too.
    Note(phone, {'C', request.segments, 0, 0, request.etCalType, timeoutMs});
    const EtV9Knobs& knobs = phone.etV9.knobs;
    // The knob replaces a success only; a failure the store already reported keeps its own
    // message. Setting the status to 0 also sends control into the stopped branch below, so no
    // results are produced.
    if (confirm->status == 1 && !knobs.startStatus.empty()) {
        confirm->status = 0;
        SetText(confirm->statusMsg, sizeof confirm->statusMsg, knobs.startStatus);
        confirm->errNum = knobs.startErrNum;
        for (std::size_t i = 0; i < lib::kMmrfEtFacCalErrorEntries; ++i) {
            lib::MmrfEtFacCalErrorEntry& error = confirm->errors[i];
            error.blockIdx = static_cast<std::uint8_t>(i);
            // With zero segments there is no first bandwidth entry to read, hence the test.
            error.band = request.segments > 0 ? bandwidths[0].band : 0;
            error.parameter[0] = static_cast<std::int16_t>(i);
        }
    }
    const auto rat = RatOfField(request.rat);
    // Cleared before the status test, so a stopped run leaves an empty list and not the segments
    // of the run before it.
    phone.etLastRun.clear();
    if (confirm->status != 1) {
        // The calibration stopped: the expend log keeps each block's record, none valid.
        for (unsigned k = 0; k < request.segments && !phone.etV9.routes.empty(); ++k) {
            const auto held = phone.etStore.find(KeyOf(request.rat, bandwidths[k]));
            // The store is only searched, but the dispersion entry is created even when the
            // segment is not held. ReadEtV9Expend then finds the segment with no records and does
            // not answer BW_NOT_FOUND.
            auto& dispersion = phone.etV9Dispersion[KeyOf(request.rat, bandwidths[k])];
            dispersion.clear();
            for (std::size_t b = 0; held != phone.etStore.end() && b < held->second.blkNum; ++b) {
                const auto record = Dispersion(0.0, b, false);
                const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
                dispersion.emplace_back(bytes, bytes + sizeof record);
            }
        }
        return;
    }
    for (unsigned k = 0; k < request.segments; ++k) {
        const lib::MmrfEtBwEntryV9& entry = bandwidths[k];
        // This has to come first: it creates the segment if needed and gives it a block count of
        // at least 1, on which the GC step and the block loop below depend.
        NoteEtCalibrated(phone, request.rat, entry);
        // The GC step runs before Calibrate because it can create the kind 11 and 14 records that
        // Calibrate then reads as its setting.
        if (request.etCalType == kGcSearchCalType) {
            CalibrateEtV9r2Gc(phone, request.rat, entry);
        }
        phone.etLastRun.push_back(KeyOf(request.rat, entry));
        if (phone.etV9.routes.empty()) {
            continue;  // a phone not described as a V9 ET phone only applies its delays
        }
        EtV9Segment& segment = phone.etStore[KeyOf(request.rat, entry)];
        const int index = RouteIndexOf(phone.truth, rat, entry.cid);
        const RouteTruth* pa =
            index < 0 ? nullptr : &phone.truth.routes[static_cast<std::size_t>(index)];
        const EtV9Route* route = FindRoute(phone.etV9, rat, entry.band, entry.cid);
        auto& dispersion = phone.etV9Dispersion[KeyOf(request.rat, entry)];
        dispersion.clear();
        // The held block count decides, not the one in the request: a segment stored with 2 blocks
        // gets 2 results even if the entry says 3.
        for (std::size_t b = 0; b < segment.blkNum; ++b) {
            Calibrate(phone, pa, route, entry, b, segment);
            // The record is written for each calibration type, but marked valid for type 11 only.
            const auto record = Dispersion(GainOf(route, b), b, request.etCalType == 11);
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
            dispersion.emplace_back(bytes, bytes + sizeof record);
        }
    }
}

void FinishEtV9Read(EtDpdPhone& phone, const lib::MmrfEtV9Req& request,
                    lib::MmrfEtV9GetCnf* confirm) {
    Note(phone, {'G', request.numOfBw, request.lastPdu, request.bitmap, request.dataType, 0});
    // The sum is made as a signed int so that a negative offset works: 2 answered segments with an
    // offset of -1 are reported as 1. The data itself is not changed, only the count.
    confirm->numOfBw = static_cast<std::uint16_t>(static_cast<int>(confirm->numOfBw) +
                                                  phone.etV9.knobs.getCountOffset);
}

void NoteEtV9Set(EtDpdPhone& phone, const lib::MmrfEtV9Req& request) {
    Note(phone, {'S', request.numOfBw, request.lastPdu, request.bitmap, request.dataType, 0});
}

void ReadEtV9Log(int handle, const lib::MmrfEtV9LogReq& request, lib::MmrfEtV8LogCnf* confirm,
                 lib::MmrfEtV9LogBuffer* log) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        Note(phone, {'L', request.totalBlkNum, request.last, 0, 0, 0});
        confirm->rat = request.rat;
        std::memset(confirm->status, 0, sizeof confirm->status);
        std::memcpy(confirm->status, phone.etV9.knobs.logStatus.data(),
                    std::min(phone.etV9.knobs.logStatus.size(), sizeof confirm->status - 1));
        // The confirm has a fixed number of entries, so a larger request is cut and numOfEntries
        // tells how many were answered.
        const std::size_t entries =
            std::min<std::size_t>(request.totalBlkNum, lib::kMmrfEtV8LogEntries);
        confirm->numOfEntries = static_cast<std::uint16_t>(entries);
        const auto rat = RatOfField(request.rat);
        for (std::size_t e = 0; e < entries; ++e) {
            const lib::MmrfEtV9LogEntry& asked = request.entries[e];
            lib::MmrfEtV8LogCnfEntry& entry = confirm->entries[e];
            entry.band = asked.band;
            entry.compRoute = asked.compRoute;
            entry.reserved0 = asked.blockIdx;
            entry.numOfResults = 3;
            entry.bwBoundaryKhz = asked.bwKhz;
            const int index = RouteIndexOf(phone.truth, rat, asked.compRoute);
            const std::uint32_t frequency =
                index < 0 ? 0 : phone.truth.routes[static_cast<std::size_t>(index)].subBandKhz[0];
            const auto held =
                phone.etStore.find({request.rat, asked.band, asked.compRoute, asked.bwKhz});
            for (std::size_t r = 0; r < 3; ++r) {
                // Three records belong to each entry, so entry 2, result 1 is record 7. The log
                // buffer must hold three times the capped entry count.
                lib::MmrfEtV9LogRecord& record = log->records[3 * e + r];
                record.targetPower = static_cast<std::int16_t>(32 * (20 + r));
                record.paGain[0].frequency = frequency;
                record.paGain[0].temperature = 25;
                record.vpa[0].frequency = frequency;
                // For a segment that is not held, the record keeps its target power, frequency and
                // temperature but gets no gain or curve. The same goes for a block without a
                // result below.
                if (held == phone.etStore.end()) {
                    continue;
                }
                const auto results = held->second.records.find(kCalResultKind);
                if (results != held->second.records.end() &&
                    asked.blockIdx < results->second.size()) {
                    const auto& result = results->second[asked.blockIdx];
                    // These are the first three of the six gains that Calibrate stored from byte
                    // 1074 on; the noise is already in them, so repeated reads of one run agree.
                    record.paGain[0].paGainResult = Get<std::int16_t>(result, 1074 + 2 * r);
                    std::memcpy(record.vpa[0].vpaLut, result.data() + 146, 16);
                }
            }
        }
    });
}

bool ReadEtV9Expend(int handle, const lib::MmrfEtV9Req& request,
                    const lib::MmrfEtBwEntryV9* bwInfos, lib::MmrfEtV9GetCnf* confirm,
                    lib::MmrfEtV9ExpendPdu* pdu) {
    bool fits = true;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        Note(phone, {'E', request.numOfBw, request.lastPdu, request.bitmap, 0, 0});
        std::string status = phone.etV9.knobs.expendStatus;
        std::vector<std::pair<lib::MmrfEtBwEntryV9, const std::vector<std::vector<std::uint8_t>>*>>
            found;
        for (std::uint32_t k = 0; k < request.numOfBw; ++k) {
            const auto held = phone.etV9Dispersion.find(KeyOf(request.rat, bwInfos[k]));
            if (held == phone.etV9Dispersion.end()) {
                // A missing segment does not end the read. It replaces the status text, even one
                // set by the knob, and the segments that were found are still answered.
                status = "BW_NOT_FOUND";
                continue;
            }
            found.emplace_back(bwInfos[k], &held->second);
        }
        std::size_t blocks = 0;
        for (const auto& item : found) {
            blocks += item.second->size();
        }
        const std::size_t bytes =
            found.size() * sizeof(lib::MmrfEtBwEntryV9) +
            ((request.bitmap & 2u) != 0 ? blocks * lib::kEtV9DispersionRecordBytes : 0);
        // The size is checked before the first byte is copied, so a request that does not fit
        // leaves pdu and confirm untouched. The check counts kEtV9DispersionRecordBytes per block
        // while the copy uses the real record size, so the two must stay equal.
        if (bytes > sizeof pdu->data) {
            fits = false;
            return;
        }
        std::size_t at = 0;
        pdu->descriptors[0] = {0, static_cast<std::uint32_t>(found.size())};
        for (const auto& item : found) {
            std::memcpy(pdu->data + at, &item.first, sizeof item.first);
            at += sizeof item.first;
        }
        if ((request.bitmap & 2u) != 0) {
            // The records follow directly after the entries, segment by segment in the order of
            // those entries. A reader splits them by each segment's number of blocks.
            pdu->descriptors[1] = {static_cast<std::uint32_t>(at),
                                   static_cast<std::uint32_t>(blocks)};
            for (const auto& item : found) {
                for (const auto& record : *item.second) {
                    std::memcpy(pdu->data + at, record.data(), record.size());
                    at += record.size();
                }
            }
        }
        SetText(confirm->statusMsg, sizeof confirm->statusMsg, status);
        confirm->numOfBw = static_cast<std::uint16_t>(found.size());
    });
    return fits;
}

}  // namespace etdpd
}  // namespace quorsim
