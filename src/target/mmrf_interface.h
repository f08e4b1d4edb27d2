#pragma once
// IMmrfInterface: the root of the multi-mode RF capability classes. The 3GPP band tables are
// virtual bases, so an item built from several of these classes holds one copy of them.

#include "foundation/bands/band_tables.h"

namespace QUORCalibrationLibrary {

class IMmrfInterface : public virtual ILte3gppInterface, public virtual INr3gppInterface {
  public:
    virtual ~IMmrfInterface();
};

}  // namespace QUORCalibrationLibrary
