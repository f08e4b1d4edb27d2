#pragma once
// The multi-mode RF fast-hopping exchange of the LTE and NR phones. A round is the
// instrument's step-form instruction (configured first) and the phone's request: the phone
// runs its elements in order, each on the next instrument steps that are not port switches
// (a Tx element on one Tx step per PA step, an Rx element on 2 x 9 Rx steps: HPM then LPM,
// LNA NV index 0 to 8), transmitting its Tx steps at the powers its stored tables give and
// reporting the RSSI of every Rx step on each path (path p hears port p of the step). Every Tx
// form runs so, each step on the PA control entry its PA level names: the plain and APT2 forms
// (up to 10 steps; an APT2 element on table 1 transmits on the second PA table) and the
// PD-extension and WEXA1 forms (up to 21 steps, the first 20 reported); the WEXA1 Rx element
// runs as the Rx base element; a plain TAS Tx element runs in its TAS state, on the route's
// tables with the PA gains and coupler losses of the carkit record its verify entry carries
// for its block in place (one without that record fails the round). A step
// is on the element's carrier when its frequency lies within 200 kHz of the element's. The
// instrument then returns, per Tx step, the phone's output through the DUT's link at the
// step's port. A step of another kind or on another carrier, an element the phone drops, an
// element of a kind the phone does not run or an instrument step left over fails the round:
// the phone's confirm status is 0 with the reason, and the instrument's fetch fails.
// An Rx-trigger round: the phone is armed with a request of Rx elements (its confirm status 1,
// 0 when its truth refuses); the instrument's V9r broadcast is configured and started once for
// all DUTs (one step list on one instrument); each armed phone then reports its elements, each
// run on the broadcast's next 2 x 9 Rx steps after its trigger pattern (the leading Rx steps
// with a time offset and the step that follows them), heard through the DUT's own link. A
// report before a start that followed the arming fails the round.
// The phone's calibration data, written and read through the multi-TRx exchange, is a pure
// store per RAT; the V9 base blocks (version 100) of a route's calibration index (and, for
// Tx, its bandwidth index) are the tables the phone applies (quorsim/mmrf_truth.h), for Tx the
// dynamic-VCC blocks (version 104) instead when written later: a step on the second PA table
// then runs on that table's PA gain. A
// generation-6 exchange applies in their place the blocks of the phone's own per-command V8
// Tx/Rx setting write where it holds them (quorsim/mmrf_fhc_v7.h: Tx blocks by calibration
// index and aggregate bandwidth, Rx rows by calibration index and DL frequency): a type-1 SC
// step reads the pair of its gain state's slot in the type-1 row (quorsim/mmrf_truth.h), a
// partial-on SC step that slot among its path's pairs of the type-2 row, and a GBG step the
// type-2 pair of its gain (eLNA, both iLNAs) and carrier path; a gain state the phone does not
// calibrate, or a type-2 route without a row, reads none. A correctly calibrated route then
// reports the level at its antenna: the library's path loss of the next exchange is the truth
// less what the phone holds.

#include <cstdint>
#include <optional>
#include <string>

namespace quorsim {
namespace mmrf_fhc {

// What the instrument accepts in one instruction; per DUT, 1,000 Tx and 1,500 Rx steps by
// default.
struct StepLimits {
    std::uint32_t maxTxSteps = 1000;
    std::uint32_t maxRxSteps = 1500;
};
void SetStepLimits(int handle, const StepLimits& limits);
StepLimits Limits(int handle);

struct RoundVerdict {
    bool configured = false;  // the instrument holds an instruction
    bool phoneRan = false;    // the phone ran a request on it
    bool aligned = false;     // every element ran on its own steps
    std::string reason;       // why not
};
RoundVerdict LastRound(int handle);

// The instrument loses the result of its Tx step `step` (0 first) of the DUT's next fetches:
// the later results move up one place and the fetch answers one result fewer. Nothing: none
// is lost.
void DropInstrumentTxStep(int handle, std::optional<unsigned int> step);

// The phone's detector reads `errorDb` more on the Tx steps of the route with calibration
// index `calIndex` in the first generation-7 exchange that runs that route; later exchanges
// read true. Nothing: no error.
void SetFirstRunDetectorError(int handle, std::uint16_t calIndex, double errorDb);

// Last-calibration-data marks the phone received for a RAT (0 LTE, 1 NR).
unsigned int LastCalDataMarks(int handle, int rat);

// The operational output (dBm at the antenna) of the phone's test-mode tone of `powerDbm` on a
// Tx route (RAT 0 LTE, 1 NR; by its verify index) at a frequency and bandwidth: sent by the
// tables the phone holds, sub-band compensations included, as its operational transmissions
// are (a fast-hopping step ignores the sub-band ones). Nothing for a route the phone lacks.
std::optional<double> HeldToneOutputDbm(int handle, int rat, std::uint16_t route,
                                        std::uint32_t bandwidthKhz, std::uint32_t frequencyKhz,
                                        double powerDbm);

// The same tone sent in a TAS state: on the route's tables with the carkit record the phone
// holds for the carkit and bandwidth in place (its PA gains, coupler losses and sub-band
// compensations; the PA modes and PRFs stay the route's). Nothing for a route the phone lacks
// or a carkit record it does not hold.
std::optional<double> HeldTasToneOutputDbm(int handle, int rat, std::uint16_t route,
                                           std::uint32_t bandwidthKhz, std::uint8_t carkit,
                                           std::uint32_t frequencyKhz, double powerDbm);

}  // namespace mmrf_fhc
}  // namespace quorsim
