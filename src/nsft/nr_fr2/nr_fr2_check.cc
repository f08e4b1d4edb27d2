// The NR FR2 engine's judgement of the filed measurements: one fixed-width line per item
// under "[NR FR2 NSFT]", each named by its case, port and step.

#include <cstdarg>
#include <cstdio>
#include <string>

#include "foundation/log/quor_log.h"
#include "nsft/nr_fr2/nr_fr2_check_lines.h"
#include "nsft/nr_fr2/nr_fr2_nsft_delegator.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kReportSection[] = "[NR FR2 NSFT]";
constexpr char kQualified[] = "QUORCalibrationLibrary::CNrFr2NsftDelegatorClass::";
constexpr size_t kLineBuffer = 10000;

constexpr const char* kModulationNames[9] = {"DFT-s-BPSK",  "CP-QPSK",     "DFT-s-QPSK",
                                             "CP-16QAM",    "DFT-s-16QAM", "CP-64QAM",
                                             "DFT-s-64QAM", "CP-256QAM",   "DFT-s-256QAM"};

}  // namespace

const char* Fr2ModulationName(uint8_t mcs) {
    return mcs < 9 ? kModulationNames[mcs] : "Unknown";
}

std::string Fr2Format(const char* format, ...) {
    char buffer[kLineBuffer];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // A line the buffer cannot hold whole is a failed format, like an encoding error.
    return n < 0 || static_cast<size_t>(n) >= sizeof buffer ? std::string() : std::string(buffer);
}

bool CheckTxPower(Fr2LinePrinter& p, const Fr2TxPowerStep& step, const NrFr2TradTxResult& r) {
    if (step.txPowerCheck == 0) {
        return true;
    }
    return p.PrintCheckResult("TxPower", "dbm", r.txPowerDbm, step.txPowerUpperBound,
                              step.txPowerLowerBound);
}

bool CheckTxModulation(Fr2LinePrinter& p, const Fr2TxPowerStep& step, const NrFr2TradTxResult& r,
                       const Fr2ModulationCriteria& m) {
    if (step.evmCheck == 0) {
        return true;
    }
    bool pass = p.PrintCheckResultUpperBound("Data_EVM", "%", r.dataEvmPct, step.evmUpperBound);
    pass &= p.PrintCheckResultUpperBound("DMRS_EVM", "%", r.dmrsEvmPct, step.evmUpperBound);
    pass &= p.PrintCheckResult("FrequencyError", "ppm", r.frequencyErrorPpm, m.maxFrequencyError,
                               m.minFrequencyError);
    if (step.gainErrCheck != 0) {
        pass &= p.PrintCheckResult("MagnitudeError", "%", r.magnitudeErrorPct,
                                   m.maxMagnitudeError, m.minMagnitudeError);
    }
    if (step.phaseErrCheck != 0) {
        pass &= p.PrintCheckResult("PhaseError", "deg", r.phaseErrorDeg, m.maxPhaseError,
                                   m.minPhaseError);
    }
    return pass;
}

bool CheckTxIqImbalance(Fr2LinePrinter& p, const Fr2TxPowerStep& step, const NrFr2TradTxResult& r,
                        const Fr2ModulationCriteria& m) {
    if (step.iqImbalanceCheck == 0) {
        return true;
    }
    if (r.iqImbalanceNotAvailable != 0) {
        p.PrintNoCheckText("IQImbalanceGain", "dB", "NaN");
        p.PrintNoCheckText("IQImbalancePhase", "deg", "NaN");
        return true;
    }
    bool pass = p.PrintCheckResultUpperBound("IQImbalanceGain", "dB", r.iqImbalanceGainDb,
                                             m.maxIqImbalanceGain);
    pass &= p.PrintCheckResultUpperBound("IQImbalancePhase", "deg", r.iqImbalancePhaseDeg,
                                         m.maxIqImbalancePhase);
    return pass;
}

