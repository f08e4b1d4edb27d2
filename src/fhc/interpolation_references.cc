#include "fhc/interpolation_references.h"

namespace QUORCalibrationLibrary {

float InterpolatedPathLossDb(float goldenA, float goldenB, float goldenN, float calA, float calB,
                             double span, double along) {
    const float offA = calA - goldenA;
    const float offB = calB - goldenB;
    const float t = offB - offA;
    const auto offset =
        static_cast<float>(static_cast<double>(offA) + static_cast<double>(t) / span * along);
    return goldenN + offset;
}

InterpolationReferences::InterpolationReferences(const std::vector<int8_t>& flags)
    : m_flags(flags) {
    for (size_t j = 1; j < flags.size(); ++j) {
        if (flags[j] == 1) {
            m_b = j;
            break;
        }
    }
}

std::optional<std::pair<size_t, size_t>> InterpolationReferences::For(size_t n) {
    if (n > m_b) {
        m_a = m_b;
        for (size_t j = m_b + 1; j < m_flags.size(); ++j) {
            if (m_flags[j] != 1) {
                continue;
            }
            if (j > n) {
                m_b = j;
                break;
            }
            m_a = j;
        }
    }
    // A run of other flags at the end leaves nothing above; the first position is no
    // reference unless it was calibrated.
    if (!(m_a < n && n < m_b) || m_flags[m_a] != 1 || m_flags[m_b] != 1) {
        return std::nullopt;
    }
    return std::make_pair(m_a, m_b);
}

InterpolationTarget InterpolationReferences::Target(size_t n,
                                                    const std::vector<uint32_t>& frequencies) {
    InterpolationTarget target;
    if (n == 0 || n + 1 >= frequencies.size()) {
        target.refusal = InterpolationTarget::Refusal::kAtListEnd;
        return target;
    }
    const auto found = For(n);
    if (!found) {
        target.refusal = InterpolationTarget::Refusal::kNoReferences;
        target.a = m_a;
        target.b = m_b;
        return target;
    }
    target.a = found->first;
    target.b = found->second;
    target.fA = frequencies[target.a];
    target.fB = frequencies[target.b];
    target.fN = frequencies[n];
    if (target.fA == target.fB) {
        target.refusal = InterpolationTarget::Refusal::kSameFrequency;
    }
    return target;
}

}  // namespace QUORCalibrationLibrary
