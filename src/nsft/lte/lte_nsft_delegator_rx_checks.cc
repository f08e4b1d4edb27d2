// The RX checks of the LTE NSFT delegator: every judged RX step of every route report against
// the RX limits, one report row per value, the step's marks set from its verdict.

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/report/report_property.h"
#include "foundation/status/error_detail.h"
#include "nsft/lte/lte_nsft_delegator.h"
#include "nsft/lte/lte_nsft_route_rules.h"
#include "nsft/lte/lte_nsft_rx_check_rules.h"
#include "nsft/lte/lte_nsft_rx_test_power.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/mmrf_rf_v7_cap_class.h"
#include "target/nsft_feature_manager.h"
#include "target/nsft_features.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kClass[] = "QUORCalibrationLibrary::CLteNsftDelegator::";

// Builds the full method name that the log lines print in front of their text.
std::string Qualified(const char* method) {
    return std::string(kClass) + method;
}

// An index past the end of the map reads as false instead of going out of range, so a step the map
// does not reach counts as not asked for. With three entries, index 3 gives false. The size test
// must stay in front of the read.
bool Entry(const std::vector<bool>& bits, uint32_t index) {
    return index < bits.size() && bits[index];
}

constexpr int kToneRows = 4;
// The first index is the receive side, 0 for the PRx items and 1 for the DRx items, and the second
// is the tone. CheckSensitivityResult indexes it with at most four tones, so a longer tone loop
// there needs more columns here.
constexpr const char* kToneItems[2][kToneRows] = {
    {"PRxSensitivityFrequencyError1", "PRxSensitivityFrequencyError2",
     "PRxSensitivityFrequencyError3", "PRxSensitivityFrequencyError4"},
    {"DRxSensitivityFrequencyError1", "DRxSensitivityFrequencyError2",
     "DRxSensitivityFrequencyError3", "DRxSensitivityFrequencyError4"},
};

}  // namespace

// Picks the frequency that belongs to the direction, the downlink one for RX and the uplink one
// for TX, and leaves the labelling to the overload below.
void CLteNsftDelegator::LabelCaseAtBandwidth(const LteNsftTestCase& testCase, uint8_t b,
                                             bool isRx) {
    LabelCaseAtBandwidth(testCase.testCaseIndex, testCase.band,
                         isRx ? testCase.rx.dlFrequency : testCase.tx.ulFrequency, b, isRx);
}

// Writes the heading line of a test case and sets the properties that describe it. The frequency
// comes in units of 100 kHz: 21400 is reported as 2140000 kHz. Only the property of the asked
// direction is set, and the other direction's frequency property is not removed here.
void CLteNsftDelegator::LabelCaseAtBandwidth(uint16_t caseIndex, uint16_t band, uint16_t frequency,
                                             uint8_t b, bool isRx) {
    // A stop asked for by the user is polled here, so during the RX checks it is noticed once per
    // case and bandwidth and not between the steps. Without a handle there is nothing to poll.
    if (m_handle != nullptr) {
        m_handle->CheckIfUserTerminate();
    }
    const unsigned khz = static_cast<unsigned>(frequency) * 100;
    const double mhz = GetBandwidthMhz(b);
    if (isRx) {
        m_report.WriteText(
            "[RX Test Case %u] Band: %u,  Downlink Frequency(KHz): %u,  Bandwidth(MHz): %g",
            caseIndex, band, khz, mhz);
    } else {
        m_report.WriteText(
            "[TX Test Case %u] Band: %u,  Uplink Frequency(KHz): %u,  Bandwidth(MHz): %g",
            caseIndex, band, khz, mhz);
    }
    // At most 10 characters; the empty text when the value does not fit.
    char mhzText[16] = {};
    // snprintf returns the length the full text would have had, or a negative value on an error,
    // so this one result covers both cases. A bandwidth of 1.4 gives "1.4" and a length of 3,
    // which is kept.
    const int written = std::snprintf(mhzText, sizeof mhzText, "%g", mhz);
    if (written < 0 || written > 10) {
        mhzText[0] = '\0';
    }
    m_report.SetProperty(REPORT_PROPERTY_TEST_CASE, caseIndex);
    m_report.SetProperty(REPORT_PROPERTY_BAND, band);
    m_report.SetProperty(isRx ? REPORT_PROPERTY_DL_FREQUENCY : REPORT_PROPERTY_UL_FREQUENCY, khz);
    m_report.SetProperty(REPORT_PROPERTY_BANDWIDTH, mhzText);
}

