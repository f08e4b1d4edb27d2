// The checks of the NR NSFT delegator: every measured step of every route report against the
// Tx or Rx limits, one report row per KPI framed with the step's test conditions, and the
// step's verdict kept in its route report for the retry.

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/report/report_property.h"
#include "foundation/status/quor_status.h"
#include "nsft/lte_nr/lte_nr_test_path_bypass.h"
#include "nsft/nr/nr_nsft_check_rules.h"
#include "nsft/nr/nr_nsft_delegator.h"
#include "nsft/nr/nr_nsft_delegator_segments.h"
#include "nsft/nr/nr_rx_strategy.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/nsft_feature_manager.h"
#include "target/nsft_features.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kClass[] = "QUORCalibrationLibrary::CNrNsftDelegatorClass::";
// Serves both as the log line and as the error text of the step's rows when the step brought none
// of its own.
constexpr char kAdjustedLookupFailed[] = "[StartTxCheckByPowerStep] Get adjusted Tx power failed";
// Test-path attribute keys of the row properties.
constexpr int32_t kPathIdKind = 6;
constexpr int32_t kPathId = 7;

std::string Qualified(const char* method) {
    return std::string(kClass) + method;
}

// A step past the end of a test-bit list reads as not selected, so a short list switches that test
// off for the later steps.
bool Bit(const std::vector<bool>& bits, size_t i) {
    return i < bits.size() && bits[i];
}

// Gives a zero value for a step the list does not reach. A missing power margin therefore counts
// as 0 and puts that limit right on the expected power.
template <class T>
T At(const std::vector<T>& values, size_t i) {
    return i < values.size() ? values[i] : T{};
}

bool Holds(const std::list<uint8_t>& bandwidths, uint8_t bandwidth) {
    return std::find(bandwidths.begin(), bandwidths.end(), bandwidth) != bandwidths.end();
}

// Carkits 1 and 2 become "1&2"; an empty list gives an empty text.
std::string JoinCarkits(const std::vector<uint8_t>& carkits) {
    std::string text;
    for (const uint8_t carkit : carkits) {
        text += (text.empty() ? "" : "&") + std::to_string(carkit);
    }
    return text;
}

}  // namespace

// The old text is removed first because report properties stay set from row to row; without that,
// a row with no error would show the text of the one before it. The judges call this ahead of each
// row.
void CNrNsftDelegatorClass::SetStepErrorInfo(const std::string& text) {
    m_report.RemoveProperty(REPORT_PROPERTY_ERROR_INFO);
    if (!text.empty()) {
        m_report.SetProperty(REPORT_PROPERTY_ERROR_INFO, text.c_str());
    }
}

// Describes the route in the report in the way the modem generation needs: the plain route number
// for CORM, test-path attributes for DORN and ELVA. False tells FrameRoute to fall back on the
// route number.
bool CNrNsftDelegatorClass::SetCheckTestUnitProperty(uint16_t route, bool isRx) {
    switch (m_modemGeneration) {
        case MODEM_GEN_TYPE_CORM:
            m_report.SetProperty(REPORT_PROPERTY_ROUTE, route);
            return true;
        case MODEM_GEN_TYPE_DORN:
        case MODEM_GEN_TYPE_ELVA:
            break;
        default:
            LogError(m_handleId,
                     "%s [Fail Cause] Illegal generation cause %s set check property fail",
                     "QUORCalibrationLibrary::CNrNsftDelegatorClass::SetCheckTestUnitProperty",
                     isRx ? "RX" : "TX");
            return false;
    }
    CMmrfNsftRouteAgent& agent = RouteAgent("SetCheckTestUnitProperty");
    const bool elva = m_modemGeneration == MODEM_GEN_TYPE_ELVA;
    uint16_t kind = 0xFFFF, id = 0, fe = 0, fourth = 0;
    // The agent fills the locals through these pointers, so the map is usable only inside this
    // function. The first three attributes are common to both generations; the fourth is the
    // layout group on ELVA and the Sx value on DORN.
    const std::map<int32_t, uint16_t*> request{
        {kPathIdKind, &kind},
        {kPathId, &id},
        {lte_nr::kTestPathFe, &fe},
        {elva ? lte_nr::kTestPathLayoutGroup : lte_nr::kTestPathSx, &fourth}};
    bool answered = agent.GetTestPathAttribute(route, request, isRx);
    // Properties are set only from an answered request, so the starting values above never reach
    // the report.
    if (answered) {
        SetReportPathProperties16(request);
    }
    // ELVA needs one more attribute, 32 bits wide, which cannot go into the 16-bit map and so
    // takes a request of its own. It is asked for only when the first request was answered, and
    // its result then decides the return value.
    if (elva && answered) {
        uint32_t rfRoute = 0;
        const std::map<int32_t, uint32_t*> second{{lte_nr::kTestPathRfRoute, &rfRoute}};
        answered = agent.GetTestPathAttribute(route, second, isRx);
        if (answered) {
            SetReportPathProperties32(second);
        }
    }
    return answered;
}

