// QuorCore stand-in: the capability queries and the calibration-item checksum. The phone
// answers from its capability profile (quorsim/capability.h); the checksum runs over the
// NVRAM records it holds, so it changes when calibration data is written.

#include <cstring>

#include "bench/model/bench.h"
#include "bench/model/capability_profile.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

namespace {

// The request names the record version and the item part's size; the confirm must hold the
// whole record.
QUOR_RESULT SendRecord(const QUOR_CAPABILITY_REQ_T* request, unsigned int requestSize,
                       void* confirm, unsigned int confirmSize, std::uint32_t version,
                       std::uint32_t itemBytes, const void* record, std::size_t recordSize) {
    // The request size must match exactly, not merely be large enough, and this is tested before
    // request is read.
    if (request == nullptr || requestSize != sizeof(QUOR_CAPABILITY_REQ_T) || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // Both numbers are fixed by the calling command: QUOR_MMRf_GetRfCapability_r, for example,
    // accepts only version 4 with size 508.
    if (request->version != version || request->size != itemBytes) {
        return quorsim::kQuorInvalidArgument;
    }
    // A short buffer has its own answer and receives nothing, not a truncated record. A larger one
    // is accepted, and its bytes beyond recordSize stay as the caller left them.
    if (confirmSize < recordSize) {
        return quorsim::kQuorBufferTooSmall;
    }
    std::memcpy(confirm, record, recordSize);
    return quorsim::kQuorOk;
}

// Runs before the arguments are checked, so a null request has to be printable: it shows as
// version 0 and size 0.
std::string RequestFields(unsigned int timeoutMs, const QUOR_CAPABILITY_REQ_T* request,
                          unsigned int confirmSize) {
    return quorsim::Format("timeout=%u version=%u size=%u out=%u", timeoutMs,
                           request != nullptr ? request->version : 0u,
                           request != nullptr ? request->size : 0u, confirmSize);
}

using quorsim::capability::CapabilityProfile;

// A capability query: the phone must be ready, then it sends the record its profile holds.
template <typename Record>
QUOR_RESULT AnswerCapability(const char* name, int handleId, unsigned int timeoutMs,
                             const QUOR_CAPABILITY_REQ_T* request, unsigned int requestSize,
                             void* confirm, unsigned int confirmSize, std::uint32_t version,
                             std::uint32_t itemBytes, Record CapabilityProfile::*record) {
    // The fields are built and the command begun before SendRecord checks anything, so malformed
    // requests go through BeginTargetCommand as well. name is the exported function's own
    // __func__.
    if (auto early = Bench::Instance().BeginTargetCommand(
            name, handleId, RequestFields(timeoutMs, request, confirmSize), PhoneNeed::kReady)) {
        return *early;
    }
    // The member pointer picks which record of the profile is sent. The size is taken with sizeof
    // on the member itself, so a record must hold its elements in place, as std::array does; a
    // std::vector member would give the size of the vector object instead.
    const CapabilityProfile profile = quorsim::capability::Profile(handleId);
    return SendRecord(request, requestSize, confirm, confirmSize, version, itemBytes,
                      (profile.*record).data(), sizeof(profile.*record));
}

// A C2K capability query: the words of the profile's record.
template <typename Words>
QUOR_RESULT AnswerC2kWords(const char* name, int handleId, unsigned int timeoutMs,
                           unsigned int* words, Words CapabilityProfile::*record) {
    if (auto early = Bench::Instance().BeginTargetCommand(
            name, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    // No buffer size comes with words, so the caller must provide room for the whole record. Null
    // is the only thing that can be refused here.
    if (words == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const CapabilityProfile profile = quorsim::capability::Profile(handleId);
    std::memcpy(words, (profile.*record).data(), sizeof(profile.*record));
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

// The confirm buffer is not cleared by this query: on a refusal it still holds what the caller
// passed in. The constants are the version and item size that SendRecord compares with the
// request.
QUOR_RESULT QUOR_MMRf_GetRfCapability_r(int handleId, unsigned int timeoutMs,
                                        const QUOR_CAPABILITY_REQ_T* request,
                                        unsigned int requestSize, void* confirm,
                                        unsigned int confirmSize) {
    return AnswerCapability(__func__, handleId, timeoutMs, request, requestSize, confirm,
                            confirmSize, 4, 508, &CapabilityProfile::mmrf);
}

// Same path as the multi-mode query, but for the profile's lte record, which is asked for with
// version 56 and size 268.
QUOR_RESULT QUOR_ERf_GetRfCapability_r(int handleId, unsigned int timeoutMs,
                                       const QUOR_CAPABILITY_REQ_T* request,
                                       unsigned int requestSize, void* confirm,
                                       unsigned int confirmSize) {
    return AnswerCapability(__func__, handleId, timeoutMs, request, requestSize, confirm,
                            confirmSize, 56, 268, &CapabilityProfile::lte);
}

// The output is cleared before the command begins, so an early answer does not leave old words to
// be taken for a capability.
QUOR_RESULT QUOR_C2K_QueryTargetCapability_r(int handleId, unsigned int timeoutMs,
                                             unsigned int* words) {
    quorsim::ClearOutputs(words);
    return AnswerC2kWords(__func__, handleId, timeoutMs, words, &CapabilityProfile::c2k);
}

// Differs from QUOR_C2K_QueryTargetCapability_r only in the profile record it copies, mmc2k in
// place of c2k.
QUOR_RESULT QUOR_MMC2K_QueryTargetCapability_r(int handleId, unsigned int timeoutMs,
                                               unsigned int* words) {
    quorsim::ClearOutputs(words);
    return AnswerC2kWords(__func__, handleId, timeoutMs, words, &CapabilityProfile::mmc2k);
}

QUOR_RESULT QUOR_MMRf_CalcCalItemsCheckSum_r(int handleId, unsigned int timeoutMs,
                                             MMRfTestCmd_CalItemsCheckSumCnf* confirm) {
    quorsim::ClearOutputs(confirm);
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // 64-bit FNV-1a over every stored record, in LID and record order.
    quorsim::SimulatedPhone* phone = bench.Phone(handleId);
    // This is the FNV-1a offset basis, so a phone with no stored records answers it unchanged:
    // 0xcbf29ce484222325, split into msb 0xcbf29ce4 and lsb 0x84222325.
    std::uint64_t sum = 14695981039346656037ull;
    for (const auto& definition : phone->Profile().nvramRecords) {
        // Record indexes start at 1 and include recordCount: a count of 3 reads records 1, 2 and
        // 3.
        for (std::uint16_t index = 1; index <= definition.second.recordCount; ++index) {
            // A record the phone does not hold adds nothing to the sum, not even a marker for the
            // gap.
            if (auto bytes = phone->Record(definition.first, index)) {
                for (const std::uint8_t byte : *bytes) {
                    // The byte is mixed in before the multiplication, which is what makes this the
                    // 1a variant; swapping the two steps changes the checksum. The product wraps
                    // modulo 2^64, as unsigned arithmetic defines.
                    sum = (sum ^ byte) * 1099511628211ull;
                }
            }
        }
    }
    confirm->lsb = static_cast<std::uint32_t>(sum);
    confirm->msb = static_cast<std::uint32_t>(sum >> 32);
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
