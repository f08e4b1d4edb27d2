// The Rx test of CLteNsftClass: the tester's downlink per test case, the phone's mixed Rx
// session, and per step the cell power, the phone's reports and the BER of its block counters.

#include <exception>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/lte/quor_cal_lib_target_lte_rf_stop_helper.h"
#include "nsft/lte/lte_nsft_class.h"
#include "portable/platform_time.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

// Runs the receive test for each enabled path mode over the cases in m_testCases. The tester is
// preset once per path mode; each case then switches the ports, starts the tester's downlink, sets
// the sync power and starts the phone's session before its steps are measured. Each step sets its
// own cell power, clears the phone's block counters and polls reports until a BER is available.
// Readings go into m_rxResults, which runs parallel to m_testCases and is shared by the path
// modes, so a later mode adds to what an earlier one stored. Failures leave as exceptions and end
// the whole test.
constexpr char kStartBerTest[] = "QUORCalibrationLibrary::CLteNsftClass::StartBerTest";
constexpr unsigned int kTimeoutMs = 5000;
// With the pause below, a step waits at least one second (10 x 100 ms) before it is given up.
constexpr uint32_t kReportRounds = 10;
constexpr uint32_t kReportPauseMs = 100;
constexpr int8_t kQueryCarkit = 14;
constexpr unsigned int kDiversityPort = 2;

}  // namespace

// The combined run takes precedence: with `both` set, the single-path flags are not looked at.
// Otherwise main and diversity are two full passes over all test cases, main first, and with no
// flag set nothing is measured.
void CLteNsftClass::StartRxTest() {
    Log(m_handleId, "CLteNsftClass::StartRxTest()");
    if (m_common.rxPaths.both) {
        Log(m_handleId, "========== NSFT RX Both Paths Test Start ==========");
        Log(m_handleId, "CLteNsftClass::StartBothPathRxTest()");
        StartRxPathTest(true, true);
        Log(m_handleId, "========== NSFT RX Both Paths Test End ==========");
        return;
    }
    if (m_common.rxPaths.main) {
        Log(m_handleId, "========== NSFT RX Main Path Test Start ==========");
        Log(m_handleId, "CLteNsftClass::StartMainPathRxTest()");
        StartRxPathTest(true, false);
        Log(m_handleId, "========== NSFT RX Main Path Test End ==========");
    }
    if (m_common.rxPaths.diversity) {
        Log(m_handleId, "========== NSFT RX Diversity Path Test Start ==========");
        Log(m_handleId, "CLteNsftClass::StartDivPathRxTest()");
        StartRxPathTest(false, true);
        Log(m_handleId, "========== NSFT RX Diversity Path Test End ==========");
    }
}

// Routes the band to the paths under test. Diversity alone needs one call with the last argument
// true; main alone needs the same call with false; both paths take the main call and then set up
// the second port by hand. The band index is the band number less one, so band 7 is passed as 6
// and the number must be at least 1.
void CLteNsftClass::SwitchRxPorts(const LteNsftBaseTestCase& c, bool main, bool diversity) {
    const int id = static_cast<int>(m_handleId);
    const uint16_t band = static_cast<uint16_t>(c.bandNumber - 1);
    if (!main) {
        RfPortHandle().SwitchRxPortAndConfigCableLoss(band, kQueryCarkit, 0, 1, true);
        return;
    }
    RfPortHandle().SwitchRxPortAndConfigCableLoss(band, kQueryCarkit, 0, 1, false);
    if (!diversity) {
        return;
    }
    // Handed back: the query answers a port number, not a result code.
    const int port = ReturnedCalls().VANTIX_LTE_GetRfPort_r(id, band, kDiversityPort);
    // Only 1 to 255 counts as a port: 0, a negative answer or 256 ends the test with 3000 before
    // the diversity switch is attempted. The main port has been switched by then.
    if (port <= 0 || port > 255) {
        LogError(m_handleId, "VANTIX_LTE_GetRfPort_r (%d) band index %u", port, band);
        Fail(3000, ErrorDetailPortNotDefined(band, kQueryCarkit, true),
             "QUORCalibrationLibrary::CLteNsftClass::StartRxPathTest");
    }
    Calls().VANTIX_LTE_SwitchRfPort_r(id, kDiversityPort, static_cast<unsigned int>(port));
    // In carkit mode the loss belongs to the carkit that serves this band's diversity port, so
    // that carkit is looked up first; without one the loss is set directly by band and port.
    if (RfPortHandle().IsCarkitMode()) {
        const int8_t carkit = RfPortHandle().GetRfCarkit(band, kDiversityPort, kQueryCarkit);
        RfPortHandle().ConfigCableLossByCarkit(carkit, 1, false);
    } else {
        // The diversity direction: configured as the main one, the diversity cable would stay
        // uncompensated and every diversity reading low by its loss.
        Calls().VANTIX_LTE_ConfigCableLoss_r(id, band, kDiversityPort, 0);
    }
}

