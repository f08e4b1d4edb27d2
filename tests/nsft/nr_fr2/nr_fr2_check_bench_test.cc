// The NR FR2 engine's result lines on measurements the chamber makes: the case comes from the
// CFG text, the phone radiates through its module's truth and the instrument reads it through
// the chamber's loss against the loss it compensates. Expected powers come from that truth
// (quorsim/fr2.h), names and limits from the CFG text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "handle/handle_test_support.h"
#include "nsft/nr_fr2/nr_fr2_nsft_delegator.h"
#include "quorsim/control.h"
#include "quorsim/fr2.h"
#include "quorsim/lte_nr_modes.h"
#include "sim/nsft/fr2_chamber_support.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int kBand = 257;
constexpr std::uint32_t kRfKhz = 28000000;
constexpr std::uint32_t kLoKhz = 19600000;  // the phone's uplink LO of n257: IF 8.4 GHz
constexpr int kHead = 1;
constexpr unsigned kSwitchV = 3;  // head 1, V
constexpr double kLossDb = 37.5;  // the chamber's true uplink loss of head 1 V
constexpr int kBeam = 4;
const quorsim::Fr2PolarTruth kTruthV{kBeam, 0.7, 3.0, 24.0};

// One case of n257 on head 1, V beam 4, one step of 12 dBm less 1.3 dB backoff. Its power
// limits are the truth's EIRP (12 - 1.3 + 0.7 = 11.4 dBm) +- 0.5 dB.
constexpr char kCfg[] =
    "[FR2 NSFT TX Test Case_1]\nBAND Indicator = n257\nHead index = 1\n"
    "Ant-V TX Beam Book index = 4\nUplink Bandwidth(MHz) = 100\n"
    "Uplink Frequency(1KHz) = 28000000\nExpected Power (dBm) = 12\n"
    "Uplink Backoff Power for Ant-V (dB) = 1.3\nUplink Backoff Power for Ant-H (dB) = 0\n"
    "Uplink MCS = 0\nRB offset = 0\nRB Length = 66\nTx Power Test Bit Map = 1\n"
    "EVM Test Bit Map = 0\nACLR Test Bit Map = 0\nSEM Test Bit Map = 0\n"
    "Flatness Test Bit Map = 0\nGain Error Test Bit Map = 0\nPhase Error Test Bit Map = 0\n"
    "Carrier Leakage Test Bit Map = 0\nIQ Imbalance Test Bit Map = 1\n"
    "TX Power Upper Bound (dBm) = 11.9\nTX Power Lower Bound (dBm) = 10.9\n"
    "EVM Upper Bound (%) = 10\n";
constexpr char kName[] =
    "NR_FR2_Case1_n257_UL28000000_H1B0_V4H0_SW3_DFT-s-BPSK_BW100_RB66@0_Power1[12.000]"
    "_Backoff[V:1.300][H:0.000]_";
constexpr char kAifName[] =
    "NR_FR2_Case1_n257_UL28000000_ULIF8400000_H1B0_V4H0_SW3_DFT-s-BPSK_BW100_RB66@0"
    "_Power1[12.000]_Backoff[V:1.300][H:0.000]_";

// The truth's EIRP of the step: the wanted power (backoff in 1/256 dB) plus the module's error.
double TruthEirp() {
    return 12.0 - std::trunc(256 * 1.3) / 256 + kTruthV.eirpErrorDb;
}

class NrFr2CheckBench : public testing_support::OccupiedHandleTest {
  protected:
    NrFr2CheckBench() : OccupiedHandleTest(0) {}
    void SetUp() override {
        OccupiedHandleTest::SetUp();
        quorsim::ResetBench();
        quorsim::lte_nr_modes::ModeProfile profile = quorsim::lte_nr_modes::Profile(0);
        profile.nrLocalOscillators = {{kBand, 0, kLoKhz}, {kBand, 1, kLoKhz}};
        quorsim::lte_nr_modes::SetProfile(0, profile);
        quorsim::fr2::SetPolarTruth(0, kHead, 0, kTruthV);
        quorsim::fr2::SetOtaLossTruth(0, kBand, kHead, 0, quorsim::fr2::kUplink, kLossDb);
        quorsim::fr2::SetInstrumentOtaLoss(0, kBand, kHead, 0, quorsim::fr2::kUplink, kLossDb);
        quorsim::fr2::SetInstrumentOtaLoss(0, kBand, kHead, 0, quorsim::fr2::kDownlink, 36.0);
        handle_->OpenReportFiles(m_folder.WideFile("fr2.txt").c_str(), nullptr);
        m_engine = std::make_unique<CNrFr2NsftDelegatorClass>(handle_, 0, m_status);
    }
    void TearDown() override {
        quorsim::rf::SetNoise(quorsim::NoiseSigma{});
        quorsim::ResetBench();
        OccupiedHandleTest::TearDown();
    }

