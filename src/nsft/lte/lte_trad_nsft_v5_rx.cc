// The Rx half of the LTE traditional NSFT V5 test and the checks of both halves: every test
// case (each route segment of a band with more Rx routes than one record holds too) is
// measured route by route, each route through the Rx port of its own main car kit, the
// instrument's downlink initiated in the waveform type of the test; the checks then judge the
// Tx results of every measured bandwidth and the Rx results of every test case.

#include <cstdio>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "nsft/lte/lte_nsft_base_rules.h"
#include "nsft/lte/lte_nsft_v5_rules.h"
#include "nsft/lte/lte_trad_nsft_v5_class.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kRxPreSetting[] =
    "QUORCalibrationLibrary::CLteTradNsftV5Class::TesterPreSettingTraditionalRxTest";
constexpr char kBerSetting[] =
    "QUORCalibrationLibrary::CLteTradNsftV5Class::TesterRxTestCaseSettingSyncTest";
constexpr char kRxSync[] = "QUORCalibrationLibrary::CLteTradNsftV5Class::DutRxTestCaseSyncTest";
constexpr char kRxTraditional[] =
    "QUORCalibrationLibrary::CLteTradNsftV5Class::StartRxTraditionalTest";
constexpr char kRxCheck[] =
    "QUORCalibrationLibrary::CLteTradNsftV5Class::StartTraditionalRxTestCheck";
constexpr unsigned int kStartTimeoutMs = 10000;
constexpr unsigned int kReportTimeoutMs = 5000;
constexpr unsigned int kRxSyncGroup = 2, kRxSyncPhase = 7;
constexpr uint32_t kRxMainPath = 1, kRxDiversityPath = 2;
constexpr uint8_t kCarkitNone = 255;
constexpr int8_t kBandsOwnCarkit = 14;

}  // namespace

// Runs the halves the start configuration asks for, Tx first. The order matters to the Rx half,
// which leaves out its own instrument presetting whenever Tx is enabled.
void CLteTradNsftV5Class::StartTest() {
    ClearNsftArrangement();
    // A retry is judged on its own readings only.
    m_v2TxResults.clear();
    m_v2RxResults.clear();
    // The Rx check pairs these results with the test cases by position, so leftovers of an earlier
    // run would shift the pairs.
    m_rxTraditionalResults.clear();
    const StartConfigImage& start = m_owner->GetStartConfig();
    if (start.LTE_NSFT_TX() != 0) {
        Log(m_handleId, "========== Traditional NSFT TX Test Start ==========");
        StartTxTest();
        Log(m_handleId, "========== Traditional NSFT TX Test End ==========");
    }
    if (start.LTE_NSFT_RX() != 0) {
        Log(m_handleId, "========== Traditional NSFT RX Test Start ==========");
        StartRxTest();
        Log(m_handleId, "========== Traditional NSFT RX Test End ==========");
    }
}

void CLteTradNsftV5Class::StartRxTest() {
    Log(m_handleId, "CLteTradNsftV5Class::StartRxTest()");
    m_owner->CheckIfUserTerminate();
    TesterPreSettingTraditionalRxTest();
    for (const LteNsftBaseTestCase& c : m_testCases) {
        m_owner->CheckIfUserTerminate();
        StartRxTraditionalTest(c);
    }
}

void CLteTradNsftV5Class::TesterPreSettingTraditionalRxTest() {
    // The Tx test already preset the instrument.
    if (m_owner->GetStartConfig().LTE_NSFT_TX() != 0) {
        return;
    }
    Log(m_handleId, "CLteTradNsftV5Class::TesterPreSettingTraditionalRxTest()");
    const int id = static_cast<int>(m_handleId);
    // Whatever is thrown in this block ends as error 5009 under the presetting call's name, even
    // when a sync phase call threw it.
    try {
        const LteNsftTxStepPreSetting setting{m_common.rxMeasurementBandwidth};
        Calls().VANTIX_Common_SetSyncPhase_r(id, kRxSyncGroup, kRxSyncPhase, 0);
        Calls().VANTIX_LTE_NSFT_TxFreqStepPreSetting_r(id, &setting);
        Calls().VANTIX_Common_SetSyncPhase_r(id, kRxSyncGroup, kRxSyncPhase, 0);
    } catch (...) {
        Fail(5009, "VANTIX_LTE_NSFT_TxFreqStepPreSetting_r", kRxPreSetting);
    }
}