// The common frame of the Tx and Rx checks. Properties are reset first so that nothing set by an
// earlier check shows in these rows. The fail value starts at 0, goes by reference through each
// level below and is only ever OR-ed with 1, so one failed step makes the whole check return 1. An
// empty bandwidth list judges nothing and returns 0.
uint8_t CNrNsftDelegatorClass::RunCheck(const char* method, const std::list<uint8_t>& bandwidths,
                                        const std::function<void(uint8_t, uint8_t&)>& byBandwidth) {
    m_report.ResetProperties();
    m_report.SetProperty(REPORT_PROPERTY_RAT, "NR");
    Log(m_handleId, "%s()", Qualified(method).c_str());
    uint8_t fail = 0;
    for (const uint8_t bandwidth : bandwidths) {
        byBandwidth(bandwidth, fail);
    }
    return fail;
}

// Picks the cases for one bandwidth and sets the properties their rows share before handing each
// to the callback. Since RunCheck loops over the bandwidths outside this, the rows come grouped by
// bandwidth and then by case.
void CNrNsftDelegatorClass::ForEachCaseAtBandwidth(
    bool isRx, NrNsftTestCaseList& testCases, uint8_t bandwidthMhz,
    const std::function<void(NrNsftTestCase&)>& check) {
    Log(m_handleId, "%s() Bandwidth:(%3uMHz)",
        Qualified(isRx ? "StartRxCheckByBandwidth" : "StartTxCheckByBandwidth").c_str(),
        bandwidthMhz);
    for (NrNsftTestCase& testCase : testCases) {
        // A case without route reports in this direction is skipped before its heading is written,
        // so the report has no heading with nothing under it for such a case.
        const bool reported = isRx ? !testCase.rxReport.empty() : !testCase.txReport.empty();
        if (!reported || !Holds(isRx ? testCase.rx.dlBandwidthsMhz : testCase.tx.ulBandwidthsMhz,
                                bandwidthMhz)) {
            continue;
        }
        const uint32_t frequency = isRx ? testCase.rx.dlFrequencyKhz : testCase.tx.ulFrequencyKhz;
        m_report.WriteText(
            isRx ? "[RX Test Case %u] Band: %u,  Downlink Frequency(KHz): %u,  Bandwidth(MHz): %u"
                 : "[TX Test Case %u] Band: %u,  Uplink Frequency(KHz): %u,  Bandwidth(MHz): %u",
            testCase.testCaseNo, testCase.bandNo, frequency, bandwidthMhz);
        m_report.SetProperty(REPORT_PROPERTY_TEST_CASE, testCase.testCaseNo);
        m_report.SetProperty(REPORT_PROPERTY_BAND, testCase.bandNo);
        m_report.SetProperty(isRx ? REPORT_PROPERTY_DL_FREQUENCY : REPORT_PROPERTY_UL_FREQUENCY,
                             frequency);
        m_report.SetProperty(REPORT_PROPERTY_BANDWIDTH, bandwidthMhz);
        check(testCase);
    }
}

// A failed attribute lookup does not stop the check: the rows are then framed with the route
// number alone, and the steps are judged as usual.
void CNrNsftDelegatorClass::FrameRoute(uint16_t route, bool isRx) {
    if (SetCheckTestUnitProperty(route, isRx)) {
        return;
    }
    if (isRx) {
        LogError(m_handleId,
                 "%s [Remedy] Set RX check test unit property fail >> set RX route/verify index "
                 "property",
                 "QUORCalibrationLibrary::CNrNsftDelegatorClass::StartRxCheckByRoute");
    } else {
        LogError(m_handleId,
                 "%s [Remedy] Set TX check test unit property fail >> set TX route/verify index "
                 "property",
                 "QUORCalibrationLibrary::CNrNsftDelegatorClass::StartTxCheckByRoute");
    }
    m_report.SetProperty(REPORT_PROPERTY_ROUTE, route);
}

// ---- Tx ----

uint8_t CNrNsftDelegatorClass::StartTxCheck(NrNsftTestCaseList& testCases,
                                            const NrNsftTxCheckCriteria& criteria,
                                            const std::list<uint8_t>& bandwidths) {
    // The callback captures its arguments by reference, which holds because RunCheck calls it
    // before returning and does not keep it.
    return RunCheck("StartTxCheck", bandwidths, [&](uint8_t bandwidth, uint8_t& fail) {
        StartTxCheckByBandwidth(testCases, criteria, bandwidth, fail);
    });
}

