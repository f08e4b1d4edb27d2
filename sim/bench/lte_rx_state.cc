#include "bench/lte_rx_state.h"

#include <cmath>
#include <cstdlib>

#include "bench/bench.h"
#include "bench/lte_route_lookup.h"
#include "bench/phone_truth.h"
#include "quorsim/lte_rx.h"

namespace quorsim {

LteRxState& LteRxState::Instance() {
    static LteRxState* state = new LteRxState;
    return *state;
}

void LteRxState::Reset() {
    m_pathLoss.Reset();
    m_cells.Reset();
}

int LteStoredLoss(const std::optional<QUORCalibrationLibrary::LtePathLossBlock>& block, int path,
                  std::uint16_t dlFrequency, unsigned int temperatureIndex, int mode) {
    using QUORCalibrationLibrary::kLtePathLossFrequencies;
    if (!block || temperatureIndex >= QUORCalibrationLibrary::kLtePathLossTemperatures) {
        return 0;
    }
    const std::uint16_t* frequencies = path == 0 ? block->mainFrequency : block->diversityFrequency;
    const QUORCalibrationLibrary::LtePathLossTable& table =
        path == 0 ? block->mainLoss : block->diversityLoss;
    for (std::size_t f = 0; f < kLtePathLossFrequencies && frequencies[f] != 0; ++f) {
        if (frequencies[f] == dlFrequency) {
            return table[temperatureIndex][f][mode];
        }
    }
    return 0;
}

namespace lte_rx {

int LnaModeOfExpectedGain(std::int16_t expectedGain) {
    const double gainDb = expectedGain / 32.0;
    int best = 0;
    for (int mode = 1; mode < static_cast<int>(QUORCalibrationLibrary::kLteLnaModes); ++mode) {
        if (std::fabs(kLnaNominalGainDb[mode] - gainDb) <
            std::fabs(kLnaNominalGainDb[best] - gainDb)) {
            best = mode;
        }
    }
    return best;
}

int TemperatureIndex(int handle) {
    const double celsius = PhoneTemperatureC(Bench::Instance().Rf().Truth(handle));
    const int index = static_cast<int>(std::floor((celsius + 20.0) / 15.0));
    return index < 0 ? 0 : index;
}

std::optional<MmrfRxRouteTruth> RxRoute(int handle, int band, std::uint16_t dlFrequency) {
    return LteRouteAt(Bench::Instance().Rf().Truth(handle).mmrf.rx, band, dlFrequency * 100u);
}

std::optional<QUORCalibrationLibrary::LtePathLossBlock> StoredPathLoss(int handle, int band) {
    const auto blocks = LteRxState::Instance().PathLoss().Get(handle);
    const auto found = blocks.find(band);
    if (found == blocks.end()) {
        return std::nullopt;
    }
    return found->second;
}

void SetStoredPathLoss(int handle, int band,
                       const QUORCalibrationLibrary::LtePathLossBlock& block) {
    LteRxState::Instance().PathLoss().Update(
        handle, [&](std::map<int, QUORCalibrationLibrary::LtePathLossBlock>& blocks) {
            blocks[band] = block;
        });
}

}  // namespace lte_rx
}  // namespace quorsim
