// The Rx attempt's rules as values: the generator record's bytes, the packet-count conditions
// and the BR/EDR and BLE judgements. The cases come from the CFG text through the case reader.

#include "wcn/bt_rx_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <cstdio>

#include "handle/handle_test_support.h"

namespace QUORCalibrationLibrary {
namespace bt {
namespace {

template <typename T>
T At(const BtRxInstPresetRecord& record, size_t offset) {
    T value{};
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&record) + offset, sizeof value);
    return value;
}

BtRxTestCase CaseFrom(const std::string& section, const std::string& keys, int kind) {
    testing_support::TemporaryFolder folder;
    const std::string path = folder.File("bt.cfg");
    const std::string text = "[" + section + "]\r\n" + keys;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    TIniFile cfg(path.c_str());
    EXPECT_EQ(cfg.EnsureLoaded(), E_INI_FILE_OK);
    CQuorErrorStatus status;
    ConfigReader reader(&cfg, status);
    const BtTestCases cases = ReadBtTestCases(cfg, reader, 0);
    EXPECT_EQ(cases.rx[kind].size(), 1u);
    return cases.rx[kind].empty() ? BtRxTestCase{} : cases.rx[kind].front();
}

BtRxTestCase BrCase(const std::string& keys) {
    return CaseFrom("BT RX TEST Case_1", keys, kBrEdr);
}
BtRxTestCase BleCase(const std::string& keys) {
    return CaseFrom("BLE RX TEST Case_1", "BLE TEST PHY = 1M PHY\r\n" + keys, kBle);
}

TEST(BtRxRules, TheGeneratorRecordHoldsTheCaseAtItsOffsets) {
    const BtRxTestCase c = BrCase(
        "BT Packet type = DH1\r\nBT TEST Channel = 19,78\r\nVSG power level = -70\r\n"
        "Loss = 1.5\r\nBT Packet number = 1000\r\n");
    const BtRxPreset p = ArrangeRxPreset(c, kBrEdr, 1, 4);
    EXPECT_TRUE(p.warning.empty());
    const BtRxInstPresetRecord& r = p.record;
    EXPECT_EQ(At<uint32_t>(r, 0), 0u);      // BR/EDR
    EXPECT_EQ(At<uint32_t>(r, 4), 4u);      // PRBS9 on the main radio
    EXPECT_EQ(At<uint8_t>(r, 8), 1u);       // the PRBS9 flag
    EXPECT_EQ(At<uint32_t>(r, 12), 0x04u);  // DH1
    EXPECT_EQ(At<uint32_t>(r, 16), 0u);     // no PHY
    EXPECT_DOUBLE_EQ(At<double>(r, 24), -70.0);
    EXPECT_EQ(At<uint32_t>(r, 32), 4u);     // the port
    EXPECT_EQ(At<uint32_t>(r, 36), 2480u);  // channel 78
    EXPECT_DOUBLE_EQ(At<double>(r, 40), 1.5);
    EXPECT_EQ(At<uint32_t>(r, 52), 1000u);

    const BtRxTestCase ble = BleCase("BT TEST Channel = 0,39\r\nBT TEST Pattern = PRBS9\r\n");
    const BtRxInstPresetRecord b0 = ArrangeRxPreset(ble, kBle, 0, 2).record;
    EXPECT_EQ(At<uint32_t>(b0, 0), 1u);
    EXPECT_EQ(At<uint32_t>(b0, 36), 2402u);
    EXPECT_EQ(At<uint32_t>(b0, 16), 1u);  // 1M PHY
    EXPECT_EQ(At<uint8_t>(b0, 8), 0u);    // BLE never sets the PRBS9 flag
    EXPECT_EQ(At<uint32_t>(ArrangeRxPreset(ble, kBle, 1, 2).record, 36), 2480u);
}

TEST(BtRxRules, ThePrbs9FlagFollowsThePathsNumbering) {
    struct Row {
        const char* keys;
        uint8_t flag;
    };
    const Row rows[] = {
        {"BT TEST Pattern = PRBS9\r\nBT Path = 0\r\n", 1},
        {"BT TEST Pattern = PRBS9\r\nBT Path = 7\r\n", 1},
        {"BT TEST Pattern = 1010\r\nBT Path = 0\r\n", 0},
        {"BT TEST Pattern = 1111\r\nBT Path = 8\r\n", 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ArrangeRxPreset(BrCase(row.keys), kBrEdr, 0, 1).record.prbs9, row.flag)
            << row.keys;
}

TEST(BtRxRules, TheLevelIsHeldToTheGeneratorsRange) {
    struct Row {
        const char* level;
        double sent;
        const char* warning;
    };
    const Row rows[] = {
        {"5", 0.0, "[Warning] VSG is higher than 0 dBm, set VSG = 0 dBm"},
        {"0", 0.0, ""},
        {"-110", -110.0, ""},
        {"-120", -110.0, "[Warning] VSG is lower than -110 dBm, set VSG = -110 dBm"},
    };
    for (const Row& row : rows) {
        const BtRxPreset p = ArrangeRxPreset(
            BrCase(std::string("VSG power level = ") + row.level + "\r\n"), kBrEdr, 0, 1);
        EXPECT_DOUBLE_EQ(p.record.levelDbm, row.sent) << row.level;
        EXPECT_EQ(p.warning, row.warning) << row.level;
    }
}

TEST(BtRxRules, NineTenthsEndsNoLoopButPassesTheCount) {
    EXPECT_FALSE(HeardEnough(900, 1000));
    EXPECT_TRUE(HeardEnough(901, 1000));
    EXPECT_TRUE(ReceivedEnough(900, 1000));
    EXPECT_FALSE(ReceivedEnough(899, 1000));
    // Large counts do not wrap.
    EXPECT_TRUE(HeardEnough(0xFFFFFFFFu, 0x7FFFFFFF));
}

TEST(BtRxRules, TheBrJudgementWeighsBerCountAndRssi) {
    const BtRxTestCase plain = BrCase("BER Spec(%) = 0.1\r\nBT Packet number = 1000\r\n");
    // 500000 millionths of a percent is exactly 0.5 % (0.1 % is not exact in binary).
    const BtRxTestCase half = BrCase("BER Spec(%) = 0.5\r\nBT Packet number = 1000\r\n");
    const BtRxTestCase rssi = BrCase(
        "BER Spec(%) = 0.1\r\nRSSI Check = 1\r\nRSSI Lower Limit Spec(dB) = -75\r\n"
        "RSSI Upper Limit Spec(dB) = -65\r\n");
    struct Row {
        const char* name;
        const BtRxTestCase* c;
        uint32_t packets;
        uint32_t berMillionths;  // of a percent
        double rssi;
        bool passed;
    };
    const Row rows[] = {
        {"BER at the limit", &plain, 1000, 100000, 0.0, true},
        {"BER exactly at a limit of 0.5", &half, 1000, 500000, 0.0, true},
        {"BER just above it", &half, 1000, 500001, 0.0, false},
        {"BER above the limit", &plain, 1000, 100001, 0.0, false},
        {"nine tenths of the packets", &plain, 900, 0, 0.0, true},
        {"fewer", &plain, 899, 0, 0.0, false},
        {"RSSI unchecked", &plain, 1000, 0, -20.0, true},
        {"RSSI at the lower limit", &rssi, 1000, 0, -75.0, true},
        {"RSSI at the upper limit", &rssi, 1000, 0, -65.0, true},
        {"RSSI above", &rssi, 1000, 0, -64.9, false},
    };
    for (const Row& row : rows) {
        BtRxChannelResult r;
        r.packetCount = row.packets;
        r.bitErrorRate = row.berMillionths;
        r.rssi = row.rssi;
        const BrRxVerdict v = JudgeBrRx(*row.c, r);
        EXPECT_EQ(v.passed, row.passed) << row.name;
        EXPECT_DOUBLE_EQ(v.berPercent, row.berMillionths * 1e-6) << row.name;
    }
}

TEST(BtRxRules, TheBleJudgementCountsLostPacketsAgainstN) {
    const BtRxTestCase c = BleCase("PER Spec(%) = 30.8\r\nBT Packet number = 1000\r\n");
    struct Row {
        uint32_t okCount;
        uint32_t received;
        uint32_t lost;
        double per;
        bool passed;
    };
    const Row rows[] = {
        {1200, 1000, 0, 0.0, true},   {1000, 1000, 0, 0.0, true}, {692, 692, 308, 30.8, true},
        {691, 691, 309, 30.9, false}, {0, 0, 1000, 100.0, false},
    };
    for (const Row& row : rows) {
        BtRxChannelResult r;
        const BleRxVerdict v = JudgeBleRx(c, row.okCount, r);
        EXPECT_EQ(r.packetCount, row.received) << row.okCount;
        EXPECT_EQ(r.errorRate, row.lost) << row.okCount;
        EXPECT_NEAR(v.perPercent, row.per, 1e-9) << row.okCount;
        EXPECT_EQ(v.passed, row.passed) << row.okCount;
    }
}

}  // namespace
}  // namespace bt
}  // namespace QUORCalibrationLibrary
