// The NR FR2 step-mode test on the chamber. Head 1 radiates through its V and H elements to
// the horns of SP6T ports 3 and 4 (instrument ports 1 and 2); the module's truth holds the best
// beam of each polarisation and the best AWVs, the chamber the true over-the-air loss the
// instrument compensates. Expected powers and levels come from that truth and the CFG text,
// never from what the instrument or the phone answered.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "handle/flows/nr_nsft_flows.h"
#include "nsft/nr_fr2/nr_fr2_trad_v8_class.h"
#include "quorsim/control.h"
#include "quorsim/fr2.h"
#include "quorsim/lte_nr_modes.h"
#include "support/each_call_fails.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int kBand = 257;
constexpr int kHead = 1;
constexpr int kBestBeamV = 4;
constexpr int kBestBeamH = 6;
constexpr double kUplinkLossV = 37.5, kUplinkLossH = 38.5;
constexpr double kDownlinkLossV = 41.5, kDownlinkLossH = 40.0;
constexpr double kTargetDbm = 12.0;
constexpr double kBackoffDb = 1.3;
constexpr double kCellDbm = -72.0;
constexpr size_t kConversionItem = 26;  // fr2_tx_beam_index_conversion_support

const std::array<std::uint8_t, 16> kBestAwvV = {1, 2, 3, 4, 5, 6, 7, 0};
const std::array<std::uint8_t, 16> kBestAwvH = {7, 6, 5, 4, 3, 2, 1, 0};

// The PUSCH the module radiates on the polarisation's best beam: the target less the backoff
// as the phone takes it (1/256 dB, truncated toward zero).
double TruthTxDbm() {
    return kTargetDbm - std::trunc(256 * kBackoffDb) / 256;
}

// One TX case of n257 on head 1 with both polarisations at a 1.3 dB backoff; its power limits
// are target - backoff +- 0.2 dB. `beam` is either the beam-book search or fixed indexes.
std::string TxCase(const std::string& beam) {
    return "[FR2 NSFT TX Test Case_1]\nBAND Indicator = n257\nHead index = 1\n" + beam +
           "Uplink Bandwidth(MHz) = 100\nUplink SCS(KHz) = 120\n"
           "Uplink Frequency(1KHz) = 28000000\nExpected Power (dBm) = 12\n"
           "Uplink Backoff Power for Ant-V (dB) = 1.3\nUplink Backoff Power for Ant-H (dB) = 1.3\n"
           "Uplink MCS = 0\nRB offset = 0\nRB Length = 66\nTx Power Test Bit Map = 1\n"
           "EVM Test Bit Map = 0\nACLR Test Bit Map = 0\nSEM Test Bit Map = 0\n"
           "Flatness Test Bit Map = 0\nGain Error Test Bit Map = 0\n"
           "Phase Error Test Bit Map = 0\nCarrier Leakage Test Bit Map = 0\n"
           "IQ Imbalance Test Bit Map = 0\nTX Power Upper Bound (dBm) = 10.9\n"
           "TX Power Lower Bound (dBm) = 10.5\n";
}
const char kSearch[] =
    "Auto Beam Book Select = 1\nAnt-V TX Beam Book index = 0\nAnt-H TX Beam Book index = 0\n";

// One RX case on head 1 with the fixed AWVs 0 (V) and `awvH` (H), one step at -72 dBm with RSSI
// limits of +-1 dB around it.
std::string RxCase(int awvH = 1) {
    return "[RX AWV List]\nAWV0 = 1,2,3,4,5,6,7,0\nAWV1 = 7,6,5,4,3,2,1,0\n"
           "AWV2 = 0,0,0,0,0,0,0,0\n"
           "[FR2 NSFT RX Test Case_2]\nBAND Indicator = n257\nHead index = 1\n"
           "Ant-V AWV index = 0\nAnt-H AWV index = " +
           std::to_string(awvH) +
           "\nDownlink Bandwidth(MHz) = 100\nDownlink Frequency(1KHz) = 27900000\n"
           "Downlink SCS(KHz) = 120\nDownlink Power (dBm) = -72\nDownlink MCS = 1\n"
           "BER Test Bit Map = 1\nRSSI Test Bit Map = 1\nRSSI Upper Bound (dBm) = -71\n"
           "RSSI Lower Bound (dBm) = -73\n";
}
// A run quiet or under the bench's noise, and how close the figures must come to the truth.
struct NoiseCase {
    const char* name;
    quorsim::NoiseSigma noise;
    double tolerance;
};

