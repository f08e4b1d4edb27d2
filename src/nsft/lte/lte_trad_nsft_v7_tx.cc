// The Tx half of the LTE traditional NSFT V7 test: at every Tx measurement bandwidth, each test
// case route by route and step by step, with the ports of each route's car kits on a car-kit
// station. Phases 5 and 6 and the Rx ports opened for a route are left and closed however the
// route ends, so that DUTs sharing the instrument never wait on a failed one.

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/lte/quor_cal_lib_target_lte_rf_stop_helper.h"
#include "nsft/lte/lte_nsft_base_rules.h"
#include "nsft/lte/lte_nsft_rx_check_rules.h"
#include "nsft/lte/lte_trad_nsft_v7_class.h"
#include "portable/platform_time.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace v7 = lte_trad_nsft_v7;

namespace {

constexpr unsigned int kSyncRat = 2;
constexpr unsigned int kSfftTimeoutMs = 5000;
constexpr uint32_t kUpdateSettleMs = 4;
constexpr uint32_t kPathTx = 0, kPathRxm = 1, kPathRxd = 2;
constexpr uint8_t kPortTypeRx = 1;
// Real car kits are 0 to 13. The bound also sizes the marked array in CloseRxPortByCarkit, so a
// value must be tested against it before it is used as an index there.
constexpr uint8_t kCarkitCount = 14;
// Passed in place of a car kit when the port is chosen by band alone. It equals kCarkitCount, so
// it cannot collide with a real car kit, whose highest number is 13.
constexpr int8_t kBandsOwnCarkit = 14;
// Marks a path that has no car kit. IsCarkitBypassed keeps it out of its range test,
// CloseRxPortByCarkit raises on it, and StepDetail uses it to blank the path that was not
// measured.
constexpr uint8_t kCarkitNone = 255;
constexpr uint8_t kMoveCarkit = 254;  // the diversity path measured through the main one
constexpr size_t kMeasuredBandwidths = 6;
constexpr float kUnresolvedMaxPower = 999.0f;
constexpr size_t kStepTextLength = 255;
constexpr char kToolException[] = "Tool - Tool flow exception, please contact tool owner";

}  // namespace

// Gives the text for a route in logs and error details. A missing feature manager, a missing path
// table, a failed lookup and an empty text all end in the same fallback, so route 7 reads "Route7"
// and the caller gets a non-empty string.
std::string CLteTradNsftV7Class::PathString(bool isRx, uint16_t route) {
    std::string text;
    NsftFeatureTestPathString* paths =
        m_featureManager != nullptr ? m_featureManager->TestPathString() : nullptr;
    if (paths == nullptr || !paths->GetPathString(text, isRx ? 1 : 0, route, false) ||
        text.empty()) {
        text = "Route" + std::to_string(route);
    }
    return text;
}

// The agent is used without a null test, so it must be set before a Tx test starts. That holds for
// a single-port station too, because the route report and the Rx bypass test ask for the car kit
// there as well.
uint8_t CLteTradNsftV7Class::Carkit(uint16_t route, uint32_t pathType) {
    return m_carkitAgent->GetCarkit(route, pathType);
}

bool CLteTradNsftV7Class::IsCarkitBypassed(uint8_t carkit) const {
    // On a car-kit station a car kit of 14 or above names no port: its path cannot be opened,
    // so it is passed over as a bypassed one is.
    if (m_carkitMode && carkit >= kCarkitCount && carkit != kCarkitNone) {
        // With car kit 20 on a car-kit station the answer is true without a look at the bypass
        // list. Car kit 255 goes on to the list and counts as bypassed only if the list holds it.
        return true;
    }
    return std::find(m_bypassCarkits.begin(), m_bypassCarkits.end(), carkit) !=
           m_bypassCarkits.end();
}

// ---- ports ----

// The ports name a band by its number less one; on a single-port station the band's own car
// kit is the one the port configuration gives it.
uint16_t CLteTradNsftV7Class::PortBand(uint16_t band) {
    // Band 7 becomes 6. The band must be at least 1: a 0 would wrap to 65535 in the unsigned
    // result.
    return static_cast<uint16_t>(band - 1);
}

void CLteTradNsftV7Class::SwitchTxPortByBand(uint16_t band) {
    RfPortHandle().SwitchTxPortAndConfigCableLoss(PortBand(band), kBandsOwnCarkit, 0, 0);
}

void CLteTradNsftV7Class::SwitchRxPortByBand(uint16_t band) {
    RfPortHandle().SwitchRxPortAndConfigCableLoss(PortBand(band), kBandsOwnCarkit, 0, 0, false);
}

