#pragma once
// Test control of what the instrument reports of its LTE non-signalling list in its LTE
// specific settings record: the step widths per duplex and bandwidth, the switch and downlink
// sync times, whether it runs lists at all and whether one band may mix modulations.

#include <cstdint>

namespace quorsim {

struct LteNsftInstrumentSettings {
    // By bandwidth: 1.4 MHz, 3 and 5 MHz (one width for both), 10, 15, 20 MHz.
    std::uint8_t fddStepWidthMs[5] = {3, 2, 2, 2, 2};
    std::uint8_t tddStepWidthMs[5] = {10, 10, 10, 10, 10};
    std::uint8_t fddToTddSwitchMs = 10;
    std::uint8_t fddFrequencySwitchMs = 2;
    std::uint8_t tddFrequencySwitchMs = 5;
    std::uint8_t fddBandSwitchMs = 10;
    std::uint8_t tddBandSwitchMs = 15;
    std::uint16_t fddDownlinkSyncMs = 50;
    std::uint16_t tddDownlinkSyncMs = 80;
    std::uint8_t listMode = 1;
    std::uint8_t mixedMcs = 0;
    // How the instrument counts a list plan's route changes (each route a step, or the route
    // gaps as steps), whether one plan keeps to one duplex kind and whether test cases share
    // a plan.
    std::uint8_t routeOverheadA = 0;
    std::uint8_t routeOverheadB = 0;
    std::uint8_t duplexChange = 1;
    std::uint8_t combine = 1;
    // A multi-port instrument drives a list plan's downlink on one Rx port: the diversity port
    // when the plan says it is a diversity plan, else the main Rx port.
    std::uint8_t onePortDownlink = 0;
};

namespace nsft {

void SetLteInstrumentSettings(int handle, const LteNsftInstrumentSettings& settings);
LteNsftInstrumentSettings LteInstrumentSettings(int handle);

}  // namespace nsft
}  // namespace quorsim
