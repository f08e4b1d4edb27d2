// The calibration's own HCI commands, byte for byte as the controller expects them.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "wcn/bt_hci_commands.h"

namespace QUORCalibrationLibrary {
namespace bt {
namespace {

std::vector<std::uint8_t> Bytes(const HciCommandRecord& command) {
    return std::vector<std::uint8_t>(command.parameters, command.parameters + command.length);
}

TEST(BtCalCommands, TxPowerByDbmCarriesTheSettingInEveryLevelGroup) {
    // BR at 18 dBm: 18, 18, E3, 15, 15, E0, three zeros, then four groups of (18, 18, E3).
    const HciCommandRecord br = CalibrationTxPowerByDbmCommand(false, 18);
    EXPECT_EQ(br.opcode, 0xFC2D);
    EXPECT_EQ(Bytes(br),
              (std::vector<std::uint8_t>{0x03, 18, 18, 0xE3, 15, 15, 0xE0, 0,  0,  0,    18, 18,
                                         0xE3, 18, 18, 0xE3, 18, 18, 0xE3, 18, 18, 0xE3, 0}));
    // EDR at 10 dBm: the first level 13, the second 10.
    const std::vector<std::uint8_t> edr = Bytes(CalibrationTxPowerByDbmCommand(true, 10));
    EXPECT_EQ(std::vector<std::uint8_t>(edr.begin(), edr.begin() + 7),
              (std::vector<std::uint8_t>{0x03, 13, 13, 0xE3, 10, 10, 0xE0}));
    EXPECT_EQ(edr[10], 13);
    // 2 dBm on BR: the second level is 2 - 3, modulo 256.
    const std::vector<std::uint8_t> low = Bytes(CalibrationTxPowerByDbmCommand(false, 2));
    EXPECT_EQ(low[4], 0xFF);
    EXPECT_EQ(low[5], 0xFF);
}

TEST(BtCalCommands, ThePowerLevelCommandPutsTheLevelIntoTheRecord) {
    const std::uint8_t record[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 9, 0x66, 0x77};
    const HciCommandRecord command = PowerLevelRecordCommand(record, 8);
    EXPECT_EQ(command.opcode, 0xFC79);
    EXPECT_EQ(Bytes(command), (std::vector<std::uint8_t>{8, 0x22, 0x33, 0x44, 8, 8, 0x66, 0x77}));
}

TEST(BtCalCommands, TheCrystalCommands) {
    EXPECT_EQ(Bytes(CrystalModeCommand()), (std::vector<std::uint8_t>{0x04, 0x01}));
    EXPECT_EQ(Bytes(CrystalModeQueryCommand()), (std::vector<std::uint8_t>{0x03}));
    const std::uint8_t xo[4] = {0x85, 0x80, 0x12, 0x34};
    const HciCommandRecord trim = CrystalTrimCommand(xo, 0x87);
    EXPECT_EQ(trim.opcode, 0xFCEA);
    EXPECT_EQ(Bytes(trim), (std::vector<std::uint8_t>{0x06, 0x85, 0x87, 0x12, 0x34}));
}

}  // namespace
}  // namespace bt
}  // namespace QUORCalibrationLibrary
