// The Bluetooth test's configuration: its rows as a table, the name tables, and the cases a
// CFG text gives, every expected value read off that text.

#include "wcn/bt_test_config.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "handle/handle_test_support.h"
#include "items/base/config_row_table_test_support.h"

namespace QUORCalibrationLibrary {
namespace bt {
namespace {

using config_row_testing::RowTableChecker;

TEST(BtConfigRows, EveryRowRefusesWhatItCannotTakeAndReadsItsDefault) {
    const std::vector<const ConfigRow*> common = BtCommonRows();
    const std::vector<const ConfigRow*> cases = BtCaseRows();
    RowTableChecker(kCommonSection, "", RowTableChecker::kCfgCode)
        .RefusesOutsideAndOtherKinds(common.data(), common.size());
    RowTableChecker(kCommonSection, "", RowTableChecker::kCfgCode)
        .ReadsDefaultsAndRangeEnds(common.data(), common.size());
    RowTableChecker("BT TX TEST Case_1", "", RowTableChecker::kCfgCode)
        .RefusesOutsideAndOtherKinds(cases.data(), cases.size());
    RowTableChecker("BT TX TEST Case_1", "", RowTableChecker::kCfgCode)
        .ReadsDefaultsAndRangeEnds(cases.data(), cases.size());
}

class BtConfigTest : public ::testing::Test {
  protected:
    // Reads the cases of `text`; a refusal leaves its status in `refused_`.
    BtTestCases Read(const std::string& text) {
        const std::string path = folder_.File("bt.cfg");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        TIniFile cfg(path.c_str());
        EXPECT_EQ(cfg.EnsureLoaded(), E_INI_FILE_OK);
        cfg.SetRefusal(RowTableChecker::kCfgCode, UINT32_MAX);
        CQuorErrorStatus status;
        ConfigReader reader(&cfg, status);
        refused_ = CQuorErrorStatus();
        refusedCode_ = 0;
        try {
            common_ = ReadBtCommonSettings(reader);
            return ReadBtTestCases(cfg, reader, 0);
        } catch (const CQuorErrorStatus& thrown) {
            refused_ = thrown;
            refusedCode_ = thrown.GetCode();
        }
        return {};
    }

