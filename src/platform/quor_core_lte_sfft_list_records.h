#pragma once
// The LTE phone's list-mode sequencer: a request of 8-byte units, one per sub-action, each
// naming its parameter record further in the buffer, and a confirm of one 8-byte unit per
// sub-action with the records of the measuring ones. Records the sequencer reads or writes
// are laid out here; fields not named stay zero.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr std::size_t kSfftListBufferBytes = 61440;

// Sub-action command types.
inline constexpr uint16_t kSfftListNoSyncTx = 101;
inline constexpr uint16_t kSfftListSyncTx = 145;
inline constexpr uint16_t kSfftListTxUpdate = 126;
inline constexpr uint16_t kSfftListTxFetch = 155;
inline constexpr uint16_t kSfftListRxRssi = 99;
inline constexpr uint16_t kSfftListRxUpdate = 136;
inline constexpr uint16_t kSfftListRxSensitivity = 146;
inline constexpr uint16_t kSfftListRxSensitivity4Tone = 150;
inline constexpr uint16_t kSfftListDummy = 149;
inline constexpr uint16_t kSfftListStop = 7;
inline constexpr uint16_t kSfftListResetCounter = 6;
inline constexpr uint16_t kSfftListGetRxResult = 100;

// Confirm unit results.
inline constexpr uint16_t kSfftListResultControl = 0;
inline constexpr uint16_t kSfftListResultMeasured = 1;
inline constexpr uint16_t kSfftListResultNotCalibrated = 2;

#pragma pack(push, 1)
struct SfftListHeader {
    uint16_t opMode;  // 0 triggered by Tx, 3 BIFT
    uint16_t count;   // sub-actions
};

struct SfftListUnit {
    uint16_t type;   // request: command type; confirm: the sub-action's index
    uint16_t value;  // request: time in ms; confirm: result
    uint16_t paramOffset;
    uint16_t pduOffset;  // end of the record
};

struct SfftSyncTxParam {  // 92 bytes
    uint8_t ulCcNum;
    uint8_t forceMode;
    uint8_t band;
    uint8_t duplexMode;
    uint8_t tddConfig;
    uint8_t tddSfConfig;
    uint16_t ulFrequency;
    uint8_t ulBandwidth;
    uint8_t vrbStart;
    uint8_t vrbLength;
    uint8_t mcsMode;
    int16_t txPower;  // 1/256 dBm
    uint8_t networkSelection;
    uint8_t closeLoopDisabled;
    uint8_t amprEnabled;
    uint8_t reserved17;
    uint16_t txRoute;
    uint8_t multiCluster;
    uint8_t vrbStart2;
    uint8_t vrbLength2;
    uint8_t reserved23;
    uint16_t syncRoute;
    uint8_t syncBand;
    uint8_t reserved27;
    uint16_t syncFrequency;
    uint8_t syncRxMask;
    uint8_t reserved31[61];
};

struct SfftNoSyncTxParam {  // 84 bytes
    uint8_t ulCcNum;
    uint8_t reserved1;
    int16_t afcDac;
    uint8_t forceMode;
    uint8_t reserved5;
    uint8_t band;
    uint8_t duplexMode;
    uint8_t tddConfig;
    uint8_t tddSfConfig;
    uint16_t ulFrequency;
    uint16_t cellId;
    uint8_t ulBandwidth;
    uint8_t vrbStart;
    uint8_t vrbLength;
    uint8_t mcsMode;
    int16_t txPower;
    uint8_t networkSelection;
    uint8_t closeLoopDisabled;
    uint8_t amprEnabled;
    uint8_t reserved23;
    uint16_t txRoute;
    uint8_t reserved26[58];
};

struct SfftTxUpdateParam {  // 12 bytes
    uint16_t changeBitmap;  // 8 MCS, 4 RB, 2 power, 1 route
    uint16_t txRoute;
    int16_t txPower;
    uint8_t vrbStart;
    uint8_t vrbLength;
    uint8_t mcsMode;
    uint8_t reserved9[3];
};

struct SfftTxFetchParam {
    uint32_t biftBitmap;  // 1 power, 2 EVM, 8 ACLR
};

