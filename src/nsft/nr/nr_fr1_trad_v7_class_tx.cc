// The Tx half of the NR FR1 traditional test: every Tx bandwidth, case, route and enabled
// power step, the phone synchronised on a downlink the instrument sends on a sync route of the
// same phone (or transmitting sync-free), the step's result fetched into its report and the
// phone stopped again; and the car-kit and port handling the Rx half shares.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/mmrf_calibration_interface.h"
#include "nsft/nr/nr_fr1_trad_v7_class.h"
#include "nsft/nr/nr_nsft_delegator_segments.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

// Bounds both the downlink frequency query and the PUSCH transmit command; stopping the phone has
// its own, shorter limit.
constexpr unsigned int kCommandTimeoutMs = 10000;
constexpr uint32_t kNrRatIndex = 1;
constexpr unsigned int kStopTimeoutMs = 5000;
constexpr unsigned int kSyncRat = 3;
constexpr unsigned int kSharedGroup = 1;
// Caps how many steps a route runs, not how many it reports: reports are allotted for the full
// txStepCount, so with 10 configured steps the last two keep their reset values.
constexpr size_t kMaxTxSteps = 8;
// The first carkit number SwitchTxPortByCarkit refuses, so 0 to 13 are accepted.
constexpr uint8_t kCarkitLimit = 14;
// Stands in the error detail for whichever of RXM and RXD did not carry the sync downlink.
constexpr uint8_t kNoRxCarkit = 255;
constexpr uint8_t kTddBurstDuplex = 15;

// An index past the end reads as false, so a measurement list shorter than the step count leaves
// the later steps' measurement off, and a short step mask bypasses the steps it does not reach.
bool Bit(const std::vector<bool>& bits, size_t i) {
    return i < bits.size() && bits[i];
}

// A step report as a step that was never measured: every value 999, every flag 127, and the
// failure that stopped it as its text.
void ResetTxReport(NrNsftTxStepReport& report, const std::string& text) {
    // StartTxTestByRoute runs this on every report before the first step, so a bypassed step keeps
    // these values, and again on a step that fails, so nothing written into the report before the
    // failure survives.
    report.txPowerDbm = 999.0;
    for (double& v : report.modulation) {
        v = 999.0;
    }
    for (size_t k = 0; k < 4; ++k) {
        report.rippleFlags[k] = 127;
        report.ripple[k] = 999.0;
    }
    for (double& v : report.aclr) {
        v = 999.0;
    }
    for (double& v : report.sem) {
        v = 999.0;
    }
    report.carrierLeakageDb = 999.0;
    report.obwMHz = 999.0;
    // Text longer than the field is cut to fit and still ends in a null; an empty text clears the
    // field.
    std::snprintf(report.errorInfo, sizeof report.errorInfo, "%s", text.c_str());
}

// What the phone is asked for the downlink it syncs to before it transmits on the route.
NrPuschDlFrequencyRequest DlQuery(const NrNsftTestCase& testCase, uint16_t route) {
    // Both fills build their query here, so the instrument and the phone ask about the same band,
    // frequency and route; fields not set below stay zero.
    NrPuschDlFrequencyRequest query{};
    query.band = testCase.bandNo;
    query.ulFrequencyKhz = testCase.tx.ulFrequencyKhz;
    query.one = 1;
    query.txRoute = route;
    return query;
}

// Only a case with duplexMode 0 in burst mode gives 15; duplexMode 0 without burst gives 1, and so
// does every other duplexMode whatever the burst setting. Both fills use this, so the instrument
// and the phone are told the same.
uint8_t DuplexField(const NrNsftTestCase& testCase, bool burstMode) {
    return testCase.duplexMode != 0 ? 1 : (burstMode ? kTddBurstDuplex : 1);
}

}  // namespace

void CNrTradNsftV7Class::StartTxTest(NrNsftTestCaseList& list) {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrTradNsftV7Class::StartTxTest");
    m_owner->CheckIfUserTerminate();
    // Bandwidth is the outermost loop so that the instrument is preset once per bandwidth instead
    // of once per case or route.
    for (const uint8_t bandwidth : m_txBandwidths) {
        TesterTxPreSetting(bandwidth);
        StartTxTestByBandwidth(list, bandwidth);
    }
}

