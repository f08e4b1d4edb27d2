// The NR FR2 engine's RX result lines on what the phone hears in the chamber: the case and the
// AWV list come from the CFG text; the horn sends the cell power through the chamber's true
// downlink loss against the loss the instrument compensates, and the phone's elements hear it
// through their AWVs (quorsim/fr2.h). Expected levels come from that truth, limits and names
// from the CFG text.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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
#include "sim/nsft/fr2_chamber_support.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int kBand = 257;
constexpr std::uint32_t kRfKhz = 27900000;
constexpr int kHead = 2;
constexpr unsigned kSwitchV = 5;  // head 2, V
constexpr double kLossV = 41.5;   // the chamber's true downlink loss of head 2
constexpr double kLossH = 40.0;
constexpr double kCellDbm = -72.0;
constexpr double kCrossPolarH = 17.0;  // H's elements hear the V horn this much weaker
constexpr double kTick = 1.0 / 128;    // the report's level unit

// The AWVs the truth hears best with, as the CFG's AWV list writes them below.
constexpr std::array<std::uint8_t, 16> kBestV = {1, 2, 3, 4, 5, 6, 7, 0};
constexpr std::array<std::uint8_t, 16> kBestH = {7, 6, 5, 4, 3, 2, 1, 0};

// Case 2 on head 2 with AWV 0 on V and AWV 1 on H; one step at -72 dBm whose RSSI limits are
// the heard level +-1 dB, and the BER limit of 5 %.
constexpr char kCfg[] =
    "[FR2 NSFT Common Settings]\nBER Limit (%) = 5\n"
    "[RX AWV List]\nAWV0 = 1,2,3,4,5,6,7,0\nAWV1 = 7,6,5,4,3,2,1,0\n"
    "[FR2 NSFT RX Test Case_2]\nBAND Indicator = n257\nHead index = 2\nAnt-V AWV index = 0\n"
    "Ant-H AWV index = 1\nDownlink Bandwidth(MHz) = 100\nDownlink Frequency(1KHz) = 27900000\n"
    "Downlink SCS(KHz) = 120\nDownlink Power (dBm) = -72\nDownlink MCS = 1\n"
    "BER Test Bit Map = 1\nRSSI Test Bit Map = 1\nRSSI Upper Bound (dBm) = -71\n"
    "RSSI Lower Bound (dBm) = -73\n";
constexpr char kName[] =
    "NR_FR2_Case2_n257_DL27900000_H2B0_V0H1_SW5_CP-QPSK_BW100_Power1[-72.000]_";
constexpr char kHeader[] =
    "[FR2 NSFT RX Test Case_2] n257, Head2, Bank0, Rx-fixed V-pol_AWV[V(1,2,3,4,5,6,7,0), "
    "H(7,6,5,4,3,2,1,0)], H-pol_AWV[V(1,2,3,4,5,6,7,0), H(7,6,5,4,3,2,1,0)], ";

quorsim::Fr2PolarTruth Truth(const std::array<std::uint8_t, 16>& awv, double crossPolarDb) {
    quorsim::Fr2PolarTruth truth;
    truth.bestAwv = awv;
    truth.rxSensitivityDbm = -94.0;
    truth.crossPolarDb = crossPolarDb;
    return truth;
}

class NrFr2RxCheckBench : public testing_support::OccupiedHandleTest {
  protected:
    NrFr2RxCheckBench() : OccupiedHandleTest(0) {}
    void SetUp() override {
        OccupiedHandleTest::SetUp();
        quorsim::ResetBench();
        quorsim::fr2::SetPolarTruth(0, kHead, 0, Truth(kBestV, 20.0));
        quorsim::fr2::SetPolarTruth(0, kHead, 1, Truth(kBestH, kCrossPolarH));
        quorsim::fr2::SetOtaLossTruth(0, kBand, kHead, 0, quorsim::fr2::kDownlink, kLossV);
        quorsim::fr2::SetOtaLossTruth(0, kBand, kHead, 1, quorsim::fr2::kDownlink, kLossH);
        quorsim::fr2::SetInstrumentOtaLoss(0, kBand, kHead, 0, quorsim::fr2::kDownlink, kLossV);
        quorsim::fr2::SetInstrumentOtaLoss(0, kBand, kHead, 1, quorsim::fr2::kDownlink, kLossH);
        handle_->OpenReportFiles(m_folder.WideFile("fr2.txt").c_str(), nullptr);
        m_engine = std::make_unique<CNrFr2NsftDelegatorClass>(handle_, 0, m_status);
        const std::string path = m_folder.File("fr2.cfg");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs(kCfg, file);
        std::fclose(file);
        TIniFile cfg(path.c_str());
        m_engine->ParseAwvSettings(&cfg, m_awvs, 0, 300);
        m_engine->ParseRxTestCaseConfig(&cfg, m_cases, 1000);
        m_engine->ParseRxCheckCriteria(&cfg, m_criteria);
        ASSERT_EQ(m_cases.size(), 1u);
        ASSERT_EQ(m_awvs.size(), 2u);
    }
    void TearDown() override {
        quorsim::rf::SetNoise(quorsim::NoiseSigma{});
        quorsim::ResetBench();
        OccupiedHandleTest::TearDown();
    }

