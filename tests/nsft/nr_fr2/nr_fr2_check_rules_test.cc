// The NR FR2 result-line rules on small hand-made measurements: which lines a step's flags
// print, what decides a verdict (a value on its limit passes, NaN fails), the
// polarisation a switch report judges, and the header texts.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "handle/handle_test_support.h"
#include "nsft/nr_fr2/nr_fr2_check_lines.h"
#include "nsft/nr_fr2/nr_fr2_nsft_delegator.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kTxName[] =
    "NR_FR2_Case9_n258_UL25000000_H0B1_V2H3_SW1_CP-QPSK_BW200_RB32@4_Power1[10.000]"
    "_Backoff[V:0.500][H:0.250]_";
constexpr char kRxName[] =
    "NR_FR2_Case4_n257_DL28000000_H0B0_V0H0_SW2_DFT-s-QPSK_BW100_Power1[-80.500]_";

Fr2TxTestCase TxCase(const Fr2TxPowerStep& step) {
    Fr2TxTestCase c;
    c.testCase = 9;
    c.bandNo = 258;
    c.aim = {0, 1, 1, 1, 2, 3};
    c.ulFrequencyKhz = 25000000;
    c.txBandwidthMhz = 200;
    c.stepCfgVec = {step};
    return c;
}

Fr2TxPowerStep Step() {
    Fr2TxPowerStep s;
    s.targetPower = 10.0f;
    s.backoffPowerPolarV = 0.5f;
    s.backoffPowerPolarH = 0.25f;
    s.rbOffset = 4;
    s.rbLength = 32;
    s.mcsMode = 1;
    s.txPowerUpperBound = 12.0f;
    s.txPowerLowerBound = 8.0f;
    s.evmUpperBound = 10.0f;
    return s;
}

class NrFr2CheckRules : public testing_support::OccupiedHandleTest {
  protected:
    NrFr2CheckRules() : OccupiedHandleTest(5) {}
    void SetUp() override {
        OccupiedHandleTest::SetUp();
        handle_->OpenReportFiles(m_folder.WideFile("fr2.txt").c_str(), nullptr);
        m_engine = std::make_unique<CNrFr2NsftDelegatorClass>(handle_, 5, m_status);
        m_criteria.modulation.maxFrequencyError = 0.1;
        m_criteria.modulation.minFrequencyError = -0.1;
        m_criteria.flatness = {5.4, 0.0, 9.4, 0.0, 6.4, -6.4, 8.4, -8.4};
    }
    // The names of the item lines one TX measurement prints, after the prefix, and its verdict.
    std::vector<std::string> TxItems(const Fr2TxPowerStep& step, const NrFr2TradTxResult& result,
                                     bool* pass) {
        Fr2TxTestCase c = TxCase(step);
        Fr2TxMeasurement m;
        m.result = result;
        c.switchReports.push_back({1, {m}});
        *pass = m_engine->CheckTxTestCases({c}, m_criteria);
        return Items(kTxName);
    }
    std::vector<std::string> Items(const std::string& prefix) {
        handle_->FlushReports(false);
        // Only the lines written since the last look.
        const std::vector<std::string> lines =
            testing_support::SplitLines(testing_support::ReadFile(m_folder.File("fr2.csv")));
        std::vector<std::string> items;
        for (size_t i = m_linesSeen; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            if (line.compare(0, prefix.size(), prefix) == 0) {
                items.push_back(line.substr(prefix.size(), line.find(' ') - prefix.size()) + " " +
                                line.substr(line.rfind(' ') + 1));
            }
        }
        m_linesSeen = lines.size();
        return items;
    }

    testing_support::TemporaryFolder m_folder;
    CQuorErrorStatus m_status;
    std::unique_ptr<CNrFr2NsftDelegatorClass> m_engine;
    Fr2TxCheckCriteria m_criteria;
    size_t m_linesSeen = 0;
};