void CNrTradNsftV7Class::TesterTxPreSetting(uint8_t bandwidthMhz) {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrTradNsftV7Class::TesterTxPreSetting");
    const int id = static_cast<int>(m_handleId);
    try {
        // The DUT the instrument names sends the shared command for every DUT on it.
        if (AnsweredCalls().VANTIX_Common_BeginSharedCommand_r(id, kSharedGroup)) {
            // The last field is the sync-free flag, so m_syncFreeTx has to be settled before the
            // first bandwidth starts.
            const NrTradNsftPreSetting setting{1, 0, bandwidthMhz,
                                               0, 0, static_cast<uint8_t>(m_syncFreeTx ? 1 : 0)};
            Calls().VANTIX_NR_TRAD_NSFT_PreSetting_r(id, &setting);
            Calls().VANTIX_Common_SharedCommandDone_r(id);
        }
        // Called by every DUT, whether or not it was the one that sent the command, so it has to
        // stay outside the if.
        Calls().VANTIX_Common_EndSharedCommand_r(id, kSharedGroup);
    } catch (...) {
        // The failure is announced on the instrument before this DUT reports its own, and whatever
        // was thrown above is reported as 5009.
        AnsweredCalls().VANTIX_Common_SharedCommandFailed_r(id);
        Fail("TesterTxPreSetting", 5009, "VANTIX_NR_TRAD_NSFT_PreSetting_r");
    }
}

void CNrTradNsftV7Class::StartTxTestByBandwidth(NrNsftTestCaseList& list, uint8_t bandwidthMhz) {
    Log(m_handleId, "%s [TX Data] Bandwidth:(%3uMHz)",
        "QUORCalibrationLibrary::CNrTradNsftV7Class::StartTxTestByBandwidth",
        static_cast<unsigned>(bandwidthMhz));
    // Taken by reference because the route reports are appended to the case itself; iterating over
    // copies would lose them.
    for (NrNsftTestCase& testCase : list) {
        const auto& held = testCase.tx.ulBandwidthsMhz;
        if (std::find(held.begin(), held.end(), bandwidthMhz) == held.end()) {
            continue;
        }
        // In the divide flow the ports are set here once per case, by band. Otherwise each route
        // sets its own by carkit in StartTxTestByRoute.
        if (m_flags.isDivideFlow) {
            SwitchPortByBand(testCase.bandNo);
        }
        StartTxTestByTestCase(testCase, bandwidthMhz);
        // Follows each case that holds this bandwidth, even when all of its routes were bypassed.
        Calls().VANTIX_NR_TRAD_NSFT_TxBandwidthSetting_r(static_cast<int>(m_handleId));
    }
}

void CNrTradNsftV7Class::StartTxTestByTestCase(NrNsftTestCase& testCase, uint8_t bandwidthMhz) {
    Log(m_handleId, "%s [TX Data] TestCase:(%2u), Segment(%2u), Band:(n%2u), UL Freq:(%7u)",
        "QUORCalibrationLibrary::CNrTradNsftV7Class::StartTxTestByTestCase",
        static_cast<unsigned>(testCase.testCaseNo),
        static_cast<unsigned>(testCase.testcaseSegmentIndex),
        static_cast<unsigned>(testCase.bandNo), testCase.tx.ulFrequencyKhz);
    // Each route adds at most one entry to txReport, and a bypassed one adds none, so an entry
    // must be matched by its route field and not by its position in txRoutes. A case run at two
    // bandwidths can hold two entries for the same route.
    for (const uint16_t route : testCase.txRoutes) {
        StartTxTestByRoute(testCase, bandwidthMhz, route);
    }
}

