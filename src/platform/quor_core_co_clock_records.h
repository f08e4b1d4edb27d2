#pragma once
// Records of the GPS co-clock and co-TMS commands: the crystal's temperature in degrees, the
// co-TMS data the phone keeps (its cubic's coefficients as floats and as fixed point), the Rx
// co-TMS query, the PA heater's LTE transmission, the modem connection request and the
// application processor's NVRAM access.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

// The crystal's temperature as layer 1 reads it: the thermistor's AUXADC value and degrees
// Celsius x 1024.
struct MMRfCoTmsDegreeCnf {
    std::uint32_t auxAdc;
    std::int32_t degreeX1024;
};
static_assert(sizeof(MMRfCoTmsDegreeCnf) == 8, "the co-TMS degree confirm is 8 bytes");

// The coefficients C0 .. C3 as floats and as fixed point (C0 x 2^28, C1 x 2^30, C2 and C3 x
// 2^31), truncated toward zero.
struct MMRfCoTmsDataV3Req {
    float c0;
    float c1;
    float c2;
    float c3;
    std::int32_t c0Fixed;
    std::int32_t c1Fixed;
    std::int32_t c2Fixed;
    std::int32_t c3Fixed;
};
static_assert(sizeof(MMRfCoTmsDataV3Req) == 32, "the co-TMS data request is 32 bytes");
static_assert(offsetof(MMRfCoTmsDataV3Req, c0Fixed) == 16, "fixed-point C0 at 16");

struct MMRfCoTmsDataV3Cnf {
    std::int32_t c0Fixed;
    std::int32_t c1Fixed;
    std::int32_t c2Fixed;
    std::int32_t c3Fixed;
};
static_assert(sizeof(MMRfCoTmsDataV3Cnf) == 16, "the co-TMS data confirm is 16 bytes");

// The phone's C0 and C1 in fixed point (the multi-mode read).
struct MMRfCoTmsDataCnf {
    std::int32_t c0Fixed;
    std::int32_t c1Fixed;
};
static_assert(sizeof(MMRfCoTmsDataCnf) == 8, "the multi-mode co-TMS data confirm is 8 bytes");

// The two coefficients C0 and C1 as floats and as fixed point (the multi-mode command).
struct MMRfCoTmsDataReq {
    float c0;
    float c1;
    std::int32_t c0Fixed;
    std::int32_t c1Fixed;
};
static_assert(sizeof(MMRfCoTmsDataReq) == 16, "the multi-mode co-TMS data request is 16 bytes");

// C0 and C1 as floats (the LTE command), then zeros.
struct ErfCoTmsDataReq {
    float c0;
    float c1;
    std::uint8_t reserved[8];
};
static_assert(sizeof(ErfCoTmsDataReq) == 16, "the LTE co-TMS data request is 16 bytes");

// The phone's LTE co-TMS data: C0 and C1 as floats first.
struct ErfCoTmsDataCnf {
    float c0;
    float c1;
    std::uint8_t reserved[8];
};
static_assert(sizeof(ErfCoTmsDataCnf) == 16, "the LTE co-TMS data confirm is 16 bytes");

// The Rx co-TMS query: the phone measures the instrument's CW tone of the RAT's band and
// route and answers its crystal's temperature and frequency offset.
struct MmrfRxCoTmsReq {
    std::uint32_t rat;  // 0 LTE, 1 NR
    std::uint16_t band;
    std::uint16_t route;
    std::int16_t dlPowerX32;  // whole dBm x 32
    std::uint8_t reserved[2];
    std::uint32_t dlFrequencyKhz;
};
static_assert(sizeof(MmrfRxCoTmsReq) == 16, "the Rx co-TMS request is 16 bytes");
static_assert(offsetof(MmrfRxCoTmsReq, dlFrequencyKhz) == 12, "downlink frequency at 12");

inline constexpr std::int32_t kRxCoTmsNoTemperature = 999;
struct MmrfRxCoTmsCnf {
    std::uint32_t reserved;
    std::uint32_t auxAdc;
    std::int32_t degreeX1024;  // kRxCoTmsNoTemperature: none given
    std::int32_t foeHz;
};
static_assert(sizeof(MmrfRxCoTmsCnf) == 16, "the Rx co-TMS confirm is 16 bytes");

// The confirm of the co-TMS heater's WCDMA DPCH transmission of generations 5 to 7 (3,448
// bytes, zeroed before the command): its first byte is the status, 0 a refusal.
struct WcdmaTxDpchV7Cnf {
    std::uint8_t status;
    std::uint8_t reserved[3447];
};
static_assert(sizeof(WcdmaTxDpchV7Cnf) == 3448, "the WCDMA DPCH V7 confirm is 3,448 bytes");

