// The RVX WiFi crystal trims on the simulated bench: the trim by Tx against the instrument's
// frequency error of the phone's transmission, the trim by Rx by the phone's own XO
// calibration on the instrument's signal, the firmware's verdict, the result files and the
// result check. Expected compensations, errors and words come from the phone's crystal truth
// set here and the CFG text; never from what the item logged.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "handle/flows/wcn_test_flows.h"
#include "items/base/driver_test_support.h"
#include "quorsim/control.h"
#include "quorsim/wcn.h"
#include "wcn/wifi_rvx_cal_class.h"
#include "wcn_call_sweep.h"
#include "wifi_cal_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

namespace wcn = quorsim::wcn;
using driver_testing::LinesWith;

constexpr int32_t kCrystalTrimFlow = 9;
constexpr int kPort = 1;

// The crystal of the bench's phone: 0.6 ppm per C1 step; C1 freq 64 with a compensation of 10
// where 20 zeroes the error, C2 at the word of no error.
constexpr uint32_t kC1Freq = 64;
constexpr int kC1CompStart = 10;
constexpr int kC1CompBest = 20;
constexpr uint32_t kC2Freq = 64;
constexpr int kC2Comp = -5;
constexpr double kPpmPerStep = 0.6;

bool Exists(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file != nullptr)
        std::fclose(file);
    return file != nullptr;
}

std::string Common(const std::string& more) {
    return "[WIFI TEST Common Settings]\r\n" + more;
}

std::string TrimCase(const std::string& tolerance = "1.0", const std::string& loops = "10",
                     const std::string& more = "") {
    return "[WIFI TX Crystal Trim Test Case]\r\nWIFI TEST Condition = 11G\r\n"
           "WIFI TEST Channel Type = 2.4G\r\nWIFI TEST Channel = 6\r\nWIFI Rate = 54\r\n"
           "WIFI CBW = BW20\r\nWIFI DBW = BW20\r\nWIFI TX Power = 16\r\nANT = 0\r\nLoss = 0\r\n"
           "Frequency Tolerance Spec(ppm) = " +
           tolerance + "\r\nMax Calibration Loop Iterations = " + loops + "\r\n" + more;
}

// The two Rx crystal-trim cases: 2.4 GHz channel 1 and 5 GHz channel 36 at -50 dBm.
std::string RxCases() {
    return "[WIFI RX Crystal Trim Test Case_1]\r\nVSG power level = -50\r\n"
           "WIFI TEST Channel Type = 2.4G\r\nWIFI TEST Channel = 1\r\nWIFI TEST Condition = 11G\r\n"
           "WIFI Rate = 54\r\nWIFI CBW = BW20\r\nWIFI DBW = BW20\r\nLoss = 0\r\n"
           "[WIFI RX Crystal Trim Test Case_2]\r\nVSG power level = -50\r\n"
           "WIFI TEST Channel Type = 5G\r\nWIFI TEST Channel = 36\r\nWIFI TEST Condition = 11G\r\n"
           "WIFI Rate = 54\r\nWIFI CBW = BW20\r\nWIFI DBW = BW20\r\nLoss = 0\r\n";
}

