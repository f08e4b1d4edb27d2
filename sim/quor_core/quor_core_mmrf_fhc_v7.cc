// QuorCore stand-in: the V7 list-mode fast-hopping exchange of the LTE and NR phones and the
// Tx/Rx setting write of the V7 items (quorsim/mmrf_fhc_v7.h).

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "bench/mmrf/mmrf_caldata_store.h"
#include "bench/mmrf/mmrf_caldata_v8_state.h"
#include "bench/mmrf/mmrf_fhc_v7_exchange.h"
#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {
namespace {

using quorsim::Bench;
using quorsim::PhoneNeed;

// Zeroes the confirm, journals the command with its time-out and what `describe` says of the
// request, and answers early as the bench says; then an invalid argument for a missing record.
template <typename Request, typename Confirm, typename Describe>
std::optional<QUOR_RESULT> BeginWith(const char* function, int handleId, unsigned int timeoutMs,
                                     const Request* request, Confirm* confirm,
                                     Describe&& describe) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += describe(*request);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    return std::nullopt;
}

template <typename Request, typename Confirm>
std::optional<QUOR_RESULT> Begin(const char* function, int handleId, unsigned int timeoutMs,
                                 const Request* request, Confirm* confirm) {
    return BeginWith(function, handleId, timeoutMs, request, confirm, [](const Request& r) {
        return quorsim::Format(" rat=%u tx=%u sc=%u gbg=%u", r.ratAndMode,
                               static_cast<unsigned int>(r.tx.routeCount),
                               static_cast<unsigned int>(r.rxSc.routeCount),
                               static_cast<unsigned int>(r.rxGbg.routeCount));
    });
}

template <typename Request, typename Confirm>
std::optional<QUOR_RESULT> BeginTrxSetting(const char* function, int handleId,
                                           unsigned int timeoutMs, const Request* request,
                                           Confirm* confirm) {
    return BeginWith(function, handleId, timeoutMs, request, confirm, [](const Request& r) {
        return quorsim::Format(" rat=%u tx=%u", r.rat, static_cast<unsigned int>(r.txCount));
    });
}

