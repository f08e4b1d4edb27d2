#pragma once
// Records of the GSM receive W coefficients: the phone computes a W coefficient (a real and an
// image part) per calibration point while it measures a downlink cell, and hands the values
// out through the special-coefficient commands, the layer-1 W command, or the V5/V9 receive
// data records that also carry the Rx path loss. An image part of 0x7FFD marks a point for
// which the phone holds no valid coefficient.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr std::size_t kGsmWPointCount = 19;
inline constexpr std::int16_t kGsmWInvalid = 0x7FFD;
inline constexpr std::size_t kGsmAfcDacCount = 33;

// The two W arrays as the special-coefficient read returns them.
struct GsmWCoefArrays {
    std::int16_t real[kGsmWPointCount];
    std::int16_t image[kGsmWPointCount];
};
static_assert(sizeof(GsmWCoefArrays) == 76, "the W arrays are 76 bytes");

// The record the NVRAM compose command merges into the special-coefficient LID.
struct RfSpecialCoefRecord {
    GsmWCoefArrays w;
    std::uint16_t dac1;
    std::uint16_t dac2;
    std::uint16_t afcDac[kGsmAfcDacCount];
};
static_assert(offsetof(RfSpecialCoefRecord, dac1) == 76, "DAC1 at 76");
static_assert(offsetof(RfSpecialCoefRecord, afcDac) == 80, "AFC DACs at 80");
static_assert(sizeof(RfSpecialCoefRecord) == 146, "the special-coefficient record is 146 bytes");

struct GsmWCoefPair {
    std::int16_t real;
    std::int16_t image;
};

// The layer-1 W command: flag 1 for final results, 0 for initial values.
struct Gl1WCoefRecord {
    std::uint8_t flag;
    std::uint8_t reserved;
    GsmWCoefPair w[kGsmWPointCount];
};
static_assert(sizeof(Gl1WCoefRecord) == 78, "the layer-1 W record is 78 bytes");

// The received-power measurement of a retry, on a normal point (1) or the negative-IF point
// (2); the confirm is that of the plain measurement.
struct RfIfPmReq {
    std::uint16_t arfcn;
    std::uint8_t sampleCount;
    std::uint8_t reserved0;
    std::int16_t gain;
    std::uint16_t frameCount;
    std::uint8_t ifFlag;
    std::uint8_t reserved1[3];
};
static_assert(offsetof(RfIfPmReq, ifFlag) == 8, "IF flag at 8");

// The coefficients of both receive paths, as the receive data records carry them.
struct WCoefPathStore {
    GsmWCoefPair path[2][kGsmWPointCount];
};
static_assert(sizeof(WCoefPathStore) == 152, "the W store of both paths is 152 bytes");

// The V5 measurement on both paths at once.
struct RfPmV5Req {
    std::uint32_t band;
    std::int16_t arfcn;
    std::uint8_t sampleCount;
    std::uint8_t reserved0;
    std::int16_t mainGain;
    std::int16_t divGain;
    std::int16_t frameCount;
    std::uint16_t reserved1;
    std::uint32_t fixed[3];  // 3, 7, 7
};
static_assert(sizeof(RfPmV5Req) == 28, "the V5 measurement request is 28 bytes");

struct RfIfPmV5Req {
    RfPmV5Req pm;
    std::uint8_t ifFlag;
    std::uint8_t reserved[3];
};
static_assert(sizeof(RfIfPmV5Req) == 32, "the V5 retry measurement request is 32 bytes");

struct RfPmV5Cnf {
    std::int32_t mainRssi;  // 1/8 dBm
    std::int32_t divRssi;
    std::uint8_t reserved[48];
    std::uint32_t ok;  // 1: measured
};
static_assert(offsetof(RfPmV5Cnf, ok) == 56, "ok at 56");
static_assert(sizeof(RfPmV5Cnf) == 60, "the V5 measurement confirm is 60 bytes");

// The receive data read: path count and the paths asked for.
struct RfGetRxDataReq {
    std::uint16_t reserved0;
    std::uint16_t pathCount;
    std::uint16_t reserved1;
    std::uint8_t mainPath;
    std::uint8_t divPath;
};
static_assert(sizeof(RfGetRxDataReq) == 8, "the receive data read request is 8 bytes");

inline constexpr std::size_t kRxDataBodyV5 = 1040;
inline constexpr std::size_t kRxDataBodyV9 = 2080;

// Confirms: a 60-byte header, the path-loss body, then the W blocks of both paths.
template <std::size_t Body>
struct RfGetRxDataCnf {
    std::uint8_t header[60];
    std::uint8_t body[Body];
    WCoefPathStore w;
};
using RfGetRxDataV5Cnf = RfGetRxDataCnf<kRxDataBodyV5>;
using RfGetRxDataV9Cnf = RfGetRxDataCnf<kRxDataBodyV9>;
static_assert(offsetof(RfGetRxDataV5Cnf, w) == 1100, "V5 W block at 1100");
static_assert(sizeof(RfGetRxDataV5Cnf) == 1252, "the V5 receive data confirm is 1,252 bytes");
static_assert(offsetof(RfGetRxDataV9Cnf, w) == 2140, "V9 W block at 2140");
static_assert(sizeof(RfGetRxDataV9Cnf) == 2292, "the V9 receive data confirm is 2,292 bytes");

// W presence bits of a receive data write.
inline constexpr std::uint16_t kRxDataWMain = 0x0001;
inline constexpr std::uint16_t kRxDataWDiversity = 0x0100;

// Writes: the apply flag (0 initial, 1 final), the path-loss presence mask, the W presence
// mask, the path-loss body, then the main and diversity W blocks.
template <std::size_t Body>
struct RfSetRxDataReq {
    std::uint16_t flag;
    std::uint8_t reserved0[4];
    std::uint16_t pathLossMask;
    std::uint8_t reserved1[6];
    std::uint16_t wMask;
    std::uint8_t reserved2[2];
    std::uint8_t body[Body];
    WCoefPathStore w;
};
using RfSetRxDataV5Req = RfSetRxDataReq<kRxDataBodyV5>;
using RfSetRxDataV9Req = RfSetRxDataReq<kRxDataBodyV9>;
static_assert(offsetof(RfSetRxDataV5Req, pathLossMask) == 6, "path-loss mask at 6");
static_assert(offsetof(RfSetRxDataV5Req, wMask) == 14, "W mask at 14");
static_assert(offsetof(RfSetRxDataV5Req, body) == 18, "body at 18");
static_assert(offsetof(RfSetRxDataV5Req, w) == 1058, "V5 W blocks at 1058");
static_assert(sizeof(RfSetRxDataV5Req) == 1210, "the V5 receive data write is 1,210 bytes");
static_assert(offsetof(RfSetRxDataV9Req, w) == 2098, "V9 W blocks at 2098");
static_assert(sizeof(RfSetRxDataV9Req) == 2250, "the V9 receive data write is 2,250 bytes");

}  // namespace QUORCalibrationLibrary
