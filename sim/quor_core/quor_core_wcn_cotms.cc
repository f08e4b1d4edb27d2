// QuorCore stand-in, WiFi co-TMS: the AFC, the C0/C1 fit and the frequency-error samples of a
// series, on the crystal and heater of the connectivity bench's model (bench/wcn). A C0/C1
// request with Action 2 opens a series whose samples the caller measures and feeds; Action 0
// closes it with the phone's fit, or, with no series open, has the phone sample its own
// crystal over the heater steps.

#include <algorithm>
#include <cmath>

#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "bench/wcn/wcn_bench.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
using quorsim::wcn::WcnBench;

namespace {

constexpr std::uint32_t kOpen = 2;
constexpr std::uint32_t kSingleOrClose = 0;
constexpr int kMaxSamples = 12;
// The bound of the phone's own sampling when the endless knob keeps asking.
constexpr int kOwnSamplingBound = 64;

std::optional<QUOR_RESULT> BeginCoTmsCommand(const char* function, int handleId,
                                             std::string fields) {
    Bench& bench = Bench::Instance();
    if (auto early =
            bench.BeginTargetCommand(function, handleId, std::move(fields), PhoneNeed::kReady)) {
        return early;
    }
    if (WcnBench::Instance().WifiCommandFails(handleId)) {
        bench.ErrorTexts().Register(1, "WiFi command failed on this bench");
        return 1;
    }
    return std::nullopt;
}

// A refusal answers nothing: the confirm is cleared on the way out. A passing command writes
// its confirm itself (or, with the no-confirm knob, leaves it as the caller had it).
template <typename Confirm>
QUOR_RESULT Refuse(Confirm* confirm, QUOR_RESULT result) {
    quorsim::ClearOutputs(confirm);
    return result;
}

bool SeriesOpen(int handleId) {
    bool open = false;
    WcnBench::Instance().With(
        handleId, [&](auto&, auto&, auto& wifi, auto&, auto&) { open = wifi.coTmsOpen; });
    return open;
}

void Fill(const quorsim::wcn::CoTmsFit& fit, WifiC0C1CalibrationCnf* confirm) {
    *confirm = WifiC0C1CalibrationCnf{};
    confirm->status = fit.status;
    confirm->c0 = static_cast<float>(fit.c0Ppm);
    confirm->c1 = static_cast<float>(fit.c1PpmPerC);
    for (std::size_t i = 0; i < fit.samples.size() && i < 12; ++i) {
        confirm->temperatureC[i] = static_cast<float>(fit.samples[i].first);
        confirm->foePpm[i] = static_cast<float>(fit.samples[i].second);
    }
}

}  // namespace

extern "C" {

QUOR_RESULT SP_QUOR_WIFI_AFC_Calibration_r(int handleId, unsigned int timeoutMs,
                                           const WifiAfcCalibrationReq* request,
                                           WifiAfcCalibrationCnf* confirm) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" action=%u aac=%d capId=%d", request->action, request->aac,
                                  request->capId);
    }
    if (auto early = BeginCoTmsCommand(__func__, handleId, fields)) {
        return Refuse(confirm, *early);
    }
    if (request == nullptr || confirm == nullptr) {
        return Refuse(confirm, quorsim::kQuorInvalidArgument);
    }
    const quorsim::wcn::Truth truth = quorsim::wcn::TruthOf(handleId);
    const quorsim::wcn::Knobs knobs = quorsim::wcn::KnobsOf(handleId);
    if (request->action == kOpen) {
        // The AFC samples at the present temperature: no heater steps.
        quorsim::wcn::OpenCoTms(handleId, truth.wifi.afcSamplePoints, 0.0);
    } else if (SeriesOpen(handleId)) {
        quorsim::wcn::CloseCoTms(handleId);
    }
    if (knobs.coTmsNoConfirm) {
        return quorsim::kQuorOk;
    }
    // The capacitor step that zeroes the crystal's error at 25 degrees.
    const int best = truth.wifi.c1Factory +
                     static_cast<int>(std::lround(truth.wifi.c0Ppm / truth.wifi.c1PpmPerStep));
    confirm->status = knobs.coTmsStatus;
    confirm->aac = request->aac;
    confirm->capId = best;
    confirm->temperatureC = static_cast<float>(quorsim::wcn::HeaterTemperatureC(handleId));
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WIFI_C0C1_Calibration_r(int handleId, unsigned int timeoutMs,
                                            const WifiC0C1CalibrationReq* request,
                                            WifiC0C1CalibrationCnf* confirm) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" action=%u samples=%d centre=%.1f temperature=%.1f",
                                  request->action, request->samplePoint,
                                  request->centerFrequencyMHz, request->temperatureC);
    }
    if (auto early = BeginCoTmsCommand(__func__, handleId, fields)) {
        return Refuse(confirm, *early);
    }
    if (request == nullptr || confirm == nullptr ||
        (request->action != kOpen && request->action != kSingleOrClose)) {
        return Refuse(confirm, quorsim::kQuorInvalidArgument);
    }
    const int samples = std::clamp(request->samplePoint, 2, kMaxSamples);
    const double step = quorsim::wcn::TruthOf(handleId).wifi.heaterStepC;
    if (request->action == kOpen) {
        quorsim::wcn::OpenCoTms(handleId, samples, step);
        return quorsim::kQuorOk;
    }
    if (!SeriesOpen(handleId)) {
        // The phone's own series: its receiver sees its crystal's error at each heater step,
        // with the noise of a reading at the centre frequency.
        const double centreMHz =
            request->centerFrequencyMHz > 0.0f ? request->centerFrequencyMHz : 2412.0;
        quorsim::wcn::OpenCoTms(handleId, samples, step);
        quorsim::wcn::CoTmsStep next;
        int taken = 0;
        do {
            const double noise =
                Bench::Instance().Rf().Noise(handleId, quorsim::NoiseQuantity::kFrequency) /
                centreMHz;
            next =
                quorsim::wcn::CoTmsNext(handleId, quorsim::wcn::CrystalErrorPpm(handleId) + noise);
        } while (next.nextAction == 1 && ++taken < kOwnSamplingBound);
    }
    const auto fit = quorsim::wcn::CloseCoTms(handleId);
    if (fit) {
        Fill(*fit, confirm);
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WIFI_FreErr_Calibration_r(int handleId, unsigned int timeoutMs,
                                              const WifiDataCalibrationReq* request,
                                              WifiDataCalibrationCnf* confirm) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" error=%.4f", request->frequencyErrorPpm);
    }
    if (auto early = BeginCoTmsCommand(__func__, handleId, fields)) {
        return Refuse(confirm, *early);
    }
    if (request == nullptr || confirm == nullptr || !std::isfinite(request->frequencyErrorPpm) ||
        !SeriesOpen(handleId)) {
        return Refuse(confirm, quorsim::kQuorInvalidArgument);  // no series takes the sample
    }
    const quorsim::wcn::CoTmsStep next =
        quorsim::wcn::CoTmsNext(handleId, static_cast<double>(request->frequencyErrorPpm));
    confirm->reserved = 0;
    confirm->nextAction = next.nextAction;
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
