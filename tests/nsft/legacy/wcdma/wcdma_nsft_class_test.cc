// The WCDMA step test on the bench: a good phone's rows of both cases against its truth and the
// CFG, the records it sends, a phone or a link the bench makes fail, a noisy bench, a lossy
// cable compensated, the phone's BER that never counts enough bits, and every call failing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "nsft/legacy/wcdma/wcdma_nsft_bench_fixture.h"
#include "nsft/legacy/wcdma/wcdma_nsft_class.h"
#include "quorsim/capability_records.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace wcdma_nsft_testing;

class WcdmaNsftClassTest : public ItemRunTest<CWcdmaNsftClass> {
  protected:
    void SetUp() override {
        ItemRunTest::SetUp();
        SetFlags({START_FLAG_WCDMA_NSFT_TPC, START_FLAG_WCDMA_NSFT_BER, START_FLAG_WCDMA_NSFT_PRACH,
                  START_FLAG_WCDMA_RXD_CHECK});
    }
    uint32_t Run(const std::string& cfg = TwoCaseCfg()) { return RunItem(cfg); }
};

// The R99 Tx figures of an output P against the chain's 30 dBm saturation (the bench's
// formulas): ACLR, EVM and PCDE grow only within 6-8 dB of it; SEM margin k against the
// bench's area limits.
double SemMargin(double p, int k) {
    const double limits[] = {-10.0, -13.0, -13.0, -25.0};
    return limits[k] - (-20.0 + (p - 25.0) - 3.0 * k);
}

TEST_F(WcdmaNsftClassTest, AGoodPhonePassesEveryRowOfBothCasesAgainstItsTruth) {
    EXPECT_EQ(Run(), 0u) << Log();
    const BandInfo bands[] = {kBand1, kBand8};
    for (uint32_t n = 1; n <= 2; ++n) {
        const BandInfo& b = bands[n - 1];
        SCOPED_TRACE(n);
        const double pMax = TrueMaxDbm(b);
        const S_REPORT_ITEM_T max = Row("MaxPower", n);
        EXPECT_NEAR(max.value, pMax, kThermalDb);
        EXPECT_EQ(max.upperLimit, 25.0);
        EXPECT_EQ(max.lowerLimit, 19.0);
        EXPECT_EQ(max.result, 1);
        EXPECT_EQ(max.band, static_cast<uint32_t>(b.number));
        EXPECT_NEAR(Row("MinPower", n).value, TrueMinDbm(b), kThermalDb);
        EXPECT_NEAR(Row("EVM-RMS", n).value, 3.0, 0.01);
        EXPECT_NEAR(Row("PCDE", n).value, -30.0, 0.01);
        EXPECT_NEAR(Row("FrequencyError", n).value, kCrystalPpb * UplinkMHz(b) / 1000.0, 1e-6);
        EXPECT_EQ(Row("FrequencyError", n).lowerLimit, -90.0);
        EXPECT_NEAR(Row("OriginOffset", n).value, -40.0, 0.01);
        for (const char* item : {"ACLR-5M", "ACLR5M"}) {
            EXPECT_NEAR(Row(item, n).value, AclrDb(pMax, 30.0, false), kThermalDb) << item;
            EXPECT_EQ(Row(item, n).upperLimit, -33.0) << item;
        }
        for (const char* item : {"ACLR-10M", "ACLR10M"}) {
            EXPECT_NEAR(Row(item, n).value, AclrDb(pMax, 30.0, true), kThermalDb) << item;
        }
        EXPECT_NEAR(Row("OBW", n).value, 4.5, 1e-9);
        for (int k = 0; k < 4; ++k) {
            const S_REPORT_ITEM_T sem = Row("SEM" + std::to_string(k), n);
            EXPECT_NEAR(sem.value, SemMargin(pMax, k), kThermalDb) << k;
            EXPECT_EQ(sem.lowerLimit, 3.0);
        }
        // The overall SEM row goes to the report file only, not to the row callback.
        EXPECT_TRUE(Rows("SEM", n).empty());

        // "DEF": E steps down from one step below the maximum, F up to it; D is not measured.
        EXPECT_TRUE(Rows("ILPC.D", n).empty());
        const double codesPerDb = (TrueCode(b, 0, 20.0) - TrueCode(b, 0, 24.0)) / 4.0;
        for (const char letter : {'E', 'F'}) {
            const std::string name = std::string("ILPC.") + letter;
            EXPECT_EQ(Row(name, n).result, 1) << name;
            for (int k = 0; k < 10; ++k) {
                const int below = letter == 'E' ? k + 1 : 9 - k;
                const double code = TrueCode(b, 0, 24.0) + std::lround(below * codesPerDb);
                EXPECT_NEAR(Row(name + "[" + std::to_string(k) + "]", n).value, Output(b, 0, code),
                            kThermalDb)
                    << name << k;
            }
            const S_REPORT_ITEM_T step = Row(name + ".step[1]", n);
            EXPECT_NEAR(step.value, letter == 'E' ? -1.0 : 1.0, 0.05);
            EXPECT_EQ(step.upperLimit, letter == 'E' ? -0.4 : 1.6);
            EXPECT_EQ(step.lowerLimit, letter == 'E' ? -1.6 : 0.4);
            EXPECT_EQ(Rows(name + ".step[10]", n).size(), 0u);
        }

        // At -70 dBm the receiver is 40 dB above its sensitivity: no bit errors.
        const S_REPORT_ITEM_T ber = Row("BER[-70]", n);
        EXPECT_EQ(ber.value, 0.0);
        EXPECT_EQ(ber.upperLimit, 0.1);

        // The preamble at int(-50 - (-73.3)) = 23 dBm through the PRF 24 level backed off 1 dB.
        EXPECT_NEAR(Row("BurstPowerError", n).value, Output(b, 0, TrueCode(b, 0, 24.0), 1.0) - 23.0,
                    kThermalDb);
        EXPECT_NEAR(Row("Pre-BurstPower", n).value, -70.0, 1e-6);
        EXPECT_NEAR(Row("Post-BurstPower", n).value, -68.0, 1e-6);

        const double cells[] = {-75.0, -55.0, -35.0};
        for (int m = 0; m < 3; ++m) {
            const S_REPORT_ITEM_T main = Row("PRxRSSI[" + std::to_string(m) + "]", n);
            EXPECT_NEAR(main.value, cells[m] + kMainRxGainDb, 0.25) << m;
            EXPECT_EQ(main.upperLimit, cells[m] + 10.0);
            EXPECT_EQ(main.lowerLimit, cells[m] - 10.0);
            EXPECT_NEAR(Row("DRxRSSI[" + std::to_string(m) + "]", n).value,
                        cells[m] + kDiversityRxGainDb, 0.25)
                << m;
        }
    }
    EXPECT_DOUBLE_EQ(Row("PRxRSSI[0]", 1).value, -74.25);
    for (const S_REPORT_ITEM_T& row : driver_testing::g_rows) {
        EXPECT_EQ(row.result, 1) << row.item << " of case " << row.testCase;
    }
}