// Control goes down from here by case, route and power step. The criteria are passed along
// unchanged, while the fail value gathers the verdicts on the way.
void CNrNsftDelegatorClass::StartTxCheckByBandwidth(NrNsftTestCaseList& testCases,
                                                    const NrNsftTxCheckCriteria& criteria,
                                                    uint8_t bandwidthMhz, uint8_t& fail) {
    ForEachCaseAtBandwidth(false, testCases, bandwidthMhz, [&](NrNsftTestCase& testCase) {
        StartTxCheckByTestCase(testCase, criteria, fail);
    });
}

void CNrNsftDelegatorClass::StartTxCheckByTestCase(NrNsftTestCase& testCase,
                                                   const NrNsftTxCheckCriteria& criteria,
                                                   uint8_t& fail) {
    Log(m_handleId, "%s() TestCase:(%2u), Segment(%2u), Band:(n%2u), UL Freq:(%7u)",
        "QUORCalibrationLibrary::CNrNsftDelegatorClass::StartTxCheckByTestCase",
        testCase.testCaseNo, testCase.testcaseSegmentIndex, testCase.bandNo,
        testCase.tx.ulFrequencyKhz);
    m_report.SetProperty(REPORT_PROPERTY_TEST_CASE, testCase.testCaseNo);
    // Taken by non-const reference because the route check resizes and fills the verdict lists
    // inside each report.
    for (NrNsftTxRouteReport& report : testCase.txReport) {
        StartTxCheckByRoute(testCase, report, criteria, fail);
    }
}

// Leaves the verdict of each judged step in the route report, where CollectFailSteps and
// ReplacePassStepResult later read it. The order matters: frame the route, size the lists, then
// judge the steps.
void CNrNsftDelegatorClass::StartTxCheckByRoute(NrNsftTestCase& testCase,
                                                NrNsftTxRouteReport& report,
                                                const NrNsftTxCheckCriteria& criteria,
                                                uint8_t& fail) {
    const std::string name =
        std::string("QUORCalibrationLibrary::CNrNsftDelegatorClass::StartTxCheckByRoute");
    FrameRoute(report.route, false);
    m_report.SetProperty(REPORT_PROPERTY_CARKIT, report.carkit);
    // The flags follow the step reports, so that no step is judged without a place for its
    // verdict and a flag without a step never counts as a failure.
    const size_t steps = report.stepReports.size();
    // Resizing keeps the entries already there and fills only new ones, so a retry number set by
    // ReplaceTxStep survives when the case is checked again.
    report.stepFailed.resize(steps, false);
    report.retryNumbers.resize(steps, 0);
    const std::vector<bool> mask = nr_nsft::GetTxCheckStepMask(testCase, report.route);
    for (size_t i = 0; i < steps; ++i) {
        // A step outside the mask, or past its end, writes no row and keeps the flag it already
        // had; for a newly added flag that is "not failed".
        if (!Bit(mask, i)) {
            Log(m_handleId, "%s(): Skip check TestCase:(%2u), route(%2u), step(%2u).", name.c_str(),
                testCase.testCaseNo, report.route, static_cast<unsigned>(i));
            continue;
        }
        // Removed for every judged step before it is perhaps set, or a step that passed at once
        // would carry the retry count of the step before it.
        m_report.RemoveProperty(REPORT_PROPERTY_RETRY_COUNT);
        if (report.retryNumbers[i] > 0) {
            m_report.SetProperty(REPORT_PROPERTY_RETRY_COUNT, report.retryNumbers[i]);
        }
        // The step's own return value is stored here. The shared fail value would not do, as it
        // stays 1 after the first failure and would mark all later steps as failed.
        report.stepFailed[i] =
            StartTxCheckByPowerStep(testCase, report.stepReports[i], criteria, report.route,
                                    static_cast<uint8_t>(i), fail) != 0;
    }
    // The last step may have left its count set, and the rows of the next route must not start
    // with it.
    m_report.RemoveProperty(REPORT_PROPERTY_RETRY_COUNT);
}

