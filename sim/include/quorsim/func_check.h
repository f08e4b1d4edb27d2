#pragma once
// The DPD/ET functionality check on the bench: what the phone declares for it, the LUT its
// transmitter runs, how each LUT changes the PA's readings per frequency, the waveforms the
// instrument holds and the temperature chamber.
//
// The phone answers QUOR_MMRf_GetDpdSmartCharParameter_r with the entries of its RAT (0x10
// LTE, 0x20 NR) in pages of `entriesPerPage`, is_last_cmd on the page that ends the list (or
// never, with `neverLast`), header status `parameterStatus`. QUOR_MMRf_CheckDpdFunctionality_r
// selects the LUT of a RAT (0 LTE, 1 NR): modes 7 and 3 the table calibrated on the fly
// (OTFC), 5 and 1 the default one; any other mode or RAT is an invalid argument.
//
// VANTIX_LTE_DPD_KPI_V7_FetchResult_r (VANTIX_NR_DPD_KPI_V7_FetchResult_r: the same for NR, into
// the NR records) measures the phone's LTE PUSCH `checkTimes` times from
// the PA model (quorsim/etdpd.h) at the state it holds, through the link: the power is the
// PA's output plus the configured compensation minus the true loss; ACLRs, EVM and SEM move
// with the LUT in force on the PUSCH's (band, UL frequency): the shift of that frequency's
// row adds to every ACLR (and half of it to the SEM levels), its EVM shift to the EVM and its
// power error to the power. A frequency without a row, or no LUT selected, reads the model as
// it is. Each repeat carries the room's noise knobs (AclrNoiseDb, EvmNoisePct) unaveraged.
// The fetch answers -1 when no LTE PUSCH is on air on the set-up's band (or with the ET
// room's FetchFails knob).
//
// The waveform checks answer 0 for a (band, bandwidth code, SCS index) the instrument holds,
// -1 otherwise. The chamber follows its set point: each read moves the chamber
// `chamberLag` of the way to the target and answers it (plus `chamberNoiseC` Gaussian noise);
// `chamberStuck` keeps it where it is; reads and sets fail before the initialisation.

#include <cstdint>
#include <string>
#include <vector>

namespace quorsim {
namespace func_check {

struct LutShift {
    double aclrDb = 0.0;  // added to every ACLR (negative: better)
    double evmPct = 0.0;
    double powerErrorDb = 0.0;
};

struct FrequencyKpi {
    std::uint8_t rat = 0;  // 0 LTE, 1 NR
    std::uint16_t band = 0;
    std::uint32_t ulKhz = 0;
    LutShift otfc;
    LutShift defaultLut;
};

struct ParameterEntry {
    std::uint16_t rat = 0x10;
    std::uint16_t band = 0;
    std::uint16_t compRoute = 0;
    std::uint32_t bwBoundaryKhz = 20000;
    std::vector<std::uint32_t> freqKhz[6];  // per CBW column
};

struct Waveform {
    std::uint8_t rat = 0;  // 0 LTE, 1 NR
    std::uint16_t band = 0;
    std::uint8_t bandwidthCode = 0;
    std::uint8_t scsIndex = 0;
};

struct FuncCheckTruth {
    std::vector<ParameterEntry> entries;
    int entriesPerPage = 75;
    bool neverLast = false;
    std::uint8_t parameterStatus = 1;
    std::vector<FrequencyKpi> kpi;
    std::vector<Waveform> waveforms;
    bool allWaveforms = true;     // every waveform held, whatever `waveforms` lists
    int fetchCountOverride = -1;  // >= 0: the fetch reports this many repeats
    float chamberStartC = 25.0f;
    float chamberLag = 0.3f;
    double chamberNoiseC = 0.0;
    bool chamberStuck = false;
};

// What the check sent, in order.
struct Seen {
    int parameterRequests = 0;
    std::vector<std::uint32_t> lutModes;      // mode of each LUT selection
    std::vector<std::uint32_t> waveformKeys;  // band << 16 | code << 8 | SCS index
    std::vector<float> chamberTargets;
    std::wstring chamberCfgPath;  // the configuration file the chamber was started with
    int kpiFetches = 0;
    std::vector<std::uint8_t> lastNrKpiSetup;  // the 56 bytes of the last NR KPI set-up
};

void SetTruth(int handle, const FuncCheckTruth& truth);
Seen SeenBy(int handle);

}  // namespace func_check
}  // namespace quorsim
