#pragma once
// The LTE fast-hopping sweep of a simulated phone and the instrument beside it, on the phone's
// one multi-mode truth record (quorsim/lte_tx.h, quorsim/lte_rx.h). The instrument answers its
// LTE specific settings (the knobs below), keeps the sweep's pre-setting and the instruction set
// of its last StartIteration; the phone's QUOR_ERf_FHC_r then runs the request's slots against
// that instruction set, slot k of the request on block k of the instruction set:
// - Tx: every point of every Tx entry is a tone of the entry's band number, uplink frequency and
//   the point's PA mode at its requested power, with the point's PA control level and PA gain in
//   place of the record's (the band's TPC record still gives the coupler loss and the sub-band
//   compensations the phone applies). The detector row of the entry holds the detector's report
//   of each point. The instrument measures each point through the DUT's Tx link, with the power
//   noise, when its block's Tx entry of that index is on the same uplink frequency; otherwise it
//   reads -200 dBm.
// - Rx: step k of an Rx entry listens in the LNA mode whose nominal gain is nearest the step's
//   expected gain of each path, to the instrument's cell at the power of step k of the block's
//   Rx entry of that index (nothing when that entry is on another DL frequency). The main path
//   hears the cell through the DUT's Rx link with the compensation configured for it; the
//   diversity path hears it through the connection of its current port with no compensation
//   (the instrument's sweep compensates only the main Rx direction: the library corrects the
//   diversity path by the RXD cable loss it queries). Each path reports as the LTE RSSI command
//   does, the band's stored path loss included.
// Each confirm block names the band number of the slot's Tx part (its Rx part's when it has no
// Tx part), shifted by the echo knob. A StartIteration before the pre-setting, a plan of more
// than ten bands, and a fetch without a phone run on the armed instruction set are refused.

#include <cstdint>
#include <vector>

namespace quorsim {
namespace lte_fhc {

struct SpecificSettings {
    std::uint32_t maxRxSteps = 100;
    std::uint32_t maxTxSteps = 100;
    std::uint8_t bandCombine = 1;
    std::uint8_t fddToTddSwitchTime = 2;
    std::uint8_t tddToFddSwitchTime = 2;
    std::uint8_t fddTxToRxSwitchTime = 2;
    std::uint8_t tddTxToRxSwitchTime = 2;
    std::uint8_t frequencySwitchTime = 2;
    std::uint8_t bandSwitchTime = 2;
    std::uint8_t txStepWidth = 1;
    std::uint8_t nccaSeparate = 0;
    std::uint8_t separateRxd = 0;
    // Byte 58: the instrument measures the phone's own sweep of CAP IDs (quorsim/lte_afc_fhc.h).
    std::uint8_t afcFhc = 1;
};
void SetSpecificSettings(int handle, const SpecificSettings& settings);

// Added to every band number the phone echoes in its confirm (0: the slot's own).
void SetEchoBandOffset(int handle, int offset);

// One QUOR_ERf_FHC_r the phone ran: its time-out, its bands (by slot, the Tx part's band
// number) and the header fields of the request.
struct Round {
    std::uint32_t timeoutMs = 0;
    std::vector<int> txBands;
    std::vector<int> rxBands;
    std::uint32_t txPoints = 0;
    std::uint32_t rxSteps = 0;
    std::uint8_t firstFddSlot = 0;
    std::uint8_t lastFddSlot = 0;
    std::uint8_t firstTddSlot = 0;
    std::uint8_t lastTddSlot = 0;
    std::uint8_t phyCellId = 0;
    std::uint8_t frequencySwitchTime = 0;
    std::uint8_t fddTxToRxSwitchTime = 0;
    std::uint16_t toneOffset = 0;
};
std::vector<Round> Rounds(int handle);

}  // namespace lte_fhc
}  // namespace quorsim
