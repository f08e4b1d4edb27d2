// QuorCore stand-in: the per-RAT capability records, the carrier-aggregation configuration,
// the multi-coupler and shared routes, the carkit report and the AFC setting. The phone
// answers from its capability profile (quorsim/capability.h, built by the record builders of
// quorsim/capability_records.h); the AFC setting is kept by the phone, so what a set command
// writes is what the next get command reads.

#include <algorithm>
#include <cstring>

#include "bench/model/bench.h"
#include "bench/model/capability_profile.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quor_core/quor_core_mmrf_tas.h"
#include "quorsim/capability_records.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
using quorsim::capability::CapabilityProfile;

namespace {

// Starts a command; nothing when it may answer.
std::optional<QUOR_RESULT> Begin(const char* function, int handleId, unsigned int timeoutMs,
                                 const std::string& more = std::string()) {
    // The extra fields are joined with one space, so a timeout of 500 with "rat=1" gives
    // "timeout=500 rat=1", and without extras there is no trailing space.
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (!more.empty()) {
        fields += " " + more;
    }
    return Bench::Instance().BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady);
}

// The stored answer of `function` into `out`, zero-filled past its end.
QUOR_RESULT SendStored(int handleId, const char* function, void* out, std::size_t size) {
    if (out == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // Zeroing comes before the copy because the stored record may be shorter than the answer: 12
    // stored bytes for a 20-byte output leave the last 8 at zero. A longer record is cut to
    // `size`.
    std::memset(out, 0, size);
    const CapabilityProfile profile = quorsim::capability::Profile(handleId);
    const auto found = profile.records.find(function);
    // The key is the name of the exported function, so renaming an export also means renaming its
    // record. Where the profile has no record under that name, the caller gets all zeros and an
    // OK, not an error.
    if (found != profile.records.end()) {
        std::memcpy(out, found->second.data(), std::min(size, found->second.size()));
    }
    return quorsim::kQuorOk;
}

// A command whose answer is its stored record.
template <typename Out>
QUOR_RESULT AnswerStored(const char* function, int handleId, unsigned int timeoutMs, Out* out) {
    // The type of `out` sets how many bytes are sent. sizeof does not evaluate its operand, so a
    // null `out` is not read here; SendStored refuses it once the bench has had the command.
    if (auto early = Begin(function, handleId, timeoutMs)) {
        return *early;
    }
    return SendStored(handleId, function, out, sizeof *out);
}

// Copies up to `room` entries of `bytes` (entries of `entryBytes`) to `out`; the number of
// entries the phone has.
std::size_t CopyEntries(const std::vector<std::uint8_t>& bytes, std::size_t entryBytes, void* out,
                        std::size_t room) {
    // Bytes that do not make up a whole entry are dropped: 26 bytes of 4-byte entries count as 6.
    // With room for 5, 20 bytes are copied and 6 is still returned, so the result may be larger
    // than the number of entries written.
    const std::size_t count = entryBytes != 0 ? bytes.size() / entryBytes : 0;
    if (count != 0 && room != 0) {
        std::memcpy(out, bytes.data(), std::min(count, room) * entryBytes);
    }
    return count;
}

// Fills either V7 record form from the profile's byte arrays. The forms share their field names
// and differ in the room that Record::kRouteRoom and Record::kSyncRouteRoom give, so the copy
// limits follow the type. The array order is fixed: 0 bands, 1 and 2 combination lists, 3 to 5
// routes, 6 and 7 blocks, 8 sync routes. The RAT indexes caV7 directly and so must be 0 or 1.
template <typename Record>
QUOR_RESULT SendCaV7Record(int handleId, const unsigned int* rat, Record* record) {
    if (rat == nullptr || record == nullptr || *rat > 1) {
        return quorsim::kQuorInvalidArgument;
    }
    std::memset(record, 0, sizeof *record);
    const CapabilityProfile profile = quorsim::capability::Profile(handleId);
    const auto& arrays = profile.caV7[*rat];
    // The count is the number of bands the phone has, even where that is more than kMmrfCaMaxBands
    // and only the first ones were copied.
    record->bandCount = static_cast<std::uint32_t>(
        CopyEntries(arrays[0], kMmrfCaBandEntryBytes, record->bands, kMmrfCaMaxBands));
    // Points at the count and the four columns of one list, so a single loop can fill both lists
    // of the record.
    struct ComboList {
        std::uint16_t* count;
        std::uint16_t* first;
        std::uint16_t* second;
        std::uint32_t* third;
        std::uint32_t* fourth;
    };
    const ComboList lists[2] = {{&record->list1Count, record->list1First, record->list1Second,
                                 record->list1Third, record->list1Fourth},
                                {&record->list2Count, record->list2First, record->list2Second,
                                 record->list2Third, record->list2Fourth}};
    // The profile keeps each combination as one packed entry, while the record keeps four parallel
    // arrays, so CopyEntries cannot serve here and each entry is split by field. List 0 reads
    // array 1 and list 1 reads array 2.
    for (std::size_t l = 0; l < 2; ++l) {
        const std::vector<std::uint8_t>& bytes = arrays[1 + l];
        const std::size_t count = bytes.size() / sizeof(MmrfCaComboEntry);
        *lists[l].count = static_cast<std::uint16_t>(count);
        // Stops at the record's room, although the count set above is that of the phone's whole
        // list.
        for (std::size_t i = 0; i < std::min(count, kMmrfCaMaxComboEntries); ++i) {
            MmrfCaComboEntry entry;
            // Copied out byte by byte because the source is a plain byte vector; reading it
            // through an entry pointer could break alignment and aliasing rules.
            std::memcpy(&entry, bytes.data() + i * sizeof entry, sizeof entry);
            lists[l].first[i] = entry.first;
            lists[l].second[i] = entry.second;
            lists[l].third[i] = entry.third;
            lists[l].fourth[i] = entry.fourth;
        }
    }
    record->txRouteCount = static_cast<std::uint16_t>(
        CopyEntries(arrays[3], kMmrfCaTxRouteBytes, record->txRoutes, Record::kRouteRoom));
    record->rxType1RouteCount = static_cast<std::uint16_t>(CopyEntries(
        arrays[4], kMmrfCaRxType1RouteBytes, record->rxType1Routes, Record::kRouteRoom));
    record->rxType2RouteCount = static_cast<std::uint16_t>(CopyEntries(
        arrays[5], kMmrfCaRxType2RouteBytes, record->rxType2Routes, Record::kRouteRoom));
    // Each block is a single entry, so the room is 1 and the returned count has no field to go to.
    // An empty array leaves the block at the zeros set above.
    CopyEntries(arrays[6], kMmrfCaBlockBytes, record->blocks[0], 1);
    CopyEntries(arrays[7], kMmrfCaBlockBytes, record->blocks[1], 1);
    record->syncRouteCount = static_cast<std::uint16_t>(
        CopyEntries(arrays[8], kMmrfCaSyncRouteBytes, record->syncRoutes, Record::kSyncRouteRoom));
    return quorsim::kQuorOk;
}

// Serves the three AFC forms from one list of values. Values 1 to 3 are in each form; the later
// ones are copied only where the form has them.
template <typename Setting>
QUOR_RESULT GetAfc(int handleId, Setting* setting) {
    if (setting == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const auto values = quorsim::capability::Profile(handleId).afcSetting;
    std::memset(setting, 0, sizeof *setting);
    setting->value1 = static_cast<std::uint16_t>(values[0]);
    setting->value2 = values[1];
    setting->value3 = values[2];
    // Decided at compile time: for a form of another size the statement is dropped, so a form
    // without value4 still compiles. The test is by size, not by type, and so also takes in
    // another form as large as V2.
    if constexpr (sizeof(Setting) == sizeof(MMRfAfcSettingV2)) {
        setting->value4 = values[3];
    }
    // Tested by type, since value5 belongs to the V3 form alone.
    if constexpr (std::is_same_v<Setting, MMRfAfcSettingV3>) {
        setting->value5 = static_cast<std::uint16_t>(values[4]);
    }
    return quorsim::kQuorOk;
}

// Mirrors GetAfc field by field, so the two have to be changed together. Callers run Begin first,
// because the phone is used directly at the end.
template <typename Setting>
QUOR_RESULT SetAfc(int handleId, const Setting* setting) {
    if (setting == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // Works on a copy of the whole profile and stores it back, so the rest of the profile is kept.
    // A form that lacks a value leaves the held one alone: after a V1 set, a V3 get still returns
    // the earlier fifth value.
    CapabilityProfile profile = quorsim::capability::Profile(handleId);
    profile.afcSetting[0] = setting->value1;
    profile.afcSetting[1] = setting->value2;
    profile.afcSetting[2] = setting->value3;
    if constexpr (sizeof(Setting) == sizeof(MMRfAfcSettingV2)) {
        profile.afcSetting[3] = setting->value4;
    }
    if constexpr (std::is_same_v<Setting, MMRfAfcSettingV3>) {
        profile.afcSetting[4] = setting->value5;
    }
    quorsim::capability::SetProfile(handleId, profile);
    // Value 3 is the crystal's CAP ID: the phone puts it in force at once.
    Bench::Instance().Phone(handleId)->SetCapId(static_cast<int>(setting->value3));
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

// The stored record is looked up under this export's own name, passed as __func__. Taking __func__
// inside AnswerStored would give the helper's name and find nothing.
QUOR_RESULT QUOR_Rf_GetRFID_r(int handleId, unsigned int timeoutMs, unsigned int* rfId) {
    quorsim::ClearOutputs(rfId);
    return AnswerStored(__func__, handleId, timeoutMs, rfId);
}

QUOR_RESULT QUOR_Rf_QueryMSCapabilityEx2_r(int handleId, unsigned int timeoutMs,
                                           RfMsCapabilityEx2Cnf* confirm) {
    quorsim::ClearOutputs(confirm);
    return AnswerStored(__func__, handleId, timeoutMs, confirm);
}

// Does the steps of AnswerStored by hand because the request must be checked between Begin and the
// answer. The word it points to has to be 2; a null request is logged as 0.
QUOR_RESULT QUOR_Rf_QueryMSCapabilityEx3_r(int handleId, unsigned int timeoutMs,
                                           const unsigned int* request,
                                           RfMsCapabilityEx3Cnf* confirm) {
    quorsim::ClearOutputs(confirm);
    if (auto early = Begin(__func__, handleId, timeoutMs,
                           quorsim::Format("request=%u", request != nullptr ? *request : 0u))) {
        return *early;
    }
    if (request == nullptr || *request != 2) {
        return quorsim::kQuorInvalidArgument;
    }
    return SendStored(handleId, __func__, confirm, sizeof *confirm);
}

QUOR_RESULT QUOR_Rf_GetCalInfoV5_r(int handleId, unsigned int timeoutMs, RfCalInfoV5Cnf* confirm) {
    quorsim::ClearOutputs(confirm);
    return AnswerStored(__func__, handleId, timeoutMs, confirm);
}

QUOR_RESULT QUOR_Util_QueryTargetOptionInfo_r(int handleId, unsigned int timeoutMs,
                                              unsigned int* options) {
    quorsim::ClearOutputs(options);
    return AnswerStored(__func__, handleId, timeoutMs, options);
}

// One stored record holds both ids, so it is read into a local pair first and then split: bytes 0
// and 1 are the baseband id, bytes 2 and 3 the RF id.
QUOR_RESULT ZEB_CAL_get_chipid_r(int handleId, unsigned int timeoutMs,
                                 unsigned short* basebandChipId, unsigned short* rfChipId) {
    quorsim::ClearOutputs(basebandChipId, rfChipId);
    if (auto early = Begin(__func__, handleId, timeoutMs)) {
        return *early;
    }
    std::uint16_t ids[2];
    // The local array is never null, so this call cannot fail and its result is not looked at. It
    // also zeroes the pair when no record is stored.
    SendStored(handleId, __func__, ids, sizeof ids);
    // Both pointers are needed; with one missing, neither id is written.
    if (basebandChipId == nullptr || rfChipId == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *basebandChipId = ids[0];
    *rfChipId = ids[1];
    return quorsim::kQuorOk;
}

// Follows the same pattern as the chip ids: one stored record of two 16-bit words, the first for
// the capability and the second for the band support.
QUOR_RESULT ZEB_CAL_get_capability_r(int handleId, unsigned int timeoutMs,
                                     unsigned short* capability, unsigned short* bandSupport) {
    quorsim::ClearOutputs(capability, bandSupport);
    if (auto early = Begin(__func__, handleId, timeoutMs)) {
        return *early;
    }
    std::uint16_t words[2];
    SendStored(handleId, __func__, words, sizeof words);
    if (capability == nullptr || bandSupport == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *capability = words[0];
    *bandSupport = words[1];
    return quorsim::kQuorOk;
}

QUOR_RESULT ZEB_GetRfCapability_r(int handleId, unsigned int timeoutMs, ZebRfCapabilityCnf* confirm,
                                  unsigned int confirmSize) {
    quorsim::ClearOutputs(confirm);
    if (auto early =
            Begin(__func__, handleId, timeoutMs, quorsim::Format("size=%u", confirmSize))) {
        return *early;
    }
    // A buffer larger than the struct is accepted, but only the struct's own size is sent.
    if (confirmSize < sizeof(ZebRfCapabilityCnf)) {
        return quorsim::kQuorBufferTooSmall;
    }
    return SendStored(handleId, __func__, confirm, sizeof *confirm);
}

QUOR_RESULT QUOR_3Grf_GetRFID_r(int handleId, unsigned int timeoutMs, unsigned int* rfId) {
    quorsim::ClearOutputs(rfId);
    return AnswerStored(__func__, handleId, timeoutMs, rfId);
}

// The caller must provide five words. AnswerStored would take the size from the pointer's type and
// send just one, so the size is given explicitly.
QUOR_RESULT QUOR_3Grf_QueryUeCapability_r(int handleId, unsigned int timeoutMs,
                                          unsigned int* words) {
    quorsim::ClearOutputs(words);
    if (auto early = Begin(__func__, handleId, timeoutMs)) {
        return *early;
    }
    return SendStored(handleId, __func__, words, 5 * sizeof *words);
}

// The output is an untyped buffer of the caller's size and is not cleared at the start, so a
// refused call leaves it untouched. Request errors are reported before a buffer that is too small.
QUOR_RESULT QUOR_3Grf_GetRfCapability_r(int handleId, unsigned int timeoutMs,
                                        const QUOR_CAPABILITY_REQ_T* request,
                                        unsigned int requestSize, void* confirm,
                                        unsigned int confirmSize) {
    if (auto early = Begin(__func__, handleId, timeoutMs, quorsim::Format("out=%u", confirmSize))) {
        return *early;
    }
    // The request is tied to one layout: the struct's own size, version 8 and a declared size of
    // 88. Anything else is an invalid argument, not a shorter answer.
    if (request == nullptr || requestSize != sizeof *request || request->version != 8 ||
        request->size != 88) {
        return quorsim::kQuorInvalidArgument;
    }
    if (confirmSize < sizeof(Wcdma3gRfCapabilityCnf)) {
        return quorsim::kQuorBufferTooSmall;
    }
    return SendStored(handleId, __func__, confirm, sizeof(Wcdma3gRfCapabilityCnf));
}

// Has the same order of checks as the 3G query but its own numbers: version 4, a declared size of
// 124 and an answer of 136 bytes. The room test and the copy must use the same length, so change
// both 136s together.
QUOR_RESULT QUOR_NRf_GetRfCapability_r(int handleId, unsigned int timeoutMs,
                                       const QUOR_CAPABILITY_REQ_T* request,
                                       unsigned int requestSize, void* confirm,
                                       unsigned int confirmSize) {
    if (auto early = Begin(__func__, handleId, timeoutMs, quorsim::Format("out=%u", confirmSize))) {
        return *early;
    }
    if (request == nullptr || requestSize != sizeof *request || request->version != 4 ||
        request->size != 124) {
        return quorsim::kQuorInvalidArgument;
    }
    if (confirmSize < 136) {
        return quorsim::kQuorBufferTooSmall;
    }
    return SendStored(handleId, __func__, confirm, 136);
}

// Four of the five table queries share the LteCaConfigArea type, yet each has its own stored
// record, because the lookup goes by the export's name and not by the type.
QUOR_RESULT QUOR_ERf_GetCaConfigTable_r(int handleId, unsigned int timeoutMs,
                                        LteCaConfigArea* area) {
    quorsim::ClearOutputs(area);
    return AnswerStored(__func__, handleId, timeoutMs, area);
}

QUOR_RESULT QUOR_ERf_GetCaConfigTableV2_r(int handleId, unsigned int timeoutMs,
                                          LteCaConfigArea* area) {
    quorsim::ClearOutputs(area);
    return AnswerStored(__func__, handleId, timeoutMs, area);
}

// This version answers in a struct of its own, so its length follows LteCaConfigV3Older.
QUOR_RESULT QUOR_ERf_GetCaConfigTableV3_r(int handleId, unsigned int timeoutMs,
                                          LteCaConfigV3Older* older) {
    quorsim::ClearOutputs(older);
    return AnswerStored(__func__, handleId, timeoutMs, older);
}

QUOR_RESULT QUOR_ERf_GetCaConfigTableV3Ex_r(int handleId, unsigned int timeoutMs,
                                            LteCaConfigArea* area) {
    quorsim::ClearOutputs(area);
    return AnswerStored(__func__, handleId, timeoutMs, area);
}

QUOR_RESULT QUOR_ERf_GetCaConfigTableV4_r(int handleId, unsigned int timeoutMs,
                                          LteCaConfigArea* area) {
    quorsim::ClearOutputs(area);
    return AnswerStored(__func__, handleId, timeoutMs, area);
}

// The fixed-size V7 answer. It and the extended form below differ only in the record type, from
// which SendCaV7Record takes its limits.
QUOR_RESULT QUOR_ERf_GetRfCaConfigV7_r(int handleId, unsigned int timeoutMs,
                                       const unsigned int* rat, MmrfCaConfigV7* record) {
    quorsim::ClearOutputs(record);
    if (auto early = Begin(__func__, handleId, timeoutMs,
                           quorsim::Format("rat=%u", rat != nullptr ? *rat : 0u))) {
        return *early;
    }
    return SendCaV7Record(handleId, rat, record);
}

QUOR_RESULT QUOR_ERf_GetRfCaConfigV7Ex_r(int handleId, unsigned int timeoutMs,
                                         const unsigned int* rat, MmrfCaConfigV7Extended* record) {
    quorsim::ClearOutputs(record);
    if (auto early = Begin(__func__, handleId, timeoutMs,
                           quorsim::Format("rat=%u", rat != nullptr ? *rat : 0u))) {
        return *early;
    }
    return SendCaV7Record(handleId, rat, record);
}

// First half of a two-step read: the caller gets the number of entries per array here, provides
// arrays of that size and then asks for the data. The counts are required, while the two extension
// outputs may be null.
QUOR_RESULT QUOR_ERf_GetRfCaConfigV7_DQ_cnt_r(int handleId, unsigned int timeoutMs,
                                              const unsigned int* rat,
                                              MmrfCaConfigV7DqCounts* counts,
                                              unsigned char* gainModeExtension,
                                              unsigned char* bwPartExtension) {
    quorsim::ClearOutputs(counts, gainModeExtension, bwPartExtension);
    if (auto early = Begin(__func__, handleId, timeoutMs,
                           quorsim::Format("rat=%u", rat != nullptr ? *rat : 0u))) {
        return *early;
    }
    if (rat == nullptr || *rat > 1 || counts == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const CapabilityProfile profile = quorsim::capability::Profile(handleId);
    for (std::size_t k = 0; k < kMmrfCaDynamicArrays; ++k) {
        // Bytes become entries through CaV7EntryBytes, which the data call also uses, so the
        // counts given here fit what is copied there.
        counts->count[k] = static_cast<std::uint32_t>(profile.caV7[*rat][k].size() /
                                                      quorsim::capability::CaV7EntryBytes(k));
    }
    if (gainModeExtension != nullptr) {
        *gainModeExtension = profile.caV7GainModeExtension ? 1 : 0;
    }
    if (bwPartExtension != nullptr) {
        *bwPartExtension = profile.caV7BwPartExtension ? 1 : 0;
    }
    return quorsim::kQuorOk;
}

// Second half of the two-step read. The two extension arguments go into the logged fields only and
// do not change which data is sent.
QUOR_RESULT QUOR_ERf_GetRfCaConfigV7_DQ_data_r(int handleId, unsigned int timeoutMs,
                                               const unsigned int* rat, MmrfCaConfigV7DqData* data,
                                               unsigned char gainModeExtension,
                                               unsigned char bwPartExtension) {
    // The record carries the request (each array's count and the caller's array): not cleared.
    if (auto early = Begin(__func__, handleId, timeoutMs,
                           quorsim::Format("rat=%u gm=%u bw=%u", rat != nullptr ? *rat : 0u,
                                           gainModeExtension, bwPartExtension))) {
        return *early;
    }
    if (rat == nullptr || *rat > 1 || data == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const CapabilityProfile profile = quorsim::capability::Profile(handleId);
    for (std::size_t k = 0; k < kMmrfCaDynamicArrays; ++k) {
        // A null array is allowed when its count is 0, which is how a caller skips it. The test is
        // made array by array, so the arrays before a refused one have already been filled.
        if (data->count[k] != 0 && data->arrays[k] == nullptr) {
            return quorsim::kQuorInvalidArgument;
        }
        if (data->count[k] != 0) {
            // The caller's count is the limit in entries. If it is larger than what the phone has,
            // the rest of the caller's array is left as it was.
            CopyEntries(profile.caV7[*rat][k], quorsim::capability::CaV7EntryBytes(k),
                        data->arrays[k], data->count[k]);
        }
    }
    return quorsim::kQuorOk;
}

// The RAT arrives by value and indexes the route lists, so only 0 and 1 are accepted. The count
// sent is the phone's full number of routes, even if the confirm has room for fewer.
QUOR_RESULT QUOR_MMRf_EnQueryMultiCPL_r(int handleId, unsigned int timeoutMs, unsigned int rat,
                                        MMRfMultiCplRouteCnf* confirm) {
    quorsim::ClearOutputs(confirm);
    if (auto early = Begin(__func__, handleId, timeoutMs, quorsim::Format("rat=%u", rat))) {
        return *early;
    }
    if (rat > 1 || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    std::memset(confirm, 0, sizeof *confirm);
    const CapabilityProfile profile = quorsim::capability::Profile(handleId);
    confirm->count = static_cast<std::uint16_t>(CopyEntries(profile.multiCplRoutes[rat],
                                                            sizeof(MMRfMultiCplRouteEntry),
                                                            confirm->entries, kMultiCplRouteRoom));
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_GetShareRouteInfo_r(int handleId, unsigned int timeoutMs,
                                          unsigned short* count, MMRfShareRouteRow* rows,
                                          unsigned int rowsBytes) {
    quorsim::ClearOutputs(count, rows);
    if (auto early = Begin(__func__, handleId, timeoutMs, quorsim::Format("bytes=%u", rowsBytes))) {
        return *early;
    }
    if (count == nullptr || rows == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const CapabilityProfile profile = quorsim::capability::Profile(handleId);
    // The size arrives in bytes and is rounded down to whole rows, so a partial row at the end is
    // not written. A size below one row copies nothing, but the count is still given.
    const std::size_t room = rowsBytes / sizeof(MMRfShareRouteRow);
    for (std::size_t i = 0; i < std::min(room, profile.shareRoutes.size()); ++i) {
        const auto& row = profile.shareRoutes[i];
        rows[i] = MMRfShareRouteRow{row[0], row[1], row[2], row[3]};
    }
    *count = static_cast<unsigned short>(profile.shareRoutes.size());
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_QueryCarKitMappingInfo_r(int handleId, unsigned int timeoutMs,
                                               const MMRfCarkitMapReq* request,
                                               MMRfCarkitMapLegacyCnf* confirm) {
    quorsim::ClearOutputs(confirm);
    if (auto early = Begin(__func__, handleId, timeoutMs)) {
        return *early;
    }
    // Kind 0 is answered by the TAS mapping and kind 1 by the carkit report below; other kinds are
    // refused. The null checks are part of this test because it runs before the general one.
    if (request != nullptr && request->kind == 0 && confirm != nullptr) {
        return FillTasCarkitMapping(handleId, *request, confirm);
    }
    if (request == nullptr || request->kind != 1 || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    std::memset(confirm, 0, sizeof *confirm);
    const CapabilityProfile profile = quorsim::capability::Profile(handleId);
    confirm->flag = profile.carkitFlag;
    std::memcpy(confirm->block, profile.carkitBlock.data(), sizeof confirm->block);
    // Describes one list of the report: where its count and entries go, the bytes per entry and
    // the room in entries.
    struct List {
        std::uint8_t* count;
        void* entries;
        std::size_t entryBytes;
        std::size_t room;
    };
    // The order must be that of the profile's carkitLists, as both are walked with the same index.
    // The first four lists have 4-byte entries, the two LTE lists 6-byte ones.
    const List lists[6] = {{&confirm->gsmCount, confirm->gsm, 4, 5},
                           {&confirm->tdscdmaCount, confirm->tdscdma, 4, 6},
                           {&confirm->c2kCount, confirm->c2k, 4, 22},
                           {&confirm->wcdmaCount, confirm->wcdma, 4, 19},
                           {&confirm->lteTxCount, confirm->lteTx, 6, 300},
                           {&confirm->lteRxCount, confirm->lteRx, 6, 300}};
    for (std::size_t l = 0; l < 6; ++l) {
        *lists[l].count = static_cast<std::uint8_t>(CopyEntries(
            profile.carkitLists[l], lists[l].entryBytes, lists[l].entries, lists[l].room));
    }
    return quorsim::kQuorOk;
}

// First half of the carkit's two-step read. Only kind 1 with scope 127 is answered.
QUOR_RESULT QUOR_MMRf_QueryCarKitMappingInfoV7_DQ_cnt_r(int handleId, unsigned int timeoutMs,
                                                        const MMRfCarkitMapV7CountReq* request,
                                                        MMRfCarkitMapV7CountCnf* confirm) {
    quorsim::ClearOutputs(confirm);
    if (auto early = Begin(__func__, handleId, timeoutMs)) {
        return *early;
    }
    if (request == nullptr || request->kind != 1 || request->scope != 127 || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const CapabilityProfile profile = quorsim::capability::Profile(handleId);
    for (std::size_t l = 0; l < kCarkitMapLists; ++l) {
        // Lists 0 to 3 hold 4-byte entries and the later ones 6-byte entries, so 24 bytes count as
        // 6 in list 2 but as 4 in list 5. The data call must use the same split.
        confirm->count[l] =
            static_cast<std::uint32_t>(profile.carkitLists[l].size() / (l < 4 ? 4 : 6));
    }
    return quorsim::kQuorOk;
}

// Second half of the two-step read, writing through the pointers in `data`. The flag and block
// pointers are required, while a list pointer may be null if its requested count is 0.
QUOR_RESULT QUOR_MMRf_QueryCarKitMappingInfoV7_r(int handleId, unsigned int timeoutMs,
                                                 const MMRfCarkitMapV7DataReq* request,
                                                 MMRfCarkitMapV7Data* data,
                                                 const MMRfCarkitMapV7CountCnf* counts) {
    if (auto early = Begin(__func__, handleId, timeoutMs)) {
        return *early;
    }
    if (request == nullptr || data == nullptr || counts == nullptr || data->flag == nullptr ||
        data->block == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const CapabilityProfile profile = quorsim::capability::Profile(handleId);
    *data->flag = profile.carkitFlag;
    // Copies the profile's whole block; the caller's block must have that much room, since no size
    // for it is passed.
    std::memcpy(data->block, profile.carkitBlock.data(), profile.carkitBlock.size());
    for (std::size_t l = 0; l < kCarkitMapLists; ++l) {
        // The first four lists have their pointers in `legacy` and the others in `routes`, which
        // starts again at 0: list 4 is routes[0].
        void* out = l < 4 ? static_cast<void*>(data->legacy[l]) : data->routes[l - 4];
        if (request->count[l] != 0 && out == nullptr) {
            return quorsim::kQuorInvalidArgument;
        }
        if (request->count[l] != 0) {
            CopyEntries(profile.carkitLists[l], l < 4 ? 4 : 6, out, request->count[l]);
        }
    }
    return quorsim::kQuorOk;
}

// The three AFC reads differ only in the setting type, which picks the fields that GetAfc fills.
// They read the same held values, so one form can read what another has set.
QUOR_RESULT QUOR_MMRf_GetAfcSetting_r(int handleId, unsigned int timeoutMs,
                                      MMRfAfcSettingV1* setting) {
    quorsim::ClearOutputs(setting);
    if (auto early = Begin(__func__, handleId, timeoutMs)) {
        return *early;
    }
    return GetAfc(handleId, setting);
}

QUOR_RESULT QUOR_MMRf_GetAfcSettingV2_r(int handleId, unsigned int timeoutMs,
                                        MMRfAfcSettingV2* setting) {
    quorsim::ClearOutputs(setting);
    if (auto early = Begin(__func__, handleId, timeoutMs)) {
        return *early;
    }
    return GetAfc(handleId, setting);
}

QUOR_RESULT QUOR_MMRf_GetAfcSettingV3_r(int handleId, unsigned int timeoutMs,
                                        MMRfAfcSettingV3* setting) {
    quorsim::ClearOutputs(setting);
    if (auto early = Begin(__func__, handleId, timeoutMs)) {
        return *early;
    }
    return GetAfc(handleId, setting);
}

// The setting is input here, so there is nothing to clear. Begin comes first, so when the bench
// answers early the held setting and the phone's CAP ID stay as they are.
QUOR_RESULT QUOR_MMRf_SetAfcSetting_r(int handleId, unsigned int timeoutMs,
                                      const MMRfAfcSettingV1* setting) {
    if (auto early = Begin(__func__, handleId, timeoutMs)) {
        return *early;
    }
    return SetAfc(handleId, setting);
}

QUOR_RESULT QUOR_MMRf_SetAfcSettingV2_r(int handleId, unsigned int timeoutMs,
                                        const MMRfAfcSettingV2* setting) {
    if (auto early = Begin(__func__, handleId, timeoutMs)) {
        return *early;
    }
    return SetAfc(handleId, setting);
}

// The widest form: besides the first three values it replaces the fifth, which the other two set
// commands leave as held.
QUOR_RESULT QUOR_MMRf_SetAfcSettingV3_r(int handleId, unsigned int timeoutMs,
                                        const MMRfAfcSettingV3* setting) {
    if (auto early = Begin(__func__, handleId, timeoutMs)) {
        return *early;
    }
    return SetAfc(handleId, setting);
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