// Does nothing on a single-port station, where ExecuteTraditionalTxTest has already switched the
// port once by band. On a car-kit station the caller asks IsTxCarkitBypassed first, so a car kit
// of 14 to 254 does not get this far.
void CLteTradNsftV7Class::ConfigAndSwitchTxPort(uint16_t band, uint16_t txRoute) {
    if (!m_carkitMode) {
        return;
    }
    const uint8_t carkit = Carkit(txRoute, kPathTx);
    RfPortHandle().SwitchTxPortAndConfigCableLoss(PortBand(band), static_cast<int8_t>(carkit), 0,
                                                  0);
    Log(m_handleId, "%s Band:(%u), %s, Tx Carkit:(%u)",
        "QUORCalibrationLibrary::CLteTradNsftV7Class::ConfigAndSwitchTxPort", band,
        PathString(false, txRoute).c_str(), carkit);
}

// Bit 0 of the mask selects the main path and bit 1 the diversity path, so 1 opens RXM, 2 opens
// RXD and 3 opens both. The caller must pass the same band, route and mask to CloseRxPortByCarkit,
// which works out the ports again from them and not from anything stored here.
void CLteTradNsftV7Class::OpenRxPortByCarkit(uint16_t band, uint16_t rxRoute, uint8_t mask) {
    const std::string method = "QUORCalibrationLibrary::CLteTradNsftV7Class::OpenRxPortByCarkit";
    Log(m_handleId, "%s(): [Section] Open Port Start.", method.c_str());
    CarkitList carkits{};
    S_CalibrationLibraryCarkitCallBackParamArray_T callbacks{};
    // Fills the car-kit list and the callback array side by side, so entry n of one belongs to
    // entry n of the other. The text passed as line is a format with the car kit as its sole
    // argument, so it must hold exactly one integer conversion.
    const auto add = [&](uint32_t pathType, const char* line) {
        const uint8_t carkit = Carkit(rxRoute, pathType);
        if (carkit >= kCarkitCount) {
            // A path without a car kit of its own has no port to open.
            LogError(m_handleId, "%s(): no car kit of its own on path %u", method.c_str(),
                     pathType);
            return;
        }
        carkits.carkit[carkits.enableCarkitCount++] = carkit;
        S_CalibrationLibraryCarkitCallBackParam_T& entry =
            callbacks.callBackParamArray[callbacks.callBackParamArraySize++];
        entry.carkit = carkit;
        entry.antType = static_cast<uint8_t>(pathType);
        entry.instrumentPort = RfPortHandle().GetRfPort(m_handleId, PortBand(band), kPortTypeRx,
                                                        static_cast<int8_t>(carkit));
        Log(m_handleId, line, carkit);
    };
    if ((mask & 1u) != 0) {
        add(kPathRxm, "Open RXM Carkit:(%d)");
    }
    if ((mask & 2u) != 0) {
        add(kPathRxd, "Open RXD Carkit:(%d)");
    }
    // The ports are taken in the order of the car-kit list, which keeps them lined up with the
    // callback entries filled above.
    RfPortList ports{};
    for (uint8_t i = 0; i < carkits.enableCarkitCount; ++i) {
        ports.rfPort[ports.enablePortCount++] = RfPortHandle().GetRfPort(
            m_handleId, PortBand(band), kPortTypeRx, static_cast<int8_t>(carkits.carkit[i]));
    }
    // The ports are opened first, then the switch callback is raised, and the broadcast cable loss
    // is configured last, for the same car kits.
    Calls().VANTIX_LTE_OpenRxPort_r(static_cast<int>(m_handleId), ports);
    RfPortHandle().RaiseRfSwitchMultiPortsCallback(m_handleId, &callbacks);
    Log(m_handleId, "%s(): [Section] Open Port Done.", method.c_str());
    RfPortHandle().ConfigRxBroadcastCableLoss(PortBand(band), carkits);
}

void CLteTradNsftV7Class::CloseRxPortByCarkit(uint16_t band, uint16_t rxRoute, uint8_t mask) {
    const std::string method = "QUORCalibrationLibrary::CLteTradNsftV7Class::CloseRxPortByCarkit";
    Log(m_handleId, "%s(): [Section] Close Port Start.", method.c_str());
    // Marking by car kit removes duplicates: if the main and diversity paths share car kit 5, its
    // port goes into the list once. It also fixes the order, so car kits 9 and 4 are closed as 4,
    // 9.
    bool marked[kCarkitCount] = {};
    // Only the car kits the mask selects need to exist: a route without a diversity car kit
    // closes its main one.
    const auto mark = [&](uint32_t pathType) {
        const uint8_t carkit = Carkit(rxRoute, pathType);
        if (carkit == kCarkitNone) {
            Raise("QUORCalibrationLibrary::CLteTradNsftV7Class::CloseRxPortByCarkit", 3000,
                  ErrorDetailInvalidEnum("ucCarkitRxm/ucCarkitRxd"));
        }
        // Guards the array index. A car kit of 14 to 254 is passed over here without an error,
        // whereas 255 has already raised 3000 above.
        if (carkit < kCarkitCount) {
            marked[carkit] = true;
            Log(m_handleId, "Close Carkit:%d", carkit);
        }
    };
    if ((mask & 1u) != 0) {
        mark(kPathRxm);
    }
    if ((mask & 2u) != 0) {
        mark(kPathRxd);
    }
    RfPortList ports{};
    for (uint8_t carkit = 0; carkit < kCarkitCount; ++carkit) {
        if (marked[carkit]) {
            ports.rfPort[ports.enablePortCount++] = RfPortHandle().GetRfPort(
                m_handleId, PortBand(band), kPortTypeRx, static_cast<int8_t>(carkit));
        }
    }
    Calls().VANTIX_LTE_CloseRxPort_r(static_cast<int>(m_handleId), ports);
    Log(m_handleId, "%s(): [Section] Close Port Done.", method.c_str());
}

