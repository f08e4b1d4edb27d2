#pragma once
// The wide-temperature extension entries of a handle's GSM TX data: one 50-byte entry per
// band number for GMSK and one for EPSK. The GSM and EDGE Tx power items of one DUT fill
// them and its TX data conversion reads them; each handle keeps its own, so DUTs running in
// parallel never see each other's entries.

#include <cstdint>

#include "handle_view/item_handle_view.h"
#include "items/base/gsm/gsm_band_tables.h"
#include "platform/quor_core_gsm_tx_records.h"

namespace QUORCalibrationLibrary {

class GsmWideTemperatureTables : public TargetHelperStore::Helper {
  public:
    // The tables of the handle, created (zero) on first use.
    static GsmWideTemperatureTables& Of(IItemHandle& handle);

    uint8_t gmsk[kGsmBandCount][kGsmWideExtensionSize] = {};
    uint8_t epsk[kGsmBandCount][kGsmWideExtensionSize] = {};
};

}  // namespace QUORCalibrationLibrary
