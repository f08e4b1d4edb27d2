#pragma once
// The LTE list-mode route switch times a phone of list-mode generation 5 or 6 holds: what the
// tester last gave it with its route switch time command (FDD, then TDD, in ms), none before.
// The command refuses a phone whose capability does not offer it.

#include <array>
#include <cstdint>
#include <optional>

namespace quorsim {
namespace lte_v7 {

std::optional<std::array<std::uint8_t, 2>> RouteSwitchTimesMs(int handle);

}  // namespace lte_v7
}  // namespace quorsim
