#include "items/base/c2k/c2k_tx_band_limits.h"

#include <string>

#include "items/base/c2k/mmc2k_tx_config_rows.h"

namespace QUORCalibrationLibrary {

namespace {
constexpr const char* kPaModeNames[kC2kTxLimitPaModes] = {"PA_HIGH", "PA_MID", "PA_LOW"};
}  // namespace

C2kTxBandLimits ReadC2kTxBandLimits(ConfigReader& reader, const char* band) {
    namespace rows = mmc2k_tx_rows;
    C2kTxBandLimits limits;
    for (size_t mode = 0; mode < kC2kTxLimitPaModes; ++mode) {
        const std::string name = std::string(band) + "_C2K_TPC_" + kPaModeNames[mode];
        limits.paGainMax[mode] = reader.Integer(rows::kPaGainMax, name.c_str());
        limits.paGainMin[mode] = reader.Integer(rows::kPaGainMin, name.c_str());
    }
    limits.couplerMax = reader.Integer(rows::kCouplerLossMax, band);
    limits.couplerMin = reader.Integer(rows::kCouplerLossMin, band);
    limits.paCompensationMax = reader.Real(rows::kPaCompensationMax, band);
    limits.paCompensationMin = reader.Real(rows::kPaCompensationMin, band);
    limits.detectorCompensationMax = reader.Real(rows::kDetectorCompensationMax, band);
    limits.detectorCompensationMin = reader.Real(rows::kDetectorCompensationMin, band);
    return limits;
}

}  // namespace QUORCalibrationLibrary