TEST_F(WcdmaNsftClassTest, TheRecordsCarryTheCfgAndTheCasesChannels) {
    ASSERT_EQ(Run(TwoCaseCfg("LoopBack Type = 2\r\nPSC = 7\r\nSC Code = 300\r\n")), 0u);
    unsigned char settings[80] = {};
    ASSERT_EQ(platform::VANTIX_WCDMA_GET_SpecificSettings_r(Id(), settings, sizeof settings), 0);
    const BandInfo bands[] = {kBand1, kBand8};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        unsigned char expected[32] = {};
        expected[4] = 2;  // loopback
        expected[6] = 1;  // RMC type
        std::memcpy(expected + 7, settings + 2, 4);
        expected[11] = 2;  // bit pattern
        const int16_t dl = static_cast<int16_t>(bands[i].downlink);
        const int16_t psc = 7, ovsf = 9;
        const int16_t ul = static_cast<int16_t>(bands[i].uplink);
        std::memcpy(expected + 12, &dl, 2);
        std::memcpy(expected + 14, &psc, 2);
        std::memcpy(expected + 16, &ovsf, 2);
        std::memcpy(expected + 18, &ul, 2);
        std::memcpy(expected + 20, settings + 6, 2);
        const uint32_t sc = 300;
        std::memcpy(expected + 24, &sc, 4);
        expected[28] = 1;
        expected[29] = 8;
        expected[30] = 15;
        EXPECT_EQ(std::memcmp(&item_->StartRecord(i), expected, sizeof expected), 0);
    }
    // The ILPC cases name their letter; the other test cases none.
    const auto cases = JournalledFields("VANTIX_WCDMA_NSFT_InitiateTestCase_r");
    std::multiset<std::string> letters;
    for (const std::string& fields : cases) {
        letters.insert(fields.substr(fields.find("segment=")));
    }
    EXPECT_EQ(letters.count("segment=69"), 2u) << "E once per case";
    EXPECT_EQ(letters.count("segment=70"), 2u) << "F once per case";
    EXPECT_EQ(letters.count("segment=68"), 0u) << "D is not measured";
    for (const std::string& fields : JournalledFields("QUOR_3Grf_TxAccess_r")) {
        EXPECT_NE(fields.find("power=23"), std::string::npos) << fields;
    }
    EXPECT_EQ(JournalledFields("QUOR_3Grf_TxAccess_r").size(), 2u);
    // The phone's cell search starts at the CFG's level (-75 dBm) in quarter dBm.
    for (const std::string& fields : JournalledFields("QUOR_3Grf_Set_Initial_Cellpower_r")) {
        EXPECT_NE(fields.find("power=-300"), std::string::npos) << fields;
    }
}

