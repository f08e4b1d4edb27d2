#include "portable/shared_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "portable/file_system.h"

namespace QUORCalibrationLibrary {

std::FILE* OpenSharedFile(const char* path, const char* mode) {
    if (path == nullptr || mode == nullptr) {
        SetLastOpenError(EINVAL);
        return nullptr;
    }
    std::string platformMode;
    for (const char* c = mode; *c != '\0'; ++c) {
        if (*c != 't') {
            platformMode.push_back(*c);
        }
    }
    platformMode.push_back('e');  // close on exec
    std::FILE* file = std::fopen(path, platformMode.c_str());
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
    return errno == ENOENT || errno == ENOTDIR ? PathPresence::kAbsent : PathPresence::kUnknown;
}

bool ReadFileStamp(std::FILE* file, FileStamp* stamp) {
    if (file == nullptr || stamp == nullptr || std::fflush(file) != 0) {
        return false;
    }
    struct stat info;
    if (::fstat(fileno(file), &info) != 0) {
        return false;
    }
    stamp->device = static_cast<uint64_t>(info.st_dev);
    stamp->inode = static_cast<uint64_t>(info.st_ino);
    stamp->size = static_cast<uint64_t>(info.st_size);
    stamp->modifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                        static_cast<int64_t>(info.st_mtim.tv_nsec);
    stamp->changedNs = static_cast<int64_t>(info.st_ctim.tv_sec) * 1000000000 +
                       static_cast<int64_t>(info.st_ctim.tv_nsec);
    return true;
}

int64_t RegularFileSize(std::FILE* file) {
    struct stat info;
    if (file == nullptr || ::fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        return -1;
    }
    return static_cast<int64_t>(info.st_size);
}

bool TruncateOpenFile(std::FILE* file, uint64_t length) {
    if (file == nullptr || std::fflush(file) != 0) {
        return false;
    }
    return ::ftruncate(fileno(file), static_cast<off_t>(length)) == 0;
}

bool WriteToOpenFile(std::FILE* file, const char* data, size_t size) {
    if (file == nullptr) {
        return false;
    }
    const int descriptor = fileno(file);
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace QUORCalibrationLibrary
