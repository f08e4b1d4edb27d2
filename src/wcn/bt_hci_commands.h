#pragma once
// The HCI test commands the Bluetooth test sends to the phone's controller, as the byte-exact
// records the controller expects: every parameter byte not named is 0 (the record is cleared
// before it is filled). The builders are values with no phone behind them; the caller sends the
// record and judges the reply.

#include <array>
#include <cstdint>

#include "platform/quor_core_wcn_records.h"

namespace QUORCalibrationLibrary {
namespace bt {

// Opcodes (OGF in the upper six bits; 0x3F is the firmware's vendor group).
enum HciOpcode : std::uint16_t {
    kHciReset = 0x0C03,
    kHciReadBdAddr = 0x1009,
    kLeTestEnd = 0x201F,
    kLeReceiverTestV2 = 0x2033,
    kLeTransmitterTestV2 = 0x2034,
    kVendorTestMode = 0xFC0D,
    kVendorAccessCode = 0xFC12,
    kVendorWhitening = 0xFC15,
    kVendorPowerControlLevel = 0xFC17,
    kVendorTxPowerOrFeatures = 0xFC2D,
    kVendorLittleRadio = 0xFC5A,
    kVendorBlePowerControlLevel = 0xFC79,
    kVendorReadRssi = 0xFCB9,
    kVendorSetPath = 0xFCEA,
    kVendorAntenna = 0xFD94,
    kVendorLittleAwake = 0xFDB0,
};

// A record with the opcode and the listed parameter bytes, the rest zero.
HciCommandRecord MakeHciCommand(std::uint16_t opcode, const std::uint8_t* bytes,
                                std::uint8_t count);

// The BR/EDR transmission of one Tx attempt; the low byte of each field is sent.
struct BrTxParameters {
    std::uint32_t pattern = 0;
    std::uint32_t byte3 = 0;
    std::uint8_t channel = 0;
    std::uint32_t packetType = 0;
    std::uint32_t whitening = 0;
    std::uint32_t byte6 = 0;
    std::uint16_t packetLength = 0;
};

// The BR/EDR receiver set-up of one Rx case on one channel.
struct BrRxParameters {
    std::uint8_t channel = 0;
    std::uint8_t pattern = 0;
    std::uint8_t packetType = 0;
    std::uint8_t uap = 0;
    std::uint8_t lapHigh = 0;
    std::uint8_t lapMiddle = 0;
    std::uint8_t lapLow = 0;
};

// 0xFC0D, main radio.
HciCommandRecord BrTxStartCommand(const BrTxParameters& tx);
HciCommandRecord BrTxStopCommand();
HciCommandRecord BrRxEnterCommand(const BrRxParameters& rx);
HciCommandRecord BrRxExitCommand();

HciCommandRecord AccessCodeCommand(const std::array<std::uint8_t, 8>& accessCode);
HciCommandRecord WhiteningCommand(std::uint32_t whitening);

// The power control level sent: the phone's stored level N when the configured level is -1
// or above N, else the configured level. A configured level below -1 has no meaning and is
// refused where the configuration is read.
std::uint8_t ChoosePowerControlLevel(int configured, std::uint8_t stored);
HciCommandRecord BrPowerControlLevelCommand(std::uint8_t level);
HciCommandRecord BlePowerControlLevelCommand(std::uint8_t level);

// The Tx power table of 0xFC2D: one slot per modulation and PHY carries the dBm setting, the
// others the firmware's fixed levels.
enum class TxPowerTable { Br, Edr, BleOnePhy, BleOtherPhy };
TxPowerTable TxPowerTableOf(bool isBle, std::uint32_t modType, std::uint32_t blePhy);
HciCommandRecord TxPowerByDbmCommand(TxPowerTable table, int dbm);
HciCommandRecord RfFeatureQueryCommand();

// The calibration's Tx power by dBm (0xFC2D, 03): BR sends p, p, E3, p - 3, p - 3, E0; EDR
// p + 3, p + 3, E3, p, p, E0; then 00 00 00 and four groups (q, q, E3) of the first level q.
HciCommandRecord CalibrationTxPowerByDbmCommand(bool edr, int efemDbm);
// The calibration's power control level (0xFC79): the power level record's first eight bytes
// with the level at bytes 0, 4 and 5.
HciCommandRecord PowerLevelRecordCommand(const std::uint8_t (&record)[8], std::uint8_t level);
// The crystal commands (0xFCEA): its mode on (04 01), the mode query (03), and the trim byte
// between the trim record's bytes 0, 2 and 3 (06).
HciCommandRecord CrystalModeCommand();
HciCommandRecord CrystalModeQueryCommand();
HciCommandRecord CrystalTrimCommand(const std::uint8_t (&xoRecord)[4], std::uint8_t trimByte);

// 0xFCEA; a path above 8 is unknown and sends zeros for its four bytes.
bool IsKnownPath(std::uint32_t path);
HciCommandRecord SetPathCommand(std::uint32_t path);

HciCommandRecord AntennaQueryCommand();
HciCommandRecord AntennaSwitchCommand(std::uint8_t subCommand, std::uint8_t antenna);

// 0xFCB9: BR/EDR without parameters, BLE with 01.
HciCommandRecord ReadRssiCommand(bool isBle);

// The little radio (paths 7 and 8), all on 0xFC5A but the awake command.
HciCommandRecord LittleBrTxStartCommand(const BrTxParameters& tx);
HciCommandRecord LittleBleTxStartCommand(std::uint8_t channel, std::uint8_t phy,
                                         std::uint8_t payloadLength, std::uint8_t pattern);
HciCommandRecord LittleTxStopCommand(bool isBle);
HciCommandRecord LittleTxPowerCommand(bool isBle, std::uint8_t selector, int dbm);
HciCommandRecord LittleBrRxStartCommand(const BrRxParameters& rx);
HciCommandRecord LittleBleRxStartCommand(std::uint8_t channel, std::uint8_t phy);
HciCommandRecord LittleRxStopCommand(bool isBle);
HciCommandRecord LittleAwakeCommand();

// The standard LE test commands.
HciCommandRecord LeReceiverTestCommand(std::uint8_t channel, std::uint8_t phy);
HciCommandRecord LeTransmitterTestCommand(std::uint8_t channel, std::uint8_t payloadLength,
                                          std::uint8_t pattern, std::uint8_t phy);
HciCommandRecord WithoutParameters(std::uint16_t opcode);

}  // namespace bt
}  // namespace QUORCalibrationLibrary
