#pragma once
// TAS antennas on the non-signalling bench (sim/bench/nsft/README.md). Each antenna state s
// of a RAT puts its own path between the phone's front end and the tester's car kit: for a
// band b and car kit k a Tx path error e_tx(b, s, k) and Rx path gains g_main(b, s, k) and
// g_div(b, s, k), all in dB (0 unless set; a truth of car kit ports::kEveryCarkit serves
// every car kit without its own). The phone holds the (Tx, Rx) state a force command gives
// its RAT (0x30 LTE, 0x40 NR) until a release returns it to (0, 0); the LTE test mode then
// adds e_tx of its Tx state to what the instrument measures of its output, and g of its Rx
// state to the level each Rx path receives, with k the car kit the band's port of that
// direction belongs to (the diversity path shares the main Rx car kit when it has none).

#include <cstdint>

#include "quorsim/control.h"

namespace quorsim {

struct TasPathTruth {
    double txErrorDb = 0.0;
    double mainGainDb = 0.0;
    double diversityGainDb = 0.0;
};

struct TasState {
    int tx = 0;
    int rx = 0;
};

struct TasFaults {
    bool forceFails = false;  // the force command fails and the phone keeps its state
    // The antenna of Tx state `txDropoutState` drops out for the next `txDropouts` Tx steps the
    // list-mode sequencer puts on air in that state (-1 every one): each sends `txDropoutDb`
    // less.
    int txDropouts = 0;
    int txDropoutState = 0;
    double txDropoutDb = 0.0;
    // The list-mode sequencer confirms each antenna-state switch naming this RAT code (0: the
    // code of the RAT it switched).
    std::uint16_t switchConfirmRatCode = 0;
};

namespace tas {

inline constexpr std::uint16_t kLteRatCode = 0x30;
inline constexpr std::uint16_t kNrRatCode = 0x40;

void SetPathTruth(int handle, SimRat rat, int band, int state, int carkit,
                  const TasPathTruth& truth);
// The state a RAT's paths are in now.
TasState Held(int handle, SimRat rat);
void SetFaults(int handle, const TasFaults& faults);
TasFaults Faults(int handle);

}  // namespace tas
}  // namespace quorsim
