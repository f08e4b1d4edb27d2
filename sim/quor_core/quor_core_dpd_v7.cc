// QuorCore stand-in: the seventh-generation multi-mode RF DPD commands of the phone
// (quorsim/dpd_v7.h has the rule).

#include <cstring>
#include <memory>
#include <type_traits>

#include "bench/etdpd/dpd_v7_phone.h"
#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quor_core/test_mode_command.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

namespace etdpd = quorsim::etdpd;
using quorsim::ZeroAnswer;

namespace {

// Serves the seventh-generation DPD commands: capability queries, partial data writes, the start
// of a calibration and the reading of its results. The exported functions come mostly in pairs
// whose structures differ slightly, and shared helpers take up that difference. Control runs the
// same way through each: zero the outputs, begin the command on the bench with its field text,
// check the pointers, then call the phone model. If the phone refuses, the outputs are zeroed a
// second time so that nothing it wrote before refusing reaches the caller.
template <typename Capability>
QUOR_RESULT AnswerCapability(const char* function, int handleId, unsigned int timeoutMs,
                             unsigned short rat, Capability* capability, int most) {
    ZeroAnswer(capability);
    if (auto early = quorsim::BeginReadyCommand(
            function, handleId, quorsim::Format("timeout=%u rat=%u", timeoutMs, rat))) {
        return *early;
    }
    // The phone writes straight into the caller's entries and entryCount. The bound in most must
    // fit the entries array of the Capability type in use, as the phone can't learn the array's
    // length from the pointer.
    if (capability == nullptr || !etdpd::AnswerDpdV7Capability(handleId, rat, capability->entries,
                                                               most, &capability->entryCount)) {
        // A refusal may come after some entries were written, so the answer is wiped again before
        // the error is returned.
        ZeroAnswer(capability);
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

// Brings both block layouts into the full MmrfDpdV7BlockReq layout, so that the phone needs a
// single entry point. The withTrValues flag tells the phone which layout the caller used, because
// zeroed TR values alone wouldn't show whether they were sent.
template <typename Blocks>
QUOR_RESULT TakePartial(const char* function, int handleId, unsigned int timeoutMs,
                        const MmrfDpdV7PartialBwReq* bandwidths, const Blocks* blocks,
                        MmrfDpdV7PartialCnf* confirm, bool withTrValues) {
    ZeroAnswer(confirm);
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (bandwidths != nullptr) {
        fields += quorsim::Format(" rat=%u bws=%u", bandwidths->rat, bandwidths->bwCount);
    }
    if (auto early = quorsim::BeginReadyCommand(function, handleId, fields)) {
        return *early;
    }
    if (bandwidths == nullptr || blocks == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // The phone holds whole blocks; the plain form's have no TR values.
    auto whole = std::make_unique<MmrfDpdV7BlockReq>();
    // Every byte is set to zero, so the parts of a block that the plain form doesn't supply reach
    // the phone as zeros and not as leftover memory.
    std::memset(whole.get(), 0, sizeof *whole);
    // All kMmrfDpdV7PartialBlocks blocks are copied whatever bwCount says; choosing which of them
    // count is left to the phone.
    for (int b = 0; b < kMmrfDpdV7PartialBlocks; ++b) {
        // The test is made at compile time because the two assignments fit different types. A full
        // block is copied whole, while a plain block fills just the head of its counterpart.
        if constexpr (std::is_same_v<Blocks, MmrfDpdV7BlockReq>) {
            whole->blocks[b] = blocks->blocks[b];
        } else {
            whole->blocks[b].head = blocks->blocks[b];
        }
    }
    // The phone gets the local copy, which is freed when this function returns.
    if (!etdpd::TakeDpdV7Partial(handleId, *bandwidths, whole->blocks, withTrValues, confirm)) {
        ZeroAnswer(confirm);
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

// Both start forms meet here, with the performance check passed as a separate value because the
// plain request has no such member. The check is part of the field text even when the request is
// null, for example "timeout=500 check=0".
QUOR_RESULT Start(const char* function, int handleId, unsigned int timeoutMs,
                  const MmrfDpdV7StartReq* request, std::uint16_t performanceCheck,
                  MmrfDpdV7StartCnf* confirm) {
    ZeroAnswer(confirm);
    std::string fields = quorsim::Format("timeout=%u check=%u", timeoutMs, performanceCheck);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u last=%u bws=%u", request->rat, request->last,
                                  request->bwCount);
    }
    if (auto early = quorsim::BeginReadyCommand(function, handleId, fields)) {
        return *early;
    }
    // The three parts are evaluated from left to right, so the phone is called only with a request
    // and a confirm that exist.
    if (request == nullptr || confirm == nullptr ||
        !etdpd::StartDpdV7(handleId, *request, performanceCheck, confirm)) {
        ZeroAnswer(confirm);
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_MMRf_GetDpdRfCapability_V7_r(int handleId, unsigned int timeoutMs,
                                              unsigned short rat, MmrfDpdV7Capability* capability) {
    // The limit belongs to this capability type. The V7_2 form has its own constant, and swapping
    // the two would give the phone the wrong array length.
    return AnswerCapability(__func__, handleId, timeoutMs, rat, capability,
                            kMmrfDpdV7CapabilityEntries);
}

QUOR_RESULT QUOR_MMRf_GetDpdRfCapability_V7_2_r(int handleId, unsigned int timeoutMs,
                                                unsigned short rat,
                                                MmrfDpdV7_2Capability* capability) {
    return AnswerCapability(__func__, handleId, timeoutMs, rat, capability,
                            kMmrfDpdV7_2CapabilityEntries);
}

QUOR_RESULT QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V7_r(int handleId, unsigned int timeoutMs,
                                                       const MmrfDpdV7PartialBwReq* bandwidths,
                                                       const MmrfDpdV7PlainBlockReq* blocks,
                                                       MmrfDpdV7PartialCnf* confirm) {
    // The false marks the blocks as coming without TR values; the Ext form below passes true with
    // the full block type.
    return TakePartial(__func__, handleId, timeoutMs, bandwidths, blocks, confirm, false);
}

QUOR_RESULT QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V7_Ext_r(int handleId, unsigned int timeoutMs,
                                                           const MmrfDpdV7PartialBwReq* bandwidths,
                                                           const MmrfDpdV7BlockReq* blocks,
                                                           MmrfDpdV7PartialCnf* confirm) {
    return TakePartial(__func__, handleId, timeoutMs, bandwidths, blocks, confirm, true);
}

QUOR_RESULT QUOR_MMRf_StartDpdPaAndDpdFacCal_V7_r(int handleId, unsigned int timeoutMs,
                                                  const MmrfDpdV7StartReq* request,
                                                  MmrfDpdV7StartCnf* confirm) {
    // The plain form has no performance check to give, so it starts with 0.
    return Start(__func__, handleId, timeoutMs, request, 0, confirm);
}

QUOR_RESULT QUOR_MMRf_StartDpdPaAndDpdFacCal_V7_Ext_r(int handleId, unsigned int timeoutMs,
                                                      const MmrfDpdV7StartExtReq* request,
                                                      MmrfDpdV7StartCnf* confirm) {
    // Both members are read only if request exists. A null request goes on as null with check 0,
    // so Start still begins the command on the bench and then rejects it.
    return Start(__func__, handleId, timeoutMs, request == nullptr ? nullptr : &request->request,
                 request == nullptr ? 0 : request->performanceCheck, confirm);
}

QUOR_RESULT QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V7_r(int handleId, unsigned int timeoutMs,
                                                   const MmrfDpdV7ResultReq* request,
                                                   MmrfDpdV7ResultCnf* confirm) {
    ZeroAnswer(confirm);
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u bws=%u", request->rat, request->bwCount);
    }
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    // ReadDpdV7Results fills confirm itself and its return value decides whether that content is
    // kept or zeroed.
    if (request == nullptr || confirm == nullptr ||
        !etdpd::ReadDpdV7Results(handleId, *request, confirm)) {
        ZeroAnswer(confirm);
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
