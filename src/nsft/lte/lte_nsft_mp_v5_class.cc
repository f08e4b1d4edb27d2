#include "nsft/lte/lte_nsft_mp_v5_class.h"

#include <algorithm>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/config_rows.h"
#include "items/base/lte/quor_cal_lib_target_lte_rf_stop_helper.h"
#include "nsft/lte/lte_nsft_base_rules.h"
#include "nsft/lte/lte_nsft_base_temperature.h"
#include "nsft/lte/lte_nsft_mp_v5_config_rows.h"
#include "nsft/lte/lte_nsft_mp_v5_rx_check.h"
#include "nsft/lte/lte_nsft_v2_check.h"
#include "nsft/lte/lte_nsft_v2_list.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kClass[] = "QUORCalibrationLibrary::CLteNsftV5MultiPortClass::";
// The routes of a band table the car-kit walks and the arrangement visit.
constexpr size_t kVisitedTxRoutes = 20;
constexpr size_t kVisitedRxRoutes = 40;

std::string Qualified(const char* method) {
    return std::string(kClass) + method;
}

}  // namespace

CLteNsftV5MultiPortClass::CLteNsftV5MultiPortClass(IItemHandle* owner, uint32_t handleId,
                                                   bool twoPortNsft, bool constructVirtualBases)
    : CLteNsftV5Class(owner, handleId, twoPortNsft, constructVirtualBases) {
    m_startBanner = "-------------- LTE Multi-Port NSFT V5 start --------------";
    m_endBanner = "--------------- LTE Multi-Port NSFT V5 end ---------------";
}

