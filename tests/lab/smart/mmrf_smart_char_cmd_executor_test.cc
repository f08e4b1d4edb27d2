#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "lab/smart/mmrf_smart_char_cmd_executor.h"
#include "portable/operator_message.h"
#include "smart_char_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using smart_char_testing::kBandInfoCount;
using smart_char_testing::kEtRoute;
using smart_char_testing::kV9Count;
using smart_char_testing::SmartCharPhoneTest;

// Band 1 at 1950 MHz (10 MHz, 12 RBs) at the powers "max,10,-20", each asking the Tx power.
constexpr const char* kCfg =
    "[Test Case 1]\nBAND Indicator=BAND1\nDownlink Bandwidth(MHz)=10\n"
    "Uplink Frequency(100KHz)=19500\nUplink Power(dBm)=max,10,-20\nRB Length=12,12,12\n"
    "RB offset=0,0,0\nMCS Mode=16\nTx Power Test Bit Map=1,1,1\nEVM Test Bit Map=0,0,0\n"
    "Current Test Bit Map=1,1,1\n";
constexpr double kCfgPowers[] = {23.0, 10.0, -20.0};  // "max" is 23 dBm
constexpr uint32_t kUlKhz = 1950000;
constexpr uint8_t kRbs = 12;

std::vector<std::string> g_boxes;
void KeepBox(const std::string& text, const std::string& caption) {
    g_boxes.push_back(caption + ":" + text);
}

class SmartCharExecutorTest : public SmartCharPhoneTest {
  protected:
    void SetUp() override {
        SmartCharPhoneTest::SetUp();
        UseCfg(kCfg);
        g_boxes.clear();
        previousSink_ = SetOperatorMessageSink(&KeepBox);
    }
    void TearDown() override {
        SetOperatorMessageSink(previousSink_);
        SmartCharPhoneTest::TearDown();
    }
    std::unique_ptr<CMmrfSmartCharCmdExecutor> Executor() {
        auto executor = std::make_unique<CMmrfSmartCharCmdExecutor>(*Handle(), Id(), 0,
                                                                    kSmartCharOpApt, &owner_);
        testCase_ = SmartCharTestCase{};
        executor->Util().ParseTestCaseFromFile("Test Case 1", 1, false, &testCase_);
        for (size_t k = 0; k < testCase_.subCases.size(); ++k) {
            testCase_.subCases[k].txPower = kCfgPowers[k];
            testCase_.subCases[k].checkPower = kCfgPowers[k];
        }
        return executor;
    }
    static int16_t X256(double dbm) { return static_cast<int16_t>(std::trunc(dbm * 256)); }
    bool OnAir() const { return quorsim::etdpd::CurrentTransmission(Id()).on; }

    CQuorErrorStatus owner_;
    SmartCharTestCase testCase_;
    OperatorMessageSink previousSink_ = nullptr;
};

