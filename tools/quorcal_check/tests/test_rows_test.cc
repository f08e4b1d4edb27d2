// The test half's rules on a small report, CFG, phone record and bench: a GSM/EDGE test whose
// rows pass, read their level's wanted power within the calibration's tolerance and what the
// phone truly sent, and whose BER verdict agrees with the receiver's truth passes; each way a
// row can be wrong fails and names the row. The expected figures are the texts' own.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "check_test_support.h"
#include "ini_text.h"
#include "tally.h"
#include "test_rows.h"

namespace quorcal_check {
namespace {

// PCL 12 of GSM900 wants 19 dBm (GMSK) and 18 dBm (EPSK); PCL 19 wants 5 dBm.
const char kCfg[] =
    "[TX PCL table]\n"
    "APC Delta = 0.1\n"
    "GSM900_PCL = 19,12\n"
    "GSM900_WANTED_P = 5,19\n"
    "GSM900_EPSK_PCL = 19,12\n"
    "GSM900_EPSK_WANTED_P = 5,18\n"
    "[NSFT BER]\n"
    "TCH_CELL_POWER = -107\n";
// The main path 1.5 dB short of the TCH level, the diversity path 0.5 dB above it.
const char kRecord[] =
    "[GSM NSFT]\n"
    "TruePower.GMSK.2.19 = 5.050\n"
    "TruePower.GMSK.2.12 = 18.950\n"
    "TruePower.EPSK.2.12 = 18.080\n"
    "Sensitivity.2.0 = -105.500\n"
    "Sensitivity.2.1 = -107.500\n";
const char kBench[] = "[Bench]\nPowerNoiseDb = 0.02\n";
const char kReport[] =
    "[GSM NSFT]\n"
    " Start Time:12/30/26 22:25:08.628 \n"
    "[GSM NSFT Band GSM900], BCH Arfcn, 65, TCH Arfcn, 65, PCL, 19\n"
    "GSM_Band900_DLCh65_MCS-GMSK_PowerStep0_[5.000]_PCL19-MaxPower      5.070 [     4.000,"
    "      6.000]dBm        PASS\n"
    "GSM_Band900_DLCh65_MCS-GMSK_PowerStep0_[5.000]_PCL19-FreqError    -1.297 [  -190.000,"
    "    190.000]Hz         PASS\n"
    "GSM_Band900_DLCh65_MCS-GMSK_PowerStep7_[19.000]_PCL12-MaxPower    18.930 [    18.000,"
    "     20.000]dBm        PASS\n"
    "GSM_Band900_DLCh65_MCS-GMSK_PowerStep0_[5.000]_ModSpecABS[-100k]   2.520 [       NAN,"
    "        NAN]dBm        NoCheck\n"
    "GSM_Band900_DLCh65_MCS-GMSK_[-107]_BER                             0.031 [       NAN,"
    "      2.000]%          PASS\n"
    "EDGE_Band900_DLCh65_MCS-EPSK_PowerStep7_[18.000]_PCL12-MaxPower   18.100 [    17.000,"
    "     19.000]dBm        PASS\n";

struct Case {
    const char* name;
    bool inRecord;  // the change is in the phone record, not in the report
    const char* from;
    const char* to;
    const char* failure;  // a text of the failure; null when the rows still pass
};

using RowCheck = void (*)(const DutTexts&, const std::vector<ReportRow>&, const IniText&, Tally&);

// Each case's report text and record checked by `check` against the CFG and the noisy bench.
using TextCheck = std::function<void(const DutTexts&, const std::string& report, Tally&)>;
void ExpectReportCases(const std::vector<Case>& cases, const char* baseReport,
                       const char* baseRecord, const char* cfgText, const TextCheck& check) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string report = baseReport;
        std::string record = baseRecord;
        std::string& changed = c.inRecord ? record : report;
        if (c.from != nullptr)
            changed = With(changed, c.from, c.to);
        const IniText recordText = IniText::Parse(record);
        const IniText cfg = IniText::Parse(cfgText);
        const IniText none;
        Tally tally;
        check(DutTexts{recordText, none, cfg, none}, report, tally);
        if (c.failure == nullptr) {
            EXPECT_TRUE(tally.Passed()) << (tally.Failures().empty() ? "" : tally.Failures()[0]);
        } else {
            EXPECT_FALSE(tally.Passed());
            EXPECT_TRUE(AnyFailureHas(tally, c.failure))
                << c.failure << " / " << (tally.Failures().empty() ? "" : tally.Failures()[0]);
        }
    }
}

// The same with the report's judged rows.
void ExpectRowCases(const std::vector<Case>& cases, const char* baseReport, const char* baseRecord,
                    const char* cfgText, RowCheck check) {
    ExpectReportCases(cases, baseReport, baseRecord, cfgText,
                      [check](const DutTexts& texts, const std::string& report, Tally& tally) {
                          check(texts, ReportRows(report), IniText::Parse(kBench), tally);
                      });
}

TEST(CheckerTestRows, ReportRowsKeepTheirNameValueAndVerdict) {
    const auto rows = ReportRows(kReport);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].name, "GSM_Band900_DLCh65_MCS-GMSK_PowerStep0_[5.000]_PCL19-MaxPower");
    EXPECT_EQ(rows[0].value, "5.070");
    EXPECT_EQ(rows[0].status, "PASS");
    EXPECT_EQ(rows[3].status, "NoCheck");
    EXPECT_EQ(rows[4].name, "GSM_Band900_DLCh65_MCS-GMSK_[-107]_BER");
}

TEST(CheckerTestRows, GsmTestRowsAgainstTheCfgAndTheTruth) {
    // Tolerances of the texts: measured against wanted 0.1 + 2 x 0.06, true output against
    // wanted 0.1 + 0.06, measured against true output 0.06 + 0.001.
    const std::vector<Case> cases{
        {"all within", false, nullptr, nullptr, nullptr},
        {"measured past the wanted power", false, "18.930 [", "18.770 [",
         "PCL12-MaxPower measured against the wanted power"},
        {"measured off the true output", false, "5.070 [", "5.120 [",
         "PCL19-MaxPower measured against the true output"},
        {"true output past the wanted power", true, "TruePower.GMSK.2.12 = 18.950",
         "TruePower.GMSK.2.12 = 18.830", "PCL12-MaxPower true output against the wanted power"},
        {"no true output of the burst", true, "TruePower.EPSK.2.12 = 18.080\n", "",
         "EDGE_Band900_DLCh65_MCS-EPSK_PowerStep7_[18.000]_PCL12-MaxPower measured against the "
         "true output"},
        {"a failed row", false, "-1.297 [  -190.000,    190.000]Hz         PASS",
         "-1.297 [  -190.000,    190.000]Hz         FAIL", "PCL19-FreqError -1.297 FAIL"},
        {"a PCL the table does not have", false, "PowerStep7_[19.000]_PCL12-MaxPower",
         "PowerStep7_[19.000]_PCL11-MaxPower", "has no wanted power of PCL 11"},
        {"a BER pass below both paths' sensitivity", true, "Sensitivity.2.1 = -107.500",
         "Sensitivity.2.1 = -106.000", "_BER judged PASS with the cell -1.000 dB"},
        {"a BER fail above the sensitivity", false, "0.031 [       NAN,      2.000]%          PASS",
         "9.031 [       NAN,      2.000]%          FAIL", "_BER judged FAIL"},
        {"no BER row", false, "GSM_Band900_DLCh65_MCS-GMSK_[-107]_BER", "GSM_Band900_Other",
         "0 BER rows"},
    };
    ExpectRowCases(cases, kReport, kRecord, kCfg, &CheckGsmTestRows);
}

