#include "items/base/gsm/gsm_config_rows.h"

#include <utility>

#include "items/base/gsm/gsm_band_tables.h"

namespace QUORCalibrationLibrary {

uint32_t ReadGsmAfcBand(TIniFile* cfg, CQuorErrorStatus& status, std::string* name) {
    constexpr int32_t kInvalidBand = 1002;
    std::string text = ConfigReader(cfg, status, kInvalidBand).Text(gsm_rows::kAfcBand);
    const uint32_t band = ConvertGsmBandNameToEnum(text.c_str());
    if (name != nullptr) {
        *name = std::move(text);
    }
    return band;
}

uint32_t ReadGsmAfcArfcn(ConfigReader& reader, uint32_t band) {
    const int32_t arfcn = reader.Integer(gsm_rows::kAfcArfcn);
    if (!IsGsmArfcnInBand(band, arfcn)) {
        reader.Refuse(gsm_rows::kAfcArfcn, nullptr, std::to_string(arfcn),
                      "not a channel of the AFC band");
    }
    return static_cast<uint32_t>(arfcn);
}

std::string ReadGsmBandMaskText(TIniFile* cfg, CQuorErrorStatus& status) {
    ConfigReader reader(cfg, status);
    reader.Selection(gsm_rows::kBandMask);
    return reader.Raw(gsm_rows::kBandMask, nullptr);
}

void RefuseCrossedPowerLimits(ConfigReader& reader, const ConfigRow& maxRow, const char* bandName,
                              const double* maximum, const double* minimum, size_t count) {
    for (size_t level = 0; level < count; ++level) {
        if (maximum[level] < minimum[level]) {
            reader.Refuse(maxRow, bandName, reader.Raw(maxRow, bandName),
                          "level " + std::to_string(level) + ": " +
                              ConfigNumberText(maximum[level]) + " below the minimum " +
                              ConfigNumberText(minimum[level]));
        }
    }
}

}  // namespace QUORCalibrationLibrary