// A single-port station chooses its Tx port by band, so the car kit of the route has no say there
// and the route is not bypassed.
bool CLteTradNsftV7Class::IsTxCarkitBypassed(uint16_t band, uint16_t txRoute, bool log) {
    if (!m_carkitMode) {
        return false;
    }
    const uint8_t carkit = Carkit(txRoute, kPathTx);
    if (!IsCarkitBypassed(carkit)) {
        return false;
    }
    if (log) {
        Log(m_handleId, "[Bypass] TX BandNo:(%d), %s, TX Carkit:(%d)", band,
            PathString(false, txRoute).c_str(), carkit);
    }
    return true;
}

// Unlike the Tx test, this one does not look at the car-kit mode itself, so an Rx car kit on the
// bypass list is bypassed on a single-port station as well. Just the range test inside
// IsCarkitBypassed depends on the mode.
bool CLteTradNsftV7Class::IsRxCarkitBypassed(uint16_t band, uint16_t rxRoute, uint32_t pathType,
                                             bool log) {
    const uint8_t carkit = Carkit(rxRoute, pathType);
    if (!IsCarkitBypassed(carkit)) {
        return false;
    }
    if (log) {
        // Both texts take band, path and car kit in that order. A change to one format has to be
        // made in the other, since they share the arguments.
        Log(m_handleId,
            pathType == kPathRxm ? "[Bypass] RX BandNo:(%d), %s, RXM Carkit:(%d)"
                                 : "[Bypass] RX BandNo:(%d), %s, RXD Carkit:(%d)",
            band, PathString(true, rxRoute).c_str(), carkit);
    }
    return true;
}

bool CLteTradNsftV7Class::IsRxmCarkitBypassed(uint16_t band, uint16_t rxRoute, bool log) {
    return IsRxCarkitBypassed(band, rxRoute, kPathRxm, log);
}

bool CLteTradNsftV7Class::IsRxdCarkitBypassed(uint16_t band, uint16_t rxRoute, bool log) {
    return IsRxCarkitBypassed(band, rxRoute, kPathRxd, log);
}

// ---- sync route and band ----

uint16_t CLteTradNsftV7Class::GetTxSyncRoute(uint16_t band, uint16_t txRoute, bool syncFreeTx) {
    // Picks the Rx route the phone synchronises on while it sends on txRoute. The first route of
    // the band is looked up beforehand as a fallback, then the engine's own Tx-to-Rx mapping is
    // preferred if it may be used and has an answer. A band entry with an empty route list raises
    // 4005 at once, even if the mapping could have answered.
    static constexpr char kMethod[] = "QUORCalibrationLibrary::CLteTradNsftV7Class::GetTxSyncRoute";
    std::optional<uint16_t> fallback;
    for (const MmrfCompensationRouteEntry& entry : m_engine->RouteTable(true)) {
        // Band 0 matches no entry, so it gets no fallback and depends entirely on the engine's
        // mapping.
        if (entry.band != band || band == 0) {
            continue;
        }
        if (entry.routes.empty()) {
            LogError(m_handleId, "%s(): No avaliable DL sync Rx test path for Tx test path(%d).",
                     kMethod, txRoute);
            Raise(kMethod, 4005, "Rx sync path not found");
        }
        fallback = entry.routes.front();
        break;
    }
    // The mapping is skipped in just one case: sync-free Tx is asked for but SFFT is not
    // supported. The first route of the band is then used directly. With syncFreeTx false, or with
    // SFFT supported, the mapping is tried first.
    if (!(syncFreeTx && !IsTxSfftSupported())) {
        uint16_t rxRoute = 0;
        if (m_engine->TxToRxSyncRoute(txRoute, rxRoute)) {
            Log(m_handleId, "%s : %s -> %s", kMethod, PathString(false, txRoute).c_str(),
                PathString(true, rxRoute).c_str());
            return rxRoute;
        }
        LogError(m_handleId, "%s [Remedy] Get tx sync route error, using first route of band(%u).",
                 kMethod, band);
    }
    // Route 0 may be another band's route: without a route of the band the phone has nothing
    // to synchronise on.
    if (!fallback) {
        Raise(kMethod, 4005, "Rx sync path not found");
    }
    return *fallback;
}