void CNrTradNsftV7Class::StartTxTestByRoute(NrNsftTestCase& testCase, uint8_t bandwidthMhz,
                                            uint16_t route) {
    static constexpr char kName[] = "StartTxTestByRoute";
    Log(m_handleId, "%s()", Qualified(kName).c_str());
    const uint16_t band = testCase.bandNo;
    const std::string txPath = PathString(false, route);
    // A true answer means the route cannot take this frequency. This and the carkit checks below
    // come before the sync phases are entered and a port is opened, so their early returns have
    // nothing to undo.
    if (m_delegator.CheckRoutePartialFrequency(testCase.tx.ulFrequencyKhz, route, 0)) {
        Log(m_handleId, "%s [Bypass] %s does not support this UL frequency",
            Qualified(kName).c_str(), txPath.c_str());
        return;
    }
    const uint16_t rxRoute = GetTxToRxSyncRoute(band, route, m_syncFreeTx);
    const uint16_t rxBand = GetTxTestSyncRxBand(rxRoute);
    const std::string rxPath = PathString(true, rxRoute);
    Log(m_handleId, "Get RX Sync BandNo/Route: TX BandNo:(%d), %s, RX BandNo:(%d), %s", band,
        txPath.c_str(), rxBand, rxPath.c_str());
    // 0 syncs through the RXM carkit and 1 through the RXD one. RXD is tried only when RXM is
    // bypassed, and the route is dropped only when both are. The checks are told not to log, so
    // that a dropped route gives the single line below.
    uint8_t syncPath = 0;
    if (IsRxmCarkitBypassed(rxBand, rxRoute, false)) {
        if (IsRxdCarkitBypassed(rxBand, rxRoute, false)) {
            Log(m_handleId, "[Bypass] TX BandNo:(%d), %s, RX BandNo:(%d), %s", band, txPath.c_str(),
                rxBand, rxPath.c_str());
            return;
        }
        syncPath = 1;
    }
    if (IsTxCarkitBypassed(band, route)) {
        return;
    }
    std::vector<bool> mask = nr_nsft::GetTxCheckStepMask(testCase, route);
    // Without a retry entry for the route, steps the mask does not reach are to run: a mask
    // holding just false becomes false followed by seven trues. With a retry entry the mask stays
    // short and Bit reads the rest as false, so {false, true} runs the second step alone.
    if (testCase.retryTxStepMasks.count(route) == 0 && mask.size() < kMaxTxSteps) {
        mask.resize(kMaxTxSteps, true);
    }

    NrNsftTxRouteReport result;
    result.carkit = m_carkitAgent->GetCarkit(route, 0);
    result.route = route;
    // Sized by the full txStepCount, so the step index is valid in all three vectors and steps
    // beyond the limit still have an entry.
    result.stepReports.assign(testCase.tx.txStepCount, NrNsftTxStepReport{});
    for (NrNsftTxStepReport& report : result.stepReports) {
        ResetTxReport(report, "");
    }
    result.stepFailed.assign(testCase.tx.txStepCount, false);
    result.retryNumbers.assign(testCase.tx.txStepCount, 0);

    const int id = static_cast<int>(m_handleId);
    Calls().VANTIX_Common_EnterSyncPhase_r(id, kSyncRat, 5, 0);
    Calls().VANTIX_Common_EnterSyncPhase_r(id, kSyncRat, 6, 0);
    // The other DUTs on the instrument wait in these phases; a step that throws must not
    // leave this one inside them.
    bool left = false;
    // Declared after both phases are entered, so it leaves only phases this DUT is in. It acts
    // when the function is left by an exception; the normal path sets the flag and leaves them
    // itself.
    struct PhaseGuard {
        int id;
        bool& left;
        ~PhaseGuard() {
            if (!left) {
                AnsweredCalls().VANTIX_Common_LeaveSyncPhase_r(id, kSyncRat, 5, 0);
                AnsweredCalls().VANTIX_Common_LeaveSyncPhase_r(id, kSyncRat, 6, 0);
            }
        }
    } guard{id, left};
    // One bit per receive path: 1 for RXM, 2 for RXD. Opening, closing and the failure closer must
    // all get the same mask, or the port closed is not the one opened.
    const auto syncMask = static_cast<uint8_t>(syncPath == 0 ? 1 : 2);
    // Declared after the phase guard and therefore destroyed before it: on a failure the Rx ports
    // are closed while this DUT is still inside the sync phases. Swapping the two declarations
    // would reverse that.
    std::optional<RxPortCloser> closer;
    if (!m_flags.isDivideFlow) {
        SwitchTxPortByCarkit(band, route);
        // Armed before the port is opened, so an opening that throws partway is cleaned up too.
        closer.emplace(*this, rxBand, rxRoute, syncMask);
        OpenRxPortByCarkit(rxBand, rxRoute, syncMask);
    }
    // Bounded by txStepCount as well as the limit, which keeps the index inside the report vectors
    // when fewer than eight steps are configured.
    const size_t steps = std::min<size_t>(testCase.tx.txStepCount, kMaxTxSteps);
    for (size_t s = 0; s < steps; ++s) {
        const auto step = static_cast<uint8_t>(s);
        if (!Bit(mask, s)) {
            Log(m_handleId,
                "[Bypass] TestCase:(%2u), Segment:(%2u), Band:(n%2u), %s, Tx Step Idx:(%u)",
                static_cast<unsigned>(testCase.testCaseNo),
                static_cast<unsigned>(testCase.testcaseSegmentIndex), static_cast<unsigned>(band),
                txPath.c_str(), static_cast<unsigned>(s + 1));
            continue;
        }
        NrNsftTxStepReport& report = result.stepReports[s];
        // The power lookup and translation sit inside the guarded call, so a missing uplinkPowers
        // entry, which at() turns into an exception, counts as a failure of this step like one of
        // the measurement.
        RunTolerated(
            kName,
            [&] {
                const float power = m_delegator.TranslateTxPower(route, bandwidthMhz,
                                                                 testCase.tx.uplinkPowers.at(s));
                StartTxTestByPowerStep(testCase, bandwidthMhz, route, step, syncPath, report,
                                       rxBand, rxRoute, power);
            },
            [&](const std::string& text) { ResetTxReport(report, text); });
    }
    // Stored before the ports are closed and the phases left, so a failure in either does not cost
    // the route its measurements. The result is moved from and must not be used below.
    testCase.txReport.push_back(std::move(result));
    if (!m_flags.isDivideFlow) {
        // Needed on the normal path because RxPortCloser acts only while an exception unwinds. If
        // this call throws, the closer makes a second attempt.
        CloseRxPortByCarkit(rxBand, rxRoute, syncMask);
    }
    // Set before the calls rather than after them, so that the guard does not leave the phases a
    // second time if one of these throws.
    left = true;
    Calls().VANTIX_Common_LeaveSyncPhase_r(id, kSyncRat, 5, 0);
    Calls().VANTIX_Common_LeaveSyncPhase_r(id, kSyncRat, 6, 0);
}

