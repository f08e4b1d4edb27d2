// The NR FR2 chamber: the phone radiates its PUSCH through a head and beam of its antenna
// module, the SP6T switch routes one horn to the instrument, and the instrument compensates
// the over-the-air loss it was configured with. Expected values come from the module and loss
// truth set here and the formulas of quorsim/fr2.h.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "quorsim/fr2.h"
#include "quorsim/lte_nr_modes.h"
#include "sim/nsft/fr2_chamber_support.h"
#include "sim/nsft/nsft_truth_support.h"

namespace quorsim_test {
namespace {

using namespace QUORCalibrationLibrary;

constexpr int kBand = 257;
constexpr std::uint32_t kRfKhz = 28000000;
constexpr std::uint32_t kLoKhz = 19600000;  // the phone's uplink LO of the band: IF 8.4 GHz
constexpr int kHead = 1;
// Head 1: V on instrument port 1 and SP6T port 3, H on port 2 and SP6T port 4.
constexpr unsigned kSwitchV = 3;
constexpr unsigned kSwitchH = 4;
constexpr double kLossV = 37.5;  // the chamber's true uplink loss of head 1, each polarisation
constexpr double kLossH = 36.0;
constexpr float kTarget = 12.0f;
constexpr double kBackoffV = 1.3;  // carried as trunc(256 x 1.3) = 332
constexpr double kBackoffH = 0.5;  // 128
const quorsim::Fr2PolarTruth kTruthV{4, 0.7, 3.0, 24.0};
const quorsim::Fr2PolarTruth kTruthH{5, -0.4, 3.0, 20.0};

class Fr2NsftBenchTest : public BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        SetPlainTruth(truth);
        truth.crystal.ppbPerDacStep = 0.0;  // 300 ppb at every DAC
        quorsim::truth::Set(0, truth);
        quorsim::lte_nr_modes::ModeProfile profile = quorsim::lte_nr_modes::Profile(0);
        profile.nrLocalOscillators = {{kBand, 0, kLoKhz}, {kBand, 1, kLoKhz}};
        quorsim::lte_nr_modes::SetProfile(0, profile);
        quorsim::fr2::SetPolarTruth(0, kHead, 0, kTruthV);
        quorsim::fr2::SetPolarTruth(0, kHead, 1, kTruthH);
        quorsim::fr2::SetOtaLossTruth(0, kBand, kHead, 0, 0, kLossV);
        quorsim::fr2::SetOtaLossTruth(0, kBand, kHead, 1, 0, kLossH);
        // The instrument's table knows both uplink losses and the downlink's 35 + head.
        quorsim::fr2::SetInstrumentOtaLoss(0, kBand, kHead, 0, 0, kLossV);
        quorsim::fr2::SetInstrumentOtaLoss(0, kBand, kHead, 1, 0, kLossH);
        quorsim::fr2::SetInstrumentOtaLoss(0, kBand, kHead, 0, 1, 36.0);
        quorsim::fr2::SetInstrumentOtaLoss(0, kBand, kHead, 1, 1, 36.0);
    }

