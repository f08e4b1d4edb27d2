#include "items/base/mmrf_member_run.h"

#include <string>

#include "foundation/log/quor_log.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

void RunMmrfMember(uint32_t handleId, const char* className, const char* member,
                   CQuorErrorStatus& status, const std::function<void()>& body) {
    Log(handleId, "%s::%s ()", className, member);
    const std::string qualified =
        std::string("QUORCalibrationLibrary::") + className + "::" + member;
    RunLoggingFailures(handleId, qualified.c_str(), status, body);
}

TIniFile& RequireCfg(IItemHandle* handle, CQuorErrorStatus& status) {
    TIniFile* cfg = handle != nullptr ? handle->GetCfg() : nullptr;
    if (cfg == nullptr) {
        status.SetError(3000, "NULL Pointer");
        throw status;
    }
    return *cfg;
}

}  // namespace QUORCalibrationLibrary