// Always passes a real address, so this overload either replaces the label or clears it. Only the
// pointer overload can leave the label untouched.
void CLteNsftDelegator::ErrorInfo(const std::string& text) {
    ErrorInfo(&text);
}

// Has three outcomes: null changes nothing, an empty text removes the label, and any other text
// replaces it. The old label is removed before the new text is looked at, so the error text of one
// path does not stay on the row of the next path when that one has none.
void CLteNsftDelegator::ErrorInfo(const std::string* text) {
    if (text == nullptr) {
        return;  // a record without error texts leaves the label as it is
    }
    m_report.RemoveProperty(REPORT_PROPERTY_ERROR_INFO);
    if (!text->empty()) {
        m_report.SetProperty(REPORT_PROPERTY_ERROR_INFO, text->c_str());
    }
}

bool CLteNsftDelegator::SetCheckTestUnitProperty(uint16_t testPath, bool isRx) {
    return SetCheckTestUnitProperty(m_report, testPath, isRx);
}

// Labels the report with the hardware behind a test path. CORM needs only the route number, while
// DORN and ELVA ask the route agent for the path's attributes. False means the labels could not be
// completed, and the caller then has to identify the route itself, as StartRxCheckByRoute does.
bool CLteNsftDelegator::SetCheckTestUnitProperty(ReportManager& report, uint16_t testPath,
                                                 bool isRx) {
    if (m_mdGen == MODEM_GEN_TYPE_CORM) {
        report.SetProperty(REPORT_PROPERTY_ROUTE, testPath);
        return true;
    }
    if (m_mdGen != MODEM_GEN_TYPE_DORN && m_mdGen != MODEM_GEN_TYPE_ELVA) {
        LogError(m_handleId, "%s [Fail Cause] Illegal Gen%d cause %s set check property fail",
                 Qualified("SetCheckTestUnitProperty").c_str(), static_cast<int>(m_mdGen),
                 isRx ? "RX" : "TX");
        return false;
    }
    CMmrfNsftRouteAgent& agent = RouteAgent("SetCheckTestUnitProperty");
    const bool elva = m_mdGen == MODEM_GEN_TYPE_ELVA;
    // The start value 0xFFFF matches none of the three kinds below. If the agent leaves it
    // unwritten, no CID or GID property is set or removed.
    uint16_t cidKind = 0xFFFF, cid = 0, fe = 0, sxOrGroup = 0;
    // The two generations differ in the fourth attribute, the layout group for ELVA and the SX for
    // DORN. Both land in sxOrGroup, so the property chosen when it is reported has to follow the
    // same elva flag.
    const int32_t fourth = elva ? kLtePathLayoutGroup : kLtePathSx;
    bool answered = agent.GetTestPathAttribute(
        testPath,
        std::map<int32_t, uint16_t*>{
            {6, &cidKind}, {7, &cid}, {kLtePathFe, &fe}, {fourth, &sxOrGroup}},
        isRx);
    if (answered) {
        constexpr int kCidKeys[3] = {REPORT_PROPERTY_CAL_CID, REPORT_PROPERTY_RSE_CID,
                                     REPORT_PROPERTY_GDN_GID};
        // The kind selects one of three properties that exclude each other. The other two are
        // removed, because a previous route of another kind may have left its value there: kind 1
        // sets the RSE CID and removes the CAL CID and the GDN GID.
        if (cidKind < 3) {
            for (int k = 0; k < 3; ++k) {
                if (k == cidKind) {
                    report.SetProperty(kCidKeys[k], cid);
                } else {
                    report.RemoveProperty(kCidKeys[k]);
                }
            }
        }
        report.SetProperty(REPORT_PROPERTY_FRONT_END, fe);
        report.SetProperty(elva ? REPORT_PROPERTY_FELG : REPORT_PROPERTY_SX, sxOrGroup);
    }
    if (elva) {
        // The RF route is a 32-bit value, while the map above holds pointers to 16-bit ones, so it
        // takes a query of its own.
        uint32_t rfRoute = 0;
        answered = agent.GetTestPathAttribute(
            testPath, std::map<int32_t, uint32_t*>{{kLtePathRfRoute, &rfRoute}}, isRx);
        if (answered) {
            report.SetProperty(REPORT_PROPERTY_RF_ROUTE, static_cast<unsigned int>(rfRoute));
        }
    }
    return answered;
}

