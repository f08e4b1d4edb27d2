// QuorCore stand-in: the WCDMA fast-hopping sweep of the oldest (general, extended and eLNA
// requests, one band polled for its answer) and the V3, V5 and V7 test interfaces. A start
// keeps the entries of its request and runs each band with the band's Tx record and path-loss
// blocks of its entry, which the phone then holds as after a write; the answer is the phone's
// results of the sweep evaluated on the model (quorsim/wcdma_fhc.h), refused before any start.

#include <cstring>
#include <iterator>
#include <type_traits>
#include <vector>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/wcdma/wcdma_bands.h"
#include "bench/wcdma/wcdma_caldata_state.h"
#include "bench/wcdma/wcdma_fhc_state.h"
#include "bench/wcdma/wcdma_phone_state.h"
#include "bench/wcdma/wcdma_truth.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

namespace {

constexpr int kRxmPath = 1;
constexpr int kRxdPath = 2;

bool PhoneHasBand(int handle, int band) {
    return quorsim::PhoneHasWcdmaBand(Bench::Instance().Rf().Truth(handle), band);
}

template <typename Entry>
bool ValidEntry(int handle, const Entry& entry) {
    constexpr std::size_t steps = std::size(Entry{}.paMode);
    if (!PhoneHasBand(handle, entry.band) || entry.frequencySteps > kWcdmaFhcFrequencySteps ||
        entry.powerSteps > steps || entry.tx.levels.levelCount > kWcdmaPaOctLevels) {
        return false;
    }
    for (std::size_t s = 0; s < entry.powerSteps; ++s) {
        if (entry.paMode[s] > 2) {
            return false;
        }
        if constexpr (std::is_same_v<Entry, WcdmaFhcV3RequestEntry>) {
            if (entry.fixGainIndex[s] > 2) {
                return false;
            }
        }
        if constexpr (std::is_same_v<Entry, WcdmaFhcV7RequestEntry>) {
            if (entry.rxPowerMode[s] > 2) {
                return false;
            }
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

// A sweep request of either generation: its entries put in force and kept.
template <typename Request>
QUOR_RESULT StartSweep(const char* function, int handleId, unsigned int timeoutMs,
                       const Request* request) {
    constexpr std::size_t places = std::size(Request{}.entries);
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" count=%u form=%u slots=%u", request->count, request->form,
                                  request->stepSlots);
        for (std::size_t e = 0; e < request->count && e < places; ++e) {
            fields +=
                quorsim::Format(" band=%u freq=%u power=%u", request->entries[e].band,
                                request->entries[e].frequencySteps, request->entries[e].powerSteps);
        }
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || request->count == 0 || request->count > places) {
        return quorsim::kQuorInvalidArgument;
    }
    for (std::size_t e = 0; e < request->count; ++e) {
        if (!ValidEntry(handleId, request->entries[e]) ||
            request->bands[e] != request->entries[e].band) {
            return quorsim::kQuorInvalidArgument;
        }
    }
    std::vector<quorsim::WcdmaFhcSweptEntry> entries;
    for (std::size_t e = 0; e < request->count; ++e) {
        const auto& entry = request->entries[e];
        // The V7 entry carries no blocks: the phone receives with those it holds.
        if constexpr (!std::is_same_v<Request, WcdmaFhcV7Request>) {
            HoldBlock(handleId, entry.rxm, kRxmPath);
            HoldBlock(handleId, entry.rxd, kRxdPath);
        }
        if (entry.tx.band != 0) {
            quorsim::WcdmaPhoneState::Instance().SetTxRecord(handleId, entry.band, entry.tx);
        }
        if constexpr (std::is_same_v<Request, WcdmaFhcV5Request>) {
            entries.push_back(quorsim::SweptEntryOf(handleId, entry));
        } else if constexpr (std::is_same_v<Request, WcdmaFhcV7Request>) {
            entries.push_back(quorsim::SweptEntryOf(entry));
        } else {
            entries.push_back(quorsim::SweptEntryOf(entry));
        }
    }
    quorsim::WcdmaFhcRuns().Update(
        handleId, [&entries](quorsim::WcdmaFhcRun& run) { run.entries = entries; });
    return quorsim::kQuorOk;
}

// The answer of the last sweep, in the generation's result.
template <typename Result, typename Answer>
QUOR_RESULT AnswerSweep(const char* function, int handleId, unsigned int timeoutMs, Result* result,
                        Answer answerOf) {
    if (result != nullptr) {
        std::memset(result, 0, sizeof *result);
    }
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            function, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (result == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    if (quorsim::TakeWcdmaFhcBusyPoll(handleId)) {
        return quorsim::kQuorBusy;
    }
    const std::optional<Result> answer = answerOf(bench, handleId);
    if (!answer) {
        return quorsim::kQuorInvalidArgument;
    }
    *result = *answer;
    return quorsim::kQuorOk;
}

// A sweep of the oldest interfaces: one band, its Tx steps and the LNA mode of each Rx point
// kept; the band's path-loss tables and Tx data stay as the phone holds them.
// The part of a request the sweep's checks read.
const WcdmaFhcGeneralRequest& HeadOf(const WcdmaFhcGeneralRequest& request) {
    return request;
}
const WcdmaFhcGeneralRequest& HeadOf(const WcdmaFhcExtendedRequest& request) {
    return request.general;
}
const WcdmaFhcElnaRequest& HeadOf(const WcdmaFhcElnaRequest& request) {
    return request;
}

template <typename Request>
QUOR_RESULT StartLnaModeSweep(const char* function, int handleId, unsigned int timeoutMs,
                              const Request* whole) {
    const auto* request = whole == nullptr ? nullptr : &HeadOf(*whole);
    const std::string fields =
        request == nullptr
            ? quorsim::Format("timeout=%u", timeoutMs)
            : quorsim::Format("timeout=%u band=%u freq=%u power=%u", timeoutMs, request->band[0],
                              request->frequencySteps, request->powerSteps);
    if (auto early =
            Bench::Instance().BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || !PhoneHasBand(handleId, request->band[0]) ||
        request->frequencySteps == 0 || request->frequencySteps > kWcdmaFhcFrequencySteps ||
        request->powerSteps > kWcdmaFhcRequestSteps) {
        return quorsim::kQuorInvalidArgument;
    }
    for (std::size_t s = 0; s < request->powerSteps; ++s) {
        if (request->paMode[s] > 2) {
            return quorsim::kQuorInvalidArgument;
        }
    }
    quorsim::WcdmaFhcSweptEntry entry;
    if constexpr (std::is_same_v<Request, WcdmaFhcGeneralRequest>) {
        entry = quorsim::SweptEntryOf(handleId, *whole);
    } else {
        entry = quorsim::SweptEntryOf(*whole);
    }
    quorsim::WcdmaFhcRuns().Update(handleId,
                                   [&entry](quorsim::WcdmaFhcRun& run) { run.entries = {entry}; });
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_3Grf_FHC_NoWaitResult_r(int handleId, unsigned int timeoutMs,
                                         const WcdmaFhcGeneralRequest* request) {
    return StartLnaModeSweep(__func__, handleId, timeoutMs, request);
}

QUOR_RESULT QUOR_3Grf_FHC_StartEx_r(int handleId, unsigned int timeoutMs,
                                    const WcdmaFhcExtendedRequest* request) {
    return StartLnaModeSweep(__func__, handleId, timeoutMs, request);
}

QUOR_RESULT QUOR_3Grf_FHC_ELNA_r(int handleId, unsigned int timeoutMs,
                                 const WcdmaFhcElnaRequest* request) {
    return StartLnaModeSweep(__func__, handleId, timeoutMs, request);
}

QUOR_RESULT QUOR_3Grf_QueryFHCResult_r(int handleId, unsigned int timeoutMs,
                                       WcdmaFhcGeneralResult* result) {
    return AnswerSweep(__func__, handleId, timeoutMs, result, quorsim::WcdmaFhcGeneralPhoneResult);
}

QUOR_RESULT QUOR_3Grf_QueryFHCResultEx_r(int handleId, unsigned int timeoutMs,
                                         WcdmaFhcExtendedResult* result) {
    return AnswerSweep(__func__, handleId, timeoutMs, result, quorsim::WcdmaFhcExtendedPhoneResult);
}

QUOR_RESULT QUOR_3Grf_FhcV3_r(int handleId, unsigned int timeoutMs,
                              const WcdmaFhcV3Request* request) {
    return StartSweep(__func__, handleId, timeoutMs, request);
}

QUOR_RESULT QUOR_3Grf_FhcV5_r(int handleId, unsigned int timeoutMs,
                              const WcdmaFhcV5Request* request) {
    return StartSweep(__func__, handleId, timeoutMs, request);
}

// The V7 sweep answers its start: the request is kept and put in force as the V5 start does
// (without blocks), and the answer follows at once.
QUOR_RESULT QUOR_3Grf_FhcV7_r(int handleId, unsigned int timeoutMs,
                              const WcdmaFhcV7Request* request, WcdmaFhcV7Result* result) {
    if (result != nullptr) {
        std::memset(result, 0, sizeof *result);
    }
    const QUOR_RESULT started = StartSweep(__func__, handleId, timeoutMs, request);
    if (started != quorsim::kQuorOk) {
        return started;
    }
    if (result == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const std::optional<WcdmaFhcV7Result> answer =
        quorsim::WcdmaFhcV7PhoneResult(Bench::Instance(), handleId);
    if (!answer) {
        return quorsim::kQuorInvalidArgument;
    }
    *result = *answer;
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_3Grf_GetFhcResultV5_r(int handleId, unsigned int timeoutMs,
                                       WcdmaFhcV5Result* result) {
    return AnswerSweep(__func__, handleId, timeoutMs, result, quorsim::WcdmaFhcV5PhoneResult);
}

QUOR_RESULT QUOR_3Grf_GetFhcResultV3_r(int handleId, unsigned int timeoutMs,
                                       WcdmaFhcV3Result* result) {
    return AnswerSweep(__func__, handleId, timeoutMs, result, quorsim::WcdmaFhcV3PhoneResult);
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
