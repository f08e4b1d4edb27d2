/*
 * Holds the instrument's measurement settings per DUT in one store created on first use; the
 * setter changes the P-CCPCH level and leaves the other settings alone.
 */
#include "bench/tdscdma/tdscdma_instrument_state.h"

#include "quorsim/control.h"

namespace quorsim {

PerHandleStore<TdscdmaMeasurements>& TdscdmaInstrumentState() {
    static PerHandleStore<TdscdmaMeasurements> state;
    return state;
}

namespace instrument {

void SetTdscdmaPccpchCalDb(int handle, int db) {
    TdscdmaInstrumentState().Update(handle,
                                    [db](TdscdmaMeasurements& set) { set.pccpchCalDb = db; });
}

}  // namespace instrument
}  // namespace quorsim
