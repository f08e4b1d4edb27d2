// The rules of a Bluetooth Tx attempt: the start sequence as the controller receives it, the
// analyser's level and the attempt's judgement. Cases, features and stored levels are written
// here; every expected byte is laid out from them.

#include "wcn/bt_tx_rules.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {
namespace bt {
namespace {

std::vector<uint8_t> Bytes(const HciCommandRecord& r) {
    return std::vector<uint8_t>(r.parameters, r.parameters + r.length);
}

std::vector<uint16_t> Opcodes(const BtTxStart& start) {
    std::vector<uint16_t> opcodes;
    for (const BtTxStep& step : start.steps)
        opcodes.push_back(step.command.opcode);
    return opcodes;
}

BtTxTestCase Dh5() {
    BtTxTestCase c;
    c.pattern = 4;  // PRBS9 on the main radio
    c.packetType = 0x0F;
    c.packetLength = 339;
    c.efemPowerDbm = 10;
    return c;
}

constexpr std::array<uint8_t, 8> kCode{0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87};
const BtFeatureFlags kNone{};
const BtFeatureFlags kSplitDbm{0x01, 0, 0, 0, 0, 0, 0, 0x80};

TEST(BtTxStartSequence, BrWithoutFeaturesTakesTheStoredLevel) {
    const BtTxTestCase c = Dh5();  // "Power Control Level" -1
    BtTxStartInput in{kBrEdr, &c, 39, 0, kNone, 7, 4, kCode};
    const BtTxStart start = TxStartSequence(in);
    EXPECT_EQ(Opcodes(start), (std::vector<uint16_t>{0xFC0D, 0xFC17, 0xFC15, 0xFC0D, 0xFC12}));
    const std::vector<uint8_t> txStart{0x00, 0x00, 0x04, 0x00, 0x27, 0x27, 0x00, 0x02,
                                       0x0F, 0x53, 0x01, 0x02, 0x00, 0x01, 0x00, 0x00,
                                       0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(Bytes(start.steps[0].command), txStart);
    EXPECT_EQ(Bytes(start.steps[1].command), (std::vector<uint8_t>{0x00, 0x00, 0x07, 0x00}));
    EXPECT_EQ(Bytes(start.steps[2].command), (std::vector<uint8_t>{0x00}));
    EXPECT_EQ(Bytes(start.steps[3].command), txStart);
    EXPECT_EQ(Bytes(start.steps[4].command), std::vector<uint8_t>(kCode.begin(), kCode.end()));
    EXPECT_EQ(start.powerControlLevel, 7);
    EXPECT_EQ(VsaLevel(kBrEdr, 0, false, c.efemPowerDbm, *start.powerControlLevel), 20);
    // Each form logs its own lines before it is sent.
    EXPECT_EQ(
        start.steps[0].lines,
        (std::vector<std::string>{"eRfPortType = TX", "call_back = CNF_SendTxParameterHCIEvent"}));
    EXPECT_EQ(start.steps[1].lines,
              (std::vector<std::string>{"The Final BT Power Control Level=7 ",
                                        "call_back = CNF_ChangePCLHCIEvent"}));
    EXPECT_EQ(start.steps[2].lines, (std::vector<std::string>{"call_back = SendWhitenHCIEvent"}));
    EXPECT_EQ(start.steps[4].lines, (std::vector<std::string>{"call_back = SendWhitenHCIEvent"}));

    // A configured level at or below the stored one is sent as configured.
    BtTxTestCase lower = Dh5();
    lower.powerControlLevel = 5;
    in.txCase = &lower;
    EXPECT_EQ(Bytes(TxStartSequence(in).steps[1].command),
              (std::vector<uint8_t>{0x00, 0x00, 0x05, 0x00}));
}

TEST(BtTxStartSequence, FirmwareWithDbmPowerGetsTheTable) {
    BtTxTestCase edr = Dh5();
    edr.packetType = 0x2F;  // 3-DH5
    edr.packetLength = 1021;
    const BtTxStart start = TxStartSequence({kBrEdr, &edr, 39, 0, kSplitDbm, 7, 4, kCode});
    EXPECT_EQ(Opcodes(start), (std::vector<uint16_t>{0xFC2D, 0xFC0D}));
    EXPECT_EQ(Bytes(start.steps[0].command),
              (std::vector<uint8_t>{0x03, 0x0D, 0x0D, 0xE3, 0x0A, 0x0A, 0xE0, 0x14,
                                    0x14, 0xE8, 0x14, 0x14, 0xE8, 0x14, 0x14, 0xE8,
                                    0x14, 0x14, 0xE8, 0x14, 0x14, 0xE8, 0x00}));
    EXPECT_EQ(start.steps[0].needs, kFeatureDbmPower);
    EXPECT_EQ(start.steps[0].lines,
              (std::vector<std::string>{"mod_type = EDR", "Set TX power by dBm = 10 (A)",
                                        "call_back = CNF_SendHCIEvent"}));
    EXPECT_FALSE(start.powerControlLevel.has_value());
    EXPECT_EQ(VsaLevel(kBrEdr, 1, true, edr.efemPowerDbm, 0), 20);
}

TEST(BtTxStartSequence, BleForms) {
    BtTxTestCase ble;
    ble.pattern = 2;  // 10101010
    ble.phy = 1;
    ble.payloadLength = 37;
    ble.efemPowerDbm = 6;
    const BtTxStart stored = TxStartSequence({kBle, &ble, 19, 0, kNone, 7, 4, kCode});
    EXPECT_EQ(Opcodes(stored), (std::vector<uint16_t>{0xFC79, 0x2034}));
    EXPECT_EQ(Bytes(stored.steps[0].command), (std::vector<uint8_t>{0x04, 0, 0, 0, 0x04, 0x04}));
    EXPECT_EQ(Bytes(stored.steps[1].command), (std::vector<uint8_t>{0x13, 0x25, 0x02, 0x01}));
    EXPECT_EQ(VsaLevel(kBle, 0, false, 6, *stored.powerControlLevel), 5);
    EXPECT_EQ(stored.steps[0].lines,
              (std::vector<std::string>{"The Final BLE Power Control Level=4 ",
                                        "call_back = CNF_ChangePCLHCIEvent"}));
    EXPECT_EQ(stored.steps[1].lines, (std::vector<std::string>{"BLE TX Start"}));

    const BtTxStart dbm = TxStartSequence({kBle, &ble, 19, 0, kSplitDbm, 7, 4, kCode});
    EXPECT_EQ(Opcodes(dbm), (std::vector<uint16_t>{0xFC2D, 0x2034}));
    EXPECT_EQ(Bytes(dbm.steps[0].command)[10], 0x06);  // the 1M PHY's slot
}

TEST(BtTxStartSequence, LittleRadio) {
    BtTxTestCase little = Dh5();
    little.path = 7;
    const BtTxStart first = TxStartSequence({kBrEdr, &little, 39, 0, kSplitDbm, 7, 4, kCode});
    EXPECT_EQ(Opcodes(first), (std::vector<uint16_t>{0xFC5A, 0xFC5A}));
    EXPECT_EQ(Bytes(first.steps[0].command), (std::vector<uint8_t>{0x61, 0x01, 0x0A}));
    EXPECT_EQ(Bytes(first.steps[1].command),
              (std::vector<uint8_t>{0x51, 0x01, 0x27, 0x0F, 0x53, 0x01, 0x04, 0, 0, 0, 0}));
    for (const BtTxStep& step : first.steps)
        EXPECT_EQ(step.needs, kFeatureLittle);
    // A retry wakes the little radio first.
    const BtTxStart retry = TxStartSequence({kBrEdr, &little, 39, 1, kSplitDbm, 7, 4, kCode});
    EXPECT_EQ(Opcodes(retry), (std::vector<uint16_t>{0xFDB0, 0xFC5A, 0xFC5A}));

    BtTxTestCase ble;
    ble.path = 8;
    ble.phy = 2;
    ble.pattern = 0;
    ble.payloadLength = 37;
    ble.efemPowerDbm = 10;
    const BtTxStart bleStart = TxStartSequence({kBle, &ble, 19, 1, kNone, 7, 4, kCode});
    ASSERT_EQ(bleStart.steps.size(), 2u);
    EXPECT_EQ(Bytes(bleStart.steps[0].command), (std::vector<uint8_t>{0x61, 0x02, 0x0A}));
    EXPECT_EQ(Bytes(bleStart.steps[1].command),
              (std::vector<uint8_t>{0x41, 0x01, 0x13, 0x02, 0x25, 0x00}));
}

TEST(BtTxRules, ReferenceLevelsAndModulation) {
    struct Case {
        int kind;
        uint32_t modType;
        int level, vsa;
    };
    const Case cases[] = {
        {kBrEdr, 0, 7, 20}, {kBrEdr, 0, 8, 25}, {kBrEdr, 0, 9, 30}, {kBrEdr, 0, 4, 0},
        {kBrEdr, 1, 7, 17}, {kBrEdr, 1, 8, 22}, {kBrEdr, 1, 9, 27}, {kBle, 0, 4, 5},
        {kBle, 0, 5, 10},   {kBle, 0, 6, 10},   {kBle, 0, 9, 25},   {kBle, 0, 3, 0},
        {kBrEdr, 0, 10, 0}, {kBrEdr, 0, 5, 0},  {kBrEdr, 0, 6, 0},  {kBrEdr, 1, 4, 0},
        {kBle, 0, 7, 15},   {kBle, 0, 8, 20},   {kBle, 0, 10, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VsaLevel(c.kind, c.modType, false, 10, c.level), c.vsa)
            << c.kind << " " << c.modType << " " << c.level;
    EXPECT_EQ(VsaLevel(kBle, 0, true, -3, 7), 7);

    for (uint32_t edr : {0x24u, 0x28u, 0x2Au, 0x2Bu, 0x2Eu, 0x2Fu})
        EXPECT_EQ(ModTypeOfPacketType(edr), 1u);
    for (uint32_t br : {0x04u, 0x0Bu, 0x0Fu, 0x36u, 0x00u})
        EXPECT_EQ(ModTypeOfPacketType(br), 0u);
}

TEST(BtTxRules, AttemptJudgement) {
    BtTxTestCase c = Dh5();
    c.checks = (1u << kCheckPower) | (1u << kCheckDf1Avg) | (1u << kCheckDrift);
    c.outputPower = {4.0, 13.0};
    c.df1Avg = {140.0, 175.0};
    c.driftLimit = 25.0;
    BtTxChannelResult good{};
    good.outputPowerDbm = 13.0;
    good.df1Khz = 165.0;
    good.frequencyDriftKhz = -25.0;
    EXPECT_TRUE(TxAttemptPasses(kBrEdr, c, good));

    BtTxChannelResult loud = good;
    loud.outputPowerDbm = 14.0;
    EXPECT_FALSE(TxAttemptPasses(kBrEdr, c, loud));
    // A value that is no number passes the attempt: the result checks fail it, the attempt is
    // not repeated for it.
    BtTxChannelResult noDf1 = good;
    noDf1.df1Khz = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(TxAttemptPasses(kBrEdr, c, noDf1));
    BtTxTestCase df2 = c;
    df2.checks = 1u << kCheckDf2Max;
    df2.df2MaxMin = 115.0;
    BtTxChannelResult df2AtMin = good;
    df2AtMin.df2Khz = 115.0;
    EXPECT_TRUE(TxAttemptPasses(kBrEdr, df2, df2AtMin));
    df2AtMin.df2Khz = 114.999;
    EXPECT_FALSE(TxAttemptPasses(kBrEdr, df2, df2AtMin));
    BtTxChannelResult lowDf1 = good;
    lowDf1.df1Khz = 100.0;
    EXPECT_FALSE(TxAttemptPasses(kBrEdr, c, lowDf1));
    BtTxTestCase unchecked = c;
    unchecked.checks = 1u << kCheckPower;
    EXPECT_TRUE(TxAttemptPasses(kBrEdr, unchecked, lowDf1));
    BtTxChannelResult other = good;
    other.modType = 2;
    EXPECT_FALSE(TxAttemptPasses(kBrEdr, c, other));

    // EDR judges its own values: the BR ones do not count.
    BtTxTestCase edr = c;
    edr.checks = (1u << kCheckDf1Avg) | (1u << kCheckPeakDevm);
    edr.peakDevmLimit = 0.25;
    BtTxChannelResult edrResult = lowDf1;
    edrResult.modType = 1;
    edrResult.peakDevm = 0.25;
    EXPECT_TRUE(TxAttemptPasses(kBrEdr, edr, edrResult));
    edrResult.peakDevm = 0.2501;
    EXPECT_FALSE(TxAttemptPasses(kBrEdr, edr, edrResult));

    // BLE judges the power only.
    EXPECT_TRUE(TxAttemptPasses(kBle, c, lowDf1));
    BtTxChannelResult noPower = good;
    noPower.outputPowerDbm = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(TxAttemptPasses(kBle, c, noPower));
    EXPECT_FALSE(TxAttemptPasses(kBle, c, loud));
}

}  // namespace
}  // namespace bt
}  // namespace QUORCalibrationLibrary