// Gives each test case the routes of its band by looking the band up in the Tx and the Rx list.
// Routes are appended to what the case already holds, so a second call on the same list would
// double them.
void CLteNsftDelegator::GetTrxRouteToTestCase(std::vector<LteNsftTestCase>& list,
                                              const NsftBandRouteList& tx,
                                              const NsftBandRouteList& rx) {
    constexpr char kName[] = "GetTrxRouteToTestCase";
    Log(m_handleId, "%s()", Qualified(kName).c_str());
    // The phone's band list, asked only when a band has no Tx routes.
    std::unique_ptr<CMmrfRfV7CapClass> bands;
    // Creates the band list on the first call and keeps it for the later cases, so the phone is
    // asked at most once per run of this method, and not at all when every band has Tx routes.
    const auto rxOnly = [&](uint16_t band) {
        if (!bands) {
            bands = std::make_unique<CMmrfRfV7CapClass>(m_handle, 0);
            bands->GetDutSupportedBand();
        }
        return bands->IsRxOnlyBand(band);
    };
    for (LteNsftTestCase& testCase : list) {
        const auto ofBand = [&](const MmrfCompensationRouteEntry& e) {
            return e.band == testCase.band;
        };
        // Only the first entry of a band is used; a second entry for the same band in the list
        // would be ignored.
        const auto txEntry = std::find_if(tx.begin(), tx.end(), ofBand);
        // Mends a refused run: a downlink-only case has no Tx routes, its callers hear it on Rx.
        const bool downlinkOnly = txEntry == tx.end() && rxOnly(testCase.band);
        // Refuses a band that has no Tx routes and is not receive-only. The insert below
        // dereferences txEntry whenever the case is not downlink-only, so this branch relies on
        // Fail not returning.
        if (txEntry == tx.end() && !downlinkOnly) {
            LogError(m_handleId,
                     "%s [Fail Cause] Get route to testcase fail, testcase band not found, "
                     "testcase:(%u), segment:(%u), band:(%u)",
                     Qualified(kName).c_str(), testCase.testCaseIndex, testCase.segment,
                     testCase.band);
            Fail(kName, 4005, "Band " + std::to_string(testCase.band) + " not support");
        }
        if (!downlinkOnly) {
            testCase.txRouteList.insert(testCase.txRouteList.end(), txEntry->routes.begin(),
                                        txEntry->routes.end());
        }
        // A band without an Rx entry is not refused here; the case's Rx route list simply stays as
        // it was.
        const auto rxEntry = std::find_if(rx.begin(), rx.end(), ofBand);
        if (rxEntry != rx.end()) {
            testCase.rxRouteList.insert(testCase.rxRouteList.end(), rxEntry->routes.begin(),
                                        rxEntry->routes.end());
        }
    }
}

// Runs the RX checks over the collected reports and returns true when a step failed, not when all
// passed. The bandwidth is the outer loop: with bandwidths 2 and 3 and two cases, both cases are
// judged at 2 before either is judged at 3. The flag is only ever raised on the way down, so a
// later pass cannot hide an earlier failure.
bool CLteNsftDelegator::StartRxCheck(std::vector<LteNsftTestCase>& list,
                                     const LteNsftRxCheckCriteria& criteria,
                                     const std::vector<uint8_t>& bandwidths) {
    Log(m_handleId, "%s()", Qualified("StartRxCheck").c_str());
    // Clears the properties an earlier run left behind. It has to come before the RAT is set,
    // which would otherwise be wiped as well.
    m_report.ResetProperties();
    m_report.SetProperty(REPORT_PROPERTY_RAT, "LTE");
    bool failed = false;
    for (const uint8_t b : bandwidths) {
        StartRxCheckByBandwidth(list, criteria, b, failed);
    }
    return failed;
}

