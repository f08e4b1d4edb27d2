// QuorCore stand-in: the GSM receive W coefficients. Measurements make the phone compute the
// coefficient of the point they name (quorsim/gsm_w_coef.h); the read and write commands
// hand out and replace the phone's points.

#include <cmath>
#include <cstring>
#include <limits>

#include "bench/gsm/gsm_bands.h"
#include "bench/gsm/gsm_rx_saturation.h"
#include "bench/gsm/gsm_w_coef_state.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/report_field.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quor_core/quor_core_gsm_rx_data.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::GsmWCoefState;
using quorsim::PhoneNeed;
using quorsim::SimRat;

namespace {

// Path selection handed to GsmWCoefState::Measure by the V5 measurements, which report both paths.
// QUOR_Rf_IfPm_r, which reports path 0 alone, passes 1 instead.
constexpr unsigned int kBothPaths = 3;

// The received levels a V5 measurement reports, 1/8 dBm: the generator at each antenna, the
// silent level on a path that hears nothing.
std::int32_t LevelEighths(Bench& bench, int handle, int path, int band, std::uint32_t arfcn) {
    // Empty when the band has no such downlink channel; the level then falls back to the silent
    // one instead of dereferencing nothing.
    const std::optional<double> frequency = quorsim::GsmDownlinkMHz(band, arfcn);
    // Kept in dBm here and scaled by 8 only on return, rounded to the nearest step: -60.3 dBm
    // gives -482.4 and is reported as -482.
    const double level =
        frequency ? quorsim::AntennaLevelDbm(bench, handle, SimRat::kGsm, path, *frequency)
                        .value_or(quorsim::kSilentDbm)
                  : quorsim::kSilentDbm;
    // A level that is no number is heard as nothing, not wrapped into 0 dBm.
    return quorsim::ReportField(std::round(level * 8.0), std::numeric_limits<std::int32_t>::min(),
                                std::numeric_limits<std::int32_t>::max())
        .value_or(static_cast<std::int32_t>(quorsim::kSilentDbm * 8.0));
}

// Common body of QUOR_Rf_Pm_V5_r (ifFlag 0) and QUOR_Rf_IfPm_V5_r (ifFlag 1 or 2). A valid request
// is answered in one of three ways, tried in this order: as a gain sweep, through the receive
// chains, or as plain antenna levels. The order matters, since the first form that accepts the
// request fills the confirm and returns.
QUOR_RESULT MeasureV5(const char* function, int handle, unsigned int timeoutMs,
                      const RfPmV5Req* request, int ifFlag, RfPmV5Cnf* confirm) {
    Bench& bench = Bench::Instance();
    // Cleared ahead of every return, so a refused or failed call leaves zero levels and ok = 0
    // rather than the caller's old values.
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof(*confirm));
    }
    // The command text is assembled before the arguments are checked, so a null request has to be
    // tolerated here and simply leaves out its fields.
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" band=%u arfcn=%d main=%d div=%d if=%d", request->band,
                                  request->arfcn, request->mainGain, request->divGain, ifFlag);
    }
    // A value here ends the call with that result. It comes before the argument check, so it takes
    // precedence over kQuorInvalidArgument when both would apply.
    if (auto early = bench.BeginTargetCommand(function, handle, fields, PhoneNeed::kReady)) {
        return *early;
    }
    // The sign is tested before the cast, because an arfcn of -1 would turn into 4294967295. The
    // null tests come first so that short-circuiting protects the dereferences.
    if (request == nullptr || confirm == nullptr || request->arfcn < 0 ||
        !quorsim::GsmDownlinkMHz(static_cast<int>(request->band),
                                 static_cast<std::uint32_t>(request->arfcn))) {
        return quorsim::kQuorInvalidArgument;
    }
    const int band = static_cast<int>(request->band);
    const auto arfcn = static_cast<std::uint32_t>(request->arfcn);
    // The saturation sweep's form: the receiver under the gain it is told.
    if (quorsim::IsGainSweepRequest(*request)) {
        quorsim::ReportGainSweep(bench, handle, *request, confirm);
        return quorsim::kQuorOk;
    }
    // Runs ahead of both remaining report forms, so the coefficient is computed whichever of them
    // supplies the levels.
    GsmWCoefState::Instance().Measure(bench, handle, band, arfcn, ifFlag, kBothPaths);
    // A request naming the paths' LNA modes (a path-loss step) reports through the receive
    // chains and the phone's path-loss table.
    std::int32_t rssi[2] = {0, 0};
    // Index 0 is the main path and index 1 the diversity path, the same order as rssi.
    const std::uint32_t modes[2] = {request->fixed[1], request->fixed[2]};
    // The condition tests whether the optional holds a value, not the bool inside. Empty falls
    // through to the antenna levels below; true reports ok = 1; false reports ok = 0, yet the call
    // itself still returns kQuorOk.
    if (const std::optional<bool> heard =
            MeasureRxDataPaths(bench, handle, band, arfcn, modes, rssi)) {
        confirm->mainRssi = rssi[0];
        confirm->divRssi = rssi[1];
        confirm->ok = *heard ? 1 : 0;
        return quorsim::kQuorOk;
    }
    // In this form ok is 1 even when a path hears nothing; such a path shows the silent level
    // instead.
    confirm->mainRssi = LevelEighths(bench, handle, 0, band, arfcn);
    confirm->divRssi = LevelEighths(bench, handle, 1, band, arfcn);
    confirm->ok = 1;
    return quorsim::kQuorOk;
}

