#pragma once
// What the instrument's C2K specific settings give the C2K fast-hopping items: the most Tx and
// Rx steps one sweep may hold (capped at what the item's phone request holds) and the
// multi-band switch; and, unless the CFG's "USE_USER_INSTRUMENT_CONFIG" asks for its own
// durations (and then "MULTIPLE_BAND" is the switch), the instrument's Rx-ready, step and
// retune durations for the run's instrument type. Instrument type 0 never shares a sweep.

#include <cstdint>
#include <functional>

#include "foundation/config/config_rows.h"
#include "platform/instrument_c2k_fhc_records.h"

namespace QUORCalibrationLibrary {

struct C2kFhcSweepLimits {
    uint32_t maxTxSteps = 0;
    uint32_t maxRxSteps = 0;
    uint32_t multiBand = 0;
};

// `useDurations` takes the instrument's durations; durations the request's 16-bit
// microseconds cannot hold fail with 1002 before it is called.
C2kFhcSweepLimits ApplyC2kFhcSpecificSettings(
    const S_VANTIX_C2K_SPECIFIC_SETTINGS_T& settings, uint32_t capacity, uint32_t instrumentType,
    ConfigReader& reader, CQuorErrorStatus& status,
    const std::function<void(uint16_t rxReadyUs, double stepMs, double retuneMs)>& useDurations);

}  // namespace QUORCalibrationLibrary
