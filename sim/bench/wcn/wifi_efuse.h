#pragma once
// The WiFi chip's eFuse controller as its control registers show it. Software selects a group
// by writing its select value (1, 2, 4) to the select register, then writes a read command for
// one of the group's 32 rows to the group's command register; the four data registers then
// read that row's words. The registers themselves are the phone's MAC register file: the
// controller only decides what the data registers read.

#include <cstdint>
#include <optional>

namespace quorsim {
namespace wcn {

inline constexpr std::uint32_t kEfuseSelect = 0x990F0144;
inline constexpr std::uint32_t kEfuseData = 0x990F0130;  // four words, 0x130 to 0x13C
inline constexpr std::uint32_t kEfuseCommand[3] = {0x990F0108, 0x990F0148, 0x990F014C};
// A read command for row k: 0x40000040 + k x 0x00100000.
inline constexpr std::uint32_t kEfuseReadCommand = 0x40000040;
inline constexpr std::uint32_t kEfuseRowStep = 0x00100000;

// What the control register at the address reads: a data register gives the word of the row
// the selected group's command register names; nothing for another address, for a data
// register while no group is selected, or while the command register holds no read command.
std::optional<std::uint32_t> EfuseDataRead(int handle, std::uint32_t address);

}  // namespace wcn
}  // namespace quorsim
