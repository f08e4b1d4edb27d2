#include "items/lte/lte_path_loss_limits.h"

#include <string>

#include "foundation/config/config_rows.h"
#include "items/base/lte/lte_config_rows.h"

namespace QUORCalibrationLibrary {

LtePathLossLimits::Keys LtePathLossLimits::Plain() {
    return {lte_rows::kMaxRxLoss,  lte_rows::kMaxRxdLoss,     lte_rows::kMinRxLoss,
            lte_rows::kMinRxdLoss, lte_rows::kDefaultMaxLoss, lte_rows::kDefaultMinLoss};
}

LtePathLossLimits::Keys LtePathLossLimits::Ncca() {
    return {lte_rows::kMaxNccaRxLoss,      lte_rows::kMaxNccaRxdLoss,
            lte_rows::kMinNccaRxLoss,      lte_rows::kMinNccaRxdLoss,
            lte_rows::kDefaultMaxNccaLoss, lte_rows::kDefaultMinNccaLoss};
}

void LtePathLossLimits::ReadBand(ConfigReader& reader, uint8_t bandIndex, uint16_t bandNumber) {
    if (bandIndex >= m_bands.size()) {
        return;
    }
    const std::string name = std::to_string(bandNumber);
    const std::string maxText = reader.Raw(m_keys.maxMain, name.c_str());
    const std::string minText = reader.Raw(m_keys.minMain, name.c_str());
    Band& band = m_bands[bandIndex];
    const struct {
        const ConfigRow& row;
        const char* fallback;
        double (&limits)[kLtePathLossFrequencies];
    } lists[] = {{m_keys.maxMain, m_keys.defaultMax, band.maxMain},
                 {m_keys.maxDiversity, maxText.c_str(), band.maxDiversity},
                 {m_keys.minMain, m_keys.defaultMin, band.minMain},
                 {m_keys.minDiversity, minText.c_str(), band.minDiversity}};
    for (const auto& list : lists) {
        const auto values =
            reader.RealListOver(list.row, name.c_str(), kLtePathLossFrequencies, list.fallback);
        for (size_t f = 0; f < values.size() && f < kLtePathLossFrequencies; ++f) {
            list.limits[f] = values[f];
        }
    }
}

const LtePathLossLimits::Band& LtePathLossLimits::Of(uint8_t bandIndex) const {
    static const Band kUnread{};
    return bandIndex < m_bands.size() ? m_bands[bandIndex] : kUnread;
}

}  // namespace QUORCalibrationLibrary