// The PUSCH request as the phone reads it: band 1 at 19500 with its downlink 21400 from the
// phone's ranges, the power in 1/256 dB truncated, CSR for the EVM sub-case only.
TEST_F(SmartCharExecutorTest, LtePuschRequestBytes) {
    auto executor = Executor();
    testCase_.subCases[0].evmBitMap = 1;  // CSR follows the EVM test
    struct Case {
        float power;
        uint16_t subCase;
        uint8_t continuous, syncFree;
        uint8_t csr;
    };
    for (const Case& c : {Case{-10.5f, 0, 0, 0, 1}, Case{23.3f, 0, 0, 1, 0},
                          Case{10.0f, 1, 0, 0, 0}, Case{23.0f, 0, 1, 0, 0}}) {
        ERfTestCmd_StartPuschTxCaV5_ReqParam request{};
        executor->SetupLtePuschTxCmd(testCase_, c.subCase, 7, c.power, &request, c.continuous,
                                     c.syncFree);
        uint8_t bytes[84];
        std::memcpy(bytes, &request, sizeof bytes);
        auto u16 = [&](size_t at) { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); };
        EXPECT_EQ(bytes[0], 1);     // one carrier
        EXPECT_EQ(u16(2), 4096);    // AFC DAC
        EXPECT_EQ(bytes[4], 1);     // forced
        EXPECT_EQ(bytes[6], 1);     // band
        EXPECT_EQ(bytes[7], 1);     // FDD
        EXPECT_EQ(u16(10), 19500);  // uplink
        EXPECT_EQ(bytes[14], 3);    // 10 MHz
        EXPECT_EQ(bytes[16], 12);   // RBs
        EXPECT_EQ(bytes[17], 1);    // 16QAM
        EXPECT_EQ(static_cast<int16_t>(u16(18)), X256(c.power));
        EXPECT_EQ(bytes[22], 1);      // A-MPR on
        EXPECT_EQ(u16(24), 7);        // route
        EXPECT_EQ(bytes[29], c.csr);  // CSR
        EXPECT_EQ(u16(30), 21400);    // downlink
        EXPECT_EQ(bytes[32], 0);      // no second carrier
    }
    // A TDD band keeps its configurations, unless sent continuously.
    SmartCharTestCase tdd = testCase_;
    tdd.band = 41;
    tdd.ulFrequency[0] = 25000;
    tdd.tddConfig = 3;
    tdd.tddSpecialSubframe = 7;
    for (uint8_t continuous : {0, 1}) {
        ERfTestCmd_StartPuschTxCaV5_ReqParam request{};
        executor->SetupLtePuschTxCmd(tdd, 1, 7, 10.0f, &request, continuous, 1);
        EXPECT_EQ(request.carriers[0].duplexMode, continuous);
        EXPECT_EQ(request.carriers[0].tddConfig, continuous ? 0 : 3);
        EXPECT_EQ(request.carriers[0].tddSfConfig, continuous ? 0 : 7);
        EXPECT_EQ(request.carriers[0].dlFrequency, 25000);  // same range start
    }
    // Two carriers: the second takes its own power, frequency, bandwidth and RBs, the first's
    // RB offset.
    SmartCharTestCase ca = testCase_;
    ca.caFlag = 1;
    ca.ulFrequency[1] = 19600;
    ca.ulBandwidth[1] = 5;
    ca.subCases[1].ulPower[1] = 7.0f;
    ca.subCases[1].rbLength[1] = 6;
    ca.subCases[1].rbOffset = 2;
    ERfTestCmd_StartPuschTxCaV5_ReqParam request{};
    executor->SetupLtePuschTxCmd(ca, 1, 7, 10.0f, &request, 0, 0);
    EXPECT_EQ(request.ulCCNum, 2);
    EXPECT_EQ(request.isforcemode, 0);
    EXPECT_EQ(request.carriers[1].txPowerValue, 7 * 256);
    EXPECT_EQ(request.carriers[1].ulFrequency, 19600);
    EXPECT_EQ(request.carriers[1].ulBandwidth, 2);
    EXPECT_EQ(request.carriers[1].vrbLength, 6);
    EXPECT_EQ(request.carriers[1].vrbStart, 2);
    EXPECT_EQ(request.carriers[1].cellId, 1);
    EXPECT_EQ(request.carriers[1].dlFrequency, 0);
}

// The instrument reads what the PA sends (its truth at the commanded power, error included):
// exactly without noise; with noise within the averaged spread, and not exactly.
TEST_F(SmartCharExecutorTest, TxPowerIsThePaOutputAsTheInstrumentSeesIt) {
    for (double noise : {0.0, 0.3}) {
        SCOPED_TRACE(noise);
        quorsim::etdpd::Knobs knobs = quorsim::etdpd::KnobsOf(Id());
        knobs.aclrNoiseDb = noise;
        quorsim::etdpd::SetKnobs(Id(), knobs);
        auto executor = Executor();
        const uint16_t average = 25;
        int exact = 0;
        for (uint16_t k = 0; k < 3; ++k) {
            quorsim::journal::Clear();
            S_LTE_ET_TUNING_RESULT result{};
            executor->StartLteTxPowerMeasurement(testCase_, k, kEtRoute, average, 1, &result);
            const double truth = TruthAt(1, kEtRoute, kUlKhz, kRbs, kCfgPowers[k]).txPowerDbm;
            EXPECT_NEAR(result.txPowerDbm, truth, noise == 0.0 ? 1e-9 : 4 * noise / 5);
            exact += std::fabs(result.txPowerDbm - truth) < 1e-9 ? 1 : 0;
            // The model adds the route's own error: what comes back is not the command.
            const auto pusch = Calls("QUOR_ERf_TxPusch_V5_r");
            ASSERT_EQ(pusch.size(), 2u);  // the executor's and the truth's
            EXPECT_NE(pusch[0].fields.find("ulFrequency=19500 power=" +
                                           std::to_string(X256(kCfgPowers[k]))),
                      std::string::npos)
                << pusch[0].fields;
        }
        EXPECT_EQ(exact, noise == 0.0 ? 3 : 0);
        EXPECT_FALSE(OnAir());
    }
    // A later utility on the same handle (the executor's own) asks the phone nothing.
    quorsim::journal::Clear();
    auto again = Executor();
    EXPECT_EQ(Sent(kV9Count) + Sent(smart_char_testing::kV9Data) + Sent(kBandInfoCount), 0u);
}

