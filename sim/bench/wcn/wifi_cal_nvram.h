#pragma once
// The older WiFi command set's NVRAM as the phone's firmware sees it: the FEM gain byte of a
// band (address 732 for 2.4 GHz, 862 for 5 GHz), a signed byte the transmitter applies at once.

#include <cstdint>
#include <optional>

namespace quorsim {
namespace wcn {

// The byte the phone holds at `address`; none for an address that holds no FEM gain.
std::optional<std::int8_t> PhoneFemByte(int handle, std::uint32_t address);
// Stores the byte; false for an address that holds no FEM gain.
bool StorePhoneFemByte(int handle, std::uint32_t address, std::int8_t value);

}  // namespace wcn
}  // namespace quorsim