void CNrTradNsftV7Class::StartTxTestByPowerStep(const NrNsftTestCase& testCase,
                                                uint8_t bandwidthMhz, uint16_t route, uint8_t step,
                                                uint8_t syncPath, NrNsftTxStepReport& report,
                                                uint16_t rxBand, uint16_t rxRoute, float powerDbm) {
    static constexpr char kName[] = "StartTxTestByPowerStep";
    const std::string name = Qualified(kName);
    m_owner->CheckIfUserTerminate();
    const NrNsftTxStepCfg& tx = testCase.tx;
    const uint32_t maxRbs =
        CNrUtilityClass::GetMaxRbCount(m_handleId, bandwidthMhz, static_cast<uint8_t>(tx.ulScs));
    // A configured length above what the bandwidth holds is cut down: 100 blocks with a maximum of
    // 51 gives 51. Both fills apply the same cap, so a change here must be made there too, or the
    // log, the instrument and the phone disagree.
    const uint32_t rbLength = std::min<uint32_t>(tx.rbLengths.at(step), maxRbs);
    const std::string txPath = PathString(false, route);
    LogInfo(m_handleId,
            "[TX Path Test] TestCase:(%3u), Band:(n%3u), Bandwidth:(%3uMHz), RB:(%3u), SCS:(%2u), "
            "MCS:(%12s), UplinkFreq:(%7u), TestPath:%-45s, Power:(%6.2f), Step Idx:(%u), "
            "Segment:(%2u)",
            static_cast<unsigned>(testCase.testCaseNo), static_cast<unsigned>(testCase.bandNo),
            static_cast<unsigned>(bandwidthMhz), rbLength, tx.ulScs,
            NrModulationName(tx.mcsModes.at(step)), tx.ulFrequencyKhz, txPath.c_str(), powerDbm,
            static_cast<unsigned>(step + 1), static_cast<unsigned>(testCase.testcaseSegmentIndex));
    Log(m_handleId, "%s(): [Section] Fill inst. Tx param.", name.c_str());
    // Both parameter sets are complete before the instrument is configured. Filling them already
    // queries the phone for its downlink frequency, so a phone that does not answer fails the step
    // before the instrument is touched.
    const NrTradNsftTxMeasure setup =
        FillInstTxParams(testCase, bandwidthMhz, route, step, powerDbm);
    Log(m_handleId, "%s(): [Section] Fill DUT Tx param.", name.c_str());
    const NrPuschNsftRequest request =
        FillDutTxParams(testCase, bandwidthMhz, route, step, powerDbm, syncPath);
    Log(m_handleId, "%s(): [Section] Config inst. Tx param.", name.c_str());
    const int id = static_cast<int>(m_handleId);
    // The instrument has to be configured before ExecuteDutTxCmd, because in the synchronised case
    // the phone locks to the downlink this setup describes.
    Calls().VANTIX_NR_TRAD_NSFT_ConfigTxMeasure_r(id, &setup);

    const uint8_t rxm = m_carkitAgent->GetCarkit(rxRoute, 1);
    const uint8_t rxd = m_carkitAgent->GetCarkit(rxRoute, 2);
    // A lambda, so that the path strings and carkits are put together only when a failure needs
    // them. The receive path not used for sync is given as 255.
    const auto detail = [&] {
        return StepDetail(testCase, route, false, PathString(true, rxRoute).c_str(),
                          m_carkitAgent->GetCarkit(route, 0), syncPath == 0 ? rxm : kNoRxCarkit,
                          syncPath == 1 ? rxd : kNoRxCarkit);
    };
    static_cast<void>(rxBand);
    Log(m_handleId, "%s(): [Section] DUT sync.", name.c_str());
    if (!ExecuteDutTxCmd(request)) {
        Fail(kName, 4008, detail());
    }
    Log(m_handleId, "%s(): [Section] Fetch inst. result.", name.c_str());
    // A fetch that fails answers -1 and is this step's own failure; any other refusal is the
    // instrument's, judged by its last error.
    const int fetched = ReturnedCalls().VANTIX_NR_TRAD_NSFT_FetchTxResult_r(id, &setup, &report);
    if (fetched == -1) {
        Fail(kName, 5002, detail());
    }
    if (fetched != 0) {
        CheckInstrumentResult(fetched, "VANTIX_NR_TRAD_NSFT_FetchTxResult_r");
    }
    // Comes after the fetch so that the phone is not stopped before its result is in; a stop that
    // fails throws and so fails the step.
    StopRF();
}

