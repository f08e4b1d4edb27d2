// QuorCore stand-in: the WCDMA fast-hopping sweep of the V3 test interface. A start keeps the
// entries of its request and runs each band with the band's Tx record and path-loss blocks of
// its entry, which the phone then holds as after a write; the answer is the phone's results of
// the sweep evaluated on the model (quorsim/wcdma_fhc.h), refused before any start.

#include <cstring>
#include <vector>

#include "bench/bench.h"
#include "bench/text_format.h"
#include "bench/wcdma_bands.h"
#include "bench/wcdma_caldata_state.h"
#include "bench/wcdma_fhc_state.h"
#include "bench/wcdma_phone_state.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

namespace {

constexpr int kRxmPath = 1;
constexpr int kRxdPath = 2;

bool ValidEntry(const WcdmaFhcV3RequestEntry& entry) {
    if (quorsim::FindWcdmaBand(entry.band) == nullptr ||
        entry.frequencySteps > kWcdmaFhcFrequencySteps ||
        entry.powerSteps > kWcdmaFhcV3PowerSteps ||
        entry.tx.levels.levelCount > kWcdmaPaOctLevels) {
        return false;
    }
    for (std::size_t s = 0; s < entry.powerSteps; ++s) {
        if (entry.paMode[s] > 2 || entry.fixGainIndex[s] > 2) {
            return false;
        }
    }
    return entry.tx.band == 0 || entry.tx.band == entry.band;
}

void HoldBlock(int handle, const WcdmaRxPathLossBlockV3& block, int path) {
    if (block.band == 0) {
        return;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&block);
    quorsim::WcdmaCalDataStates().Update(handle, [&](quorsim::WcdmaCalDataState& held) {
        held.rxBlocks[{block.band, path}] = std::vector<std::uint8_t>(bytes, bytes + sizeof block);
    });
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_3Grf_FhcV3_r(int handleId, unsigned int timeoutMs,
                              const WcdmaFhcV3Request* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" count=%u form=%u slots=%u", request->count, request->form,
                                  request->stepSlots);
        for (std::size_t e = 0; e < request->count && e < kWcdmaFhcV3Bands; ++e) {
            fields +=
                quorsim::Format(" band=%u freq=%u power=%u", request->entries[e].band,
                                request->entries[e].frequencySteps, request->entries[e].powerSteps);
        }
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || request->count == 0 || request->count > kWcdmaFhcV3Bands) {
        return quorsim::kQuorInvalidArgument;
    }
    for (std::size_t e = 0; e < request->count; ++e) {
        if (!ValidEntry(request->entries[e]) || request->bands[e] != request->entries[e].band) {
            return quorsim::kQuorInvalidArgument;
        }
    }
    std::vector<WcdmaFhcV3RequestEntry> entries(request->entries,
                                                request->entries + request->count);
    for (const WcdmaFhcV3RequestEntry& entry : entries) {
        HoldBlock(handleId, entry.rxm, kRxmPath);
        HoldBlock(handleId, entry.rxd, kRxdPath);
        if (entry.tx.band != 0) {
            quorsim::WcdmaPhoneState::Instance().SetTxRecord(handleId, entry.band, entry.tx);
        }
    }
    quorsim::WcdmaFhcRuns().Update(
        handleId, [&entries](quorsim::WcdmaFhcRun& run) { run.entries = entries; });
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_3Grf_GetFhcResultV3_r(int handleId, unsigned int timeoutMs,
                                       WcdmaFhcV3Result* result) {
    if (result != nullptr) {
        std::memset(result, 0, sizeof *result);
    }
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (result == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const std::optional<WcdmaFhcV3Result> answer = quorsim::WcdmaFhcV3PhoneResult(bench, handleId);
    if (!answer) {
        return quorsim::kQuorInvalidArgument;
    }
    *result = *answer;
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
