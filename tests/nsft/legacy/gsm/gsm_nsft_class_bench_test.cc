// The GSM non-signalling step test on the bench: the Tx rows per PCL, the Rx level, the BER and
// the Rx quality of every band's channel, judged against the CFG's default limits. Expected
// figures come from the CFG text and the truth of gsm_nsft_bench_fixture.h.

#include <algorithm>
#include <cstdio>
#include <limits>
#include <ostream>
#include <set>
#include <string>

#include "nsft/legacy/gsm/gsm_nsft_bench_fixture.h"

namespace QUORCalibrationLibrary {
namespace gsm_nsft_testing {
namespace {

constexpr double kNoOffset[5] = {0, 0, 0, 0, 0};
// The ramp's quantisation: codes 0.04 dB apart.
constexpr double kCodeDb = 0.021;

// Frequency error of the crystal at the stored DAC on a band's uplink carrier, Hz.
double FrequencyErrorHz(int band) {
    return kCrystalPpb * UplinkMHz(band, kTch[band]) / 1000.0;
}

TEST_F(GsmNsftItemTest, ADefaultConfigurationPassesEveryRowWithTheBenchsFigures) {
    UseCfg(NsftCfg());
    Calibrate(kNoOffset);
    auto test = MakeTest();
    EXPECT_EQ(test->Run(), 0u);
    EXPECT_TRUE(FailedRowNames().empty()) << ::testing::PrintToString(FailedRowNames());
    for (int band = 1; band <= 4; ++band) {
        SCOPED_TRACE(kNames[band]);
        // Each PCL's power row: the wanted power of the CFG's default table, within the
        // default limits around it.
        for (size_t position = 0; position < kPcls[band].size(); ++position) {
            const int pcl = kPcls[band][position];
            const std::vector<S_REPORT_ITEM_T> rows =
                BandRows(band, "PCL" + std::to_string(pcl) + "-MaxPower");
            ASSERT_EQ(rows.size(), 1u) << pcl;
            EXPECT_NEAR(rows[0].value, kWanted[band][PclIndex(band, pcl)], kCodeDb);
            const std::vector<S_REPORT_ITEM_T> freq =
                BandRows(band, "PCL" + std::to_string(pcl) + "-FreqErr");
            ASSERT_EQ(freq.size(), 1u);
            EXPECT_NEAR(freq[0].value, FrequencyErrorHz(band), 1e-6);
            EXPECT_DOUBLE_EQ(freq[0].upperLimit, 190.0);
            EXPECT_DOUBLE_EQ(freq[0].lowerLimit, -190.0);
        }
        // The Tx test's TCH at -85 dBm reaches the receiver 1 dB lower on the main path and
        // 2 dB lower on the diversity path: RXLEV -85 - loss + 110, window 25 +- 4.
        for (const S_REPORT_ITEM_T& row : BandRows(band, "RxLevel")) {
            EXPECT_EQ(row.value, 24.0);
            EXPECT_EQ(row.lowerLimit, 21.0);
            EXPECT_EQ(row.upperLimit, 29.0);
        }
        EXPECT_EQ(BandRows(band, "RxLevel").size(), kPcls[band].size());
        // The BER row at -95 dBm, 9 dB over each path's sensitivity.
        ASSERT_EQ(BandRows(band, "BER").size(), 1u);
        EXPECT_LT(BandRows(band, "BER")[0].value, 2.0);
        EXPECT_EQ(BandRows(band, "RxQuality").size(), 1u);
    }
    // Only the default-enabled spectrum offsets have rows: "-100k" and "200k" of the
    // modulation spectrum, "-400k" and "600k" of the switching spectrum.
    std::set<std::string> spectrumRows;
    for (const S_REPORT_ITEM_T& row : g_rows) {
        const std::string item = row.item;
        const size_t bracket = item.find('[');
        if (bracket != std::string::npos) {
            // Without the "PCL<n>-" of the switching rows.
            const size_t dash = item.rfind('-', bracket);
            spectrumRows.insert(dash == std::string::npos ? item : item.substr(dash + 1));
        }
    }
    EXPECT_EQ(spectrumRows,
              (std::set<std::string>{"ModSpec[-100k]", "ModSpec[200k]", "ModSpecABS[-100k]",
                                     "ModSpecABS[200k]", "SwitchSpec[-400k]", "SwitchSpec[600k]"}));
}

TEST_F(GsmNsftItemTest, ThreeDecibelsTooMuchOnDcsFailsOnlyTheDcsPowerRowsWith4000) {
    UseCfg(NsftCfg());
    const double offsets[5] = {0, 0, 0, 3.0, 0};
    Calibrate(offsets);
    auto test = MakeTest();
    EXPECT_EQ(test->Run(), 1u);
    EXPECT_EQ(LastStatusCode(), 4000);
    std::vector<std::string> expected;
    for (int pcl : kPcls[3]) {
        expected.push_back("1800:PCL" + std::to_string(pcl) + "-MaxPower");
    }
    EXPECT_EQ(FailedRowNames(), expected);
    for (int pcl : kPcls[3]) {
        const S_REPORT_ITEM_T row = BandRows(3, "PCL" + std::to_string(pcl) + "-MaxPower")[0];
        EXPECT_NEAR(row.value, kWanted[3][PclIndex(3, pcl)] + 3.0, kCodeDb);
    }
}

}  // namespace
}  // namespace gsm_nsft_testing
}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {
namespace gsm_nsft_testing {
namespace {

// A tolerance wider than the expected level: the window reaches below 0 and still holds the
// level (as unsigned 16-bit bounds it would wrap and fail every level).
TEST_F(GsmNsftItemTest, AnRxLevelWindowReachingBelowZeroDoesNotWrap) {
    UseCfg(NsftCfg("[NSFT CHECK]\nRX Level_Error_Limit=90\n"));
    Calibrate(kNoOffset);
    EXPECT_EQ(MakeTest()->Run(), 0u);
    const std::vector<S_REPORT_ITEM_T> rows = BandRows(2, "RxLevel");
    ASSERT_EQ(rows.size(), kPcls[2].size());
    EXPECT_EQ(rows[0].lowerLimit, -85 + 110 - 90);
    EXPECT_EQ(rows[0].upperLimit, -85 + 110 + 90);
    EXPECT_EQ(rows[0].result, 1);
}

// The older start request carries each cell level as the gain (-35 - level) x 8 in an
// unsigned 16-bit field: a level above -35 dBm has no gain there and is refused before the
// tester or the phone is set up; the V5 request carries the level itself and keeps it.
class GsmNsftPlainRequestTest : public GsmNsftItemTest {
  protected:
    void SetUp() override {
        GsmNsftItemTest::SetUp();
        g_gge.calibrationItems[kGgeItemEnhanceRxCmdSupport] = 0;
        handle_->ResetTargetInfo();
        Calibrate(kNoOffset);
        driver_testing::g_statuses.clear();
        quorsim::journal::Clear();
    }
};

TEST_F(GsmNsftPlainRequestTest, ACellLevelAboveMinus35IsRefusedNamingSectionAndKey) {
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"NSFT GMSK TX", "TCH_CELL_POWER", "-1"}, {"NSFT GMSK TX", "TCH_CELL_POWER", "-34"},
        {"NSFT GMSK TX", "BCH_CELL_POWER", "-1"}, {"NSFT BER", "TCH_CELL_POWER", "-1"},
        {"NSFT BER", "BCH_CELL_POWER", "10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.key + "=" + c.value);
        driver_testing::g_statuses.clear();
        quorsim::journal::Clear();
        UseCfg(NsftCfg(std::string("[") + c.section + "]\n" + c.key + "=" + c.value + "\n"));
        EXPECT_EQ(MakeTest()->Run(), 1u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(driver_testing::g_statuses.back().code, 1002);
        EXPECT_EQ(
            driver_testing::g_statuses.back().detail,
            std::string("Section:[") + c.section + "], Keyword:" + c.key + ", value:" + c.value);
        EXPECT_EQ(Sent("QUOR_Rf_NSFT_Start_r"), 0u);
        EXPECT_EQ(Sent("VANTIX_GGE_NSFT_PreSetting_r"), 0u);
    }
}

// -35 dBm (a gain of 0) and a usual level run; the phone reports RXLEV = level - main loss +
// 110, so it hears the cell at the configured level. The main path loses 20 dB here so that
// -35 dBm stays below the report's top of 63.
TEST_F(GsmNsftPlainRequestTest, LevelsUpToMinus35RunAndThePhoneHearsThem) {
    constexpr double kLossDb = 20.0;
    for (int band = 1; band <= 4; ++band) {
        truth_.rx[{quorsim::SimRat::kGsm, band, 0}].lossDb = kLossDb;
    }
    quorsim::truth::Set(Id(), truth_);
    handle_->StartConfig().SetFlag(START_FLAG_GGE_NSFT_BER, 0);
    for (int level : {-35, -60}) {
        SCOPED_TRACE(level);
        driver_testing::g_statuses.clear();
        g_rows.clear();
        quorsim::journal::Clear();
        const std::string dbm = std::to_string(level);
        UseCfg(NsftCfg("BCH_CELL_POWER=" + dbm + "\nTCH_CELL_POWER=" + dbm +
                       "\n[NSFT CHECK]\nRX Level_Error_Limit=25\n"));
        EXPECT_EQ(MakeTest()->Run(), 0u) << ::testing::PrintToString(FailedRowNames());
        EXPECT_EQ(Sent("QUOR_Rf_NSFT_Start_r"), 1u);
        for (int band = 1; band <= 4; ++band) {
            SCOPED_TRACE(kNames[band]);
            const std::vector<S_REPORT_ITEM_T> rows = BandRows(band, "RxLevel");
            ASSERT_EQ(rows.size(), kPcls[band].size());
            for (const S_REPORT_ITEM_T& row : rows) {
                EXPECT_EQ(row.value, std::lround(level - kLossDb + 110.0));
            }
        }
    }
}

// An instrument whose settings give the BCH level sends its own: the configured Tx test BCH
// level is then not what goes out, so a configured level the older request could not hold
// is no reason to refuse the run; the instrument's -60 dBm is what the pre-setting carries.
TEST_F(GsmNsftPlainRequestTest, TheInstrumentsBchLevelTakesThePlaceOfTheConfiguredOne) {
    handle_->StartConfig().SetFlag(START_FLAG_GGE_NSFT_BER, 0);
    quorsim::instrument::SetGgeSettingsBchDbm(Id(), -60.0);
    UseCfg(NsftCfg("[NSFT GMSK TX]\nBCH_CELL_POWER=-1\n[NSFT Common]\nRX LEVEL=0\n"));
    EXPECT_EQ(MakeTest()->Run(), 0u)
        << ::testing::PrintToString(FailedRowNames())
        << (driver_testing::g_statuses.empty() ? "" : driver_testing::g_statuses.back().detail);
    EXPECT_EQ(Sent("QUOR_Rf_NSFT_Start_r"), 1u);
    const std::vector<std::string> presets = Fields("VANTIX_GGE_NSFT_PreSetting_r");
    ASSERT_FALSE(presets.empty());
    for (const std::string& preset : presets) {
        EXPECT_NE(preset.find("bch=-60.00 "), std::string::npos) << preset;
    }
}

// The instrument's BCH level is a number the run only truncates into the requests: one that
// is no number, beyond any cell level the configuration allows, or (on the older request)
// above the -35 dBm its gain field holds, fails the run naming the settings query, before
// the phone or the tester's test case is set up.
TEST_F(GsmNsftItemTest, AnInstrumentBchLevelNoRequestCarriesFailsTheRunNamingTheQuery) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        bool v5;
        double dbm;
        const char* reading;
    } cases[] = {
        {true, nan, ""},         {true, inf, "inf"},      {true, -inf, "-inf"},
        {true, 1e301, "1e+301"}, {true, -1e12, "-1e+12"}, {true, 256.0, "256"},
        {false, -1.0, "-1"},     {false, -34.5, "-34.5"},
    };
    UseCfg(NsftCfg());
    Calibrate(kNoOffset);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.v5 ? "V5 " : "older ") + std::to_string(c.dbm));
        g_gge.calibrationItems[kGgeItemEnhanceRxCmdSupport] = c.v5 ? 0x01 : 0;
        handle_->ResetTargetInfo();
        driver_testing::g_statuses.clear();
        quorsim::journal::Clear();
        quorsim::instrument::SetGgeSettingsBchDbm(Id(), c.dbm);
        EXPECT_EQ(MakeTest()->Run(), 1u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(driver_testing::g_statuses.back().code, 5011);
        const std::string detail = driver_testing::g_statuses.back().detail;
        const std::string start =
            std::string("Call:VANTIX_GGE_GET_SpecificSettings_r, Reading:") + c.reading;
        EXPECT_EQ(detail.rfind(start, 0), 0u) << detail;
        EXPECT_NE(detail.find(c.v5 ? "Range:[-255, 255] dBm" : "Range:[-255, -35] dBm"),
                  std::string::npos)
            << detail;
        EXPECT_EQ(Sent("QUOR_Rf_NSFT_Start_r") + Sent("QUOR_Rf_NSFT_Start_V5_r"), 0u);
        EXPECT_EQ(Sent("VANTIX_GGE_NSFT_PreSetting_r"), 0u);
    }
}

