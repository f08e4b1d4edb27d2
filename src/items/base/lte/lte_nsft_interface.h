#pragma once
// ILteNsftInterface: the base of the LTE non-signalling final tests. It joins the test driver
// to the LTE snapshot, keeps the phone in UBIN mode for the test's life, gives the test an RF
// port handle for LTE, and keeps an exception of the test step inside the driver: the step
// then answers a result code instead.

#include <cstdint>
#include <memory>

#include "foundation/ports/rf_port_handle_class.h"
#include "items/base/lte/lte_interface.h"
#include "items/base/lte/quor_cal_lib_target_c_lte_ubin_setup_interface.h"
#include "items/base/nsft_interface.h"

namespace QUORCalibrationLibrary {

class ILteNsftInterface : public INsftInterface, public ILteInterface {
  public:
    ILteNsftInterface(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases = true);
    ~ILteNsftInterface() override;

    // GetAfcDac, then the driver; a thrown status code is reported and anything else escaping
    // is logged; both give 1.
    uint32_t Run() override;
    // Step "NSFT Procedure": 0, the status code StartTest throws, or 30 after an error status
    // (kept as the test's) or anything else (3000).
    uint32_t StartTestWithTimeSpan() override;

    CRfPortHandleClass& RfPortHandle() { return *m_rfPortHandle; }

  private:
    CQUORCalLibTargetCLteUbinSetupHelper m_ubinSetup;
    std::unique_ptr<CRfPortHandleClass> m_rfPortHandle;
};

}  // namespace QUORCalibrationLibrary
