#pragma once
// The C2K non-signalling test of the phone: the RSSI report of its main and diversity
// receivers.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
struct C2kNsftRssiReport {
    uint8_t valid;  // 0: no report
    uint8_t reserved1[7];
    double mainDbm;
    double diversityDbm;
};
#pragma pack(pop)
static_assert(sizeof(C2kNsftRssiReport) == 24 && offsetof(C2kNsftRssiReport, mainDbm) == 8 &&
                  offsetof(C2kNsftRssiReport, diversityDbm) == 16,
              "the C2K NSFT RSSI report");

}  // namespace QUORCalibrationLibrary
