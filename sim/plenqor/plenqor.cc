// Stand-in of the RF equaliser generator library: GenRFEQ estimates the tone of the capture it
// is given and answers the two tap tables of that tone (quorsim/wcdma_rfeq.h). A test can make
// it answer a failure.

#include <algorithm>
#include <cstdint>

#include "bench/wcdma/wcdma_rfeq_state.h"
#include "platform/plenqor_records.h"

using QUORCalibrationLibrary::PlenqorGenRfeqInput;
using QUORCalibrationLibrary::PlenqorGenRfeqOutput;

namespace {
constexpr std::uint32_t kTableLength = 77;
constexpr std::uint32_t kMaxJournalledTones = 64;
}  // namespace

extern "C" __attribute__((visibility("default"))) int GenRFEQ(PlenqorGenRfeqInput input,
                                                              PlenqorGenRfeqOutput output) {
    quorsim::wcdma_rfeq::NoteGeneratorSampleCount(input.sampleCount);
    quorsim::wcdma_rfeq::GeneratorInput journal;
    journal.sampleCount = input.sampleCount;
    journal.toneCount = input.toneCount;
    journal.sampleRateHz = input.sampleRateHz;
    journal.tapCount = input.tapCount;
    journal.reserved = input.reserved;
    const std::uint32_t tones = std::min(input.toneCount, kMaxJournalledTones);
    if (input.toneFrequencyHz != nullptr) {
        journal.toneFrequencyHz.assign(input.toneFrequencyHz, input.toneFrequencyHz + tones);
    }
    if (input.cicResponseDb != nullptr) {
        journal.cicResponseDb.assign(input.cicResponseDb, input.cicResponseDb + tones);
    }
    quorsim::wcdma_rfeq::NoteGeneratorInput(journal);
    if (const int answer = quorsim::wcdma_rfeq::GeneratorAnswer(); answer != 0) {
        return answer;
    }
    if (output.c0Real == nullptr || output.c0Imaginary == nullptr || output.c1Real == nullptr ||
        output.c1Imaginary == nullptr || output.c0Length < kTableLength ||
        output.c1Length < kTableLength || input.tapCount != 7 ||
        (input.sampleCount > 0 && (input.iqReal == nullptr || input.iqImaginary == nullptr))) {
        return -2;
    }
    quorsim::GenerateRfEqTables(input.iqReal, input.iqImaginary, input.sampleCount, output.c0Real,
                                output.c0Imaginary, output.c1Real, output.c1Imaginary);
    return 0;
}
