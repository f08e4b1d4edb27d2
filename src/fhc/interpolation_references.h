#pragma once
// The references of the frequencies a calibration skipped: walking the skipped positions of
// a selection in ascending order, each gets the last calibrated position below it and the
// first above it (0 skipped, any other flag calibrated, as the plan measures it). The
// references of one target serve the next until it lies beyond them.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fhc/rx_attribute.h"

namespace QUORCalibrationLibrary {

// printf into a string: the evaluation rows are built field by field.
template <typename... Args>
std::string PrintedText(const char* format, Args... args) {
    char text[512];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// The path loss (dB) of a skipped frequency: the golden loss there plus the calibrated-minus-
// golden offset of the two references, interpolated linearly along the frequency (`span` from
// the lower reference to the upper one, `along` from the lower one to the target, signed).
// Each step is rounded to single precision, as the phone's own tables were computed.
float InterpolatedPathLossDb(float goldenA, float goldenB, float goldenN, float calA, float calB,
                             double span, double along);
// The interpolated offset alone (dB), rounded to single precision as the loss's is.
float InterpolatedOffsetDb(float goldenA, float goldenB, float calA, float calB, double span,
                           double along);

// One path of an interpolation row: its five inputs, the offset and loss computed from them
// and the value stored (1/32 dB, truncated); `listed` when the path's NV index takes part.
struct InterpolatedPath {
    bool listed = false;
    float goldenA = 0.0f;
    float goldenB = 0.0f;
    float goldenN = 0.0f;
    float calA = 0.0f;
    float calB = 0.0f;
    float offset = 0.0f;
    float value = 0.0f;
    double stored = 0.0;
};
InterpolatedPath InterpolatePath(float goldenA, float goldenB, float goldenN, float calA,
                                 float calB, double span, double along);

// The interpolation table of a call: its column header (the labels name position 0 and the
// first calibrated position above it), and a row (step, both paths' gain fields, target and
// reference frequencies, then each path's loss and stored value and its inputs, or "-" for a
// path whose NV index takes no part).
std::string InterpolationColumnHeader(size_t initialB);
std::string InterpolationRow(int step, const ScGainStep (&gain)[2], uint32_t fN, uint32_t fA,
                             uint32_t fB, const InterpolatedPath (&paths)[2]);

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
    // The upper reference before any target is asked: the first calibrated position after 0.
    size_t InitialB() const { return m_b; }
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
