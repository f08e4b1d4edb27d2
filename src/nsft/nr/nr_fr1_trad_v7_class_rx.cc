// The Rx half of the NR FR1 traditional test: the loops over the strategies, bandwidths, cases,
// routes and steps, and the services the Rx strategies call back for every instrument and
// phone action of a step. Each route keeps one result per case, which every strategy and every
// bandwidth pass adds its steps to.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "nsft/nr/nr_fr1_trad_v7_class.h"
#include "portable/platform_time.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

// Passed with every phone command sent from here, whether it starts a measurement, changes a
// setting or reads a report.
constexpr unsigned int kCommandTimeoutMs = 10000;
constexpr unsigned int kSyncRat = 3;
// Upper limit of report reads for one step. With a pause before each read, the waiting comes to at
// most 10 x 25 = 250 ms when sync-free and 10 x 100 = 1000 ms otherwise, plus the time the
// commands themselves take.
constexpr uint32_t kReportReads = 10;
constexpr uint32_t kSyncFreePollMs = 25;
constexpr uint32_t kPollMs = 100;
// Used on both sides of a one-tone SNR measurement: InstRxTestSync moves the instrument's downlink
// by it, and DutRxSens4ToneTestByStep tells the phone to look for its single tone there. Changing
// the offset for one side alone would set the phone searching beside the tone.
constexpr uint32_t kSnrOffsetKhz = 600;
constexpr uint32_t kFourTones = 4;
// Car kits 0 to 13; a higher number names none.
constexpr uint8_t kCarkitCount = 14;

// Back to not measured on the paths of `mask`, each carrying the failure's text.
void ResetRxReport(NrNsftRxStepReport& report, uint8_t mask, const std::string& text) {
    // Bit 1 is the main path and bit 2 the diversity path. When the paths run in separate passes,
    // a failure in the diversity pass arrives with mask 2 and must leave the main results of the
    // earlier pass as they are.
    if ((mask & 1u) != 0) {
        report.rssiMain = report.sensitivityMain = 999.0;
        report.crcOkMain = report.crcFailMain = 0;
        report.errorInfoMain = text;
    }
    if ((mask & 2u) != 0) {
        report.rssiDiv = report.sensitivityDiv = 999.0;
        report.crcOkDiv = report.crcFailDiv = 0;
        report.errorInfoDiv = text;
    }
}

void TakeStepIdentity(NrNsftRxStepReport& report, const NsftNrRxTestStepInfo& step) {
    report.kpiType = static_cast<uint16_t>(step.kpiType);
    report.stepIndex = step.stepIndex;
    report.antennaMask = static_cast<uint8_t>(step.antennaMask);
}

}  // namespace

// Runs strategy by strategy, and within each one bandwidth by bandwidth over the whole case list.
// Results are collected in the cases of the list, so the order of the loops decides the order in
// which steps are added to a route's result. Ports that stay open between routes are tracked in
// m_keptRxPorts and are closed here at the latest.
void CNrTradNsftV7Class::StartRxTest(NrNsftTestCaseList& list) {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrTradNsftV7Class::StartRxTest");
    m_owner->CheckIfUserTerminate();
    // Ports kept open by an update-Rx route are closed however the Rx test ends.
    struct KeptPortsRelease {
        CNrTradNsftV7Class& test;
        // Runs on a normal return and on an exception alike; after a normal run the member has
        // already been emptied below and nothing happens. Destructors are noexcept by default, so
        // an exception leaving this one would terminate the program: what it calls has to keep its
        // errors to itself.
        ~KeptPortsRelease() {
            if (test.m_keptRxPorts) {
                const NrKeptRxPorts kept = *test.m_keptRxPorts;
                test.m_keptRxPorts.reset();
                test.CloseRxPortAfterFailure(kept.band, kept.rxRoute, kept.pathMask);
            }
        }
    } release{*this};
    std::vector<std::unique_ptr<NrNsftRxTestStrategy>> strategies;
    // A sync-free run makes two full passes over the bandwidths, the SNR strategy first and the
    // mixed one after it. Otherwise the mixed strategy runs alone.
    if (m_flags.isSyncFreeRx) {
        strategies.push_back(
            NrNsftRxTestStrategy::CreateRxTestStrategy(*this, m_handleId, kNrRxSnr));
    }
    strategies.push_back(NrNsftRxTestStrategy::CreateRxTestStrategy(*this, m_handleId, kNrRxMix));
    for (const auto& strategy : strategies) {
        for (const uint8_t bandwidth : m_rxBandwidths) {
            strategy->TesterPreSetting(bandwidth);
            StartRxTestByBandwidth(list, bandwidth, *strategy);
            // The cached configuration is identified by case number, segment and power, not by
            // bandwidth. Without this, a case measured last at one bandwidth and first at the next
            // could be taken for unchanged, and the phone would stay on the old bandwidth's
            // settings.
            ClearRxConfigCache();
        }
    }
    // Ends the strategies here instead of at the end of the scope, so that whatever their
    // destructors do comes before the last port close and the antenna mask command.
    strategies.clear();
    // The last route of an update-Rx pass keeps its ports open for a next one; there is none.
    if (m_keptRxPorts) {
        // The values are copied and the member is emptied before the close. If the close throws,
        // the guard above then finds nothing kept and does not try the same ports again.
        const NrKeptRxPorts kept = *m_keptRxPorts;
        m_keptRxPorts.reset();
        CloseRxPortByCarkit(kept.band, kept.rxRoute, kept.pathMask);
    }
    RestoreRxAllAntMask();
}

// A case is skipped unless it lists this bandwidth and the strategy finds a step of its own in it,
// so a case with several bandwidths is visited once in each matching pass.
void CNrTradNsftV7Class::StartRxTestByBandwidth(NrNsftTestCaseList& list, uint8_t bandwidthMhz,
                                                NrNsftRxTestStrategy& strategy) {
    for (NrNsftTestCase& testCase : list) {
        const auto& held = testCase.rx.dlBandwidthsMhz;
        if (std::find(held.begin(), held.end(), bandwidthMhz) == held.end() ||
            !strategy.CheckTestcaseExistRxStep(testCase)) {
            continue;
        }
        // In the divide flow the port is switched here, once per case by its band. The route
        // methods below test the same flag and then set up no port closer of their own.
        if (m_flags.isDivideFlow) {
            SwitchPortByBand(testCase.bandNo);
        }
        StartRxTestByTestCase(testCase, bandwidthMhz, strategy);
        // An instrument that could not start the Rx test leaves nothing to measure.
        Calls().VANTIX_NR_TRAD_NSFT_StartRxTest_r(static_cast<int>(m_handleId));
        strategy.StopRf();
    }
}

