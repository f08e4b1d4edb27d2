// The Rx half of the LTE traditional NSFT V7 test: for every Rx strategy, every Rx measurement
// bandwidth, every test case and every Rx route, the route's power steps, measured on both
// paths at once (the downlink broadcast to both car kits), in an RXM and an RXD pass, or, while
// the phone stays synchronised on the test case, by switching its Rx paths. The strategies
// decide what a step measures; the phone and instrument operations they call back are here.
// Ports opened for a route are closed however the route ends.

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/common_interface.h"
#include "items/base/lte/quor_cal_lib_target_lte_rf_stop_helper.h"
#include "nsft/lte/lte_nsft_base_rules.h"
#include "nsft/lte/lte_nsft_base_temperature.h"
#include "nsft/lte/lte_nsft_rx_check_rules.h"
#include "nsft/lte/lte_nsft_rx_test_power.h"
#include "nsft/lte/lte_trad_nsft_v7_class.h"
#include "nsft/lte/lte_trad_nsft_v7_rx_rules.h"
#include "portable/platform_time.h"
#include "target/nsft_features.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace v7 = lte_trad_nsft_v7;

namespace {

constexpr unsigned int kSyncRat = 2;
// The combined RSSI/BER start gets twice the time of the other phone commands, which share the 5
// second limit below.
constexpr unsigned int kMixRxTimeoutMs = 10000;
constexpr unsigned int kCommandTimeoutMs = 5000;
// These path numbers double as antenna bits: 1 is the main path, 2 the diversity path and 3 both,
// in port masks as well as in step kinds.
constexpr uint32_t kPathRxm = 1, kPathRxd = 2;
constexpr uint8_t kCarkitNone = 255;
// A car kit number below this is a real one. The two marks 254 and 255 lie above it, so a single
// "less than" test rejects them both.
constexpr uint8_t kCarkitCount = 14;
constexpr uint8_t kMoveCarkit = 254;  // the diversity path measured through the main one
constexpr size_t kMeasuredBandwidths = 6;
// Ten polls bound the wait for a report: about 1 second in pauses at 100 ms each, or about 120 ms
// at the sync-free pace, before error 4012 is raised.
constexpr int kReportPolls = 10;
constexpr uint32_t kPollMs = 100, kSyncFreePollMs = 12;
// The error-tolerant guards compare with this code, so that a stop asked for by the user is never
// swallowed as a tolerated error.
constexpr int32_t kUserStop = 6002;
constexpr char kToolException[] = "Tool - Tool flow exception, please contact tool owner";
// The step guard takes these names as plain pointers and uses them both in the log and as the
// detail of an exception that carries no status of its own.
constexpr char kMerged[] = "QUORCalibrationLibrary::CLteTradNsftV7Class::RxmRxdTestRunMerged";
constexpr char kSingle[] = "QUORCalibrationLibrary::CLteTradNsftV7Class::RxSinglePortTest";
constexpr char kWithUpdate[] =
    "QUORCalibrationLibrary::CLteTradNsftV7Class::RxSinglePortTestWithUpdate";

// Saturates instead of wrapping: 40000 becomes 32767, where a bare cast would turn it into -25536
// and flip the sign of a reported figure.
int16_t Clip16(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

}  // namespace

// The strategies' view of the test: every callback acts on the step the test runs.
class LteTradNsftV7RxOwner : public ILteRxStrategyOwner {
  public:
    // Keeps a reference only, so the test object has to outlive this view; StartRxTest builds the
    // view on its own stack for the length of one run.
    explicit LteTradNsftV7RxOwner(CLteTradNsftV7Class& test) : m_test(test) {}

    uint8_t DownlinkBandwidthCode() const override { return m_test.m_rxBandwidth; }
    double DownlinkSyncPowerDbm() const override { return m_test.m_downlinkSyncPowerDbm; }
    uint8_t InstrumentFlag() const override { return m_test.m_waveformType; }
    // Both arguments are ignored: the question is put for the test case of the running step. The
    // answer is false when no case is set, and also whenever Rx configuration updates are switched
    // off.
    bool IsSyncedTo(const LteRxStrategyTestCase&, uint16_t) const override {
        return m_test.m_rxStep.testCase != nullptr &&
               m_test.IsSameRxSyncTestCase(*m_test.m_rxStep.testCase);
    }
    bool IsSyncFree() const override { return m_test.m_syncFreeRx; }
    // Only two answers exist: 4 when the feature reports exactly four tones, and 1 for a missing
    // feature or any other count.
    uint8_t ToneCount() const override {
        const NsftFeatureRx4ToneSens* tones = m_test.m_featureManager->Rx4ToneSens();
        return tones != nullptr && tones->GetToneCount() == 4 ? 4 : 1;
    }
    bool IsToneResultReportSupported() const override {
        const NsftFeatureRx4ToneSens* tones = m_test.m_featureManager->Rx4ToneSens();
        return tones != nullptr && tones->IsToneResultReportSupported();
    }
    bool IsRxSfftSupported() const override { return m_test.IsRxSfftSupported(); }
    void CheckIfUserTerminate() override { m_test.m_owner->CheckIfUserTerminate(); }
    void UpdateRxConfig(uint8_t changeBitmap, uint8_t rxPath0, uint8_t rxPath1,
                        uint16_t route) override {
        m_test.UpdateRxConfig(changeBitmap, rxPath0 != 0, rxPath1 != 0, route);
    }
    void RxChangeCellPower(double dbm) override {
        m_test.RxChangeCellPower(m_test.m_handleId, dbm);
    }
    // The strategy's reduced view of the case is dropped in favour of the test's own record,
    // because the sync request is filled from the full case.
    void DutRxTestCaseSyncTest(const LteRxStrategyTestCase&, uint16_t route) override {
        m_test.DutRxTestCaseSyncTest(Case(), route);
    }
    QUOR_RESULT ResetRxCounter(uint32_t timeoutMs) override {
        // Judged by the strategy itself (4010).
        return ReturnedCalls().QUOR_ERf_ResetCounter_r(static_cast<int>(m_test.m_handleId),
                                                       timeoutMs);
    }
    // Valid only while RxTestByPowerStep is running a step, since the entry pointer is null
    // outside it. The figures go straight into that entry; the strategy's result gets just the
    // mark that a measurement took place.
    void RunSberTest(const LteRxStrategyTestCase&, const LteNsftRxStep& step,
                     LteRxStepResult& result) override {
        const CLteTradNsftV7Class::RxStepContext& s = m_test.m_rxStep;
        m_test.RunSberTest(Case(), *s.entry, s.route, s.antenna, step, s.moveFlag);
        result.measured = true;
    }
    // The power argument is unused: the request takes its powers from the test case. An empty
    // request means a power did not fit its field, and RefusePower then throws before anything is
    // sent to the phone.
    LteSensitivityReport ExecuteDutStartSens(const LteRxStrategyTestCase&, uint16_t route, double,
                                             bool withDlPower) override {
        const LteNsftTestCase& c = Case();
        const v7::SensitivitySettings settings = Settings(route);
        SfftRxSens4ToneConfirm confirm{};
        if (withDlPower) {
            const auto request = v7::FillSensWithDlPowerRequest(c, settings);
            if (!request) {
                RefusePower(c);
            }
            m_test.ExecuteDutStartSensWithDlPowerCmd(c, *request, confirm);
        } else {
            const auto request = v7::FillSensRequest(c, settings);
            if (!request) {
                RefusePower(c);
            }
            m_test.ExecuteDutStartSensCmd(c, *request, confirm);
        }
        return ReportOf(confirm);
    }
    // Without the tone feature the request is built for one tone and an empty offset list. As in
    // the single-tone case, a request that cannot be filled ends in RefusePower before the
    // command.
    LteSensitivityReport ExecuteDutStartSens4Tone(const LteRxStrategyTestCase&, uint16_t route,
                                                  bool toneReports) override {
        const LteNsftTestCase& c = Case();
        std::vector<int> offsets;
        const NsftFeatureRx4ToneSens* tones = m_test.m_featureManager->Rx4ToneSens();
        const uint32_t count = tones != nullptr ? tones->GetToneCount() : 1;
        if (tones != nullptr) {
            const double mhz = LteBandwidthIndexToMhz(m_test.m_rxBandwidth);
            // Offsets are looked up by bandwidth in kHz. Rounding matters because 1.4 MHz has no
            // exact binary form, and truncating the product could give 1399 instead of 1400.
            tones->GetToneOffsets(static_cast<int>(std::lround(mhz * 1000.0)), offsets);
        }
        const auto request = v7::FillSens4ToneRequest(c, Settings(route), count, offsets);
        if (!request) {
            RefusePower(c);
        }
        SfftRxSens4ToneConfirm confirm{};
        if (toneReports) {
            m_test.ExecuteDutStartSensWith4ToneAndFoeAndRssiCmd(c, *request, confirm);
        } else {
            m_test.ExecuteDutStartSensWith4ToneCmd(c, *request, confirm);
        }
        // ReportOf fills the per-path SNR from tone 0 and the sensitivities; the loop below adds
        // what is specific to the tones.
        LteSensitivityReport report = ReportOf(confirm);
        for (int p = 0; p < 2; ++p) {
            for (int t = 0; t < 4; ++t) {
                // The indexes swap here: the phone's confirm is ordered by tone and then path, the
                // report by path and then tone.
                report.toneSnrX32[p][t] = Clip16(confirm.snr[t][p]);
                report.toneFrequencyErrorHz[p][t] = Clip16(confirm.frequencyErrorHz[t][p]);
            }
            // The confirm has one RSSI for each path, not one for each tone, so only the slot of
            // tone 0 is written and the other three keep their initial value.
            report.toneRssi[p][0] = confirm.rssi[p];
        }
        return report;
    }
    void DutStopNsftTestFlow() override { m_test.DutStopNsftTestFlow(); }

