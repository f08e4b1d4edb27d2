/*
 * Answers a data register read by decoding the select and command registers on the spot, so it
 * keeps no row or group of its own.
 */
#include "bench/wcn/wifi_efuse.h"

#include "quorsim/wcn.h"

namespace quorsim {
namespace wcn {

std::optional<std::uint32_t> EfuseDataRead(int handle, std::uint32_t address) {
    // 0x990F0138 is word 2; addresses between words are refused.
    if (address < kEfuseData || address > kEfuseData + 12 || (address - kEfuseData) % 4 != 0) {
        return std::nullopt;
    }
    const std::uint32_t select = MacRegister(handle, kEfuseSelect);
    int group = -1;
    for (int g = 0; g < 3; ++g) {
        if (select == (1u << g)) {
            group = g;
        }
    }
    if (group < 0) {
        return std::nullopt;
    }
    const std::uint32_t command = MacRegister(handle, kEfuseCommand[group]);
    // 0x40300040 lies three row steps above the base, so it names row 3.
    if (command < kEfuseReadCommand || (command - kEfuseReadCommand) % kEfuseRowStep != 0) {
        return std::nullopt;
    }
    const std::uint32_t row = (command - kEfuseReadCommand) / kEfuseRowStep;
    if (row >= 32) {
        return std::nullopt;
    }
    return EfuseWord(handle, group, static_cast<int>(row),
                     static_cast<int>((address - kEfuseData) / 4));
}

}  // namespace wcn
}  // namespace quorsim
