/*
 * Runs the multi-port V5 LTE NSFT by sorting each band's routes by car kit, measuring Tx once per
 * car-kit combination and then Rx route by route. StartTest fixes the order: the car-kit walk
 * fills m_carkitRoutes, each bandwidth derives its combinations from it, and the Rx test follows
 * if the start configuration asks for it. The combination in progress sits in m_current, which the
 * arrangement, the port switching and the bypass logging all read. Partial Tx results collect in
 * m_pendingTx and are merged per case and bandwidth into m_v2TxResults after the last bandwidth.
 * Rx measuring, its records and its check are left to m_rx.
 */
#include "nsft/lte/lte_nsft_mp_v5_class.h"

#include <algorithm>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/lte/quor_cal_lib_target_lte_rf_stop_helper.h"
#include "nsft/lte/lte_nsft_base_rules.h"
#include "nsft/lte/lte_nsft_base_temperature.h"
#include "nsft/lte/lte_nsft_mp_v5_config_rows.h"
#include "nsft/lte/lte_nsft_mp_v5_rx_check.h"
#include "nsft/lte/lte_nsft_v2_check.h"
#include "nsft/lte/lte_nsft_v2_list.h"

namespace QUORCalibrationLibrary {
namespace {

// The routes of a band table the car-kit walks and the arrangement visit.
constexpr size_t kVisitedTxRoutes = 20;
// Bounds the routes StartRxTraditionalTest measures one by one. The car-kit walk and the
// arrangement stop at the 20 above, for the Rx table as well as the Tx table.
constexpr size_t kVisitedRxRoutes = 40;

}  // namespace

CLteNsftV5MultiPortClass::CLteNsftV5MultiPortClass(IItemHandle* owner, uint32_t handleId,
                                                   bool twoPortNsft, bool constructVirtualBases)
    : CLteNsftV5Class(owner, handleId, twoPortNsft, constructVirtualBases),
      m_rx(*this, {"CLteNsftV5MultiPortClass",
                   "CLteNsftV5MultiPortClass::RxmRxdTestRunSeparately() band = %d, rx comp_route "
                   "= %d, rx carkit = %d, rxd carkit = %d",
                   "CLteNsftV5MultiPortClass::RxmRxdTestRunMerged() band = %d, rx comp_route = "
                   "%d, rx carkit = %d, rxd carkit = %d"}) {
    m_startBanner = "-------------- LTE Multi-Port NSFT V5 start --------------";
    m_endBanner = "--------------- LTE Multi-Port NSFT V5 end ---------------";
}

// Merged Rx depends on two inputs from different sources: this configuration flag, and the
// broadcast support that TakeSpecificSettings receives. Each method sets its own input and hands
// the other's current value back, so neither overwrites what the other stored, whichever runs
// first.
void CLteNsftV5MultiPortClass::ParseNsftConfig() {
    CLteNsftV5Class::ParseNsftConfig();
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus, 1002);
    m_rx.SetMergedRx(m_rx.MergedRxSupported(),
                     reader.Flag(lte_nsft_mp_v5_rows::kDisableRxPortBroadcast));
}

void CLteNsftV5MultiPortClass::GetInstrumentSpecificSetting() {
    Log(m_handleId, "CLteNsftV5MultiPortClass::GetInstrumentSpecificSetting()");
    CLteNsftV5Class::GetInstrumentSpecificSetting();
}

void CLteNsftV5MultiPortClass::TakeSpecificSettings(const LteNsftSpecificSettings& settings) {
    CLteNsftV5Class::TakeSpecificSettings(settings);
    m_rx.SetMergedRx(settings.broadcastSupported != 0, m_rx.BroadcastDisabled());
}

uint8_t CLteNsftV5MultiPortClass::CarkitOf(uint16_t route, uint8_t path, const char* method,
                                           const char* what) {
    return m_rx.CarkitOf(route, path, method, what);
}

void CLteNsftV5MultiPortClass::RemapTestRouteByCarkit() {
    Log(m_handleId, "CLteNsftV5MultiPortClass::RemapTestRouteByCarkit()");
    // Several test cases may share a band, which is then walked again. LteNsftMpAddRoute reports a
    // route that is already listed, so the repeat adds no second entry.
    for (const LteNsftBaseTestCase& tc : m_testCases) {
        RemapTxRouteByCarkit(tc.bandNumber);
        RemapRxRouteByCarkit(tc.bandNumber);
    }
}

