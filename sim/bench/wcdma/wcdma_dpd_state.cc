/*
 * Models the answer of a phone's DPD factory calibration. The compression of the band's Tx chain
 * shapes the PA gains, the Tx path table and the AM and PM tables, so they agree with one another.
 * The store beside it keeps the held tables and the faults by phone.
 */
#include "bench/wcdma/wcdma_dpd_state.h"

#include <algorithm>
#include <cmath>

#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"

namespace quorsim {

PerHandleStore<WcdmaDpdState>& WcdmaDpdStates() {
    static PerHandleStore<WcdmaDpdState> states;
    return states;
}

namespace wcdma_dpd {

void SetFaults(int handle, const Faults& faults) {
    WcdmaDpdStates().Update(handle, [&faults](WcdmaDpdState& state) { state.faults = faults; });
}

std::optional<QUORCalibrationLibrary::WcdmaDpdPaControlTable> HeldTable(int handle, int band) {
    const WcdmaDpdState state = WcdmaDpdStates().Get(handle);
    const auto found = state.held.find(band);
    if (found == state.held.end()) {
        return std::nullopt;
    }
    return found->second;
}

double CompressionDb(int handle, int band, double driveDbm) {
    const std::shared_ptr<const PhoneTruth> truth = Bench::Instance().Rf().SharedTruth(handle);
    const auto chain = truth->tx.find({SimRat::kWcdma, band});
    return chain == truth->tx.end() ? 0.0 : ChainCompressionDb(chain->second, driveDbm);
}

}  // namespace wcdma_dpd

WcdmaDpdAnswer WcdmaDpdAnswerOf(int handle,
                                const QUORCalibrationLibrary::WcdmaDpdPaControlTable& held,
                                bool wide) {
    using namespace QUORCalibrationLibrary;
    const int band = held.band;
    const PhoneTruth truth = Bench::Instance().Rf().Truth(handle);
    const auto chain = truth.tx.find({SimRat::kWcdma, band});
    // Without a chain the compression is 0 throughout, so this level only places the drive axis
    // and does not alter the answer.
    const double saturation = chain != truth.tx.end() ? chain->second.saturationDbm : 30.0;
    const auto own = truth.wcdma.bands.find(band);
    const double amPm = own != truth.wcdma.bands.end() ? own->second.amPmDegPerDb : 0.0;
    // Every point of the tables from the one chain, not a look-up of the truth each.
    const auto c = [&](double x) {
        return chain != truth.tx.end() ? ChainCompressionDb(chain->second, x) : 0.0;
    };
    WcdmaDpdAnswer answer;
    answer.table = held;
    // Marked done on the answer's copy; the held table stays as it was.
    answer.table.calDone = 1;
    for (WcdmaDpdPmuLevel& level : answer.table.levels) {
        // The gain falls by the compression at the level's own drive, in 1/32 dB: 0.5 dB takes off
        // 16.
        level.paGain = static_cast<int16_t>(level.paGain - std::lround(32.0 * c(level.prf)));
    }
    for (int i = 0; i < (wide ? 256 : 240); ++i) {
        // The drive starts 16 dB below saturation and climbs 1/16 dB per entry, ending 1/16 dB
        // short of it with 256 entries. With 240 the last 16 entries stay 0.
        answer.txPath[i] = static_cast<int>(std::lround(32.0 * c(saturation - 16.0 + i / 16.0)));
    }
    for (int s = 0; s < kWcdmaDpdSubbands; ++s) {
        for (int g = 0; g < kWcdmaDpdGainNumbers; ++g) {
            for (int k = 0; k < kWcdmaDpdGainPoints; ++k) {
                // Each point adds 1 dB of drive, each gain number 0.5 dB and each sub-band 0.1 dB,
                // so neighbouring tables differ slightly.
                const double compression = c(saturation - 12.0 + k + 0.5 * g + 0.1 * s);
                // An amplitude ratio, hence 20 and not 10: 1 dB of compression gives 0.891, stored
                // as 913 wide or 114 narrow.
                const double linear = std::pow(10.0, -compression / 20.0);
                if (wide) {
                    answer.am[s][g][k] = static_cast<int>(std::lround(1024.0 * linear));
                    answer.pm[s][g][k] = static_cast<int>(std::lround(16.0 * amPm * compression));
                } else {
                    answer.am[s][g][k] = static_cast<int>(std::lround(128.0 * linear));
                    // The narrow form keeps whole degrees within a signed byte, the wide one 1/16
                    // degree unclamped: 3 degrees per dB at 1 dB is 3 here and 48 there.
                    answer.pm[s][g][k] = static_cast<int>(
                        std::clamp<long>(std::lround(amPm * compression), -128, 127));
                }
            }
        }
    }
    return answer;
}

}  // namespace quorsim
