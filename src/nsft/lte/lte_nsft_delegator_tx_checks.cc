// The TX checks of the LTE NSFT delegator: every selected TX step of every route report
// against the TX limits at the power the phone was expected to reach, one report row per
// value, the step's marks set from its verdict.

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/report/report_property.h"
#include "foundation/status/error_detail.h"
#include "nsft/lte/lte_nsft_delegator.h"
#include "nsft/lte/lte_nsft_rx_check_rules.h"
#include "target/mmrf_nsft_route_agent.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kClass[] = "QUORCalibrationLibrary::CLteNsftDelegator::";

std::string Qualified(const char* method) {
    return std::string(kClass) + method;
}

bool Bit(const std::vector<bool>& bits, uint32_t i) {
    return i < bits.size() && bits[i];
}

// Whether every per-step list of the command has entry i.
bool HasStep(const LteNsftTxStepCommand& c, uint32_t i) {
    return i < c.power.size() && i < c.powerDeltaHigh.size() && i < c.powerDeltaLow.size() &&
           i < c.mcsMode.size() && i < c.rbOffset.size() && i < c.rbLength.size();
}

constexpr double kPowerClass3Dbm = 23.0;
constexpr size_t kBandwidths = 6;
constexpr size_t kModulations = 4;

}  // namespace

AdjustedTxPowerRequest CLteNsftDelegator::TxStepRequest(const LteNsftTestCase& testCase, uint8_t b,
                                                        uint16_t route, uint32_t i) {
    const LteNsftTxStepCommand& c = testCase.tx.step;
    CMmrfAdjustedTxPowerAgent& agent = AdjustedPower("GetAdjustedTxPower");
    AdjustedTxPowerRequest request{};
    request.rat = 0;
    request.verifyIndex = route;
    request.band = testCase.band;
    request.frequency = static_cast<uint32_t>(testCase.tx.ulFrequency) * 100;
    request.bandwidth = b;
    request.rbStart = static_cast<uint16_t>(static_cast<int16_t>(c.rbOffset[i]));
    request.rbLength = c.rbLength[i];
    request.scs = 0;
    request.mcs = c.mcsMode[i];
    const float power = agent.TranslateTxPower(route, GetBandwidthMhz(b), c.power[i]);
    request.txPower = CMmrfAdjustedTxPowerAgent::RequestTxPower(power);
    request.flags = m_commonConfig.mprMode ? 0 : 1;
    return request;
}

bool CLteNsftDelegator::GetAdjustedTxPower(const WantedPowerOffsetMap& offsets,
                                           const LteNsftTestCase& testCase, uint8_t b,
                                           uint16_t route, uint32_t i, float& expected, float& mpr,
                                           float& wantedPowerOffset, float& pcmaxOffset) {
    const LteNsftTxStepCommand& c = testCase.tx.step;
    if (!HasStep(c, i)) {
        Fail("GetAdjustedTxPower", 3000, ErrorDetailIndexOutOfRange("txStepIndex"));
    }
    CMmrfAdjustedTxPowerAgent& agent = AdjustedPower("GetAdjustedTxPower");
    if (agent.IsAdjustedTxPowerQueryEnabled()) {
        return agent.GetAdjustedTxPower(TxStepRequest(testCase, b, route, i), &expected, &mpr,
                                        &wantedPowerOffset, &pcmaxOffset);
    }
    const float afterMpr = GetExpectedTxPower(c.power[i], b, route, c.mcsMode[i], c.rbLength[i]);
    double offset = 0;
    const auto byBandwidth = offsets.find(b);
    if (byBandwidth != offsets.end()) {
        const auto byRoute = byBandwidth->second.find(route);
        if (byRoute != byBandwidth->second.end()) {
            offset = byRoute->second;
        }
    }
    expected = static_cast<float>(afterMpr + offset);
    Log(m_handleId,
        "[GetAdjustedTxPower] TxPowerAfterMpr:(%f), WantedPowerOffset:(%f), AdjustedTxPower:(%f)",
        afterMpr, offset, expected);
    return true;
}

