// QuorCore stand-in: the WCDMA DPD factory calibration of the three command generations, over
// the phone's PA control tables and its PA model (quorsim/wcdma_dpd.h).

#include <cstring>
#include <type_traits>

#include "bench/model/bench.h"
#include "bench/c2k/c2k_dpd_state.h"
#include "bench/model/text_format.h"
#include "bench/wcdma/wcdma_bands.h"
#include "bench/wcdma/wcdma_dpd_state.h"
#include "bench/wcdma/wcdma_truth.h"
#include "platform/sibling_exports.h"
#include "quor_core/quor_core_lte_dpd.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
using quorsim::WcdmaDpdState;

namespace {

constexpr int kStatusOk = 1;
constexpr int kStatusInvalid = 0;
constexpr int kStatusNotCalibrated = 3;

bool PhoneHasBand(int handle, int band) {
    return quorsim::PhoneHasWcdmaBand(Bench::Instance().Rf().Truth(handle), band);
}

template <typename Field>
Field Answered(int own, int fault) {
    return static_cast<Field>(fault >= 0 ? fault : own);
}

template <typename Request, typename Confirm>
QUOR_RESULT SetPartial(const char* function, int handleId, unsigned int timeoutMs,
                       const Request* request, Confirm* confirm, unsigned int capacity) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u tables=%u", request->ratBit, request->tableCount);
    }
    if (auto early = bench.BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || request->tableCount > capacity) {
        return quorsim::kQuorInvalidArgument;
    }
    int status = kStatusOk;
    quorsim::WcdmaDpdStates().Update(handleId, [&](WcdmaDpdState& state) {
        for (unsigned int k = 0; k < request->tableCount; ++k) {
            const WcdmaDpdPaControlTable& table = request->tables[k];
            if (!PhoneHasBand(handleId, table.band)) {
                status = kStatusInvalid;
                continue;
            }
            state.held[table.band] = table;
            state.calibrated.erase(table.band);
        }
        confirm->bandCount = static_cast<uint16_t>(request->tableCount + state.faults.countOffset);
        confirm->status =
            Answered<decltype(confirm->status)>(status, state.faults.setPartialStatus);
    });
    return quorsim::kQuorOk;
}

template <typename Request, typename Confirm>
QUOR_RESULT Start(const char* function, int handleId, unsigned int timeoutMs,
                  const Request* request, Confirm* confirm, unsigned int capacity) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u bands=%u", request->ratBit, request->bandCount);
        for (unsigned int k = 0; k < request->bandCount && k < capacity; ++k) {
            fields += quorsim::Format(" (%u,%u,%d)", request->triples[k].band,
                                      request->triples[k].tpcUarfcn,
                                      request->triples[k].wantedPowerOffset);
        }
    }
    if (auto early = bench.BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || request->bandCount > capacity) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::WcdmaDpdStates().Update(handleId, [&](WcdmaDpdState& state) {
        int status = kStatusOk;
        for (unsigned int k = 0; k < request->bandCount && status == kStatusOk; ++k) {
            const WcdmaDpdBandTriple& triple = request->triples[k];
            const quorsim::WcdmaBand* band = quorsim::FindWcdmaBand(triple.band);
            if (state.held.count(triple.band) == 0 || band == nullptr ||
                triple.tpcUarfcn < band->uplinkFirst || triple.tpcUarfcn > band->uplinkLast) {
                status = kStatusNotCalibrated;
                confirm->band = triple.band;
                continue;
            }
            state.calibrated.insert(triple.band);
        }
        confirm->status = Answered<decltype(confirm->status)>(status, state.faults.startStatus);
    });
    return quorsim::kQuorOk;
}

