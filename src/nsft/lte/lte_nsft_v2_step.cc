// The V2 LTE NSFT test's Rx step mode: a test case measured route by route of its band, each
// step's downlink set on the instrument and read back from the phone's mixed Rx reports until
// the configured number of blocks arrived; the downlink-only bands' cases measured the same way.

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/lte/quor_cal_lib_target_lte_rf_stop_helper.h"
#include "nsft/lte/lte_nsft_base_rules.h"
#include "nsft/lte/lte_nsft_base_temperature.h"
#include "nsft/lte/lte_nsft_config_rows.h"
#include "nsft/lte/lte_nsft_v2_class.h"
#include "portable/platform_time.h"
#include "target/mmrf_rf_v7_cap_class.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

// Starting reception gets twice the time of the other calls, which share kTimeoutMs.
constexpr unsigned int kStartTimeoutMs = 10000;
constexpr unsigned int kTimeoutMs = 5000;
// Reads of one SBER step; a phone whose counters stall fails after these.
constexpr uint32_t kSberReads = 10;
// The pause comes before each read, the first included, so a step that never completes takes at
// least 10 x 100 ms before it fails.
constexpr uint32_t kSberPauseMs = 100;
constexpr uint8_t kCarkitNone = 255;

std::string RouteText(uint16_t route) {
    return "Route" + std::to_string(route);
}

}  // namespace

// A step counts as checked when at least one of its four maps is non-zero. With all four at zero,
// RunRxTest leaves the step before it touches the cell power or the counters, and the step's
// result keeps its zeros.
bool CLteNsftV2Class::IsRxStepChecked(const LteNsftBaseTestCase& tc, uint32_t step) const {
    const std::array<uint8_t, 4> maps = lte_nsft_base::RxStepMaps(tc, step);
    return std::any_of(maps.begin(), maps.end(), [](uint8_t on) { return on != 0; });
}

// Judges one report on its own: the counts are not summed over reads, so they have to be running
// totals since ResetRxCounters. Failed blocks count as much as good ones: with berTestBlocks at
// 1000, 950 ok and 50 ng complete the step. The sum is widened to 64 bits first so that it cannot
// wrap.
bool CLteNsftV2Class::IsSberReportComplete(const LteMixRxCaV2Report& report) const {
    return uint64_t{report.crcOk} + report.crcNg >= m_common.berTestBlocks;
}

void CLteNsftV2Class::StartRxTraditionalTest(const LteNsftBaseTestCase& tc) {
    Log(m_handleId, "%s::StartRxTraditionalTest()", RxStepOwner());
    MeasureRxRoutes(tc);
}