TEST_F(NrFr2CheckRules, TheStepFlagsChooseTheLinesAndOnlyProvenExcessFails) {
    struct Case {
        const char* name;
        void (*flags)(Fr2TxPowerStep&);
        void (*values)(NrFr2TradTxResult&);
        std::vector<std::string> items;
        bool pass;
    };
    const Case cases[] = {
        {"every flag cleared",
         [](Fr2TxPowerStep&) {},
         [](NrFr2TradTxResult& r) { r.txPowerDbm = 99; },
         {},
         true},
        {"power on the upper limit",
         [](Fr2TxPowerStep& s) { s.txPowerCheck = 1; },
         [](NrFr2TradTxResult& r) { r.txPowerDbm = 12.0; },
         {"TxPower PASS"},
         true},
        {"power just above",
         [](Fr2TxPowerStep& s) { s.txPowerCheck = 1; },
         [](NrFr2TradTxResult& r) { r.txPowerDbm = 12.001; },
         {"TxPower FAIL"},
         false},
        {"NaN power",
         [](Fr2TxPowerStep& s) { s.txPowerCheck = 1; },
         [](NrFr2TradTxResult& r) { r.txPowerDbm = std::numeric_limits<double>::quiet_NaN(); },
         {"TxPower FAIL"},
         false},
        {"EVM without gain and phase error",
         [](Fr2TxPowerStep& s) { s.evmCheck = 1; },
         [](NrFr2TradTxResult& r) {
             r.dataEvmPct = 10.0;
             r.dmrsEvmPct = 3.0;
             r.frequencyErrorPpm = -0.1;
         },
         {"Data_EVM PASS", "DMRS_EVM PASS", "FrequencyError PASS"},
         true},
        {"IQ imbalance not available",
         [](Fr2TxPowerStep& s) { s.iqImbalanceCheck = 1; },
         [](NrFr2TradTxResult& r) {
             r.iqImbalanceNotAvailable = 1;
             r.iqImbalanceGainDb = 50.0;
         },
         {"IQImbalanceGain NoCheck", "IQImbalancePhase NoCheck"},
         true},
        {"LO leakage not available, DC leakage over",
         [](Fr2TxPowerStep& s) { s.caLeakageCheck = 1; },
         [](NrFr2TradTxResult& r) {
             r.iqOffsetDb = -40.0;
             r.dcLeakageDb = -30.0;  // above the -38 dB limit set below
             r.loLeakageNotAvailable = 1;
         },
         {"IQ_Offset PASS", "DCLeakage FAIL", "LOLeakage NoCheck"},
         false},
        {"flatness with only RP2 tested",
         [](Fr2TxPowerStep& s) { s.flatnessCheck = 1; },
         [](NrFr2TradTxResult& r) {
             r.flatnessTested[1] = 1;
             r.flatnessDb[1] = 9.5;   // above RP2's 9.4
             r.flatnessDb[0] = 99.0;  // not tested: not judged
         },
         {"isRP1Tested NoCheck", "isRP2Tested NoCheck", "isRP12Tested NoCheck",
          "isRP21Tested NoCheck", "FlatnessRP2 FAIL"},
         false},
        // Each ACLR side judged by its own limits (lower within [-60, -30], upper within
        // [-50, -28]): the values below would turn over with the sides' limits swapped.
        {"ACLR above the lower side's maximum",
         [](Fr2TxPowerStep& s) { s.aclrCheck = 1; },
         [](NrFr2TradTxResult& r) {
             r.aclrLowerDb = -29.5;
             r.aclrUpperDb = -28.0;  // on its maximum
         },
         {"ACLRLower FAIL", "ACLRUpper PASS"},
         false},
        {"ACLR below the upper side's minimum",
         [](Fr2TxPowerStep& s) { s.aclrCheck = 1; },
         [](NrFr2TradTxResult& r) {
             r.aclrLowerDb = -55.0;
             r.aclrUpperDb = -52.0;
         },
         {"ACLRLower PASS", "ACLRUpper FAIL"},
         false},
        // SEM: peak 1 of either side against the offset-1 limit (-13 dBm), peak 2 against the
        // offset-2 limit (-10 dBm); the deltas printed only.
        {"SEM peaks against their offsets' limits",
         [](Fr2TxPowerStep& s) { s.semCheck = 1; },
         [](NrFr2TradTxResult& r) {
             r.semLowerPeakDbm[0] = -13.0;  // on its limit
             r.semLowerPeakDbm[1] = -10.0;
             r.semUpperPeakDbm[0] = -12.0;  // above offset 1's limit, below offset 2's
             r.semUpperPeakDbm[1] = -11.0;  // below offset 2's limit, above offset 1's
             r.semLowerDeltaDb[0] = r.semUpperDeltaDb[1] = 99.0;
         },
         {"SEM_LowerPeakPowerOffset1 PASS", "SEM_LowerPeakPowerOffset2 PASS",
          "SEM_UpperPeakPowerOffset1 FAIL", "SEM_UpperPeakPowerOffset2 PASS",
          "SEM_LowerPeakPowerDelta1 NoCheck", "SEM_LowerPeakPowerDelta2 NoCheck",
          "SEM_UpperPeakPowerDelta1 NoCheck", "SEM_UpperPeakPowerDelta2 NoCheck"},
         false},
        {"SEM peaks within",
         [](Fr2TxPowerStep& s) { s.semCheck = 1; },
         [](NrFr2TradTxResult& r) {
             r.semLowerPeakDbm[0] = r.semUpperPeakDbm[0] = -20.0;
             r.semLowerPeakDbm[1] = r.semUpperPeakDbm[1] = -10.0;
         },
         {"SEM_LowerPeakPowerOffset1 PASS", "SEM_LowerPeakPowerOffset2 PASS",
          "SEM_UpperPeakPowerOffset1 PASS", "SEM_UpperPeakPowerOffset2 PASS",
          "SEM_LowerPeakPowerDelta1 NoCheck", "SEM_LowerPeakPowerDelta2 NoCheck",
          "SEM_UpperPeakPowerDelta1 NoCheck", "SEM_UpperPeakPowerDelta2 NoCheck"},
         true},
    };
    m_criteria.aclr = {-30.0, -60.0, -28.0, -50.0};
    m_criteria.sem = {-13.0, -10.0};
    m_criteria.modulation.maxIqOffset = -38.0;
    m_criteria.modulation.minIqOffset = -500.0;
    m_criteria.modulation.maxDcLeakage = -38.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fr2TxPowerStep step = Step();
        c.flags(step);
        NrFr2TradTxResult result{};
        c.values(result);
        bool pass = !c.pass;
        EXPECT_EQ(TxItems(step, result, &pass), c.items);
        EXPECT_EQ(pass, c.pass);
    }
}

