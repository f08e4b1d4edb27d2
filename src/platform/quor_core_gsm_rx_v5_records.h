#pragma once
// Records of the GSM Rx data of the phones that calibrate a main and a diversity path per LNA
// mode: the phone's calibration sequence per band, the Rx data table in its 8-bit (V5) and
// 16-bit (V9) forms with the set and get records around it, and the two-path measurement.
// Path losses in 1/8 dB; bands 0 to 4, 13 sub-band entries per band and path.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_gsm_records.h"

namespace QUORCalibrationLibrary {

inline constexpr std::size_t kGsmRxDataPaths = 2;
inline constexpr std::size_t kGsmCalSeqSteps = 6;

// One band of the phone's calibration sequence: up to six steps, each a downlink power and,
// per path, the LNA mode, the receiver gain and whether the path is measured.
struct GsmCalSeqInfoV5 {
    std::uint8_t count;
    std::uint8_t reserved0;
    std::int16_t cellPower[kGsmCalSeqSteps];  // 1/8 dBm
    std::uint8_t reserved1[24];
    std::uint8_t mainLnaMode[kGsmCalSeqSteps];
    std::uint8_t divLnaMode[kGsmCalSeqSteps];
    std::uint8_t mainMeasured[kGsmCalSeqSteps];
    std::uint8_t divMeasured[kGsmCalSeqSteps];
    std::uint8_t reserved2[22];
    std::int16_t mainGain[kGsmCalSeqSteps];
    std::int16_t divGain[kGsmCalSeqSteps];
    std::uint8_t reserved3[54];
};
static_assert(offsetof(GsmCalSeqInfoV5, cellPower) == 2, "cell powers at 2");
static_assert(offsetof(GsmCalSeqInfoV5, mainLnaMode) == 38, "main LNA modes at 38");
static_assert(offsetof(GsmCalSeqInfoV5, divMeasured) == 56, "diversity flags at 56");
static_assert(offsetof(GsmCalSeqInfoV5, mainGain) == 84, "main gains at 84");
static_assert(offsetof(GsmCalSeqInfoV5, divGain) == 96, "diversity gains at 96");
static_assert(sizeof(GsmCalSeqInfoV5) == 162, "a calibration-sequence band is 162 bytes");

// Entry of the 8-bit table; the mode columns in the phone's order.
struct GsmRxDataEntryV5 {
    std::uint16_t maxArfcn;
    std::int8_t high;
    std::int8_t middle;
    std::int8_t middleSawless;
    std::int8_t low;
    std::int8_t utraHigh;
    std::int8_t bypassLow;
};
static_assert(sizeof(GsmRxDataEntryV5) == 8, "an 8-bit Rx data entry is 8 bytes");

struct GsmRxDataEntryV9 {
    std::uint16_t maxArfcn;
    std::int16_t high;
    std::int16_t middle;
    std::int16_t middleSawless;
    std::int16_t low;
    std::int16_t utraHigh;
    std::int16_t bypassLow;
    std::uint16_t reserved;
};
static_assert(sizeof(GsmRxDataEntryV9) == 16, "a 16-bit Rx data entry is 16 bytes");

// [path 0 main, 1 diversity][band 0-4][entry 0-12]
struct RfTestCmdSetRxDataReqPeerV5 {
    GsmRxDataEntryV5 entry[kGsmRxDataPaths][kGsmRxPathLossBands][kGsmRxPathLossEntries];
};
static_assert(sizeof(RfTestCmdSetRxDataReqPeerV5) == 1040, "the V5 Rx data body");
struct RfTestCmdSetRxDataReqPeerV9 {
    GsmRxDataEntryV9 entry[kGsmRxDataPaths][kGsmRxPathLossBands][kGsmRxPathLossEntries];
};
static_assert(sizeof(RfTestCmdSetRxDataReqPeerV9) == 2080, "the V9 Rx data body");

inline constexpr std::size_t kGsmRxDataWCoefBytes = 152;

// Bit (path x 8 + band - 1) of a band mask names the block (path, band).
template <typename Body>
struct RfSetRxDataReq {
    std::uint16_t applyFlag;  // 0 initial values, 1 calibrated values
    std::uint8_t reserved0[4];
    std::uint16_t pathLossMask;
    std::uint8_t reserved1[6];
    std::uint16_t wCoefMask;
    std::uint8_t reserved2[2];
    Body body;
    std::uint8_t wCoef[kGsmRxDataWCoefBytes];
};
using RF_SET_RX_DATA_V5_REQ = RfSetRxDataReq<RfTestCmdSetRxDataReqPeerV5>;
using RF_SET_RX_DATA_V9_REQ = RfSetRxDataReq<RfTestCmdSetRxDataReqPeerV9>;
static_assert(offsetof(RF_SET_RX_DATA_V5_REQ, pathLossMask) == 6, "path-loss mask at 6");
static_assert(offsetof(RF_SET_RX_DATA_V5_REQ, wCoefMask) == 14, "W-coefficient mask at 14");
static_assert(offsetof(RF_SET_RX_DATA_V5_REQ, body) == 18, "Rx data body at 18");
static_assert(offsetof(RF_SET_RX_DATA_V5_REQ, wCoef) == 1058, "V5 W coefficients at 1058");
static_assert(offsetof(RF_SET_RX_DATA_V9_REQ, wCoef) == 2098, "V9 W coefficients at 2098");
static_assert(sizeof(RF_SET_RX_DATA_V5_REQ) == 1210, "RF_SET_RX_DATA_V5_REQ is 1,210 bytes");
static_assert(sizeof(RF_SET_RX_DATA_V9_REQ) == 2250, "RF_SET_RX_DATA_V9_REQ is 2,250 bytes");

struct RF_GET_RX_DATA_REQ {
    std::uint32_t reserved0;
    std::uint16_t bandMask;
    std::uint16_t reserved1;
};
static_assert(sizeof(RF_GET_RX_DATA_REQ) == 8, "RF_GET_RX_DATA_REQ is 8 bytes");

template <typename Body>
struct RfGetRxDataCnf {
    std::uint8_t header[60];
    Body body;
    std::uint8_t wCoef[kGsmRxDataWCoefBytes];
};
using RF_GET_RX_DATA_V5_CNF = RfGetRxDataCnf<RfTestCmdSetRxDataReqPeerV5>;
using RF_GET_RX_DATA_V9_CNF = RfGetRxDataCnf<RfTestCmdSetRxDataReqPeerV9>;
static_assert(offsetof(RF_GET_RX_DATA_V5_CNF, body) == 60, "Rx data read body at 60");
static_assert(sizeof(RF_GET_RX_DATA_V5_CNF) == 1252, "RF_GET_RX_DATA_V5_CNF is 1,252 bytes");
static_assert(sizeof(RF_GET_RX_DATA_V9_CNF) == 2292, "RF_GET_RX_DATA_V9_CNF is 2,292 bytes");

// The two-path measurement at one channel with the gains and LNA modes of a sequence step.
struct RF_PM_REQ_V5 {
    std::uint32_t band;
    std::uint16_t arfcn;
    std::uint8_t sampleCount;  // samples per frame
    std::uint8_t reserved0;
    std::int16_t mainGain;
    std::int16_t divGain;
    std::int16_t frameCount;
    std::uint8_t reserved1[2];
    std::uint32_t kind;  // always 3
    std::uint32_t mainLnaMode;
    std::uint32_t divLnaMode;
};
static_assert(offsetof(RF_PM_REQ_V5, kind) == 16, "measurement kind at 16");
static_assert(sizeof(RF_PM_REQ_V5) == 28, "RF_PM_REQ_V5 is 28 bytes");

struct RfPm_Cnf_V5 {
    std::int32_t mainRssi;  // 1/8 dBm
    std::int32_t divRssi;
    std::uint8_t reserved[48];
    std::uint32_t ok;
};
static_assert(offsetof(RfPm_Cnf_V5, ok) == 56, "measurement verdict at 56");
static_assert(sizeof(RfPm_Cnf_V5) == 60, "RfPm_Cnf_V5 is 60 bytes");

}  // namespace QUORCalibrationLibrary