class WifiRvxXtal : public wifi_cal_testing::WifiCalItemTest<CWifiCalRVXClass> {
  protected:
    void SetUp() override {
        WifiCalItemTest::SetUp();
        // A version-6 chip of the newer architecture with crystal trim, bands 0 and 1 taking
        // 2.4 and 5 GHz at 20 and 40 MHz.
        wcn::Truth truth = wcn::TruthOf(Id());
        truth.wifi.commandSet = wcn::WifiCommandSet::kRvx;
        truth.wifi.chipVersion = 6;
        truth.wifi.features = 0xC;
        truth.wifi.bandwidthMask = {{0x3, 0x3, 0x0}};
        truth.wifi.supportBand = {{0x3, 0x3, 0x0, 0x0}};
        // The phone leaves the factory at C1 comp 10, where its crystal is 6 ppm fast.
        truth.wifi.c0Ppm = kPpmPerStep * (kC1CompBest - kC1CompStart);
        truth.wifi.c1PpmPerC = 0.0;
        truth.wifi.c1PpmPerStep = kPpmPerStep;
        truth.wifi.c2PpmPerStep = 0.15;
        truth.wifi.xtalC1Freq = kC1Freq;
        truth.wifi.c1Factory = static_cast<int>(kC1Freq) + kC1CompStart;
        truth.wifi.xtalC2Freq = kC2Freq;
        truth.wifi.c2Factory = static_cast<int>(kC2Freq) + kC2Comp;
        truth.wifi.xtalSets = 1;
        wcn::SetTruth(Id(), truth);
        wcn::SetHeaterTemperatureC(Id(), 25.0);
        cal_ = folder_.WideFile("run.cal");
        results_ = Utf8ToWide(folder_.Path());
        S_START_CONFIG record{};
        record.calResultPath = cal_.c_str();
        record.resultFolder = results_.c_str();
        handle_->StartConfig().Assign(record);
        UseLink(6.0, 6.0);
        quorsim::rf::SetNoise(quorsim::NoiseSigma{});
        ASSERT_EQ(platform::SP_QUOR_WIFI_OPEN_r(Id(), 15000), 0);
        quorsim::journal::Clear();
        csvMark_ = CsvLines().size();
    }
    void TearDown() override {
        quorsim::rf::SetNoise(quorsim::NoiseSigma{});
        quorsim::failures::Clear();
        WifiCalItemTest::TearDown();
    }
    void ChangeTruth(void (*change)(wcn::WifiTruth&)) {
        wcn::Truth truth = wcn::TruthOf(Id());
        change(truth.wifi);
        wcn::SetTruth(Id(), truth);
    }
    // The link loses `trueDb` both ways where the instrument compensates `configuredDb`.
    void UseLink(double trueDb, double configuredDb) {
        for (int direction : {0, 1}) {
            quorsim::rf::SetTrueLoss(Id(), kPort, direction, {{0, trueDb}});
            for (int group : {0, 1, 2, 3})
                for (int antenna : {0, 1})
                    wcn::SetCableLoss(Id(), group, antenna, direction, configuredDb);
        }
    }
    int32_t Run() { return RunItem(kCrystalTrimFlow); }
    std::vector<std::string> ReportLinesWith(const std::string& part) {
        return wifi_cal_testing::LinesHolding(CsvLines(), csvMark_, part);
    }
    // The crystal-trim requests to the firmware: action and first input, in order.
    std::vector<std::pair<int, long>> XtalRequests() const {
        std::vector<std::pair<int, long>> requests;
        for (const std::string& f : JournalledFields("SP_QUOR_WIFI_PLCalibration_r")) {
            const size_t at = f.find(" id=9 action=");
            if (at == std::string::npos)
                continue;
            const int action = std::atoi(f.c_str() + at + 13);
            const size_t p0 = f.find(" p0=", at);
            long value = p0 == std::string::npos ? 0 : std::atol(f.c_str() + p0 + 4);
            requests.push_back({action, static_cast<long>(static_cast<int32_t>(value))});
        }
        return requests;
    }
    // The frequency errors the run logged per measurement.
    std::vector<double> LoggedErrors() const {
        std::vector<double> errors;
        for (const std::string& line : LinesWith("] freq_error = ")) {
            if (line.find("AXM_C1_freq") != std::string::npos)
                continue;
            errors.push_back(std::atof(line.c_str() + line.find("freq_error = ") + 13));
        }
        return errors;
    }
    // The firmware's result text as the result file holds it: its words, NUL-padded.
    static std::string ResultWords(const std::string& text) {
        std::string words = text;
        words.resize((text.size() + 1 + 3) / 4 * 4, '\0');
        return words;
    }

    std::wstring cal_, results_;
    size_t csvMark_ = 0;
};

// ---- The crystal trim by Tx ----

