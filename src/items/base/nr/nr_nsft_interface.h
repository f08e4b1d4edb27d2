#pragma once
// INrNsftInterface: the base of the NR FR1 non-signalling tests. It guards the test driver,
// turns an exception of the test step into a result code, and gives the test an RF port
// handle for NR.

#include <cstdint>
#include <memory>

#include "foundation/ports/rf_port_handle_class.h"
#include "items/base/nsft_interface.h"

namespace QUORCalibrationLibrary {

class INrNsftInterface : public INsftInterface {
  public:
    INrNsftInterface(IItemHandle* owner, uint32_t handleId);
    ~INrNsftInterface() override;

    // The driver; a thrown status code or error status is reported, anything else logged;
    // each gives 1.
    uint32_t Run() override;
    // Step "NSFT Procedure": 0, the status code StartTest throws, or 30 after an error status
    // (kept as the test's) or anything else (3000).
    uint32_t StartTestWithTimeSpan() override;

    CRfPortHandleClass& RfPortHandle() { return *m_rfPortHandle; }

  private:
    std::unique_ptr<CRfPortHandleClass> m_rfPortHandle;
};

}  // namespace QUORCalibrationLibrary
