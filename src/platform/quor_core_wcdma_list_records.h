#pragma once
// The WCDMA list mode of the phone: its request (the non-signalling start extended to 50
// channel pairs, the frequency count, the test masks and the instrument's sequence settings)
// and its confirm (the sync status, per frequency the BER bit counts and the main and
// diversity RSSI of the three LNA modes, in the units the phone's generation reports).

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr std::size_t kWcdmaListMaxFrequencies = 50;
inline constexpr std::size_t kWcdmaListLnaModes = 3;  // high, mid, low
inline constexpr std::size_t kWcdmaListSequenceBytes = 30;

#pragma pack(push, 1)
struct WcdmaListDutRequest {
    uint8_t afcDacValid;
    uint8_t zero1;
    uint16_t afcDac;
    uint8_t loopbackType;
    uint8_t frameShift;
    uint8_t rmcType;
    uint8_t ctfc[4];
    uint8_t bitPattern;
    int16_t downlinkUarfcn[kWcdmaListMaxFrequencies];
    int16_t downlinkPsc;
    int16_t downlinkOvsf;
    int16_t uplinkUarfcn[kWcdmaListMaxFrequencies];
    uint16_t uplinkTfci;
    uint8_t zero218[2];
    uint32_t uplinkScramblingCode;
    uint8_t iqPowerValid;
    uint8_t dpcchPower;
    uint8_t dpdchPower;
    uint8_t frequencyCount;
    uint16_t testMask[kWcdmaListMaxFrequencies];
    uint8_t sequence[kWcdmaListSequenceBytes];
    uint8_t zero358[2];
};

// A count sits in the low half of a 4-byte slot.
struct WcdmaListCount {
    int16_t value;
    uint8_t zero2[2];
};

struct WcdmaListDutConfirm {
    uint8_t syncStatus;  // 0 synchronised, 1 cell search failed, 2 SFN failed
    uint8_t reserved1;
    WcdmaListCount bits[kWcdmaListMaxFrequencies];
    WcdmaListCount errorBits[kWcdmaListMaxFrequencies];
    int16_t mainRssi[kWcdmaListMaxFrequencies][kWcdmaListLnaModes];
    int16_t diversityRssi[kWcdmaListMaxFrequencies][kWcdmaListLnaModes];
    uint8_t reserved1002[6];
};
#pragma pack(pop)

static_assert(sizeof(WcdmaListDutRequest) == 360 &&
                  offsetof(WcdmaListDutRequest, downlinkUarfcn) == 12 &&
                  offsetof(WcdmaListDutRequest, downlinkPsc) == 112 &&
                  offsetof(WcdmaListDutRequest, uplinkUarfcn) == 116 &&
                  offsetof(WcdmaListDutRequest, uplinkTfci) == 216 &&
                  offsetof(WcdmaListDutRequest, uplinkScramblingCode) == 220 &&
                  offsetof(WcdmaListDutRequest, frequencyCount) == 227 &&
                  offsetof(WcdmaListDutRequest, testMask) == 228 &&
                  offsetof(WcdmaListDutRequest, sequence) == 328,
              "the WCDMA list request is 360 bytes");
static_assert(sizeof(WcdmaListDutConfirm) == 1008 && offsetof(WcdmaListDutConfirm, bits) == 2 &&
                  offsetof(WcdmaListDutConfirm, errorBits) == 202 &&
                  offsetof(WcdmaListDutConfirm, mainRssi) == 402 &&
                  offsetof(WcdmaListDutConfirm, diversityRssi) == 702,
              "the WCDMA list confirm is 1,008 bytes");

}  // namespace QUORCalibrationLibrary
