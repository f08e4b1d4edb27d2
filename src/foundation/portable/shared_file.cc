#include "foundation/portable/shared_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace QUORCalibrationLibrary {

std::FILE* OpenSharedFile(const char* path, const char* mode) {
    if (path == nullptr || mode == nullptr) {
        return nullptr;
    }
    std::string platformMode;
    for (const char* c = mode; *c != '\0'; ++c) {
        if (*c != 't') {
            platformMode.push_back(*c);
        }
    }
    platformMode.push_back('e');  // close on exec
    return std::fopen(path, platformMode.c_str());
}

PathPresence QueryPathPresence(const char* path) {
    if (path == nullptr) {
        return PathPresence::kAbsent;
    }
    struct stat info;
    if (::stat(path, &info) == 0) {
        return PathPresence::kPresent;
    }
    return errno == ENOENT || errno == ENOTDIR ? PathPresence::kAbsent : PathPresence::kUnknown;
}

}  // namespace QUORCalibrationLibrary
