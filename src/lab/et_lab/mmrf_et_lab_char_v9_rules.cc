#include "lab/et_lab/mmrf_et_lab_char_v9_rules.h"

#include <cstdio>

namespace QUORCalibrationLibrary {

const char* EtLabCharGeneralSection(bool lte) {
    return lte ? "LTE ET Lab Tool General Settings" : "NR ET Lab Tool General Settings";
}

ConfigRow EtLabCharBandsRow(bool lte) {
    return InSection(WithKey(kEtLabCharBandsRow, lte ? "LTE_BAND" : "NR_BAND"),
                     EtLabCharGeneralSection(lte));
}

std::vector<std::string> EtLabGainDispersionRows(bool lte, const EtV9BwInfo& info,
                                                 const MmrfEtV9DispersionRecord* record) {
    constexpr double kQ5 = 0.03125;
    std::vector<std::string> rows;
    const char* rat = lte ? "LTE" : "NR";
    for (size_t s = 0; s < kEtV9DispersionSubBands; ++s) {
        char line[160];
        if (record != nullptr && record->valid != 0) {
            std::snprintf(line, sizeof line, "%s, %d, %d, %d, %d, %f, %f, %f", rat, info.band,
                          info.cid, static_cast<int>(info.bwIdxInCid), static_cast<int>(s),
                          record->dispersion1[s] * kQ5, record->dispersion2[s] * kQ5,
                          record->peaking[s] * kQ5);
        } else {
            std::snprintf(line, sizeof line, "%s, %d, %d, %d, %d, %d, %d, %d", rat, info.band,
                          info.cid, static_cast<int>(info.bwIdxInCid), static_cast<int>(s), 999,
                          999, 999);
        }
        rows.push_back(line);
    }
    return rows;
}

}  // namespace QUORCalibrationLibrary