// The instrument gets the case's own Rx bandwidth, the same one DutRxTestCaseSyncTest gives the
// phone, so both ends work at one width. The waveform type travels as an argument of its own,
// outside the request.
void CLteTradNsftV5Class::TesterRxTestCaseSettingSyncTest(const LteNsftBaseTestCase& c) {
    Log(m_handleId, "CLteTradNsftV5Class::TesterRxTestCaseSettingSyncTest(%d)", c.number);
    const LteNsftInitiateBerRequest request =
        lte_trad_nsft_v5::BerRequest(c, c.rxMeasurementBandwidth);
    try {
        Calls().VANTIX_LTE_NSFT_V3_InitiateBER_r(static_cast<int>(m_handleId), m_waveformType,
                                                 &request);
    } catch (...) {
        Fail(5009, "VANTIX_LTE_NSFT_V3_InitiateBER_r", kBerSetting);
    }
}

void CLteTradNsftV5Class::StartRxTraditionalTest(const LteNsftBaseTestCase& c) {
    Log(m_handleId, "CLteTradNsftV5Class::StartRxTraditionalTest()");
    // The diversity path is judged too: unswitched, it would be read through a port left
    // without its cable loss. Its port is the band's own, switched once for the case (each
    // route then switches the main port to its car kit).
    if (!TwoPortNsft()) {
        // Bands count from 1 and ports from 0, so band 41 uses port index 40. The closing true
        // selects the diversity port; PrepareRxRoute passes false for the main one.
        RfPortHandle().SwitchRxPortAndConfigCableLoss(static_cast<uint16_t>(c.bandNumber - 1),
                                                      kBandsOwnCarkit, 0, 0, true);
    }
    CLteNsftV5Class::StartRxTraditionalTest(c);
}

// Points the main Rx port at the car kit of one route, so it has to run before that route is
// measured.
void CLteTradNsftV5Class::PrepareRxRoute(const LteNsftBaseTestCase& c, uint16_t route) {
    const uint8_t carkit = Carkits().GetCarkit(route, kRxMainPath);
    // A route without a car kit would be heard on whatever port was switched last.
    if (carkit == kCarkitNone) {
        LogError(m_handleId, "CLteTradNsftV5Class::StartRxTraditionalTest GetCarkit error!");
        // Fail throws, so the cast below never sees 255, which would turn into car kit -1.
        Fail(4005, "Rx Route" + std::to_string(route), kRxTraditional);
    }
    RfPortHandle().SwitchRxPortAndConfigCableLoss(static_cast<uint16_t>(c.bandNumber - 1),
                                                  static_cast<int8_t>(carkit), 0, 0, false);
}

// Starts the phone's mixed Rx on one route and ends the test with error 4009 when the start is
// refused. The two unnamed flags have no effect here.
void CLteTradNsftV5Class::DutRxTestCaseSyncTest(const LteNsftBaseTestCase& c, bool, bool,
                                                uint16_t route) {
    Log(m_handleId,
        "CLteTradNsftV5Class::DutRxTestCaseSyncTest() Test Case:%2u, Band:%2u, Route:%2u", c.number,
        c.bandNumber, route);
    const LteMixRxCaV5Request r = lte_trad_nsft_v5::MixRxRequest(
        c, m_common.rxMeasurementCount, c.rxMeasurementBandwidth, GetTddConfig(), route);
    const LogField fields[] = {
        {"opMode        = %6u", r.enable},         {"mode          = %6u", r.mode},
        {"measCnt       = %6u", r.measCount},      {"dlFrequency   = %6u", r.dlFrequency},
        {"band          = %6u", r.band},           {"duplexMode    = %6u", r.fdd},
        {"tddConfig     = %6u", r.tddConfig},      {"tddSfConfig   = %6u", r.specialSubframe},
        {"bandwidth     = %6u", r.bandwidthIndex}, {"rxRoute       = %6u", r.rxRoute},
    };
    LogFields(m_handleId, fields);
    if (ExcuteMixRxCmd(r) != 0) {
        // Looked up for the error detail alone, which names the car kits of both Rx paths beside
        // the route.
        const uint8_t main = Carkits().GetCarkit(route, kRxMainPath);
        const uint8_t diversity = Carkits().GetCarkit(route, kRxDiversityPath);
        Fail(4009,
             ErrorDetailTestCase(c.number, c.bandNumber, nullptr,
                                 ("Route" + std::to_string(route)).c_str(), kCarkitNone, main,
                                 diversity),
             kRxSync);
    }
}

