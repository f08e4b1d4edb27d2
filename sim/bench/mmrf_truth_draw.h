#pragma once
// Draws the multi-mode RF routes of a phone's truth record from its seed, one route per
// verify row of the V9-interface dynamic profile the phone answers with (list 1 its Tx
// routes, list 2 its Rx routes, list 9 their bandwidths): one description, not two.

#include <cstdint>

#include "quorsim/control.h"
#include "quorsim/dynamic.h"

namespace quorsim {

void DescribeMmrfRoutes(PhoneTruth* truth, std::uint64_t seed,
                        const dynamic::DynamicProfile& profile);

}  // namespace quorsim
