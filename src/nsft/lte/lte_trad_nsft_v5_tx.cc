// The Tx half of the LTE traditional NSFT V5 test: at every measured bandwidth each test case
// is measured on the first eight Tx routes of its band, step by step. For each step the
// instrument is told what to measure, the phone starts the PUSCH or (in update mode, while it
// transmits) moves it to the step's route, power and allocation, and the step's figures are
// fetched; an instrument that has not settled answers blank figures and is asked again.

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/lte/quor_cal_lib_target_lte_rf_stop_helper.h"
#include "nsft/lte/lte_nsft_base_rules.h"
#include "nsft/lte/lte_nsft_rx_check_rules.h"
#include "nsft/lte/lte_nsft_v2_plan.h"
#include "nsft/lte/lte_nsft_v2_tx_step_rules.h"
#include "nsft/lte/lte_trad_nsft_v5_class.h"
#include "portable/platform_time.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kPreSetting[] =
    "QUORCalibrationLibrary::CLteTradNsftV5Class::TesterPreSettingTraditionalTxTest";
constexpr char kMeasure[] = "QUORCalibrationLibrary::CLteTradNsftV5Class::MeasureTxByStep";
constexpr char kSetup[] = "QUORCalibrationLibrary::CLteTradNsftV5Class::SetupTxInstSetting";
constexpr char kDutTx[] = "QUORCalibrationLibrary::CLteTradNsftV5Class::ExcuteDutTxCmd";
constexpr char kSetTxCfg[] = "QUORCalibrationLibrary::CLteTradNsftV5Class::ExcuteSetTxCfgCmd";
constexpr char kFetch[] = "QUORCalibrationLibrary::CLteTradNsftV5Class::FetchInstResultByStep";
constexpr char kStartTx[] = "QUORCalibrationLibrary::CLteTradNsftV5Class::StartTxTest";
constexpr unsigned int kTimeoutMs = 5000;
constexpr unsigned int kTxSyncGroup = 2, kTxSyncPhase = 4;
constexpr uint32_t kUpdateSettleMs = 4;
constexpr int kFetchNoResult = -1;
constexpr uint8_t kCarkitNone = 255;
constexpr int8_t kStationCarkit = 0;
constexpr size_t kMeasuredBandwidths = 6;

std::string CaseSection(uint16_t number) {
    return "LTE NSFT Test Case_" + std::to_string(number);
}

}  // namespace