bool CheckTxLeakage(Fr2LinePrinter& p, const Fr2TxPowerStep& step, const NrFr2TradTxResult& r,
                    const Fr2ModulationCriteria& m) {
    if (step.caLeakageCheck == 0) {
        return true;
    }
    bool pass = p.PrintCheckResult("IQ_Offset", "dB", r.iqOffsetDb, m.maxIqOffset, m.minIqOffset);
    pass &= p.PrintCheckResultUpperBound("DCLeakage", "dB", r.dcLeakageDb, m.maxDcLeakage);
    if (r.loLeakageNotAvailable != 0) {
        p.PrintNoCheckText("LOLeakage", "dB", "NaN");
    } else {
        pass &= p.PrintCheckResultUpperBound("LOLeakage", "dB", r.loLeakageDb, m.maxLoLeakage);
    }
    return pass;
}

bool CheckTxAclr(Fr2LinePrinter& p, const Fr2TxPowerStep& step, const NrFr2TradTxResult& r,
                 const Fr2TxCheckCriteria& c) {
    if (step.aclrCheck == 0) {
        return true;
    }
    bool pass = p.PrintCheckResult("ACLRLower", "dB", r.aclrLowerDb, c.aclr.maxLowerOffset,
                                   c.aclr.minLowerOffset);
    pass &= p.PrintCheckResult("ACLRUpper", "dB", r.aclrUpperDb, c.aclr.maxUpperOffset,
                               c.aclr.minUpperOffset);
    return pass;
}

bool CheckTxSem(Fr2LinePrinter& p, const Fr2TxPowerStep& step, const NrFr2TradTxResult& r,
                const Fr2TxCheckCriteria& c) {
    if (step.semCheck == 0) {
        return true;
    }
    const double limits[2] = {c.sem.lowerPeakPowerOffset1, c.sem.lowerPeakPowerOffset2};
    const struct {
        const char* format;
        const double* values;
    } peaks[2] = {{"SEM_LowerPeakPowerOffset%d", r.semLowerPeakDbm},
                  {"SEM_UpperPeakPowerOffset%d", r.semUpperPeakDbm}},
      deltas[2] = {{"SEM_LowerPeakPowerDelta%d", r.semLowerDeltaDb},
                   {"SEM_UpperPeakPowerDelta%d", r.semUpperDeltaDb}};
    char item[64];
    bool pass = true;
    for (const auto& peak : peaks) {
        for (int i = 0; i < 2; ++i) {
            std::snprintf(item, sizeof item, peak.format, i + 1);
            pass &= p.PrintCheckResultUpperBound(item, "dBm", peak.values[i], limits[i]);
        }
    }
    for (const auto& delta : deltas) {
        for (int i = 0; i < 2; ++i) {
            std::snprintf(item, sizeof item, delta.format, i + 1);
            p.PrintNoCheckResult(item, "dB", delta.values[i]);
        }
    }
    return pass;
}

bool CheckTxFlatness(Fr2LinePrinter& p, const Fr2TxPowerStep& step, const NrFr2TradTxResult& r,
                     const Fr2TxCheckCriteria& c) {
    if (step.flatnessCheck == 0) {
        return true;
    }
    static constexpr const char* kTested[4] = {"isRP1Tested", "isRP2Tested", "isRP12Tested",
                                               "isRP21Tested"};
    static constexpr const char* kRipples[4] = {"FlatnessRP1", "FlatnessRP2", "FlatnessRP12",
                                                "FlatnessRP21"};
    const Fr2FlatnessCriteria& f = c.flatness;
    const double limits[4][2] = {
        {f.maxRp1, f.minRp1}, {f.maxRp2, f.minRp2}, {f.maxRp12, f.minRp12}, {f.maxRp21, f.minRp21}};
    for (int i = 0; i < 4; ++i) {
        p.PrintNoCheckResult(kTested[i], "bool", r.flatnessTested[i]);
    }
    bool pass = true;
    for (int i = 0; i < 4; ++i) {
        if (r.flatnessTested[i] != 0) {
            pass &= p.PrintCheckResult(kRipples[i], "dB", r.flatnessDb[i], limits[i][0],
                                       limits[i][1]);
        }
    }
    return pass;
}

