// QuorCore stand-in: the phone's maximum PA input power limits per RAT
// (bench/power_limit_state.h). The table calls pass the caller's entry array by pointer.

#include <vector>

#include "bench/mmrf/power_limit_state.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {
namespace {

// The RATs whose table the phone keeps: 5 LTE, 6 NR.
bool KnownRat(uint16_t rat) {
    // The three commands below share this test, so a RAT added here is accepted by the count, the
    // read and the write alike.
    return rat == 5 || rat == 6;
}

}  // namespace

// Gives the number of entries that the table read must then ask for. A null request is logged as
// RAT 0, which KnownRat would refuse in any case.
QUOR_RESULT QUOR_MMRf_QueryPowerLimitInfoCount_r(int handleId, unsigned int timeoutMs,
                                                 const PowerLimitCountReq* request,
                                                 unsigned int* count) {
    quorsim::ClearOutputs(count);
    if (auto early = quorsim::Bench::Instance().BeginTargetCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u rat=%u", timeoutMs, request != nullptr ? request->rat : 0u),
            quorsim::PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || count == nullptr || !KnownRat(request->rat)) {
        return quorsim::kQuorInvalidArgument;
    }
    *count = static_cast<unsigned int>(
        quorsim::PowerLimitState::Instance().Table(handleId, request->rat).size());
    return quorsim::kQuorOk;
}

// The table struct is const, but the array it points to is the caller's and is written through. It
// is not cleared beforehand, so a refusal leaves the caller's entries as they were.
QUOR_RESULT QUOR_MMRf_GetPowerLimitInfo_r(int handleId, unsigned int timeoutMs,
                                          const PowerLimitTableReq* request,
                                          const PowerLimitTable* table) {
    if (auto early = quorsim::Bench::Instance().BeginTargetCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u rat=%u count=%u", timeoutMs,
                            request != nullptr ? request->rat : 0u,
                            request != nullptr ? request->count : 0u),
            quorsim::PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || table == nullptr || !KnownRat(request->rat)) {
        return quorsim::kQuorInvalidArgument;
    }
    const auto held = quorsim::PowerLimitState::Instance().Table(handleId, request->rat);
    // The count must match the held table exactly, not just be large enough: with 3 entries held,
    // both 2 and 4 are answered with buffer too small. An empty table needs a count of 0 and
    // allows a null entry array.
    if (request->count != held.size() || (!held.empty() && table->entries == nullptr)) {
        return quorsim::kQuorBufferTooSmall;
    }
    for (size_t i = 0; i < held.size(); ++i) {
        table->entries[i] = held[i];
    }
    return quorsim::kQuorOk;
}

// The confirm is required, though after clearing nothing more is put into it here; success is told
// by the return value.
QUOR_RESULT QUOR_MMRf_WritePowerLimitInfo_r(int handleId, unsigned int timeoutMs,
                                            const PowerLimitTableReq* request,
                                            const PowerLimitTable* table,
                                            PowerLimitWriteCnf* confirm) {
    quorsim::ClearOutputs(confirm);
    if (auto early = quorsim::Bench::Instance().BeginTargetCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u rat=%u count=%u", timeoutMs,
                            request != nullptr ? request->rat : 0u,
                            request != nullptr ? request->count : 0u),
            quorsim::PhoneNeed::kReady)) {
        return *early;
    }
    // A null entry array is accepted only with a count of 0, which then hands an empty table to
    // Write.
    if (request == nullptr || table == nullptr || confirm == nullptr || !KnownRat(request->rat) ||
        (request->count != 0 && table->entries == nullptr)) {
        return quorsim::kQuorInvalidArgument;
    }
    // The entries are copied into a vector of exactly `count` items, so the caller's array must
    // really hold that many; its size cannot be checked here.
    std::vector<PowerLimitEntry> entries(table->entries, table->entries + request->count);
    quorsim::PowerLimitState::Instance().Write(handleId, request->rat, entries);
    return quorsim::kQuorOk;
}

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
