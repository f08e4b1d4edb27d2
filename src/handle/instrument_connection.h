#pragma once
// The connection of one DUT's handle to the instrument library: InitializeRCT occupies the
// instrument library's slot for the handle id, initialises it with the instrument start
// record that the handle built (QUORCalibrationLibrary_HANDLE::BuildInstrumentStartRecord and
// its test-with-frequency form) and resets the instrument on request. The start body ends
// every connection with VANTIX_Common_Disconnect_r and VANTIX_Common_Deinitialize_r.

#include <cstdint>

#include "handle/handle_logger.h"
#include "handle_view/item_handle_view.h"
#include "platform/instrument_records.h"

namespace QUORCalibrationLibrary {

// The handle's side of the connection: the instrument start record it hands the instrument
// library (filled by the handle's builders, valid until the next build) and the multi-DUT
// question whether an item holds the shared instrument for its whole run.
class InstrumentConnection {
  public:
    S_INSTRUMENT_START_RECORD& Record() { return m_instrumentRecord; }

    // True when an item of that lock scope must hold the instrument lock for its whole run:
    // false in multi-DUT mode 2, false for per-command items in mode 3, else true. Throws
    // CQuorErrorStatus 5001 (after one error line) when the mode query fails.
    static bool CheckInstrumentStateForItem(uint32_t handleId, InstrumentLockScope itemLock,
                                            HandleLogger& logger);

  private:
    S_INSTRUMENT_START_RECORD m_instrumentRecord = {};
};

// Throws CQuorErrorStatus: 5001 "VANTIX_OccupyHandler fail" when the slot cannot be occupied;
// the instrument library's own last error (or 5001 "Please check the log." when it has none)
// when the initialisation fails; 5010 when the reset fails. Each failure is logged first.
void InitializeRCT(uint32_t handleId, S_INSTRUMENT_START_RECORD* record, uint8_t resetInstrument);

}  // namespace QUORCalibrationLibrary
