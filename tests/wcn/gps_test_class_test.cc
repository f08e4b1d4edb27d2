// The GPS test on the simulated bench: the phone's receiver answers on a thread of its own
// from its truth, CNR = P_sig - (L_true - L_case) + 174 - NF, with the signal the instrument
// radiates through the DUT's link. Every expected figure comes from the CFG text written here
// and from that truth; none from what the item computed.

#include "wcn/gps_test_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "handle/flows/wcn_test_flows.h"
#include "items/base/driver_test_support.h"
#include "portable/platform_time.h"
#include "quorsim/control.h"
#include "quorsim/wcn.h"
#include "support/each_call_fails.h"
#include "wcn_call_sweep.h"

namespace QUORCalibrationLibrary {
namespace {

namespace wcn = quorsim::wcn;
using driver_testing::LinesWith;

constexpr int kPort = 3;
constexpr double kNoiseFigureDb = 4.0;
constexpr double kClockDrift = 1.2;
// A wait the tests can afford; the bench answers at once unless a knob delays it.
constexpr uint32_t kWaitMs = 300;

std::string Format(const char* format, double a, double b, double c) {
    char text[256];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// The limits the CFG text of these tests states.
constexpr double kCwLow = 60.0, kCwHigh = 70.0;
constexpr double kCnrLow = 38.0, kCnrHigh = 42.0;
constexpr double kCnrDriftLimit = 2.0, kCwDriftLimit = 40.92;

std::string Common(int retry, const std::string& extra = "") {
    return "[GPS TEST Common Settings]\r\n"
           "TCXO Clock Drift = 40.92\r\n"
           "CW CNR = 65\r\nCW CNR Variation = 5\r\n"
           "CNR Mode CNR = 40\r\nCNR Mode CNR Variation = 2\r\nCNR Clock Drift = 2\r\n"
           "GPS_Floating_CNR = 1\r\nFloating_CNR_Clock_Drift = 1\r\n"
           "Retry = " +
           std::to_string(retry) + "\r\n" + extra;
}

std::string CaseSection(int n, const char* mode, const char* name, double powerDbm, double loss,
                        const std::string& extra = "", const char* delayMs = "2.9") {
    char text[512];
    std::snprintf(text, sizeof text,
                  "[GPS TEST Case_%d]\r\nGPS TEST Mode = %s\r\nGPS TEST Type = L1\r\n"
                  "GPS TEST Name = %s\r\nGPS Svid = 29\r\nVSG power level = %.1f\r\n"
                  "Loss = %.1f\r\nDelay(ms) = %s\r\n",
                  n, mode, name, powerDbm, loss, delayMs);
    return text + extra;
}

// The work package's run: Case_1 CW L1 GPS at -105 dBm, Case_2 CNR L1 at -130 dBm (asked
// as -140, which the signal record limits), no Case_3, Case_4 CW L1 BDS at -103 dBm.
std::string WorkPackageCfg(double caseLoss, int retry = 1) {
    return Common(retry) + CaseSection(1, "GPS CW Test Mode", "GPS", -105.0, caseLoss) +
           CaseSection(2, "GPS CNR Test Mode", "GPS", -140.0, caseLoss) +
           CaseSection(4, "GPS CW Test Mode", "BDS", -103.0, caseLoss);
}

// Every pause the library takes, with how many GPS opens and commands the phone had seen by
// then: the library's own clock, so that a test waits none of them.
struct PauseSeen {
    uint32_t ms;
    size_t opens;
    size_t commands;
};
std::mutex g_pauseMutex;
std::vector<PauseSeen> g_pauses;
int g_pausingHandle = 0;

void RecordPause(uint32_t ms) {
    const std::lock_guard<std::mutex> lock(g_pauseMutex);
    g_pauses.push_back({ms, quorsim::journal::Count("SP_QUOR_GPS_Open_r", g_pausingHandle),
                        quorsim::journal::Count("SP_QUOR_GPS_SendCommand_r", g_pausingHandle)});
}

class PausesRecorded {
  public:
    explicit PausesRecorded(int handle) {
        g_pausingHandle = handle;
        previous_ = SetPauseHandler(&RecordPause);
    }
    ~PausesRecorded() { SetPauseHandler(previous_); }
    PausesRecorded(const PausesRecorded&) = delete;
    PausesRecorded& operator=(const PausesRecorded&) = delete;

    static void Clear() {
        const std::lock_guard<std::mutex> lock(g_pauseMutex);
        g_pauses.clear();
    }
    // The time waited after the attempt's GPS open (attempts count from 1) and before its
    // command.
    static uint32_t BetweenOpenAndCommand(size_t attempt) {
        const std::lock_guard<std::mutex> lock(g_pauseMutex);
        uint32_t waited = 0;
        for (const PauseSeen& pause : g_pauses) {
            if (pause.opens == attempt && pause.commands == attempt - 1) {
                waited += pause.ms;
            }
        }
        return waited;
    }

  private:
    PauseHandler previous_ = nullptr;
};

class GpsTestOnBench : public driver_testing::DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        wcn::Truth truth = wcn::TruthOf(Id());
        truth.gps.noiseFigureDb = kNoiseFigureDb;
        truth.gps.clockDrift = kClockDrift;
        wcn::SetTruth(Id(), truth);
        wcn::SetPort(wcn::kGpsGroupL1, 0, 1, kPort);
        UseLink(0.0);
    }

