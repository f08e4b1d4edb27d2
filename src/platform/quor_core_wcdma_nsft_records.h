#pragma once
// The WCDMA non-signalling test mode of the phone: its start request (channel pair, codes,
// the DPCCH/DPDCH gains) and confirm, and the single-ended BER counters it reports.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
struct WcdmaNsftStartRequest {
    uint8_t afcDacValid;
    uint8_t zero1;
    uint16_t afcDac;
    uint8_t loopbackType;
    uint8_t frameShift;
    uint8_t rmcType;
    uint8_t ctfc[4];
    uint8_t bitPattern;
    int16_t downlinkUarfcn;
    int16_t downlinkPsc;
    int16_t downlinkOvsf;
    int16_t uplinkUarfcn;
    uint16_t uplinkTfci;
    uint8_t zero22[2];
    uint32_t uplinkScramblingCode;
    uint8_t iqPowerValid;
    uint8_t dpcchPower;
    uint8_t dpdchPower;
    uint8_t zero31;
};

struct WcdmaNsftStartConfirm {
    uint8_t ok;
    uint8_t linkStatus;
};

struct WcdmaNsftBerCount {
    uint8_t valid;
    uint8_t reserved1[3];
    uint32_t bits;
    uint32_t errorBits;
};
// The PRACH access: the channel pair and the preamble's initial power (dBm); the confirm's
// first byte is non-zero when the phone sent its preambles.
struct WcdmaTxAccessRequest {
    uint16_t uplinkUarfcn;
    uint16_t downlinkUarfcn;
    uint16_t zero4;
    uint16_t zero6;
    uint8_t zero8;
    int8_t preambleInitialDbm;
    uint8_t one;   // 1
    uint8_t four;  // 4
    uint8_t six;   // 6
};
struct WcdmaTxAccessConfirm {
    uint8_t ok;
    uint8_t reserved[3];
};
// The HSDPA or HSUPA test mode: the R99 start request with the sub-test's DPCCH/DPDCH gains
// (betaC, betaD) and the sub-test number after it; the confirm is the R99 one.
struct WcdmaHspaStartRequest {
    WcdmaNsftStartRequest r99;
    uint8_t subTest;
    uint8_t zero33[3];
};
#pragma pack(pop)

static_assert(sizeof(WcdmaTxAccessRequest) == 13 &&
                  offsetof(WcdmaTxAccessRequest, preambleInitialDbm) == 9,
              "WCDMA PRACH access request");
static_assert(sizeof(WcdmaNsftStartRequest) == 32, "WCDMA NSFT start request");
static_assert(offsetof(WcdmaNsftStartRequest, downlinkUarfcn) == 12, "downlink UARFCN");
static_assert(offsetof(WcdmaNsftStartRequest, uplinkUarfcn) == 18, "uplink UARFCN");
static_assert(offsetof(WcdmaNsftStartRequest, uplinkScramblingCode) == 24, "scrambling code");
static_assert(sizeof(WcdmaHspaStartRequest) == 36 && offsetof(WcdmaHspaStartRequest, subTest) == 32,
              "WCDMA HSPA start request");
static_assert(sizeof(WcdmaNsftBerCount) == 12, "WCDMA single-ended BER count");

}  // namespace QUORCalibrationLibrary
