// QuorCore stand-in: the WCDMA crystal. The phone measures the downlink of the UARFCN against
// its crystal at the request's AFC DAC and the CAP ID in force (the one crystal every RAT
// shares), and finds no lock without a downlink or beyond its lock range. The phone answers the
// largest CAP ID of its crystal.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/wcdma/wcdma_bands.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
using quorsim::SimRat;

namespace {

constexpr double kAfcSensitivityDbm = -110.0;
constexpr double kLockRangeHz = 20000.0;

// The downlink error the phone measures, Hz; nothing without a lock.
std::optional<long> LockedErrorHz(Bench& bench, int handle, const WcdmaAfcRequest& request) {
    const quorsim::WcdmaBand* band = quorsim::WcdmaBandOfDownlink(request.uarfcn);
    if (band == nullptr) {
        return std::nullopt;
    }
    const double downlink = *quorsim::WcdmaDownlinkMHz(band->number, request.uarfcn);
    const std::optional<double> antenna =
        quorsim::AntennaLevelDbm(bench, handle, SimRat::kWcdma, 0, downlink);
    if (!antenna || !(*antenna >= kAfcSensitivityDbm)) {
        return std::nullopt;
    }
    // One measurement a request: the item repeats the request to average. An error that is no
    // number is no lock, not a rounded 0 Hz.
    const double error = quorsim::PhoneDownlinkErrorHz(bench, handle, request.afcDac, downlink, 1);
    if (!(std::fabs(error) <= kLockRangeHz)) {
        return std::nullopt;
    }
    return std::lround(error);
}

template <typename Confirm>
QUOR_RESULT MeasureAfc(const char* function, int handleId, unsigned int timeoutMs,
                       const WcdmaAfcRequest* request, Confirm* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" uarfcn=%u afcDac=%u level=%d", request->uarfcn, request->afcDac,
                                  request->level);
    }
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const std::optional<long> error = LockedErrorHz(bench, handleId, *request);
    using Field = decltype(confirm->frequencyErrorHz);
    if (error && std::labs(*error) <= std::numeric_limits<Field>::max()) {
        confirm->ok = 1;
        confirm->frequencyErrorHz = static_cast<Field>(*error);
    }
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_3Grf_AFC_r(int handleId, unsigned int timeoutMs, const WcdmaAfcRequest* request,
                            WcdmaAfcConfirm* confirm) {
    return MeasureAfc(__func__, handleId, timeoutMs, request, confirm);
}

QUOR_RESULT QUOR_3Grf_AFC_Ex_r(int handleId, unsigned int timeoutMs, const WcdmaAfcRequest* request,
                               WcdmaAfcExConfirm* confirm) {
    return MeasureAfc(__func__, handleId, timeoutMs, request, confirm);
}

QUOR_RESULT QUOR_3Grf_SetCapId_r(int handleId, unsigned int timeoutMs, unsigned int capId) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u capId=%u", timeoutMs, capId),
            PhoneNeed::kReady)) {
        return *early;
    }
    const int maxCapId = bench.Rf().Truth(handleId).crystal.maxCapId;
    if (capId > static_cast<unsigned int>(maxCapId)) {
        return quorsim::kQuorInvalidArgument;
    }
    bench.Phone(handleId)->SetCapId(static_cast<int>(capId));
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_3Grf_GetMaxCapId_r(int handleId, unsigned int timeoutMs, unsigned int* maxCapId) {
    Bench& bench = Bench::Instance();
    if (maxCapId != nullptr) {
        *maxCapId = 0;
    }
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (maxCapId == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // The crystal's own largest load, as its truth sets it.
    *maxCapId = static_cast<unsigned int>(bench.Rf().Truth(handleId).crystal.maxCapId);
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
