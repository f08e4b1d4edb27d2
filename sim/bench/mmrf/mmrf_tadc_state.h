#pragma once
// The RF chips' temperature ADCs of the 32 simulated phones, behind quorsim/mmrf_tadc.h.

#include <array>
#include <cstdint>

#include "bench/model/per_handle_store.h"
#include "quorsim/mmrf_tadc.h"

namespace quorsim {

struct MmrfTadcPhone {
    mmrf_tadc::TadcTruth truth;
    std::array<std::uint16_t, 64> held{};
    int written = 0;
};

PerHandleStore<MmrfTadcPhone>& MmrfTadcPhones();

}  // namespace quorsim
