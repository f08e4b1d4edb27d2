#include "bench/nsft/nr_list_v7.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "bench/model/bench.h"
#include "bench/model/per_handle_store.h"
#include "bench/model/rf_measurement.h"
#include "bench/nsft/nr_nsft_model.h"
#include "bench/nsft/nsft_state.h"
#include "quorsim/nsft_nr_list_v7.h"

namespace quorsim {

namespace Q = QUORCalibrationLibrary;

namespace {

constexpr std::size_t kSlots = 8;
constexpr std::size_t kRoutes = 8;
constexpr std::size_t kTxSteps = 8;
constexpr std::size_t kRxSteps = 5;
constexpr int kTxDirection = 0;
constexpr int kRxDirection = 1;
constexpr int kReportsPerStep = 2;  // 50 blocks each

using OnAirKey = std::tuple<std::size_t, std::size_t, std::size_t, std::size_t>;

struct Held {
    std::optional<Q::NrNsftTrxConfig> sequence;
    bool fetched = false;     // the sequence's results were collected
    bool inListMode = false;  // initiated since the last stop
    bool compensated = true;
    // What each Tx step of the phone's run put on air: (band slot, frequency slot, route, step).
    std::map<OnAirKey, NrNsftOnAir> onAir;
    std::uint32_t rxStepsHeard = 0;
    NrListV7Faults faults;
    std::vector<NrListV7Sequence> runs;
};

PerHandleStore<Held>& Store() {
    static PerHandleStore<Held> store;
    return store;
}

std::uint32_t In100Khz(std::uint32_t khz) {
    return (khz + 50u) / 100u;
}

// What the instrument leaves of a direction's configured loss for the library to add: none
// when it compensates the sequence itself, none of a loss averaged over car kits for the
// slot's band (it compensates the average and the library's offset query answers each car
// kit's difference), else all of it (the offset query answers the whole loss).
double LeftToLibraryDb(Bench& bench, int handle, bool compensated, int band, int direction,
                       std::uint32_t khz) {
    if (compensated) {
        return 0.0;
    }
    const auto applied = bench.RfPorts().Applied(handle, SimRat::kNr, direction);
    if (applied && applied->averaged && applied->band == band) {
        return 0.0;
    }
    return bench.RfPorts().ConfiguredLossDb(handle, SimRat::kNr, direction, In100Khz(khz), 0);
}

// Whether the instrument compensates each band slot of the sequence by that band's own
// configured loss: a sequence of several bands outside car-kit mode. The loss in force on the
// port is the one band's configured last; the other slots would be heard off by their
// cables' difference.
bool PerSlotCompensation(const Held& held) {
    return held.compensated && held.sequence && held.sequence->bandNum > 1;
}

// What the instrument adds to a slot's level over the loss in force on its port so that the
// slot is compensated by its band's own configured loss (of the band's car kit).
double SlotCompensationDb(Bench& bench, int handle, const Held& held, int band, int direction,
                          std::uint32_t khz) {
    if (!PerSlotCompensation(held)) {
        return 0.0;
    }
    const std::uint32_t frequency = In100Khz(khz);
    const SimulatedRfPorts& ports = bench.RfPorts();
    const int carkit = ports.BandCarkit(SimRat::kNr, band, direction);
    return ports.BandLossDb(SimRat::kNr, band, direction, carkit, frequency, handle) -
           ports.ConfiguredLossDb(handle, SimRat::kNr, direction, frequency, 0);
}

// A slot that switches its Tx ports has the instrument take each route through the port of
// that route's car kit rather than the port switched last: what that port's cable does to
// the route over what the last one did (0 when the slot does not switch or the car kit has
// no port on the bench).
double OwnPortGainDb(Bench& bench, int handle, int band, const Q::NrNsftTrxFreqCmd& freq,
                     std::size_t route) {
    if (freq.switchTxPort == 0 || route >= kRoutes) {
        return 0.0;
    }
    const int port =
        bench.RfPorts().Port(handle, SimRat::kNr, band, freq.txCarkit[route], kTxDirection);
    const int current = CurrentPort(bench, handle, SimRat::kNr, kTxDirection);
    if (port == 0 || port == current) {
        return 0.0;
    }
    const std::uint32_t frequency = In100Khz(freq.ulFrequencyKhz);
    return LinkGainAtPortDb(bench, handle, SimRat::kNr, port, kTxDirection, frequency) -
           LinkGainAtPortDb(bench, handle, SimRat::kNr, current, kTxDirection, frequency);
}

// A slot that switches its Rx ports has the instrument send each Rx route's downlink out of
// the ports of that route's main and diversity car kits (both looked up as Rx ports, as a
// broadcast switch does); a car kit without a port on the bench leaves its path as it is.
void SwitchOwnRxPorts(Bench& bench, int handle, int band, const Q::NrNsftTrxFreqCmd& freq,
                      std::size_t route) {
    if (route >= kRoutes) {
        return;
    }
    SimulatedRfPorts& ports = bench.RfPorts();
    const std::pair<bool, std::int8_t> paths[] = {{freq.switchRxmPort != 0, freq.rxmCarkit[route]},
                                                  {freq.switchRxdPort != 0, freq.rxdCarkit[route]}};
    for (int path = 0; path < 2; ++path) {
        const int port = paths[path].first ? ports.Port(handle, SimRat::kNr, band,
                                                        paths[path].second, kRxDirection)
                                           : 0;
        if (port != 0) {
            ports.RecordSwitch(handle, SimRat::kNr, path + 1, port);
        }
    }
}

Q::NrTradNsftTxMeasure SetupOf(const Q::NrNsftTrxBandCmd& band, const Q::NrNsftTrxFreqCmd& freq,
                               const Q::NrNsftTxStepCmd& step) {
    Q::NrTradNsftTxMeasure setup{};
    std::uint8_t* const checks[] = {
        &setup.powerTest,     &setup.evmTest,        &setup.aclrTest,
        &setup.semTest,       &setup.obwTest,        &setup.flatnessTest,
        &setup.gainErrorTest, &setup.phaseErrorTest, &setup.carrierLeakageTest};
    for (std::size_t k = 0; k < 9; ++k) {
        *checks[k] = step.checkItems[k];
    }
    setup.band = band.band;
    setup.ulFrequencyKhz = freq.ulFrequencyKhz;
    setup.expectedPowerDbm = step.targetPowerDbm;
    setup.fdd = band.duplexMode;
    setup.ulSpacing = freq.scs;
    setup.mcs = step.mcsMode;
    setup.bandwidthMHz = freq.bandwidthMhz;
    setup.rbOffset = static_cast<std::uint16_t>(step.rbOffset);
    setup.rbLength = step.rbLength;
    return setup;
}

Q::NrPuschNsftRequest PuschOf(const Q::NrTrxNsftV7DutCommand& command, std::uint8_t band,
                              const Q::NrTrxNsftV7DutFreq& freq, std::uint16_t route,
                              std::size_t step) {
    Q::NrPuschNsftRequest request{};
    request.form = 1;
    request.band = band;
    request.duplex = 1;
    request.ulFrequencyKhz = freq.ulFrequencyKhz;
    // The record names the channel in kHz (whole MHz x 1000); the PUSCH by its RBs.
    request.bandwidthRbs = NrMixRxRbs(freq.scs, freq.rbCount);
    request.rbOffset = freq.txRbOffset[step];
    request.rbLength = freq.txRbLength[step];
    request.spacing = freq.scs;
    request.mcs = static_cast<std::uint8_t>(freq.txMcs[step]);
    request.powerX256 = freq.txPowerX256[step];
    request.closeLoopDisabled = command.closeLoopDisable;
    request.mprDisabled = command.mprDisable;
    request.txRoute = route;
    return request;
}

// One Rx step of a route as the phone reports it: the mean RSSI of two mixed Rx reports of
// the downlink it hears, and their blocks.
Q::NrTrxNsftV7DutRxStep HearRxStep(Bench& bench, int handle, std::uint8_t band,
                                   const Q::NrTrxNsftV7DutFreq& freq, std::uint16_t route) {
    Q::NrMixRxV7Request request{};
    request.mode = 1;
    request.reportCount = 1;
    request.dlFrequencyKhz = freq.dlFrequencyKhz;
    request.spacing = freq.scs;
    request.band = band;
    request.bandwidthRbs = freq.rbCount;
    request.rxRoute = route;
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& phone) {
        phone.nr.mixRx = NrNsftMixRx{request, 0, 0};
        phone.nr.rxAntennaMask = 3;
    });
    double rssi[2] = {0.0, 0.0};
    Q::NrMixRxV7Report report{};
    for (int r = 0; r < kReportsPerStep; ++r) {
        report = NrNsftMixRxReport(bench, handle);
        for (int path = 0; path < 2; ++path) {
            rssi[path] += report.rssi[path][0] / static_cast<double>(kReportsPerStep);
        }
    }
    Q::NrTrxNsftV7DutRxStep step{};
    step.rxmRssi = static_cast<std::int16_t>(std::lround(rssi[0]));
    step.rxdRssi = static_cast<std::int16_t>(std::lround(rssi[1]));
    step.crcOkCount = static_cast<std::uint16_t>(std::min<std::uint32_t>(report.goodBlocks, 65535));
    step.crcNgCount =
        static_cast<std::uint16_t>(std::min<std::uint32_t>(report.errorBlocks, 65535));
    return step;
}

}  // namespace