// Asks the engine for the band of a sync route, then falls back to searching the Rx route table
// for the entry that lists the route. Band 0 means not found throughout, so a lookup that succeeds
// with 0 is treated like a failed one, and the method returns a non-zero band or raises 4005.
uint16_t CLteTradNsftV7Class::GetTxTestSyncRxBand(uint16_t rxRoute) {
    uint16_t band = 0;
    if (!m_engine->SyncRxBand(rxRoute, band) || band == 0) {
        band = 0;
        for (const MmrfCompensationRouteEntry& entry : m_engine->RouteTable(true)) {
            if (std::find(entry.routes.begin(), entry.routes.end(), rxRoute) !=
                entry.routes.end()) {
                band = entry.band;
                break;
            }
        }
    }
    if (band == 0) {
        LogError(m_handleId, "%s() Find RX band of %s failed",
                 "QUORCalibrationLibrary::CLteTradNsftV7Class::GetTxTestSyncRxBand",
                 PathString(true, rxRoute).c_str());
        Raise("QUORCalibrationLibrary::CLteTradNsftV7Class::GetTxTestSyncRxBand", 4005,
              "Get Rx test path band info failed");
    }
    return band;
}

// ---- Tx ----

void CLteTradNsftV7Class::StartTxTest(std::vector<LteNsftTestCase>& list) {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CLteTradNsftV7Class::StartTxTest");
    { CQUORCalLibTargetLteRfStopHelper stop(m_handleId); }
    // At most six bandwidths are measured, however long the configured list is. That also keeps
    // the index well inside the uint8_t it is cast to below.
    const size_t bandwidths = std::min(m_txBandwidths.size(), kMeasuredBandwidths);
    for (size_t i = 0; i < bandwidths; ++i) {
        m_owner->CheckIfUserTerminate();
        // The tester is prepared once for a bandwidth, before the test cases, which is why
        // bandwidth is the outer loop and the test cases are the inner one.
        TesterPreSettingTraditionalTxTest(m_txBandwidths[i]);
        for (LteNsftTestCase& c : list) {
            if (IsRxOnlyBand(c.bandIndex)) {
                continue;
            }
            m_owner->CheckIfUserTerminate();
            ExecuteTraditionalTxTest(c, static_cast<uint8_t>(i));
        }
        // Forgets the last synchronised test case, so that the first step at the next bandwidth
        // makes a full sync and does not merely update a transmission set up for the previous
        // bandwidth.
        ResetLastTxSyncTestCase();
    }
}

bool CLteTradNsftV7Class::CheckTestcaseBandWidth(const std::vector<uint8_t>& bandwidths,
                                                 uint8_t bandwidth) {
    Log(m_handleId, "%s : bandwidthList size(%u)",
        "QUORCalibrationLibrary::CLteTradNsftV7Class::CheckTestcaseBandWidth",
        static_cast<unsigned>(bandwidths.size()));
    // The namespace qualifier matters: without it the name would resolve to this member, which
    // would call itself without end.
    return v7::CheckTestcaseBandWidth(bandwidths, bandwidth);
}