    static bool Switch(unsigned port) { return Fr2SelectSwitchPort(0, port); }
    // Routes a polarisation of the head to the analyser with its OTA loss in force.
    static void Route(int polarisation, unsigned port) {
        ASSERT_TRUE(Switch(port));
        ASSERT_EQ(platform::VANTIX_NRFR2_SetRfPortSetting(
                      0, static_cast<unsigned short>(1 + polarisation), 1, 0),
                  0);
        const auto p = static_cast<unsigned char>(polarisation);
        ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_ConfigOTALoss_r(0, kBand, kHead, p, 1), 0);
        ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_ConfigOTALoss_r(0, kBand, kHead, p, 0), 0);
    }
    static NrFr2TradTxStepConfig Config(std::uint32_t khz = kRfKhz, float syncDbm = -60.0f,
                                        std::uint8_t mcs = 0) {
        NrFr2TradTxStepConfig config{};
        config.band = kBand;
        config.ulFrequencyKhz = config.dlSyncFrequencyKhz = khz;
        config.targetPowerDbm = kTarget;
        config.dlSyncPowerDbm = syncDbm;
        config.mcsMode = mcs;
        config.bandwidthMhz = 100;
        config.rbLength = 66;
        return config;
    }
    static int Pusch(int beam, std::uint32_t* syncStatus = nullptr, int head = kHead) {
        QUOR_NR_FR2_PUSCH_TX_REQ request{};
        request.one0 = 1;
        request.mode = 1;
        request.headIdx = static_cast<std::uint16_t>(head);
        request.txBeamIdx = static_cast<std::uint8_t>(beam);
        request.bandNo = kBand;
        request.backoffV256 = static_cast<std::int16_t>(std::trunc(256 * kBackoffV));
        request.backoffH256 = static_cast<std::int16_t>(std::trunc(256 * kBackoffH));
        request.rbLength = 66;
        request.ulFrequencyKhz = kRfKhz;
        QUOR_NR_FR2_PUSCH_TX_CNF confirm{};
        const int result = platform::QUOR_NRf_FR2_TxPusch_V8_r(0, 10000, &request, &confirm);
        if (syncStatus != nullptr) {
            *syncStatus = confirm.syncStatus;
        }
        return result;
    }
    static NrFr2TradTxResult Fetch(const NrFr2TradTxStepConfig& config, int expectedResult = 0) {
        NrFr2TradTxResult result{};
        EXPECT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_TxFetch_r(0, &config, &result) == 0,
                  expectedResult == 0);
        return result;
    }
    // The EIRP the truth gives for a polarisation on a beam.
    static double Eirp(const quorsim::Fr2PolarTruth& truth, double backoffDb, int beam) {
        const double wanted = kTarget - std::trunc(256 * backoffDb) / 256;
        return std::min(wanted + truth.eirpErrorDb - 3.0 * std::abs(beam - truth.bestBeam),
                        truth.maxEirpDbm);
    }
};

TEST_F(Fr2NsftBenchTest, ThePortMapPutsEachHeadsPolarisationsOnTheirPorts) {
    for (unsigned head = 0; head < 3; ++head) {
        for (unsigned pol = 0; pol < 2; ++pol) {
            unsigned short instrument = 0, sp6t = 0;
            ASSERT_EQ(platform::VANTIX_NRFR2_GetInstSwitchPort_r(0, head, pol, &instrument, &sp6t),
                      0);
            EXPECT_EQ(instrument, 1 + pol);
            EXPECT_EQ(sp6t, 1 + 2 * head + pol);
        }
    }
    unsigned short instrument = 0, sp6t = 0;
    EXPECT_NE(platform::VANTIX_NRFR2_GetInstSwitchPort_r(0, 3, 0, &instrument, &sp6t), 0);
}

TEST_F(Fr2NsftBenchTest, EachBeamAndPolarisationReadsItsEirpThroughTheCompensatedLoss) {
    struct Case {
        int polarisation;
        unsigned port;
        int beam;
        double expectedDbm;
    };
    // 4 and 5 are the best beams; each index away costs 3 dB; H compresses at 20 dBm.
    const Case cases[] = {
        {0, kSwitchV, 4, Eirp(kTruthV, kBackoffV, 4)},
        {0, kSwitchV, 2, Eirp(kTruthV, kBackoffV, 2)},
        {1, kSwitchH, 5, Eirp(kTruthH, kBackoffH, 5)},
        {1, kSwitchH, 7, Eirp(kTruthH, kBackoffH, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beam);
        Route(c.polarisation, c.port);
        const NrFr2TradTxStepConfig config = Config();
        ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_TxInit_r(0, &config), 0);
        std::uint32_t sync = 9;
        ASSERT_EQ(Pusch(c.beam, &sync), 0);
        EXPECT_EQ(sync, 0u);
        const NrFr2TradTxResult result = Fetch(config);
        EXPECT_NEAR(result.txPowerDbm, c.expectedDbm, 1e-9);
        EXPECT_NEAR(result.frequencyErrorPpm, 0.3, 1e-6);
        EXPECT_NEAR(result.iqOffsetDb, -40.0, 1e-6);
        EXPECT_TRUE(result.iqImbalanceNotAvailable);
        EXPECT_TRUE(std::isnan(result.iqImbalanceGainDb));
    }
    // The wanted V power is 10.7 dBm, 1.3 dB short of the target before the module's error.
    EXPECT_NEAR(cases[0].expectedDbm, 12.0 - 332.0 / 256 + 0.7, 1e-9);
}