// Works out the power the step should have reached, frames the rows with the step's settings and
// then judges power, modulation and spectrum in that order. Returns the verdict of this step alone
// and also adds it to the shared fail value.
uint8_t CNrNsftDelegatorClass::StartTxCheckByPowerStep(const NrNsftTestCase& testCase,
                                                       const NrNsftTxStepReport& r,
                                                       const NrNsftTxCheckCriteria& c,
                                                       uint32_t route, uint8_t step,
                                                       uint8_t& fail) {
    const NrNsftTxStepCfg& tx = testCase.tx;
    const uint8_t bandwidth = tx.ulBandwidthsMhz.empty() ? 0 : tx.ulBandwidthsMhz.front();
    const uint8_t modulation = NrStepModulation(At(tx.mcsModes, step));
    float expected = 0, mpr = 0, wpo = 0, pcmax = 0;
    // A copy, because the step report is read-only here and the text may still be filled in below.
    std::string info = r.errorInfo;
    if (!GetAdjustedTxPowerForStep(testCase, bandwidth, route, step, expected, mpr, wpo, pcmax)) {
        LogError(m_handleId, "%s", kAdjustedLookupFailed);
        // Judging against whatever the lookup left would pass a step that sent nothing: the
        // configured power, translated as without the query, is what the step was to reach.
        expected = TranslateTxPower(route, bandwidth, At(tx.uplinkPowers, step));
        // The step's own error text wins; the lookup failure is named only when there is none.
        if (info.empty()) {
            info = kAdjustedLookupFailed;
        }
    }
    if (AdjustedPower("StartTxCheckByPowerStep").IsAdjustedTxPowerQueryEnabled()) {
        m_report.SetPropertyWithPrecision(REPORT_PROPERTY_MPR, mpr, 1);
        m_report.SetPropertyWithPrecision(REPORT_PROPERTY_WPO, wpo, 1);
        m_report.SetPropertyWithPrecision(REPORT_PROPERTY_PCMAX, pcmax, 1);
    }
    m_report.SetProperty(REPORT_PROPERTY_POWER, expected);
    m_report.SetProperty(REPORT_PROPERTY_MODULATION, NrModulationName(modulation));
    m_report.SetProperty(REPORT_PROPERTY_POWER_STEP, static_cast<unsigned int>(step));
    m_report.SetProperty(REPORT_PROPERTY_RB_OFFSET, At(tx.rbOffsets, step));
    m_report.SetProperty(REPORT_PROPERTY_RB_LENGTH, At(tx.rbLengths, step));

    bool failed = false;
    // The margins are distances from the expected power, both given as positive numbers: 23 dBm
    // expected with margins of 2 above and 3 below accepts 20 to 25 dBm.
    if (Bit(tx.txPowerTestBits, step)) {
        SetStepErrorInfo(info);
        failed |= !m_report.CheckAndReport("TxPower", "dBm", r.txPowerDbm,
                                           expected + At(tx.powerUpperMargins, step),
                                           expected - At(tx.powerLowerMargins, step));
    }
    // The judges return true for a failure. Using |= and not || matters here: || would skip the
    // call once something had failed, and the rows of the remaining tests would be missing from
    // the report.
    failed |= JudgeTxModulation(testCase, r, c, step, info);
    failed |= JudgeTxSpectrum(testCase, r, c, step, bandwidth, expected, info);

    fail |= failed ? 1 : 0;
    // Both belong to this step and are taken out so that they do not show in rows written after
    // it.
    m_report.RemoveProperty(REPORT_PROPERTY_POWER);
    m_report.RemoveProperty(REPORT_PROPERTY_POWER_STEP);
    return failed ? 1 : 0;
}

// Writes the modulation rows of one step and returns true if one of them failed. The gain and
// phase bits add rows to the EVM test; they do not start a test by themselves.
bool CNrNsftDelegatorClass::JudgeTxModulation(const NrNsftTestCase& testCase,
                                              const NrNsftTxStepReport& r,
                                              const NrNsftTxCheckCriteria& c, uint8_t step,
                                              const std::string& info) {
    const NrNsftTxStepCfg& tx = testCase.tx;
    // The EVM bit gates the whole group: without it there is no magnitude, phase, IQ offset or
    // frequency error row either, whatever their own bits say.
    if (!Bit(tx.evmTestBits, step)) {
        return false;
    }
    const NrNsftModulationCriteria& m = c.modulation;
    // The mode changes only the name of the row. The value and its limit are the same in both
    // cases, and without common settings the RMS name is used.
    const bool firstEvm = m_commonSettings != nullptr && m_commonSettings->evmTestMode != 0;
    bool failed = false;
    const auto judge = [&](const char* item, const char* unit, double value, double upper,
                           double lower) {
        SetStepErrorInfo(info);
        failed |= !m_report.CheckAndReport(item, unit, value, upper, lower);
    };
    SetStepErrorInfo(info);
    // EVM has an upper limit only, picked by modulation. NrStepModulation returns 0 to 8, so
    // evmMax must have at least nine entries.
    failed |= !m_report.CheckUpperAndReport(firstEvm ? "EVM-1st" : "EVM-RMS", "%", r.modulation[0],
                                            m.evmMax[NrStepModulation(At(tx.mcsModes, step))]);
    if (Bit(tx.gainErrorTestBits, step)) {
        judge("MagnitudeError", "%", r.modulation[2], m.magnitudeErrorMax, m.magnitudeErrorMin);
    }
    if (Bit(tx.phaseErrorTestBits, step)) {
        judge("PhaseError", "degree", r.modulation[3], m.phaseErrorMax, m.phaseErrorMin);
    }
    // The gain bit covers this row as well as the magnitude error. It is tested a second time,
    // after the phase error, which fixes the order of the rows.
    if (Bit(tx.gainErrorTestBits, step)) {
        judge("IQOffset", "dB", r.modulation[4], m.iqOffsetMax, m.iqOffsetMin);
    }
    // Frequency error has no bit of its own and is judged whenever EVM is.
    judge("FrequencyError", "ppm", r.modulation[1], m.freqErrorMax, m.freqErrorMin);
    return failed;
}

