#pragma once
// The instrument's LTE Rx initialisation of the newer test generations: the downlink
// bandwidth, three bytes of the test case's configuration, the downlink frequency, and the two
// bytes of the SNR form (the tone offset flag and the SNR flag).

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
struct LteNsftV3InitiateBer {
    uint8_t bandwidth;  // the owner's downlink bandwidth code
    uint8_t config[3];
    uint16_t dlFrequency;  // 100 kHz, plus 6 with the tone offset flag
    uint8_t toneOffset;    // 1: the downlink sits 600 kHz up (single-tone sensitivity)
    uint8_t snr;           // 1: the SNR measurement
};
#pragma pack(pop)
static_assert(sizeof(LteNsftV3InitiateBer) == 8 && offsetof(LteNsftV3InitiateBer, dlFrequency) == 4,
              "the LTE Rx initialisation is 8 bytes");

}  // namespace QUORCalibrationLibrary