TEST_F(Fr2NsftBenchTest, QualityDegradesAsTheModuleNearsItsCompressionPoint) {
    Route(0, kSwitchV);
    const NrFr2TradTxStepConfig config = Config();
    ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_TxInit_r(0, &config), 0);
    ASSERT_EQ(Pusch(4), 0);
    const NrFr2TradTxResult low = Fetch(config);  // 11.4 dBm: 12.6 dB below 24 dBm
    // The same EIRP through a module that compresses 2 dB above it: 4 dB past its EVM knee
    // (6 dB below compression) and 6 dB past its ACLR knee (8 dB below).
    const double eirp = Eirp(kTruthV, kBackoffV, 4);
    quorsim::fr2::SetPolarTruth(0, kHead, 0, {4, 0.7, 3.0, eirp + 2.0});
    const NrFr2TradTxResult high = Fetch(config);
    EXPECT_NEAR(high.txPowerDbm, low.txPowerDbm, 1e-9);
    EXPECT_NEAR(high.dataEvmPct - low.dataEvmPct, 0.5 * 4.0, 1e-9);
    EXPECT_NEAR(high.aclrLowerDb - low.aclrLowerDb, 0.8 * 6.0, 1e-9);
    EXPECT_NEAR(high.aclrUpperDb - low.aclrUpperDb, 0.8 * 6.0, 1e-9);
    // Past the compression point the EIRP stops at it.
    quorsim::fr2::SetPolarTruth(0, kHead, 0, {4, 0.7, 3.0, 9.0});
    EXPECT_NEAR(Fetch(config).txPowerDbm, 9.0, 1e-9);
}

TEST_F(Fr2NsftBenchTest, TheLossInForceIsTheInstrumentsTableForWhatItWasLastConfiguredWith) {
    Route(0, kSwitchV);
    const NrFr2TradTxStepConfig config = Config();
    ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_TxInit_r(0, &config), 0);
    ASSERT_EQ(Pusch(4), 0);
    const double eirp = Eirp(kTruthV, kBackoffV, 4);
    EXPECT_NEAR(Fetch(config).txPowerDbm, eirp, 1e-9);
    // A stale configuration (H's 36 dB) leaves V's 37.5 dB short by 1.5 dB.
    ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_ConfigOTALoss_r(0, kBand, kHead, 1, 0), 0);
    EXPECT_NEAR(Fetch(config).txPowerDbm, eirp - 1.5, 1e-9);
    // A table that misses the truth by 0.8 dB reads 0.8 dB off.
    quorsim::fr2::SetInstrumentOtaLoss(0, kBand, kHead, 0, 0, kLossV - 0.8);
    ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_ConfigOTALoss_r(0, kBand, kHead, 0, 0), 0);
    EXPECT_NEAR(Fetch(config).txPowerDbm, eirp - 0.8, 1e-9);
}

TEST_F(Fr2NsftBenchTest, TheWrongSwitchPortPortFunctionOrTuningSeesNoSignal) {
    Route(0, kSwitchV);
    NrFr2TradTxStepConfig config = Config();
    ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_TxInit_r(0, &config), 0);
    ASSERT_EQ(Pusch(4), 0);
    // Head 0's V horn (SP6T port 1) hears nothing of head 1.
    ASSERT_TRUE(Switch(1));
    NrFr2TradTxResult result = Fetch(config, 1);
    EXPECT_TRUE(std::isnan(result.txPowerDbm));
    EXPECT_TRUE(std::isnan(result.dataEvmPct));
    S_INSTRUMENT_ERROR_STATUS_RECORD record{};
    ASSERT_EQ(platform::VANTIX_Common_GetLastError_r(0, &record), 0);
    EXPECT_NE(record.code, 0u);
    // Back on V with the port set to generate: no analyser.
    ASSERT_TRUE(Switch(kSwitchV));
    ASSERT_EQ(platform::VANTIX_NRFR2_SetRfPortSetting(0, 1, 0, 1), 0);
    EXPECT_TRUE(std::isnan(Fetch(config, 1).txPowerDbm));
    ASSERT_EQ(platform::VANTIX_NRFR2_SetRfPortSetting(0, 1, 1, 0), 0);
    EXPECT_NEAR(Fetch(config).txPowerDbm, Eirp(kTruthV, kBackoffV, 4), 1e-9);
    // An analyser tuned 1 MHz away.
    config.ulFrequencyKhz += 1000;
    ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_TxInit_r(0, &config), 0);
    EXPECT_TRUE(std::isnan(Fetch(config, 1).txPowerDbm));
}

