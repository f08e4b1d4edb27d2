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

class InterpolationReferences {
  public:
    explicit InterpolationReferences(const std::vector<int8_t>& flags);
    // The references (below, above) of skipped position n, asked in ascending order; none
    // when no calibrated position lies on either side of it.
    std::optional<std::pair<size_t, size_t>> For(size_t n);

  private:
    const std::vector<int8_t>& m_flags;
    size_t m_a = 0;
    size_t m_b = 0;
};

}  // namespace QUORCalibrationLibrary
