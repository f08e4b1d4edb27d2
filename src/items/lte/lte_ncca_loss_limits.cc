#include "items/lte/lte_ncca_loss_limits.h"

#include <string>

#include "items/base/config_rows.h"
#include "items/base/lte/lte_config_rows.h"

namespace QUORCalibrationLibrary {

void LteNccaLossLimits::ReadBand(ConfigReader& reader, uint8_t bandIndex, uint16_t bandNumber) {
    const std::string name = std::to_string(bandNumber);
    const std::string maxText = reader.Raw(lte_rows::kMaxNccaRxLoss, name.c_str());
    const std::string minText = reader.Raw(lte_rows::kMinNccaRxLoss, name.c_str());
    const struct {
        const ConfigRow& row;
        const char* fallback;
        double (&limits)[kLteBandIndexLimit][kLtePathLossFrequencies];
    } lists[] = {{lte_rows::kMaxNccaRxLoss, lte_rows::kDefaultMaxNccaLoss, maxMain},
                 {lte_rows::kMaxNccaRxdLoss, maxText.c_str(), maxDiversity},
                 {lte_rows::kMinNccaRxLoss, lte_rows::kDefaultMinNccaLoss, minMain},
                 {lte_rows::kMinNccaRxdLoss, minText.c_str(), minDiversity}};
    for (const auto& list : lists) {
        const auto values =
            reader.RealListOver(list.row, name.c_str(), kLtePathLossFrequencies, list.fallback);
        for (size_t f = 0; f < values.size() && f < kLtePathLossFrequencies; ++f) {
            list.limits[bandIndex][f] = values[f];
        }
    }
}

}  // namespace QUORCalibrationLibrary
