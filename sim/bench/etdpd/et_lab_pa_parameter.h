#pragma once
// What the ET PA-bias lab tuning's PA setting does to the phone's PA model (quorsim/etdpd.h):
// selector 1 makes the LTE route run the bias candidate whose code word register 0 holds;
// selector 14 sets the ET supply of both LUTs to VPA max (millivolts). VPA min and VAB min are
// kept as sent.

#include <optional>

#include "platform/quor_core_mmrf_apt_lab_records.h"

namespace quorsim {
namespace etdpd {

// False (nothing taken) for a route the phone's LTE PA lacks or a selector it does not know.
bool TakeEtPaParameter(int handle, const QUORCalibrationLibrary::EtPaParameterRecord& record);

// The last record of each selector a route took (nullopt before any).
std::optional<QUORCalibrationLibrary::EtPaParameterRecord> HeldEtPaParameter(
    int handle, std::uint16_t route, std::uint16_t selector);

// Forgets every handle's records (the bench's reset).
void ResetEtPaParameters();

}  // namespace etdpd
}  // namespace quorsim
