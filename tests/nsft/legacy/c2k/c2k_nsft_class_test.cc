// The legacy C2K step test on the bench: every row is the truth (the calibrated phone's output
// through its chain, quality from the chain's compression, the crystal and the IQ truth, frame
// errors from the sensitivity truth, RSSI through the held Rx tables) and the verdict follows
// the CFG's limits; on a quiet bench, with noise and on a lossy cable the CFG compensates.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "handle/flows/c2k_calibration_flows.h"
#include "nsft/legacy/c2k/c2k_nsft_class.h"
#include "nsft/legacy/c2k/c2k_nsft_test_support.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace c2k_nsft_testing {
namespace {

constexpr const char kRssiOn[] = "RSSI Test=Y\nRSSI Level (dBm)=-80,-70,-60\nRSSI Delta=2,2,2\n";

class C2kNsftStepTest : public C2kNsftTest {
  protected:
    uint32_t Run() {
        CC2kNsftClass test(handle_, id_);
        return test.Run();
    }
};

class C2kNsftStepCableTest : public C2kNsftStepTest, public ::testing::WithParamInterface<Cable> {};

TEST_P(C2kNsftStepCableTest, EveryRowIsTheTruthAndTheRunPasses) {
    const Cable cable = GetParam();
    UseCable(cable);
    handle_->StartConfig().SetFlag(START_FLAG_C2K_RXD_CHECK, 1);
    UseCfg(Cfg(kRssiOn));
    ASSERT_EQ(Run(), 0u) << LastErrorDetail();

    // Power and spurs carry the power noise, EVM and rho the IQ noise (none here); 4 sigma.
    const double powerTol = 0.02 + 4 * cable.powerNoiseDb;
    const double maxTarget = 24.0;  // the default target
    const auto maxRows = Rows("MaxPower");
    const auto minRows = Rows("MinPower");
    ASSERT_EQ(maxRows.size(), 2u);
    ASSERT_EQ(minRows.size(), 2u);
    for (size_t n = 0; n < 2; ++n) {
        SCOPED_TRACE(kChannels[n]);
        const double p = Transmitted(maxTarget, kChannels[n]);
        EXPECT_NEAR(maxRows[n].value, p, powerTol);
        EXPECT_EQ(maxRows[n].lowerLimit, 23.0);
        EXPECT_EQ(maxRows[n].upperLimit, 26.0);
        EXPECT_NEAR(minRows[n].value, Transmitted(-62.0, kChannels[n]), powerTol);
        // The lower limit is the minimum target less 6 dB.
        EXPECT_EQ(minRows[n].lowerLimit, -68.0);
        const double evm = 3.0 + 0.5 * std::max(0.0, p - (Saturation() - 6.0));
        EXPECT_NEAR(Rows("EVM-RMS")[n].value, evm, 0.02 + 2 * cable.powerNoiseDb);
        EXPECT_NEAR(Rows("Rho")[n].value, 1.0 / (1.0 + evm * evm / 1e4), 1e-3);
        EXPECT_NEAR(Rows("FrequencyError")[n].value,
                    kFrequencyErrorHz * UplinkMHz(kChannels[n]) / UplinkMHz(kChannels[0]), 1e-3);
        // Rows carry three decimals.
        EXPECT_NEAR(Rows("TimeError")[n].value, kFrequencyErrorHz / UplinkMHz(kChannels[0]), 5e-4);
        EXPECT_NEAR(Rows("IQOriginOffset")[n].value, -40.0, 0.01);
        // Far above the sensitivity no frame is lost.
        EXPECT_EQ(Rows("FER")[n].value, 0.0);
    }
    const auto main = Rows("PRxRSSI");
    const auto diversity = Rows("DRxRSSI");
    ASSERT_EQ(main.size(), 6u);
    ASSERT_EQ(diversity.size(), 6u);
    const double levels[] = {-80.0, -70.0, -60.0};
    for (size_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const double rxTol = 0.002 + 4 * cable.rxNoiseDb;
        EXPECT_NEAR(main[k].value, levels[k % 3], rxTol);
        EXPECT_NEAR(diversity[k].value, levels[k % 3] + kDiversityOffsetDb, rxTol);
        EXPECT_EQ(main[k].upperLimit, levels[k % 3] + 2.0);
        EXPECT_EQ(main[k].result, 1);
    }
    EXPECT_TRUE(driver_testing::FailedRows("").empty());
    // The phone left test mode.
    EXPECT_EQ(Sent("QUOR_C2K_NsftExitTestMode_r"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cables, C2kNsftStepCableTest, ::testing::ValuesIn(kCables), NameOfParam());

// The FER is the real fraction: 2 bad of 300 frames is 0.67 %, which fails 0.5 % and passes
// 0.7 %; an integer percentage would read 0 and pass both.
TEST_F(C2kNsftStepTest, TheFerIsTheRealFractionOfTheFramesCounted) {
    // The curve: bad = round(frames (3 - m) / 6) with m the margin over the sensitivity.
    const double ferLevel = -104.0;
    for (int path : {0, 1}) {
        quorsim::nsft::SetSensitivityDbm(Id(), quorsim::SimRat::kC2k, 0, path,
                                         ferLevel - (3.0 - 6.0 * 2.0 / 300.0));
    }
    struct Case {
        double limitPct;
        uint32_t result;
    };
    for (const Case& c : {Case{0.5, 1u}, Case{0.7, 0u}}) {
        SCOPED_TRACE(c.limitPct);
        driver_testing::g_rows.clear();
        UseCfg(Cfg("Max Power Test=N\nMin Power Test=N\nFER Test Frames=300\nFER Limit (%)=" +
                   std::to_string(c.limitPct) + "\n"));
        EXPECT_EQ(Run(), c.result);
        const auto fer = Rows("FER");
        ASSERT_EQ(fer.size(), 2u);
        for (const S_REPORT_ITEM_T& row : fer) {
            EXPECT_NEAR(row.value, 200.0 / 300.0, 5e-4);
            EXPECT_EQ(row.result, c.result == 0 ? 1 : 0);
        }
        if (c.result != 0) {
            EXPECT_EQ(LastErrorCode(), 4000u);
        }
    }
}

// A frame count of 0 is taken: the phone counts no frame, so each FER row reads 100 % and
// fails, and so does the run.
TEST_F(C2kNsftStepTest, AFrameCountOfZeroCountsNoFrameAndFailsTheFerRows) {
    driver_testing::g_rows.clear();
    UseCfg(Cfg("Max Power Test=N\nMin Power Test=N\nFER Test Frames=0\n"));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(LastErrorCode(), 4000u);
    const auto fer = Rows("FER");
    ASSERT_EQ(fer.size(), 2u);
    for (const S_REPORT_ITEM_T& row : fer) {
        EXPECT_EQ(row.value, 100.0);
        EXPECT_EQ(row.result, 0);
    }
}

// The bench makes each family fail: the phone counts no frames (FER 100 %), the forward link
// too weak for the limit, a transmitter out of its power window.
TEST_F(C2kNsftStepTest, TheBenchsFailuresFailTheirRowsAndTheRun) {
    struct Case {
        const char* what;
        const char* failedRow;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"no frames counted", "FER",
         [&] {
             quorsim::c2k_nsft::SetFaults(Id(), {false, true, 0});
         }},
        {"below the sensitivity", "FER",
         [&] { quorsim::nsft::SetSensitivityDbm(Id(), quorsim::SimRat::kC2k, 0, 0, -103.0); }},
        {"a PA record 4 dB high", "MaxPower",
         [&] {
             C2kPaSubbandTable pa{};
             pa.subbands[0].maxChannel = 799;
             for (int mode = 0; mode < 3; ++mode) {
                 pa.subbands[0].compensationDb[mode] = Gain(mode) + 4.0;
             }
             WriteRecord(kC2kPaSubbandRecordType, pa);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        driver_testing::g_rows.clear();
        quorsim::c2k_nsft::SetFaults(Id(), {});
        quorsim::nsft::SetSensitivityDbm(Id(), quorsim::SimRat::kC2k, 0, 0, kSensitivityDbm);
        CalibratePa();
        c.arrange();
        UseCfg(Cfg(""));
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(LastErrorCode(), 4000u);
        EXPECT_EQ(driver_testing::FailedRows(c.failedRow).size(), 2u);
    }
    // No frames: 100 %.
    quorsim::c2k_nsft::SetFaults(Id(), {false, true, 0});
    driver_testing::g_rows.clear();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(Rows("FER")[0].value, 100.0);
}

// An RSSI report without its valid flag fails the run with 4011 naming the command, and the
// phone still leaves test mode.
TEST_F(C2kNsftStepTest, AnRssiReportWithoutItsValidFlagIs4011) {
    quorsim::c2k_nsft::SetFaults(Id(), {true, false, 0});
    UseCfg(Cfg(kRssiOn));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(LastErrorCode(), 4011u);
    EXPECT_NE(LastErrorDetail().find("QUOR_C2K_NsftRssi_r"), std::string::npos);
    EXPECT_EQ(Sent("QUOR_C2K_NsftExitTestMode_r"), 1u);
    EXPECT_TRUE(Rows("").empty()) << "no check ran on a failed test";
}

// The configuration: the errors that stop the parse, a band the CFG does not select, the
// "default" text, and a case's own minimum target moving its lower limit.
TEST_F(C2kNsftStepTest, TheConfigurationRefusesWhatItCannotRunAndKeepsTheCasesOwnLimits) {
    struct Refusal {
        const char* what;
        std::string cfg;
        int32_t code;
        const char* detail;
    };
    const std::string head = "[C2K Common]\nC2K_BAND=0x01\n";
    const Refusal refusals[] = {
        {"no channel", head + "[C2K NSFT Test Case_3]\nBand Class=0\n", 1001,
         "[C2K NSFT Test Case_3] <Band Class> or <Test Channel> value not exist"},
        {"a channel outside band class 0",
         head + "[C2K NSFT Test Case_1]\nBand Class=0\nTest "
                "Channel=900\n",
         1002, "Keyword:Test Channel"},
        {"a non-numeric limit",
         head + "[C2K NSFT Test Case_1]\nBand Class=0\nTest "
                "Channel=384\nRHO=high\n",
         1002, "Keyword:RHO"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        UseCfg(r.cfg);
        CC2kNsftClass test(handle_, id_);
        try {
            test.ParseNsftConfig();
            ADD_FAILURE() << "parsed";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), r.code);
            EXPECT_NE(std::string(status.GetStatusText()).find(r.detail), std::string::npos)
                << status.GetStatusText();
        }
    }
    // The chip that cannot report RSSI refuses the RSSI test.
    quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
    profile.c2k[kRfChipIdWord] = 3;
    quorsim::capability::SetProfile(Id(), profile);
    handle_->ResetTargetInfo();
    UseCfg(Cfg(kRssiOn));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(LastErrorCode(), 4004u);
    EXPECT_EQ(LastErrorDetail(), "This project doesn't support RSSI Test=Y");

    UseCfg(head +
           "[C2K NSFT Common Settings]\nMin Target Power (dBm)=-60\nRHO=0.95\n"
           "[C2K NSFT Test Case_1]\nBand Class=0\nTest Channel=384\nRHO=default\n"
           "Min Target Power (dBm)=-55\n"
           "[C2K NSFT Test Case_2]\nBand Class=1\nTest Channel=384\n");
    CC2kNsftClass test(handle_, id_);
    test.ParseNsftConfig();
    EXPECT_TRUE(test.CaseConfig(0).enabled);
    EXPECT_EQ(test.CaseConfig(0).rhoLow, 0.95);
    EXPECT_EQ(test.CaseConfig(0).minTargetDbm, -55.0);
    EXPECT_EQ(test.CaseConfig(0).minPowerLowDbm, -61.0);
    EXPECT_FALSE(test.CaseConfig(1).enabled) << "band class 1 is not selected";
}

// The FER limit is a share of lost frames in percent, in the common settings and as a case's
// own: below 0 (or no number) it is refused naming its section before the phone is put into test
// mode; 0, a fraction, 100 and far above it are taken and are the FER row's upper limit.
TEST_F(C2kNsftStepTest, TheFerLimitIsAPercentageAndAnyLimitFromZeroIsTaken) {
    for (const bool own : {false, true}) {
        const auto cfg = [&](const std::string& value) {
            const std::string key = "FER Limit (%)=" + value + "\n";
            return own ? Cfg("FER Limit (%)=50\n", key) : Cfg(key);
        };
        for (const char* value : {"-1", "-0.5", "nan"}) {
            SCOPED_TRACE(std::string(own ? "a case's own " : "common ") + value);
            driver_testing::g_rows.clear();
            driver_testing::g_statuses.clear();
            quorsim::journal::Clear();
            UseCfg(cfg(value));
            EXPECT_EQ(Run(), 1u);
            EXPECT_EQ(LastErrorCode(), 1002u);
            EXPECT_EQ(LastErrorDetail(), std::string("Section:[C2K NSFT ") +
                                             (own ? "Test Case_1" : "Common Settings") +
                                             "], Keyword:FER Limit (%), value:" + value);
            EXPECT_EQ(quorsim::journal::Count("QUOR_C2K_NsftSetTestMode_r", Id()), 0u);
            EXPECT_TRUE(driver_testing::g_rows.empty());
        }
        for (const char* value : {"0", "2.5", "100", "1e300"}) {
            SCOPED_TRACE(std::string(own ? "a case's own " : "common ") + value);
            driver_testing::g_rows.clear();
            UseCfg(cfg(value));
            Run();
            const auto fer = Rows("FER");
            ASSERT_EQ(fer.size(), 2u);
            for (const S_REPORT_ITEM_T& row : fer) {
                EXPECT_EQ(row.upperLimit, std::stod(value));
                EXPECT_EQ(row.lowerLimit, 0.0);
            }
        }
    }
}

// Each phone and instrument call of a passing run, failed on its own, ends the run failed.
TEST_F(C2kNsftStepTest, EachCallOfAPassingRunFailedOnItsOwnFailsTheRun) {
    handle_->StartConfig().SetFlag(START_FLAG_C2K_RXD_CHECK, 1);
    UseCfg(Cfg(kRssiOn, "", 1));
    ExpectEachCallFailsTheRun(Id(), [&] { return Run(); });
}

// The C2K NSFT step of the run builds the step test on the legacy command set from its flags.
TEST_F(C2kNsftStepTest, TheRunsNsftStepRunsTheStepTestOnALegacyPhone) {
    UseCfg(Cfg(""));
    quorsim::journal::Clear();
    EXPECT_EQ(RunC2kNsft(*handle_), 0);
    EXPECT_EQ(Sent("QUOR_C2K_NsftSetTestMode_r"), 1u);
    EXPECT_EQ(Sent("VANTIX_C2K_NSFT_MaxPower_FetchResult_r"), 2u);
    EXPECT_EQ(Rows("MaxPower").size(), 2u);
}

// The check's edges with the CFG's limits: rho at its limit and a spurious margin equal to the
// configured one pass; an EVM of exactly 0 is below the row's floor and fails the run.
TEST_F(C2kNsftStepTest, RhoAtItsLimitAndAnEqualSpurMarginPassAndAnEvmOfZeroFails) {
    UseCfg(
        Cfg("RHO=0.95\nEVM RMS Max=10\nSPUR1 Margin (dB)=3\nSPUR2 Margin (dB)=4\n"
            "SPUR3 Margin (dB)=5\nSPUR4 Margin (dB)=6\n",
            "", 1));
    struct Edge {
        const char* what;
        double evmPct;
        bool passes;
    };
    const Edge edges[] = {{"EVM 5 %", 5.0, true}, {"EVM 0 %", 0.0, false}};
    for (const Edge& e : edges) {
        SCOPED_TRACE(e.what);
        driver_testing::g_rows.clear();
        CC2kNsftClass test(handle_, id_);
        test.ParseNsftConfig();
        C2kNsftTestResult record{};
        record.maxPower.maxPowerDbm = 24.0;
        record.maxPower.spurFlag = 1;
        // Each level lies its configured margin below the specification (-54 dBc alternate,
        // -42 dBc adjacent), shown in the order lower alternate, lower adjacent, upper adjacent,
        // upper alternate.
        record.maxPower.lowerAlternateDbc = -57.0;
        record.maxPower.lowerAdjacentDbc = -46.0;
        record.maxPower.upperAdjacentDbc = -47.0;
        record.maxPower.upperAlternateDbc = -60.0;
        record.maxPower.rho = 0.95;
        record.maxPower.frequencyErrorHz = -10.0;
        record.maxPower.timeErrorUs = 0.2;
        record.maxPower.iqOriginOffsetDb = -30.0;
        record.maxPower.evmRmsPct = e.evmPct;
        record.minPowerDbm = -62.0;
        record.ferPct = 0.0;
        test.AssignStepResultsToTestCases(&record, 1);
        if (e.passes) {
            EXPECT_NO_THROW(test.StartCheck()) << LastErrorDetail();
        } else {
            EXPECT_THROW(test.StartCheck(), CQuorErrorStatus);
        }
        ASSERT_EQ(Rows("Rho").size(), 1u);
        EXPECT_TRUE(driver_testing::FailedRows("Rho").empty());
        EXPECT_EQ(driver_testing::FailedRows("EVM-RMS").size(), e.passes ? 0u : 1u);
    }
}

}  // namespace
}  // namespace c2k_nsft_testing
}  // namespace QUORCalibrationLibrary
