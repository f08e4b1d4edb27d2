#pragma once
// What the RF port handling needs from a DUT's handle: the carkit-switch handler the caller
// registered for that DUT, and the modem generation that decides the legacy LTE calls. The
// handle layer implements the interface and installs the resolver that maps a handle id to its
// handle, so that one DUT can raise the handlers of the other DUTs sharing its instrument.

#include <cstdint>

#include "QUORCalibrationLibrary.h"
#include "foundation/ports/modem_common_capability.h"

namespace QUORCalibrationLibrary {

class IRfPortOwner : public IModemGenerationProvider {
  public:
    // The registered handler and its context; a null handler when none is registered.
    virtual void GetCarkitSwitchHandler(void** context,
                                        QUORCalibrationLibrary_SwitchCarkitHandler* handler) = 0;

  protected:
    ~IRfPortOwner() = default;
};

using RfPortOwnerResolver = IRfPortOwner* (*)(uint32_t handleId);

// Installs the resolver (null removes it); returns the previous one.
RfPortOwnerResolver SetRfPortOwnerResolver(RfPortOwnerResolver resolver);

// The owner of a handle id; null for an id of 32 or more, or before a resolver is installed.
IRfPortOwner* ResolveRfPortOwner(uint32_t handleId);

}  // namespace QUORCalibrationLibrary