// Builds a path mask for each route from the car kits that are not bypassed: 1 for main, 2 for
// diversity. A route whose main car kit is bypassed and whose diversity one is not runs with mask
// 2; with neither bypassed it runs with mask 3.
void CNrTradNsftV7Class::StartRxTestByTestCase(NrNsftTestCase& testCase, uint8_t bandwidthMhz,
                                               NrNsftRxTestStrategy& strategy) {
    Log(m_handleId, "%s [RX Data] TestCase:(%2u), Segment:(%2u), Band:(n%2u), DL Freq:(%7u)",
        "QUORCalibrationLibrary::CNrTradNsftV7Class::StartRxTestByTestCase",
        static_cast<unsigned>(testCase.testCaseNo),
        static_cast<unsigned>(testCase.testcaseSegmentIndex),
        static_cast<unsigned>(testCase.bandNo), testCase.rx.dlFrequencyKhz);
    strategy.PrepareRxCableLoss(static_cast<uint8_t>(testCase.bandNo));
    for (const uint16_t route : testCase.rxRoutes) {
        uint8_t mask = 0;
        if (!IsRxmCarkitBypassed(testCase.bandNo, route, true)) {
            mask |= 1u;
        }
        if (!IsRxdCarkitBypassed(testCase.bandNo, route, true)) {
            mask |= 2u;
        }
        RunRxRouteTest(testCase, bandwidthMhz, route, mask, strategy);
    }
}

// Picks how a route is measured. Both paths are measured at once when the mask is 3, the merge and
// broadcast flags are both set and the instrument settings name a broadcast port; if one of these
// is missing, each path gets a pass of its own.
void CNrTradNsftV7Class::RunRxRouteTest(NrNsftTestCase& testCase, uint8_t bandwidthMhz,
                                        uint16_t route, uint8_t mask,
                                        NrNsftRxTestStrategy& strategy) {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrTradNsftV7Class::RunRxRouteTest");
    // A true answer means that the route cannot take this downlink frequency. Leaving here, or
    // below on an empty mask, happens before FindRxRouteResult, so this visit adds no result entry
    // for the route.
    if (m_delegator.CheckRoutePartialFrequency(testCase.rx.dlFrequencyKhz, route, 1)) {
        Log(m_handleId, "%s [Bypass] %s does not support this DL frequency",
            "QUORCalibrationLibrary::CNrTradNsftV7Class::RunRxRouteTest",
            PathString(true, route).c_str());
        return;
    }
    if (mask == 0) {
        return;
    }
    if (mask == 3 && m_flags.isMergeRxmRxdBer && m_flags.isRxBroadcastFlow &&
        m_instrumentSettings.rxPortBroadcast != 0) {
        StartBroadcastRxTestByRoute(testCase, bandwidthMhz, route, strategy);
    } else {
        StartSinglePortRxTestByRoute(testCase, bandwidthMhz, route, mask, strategy);
    }
}

// The returned reference points into the case's vector, and adding a result for another route may
// move the elements. Use it for the route at hand and don't hold it across a call for a different
// route.
NrNsftRxRouteReport& CNrTradNsftV7Class::FindRxRouteResult(NrNsftTestCase& testCase,
                                                           uint16_t route) {
    for (NrNsftRxRouteReport& report : testCase.rxReport) {
        if (report.route == route) {
            return report;
        }
    }
    // One result per route: later strategies and bandwidths add their steps to it.
    NrNsftRxRouteReport report;
    // The field named reserved carries the case number.
    report.reserved = testCase.testCaseNo;
    report.route = route;
    // Both car kits are recorded whatever the path mask is, so a result for one measured path
    // still shows the number the agent gives for the other.
    report.carkits = {m_carkitAgent->GetCarkit(route, 1), m_carkitAgent->GetCarkit(route, 2)};
    testCase.rxReport.push_back(std::move(report));
    return testCase.rxReport.back();
}

// Goes through the steps once with both ports open, so each step fills the main and diversity
// halves of its report together. Here the ports are opened before the instrument is synchronised,
// while the single-port method synchronises once before its first port.
void CNrTradNsftV7Class::StartBroadcastRxTestByRoute(NrNsftTestCase& testCase, uint8_t bandwidthMhz,
                                                     uint16_t route,
                                                     NrNsftRxTestStrategy& strategy) {
    Log(m_handleId, "%s()",
        "QUORCalibrationLibrary::CNrTradNsftV7Class::StartBroadcastRxTestByRoute");
    NrNsftRxRouteReport& result = FindRxRouteResult(testCase, route);
    // Created before the ports are opened, so it is already in scope if opening them, or a later
    // step, throws. It stays empty in the divide flow.
    std::optional<RxPortCloser> closer;
    if (!m_flags.isDivideFlow) {
        closer.emplace(*this, testCase.bandNo, route, 3);
    }
    strategy.OpenRxPort(testCase.bandNo, route, 3);
    strategy.InstrumentRxSync(testCase, bandwidthMhz);
    NrRxStepList steps;
    strategy.PrepareRxTestSteps(testCase, result, steps);
    for (const NsftNrRxTestStepInfo& step : steps) {
        // reportSeq is the step's index in the route's step reports. at() turns an index out of
        // range into an exception, and since this stands outside RunRxStep, that exception ends
        // the route instead of being handled as one failed step.
        NrNsftRxStepReport& report = result.stepReports.at(step.reportSeq);
        report.pathMask = 3;
        RunRxStep(testCase, bandwidthMhz, route, step, report, strategy, 3);
    }
    strategy.CloseRxPort(testCase.bandNo, route, 3);
}

// Makes up to two passes over one step list, main first and then diversity, opening and closing
// the port around each. The steps are prepared once, so both passes write into the same step
// reports: a step with antenna mask 3 on a route with mask 3 runs twice, filling the main half in
// the first pass and the diversity half in the second.
void CNrTradNsftV7Class::StartSinglePortRxTestByRoute(NrNsftTestCase& testCase,
                                                      uint8_t bandwidthMhz, uint16_t route,
                                                      uint8_t mask,
                                                      NrNsftRxTestStrategy& strategy) {
    Log(m_handleId, "%s()",
        "QUORCalibrationLibrary::CNrTradNsftV7Class::StartSinglePortRxTestByRoute");
    NrNsftRxRouteReport& result = FindRxRouteResult(testCase, route);
    strategy.InstrumentRxSync(testCase, bandwidthMhz);
    NrRxStepList steps;
    strategy.PrepareRxTestSteps(testCase, result, steps);
    for (const uint8_t bit : {uint8_t{1}, uint8_t{2}}) {
        if ((mask & bit) == 0) {
            continue;
        }
        std::optional<RxPortCloser> closer;
        if (!m_flags.isDivideFlow) {
            closer.emplace(*this, testCase.bandNo, route, bit);
        }
        strategy.OpenRxPort(testCase.bandNo, route, bit);
        for (const NsftNrRxTestStepInfo& step : steps) {
            // A step that doesn't name this path is left out of the pass, and its report keeps
            // what it held.
            if ((step.antennaMask & bit) == 0) {
                continue;
            }
            NrNsftRxStepReport& report = result.stepReports.at(step.reportSeq);
            // Adds the path instead of assigning it, because the second pass comes back to the
            // same report. Starting from 0, a step measured on both paths shows 1 after the main
            // pass and 3 after the diversity pass.
            report.pathMask = static_cast<uint8_t>(report.pathMask | bit);
            RunRxStep(testCase, bandwidthMhz, route, step, report, strategy, bit);
        }
        strategy.CloseRxPort(testCase.bandNo, route, bit);
    }
}

