#include "bench/mmrf/lte_rx_state.h"

#include <cmath>
#include <cstdlib>

#include "bench/mmrf/lte_route_lookup.h"
#include "bench/mmrf/lte_tx_state.h"
#include "bench/mmrf/mmrf_rx_report.h"
#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/temperature_rows.h"
#include "quorsim/lte_rx.h"

namespace quorsim {

LteRxState& LteRxState::Instance() {
    static LteRxState* state = new LteRxState;
    return *state;
}

void LteRxState::Reset() {
    m_pathLoss.Reset();
    m_cells.Reset();
    m_caRoutes.Reset();
    m_caV2Routes.Reset();
    m_caV3Routes.Reset();
    m_caV3Type2Routes.Reset();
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

std::optional<int> LteCaV3HeldLoss(int handle, int band, std::uint16_t route, int path,
                                   std::uint16_t dlFrequency, unsigned int temperatureIndex,
                                   int mode) {
    namespace cal = QUORCalibrationLibrary;
    const auto record = lte_rx::StoredCaV3Route(handle, route);
    if (!record || record->type1.band != band || path < 0 ||
        path >= static_cast<int>(cal::kLteCaV3Paths) || mode < 0 ||
        mode >= static_cast<int>(cal::kLteCaV3LnaModes) ||
        temperatureIndex >= cal::kLtePathLossTemperatures) {
        return std::nullopt;
    }
    const bool type2 = LteRxState::Instance().CaV3Type2Routes().Get(handle).count(route) != 0;
    // Both layouts list their frequencies at the same place.
    const std::uint16_t* frequencies = record->type1.dlFrequency;
    std::optional<std::size_t> nearest;
    for (std::size_t f = 0; f < cal::kLtePathLossFrequencies && frequencies[f] != 0; ++f) {
        if (!nearest || std::abs(frequencies[f] - dlFrequency) <
                            std::abs(frequencies[*nearest] - dlFrequency)) {
            nearest = f;
        }
    }
    if (!nearest) {
        return std::nullopt;
    }
    const std::size_t f = *nearest;
    const int loss = type2 ? record->type2.path[f][path].partialOn[0][mode][cal::kLteCaV3Hpm]
                           : record->type1.loss[f][path][mode][cal::kLteCaV3Hpm];
    const int offset = type2 ? record->type2.temperatureOffset[temperatureIndex]
                             : record->type1.temperatureOffset[temperatureIndex];
    return loss + offset;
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
    const PhoneTruth truth = Bench::Instance().Rf().Truth(handle);
    const auto tadc = LteTxState::Instance().Phones().Get(handle).tadc;
    if (!tadc) {
        const int index = static_cast<int>(std::floor((PhoneTemperatureC(truth) + 20.0) / 15.0));
        return index < 0 ? 0 : index;
    }
    // The phone reads its sensor and takes the row whose written ADC lies nearest: it knows its
    // temperature only through the table its calibration wrote.
    return NearestAdcRow(tadc->adc, QUORCalibrationLibrary::kLteTadcPoints, ThermistorAdcOf(truth));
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

namespace quorsim {
namespace lte_rx {
namespace {

using QUORCalibrationLibrary::CaRouteBlock;
using QUORCalibrationLibrary::kLtePathLossFrequencies;

std::optional<MmrfRxRouteTruth> CaRoute(int handle, int route) {
    const auto& routes = Bench::Instance().Rf().Truth(handle).mmrf.rx;
    const auto found = routes.find({0, static_cast<std::uint16_t>(route)});
    if (found == routes.end()) {
        return std::nullopt;
    }
    return found->second;
}

// The frequency index of a DL frequency in a stored block; nothing when it is not listed.
std::optional<std::size_t> StoredFrequencyIndex(const CaRouteBlock& block,
                                                std::uint16_t dlFrequency) {
    for (std::size_t f = 0; f < kLtePathLossFrequencies && block.dlFrequency[f] != 0; ++f) {
        if (block.dlFrequency[f] == dlFrequency) {
            return f;
        }
    }
    return std::nullopt;
}

// Both paths' reports of one gain step of a route, with the stored loss of each path.
CaReport Report(int handle, const MmrfRxRouteTruth& route, std::uint16_t dlFrequency, int step,
                int powerMode, const int (&stored)[2]) {
    Bench& bench = Bench::Instance();
    const PhoneTruth truth = bench.Rf().Truth(handle);
    CaReport report;
    for (int path = 0; path < 2; ++path) {
        std::optional<double> antenna;
        if (path == 0 || (route.diversity && !truth.faults.noDiversityPath)) {
            antenna = AntennaLevelDbm(bench, handle, SimRat::kLte, path, dlFrequency / 10.0);
        }
        report.rssi[path] = MmrfRxReport(
            route, antenna, path, powerMode, step, dlFrequency * 100u, PhoneTemperatureC(truth),
            [&] { return bench.Rf().Noise(handle, NoiseQuantity::kRxLevel); }, stored[path]);
    }
    return report;
}

}  // namespace

std::optional<CaReport> CaSingleCarrierReport(int handle, int route, std::uint16_t dlFrequency,
                                              int mode, int powerMode, bool applyStored) {
    const auto truth = CaRoute(handle, route);
    if (!truth || mode < 0 || mode >= static_cast<int>(QUORCalibrationLibrary::kLteCaLnaModes)) {
        return std::nullopt;
    }
    int stored[2] = {};
    const auto block = StoredCaRoute(handle, route);
    if (applyStored && block) {
        if (const auto f = StoredFrequencyIndex(*block, dlFrequency)) {
            for (int path = 0; path < 2; ++path) {
                const auto& table = path == 0 ? block->type1.mainLoss : block->type1.diversityLoss;
                stored[path] = table[*f][mode] + (mode == 6 ? table[*f][3] : 0);
            }
        }
    }
    return Report(handle, *truth, dlFrequency, mode, powerMode, stored);
}

std::optional<CaReport> CaNccaReport(int handle, int route, std::uint16_t dlFrequency, int carrier,
                                     int pccMode, int sccMode, int powerMode, bool applyStored) {
    auto truth = CaRoute(handle, route);
    constexpr int kModes = static_cast<int>(QUORCalibrationLibrary::kLteNccaModes);
    if (!truth || carrier < 0 || carrier > 1 || pccMode < 0 || pccMode >= kModes || sccMode < 0 ||
        sccMode >= kModes) {
        return std::nullopt;
    }
    const int own = carrier == 0 ? pccMode : sccMode;
    const int other = carrier == 0 ? sccMode : pccMode;
    // The other carrier's coupling lowers the own step's gain.
    truth->gainStepDb[own] -= truth->nccaCouplingDb * other;
    int stored[2] = {};
    const auto block = StoredCaRoute(handle, route);
    if (applyStored && block) {
        if (const auto f = StoredFrequencyIndex(*block, dlFrequency)) {
            stored[0] = block->type2.mainLoss[*f][carrier][pccMode][sccMode];
            stored[1] = block->type2.diversityLoss[*f][carrier][pccMode][sccMode];
        }
    }
    return Report(handle, *truth, dlFrequency, own, powerMode, stored);
}

std::optional<QUORCalibrationLibrary::CaRouteBlock> StoredCaRoute(int handle, int route) {
    const auto blocks = LteRxState::Instance().CaRoutes().Get(handle);
    const auto found = blocks.find(route);
    if (found == blocks.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<QUORCalibrationLibrary::LteCaV2RouteBlock> StoredCaV2Route(int handle, int route) {
    const auto blocks = LteRxState::Instance().CaV2Routes().Get(handle);
    const auto found = blocks.find(route);
    if (found == blocks.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<QUORCalibrationLibrary::LteCaV3RouteRecord> StoredCaV3Route(int handle, int route) {
    const auto records = LteRxState::Instance().CaV3Routes().Get(handle);
    const auto found = records.find(route);
    if (found == records.end()) {
        return std::nullopt;
    }
    return found->second;
}

}  // namespace lte_rx
}  // namespace quorsim
