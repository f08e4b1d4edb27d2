/*
 * Picks a burst's sub-band weight by ARFCN and nominal PCL power, then scales it to a factor.
 */
#include "bench/gsm/epsk_subband_weights.h"

namespace quorsim {

// PCL 5 gives 33 dBm in bands up to 2 and 20 dBm above.
int NominalPclPowerDbm(int band, int pcl) {
    return band <= 2 ? 43 - 2 * pcl : 30 - 2 * pcl;
}

std::optional<std::uint16_t> EpskSubbandWeightField(const EpskSubbandTable& table, int band,
                                                    std::uint32_t arfcn, int pcl) {
    // The last entry carries the TX AFC DAC offset in its mid level: never a sub-band.
    for (std::size_t s = 0; s + 1 < table.size(); ++s) {
        const QUORCalibrationLibrary::EpskSubband& entry = table[s];
        // A negative limit ends the list; later entries are ignored.
        if (entry.maxArfcn < 0) {
            break;
        }
        // The first entry whose limit reaches the ARFCN wins, so limits must ascend.
        if (arfcn > static_cast<std::uint32_t>(entry.maxArfcn)) {
            continue;
        }
        // A power equal to the mid level takes the low weight.
        const bool high = NominalPclPowerDbm(band, pcl) > entry.midLevel;
        return static_cast<std::uint16_t>(high ? entry.highWeight : entry.lowWeight);
    }
    return std::nullopt;
}

double EpskSubbandWeight(const EpskSubbandTable& table, int band, std::uint32_t arfcn, int pcl) {
    const std::uint16_t weight = EpskSubbandWeightField(table, band, arfcn, pcl).value_or(0);
    // 8192 gives 0.5.
    return weight == 0 ? 1.0 : weight / 16384.0;
}

}  // namespace quorsim