  private:
    // Dereferences without a check. StartRxTest sets the case before it first calls a strategy
    // with it and clears it when the run ends, so callbacks must not be used outside a run.
    const LteNsftTestCase& Case() const { return *m_test.m_rxStep.testCase; }
    // Built anew for each command, because bandwidth and antenna change between steps while the
    // strategies and this view live on.
    v7::SensitivitySettings Settings(uint16_t route) const {
        v7::SensitivitySettings s;
        s.bandwidth = m_test.m_rxBandwidth;
        s.route = route;
        s.antenna = m_test.m_rxStep.antenna;
        s.sensitivityDump = m_test.m_sensitivityDump;
        s.mprMode = m_test.m_switches.mprMode;
        return s;
    }
    // Sensitivity arrives in 1/32 steps and is turned into dBm here, so a raw -3200 becomes
    // -100.0. The SNR stays in its raw scale and is only clipped to 16 bits.
    static LteSensitivityReport ReportOf(const SfftRxSens4ToneConfirm& confirm) {
        LteSensitivityReport report;
        for (int p = 0; p < 2; ++p) {
            report.snrX32[p] = Clip16(confirm.snr[0][p]);
            report.sensitivityDbm[p] = confirm.sensitivity[p] / 32.0;
        }
        return report;
    }
    // A configured power past its field would reach the phone as another level.
    [[noreturn]] void RefusePower(const LteNsftTestCase& c) {
        const std::string section = "LTE NSFT Test Case_" + std::to_string(c.testCaseIndex);
        // Finds out which of two powers to blame. The desense power is tried at a scale of 256; if
        // it converts, the error names the downlink sensitivity power instead.
        const bool desense = !v7::FixedPoint(c.rx.desenseSensitivityPower, 256.0);
        m_test.Raise(
            "QUORCalibrationLibrary::CLteTradNsftV7Class::ExecuteDutStartSens", 1002,
            desense ? ErrorDetailSectionKeywordValue(section.c_str(), "Desense Sensitivity Power",
                                                     c.rx.desenseSensitivityPower)
                    : ErrorDetailSectionKeywordValue(section.c_str(),
                                                     "SFFT RX Downlink Sensitivity Power (dBm)",
                                                     c.rx.sensitivity[4]));
    }

