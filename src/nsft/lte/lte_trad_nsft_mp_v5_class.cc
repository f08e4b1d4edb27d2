/*
 * Runs the step-by-step LTE test when each route must be switched to the port of its own car kit.
 * StartTest looks up the car kits, clears the Rx records and lets the base class run the Tx and Rx
 * halves, which come back here through the virtual methods. The Tx half fills the record it is
 * handed, while the Rx route records and their check are held by m_rx. CheckCarkits and the
 * measuring loops must keep the same route limits, or a path could be measured without having been
 * checked.
 */
#include "nsft/lte/lte_trad_nsft_mp_v5_class.h"

#include <algorithm>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "items/base/lte/quor_cal_lib_target_lte_rf_stop_helper.h"
#include "nsft/lte/lte_nsft_mp_v5_config_rows.h"
#include "nsft/lte/lte_trad_nsft_v5_rules.h"

namespace QUORCalibrationLibrary {
namespace {

// The Rx routes of a band a test case walks.
constexpr size_t kVisitedRxRoutes = 40;

}  // namespace

CLteTradNsftV5MultiPortClass::CLteTradNsftV5MultiPortClass(IItemHandle* owner, uint32_t handleId,
                                                           bool twoPortNsft,
                                                           bool constructVirtualBases)
    : CLteTradNsftV5Class(owner, handleId, twoPortNsft, constructVirtualBases),
      m_rx(*this, {"CLteTradNsftV5MultiPortClass",
                   "CLteTradNsftV5MultiPortClass::StartRxTraditionalTest() band = %d, rx "
                   "comp_route = %d, rx carkit = %d, rxd carkit = %d",
                   nullptr}) {
    // The base constructor has already written its own banners; these assignments run after it and
    // replace them.
    m_startBanner = "-------------- LTE Multi-Port Traditional NSFT V5 start --------------";
    m_endBanner = "--------------- LTE Multi-Port Traditional NSFT V5 end ---------------";
}

void CLteTradNsftV5MultiPortClass::ParseNsftConfig() {
    CLteTradNsftV5Class::ParseNsftConfig();
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus, 1002);
    // SetMergedRx takes both settings at once, so the merged flag is read back and passed in
    // unchanged. Only the broadcast setting is new here.
    m_rx.SetMergedRx(m_rx.MergedRxSupported(),
                     reader.Flag(lte_nsft_mp_v5_rows::kDisableRxPortBroadcast));
}

void CLteTradNsftV5MultiPortClass::TakeSpecificSettings(const LteNsftSpecificSettings& settings) {
    CLteTradNsftV5Class::TakeSpecificSettings(settings);
    // The counterpart of the call in ParseNsftConfig: the merged flag is new and the broadcast
    // setting is handed back as it was. The base call has to come first, because it stores the
    // value that MergedRxFlag returns.
    m_rx.SetMergedRx(MergedRxFlag() != 0, m_rx.BroadcastDisabled());
}

void CLteTradNsftV5MultiPortClass::CheckCarkits() {
    const StartConfigImage& start = m_owner->GetStartConfig();
    for (const LteNsftBaseTestCase& c : m_testCases) {
        // An Rx-only band is passed over before its Tx table is looked up. A half of the test that
        // is switched off is not checked either, so a car kit missing there does not stop the run.
        if (start.LTE_NSFT_TX() != 0 && !IsRxOnlyBand(c.bandIndex)) {
            const auto& table = m_txRoutes.at(c.bandIndex);
            const size_t routes = lte_trad_nsft_v5::MeasuredTxRouteCount(table.routeCount);
            for (size_t r = 0; r < routes; ++r) {
                // The returned car kit is dropped; the call is made for its failure when the route
                // has none.
                m_rx.CarkitOf(table.routes[r], kLteNsftMpPathTx, "ExecuteTraditionalTxTest",
                              "Tx Route");
            }
        }
        if (start.LTE_NSFT_RX() != 0) {
            const auto& table = m_rxRoutes.at(c.bandIndex);
            // The same cap as in StartRxTraditionalTest: of 45 routes the first 40 are checked
            // here and the same 40 are measured there.
            const size_t routes = std::min<size_t>(table.routeCount, kVisitedRxRoutes);
            for (size_t r = 0; r < routes; ++r) {
                m_rx.CarkitOf(table.routes[r], kLteNsftMpPathRxm, "StartRxTraditionalTest",
                              "Rx Route");
                m_rx.CarkitOf(table.routes[r], kLteNsftMpPathRxd, "StartRxTraditionalTest",
                              "Rx Route");
            }
        }
    }
}

void CLteTradNsftV5MultiPortClass::StartTest() {
    // A path without a car kit would be measured on whatever port was switched last: it is
    // refused before the phone or the instrument is told anything.
    CheckCarkits();
    // Reached only once every car kit is found, so a refused run leaves the former Rx records in
    // place.
    m_rx.Reset(m_testCases.size());
    CLteTradNsftV5Class::StartTest();
}

