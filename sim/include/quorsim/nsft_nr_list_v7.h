#pragma once
// The NR FR1 list-mode sequence of a whole stage (sim/bench/nsft/README.md, NR list V7): the
// instrument's sequence record and the phone's run of its own record on the NR
// non-signalling model (quorsim/nsft_nr.h).
//
// Instrument. An initiation holds the sequence record and puts the instrument in list mode
// until the list is stopped; an initiation while a sequence waits for its fetch is refused,
// and a fetch needs a sequence initiated since the last fetch. Each Tx step of a slot's
// Tx routes (as the instrument's record counts them) is measured from what the phone put on
// air for that slot, route and step at the record's band and uplink, through the Tx link (the
// port switched last) with the power noise; a step the phone did not send ends the route's
// step count there. The instrument compensates the link itself only for a sequence of one
// band slot outside car-kit mode (the loss the library configured); otherwise it reports the
// output less the link's true loss, for the library to add its car kits' offsets. The other
// figures are those of a traditional step, as the step's check items ask (999 where none).
//
// Phone. Without an initiated sequence the command answers "no downlink" and runs nothing.
// Otherwise each frequency slot of each band slot of its record runs in order: every Tx step
// of every Tx route goes on air by the held tables (the PUSCH of quorsim/nsft_nr.h, with its
// glitch fault), then every Rx step of every Rx route hears the instrument's downlink of the
// same slot (the instrument record's band, downlink and that step's power, less the main
// path's configured loss when the instrument does not compensate) on both paths through the Rx
// ports switched last. Each path's RSSI is the mixed Rx report's (route truth, held loss,
// 1/128 dBm), the mean of two reports, whose 100 blocks are the step's one CRC pair.

#include <cstdint>
#include <vector>

namespace quorsim {

struct NrListV7Faults {
    bool zeroCrc = false;  // every Rx step reports 0 good and 0 bad blocks
    // Each Rx route reports this many steps more (negative: fewer) than it ran, within 0..5.
    int rxStepCountDelta = 0;
};

// One frequency slot of a fetched sequence, as the instrument's record gave it.
struct NrListV7SlotRun {
    std::uint32_t posX = 0, posY = 0;
    std::uint16_t band = 0;
    std::uint32_t ulFrequencyKhz = 0, dlFrequencyKhz = 0;
    std::uint16_t txRouteCount = 0, rxRouteCount = 0;
    std::vector<double> rxTargetsDbm;  // the downlink of each Rx step
};

struct NrListV7Sequence {
    std::uint32_t bandNum = 0;
    bool compensatedByInstrument = false;
    std::vector<NrListV7SlotRun> slots;
    std::uint32_t txStepsOnAir = 0;  // PUSCH steps the phone put on air for it
    std::uint32_t rxStepsHeard = 0;  // Rx steps the phone reported
};

namespace nsft {

void SetNrListV7Faults(int handle, const NrListV7Faults& faults);
// Every sequence fetched since the bench was reset, in order.
std::vector<NrListV7Sequence> NrListV7Sequences(int handle);
// Whether the instrument is still in list mode: initiated since the last stop.
bool NrListV7Running(int handle);

}  // namespace nsft
}  // namespace quorsim