TEST(CheckerTestRows, TheBenchScatterWidensTheToleranceAndOnlyIt) {
    // 0.15 dB off the wanted power: inside 0.1 + 2 x 3 x 0.02, outside 0.1 alone.
    const std::string report = With(kReport, "18.930 [", "18.850 [");
    const std::string record =
        With(kRecord, "TruePower.GMSK.2.12 = 18.950", "TruePower.GMSK.2.12 = 18.850");
    const IniText recordText = IniText::Parse(record);
    const IniText cfg = IniText::Parse(kCfg);
    const IniText none;
    Tally noisy;
    CheckGsmTestRows(DutTexts{recordText, none, cfg, none}, ReportRows(report),
                     IniText::Parse(kBench), noisy);
    EXPECT_TRUE(noisy.Passed()) << (noisy.Failures().empty() ? "" : noisy.Failures()[0]);
    Tally quiet;
    CheckGsmTestRows(DutTexts{recordText, none, cfg, none}, ReportRows(report), none, quiet);
    EXPECT_FALSE(quiet.Passed());
    EXPECT_TRUE(AnyFailureHas(quiet, "PCL12-MaxPower true output against the wanted power"));
}

// Every occurrence of `from` in `text` replaced by `to`.
std::string WithEvery(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The same test on the other bands: a row names its band by number, the CFG names its table by
// the band's name and the bench keeps its truth under the band's index; read against another
// band's truth, the row no longer passes.
TEST(CheckerTestRows, EachBandsRowReadsItsOwnTableAndTruth) {
    struct Band {
        const char* number;
        const char* name;
        const char* index;
        const char* otherIndex;
    };
    const IniText none;
    const IniText bench = IniText::Parse(kBench);
    for (const Band& band :
         {Band{"850", "GSM850", ".1.", ".2."}, Band{"1800", "DCS1800", ".3.", ".4."},
          Band{"1900", "PCS1900", ".4.", ".3."}}) {
        SCOPED_TRACE(band.name);
        const std::string report =
            WithEvery(kReport, "_Band900_", std::string("_Band") + band.number + "_");
        const IniText cfg =
            IniText::Parse(WithEvery(kCfg, "GSM900_", std::string(band.name) + "_"));
        const IniText record = IniText::Parse(WithEvery(kRecord, ".2.", band.index));
        Tally own;
        CheckGsmTestRows(DutTexts{record, none, cfg, none}, ReportRows(report), bench, own);
        EXPECT_TRUE(own.Passed()) << (own.Failures().empty() ? "" : own.Failures()[0]);
        const IniText other = IniText::Parse(WithEvery(kRecord, ".2.", band.otherIndex));
        Tally moved;
        CheckGsmTestRows(DutTexts{other, none, cfg, none}, ReportRows(report), bench, moved);
        EXPECT_FALSE(moved.Passed());
    }
}

TEST(CheckerTestRows, AFailedRunNamesItsFailedRow) {
    const std::string failed = With(kReport, "0.031 [       NAN,      2.000]%          PASS",
                                    "9.031 [       NAN,      2.000]%          FAIL");
    Tally found;
    CheckFailedRow(ReportRows(failed), "GSM_Band900_DLCh65_MCS-GMSK_[-107]_BER", found);
    EXPECT_TRUE(found.Passed());
    Tally passedRow;
    CheckFailedRow(ReportRows(kReport), "GSM_Band900_DLCh65_MCS-GMSK_[-107]_BER", passedRow);
    EXPECT_FALSE(passedRow.Passed());
    Tally absent;
    CheckFailedRow(ReportRows(failed), "GSM_Band850", absent);
    EXPECT_FALSE(absent.Passed());
}

}  // namespace
}  // namespace quorcal_check

namespace quorcal_check {
namespace {

// Band 1's top PA control level (level 1 here) is the high mode's PRF 24: the CFG wants 24.25
// there plus the band's 0.25 offset, 24.5 dBm, within the TPC delta of 0.25 dB.
const char kWcdmaCfg[] =
    "[WCDMA TPC table]\n"
    "WCDMA_TPC_DELTA = 0.25\n"
    "BAND1_CH_MID_PA_HI_WANTED_P = 24.25,23.25\n"
    "BAND1_CH_MID_PA_LOW_WANTED_P = 23.75,22.75\n"
    "BAND1_TPC_WANTED_P_OFFSET = 0.25\n"
    "[WCDMA NSFT Common Settings]\n"
    "BER Level (dBm) = -107.0\n";
const char kWcdmaRecord[] =
    "[WCDMA Tx 1]\n"
    "PaMode.0 = 2\nPrf.0 = 2\n"
    "PaMode.1 = 0\nPrf.1 = 24\n"
    "[WCDMA NSFT]\n"
    "TrueMaxPower.1 = 24.560\n"
    "Sensitivity.1.0 = -110.000\n"
    "Sensitivity.1.1 = -106.000\n";
const char kWcdmaReport[] =
    "WCDMA_Case1_Band1_UL9750_MaxPower         24.580 [    23.500,     25.500]dBm        PASS\n"
    "WCDMA_Case1_Band1_UL9750_ILPC.E[0]        23.584 [       NAN,        NAN]dBm        NoCheck\n"
    "WCDMA_Case1_Band1_DL10700_BER[-107]        0.003 [       NAN,      0.100]%          PASS\n";

TEST(CheckerTestRows, WcdmaMaximumPowerAgainstTheTopLevelAndBerAgainstTheMainPath) {
    // Tolerances: measured against wanted 0.25 + 2 x 0.06, true against wanted 0.25 + 0.06.
    const std::vector<Case> cases{
        {"all within", false, nullptr, nullptr, nullptr},
        {"a drifted maximum", false, "24.580 [", "26.180 [",
         "MaxPower measured against the wanted power"},
        {"true maximum off the top level", true, "TrueMaxPower.1 = 24.560",
         "TrueMaxPower.1 = 24.860", "MaxPower true output against the wanted power"},
        {"the top level in the low mode", true, "PaMode.1 = 0", "PaMode.1 = 2",
         "MaxPower true output against the wanted power"},
        {"no held level", true, "Prf.1 = 24", "Prf.1 = 30",
         "no wanted power of the band's top PA control level"},
        // The diversity path does not count for the BER: the main path is 3 dB above it.
        {"a BER pass on a deaf main path", true, "Sensitivity.1.0 = -110.000",
         "Sensitivity.1.0 = -104.000", "BER[-107] judged PASS with the cell -3.000 dB"},
    };
    ExpectRowCases(cases, kWcdmaReport, kWcdmaRecord, kWcdmaCfg, &CheckWcdmaTestRows);
}

}  // namespace
}  // namespace quorcal_check

namespace quorcal_check {
namespace {

// The maximum-power target of 24 dBm within the TPC delta 0.05, a 1/32 dB and a hundredth.
const char kC2kCfg[] =
    "[C2K TPC table]\n"
    "C2K_TPC_DELTA = 0.05\n"
    "[C2K NSFT Common Settings]\n"
    "Max Target Power (dBm) = 24\n"
    "FER Level (dBm) = -103\n";
const char kC2kRecord[] =
    "[C2K NSFT]\n"
    "TruePower.24000 = 24.050\n"
    "Sensitivity.0.0 = -108.000\n"
    "Sensitivity.0.1 = -100.000\n";
const char kC2kReport[] =
    "C2K_Case1_Band0_ULCh384_MaxPower            24.060 [    23.000,     25.000]dBm        PASS\n"
    "C2K_Case1_Band0_ULCh384_[-103.000]_FER       0.000 [     0.000,      0.500]%          PASS\n";

TEST(CheckerTestRows, C2kMaximumPowerAgainstTheTargetAndFerAgainstTheMainPath) {
    const std::vector<Case> cases{
        {"all within", false, nullptr, nullptr, nullptr},
        {"true maximum past the tolerance", true, "TruePower.24000 = 24.050",
         "TruePower.24000 = 24.160", "MaxPower true output against the wanted power"},
        {"a drifted maximum", false, "24.060 [", "25.760 [",
         "MaxPower measured against the wanted power"},
        {"another target", true, "TruePower.24000", "TruePower.23000",
         "MaxPower true output against the wanted power"},
        {"a FER fail with the cell above the main path", false,
         "0.000 [     0.000,      0.500]%          PASS",
         "55.000 [     0.000,      0.500]%          FAIL",
         "_FER judged FAIL with the cell 5.000 dB"},
    };
    ExpectRowCases(cases, kC2kReport, kC2kRecord, kC2kCfg, &CheckC2kTestRows);
}

}  // namespace
}  // namespace quorcal_check

