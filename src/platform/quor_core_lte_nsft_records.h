#pragma once
// The LTE non-signalling test commands of the phone: the traditional Tx test's request (the
// phone syncs to the tester's downlink and transmits the step), the mixed Rx test's request
// and its report (levels per path and the block counts since the last counter reset).

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
struct LteTraditionalTxNsftRequest {
    uint8_t band;
    uint8_t duplexMode;  // 1 FDD, 0 TDD
    uint8_t tddConfig;
    uint8_t tddSpecialSubframeConfig;
    uint16_t ulFrequency;  // 100 kHz
    uint16_t cellId;
    int16_t afcDac;
    uint8_t ulBandwidth;  // bandwidth index
    uint8_t rbOffset;
    uint8_t rbLength;
    uint8_t mcs;
    int16_t txPower;  // 1/256 dBm
    uint8_t reserved16;
    uint8_t txPowerMode;
    uint8_t reserved18[9];
    uint8_t enableCsr;
    uint16_t dlFrequency;  // 100 kHz
};
#pragma pack(pop)
static_assert(sizeof(LteTraditionalTxNsftRequest) == 30 &&
                  offsetof(LteTraditionalTxNsftRequest, afcDac) == 8 &&
                  offsetof(LteTraditionalTxNsftRequest, txPower) == 14 &&
                  offsetof(LteTraditionalTxNsftRequest, txPowerMode) == 17 &&
                  offsetof(LteTraditionalTxNsftRequest, enableCsr) == 27 &&
                  offsetof(LteTraditionalTxNsftRequest, dlFrequency) == 28,
              "the traditional Tx NSFT request is 30 bytes");

// The status the traditional Tx test answers beside its result.
inline constexpr uint32_t kLteNsftStatusCellNotExist = 1;
inline constexpr uint32_t kLteNsftStatusDlSyncError = 2;
inline constexpr uint32_t kLteNsftStatusMibDecodeError = 3;

#pragma pack(push, 1)
struct LteMixRxRequest {
    uint8_t mode;
    uint8_t measurementCount;
    uint8_t measurementBandwidth;  // bandwidth index
    uint8_t reserved3;
    int16_t afcDac;
    uint16_t dlFrequency;  // 100 kHz
    uint8_t band;
    uint8_t duplexMode;
    uint8_t tddConfig;
    uint8_t tddSpecialSubframeConfig;
    uint8_t bandwidth;
    uint8_t rxPath0Enable;
    uint8_t rxPath1Enable;
    uint8_t reserved15;
    uint16_t ulFrequency;
    int16_t txPowerValue;
    uint8_t vrbStart;
    uint8_t vrbLength;
    uint8_t mcsMode;
    uint8_t reserved23;
};
#pragma pack(pop)
static_assert(sizeof(LteMixRxRequest) == 24 && offsetof(LteMixRxRequest, afcDac) == 4 &&
                  offsetof(LteMixRxRequest, band) == 8 &&
                  offsetof(LteMixRxRequest, rxPath0Enable) == 13 &&
                  offsetof(LteMixRxRequest, ulFrequency) == 16 &&
                  offsetof(LteMixRxRequest, mcsMode) == 22,
              "the mixed Rx request is 24 bytes");

inline constexpr std::size_t kLteMixRxValues = 10;

#pragma pack(push, 1)
struct LteMixRxReport {
    uint8_t count;  // values per array, at most kLteMixRxValues
    uint8_t reserved1;
    int16_t rssi[2][kLteMixRxValues];  // main, diversity; 1/128 dBm
    int16_t rsrp[2][kLteMixRxValues];  // 1/128 dBm
    int16_t rsrq[2][kLteMixRxValues];  // 1/128 dB
    uint16_t reserved122;
    uint32_t goodCount;
    uint32_t errorCount;
};
#pragma pack(pop)
static_assert(sizeof(LteMixRxReport) == 132 && offsetof(LteMixRxReport, rssi) == 2 &&
                  offsetof(LteMixRxReport, rsrp) == 42 && offsetof(LteMixRxReport, rsrq) == 82 &&
                  offsetof(LteMixRxReport, goodCount) == 124 &&
                  offsetof(LteMixRxReport, errorCount) == 128,
              "the mixed Rx report is 132 bytes");

