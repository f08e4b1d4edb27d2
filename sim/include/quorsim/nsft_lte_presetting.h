#pragma once
// Tests read what the instrument holds from the LTE list-mode presetting of a DUT.

#include <optional>

#include "platform/instrument_lte_sfft_list_records.h"

namespace quorsim {
namespace nsft {

std::optional<QUORCalibrationLibrary::LteNsftListPreSetting> LteListPresettingOf(int handle);
void ClearLteListPresetting(int handle);

}  // namespace nsft
}  // namespace quorsim
