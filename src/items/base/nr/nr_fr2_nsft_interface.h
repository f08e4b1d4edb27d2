#pragma once
// INrFr2NsftInterface: the base of the NR FR2 non-signalling tests; guards the driver and
// turns an exception of the test step into a result code.

#include <cstdint>

#include "items/base/nsft_interface.h"

namespace QUORCalibrationLibrary {

class INrFr2NsftInterface : public INsftInterface {
  public:
    INrFr2NsftInterface(IItemHandle* owner, uint32_t handleId) : INsftInterface(owner, handleId) {}

    // The driver; a thrown status code is reported, anything else logged; each gives 1.
    uint32_t Run() override;
    uint32_t StartTestWithTimeSpan() override;
};

}  // namespace QUORCalibrationLibrary