TEST_F(Fr2NsftBenchTest, InAifOnlyModeTheInstrumentMustListenAtThePhonesIf) {
    const std::uint32_t ifKhz = kRfKhz - kLoKhz;
    QUOR_NR_AIF_FREQUENCY_REQ query{kBand, 0, 0, kRfKhz};
    QUOR_NR_AIF_FREQUENCY_CNF answer{};
    ASSERT_EQ(platform::QUOR_NRf_QueryAifFrequency_r(0, 10000, &query, &answer), 0);
    EXPECT_EQ(answer.ifFrequencyKhz, ifKhz);
    const QUOR_MMRF_ENVIRONMENT_REQ aif{1};
    ASSERT_EQ(platform::QUOR_MMRf_Set_Environment_r(0, 10000, &aif), 0);
    Route(0, kSwitchV);
    // Tuned to the RF the phone no longer sends there: no sync, no signal.
    NrFr2TradTxStepConfig config = Config();
    ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_TxInit_r(0, &config), 0);
    std::uint32_t sync = 0;
    EXPECT_NE(Pusch(4, &sync), 0);
    EXPECT_EQ(sync, 2u);
    config = Config(ifKhz);
    ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_TxInit_r(0, &config), 0);
    ASSERT_EQ(Pusch(4, &sync), 0);
    EXPECT_NEAR(Fetch(config).txPowerDbm, Eirp(kTruthV, kBackoffV, 4), 1e-9);
    // The phone's frequency error is still that of its RF carrier.
    EXPECT_NEAR(Fetch(config).frequencyErrorPpm, 0.3, 1e-6);
}

TEST_F(Fr2NsftBenchTest, SyncNeedsTheDownlinkOnTheHeadAboveSensitivity) {
    Route(0, kSwitchV);
    std::uint32_t sync = 0;
    EXPECT_NE(Pusch(4, &sync), 0) << "no downlink before the Tx set-up";
    EXPECT_EQ(sync, 2u);
    // -72 dBm less 36 dB plus the configured 36 dB: -72 dBm at the head.
    NrFr2TradTxStepConfig config = Config(kRfKhz, -72.0f);
    ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_TxInit_r(0, &config), 0);
    EXPECT_EQ(Pusch(4, &sync), 0);
    // Uncompensated, the same downlink arrives at -108 dBm, 9 dB below the -99 dBm sensitivity.
    quorsim::fr2::SetInstrumentOtaLoss(0, kBand, kHead, 0, 1, 0.0);
    ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_ConfigOTALoss_r(0, kBand, kHead, 0, 1), 0);
    EXPECT_NE(Pusch(4, &sync), 0);
    EXPECT_EQ(sync, 2u);
    // -64 dBm uncompensated arrives at -100 dBm, within 3 dB of sensitivity.
    config = Config(kRfKhz, -64.0f);
    ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_TxInit_r(0, &config), 0);
    EXPECT_EQ(Pusch(4, &sync), 0);
    // The switch on head 2: the phone's head 1 hears nothing.
    ASSERT_TRUE(Switch(5));
    EXPECT_NE(Pusch(4, &sync), 0);
    EXPECT_EQ(sync, 2u);
}

