// The NCCA path-loss limits of the carrier-aggregation Rx items: per band index and frequency, for
// the main and the diversity path.
#pragma once

#include <cstddef>
#include <cstdint>

#include "items/base/lte/lte_band_records.h"
#include "platform/quor_core_lte_rx_records.h"

namespace QUORCalibrationLibrary {

class ConfigReader;

struct LteNccaLossLimits {
    double maxMain[kLteBandIndexLimit][kLtePathLossFrequencies] = {};
    double minMain[kLteBandIndexLimit][kLtePathLossFrequencies] = {};
    double maxDiversity[kLteBandIndexLimit][kLtePathLossFrequencies] = {};
    double minDiversity[kLteBandIndexLimit][kLtePathLossFrequencies] = {};

    // Reads one band's four lists, keyed by its band number. A diversity list the file leaves out
    // takes the main path's text, the main lists their defaults.
    void ReadBand(ConfigReader& reader, uint8_t bandIndex, uint16_t bandNumber);

    double Minimum(uint8_t bandIndex, size_t k, bool diversity) const {
        return diversity ? minDiversity[bandIndex][k] : minMain[bandIndex][k];
    }
    double Maximum(uint8_t bandIndex, size_t k, bool diversity) const {
        return diversity ? maxDiversity[bandIndex][k] : maxMain[bandIndex][k];
    }
};

}  // namespace QUORCalibrationLibrary