    void UseLink(double trueLossDb) {
        trueLossDb_ = trueLossDb;
        quorsim::rf::SetTrueLoss(Id(), kPort, 1, {{0, trueLossDb}});
    }

    // The CNR the receiver sees: the truth's formula.
    double TruthCnr(double powerDbm, double caseLoss) const {
        return powerDbm - (trueLossDb_ - caseLoss) + 174.0 - wcn::TruthOf(Id()).gps.noiseFigureDb;
    }

    // Runs the item as the connectivity run does; its error code, 0 for a pass.
    int32_t Run() {
        handle_->GetConnectivityOutcome() = ConnectivityOutcome{};
        CGpsTestClass item(handle_, id_);
        item.SetReplyWaitMs(kWaitMs);
        const uint32_t result = item.Run();
        return result == 0 ? 0 : handle_->GetConnectivityOutcome().errorStatus.GetCode();
    }

    std::vector<std::string> ReportLines() {
        handle_->FlushReports(false);
        std::vector<std::string> lines;
        for (const std::string& line :
             testing_support::SplitLines(testing_support::ReadFile(folder_.File("run.csv")))) {
            if (line.find("GPS Test case") != std::string::npos ||
                line.find("Check Result") != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // The CNR figure of a report line "CNR : <value> ,spec...".
    static double CnrOf(const std::string& line) {
        const size_t at = line.find("CNR : ");
        return at == std::string::npos ? NAN : std::atof(line.c_str() + at + 6);
    }

    std::vector<std::string> Calls() {
        std::vector<std::string> calls;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            calls.push_back(entry.function);
        }
        return calls;
    }

    double trueLossDb_ = 0.0;
};

// Steps 1-4: the commands with their checksums, the signal around each open, one open and
// close per attempt, the 48-byte record, the judgements and the report lines, and a pass; on
// a plain link, with noise, and on a lossy cable the case's loss compensates.
TEST_F(GpsTestOnBench, WorkPackageRunPassesOnEveryBench) {
    struct Bench {
        const char* name;
        double noiseDb;
        double trueLossDb;
        double caseLoss;
    };
    const Bench benches[] = {
        {"plain", 0.0, 1.0, 1.0}, {"noise", 0.3, 1.0, 1.0}, {"lossy cable", 0.0, 7.5, 7.5}};
    for (const Bench& b : benches) {
        SCOPED_TRACE(b.name);
        quorsim::NoiseSigma noise;
        noise.rxLevelDb = b.noiseDb;
        quorsim::rf::SetNoise(noise);
        UseLink(b.trueLossDb);
        UseCfg(WorkPackageCfg(b.caseLoss));
        driver_testing::g_lines.clear();
        quorsim::journal::Clear();
        const size_t reportStart = ReportLines().size();
        ASSERT_EQ(Run(), 0);

        // The commands, each with its checksum and line end.
        const std::vector<std::string> commands = {"$PKVR809,33", "$PKVR810,0000,1D,00,00,01",
                                                   "$PKVR809,33,2"};
        EXPECT_EQ(JournalledFields("SP_QUOR_GPS_SendCommand_r"),
                  (std::vector<std::string>{"timeout=5000 command=" + commands[0],
                                            "timeout=5000 command=" + commands[1],
                                            "timeout=5000 command=" + commands[2]}));
        for (const std::string& command : commands) {
            EXPECT_EQ(
                LinesWith("cmd = " + command + "*" + wcn::NmeaChecksum(command.substr(1))).size(),
                1u)
                << command;
        }
        // The signal records, the power limited to the instrument's span.
        const std::string loss = Format("%.2f", b.caseLoss, 0, 0);
        EXPECT_EQ(JournalledFields("VANTIX_WCN_GPS_StartSignal_r"),
                  (std::vector<std::string>{
                      "port=3 power=-105.00 mode=1 type=1 system=1 svid=29 loss=" + loss,
                      "port=3 power=-130.00 mode=2 type=1 system=1 svid=29 loss=" + loss,
                      "port=3 power=-103.00 mode=1 type=1 system=3 svid=29 loss=" + loss}));
        // Per attempt: signal on, GPS open, command, signal off, GPS closed.
        std::vector<std::string> order;
        for (const std::string& call : Calls()) {
            if (call == "VANTIX_WCN_GPS_StartSignal_r" || call == "SP_QUOR_GPS_Open_r" ||
                call == "SP_QUOR_GPS_SendCommand_r" || call == "VANTIX_WCN_GPS_StopSignal_r" ||
                call == "SP_QUOR_GPS_Close_r") {
                order.push_back(call);
            }
        }
        const std::vector<std::string> attempt = {
            "VANTIX_WCN_GPS_StartSignal_r", "SP_QUOR_GPS_Open_r", "SP_QUOR_GPS_SendCommand_r",
            "VANTIX_WCN_GPS_StopSignal_r", "SP_QUOR_GPS_Close_r"};
        std::vector<std::string> expected;
        for (int i = 0; i < 3; ++i) {
            expected.insert(expected.end(), attempt.begin(), attempt.end());
        }
        EXPECT_EQ(order, expected);

        // The report: every case's header, its CNR by the truth, its drift.
        const std::vector<std::string> all = ReportLines();
        const std::vector<std::string> lines(all.begin() + static_cast<long>(reportStart),
                                             all.end());
        ASSERT_EQ(lines.size(), 9u);
        EXPECT_NE(lines[0].find("GPS Test case: 1 ,Test Name: GPS, Test type: L1, Test Mode : "
                                "CW Test Mode"),
                  std::string::npos);
        EXPECT_NE(lines[3].find("GPS Test case: 2 ,Test Name: GPS, Test type: L1, Test Mode : "
                                "CNR Test Mode"),
                  std::string::npos);
        EXPECT_NE(lines[6].find("GPS Test case: 4 ,Test Name: BDS"), std::string::npos);
        const double tolerance = 4.0 * b.noiseDb + 0.051;
        EXPECT_NEAR(CnrOf(lines[1]), TruthCnr(-105.0, b.caseLoss), tolerance);
        // The satellite's SNR is whole dB-Hz, cut toward zero.
        EXPECT_NEAR(CnrOf(lines[4]), TruthCnr(-130.0, b.caseLoss), tolerance + 1.0);
        EXPECT_LE(CnrOf(lines[4]), TruthCnr(-130.0, b.caseLoss) + tolerance);
        EXPECT_NEAR(CnrOf(lines[7]), TruthCnr(-103.0, b.caseLoss), tolerance);
        EXPECT_NE(lines[1].find(Format("spec: <MIN, MAX>(%.2f, %.2f), Check Result: PASS", kCwLow,
                                       kCwHigh, 0)),
                  std::string::npos);
        EXPECT_NE(lines[4].find(Format("spec: <MIN, MAX>(%.2f, %.2f), Check Result: PASS", kCnrLow,
                                       kCnrHigh, 0)),
                  std::string::npos);
        EXPECT_NE(lines[2].find(Format("Clock Drift : %.4f ,spec: <MIN, MAX>(%.4f, %.4f), Check "
                                       "Result: PASS",
                                       kClockDrift, -kCwDriftLimit, kCwDriftLimit)),
                  std::string::npos);
        EXPECT_NE(lines[5].find(Format("Clock Drift : %.4f ,spec: <MIN, MAX>(%.4f, %.4f), Check "
                                       "Result: PASS",
                                       kClockDrift, -kCnrDriftLimit, kCnrDriftLimit)),
                  std::string::npos);
        EXPECT_EQ(LinesWith("GPS TEST PASS").size(), 3u);
        EXPECT_EQ(handle_->GetLastStatusRecord()->statusCode, 10196u);
        EXPECT_TRUE(LinesWith("GPS_TXCHECK_FAILED").empty());
    }
}

// Step 5: the bench lowers every CNR by 3 dB (a worse receiver). The CW cases still lie in
// 65 +/- 5; the CNR case does not: it is attempted twice, every case is reported, and the item
// fails with 4000 only after the last.
TEST_F(GpsTestOnBench, ThreeDecibelsLessFailsTheCnrCaseAfterEveryCaseIsReported) {
    wcn::Truth truth = wcn::TruthOf(Id());
    truth.gps.noiseFigureDb = kNoiseFigureDb + 3.0;
    wcn::SetTruth(Id(), truth);
    UseCfg(WorkPackageCfg(0.0));
    EXPECT_EQ(Run(), 4000);
    const std::vector<std::string> lines = ReportLines();
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_NE(lines[1].find("Check Result: PASS"), std::string::npos);
    EXPECT_NE(lines[4].find(Format("CNR : %.2f ,spec: <MIN, MAX>(%.2f, %.2f), Check Result: FAIL",
                                   std::trunc(TruthCnr(-130.0, 0.0)), kCnrLow, kCnrHigh)),
              std::string::npos);
    EXPECT_NE(lines[7].find("Check Result: PASS"), std::string::npos);
    EXPECT_EQ(LinesWith("GPS_TXCHECK_FAILED").size(), 1u);
    // Case 2 took both attempts; the failed one was cancelled and closed at once.
    EXPECT_EQ(Sent("SP_QUOR_GPS_Open_r"), 4u);
    EXPECT_EQ(Sent("SP_QUOR_GPS_Close_r"), 6u);
    EXPECT_EQ(LinesWith("(retry 1)").size(), 5u);  // CNR, drift and the three specs
}

// Step 6: the receiver's faults. Each row sets one knob; the CW and the CNR case show what a
// reply that never counts leaves: "CNR : NA", and CNR 0 with drift 9999.
TEST_F(GpsTestOnBench, ReceiverFaultsShowInTheReportAndFail) {
    struct Case {
        const char* name;
        int wcn::Knobs::*knob;
        int value;
        bool cwCounts;   // the CW case's reply is decoded
        bool cnrCounts;  // the CNR case's satellite is decoded
        bool driftCounts;
    };
    const Case cases[] = {
        {"no reply", &wcn::Knobs::gpsNoReply, 1, false, false, false},
        {"bad checksums", &wcn::Knobs::gpsBadChecksum, 1, true, false, true},
        {"reply after the wait", &wcn::Knobs::gpsReplyDelayMs, 1000, false, false, false},
        {"full length", &wcn::Knobs::gpsFullLength, 1, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::journal::Clear();
        const size_t reportStart = ReportLines().size();
        wcn::Knobs knobs;
        knobs.*c.knob = c.value;
        // A late reply is handed over when the GPS closes: it must change nothing stored.
        knobs.gpsLateDelivery = 1;
        wcn::SetKnobs(Id(), knobs);
        UseCfg(Common(0) + CaseSection(1, "GPS CW Test Mode", "GPS", -105.0, 0.0) +
               CaseSection(2, "GPS CNR Test Mode", "GPS", -130.0, 0.0));
        const int delivered = wcn::GpsRepliesDelivered(Id());
        const bool passes = c.cwCounts && c.cnrCounts && c.driftCounts;
        EXPECT_EQ(Run(), passes ? 0 : 4000);
        const std::vector<std::string> all = ReportLines();
        const std::vector<std::string> lines(all.begin() + static_cast<long>(reportStart),
                                             all.end());
        ASSERT_EQ(lines.size(), 6u);
        if (c.cwCounts) {
            EXPECT_NEAR(CnrOf(lines[1]), TruthCnr(-105.0, 0.0), 0.051);
        } else {
            EXPECT_NE(lines[1].find(Format("CNR : NA ,spec: <MIN, MAX>(%.2f, %.2f), Check Result: "
                                           "FAIL",
                                           kCwLow, kCwHigh, 0)),
                      std::string::npos);
        }
        EXPECT_DOUBLE_EQ(CnrOf(lines[4]), c.cnrCounts ? std::trunc(TruthCnr(-130.0, 0.0)) : 0.0);
        EXPECT_NE(lines[5].find(Format("Clock Drift : %.4f ,spec: <MIN, MAX>(%.4f, %.4f)",
                                       c.driftCounts ? kClockDrift : 9999.0, -kCnrDriftLimit,
                                       kCnrDriftLimit)),
                  std::string::npos);
        if (c.knob == &wcn::Knobs::gpsReplyDelayMs) {
            // The late replies did reach the item, after it had taken its results.
            EXPECT_EQ(wcn::GpsRepliesDelivered(Id()), delivered + 2);
        }
    }
}

// Step 6: "Retry" 2 where the first attempt gets no reply: the second passes and ends the
// case; the failed attempt's GPS was cancelled and closed before its helper closed it again.
TEST_F(GpsTestOnBench, ARetryAfterAFailedAttemptPasses) {
    UseCfg(Common(2) + CaseSection(1, "GPS CW Test Mode", "GPS", -105.0, 0.0));
    quorsim::FailureSpec lost;
    lost.function = "SP_QUOR_GPS_SendCommand_r";
    lost.handle = Id();
    quorsim::failures::Inject(lost);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Sent("SP_QUOR_GPS_SendCommand_r"), 2u);
    EXPECT_EQ(Sent("SP_QUOR_GPS_Open_r"), 2u);
    EXPECT_EQ(Sent("SP_QUOR_GPS_Close_r"), 3u);
    EXPECT_EQ(Sent("VANTIX_WCN_GPS_StartSignal_r"), 2u);
    EXPECT_EQ(Sent("VANTIX_WCN_GPS_StopSignal_r"), 2u);
    EXPECT_EQ(LinesWith("GPS CW Mode CNR : 0.000  (retry 0)").size(), 1u);
    EXPECT_EQ(
        LinesWith(Format("GPS CW Mode CNR : %.3f  (retry 1)", TruthCnr(-105.0, 0.0), 0, 0)).size(),
        1u);
    EXPECT_NE(ReportLines().at(1).find("Check Result: PASS"), std::string::npos);
}

// How many attempts a case gets and when the failed one is cancelled and closed at once:
// only a failed CW or CNR attempt with retries left; a clock case is attempted every time,
// never judged or reported, and passes.
TEST_F(GpsTestOnBench, AttemptsFollowTheRetryCountAndTheMode) {
    struct Case {
        const char* name;
        int retry;
        const char* mode;
        int32_t code;
        size_t attempts;
        size_t closes;
        size_t reportLines;
    };
    const Case cases[] = {
        {"CW, no retry", 0, "GPS CW Test Mode", 4000, 1, 1, 3},
        {"CW, two retries", 2, "GPS CW Test Mode", 4000, 3, 6, 3},
        {"clock, one retry", 1, "GPS Coclk Test Mode", 0, 2, 2, 0},
    };
    wcn::Knobs silent;
    silent.gpsNoReply = 1;
    wcn::SetKnobs(Id(), silent);
    for (const Case& c : cases) {
        quorsim::journal::Clear();
        const size_t reportStart = ReportLines().size();
        UseCfg(Common(c.retry) + CaseSection(1, c.mode, "GPS", -105.0, 0.0));
        EXPECT_EQ(Run(), c.code) << c.name;
        EXPECT_EQ(Sent("VANTIX_WCN_GPS_StartSignal_r"), c.attempts) << c.name;
        EXPECT_EQ(Sent("SP_QUOR_GPS_Open_r"), c.attempts) << c.name;
        EXPECT_EQ(Sent("SP_QUOR_GPS_Close_r"), c.closes) << c.name;
        EXPECT_EQ(ReportLines().size() - reportStart, c.reportLines) << c.name;
    }
}

// Step 6: in multi-DUT mode 2 the item locks the shared instrument around the port set-up
// only; a car-kit cable loss that fails there leaves it unlocked for the other DUTs, and the
// signal is never started.
TEST_F(GpsTestOnBench, ModeTwoLockIsReleasedWhenTheCableLossThrows) {
    quorsim::instrument::SetMultiDutTestMode(2);
    UseCfg(Common(0) + CaseSection(1, "GPS CW Test Mode", "GPS", -105.0, 0.0));
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Sent("VANTIX_Instrument_LOCK_r"), 1u);
    EXPECT_EQ(Sent("VANTIX_Instrument_UNLOCK_r"), 1u);

    quorsim::journal::Clear();
    quorsim::ports::SetCarkitMode(true);
    quorsim::ports::SetCarkitLossAlways(true);
    quorsim::FailureSpec lossFails;
    lossFails.function = "VANTIX_Common_ConfigCableLossByCarkit_r";
    lossFails.handle = Id();
    quorsim::failures::Inject(lossFails);
    EXPECT_NE(Run(), 0);
    EXPECT_EQ(quorsim::failures::Pending(), 0u);
    EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle);
    EXPECT_EQ(Sent("VANTIX_WCN_GPS_StartSignal_r"), 0u);
    EXPECT_EQ(Sent("SP_QUOR_GPS_Open_r"), 0u);
}

// A failure after the signal started (the GPS never opens) closes nothing it did not open,
// stops the signal on the way out and fails with the open's 4001.
TEST_F(GpsTestOnBench, AGpsThatNeverOpensFailsAndStopsTheSignal) {
    UseCfg(Common(0) + CaseSection(1, "GPS CW Test Mode", "GPS", -105.0, 0.0));
    quorsim::FailureSpec never;
    never.function = "SP_QUOR_GPS_Open_r";
    never.handle = Id();
    never.times = 0;
    quorsim::failures::Inject(never);
    EXPECT_EQ(Run(), 4001);
    EXPECT_EQ(Sent("SP_QUOR_GPS_Open_r"), 3u);
    EXPECT_EQ(Sent("SP_QUOR_GPS_SendCommand_r"), 0u);
    EXPECT_EQ(Sent("VANTIX_WCN_GPS_StopSignal_r"), 1u);
    EXPECT_NE(std::string(handle_->GetConnectivityOutcome().errorStatus.GetDetail())
                  .find("OPEN GPS FAIL! SP_QUOR_GPS_Open_r"),
              std::string::npos);
}

// Each phone and instrument call of the passing run, failed on its own from its occurrence
// on, ends the run with a failure. Left out: the queries and cleanup whose refusal the item
// only notes (the test mode, the sync mark, the GPS cancel and close, the unlock).
TEST_F(GpsTestOnBench, EachCallOfThePassingRunFailedOnItsOwnFailsTheRun) {
    const std::string cfg = Common(0) + CaseSection(1, "GPS CW Test Mode", "GPS", -105.0, 0.0) +
                            CaseSection(2, "GPS CNR Test Mode", "GPS", -130.0, 0.0);
    UseCfg(cfg);
    ASSERT_EQ(Run(), 0);
    wcn_testing::ExpectEachCallFailsTheRun(
        Id(),
        {"VANTIX_Common_GetMultiDutTestMode_r", "VANTIX_Common_MarkSyncPhase_r",
         "SP_QUOR_CancelAllBlockingCall_r", "SP_QUOR_GPS_Close_r", "VANTIX_Instrument_UNLOCK_r"},
        "VANTIX_WCN_GPS_GetRfPort_r", [&] { return Run(); },
        [&] { return handle_->GetConnectivityOutcome().failed; });
}

// The wait between the GPS open and the command is the case's "Delay(ms)" cut to whole
// milliseconds, in every case; a value at or below 0 waits none.
TEST_F(GpsTestOnBench, TheCaseDelayIsWaitedInWholeMillisecondsAfterTheOpen) {
    struct Case {
        const char* delayMs;
        uint32_t waitedMs;
    };
    const Case cases[] = {{"2.9", 2}, {"1500.7", 1500}, {"0.4", 0}, {"-5", 0}};
    const PausesRecorded recorded(Id());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delayMs);
        quorsim::journal::Clear();
        PausesRecorded::Clear();
        UseCfg(Common(0) + CaseSection(1, "GPS CW Test Mode", "GPS", -105.0, 0.0, "", c.delayMs) +
               CaseSection(2, "GPS CNR Test Mode", "GPS", -130.0, 0.0, "", c.delayMs));
        EXPECT_EQ(Run(), 0);
        ASSERT_EQ(Sent("SP_QUOR_GPS_SendCommand_r"), 2u);
        for (size_t attempt = 1; attempt <= 2; ++attempt) {
            EXPECT_EQ(PausesRecorded::BetweenOpenAndCommand(attempt), c.waitedMs) << attempt;
        }
    }
}

