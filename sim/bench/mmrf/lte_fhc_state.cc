#include "bench/mmrf/lte_fhc_state.h"

#include <cmath>

#include "bench/mmrf/lte_rx_state.h"
#include "bench/mmrf/lte_tx_state.h"
#include "bench/mmrf/mmrf_rx_report.h"
#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/model/rf_measurement.h"
#include "quorsim/lte_rx.h"

namespace quorsim {

using QUORCalibrationLibrary::kLteFhcFrequencyEntries;
using QUORCalibrationLibrary::kLteFhcRoundSlots;
using QUORCalibrationLibrary::kLteFhcStepsPerEntry;
using QUORCalibrationLibrary::LteFhcConfirm;
using QUORCalibrationLibrary::LteFhcConfirmBlock;
using QUORCalibrationLibrary::LteFhcInstrumentBlock;
using QUORCalibrationLibrary::LteFhcInstrumentResult;
using QUORCalibrationLibrary::LteFhcInstrumentResultBlock;
using QUORCalibrationLibrary::LteFhcRequest;
using QUORCalibrationLibrary::LteFhcRxPart;
using QUORCalibrationLibrary::LteFhcTxPart;

PerHandleStore<LteFhcRun>& LteFhcRuns() {
    static PerHandleStore<LteFhcRun> runs;
    return runs;
}

namespace {

constexpr int kTxDirection = 0;
constexpr int kRxDirection = 1;
constexpr int kRxdDirection = 2;

std::size_t Bounded(std::size_t count, std::size_t limit) {
    return count < limit ? count : limit;
}

// A slot's Tx part on the phone and, with an armed block, on the instrument.
void RunTxPart(Bench& bench, int handle, const LteFhcTxPart& part,
               const LteFhcInstrumentBlock* instrument, LteFhcConfirmBlock& confirm,
               LteFhcInstrumentResultBlock& result, lte_fhc::Round& round) {
    const std::size_t entries = Bounded(part.count, kLteFhcFrequencyEntries);
    confirm.txCount = static_cast<std::uint8_t>(entries);
    result.txCount = static_cast<std::uint32_t>(entries);
    for (std::size_t e = 0; e < entries; ++e) {
        const auto& entry = part.entry[e];
        confirm.txDetector[e].ulFrequency = entry.ulFrequency;
        const bool measured = instrument != nullptr && e < instrument->txCount &&
                              instrument->tx[e].ulFrequency == entry.ulFrequency;
        const double link =
            LinkGainDb(bench, handle, SimRat::kLte, kTxDirection, entry.ulFrequency / 10.0);
        for (std::size_t p = 0; p < Bounded(entry.pointCount, kLteFhcStepsPerEntry); ++p) {
            ++round.txPoints;
            const auto tone =
                LteFhcToneOf(handle, part.band, entry.ulFrequency, entry.paMode[p],
                             entry.paLevel[p], entry.paGain[p], entry.requestedPower[p] / 256.0);
            if (!tone) {
                confirm.txDetector[e].report[p] = 0;
                result.measuredTxPowerDbm[e][p] = kSilentDbm;
                continue;
            }
            confirm.txDetector[e].report[p] = LteDetectorReport(*tone);
            result.measuredTxPowerDbm[e][p] =
                measured ? tone->outputDbm + link + bench.Rf().Noise(handle, NoiseQuantity::kPower)
                         : kSilentDbm;
        }
    }
}

// What a path's antenna hears of the instrument's cell: the main path compensated, the
// diversity path through its port's connection alone.
double PathLevelDbm(Bench& bench, int handle, int path, double cellDbm, std::uint16_t frequency) {
    if (path == 0) {
        return cellDbm + LinkGainDb(bench, handle, SimRat::kLte, kRxDirection, frequency / 10.0);
    }
    const int port = CurrentPort(bench, handle, SimRat::kLte, kRxdDirection);
    return cellDbm - bench.Rf().TrueLossDb(handle, port, kRxdDirection, frequency);
}

void RunRxPart(Bench& bench, int handle, const LteFhcRxPart& part,
               const LteFhcInstrumentBlock* instrument, LteFhcConfirmBlock& confirm,
               lte_fhc::Round& round) {
    const PhoneTruth truth = bench.Rf().Truth(handle);
    const auto block = lte_rx::StoredPathLoss(handle, part.band);
    for (std::size_t e = 0; e < Bounded(part.count, kLteFhcFrequencyEntries); ++e) {
        const auto& entry = part.entry[e];
        auto& answer = confirm.rxConfirm[e];
        answer.dlFrequency = entry.dlFrequency;
        const std::size_t steps = Bounded(entry.stepCount, kLteFhcStepsPerEntry);
        answer.stepCount = static_cast<std::uint8_t>(steps);
        const auto route = lte_rx::RxRoute(handle, part.band, entry.dlFrequency);
        const bool heard = instrument != nullptr && e < instrument->rxCount &&
                           instrument->rx[e].dlFrequency == entry.dlFrequency;
        for (std::size_t k = 0; k < steps; ++k) {
            ++round.rxSteps;
            const std::int16_t gains[2] = {entry.mainGain[k], entry.diversityGain[k]};
            for (int path = 0; path < 2; ++path) {
                const int mode = lte_rx::LnaModeOfExpectedGain(gains[path]);
                std::optional<double> antenna;
                const bool pathExists =
                    path == 0 || (route && route->diversity && !truth.faults.noDiversityPath);
                if (heard && pathExists) {
                    antenna = PathLevelDbm(bench, handle, path, instrument->rx[e].cellPowerDbm[k],
                                           entry.dlFrequency);
                }
                std::int16_t rssi = 0;
                if (route) {
                    rssi = MmrfRxReport(
                        *route, antenna, path, 0, mode, entry.dlFrequency * 100u,
                        PhoneTemperatureC(bench.Rf().Truth(handle)),
                        [&] { return bench.Rf().Noise(handle, NoiseQuantity::kRxLevel); },
                        LteStoredLoss(block, path, entry.dlFrequency, entry.temperatureIndex,
                                      mode));
                }
                (path == 0 ? answer.mainRssi : answer.diversityRssi)[k] = rssi;
                (path == 0 ? answer.mainLnaMode : answer.diversityLnaMode)[k] =
                    static_cast<std::uint8_t>(mode);
            }
        }
    }
}

}  // namespace

void RunLteFhcRound(Bench& bench, int handle, unsigned int timeoutMs, const LteFhcRequest& request,
                    LteFhcConfirm* confirm) {
    const LteFhcRun run = LteFhcRuns().Get(handle);
    auto results = std::make_shared<LteFhcInstrumentResult>();
    *results = LteFhcInstrumentResult{};
    lte_fhc::Round round;
    round.timeoutMs = timeoutMs;
    round.firstFddSlot = request.firstFddSlot;
    round.lastFddSlot = request.lastFddSlot;
    round.firstTddSlot = request.firstTddSlot;
    round.lastTddSlot = request.lastTddSlot;
    round.phyCellId = request.phyCellId;
    round.frequencySwitchTime = request.frequencySwitchTime;
    round.fddTxToRxSwitchTime = request.fddTxToRxSwitchTime;
    round.toneOffset = request.toneOffset;
    const std::size_t txBands = Bounded(request.txBandCount, kLteFhcRoundSlots);
    const std::size_t rxBands = Bounded(request.rxBandCount, kLteFhcRoundSlots);
    const std::size_t armedBands = run.plan ? Bounded(run.plan->bandCount, kLteFhcRoundSlots) : 0;
    for (std::size_t s = 0; s < txBands || s < rxBands; ++s) {
        const LteFhcInstrumentBlock* instrument = s < armedBands ? &run.plan->block[s] : nullptr;
        LteFhcConfirmBlock& block = confirm->block[s];
        int band = 0;
        if (s < txBands) {
            band = request.tx[s].band;
            round.txBands.push_back(band);
            RunTxPart(bench, handle, request.tx[s], instrument, block, results->block[s], round);
        }
        if (s < rxBands) {
            if (s >= txBands) {
                band = request.rx[s].band;
            }
            round.rxBands.push_back(request.rx[s].band);
            RunRxPart(bench, handle, request.rx[s], instrument, block, round);
        }
        block.band = static_cast<std::uint8_t>(band + run.echoBandOffset);
    }
    LteFhcRuns().Update(handle, [&](LteFhcRun& held) {
        if (held.plan) {
            held.result = results;
        }
        held.rounds.push_back(round);
    });
}

namespace lte_fhc {

void SetSpecificSettings(int handle, const SpecificSettings& settings) {
    LteFhcRuns().Update(handle, [&](LteFhcRun& run) { run.settings = settings; });
}

void SetEchoBandOffset(int handle, int offset) {
    LteFhcRuns().Update(handle, [&](LteFhcRun& run) { run.echoBandOffset = offset; });
}

std::vector<Round> Rounds(int handle) {
    return LteFhcRuns().Get(handle).rounds;
}

}  // namespace lte_fhc
}  // namespace quorsim
