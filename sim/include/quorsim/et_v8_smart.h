#pragma once
// The eighth-generation ET smart characterisation's candidate on the ET/DPD phone of
// quorsim/etdpd.h (its ET routes are those of quorsim/et_v8.h).
//
// SetEtCandidate: the request's bitmap names the lists of the block it sends (0 bandwidth
// entries, 1 PA candidates, 2 ETM candidates, 3 GC codes, 4 initial-delay settings, 5 stage RB
// settings); each list lies inside the data area in its element size (12, 2, 2, 24, 36 and 20
// bytes). Every bandwidth entry names a switched-on segment of a route with the truth's block
// count; the candidate lists of the ETM, PA-bias and GC stages hold one element per entry, and
// the request's BW count is 0 or the entry count. The phone then holds the candidate (the one
// before is dropped) and answers "OK"; else "LIST_ERROR" or "BW_MISSING" and keeps the one it
// held.
//
// Knobs: the status text it answers for a candidate it would take (the candidate is not held
// then).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/quor_core_mmrf_et_v8_smart_records.h"

namespace quorsim {
namespace etdpd {

struct EtV8SmartKnobs {
    std::string candidateStatus = "OK";
};

struct EtV8Candidate {
    std::uint16_t rat = 0;
    std::uint32_t bitmap = 0;
    std::uint32_t bwCount = 0;  // as the request named it
    std::vector<QUORCalibrationLibrary::MmrfEtV8BwInfo> entries;
    std::vector<std::uint16_t> paCandidates;
    std::vector<std::uint16_t> etmCandidates;
    std::vector<std::array<std::int8_t, 24>> gcCodes;  // [subband][LUT], 1/16 dB
    std::vector<std::array<std::uint8_t, 36>> initialDelay;
    std::vector<std::array<std::uint8_t, 20>> rbSettings;
};

struct EtV8SmartPhone {
    EtV8SmartKnobs knobs;
    std::optional<EtV8Candidate> candidate;
    unsigned candidatesTaken = 0;
};

void SetEtV8SmartKnobs(int handle, const EtV8SmartKnobs& knobs);
// The candidate the phone holds, and how many it took.
std::optional<EtV8Candidate> HeldEtV8Candidate(int handle);
unsigned EtV8CandidatesTaken(int handle);

}  // namespace etdpd
}  // namespace quorsim
