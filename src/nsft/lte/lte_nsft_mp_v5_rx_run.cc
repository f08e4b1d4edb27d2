/*
 * Measures the Rx paths of a route through the owning item's ports, downlink and phone calls,
 * collects the readings and then has them judged. ByRouteAndCarkit prepares the route's record and
 * picks the merged or the separate run; both switch the port, set the sync power, sync the phone
 * and then fill the steps through the same loop. Check judges copies of the records and brings the
 * marks back. Settings, car-kit mapping, test cases and error status belong to the item, and
 * errors found here leave as a thrown status.
 */
#include "nsft/lte/lte_nsft_mp_v5_rx_run.h"

#include <algorithm>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/lte/quor_cal_lib_target_lte_rf_stop_helper.h"
#include "nsft/lte/lte_nsft_base_temperature.h"
#include "nsft/lte/lte_nsft_mp_v5_rx_check.h"
#include "nsft/lte/lte_nsft_v2_list.h"
#include "nsft/lte/lte_nsft_v5_class.h"

namespace QUORCalibrationLibrary {

// Only a reference to the item and the text pointers are kept, so the item and the strings must
// outlive this object.
LteNsftMpV5RxRun::LteNsftMpV5RxRun(CLteNsftV5Class& item, LteNsftMpV5RxTexts texts)
    : m_item(item), m_texts(texts) {}

std::string LteNsftMpV5RxRun::Qualified(const char* method) const {
    return std::string("QUORCalibrationLibrary::") + m_texts.className + "::" + method;
}

// Records the error in the item's status before throwing a copy of it, so the item and the catcher
// see the same code. An empty detail is passed as null.
void LteNsftMpV5RxRun::Fail(int32_t code, const std::string& detail, const char* method) {
    m_item.m_errorStatus.SetError(code, detail.empty() ? nullptr : detail.c_str());
    LogError(m_item.m_handleId, "%s() %s", Qualified(method).c_str(),
             m_item.m_errorStatus.GetStatusText());
    throw m_item.m_errorStatus;
}

uint8_t LteNsftMpV5RxRun::CarkitOf(uint16_t route, uint8_t path, const char* method,
                                   const char* what) {
    const uint8_t carkit = m_item.Carkits().GetCarkit(route, path);
    if (carkit < kLteNsftMpCarkits) {
        return carkit;
    }
    // 255 is the mapping's "no car kit"; any other value past 13 names no port either.
    LogError(m_item.m_handleId, "%s::%s GetCarkit error!", m_texts.className, method);
    Fail(4005, std::string(what) + std::to_string(route), method);
}

// Returns the number of test cases when nothing matches; callers must compare with it before they
// index.
size_t LteNsftMpV5RxRun::CaseIndexOf(const LteNsftBaseTestCase& tc) const {
    const auto& cases = m_item.m_testCases;
    // By the case itself first: several cases may hold segments of one number.
    for (size_t i = 0; i < cases.size(); ++i) {
        if (&cases[i] == &tc) {
            return i;
        }
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].number == tc.number) {
            return i;
        }
    }
    return cases.size();
}

// The fallback is the bandwidth ByRouteAndCarkit files its records under, so Check asks for the
// same one.
std::vector<uint8_t> LteNsftMpV5RxRun::RxBandwidths() const {
    if (m_bandwidths.empty()) {
        return {m_item.m_common.rxMeasurementBandwidth};
    }
    return m_bandwidths;
}

// Finds the record by route and bandwidth, or appends a blank one whose keys the caller must fill,
// or the next lookup would miss it. Appending can move the test case's other records, so a
// reference from an earlier call must not be kept across a call that adds a route.
LteNsftV5RxRouteReport& LteNsftMpV5RxRun::RecordOf(size_t caseIndex, uint16_t route,
                                                   uint8_t bandwidth) {
    if (m_records.size() < m_item.m_testCases.size()) {
        m_records.resize(m_item.m_testCases.size());
    }
    std::vector<LteNsftV5RxRouteReport>& records = m_records.at(caseIndex);
    for (LteNsftV5RxRouteReport& r : records) {
        if (r.rxRoute == route && r.bandwidth == bandwidth) {
            return r;
        }
    }
    records.emplace_back();
    return records.back();
}