// A long cable the instrument compensates a little short: the reading is the PA's output less
// what the compensation misses.
TEST_F(SmartCharExecutorTest, LossyCompensatedCable) {
    quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, 1, 0, 0);  // band 1's Tx connection
    quorsim::rf::SetTrueLoss(Id(), 0, 0, {{17000, 5.0}, {22000, 5.0}});
    quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, 1, 0, quorsim::ports::kEveryCarkit,
                                {{17000, 4.6}, {22000, 4.6}});
    ASSERT_EQ(platform::VANTIX_LTE_ConfigCableLoss_r(Id(), 1, 0, 0), 0);
    const double missed = quorsim::rf::TrueLossDb(Id(), 0, 0, 19500) -
                          quorsim::rf::ConfiguredLossDb(Id(), quorsim::SimRat::kLte, 0, 19500);
    ASSERT_NEAR(missed, 0.4, 1e-9);
    auto executor = Executor();
    S_LTE_ET_TUNING_RESULT result{};
    executor->StartLteTxPowerMeasurement(testCase_, 1, kEtRoute, 1, 0, &result);
    const quorsim::etdpd::Readings truth = TruthAt(1, kEtRoute, kUlKhz, kRbs, 10.0);
    EXPECT_NEAR(result.txPowerDbm, truth.txPowerDbm - missed, 1e-9);
    // The spur is an absolute level too: it moves with the link, its distance from the
    // carrier does not.
    SmartCharSpurSettings spur;
    spur.flOffsetMhz[3][0] = -20;
    spur.flOffsetMhz[3][1] = -12;
    spur.frOffsetMhz[3][0] = 12;
    spur.frOffsetMhz[3][1] = 20;
    S_EN_ET_SPUR_RESULT leak{};
    executor->StartLteSpurMeasurement(testCase_, spur, 1, kEtRoute, 0, &leak);
    EXPECT_NEAR(leak.leftDbm, truth.txPowerDbm + truth.aclrDbc[0] - 0.5 * 12 - missed, 1e-9);
    EXPECT_NEAR(leak.rightDbm, truth.txPowerDbm + truth.aclrDbc[1] - 0.5 * 12 - missed, 1e-9);
}

// The spur windows of an LTE carrier at 1800 MHz with FL offsets -10/-5 MHz are 1790 and
// 1795 MHz, sent in kHz; the worst spur is the PA's leakage there.
TEST_F(SmartCharExecutorTest, SpurWindowsAndReading) {
    auto executor = Executor();
    SmartCharTestCase band3 = testCase_;
    band3.band = 3;
    band3.ulFrequency[0] = 18000;
    SmartCharSpurSettings spur;
    spur.expectedPower = 20;
    spur.sweepTimeMs = 10;
    spur.flOffsetMhz[3][0] = -10;
    spur.flOffsetMhz[3][1] = -5;
    spur.frOffsetMhz[3][0] = 5;
    spur.frOffsetMhz[3][1] = 10;
    executor->TxSpurPreSetting(4, -10, 100, 300);
    S_EN_ET_SPUR_RESULT result{};
    executor->StartLteSpurMeasurement(band3, spur, 1, 2, 0, &result);
    const auto fetch = Calls("VANTIX_EN_ET_Tuning_TxSpurFetch_r");
    ASSERT_EQ(fetch.size(), 1u);
    EXPECT_NE(fetch[0].fields.find("rat=0 band=3 fl=1790000/1795000 fr=1805000/1810000 sweep=10"),
              std::string::npos)
        << fetch[0].fields;
    const auto config = Calls("VANTIX_EN_ET_Tuning_TxSpurConfig_r");
    ASSERT_EQ(config.size(), 1u);
    EXPECT_NE(config[0].fields.find("average=4 mixer=-10 rbw=100 vbw=300"), std::string::npos);
    // Sent continuously without CSR, and stopped.
    const auto pusch = Calls("QUOR_ERf_TxPusch_V5_r");
    ASSERT_EQ(pusch.size(), 1u);
    EXPECT_FALSE(OnAir());
    const quorsim::etdpd::Readings truth = TruthAt(3, 2, 1800000, kRbs, 10.0);
    EXPECT_NEAR(result.leftDbm, truth.txPowerDbm + truth.aclrDbc[0] - 0.5 * 5, 1e-9);
    EXPECT_NEAR(result.rightDbm, truth.txPowerDbm + truth.aclrDbc[1] - 0.5 * 5, 1e-9);

    // With noise the presetting's sixteen sweeps narrow it to a quarter.
    quorsim::etdpd::Knobs knobs = quorsim::etdpd::KnobsOf(Id());
    knobs.aclrNoiseDb = 0.4;
    quorsim::etdpd::SetKnobs(Id(), knobs);
    executor->TxSpurPreSetting(16, -10, 100, 300);
    int exact = 0;
    for (int run = 0; run < 4; ++run) {
        executor->StartLteSpurMeasurement(band3, spur, 1, 2, 0, &result);
        const double left = truth.txPowerDbm + truth.aclrDbc[0] - 0.5 * 5;
        EXPECT_NEAR(result.leftDbm, left, 4 * 0.1);
        exact += std::fabs(result.leftDbm - left) < 1e-9 ? 1 : 0;
    }
    EXPECT_EQ(exact, 0);
}