// Wraps one step so that a failure can be noted in its report. The failure handler gets the mask
// of the current pass, which limits the reset to the paths this pass was measuring.
void CNrTradNsftV7Class::RunRxStep(NrNsftTestCase& testCase, uint8_t bandwidthMhz, uint16_t route,
                                   const NsftNrRxTestStepInfo& step, NrNsftRxStepReport& result,
                                   NrNsftRxTestStrategy& strategy, uint8_t mask) {
    RunTolerated(
        "StartRxTestByPowerStep",
        [&] {
            StartRxTestByPowerStep(testCase, bandwidthMhz, route, step, result, strategy, mask);
        },
        [&](const std::string& text) { ResetRxReport(result, mask, text); });
    // Written outside the guarded part, so that a step whose failure was tolerated still says
    // which step it was beside its error text.
    TakeStepIdentity(result, step);
}

// One step from start to finish: check for a user stop, validate the antenna mask, let the
// strategy start the phone's test, then let it fetch the report. The start has to come before the
// fetch, as the report belongs to the measurement just started.
void CNrTradNsftV7Class::StartRxTestByPowerStep(NrNsftTestCase& testCase, uint8_t bandwidthMhz,
                                                uint16_t route, const NsftNrRxTestStepInfo& step,
                                                NrNsftRxStepReport& result,
                                                NrNsftRxTestStrategy& strategy, uint8_t mask) {
    static constexpr char kName[] = "StartRxTestByPowerStep";
    m_owner->CheckIfUserTerminate();
    // Higher bits are dropped before the test: a mask of 6 counts as 2, diversity alone, while a
    // mask of 4 leaves 0 and is refused.
    const uint32_t antennas = step.antennaMask & 3u;
    // Only the main and diversity bits name paths; a mask with neither is no antenna type.
    if (antennas == 0) {
        LogError(m_handleId, "%s [Fail Cause] Invalid antenna mask (%u).", Qualified(kName).c_str(),
                 step.antennaMask);
        Fail(kName, 3000, ErrorDetailInvalidEnum("E_NR_ANT_TYPE_T"));
    }
    // Within this method the power serves the log line below and nothing else.
    const float power =
        NrNsftRxTestStrategy::GetRxTestPower(m_errorStatus, m_handleId, testCase.rx, step);
    // A label for the log. The first comparison takes in each type up to and including kNrRxBer,
    // so the label depends on the order of the enumerators, and a new type placed before that one
    // would be logged as RSSI too.
    const char* kind = step.kpiType <= kNrRxBer   ? "RSSI"
                       : step.kpiType == kNrRxMix ? "RSSI/BLER"
                       : step.kpiType == kNrRxSnr ? "SNR"
                                                  : "MAX";
    // Step numbers start at 1 in the log and at 0 in the report, so log step 3 is the result with
    // stepIndex 2. The antenna mask shown is what this pass really measures: a step mask of 3 in a
    // diversity pass is logged as 2.
    LogInfo(m_handleId,
            "[RX Path Test] TestCase:(%3u), Band:(n%3u), Bandwidth:(%3uMHz), DownlinkFreq:(%7u), "
            "TestPath:%-45s, AntMask(%2u), TestType:(%9s), Power:(%6.2f), Step Idx:(%u) "
            ",Segment:(%2u)",
            static_cast<unsigned>(testCase.testCaseNo), static_cast<unsigned>(testCase.bandNo),
            static_cast<unsigned>(bandwidthMhz), testCase.rx.dlFrequencyKhz,
            PathString(true, route).c_str(), static_cast<unsigned>(mask & antennas), kind, power,
            step.stepIndex + 1, static_cast<unsigned>(testCase.testcaseSegmentIndex));
    strategy.DutStartTest(testCase, bandwidthMhz, step, route, mask, result);
    strategy.FetchRxReport(result, step, mask);
    AnsweredCalls().VANTIX_Common_SetSyncPhase_r(static_cast<int>(m_handleId), kSyncRat, 14, 0);
}

// ---- services ----

std::vector<std::pair<uint8_t, uint8_t>> CNrTradNsftV7Class::PathCarkits(uint16_t rxRoute,
                                                                         uint8_t pathMask) {
    // Gives pairs of path and car kit, main first. Paths without a car kit are dropped, so a mask
    // of 3 can yield two, one or no pairs and callers have to cope with an empty list. The car
    // kits returned are below 14, which lets CloseRxPortByCarkit index its array with them.
    std::vector<std::pair<uint8_t, uint8_t>> carkits;
    for (const uint8_t path : {uint8_t{1}, uint8_t{2}}) {
        if ((pathMask & path) == 0) {
            continue;
        }
        const uint8_t carkit = m_carkitAgent->GetCarkit(rxRoute, path);
        // A path without a car kit has no port (14 would ask the instrument for one).
        if (carkit >= kCarkitCount) {
            LogError(m_handleId, path == 1 ? "rxmCarkit is >= 14" : "rxdCarkit is >= 14");
            continue;
        }
        carkits.emplace_back(path, carkit);
    }
    return carkits;
}

// Collects the ports first, then closes leftovers from an earlier route, opens the new ports,
// reports them to the RF switch callback and last sets the cable loss for the car kits just
// opened.
void CNrTradNsftV7Class::OpenRxPortByCarkit(uint16_t band, uint16_t rxRoute, uint8_t pathMask) {
    const std::string name =
        std::string("QUORCalibrationLibrary::CNrTradNsftV7Class::OpenRxPortByCarkit");
    Log(m_handleId, "%s(): [Section] Open Port Start.", name.c_str());
    RfPortList ports{};
    CarkitList carkits{};
    S_CalibrationLibraryCarkitCallBackParamArray_T switches{};
    // The three lists are filled in step, one entry per path, so the port opened, the car kit
    // whose loss is set and the entry given to the switch callback belong together.
    for (const auto& [path, carkit] : PathCarkits(rxRoute, pathMask)) {
        const uint8_t port = RfPortHandle().GetRfPort(m_handleId, band, RF_PORT_TYPE_RX,
                                                      static_cast<int8_t>(carkit));
        ports.rfPort[ports.enablePortCount++] = port;
        carkits.carkit[carkits.enableCarkitCount++] = carkit;
        S_CalibrationLibraryCarkitCallBackParam_T& entry =
            switches.callBackParamArray[switches.callBackParamArraySize++];
        entry.carkit = static_cast<int8_t>(carkit);
        entry.antType = path;
        entry.instrumentPort = port;
        Log(m_handleId, path == 1 ? "Open RXM Carkit:(%d)" : "Open RXD Carkit:(%d)", carkit);
    }
    // Ports an update-Rx route kept open would feed the antennas beside the new ones and
    // falsify what they measure.
    if (m_keptRxPorts) {
        const NrKeptRxPorts kept = *m_keptRxPorts;
        m_keptRxPorts.reset();
        // Kept ports that match the new request in band, route and mask are the ones about to be
        // opened, so closing them first is pointless; they are just no longer counted as kept. A
        // difference in one of the three is enough to close them.
        if (kept.band != band || kept.rxRoute != rxRoute || kept.pathMask != pathMask) {
            CloseRxPortByCarkit(kept.band, kept.rxRoute, kept.pathMask);
        }
    }
    Calls().VANTIX_NR_OpenRxPort_r(static_cast<int>(m_handleId), ports);
    // The callback is raised when at least one path has a car kit. The open command above goes out
    // even with an empty port list.
    if (switches.callBackParamArraySize != 0) {
        RfPortHandle().RaiseRfSwitchMultiPortsCallback(m_handleId, &switches);
    }
    Log(m_handleId, "%s(): [Section] Open Port Done.", name.c_str());
    if (carkits.enableCarkitCount != 0) {
        RfPortHandle().ConfigRxBroadcastCableLoss(band, carkits);
    }
}