template <typename Request, typename Confirm>
QUOR_RESULT GetAll(const char* function, int handleId, unsigned int timeoutMs,
                   const Request* request, Confirm* confirm, unsigned int capacity, bool wide) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u bands=%u", request->ratBit, request->bandCount);
    }
    if (auto early = bench.BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || request->bandCount > capacity) {
        return quorsim::kQuorInvalidArgument;
    }
    const WcdmaDpdState state = quorsim::WcdmaDpdStates().Get(handleId);
    int status = kStatusOk;
    for (unsigned int k = 0; k < request->bandCount; ++k) {
        const int band = request->bands[k];
        if (state.calibrated.count(band) == 0) {
            status = kStatusInvalid;
            continue;
        }
        const quorsim::WcdmaDpdAnswer answer =
            quorsim::WcdmaDpdAnswerOf(handleId, state.held.at(band), wide);
        auto& result = confirm->results[k];
        result.table = answer.table;
        constexpr size_t kTx =
            sizeof result.txPathCompensation / sizeof result.txPathCompensation[0];
        for (size_t i = 0; i < kTx; ++i) {
            result.txPathCompensation[i] = static_cast<int16_t>(answer.txPath[i]);
        }
        using Am = std::remove_reference_t<decltype(result.amGain[0][0][0])>;
        using Pm = std::remove_reference_t<decltype(result.pmGain[0][0][0])>;
        for (int s = 0; s < kWcdmaDpdSubbands; ++s) {
            for (int g = 0; g < kWcdmaDpdGainNumbers; ++g) {
                for (int p = 0; p < kWcdmaDpdGainPoints; ++p) {
                    result.amGain[s][g][p] = static_cast<Am>(answer.am[s][g][p]);
                    result.pmGain[s][g][p] = static_cast<Pm>(answer.pm[s][g][p]);
                }
            }
        }
    }
    if (state.faults.swapFirstTwoResults && request->bandCount >= 2) {
        std::swap(confirm->results[0], confirm->results[1]);
    }
    confirm->bandCount = static_cast<uint16_t>(request->bandCount + state.faults.countOffset);
    confirm->status = Answered<decltype(confirm->status)>(status, state.faults.getAllStatus);
    return quorsim::kQuorOk;
}

constexpr uint16_t kC2kRatMask = 0x0004;

// A start request's band positions also carry their channel and wanted offset.
template <typename Request>
std::string StartFields(const Request& /*request*/, unsigned int /*k*/) {
    return "";
}
std::string StartFields(const C2kDpdStartRequest& request, unsigned int k) {
    return quorsim::Format("(%u,%d)", request.band[k].channel, request.band[k].wantedPowerOffset);
}

// Every form of a V3 buffer begins with the RAT mask.
template <typename Request>
bool IsC2k(const Request* request) {
    return request != nullptr && request->c2k.ratMask == kC2kRatMask;
}

