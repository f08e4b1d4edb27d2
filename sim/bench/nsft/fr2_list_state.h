#pragma once
// The NR FR2 list mode's state: per DUT the instrument's presetting, the OTA losses in force
// for its lists, the list it started and what its Tx steps measured; per phone the list timing.

#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "platform/instrument_records.h"
#include "platform/quor_core_records.h"

namespace quorsim {

struct Fr2ListStep {
    std::uint32_t type = 0;
    double widthMs = 0.0;
    std::optional<QUORCalibrationLibrary::NrFr2TradTxStepConfig> tx;
    std::optional<QUORCalibrationLibrary::NrFr2ListRxConfig> rx;
    std::optional<std::uint32_t> frequencyKhz;
};

struct Fr2ListInstrument {
    std::optional<QUORCalibrationLibrary::NrFr2ListPreSetting> preSetting;
    std::map<std::tuple<int, int, int, int>, double> lossInForce;  // (band, head, pol, direction)
    std::vector<Fr2ListStep> steps;
    bool started = false;
    bool ran = false;
    std::vector<std::optional<QUORCalibrationLibrary::NrFr2TradTxResult>> measured;  // by step
};

// The phone's list timing until the library sets its own.
struct Fr2ListTiming {
    std::uint32_t freqTuningTimeMs = 10;
    std::uint32_t txStepWidthMs = 10;
};

}  // namespace quorsim