    CLteTradNsftV7Class& m_test;
};

// ---- the run ----

void CLteTradNsftV7Class::StartRxTest(std::vector<LteNsftTestCase>& list) {
    // Runs the nested loops of the Rx test: strategy outermost, then bandwidth, then test case,
    // with the routes inside StartRxTraditionalTest. The current bandwidth and step context are
    // kept in members, which the code below reads instead of taking them as arguments.
    const std::string method = "QUORCalibrationLibrary::CLteTradNsftV7Class::StartRxTest";
    Log(m_handleId, "%s()", method.c_str());
    try {
        m_owner->CheckIfUserTerminate();
        TesterPreSettingTraditionalRxTest();
        // Declared ahead of the strategies on purpose: locals are destroyed in reverse order, so
        // the strategies, which were given this object's address, go first.
        LteTradNsftV7RxOwner owner(*this);
        std::vector<std::unique_ptr<Strategy>> strategies;
        CreateRxTestStrategies(strategies, &owner);
        // At most the first six configured bandwidths are measured; a list of eight loses its last
        // two, and an empty list makes the run do nothing for any case.
        const size_t bandwidths = std::min(m_rxBandwidths.size(), kMeasuredBandwidths);
        for (const std::unique_ptr<Strategy>& strategy : strategies) {
            for (size_t j = 0; j < bandwidths; ++j) {
                m_rxBandwidth = m_rxBandwidths[j];
                for (LteNsftTestCase& c : list) {
                    if (!CheckTestcaseBandWidth(c.rx.rxBandwidthList, m_rxBandwidth)) {
                        Log(m_handleId, "%s : skip test case with bandwidth(%d).", method.c_str(),
                            static_cast<int>(LteBandwidthIndexToRbCount(m_rxBandwidth)));
                        continue;
                    }
                    // Starts every test case from a blank context, so a route, antenna or move
                    // flag of the case before cannot leak into this one.
                    m_rxStep = RxStepContext{};
                    m_rxStep.testCase = &c;
                    // No route is chosen yet, so the view is built for route 0. A case without a
                    // step for this strategy is passed over before ports, instrument or phone are
                    // touched.
                    if (strategy->CheckTestcaseExistRxStep(StrategyCase(c, 0))) {
                        m_owner->CheckIfUserTerminate();
                        StartRxTraditionalTest(*strategy, c);
                    }
                }
                // The sync mark holds index and segment but not the bandwidth. Without this reset,
                // case 3 of segment 0 measured at the next bandwidth would still count as
                // synchronised from the previous one.
                ResetLastRxSyncTestCase();
            }
        }
        // The context holds a pointer into the caller's list, so it is cleared on the normal way
        // out and in each handler below, leaving nothing dangling after the run.
        m_rxStep = RxStepContext{};
    } catch (const CQuorErrorStatus&) {
        m_rxStep = RxStepContext{};
        // A status error already carries its code and detail and goes on unchanged; only
        // exceptions of an unknown kind are turned into code 3000 further down.
        throw;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
        m_rxStep = RxStepContext{};
        throw;
    } catch (...) {
        m_rxStep = RxStepContext{};
        Raise("QUORCalibrationLibrary::CLteTradNsftV7Class::StartRxTest", 3000, method);
    }
}

// The order of the list is the order of the run. A sync-free test goes through all bandwidths and
// cases with the SNR strategy first and then again with the mixed one; otherwise the mixed
// strategy runs alone.
void CLteTradNsftV7Class::CreateRxTestStrategies(std::vector<std::unique_ptr<Strategy>>& list,
                                                 ILteRxStrategyOwner* owner) {
    if (m_syncFreeRx) {
        list.push_back(
            Strategy::CreateRxTestStrategy(owner, m_handleId, kLteRxKpiSnr, &m_errorStatus));
    }
    list.push_back(Strategy::CreateRxTestStrategy(owner, m_handleId, kLteRxKpiMix, &m_errorStatus));
}

// Builds a fresh copy for each call, so it reflects the bandwidth set at that moment. Callers that
// have no particular route in hand pass 0.
LteRxStrategyTestCase CLteTradNsftV7Class::StrategyCase(const LteNsftTestCase& c,
                                                        uint16_t route) const {
    LteRxStrategyTestCase view;
    view.index = c.testCaseIndex;
    view.steps = c.rx.step;
    view.snrEnabled = c.rx.snrCheck;
    // The fifth entry of the sensitivity list is the downlink power of the SNR test, the same
    // value that RefusePower names when it does not fit.
    view.snrPowerDbm = c.rx.sensitivity[4];
    view.dlFrequency = c.rx.dlFrequency;
    view.instrumentConfig[0] = c.duplexMode;
    view.instrumentConfig[1] = static_cast<uint8_t>(c.band);
    view.instrumentConfig[2] = c.mcsMode;
    // A retry copy runs only the steps its selection names for the route and bandwidth.
    if (!c.rxStepSelection.empty()) {
        // The selection is keyed by route and bandwidth together. A pair that is not in it is
        // stored as an empty list rather than left out, so the view still differs from that of an
        // ordinary case, which has no entry for the route.
        const auto selected = c.rxStepSelection.find({route, m_rxBandwidth});
        view.preassigned[route] = selected != c.rxStepSelection.end()
                                      ? selected->second
                                      : std::vector<LteNsftRxStepKey>{};
    }
    return view;
}

// Lets the strategy list the steps of a route and makes room for their results. Callers rely on
// this to index the step reports by a step's sequence number, so it has to run before the first
// step.
std::vector<LteNsftRxStepKey> CLteTradNsftV7Class::PowerSteps(Strategy& strategy,
                                                              const LteNsftTestCase& c,
                                                              LteNsftRxRouteReport& report) {
    std::vector<LteNsftRxStepKey> steps;
    // Starts at the present size so the strategy can add behind the results of an earlier strategy
    // on the same route.
    std::vector<LteRxStepResult> results(report.stepReports.size());
    LteRxStepContext context{report.rxRoute, &steps, &results};
    strategy.GetPowerStep(StrategyCase(c, report.rxRoute), context);
    // The report only ever grows: with 3 entries and a strategy that needs 5 it becomes 5, while 8
    // existing entries stay 8 and keep their figures.
    if (report.stepReports.size() < results.size()) {
        report.stepReports.resize(results.size());
    }
    report.Resize(report.stepReports.size());
    return steps;
}

// Frames the routes of one test case: port switch, instrument set-up between two sync phases, the
// routes, then the stop of the phone and the closing phases. A case without routes returns before
// any of this happens.
void CLteTradNsftV7Class::StartRxTraditionalTest(Strategy& strategy, LteNsftTestCase& c) {
    if (c.rxRouteList.empty()) {
        return;
    }
    Log(m_handleId,
        "%s [RX Data] TestCase:(%d), Segment:(%u), Band:(%d), DLFreq:(%d), Route Number:(%d)",
        "QUORCalibrationLibrary::CLteTradNsftV7Class::StartRxTraditionalTest", c.testCaseIndex,
        c.segment, c.band, c.rx.dlFrequency, static_cast<int>(c.rxRouteList.size()));
    // Without car kits the ports are chosen once by band for the whole case. With car kits they
    // are opened and closed for each route, or for each path, further down.
    if (!m_carkitMode) {
        SwitchRxPortByBand(c.band);
    }
    SyncPhase(7);
    strategy.InstInit(StrategyCase(c, 0));
    SyncPhase(7);
    for (const uint16_t route : c.rxRouteList) {
        RxTestByRoute(c, route, strategy);
    }
    // The phone's Rx is stopped after the last route and not between routes, so a synchronisation
    // made on one route can serve the next one of the same case.
    strategy.DutStopRxTest();
    SyncPhase(8);
    // Unchecked: the end of the case's Rx part reports nothing the test acts on.
    ReturnedCalls().VANTIX_LTE_TRAD_NSFT_StartRxTest_r(static_cast<int>(m_handleId));
    SyncPhase(8);
}

namespace {

// Ports of a route path held open while a pass runs: closed at its end, and however the pass
// ends (a failure while unwinding is only logged).
class RxPortScope {
  public:
    RxPortScope(CLteTradNsftV7Class& test, uint32_t handleId, uint16_t band, uint16_t route,
                uint8_t mask, bool open)
        : m_test(test), m_handleId(handleId), m_band(band), m_route(route), m_mask(mask) {
        // With open false the object does nothing at all, now or at its end. Callers can therefore
        // declare it in every case instead of branching on who owns the ports.
        if (open) {
            m_test.OpenRxPortByCarkit(band, route, mask);
            m_open = true;
        }
    }
    // Copying is forbidden because each copy would close the same ports again.
    RxPortScope(const RxPortScope&) = delete;
    RxPortScope& operator=(const RxPortScope&) = delete;
    // The normal way to end the scope: a failure to close reaches the caller from here. The flag
    // is cleared first, so when the close throws, the destructor does not try a second time.
    void Close() {
        if (m_open) {
            m_open = false;
            m_test.CloseRxPortByCarkit(m_band, m_route, m_mask);
        }
    }
    // Acts only when Close was not reached, which means an exception is on its way or the function
    // returned early. Nothing may escape from here, since throwing out of a destructor ends the
    // program.
    ~RxPortScope() {
        if (!m_open) {
            return;
        }
        try {
            m_test.CloseRxPortByCarkit(m_band, m_route, m_mask);
        } catch (...) {
            LogError(m_handleId, "Closing the Rx route's ports (mask %u) failed", m_mask);
        }
    }

