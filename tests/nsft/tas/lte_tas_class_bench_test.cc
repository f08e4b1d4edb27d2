// The traditional LTE TAS test on the bench. The phone reports a TAS 2.0 configuration for
// band 3 (three states, mask 0b101), so the case walks states 0 and 2. What each row must
// read comes from the bench truth (the state's Tx path error, each Rx path's gain, the true
// and the compensated cable) and the CFG text (power, cell level, limits), never from what
// the instrument or the phone reported.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "nsft/tas/lte_tas_class.h"
#include "nsft/tas/lte_tas_test_support.h"
#include "nsft/tas/tas_bench_phone.h"
#include "quorsim/mmrf_routes.h"
#include "quorsim/nsft.h"

namespace QUORCalibrationLibrary {
namespace tas_testing {
namespace {

constexpr double kUplinkDbm = 20.0;  // "Uplink Power (dBm)", below the route's ceiling
constexpr double kCellDbm = -55.0;   // "Downlink Power (dBm)"
constexpr double kTxError0 = 0.6;    // band 3, state 0, Tx car kit 4
constexpr double kTxError2 = -1.5;   // band 3, state 2
constexpr double kMainGain0 = 1.0, kDivGain0 = -2.0;  // Rx car kits 5 and 6, state 0
constexpr double kMainGain2 = -1.5, kDivGain2 = 2.5;  // state 2

std::string Cfg(const std::string& common = "") {
    return "[LTE TAS Common Settings]\nTX Measurement Bandwidth(MHz)=10\n"
           "RX Measurement Bandwidth(MHz)=10\n" +
           common +
           "\n[LTE TAS Test Case_1]\nBAND Indicator=BAND3\nUplink Frequency(100Khz)=17475\n"
           "Downlink Frequency(100Khz)=18425\nUplink Power (dBm)=20\n"
           "Downlink Power (dBm)=-55\nMax TX Power (dBm)=22\nMin TX Power (dBm)=18\n";
}

class LteTasClassBenchTest : public TasBenchTest {
  protected:
    void SetUp() override {
        TasBenchTest::SetUp();
        Phone().mmrf.items[kMmrfItemRatmapSupportTas] = 1u | (0x30u << 2);
        // Band 3 (index 2) on Tx car kit 4, Rx main 5 and Rx diversity 6 in every state.
        quorsim::ports::SetBandCarkit(SimRat::kLte, 2, 0, 4);
        quorsim::ports::SetBandCarkit(SimRat::kLte, 2, 1, 5);
        quorsim::ports::SetBandCarkit(SimRat::kLte, 2, 2, 6);
        MMRfTasStateCfg cfg{};
        cfg.tasVersion = 2;
        cfg.count = 1;
        cfg.entries[0] = {3, 3, 0b101};
        quorsim::mmrf_routes::RouteProfile profile = quorsim::mmrf_routes::Profile(Id());
        profile.tasStateCfg.assign(reinterpret_cast<const uint8_t*>(&cfg),
                                   reinterpret_cast<const uint8_t*>(&cfg) + sizeof cfg);
        quorsim::mmrf_routes::SetProfile(Id(), profile);
        SetTruth(kTxError0, kTxError2);
        quorsim::nsft::SetFaults(Id(), {});
    }
    void TearDown() override {
        quorsim::nsft::SetFaults(Id(), {});
        TasBenchTest::TearDown();
    }
    void SetTruth(double txError0, double txError2, double mainGain2 = kMainGain2) {
        SetTxError(3, 0, 4, txError0);
        SetTxError(3, 2, 4, txError2);
        SetRxGain(3, 0, 5, kMainGain0, 0.0);
        SetRxGain(3, 0, 6, 0.0, kDivGain0);
        SetRxGain(3, 2, 5, mainGain2, 0.0);
        SetRxGain(3, 2, 6, 0.0, kDivGain2);
    }
    // Runs a fresh test; the error code of a failed run into `code`.
    uint32_t RunTas(int32_t* code = nullptr) {
        test.reset();
        TasRunFlags flags;
        flags.tx = flags.rx = true;
        test = std::make_unique<CLteTasClass>(Handle(), static_cast<uint32_t>(Id()), flags);
        const uint32_t result = test->Run();
        if (code != nullptr) {
            *code = result == 0 ? 0 : static_cast<ITasInterface&>(*test).ErrorStatus().GetCode();
        }
        return result;
    }
    const LteTasCheckRow* Row(const char* name, unsigned state) const {
        return FindStateRow(test->CheckRows(), name, state);
    }
    // Every row of the two states against the truth; `txShiftDb` what the Tx cable adds.
    void ExpectRowsReadTheTruth(double tolerance, double txShiftDb = 0.0) {
        struct Want {
            const char* name;
            unsigned state;
            double value;
        };
        const Want wants[] = {
            {"TX Power", 0, kUplinkDbm + kTxError0 + txShiftDb},
            {"TX Power", 2, kUplinkDbm + kTxError2 + txShiftDb},
            {"PRxRSSI", 0, kCellDbm + kMainGain0},
            {"PRxRSSI", 2, kCellDbm + kMainGain2},
            {"DRxRSSI", 0, kCellDbm + kDivGain0},
            {"DRxRSSI", 2, kCellDbm + kDivGain2},
        };
        for (const Want& w : wants) {
            const LteTasCheckRow* r = Row(w.name, w.state);
            ASSERT_NE(r, nullptr) << w.name << " state " << w.state;
            EXPECT_NEAR(r->value, w.value, tolerance) << w.name << " state " << w.state;
        }
    }

