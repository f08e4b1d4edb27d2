#include "wcn/bt_hci_commands.h"

#include <cstring>

namespace QUORCalibrationLibrary {
namespace bt {
namespace {

constexpr std::uint8_t kLittleBr = 'Q';
constexpr std::uint8_t kLittleBle = 'A';

template <size_t N>
HciCommandRecord Command(std::uint16_t opcode, const std::array<std::uint8_t, N>& bytes) {
    static_assert(N <= sizeof(HciCommandRecord::parameters), "an HCI command holds 256 bytes");
    return MakeHciCommand(opcode, bytes.data(), static_cast<std::uint8_t>(N));
}

std::uint8_t Low(std::uint32_t value) {
    return static_cast<std::uint8_t>(value & 0xFFu);
}
std::uint8_t Low(int value) {
    return static_cast<std::uint8_t>(static_cast<unsigned>(value) & 0xFFu);
}

// One slot of the power table: the dBm setting shifted by an offset, or a fixed level.
struct PowerSlot {
    bool fromSetting;
    int value;  // offset to the setting, or the fixed level
};
constexpr PowerSlot W(int offset) {
    return {true, offset};
}
constexpr PowerSlot Fixed(int level) {
    return {false, level};
}

constexpr std::uint8_t kSlotMarkers[7] = {0xE3, 0xE0, 0xE8, 0xE8, 0xE8, 0xE8, 0xE8};
struct PowerTableRow {
    TxPowerTable table;
    PowerSlot slots[7];
};
constexpr PowerTableRow kPowerTables[] = {
    {TxPowerTable::Br,
     {W(0), W(-3), Fixed(0x14), Fixed(0x14), Fixed(0x14), Fixed(0x14), Fixed(0x14)}},
    {TxPowerTable::Edr,
     {W(3), W(0), Fixed(0x14), Fixed(0x14), Fixed(0x14), Fixed(0x14), Fixed(0x14)}},
    {TxPowerTable::BleOnePhy,
     {Fixed(0x14), Fixed(0x11), Fixed(0x14), W(0), Fixed(0x14), Fixed(0x14), Fixed(0x14)}},
    {TxPowerTable::BleOtherPhy,
     {Fixed(0x14), Fixed(0x11), Fixed(0x14), Fixed(0x14), W(0), Fixed(0x14), Fixed(0x14)}},
};

// The four path bytes per RF path 0-8.
constexpr std::uint8_t kPathBytes[9][4] = {
    {0x00, 0x01, 0x01, 0x01}, {0x00, 0x02, 0x01, 0x01}, {0x00, 0x03, 0x01, 0x01},
    {0x00, 0x01, 0x02, 0x02}, {0x00, 0x02, 0x02, 0x02}, {0x00, 0x01, 0x03, 0x03},
    {0x00, 0x02, 0x03, 0x03}, {0x02, 0x04, 0x04, 0x04}, {0x02, 0x05, 0x04, 0x04},
};

}  // namespace

HciCommandRecord MakeHciCommand(std::uint16_t opcode, const std::uint8_t* bytes,
                                std::uint8_t count) {
    HciCommandRecord record;
    std::memset(&record, 0, sizeof record);
    record.opcode = opcode;
    record.length = count;
    if (count > 0)
        std::memcpy(record.parameters, bytes, count);
    return record;
}

HciCommandRecord WithoutParameters(std::uint16_t opcode) {
    return MakeHciCommand(opcode, nullptr, 0);
}

HciCommandRecord BrTxStartCommand(const BrTxParameters& tx) {
    const std::array<std::uint8_t, 23> bytes{0x00,
                                             0x00,
                                             Low(tx.pattern),
                                             Low(tx.byte3),
                                             tx.channel,
                                             tx.channel,
                                             Low(tx.byte6),
                                             0x02,
                                             Low(tx.packetType),
                                             Low(static_cast<std::uint32_t>(tx.packetLength)),
                                             static_cast<std::uint8_t>(tx.packetLength >> 8),
                                             0x02,
                                             0x00,
                                             0x01};
    return Command(kVendorTestMode, bytes);
}

HciCommandRecord BrTxStopCommand() {
    const std::array<std::uint8_t, 17> bytes{0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                             0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00};
    return Command(kVendorTestMode, bytes);
}

HciCommandRecord BrRxEnterCommand(const BrRxParameters& rx) {
    std::array<std::uint8_t, 23> bytes{0x00, rx.pattern,    0x0B, 0x00, 0x00, rx.channel, 0x00,
                                       0x01, rx.packetType, 0x00, 0x00, 0x02, 0x00,       0x01};
    bytes[17] = rx.uap;
    bytes[18] = rx.lapHigh;
    bytes[19] = rx.lapMiddle;
    bytes[20] = rx.lapLow;
    return Command(kVendorTestMode, bytes);
}

HciCommandRecord BrRxExitCommand() {
    const std::array<std::uint8_t, 23> bytes{0x00, 0x09, 0xFF, 0x00, 0x00, 0x05, 0x00,
                                             0x01, 0x03, 0x00, 0x00, 0x02, 0x00, 0x01};
    return Command(kVendorTestMode, bytes);
}

HciCommandRecord AccessCodeCommand(const std::array<std::uint8_t, 8>& accessCode) {
    return Command(kVendorAccessCode, accessCode);
}

HciCommandRecord WhiteningCommand(std::uint32_t whitening) {
    return Command(kVendorWhitening, std::array<std::uint8_t, 1>{Low(whitening)});
}

std::uint8_t ChoosePowerControlLevel(int configured, std::uint8_t stored) {
    if (configured == -1 || configured > static_cast<int>(stored))
        return stored;
    return Low(configured);
}

HciCommandRecord BrPowerControlLevelCommand(std::uint8_t level) {
    return Command(kVendorPowerControlLevel, std::array<std::uint8_t, 4>{0x00, 0x00, level, 0x00});
}

HciCommandRecord BlePowerControlLevelCommand(std::uint8_t level) {
    return Command(kVendorBlePowerControlLevel,
                   std::array<std::uint8_t, 6>{level, 0x00, 0x00, 0x00, level, level});
}

TxPowerTable TxPowerTableOf(bool isBle, std::uint32_t modType, std::uint32_t blePhy) {
    if (isBle)
        return blePhy == 1 ? TxPowerTable::BleOnePhy : TxPowerTable::BleOtherPhy;
    return modType == 0 ? TxPowerTable::Br : TxPowerTable::Edr;
}

HciCommandRecord TxPowerByDbmCommand(TxPowerTable table, int dbm) {
    std::array<std::uint8_t, 23> bytes{};
    bytes[0] = 0x03;
    for (const PowerTableRow& row : kPowerTables) {
        if (row.table != table)
            continue;
        for (int slot = 0; slot < 7; ++slot) {
            const PowerSlot& s = row.slots[slot];
            const std::uint8_t level = s.fromSetting ? Low(dbm + s.value) : Low(s.value);
            bytes[1 + 3 * slot] = level;
            bytes[2 + 3 * slot] = level;
            bytes[3 + 3 * slot] = kSlotMarkers[slot];
        }
    }
    return Command(kVendorTxPowerOrFeatures, bytes);
}

HciCommandRecord RfFeatureQueryCommand() {
    return Command(kVendorTxPowerOrFeatures, std::array<std::uint8_t, 2>{0x07, 0x00});
}

HciCommandRecord CalibrationTxPowerByDbmCommand(bool edr, int efemDbm) {
    const std::uint8_t p = Low(efemDbm);
    const std::uint8_t first = edr ? static_cast<std::uint8_t>(p + 3) : p;
    const std::uint8_t second = edr ? p : static_cast<std::uint8_t>(p - 3);
    std::array<std::uint8_t, 23> bytes{0x03, first, first, 0xE3, second, second, 0xE0};
    for (int group = 0; group < 4; ++group) {
        bytes[10 + 3 * group] = first;
        bytes[11 + 3 * group] = first;
        bytes[12 + 3 * group] = 0xE3;
    }
    return Command(kVendorTxPowerOrFeatures, bytes);
}

HciCommandRecord PowerLevelRecordCommand(const std::uint8_t (&record)[8], std::uint8_t level) {
    std::array<std::uint8_t, 8> bytes{};
    std::memcpy(bytes.data(), record, bytes.size());
    bytes[0] = level;
    bytes[4] = level;
    bytes[5] = level;
    return Command(kVendorBlePowerControlLevel, bytes);
}

HciCommandRecord CrystalModeCommand() {
    return Command(kVendorSetPath, std::array<std::uint8_t, 2>{0x04, 0x01});
}

HciCommandRecord CrystalModeQueryCommand() {
    return Command(kVendorSetPath, std::array<std::uint8_t, 1>{0x03});
}

HciCommandRecord CrystalTrimCommand(const std::uint8_t (&xoRecord)[4], std::uint8_t trimByte) {
    return Command(kVendorSetPath, std::array<std::uint8_t, 5>{0x06, xoRecord[0], trimByte,
                                                               xoRecord[2], xoRecord[3]});
}

bool IsKnownPath(std::uint32_t path) {
    return path < 9;
}

HciCommandRecord SetPathCommand(std::uint32_t path) {
    std::array<std::uint8_t, 8> bytes{0x02, 0xFF, 0x02};
    if (IsKnownPath(path))
        std::memcpy(&bytes[3], kPathBytes[path], 4);
    return Command(kVendorSetPath, bytes);
}

HciCommandRecord AntennaQueryCommand() {
    return Command(kVendorAntenna, std::array<std::uint8_t, 1>{0x00});
}

HciCommandRecord AntennaSwitchCommand(std::uint8_t subCommand, std::uint8_t antenna) {
    return Command(kVendorAntenna, std::array<std::uint8_t, 2>{subCommand, antenna});
}

HciCommandRecord ReadRssiCommand(bool isBle) {
    if (!isBle)
        return WithoutParameters(kVendorReadRssi);
    return Command(kVendorReadRssi, std::array<std::uint8_t, 1>{0x01});
}

HciCommandRecord LittleBrTxStartCommand(const BrTxParameters& tx) {
    const std::array<std::uint8_t, 11> bytes{kLittleBr,
                                             0x01,
                                             tx.channel,
                                             Low(tx.packetType),
                                             Low(static_cast<std::uint32_t>(tx.packetLength)),
                                             static_cast<std::uint8_t>(tx.packetLength >> 8),
                                             Low(tx.pattern)};
    return Command(kVendorLittleRadio, bytes);
}

HciCommandRecord LittleBleTxStartCommand(std::uint8_t channel, std::uint8_t phy,
                                         std::uint8_t payloadLength, std::uint8_t pattern) {
    return Command(kVendorLittleRadio, std::array<std::uint8_t, 6>{kLittleBle, 0x01, channel, phy,
                                                                   payloadLength, pattern});
}

HciCommandRecord LittleTxStopCommand(bool isBle) {
    return Command(kVendorLittleRadio,
                   std::array<std::uint8_t, 2>{isBle ? kLittleBle : kLittleBr, 0x03});
}

HciCommandRecord LittleTxPowerCommand(bool isBle, std::uint8_t selector, int dbm) {
    return Command(kVendorLittleRadio,
                   std::array<std::uint8_t, 3>{
                       selector, isBle ? std::uint8_t{0x02} : std::uint8_t{0x01}, Low(dbm)});
}

HciCommandRecord LittleBrRxStartCommand(const BrRxParameters& rx) {
    return Command(kVendorLittleRadio, std::array<std::uint8_t, 9>{
                                           kLittleBr, 0x02, rx.channel, rx.packetType, rx.pattern,
                                           rx.uap, rx.lapHigh, rx.lapMiddle, rx.lapLow});
}

HciCommandRecord LittleBleRxStartCommand(std::uint8_t channel, std::uint8_t phy) {
    return Command(kVendorLittleRadio, std::array<std::uint8_t, 4>{kLittleBle, 0x02, channel, phy});
}

HciCommandRecord LittleRxStopCommand(bool isBle) {
    return Command(kVendorLittleRadio,
                   std::array<std::uint8_t, 2>{isBle ? kLittleBle : kLittleBr, 0x04});
}

HciCommandRecord LittleAwakeCommand() {
    return Command(kVendorLittleAwake, std::array<std::uint8_t, 2>{0x0C, 0x01});
}

HciCommandRecord LeReceiverTestCommand(std::uint8_t channel, std::uint8_t phy) {
    return Command(kLeReceiverTestV2, std::array<std::uint8_t, 3>{channel, phy, 0x00});
}

HciCommandRecord LeTransmitterTestCommand(std::uint8_t channel, std::uint8_t payloadLength,
                                          std::uint8_t pattern, std::uint8_t phy) {
    return Command(kLeTransmitterTestV2,
                   std::array<std::uint8_t, 4>{channel, payloadLength, pattern, phy});
}

}  // namespace bt
}  // namespace QUORCalibrationLibrary
