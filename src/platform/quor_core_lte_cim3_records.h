#pragma once
// The LTE CIM3 factory calibration: the phone compensates its third-order
// counter-intermodulation per LTE band by itself. The library loads a band's start
// parameters (sub-band frequencies and measurement offsets), starts the band's calibration
// and reads back the band's sub-band information (part 0) and gain table (part 1).
// Byte-packed, little-endian; every request is zero-filled before it is filled.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr uint16_t kLteCim3RatMask = 0x30;
inline constexpr int kLteCim3Subbands = 15;
inline constexpr int kLteCim3MeasurementOffsets = 6;
inline constexpr int kLteCim3GainEntries = 60;
inline constexpr int kLteCim3GainValues = 4;

#pragma pack(push, 1)
struct LteCim3StartRequest {
    uint16_t ratMask;  // 0x30
    uint16_t band;     // band number
};

struct LteCim3SubbandInfo {
    uint16_t subbandFrequency[kLteCim3Subbands];  // 100 kHz
    uint16_t measurementOffset[kLteCim3MeasurementOffsets];
    uint8_t zero[7158];
};
union LteCim3ParamBody {
    LteCim3SubbandInfo info;                                                  // part 0
    int16_t gain[kLteCim3Subbands][kLteCim3GainEntries][kLteCim3GainValues];  // part 1
};

struct LteCim3SetParamRequest {
    uint16_t ratMask;
    uint16_t band;
    uint16_t part;  // 0
    uint16_t reserved;
    LteCim3ParamBody body;
};

struct LteCim3GetParamRequest {
    uint16_t ratMask;
    uint16_t band;
    uint16_t part;  // 0 sub-band information, 1 gain table
    uint16_t reserved;
};

struct LteCim3ParamConfirm {
    uint8_t head[8];  // not read
    LteCim3ParamBody body;
};
#pragma pack(pop)

static_assert(sizeof(LteCim3StartRequest) == 4, "the CIM3 start request is 4 bytes");
static_assert(sizeof(LteCim3ParamBody) == 7200, "a CIM3 parameter part is 7,200 bytes");
static_assert(sizeof(LteCim3SetParamRequest) == 7208 &&
                  offsetof(LteCim3SetParamRequest, body) == 8 &&
                  offsetof(LteCim3SetParamRequest, body.info.measurementOffset) == 38 &&
                  offsetof(LteCim3SetParamRequest, body.info.zero) == 50,
              "the CIM3 parameter request is 7,208 bytes");
static_assert(sizeof(LteCim3GetParamRequest) == 8, "the CIM3 get request is 8 bytes");
static_assert(sizeof(LteCim3ParamConfirm) == 7208 && offsetof(LteCim3ParamConfirm, body) == 8,
              "the CIM3 parameter confirm is 7,208 bytes");

}  // namespace QUORCalibrationLibrary
