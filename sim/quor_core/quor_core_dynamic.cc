// QuorCore stand-in: the multi-mode RF dynamic queries. The phone answers from its dynamic
// profile (quorsim/dynamic.h): counts per query id, then the rows into the arrays the caller
// allocated for the ids it asked; the V9 data answer carries the phone's own counts.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bench/mmrf/dynamic_profile.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
using quorsim::dynamic::DynamicProfile;
using quorsim::dynamic::Rows;

namespace {

// Answers the multi-mode RF dynamic queries, which mostly work as a pair: a count call tells the
// caller how many records to allocate per id, and a data call then copies records into those
// arrays. Both calls of a pair take their numbers from the same profile through the same counting
// helpers, which keeps the copy within the size announced. The general and ET/DPD queries use a
// profile whose boundary rows are replaced from the phone's truth; the others read the stored
// profile directly. Calls clear their own outputs first but leave the caller's array pointers
// alone.
std::optional<QUOR_RESULT> Begin(const char* function, int handle, unsigned int timeoutMs,
                                 unsigned int rat, unsigned int bitmap) {
    return Bench::Instance().BeginTargetCommand(
        function, handle, quorsim::Format("timeout=%u rat=%u bitmap=%x", timeoutMs, rat, bitmap),
        PhoneNeed::kReady);
}

// The Prf-used boundary query of each interface.
constexpr std::uint32_t kPrfUsedBoundaryIdV8 = 23;
// The same boundary list sits under a different id in each interface. A V8 query built with the V9
// id would overwrite list 15 and leave list 23 with its stored rows.
constexpr std::uint32_t kPrfUsedBoundaryIdV9 = 15;

// Converts a level to 16-bit steps of 1/32 dB: -70.5 dBm becomes -2256. Halves round away from
// zero, so a scaled value of -0.5 becomes -1.
std::int16_t ThirtySecondsDbm(double dbm) {
    const double scaled = std::round(32.0 * dbm);
    // The clamp must come before the cast, because converting a double outside the 16-bit range is
    // undefined. A level of 1024 dBm scales to 32768 and is sent as 32767.
    return static_cast<std::int16_t>(std::clamp(scaled, -32768.0, 32767.0));
}

// The profile as the phone answers it: the boundary record of each RAT whose truth holds its
// MRX boundaries, the profile's lists for everything else.
DynamicProfile AnsweredProfile(int handle, bool v9) {
    // This is a local copy, so replacing rows below changes this one answer and not the profile
    // the bench holds.
    DynamicProfile profile = quorsim::dynamic::Profile(handle);
    // A handle outside the range gets the profile as it is, before the handle is used to look up
    // the truth.
    if (handle < 0 || handle >= quorsim::kHandleCount) {
        return profile;
    }
    const auto truth = Bench::Instance().Rf().SharedTruth(handle);
    for (std::size_t rat = 0; rat < 2; ++rat) {
        const auto& boundary = truth->mmrf.mrxPrfBoundaryDbm[rat];
        if (boundary) {
            // The index operator creates the list if the profile has none under this id, so a
            // boundary in the truth is answered even when the profile doesn't mention it.
            Rows& rows = profile.lists[rat][v9 ? kPrfUsedBoundaryIdV9 : kPrfUsedBoundaryIdV8];
            // The stored rows are dropped first; without this the new pair would be added behind
            // them and the count would grow.
            rows.clear();
            quorsim::dynamic::Append(&rows, ThirtySecondsDbm(boundary->first));
            quorsim::dynamic::Append(&rows, ThirtySecondsDbm(boundary->second));
        }
    }
    return profile;
}

// The result points into the profile passed in, so that profile must outlive it; callers keep it
// in a local variable for this reason. Null for a RAT of 2 or more is what turns the placeholder
// 0xFF of a null request into an invalid argument.
const std::map<std::uint32_t, Rows>* ListsOf(const DynamicProfile& profile, unsigned int rat) {
    return rat < 2 ? &profile.lists[rat] : nullptr;
}

// The division drops an incomplete last record: 10 stored bytes with an element size of 4 give 2
// records. An id without a list counts as 0. The element size must not be zero.
std::uint32_t CountOf(const std::map<std::uint32_t, Rows>& lists, std::uint32_t id,
                      std::uint32_t elementSize) {
    const auto it = lists.find(id);
    return it == lists.end() ? 0u : static_cast<std::uint32_t>(it->second.size() / elementSize);
}

// The caller sized its array from the count this query answers: only those whole records are
// sent, whatever record size the phone's list was stored in.
void CopyRows(const std::map<std::uint32_t, Rows>& lists, std::uint32_t id,
              std::uint32_t elementSize, void* array) {
    const auto it = lists.find(id);
    // The byte count is rebuilt from the record count and not taken from the list's size, so 10
    // stored bytes with 4-byte records copy 8. The count is widened to size_t before it is
    // multiplied.
    const std::size_t bytes = std::size_t{CountOf(lists, id, elementSize)} * elementSize;
    // A null array means the caller doesn't want this id and is skipped without an error. The
    // array's real length can't be checked here, so it must hold at least the counted records.
    if (array != nullptr && it != lists.end() && bytes != 0) {
        std::memcpy(array, it->second.data(), bytes);
    }
}

// The TAS verify and ATC answers likewise send only the whole entries their count gives; the
// ATC count is the phone's 16-bit field.
std::uint32_t TasVerifyCount(const Rows& rows) {
    // The count query and the data query both use this result, so a trailing partial entry is
    // neither announced nor copied.
    return static_cast<std::uint32_t>(rows.size() / kTasVerifyEntrySize);
}

// The cast keeps the low 16 bits, so 65537 entries would count as 1. The data query calls this
// too, and therefore copies no more than the count query announced.
std::uint16_t AtcCount(const Rows& rows) {
    return static_cast<std::uint16_t>(rows.size() / sizeof(MMTST_ATC_INFO_T));
}

// Id 37 is bit 5 of word 1. The caller must make sure the word exists: V8Data passes the address
// of a single word, which covers ids 0 to 31, while the V9 requests bring an array.
bool InBitmap(const std::uint32_t* words, std::size_t id) {
    return (words[id / 32] >> (id % 32) & 1u) != 0;
}

// The V8 answers; the general pair leaves out ids 19 to 22, the ET/DPD pair holds only them.
bool EtDpdId(std::size_t id) {
    return id >= 19 && id <= 22;
}

// The etDpd flag selects which half of the ids is answered; the other half is set to 0. The
// request's bitmap isn't passed in, so the counts cover the whole half whatever the caller asked
// for.
QUOR_RESULT V8Counts(unsigned int rat, bool etDpd, int handle, MMTST_DQ_V8_COUNT_T* counts) {
    const DynamicProfile profile = AnsweredProfile(handle, false);
    const auto* lists = ListsOf(profile, rat);
    if (lists == nullptr || counts == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    for (std::size_t id = 0; id < kDynamicQueryV8Ids; ++id) {
        // Comparing the two booleans serves both queries: id 20 is counted when etDpd is true and
        // id 5 when it's false.
        counts->counts[id] = EtDpdId(id) == etDpd ? CountOf(*lists, static_cast<std::uint32_t>(id),
                                                            kDynamicQueryV8ElementSize[id])
                                                  : 0u;
    }
    return quorsim::kQuorOk;
}

// Fills the caller's arrays for ids that are both in the chosen half and set in the bitmap.
// Nothing tells the caller how many records were written, so it has to rely on the count query.
QUOR_RESULT V8Data(unsigned int rat, std::uint32_t bitmap, bool etDpd, int handle,
                   MMTST_DQ_V8_DATA_T* data) {
    const DynamicProfile profile = AnsweredProfile(handle, false);
    const auto* lists = ListsOf(profile, rat);
    if (lists == nullptr || data == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    for (std::size_t id = 0; id < kDynamicQueryV8Ids; ++id) {
        // A general query with bitmap 0x80001 copies id 0 but not id 19, although bit 19 is set,
        // because 19 belongs to the ET/DPD half.
        if (EtDpdId(id) == etDpd && InBitmap(&bitmap, id)) {
            CopyRows(*lists, static_cast<std::uint32_t>(id), kDynamicQueryV8ElementSize[id],
                     data->arrays[id]);
        }
    }
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_MMRf_EN_Dynamic_Query_V8_DQ_cnt_r(int handleId, unsigned int timeoutMs,
                                                   const MMTST_DQ_V8_REQ_T* request,
                                                   MMTST_DQ_V8_COUNT_T* counts) {
    quorsim::ClearOutputs(counts);
    // A null request is given RAT 0xFF, so the command can still begin with some value in its text
    // and then fails on the RAT check in V8Counts.
    const unsigned int rat = request != nullptr ? request->rat : 0xFFu;
    if (auto early = Begin(__func__, handleId, timeoutMs, rat,
                           request != nullptr ? request->queryBitmap : 0u)) {
        return *early;
    }
    return V8Counts(rat, false, handleId, counts);
}

// Data holds the caller's array pointers, so it isn't cleared here; doing so would lose the
// addresses the rows are to be copied to.
QUOR_RESULT QUOR_MMRf_EN_Dynamic_Query_V8_DQ_data_r(int handleId, unsigned int timeoutMs,
                                                    const MMTST_DQ_V8_REQ_T* request,
                                                    MMTST_DQ_V8_DATA_T* data) {
    const unsigned int rat = request != nullptr ? request->rat : 0xFFu;
    const std::uint32_t bitmap = request != nullptr ? request->queryBitmap : 0u;
    if (auto early = Begin(__func__, handleId, timeoutMs, rat, bitmap)) {
        return *early;
    }
    return V8Data(rat, bitmap, false, handleId, data);
}

// This form takes the RAT directly and has no bitmap, so 0 goes into the field text while the
// counts still cover ids 19 to 22.
QUOR_RESULT QUOR_MMRf_EN_QueryEtDpd_V8_DQ_cnt_r(int handleId, unsigned int timeoutMs,
                                                unsigned int rat, MMTST_DQ_V8_COUNT_T* counts) {
    quorsim::ClearOutputs(counts);
    if (auto early = Begin(__func__, handleId, timeoutMs, rat, 0u)) {
        return *early;
    }
    return V8Counts(rat, true, handleId, counts);
}

QUOR_RESULT QUOR_MMRf_EN_QueryEtDpd_V8_DQ_data_r(int handleId, unsigned int timeoutMs,
                                                 unsigned int rat, MMTST_DQ_V8_DATA_T* data) {
    if (auto early = Begin(__func__, handleId, timeoutMs, rat, 0u)) {
        return *early;
    }
    // The mask 0x780000 has exactly bits 19, 20, 21 and 22 set, so all ET/DPD ids pass the bitmap
    // test. It has to stay in step with EtDpdId, since an id must pass both.
    return V8Data(rat, 0x780000u, true, handleId, data);
}

QUOR_RESULT QUOR_MMRf_EN_Dynamic_Query_V9_DQ_cnt_r(int handleId, unsigned int timeoutMs,
                                                   const MMTST_DQ_V9_REQ_T* request,
                                                   MMTST_DQ_V9_COUNT_T* counts) {
    quorsim::ClearOutputs(counts);
    const unsigned int rat = request != nullptr ? request->rat : 0xFFu;
    // Only the first word of the bitmap goes into the field text, so asked ids from 32 upwards
    // don't show there.
    if (auto early = Begin(__func__, handleId, timeoutMs, rat,
                           request != nullptr ? request->queryBitmap[0] : 0u)) {
        return *early;
    }
    const DynamicProfile profile = AnsweredProfile(handleId, true);
    const auto* lists = ListsOf(profile, rat);
    // This check also covers a null request: its RAT of 0xFF gives no lists, so the call returns
    // before the loop reads request->queryBitmap.
    if (lists == nullptr || counts == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // The loop runs over every slot of the count array, while the first test keeps ids from
    // kDynamicQueryV9Ids upwards away from the bitmap and the element-size table. Those slots, and
    // ids not asked for, are set to 0.
    for (std::size_t id = 0; id < kDynamicQueryMaxIds; ++id) {
        counts->counts[id] =
            id < kDynamicQueryV9Ids && InBitmap(request->queryBitmap, id)
                ? CountOf(*lists, static_cast<std::uint32_t>(id), kDynamicQueryV9ElementSize[id])
                : 0u;
    }
    return quorsim::kQuorOk;
}

// Answers the counts of every id the phone holds, asked or not, and fills the arrays of the
// asked ids.
QUOR_RESULT QUOR_MMRf_EN_Dynamic_Query_V9_DQ_data_r(int handleId, unsigned int timeoutMs,
                                                    const MMTST_DQ_V9_REQ_T* request,
                                                    MMTST_DQ_V9_DATA_T* data) {
    // The counts are the phone's answer; the arrays are the caller's.
    if (data != nullptr) {
        // Just the counts member is cleared, as clearing the whole structure would erase the
        // caller's array pointers. The null test is needed before the member's address is taken.
        quorsim::ClearOutputs(&data->counts);
    }
    const unsigned int rat = request != nullptr ? request->rat : 0xFFu;
    if (auto early = Begin(__func__, handleId, timeoutMs, rat,
                           request != nullptr ? request->queryBitmap[0] : 0u)) {
        return *early;
    }
    const DynamicProfile profile = AnsweredProfile(handleId, true);
    const auto* lists = ListsOf(profile, rat);
    // Passing this check proves that rat is 0 or 1 and that request isn't null, and the loop below
    // relies on both.
    if (lists == nullptr || data == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    for (std::size_t id = 0; id < kDynamicQueryV9Ids; ++id) {
        const auto key = static_cast<std::uint32_t>(id);
        const auto extra = profile.v9OverCount[rat].find(key);
        // The count may be raised above the stored rows by v9OverCount. With 8 stored bytes,
        // 4-byte records and an extra of 3, the answer says 5 while CopyRows still copies 2, so
        // the extra never makes the copy longer.
        data->counts[id] = CountOf(*lists, key, kDynamicQueryV9ElementSize[id]) +
                           (extra != profile.v9OverCount[rat].end() ? extra->second : 0u);
        if (InBitmap(request->queryBitmap, id)) {
            CopyRows(*lists, key, kDynamicQueryV9ElementSize[id], data->arrays[id]);
        }
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_EN_Band_Info_Dynamic_Query_cnt_r(int handleId, unsigned int timeoutMs,
                                                       const MMTST_BAND_INFO_REQ_T* request,
                                                       MMTST_BAND_INFO_COUNT_T* counts) {
    quorsim::ClearOutputs(counts);
    const unsigned int rat = request != nullptr ? request->rat : 0xFFu;
    if (auto early = Begin(__func__, handleId, timeoutMs, rat,
                           request != nullptr ? request->queryBitmap : 0u)) {
        return *early;
    }
    // The RAT is checked here directly because it indexes bandInfo without going through ListsOf.
    // A null request arrives as 0xFF and stops at this point.
    if (rat >= 2 || counts == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // The stored profile is enough here: the boundary replacement in AnsweredProfile touches lists
    // and not bandInfo.
    const DynamicProfile profile = quorsim::dynamic::Profile(handleId);
    std::memset(counts, 0, sizeof *counts);
    for (std::uint32_t id = 0; id < kBandInfoIds; ++id) {
        // Counts are given for all band-info ids; the request's bitmap goes into the field text
        // but doesn't narrow the answer.
        counts->counts[id] = CountOf(profile.bandInfo[rat], id, kBandInfoElementSize[id]);
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_EN_Band_Info_Dynamic_Query_data_r(int handleId, unsigned int timeoutMs,
                                                        const MMTST_BAND_INFO_REQ_T* request,
                                                        MMTST_BAND_INFO_DATA_T* data) {
    const unsigned int rat = request != nullptr ? request->rat : 0xFFu;
    if (auto early = Begin(__func__, handleId, timeoutMs, rat,
                           request != nullptr ? request->queryBitmap : 0u)) {
        return *early;
    }
    if (rat >= 2 || data == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const DynamicProfile profile = quorsim::dynamic::Profile(handleId);
    for (std::uint32_t id = 0; id < kBandInfoIds; ++id) {
        // The bitmap doesn't select ids here either. A caller leaves an id out by passing a null
        // array for it, which CopyRows skips; any array it does pass must have room for the
        // counted records.
        CopyRows(profile.bandInfo[rat], id, kBandInfoElementSize[id], data->arrays[id]);
    }
    return quorsim::kQuorOk;
}

// The RAT is used in the field text alone: the verify lists aren't kept per RAT, so any value gets
// the same counts.
QUOR_RESULT QUOR_MMRf_EN_QueryTasVerifyListV7_DQ_cnt_r(int handleId, unsigned int timeoutMs,
                                                       unsigned int rat,
                                                       MMTST_TAS_VERIFY_COUNT_T* counts) {
    quorsim::ClearOutputs(counts);
    if (auto early = Begin(__func__, handleId, timeoutMs, rat, 0u)) {
        return *early;
    }
    if (counts == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const DynamicProfile profile = quorsim::dynamic::Profile(handleId);
    for (std::size_t i = 0; i < kTasVerifyLists; ++i) {
        counts->counts[i] = TasVerifyCount(profile.tasVerifyLists[i]);
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_EN_QueryTasVerifyListV7_DQ_data_r(int handleId, unsigned int timeoutMs,
                                                        unsigned int rat,
                                                        MMTST_TAS_VERIFY_DATA_T* data) {
    // The list pointers are the caller's arrays: only the header is the call's.
    if (data != nullptr) {
        // The header is zeroed before the command begins, so an early result leaves 0 there and
        // not an old value. The real header is set after the checks.
        data->header = 0;
    }
    if (auto early = Begin(__func__, handleId, timeoutMs, rat, 0u)) {
        return *early;
    }
    if (data == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const DynamicProfile profile = quorsim::dynamic::Profile(handleId);
    data->header = profile.tasVerifyHeader;
    for (std::size_t i = 0; i < kTasVerifyLists; ++i) {
        const Rows& rows = profile.tasVerifyLists[i];
        // The size comes from the whole-entry count, so bytes after the last complete entry stay
        // behind.
        const std::size_t bytes = std::size_t{TasVerifyCount(rows)} * kTasVerifyEntrySize;
        // A null list pointer skips that list and the rest are still filled. An empty list is
        // skipped as well, so memcpy isn't called with an empty vector's data pointer.
        if (data->lists[i] != nullptr && bytes != 0) {
            std::memcpy(data->lists[i], rows.data(), bytes);
        }
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_QueryAtcInfo_DQ_cnt_r(int handleId, unsigned int timeoutMs,
                                            const MMTST_ATC_INFO_REQ_T* request,
                                            MMTST_ATC_INFO_COUNT_T* count) {
    quorsim::ClearOutputs(count);
    // The arguments are checked before the command begins, unlike in the bitmap queries, because
    // the field text reads the request. A call with a null argument therefore doesn't reach
    // BeginTargetCommand.
    if (request == nullptr || count == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    if (auto early = Bench::Instance().BeginTargetCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u rat=%u band=%u direction=%u", timeoutMs, request->rat,
                            request->band, request->direction),
            PhoneNeed::kReady)) {
        return *early;
    }
    const DynamicProfile profile = quorsim::dynamic::Profile(handleId);
    // The key is the exact triple of RAT, band and direction. A combination the profile doesn't
    // hold is answered as a count of 0 with kQuorOk, not as an error.
    const auto it = profile.atc.find({request->rat, request->band, request->direction});
    count->reserved = 0;
    count->count = it == profile.atc.end() ? 0 : AtcCount(it->second);
    return quorsim::kQuorOk;
}

// The array is passed through a pointer to the caller's pointer, but it's neither allocated nor
// replaced here: the entries are copied to where *data already points. The caller must have sized
// it from the count query.
QUOR_RESULT QUOR_MMRf_QueryAtcInfo_DQ_data_r(int handleId, unsigned int timeoutMs,
                                             const MMTST_ATC_INFO_REQ_T* request,
                                             MMTST_ATC_INFO_T** data) {
    if (request == nullptr || data == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    if (auto early = Bench::Instance().BeginTargetCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u rat=%u band=%u direction=%u", timeoutMs, request->rat,
                            request->band, request->direction),
            PhoneNeed::kReady)) {
        return *early;
    }
    const DynamicProfile profile = quorsim::dynamic::Profile(handleId);
    const auto it = profile.atc.find({request->rat, request->band, request->direction});
    const std::size_t bytes =
        it == profile.atc.end() ? 0 : std::size_t{AtcCount(it->second)} * sizeof(MMTST_ATC_INFO_T);
    if (bytes != 0) {
        // A null array is refused only when there are entries to copy. With a count of 0 the
        // caller may have allocated nothing, and the call succeeds.
        if (*data == nullptr) {
            return quorsim::kQuorInvalidArgument;
        }
        std::memcpy(*data, it->second.data(), bytes);
    }
    return quorsim::kQuorOk;
}

// Each asked state answers with its antenna items, kind = the asked direction.
QUOR_RESULT QUOR_MMRf_QueryAntInfo_r(int handleId, unsigned int timeoutMs,
                                     const MMRfTestCmd_QueryAntInfoReq* request,
                                     MMRfTestCmd_QueryAntInfoCnf* confirm) {
    quorsim::ClearOutputs(confirm);
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    if (auto early = Bench::Instance().BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u count=%u", timeoutMs, request->count),
            PhoneNeed::kReady)) {
        return *early;
    }
    // The count is checked after the command has begun, so a refused count still shows in the
    // field text. The check must precede the loop, which uses the count to index both the
    // request's entries and the states in confirm.
    if (request->count == 0 || request->count > kAntInfoMaxStates) {
        return quorsim::kQuorInvalidArgument;
    }
    const DynamicProfile profile = quorsim::dynamic::Profile(handleId);
    // States are answered in the order asked. The same tasState asked twice is answered twice,
    // because each entry is looked up on its own.
    for (std::size_t s = 0; s < request->count; ++s) {
        const MMRfTestCmd_AntInfoReqEntry& asked = request->entries[s];
        MMRfTestCmd_AntInfoState& state = confirm->states[s];
        state.tasState = asked.tasState;
        const auto kind = profile.antennaKinds.find(asked.tasState);
        // A kind set in the profile for this state takes the place of the asked direction.
        state.kind = kind != profile.antennaKinds.end() ? kind->second : asked.direction;
        Rows items;
        const auto it = profile.antennaItems.find(asked.tasState);
        if (it != profile.antennaItems.end()) {
            items = it->second;
        } else {
            for (std::uint8_t i = 0; i < 2; ++i) {
                // A state unknown to the profile gets two made-up 8-byte items. For tasState 3
                // they start 3, 10, 0, 20 and 4, 11, 0, 21; the last four bytes of each are zero
                // because the initialiser doesn't name them. The first byte wraps, so tasState 255
                // gives 255 and then 0.
                const std::uint8_t item[8] = {static_cast<std::uint8_t>(asked.tasState + i),
                                              static_cast<std::uint8_t>(10 + i), 0,
                                              static_cast<std::uint8_t>(20 + i)};
                items.insert(items.end(), item, item + 8);
            }
        }
        // Only complete 8-byte items count, and no more than kAntInfoMaxItems, which bounds the
        // copy into the state's array. A list of 20 bytes gives 2 items.
        const std::size_t real = std::min(items.size() / 8, kAntInfoMaxItems);
        if (real != 0) {  // a state without antenna items answers none (no copy from an empty list)
            std::memcpy(state.items, items.data(), real * 8);
        }
        // A nonzero antennaItemsClaimed is reported in every state instead of the number copied,
        // so itemCount can differ from the items really filled in.
        state.itemCount = profile.antennaItemsClaimed != 0 ? profile.antennaItemsClaimed
                                                           : static_cast<std::uint8_t>(real);
    }
    // The reported number of states includes antInfoExtraStates, but the loop filled just the
    // asked ones: 2 asked with 1 extra reports 3, and the third state keeps what ClearOutputs left
    // in it.
    confirm->count = static_cast<std::uint16_t>(request->count + profile.antInfoExtraStates);
    return quorsim::kQuorOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
