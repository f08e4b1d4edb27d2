#pragma once
// Records of the instrument's multi-mode RF fast-hopping step form: the instruction (a flat
// list of 40-byte steps the instrument plays in order) and its result per step.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

enum FhcStepType : uint32_t { kFhcStepTx = 0, kFhcStepRx = 1, kFhcStepSwitch = 2 };

inline constexpr std::size_t kFhcStepPorts = 8;

// A Tx step: the instrument measures the phone's power at `frequencyKhz` on `port`; `powerDbm`
// is the power the step expects. Durations are milliseconds.
struct FhcTxStep {
    uint32_t type;
    uint32_t reserved;
    uint8_t port;
    uint8_t reserved2[3];
    uint32_t frequencyKhz;
    double powerDbm;
    uint8_t durationMs;
    uint8_t reserved3[15];
};
// An Rx step: the generator sends `powerDbm` at `frequencyKhz` on each listed port (one per
// antenna path).
struct FhcRxStep {
    uint32_t type;
    uint32_t reserved;
    uint8_t portCount;
    uint8_t port[kFhcStepPorts];
    uint8_t reserved2[3];
    uint32_t frequencyKhz;
    double powerDbm;
    uint8_t durationMs;
    uint8_t reserved3[3];
    float timeOffset;
};
struct FhcSwitchStep {
    uint32_t type;
    uint32_t reserved;
    uint8_t durationMs;
    uint8_t reserved2[31];
};
union FhcInstrumentStep {
    uint32_t type;
    FhcTxStep tx;
    FhcRxStep rx;
    FhcSwitchStep portSwitch;
};
static_assert(sizeof(FhcTxStep) == 40 && sizeof(FhcRxStep) == 40 && sizeof(FhcSwitchStep) == 40,
              "instrument steps are 40 bytes");
static_assert(sizeof(FhcInstrumentStep) == 40, "instrument step is 40 bytes");
static_assert(offsetof(FhcTxStep, frequencyKhz) == 12 && offsetof(FhcTxStep, powerDbm) == 16 &&
                  offsetof(FhcTxStep, durationMs) == 24,
              "Tx step layout");
static_assert(offsetof(FhcRxStep, port) == 9 && offsetof(FhcRxStep, frequencyKhz) == 20 &&
                  offsetof(FhcRxStep, powerDbm) == 24 && offsetof(FhcRxStep, durationMs) == 32 &&
                  offsetof(FhcRxStep, timeOffset) == 36,
              "Rx step layout");

struct FhcInstruction {
    uint8_t ratIndex;  // 0 LTE, 1 NR
    uint8_t isSwitchPortMode;
    uint8_t reserved[2];
    int32_t stepCount;
    FhcInstrumentStep* steps;
};
static_assert(sizeof(FhcInstruction) == 16 && offsetof(FhcInstruction, steps) == 8,
              "instruction: head and step pointer");

// One result per instrument step: kind 0 marks a Tx measurement (dBm).
struct FhcResultItem {
    uint32_t kind;
    uint32_t reserved;
    double measuredDbm;
};
static_assert(sizeof(FhcResultItem) == 16, "result item is 16 bytes");

// The caller sets `count` and allocates the items; the instrument fills them and answers in
// `count` how many it filled.
struct FhcResult {
    uint32_t count;
    uint32_t reserved;
    FhcResultItem* items;
};
static_assert(sizeof(FhcResult) == 16 && offsetof(FhcResult, items) == 8, "result: count, items");

}  // namespace QUORCalibrationLibrary