// Records the error, logs it and throws it, so it never returns. Callers rely on that: code after
// a failed check goes on to use values that would otherwise be missing.
void CLteTradNsftV5Class::Fail(int32_t code, const std::string& detail, const char* method) {
    m_errorStatus.SetError(code, detail.c_str());
    LogError(m_handleId, "%s() %s", method, m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

// Gives the case's own downlink or, when that is 0, one derived from the case. The instrument
// set-up and the phone's PUSCH both take it from here, so the two ends meet on one frequency.
uint16_t CLteTradNsftV5Class::TxDownlink(const LteNsftBaseTestCase& c) {
    if (c.downlinkFrequency != 0) {
        return c.downlinkFrequency;
    }
    const std::optional<uint16_t> downlink = lte_nsft_v2::TxStepDownlink(c);
    if (!downlink) {
        // A sync downlink at a guessed frequency would leave the phone without a cell.
        Fail(1002,
             ErrorDetailSectionKeywordValue(CaseSection(c.number).c_str(), "BAND Indicator",
                                            static_cast<int>(c.bandNumber)),
             kStartTx);
    }
    return *downlink;
}

void CLteTradNsftV5Class::StartTxTest() {
    Log(m_handleId, "CLteTradNsftV5Class::StartTxTest()");
    // The limits are queried before the first step asks PowerAgent to translate a power for its
    // route.
    PowerAgent().QueryPerRouteMaxPrfInfo();
    TxTestEveryBandwidth();
}

void CLteTradNsftV5Class::TxTestEveryBandwidth() {
    { CQUORCalLibTargetLteRfStopHelper stop(m_handleId); }
    // Entries after the sixth are ignored; a shorter list is taken as it is.
    const size_t bandwidths =
        std::min(m_common.txMeasurementBandwidths.size(), kMeasuredBandwidths);
    // Bandwidth is the outer loop and test case the inner one, so the results lie bandwidth by
    // bandwidth. Swapping the loops would reorder m_v2TxResults and call for a presetting at each
    // change of bandwidth.
    for (size_t b = 0; b < bandwidths; ++b) {
        m_owner->CheckIfUserTerminate();
        TesterPreSettingTraditionalTxTest(m_common.txMeasurementBandwidths[b]);
        for (const LteNsftBaseTestCase& c : m_testCases) {
            // A nonzero group marks a further Rx route segment of a band; measuring Tx for it
            // would repeat the first segment's work.
            if (IsRxOnlyBand(c.bandIndex) || c.rxRouteGroup != 0) {
                continue;
            }
            // The check asks the same: a case measured where it is not judged would put the
            // result list out of step.
            if (!IsTestCaseBandwidth(c, static_cast<uint8_t>(b))) {
                Log(m_handleId,
                    "Bypass test case %d because user does not want to test bandwidth %2d !",
                    c.number,
                    static_cast<int>(
                        LteBandwidthIndexToRbCount(m_common.txMeasurementBandwidths[b])));
                continue;
            }
            m_owner->CheckIfUserTerminate();
            SwitchTxTestCasePorts(c);
            LteNsftTxResult record;
            ExecuteTraditionalTxTest(c, b, record);
            // Stored after the whole case has been measured, so a case that throws leaves no
            // half-filled record in the list.
            m_v2TxResults.push_back(record);
        }
    }
}

void CLteTradNsftV5Class::SwitchTxTestCasePorts(const LteNsftBaseTestCase& c) {
    // The ports name a band by its number less one. A station of one car kit wires every
    // band's Tx and sync downlink through car kit 0; the multi-port class switches each
    // route's own car kit instead.
    const uint16_t band = static_cast<uint16_t>(c.bandNumber - 1);
    RfPortHandle().SwitchTxPortAndConfigCableLoss(band, kStationCarkit, 0, 0);
    RfPortHandle().SwitchRxPortAndConfigCableLoss(band, kStationCarkit, 0, 0, false);
}

// Runs once for each measured bandwidth, ahead of its test cases. As in the Rx presetting,
// anything thrown inside the block is reported as error 5009.
void CLteTradNsftV5Class::TesterPreSettingTraditionalTxTest(uint8_t bandwidth) {
    Log(m_handleId, "CLteTradNsftV5Class::TesterPreSettingTraditionalTxTest()");
    const int id = static_cast<int>(m_handleId);
    try {
        const LteNsftTxStepPreSetting setting{bandwidth};
        Calls().VANTIX_Common_SetSyncPhase_r(id, kTxSyncGroup, kTxSyncPhase, 0);
        Calls().VANTIX_LTE_NSFT_TxFreqStepPreSetting_r(id, &setting);
        Calls().VANTIX_Common_SetSyncPhase_r(id, kTxSyncGroup, kTxSyncPhase, 0);
    } catch (...) {
        Fail(5009, "VANTIX_LTE_NSFT_TxFreqStepPreSetting_r", kPreSetting);
    }
}

void CLteTradNsftV5Class::ExecuteTraditionalTxTest(const LteNsftBaseTestCase& c, size_t b,
                                                   LteNsftTxResult& record) {
    const auto& table = m_txRoutes.at(c.bandIndex);
    Log(m_handleId,
        "CLteTradNsftV5Class::ExecuteTraditionalTxTest(): Test Case[%d]: Band %d, UplinkFreq %d, "
        "Route Number %d",
        c.number, c.bandNumber, c.uplinkFrequency, table.routeCount);
    BeginTxRecord(c, b, record);
    // A table of 12 routes is measured on its first 8, which keeps the index into record.routes
    // and record.blocks within the record.
    const size_t routes = lte_trad_nsft_v5::MeasuredTxRouteCount(table.routeCount);
    for (size_t r = 0; r < routes; ++r) {
        record.routes[record.routeCount].route = table.routes[r];
        // The count goes up before the call because TraditionalTxTestByRoute finds its route at
        // routeCount - 1.
        ++record.routeCount;
        TraditionalTxTestByRoute(c, b, record);
    }
    // In update mode the phone keeps sending from route to route, so the stop waits until the case
    // has ended. Without it MeasureTxByStep has already stopped after each step.
    if (m_txUpdateMode) {
        CQUORCalLibTargetLteRfStopHelper stop(m_handleId);
        m_sequencer.Stopped();
    }
}

void CLteTradNsftV5Class::BeginTxRecord(const LteNsftBaseTestCase& c, size_t b,
                                        LteNsftTxResult& record) {
    record.testCaseIndex = c.number;
    record.band = c.bandNumber;
    record.txBandwidth = m_common.txMeasurementBandwidths.at(b);
    record.routeCount = 0;
    // Each test case starts the phone's transmission anew.
    m_sequencer = lte_trad_nsft_v5::TxStepSequencer(m_txUpdateMode);
}

// Measures the steps of the route added last to the record. It reads its position from the record,
// so it has to be called straight after the entry is added.
void CLteTradNsftV5Class::TraditionalTxTestByRoute(const LteNsftBaseTestCase& c, size_t b,
                                                   LteNsftTxResult& record) {
    const size_t position = record.routeCount - 1;
    const uint16_t route = record.routes[position].route;
    LteNsftTxResultBlock& block = record.blocks[position];
    if (CheckTxPartialRouteFreq(c, route)) {
        Log(m_handleId,
            "CLteTradNsftV5Class::TraditionalTxTestByRoute() Route:(%3u) is not supported the UL "
            "Freq:(%5u), bypass it",
            route, c.uplinkFrequency);
        // The route keeps its entry in the record, but no step is measured and stepCount is not
        // written here. The sequencer is not asked either: if the first route is bypassed, the
        // second one's step 0 still starts the PUSCH.
        return;
    }
    const uint8_t bandwidth = m_common.txMeasurementBandwidths.at(b);
    const uint8_t steps = LteNsftV2TxStepCount(c);
    for (uint8_t k = 0; k < steps; ++k) {
        m_owner->CheckIfUserTerminate();
        const lte_trad_nsft_v5::TxStepPlan plan = lte_trad_nsft_v5::TxStepOfCase(c, k, bandwidth);
        // Two powers go on from here: this translated one is sent to the phone, while the plan's
        // target goes to the instrument.
        const double power =
            PowerAgent().TranslateTxPower(route, LteBandwidthIndexToMhz(bandwidth), plan.targetDbm);
        Log(m_handleId,
            "CLteTradNsftV5Class::TraditionalTxTestByRoute(): Test Case[%d]: Band %d, Route: %d, "
            "UplinkFreq %d, Step %u, Power: %3.2f",
            c.number, c.bandNumber, route, c.uplinkFrequency, k, power);
        MeasureTxByStep(c, b, position, route, k, power, block);
    }
    // Written after the last step, since a step that fails throws out of the loop; the count thus
    // stands for steps that were all fetched.
    block.stepCount = steps;
    Calls().VANTIX_LTE_NSFT_StartTxTest_r(static_cast<int>(m_handleId));
}

// Configures the instrument for step k and fills request for the caller, because the later fetch
// has to name the same settings the measurement was set up with.
void CLteTradNsftV5Class::SetupTxInstSetting(const LteNsftBaseTestCase& c, size_t b, uint8_t k,
                                             LteNsftTxMeasureConfig& request) {
    Log(m_handleId, "%s(): [Section] Tx initialization Start.", kSetup);
    const uint8_t bandwidth = m_common.txMeasurementBandwidths.at(b);
    request =
        lte_trad_nsft_v5::TxMeasureRequest(c, k, lte_trad_nsft_v5::TxStepOfCase(c, k, bandwidth),
                                           TxDownlink(c), m_common.downlinkSyncPowerDbm);
    Calls().VANTIX_LTE_NSFT_ConfigTxMeasure_r(static_cast<int>(m_handleId), &request);
    Log(m_handleId, "%s(): [Section] Tx initialization Done.", kSetup);
}

// Carries one step through in a fixed order: set up the instrument, bring the phone on air or move
// it, fetch the figures, then stop the phone unless update mode keeps it sending. A failure at any
// of these points throws, so no later step runs on a half-prepared bench.
void CLteTradNsftV5Class::MeasureTxByStep(const LteNsftBaseTestCase& c, size_t b,
                                          size_t /*routePosition*/, uint16_t route, uint8_t k,
                                          double powerDbm, LteNsftTxResultBlock& block) {
    const std::string detail =
        ErrorDetailTestCase(c.number, c.bandNumber, ("Route" + std::to_string(route)).c_str(),
                            nullptr, kCarkitNone, kCarkitNone, kCarkitNone);
    LteNsftTxMeasureConfig measure{};
    SetupTxInstSetting(c, b, k, measure);
    const uint8_t bandwidth = m_common.txMeasurementBandwidths.at(b);
    const lte_trad_nsft_v5::TxStepPlan plan = lte_trad_nsft_v5::TxStepOfCase(c, k, bandwidth);
    // Asked exactly once for each step, because the call itself moves the sequencer on; a second
    // call in update mode would turn a needed start into an update.
    const lte_trad_nsft_v5::TxStepCommand command = m_sequencer.Next(k == 0);
    // Called after the power has been packed successfully, so the fallback to 0 is not reached.
    // The logged value is the packed one: 23 dBm shows as 5888.
    const auto logLine = [&](uint8_t cellId) {
        Log(m_handleId,
            "Band:(%2u), UL Freq:(%5u), UL Band width:(%3u), TX Route :(%2u), Cell ID:(%2u), TX "
            "Power Value:(%4u).",
            c.bandNumber, c.uplinkFrequency, bandwidth, route, cellId,
            static_cast<unsigned>(lte_trad_nsft_v5::PowerX256(powerDbm).value_or(0)));
    };
    const auto outOfField = [&] {
        // A wrapped power would send another level than the one judged.
        Fail(3000, "Test case " + std::to_string(c.number) + ": a Tx power beyond its field",
             kMeasure);
    };
    if (!command.startPusch) {
        const std::optional<ErfTxCfgUpdateReq> update = lte_trad_nsft_v5::TxCfgUpdateRequest(
            command.mask, route, powerDbm, plan.rbCount, plan.rbStart);
        if (!update) {
            // Fail throws inside the lambda, which is why the optional can be dereferenced below
            // without another test.
            outOfField();
        }
        // The update request has no cell identity; it is worked out here for the log line alone.
        logLine(GetCellId(c.fdd ? 1 : 0));
        ExcuteSetTxCfgCmd(*update);
        // Gives the phone time to take over the new settings before the instrument is read. The
        // start branch has no such pause.
        PauseMilliseconds(kUpdateSettleMs);
    } else {
        lte_trad_nsft_v5::TxPuschFields fields;
        fields.bandwidth = bandwidth;
        fields.route = route;
        // The translated power, not plan.targetDbm, so that the start and the updates follow the
        // same per-route limits.
        fields.powerDbm = powerDbm;
        fields.rbCount = plan.rbCount;
        fields.rbStart = plan.rbStart;
        fields.tddConfig = GetTddConfig();
        fields.cellId = GetCellId(c.fdd ? 1 : 0);
        fields.closeLoopDisable = m_v2.disableCloseLoop;
        fields.downlink = TxDownlink(c);
        const std::optional<LteTxPuschV5Form> request = lte_trad_nsft_v5::TxPuschRequest(c, fields);
        if (!request) {
            outOfField();
        }
        logLine(fields.cellId);
        if (ExcuteDutTxCmd(*request) != 0) {
            // Next() already counted the phone as sending. The state is put back before Fail
            // throws, or a later step could update a PUSCH that never started.
            m_sequencer.Stopped();
            Fail(4008, detail, kMeasure);
        }
    }
    // False covers both an instrument without any result and one that stayed blank through all
    // attempts; both end as error 5002 with the case and route in the detail.
    if (!FetchInstResultByStep(measure, k, block)) {
        Fail(5002, detail, kMeasure);
    }
    // The stop comes after the fetch, as the instrument needs the signal on air while it measures.
    if (!m_txUpdateMode) {
        CQUORCalLibTargetLteRfStopHelper stop(m_handleId);
        m_sequencer.Stopped();
    }
}

// Hands a nonzero result back to MeasureTxByStep, which resets the sequencer and raises error
// 4008, unlike ExcuteSetTxCfgCmd, which does both itself.
QUOR_RESULT CLteTradNsftV5Class::ExcuteDutTxCmd(const LteTxPuschV5Form& form) {
    Log(m_handleId, "%s(): [Section] DUT Tx Sync Start.", kDutTx);
    static_assert(sizeof(LteTxPuschV5Form) == sizeof(ErfTxPuschV5Req), "one command, one size");
    ErfTxPuschV5Req request{};
    // The two structs describe the same command bytes under different field names. The copy goes
    // byte by byte, so the assertion above has to hold, and a field moved in one struct must be
    // moved in the other.
    std::memcpy(&request, &form, sizeof request);
    unsigned char status = 0;
    // Handed back: the failure's line names the sync status beside the result.
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_TxPusch_V5_r(static_cast<int>(m_handleId),
                                                                     kTimeoutMs, &request, &status);
    if (result != 0) {
        LogError(m_handleId, "%s(): QuorResult(%d) QUOR_ERf_TxPusch_V5_r sync fail(%d)", kDutTx,
                 static_cast<int>(result), static_cast<int>(status));
        return result;
    }
    Log(m_handleId, "%s(): [Section] DUT Tx Sync Done.", kDutTx);
    return 0;
}

// Changes a PUSCH that is already running, so it is valid only after a successful start. It
// returns normally just on success.
void CLteTradNsftV5Class::ExcuteSetTxCfgCmd(const ErfTxCfgUpdateReq& request) {
    Log(m_handleId, "%s(): [Section] Tx Update Config Start.", kSetTxCfg);
    // Handed back: the failure is this step's own 4001.
    const QUOR_RESULT result =
        ReturnedCalls().QUOR_ERf_TxCfgUpdate_r(static_cast<int>(m_handleId), &request);
    if (result != 0) {
        LogError(m_handleId, "QUOR_ERf_TxCfgUpdate_r() QuorResult:(%d) %s",
                 static_cast<int>(result), TargetErrorText(result));
        // Must come before Fail, which throws; afterwards the next step starts a fresh PUSCH
        // instead of updating one in an unknown state.
        m_sequencer.Stopped();
        Fail(4001, ErrorDetailCommand("QUOR_ERf_TxCfgUpdate_r", result), kSetTxCfg);
    }
    Log(m_handleId, "%s(): [Section] Tx Update Config Done.", kSetTxCfg);
}

// Fetches step k until its figures count as measured, at most five times. Returns true with the
// figures in the block, or false when there is no result or the answers stay blank; the caller
// turns false into an error.
bool CLteTradNsftV5Class::FetchInstResultByStep(const LteNsftTxMeasureConfig& request, uint8_t k,
                                                LteNsftTxResultBlock& block) {
    Log(m_handleId, "%s(): [Section] Tx Fetch Start.", kFetch);
    for (int attempt = 1; attempt <= lte_trad_nsft_v5::kTxFetchAttempts; ++attempt) {
        // Cleared for each attempt, so figures of an earlier answer cannot make a blank one look
        // measured.
        LteNsftTxFetch fetch{};
        // Handed back: -1 means no result at all, which this step reports as its own 5002.
        const int answer = ReturnedCalls().VANTIX_LTE_NSFT_FetchTxResult_r(
            static_cast<int>(m_handleId), &request, &fetch);
        if (answer == kFetchNoResult) {
            // No result ends the step at once; the retries are kept for answers that arrive but
            // are still blank.
            return false;
        }
        // Answers other than -1 are checked here, before their figures are stored.
        CheckInstrumentResult(answer, "VANTIX_LTE_NSFT_FetchTxResult_r");
        // Stored before it is judged: each attempt writes step k again, so a good answer replaces
        // the blank ones. After five blank answers the block still holds the last of them, and the
        // return value alone tells that it is no measurement.
        lte_nsft_base::StoreTraditionalStep(fetch, k, block);
        lte_trad_nsft_v5::TxFetchFigures figures;
        figures.powerDbm = fetch.powerDbm;
        figures.firstModulation = fetch.modulation.evmPct;
        for (size_t i = 0; i < 6; ++i) {
            figures.aclrDb[i] = fetch.aclr.aclrDb[i];
        }
        if (lte_trad_nsft_v5::IsMeasuredTxFetch(figures)) {
            Log(m_handleId, "%s(): [Section] Tx Fetch Done.", kFetch);
            return true;
        }
        // The text speaks of zeros, but an answer made up of 999s ends here as well.
        LogError(m_handleId, "[%s] Fetch All Zero!! retry %d", kFetch, attempt);
    }
    LogError(m_handleId, "[%s] Fetch All Zero!! retry hit max count!!!", kFetch);
    return false;
}

}  // namespace QUORCalibrationLibrary
