#include "bench/nsft/gsm_nsft_kpi.h"

#include <algorithm>
#include <cmath>

namespace quorsim {

namespace {

// A linear modulation spectrum sits 3 dB inside the usual relative limits at each offset
// (100k, 200k, 250k, 400k, then 600k to 1800k); compression raises it with the ACLR slope.
constexpr double kModulationSpectrumDb[] = {-2.5, -33.0, -36.0, -58.0, -63.0};
// Switching transients follow the burst's power: 55 dB below it at 400k, 3 dB less each
// further offset (400k, 600k, 1200k, 1800k).
constexpr double kSwitchingBelowCarrierDb = 55.0;
constexpr double kSwitchingDbPerOffset = 3.0;
// Power-versus-time fails once the burst's top is flattened: the output within 1 dB of
// saturation.
constexpr double kPvtKneeBelowSatDb = 1.0;
// 8PSK error vectors are Rayleigh-like: the 95th percentile sqrt(ln 20) times the RMS, the
// peak three times; the magnitude share of the vector is 1/sqrt(2) and its phase share in
// degrees 0.01 x 180/pi / sqrt(2) per EVM percent.
const double kEvm95PerRms = std::sqrt(std::log(20.0));
constexpr double kPeakPerRms = 3.0;
constexpr double kMagnitudePerEvm = 0.70710678118654752;
constexpr double kPhaseDegPerEvmPct = 0.40514;
// GMSK phase error peaks at four times its RMS.
constexpr double kGmskPhasePeakPerRms = 4.0;

}  // namespace

GsmNsftTxQuality GsmTxQualityOf(const NsftKpiRow& row, double outputDbm, double saturationDbm,
                                bool epsk) {
    GsmNsftTxQuality q;
    const double evmExcess = ExcessOverKneeDb(outputDbm, saturationDbm - row.evmKneeBelowSatDb);
    const double spectrumExcess =
        row.aclrDbPerDb * ExcessOverKneeDb(outputDbm, saturationDbm - row.aclrKneeBelowSatDb);
    q.pvtFailed = outputDbm > saturationDbm - kPvtKneeBelowSatDb;
    q.phaseErrorRmsDeg = row.phaseErrorDeg + row.phaseDegPerDb * evmExcess;
    q.phaseErrorPeakDeg = kGmskPhasePeakPerRms * q.phaseErrorRmsDeg;
    if (epsk) {
        q.evmRmsPct = row.evm0Pct[1] + row.evmPctPerDb * evmExcess;
        q.evm95Pct = kEvm95PerRms * q.evmRmsPct;
        q.evmPeakPct = kPeakPerRms * q.evmRmsPct;
        q.magnitudeRmsPct = kMagnitudePerEvm * q.evmRmsPct;
        q.magnitudePeakPct = kPeakPerRms * q.magnitudeRmsPct;
        q.phaseErrorRmsDeg = kPhaseDegPerEvmPct * q.evmRmsPct;
        q.phaseErrorPeakDeg = kPeakPerRms * q.phaseErrorRmsDeg;
    }
    for (std::size_t k = 0; k < q.modulationSpectrumDb.size(); ++k) {
        const std::size_t offset = std::min<std::size_t>(k / 2, 4);
        q.modulationSpectrumDb[k] = kModulationSpectrumDb[offset] + spectrumExcess;
    }
    for (std::size_t k = 0; k < q.switchingSpectrumDbm.size(); ++k) {
        q.switchingSpectrumDbm[k] = outputDbm - kSwitchingBelowCarrierDb -
                                    kSwitchingDbPerOffset * static_cast<double>(k / 2) +
                                    spectrumExcess;
    }
    return q;
}

std::uint16_t GsmRxLev(double reportedDbm) {
    return static_cast<std::uint16_t>(std::clamp(std::lround(reportedDbm + 110.0), 0L, 63L));
}

std::uint8_t GsmRxQual(double berPct) {
    std::uint8_t quality = 0;
    for (double bound = 0.2; quality < 7 && berPct >= bound; bound *= 2.0) {
        ++quality;
    }
    return quality;
}

std::uint32_t GsmSberErrorsOf(double berPct, std::uint32_t frames) {
    return static_cast<std::uint32_t>(std::lround(1000.0 * std::max(0.0, berPct) * frames));
}

}  // namespace quorsim