NrTradNsftTxMeasure CNrTradNsftV7Class::FillInstTxParams(const NrNsftTestCase& testCase,
                                                         uint8_t bandwidthMhz, uint16_t route,
                                                         uint8_t step, float powerDbm) {
    const NrNsftTxStepCfg& tx = testCase.tx;
    NrTradNsftTxMeasure setup{};
    // The measurement flags go through Bit, so a missing entry just switches that measurement off.
    // The modulation and block lists below use at(), so a missing entry there throws and fails the
    // step.
    setup.powerTest = Bit(tx.txPowerTestBits, step) ? 1 : 0;
    setup.evmTest = Bit(tx.evmTestBits, step) ? 1 : 0;
    setup.aclrTest = Bit(tx.aclrTestBits, step) ? 1 : 0;
    setup.semTest = Bit(tx.semTestBits, step) ? 1 : 0;
    setup.obwTest = Bit(tx.obwTestBits, step) ? 1 : 0;
    setup.flatnessTest = Bit(tx.flatnessTestBits, step) ? 1 : 0;
    setup.gainErrorTest = Bit(tx.gainErrorTestBits, step) ? 1 : 0;
    setup.phaseErrorTest = Bit(tx.phaseErrorTestBits, step) ? 1 : 0;
    setup.carrierLeakageTest = Bit(tx.carrierLeakageTestBits, step) ? 1 : 0;
    setup.band = testCase.bandNo;
    setup.ulFrequencyKhz = tx.ulFrequencyKhz;
    setup.expectedPowerDbm = powerDbm;
    // Asks for the offset, which takes effect only in sync-free mode; the phone's own request asks
    // for the frequency without it.
    setup.dlSyncFrequencyKhz = QueryDownlinkInstSyncFreq(DlQuery(testCase, route), true);
    // Sync-free transmission has its own downlink level, so changing dDlSyncPowerdBm does not
    // affect it.
    setup.dlSyncPowerDbm = static_cast<float>(m_syncFreeTx ? m_commonSettings.dSfftTxDlSyncPowerdBm
                                                           : m_commonSettings.dDlSyncPowerdBm);
    setup.fdd = testCase.duplexMode != 0 ? 1 : 0;
    setup.ulSpacing = static_cast<uint8_t>(tx.ulScs);
    setup.mcs = tx.mcsModes.at(step);
    setup.bandwidthMHz = bandwidthMhz;
    setup.rbOffset = tx.rbOffsets.at(step);
    setup.rbLength = static_cast<uint16_t>(std::min<uint32_t>(
        tx.rbLengths.at(step),
        CNrUtilityClass::GetMaxRbCount(m_handleId, bandwidthMhz, static_cast<uint8_t>(tx.ulScs))));
    setup.syncFreeTx = m_syncFreeTx ? 1 : 0;
    setup.syncFreeDlOffThresholdDbm = static_cast<float>(m_syncFreeDlOffThresholdDbm);
    setup.duplex = DuplexField(testCase, m_commonSettings.bEnableBurstMode != 0);
    setup.ratCapability = m_capability.GetRatCapabilityFlag() ? 1 : 0;
    setup.evmMeasurementType = m_commonSettings.evmTestMode;
    return setup;
}

