#pragma once
// The common configuration of the LTE NSFT test base: the switches and limits of
// "LTE NSFT Common Settings", the instrument's timing and step widths (or the user's own), and
// the per-band TX power margins. Read once before the first try; the tests only read it.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/config/config_rows.h"
#include "items/base/common_interface.h"
#include "nsft/lte/lte_nsft_base_rules.h"
#include "nsft/lte/lte_nsft_cfg_compatibility_agent.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kLteNsftInstrumentRecordSize = 60;
inline constexpr size_t kLteNsftBandSlots = 64;

// The tester's timing and step widths, passed on to it unchanged. Step widths are indexed by
// bandwidth index (1.4, 3, 5, 10, 15, 20 MHz).
struct LteNsftInstrumentTiming {
    uint8_t fddToTddSwitchTime = 0;
    uint8_t fddFrequencySwitchTime = 0;
    uint8_t tddFrequencySwitchTime = 0;
    uint8_t fddBandSwitchTime = 0;
    uint8_t tddBandSwitchTime = 0;
    uint16_t fddDownlinkSyncTime = 0;
    uint16_t tddDownlinkSyncTime = 0;
    std::array<uint8_t, 6> fddTxStepWidth{};
    std::array<uint8_t, 6> tddTxStepWidth{};
    bool listModeSupport = false;
    bool mixedMcsPerBandSupport = false;
};

// The instrument's 60-byte specific-settings record as the LTE NSFT test reads it (bytes 37 to
// 57; the byte of 3 MHz serves 5 MHz as well).
LteNsftInstrumentTiming DecodeLteNsftInstrumentSettings(
    const uint8_t (&record)[kLteNsftInstrumentRecordSize]);

// With "USE_USER_INSTRUMENT_CONFIG" 1 the user's timing replaces the instrument's (mixed MCS
// support stays the instrument's); answers whether it did.
bool ReadUserInstrumentTiming(ConfigReader& reader, LteNsftInstrumentTiming& timing);

// Asks the instrument for its timing, then lets the user's replace it. The instrument's answer
// is checked: a failed query would leave every timing 0 and list mode off without a word.
// With the user's timing configured, a failed query only warns (the user's values stand;
// mixed MCS support stays off).
LteNsftInstrumentTiming QueryLteNsftInstrumentTiming(ICommonInterface& item, ConfigReader& reader);

struct LteNsftCommonConfig {
    uint32_t coexistenceTestMode = 0;
    std::vector<uint8_t> txMeasurementBandwidths;  // at most 3
    uint8_t rxMeasurementBandwidth = 2;
    uint8_t cellId = 0;
    double downlinkSyncPowerDbm = -50.0;
    std::array<double, 3> berLimit{};  // both paths, main, diversity (the path mode's order)
    double rsrqMax = -3.0;
    double rsrqMin = -500.0;
    double rsrpDeltaRange = 3.0;
    double rssiDeltaRange = 5.0;
    uint32_t rxMeasurementCount = 10;
    bool skipRxdCheck = false;
    bool skipAllChecks = false;
    uint32_t berTestBlocks = 250;
    bool sortTestCases = true;
    lte_nsft_base::RxPathEnables rxPaths{true, false, false};
    // TX limits.
    std::array<double, 4> maxEvm{};  // QPSK, 16QAM, 64QAM, 256QAM
    double frequencyErrorMax = 0.1, frequencyErrorMin = -0.1;
    double iqOffsetMax = -20.0, iqOffsetMin = -500.0;
    double magnitudeErrorMax = 10.0, magnitudeErrorMin = 0.0;
    double phaseErrorMax = 3.0, phaseErrorMin = -3.0;
    // Lower and upper EUTRA, UTRA1, UTRA2, in that order.
    std::array<double, 6> aclrMax{}, aclrMin{};
    std::array<double, 4> semMax{}, semMin{};
    // RP1, RP2, RP12, RP21.
    std::array<double, 4> flatnessMax{}, flatnessMin{};
    double txPowerDeltaRange = 1.0;
    // Per band index: the band's own TX power margins, when both are configured.
    std::array<double, kLteNsftBandSlots> bandDeltaHigh{}, bandDeltaLow{};
    std::array<bool, kLteNsftBandSlots> bandDeltaPresent{};
};

struct LteNsftCommonSources {
    TIniFile* cfg;
    CLteNsftCfgCompatibilityAgent* agent;
    // The band number of a band index, 65535 for an index the phone does not have.
    std::function<uint16_t(uint8_t)> bandNumberOfIndex;
    bool twoPortNsft;
    uint32_t logId;
};

// Reads everything but the instrument's timing. An incomplete per-band margin pair fails with
// 1001 naming the missing key; a value outside its row fails with 1002.
LteNsftCommonConfig ReadLteNsftCommonConfig(ConfigReader& reader, const LteNsftCommonSources& from,
                                            CQuorErrorStatus& status);

}  // namespace QUORCalibrationLibrary
