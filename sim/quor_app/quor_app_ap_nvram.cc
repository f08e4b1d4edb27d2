// QuorApp stand-in: the application processor's NVRAM, reached while the phone is connected
// to the application processor (its modem detached). The calls without a handle reach the
// phone of the calling thread's last command.

#include <cstring>
#include <string>
#include <vector>

#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/co_clock_state.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quorsim/co_clock.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::CoClockState;
using quorsim::PhoneNeed;

namespace {

struct ApField {
    const char* name;
    std::uint32_t offset;
    std::uint32_t size;
};
constexpr ApField kApFields[] = {
    {"gps_tcxo_type", 0, 1}, {"C0", 4, 4}, {"C1", 8, 4}, {"initU", 12, 4}, {"lastU", 16, 4},
};

const ApField* FindApField(const char* field) {
    for (const ApField& row : kApFields) {
        if (field != nullptr && std::strcmp(row.name, field) == 0) {
            return &row;
        }
    }
    return nullptr;
}

bool IsApLid(const char* lid) {
    return lid != nullptr && std::strcmp(lid, quorsim::kGpsCoClockApLid) == 0;
}

// Journals the call and answers for a phone on the application processor.
std::optional<QUOR_RESULT> BeginApCall(const char* function, int handle, std::string fields) {
    Bench& bench = Bench::Instance();
    if (auto early =
            bench.BeginTargetCommand(function, handle, std::move(fields), PhoneNeed::kReady)) {
        return early;
    }
    if (!CoClockState::Instance().ModemDetached(handle)) {
        return quorsim::kQuorTargetNotConnected;
    }
    return std::nullopt;
}

std::optional<QUOR_RESULT> BeginApRecordCall(const char* function, int handle, const char* lid) {
    if (auto early =
            BeginApCall(function, handle, quorsim::Format("lid=%s", lid != nullptr ? lid : ""))) {
        return early;
    }
    if (!IsApLid(lid) || CoClockState::Instance().ApRecord(handle).empty()) {
        return quorsim::kQuorUnknownRecord;
    }
    return std::nullopt;
}

// A field access on a caller's buffer of the AP record.
std::optional<QUOR_RESULT> BeginApFieldCall(const char* function, const char* lid,
                                            const char* field, unsigned int length, bool hasValue,
                                            unsigned int valueSize, const ApField** place) {
    const int handle = Bench::LastTargetHandleOfThread();
    if (auto early = BeginApRecordCall(function, handle, lid)) {
        return early;
    }
    *place = FindApField(field);
    if (*place == nullptr) {
        return quorsim::kQuorUnknownRecord;
    }
    if (!hasValue || valueSize < (*place)->size || length < (*place)->offset + (*place)->size) {
        return quorsim::kQuorInvalidArgument;
    }
    return std::nullopt;
}

}  // namespace

extern "C" {

QUOR_RESULT SP_QUOR_Wrapper_NVRAM_Init_rW(int handleId, const wchar_t* databasePath,
                                          unsigned int* result) {
    if (result != nullptr) {
        *result = 0;
    }
    if (auto early = BeginApCall(__func__, handleId, "")) {
        return *early;
    }
    return databasePath != nullptr && result != nullptr ? quorsim::kQuorOk
                                                        : quorsim::kQuorInvalidArgument;
}

QUOR_RESULT SP_QUOR_Wrapper_NVRAM_QueryIsLIDExist(const char* lid) {
    if (auto early = BeginApRecordCall(__func__, Bench::LastTargetHandleOfThread(), lid)) {
        return *early;
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_Wrapper_NVRAM_GetRecLen(const char* lid, unsigned int* length) {
    if (length != nullptr) {
        *length = 0;
    }
    const int handle = Bench::LastTargetHandleOfThread();
    if (auto early = BeginApRecordCall(__func__, handle, lid)) {
        return *early;
    }
    if (length == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *length = static_cast<unsigned int>(CoClockState::Instance().ApRecord(handle).size());
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_Wrapper_NVRAM_Read_r(int handleId, unsigned int timeoutMs,
                                         const ApNvramReadReq* request, ApNvramReadCnf* confirm) {
    (void)timeoutMs;
    if (auto early =
            BeginApRecordCall(__func__, handleId, request != nullptr ? request->lid : nullptr)) {
        return *early;
    }
    const std::vector<std::uint8_t> record = CoClockState::Instance().ApRecord(handleId);
    if (confirm == nullptr || confirm->buffer == nullptr || confirm->length < record.size() ||
        request->recordIndex != 1) {
        return quorsim::kQuorInvalidArgument;
    }
    std::memcpy(confirm->buffer, record.data(), record.size());
    confirm->length = static_cast<std::uint32_t>(record.size());
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_Wrapper_NVRAM_GetRecFieldValue(const char* lid, const char* field,
                                                   const unsigned char* buffer, unsigned int length,
                                                   void* value, unsigned int valueSize) {
    if (value != nullptr) {
        std::memset(value, 0, valueSize);
    }
    const ApField* place = nullptr;
    if (auto early = BeginApFieldCall(__func__, lid, field, length,
                                      value != nullptr && buffer != nullptr, valueSize, &place)) {
        return *early;
    }
    std::memcpy(value, buffer + place->offset, place->size);
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_Wrapper_NVRAM_SetRecFieldValue(const char* lid, const char* field,
                                                   unsigned char* buffer, unsigned int length,
                                                   const void* value, unsigned int valueSize) {
    // The field's bytes of the caller's image are the call's; the rest of the image stays.
    if (const ApField* owned = IsApLid(lid) ? FindApField(field) : nullptr) {
        quorsim::ClearOwnedBytes(buffer, length, owned->offset, owned->size);
    }
    const ApField* place = nullptr;
    if (auto early = BeginApFieldCall(__func__, lid, field, length,
                                      value != nullptr && buffer != nullptr, valueSize, &place)) {
        return *early;
    }
    std::memcpy(buffer + place->offset, value, place->size);
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_Wrapper_NVRAM_Write_r(int handleId, unsigned int timeoutMs,
                                          const ApNvramWriteReq* request) {
    (void)timeoutMs;
    if (auto early =
            BeginApRecordCall(__func__, handleId, request != nullptr ? request->lid : nullptr)) {
        return *early;
    }
    const std::vector<std::uint8_t> record = CoClockState::Instance().ApRecord(handleId);
    if (request->buffer == nullptr || request->length != record.size() ||
        request->recordIndex != 1) {
        return quorsim::kQuorInvalidArgument;
    }
    CoClockState::Instance().SetApRecord(
        handleId, std::vector<std::uint8_t>(request->buffer, request->buffer + request->length));
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