void CNrTradNsftV7Class::CloseRxPortByCarkit(uint16_t band, uint16_t rxRoute, uint8_t pathMask) {
    const std::string name =
        std::string("QUORCalibrationLibrary::CNrTradNsftV7Class::CloseRxPortByCarkit");
    Log(m_handleId, "%s(): [Section] Close Port Start.", name.c_str());
    // Indexed by car kit, so a kit serving both paths is closed once: with main and diversity both
    // on car kit 5, one entry is marked and one port looked up. The loop below then lists the
    // ports in ascending order of car kit.
    bool marked[kCarkitCount] = {};
    for (const auto& pathCarkit : PathCarkits(rxRoute, pathMask)) {
        const uint8_t carkit = pathCarkit.second;
        marked[carkit] = true;
        Log(m_handleId, "Close Carkit:%d", carkit);
    }
    RfPortList ports{};
    for (uint8_t carkit = 0; carkit < kCarkitCount; ++carkit) {
        if (marked[carkit]) {
            ports.rfPort[ports.enablePortCount++] = RfPortHandle().GetRfPort(
                m_handleId, band, RF_PORT_TYPE_RX, static_cast<int8_t>(carkit));
        }
    }
    Calls().VANTIX_NR_CloseRxPort_r(static_cast<int>(m_handleId), ports);
    Log(m_handleId, "%s(): [Section] Close Port Done.", name.c_str());
}

// Closes the ports of all the other car kits for the band and leaves those of this route open,
// noting them as kept. The next OpenRxPortByCarkit, or the end of StartRxTest, settles what
// becomes of them.
void CNrTradNsftV7Class::CloseRxPortExceptCarkit(uint16_t band, uint16_t rxRoute,
                                                 uint8_t pathMask) {
    const std::string name =
        std::string("QUORCalibrationLibrary::CNrTradNsftV7Class::CloseRxPortExceptCarkit");
    Log(m_handleId, "%s(): [Section] Close Port Start.", name.c_str());
    // Holds ports, not car kits, because several kits may share one port. If kits 2 and 6 both
    // lead to port 3 and the route uses kit 2, comparing kits would close port 3 on account of kit
    // 6; comparing ports keeps it open.
    std::vector<uint8_t> kept;
    for (const auto& pathCarkit : PathCarkits(rxRoute, pathMask)) {
        const uint8_t port = RfPortHandle().GetRfPort(m_handleId, band, RF_PORT_TYPE_RX,
                                                      static_cast<int8_t>(pathCarkit.second));
        kept.push_back(port);
        Log(m_handleId, "Keep port:(%d)", port);
    }
    RfPortList ports{};
    for (uint8_t carkit = 0; carkit < kCarkitCount; ++carkit) {
        const uint8_t port = RfPortHandle().GetRfPort(m_handleId, band, RF_PORT_TYPE_RX,
                                                      static_cast<int8_t>(carkit));
        // Car kits wired to one port close it once.
        const uint8_t* const first = ports.rfPort;
        const uint8_t* const listed = first + ports.enablePortCount;
        if (std::find(kept.begin(), kept.end(), port) == kept.end() &&
            std::find(first, listed, port) == listed) {
            ports.rfPort[ports.enablePortCount++] = port;
        }
    }
    Calls().VANTIX_NR_CloseRxPort_r(static_cast<int>(m_handleId), ports);
    // Noted after the close command has returned. If that command throws, the member stays as it
    // was.
    m_keptRxPorts = NrKeptRxPorts{band, rxRoute, pathMask};
    Log(m_handleId, "%s(): [Section] Close Port Done.", name.c_str());
}

void CNrTradNsftV7Class::PrepareRxCableLoss(uint8_t band) {
    // The broadcast Rx loss of the band for every car kit, whichever a route's paths use.
    CarkitList everyCarkit{};
    for (uint8_t carkit = 0; carkit < kCarkitCount; ++carkit) {
        everyCarkit.carkit[everyCarkit.enableCarkitCount++] = carkit;
    }
    RfPortHandle().ConfigRxBroadcastCableLoss(band, everyCarkit);
}

// An exception from any of the three instrument calls ends up as status 5009 under the name of the
// presetting call, so that text does not prove that the presetting itself was what failed.
void CNrTradNsftV7Class::TesterRxPreSetting(uint8_t bandwidthMhz, bool snr) {
    const int id = static_cast<int>(m_handleId);
    try {
        Calls().VANTIX_Common_SetSyncPhase_r(id, kSyncRat, 7, 0);
        // Filled by position: the fourth value is the bandwidth in MHz and the last one the SNR
        // flag. Reordering the fields of the struct would silently change what the instrument is
        // told.
        const NrTradNsftPreSetting setting{
            0, 1, 0, bandwidthMhz, 0, static_cast<uint8_t>(snr ? 1 : 0)};
        Calls().VANTIX_NR_TRAD_NSFT_PreSetting_r(id, &setting);
        Calls().VANTIX_Common_SetSyncPhase_r(id, kSyncRat, 7, 0);
    } catch (...) {
        Fail("TesterRxPreSetting", 5009, "VANTIX_NR_TRAD_NSFT_PreSetting_r");
    }
}

// Describes the downlink cell of the case to the instrument. The return value is 0 whenever the
// method returns, so it tells a caller nothing.
int32_t CNrTradNsftV7Class::InstRxTestSync(const NrNsftTestCase& testCase, uint8_t bandwidthMhz,
                                           bool snr) {
    const std::string name =
        std::string("QUORCalibrationLibrary::CNrTradNsftV7Class::InstRxTestSync");
    Log(m_handleId, "%s(): [Section] Rx Initialization Start.", name.c_str());
    NrNsftRxInitialize setup{};
    setup.band = static_cast<uint8_t>(testCase.bandNo);
    setup.fdd = testCase.duplexMode != 0 ? 1 : 0;
    setup.dlSpacing = static_cast<uint8_t>(testCase.rx.dlScs);
    setup.bandwidthMHz = bandwidthMhz;
    setup.dlFrequencyKhz = testCase.rx.dlFrequencyKhz;
    NsftFeatureRx4ToneSens* tones =
        m_featureManager != nullptr ? m_featureManager->Rx4ToneSens() : nullptr;
    // Without a feature manager, without the four-tone feature, or with the feature switched off,
    // the setup counts as one tone.
    const uint32_t toneCount = tones != nullptr && tones->IsEnabled() ? tones->GetToneCount() : 1;
    // One-tone SNR measurements move the downlink off the carrier: 2140000 kHz is sent as 2140600
    // kHz with the offset flag set. With four tones the frequency stays on the carrier, since the
    // phone gets an offset for each tone instead.
    if (snr && toneCount != kFourTones) {
        setup.frequencyOffset = 1;
        setup.dlFrequencyKhz += kSnrOffsetKhz;
    }
    setup.snr = snr ? 1 : 0;
    Calls().VANTIX_NR_NSFT_RxInitialize_r(static_cast<int>(m_handleId), &setup);
    Log(m_handleId, "%s(): [Section] Rx Initialization Done.", name.c_str());
    return 0;
}

