#pragma once
// One "LTE NSFT Test Case_<n>" section of the LTE NSFT test base: band and frequencies, power
// margins, modulation, and the TX and RX parts as a step list or a power sweep.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"
#include "nsft/lte/lte_nsft_base_common_config.h"
#include "nsft/lte/lte_nsft_base_rules.h"
#include "nsft/lte/lte_nsft_cfg_compatibility_agent.h"
#include "target/mmrf_adjusted_tx_power_agent.h"

namespace QUORCalibrationLibrary {

struct LteNsftBaseTxPart {
    uint8_t stepCount = 0;
    // Step list: maps of Tx power, EVM, ACLR, SEM, flatness, gain error, phase error.
    std::array<std::array<uint8_t, lte_nsft_base::kMaxTxSteps>, 7> maps{};
    std::array<uint8_t, lte_nsft_base::kMaxTxSteps> rbOffset{};
    std::array<uint8_t, lte_nsft_base::kMaxTxSteps> rbLength{};  // 255: full allocation
    std::array<float, lte_nsft_base::kMaxTxSteps> uplinkPower{};
    // Sweep.
    uint8_t rbOffset1 = 0, rbLength1 = 0, rbOffset2 = 0, rbLength2 = 0, rbChangeStep = 0;
    float start = 0, step = 0, end = 0;
};

struct LteNsftBaseRxPart {
    uint8_t stepCount = 0;
    // BER, RSRP, RSRQ, RSSI maps.
    std::array<std::array<uint8_t, lte_nsft_base::kMaxRxSteps>, 4> maps{};
    std::array<float, lte_nsft_base::kMaxRxSteps> downlinkPower{}, mainPower{}, divPower{};
    float start = 0, step = 0, end = 0;  // sweep
};

struct LteNsftBaseTestCase {
    uint16_t number = 0;    // the section number, 1 to 300, never wrapped to a byte
    uint8_t operation = 0;  // 0 step list, 1 power sweep
    bool fdd = false;
    uint8_t bandIndex = 0;
    uint16_t bandNumber = 0;
    uint8_t mcs = 0;
    uint8_t signalPath = 0;
    uint8_t rxMeasurementBandwidth = 2;
    // The Tx bandwidth codes the case is measured at (of those the common settings measure).
    // Empty when no generation read them: every common bandwidth then.
    std::vector<uint8_t> txMeasurementBandwidths;
    uint16_t downlinkFrequency = 0;  // 100 kHz
    // The block of eight Rx routes of the band the case covers (8 x group on); the extra cases of
    // a band with more routes than one block holds have their own.
    uint8_t rxRouteGroup = 0;
    uint16_t uplinkFrequency = 0;
    uint8_t requestOption = 0;  // 0 step list, 1 sweep
    float upperMargin = 0, lowerMargin = 0;
    std::array<float, lte_nsft_base::kMaxTxSteps> upperMargins{}, lowerMargins{};
    bool upperPerStep = false, lowerPerStep = false;
    LteNsftBaseTxPart tx;
    LteNsftBaseRxPart rx;
};

struct LteNsftBaseCaseSources {
    TIniFile* cfg;
    CLteNsftCfgCompatibilityAgent* agent;
    CMmrfAdjustedTxPowerAgent* powerAgent;
    std::function<uint8_t(uint16_t)> bandIndexOfNumber;  // above 254: not the phone's
    std::function<bool(uint8_t)> isFdd;
    const LteNsftCommonConfig* common;
    uint32_t logId;
};

// What a test adds to the reading of each case; either may be empty.
struct LteNsftBaseCaseHooks {
    // The case's own Tx bandwidths, read before its Tx steps.
    std::function<void(const std::string& section, LteNsftBaseTestCase&)> txBandwidths;
    // Each case once it is in the list, before the next section is read.
    std::function<void(const LteNsftBaseTestCase&)> taken;
};

// Reads section "LTE NSFT Test Case_<number>". An unknown band or a per-band margin key left in
// the section fails 1002; a sweep whose points do not fit its table fails 1002 as well.
LteNsftBaseTestCase ReadLteNsftBaseTestCase(ConfigReader& reader,
                                            const LteNsftBaseCaseSources& from, uint16_t number,
                                            CQuorErrorStatus& status,
                                            const LteNsftBaseCaseHooks& hooks = {});

// Every "LTE NSFT Test Case_<n>" section from 1 to 300 that exists and that the filter names
// (an empty filter names all), in section order or, with `sort`, FDD first by band number.
std::vector<LteNsftBaseTestCase> ReadLteNsftBaseTestCases(ConfigReader& reader,
                                                          const LteNsftBaseCaseSources& from,
                                                          const std::vector<uint32_t>& filter,
                                                          bool sort, CQuorErrorStatus& status,
                                                          const LteNsftBaseCaseHooks& hooks = {});

}  // namespace QUORCalibrationLibrary