  private:
    CLteTradNsftV7Class& m_test;
    uint32_t m_handleId;
    uint16_t m_band, m_route;
    uint8_t m_mask;
    bool m_open = false;
};

}  // namespace

// Finds or creates the report of the route, decides which paths can be measured, and picks between
// one merged pass and separate passes for the main and diversity paths.
void CLteTradNsftV7Class::RxTestByRoute(LteNsftTestCase& c, uint16_t r, Strategy& strategy) {
    const std::string method = "QUORCalibrationLibrary::CLteTradNsftV7Class::RxTestByRoute";
    const std::string path = PathString(true, r);
    Log(m_handleId, "%s [RX Data] BandIdx:(%u), %s, BandwidthRb:(%d)", method.c_str(), c.bandIndex,
        path.c_str(), static_cast<int>(LteBandwidthIndexToRbCount(m_rxBandwidth)));
    // A report belongs to a pair of route and bandwidth. When a second strategy comes to the same
    // pair it finds the report of the first and adds to it instead of starting another.
    size_t at = 0;
    while (at < c.rxRouteReports.size() &&
           (c.rxRouteReports[at].rxRoute != r || c.rxRouteReports[at].bandwidth != m_rxBandwidth)) {
        ++at;
    }
    if (at == c.rxRouteReports.size()) {
        LteNsftRxRouteReport report;
        report.bandwidth = m_rxBandwidth;
        report.rxRoute = r;
        report.carkits = {Carkit(r, kPathRxm), Carkit(r, kPathRxd)};
        c.rxRouteReports.push_back(report);
    }
    // Taken only after the push above, which may move the whole vector. Nothing below may add to
    // the vector while this reference is in use.
    LteNsftRxRouteReport& report = c.rxRouteReports[at];
    // The report has been entered by now, so a route outside the supported part of the band still
    // appears in the list, though without steps measured here.
    if (m_engine->IsOutsidePartialBand(c.rx.dlFrequency, r, true)) {
        Log(m_handleId, "%s [Bypass] %s does not support the DL Freq:(%5u)", method.c_str(),
            path.c_str(), c.rx.dlFrequency);
        return;
    }
    const bool rxmBypassed = IsRxmCarkitBypassed(c.band, r, true);
    const bool rxdBypassed = IsRxdCarkitBypassed(c.band, r, true);
    if (rxmBypassed && rxdBypassed) {
        return;
    }
    // Both paths can be measured at once only if broadcasting is allowed, the merged flag is set
    // and neither path is bypassed. With a single path left there is nothing to merge.
    const bool broadcast =
        !m_rxBroadcastDisabled && MergedRxFlag() != 0 && !rxmBypassed && !rxdBypassed;
    RxPortScope both(*this, m_handleId, c.band, r, 3, broadcast && m_carkitMode);
    LogLteTemperature(m_owner, m_handleId, m_errorStatus);
    // Broadcasting with a separate report wanted keeps both ports open from above but still
    // measures the paths one after the other.
    if (broadcast && !m_separateRxmRxdReport) {
        RxmRxdTestRunMerged(c, r, report, strategy);
    } else {
        // The third argument says that the ports need no opening by the passes: either there are
        // no car kits, or both are held open already. With car kits and no broadcast it is false,
        // and each pass opens its own.
        RxSinglePortTestDispatch(c, r, !m_carkitMode || broadcast, rxmBypassed, rxdBypassed, report,
                                 strategy);
    }
    // Closed explicitly so that a failure here is raised; the destructor would merely log it.
    both.Close();
}

void CLteTradNsftV7Class::RxSinglePortTestDispatch(LteNsftTestCase& c, uint16_t r, bool open,
                                                   bool rxmBypassed, bool rxdBypassed,
                                                   LteNsftRxRouteReport& report,
                                                   Strategy& strategy) {
    // Switching paths in a running reception is used just for the mixed strategy, and not in a
    // sync-free test. Every other combination runs the two full passes.
    if (strategy.IsMixStrategy() && m_rxConfigUpdate && !m_syncFreeRx) {
        RxSinglePortTestWithUpdate(c, r, open, rxmBypassed, rxdBypassed, report, strategy);
    } else {
        RxSinglePortTest(c, r, open, rxmBypassed, rxdBypassed, report, strategy);
    }
}

// Runs a synchronisation and decides whether its failure ends the test. A tolerated failure is
// logged but not kept as the deferred error; the steps that follow supply that.
template <typename Call>
void CLteTradNsftV7Class::GuardRxSync(Call&& call) {
    try {
        call();
    } catch (const CQuorErrorStatus& e) {
        // In error-tolerant mode the steps run anyway and report their own errors.
        if (!m_switches.errorTolerantMode || e.GetCode() == kUserStop) {
            throw;
        }
        LogError(m_handleId, "Rx sync error tolerated: %s", e.GetStatusText());
    } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
        // Needs its own handler ahead of the general one, which in error-tolerant mode would log
        // the bare status code and carry on.
        throw;
    } catch (...) {
        if (!m_switches.errorTolerantMode) {
            throw;
        }
        LogError(m_handleId, "Rx sync error tolerated: %s", kToolException);
    }
}

// Runs one step and returns true when it ended without an error, which says nothing about whether
// the step was skipped as not needed. False means an error was tolerated, and callers must then
// synchronise before the next step.
template <typename Call>
bool CLteTradNsftV7Class::GuardRxStep(const char* method, LteNsftRxStepReport& entry,
                                      uint8_t pathBits, Call&& call) {
    std::string text;
    try {
        call();
        return true;
    } catch (const CQuorErrorStatus& e) {
        // A user stop ends the run in every mode.
        if (!m_switches.errorTolerantMode || e.GetCode() == kUserStop) {
            throw;
        }
        // Only the first error of the run is kept, so a later one appears in the log and in the
        // step's entry but does not replace it.
        m_deferred.Keep(e.GetCode(), e.GetDetail());
        text = e.GetStatusText();
    } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
        throw;
    } catch (...) {
        if (!m_switches.errorTolerantMode) {
            throw;
        }
        // An exception without a status gets code 3000, with the name of the calling method as its
        // detail.
        m_deferred.Keep(3000, method);
        text = kToolException;
    }
    LogError(m_handleId, "%s() error tolerated: %s", method, text.c_str());
    // Only the paths the step measured lose their figures.
    v7::InvalidateRxStepResult(entry, text, pathBits);
    { CQUORCalLibTargetLteRfStopHelper stop(m_handleId); }
    // The phone is not receiving any more: the next step synchronises again.
    ResetLastRxSyncTestCase();
    return false;
}

// Measures both paths in a single pass with antenna mask 3, so every step fills the main and
// diversity figures of its entry together.
void CLteTradNsftV7Class::RxmRxdTestRunMerged(LteNsftTestCase& c, uint16_t r,
                                              LteNsftRxRouteReport& report, Strategy& strategy) {
    Log(m_handleId, "%s()", kMerged);
    m_rxStep.route = r;
    m_rxStep.antenna = 3;
    // Kept as a callable because it is needed again after each tolerated step error.
    const auto sync = [&] { strategy.DutRxSyncStep(StrategyCase(c, r), r, 3); };
    GuardRxSync(sync);
    const std::vector<LteNsftRxStepKey> steps = PowerSteps(strategy, c, report);
    if (steps.empty()) {
        Log(m_handleId, "RX Power Step List Empty");
        return;
    }
    bool resync = false;
    for (const LteNsftRxStepKey& s : steps) {
        // A sequence number outside the report throws here, ahead of the guard, and so ends the
        // run even in error-tolerant mode.
        LteNsftRxStepReport& e = report.stepReports.at(s.reportSeq);
        e.checkAntennaMask |= 3;
        e.powerListKind |= static_cast<uint8_t>(s.powerListKind);
        // A tolerated error stopped the phone's Rx test: the next step synchronises again.
        if (resync) {
            GuardRxSync(sync);
        }
        resync =
            !GuardRxStep(kMerged, e, 3, [&] { RxTestByPowerStep(c, r, s, e, strategy, 3, 1); });
    }
}

namespace {

// The diversity figures of a step measured in an RXD pass, into the route's entry; its main
// figures stay.
void MergeDiversity(LteNsftRxStepReport& e, const LteNsftRxStepReport& t) {
    e.rxTestType = t.rxTestType;
    e.powerStep = t.powerStep;
    e.rssiDiv = t.rssiDiv;
    e.rsrpDiv = t.rsrpDiv;
    e.rsrqDiv = t.rsrqDiv;
    e.berOkDiv = t.berOkDiv;
    e.berNgDiv = t.berNgDiv;
    e.sensitivityDiv = t.sensitivityDiv;
    // Tone figures alternate between the paths: even indexes are main, odd ones diversity.
    // Starting at 1 and moving by 2 copies 1, 3, 5 and so on, and leaves the main figures alone.
    for (size_t i = 1; i < e.toneFrequencyError.size(); i += 2) {
        e.toneFrequencyError[i] = t.toneFrequencyError[i];
    }
    e.errorInfoDiv = t.errorInfoDiv;
}

}  // namespace

