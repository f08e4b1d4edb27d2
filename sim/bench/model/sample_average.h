#pragma once
// A reading that averages the samples its request asks for: the mean of their noise (so its
// deviation falls as one over the square root of their number) and the time the samples
// beyond the first take, charged to the handle's clock as a call of the reading's kind. Every
// RAT's phone and instrument readings that take a sample count go through it.

#include <cstdint>

#include "bench/model/rf_model.h"
#include "quorsim/control.h"

namespace quorsim {

class Bench;

double AveragedNoise(Bench& bench, int handle, NoiseQuantity quantity, std::uint32_t samples,
                     CallKind kind);

}  // namespace quorsim