// Appends exactly one record per call, even when the route group is empty or all its routes are
// skipped, because FillRxTraditionalRecords matches records to plan entries by position alone. An
// exception on the way appends nothing.
void CLteNsftV2Class::MeasureRxRoutes(const LteNsftBaseTestCase& tc) {
    const int id = static_cast<int>(m_handleId);
    LteNsftRxResult record;
    record.testCaseIndex = tc.number;
    record.band = tc.bandNumber;
    const S_LTE_COMPENSATION_ROUTE_ENTRY_T& entry = m_rxRoutes.at(tc.bandIndex);
    // The case's own block of eight routes: a route-group case measures the routes after the
    // first block, as a list plan would.
    const size_t first = static_cast<size_t>(tc.rxRouteGroup) * kLteNsftTrxRoutes;
    const size_t listed = std::min<size_t>(entry.routeCount, RxTraditionalRouteLimit());
    // The part of the list that belongs to this group, or 0 when the list ends before it. With 12
    // listed routes, group 0 measures 8, group 1 starts at 8 and measures 4, and group 2 would
    // start at 16 and measures none; without the comparison the unsigned subtraction would wrap.
    const size_t routes = listed > first ? std::min(listed - first, kLteNsftTrxRoutes) : 0;
    if (tc.rxRouteGroup == 0 && routes < entry.routeCount) {
        Log(m_handleId, "Band %u: the Rx routes after the %zu-th are not measured", tc.bandNumber,
            routes);
    }
    const uint32_t steps = lte_nsft_v2::RxStepCount(tc);
    for (size_t k = 0; k < routes; ++k) {
        const uint16_t route = entry.routes[first + k];
        // The result block and the phone's request both hold the route in one byte. Skipping here
        // is what allows the casts below and in DutRxTestCaseSyncTest.
        if (route > 255) {
            Log(m_handleId, "Band %u: Rx route %u has no room in the result and is skipped",
                tc.bandNumber, route);
            continue;
        }
        // The block is claimed before the route is measured, and the index follows the accepted
        // routes, not k: a skipped route leaves no gap in the record.
        LteNsftTrxRouteBlock& block = record.frequency.routes[record.frequency.rxRouteCount++];
        block.route = static_cast<uint8_t>(route);
        block.stepCount = static_cast<uint8_t>(steps);
        // Runs for a bypassed route too, since the bypass is asked about only afterwards. Such a
        // route keeps its block, with route and step count set and all readings zero.
        PrepareRxRoute(tc, route);
        if (IsRxRouteBypassed(tc, route)) {
            continue;
        }
        // The instrument's cell has to be on air at the sync power before DutRxTestCaseSyncTest
        // lets the phone look for it. The power is set again for each route because the steps of
        // the previous route left the cell at their own level.
        TesterRxTestCaseSettingSyncTest(tc);
        Calls().VANTIX_LTE_NSFT_ChangeCellPower_r(id, m_common.downlinkSyncPowerDbm);
        // Stops the phone's test mode when the route ends, by an exception too.
        CQUORCalLibTargetLteRfStopHelper stop(m_handleId);
        LogLteTemperature(m_owner, m_handleId, m_errorStatus);
        DutRxTestCaseSyncTest(tc, true, true, route);
        // The phone is started once per route and stays in reception over all its steps; between
        // them only the cell power and the counters change. block.steps is indexed directly, so
        // the step count has to stay within kLteNsftTrxRxSteps.
        for (uint32_t s = 0; s < steps; ++s) {
            const double power = lte_nsft_v2::RxStepPower(tc, s);
            LogRxRouteStep(tc, route, s, power);
            m_owner->CheckIfUserTerminate();
            RunRxTest(tc, s, block.steps[s], power, route);
            LogLteTemperature(m_owner, m_handleId, m_errorStatus);
        }
        RxRouteMeasured(tc, block);
    }
    m_rxTraditionalResults.push_back(record);
}

// Starts the phone's mixed Rx on one route and fails with 4009 when the phone refuses. The
// instrument's cell must already be set up, and route must fit a byte. Reports are fetched later
// by ReadSberReports.
void CLteNsftV2Class::DutRxTestCaseSyncTest(const LteNsftBaseTestCase& tc, bool path0, bool path1,
                                            uint16_t route) {
    Log(m_handleId, "CLteNsftV2Class::DutRxTestCaseSyncTest() Test Case:%2u, Band:%2u, Route:%2u",
        tc.number, tc.bandNumber, route);
    LteMixRxCaV2Request r{};
    r.one = 1;
    r.mode = 0;
    // Held to the byte field's maximum: a configured 300 is sent as 255, where a bare cast would
    // send 44.
    r.measurementCount = static_cast<uint8_t>(std::min<uint32_t>(m_common.rxMeasurementCount, 255));
    r.measurementBandwidth = tc.rxMeasurementBandwidth;
    r.dlFrequency = tc.downlinkFrequency;
    r.band = static_cast<uint8_t>(tc.bandNumber);
    r.duplexMode = tc.fdd ? 1 : 0;
    // TDD cases run with the fixed uplink-downlink configuration 2 and special subframe
    // configuration 7, and FDD cases send zeros. The instrument's cell has to use the same frame
    // layout, or the phone cannot receive it.
    r.tddConfig = tc.fdd ? 0 : 2;
    r.tddSpecialSubframeConfig = tc.fdd ? 0 : 7;
    r.bandwidth = tc.rxMeasurementBandwidth;
    r.rxPath0Enable = path0 ? 1 : 0;
    r.rxPath1Enable = path1 ? 1 : 0;
    r.rxRoute = static_cast<uint8_t>(route);
    r.routePathSelect = 0;
    const LogField fields[] = {
        {"mode          = %6u", r.mode},
        {"measCnt       = %6u", r.measurementCount},
        {"measBandwidth = %6u", r.measurementBandwidth},
        {"dlFrequency   = %6u", r.dlFrequency},
        {"band          = %6u", r.band},
        {"duplexMode    = %6u", r.duplexMode},
        {"tddConfig     = %6u", r.tddConfig},
        {"tddSfConfig   = %6u", r.tddSpecialSubframeConfig},
        {"bandwidth     = %6u", r.bandwidth},
        {"rxPath0Enbl   = %6u", r.rxPath0Enable},
        {"rxPath1Enbl   = %6u", r.rxPath1Enable},
        {"rxRoute       = %6u", r.rxRoute},
        {"routePathSel  = %6u", r.routePathSelect},
    };
    LogFields(m_handleId, fields);
    if (StartMixRx(r) != 0) {
        FailCheck(4009,
                  ErrorDetailTestCase(tc.number, tc.bandNumber, RouteText(route).c_str(), nullptr,
                                      kCarkitNone, kCarkitNone, kCarkitNone),
                  "QUORCalibrationLibrary::CLteNsftV2Class::DutRxTestCaseSyncTest");
    }
}