// Hands the phone's result back instead of throwing, so that the caller, which knows the test case
// and route, can build the error.
QUOR_RESULT CLteTradNsftV5Class::ExcuteMixRxCmd(const LteMixRxCaV5Request& request) {
    Log(m_handleId, "CLteTradNsftV5Class::ExcuteMixRxCmd()");
    // GetMixRxReport converts RSSI with this bandwidth, so a start has to come before a report is
    // read. A start at another bandwidth changes how later reports are converted, even if that
    // start fails.
    m_mixRxBandwidth = request.bandwidthIndex;
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_StartMixRx_CaMode_V5_r(
        static_cast<int>(m_handleId), kStartTimeoutMs, &request);
    if (result != 0) {
        LogError(m_handleId, "QUOR_ERf_StartMixRx_CaMode_V5_r error(%d) %s",
                 static_cast<int>(result), TargetErrorText(result));
    }
    return result;
}

QUOR_RESULT CLteTradNsftV5Class::GetMixRxReport(LteMixRxCaV2Report& report) {
    LteMixRxCaV5Report v5{};
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_GetMixRxReport_CaMode_V5_r(
        static_cast<int>(m_handleId), kReportTimeoutMs, &v5);
    if (result != 0) {
        LogError(m_handleId, "QUOR_ERf_GetMixRxReport_CaMode_V5_r (%d) %s",
                 static_cast<int>(result), TargetErrorText(result));
        // A failed read leaves zeros in the report, so a caller that reuses one does not carry on
        // the samples of an earlier route.
        report = LteMixRxCaV2Report{};
        return result;
    }
    report = lte_trad_nsft_v5::FromMixRxV5Report(v5, m_mixRxBandwidth);
    return result;
}

// True means failed: the flag starts false and goes by reference to the judging of each test case.
bool CLteTradNsftV5Class::StartRxCheck() {
    Log(m_handleId, "CLteTradNsftV5Class::StartRxCheck()");
    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(REPORT_PROPERTY_RAT, "LTE");
    m_reportManager.SetProperty(REPORT_PROPERTY_MODULATION, "QPSK");
    bool fail = false;
    StartTraditionalRxTestCheck(fail);
    return fail;
}

// Walks the test cases and the stored results side by side, one result for each case in the same
// order. With cases 1, 2, 3 and stored results 1, 3, case 2 meets index 3 and the check stops with
// error 3000 instead of judging the wrong readings.
void CLteTradNsftV5Class::StartTraditionalRxTestCheck(bool& fail) {
    Log(m_handleId, "CLteTradNsftV5Class::StartTraditionalRxTestCheck()");
    size_t next = 0;
    for (const LteNsftBaseTestCase& c : m_testCases) {
        m_owner->CheckIfUserTerminate();
        // A test case without its readings would otherwise pass unjudged.
        if (next >= m_rxTraditionalResults.size()) {
            LogError(m_handleId, "No Rx result for test case %d", c.number);
            Fail(3000, ErrorDetailInvalidEnum("sLteRxResult.ucTestCaseIndex"), kRxCheck);
        }
        const LteNsftRxResult& result = m_rxTraditionalResults[next++];
        if (result.testCaseIndex != c.number) {
            LogError(m_handleId,
                     "sLteRxResult.ucTestCaseIndex:(%2d) != sLteTestCmd.ucTestCaseIndex:(%2d)",
                     result.testCaseIndex, c.number);
            Fail(3000, ErrorDetailInvalidEnum("sLteRxResult.ucTestCaseIndex"), kRxCheck);
        }
        const double mhz = LteBandwidthIndexToMhz(c.rxMeasurementBandwidth);
        // One format string serves both the log and the report line, so their wording stays the
        // same. Frequencies are held in units of 100 kHz: 21100 is shown as 2110000 kHz.
        const char* line =
            "[RX Test Case %u] Band: %u,  Downlink Frequency(KHz): %u,  Bandwidth(MHz): %g";
        Log(m_handleId, line, c.number, c.bandNumber, c.downlinkFrequency * 100u, mhz);
        m_owner->ReportLine(GetDisplayName(), line, c.number, c.bandNumber,
                            c.downlinkFrequency * 100u, mhz);
        m_reportManager.SetProperty(REPORT_PROPERTY_TEST_CASE, c.number);
        m_reportManager.SetProperty(REPORT_PROPERTY_BAND, c.bandNumber);
        m_reportManager.SetProperty(REPORT_PROPERTY_DL_FREQUENCY, c.downlinkFrequency * 100u);
        char text[32];
        // %g drops trailing zeros, so the bandwidth label reads 1.4 or 10.
        std::snprintf(text, sizeof text, "%g", mhz);
        m_reportManager.SetProperty(REPORT_PROPERTY_BANDWIDTH, text);
        // The judging sees a filtered copy; the stored result keeps its entries for routes that
        // were left out.
        CheckRxResultByRoute(c, HeardRoutes(c, result), fail);
    }
}

