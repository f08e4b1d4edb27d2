#include "items/base/wcdma/wcdma_agc_check_range_interface.h"

#include <cstdio>

namespace QUORCalibrationLibrary {
namespace {
constexpr size_t kKeySize = 100;
const char kDefaultMaxRxLoss[] =
    "3.000,3.000,3.000,3.000,3.000,3.000,3.000,3.000,3.000,3.000,3.000,3.0000,3.000,3.000,"
    "3.000,";
const char kDefaultMinRxLoss[] =
    "-3.000,-3.000,-3.000,-3.000,-3.000,-3.000,-3.000,-3.000,-3.000,-3.000,-3.000,-3.0000,"
    "-3.000,-3.000,-3.0000,";

std::string PrintRow(TIniFile* ini, const double row[kWcdmaRxLossSteps]) {
    char* text = nullptr;
    ini->DoubleArrayToString(&text, row, static_cast<int>(kWcdmaRxLossSteps), ',', 3);
    return text != nullptr ? std::string(text) : std::string();
}
}  // namespace

IWcdmaAgcCheckRangeInterface::IWcdmaAgcCheckRangeInterface() = default;
IWcdmaAgcCheckRangeInterface::~IWcdmaAgcCheckRangeInterface() = default;

void IWcdmaAgcCheckRangeInterface::ParseRangeValues(TIniFile* ini, const std::string& text,
                                                    double row[kWcdmaRxLossSteps]) {
    double values[kWcdmaRxLossSteps] = {};
    const int count =
        ini->StringToDoubleArray(text.c_str(), values, static_cast<int>(kWcdmaRxLossSteps));
    if (count == 1) {
        for (uint32_t step = 0; step < kWcdmaRxLossSteps; ++step) {
            row[step] = values[0];
        }
        return;
    }
    for (int step = 0; step < count && step < static_cast<int>(kWcdmaRxLossSteps); ++step) {
        row[step] = values[step];
    }
}

void IWcdmaAgcCheckRangeInterface::ReadRow(TIniFile* ini, const char* section,
                                           const char* keyFormat, uint32_t band,
                                           const std::string& fallback,
                                           double row[kWcdmaRxLossSteps]) {
    char key[kKeySize] = {};
    if (std::snprintf(key, sizeof key, keyFormat, band) < 0) {
        key[0] = '\0';
    }
    ParseRangeValues(ini, ini->ReadString(section, key, fallback.c_str()), row);
}

void IWcdmaAgcCheckRangeInterface::ParseRxLossRange(TIniFile* ini, const char* section) {
    for (uint32_t band = 1; band <= kWcdmaBandCount; ++band) {
        ReadRow(ini, section, "BAND%u_MAX_RX_LOSS", band, kDefaultMaxRxLoss, m_maxRxLoss[band - 1]);
        ReadRow(ini, section, "BAND%u_MIN_RX_LOSS", band, kDefaultMinRxLoss, m_minRxLoss[band - 1]);
    }
}

void IWcdmaAgcCheckRangeInterface::ParsePathRxLossRange(TIniFile* ini, const char* section) {
    for (uint32_t band = 1; band <= kWcdmaBandCount; ++band) {
        const uint32_t i = band - 1;
        const std::string maxRow = PrintRow(ini, m_maxRxLoss[i]);
        const std::string minRow = PrintRow(ini, m_minRxLoss[i]);
        ReadRow(ini, section, "BAND%u_MAX_PRX_LOSS", band, maxRow, m_maxPrxLoss[i]);
        ReadRow(ini, section, "BAND%u_MAX_DRX_LOSS", band, maxRow, m_maxDrxLoss[i]);
        ReadRow(ini, section, "BAND%u_MIN_PRX_LOSS", band, minRow, m_minPrxLoss[i]);
        ReadRow(ini, section, "BAND%u_MIN_DRX_LOSS", band, minRow, m_minDrxLoss[i]);
    }
}

}  // namespace QUORCalibrationLibrary
