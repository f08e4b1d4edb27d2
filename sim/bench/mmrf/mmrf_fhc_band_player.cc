#include "bench/mmrf/mmrf_fhc_band_player.h"

#include <cstring>
#include <utility>
#include <vector>

#include "bench/mmrf/mmrf_fhc_exchange.h"
#include "bench/mmrf/mmrf_fhc_v7_exchange.h"
#include "bench/model/bench.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/rf_model.h"
#include "bench/model/text_format.h"

namespace quorsim {
namespace {

using namespace QUORCalibrationLibrary;  // the exchange's records

SimRat SimRatOf(int rat) {
    return rat == 1 ? SimRat::kNr : SimRat::kLte;
}

std::uint32_t In100kHz(std::uint32_t frequencyKhz) {
    return (frequencyKhz + 50u) / 100u;
}

// An Rx port the instrument sends on, and where the loss it compensates there is kept: the
// direction (1 main, 2 diversity) of a single switch, or the Rx direction's carkit slot of a
// multi-port switch.
struct LivePort {
    int port = 0;
    int lossDirection = 0;
    std::size_t lossSlot = 0;
};

// The ports of the last multi-port switch in its order when it is the Rx connection in force
// (an earlier item's single switch stays recorded but no longer sends), else those of the last
// single switches, else those of the last multi-port switch.
std::vector<LivePort> LiveRxPorts(Bench& bench, int handle, SimRat rat) {
    std::vector<LivePort> live;
    const std::vector<int> multi = bench.RfPorts().LastMultiRxSwitch(handle, rat);
    const bool multiInForce =
        multi.size() > 1 && bench.RfPorts().RxPortsInForce(handle, rat).ports == multi;
    if (multiInForce) {
        for (std::size_t slot = 0; slot < multi.size() && slot < 2; ++slot) {
            live.push_back({multi[slot], 1, slot});
        }
        return live;
    }
    for (int direction = 1; direction <= 2; ++direction) {
        const int port = bench.RfPorts().SwitchedPort(handle, rat, direction);
        if (port != 0) {
            live.push_back({port, direction, static_cast<std::size_t>(direction - 1)});
        }
    }
    if (!live.empty()) {
        return live;
    }
    for (std::size_t slot = 0; slot < multi.size() && slot < 2; ++slot) {
        live.push_back({multi[slot], 1, slot});
    }
    return live;
}

// The level at each antenna path of the phone when the generator sends `levelDbm` at a
// frequency: a path hears the first live port cabled to it, through the port's true loss and
// the compensation the instrument applies there.
std::array<std::optional<double>, 2> AtAntennas(Bench& bench, int handle, SimRat rat,
                                                const std::vector<LivePort>& live, double levelDbm,
                                                std::uint32_t frequencyKhz) {
    std::array<std::optional<double>, 2> levels;
    const std::uint32_t frequency = In100kHz(frequencyKhz);
    for (std::size_t path = 0; path < levels.size(); ++path) {
        const int pathDirection = static_cast<int>(path) + 1;
        for (const LivePort& port : live) {
            if (!bench.Rf().HasTrueLoss(handle, port.port, pathDirection)) {
                continue;
            }
            const double compensation = bench.RfPorts().ConfiguredLossDb(
                handle, rat, port.lossDirection, frequency, port.lossSlot);
            levels[path] = levelDbm + compensation -
                           bench.Rf().TrueLossDb(handle, port.port, pathDirection, frequency);
            break;
        }
    }
    return levels;
}

}  // namespace

void PlayBandForm(Bench& bench, int handle, const FhcBandFormInstruction& instruction) {
    const FhcV7Round kept = MmrfFhcV7State::Instance().Round(handle);
    const SimRat rat = SimRatOf(kept.rat);
    const std::vector<LivePort> live = LiveRxPorts(bench, handle, rat);
    const int txPort = CurrentPort(bench, handle, rat, 0);
    FhcRound round;
    round.configured = true;
    round.rat = kept.rat;
    round.bandForm = true;
    // Consecutive band blocks of one band share one result band.
    std::size_t resultBand = 0;
    for (std::size_t b = 0; b < kept.bands.size(); ++b) {
        if (b > 0 && kept.bands[b].band != kept.bands[b - 1].band) {
            ++resultBand;
        }
        const FhcTrxBandParam& param = instruction.sTRxBandParam[b];
        for (std::size_t s = 0; s < kFhcBandFormFrequencySteps; ++s) {
            for (std::size_t c = 0; c < kept.bands[b].tx[s].size(); ++c) {
                const FhcV7TxBlock& block = kept.bands[b].tx[s][c];
                for (std::size_t k = 0; k < block.powerCount; ++k) {
                    FhcInstrumentStep step{};
                    step.tx.type = kFhcStepTx;
                    step.tx.port = static_cast<std::uint8_t>(txPort);
                    step.tx.frequencyKhz = block.frequencyKhz;
                    step.tx.powerDbm = param.sTxFreqSteps[s].txBlock[c].powerSteps[k];
                    round.steps.push_back(step);
                    round.antennaDbm.push_back({});
                    round.bandPlaces.push_back({resultBand, s, c, k});
                }
            }
            const auto playRx = [&](std::uint32_t frequencyKhz, double levelDbm) {
                FhcInstrumentStep step{};
                step.rx.type = kFhcStepRx;
                step.rx.frequencyKhz = frequencyKhz;
                step.rx.powerDbm = levelDbm;
                round.steps.push_back(step);
                round.antennaDbm.push_back(
                    AtAntennas(bench, handle, rat, live, levelDbm, frequencyKhz));
                round.bandPlaces.push_back({});
            };
            for (const FhcV7RxBlock& block : kept.bands[b].rx[s]) {
                for (std::size_t k = 0; k < block.levelCount; ++k) {
                    playRx(block.frequencyKhz, block.levelDbm[k]);
                }
            }
            // A GBG block's HPM runs, expanded, then its LPM levels; both carriers hear each.
            for (const FhcV7GbgBlock& block : kept.bands[b].gbg[s]) {
                for (const double levelDbm : block.hpmDbm) {
                    playRx(block.frequencyKhz, levelDbm);
                }
                for (const double levelDbm : block.lpmDbm) {
                    playRx(block.frequencyKhz, levelDbm);
                }
            }
        }
    }
    MmrfFhcState::Instance().SetRound(handle, std::move(round));
}

std::optional<int> FetchPlayedBandForm(Bench& bench, int handle, FhcBandFormResult* result,
                                       std::string* reason) {
    const FhcRound round = MmrfFhcState::Instance().Round(handle);
    if (!round.bandForm || !round.phoneRan) {
        return std::nullopt;
    }
    if (!round.aligned) {
        *reason = "round verdict failed: " + round.reason;
        return kInstrumentNoSignal;
    }
    std::memset(result, 0, sizeof *result);
    for (std::size_t i = 0; i < round.steps.size(); ++i) {
        const FhcInstrumentStep& step = round.steps[i];
        if (step.type != kFhcStepTx) {
            continue;
        }
        if (!round.outputDbm[i]) {
            *reason = Format("round verdict failed: no signal at Tx step %zu", i);
            return kInstrumentNoSignal;
        }
        const FhcRound::BandPlace& place = round.bandPlaces[i];
        FhcBandMeasurementBlock& out = result->band[place.band].slot[place.slot].block[place.block];
        const double link = LinkGainAtPortDb(bench, handle, SimRatOf(round.rat), step.tx.port, 0,
                                             In100kHz(step.tx.frequencyKhz));
        out.value[place.step] =
            *round.outputDbm[i] + link + bench.Rf().Noise(handle, NoiseQuantity::kPower);
        // The block's first byte counts the steps measured.
        out.head[0] = static_cast<std::uint8_t>(place.step + 1);
    }
    return kInstrumentOk;
}

}  // namespace quorsim
