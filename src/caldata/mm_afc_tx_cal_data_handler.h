#pragma once
// The calibration-data handler part of the multi-mode AFC preload: it builds the data units
// of the calibration units a preload selected, reads their initial values from the INI file
// and writes them to the phone. The layer that has the V9 and V9r handlers registers a factory
// once; the multi-mode AFC item asks for a handler through here.

#include <cstdint>
#include <functional>
#include <memory>

#include "fhc/calibration_delegator.h"
#include "fhc/calibration_unit.h"
#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"
#include "handle_view/item_handle_view.h"

namespace QUORCalibrationLibrary {

class IMmAfcTxCalDataHandler {
  public:
    virtual ~IMmAfcTxCalDataHandler() = default;
    // Empties the data units and links the unit and the delegator; failures go to `status`.
    virtual void Link(CCalibrationUnit& unit, CCalibrationDelegator& delegator,
                      CQuorErrorStatus& status) = 0;
    // The data units of the unit's route list.
    virtual void InitialRouteList() = 0;
    // False when the file did not give the units' values; the status says why.
    virtual bool ReadInitialDataFromFile(TIniFile* ini) = 0;
    // False when the phone did not take the data; the status says why.
    virtual bool WriteNvramData(uint32_t mask) = 0;
};

// rat 0 LTE, 1 NR.
using MmAfcTxCalDataHandlerFactory = std::function<std::unique_ptr<IMmAfcTxCalDataHandler>(
    IItemHandle& handle, uint32_t handleId, uint32_t rat)>;

// Replaces the registered factory (an empty one unregisters); the previous one back.
MmAfcTxCalDataHandlerFactory RegisterMmAfcTxCalDataHandlerFactory(
    MmAfcTxCalDataHandlerFactory factory);
// Null when none is registered.
std::unique_ptr<IMmAfcTxCalDataHandler> MakeMmAfcTxCalDataHandler(IItemHandle& handle,
                                                                  uint32_t handleId, uint32_t rat);

}  // namespace QUORCalibrationLibrary
