#pragma once
// The NR non-signalling test commands of the phone: the downlink frequency it syncs to for a
// Tx route, its PUSCH transmission in the traditional (synchronised) or sync-free form, the
// mixed Rx test's request and report, and the update of its Rx route and path mask.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
// The downlink the phone synchronises to before it transmits on a Tx route.
struct NrPuschDlFrequencyRequest {
    uint16_t band;
    uint8_t reserved2[2];
    uint32_t ulFrequencyKhz;
    uint8_t one;  // 1
    uint8_t reserved9;
    uint16_t txRoute;
};
struct NrPuschDlFrequencyConfirm {
    uint32_t status;
    uint32_t dlFrequencyKhz;
};

// The PUSCH transmission of the non-signalling Tx test (96 bytes, zero where not named). Form
// 1 synchronises to the instrument's downlink first; form 2 transmits without it, naming the Rx
// route, band, downlink frequency and path the phone listens on for its timing.
inline constexpr uint32_t kNrPuschTraditional = 1;
inline constexpr uint32_t kNrPuschSyncFree = 2;
struct NrPuschNsftRequest {
    uint32_t form;
    uint16_t band;
    uint16_t duplex;  // 1 FDD; TDD 15 with burst mode, else 1
    uint32_t ulFrequencyKhz;
    uint8_t reserved12[2];
    uint16_t syncFreeTx;    // traditional form only
    uint32_t bandwidthRbs;  // the channel bandwidth at the spacing, kHz
    uint16_t rbOffset;
    uint16_t rbLength;
    uint32_t spacing;  // 0 15 kHz, 1 30 kHz
    uint8_t mcs;       // 0 DFT-s BPSK ... 8 DFT-s 256QAM
    uint8_t reserved29[3];
    int32_t powerX256;
    uint8_t reserved36[4];
    uint8_t closeLoopDisabled;
    uint8_t mprDisabled;
    uint16_t txRoute;
    uint16_t syncRxRoute;  // traditional form: 2 with sync-free Tx, else 1 (the low byte)
    uint16_t syncRxBand;   // sync-free form
    uint32_t syncDlFrequencyKhz;
    uint8_t syncPath;  // sync-free form: 1 main, 2 diversity
    uint8_t reserved53[43];
};

// The NR mixed Rx test (80 bytes): the downlink to report, and the phone's own transmission
// of a de-sense test while it listens.
struct NrMixRxV7Request {
    uint8_t mode;  // 3 with sync-free Rx, else 1
    uint8_t reserved1[3];
    uint8_t reportCount;
    uint8_t reserved5[3];
    uint32_t dlFrequencyKhz;
    uint32_t spacing;
    uint16_t band;
    uint16_t desenseFilled;
    uint32_t bandwidthRbs;  // downlink channel bandwidth, kHz
    uint16_t desenseOn;
    int16_t desenseTxPowerX256;
    uint16_t desenseRbOffset;
    uint16_t desenseRbLength;
    uint8_t desenseMcs;
    uint8_t reserved33[3];
    uint16_t rxRoute;
    uint16_t desenseTxRoute;
    uint8_t reserved40[40];
};

// The mixed Rx report (172 bytes): up to ten samples per path in 1/128 dB and the two BER
// counters (good and error blocks since the counter reset).
inline constexpr std::size_t kNrMixRxSamples = 10;
struct NrMixRxV7Report {
    uint8_t count;
    uint8_t reserved1;
    int16_t rssi[2][kNrMixRxSamples];
    uint8_t reserved42[40];
    int16_t rsrp[2][kNrMixRxSamples];
    uint8_t reserved122[42];
    uint32_t goodBlocks;
    uint32_t errorBlocks;
};

// The Rx route and antenna paths (bit 0 main, bit 1 diversity) the running Rx test updates to.
struct NrUpdateRxRequest {
    uint8_t one;  // 1
    uint8_t reserved1;
    uint16_t rxRoute;
    uint8_t pathMask;
    uint8_t reserved5[7];
};

// The phone's sensitivity search on an Rx route (24 bytes), the sync-free downlink tone it
// listens for 600 kHz above the carrier; its form with the downlink power and the de-sense
// uplink it sends meanwhile (44 bytes).
struct NrSensRxV7Request {
    uint16_t band;
    uint8_t reserved2[2];
    uint32_t dlFrequencyKhz;
    uint16_t rxRoute;
    uint8_t pathMask;  // bit 0 main, bit 1 diversity
    uint8_t reserved11;
    int16_t txPowerX256;
    uint8_t sensitivityDump;
    uint8_t reserved15;
    uint32_t bandwidthRbs;
    uint32_t spacing;
};
struct NrSensRxExV7Request {
    NrSensRxV7Request base;
    uint16_t desenseRbOffset;
    uint16_t desenseRbLength;
    uint8_t desenseMcs;
    uint8_t reserved29[3];
    uint8_t mprDisabled;
    uint8_t reserved33[7];
    uint8_t closeLoopDisabled;
    uint8_t reserved41;
    int16_t dlPowerX32;  // the sync-free Rx downlink sensitivity power
};
// Status 0 success, 1 failed; per path the SNR (dB) and the sensitivity (1/32 dBm).
struct NrSensRxV7Confirm {
    uint32_t status;
    int16_t snrDb[2];
    int16_t sensitivityX32[2];
};
#pragma pack(pop)