const char kCommon[] = "[FR2 NSFT Common Settings]\nBER Limit (%) = 5\n";

class NrFr2TradV8Bench : public mmrf_testing::MmrfPhoneTest {
  protected:
    void SetUp() override {
        MmrfPhoneTest::SetUp();
        Phone().nr.capability.calibrationItems[kConversionItem] = mmrf_testing::Capable(0);
        handle_->OpenReportFiles(folder_.WideFile("fr2.txt").c_str(), nullptr);
        PrepareBench();
    }
    // The module's truth, the chamber's compensated losses and an initialised instrument, on
    // a bench whose switch has selected no port yet.
    void PrepareBench() {
        for (int p = 0; p < 2; ++p) {
            quorsim::Fr2PolarTruth truth;
            truth.bestBeam = p == 0 ? kBestBeamV : kBestBeamH;
            truth.eirpErrorDb = 0.0;
            truth.bestAwv = p == 0 ? kBestAwvV : kBestAwvH;
            truth.rxSensitivityDbm = -94.0;
            quorsim::fr2::SetPolarTruth(Id(), kHead, p, truth);
        }
        const double uplink[2] = {kUplinkLossV, kUplinkLossH};
        const double downlink[2] = {kDownlinkLossV, kDownlinkLossH};
        for (int p = 0; p < 2; ++p) {
            SetLoss(p, quorsim::fr2::kUplink, uplink[p], uplink[p]);
            SetLoss(p, quorsim::fr2::kDownlink, downlink[p], downlink[p]);
        }
        ASSERT_EQ(platform::VANTIX_OccupyHandler(Id()), 0);
        S_INSTRUMENT_START_RECORD record{};
        ASSERT_EQ(platform::VANTIX_Common_Initialize_r(Id(), &record, sizeof record), 0);
        quorsim::journal::Clear();
    }
    void TearDown() override {
        test.reset();
        quorsim::rf::SetNoise(quorsim::NoiseSigma{});
        MmrfPhoneTest::TearDown();
    }
    // The chamber's true loss of head 1 and what the instrument compensates.
    void SetLoss(int polarisation, int direction, double trueDb, double compensatedDb) {
        quorsim::fr2::SetOtaLossTruth(Id(), kBand, kHead, polarisation, direction, trueDb);
        quorsim::fr2::SetInstrumentOtaLoss(Id(), kBand, kHead, polarisation, direction,
                                           compensatedDb);
    }
    void UseFlags(bool tx, bool rx) {
        handle_->StartConfig().SetFlag(START_FLAG_NR_FR2_NSFT_TX, tx ? 1 : 0);
        handle_->StartConfig().SetFlag(START_FLAG_NR_FR2_NSFT_RX, rx ? 1 : 0);
    }
    // Runs a fresh test; the error code of a failed run into `code`.
    uint32_t Run(int32_t* code = nullptr) {
        test.reset();
        test = std::make_unique<CNrFr2TradNsftV8Class>(Handle(), static_cast<uint32_t>(Id()));
        const uint32_t result = test->Run();
        if (code != nullptr) {
            *code = result == 0 ? 0 : test->ErrorStatus().GetCode();
        }
        return result;
    }
    // The first measurement filed under a switch port of the first case.
    const Fr2TxMeasurement* TxFiled(uint16_t switchPort) const {
        for (const Fr2TxSwitchReport& r : test->TxCases().front().switchReports) {
            if (r.switchPortNo == switchPort && !r.results.empty()) {
                return &r.results.front();
            }
        }
        return nullptr;
    }
    const Fr2RxSwitchReport* RxFiled(uint16_t switchPort, uint32_t polarisation) const {
        for (const Fr2RxSwitchReport& r : test->RxCases().front().switchReports) {
            if (r.switchPortNo == switchPort && r.switchPolar == polarisation) {
                return &r;
            }
        }
        return nullptr;
    }
    std::vector<std::string> ReportLines() {
        handle_->FlushReports(false);
        return testing_support::SplitLines(testing_support::ReadFile(folder_.File("fr2.csv")));
    }
    // The result line whose name ends with `item` after the switch port's tag.
    std::string Line(const std::string& tag, const std::string& item) {
        for (const std::string& line : ReportLines()) {
            const size_t at = line.find(tag);
            if (at != std::string::npos && line.find("_" + item + " ", at) != std::string::npos) {
                return line;
            }
        }
        return {};
    }
    static double ValueOf(const std::string& line) {
        return line.size() > 146 ? std::strtod(line.c_str() + 146, nullptr) : NAN;
    }
    static bool Passed(const std::string& line) {
        return line.size() >= 4 && line.compare(line.size() - 4, 4, "PASS") == 0;
    }