    std::list<Fr2TxTestCase> Cases() {
        const std::string path = m_folder.File("fr2.cfg");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        std::fputs(kCfg, file);
        std::fclose(file);
        TIniFile cfg(path.c_str());
        std::list<Fr2TxTestCase> cases;
        m_engine->ParseTxTestCaseConfig(&cfg, cases, 1000, false);
        return cases;
    }

    // The step as the test runs it: V routed to the analyser with its loss in force, the
    // PUSCH started on the case's beam, one fetch filed under the V switch port.
    void Measure(Fr2TxTestCase& testCase) {
        ASSERT_TRUE(quorsim_test::Fr2SelectSwitchPort(0, kSwitchV));
        ASSERT_EQ(platform::VANTIX_NRFR2_SetRfPortSetting(0, 1, 1, 0), 0);
        ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_ConfigOTALoss_r(0, kBand, kHead, 0, 1), 0);
        ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_ConfigOTALoss_r(0, kBand, kHead, 0, 0), 0);
        NrFr2TradTxStepConfig config{};
        config.band = kBand;
        config.ulFrequencyKhz = config.dlSyncFrequencyKhz = kRfKhz;
        config.targetPowerDbm = 12.0f;
        config.dlSyncPowerDbm = -60.0f;
        config.bandwidthMhz = 100;
        config.rbLength = 66;
        ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_TxInit_r(0, &config), 0);
        QUOR_NR_FR2_PUSCH_TX_REQ request{};
        request.one0 = 1;
        request.mode = 1;
        request.headIdx = kHead;
        request.txBeamIdx = static_cast<std::uint8_t>(testCase.aim.awvV_Idx);
        request.bandNo = kBand;
        request.backoffV256 =
            static_cast<std::int16_t>(256 * testCase.stepCfgVec[0].backoffPowerPolarV);
        request.rbLength = 66;
        request.ulFrequencyKhz = kRfKhz;
        QUOR_NR_FR2_PUSCH_TX_CNF confirm{};
        ASSERT_EQ(platform::QUOR_NRf_FR2_TxPusch_V8_r(0, 10000, &request, &confirm), 0);
        Fr2TxMeasurement measurement;
        ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_TxFetch_r(0, &config, &measurement.result), 0);
        testCase.switchReports.push_back({static_cast<uint16_t>(kSwitchV), {measurement}});
    }

    std::vector<std::string> ReportLines() {
        handle_->FlushReports(false);
        return testing_support::SplitLines(testing_support::ReadFile(m_folder.File("fr2.csv")));
    }
    // The line of an item: its name, the value and the verdict at its end.
    struct Line {
        bool found = false;
        double value = 0;
        std::string text;
    };
    Line Item(const std::vector<std::string>& lines, const std::string& name) {
        for (const std::string& line : lines) {
            if (line.compare(0, name.size() + 1, name + " ") == 0) {
                return {true, std::strtod(line.c_str() + 146, nullptr), line};
            }
        }
        return {};
    }
    static bool EndsWith(const std::string& line, const std::string& end) {
        return line.size() >= end.size() &&
               line.compare(line.size() - end.size(), end.size(), end) == 0;
    }

    testing_support::TemporaryFolder m_folder;
    CQuorErrorStatus m_status;
    std::unique_ptr<CNrFr2NsftDelegatorClass> m_engine;
};

TEST_F(NrFr2CheckBench, TheCompensatedPowerOfTheLossyChamberPassesOnExactLines) {
    std::list<Fr2TxTestCase> cases = Cases();
    ASSERT_EQ(cases.size(), 1u);
    Measure(cases.front());
    EXPECT_TRUE(m_engine->CheckTxTestCases(cases, Fr2TxCheckCriteria{}));
    const std::vector<std::string> lines = ReportLines();
    EXPECT_NE(
        std::find(lines.begin(), lines.end(),
                  "[FR2 NSFT TX Test Case_1] n257, Head1, Bank0, Tx-BeamBookFixed [V(4), H(-)]"),
        lines.end());
    const Line power = Item(lines, std::string(kName) + "TxPower");
    ASSERT_TRUE(power.found);
    EXPECT_NEAR(power.value, TruthEirp(), 0.0005);  // printed to 3 decimals
    char expected[512];
    std::snprintf(expected, sizeof expected, "%-145s %10.3f [%10.3f, %10.3f]%-5s %s",
                  (std::string(kName) + "TxPower").c_str(), TruthEirp(), 10.9, 11.9, "dbm", "PASS");
    EXPECT_EQ(power.text, expected);
    // The chamber's analyser reports no IQ imbalance: two lines without a check.
    for (const char* item : {"IQImbalanceGain", "IQImbalancePhase"}) {
        const Line line = Item(lines, std::string(kName) + item);
        ASSERT_TRUE(line.found) << item;
        EXPECT_NE(line.text.find(" NaN [       NAN,        NAN]"), std::string::npos) << line.text;
        EXPECT_TRUE(EndsWith(line.text, "NoCheck")) << line.text;
    }
    EXPECT_FALSE(Item(lines, std::string(kName) + "Data_EVM").found);  // its flag is off
}

