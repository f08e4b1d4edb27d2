#pragma once
// The references of the frequencies a calibration skipped: walking the skipped positions of
// a selection in ascending order, each gets the last calibrated position below it and the
// first above it (flag 1 calibrated, 0 skipped, any other value neither). The references of
// one target serve the next until it lies beyond them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace QUORCalibrationLibrary {

// The path loss (dB) of a skipped frequency: the golden loss there plus the calibrated-minus-
// golden offset of the two references, interpolated linearly along the frequency (`span` from
// the lower reference to the upper one, `along` from the lower one to the target, signed).
// Each step is rounded to single precision, as the phone's own tables were computed.
float InterpolatedPathLossDb(float goldenA, float goldenB, float goldenN, float calA, float calB,
                             double span, double along);

// A skipped position with its references and their frequencies (kHz); `refusal` says why it
// cannot be interpolated: at an end of the list, no calibrated reference on a side (a and b
// are then the references the walk holds), both references on one frequency.
struct InterpolationTarget {
    enum class Refusal { kNone, kAtListEnd, kNoReferences, kSameFrequency };
    size_t a = 0;
    size_t b = 0;
    uint32_t fA = 0;
    uint32_t fB = 0;
    uint32_t fN = 0;
    Refusal refusal = Refusal::kNone;
};

class InterpolationReferences {
  public:
    explicit InterpolationReferences(const std::vector<int8_t>& flags);
    // The references (below, above) of skipped position n, asked in ascending order; none
    // when no calibrated position lies on either side of it.
    std::optional<std::pair<size_t, size_t>> For(size_t n);
    // Skipped position n of `frequencies` (the list the flags belong to), asked in ascending
    // order.
    InterpolationTarget Target(size_t n, const std::vector<uint32_t>& frequencies);

  private:
    const std::vector<int8_t>& m_flags;
    size_t m_a = 0;
    size_t m_b = 0;
};

}  // namespace QUORCalibrationLibrary
