#pragma once
// The rules that turn the fast-hopping points of one PA control level into its PA gain code
// (1/32 dB), free of phone and instrument: the point's gain moved by the power still missing
// (one point), the line through two points (two points) and the spline through three (three
// points), each read at the level's target power. A higher code gives a lower power, so the
// gains of a level's points fall as their measured powers rise.

#include <cstdint>
#include <optional>

namespace QUORCalibrationLibrary {

struct LteFhcGainPoint {
    double gain = 0.0;      // 1/32 dB
    double measured = 0.0;  // dBm
};

// trunc(G - 32 (T - M)).
int64_t LteFhcOnePointGain(const LteFhcGainPoint& point, double targetDbm);

// The second point's gain moved along the line through both to the target, rounded half away
// from zero; nothing when the two powers coincide (a saturated PA gives no slope).
std::optional<int64_t> LteFhcTwoPointGain(const LteFhcGainPoint& first,
                                          const LteFhcGainPoint& second, double targetDbm);

// The natural spline through the three points taken by ascending power, read at the target
// (outside the points the line through the two nearest), rounded by trunc(r + 0.5). Two
// coinciding powers leave the spline without a slope: its second derivatives fail.
struct LteFhcSplineGain {
    enum class Status { kOk, kSecondDerivativesFailed, kEvaluationFailed };
    Status status = Status::kOk;
    double secondDerivative[3] = {};
    double value = 0.0;  // 1/32 dB, before rounding
    int64_t gain = 0;
};
LteFhcSplineGain LteFhcThreePointGain(const LteFhcGainPoint (&points)[3], double targetDbm);

}  // namespace QUORCalibrationLibrary