NrPuschNsftRequest CNrTradNsftV7Class::FillDutTxParams(const NrNsftTestCase& testCase,
                                                       uint8_t bandwidthMhz, uint16_t route,
                                                       uint8_t step, float powerDbm,
                                                       uint8_t syncPath) {
    const NrNsftTxStepCfg& tx = testCase.tx;
    // The sync-free form needs both the mode switched on and a phone that supports it. With the
    // mode on but no support, the traditional form is sent and its syncFreeTx field still says 1.
    const bool syncFree = m_syncFreeTx && m_capability.IsTxSfftSupported();
    NrPuschNsftRequest request{};
    request.form = syncFree ? kNrPuschSyncFree : kNrPuschTraditional;
    request.band = testCase.bandNo;
    request.duplex = DuplexField(testCase, m_commonSettings.bEnableBurstMode != 0);
    request.ulFrequencyKhz = tx.ulFrequencyKhz;
    // The phone takes the channel bandwidth in kHz at the spacing (15 or 30 kHz; another
    // spacing leaves 0).
    request.bandwidthRbs =
        tx.ulScs == 0   ? CNrUtilityClass::Get15KhzRbBandwidth(m_handleId, bandwidthMhz)
        : tx.ulScs == 1 ? CNrUtilityClass::Get30KhzRbBandwidth(m_handleId, bandwidthMhz)
                        : 0;
    request.rbOffset = tx.rbOffsets.at(step);
    request.rbLength = static_cast<uint16_t>(std::min<uint32_t>(
        tx.rbLengths.at(step),
        CNrUtilityClass::GetMaxRbCount(m_handleId, bandwidthMhz, static_cast<uint8_t>(tx.ulScs))));
    request.spacing = tx.ulScs;
    request.mcs = tx.mcsModes.at(step);
    // Power goes to the phone in 1/256 dB units: 23.5 dBm becomes 6016 and -10.25 dBm becomes
    // -2624. Rounding to nearest treats negative powers like positive ones, where a plain cast
    // would pull both towards zero.
    request.powerX256 = static_cast<int32_t>(std::lround(powerDbm * 256.0));
    // The two switches read their settings differently: the closed loop is disabled only by the
    // value 1, while MPR is disabled by every value except 1.
    request.closeLoopDisabled = m_commonSettings.closeLoopDisable == 1 ? 1 : 0;
    request.mprDisabled = m_commonSettings.bMprMode != 1 ? 1 : 0;
    request.txRoute = route;
    if (!syncFree) {
        request.syncFreeTx = m_syncFreeTx ? 1 : 0;
        // In the traditional form this field carries 1 or 2 and not a route number; the sync band,
        // frequency and path stay zero.
        request.syncRxRoute = m_syncFreeTx ? 2 : 1;
        return request;
    }
    // Passing true equals m_syncFreeTx here, since this form requires it, so the lookup is made
    // with the same arguments as in StartTxTestByRoute, whose ports were opened for the route it
    // found.
    const uint16_t rxRoute = GetTxToRxSyncRoute(testCase.bandNo, route, true);
    request.syncRxRoute = rxRoute;
    request.syncRxBand = GetTxTestSyncRxBand(rxRoute);
    request.syncDlFrequencyKhz = QueryDownlinkInstSyncFreq(DlQuery(testCase, route), false);
    // Numbered like the port mask there: RXM is 1 and RXD is 2.
    request.syncPath = syncPath == 0 ? 1 : 2;
    return request;
}

uint32_t CNrTradNsftV7Class::QueryDownlinkInstSyncFreq(const NrPuschDlFrequencyRequest& request,
                                                       bool addOffset) {
    // Zeroed first, so the status logged on a failure is 0 when the call did not fill it in.
    NrPuschDlFrequencyConfirm confirm{};
    const QUOR_RESULT result = ReturnedCalls().QUOR_NRf_GetPuschTxDLFreq_V7_r(
        static_cast<int>(m_handleId), kCommandTimeoutMs, &request, &confirm);
    if (result != 0) {
        LogError(m_handleId,
                 "%s g_quorApi->API_QUOR_NRf_GetPuschTxDLFreq_V7_r(%d) %s getStatus:(%u)",
                 "QUORCalibrationLibrary::CNrTradNsftV7Class::QueryDownlinkInstSyncFreq",
                 static_cast<int>(result), TargetErrorText(result), confirm.status);
        Fail("QueryDownlinkInstSyncFreq", 4001, "QUOR_NRf_GetPuschTxDLFreq_V7_r");
    }
    // The offset needs both sync-free mode and a caller asking for it. Outside that mode the
    // instrument and the phone therefore work from the same frequency.
    return InstrumentSyncDlKhz(confirm.dlFrequencyKhz, m_syncFreeTx && addOffset);
}