void CNrTradNsftV7Class::RxChangeInstrumentPower(double powerDbm) {
    const std::string name =
        std::string("QUORCalibrationLibrary::CNrTradNsftV7Class::RxChangeInstrumentPower");
    Log(m_handleId, "%s(): [Section] Rx Update Power Start.", name.c_str());
    Calls().VANTIX_NR_NSFT_ChangeCellPower_r(static_cast<int>(m_handleId), powerDbm);
    Log(m_handleId, "%s(): [Section] Rx Update Power Done.", name.c_str());
}

void CNrTradNsftV7Class::SetSyncPhase(uint32_t rat, uint32_t phase) {
    Calls().VANTIX_Common_SetSyncPhase_r(static_cast<int>(m_handleId), rat, phase, 0);
}

// The RSSI kind has a power of its own; the other kinds all share the sensitivity power. The
// configuration cache and the phone request both take the value from here, which keeps the cache
// comparing what was really sent.
float CNrTradNsftV7Class::RxDesensePower(const NrNsftTestCase& testCase, uint32_t kind) const {
    return kind == kNrRxRssi ? testCase.rx.desenseRssiPower : testCase.rx.desenseSensitivityPower;
}

// Tells whether the last saved configuration still fits, so that it need not be sent again. It
// answers false outside the update-Rx flow, with nothing cached, or when the case or its segment
// has changed.
bool CNrTradNsftV7Class::IsRxConfigUnchanged(const NrNsftTestCase& testCase, uint32_t kind) {
    if (!m_flags.isUpateRx || !m_rxConfigCache.valid ||
        m_rxConfigCache.testCaseNo != testCase.testCaseNo ||
        m_rxConfigCache.segment != testCase.testcaseSegmentIndex) {
        return false;
    }
    // Kinds above kNrRxSnr don't look at the power at all. For the others exact float equality is
    // enough, because both sides are read unchanged from the fields of a test case; going from an
    // RSSI step at 10 dBm to a kind that uses 23 dBm gives false.
    return kind > kNrRxSnr || m_rxConfigCache.powerDbm == RxDesensePower(testCase, kind);
}

// Notes the configuration as being in force without asking the phone. It therefore belongs after a
// command that succeeded; saved earlier, a failed start would look like a valid configuration to
// the next step.
void CNrTradNsftV7Class::SaveRxConfig(const NrNsftTestCase& testCase, uint32_t kind) {
    m_rxConfigCache.valid = true;
    m_rxConfigCache.testCaseNo = testCase.testCaseNo;
    m_rxConfigCache.segment = testCase.testcaseSegmentIndex;
    m_rxConfigCache.powerDbm = RxDesensePower(testCase, kind);
}

void CNrTradNsftV7Class::ExecuteDutUpdateRxConfig(const NrUpdateRxRequest& request) {
    const QUOR_RESULT result = ReturnedCalls().QUOR_NRf_TrxCfgUpdateCfg_r(
        static_cast<int>(m_handleId), kCommandTimeoutMs, &request);
    if (result != 0) {
        FailPhoneCommand("ExecuteDutUpdateRxConfig", "QUOR_NRf_TrxCfgUpdateCfg_r", result);
    }
}

void CNrTradNsftV7Class::ExecuteDutRxAntennaMaskCmd(uint8_t antennaMask) {
    const std::string name =
        std::string("QUORCalibrationLibrary::CNrTradNsftV7Class::ExecuteDutRxAntennaMaskCmd");
    Log(m_handleId, "%s: antMask:(%d) ", name.c_str(), antennaMask);
    const QUOR_RESULT result = ReturnedCalls().QUOR_NRf_SetRxDefaultAntMask_r(
        static_cast<int>(m_handleId), kCommandTimeoutMs, antennaMask);
    if (result != 0) {
        FailPhoneCommand("ExecuteDutRxAntennaMaskCmd", "QUOR_NRf_SetRxDefaultAntMask_r", result);
    }
    // Stands after the result check, so the member follows the masks the phone has accepted, not
    // those merely asked for.
    m_lastRxAntennaMask = antennaMask;
}

// Fills the plain receive part first and then, if it applies, the part that makes the phone
// transmit during reception. That second part needs the pseudo TRx flag, an FDD case and a Tx
// route paired with this Rx route. Each early return leaves it at zero from the initialisation, so
// desenseFilled reads 0.
NrMixRxV7Request CNrTradNsftV7Class::FillDutMixRxParams(const NrNsftTestCase& testCase,
                                                        uint32_t kind, uint8_t bandwidthMhz,
                                                        uint16_t rxRoute) {
    const NrNsftRxStepCfg& rx = testCase.rx;
    NrMixRxV7Request request{};
    request.mode = m_flags.isSyncFreeRx ? 3 : 1;
    // The field is one byte. Capping keeps a large setting large: 300 is sent as 255, where a bare
    // cast would wrap it to 44.
    request.reportCount =
        static_cast<uint8_t>(std::min<uint32_t>(m_rxCriteria.rxMeasurementCount, 255));
    request.dlFrequencyKhz = rx.dlFrequencyKhz;
    request.spacing = rx.dlScs;
    request.band = testCase.bandNo;
    // The phone takes the channel bandwidth in kHz at the spacing (15 or 30 kHz; another
    // spacing leaves 0).
    request.bandwidthRbs =
        rx.dlScs == 0   ? CNrUtilityClass::Get15KhzRbBandwidth(m_handleId, bandwidthMhz)
        : rx.dlScs == 1 ? CNrUtilityClass::Get30KhzRbBandwidth(m_handleId, bandwidthMhz)
                        : 0;
    request.rxRoute = rxRoute;
    if (!m_flags.isPseudoTRx) {
        return request;
    }
    if (testCase.duplexMode == 0) {
        Log(m_handleId, "[Bypass] Testcase: %u bypass De-sense Test, it's not FDD Band.",
            static_cast<unsigned>(testCase.testCaseNo));
        return request;
    }
    const auto pair = m_desenseRoutes.find(rxRoute);
    if (pair == m_desenseRoutes.end()) {
        return request;
    }
    request.desenseFilled = 1;
    request.desenseOn = 1;
    // The power is sent in steps of 1/256 dB, rounded to the nearest: 23.5 dBm becomes 6016, and
    // 23.1 becomes 5914 instead of the 5913 that cutting off would give. The signed 16-bit field
    // holds values just short of 128 dBm.
    request.desenseTxPowerX256 =
        static_cast<int16_t>(std::lround(RxDesensePower(testCase, kind) * 256.0));
    request.desenseRbOffset = rx.desenseRbOffset;
    // Limited to the resource blocks that fit the bandwidth at this spacing. Where the limit is
    // 106, a configured length of 300 goes out as 106, and a shorter one is sent as it is.
    request.desenseRbLength = static_cast<uint16_t>(std::min<uint32_t>(
        rx.desenseRbLength,
        CNrUtilityClass::GetMaxRbCount(m_handleId, bandwidthMhz, static_cast<uint8_t>(rx.dlScs))));
    request.desenseMcs = rx.desenseMcs;
    request.desenseTxRoute = pair->second;
    return request;
}

