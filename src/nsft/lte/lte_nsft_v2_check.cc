// The V2 LTE NSFT checks: the Rx and Tx results walked in the order of the test cases and the
// measured bandwidths, each value reported and judged, the item failed when any value failed.

#include <algorithm>
#include <cstdio>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/report/report_property.h"
#include "foundation/status/error_detail.h"
#include "items/base/lte/lte_utility_class.h"
#include "nsft/lte/lte_nsft_base_rules.h"
#include "nsft/lte/lte_nsft_rx_check_rules.h"
#include "nsft/lte/lte_nsft_v2_class.h"

namespace QUORCalibrationLibrary {
namespace {

// A check's qualified name under the class that logs the checks (this class when none).
std::string Qualified(const char* owner, const char* method) {
    return std::string("QUORCalibrationLibrary::") +
           (owner != nullptr ? owner : "CLteNsftV2Class") + "::" + method;
}
// The lists' names as the logs and details give them.
constexpr char kRxList[] = "sLteRxResult";
constexpr char kTxList[] = "sLteTxResult";

// A bandwidth in MHz as the report prints it.
std::string MhzText(uint8_t bandwidthCode) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", LteBandwidthIndexToMhz(bandwidthCode));
    return text;
}

int Rb(uint8_t bandwidthCode) {
    return static_cast<int>(LteBandwidthIndexToRbCount(bandwidthCode));
}

}  // namespace

