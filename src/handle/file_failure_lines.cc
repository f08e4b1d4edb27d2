#include "handle/file_failure_lines.h"

#include "foundation/log/quor_log.h"
#include "portable/file_system.h"
#include "portable/text_conversion.h"

namespace QUORCalibrationLibrary {

void LogOpenFailure(uint32_t handleId, const char* what, const std::wstring& path) {
    const std::string reason = SystemErrorText(LastOpenError());
    LogError(handleId, "Cannot open %s %s: %s", what, WideToUtf8(path).c_str(), reason.c_str());
}

void LogReadFailure(uint32_t handleId, const char* what, const std::string& path) {
    const std::string reason = ReadProblem(path);
    if (!reason.empty()) {
        LogError(handleId, "Cannot read %s %s: %s", what, path.c_str(), reason.c_str());
    }
}

}  // namespace QUORCalibrationLibrary
