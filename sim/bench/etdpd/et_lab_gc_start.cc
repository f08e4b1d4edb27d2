/*
 * Copies the GC codes out of a start's raw entries into the route, up to the sub-bands it has.
 */
#include "bench/etdpd/et_lab_gc_start.h"

namespace quorsim {
namespace etdpd {

void HoldStartGc(HeldRoute* held, const std::vector<std::vector<std::uint8_t>>& entries,
                 std::size_t gainCompensationAt) {
    for (std::size_t n = 0; n < entries.size(); ++n) {
        const std::vector<std::uint8_t>& entry = entries[n];
        for (std::size_t k = 0; k < 8; ++k) {
            const std::size_t s = 8 * n + k;
            // s only rises, so the first one too high ends the whole copy.
            if (s >= static_cast<std::size_t>(kSubBands)) {
                return;
            }
            for (std::size_t u = 0; u < static_cast<std::size_t>(kLuts); ++u) {
                const std::size_t at = gainCompensationAt + 2 * k + u;
                // Codes past a short entry's end keep their held value.
                if (at < entry.size()) {
                    held->gc[s][u] = static_cast<std::int8_t>(entry[at]);
                }
            }
        }
    }
}

}  // namespace etdpd
}  // namespace quorsim
