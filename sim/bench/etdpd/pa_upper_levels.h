#pragma once
// The PA's registers on the levels of a PA blank above the ET LUTs (quorsim/etdpd.h): where an
// address sits on such a level, and the words the level holds at a sub-band.

#include <cstddef>
#include <cstdint>

#include "bench/etdpd/pa_supply_model.h"

namespace quorsim {
namespace etdpd {

// True for a level above the ET LUTs that a blank has (kLuts to kPaLevels - 1).
bool IsUpperLevel(std::size_t level);
// The register position of the address on that level; -1 for none (address 0 is none).
int UpperRegisterOf(const RouteTruth& truth, std::size_t level, std::uint16_t address);
// The level's register addresses (all 0 for a level without registers).
PaWords UpperAddresses(const RouteTruth& truth, std::size_t level);
// The words the level holds at the sub-band: a write's, else the truth's.
PaWords UpperWordsAt(const RouteTruth& truth, const HeldRoute& held, int subBand,
                     std::size_t level);

}  // namespace etdpd
}  // namespace quorsim
