/*
 * Keeps the antenna state each RAT of a phone holds and turns it into the dB it adds on a band's
 * path. Forcing or releasing a state writes the held entry; the path lookup reads it back, finds
 * the car kit behind the switched port and takes the truth stored for that combination. The
 * dropout and the diversity-alone level read the same per-handle store, so a force shows in the
 * next lookup without any change to the port tables.
 */
#include "bench/nsft/tas_state.h"

#include <cmath>

#include "bench/model/bench.h"
#include "bench/model/rf_measurement.h"

namespace quorsim {

namespace {

// An entry for the exact car kit wins over the one stored for every car kit, so a test can set a
// general truth and override a single kit. With neither present the path gets a default truth.
TasPathTruth TruthOf(const TasPhone& phone, SimRat rat, int band, int state, int carkit) {
    for (int key : {carkit, ports::kEveryCarkit}) {
        const auto found = phone.paths.find({rat, band, state, key});
        if (found != phone.paths.end()) {
            return found->second;
        }
    }
    return {};
}

constexpr int kLastCarkit = 13;

// The car kit wired to the port the DUT uses now for the port type (its last switch, or its
// share of a multi-port Rx switch); -1 without one.
int SwitchedCarkit(Bench& bench, int handle, SimRat rat, int portBand, int portType) {
    const int port = CurrentPort(bench, handle, rat, portType);
    if (port <= 0) {
        return -1;
    }
    // Where several car kits share the port, the band's own is the one on it.
    const int own = bench.RfPorts().BandCarkit(rat, portBand, portType);
    // Without this check the scan below would return the lowest kit on a shared port: with kits 2
    // and 5 on one port and 5 the band's own, it would answer 2 and pick the wrong truth.
    if (own >= 0 && bench.RfPorts().Port(handle, rat, portBand, own, portType) == port) {
        return own;
    }
    for (int carkit = 0; carkit <= kLastCarkit; ++carkit) {
        if (bench.RfPorts().Port(handle, rat, portBand, carkit, portType) == port) {
            return carkit;
        }
    }
    return -1;
}

}  // namespace

PerHandleStore<TasPhone>& TasPhones() {
    static auto* store = new PerHandleStore<TasPhone>;
    return *store;
}

bool ForceTasState(int handle, std::uint16_t ratCode, bool force, int txState, int rxState) {
    const SimRat rat = ratCode == tas::kLteRatCode  ? SimRat::kLte
                       : ratCode == tas::kNrRatCode ? SimRat::kNr
                                                    : SimRat::kNone;
    bool done = false;
    TasPhones().Update(handle, [&](TasPhone& phone) {
        // The refusal comes before the write, so the earlier state stays held and done remains
        // false.
        if (rat == SimRat::kNone || phone.faults.forceFails) {
            return;
        }
        // A release stores the default state and ignores txState and rxState; readers treat that
        // the same as a RAT that was never forced.
        phone.held[rat] = force ? TasState{txState, rxState} : TasState{};
        done = true;
    });
    return done;
}

double TakeTasTxDropoutDb(int handle, SimRat rat) {
    double db = 0.0;
    TasPhones().Update(handle, [&](TasPhone& phone) {
        TasFaults& f = phone.faults;
        const auto held = phone.held.find(rat);
        const int tx = held != phone.held.end() ? held->second.tx : 0;
        if (f.txDropouts == 0 || tx != f.txDropoutState) {
            return;
        }
        // Only a positive count is used up. A negative one passes the zero test above and is never
        // decremented, so the dropout then hits each step in that state.
        if (f.txDropouts > 0) {
            --f.txDropouts;
        }
        // Returned as a gain to add: a dropout of 6 dB gives -6.
        db = -f.txDropoutDb;
    });
    return db;
}

double TasPathDb(Bench& bench, int handle, SimRat rat, int band, int direction) {
    const TasPhone phone = TasPhones().Get(handle);
    const auto held = phone.held.find(rat);
    const TasState state = held != phone.held.end() ? held->second : TasState{};
    // The LTE port tables index bands from 0, the NR ones by band number; a diversity path
    // without a car kit of its own shares the main Rx one.
    const int portBand = rat == SimRat::kLte ? band - 1 : band;
    int carkit = SwitchedCarkit(bench, handle, rat, portBand, direction);
    if (carkit < 0 && direction == 2) {
        // A diversity path measured alone is switched as the Rx port.
        carkit = SwitchedCarkit(bench, handle, rat, portBand, 1);
    }
    if (carkit < 0) {
        carkit = bench.RfPorts().BandCarkit(rat, portBand, direction);
    }
    if (carkit < 0 && direction == 2) {
        carkit = bench.RfPorts().BandCarkit(rat, portBand, 1);
    }
    // The truth is keyed by the band number itself, unlike the port lookups above: LTE band 3 asks
    // the port tables for 2 but looks up its truth under 3.
    const TasPathTruth truth =
        TruthOf(phone, rat, band, direction == 0 ? state.tx : state.rx, carkit);
    return direction == 0   ? truth.txErrorDb
           : direction == 1 ? truth.mainGainDb
                            : truth.diversityGainDb;
}

std::optional<double> TasDiversityAloneDbm(Bench& bench, int handle, double frequencyMHz) {
    if (!TasPhones().Get(handle).lteMixRx) {
        return std::nullopt;
    }
    const int port = bench.RfPorts().SwitchedPort(handle, SimRat::kLte, 1);
    // The port must have a cable to the diversity antenna (path 2) and none to the main one (path
    // 1); with both wired the ordinary levels apply.
    if (port <= 0 || bench.Rf().HasTrueLoss(handle, port, 1) ||
        !bench.Rf().HasTrueLoss(handle, port, 2)) {
        return std::nullopt;
    }
    const GeneratorState generator = bench.InstrumentRfState().Generator(handle);
    if (!generator.on || std::fabs(generator.frequencyMHz - frequencyMHz) > 0.1) {
        return std::nullopt;
    }
    // Loss tables take the frequency in units of 0.1 MHz, so 2140.0 MHz becomes 21400.
    const auto frequency = static_cast<std::uint32_t>(std::lround(frequencyMHz * 10.0));
    const double compensation =
        bench.RfPorts().ConfiguredLossDb(handle, SimRat::kLte, 1, frequency, 0);
    // The configured loss is the main Rx one while the real loss is the diversity cable's, so a
    // mismatch shifts the level: -60 dBm with 5 dB configured and 7 dB real arrives at -62 dBm.
    return generator.levelDbm + compensation - bench.Rf().TrueLossDb(handle, port, 2, frequency);
}

namespace tas {

void SetPathTruth(int handle, SimRat rat, int band, int state, int carkit,
                  const TasPathTruth& truth) {
    TasPhones().Update(handle, [&](TasPhone& phone) {
        phone.paths[{rat, band, state, carkit}] = truth;
    });
}

TasState Held(int handle, SimRat rat) {
    const TasPhone phone = TasPhones().Get(handle);
    const auto held = phone.held.find(rat);
    return held != phone.held.end() ? held->second : TasState{};
}

// Replaces the whole set, including a dropout count that is partly used.
void SetFaults(int handle, const TasFaults& faults) {
    TasPhones().Update(handle, [&](TasPhone& phone) { phone.faults = faults; });
}

// The count returned is what is left after the dropouts already taken.
TasFaults Faults(int handle) {
    return TasPhones().Get(handle).faults;
}

}  // namespace tas
}  // namespace quorsim
