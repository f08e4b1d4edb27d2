#include "bench/wcdma/wcdma_rfeq_state.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/model/rf_measurement.h"
#include "bench/wcdma/wcdma_bands.h"

namespace quorsim {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kReferenceDbm = -50.0;
constexpr double kCodesAtReference = 8000.0;
constexpr double kFullScale = 32767.0;
constexpr std::uint64_t kPhaseKey = 0x52464551'00000000ull;
constexpr std::uint64_t kDelayKey = 0x52464551'00010000ull;
constexpr double kDelaySeconds = 10e-9;

std::atomic<int> g_generatorAnswer{0};
std::atomic<std::uint32_t> g_lastSampleCount{0};
std::mutex g_inputMutex;
wcdma_rfeq::GeneratorInput g_lastInput;

double Clip(double value) {
    return std::max(-kFullScale, std::min(kFullScale, std::round(value)));
}

}  // namespace

PerHandleStore<WcdmaRfEqState>& WcdmaRfEqStates() {
    static PerHandleStore<WcdmaRfEqState> states;
    return states;
}

void ResetWcdmaRfEq() {
    WcdmaRfEqStates().Reset();
    g_generatorAnswer = 0;
    g_lastSampleCount = 0;
    std::lock_guard<std::mutex> lock(g_inputMutex);
    g_lastInput = wcdma_rfeq::GeneratorInput{};
}

void NoteWcdmaListening(int handle, std::uint16_t uarfcn) {
    WcdmaRfEqStates().Update(handle, [uarfcn](WcdmaRfEqState& state) {
        state.listening = true;
        state.listenUarfcn = uarfcn;
    });
}

void SynthesiseWcdmaIqDump(Bench& bench, int handle,
                           QUORCalibrationLibrary::WcdmaIqDumpConfirm* out) {
    std::memset(out, 0, sizeof *out);
    const WcdmaRfEqState state = WcdmaRfEqStates().Get(handle);
    const std::uint16_t reported = state.reportedCount != 0
                                       ? state.reportedCount
                                       : static_cast<std::uint16_t>(wcdma_rfeq::kIqSampleCount);
    out->sampleCount = reported;
    const int count =
        std::min<int>(wcdma_rfeq::kIqSampleCount,
                      static_cast<int>(QUORCalibrationLibrary::kWcdmaIqDumpMaxSamples));
    const GeneratorState generator = bench.InstrumentRfState().Generator(handle);
    const WcdmaBand* band = state.listening ? WcdmaBandOfDownlink(state.listenUarfcn) : nullptr;
    const PhoneTruth truth = bench.Rf().Truth(handle);
    const bool pathHears = state.path == 0 || !truth.faults.noDiversityPath;
    std::complex<double> amplitude = 0.0;
    double offsetHz = 0.0;
    if (generator.on && band != nullptr && pathHears) {
        const double listenMHz = *WcdmaDownlinkMHz(band->number, state.listenUarfcn);
        const double antennaDbm =
            generator.levelDbm + LinkGainDb(bench, handle, SimRat::kWcdma, state.path == 0 ? 1 : 2,
                                            generator.frequencyMHz);
        amplitude =
            wcdma_rfeq::CodesAt(antennaDbm) *
            wcdma_rfeq::PathResponse(handle, band->number, state.path, generator.frequencyMHz);
        offsetHz = (generator.frequencyMHz - listenMHz) * 1e6;
    }
    const double sigma = std::abs(amplitude) * std::log(10.0) / 20.0;
    for (int k = 0; k < count; ++k) {
        const double angle = 2.0 * kPi * offsetHz * k / wcdma_rfeq::kIqSampleRateHz;
        const std::complex<double> x = amplitude * std::polar(1.0, angle);
        const double nI = sigma * bench.Rf().Noise(handle, NoiseQuantity::kRxLevel);
        const double nQ = sigma * bench.Rf().Noise(handle, NoiseQuantity::kRxLevel);
        out->samples[k].i = static_cast<std::int16_t>(Clip(x.real() + nI));
        out->samples[k].q = static_cast<std::int16_t>(Clip(x.imag() + nQ));
    }
}

