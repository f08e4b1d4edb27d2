#include "bench/wcdma/wcdma_truth.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/model/temperature_rows.h"
#include "bench/wcdma/wcdma_bands.h"

namespace quorsim {
namespace {

// Which drawn quantity a spread is; the tag keeps WCDMA's draws apart from every other RAT's.
enum WcdmaQuantity : std::uint64_t {
    kTxP0 = 1,
    kTxSlope,
    kTxModeGain,
    kTxSaturation,
    kTxTilt,
    kTxRipple,
    kCouplerLoss,
    kDetectorRipple,
    kRxLoss,
    kRxSlope,
    kRxLna,
    kRxNoiseFloor,
    kFixGainPath,
    kLpmGainOffset,
    kTkmGainOffset,
    kRxTemperature,
};
constexpr std::uint64_t kWcdmaTag = 0x57ULL << 40;
constexpr const char kWcdmaTemperatureAdcLid[] = "NVRAM_EF_UL1_TEMP_DAC_LID";

std::uint64_t Key(WcdmaQuantity quantity, int band, int path = 0, int index = 0) {
    return kWcdmaTag | (static_cast<std::uint64_t>(quantity) << 24) |
           (static_cast<std::uint64_t>(band) << 16) | (static_cast<std::uint64_t>(path) << 8) |
           static_cast<std::uint64_t>(index);
}

}  // namespace

int WcdmaTemperatureIndex(int handle) {
    if (const std::optional<int> row = SensedTemperatureRow(handle, kWcdmaTemperatureAdcLid)) {
        return *row;
    }
    const PhoneTruth truth = Bench::Instance().Rf().Truth(handle);
    const double index = std::floor((PhoneTemperatureC(truth) + 10.0) / 10.0);
    return static_cast<int>(std::clamp(index, 0.0, 7.0));
}

WcdmaRxGains WcdmaRxGainsFor(const PhoneTruth& truth, int band, double downlinkDbm,
                             double frequencyMHz) {
    const int mode = downlinkDbm < kWcdmaHighModeBelowDbm     ? 0
                     : downlinkDbm < kWcdmaMiddleModeBelowDbm ? 1
                                                              : 2;
    WcdmaRxGains gains{};
    for (int path = 0; path < 2; ++path) {
        const std::optional<double> level =
            RxRawLevelDbm(truth, SimRat::kWcdma, band, path, mode, downlinkDbm, frequencyMHz);
        if (!level) {
            continue;
        }
        const double digital =
            32.0 * (kWcdmaRxWorkingPointDbm - (*level + kWcdmaLnaNominalGainDb[mode]));
        gains.rfGain[path] = static_cast<std::uint16_t>(32.0 * kWcdmaLnaNominalGainDb[mode]);
        gains.digitalGain[path] =
            static_cast<std::uint16_t>(std::clamp(std::round(digital), 0.0, 65535.0));
    }
    return gains;
}

bool PhoneHasWcdmaBand(const PhoneTruth& truth, int band) {
    return FindWcdmaBand(band) != nullptr && truth.tx.count({SimRat::kWcdma, band}) != 0;
}

void SeedWcdmaTruth(std::uint64_t seed, PhoneTruth* truth) {
    auto spread = [seed](std::uint64_t key, double halfWidth) {
        return halfWidth * SignedUnit(seed, key);
    };
    for (const WcdmaBand& band : WcdmaBands()) {
        const int b = band.number;
        TxChainTruth tx;
        tx.centreMHz = WcdmaMidUplinkMHz(band);
        tx.p0Dbm = kWcdmaP0Dbm + spread(Key(kTxP0, b), 1.5);
        tx.dbPerCode = kWcdmaDbPerCode * (1.0 + spread(Key(kTxSlope, b), 0.05));
        tx.dbPerGainIndex = 0.0;
        tx.paModeGainDb[0] = 0.0;
        tx.paModeGainDb[1] = -12.0 + spread(Key(kTxModeGain, b, 0, 1), 1.0);
        tx.paModeGainDb[2] = -24.0 + spread(Key(kTxModeGain, b, 0, 2), 1.0);
        tx.saturationDbm = (b <= 4 ? kWcdmaHighBandSaturationDbm : kWcdmaLowBandSaturationDbm) +
                           spread(Key(kTxSaturation, b), 0.5);
        tx.kneeDb = 1.0;
        tx.tiltDbPer100MHz = spread(Key(kTxTilt, b), 0.3);
        tx.rippleDb = 0.15 + spread(Key(kTxRipple, b), 0.1);
        tx.ripplePeriodMHz = 25.0;
        truth->tx[{SimRat::kWcdma, b}] = tx;

        WcdmaBandTruth& own = truth->wcdma.bands[b];
        for (int mode = 0; mode < 3; ++mode) {
            own.couplerLossDb[mode] = 20.0 + spread(Key(kCouplerLoss, b, 0, mode), 2.0);
        }
        own.detectorRippleDb = 0.1 + spread(Key(kDetectorRipple, b), 0.05);
        own.fixGainPathDb[1] = 1.0 + spread(Key(kFixGainPath, b, 0, 1), 0.5);
        own.fixGainPathDb[2] = -1.0 + spread(Key(kFixGainPath, b, 0, 2), 0.5);

        for (int path = 0; path < 2; ++path) {
            RxChainTruth rx;
            rx.centreMHz = WcdmaMidDownlinkMHz(band);
            rx.lossDb = (path == 0 ? 3.0 : 3.5) + spread(Key(kRxLoss, b, path), 1.0);
            rx.lossSlopeDbPer100MHz = spread(Key(kRxSlope, b, path), 0.4);
            rx.lossDbPerC = 0.015 + spread(Key(kRxTemperature, b, path), 0.005);
            // States 4 and 5 serve the gain-step receiver's G5 and G6.
            for (int mode = 0; mode < kLnaStateCount; ++mode) {
                rx.lnaGainErrorDb[mode] = spread(Key(kRxLna, b, path, mode), 1.5);
            }
            own.lpmGainOffsetDb[path] = 1.0 + spread(Key(kLpmGainOffset, b, path), 0.5);
            own.tkmGainOffsetDb[path] = 2.0 + spread(Key(kTkmGainOffset, b, path), 0.5);
            rx.noiseFloorDbm = -108.0 + spread(Key(kRxNoiseFloor, b, path), 1.5);
            rx.saturationDbm = -25.0;
            rx.reportStepDb = 0.25;
            truth->rx[{SimRat::kWcdma, b, path}] = rx;
        }
    }
}

}  // namespace quorsim
