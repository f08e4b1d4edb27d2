#pragma once
// The multi-mode C2K non-signalling test commands of the phone: each takes a request and
// answers a confirm whose status says how the phone fared (0 success, 1 common fail, 2 cell
// search fail, 3 synchronise fail, 4 traffic channel fail, 5 hard handoff fail).

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
struct MmC2kNsftControlRequest {
    uint32_t zero;
};
struct MmC2kNsftStatusConfirm {
    int32_t status;
};
struct MmC2kNsftPowerUpRequest {
    uint16_t bandClass;
    uint16_t channel;
    uint8_t ten;    // 10
    uint8_t three;  // 3
};
struct MmC2kNsftTxPowerRequest {
    uint16_t bandClass;
    uint16_t channel;
    uint8_t reserved4[4];
    double powerDbm;
};
struct MmC2kNsftFerRequest {
    uint16_t bandClass;
    uint16_t channel;
    uint16_t frames;
    uint8_t one;  // 1
};
struct MmC2kNsftFerConfirm {
    int32_t status;
    uint16_t badFrames;
    uint16_t totalFrames;
};
struct MmC2kNsftRssiRequest {
    uint16_t bandClass;
    uint16_t channel;
};
struct MmC2kNsftRssiConfirm {
    int32_t status;
    uint8_t reserved4[4];
    double mainDbm;
    double diversityDbm;
};
#pragma pack(pop)

static_assert(sizeof(MmC2kNsftPowerUpRequest) == 6, "multi-mode C2K power-up request");
static_assert(sizeof(MmC2kNsftTxPowerRequest) == 16 &&
                  offsetof(MmC2kNsftTxPowerRequest, powerDbm) == 8,
              "multi-mode C2K Tx power request");
static_assert(sizeof(MmC2kNsftFerRequest) == 7, "multi-mode C2K FER request");
static_assert(sizeof(MmC2kNsftFerConfirm) == 8, "multi-mode C2K FER confirm");
static_assert(sizeof(MmC2kNsftRssiConfirm) == 24 && offsetof(MmC2kNsftRssiConfirm, mainDbm) == 8,
              "multi-mode C2K RSSI confirm");

}  // namespace QUORCalibrationLibrary
