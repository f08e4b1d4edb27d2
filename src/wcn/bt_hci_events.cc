#include "wcn/bt_hci_events.h"

#include <cstdio>

namespace QUORCalibrationLibrary {
namespace bt {

const char* const kFeatureNames[kFeatureCount] = {
    "RF0_RF1", "Little", "mHDT", "MRC", "iBF", "NewRSSI", "RX_PathChoose", "dBmPower"};

namespace {

constexpr int kOpcodeParameter = 1;
constexpr int kStatusParameter = 3;
constexpr int kFeatureParameter = 5;
constexpr int kAntennaCountParameter = 5;

std::uint32_t Word16(const HciEventRecord& event, int at) {
    return static_cast<std::uint32_t>(event.parameters[at]) |
           static_cast<std::uint32_t>(event.parameters[at + 1]) << 8;
}

std::uint32_t Word32(const HciEventRecord& event, int at) {
    return Word16(event, at) | Word16(event, at + 2) << 16;
}

// The Command Complete of opcode with at least count parameters.
bool CompletesWith(const HciEventRecord& event, std::uint16_t opcode, int count) {
    return event.event == kCommandComplete && event.length >= count &&
           Word16(event, kOpcodeParameter) == opcode;
}

}  // namespace

bool FirmwareKnowsFeatureQuery(const HciEventRecord& event) {
    return event.parameters[kStatusParameter] != 1;
}

BtFeatureFlags DecodeRfFeatures(const HciEventRecord& event) {
    BtFeatureFlags flags{};
    if (!FirmwareKnowsFeatureQuery(event))
        return flags;
    const std::uint8_t bits = event.parameters[kFeatureParameter];
    for (int i = 0; i < kFeatureCount; ++i)
        flags[i] = static_cast<std::uint8_t>(bits & (1u << i));
    return flags;
}

bool AntennaSwapSupported(const HciEventRecord& event) {
    return event.event == kCommandComplete && event.parameters[kAntennaCountParameter] >= 2;
}

bool AntennaSwitched(const HciEventRecord& event) {
    return event.event == kCommandComplete;
}

std::optional<BtRxCounters> DecodeRxCounters(const HciEventRecord& event, std::uint16_t opcode,
                                             int firstParameter) {
    if (firstParameter < 4 || !CompletesWith(event, opcode, firstParameter + 16))
        return std::nullopt;
    BtRxCounters counters;
    counters.packetCount = Word32(event, firstParameter);
    counters.errorRate = Word32(event, firstParameter + 4);
    counters.byteCount = Word32(event, firstParameter + 8);
    counters.bitErrorRate = Word32(event, firstParameter + 12);
    return counters;
}

double RssiFromRaw(std::uint16_t raw, RssiForm form) {
    int value = raw;
    if (value >= 512)
        value -= 1024;
    return form == RssiForm::V2 ? value * 0.25 : value / 2.6576;
}

std::optional<double> DecodeRssi(const HciEventRecord& event, bool isBle, RssiForm form) {
    const int at = isBle ? 5 : 4;
    if (!CompletesWith(event, 0xFCB9, at + 2))
        return std::nullopt;
    return RssiFromRaw(static_cast<std::uint16_t>(Word16(event, at)), form);
}

std::optional<std::uint32_t> DecodeBlePacketCount(const HciEventRecord& event, std::uint16_t opcode,
                                                  int firstParameter) {
    if (firstParameter < 4 || !CompletesWith(event, opcode, firstParameter + 2))
        return std::nullopt;
    return Word16(event, firstParameter);
}

std::optional<BdAddr> DecodeBdAddr(const HciEventRecord& event) {
    if (event.event == 0xFF || event.parameters[1] != 0x09 || event.parameters[2] != 0x10 ||
        event.parameters[3] != 0x00)
        return std::nullopt;
    BdAddr address;
    for (int i = 0; i < 6; ++i)
        address[i] = event.parameters[4 + i];
    return address;
}

std::string BdAddrText(const BdAddr& address) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (int i = 5; i >= 0; --i) {
        text += kDigits[address[i] >> 4];
        text += kDigits[address[i] & 0x0F];
    }
    return text;
}

std::uint32_t LapOf(const BdAddr& address) {
    return static_cast<std::uint32_t>(address[2]) << 16 |
           static_cast<std::uint32_t>(address[1]) << 8 | address[0];
}

std::string EventText(const HciEventRecord& event) {
    char field[8];
    std::snprintf(field, sizeof field, "%02X", 4);
    std::string text = field;
    std::snprintf(field, sizeof field, ",%02X", event.event);
    text += field;
    std::snprintf(field, sizeof field, ",%02X", event.length);
    text += field;
    for (int i = 0; i < event.length; ++i) {
        std::snprintf(field, sizeof field, ",%02X", event.parameters[i]);
        text += field;
    }
    return text;
}

}  // namespace bt
}  // namespace QUORCalibrationLibrary
