// The multi-port V5 form of the delegator's RX checks: the walk of the V7 form over the V5
// test-case records, whose check maps decide the rows, whose step reports carry no error texts
// and no tone errors, and whose result reads the other way round (true: everything passed).

#include <algorithm>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/report/report_property.h"
#include "nsft/lte/lte_nsft_delegator.h"
#include "nsft/lte/lte_nsft_rx_check_rules.h"
#include "nsft/lte/lte_nsft_rx_test_power.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kClass[] = "QUORCalibrationLibrary::CLteNsftDelegator::";

std::string Qualified(const char* method) {
    return std::string(kClass) + method;
}

// A power step beyond the five-entry map counts as not judged: step 4 reads the last entry, step 5
// gives false without touching the array.
bool MapEntry(const std::array<uint8_t, kLteNsftV5RxSteps>& map, uint32_t powerStep) {
    return powerStep < map.size() && map[powerStep] != 0;
}

}  // namespace

// The result comes from one flag that is passed by reference down to the single step. No level
// stops at a failure, so the report still gets the rows of the remaining bandwidths, cases and
// routes. With no bandwidths, or no case that matches one, nothing sets the flag and the result is
// true.
bool CLteNsftDelegator::StartRxCheck(std::vector<LteNsftV5MultiPortTestCase>& list,
                                     const LteNsftRxCheckCriteria& criteria,
                                     const std::vector<uint8_t>& bandwidths) {
    Log(m_handleId, "%s", Qualified("StartRxCheck").c_str());
    m_report.ResetProperties();
    m_report.SetProperty(REPORT_PROPERTY_RAT, "LTE");
    bool failed = false;
    for (const uint8_t b : bandwidths) {
        StartRxCheckByBandwidth(list, criteria, b, failed);
    }
    return !failed;
}

void CLteNsftDelegator::StartRxCheckByBandwidth(std::vector<LteNsftV5MultiPortTestCase>& list,
                                                const LteNsftRxCheckCriteria& criteria, uint8_t b,
                                                bool& failed) {
    const std::string name = Qualified("StartRxCheckByBandwidth");
    Log(m_handleId, "%s", name.c_str());
    for (LteNsftV5MultiPortTestCase& testCase : list) {
        const std::vector<uint8_t>& bws = testCase.rxBandwidthList;
        // An empty bandwidth list puts no limit on the case, which is then taken at each bandwidth
        // asked for; a filled one admits just its own entries. A skipped case leaves the verdict
        // as it was.
        if (!bws.empty() && std::find(bws.begin(), bws.end(), b) == bws.end()) {
            Log(m_handleId, "%s : skip test case with bandwidth(%d).", name.c_str(),
                static_cast<int>(LteBandwidthIndexToRbCount(b)));
            continue;
        }
        LabelCaseAtBandwidth(testCase.caseNumber, testCase.band, testCase.dlFrequency, b, true);
        StartRxCheckByTestCase(testCase, criteria, b, failed);
    }
}

void CLteNsftDelegator::StartRxCheckByTestCase(LteNsftV5MultiPortTestCase& testCase,
                                               const LteNsftRxCheckCriteria& criteria, uint8_t b,
                                               bool& failed) {
    // Every report counts: a count held in a byte would leave those past 255 unchecked.
    for (LteNsftV5RxRouteReport& report : testCase.rxRouteReports) {
        // One list holds the reports of all bandwidths, and the case is visited once per requested
        // bandwidth, so this filter keeps a report from being judged under the label of another
        // bandwidth.
        if (report.bandwidth == b) {
            StartRxCheckByRoute(testCase, report, criteria, b, failed);
        }
    }
}

void CLteNsftDelegator::StartRxCheckByRoute(LteNsftV5MultiPortTestCase& testCase,
                                            LteNsftV5RxRouteReport& r,
                                            const LteNsftRxCheckCriteria& criteria, uint8_t b,
                                            bool& failed) {
    m_report.SetProperty(REPORT_PROPERTY_ROUTE, r.rxRoute);
    // The callback's answer is the reverse of the step check's: true here means the step failed,
    // while StartRxCheckByPowerStep returns true for a pass.
    JudgeRouteSteps(r, [&](const LteNsftV5RxStepReport& step, const LteNsftRxStepKey& key) {
        return !StartRxCheckByPowerStep(testCase, step, key, criteria, b, failed);
    });
}

