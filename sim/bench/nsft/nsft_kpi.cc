/*
 * Turns operating conditions into the figures a tester or phone would report, by formulas that
 * keep no state. KpiRowOf supplies a RAT's parameters, which TxQualityOf applies to an output near
 * saturation and BlockErrorFraction to a margin above sensitivity. The LTE helpers at the end
 * convert bandwidth indexes and derive RSRP and RSRQ from an RSSI.
 */
#include "bench/nsft/nsft_kpi.h"

#include <algorithm>
#include <cmath>

namespace quorsim {

namespace {

// A scale above 0 selects the exponential error curve, as for WCDMA, TD-SCDMA and GSM; the default
// 0 leaves the row on the linear one. Parameters not passed keep the defaults of NsftKpiRow.
NsftKpiRow Row(SimRat rat, std::array<double, 3> evm0, double sensitivity, double reference,
               double exponentialScale = 0.0) {
    NsftKpiRow row;
    if (exponentialScale > 0.0) {
        row.curve = NsftErrorCurve::kExponential;
        row.exponentialScale = exponentialScale;
    }
    row.rat = rat;
    row.evm0Pct = evm0;
    row.nominalSensitivityDbm = sensitivity;
    row.referenceBandwidthUnits = reference;
    return row;
}

double Excess(double outputDbm, double kneeDbm) {
    return ExcessOverKneeDb(outputDbm, kneeDbm);
}

}  // namespace

double ExcessOverKneeDb(double outputDbm, double kneeDbm) {
    return std::max(0.0, outputDbm - kneeDbm);
}

std::optional<NsftKpiRow> KpiRowOf(SimRat rat) {
    // The reference bandwidth is in the unit the RAT's sensitivity scales by: RBs for LTE and
    // NR, one carrier for the others. WCDMA and TD-SCDMA count bit errors, which fall by a
    // decade every 2 dB from 0.1 % and 0.05 % at their sensitivity; the others count blocks.
    static const NsftKpiRow kRows[] = {
        Row(SimRat::kLte, {2.5, 3.0, 3.5}, -95.0, 50.0),
        Row(SimRat::kNr, {2.5, 3.0, 3.5}, -94.0, 52.0),
        Row(SimRat::kWcdma, {3.0, 4.0, 4.0}, -110.0, 1.0, 0.001),
        Row(SimRat::kTdscdma, {3.5, 4.5, 4.5}, -108.0, 1.0, 0.0005),
        Row(SimRat::kC2k, {3.0, 3.0, 3.0}, -108.0, 1.0),
        Row(SimRat::kGsm, {1.0, 3.5, 3.5}, -108.0, 1.0, 0.024),
    };
    for (const NsftKpiRow& row : kRows) {
        if (row.rat == rat) {
            return row;
        }
    }
    return std::nullopt;
}

// Quality stays flat up to a knee below saturation and then worsens linearly. With saturation at
// 28 dBm the EVM knee is 22 dBm, so an LTE output of 24 dBm at modulation 0 gives 2.5 + 0.5 * 2 =
// 3.5 %.
NsftTxQuality TxQualityOf(const NsftKpiRow& row, const NsftTxConditions& c) {
    NsftTxQuality q;
    const int modulation = std::clamp(c.modulation, 0, static_cast<int>(row.evm0Pct.size()) - 1);
    const double evmExcess = Excess(c.outputDbm, c.saturationDbm - row.evmKneeBelowSatDb);
    q.evmPct = row.evm0Pct[static_cast<std::size_t>(modulation)] + row.evmPctPerDb * evmExcess;
    q.magnitudeErrorPct = row.magnitudeErrorPct + row.magnitudePctPerDb * evmExcess;
    q.phaseErrorDeg = row.phaseErrorDeg + row.phaseDegPerDb * evmExcess;
    // The ACLR knee lies lower, at 20 dBm for the same chain: 24 dBm gives -38 + 0.8 * 4 = -34.8
    // dB, and the UTRA pairs 3 and 9 dB less.
    const double aclr =
        row.aclrDb +
        row.aclrDbPerDb * Excess(c.outputDbm, c.saturationDbm - row.aclrKneeBelowSatDb);
    q.aclrDb = {aclr, aclr, aclr - 3.0, aclr - 3.0, aclr - 9.0, aclr - 9.0};
    // At 24 dBm the peaks are -19, -22, -25 and -28 dBm, leaving deltas of -9, -9, -12 and -3 dB.
    // The last offset has the least room, so it fails first, once the output passes 27 dBm.
    const double sem = row.semPeakDbm + c.outputDbm - (c.saturationDbm - row.semReferenceBelowSatDb);
    for (std::size_t k = 0; k < q.semPeakDbm.size(); ++k) {
        q.semPeakDbm[k] = sem - 3.0 * static_cast<double>(k);
        q.semDeltaDb[k] = q.semPeakDbm[k] - row.semLimitDbm[k];
        q.semFailed = q.semFailed || q.semDeltaDb[k] > 0.0;
    }
    // A period of 0 or less is replaced by 1 MHz to avoid dividing by zero. A 1 dB route ripple
    // with a 20 MHz period shows 1 dB over 10 MHz and its full 2 dB swing from 20 MHz up.
    const double period = c.ripplePeriodMHz > 0.0 ? c.ripplePeriodMHz : 1.0;
    const double ripple = 2.0 * std::fabs(c.routeRippleDb) * std::min(1.0, c.bandwidthMHz / period);
    for (std::size_t k = 0; k < q.rippleDb.size(); ++k) {
        q.rippleDb[k] = ripple;
        q.rippleFailed[k] = ripple > row.rippleLimitDb[k];
    }
    q.obwMHz = row.obwFraction * c.bandwidthMHz;
    return q;
}

// On the linear curve margins of -3, 0 and 3 dB give 1, 0.5 and 0. For WCDMA, 0 dB gives 0.001, 2
// dB gives 0.0001, and -6 dB would give 1 but is capped at 0.5.
double BlockErrorFraction(const NsftKpiRow& row, double marginDb) {
    if (row.curve == NsftErrorCurve::kExponential) {
        return std::min(row.exponentialCap,
                        row.exponentialScale *
                            std::pow(10.0, -marginDb / row.exponentialDbPerDecade));
    }
    const double width = row.linearHalfWidthDb;
    return std::clamp((width - marginDb) / (2.0 * width), 0.0, 1.0);
}

// Adds the two as linear powers: equal margins gain about 3 dB, and a path far below the other
// changes nothing.
double CombinedMarginDb(double mainDb, double diversityDb) {
    return 10.0 * std::log10(std::pow(10.0, mainDb / 10.0) + std::pow(10.0, diversityDb / 10.0));
}

std::optional<int> LteRbCount(int bandwidthIndex) {
    static constexpr int kRbs[] = {6, 15, 25, 50, 75, 100};
    if (bandwidthIndex < 0 || bandwidthIndex >= 6) {
        return std::nullopt;
    }
    return kRbs[bandwidthIndex];
}

// Uses the same index as LteRbCount, so the two tables must stay in step.
std::optional<double> LteBandwidthMHz(int bandwidthIndex) {
    static constexpr double kMHz[] = {1.4, 3.0, 5.0, 10.0, 15.0, 20.0};
    if (bandwidthIndex < 0 || bandwidthIndex >= 6) {
        return std::nullopt;
    }
    return kMHz[bandwidthIndex];
}

// An RB has 12 subcarriers, so 50 RBs spread the RSSI over 600 and put RSRP 27.8 dB below it. The
// RB count must be above 0.
double LteRsrpDbm(double rssiDbm, int rbCount) {
    return rssiDbm - 10.0 * std::log10(12.0 * rbCount);
}

// With an RSRP from LteRsrpDbm the RB count cancels out, and the answer is -10.8 dB at any RSSI.
double LteRsrqDb(double rssiDbm, double rsrpDbm, int rbCount) {
    return 10.0 * std::log10(static_cast<double>(rbCount)) + rsrpDbm - rssiDbm;
}

}  // namespace quorsim