void CLteNsftDelegator::StartRxCheckByBandwidth(std::vector<LteNsftTestCase>& list,
                                                const LteNsftRxCheckCriteria& criteria, uint8_t b,
                                                bool& failed) {
    const std::string name = Qualified("StartRxCheckByBandwidth");
    Log(m_handleId, "%s(), Bandwidth:(%u)", name.c_str(), b);
    for (LteNsftTestCase& testCase : list) {
        const std::vector<uint8_t>& bws = testCase.rx.rxBandwidthList;
        // An empty bandwidth list means the case is not restricted and is judged at every
        // bandwidth asked for. A list that lacks this bandwidth skips the case before its heading
        // is written.
        if (!bws.empty() && std::find(bws.begin(), bws.end(), b) == bws.end()) {
            Log(m_handleId, "%s : skip test case with bandwidth(%d).", name.c_str(),
                static_cast<int>(LteBandwidthIndexToRbCount(b)));
            continue;
        }
        LabelCaseAtBandwidth(testCase, b, true);
        StartRxCheckByTestCase(testCase, criteria, b, failed);
    }
}

void CLteNsftDelegator::StartRxCheckByTestCase(LteNsftTestCase& testCase,
                                               const LteNsftRxCheckCriteria& criteria, uint8_t b,
                                               bool& failed) {
    Log(m_handleId, "%s(), TestCase:(%u)", Qualified("StartRxCheckByTestCase").c_str(),
        testCase.testCaseIndex);
    m_report.SetProperty(REPORT_PROPERTY_TEST_CASE, testCase.testCaseIndex);
    // The case keeps its route reports of all bandwidths in one list, so each pass picks out its
    // own. A case without a report at this bandwidth gets its heading but no rows.
    for (LteNsftRxRouteReport& report : testCase.rxRouteReports) {
        if (report.bandwidth == b) {
            StartRxCheckByRoute(testCase, report, criteria, b, failed);
        }
    }
}

// Labels the report with the route and then hands every judged step to StartRxCheckByPowerStep
// through JudgeRouteSteps.
void CLteNsftDelegator::StartRxCheckByRoute(LteNsftTestCase& testCase, LteNsftRxRouteReport& r,
                                            const LteNsftRxCheckCriteria& criteria, uint8_t b,
                                            bool& failed) {
    // When the path's attributes cannot be read, the plain route number is set instead, so the
    // rows can still be told apart and the check goes on.
    if (!SetCheckTestUnitProperty(r.rxRoute, true)) {
        LogError(m_handleId,
                 "CLteNsftDelegator::StartRxCheckByRoute [Remedy] Set RX check test unit property "
                 "fail >> set RX route/verify index property");
        m_report.SetProperty(REPORT_PROPERTY_ROUTE, r.rxRoute);
    }
    // The lambda returns true for a failed step and also raises the run's flag through the
    // reference, so the step's own verdict and the overall result come from the same checks.
    JudgeRouteSteps(r, [&](const LteNsftRxStepReport& step, const LteNsftRxStepKey& key) {
        return StartRxCheckByPowerStep(testCase, step, key, criteria, b, failed);
    });
}

// Joins the numbers with "&" between them: 1 and 3 become "1&3". An empty list sets an empty text.
void CLteNsftDelegator::SetCarkitProperty(const std::vector<uint8_t>& carkits) {
    std::string text;
    for (const uint8_t carkit : carkits) {
        text += (text.empty() ? "" : "&") + std::to_string(carkit);
    }
    m_report.SetProperty(REPORT_PROPERTY_CARKIT, text.c_str());
}

// The old count is removed first, so a first attempt with retry number 0 carries no retry property
// even when the attempt before it had one.
void CLteNsftDelegator::SetRetryProperty(int32_t retryNo) {
    m_report.RemoveProperty(REPORT_PROPERTY_RETRY_COUNT);
    if (retryNo > 0) {
        m_report.SetProperty(REPORT_PROPERTY_RETRY_COUNT, retryNo);
    }
}