    // The V horn sends the case's step through its compensated loss; the phone listens with
    // the case's AWVs and its measurement is filed as the test files it: the mean level of
    // each polarisation's samples and the block counts.
    void Measure() {
        Fr2RxTestCase& testCase = m_cases.front();
        ASSERT_TRUE(quorsim_test::Fr2SelectSwitchPort(0, kSwitchV));
        ASSERT_EQ(platform::VANTIX_NRFR2_SetRfPortSetting(0, 1, 0, 1), 0);
        ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_ConfigOTALoss_r(0, kBand, kHead, 0, 1), 0);
        NrFr2TradRxStepConfig config{};
        config.band = kBand;
        config.scs = 3;  // 120 kHz
        config.bandwidthMhz = 100;
        config.dlFrequencyKhz = kRfKhz;
        config.dlSyncPowerDbm = -60.0f;
        ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_RxInit_r(0, &config), 0);
        QUOR_NR_FR2_MIX_RX_REQ request{};
        request.one0 = request.one13 = request.one320 = 1;
        request.headIdx = kHead;
        request.bandNo = kBand;
        request.scs = 3;
        request.bandwidth = 100000;
        request.dlFrequencyKhz = kRfKhz;
        request.measurementCount = 10;
        const Fr2AwvSetting* v = CNrFr2NsftDelegatorClass::FindAwvByIndex(m_awvs, 0);
        const Fr2AwvSetting* h = CNrFr2NsftDelegatorClass::FindAwvByIndex(m_awvs, 1);
        ASSERT_NE(v, nullptr);
        ASSERT_NE(h, nullptr);
        request.awvMaskV = v->antMask;
        request.awvMaskH = h->antMask;
        std::copy(std::begin(v->awvPhaseShift), std::end(v->awvPhaseShift), request.awvV);
        std::copy(std::begin(h->awvPhaseShift), std::end(h->awvPhaseShift), request.awvH);
        QUOR_NR_FR2_MIX_RX_CNF confirm{};
        ASSERT_EQ(platform::QUOR_NRf_FR2_StartMixRx_V8_r(0, 10000, &request, &confirm), 0);
        ASSERT_EQ(
            platform::VANTIX_NRFR2_TRAD_NSFT_ChangeCellPower_r(0, testCase.stepCfgVec[0].cellPower),
            0);
        NrMixRxV7Report report{};
        ASSERT_EQ(platform::QUOR_NRf_GetMixRxReport_V7_r(0, 10000, &report), 0);
        Fr2RxMeasurement m;
        m.measRptCnt = report.count;
        for (int q = 0; q < 2; ++q) {
            m.rssi[q] = quorsim_test::Fr2MeanDbm(report.rssi[q], report.count);
        }
        m.crcOk[0] = m.crcOk[1] = report.goodBlocks;
        m.crcNg[0] = m.crcNg[1] = report.errorBlocks;
        testCase.switchReports.push_back({static_cast<uint16_t>(kSwitchV), 0, {m}});
    }

    std::vector<std::string> ReportLines() {
        handle_->FlushReports(false);
        return testing_support::SplitLines(testing_support::ReadFile(m_folder.File("fr2.csv")));
    }
    // The value and verdict of an item's line; nothing when no line names it.
    static const std::string* Line(const std::vector<std::string>& lines, const std::string& item) {
        const std::string name = kName + item + " ";
        for (const std::string& line : lines) {
            if (line.compare(0, name.size(), name) == 0) {
                return &line;
            }
        }
        return nullptr;
    }
    static double Value(const std::string& line) {
        return std::strtod(line.c_str() + 146, nullptr);
    }
    static bool EndsWith(const std::string& line, const std::string& end) {
        return line.size() >= end.size() &&
               line.compare(line.size() - end.size(), end.size(), end) == 0;
    }

    testing_support::TemporaryFolder m_folder;
    CQuorErrorStatus m_status;
    std::unique_ptr<CNrFr2NsftDelegatorClass> m_engine;
    std::list<Fr2AwvSetting> m_awvs;
    std::list<Fr2RxTestCase> m_cases;
    Fr2RxCheckCriteria m_criteria;
};

