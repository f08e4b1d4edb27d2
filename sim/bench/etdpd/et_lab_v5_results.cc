/*
 * Builds the extended V5 calibration answer from the route entry that was sent: the plain part
 * comes from lte_et::V5Answer, most other fields are echoed, and the RF gain indices are either
 * echoed or derived from the gain compression, depending on the calibration type.
 */
#include "quorsim/et_v5_results.h"

#include <algorithm>
#include <cmath>

#include "quorsim/lte_et.h"

namespace quorsim {
namespace etdpd {

using namespace QUORCalibrationLibrary;

namespace {

constexpr std::uint32_t kRfGainIndexTuning = 2;
constexpr std::uint32_t kGcSearch = 3;

}  // namespace

// Two index steps per dB around 20, rounded half away from zero: 16 is 1 dB and gives 22, 4 is
// 0.25 dB and gives 21. The input range -128 to 127 gives 4 to 36, so the cast cannot overflow.
std::uint8_t EtV5ChosenRfGainIndex(std::int8_t gainCompSixteenths) {
    const double gcDb = gainCompSixteenths / 16.0;
    return static_cast<std::uint8_t>(20 + std::lround(2.0 * gcDb));
}

LteEtV5ExtendedResult EtV5ExtendedAnswer(int handle, const LteEtV5RouteParameters& entry,
                                         std::uint32_t calType) {
    LteEtV5ExtendedResult result{};
    result.plain = lte_et::V5Answer(handle, entry);
    // Copies the whole table as one run from its first element, which relies on both sides having
    // the same row length.
    std::copy_n(&entry.gainCompDb[0][0], kLteEtSubbands * kLteEtV5Luts, &result.gainCompDb[0][0]);
    std::copy_n(&entry.groupDelay[0][0], kLteEtSubbands * 44, &result.groupDelay[0][0]);
    const bool picks = calType == kRfGainIndexTuning || calType == kGcSearch;
    for (int s = 0; s < kLteEtSubbands; ++s) {
        for (int l = 0; l < kLteEtV5Luts; ++l) {
            result.txrfGainIdx[s][l] =
                picks ? EtV5ChosenRfGainIndex(entry.gainCompDb[s][l]) : entry.txrfGainIdx[s][l];
        }
    }
    std::copy_n(entry.ccaPoutgain, kLteEtSubbands, result.ccaPoutgain);
    std::copy_n(entry.step2DefineCalDlySbw, 3, result.step2DefineCalDlySbw);
    std::copy_n(entry.step2DefineCalDlyLbw, 3, result.step2DefineCalDlyLbw);
    std::copy_n(entry.step2DefineCalCbw, kLteEtSubbands, result.step2DefineCalCbw);
    result.etkAlgorithm = entry.etkAlgorithm;
    return result;
}

}  // namespace etdpd
}  // namespace quorsim