// The supply's current while the PUSCH runs: the smallest of the samples; with noise below
// the truth by at most the spread, and none asked for is no measurement.
TEST_F(SmartCharExecutorTest, CurrentIsTheSmallestSample) {
    auto executor = Executor();
    const double truthMa = 1000.0 * TruthAt(1, kEtRoute, kUlKhz, kRbs, 10.0).currentA;
    EXPECT_NEAR(executor->StartLteCurrentMeasurement(testCase_, 1, kEtRoute, 3, 0), truthMa, 1e-6);
    EXPECT_EQ(Sent("VANTIX_PSU_MeasureCurrent_r"), 3u);
    EXPECT_FALSE(OnAir());

    quorsim::etdpd::Knobs knobs = quorsim::etdpd::KnobsOf(Id());
    knobs.currentNoiseMa = 2.0;
    quorsim::etdpd::SetKnobs(Id(), knobs);
    const double noisy = executor->StartLteCurrentMeasurement(testCase_, 1, kEtRoute, 8, 0);
    EXPECT_LT(noisy, truthMa);  // the least of eight draws lies below the middle
    EXPECT_GT(noisy, truthMa - 4 * 2.0);

    const size_t pusch = Sent("QUOR_ERf_TxPusch_V5_r");
    try {
        executor->StartLteCurrentMeasurement(testCase_, 1, kEtRoute, 0, 0);
        ADD_FAILURE() << "no sample is no current";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 3000);
        EXPECT_EQ(owner_.GetCode(), 3000);
    }
    EXPECT_EQ(Sent("QUOR_ERf_TxPusch_V5_r"), pusch);
}

TEST_F(SmartCharExecutorTest, PauseShowsTwoBoxesPerMeasurement) {
    auto executor = Executor();
    executor->EnablePause();
    S_LTE_ET_TUNING_RESULT result{};
    executor->StartLteTxPowerMeasurement(testCase_, 1, kEtRoute, 1, 0, &result);
    executor->StartLteCurrentMeasurement(testCase_, 1, kEtRoute, 1, 0);
    EXPECT_EQ(g_boxes, (std::vector<std::string>{
                           "Test:Pause before LTE PUSCH TX", "Test:Pause after LTE PUSCH TX",
                           "Test:Pause before LTE PUSCH TX", "Test:Pause after LTE PUSCH TX"}));
}