// Judges one step with the three checks and returns whether it failed. Each check decides from the
// step's test type and the criteria whether it applies, so calling all three in turn is enough and
// no type is chosen here.
bool CLteNsftDelegator::StartRxCheckByPowerStep(const LteNsftTestCase& testCase,
                                                const LteNsftRxStepReport& step,
                                                const LteNsftRxStepKey& key,
                                                const LteNsftRxCheckCriteria& criteria, uint8_t b,
                                                bool& failed) {
    m_report.SetProperty(REPORT_PROPERTY_POWER_STEP, static_cast<unsigned char>(key.powerStep));
    // Bit 0 of the mask stands for RXM and bit 1 for RXD. With neither bit set there is no value
    // to judge, and the step does not count as failed.
    if ((step.checkAntennaMask & 3) == 0) {
        return false;
    }
    // Kept apart from the run's flag, because the return value must tell about this step alone.
    // With failed used directly, each step after the first bad one would be reported as failed
    // too.
    bool stepFailed = false;
    CheckBerResult(testCase, criteria, step, key, stepFailed);
    CheckRxPowerResult(testCase, criteria, step, key, b, stepFailed);
    CheckSensitivityResult(testCase, criteria, step, key, stepFailed);
    failed = failed || stepFailed;
    m_report.RemoveProperty(REPORT_PROPERTY_POWER_STEP);
    return stepFailed;
}

// Judges the bit error rate of a step whose type measures BER, alone or together with RSSI. The
// rows themselves are written by WriteBerRows.
void CLteNsftDelegator::CheckBerResult(const LteNsftTestCase& testCase,
                                       const LteNsftRxCheckCriteria& criteria,
                                       const LteNsftRxStepReport& step, const LteNsftRxStepKey& key,
                                       bool& stepFailed) {
    // A filled bothBothPower marks the layout with one power list and a bit map per check, the
    // only one with per-step bits. With a BER map of 1, 1, 0, step 2 writes no BER row; in the
    // other layouts the step's type alone decides.
    const bool oldLayout = !testCase.rx.step.bothBothPower.empty();
    if ((step.rxTestType != kLteRxBer && step.rxTestType != kLteRxBerAndRssi) ||
        !criteria.berCheckEnable ||
        (oldLayout && !Entry(testCase.rx.step.berCheck, key.powerStep))) {
        return;
    }
    const float power =
        GetRxTestPower(m_handleId, testCase, key, kLteRxPowerTraditional, Status("CheckBerResult"));
    Log(m_handleId, "RXM Power:(%f), RXD Power:(%f)", power, power);
    Log(m_handleId, "RXM NG:(%u), RXM OK:(%u), RXD NG:(%u), RXD OK:(%u)", step.berNgMain,
        step.berOkMain, step.berNgDiv, step.berOkDiv);
    const bool main = (step.checkAntennaMask & 1) != 0;
    // The criteria can switch off the RXD path even when the step measured it.
    const bool div = (step.checkAntennaMask & 2) != 0 && !criteria.skipRxdPathCheck;
    const double berMain = LteBerPercent(step.berOkMain, step.berNgMain);
    const double berDiv = LteBerPercent(step.berOkDiv, step.berNgDiv);
    m_report.SetProperty(REPORT_PROPERTY_POWER, power);
    // Separate rows are written when the criteria ask for them or when exactly one path is judged.
    // A mask of 1 therefore gives a PRxBER row against the main path limit even without the
    // setting, while a mask of 3 without it gives the single BER row.
    WriteBerRows(criteria.separateRxmRxdReport || main != div, {main, berMain, &step.errorInfoMain},
                 {div, berDiv, &step.errorInfoDiv}, criteria, stepFailed);
    // Removed again so that the power does not label rows written after this check.
    m_report.RemoveProperty(REPORT_PROPERTY_POWER);
}

// CheckAndReport takes the value, the upper and the lower limit, and its result is negated because
// the flag means failure. The |= matters: a short-circuiting || would skip the call, and with it
// the report row, once the step has failed.
void CLteNsftDelegator::WriteBerRows(bool separate, const BerPath& main, const BerPath& div,
                                     const LteNsftRxCheckCriteria& criteria, bool& stepFailed) {
    if (separate) {
        if (main.judged) {
            ErrorInfo(main.errorInfo);
            stepFailed |= !m_report.CheckAndReport("PRxBER", "%", main.berPct,
                                                   criteria.mainPathBerLimit, 0.0);
        }
        if (div.judged) {
            ErrorInfo(div.errorInfo);
            stepFailed |=
                !m_report.CheckAndReport("DRxBER", "%", div.berPct, criteria.divPathBerLimit, 0.0);
        }
        return;
    }
    // One row stands for both paths. When both are judged it carries the main path's rate and
    // error text, held against the common limit.
    ErrorInfo(main.errorInfo);
    stepFailed |= !m_report.CheckAndReport("BER", "%", main.judged ? main.berPct : div.berPct,
                                           criteria.berLimit, 0.0);
}

