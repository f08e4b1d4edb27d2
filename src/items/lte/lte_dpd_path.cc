/*
 * Maps a path number to its log name, band-list parser and phone switch, so that items need no
 * path cases of their own.
 */
#include "items/lte/lte_dpd_path.h"

namespace QUORCalibrationLibrary {

const char* LteDpdPathName(uint16_t path) {
    switch (path) {
        case LTE_DPD_MODE_HRM:
            return "HRM";
        case LTE_DPD_MODE_FILTER:
            return "FILTER";
        default:
            return "NORMAL";
    }
}

void ParseLteDpdBandsOfPath(ILteDpdInterface& item, uint16_t path) {
    switch (path) {
        case LTE_DPD_MODE_HRM:
            item.ParseLteDpdHrmCalibrationBandConfig();
            break;
        case LTE_DPD_MODE_FILTER:
            item.ParseLteDpdFilterModeCalibrationBandConfig();
            break;
        // Any number other than the HRM and filter ones counts as the normal path, as in
        // LteDpdPathName.
        default:
            item.ParseLteDpdCalibrationBandConfig("LTE DPD");
            break;
    }
}

void SwitchToLteDpdPath(ILteDpdInterface& item, uint16_t path) {
    // The normal path sends no command.
    if (path == LTE_DPD_MODE_HRM) {
        item.SetHrmFlag();
    } else if (path == LTE_DPD_MODE_FILTER) {
        item.SetFilterModeFlag();
    }
}

}  // namespace QUORCalibrationLibrary
