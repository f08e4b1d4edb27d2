#pragma once
// What the APT PA setting of the older PA-bias lab items does to the phone's PA model
// (quorsim/etdpd.h): the route named runs APT on one gear, the setting's supply (0.1 V units),
// at every output power, and its PA runs the bias candidate whose code word register 0 holds.
// Registers 1 and 2 and the level are kept as sent.

#include <cstdint>
#include <optional>

#include "platform/quor_core_mmrf_apt_lab_records.h"

namespace quorsim {
namespace etdpd {

// The confirm's status: 0 when taken; 4 (front-end route invalid) for a route the phone's LTE
// PA lacks or another RAT, 1 (VPA invalid) for a supply of 0, 6 (PA mode invalid) for a level
// above 7, and the handle's AptPaStatus knob when it is set (nothing is taken then).
std::uint32_t TakeAptPaSetting(int handle,
                               const QUORCalibrationLibrary::AptPaSettingRequest& request);

// Forgets every handle's settings (the bench's reset).
void ResetAptPaSettings();

// The last setting a route took (nullopt before any).
std::optional<QUORCalibrationLibrary::AptPaSettingRequest> HeldAptPaSetting(int handle,
                                                                            std::uint16_t route);

}  // namespace etdpd
}  // namespace quorsim
