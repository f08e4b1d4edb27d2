/*
 * Keeps one shared per-handle store of Tx measurements, created on first use.
 */
#include "bench/wcdma/wcdma_instrument_state.h"

namespace quorsim {

PerHandleStore<WcdmaTxMeasurement>& WcdmaInstrumentState() {
    static PerHandleStore<WcdmaTxMeasurement> state;
    return state;
}

}  // namespace quorsim
