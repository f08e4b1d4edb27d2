/*
 * Charges the samples' time to the handle's clock, then returns the mean of their noise draws.
 */
#include "bench/model/sample_average.h"

#include "bench/model/bench.h"

namespace quorsim {

double AveragedNoise(Bench& bench, int handle, NoiseQuantity quantity, std::uint32_t samples,
                     CallKind kind) {
    bench.Latency().ChargeSamples(handle, kind, samples);
    return bench.Rf().MeanNoise(handle, quantity, samples);
}

}  // namespace quorsim