// The LTE PUSCH transmission of generations 2 and 3 (80 bytes), all other bytes zero: one
// carrier (ulCCNum 1) on a Tx route and path, synchronised to a downlink when one is named.
struct ErfTxPuschV2Req {
    std::uint8_t enable;  // ulCCNum: 1
    std::uint8_t reserved0;
    std::uint16_t afcDac;
    std::uint8_t band;
    std::uint8_t duplexMode;  // 1 FDD, 0 TDD
    std::uint8_t tddConfig;
    std::uint8_t tddSfConfig;
    std::uint16_t ulFrequency;  // 100 kHz
    std::uint16_t cellId;
    std::uint8_t bandwidth;  // bandwidth index
    std::uint8_t vrbStart;
    std::uint8_t resourceBlocks;  // vrbLength
    std::uint8_t mcsMode;
    std::uint8_t txPowerMode;
    std::uint8_t reserved4;
    std::int16_t powerX256;
    std::uint8_t reserved5[2];
    std::uint8_t on;  // 1 for the heater
    std::uint8_t reserved6[9];
    std::uint16_t txRoute;
    std::uint8_t reserved7[2];
    // 25 and 1 in a test step's request.
    std::uint8_t fixed36;
    std::uint8_t fixed37;
    std::uint16_t dlFrequency;  // 100 kHz; 0: no downlink named
    std::uint16_t txPathSelBitmap;
    std::uint8_t reserved8[38];
};
static_assert(sizeof(ErfTxPuschV2Req) == 80, "the LTE PUSCH V2 request is 80 bytes");
static_assert(offsetof(ErfTxPuschV2Req, afcDac) == 2, "AFC DAC at 2");
static_assert(offsetof(ErfTxPuschV2Req, band) == 4, "band at 4");
static_assert(offsetof(ErfTxPuschV2Req, duplexMode) == 5, "duplex mode at 5");
static_assert(offsetof(ErfTxPuschV2Req, ulFrequency) == 8, "frequency at 8");
static_assert(offsetof(ErfTxPuschV2Req, cellId) == 10, "cell at 10");
static_assert(offsetof(ErfTxPuschV2Req, bandwidth) == 12, "bandwidth at 12");
static_assert(offsetof(ErfTxPuschV2Req, resourceBlocks) == 14, "resource blocks at 14");
static_assert(offsetof(ErfTxPuschV2Req, txPowerMode) == 16, "power mode at 16");
static_assert(offsetof(ErfTxPuschV2Req, powerX256) == 18, "power at 18");
static_assert(offsetof(ErfTxPuschV2Req, on) == 22, "on at 22");
static_assert(offsetof(ErfTxPuschV2Req, fixed36) == 36, "fixed bytes at 36");
static_assert(offsetof(ErfTxPuschV2Req, dlFrequency) == 38, "downlink at 38");
static_assert(offsetof(ErfTxPuschV2Req, txPathSelBitmap) == 40, "path at 40");
static_assert(offsetof(ErfTxPuschV2Req, txRoute) == 32, "route at 32");

// The LTE PUSCH transmission of generations 4 to 7 (84 bytes), all other bytes zero.
// Carrier 1 of a two-carrier request: the fields of carrier 0 (offsets 6 to 31), 26 bytes on.
struct ErfTxPuschV5Carrier {
    std::uint8_t band;
    std::uint8_t duplex[3];
    std::uint16_t ulFrequency;   // MHz x 10
    std::uint16_t carrierIndex;  // 1
    std::uint8_t bandwidth;
    std::uint8_t rbOffset;
    std::uint8_t resourceBlocks;
    std::uint8_t modulation;
    std::int16_t powerX256;
    std::uint8_t reserved0[2];
    std::uint8_t on;  // 1
    std::uint8_t reserved1;
    std::uint16_t txRoute;
    std::uint8_t reserved2[6];
};
static_assert(sizeof(ErfTxPuschV5Carrier) == 26, "a PUSCH carrier entry is 26 bytes");

struct ErfTxPuschV5Req {
    std::uint8_t enable;  // the carrier count: 1, or 2 with carrier 1 at 32
    std::uint8_t reserved0;
    std::uint16_t afcDac;
    std::uint8_t reserved1[2];
    std::uint8_t band;
    std::uint8_t bandIndex;
    std::uint8_t reserved2[2];
    std::uint16_t ulFrequency;  // MHz x 10
    std::uint8_t reserved3[2];
    std::uint8_t bandwidth;  // 5
    std::uint8_t reserved4;
    std::uint8_t resourceBlocks;  // 100
    std::uint8_t reserved5;
    std::int16_t powerX256;
    std::uint8_t reserved6[2];
    std::uint8_t on;  // 1
    std::uint8_t reserved7;
    std::uint16_t txRoute;
    std::uint8_t reserved8[6];
    ErfTxPuschV5Carrier secondCarrier;
    std::uint8_t reserved9[26];
};
static_assert(sizeof(ErfTxPuschV5Req) == 84, "the LTE PUSCH request is 84 bytes");
static_assert(offsetof(ErfTxPuschV5Req, secondCarrier) == 32, "carrier 1 at 32");
static_assert(offsetof(ErfTxPuschV5Req, band) == 6, "band at 6");
static_assert(offsetof(ErfTxPuschV5Req, ulFrequency) == 10, "frequency at 10");
static_assert(offsetof(ErfTxPuschV5Req, bandwidth) == 14, "bandwidth at 14");
static_assert(offsetof(ErfTxPuschV5Req, resourceBlocks) == 16, "resource blocks at 16");
static_assert(offsetof(ErfTxPuschV5Req, powerX256) == 18, "power at 18");
static_assert(offsetof(ErfTxPuschV5Req, on) == 22, "on at 22");
static_assert(offsetof(ErfTxPuschV5Req, txRoute) == 24, "route at 24");