    std::unique_ptr<CNrFr2TradNsftV8Class> test;
};

TEST_F(NrFr2TradV8Bench, HeadOneRoutesVAndHToTheirInstrumentAndSwitchPorts) {
    UseFlags(true, false);
    UseCfg(std::string(kCommon) + TxCase(kSearch));
    int32_t code = -1;
    ASSERT_EQ(Run(&code), 0u) << code;
    const nr_fr2_v8::Fr2PortTable& ports = test->Ports();
    EXPECT_EQ(ports.instPort[kHead][0], 1u);
    EXPECT_EQ(ports.switchPort[kHead][0], 3u);
    EXPECT_EQ(ports.instPort[kHead][1], 2u);
    EXPECT_EQ(ports.switchPort[kHead][1], 4u);
}

TEST_F(NrFr2TradV8Bench, BeamBookSearchTrainsTheBestBeamAndEachPolarisationPasses) {
    const NoiseCase cases[] = {
        {"quiet", {}, 0.02},
        {"noisy", {0.04, 0.0, 0.0, 0.0}, 0.2},
    };
    UseFlags(true, false);
    UseCfg(std::string(kCommon) + TxCase(kSearch));
    for (const NoiseCase& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::rf::SetNoise(c.noise);
        quorsim::journal::Clear();
        int32_t code = -1;
        ASSERT_EQ(Run(&code), 0u) << code;
        const Fr2TxTestCase& tx = test->TxCases().front();
        // The training returned the truth's best V beam; the conversion gave H its own.
        EXPECT_EQ(tx.trainedTxBeamIdx, kBestBeamV);
        EXPECT_EQ(tx.txBeamIdx[0], kBestBeamV);
        EXPECT_EQ(tx.txBeamIdx[1], kBestBeamH);
        EXPECT_EQ(Sent("QUOR_NRf_FR2_AwvTraining_V8_r"), 1u);
        EXPECT_EQ(Sent("QUOR_NRf_FR2_Convert_tx_beam_r"), 2u);
        // V filed under switch port 3, H under 4, each at target - backoff through its own
        // compensated over-the-air loss.
        for (const uint16_t port : {3, 4}) {
            const Fr2TxMeasurement* m = TxFiled(port);
            ASSERT_NE(m, nullptr) << port;
            EXPECT_NEAR(m->result.txPowerDbm, TruthTxDbm(), c.tolerance) << port;
            const std::string line = Line("_SW" + std::to_string(port) + "_", "TxPower");
            ASSERT_FALSE(line.empty()) << port;
            EXPECT_TRUE(Passed(line)) << line;
            EXPECT_NEAR(ValueOf(line), TruthTxDbm(), c.tolerance) << line;
        }
    }
}