bool Fr2TxChecks(Fr2LinePrinter& p, const Fr2TxPowerStep& step, const NrFr2TradTxResult& r,
                 const Fr2TxCheckCriteria& c) {
    // All seven run, so that every enabled line is printed.
    bool pass = CheckTxPower(p, step, r);
    pass &= CheckTxModulation(p, step, r, c.modulation);
    pass &= CheckTxIqImbalance(p, step, r, c.modulation);
    pass &= CheckTxLeakage(p, step, r, c.modulation);
    pass &= CheckTxAclr(p, step, r, c);
    pass &= CheckTxSem(p, step, r, c);
    pass &= CheckTxFlatness(p, step, r, c);
    return pass;
}

// The polarisation the switch report judges decides which side is checked; the other side,
// or both for an unknown polarisation, is printed only.
bool Fr2JudgeByPolar(Fr2LinePrinter& p, uint32_t switchPolar, const char* const names[2],
                     const char* unit, const double values[2], double upper, double lower) {
    bool pass = true;
    for (uint32_t q = 0; q < 2; ++q) {
        if (q == switchPolar) {
            pass &= p.PrintCheckResult(names[q], unit, values[q], upper, lower);
        } else {
            p.PrintNoCheckResult(names[q], unit, values[q]);
        }
    }
    return pass;
}

namespace {

// The case part of a line name; in the AIF name mode with the IF after the frequency.
std::string NameHead(int caseNo, int band, const char* direction, uint32_t khz, bool aif,
                     uint32_t ifKhz) {
    return aif ? Fr2Format("NR_FR2_Case%d_n%d_%s%u_%sIF%u_", caseNo, band, direction, khz,
                           direction, ifKhz)
               : Fr2Format("NR_FR2_Case%d_n%d_%s%u_", caseNo, band, direction, khz);
}

// BER per polarisation in percent (100 when no block was counted), judged on the switch
// report's polarisation; runs when the step asks for it.
bool CheckRxBer(Fr2LinePrinter& printer, const Fr2RxPowerStep& step,
                const Fr2RxSwitchReport& report, const Fr2RxMeasurement& m,
                const Fr2RxCheckCriteria& criteria) {
    if (step.blerCheck == 0) {
        return true;
    }
    static constexpr const char* kNames[2] = {"V-pol_BER", "H-pol_BER"};
    double ber[2];
    for (int q = 0; q < 2; ++q) {
        const uint64_t blocks = uint64_t{m.crcOk[q]} + m.crcNg[q];
        ber[q] = blocks == 0 ? 100.0 : 100.0 * m.crcNg[q] / static_cast<double>(blocks);
    }
    return Fr2JudgeByPolar(printer, report.switchPolar, kNames, "%", ber, criteria.berLimit, 0.0);
}

bool CheckRxRssi(Fr2LinePrinter& printer, const Fr2RxPowerStep& step,
                 const Fr2RxSwitchReport& report, const Fr2RxMeasurement& m) {
    if (step.rssiCheck == 0) {
        return true;
    }
    static constexpr const char* kNames[2] = {"V-pol_RSSI", "H-pol_RSSI"};
    return Fr2JudgeByPolar(printer, report.switchPolar, kNames, "dbm", m.rssi,
                           step.rssiUpperBound, step.rssiLowerBound);
}

// A result of a step the case does not hold cannot be judged: it fails, never passes.
bool StepHeld(uint32_t handleId, const char* operation, int caseNo, size_t steps, uint8_t step) {
    if (step < steps) {
        return true;
    }
    LogError(handleId, "%s%s() testcase(%d) powerStep(%d) not configured", kQualified, operation,
             caseNo, step);
    return false;
}

std::string PolarText(uint8_t enabled, unsigned value) {
    return enabled != 0 ? std::to_string(value) : "-";
}

std::string FormatAwvPhases(uint16_t mask, const uint8_t phases[16]) {
    std::string text;
    for (int j = 0; j < 8; ++j) {
        text += (j != 0 ? "," : "");
        text += (mask & (1u << j)) != 0 ? std::to_string(phases[j]) : "-";
    }
    return text;
}

// `opening` names the polarisation and opens its V part.
std::string FormatAwvPair(const char* opening, const std::string& v, const std::string& h) {
    return v.empty() || h.empty() ? std::string() : std::string(opening) + v + "), H(" + h + ")], ";
}

}  // namespace