// Runs one test case at one bandwidth. After the early exits it enters phases 5 and 6, then takes
// the routes in turn: find the sync route and antenna, open ports on a car-kit station, measure
// the steps, store the report and close the ports. The index i refers to m_txBandwidths, and at()
// throws if it is out of range.
void CLteTradNsftV7Class::ExecuteTraditionalTxTest(LteNsftTestCase& c, uint8_t i) {
    const std::string method =
        "QUORCalibrationLibrary::CLteTradNsftV7Class::ExecuteTraditionalTxTest";
    if (c.txRouteList.empty()) {
        return;
    }
    const uint8_t b = m_txBandwidths.at(i);
    const uint32_t rbs = LteBandwidthIndexToRbCount(b);
    Log(m_handleId,
        "%s [TX Data] TestCase:(%d), Segment:(%u), Band:(%d), ULFreq:(%d), Route Number:(%d), TX "
        "Bandwidth:(%u)",
        method.c_str(), c.testCaseIndex, c.segment, c.band, c.tx.ulFrequency,
        static_cast<int>(c.txRouteList.size()), rbs);
    if (!CheckTestcaseBandWidth(c.tx.txBandwidthList, b)) {
        Log(m_handleId, "%s [Bypass] Skip test case with bandwidth(%d).", method.c_str(),
            static_cast<int>(rbs));
        return;
    }
    const int id = static_cast<int>(m_handleId);
    Calls().VANTIX_Common_EnterSyncPhase_r(id, kSyncRat, 5, 0);
    // Phases 5 and 6 are left however the test case ends, after the phone stopped sending.
    struct LeavePhases {
        // Declared after phase 5 has been entered, so a failure to enter phase 5 leaves nothing to
        // undo. If entering phase 6 fails, six is still false and phase 5 alone is left.
        CLteTradNsftV7Class& test;
        int id;
        bool six = false;
        ~LeavePhases() {
            // The guard acts only while an exception unwinds. On the normal path the method stops
            // the phone and leaves both phases itself at its end, so an early return added after
            // this guard would have to do the same.
            if (std::uncaught_exceptions() == 0) {
                return;
            }
            { CQUORCalLibTargetLteRfStopHelper stop(test.m_handleId); }
            for (unsigned int phase : {5u, 6u}) {
                if (phase == 6 && !six) {
                    continue;
                }
                // Uses the calls that hand back their result, because an exception out of a
                // destructor during unwinding would end the program. A failure to leave phase 5 is
                // logged and phase 6 is still tried.
                const int left =
                    ReturnedCalls().VANTIX_Common_LeaveSyncPhase_r(id, kSyncRat, phase, 0);
                if (left != 0) {
                    LogError(test.m_handleId, "VANTIX_Common_LeaveSyncPhase_r(%u) failed: %d",
                             phase, left);
                }
            }
        }
    } leave{*this, id};
    Calls().VANTIX_Common_EnterSyncPhase_r(id, kSyncRat, 6, 0);
    leave.six = true;
    // One port per band serves every route on a single-port station, so it is switched once before
    // the loop. On a car-kit station the ports depend on the route and are switched inside it.
    if (!m_carkitMode) {
        SwitchTxPortByBand(c.band);
        SwitchRxPortByBand(c.band);
    }
    for (size_t routePosition = 0; routePosition < c.txRouteList.size(); ++routePosition) {
        const uint16_t r = c.txRouteList[routePosition];
        // A retry copy runs only the routes and bandwidths its selection names.
        if (!c.txStepSelection.empty() && c.txStepSelection.count({r, b}) == 0) {
            continue;
        }
        const std::string txPath = PathString(false, r);
        if (IsTxCarkitBypassed(c.band, r, true)) {
            Log(m_handleId, "%s [Bypass] TX BandNo:(%d), %s", method.c_str(), c.band,
                txPath.c_str());
            continue;
        }
        // The sync route may belong to another band than the test case, so its band is looked up
        // separately and used for the Rx port, while c.band stays in use for the Tx port.
        const uint16_t s = GetTxSyncRoute(c.band, r, m_syncFreeTx);
        const uint16_t syncBand = GetTxTestSyncRxBand(s);
        const std::string rxPath = PathString(true, s);
        // Antenna 0 is the main path and 1 the diversity path. The main path is preferred. If its
        // car kit is bypassed, diversity is taken, and if both are bypassed the route is skipped.
        // With the main car kit bypassed and diversity usable, antenna is 1 and the mask becomes
        // 2, so the RXD port is opened.
        uint8_t antenna = 0;
        if (IsRxmCarkitBypassed(syncBand, s, false)) {
            if (IsRxdCarkitBypassed(syncBand, s, false)) {
                Log(m_handleId, "%s [Bypass] TX BandNo:(%d), %s -> RX BandNo:(%d), %s",
                    method.c_str(), c.band, txPath.c_str(), syncBand, rxPath.c_str());
                continue;
            }
            antenna = 1;
        }
        Log(m_handleId, "%s [Sync Data] TX BandNo:(%d), %s -> RX BandNo:(%d), %s, Antenna:(%d)",
            method.c_str(), c.band, txPath.c_str(), syncBand, rxPath.c_str(), antenna);
        LteNsftTxRouteReport result;
        result.carkit = Carkit(r, kPathTx);
        result.txRoute = r;
        result.bandwidth = b;
        const uint8_t mask = antenna == 0 ? 1 : 2;
        if (m_carkitMode) {
            ConfigAndSwitchTxPort(c.band, r);
            OpenRxPortByCarkit(syncBand, s, mask);
        }
        {
            // The port opened for the route is closed however the route ends.
            struct ClosePort {
                CLteTradNsftV7Class& test;
                bool open;
                uint16_t band, route;
                uint8_t mask;
                ~ClosePort() {
                    // On the normal path the port is closed after this block by a direct call,
                    // where a failure can still be raised to the caller.
                    if (!open || std::uncaught_exceptions() == 0) {
                        return;
                    }
                    // CloseRxPortByCarkit can raise, and letting that out of a destructor during
                    // unwinding would terminate the program. The first error stays the one that is
                    // reported.
                    try {
                        test.CloseRxPortByCarkit(band, route, mask);
                    } catch (...) {
                        LogError(test.m_handleId, "Closing the sync route's Rx port failed");
                    }
                }
            } close{*this, m_carkitMode, syncBand, s, mask};
            TraditionalTxTestByRoute(c, i, antenna, result, syncBand, s);
        }
        // Reached only if the route did not throw, so a route that ends in an exception adds no
        // report. A route bypassed for its uplink frequency does add one, with no steps in it.
        c.txRouteReports.push_back(result);
        if (m_carkitMode) {
            CloseRxPortByCarkit(syncBand, s, mask);
        }
    }
    { CQUORCalLibTargetLteRfStopHelper stop(m_handleId); }
    // The phone is stopped before the phases are left, the same order as in the LeavePhases guard.
    Calls().VANTIX_Common_LeaveSyncPhase_r(id, kSyncRat, 5, 0);
    Calls().VANTIX_Common_LeaveSyncPhase_r(id, kSyncRat, 6, 0);
}

