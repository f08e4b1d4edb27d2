#include "items/base/legacy_nsft_entry.h"

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

uint32_t RunLegacyNsftEntry(INsftInterface& test) {
    try {
        return test.INsftInterface::Run();
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        test.Owner().ReportStatusCode(code);
    } catch (...) {
        LogFatal(test.GetHandleId(), "Not handled exceptions!");
    }
    return 1;
}

}  // namespace QUORCalibrationLibrary