    std::unique_ptr<CLteTasClass> test;
};

TEST_F(LteTasClassBenchTest, WalksTheMaskedStatesAndReadsTheTruth) {
    UseCfg(Cfg());
    int32_t code = -1;
    ASSERT_EQ(RunTas(&code), 0u) << code;
    ExpectRowsReadTheTruth(0.06);
    // Two states of a three-state mask 0b101, each judged once per row kind.
    EXPECT_EQ(test->CheckRows().size(), 6u);
    EXPECT_EQ(Row("TX Power", 1), nullptr);
    for (const LteTasCheckRow& r : test->CheckRows()) {
        EXPECT_FALSE(r.failed) << r.header << " " << r.name;
        // Limits from the CFG text: Tx 18..22 given, RSSI -60..-50 the defaults.
        if (std::strcmp(r.name, "TX Power") == 0) {
            EXPECT_EQ(r.max, 22.0);
            EXPECT_EQ(r.min, 18.0);
        } else {
            EXPECT_EQ(r.max, -50.0);
            EXPECT_EQ(r.min, -60.0);
        }
    }
    // Each state forced once for Tx and once for Rx, by its number plus one.
    EXPECT_EQ(Sent("QUOR_MMRf_ForceTasSwitch_r"), 4u);
    EXPECT_EQ(Sent("QUOR_ERf_StartTraditionalTxNSFT_r"), 2u);
}

TEST_F(LteTasClassBenchTest, NoiseOnALossyCompensatedCableStillReadsTheTruth) {
    UseCables(9.0, 9.0);
    quorsim::NoiseSigma noise;
    noise.powerDb = 0.02;
    noise.rxLevelDb = 0.02;
    quorsim::rf::SetNoise(noise);
    UseCfg(Cfg());
    int32_t code = -1;
    ASSERT_EQ(RunTas(&code), 0u) << code;
    ExpectRowsReadTheTruth(0.15);
}

TEST_F(LteTasClassBenchTest, ACableLossierThanCompensatedShiftsTheTxRows) {
    UseCables(6.0, 4.0);  // 2 dB more loss than the instrument takes off
    UseCfg(Cfg());
    int32_t code = -1;
    EXPECT_EQ(RunTas(&code), 1u);
    EXPECT_EQ(code, 4000);
    // 20.6 - 2 = 18.6 still passes 18..22; 18.5 - 2 = 16.5 fails.
    const LteTasCheckRow* tx0 = Row("TX Power", 0);
    const LteTasCheckRow* tx2 = Row("TX Power", 2);
    ASSERT_TRUE(tx0 && tx2);
    EXPECT_NEAR(tx0->value, kUplinkDbm + kTxError0 - 2.0, 0.06);
    EXPECT_NEAR(tx2->value, kUplinkDbm + kTxError2 - 2.0, 0.06);
    EXPECT_FALSE(tx0->failed);
    EXPECT_TRUE(tx2->failed);
}

TEST_F(LteTasClassBenchTest, AWeakStateFailsExactlyItsRows) {
    SetTruth(kTxError0, -3.0, -7.0);  // state 2: 17 dBm out, main path at -62 dBm
    UseCfg(Cfg());
    int32_t code = -1;
    EXPECT_EQ(RunTas(&code), 1u);
    EXPECT_EQ(code, 4000);
    for (const LteTasCheckRow& r : test->CheckRows()) {
        const bool weak = r.header.find("TAS State, 2") != std::string::npos &&
                          std::strcmp(r.name, "DRxRSSI") != 0;
        EXPECT_EQ(r.failed, weak) << r.header << " " << r.name;
    }
    const LteTasCheckRow* tx2 = Row("TX Power", 2);
    ASSERT_NE(tx2, nullptr);
    EXPECT_NEAR(tx2->value, kUplinkDbm - 3.0, 0.06);
}

TEST_F(LteTasClassBenchTest, PerCaseModeStopsAtTheFirstFailingState) {
    SetTruth(-3.0, kTxError2);  // state 0 fails first
    UseCfg(Cfg("Check Result Per Test Case=1\n"));
    int32_t code = -1;
    EXPECT_EQ(RunTas(&code), 1u);
    EXPECT_EQ(code, 4000);
    EXPECT_EQ(Sent("QUOR_ERf_StartTraditionalTxNSFT_r"), 1u);
    EXPECT_EQ(Sent("QUOR_ERf_StartMixRx_r"), 0u);
    ASSERT_EQ(test->CheckRows().size(), 1u);
    EXPECT_TRUE(test->CheckRows()[0].failed);
}

TEST_F(LteTasClassBenchTest, MixedRxCountersDecideWhenAReportCounts) {
    UseCfg(Cfg());
    // 200 bits a report: the second report passes 250, so each path reads two reports.
    quorsim::NsftFaults faults;
    faults.mixRxBlocksPerReport = 200;
    quorsim::nsft::SetFaults(Id(), faults);
    int32_t code = -1;
    ASSERT_EQ(RunTas(&code), 0u) << code;
    EXPECT_EQ(Sent("QUOR_ERf_GetMixRxReport_r"), 2u * 2u * 2u);  // 2 states x 2 paths x 2
    ExpectRowsReadTheTruth(0.06);

    // Counters that never pass 250: ten reports, then 4012.
    faults = {};
    faults.mixRxCountsStuck = true;
    quorsim::nsft::SetFaults(Id(), faults);
    quorsim::journal::Clear();
    EXPECT_EQ(RunTas(&code), 1u);
    EXPECT_EQ(code, 4012);
    EXPECT_EQ(Sent("QUOR_ERf_GetMixRxReport_r"), 10u);
}

TEST_F(LteTasClassBenchTest, ARefusedStateIsAFailedCommand) {
    quorsim::TasFaults faults;
    faults.forceFails = true;
    quorsim::tas::SetFaults(Id(), faults);
    UseCfg(Cfg());
    int32_t code = -1;
    EXPECT_EQ(RunTas(&code), 1u);
    EXPECT_EQ(code, 4001);
    EXPECT_EQ(Sent("QUOR_ERf_StartTraditionalTxNSFT_r"), 0u);
    quorsim::tas::SetFaults(Id(), {});
}

TEST_F(LteTasClassBenchTest, ConfigurationRefusals) {
    struct Row {
        const char* what;
        std::string cfg;
        int32_t code;
    };
    const Row rows[] = {
        {"a band the phone does not list", "[LTE TAS Test Case_1]\nBAND Indicator=BAND7\n", 2002},
        {"a custom state beyond the 24 a case keeps",
         "[LTE TAS Test Case_1]\nBAND Indicator=BAND3\nUse custom TAS config=1\n"
         "Tas state enable=0,24\n",
         1002},
        {"a cell level no generator gives",
         "[LTE TAS Test Case_1]\nBAND Indicator=BAND3\nDownlink Power (dBm)=1e300\n", 1002},
        {"a cell level that is no number",
         "[LTE TAS Test Case_1]\nBAND Indicator=BAND3\nDownlink Power (dBm)=nan\n", 1002},
    };
    for (const Row& r : rows) {
        UseCfg(r.cfg);
        int32_t code = -1;
        EXPECT_EQ(RunTas(&code), 1u) << r.what;
        EXPECT_EQ(code, r.code) << r.what;
        EXPECT_EQ(Sent("QUOR_ERf_StartTraditionalTxNSFT_r"), 0u) << r.what;
    }
}

// A refused common setting keeps its own code and detail, after the common settings' failure
// line; nothing is measured.
TEST_F(LteTasClassBenchTest, ARefusedCommonSettingSaysTheCommonSettingsFailed) {
    UseCfg(
        "[LTE TAS Common Settings]\nDownlink Sync Power (dBm)=strong\n"
        "[LTE TAS Test Case_1]\nBAND Indicator=BAND3\n");
    testing_support::CapturedLog log;
    int32_t code = -1;
    EXPECT_EQ(RunTas(&code), 1u);
    EXPECT_EQ(code, 1002);
    EXPECT_EQ(log.Count(LOG_LEVEL_ERROR,
                        "Parse LTE TAS common config failed, please check the config file"),
              1u);
    EXPECT_EQ(Sent("QUOR_ERf_StartTraditionalTxNSFT_r"), 0u);
}

// A refused receive command is 4001 with the command and its answer, logged under the step
// that sent it.
TEST_F(LteTasClassBenchTest, ARefusedReceiveCommandNamesItsStep) {
    const struct {
        const char* command;
        const char* step;
    } rows[] = {
        {"QUOR_ERf_StartMixRx_r", "DutRxTestCaseSyncTest"},
        {"QUOR_ERf_ResetCounter_r", "ResetDutBerCounter"},
        {"QUOR_ERf_GetMixRxReport_r", "GetDutMixRxReport"},
    };
    for (const auto& r : rows) {
        UseCfg(Cfg());
        quorsim::FailureSpec failure;
        failure.function = r.command;
        failure.handle = Id();
        failure.result = 7;
        quorsim::failures::Inject(failure);
        testing_support::CapturedLog log;
        int32_t code = -1;
        EXPECT_EQ(RunTas(&code), 1u) << r.command;
        quorsim::failures::Clear();
        EXPECT_EQ(code, 4001) << r.command;
        const std::string detail = std::string("Command:") + r.command + ", ReturnCode:7";
        size_t named = 0;
        for (const testing_support::CapturedLine& line : log.Lines())
            named += line.level == LOG_LEVEL_ERROR &&
                             line.text.rfind(std::string("QUORCalibrationLibrary::CLteTasClass::") +
                                                 r.step + "() ",
                                             0) == 0 &&
                             line.text.find(detail) != std::string::npos
                         ? 1
                         : 0;
        EXPECT_EQ(named, 1u) << r.command;
    }
}

TEST_F(LteTasClassBenchTest, EachCallOfAPassingRunFailedAloneFailsIt) {
    UseCfg(Cfg());
    ExpectEachCallFailsTheTest(
        Id(), [&] { test.reset(); }, [&](int32_t* code) { return RunTas(code); });
}

}  // namespace
}  // namespace tas_testing
}  // namespace QUORCalibrationLibrary
