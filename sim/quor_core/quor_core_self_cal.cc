// QuorCore stand-in: the phone's RF self-calibration in its three generations, over the
// phone's self-calibration state (bench/self_cal_state.h).

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/mmrf/self_cal_state.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {
namespace {

using quorsim::Bench;
using quorsim::PhoneNeed;
using quorsim::SelfCalState;
using quorsim::self_cal::Generation;

std::optional<QUOR_RESULT> Begin(const char* function, int handleId, const std::string& fields) {
    return Bench::Instance().BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady);
}

template <size_t Count, size_t Length>
uint16_t FillMessages(char (&messages)[Count][Length], uint16_t wanted) {
    const uint16_t count = static_cast<uint16_t>(std::min<size_t>(wanted, Count));
    for (uint16_t i = 0; i < count; ++i) {
        std::snprintf(messages[i], Length, "self-k step %u settled", static_cast<unsigned>(i));
    }
    return count;
}

template <size_t Length>
void CopyKey(char (&out)[Length], const std::string& key) {
    std::memset(out, 0, Length);
    std::memcpy(out, key.data(), std::min(key.size(), Length - 1));
}

// The debug messages of every generation: the count the profile asks for, up to the
// confirm's room.
template <typename Confirm>
QUOR_RESULT AnswerDebugInfo(const char* function, int handleId, unsigned int timeoutMs,
                            bool requestGiven, Confirm* confirm) {
    if (auto early = Begin(function, handleId, quorsim::Format("timeout=%u", timeoutMs))) {
        return *early;
    }
    if (!requestGiven || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    confirm->count =
        FillMessages(confirm->messages, SelfCalState::Instance().Profile(handleId).debugMessages);
    return quorsim::kQuorOk;
}

// The key names of the V1 results or the V2 items, in index order.
template <typename Keys>
QUOR_RESULT AnswerKeys(const char* function, int handleId, unsigned int timeoutMs,
                       bool requestGiven, Generation generation, Keys* keys) {
    if (auto early = Begin(function, handleId, quorsim::Format("timeout=%u", timeoutMs))) {
        return *early;
    }
    if (!requestGiven || keys == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const auto profile = SelfCalState::Instance().Profile(handleId);
    const auto& layout = generation == Generation::kV1 ? profile.v1 : profile.v2;
    const size_t count = std::min(layout.size(), std::size(keys->keys));
    for (size_t i = 0; i < count; ++i) {
        CopyKey(keys->keys[i], layout[i].key);
    }
    return quorsim::kQuorOk;
}

}  // namespace

// ---- First generation ----
QUOR_RESULT QUOR_MMRf_StartSelfCal_r(int handleId, unsigned int timeoutMs,
                                     const SelfCalStartReq* request, SelfCalStartCnf* confirm) {
    quorsim::ClearOutputs(confirm);
    if (auto early = Begin(__func__, handleId,
                           quorsim::Format("timeout=%u rat=%u", timeoutMs,
                                           request != nullptr ? request->ratBitmap : 0u))) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    SelfCalState& state = SelfCalState::Instance();
    state.Calibrate(handleId, Generation::kV1, request->ratBitmap, 0);
    const auto profile = state.Profile(handleId);
    confirm->resultCount = static_cast<uint16_t>(profile.v1.size());
    confirm->debugFlag = profile.v1DebugFlag;
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_GetSelfCalDebugInfo_r(int handleId, unsigned int timeoutMs,
                                            const SelfCalRatReq* request,
                                            SelfCalDebugInfoCnf* confirm) {
    quorsim::ClearOutputs(confirm);
    return AnswerDebugInfo(__func__, handleId, timeoutMs, request != nullptr, confirm);
}

QUOR_RESULT QUOR_MMRf_GetSelfCalData_r(int handleId, unsigned int timeoutMs,
                                       const SelfCalDataReq* request, SelfCalResultBlock* block) {
    quorsim::ClearOutputs(block);
    if (auto early = Begin(__func__, handleId,
                           quorsim::Format("timeout=%u index=%u", timeoutMs,
                                           request != nullptr ? request->index : 0u))) {
        return *early;
    }
    if (request == nullptr || block == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const std::vector<uint8_t> data = SelfCalState::Instance().Stored(
        handleId, Generation::kV1, request->ratBitmap, 0, request->index);
    if (data.empty() || data.size() > sizeof block->data) {
        return quorsim::kQuorUnknownRecord;
    }
    block->word0 = request->ratBitmap;
    block->word1 = request->index;
    block->length = static_cast<uint16_t>(data.size());
    std::memcpy(block->data, data.data(), data.size());
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_GetSelfCalDataString_r(int handleId, unsigned int timeoutMs,
                                             const SelfCalRatReq* request,
                                             SelfCalStringKeys* keys) {
    quorsim::ClearOutputs(keys);
    const QUOR_RESULT result =
        AnswerKeys(__func__, handleId, timeoutMs, request != nullptr, Generation::kV1, keys);
    if (result == quorsim::kQuorOk) {
        const auto profile = SelfCalState::Instance().Profile(handleId);
        keys->count = profile.v1KeyCount.value_or(
            static_cast<uint16_t>(std::min(profile.v1.size(), std::size(keys->keys))));
    }
    return result;
}

QUOR_RESULT QUOR_MMRf_SetSelfCalData_r(int handleId, unsigned int timeoutMs,
                                       const SelfCalResultBlock* request, unsigned int* confirm) {
    quorsim::ClearOutputs(confirm);
    if (auto early = Begin(__func__, handleId,
                           quorsim::Format("timeout=%u index=%u length=%u", timeoutMs,
                                           request != nullptr ? request->word1 : 0u,
                                           request != nullptr ? request->length : 0u))) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || request->length > sizeof request->data) {
        return quorsim::kQuorInvalidArgument;
    }
    SelfCalState& state = SelfCalState::Instance();
    if (!state.Store(handleId, Generation::kV1, request->word0, 0, request->word1, request->data,
                     request->length)) {
        return quorsim::kQuorWriteRefused;
    }
    state.RecordV1Write(handleId, request->word0, request->word1);
    *confirm = 1;
    return quorsim::kQuorOk;
}

// ---- Second generation ----
QUOR_RESULT QUOR_MMRf_StartSelfCal_V2_r(int handleId, unsigned int timeoutMs,
                                        const SelfCalStartV2Req* request,
                                        SelfCalStartV2Cnf* confirm) {
    quorsim::ClearOutputs(confirm);
    if (auto early = Begin(__func__, handleId,
                           quorsim::Format("timeout=%u rat=%u stage=%u", timeoutMs,
                                           request != nullptr ? request->ratBitmap : 0u,
                                           request != nullptr ? request->stage : 0u))) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    SelfCalState& state = SelfCalState::Instance();
    const auto profile = state.Profile(handleId);
    confirm->stageSupported = profile.v2StageSupported ? 1 : 0;
    if (!profile.v2StageSupported) {
        return quorsim::kQuorOk;
    }
    state.Calibrate(handleId, Generation::kV2, request->ratBitmap, request->stage);
    const size_t count = std::min(profile.v2.size(), std::size(confirm->itemSizes));
    confirm->itemCount = static_cast<uint16_t>(count);
    for (size_t i = 0; i < count; ++i) {
        confirm->itemSizes[i] = profile.v2[i].size;
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_GetSelfCalDebugInfo_V2_r(int handleId, unsigned int timeoutMs,
                                               const SelfCalStageReq* request,
                                               SelfCalDebugInfoV2Cnf* confirm) {
    quorsim::ClearOutputs(confirm);
    return AnswerDebugInfo(__func__, handleId, timeoutMs, request != nullptr, confirm);
}

// A group of items packed one after the other into the data area; refused when the group
// does not fit or names an item the phone lacks.
QUOR_RESULT QUOR_MMRf_GetSelfCalData_V2_r(int handleId, unsigned int timeoutMs,
                                          const SelfCalDataV2Req* request,
                                          SelfCalGroupBlock* block) {
    quorsim::ClearOutputs(block);
    if (auto early = Begin(__func__, handleId,
                           quorsim::Format("timeout=%u count=%u first=%u", timeoutMs,
                                           request != nullptr ? request->itemCount : 0u,
                                           request != nullptr ? request->itemIndex[0] : 0u))) {
        return *early;
    }
    if (request == nullptr || block == nullptr || request->itemCount == 0 ||
        request->itemCount > std::size(request->itemIndex)) {
        return quorsim::kQuorInvalidArgument;
    }
    size_t used = 0;
    for (uint16_t k = 0; k < request->itemCount; ++k) {
        const std::vector<uint8_t> data = SelfCalState::Instance().Stored(
            handleId, Generation::kV2, request->ratBitmap, request->stage, request->itemIndex[k]);
        if (data.empty()) {
            return quorsim::kQuorUnknownRecord;
        }
        if (used + data.size() > sizeof block->data) {
            return quorsim::kQuorBufferTooSmall;
        }
        block->keyIndex[k] = request->itemIndex[k];
        block->length[k] = static_cast<uint16_t>(data.size());
        block->offset[k] = static_cast<uint16_t>(used);
        std::memcpy(block->data + used, data.data(), data.size());
        used += data.size();
    }
    block->itemCount = request->itemCount;
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_GetSelfCalDataString_V2_r(int handleId, unsigned int timeoutMs,
                                                const SelfCalStageReq* request,
                                                SelfCalStringKeysV2* keys) {
    quorsim::ClearOutputs(keys);
    return AnswerKeys(__func__, handleId, timeoutMs, request != nullptr, Generation::kV2, keys);
}

// ---- Seventh generation ----
QUOR_RESULT QUOR_MMRf_StartSelfCal_V7_r(int handleId, unsigned int timeoutMs,
                                        const SelfCalStartV7Req* request,
                                        SelfCalStartV7Cnf* confirm) {
    quorsim::ClearOutputs(confirm);
    if (auto early = Begin(__func__, handleId,
                           quorsim::Format("timeout=%u stage=%u", timeoutMs,
                                           request != nullptr ? request->stage : 0u))) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    SelfCalState& state = SelfCalState::Instance();
    confirm->status = state.Profile(handleId).v7Status;
    if (confirm->status != 0) {
        state.Calibrate(handleId, Generation::kV7, 0, request->stage);
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_GetSelfCalDebugInfo_V7_r(int handleId, unsigned int timeoutMs,
                                               SelfCalDebugInfoV7Cnf* confirm) {
    quorsim::ClearOutputs(confirm);
    return AnswerDebugInfo(__func__, handleId, timeoutMs, true, confirm);
}

QUOR_RESULT QUOR_MMRf_GetSelfCalDataString_V7_r(int handleId, unsigned int timeoutMs,
                                                SelfCalItemList* list) {
    quorsim::ClearOutputs(list);
    if (auto early = Begin(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs))) {
        return *early;
    }
    if (list == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const auto profile = SelfCalState::Instance().Profile(handleId);
    const size_t count = std::min(profile.v7.size(), std::size(list->entries));
    for (size_t i = 0; i < count; ++i) {
        list->entries[i].id = profile.v7[i].id;
        list->entries[i].size = profile.v7[i].size;
        CopyKey(list->entries[i].key, profile.v7[i].key);
    }
    list->count = static_cast<uint16_t>(count);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_GetSelfCalData_V7_r(int handleId, unsigned int timeoutMs,
                                          const SelfCalItemReq* request, SelfCalItemBlock* block) {
    quorsim::ClearOutputs(block);
    if (auto early = Begin(__func__, handleId,
                           quorsim::Format("timeout=%u id=%u", timeoutMs,
                                           request != nullptr ? request->id : 0u))) {
        return *early;
    }
    if (request == nullptr || block == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const std::vector<uint8_t> data =
        SelfCalState::Instance().Stored(handleId, Generation::kV7, 0, 0, request->id);
    if (data.empty() || data.size() > sizeof block->data) {
        return quorsim::kQuorUnknownRecord;
    }
    block->id = request->id;
    block->length = static_cast<uint16_t>(data.size());
    std::memcpy(block->data, data.data(), data.size());
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_SetSelfCalData_V7_r(int handleId, unsigned int timeoutMs,
                                          const SelfCalItemWriteReq* request) {
    if (auto early = Begin(__func__, handleId,
                           quorsim::Format("timeout=%u id=%u size=%u notify=%u", timeoutMs,
                                           request != nullptr ? request->id : 0u,
                                           request != nullptr ? request->size : 0u,
                                           request != nullptr ? request->notify : 0u))) {
        return *early;
    }
    if (request == nullptr || request->size > sizeof request->data) {
        return quorsim::kQuorInvalidArgument;
    }
    SelfCalState& state = SelfCalState::Instance();
    if (!state.Store(handleId, Generation::kV7, 0, 0, request->id, request->data, request->size)) {
        return quorsim::kQuorWriteRefused;
    }
    state.RecordV7Write(handleId, request->id, request->notify);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_NotifyFactoryEvent_r(int handleId, unsigned int timeoutMs,
                                           const FactoryEventReq* request) {
    if (auto early = Begin(__func__, handleId,
                           quorsim::Format("timeout=%u kind=%u event=%u", timeoutMs,
                                           request != nullptr ? request->kind : 0u,
                                           request != nullptr ? request->event : 0u))) {
        return *early;
    }
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    SelfCalState::Instance().RecordFactoryEvent(handleId, request->kind, request->event);
    return quorsim::kQuorOk;
}

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
