/*
 * Wraps fopen with a normalised mode string and answers whether a path exists, turning errno into
 * a recorded open error or a three-way result.
 */
#include "foundation/portable/shared_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "foundation/portable/file_system.h"

namespace QUORCalibrationLibrary {

std::FILE* OpenSharedFile(const char* path, const char* mode) {
    if (path == nullptr || mode == nullptr) {
        SetLastOpenError(EINVAL);
        return nullptr;
    }
    std::string platformMode;
    for (const char* c = mode; *c != '\0'; ++c) {
        // "rt" becomes "r" here and "re" after the suffix below.
        if (*c != 't') {
            platformMode.push_back(*c);
        }
    }
    platformMode.push_back('e');  // close on exec
    std::FILE* file = std::fopen(path, platformMode.c_str());
    // errno means something only after a failed fopen, so success records 0.
    SetLastOpenError(file != nullptr ? 0 : errno);
    return file;
}

PathPresence QueryPathPresence(const char* path) {
    if (path == nullptr) {
        return PathPresence::kAbsent;
    }
    struct stat info;
    if (::stat(path, &info) == 0) {
        return PathPresence::kPresent;
    }
    // ENOTDIR says a parent on the way is no folder, so nothing can stand at the path.
    return errno == ENOENT || errno == ENOTDIR ? PathPresence::kAbsent : PathPresence::kUnknown;
}

}  // namespace QUORCalibrationLibrary