// Takes a band number, not an index, and converts it before the lookup. A table entry that counts
// 25 routes has its first 20 visited; one that counts none calls visit not at all.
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
    m_rx.Reset(m_testCases.size());
    // This has to precede the bandwidth loop: the combinations are built from the lists filled
    // here, and with empty lists there would be no car-kit routes to combine.
    RemapTestRouteByCarkit();
    for (size_t b = 0; b < m_common.txMeasurementBandwidths.size(); ++b) {
        Log(m_handleId, "<<<<< Bandwidth(RB): %2d Test >>>>>",
            static_cast<int>(LteBandwidthIndexToRbCount(m_common.txMeasurementBandwidths[b])));
        TrxTestByBandWidth(b);
    }
    // A case whose Tx routes lie on several car kits is measured in parts, one per combination, so
    // its results can be joined only when the whole loop is done.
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
    // The loop below walks this member by reference, so nothing called from it may reassign or
    // resize the list. TrxTestByCarkit copies the entry into m_current before using it further.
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
    // Must be set before the first case is arranged, since NeedArrangeTestCase and BandInfo choose
    // routes by m_current.tx.
    m_current = combination;
    m_currentTestCase = 0;
    while (m_currentTestCase < m_testCases.size()) {
        TrxTestByTestCase(bandwidthIndex);
        // While Combining() holds, the index is not moved here, so TrxTestByTestCase has to
        // advance m_currentTestCase itself; otherwise this loop would not end.
        if (!Combining()) {
            ++m_currentTestCase;
        }
    }
}

// A case takes part in a combination if at least one of its band's visited Tx routes is on the
// current Tx car kit. With routes on kits 0 and 1 it is arranged under both, each time with just
// the routes BandInfo keeps. The Rx car kits play no part in the choice.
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

// Narrows the base class's band to the Tx routes on the current car kit, in their original order.
// The rest are measured under the combinations of their own car kits and joined in
// MergePendingTxResults.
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

bool CLteNsftV5MultiPortClass::LogsRouteBypass(const LteNsftBaseTestCase& tc, bool rx,
                                               uint16_t route) {
    if (!rx) {
        return Carkits().GetCarkit(route, kLteNsftMpPathTx) == m_current.tx;
    }
    const S_LTE_COMPENSATION_ROUTE_ENTRY_T& entry = m_rxRoutes.at(tc.bandIndex);
    // The Rx route logged is the first one of the case's route group: group 0 starts at index 0,
    // group 2 at twice kLteNsftTrxRoutes. Both bounds are tested before the array is read, so a
    // group beyond the table answers false.
    const size_t first = static_cast<size_t>(tc.rxRouteGroup) * kLteNsftTrxRoutes;
    return first < entry.routeCount && first < kVisitedTxRoutes && entry.routes[first] == route;
}

void CLteNsftV5MultiPortClass::SwitchPlanPorts(LteNsftV2Plan& plan) {
    // The port calls take a zero-based band, so band 1 is passed as 0. The plan must hold at least
    // one band, one slot and one frequency, as the first of each is read without a test.
    const auto band = static_cast<uint16_t>(plan.Instrument().bands[0].band - 1);
    RfPortHandle().SwitchTxPortAndConfigCableLoss(band, static_cast<int8_t>(m_current.tx), 1, 1);
    const LteNsftTrxFrequency& first = plan.Request().slots[0].frequencies[0];
    // The downlink of the plan reaches the phone through the main car kit of its first case's
    // Rx route (every route has one: the car-kit walk refused any without).
    uint8_t rx = m_current.rx;
    // Without an Rx route in the first frequency, the combination's own Rx car kit stays in use.
    if (first.rxRouteCount > 0) {
        rx = CarkitOf(first.rxRoutes[0], kLteNsftMpPathRxm, "ExecuteNsftPlan", "Rx Route");
    }
    RfPortHandle().SwitchRxPortAndConfigCableLoss(band, static_cast<int8_t>(rx), 1, 1, false);
}