bool CLteNsftDelegator::PrepareAdjustedTxPowerQuery(const std::vector<uint8_t>& bandwidths,
                                                    LteNsftTxCheckCriteria& criteria,
                                                    const std::vector<LteNsftTestCase>& list) {
    CMmrfAdjustedTxPowerAgent& agent = AdjustedPower("PrepareAdjustedTxPowerQuery");
    if (!agent.IsAdjustedTxPowerQueryEnabled()) {
        HpueRoutes().GetHpueRouteInfo(m_handleId);  // the answer is not needed here
        agent.QueryPerRouteMaxPrfInfo();
        NsftBandRouteList routes;
        GetNsftTxRouteList(routes, true);
        std::vector<NsftBandRoutes> bandRoutes;
        for (const MmrfCompensationRouteEntry& entry : routes) {
            bandRoutes.push_back({entry.band, entry.routes});
        }
        agent.ParseWantedPowerOffset(bandRoutes, bandwidths, criteria.wantedPowerOffsetTable);
        return true;
    }
    agent.QueryPerRouteMaxPrfInfo();
    std::vector<AdjustedTxPowerRequest> requests;
    for (const uint8_t b : bandwidths) {
        for (const LteNsftTestCase& testCase : list) {
            const std::vector<uint8_t>& bws = testCase.tx.txBandwidthList;
            if (!bws.empty() && std::find(bws.begin(), bws.end(), b) == bws.end()) {
                continue;
            }
            for (const uint16_t route : testCase.txRouteList) {
                if (CheckRoutePartialFrequency(testCase.tx.ulFrequency, route, false)) {
                    continue;
                }
                for (uint32_t i = 0; i < testCase.tx.step.stepCount; ++i) {
                    if (!HasStep(testCase.tx.step, i)) {
                        Fail("PrepareAdjustedTxPowerQuery", 3000,
                             ErrorDetailIndexOutOfRange("txStepIndex"));
                    }
                    requests.push_back(TxStepRequest(testCase, b, route, i));
                }
            }
        }
    }
    return agent.QueryAdjustedTxPowerInfo(requests);
}

bool CLteNsftDelegator::StartTxCheck(std::vector<LteNsftTestCase>& list,
                                     const LteNsftTxCheckCriteria& criteria,
                                     const std::vector<uint8_t>& bandwidths) {
    Log(m_handleId, "%s()", Qualified("StartTxCheck").c_str());
    m_report.ResetProperties();
    m_report.SetProperty(REPORT_PROPERTY_RAT, "LTE");
    bool failed = false;
    const std::string byBandwidth = Qualified("StartTxCheckByTxBandWidth");
    const std::string byCase = Qualified("StartTxCheckByTestCase");
    for (const uint8_t b : bandwidths) {
        Log(m_handleId, "%s(), Bandwidth:(%u)", byBandwidth.c_str(), b);
        for (LteNsftTestCase& testCase : list) {
            const std::vector<uint8_t>& bws = testCase.tx.txBandwidthList;
            const int rbs = static_cast<int>(LteBandwidthIndexToRbCount(b));
            if (!bws.empty() && std::find(bws.begin(), bws.end(), b) == bws.end()) {
                Log(m_handleId, "%s : skip test case with bandwidth(%d).", byBandwidth.c_str(),
                    rbs);
                continue;
            }
            if (testCase.txRouteReports.empty()) {
                Log(m_handleId, "%s : skip test case with bandwidth(%d) with empty route report.",
                    byBandwidth.c_str(), rbs);
                continue;
            }
            LabelCaseAtBandwidth(testCase, b, false);
            Log(m_handleId, "%s(), TestCase:(%2u)", byCase.c_str(), testCase.testCaseIndex);
            for (LteNsftTxRouteReport& r : testCase.txRouteReports) {
                if (r.bandwidth != b) {
                    continue;
                }
                if (!SetCheckTestUnitProperty(r.txRoute, false)) {
                    LogError(m_handleId,
                             "CLteNsftDelegator::StartTxCheckByRoute [Remedy] Set TX check test "
                             "unit property fail >> set TX route/verify index property");
                    m_report.SetProperty(REPORT_PROPERTY_ROUTE, r.txRoute);
                }
                m_report.SetProperty(REPORT_PROPERTY_CARKIT, r.carkit);
                // Keyed by route and bandwidth: keyed by route alone, one bandwidth's failed steps
                // would be judged at the other and the other's failed steps never retried.
                std::vector<bool> selection(r.stepReports.size(), true);
                if (!testCase.txStepSelection.empty()) {
                    const auto chosen = testCase.txStepSelection.find({r.txRoute, r.bandwidth});
                    for (size_t i = 0; i < selection.size(); ++i) {
                        selection[i] = chosen != testCase.txStepSelection.end() &&
                                       Bit(chosen->second, static_cast<uint32_t>(i));
                    }
                }
                r.Resize(r.stepReports.size());
                for (size_t i = 0; i < r.stepReports.size(); ++i) {
                    if (!selection[i]) {
                        continue;
                    }
                    m_report.RemoveProperty(REPORT_PROPERTY_RETRY_COUNT);
                    if (r.stepRetryNo[i] > 0) {
                        m_report.SetProperty(REPORT_PROPERTY_RETRY_COUNT, r.stepRetryNo[i]);
                    }
                    r.failedSteps[i] =
                        StartTxCheckByPowerStep(testCase, r.stepReports[i], b, criteria, r.txRoute,
                                                static_cast<uint32_t>(i), failed);
                    r.judgedSteps[i] = true;
                }
                m_report.RemoveProperty(REPORT_PROPERTY_RETRY_COUNT);
            }
        }
    }
    return failed;
}

