#pragma once
// The NR FR1 phone's list-mode sequencer: the same 8-byte request and confirm units and start
// header as the LTE sequencer, with the NR command types and records. Fields not named stay
// zero.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

// Sub-action command types.
inline constexpr uint16_t kNrSfftListStop = 1;
inline constexpr uint16_t kNrSfftListTx = 3;  // the PUSCH, synchronised or forced
inline constexpr uint16_t kNrSfftListRxSensitivity = 43;
inline constexpr uint16_t kNrSfftListRxSensitivity4Tone = 95;
inline constexpr uint16_t kNrSfftListDummy = 87;
inline constexpr uint16_t kNrSfftListTrxUpdate = 89;
inline constexpr uint16_t kNrSfftListRxRssi = 92;
inline constexpr uint16_t kNrSfftListTxFetch = 98;

// The PUSCH record's op modes.
inline constexpr uint8_t kNrSfftPuschForced = 1;
inline constexpr uint8_t kNrSfftPuschSynchronised = 2;

#pragma pack(push, 1)
struct NrSfftPuschParam {  // 96 bytes
    uint8_t opMode;
    uint8_t reserved1[3];
    uint16_t band;
    uint8_t tddSlotConfig;
    uint8_t reserved7;
    uint32_t ulFrequencyKhz;
    uint8_t sulFrequencyShift;
    uint8_t reserved13;
    uint16_t cellId;
    uint32_t ulBandwidthRbs;
    uint16_t vrbStart;
    uint16_t vrbLength;
    uint32_t spacing;  // 0 15 kHz, 1 30 kHz
    uint32_t mcsMode;
    int16_t txPower;  // 1/256 dBm
    uint8_t reserved34[2];
    uint32_t networkSelection;
    uint8_t closeLoopDisabled;
    uint8_t amprBypassed;
    uint16_t txRoute;
    uint16_t syncRoute;  // synchronised form
    uint16_t syncBand;
    uint32_t syncFrequencyKhz;
    uint8_t syncRxMask;
    uint8_t reserved53[43];
};

struct NrSfftTrxUpdateParam {  // 20 bytes
    uint8_t opMode;            // 0: the PUSCH update
    uint8_t reserved1[3];
    uint8_t changeBitmap;  // 16 MCS, 8 TDD slots, 4 RB, 2 power, 1 route
    uint8_t tddSlotConfig;
    uint16_t vrbStart;
    uint16_t vrbLength;
    int16_t txPower;
    uint16_t txRoute;
    uint8_t reserved14[2];
    uint32_t mcsMode;
};

struct NrSfftRxRssiParam {  // 80 bytes
    uint8_t opMode;
    uint8_t reserved1[3];
    uint8_t measurementCount;
    uint8_t reserved5[3];
    uint32_t dlFrequencyKhz;
    uint32_t spacing;
    uint16_t band;
    uint8_t tddSlotConfig;
    uint8_t reserved19;
    uint32_t dlBandwidthRbs;
    uint8_t txEnabled;
    uint8_t reserved25;
    int16_t txPower;
    uint16_t vrbStart;
    uint16_t vrbLength;
    uint32_t mcsMode;
    uint16_t rxRoute;
    uint16_t txRoute;
    uint8_t lpmHpmConfig;
    uint8_t reserved41[39];
};

struct NrSfftRxSensitivityParam {  // 44 bytes
    uint16_t band;
    uint8_t reserved2[2];
    uint32_t dlFrequencyKhz;
    uint16_t rxRoute;
    uint8_t rxAntMask;  // bit 0 main, bit 1 diversity
    uint8_t reserved11;
    int16_t txPower;
    uint8_t debugMessages;
    uint8_t reserved15;
    uint32_t bandwidthRbs;
    uint32_t spacing;
    uint16_t txRbStart;
    uint16_t txRbLength;
    uint32_t txMcsMode;
    uint8_t amprBypassed;
    uint8_t reserved33[3];
    uint32_t networkSelection;
    uint8_t closeLoopDisabled;
    uint8_t reserved41;
    int16_t dlPower;  // 1/32 dBm at the instrument
};