// Judges RSRP, RSRQ and RSSI of a step whose type measures RSSI, alone or together with BER. It
// only collects the paths and the switches; WriteRxPowerRows applies the limits.
void CLteNsftDelegator::CheckRxPowerResult(const LteNsftTestCase& testCase,
                                           const LteNsftRxCheckCriteria& criteria,
                                           const LteNsftRxStepReport& step,
                                           const LteNsftRxStepKey& key, uint8_t b,
                                           bool& stepFailed) {
    if (step.rxTestType != kLteRxRssi && step.rxTestType != kLteRxBerAndRssi) {
        return;
    }
    const float power = GetRxTestPower(m_handleId, testCase, key, kLteRxPowerTraditional,
                                       Status("CheckRxPowerResult"));
    Log(m_handleId, "RXM Power:(%f), RXD Power:(%f)", power, power);
    const LteNsftRxStepCommand& command = testCase.rx.step;
    const bool oldLayout = !command.bothBothPower.empty();
    // Only the layout with bit maps can switch single values off per step. In the other layouts
    // all three bits are true and the criteria alone decide.
    const bool rsrpBit = !oldLayout || Entry(command.rsrpCheck, key.powerStep);
    const bool rsrqBit = !oldLayout || Entry(command.rsrqCheck, key.powerStep);
    const bool rssiBit = !oldLayout || Entry(command.rssiCheck, key.powerStep);
    // The last entry limits RSRQ and RSSI to step-by-step operation. It is set for RXM and not for
    // RXD, so a sweeping case still gets its RSRP row on RXM and all three rows on RXD.
    const RxPowerPath paths[2] = {
        {(step.checkAntennaMask & 1) != 0, "PRxRSRP", "PRxRSRQ", "PRxRSSI", step.rsrpMain,
         step.rsrqMain, step.rssiMain, &step.errorInfoMain, true},
        {(step.checkAntennaMask & 2) != 0 && !criteria.skipRxdPathCheck, "DRxRSRP", "DRxRSRQ",
         "DRxRSSI", step.rsrpDiv, step.rsrqDiv, step.rssiDiv, &step.errorInfoDiv, false},
    };
    WriteRxPowerRows(paths, {rsrpBit, rsrqBit, rssiBit}, testCase.measurementOperation == 0,
                     criteria, power, b, stepFailed);
}

void CLteNsftDelegator::WriteRxPowerRows(const RxPowerPath (&paths)[2], const RxPowerBits& bits,
                                         bool stepByStep, const LteNsftRxCheckCriteria& criteria,
                                         float power, uint8_t b, bool& stepFailed) {
    // The cell power is converted for the bandwidth, because RSRP is judged against this value and
    // not against the power itself. RSSI is judged against the unconverted power, and RSRQ against
    // fixed limits.
    const double rsrp = LteCellPowerToRsrp(power, b);
    m_report.SetProperty(REPORT_PROPERTY_POWER, power);
    for (const RxPowerPath& path : paths) {
        if (!path.judged) {
            continue;
        }
        const bool stepMode = !path.stepByStepOnly || stepByStep;
        if (criteria.rsrpCheckEnable) {
            ErrorInfo(path.errorInfo);
            if (bits.rsrp) {
                // The measured values come in steps of 1/128 and are scaled here: -10880 is
                // reported as -85 dBm. The RSRP window is symmetric around the converted power.
                stepFailed |= !m_report.CheckAndReport(path.rsrpItem, "dBm", path.rsrpValue / 128,
                                                       rsrp + criteria.rsrpDeltaRange,
                                                       rsrp - criteria.rsrpDeltaRange);
            }
        }
        if (criteria.rsrqCheckEnable) {
            ErrorInfo(path.errorInfo);
            if (bits.rsrq && stepMode) {
                stepFailed |= !m_report.CheckAndReport(path.rsrqItem, "dB", path.rsrqValue / 128,
                                                       criteria.rsrqMax, criteria.rsrqMin);
            }
        }
        if (criteria.rssiCheckEnable) {
            ErrorInfo(path.errorInfo);
            if (bits.rssi && stepMode) {
                // This window may be lopsided: a power of -60 with a high delta of 3 and a low
                // delta of 5 accepts -65 to -57 dBm.
                stepFailed |= !m_report.CheckAndReport(path.rssiItem, "dBm", path.rssiValue / 128,
                                                       power + criteria.rssiDeltaHigh,
                                                       power - criteria.rssiDeltaLow);
            }
        }
    }
    m_report.RemoveProperty(REPORT_PROPERTY_POWER);
}

