// The LTE route switch times a phone holds (quorsim/lte_v7.h).

#include "bench/nsft/nsft_state.h"
#include "quorsim/lte_v7.h"

namespace quorsim {
namespace lte_v7 {

std::optional<std::array<std::uint8_t, 2>> RouteSwitchTimesMs(int handle) {
    return NsftState::Instance().Phones().Get(handle).lteRouteSwitchTimesMs;
}

}  // namespace lte_v7
}  // namespace quorsim
