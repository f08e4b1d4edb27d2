/*
 * Fetches the LTE band list from the source that fits the modem generation and finds a band's
 * position in it.
 */
#include "target/lte_band_records.h"

#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {

bool QueryLteBandList(IItemHandle& handle, uint8_t generation, const MmrfRfCapabilityTables* tables,
                      std::vector<MmrfBandRecord>* bands) {
    bands->clear();
    if (generation == 5) {
        // Generation 5 without tables still succeeds, with an empty list.
        if (tables != nullptr) {
            *bands = tables->bands;
        }
        return true;
    }
    if (generation == 6 || generation == 7) {
        return QueryLteDynamicMdConfig(handle, 0, bands);
    }
    return false;
}

uint8_t FindLteBandPosition(const std::vector<MmrfBandRecord>& bands, uint16_t band) {
    // Stopping at 255 keeps a real position distinct from the invalid value.
    for (size_t i = 0; i < bands.size() && i < kLteBandIndexInvalid; ++i) {
        if (bands[i].band == band) {
            return static_cast<uint8_t>(i);
        }
    }
    return kLteBandIndexInvalid;
}

}  // namespace QUORCalibrationLibrary
