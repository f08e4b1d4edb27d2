#pragma once
// The records of the GSM/EDGE uplink fast-hopping sequence: the phone's step list (`USS`
// steps in a 50-, 100- or 512-step request), the tester's step list (instrument blocks of
// 100 or 512 steps) and the tester's result buffers (power per step and slot). Every record
// is little-endian and packed; the sizes and offsets below are what the phone and the
// instrument expect byte for byte.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_gsm_tx_records.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kUtsSlotCount = 4;
inline constexpr size_t kUtsSteps50 = 50;
inline constexpr size_t kUtsSteps100 = 100;
inline constexpr size_t kUtsSteps512 = 512;
// Modulation codes of a step's slots.
inline constexpr uint32_t kUtsModulationCodeGmsk = 1;
inline constexpr uint32_t kUtsModulationCodeEpsk = 11;

#pragma pack(push, 1)

// One step of the phone's list: the band, channel, the bursts it sends (slots) and what each
// slot transmits (APC DACs when dacSweep is 1, PCL numbers when it is 0).
struct USS {
    uint32_t band;
    uint16_t arfcn;
    uint8_t slots;
    uint8_t dacSweep;
    uint16_t apc_dac_pcl_value[kUtsSlotCount];
    uint8_t paVbias[kUtsSlotCount];
    uint8_t itcFlag[kUtsSlotCount];
    uint32_t modulationCode[kUtsSlotCount];
    uint32_t repeat_cnt;
    uint16_t afcDac;
    uint8_t tsc;
    uint8_t reserved1;
    uint32_t modeFlags;
    uint16_t reserved2;
    uint8_t reserved3[2];
};

// The phone's request of up to N steps (u8 step count; 50 and 100 steps).
template <size_t N>
struct GgeUtsPhoneRequestT {
    uint8_t stepCount;
    uint8_t reserved;
    uint16_t apcDcOffset[5];
    USS uss[N];
};
using GgeUtsPhoneRequest50 = GgeUtsPhoneRequestT<kUtsSteps50>;
using GgeUtsPhoneRequest = GgeUtsPhoneRequestT<kUtsSteps100>;

// The 512-step phone request (u16 step count).
struct GgeUtsPhoneRequest512 {
    uint16_t stepCount;
    uint16_t apcDcOffset[5];
    USS uss[kUtsSteps512];
};

// One step of the tester's list.
struct GgeUtsInstrumentStep {
    uint8_t band;
    uint8_t reserved1[3];
    uint32_t arfcn;
    double uplinkMHz;
    uint8_t slots;
    uint8_t reserved2[19];
    uint32_t repeat;
};

// The tester's list of up to 100 steps.
struct GgeUtsInstrumentBlock {
    uint8_t stepCount;
    uint8_t modulation;  // 0 GMSK, 1 EPSK
    uint16_t stepCount2;
    uint8_t channelSweep;
    uint8_t reserved1[3];
    double targetPower;
    uint32_t repeat_cnt;
    uint8_t reserved2[4];
    GgeUtsInstrumentStep step[kUtsSteps100];
};

// The tester's list of up to 512 steps.
struct GgeUtsInstrumentBlock512 {
    uint16_t stepCount;
    uint8_t modulation;
    uint8_t reserved1;
    uint16_t stepCount2;
    uint8_t channelSweep;
    uint8_t reserved2;
    double targetPower;
    uint32_t repeat_cnt;
    uint8_t reserved3[4];
    GgeUtsInstrumentStep step[kUtsSteps512];
};

// The tester's measured powers (dBm) by step and slot, after an 8-byte header.
template <size_t N>
struct GgeUtsResultBufferT {
    uint8_t header[8];
    double power[N][kUtsSlotCount];
};
using GgeUtsResultBuffer = GgeUtsResultBufferT<kUtsSteps50>;
using GgeUtsResultBuffer100 = GgeUtsResultBufferT<kUtsSteps100>;
using GgeUtsResultBuffer512 = GgeUtsResultBufferT<kUtsSteps512>;

#pragma pack(pop)

