#pragma once
// The connection of one DUT's handle to the instrument library: InitializeRCT occupies the
// instrument library's slot for the handle id, initialises it with the instrument start
// record that the handle built (QUORCalibrationLibrary_HANDLE::BuildInstrumentStartRecord and
// its test-with-frequency form) and resets the instrument on request. The start body ends
// every connection with VANTIX_Common_Disconnect_r and VANTIX_Common_Deinitialize_r.

#include <cstdint>

#include "platform/instrument_records.h"

namespace QUORCalibrationLibrary {

// Throws CQuorErrorStatus: 5001 "VANTIX_OccupyHandler fail" when the slot cannot be occupied;
// the instrument library's own last error (or 5001 "Please check the log." when it has none)
// when the initialisation fails; 5010 when the reset fails. Each failure is logged first.
void InitializeRCT(uint32_t handleId, S_INSTRUMENT_START_RECORD* record, uint8_t resetInstrument);

}  // namespace QUORCalibrationLibrary