TEST_F(Fr2NsftBenchTest, PowerNoiseAveragesOutAroundTheTruth) {
    quorsim::rf::SetNoise({0.3, 0.0, 0.0, 0.2});
    Route(1, kSwitchH);
    const NrFr2TradTxStepConfig config = Config();
    ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_TxInit_r(0, &config), 0);
    ASSERT_EQ(Pusch(5), 0);
    constexpr int kReadings = 64;
    double sum = 0.0, squares = 0.0;
    for (int i = 0; i < kReadings; ++i) {
        const double dbm = Fetch(config).txPowerDbm;
        sum += dbm;
        squares += dbm * dbm;
    }
    const double mean = sum / kReadings;
    const double sigma = std::sqrt(squares / kReadings - mean * mean);
    EXPECT_NEAR(mean, Eirp(kTruthH, kBackoffH, 5), 4 * 0.3 / std::sqrt(kReadings));
    EXPECT_NEAR(sigma, 0.3, 0.1);
}

TEST_F(Fr2NsftBenchTest, TheSwitchTakesItsCountOfSetCommandsAndEachKnobFailsHonestly) {
    for (int needed : {1, 2, 3}) {
        SCOPED_TRACE(needed);
        quorsim::fr2::SetChamberFaults(0, {needed, false});
        const unsigned port = 1 + static_cast<unsigned>(needed);
        for (int command = 1; command <= needed; ++command) {
            ASSERT_EQ(platform::VANTIX_NRFR2_SetSwitchSetting(0, port), 0);
            unsigned status = 9;
            ASSERT_EQ(platform::VANTIX_NRFR2_GetSwitchPortStatus(0, port, &status), 0);
            EXPECT_EQ(status, command == needed ? 1u : 0u) << command;
        }
    }
    // A switch that never moves, and one whose status query fails with its error record.
    quorsim::fr2::SetChamberFaults(0, {0, false});
    EXPECT_FALSE(Switch(1));
    quorsim::fr2::SetChamberFaults(0, {1, true});
    unsigned status = 9;
    EXPECT_NE(platform::VANTIX_NRFR2_GetSwitchPortStatus(0, 1, &status), 0);
    EXPECT_EQ(status, 0u);
    S_INSTRUMENT_ERROR_STATUS_RECORD record{};
    ASSERT_EQ(platform::VANTIX_Common_GetLastError_r(0, &record), 0);
    EXPECT_NE(record.code, 0u);
    EXPECT_NE(platform::VANTIX_NRFR2_SetSwitchSetting(0, 7), 0);
    quorsim::fr2::SetChamberFaults(0, {});

    // A bad head: the head check says 2 and the PUSCH fails; a good head checks 0.
    Route(0, kSwitchV);
    const NrFr2TradTxStepConfig config = Config();
    ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_TxInit_r(0, &config), 0);
    QUOR_NR_FR2_HEAD_CHECK_REQ check{kHead};
    QUOR_NR_FR2_HEAD_CHECK_CNF checked{9};
    ASSERT_EQ(platform::QUOR_NRf_FR2_HeadCheck_V8_r(0, 3000, &check, &checked), 0);
    EXPECT_EQ(checked.result, 0);
    quorsim::fr2::SetPhoneFaults(0, {true});
    ASSERT_EQ(platform::QUOR_NRf_FR2_HeadCheck_V8_r(0, 3000, &check, &checked), 0);
    EXPECT_EQ(checked.result, 2);
    EXPECT_NE(Pusch(4), 0);
    EXPECT_TRUE(std::isnan(Fetch(config, 1).txPowerDbm)) << "nothing radiates";
    quorsim::fr2::SetPhoneFaults(0, {});

    // An injected fetch failure leaves NaN and its error record; a stopped phone sends nothing.
    ASSERT_EQ(Pusch(4), 0);
    quorsim::failures::Inject({"VANTIX_NRFR2_TRAD_NSFT_TxFetch_r", 1, 1, 0, 5, "fetch", 5013});
    EXPECT_TRUE(std::isnan(Fetch(config, 5).txPowerDbm));
    ASSERT_EQ(platform::VANTIX_Common_GetLastError_r(0, &record), 0);
    EXPECT_EQ(record.code, 5013u);
    ASSERT_EQ(platform::QUOR_NRf_TestStop_V7_r(0, 5000), 0);
    EXPECT_TRUE(std::isnan(Fetch(config, 1).txPowerDbm));
    EXPECT_EQ(quorsim::failures::Pending(), 0u);
}