TEST_F(NrFr2TradV8Bench, AFixedBeamTwoIndexesOffTheBestFailsTxPowerBySixDb) {
    UseFlags(true, false);
    UseCfg(std::string(kCommon) +
           TxCase("Ant-V TX Beam Book index = 2\nAnt-H TX Beam Book index = 6\n"));
    int32_t code = -1;
    EXPECT_EQ(Run(&code), 1u);
    EXPECT_EQ(code, 4000);
    EXPECT_EQ(Sent("QUOR_NRf_FR2_AwvTraining_V8_r"), 0u);
    const std::string v = Line("_SW3_", "TxPower");
    ASSERT_FALSE(v.empty());
    EXPECT_FALSE(Passed(v)) << v;
    EXPECT_NE(v.find("FAIL"), std::string::npos) << v;
    EXPECT_NEAR(ValueOf(v), TruthTxDbm() - 2 * 3.0, 0.02) << v;
    // H is on its best beam and passes.
    const std::string h = Line("_SW4_", "TxPower");
    EXPECT_TRUE(Passed(h)) << h;
}

// A failing TX check does not keep the RX check from running: its lines are written and pass.
TEST_F(NrFr2TradV8Bench, ATxFailureStillLetsTheRxCheckRun) {
    UseFlags(true, true);
    UseCfg(std::string(kCommon) +
           TxCase("Ant-V TX Beam Book index = 2\nAnt-H TX Beam Book index = 6\n") + RxCase());
    int32_t code = -1;
    EXPECT_EQ(Run(&code), 1u);
    EXPECT_EQ(code, 4000);
    EXPECT_FALSE(Passed(Line("_SW3_", "TxPower")));
    for (const char* item : {"V-pol_RSSI", "V-pol_BER"}) {
        const std::string line = Line("_SW3_", item);
        ASSERT_FALSE(line.empty()) << item;
        EXPECT_TRUE(Passed(line)) << line;
    }
}

TEST_F(NrFr2TradV8Bench, AnUnderCompensatedUplinkFailsAtTheTruthLessTheMiss) {
    UseFlags(true, false);
    UseCfg(std::string(kCommon) + TxCase(kSearch));
    SetLoss(1, quorsim::fr2::kUplink, kUplinkLossH, kUplinkLossH - 1.2);
    int32_t code = -1;
    EXPECT_EQ(Run(&code), 1u);
    EXPECT_EQ(code, 4000);
    EXPECT_TRUE(Passed(Line("_SW3_", "TxPower")));
    const std::string h = Line("_SW4_", "TxPower");
    EXPECT_FALSE(Passed(h)) << h;
    EXPECT_NEAR(ValueOf(h), TruthTxDbm() - 1.2, 0.02) << h;
}

TEST_F(NrFr2TradV8Bench, TwoCombineMeasuresBothPolarisationsOfOneTransmission) {
    // One PUSCH on beam 4 radiates on both polarisations; H's best beam is 4 here too.
    quorsim::Fr2PolarTruth h = quorsim::fr2::PolarTruth(Id(), kHead, 1);
    h.bestBeam = kBestBeamV;
    quorsim::fr2::SetPolarTruth(Id(), kHead, 1, h);
    UseFlags(true, false);
    UseCfg("[FR2 NSFT Common Settings]\nTX Two Combine Mode = 1\n" +
           TxCase("Ant-V TX Beam Book index = 4\nAnt-H TX Beam Book index = NULL\n"));
    int32_t code = -1;
    ASSERT_EQ(Run(&code), 0u) << code;
    EXPECT_EQ(Sent("QUOR_NRf_FR2_TxPusch_V8_r"), 1u);
    EXPECT_EQ(Sent("VANTIX_NRFR2_TRAD_NSFT_TxFetch_r"), 2u);
    for (const uint16_t port : {3, 4}) {
        const std::string line = Line("_SW" + std::to_string(port) + "_", "TxPower");
        ASSERT_FALSE(line.empty()) << port;
        EXPECT_TRUE(Passed(line)) << line;
        EXPECT_NEAR(ValueOf(line), TruthTxDbm(), 0.02) << line;
    }
}