// Measures the steps of one route and writes a report for each into result, whose route and
// bandwidth the caller has already set. In error-tolerant mode a failing step is recorded and the
// loop goes on. Otherwise the exception passes through to the guards of ExecuteTraditionalTxTest.
void CLteTradNsftV7Class::TraditionalTxTestByRoute(LteNsftTestCase& c, uint8_t i, uint8_t antenna,
                                                   LteNsftTxRouteReport& result, uint16_t syncBand,
                                                   uint16_t s) {
    (void)syncBand;
    const std::string method =
        "QUORCalibrationLibrary::CLteTradNsftV7Class::TraditionalTxTestByRoute";
    const uint16_t r = result.txRoute;
    Log(m_handleId, "%s()", method.c_str());
    const std::string txPath = PathString(false, r);
    if (m_engine->IsOutsidePartialBand(c.tx.ulFrequency, r, false)) {
        Log(m_handleId, "%s [Bypass] %s does not support the UL Freq:(%5u)", method.c_str(),
            txPath.c_str(), c.tx.ulFrequency);
        return;
    }
    const uint8_t steps = c.tx.step.stepCount;
    // Sized for all steps beforehand, so report k belongs to step k even when steps are skipped. A
    // skipped step keeps its default report.
    result.stepReports.assign(steps, LteNsftTxStepReport{});
    result.Resize(steps);
    const uint8_t b = result.bandwidth;
    // No entry for this route and bandwidth means that all steps may run. With an entry, a step
    // beyond its length counts as not selected: for a selection of true, false and four steps,
    // just step 0 is measured.
    const auto selection = c.txStepSelection.find({r, b});
    for (uint8_t k = 0; k < steps; ++k) {
        if (selection != c.txStepSelection.end() &&
            (k >= selection->second.size() || !selection->second[k])) {
            continue;
        }
        if (!v7::IsTxStepEnabledForRoute(m_txStepEnable, r, k)) {
            Log(m_handleId,
                "[Bypass] TestCase:(%2u), Segment:(%u), Band:(n%2u), %s, Tx Step Idx:(%u)",
                c.testCaseIndex, c.segment, c.band, txPath.c_str(), k + 1u);
            continue;
        }
        // Stands outside the try block, so anything it raises is not taken for a step failure in
        // error-tolerant mode.
        m_owner->CheckIfUserTerminate();
        // A power list shorter than the step count gives 0.0 for the missing steps, and the MCS
        // below gives 0, so neither list is read past its end.
        const float request = k < c.tx.step.power.size() ? c.tx.step.power[k] : 0.0f;
        const float power = PowerAgent().TranslateTxPower(r, LteBandwidthIndexToMhz(b), request);
        const uint8_t mcs = k < c.tx.step.mcsMode.size() ? c.tx.step.mcsMode[k] : 0;
        Log(m_handleId,
            "[TX Path Test] TestCase:(%3d), Band:(%3d), Bandwidth:(%3uMHz), RB:(%3u), MCS:(%6s), "
            "UplinkFreq:(%7d), TestPath:%-45s, Power:(%6.2f), Step Idx:(%u), Segment:(%2u)",
            c.testCaseIndex, c.band, static_cast<unsigned>(LteBandwidthIndexToMhz(b)),
            k < c.tx.step.rbLength.size() ? c.tx.step.rbLength[k] : 0u, v7::ModulationName(mcs),
            c.tx.ulFrequency * 100, txPath.c_str(), power, k + 1u, c.segment);
        LteNsftTxResultBlock block{};
        std::string text;
        bool tolerated = false;
        try {
            // Raised inside the try block, so error-tolerant mode treats an unresolved maximum as
            // a failure of this step and carries on with the next.
            if (power >= kUnresolvedMaxPower) {
                // "Max" that no route table resolved: sent, it would wrap to another level.
                Raise("QUORCalibrationLibrary::CLteTradNsftV7Class::TraditionalTxTestByRoute", 4005,
                      "Info not found in max power table");
            }
            MeasureTxByStep(c, i, r, k, power, antenna, block, s);
        } catch (const CQuorErrorStatus& e) {
            if (!m_switches.errorTolerantMode) {
                throw;
            }
            // The code and detail are kept for later, while the status text goes into this step's
            // own report.
            m_deferred.Keep(e.GetCode(), e.GetDetail());
            text = e.GetStatusText();
            tolerated = true;
        } catch (...) {
            if (!m_switches.errorTolerantMode) {
                throw;
            }
            m_deferred.Keep(3000, method.c_str());
            text = kToolException;
            tolerated = true;
        }
        if (tolerated) {
            LogError(m_handleId, "%s() error tolerated: %s", method.c_str(), text.c_str());
            // The block may be partly filled when the step fails. It is invalidated before
            // TxStepReportOf reads it, so half-measured values do not look like a result.
            v7::InvalidateTxStepResult(block, k);
            // MeasureTxByStep stops the phone at its end, which a failed step did not reach, so
            // the stop is made up for here. With transmission reuse the phone is left as it is.
            if (!m_txReuse) {
                CQUORCalLibTargetLteRfStopHelper stop(m_handleId);
            }
            // The phone may not be sending any more: the next step synchronises again.
            ResetLastTxSyncTestCase();
        }
        result.stepReports[k] = v7::TxStepReportOf(block, k);
        // Set after the report has been assigned, because that assignment replaces the whole
        // entry. The text is cut to 255 characters and is empty for a step that succeeded.
        result.stepReports[k].errorInfo = text.substr(0, kStepTextLength);
    }
}

