/*
 * Plays one fast-hopping CA sweep of the simulated phone against the instrument's plan.
 * RunLteFhcCaSweep checks the request, runs the Tx block, then the Rx steps, and files the outcome
 * in the run store. The phone's reports go straight into the confirm, while the Tx powers the
 * instrument measures go into a separate result kept for its fetch. Just the first Tx block, Rx
 * tail and band plan take part. The confirm's counts must be zero on entry, because rows are
 * appended by those counts but later addressed from row zero.
 */
#include "bench/mmrf/lte_fhc_ca_state.h"

#include "bench/mmrf/lte_nr_mode_state.h"
#include "bench/model/bench.h"
#include "bench/model/rf_measurement.h"
#include "quorsim/lte_rx.h"
#include "quorsim/lte_tx.h"

namespace quorsim {

using QUORCalibrationLibrary::kLteCaLnaModes;
using QUORCalibrationLibrary::kLteFhcCaCellPowers;
using QUORCalibrationLibrary::kLteFhcCaFrequencies;
using QUORCalibrationLibrary::kLteFhcCaGroupBit;
using QUORCalibrationLibrary::kLteFhcCaRxPaths;
using QUORCalibrationLibrary::kLteFhcCaTxPoints;
using QUORCalibrationLibrary::kLteNccaModes;
using QUORCalibrationLibrary::LteFhcCaConfirm;
using QUORCalibrationLibrary::LteFhcCaInstrumentBandPlan;
using QUORCalibrationLibrary::LteFhcCaInstrumentBandResult;
using QUORCalibrationLibrary::LteFhcCaInstrumentFrequency;
using QUORCalibrationLibrary::LteFhcCaInstrumentResult;
using QUORCalibrationLibrary::LteFhcCaRequest;

// The frequency arrives in tenths of a MHz, so 21400 tunes the generator to 2140.0 MHz; dividing
// by 10.0 and not 10 keeps the last digit.
void SendLteCell(Bench& bench, int handle, std::uint16_t dlFrequency, double powerDbm) {
    GeneratorState generator;
    generator.on = true;
    generator.levelDbm = powerDbm;
    generator.frequencyMHz = dlFrequency / 10.0;
    generator.channel = dlFrequency;
    bench.InstrumentRfState().SetGenerator(handle, generator);
}

PerHandleStore<LteFhcCaRun>& LteFhcCaRuns() {
    static PerHandleStore<LteFhcCaRun> runs;
    return runs;
}

namespace {

constexpr std::size_t kPathZeroPowers = 10;
// Bits 0 and 3. NccaFirstPartAligned compares the whole mask with it, so 0x01 or 0x0B skips the
// alignment check.
constexpr std::uint8_t kNccaFirstPartMask = 0x09;
constexpr std::uint32_t kTddExtraSteps = 11;

std::size_t Bounded(std::size_t count, std::size_t limit) {
    return count < limit ? count : limit;
}

// The steps of one Rx frequency, walking the entry's cell powers in order.
class RxWalk {
  public:
    // One walk lives for one frequency, and its cursor runs on across the paths and the CA group,
    // so the order of calls decides which power a step gets. A null entry leaves the steps
    // unheard.
    RxWalk(Bench& bench, int handle, int antenna, const LteFhcCaInstrumentFrequency* entry,
           std::uint16_t dlFrequency)
        : m_bench(bench),
          m_handle(handle),
          m_antenna(antenna),
          m_entry(entry),
          m_dlFrequency(dlFrequency) {}

    // The next step's cell; false when the entry has no power left for it.
    bool NextCell() {
        // The plan's entry is found by position and then checked by frequency: one armed for
        // another downlink frequency lends no powers.
        const bool heard = m_entry != nullptr && m_entry->dlFrequency == m_dlFrequency &&
                           m_cursor < Bounded(m_entry->powerCount, kLteFhcCaCellPowers);
        SendLteCell(m_bench, m_handle, m_dlFrequency,
                    heard ? m_entry->cellPowerDbm[m_cursor] : kSilentDbm);
        // Advances on unheard steps too, so it counts steps and not powers used.
        ++m_cursor;
        return heard;
    }
    void SkipTo(std::size_t cursor) {
        if (m_cursor < cursor) {
            m_cursor = cursor;
        }
    }
    std::size_t Cursor() const { return m_cursor; }
    void Store(const std::optional<lte_rx::CaReport>& report, std::int16_t& main,
               std::int16_t& diversity) const {
        // Antenna 0 keeps main alone, 1 keeps diversity alone, and the default -1 keeps both. A
        // step without a report gets kAntennaOff on both sides.
        main = report && m_antenna != 1 ? report->rssi[0] : lte_fhc_ca::kAntennaOff;
        diversity = report && m_antenna != 0 ? report->rssi[1] : lte_fhc_ca::kAntennaOff;
    }