TEST_F(NrFr2CheckRules, TheSwitchPolarisationDecidesWhichSideIsJudged) {
    Fr2RxTestCase c;
    c.testCase = 4;
    c.bandNo = 257;
    c.dlFrequencyKhz = 28000000;
    c.rxBandwidthMhz = 100;
    c.aim.enablePolarV = 1;
    Fr2RxPowerStep step;
    step.cellPower = -80.5f;
    step.mcsMode = 2;
    step.blerCheck = step.rssiCheck = 1;
    step.rssiUpperBound = -70.0f;
    step.rssiLowerBound = -90.0f;
    c.stepCfgVec = {step};
    Fr2RxMeasurement m;
    m.rssi[0] = -100.0;  // V out of its limits
    m.rssi[1] = -80.0;
    m.crcOk[1] = 99;
    m.crcNg[1] = 1;  // H: 1 %; V counted no block: 100 %
    c.switchReports.push_back({2, 1, {m}});
    const std::list<Fr2AwvSetting> awvs = {Fr2AwvSetting{0, 0x3, {5, 6}}};
    Fr2RxCheckCriteria criteria;
    criteria.berLimit = 5.0;
    EXPECT_TRUE(m_engine->CheckRxTestCases({c}, criteria, awvs));
    EXPECT_EQ(Items(kRxName), (std::vector<std::string>{"V-pol_BER NoCheck", "H-pol_BER PASS",
                                                        "V-pol_RSSI NoCheck", "H-pol_RSSI PASS"}));
    // Judged on V, the empty counters give 100 % and the low level fails.
    c.switchReports[0].switchPolar = 0;
    EXPECT_FALSE(m_engine->CheckRxTestCases({c}, criteria, awvs));
}