namespace quorcal_check {
namespace {

// Two LTE test cases: band 1 at 20 and 14 dBm with cells at -60 and -91 dBm, band 3 at 23 dBm.
// Tolerances (the bench scatters powers by 0.02 dB and names no Rx level noise): measured
// against wanted 0.25 + 0.032 + 2 x 0.06, true against wanted 0.25 + 0.032 + 0.06, measured
// against true 0.061; an RSSI within 0.11 dB of what its path heard, that level within 0.01 dB
// of the downlink sent.
const char kLteCfg[] =
    "[LTE TPC table]\n"
    "LTE_TPC_DELTA = 0.25\n"
    "[LTE NSFT Test Case_1]\n"
    "Uplink Power (dBm) = 20,14\n"
    "Downlink Power (dBm) = -60,-91\n"
    "[LTE NSFT Test Case_2]\n"
    "Uplink Power (dBm) = 23\n"
    "Downlink Power (dBm) = -70\n";
// Route 11's paths sit 3 and 2 dB below the weakest cell.
const char kLteRecord[] =
    "[LTE NSFT]\n"
    "TruePower.1.1950000.20000 = 20.100\n"
    "TruePower.1.1950000.14000 = 13.950\n"
    "TruePower.3.1747500.23000 = 22.900\n"
    "RxLevel.11.-60000.0 = -60.000\n"
    "RxLevel.11.-60000.1 = -60.004\n"
    "RxLevel.11.-91000.0 = -91.000\n"
    "Sensitivity.11.-91000.0 = -94.000\n"
    "Sensitivity.11.-91000.1 = -93.000\n";
const char kLteReport[] =
    "LTE_Case1_Band1_UL1950000_MCS-QPSK_BW10_PowerStep0_[20.000]_TxPower  20.120 [    18.500,"
    "     21.500]dBm        PASS\n"
    "LTE_Case1_Band1_UL1950000_MCS-QPSK_BW10_PowerStep0_[20.000]_EVM-RMS   3.138 [       NAN,"
    "     17.500]%          PASS\n"
    "LTE_Case1_Band1_UL1950000_MCS-QPSK_BW10_PowerStep1_[14.000]_TxPower  13.940 [    12.500,"
    "     15.500]dBm        PASS\n"
    "LTE_Case2_Band3_UL1747500_MCS-QPSK_BW10_PowerStep0_[23.000]_TxPower  22.920 [    21.500,"
    "     24.500]dBm        PASS\n"
    "LTE_Route11_MCS-QPKS_PowerStep0_[-60.000]_PRxRSSI                   -59.938 [   -65.000,"
    "    -55.000]dBm        PASS\n"
    "LTE_Route11_MCS-QPKS_PowerStep0_[-60.000]_DRxRSSI                   -60.031 [   -65.000,"
    "    -55.000]dBm        PASS\n"
    "LTE_Route11_MCS-QPKS_PowerStep1_[-91.000]_BER                         0.000 [       NAN,"
    "      5.000]%          PASS\n"
    "LTE_Route11_MCS-QPKS_PowerStep1_[-91.000]_PRxRSSI                   -91.050 [   -96.000,"
    "    -86.000]dBm        PASS\n";

TEST(CheckerTestRows, LteRowsAgainstTheirTestCaseAndWhatThePhoneSentAndHeard) {
    const std::vector<Case> cases{
        {"all within", false, nullptr, nullptr, nullptr},
        {"measured past the wanted power", false, "20.120 [", "20.450 [",
         "PowerStep0_[20.000]_TxPower measured against the wanted power"},
        {"true output past the wanted power", true, "TruePower.1.1950000.14000 = 13.950",
         "TruePower.1.1950000.14000 = 13.600",
         "PowerStep1_[14.000]_TxPower true output against the wanted power"},
        // Band 3's row read against the first case's 20 dBm would be 2.9 dB off.
        {"a row of another case", false, "LTE_Case2_Band3", "LTE_Case1_Band3",
         "LTE_Case1_Band3_UL1747500_MCS-QPSK_BW10_PowerStep0_[23.000]_TxPower measured against "
         "the wanted power"},
        {"a step past the case's powers", false, "PowerStep1_[14.000]_TxPower",
         "PowerStep2_[14.000]_TxPower", "has no uplink power of step 2"},
        {"no true output of the step", true, "TruePower.3.1747500.23000 = 22.900\n", "",
         "PowerStep0_[23.000]_TxPower true output against the wanted power: missing"},
        {"an RSSI off what its path heard", false, "-60.031 [", "-60.200 [",
         "DRxRSSI measured against the level heard"},
        {"a cable the instrument did not compensate", true, "RxLevel.11.-60000.0 = -60.000",
         "RxLevel.11.-60000.0 = -61.500", "PRxRSSI level heard against the downlink power"},
        {"a cell the CFG does not have", false, "PowerStep1_[-91.000]_BER",
         "PowerStep1_[-92.000]_BER",
         "no test case of the CFG has downlink power -92.000 at step 1"},
        // The better path counts: the diversity path, 0.2 dB short of the cell.
        {"a BER pass with both paths deaf to the cell", true,
         "-91000.0 = -94.000\nSensitivity.11.-91000.1 = -93.000",
         "-91000.0 = -90.500\nSensitivity.11.-91000.1 = -90.800",
         "_BER judged PASS with the cell -0.200 dB"},
        {"a BER fail with the cell above the paths", false,
         "0.000 [       NAN,      5.000]%          PASS",
         "28.000 [       NAN,      5.000]%          FAIL",
         "_BER judged FAIL with the cell 3.000 dB"},
        {"a failed quality row", false, "17.500]%          PASS", "17.500]%          FAIL",
         "_EVM-RMS 3.138 FAIL"},
        {"no BER row", false, "PowerStep1_[-91.000]_BER", "PowerStep1_[-91.000]_Other",
         "0 BER rows"},
    };
    ExpectRowCases(cases, kLteReport, kLteRecord, kLteCfg, &CheckLteTestRows);
}

// The same steps as the step-mode test names them: each row carries its test case, band, route
// and car kits; the Rx rows their downlink frequency in place of the modulation.
const char kLteStepReport[] =
    "LTE_Case1_Band1_UL1950000_Route21_MCS-QPSK_BW10_RB12@0_Carkit0_PowerStep0_[20.000]_TxPower"
    "  20.120 [    18.500,     21.500]dBm        PASS\n"
    "LTE_Case1_Band1_UL1950000_Route21_MCS-QPSK_BW10_RB12@0_Carkit0_PowerStep1_[14.000]_TxPower"
    "  13.940 [    12.500,     15.500]dBm        PASS\n"
    "LTE_Case2_Band3_UL1747500_Route23_MCS-QPSK_BW10_RB12@0_Carkit0_PowerStep0_[23.000]_TxPower"
    "  22.920 [    21.500,     24.500]dBm        PASS\n"
    "LTE_Case1_Band1_DL2140000_Route11_BW10_Carkit0&1_PowerStep0_[-60.000]_PRxRSSI"
    "  -59.938 [   -65.000,    -55.000]dBm        PASS\n"
    "LTE_Case1_Band1_DL2140000_Route11_BW10_Carkit0&1_PowerStep0_[-60.000]_DRxRSSI"
    "  -60.031 [   -65.000,    -55.000]dBm        PASS\n"
    "LTE_Case1_Band1_DL2140000_Route11_BW10_Carkit0&1_PowerStep1_[-91.000]_BER"
    "  0.000 [     0.000,      5.000]%          PASS\n";

TEST(CheckerTestRows, LteStepModeRowsAreReadByTheirNames) {
    const std::vector<Case> cases{
        {"all within", false, nullptr, nullptr, nullptr},
        {"measured past the wanted power", false, "13.940 [", "14.450 [",
         "PowerStep1_[14.000]_TxPower measured against the wanted power"},
        {"a row of another case", false, "LTE_Case2_Band3", "LTE_Case1_Band3",
         "Route23_MCS-QPSK_BW10_RB12@0_Carkit0_PowerStep0_[23.000]_TxPower measured against "
         "the wanted power"},
        {"a diversity RSSI off what its path heard", false, "-60.031 [", "-60.200 [",
         "Carkit0&1_PowerStep0_[-60.000]_DRxRSSI measured against the level heard"},
        {"a diversity path that heard nothing", true, "RxLevel.11.-60000.1 = -60.004\n", "",
         "DRxRSSI level heard against the downlink power: missing"},
        {"a BER fail with the cell above the paths", false,
         "0.000 [     0.000,      5.000]%          PASS",
         "28.000 [     0.000,      5.000]%          FAIL",
         "_BER judged FAIL with the cell 3.000 dB"},
    };
    ExpectRowCases(cases, kLteStepReport, kLteRecord, kLteCfg, &CheckLteTestRows);
}

// The multi-port list test names a Tx row by its case and route only: its band and uplink are
// those of its case's section.
const char kLteMultiPortCfg[] =
    "[LTE TPC table]\n"
    "LTE_TPC_DELTA = 0.25\n"
    "[LTE NSFT Test Case_1]\n"
    "BAND Indicator = BAND1\n"
    "Uplink Frequency(100Khz) = 19500\n"
    "Uplink Power (dBm) = 20,14\n"
    "Downlink Power (dBm) = -60,-91\n"
    "[LTE NSFT Test Case_2]\n"
    "BAND Indicator = BAND3\n"
    "Uplink Frequency(100Khz) = 17475\n"
    "Uplink Power (dBm) = 23\n"
    "Downlink Power (dBm) = -70\n";
const char kLteMultiPortReport[] =
    "LTE_Case1_Route21_PowerStep0_[20.000]_TxPower  20.120 [    18.500,     21.500]dBm   PASS\n"
    "LTE_Case1_Route21_PowerStep1_[14.000]_TxPower  13.940 [    12.500,     15.500]dBm   PASS\n"
    "LTE_Case2_Route23_PowerStep0_[23.000]_TxPower  22.920 [    21.500,     24.500]dBm   PASS\n"
    "LTE_Case1_Band1_DL2140000_Route11_BW10_Carkit0&1_PowerStep1_[-91.000]_BER"
    "  0.000 [     0.000,      5.000]%          PASS\n";

TEST(CheckerTestRows, LteMultiPortTxRowsTakeTheirBandAndUplinkFromTheirCase) {
    const std::vector<Case> cases{
        {"all within", false, nullptr, nullptr, nullptr},
        {"measured past the wanted power", false, "13.940 [", "14.450 [",
         "LTE_Case1_Route21_PowerStep1_[14.000]_TxPower measured against the wanted power"},
    };
    ExpectRowCases(cases, kLteMultiPortReport, kLteRecord, kLteMultiPortCfg, &CheckLteTestRows);
    // The CFG's case sections decide: case 2's uplink read as band 1's has no true output of
    // that step; a case without its uplink names none.
    const struct {
        const char* from;
        const char* to;
        const char* failure;
    } sections[] = {
        {"BAND Indicator = BAND3", "BAND Indicator = BAND1",
         "LTE_Case2_Route23_PowerStep0_[23.000]_TxPower true output against the wanted power: "
         "missing"},
        {"Uplink Frequency(100Khz) = 17475\n", "",
         "LTE_Case2_Route23_PowerStep0_[23.000]_TxPower: no case, band, uplink or power step"},
    };
    for (const auto& section : sections) {
        const std::string cfg = With(kLteMultiPortCfg, section.from, section.to);
        ExpectRowCases({{section.from, false, nullptr, nullptr, section.failure}},
                       kLteMultiPortReport, kLteRecord, cfg.c_str(), &CheckLteTestRows);
    }
}

// The NR test: the Tx power item's own tolerance (two 1/32 dB steps, 0.062 dB) and the bench's
// 0.02 dB scatter; each Rx row names its test case, whose downlink powers it must be one of.
// Route 11's paths sit 3 and 2 dB below the weakest cell.
const char kNrCfg[] =
    "[NR NSFT Test Case_1]\n"
    "Uplink Power (dBm) = 20.0, 14.0\n"
    "Downlink Power (dBm) = -60.0, -91.0\n"
    "[NR NSFT Test Case_2]\n"
    "Uplink Power (dBm) = 23.0\n"
    "Downlink Power (dBm) = -70.0\n";
const char kNrRecord[] =
    "[NR NSFT]\n"
    "TruePower.1.1950000.20000 = 20.040\n"
    "TruePower.1.1950000.14000 = 13.980\n"
    "TruePower.3.1747500.23000 = 22.950\n"
    "RxLevel.11.-60000.0 = -60.000\n"
    "RxLevel.11.-60000.1 = -60.004\n"
    "Sensitivity.11.-91000.0 = -94.000\n"
    "Sensitivity.11.-91000.1 = -93.000\n";
const char kNrReport[] =
    "NR_Case1_Band1_UL1950000_Route21_MCS-CP-QPSK_BW10_RB24@0_Carkit0_PowerStep0_[20.000]_TxPower"
    "  20.050 [    19.000,     21.000]dBm        PASS\n"
    "NR_Case1_Band1_UL1950000_Route21_MCS-CP-QPSK_BW10_RB24@0_Carkit0_PowerStep1_[14.000]_TxPower"
    "  13.990 [    13.000,     15.000]dBm        PASS\n"
    "NR_Case2_Band3_UL1747500_Route23_MCS-CP-QPSK_BW10_RB24@0_Carkit0_PowerStep0_[23.000]_TxPower"
    "  22.940 [    22.000,     24.000]dBm        PASS\n"
    "NR_Case1_Band1_UL1950000_Route21_MCS-CP-QPSK_BW10_RB24@0_Carkit0_PowerStep0_[20.000]_EVM"
    "  1.200 [     0.000,     17.500]%          PASS\n"
    "NR_Case1_Band1_DL2140000_Route11_BW10_Carkit0&1_PowerStep0_[-60.000]_PRxRSSI"
    "  -59.969 [   -63.000,    -57.000]dBm        PASS\n"
    "NR_Case1_Band1_DL2140000_Route11_BW10_Carkit0&1_PowerStep0_[-60.000]_DRxRSSI"
    "  -60.031 [   -63.000,    -57.000]dBm        PASS\n"
    "NR_Case1_Band1_DL2140000_Route11_BW10_Carkit0&1_PowerStep0_[-91.000]_BER"
    "  0.000 [     0.000,      5.000]%          PASS\n";

TEST(CheckerTestRows, NrRowsAgainstTheirTestCaseAndWhatThePhoneSentAndHeard) {
    const std::vector<Case> cases{
        {"all within", false, nullptr, nullptr, nullptr},
        {"measured past the wanted power", false, "13.990 [", "14.230 [",
         "PowerStep1_[14.000]_TxPower measured against the wanted power"},
        {"measured off the true output", false, "20.050 [", "20.120 [",
         "PowerStep0_[20.000]_TxPower measured against the true output"},
        {"true output past the wanted power", true, "TruePower.1.1950000.14000 = 13.980",
         "TruePower.1.1950000.14000 = 13.850",
         "PowerStep1_[14.000]_TxPower true output against the wanted power"},
        // Band 3's row read against the first case's 20 dBm would be 2.9 dB off.
        {"a row of another case", false, "NR_Case2_Band3", "NR_Case1_Band3",
         "NR_Case1_Band3_UL1747500_Route23_MCS-CP-QPSK_BW10_RB24@0_Carkit0_PowerStep0_[23.000]_"
         "TxPower measured against the wanted power"},
        {"no true output of the step", true, "TruePower.3.1747500.23000 = 22.950\n", "",
         "PowerStep0_[23.000]_TxPower true output against the wanted power: missing"},
        {"a diversity RSSI off what its path heard", false, "-60.031 [", "-60.200 [",
         "DRxRSSI measured against the level heard"},
        {"a diversity path that heard nothing", true, "RxLevel.11.-60000.1 = -60.004\n", "",
         "DRxRSSI level heard against the downlink power: missing"},
        {"a cable the instrument did not compensate", true, "RxLevel.11.-60000.0 = -60.000",
         "RxLevel.11.-60000.0 = -61.700", "PRxRSSI level heard against the downlink power"},
        {"a cell its test case does not list", false, "PowerStep0_[-91.000]_BER",
         "PowerStep0_[-70.000]_BER", "its test case lists no downlink power -70.000"},
        // The better path counts: the diversity path, 0.2 dB short of the cell.
        {"a BER pass with both paths deaf to the cell", true,
         "-91000.0 = -94.000\nSensitivity.11.-91000.1 = -93.000",
         "-91000.0 = -90.500\nSensitivity.11.-91000.1 = -90.800",
         "_BER judged PASS with the cell -0.200 dB"},
        {"a BER fail with the cell above the paths", false,
         "0.000 [     0.000,      5.000]%          PASS",
         "28.000 [     0.000,      5.000]%          FAIL",
         "_BER judged FAIL with the cell 3.000 dB"},
        {"a failed quality row", false, "17.500]%          PASS", "17.500]%          FAIL",
         "_EVM 1.200 FAIL"},
        {"no BER row", false, "PowerStep0_[-91.000]_BER", "PowerStep0_[-91.000]_Other",
         "0 BER rows"},
    };
    ExpectRowCases(cases, kNrReport, kNrRecord, kNrCfg, &CheckNrTestRows);
}

// The tester drove the phone to 24 dBm and -50 dBm; the calibration's APC Delta is 0.5 dB and
// the bench's readings scatter by 0.02 dB (each reading judged at four sigma, 0.08 dB). Case 1
// has its own minimum limit and cell level, case 2 the test's default limit of -50 dBm.
const char kTdscdmaCfg[] =
    "[TDSCDMA TPC table]\n"
    "APC Delta (dB) = 0.5\n"
    "[TDSCDMA NSFT Test Case_1]\n"
    "Channel = 9400\n"
    "Min Power Average High (dBm) = -49.0\n"
    "BER Level (dBm) = -105.0\n"
    "[TDSCDMA NSFT Test Case_2]\n"
    "Channel = 10087\n"
    "BER Level (dBm) = -103.0\n";
const char kTdscdmaRecord[] =
    "[TDSCDMA NSFT]\n"
    "MaxTarget = 24.000\n"
    "MinTarget = -50.000\n"
    "TrueMaxPower.9400 = 24.150\n"
    "TrueMinPower.9400 = -50.800\n"
    "Sensitivity.9400 = -107.500\n"
    "TrueMaxPower.10087 = 23.780\n"
    "TrueMinPower.10087 = -50.060\n"
    "Sensitivity.10087 = -104.000\n";
const char kTdscdmaReport[] =
    "TDSCDMA_Case1_ULCh9400_MinAvgPower      -50.811 [       NAN,    -49.000]dBm        PASS\n"
    "TDSCDMA_Case1_ULCh9400_MaxAvgPower       24.149 [    23.000,     25.000]dBm        PASS\n"
    "TDSCDMA_Case1_ULCh9400_CLPC                   0 [         0,          0]--         PASS\n"
    "TDSCDMA_Case1_ULCh9400_BER[-105]          0.000 [       NAN,      0.100]%          PASS\n"
    "TDSCDMA_Case2_ULCh10087_MinAvgPower     -50.055 [       NAN,    -50.000]dBm        PASS\n"
    "TDSCDMA_Case2_ULCh10087_MaxAvgPower      23.779 [    23.000,     25.000]dBm        PASS\n"
    "TDSCDMA_Case2_ULCh10087_BER[-103]         0.000 [       NAN,      0.100]%          PASS\n";

TEST(CheckerTestRows, TdscdmaMaximumAgainstTheTargetMinimumAgainstItsLimitAndBerPerCase) {
    const std::vector<Case> cases{
        {"all within", false, nullptr, nullptr, nullptr},
        {"a reading 3.5 sigma off its truth", false, "24.149 [", "24.220 [", nullptr},
        {"a reading 4.5 sigma off its truth", false, "24.149 [", "24.240 [",
         "Case1_ULCh9400_MaxAvgPower measured against the true output"},
        {"a drifted maximum", false, "24.149 [", "24.850 [",
         "MaxAvgPower measured against the wanted power"},
        {"true maximum past the APC Delta", true, "TrueMaxPower.9400 = 24.150",
         "TrueMaxPower.9400 = 24.650", "MaxAvgPower true output against the wanted power"},
        {"a minimum read off its truth", false, "-50.811 [", "-50.711 [",
         "Case1_ULCh9400_MinAvgPower measured against the true output"},
        {"a true minimum above the case's limit", true, "TrueMinPower.9400 = -50.800",
         "TrueMinPower.9400 = -48.800", "true minimum at or below the case's limit -49.0"},
        // Below case 1's limit, above the default that case 2 keeps.
        {"case 2 above the default limit", true, "TrueMinPower.10087 = -50.060",
         "TrueMinPower.10087 = -49.990", "Case2_ULCh10087_MinAvgPower: the true minimum"},
        {"a BER pass on a deaf receiver", true, "Sensitivity.9400 = -107.500",
         "Sensitivity.9400 = -104.000", "BER[-105] judged PASS with the cell -1.000 dB"},
        {"case 2's BER at case 2's cell", true, "Sensitivity.10087 = -104.000",
         "Sensitivity.10087 = -102.500", "BER[-103] judged PASS with the cell -0.500 dB"},
        {"a failed power-control flag", false, "0 [         0,          0]--         PASS",
         "1 [         0,          0]--         FAIL", "TDSCDMA_Case1_ULCh9400_CLPC 1 FAIL"},
        {"no held target", true, "MaxTarget = 24.000", "Target = 24.000",
         "MaxAvgPower measured against the wanted power"},
    };
    ExpectRowCases(cases, kTdscdmaReport, kTdscdmaRecord, kTdscdmaCfg, &CheckTdscdmaTestRows);
}

}  // namespace
}  // namespace quorcal_check

