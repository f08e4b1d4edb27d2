/*
 * Runs the NSFT driver for LTE with exceptions turned into result codes: Run takes the AFC DAC
 * value before handing over to the driver, and the timed step passes the driver's StartTest to a
 * guard.
 */
#include "items/base/lte/lte_nsft_interface.h"

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

// The bases are built first, so the error-status pointer given to the port handle refers to a live
// member; destruction runs in reverse, port handle before UBIN setup.
ILteNsftInterface::ILteNsftInterface(IItemHandle* owner, uint32_t handleId,
                                     bool constructVirtualBases)
    : INsftInterface(owner, handleId),
      ILteInterface(owner, constructVirtualBases),
      m_ubinSetup(owner, handleId),
      m_rfPortHandle(std::make_unique<CRfPortHandleClass>(handleId, RAT_INDEX_LTE,
                                                          dynamic_cast<IRfPortOwner*>(owner),
                                                          &this->ICommonInterface::m_errorStatus)) {
}

ILteNsftInterface::~ILteNsftInterface() = default;

uint32_t ILteNsftInterface::Run() {
    try {
        // Inside the try, so a failure here also gives 1 and the driver never starts.
        GetAfcDac(ICommonInterface::m_handleId);
        return INsftInterface::Run();
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        Owner().ReportStatusCode(code);
    } catch (...) {
        LogFatal(ICommonInterface::m_handleId, "Not handled exceptions!");
    }
    return 1;
}

uint32_t ILteNsftInterface::StartTestWithTimeSpan() {
    return RunGuardedTimedStep(
        "NSFT Procedure", "QUORCalibrationLibrary::ILteNsftInterface::StartTestWithTimeSpan",
        "ILteNsftInterface::StartTestWithTimeSpan", &INsftInterface::StartTest);
}

}  // namespace QUORCalibrationLibrary