void GenerateRfEqTables(const double* real, const double* imaginary, std::uint32_t count,
                        std::int16_t* c0Real, std::int16_t* c0Imaginary, std::int16_t* c1Real,
                        std::int16_t* c1Imaginary) {
    g_lastSampleCount = count;
    std::complex<double> h = 0.0;
    if (count > 1) {
        const auto sample = [&](std::uint32_t k) {
            return std::complex<double>(real[k], imaginary[k]);
        };
        // The phase step per sample from neighbouring samples, then refined over longer lags
        // (each unwrapped by the estimate before it), so that noise on the step does not turn
        // the tone's phase across the whole capture.
        const auto lagged = [&](std::uint32_t lag) {
            std::complex<double> sum = 0.0;
            for (std::uint32_t k = lag; k < count; ++k) {
                sum += sample(k) * std::conj(sample(k - lag));
            }
            return std::arg(sum);
        };
        double perSample = lagged(1);
        for (std::uint32_t lag = 16; lag < count / 2; lag *= 16) {
            const double predicted = perSample * lag;
            const double measured = lagged(lag);
            const double turn = std::remainder(measured - predicted, 2.0 * kPi);
            perSample = (predicted + turn) / lag;
        }
        for (std::uint32_t k = 0; k < count; ++k) {
            h += sample(k) * std::polar(1.0, -perSample * k);
        }
        h /= static_cast<double>(count);
    }
    for (int r = 0; r < wcdma_rfeq::kTapRows; ++r) {
        for (int j = 0; j < wcdma_rfeq::kTaps; ++j) {
            const int at = r * wcdma_rfeq::kTaps + j;
            const std::complex<int> t0 = wcdma_rfeq::TapOf(h, 0, r, j);
            const std::complex<int> t1 = wcdma_rfeq::TapOf(h, 1, r, j);
            c0Real[at] = static_cast<std::int16_t>(t0.real());
            c0Imaginary[at] = static_cast<std::int16_t>(t0.imag());
            c1Real[at] = static_cast<std::int16_t>(t1.real());
            c1Imaginary[at] = static_cast<std::int16_t>(t1.imag());
        }
    }
}

namespace wcdma_rfeq {

std::complex<double> PathResponse(int handle, int band, int path, double frequencyMHz) {
    Bench& bench = Bench::Instance();
    const PhoneTruth truth = bench.Rf().Truth(handle);
    const auto chain = truth.rx.find({SimRat::kWcdma, band, path});
    if (chain == truth.rx.end() || !chain->second.present) {
        return 0.0;
    }
    const RxChainTruth& rx = chain->second;
    const double lossDb = rx.lossDb +
                          rx.lossSlopeDbPer100MHz * (frequencyMHz - rx.centreMHz) / 100.0 +
                          rx.lossDbPerC * (PhoneTemperatureC(truth) - 25.0);
    const std::uint64_t seed = bench.Rf().PhoneSeed(handle);
    const std::uint64_t key =
        static_cast<std::uint64_t>(band) * 4 + static_cast<std::uint64_t>(path);
    const double phase = kPi * SignedUnit(seed, kPhaseKey + key);
    const double delay = kDelaySeconds * (1.0 + 0.5 * SignedUnit(seed, kDelayKey + key));
    const double turn = -2.0 * kPi * delay * (frequencyMHz - rx.centreMHz) * 1e6;
    return std::polar(std::pow(10.0, -lossDb / 20.0), phase + turn);
}

double CodesAt(double antennaDbm) {
    return kCodesAtReference * std::pow(10.0, (antennaDbm - kReferenceDbm) / 20.0);
}

std::complex<int> TapOf(std::complex<double> h, int table, int row, int tap) {
    const std::complex<double> value =
        h * (1.0 + row / 10.0) * std::polar(1.0, 0.3 * tap + table * kPi / 4.0);
    return {static_cast<int>(std::lround(value.real())),
            static_cast<int>(std::lround(value.imag()))};
}

std::vector<QUORCalibrationLibrary::WcdmaRfEqSubbandEntry> HeldEntries(int handle) {
    return WcdmaRfEqStates().Get(handle).held;
}

int RequestCount(int handle) {
    return WcdmaRfEqStates().Get(handle).requests;
}

void SetReportedSampleCount(int handle, std::uint16_t count) {
    WcdmaRfEqStates().Update(handle,
                             [count](WcdmaRfEqState& state) { state.reportedCount = count; });
}

void SetGeneratorAnswer(int answer) {
    g_generatorAnswer = answer;
}

int GeneratorAnswer() {
    return g_generatorAnswer;
}

std::uint32_t LastGeneratorSampleCount() {
    return g_lastSampleCount;
}

void NoteGeneratorSampleCount(std::uint32_t count) {
    g_lastSampleCount = count;
}

GeneratorInput LastGeneratorInput() {
    std::lock_guard<std::mutex> lock(g_inputMutex);
    return g_lastInput;
}

void NoteGeneratorInput(const GeneratorInput& input) {
    std::lock_guard<std::mutex> lock(g_inputMutex);
    g_lastInput = input;
}

}  // namespace wcdma_rfeq
}  // namespace quorsim
