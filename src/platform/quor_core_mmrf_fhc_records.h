#pragma once
// Records of the generation-7 multi-mode RF fast-hopping exchange: the packed request the
// phone executes (header, verify entries, the route blocks, the elements in order) and the
// confirm it answers (header, then one answered element per requested element).

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
// The phone's peer buffer: neither the request data nor the confirm data is larger.
inline constexpr std::size_t kMmrfPeerBufferBytes = 61440;

// Element and verify-entry types of the exchange.
enum MmrfFhcTrxType : uint32_t {
    kFhcTxBase = 0,
    kFhcTxTas = 1,
    kFhcRxBase = 2,
    kFhcRxLmhb = 3,
    kFhcRxCb = 4,
    kFhcRxTas = 5,
    kFhcTxPdExt1Base = 6,
    kFhcTxPdExt1Tas = 7,
    kFhcTxWexa1Base = 8,
    kFhcRxWexa1Base = 9,
    kFhcTxApt2Base = 10,
    kFhcTxApt2Tas = 11,
};

struct MmrfFhcV9RequestHeader {
    uint32_t rat;  // 0 LTE, 1 NR
    uint8_t switchTime;
    uint8_t txRxSwitchTime;
    uint16_t rxMeasurementStartOffset;
    uint16_t verifyBytes;          // verify entries, 16 bytes each
    uint16_t verifyAndBlockBytes;  // verify entries and every block
    uint16_t verifyCount;
    uint16_t reserved;
    uint32_t elementCount;
};
static_assert(sizeof(MmrfFhcV9RequestHeader) == 20, "V9 FHC request header is 20 bytes");
static_assert(offsetof(MmrfFhcV9RequestHeader, elementCount) == 16, "element count at 16");

struct MmrfFhcV9VerifyEntry {
    uint32_t trxType;
    uint8_t tasState;
    uint8_t blockCount;
    uint16_t verifyIndex;
    uint16_t band;
    uint16_t reserved;
    uint32_t aggregatedBandwidthKhz;
};
static_assert(sizeof(MmrfFhcV9VerifyEntry) == 16, "V9 FHC verify entry is 16 bytes");

inline constexpr std::size_t kFhcPaSteps = 10;

// A Tx element: the powers (1/32 dBm) and PA control entries of its steps at one frequency.
struct MmrfFhcV9TxElement {
    uint32_t trxType;
    uint8_t tasState;
    uint8_t block;
    uint8_t paStepCount;
    uint8_t paLevel[kFhcPaSteps];
    uint8_t reserved;
    uint16_t verifyIndex;
    int16_t prf[kFhcPaSteps];
    uint32_t frequencyKhz;
    uint32_t bandwidthKhz;
};
static_assert(sizeof(MmrfFhcV9TxElement) == 48, "V9 FHC Tx element is 48 bytes");
static_assert(offsetof(MmrfFhcV9TxElement, verifyIndex) == 18, "verify index at 18");
static_assert(offsetof(MmrfFhcV9TxElement, frequencyKhz) == 40, "frequency at 40");

// The APT2 form adds the PA table the steps use.
struct MmrfFhcV9TxApt2Element {
    MmrfFhcV9TxElement base;
    uint8_t table;
    uint8_t reserved[3];
};
static_assert(sizeof(MmrfFhcV9TxApt2Element) == 52, "V9 FHC APT2 Tx element is 52 bytes");

inline constexpr std::size_t kFhcPdExtSteps = 21;
struct MmrfFhcV9TxPdExtElement {
    uint32_t trxType;
    uint8_t tasState;
    uint8_t block;
    uint8_t paStepCount;
    uint8_t paLevel[kFhcPdExtSteps];
    uint16_t verifyIndex;
    int16_t prf[kFhcPdExtSteps];
    uint32_t frequencyKhz;
    uint32_t bandwidthKhz;
};
static_assert(sizeof(MmrfFhcV9TxPdExtElement) == 80, "V9 FHC PD-extension Tx element is 80 bytes");
static_assert(offsetof(MmrfFhcV9TxPdExtElement, verifyIndex) == 28, "verify index at 28");
static_assert(offsetof(MmrfFhcV9TxPdExtElement, frequencyKhz) == 72, "frequency at 72");

struct MmrfFhcV9RxElement {
    uint32_t trxType;
    uint8_t tasState;
    uint8_t block;
    uint16_t verifyIndex;
    uint32_t frequencyKhz;
};
static_assert(sizeof(MmrfFhcV9RxElement) == 12, "V9 FHC Rx element is 12 bytes");

struct MmrfFhcV9ConfirmHeader {
    uint8_t status;  // 1: the phone ran every element on its carrier
    char text[128];
    uint8_t reserved[3];
    uint32_t elementCount;
};
static_assert(sizeof(MmrfFhcV9ConfirmHeader) == 136, "V9 FHC confirm header is 136 bytes");
static_assert(offsetof(MmrfFhcV9ConfirmHeader, elementCount) == 132, "element count at 132");

// An answered plain Tx element: detector readings (1/32 dB) and temperatures per step.
struct MmrfFhcV9TxReport {
    uint32_t trxType;
    uint8_t tasState;
    uint8_t block;
    uint16_t verifyIndex;
    uint16_t detector[kFhcPaSteps];
    uint16_t temperature[kFhcPaSteps];
    uint16_t paTemperatureCompensation[kFhcPaSteps];
    uint16_t detectorTemperatureCompensation[kFhcPaSteps];
    uint32_t frequencyKhz;
    uint32_t bandwidthKhz;
};
static_assert(sizeof(MmrfFhcV9TxReport) == 96, "V9 FHC Tx report is the type and 92 bytes");
static_assert(offsetof(MmrfFhcV9TxReport, frequencyKhz) == 88, "frequency at 88");

inline constexpr std::size_t kFhcRxPaths = 2;
inline constexpr std::size_t kFhcRxPowerModes = 2;  // 0 HPM, 1 LPM
inline constexpr std::size_t kFhcRxGainSteps = 9;

// An answered Rx base element: RSSI (1/32 dB) per path, power mode and gain step.
struct MmrfFhcV9RxReport {
    uint32_t trxType;
    uint8_t tasState;
    uint8_t block;
    uint16_t verifyIndex;
    int16_t rssi[kFhcRxPaths][kFhcRxPowerModes][kFhcRxGainSteps];
    uint32_t frequencyKhz;
};
static_assert(sizeof(MmrfFhcV9RxReport) == 84, "V9 FHC Rx report is the type and 80 bytes");
static_assert(offsetof(MmrfFhcV9RxReport, rssi) == 8, "RSSI at 8");
static_assert(offsetof(MmrfFhcV9RxReport, frequencyKhz) == 80, "frequency at 80");
#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
