#pragma once
// Records of the connectivity commands: the GPS command and reply record and its callback.

#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
// A GPS command or reply: the number of text characters (without the terminating zero) and
// the text, one or more NMEA-style sentences.
struct S_GPS_CMD_T {
    std::uint32_t length;
    char text[1024];
};
static_assert(sizeof(S_GPS_CMD_T) == 1028, "S_GPS_CMD_T is 1028 bytes");
#pragma pack(pop)

// Runs on a thread of the target command library, once per reply part.
using GpsCommandCallback = void (*)(const S_GPS_CMD_T* reply, unsigned int unused,
                                    void* userData);

}  // namespace QUORCalibrationLibrary