TEST_F(NrFr2TradV8Bench, RxWithFixedAwvsJudgesEachPolarisationFromOneReception) {
    const NoiseCase cases[] = {
        {"quiet", {}, 0.02},
        {"noisy", {0.0, 0.0, 0.1, 0.0}, 0.3},
    };
    UseFlags(false, true);
    UseCfg(std::string(kCommon) + RxCase());
    for (const NoiseCase& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::rf::SetNoise(c.noise);
        quorsim::journal::Clear();
        int32_t code = -1;
        ASSERT_EQ(Run(&code), 0u) << code;
        // One mixed reception listens on both polarisations; the H pass only re-routes.
        EXPECT_EQ(Sent("QUOR_NRf_FR2_StartMixRx_V8_r"), 1u);
        EXPECT_EQ(Sent("VANTIX_NRFR2_TRAD_NSFT_RxInit_r"), 2u);
        EXPECT_EQ(Sent("QUOR_NRf_ResetCounter_r"), 2u);
        const Fr2RxSwitchReport* v = RxFiled(3, 0);
        const Fr2RxSwitchReport* h = RxFiled(4, 1);
        ASSERT_NE(v, nullptr);
        ASSERT_NE(h, nullptr);
        // Each horn is heard at the cell power through its compensated loss.
        EXPECT_NEAR(v->results.front().rssi[0], kCellDbm, c.tolerance);
        EXPECT_NEAR(h->results.front().rssi[1], kCellDbm, c.tolerance);
        for (const char* tag : {"_SW3_", "_SW4_"}) {
            const bool isV = std::string(tag) == "_SW3_";
            const std::string rssi = Line(tag, isV ? "V-pol_RSSI" : "H-pol_RSSI");
            const std::string ber = Line(tag, isV ? "V-pol_BER" : "H-pol_BER");
            EXPECT_TRUE(Passed(rssi)) << rssi;
            EXPECT_NEAR(ValueOf(rssi), kCellDbm, c.tolerance) << rssi;
            EXPECT_TRUE(Passed(ber)) << ber;
        }
    }
}

// Each way the phone's reception can fail ends the run with its own code: a start the phone
// refuses, a counter reset it refuses, a report it refuses (at once), and counters that never
// reach the blocks asked for (after ten polls).
TEST_F(NrFr2TradV8Bench, RxFailuresEndTheRunWithTheirOwnCodes) {
    struct Case {
        const char* name;
        const char* refused;  // the phone command refused, or none
        bool countsStuck;
        int32_t code;
        std::string detail;
        size_t reports;  // mixed-reception reports asked for
    };
    const Case cases[] = {
        {"start refused", "QUOR_NRf_FR2_StartMixRx_V8_r", false, 4009,
         "Testcase:2, Band:257, TestPath:Head:(1) Bank:(0), AWVSetting:V:(0) H:(1), ", 0},
        {"reset refused", "QUOR_NRf_ResetCounter_r", false, 4010, "", 0},
        {"report refused", "QUOR_NRf_GetMixRxReport_V7_r", false, 4011, "", 1},
        {"counters stuck", nullptr, true, 4012, "", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::ResetBench();
        PrepareBench();
        UseFlags(false, true);
        UseCfg(std::string(kCommon) + RxCase());
        quorsim::fr2::SetPhoneFaults(Id(), {false, c.countsStuck});
        if (c.refused != nullptr) {
            quorsim::failures::Inject({c.refused, 1, 1, Id(), 7, "refused"});
        }
        int32_t code = -1;
        EXPECT_EQ(Run(&code), 1u);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(std::string(test->ErrorStatus().GetDetail()), c.detail);
        EXPECT_EQ(Sent("QUOR_NRf_GetMixRxReport_V7_r"), c.reports);
        EXPECT_EQ(quorsim::failures::Pending(), 0u);
    }
}

TEST_F(NrFr2TradV8Bench, AnHAwvOtherThanTheBestFailsOnlyHRssi) {
    UseFlags(false, true);
    UseCfg(std::string(kCommon) + RxCase(2));
    int32_t code = -1;
    EXPECT_EQ(Run(&code), 1u);
    EXPECT_EQ(code, 4000);
    EXPECT_TRUE(Passed(Line("_SW3_", "V-pol_RSSI")));
    const std::string h = Line("_SW4_", "H-pol_RSSI");
    EXPECT_FALSE(Passed(h)) << h;
    EXPECT_NEAR(ValueOf(h), kCellDbm - 6.0, 0.02) << h;  // the truth's AWV miss
}

TEST_F(NrFr2TradV8Bench, TrainedAwvsReplaceAFixedAwvThatMissesTheTruth) {
    UseFlags(false, true);
    // AWV 2 is no element's best: only the training's AWVs hear each horn fully.
    std::string cfg = std::string(kCommon) + RxCase(2);
    cfg.replace(cfg.find("Ant-V AWV index = 0"), 19, "Ant-V AWV index = 2");
    UseCfg(cfg + "Smart Beamforming = 1\n");
    int32_t code = -1;
    ASSERT_EQ(Run(&code), 0u) << code;
    // Each polarisation trains its own record and restarts the reception with it.
    EXPECT_EQ(Sent("QUOR_NRf_FR2_AwvTraining_V8_r"), 2u);
    EXPECT_EQ(Sent("QUOR_NRf_FR2_StartMixRx_V8_r"), 2u);
    const Fr2RxTestCase& rx = test->RxCases().front();
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(rx.trainedRxAwv[p].trained, 1) << p;
        EXPECT_EQ(rx.trainedRxAwv[p].switchPolar, static_cast<uint32_t>(p));
        EXPECT_EQ(rx.trainedRxAwv[p].phases[0][0], kBestAwvV[0]) << p;
        EXPECT_EQ(rx.trainedRxAwv[p].phases[1][0], kBestAwvH[0]) << p;
    }
    EXPECT_NEAR(ValueOf(Line("_SW3_", "V-pol_RSSI")), kCellDbm, 0.02);
    EXPECT_NEAR(ValueOf(Line("_SW4_", "H-pol_RSSI")), kCellDbm, 0.02);
}

