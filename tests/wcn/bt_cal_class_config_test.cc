// The Bluetooth calibration's configuration: its rows as a table, and the cases a CFG text
// gives, every expected value read off that text and the packet-type table's lengths.

#include "wcn/bt_cal_class_config.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "handle/handle_test_support.h"
#include "items/base/config_row_table_test_support.h"
#include "wcn/bt_test_config.h"

namespace QUORCalibrationLibrary {
namespace bt {
namespace {

using config_row_testing::RowTableChecker;

TEST(BtCalConfigRows, EveryRowRefusesWhatItCannotTakeAndReadsItsDefault) {
    const std::vector<const ConfigRow*> common = BtCalCommonRows();
    const std::vector<const ConfigRow*> cases = BtCalCaseRows();
    for (const ConfigRow* row : common)
        EXPECT_STRNE(row->key, "") << "a common row the Bluetooth test does not have";
    RowTableChecker(kCommonSection, "", RowTableChecker::kCfgCode)
        .RefusesOutsideAndOtherKinds(common.data(), common.size());
    RowTableChecker(kCommonSection, "", RowTableChecker::kCfgCode)
        .ReadsDefaultsAndRangeEnds(common.data(), common.size());
    RowTableChecker("BT TX CAL TEST Case_1", "", RowTableChecker::kCfgCode)
        .RefusesOutsideAndOtherKinds(cases.data(), cases.size());
    RowTableChecker("BT TX CAL TEST Case_1", "", RowTableChecker::kCfgCode)
        .ReadsDefaultsAndRangeEnds(cases.data(), cases.size());
}

class BtCalConfigTest : public ::testing::Test {
  protected:
    std::vector<BtTxCalCase> Read(const std::string& text, int32_t calType) {
        const std::string path = folder_.File("btcal.cfg");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        TIniFile cfg(path.c_str());
        EXPECT_EQ(cfg.EnsureLoaded(), E_INI_FILE_OK);
        cfg.SetRefusal(RowTableChecker::kCfgCode, UINT32_MAX);
        CQuorErrorStatus status;
        ConfigReader reader(&cfg, status);
        refusedCode_ = 0;
        refusedDetail_.clear();
        try {
            settings_ = ReadBtCalSettings(reader);
            return ReadBtCalCases(cfg, reader, calType, 0);
        } catch (const CQuorErrorStatus& thrown) {
            refusedCode_ = thrown.GetCode();
            refusedDetail_ = thrown.GetDetail();
        }
        return {};
    }