void CLteNsftV2Class::FailCheck(int32_t code, const std::string& detail, const char* method) {
    m_errorStatus.SetError(code, detail.c_str());
    LogError(m_handleId, "%s() %s", method, m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

bool CLteNsftV2Class::WriteChecks(const std::vector<lte_nsft_v2::CheckEntry>& entries) {
    using Kind = lte_nsft_v2::CheckEntry::Kind;
    bool pass = true;
    for (const lte_nsft_v2::CheckEntry& e : entries) {
        switch (e.kind) {
            case Kind::kLine:
                m_owner->ReportLine(GetDisplayName(), "%s", e.item);
                break;
            case Kind::kRange:
                pass = m_reportManager.CheckAndReport(e.item, e.unit, e.value, e.upper, e.lower) &&
                       pass;
                break;
            case Kind::kUpper:
                pass =
                    m_reportManager.CheckUpperAndReport(e.item, e.unit, e.value, e.upper) && pass;
                break;
            case Kind::kFlag:
                // A summary flag's row stays out of the caller's per-value records.
                m_reportManager.SetProperty(REPORT_PROPERTY_RECORD_DELIVERY, 0);
                pass = m_reportManager.ReportFailFlag(e.item, static_cast<signed char>(e.flag)) &&
                       pass;
                m_reportManager.SetProperty(REPORT_PROPERTY_RECORD_DELIVERY, 1);
                break;
        }
    }
    return pass;
}

bool CLteNsftV2Class::JudgedAt(const LteNsftBaseTestCase& tc, uint8_t b, size_t next,
                               size_t results, const char* list, const char* method) {
    m_owner->CheckIfUserTerminate();
    if (IsRxOnlyBand(tc.bandIndex)) {
        return false;
    }
    const uint8_t code = m_common.txMeasurementBandwidths.at(b);
    if (!IsTestCaseBandwidth(tc, b)) {
        Log(m_handleId, "Bypass test case %2d check because user did not test Tx bandwidth %3d !",
            tc.number, Rb(code));
        return false;
    }
    // A case measured at this bandwidth without a result would otherwise pass unjudged.
    if (next >= results) {
        LogError(m_handleId, "%s: no result for test case %d at Tx bandwidth %d RB", list,
                 tc.number, Rb(code));
        FailCheck(3000, ErrorDetailInvalidEnum((std::string(list) + ".ucTestCaseIndex").c_str()),
                  method);
    }
    return true;
}

void CLteNsftV2Class::ExpectResultOf(const LteNsftBaseTestCase& tc, uint8_t b, uint16_t index,
                                     uint8_t bandwidth, const char* list, const char* method) {
    const uint8_t code = m_common.txMeasurementBandwidths.at(b);
    if (index != tc.number) {
        LogError(m_handleId, "%s.ucTestCaseIndex:(%2d) != sLteTestCmd.ucTestCaseIndex:(%2d)", list,
                 index, tc.number);
        FailCheck(3000, ErrorDetailInvalidEnum((std::string(list) + ".ucTestCaseIndex").c_str()),
                  method);
    }
    if (bandwidth != code) {
        LogError(m_handleId, "%s.ucTxBandwidth:(%2d) != m_ucTxBandwidth[%d]:(%2d)", list,
                 Rb(bandwidth), b, Rb(code));
        FailCheck(3000, ErrorDetailInvalidEnum((std::string(list) + ".ucTxBandwidth").c_str()),
                  method);
    }
}

bool CLteNsftV2Class::IsTestCaseBandwidth(const LteNsftBaseTestCase& tc, uint8_t b) const {
    if (b >= m_common.txMeasurementBandwidths.size()) {
        return false;
    }
    return TestsBandwidthCode(tc, m_common.txMeasurementBandwidths[b]);
}

bool CLteNsftV2Class::TestsBandwidthCode(const LteNsftBaseTestCase& tc, uint8_t code) const {
    if (tc.txMeasurementBandwidths.empty()) {
        return true;
    }
    // Compared as resource blocks, the unit both lists may be written in.
    const uint16_t rb = LteBandwidthIndexToRbCount(code);
    return std::any_of(tc.txMeasurementBandwidths.begin(), tc.txMeasurementBandwidths.end(),
                       [rb](uint8_t own) { return LteBandwidthIndexToRbCount(own) == rb; });
}

void CLteNsftV2Class::StartCheck() {
    if (CheckOwner() != nullptr) {
        Log(m_handleId, "QUORCalibrationLibrary::%s::StartCheck()", CheckOwner());
    } else {
        Log(m_handleId, "CLteNsftV2Class::StartCheck()");
    }
    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(REPORT_PROPERTY_RAT, "LTE");
    m_owner->ReportLine(GetDisplayName(), "LTE NSFT Test Result");
    if (m_common.skipAllChecks) {
        return;
    }
    const StartConfigImage& start = m_owner->GetStartConfig();
    bool fail = false;
    if (start.LTE_NSFT_RX() != 0) {
        fail = StartRxCheck();
    }
    if (start.LTE_NSFT_TX() != 0) {
        fail = StartTxCheck() || fail;
    }
    if (fail) {
        FailCheck(4000, "", Qualified(CheckOwner(), "StartCheck").c_str());
    }
}

bool CLteNsftV2Class::StartRxCheck() {
    if (CheckOwner() != nullptr) {
        Log(m_handleId, "QUORCalibrationLibrary::%s::StartRxCheck()", CheckOwner());
    } else {
        Log(m_handleId, "CLteNsftV2Class::StartRxCheck()");
    }
    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(REPORT_PROPERTY_RAT, "LTE");
    // This class's rows keep the name as its stored reports have it; a later generation's
    // spell it right.
    m_reportManager.SetProperty(REPORT_PROPERTY_MODULATION,
                                CheckOwner() != nullptr ? "QPSK" : "QPKS");
    bool fail = false;
    StartRxListModeCheck(fail);
    if (m_rxOnlyBandSeen) {
        StartTraditionalRxTestCheck(fail);
    }
    return fail;
}

void CLteNsftV2Class::StartRxListModeCheck(bool& fail) {
    size_t next = 0;
    for (size_t b = 0; b < m_common.txMeasurementBandwidths.size(); ++b) {
        StartRxListModeCheckByTxBandWidth(static_cast<uint8_t>(b), next, fail);
    }
}

void CLteNsftV2Class::StartRxListModeCheckByTxBandWidth(uint8_t b, size_t& next, bool& fail) {
    const uint8_t code = m_common.txMeasurementBandwidths.at(b);
    const std::string method = Qualified(RxListCheckOwner(), "StartRxListModeCheckByTxBandWidth");
    for (const LteNsftBaseTestCase& tc : m_testCases) {
        if (!JudgedAt(tc, b, next, m_v2RxResults.size(), kRxList, method.c_str())) {
            continue;
        }
        const LteNsftRxResult& result = m_v2RxResults[next];
        ReportRxListCase(tc, code);
        ExpectResultOf(tc, b, result.testCaseIndex, result.txBandwidth, kRxList, method.c_str());
        if (m_timing.listModeSupport) {
            // A list plan runs its cell at the entry's Tx bandwidth: the RSRP the phone reads
            // is the cell's power spread over that many resource blocks, not the Rx setting's.
            LteNsftBaseTestCase measured = tc;
            measured.rxMeasurementBandwidth = code;
            CheckRxResultByRoute(measured, result, fail);
        } else {
            CheckRxResultByRoute(tc, result, fail);
        }
        ++next;
    }
}

void CLteNsftV2Class::ReportRxListCase(const LteNsftBaseTestCase& tc, uint8_t txBandwidthCode) {
    m_owner->ReportLine(GetDisplayName(),
                        "[RX Test Case %u] Band: %u,  Downlink Frequency(KHz): %u,  "
                        "Bandwidth(MHz): %g",
                        tc.number, tc.bandNumber, tc.downlinkFrequency * 100u,
                        LteBandwidthIndexToMhz(tc.rxMeasurementBandwidth));
    Log(m_handleId,
        "[RX Test Case %u] Band: %u,  Downlink Frequency(KHz): %u, TX Bandwidth(MHz): %g, "
        "RX Bandwidth(MHz): %g",
        tc.number, tc.bandNumber, tc.downlinkFrequency * 100u,
        LteBandwidthIndexToMhz(txBandwidthCode), LteBandwidthIndexToMhz(tc.rxMeasurementBandwidth));
    if (CheckOwner() != nullptr) {
        // A later generation's rows name the case they belong to; this class's do not.
        m_reportManager.SetProperty(REPORT_PROPERTY_TEST_CASE, tc.number);
        m_reportManager.SetProperty(REPORT_PROPERTY_BAND, tc.bandNumber);
        m_reportManager.SetProperty(REPORT_PROPERTY_DL_FREQUENCY, tc.downlinkFrequency * 100u);
        m_reportManager.SetProperty(REPORT_PROPERTY_BANDWIDTH,
                                    MhzText(tc.rxMeasurementBandwidth).c_str());
    }
}

void CLteNsftV2Class::StartTraditionalRxTestCheck(bool& fail) {
    if (CheckOwner() != nullptr) {
        Log(m_handleId, "%s::StartTraditionalRxTestCheck()", CheckOwner());
    } else {
        Log(m_handleId, "CLteNsftV2Class::StartTraditionalRxTestCheck()");
    }
    size_t next = 0;
    for (const LteNsftBaseTestCase& tc : m_testCases) {
        if (!IsRxOnlyBand(tc.bandIndex)) {
            continue;
        }
        if (CheckOwner() != nullptr) {
            // A later generation heeds the user's stop before judging each downlink-only case.
            m_owner->CheckIfUserTerminate();
        }
        if (next >= m_rxTraditionalResults.size()) {
            LogError(m_handleId, "No Rx result for Rx-only test case %d", tc.number);
            FailCheck(3000, ErrorDetailInvalidEnum("sLteRxResult.ucTestCaseIndex"),
                      Qualified(CheckOwner(), "StartTraditionalRxTestCheck").c_str());
        }
        const LteNsftRxResult& result = m_rxTraditionalResults[next++];
        const double mhz = LteBandwidthIndexToMhz(tc.rxMeasurementBandwidth);
        m_owner->ReportLine(GetDisplayName(),
                            "[RX Test Case %u] Band: %u,  Downlink Frequency(KHz): %u,  "
                            "Bandwidth(MHz): %g",
                            tc.number, tc.bandNumber, tc.downlinkFrequency * 100u, mhz);
        Log(m_handleId,
            "[RX Test Case %u] Band: %u,  Downlink Frequency(KHz): %u,  RX Bandwidth(MHz): %g",
            tc.number, tc.bandNumber, tc.downlinkFrequency * 100u, mhz);
        m_reportManager.SetProperty(REPORT_PROPERTY_TEST_CASE, tc.number);
        m_reportManager.SetProperty(REPORT_PROPERTY_BAND, tc.bandNumber);
        m_reportManager.SetProperty(REPORT_PROPERTY_DL_FREQUENCY, tc.downlinkFrequency * 100u);
        m_reportManager.SetProperty(REPORT_PROPERTY_BANDWIDTH,
                                    MhzText(tc.rxMeasurementBandwidth).c_str());
        CheckRxResultByRoute(tc, result, fail);
    }
}

void CLteNsftV2Class::CheckRxResultByRoute(const LteNsftBaseTestCase& tc,
                                           const LteNsftRxResult& result, bool& fail) {
    const LteNsftTrxFrequencyBlock& block = result.frequency;
    if (block.rxRouteCount > kLteNsftTrxRoutes) {
        LogError(m_handleId, "Rx route count %d of test case %d exceeds %zu", block.rxRouteCount,
                 tc.number, kLteNsftTrxRoutes);
        FailCheck(3000, ErrorDetailIndexOutOfRange("rxRouteCount"),
                  Qualified(CheckOwner(), "CheckRxResultByRoute").c_str());
    }
    if (block.rxRouteCount == 0 && lte_nsft_v2::RxStepCount(tc) != 0) {
        // No route measured its Rx steps: nothing was judged, which is no pass.
        LogError(m_handleId, "Test case %d: no Rx route was measured", tc.number);
        fail = true;
    }
    for (size_t k = 0; k < block.rxRouteCount; ++k) {
        const LteNsftTrxRouteBlock& route = block.routes[k];
        m_owner->ReportLine(GetDisplayName(), "Rx Route, %d", route.route);
        m_reportManager.SetProperty(REPORT_PROPERTY_ROUTE, route.route);
        CheckRxRouteSteps(tc, result, k, fail);
    }
}

std::vector<lte_nsft_v2::CheckEntry> CLteNsftV2Class::RxStepCheckRows(const LteNsftBaseTestCase& tc,
                                                                      const LteNsftRxResult& result,
                                                                      size_t route,
                                                                      uint32_t step) const {
    return lte_nsft_v2::RxStepChecks(tc, result.frequency.routes[route].steps[step], m_common,
                                     step);
}

void CLteNsftV2Class::CheckRxRouteSteps(const LteNsftBaseTestCase& tc,
                                        const LteNsftRxResult& result, size_t route, bool& fail) {
    const uint32_t steps = lte_nsft_v2::RxStepCount(tc);
    if (steps < lte_nsft_base::RxStepCount(tc)) {
        Log(m_handleId, "Test case %d: only the first %u Rx steps are measured and judged",
            tc.number, steps);
    }
    for (uint32_t i = 0; i < steps; ++i) {
        const double power = lte_nsft_v2::RxStepPower(tc, i);
        m_owner->ReportLine(GetDisplayName(), "Downlink Power(dBm), %.2f", power);
        m_reportManager.SetProperty(REPORT_PROPERTY_POWER, static_cast<float>(power));
        m_reportManager.SetProperty(REPORT_PROPERTY_POWER_STEP, i);
        if (!WriteChecks(RxStepCheckRows(tc, result, route, i))) {
            fail = true;
        }
        m_reportManager.RemoveProperty(REPORT_PROPERTY_POWER);
        m_reportManager.RemoveProperty(REPORT_PROPERTY_POWER_STEP);
    }
}

bool CLteNsftV2Class::StartTxCheck() {
    if (CheckOwner() != nullptr) {
        Log(m_handleId, "QUORCalibrationLibrary::%s::StartTxCheck()", CheckOwner());
    } else {
        Log(m_handleId, "CLteNsftV2Class::StartTxCheck()");
    }
    return TxCheckEveryBandwidth();
}

bool CLteNsftV2Class::TxCheckEveryBandwidth() {
    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(REPORT_PROPERTY_RAT, "LTE");
    bool fail = false;
    size_t next = 0;
    for (size_t b = 0; b < m_common.txMeasurementBandwidths.size(); ++b) {
        StartTxCheckByTxBandWidth(static_cast<uint8_t>(b), next, fail);
    }
    return fail;
}

void CLteNsftV2Class::StartTxCheckByTxBandWidth(uint8_t b, size_t& next, bool& fail) {
    const std::string method = Qualified(CheckOwner(), "StartTxCheckByTxBandWidth");
    const uint8_t code = m_common.txMeasurementBandwidths.at(b);
    for (const LteNsftBaseTestCase& tc : m_testCases) {
        if (!JudgedAt(tc, b, next, m_v2TxResults.size(), kTxList, method.c_str())) {
            continue;
        }
        const LteNsftTxResult& result = m_v2TxResults[next];
        const char* line =
            "[TX Test Case %u] Band: %u,  MCS: %u,  Uplink Frequency(KHz): %u,  Bandwidth(MHz): %g";
        m_owner->ReportLine(GetDisplayName(), line, tc.number, tc.bandNumber, tc.mcs,
                            tc.uplinkFrequency * 100u, LteBandwidthIndexToMhz(code));
        Log(m_handleId, line, tc.number, tc.bandNumber, tc.mcs, tc.uplinkFrequency * 100u,
            LteBandwidthIndexToMhz(code));
        m_reportManager.SetProperty(REPORT_PROPERTY_TEST_CASE, tc.number);
        m_reportManager.SetProperty(REPORT_PROPERTY_BAND, tc.bandNumber);
        m_reportManager.SetProperty(REPORT_PROPERTY_UL_FREQUENCY, tc.uplinkFrequency * 100u);
        m_reportManager.SetProperty(REPORT_PROPERTY_MODULATION,
                                    ConvertLteModulationToString(tc.mcs).c_str());
        m_reportManager.SetProperty(REPORT_PROPERTY_BANDWIDTH, MhzText(code).c_str());
        ExpectResultOf(tc, b, result.testCaseIndex, result.txBandwidth, kTxList, method.c_str());
        if (result.routeCount > kLteNsftListRoutes) {
            FailCheck(3000, ErrorDetailIndexOutOfRange("txRouteCount"), method.c_str());
        }
        if (tc.requestOption == kLteNsftRequestSweep) {
            ReportTxRoutePath(tc, result, fail);
        } else {
            CheckTxResultByRoute(tc, result, code, fail);
        }
        ++next;
    }
}

void CLteNsftV2Class::CheckTxResultByRoute(const LteNsftBaseTestCase& tc,
                                           const LteNsftTxResult& result, uint8_t bandwidth,
                                           bool& fail) {
    for (size_t k = 0; k < result.routeCount; ++k) {
        m_owner->ReportLine(GetDisplayName(), "Tx Route, %u,Path, %u", result.routes[k].route,
                            result.routes[k].path);
        if (TxRowsCarryRoute()) {
            m_reportManager.SetProperty(REPORT_PROPERTY_ROUTE, result.routes[k].route);
        }
        LabelTxRoute(result.routes[k].route);
        const LteNsftTxResultBlock& block = result.blocks[k];
        const uint8_t steps =
            std::min<uint8_t>(block.stepCount, static_cast<uint8_t>(lte_nsft_base::kMaxTxSteps));
        for (uint8_t s = 0; s < steps; ++s) {
            LabelTxStep(tc, s);
            m_reportManager.SetProperty(REPORT_PROPERTY_POWER_STEP, s);
            LabelTxStepPower(tc, result.routes[k].route, bandwidth, s);
            if (!WriteChecks(TxStepCheckRows(tc, result, k, bandwidth, s))) {
                fail = true;
            }
            m_reportManager.RemoveProperty(REPORT_PROPERTY_POWER);
            m_reportManager.RemoveProperty(REPORT_PROPERTY_POWER_STEP);
        }
        if (TxRowsCarryRoute()) {
            m_reportManager.RemoveProperty(REPORT_PROPERTY_ROUTE);
        }
    }
}

void CLteNsftV2Class::LabelTxStepPower(const LteNsftBaseTestCase& tc, uint16_t, uint8_t,
                                       uint8_t step) {
    m_reportManager.SetProperty(REPORT_PROPERTY_POWER, tc.tx.uplinkPower[step]);
}

std::vector<lte_nsft_v2::CheckEntry> CLteNsftV2Class::TxStepCheckRows(const LteNsftBaseTestCase& tc,
                                                                      const LteNsftTxResult& result,
                                                                      size_t route,
                                                                      uint8_t bandwidth,
                                                                      uint8_t step) const {
    return lte_nsft_v2::TxStepChecks(tc, result.blocks[route], m_common, bandwidth, step);
}

void CLteNsftV2Class::ReportTxRoutePath(const LteNsftBaseTestCase& tc,
                                        const LteNsftTxResult& result, bool& fail) {
    for (size_t k = 0; k < result.routeCount; ++k) {
        m_owner->ReportLine(GetDisplayName(), "Tx Route, %u,Path, %u", result.routes[k].route,
                            result.routes[k].path);
        if (!WriteChecks(lte_nsft_v2::TxSweepChecks(tc, result.blocks[k], m_common))) {
            fail = true;
        }
    }
}

}  // namespace QUORCalibrationLibrary
