#include "items/base/gsm/gsm_config_rows.h"

namespace QUORCalibrationLibrary {

std::string ReadGsmBandMaskText(TIniFile* cfg, CQuorErrorStatus& status) {
    ConfigReader reader(cfg, status);
    reader.Mask(gsm_rows::kBandMask);
    return reader.Raw(gsm_rows::kBandMask, nullptr);
}

}  // namespace QUORCalibrationLibrary
