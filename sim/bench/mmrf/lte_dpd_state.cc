/*
 * Holds the DPD records and faults of a phone and computes the V2, V3 and V5 calibration answers
 * from them. Every answer starts from SaturationDbm, which reads the phone's truth, and runs drive
 * powers through CompressionAtDb to get gain loss and phase shift. V3 reuses part of the V2 answer
 * and recomputes the rest at smaller scales, while V5 has its own layout. The answers are computed
 * from the record passed in and change nothing in the store.
 */
#include "bench/mmrf/lte_dpd_state.h"

#include <algorithm>
#include <cmath>

#include "bench/mmrf/lte_route_lookup.h"
#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"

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
    // Works on its own copy of the state and returns the record by value, so a later update of the
    // store does not alter what the caller got.
    const LteDpdState state = LteDpdStates().Get(handle);
    const auto found = state.held.find({route, type});
    if (found == state.held.end()) {
        return std::nullopt;
    }
    return found->second;
}

void SetV5Capability(int handle, const QUORCalibrationLibrary::LteDpdV5RfCapability& capability) {
    LteDpdStates().Update(handle,
                          [&capability](LteDpdState& state) { state.v5Capability = capability; });
}

std::optional<QUORCalibrationLibrary::LteDpdV5PaControlTable> HeldV5Table(int handle, int route,
                                                                          int path) {
    const LteDpdState state = LteDpdStates().Get(handle);
    const auto found = state.heldV5.find({route, path});
    if (found == state.heldV5.end()) {
        return std::nullopt;
    }
    return found->second;
}

double SaturationDbm(int handle, int route, int band) {
    // Read in place: the tables ask for it at every point.
    const std::shared_ptr<const PhoneTruth> held = Bench::Instance().Rf().SharedTruth(handle);
    const MmrfTruth& truth = held->mmrf;
    // The route's own entry under first key 0 wins. Failing that, the band's route found at
    // frequency 0 is used, and 28 dBm stands in when the band has none.
    const auto own = truth.tx.find({0, static_cast<std::uint16_t>(route)});
    if (own != truth.tx.end()) {
        return own->second.saturationDbm;
    }
    const std::optional<MmrfTxRouteTruth> first = LteRouteAt(truth.tx, band, 0);
    return first ? first->saturationDbm : 28.0;
}

double CompressionDb(int handle, int route, int band, double driveDbm) {
    return CompressionAtDb(SaturationDbm(handle, route, band), driveDbm);
}

// A soft knee: far below saturation the result tends to 0, at saturation it is kKneeDb times
// log10(2), about 0.3 of the knee, and far above it grows 1 dB for each further dB of drive. It is
// positive throughout, so callers subtract it from gains.
double CompressionAtDb(double saturationDbm, double driveDbm) {
    return kKneeDb * std::log10(1.0 + std::pow(10.0, (driveDbm - saturationDbm) / kKneeDb));
}

}  // namespace lte_dpd

