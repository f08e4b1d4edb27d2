#pragma once
// Records of the GMSK Tx power commands of QuorCore: one level's APC DAC, the live ramp
// table, the TPO reset, the GMSK wanted powers and the ramp table's own layout. Little-endian
// and packed.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_gsm_tx_records.h"

namespace QUORCalibrationLibrary {

// The phone's per-band ramp table: the band block of the TX data record. Its tail holds the
// battery compensation (nine u16) and then the TX AFC DAC offset (i16).
using GsmRampTable = GsmTxBandBlock;
inline constexpr size_t kGsmRampBatteryEntries = 9;
inline constexpr size_t kGsmRampAfcOffsetPosition = 18;  // within the tail
inline constexpr size_t kGsmRampSubbandEntries = 12;     // the sub-band area and its tail
// An inter-slot ramp profile: 16 bytes per band.
inline constexpr size_t kGsmInterSlotProfileSize = 16;

#pragma pack(push, 1)
// One level's APC DAC of the GMSK ramp table in the phone's memory.
struct RfSetRampApcLevelExReq {
    std::uint32_t band;
    std::uint32_t pcl;
    std::uint32_t apcDac;
};

struct RfSetTpoValueReq {
    std::uint32_t band;
    std::int32_t value;
};

struct RfSetTpoValueV5Req {
    std::uint32_t band;
    std::int32_t value;
    std::int32_t reserved;
};

// Wanted power per band (GSM850, GSM900, DCS1800, PCS1900) and level index, dBm x 32.
struct RfSetGmskWantedTxPowerV8Req {
    std::int16_t wantedPower[4][16];
    std::uint8_t reserved[32];
};
#pragma pack(pop)

static_assert(sizeof(RfSetRampApcLevelExReq) == 12, "ramp level request");
static_assert(sizeof(RfSetTpoValueReq) == 8, "TPO request");
static_assert(sizeof(RfSetTpoValueV5Req) == 12, "TPO V5 request");
static_assert(sizeof(RfSetGmskWantedTxPowerV8Req) == 160, "wanted-power request");
static_assert(offsetof(GsmRampTable, tail) + kGsmRampAfcOffsetPosition + 2 == sizeof(GsmRampTable),
              "the AFC DAC offset ends the ramp table");

}  // namespace QUORCalibrationLibrary