TEST_F(NrFr2CheckBench, NoisyReadingsStayInsideTheLimitsAroundTheTruth) {
    quorsim::rf::SetNoise(quorsim::NoiseSigma{0.05, 0.0, 0.0, 0.0});
    std::list<Fr2TxTestCase> cases = Cases();
    ASSERT_EQ(cases.size(), 1u);
    for (int k = 0; k < 5; ++k) {
        Measure(cases.front());
    }
    EXPECT_TRUE(m_engine->CheckTxTestCases(cases, Fr2TxCheckCriteria{}));
    int seen = 0;
    bool varied = false;
    double first = 0;
    for (const std::string& line : ReportLines()) {
        if (line.rfind(std::string(kName) + "TxPower ", 0) == 0) {
            const double value = std::strtod(line.c_str() + 146, nullptr);
            EXPECT_NEAR(value, TruthEirp(), 0.3);  // six sigma
            EXPECT_TRUE(EndsWith(line, "PASS"));
            varied = varied || (seen > 0 && value != first);
            first = seen == 0 ? value : first;
            ++seen;
        }
    }
    EXPECT_EQ(seen, 5);
    EXPECT_TRUE(varied);  // the readings carry the noise
}

TEST_F(NrFr2CheckBench, AChamberThatCompensatesTooLittleFailsThePower) {
    // The instrument's table holds 1.2 dB less than the horn loses: the reading is that low.
    quorsim::fr2::SetInstrumentOtaLoss(0, kBand, kHead, 0, quorsim::fr2::kUplink, kLossDb - 1.2);
    std::list<Fr2TxTestCase> cases = Cases();
    ASSERT_EQ(cases.size(), 1u);
    Measure(cases.front());
    EXPECT_FALSE(m_engine->CheckTxTestCases(cases, Fr2TxCheckCriteria{}));
    const Line power = Item(ReportLines(), std::string(kName) + "TxPower");
    ASSERT_TRUE(power.found);
    EXPECT_NEAR(power.value, TruthEirp() - 1.2, 0.0005);
    EXPECT_TRUE(EndsWith(power.text, "FAIL"));
}

TEST_F(NrFr2CheckBench, InAifModeTheNamesCarryThePhonesUplinkIf) {
    std::list<Fr2TxTestCase> cases = Cases();
    ASSERT_EQ(cases.size(), 1u);
    m_engine->QueryAifFrequencies(cases, {});
    // The phone names the carrier's distance to its LO; the case value the query carries (the
    // case's bandwidth) does not move it.
    EXPECT_EQ(m_engine->GetAifFreqFromCaseNo(1, 0), kRfKhz - kLoKhz);
    EXPECT_EQ(m_engine->GetAifFreqFromCaseNo(1, 1), 0u);  // no RX case was queried
    m_engine->SetAifNameMode(1);
    Measure(cases.front());
    EXPECT_TRUE(m_engine->CheckTxTestCases(cases, Fr2TxCheckCriteria{}));
    const Line power = Item(ReportLines(), std::string(kAifName) + "TxPower");
    ASSERT_TRUE(power.found);
    EXPECT_NEAR(power.value, TruthEirp(), 0.0005);
}

TEST_F(NrFr2CheckBench, APhoneWithoutAnIfForTheBandFailsTheQueryWith4001) {
    quorsim::lte_nr_modes::ModeProfile profile = quorsim::lte_nr_modes::Profile(0);
    profile.nrLocalOscillators.clear();  // no LO: the phone refuses the query
    quorsim::lte_nr_modes::SetProfile(0, profile);
    const std::list<Fr2TxTestCase> cases = Cases();
    try {
        m_engine->QueryAifFrequencies(cases, {});
        ADD_FAILURE() << "the refused query went unnoticed";
    } catch (const CQuorErrorStatus& thrown) {
        EXPECT_EQ(thrown.GetCode(), 4001);
    }
    EXPECT_EQ(m_engine->GetAifFreqFromCaseNo(1, 0), 0u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