static_assert(sizeof(NrSensRxV7Request) == 24 && offsetof(NrSensRxV7Request, rxRoute) == 8 &&
                  offsetof(NrSensRxV7Request, txPowerX256) == 12 &&
                  offsetof(NrSensRxV7Request, bandwidthRbs) == 16 &&
                  offsetof(NrSensRxV7Request, spacing) == 20,
              "the NR sensitivity request is 24 bytes");
static_assert(sizeof(NrSensRxExV7Request) == 44 &&
                  offsetof(NrSensRxExV7Request, desenseRbOffset) == 24 &&
                  offsetof(NrSensRxExV7Request, desenseMcs) == 28 &&
                  offsetof(NrSensRxExV7Request, mprDisabled) == 32 &&
                  offsetof(NrSensRxExV7Request, closeLoopDisabled) == 40 &&
                  offsetof(NrSensRxExV7Request, dlPowerX32) == 42,
              "the NR sensitivity request with the downlink power is 44 bytes");
static_assert(sizeof(NrSensRxV7Confirm) == 12, "the NR sensitivity confirm is 12 bytes");

static_assert(sizeof(NrPuschDlFrequencyRequest) == 12 &&
                  offsetof(NrPuschDlFrequencyRequest, ulFrequencyKhz) == 4 &&
                  offsetof(NrPuschDlFrequencyRequest, one) == 8 &&
                  offsetof(NrPuschDlFrequencyRequest, txRoute) == 10,
              "the NR PUSCH downlink query is 12 bytes");
static_assert(sizeof(NrPuschDlFrequencyConfirm) == 8, "its confirm is 8 bytes");
static_assert(sizeof(NrPuschNsftRequest) == 96 && offsetof(NrPuschNsftRequest, band) == 4 &&
                  offsetof(NrPuschNsftRequest, ulFrequencyKhz) == 8 &&
                  offsetof(NrPuschNsftRequest, syncFreeTx) == 14 &&
                  offsetof(NrPuschNsftRequest, bandwidthRbs) == 16 &&
                  offsetof(NrPuschNsftRequest, rbLength) == 22 &&
                  offsetof(NrPuschNsftRequest, spacing) == 24 &&
                  offsetof(NrPuschNsftRequest, mcs) == 28 &&
                  offsetof(NrPuschNsftRequest, powerX256) == 32 &&
                  offsetof(NrPuschNsftRequest, closeLoopDisabled) == 40 &&
                  offsetof(NrPuschNsftRequest, txRoute) == 42 &&
                  offsetof(NrPuschNsftRequest, syncRxRoute) == 44 &&
                  offsetof(NrPuschNsftRequest, syncRxBand) == 46 &&
                  offsetof(NrPuschNsftRequest, syncDlFrequencyKhz) == 48 &&
                  offsetof(NrPuschNsftRequest, syncPath) == 52,
              "the NR non-signalling PUSCH request is 96 bytes");
static_assert(sizeof(NrMixRxV7Request) == 80 && offsetof(NrMixRxV7Request, reportCount) == 4 &&
                  offsetof(NrMixRxV7Request, dlFrequencyKhz) == 8 &&
                  offsetof(NrMixRxV7Request, band) == 16 &&
                  offsetof(NrMixRxV7Request, bandwidthRbs) == 20 &&
                  offsetof(NrMixRxV7Request, desenseTxPowerX256) == 26 &&
                  offsetof(NrMixRxV7Request, desenseMcs) == 32 &&
                  offsetof(NrMixRxV7Request, rxRoute) == 36 &&
                  offsetof(NrMixRxV7Request, desenseTxRoute) == 38,
              "the NR mixed Rx request is 80 bytes");
static_assert(sizeof(NrMixRxV7Report) == 172 && offsetof(NrMixRxV7Report, rssi) == 2 &&
                  offsetof(NrMixRxV7Report, rsrp) == 82 &&
                  offsetof(NrMixRxV7Report, goodBlocks) == 164 &&
                  offsetof(NrMixRxV7Report, errorBlocks) == 168,
              "the NR mixed Rx report is 172 bytes");
static_assert(sizeof(NrUpdateRxRequest) == 12 && offsetof(NrUpdateRxRequest, rxRoute) == 2 &&
                  offsetof(NrUpdateRxRequest, pathMask) == 4,
              "the NR Rx update is 12 bytes");