// The bisection from the phone's compensation 10 towards 20 at 0.6 ppm per step, within the
// words 0..127 of the frequency part 64 (compensations -64..63): measurements at 10, 36, 23,
// 16, 19, the fifth within the tolerance; the firmware is told the pass and its
// result words appended to the calibration file, once per run.
TEST_F(WifiRvxXtal, TheTxTrimBisectsC1UntilTheErrorIsWithinTheTolerance) {
    quorsim::NoiseSigma noise;
    noise.frequencyHz = 30.0;  // 0.012 ppm at 2437 MHz
    quorsim::rf::SetNoise(noise);
    UseCfg(Common("Crystal Trim Type = 1\r\nCrystal Trim Method = 2\r\n") + TrimCase());
    ASSERT_EQ(Run(), 0) << Detail();

    const int comps[] = {kC1CompStart, 36, 23, 16, 19};
    const std::vector<double> errors = LoggedErrors();
    ASSERT_EQ(errors.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(errors[i], kPpmPerStep * (kC1CompBest - comps[i]), 0.05) << i;
    EXPECT_EQ(XtalRequests(), (std::vector<std::pair<int, long>>{
                                  {0, 0}, {1, 36}, {1, 23}, {1, 16}, {1, 19}, {2, 0}}));
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_DBDCStartTX_r"), 5u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_DBDCStopTX_r"), 5u);
    EXPECT_EQ(Sent("VANTIX_WCN_WIFI_TX_StartIteration_r"), 1u);
    EXPECT_EQ(Sent("VANTIX_WCN_WIFI_TX_FetchResult_r"), 5u);
    // The phone keeps the word written last, the finish said pass and kept the NVRAM.
    const wcn::XtalTrimState state = wcn::XtalTrimOf(Id());
    EXPECT_EQ(state.axmC1, static_cast<int>(kC1Freq) + 19);
    EXPECT_EQ(state.axmC2, static_cast<int>(kC2Freq) + kC2Comp);
    EXPECT_TRUE(state.finished);
    EXPECT_FALSE(state.finishedFailed);
    EXPECT_FALSE(state.resetAsked);
    EXPECT_FALSE(wcn::WifiTransmission(Id()).has_value());
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_CloseAdapter_r"), 1u);
    EXPECT_EQ(ReportLinesWith("Check Result: PASS").size(), 1u);
    EXPECT_STREQ(item_->GetDisplayName(), "[WIFI CRYSTAL TRIM]");

    const std::string words = ResultWords("XTAL PASS C1=83 C2=59");
    EXPECT_EQ(testing_support::ReadFile(folder_.File("run_AXM.cal")), words);
    wcn::Truth truth = wcn::TruthOf(Id());
    wcn::SetTruth(Id(), truth);  // the phone back at its factory words
    ASSERT_EQ(Run(), 0) << Detail();
    EXPECT_EQ(testing_support::ReadFile(folder_.File("run_AXM.cal")), words + words);
}

// Every measurement misses with two loops allowed: the compensations measured are written, the
// one after the last measurement is not; the finish carries the failed flag and the reset, no
// file is written and the check fails.
TEST_F(WifiRvxXtal, TheTxTrimThatRunsOutOfLoopsFailsTheCheck) {
    UseCfg(Common("Crystal Trim Type = 1\r\nCrystal Trim Reset NVRAM = 1\r\n") +
           TrimCase("1.0", "2"));
    EXPECT_EQ(Run(), 4000);
    EXPECT_EQ(Detail(), "TX Crystal Trim FAIL");
    EXPECT_EQ(XtalRequests(),
              (std::vector<std::pair<int, long>>{{0, 0}, {1, 36}, {1, 23}, {2, 1}}));
    EXPECT_EQ(Sent("VANTIX_WCN_WIFI_TX_FetchResult_r"), 3u);
    const wcn::XtalTrimState state = wcn::XtalTrimOf(Id());
    EXPECT_TRUE(state.finishedFailed);
    EXPECT_TRUE(state.resetAsked);
    EXPECT_EQ(state.axmC1, static_cast<int>(kC1Freq) + kC1CompStart);  // the reset's word
    EXPECT_EQ(ReportLinesWith("Check Result: FAIL").size(), 1u);
    EXPECT_FALSE(Exists(folder_.File("run_AXM.cal")));
    EXPECT_FALSE(wcn::WifiOlderOpen(Id()));  // the check closed WiFi on its failure
}

// Sound phones whose crystals leave the factory 1 to 2.5 ppm slow at a C1 word of 30 or less:
// the search stays within the words the phone can take (its frequency part plus a
// compensation, 0 to 127), so every one is trimmed to within the tolerance, never guessed
// below word 0.
TEST_F(WifiRvxXtal, ASlowCrystalAtALowWordIsTrimmedWithinThePhonesWords) {
    struct Phone {
        uint32_t c1Freq;
        int factoryWord;
        double slowPpm;
    };
    const Phone phones[] = {{30, 30, -1.0}, {20, 20, -2.5}, {32, 24, -1.5}, {10, 10, -2.0}};
    quorsim::NoiseSigma noise;
    noise.frequencyHz = 30.0;  // 0.012 ppm at 2437 MHz
    quorsim::rf::SetNoise(noise);
    UseCfg(Common("Crystal Trim Type = 1\r\nCrystal Trim Method = 2\r\n") + TrimCase("0.5"));
    for (const Phone& p : phones) {
        SCOPED_TRACE(p.c1Freq);
        wcn::Truth truth = wcn::TruthOf(Id());
        truth.wifi.xtalC1Freq = p.c1Freq;
        truth.wifi.c1Factory = p.factoryWord;
        truth.wifi.c0Ppm = p.slowPpm;
        wcn::SetTruth(Id(), truth);
        wcn::SetWifiOlderOpen(Id(), true);
        quorsim::journal::Clear();
        ASSERT_EQ(Run(), 0) << Detail();
        for (const auto& [action, compensation] : XtalRequests()) {
            if (action != 1)
                continue;
            EXPECT_GE(static_cast<long>(p.c1Freq) + compensation, 0);
            EXPECT_LE(static_cast<long>(p.c1Freq) + compensation, 127);
        }
        const wcn::XtalTrimState state = wcn::XtalTrimOf(Id());
        EXPECT_TRUE(state.finished);
        EXPECT_FALSE(state.finishedFailed);
        EXPECT_LT(state.axmC1, p.factoryWord);  // a slow crystal takes a lower word
        EXPECT_LE(std::fabs(wcn::CrystalErrorPpm(Id())), 0.5);
    }
}

