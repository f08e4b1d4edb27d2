#pragma once
// What the Bluetooth test reads out of the controller's HCI events: the firmware's feature
// flags, the antenna replies, the receiver's counters, the RSSI, the BLE packet count and the
// device address. A counter or RSSI is taken only from the Command Complete of the command it
// answers (event 0x0E, the opcode echoed in parameters 1-2, enough parameters): anything else
// would fill the result with a foreign event's bytes, so those readers give nothing.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/quor_core_wcn_records.h"

namespace QUORCalibrationLibrary {
namespace bt {

inline constexpr std::uint8_t kCommandComplete = 0x0E;

// The firmware's features, by bit of parameter 5 of the feature query's reply.
enum BtFeature : int {
    kFeatureRf0Rf1 = 0,
    kFeatureLittle,
    kFeatureMhdt,
    kFeatureMrc,
    kFeatureIbf,
    kFeatureNewRssi,
    kFeatureRxPathChoose,
    kFeatureDbmPower,
    kFeatureCount
};
extern const char* const kFeatureNames[kFeatureCount];

// Each flag holds its masked bit (0x80 for "dBmPower"), or 0; status 1 means the firmware
// does not know the query and clears them all.
using BtFeatureFlags = std::array<std::uint8_t, kFeatureCount>;
BtFeatureFlags DecodeRfFeatures(const HciEventRecord& event);
bool FirmwareKnowsFeatureQuery(const HciEventRecord& event);

// The antenna query reports a swap only for a Command Complete naming two or more antennas.
bool AntennaSwapSupported(const HciEventRecord& event);
bool AntennaSwitched(const HciEventRecord& event);

// The receiver's counters, four little-endian words from firstParameter on (4 for the main
// radio's exit test, 6 for the little radio's stop).
struct BtRxCounters {
    std::uint32_t packetCount = 0;
    std::uint32_t errorRate = 0;
    std::uint32_t byteCount = 0;
    std::uint32_t bitErrorRate = 0;
};
std::optional<BtRxCounters> DecodeRxCounters(const HciEventRecord& event, std::uint16_t opcode,
                                             int firstParameter);

// The raw RSSI is a 10-bit two's complement value; the older firmware counts 2.6576 steps
// per dB, the newer a quarter dB per step.
enum class RssiForm { Older, V2 };
double RssiFromRaw(std::uint16_t raw, RssiForm form);
// BR/EDR reads the word at parameter 4, BLE at parameter 5.
std::optional<double> DecodeRssi(const HciEventRecord& event, bool isBle, RssiForm form);

// The BLE packets received: parameters 4-5 of LE Test End, 8-9 of the little radio's stop.
std::optional<std::uint32_t> DecodeBlePacketCount(const HciEventRecord& event, std::uint16_t opcode,
                                                  int firstParameter);

// The device address of Read_BD_ADDR, least significant byte first (LAP low first).
using BdAddr = std::array<std::uint8_t, 6>;
std::optional<BdAddr> DecodeBdAddr(const HciEventRecord& event);
// Twelve upper-case hexadecimal digits, most significant first.
std::string BdAddrText(const BdAddr& address);
std::uint32_t LapOf(const BdAddr& address);

// "04,<event>,<count>" and ",<byte>" per parameter, two hexadecimal digits each.
std::string EventText(const HciEventRecord& event);

}  // namespace bt
}  // namespace QUORCalibrationLibrary