TEST_F(Fr2NsftBenchTest, TrainingOnTheDownlinkFindsTheModulesBestAwvsAndBeamsPerPolarisation) {
    quorsim::Fr2PolarTruth v = kTruthV;
    quorsim::Fr2PolarTruth h = kTruthH;
    for (std::uint8_t k = 0; k < 16; ++k) {
        v.bestAwv[k] = static_cast<std::uint8_t>(3 * k + 1);
        h.bestAwv[k] = static_cast<std::uint8_t>(200 - k);
    }
    quorsim::fr2::SetPolarTruth(0, kHead, 0, v);
    quorsim::fr2::SetPolarTruth(0, kHead, 1, h);
    QUOR_NR_FR2_AWV_TRAINING_REQ request{};
    request.one1 = 1;
    request.bandNo = kBand;
    request.frequencyKhz = kRfKhz;
    request.ten30 = 10;
    request.headIdx = kHead;
    QUOR_NR_FR2_CONVERT_TX_BEAM_REQ convert{4, 1};
    QUOR_NR_FR2_CONVERT_TX_BEAM_CNF converted{};
    ASSERT_EQ(platform::QUOR_NRf_FR2_Convert_tx_beam_r(0, 1000, &convert, &converted), 0);
    EXPECT_NE(converted.conversionResult, 0u) << "nothing trained yet";

    // No downlink yet, then one whose cell power falls 10 dB below the sync level.
    Route(0, kSwitchV);
    QUOR_NR_FR2_AWV_TRAINING_CNF trained{};
    EXPECT_NE(platform::QUOR_NRf_FR2_AwvTraining_V8_r(0, 60000, &request, &trained), 0);
    EXPECT_NE(platform::VANTIX_NRFR2_TRAD_NSFT_ChangeCellPower_r(0, -60.0), 0);
    NrFr2TradRxStepConfig downlink{};
    downlink.band = kBand;
    downlink.dlFrequencyKhz = kRfKhz;
    downlink.dlSyncPowerDbm = -60.0f;
    downlink.bandwidthMhz = 100;
    ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_RxInit_r(0, &downlink), 0);
    // -60 dBm - 36 dB + 36 dB; a cell at -140 dBm reaches the head at -140 dBm.
    ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_ChangeCellPower_r(0, -140.0), 0);
    EXPECT_EQ(platform::QUOR_NRf_FR2_AwvTraining_V8_r(0, 60000, &request, &trained), 11);
    EXPECT_EQ(trained.txBeamIdx, 0) << "a failed training fills nothing";
    ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_ChangeCellPower_r(0, -60.0), 0);
    ASSERT_EQ(platform::QUOR_NRf_FR2_AwvTraining_V8_r(0, 60000, &request, &trained), 0);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(trained.awvV[k], v.bestAwv[static_cast<std::size_t>(k)]) << k;
        EXPECT_EQ(trained.awvH[k], h.bestAwv[static_cast<std::size_t>(k)]) << k;
    }
    EXPECT_EQ(trained.txBeamIdx, 4);
    // Each polarisation's conversion of the trained index is its own best beam.
    for (unsigned pol : {0u, 1u}) {
        convert = {trained.txBeamIdx, pol};
        ASSERT_EQ(platform::QUOR_NRf_FR2_Convert_tx_beam_r(0, 1000, &convert, &converted), 0);
        EXPECT_EQ(converted.conversionResult, 0u);
        EXPECT_EQ(converted.convertedBeamIdx, pol == 0 ? 4 : 5);
    }
    // The converted H beam radiates H's best-beam EIRP.
    Route(1, kSwitchH);
    const NrFr2TradTxStepConfig config = Config();
    ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_TxInit_r(0, &config), 0);
    ASSERT_EQ(Pusch(converted.convertedBeamIdx), 0);
    EXPECT_NEAR(Fetch(config).txPowerDbm, Eirp(kTruthH, kBackoffH, 5), 1e-9);
    // Trained on head 1, so the switch on head 0 hears nothing to train on.
    ASSERT_TRUE(Switch(1));
    EXPECT_NE(platform::QUOR_NRf_FR2_AwvTraining_V8_r(0, 60000, &request, &trained), 0);
}

}  // namespace
}  // namespace quorsim_test