// Measures the main path in one full pass and the diversity path in a second, each with its own
// synchronisation. The first writes straight into the route's entries, the second into a temporary
// that is merged afterwards.
void CLteTradNsftV7Class::RxSinglePortTest(LteNsftTestCase& c, uint16_t r, bool open,
                                           bool rxmBypassed, bool rxdBypassed,
                                           LteNsftRxRouteReport& report, Strategy& strategy) {
    Log(m_handleId, "%s()", kSingle);
    const std::vector<LteNsftRxStepKey> steps = PowerSteps(strategy, c, report);
    // The list is checked before any port is opened or the phone synchronised, so a route without
    // steps costs nothing.
    if (steps.empty()) {
        return;
    }
    const uint8_t rxm = Carkit(r, kPathRxm);
    const uint8_t rxd = Carkit(r, kPathRxd);
    m_rxStep.route = r;
    // On a car-kit station a path without a car kit of its own has nothing to listen through
    // (the diversity path of a route whose main car kit is the "move" one is measured).
    const bool rxmPass = !rxmBypassed && (open || rxm < kCarkitCount);
    // Take a main car kit of 254 and a diversity one of 5 with ports not yet open: the main pass
    // is dropped because 254 is not below 14, and the diversity pass runs.
    const bool rxdPass = !rxdBypassed && (open || rxd < kCarkitCount);
    if (rxmPass) {
        RxPortScope port(*this, m_handleId, c.band, r, 1, !open);
        m_rxStep.antenna = 1;
        const auto sync = [&] { strategy.DutRxSyncStep(StrategyCase(c, r), r, 1); };
        GuardRxSync(sync);
        bool resync = false;
        for (const LteNsftRxStepKey& s : steps) {
            // The lowest bit of the kind marks a step for the main path, the next bit one for the
            // diversity path. Kind 3 runs in both passes, kind 2 is left to the second.
            if ((s.powerListKind & 1u) == 0) {
                continue;
            }
            LteNsftRxStepReport& e = report.stepReports.at(s.reportSeq);
            e.checkAntennaMask |= 1;
            // Assigned rather than combined, so the main pass starts the kind afresh; the
            // diversity pass then adds its bits to it.
            e.powerListKind = static_cast<uint8_t>(s.powerListKind);
            if (resync) {
                GuardRxSync(sync);
            }
            resync =
                !GuardRxStep(kSingle, e, 1, [&] { RxTestByPowerStep(c, r, s, e, strategy, 1, 1); });
        }
        // The main port has to be closed before the diversity pass opens its own, otherwise both
        // car kits would be connected at once.
        port.Close();
    }
    if (rxdPass) {
        RxPortScope port(*this, m_handleId, c.band, r, 2, !open);
        m_rxStep.antenna = 2;
        const auto sync = [&] { strategy.DutRxSyncStep(StrategyCase(c, r), r, 2); };
        GuardRxSync(sync);
        // With a "move" main car kit the diversity signal is reported in the main column, and this
        // flag has RunSberTest shift it across. Otherwise the figures are taken from the column
        // they arrive in.
        const uint8_t move = rxm == kMoveCarkit ? 1 : 0;
        bool resync = false;
        for (const LteNsftRxStepKey& s : steps) {
            if ((s.powerListKind & 2u) == 0) {
                continue;
            }
            LteNsftRxStepReport& e = report.stepReports.at(s.reportSeq);
            // RunSberTest writes both columns of its entry, so measuring directly into the route's
            // entry would wipe out the main figures of the first pass.
            LteNsftRxStepReport t;
            bool ran = false;
            if (resync) {
                GuardRxSync(sync);
            }
            const bool measured = GuardRxStep(kSingle, e, 2, [&] {
                m_rxStep.antenna = 2;
                ran = RxTestByPowerStep(c, r, s, t, strategy, 2, move);
            });
            resync = !measured;
            if (!measured) {
                // The 999 marks of the failed path are judged, not overwritten.
                e.checkAntennaMask |= 2;
                e.powerListKind |= static_cast<uint8_t>(s.powerListKind);
                continue;
            }
            // A step that needed no check leaves the entry's antenna mask alone, so the diversity
            // path is not marked as one to judge.
            if (!ran) {
                continue;
            }
            MergeDiversity(e, t);
            e.checkAntennaMask |= 2;
            e.powerListKind |= static_cast<uint8_t>(s.powerListKind);
        }
        port.Close();
    }
}

// Synchronises the phone once on the test case and then, step by step, switches reception between
// the main and diversity paths. This saves the second synchronisation that the two-pass method
// makes for each route.
void CLteTradNsftV7Class::RxSinglePortTestWithUpdate(LteNsftTestCase& c, uint16_t r, bool open,
                                                     bool rxmBypassed, bool,
                                                     LteNsftRxRouteReport& report,
                                                     Strategy& strategy) {
    Log(m_handleId, "%s()", kWithUpdate);
    (void)rxmBypassed;
    // One path's port stays open for the whole pass: the main one, or the diversity one when the
    // main is bypassed. The scopes inside the steps then open only the other.
    const uint8_t held = IsRxmCarkitBypassed(c.band, r, false) ? 2 : 1;
    RxPortScope outer(*this, m_handleId, c.band, r, held, !open);
    m_rxStep.route = r;
    // Once per test case; again after a tolerated error stopped the phone's Rx test.
    const auto sync = [&] {
        // The mark is set only after a successful synchronisation, so after a tolerated failure
        // the next call tries again instead of measuring on a phone that is not receiving.
        if (IsSameRxSyncTestCase(c)) {
            return;
        }
        const int id = static_cast<int>(m_handleId);
        // Unchecked: the marks around the sync's cell power carry no failure of their own.
        ReturnedCalls().VANTIX_Common_SetSyncPhase_r(id, kSyncRat, 12, 0);
        // The last step may have left the cell at a low test level, so it is brought to the sync
        // power first. This call stands outside the guard: its failure ends the run even in
        // error-tolerant mode.
        RxChangeCellPower(m_handleId, m_downlinkSyncPowerDbm);
        ReturnedCalls().VANTIX_Common_SetSyncPhase_r(id, kSyncRat, 13, 0);
        GuardRxSync([&] { DutRxTestCaseSyncTest(c, r); });
    };
    sync();
    const std::vector<LteNsftRxStepKey> steps = PowerSteps(strategy, c, report);
    for (const LteNsftRxStepKey& s : steps) {
        LteNsftRxStepReport& e = report.stepReports.at(s.reportSeq);
        // Does nothing as long as the mark still matches; it does its work after a failed step,
        // whose guard has cleared the mark.
        sync();
        if ((s.powerListKind & 1u) != 0) {
            GuardRxStep(kWithUpdate, e, 1, [&] {
                // The path the whole pass holds open is not opened a second time.
                RxPortScope port(*this, m_handleId, c.band, r, 1, !open && held != 1);
                m_rxStep.antenna = 1;
                // Must come before the measurement: it turns the main path on and the diversity
                // path off in the running reception.
                UpdateRxConfig(3, true, false, r);
                e.checkAntennaMask |= 1;
                e.powerListKind = static_cast<uint8_t>(s.powerListKind);
                RxTestByPowerStep(c, r, s, e, strategy, 1, 1);
                // Closing inside the guarded call means that a failed close is handled like a
                // failed step and is tolerated in the same mode.
                port.Close();
            });
        }
        if ((s.powerListKind & 2u) != 0) {
            // The main half of this same step may just have failed and stopped the phone, so the
            // mark is checked again before the diversity half.
            sync();
            LteNsftRxStepReport t;
            bool ran = false;
            const bool measured = GuardRxStep(kWithUpdate, e, 2, [&] {
                RxPortScope port(*this, m_handleId, c.band, r, 2, !open && held != 2);
                m_rxStep.antenna = 2;
                UpdateRxConfig(3, false, true, r);
                // The move flag is always set here: with only the diversity path enabled,
                // RunSberTest takes the figures from the main column and shifts them over.
                ran = RxTestByPowerStep(c, r, s, t, strategy, 2, 1);
                port.Close();
            });
            // Only a skipped step is passed over. A failed one goes on to the lines below without
            // a merge, so its marked diversity figures are still judged.
            if (measured && !ran) {
                continue;
            }
            if (measured) {
                MergeDiversity(e, t);
            }
            e.checkAntennaMask |= 2;
            e.powerListKind = static_cast<uint8_t>(s.powerListKind);
        }
    }
    outer.Close();
}