// The four-tone sensitivity record: the one-tone fields, the FOE flag, the tone count and each
// tone's offset from the channel (kHz; unused tones 0).
struct NrSfftRxSens4ToneParam {  // 64 bytes
    uint16_t band;
    uint8_t reserved2[2];
    uint32_t dlFrequencyKhz;
    uint16_t rxRoute;
    uint8_t rxAntMask;  // bit 0 main, bit 1 diversity
    uint8_t reserved11;
    int16_t txPower;
    uint8_t txEnabled;  // 1
    uint8_t reserved15;
    uint32_t bandwidthRbs;
    uint32_t spacing;
    uint16_t txRbStart;
    uint16_t txRbLength;
    uint32_t txMcsMode;
    uint8_t mprAmprDisabled;
    uint8_t networkSelection;
    uint8_t reserved34[4];
    uint8_t closeLoopDisabled;
    uint8_t reserved39;
    int16_t dlPower;  // 1/32 dBm at the instrument
    uint8_t doFoeCorrection;
    uint8_t toneCount;  // 1 or 4
    int32_t toneOffsetKhz[4];
    uint16_t dumpLengthUs;  // 1,000
    uint8_t reserved62[2];
};

// Confirm records.
struct NrSfftGeneralResult {  // 16 bytes
    int32_t l1Status;         // 0 done, else the sync status
    uint32_t debug[3];
};

struct NrSfftRxRssiReport {  // 176 bytes
    int32_t l1Status;
    uint8_t count;
    uint8_t reserved5;
    int16_t rssi[4][10];  // 1/128 dB
    int16_t rsrp[4][10];
    uint8_t reserved166[2];
    uint32_t crcOk;
    uint32_t crcNg;
};

struct NrSfftRxSensitivityConfirm {  // 20 bytes
    uint32_t status;                 // 0 measured, 1 no downlink heard
    uint8_t antMask;
    uint8_t reserved5[3];
    int32_t snr[2];          // 1/32 dB
    int16_t sensitivity[2];  // 1/32 dBm, referred to the instrument's level
};

// The four-tone answer, laid out as the LTE one after its wider status.
struct NrSfftRxSens4ToneConfirm {  // 96 bytes
    uint32_t status;               // 0 measured, 1 no downlink heard
    uint8_t antMask;
    uint8_t reserved5[3];
    int32_t snr[4][2];       // 1/32 dB, tone by tone, main then diversity
    int16_t sensitivity[2];  // 1/32 dBm, referred to the instrument's level
    int32_t frequencyErrorHz[4][2];
    int16_t rssi[2];  // 1/32 dBm
    uint8_t reserved80[16];
};
#pragma pack(pop)

// The phone's direct four-tone search outside a list takes the list's four-tone record and
// answers with its confirm; the form without tone reports leaves the frequency errors and the
// RSSI 0.
using NrSensRxV9Request = NrSfftRxSens4ToneParam;
using NrSensRxV9Confirm = NrSfftRxSens4ToneConfirm;

static_assert(sizeof(NrSfftRxSens4ToneParam) == 64 &&
                  offsetof(NrSfftRxSens4ToneParam, bandwidthRbs) == 16 &&
                  offsetof(NrSfftRxSens4ToneParam, closeLoopDisabled) == 38 &&
                  offsetof(NrSfftRxSens4ToneParam, dlPower) == 40 &&
                  offsetof(NrSfftRxSens4ToneParam, toneCount) == 43 &&
                  offsetof(NrSfftRxSens4ToneParam, toneOffsetKhz) == 44 &&
                  offsetof(NrSfftRxSens4ToneParam, dumpLengthUs) == 60,
              "the NR list four-tone sensitivity record is 64 bytes");
