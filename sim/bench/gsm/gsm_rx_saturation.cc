/*
 * Answers a received-power request that commands the gain of each receive path. The antenna level
 * is held between a noise floor and a saturation ceiling that both move with the gain, noise is
 * added, and the result goes into the confirm. The two limit functions read the phone's truth on
 * each call, so a changed truth shows in the next report.
 */
#include "bench/gsm/gsm_rx_saturation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bench/gsm/gsm_bands.h"
#include "bench/model/bench.h"
#include "bench/model/rf_measurement.h"
#include "quorsim/gsm_rx_saturation.h"

namespace quorsim {

namespace {

// Stays in the confirm for a path that was not asked for or that the phone lacks.
constexpr std::int32_t kNoMeasurement = 1;

// The chain is returned by value because the truth it is found in is a local copy. A phone without
// an entry for this band and path yields a default chain.
RxChainTruth ChainOf(int handle, int band, int path) {
    const PhoneTruth truth = Bench::Instance().Rf().Truth(handle);
    const auto chain = truth.rx.find({SimRat::kGsm, band, path});
    return chain != truth.rx.end() ? chain->second : RxChainTruth{};
}

}  // namespace

namespace gsm_rx_saturation {

// The ceiling falls half a dB for each dB of gain while the floor below rises a quarter, so 40 dB
// of gain lowers one by 20 dB and lifts the other by 10 dB.
double SaturationDbm(int handle, int band, int path, double gainDb) {
    return ChainOf(handle, band, path).saturationDbm - gainDb / 2.0;
}

double NoiseFloorDbm(int handle, int band, int path, double gainDb) {
    return ChainOf(handle, band, path).noiseFloorDbm + gainDb / 4.0;
}

}  // namespace gsm_rx_saturation

// The first word is the path mask, bit 0 main and bit 1 diversity, so 3 asks for both.
bool IsGainSweepRequest(const QUORCalibrationLibrary::RfPmV5Req& request) {
    return request.fixed[0] <= 3 && request.fixed[1] == 0 && request.fixed[2] == 0;
}

void ReportGainSweep(Bench& bench, int handle, const QUORCalibrationLibrary::RfPmV5Req& request,
                     QUORCalibrationLibrary::RfPmV5Cnf* confirm) {
    const int band = static_cast<int>(request.band);
    const std::optional<double> frequency =
        GsmDownlinkMHz(band, static_cast<std::uint32_t>(request.arfcn));
    // A zero sample or frame count still averages over one sample.
    const std::uint32_t samples =
        std::max<std::uint32_t>(1, static_cast<std::uint32_t>(request.sampleCount) *
                                       static_cast<std::uint16_t>(request.frameCount));
    const std::int16_t gains[2] = {request.mainGain, request.divGain};
    std::int32_t reports[2] = {kNoMeasurement, kNoMeasurement};
    const PhoneTruth truth = bench.Rf().Truth(handle);
    bool heard = true;
    for (int path = 0; path < 2; ++path) {
        if ((request.fixed[0] & (1u << path)) == 0) {
            continue;
        }
        // A path the phone lacks makes the report not ok.
        if ((path == 1 && truth.faults.noDiversityPath) || !ChainOf(handle, band, path).present) {
            heard = false;
            continue;
        }
        // Gains arrive in eighths of a dB: 320 is 40 dB.
        const double gainDb = gains[path] / 8.0;
        // A channel without a downlink frequency counts as silence, not as a failed path, so the
        // confirm can still be ok.
        const double antenna = frequency
                                   ? AntennaLevelDbm(bench, handle, SimRat::kGsm, path, *frequency)
                                         .value_or(kSilentDbm)
                                   : kSilentDbm;
        // Noise is added after the clamp, so a report can lie slightly outside the two limits.
        const double level =
            std::clamp(antenna, gsm_rx_saturation::NoiseFloorDbm(handle, band, path, gainDb),
                       gsm_rx_saturation::SaturationDbm(handle, band, path, gainDb)) +
            bench.Rf().MeanNoise(handle, NoiseQuantity::kRxLevel, samples);
        // Levels are reported in eighths too: -60.3 dBm becomes -482.
        reports[path] = static_cast<std::int32_t>(std::lround(8.0 * level));
    }
    confirm->mainRssi = reports[0];
    confirm->divRssi = reports[1];
    // The gains used: the ones asked for, at confirm bytes 16 and 18.
    std::memcpy(&confirm->reserved[8], &gains[0], sizeof gains[0]);
    std::memcpy(&confirm->reserved[10], &gains[1], sizeof gains[1]);
    // One missing path clears the flag for the whole confirm, though the other path's report is
    // still filled in.
    confirm->ok = heard ? 1 : 0;
}

}  // namespace quorsim