// The error text names just the car kits that took part: antenna 1 shows the main one, 2 the
// diversity one and 3 both. The value 255 stands for none.
std::string CLteTradNsftV7Class::RxStepDetail(const LteNsftTestCase& c, uint16_t r,
                                              uint8_t antenna) {
    const std::string path = PathString(true, r);
    return ErrorDetailTestCase(c.testCaseIndex, c.band, nullptr, path.c_str(), kCarkitNone,
                               antenna == 2 ? kCarkitNone : Carkit(r, kPathRxm),
                               antenna == 1 ? kCarkitNone : Carkit(r, kPathRxd));
}

// Runs a single power step through the strategy. Returns false when the step needs no check and
// nothing was measured, and true once it was measured; failures leave as exceptions for the
// caller's guard.
bool CLteTradNsftV7Class::RxTestByPowerStep(LteNsftTestCase& c, uint16_t r,
                                            const LteNsftRxStepKey& s, LteNsftRxStepReport& e,
                                            Strategy& strategy, uint8_t a, uint8_t f) {
    const float power = GetRxTestPower(m_handleId, c, s, kLteRxPowerTraditional, m_errorStatus);
    // Frequencies are kept in units of 100 kHz and printed in kHz, so 21400 appears as 2140000.
    // Step numbers count from 0 in the code and from 1 in the log.
    Log(m_handleId,
        "[RX Path Test] TestCase:(%3d), Band:(%3d), Bandwidth:(%3gMHz), DownlinkFreq:(%7d), "
        "TestPath:%-45s, AntMask:(%2u), TestType:(%9s), Power:(%6.2f), Step Idx:(%u), "
        "Segment:(%2u), Seq:(%u)",
        c.testCaseIndex, c.band, LteBandwidthIndexToMhz(m_rxBandwidth), c.rx.dlFrequency * 100,
        PathString(true, r).c_str(), s.powerListKind & a, v7::RxTestTypeName(s.rxTestType), power,
        s.powerStep + 1, c.segment, s.reportSeq);
    m_owner->CheckIfUserTerminate();
    // Only BER and RSSI steps can be skipped, and this is settled before the entry is written, so
    // a skipped step leaves it as it was.
    if (s.rxTestType == kLteRxBerAndRssi &&
        !v7::CheckRxTestNeedCheck(c, s.powerStep, s.powerListKind)) {
        Log(m_handleId,
            "CLteTradNsftV7Class::RunRxTest() Test Case(%2d) Segment(%u) Band(%2d) "
            "Frequency(%5d) step(%d) does not need to check.",
            c.testCaseIndex, c.segment, c.band, c.rx.dlFrequency, s.powerStep + 1);
        return false;
    }
    e.rxTestType = static_cast<uint16_t>(s.rxTestType);
    e.powerStep = s.powerStep;
    // The strategy's callbacks carry no entry, antenna or move flag, so these are put in the
    // shared context first. All of it has to be in place before StartStepRxTest, which may call
    // back at once.
    m_rxStep.entry = &e;
    m_rxStep.step = s;
    m_rxStep.route = r;
    m_rxStep.antenna = a;
    m_rxStep.moveFlag = f;
    LteRxStepResult result;
    try {
        strategy.StartStepRxTest(StrategyCase(c, r), s, r, power, result);
    } catch (const CQuorErrorStatus& error) {
        m_rxStep.entry = nullptr;
        // Code 4010 is the strategy's own verdict on a failed counter reset. It is raised again
        // with the test case, route and car kits added; any other status leaves as it came.
        if (error.GetCode() != 4010) {
            throw;
        }
        m_errorStatus.SetError(4010, RxStepDetail(c, r, a).c_str());
        LogError(m_handleId, "%s() %s",
                 "QUORCalibrationLibrary::CLteTradNsftV7Class::RxTestByPowerStep",
                 m_errorStatus.GetStatusText());
        throw CQuorErrorStatus(m_errorStatus);
    }
    // The entry may be a temporary of the calling pass that is gone before the next step, so the
    // pointer is not kept beyond this one.
    m_rxStep.entry = nullptr;
    // Sensitivity figures come back through the result and are copied here, while RunSberTest has
    // already written the BER and RSSI figures into the entry.
    if (s.rxTestType == kLteRxSnrSensitivity && result.measured) {
        e.sensitivityMain = result.sensitivityDbm[0];
        e.sensitivityDiv = result.sensitivityDbm[1];
        for (int t = 0; t < 4; ++t) {
            // Puts the two paths side by side for each tone: tone 2 goes to index 4 for main and 5
            // for diversity, the layout MergeDiversity depends on.
            e.toneFrequencyError[2 * t] = result.toneFrequencyErrorHz[0][t];
            e.toneFrequencyError[2 * t + 1] = result.toneFrequencyErrorHz[1][t];
        }
    }
    LogLteTemperature(m_owner, m_handleId, m_errorStatus);
    // Unchecked: the mark after a step carries no failure of its own.
    ReturnedCalls().VANTIX_Common_SetSyncPhase_r(static_cast<int>(m_handleId), kSyncRat, 14, 0);
    return true;
}

// ---- the phone's Rx and the cell power ----

void CLteTradNsftV7Class::RxChangeCellPower(uint32_t handleId, double powerDbm) {
    // Sets the instrument's cell level. The catch covers the check of the answer too, so whatever
    // goes wrong, the caller sees code 5006.
    const std::string method = "QUORCalibrationLibrary::CLteTradNsftV7Class::RxChangeCellPower";
    Log(m_handleId, "%s(): [Section] Rx update Power Start.", method.c_str());
    try {
        const int result =
            ReturnedCalls().VANTIX_LTE_NSFT_ChangeCellPower_r(static_cast<int>(handleId), powerDbm);
        CheckInstrumentResultFor(m_handleId, result, m_errorStatus,
                                 "VANTIX_LTE_NSFT_ChangeCellPower_r");
    } catch (...) {
        Raise("QUORCalibrationLibrary::CLteTradNsftV7Class::RxChangeCellPower", 5006, "");
    }
    Log(m_handleId, "%s(): [Section] Rx update Power Done.", method.c_str());
}

