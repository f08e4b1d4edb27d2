#include "bench/tdscdma/tdscdma_truth.h"

#include "bench/model/phone_truth.h"
#include "bench/tdscdma/tdscdma_bands.h"

namespace quorsim {
namespace {

enum TdscdmaQuantity : std::uint64_t {
    kTxP0 = 1,
    kTxSlope,
    kTxModeGain,
    kTxSaturation,
    kTxRipple,
    kRxLoss,
    kRxSlope,
    kRxLna,
    kCouplerError,
    kDetectorRipple,
    kRxTemperature,
    kBasebandRange,
};
// Keeps TD-SCDMA's draws apart from every other RAT's.
constexpr std::uint64_t kTdscdmaTag = 0x54ULL << 40;

std::uint64_t Key(TdscdmaQuantity quantity, int band, int index = 0) {
    return kTdscdmaTag | (static_cast<std::uint64_t>(quantity) << 24) |
           (static_cast<std::uint64_t>(band) << 16) | static_cast<std::uint64_t>(index);
}

// The design: 2 dBm at DAC 0 of the high mode, 1/32 dB per DAC code, saturation at 25.5 dBm.
constexpr double kP0Dbm = 2.0;
constexpr double kDbPerCode = 1.0 / 32.0;
constexpr double kSaturationDbm = 25.5;
// The baseband takes a phone 40 dB below its VGA's DAC 0: in the low PA mode down to about
// -58 dBm, past the -50 dBm a tester drives it to at its minimum.
constexpr double kBasebandRangeDb = 40.0;

}  // namespace

void SeedTdscdmaTruth(std::uint64_t seed, PhoneTruth* truth) {
    auto spread = [seed](std::uint64_t key, double halfWidth) {
        return halfWidth * SignedUnit(seed, key);
    };
    truth->tdscdma.basebandRangeDb = kBasebandRangeDb + spread(Key(kBasebandRange, 0), 1.0);
    for (int band = 0; band < kTdscdmaBandCount; ++band) {
        TxChainTruth tx;
        tx.centreMHz = TdscdmaMidMHz(band);
        tx.p0Dbm = kP0Dbm + spread(Key(kTxP0, band), 1.5);
        tx.dbPerCode = kDbPerCode * (1.0 + spread(Key(kTxSlope, band), 0.05));
        tx.dbPerGainIndex = 0.0;
        tx.paModeGainDb[1] = -10.0 + spread(Key(kTxModeGain, band, 1), 1.0);
        tx.paModeGainDb[2] = -20.0 + spread(Key(kTxModeGain, band, 2), 1.0);
        tx.saturationDbm = kSaturationDbm + spread(Key(kTxSaturation, band), 0.5);
        tx.kneeDb = 1.0;
        tx.rippleDb = 0.1 + spread(Key(kTxRipple, band), 0.08);
        tx.ripplePeriodMHz = 30.0;
        truth->tx[{SimRat::kTdscdma, band}] = tx;

        RxChainTruth rx;
        rx.centreMHz = TdscdmaMidMHz(band);
        rx.lossDb = 3.0 + spread(Key(kRxLoss, band), 1.0);
        rx.lossSlopeDbPer100MHz = spread(Key(kRxSlope, band), 0.4);
        rx.lossDbPerC = 0.015 + spread(Key(kRxTemperature, band), 0.005);
        for (int mode = 0; mode < 3; ++mode) {
            rx.lnaGainErrorDb[mode] = spread(Key(kRxLna, band, mode), 1.5);
        }
        rx.noiseFloorDbm = -108.0;
        rx.saturationDbm = -20.0;
        rx.reportStepDb = 0.125;
        truth->rx[{SimRat::kTdscdma, band, 0}] = rx;

        TdscdmaDetectorTruth detector;
        for (int mode = 0; mode < 3; ++mode) {
            detector.couplerErrorDb[mode] = spread(Key(kCouplerError, band, mode), 1.0);
        }
        detector.detectorRippleDb = 0.1 + spread(Key(kDetectorRipple, band), 0.05);
        detector.detectorRipplePeriodMHz = 20.0;
        truth->tdscdma.detectors[band] = detector;
    }
}

}  // namespace quorsim
