#pragma once
// The LTE list-mode presetting an instrument holds per DUT: the duplex kinds of the run's cases
// and the cells it will send. A presetting of another mode is refused; one naming no duplex kind
// is taken (a TAS run names none).

#include <optional>
#include <string>

#include "platform/instrument_lte_sfft_list_records.h"

namespace quorsim {

std::optional<std::string> PresetLteList(int handle,
                                         const QUORCalibrationLibrary::LteNsftListPreSetting& s);
std::optional<QUORCalibrationLibrary::LteNsftListPreSetting> LteListPresetting(int handle);

}  // namespace quorsim
