#pragma once
// What the ET phone keeps of the V9r2 smart characterisation: the lists of the last candidate
// data it took (by bitmap bit, one record each) and its smart-characterisation mode per RAT.

#include <cstdint>
#include <map>
#include <vector>

#include "platform/quor_core_records.h"

namespace quorsim {
namespace etdpd {

struct EtV9r2SmartPhone {
    std::map<int, std::vector<std::vector<std::uint8_t>>> candidate;
    bool modeOn[2] = {false, false};
};

// Takes the candidate data: the lists the bitmap names, each inside the data area (their
// record sizes by bit: 12, 0, 0, 48, 42, 24, 60). False when a list reaches past the area.
bool TakeEtV9r2Candidate(EtV9r2SmartPhone* phone,
                         const QUORCalibrationLibrary::EtV9r2CandidateReq& request,
                         const QUORCalibrationLibrary::EtV9r2CandidateBlock& block);

}  // namespace etdpd
}  // namespace quorsim
