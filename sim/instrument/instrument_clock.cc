// Instrument library stand-in: the clock the library's waits run on while it is loaded, so
// that a wait advances the waiting DUT's simulated time instead of sleeping.

#include <type_traits>

#include "bench/model/bench.h"
#include "portable/platform_time.h"

extern "C" __attribute__((visibility("default"))) void QuorPortable_PauseMilliseconds(
    std::uint32_t milliseconds) {
    quorsim::Bench::Instance().Pause(milliseconds);
}

static_assert(
    std::is_same_v<decltype(&QuorPortable_PauseMilliseconds), QUORCalibrationLibrary::PauseHandler>,
    "the offered clock has the pause handler's form");
