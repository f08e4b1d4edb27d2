#pragma once
// The phone's identity records: the IMEI/IMEISV record as the phone's compose and decompose
// services exchange it.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
// The IMEI as a terminated text of up to 15 digits, then the two bytes of the software
// version number the phone keeps with it.
struct ImeiSvRecord {
    char imei[16];
    uint8_t svn[2];
};
#pragma pack(pop)

static_assert(sizeof(ImeiSvRecord) == 18);

}  // namespace QUORCalibrationLibrary