void CLteNsftV5MultiPortClass::FailMp(int32_t code, const std::string& detail, const char* method) {
    m_errorStatus.SetError(code, detail.empty() ? nullptr : detail.c_str());
    LogError(m_handleId, "%s() %s", Qualified(method).c_str(), m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

void CLteNsftV5MultiPortClass::ParseNsftConfig() {
    CLteNsftV5Class::ParseNsftConfig();
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus, 1002);
    m_disableRxPortBroadcast = reader.Flag(lte_nsft_mp_v5_rows::kDisableRxPortBroadcast);
}

void CLteNsftV5MultiPortClass::GetInstrumentSpecificSetting() {
    Log(m_handleId, "CLteNsftV5MultiPortClass::GetInstrumentSpecificSetting()");
    CLteNsftV5Class::GetInstrumentSpecificSetting();
}

void CLteNsftV5MultiPortClass::TakeSpecificSettings(const LteNsftSpecificSettings& settings) {
    CLteNsftV5Class::TakeSpecificSettings(settings);
    m_mergedRxSupported = settings.broadcastSupported != 0;
}

uint8_t CLteNsftV5MultiPortClass::CarkitOf(uint16_t route, uint8_t path, const char* method,
                                           const char* what) {
    const uint8_t carkit = Carkits().GetCarkit(route, path);
    if (carkit < kLteNsftMpCarkits) {
        return carkit;
    }
    // 255 is the mapping's "no car kit"; any other value past 13 names no port either.
    LogError(m_handleId, "CLteNsftV5MultiPortClass::%s GetCarkit error!", method);
    FailMp(4005, std::string(what) + std::to_string(route), method);
}

void CLteNsftV5MultiPortClass::RemapTestRouteByCarkit() {
    Log(m_handleId, "CLteNsftV5MultiPortClass::RemapTestRouteByCarkit()");
    for (const LteNsftBaseTestCase& tc : m_testCases) {
        RemapTxRouteByCarkit(tc.bandNumber);
        RemapRxRouteByCarkit(tc.bandNumber);
    }
}

template <typename Visit>
void CLteNsftV5MultiPortClass::ForBandRoutes(const LteCompensationRouteTable& table, uint16_t band,
                                             Visit visit) {
    const S_LTE_COMPENSATION_ROUTE_ENTRY_T& entry = table.at(GetBandIndexByNumber(band));
    const size_t count = std::min<size_t>(entry.routeCount, kVisitedTxRoutes);
    for (size_t i = 0; i < count; ++i) {
        visit(entry.routes[i]);
    }
}

void CLteNsftV5MultiPortClass::RemapTxRouteByCarkit(uint16_t band) {
    ForBandRoutes(m_txRoutes, band, [this](uint16_t route) {
        const uint8_t carkit =
            CarkitOf(route, kLteNsftMpPathTx, "RemapTxRouteByCarkit", "Tx Route");
        LteNsftMpAddRoute(m_carkitRoutes.tx[carkit], route);
    });
}

void CLteNsftV5MultiPortClass::RemapRxRouteByCarkit(uint16_t band) {
    ForBandRoutes(m_rxRoutes, band, [this](uint16_t route) {
        const uint8_t main = CarkitOf(route, kLteNsftMpPathRxm, "RemapRxRouteByCarkit", "Rx Route");
        // A route already listed for its main path is not looked up again.
        if (!LteNsftMpAddRoute(m_carkitRoutes.rxm[main], route)) {
            return;
        }
        const uint8_t diversity =
            CarkitOf(route, kLteNsftMpPathRxd, "RemapRxRouteByCarkit", "Rx Route");
        LteNsftMpAddRoute(m_carkitRoutes.rxd[diversity], route);
    });
}

void CLteNsftV5MultiPortClass::StartTest() {
    Log(m_handleId, "CLteNsftV5MultiPortClass::StartTest()");
    ClearNsftArrangement();
    // A retry is judged on its own measurements only: the partial Tx results and the Rx
    // records of a former run go.
    m_pendingTx.clear();
    m_rxRecords.assign(m_testCases.size(), {});
    RemapTestRouteByCarkit();
    for (size_t b = 0; b < m_common.txMeasurementBandwidths.size(); ++b) {
        Log(m_handleId, "<<<<< Bandwidth(RB): %2d Test >>>>>",
            static_cast<int>(LteBandwidthIndexToRbCount(m_common.txMeasurementBandwidths[b])));
        TrxTestByBandWidth(b);
    }
    MergePendingTxResults();
    if (m_owner->GetStartConfig().LTE_NSFT_RX() != 0) {
        StartRxTest();
    }
    m_owner->CheckIfUserTerminate();
}

void CLteNsftV5MultiPortClass::TrxTestByBandWidth(size_t bandwidthIndex) {
    Log(m_handleId, "CLteNsftV5MultiPortClass::TrxTestByBandWidth()");
    m_owner->CheckIfUserTerminate();
    TesterPresettngSyncTest(m_common.txMeasurementBandwidths[bandwidthIndex]);
    m_combinations = LteNsftMpCombinations(m_carkitRoutes);
    for (const LteNsftMpCarkitCombination& combination : m_combinations) {
        TrxTestByCarkit(bandwidthIndex, combination);
    }
}

void CLteNsftV5MultiPortClass::TrxTestByCarkit(size_t bandwidthIndex,
                                               const LteNsftMpCarkitCombination& combination) {
    Log(m_handleId,
        "CLteNsftV5MultiPortClass::TrxTestByCarkit() TX carkit:(%u), RX/RXD carkit:(%u/%u)",
        combination.tx, combination.rx, combination.rxd);
    m_current = combination;
    m_currentTestCase = 0;
    while (m_currentTestCase < m_testCases.size()) {
        TrxTestByTestCase(bandwidthIndex);
        if (!Combining()) {
            ++m_currentTestCase;
        }
    }
}

bool CLteNsftV5MultiPortClass::NeedArrangeTestCase(const LteNsftBaseTestCase& tc) {
    const S_LTE_COMPENSATION_ROUTE_ENTRY_T& entry = m_txRoutes.at(tc.bandIndex);
    const size_t count = std::min<size_t>(entry.routeCount, kVisitedTxRoutes);
    for (size_t i = 0; i < count; ++i) {
        if (Carkits().GetCarkit(entry.routes[i], kLteNsftMpPathTx) == m_current.tx) {
            return true;
        }
    }
    return false;
}

LteNsftV2BandInfo CLteNsftV5MultiPortClass::BandInfo(const LteNsftBaseTestCase& tc) {
    LteNsftV2BandInfo band = CLteNsftV5Class::BandInfo(tc);
    std::vector<LteNsftV2TxRoute> kept;
    for (const LteNsftV2TxRoute& route : band.txRoutes) {
        if (Carkits().GetCarkit(route.route, kLteNsftMpPathTx) == m_current.tx) {
            kept.push_back(route);
        }
    }
    band.txRoutes = kept;
    // The list only synchronises the phone's downlink: one Rx route does; the Rx figures are
    // measured route by route later.
    if (band.rxRoutes.size() > 1) {
        band.rxRoutes.resize(1);
    }
    return band;
}

void CLteNsftV5MultiPortClass::SwitchPlanPorts(LteNsftV2Plan& plan) {
    const auto band = static_cast<uint16_t>(plan.Instrument().bands[0].band - 1);
    RfPortHandle().SwitchTxPortAndConfigCableLoss(band, static_cast<int8_t>(m_current.tx), 1, 1);
    const LteNsftTrxFrequency& first = plan.Request().slots[0].frequencies[0];
    // The downlink of the plan reaches the phone through the main car kit of its first case's
    // Rx route (every route has one: the car-kit walk refused any without).
    uint8_t rx = m_current.rx;
    if (first.rxRouteCount > 0) {
        rx = CarkitOf(first.rxRoutes[0], kLteNsftMpPathRxm, "ExecuteNsftPlan", "Rx Route");
    }
    RfPortHandle().SwitchRxPortAndConfigCableLoss(band, static_cast<int8_t>(rx), 1, 1, false);
}

void CLteNsftV5MultiPortClass::FillInListModeResults(const LteNsftV2Plan& plan,
                                                     const LteNsftPlanConfirm&,
                                                     const LteNsftPlanTxResults& results) {
    Log(m_handleId, "CLteNsftV5MultiPortClass::FillInTxListModeResults()");
    const size_t first = m_pendingTx.size();
    if (auto failed = FillLteNsftV2TxResults(plan, results, m_pendingTx)) {
        FailList(failed->code, failed->detail, "FillInTxListModeResults");
    }
    for (size_t i = first; i < m_pendingTx.size(); ++i) {
        const LteNsftTxResult& r = m_pendingTx[i];
        Log(m_handleId,
            "CLteNsftV5MultiPortClass::FillInTxListModeResults() TX BandWidth(RB):(%2d) Test "
            "Case:(%2d) Band:(%2d)",
            static_cast<int>(LteBandwidthIndexToRbCount(r.txBandwidth)), r.testCaseIndex, r.band);
    }
}

void CLteNsftV5MultiPortClass::MergePendingTxResults() {
    for (const uint8_t code : m_common.txMeasurementBandwidths) {
        for (const LteNsftBaseTestCase& tc : m_testCases) {
            if (IsRxOnlyBand(tc.bandIndex)) {
                continue;
            }
            std::optional<LteNsftTxResult> merged =
                LteNsftMpMergeTxResults(m_pendingTx, tc.number, tc.bandNumber, code);
            if (!merged) {
                LogError(m_handleId, "Test case %u: more than %zu Tx routes measured", tc.number,
                         kLteNsftListRoutes);
                FailMp(3000, "more than 8 TX routes", "StartTest");
            }
            m_v2TxResults.push_back(*merged);
        }
    }
}

void CLteNsftV5MultiPortClass::StartRxTest() {
    Log(m_handleId, "CLteNsftV5MultiPortClass::StartRxTest()");
    m_owner->CheckIfUserTerminate();
    for (const LteNsftBaseTestCase& tc : m_testCases) {
        m_owner->CheckIfUserTerminate();
        StartRxTraditionalTest(tc);
    }
}

void CLteNsftV5MultiPortClass::StartRxTraditionalTest(const LteNsftBaseTestCase& tc) {
    Log(m_handleId, "CLteNsftV5MultiPortClass::StartRxTraditionalTest()");
    const S_LTE_COMPENSATION_ROUTE_ENTRY_T& entry = m_rxRoutes.at(tc.bandIndex);
    TesterRxTestCaseSettingSyncTest(tc);
    const size_t count = std::min<size_t>(entry.routeCount, kVisitedRxRoutes);
    for (size_t i = 0; i < count; ++i) {
        RxTestByRouteAndCarkit(tc, entry.routes[i]);
    }
}

size_t CLteNsftV5MultiPortClass::CaseIndexOf(const LteNsftBaseTestCase& tc) const {
    for (size_t i = 0; i < m_testCases.size(); ++i) {
        if (&m_testCases[i] == &tc || m_testCases[i].number == tc.number) {
            return i;
        }
    }
    return m_testCases.size();
}

LteNsftV5RxRouteReport& CLteNsftV5MultiPortClass::RecordOf(size_t caseIndex, uint16_t route) {
    if (m_rxRecords.size() < m_testCases.size()) {
        m_rxRecords.resize(m_testCases.size());
    }
    std::vector<LteNsftV5RxRouteReport>& records = m_rxRecords.at(caseIndex);
    for (LteNsftV5RxRouteReport& r : records) {
        if (r.rxRoute == route && r.bandwidth == m_common.rxMeasurementBandwidth) {
            return r;
        }
    }
    records.emplace_back();
    return records.back();
}

uint32_t CLteNsftV5MultiPortClass::CheckedRxSteps(const LteNsftBaseTestCase& tc, uint16_t route) {
    const uint32_t steps = lte_nsft_v2::RxStepCount(tc);
    if (steps > kLteNsftV5RxSteps) {
        // A route's record holds five steps: a sixth would be measured and judged nowhere.
        LogError(m_handleId, "Test case %u: %u Rx steps, a route record holds %zu", tc.number,
                 steps, kLteNsftV5RxSteps);
        FailMp(3000,
               ErrorDetailTestCase(tc.number, tc.bandNumber,
                                   ("Rx Route" + std::to_string(route)).c_str(), nullptr,
                                   kLteNsftMpNoCarkit, kLteNsftMpNoCarkit, kLteNsftMpNoCarkit),
               "RxTestByRouteAndCarkit");
    }
    return steps;
}

void CLteNsftV5MultiPortClass::RxTestByRouteAndCarkit(const LteNsftBaseTestCase& tc,
                                                      uint16_t route) {
    const size_t index = CaseIndexOf(tc);
    if (index >= m_testCases.size()) {
        FailMp(3000, ErrorDetailIndexOutOfRange("test case"), "RxTestByRouteAndCarkit");
    }
    LteNsftV5RxRouteReport& record = RecordOf(index, route);
    record.bandwidth = m_common.rxMeasurementBandwidth;
    record.rxRoute = route;
    record.carkits = {Carkits().GetCarkit(route, kLteNsftMpPathRxm),
                      Carkits().GetCarkit(route, kLteNsftMpPathRxd)};
    // A retry measures into fresh steps.
    record.stepReports.assign(kLteNsftV5RxSteps, LteNsftV5RxStepReport{});
    record.failedSteps.clear();
    record.stepRetryNo.clear();
    record.judgedSteps.clear();
    record.Resize(kLteNsftV5RxSteps);
    if (!m_disableRxPortBroadcast && m_mergedRxSupported) {
        RxmRxdTestRunMerged(tc, route, record);
    } else {
        RxmRxdTestRunSeparately(tc, route, record);
    }
}

void CLteNsftV5MultiPortClass::MeasureRxSteps(const LteNsftBaseTestCase& tc, uint16_t route,
                                              uint32_t steps, uint8_t mask,
                                              LteNsftV5RxRouteReport& record) {
    for (uint32_t i = 0; i < steps; ++i) {
        const double power = lte_nsft_v2::RxStepPower(tc, i);
        m_owner->CheckIfUserTerminate();
        LteNsftRxStepResult measured{};
        RunRxTest(tc, i, measured, power, route);
        LogLteTemperature(m_owner, m_handleId, m_errorStatus);
        LteNsftMpStoreRxStep(record.stepReports.at(i), i, measured, mask);
    }
}

void CLteNsftV5MultiPortClass::RxmRxdTestRunSeparately(const LteNsftBaseTestCase& tc,
                                                       uint16_t route,
                                                       LteNsftV5RxRouteReport& record) {
    Log(m_handleId, "%s()", Qualified("RxmRxdTestRunSeparately").c_str());
    const uint32_t steps = CheckedRxSteps(tc, route);
    const int id = static_cast<int>(m_handleId);
    for (int pass = 0; pass < 2; ++pass) {
        // Each path's car kit is checked before its port is switched: a path without one would
        // be measured on whatever port was switched last.
        const uint8_t main =
            CarkitOf(route, kLteNsftMpPathRxm, "RxmRxdTestRunSeparately", "Rx Route");
        const uint8_t diversity =
            CarkitOf(route, kLteNsftMpPathRxd, "RxmRxdTestRunSeparately", "Rx Route");
        Log(m_handleId,
            "CLteNsftV5MultiPortClass::RxmRxdTestRunSeparately() band = %d, rx comp_route = %d, "
            "rx carkit = %d, rxd carkit = %d",
            tc.bandNumber, route, main, diversity);
        const uint8_t carkit = pass == 0 ? main : diversity;
        RfPortHandle().SwitchRxPortAndConfigCableLoss(static_cast<uint16_t>(tc.bandNumber - 1),
                                                      static_cast<int8_t>(carkit), 0, 0, false);
        Calls().VANTIX_LTE_NSFT_ChangeCellPower_r(id, m_common.downlinkSyncPowerDbm);
        CQUORCalLibTargetLteRfStopHelper stop(m_handleId);
        LogLteTemperature(m_owner, m_handleId, m_errorStatus);
        DutRxTestCaseSyncTest(tc, pass == 0, pass == 1, route);
        MeasureRxSteps(tc, route, steps, pass == 0 ? kLteNsftMpMaskRxm : kLteNsftMpMaskRxd, record);
    }
}

void CLteNsftV5MultiPortClass::RxmRxdTestRunMerged(const LteNsftBaseTestCase& tc, uint16_t route,
                                                   LteNsftV5RxRouteReport& record) {
    Log(m_handleId, "%s()", Qualified("RxmRxdTestRunMerged").c_str());
    const uint32_t steps = CheckedRxSteps(tc, route);
    Log(m_handleId,
        "CLteNsftV5MultiPortClass::RxmRxdTestRunMerged() band = %d, rx comp_route = %d, rx "
        "carkit = %d, rxd carkit = %d",
        tc.bandNumber, route, Carkits().GetCarkit(route, kLteNsftMpPathRxm),
        Carkits().GetCarkit(route, kLteNsftMpPathRxd));
    SwitchRxPortBroadcast(tc.bandNumber, route);
    Calls().VANTIX_LTE_NSFT_ChangeCellPower_r(static_cast<int>(m_handleId),
                                              m_common.downlinkSyncPowerDbm);
    CQUORCalLibTargetLteRfStopHelper stop(m_handleId);
    DutRxTestCaseSyncTest(tc, true, true, route);
    MeasureRxSteps(tc, route, steps, kLteNsftMpMaskRxm | kLteNsftMpMaskRxd, record);
}

void CLteNsftV5MultiPortClass::SwitchRxPortBroadcast(uint16_t band, uint16_t route) {
    const uint8_t main = Carkits().GetCarkit(route, kLteNsftMpPathRxm);
    const uint8_t diversity = Carkits().GetCarkit(route, kLteNsftMpPathRxd);
    if (main >= kLteNsftMpCarkits || diversity >= kLteNsftMpCarkits) {
        // Measuring on the ports switched last would judge another connection's figures.
        Log(m_handleId, "%s() rxmCarkit:(%u) rxdCarkit:(%u) is invalid ",
            Qualified("SwitchRxPortBroadcast").c_str(), main, diversity);
        FailMp(4005, "Rx Route" + std::to_string(route), "SwitchRxPortBroadcast");
    }
    const auto index = static_cast<uint16_t>(band - 1);
    RfPortHandle().SwitchRxPortBroadcast(index, static_cast<int8_t>(main),
                                         static_cast<int8_t>(diversity));
    RfPortHandle().ConfigRxBroadcastCableLossForCarkits(index, static_cast<int8_t>(main),
                                                        static_cast<int8_t>(diversity));
}

bool CLteNsftV5MultiPortClass::StartRxCheck() {
    Log(m_handleId, "CLteNsftV5MultiPortClass::StartRxCheck()");
    std::vector<LteNsftV5MultiPortTestCase> list;
    for (size_t i = 0; i < m_testCases.size(); ++i) {
        const LteNsftBaseTestCase& tc = m_testCases[i];
        LteNsftV5MultiPortTestCase c;
        c.caseNumber = static_cast<uint8_t>(tc.number);
        c.band = tc.bandNumber;
        c.sweep = tc.operation != 0 ? 1 : 0;
        c.dlFrequency = tc.downlinkFrequency;
        const uint32_t steps = std::min<uint32_t>(lte_nsft_v2::RxStepCount(tc), kLteNsftV5RxSteps);
        for (uint32_t s = 0; s < steps; ++s) {
            c.berCheck[s] = tc.rx.maps[0][s];
            c.rsrpCheck[s] = tc.rx.maps[1][s];
            c.rsrqCheck[s] = tc.rx.maps[2][s];
            c.rssiCheck[s] = tc.rx.maps[3][s];
            c.powers.bothBothPower.push_back(static_cast<float>(lte_nsft_v2::RxStepPower(tc, s)));
        }
        c.powers.stepCount = static_cast<uint8_t>(steps);
        if (i < m_rxRecords.size()) {
            for (const LteNsftV5RxRouteReport& r : m_rxRecords[i]) {
                LteNsftV5RxRouteReport kept = r;
                // Only the steps the case has are judged.
                kept.stepReports.resize(steps);
                kept.Resize(steps);
                c.rxRouteReports.push_back(kept);
            }
        }
        list.push_back(c);
    }
    const bool passed = JudgeLteNsftMpV5Rx(m_owner, m_handleId, m_errorStatus, list,
                                           m_common.rxMeasurementBandwidth);
    // The records keep the check's marks: which steps were judged and which failed.
    for (size_t i = 0; i < list.size() && i < m_rxRecords.size(); ++i) {
        for (size_t r = 0; r < list[i].rxRouteReports.size() && r < m_rxRecords[i].size(); ++r) {
            const LteNsftV5RxRouteReport& judged = list[i].rxRouteReports[r];
            m_rxRecords[i][r].failedSteps = judged.failedSteps;
            m_rxRecords[i][r].judgedSteps = judged.judgedSteps;
        }
    }
    return !passed;
}

}  // namespace QUORCalibrationLibrary
