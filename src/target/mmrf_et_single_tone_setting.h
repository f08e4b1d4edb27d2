#pragma once
// MmrfEtSingleToneSetting: the single-tone and PA-gain-adjust settings of one ET item, read
// from the item's own configuration section. The PA gain adjust table is the item's to fill;
// reading the section leaves it alone.

#include <cstddef>
#include <cstdint>

#include "foundation/ini/ini_file.h"

namespace QUORCalibrationLibrary {

struct MmrfEtSingleToneSetting {
    static constexpr size_t kReservedSize = 62;
    static constexpr size_t kPaGainAdjustTableSize = 4816;

    // Every field zero.
    void Clear();
    // Reads every key of the section, each falling back on its default when missing; the
    // two flags are true when their text holds a "Y" anywhere. A null reader gives the
    // defaults.
    void Read(TIniFile* cfg, const char* section);

    uint32_t txDurationMs = 0;
    double txPowerDbm = 0.0;
    double refTxPowerHighDbm = 0.0;
    double refTxPowerMiddleDbm = 0.0;
    double refTxPowerLowDbm = 0.0;
    bool paGainAdjustment = false;
    bool txWarmUp = false;
    uint8_t reserved[kReservedSize] = {};
    uint8_t paGainAdjustTable[kPaGainAdjustTableSize] = {};
    uint32_t bypassEtmPaGainAdjustBitmap = 0;
    double paGainAdjustTargetPowerLevel = 0.0;
    double paGainAdjustPaSupplyVoltage = 0.0;
};

static_assert(offsetof(MmrfEtSingleToneSetting, reserved) == 42, "flags end at byte 42");
static_assert(offsetof(MmrfEtSingleToneSetting, paGainAdjustTable) == 104,
              "the table follows the reserved bytes");
static_assert(offsetof(MmrfEtSingleToneSetting, bypassEtmPaGainAdjustBitmap) == 4920,
              "the bypass bitmap follows the table");
static_assert(sizeof(MmrfEtSingleToneSetting) == 4944, "record size");

}  // namespace QUORCalibrationLibrary
