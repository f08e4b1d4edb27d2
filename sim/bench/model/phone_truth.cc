#include "bench/model/phone_truth.h"

#include <algorithm>
#include <cmath>

#include "bench/c2k/c2k_truth.h"
#include "bench/gsm/gsm_bands.h"
#include "bench/model/thermistor_divider.h"
#include "bench/tdscdma/tdscdma_truth.h"
#include "bench/wcdma/wcdma_truth.h"

namespace quorsim {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFoldbackDbPerCode = 0.05;
constexpr double kDacFullScale = 1024.0;

// Which drawn quantity a spread is: the band and path go in the low bits.
enum Quantity : std::uint64_t {
    kTxP0 = 1,
    kTxSlope,
    kTxSaturation,
    kTxTilt,
    kTxRipple,
    kTxTemperature,
    kTxDetector,
    kRxLoss,
    kRxSlope,
    kRxLna,
    kRxNoiseFloor,
    kCrystalOffset,
    kCrystalSlope,
    kCrystalCapId,
    kCrystalTemperature,
    kCrystalLowPower,
    kAdcOffset,
    kAdcGain,
    kIqDc,
    kIqImbalance,
    kTxPedestal,
    kRxTemperature,
};

std::uint64_t Key(Quantity quantity, int band, int path = 0, int index = 0) {
    return (static_cast<std::uint64_t>(quantity) << 24) | (static_cast<std::uint64_t>(band) << 16) |
           (static_cast<std::uint64_t>(path) << 8) | static_cast<std::uint64_t>(index);
}

}  // namespace