// The configuration: gaps between case sections are skipped and none above six is read;
// out-of-span satellite ids fall back to 29; and what would test nothing is refused.
TEST_F(GpsTestOnBench, CaseSectionsAreReadWithGapsAndUntestableSetUpsAreRefused) {
    UseCfg(Common(0) + CaseSection(3, "GPS CW Test Mode", "GPS", -105.0, 0.0, "GPS Svid = 41\r\n") +
           CaseSection(7, "GPS CW Test Mode", "GPS", -105.0, 0.0));
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(JournalledFields("VANTIX_WCN_GPS_StartSignal_r"),
              (std::vector<std::string>{
                  "port=3 power=-105.00 mode=1 type=1 system=1 svid=29 loss=0.00"}));
    const std::vector<std::string> lines = ReportLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("GPS Test case: 3 "), std::string::npos);

    // A power above the instrument's span is sent as 0 dBm (the receiver then reads a CNR far
    // above the limits).
    quorsim::journal::Clear();
    UseCfg(Common(0) + CaseSection(1, "GPS CW Test Mode", "GPS", 5.0, 0.0));
    EXPECT_EQ(Run(), 4000);
    EXPECT_EQ(
        JournalledFields("VANTIX_WCN_GPS_StartSignal_r"),
        (std::vector<std::string>{"port=3 power=0.00 mode=1 type=1 system=1 svid=29 loss=0.00"}));

    struct Refusal {
        const char* name;
        std::string cfg;
    };
    const Refusal refusals[] = {
        {"no case", Common(0) + CaseSection(7, "GPS CW Test Mode", "GPS", -105.0, 0.0)},
        {"mode names no test", Common(0) + CaseSection(1, "GPS Test Mode", "GPS", -105.0, 0.0)},
        {"retry below 0", Common(-1) + CaseSection(1, "GPS CW Test Mode", "GPS", -105.0, 0.0)},
        {"retry past an int's tries", Common(2147483647) + CaseSection(1, "GPS CW Test Mode", "GPS", -105.0, 0.0)},
        {"not a number", Common(0, "CNR Sigma = high\r\n") +
                             CaseSection(1, "GPS CW Test Mode", "GPS", -105.0, 0.0)},
    };
    for (const Refusal& r : refusals) {
        quorsim::journal::Clear();
        driver_testing::g_lines.clear();
        UseCfg(r.cfg);
        EXPECT_EQ(Run(), 1002) << r.name;
        EXPECT_EQ(std::string(handle_->GetConnectivityOutcome().errorStatus.GetDetail()),
                  "Section:[ParseTestConfig()], Keyword:Parse GPS Test config failed, please check "
                  "the config file")
            << r.name;
        EXPECT_EQ(Sent("VANTIX_WCN_GPS_StartSignal_r"), 0u) << r.name;
    }
}