void CNrFr2NsftDelegatorClass::PrintReportLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        // An empty line is a format that failed: it writes nothing.
        if (m_handle != nullptr && !line.empty()) {
            m_handle->AddReportLine(kReportSection, line);
        }
    }
}

std::string CNrFr2NsftDelegatorClass::BuildTxResultName(const Fr2TxTestCase& c,
                                                        const Fr2TxSwitchReport& report,
                                                        const Fr2TxMeasurement& m) {
    const Fr2TxPowerStep& s = c.stepCfgVec.at(m.powerStep);
    const std::string head = NameHead(c.testCase, c.bandNo, "UL", c.ulFrequencyKhz, m_aifMode == 1,
                                      m_aifMode == 1 ? GetAifFreqFromCaseNo(c.testCase, 0) : 0);
    return head +
           Fr2Format("H%dB%d_V%dH%d_SW%d_%s_BW%u_RB%d@%d_Power%d[%.3f]_Backoff[V:%.3f][H:%.3f]_",
                     c.aim.headIdx, c.aim.bankIdx, c.aim.awvV_Idx, c.aim.awvH_Idx,
                     report.switchPortNo, Fr2ModulationName(s.mcsMode), c.txBandwidthMhz,
                     s.rbLength, s.rbOffset, m.powerStep + 1, s.targetPower, s.backoffPowerPolarV,
                     s.backoffPowerPolarH);
}

std::string CNrFr2NsftDelegatorClass::BuildRxResultName(const Fr2RxTestCase& c,
                                                        const Fr2RxSwitchReport& report,
                                                        const Fr2RxMeasurement& m) {
    const Fr2RxPowerStep& s = c.stepCfgVec.at(m.powerStep);
    const std::string head = NameHead(c.testCase, c.bandNo, "DL", c.dlFrequencyKhz, m_aifMode == 1,
                                      m_aifMode == 1 ? GetAifFreqFromCaseNo(c.testCase, 1) : 0);
    return head + Fr2Format("H%dB%d_V%dH%d_SW%d_%s_BW%u_Power%d[%.3f]_", c.aim.headIdx,
                            c.aim.bankIdx, c.aim.awvV_Idx, c.aim.awvH_Idx, report.switchPortNo,
                            Fr2ModulationName(s.mcsMode), c.rxBandwidthMhz, m.powerStep + 1,
                            s.cellPower);
}

bool CNrFr2NsftDelegatorClass::CheckTxReport(const Fr2TxTestCase& testCase,
                                             const Fr2TxSwitchReport& report,
                                             const Fr2TxMeasurement& measurement,
                                             const Fr2TxCheckCriteria& criteria) {
    if (!StepHeld(m_handleId, "CheckTxReport", testCase.testCase, testCase.stepCfgVec.size(),
                  measurement.powerStep)) {
        return false;
    }
    const std::string prefix = BuildTxResultName(testCase, report, measurement);
    std::vector<std::string> lines;
    Fr2LinePrinter printer(prefix, lines);
    const bool pass = Fr2TxChecks(printer, testCase.stepCfgVec[measurement.powerStep],
                                  measurement.result, criteria);
    PrintReportLines(lines);
    return pass;
}