// Copies the result and closes the gaps left by skipped routes, keeping the order of the rest.
// With three routes and the second skipped, the third moves to slot 1 and the count becomes 2; its
// old copy in slot 2 lies beyond the count and is not part of the result.
LteNsftRxResult CLteTradNsftV5Class::HeardRoutes(const LteNsftBaseTestCase& c,
                                                 const LteNsftRxResult& result) {
    // A route whose partial band leaves out the downlink was not sent anything: its empty
    // entry is not a failed measurement.
    LteNsftRxResult heard = result;
    LteNsftTrxFrequencyBlock& f = heard.frequency;
    size_t kept = 0;
    for (size_t r = 0; r < f.rxRouteCount && r < kLteNsftTrxRoutes; ++r) {
        if (CheckRxPartialRouteFreq(c, f.routes[r].route)) {
            continue;
        }
        // Moving in place works because kept never exceeds r, so an entry is overwritten only
        // after it has been read.
        f.routes[kept] = f.routes[r];
        // The diversity counters lie in an array of their own and must move with their route, or
        // they would be judged under another one.
        heard.diversityCrc[kept] = result.diversityCrc[r];
        ++kept;
    }
    f.rxRouteCount = static_cast<uint8_t>(kept);
    return heard;
}

bool CLteTradNsftV5Class::StartTxCheck() {
    Log(m_handleId, "CLteTradNsftV5Class::StartTxCheck()");
    return TxCheckEveryBandwidth();
}

// The extra route segments of a band repeat a case for Rx alone, so no Tx bandwidth counts for
// them. TxTestEveryBandwidth asks this method too; a change here alters what is measured as well
// as what is judged. b is a position in the list of measured bandwidths, not a bandwidth index.
bool CLteTradNsftV5Class::IsTestCaseBandwidth(const LteNsftBaseTestCase& c, uint8_t b) const {
    return c.rxRouteGroup == 0 && CLteNsftV5Class::IsTestCaseBandwidth(c, b);
}

// Takes the rows of CLteNsftV3Class and then has the Tx power judged around the level
// ExpectedTxDbm gives, which can differ from the case's target on a route with a lower limit.
std::vector<lte_nsft_v2::CheckEntry> CLteTradNsftV5Class::TxStepCheckRows(
    const LteNsftBaseTestCase& c, const LteNsftTxResult& result, size_t route, uint8_t bandwidth,
    uint8_t step) const {
    std::vector<lte_nsft_v2::CheckEntry> rows =
        CLteNsftV3Class::TxStepCheckRows(c, result, route, bandwidth, step);
    // The parameter is a position in the record; the power lookups need the route number stored
    // there.
    const uint16_t id = result.routes[route].route;
    const float target = lte_trad_nsft_v5::TxStepOfCase(c, step, bandwidth).targetDbm;
    LteNsftV5JudgeTxPowerAround(rows, target, ExpectedTxDbm(c, id, bandwidth, step, true));
    return rows;
}

// The level a step is judged against, which has to match what the phone was told to send. A change
// to the translation in TraditionalTxTestByRoute therefore needs the same change here.
double CLteTradNsftV5Class::ExpectedTxDbm(const LteNsftBaseTestCase& c, uint16_t route,
                                          uint8_t bandwidth, uint8_t step, bool logCap) const {
    const float target = lte_trad_nsft_v5::TxStepOfCase(c, step, bandwidth).targetDbm;
    // With per-route limits available, this is the same translation, with the same route,
    // bandwidth and target, that produced the phone's power.
    if (PowerAgent().IsPerRouteMaxPrfQuerySupported()) {
        return PowerAgent().TranslateTxPower(route, LteBandwidthIndexToMhz(bandwidth), target);
    }
    const double expected = LteNsftV5ExpectedTxPowerDbm(target, IsHpueRoute(route));
    // The comparison is exact: it asks whether the helper altered the target at all, and a target
    // that comes back unchanged logs nothing.
    if (logCap && expected != target) {
        Log(m_handleId,
            "CLteNsftV5Class::CheckTxPowerWithRoute() Tx Route:(%2u) not support HPUE, Check "
            "Power become (%2.3f) ",
            route, expected);
    }
    return expected;
}

void CLteTradNsftV5Class::LabelTxStepPower(const LteNsftBaseTestCase& c, uint16_t route,
                                           uint8_t bandwidth, uint8_t step) {
    // The label shows the expected level, not the plain target. It passes false because
    // TxStepCheckRows already logs a lowered power for the step.
    m_reportManager.SetProperty(REPORT_PROPERTY_POWER,
                                ExpectedTxDbm(c, route, bandwidth, step, false));
}

}  // namespace QUORCalibrationLibrary