    testing_support::TemporaryFolder folder_;
    BtCommonSettings common_;
    CQuorErrorStatus refused_;
    int32_t refusedCode_ = 0;
};

TEST_F(BtConfigTest, CasesKeepTheirNumbersChannelsAndLimits) {
    const BtTestCases cases = Read(
        "[BT TEST Common Settings]\nAuto Range = 2\nRF port = RF2\nRetry = 3\n"
        "[BT TX TEST Case_1]\nBT TEST Channel = 0,78,79,-1,39\nBT Packet type = 3-DH5\n"
        "BT Packet length = 2000\nMIN Output Power Spec(dBm) = 7.5\n"
        "MAX Output Power Spec(dBm) = 13\nTX Power Check = 1\nTX MOD DF2/DF1 Check = 1\n"
        "MIN MOD DF2/DF1 Spec = 0.8\nTX Drift Check = 2\nTX Freq Accuracy Check = 1\n"
        "[BT TX TEST Case_3]\nBT Packet type = 2DH1\nBT TEST Pattern = 0000\nBT Path = 7\n"
        "BT TEST Channel = 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\n"
        "[BLE TX TEST Case_2]\nBT TEST Channel = 0,78,79,-1,39\nBT TEST Pattern = 10101010\n"
        "[BT RX TEST Case_1]\nBT TEST Channel = 2,40,78\nBT Pair Channel = 10\n"
        "BT UAP = 0x44\nBT LAP = 0x332211\nBER Check = 1\nBT Packet number = 1000\n"
        "VSG power level = -70\n"
        "[BLE RX TEST Case_4]\nBLE TEST PHY = 2M PHY\nPER Check = 1\nBLE RSSI Check = 1\n");
    ASSERT_EQ(refusedCode_, 0) << refused_.GetDetail();
    EXPECT_FALSE(common_.autoRange);
    EXPECT_EQ(common_.rfPort, 2);
    EXPECT_EQ(common_.retry, 3);

    ASSERT_EQ(cases.tx[kBrEdr].size(), 2u);
    const BtTxTestCase& dh5 = cases.tx[kBrEdr][0];
    EXPECT_EQ(dh5.caseNumber, 1);
    EXPECT_EQ(dh5.channels, (std::vector<int32_t>{0, 78, 39}));
    EXPECT_EQ(dh5.packetType, 0x2Fu);
    EXPECT_EQ(dh5.packetLength, 1021);
    EXPECT_EQ(dh5.pattern, 4u);  // PRBS9 on a main-radio path
    EXPECT_DOUBLE_EQ(dh5.outputPower.min, 7.5);
    EXPECT_DOUBLE_EQ(dh5.outputPower.max, 13.0);
    EXPECT_DOUBLE_EQ(dh5.df2OverDf1Min, 0.8);
    EXPECT_DOUBLE_EQ(dh5.df1Avg.min, 4.0);  // untouched defaults
    EXPECT_DOUBLE_EQ(dh5.frequencyOffset.min, -95.0);
    EXPECT_TRUE(dh5.Checks(kCheckPower));
    EXPECT_TRUE(dh5.Checks(kCheckDf2OverDf1));
    EXPECT_FALSE(dh5.Checks(kCheckDrift));  // only 1 switches on
    EXPECT_EQ(dh5.checks,
              (1u << kCheckPower) | (1u << kCheckDf2OverDf1) | (1u << kCheckFrequencyAccuracy));
    EXPECT_EQ(dh5.powerControlLevel, -1);
    EXPECT_EQ(dh5.efemPowerDbm, 10);

    const BtTxTestCase& little = cases.tx[kBrEdr][1];
    EXPECT_EQ(little.caseNumber, 3);
    EXPECT_EQ(little.packetType, 0x24u);
    EXPECT_EQ(little.packetLength, 27);  // the default within 2-DH1's 0-54
    EXPECT_EQ(little.pattern, 5u);       // "0000" on the little radio
    EXPECT_EQ(little.channels.size(), kMaxChannels);
    EXPECT_EQ(little.channels.back(), 14);

    ASSERT_EQ(cases.tx[kBle].size(), 1u);
    const BtTxTestCase& ble = cases.tx[kBle][0];
    EXPECT_EQ(ble.caseNumber, 2);
    EXPECT_EQ(ble.channels, (std::vector<int32_t>{0, 39}));
    EXPECT_EQ(ble.pattern, 2u);
    EXPECT_EQ(ble.phy, 1u);  // "1M PHY" when the key is missing
    EXPECT_EQ(ble.payloadLength, 37u);
    EXPECT_EQ(ble.packetTypeName, "BLE");
    EXPECT_EQ(ble.packetLength, 0);

    ASSERT_EQ(cases.rx[kBrEdr].size(), 1u);
    const BtRxTestCase& rx = cases.rx[kBrEdr][0];
    EXPECT_EQ(rx.channels, (std::vector<int32_t>{2, 40, 78}));
    EXPECT_EQ(rx.pairChannels, (std::vector<int32_t>{10, 40, 78}));
    EXPECT_EQ(rx.uap, 0x44);
    EXPECT_EQ(rx.lapHigh, 0x33);
    EXPECT_EQ(rx.lapMiddle, 0x22);
    EXPECT_EQ(rx.lapLow, 0x11);
    EXPECT_EQ(rx.packetType, 0x04u);  // "DH1"
    EXPECT_EQ(rx.packetNumber, 1000);
    EXPECT_DOUBLE_EQ(rx.generatorLevelDbm, -70.0);
    EXPECT_DOUBLE_EQ(rx.errorRateLimitPercent, 0.01);
    EXPECT_TRUE(rx.Checks(kCheckBer));
    EXPECT_FALSE(rx.Checks(kCheckRssi));

    ASSERT_EQ(cases.rx[kBle].size(), 1u);
    const BtRxTestCase& bleRx = cases.rx[kBle][0];
    EXPECT_EQ(bleRx.caseNumber, 4);
    EXPECT_EQ(bleRx.phy, 2u);
    EXPECT_EQ(bleRx.channels, (std::vector<int32_t>{19}));
    EXPECT_DOUBLE_EQ(bleRx.errorRateLimitPercent, 30.8);
    EXPECT_EQ(bleRx.checks, (1u << kCheckPer) | (1u << kCheckBleRssi));
}

TEST_F(BtConfigTest, RefusesWhatHasNoMeaning) {
    struct Case {
        const char* text;
        const char* detail;
    };
    const Case cases[] = {
        // A name no table holds names the table and what failed.
        {"[BLE RX TEST Case_1]\nBT TEST Channel = 19\n",
         "Section:[BLE TEST PHY], Keyword:Parse BLE Test Case PHY failed, please check the config "
         "file"},
        {"[BLE TX TEST Case_1]\nBLE TEST PHY = 3M PHY\n",
         "Section:[BLE TEST PHY], Keyword:Parse BLE Test Case PHY failed, please check the config "
         "file"},
        {"[BT TX TEST Case_2]\nBT TEST Pattern = 0011\n",
         "Section:[BT TEST Pattern], Keyword:Parse BT Test case pattern failed, please check the "
         "config file"},
        {"[BLE TX TEST Case_1]\nBT TEST Pattern = 0011\n",
         "Section:[BLE TEST Pattern], Keyword:Parse BT Test case pattern failed, please check the "
         "config file"},
        {"[BT TX TEST Case_1]\nPower Control Level = -2\n",
         "Section:[BT TX TEST Case_1], Keyword:Power Control Level, value:-2"},
        {"[BT RX TEST Case_1]\nBT Packet number = 0\n",
         "Section:[BT RX TEST Case_1], Keyword:BT Packet number, value:0"},
        {"[BT RX TEST Case_1]\nBT LAP = 0x1000000\n",
         "Section:[BT RX TEST Case_1], Keyword:BT LAP, value:0x1000000"},
        {"[BT TEST Common Settings]\nRetry = -1\n",
         "Section:[BT TEST Common Settings], Keyword:Retry, value:-1"},
        {"[BT TEST Common Settings]\nRetry = 2147483647\n",
         "Section:[BT TEST Common Settings], Keyword:Retry, value:2147483647"},
        // The instrument expects this power + 10 dBm: past the integer's end.
        {"[BT TX TEST Case_1]\neFEMout Power by dBm = 2147483647\n",
         "Section:[BT TX TEST Case_1], Keyword:eFEMout Power by dBm, value:2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Read(c.text);
        EXPECT_EQ(refusedCode_, 1002);
        EXPECT_EQ(std::string(refused_.GetDetail()), c.detail);
    }
    // The edges that still mean something read.
    Read(
        "[BT TX TEST Case_1]\nPower Control Level = -1\neFEMout Power by dBm = 2147483637\n"
        "[BT RX TEST Case_1]\nBT Packet number = 1\n"
        "BT LAP = 0xFFFFFF\n[BT TEST Common Settings]\nRetry = 2147483646\n");
    EXPECT_EQ(refusedCode_, 0) << refused_.GetDetail();
}

// Both error-rate limits are only compared with the measured rates: any finite number reads
// (one below 0 fails every phone, one above 100 passes any); what is no number, or past a
// billion, is refused naming the case's section.
TEST_F(BtConfigTest, ErrorRateLimitsAreAnyNumber) {
    struct Kind {
        const char* section;
        const char* key;
        int kind;
    };
    const Kind kinds[] = {{"BT RX TEST Case_2", "BER Spec(%)", kBrEdr},
                          {"BLE RX TEST Case_3", "PER Spec(%)", kBle}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.key);
        const std::string head = std::string("[") + k.section +
                                 "]\nBT TEST Channel = 19\nBLE TEST PHY = 2M PHY\n" + k.key + " = ";
        for (const char* value : {"nan", "abc", "1e300"}) {
            SCOPED_TRACE(value);
            Read(head + value + "\n");
            EXPECT_EQ(refusedCode_, 1002);
            EXPECT_EQ(
                std::string(refused_.GetDetail()),
                std::string("Section:[") + k.section + "], Keyword:" + k.key + ", value:" + value);
        }
        for (const char* value : {"-1", "0", "100.5", "2.5"}) {
            SCOPED_TRACE(value);
            const BtTestCases cases = Read(head + value + "\n");
            ASSERT_EQ(refusedCode_, 0) << refused_.GetDetail();
            ASSERT_EQ(cases.rx[k.kind].size(), 1u);
            EXPECT_DOUBLE_EQ(cases.rx[k.kind][0].errorRateLimitPercent, std::stod(value));
        }
    }
}

TEST(BtNameTables, PatternsPhysAndPacketTypes) {
    struct PatternCase {
        const char* name;
        int kind;
        uint32_t path;
        uint32_t code;
    };
    const PatternCase patterns[] = {
        {"PRBS9", kBle, 0, 0},
        {"11110000", kBle, 0, 1},
        {"00000000", kBle, 0, 5},
        {"11111111", kBle, 0, 4},
        {"10101010", kBle, 0, 2},
        {"PRBS15", kBle, 0, 3},
        {"01010101", kBle, 0, 7},
        {"00001111", kBle, 0, 6},
        {"1100", kBrEdr, 0, 9},
        {"1100", kBrEdr, 8, 1},
        {"0000", kBrEdr, 0, 1},
        {"0000", kBrEdr, 7, 5},
        {"1111", kBrEdr, 6, 2},
        {"1010", kBrEdr, 0, 3},
        {"1010", kBrEdr, 7, 2},
        {"PRBS9", kBrEdr, 0, 4},
        {"PRBS9", kBrEdr, 8, 0},
        // The first row whose text is held wins: "11110000" holds "1100", the first row.
        {"11110000", kBrEdr, 0, 9},
    };
    for (const PatternCase& c : patterns) {
        uint32_t code = 99;
        EXPECT_TRUE(FindTestPattern(c.name, c.kind, c.path, &code)) << c.name;
        EXPECT_EQ(code, c.code) << c.name << " kind " << c.kind << " path " << c.path;
    }
    uint32_t code = 99;
    EXPECT_FALSE(FindTestPattern("PRBS7", kBrEdr, 0, &code));
    EXPECT_FALSE(FindTestPattern("1100", kBle, 0, &code));

    const std::pair<const char*, uint32_t> phys[] = {
        {"1M PHY", 1}, {"2M PHY", 2}, {"Coded PHY, S=8", 3}, {"Coded PHY, S=2", 4}};
    for (const auto& [name, expected] : phys) {
        EXPECT_TRUE(FindTestPhy(name, &code)) << name;
        EXPECT_EQ(code, expected) << name;
    }
    EXPECT_FALSE(FindTestPhy("", &code));

    struct TypeCase {
        const char* name;
        uint32_t code, minLength, maxLength;
    };
    const TypeCase types[] = {
        {"DH1", 0x04, 0, 27},   {"2DH1", 0x24, 0, 54},    {"2-DH1", 0x24, 0, 54},
        {"3DH1", 0x28, 0, 83},  {"2-DH3", 0x2A, 0, 367},  {"3-DH3", 0x2B, 0, 552},
        {"2DH5", 0x2E, 0, 679}, {"3-DH5", 0x2F, 0, 1021}, {"2EV3", 0x36, 1, 60},
        {"3-EV3", 0x37, 1, 90}, {"2-EV5", 0x3C, 1, 360},  {"3EV5", 0x3D, 1, 540},
        {"NULL", 0x00, 0, 0},   {"POLL", 0x01, 0, 0},     {"FHS", 0x02, 0, 0},
        {"DM1", 0x03, 0, 17},   {"HV1", 0x05, 10, 10},    {"HV2", 0x06, 20, 20},
        {"HV3", 0x07, 30, 30},  {"DV", 0x08, 10, 19},     {"AUX", 0x09, 0, 255},
        {"DM3", 0x0A, 0, 121},  {"DH3", 0x0B, 0, 183},    {"DM5", 0x0E, 0, 224},
        {"DH5", 0x0F, 0, 339},  {"EV3", 0x17, 1, 30},     {"EV4", 0x1C, 1, 120},
        {"EV5", 0x0D, 1, 180},  {"XYZ", 0, 0, 0},
    };
    for (const TypeCase& c : types) {
        const PacketType type = FindPacketType(c.name);
        EXPECT_EQ(type.code, c.code) << c.name;
        EXPECT_EQ(type.minLength, c.minLength) << c.name;
        EXPECT_EQ(type.maxLength, c.maxLength) << c.name;
    }
}

}  // namespace
}  // namespace bt
}  // namespace QUORCalibrationLibrary
