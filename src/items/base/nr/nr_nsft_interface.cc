#include "items/base/nr/nr_nsft_interface.h"

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

INrNsftInterface::INrNsftInterface(IItemHandle* owner, uint32_t handleId)
    : INsftInterface(owner, handleId),
      m_rfPortHandle(std::make_unique<CRfPortHandleClass>(
          handleId, RAT_INDEX_NR, dynamic_cast<IRfPortOwner*>(owner), &m_errorStatus)) {}

INrNsftInterface::~INrNsftInterface() = default;

uint32_t INrNsftInterface::Run() {
    try {
        return INsftInterface::Run();
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        Owner().ReportStatusCode(code);
    } catch (const CQuorErrorStatus& status) {
        Owner().ReportErrorStatus(status);
    } catch (...) {
        LogFatal(m_handleId, "Not handled exceptions!");
    }
    return 1;
}

uint32_t INrNsftInterface::StartTestWithTimeSpan() {
    return RunGuardedTimedStep(
        "NSFT Procedure", "QUORCalibrationLibrary::INrNsftInterface::StartTestWithTimeSpan",
        "INrNsftInterface::StartTestWithTimeSpan()", &INsftInterface::StartTest);
}

}  // namespace QUORCalibrationLibrary