struct SfftRxRssiParam {  // 28 bytes
    uint8_t opMode;
    uint8_t reserved1;
    uint8_t mode;
    uint8_t measurementCount;
    uint16_t dlFrequency;
    uint8_t band;
    uint8_t duplexMode;
    uint8_t tddConfig;
    uint8_t tddSfConfig;
    uint8_t dlBandwidth;
    uint8_t reserved11;
    uint16_t rxRoute;
    uint8_t reserved14[14];
};

struct SfftRxUpdateParam {  // 8 bytes
    uint8_t changeBitmap;
    uint8_t rxPath0Enable;
    uint8_t rxPath1Enable;
    uint8_t reserved3;
    uint16_t rxRoute;
    uint8_t reserved6[2];
};

struct SfftRxSensitivityParam {  // 20 bytes
    uint8_t band;
    uint8_t reserved1;
    uint16_t dlFrequency;
    uint16_t rxRoute;
    uint8_t rxAntMask;  // bit 0 main, bit 1 diversity
    uint8_t reserved7;
    int16_t txPower;
    uint8_t debugMessages;
    uint8_t bandwidth;
    uint8_t txRbStart;
    uint8_t txRbLength;
    uint8_t txMcsMode;
    uint8_t networkSelection;
    uint8_t closeLoopDisabled;
    uint8_t amprEnabled;
    int16_t dlPower;  // 1/32 dBm at the instrument
};

// The four-tone sensitivity record: the one-tone fields, the FOE flag, the tone count and each
// tone's offset from the channel (kHz; unused tones 0).
struct SfftRxSens4ToneParam {  // 48 bytes
    uint8_t band;
    uint8_t reserved1;
    uint16_t dlFrequency;  // 100 kHz
    uint16_t rxRoute;
    uint8_t rxAntMask;  // bit 0 main, bit 1 diversity
    uint8_t reserved7;
    int16_t txPower;
    uint8_t txEnabled;  // 1
    uint8_t bandwidth;
    uint8_t txRbStart;
    uint8_t txRbLength;
    uint8_t txMcsMode;
    uint8_t networkSelection;
    uint8_t reserved16[4];
    uint8_t closeLoopDisabled;
    uint8_t amprEnabled;
    int16_t dlPower;  // 1/32 dBm at the instrument
    uint8_t doFoeCorrection;
    uint8_t toneCount;  // 1 or 4
    uint8_t reserved26[2];
    int32_t toneOffsetKhz[4];
    uint16_t dumpLengthUs;  // 1,000
    uint8_t reserved46[2];
};

// Confirm records.
struct SfftTxConfirm {
    uint32_t parameterResult;  // 1 done
};

struct SfftTxFetchConfirm {  // 20 bytes
    uint32_t validBitmap;
    int16_t txPower;  // 1/32 dB
    int16_t evm;      // 1/100 %
    uint8_t reserved8[8];
    int16_t aclrLowerEutra;  // 1/32 dB
    int16_t aclrUpperEutra;
};

struct SfftRxRssiConfirm {  // 8 bytes
    uint32_t parameterResult;
    uint8_t l1Status;
    uint8_t reserved5[3];
};

struct SfftRxResultConfirm {  // 252 bytes
    uint8_t count;
    uint8_t reserved1;
    int16_t rssi[4][10];  // 1/128 dB
    int16_t rsrp[4][10];
    int16_t rsrq[4][10];
    uint8_t reserved242[2];
    uint32_t crcOk;
    uint32_t crcNg;
};

struct SfftRxSensitivityConfirm {  // 20 bytes
    int8_t status;                 // 0 measured, 1 no downlink heard
    uint8_t antMask;
    uint8_t reserved2[6];
    int32_t snr[2];          // 1/32 dB
    int16_t sensitivity[2];  // 1/32 dBm, referred to the instrument's level
};

// The four-tone sensitivity answer: the SNR of each tone on each path, the sensitivity of each
// path; a phone that reports per tone adds each tone's frequency error and each path's RSSI.
struct SfftRxSens4ToneConfirm {  // 96 bytes
    int8_t status;               // 0 measured, 1 no downlink heard
    uint8_t antMask;
    uint8_t reserved2[6];
    int32_t snr[4][2];       // 1/32 dB, tone by tone, main then diversity
    int16_t sensitivity[2];  // 1/32 dBm, referred to the instrument's level
    int32_t frequencyErrorHz[4][2];
    int16_t rssi[2];  // 1/32 dBm
    uint8_t reserved80[16];
};
#pragma pack(pop)