// Measures one step into result. The level is changed before the counters are reset, so that
// blocks received at the previous step's level do not count towards this one; swapping the two
// would mix both levels in the error rate.
void CLteNsftV2Class::RunRxTest(const LteNsftBaseTestCase& tc, uint32_t s,
                                LteNsftRxStepResult& result, double powerDbm, uint16_t route) {
    const bool checked = IsRxStepChecked(tc, s);
    LogRxStepStart(tc, s, checked);
    if (!checked) {
        Log(m_handleId,
            "%s::RunRxTest() Test Case(%2d) Band(%2d) Frequency(%5d) step(%d) does not need to "
            "check.",
            RxStepOwner(), tc.number, tc.bandNumber, tc.downlinkFrequency, s + 1);
        return;
    }
    m_owner->CheckIfUserTerminate();
    ChangeRxStepCellPower(powerDbm);
    ResetRxCounters(
        ErrorDetailTestCase(tc.number, tc.bandNumber, RouteText(route).c_str(), nullptr,
                            kCarkitNone, kCarkitNone, kCarkitNone),
        (std::string("QUORCalibrationLibrary::") + RxStepOwner() + "::RunRxTest").c_str());
    RunSberTest(tc, s, result, route);
}

// The caller supplies the error detail and the method name, so the failure 4010 names the case and
// route being measured. The call's result is handed back first so that its text can be logged
// before the failure is raised.
void CLteNsftV2Class::ResetRxCounters(const std::string& detail, const char* method) {
    const QUOR_RESULT reset =
        ReturnedCalls().QUOR_ERf_ResetCounter_r(static_cast<int>(m_handleId), kTimeoutMs);
    if (reset != 0) {
        LogError(m_handleId, "QUOR_ERf_ResetCounter_r (%d) %s", static_cast<int>(reset),
                 TargetErrorText(reset));
        FailCheck(4010, detail, method);
    }
}

void CLteNsftV2Class::ChangeRxStepCellPower(double powerDbm) {
    Calls().VANTIX_LTE_NSFT_ChangeCellPower_r(static_cast<int>(m_handleId), powerDbm);
}