// Five tests, each switched by its own bit and independent of the others. The bandwidth picks the
// SEM and OBW limits; the expected power picks the ACLR and carrier-leakage limits. A test that is
// off adds no row and cannot fail the step.
bool CNrNsftDelegatorClass::JudgeTxSpectrum(const NrNsftTestCase& testCase,
                                            const NrNsftTxStepReport& r,
                                            const NrNsftTxCheckCriteria& c, uint8_t step,
                                            uint8_t bandwidthMhz, float expectedDbm,
                                            const std::string& info) {
    const NrNsftTxStepCfg& tx = testCase.tx;
    bool failed = false;
    const auto judge = [&](const std::string& item, const char* unit, double value, double upper,
                           double lower) {
        SetStepErrorInfo(info);
        failed |= !m_report.CheckAndReport(item.c_str(), unit, value, upper, lower);
    };
    const auto judgeUpper = [&](const std::string& item, const char* unit, double value,
                                double upper) {
        SetStepErrorInfo(info);
        failed |= !m_report.CheckUpperAndReport(item.c_str(), unit, value, upper);
    };
    if (Bit(tx.aclrTestBits, step)) {
        static constexpr const char* kItems[6] = {"ACLRLowerEUtra", "ACLRUpperEUtra",
                                                  "ACLRLowerUtra1", "ACLRUpperUtra1",
                                                  "ACLRLowerUtra2", "ACLRUpperUtra2"};
        const bool byClass =
            m_commonSettings != nullptr && m_commonSettings->bCheckAclrByPowerClass;
        // Each of the six rows takes two limits, upper then lower, so one set fills 12 places and
        // the second set starts at 12. By power class with 26 dBm expected, the row k = 1 compares
        // r.aclr[2] with c.aclr[14] and c.aclr[15]. At exactly 23.0 dBm the first set still
        // applies.
        const size_t at = NrAclrLimitOffset(byClass, expectedDbm);
        for (size_t k = 0; k < 6; ++k) {
            judge(kItems[k], "dB", r.aclr[k + 1], c.aclr[at + 2 * k], c.aclr[at + 2 * k + 1]);
        }
    }
    if (Bit(tx.semTestBits, step)) {
        const std::array<double, 4>& limits = c.semMax[NrSemGroup(bandwidthMhz)];
        // Set to 0 for the summary flag row and back to 1 before the value rows. The property
        // stays set until changed, so leaving out the second call would alter all rows that
        // follow.
        m_report.SetProperty(REPORT_PROPERTY_RECORD_DELIVERY, 0);
        bool over = false;
        // Entries 1 to 4 of r.sem are the lower side and 5 to 8 the upper, and both sides share
        // the four area limits. A peak equal to its limit is not over it.
        for (size_t area = 0; area < 4; ++area) {
            over = over || r.sem[1 + area] > limits[area] || r.sem[5 + area] > limits[area];
        }
        SetStepErrorInfo(info);
        failed |= !m_report.ReportFailFlag("SEM", over ? 1 : 0);
        m_report.SetProperty(REPORT_PROPERTY_RECORD_DELIVERY, 1);
        // Entries 9 to 12 are the lower deltas and 13 to 16 the upper. They are reported without a
        // limit and do not affect the verdict.
        for (size_t side = 0; side < 2; ++side) {
            for (size_t area = 0; area < 4; ++area) {
                SetStepErrorInfo(info);
                // The name is a temporary string that lives until the end of this statement, so
                // its c_str() is valid for the call but must not be kept.
                m_report.ReportValue(
                    ((side == 0 ? "SEMLowerPeakPowerDelta" : "SEMUpperPeakPowerDelta") +
                     std::to_string(area + 1))
                        .c_str(),
                    "dB", r.sem[9 + side * 4 + area]);
            }
        }
        // The peaks behind the flag above, now one row each with its own limit. Side 1 and area 2,
        // for example, give "SEMUpperPeakPower3" from r.sem[7] against limits[2].
        for (size_t side = 0; side < 2; ++side) {
            for (size_t area = 0; area < 4; ++area) {
                judgeUpper((side == 0 ? "SEMLowerPeakPower" : "SEMUpperPeakPower") +
                               std::to_string(area + 1),
                           "dBm", r.sem[1 + side * 4 + area], limits[area]);
            }
        }
    }
    if (Bit(tx.obwTestBits, step)) {
        // For instance, 20 MHz is at position 3 and is judged against c.obwMax[3].
        judgeUpper("OBW", "MHz", r.obwMHz, c.obwMax[NrObwLimitIndex(bandwidthMhz)]);
    }
    if (Bit(tx.flatnessTestBits, step)) {
        static constexpr const char* kFlags[4] = {"RippleRange1", "RippleRange2", "RippleRange1to2",
                                                  "RippleRange2to1"};
        static constexpr const char* kRipples[4] = {"FlatnessRP1", "FlatnessRP2", "FlatnessRP12",
                                                    "FlatnessRP21"};
        m_report.SetProperty(REPORT_PROPERTY_RECORD_DELIVERY, 0);
        // All four flags are written first, with record delivery at 0, and only then the ripple
        // values, so the flag rows stand together ahead of the values.
        for (size_t k = 0; k < 4; ++k) {
            SetStepErrorInfo(info);
            failed |= !m_report.ReportFailFlag(kFlags[k], r.rippleFlags[k]);
        }
        m_report.SetProperty(REPORT_PROPERTY_RECORD_DELIVERY, 1);
        for (size_t k = 0; k < 4; ++k) {
            // A flag of -1 means no value row for that range; its flag row has been written all
            // the same. The limits come in pairs, upper first, so "FlatnessRP12" (k = 2) uses
            // c.flatness[4] and [5].
            if (r.rippleFlags[k] != -1) {
                judge(kRipples[k], "dB", r.ripple[k], c.flatness[2 * k], c.flatness[2 * k + 1]);
            }
        }
    }
    if (Bit(tx.carrierLeakageTestBits, step)) {
        // The limit follows the expected power and not the measured one: a step expected at 5 dBm
        // is held to the second limit even if it was measured at 11 dBm.
        judgeUpper("CarrierLeakage", "dB", r.carrierLeakageDb,
                   GetCarrierLeakageLimit(expectedDbm, c.carrierLeakageMax));
    }
    return failed;
}