namespace quorcal_check {
namespace {

// The TAS test's lines under their case headers and route lines. LTE: band 1 and band 3 each one
// Tx path and, in two antenna states, the main and then the diversity path alone. The phone
// truly sent 20.100 dBm on band 1 and 19.950 dBm on band 3; the calibration's tolerance is
// 0.1 dB and a 1/32 dB step, the cell -70 dBm, which every path heard within the link's residue.
const char kTasCfg[] =
    "[LTE TPC table]\nLTE_TPC_DELTA = 0.1\n"
    "[LTE TAS Test Case_1]\nBAND Indicator = BAND1\nUplink Frequency(100Khz) = 19500\n"
    "Uplink Power(dBm) = 20\nMax TX Power(dBm) = 21\nMin TX Power(dBm) = 19\n"
    "Downlink Power(dBm) = -70\nMax RX RSSI(dBm) = -68\nMin RX RSSI(dBm) = -72\n"
    "[LTE TAS Test Case_2]\nBAND Indicator = BAND3\nUplink Frequency(100Khz) = 17475\n"
    "Uplink Power(dBm) = 20\nMax TX Power(dBm) = 21\nMin TX Power(dBm) = 19\n"
    "Downlink Power(dBm) = -70\nMax RX RSSI(dBm) = -68\nMin RX RSSI(dBm) = -72\n";
const char kTasRecord[] =
    "[LTE NSFT]\nTruePower.1.1950000.20000 = 20.100\nTruePower.3.1747500.20000 = 19.950\n"
    "RxLevel.11.-70000.0 = -70.004\nRxLevel.11.-70000.1 = -69.998\n"
    "RxLevel.13.-70000.0 = -70.000\nRxLevel.13.-70000.1 = -70.006\n";
// clang-format off
#define QUORCAL_TAS_TX(caseText, band, khz, route, power)                                        \
    "[TX Test Case " caseText "], Band, " band ", Uplink Frequency(KHz), " khz                    \
    ", Bandwidth(MHz), 10\nTx Route, " route ", TX TAS State, 0, RX TAS State, 0, TX Carkit, 0\n" \
    "TX Power, " power ", MAX, 21.000, MIN, 19.000, PASS\n"
#define QUORCAL_TAS_RX_PATH(caseText, band, route, state, what, rssi)                           \
    "[RX Test Case " caseText "], Band, " band ", Downlink Frequency(KHz), 21400, Bandwidth(MHz)" \
    ", 10, Downlink Power(dBm), -70.00\nRx Route, " route ", TX TAS State, " state               \
    ", RX TAS State, " state ", RXM Carkit, 0, RXD Carkit, 1\n" what ", " rssi                    \
    ", MAX, -68.000, MIN, -72.000, PASS\n"
const char kTasReport[] =
    "[LTE TAS]\n"
    QUORCAL_TAS_TX("1", "1", "19500", "21", "20.110")
    QUORCAL_TAS_TX("2", "3", "17475", "23", "19.940")
    QUORCAL_TAS_RX_PATH("1", "1", "11", "0", "Main RSSI(dBm/CBW)", "-70.020")
    QUORCAL_TAS_RX_PATH("1", "1", "11", "0", "Div RSSI(dBm/CBW)", "-69.980")
    QUORCAL_TAS_RX_PATH("1", "1", "11", "1", "Main RSSI(dBm/CBW)", "-70.030")
    QUORCAL_TAS_RX_PATH("1", "1", "11", "1", "Div RSSI(dBm/CBW)", "-69.990")
    QUORCAL_TAS_RX_PATH("2", "3", "13", "0", "Main RSSI(dBm/CBW)", "-70.010")
    QUORCAL_TAS_RX_PATH("2", "3", "13", "0", "Div RSSI(dBm/CBW)", "-70.040")
    QUORCAL_TAS_RX_PATH("2", "3", "13", "1", "Main RSSI(dBm/CBW)", "-69.970")
    QUORCAL_TAS_RX_PATH("2", "3", "13", "1", "Div RSSI(dBm/CBW)", "-70.050");
#undef QUORCAL_TAS_TX
#undef QUORCAL_TAS_RX_PATH
// clang-format on

// NR: bands n1 and n3, each Tx path in three antenna states and both Rx paths of a state under
// one route line, the uplink named in kHz; the NR Tx power item's tolerance is two 1/32 dB
// steps.
const char kNrTasCfg[] =
    "[NR TAS Test Case_1]\nBAND Indicator = n1\nUplink Frequency(1KHz) = 1950000\n"
    "Uplink Power(dBm) = 20\nMax TX Power(dBm) = 21\nMin TX Power(dBm) = 19\n"
    "Downlink Power(dBm) = -70\nMax RX RSSI(dBm) = -68\nMin RX RSSI(dBm) = -72\n"
    "[NR TAS Test Case_2]\nBAND Indicator = n3\nUplink Frequency(1KHz) = 1747500\n"
    "Uplink Power(dBm) = 20\nMax TX Power(dBm) = 21\nMin TX Power(dBm) = 19\n"
    "Downlink Power(dBm) = -70\nMax RX RSSI(dBm) = -68\nMin RX RSSI(dBm) = -72\n";
const char kNrTasRecord[] =
    "[NR NSFT]\nTruePower.1.1950000.20000 = 20.040\nTruePower.3.1747500.20000 = 19.950\n"
    "RxLevel.11.-70000.0 = -70.004\nRxLevel.11.-70000.1 = -69.998\n"
    "RxLevel.13.-70000.0 = -70.000\nRxLevel.13.-70000.1 = -70.006\n";
// clang-format off
#define QUORCAL_NR_TAS_TX(route, state, carkit, power)                                           \
    "Tx Route, " route ", TX TAS State, " state ", RX TAS State, " state ", TX Carkit, " carkit  \
    "\nTX Power, " power ", MAX, 21.000, MIN, 19.000, PASS\n"
#define QUORCAL_NR_TAS_RX(route, state, main, diversity)                                         \
    "Rx Route, " route ", TX TAS State, " state ", RX TAS State, " state                          \
    ", RXM Carkit, 0, RXD Carkit, 1\nMain RSSI(dBm/CBW), " main                                   \
    ", MAX, -68.000, MIN, -72.000, PASS\nDiv RSSI(dBm/CBW), " diversity                           \
    ", MAX, -68.000, MIN, -72.000, PASS\n"
const char kNrTasReport[] =
    "[NR TAS]\nNR TAS Test Result\n"
    "[TX Test Case 1], Band, 1, Uplink Frequency(KHz), 1950000, Bandwidth(MHz), 10\n"
    QUORCAL_NR_TAS_TX("21", "0", "0", "20.030")
    QUORCAL_NR_TAS_TX("21", "1", "5", "20.060")
    QUORCAL_NR_TAS_TX("21", "2", "6", "20.010")
    "[TX Test Case 2], Band, 3, Uplink Frequency(KHz), 1747500, Bandwidth(MHz), 10\n"
    QUORCAL_NR_TAS_TX("23", "0", "0", "19.940")
    QUORCAL_NR_TAS_TX("23", "1", "5", "19.990")
    QUORCAL_NR_TAS_TX("23", "2", "6", "19.960")
    "[RX Test Case 1], Band, 1, Downlink Frequency(KHz), 2140000, Bandwidth(MHz), 10, "
    "Downlink Power(dBm), -70.00\n"
    QUORCAL_NR_TAS_RX("11", "0", "-70.020", "-69.980")
    QUORCAL_NR_TAS_RX("11", "1", "-70.030", "-69.990")
    QUORCAL_NR_TAS_RX("11", "2", "-70.010", "-70.000")
    "[RX Test Case 2], Band, 3, Downlink Frequency(KHz), 1842500, Bandwidth(MHz), 10, "
    "Downlink Power(dBm), -70.00\n"
    QUORCAL_NR_TAS_RX("13", "0", "-70.010", "-70.040")
    QUORCAL_NR_TAS_RX("13", "1", "-69.970", "-70.050")
    QUORCAL_NR_TAS_RX("13", "2", "-70.000", "-70.020");
#undef QUORCAL_NR_TAS_TX
#undef QUORCAL_NR_TAS_RX
// clang-format on

// The ways a TAS line can be wrong, the same for both RATs: each case's text is in both
// fixtures (band 3's first Tx line, its truth, one diversity line, band 3's route).
const std::vector<Case> kTasCases{
    {"all within", false, nullptr, nullptr, nullptr},
    {"a Tx line off the truth", false, "TX Power, 19.940", "TX Power, 20.090",
     "measured against the true output"},
    {"the truth past the wanted power", true, "= 19.950", "= 19.700",
     "true output against the wanted power"},
    {"an RSSI line off what its path heard", false, "Div RSSI(dBm/CBW), -70.050",
     "Div RSSI(dBm/CBW), -70.300", "Div RSSI(dBm/CBW)"},
    {"a path that heard the cell off its level", true, "RxLevel.13.-70000.1 = -70.006",
     "RxLevel.13.-70000.1 = -70.106", "level heard against the downlink power"},
    {"an Rx line of a route the phone was never tested on", false, "Rx Route, 13", "Rx Route, 15",
     "level heard against the downlink power: missing"},
    {"a line judged FAIL", false, "-69.980, MAX, -68.000, MIN, -72.000, PASS",
     "-69.980, MAX, -68.000, MIN, -72.000, FAIL", "judged FAIL"},
    {"a line judged against limits of its own", false, "19.940, MAX, 21.000", "19.940, MAX, 25.000",
     "not the case's limits"},
    {"a case without a Tx line", false, "TX Power, 19.940, MAX, 21.000, MIN, 19.000, PASS\n", "",
     "TAS lines per test case"},
    {"a diversity line missing", false,
     "Div RSSI(dBm/CBW), -70.050, MAX, -68.000, MIN, -72.000, PASS\n", "",
     "TAS lines per test case"},
    {"a line of a case the CFG does not have", false, "[TX Test Case 2]", "[TX Test Case 7]",
     "no test case of the CFG"},
};

TEST(CheckerTestRows, TasLinesAreJudgedCaseByCaseAgainstTheTruth) {
    ExpectReportCases(kTasCases, kTasReport, kTasRecord, kTasCfg,
                      [](const DutTexts& texts, const std::string& report, Tally& tally) {
                          CheckLteTasRows(texts, report, IniText::Parse(kBench), tally);
                      });
    ExpectReportCases(kTasCases, kNrTasReport, kNrTasRecord, kNrTasCfg,
                      [](const DutTexts& texts, const std::string& report, Tally& tally) {
                          CheckNrTasRows(texts, report, IniText::Parse(kBench), tally);
                      });
    // A report without TAS lines is a run without the TAS test: nothing is judged.
    for (const char* cfgText : {kTasCfg, kNrTasCfg}) {
        Tally tally;
        const IniText none;
        const IniText cfg = IniText::Parse(cfgText);
        CheckLteTasRows(DutTexts{none, none, cfg, none}, kReport, IniText::Parse(kBench), tally);
        CheckNrTasRows(DutTexts{none, none, cfg, none}, kReport, IniText::Parse(kBench), tally);
        EXPECT_TRUE(tally.Passed());
    }
}

// A report written with CRLF line ends and blanks after its fields reads as the same lines; a
// judged line before any route line of its case is refused.
TEST(CheckerTestRows, TasLinesWithCrLfEndsAndWithoutTheirRoute) {
    const auto crlf = [](std::string text) {
        for (std::size_t at = text.find('\n'); at != std::string::npos;
             at = text.find('\n', at + 4)) {
            text.replace(at, 1, "  \r\n");
        }
        return text;
    };
    const IniText none;
    const std::vector<Case> noRoute{
        {"a Tx line without its route line", false, "Tx Route, 23", "Tx Rout, 23",
         "no route before the line"},
    };
    ExpectReportCases(noRoute, kTasReport, kTasRecord, kTasCfg,
                      [](const DutTexts& texts, const std::string& report, Tally& tally) {
                          CheckLteTasRows(texts, report, IniText::Parse(kBench), tally);
                      });
    const std::string lte = crlf(kTasReport);
    const std::string nr = crlf(kNrTasReport);
    Tally lteTally;
    CheckLteTasRows(DutTexts{IniText::Parse(kTasRecord), none, IniText::Parse(kTasCfg), none}, lte,
                    IniText::Parse(kBench), lteTally);
    EXPECT_TRUE(lteTally.Passed()) << (lteTally.Failures().empty() ? "" : lteTally.Failures()[0]);
    Tally nrTally;
    CheckNrTasRows(DutTexts{IniText::Parse(kNrTasRecord), none, IniText::Parse(kNrTasCfg), none},
                   nr, IniText::Parse(kBench), nrTally);
    EXPECT_TRUE(nrTally.Passed()) << (nrTally.Failures().empty() ? "" : nrTally.Failures()[0]);
    // The same report with one line judged FAIL still fails when read that way.
    Tally failed;
    CheckLteTasRows(DutTexts{IniText::Parse(kTasRecord), none, IniText::Parse(kTasCfg), none},
                    crlf(With(kTasReport, "-69.980, MAX, -68.000, MIN, -72.000, PASS",
                              "-69.980, MAX, -68.000, MIN, -72.000, FAIL")),
                    IniText::Parse(kBench), failed);
    EXPECT_FALSE(failed.Passed());
}

// The two paths heard the cell 18 mdB apart, each within the link's residue of -70 dBm; a line
// 106 mdB off its own path's level, away from the other path, is within the RSSI's 110 mdB of
// what its path heard and 124 mdB from what the other path heard: each path is judged against
// its own level, and a line that only the other path's level would explain fails.
TEST(CheckerTestRows, TasRssiLinesAgainstTheirOwnPathsLevel) {
    struct Run {
        const char* report;
        const char* record;
        std::function<void(const DutTexts&, const std::string&, Tally&)> check;
    };
    const std::vector<Run> rats{
        {kTasReport, kTasRecord,
         [](const DutTexts& texts, const std::string& report, Tally& tally) {
             CheckLteTasRows(texts, report, IniText::Parse(kBench), tally);
         }},
        {kNrTasReport, kNrTasRecord,
         [](const DutTexts& texts, const std::string& report, Tally& tally) {
             CheckNrTasRows(texts, report, IniText::Parse(kBench), tally);
         }},
    };
    struct Lines {
        const char* name;
        const char* main;
        const char* diversity;
        const char* failure;
    };
    const Lines lines[] = {
        {"each line near its own path", "-70.115", "-69.885", nullptr},
        {"the main line near the diversity path", "-69.885", "-69.980", "Main RSSI(dBm/CBW)"},
        {"the diversity line near the main path", "-70.020", "-70.115", "Div RSSI(dBm/CBW)"},
    };
    const IniText none;
    const IniText lteCfg = IniText::Parse(kTasCfg);
    const IniText nrCfg = IniText::Parse(kNrTasCfg);
    for (std::size_t rat = 0; rat < rats.size(); ++rat) {
        const std::string record =
            With(With(rats[rat].record, "RxLevel.11.-70000.0 = -70.004",
                      "RxLevel.11.-70000.0 = -70.009"),
                 "RxLevel.11.-70000.1 = -69.998", "RxLevel.11.-70000.1 = -69.991");
        for (const auto& l : lines) {
            SCOPED_TRACE(std::string(rat == 0 ? "LTE " : "NR ") + l.name);
            const std::string report = With(With(rats[rat].report, "Main RSSI(dBm/CBW), -70.020",
                                                 std::string("Main RSSI(dBm/CBW), ") + l.main),
                                            "Div RSSI(dBm/CBW), -69.980",
                                            std::string("Div RSSI(dBm/CBW), ") + l.diversity);
            Tally tally;
            rats[rat].check(DutTexts{IniText::Parse(record), none, rat == 0 ? lteCfg : nrCfg, none},
                            report, tally);
            if (l.failure == nullptr) {
                EXPECT_TRUE(tally.Passed())
                    << (tally.Failures().empty() ? "" : tally.Failures()[0]);
            } else {
                EXPECT_FALSE(tally.Passed());
                EXPECT_TRUE(AnyFailureHas(tally, l.failure)) << l.failure;
                EXPECT_TRUE(AnyFailureHas(tally, "measured against the level heard"));
            }
        }
    }
}

// LTE's tolerance of the true output is the CFG's TPC delta (0.1 dB) and one 1/32 dB step: on a
// bench without power scatter a truth 0.132 dB past the wanted power passes, 0.133 dB fails.
TEST(CheckerTestRows, LteTasTruthAtTheTpcDeltaAndOneStep) {
    const char quietBench[] = "[Bench]\nPowerNoiseDb = 0\n";
    // Band 3's line read exactly its truth, band 1's the step's edge.
    const std::string report = With(With(kTasReport, "TX Power, 20.110", "TX Power, 20.132"),
                                    "TX Power, 19.940", "TX Power, 19.950");
    const IniText none;
    const IniText cfg = IniText::Parse(kTasCfg);
    struct Edge {
        const char* truth;
        bool passes;
    };
    for (const Edge edge : {Edge{"= 20.132", true}, Edge{"= 20.133", false}}) {
        SCOPED_TRACE(edge.truth);
        Tally tally;
        CheckLteTasRows(
            DutTexts{IniText::Parse(With(kTasRecord, "= 20.100", edge.truth)), none, cfg, none},
            report, IniText::Parse(quietBench), tally);
        if (edge.passes) {
            EXPECT_TRUE(tally.Passed()) << (tally.Failures().empty() ? "" : tally.Failures()[0]);
        } else {
            EXPECT_FALSE(tally.Passed());
            EXPECT_TRUE(AnyFailureHas(tally, "true output against the wanted power"));
        }
    }
}

// Each RAT's own tolerance and record: a step 0.15 dB from its wanted power lies within LTE's
// TPC delta and step, not within NR's two steps; a record of the other RAT's section holds no
// truth for the lines.
TEST(CheckerTestRows, TasLinesByTheirRatsToleranceAndRecord) {
    const std::vector<Case> lte{
        {"0.15 dB past within the TPC delta", true, "= 20.100", "= 20.150", nullptr},
        {"the NR record's section", true, "[LTE NSFT]", "[NR NSFT]", "missing"},
    };
    ExpectReportCases(lte, kTasReport, kTasRecord, kTasCfg,
                      [](const DutTexts& texts, const std::string& report, Tally& tally) {
                          CheckLteTasRows(texts, report, IniText::Parse(kBench), tally);
                      });
    const std::vector<Case> nr{
        {"0.15 dB past beyond two steps", true, "= 20.040", "= 20.150",
         "Case_1 TX Power 0 true output against the wanted power"},
        {"the LTE record's section", true, "[NR NSFT]", "[LTE NSFT]", "missing"},
    };
    ExpectReportCases(nr, kNrTasReport, kNrTasRecord, kNrTasCfg,
                      [](const DutTexts& texts, const std::string& report, Tally& tally) {
                          CheckNrTasRows(texts, report, IniText::Parse(kBench), tally);
                      });
}

// The transceiver power test's rows of band 1's route 21 at 20 and 23 dBm: the phone truly sent
// 20.050 and 23.040 dBm and drove its transceiver 2.5 dB above; it reports both truncated to
// 1/32 dB. The case's ranges are 28 dBm and 27 dBm for the maximum.
const char kTpcCfg[] =
    "[LTE TPC table]\nLTE_TPC_DELTA = 0.1\n"
    "[LTE Transceiver Power Test Case_1]\nBAND Indicator = BAND1\n"
    "Uplink Power (dBm) = 20,23\nPath = 21\nTpc Power High Range (dBm) = 28\n"
    "Max Tpc Power High Range (dBm) = 27\nUplink Frequency(1Khz) = 1950000\n";
const char kTpcRecord[] =
    "[LTE NSFT]\nTpcTruePower.1.1950000.20000 = 20.050\nTpcTruePower.1.1950000.23000 = 23.040\n"
    "TpcTrueTransceiver.1.1950000.20000 = 22.550\n"
    "TpcTrueTransceiver.1.1950000.23000 = 25.540\n";
// clang-format off
#define QUORCAL_TPC_ROW(step, item, value, high, status)                                        \
    "LTE_Case1_Band1_UL1950000_Route21_BW50_Carkit0_PowerStep" step "_" item " " value           \
    " [       NAN,     " high "]dBm        " status "\n"
const char kTpcReport[] =
    "[LTE Transceiver Power Test]\n"
    QUORCAL_TPC_ROW("0_[20.000]", "target_power", "20.000", "NAN", "NoCheck")
    QUORCAL_TPC_ROW("0_[20.000]", "antenna_output_power", "20.031", "NAN", "NoCheck")
    QUORCAL_TPC_ROW("0_[20.000]", "transceiver_output_power", "22.531", "28.000", "PASS")
    QUORCAL_TPC_ROW("0_[20.000]", "max_transceiver_output_power", "26.000", "27.000", "PASS")
    QUORCAL_TPC_ROW("1_[23.000]", "target_power", "23.000", "NAN", "NoCheck")
    QUORCAL_TPC_ROW("1_[23.000]", "antenna_output_power", "23.031", "NAN", "NoCheck")
    QUORCAL_TPC_ROW("1_[23.000]", "transceiver_output_power", "25.531", "28.000", "PASS")
    QUORCAL_TPC_ROW("1_[23.000]", "max_transceiver_output_power", "26.500", "27.000", "PASS")
    QUORCAL_TPC_ROW("1_[23.000]", "transceiver_output_power_limitation_NT", "27.500", "28.000",
                    "PASS");
#undef QUORCAL_TPC_ROW
// clang-format on

TEST(CheckerTestRows, LteTransceiverPowerRowsAgainstTheCaseAndTheTruth) {
    const std::vector<Case> cases{
        {"all within", false, nullptr, nullptr, nullptr},
        {"a target off the case's step", false, "20.000 [", "19.000 [",
         "target_power against the case's uplink power"},
        {"an antenna output off the truth", false, "23.031", "22.960",
         "PowerStep1_[23.000]_antenna_output_power against the true output"},
        {"the truth past the wanted power", true, "= 23.040", "= 23.200",
         "antenna_output_power true output against the wanted power"},
        {"a transceiver output off the truth", false, "25.531", "25.400",
         "against the true transceiver output"},
        {"a maximum within its range judged FAIL", false,
         "26.500 [       NAN,     27.000]dBm        PASS",
         "26.500 [       NAN,     27.000]dBm        FAIL", "judged FAIL against 27"},
        {"a limit past its range judged PASS", false, "27.500", "28.500",
         "limitation_NT 28.500 judged PASS against 28"},
        {"a step the case does not have", false, "PowerStep1_[23.000]_target",
         "PowerStep5_[23.000]_target", "no case, band, uplink, step or path"},
        {"a route the case does not test", false, "Route21_BW50_Carkit0_PowerStep1_[23.000]_max",
         "Route22_BW50_Carkit0_PowerStep1_[23.000]_max", "no case, band, uplink, step or path"},
        {"a step without its transceiver output", false,
         "LTE_Case1_Band1_UL1950000_Route21_BW50_Carkit0_PowerStep1_[23.000]_transceiver_output_"
         "power 25.531",
         "LTE_Case1_Band1_UL1950000_Route21_BW50_Carkit0_PowerStep1_[23.000]_temp_index 25.531",
         "2 antenna and 1 transceiver output rows"},
    };
    ExpectReportCases(cases, kTpcReport, kTpcRecord, kTpcCfg,
                      [](const DutTexts& texts, const std::string& report, Tally& tally) {
                          CheckLteTransceiverRows(texts, ReportRows(report), tally);
                      });
    // A report without the rows is a run without the transceiver power test: nothing is judged.
    Tally tally;
    const IniText none;
    CheckLteTransceiverRows(DutTexts{none, none, IniText::Parse(kTpcCfg), none},
                            ReportRows(kReport), tally);
    EXPECT_TRUE(tally.Passed());
}

// The NR rows name the Tx TAS state of each step, whose front end the transceiver output
// carries: each state's row is judged against that state's truth.
const char kNrTpcCfg[] =
    "[NR Transceiver Power Test Case_1]\nBAND Indicator = n1\n"
    "Uplink Power (dBm) = 20\nPath = 21\nTpc Power High Range (dBm) = 28\n"
    "Max Tpc Power High Range (dBm) = 27\nUplink Frequency(1Khz) = 1950000\n";
const char kNrTpcRecord[] =
    "[NR NSFT]\nTpcTruePower.1.1950000.20000 = 20.040\n"
    "TpcTrueTransceiver.1.1950000.20000.0 = 22.540\n"
    "TpcTrueTransceiver.1.1950000.20000.1 = 23.040\n";
// clang-format off
#define QUORCAL_NR_TPC_ROW(state, item, value, high, status)                                    \
    "NR_Case1_Band1_UL1950000_Route21_BW10_Carkit0_TxTasState" state "_RxTasState0_PowerStep0_" \
    "[20.000]_" item " " value " [       NAN,     " high "]dBm        " status "\n"
const char kNrTpcReport[] =
    "[NR Transceiver Power Test]\n"
    QUORCAL_NR_TPC_ROW("0", "target_power", "20.000", "NAN", "NoCheck")
    QUORCAL_NR_TPC_ROW("0", "antenna_output_power", "20.031", "NAN", "NoCheck")
    QUORCAL_NR_TPC_ROW("0", "transceiver_output_power", "22.531", "28.000", "PASS")
    QUORCAL_NR_TPC_ROW("1", "antenna_output_power", "20.031", "NAN", "NoCheck")
    QUORCAL_NR_TPC_ROW("1", "transceiver_output_power", "23.031", "28.000", "PASS")
    QUORCAL_NR_TPC_ROW("1", "max_transceiver_output_power", "26.000", "27.000", "PASS");
#undef QUORCAL_NR_TPC_ROW
// clang-format on

TEST(CheckerTestRows, NrTransceiverPowerRowsByTheirTasState) {
    const std::vector<Case> cases{
        {"all within", false, nullptr, nullptr, nullptr},
        {"a TAS state's row reading the other state's transceiver output", false, "23.031 [",
         "22.531 [",
         "TxTasState1_RxTasState0_PowerStep0_[20.000]_transceiver_output_power against"},
        {"the truth past the wanted power by more than two steps", true, "= 20.040", "= 20.080",
         "true output against the wanted power"},
        {"a state without its truth", true, "20000.1 = 23.040", "20000.2 = 23.040",
         "against the true transceiver output"},
        {"a row without its TAS state", false, "TxTasState1_RxTasState0_PowerStep0_[20.000]_max",
         "PowerStep0_[20.000]_max", "no Tx TAS state"},
    };
    ExpectReportCases(cases, kNrTpcReport, kNrTpcRecord, kNrTpcCfg,
                      [](const DutTexts& texts, const std::string& report, Tally& tally) {
                          CheckNrTransceiverRows(texts, ReportRows(report), tally);
                      });
}

}  // namespace
}  // namespace quorcal_check