std::uint64_t SplitMix64(std::uint64_t value) {
    value += 0x9E3779B97F4A7C15ULL;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

double SignedUnit(std::uint64_t seed, std::uint64_t quantity) {
    const std::uint64_t bits = SplitMix64(seed ^ SplitMix64(quantity));
    return static_cast<double>(bits >> 11) * (2.0 / 9007199254740992.0) - 1.0;
}

namespace truth {

PhoneTruth Seeded(std::uint64_t seed) {
    auto spread = [seed](std::uint64_t key, double halfWidth) {
        return halfWidth * SignedUnit(seed, key);
    };
    PhoneTruth truth;
    for (int band = 1; band < kGsmBandCount; ++band) {
        const bool highBand = band >= 3;
        TxChainTruth tx;
        tx.centreMHz = GsmBandCentreMHz(band);
        tx.p0Dbm = -12.0 + spread(Key(kTxP0, band), 1.5);
        tx.dbPerCode = 0.04 * (1.0 + spread(Key(kTxSlope, band), 0.1));
        tx.saturationDbm = (highBand ? 29.0 : 30.5) + spread(Key(kTxSaturation, band), 0.7);
        tx.tiltDbPer100MHz = spread(Key(kTxTilt, band), 0.4);
        tx.rippleDb = 0.05 + 0.05 * spread(Key(kTxRipple, band), 1.0);
        tx.tempCoeffDbPerC = -0.02 + spread(Key(kTxTemperature, band), 0.005);
        tx.pdAtZeroDbm = 300.0 + spread(Key(kTxDetector, band), 40.0);
        tx.pedestalDc0 = 230.0 + spread(Key(kTxPedestal, band), 40.0);
        truth.tx[{SimRat::kGsm, band}] = tx;
        for (int path = 0; path < 2; ++path) {
            RxChainTruth rx;
            rx.centreMHz = *GsmDownlinkMHz(band, GsmMidArfcn(band));
            rx.lossDb = (path == 0 ? 2.5 : 3.0) + spread(Key(kRxLoss, band, path), 1.0);
            rx.lossSlopeDbPer100MHz = spread(Key(kRxSlope, band, path), 0.5);
            rx.lossDbPerC = 0.015 + spread(Key(kRxTemperature, band, path), 0.005);
            for (int state = 0; state < kLnaStateCount; ++state) {
                rx.lnaGainErrorDb[state] = spread(Key(kRxLna, band, path, state), 1.5);
            }
            rx.noiseFloorDbm = -109.0 + spread(Key(kRxNoiseFloor, band, path), 1.5);
            truth.rx[{SimRat::kGsm, band, path}] = rx;
        }
    }
    CrystalTruth& crystal = truth.crystal;
    crystal.offsetPpb = spread(Key(kCrystalOffset, 0), 3000.0);
    crystal.ppbPerDacStep = 2.5 * (1.0 + spread(Key(kCrystalSlope, 0), 0.08));
    crystal.cubicPpb = 150.0 * (1.0 + spread(Key(kCrystalSlope, 1), 0.3));
    crystal.ppbPerCapIdStep = -150.0 * (1.0 + spread(Key(kCrystalCapId, 0), 0.1));
    crystal.tempC1PpbPerC = spread(Key(kCrystalTemperature, 1), 60.0);
    crystal.tempC3PpbPerC3 = 0.1 * (1.0 + spread(Key(kCrystalTemperature, 3), 0.1));
    crystal.lowPowerOffsetPpb = spread(Key(kCrystalLowPower, 0), 500.0);
    truth.thermal.adcOffset = spread(Key(kAdcOffset, 0), 20.0);
    truth.thermal.adcGain = 1.0 + spread(Key(kAdcGain, 0), 0.02);
    truth.iq.iDc = spread(Key(kIqDc, 0), 12.0);
    truth.iq.qDc = spread(Key(kIqDc, 1), 12.0);
    truth.iq.gainImbalanceDb = spread(Key(kIqImbalance, 0), 0.5);
    truth.iq.phaseImbalanceDeg = spread(Key(kIqImbalance, 1), 3.0);
    SeedWcdmaTruth(seed, &truth);
    SeedTdscdmaTruth(seed, &truth);
    SeedC2kTruth(seed, &truth);
    return truth;
}

}  // namespace truth

double ChainCompressionDb(const TxChainTruth& chain, double driveDbm) {
    const double knee = chain.kneeDb > 0.0 ? chain.kneeDb : 1.0;
    return knee * std::log10(1.0 + std::pow(10.0, (driveDbm - chain.saturationDbm) / knee));
}

TxChainTruth TxChainOf(const PhoneTruth& truth, SimRat rat, int band) {
    const auto found = truth.tx.find({rat, band});
    TxChainTruth chain = found != truth.tx.end() ? found->second : TxChainTruth{};
    if (truth.faults.paSaturationDbm) {
        chain.saturationDbm = std::min(chain.saturationDbm, *truth.faults.paSaturationDbm);
    }
    return chain;
}

double PhoneTemperatureC(const PhoneTruth& truth) {
    return truth.thermal.chamberC + truth.thermal.selfHeatingC;
}

namespace {

// The true gains a power-target burst passes through: its PA control level's, its gain-RF
// step's.
double TargetStageGainDb(const TxChainTruth& chain, const TxCommand& command) {
    double gain = 0.0;
    if (command.paLevel >= 0 && command.paLevel < 16) {
        gain += chain.paLevelGainDb[command.paLevel];
    }
    if (command.gainRfIndex >= 0 &&
        static_cast<std::size_t>(command.gainRfIndex) < chain.gainRfStepDb.size()) {
        gain += chain.gainRfStepDb[static_cast<std::size_t>(command.gainRfIndex)];
    }
    return gain;
}

}  // namespace

double TxOutputDbm(const PhoneTruth& truth, SimRat rat, int band, const TxCommand& command,
                   double frequencyMHz) {
    if (truth.faults.stuckTxDbm) {
        return *truth.faults.stuckTxDbm;
    }
    const TxChainTruth chain = TxChainOf(truth, rat, band);
    double code = static_cast<double>(command.code);
    if (truth.faults.foldbackFromCode && command.code > *truth.faults.foldbackFromCode) {
        // Past the fold the curve runs backwards: a higher code gives less power.
        const double from = static_cast<double>(*truth.faults.foldbackFromCode);
        code = from - (code - from) * kFoldbackDbPerCode / chain.dbPerCode;
    }
    const double linear =
        command.targetDbm
            ? *command.targetDbm + TargetStageGainDb(chain, command)
            : chain.p0Dbm + chain.dbPerCode * code + chain.dbPerGainIndex * command.gainIndex +
                  command.digitalGainDb + chain.paModeGainDb[std::clamp(command.paMode, 0, 2)] -
                  (command.epsk ? chain.epskBackoffDb : 0.0) -
                  (command.dtPath ? chain.dtPathLossDb : 0.0);
    const double knee = chain.kneeDb > 0.0 ? chain.kneeDb : 1e-3;
    const double excess = (chain.saturationDbm - linear) / knee;
    // ln(1 + e^x) without overflow for large x.
    const double softplus = excess > 30.0 ? excess : std::log1p(std::exp(excess));
    const double compressed = chain.saturationDbm - knee * softplus;
    const double offset = frequencyMHz - chain.centreMHz;
    const double period = chain.ripplePeriodMHz > 0.0 ? chain.ripplePeriodMHz : 1.0;
    return compressed + chain.tiltDbPer100MHz * offset / 100.0 +
           chain.rippleDb * std::sin(2.0 * kPi * offset / period) +
           chain.tempCoeffDbPerC * (PhoneTemperatureC(truth) - 25.0);
}

std::uint16_t DetectorReading(const PhoneTruth& truth, SimRat rat, int band, double outputDbm) {
    const TxChainTruth chain = TxChainOf(truth, rat, band);
    const double reading = std::round(chain.pdAtZeroDbm + chain.pdPerDb * outputDbm);
    return static_cast<std::uint16_t>(std::clamp(reading, 0.0, 4095.0));
}

namespace {

const RxChainTruth* RxChain(const PhoneTruth& truth, SimRat rat, int band, int path) {
    if (path == 1 && truth.faults.noDiversityPath) {
        return nullptr;
    }
    const auto found = truth.rx.find({rat, band, path});
    if (found == truth.rx.end() || !found->second.present) {
        return nullptr;
    }
    return &found->second;
}

}  // namespace

std::optional<double> RxRawLevelDbm(const PhoneTruth& truth, SimRat rat, int band, int path,
                                    int lnaState, double antennaDbm, double frequencyMHz) {
    const RxChainTruth* chain = RxChain(truth, rat, band, path);
    if (chain == nullptr) {
        return std::nullopt;
    }
    const double loss = chain->lossDb +
                        chain->lossSlopeDbPer100MHz * (frequencyMHz - chain->centreMHz) / 100.0 +
                        chain->lossDbPerC * (PhoneTemperatureC(truth) - 25.0);
    const double atReceiver = antennaDbm - loss;
    const double withNoise = 10.0 * std::log10(std::pow(10.0, atReceiver / 10.0) +
                                               std::pow(10.0, chain->noiseFloorDbm / 10.0));
    const int state = std::clamp(lnaState, 0, kLnaStateCount - 1);
    return std::min(withNoise, chain->saturationDbm) + chain->lnaGainErrorDb[state];
}

double QuantisedReportDbm(const PhoneTruth& truth, SimRat rat, int band, int path,
                          double levelDbm) {
    const RxChainTruth* chain = RxChain(truth, rat, band, path);
    const double step = chain != nullptr && chain->reportStepDb > 0.0 ? chain->reportStepDb : 0.125;
    return std::round(levelDbm / step) * step;
}

double FrequencyErrorPpb(const PhoneTruth& truth, int afcDac, int capId, bool lowPowerMode) {
    const CrystalTruth& crystal = truth.crystal;
    const int centre = crystal.centreDac > 0 ? crystal.centreDac : 4096;
    const double dac = std::clamp(afcDac, 0, 2 * centre - 1) - static_cast<double>(centre);
    const double x = dac / centre;
    const double dT = PhoneTemperatureC(truth) - crystal.tempRefC;
    const double load = std::clamp(capId, 0, std::max(crystal.maxCapId, 0)) -
                        static_cast<double>(crystal.nominalCapId);
    double error = crystal.offsetPpb + crystal.ppbPerDacStep * dac + crystal.cubicPpb * x * x * x +
                   crystal.ppbPerCapIdStep * load + crystal.ppbPerCapIdStep3 * load * load * load +
                   crystal.tempC3PpbPerC3 * dT * dT * dT + crystal.tempC2PpbPerC2 * dT * dT +
                   crystal.tempC1PpbPerC * dT;
    if (lowPowerMode) {
        error += crystal.lowPowerOffsetPpb;
    }
    if (truth.faults.crystalOutOfRange) {
        // Farther off than the whole DAC range pulls.
        error += 1.5 * (crystal.ppbPerDacStep * centre + std::fabs(crystal.cubicPpb));
    }
    return error;
}

double ThermistorAdcExactOf(const PhoneTruth& truth) {
    const double ratio = ThermistorDividerRatio(PhoneTemperatureC(truth));
    const ThermalTruth& thermal = truth.thermal;
    return thermal.adcOffset + thermal.adcGain * thermal.adcFullScale * ratio;
}

std::uint16_t ThermistorAdcOf(const PhoneTruth& truth) {
    const double adc = std::round(ThermistorAdcExactOf(truth));
    return static_cast<std::uint16_t>(std::clamp(adc, 0.0, 65535.0));
}

IqFigures IqFiguresOf(const PhoneTruth& truth, const IqSettings& settings) {
    const double i = truth.iq.iDc + settings.iOffset;
    const double q = truth.iq.qDc + settings.qOffset;
    const double leakage = std::max(std::hypot(i, q) / kDacFullScale, 1e-4);
    const double g = std::pow(10.0, (truth.iq.gainImbalanceDb + settings.gainTrimDb) / 20.0);
    const double p = (truth.iq.phaseImbalanceDeg + settings.phaseTrimDeg) * kPi / 180.0;
    const double image =
        (g * g - 2.0 * g * std::cos(p) + 1.0) / (g * g + 2.0 * g * std::cos(p) + 1.0);
    IqFigures figures;
    figures.carrierLeakageDbc = 20.0 * std::log10(leakage);
    figures.imageDbc = 10.0 * std::log10(std::max(image, 1e-8));
    return figures;
}

}  // namespace quorsim
