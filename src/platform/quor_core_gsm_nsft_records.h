#pragma once
// The GSM non-signalling test commands of the phone: the request that starts the test mode on
// a traffic channel (or changes it), its V5 form with cell powers and the receive path, the
// receive-level report of both paths and the single-ended BER counters.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
struct GsmNsftRequest {
    int32_t band;  // 1 GSM850, 2 GSM900, 3 DCS1800, 4 PCS1900
    uint16_t bchArfcn;
    uint16_t tchArfcn;
    int16_t bchGain;  // (-35 - BCH cell power) x 8
    int16_t tchGain;  // (-35 - TCH cell power) x 8
    uint8_t tsc;
    uint8_t timeslot;
    uint16_t pcl;
    uint8_t modulation;  // 0 GMSK, 1 8PSK
    uint8_t reserved17[3];
    uint32_t codingScheme;
};

struct GsmNsftRequestV5 {
    int32_t band;
    uint16_t bchArfcn;
    uint16_t tchArfcn;
    int16_t bchPower;  // dBm x 8
    int16_t tchPower;  // dBm x 8
    uint8_t tsc;
    uint8_t timeslot;
    uint16_t pcl;
    uint8_t modulation;
    uint8_t reserved17[3];
    uint32_t codingScheme;
    uint32_t rxPath;  // 1 main, 2 diversity, 3 both
};

// RXLEV of each path, 0 to 63 (level + 110 dBm); 0 for a path the phone does not listen on.
struct GsmNsftRxLevel {
    uint16_t main;
    uint16_t diversity;
};

// a / b / 1000 is the BER in percent of the b frames counted since the configuration.
struct GsmNsftSberConfirm {
    uint32_t errors;
    uint32_t frames;
};
#pragma pack(pop)
static_assert(sizeof(GsmNsftRequest) == 24 && offsetof(GsmNsftRequest, tchGain) == 10 &&
                  offsetof(GsmNsftRequest, pcl) == 14 &&
                  offsetof(GsmNsftRequest, codingScheme) == 20,
              "the GSM NSFT request is 24 bytes");
static_assert(sizeof(GsmNsftRequestV5) == 28 && offsetof(GsmNsftRequestV5, rxPath) == 24,
              "the V5 GSM NSFT request is 28 bytes");
static_assert(sizeof(GsmNsftRxLevel) == 4 && sizeof(GsmNsftSberConfirm) == 8,
              "the GSM NSFT reports");

inline constexpr uint32_t kGsmNsftRxPathMain = 1;
inline constexpr uint32_t kGsmNsftRxPathDiversity = 2;
inline constexpr uint32_t kGsmNsftRxPathBoth = 3;

}  // namespace QUORCalibrationLibrary
