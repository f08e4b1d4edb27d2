#pragma once
// The LTE and NR modes of a simulated phone: whether it is in UBIN mode and which mode
// commands it was sent (path flags, forced TAS states, NR counter resets and RF stops), and
// what it reports about partial bands, HPUE routes and its NR IF frequencies. Each handle has
// its own; ResetBench empties them all.

#include <array>
#include <cstdint>
#include <vector>

namespace quorsim {
namespace lte_nr_modes {

struct ModeProfile {
    // The partial-band answer as the phone sends it: counts may exceed the 64 entries.
    std::uint16_t partialRxCount = 0;
    std::uint16_t partialTxCount = 0;
    std::vector<std::array<std::uint16_t, 4>> partialRx;  // {band, route, start, end}
    std::vector<std::array<std::uint16_t, 4>> partialTx;
    // HPUE routes: the fixed record's count (may exceed its 32 entries) and entries
    // {value, route}; the dynamic query answers all entries.
    std::uint8_t hpueRecordCount = 0;
    std::vector<std::array<std::uint16_t, 2>> hpueRoutes;
    // The phone's local oscillator per NR band and direction (0 uplink, 1 downlink), kHz: the
    // IF frequency of a case is the distance of the carrier to it plus 1 kHz per case step.
    std::vector<std::array<std::uint32_t, 3>> nrLocalOscillators;  // {band, direction, kHz}
};

struct ModeState {
    bool ubin = false;                        // in UBIN mode now
    std::vector<std::uint32_t> ubinCommands;  // 1 enter, 0 leave, in order
    unsigned int hrmFlags = 0;
    unsigned int pathFlags = 0;
    // The path of the next first-generation DPD start or CA fast-hopping sweep (0 normal,
    // 1 HRM, 2 filter): the HRM and path flags set it, the start or sweep returns it to normal.
    std::uint8_t dpdPath = 0;
    std::vector<std::array<std::uint8_t, 8>> forceTasRequests;
    // RAT code (0x30, 0x40) whose TAS state is forced now, 0 when none.
    std::uint16_t forcedTasRat = 0;
    unsigned int nrCounterResets = 0;
    unsigned int nrStops = 0;
};

void SetProfile(int handle, const ModeProfile& profile);
ModeProfile Profile(int handle);
ModeState Modes(int handle);

}  // namespace lte_nr_modes
}  // namespace quorsim