// One pass over all test cases in one path mode. The preset stands outside the loop because the
// bandwidth and the duplex flags it sends are common to all cases.
void CLteNsftClass::StartRxPathTest(bool main, bool diversity) {
    TesterPreSettingSyncTest(m_common.rxMeasurementBandwidth);
    const int id = static_cast<int>(m_handleId);
    for (size_t i = 0; i < m_testCases.size(); ++i) {
        const LteNsftBaseTestCase& c = m_testCases[i];
        m_owner->CheckIfUserTerminate();
        const uint32_t steps = lte_nsft_base::RxStepCount(c);
        SwitchRxPorts(c, main, diversity);
        TesterRxTestCaseSettingSyncTest(c);
        // The cell starts at the sync power before the phone's session begins; the step powers,
        // which may be much lower, are set only once the phone has started.
        Calls().VANTIX_LTE_NSFT_ChangeCellPower_r(id, m_common.downlinkSyncPowerDbm);
        // m_rxResults must already hold an entry for each test case; at() throws std::out_of_range
        // if it is shorter.
        lte_nsft_base::RxCaseResults& results = m_rxResults.at(i);
        // Grows but never shrinks: when the diversity pass follows the main pass, the steps and
        // their main readings from the first pass must survive.
        results.resize(std::max<size_t>(results.size(), steps));
        // Declared before the phone is started, so its destructor runs at the end of this case and
        // also when the start or one of the steps throws.
        CQUORCalLibTargetLteRfStopHelper stop(m_handleId);
        LogTemperature();
        DutRxTestCaseSyncTest(c, main, diversity);
        for (uint32_t s = 0; s < steps; ++s) {
            m_owner->CheckIfUserTerminate();
            LogTemperature();
            StartBerTest(c, results[s], s, main, diversity);
        }
        LogTemperature();
    }
}

void CLteNsftClass::TesterRxTestCaseSettingSyncTest(const LteNsftBaseTestCase& c) {
    Log(m_handleId, "CLteNsftClass::TesterRxTestCaseSettingSyncTest(%d)", c.number);
    const LteNsftInitiateBerRequest request = lte_nsft_base::InitiateBerRequest(c);
    if (ReturnedCalls().VANTIX_LTE_NSFT_InitiateBER_r(static_cast<int>(m_handleId), &request) !=
        0) {
        Fail(5009, "VANTIX_LTE_NSFT_InitiateBER_r",
             "QUORCalibrationLibrary::CLteNsftClass::TesterRxTestCaseSettingSyncTest");
    }
}