void CLteTradNsftV7Class::DutRxTestCaseSyncTest(const LteNsftTestCase& c, uint16_t r) {
    const std::string method = "QUORCalibrationLibrary::CLteTradNsftV7Class::DutRxTestCaseSyncTest";
    // Any test still running on the phone is ended before the new reception is started.
    DutStopNsftTestFlow();
    Log(m_handleId, "%s(): [Section] RSSI/BER Sync Start.", method.c_str());
    Log(m_handleId, "Test Case:%2u, Segment:%2u, Band:%2u, Route:%2u", c.testCaseIndex, c.segment,
        c.band, r);
    LteMixRxCaV5Request q =
        v7::FillMixRxRequest(c, m_common.rxMeasurementCount, GetTddConfig(), m_rxBandwidth, r);
    // Logged before ExcuteMixRxCmd applies the desense settings to the request, so changes made
    // there do not show in this list.
    const LogField fields[] = {
        {"opMode        = %6u", q.enable},         {"mode          = %6u", q.mode},
        {"measCnt       = %6u", q.measCount},      {"dlFrequency   = %6u", q.dlFrequency},
        {"band          = %6u", q.band},           {"duplexMode    = %6u", q.fdd},
        {"tddConfig     = %6u", q.tddConfig},      {"tddSfConfig   = %6u", q.specialSubframe},
        {"bandwidth     = %6u", q.bandwidthIndex}, {"rxRoute       = %6u", q.rxRoute},
    };
    LogFields(m_handleId, fields);
    ExcuteMixRxCmd(c, q);
    Log(m_handleId, "%s(): [Section] RSSI/BER Sync End.", method.c_str());
    // Reached only when the start succeeded, because a refusal throws. The mark therefore never
    // names a case the phone is not synchronised on.
    SetLastRxSyncTestCase(c);
}

void CLteTradNsftV7Class::ExcuteMixRxCmd(const LteNsftTestCase& c, LteMixRxCaV5Request& q) {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CLteTradNsftV7Class::ExcuteMixRxCmd");
    // Adjusts the request in place. A case that is not FDD is logged and still started, while a
    // power that does not fit its field stops here before the phone gets the command.
    const v7::DesenseOutcome desense =
        v7::ApplyDesense(q, c, m_syncFreeRx, m_pseudoTrx, m_pseudoTrxRoutes);
    if (desense == v7::DesenseOutcome::kNotFdd) {
        Log(m_handleId, "Bypass De-sense Test, it's not FDD Band.");
    }
    // A configured power past its field would reach the phone as another level.
    if (desense == v7::DesenseOutcome::kPowerPastField) {
        const std::string section = "LTE NSFT Test Case_" + std::to_string(c.testCaseIndex);
        Raise("QUORCalibrationLibrary::CLteTradNsftV7Class::ExcuteMixRxCmd", 1002,
              ErrorDetailSectionKeywordValue(section.c_str(), "Desense RSSI Power",
                                             c.rx.desenseRssiPower));
    }
    // The report's per-RB conversion follows the bandwidth of the running test.
    m_mixRxBandwidth = q.bandwidthIndex;
    // Judged here: a refused start is the sync failure of the test case (4009).
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_StartMixRx_CaMode_V5_r(
        static_cast<int>(m_handleId), kMixRxTimeoutMs, &q);
    if (result == 0) {
        return;
    }
    LogError(m_handleId, "QUOR_ERf_StartMixRx_CaMode_V5_r error(%d) %s", static_cast<int>(result),
             TargetErrorText(result));
    const std::string path = PathString(true, q.rxRoute);
    Raise("QUORCalibrationLibrary::CLteTradNsftV7Class::ExcuteMixRxCmd", 4009,
          ErrorDetailTestCase(c.testCaseIndex, c.band, nullptr, path.c_str(), kCarkitNone,
                              Carkit(q.rxRoute, kPathRxm), Carkit(q.rxRoute, kPathRxd)));
}

void CLteTradNsftV7Class::UpdateRxConfig(uint8_t changeBitmap, bool p0, bool p1, uint16_t r) {
    const std::string method = "QUORCalibrationLibrary::CLteTradNsftV7Class::UpdateRxConfig";
    Log(m_handleId, "%s(): [Section] Rx Update Config Start.", method.c_str());
    // Cleared as a whole, so fields not set below go to the phone as zero.
    ErfTrxCfgUpdateRxCfgReq request{};
    request.changeBitmap = changeBitmap;
    request.rxPath0Enable = p0 ? 1 : 0;
    request.rxPath1Enable = p1 ? 1 : 0;
    request.route = r;
    // Judged here with the command's own detail (4001).
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_TrxCfgUpdateRxCfg_r(
        static_cast<int>(m_handleId), kCommandTimeoutMs, &request);
    // Written before the answer is judged, so the log shows the request and the return value for a
    // success as well as for a failure.
    Log(m_handleId,
        "%s() update rx cfg: chg_bitmap(%3u), rxPath0Enbl(%3u), rxPath1Enbl(%3u), Route:(%3u), "
        "return(%3u).",
        method.c_str(), request.changeBitmap, request.rxPath0Enable, request.rxPath1Enable, r,
        static_cast<unsigned>(result));
    if (result != 0) {
        LogError(m_handleId, "%s() update rx cfg fail: Route:(%3u), return(%3u).", method.c_str(),
                 r, static_cast<unsigned>(result));
        Raise("QUORCalibrationLibrary::CLteTradNsftV7Class::UpdateRxConfig", 4001,
              ErrorDetailCommand("QUOR_ERf_TrxCfgUpdateRxCfg_r", static_cast<int>(result)));
    }
    Log(m_handleId, "%s(): [Section] Rx Update Config Done.", method.c_str());
}

// The mark counts only while configuration updates are in use. Without them the answer is false
// whatever the mark holds, and the phone is synchronised each time.
bool CLteTradNsftV7Class::IsSameRxSyncTestCase(const LteNsftTestCase& c) const {
    return m_rxConfigUpdate && m_lastRxSync.Is(c);
}

// ---- the report loop ----