// Returns true for a step that passed or is not judged at all. Failures gather in stepFailed
// first, so one bad row does not keep the step's other rows from being written, and reach the
// run-wide flag at the end.
bool CLteNsftDelegator::StartRxCheckByPowerStep(const LteNsftV5MultiPortTestCase& testCase,
                                                const LteNsftV5RxStepReport& step,
                                                const LteNsftRxStepKey& key,
                                                const LteNsftRxCheckCriteria& criteria, uint8_t b,
                                                bool& failed) {
    m_report.SetProperty(REPORT_PROPERTY_POWER_STEP, static_cast<unsigned int>(key.powerStep));
    // Just the low two bits name paths: a mask of 4 gives 4 & 3 = 0 and the step passes without
    // rows, before its power is looked up.
    if ((step.checkAntennaMask & 3) == 0) {
        return true;
    }
    // The power is asked first: a step of an unknown type, or one outside the five-entry
    // lists, ends the check run.
    const float power = GetRxTestPower(m_handleId, testCase.powers, testCase.snrPower, key,
                                       kLteRxPowerListMode, Status("StartRxCheckByPowerStep"));
    const bool main = (step.checkAntennaMask & 1) != 0;
    // skipRxdPathCheck takes away the diversity path alone: mask 3 then leaves main to be judged,
    // and mask 2 leaves neither path.
    const bool div = (step.checkAntennaMask & 2) != 0 && !criteria.skipRxdPathCheck;
    bool stepFailed = false;
    m_report.SetProperty(REPORT_PROPERTY_POWER, power);

    const bool berType = step.rxTestType == kLteRxBer || step.rxTestType == kLteRxBerAndRssi;
    // The step map has a say in the combined type only. A pure BER step is judged whenever
    // berCheckEnable is set, even if its berCheck entry is 0.
    if (berType && criteria.berCheckEnable &&
        (step.rxTestType != kLteRxBerAndRssi || MapEntry(testCase.berCheck, key.powerStep))) {
        WriteBerRows(criteria.separateRxmRxdReport,
                     {main, LteBerPercent(step.berOkMain, step.berNgMain), nullptr},
                     {div, LteBerPercent(step.berOkDiv, step.berNgDiv), nullptr}, criteria,
                     stepFailed);
    }

    if (step.rxTestType == kLteRxRssi || step.rxTestType == kLteRxBerAndRssi) {
        const RxPowerPath paths[2] = {
            {main, "PRxRSRP", "PRxRSRQ", "PRxRSSI", step.rsrpMain, step.rsrqMain, step.rssiMain,
             nullptr, true},
            {div, "DRxRSRP", "DRxRSRQ", "DRxRSSI", step.rsrpDiv, step.rsrqDiv, step.rssiDiv,
             nullptr, false},
        };
        // The three flags are matched by position, RSRP, RSRQ, RSSI, so their order must stay. The
        // levels go in as recorded, in 1/128 units; unlike the sensitivities below they are not
        // scaled here.
        WriteRxPowerRows(paths,
                         {MapEntry(testCase.rsrpCheck, key.powerStep),
                          MapEntry(testCase.rsrqCheck, key.powerStep),
                          MapEntry(testCase.rssiCheck, key.powerStep)},
                         testCase.sweep == 0, criteria, power, b, stepFailed);
    }

    // Sensitivities are recorded in 1/32 dBm, and dividing by 32.0 keeps the fraction: -3210
    // becomes -100.3125, where an integer division would give -100. The upper limit is passed
    // before the lower one.
    if (criteria.sensitivityCheckEnable && step.rxTestType == kLteRxSnrSensitivity) {
        m_report.SetProperty(REPORT_PROPERTY_POWER, power);
        if (main) {
            // The compound assignment evaluates its right side even when stepFailed is already
            // true, so the row is written after an earlier failure too; a short-circuiting form
            // would lose it.
            stepFailed |=
                !m_report.CheckAndReport("PRxSensitivity", "dBm", step.sensitivityMain / 32.0,
                                         testCase.maxSensitivity, testCase.minSensitivity);
        }
        if (div) {
            stepFailed |=
                !m_report.CheckAndReport("DRxSensitivity", "dBm", step.sensitivityDiv / 32.0,
                                         testCase.drxMaxSensitivity, testCase.drxMinSensitivity);
        }
    }
    m_report.RemoveProperty(REPORT_PROPERTY_POWER);
    // The flag is only ever raised here, so a later step that passes cannot cancel an earlier
    // failure.
    failed = failed || stepFailed;
    m_report.RemoveProperty(REPORT_PROPERTY_POWER_STEP);
    return !stepFailed;
}

}  // namespace QUORCalibrationLibrary
