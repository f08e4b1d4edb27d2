#include "items/base/gsm/gsm_crystal_limits.h"

namespace QUORCalibrationLibrary {

uint32_t MaxCapIdOfCapIdField(uint16_t field) {
    const uint32_t limit = field & ~3u;
    return limit <= 1020 ? static_cast<uint32_t>(field >> 2) : 255;
}

uint32_t MaxCapIdOfRfChip(uint32_t chipId) {
    switch (chipId) {
        case 0x10000008u:
        case 0x1000000Cu:
        case 0x10000007u:
        case 0x00100000u:
        case 0x10000002u:
        case 0x00400000u:
            return 127;
        case 0x10000001u:
            return 511;
        default:
            break;
    }
    const auto signedId = static_cast<int32_t>(chipId);
    return signedId > 0 && chipId < 0x10000007u ? 63 : 255;
}

}  // namespace QUORCalibrationLibrary
