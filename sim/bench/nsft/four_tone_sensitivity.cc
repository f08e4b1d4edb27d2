#include "bench/nsft/four_tone_sensitivity.h"

#include <algorithm>
#include <cmath>

#include "bench/mmrf/lte_rx_state.h"
#include "bench/mmrf/mmrf_rx_report.h"
#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/sample_average.h"
#include "bench/model/simulated_phone.h"
#include "bench/nsft/nsft_kpi.h"
#include "bench/nsft/nsft_model.h"
#include "quorsim/capability.h"
#include "quorsim/lte_rx.h"
#include "quorsim/nsft.h"

namespace quorsim {

namespace Q = QUORCalibrationLibrary;

namespace {

constexpr std::size_t kRxSfftVersionItem = 60;
constexpr unsigned kPerToneVersion = 4;
constexpr std::uint16_t kToneOffset = 6;  // the one tone, 600 kHz above the channel
constexpr std::size_t kMaxTones = 4;

std::int16_t Q5(double value) {
    return static_cast<std::int16_t>(
        std::clamp<long>(std::lround(32.0 * value), INT16_MIN, INT16_MAX));
}

}  // namespace

bool LteReportsPerTone(int handle) {
    const std::uint32_t word =
        capability::Profile(handle).lte[capability::kLteFirstCalibrationItem + kRxSfftVersionItem];
    return (word & 1u) != 0 && ((word >> 2) & 0x3Fu) >= kPerToneVersion;
}

Q::SfftRxSens4ToneConfirm LteFourToneSensitivity(Bench& bench, int handle,
                                                 const Q::SfftRxSens4ToneParam& param) {
    Q::SfftRxSens4ToneConfirm confirm{};
    confirm.antMask = param.rxAntMask;
    const auto row = KpiRowOf(SimRat::kLte);
    const int rbs = LteRbCount(param.bandwidth).value_or(50);
    const std::size_t tones = std::clamp<std::size_t>(param.toneCount, 1, kMaxTones);
    const bool perTone = LteReportsPerTone(handle);
    const auto route = lte_rx::RxRoute(handle, param.band, param.dlFrequency);
    const auto block = lte_rx::StoredPathLoss(handle, param.band);
    const PhoneTruth truth = bench.Rf().Truth(handle);
    SimulatedPhone* phone = bench.Phone(handle);
    for (int path = 0; path < 2; ++path) {
        if ((param.rxAntMask & (1u << path)) == 0) {
            continue;
        }
        std::uint16_t heardAt = param.dlFrequency;
        auto level = NsftAntennaDbm(bench, handle, param.band, heardAt, path);
        if (!level) {
            heardAt = static_cast<std::uint16_t>(param.dlFrequency + kToneOffset);
            level = NsftAntennaDbm(bench, handle, param.band, heardAt, path);
        }
        if (!level || !row) {
            confirm.status = 1;
            continue;
        }
        const double sensitivity = nsft::SensitivityDbm(handle, SimRat::kLte, param.band, path) +
                                   10.0 * std::log10(rbs / row->referenceBandwidthUnits);
        double meanSnr = 0.0;
        for (std::size_t t = 0; t < tones; ++t) {
            const double snr =
                *level - sensitivity +
                AveragedNoise(bench, handle, NoiseQuantity::kRxLevel, 1, CallKind::kPhoneCommand);
            confirm.snr[t][path] = static_cast<std::int32_t>(std::lround(32.0 * snr));
            meanSnr += snr / static_cast<double>(tones);
        }
        confirm.sensitivity[path] = Q5(param.dlPower / 32.0 - meanSnr);
        if (!perTone || phone == nullptr) {
            continue;
        }
        for (std::size_t t = 0; t < tones; ++t) {
            const double toneMHz = heardAt / 10.0 + param.toneOffsetKhz[t] / 1000.0;
            confirm.frequencyErrorHz[t][path] = static_cast<std::int32_t>(
                std::lround(CrystalToneErrorHz(bench, handle, phone->Rf().afcDac,
                                               phone->CapId(truth.crystal.defaultCapId), toneMHz)));
        }
        if (route) {
            const int mode = LnaModeOf(level);
            const unsigned temperature = static_cast<unsigned>(lte_rx::TemperatureIndex(handle));
            confirm.rssi[path] = MmrfRxReport(
                *route, level, path, 0, mode, heardAt * 100u, PhoneTemperatureC(truth),
                [&] { return bench.Rf().Noise(handle, NoiseQuantity::kRxLevel); },
                LteStoredLoss(block, path, heardAt, temperature, mode));
        }
    }
    return confirm;
}

}  // namespace quorsim