TEST_F(WcdmaNsftClassTest, AFailingRowLetsEveryRowBeWrittenThenFails4000) {
    // The phone's maximum lies 1.1 dB above the upper limit of the first case only.
    const std::string cfg = TwoCaseCfg("", "Max Power Average High (dBm) = 22.9\r\n");
    EXPECT_EQ(Run(cfg), 1u);
    EXPECT_EQ(LastCode(), 4000u);
    EXPECT_EQ(driver_testing::g_statuses.back().detail,
              "QUORCalibrationLibrary::CWcdmaNsftClass::StartCheck");
    EXPECT_EQ(Row("MaxPower", 1).result, 0);
    EXPECT_EQ(Row("MaxPower", 1).upperLimit, 22.9);
    EXPECT_EQ(Row("MaxPower", 2).upperLimit, 25.0) << "the override is the case's own";
    EXPECT_EQ(Row("MaxPower", 2).result, 1);
    // Every row of both cases was still reported.
    for (const char* item :
         {"OBW", "SEM3", "ILPC.F", "BER[-70]", "BurstPowerError", "DRxRSSI[2]"}) {
        EXPECT_EQ(Rows(item, 1).size(), 1u) << item;
        EXPECT_EQ(Rows(item, 2).size(), 1u) << item;
    }
}

