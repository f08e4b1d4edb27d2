// QuorCore stand-in: the IMEI record count and the IMEI/IMEISV compose services over the
// phone's IMEI record layout (bench/identity_records.h).

#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/identity_records.h"
#include "bench/model/identity_state.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {
namespace {

using quorsim::Bench;
using quorsim::PhoneNeed;

// The records the phone's NVRAM database defines for the LID; nothing for an unknown LID.
std::optional<unsigned int> RecordCount(int handleId, const char* lid) {
    if (lid == nullptr) {
        return std::nullopt;
    }
    const quorsim::PhoneProfile profile = Bench::Instance().Phone(handleId)->Profile();
    const auto found = profile.nvramRecords.find(lid);
    if (found == profile.nvramRecords.end()) {
        return std::nullopt;
    }
    return found->second.recordCount;
}

}  // namespace

QUOR_RESULT QUOR_NVRAM_GetRecNum_r(int handleId, const char* lid, unsigned int* count) {
    quorsim::ClearOutputs(count);
    if (auto early = Bench::Instance().BeginTargetCommand(
            __func__, handleId, quorsim::Format("lid=%s", lid != nullptr ? lid : "(null)"),
            PhoneNeed::kReady)) {
        return *early;
    }
    const std::optional<unsigned int> records = RecordCount(handleId, lid);
    if (count == nullptr || !records) {
        return count == nullptr ? quorsim::kQuorInvalidArgument : quorsim::kQuorUnknownRecord;
    }
    *count = *records;
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MISC_GetIMEIRecNum_r(int handleId, unsigned int timeoutMs, unsigned short* count) {
    quorsim::ClearOutputs(count);
    if (auto early = Bench::Instance().BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    const std::optional<unsigned int> records = RecordCount(handleId, quorsim::kImeiLid);
    if (count == nullptr || !records) {
        return count == nullptr ? quorsim::kQuorInvalidArgument : quorsim::kQuorUnknownRecord;
    }
    *count = static_cast<unsigned short>(*records);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_NVRAM_Decompose_IMEISV_r(int handleId, ImeiSvRecord* record,
                                          const unsigned char* buffer, unsigned int length) {
    quorsim::ClearOutputs(record);
    if (auto early = Bench::Instance().BeginTargetCommand(
            __func__, handleId, quorsim::Format("length=%u", length), PhoneNeed::kNone)) {
        return *early;
    }
    return quorsim::DecomposeImeiSv(buffer, length, record) ? quorsim::kQuorOk
                                                            : quorsim::kQuorInvalidArgument;
}

QUOR_RESULT QUOR_NVRAM_Compose_IMEISV_ex_r(int handleId, const ImeiSvRecord* record,
                                           unsigned char* buffer, unsigned int length,
                                           unsigned char option) {
    quorsim::ClearOwnedBytes(buffer, length, 0, quorsim::kImeiRecordBytes);
    if (auto early = Bench::Instance().BeginTargetCommand(
            __func__, handleId, quorsim::Format("length=%u option=%u", length, option),
            PhoneNeed::kNone)) {
        return *early;
    }
    if (record == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::ComposeImeiSv(*record, buffer, length) ? quorsim::kQuorOk
                                                           : quorsim::kQuorInvalidArgument;
}

QUOR_RESULT QUOR_GetTargetHwidSwid_r(int handleId, unsigned int timeoutMs,
                                     const unsigned int* option, S_HWID_SWID_INFO* info) {
    quorsim::ClearOutputs(info);
    if (auto early = Bench::Instance().BeginTargetCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u option=%u", timeoutMs, option != nullptr ? *option : 0u),
            PhoneNeed::kReady)) {
        return *early;
    }
    if (info == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *info = quorsim::identity::Hwid(handleId);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_SetNvramHwidSwid_r(int handleId, unsigned int timeoutMs,
                                    const S_HWID_SWID_INFO* info) {
    if (auto early = Bench::Instance().BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (info == nullptr || info->hwidCount > QUORCalibrationLibrary::kHwidEntries) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::Identities().Update(handleId,
                                 [info](quorsim::IdentityState& state) { state.written = *info; });
    return quorsim::kQuorOk;
}

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
