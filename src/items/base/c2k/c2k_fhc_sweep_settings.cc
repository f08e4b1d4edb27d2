#include "items/base/c2k/c2k_fhc_sweep_settings.h"

#include <algorithm>

#include "items/base/c2k/mmc2k_tx_config_rows.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr int32_t kInvalidCfgValue = 1002;
constexpr uint32_t kLongestDurationMs = 65;
constexpr uint32_t kLongestRxReadyUs = 65535;

}  // namespace

C2kFhcSweepLimits ApplyC2kFhcSpecificSettings(
    const S_VANTIX_C2K_SPECIFIC_SETTINGS_T& settings, uint32_t capacity, uint32_t instrumentType,
    ConfigReader& reader, CQuorErrorStatus& status,
    const std::function<void(uint16_t rxReadyUs, double stepMs, double retuneMs)>& useDurations) {
    C2kFhcSweepLimits limits;
    limits.maxTxSteps = std::min(settings.word[3], capacity);
    limits.maxRxSteps = std::min(settings.word[2], capacity);
    limits.multiBand = settings.word[4];
    if (!reader.Flag(mmc2k_tx_rows::kUseUserInstrumentConfig)) {
        if (settings.word[5] > kLongestRxReadyUs || settings.word[6] > kLongestDurationMs ||
            settings.word[7] > kLongestDurationMs) {
            status.SetError(kInvalidCfgValue,
                            "VANTIX_C2K_GET_SpecificSettings_r: durations beyond the plan's 16-bit "
                            "microseconds");
            throw status;
        }
        useDurations(static_cast<uint16_t>(settings.word[5]), static_cast<double>(settings.word[6]),
                     static_cast<double>(settings.word[7]));
    } else {
        limits.multiBand = reader.Flag(mmc2k_tx_rows::kMultipleBand) ? 1 : 0;
    }
    if (instrumentType == 0) {
        limits.multiBand = 0;
    }
    return limits;
}

}  // namespace QUORCalibrationLibrary
