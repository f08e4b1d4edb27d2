#include "bench/mmrf/crystal_record_section.h"

namespace quorsim {
namespace {

// The DAC span over which the crystal's slope is taken, either side of the setting's DAC.
constexpr int kSlopeSpan = 100;

}  // namespace

void WriteCrystalRecordSection(const std::string& section, int capId, int dac,
                               std::int64_t slopeInverse, const PhoneTruth& truth,
                               std::ostream& out) {
    const double ppbPerDac = (FrequencyErrorPpb(truth, dac + kSlopeSpan, capId, false) -
                              FrequencyErrorPpb(truth, dac - kSlopeSpan, capId, false)) /
                             (2.0 * kSlopeSpan);
    const double error = FrequencyErrorPpb(truth, dac, capId, false);
    out << "[" << section << "]\n"
        << "CapId = " << capId << "\n"
        << "InitialDac = " << dac << "\n"
        << "SlopeInverse = " << slopeInverse << "\n"
        << "ErrorPpb = " << error << "\n"
        << "CapIdStepPpb = " << FrequencyErrorPpb(truth, dac, capId + 1, false) - error << "\n"
        << "TrueSlopeInverse = " << 4096.0 / (ppbPerDac * 900.0 / 1000.0) << "\n\n";
}

}  // namespace quorsim
