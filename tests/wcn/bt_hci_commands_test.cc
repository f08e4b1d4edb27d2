// The HCI test commands as the controller receives them: opcode, parameter count and every
// parameter byte, compared with the layouts the firmware documents. Bytes beyond the count
// must be zero, so each record is compared in full.

#include "wcn/bt_hci_commands.h"

#include <gtest/gtest.h>

#include <vector>

namespace QUORCalibrationLibrary {
namespace bt {
namespace {

void ExpectRecord(const HciCommandRecord& record, std::uint16_t opcode,
                  const std::vector<std::uint8_t>& bytes) {
    EXPECT_EQ(record.opcode, opcode);
    ASSERT_EQ(record.length, bytes.size());
    for (size_t i = 0; i < sizeof record.parameters; ++i) {
        const std::uint8_t expected = i < bytes.size() ? bytes[i] : 0;
        EXPECT_EQ(record.parameters[i], expected) << "parameter " << i;
    }
}

struct FixedCase {
    const char* name;
    HciCommandRecord record;
    std::uint16_t opcode;
    std::vector<std::uint8_t> bytes;
};

TEST(BtHciCommands, FixedLayouts) {
    const FixedCase cases[] = {
        {"Tx stop",
         BrTxStopCommand(),
         0xFC0D,
         {0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00,
          0x00, 0x00}},
        {"Rx exit", BrRxExitCommand(), 0xFC0D, {0x00, 0x09, 0xFF, 0x00, 0x00, 0x05, 0x00, 0x01,
                                                0x03, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00,
                                                0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"feature query", RfFeatureQueryCommand(), 0xFC2D, {0x07, 0x00}},
        {"antenna query", AntennaQueryCommand(), 0xFD94, {0x00}},
        {"antenna switch", AntennaSwitchCommand(1, 1), 0xFD94, {0x01, 0x01}},
        {"BR RSSI", ReadRssiCommand(false), 0xFCB9, {}},
        {"BLE RSSI", ReadRssiCommand(true), 0xFCB9, {0x01}},
        {"little awake", LittleAwakeCommand(), 0xFDB0, {0x0C, 0x01}},
        {"little BR Tx stop", LittleTxStopCommand(false), 0xFC5A, {0x51, 0x03}},
        {"little BLE Tx stop", LittleTxStopCommand(true), 0xFC5A, {0x41, 0x03}},
        {"little BR Rx stop", LittleRxStopCommand(false), 0xFC5A, {0x51, 0x04}},
        {"little BLE Rx stop", LittleRxStopCommand(true), 0xFC5A, {0x41, 0x04}},
        {"whitening off", WhiteningCommand(0), 0xFC15, {0x00}},
        {"whitening low byte", WhiteningCommand(0x101), 0xFC15, {0x01}},
        {"BR PCL", BrPowerControlLevelCommand(7), 0xFC17, {0x00, 0x00, 0x07, 0x00}},
        {"BLE PCL", BlePowerControlLevelCommand(4), 0xFC79, {0x04, 0x00, 0x00, 0x00, 0x04, 0x04}},
        {"LE Rx test", LeReceiverTestCommand(19, 1), 0x2033, {0x13, 0x01, 0x00}},
        {"LE Tx test", LeTransmitterTestCommand(39, 37, 2, 1), 0x2034, {0x27, 0x25, 0x02, 0x01}},
        {"little BLE Tx start",
         LittleBleTxStartCommand(19, 2, 37, 0),
         0xFC5A,
         {0x41, 0x01, 0x13, 0x02, 0x25, 0x00}},
        {"little BLE Rx start", LittleBleRxStartCommand(19, 1), 0xFC5A, {0x41, 0x02, 0x13, 0x01}},
        {"little BR set power", LittleTxPowerCommand(false, 'a', 10), 0xFC5A, {0x61, 0x01, 0x0A}},
        {"little BLE set power", LittleTxPowerCommand(true, 'a', -3), 0xFC5A, {0x61, 0x02, 0xFD}},
        {"LE Test End", WithoutParameters(0x201F), 0x201F, {}},
    };
    for (const FixedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRecord(c.record, c.opcode, c.bytes);
    }
}

TEST(BtHciCommands, AccessCodeCarriesTheEightBytes) {
    const std::array<std::uint8_t, 8> code{0xE2, 0x3A, 0x1A, 0x33, 0xCE, 0x2C, 0x7A, 0x4E};
    ExpectRecord(AccessCodeCommand(code), 0xFC12, {0xE2, 0x3A, 0x1A, 0x33, 0xCE, 0x2C, 0x7A, 0x4E});
}

TEST(BtHciCommands, TxStartPlacesEachFieldOnce) {
    // 3-DH5 style values with a packet length above 255, so both length bytes are seen.
    BrTxParameters tx;
    tx.pattern = 0x104;  // only the low byte goes out
    tx.byte3 = 0x05;
    tx.channel = 39;
    tx.packetType = 0x2F;
    tx.byte6 = 0x06;
    tx.packetLength = 1021;  // 0x03FD
    ExpectRecord(BrTxStartCommand(tx), 0xFC0D,
                 {0x00, 0x00, 0x04, 0x05, 0x27, 0x27, 0x06, 0x02, 0x2F, 0xFD, 0x03, 0x02,
                  0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});

    ExpectRecord(LittleBrTxStartCommand(tx), 0xFC5A,
                 {0x51, 0x01, 0x27, 0x2F, 0xFD, 0x03, 0x04, 0x00, 0x00, 0x00, 0x00});
}

TEST(BtHciCommands, RxEnterAndLittleRxStartCarryTheAccessAddress) {
    BrRxParameters rx;
    rx.channel = 19;
    rx.pattern = 0x03;
    rx.packetType = 0x0B;
    rx.uap = 0x44;
    rx.lapHigh = 0x33;
    rx.lapMiddle = 0x22;
    rx.lapLow = 0x11;
    ExpectRecord(BrRxEnterCommand(rx), 0xFC0D,
                 {0x00, 0x03, 0x0B, 0x00, 0x00, 0x13, 0x00, 0x01, 0x0B, 0x00, 0x00, 0x02,
                  0x00, 0x01, 0x00, 0x00, 0x00, 0x44, 0x33, 0x22, 0x11, 0x00, 0x00});
    ExpectRecord(LittleBrRxStartCommand(rx), 0xFC5A,
                 {0x51, 0x02, 0x13, 0x0B, 0x03, 0x44, 0x33, 0x22, 0x11});
}

TEST(BtHciCommands, TxPowerTablesPutTheSettingInItsSlot) {
    struct Case {
        const char* name;
        TxPowerTable table;
        int dbm;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"BR 10 dBm", TxPowerTable::Br, 10, {0x03, 0x0A, 0x0A, 0xE3, 0x07, 0x07, 0xE0, 0x14,
                                             0x14, 0xE8, 0x14, 0x14, 0xE8, 0x14, 0x14, 0xE8,
                                             0x14, 0x14, 0xE8, 0x14, 0x14, 0xE8, 0x00}},
        // W - 3 wraps modulo 256.
        {"BR 2 dBm", TxPowerTable::Br, 2, {0x03, 0x02, 0x02, 0xE3, 0xFF, 0xFF, 0xE0, 0x14,
                                           0x14, 0xE8, 0x14, 0x14, 0xE8, 0x14, 0x14, 0xE8,
                                           0x14, 0x14, 0xE8, 0x14, 0x14, 0xE8, 0x00}},
        {"EDR 10 dBm", TxPowerTable::Edr, 10, {0x03, 0x0D, 0x0D, 0xE3, 0x0A, 0x0A, 0xE0, 0x14,
                                               0x14, 0xE8, 0x14, 0x14, 0xE8, 0x14, 0x14, 0xE8,
                                               0x14, 0x14, 0xE8, 0x14, 0x14, 0xE8, 0x00}},
        {"BLE 1M 5 dBm", TxPowerTable::BleOnePhy, 5, {0x03, 0x14, 0x14, 0xE3, 0x11, 0x11,
                                                      0xE0, 0x14, 0x14, 0xE8, 0x05, 0x05,
                                                      0xE8, 0x14, 0x14, 0xE8, 0x14, 0x14,
                                                      0xE8, 0x14, 0x14, 0xE8, 0x00}},
        {"BLE 2M -5 dBm", TxPowerTable::BleOtherPhy, -5, {0x03, 0x14, 0x14, 0xE3, 0x11, 0x11,
                                                          0xE0, 0x14, 0x14, 0xE8, 0x14, 0x14,
                                                          0xE8, 0xFB, 0xFB, 0xE8, 0x14, 0x14,
                                                          0xE8, 0x14, 0x14, 0xE8, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRecord(TxPowerByDbmCommand(c.table, c.dbm), 0xFC2D, c.bytes);
    }
    EXPECT_EQ(TxPowerTableOf(false, 0, 1), TxPowerTable::Br);
    EXPECT_EQ(TxPowerTableOf(false, 1, 1), TxPowerTable::Edr);
    EXPECT_EQ(TxPowerTableOf(true, 0, 1), TxPowerTable::BleOnePhy);
    EXPECT_EQ(TxPowerTableOf(true, 0, 2), TxPowerTable::BleOtherPhy);
}

TEST(BtHciCommands, PathTable) {
    const std::vector<std::uint8_t> expected[] = {
        {0x00, 0x01, 0x01, 0x01}, {0x00, 0x02, 0x01, 0x01}, {0x00, 0x03, 0x01, 0x01},
        {0x00, 0x01, 0x02, 0x02}, {0x00, 0x02, 0x02, 0x02}, {0x00, 0x01, 0x03, 0x03},
        {0x00, 0x02, 0x03, 0x03}, {0x02, 0x04, 0x04, 0x04}, {0x02, 0x05, 0x04, 0x04},
        {0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x00}};
    for (std::uint32_t path = 0; path < 11; ++path) {
        SCOPED_TRACE(path);
        const std::vector<std::uint8_t>& abcd = expected[path];
        ExpectRecord(SetPathCommand(path), 0xFCEA,
                     {0x02, 0xFF, 0x02, abcd[0], abcd[1], abcd[2], abcd[3], 0x00});
        EXPECT_EQ(IsKnownPath(path), path <= 8);
    }
}

TEST(BtHciCommands, PowerControlLevelChoice) {
    struct Case {
        int configured;
        std::uint8_t stored;
        std::uint8_t sent;
    };
    const Case cases[] = {
        {-1, 7, 7},  // take the phone's level
        {9, 7, 7},   // above the phone's level
        {8, 7, 7},
        {7, 7, 7},
        {5, 7, 5},
        {0, 7, 0},
        {-1, 4, 4},
        {3, 4, 3},
        {5, 4, 4},
        // Only -1 takes the phone's level: another negative level is sent as its low byte.
        {-2, 7, 0xFE},
        {-5, 4, 0xFB},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChoosePowerControlLevel(c.configured, c.stored), c.sent)
            << c.configured << " against " << int{c.stored};
}

}  // namespace
}  // namespace bt
}  // namespace QUORCalibrationLibrary