void CNrTradNsftV7Class::ExecuteDutStartMixRx(const NrNsftTestCase& testCase, uint32_t kind,
                                              uint8_t bandwidthMhz, uint16_t rxRoute) {
    const std::string name =
        std::string("QUORCalibrationLibrary::CNrTradNsftV7Class::ExecuteDutStartMixRxCmd");
    Log(m_handleId, "%s()", name.c_str());
    const NrMixRxV7Request request = FillDutMixRxParams(testCase, kind, bandwidthMhz, rxRoute);
    // Serves to explain a failure: it is logged beside the result code, and a start that returns 0
    // is accepted without looking at it.
    unsigned int syncStatus = 0;
    const QUOR_RESULT result = ReturnedCalls().QUOR_NRf_StartMixRx_V7_r(
        static_cast<int>(m_handleId), kCommandTimeoutMs, &request, &syncStatus);
    if (result != 0) {
        LogError(m_handleId, "%s() QUOR_NRf_StartMixRx_V7_r(%d) %s sync_status:(%u)", name.c_str(),
                 static_cast<int>(result), TargetErrorText(result), syncStatus);
        Fail("ExecuteDutStartMixRxCmd", 4009, "");
    }
}

// Polls the phone until the step has enough data or the reads are used up. Each read replaces the
// values in the report instead of adding to them, so the last read that carried samples decides
// the result. A read command that fails ends the polling at once and does not count as one more
// try.
int32_t CNrTradNsftV7Class::StartGetRxTestReport(NrNsftRxStepReport& report,
                                                 const NsftNrRxTestStepInfo& step,
                                                 uint8_t pathMask) {
    static constexpr char kName[] = "StartGetRxTestReport";
    Log(m_handleId, "%s(): [Section] Get DUT Rx Report Satrt.", Qualified(kName).c_str());
    // The paths the step asks for and this pass has open: a step mask of 3 in a pass with mask 1
    // writes the main results only.
    const auto mask = static_cast<uint8_t>(step.antennaMask & pathMask);
    uint32_t count = 0;
    bool complete = false;
    for (uint32_t read = 0; read < kReportReads && !complete; ++read) {
        m_owner->CheckIfUserTerminate();
        // Waits before the first read as well, which gives the measurement time to produce
        // samples.
        PauseMilliseconds(m_flags.isSyncFreeRx ? kSyncFreePollMs : kPollMs);
        NrMixRxV7Report raw{};
        const QUOR_RESULT result = ReturnedCalls().QUOR_NRf_GetMixRxReport_V7_r(
            static_cast<int>(m_handleId), kCommandTimeoutMs, &raw);
        if (result != 0) {
            LogError(m_handleId, "%s() QUOR_NRf_GetMixRxReport_V7_r(%d) %s ",
                     "QUORCalibrationLibrary::CNrTradNsftV7Class::ExecuteDutGetMixRxReportCmd",
                     static_cast<int>(result), TargetErrorText(result));
            Fail("ExecuteDutGetMixRxReportCmd", 4011, "");
        }
        // Keeps the last count that was not zero. An empty read leaves the averages of the earlier
        // read in the report, and the completeness check has to judge them by the count they came
        // from.
        if (raw.count != 0) {
            count = raw.count;
        }
        CalculateMixRxResult(raw, report, mask);
        complete = IsRxReportComplete(count, report, step, mask);
    }
    // The report may hold partial values at this point. Under RunRxStep, the failure handler puts
    // the RSSI and block counts of these paths back to not measured.
    if (!complete) {
        LogError(m_handleId, "%s [Fail Cause] Try to get DUT RX report too many times(%u)",
                 Qualified(kName).c_str(), kReportReads);
        Fail(kName, 4012, "");
    }
    Log(m_handleId, "%s(): [Section] Get DUT Rx Report Done.", Qualified(kName).c_str());
    return 0;
}

void CNrTradNsftV7Class::CalculateMixRxResult(const NrMixRxV7Report& report,
                                              NrNsftRxStepReport& result, uint8_t mask) {
    // An empty report must not touch results taken from an earlier read, and going on would divide
    // by zero below.
    if (report.count == 0) {
        Log(m_handleId, "%s() measRptCnt == 0, invalid",
            "QUORCalibrationLibrary::CNrTradNsftV7Class::CalculateMixRxResult");
        return;
    }
    // The report holds ten samples at most; a larger count averages those ten.
    const size_t n = std::min<size_t>(report.count, kNrMixRxSamples);
    // In order: RSRP main, RSRP diversity, RSSI main, RSSI diversity. The raw samples are in steps
    // of 1/128, so -11520 stands for -90.0, and the mean is taken over the dB values. The RSRP
    // means go to the log alone.
    double sums[4] = {};
    for (size_t i = 0; i < n; ++i) {
        sums[0] += report.rsrp[0][i] / 128.0;
        sums[1] += report.rsrp[1][i] / 128.0;
        sums[2] += report.rssi[0][i] / 128.0;
        sums[3] += report.rssi[1][i] / 128.0;
    }
    for (double& sum : sums) {
        sum /= static_cast<double>(n);
    }
    Log(m_handleId, "RSRP: %.2f, %.2f RSSI: %.2f, %.2f BER receivd: %3u", sums[0], sums[1], sums[2],
        sums[3], report.goodBlocks + report.errorBlocks);
    // RSSI is kept per path, but the phone's block counts come as one pair for the whole report.
    // With mask 3 both paths therefore get the same good and failed counts, while separate passes
    // give each path counts of its own.
    if ((mask & 1u) != 0) {
        result.rssiMain = sums[2];
        result.crcOkMain = report.goodBlocks;
        result.crcFailMain = report.errorBlocks;
    }
    if ((mask & 2u) != 0) {
        result.rssiDiv = sums[3];
        result.crcOkDiv = report.goodBlocks;
        result.crcFailDiv = report.errorBlocks;
    }
}

bool CNrTradNsftV7Class::IsRxReportComplete(uint32_t count, const NrNsftRxStepReport& result,
                                            const NsftNrRxTestStepInfo& step, uint8_t mask) const {
    const bool reports = count >= m_rxCriteria.rxMeasurementCount;
    // In sync-free runs and for RSSI steps the number of samples decides alone; block counts are
    // not looked at.
    if (m_flags.isSyncFreeRx || step.kpiType == kNrRxRssi) {
        return reports;
    }
    // Kinds beyond the mixed one are complete after the first successful read.
    if (step.kpiType > kNrRxMix) {
        return true;
    }
    // A mixed step needs both enough samples and enough blocks. The remaining kinds that get this
    // far need the blocks alone.
    if (step.kpiType == kNrRxMix && !reports) {
        return false;
    }
    // A negative setting means no blocks are required. Cast without the limit, -1 would become
    // 4294967295, a count no step could reach, and the polling would run out of reads.
    const auto blocks = static_cast<uint32_t>(std::max<int32_t>(m_rxCriteria.berTestBlocks, 0));
    // Failed blocks count as received, since the error rate needs the total: with 100 blocks
    // required, 98 good and 2 failed complete the path. Each path in the mask has to reach the
    // number.
    if ((mask & 1u) != 0 && result.crcOkMain + result.crcFailMain < blocks) {
        return false;
    }
    if ((mask & 2u) != 0 && result.crcOkDiv + result.crcFailDiv < blocks) {
        return false;
    }
    return true;
}