// The C2 step method refuses a first error beyond the largest tolerance before any write.
TEST_F(WifiRvxXtal, TheC2StepRefusesAnErrorBeyondItsLimitBeforeAnyWrite) {
    UseCfg(Common("Crystal Trim Type = 1\r\nCrystal Trim Method = 1\r\n") +
           TrimCase("1.0", "10", "Maximum Frequency Tolerance Spec(ppm) = 5\r\n"));
    EXPECT_EQ(Run(), 4001);
    EXPECT_EQ(Detail(), "Index out of range:Frequency error exceed the limit");
    EXPECT_EQ(XtalRequests(), (std::vector<std::pair<int, long>>{{0, 0}}));
    EXPECT_FALSE(wcn::WifiTransmission(Id()).has_value());
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_DBDCStopTX_r"), 1u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_CloseAdapter_r"), 1u);
    EXPECT_FALSE(wcn::WifiOlderOpen(Id()));

    // Within the limit it steps C2 by the delta against the error's sign: 0.15 ppm per step,
    // an error of 0.6 ppm needs four steps of 1 (tolerance 0.1).
    ChangeTruth([](wcn::WifiTruth& w) { w.c0Ppm = 0.6; });
    wcn::SetWifiOlderOpen(Id(), true);
    quorsim::journal::Clear();
    UseCfg(Common("Crystal Trim Type = 1\r\nCrystal Trim Method = 1\r\n") + TrimCase("0.1"));
    ASSERT_EQ(Run(), 0) << Detail();
    EXPECT_EQ(XtalRequests(), (std::vector<std::pair<int, long>>{
                                  {0, 0}, {1, 10}, {1, 10}, {1, 10}, {1, 10}, {2, 0}}));
    EXPECT_EQ(wcn::XtalTrimOf(Id()).axmC2, static_cast<int>(kC2Freq) + kC2Comp + 4);
    EXPECT_NEAR(wcn::CrystalErrorPpm(Id()), 0.0, 1e-9);
}

// The phone refuses to transmit again after the first write: 4001 with its answer, the
// adapter and WiFi closed.
TEST_F(WifiRvxXtal, ARefusedRestartFailsTheTrimAndClosesThePhone) {
    quorsim::FailureSpec fetch;
    fetch.function = "SP_QUOR_WiFi_RVX_DBDCStartTX_r";
    fetch.nthCall = 2;
    fetch.handle = Id();
    fetch.result = 7;
    quorsim::failures::Inject(fetch);
    UseCfg(Common("Crystal Trim Type = 1\r\n") + TrimCase());
    EXPECT_EQ(Run(), 4001);
    EXPECT_EQ(Detail(), "Command:SP_QUOR_WiFi_RVX_DBDCStartTX_r() FAIL!, ReturnCode:7");
    EXPECT_EQ(XtalRequests(), (std::vector<std::pair<int, long>>{{0, 0}, {1, 36}}));
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_CloseAdapter_r"), 1u);
    EXPECT_FALSE(wcn::WifiOlderOpen(Id()));
}