void CLteTradNsftV7Class::RunSberTest(const LteNsftTestCase& c, LteNsftRxStepReport& e, uint16_t r,
                                      uint8_t a, const LteNsftRxStepKey& s, uint8_t f) {
    // Polls the phone's report until it holds enough for this kind of step, writing the newest
    // figures into the entry on each round. It ends with a complete report, a failed read (4011)
    // or ten incomplete reports (4012).
    const std::string method = "QUORCalibrationLibrary::CLteTradNsftV7Class::RunSberTest";
    Log(m_handleId, "%s(): [Section] Get DUT Rx Report Satrt.", method.c_str());
    double diversityOffset = 0.0;
    if (!TwoPortNsft()) {
        double loss = 0.0;
        // Unchecked: without an answer the diversity figures take no offset.
        const int result = ReturnedCalls().VANTIX_LTE_GetRxCableLoss_V2_r(
            static_cast<int>(m_handleId), c.band, c.rx.dlFrequency, Carkit(r, kPathRxm),
            Carkit(r, kPathRxd), &loss);
        // A loss that is not a finite number is ignored, because it would turn every diversity
        // level computed from it into nonsense.
        if (result == 0 && std::isfinite(loss)) {
            diversityOffset = loss;
        }
    }
    const v7::ReportRule rule{m_syncFreeRx, m_common.rxMeasurementCount, m_common.berTestBlocks};
    bool complete = false;
    for (int n = 1; n <= kReportPolls && !complete; ++n) {
        // Asked on every round, so a user stop does not have to wait for the whole polling time.
        m_owner->CheckIfUserTerminate();
        // The pause comes before the read, which gives the phone time to gather samples before the
        // first report is fetched as well.
        PauseMilliseconds(m_syncFreeRx ? kSyncFreePollMs : kPollMs);
        LteMixRxCaV2Report report{};
        if (GetMixRxReport(report) != 0) {
            // A failed read is not retried; it ends the step at once, unlike an incomplete report.
            Raise("QUORCalibrationLibrary::CLteTradNsftV7Class::RunSberTest", 4011,
                  RxStepDetail(c, r, a));
        }
        // For a diversity-only step with the move flag set. This comes before the evaluation, so
        // that the cable loss offset, which applies to the diversity column, reaches the moved
        // figures.
        if ((a & 1u) == 0 && f != 0) {
            v7::MoveMainToDiversity(report);
        }
        // A report without a sample keeps the levels of the one before.
        LteNsftRxStepResult evaluated{};
        if (ProcessMixRxReport(report, 0.0, diversityOffset, m_mixRxBandwidth, evaluated)) {
            e.rssiMain = evaluated.rssi[0];
            e.rssiDiv = evaluated.rssi[1];
            e.rsrpMain = evaluated.rsrp[0];
            e.rsrpDiv = evaluated.rsrp[1];
            e.rsrqMain = evaluated.rsrq[0];
            e.rsrqDiv = evaluated.rsrq[1];
        }
        // The report has one pair of block counters, so both paths receive the same numbers. They
        // are capped at 65535: a count of 70000 is stored as 65535 rather than wrapping to 4464.
        e.berOkMain = e.berOkDiv = std::min<uint32_t>(report.crcOk, 65535);
        e.berNgMain = e.berNgDiv = std::min<uint32_t>(report.crcNg, 65535);
        complete = v7::IsRxReportComplete(report, s.rxTestType, rule);
    }
    Log(m_handleId, "%s(): [Section] Get DUT Rx Report Done.", method.c_str());
    // The loop can end by running out of rounds, so the flag and not the round number decides: a
    // report completed in the tenth round still passes.
    if (!complete) {
        LogError(m_handleId, "%s iteration == 10)", method.c_str());
        Raise("QUORCalibrationLibrary::CLteTradNsftV7Class::RunSberTest", 4012,
              RxStepDetail(c, r, a));
    }
}

// ---- the sensitivity commands ----

struct CLteTradNsftV7Class::SensitivityCommand {
    // Also becomes the method name of the raised error, so each wrapper below appears under its
    // own name although they share one body.
    const char* method;
    const char* command;
    // The lambdas refer to the wrapper's request by reference. That holds because
    // ExecuteDutStartSens calls them before it returns; the object must not be stored for later.
    std::function<QUOR_RESULT(int handle, SfftRxSens4ToneConfirm* confirm)> send;
};

// Shared body of the four sensitivity commands: send, then judge the return value first and the
// confirm's own status second, since the confirm is looked at only after a successful call.
void CLteTradNsftV7Class::ExecuteDutStartSens(const SensitivityCommand& command,
                                              const LteNsftTestCase& c, uint8_t band,
                                              uint16_t route, uint8_t antenna,
                                              SfftRxSens4ToneConfirm& confirm) {
    const std::string method = command.method;
    Log(m_handleId, "%s()", method.c_str());
    const QUOR_RESULT result = command.send(static_cast<int>(m_handleId), &confirm);
    // For example, result 0 with status 1 raises 4013, while result 0 with status 2 leaves a log
    // line and the figures are used.
    bool failed = result != 0;
    if (failed) {
        LogError(m_handleId, "%s %s(%d) %s", method.c_str(), command.command,
                 static_cast<int>(result), TargetErrorText(result));
    } else if (confirm.status != 0) {
        LogError(m_handleId, "%s sensitivity test failed.(%d)", method.c_str(),
                 static_cast<int>(confirm.status));
        // Another status is only logged: the measurement counts as done.
        failed = confirm.status == 1;
    }
    if (!failed) {
        return;
    }
    const std::string path = PathString(true, route);
    Raise(command.method, 4013,
          ErrorDetailTestCase(c.testCaseIndex, band, nullptr, path.c_str(), kCarkitNone,
                              antenna == 2 ? kCarkitNone : Carkit(route, kPathRxm),
                              antenna == 1 ? kCarkitNone : Carkit(route, kPathRxd)));
}

// Sends the plain request. The band, route and antenna for the error text come from the request
// itself, so they match what the phone was given.
void CLteTradNsftV7Class::ExecuteDutStartSensCmd(const LteNsftTestCase& c,
                                                 const LteSensRxV7Req& request,
                                                 SfftRxSens4ToneConfirm& confirm) {
    // Judged with the test case's detail (4013).
    ExecuteDutStartSens({"QUORCalibrationLibrary::CLteTradNsftV7Class::ExecuteDutStartSensCmd",
                         "QUOR_ERf_StartSensRx_V7_r",
                         [&](int id, SfftRxSens4ToneConfirm* out) {
                             return ReturnedCalls().QUOR_ERf_StartSensRx_V7_r(id, kCommandTimeoutMs,
                                                                              &request, out);
                         }},
                        c, request.band, request.rxRoute, request.antenna, confirm);
}

// This request wraps the plain one, so the values for the error text are read from its base part.
void CLteTradNsftV7Class::ExecuteDutStartSensWithDlPowerCmd(const LteNsftTestCase& c,
                                                            const LteSensRxExV7Req& request,
                                                            SfftRxSens4ToneConfirm& confirm) {
    ExecuteDutStartSens(
        {"QUORCalibrationLibrary::CLteTradNsftV7Class::ExecuteDutStartSensWithDlPowerCmd",
         "QUOR_ERf_StartSensRxEx_V7_r",
         [&](int id, SfftRxSens4ToneConfirm* out) {
             return ReturnedCalls().QUOR_ERf_StartSensRxEx_V7_r(id, kCommandTimeoutMs, &request,
                                                                out);
         }},
        c, request.base.band, request.base.rxRoute, request.base.antenna, confirm);
}

// The antenna mask of the four-tone request uses the same values as the antenna number of the
// others, so it can be passed on for the choice of car kits in the error text.
void CLteTradNsftV7Class::ExecuteDutStartSensWith4ToneCmd(const LteNsftTestCase& c,
                                                          const SfftRxSens4ToneParam& request,
                                                          SfftRxSens4ToneConfirm& confirm) {
    ExecuteDutStartSens(
        {"QUORCalibrationLibrary::CLteTradNsftV7Class::ExecuteDutStartSensWith4ToneCmd",
         "QUOR_ERf_StartSensRx_V9_r",
         [&](int id, SfftRxSens4ToneConfirm* out) {
             return ReturnedCalls().QUOR_ERf_StartSensRx_V9_r(id, kCommandTimeoutMs, &request, out);
         }},
        c, request.band, request.rxRoute, request.rxAntMask, confirm);
}

// Takes the same request as the plain four-tone command and differs in the command sent;
// ExecuteDutStartSens4Tone chooses this one when the strategy asks for tone reports.
void CLteTradNsftV7Class::ExecuteDutStartSensWith4ToneAndFoeAndRssiCmd(
    const LteNsftTestCase& c, const SfftRxSens4ToneParam& request,
    SfftRxSens4ToneConfirm& confirm) {
    ExecuteDutStartSens({"QUORCalibrationLibrary::CLteTradNsftV7Class::"
                         "ExecuteDutStartSensWith4ToneAndFoeAndRssiCmd",
                         "QUOR_ERf_StartSensRx_V9_WithFoeAndRssi_r",
                         [&](int id, SfftRxSens4ToneConfirm* out) {
                             return ReturnedCalls().QUOR_ERf_StartSensRx_V9_WithFoeAndRssi_r(
                                 id, kCommandTimeoutMs, &request, out);
                         }},
                        c, request.band, request.rxRoute, request.rxAntMask, confirm);
}

}  // namespace QUORCalibrationLibrary
