#pragma once
// The list-mode sequencer started by the downlink (LTE and NR): the start arms the phone with
// the trigger it waits for (the 40-byte header) and the request it then runs; the report query
// hands back the confirm of the whole run, the trigger sub-action's record first among them.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

// The sub-action that waits for the downlink, of both RATs.
inline constexpr uint16_t kSfftListTriggerByRx = 0x810E;
// What the report query names for a unit that confirms nothing of its own.
inline constexpr uint16_t kSfftListConfirmNone = 0xFFFF;
// The start header's op mode for a run started by the downlink.
inline constexpr uint16_t kSfftListOpModeRxTrigger = 1;
// The start confirm's return code when a band of the command holds no calibration.
inline constexpr uint32_t kSfftRxTriggerBandNotCalibrated = 10;
// The trigger record's stage and result once the downlink was found.
inline constexpr uint32_t kSfftRxTriggerStageDone = 1;
inline constexpr uint32_t kSfftRxTriggerResultTriggered = 3;
// Its result when the phone waited out its time-out without hearing the trigger.
inline constexpr uint32_t kSfftRxTriggerResultTimedOut = 2;

#pragma pack(push, 1)
struct SfftRxTriggerParam {       // 36 bytes
    uint32_t rat;                 // 0 LTE, 1 NR
    int16_t dlPower;              // 1/32 dBm the instrument sends
    uint16_t triggerPowerOffset;  // 1/32 dB below it the phone still triggers
    uint16_t triggerAntMask;      // bit 0 main, bit 1 diversity
    uint16_t band;
    uint16_t verifyIndex;  // the Rx route
    uint8_t reserved14[2];
    uint32_t dlFrequencyKhz;
    uint32_t bandwidthKhz;
    uint32_t signalType;  // 2: a tone 600 kHz above the carrier
    uint32_t timeoutMs;
    uint32_t stage;  // 0 in the start header, 1 in the request
};

struct SfftRxTriggerHeader {  // 40 bytes
    SfftRxTriggerParam trigger;
    uint16_t opMode;  // 1
    uint16_t count;   // sub-actions
};

struct NrSfftRxTriggerHeader {  // 42 bytes
    SfftRxTriggerHeader header;
    uint8_t reserved40[2];
};

struct SfftRxTriggerStartConfirm {  // 8 bytes
    uint32_t status;                // 0 armed
    uint32_t returnCode;            // 10: a band not calibrated
};

struct SfftRxTriggerConfirm {  // 12 bytes
    uint32_t stage;
    uint32_t result;
    uint16_t fetchTimeMs;  // from the downlink's start to the phone's detection
    uint16_t stopTimeMs;   // to close the trigger stage
};
#pragma pack(pop)

static_assert(sizeof(SfftRxTriggerParam) == 36 &&
                  offsetof(SfftRxTriggerParam, triggerAntMask) == 8 &&
                  offsetof(SfftRxTriggerParam, verifyIndex) == 12 &&
                  offsetof(SfftRxTriggerParam, dlFrequencyKhz) == 16 &&
                  offsetof(SfftRxTriggerParam, timeoutMs) == 28 &&
                  offsetof(SfftRxTriggerParam, stage) == 32,
              "the Rx trigger record is 36 bytes");
static_assert(sizeof(SfftRxTriggerHeader) == 40 && offsetof(SfftRxTriggerHeader, opMode) == 36,
              "the Rx-triggered start header is 40 bytes");
static_assert(sizeof(NrSfftRxTriggerHeader) == 42, "the NR Rx-triggered start header is 42 bytes");
static_assert(sizeof(SfftRxTriggerStartConfirm) == 8, "the Rx-triggered start confirm is 8 bytes");
static_assert(sizeof(SfftRxTriggerConfirm) == 12 &&
                  offsetof(SfftRxTriggerConfirm, stopTimeMs) == 10,
              "the Rx trigger confirm is 12 bytes");

}  // namespace QUORCalibrationLibrary