// A CW CNR at or below 40 dB-Hz never counts, whatever the configured limits: the line reads
// "CNR : NA" and the report row fails with it, so the row and the verdict agree; just above,
// the configured limits judge it.
TEST_F(GpsTestOnBench, ACwCnrAtTheFloorFailsInTheLineAndTheRow) {
    handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
    struct Case {
        double powerDbm;
        bool pass;
    };
    // CW CNR 38 +/- 5: 33 .. 43; the truth gives power + 170.
    for (const Case& c : {Case{-130.0, false}, Case{-129.5, true}}) {
        driver_testing::g_rows.clear();
        const size_t reportStart = ReportLines().size();
        std::string common = Common(0);
        common.replace(common.find("CW CNR = 65"), 11, "CW CNR = 38");
        UseCfg(common + CaseSection(1, "GPS CW Test Mode", "GPS", c.powerDbm, 0.0));
        EXPECT_EQ(Run(), c.pass ? 0 : 4000) << c.powerDbm;
        const std::vector<std::string> all = ReportLines();
        ASSERT_GE(all.size(), reportStart + 2);
        const std::string& line = all[reportStart + 1];
        if (c.pass) {
            EXPECT_NEAR(CnrOf(line), TruthCnr(c.powerDbm, 0.0), 0.051);
            EXPECT_NE(line.find("(33.00, 43.00), Check Result: PASS"), std::string::npos) << line;
        } else {
            EXPECT_NE(line.find("CNR : NA ,spec: <MIN, MAX>(33.00, 43.00), Check Result: FAIL"),
                      std::string::npos)
                << line;
        }
        const std::vector<S_REPORT_ITEM_T> rows = driver_testing::RowsNamed("CNR");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].result, c.pass ? 1 : 0) << c.powerDbm;
    }
    handle_->RegisterReportCallback(nullptr, nullptr);
}