// The wide form's count lists hold more routes than the phone runs in one round.
bool FitsNarrowForm(const MmrfFhcV7CountList<kFhcV72Counts>& list) {
    return list.routeCount <= kFhcV7Counts;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_MMRf_EN_FHC_V7_r(int handleId, unsigned int timeoutMs,
                                  const MmrfFhcV7Request* request, MmrfFhcV7Confirm* confirm) {
    if (auto early = Begin(__func__, handleId, timeoutMs, request, confirm)) {
        return *early;
    }
    return quorsim::RunFhcV7Request(Bench::Instance(), handleId, *request, confirm, false);
}

QUOR_RESULT QUOR_MMRf_EN_FHC_V7_2_r(int handleId, unsigned int timeoutMs,
                                    const MmrfFhcV72Request* request, MmrfFhcV72Confirm* confirm) {
    if (auto early = Begin(__func__, handleId, timeoutMs, request, confirm)) {
        return *early;
    }
    if (!FitsNarrowForm(request->tx) || !FitsNarrowForm(request->rxSc) ||
        !FitsNarrowForm(request->rxGbg)) {
        return quorsim::kQuorInvalidArgument;
    }
    // The same run as the narrow form, its confirm laid out wide.
    auto narrow = std::make_unique<MmrfFhcV7Request>();
    auto answer = std::make_unique<MmrfFhcV7Confirm>();
    std::memset(narrow.get(), 0, sizeof *narrow);
    std::memset(answer.get(), 0, sizeof *answer);
    narrow->ratAndMode = request->ratAndMode;
    narrow->switchTime = request->switchTime;
    narrow->txRxSwitchTime = request->txRxSwitchTime;
    narrow->rxMeasurementOffset = request->rxMeasurementOffset;
    auto copyList = [](const MmrfFhcV7CountList<kFhcV72Counts>& wide,
                       MmrfFhcV7CountList<kFhcV7Counts>* out) {
        out->routeCount = wide.routeCount;
        std::memcpy(out->count, wide.count, sizeof out->count);
    };
    copyList(request->tx, &narrow->tx);
    copyList(request->rxSc, &narrow->rxSc);
    copyList(request->rxGbg, &narrow->rxGbg);
    std::memcpy(narrow->txEntry, request->txEntry, sizeof narrow->txEntry);
    std::memcpy(narrow->rxScEntry, request->rxScEntry, sizeof narrow->rxScEntry);
    std::memcpy(narrow->rxGbgEntry, request->rxGbgEntry, sizeof narrow->rxGbgEntry);
    const QUOR_RESULT result =
        quorsim::RunFhcV7Request(Bench::Instance(), handleId, *narrow, answer.get(), true);
    auto wideList = [](const MmrfFhcV7CountList<kFhcV7Counts>& list,
                       MmrfFhcV7CountList<kFhcV72Counts>* out) {
        out->routeCount = list.routeCount;
        std::memcpy(out->count, list.count, sizeof list.count);
    };
    wideList(answer->tx, &confirm->tx);
    wideList(answer->rxSc, &confirm->rxSc);
    wideList(answer->rxGbg, &confirm->rxGbg);
    std::memcpy(confirm->txResult, answer->txResult, sizeof answer->txResult);
    std::memcpy(confirm->rxScResult, answer->rxScResult, sizeof answer->rxScResult);
    std::memcpy(confirm->rxGbgResult, answer->rxGbgResult, sizeof answer->rxGbgResult);
    return result;
}

QUOR_RESULT QUOR_MMRf_EnGetPaPdTempComp_V7_r(int handleId, unsigned int timeoutMs,
                                             const uint16_t* txEntryCount,
                                             MmrfFhcV7PaPdTemperatureConfirm* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    const std::string fields =
        quorsim::Format("timeout=%u count=%u", timeoutMs,
                        txEntryCount != nullptr ? static_cast<unsigned int>(*txEntryCount) : 0u);
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (txEntryCount == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::AnswerPaPdTemperature(handleId, *txEntryCount, confirm);
}

QUOR_RESULT QUOR_MMRf_EN_SetTRxSetting_V7_r(int handleId, unsigned int timeoutMs,
                                            const MmrfTrxSettingV7Request* request,
                                            MmrfTrxSettingV7Confirm* confirm) {
    if (auto early = BeginTrxSetting(__func__, handleId, timeoutMs, request, confirm)) {
        return *early;
    }
    if (const QUOR_RESULT rx = quorsim::HoldRxSetting(handleId, *request); rx != quorsim::kQuorOk) {
        return rx;
    }
    return quorsim::HoldTrxSetting(handleId, request->rat, request->lastRequest, request->txCount,
                                   request->tx, request->txBlock, false, request->rxType1Count,
                                   request->rxType2Count);
}

QUOR_RESULT QUOR_MMRf_EN_SetTRxSetting_V8_r(int handleId, unsigned int timeoutMs,
                                            const MmrfTrxSettingV8Request* request,
                                            MmrfTrxSettingV8Confirm* confirm) {
    if (auto early = BeginTrxSetting(__func__, handleId, timeoutMs, request, confirm)) {
        return *early;
    }
    quorsim::MmrfCalDataStore::Instance().KeepRequest(handleId, __func__, request, sizeof *request);
    if (quorsim::MmrfFhcV7State::Instance().TrxSettingV8Refused(handleId)) {
        std::snprintf(confirm->txStatus, sizeof confirm->txStatus, "%s", "tx store refused");
        return quorsim::kQuorOk;
    }
    QUOR_RESULT result = quorsim::HoldRxSetting(handleId, *request);
    if (result == quorsim::kQuorOk) {
        result = quorsim::HoldTrxSetting(handleId, request->rat, request->opMode, request->txCount,
                                         request->tx, request->txBlock, true, request->rxType1Count,
                                         request->rxType2Count);
    }
    if (result == quorsim::kQuorOk) {
        quorsim::MmrfCalDataV8State::Instance().HoldTrxSetting(handleId, *request);
    }
    confirm->status = result == quorsim::kQuorOk ? 1 : 0;
    return result;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
