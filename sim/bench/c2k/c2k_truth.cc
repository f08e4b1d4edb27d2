#include "bench/c2k/c2k_truth.h"

#include "bench/c2k/c2k_bands.h"
#include "bench/model/phone_truth.h"

namespace quorsim {
namespace {

enum C2kQuantity : std::uint64_t {
    kPaGain = 1,
    kSaturation,
    kTilt,
    kRipple,
    kRxLoss,
    kRxSlope,
    kLnaError,
    kLowPowerOffset,
    kCouplerLoss,
    kDetectorRipple
};
// Keeps C2K's draws apart from every other RAT's.
constexpr std::uint64_t kC2kTag = 0x43ULL << 40;

std::uint64_t Key(C2kQuantity quantity, int band, int index = 0) {
    return kC2kTag | (static_cast<std::uint64_t>(quantity) << 24) |
           (static_cast<std::uint64_t>(band) << 16) | static_cast<std::uint64_t>(index);
}

// The design: PA gains of the high, middle and low modes, the saturation.
constexpr double kPaGainDb[3] = {22.0, 12.0, 2.0};
constexpr double kSaturationDbm = 27.0;
// The receive design: the loss of the main path (the diversity paths a little more) and the
// spread of the LNA states' gain errors.
constexpr double kRxLossDb = 2.5;
constexpr double kRxLossPerPathDb = 0.5;
// The power detector's coupler design loss and its ripple across the band.
constexpr double kCouplerLossDb = 3.0;
constexpr double kDetectorRippleDb = 0.15;

}  // namespace

void SeedC2kTruth(std::uint64_t seed, PhoneTruth* truth) {
    auto spread = [seed](std::uint64_t key, double halfWidth) {
        return halfWidth * SignedUnit(seed, key);
    };
    for (int band = 0; band < kC2kBandClassCount; ++band) {
        TxChainTruth tx;
        tx.centreMHz = *C2kUplinkMHz(band, C2kMidChannel(band));
        for (int mode = 0; mode < 3; ++mode) {
            tx.paLevelGainDb[mode] = kPaGainDb[mode] + spread(Key(kPaGain, band, mode), 1.0);
        }
        tx.saturationDbm = kSaturationDbm + spread(Key(kSaturation, band), 0.5);
        tx.kneeDb = 1.0;
        tx.tiltDbPer100MHz = spread(Key(kTilt, band), 0.3);
        tx.rippleDb = 0.1 + spread(Key(kRipple, band), 0.05);
        tx.ripplePeriodMHz = 10.0;
        truth->tx[{SimRat::kC2k, band}] = tx;
        for (int mode = 0; mode < 3; ++mode) {
            truth->c2kTx.couplerLossDb[band][mode] =
                kCouplerLossDb + spread(Key(kCouplerLoss, band, mode), 1.0);
        }
        truth->c2kTx.detectorRippleDb[band] =
            kDetectorRippleDb + spread(Key(kDetectorRipple, band), 0.05);
        for (int path = 0; path < kC2kRxPathCount; ++path) {
            RxChainTruth rx;
            rx.centreMHz = *C2kDownlinkMHz(band, C2kMidChannel(band));
            const int index = 16 * path;
            rx.lossDb =
                kRxLossDb + kRxLossPerPathDb * path + spread(Key(kRxLoss, band, index), 1.0);
            rx.lossSlopeDbPer100MHz = spread(Key(kRxSlope, band, index), 0.4);
            for (int state = 0; state < kLnaStateCount; ++state) {
                rx.lnaGainErrorDb[state] = spread(Key(kLnaError, band, index + state), 0.75);
            }
            truth->rx[{SimRat::kC2k, band, path}] = rx;
            truth->c2kRx.lowPowerOffsetDb[band][path] =
                spread(Key(kLowPowerOffset, band, index), 0.5);
        }
    }
}

}  // namespace quorsim