bool CLteNsftDelegator::StartTxCheckByPowerStep(const LteNsftTestCase& testCase,
                                                const LteNsftTxStepReport& step, uint8_t b,
                                                const LteNsftTxCheckCriteria& criteria,
                                                uint16_t route, uint32_t i, bool& failed) {
    const LteNsftTxStepCommand& c = testCase.tx.step;
    if (!HasStep(c, i) || b >= kBandwidths || c.mcsMode[i] >= kModulations) {
        Fail("StartTxCheckByPowerStep", 3000, ErrorDetailIndexOutOfRange("txStepIndex"));
    }
    float expected = 0, mpr = 0, wpo = 0, pcmax = 0;
    if (!GetAdjustedTxPower(criteria.wantedPowerOffsetTable, testCase, b, route, i, expected, mpr,
                            wpo, pcmax)) {
        LogError(m_handleId, "[StartTxCheckByPowerStep] Get adjusted Tx power failed");
    }
    if (AdjustedPower("StartTxCheckByPowerStep").IsAdjustedTxPowerQueryEnabled()) {
        m_report.SetPropertyWithPrecision(REPORT_PROPERTY_MPR, mpr, 1);
        m_report.SetPropertyWithPrecision(REPORT_PROPERTY_WPO, wpo, 1);
        m_report.SetPropertyWithPrecision(REPORT_PROPERTY_PCMAX, pcmax, 1);
    }
    m_report.SetProperty(REPORT_PROPERTY_POWER, expected);
    m_report.SetProperty(REPORT_PROPERTY_RB_OFFSET, static_cast<int>(c.rbOffset[i]));
    m_report.SetProperty(REPORT_PROPERTY_RB_LENGTH, c.rbLength[i]);
    m_report.SetProperty(REPORT_PROPERTY_MODULATION,
                         ConvertLteModulationToString(c.mcsMode[i]).c_str());
    m_report.SetProperty(REPORT_PROPERTY_POWER_STEP, i);

    bool stepFailed = false;
    CheckTxPowerResult(testCase, step, i, expected, stepFailed);
    CheckModulationResult(testCase, criteria.modulation, step, i, stepFailed);
    CheckAclrResult(testCase, criteria.aclr, step, i, expected, stepFailed);
    CheckSemResult(testCase, criteria, step, i, b, stepFailed);
    CheckObwResult(testCase, criteria, step, i, b, stepFailed);
    CheckFlatnessResult(testCase, criteria, step, i, stepFailed);
    failed = failed || stepFailed;
    m_report.RemoveProperty(REPORT_PROPERTY_POWER);
    m_report.RemoveProperty(REPORT_PROPERTY_POWER_STEP);
    return stepFailed;
}