// The generation-5 PUSCH of the non-signalling tests as they fill it: a header and up to two
// uplink carrier blocks, sent in the 84 bytes of the PUSCH command's declared record.
#pragma pack(push, 1)
struct LteTxPuschV5CarrierBlock {
    uint8_t band;
    uint8_t duplexMode;  // 1 FDD, 0 TDD
    uint8_t tddConfig;
    uint8_t tddSfConfig;
    uint16_t ulFrequency;  // 100 kHz
    uint16_t cellId;
    uint8_t bandwidth;  // bandwidth index
    uint8_t rbCount;
    uint8_t rbStart;
    uint8_t mcs;
    int16_t powerX256;  // dBm x 256
    uint8_t networkSelection;
    uint8_t closeLoopDisable;
    uint8_t amprEnbl;
    uint8_t reserved17;
    uint16_t route;
    uint8_t enableMultiCluster;
    uint8_t vrbStart2;
    uint8_t vrbLength2;
    uint8_t enableCsr;
    uint16_t dlFrequency;  // 100 kHz
};
struct LteTxPuschV5Form {
    uint8_t command;
    uint8_t reserved1;
    uint16_t headerValue;
    uint8_t headerFlag;
    uint8_t reserved5;
    LteTxPuschV5CarrierBlock carriers[2];
    uint8_t reserved58[26];
};
#pragma pack(pop)
static_assert(sizeof(LteTxPuschV5CarrierBlock) == 26 &&
                  offsetof(LteTxPuschV5CarrierBlock, rbCount) == 9 &&
                  offsetof(LteTxPuschV5CarrierBlock, powerX256) == 12 &&
                  offsetof(LteTxPuschV5CarrierBlock, route) == 18 &&
                  offsetof(LteTxPuschV5CarrierBlock, dlFrequency) == 24,
              "a PUSCH carrier block is 26 bytes");
static_assert(sizeof(LteTxPuschV5Form) == 84 && offsetof(LteTxPuschV5Form, carriers) == 6,
              "the generation-5 PUSCH is 84 bytes, carrier blocks from 6");

// The phone's Tx configuration update of a running PUSCH: the mask names what changes (bit 0
// the route, bit 1 the power, bit 2 the resource allocation); the rest keeps transmitting.
#pragma pack(push, 1)
struct ErfTxCfgUpdateReq {
    uint8_t changeMask;
    uint8_t reserved1;
    uint16_t route;
    int16_t powerX256;  // dBm x 256
    uint8_t rbCount;
    uint8_t rbStart;
};
#pragma pack(pop)
static_assert(sizeof(ErfTxCfgUpdateReq) == 8 && offsetof(ErfTxCfgUpdateReq, route) == 2 &&
                  offsetof(ErfTxCfgUpdateReq, powerX256) == 4,
              "the Tx configuration update is 8 bytes");

// The V7 traditional test's form of the Tx configuration update, sent under the same command:
// mask bit 3 (the modulation) marks it, and the phone then reads all ten bytes. Bit 0 the
// route, bit 1 the power, bit 2 the allocation.
#pragma pack(push, 1)
struct ErfTxCfgUpdateV7Req {
    uint8_t changeMask;
    uint8_t reserved1;
    uint16_t route;
    int16_t powerX256;  // dBm x 256
    uint8_t rbOffset;
    uint8_t rbLength;
    uint8_t mcs;
    uint8_t reserved9;
};
#pragma pack(pop)
static_assert(sizeof(ErfTxCfgUpdateV7Req) == 10 && offsetof(ErfTxCfgUpdateV7Req, rbOffset) == 6 &&
                  offsetof(ErfTxCfgUpdateV7Req, mcs) == 8,
              "the V7 Tx configuration update is 10 bytes");