bool CNrTradNsftV7Class::ExecuteDutTxCmd(const NrPuschNsftRequest& request) {
    const std::string name =
        std::string("QUORCalibrationLibrary::CNrTradNsftV7Class::ExecuteDutTxCmd");
    Log(m_handleId, "%s(): [Section] DUT Tx Sync Start.", name.c_str());
    NrTxPuschV7Req raw{};
    // Compares sizes only. The bytes are copied as they stand, so the field order and types of the
    // two records must be kept alike by hand whenever either one changes.
    static_assert(sizeof raw == sizeof request, "the PUSCH request is one 96-byte record");
    std::memcpy(&raw, &request, sizeof raw);
    unsigned int syncStatus = 0;
    const QUOR_RESULT result = ReturnedCalls().QUOR_NRf_TxPusch_V7_r(
        static_cast<int>(m_handleId), kCommandTimeoutMs, &raw, &syncStatus);
    if (result != 0) {
        LogError(m_handleId, "%s() g_quorApi->API_QUOR_NRf_TxPusch_V7_r(%d) sync fail(%u)",
                 name.c_str(), static_cast<int>(result), syncStatus);
        // Returns false instead of failing here, because the caller knows the case, route and
        // carkits that belong in the error detail.
        return false;
    }
    Log(m_handleId, "%s(): [Section] DUT Tx Sync Done.", name.c_str());
    return true;
}

uint16_t CNrTradNsftV7Class::GetTxToRxSyncRoute(uint16_t band, uint16_t txRoute, bool syncFree) {
    uint16_t rxRoute = 0;
    // The delegator's mapping is asked first, except when sync-free is wanted on a phone that does
    // not support it; then, or when it has no mapping, the route table decides.
    if ((!syncFree || m_capability.IsTxSfftSupported()) &&
        m_delegator.GetTxToRxSyncRoute(txRoute, &rxRoute)) {
        return rxRoute;
    }
    for (const MmrfCompensationRouteEntry& entry : m_rxRouteTable) {
        // Takes the first route of the band's first entry that has any: with n78 entries {} and
        // {12, 14} the answer is 12. A band without routes gives 0, which the caller passes on to
        // GetTxTestSyncRxBand.
        if (entry.band == band && !entry.routes.empty()) {
            return entry.routes.front();
        }
    }
    return 0;
}

uint16_t CNrTradNsftV7Class::GetTxTestSyncRxBand(uint16_t rxRoute) {
    uint16_t band = 0;
    if (!m_delegator.GetTxTestSyncRxBand(rxRoute, &band)) {
        // Generations that do not tell the band of an Rx path: the capability's, whichever Rx
        // routes the Rx test leaves out.
        band = IMmrfCalibrationInterface(m_owner, kNrRatIndex).GetRxBandByRxRoute(rxRoute);
    }
    // Band 0 means not found, whichever source gave it, so a delegator that answers with 0 fails
    // here as well.
    if (band == 0) {
        LogError(m_handleId, "%s [Fail Cause] Find RX band by %s failed",
                 "QUORCalibrationLibrary::CNrTradNsftV7Class::GetTxTestSyncRxBand",
                 PathString(true, rxRoute).c_str());
        Fail("GetTxTestSyncRxBand", 4005, "Get Rx test path band info failed");
    }
    return band;
}

bool CNrTradNsftV7Class::IsCarkitBypassed(uint8_t carkit) const {
    // An empty list bypasses nothing.
    return std::find(m_bypassedCarkits.begin(), m_bypassedCarkits.end(), carkit) !=
           m_bypassedCarkits.end();
}

bool CNrTradNsftV7Class::IsTxCarkitBypassed(uint16_t band, uint16_t txRoute) {
    // The divide flow picks its ports by band and not by carkit, so a bypassed Tx carkit does not
    // stop a route there.
    if (m_flags.isDivideFlow) {
        return false;
    }
    const uint8_t carkit = m_carkitAgent->GetCarkit(txRoute, 0);
    if (!IsCarkitBypassed(carkit)) {
        return false;
    }
    Log(m_handleId, "[Bypass] NR TX BandNo:(%d), %s, TX Carkit:(%d)", band,
        PathString(false, txRoute).c_str(), carkit);
    return true;
}

bool CNrTradNsftV7Class::IsRxCarkitBypassed(uint16_t band, uint16_t rxRoute, uint32_t pathType,
                                            bool log) {
    // pathType is the selector GetCarkit takes: 1 for RXM and 2 for RXD, with 0 used for Tx
    // elsewhere.
    const uint8_t carkit = m_carkitAgent->GetCarkit(rxRoute, pathType);
    if (!IsCarkitBypassed(carkit)) {
        return false;
    }
    if (log) {
        Log(m_handleId, "[Bypass] NR RX BandNo:(%d), %s, %s Carkit:(%d)", band,
            PathString(true, rxRoute).c_str(), pathType == 1 ? "RXM" : "RXD", carkit);
    }
    return true;
}