QUORCalibrationLibrary::LteDpdResultRecordV2 LteDpdAnswerOf(
    int handle, const QUORCalibrationLibrary::LteDpdPaControlRecordV2& held, int type) {
    using namespace QUORCalibrationLibrary;
    const int route = held.route;
    const int band = held.band;
    // Looked up once and captured by the lambda, so the thousands of points a table may hold do
    // not repeat the route search.
    const double saturation = lte_dpd::SaturationDbm(handle, route, band);
    const auto c = [saturation](double x) { return lte_dpd::CompressionAtDb(saturation, x); };
    LteDpdResultRecordV2 answer{};
    // The held record is echoed back first; the flag, the done mark and the PA gains then
    // overwrite their fields in the copy, leaving held untouched.
    answer.table = held;
    answer.table.filterFlag = static_cast<std::uint16_t>(type);
    answer.table.calDone = 1;
    for (int l = 0; l < kLteDpdPaLevels; ++l) {
        // prf is in tenths of a dB and paGain in 1/32 dB: at prf 230 the drive is 23.0 dBm, and
        // 0.5 dB of compression there lowers the gain by 16.
        answer.table.paGain[l] =
            static_cast<std::int16_t>(held.paGain[l] - std::lround(32.0 * c(held.prf[l] / 10.0)));
    }
    // Steps of 1/16 dB from 16 dB below saturation, so i = 256 would be saturation itself. Values
    // are in 1/32 dB.
    for (int i = 0; i < kLteDpdTxPathValues; ++i) {
        answer.txPathCompensation[i] =
            static_cast<std::int16_t>(std::lround(32.0 * c(saturation - 16.0 + i / 16.0)));
    }
    for (int s = 0; s < kLteDpdSubbands; ++s) {
        for (int g = 0; g < kLteDpdGainNumbers; ++g) {
            for (int k = 0; k < kLteDpdGainPoints; ++k) {
                // Each index adds its own step: 1 dB per point, 0.5 dB per gain number, 0.1 dB per
                // sub-band. With s = 2, g = 3, k = 10 the drive is 0.3 dB below saturation.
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
    // The path goes in as the type, so it ends up in the filter flag of the returned table.
    const LteDpdResultRecordV2 wide = LteDpdAnswerOf(handle, held, path);
    const double saturation = lte_dpd::SaturationDbm(handle, held.route, held.band);
    const auto c = [saturation](double x) { return lte_dpd::CompressionAtDb(saturation, x); };
    LteDpdV3ResultRecord answer{};
    answer.table = wide.table;
    // A plain copy by index, which relies on V3 having no more Tx path values than V2.
    for (int i = 0; i < kLteDpdV3TxPathValues; ++i) {
        answer.txPathCompensation[i] = wide.txPathCompensation[i];
    }
    for (int s = 0; s < kLteDpdSubbands; ++s) {
        for (int g = 0; g < kLteDpdGainNumbers; ++g) {
            for (int k = 0; k < kLteDpdGainPoints; ++k) {
                // The same drive grid as V2. The compression is computed anew rather than narrowed
                // from the V2 integers, which avoids rounding twice.
                const double compression = c(saturation - 12.0 + k + 0.5 * g + 0.1 * s);
                // Unity is 128 here instead of 1024, so the result fits eight bits: 1 dB of
                // compression gives 114.
                answer.amGain[s][g][k] = static_cast<std::uint8_t>(
                    std::lround(128.0 * std::pow(10.0, -compression / 20.0)));
                // Whole steps of kAmPmDegPerDb without V2's factor of 16. The clamp keeps a large
                // phase shift at the end of the int8 range instead of letting the cast change its
                // sign.
                answer.pmGain[s][g][k] = static_cast<std::int8_t>(
                    std::clamp<long>(std::lround(lte_dpd::kAmPmDegPerDb * compression), -128, 127));
            }
        }
    }
    return answer;
}

QUORCalibrationLibrary::LteDpdV5ResultRecord LteDpdAnswerV5Of(
    int handle, const QUORCalibrationLibrary::LteDpdV5PaControlTable& held) {
    using namespace QUORCalibrationLibrary;
    const double saturation = lte_dpd::SaturationDbm(handle, held.route, held.band);
    const auto c = [saturation](double x) { return lte_dpd::CompressionAtDb(saturation, x); };
    LteDpdV5ResultRecord answer{};
    answer.table = held;
    answer.table.calDone = 1;
    for (int l = 0; l < kLteDpdPaLevels; ++l) {
        answer.table.paGain[l] =
            static_cast<std::int16_t>(held.paGain[l] - std::lround(32.0 * c(held.prf[l] / 10.0)));
    }
    for (int s = 0; s < kLteDpdSubbands; ++s) {
        for (int g = 0; g < kLteDpdGainNumbers; ++g) {
            // The base drive of a LUT. The norm is the compression at this point, and group j lies
            // j dB above it: s = 1, g = 2 starts 10.9 dB below saturation and group 3 is at 7.9 dB
            // below.
            const double x = saturation - 12.0 + 0.5 * g + 0.1 * s;
            answer.norm[s][g] = static_cast<std::int16_t>(std::lround(32.0 * c(x)));
            for (int j = 0; j < kLteDpdV5LutGroups; ++j) {
                auto& group = answer.lut[s][g].groups[j];
                group.value = static_cast<std::uint16_t>(
                    std::lround(1024.0 * std::pow(10.0, -c(x + j) / 20.0)));
                group.first = static_cast<std::int32_t>(
                    std::lround(16.0 * lte_dpd::kAmPmDegPerDb * c(x + j)));
                // Holds the group's index, not a measured value.
                group.second = j;
            }
        }
    }
    return answer;
}

}  // namespace quorsim