// Judges the sensitivity of an SNR step on each path and, where the target supports it, adds the
// tone errors and the RSSI as plain values.
void CLteNsftDelegator::CheckSensitivityResult(const LteNsftTestCase& testCase,
                                               const LteNsftRxCheckCriteria& criteria,
                                               const LteNsftRxStepReport& step,
                                               const LteNsftRxStepKey& key, bool& stepFailed) {
    // The power is asked first: a step of an unknown type ends the check run.
    const float power = GetRxTestPower(m_handleId, testCase, key, kLteRxPowerTraditional,
                                       Status("CheckSensitivityResult"));
    if (!criteria.sensitivityCheckEnable || step.rxTestType != kLteRxSnrSensitivity ||
        !testCase.rx.snrCheck) {
        return;
    }
    // Null when there is no feature manager or it has no such feature; the sensitivity is then
    // still judged, only the additional rows are left out.
    NsftFeatureRx4ToneSens* tones =
        m_featureManager != nullptr ? m_featureManager->Rx4ToneSens() : nullptr;
    const bool toneRows = tones != nullptr && tones->IsToneResultReportSupported();
    // Four tones are reported only when the feature says exactly 4. Any other count falls back to
    // one tone, which keeps the index within the item table.
    const int toneCount = tones != nullptr && tones->GetToneCount() == 4 ? 4 : 1;
    // The order is the one ParseRxTestCaseConfig fills in: RXM upper, RXD upper, RXM lower, RXD
    // lower. The fifth entry is not used here.
    const std::array<double, 5>& limits = testCase.rx.sensitivity;
    struct Path {
        bool judged;
        int side;  // 0 RXM, 1 RXD: the tone errors alternate
        const char *item, *rssiItem;
        double value, rssi, upper, lower;
        const std::string& errorInfo;
    };
    const Path paths[2] = {
        {(step.checkAntennaMask & 1) != 0, 0, "PRxSensitivity", "PRxSensitivityRSSI",
         step.sensitivityMain, step.rssiMain, limits[0], limits[2], step.errorInfoMain},
        {(step.checkAntennaMask & 2) != 0 && !criteria.skipRxdPathCheck, 1, "DRxSensitivity",
         "DRxSensitivityRSSI", step.sensitivityDiv, step.rssiDiv, limits[1], limits[3],
         step.errorInfoDiv},
    };
    m_report.SetProperty(REPORT_PROPERTY_POWER, power);
    for (const Path& path : paths) {
        if (!path.judged) {
            continue;
        }
        ErrorInfo(&path.errorInfo);
        stepFailed |=
            !m_report.CheckAndReport(path.item, "dBm", path.value, path.upper, path.lower);
        // Leaves out the RSSI row as well as the tone rows when the target does not support tone
        // results.
        if (!toneRows) {
            continue;
        }
        for (int tone = 0; tone < toneCount; ++tone) {
            // The errors of both paths lie interleaved, RXM before RXD for each tone: tone 2 on
            // RXD is entry 2 * 2 + 1 = 5. The downlink frequency is the reference that turns the
            // error into ppm.
            const std::optional<double> ppm =
                LteToneErrorPpm(step.toneFrequencyError[static_cast<size_t>(tone * 2 + path.side)],
                                testCase.rx.dlFrequency);
            // Without a ppm value the row is left out and nothing is reported in its place. These
            // rows have no limits and do not touch the step's verdict.
            if (ppm) {
                m_report.ReportValue(kToneItems[path.side][tone], "ppm", *ppm);
            }
        }
        // Informational: as the phone reports it.
        m_report.ReportValue(path.rssiItem, "dBm", path.rssi);
    }
    m_report.RemoveProperty(REPORT_PROPERTY_POWER);
}

}  // namespace QUORCalibrationLibrary