// The phone's NR list-mode sequence (QUOR_NRf_Start_TrxNsftV7_r): up to 8 band slots of up to
// 8 frequency slots, each slot its Tx and Rx routes, its Rx step widths, its waveform and its
// Tx steps (powers in 1/256 dBm).
#pragma pack(push, 1)
struct NrTrxNsftV7DutFreq {
    uint16_t txRouteNum;
    uint16_t txRoute[8];
    uint16_t rxRouteNum;
    uint16_t rxRoute[8];
    uint16_t rxStepNum;
    uint16_t rxStepWidth[5];  // ms
    uint32_t ulFrequencyKhz;
    uint32_t dlFrequencyKhz;
    uint32_t rbCount;
    uint32_t scs;  // 0 15 kHz, 1 30 kHz
    uint8_t txStepNum;
    uint8_t reserved65;
    int16_t txPowerX256[8];
    uint16_t txRbOffset[8];
    uint16_t txRbLength[8];
    uint16_t reserved114;
    uint32_t txMcs[8];
};
struct NrTrxNsftV7DutBand {
    uint8_t band;
    uint8_t freqCount;
    uint8_t reserved2[2];
    NrTrxNsftV7DutFreq freq[8];
};
struct NrTrxNsftV7DutCommand {
    uint8_t one;  // 1
    uint8_t phyCellId;
    uint16_t dlSyncTime;  // ms
    uint8_t freqSwitchTime;
    uint8_t reserved5;
    uint16_t txStepWidth;
    uint8_t routeSwitchTime;
    uint8_t reserved9[3];
    uint8_t mprDisable;
    uint8_t closeLoopDisable;
    uint8_t bandCount;
    uint8_t reserved15;
    NrTrxNsftV7DutBand band[8];
};
#pragma pack(pop)
static_assert(sizeof(NrTrxNsftV7DutFreq) == 148 && offsetof(NrTrxNsftV7DutFreq, rxRouteNum) == 18 &&
                  offsetof(NrTrxNsftV7DutFreq, rxStepNum) == 36 &&
                  offsetof(NrTrxNsftV7DutFreq, ulFrequencyKhz) == 48 &&
                  offsetof(NrTrxNsftV7DutFreq, txStepNum) == 64 &&
                  offsetof(NrTrxNsftV7DutFreq, txPowerX256) == 66 &&
                  offsetof(NrTrxNsftV7DutFreq, txRbLength) == 98 &&
                  offsetof(NrTrxNsftV7DutFreq, txMcs) == 116,
              "an NR list-mode frequency slot of the phone is 148 bytes");
static_assert(sizeof(NrTrxNsftV7DutBand) == 1188 && sizeof(NrTrxNsftV7DutCommand) == 9520 &&
                  offsetof(NrTrxNsftV7DutCommand, mprDisable) == 12 &&
                  offsetof(NrTrxNsftV7DutCommand, band) == 16,
              "the NR list-mode sequence of the phone is 9,520 bytes");

// The phone's confirm of its NR list-mode sequence: per band and frequency slot, per Rx route
// of the slot, what each Rx step heard (RSSI per path in 1/128 dBm, one CRC pair per step).
#pragma pack(push, 1)
struct NrTrxNsftV7DutRxStep {
    int16_t rxmRssi;
    int16_t rxdRssi;
    uint16_t crcOkCount;
    uint16_t crcNgCount;
};
struct NrTrxNsftV7DutRxRoute {
    uint8_t reserved0[2];
    uint8_t stepCount;
    uint8_t reserved3;
    NrTrxNsftV7DutRxStep step[5];
};
struct NrTrxNsftV7DutResultFreq {
    uint8_t reserved0[6];
    NrTrxNsftV7DutRxRoute route[8];
    uint8_t reserved358[2];
};
struct NrTrxNsftV7DutResultBand {
    uint8_t reserved0[4];
    NrTrxNsftV7DutResultFreq freq[8];
};
struct NrTrxNsftV7DutResult {
    uint8_t reserved0[4];
    NrTrxNsftV7DutResultBand band[8];
};
#pragma pack(pop)
static_assert(sizeof(NrTrxNsftV7DutRxRoute) == 44 && offsetof(NrTrxNsftV7DutRxRoute, step) == 4 &&
                  sizeof(NrTrxNsftV7DutResultFreq) == 360 &&
                  offsetof(NrTrxNsftV7DutResultFreq, route) == 6 &&
                  sizeof(NrTrxNsftV7DutResultBand) == 2884 &&
                  sizeof(NrTrxNsftV7DutResult) == 23076 &&
                  offsetof(NrTrxNsftV7DutResult, band) == 4,
              "the NR list-mode confirm of the phone is 23,076 bytes");

}  // namespace QUORCalibrationLibrary