TEST_F(WcdmaNsftClassTest, TheBenchMakesRowsFail) {
    struct Case {
        const char* what;
        std::function<void()> bench;
        const char* cfg;
        const char* failing;
    };
    const Case cases[] = {
        {"a phone whose top level sends 25.5 dBm", [this] { Calibrate(kBand1, 25.5); }, "",
         "MaxPower"},
        {"a chain saturating at 24.5 dBm fails its SEM",
         [this] {
             for (const BandInfo& b : {kBand1, kBand8}) {
                 truth_.tx[{SimRat::kWcdma, b.number}].saturationDbm = 24.5;
             }
             quorsim::truth::Set(Id(), truth_);
         },
         "", "SEM3"},
        {"a receiver 4 dB below its sensitivity at the BER level", [] {},
         "BER Level (dBm) = -114\r\n", "BER[-114]"},
        {"a phone that leaks -50 dBm before its preamble",
         [this] {
             quorsim::WcdmaPrachTruth prach;
             prach.preBurstDbm = -50.0;
             quorsim::prach_access::SetTruth(Id(), prach);
         },
         "", "Pre-BurstPower"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        c.bench();
        EXPECT_EQ(Run(TwoCaseCfg(c.cfg)), 1u);
        EXPECT_EQ(LastCode(), 4000u);
        EXPECT_EQ(Row(c.failing, 1).result, 0);
        // Every row of both cases is still written before the failure.
        EXPECT_EQ(Rows("DRxRSSI[2]", 2).size(), 1u);
        EXPECT_EQ(Rows("BurstPowerError", 2).size(), 1u);
    }
}

TEST_F(WcdmaNsftClassTest, BerFromTheCountersAtTheCfgLevelAndTheTester) {
    // 2 dB below sensitivity: BER = 0.1 * 10^(2/2) = 1 %, 50 errors in each 5000 bits.
    for (const char* source : {"N", "Y"}) {
        SCOPED_TRACE(source);
        Fresh();
        const std::string common = std::string("BER Level (dBm) = -112\r\nBER Limit (%) = 2\r\n") +
                                   "BER from tester = " + source + "\r\n";
        ASSERT_EQ(Run(TwoCaseCfg(common)), 0u);
        EXPECT_NEAR(Row("BER[-112]", 1).value, 1.0, 1e-9);
        EXPECT_EQ(Row("BER[-112]", 1).upperLimit, 2.0);
    }
}

TEST_F(WcdmaNsftClassTest, SegmentStringsBeyondTheRecordOrTheLettersAreNotMeasured) {
    // Ten letters: the record holds eight segment results, the last two are left out.
    ASSERT_EQ(Run(TwoCaseCfg("", "ILPC Test Segments = EFEFEFEFEF\r\n")), 0u) << Log();
    EXPECT_EQ(Sent("VANTIX_WCDMA_NSFT_ILPC_Initiate_r"), 8u + 2u) << "case 1: 8, case 2: E, F";
    EXPECT_EQ(Rows("ILPC.E", 1).size(), 4u);
    EXPECT_EQ(driver_testing::LinesWith("only the first 8 are tested").size(), 1u);
    // A letter after "H" is not measured; its empty result fails the ILPC group.
    Fresh();
    EXPECT_EQ(Run(TwoCaseCfg("", "", "ILPC Test Segments = EI\r\n")), 1u);
    EXPECT_EQ(LastCode(), 4000u);
    EXPECT_EQ(Row("ILPC.I", 2).result, 0);
    EXPECT_TRUE(Rows("ILPC.I[0]", 2).empty());
    EXPECT_EQ(Row("ILPC.E", 2).result, 1);
}

TEST_F(WcdmaNsftClassTest, TwoPortRssiReadsEachPathThroughItsOwnPort) {
    // The diversity port lossier than the main one, both compensated: the rows still read the
    // phone's truth.
    // With the broadcast both paths are measured in one pass. The bench compensates a
    // broadcast with the Rx table of each port's car kit, so both ports carry the main loss.
    SetFlags({START_FLAG_WCDMA_RXD_TWO_PORT});
    ASSERT_EQ(Run(), 0u) << Log();
    EXPECT_EQ(driver_testing::LinesWith("RX Both Paths Test Start").size(), 1u);
    EXPECT_NEAR(Row("DRxRSSI[0]", 1).value, -75.0 + kDiversityRxGainDb, 0.25);
    EXPECT_NEAR(Row("PRxRSSI[0]", 2).value, -75.0 + kMainRxGainDb, 0.25);
    EXPECT_EQ(Sent("VANTIX_WCDMA_NSFT_RSSI_Setting_r"), 1u);
    Fresh();
    quorsim::rf::SetTrueLoss(Id(), kPorts[2], 2, {{8000, 4.0}});
    for (const BandInfo& b : {kBand1, kBand8}) {
        quorsim::ports::SetBandLoss(SimRat::kWcdma, b.number - 1, 2, kCarkit, {{8000, 4.0}});
    }
    SetFlags({START_FLAG_WCDMA_RXD_TWO_PORT});
    // Without the broadcast the main pass and the diversity pass each switch their own port.
    const std::string cfg = TwoCaseCfg() + "[WCDMA Common]\r\nDisable RX Port Broadcast = 1\r\n";
    ASSERT_EQ(Run(cfg), 0u) << Log();
    EXPECT_EQ(driver_testing::LinesWith("RX Main Path Test Start").size(), 1u);
    EXPECT_EQ(driver_testing::LinesWith("RX Diversity Path Test Start").size(), 1u);
    EXPECT_EQ(Sent("VANTIX_WCDMA_AGC_RXD_ChangeCellBand_r"), 2u) << "once per case";
    const double cells[] = {-75.0, -55.0, -35.0};
    for (uint32_t n = 1; n <= 2; ++n) {
        for (int m = 0; m < 3; ++m) {
            SCOPED_TRACE(std::to_string(n) + "/" + std::to_string(m));
            EXPECT_NEAR(Row("PRxRSSI[" + std::to_string(m) + "]", n).value,
                        cells[m] + kMainRxGainDb, 0.25);
            EXPECT_NEAR(Row("DRxRSSI[" + std::to_string(m) + "]", n).value,
                        cells[m] + kDiversityRxGainDb, 0.25);
        }
    }
    EXPECT_EQ(Sent("VANTIX_WCDMA_NSFT_RSSI_Setting_r"), 2u) << "after each pass";
    // With RXD checking off only the main path is measured and reported.
    Fresh();
    handle_->StartConfig().SetFlag(START_FLAG_WCDMA_RXD_CHECK, 0);
    SetFlags({START_FLAG_WCDMA_RXD_TWO_PORT});
    ASSERT_EQ(Run(), 0u) << Log();
    EXPECT_EQ(Rows("PRxRSSI[0]", 1).size(), 1u);
    EXPECT_TRUE(Rows("DRxRSSI[0]", 1).empty());
    EXPECT_TRUE(driver_testing::LinesWith("RX Diversity Path Test Start").empty());
    EXPECT_EQ(Sent("VANTIX_WCDMA_AGC_RXD_ChangeCellBand_r"), 0u);
}

TEST_F(WcdmaNsftClassTest, ListModeResultsReplaceTheCasesRecordsButThePrachBlock) {
    ASSERT_EQ(Run(), 0u) << Log();
    const WcdmaNsftResultRecord measured = item_->Result(0);
    const WcdmaNsftResultRecord second = item_->Result(1);
    std::vector<WcdmaNsftResultRecord> list(2);
    std::memset(list.data(), 0, list.size() * sizeof list[0]);
    for (size_t i = 0; i < list.size(); ++i) {
        list[i].maxPower.maxPowerDbm = 10.0 + i;
        list[i].prach.preambleDbm = 99.0;
        list[i].diversityRssiDbm[0] = -55.0;
    }
    // One record only: the second case keeps its own.
    item_->ApplyListModeTestResults(list.data(), 1);
    EXPECT_EQ(item_->Result(0).maxPower.maxPowerDbm, 10.0);
    EXPECT_EQ(item_->Result(0).diversityRssiDbm[0], -55.0) << "measured by the list: one port";
    EXPECT_EQ(item_->Result(0).prach.preambleDbm, measured.prach.preambleDbm)
        << "the step test's PRACH block stays";
    EXPECT_EQ(std::memcmp(&item_->Result(1), &second, sizeof second), 0);
    // Without the PRACH flag the list's block is taken too.
    handle_->StartConfig().SetFlag(START_FLAG_WCDMA_NSFT_PRACH, 0);
    item_->ApplyListModeTestResults(list.data(), list.size());
    EXPECT_EQ(item_->Result(1).maxPower.maxPowerDbm, 11.0);
    EXPECT_EQ(item_->Result(1).prach.preambleDbm, 99.0);
}

TEST_F(WcdmaNsftClassTest, APhoneWithTheLowPowerModeFormsIsAskedThroughThem) {
    phone_.calibrationItems[10] = 1;
    DescribePhone();
    ASSERT_EQ(Run(), 0u) << Log();
    EXPECT_EQ(Sent("QUOR_3Grf_Lpm_RxDRssi_r"), 6u) << "three LNA modes of two cases";
    EXPECT_EQ(Sent("QUOR_3Grf_RxDRssi_r"), 0u);
    EXPECT_NEAR(Row("PRxRSSI[2]", 2).value, -35.0 + kMainRxGainDb, 0.25);
    EXPECT_NEAR(Row("DRxRSSI[2]", 2).value, -35.0 + kDiversityRxGainDb, 0.25);
}

TEST_F(WcdmaNsftClassTest, TheHpmSchemeTakesItsOwnCellPowersAndGains) {
    // The Rx gain low-power-mode scheme (6, 3).
    phone_.calibrationItems[9] = 1u | 6u << 2 | 3u << 7;
    DescribePhone();
    const std::string cfg = TwoCaseCfg() +
                            "[WCDMA RSSI/LNA table]\r\nWCDMA_LNA_HPM1_P_DL = -32\r\n"
                            "WCDMA_LNA_HIGH_MODE_P_DL = -80\r\n";
    ASSERT_EQ(Run(cfg), 0u) << Log();
    const double cells[] = {-32.0, -50.0, -67.0};
    for (int m = 0; m < 3; ++m) {
        const S_REPORT_ITEM_T row = Row("PRxRSSI[" + std::to_string(m) + "]", 1);
        EXPECT_NEAR(row.value, cells[m] + kMainRxGainDb, 0.25) << m;
        EXPECT_EQ(row.upperLimit, cells[m] + 10.0) << m;
    }
    EXPECT_EQ(driver_testing::LinesWith("Using HPM1/4/6 power/gain").size(), 1u);
    EXPECT_EQ(driver_testing::LinesWith("Gain value: 9.000 (dB)").size(), 2u) << "HPM1, two cases";
    // The LNA modes' keys are read before the HPM keys replace them: a refused one still
    // fails the parse.
    Fresh();
    phone_.calibrationItems[9] = 1u | 6u << 2 | 3u << 7;
    DescribePhone();
    EXPECT_EQ(Run(TwoCaseCfg() + "[WCDMA RSSI/LNA table]\r\nWCDMA_LNA_MID_MODE_P_DL = loud\r\n"),
              1u);
    EXPECT_EQ(LastCode(), 1002u);
    EXPECT_NE(driver_testing::g_statuses.back().detail.find(
                  "Keyword:WCDMA_LNA_MID_MODE_P_DL, value:loud"),
              std::string::npos)
        << driver_testing::g_statuses.back().detail;
}

// A band whose diversity car kit is bypassed has its diversity path left out of the two-port
// passes; its diversity rows are not reported (an unmeasured 0 dBm would fail them).
TEST_F(WcdmaNsftClassTest, ABypassedDiversityCarkitLeavesOutTheBandsDiversityRows) {
    quorsim::capability::CarkitPhone carkits;
    carkits.version = 1;
    carkits.legacy[3] = {{1, 1, 5, 1}, {8, 1, 1, 1}};  // band, Rx, RxD, Tx
    quorsim::capability::Describe(Id(), carkits);
    handle_->ResetTargetInfo();
    quorsim::ports::SetBandCarkit(SimRat::kWcdma, 0, 2, 5);
    quorsim::ports::SetPort(SimRat::kWcdma, 0, 5, 2, kPorts[2]);
    quorsim::ports::SetBandLoss(SimRat::kWcdma, 0, 2, 5, {{8000, 2.0}});
    SetFlags({START_FLAG_WCDMA_RXD_TWO_PORT});
    const std::string cfg = TwoCaseCfg() +
                            "[WCDMA Common]\r\nDisable RX Port Broadcast = 1\r\n"
                            "[Bypass Setting]\r\nBypassCarkitNumber_WCDMA = 5\r\n";
    ASSERT_EQ(Run(cfg), 0u) << Log();
    EXPECT_EQ(driver_testing::LinesWith("Bypass RXD of band: 1").size(), 2u) << "once a pass";
    for (int m = 0; m < 3; ++m) {
        EXPECT_TRUE(Rows("DRxRSSI[" + std::to_string(m) + "]", 1).empty()) << m;
        EXPECT_EQ(Rows("DRxRSSI[" + std::to_string(m) + "]", 2).size(), 1u) << m;
        EXPECT_EQ(Rows("PRxRSSI[" + std::to_string(m) + "]", 1).size(), 1u) << m;
    }
}

TEST_F(WcdmaNsftClassTest, APhoneBerNeverCountingEnoughBitsFails4012) {
    quorsim::WcdmaNsftFaults faults;
    faults.countersStuck = true;  // 5000 bits, never more
    quorsim::wcdma_nsft::SetFaults(Id(), faults);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(LastCode(), 4012u);
    EXPECT_EQ(Sent("QUOR_3Grf_NSFT_GetBitCountForSingleEndedBER_r"), 10u);
    EXPECT_EQ(driver_testing::LinesWith("Warning: target < BER data invalid").size(), 10u);
}

TEST_F(WcdmaNsftClassTest, ALossyCableCompensatedReadsTheTruthAndAnUncompensatedOneFails) {
    struct Case {
        const char* what;
        Link link;
        double readsLowDb;
    };
    for (const Case& c : {Case{"6 dB compensated by the port", {7.5, 7.5, 6.0, 6.0}, 0.0},
                          Case{"6 dB nobody states", {7.5, 1.5, 2.0, 2.0}, 6.0}}) {
        SCOPED_TRACE(c.what);
        Fresh();
        UseLink(c.link);
        const uint32_t result = Run();
        EXPECT_NEAR(Row("MaxPower", 1).value, TrueMaxDbm(kBand1) - c.readsLowDb, kThermalDb);
        if (c.readsLowDb == 0.0) {
            EXPECT_EQ(result, 0u);
            EXPECT_NEAR(Row("PRxRSSI[0]", 2).value, -75.0 + kMainRxGainDb, 0.25);
        } else {
            EXPECT_EQ(result, 1u);
            EXPECT_EQ(Row("MaxPower", 1).result, 0) << "24 - 6 dB lies below 19 dBm";
        }
    }
}

TEST_F(WcdmaNsftClassTest, NoiseScattersTheFiguresAroundTheTruthWithinTheLimits) {
    quorsim::rf::SetNoise({0.1, 0.0, 0.3, 0.0});
    ASSERT_EQ(Run(), 0u);
    const double pMax = TrueMaxDbm(kBand1);
    const double max = Row("MaxPower", 1).value;
    EXPECT_NEAR(max, pMax, 0.5);
    EXPECT_NEAR(Row("PRxRSSI[1]", 1).value, -55.0 + kMainRxGainDb, 1.5);
    EXPECT_EQ(Row("ILPC.E", 1).result, 1);
}

TEST_F(WcdmaNsftClassTest, ConfigurationEdges) {
    struct Case {
        const char* what;
        std::string cfg;
        uint32_t code;
        const char* detailPart;
    };
    const Case cases[] = {
        {"case 7 on band 1 with uplink 1000",
         TwoCaseCfg() +
             "[WCDMA NSFT Test Case_7]\r\nBand Indicator = 0\r\nUplink Channel = 1000\r\n",
         1002, "Keyword:Uplink Channel, value:1000"},
        {"a downlink outside band 8",
         TwoCaseCfg() + "[WCDMA NSFT Test Case_3]\r\nBand Indicator = 7\r\n"
                        "Downlink Channel = 10700\r\nUplink Channel = 2788\r\n",
         1002, "Keyword:Downlink Channel, value:10700"},
        {"a preamble power beyond a signed byte",
         TwoCaseCfg("PRACH Test Primary CPICH Power (dBm) = 200\r\n"), 1002, "PRACH"},
        // A BER cell level or limit that is no number.
        {"a BER cell level that is no number", TwoCaseCfg("BER Level (dBm) = nan\r\n"), 1002,
         "Section:[WCDMA NSFT Common Settings], Keyword:BER Level (dBm), value:nan"},
        {"a case's own BER limit that is no number", TwoCaseCfg("", "", "BER Limit (%) = inf\r\n"),
         1002, "Section:[WCDMA NSFT Test Case_2], Keyword:BER Limit (%), value:inf"},
        // The phone takes the cell search level as 32 bits of quarter dB.
        {"a cell search level past the phone's field",
         TwoCaseCfg("Cell Search Power Level (dBm) = 1e300\r\n"), 1002,
         "Section:[WCDMA NSFT Common Settings], Keyword:Cell Search Power Level (dBm), "
         "value:1e300"},
        {"a cell search level one quarter dB past the field",
         TwoCaseCfg("Cell Search Power Level (dBm) = 536870912\r\n"), 1002,
         "Keyword:Cell Search Power Level (dBm), value:536870912"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        EXPECT_EQ(Run(c.cfg), 1u);
        EXPECT_EQ(LastCode(), c.code);
        EXPECT_NE(driver_testing::g_statuses.back().detail.find(c.detailPart), std::string::npos)
            << driver_testing::g_statuses.back().detail;
    }
    // A BER cell level or limit that is a number is the case's, whatever its size.
    Fresh();
    Run(TwoCaseCfg("BER Level (dBm) = -131\r\nBER Limit (%) = 150\r\n", "",
                   "BER Level (dBm) = 0.5\r\nBER Limit (%) = -1\r\n"));
    EXPECT_EQ(item_->Limits(0).berLevel, -131.0);
    EXPECT_EQ(item_->Limits(0).berLimit, 150.0);
    EXPECT_EQ(item_->Limits(1).berLevel, 0.5);
    EXPECT_EQ(item_->Limits(1).berLimit, -1.0);
    // A channel outside its band is logged by the case reader with the status text.
    for (const char* detail :
         {"Section:[WCDMA NSFT Test Case_7], Keyword:Uplink Channel, value:1000",
          "Section:[WCDMA NSFT Test Case_3], Keyword:Downlink Channel, "
          "value:10700"}) {
        SCOPED_TRACE(detail);
        Fresh();
        const bool uplink = std::string(detail).find("Uplink") != std::string::npos;
        EXPECT_EQ(Run(uplink ? cases[0].cfg : cases[1].cfg), 1u);
        const auto lines = driver_testing::LinesWith(
            "QUORCalibrationLibrary::CWcdmaNsftClass::ParseTestCaseConfig() ");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(detail), std::string::npos) << lines[0];
    }
    // A band the CFG does not select disables its case only; no case measures nothing.
    Fresh();
    ASSERT_EQ(Run(TwoCaseCfg() + "[WCDMA NSFT Test Case_3]\r\nBand Indicator = 1\r\n"
                                 "Downlink Channel = 9800\r\nUplink Channel = 9400\r\n"),
              0u);
    EXPECT_FALSE(item_->Case(2).present);
    EXPECT_TRUE(Rows("MaxPower", 3).empty());
    Fresh();
    ASSERT_EQ(Run("[WCDMA Common]\r\nWCDMA_BAND = 0x81\r\n"), 0u);
    EXPECT_TRUE(driver_testing::g_rows.empty());
    EXPECT_EQ(Sent("QUOR_3Grf_NSFT_StartEx_r"), 0u);
}

// A case's limit text "default" keeps the common value and a number replaces it for that case
// only; the PRACH test parameters are the common section's alone. A missing RX gain takes the
// RXD gain of its mode.
TEST_F(WcdmaNsftClassTest, CaseOverridesAndTheirDefaults) {
    Run(TwoCaseCfg("PRACH Test Cell Power (dBm) = -60\r\n",
                   "ACLR 5M (dB) = default\r\nPRACH Test Cell Power (dBm) = -40\r\n",
                   "ACLR 5M (dB) = -40\r\n") +
        "[WCDMA RSSI/LNA table]\r\nWCDMA_RXD_GAIN_FOR_HIGH_MODE = 33\r\n"
        "WCDMA_RX_GAIN_FOR_LOW_MODE = -7\r\n");
    EXPECT_EQ(item_->Limits(0).aclr5, -33.0);
    EXPECT_EQ(item_->Limits(1).aclr5, -40.0);
    EXPECT_EQ(item_->Limits(0).prachCellDbm, -60.0);
    EXPECT_EQ(item_->Limits(1).prachCellDbm, -60.0);
    EXPECT_EQ(item_->GetLnaModeRxdGain(0, 0), 33.0);
    EXPECT_EQ(item_->GetLnaModeRxdGain(0, 1), 15.0);
    EXPECT_EQ(item_->GetLnaModeRxdGain(0, 2), -7.0);
}

// The BER limit, in the common settings and as a case's own: one that is no number is refused
// naming its section before anything is sent; any number reaches the BER rows as their upper
// limit, also below 0 or above 100.
TEST_F(WcdmaNsftClassTest, TheBerLimitIsAnyNumber) {
    for (const bool own : {false, true}) {
        for (const char* value : {"nan", "-inf"}) {
            SCOPED_TRACE(std::string(own ? "case 2's own " : "common ") + value);
            Fresh();
            const std::string key = std::string("BER Limit (%) = ") + value + "\r\n";
            EXPECT_EQ(Run(own ? TwoCaseCfg("", "", key) : TwoCaseCfg(key)), 1u);
            EXPECT_EQ(LastCode(), 1002u);
            ASSERT_FALSE(driver_testing::g_statuses.empty());
            EXPECT_EQ(driver_testing::g_statuses.back().detail,
                      std::string("Section:[WCDMA NSFT ") +
                          (own ? "Test Case_2" : "Common Settings") +
                          "], Keyword:BER Limit (%), value:" + value);
            EXPECT_EQ(Sent("QUOR_3Grf_NSFT_StartEx_r"), 0u);
            EXPECT_TRUE(driver_testing::g_rows.empty());
        }
    }
    for (const char* value : {"0", "100", "2.5", "-1", "100.5"}) {
        SCOPED_TRACE(value);
        Fresh();
        Run(TwoCaseCfg("BER Limit (%) = 50\r\n", "",
                       std::string("BER Limit (%) = ") + value + "\r\n"));
        EXPECT_EQ(Row("BER[-70]", 1).upperLimit, 50.0);
        EXPECT_EQ(Row("BER[-70]", 2).upperLimit, std::stod(value));
    }
}

TEST_F(WcdmaNsftClassTest, EachCallOfAGoodRunFailedOnItsOwnFailsTheRun) {
    ASSERT_EQ(Run(), 0u);
    const std::set<std::string> unfailed = UnfailedCalls();
    const auto calls = testing_support::DistinctJournalCalls(Id(), unfailed);
    ASSERT_GT(calls.size(), 15u);
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [this] { Fresh(); };
    sweep.failureMet = false;
    sweep.expectFailed = [this](const testing_support::JournalCall&) {
        EXPECT_EQ(Run(), 1u);
        EXPECT_NE(Failure(), 0u);
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