// Sets the phone back to receiving on both paths. A phone without separate main and diversity BER
// support is sent no mask command.
void CNrTradNsftV7Class::RestoreRxAllAntMask() {
    if (m_capability.IsSeparateRxmRxdBerSupported()) {
        ExecuteDutRxAntennaMaskCmd(3);
        m_lastRxAntennaMask = 3;
    }
}

// Measures sensitivity in one blocking phone command, with no report to poll. An enabled four-tone
// feature takes over entirely; otherwise the phone's capability chooses between the extended
// command, with its transmit and downlink power settings, and the basic one.
void CNrTradNsftV7Class::DutRxSensTestByStep(const NrNsftTestCase& testCase, uint8_t bandwidthMhz,
                                             uint8_t /*step*/, uint16_t rxRoute,
                                             NrNsftRxStepReport& report, uint8_t pathMask) {
    static constexpr char kName[] = "DutRxSensTestByStep";
    const std::string name = Qualified(kName);
    Log(m_handleId, "%s(): [Section] Sensitivity Test Start.", name.c_str());
    NsftFeatureRx4ToneSens* tones =
        m_featureManager != nullptr ? m_featureManager->Rx4ToneSens() : nullptr;
    // The feature being enabled is what counts here, not its tone count: the other method also
    // handles a feature set to one tone.
    if (tones != nullptr && tones->IsEnabled()) {
        DutRxSens4ToneTestByStep(testCase, bandwidthMhz, rxRoute, report, pathMask, *tones);
        return;
    }
    const NrNsftRxStepCfg& rx = testCase.rx;
    // Spacing codes 0 and 1, 15 and 30 kHz, are accepted. The check comes before the block count
    // lookup and the phone command, so an unsupported case sends nothing.
    if (rx.dlScs > 1) {
        Log(m_handleId, "%s : not support SCS(%d). ", name.c_str(), static_cast<int>(rx.dlScs));
        Fail(kName, 3000, ErrorDetailInvalidEnum("NL1TST_SCS_E"));
    }
    NrSensRxExV7Request request{};
    // The basic request is embedded in the extended one. The common fields are filled once here,
    // and the command without the extension is sent just this part.
    NrSensRxV7Request& base = request.base;
    base.band = testCase.bandNo;
    base.dlFrequencyKhz = rx.dlFrequencyKhz;
    base.rxRoute = rxRoute;
    base.pathMask = pathMask;
    base.sensitivityDump = m_sensitivityDump ? 1 : 0;
    base.bandwidthRbs =
        CNrUtilityClass::GetMaxRbCount(m_handleId, bandwidthMhz, static_cast<uint8_t>(rx.dlScs));
    base.spacing = rx.dlScs;
    NrSensRxV7Confirm confirm{};
    QUOR_RESULT result = 0;
    // A printf format that JudgeSensitivityAnswer uses with the method name, the result number and
    // the error text, in that order. Each variant has to keep its %s, %d and %s in these places.
    const char* failureLine = nullptr;
    if (m_capability.IsRxSfftSupported()) {
        failureLine = "%s() g_quorApi->API_QUOR_NRf_StartSensRxEx_V7_r(%d) %s";
        base.txPowerX256 = static_cast<int16_t>(std::lround(rx.desenseSensitivityPower * 256.0));
        request.desenseRbOffset = rx.desenseRbOffset;
        request.desenseRbLength =
            static_cast<uint16_t>(std::min<uint32_t>(rx.desenseRbLength, base.bandwidthRbs));
        request.desenseMcs = rx.desenseMcs;
        // The two switches read their settings in opposite ways: MPR is disabled for each value of
        // bMprMode except 1, while the closed loop is disabled just for the value 1.
        request.mprDisabled = m_commonSettings.bMprMode != 1 ? 1 : 0;
        request.closeLoopDisabled = m_commonSettings.closeLoopDisable == 1 ? 1 : 0;
        // The downlink power goes out in steps of 1/32 dB and the transmit power in steps of
        // 1/256, so -95.5 dBm is sent as -3056. Mixing up the two scales would be wrong by a
        // factor of eight.
        request.dlPowerX32 = static_cast<int16_t>(std::lround(rx.sfftRxSensitivityPower * 32.0));
        result = ReturnedCalls().QUOR_NRf_StartSensRxEx_V7_r(static_cast<int>(m_handleId),
                                                             kCommandTimeoutMs, &request, &confirm);
    } else {
        failureLine = "%s() QUOR_NRf_StartSensRx_V7_r(%d) %s";
        // The basic command gets a fixed 23 dBm, sent as 5888; the power configured in the case
        // applies to the extended command.
        base.txPowerX256 = 23 * 256;
        result = ReturnedCalls().QUOR_NRf_StartSensRx_V7_r(static_cast<int>(m_handleId),
                                                           kCommandTimeoutMs, &base, &confirm);
    }
    // Judged before the report is written, so an answer that is refused leaves no values behind.
    JudgeSensitivityAnswer(kName, failureLine, result, confirm.status, testCase, rxRoute, pathMask);
    // Paths outside the mask keep what an earlier pass stored. The answer is in steps of 1/32 dB:
    // -3200 becomes -100.0 dBm.
    if ((pathMask & 1u) != 0) {
        report.sensitivityMain = confirm.sensitivityX32[0] / 32.0;
        report.snrMain = NrSnrField(confirm.snrDb[0]);
    }
    if ((pathMask & 2u) != 0) {
        report.sensitivityDiv = confirm.sensitivityX32[1] / 32.0;
        report.snrDiv = NrSnrField(confirm.snrDb[1]);
    }
    Log(m_handleId,
        "Sensitivity Test Frequency:(%uMHz), %s, TX power:(%hd) => SNR[0] = %hd(dB), SNR[1] = "
        "%hd(dB), SEN[0] = %hd(dBm), SEN[1] = %hd(dBm)",
        base.dlFrequencyKhz / 1000u, PathString(true, rxRoute).c_str(),
        static_cast<short>(base.txPowerX256 / 256), confirm.snrDb[0], confirm.snrDb[1],
        confirm.sensitivityX32[0], confirm.sensitivityX32[1]);
    Log(m_handleId, "%s(): [Section] Sensitivity Test Done.", name.c_str());
}

// Shared by the one-tone and four-tone methods. The status is looked at once the command itself
// has returned 0, since a failed command gives no meaningful status.
void CNrTradNsftV7Class::JudgeSensitivityAnswer(const char* method, const char* failureLine,
                                                QUOR_RESULT result, uint32_t status,
                                                const NrNsftTestCase& testCase, uint16_t rxRoute,
                                                uint8_t pathMask) {
    const std::string name = Qualified(method);
    bool failed = result != 0;
    if (failed) {
        // The line names the command that was sent, in its own words.
        LogError(m_handleId, failureLine, name.c_str(), static_cast<int>(result),
                 TargetErrorText(result));
    } else if (status != 0) {
        LogError(m_handleId, "%s [Fail Cause] Sensitivity test failed.(%d)", name.c_str(),
                 static_cast<int>(status));
        // Only status 1 is a failed search; the phone's other statuses come with values.
        failed = status == 1;
    }
    if (failed) {
        const std::string path = PathString(true, rxRoute);
        // A path outside the mask gets 255 in place of a car kit number, so a diversity pass
        // reports 255 for main and the real car kit for diversity.
        Fail(
            method, 4013,
            ErrorDetailTestCase(testCase.testCaseNo, testCase.bandNo, path.c_str(), nullptr, 255,
                                (pathMask & 1u) != 0 ? m_carkitAgent->GetCarkit(rxRoute, 1) : 255,
                                (pathMask & 2u) != 0 ? m_carkitAgent->GetCarkit(rxRoute, 2) : 255));
    }
}