// ---- Rx ----

uint8_t CNrNsftDelegatorClass::StartRxCheck(NrNsftTestCaseList& testCases,
                                            const NrNsftRxCheckCriteria& criteria,
                                            const std::list<uint8_t>& bandwidths) {
    // Runs through the same frame as the Tx check, so it too starts from reset properties and
    // returns 1 as soon as one step has failed.
    return RunCheck("StartRxCheck", bandwidths, [&](uint8_t bandwidth, uint8_t& fail) {
        StartRxCheckByBandwidth(testCases, criteria, bandwidth, fail);
    });
}

void CNrNsftDelegatorClass::StartRxCheckByBandwidth(NrNsftTestCaseList& testCases,
                                                    const NrNsftRxCheckCriteria& criteria,
                                                    uint8_t bandwidthMhz, uint8_t& fail) {
    // The true selects the downlink side of each case: its Rx reports, downlink bandwidths and
    // downlink frequency.
    ForEachCaseAtBandwidth(true, testCases, bandwidthMhz, [&](NrNsftTestCase& testCase) {
        StartRxCheckByTestCase(testCase, criteria, fail);
    });
}

void CNrNsftDelegatorClass::StartRxCheckByTestCase(NrNsftTestCase& testCase,
                                                   const NrNsftRxCheckCriteria& criteria,
                                                   uint8_t& fail) {
    Log(m_handleId, "%s() TestCase:(%2u), Segment:(%2u), Band:(n%2u), DL Freq:(%7u)",
        "QUORCalibrationLibrary::CNrNsftDelegatorClass::StartRxCheckByTestCase",
        testCase.testCaseNo, testCase.testcaseSegmentIndex, testCase.bandNo,
        testCase.rx.dlFrequencyKhz);
    m_report.SetProperty(REPORT_PROPERTY_TEST_CASE, testCase.testCaseNo);
    for (NrNsftRxRouteReport& report : testCase.rxReport) {
        StartRxCheckByRoute(testCase, report, criteria, fail);
    }
}

// The Rx counterpart of the Tx route check. There is no step mask here; whether a step is judged
// depends on the paths it reports.
void CNrNsftDelegatorClass::StartRxCheckByRoute(NrNsftTestCase& testCase,
                                                NrNsftRxRouteReport& report,
                                                const NrNsftRxCheckCriteria& criteria,
                                                uint8_t& fail) {
    FrameRoute(report.route, true);
    m_report.SetProperty(REPORT_PROPERTY_CARKIT, JoinCarkits(report.carkits).c_str());
    // As for Tx, existing flags and retry numbers are kept and only missing ones are added, so
    // both lists can be indexed by k below.
    report.stepFailed.resize(report.stepReports.size(), false);
    report.retryNumbers.resize(report.stepReports.size(), 0);
    for (size_t k = 0; k < report.stepReports.size(); ++k) {
        const NrNsftRxStepReport& step = report.stepReports[k];
        // With no path measured there is nothing to judge: no row is written and the flag is left
        // as it was. ReplaceRxStep tests the path mask for this reason, since an unset flag alone
        // would look like a pass.
        if (step.pathMask == 0) {
            continue;
        }
        // Set anew for each step, because it is removed after the step and the BER and RSSI judges
        // overwrite it with their own test power.
        m_report.SetProperty(REPORT_PROPERTY_POWER, testCase.rx.sfftRxSensitivityPower);
        m_report.RemoveProperty(REPORT_PROPERTY_RETRY_COUNT);
        if (report.retryNumbers[k] > 0) {
            m_report.SetProperty(REPORT_PROPERTY_RETRY_COUNT, report.retryNumbers[k]);
        }
        report.stepFailed[k] = StartRxCheckByStep(testCase, step, criteria, fail) != 0;
        m_report.RemoveProperty(REPORT_PROPERTY_POWER);
    }
    m_report.RemoveProperty(REPORT_PROPERTY_RETRY_COUNT);
}

