/*
 * Hands out the one store of TD-SCDMA measurements per phone.
 */
#include "bench/tdscdma_instrument_state.h"

namespace quorsim {

PerHandleStore<TdscdmaMeasurements>& TdscdmaInstrumentState() {
    static PerHandleStore<TdscdmaMeasurements> state;
    return state;
}

}  // namespace quorsim
