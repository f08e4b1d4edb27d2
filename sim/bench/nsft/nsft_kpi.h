#pragma once
// The rules of the non-signalling model that need no bench: each RAT's row of KPI parameters,
// the Tx quality of an output against its chain's saturation, the block-error curve of a
// margin above sensitivity and the LTE levels derived from an RSSI. Formulas in quorsim/nsft.h.

#include <array>
#include <optional>

#include "quorsim/control.h"

namespace quorsim {

// How the fraction of bits or blocks in error falls with the margin m above sensitivity:
// linear from 1 at -width to 0 at +width, or exponential, min(cap, scale 10^(-m / dbPerDecade)).
enum class NsftErrorCurve { kLinear, kExponential };

struct NsftKpiRow {
    SimRat rat = SimRat::kNone;
    std::array<double, 3> evm0Pct{};  // by modulation order: lowest first
    double evmKneeBelowSatDb = 6.0;
    double evmPctPerDb = 0.5;
    double magnitudeErrorPct = 2.0;
    double magnitudePctPerDb = 0.35;
    double phaseErrorDeg = 1.0;
    double phaseDegPerDb = 0.2;
    double aclrDb = -38.0;
    double aclrKneeBelowSatDb = 8.0;
    double aclrDbPerDb = 0.8;
    double semPeakDbm = -20.0;
    double semReferenceBelowSatDb = 5.0;
    std::array<double, 4> semLimitDbm{-10.0, -13.0, -13.0, -25.0};
    std::array<double, 4> rippleLimitDb{5.4, 9.4, 6.4, 8.4};
    double obwFraction = 0.9;
    double nominalSensitivityDbm = -95.0;
    NsftErrorCurve curve = NsftErrorCurve::kLinear;
    double linearHalfWidthDb = 3.0;
    double exponentialScale = 0.001;
    double exponentialDbPerDecade = 2.0;
    double exponentialCap = 0.5;
    double referenceBandwidthUnits = 50.0;  // LTE/NR: RBs
};

// The row of a RAT; nothing for a RAT the bench does not test.
std::optional<NsftKpiRow> KpiRowOf(SimRat rat);

struct NsftTxQuality {
    double evmPct = 0.0;
    double magnitudeErrorPct = 0.0;
    double phaseErrorDeg = 0.0;
    std::array<double, 6> aclrDb{};  // lower/upper E-UTRA, UTRA1, UTRA2
    std::array<double, 4> semPeakDbm{};
    std::array<double, 4> semDeltaDb{};
    bool semFailed = false;
    std::array<double, 4> rippleDb{};
    std::array<bool, 4> rippleFailed{};
    double obwMHz = 0.0;
};

struct NsftTxConditions {
    double outputDbm = 0.0;
    double saturationDbm = 28.0;
    double bandwidthMHz = 10.0;
    int modulation = 0;  // index into the row's EVM table, clamped
    double routeRippleDb = 0.0;
    double ripplePeriodMHz = 20.0;
};

NsftTxQuality TxQualityOf(const NsftKpiRow& row, const NsftTxConditions& conditions);

// How far an output lies above a knee, 0 below it: the x(b) of the quality formulas.
double ExcessOverKneeDb(double outputDbm, double kneeDbm);

// The fraction of bits or blocks in error at a margin above sensitivity, by the row's curve.
double BlockErrorFraction(const NsftKpiRow& row, double marginDb);
// The margin of two paths combined at the receiver.
double CombinedMarginDb(double mainDb, double diversityDb);

// RBs of an LTE bandwidth index (0 1.4 MHz ... 5 20 MHz); nothing outside 0 to 5.
std::optional<int> LteRbCount(int bandwidthIndex);
std::optional<double> LteBandwidthMHz(int bandwidthIndex);
double LteRsrpDbm(double rssiDbm, int rbCount);
double LteRsrqDb(double rssiDbm, double rsrpDbm, int rbCount);

}  // namespace quorsim