// The KPI type decides which judges run. The mixed type runs BER and then RSSI, and both write
// their rows even if the first fails. A type that none of the tests names writes no row and
// returns 0.
uint8_t CNrNsftDelegatorClass::StartRxCheckByStep(const NrNsftTestCase& testCase,
                                                  const NrNsftRxStepReport& r,
                                                  const NrNsftRxCheckCriteria& c, uint8_t& fail) {
    m_report.SetProperty(REPORT_PROPERTY_POWER_STEP, static_cast<unsigned int>(r.stepIndex));
    bool failed = false;
    if (r.kpiType == kNrRxBer || r.kpiType == kNrRxMix) {
        failed |= JudgeRxBer(testCase, r, c);
    }
    if (r.kpiType == kNrRxRssi || r.kpiType == kNrRxMix) {
        failed |= JudgeRxRssi(testCase, r, c);
    }
    if (r.kpiType == kNrRxSnr) {
        failed |= JudgeRxSensitivity(testCase, r, c);
    }
    fail |= failed ? 1 : 0;
    m_report.RemoveProperty(REPORT_PROPERTY_POWER_STEP);
    return failed ? 1 : 0;
}

bool CNrNsftDelegatorClass::JudgeRxBer(const NrNsftTestCase& testCase, const NrNsftRxStepReport& r,
                                       const NrNsftRxCheckCriteria& c) {
    // A disabled check counts as not failed, so in a mixed step the RSSI judge alone decides.
    if (c.enabled == 0) {
        return false;
    }
    const float power =
        NrNsftRxTestStrategy::GetRxTestPower(Status("StartRxCheckByStep"), m_handleId, testCase.rx,
                                             {r.kpiType, r.stepIndex, UINT32_MAX, r.antennaMask});
    m_report.SetProperty(REPORT_PROPERTY_POWER, power);
    // Compared in 16 bits: a limit past them is held at the top, not wrapped to a small one
    // that short counts would pass.
    const auto blockLimit = static_cast<uint16_t>(std::clamp(c.berTestBlocks, 0, 65535));
    bool failed = false;
    const auto judge = [&](const std::string& prefix, uint32_t ok, uint32_t ng, double limit,
                           const std::string& info) {
        // With 950 good and 50 bad blocks this gives a count of 1000 and a BER of 5 %. With none
        // received the count is 0 and the BER 100 %, so an empty path does not come out as
        // error-free.
        const NrBlockCount count = NrBlockCountOf(ok, ng);
        SetStepErrorInfo(info);
        failed |= !m_report.CheckLowerAndReport((prefix + "CRC-Count").c_str(), "block",
                                                count.reported, blockLimit);
        SetStepErrorInfo(info);
        failed |=
            !m_report.CheckAndReport((prefix + "BER").c_str(), "%", count.berPercent, limit, 0.0);
    };
    // Bit 0 of the path mask stands for the main path and bit 1 for diversity; a mask of 3 means
    // that both were measured.
    const bool main = (r.pathMask & 1u) != 0;
    const bool diversity = (r.pathMask & 2u) != 0;
    // Without separate BER the main path speaks for the step: its rows carry no prefix and
    // diversity is not judged. If main was not measured, the other branch is taken even so, and
    // diversity is judged under "DRx" with its own limit.
    if (c.separateRxmRxdBer == 0 && main) {
        judge("", r.crcOkMain, r.crcFailMain, c.berLimit, r.errorInfoMain);
    } else {
        if (main) {
            judge("PRx", r.crcOkMain, r.crcFailMain, c.berLimit, r.errorInfoMain);
        }
        if (diversity) {
            judge("DRx", r.crcOkDiv, r.crcFailDiv, c.drxBerLimit, r.errorInfoDiv);
        }
    }
    return failed;
}