// A chip without the crystal trim skips it and judges nothing; a crystal trim without its case
// is refused when the configuration is read.
// A failed trim by Tx closes as the Tx power calibration does: the close of the adapter named
// before it is sent ("," after a status), a refusal of either close logged by its answer alone.
TEST_F(WifiRvxXtal, AFailedTxTrimNamesEachCloseBeforeItAndLogsARefusalByItsAnswer) {
    const auto fail = [this](const char* function, int32_t result) {
        quorsim::FailureSpec spec;
        spec.function = function;
        spec.nthCall = 1;
        spec.handle = Id();
        spec.result = result;
        quorsim::failures::Inject(spec);
    };
    fail("VANTIX_WCN_WIFI_TX_FetchResult_r", 12);
    fail("SP_QUOR_WiFi_RVX_CloseAdapter_r", 41);
    fail("SP_QUOR_WIFI_CLOSE_r", 42);
    UseCfg(Common("Crystal Trim Type = 1\r\n") + TrimCase());
    EXPECT_NE(Run(), 0);
    EXPECT_EQ(XtalRequests(), (std::vector<std::pair<int, long>>{{0, 0}}));
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_DBDCStopTX_r"), 1u) << "the transmission stopped";
    EXPECT_EQ(LinesWith("SP_QUOR_WiFi_RVX_CloseAdapter_r(),").size(), 1u);
    EXPECT_EQ(LinesWith("SP_QUOR_WIFI_CLOSE_r()").size(), 1u);
    EXPECT_EQ(LinesWith("mr = 41").size(), 1u);
    EXPECT_EQ(LinesWith("mr = 42").size(), 1u);
    EXPECT_TRUE(LinesWith("SP_QUOR_WiFi_RVX_CloseAdapter_r() mr =").empty());
    EXPECT_TRUE(LinesWith("WIFI CLOSE FAIL").empty());
}

TEST_F(WifiRvxXtal, WithoutCapabilityOrCaseNothingIsTrimmed) {
    ChangeTruth([](wcn::WifiTruth& w) { w.features = 0x4; });
    UseCfg(Common("Crystal Trim Type = 1\r\n") + TrimCase());
    EXPECT_EQ(Run(), 0) << Detail();
    EXPECT_EQ(XtalRequests().size(), 0u);
    EXPECT_EQ(LinesWith("No Crystal Trim Case or Not support Crystal Trim").size(), 1u);
    EXPECT_EQ(ReportLinesWith("Check Result").size(), 0u);

    quorsim::journal::Clear();
    UseCfg(Common("Crystal Trim Type = 1\r\n"));
    EXPECT_EQ(Run(), 1002);
    EXPECT_EQ(Detail(), "Section:[WIFI TX Crystal Trim Test Case], Keyword:");
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_OpenAdapter_r"), 0u);
}

TEST_F(WifiRvxXtal, EachCallOfAPassingTxTrimFailedOnItsOwnFailsTheRun) {
    UseCfg(Common("Crystal Trim Type = 1\r\n") + TrimCase());
    ASSERT_EQ(Run(), 0) << Detail();
    wcn_testing::ExpectEachCallFailsTheRun(
        Id(),
        {"VANTIX_Common_GetMultiDutTestMode_r", "VANTIX_Common_MarkSyncPhase_r",
         "SP_QUOR_WIFI_CLOSE_r", "VANTIX_WCN_WIFI_GetRfPort_r", "VANTIX_Common_IsCarkitMode_r"},
        "VANTIX_WCN_WIFI_GetRfPort_r",
        [&] {
            wcn::SetTruth(Id(), wcn::TruthOf(Id()));
            wcn::SetWifiOlderOpen(Id(), true);
            return Run();
        },
        [&] { return handle_->GetConnectivityOutcome().failed; });
}

// The Tx start on the chip's rules: a version-5 chip of the newer architecture runs DBDC
// without a band table and refuses band 1 for a 2.4 GHz case before any phone command; a
// case's register writes on the PHY address the WF selection plus 0x10.
TEST_F(WifiRvxXtal, TheTxStartFollowsTheChipsRules) {
    ChangeTruth([](wcn::WifiTruth& w) { w.chipVersion = 5; });
    UseCfg(Common("Crystal Trim Type = 1\r\n") + TrimCase("1.0", "10", "DBDC band = 1\r\n"));
    EXPECT_EQ(Run(), 1002);
    EXPECT_EQ(Detail(), "DBDC_band = 1 only support 5G channel");
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_GetBandModeV2_r"), 0u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_SetTxPathv2_r"), 0u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_CloseAdapter_r"), 1u);

    ChangeTruth([](wcn::WifiTruth& w) { w.chipVersion = 6; });
    wcn::SetWifiOlderOpen(Id(), true);
    quorsim::journal::Clear();
    UseCfg(Common("Crystal Trim Type = 1\r\n") +
           TrimCase("1.0", "10",
                    "Register Write Enable = 1\r\nRegister Write PHY = 1\r\n"
                    "Register Write WFSel = 2\r\nRegister Write Offset = 4A0\r\n"
                    "Register Write Value = 5\r\n"));
    ASSERT_EQ(Run(), 0) << Detail();
    const std::vector<std::string> writes = JournalledFields("SP_QUOR_WIFI_RVX_RfRegWriteV2_r");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_NE(writes[0].find("selector=12 address=0x04A0 value=0x00000005"), std::string::npos)
        << writes[0];
    EXPECT_EQ(wcn::RfRegister(Id(), 0x12, 0x4A0), 5u);
    // The frequency group of 2.4 GHz channel 6 chooses the port and the cable loss.
    EXPECT_EQ(LinesWith("wifi_freq_type = 0").size(), 1u);
}