std::optional<std::string> InitiateNrListV7(Bench& bench, int handle,
                                            const Q::NrNsftTrxConfig& command) {
    const Held held = Store().Get(handle);
    if (held.sequence && !held.fetched) {
        return std::string("an NR list-mode sequence is running: fetch or stop it first");
    }
    if (command.bandNum == 0 || command.bandNum > kSlots) {
        return std::string("NR list-mode band count outside 1..8");
    }
    for (std::size_t x = 0; x < command.bandNum; ++x) {
        if (command.band[x].freqNum == 0 || command.band[x].freqNum > kSlots) {
            return std::string("NR list-mode frequency count outside 1..8");
        }
    }
    const bool compensated = !bench.RfPorts().CarkitMode();
    Store().Update(handle, [&](Held& held) {
        held.sequence = command;
        held.fetched = false;
        held.inListMode = true;
        held.compensated = compensated;
        held.onAir.clear();
        held.rxStepsHeard = 0;
    });
    return std::nullopt;
}

QUOR_RESULT RunNrListV7Phone(Bench& bench, int handle, const Q::NrTrxNsftV7DutCommand& command,
                             Q::NrTrxNsftV7DutResult& result) {
    const Held held = Store().Get(handle);
    if (!held.sequence || held.fetched) {
        return kQuorNoDownlink;
    }
    const Q::NrNsftTrxConfig& inst = *held.sequence;
    std::map<OnAirKey, NrNsftOnAir> onAir;
    std::uint32_t heard = 0;
    const std::size_t bands = std::min<std::size_t>(command.bandCount, kSlots);
    for (std::size_t x = 0; x < bands; ++x) {
        const Q::NrTrxNsftV7DutBand& band = command.band[x];
        const std::size_t freqs = std::min<std::size_t>(band.freqCount, kSlots);
        for (std::size_t y = 0; y < freqs; ++y) {
            const Q::NrTrxNsftV7DutFreq& freq = band.freq[y];
            const std::size_t txRoutes = std::min<std::size_t>(freq.txRouteNum, kRoutes);
            const std::size_t txSteps = std::min<std::size_t>(freq.txStepNum, kTxSteps);
            for (std::size_t k = 0; k < txRoutes; ++k) {
                for (std::size_t i = 0; i < txSteps; ++i) {
                    if (StartNrNsftPusch(bench, handle,
                                         PuschOf(command, band.band, freq, freq.txRoute[k], i))) {
                        onAir[{x, y, k, i}] = *NsftState::Instance().Phones().Get(handle).nr.tx;
                    }
                }
            }
            StopNrNsft(bench, handle);
            // The downlink of this slot as the instrument's record gives it.
            const Q::NrNsftTrxFreqCmd& instFreq = inst.band[x].freq[y];
            const double lossDb =
                LeftToLibraryDb(bench, handle, held.compensated, inst.band[x].band, kRxDirection,
                                instFreq.dlFrequencyKhz) -
                SlotCompensationDb(bench, handle, held, inst.band[x].band, kRxDirection,
                                   instFreq.dlFrequencyKhz);
            Q::NrTrxNsftV7DutResultFreq& out = result.band[x].freq[y];
            const std::size_t rxRoutes = std::min<std::size_t>(freq.rxRouteNum, kRoutes);
            const std::size_t rxSteps = std::min<std::size_t>(freq.rxStepNum, kRxSteps);
            for (std::size_t k = 0; k < rxRoutes; ++k) {
                Q::NrTrxNsftV7DutRxRoute& route = out.route[k];
                SwitchOwnRxPorts(bench, handle, inst.band[x].band, instFreq, k);
                for (std::size_t i = 0; i < rxSteps; ++i) {
                    SetNrNsftDownlink(
                        bench, handle,
                        {inst.band[x].band, instFreq.dlFrequencyKhz,
                         instFreq.rxTargetPowerDbm[std::min(i, kRxSteps - 1)] - lossDb});
                    route.step[i] = HearRxStep(bench, handle, band.band, freq, freq.rxRoute[k]);
                    if (held.faults.zeroCrc) {
                        route.step[i].crcOkCount = route.step[i].crcNgCount = 0;
                    }
                    ++heard;
                }
                route.stepCount = static_cast<std::uint8_t>(
                    std::clamp<int>(static_cast<int>(rxSteps) + held.faults.rxStepCountDelta, 0,
                                    static_cast<int>(kRxSteps)));
            }
            StopNrNsft(bench, handle);
        }
    }
    Store().Update(handle, [&](Held& h) {
        h.onAir = std::move(onAir);
        h.rxStepsHeard = heard;
    });
    return kQuorOk;
}