  private:
    Bench& m_bench;
    int m_handle;
    int m_antenna;
    const LteFhcCaInstrumentFrequency* m_entry;
    std::uint16_t m_dlFrequency;
    std::size_t m_cursor = 0;
};

// Lays out the headers of the result rows, then walks the frequencies. Within a frequency the
// order is path by path through the LNA modes, then the CA group's mode pairs with carrier 0
// before carrier 1; the plan's power list is consumed in that order. With a null plan the steps
// still count, but the phone is not asked for reports.
void RunRx(Bench& bench, int handle, const LteFhcCaRun& run, const LteFhcCaRequest& request,
           const LteFhcCaInstrumentBandPlan* plan, LteFhcCaConfirm& confirm,
           lte_fhc_ca::Sweep& sweep) {
    const auto& tail = request.rxTail[0];
    const auto found = run.routes.find(tail.band);
    const std::vector<int> routes = found == run.routes.end() ? std::vector<int>{} : found->second;
    // The -1 covers a band with too few routes; EveryNamedRouteExists has already refused a
    // request that names such a path.
    const auto route = [&](std::size_t b) { return b < routes.size() ? routes[b] : -1; };
    const std::size_t frequencies = Bounded(tail.repeatCount, kLteFhcCaFrequencies);
    for (std::size_t b = 0; b < kLteFhcCaRxPaths; ++b) {
        if (((tail.pathMask >> b) & 1u) != 0) {
            // Rows are dense: a mask with bits 0 and 2 puts path 0 in rx[0] and path 2 in rx[1].
            // The frequency loop rebuilds this numbering with slot, so both loops must visit the
            // bits in the same order.
            auto& result = confirm.rx[confirm.rxCount++];
            result.route = static_cast<std::uint8_t>(route(b));
            result.band = tail.band;
            result.frequencyCount = static_cast<std::uint8_t>(frequencies);
        }
    }
    if ((tail.pathMask & kLteFhcCaGroupBit) != 0) {
        auto& result = confirm.caRx[confirm.caRxCount++];
        result.route = static_cast<std::uint8_t>(route(3));
        result.band = tail.band;
        result.frequencyCount = static_cast<std::uint8_t>(frequencies);
    }
    for (std::size_t k = 0; k < frequencies; ++k) {
        const std::uint16_t dl = tail.dlFrequency[k];
        RxWalk walk(bench, handle, run.antenna, plan != nullptr ? &plan->frequency[k] : nullptr,
                    dl);
        std::size_t slot = 0;
        for (std::size_t b = 0; b < kLteFhcCaRxPaths; ++b) {
            if (((tail.pathMask >> b) & 1u) == 0) {
                continue;
            }
            auto& frequency = confirm.rx[slot++].frequency[k];
            frequency.dlFrequency = dl;
            const auto& path = request.rxPath[b];
            const std::size_t first = walk.Cursor();
            for (std::size_t m = 0; m < kLteCaLnaModes; ++m) {
                // A skipped mode takes no power from the list and leaves its RSSI slots as the
                // caller handed them over.
                if (path.a[m] == 0 || path.b[m] == 0) {
                    continue;
                }
                ++sweep.rxSteps;
                std::optional<lte_rx::CaReport> report;
                if (walk.NextCell()) {
                    report = lte_rx::CaSingleCarrierReport(handle, route(b), dl,
                                                           static_cast<int>(m), 0, true);
                }
                walk.Store(report, frequency.mainRssi[m], frequency.diversityRssi[m]);
            }
            // Path 0 pads its share with dummy steps when LNA mode B is among its modes.
            if (b == 0 && path.a[6] != 0 && path.b[6] != 0) {
                // Path 0 is walked first, so first is 0 here. Having played modes 0, 1 and 6 it
                // has used powers 0 to 2, and the next path starts at power 10.
                walk.SkipTo(first + kPathZeroPowers);
            }
        }
        if ((tail.pathMask & kLteFhcCaGroupBit) == 0) {
            continue;
        }
        auto& frequency = confirm.caRx[0].frequency[k];
        frequency.dlFrequency = dl;
        for (std::size_t i = 0; i < kLteNccaModes; ++i) {
            for (std::size_t j = 0; j < kLteNccaModes; ++j) {
                if (request.caGroup.a[0][i][j] == 0 || request.caGroup.b[0][i][j] == 0) {
                    continue;
                }
                for (int carrier = 0; carrier < 2; ++carrier) {
                    ++sweep.rxSteps;
                    std::optional<lte_rx::CaReport> report;
                    if (walk.NextCell()) {
                        report =
                            lte_rx::CaNccaReport(handle, route(3), dl, carrier, static_cast<int>(i),
                                                 static_cast<int>(j), 0, true);
                    }
                    walk.Store(report, frequency.mainRssi[carrier][i][j],
                               frequency.diversityRssi[carrier][i][j]);
                }
            }
        }
    }
}

// One reading feeds both sides of a Tx step: the phone's report goes to the confirm, the measured
// dBm to the instrument's record. A null plan silences the instrument's side alone.
void RunTx(int handle, const LteFhcCaRequest& request, const LteFhcCaInstrumentBandPlan* plan,
           int path, LteFhcCaConfirm& confirm, LteFhcCaInstrumentBandResult& measured,
           lte_fhc_ca::Sweep& sweep) {
    const auto& block = request.tx[0];
    auto& result = confirm.tx[confirm.txCount++];
    const std::size_t steps = Bounded(block.frequencyCount, kLteFhcCaFrequencies);
    result.band = block.band;
    result.stepCount = static_cast<std::uint8_t>(steps);
    measured.header[0] = block.band;
    measured.header[1] = static_cast<std::uint32_t>(steps);
    for (std::size_t i = 0; i < steps; ++i) {
        const std::uint16_t ul = block.ulFrequency[i];
        result.step[i].ulFrequency = ul;
        const bool listened =
            plan != nullptr && i < plan->frequencyCount && plan->tx[i].ulFrequency == ul;
        for (std::size_t j = 0; j < kLteFhcCaTxPoints; ++j) {
            ++sweep.txSteps;
            // requestedPower counts in 1/256, so 5888 asks for 23.0. Mode, gain and power are
            // indexed by point alone, so the same points repeat at each frequency.
            const auto reading =
                lte_tx::MeasureCaTxPoint(handle, block.band, path, ul, block.paMode[j],
                                         block.paGain[j], block.requestedPower[j] / 256.0);
            result.step[i].report[j] = reading ? reading->report : 0;
            measured.measuredTxPowerDbm[i][j] = reading && listened && j < plan->tx[i].pointCount
                                                    ? reading->measuredDbm
                                                    : kSilentDbm;
        }
    }
}

// The first part of a separate NCCA sweep must end its Rx steps on a whole CA row.
bool NccaFirstPartAligned(const LteFhcCaRequest& request, const LteFhcCaInstrumentBandPlan& plan) {
    if (request.rxTail[0].pathMask != kNccaFirstPartMask) {
        return true;
    }
    // With powerCount 30, duplexMode 1, fddTxToRxSwitchTime 10 and frequencySwitchTime 20 the sum
    // is 40 and 40 % 20 = 0 passes. Another duplexMode makes it 51, which leaves 11, and the sweep
    // is refused. A row of zero is refused before the modulo could divide by it.
    const std::uint32_t row = request.frequencySwitchTime;
    const std::uint32_t total =
        plan.frequency[0].powerCount + (plan.duplexMode == 1 ? 0u : kTddExtraSteps);
    return row != 0 && (total + request.fddTxToRxSwitchTime) % row == 0;
}

// Every Rx path and the CA group the request's path mask names has a CA route of the phone:
// a phone asked to read on a route it lacks refuses the sweep rather than report levels.
bool EveryNamedRouteExists(int handle, const LteFhcCaRun& run, const LteFhcCaRequest& request) {
    if (request.rxBandCount == 0) {
        return true;
    }
    const auto& tail = request.rxTail[0];
    const auto found = run.routes.find(tail.band);
    const std::vector<int> routes = found == run.routes.end() ? std::vector<int>{} : found->second;
    const PhoneTruth truth = Bench::Instance().Rf().Truth(handle);
    // The extra turn at b == kLteFhcCaRxPaths stands for the CA group, whose route sits in slot 3,
    // where RunRx reads it too.
    for (std::size_t b = 0; b <= kLteFhcCaRxPaths; ++b) {
        const std::uint32_t bit = b < kLteFhcCaRxPaths ? 1u << b : kLteFhcCaGroupBit;
        if ((tail.pathMask & bit) == 0) {
            continue;
        }
        const std::size_t slot = b < kLteFhcCaRxPaths ? b : 3;
        if (slot >= routes.size() || routes[slot] < 0 ||
            truth.mmrf.rx.count({0, static_cast<std::uint16_t>(routes[slot])}) == 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool RunLteFhcCaSweep(Bench& bench, int handle, unsigned int timeoutMs,
                      const LteFhcCaRequest& request, LteFhcCaConfirm* confirm) {
    const LteFhcCaRun run = LteFhcCaRuns().Get(handle);
    // Refusals come before the first write, so a refused command leaves the confirm, the kept
    // result, dpdPath and the antenna choice as they were.
    if (!run.plan || run.plan->bandCount == 0 ||
        !NccaFirstPartAligned(request, run.plan->band[0]) ||
        !EveryNamedRouteExists(handle, run, request)) {
        return false;
    }
    const LteFhcCaInstrumentBandPlan* plan = &run.plan->band[0];
    auto results = std::make_shared<LteFhcCaInstrumentResult>();
    *results = LteFhcCaInstrumentResult{};
    lte_fhc_ca::Sweep sweep;
    sweep.timeoutMs = timeoutMs;
    sweep.pathMask = request.rxBandCount != 0 ? request.rxTail[0].pathMask : 0;
    sweep.antenna = run.antenna;
    sweep.fddTxToRxSwitchTime = request.fddTxToRxSwitchTime;
    sweep.frequencySwitchTime = request.frequencySwitchTime;
    int path = 0;
    // Read and cleared in one update: the path serves this sweep, and the next one gets path 0
    // unless it is set again.
    LteNrModeState::Instance().Update(handle, [&](lte_nr_modes::ModeState& state) {
        path = state.dpdPath;
        state.dpdPath = 0;
    });
    sweep.txPath = path;
    if (request.bandCount != 0 && request.tx[0].frequencyCount != 0) {
        sweep.band = request.tx[0].band;
        RunTx(handle, request, run.plan->txEnabled != 0 ? plan : nullptr, path, *confirm,
              results->band[0], sweep);
    }
    if (request.rxBandCount != 0) {
        if (sweep.band == 0) {
            sweep.band = request.rxTail[0].band;
        }
        RunRx(bench, handle, run, request, run.plan->rxEnabled != 0 ? plan : nullptr, *confirm,
              sweep);
    }
    // Swapping the shared pointer leaves an earlier result intact for whoever still holds it. The
    // antenna goes back to -1 because a choice lasts for one command.
    LteFhcCaRuns().Update(handle, [&](LteFhcCaRun& held) {
        held.result = results;
        held.sweeps.push_back(sweep);
        held.antenna = -1;
    });
    return true;
}

namespace lte_fhc_ca {

// Replaces the band's earlier list. The index is the path bit, with the CA group's route in slot
// 3, and a negative entry means the path has no route.
void SetCaRoutes(int handle, int band, const std::vector<int>& routes) {
    LteFhcCaRuns().Update(handle, [&](LteFhcCaRun& run) { run.routes[band] = routes; });
}

std::vector<Sweep> Sweeps(int handle) {
    return LteFhcCaRuns().Get(handle).sweeps;
}

}  // namespace lte_fhc_ca
}  // namespace quorsim