// The crystal-trim flow of an RVX chip runs the trim by Tx: passing, and failing (never a pass)
// when the phone cannot reach the tolerance in the loops allowed; WiFi closed after both.
TEST_F(WifiRvxXtal, TheCrystalTrimFlowRunsTheTrimOfAnRvxChip) {
    const auto flow = [&] {
        handle_->GetConnectivityOutcome() = ConnectivityOutcome{};
        wcn::SetWifiOlderOpen(Id(), false);
        try {
            return RunWifiCrystalTrim(*handle_);
        } catch (const CQuorErrorStatus& status) {
            return status.GetCode();
        } catch (E_QUORCalibrationLibrary_RESULT result) {
            // A failed item ends the run by its result, its error reported before.
            EXPECT_EQ(result, E_QUORCalibrationLibrary_RESULT_FAIL);
            return driver_testing::g_statuses.empty()
                       ? -1
                       : static_cast<int32_t>(driver_testing::g_statuses.back().code);
        }
    };
    handle_->StartConfig().SetFlag(START_FLAG_WLAN_CRYSTAL_TRIM, 1);
    UseCfg(Common("Crystal Trim Type = 1\r\n") + TrimCase());
    EXPECT_EQ(flow(), 0) << Detail();
    EXPECT_EQ(wcn::XtalTrimOf(Id()).axmC1, static_cast<int>(kC1Freq) + kC1CompBest - 1);
    EXPECT_FALSE(wcn::XtalTrimOf(Id()).finishedFailed);
    EXPECT_FALSE(wcn::WifiOlderOpen(Id()));

    wcn::SetTruth(Id(), wcn::TruthOf(Id()));
    UseCfg(Common("Crystal Trim Type = 1\r\n") + TrimCase("1.0", "2"));
    EXPECT_EQ(flow(), 4000);
    EXPECT_TRUE(wcn::XtalTrimOf(Id()).finishedFailed);
    EXPECT_FALSE(wcn::WifiOlderOpen(Id()));
}

// ---- The crystal trim by Rx ----

class WifiRvxXtalRx : public WifiRvxXtal {
  protected:
    void SetUp() override {
        WifiRvxXtal::SetUp();
        // Two sets; the AXM crystal 0.25 ppm below its word of no error, the BTM one 0.10 ppm
        // above (0.35 ppm off the AXM one): the nearest steps of 0.6 ppm leave -0.25 and +0.10.
        ChangeTruth([](wcn::WifiTruth& w) {
            w.xtalSets = 2;
            w.c0Ppm = -0.25;
            w.btmOffsetPpm = 0.35;
        });
    }
};