void CNrTradNsftV7Class::SwitchPortByBand(uint16_t band) {
    // Passes 0 where SwitchTxPortByCarkit passes the route's carkit, and sets both directions,
    // since the divide flow opens no Rx port per route.
    RfPortHandle().SwitchTxPortAndConfigCableLoss(band, 0, 1, 1);
    RfPortHandle().SwitchRxPortAndConfigCableLoss(band, 0, 1, 1, false);
}

void CNrTradNsftV7Class::SwitchTxPortByCarkit(uint16_t band, uint16_t txRoute) {
    const uint8_t carkit = m_carkitAgent->GetCarkit(txRoute, 0);
    // An invalid carkit is logged and the port stays as it was, with no error raised. Below the
    // limit the number also fits the signed 8-bit parameter.
    if (carkit >= kCarkitLimit) {
        Log(m_handleId, "%s() txCarkit:(%u) is invalid ",
            "QUORCalibrationLibrary::CNrTradNsftV7Class::SwitchTxPortByCarkit",
            static_cast<unsigned>(carkit));
        return;
    }
    RfPortHandle().SwitchTxPortAndConfigCableLoss(band, static_cast<int8_t>(carkit), 1, 1);
}

CNrTradNsftV7Class::RxPortCloser::RxPortCloser(CNrTradNsftV7Class& test, uint16_t band,
                                               uint16_t rxRoute, uint8_t pathMask)
    : m_test(test),
      m_band(band),
      m_rxRoute(rxRoute),
      m_pathMask(pathMask),
      m_exceptions(std::uncaught_exceptions()) {}

CNrTradNsftV7Class::RxPortCloser::~RxPortCloser() {
    // Comparing with the count at construction, not with zero, keeps this right when the object is
    // made during another unwinding: built at 1 and left normally, 1 is not above 1 and nothing is
    // closed.
    if (std::uncaught_exceptions() > m_exceptions) {
        m_test.CloseRxPortAfterFailure(m_band, m_rxRoute, m_pathMask);
    }
}

void CNrTradNsftV7Class::CloseRxPortAfterFailure(uint16_t band, uint16_t rxRoute,
                                                 uint8_t pathMask) noexcept {
    // The ports of another DUT's next test must not stay fed by this one's downlink; the
    // failure that got here is the one to report.
    const CQuorErrorStatus failure = m_errorStatus;
    try {
        CloseRxPortByCarkit(band, rxRoute, pathMask);
    } catch (...) {
        LogError(m_handleId, "%s() the Rx ports of the failed route could not be closed",
                 "QUORCalibrationLibrary::CNrTradNsftV7Class::CloseRxPortAfterFailure");
    }
    m_errorStatus = failure;
}

std::string CNrTradNsftV7Class::PathString(bool isRx, uint16_t route) {
    std::string text;
    NsftFeatureTestPathString* feature =
        m_featureManager != nullptr ? m_featureManager->TestPathString() : nullptr;
    // Without the feature, or when it has no string for the route, the text falls back to a plain
    // form such as "TX Route:(5)", so logs and error details still name a path.
    if (feature == nullptr || !feature->GetPathString(text, isRx ? 1 : 0, route, true)) {
        text = std::string(isRx ? "RX" : "TX") + " Route:(" + std::to_string(route) + ")";
    }
    return text;
}

std::string CNrTradNsftV7Class::StepDetail(const NrNsftTestCase& testCase, uint16_t route,
                                           bool isRx, const char* syncPath, uint8_t txCarkit,
                                           uint8_t rxmCarkit, uint8_t rxdCarkit) {
    const std::string path = PathString(isRx, route);
    return ErrorDetailTestCase(testCase.testCaseNo, testCase.bandNo, path.c_str(), syncPath,
                               txCarkit, rxmCarkit, rxdCarkit);
}

int32_t CNrTradNsftV7Class::StopRF() {
    Log(m_handleId, "%s()", Qualified("StopRF").c_str());
    const QUOR_RESULT result =
        ReturnedCalls().QUOR_NRf_TestStop_V7_r(static_cast<int>(m_handleId), kStopTimeoutMs);
    if (result != 0) {
        // Recorded before logging because the log line prints the status text, and thrown as a
        // copy so that the exception and m_errorStatus carry the same error.
        m_errorStatus.SetError(4001, "QUOR_NRf_TestStop_V7_r");
        LogFatal(m_handleId, "%s() %s", Qualified("StopRF").c_str(), m_errorStatus.GetStatusText());
        throw CQuorErrorStatus(m_errorStatus);
    }
    return 0;
}

}  // namespace QUORCalibrationLibrary