// Each call of a measurement fails on its own: the measurement ends with the call's failure
// (never a pass) on the owner's status, and the phone is off the air afterwards whenever the
// stop itself still works.
TEST_F(SmartCharExecutorTest, EachCallFailing) {
    struct Case {
        const char* measurement;
        const char* function;
        int result;
        int32_t code;
    };
    const Case cases[] = {
        {"power", "VANTIX_LTE_ET_TUNING_V7_Initiate_r", 1, 5011},
        {"power", "QUOR_ERf_TxPusch_V5_r", 9, 4001},
        {"power", "VANTIX_LTE_ET_TUNING_V7_FetchResult_r", -1, 5002},
        {"power", "VANTIX_LTE_ET_TUNING_V7_FetchResult_r", 1, 5011},
        {"power", "VANTIX_LTE_ET_TUNING_V7_FetchResult_r", -2, 5011},
        {"power", "QUOR_ERf_StopTestMode_r", 9, 4001},
        {"spur", "VANTIX_EN_ET_Tuning_TxSpurConfig_r", 1, 5011},
        {"spur", "QUOR_ERf_TxPusch_V5_r", 9, 4001},
        {"spur", "VANTIX_EN_ET_Tuning_TxSpurFetch_r", -1, 5002},
        {"spur", "VANTIX_EN_ET_Tuning_TxSpurFetch_r", 3, 5011},
        {"spur", "QUOR_ERf_StopTestMode_r", 9, 4001},
        {"current", "QUOR_ERf_TxPusch_V5_r", 9, 4001},
        {"current", "VANTIX_PSU_MeasureCurrent_r", 1, 5011},
        {"current", "QUOR_ERf_StopTestMode_r", 9, 4001},
    };
    auto executor = Executor();
    SmartCharSpurSettings spur;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.measurement) + " " + c.function + " " +
                     std::to_string(c.result));
        owner_ = CQuorErrorStatus();
        quorsim::failures::Clear();
        ASSERT_EQ(platform::QUOR_ERf_StopTestMode_r(Id(), 5000), 0);  // off the air before
        quorsim::failures::Inject({c.function, 1, 1, Id(), c.result, "refused", 5011});
        int32_t code = 0;
        try {
            if (std::string(c.measurement) == "power") {
                S_LTE_ET_TUNING_RESULT result{};
                executor->StartLteTxPowerMeasurement(testCase_, 1, kEtRoute, 1, 0, &result);
            } else if (std::string(c.measurement) == "spur") {
                executor->TxSpurPreSetting(1, 0, 0, 0);
                S_EN_ET_SPUR_RESULT result{};
                executor->StartLteSpurMeasurement(testCase_, spur, 1, kEtRoute, 0, &result);
            } else {
                executor->StartLteCurrentMeasurement(testCase_, 1, kEtRoute, 2, 0);
            }
        } catch (const CQuorErrorStatus& e) {
            code = e.GetCode();
        }
        EXPECT_EQ(quorsim::failures::Pending(), 0u);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(owner_.GetCode(), c.code);
        if (std::string(c.function) != "QUOR_ERf_StopTestMode_r") {
            // Whatever failed, nothing is left on the air.
            EXPECT_FALSE(OnAir());
        }
    }
}