// Per case: the script sets the XO calibration's parameters, the phone receives each case and
// trims its set; both errors within 1.0 ppm pass, and the result words go to the file.
TEST_F(WifiRvxXtalRx, PerCaseThePhoneTrimsEachSetOnTheSignalItReceives) {
    UseLink(8.0, 8.0);
    UseCfg(Common("Crystal Trim Type = 2\r\nRX Crystal Trim RXV RSSI = -50\r\n"
                  "RX Crystal Trim RXV Rate = 267\r\nRX Crystal Trim RXV PSDU Len = 1000\r\n") +
           RxCases());
    ASSERT_EQ(Run(), 0) << Detail();
    const std::vector<std::string> script = JournalledFields("SP_QUOR_WiFi_SendScript_r");
    ASSERT_EQ(script.size(), 1u);
    EXPECT_NE(script[0].find("script=set_chip XoCalParam -50 267 1000"), std::string::npos);
    const std::vector<std::string> xo = JournalledFields("SP_QUOR_WIFI_RVX_DoXOCalibration_r");
    ASSERT_EQ(xo.size(), 2u);
    EXPECT_NE(xo[0].find("mode=0 reserved=0 case=0 tolerance=100"), std::string::npos);
    EXPECT_NE(xo[1].find("mode=0 reserved=0 case=1 tolerance=100"), std::string::npos);
    EXPECT_EQ(LinesWith("pAXM.Freq = -25 ").size(), 1u);
    EXPECT_EQ(LinesWith("pBTM.Freq = 10 ").size(), 1u);
    // Each case's frequency group: 2.4 GHz channel 1, then 5 GHz channel 36.
    const std::vector<std::string> groups = LinesWith("wifi_freq_type = ");
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_NE(groups[0].find("wifi_freq_type = 0"), std::string::npos) << groups[0];
    EXPECT_NE(groups[1].find("wifi_freq_type = 2"), std::string::npos) << groups[1];
    EXPECT_NEAR(wcn::XtalSetErrorPpm(Id(), false), -0.25, 1e-9);
    EXPECT_NEAR(wcn::XtalSetErrorPpm(Id(), true), 0.10, 1e-9);
    EXPECT_EQ(XtalRequests(), (std::vector<std::pair<int, long>>{{0, 0}, {2, 0}}));
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_DBDCStopRX_r"), 2u);
    EXPECT_EQ(Sent("VANTIX_WCN_WIFI_RX_StartIteration_r"), 4u);  // start and closing per case
    EXPECT_EQ(ReportLinesWith("Check Result: PASS").size(), 1u);
    const std::string words = ResultWords("XTAL PASS C1=74 C2=59");
    EXPECT_EQ(testing_support::ReadFile(folder_.File("run_AXM_BTM.cal")), words);
}

// A tolerance the AXM error misses ends the loop before the BTM case; the finish carries the
// failed flag and the check fails.
TEST_F(WifiRvxXtalRx, AnAxmErrorBeyondTheToleranceEndsThePerCaseTrim) {
    UseCfg(Common("Crystal Trim Type = 2\r\nRX Crystal Trim Frequency Tolerance Spec(ppm) = "
                  "0.2\r\n") +
           RxCases());
    EXPECT_EQ(Run(), 4000);
    EXPECT_EQ(Detail(), "RX Crystal Trim FAIL");
    EXPECT_EQ(Sent("SP_QUOR_WIFI_RVX_DoXOCalibration_r"), 1u);
    EXPECT_EQ(XtalRequests(), (std::vector<std::pair<int, long>>{{0, 0}, {2, 1}}));
    EXPECT_EQ(ReportLinesWith("Check Result: FAIL").size(), 1u);
    EXPECT_FALSE(Exists(folder_.File("run_AXM_BTM.cal")));
}

// The link loses far more than the instrument compensates: the phone hears too weak a signal
// to calibrate on, its calibration refuses, and the receiver is stopped and all closed.
TEST_F(WifiRvxXtalRx, ASignalTooWeakToCalibrateOnFailsTheTrim) {
    UseLink(40.0, 0.0);
    UseCfg(Common("Crystal Trim Type = 2\r\n") + RxCases());
    EXPECT_EQ(Run(), 4001);
    EXPECT_EQ(Detail().rfind("Command:SP_QUOR_WIFI_RVX_DoXOCalibration_r() FAIL!", 0), 0u)
        << Detail();
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_DBDCStopRX_r"), 1u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_CloseAdapter_r"), 1u);
    EXPECT_FALSE(wcn::WifiOlderOpen(Id()));
    EXPECT_EQ(XtalRequests(), (std::vector<std::pair<int, long>>{{0, 0}}));
}