// The connectivity run flow builds the GPS test from its flag; a GPS failure ends the run, and
// with the bypass the run still fails, at its end; the WiFi flag beside it runs the WiFi item
// of the chip's command set too.
TEST_F(GpsTestOnBench, TheConnectivityFlowRunsTheGpsTestFromItsFlag) {
    const std::string cfg = Common(0) + CaseSection(1, "GPS CNR Test Mode", "GPS", -130.0, 0.0);
    UseCfg(cfg);
    EXPECT_EQ(RunWcnTest(*handle_), 0);
    EXPECT_EQ(Sent("VANTIX_WCN_GPS_StartSignal_r"), 0u) << "no flag, no test";

    handle_->StartConfig().SetFlag(START_FLAG_GPS_NSFT, 1);
    EXPECT_EQ(RunWcnTest(*handle_), 0);
    EXPECT_EQ(Sent("VANTIX_WCN_GPS_StartSignal_r"), 1u);

    wcn::Truth truth = wcn::TruthOf(Id());
    truth.gps.noiseFigureDb = kNoiseFigureDb + 3.0;
    wcn::SetTruth(Id(), truth);
    for (int bypass : {0, 1}) {
        UseCfg(cfg + "[ShareLibrary Settings]\r\nby_pass_GPS_NSFT_checking_failed = " +
               std::to_string(bypass) + "\r\n");
        int32_t code = 0;
        bool resultCode = false;
        driver_testing::g_statuses.clear();
        try {
            RunWcnTest(*handle_);
        } catch (const CQuorErrorStatus& status) {
            code = status.GetCode();
        } catch (E_QUORCalibrationLibrary_RESULT result) {
            // A bypassed failure: its error was reported by the flow, the run ends by the
            // result code the run export reports no more.
            resultCode = true;
            EXPECT_EQ(result, E_QUORCalibrationLibrary_RESULT_FAIL);
            for (const driver_testing::DeliveredStatus& delivered : driver_testing::g_statuses)
                if (delivered.code == 4000)
                    code = 4000;
        }
        EXPECT_EQ(resultCode, bypass == 1);
        EXPECT_EQ(code, 4000) << bypass;
        EXPECT_EQ(handle_->GetConnectivityOutcome().gpsCheckBypassed, bypass);
    }

    // The WiFi flag beside it: the bench's RVX chip in list mode runs the list item (no WiFi
    // case here, so no list is handed to the phone) and WiFi is closed again.
    quorsim::journal::Clear();
    driver_testing::g_lines.clear();
    handle_->StartConfig().SetFlag(START_FLAG_WLAN_NSFT, 1);
    UseCfg(cfg + "[WIFI TEST Common Settings]\r\nWIFI List Mode = 3\r\n");
    int32_t code = 0;
    try {
        RunWcnTest(*handle_);
    } catch (const CQuorErrorStatus& status) {
        code = status.GetCode();
    }
    EXPECT_EQ(code, 4000) << "the GPS check still fails on the noisier receiver";
    EXPECT_EQ(LinesWith("CWifiRVXListNsftClass::StartTest").size(), 1u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_ListModeTxSegment_r"), 0u);
    EXPECT_GE(Sent("SP_QUOR_WIFI_CLOSE_r"), 1u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
