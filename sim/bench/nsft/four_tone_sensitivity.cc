#include "bench/nsft/four_tone_sensitivity.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

#include "bench/mmrf/lte_rx_state.h"
#include "bench/mmrf/mmrf_rx_report.h"
#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/sample_average.h"
#include "bench/model/simulated_phone.h"
#include "bench/nsft/nr_nsft_model.h"
#include "bench/nsft/nr_rx_held_loss.h"
#include "bench/nsft/nsft_kpi.h"
#include "bench/nsft/nsft_model.h"
#include "quorsim/capability.h"
#include "quorsim/lte_rx.h"
#include "quorsim/nsft.h"

namespace quorsim {

namespace Q = QUORCalibrationLibrary;

namespace {

constexpr std::size_t kMaxTones = 4;
constexpr std::uint32_t kOneToneOffsetKhz = 600;

std::int16_t Q5(double value) {
    return static_cast<std::int16_t>(
        std::clamp<long>(std::lround(32.0 * value), INT16_MIN, INT16_MAX));
}

bool AnnouncesPerTone(std::uint32_t versionWord, unsigned fromVersion) {
    return (versionWord & 1u) != 0 && ((versionWord >> 2) & 0x3Fu) >= fromVersion;
}

// What a RAT's sub-action asks and how its phone hears, needs and reports a path.
struct ToneRequest {
    std::uint8_t antMask;
    std::size_t tones;
    const std::int32_t* offsetsKhz;
    double instrumentDbm;
    bool perTone;
    // The level a path hears and the downlink (kHz) it hears it at; nothing when nothing
    // reaches it.
    std::function<std::optional<std::pair<double, std::uint32_t>>(int path)> heard;
    std::function<double(int path)> sensitivityDbm;
    // The path's RSSI report (1/32 dBm) of a level heard at a downlink; nothing without a route.
    std::function<std::optional<std::int16_t>(int path, double level, std::uint32_t dlKhz)> rssi;
};

// The answer both RATs lay out from byte 8 on: SNR, sensitivity, frequency errors, RSSI.
struct ToneAnswer {
    bool silent = false;
    std::int32_t snr[kMaxTones][2] = {};
    std::int16_t sensitivity[2] = {};
    std::int32_t frequencyErrorHz[kMaxTones][2] = {};
    std::int16_t rssi[2] = {};
};

ToneAnswer Answer(Bench& bench, int handle, const ToneRequest& request) {
    ToneAnswer answer;
    SimulatedPhone* phone = bench.Phone(handle);
    const PhoneTruth truth = bench.Rf().Truth(handle);
    for (int path = 0; path < 2; ++path) {
        if ((request.antMask & (1u << path)) == 0) {
            continue;
        }
        const auto heard = request.heard(path);
        if (!heard) {
            answer.silent = true;
            continue;
        }
        const double sensitivity = request.sensitivityDbm(path);
        double meanSnr = 0.0;
        for (std::size_t t = 0; t < request.tones; ++t) {
            const double snr =
                heard->first - sensitivity +
                AveragedNoise(bench, handle, NoiseQuantity::kRxLevel, 1, CallKind::kPhoneCommand);
            answer.snr[t][path] = static_cast<std::int32_t>(std::lround(32.0 * snr));
            meanSnr += snr / static_cast<double>(request.tones);
        }
        answer.sensitivity[path] = Q5(request.instrumentDbm - meanSnr);
        if (!request.perTone || phone == nullptr) {
            continue;
        }
        for (std::size_t t = 0; t < request.tones; ++t) {
            const double toneMHz = (heard->second + request.offsetsKhz[t]) / 1000.0;
            answer.frequencyErrorHz[t][path] = static_cast<std::int32_t>(
                std::lround(CrystalToneErrorHz(bench, handle, phone->Rf().afcDac,
                                               phone->CapId(truth.crystal.defaultCapId), toneMHz)));
        }
        answer.rssi[path] = request.rssi(path, heard->first, heard->second).value_or(0);
    }
    return answer;
}

template <typename Confirm>
void Fill(const ToneAnswer& answer, Confirm* confirm) {
    confirm->status = answer.silent ? 1 : 0;
    std::memcpy(confirm->snr, answer.snr, sizeof answer.snr);
    std::memcpy(confirm->sensitivity, answer.sensitivity, sizeof answer.sensitivity);
    std::memcpy(confirm->frequencyErrorHz, answer.frequencyErrorHz, sizeof answer.frequencyErrorHz);
    std::memcpy(confirm->rssi, answer.rssi, sizeof answer.rssi);
}

std::size_t ToneCount(std::uint8_t count) {
    return std::clamp<std::size_t>(count, 1, kMaxTones);
}

}  // namespace

bool LteReportsPerTone(int handle) {
    constexpr std::size_t kRxSfftVersionItem = 60;
    return AnnouncesPerTone(
        capability::Profile(handle).lte[capability::kLteFirstCalibrationItem + kRxSfftVersionItem],
        4);
}

bool NrReportsPerTone(int handle) {
    // Calibration item k of the NR capability record is its word 3 + k.
    constexpr std::size_t kRxSfftVersionWord = 3 + 17;
    const capability::CapabilityProfile profile = capability::Profile(handle);
    const auto found = profile.records.find("QUOR_NRf_GetRfCapability_r");
    std::uint32_t word = 0;
    if (found != profile.records.end() && found->second.size() >= 4 * (kRxSfftVersionWord + 1)) {
        std::memcpy(&word, found->second.data() + 4 * kRxSfftVersionWord, sizeof word);
    }
    return AnnouncesPerTone(word, 3);
}

Q::SfftRxSens4ToneConfirm LteFourToneSensitivity(Bench& bench, int handle,
                                                 const Q::SfftRxSens4ToneParam& param) {
    const auto row = KpiRowOf(SimRat::kLte);
    const int rbs = LteRbCount(param.bandwidth).value_or(50);
    const auto route = lte_rx::RxRoute(handle, param.band, param.dlFrequency);
    const auto block = lte_rx::StoredPathLoss(handle, param.band);
    const PhoneTruth truth = bench.Rf().Truth(handle);
    ToneRequest request{param.rxAntMask,
                        ToneCount(param.toneCount),
                        param.toneOffsetKhz,
                        param.dlPower / 32.0,
                        LteReportsPerTone(handle),
                        {},
                        {},
                        {}};
    request.heard = [&](int path) -> std::optional<std::pair<double, std::uint32_t>> {
        for (std::uint32_t khz :
             {param.dlFrequency * 100u, param.dlFrequency * 100u + kOneToneOffsetKhz}) {
            if (const auto level = NsftAntennaDbm(bench, handle, param.band,
                                                  static_cast<std::uint16_t>(khz / 100), path)) {
                return std::pair{*level, khz};
            }
        }
        return std::nullopt;
    };
    request.sensitivityDbm = [&](int path) {
        return nsft::SensitivityDbm(handle, SimRat::kLte, param.band, path) +
               10.0 * std::log10(rbs / row->referenceBandwidthUnits);
    };
    request.rssi = [&](int path, double level, std::uint32_t dlKhz) -> std::optional<std::int16_t> {
        if (!route) {
            return std::nullopt;
        }
        const int mode = LnaModeOf(level);
        const auto dl = static_cast<std::uint16_t>(dlKhz / 100);
        const unsigned temperature = static_cast<unsigned>(lte_rx::TemperatureIndex(handle));
        return MmrfRxReport(
            *route, level, path, 0, mode, dlKhz, PhoneTemperatureC(truth),
            [&] { return bench.Rf().Noise(handle, NoiseQuantity::kRxLevel); },
            LteStoredLoss(block, path, dl, temperature, mode));
    };
    Q::SfftRxSens4ToneConfirm confirm{};
    confirm.antMask = param.rxAntMask;
    if (row) {
        Fill(Answer(bench, handle, request), &confirm);
    }
    return confirm;
}

Q::NrSfftRxSens4ToneConfirm NrFourToneSensitivity(Bench& bench, int handle,
                                                  const Q::NrSfftRxSens4ToneParam& param) {
    const auto route =
        NrNsftRxRoute(bench, handle, param.rxRoute, param.band, param.dlFrequencyKhz);
    const PhoneTruth truth = bench.Rf().Truth(handle);
    ToneRequest request{param.rxAntMask,
                        ToneCount(param.toneCount),
                        param.toneOffsetKhz,
                        param.dlPower / 32.0,
                        NrReportsPerTone(handle),
                        {},
                        {},
                        {}};
    request.heard = [&](int path) -> std::optional<std::pair<double, std::uint32_t>> {
        for (std::uint32_t khz : {param.dlFrequencyKhz, param.dlFrequencyKhz + kOneToneOffsetKhz}) {
            if (const auto level = NrNsftAntennaDbm(bench, handle, param.band, khz, path)) {
                return std::pair{*level, khz};
            }
        }
        return std::nullopt;
    };
    request.sensitivityDbm = [&](int path) {
        return NrNsftSensitivityDbm(handle, param.band, path, param.bandwidthRbs);
    };
    request.rssi = [&](int path, double level, std::uint32_t dlKhz) -> std::optional<std::int16_t> {
        if (!route) {
            return std::nullopt;
        }
        const int mode = LnaModeOf(level);
        return MmrfRxReport(
            *route, level, path, 0, mode, dlKhz, PhoneTemperatureC(truth),
            [&] { return bench.Rf().Noise(handle, NoiseQuantity::kRxLevel); },
            NrHeldRxLoss(handle, *route, dlKhz, path, 0, mode));
    };
    Q::NrSfftRxSens4ToneConfirm confirm{};
    confirm.antMask = param.rxAntMask;
    Fill(Answer(bench, handle, request), &confirm);
    return confirm;
}

}  // namespace quorsim
