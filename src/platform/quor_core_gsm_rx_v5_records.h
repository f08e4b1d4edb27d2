#pragma once
// Records of the GSM Rx data of the phones that calibrate a main and a diversity path per LNA
// mode: the phone's calibration sequence per band and the Rx data table in its 8-bit (V5) and
// 16-bit (V9) forms.
// Path losses in 1/8 dB; bands 0 to 4, 13 sub-band entries per band and path.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_gsm_records.h"
#include "platform/quor_core_gsm_w_records.h"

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

// The set and get records around these bodies and the two-path measurement are those of
// quor_core_gsm_w_records.h; the bodies travel there as bytes.
static_assert(sizeof(RfTestCmdSetRxDataReqPeerV5) == kRxDataBodyV5, "the V5 body fits its record");
static_assert(sizeof(RfTestCmdSetRxDataReqPeerV9) == kRxDataBodyV9, "the V9 body fits its record");

}  // namespace QUORCalibrationLibrary