static_assert(sizeof(NrSfftRxSens4ToneConfirm) == 96 &&
                  offsetof(NrSfftRxSens4ToneConfirm, snr) == 8 &&
                  offsetof(NrSfftRxSens4ToneConfirm, sensitivity) == 40 &&
                  offsetof(NrSfftRxSens4ToneConfirm, rssi) == 76,
              "the NR list four-tone sensitivity confirm is 96 bytes");

static_assert(sizeof(NrSfftPuschParam) == 96 && offsetof(NrSfftPuschParam, band) == 4 &&
                  offsetof(NrSfftPuschParam, ulFrequencyKhz) == 8 &&
                  offsetof(NrSfftPuschParam, ulBandwidthRbs) == 16 &&
                  offsetof(NrSfftPuschParam, spacing) == 24 &&
                  offsetof(NrSfftPuschParam, txPower) == 32 &&
                  offsetof(NrSfftPuschParam, closeLoopDisabled) == 40 &&
                  offsetof(NrSfftPuschParam, txRoute) == 42 &&
                  offsetof(NrSfftPuschParam, syncBand) == 46 &&
                  offsetof(NrSfftPuschParam, syncFrequencyKhz) == 48 &&
                  offsetof(NrSfftPuschParam, syncRxMask) == 52,
              "the NR list PUSCH record is 96 bytes");
static_assert(sizeof(NrSfftTrxUpdateParam) == 20 &&
                  offsetof(NrSfftTrxUpdateParam, changeBitmap) == 4 &&
                  offsetof(NrSfftTrxUpdateParam, txPower) == 10 &&
                  offsetof(NrSfftTrxUpdateParam, mcsMode) == 16,
              "the NR list Tx update record is 20 bytes");
static_assert(sizeof(NrSfftRxRssiParam) == 80 && offsetof(NrSfftRxRssiParam, band) == 16 &&
                  offsetof(NrSfftRxRssiParam, dlBandwidthRbs) == 20 &&
                  offsetof(NrSfftRxRssiParam, txPower) == 26 &&
                  offsetof(NrSfftRxRssiParam, rxRoute) == 36 &&
                  offsetof(NrSfftRxRssiParam, lpmHpmConfig) == 40,
              "the NR list Rx RSSI record is 80 bytes");
static_assert(sizeof(NrSfftRxSensitivityParam) == 44 &&
                  offsetof(NrSfftRxSensitivityParam, dlFrequencyKhz) == 4 &&
                  offsetof(NrSfftRxSensitivityParam, rxAntMask) == 10 &&
                  offsetof(NrSfftRxSensitivityParam, bandwidthRbs) == 16 &&
                  offsetof(NrSfftRxSensitivityParam, amprBypassed) == 32 &&
                  offsetof(NrSfftRxSensitivityParam, closeLoopDisabled) == 40 &&
                  offsetof(NrSfftRxSensitivityParam, dlPower) == 42,
              "the NR list one-tone sensitivity record is 44 bytes");
static_assert(sizeof(NrSfftGeneralResult) == 16, "the NR general result is 16 bytes");
static_assert(sizeof(NrSfftRxRssiReport) == 176 && offsetof(NrSfftRxRssiReport, rssi) == 6 &&
                  offsetof(NrSfftRxRssiReport, rsrp) == 86 &&
                  offsetof(NrSfftRxRssiReport, crcOk) == 168,
              "the NR list RSSI report is 176 bytes");
static_assert(sizeof(NrSfftRxSensitivityConfirm) == 20 &&
                  offsetof(NrSfftRxSensitivityConfirm, antMask) == 4 &&
                  offsetof(NrSfftRxSensitivityConfirm, snr) == 8 &&
                  offsetof(NrSfftRxSensitivityConfirm, sensitivity) == 16,
              "the NR list one-tone sensitivity confirm is 20 bytes");

}  // namespace QUORCalibrationLibrary
