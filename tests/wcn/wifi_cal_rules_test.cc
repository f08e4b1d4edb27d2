// The older command set's WiFi calibration rules without the bench: the calibration a flow
// runs, the half-dB correction and its window, the FEM gain byte a channel leaves, and the
// calibration cases read from CFG text.

#include "wcn/wifi_cal_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ini/ini_test_support.h"
#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {
namespace {

using wifi_cal::CalType;

TEST(WifiCalRules, TheFlowAndWifiCotmsChooseTheCalibration) {
    struct Case {
        int32_t wlanCalType, coTms;
        std::optional<CalType> expected;
    };
    const Case cases[] = {
        {1, 7, CalType::TxPower},  // the power flow ignores the co-TMS mode
        {1, 0, CalType::TxPower}, {9, 1, CalType::CoTmsRx}, {9, 2, CalType::CoTmsTx},
        {9, 0, std::nullopt},     {9, 3, std::nullopt},     {9, -1, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wifi_cal::ChooseCalType(c.wlanCalType, c.coTms), c.expected)
            << c.wlanCalType << "/" << c.coTms;
    }
}

TEST(WifiCalRules, TheCorrectionRoundsTwiceTheDifferenceHalvesAwayFromZero) {
    struct Case {
        double d, correction;
    };
    const Case cases[] = {{1.2, 1.0},  {1.0, 1.0},   {0.75, 1.0}, {-0.74, -0.5}, {-0.75, -1.0},
                          {0.74, 0.5}, {-1.2, -1.0}, {2.3, 2.5},  {-4.0, -4.0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(wifi_cal::PowerCorrectionDb(c.d), c.correction) << c.d;
}

// The loop and the verdict share one inclusive window, so ±0.5 neither loops nor fails.
TEST(WifiCalRules, TheWindowIsHalfADbInclusive) {
    for (double d : {0.0, 0.5, -0.5, 0.49})
        EXPECT_TRUE(wifi_cal::WithinPowerWindow(d)) << d;
    for (double d : {0.5001, -0.51, 3.0})
        EXPECT_FALSE(wifi_cal::WithinPowerWindow(d)) << d;
}

TEST(WifiCalRules, AReadingOfNoBurstIsInvalid) {
    for (double dbm : {0.0, -100.5, -9999.0, std::nan("")})
        EXPECT_TRUE(wifi_cal::InvalidCalReading(dbm)) << dbm;
    for (double dbm : {-100.0, -30.0, 0.01, 18.0})
        EXPECT_FALSE(wifi_cal::InvalidCalReading(dbm)) << dbm;
}

TEST(WifiCalRules, TheFemByteMovesByMinusTwiceTheCorrectionWithinTheSignedByte) {
    struct Case {
        int8_t original;
        double total;
        std::optional<int8_t> expected;
    };
    const Case cases[] = {
        {10, 1.0, int8_t{8}},      {10, -1.5, int8_t{13}},   {10, 0.0, int8_t{10}},
        {-120, 4.0, int8_t{-128}}, {120, -3.5, int8_t{127}}, {-120, 4.5, std::nullopt},
        {120, -4.0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wifi_cal::FemByteAfter(c.original, c.total), c.expected)
            << int(c.original) << " " << c.total;
}

TEST(WifiCalRules, TheChannelTypeTextPicksTheFemAddress) {
    EXPECT_EQ(wifi_cal::FemNvramAddress(wifi_cal::CalChannelType("2.4G")), 732u);
    EXPECT_EQ(wifi_cal::FemNvramAddress(wifi_cal::CalChannelType("5G")), 862u);
    EXPECT_EQ(wifi_cal::FemNvramAddress(wifi_cal::CalChannelType("6G")), 732u);
    EXPECT_EQ(wifi_cal::CalChannelType("band 2.4G/5G"), 0);
}

class WifiCalCasesTest : public ::testing::Test {
  protected:
    std::vector<wifi::WifiTxTestCase> Read(const std::string& text) {
        const std::string path = folder_.File("wifi_cal.cfg");
        testing_ini::WriteBytes(path, text);
        TIniFile cfg(path.c_str());
        EXPECT_EQ(cfg.EnsureLoaded(), E_INI_FILE_OK);
        return wifi_cal::ReadCalCases(cfg, status_);
    }
    testing_ini::ScratchFolder folder_;
    CQuorErrorStatus status_;
};

TEST_F(WifiCalCasesTest, CasesAreReadInNumberOrderWithTheirCodesAndDefaults) {
    const std::vector<wifi::WifiTxTestCase> cases = Read(
        "[WIFI TX CAL Test Case_3]\nWIFI TEST Channel=36,40\nWIFI Channel Type=5G\n"
        "WIFI Rate=MCS12\nWIFI CBW=BW160NC\nWIFI DBW=BW5\nWIFI TX Power=16.5\n"
        "[WIFI TX CAL Test Case_1]\nWIFI TEST Channel=1,6,36,11\nWIFI Rate=54\n"
        "[WIFI TX CAL Test Case_101]\nWIFI TEST Channel=11\n");
    ASSERT_EQ(cases.size(), 2u);
    const wifi::WifiTxTestCase& first = cases[0];
    EXPECT_EQ(first.case_index, 1);
    EXPECT_EQ(first.channel.channels, (std::vector<int32_t>{1, 6}));  // one band only
    EXPECT_EQ(first.channel.channel_type, 0);
    EXPECT_EQ(first.channel_type, 0);
    EXPECT_EQ(first.rate.quor_data, 11u);  // "54" reads as 54M
    EXPECT_EQ(first.test_condition, 4);    // "11AC" by default
    EXPECT_DOUBLE_EQ(first.tx_power, 18.0);
    EXPECT_DOUBLE_EQ(first.loss, 1.0);
    EXPECT_DOUBLE_EQ(first.vsa_amplitude_margin, 0.0);
    EXPECT_EQ(first.primary_channel, -1);
    EXPECT_EQ(first.cbw, 1);  // "BW40"

    const wifi::WifiTxTestCase& third = cases[1];
    EXPECT_EQ(third.case_index, 3);
    EXPECT_EQ(third.channel.channels, (std::vector<int32_t>{36, 40}));
    EXPECT_EQ(third.channel_type, 1);
    EXPECT_EQ(third.rate.quor_data, 0x8000000Cu);
    EXPECT_EQ(third.cbw, 4);
    EXPECT_EQ(third.dbw, -1);
    EXPECT_DOUBLE_EQ(third.tx_power, 16.5);
}

// A 5 GHz list with the default 2.4 GHz type would rewrite the 2.4 GHz FEM byte from 5 GHz
// measurements: refused with the section and key.
TEST_F(WifiCalCasesTest, AChannelTypeThatDisagreesWithTheListIsRefused) {
    for (const char* text :
         {"[WIFI TX CAL Test Case_2]\nWIFI TEST Channel=36\n",
          "[WIFI TX CAL Test Case_2]\nWIFI TEST Channel=6\nWIFI Channel Type=5G\n"}) {
        try {
            Read(text);
            ADD_FAILURE() << text;
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 1002);
            EXPECT_NE(std::string(status.GetDetail()).find("WIFI TX CAL Test Case_2"),
                      std::string::npos);
            EXPECT_NE(std::string(status.GetDetail()).find("WIFI Channel Type"), std::string::npos);
        }
    }
}

// The name tables by containment, first name found: each key's text against the index and
// code the configuration text gives.
TEST_F(WifiCalCasesTest, TheNameTablesMatchByContainmentInTheirOrder) {
    struct Row {
        const char* keys;
        std::vector<int32_t> channels;
        int32_t rateIndex;
        uint32_t rateCode;
        int32_t standard, cbw, giIndex;
        uint32_t giCode;
        int32_t preambleIndex;
        uint32_t preambleCode;
    };
    const Row rows[] = {
        // 15 is no channel; "5.5" reads as 5.5M; the default guard interval "800nS" and
        // preamble "11AC".
        {"WIFI TEST Channel=15,1\nWIFI Rate=5.5\n", {1}, 2, 2, 4, 1, 1, 0, 0, 4},
        {"WIFI Rate=MCS32\nWIFI TEST Condition=11B\nWIFI CBW=BW5\nWIFI Guard Interval=400nS\n"
         "WIFI Preamble=Green\n",
         {1},
         32,
         0x80000010u,
         0,
         1,
         0,
         1,
         3,
         3},
        // "11AX" holds "11A": the longer name is tried first; "1M" after "11M".
        {"WIFI TEST Condition=11AX\nWIFI Rate=1M\nWIFI CBW=BW10\nWIFI Preamble=VHT\n",
         {1},
         0,
         0,
         5,
         2,
         1,
         0,
         0,
         4},
        {"WIFI TEST Condition=11G\nWIFI Rate=11\nWIFI CBW=BW160\nWIFI Preamble=Short\n",
         {1},
         3,
         3,
         1,
         3,
         1,
         0,
         1,
         1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.keys);
        const std::vector<wifi::WifiTxTestCase> cases =
            Read(std::string("[WIFI TX CAL Test Case_1]\n") + r.keys);
        ASSERT_EQ(cases.size(), 1u);
        const wifi::WifiTxTestCase& c = cases[0];
        EXPECT_EQ(c.channel.channels, r.channels);
        EXPECT_EQ(c.rate.dll_data, r.rateIndex);
        EXPECT_EQ(c.rate.quor_data, r.rateCode);
        EXPECT_EQ(c.test_condition, r.standard);
        EXPECT_EQ(c.cbw, r.cbw);
        EXPECT_EQ(c.wifi_interval.dll_data, r.giIndex);
        EXPECT_EQ(c.wifi_interval.quor_data, r.giCode);
        EXPECT_EQ(c.preamble.dll_data, r.preambleIndex);
        EXPECT_EQ(c.preamble.quor_data, r.preambleCode);
    }
}

TEST_F(WifiCalCasesTest, AnUnparsablePowerIsRefusedByItsRow) {
    EXPECT_THROW(Read("[WIFI TX CAL Test Case_1]\nWIFI TX Power=2e9\n"), CQuorErrorStatus);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