static_assert(sizeof(USS) == 56, "UTS step");
static_assert(offsetof(USS, arfcn) == 4 && offsetof(USS, slots) == 6 &&
                  offsetof(USS, dacSweep) == 7 && offsetof(USS, apc_dac_pcl_value) == 8,
              "UTS step head");
static_assert(offsetof(USS, paVbias) == 16 && offsetof(USS, itcFlag) == 20 &&
                  offsetof(USS, modulationCode) == 24,
              "UTS step slots");
static_assert(offsetof(USS, repeat_cnt) == 40 && offsetof(USS, afcDac) == 44 &&
                  offsetof(USS, tsc) == 46 && offsetof(USS, modeFlags) == 48 &&
                  offsetof(USS, reserved2) == 52,
              "UTS step tail");
static_assert(offsetof(GgeUtsPhoneRequest, apcDcOffset) == 2, "UTS request DC offsets");
static_assert(offsetof(GgeUtsPhoneRequest, uss) == 12, "UTS request steps");
static_assert(sizeof(GgeUtsPhoneRequest50) == 2812, "UTS 50-step request");
static_assert(sizeof(GgeUtsPhoneRequest) == 5612, "UTS 100-step request");
static_assert(offsetof(GgeUtsPhoneRequest512, uss) == 12, "UTS 512-step request steps");
static_assert(sizeof(GgeUtsPhoneRequest512) == 12 + 512 * 56, "UTS 512-step request");
static_assert(offsetof(GgeUtsInstrumentStep, arfcn) == 4 &&
                  offsetof(GgeUtsInstrumentStep, uplinkMHz) == 8 &&
                  offsetof(GgeUtsInstrumentStep, slots) == 16 &&
                  offsetof(GgeUtsInstrumentStep, repeat) == 36,
              "UTS tester step fields");
static_assert(sizeof(GgeUtsInstrumentStep) == 40, "UTS tester step");
static_assert(offsetof(GgeUtsInstrumentBlock, stepCount2) == 2 &&
                  offsetof(GgeUtsInstrumentBlock, channelSweep) == 4 &&
                  offsetof(GgeUtsInstrumentBlock, targetPower) == 8 &&
                  offsetof(GgeUtsInstrumentBlock, repeat_cnt) == 16 &&
                  offsetof(GgeUtsInstrumentBlock, step) == 24,
              "UTS tester block header");
static_assert(sizeof(GgeUtsInstrumentBlock) == 4024, "UTS 100-step tester block");
static_assert(offsetof(GgeUtsInstrumentBlock512, modulation) == 2 &&
                  offsetof(GgeUtsInstrumentBlock512, stepCount2) == 4 &&
                  offsetof(GgeUtsInstrumentBlock512, channelSweep) == 6 &&
                  offsetof(GgeUtsInstrumentBlock512, targetPower) == 8 &&
                  offsetof(GgeUtsInstrumentBlock512, repeat_cnt) == 16 &&
                  offsetof(GgeUtsInstrumentBlock512, step) == 24,
              "UTS 512-step tester block header");
static_assert(sizeof(GgeUtsInstrumentBlock512) == 24 + 512 * 40, "UTS 512-step tester block");
static_assert(sizeof(GgeUtsResultBuffer) == 1608, "UTS result buffer");
static_assert(sizeof(GgeUtsResultBuffer100) == 3208, "UTS 100-step result buffer");
static_assert(sizeof(GgeUtsResultBuffer512) == 16392, "UTS 512-step result buffer");

// The 50-step command takes the phone's older sweep record, whose bytes are those of the
// first 2,812 bytes of a UTS request: a u32 step count over the u8 count, its zero byte and
// the unused GSM450 DC offset, then the four bands' offsets and the steps.
static_assert(sizeof(FdtUlRequest) == sizeof(GgeUtsPhoneRequest50), "50-step request forms");
static_assert(offsetof(FdtUlRequest, bandWords) ==
                  offsetof(GgeUtsPhoneRequest50, apcDcOffset) + sizeof(uint16_t),
              "50-step request DC offsets");
static_assert(offsetof(FdtUlRequest, USS) == offsetof(GgeUtsPhoneRequest50, uss),
              "50-step request steps");
static_assert(sizeof(FdtUlStep) == sizeof(USS), "step forms");

}  // namespace QUORCalibrationLibrary