// Whole: the phone trims both sets on its own reference; with the 32 kHz check the receiver
// then measures what is left on each case's channel: 0.5 ppm is 1206 Hz on 2412 MHz.
TEST_F(WifiRvxXtalRx, TheWholeTrimIsVerifiedOnTheReceiverWithThe32kCheck) {
    ChangeTruth([](wcn::WifiTruth& w) {
        w.c1PpmPerStep = 1.2;
        w.c0Ppm = 0.5;
        w.btmOffsetPpm = -0.2;
    });
    quorsim::NoiseSigma noise;
    noise.frequencyHz = 40.0;
    quorsim::rf::SetNoise(noise);
    UseLink(5.0, 5.0);
    UseCfg(Common("Crystal Trim Type = 3\r\nCrystal External 32k Check = 1\r\n") + RxCases());
    ASSERT_EQ(Run(), 0) << Detail();
    const std::vector<std::string> xo = JournalledFields("SP_QUOR_WIFI_RVX_DoXOCalibration_r");
    ASSERT_EQ(xo.size(), 1u);
    EXPECT_NE(xo[0].find("mode=1 reserved=0 case=0"), std::string::npos);
    EXPECT_EQ(LinesWith("pAXM.Freq = 50 ").size(), 1u);
    EXPECT_EQ(LinesWith("pBTM.Freq = 30 ").size(), 1u);
    const std::vector<std::string> verified = LinesWith("trim_mode = ");
    ASSERT_EQ(verified.size(), 2u);
    const double mhz[] = {2412.0, 5180.0};
    for (size_t i = 0; i < 2; ++i) {
        const size_t at = verified[i].find("freq_offset_from_rx = ");
        const int offset = std::atoi(verified[i].c_str() + at + 22);
        EXPECT_NEAR(offset, 0.5 * mhz[i], 200) << verified[i];
        EXPECT_NEAR(std::atof(verified[i].c_str() + verified[i].find("measure_ppm = ") + 14), 0.5,
                    0.05);
    }
    EXPECT_EQ(ReportLinesWith("Check Result: PASS").size(), 1u);
    EXPECT_TRUE(Exists(folder_.File("run_AXM_BTM.cal")));

    // Without the check no reception takes place: the errors the phone reports decide.
    quorsim::journal::Clear();
    wcn::SetTruth(Id(), wcn::TruthOf(Id()));
    UseCfg(Common("Crystal Trim Type = 3\r\n"));
    ASSERT_EQ(Run(), 0) << Detail();
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_DBDCStartRXExt_r"), 0u);
    EXPECT_EQ(Sent("SP_QUOR_WIFI_RVX_DoXOCalibration_r"), 1u);
}

// The Rx start names a band that cannot take a 2.4 GHz case by what the receiver cannot take,
// before any receiver command; the Rx trim's clean-up closes the adapter and WiFi.
TEST_F(WifiRvxXtalRx, TheRxStartRefusesABandWithoutTheCasesChannelType) {
    ChangeTruth([](wcn::WifiTruth& w) { w.chipVersion = 5; });
    std::string cases = RxCases();
    cases.insert(cases.find("VSG power level"), "DBDC band = 1\r\n");
    UseCfg(Common("Crystal Trim Type = 2\r\n") + cases);
    EXPECT_EQ(Run(), 1002);
    EXPECT_EQ(Detail(), "DBDC_band = 1 do NOT support 2.4G channel");
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_DBDCStartRXExt_r"), 0u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_CloseAdapter_r"), 1u);
    EXPECT_FALSE(wcn::WifiOlderOpen(Id()));
}

// A phone that sets up its own MIMO paths gets no path or channel command from the Rx start:
// only its counters are reset and its reception started, per case.
TEST_F(WifiRvxXtalRx, AMimoPhoneGetsNoPathOrChannelFromTheRxStart) {
    UseLink(8.0, 8.0);
    UseCfg(Common("Crystal Trim Type = 2\r\nDevice support MIMO = 1\r\n") + RxCases());
    Run();
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_SetTxPathv2_r"), 0u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_SetRxPathv2_r"), 0u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_DBDCSetChannel_r"), 0u);
    EXPECT_GE(Sent("SP_QUOR_WiFi_RVX_ResetTxRxCounterBand_r"), 1u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_ResetTxRxCounterBand_r"),
              Sent("SP_QUOR_WiFi_RVX_DBDCStartRXExt_r"));
}

TEST_F(WifiRvxXtalRx, EachCallOfAPassingRxTrimFailedOnItsOwnFailsTheRun) {
    UseCfg(Common("Crystal Trim Type = 3\r\nCrystal External 32k Check = 1\r\n") + RxCases());
    ASSERT_EQ(Run(), 0) << Detail();
    wcn_testing::ExpectEachCallFailsTheRun(
        Id(),
        {"VANTIX_Common_GetMultiDutTestMode_r", "VANTIX_Common_MarkSyncPhase_r",
         "SP_QUOR_WIFI_CLOSE_r", "VANTIX_WCN_WIFI_GetRfPort_r", "VANTIX_Common_IsCarkitMode_r"},
        "VANTIX_WCN_WIFI_GetRfPort_r",
        [&] {
            wcn::SetTruth(Id(), wcn::TruthOf(Id()));
            wcn::SetWifiOlderOpen(Id(), true);
            return Run();
        },
        [&] { return handle_->GetConnectivityOutcome().failed; });
}

}  // namespace
}  // namespace QUORCalibrationLibrary
