#pragma once
// The phone's identity records: the IMEI/IMEISV record as the phone's compose and decompose
// services exchange it, and its HWID/SWID record.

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
// The phone's hardware and software identification: the HWIDs (a name code and four words
// each) and the SWID.
inline constexpr size_t kHwidEntries = 20;
struct HwidEntry {
    uint32_t name;
    uint16_t w0;
    uint16_t w1;
    uint16_t w2;
    uint16_t w3;
};
struct S_HWID_SWID_INFO {
    uint16_t hwidCount;
    uint16_t swid;
    HwidEntry hwid[kHwidEntries];
};
#pragma pack(pop)

static_assert(sizeof(ImeiSvRecord) == 18);
static_assert(sizeof(S_HWID_SWID_INFO) == 244);

}  // namespace QUORCalibrationLibrary
