#pragma once
// The crystal section of a phone record file for the LTE and NR parts: the CAP ID, initial AFC
// DAC and slope inverse the phone holds, the crystal's true error there (ErrorPpb), what one
// CAP ID more changes it by (CapIdStepPpb) and its true slope inverse (4096 over the true Hz
// per DAC step at 900 MHz, TrueSlopeInverse).

#include <cstdint>
#include <ostream>
#include <string>

#include "bench/model/phone_truth.h"

namespace quorsim {

void WriteCrystalRecordSection(const std::string& section, int capId, int dac,
                               std::int64_t slopeInverse, const PhoneTruth& truth,
                               std::ostream& out);

}  // namespace quorsim