// Judges the signal level of each measured path against a window around the step's test power,
// with separate deltas for main and diversity.
bool CNrNsftDelegatorClass::JudgeRxRssi(const NrNsftTestCase& testCase, const NrNsftRxStepReport& r,
                                        const NrNsftRxCheckCriteria& c) {
    bool failed = false;
    const auto judge = [&](const char* item, double value, double high, double low,
                           const std::string& info) {
        const float power = NrNsftRxTestStrategy::GetRxTestPower(
            Status("StartRxCheckByStep"), m_handleId, testCase.rx,
            {r.kpiType, r.stepIndex, UINT32_MAX, r.antennaMask});
        m_report.SetProperty(REPORT_PROPERTY_POWER, power);
        SetStepErrorInfo(info);
        // The limits are relative to the test power, and the low delta is subtracted, so it is
        // given as a positive number: at -60 dBm with 3 high and 5 low, -65 to -57 dBm passes.
        failed |= !m_report.CheckAndReport(item, "dBm", value, power + high, power - low);
    };
    if ((r.pathMask & 1u) != 0) {
        judge("PRxRSSI", r.rssiMain, c.rssiDeltaHigh, c.rssiDeltaLow, r.errorInfoMain);
    }
    if ((r.pathMask & 2u) != 0) {
        judge("DRxRSSI", r.rssiDiv, c.drxRssiDeltaHigh, c.drxRssiDeltaLow, r.errorInfoDiv);
    }
    return failed;
}

// Judges each measured path's sensitivity against limits held in the test case, not in the
// criteria. The tone errors and RSSI written beside it are for information and cannot fail the
// step.
bool CNrNsftDelegatorClass::JudgeRxSensitivity(const NrNsftTestCase& testCase,
                                               const NrNsftRxStepReport& r,
                                               const NrNsftRxCheckCriteria& c) {
    // Both switches must be on, one in the criteria and one in the case; otherwise no row is
    // written and the step counts as not failed.
    if (c.sensitivityCheckEnabled == 0 || testCase.rx.snrTest == 0) {
        return false;
    }
    m_report.SetProperty(REPORT_PROPERTY_POWER, testCase.rx.sfftRxSensitivityPower);
    // Null without a feature manager. perTone is then false and toneCount 0, which leaves just the
    // sensitivity rows.
    const NsftFeatureRx4ToneSens* tones =
        m_featureManager != nullptr ? m_featureManager->Rx4ToneSens() : nullptr;
    const bool perTone = tones != nullptr && tones->IsToneResultReportSupported();
    // A tone count other than 4 is treated as a single tone, so the loop below runs 0, 1 or 4
    // times.
    const size_t toneCount = perTone ? (tones->GetToneCount() == 4 ? 4 : 1) : 0;
    bool failed = false;
    struct Path {
        uint8_t bit;
        const char* prefix;
        double value, rssi, upper, lower;
        // Held by reference into the step report, which outlives the local array; a Path must not
        // be kept beyond this call.
        const std::string& info;
    };
    // Filled by position, so the values have to follow the member order of Path. The index matters
    // too: 0 for main and 1 for diversity is also the offset into the tone errors.
    const Path paths[2] = {{1, "PRx", r.sensitivityMain, r.rssiMain, testCase.rx.sensitivityMax,
                            testCase.rx.sensitivityMin, r.errorInfoMain},
                           {2, "DRx", r.sensitivityDiv, r.rssiDiv, testCase.rx.drxSensitivityMax,
                            testCase.rx.drxSensitivityMin, r.errorInfoDiv}};
    for (size_t p = 0; p < 2; ++p) {
        const Path& path = paths[p];
        if ((r.pathMask & path.bit) == 0) {
            continue;
        }
        const std::string prefix = path.prefix;
        SetStepErrorInfo(path.info);
        failed |= !m_report.CheckAndReport((prefix + "Sensitivity").c_str(), "dBm", path.value,
                                           path.upper, path.lower);
        // The second tone of diversity (t = 1, p = 1) reads r.toneFreqError[3]. Four tones on two
        // paths reach index 7, so the list needs eight entries.
        for (size_t t = 0; t < toneCount; ++t) {
            // The tone errors alternate main and diversity, tone by tone.
            const auto ppm = NrToneErrorPpm(r.toneFreqError[2 * t + p], testCase.rx.dlFrequencyKhz);
            // No value comes back for a downlink frequency of 0, and the row is then left out.
            if (ppm) {
                SetStepErrorInfo(path.info);
                m_report.ReportValue(
                    (prefix + "SensitivityFrequencyError" + std::to_string(t + 1)).c_str(), "ppm",
                    *ppm);
            }
        }
        // This row belongs to the per-tone result: it appears once per path, after its tones, and
        // only if the feature supports that report.
        if (perTone) {
            SetStepErrorInfo(path.info);
            m_report.ReportValue((prefix + "SensitivityRSSI").c_str(), "dBm", path.rssi);
        }
    }
    return failed;
}

}  // namespace QUORCalibrationLibrary