LteNsftV5RxRouteReport& LteNsftMpV5RxRun::RouteRecord(const LteNsftBaseTestCase& tc,
                                                      uint16_t route) {
    return RouteRecord(tc, route, m_item.m_common.rxMeasurementBandwidth);
}

LteNsftV5RxRouteReport& LteNsftMpV5RxRun::RouteRecord(const LteNsftBaseTestCase& tc, uint16_t route,
                                                      uint8_t bandwidth) {
    const size_t index = CaseIndexOf(tc);
    if (index >= m_item.m_testCases.size()) {
        Fail(3000, ErrorDetailIndexOutOfRange("test case"), "FillInRxListModeResults");
    }
    LteNsftV5RxRouteReport& record = RecordOf(index, route, bandwidth);
    // Empty steps mark a record just appended. A record that has steps is returned untouched, so a
    // second plan adds its path to the first one's readings.
    if (record.stepReports.empty()) {
        record.bandwidth = bandwidth;
        record.rxRoute = route;
        record.carkits = {m_item.Carkits().GetCarkit(route, kLteNsftMpPathRxm),
                          m_item.Carkits().GetCarkit(route, kLteNsftMpPathRxd)};
        record.stepReports.assign(kLteNsftV5RxSteps, LteNsftV5RxStepReport{});
        record.Resize(kLteNsftV5RxSteps);
    }
    return record;
}

// Both runs call this before they switch a port, so a case with 6 steps fails without a
// measurement; up to 5 pass, and MeasureRxSteps can index the record with them.
uint32_t LteNsftMpV5RxRun::CheckedRxSteps(const LteNsftBaseTestCase& tc, uint16_t route) {
    const uint32_t steps = lte_nsft_v2::RxStepCount(tc);
    if (steps > kLteNsftV5RxSteps) {
        // A route's record holds five steps: a sixth would be measured and judged nowhere.
        LogError(m_item.m_handleId, "Test case %u: %u Rx steps, a route record holds %zu",
                 tc.number, steps, kLteNsftV5RxSteps);
        Fail(3000,
             ErrorDetailTestCase(tc.number, tc.bandNumber,
                                 ("Rx Route" + std::to_string(route)).c_str(), nullptr,
                                 kLteNsftMpNoCarkit, kLteNsftMpNoCarkit, kLteNsftMpNoCarkit),
             "RxTestByRouteAndCarkit");
    }
    return steps;
}

void LteNsftMpV5RxRun::ByRouteAndCarkit(const LteNsftBaseTestCase& tc, uint16_t route) {
    const size_t index = CaseIndexOf(tc);
    if (index >= m_item.m_testCases.size()) {
        Fail(3000, ErrorDetailIndexOutOfRange("test case"), "RxTestByRouteAndCarkit");
    }
    LteNsftV5RxRouteReport& record = RecordOf(index, route, m_item.m_common.rxMeasurementBandwidth);
    record.bandwidth = m_item.m_common.rxMeasurementBandwidth;
    record.rxRoute = route;
    record.carkits = {m_item.Carkits().GetCarkit(route, kLteNsftMpPathRxm),
                      m_item.Carkits().GetCarkit(route, kLteNsftMpPathRxd)};
    // A retry measures into fresh steps.
    record.stepReports.assign(kLteNsftV5RxSteps, LteNsftV5RxStepReport{});
    record.failedSteps.clear();
    record.stepRetryNo.clear();
    record.judgedSteps.clear();
    record.Resize(kLteNsftV5RxSteps);
    if (!m_broadcastDisabled && m_mergedRxSupported) {
        Merged(tc, route, record);
    } else {
        Separately(tc, route, record);
    }
}

// Expects the port switched, the phone synced and the steps bounded by CheckedRxSteps. Each step
// is measured once and stored under the mask: in separate passes, step 0 gets its main values with
// mask 1 and its diversity values with mask 2, while mask 3 writes both from one measurement, with
// the same CRC counts for both paths.
void LteNsftMpV5RxRun::MeasureRxSteps(const LteNsftBaseTestCase& tc, uint16_t route, uint32_t steps,
                                      uint8_t mask, LteNsftV5RxRouteReport& record) {
    for (uint32_t i = 0; i < steps; ++i) {
        const double power = lte_nsft_v2::RxStepPower(tc, i);
        m_item.m_owner->CheckIfUserTerminate();
        LteNsftRxStepResult measured{};
        m_item.RunRxTest(tc, i, measured, power, route);
        LogLteTemperature(m_item.m_owner, m_item.m_handleId, m_item.m_errorStatus);
        LteNsftMpStoreRxStep(record.stepReports.at(i), i, measured, mask);
    }
}