void CLteNsftV5MultiPortClass::FillInListModeResults(const LteNsftV2Plan& plan,
                                                     const LteNsftPlanConfirm&,
                                                     const LteNsftPlanTxResults& results) {
    Log(m_handleId, "CLteNsftV5MultiPortClass::FillInTxListModeResults()");
    // Results are appended behind those of earlier plans, so the old size marks where this plan's
    // begin and the log loop does not repeat the others. They go to m_pendingTx rather than
    // m_v2TxResults because they may cover only part of a case's routes.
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

// Gives one joined result per tested case and bandwidth, ordered by bandwidth and then by case.
// Three cases at two bandwidths, none left out, yield six entries.
void CLteNsftV5MultiPortClass::MergePendingTxResults() {
    for (size_t b = 0; b < m_common.txMeasurementBandwidths.size(); ++b) {
        const uint8_t code = m_common.txMeasurementBandwidths[b];
        for (const LteNsftBaseTestCase& tc : m_testCases) {
            // The plans left the case out where it is not tested, and the check skips it there.
            if (IsRxOnlyBand(tc.bandIndex) || !IsTestCaseBandwidth(tc, static_cast<uint8_t>(b))) {
                continue;
            }
            std::optional<LteNsftTxResult> merged =
                LteNsftMpMergeTxResults(m_pendingTx, tc.number, tc.bandNumber, code);
            // An empty result stands for more Tx routes than one result can hold. The push below
            // dereferences it, so control must not come back from Fail.
            if (!merged) {
                LogError(m_handleId, "Test case %u: more than %zu Tx routes measured", tc.number,
                         kLteNsftListRoutes);
                m_rx.Fail(3000, "more than 8 TX routes", "StartTest");
            }
            m_v2TxResults.push_back(*merged);
        }
    }
}

void CLteNsftV5MultiPortClass::StartRxTest() {
    Log(m_handleId, "CLteNsftV5MultiPortClass::StartRxTest()");
    m_owner->CheckIfUserTerminate();
    for (const LteNsftBaseTestCase& tc : m_testCases) {
        // Asked again before each case, so a user's stop takes effect between cases and not just
        // at the start of the Rx test.
        m_owner->CheckIfUserTerminate();
        StartRxTraditionalTest(tc);
    }
}

void CLteNsftV5MultiPortClass::StartRxTraditionalTest(const LteNsftBaseTestCase& tc) {
    Log(m_handleId, "CLteNsftV5MultiPortClass::StartRxTraditionalTest()");
    const S_LTE_COMPENSATION_ROUTE_ENTRY_T& entry = m_rxRoutes.at(tc.bandIndex);
    // The tester is set up once per case, ahead of the loop, and its routes are then measured
    // under that setting.
    TesterRxTestCaseSettingSyncTest(tc);
    const size_t count = std::min<size_t>(entry.routeCount, kVisitedRxRoutes);
    for (size_t i = 0; i < count; ++i) {
        RxTestByRouteAndCarkit(tc, entry.routes[i]);
    }
}

// This method and the three after it pass their arguments on to m_rx unchanged, so a change to the
// Rx sequence belongs there and not here.
void CLteNsftV5MultiPortClass::RxTestByRouteAndCarkit(const LteNsftBaseTestCase& tc,
                                                      uint16_t route) {
    m_rx.ByRouteAndCarkit(tc, route);
}

void CLteNsftV5MultiPortClass::RxmRxdTestRunSeparately(const LteNsftBaseTestCase& tc,
                                                       uint16_t route,
                                                       LteNsftV5RxRouteReport& record) {
    m_rx.Separately(tc, route, record);
}

void CLteNsftV5MultiPortClass::RxmRxdTestRunMerged(const LteNsftBaseTestCase& tc, uint16_t route,
                                                   LteNsftV5RxRouteReport& record) {
    m_rx.Merged(tc, route, record);
}

void CLteNsftV5MultiPortClass::SwitchRxPortBroadcast(uint16_t band, uint16_t route) {
    m_rx.SwitchRxPortBroadcast(band, route);
}

// Judges what m_rx has gathered. StartTest resets those records when it begins, so the check
// belongs after the run it is meant to judge.
bool CLteNsftV5MultiPortClass::StartRxCheck() {
    Log(m_handleId, "CLteNsftV5MultiPortClass::StartRxCheck()");
    return m_rx.Check();
}

}  // namespace QUORCalibrationLibrary