static_assert(sizeof(SfftListHeader) == 4 && sizeof(SfftListUnit) == 8, "list header and unit");
static_assert(sizeof(SfftSyncTxParam) == 92 && offsetof(SfftSyncTxParam, txPower) == 12 &&
                  offsetof(SfftSyncTxParam, txRoute) == 18 &&
                  offsetof(SfftSyncTxParam, syncRoute) == 24 &&
                  offsetof(SfftSyncTxParam, syncFrequency) == 28 &&
                  offsetof(SfftSyncTxParam, syncRxMask) == 30,
              "the sync Tx record is 92 bytes");
static_assert(sizeof(SfftNoSyncTxParam) == 84 && offsetof(SfftNoSyncTxParam, band) == 6 &&
                  offsetof(SfftNoSyncTxParam, ulFrequency) == 10 &&
                  offsetof(SfftNoSyncTxParam, ulBandwidth) == 14 &&
                  offsetof(SfftNoSyncTxParam, txPower) == 18 &&
                  offsetof(SfftNoSyncTxParam, txRoute) == 24,
              "the no-sync Tx record is 84 bytes");
static_assert(sizeof(SfftTxUpdateParam) == 12 && offsetof(SfftTxUpdateParam, mcsMode) == 8,
              "the Tx update record is 12 bytes");
static_assert(sizeof(SfftRxRssiParam) == 28 && offsetof(SfftRxRssiParam, dlFrequency) == 4 &&
                  offsetof(SfftRxRssiParam, dlBandwidth) == 10 &&
                  offsetof(SfftRxRssiParam, rxRoute) == 12,
              "the Rx RSSI record is 28 bytes");
static_assert(sizeof(SfftRxUpdateParam) == 8 && offsetof(SfftRxUpdateParam, rxRoute) == 4,
              "the Rx update record is 8 bytes");
static_assert(sizeof(SfftRxSensitivityParam) == 20 &&
                  offsetof(SfftRxSensitivityParam, txPower) == 8 &&
                  offsetof(SfftRxSensitivityParam, bandwidth) == 11 &&
                  offsetof(SfftRxSensitivityParam, dlPower) == 18,
              "the one-tone sensitivity record is 20 bytes");
static_assert(sizeof(SfftRxSens4ToneParam) == 48 && offsetof(SfftRxSens4ToneParam, dlPower) == 22 &&
                  offsetof(SfftRxSens4ToneParam, toneCount) == 25 &&
                  offsetof(SfftRxSens4ToneParam, toneOffsetKhz) == 28 &&
                  offsetof(SfftRxSens4ToneParam, dumpLengthUs) == 44,
              "the four-tone sensitivity record is 48 bytes");
static_assert(sizeof(SfftRxSens4ToneConfirm) == 96 &&
                  offsetof(SfftRxSens4ToneConfirm, sensitivity) == 40 &&
                  offsetof(SfftRxSens4ToneConfirm, frequencyErrorHz) == 44 &&
                  offsetof(SfftRxSens4ToneConfirm, rssi) == 76,
              "the four-tone sensitivity confirm is 96 bytes");
static_assert(sizeof(SfftTxFetchConfirm) == 20 &&
                  offsetof(SfftTxFetchConfirm, aclrLowerEutra) == 16,
              "the Tx fetch confirm is 20 bytes");
static_assert(sizeof(SfftRxRssiConfirm) == 8, "the Rx RSSI confirm is 8 bytes");
static_assert(sizeof(SfftRxResultConfirm) == 252 && offsetof(SfftRxResultConfirm, rsrp) == 82 &&
                  offsetof(SfftRxResultConfirm, rsrq) == 162 &&
                  offsetof(SfftRxResultConfirm, crcOk) == 244,
              "the Rx result confirm is 252 bytes");
static_assert(sizeof(SfftRxSensitivityConfirm) == 20 &&
                  offsetof(SfftRxSensitivityConfirm, snr) == 8 &&
                  offsetof(SfftRxSensitivityConfirm, sensitivity) == 16,
              "the one-tone sensitivity confirm is 20 bytes");

}  // namespace QUORCalibrationLibrary
