#include "foundation/portable/shared_file.h"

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

}  // namespace QUORCalibrationLibrary