// The tester's BER is a percentage: one that is no number or past any count fails the case
// naming the fetch instead of reaching the Rx quality query as tenths of a percent.
TEST_F(GsmNsftItemTest, ABerNoCountGivesFailsTheRunNamingTheFetch) {
    Calibrate(kNoOffset);
    UseCfg(NsftCfg());
    const struct {
        double pct;
        const char* reading;
    } cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {std::numeric_limits<double>::infinity(), "inf"},
        {1e301, "1e+301"},
        {-0.5, "-0.5"},
        {100.5, "100.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pct);
        quorsim::GsmNsftFaults faults;
        faults.berPct = c.pct;
        quorsim::gsm_nsft::SetFaults(Id(), faults);
        driver_testing::g_statuses.clear();
        quorsim::journal::Clear();
        EXPECT_EQ(MakeTest()->Run(), 1u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        const std::string detail = driver_testing::g_statuses.back().detail;
        EXPECT_EQ(driver_testing::g_statuses.back().code, 5011) << detail;
        EXPECT_EQ(
            detail.rfind(std::string("Call:VANTIX_GGE_NSFT_FetchBerResult_r, Reading:") + c.reading,
                         0),
            0u)
            << detail;
        EXPECT_NE(detail.find("Range:[0, 100] %"), std::string::npos) << detail;
        EXPECT_EQ(Sent("QUOR_Rf_NSFT_GetRxQual_r"), 0u);
    }
    // The ends of the percentage are counts.
    for (double pct : {0.0, 100.0}) {
        SCOPED_TRACE(pct);
        quorsim::GsmNsftFaults faults;
        faults.berPct = pct;
        quorsim::gsm_nsft::SetFaults(Id(), faults);
        driver_testing::g_statuses.clear();
        quorsim::journal::Clear();
        MakeTest()->Run();
        for (const driver_testing::DeliveredStatus& status : driver_testing::g_statuses) {
            EXPECT_NE(status.code, 5011) << status.detail;
        }
        EXPECT_GT(Sent("QUOR_Rf_NSFT_GetRxQual_r"), 0u);
    }
}

TEST_F(GsmNsftItemTest, TheV5RequestKeepsACellLevelAboveMinus35) {
    handle_->StartConfig().SetFlag(START_FLAG_GGE_NSFT_BER, 0);
    Calibrate(kNoOffset);
    driver_testing::g_statuses.clear();
    quorsim::journal::Clear();
    UseCfg(NsftCfg("BCH_CELL_POWER=-1\nTCH_CELL_POWER=-1\n"));
    MakeTest()->Run();
    EXPECT_NE(LastStatusCode(), 1002);
    EXPECT_EQ(Sent("QUOR_Rf_NSFT_Start_V5_r"), 1u);
}

}  // namespace
}  // namespace gsm_nsft_testing
}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {
namespace gsm_nsft_testing {
namespace {

// The loop BER judged against "BER_RATIO_MAX": at a TCH of -105 dBm the main path sits 2 dB
// below its -104 dBm sensitivity, so the receiver errs on several percent of its bits: under
// a 20 % limit, over a 2 % one.
struct BerLimitCase {
    const char* name;
    double limitPct;
    bool passes;
};
void PrintTo(const BerLimitCase& c, std::ostream* os) {
    *os << c.name;
}
class GsmNsftBerLimitTest : public GsmNsftItemTest,
                            public ::testing::WithParamInterface<BerLimitCase> {};

TEST_P(GsmNsftBerLimitTest, TheLoopBerLineAndRowFollowTheLimit) {
    const BerLimitCase& c = GetParam();
    handle_->StartConfig().SetFlag(START_FLAG_GGE_NSFT_GMSK, 0);
    UseCfg(NsftCfg("[NSFT BER]\nTCH_CELL_POWER=-105\n[NSFT CHECK]\nBER_RATIO_MAX=" +
                   std::to_string(c.limitPct) + "\n"));
    Calibrate(kNoOffset);
    EXPECT_EQ(MakeTest()->Run(), c.passes ? 0u : 1u);
    if (!c.passes) {
        EXPECT_EQ(LastStatusCode(), 4000);
    }
    char limitText[64];
    std::snprintf(limitText, sizeof limitText, " Spec:%f %s", c.limitPct,
                  c.passes ? "PASS" : "FAIL");
    const std::vector<std::string> lines = driver_testing::LinesWith("LOOP BER : ");
    ASSERT_EQ(lines.size(), 4u);
    for (const std::string& line : lines) {
        EXPECT_NE(line.find(limitText), std::string::npos) << line;
    }
    EXPECT_TRUE(driver_testing::LinesWith("Single-End BER").empty());
    for (int band = 1; band <= 4; ++band) {
        SCOPED_TRACE(kNames[band]);
        const std::vector<S_REPORT_ITEM_T> rows = BandRows(band, "BER");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_GT(rows[0].value, 2.0);
        EXPECT_LT(rows[0].value, 20.0);
        EXPECT_DOUBLE_EQ(rows[0].upperLimit, c.limitPct);
        EXPECT_EQ(rows[0].result, c.passes ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Limits, GsmNsftBerLimitTest,
                         ::testing::Values(BerLimitCase{"Above", 20.0, true},
                                           BerLimitCase{"Below", 2.0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// With the GGE NSFT item BER off no channel is judged on its BER: no "BER" or "RxQuality" row
// and no BER line, while the Tx rows are written.
TEST_F(GsmNsftItemTest, WithTheBerItemOffNoBerIsJudged) {
    handle_->StartConfig().SetFlag(START_FLAG_GGE_NSFT_BER, 0);
    UseCfg(NsftCfg());
    Calibrate(kNoOffset);
    EXPECT_EQ(MakeTest()->Run(), 0u);
    for (int band = 1; band <= 4; ++band) {
        SCOPED_TRACE(kNames[band]);
        EXPECT_EQ(BandRows(band, "PCL" + std::to_string(kPcls[band][0]) + "-MaxPower").size(), 1u);
        EXPECT_TRUE(BandRows(band, "BER").empty());
        EXPECT_TRUE(BandRows(band, "RxQuality").empty());
    }
    EXPECT_TRUE(driver_testing::LinesWith("LOOP BER").empty());
}

// "NSFT_bank" 0x02 enables GSM850 alone: only its band headline and rows are written.
TEST_F(GsmNsftItemTest, ABankOfGsm850AloneJudgesOnlyThatBand) {
    UseCfg(NsftCfg("[NSFT Common]\nNSFT_bank=0x02\n"));
    Calibrate(kNoOffset);
    EXPECT_EQ(MakeTest()->Run(), 0u);
    ASSERT_FALSE(g_rows.empty());
    for (const S_REPORT_ITEM_T& row : g_rows) {
        EXPECT_EQ(row.band, 850u) << row.item;
    }
    EXPECT_EQ(BandRows(1, "BER").size(), 1u);
    EXPECT_EQ(driver_testing::LinesWith(" BAND= 1 (1:850 2:EGSM 3:DCS 4:PCS)").size(), 1u);
    for (const char* other : {" BAND= 2 (", " BAND= 3 (", " BAND= 4 ("}) {
        EXPECT_TRUE(driver_testing::LinesWith(other).empty()) << other;
    }
}

}  // namespace
}  // namespace gsm_nsft_testing
}  // namespace QUORCalibrationLibrary