TEST_F(NrFr2TradV8Bench, ASwitchThatSelectsOnTheSecondCommandIsSetTwicePerPort) {
    quorsim::Fr2ChamberFaults faults;
    faults.sp6tCommandsToSelect = 2;
    quorsim::fr2::SetChamberFaults(Id(), faults);
    UseFlags(true, true);
    UseCfg(std::string(kCommon) + TxCase(kSearch) + RxCase());
    int32_t code = -1;
    ASSERT_EQ(Run(&code), 0u) << code;
    // TX V (3), TX H (4), RX V (3), RX H (4): four port changes, two commands each.
    EXPECT_EQ(Sent("VANTIX_NRFR2_SetSwitchSetting"), 8u);

    faults.sp6tCommandsToSelect = 0;  // never selects
    quorsim::fr2::SetChamberFaults(Id(), faults);
    quorsim::journal::Clear();
    EXPECT_EQ(Run(&code), 1u);
    EXPECT_EQ(code, 5005);
    EXPECT_EQ(Sent("VANTIX_NRFR2_SetSwitchSetting"), 3u);
    EXPECT_EQ(Sent("QUOR_NRf_FR2_TxPusch_V8_r"), 0u);
}

TEST_F(NrFr2TradV8Bench, ASecondTryJudgesOnlyWhatItMeasured) {
    UseFlags(true, false);
    UseCfg(std::string(kCommon) + TxCase(kSearch));
    test = std::make_unique<CNrFr2TradNsftV8Class>(Handle(), static_cast<uint32_t>(Id()));
    test->ParseNsftConfig();
    SetLoss(0, quorsim::fr2::kUplink, kUplinkLossV, kUplinkLossV - 3.0);
    test->StartTest();
    try {
        test->StartCheck();
        ADD_FAILURE() << "the under-compensated try passed";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4000u);
    }
    SetLoss(0, quorsim::fr2::kUplink, kUplinkLossV, kUplinkLossV);
    test->StartTest();
    EXPECT_NO_THROW(test->StartCheck());
    const Fr2TxMeasurement* v = TxFiled(3);
    ASSERT_NE(v, nullptr);
    EXPECT_NEAR(v->result.txPowerDbm, TruthTxDbm(), 0.02);
    for (const Fr2TxSwitchReport& r : test->TxCases().front().switchReports) {
        EXPECT_EQ(r.results.size(), 1u) << r.switchPortNo;
    }
}