// The sensitivity command for phones and instruments set up for tones. It always carries the
// transmit settings, and works with either four tones at offsets from the feature's table or one
// tone at the fixed offset.
void CNrTradNsftV7Class::DutRxSens4ToneTestByStep(const NrNsftTestCase& testCase,
                                                  uint8_t bandwidthMhz, uint16_t rxRoute,
                                                  NrNsftRxStepReport& report, uint8_t pathMask,
                                                  const NsftFeatureRx4ToneSens& tones) {
    static constexpr char kName[] = "DutRxSens4ToneTestByStep";
    const std::string name = Qualified(kName);
    const NrNsftRxStepCfg& rx = testCase.rx;
    if (rx.dlScs > 1) {
        Log(m_handleId, "%s : not support SCS(%d). ", name.c_str(), static_cast<int>(rx.dlScs));
        Fail(kName, 3000, ErrorDetailInvalidEnum("NL1TST_SCS_E"));
    }
    NrSensRxV9Request request{};
    request.band = testCase.bandNo;
    request.dlFrequencyKhz = rx.dlFrequencyKhz;
    request.rxRoute = rxRoute;
    request.rxAntMask = pathMask;
    request.txPower = static_cast<int16_t>(std::lround(rx.desenseSensitivityPower * 256.0));
    request.txEnabled = 1;
    request.bandwidthRbs =
        CNrUtilityClass::GetMaxRbCount(m_handleId, bandwidthMhz, static_cast<uint8_t>(rx.dlScs));
    request.spacing = rx.dlScs;
    request.txRbStart = rx.desenseRbOffset;
    request.txRbLength =
        static_cast<uint16_t>(std::min<uint32_t>(rx.desenseRbLength, request.bandwidthRbs));
    request.txMcsMode = rx.desenseMcs;
    request.mprAmprDisabled = m_commonSettings.bMprMode != 1 ? 1 : 0;
    request.closeLoopDisabled = m_commonSettings.closeLoopDisable == 1 ? 1 : 0;
    request.dlPower = static_cast<int16_t>(std::lround(rx.sfftRxSensitivityPower * 32.0));
    request.doFoeCorrection = 1;
    // Any count other than four is treated as one. InstRxTestSync shifts the downlink by the same
    // test, so for a feature set to 2 both the instrument and the phone work with a single shifted
    // tone.
    const uint32_t toneCount = tones.GetToneCount() == kFourTones ? kFourTones : 1;
    request.toneCount = static_cast<uint8_t>(toneCount);
    if (toneCount == kFourTones) {
        std::vector<int> offsets;
        // The table is looked up in kHz, so 20 MHz asks for 20000. The size check guards the copy
        // below, which reads exactly four offsets; a longer list has its extra entries ignored.
        if (!tones.GetToneOffsets(static_cast<int>(bandwidthMhz) * 1000, offsets) ||
            offsets.size() < kFourTones) {
            Fail(kName, 3000, name + ": no tone offsets for the bandwidth");
        }
        std::copy_n(offsets.begin(), kFourTones, request.toneOffsetKhz);
    } else {
        request.toneOffsetKhz[0] = static_cast<int32_t>(kSnrOffsetKhz);
    }
    request.dumpLengthUs = 1000;
    // Decides three things that must agree: which command is sent, which name a failure is logged
    // under, and whether RSSI and frequency errors are taken from the answer.
    const bool toneReports = tones.IsToneResultReportSupported();
    const char* failureLine = toneReports ? "%s() QUOR_NRf_StartSensRx_V9_WithFoeAndRssi_r(%d) %s"
                                          : "%s() QUOR_NRf_StartSensRx_V9_r(%d) %s";
    NrSensRxV9Confirm confirm{};
    const int handle = static_cast<int>(m_handleId);
    const QUOR_RESULT result = toneReports
                                   ? ReturnedCalls().QUOR_NRf_StartSensRx_V9_WithFoeAndRssi_r(
                                         handle, kCommandTimeoutMs, &request, &confirm)
                                   : ReturnedCalls().QUOR_NRf_StartSensRx_V9_r(
                                         handle, kCommandTimeoutMs, &request, &confirm);
    JudgeSensitivityAnswer(kName, failureLine, result, confirm.status, testCase, rxRoute, pathMask);
    // p is 0 for main and 1 for diversity, and 1 << p turns it into the path's mask bit, 1 or 2.
    for (uint32_t p = 0; p < 2; ++p) {
        if ((pathMask & (1u << p)) == 0) {
            continue;
        }
        // The step's SNR is the first tone's.
        const uint16_t snr = NrSnrField(std::lround(confirm.snr[0][p] / 32.0));
        (p == 0 ? report.sensitivityMain : report.sensitivityDiv) = confirm.sensitivity[p] / 32.0;
        (p == 0 ? report.snrMain : report.snrDiv) = snr;
        // The answer starts out zeroed, so copying these fields after the command that does not
        // report them could put 0 in the report as if it were a measured RSSI.
        if (toneReports) {
            (p == 0 ? report.rssiMain : report.rssiDiv) = confirm.rssi[p] / 32.0;
            for (uint32_t t = 0; t < toneCount; ++t) {
                // Tones and paths are interleaved, main before diversity: tone 0 uses entries 0
                // and 1, and tone 2 on diversity is entry 2 x 2 + 1 = 5. Four tones take entries 0
                // to 7.
                report.toneFreqError[2 * t + p] = confirm.frequencyErrorHz[t][p];
            }
        }
    }
    // For the log line, which has room for four tones: those not measured print as 0. Whole-number
    // division drops the fraction here, while the report rounds, so a raw 112 (3.5 dB) is logged
    // as 3 and reported as 4.
    const auto snrDb = [&](uint32_t t, uint32_t p) {
        return static_cast<short>(t < toneCount ? confirm.snr[t][p] / 32 : 0);
    };
    Log(m_handleId,
        "Sensitivity Test Frequency:(%uMHz), %s, TX power:(%hd) => SNR[0](dB) = %hd/%hd/%hd/%hd, "
        "SNR[1](dB) = %hd/%hd/%hd/%hd, SEN[0] = %hd(dBm), SEN[1] = %hd(dBm)",
        request.dlFrequencyKhz / 1000u, PathString(true, rxRoute).c_str(),
        static_cast<short>(request.txPower / 256), snrDb(0, 0), snrDb(1, 0), snrDb(2, 0),
        snrDb(3, 0), snrDb(0, 1), snrDb(1, 1), snrDb(2, 1), snrDb(3, 1),
        static_cast<short>(confirm.sensitivity[0] / 32),
        static_cast<short>(confirm.sensitivity[1] / 32));
    Log(m_handleId, "%s(): [Section] Sensitivity Test Done.", name.c_str());
}

}  // namespace QUORCalibrationLibrary