TEST_F(NrFr2RxCheckBench, TheVHornThroughItsCompensatedLossIsJudgedOnVAndPrintedOnH) {
    Measure();
    EXPECT_TRUE(m_engine->CheckRxTestCases(m_cases, m_criteria, m_awvs));
    const std::vector<std::string> lines = ReportLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), kHeader), lines.end());
    const std::string* rssiV = Line(lines, "V-pol_RSSI");
    const std::string* rssiH = Line(lines, "H-pol_RSSI");
    const std::string* berV = Line(lines, "V-pol_BER");
    const std::string* berH = Line(lines, "H-pol_BER");
    ASSERT_TRUE(rssiV && rssiH && berV && berH);
    char expected[512];
    std::snprintf(expected, sizeof expected, "%-145s %10.3f [%10.3f, %10.3f]%-5s %s",
                  (std::string(kName) + "V-pol_RSSI").c_str(), kCellDbm, -73.0, -71.0, "dbm",
                  "PASS");
    EXPECT_EQ(*rssiV, expected);
    EXPECT_NEAR(Value(*rssiH), kCellDbm - kCrossPolarH, kTick);
    EXPECT_TRUE(EndsWith(*rssiH, "NoCheck"));
    // 22 dB above the sensitivity truth: no block fails.
    EXPECT_NEAR(Value(*berV), 0.0, 1e-9);
    EXPECT_TRUE(EndsWith(*berV, "PASS"));
    EXPECT_TRUE(EndsWith(*berH, "NoCheck"));
}

TEST_F(NrFr2RxCheckBench, NoisyLevelsAveragedOverTheSamplesStayInsideTheLimits) {
    quorsim::NoiseSigma noise;
    noise.rxLevelDb = 0.3;
    quorsim::rf::SetNoise(noise);
    for (int k = 0; k < 4; ++k) {
        Measure();
    }
    EXPECT_TRUE(m_engine->CheckRxTestCases(m_cases, m_criteria, m_awvs));
    int seen = 0;
    for (const std::string& line : ReportLines()) {
        if (line.rfind(std::string(kName) + "V-pol_RSSI ", 0) == 0) {
            EXPECT_NEAR(Value(line), kCellDbm, 6 * 0.3 / std::sqrt(10.0));
            EXPECT_TRUE(EndsWith(line, "PASS")) << line;
            ++seen;
        }
    }
    EXPECT_EQ(seen, 4);
}

TEST_F(NrFr2RxCheckBench, APhoneDeafBelowTheCellPowerFailsItsBer) {
    // V's and H's elements need 6 dB more than the cell gives: most blocks fail.
    quorsim::fr2::SetPolarTruth(0, kHead, 0, [] {
        quorsim::Fr2PolarTruth t = Truth(kBestV, 20.0);
        t.rxSensitivityDbm = kCellDbm + 6.0;
        return t;
    }());
    quorsim::fr2::SetPolarTruth(0, kHead, 1, [] {
        quorsim::Fr2PolarTruth t = Truth(kBestH, kCrossPolarH);
        t.rxSensitivityDbm = kCellDbm + 6.0;
        return t;
    }());
    Measure();
    EXPECT_FALSE(m_engine->CheckRxTestCases(m_cases, m_criteria, m_awvs));
    const std::vector<std::string> lines = ReportLines();
    const std::string* berV = Line(lines, "V-pol_BER");
    ASSERT_NE(berV, nullptr);
    EXPECT_GT(Value(*berV), 5.0);  // the CFG's BER limit
    EXPECT_TRUE(EndsWith(*berV, "FAIL"));
    const std::string* rssiV = Line(lines, "V-pol_RSSI");
    ASSERT_NE(rssiV, nullptr);
    EXPECT_TRUE(EndsWith(*rssiV, "PASS"));  // the level itself still arrives
}

}  // namespace
}  // namespace QUORCalibrationLibrary