bool CNrFr2NsftDelegatorClass::CheckRxReport(const Fr2RxTestCase& testCase,
                                             const Fr2RxSwitchReport& report,
                                             const Fr2RxMeasurement& m,
                                             const Fr2RxCheckCriteria& criteria) {
    if (!StepHeld(m_handleId, "CheckRxReport", testCase.testCase, testCase.stepCfgVec.size(),
                  m.powerStep)) {
        return false;
    }
    const Fr2RxPowerStep& step = testCase.stepCfgVec[m.powerStep];
    const std::string prefix = BuildRxResultName(testCase, report, m);
    std::vector<std::string> lines;
    Fr2LinePrinter printer(prefix, lines);
    bool pass = CheckRxBer(printer, step, report, m, criteria);
    pass &= CheckRxRssi(printer, step, report, m);
    PrintReportLines(lines);
    return pass;
}

bool CNrFr2NsftDelegatorClass::CheckTxSwitchReport(const Fr2TxTestCase& testCase,
                                                   const Fr2TxSwitchReport& report,
                                                   const Fr2TxCheckCriteria& criteria) {
    bool pass = true;
    for (const Fr2TxMeasurement& measurement : report.results) {
        pass &= CheckTxReport(testCase, report, measurement, criteria);
    }
    return pass;
}

bool CNrFr2NsftDelegatorClass::CheckRxSwitchReport(const Fr2RxTestCase& testCase,
                                                   const Fr2RxSwitchReport& report,
                                                   const Fr2RxCheckCriteria& criteria) {
    bool pass = true;
    for (const Fr2RxMeasurement& measurement : report.results) {
        pass &= CheckRxReport(testCase, report, measurement, criteria);
    }
    return pass;
}

bool CNrFr2NsftDelegatorClass::StartTxCheckByTestCase(const Fr2TxTestCase& testCase,
                                                      const Fr2TxCheckCriteria& criteria) {
    Log(m_handleId, "%sStartTxCheckByTestCase() testcase(%d), band(n%d)", kQualified,
        testCase.testCase, testCase.bandNo);
    if (testCase.switchReports.empty()) {
        LogWarning(m_handleId, "No switch report");
    }
    bool pass = true;
    for (const Fr2TxSwitchReport& report : testCase.switchReports) {
        pass &= CheckTxSwitchReport(testCase, report, criteria);
    }
    return pass;
}

bool CNrFr2NsftDelegatorClass::StartRxCheckByTestCase(const Fr2RxTestCase& testCase,
                                                      const Fr2RxCheckCriteria& criteria) {
    Log(m_handleId, "%sStartRxCheckByTestCase() testcase(%d), band(n%d)", kQualified,
        testCase.testCase, testCase.bandNo);
    bool pass = true;
    for (const Fr2RxSwitchReport& report : testCase.switchReports) {
        pass &= CheckRxSwitchReport(testCase, report, criteria);
    }
    return pass;
}

bool CNrFr2NsftDelegatorClass::CheckTxTestCases(const std::list<Fr2TxTestCase>& cases,
                                                const Fr2TxCheckCriteria& criteria) {
    bool pass = true;
    for (const Fr2TxTestCase& testCase : cases) {
        char section[64];
        std::snprintf(section, sizeof section, "FR2 NSFT TX Test Case_%d", testCase.testCase);
        PrintReportLines({Fr2Format("[%s] n%d, Head%d, Bank%d, %s", section, testCase.bandNo,
                                    testCase.aim.headIdx, testCase.aim.bankIdx,
                                    FormatBeamBookInfo(testCase).c_str())});
        pass &= StartTxCheckByTestCase(testCase, criteria);
    }
    return pass;
}

bool CNrFr2NsftDelegatorClass::CheckRxTestCases(const std::list<Fr2RxTestCase>& cases,
                                                const Fr2RxCheckCriteria& criteria,
                                                const std::list<Fr2AwvSetting>& awvs) {
    bool pass = true;
    for (const Fr2RxTestCase& testCase : cases) {
        char section[64];
        std::snprintf(section, sizeof section, "FR2 NSFT RX Test Case_%d", testCase.testCase);
        PrintReportLines({Fr2Format("[%s] n%d, Head%d, Bank%d, %s", section, testCase.bandNo,
                                    testCase.aim.headIdx, testCase.aim.bankIdx,
                                    ConstructAwvInfoByRxTestCase(testCase, awvs).c_str())});
        pass &= StartRxCheckByTestCase(testCase, criteria);
    }
    return pass;
}

