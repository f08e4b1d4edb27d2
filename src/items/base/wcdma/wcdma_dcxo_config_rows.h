#pragma once
// The configuration rows of the WCDMA DCXO (crystal CAP ID) item: its keys of "WCDMA AFC
// table" in the CFG file and the initial CAP ID of the INI section it reads ("WCDMA Crystal
// AFC control" or "Crystal AFC control", given by the read). CAP IDs are bounded by the
// largest crystal load a phone reports that the item accepts (1023).

#include "foundation/config/config_rows.h"
#include "items/base/wcdma/wcdma_afc_config_rows.h"

namespace QUORCalibrationLibrary {
namespace wcdma_dcxo_rows {

using K = ConfigKind;

// clang-format off
inline constexpr double kMaxCapId = 1023;

inline constexpr ConfigRow kInitialStepSize{
    kWcdmaAfcTableSection, "WCDMA_CAP_ID_INIT_STEP_SIZE", K::kInteger, "", 1, kMaxCapId, "10",
    "the first step of the CAP ID pre-search"};
inline constexpr ConfigRow kMaxCalCapId{
    kWcdmaAfcTableSection, "MAX_CAL_CAP_ID", K::kInteger, "", 0, kMaxCapId, "255",
    "the highest calibrated CAP ID"};
inline constexpr ConfigRow kMinCalCapId{
    kWcdmaAfcTableSection, "MIN_CAL_CAP_ID", K::kInteger, "", 0, kMaxCapId, "0",
    "the lowest calibrated CAP ID"};
inline constexpr ConfigRow kCrystalAfcCalDac{
    kWcdmaAfcTableSection, "CRYSTAL_AFC_CAL_DAC", K::kInteger, "DAC", 0, wcdma_afc_rows::kMaxAfcDac,
    "4500", "the AFC DAC held during the CAP ID search (13 bits)"};
inline constexpr ConfigRow kInitialCapId{
    "", "cap_id", K::kInteger, "", 0, kMaxCapId, "150", "the initial CAP ID"};

inline constexpr const ConfigRow* kAllRows[] = {
    &kInitialStepSize, &kMaxCalCapId, &kMinCalCapId, &kCrystalAfcCalDac, &kInitialCapId,
};
// clang-format on

}  // namespace wcdma_dcxo_rows
}  // namespace QUORCalibrationLibrary