std::optional<std::string> FetchNrListV7(Bench& bench, int handle,
                                         Q::NrListModeInstResult& result) {
    const Held held = Store().Get(handle);
    if (!held.sequence || held.fetched) {
        return std::string("no NR list-mode sequence initiated since the last fetch");
    }
    static_assert(sizeof(Q::NrListTxStepResult) - offsetof(Q::NrListTxStepResult, modulation) ==
                      offsetof(Q::NrNsftTxStepReport, obwMHz) + sizeof(double) -
                          offsetof(Q::NrNsftTxStepReport, modulation),
                  "a list step's figures after the power are a traditional step's");
    const Q::NrNsftTrxConfig& inst = *held.sequence;
    NrListV7Sequence run;
    run.bandNum = inst.bandNum;
    run.compensatedByInstrument = held.compensated;
    run.txStepsOnAir = static_cast<std::uint32_t>(held.onAir.size());
    run.rxStepsHeard = held.rxStepsHeard;
    for (std::size_t x = 0; x < inst.bandNum; ++x) {
        const Q::NrNsftTrxBandCmd& band = inst.band[x];
        for (std::size_t y = 0; y < band.freqNum; ++y) {
            const Q::NrNsftTrxFreqCmd& freq = band.freq[y];
            NrListV7SlotRun slot;
            slot.posX = static_cast<std::uint32_t>(x);
            slot.posY = static_cast<std::uint32_t>(y);
            slot.band = band.band;
            slot.ulFrequencyKhz = freq.ulFrequencyKhz;
            slot.dlFrequencyKhz = freq.dlFrequencyKhz;
            slot.txRouteCount = freq.txRouteNum;
            slot.rxRouteCount = freq.rxRouteNum;
            for (std::size_t i = 0; i < std::min<std::size_t>(freq.rxTestStepNum, kRxSteps); ++i) {
                slot.rxTargetsDbm.push_back(freq.rxTargetPowerDbm[i]);
            }
            run.slots.push_back(slot);
            const double lossDb = LeftToLibraryDb(bench, handle, held.compensated, band.band,
                                                  kTxDirection, freq.ulFrequencyKhz) -
                                  SlotCompensationDb(bench, handle, held, band.band, kTxDirection,
                                                     freq.ulFrequencyKhz);
            const std::size_t routes = std::min<std::size_t>(freq.txRouteNum, kRoutes);
            const std::size_t steps = std::min<std::size_t>(freq.txTestStepNum, kTxSteps);
            for (std::size_t k = 0; k < routes; ++k) {
                Q::NrListTxRouteResult& route = result.slot[x][y].route[k];
                route.stepCount = 0;
                for (std::size_t i = 0; i < steps; ++i) {
                    const auto found = held.onAir.find({x, y, k, i});
                    if (found == held.onAir.end() || found->second.request.band != band.band ||
                        found->second.request.ulFrequencyKhz != freq.ulFrequencyKhz) {
                        break;  // nothing of this step on air: the count ends here
                    }
                    const Q::NrNsftTxStepReport measured = MeasureNrNsftOnAir(
                        bench, handle, found->second, SetupOf(band, freq, freq.txStepCmd[i]));
                    Q::NrListTxStepResult& out = route.step[i];
                    out.poutPowerDbm = measured.txPowerDbm == 999.0
                                           ? measured.txPowerDbm
                                           : measured.txPowerDbm - lossDb +
                                                 OwnPortGainDb(bench, handle, band.band, freq, k);
                    std::memcpy(out.modulation, measured.modulation,
                                sizeof(Q::NrListTxStepResult) -
                                    offsetof(Q::NrListTxStepResult, modulation));
                    ++route.stepCount;
                }
            }
        }
    }
    Store().Update(handle, [&](Held& h) {
        h.runs.push_back(run);
        h.fetched = true;
    });
    return std::nullopt;
}

void StopNrListV7(int handle) {
    Store().Update(handle, [](Held& held) {
        held.sequence.reset();
        held.fetched = false;
        held.inListMode = false;
        held.onAir.clear();
    });
}

bool NrListV7CompensatesBand(int handle, int band) {
    const Held held = Store().Get(handle);
    if (!PerSlotCompensation(held)) {
        return false;
    }
    for (std::size_t x = 0; x < held.sequence->bandNum && x < kSlots; ++x) {
        if (held.sequence->band[x].band == band) {
            return true;
        }
    }
    return false;
}

void ResetNrListV7() {
    Store().Reset();
}

namespace nsft {

void SetNrListV7Faults(int handle, const NrListV7Faults& faults) {
    Store().Update(handle, [&](Held& held) { held.faults = faults; });
}

std::vector<NrListV7Sequence> NrListV7Sequences(int handle) {
    return Store().Get(handle).runs;
}

bool NrListV7Running(int handle) {
    return Store().Get(handle).inListMode;
}

}  // namespace nsft
}  // namespace quorsim
