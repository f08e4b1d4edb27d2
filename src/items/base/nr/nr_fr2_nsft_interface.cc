#include "items/base/nr/nr_fr2_nsft_interface.h"

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

uint32_t INrFr2NsftInterface::Run() {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::INrFr2NsftInterface::Run");
    try {
        return INsftInterface::Run();
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        Owner().ReportStatusCode(code);
    } catch (...) {
        LogFatal(m_handleId, "INrFr2NsftInterface::Run() Not handled exceptions!");
    }
    return 1;
}

uint32_t INrFr2NsftInterface::StartTestWithTimeSpan() {
    return RunGuardedTimedStep(
        "NSFT Procedure", "QUORCalibrationLibrary::INrFr2NsftInterface::StartTestWithTimeSpan",
        "INrFr2NsftInterface::StartTestWithTimeSpan", &INsftInterface::StartTest);
}

}  // namespace QUORCalibrationLibrary