// Builds the test case detail for the 4008 and 5002 errors. Antenna 0 blanks the diversity car kit
// with 255 and antenna 1 blanks the main one, so the text names just the path used for sync.
std::string CLteTradNsftV7Class::StepDetail(const LteNsftTestCase& c, uint16_t txRoute,
                                            uint16_t syncRoute, uint32_t antenna) {
    const std::string txPath = PathString(false, txRoute);
    const std::string syncPath = PathString(true, syncRoute);
    return ErrorDetailTestCase(c.testCaseIndex, c.band, txPath.c_str(), syncPath.c_str(),
                               Carkit(txRoute, kPathTx),
                               antenna == 1 ? kCarkitNone : Carkit(syncRoute, kPathRxm),
                               antenna == 0 ? kCarkitNone : Carkit(syncRoute, kPathRxd));
}

// Measures one step: the instrument is configured first, then the phone is made to send, then the
// result is fetched. The phone gets one of three commands: a configuration update if the test case
// is already synchronised, an SFFT request for sync-free Tx, or a normal synchronised PUSCH.
void CLteTradNsftV7Class::MeasureTxByStep(const LteNsftTestCase& c, uint8_t i, uint16_t r,
                                          uint8_t k, float power, uint32_t antenna,
                                          LteNsftTxResultBlock& block, uint16_t s) {
    static constexpr char kMethod[] =
        "QUORCalibrationLibrary::CLteTradNsftV7Class::MeasureTxByStep";
    const std::string method = kMethod;
    const int id = static_cast<int>(m_handleId);
    v7::TxStepContext step;
    step.step = k;
    step.bandwidth = m_txBandwidths.at(i);
    step.route = r;
    step.powerDbm = power;
    step.syncFreeTx = m_syncFreeTx;
    Log(m_handleId, "%s(): [Section] Fill inst. Tx param.", method.c_str());
    v7::InstrumentTxSettings settings;
    settings.downlinkSyncPowerDbm = static_cast<float>(m_downlinkSyncPowerDbm);
    settings.sfftDownlinkSyncPowerDbm = static_cast<float>(m_sfftTxDlSyncPowerDbm);
    settings.sfftDownlinkOffThresholdDbm = static_cast<float>(m_sfftDlOffThresholdDbm);
    settings.ratCapability = GetRatCapabilityFlag() ? 1 : 0;
    settings.evmType = m_switches.evmMeasurementType;
    const LteNsftTxMeasureConfig measure = v7::FillInstTxParam(c, step, settings);
    Log(m_handleId, "%s(): [Section] Fill inst. Tx param done.", method.c_str());
    Log(m_handleId, "%s(): [Section] Config inst. Tx param.", method.c_str());
    Calls().VANTIX_LTE_NSFT_ConfigTxMeasure_r(id, &measure);
    Log(m_handleId, "%s(): [Section] Config inst. Tx param Done.", method.c_str());

    v7::DutTxSettings dut;
    dut.tddConfig = GetTddConfig();
    dut.cellId = GetCellId(c.duplexMode);
    dut.mprMode = m_switches.mprMode ? 1 : 0;
    // Must not return, since the callers dereference the empty optional right after it. It raises
    // 3000 to ensure that.
    const auto outOfField = [&] {
        Raise(kMethod, 3000,
              "Test case " + std::to_string(c.testCaseIndex) + ": a Tx power beyond its field");
    };
    if (IsSameTxSyncTestCase(c)) {
        Log(m_handleId, "%s(): [Section] Fill DUT Tx param.", method.c_str());
        const std::optional<ErfTxCfgUpdateV7Req> update = v7::FillDutTxCfgUpdateParam(c, step);
        if (!update) {
            outOfField();
        }
        Log(m_handleId, "%s(): [Section] DUT sync.", method.c_str());
        // A short command for a phone that is already sending this test case. It returns no sync
        // status, so a fixed wait of 4 ms gives the new setting time to take effect before the
        // fetch.
        ExcuteSetTxCfgCmd(*update);
        PauseMilliseconds(kUpdateSettleMs);
    } else if (m_syncFreeTx && IsTxSfftSupported()) {
        Log(m_handleId, "%s(): [Section] Fill DUT Tx param.", method.c_str());
        const v7::SfftSync sync{s, GetTxTestSyncRxBand(s), antenna};
        const std::optional<ErfTxSfftPuschV7Req> request =
            v7::FillDutSfftTxParam(c, step, dut, sync);
        if (!request) {
            outOfField();
        }
        Log(m_handleId, "%s(): [Section] DUT sync.", method.c_str());
        if (ExcuteDutSfftTxCmd(*request) != 0) {
            Raise(kMethod, 4008, StepDetail(c, r, s, antenna));
        }
    } else {
        Log(m_handleId, "%s(): [Section] Fill DUT Tx param.", method.c_str());
        const std::optional<LteTxPuschV5Form> request = v7::FillDutTxParam(c, step, dut);
        if (!request) {
            outOfField();
        }
        // The cast prints the power field as an unsigned 16-bit number, so a negative value shows
        // up large: -256 reads 65280.
        Log(m_handleId,
            "Band:(%2u), UL Freq:(%5u), UL Band width:(%3u), TX Route :(%2u), Cell ID:(%2u), TX "
            "Power Value:(%4u).",
            c.band, c.tx.ulFrequency, step.bandwidth, r, dut.cellId,
            static_cast<unsigned>(static_cast<uint16_t>(request->carriers[0].powerX256)));
        Log(m_handleId, "%s(): [Section] DUT sync.", method.c_str());
        if (ExcuteDutTxCmd(*request) != 0) {
            Raise(kMethod, 4008, StepDetail(c, r, s, antenna));
        }
    }
    if (!FetchInstResultByStep(measure, k, block)) {
        Raise(kMethod, 5002, StepDetail(c, r, s, antenna));
    }
    if (!m_txReuse) {
        CQUORCalLibTargetLteRfStopHelper stop(m_handleId);
    }
    // Recorded last, after a successful fetch, so a step that threw earlier is not remembered as
    // synchronised and cannot be followed by a mere update on its strength.
    SetLastTxSyncTestCase(c);
}

