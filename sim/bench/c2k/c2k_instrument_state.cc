/*
 * Holds the one per-handle store of C2K instrument measurements, built on first use.
 */
#include "bench/c2k/c2k_instrument_state.h"

namespace quorsim {

PerHandleStore<C2kMeasurements>& C2kInstrumentState() {
    static PerHandleStore<C2kMeasurements> state;
    return state;
}

}  // namespace quorsim
