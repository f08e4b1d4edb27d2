#pragma once
// Records of the GSM Rx path-loss tables the phone keeps: the two NVRAM record images of the
// oldest phones (High offsets with the sub-band limits, and the Middle and Low offsets), and
// the eight-byte-entry table of the phones with an external LNA. Bands 0 to 4, 13 sub-band
// entries each; offsets in 1/8 dB.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_gsm_records.h"

namespace QUORCalibrationLibrary {

struct GsmAgcPathLossEntry {
    std::uint16_t maxArfcn;
    std::int8_t gainOffset;  // High LNA
    std::uint8_t reserved;
};
struct GsmAgcPathLossTable {
    GsmAgcPathLossEntry entry[kGsmRxPathLossBands][kGsmRxPathLossEntries];
};
static_assert(sizeof(GsmAgcPathLossTable) == 260, "the AGC path-loss table is 260 bytes");

struct GsmLnaPathLossEntry {
    std::int8_t middle;
    std::int8_t low;
};
struct GsmLnaPathLossTable {
    GsmLnaPathLossEntry entry[kGsmRxPathLossBands][kGsmRxPathLossEntries];
};
static_assert(sizeof(GsmLnaPathLossTable) == 130, "the LNA path-loss table is 130 bytes");

// Middle Sawless precedes Low in this entry.
struct GsmRxPathLossEntryV3 {
    std::uint16_t maxArfcn;
    std::int8_t high;
    std::int8_t middle;
    std::int8_t middleSawless;
    std::int8_t low;
    std::int8_t elnaHighSensitivity;
    std::int8_t elnaBypassLowMaxpin;
};
struct GsmRxPathLossTableV3 {
    GsmRxPathLossEntryV3 entry[kGsmRxPathLossBands][kGsmRxPathLossEntries];
};
static_assert(sizeof(GsmRxPathLossTableV3) == 520, "the V3 path-loss table is 520 bytes");

// flag: 0 with the initial values, 1 with the calibrated ones.
struct RfSetRxPathLossV3Req {
    std::uint8_t flag;
    std::uint8_t reserved;
    GsmRxPathLossTableV3 table;
};
static_assert(sizeof(RfSetRxPathLossV3Req) == 522, "the V3 path-loss request is 522 bytes");
static_assert(sizeof(RfSetRxPathLossReq) == 392, "the path-loss request is 392 bytes");

}  // namespace QUORCalibrationLibrary
