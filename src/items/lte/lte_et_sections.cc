#include "items/lte/lte_et_sections.h"

#include <cstdio>

namespace QUORCalibrationLibrary {

namespace {

// [path][CA index above 0]
constexpr const char* kEtSections[4][2] = {
    {"LTE BAND%d ET", "LTE BAND%d Route CA%d ET"},
    {"LTE BAND%d FILTER ET", "LTE BAND%d Route CA%d FILTER ET"},
    {"LTE BAND%d CCA ET", "LTE BAND%d Route CA%d CCA ET"},
    {"LTE BAND%d CCA FILTER ET", "LTE BAND%d Route CA%d CCA FILTER ET"}};

}  // namespace

std::string LteEtSectionName(uint16_t band, uint32_t caIndex, uint32_t path) {
    char text[96];
    const char* const* row = kEtSections[path < 4 ? path : 0];
    if (caIndex == 0) {
        std::snprintf(text, sizeof text, row[0], band);
    } else {
        std::snprintf(text, sizeof text, row[1], band, static_cast<int>(caIndex - 1));
    }
    return text;
}

std::string LteEtKey(const char* format, int first, int second) {
    char text[64];
    if (second < 0) {
        std::snprintf(text, sizeof text, format, first);
    } else {
        std::snprintf(text, sizeof text, format, first, second);
    }
    return text;
}

}  // namespace QUORCalibrationLibrary