std::string CNrFr2NsftDelegatorClass::FormatBeamBookInfo(const Fr2TxTestCase& c) {
    if (c.enableBeamBookSearch == 0) {
        return "Tx-BeamBookFixed [V(" + PolarText(c.aim.enablePolarV, c.aim.awvV_Idx) + "), H(" +
               PolarText(c.aim.enablePolarH, c.aim.awvH_Idx) + ")]";
    }
    if (c.txBeamTrained == 0) {
        return "Tx-BeamBookSearch -";
    }
    return "Tx-BeamBookSearch [V(" + PolarText(c.aim.enablePolarV, c.txBeamIdx[0]) + "), H(" +
           PolarText(c.aim.enablePolarH, c.txBeamIdx[1]) + ")]";
}

std::string CNrFr2NsftDelegatorClass::ConstructAwvInfoByRxTestCase(
    const Fr2RxTestCase& c, const std::list<Fr2AwvSetting>& awvs) const {
    const std::string name = std::string(kQualified) + "ConstructAwvInfoByRxTestCase";
    return ConstructAwvInfoByRxTestCase(c, awvs, name.c_str(), false);
}

std::string CNrFr2NsftDelegatorClass::ConstructAwvInfoByRxTestCase(
    const Fr2RxTestCase& c, const std::list<Fr2AwvSetting>& awvs, const char* qualifiedName,
    bool asError) const {
    static constexpr char kDashes[] = "-,-,-,-,-,-,-,-";
    // pair[p][side]: the V and H parts of the pair the polarisation p horn is heard with.
    std::string pair[2][2] = {{kDashes, kDashes}, {kDashes, kDashes}};
    const uint8_t enabled[2] = {c.aim.enablePolarV, c.aim.enablePolarH};
    const uint16_t index[2] = {c.aim.awvV_Idx, c.aim.awvH_Idx};
    const Fr2AwvSetting* entry[2] = {nullptr, nullptr};
    for (int side = 0; side < 2; ++side) {
        if (enabled[side] == 0) {
            continue;
        }
        entry[side] = FindAwvByIndex(awvs, index[side]);
        if (entry[side] == nullptr) {
            (asError ? LogError : LogWarning)(
                m_handleId, "%s() RX testCaseNo(%d), %s(%d) print AWV to report failed",
                qualifiedName, c.testCase, side == 0 ? "awvV_Idx" : "awvH_Idx", index[side]);
            return "Print AWV failed";
        }
        pair[0][side] = pair[1][side] =
            FormatAwvPhases(entry[side]->antMask, entry[side]->awvPhaseShift);
    }
    if (c.enableRxAwvTrain != 0) {
        for (int p = 0; p < 2; ++p) {
            const Fr2TrainedRxAwv& trained = c.trainedRxAwv[p];
            for (int side = 0; side < 2; ++side) {
                const uint16_t mask = entry[side] != nullptr ? entry[side]->antMask : 0;
                pair[p][side] =
                    trained.trained != 0 ? FormatAwvPhases(mask, trained.phases[side]) : kDashes;
            }
        }
    }
    for (int p = 0; p < 2; ++p) {
        if (enabled[p] == 0) {
            pair[p][0].clear();
            pair[p][1].clear();
        }
    }
    return std::string(c.enableRxAwvTrain != 0 ? "Rx-trained " : "Rx-fixed ") +
           FormatAwvPair("V-pol_AWV[V(", pair[0][0], pair[0][1]) +
           FormatAwvPair("H-pol_AWV[V(", pair[1][0], pair[1][1]);
}

}  // namespace QUORCalibrationLibrary
