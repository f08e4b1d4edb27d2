// The path-loss limits of the LTE Rx items: per band index and frequency, the lowest and the
// highest loss of the main and the diversity path. One set holds the plain limits, another the
// NCCA limits of the carrier-aggregation items; each reads its own four keys.
#pragma once

#include <cstddef>
#include <cstdint>

#include "items/lte/route_records.h"
#include "platform/quor_core_lte_rx_records.h"
#include "target/lte_band_records.h"

namespace QUORCalibrationLibrary {

class ConfigReader;
struct ConfigRow;

class LtePathLossLimits {
  public:
    // The four keys of the lists (each keyed by the band number) and the main lists' defaults.
    struct Keys {
        const ConfigRow& maxMain;
        const ConfigRow& maxDiversity;
        const ConfigRow& minMain;
        const ConfigRow& minDiversity;
        const char* defaultMax;
        const char* defaultMin;
    };
    static Keys Plain();
    static Keys Ncca();

    explicit LtePathLossLimits(const Keys& keys) : m_keys(keys) {}

    // Reads one band's four lists. A diversity list the file leaves out takes the main path's
    // text, the main lists their defaults. Only the bands read hold their limits (a phone
    // calibrates a few of the 64 band indices); a band index past the tables is not held.
    void ReadBand(ConfigReader& reader, uint8_t bandIndex, uint16_t bandNumber);

    // 0.0 for a band that was not read, as for a frequency the list does not reach.
    double Minimum(uint8_t bandIndex, size_t k, bool diversity) const {
        const Band& band = Of(bandIndex);
        return k < kLtePathLossFrequencies ? (diversity ? band.minDiversity : band.minMain)[k]
                                           : 0.0;
    }
    double Maximum(uint8_t bandIndex, size_t k, bool diversity) const {
        const Band& band = Of(bandIndex);
        return k < kLtePathLossFrequencies ? (diversity ? band.maxDiversity : band.maxMain)[k]
                                           : 0.0;
    }

  private:
    struct Band {
        double maxMain[kLtePathLossFrequencies];
        double minMain[kLtePathLossFrequencies];
        double maxDiversity[kLtePathLossFrequencies];
        double minDiversity[kLtePathLossFrequencies];
    };
    const Band& Of(uint8_t bandIndex) const;

    Keys m_keys;
    RouteRecords<Band> m_bands{kLteBandIndexLimit};
};

}  // namespace QUORCalibrationLibrary
