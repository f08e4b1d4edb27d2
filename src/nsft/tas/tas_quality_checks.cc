/*
 * Judges the measured Tx quality of one power step against the criteria and writes the rows
 * through the sink. CheckTasTxQuality runs the groups in report order, and each group looks at the
 * step's own switches before it writes. Results are joined with &= rather than &&, so a failed row
 * does not stop the rows after it. The context supplies what the step alone does not tell: the
 * RAT, the power class, the power judged at and the bandwidths.
 */
#include "nsft/tas/tas_quality_checks.h"

#include "nsft/lte_nr/lte_nr_fr1_report_generator.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr double kAclrClass2AboveDbm = 23.0;
constexpr int kLteIndexOf5Mhz = 2;

// The LTE bandwidth index of an RB count; 5 MHz for a count that names no channel.
int LteBandwidthIndex(uint8_t rbs) {
    // The position found is the index into the LTE limits: 50 RBs give 3, while an unlisted 60
    // gives 2.
    constexpr uint8_t kRbs[kLteBandwidthCount] = {6, 15, 25, 50, 75, 100};
    for (int b = 0; b < kLteBandwidthCount; ++b) {
        if (kRbs[b] == rbs) {
            return b;
        }
    }
    return kLteIndexOf5Mhz;
}

bool CheckModulation(TasReportSink& sink, const ModulationCriteria& c, const TxTestStepCfg& step,
                     const TasTxQuality& m) {
    bool pass = true;
    if (step.evmCheck) {
        // A modulation beyond the table takes the limit of index 0, which keeps the access inside
        // maxEvm.
        const int mode = step.mcsMode < kModulationCount ? step.mcsMode : 0;
        pass &= sink.CheckUpper("EVM-RMS", "%", m.evm, c.maxEvm[mode]);
    }
    if (step.gainErrCheck) {
        pass &= sink.CheckRange("IQOffset", "dB", m.iqOffset, c.maxIqOffset, c.minIqOffset);
        pass &= sink.CheckRange("MagnitudeError", "%", m.magnitudeError, c.maxMagnitudeError,
                                c.minMagnitudeError);
    }
    if (step.phaseErrCheck) {
        pass &=
            sink.CheckRange("PhaseError", "degree", m.phaseError, c.maxPhaseError, c.minPhaseError);
    }
    // Frequency error has no switch of its own and follows the EVM one; it stands apart from the
    // EVM row to keep its place after the phase error.
    if (step.evmCheck) {
        pass &= sink.CheckRange("FrequencyError", "ppm", m.frequencyError, c.maxFrequencyError,
                                c.minFrequencyError);
    }
    return pass;
}

bool CheckAclr(TasReportSink& sink, const AclrCriteria& c, const TxTestStepCfg& step,
               const TasTxQuality& m, const TasQualityContext& context) {
    if (!step.aclrCheck) {
        return true;
    }
    // Kinds: NR, NR class 2, E-UTRA, E-UTRA class 2, UTRA1, UTRA2, UTRA1 class 2, UTRA2 class 2.
    const bool class2 = context.powerClass2 && context.targetDbm > kAclrClass2AboveDbm;
    // LTE at class 2 gives 2 + 1 = 3 and ordinary NR gives 0. The UTRA limits below depend on the
    // class alone, not on the RAT.
    const AclrLimits& own = c.kinds[(context.lte ? 2 : 0) + (class2 ? 1 : 0)];
    const AclrLimits& utra1 = c.kinds[class2 ? 6 : 4];
    const AclrLimits& utra2 = c.kinds[class2 ? 7 : 5];
    static const char* const kItems[6] = {"ACLRLowerEUtra", "ACLRUpperEUtra", "ACLRLowerUtra1",
                                          "ACLRUpperUtra1", "ACLRLowerUtra2", "ACLRUpperUtra2"};
    const AclrLimits* limits[3] = {&own, &utra1, &utra2};
    bool pass = true;
    for (int k = 0; k < 6; ++k) {
        // Two items share one limit set, lower side first: k = 3 takes limits[1], the UTRA1 set,
        // and its upper side.
        const AclrLimits& l = *limits[k / 2];
        const bool lower = k % 2 == 0;
        pass &= sink.CheckRange(kItems[k], "dB", m.aclr[k], lower ? l.maxLower : l.maxUpper,
                                lower ? l.minLower : l.minUpper);
    }
    return pass;
}