    testing_support::TemporaryFolder folder_;
    BtCalSettings settings_;
    int32_t refusedCode_ = 0;
    std::string refusedDetail_;
};

TEST_F(BtCalConfigTest, ACaseReadsItsKeysAndKeepsItsSectionNumber) {
    const std::vector<BtTxCalCase> cases = Read(
        "[BT TEST Common Settings]\r\nBT Calibration Retry = 3\r\n"
        "BT Calibration Clean NVRAM Enable = 2\r\nDebug Mode = 1\r\nCarkit_BT = 2\r\n"
        "RF port = RF2\r\n"
        "[BT TX CAL TEST Case_3]\r\nBT Path = 4\r\nTX Target Power(dBm) = 12.5\r\n"
        "Power Control Level = 9\r\nSkip Level = 2\r\neFEMout Power by dBm = 17\r\nANT = 1\r\n"
        "BT TEST Channel = 37,38,39\r\nMIN TX Power Cal Spec(dBm) = -0.25\r\n"
        "MAX TX Power Cal Spec(dBm) = 0.75\r\nBT Packet type = 3-DH5\r\n"
        "BT Packet length = 1000\r\nLoss = 2.5\r\nVSA amplitude Margin = 3\r\n"
        "BT TEST Pattern = nothing known\r\n",
        kPowerCalibration);
    ASSERT_EQ(refusedCode_, 0) << refusedDetail_;
    ASSERT_EQ(cases.size(), 1u);
    const BtTxCalCase& c = cases[0];
    EXPECT_EQ(c.caseNumber, 3);
    EXPECT_EQ(c.path, 4u);
    // Power calibration transmits PRBS9 (4 on the main radio) whatever the pattern key says.
    EXPECT_EQ(c.patternText, "PRBS9");
    EXPECT_EQ(c.pattern, 4u);
    EXPECT_DOUBLE_EQ(c.targetPowerDbm, 12.5);
    EXPECT_EQ(c.powerControlLevel, 9);
    EXPECT_EQ(c.skipLevel, 2);
    EXPECT_EQ(c.efemPowerDbm, 17);
    EXPECT_EQ(c.antenna, 1);
    EXPECT_EQ(c.channel, 37);
    EXPECT_DOUBLE_EQ(c.minPowerOffsetDb, -0.25);
    EXPECT_DOUBLE_EQ(c.maxPowerOffsetDb, 0.75);
    // 3-DH5 holds at most 1021 bytes: 1000 stays, 232 + 3 * 256.
    EXPECT_EQ(c.packetType, 47u);
    EXPECT_EQ(c.payloadLow, 232u);
    EXPECT_EQ(c.payloadHigh, 3u);
    EXPECT_DOUBLE_EQ(c.loss, 2.5);
    EXPECT_DOUBLE_EQ(c.amplitudeMarginDb, 3.0);
    EXPECT_EQ(settings_.calibrationRetry, 3);
    EXPECT_EQ(settings_.cleanBeforePowerCalibration, 2);
    EXPECT_EQ(settings_.debugMode, 1);
    EXPECT_EQ(settings_.carkit, 2);
    EXPECT_EQ(settings_.rfPort, 2);
}

TEST_F(BtCalConfigTest, TheCaseRulesOfTheSectionText) {
    struct Case {
        const char* name;
        const char* keys;
        int32_t calType;
        int skip;
        int channel;
        uint32_t packetType;
        uint32_t payload;  // low | high << 8
        uint32_t pattern;
    };
    const Case cases[] = {
        {"skip reaching below level 7 is reset", "Power Control Level = 8\r\nSkip Level = 2\r\n",
         kPowerCalibration, 0, 39, 4, 27, 4},
        {"skip within the levels stays", "Power Control Level = 9\r\nSkip Level = 2\r\n",
         kPowerCalibration, 2, 39, 4, 27, 4},
        {"a channel text without numbers is 39", "BT TEST Channel = none\r\n", kPowerCalibration, 0,
         39, 4, 27, 4},
        {"the lowest channel", "BT TEST Channel = 0\r\n", kPowerCalibration, 0, 0, 4, 27, 4},
        {"the highest channel", "BT TEST Channel = 78,3\r\n", kPowerCalibration, 0, 78, 4, 27, 4},
        {"DH1 caps the length at 27", "BT Packet length = 1000\r\n", kPowerCalibration, 0, 39, 4,
         27, 4},
        {"a negative length is above every maximum", "BT Packet length = -5\r\n", kPowerCalibration,
         0, 39, 4, 27, 4},
        {"HV1 always 10", "BT Packet type = HV1\r\nBT Packet length = 3\r\n", kPowerCalibration, 0,
         39, 5, 10, 4},
        {"2DH1 is 2-DH1", "BT Packet type = 2DH1\r\nBT Packet length = 60\r\n", kPowerCalibration,
         0, 39, 36, 54, 4},
        {"an unknown type has no length", "BT Packet type = XYZ\r\nBT Packet length = 60\r\n",
         kPowerCalibration, 0, 39, 0, 0, 4},
        {"crystal trim reads the pattern", "BT TEST Pattern = 00001111\r\n", kCrystalTrim, 0, 39, 4,
         27, 1},
        {"the little radio's pattern codes", "BT Path = 7\r\nBT TEST Pattern = 1100\r\n",
         kCrystalTrim, 0, 39, 4, 27, 1},
        {"the default pattern 1100", "Loss = 1\r\n", kCrystalTrim, 0, 39, 4, 27, 9},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const char* section = k.calType == kCrystalTrim ? "[BT TX Crystal Trim TEST Case]\r\n"
                                                        : "[BT TX CAL TEST Case_1]\r\n";
        const std::vector<BtTxCalCase> read = Read(std::string(section) + k.keys, k.calType);
        ASSERT_EQ(refusedCode_, 0) << refusedDetail_;
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].skipLevel, k.skip);
        EXPECT_EQ(read[0].channel, k.channel);
        EXPECT_EQ(read[0].packetType, k.packetType);
        EXPECT_EQ(read[0].payloadLow | read[0].payloadHigh << 8, k.payload);
        EXPECT_EQ(read[0].pattern, k.pattern);
    }
}

// A case keeps at most 79 characters of its pattern and packet type names; the type is found
// in the whole text.
TEST_F(BtCalConfigTest, ACaseKeepsSeventyNineCharactersOfItsNames) {
    const std::string pattern = "1010" + std::string(80, 'x');
    const std::string packet = "a" + std::string(79, 'y') + "DH5";
    const std::vector<BtTxCalCase> read =
        Read("[BT TX Crystal Trim TEST Case]\r\nBT TEST Pattern = " + pattern +
                 "\r\nBT Packet type = " + packet + "\r\n",
             kCrystalTrim);
    ASSERT_EQ(read.size(), 1u) << refusedDetail_;
    EXPECT_EQ(read[0].patternText, "1010" + std::string(75, 'x'));
    EXPECT_EQ(read[0].pattern, 3u);
    EXPECT_EQ(read[0].packetTypeText, "a" + std::string(78, 'y'));
    EXPECT_EQ(read[0].packetType, 15u);
}

TEST_F(BtCalConfigTest, SectionsAreReadForTheirCalibrationTypeOnly) {
    const std::string text =
        "[BT TX CAL TEST Case_2]\r\nLoss = 1\r\n[BT TX CAL TEST Case_100]\r\nLoss = 1\r\n"
        "[BT TX CAL TEST Case_101]\r\nLoss = 1\r\n"
        "[BT TX Crystal Trim TEST Case]\r\nBT TEST Channel = 5\r\n";
    const std::vector<BtTxCalCase> power = Read(text, kPowerCalibration);
    ASSERT_EQ(power.size(), 2u);
    EXPECT_EQ(power[0].caseNumber, 2);
    EXPECT_EQ(power[1].caseNumber, 100);
    const std::vector<BtTxCalCase> crystal = Read(text, kCrystalTrim);
    ASSERT_EQ(crystal.size(), 1u);
    EXPECT_EQ(crystal[0].caseNumber, 1);
    EXPECT_EQ(crystal[0].channel, 5);
}

// Every calibration retry is a power cycle of the radio: any count is taken, save the one whose
// cycles no longer fit an int.
TEST_F(BtCalConfigTest, ACalibrationRetryIsRefusedOnlyWhereItsCyclesWouldWrap) {
    Read("[BT TEST Common Settings]\r\nBT Calibration Retry = 2147483646\r\n",
         kPowerCalibration);
    EXPECT_EQ(refusedCode_, 0) << refusedDetail_;
    EXPECT_EQ(settings_.calibrationRetry, 2147483646);
    Read("[BT TEST Common Settings]\r\nBT Calibration Retry = 2147483647\r\n",
         kPowerCalibration);
    EXPECT_EQ(refusedCode_, 1002);
    EXPECT_EQ(refusedDetail_,
              "Section:[BT TEST Common Settings], Keyword:BT Calibration Retry, value:2147483647");
}

TEST_F(BtCalConfigTest, ValuesWithoutMeaningAreRefusedNamingTheirKey) {
    struct Case {
        const char* keys;
        int32_t calType;
        const char* keyword;
    };
    const Case cases[] = {
        {"BT TEST Channel = 79\r\n", kPowerCalibration, "BT TEST Channel"},
        {"BT TEST Channel = -1,39\r\n", kPowerCalibration, "BT TEST Channel"},
        {"Skip Level = -1\r\n", kPowerCalibration, "Skip Level"},
        {"ANT = -1\r\n", kPowerCalibration, "ANT"},
        {"Max Calibration Loop Iterations = 1001\r\n", kCrystalTrim,
         "Max Calibration Loop Iterations"},
        {"Power Control Level = 256\r\n", kPowerCalibration, "Power Control Level"},
        // The instrument expects this power + 10 dBm: past the integer's end.
        {"eFEMout Power by dBm = 2147483647\r\n", kPowerCalibration, "eFEMout Power by dBm"},
        {"eFEMout Power by dBm = 2147483647\r\n", kCrystalTrim, "eFEMout Power by dBm"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.keys);
        const char* section = k.calType == kCrystalTrim ? "[BT TX Crystal Trim TEST Case]\r\n"
                                                        : "[BT TX CAL TEST Case_1]\r\n";
        Read(std::string(section) + k.keys, k.calType);
        EXPECT_EQ(refusedCode_, 1002);
        EXPECT_NE(refusedDetail_.find(std::string("Keyword:") + k.keyword), std::string::npos)
            << refusedDetail_;
    }
    // The highest power whose reference level, 10 dB above it, is still an integer.
    const std::vector<BtTxCalCase> edge =
        Read("[BT TX CAL TEST Case_1]\r\neFEMout Power by dBm = 2147483637\r\n", kPowerCalibration);
    ASSERT_EQ(refusedCode_, 0) << refusedDetail_;
    ASSERT_EQ(edge.size(), 1u);
    EXPECT_EQ(edge[0].efemPowerDbm, 2147483637);
}

// A trim pattern no table holds is refused naming the pattern table and what failed.
TEST_F(BtCalConfigTest, ATrimPatternNoTableHoldsNamesThePatternTable) {
    Read("[BT TX Crystal Trim TEST Case]\r\nBT TEST Pattern = 12345678\r\n", kCrystalTrim);
    EXPECT_EQ(refusedCode_, 1002);
    EXPECT_EQ(refusedDetail_,
              "Section:[BT TEST Pattern], Keyword:Parse BT Test case pattern failed, please "
              "check the config file");
}

}  // namespace
}  // namespace bt
}  // namespace QUORCalibrationLibrary