TEST_F(NrFr2TradV8Bench, InAifOnlyModeTheInstrumentListensAtThePhonesIf) {
    constexpr std::uint32_t kLoKhz = 19600000;  // the IF of 28 GHz is 8.4 GHz
    quorsim::lte_nr_modes::ModeProfile profile = quorsim::lte_nr_modes::Profile(Id());
    profile.nrLocalOscillators = {{kBand, 0, kLoKhz}, {kBand, 1, kLoKhz}};
    quorsim::lte_nr_modes::SetProfile(Id(), profile);
    Phone().mmrf.items[81] = 1;  // support_phone_env: the AIF-only environment
    UseFlags(true, false);
    UseCfg("[FR2 NSFT Common Settings]\nEnable AIF only Test = 1\n" + TxCase(kSearch));
    int32_t code = -1;
    ASSERT_EQ(Run(&code), 0u) << code;
    // The environment is switched on before the first step and off after the last.
    EXPECT_EQ(Sent("QUOR_MMRf_Set_Environment_r"), 2u);
    for (const char* tag : {"_ULIF8400000_H1B0_V0H0_SW3_", "_ULIF8400000_H1B0_V0H0_SW4_"}) {
        const std::string line = Line(tag, "TxPower");
        ASSERT_FALSE(line.empty()) << tag;
        EXPECT_TRUE(Passed(line)) << line;
        EXPECT_NEAR(ValueOf(line), TruthTxDbm(), 0.02) << line;
    }
    // Without the phone's capability the setting alone leaves the RF test as it is.
    Phone().mmrf.items[81] = 0;
    quorsim::journal::Clear();
    ASSERT_EQ(Run(&code), 0u) << code;
    EXPECT_EQ(Sent("QUOR_MMRf_Set_Environment_r"), 0u);
    EXPECT_EQ(Sent("QUOR_NRf_QueryAifFrequency_r"), 0u);
}

TEST_F(NrFr2TradV8Bench, TheFr2FlowRunsTheTraditionalItemByItsFlag) {
    UseFlags(true, true);
    handle_->StartConfig().SetFlag(START_FLAG_NR_FR2_NSFT_TRADITIONAL, 1);
    UseCfg(std::string(kCommon) + TxCase(kSearch) + RxCase());
    EXPECT_EQ(RunNrFr2Nsft(*handle_), 0);
    EXPECT_EQ(Sent("QUOR_NRf_FR2_TxPusch_V8_r"), 2u);
    EXPECT_EQ(Sent("QUOR_NRf_FR2_StartMixRx_V8_r"), 1u);
    UseCfg(std::string(kCommon) +
           TxCase("Ant-V TX Beam Book index = 2\nAnt-H TX Beam Book index = 6\n"));
    EXPECT_EQ(RunNrFr2Nsft(*handle_), 1);
}