inline constexpr uint8_t kErfTxCfgUpdateV7Bit = 0x08;

// The V7 sync-free PUSCH: the phone transmits on the route without a downlink sync, its
// downlink receivers parked on the sync route (antennas 1 main, 2 diversity, 3 both).
#pragma pack(push, 1)
struct ErfTxSfftPuschV7Req {
    uint8_t command;       // 1
    uint8_t carrierCount;  // 1
    uint8_t band;
    uint8_t duplexMode;  // 1 FDD, 0 TDD
    uint8_t tddConfig;
    uint8_t tddSfConfig;
    uint16_t ulFrequency;  // 100 kHz
    uint8_t bandwidth;     // bandwidth index
    uint8_t rbOffset;
    uint8_t rbLength;
    uint8_t mcs;
    int16_t powerX256;  // dBm x 256
    uint8_t reserved14[2];
    uint8_t mprMode;
    uint8_t reserved17;
    uint16_t txRoute;
    uint8_t reserved20[4];
    uint16_t syncRxRoute;
    uint8_t syncRxBand;
    uint8_t reserved27;
    uint16_t dlFrequency;  // 100 kHz
    uint8_t rxAntennas;
    uint8_t reserved31[61];
};
#pragma pack(pop)
static_assert(sizeof(ErfTxSfftPuschV7Req) == 92 && offsetof(ErfTxSfftPuschV7Req, powerX256) == 12 &&
                  offsetof(ErfTxSfftPuschV7Req, txRoute) == 18 &&
                  offsetof(ErfTxSfftPuschV7Req, syncRxRoute) == 24 &&
                  offsetof(ErfTxSfftPuschV7Req, dlFrequency) == 28 &&
                  offsetof(ErfTxSfftPuschV7Req, rxAntennas) == 30,
              "the V7 sync-free PUSCH is 92 bytes");

// The V7 traditional Rx side: the Rx paths of a running mixed Rx test switched by a
// configuration update, and the phone's sensitivity measurements without a sync (the
// four-tone form is the list mode's 48-byte record; every form answers the 96-byte
// four-tone confirm, its first byte the status: 0 measured, 1 failed).
#pragma pack(push, 1)
struct ErfTrxCfgUpdateRxCfgReq {
    uint8_t changeBitmap;
    uint8_t rxPath0Enable;
    uint8_t rxPath1Enable;
    uint8_t reserved3;
    uint16_t route;
};
struct LteSensRxV7Req {
    uint8_t band;
    uint8_t reserved1;
    uint16_t dlFrequency;  // 100 kHz
    uint16_t rxRoute;
    uint8_t antenna;  // 1 RXM, 2 RXD, 3 both
    uint8_t reserved7;
    int16_t desensePowerX256;
    uint8_t sensitivityDump;
    uint8_t bandwidth;  // bandwidth index
    uint8_t rbOffset;
    uint8_t rbLength;
    uint8_t mcs;
    uint8_t reserved15;
};
struct LteSensRxExV7Req {
    LteSensRxV7Req base;
    uint8_t reserved16;
    uint8_t mprMode;
    int16_t dlPowerX32;  // the sync-free Rx downlink sensitivity power
};
#pragma pack(pop)
static_assert(sizeof(ErfTrxCfgUpdateRxCfgReq) == 6 && offsetof(ErfTrxCfgUpdateRxCfgReq, route) == 4,
              "the Rx configuration update is 6 bytes");
static_assert(sizeof(LteSensRxV7Req) == 16 && offsetof(LteSensRxV7Req, desensePowerX256) == 8 &&
                  offsetof(LteSensRxV7Req, mcs) == 14,
              "the sensitivity request is 16 bytes");
static_assert(sizeof(LteSensRxExV7Req) == 20 && offsetof(LteSensRxExV7Req, mprMode) == 17 &&
                  offsetof(LteSensRxExV7Req, dlPowerX32) == 18,
              "the sensitivity request with the downlink power is 20 bytes");

}  // namespace QUORCalibrationLibrary