// Starts the phone's mixed session from the case, the common measurement count and the current AFC
// value; `main` and `diversity` become the request's two path enables. The count is cut to 8 bits
// and the AFC value to 16.
void CLteNsftClass::DutRxTestCaseSyncTest(const LteNsftBaseTestCase& c, bool main, bool diversity) {
    Log(m_handleId, "CLteNsftClass::DutRxTestCaseSyncTest(%d)", c.number);
    const LteMixRxRequest r =
        lte_nsft_base::MixRxRequest(c, static_cast<uint8_t>(m_common.rxMeasurementCount),
                                    static_cast<int16_t>(AfcDac()), main, diversity);
    const LogField fields[] = {
        {"mode = %d", r.mode},
        {"measCnt = %d", r.measurementCount},
        {"measBandwidth = %d", r.measurementBandwidth},
        {"afcdac = %d", r.afcDac},
        {"dlFrequency = %d", r.dlFrequency},
        {"band = %d", r.band},
        {"duplexMode = %d", r.duplexMode},
        {"tddConfig = %d", r.tddConfig},
        {"tddSfConfig = %d", r.tddSpecialSubframeConfig},
        {"bandwidth = %d", r.bandwidth},
        {"rxPath0Enbl = %d", r.rxPath0Enable},
        {"rxPath1Enbl = %d", r.rxPath1Enable},
        {"ulFrequency = %d", r.ulFrequency},
        {"txPowerValue = %d", r.txPowerValue},
        {"vrbStart = %d", r.vrbStart},
        {"vrbLength = %d", r.vrbLength},
        {"mcsMode = %d", r.mcsMode},
    };
    // Logged before the command goes out, so a start that fails still leaves its full request in
    // the log.
    LogFields(m_handleId, fields);
    const QUOR_RESULT result =
        ReturnedCalls().QUOR_ERf_StartMixRx_r(static_cast<int>(m_handleId), &r, kTimeoutMs);
    if (result != 0) {
        LogError(m_handleId, "QUOR_ERf_StartMixRx_r error(%d) %s", static_cast<int>(result),
                 TargetErrorText(result));
        Fail(4001, ErrorDetailCommand("QUOR_ERf_StartMixRx_r", result),
             "QUORCalibrationLibrary::CLteNsftClass::DutRxTestCaseSyncTest");
    }
}

