#include "items/base/mmrf_member_run.h"

#include <cstring>
#include <string>

#include "foundation/log/quor_log.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

void RunMmrfMember(uint32_t handleId, const char* qualifiedName, CQuorErrorStatus& status,
                   const std::function<void()>& body) {
    // The entry line names the class and the member without the namespace.
    constexpr char kNamespace[] = "QUORCalibrationLibrary::";
    const char* unqualified = qualifiedName;
    if (std::strncmp(qualifiedName, kNamespace, sizeof kNamespace - 1) == 0) {
        unqualified += sizeof kNamespace - 1;
    }
    Log(handleId, "%s ()", unqualified);
    RunLoggingFailures(handleId, qualifiedName, status, body);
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