void LteNsftMpV5RxRun::Separately(const LteNsftBaseTestCase& tc, uint16_t route,
                                  LteNsftV5RxRouteReport& record) {
    Log(m_item.m_handleId, "%s()", Qualified("RxmRxdTestRunSeparately").c_str());
    const uint32_t steps = CheckedRxSteps(tc, route);
    const int id = static_cast<int>(m_item.m_handleId);
    // Pass 0 measures main and pass 1 diversity. Both car kits are looked up in each pass, so a
    // route lacking only its diversity car kit already fails in pass 0, before main is measured.
    for (int pass = 0; pass < 2; ++pass) {
        // Each path's car kit is checked before its port is switched: a path without one would
        // be measured on whatever port was switched last.
        const uint8_t main =
            CarkitOf(route, kLteNsftMpPathRxm, "RxmRxdTestRunSeparately", "Rx Route");
        const uint8_t diversity =
            CarkitOf(route, kLteNsftMpPathRxd, "RxmRxdTestRunSeparately", "Rx Route");
        Log(m_item.m_handleId, m_texts.separatePassLine, tc.bandNumber, route, main, diversity);
        const uint8_t carkit = pass == 0 ? main : diversity;
        // The port call takes a zero-based band index: band 3 becomes 2.
        m_item.RfPortHandle().SwitchRxPortAndConfigCableLoss(
            static_cast<uint16_t>(tc.bandNumber - 1), static_cast<int8_t>(carkit), 0, 0, false);
        m_item.Calls().VANTIX_LTE_NSFT_ChangeCellPower_r(id, m_item.m_common.downlinkSyncPowerDbm);
        // Lives to the end of the pass, so it is destroyed before the next pass switches the port,
        // and also when a step throws.
        CQUORCalLibTargetLteRfStopHelper stop(m_item.m_handleId);
        LogLteTemperature(m_item.m_owner, m_item.m_handleId, m_item.m_errorStatus);
        m_item.DutRxTestCaseSyncTest(tc, pass == 0, pass == 1, route);
        MeasureRxSteps(tc, route, steps, pass == 0 ? kLteNsftMpMaskRxm : kLteNsftMpMaskRxd, record);
    }
}

void LteNsftMpV5RxRun::Merged(const LteNsftBaseTestCase& tc, uint16_t route,
                              LteNsftV5RxRouteReport& record) {
    Log(m_item.m_handleId, "%s()", Qualified("RxmRxdTestRunMerged").c_str());
    const uint32_t steps = CheckedRxSteps(tc, route);
    if (m_texts.mergedLine != nullptr) {
        Log(m_item.m_handleId, m_texts.mergedLine, tc.bandNumber, route,
            m_item.Carkits().GetCarkit(route, kLteNsftMpPathRxm),
            m_item.Carkits().GetCarkit(route, kLteNsftMpPathRxd));
    }
    // Throws when either path has no car kit, so the power change and the sync are reached only
    // after both ports were switched.
    SwitchRxPortBroadcast(tc.bandNumber, route);
    m_item.Calls().VANTIX_LTE_NSFT_ChangeCellPower_r(static_cast<int>(m_item.m_handleId),
                                                     m_item.m_common.downlinkSyncPowerDbm);
    CQUORCalLibTargetLteRfStopHelper stop(m_item.m_handleId);
    m_item.DutRxTestCaseSyncTest(tc, true, true, route);
    MeasureRxSteps(tc, route, steps, kLteNsftMpMaskRxm | kLteNsftMpMaskRxd, record);
}