void CLteNsftClass::StartBerTest(const LteNsftBaseTestCase& c, lte_nsft_base::RxStepResult& result,
                                 uint32_t s, bool main, bool diversity) {
    const auto maps = lte_nsft_base::RxStepMaps(c, s);
    // A step whose four maps are all zero has nothing to measure. It returns before the cell power
    // or the phone's counters are touched, and its stored results are left as they are.
    if (maps[0] == 0 && maps[1] == 0 && maps[2] == 0 && maps[3] == 0) {
        return;
    }
    // A CQuorErrorStatus keeps its own code on the way out; any other exception becomes 3000, so
    // callers have one kind of error to handle.
    try {
        ReadBerReports(c, result, s, main, diversity);
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (...) {
        Fail(3000, kStartBerTest, kStartBerTest);
    }
}

void CLteNsftClass::ReadBerReports(const LteNsftBaseTestCase& c,
                                   lte_nsft_base::RxStepResult& result, uint32_t s, bool main,
                                   bool diversity) {
    using namespace lte_nsft_base;
    const int id = static_cast<int>(m_handleId);
    Log(m_handleId, "CLteNsftClass::StartBerTest(%d,%d)", c.number, s);
    m_owner->CheckIfUserTerminate();
    const RxPathMode p = main && diversity ? kBothPaths : main ? kMainPath : kDiversityPath;
    // A try starts from nothing: a round without values must not leave an earlier try's. Only
    // what this path mode reads is cleared: a two-port test keeps the other path's readings.
    result.berPct[p].reset();
    for (int path = 0; path < 2; ++path) {
        if (!PathInMode(p, path)) {
            continue;
        }
        result.rsrp[path].reset();
        result.rsrq[path].reset();
        result.rssi[path].reset();
    }
    // The power must change before the counters are reset; in the other order, blocks received at
    // the previous step's power would count towards this step's BER.
    Calls().VANTIX_LTE_NSFT_ChangeCellPower_r(id, RxStepPower(c, p, s));
    const QUOR_RESULT reset = ReturnedCalls().QUOR_ERf_ResetCounter_r(id, kTimeoutMs);
    if (reset != 0) {
        LogError(m_handleId, "QUOR_ERf_ResetCounter_r (%d) %s", static_cast<int>(reset),
                 TargetErrorText(reset));
        Fail(4001, ErrorDetailCommand("QUOR_ERf_ResetCounter_r", reset), kStartBerTest);
    }
    // Index 0 is the main path and 1 the diversity path. In a two-port run both stay 0.0, so the
    // additions below change nothing.
    double offset[2] = {0.0, 0.0};
    if (!m_twoPortNsft) {
        // Checked: an offset the tester could not give would leave the readings uncorrected.
        Calls().VANTIX_LTE_GetCableLossOffset_r(id, c.bandNumber, 1, c.downlinkFrequency,
                                                &offset[0]);
        Calls().VANTIX_LTE_GetCableLossOffset_r(id, c.bandNumber, 2, c.downlinkFrequency,
                                                &offset[1]);
    }
    // The counters are reset once before this loop and not between rounds. Each round judges the
    // counts of its own report; nothing is summed here.
    for (uint32_t round = 0; round < kReportRounds; ++round) {
        m_owner->CheckIfUserTerminate();
        LteMixRxReport report{};
        // The pause comes before the read, so even the first report has had time to collect
        // blocks.
        PauseMilliseconds(kReportPauseMs);
        const QUOR_RESULT read = ReturnedCalls().QUOR_ERf_GetMixRxReport_r(id, kTimeoutMs, &report);
        if (read != 0) {
            LogError(m_handleId, "QUOR_ERf_GetMixRxReport_r (%d) %s", static_cast<int>(read),
                     TargetErrorText(read));
            Fail(4001, ErrorDetailCommand("QUOR_ERf_GetMixRxReport_r", read), kStartBerTest);
        }
        // A report without averages leaves the values of an earlier round of this step in place;
        // one with averages replaces them, so the last usable round wins.
        if (const std::optional<MixRxAverages> a = AverageMixRxReport(report)) {
            Log(m_handleId, "Original RSRP: %.2f, %.2f  RSRQ: %.2f, %.2f  RSSI: %.2f, %.2f",
                a->rsrp[0], a->rsrp[1], a->rsrq[0], a->rsrq[1], a->rssi[0], a->rssi[1]);
            for (int path = 0; path < 2; ++path) {
                if (!PathInMode(p, path)) {
                    continue;
                }
                // The offset is added to the power readings only: -95.0 with an offset of 1.5 is
                // stored as -93.5. RSRQ is a ratio of the two powers, so the cable loss cancels
                // out of it.
                result.rsrp[path] = a->rsrp[path] + offset[path];
                result.rsrq[path] = a->rsrq[path];
                result.rssi[path] = a->rssi[path] + offset[path];
            }
        }
        // One operand is widened first, so the addition itself is done in 64 bits.
        const uint64_t received = static_cast<uint64_t>(report.goodCount) + report.errorCount;
        const int path = p == kDiversityPath ? 1 : 0;
        // The 0.0 is for the log line only; a missing reading stays empty in the result.
        const double rsrp = result.rsrp[path].value_or(0.0);
        const double rsrq = result.rsrq[path].value_or(0.0);
        const double rssi = result.rssi[path].value_or(0.0);
        if (p == kBothPaths) {
            Log(m_handleId,
                "RSRP: %.2f, %.2f  RSRQ: %.2f, %.2f  RSSI: %.2f, %.2f BER receivd: %llu", rsrp,
                result.rsrp[1].value_or(0.0), rsrq, result.rsrq[1].value_or(0.0), rssi,
                result.rssi[1].value_or(0.0), static_cast<unsigned long long>(received));
        } else {
            Log(m_handleId,
                p == kMainPath
                    ? "Main_RSRP: %.2f  Main_RSRQ: %.2f  Main_RSSI: %.2f Main_BER receivd: %llu"
                    : "Div_RSRP: %.2f  Div_RSRQ: %.2f  Div_RSSI: %.2f Div_BER receivd: %llu",
                rsrp, rsrq, rssi, static_cast<unsigned long long>(received));
        }
        if (const std::optional<double> ber =
                BerOnceEnough(report.goodCount, report.errorCount, m_common.berTestBlocks)) {
            result.berPct[p] = *ber;
            return;
        }
    }
    // Ten rounds passed without a BER. The RSRP, RSRQ and RSSI of those rounds stay in the result
    // while berPct stays empty. The error is set before the log line because that line takes its
    // text from it.
    m_errorStatus.SetError(4012, "");
    LogError(m_handleId, "%s() %s", kStartBerTest, m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

}  // namespace QUORCalibrationLibrary
