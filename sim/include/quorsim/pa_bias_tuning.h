#pragma once
// The lab PA-bias tuning's frequency query and PA-bias reset, on the ET/DPD model of the phone
// (quorsim/etdpd.h); the PA-bias set of the same tuning holds the route's code word there.
//
// Frequency query (GetPaBiasTuningFrequency_V7, RAT 16 / 32 or select 0 / 1): the phone answers
// its tuning frequencies of that RAT, one record per (band, compensation route, front-end
// bandwidth boundary) with up to 20 sub-band frequencies in kHz. A RAT whose records a test
// did not set answers one record per route of the truth: the route's band, number and
// boundary, with its sub-band centres. Pass byte 1 "OK". The knobs give another pass byte, and
// a record count or sub-band count stated beyond what the buffer holds (the records past the
// phone's own stay zero).
//
// Reset (PaBiasTuningReset_V7): every route of the RAT runs its own bias again
// (kDefaultBiasCodeWord, route-wide); pass byte 1 "OK", or the knob's.

#include <cstdint>
#include <map>
#include <vector>

#include "quorsim/etdpd.h"

namespace quorsim {
namespace etdpd {

struct PaBiasTuningFrequency {
    std::uint16_t band = 0;
    std::uint16_t compRoute = 0;
    std::uint32_t bwBoundaryKhz = 0;
    std::vector<std::uint32_t> subBandKhz;  // at most 20
};

struct PaBiasTuningKnobs {
    int frequencyPassByte = 1;  // the frequency confirm's pass byte
    int resetPassByte = 1;      // the reset confirm's pass byte
    int statedRecords = -1;     // >= 0: the record count the frequency confirm states
    int statedSubBands = -1;    // >= 0: the sub-band count every record states
};

struct PaBiasTuningPhone {
    std::map<EtRat, std::vector<PaBiasTuningFrequency>> frequencies;  // the RATs a test set
    PaBiasTuningKnobs knobs;
    unsigned resets = 0;  // resets taken
};

void SetPaBiasTuningFrequencies(int handle, EtRat rat,
                                const std::vector<PaBiasTuningFrequency>& records);
void SetPaBiasTuningKnobs(int handle, const PaBiasTuningKnobs& knobs);
// The records the phone answers for the RAT (set, or from the truth).
std::vector<PaBiasTuningFrequency> PaBiasTuningFrequencies(int handle, EtRat rat);
unsigned PaBiasTuningResets(int handle);

}  // namespace etdpd
}  // namespace quorsim