bool CheckSem(TasReportSink& sink, const SemCriteria& c, const TxTestStepCfg& step,
              const TasTxQuality& m, const TasQualityContext& context) {
    if (!step.semCheck) {
        return true;
    }
    double limits[kSemAreaCount] = {};
    // The call fills the limits and returns how many areas the bandwidth has; entries past that
    // count are neither judged nor written.
    const int regions = LteNrSemRegionLimits(
        c, context.lte ? kStepRatLte : kStepRatNrFr1,
        static_cast<uint8_t>(context.lte ? LteBandwidthIndex(context.reportBandwidth) : 0),
        context.firstBandwidth, limits);
    // A peak NaN (never measured) is not below its limit either.
    bool over = false;
    for (int a = 0; a < regions; ++a) {
        over |= !(m.semPeak[a] <= limits[a]) || !(m.semPeak[kSemAreaCount + a] <= limits[a]);
    }
    // The summary flag is kept from the caller's callback. The rows must be switched on again
    // before the deltas and peaks, or the caller would miss those too.
    sink.RowsToCaller(false);
    bool pass = sink.FailFlag("SEM", over ? 1 : 0);
    sink.RowsToCaller(true);
    for (int side = 0; side < 2; ++side) {
        for (int a = 0; a < regions; ++a) {
            sink.Value(kSemDeltaItems[side][a], "dB", m.semDelta[side * kSemAreaCount + a]);
        }
    }
    for (int side = 0; side < 2; ++side) {
        for (int a = 0; a < regions; ++a) {
            pass &= sink.CheckUpper(kSemPeakItems[side][a], "dBm",
                                    m.semPeak[side * kSemAreaCount + a], limits[a]);
        }
    }
    return pass;
}

bool CheckObw(TasReportSink& sink, const TxCheckCriteria& c, const TxTestStepCfg& step,
              const TasTxQuality& m, const TasQualityContext& context) {
    if (!context.lte) {
        return CheckNrFr1Obw(sink, c, step, context.firstBandwidth, m.obwMhz);
    }
    if (!step.obwCheck) {
        return true;
    }
    // A bandwidth of 50 RBs is judged against entry 3.
    return sink.CheckUpper("OBW", "MHz", m.obwMhz,
                           c.obw.lteMaxObw[LteBandwidthIndex(context.firstBandwidth)]);
}

bool CheckFlatness(TasReportSink& sink, const FlatnessCriteria& c, const TxTestStepCfg& step,
                   const TasTxQuality& m) {
    if (!step.flatnessCheck) {
        return true;
    }
    static const char* const kFlags[4] = {"RippleRange1", "RippleRange2", "RippleRange1to2",
                                          "RippleRange2to1"};
    static const char* const kItems[4] = {"FlatnessRP1", "FlatnessRP2", "FlatnessRP12",
                                          "FlatnessRP21"};
    const double upper[4] = {c.maxRp1, c.maxRp2, c.maxRp12, c.maxRp21};
    const double lower[4] = {c.minRp1, c.minRp2, c.minRp12, c.minRp21};
    bool pass = true;
    sink.RowsToCaller(false);
    for (int r = 0; r < 4; ++r) {
        // A flag of -1 is written here but not judged.
        pass &= sink.FailFlag(kFlags[r], m.ripple[r]);
    }
    sink.RowsToCaller(true);
    for (int r = 0; r < 4; ++r) {
        // A range not measured gets no value row, since its NaN would fail. A ripple of 0 with a
        // NaN flatness does get the row and fails.
        if (m.ripple[r] != -1) {
            pass &= sink.CheckRange(kItems[r], "dB", m.flatness[r], upper[r], lower[r]);
        }
    }
    return pass;
}

}  // namespace

bool CheckTasTxQuality(TasReportSink& sink, const TxCheckCriteria& criteria,
                       const TxTestStepCfg& step, const TasTxQuality& measured,
                       const TasQualityContext& context) {
    // Every check runs, so every row the step asks for is written.
    bool pass = CheckModulation(sink, criteria.modulation, step, measured);
    pass &= CheckAclr(sink, criteria.aclr, step, measured, context);
    pass &= CheckSem(sink, criteria.sem, step, measured, context);
    pass &= CheckObw(sink, criteria, step, measured, context);
    pass &= CheckFlatness(sink, criteria.flatness, step, measured);
    // The leakage check takes its target from the step, so it gets a copy carrying the power
    // really judged at; the caller's step stays unchanged.
    TxTestStepCfg judged = step;
    judged.targetPower = static_cast<float>(context.targetDbm);
    pass &= CheckNrFr1CarrierLeakage(sink, criteria, judged, measured.carrierLeakageDb);
    return pass;
}

}  // namespace QUORCalibrationLibrary