void LteNsftMpV5RxRun::SwitchRxPortBroadcast(uint16_t band, uint16_t route) {
    const uint8_t main = m_item.Carkits().GetCarkit(route, kLteNsftMpPathRxm);
    const uint8_t diversity = m_item.Carkits().GetCarkit(route, kLteNsftMpPathRxd);
    if (main >= kLteNsftMpCarkits || diversity >= kLteNsftMpCarkits) {
        // Measuring on the ports switched last would judge another connection's figures.
        Log(m_item.m_handleId, "%s() rxmCarkit:(%u) rxdCarkit:(%u) is invalid ",
            Qualified("SwitchRxPortBroadcast").c_str(), main, diversity);
        Fail(4005, "Rx Route" + std::to_string(route), "SwitchRxPortBroadcast");
    }
    const auto index = static_cast<uint16_t>(band - 1);
    m_item.RfPortHandle().SwitchRxPortBroadcast(index, static_cast<int8_t>(main),
                                                static_cast<int8_t>(diversity));
    m_item.RfPortHandle().ConfigRxBroadcastCableLossForCarkits(index, static_cast<int8_t>(main),
                                                               static_cast<int8_t>(diversity));
}

// Builds one judged case per test case, in the same order, and judges copies of the records. Cases
// without records are passed on with an empty report list.
bool LteNsftMpV5RxRun::Check(int logType) {
    std::vector<LteNsftV5MultiPortTestCase> list;
    const auto& cases = m_item.m_testCases;
    for (size_t i = 0; i < cases.size(); ++i) {
        const LteNsftBaseTestCase& tc = cases[i];
        LteNsftV5MultiPortTestCase c;
        c.caseNumber = static_cast<uint8_t>(tc.number);
        c.band = tc.bandNumber;
        c.sweep = tc.operation != 0 ? 1 : 0;
        c.dlFrequency = tc.downlinkFrequency;
        // Caps the loop at the five steps of a record; a case of 3 steps gives 3 powers and a
        // stepCount of 3.
        const uint32_t steps = std::min<uint32_t>(lte_nsft_v2::RxStepCount(tc), kLteNsftV5RxSteps);
        for (uint32_t s = 0; s < steps; ++s) {
            c.berCheck[s] = tc.rx.maps[0][s];
            c.rsrpCheck[s] = tc.rx.maps[1][s];
            c.rsrqCheck[s] = tc.rx.maps[2][s];
            c.rssiCheck[s] = tc.rx.maps[3][s];
            c.powers.bothBothPower.push_back(static_cast<float>(lte_nsft_v2::RxStepPower(tc, s)));
        }
        c.powers.stepCount = static_cast<uint8_t>(steps);
        // Runs after the powers and check flags are filled, so the hook can replace them, and
        // before the reports are added, so their steps are still cut to the count taken above.
        if (m_judgedCaseAdjust) {
            m_judgedCaseAdjust(i, c);
        }
        if (i < m_records.size()) {
            for (const LteNsftV5RxRouteReport& r : m_records[i]) {
                LteNsftV5RxRouteReport kept = r;
                // Only the steps the case has are judged.
                kept.stepReports.resize(steps);
                kept.Resize(steps);
                c.rxRouteReports.push_back(kept);
            }
        }
        list.push_back(c);
    }
    const bool passed = JudgeLteNsftMpV5Rx(m_item.m_owner, m_item.m_handleId, m_item.m_errorStatus,
                                           list, RxBandwidths(), logType);
    // The records keep the check's marks: which steps were judged and which failed.
    for (size_t i = 0; i < list.size() && i < m_records.size(); ++i) {
        for (size_t r = 0; r < list[i].rxRouteReports.size() && r < m_records[i].size(); ++r) {
            const LteNsftV5RxRouteReport& judged = list[i].rxRouteReports[r];
            m_records[i][r].failedSteps = judged.failedSteps;
            m_records[i][r].judgedSteps = judged.judgedSteps;
        }
    }
    // The judge returns true for a pass, whereas this method returns true for a failure.
    return !passed;
}

// Records of routes 4, 1, 4, with route 4 at two bandwidths, become 1, 4, 4, the two of route 4 in
// their former order. Records move, so references from RouteRecord must be fetched again
// afterwards.
void LteNsftMpV5RxRun::SortRecordsByRoute() {
    for (std::vector<LteNsftV5RxRouteReport>& records : m_records) {
        std::stable_sort(records.begin(), records.end(),
                         [](const LteNsftV5RxRouteReport& a, const LteNsftV5RxRouteReport& b) {
                             return a.rxRoute < b.rxRoute;
                         });
    }
}

}  // namespace QUORCalibrationLibrary
