#pragma once
// IGsmNsftInterface: the base of every GSM/EDGE non-signalling test. It joins the test driver
// with the GSM part: the item's status speaks of GSM NSFT and its rows go to the report files
// and the caller's report callback.

#include <cstdint>

#include "items/base/gsm/gsm_interface.h"
#include "items/base/nsft_interface.h"

namespace QUORCalibrationLibrary {

class IGsmNsftInterface : public INsftInterface, public IGsmInterface {
  public:
    IGsmNsftInterface(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases);
    ~IGsmNsftInterface() override;

    // StartTest as the timed step "NSFT Procedure" under this class's name; the summary line
    // and the end trace are written also when it throws, and the exception passes on.
    uint32_t StartTestWithTimeSpan() override;
};

}  // namespace QUORCalibrationLibrary
