#pragma once
// The uplink fast-hopping calibration plan: what the Tx power items (the companions) arrange
// for one band and modulation and what the uplink fast-hopping item executes. An entry holds
// the phone's step list, the tester's step list and, after execution, the DAC (or PCL) and
// the measured power of every burst in measuring order (slot after slot, step after step).
// A big entry is one packed run of several bands, up to 512 steps.

#include <cstdint>
#include <vector>

#include "platform/gge_uts_records.h"

namespace QUORCalibrationLibrary {

// Result places of an entry and of a big entry.
inline constexpr size_t kUtsEntryResults = 128;
inline constexpr size_t kUtsBigEntryResults = 512;
// The modulations of a plan.
inline constexpr int32_t kUtsGmsk = 0;
inline constexpr int32_t kUtsEpsk = 1;

struct GgeUtsPlanEntry {
    GgeUtsPhoneRequest request{};
    GgeUtsInstrumentBlock instrument{};
    uint16_t dac[kUtsEntryResults] = {};
    double power[kUtsEntryResults] = {};  // d_all_burst_power, dBm
};

struct GgeUtsBigPlanEntry {
    GgeUtsPhoneRequest512 request{};
    GgeUtsInstrumentBlock512 instrument{};
    uint16_t dac[kUtsBigEntryResults] = {};
    double power[kUtsBigEntryResults] = {};
};

// The plan header: band, modulation, math mode, steps, slots per step and repeats.
struct GgeUtsPlanHeader {
    int32_t band = 0;
    int32_t modulation = 0;  // kUtsGmsk or kUtsEpsk
    int32_t mathMode = 0;
    int32_t stepCount = 0;
    int32_t slotCount = 0;
    int32_t repeatCount = 0;

    void CopyHeaderFrom(const GgeUtsPlanHeader& other) { *this = other; }
};

// A band's plan; its entries in arrangement order. Whether a plan is executed at all is
// decided by its list.
struct GgeUtsPlan : GgeUtsPlanHeader {
    std::vector<GgeUtsPlanEntry> entries;
};

// The packed runs of several bands, one big entry per run.
struct GgeUtsBigPlan : GgeUtsPlanHeader {
    std::vector<GgeUtsBigPlanEntry> sElementList512p;
};

}  // namespace QUORCalibrationLibrary
