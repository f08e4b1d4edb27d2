#pragma once
// The baseband sync word of a device's access code, computed from the 24-bit LAP: the LAP and
// the Barker sequence its top bit chooses, overlaid with the pseudo-random sequence, encoded
// with the expurgated (64,30) block code and overlaid again. The phone correlates on it, so a
// wrong word means no packet is demodulated.

#include <array>
#include <cstdint>

namespace QUORCalibrationLibrary {
namespace bt {

// The 64-bit word with bit 0 the first bit on air, least significant byte first: the eight
// bytes the access-code command carries.
std::array<std::uint8_t, 8> SyncWordOfLap(std::uint32_t lap);

}  // namespace bt
}  // namespace QUORCalibrationLibrary
