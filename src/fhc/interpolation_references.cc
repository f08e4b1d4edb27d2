#include "fhc/interpolation_references.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace QUORCalibrationLibrary {

float InterpolatedOffsetDb(float goldenA, float goldenB, float calA, float calB, double span,
                           double along) {
    const float offA = calA - goldenA;
    const float offB = calB - goldenB;
    const float t = offB - offA;
    return static_cast<float>(static_cast<double>(offA) + static_cast<double>(t) / span * along);
}

float InterpolatedPathLossDb(float goldenA, float goldenB, float goldenN, float calA, float calB,
                             double span, double along) {
    return goldenN + InterpolatedOffsetDb(goldenA, goldenB, calA, calB, span, along);
}

InterpolatedPath InterpolatePath(float goldenA, float goldenB, float goldenN, float calA,
                                 float calB, double span, double along) {
    InterpolatedPath path{true, goldenA, goldenB, goldenN, calA, calB};
    path.offset = InterpolatedOffsetDb(goldenA, goldenB, calA, calB, span, along);
    path.value = goldenN + path.offset;
    path.stored = std::trunc(static_cast<double>(path.value) * 32.0);
    return path;
}

std::string InterpolationColumnHeader(size_t initialB) {
    return PrintedText(
        "Power Step, nvIdx_M, mLna_M, iLna_M, aeLna_M, nvIdx_D, mLna_D, iLna_D, aeLna_D, "
        "Frequency, FreqA(%d), FreqB(%d),         Interp_PathLoss_M,        Interp_PathLoss_D, "
        "Golden_PathLoss_M_A, Golden_PathLoss_M_B, Golden_PathLoss_M_N, Cal_PathLoss_M_A, "
        "Cal_PathLoss_M_B, Interp_Offset_M, Golden_PathLoss_D_A, Golden_PathLoss_D_B, "
        "Golden_PathLoss_D_N, Cal_PathLoss_D_A, Cal_PathLoss_D_B, Interp_Offset_D",
        0, static_cast<int>(initialB));
}

std::string InterpolationRow(int step, const ScGainStep (&gain)[2], uint32_t fN, uint32_t fA,
                             uint32_t fB, const InterpolatedPath (&paths)[2]) {
    std::string row = PrintedText("%10d,%8d,%7d,%7d,%8d,%8d,%7d,%7d,%8d,%10u,%9u,%9u,", step,
                                  gain[0].nvIdx, gain[0].b0, gain[0].b1, gain[0].b2, gain[1].nvIdx,
                                  gain[1].b0, gain[1].b1, gain[1].b2, fN, fA, fB);
    for (const InterpolatedPath& path : paths) {
        // The row is logged before the store refuses a value its table cannot hold; a target
        // far outside its references' span gives one no int holds either: shown at int's ends.
        const double shown = std::clamp(path.stored, -2147483648.0, 2147483647.0);
        row += path.listed ? PrintedText("%18.3f(%d),", path.value, static_cast<int>(shown))
                           : PrintedText("%21s,", "-");
    }
    for (const InterpolatedPath& path : paths) {
        row += path.listed
                   ? PrintedText("%20.3f,%20.3f,%20.3f,%17.3f,%17.3f,%17.3f,", path.goldenA,
                                 path.goldenB, path.goldenN, path.calA, path.calB, path.offset)
                   : PrintedText("%20s,%20s,%20s,%17s,%17s,%17s,", "-", "-", "-", "-", "-", "-");
    }
    return row;
}

InterpolationReferences::InterpolationReferences(const std::vector<int8_t>& flags)
    : m_flags(flags) {
    for (size_t j = 1; j < flags.size(); ++j) {
        if (flags[j] != 0) {
            m_b = j;
            break;
        }
    }
}

std::optional<std::pair<size_t, size_t>> InterpolationReferences::For(size_t n) {
    if (n > m_b) {
        m_a = m_b;
        for (size_t j = m_b + 1; j < m_flags.size(); ++j) {
            if (m_flags[j] == 0) {
                continue;
            }
            if (j > n) {
                m_b = j;
                break;
            }
            m_a = j;
        }
    }
    // Nothing calibrated above leaves no upper reference; the first position is no
    // reference unless it was calibrated.
    if (!(m_a < n && n < m_b) || m_flags[m_a] == 0 || m_flags[m_b] == 0) {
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