void CLteTradNsftV5MultiPortClass::StartTxTest() {
    Log(m_handleId, "CLteTradNsftV5MultiPortClass::StartTxTest()");
    // Unlike the one-port test it loads no per-route maximum power table.
    TxTestEveryBandwidth();
}

void CLteTradNsftV5MultiPortClass::ExecuteTraditionalTxTest(const LteNsftBaseTestCase& c, size_t b,
                                                            LteNsftTxResult& record) {
    const auto& table = m_txRoutes.at(c.bandIndex);
    Log(m_handleId,
        "CLteTradNsftV5MultiPortClass::ExecuteTraditionalTxTest(): Test Case[%d]: Band %d, "
        "UplinkFreq %d, Route Number %d",
        c.number + 1, c.bandNumber, c.uplinkFrequency, table.routeCount);
    BeginTxRecord(c, b, record);
    // The ports name a band by its number less one.
    const auto band = static_cast<uint16_t>(c.bandNumber - 1);
    const size_t routes = lte_trad_nsft_v5::MeasuredTxRouteCount(table.routeCount);
    for (size_t r = 0; r < routes; ++r) {
        const uint16_t route = table.routes[r];
        // The route is appended before it is measured, because TraditionalTxTestByRoute works on
        // the record's last route. BeginTxRecord leaves the record without routes, so the first
        // pass fills entry 0 and raises the count to 1.
        record.routes[record.routeCount].route = route;
        ++record.routeCount;
        const uint8_t carkit =
            m_rx.CarkitOf(route, kLteNsftMpPathTx, "ExecuteTraditionalTxTest", "Tx Route");
        Log(m_handleId,
            "CLteTradNsftV5MultiPortClass::ExecuteTraditionalTxTest() band = %d, tx comp_route = "
            "%d, tx carkit = %d",
            c.bandNumber, route, carkit);
        // SwitchTxTestCasePorts does nothing in this class, so the ports must be set here for each
        // route before its steps are measured.
        RfPortHandle().SwitchTxPortAndConfigCableLoss(band, static_cast<int8_t>(carkit), 0, 0);
        // The downlink that keeps the phone synchronised goes through the same car kit.
        RfPortHandle().SwitchRxPortAndConfigCableLoss(band, static_cast<int8_t>(carkit), 0, 0,
                                                      false);
        TraditionalTxTestByRoute(c, b, record);
    }
    // RF is stopped after the last route and not between routes. The sequencer is told as well, so
    // that it does not take the transmission as still running when the next test case begins.
    CQUORCalLibTargetLteRfStopHelper stop(m_handleId);
    m_sequencer.Stopped();
}

void CLteTradNsftV5MultiPortClass::StartRxTest() {
    Log(m_handleId, "CLteTradNsftV5MultiPortClass::StartRxTest()");
    m_owner->CheckIfUserTerminate();
    TesterPreSettingTraditionalRxTest();
    for (const LteNsftBaseTestCase& c : m_testCases) {
        m_owner->CheckIfUserTerminate();
        StartRxTraditionalTest(c);
    }
}

void CLteTradNsftV5MultiPortClass::StartRxTraditionalTest(const LteNsftBaseTestCase& c) {
    Log(m_handleId, "CLteTradNsftV5MultiPortClass::StartRxTraditionalTest()");
    TesterRxTestCaseSettingSyncTest(c);
    const auto& table = m_rxRoutes.at(c.bandIndex);
    const size_t routes = std::min<size_t>(table.routeCount, kVisitedRxRoutes);
    for (size_t r = 0; r < routes; ++r) {
        RxTestByRouteAndCarkit(c, table.routes[r]);
    }
}

void CLteTradNsftV5MultiPortClass::RxTestByRouteAndCarkit(const LteNsftBaseTestCase& c,
                                                          uint16_t route) {
    m_rx.ByRouteAndCarkit(c, route);
}

void CLteTradNsftV5MultiPortClass::RxmRxdTestRunSeparately(const LteNsftBaseTestCase& c,
                                                           uint16_t route,
                                                           LteNsftV5RxRouteReport& record) {
    m_rx.Separately(c, route, record);
}

void CLteTradNsftV5MultiPortClass::RxmRxdTestRunMerged(const LteNsftBaseTestCase& c, uint16_t route,
                                                       LteNsftV5RxRouteReport& record) {
    m_rx.Merged(c, route, record);
}

void CLteTradNsftV5MultiPortClass::SwitchRxPortBroadcast(uint16_t band, uint16_t route) {
    m_rx.SwitchRxPortBroadcast(band, route);
}

bool CLteTradNsftV5MultiPortClass::StartRxCheck() {
    Log(m_handleId, "CLteTradNsftV5MultiPortClass::StartRxCheck()");
    // True means that a value failed, not that the check passed.
    return m_rx.Check();
}

}  // namespace QUORCalibrationLibrary
