#pragma once
// The TAS antennas of the bench (quorsim/tas.h): per phone the path truth of each (RAT, band,
// state, car kit), the state each RAT holds and the faults; the force command and what the
// held state does to a Tx measurement and an Rx path's level.

#include <cstdint>
#include <map>
#include <optional>
#include <tuple>

#include "bench/model/per_handle_store.h"
#include "quorsim/tas.h"

namespace quorsim {

class Bench;

struct TasPhone {
    std::map<std::tuple<SimRat, int, int, int>, TasPathTruth> paths;  // (RAT, band, state, car kit)
    std::map<SimRat, TasState> held;
    TasFaults faults;
    bool lteMixRx = false;  // the LTE mixed-Rx session is the TAS test's (tas_link.h)
};

PerHandleStore<TasPhone>& TasPhones();

// The force (force true) or release of a RAT's state; false when the phone refuses (an
// unknown RAT code or the force knob), its state unchanged.
bool ForceTasState(int handle, std::uint16_t ratCode, bool force, int txState, int rxState);

// What the held state adds on band's path of a direction (0 Tx, 1 Rx main, 2 Rx diversity),
// through the car kit of the port the DUT switched for that direction, else the car kit the
// bench gives that band and direction.
double TasPathDb(Bench& bench, int handle, SimRat rat, int band, int direction);

// What a dropout of the held Tx state's antenna takes off the Tx step now going on air (dB,
// 0 without one); each step on air uses one of the dropouts the faults hold.
double TakeTasTxDropoutDb(int handle, SimRat rat);

// The level at the phone's diversity antenna while the TAS LTE mixed-Rx session runs with the
// instrument's Rx port on a cable wired to that antenna alone (a diversity-only step switches
// the diversity car kit's port as the Rx port): the generator through that cable, compensated
// as the instrument configured its Rx port. Nothing otherwise.
std::optional<double> TasDiversityAloneDbm(Bench& bench, int handle, double frequencyMHz);

}  // namespace quorsim
