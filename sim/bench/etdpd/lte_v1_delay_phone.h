#pragma once
// The phone side of the LTE V1 lab delay searches (quorsim/lte_v1_delay.h has the rule): its DPD
// check state per band slot, the delay it holds from the last start and the ACLR that delay
// gives its transmission, which the non-signalling room's Tx measurement reads.

#include <array>
#include <cstdint>
#include <optional>

#include "quorsim/lte_v1_delay.h"

namespace quorsim {
namespace lte_v1_delay {

struct DpdPointTruth {
    std::uint16_t tr = 0;
    std::uint16_t frequency = 0;
    std::optional<int> trueDelay;  // TR + 1 when not set
};

struct DpdSlotTruth {
    bool calibrated = false;
    std::uint16_t band = 0;
    std::array<std::array<std::array<DpdPointTruth, kBandwidths>, kSubBands>, kPasses> points{};
};

void ResetLteV1DelayPhones();

DpdSlotTruth DpdSlot(int handle, int slot);

// Holds the start's point; false (nothing held) when no slot of the signal path's group has the
// band with that frequency at that bandwidth.
bool TakeDpdStart(int handle, const HeldDpdDelay& start);

// The worse E-UTRA ACLR of a transmission on (band, uplink frequency, bandwidth) under the held
// ET delay (band and the RB index's bandwidth) or DPD delay (band, frequency and bandwidth);
// nullopt when the phone holds none for it.
std::optional<double> HeldWorseAclrDb(int handle, int band, std::uint16_t ulFrequency,
                                      int bandwidth);

struct EtSlotTruth {
    bool set = false;
    bool calibrated = false;
    std::uint16_t band = 0;
    std::array<std::uint16_t, kEtSubBands> subBandFrequencies{};
};
EtSlotTruth EtSlot(int handle, int slot);

struct HeldEtDelay {
    std::uint16_t band = 0;
    std::uint16_t frequency = 0;  // the nominal sub-band frequency of the request
    int rbIndex = 0;
    int delay = 0;
    std::uint16_t signalPath = 0;
};
// Holds the start; false (nothing held) for an RB index past the sixteen.
bool TakeEtStart(int handle, const HeldEtDelay& start);

}  // namespace lte_v1_delay
}  // namespace quorsim