// A PUSCH start the phone refuses: the head is checked, and the failure names what failed.
TEST_F(NrFr2TradV8Bench, AFailedPuschStartChecksTheHeadAndNamesTheCause) {
    const char kFixed[] = "Ant-V TX Beam Book index = 4\nAnt-H TX Beam Book index = 6\n";
    struct Case {
        const char* name;
        std::string cfg;
        bool headBad;
        bool refused;  // the phone refuses the start itself (result 7)
        int32_t code;
        std::string detail;
    };
    const Case cases[] = {
        {"refused, head good, synced", std::string(kCommon) + TxCase(kFixed), false, true, 4001,
         "Command:QUOR_NRf_FR2_TxPusch_2_V8_r, ReturnCode:7"},
        {"bad head", std::string(kCommon) + TxCase(kFixed), true, false, 4001,
         "Command:QUOR_NRf_FR2_HeadCheck_V8_r, ReturnCode:0"},
        // The instrument's downlink is far below what the head can sync to.
        {"no sync", std::string(kCommon) + "Downlink Sync Power (dBm) = -150\n" + TxCase(kFixed),
         false, false, 4008,
         "Testcase:1, Band:257, TestPath:Head:(1) Bank:(0), AWVSetting:V:(4) H:(6), "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::ResetBench();
        PrepareBench();
        UseFlags(true, false);
        UseCfg(c.cfg);
        quorsim::fr2::SetPhoneFaults(Id(), {c.headBad, false});
        if (c.refused) {
            quorsim::failures::Inject({"QUOR_NRf_FR2_TxPusch_V8_r", 1, 1, Id(), 7, "refused"});
        }
        int32_t code = -1;
        EXPECT_EQ(Run(&code), 1u);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(std::string(test->ErrorStatus().GetDetail()), c.detail);
        EXPECT_EQ(Sent("QUOR_NRf_FR2_HeadCheck_V8_r"), 1u);
        EXPECT_EQ(quorsim::failures::Pending(), 0u);
    }
}

// A training the phone refuses, and a trained beam that H's book cannot convert (the truth's
// best H beam lies outside the book's byte): each is 4001 naming its command, and each leaves
// the trained state as it was before the failing call.
TEST_F(NrFr2TradV8Bench, ARefusedTrainingOrConversionFailsAndKeepsTheTrainedState) {
    UseFlags(true, false);
    UseCfg(std::string(kCommon) + TxCase(kSearch));
    quorsim::failures::Inject({"QUOR_NRf_FR2_AwvTraining_V8_r", 1, 1, Id(), 7, "refused"});
    int32_t code = -1;
    EXPECT_EQ(Run(&code), 1u);
    EXPECT_EQ(code, 4001);
    EXPECT_EQ(std::string(test->ErrorStatus().GetDetail()),
              "Command:QUOR_NRf_FR2_AwvTraining_V8_r, ReturnCode:7");
    EXPECT_EQ(test->TxCases().front().txBeamTrained, 0u);
    EXPECT_EQ(Sent("QUOR_NRf_FR2_Convert_tx_beam_r"), 0u);

    quorsim::ResetBench();
    PrepareBench();
    UseFlags(true, false);
    UseCfg(std::string(kCommon) + TxCase(kSearch));
    quorsim::Fr2PolarTruth h = quorsim::fr2::PolarTruth(Id(), kHead, 1);
    h.bestBeam = 300;
    quorsim::fr2::SetPolarTruth(Id(), kHead, 1, h);
    EXPECT_EQ(Run(&code), 1u);
    EXPECT_EQ(code, 4001);
    EXPECT_EQ(std::string(test->ErrorStatus().GetDetail()),
              "Command:QUOR_NRf_FR2_Convert_tx_beam_r, ReturnCode:0");
    const Fr2TxTestCase& c = test->TxCases().front();
    EXPECT_EQ(c.txBeamTrained, 1u);
    EXPECT_EQ(c.trainedTxBeamIdx, kBestBeamV);
    // V converted to its own best beam; H keeps the trained index it had.
    EXPECT_EQ(c.txBeamIdx[0], kBestBeamV);
    EXPECT_EQ(c.txBeamIdx[1], kBestBeamV);
}

TEST_F(NrFr2TradV8Bench, EachCallOfAPassingRunFailedAloneFailsIt) {
    UseFlags(true, true);
    UseCfg(std::string(kCommon) + TxCase(kSearch) + RxCase());
    int32_t code = -1;
    ASSERT_EQ(Run(&code), 0u) << code;
    // The driver's sync marks, instrument release and wait for the other DUTs only log a
    // refusal: the run's own measurements decide it.
    const auto calls = testing_support::JournalCalls(
        Id(), {"VANTIX_Common_MarkSyncPhase_r", "VANTIX_Instrument_UNLOCK_r",
               "VANTIX_Common_WaitOtherDuts_r"});
    ASSERT_GT(calls.size(), 20u);
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [&] {
        test.reset();
        quorsim::ResetBench();
        PrepareBench();
    };
    sweep.expectFailed = [&](const testing_support::JournalCall& call) {
        int32_t failed = 0;
        EXPECT_EQ(Run(&failed), 1u) << call.function << " #" << call.nth;
        EXPECT_NE(failed, 0) << call.function << " #" << call.nth;
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
