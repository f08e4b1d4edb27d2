#pragma once
// The multi-mode RF AFC commands: the single tone a phone sends for the instrument to measure,
// and the Rx AFC in which the phone measures the instrument's CW tone and works out its crystal
// setting itself.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

// The tone at the UL frequency (kHz) with this CAP ID and AFC DAC, at txPower (1/256 dBm).
struct MmrfAfcSingleToneRequest {
    std::uint32_t rat;  // 0 LTE, 1 NR
    std::uint8_t band;  // the band number's low 8 bits
    std::uint8_t reserved[3];
    std::uint32_t ulFrequencyKhz;
    std::uint8_t capId;
    std::uint8_t reserved2;
    std::uint16_t afcDac;
    std::uint8_t enable;  // 1
    std::uint8_t reserved3;
    std::int16_t txPower;
};
static_assert(sizeof(MmrfAfcSingleToneRequest) == 20 &&
                  offsetof(MmrfAfcSingleToneRequest, ulFrequencyKhz) == 8 &&
                  offsetof(MmrfAfcSingleToneRequest, capId) == 12 &&
                  offsetof(MmrfAfcSingleToneRequest, afcDac) == 14 &&
                  offsetof(MmrfAfcSingleToneRequest, enable) == 16 &&
                  offsetof(MmrfAfcSingleToneRequest, txPower) == 18,
              "the multi-mode AFC tone request is 20 bytes");

// The limits the phone holds its Rx AFC result to, and where it listens.
struct MmrfRxAfcCalRequest {
    std::uint32_t rat;  // 0 LTE, 1 NR
    std::uint16_t band;
    std::uint16_t route;          // compensation route or verify index
    std::int16_t dlPower;         // whole dBm x 32
    std::uint16_t initialAfcDac;  // the phone's current one
    std::uint32_t dlFrequencyKhz;
    std::uint8_t minAac;
    std::uint8_t maxAac;
    std::uint16_t minInitialDac;
    std::uint16_t maxInitialDac;
    std::uint8_t reserved[2];
    std::uint32_t minCapId;
    std::uint32_t maxCapId;
    std::uint32_t minCloadFrequency;  // 0 without the cload
    std::uint32_t maxCloadFrequency;
};
static_assert(sizeof(MmrfRxAfcCalRequest) == 40 && offsetof(MmrfRxAfcCalRequest, dlPower) == 8 &&
                  offsetof(MmrfRxAfcCalRequest, dlFrequencyKhz) == 12 &&
                  offsetof(MmrfRxAfcCalRequest, minAac) == 16 &&
                  offsetof(MmrfRxAfcCalRequest, minInitialDac) == 18 &&
                  offsetof(MmrfRxAfcCalRequest, minCapId) == 24 &&
                  offsetof(MmrfRxAfcCalRequest, maxCloadFrequency) == 36,
              "the Rx AFC request is 40 bytes");

// Status 0 is a result; 1 to 6 name the check the phone failed.
struct MmrfRxAfcCalConfirm {
    std::uint32_t reserved;
    std::uint32_t status;
    std::uint8_t aac;
    std::uint8_t slopeStep;  // Hz per DAC step at 900 MHz
    std::uint16_t initialDac;
    std::uint32_t capId;
    std::int32_t cload;
};
static_assert(sizeof(MmrfRxAfcCalConfirm) == 20 && offsetof(MmrfRxAfcCalConfirm, status) == 4 &&
                  offsetof(MmrfRxAfcCalConfirm, aac) == 8 &&
                  offsetof(MmrfRxAfcCalConfirm, initialDac) == 10 &&
                  offsetof(MmrfRxAfcCalConfirm, capId) == 12 &&
                  offsetof(MmrfRxAfcCalConfirm, cload) == 16,
              "the Rx AFC confirm is 20 bytes");

}  // namespace QUORCalibrationLibrary