template <typename Request, typename Confirm, typename Body>
QUOR_RESULT C2kCommand(const char* function, int handleId, unsigned int timeoutMs,
                       const Request& request, Confirm* confirm, Body body) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    std::string fields = quorsim::Format("timeout=%u rat=%u mode=%u bands=%u", timeoutMs,
                                         request.ratMask, request.mode, request.bandCount);
    for (unsigned int k = 0; k < request.bandCount && k < kC2kDpdBandEntries; ++k) {
        fields += quorsim::Format(" %u", request.bandClass[k]) + StartFields(request, k);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    return body(handleId, request, confirm);
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V2_r(int handleId, unsigned int timeoutMs,
                                                       const WcdmaDpdSetPartialRequestV2* request,
                                                       WcdmaDpdSetPartialConfirmV2* confirm) {
    // The LTE records share the buffer; the RAT bit at its head tells them apart.
    if (request != nullptr && request->ratBit == kLteDpdRatBit) {
        return LteDpdSetPartialV2(__func__, handleId, timeoutMs, request, confirm);
    }
    return SetPartial(__func__, handleId, timeoutMs, request, confirm, 5);
}

QUOR_RESULT QUOR_MMRf_StartDpdPaAndDpdFacCal_V2_r(int handleId, unsigned int timeoutMs,
                                                  const WcdmaDpdStartRequestV2* request,
                                                  WcdmaDpdStartConfirmV2* confirm) {
    // The LTE records share the buffer; the RAT bit at its head tells them apart.
    if (request != nullptr && request->ratBit == kLteDpdRatBit) {
        return LteDpdStartV2(__func__, handleId, timeoutMs, request, confirm);
    }
    return Start(__func__, handleId, timeoutMs, request, confirm, 5);
}

QUOR_RESULT QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V2_r(int handleId, unsigned int timeoutMs,
                                                   const WcdmaDpdGetAllRequestV2* request,
                                                   WcdmaDpdGetAllConfirmV2* confirm) {
    // The LTE records share the buffer; the RAT bit at its head tells them apart.
    if (request != nullptr && request->ratBit == kLteDpdRatBit) {
        return LteDpdGetAllV2(__func__, handleId, timeoutMs, request, confirm);
    }
    return GetAll(__func__, handleId, timeoutMs, request, confirm, 5, true);
}

// The third generation serves C2K too: a request headed by the C2K RAT mask goes to the C2K
// DPD calibration (quorsim/c2k_dpd.h).
QUOR_RESULT QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r(int handleId, unsigned int timeoutMs,
                                                       const MmrfDpdV3SetPartialRequest* request,
                                                       MmrfDpdV3SetPartialConfirm* confirm) {
    if (IsC2k(request)) {
        return C2kCommand(__func__, handleId, timeoutMs, request->c2k, &confirm->c2k,
                          &quorsim::C2kDpdSetPartial);
    }
    if (request != nullptr && request->wcdma.ratBit == kLteDpdRatBit) {
        return LteDpdSetPartialV3(__func__, handleId, timeoutMs, &request->wcdma,
                                  confirm ? &confirm->wcdma : nullptr);
    }
    return SetPartial(__func__, handleId, timeoutMs, request ? &request->wcdma : nullptr,
                      confirm ? &confirm->wcdma : nullptr, 5);
}

QUOR_RESULT QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r(int handleId, unsigned int timeoutMs,
                                                  const MmrfDpdV3StartRequest* request,
                                                  MmrfDpdV3StartConfirm* confirm) {
    if (IsC2k(request)) {
        return C2kCommand(__func__, handleId, timeoutMs, request->c2k, &confirm->c2k,
                          &quorsim::C2kDpdStart);
    }
    if (request != nullptr && request->wcdma.ratBit == kLteDpdRatBit) {
        return LteDpdStartV3(__func__, handleId, timeoutMs, &request->wcdma,
                             confirm ? &confirm->wcdma : nullptr);
    }
    return Start(__func__, handleId, timeoutMs, request ? &request->wcdma : nullptr,
                 confirm ? &confirm->wcdma : nullptr, 5);
}

QUOR_RESULT QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r(int handleId, unsigned int timeoutMs,
                                                   const MmrfDpdV3GetAllRequest* request,
                                                   MmrfDpdV3GetAllConfirm* confirm) {
    if (IsC2k(request)) {
        return C2kCommand(__func__, handleId, timeoutMs, request->c2k, &confirm->c2k,
                          &quorsim::C2kDpdGetAll);
    }
    if (request != nullptr && request->wcdma.ratBit == kLteDpdRatBit) {
        return LteDpdGetAllV3(__func__, handleId, timeoutMs, &request->wcdma,
                              confirm ? &confirm->wcdma : nullptr);
    }
    return GetAll(__func__, handleId, timeoutMs, request ? &request->wcdma : nullptr,
                  confirm ? &confirm->wcdma : nullptr, 5, false);
}

QUOR_RESULT QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V5_r(int handleId, unsigned int timeoutMs,
                                                       const WcdmaDpdSetPartialRequestV5* request,
                                                       WcdmaDpdSetPartialConfirmV5* confirm) {
    if (request != nullptr && request->ratBit == kLteDpdRatBit) {
        return LteDpdSetPartialV5(__func__, handleId, timeoutMs, request, confirm);
    }
    return SetPartial(__func__, handleId, timeoutMs, request, confirm, 8);
}

QUOR_RESULT QUOR_MMRf_StartDpdPaAndDpdFacCal_V5_r(int handleId, unsigned int timeoutMs,
                                                  const WcdmaDpdStartRequestV5* request,
                                                  WcdmaDpdStartConfirmV3* confirm) {
    return Start(__func__, handleId, timeoutMs, request, confirm, 8);
}

QUOR_RESULT QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V5_r(int handleId, unsigned int timeoutMs,
                                                   const WcdmaDpdGetAllRequestV5* request,
                                                   WcdmaDpdGetAllConfirmV5* confirm) {
    if (request != nullptr && request->ratBit == kLteDpdRatBit) {
        return LteDpdGetAllV5(__func__, handleId, timeoutMs, request, confirm);
    }
    return GetAll(__func__, handleId, timeoutMs, request, confirm, 8, false);
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
