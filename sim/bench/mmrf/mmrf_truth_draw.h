#pragma once
// Draws the multi-mode RF routes of a phone's truth record from its seed, from the dynamic
// profile the phone answers with: one description, not two. Generation 7 (V9 interface): one
// route per verify row (list 1 its Tx routes, list 2 its Rx routes, list 9 their
// bandwidths), keyed by verify index. Generation 6 (V8 interface): one route per Tx info row
// (list 4, with its bandwidths) and per Rx type-1 info row (list 5), keyed by calibration
// index. Frequencies in kHz, as the rows carry them.

#include <cstdint>

#include "quorsim/control.h"
#include "quorsim/dynamic.h"

namespace quorsim {

void DescribeMmrfRoutes(PhoneTruth* truth, std::uint64_t seed,
                        const dynamic::DynamicProfile& profile, int generation);

}  // namespace quorsim