bool CLteNsftDelegator::JudgeTxRow(const LteNsftTxStepReport& step, const char* item,
                                   const char* unit, double value, double upper, double lower) {
    ErrorInfo(step.errorInfo);
    return m_report.CheckAndReport(item, unit, value, upper, lower);
}

bool CLteNsftDelegator::JudgeTxRowUpper(const LteNsftTxStepReport& step, const char* item,
                                        const char* unit, double value, double upper) {
    ErrorInfo(step.errorInfo);
    return m_report.CheckUpperAndReport(item, unit, value, upper);
}

void CLteNsftDelegator::CheckTxPowerResult(const LteNsftTestCase& testCase,
                                           const LteNsftTxStepReport& step, uint32_t i,
                                           float expected, bool& stepFailed) {
    const LteNsftTxStepCommand& c = testCase.tx.step;
    if (Bit(c.txPowerCheck, i)) {
        stepFailed |= !JudgeTxRow(step, "TxPower", "dBm", step.txPower,
                                  expected + c.powerDeltaHigh[i], expected - c.powerDeltaLow[i]);
    }
}

void CLteNsftDelegator::CheckModulationResult(const LteNsftTestCase& testCase,
                                              const LteNsftModulationCriteria& m,
                                              const LteNsftTxStepReport& step, uint32_t i,
                                              bool& stepFailed) {
    const LteNsftTxStepCommand& c = testCase.tx.step;
    if (!Bit(c.gainErrorCheck, i) && !Bit(c.evmCheck, i) && !Bit(c.phaseErrorCheck, i)) {
        return;
    }
    stepFailed |=
        !JudgeTxRowUpper(step, m_commonConfig.evmMeasurementType != 0 ? "EVM-1st" : "EVM-RMS", "%",
                         step.modulation[0], m.maxEvm[c.mcsMode[i]]);
    if (Bit(c.gainErrorCheck, i)) {
        stepFailed |= !JudgeTxRow(step, "MagnitudeError", "%", step.modulation[2],
                                  m.maxMagnitudeError, m.minMagnitudeError);
        stepFailed |=
            !JudgeTxRow(step, "IQOffset", "dB", step.modulation[4], m.maxIqOffset, m.minIqOffset);
    }
    if (Bit(c.evmCheck, i)) {
        stepFailed |= !JudgeTxRow(step, "FrequencyError", "ppm", step.modulation[1],
                                  m.maxFrequencyError, m.minFrequencyError);
    }
    if (Bit(c.phaseErrorCheck, i)) {
        stepFailed |= !JudgeTxRow(step, "PhaseError", "degree", step.modulation[3], m.maxPhaseError,
                                  m.minPhaseError);
    }
}

void CLteNsftDelegator::CheckAclrResult(const LteNsftTestCase& testCase,
                                        const LteNsftAclrCriteria& aclr,
                                        const LteNsftTxStepReport& step, uint32_t i, float expected,
                                        bool& stepFailed) {
    if (!Bit(testCase.tx.step.aclrCheck, i)) {
        return;
    }
    const int powerClass =
        m_commonConfig.checkAclrByPowerClass && expected > kPowerClass3Dbm ? 1 : 0;
    static constexpr const char* kAclrItems[6] = {"ACLRLowerEUtra", "ACLRUpperEUtra",
                                                  "ACLRLowerUtra1", "ACLRUpperUtra1",
                                                  "ACLRLowerUtra2", "ACLRUpperUtra2"};
    for (int k = 0; k < 6; ++k) {
        stepFailed |= !JudgeTxRow(step, kAclrItems[k], "dB", step.aclr[static_cast<size_t>(k + 1)],
                                  aclr.Max(powerClass, k), aclr.Min(powerClass, k));
    }
}