TEST_F(SmartCharExecutorTest, AStopThatFailsAfterAFailedMeasurementLeavesTheMeasurementsCode) {
    // The fetch finds no signal (5002) or the supply refuses (the instrument's 5011), and the
    // stop that follows is refused too: the owner learns of the measurement's failure, the same
    // in its status as in what is thrown.
    struct Case {
        const char* measurement;
        const char* function;
        int result;
        int32_t code;
    };
    const Case cases[] = {
        {"power", "VANTIX_LTE_ET_TUNING_V7_FetchResult_r", -1, 5002},
        {"spur", "VANTIX_EN_ET_Tuning_TxSpurFetch_r", -1, 5002},
        {"current", "VANTIX_PSU_MeasureCurrent_r", 1, 5011},
    };
    auto executor = Executor();
    SmartCharSpurSettings spur;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.measurement) + " " + c.function);
        owner_ = CQuorErrorStatus();
        quorsim::failures::Clear();
        ASSERT_EQ(platform::QUOR_ERf_StopTestMode_r(Id(), 5000), 0);
        quorsim::failures::Inject({c.function, 1, 1, Id(), c.result, "refused", 5011});
        quorsim::failures::Inject({"QUOR_ERf_StopTestMode_r", 1, 1, Id(), 9, "refused", 5011});
        int32_t code = 0;
        try {
            if (std::string(c.measurement) == "power") {
                S_LTE_ET_TUNING_RESULT result{};
                executor->StartLteTxPowerMeasurement(testCase_, 1, kEtRoute, 1, 0, &result);
            } else if (std::string(c.measurement) == "spur") {
                S_EN_ET_SPUR_RESULT result{};
                executor->StartLteSpurMeasurement(testCase_, spur, 1, kEtRoute, 0, &result);
            } else {
                executor->StartLteCurrentMeasurement(testCase_, 1, kEtRoute, 2, 0);
            }
        } catch (const CQuorErrorStatus& e) {
            code = e.GetCode();
        }
        EXPECT_EQ(quorsim::failures::Pending(), 0u);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(owner_.GetCode(), c.code);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {
namespace {

// n78 at 3500 MHz, 100 MHz at 30 kHz, 100 RBs from RB 10, CP-QPSK, slot format 2.
constexpr const char* kNrCfg =
    "[Test Case 1]\nBAND Indicator=n78\nDownlink Bandwidth(MHz)=100\nUplink Bandwidth(MHz)=100\n"
    "Uplink SCS(KHz)=30\nUplink Frequency(1KHz)=3500000\nDownlink Power(dBm)=-60\n"
    "Uplink Power(dBm)=21.5\nRB Length=100\nRB offset=10\nUplink MCS=1\nSlot Format=2\n"
    "Tx Power Test Bit Map=1\nSEM Test Bit Map=1\n";

class SmartCharNrExecutorTest : public SmartCharPhoneTest {
  protected:
    void SetUp() override {
        SmartCharPhoneTest::SetUp();
        UseNrBand78();
        UseCfg(kNrCfg);
    }
};

// The NR request and the instrument's set-up as the phone and the instrument read them; the
// downlink is the phone's answer for the uplink and route.
TEST_F(SmartCharNrExecutorTest, RequestAndSetUpBytes) {
    CQuorErrorStatus owner;
    CMmrfSmartCharCmdExecutor executor(*Handle(), Id(), 32, kSmartCharOpDpd, &owner);
    ASSERT_FALSE(executor.Util().IsLte());
    SmartCharTestCase t;
    executor.Util().ParseTestCaseFromFile("Test Case 1", 0, false, &t);
    for (uint8_t syncFree : {0, 1}) {
        NRfTestCmd_StartPuschTxCaV7 request{};
        executor.SetupNrPuschTxCmd(t, 0, 9, 21.5f, syncFree, &request);
        uint8_t b[96];
        std::memcpy(b, &request, sizeof b);
        auto u16 = [&](size_t at) { return static_cast<uint32_t>(b[at] | b[at + 1] << 8); };
        auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
        EXPECT_EQ(b[0], 1);
        EXPECT_EQ(u16(4), 78u);
        EXPECT_EQ(b[6], 2);
        EXPECT_EQ(u32(8), 3500000u);
        EXPECT_EQ(u32(16), 100000u);
        EXPECT_EQ(u16(20), 10u);
        EXPECT_EQ(u16(22), 100u);
        EXPECT_EQ(u32(24), 1u);  // 30 kHz
        EXPECT_EQ(u32(28), 1u);
        EXPECT_EQ(static_cast<int16_t>(u16(32)), 5504);  // 21.5 x 256
        EXPECT_EQ(u16(42), 9u);
        EXPECT_EQ(b[44], syncFree ? 0 : 1);
    }
    S_NR_ET_TUNING_SETUP setup{};
    executor.SetupNrInsCmd(t, 0, 9, 20.5f, 1, 1, &setup);
    const auto query = Calls("QUOR_NRf_GetPuschTxDLFreq_V7_r");
    ASSERT_EQ(query.size(), 1u);
    EXPECT_NE(query[0].fields.find("band=78 ul=3500000 route=9"), std::string::npos);
    EXPECT_EQ(setup.txPower, 1);
    EXPECT_EQ(setup.sem, 1);
    EXPECT_EQ(setup.aclr, 0);
    EXPECT_EQ(setup.band, 78);
    EXPECT_EQ(setup.dlFrequencyKhz, 3500000u);  // TDD: the uplink's own
    EXPECT_FLOAT_EQ(setup.expectedPower, 20.5f);
    EXPECT_FLOAT_EQ(setup.dlPower, -60.0f);
    EXPECT_EQ(setup.fdd, 0);
    EXPECT_EQ(setup.scs, 1);
    EXPECT_EQ(setup.bandwidthMhz, 100);
    EXPECT_EQ(setup.rbOffset, 10);
    EXPECT_EQ(setup.rbLength, 100);
    EXPECT_EQ(setup.slotFormat, 2);
    EXPECT_EQ(setup.capabilityFlag, 1);

    // A refused downlink query is the phone's failure, on the owner's status.
    quorsim::failures::Inject({"QUOR_NRf_GetPuschTxDLFreq_V7_r", 1, 1, Id(), 9, "no downlink"});
    try {
        executor.SetupNrInsCmd(t, 0, 9, 20.5f, 1, 1, &setup);
        ADD_FAILURE() << "the query was refused";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 4001);
        EXPECT_EQ(owner.GetCode(), 4001);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
