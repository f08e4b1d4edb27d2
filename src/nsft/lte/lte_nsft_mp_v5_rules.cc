/*
 * Does the value work behind the car-kit runs: it keeps route lists free of duplicates, turns the
 * filled Tx lists into runs, and joins partial Tx results and Rx readings. The functions share no
 * state; the caller owns the lists and steps they fill.
 */
#include "nsft/lte/lte_nsft_mp_v5_rules.h"

#include <algorithm>

namespace QUORCalibrationLibrary {

bool LteNsftMpAddRoute(std::vector<uint16_t>& list, uint16_t route) {
    if (std::find(list.begin(), list.end(), route) != list.end()) {
        return false;
    }
    list.push_back(route);
    return true;
}

std::vector<LteNsftMpCarkitCombination> LteNsftMpCombinations(const LteNsftMpCarkitRoutes& routes) {
    std::vector<LteNsftMpCarkitCombination> out;
    for (size_t k = 0; k < kLteNsftMpCarkits; ++k) {
        if (!routes.tx[k].empty()) {
            out.push_back({static_cast<uint8_t>(k), 0, 0});
        }
    }
    return out;
}

// The case index and the bandwidth select the parts; the band is only stamped on the result. Parts
// of two routes and one route give a routeCount of 3, and no matching part gives 0.
std::optional<LteNsftTxResult> LteNsftMpMergeTxResults(const std::vector<LteNsftTxResult>& pending,
                                                       uint16_t testCaseIndex, uint16_t band,
                                                       uint8_t bandwidth) {
    LteNsftTxResult merged;
    merged.testCaseIndex = testCaseIndex;
    merged.band = band;
    merged.txBandwidth = bandwidth;
    for (const LteNsftTxResult& part : pending) {
        if (part.testCaseIndex != testCaseIndex || part.txBandwidth != bandwidth) {
            continue;
        }
        // Bounds the reads of a part's arrays, whatever count it carries.
        const size_t count = std::min<size_t>(part.routeCount, kLteNsftListRoutes);
        for (size_t r = 0; r < count; ++r) {
            if (merged.routeCount >= kLteNsftListRoutes) {
                return std::nullopt;
            }
            merged.routes[merged.routeCount] = part.routes[r];
            merged.blocks[merged.routeCount] = part.blocks[r];
            ++merged.routeCount;
        }
    }
    return merged;
}

void LteNsftMpStoreRxStep(LteNsftV5RxStepReport& step, uint32_t index, const LteNsftRxStepResult& m,
                          uint8_t mask) {
    step.powerStep = index;
    LteNsftMpStoreReading(step, m, mask);
}

}  // namespace QUORCalibrationLibrary