void CLteNsftDelegator::CheckSemResult(const LteNsftTestCase& testCase,
                                       const LteNsftTxCheckCriteria& criteria,
                                       const LteNsftTxStepReport& step, uint32_t i, uint8_t b,
                                       bool& stepFailed) {
    if (!Bit(testCase.tx.step.semCheck, i)) {
        return;
    }
    // Area 4 exists from 5 MHz on.
    const int areas = b >= 2 ? 4 : 3;
    // The pass/fail-only rows stay out of the caller's callback; the switch is then put
    // back as the caller had it: forced on, it would deliver rows a caller had switched off.
    const bool delivering = m_report.GetBuilder().IsEnabled();
    m_report.SetProperty(REPORT_PROPERTY_RECORD_DELIVERY, 0);
    ErrorInfo(step.errorInfo);
    bool semFailed = false;
    for (int k = 0; k < areas; ++k) {
        const double limit = criteria.semMax[static_cast<size_t>(k)][b];
        semFailed = semFailed || step.sem[static_cast<size_t>(1 + k)] > limit ||
                    step.sem[static_cast<size_t>(5 + k)] > limit;
    }
    stepFailed |= !m_report.ReportFailFlag("SEM", semFailed ? 1 : 0);
    for (int k = 0; k < areas; ++k) {
        m_report.ReportValue(("SEMLowerPeakPowerDelta" + std::to_string(k + 1)).c_str(), "dB",
                             step.sem[static_cast<size_t>(9 + k)]);
    }
    for (int k = 0; k < areas; ++k) {
        m_report.ReportValue(("SEMUpperPeakPowerDelta" + std::to_string(k + 1)).c_str(), "dB",
                             step.sem[static_cast<size_t>(13 + k)]);
    }
    m_report.SetProperty(REPORT_PROPERTY_RECORD_DELIVERY, delivering ? 1 : 0);
    for (int side = 0; side < 2; ++side) {
        for (int k = 0; k < areas; ++k) {
            const std::string item =
                std::string(side == 0 ? "SEMLowerPeakPower" : "SEMUpperPeakPower") +
                std::to_string(k + 1);
            stepFailed |= !JudgeTxRowUpper(step, item.c_str(), "dBm",
                                           step.sem[static_cast<size_t>(1 + side * 4 + k)],
                                           criteria.semMax[static_cast<size_t>(k)][b]);
        }
    }
}

void CLteNsftDelegator::CheckObwResult(const LteNsftTestCase& testCase,
                                       const LteNsftTxCheckCriteria& criteria,
                                       const LteNsftTxStepReport& step, uint32_t i, uint8_t b,
                                       bool& stepFailed) {
    if (Bit(testCase.tx.step.obwCheck, i)) {
        stepFailed |= !JudgeTxRowUpper(step, "OBW", "MHz", step.obw, criteria.obwMax[b]);
    }
}

void CLteNsftDelegator::CheckFlatnessResult(const LteNsftTestCase& testCase,
                                            const LteNsftTxCheckCriteria& criteria,
                                            const LteNsftTxStepReport& step, uint32_t i,
                                            bool& stepFailed) {
    if (!Bit(testCase.tx.step.flatnessCheck, i)) {
        return;
    }
    static constexpr const char* kRanges[4] = {"RippleRange1", "RippleRange2", "RippleRange1to2",
                                               "RippleRange2to1"};
    static constexpr const char* kValues[4] = {"FlatnessRP1", "FlatnessRP2", "FlatnessRP12",
                                               "FlatnessRP21"};
    ErrorInfo(step.errorInfo);
    // As for the SEM rows: the caller's switch is put back, not forced on.
    const bool delivering = m_report.GetBuilder().IsEnabled();
    m_report.SetProperty(REPORT_PROPERTY_RECORD_DELIVERY, 0);
    for (int k = 0; k < 4; ++k) {
        if (k > 0) {
            ErrorInfo(step.errorInfo);
        }
        stepFailed |=
            !m_report.ReportFailFlag(kRanges[k], step.flatnessFlags[static_cast<size_t>(k)]);
    }
    m_report.SetProperty(REPORT_PROPERTY_RECORD_DELIVERY, delivering ? 1 : 0);
    for (int k = 0; k < 4; ++k) {
        if (step.flatnessFlags[static_cast<size_t>(k)] != -1) {
            stepFailed |= !JudgeTxRow(step, kValues[k], "dB", step.flatness[static_cast<size_t>(k)],
                                      criteria.flatness[static_cast<size_t>(k * 2)],
                                      criteria.flatness[static_cast<size_t>(k * 2 + 1)]);
        }
    }
}

}  // namespace QUORCalibrationLibrary
