#pragma once
// Records of the crystal commands: the baseband register read, the LTE AFC setting and the
// TD-SCDMA AFC record. Little-endian and packed as the phone takes them.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

struct BbRegReadReq {
    std::uint32_t address;
};

struct BbRegReadCnf {
    std::uint32_t value;
};

// The LTE RF's crystal setting: the CAP ID, the initial AFC DAC and the slope inverse.
struct ErfAfcSetting {
    std::uint32_t capId;
    std::uint16_t initDac;
    std::uint16_t reserved;
    std::int32_t slopeInv;
};
static_assert(sizeof(ErfAfcSetting) == 12, "the LTE AFC setting is 12 bytes");

// The TD-SCDMA layer 1 AFC record: the initial AFC DAC and the slope inverse.
struct TdAfcData {
    std::uint16_t initDac;
    std::uint16_t slopeInv;
};
static_assert(sizeof(TdAfcData) == 4, "the TD-SCDMA AFC record is 4 bytes");

}  // namespace QUORCalibrationLibrary