TEST_F(NrFr2CheckRules, HeaderTextsNameTheBeamBookAndTheAwvs) {
    Fr2TxTestCase tx = TxCase(Step());
    tx.aim = {0, 0, 1, 0, 5, 0};
    EXPECT_EQ(CNrFr2NsftDelegatorClass::FormatBeamBookInfo(tx), "Tx-BeamBookFixed [V(5), H(-)]");
    tx.enableBeamBookSearch = 1;
    EXPECT_EQ(CNrFr2NsftDelegatorClass::FormatBeamBookInfo(tx), "Tx-BeamBookSearch -");
    tx.txBeamTrained = 1;
    tx.txBeamIdx[0] = 7;
    EXPECT_EQ(CNrFr2NsftDelegatorClass::FormatBeamBookInfo(tx), "Tx-BeamBookSearch [V(7), H(-)]");

    const std::list<Fr2AwvSetting> awvs = {Fr2AwvSetting{3, 83, {0, 1, 0, 0, 7, 0, 3}}};
    Fr2RxTestCase rx;
    rx.aim.enablePolarV = 1;
    rx.aim.awvV_Idx = 3;
    // Only V used: the V-polarisation pair shows V's AWV beside H's dashes, the H pair none.
    EXPECT_EQ(m_engine->ConstructAwvInfoByRxTestCase(rx, awvs),
              "Rx-fixed V-pol_AWV[V(0,1,-,-,7,-,3,-), H(-,-,-,-,-,-,-,-)], ");
    rx.aim.enablePolarH = 1;
    rx.aim.awvH_Idx = 3;
    EXPECT_EQ(m_engine->ConstructAwvInfoByRxTestCase(rx, awvs),
              "Rx-fixed V-pol_AWV[V(0,1,-,-,7,-,3,-), H(0,1,-,-,7,-,3,-)], "
              "H-pol_AWV[V(0,1,-,-,7,-,3,-), H(0,1,-,-,7,-,3,-)], ");
    rx.aim.awvH_Idx = 12;
    rx.testCase = 4;
    testing_support::CapturedLog log;
    EXPECT_EQ(m_engine->ConstructAwvInfoByRxTestCase(rx, awvs), "Print AWV failed");
    // The traditional test warns under the delegator's name, the list-mode report errs under
    // its own.
    EXPECT_EQ(log.Count(LOG_LEVEL_WARNING,
                        "QUORCalibrationLibrary::CNrFr2NsftDelegatorClass::"
                        "ConstructAwvInfoByRxTestCase() RX testCaseNo(4), awvH_Idx(12) print AWV "
                        "to report failed"),
              1u);
    const char kListName[] =
        "QUORCalibrationLibrary::NrFr2ReportGenerator::ConstructAwvInfoByRxTestCase";
    EXPECT_EQ(m_engine->ConstructAwvInfoByRxTestCase(rx, awvs, kListName, true),
              "Print AWV failed");
    EXPECT_EQ(log.Count(LOG_LEVEL_ERROR,
                        std::string(kListName) +
                            "() RX testCaseNo(4), awvH_Idx(12) print AWV to report failed"),
              1u);
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(NrFr2CheckRules, ACaseWithoutSwitchReportsPassesAndAStepItDoesNotHoldFails) {
    Fr2TxTestCase c = TxCase(Step());
    EXPECT_TRUE(m_engine->CheckTxTestCases({c}, m_criteria));
    Fr2TxMeasurement m;
    m.powerStep = 1;  // the case holds one step
    c.switchReports.push_back({1, {m}});
    EXPECT_FALSE(m_engine->CheckTxTestCases({c}, m_criteria));
}

// A line the 10,000-byte buffer cannot hold is a failed format: nothing of it is written, and
// the verdict stands.
TEST(NrFr2CheckLines, ALineTheBufferCannotHoldWritesNothing) {
    EXPECT_EQ(Fr2Format("%s", std::string(9999, 'x').c_str()), std::string(9999, 'x'));
    EXPECT_EQ(Fr2Format("%s", std::string(10000, 'x').c_str()), "");
    std::vector<std::string> lines;
    const std::string wide(9990, 'n');
    Fr2LinePrinter over(wide, lines);
    EXPECT_TRUE(over.PrintCheckResult("TxPower", "dbm", 10.0, 12.0, 8.0));
    EXPECT_FALSE(over.PrintCheckResultUpperBound("Data_EVM", "%", 11.0, 10.0));
    over.PrintNoCheckResult("SEM_LowerPeakPowerDelta1", "dB", 1.0);
    EXPECT_TRUE(lines.empty());
    const std::string narrow = "NR_FR2_Case1_";
    Fr2LinePrinter fits(narrow, lines);
    EXPECT_TRUE(fits.PrintCheckResult("TxPower", "dbm", 10.0, 12.0, 8.0));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("NR_FR2_Case1_TxPower", 0), 0u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