// Does the same power change but turns any exception, whatever its type, into error 5006. The
// original error is not kept in what is thrown.
void CLteNsftV2Class::ChangeRxStepCellPowerOr5006(double powerDbm) {
    try {
        // The qualified name pins the call to this class's own power change, with no dispatch to
        // an override.
        CLteNsftV2Class::ChangeRxStepCellPower(powerDbm);
    } catch (...) {
        m_errorStatus.SetError(5006, nullptr);
        LogError(m_handleId, "%s() %s",
                 (std::string("QUORCalibrationLibrary::") + RxStepOwner() + "::RunRxTest").c_str(),
                 m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
}

// Measures the error rate and levels of one step. The cable losses are fetched once, before the
// first read, and applied to each report; as each report with samples overwrites r, the step ends
// with the figures of the last one stored.
void CLteNsftV2Class::RunSberTest(const LteNsftBaseTestCase& tc, uint32_t, LteNsftRxStepResult& r,
                                  uint16_t route) {
    const std::string method =
        std::string("QUORCalibrationLibrary::") + RxStepOwner() + "::RunSberTest";
    double offset[2] = {0.0, 0.0};
    RxStepCableLoss(tc, route, offset[0], offset[1]);
    const std::string detail =
        ErrorDetailTestCase(tc.number, tc.bandNumber, RouteText(route).c_str(), nullptr,
                            kCarkitNone, kCarkitNone, kCarkitNone);
    ReadSberReports(
        [&](const LteMixRxCaV2Report& report) {
            return ProcessMixRxReport(report, offset[0], offset[1], tc.rxMeasurementBandwidth, r);
        },
        detail, method.c_str());
}

// Polls the phone until one report both holds samples and reaches the block count. With 1000
// blocks wanted and running totals of 400, 800 and 1200, the third read completes the step after
// at least 300 ms. A failed read ends the step at once with 4011 and is not retried; ten reads
// without completion end it with 4012.
void CLteNsftV2Class::ReadSberReports(const std::function<bool(const LteMixRxCaV2Report&)>& store,
                                      const std::string& detail, const char* method) {
    for (uint32_t read = 0; read < kSberReads; ++read) {
        // Asked before each read so that a user's stop does not have to wait for the whole polling
        // loop.
        m_owner->CheckIfUserTerminate();
        LteMixRxCaV2Report report{};
        PauseMilliseconds(kSberPauseMs);
        if (GetMixRxReport(report) != 0) {
            FailCheck(4011, detail, method);
        }
        // A report without samples has nothing to average: it does not complete the step.
        if (store(report) && IsSberReportComplete(report)) {
            return;
        }
    }
    LogRxStepIncomplete();
    FailCheck(4012, detail, method);
}

void CLteNsftV2Class::LogRxStepIncomplete() {
    LogError(m_handleId, "%s::RunSberTest() iteration == 10)", RxStepOwner());
}

// Gives the losses to add to the readings, from port 1 for the main path and port 2 for the
// diversity path, at the case's downlink frequency. The route plays no part here. In a two-port
// NSFT both stay 0 and the readings are stored without correction.
void CLteNsftV2Class::RxStepCableLoss(const LteNsftBaseTestCase& tc, uint16_t, double& mainDb,
                                      double& diversityDb) {
    mainDb = diversityDb = 0.0;
    if (TwoPortNsft()) {
        return;
    }
    const int id = static_cast<int>(m_handleId);
    // Checked: an offset the tester could not give would leave the readings uncorrected.
    Calls().VANTIX_LTE_GetCableLossOffset_r(id, tc.bandNumber, 1, tc.downlinkFrequency, &mainDb);
    Calls().VANTIX_LTE_GetCableLossOffset_r(id, tc.bandNumber, 2, tc.downlinkFrequency,
                                            &diversityDb);
}

bool CLteNsftV2Class::ProcessMixRxReport(const LteMixRxCaV2Report& report, double mainOffsetDb,
                                         double diversityOffsetDb, uint8_t bandwidth,
                                         LteNsftRxStepResult& r) {
    // A sync-free receiver test keeps the RSSI as the phone reports it, per resource block.
    bool syncFree = false;
    if (KeepsSyncFreeRssiPerResourceBlock()) {
        ConfigReader reader(m_owner->GetCfg(), m_errorStatus, 1002);
        // The configuration flag is read only when the phone supports the sync-free test; both are
        // needed to keep the RSSI per resource block.
        syncFree = CMmrfRfV7CapClass(m_owner, 0).IsSyncFreeTestSupported() &&
                   reader.Flag(lte_nsft_rows::kEnableSyncFreeRx);
    }
    // Mask 0x3 stores both paths.
    return StoreMixRxReport(report, mainOffsetDb, diversityOffsetDb, bandwidth, r, 0x3,
                            "RSRP: %.2f, %.2f  RSRQ: %.2f, %.2f  RSSI: %.2f, %.2f BER receivd: %u",
                            "CLteNsftV2Class", !syncFree);
}

// Averages a report's samples per path, corrects them and stores them in units of 1/128 dB. A path
// whose bit is missing from the mask keeps what r already held, so two runs can fill one result,
// but the CRC counts are replaced whichever paths are chosen. Returns false, with r untouched,
// when the report has no samples. resultLine is a format string and must take six doubles followed
// by one unsigned value.
bool CLteNsftV2Class::StoreMixRxReport(const LteMixRxCaV2Report& report, double mainOffsetDb,
                                       double diversityOffsetDb, uint8_t bandwidth,
                                       LteNsftRxStepResult& r, uint8_t paths,
                                       const char* resultLine, const char* owner,
                                       bool wholeBandwidthRssi) {
    // The phone's count is held to the length of the sample arrays, which mean reads without a
    // check of its own.
    const size_t n = std::min<size_t>(report.count, kLteMixRxCaV2Samples);
    if (n == 0) {
        Log(m_handleId, "%s::ProcessMixRxReport() the report holds no sample", owner);
        return false;
    }
    // Samples arrive in 1/128 dB: -12800 and -12672 are -100 dB and -99 dB and average to -99.5
    // dB. The mean is taken over the dB values, not over linear power.
    const auto mean = [n](const int16_t* series) {
        double sum = 0;
        for (size_t i = 0; i < n; ++i) {
            sum += series[i] / 128.0;
        }
        return sum / static_cast<double>(n);
    };
    double rsrp[2], rsrq[2], rssi[2];
    for (int p = 0; p < 2; ++p) {
        rsrp[p] = mean(report.rsrp[p]);
        rsrq[p] = mean(report.rsrq[p]);
        rssi[p] = mean(report.rssi[p]);
    }
    Log(m_handleId, "Original RSRP: %.2f, %.2f  RSRQ: %.2f, %.2f  RSSI: %.2f, %.2f", rsrp[0],
        rsrp[1], rsrq[0], rsrq[1], rssi[0], rssi[1]);
    // The phone reports RSSI per resource block; the checks judge it over the bandwidth.
    for (double& value : rssi) {
        // Power over N equal blocks lies 10*log10(N) dB above that of one block, about 17 dB for
        // 50 blocks. A sync-free result and a normal one therefore cannot be compared without
        // knowing which form was stored.
        if (wholeBandwidthRssi) {
            value = LteRbPowerToChannelPower(value, bandwidth);
        }
    }
    const double offset[2] = {mainOffsetDb, diversityOffsetDb};
    // Back to 1/128 dB, cut towards zero: -99.503 dB gives -12736.384 and is stored as -12736.
    // Values outside 16 bits stick at the end of the range, so -300 dB becomes -32768, which reads
    // as -256 dB, instead of wrapping to a plausible level.
    const auto q7 = [](double db) {
        return static_cast<int16_t>(std::clamp(std::trunc(db * 128.0), -32768.0, 32767.0));
    };
    for (int p = 0; p < 2; ++p) {
        if ((paths & (1u << p)) == 0) {
            continue;
        }
        r.rsrp[p] = q7(rsrp[p] + offset[p]);
        // RSRQ is a ratio of two powers that pass through the same cable, so the loss cancels and
        // no offset is added.
        r.rsrq[p] = q7(rsrq[p]);
        r.rssi[p] = q7(rssi[p] + offset[p]);
    }
    // Counts saturate at 65535 in the result, while IsSberReportComplete and the line logged below
    // use the report's full counts.
    r.crcOk = static_cast<uint16_t>(std::min<uint32_t>(report.crcOk, 65535));
    r.crcNg = static_cast<uint16_t>(std::min<uint32_t>(report.crcNg, 65535));
    Log(m_handleId, resultLine, r.rsrp[0] / 128.0, r.rsrp[1] / 128.0, r.rsrq[0] / 128.0,
        r.rsrq[1] / 128.0, r.rssi[0] / 128.0, r.rssi[1] / 128.0, report.crcOk + report.crcNg);
    return true;
}

// Runs one plan without the instrument's list mode: headers and ports first, then Rx, then Tx,
// each part filed as soon as it is measured. Rx measures the current test case alone, whereas Tx
// walks all entries of the plan.
void CLteNsftV2Class::ExecuteNsftPlanByInstRestriction(LteNsftV2Plan& plan) {
    Log(m_handleId, "%s", StepPlanLine());
    // A run that ended in an exception can leave records behind. They would be matched by position
    // to this plan's entries, so both lists have to start empty.
    m_rxTraditionalResults.clear();
    m_txTraditionalResults.clear();
    const StartConfigImage& start = m_owner->GetStartConfig();
    plan.SetupCommon();
    SwitchPlanPorts(plan);
    if (start.LTE_NSFT_RX() != 0) {
        Log(m_handleId, "RX test begin");
        m_owner->CheckIfUserTerminate();
        StartRxTraditionalTest(m_testCases.at(m_currentTestCase));
        FillInRxTraditionalModeResults(plan);
    }
    if (start.LTE_NSFT_TX() != 0 && PlanMeasuresTx()) {
        Log(m_handleId, "TX test begin");
        m_owner->CheckIfUserTerminate();
        // A plan covers a single measured Tx bandwidth, so its first entry speaks for all of them.
        TesterPreSettingTraditionalTxTest(plan.Request().slots[0].frequencies[0].bandwidth);
        StartTxTraditionalTest(plan);
        FillInTxTraditionalModeResults(plan);
    }
}

void CLteNsftV2Class::FillInRxTraditionalModeResults(const LteNsftV2Plan& plan) {
    Log(m_handleId, "CLteNsftV2Class::FillInRxTraditionalModeResults()");
    FillRxTraditionalRecords(plan);
}

// Gives each record the identity of the plan entry at the same position: test case, band and Tx
// bandwidth come from the plan, the readings from the record. When there are fewer records than
// entries the remaining entries get no result and no error is raised, unlike in
// FillInTxTraditionalModeResults.
void CLteNsftV2Class::FillRxTraditionalRecords(const LteNsftV2Plan& plan) {
    const LteNsftPlanDutRequest& request = plan.Request();
    size_t next = 0;
    for (size_t k = 0; k < request.bandSlotCount; ++k) {
        const LteNsftTrxBandSlot& slot = request.slots[k];
        for (size_t j = 0; j < slot.frequencyCount && next < m_rxTraditionalResults.size(); ++j) {
            const LteNsftTrxFrequency& entry = slot.frequencies[j];
            LteNsftRxResult result = m_rxTraditionalResults[next++];
            result.testCaseIndex = plan.MapAt(k, j).testCase;
            result.band = slot.band;
            result.txBandwidth = entry.bandwidth;
            LogRxTraditionalHead(result, entry);
            const LteNsftTrxFrequencyBlock& f = result.frequency;
            for (size_t r = 0; r < f.rxRouteCount && r < kLteNsftTrxRoutes; ++r) {
                for (size_t s = 0; s < f.routes[r].stepCount && s < kLteNsftTrxRxSteps; ++s) {
                    LogRxTraditionalStep(result, entry, f.routes[r], s);
                }
            }
            m_v2RxResults.push_back(result);
        }
    }
    m_rxTraditionalResults.clear();
}

void CLteNsftV2Class::LogRxTraditionalHead(const LteNsftRxResult& result,
                                           const LteNsftTrxFrequency& entry) {
    Log(m_handleId,
        "CLteNsftV2Class::FillInRxTraditionalModeResults() Tx BandWidth(RB):(%2d) Rx "
        "BandWidth(RB):(%2d)",
        static_cast<int>(LteBandwidthIndexToRbCount(entry.bandwidth)),
        static_cast<int>(LteBandwidthIndexToRbCount(m_common.rxMeasurementBandwidth)));
    Log(m_handleId,
        "CLteNsftV2Class::FillInRxTraditionalModeResults() Test Case:(%2d) Band:(%2d) "
        "Freq:(%5d)",
        result.testCaseIndex, result.band, entry.dlFrequency);
}

// Logs one stored step, turning its 1/128 dB figures back into dB.
void CLteNsftV2Class::LogRxTraditionalStep(const LteNsftRxResult& result,
                                           const LteNsftTrxFrequency& entry,
                                           const LteNsftTrxRouteBlock& block, size_t s) {
    const LteNsftRxStepResult& v = block.steps[s];
    Log(m_handleId, "Band:(%3d), Freq:(%6d), RX Route:(%3d), RX Step Index:(%d)", result.band,
        entry.dlFrequency, block.route, static_cast<int>(s));
    // The block count is the sum of the stored 16-bit counts, so it can be lower than the one
    // logged when the report arrived if either count was saturated.
    Log(m_handleId, "RSRP: %3.2f, %3.2f  RSRQ: %3.2f, %3.2f  RSSI: %3.2f, %3.2f BER receivd: %3u",
        v.rsrp[0] / 128.0, v.rsrp[1] / 128.0, v.rsrq[0] / 128.0, v.rsrq[1] / 128.0,
        v.rssi[0] / 128.0, v.rssi[1] / 128.0, unsigned{v.crcOk} + v.crcNg);
}

// Measures the cases of downlink-only bands without any plan, so their records are appended to
// m_rxTraditionalResults and are not given a plan entry's identity here.
void CLteNsftV2Class::StartRxOnlyBandTest() {
    m_owner->CheckIfUserTerminate();
    if (ListStepOwner() != nullptr) {
        Log(m_handleId, "%s::StartRxOnlyBandTest()", ListStepOwner());
    } else {
        Log(m_handleId, "CLteNsftV2Class::StartRxOnlyBandTest()");
    }
    // Done once for all cases, since they share the common Rx measurement bandwidth.
    TesterPreSettingSyncTest(m_common.rxMeasurementBandwidth);
    for (const LteNsftBaseTestCase& tc : m_testCases) {
        m_owner->CheckIfUserTerminate();
        if (!IsRxOnlyBand(tc.bandIndex)) {
            continue;
        }
        SwitchRxPorts(tc, true, !TwoPortNsft());
        StartRxTraditionalTest(tc);
        // Set after the measurement, so a case that ends in an exception does not set it.
        m_rxOnlyBandSeen = true;
    }
}

// Logs a failure and hands the result back; the caller chooses the error to raise, as
// DutRxTestCaseSyncTest does with 4009.
QUOR_RESULT CLteNsftV2Class::StartMixRx(const LteMixRxCaV2Request& request) {
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_StartMixRx_CaMode_V2_r(
        static_cast<int>(m_handleId), kStartTimeoutMs, &request);
    if (result != 0) {
        LogError(m_handleId, "QUOR_ERf_StartMixRx_CaMode_V2_r error(%d) %s",
                 static_cast<int>(result), TargetErrorText(result));
    }
    return result;
}

// Fills report on success. On failure it logs and returns the result, which ReadSberReports turns
// into 4011.
QUOR_RESULT CLteNsftV2Class::GetMixRxReport(LteMixRxCaV2Report& report) {
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_GetMixRxReport_CaMode_V2_r(
        static_cast<int>(m_handleId), kTimeoutMs, &report);
    if (result != 0) {
        LogError(m_handleId, "QUOR_ERf_GetMixRxReport_CaMode_V2_r (%d) %s",
                 static_cast<int>(result), TargetErrorText(result));
    }
    return result;
}

}  // namespace QUORCalibrationLibrary
