/*
 * Computes the result record a simulated phone gives for a held PA control record. The gain, path
 * and phase corrections in it come from one soft compression curve, placed by the saturation power
 * of the route. The V3 answer takes its table and path compensation from the V2 answer and
 * recomputes the AM and PM gains at coarser scales. The per-handle state holds faults and records,
 * but the answers read the bench's RF truth.
 */
#include "bench/lte_dpd_state.h"

#include <algorithm>
#include <cmath>

#include "bench/bench.h"
#include "bench/lte_route_lookup.h"

namespace quorsim {

PerHandleStore<LteDpdState>& LteDpdStates() {
    static PerHandleStore<LteDpdState> states;
    return states;
}

namespace lte_dpd {

void SetFaults(int handle, const Faults& faults) {
    LteDpdStates().Update(handle, [&faults](LteDpdState& state) { state.faults = faults; });
}

std::optional<QUORCalibrationLibrary::LteDpdPaControlRecordV2> HeldRecord(int handle, int route,
                                                                          int type) {
    const LteDpdState state = LteDpdStates().Get(handle);
    const auto found = state.held.find({route, type});
    if (found == state.held.end()) {
        return std::nullopt;
    }
    return found->second;
}

double SaturationDbm(int handle, int route, int band) {
    const MmrfTruth truth = Bench::Instance().Rf().Truth(handle).mmrf;
    const auto own = truth.tx.find({0, static_cast<std::uint16_t>(route)});
    if (own != truth.tx.end()) {
        return own->second.saturationDbm;
    }
    const std::optional<MmrfTxRouteTruth> first = LteRouteAt(truth.tx, band, 0);
    return first ? first->saturationDbm : 28.0;
}

// Close to 0 well below saturation, kKneeDb * log10(2) at saturation, and close to drive minus
// saturation far above it, so the curve has no kink.
double CompressionDb(int handle, int route, int band, double driveDbm) {
    const double saturation = SaturationDbm(handle, route, band);
    return kKneeDb * std::log10(1.0 + std::pow(10.0, (driveDbm - saturation) / kKneeDb));
}

}  // namespace lte_dpd

QUORCalibrationLibrary::LteDpdResultRecordV2 LteDpdAnswerOf(
    int handle, const QUORCalibrationLibrary::LteDpdPaControlRecordV2& held, int type) {
    using namespace QUORCalibrationLibrary;
    const int route = held.route;
    const int band = held.band;
    const double saturation = lte_dpd::SaturationDbm(handle, route, band);
    const auto c = [&](double x) { return lte_dpd::CompressionDb(handle, route, band, x); };
    LteDpdResultRecordV2 answer{};
    answer.table = held;
    answer.table.filterFlag = static_cast<std::uint16_t>(type);
    answer.table.calDone = 1;
    for (int l = 0; l < kLteDpdPaLevels; ++l) {
        // prf is in tenths of a dBm and paGain in 1/32 dB: a compression of 0.5 dB lowers the gain
        // by 16.
        answer.table.paGain[l] =
            static_cast<std::int16_t>(held.paGain[l] - std::lround(32.0 * c(held.prf[l] / 10.0)));
    }
    for (int i = 0; i < kLteDpdTxPathValues; ++i) {
        answer.txPathCompensation[i] =
            static_cast<std::int16_t>(std::lround(32.0 * c(saturation - 16.0 + i / 16.0)));
    }
    for (int s = 0; s < kLteDpdSubbands; ++s) {
        for (int g = 0; g < kLteDpdGainNumbers; ++g) {
            for (int k = 0; k < kLteDpdGainPoints; ++k) {
                // Drive grows by 1 dB per point, 0.5 per gain number and 0.1 per subband: s 2, g
                // 1, k 3 lies 8.3 dB below saturation. Unity AM gain is 1024, so 1 dB of
                // compression gives 913.
                const double compression = c(saturation - 12.0 + k + 0.5 * g + 0.1 * s);
                answer.amGain[s][g][k] = static_cast<std::uint16_t>(
                    std::lround(1024.0 * std::pow(10.0, -compression / 20.0)));
                answer.pmGain[s][g][k] = static_cast<std::int16_t>(
                    std::lround(16.0 * lte_dpd::kAmPmDegPerDb * compression));
            }
        }
    }
    return answer;
}

QUORCalibrationLibrary::LteDpdV3ResultRecord LteDpdAnswerV3Of(
    int handle, const QUORCalibrationLibrary::LteDpdPaControlRecordV2& held, int path) {
    using namespace QUORCalibrationLibrary;
    // The path is passed as the type, so it ends up in the table's filterFlag.
    const LteDpdResultRecordV2 wide = LteDpdAnswerOf(handle, held, path);
    const double saturation = lte_dpd::SaturationDbm(handle, held.route, held.band);
    const auto c = [&](double x) {
        return lte_dpd::CompressionDb(handle, held.route, held.band, x);
    };
    LteDpdV3ResultRecord answer{};
    answer.table = wide.table;
    for (int i = 0; i < kLteDpdV3TxPathValues; ++i) {
        answer.txPathCompensation[i] = wide.txPathCompensation[i];
    }
    for (int s = 0; s < kLteDpdSubbands; ++s) {
        for (int g = 0; g < kLteDpdGainNumbers; ++g) {
            for (int k = 0; k < kLteDpdGainPoints; ++k) {
                const double compression = c(saturation - 12.0 + k + 0.5 * g + 0.1 * s);
                answer.amGain[s][g][k] = static_cast<std::uint8_t>(
                    std::lround(128.0 * std::pow(10.0, -compression / 20.0)));
                // Whole degrees here, against sixteenths in V2; the clamp keeps a large phase from
                // wrapping in the int8_t.
                answer.pmGain[s][g][k] = static_cast<std::int8_t>(
                    std::clamp<long>(std::lround(lte_dpd::kAmPmDegPerDb * compression), -128, 127));
            }
        }
    }
    return answer;
}

}  // namespace quorsim