// Shared by the V5 and V9 reads. Confirm must have a member w that takes the whole store and an
// array member body, whose size tells ReadRxDataBody how much to fill.
template <typename Confirm>
QUOR_RESULT GetRxData(const char* function, int handle, unsigned int timeoutMs,
                      const RfGetRxDataReq* request, Confirm* confirm) {
    Bench& bench = Bench::Instance();
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof(*confirm));
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" paths=%u main=%u div=%u mask=0x%x", request->pathCount,
                                  request->mainPath, request->divPath, request->reserved1);
    }
    if (auto early = bench.BeginTargetCommand(function, handle, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // Both paths' points are handed out whatever the request selects; its mask applies to the body
    // only.
    confirm->w = GsmWCoefState::Instance().Store(handle);
    // Bytes 4 and 5 of the request name the path-loss blocks to read.
    ReadRxDataBody(handle, request->reserved1, confirm->body, sizeof confirm->body);
    return quorsim::kQuorOk;
}

// Shared by the V5 and V9 writes, whose requests may differ in body size. The body is loaded on
// every valid call, while wMask decides which paths' W points are replaced.
template <typename Request>
QUOR_RESULT SetRxData(const char* function, int handle, unsigned int timeoutMs,
                      const Request* request) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" flag=%u wMask=0x%04x", request->flag, request->wMask);
    }
    if (auto early = bench.BeginTargetCommand(function, handle, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    LoadRxDataBody(handle, request->body, sizeof request->body, request->pathLossMask);
    // The two bits are tested independently: with only kRxDataWDiversity set, path 0 keeps its
    // points, and with neither set no W point changes.
    if ((request->wMask & kRxDataWMain) != 0) {
        GsmWCoefState::Instance().SetPath(handle, 0, request->w.path[0]);
    }
    if ((request->wMask & kRxDataWDiversity) != 0) {
        GsmWCoefState::Instance().SetPath(handle, 1, request->w.path[1]);
    }
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

// Reads back the W points of path 0 only; QUOR_Rf_GetRxDataV5_r and its V9 form return both paths.
QUOR_RESULT QUOR_Rf_GetSpecialCoef_r(int handleId, unsigned int timeoutMs, unsigned int rfChipId,
                                     GsmWCoefArrays* coefficients) {
    Bench& bench = Bench::Instance();
    if (coefficients != nullptr) {
        std::memset(coefficients, 0, sizeof(*coefficients));
    }
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u chip=0x%08x", timeoutMs, rfChipId),
            PhoneNeed::kReady)) {
        return *early;
    }
    if (coefficients == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const WCoefPathStore store = GsmWCoefState::Instance().Store(handleId);
    // Splits the stored pairs into two parallel arrays, so real[i] and image[i] belong to the same
    // point.
    for (std::size_t i = 0; i < kGsmWPointCount; ++i) {
        coefficients->real[i] = store.path[0][i].real;
        coefficients->image[i] = store.path[0][i].image;
    }
    return quorsim::kQuorOk;
}

// Replaces the points of path 0 only. Path 1 is written through SetRxData with its diversity bit.
QUOR_RESULT QUOR_Rf_SetWCoef_r(int handleId, unsigned int timeoutMs, const Gl1WCoefRecord* record) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (record != nullptr) {
        fields += quorsim::Format(" flag=%u", record->flag);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (record == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    GsmWCoefState::Instance().SetPath(handleId, 0, record->w);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_Rf_IfPm_r(int handleId, unsigned int timeoutMs, const RfIfPmReq* request,
                           RfPmExCnf* confirm) {
    Bench& bench = Bench::Instance();
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof(*confirm));
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" arfcn=%u gain=%d if=%u", request->arfcn, request->gain,
                                  request->ifFlag);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // The request carries no band, so it is derived from the channel number. ARFCNs such as 600
    // exist in both the 1800 and 1900 bands, and the phone's 1900 selection settles which is
    // meant.
    const std::optional<int> band =
        quorsim::GsmBandOfArfcn(request->arfcn, bench.Phone(handleId)->Select1900());
    // Checked after the command has begun, unlike in QUOR_Rf_IfPm_V5_r. A flag of 0 is refused
    // here, as this entry has no plain measurement form.
    if (!band || (request->ifFlag != 1 && request->ifFlag != 2)) {
        return quorsim::kQuorInvalidArgument;
    }
    GsmWCoefState::Instance().Measure(bench, handleId, *band, request->arfcn, request->ifFlag, 1u);
    confirm->rssi = LevelEighths(bench, handleId, 0, *band, request->arfcn);
    confirm->ok = 1;
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_NVRAM_Compose_AvgW_RFSpecialCoef_r(int handleId, const RfSpecialCoefRecord* record,
                                                    unsigned char* buffer, unsigned int length) {
    quorsim::ClearOwnedBytes(buffer, length, 0, sizeof(RfSpecialCoefRecord));
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("length=%u", length), PhoneNeed::kNone)) {
        return *early;
    }
    // A longer buffer is accepted and the record goes to its front; a buffer one byte shorter than
    // the record is refused, which keeps the copy in bounds.
    if (record == nullptr || buffer == nullptr || length < sizeof(*record)) {
        return quorsim::kQuorInvalidArgument;
    }
    std::memcpy(buffer, record, sizeof(*record));
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_Rf_Pm_V5_r(int handleId, unsigned int timeoutMs, const RfPmV5Req* request,
                            RfPmV5Cnf* confirm) {
    return MeasureV5(__func__, handleId, timeoutMs, request, 0, confirm);
}

QUOR_RESULT QUOR_Rf_IfPm_V5_r(int handleId, unsigned int timeoutMs, const RfIfPmV5Req* request,
                              RfPmV5Cnf* confirm) {
    // Needed although MeasureV5 clears the confirm as well, because the flag check below can
    // return before reaching it.
    quorsim::ClearOutputs(confirm);
    // A flag of 3 is refused before any command begins. A null request passes this test, goes on
    // with flag 0, and is refused by MeasureV5 once the command has begun.
    if (request != nullptr && request->ifFlag != 1 && request->ifFlag != 2) {
        return quorsim::kQuorInvalidArgument;
    }
    return MeasureV5(__func__, handleId, timeoutMs, request != nullptr ? &request->pm : nullptr,
                     request != nullptr ? request->ifFlag : 0, confirm);
}

QUOR_RESULT QUOR_Rf_GetRxDataV5_r(int handleId, unsigned int timeoutMs,
                                  const RfGetRxDataReq* request, RfGetRxDataV5Cnf* confirm) {
    return GetRxData(__func__, handleId, timeoutMs, request, confirm);
}

QUOR_RESULT QUOR_Rf_GetRxDataV9_r(int handleId, unsigned int timeoutMs,
                                  const RfGetRxDataReq* request, RfGetRxDataV9Cnf* confirm) {
    return GetRxData(__func__, handleId, timeoutMs, request, confirm);
}

QUOR_RESULT QUOR_Rf_SetRxData_V5_r(int handleId, unsigned int timeoutMs,
                                   const RfSetRxDataV5Req* request) {
    return SetRxData(__func__, handleId, timeoutMs, request);
}

QUOR_RESULT QUOR_Rf_SetRxDataV9_r(int handleId, unsigned int timeoutMs,
                                  const RfSetRxDataV9Req* request) {
    return SetRxData(__func__, handleId, timeoutMs, request);
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