// The NR PUSCH transmission: 96 bytes for the V7 command (generation 5), 104 for the V8
// command (generations 6 and 7); all other bytes zero. The heater's form: its first word is 0,
// which tells it from the non-signalling test's forms of the same command.
template <std::size_t Size>
struct NrTxPuschReqOf {
    std::uint8_t reserved0[4];
    std::uint8_t enable;  // 1
    std::uint8_t reserved1[3];
    std::uint16_t band;
    std::uint8_t on;  // 1
    std::uint8_t reserved2;
    std::uint32_t ulFrequencyKhz;
    std::uint8_t reserved3[4];
    std::uint32_t bandwidth;  // 5000
    std::uint8_t reserved4[2];
    std::uint16_t rbLength;  // 1
    std::uint8_t reserved5[4];
    std::uint32_t modulation;  // 2
    std::int16_t powerX256;
    std::uint8_t reserved6[8];
    std::uint16_t txRoute;
    std::uint8_t reserved7[Size - 48];
};
using NrTxPuschV7Req = NrTxPuschReqOf<96>;
using NrTxPuschV8Req = NrTxPuschReqOf<104>;
static_assert(sizeof(NrTxPuschV7Req) == 96, "the NR PUSCH V7 request is 96 bytes");
static_assert(sizeof(NrTxPuschV8Req) == 104, "the NR PUSCH V8 request is 104 bytes");
static_assert(offsetof(NrTxPuschV7Req, band) == 8, "band at 8");
static_assert(offsetof(NrTxPuschV7Req, ulFrequencyKhz) == 12, "frequency at 12");
static_assert(offsetof(NrTxPuschV7Req, bandwidth) == 20, "bandwidth at 20");
static_assert(offsetof(NrTxPuschV7Req, rbLength) == 26, "RB length at 26");
static_assert(offsetof(NrTxPuschV7Req, modulation) == 32, "modulation at 32");
static_assert(offsetof(NrTxPuschV7Req, powerX256) == 36, "power at 36");
static_assert(offsetof(NrTxPuschV7Req, txRoute) == 46, "route at 46");

// The modem connection request (180 bytes) and its confirm (172 bytes).
struct ModemConnectReq {
    std::uint32_t port;
    std::uint32_t words[4];  // 6, 9, 10, 255
    std::uint8_t reserved0[32];
    std::uint32_t constantZero;  // 0
    std::uint8_t reserved1[92];
    std::uint32_t timeoutMs;  // 10000
    std::uint32_t flags;
    std::uint8_t reserved2[12];
    std::uint8_t connectionInfo;  // second value & 15 in the high nibble, first & 15 low
    std::uint8_t reserved3[11];
};
static_assert(sizeof(ModemConnectReq) == 180, "the modem connection request is 180 bytes");
static_assert(offsetof(ModemConnectReq, constantZero) == 52, "word at 52");
static_assert(offsetof(ModemConnectReq, timeoutMs) == 148, "time-out at 148");
static_assert(offsetof(ModemConnectReq, flags) == 152, "flags at 152");
static_assert(offsetof(ModemConnectReq, connectionInfo) == 168, "connection info at 168");

struct ModemConnectCnf {
    std::uint8_t bytes[172];
};

// Flags of the modem connection request.
inline constexpr std::uint32_t kModemConnectUsb = 1u << 0;
inline constexpr std::uint32_t kModemConnectFixed1 = 1u << 1;
inline constexpr std::uint32_t kModemConnectUart = 1u << 2;
inline constexpr std::uint32_t kModemConnectFixed3 = 1u << 3;

// A record of the application processor's NVRAM: which one, and (read) where it goes.
struct ApNvramReadReq {
    const char* lid;
    std::uint16_t recordIndex;
};
struct ApNvramReadCnf {
    std::uint32_t length;
    std::uint8_t* buffer;
};
struct ApNvramWriteReq {
    const char* lid;
    std::uint16_t recordIndex;
    std::uint32_t length;
    const std::uint8_t* buffer;
};

}  // namespace QUORCalibrationLibrary
