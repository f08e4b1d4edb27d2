#pragma once
// The V7 list-mode fast-hopping exchange of the LTE and NR phones. A round is the instrument's
// band-form instruction (configured first) and the phone's V7 (or V7_2) request. The phone runs
// its Tx entries in request order on its truth route of (RAT, compensation route)
// (quorsim/mmrf_truth.h): channel c of an entry at f kHz, power step k requested at P (1/32 dBm),
// takes the PA control step L of the entry's Tx calibration block whose Prf lies nearest P
// among its first "PA section number" steps (the lower step on a tie; step 0 with the nominal
// PA gain when the block has none) and transmits
//   min(P / 32 + TxGainDb(route, L, bandwidth, f) - G_L / 32 - S_q(c) / 32, saturationDbm)
// with G_L the step's PA gain, q its PA mode (at most 2) and S_q(c) the block's sub-band PA
// gain of channel c; its detector reports
//   round(32 * (output + CouplerDb(route, q, f)) - K_q - D_q(c))
// with K_q the block's coupler loss and D_q(c) its sub-band coupler loss. An entry whose route
// the truth lacks transmits nothing and reports 0.
//
// Each Rx SC entry reports, per frequency, both antenna paths of its truth Rx route (RAT,
// compensation route): HPM step k in LNA NV index k (power mode 0), LPM step k in NV index k
// (power mode 1), each round(32 * (level at the antenna - loss)) with the level the instrument
// sends for that step through the DUT's Rx link (the floor and saturation of the truth route
// apply). The phone's LPM gain steps start at its third gain mode: LPM step k runs in NV index
// k + 2. A partial-on entry (path 0 or 1) reports the same way. Each GBG entry reports, per
// frequency, antenna path, power mode and carrier path, every GBG step k of its GBG gain table
// (quorsim/mmrf_truth.h, gbgSteps) at the level the instrument sends for step k of its GBG
// block (the HPM runs expanded). Readings carry the path loss the phone holds for them: its
// type-1 (for a type-1 entry) or type-2 (partial-on pairs of the entry's path, GBG pairs) row
// of the frequency, gain slot k (HPM) or k + 2 (LPM).
//
// The instrument plays, band block by band block and frequency step by step, its Tx blocks:
// block c of Tx step s is met by the next Tx entry (in request order) with a channel s on the
// same carrier (its frequency plus the block's Tx offset within 200 kHz of the channel's) and
// the same power count. Its result of (band run r, step s, block position) is the phone's output
// through the DUT's Tx link with the power noise; r advances when a band block's band differs
// from the previous one's, and block positions of one run count on over its band blocks. A round
// whose steps do not meet the phone's entries fails the fetch with the reason.
//
// The PA/PD temperature-compensation query answers, for each of the first `count` Tx entries,
// temperature 2048 and compensations 0 at every channel and step.
//
// The Tx/Rx setting write (V7 request, or its V8 relay) stores the Tx TPC blocks of each Tx
// route/bandwidth entry under (RAT, route, bandwidth), replacing what the phone held for it;
// the phone then transmits by what it holds, with the law above. Its Rx type-1 blocks (by
// route in table order) and type-2 blocks (by the table entry's block indexes) replace the
// rows the phone holds for their frequencies; V7 blocks count as V8 ones with gain slots 8
// and 9 and GBG eLNA 7 at 0. The V8 form answers status 1 (stored) unless a test makes it
// refuse. A generation-6 phone's route is its calibration index: its fast-hopping exchange
// (quorsim/mmrf_fhc.h) runs on what the V8 form stored for it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorsim {
namespace mmrf_fhc_v7 {

struct InstrumentSettings {
    std::uint32_t maxRxSteps = 1500;
    std::uint32_t maxTxSteps = 1000;
    std::uint8_t bandCombine = 0;  // the FHC CA settings' byte 8
    std::uint8_t txToRxSwitchTime = 2;
    std::uint8_t switchTime = 1;
    std::uint8_t txStepWidth = 1;
    std::uint16_t rxMeasurementOffset = 0;
    std::uint8_t signalBroadcast = 0;
    std::uint8_t switchPortInSequence = 0;  // the FHC CA V3 settings' byte 3
    std::uint8_t rxPortBroadcast = 1;       // the EN settings' byte 1
};
void SetInstrumentSettings(int handle, const InstrumentSettings& settings);
InstrumentSettings Settings(int handle);

// A round the phone ran, as it saw it.
struct RoundRecord {
    bool wideForm = false;  // sent as V7_2
    std::uint32_t ratAndMode = 0;
    std::uint32_t txRoutes = 0;
    std::uint32_t txEntries = 0;
    std::uint32_t rxScEntries = 0;
    std::uint32_t rxGbgEntries = 0;
    std::uint32_t instrumentBands = 0;  // of the instruction configured before it
    std::int32_t rxmCarkit = -1;
    std::int32_t txCarkit = -1;
    bool aligned = false;
    std::string reason;
};
std::vector<RoundRecord> Rounds(int handle);
// The counts the temperature-compensation query was asked for, in order.
std::vector<std::uint16_t> TemperatureQueries(int handle);

// A Tx/Rx setting request the phone took, as it saw it.
struct TrxSettingWrite {
    bool v8Form = false;
    std::uint32_t rat = 0;
    std::uint8_t lastRequest = 0;
    std::uint16_t txEntries = 0;
    std::uint16_t txBlocks = 0;
    std::uint16_t rxType1Routes = 0;
    std::uint16_t rxType2Routes = 0;
};
std::vector<TrxSettingWrite> TrxSettingWrites(int handle);
// The 452-byte Tx TPC blocks the phone holds for a route and bandwidth (kHz), in the order
// written; empty when never written.
std::vector<std::vector<std::uint8_t>> HeldTxBlocks(int handle, int rat, std::uint16_t route,
                                                    std::uint32_t bandwidthKhz);
// What the phone transmits (dBm) for a power asked for (1/32 dBm) at a frequency of a route
// and bandwidth, by the held block that lists the frequency; none when no held block lists
// it or the truth lacks the route. A route the truth does not key is taken as the calibration
// index of one it holds (the generation-6 writes hold their blocks by calibration index).
std::optional<double> HeldTxOutputDbm(int handle, int rat, std::uint16_t route,
                                      std::uint32_t bandwidthKhz, std::uint32_t frequencyKhz,
                                      std::int16_t power);
// The path loss (1/32 dB) the phone holds for an Rx route (type 1 or 2) at a DL frequency,
// antenna (0 main), power mode (0 HPM) and pair (the gain slot of a type-1 route, the pair of
// a type-2 route); none when it holds no row for the frequency.
std::optional<int> HeldRxLoss(int handle, int rat, int rxType, std::uint16_t route,
                              std::uint32_t frequencyKhz, int antenna, int powerMode,
                              std::size_t pair);
// The V8 form answers status 0 (nothing stored) while the command itself succeeds.
void SetTrxSettingV8Refused(int handle, bool refused);

}  // namespace mmrf_fhc_v7
}  // namespace quorsim