QUOR_RESULT CLteTradNsftV7Class::ExcuteDutSfftTxCmd(const ErfTxSfftPuschV7Req& request) {
    const std::string method = "QUORCalibrationLibrary::CLteTradNsftV7Class::ExcuteDutSfftTxCmd";
    Log(m_handleId, "%s(): [Section] DUT Tx Sync Start.", method.c_str());
    unsigned int status = 0;
    // Handed back: a refusal is this step's own 4008.
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_TxSfftPusch_V7_r(
        static_cast<int>(m_handleId), kSfftTimeoutMs, &request, &status);
    if (result != 0) {
        LogError(m_handleId, "QUOR_ERf_TxSfftPusch_V7_r() QuorResult:(%d) %s, Status Code(%d)",
                 static_cast<int>(result), TargetErrorText(result), static_cast<int>(status));
        return result;
    }
    Log(m_handleId, "%s(): [Section] DUT Tx Sync Done.", method.c_str());
    return 0;
}

// Sends the update and raises 4001 on failure, unlike ExcuteDutSfftTxCmd, which returns its result
// and leaves the error to MeasureTxByStep.
void CLteTradNsftV7Class::ExcuteSetTxCfgCmd(const ErfTxCfgUpdateV7Req& request) {
    const std::string method = "QUORCalibrationLibrary::CLteTradNsftV7Class::ExcuteSetTxCfgCmd";
    Log(m_handleId, "%s(): [Section] Tx Update Config Start.", method.c_str());
    // The phone reads the ten-byte form under the command's eight-byte record, told apart by
    // the modulation bit of the mask. Handed back: the failure is this step's own 4001.
    ErfTxCfgUpdateReq carrier[2]{};
    static_assert(sizeof carrier >= sizeof request, "the record holds the whole form");
    // Two eight-byte records give 16 bytes, so the ten-byte form fits and the last 6 bytes stay
    // zero. Copying the bytes avoids reading the request through a pointer to an unrelated type.
    std::memcpy(carrier, &request, sizeof request);
    const QUOR_RESULT result =
        ReturnedCalls().QUOR_ERf_TxCfgUpdate_r(static_cast<int>(m_handleId), carrier);
    if (result != 0) {
        LogError(m_handleId, "QUOR_ERf_TxCfgUpdate_r() QuorResult:(%d) %s",
                 static_cast<int>(result), TargetErrorText(result));
        Raise("QUORCalibrationLibrary::CLteTradNsftV7Class::ExcuteSetTxCfgCmd", 4001,
              ErrorDetailCommand("QUOR_ERf_TxCfgUpdate_r", result));
    }
    Log(m_handleId, "%s(): [Section] Tx Update Config Done.", method.c_str());
}

}  // namespace QUORCalibrationLibrary
