#pragma once
// ApcDacCurve: the part of a GSM/EDGE Tx power item's measured DAC-against-power points that a
// DAC can be read from, and the two readings of it. Measured curves fold back at the top
// (compression) and wobble at the bottom (the detector's floor), so only the run of rising
// powers around the middle of the points is kept; a spline drawn through more would bend
// towards DACs that give no more power. No phone and no instrument: the item measures, this
// computes.

#include <cstdint>
#include <vector>

namespace QUORCalibrationLibrary {

struct ApcDacCurve {
    std::vector<double> powers;  // rising
    std::vector<uint16_t> dacs;
    std::vector<double> secondDerivatives;  // of the spline through the points; 0 until fitted

    // From points of rising DAC (n of them): from the middle up while the power keeps rising
    // and stays below upperPower, then from half way to that top down while it keeps falling
    // and stays above lowerPower. An empty curve for no points.
    static ApcDacCurve RisingRange(const double* powers, const uint16_t* dacs, int32_t n,
                                   double upperPower, double lowerPower);

    int32_t Count() const { return static_cast<int32_t>(powers.size()); }
    // The spline's second derivatives through the points (the DACs read as 16-bit values).
    void FitSpline();
};

// The DAC for targetPower + offset on a curve of m points, divided by the weight, by straight
// lines: points from the highest power down; above the first point the first segment goes on,
// below the last the last one; the shift moves every point's power. Rounded half away from
// zero, then held to 0 ... 1023.
struct ApcDacLinearReading {
    enum class Limit { kNone, kAboveMax, kBelowMin };
    double dac = 0.0;     // 0 when there is no reading
    double unheld = 0.0;  // the rounded value before it was held to the range
    Limit limit = Limit::kNone;
};
ApcDacLinearReading ReadApcDacLinear(double targetPower, double offset, double weight,
                                     const double* powers, const int16_t* dacs, int32_t m,
                                     double shift);

// The same on the spline through rising points (second derivatives given), unrounded: false
// for fewer than two points, a zero weight or a curve without a value there.
bool ReadApcDacSpline(double targetPower, double offset, double weight, const double* powers,
                      const int16_t* dacs, int32_t m, const double* secondDerivatives, double shift,
                      double* dac);

}  // namespace QUORCalibrationLibrary
