#include "portable/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace QUORCalibrationLibrary {
namespace {

thread_local int t_lastOpenError = 0;

}  // namespace

std::string SystemErrorText(int errorNumber) {
    return std::generic_category().message(errorNumber);
}

int LastOpenError() {
    return t_lastOpenError;
}

void SetLastOpenError(int errorNumber) {
    t_lastOpenError = errorNumber;
}

std::string ReadProblem(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return SystemErrorText(errno);
    }
    if (S_ISDIR(status.st_mode)) {
        return SystemErrorText(EISDIR);
    }
    if (::access(path.c_str(), R_OK) != 0) {
        return SystemErrorText(errno);
    }
    return std::string();
}

std::string FileIdentity(const std::string& path) {
    // The normalised form is what the path reaches once its missing folders are made.
    std::error_code error;
    std::filesystem::path normal = std::filesystem::absolute(path, error);
    if (error) {
        normal = path;
    }
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(normal, error);
    normal = error ? normal.lexically_normal() : canonical;

    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 || ::stat(normal.c_str(), &status) == 0) {
        return "file " + std::to_string(static_cast<unsigned long long>(status.st_dev)) + ":" +
               std::to_string(static_cast<unsigned long long>(status.st_ino));
    }
    return "path " + normal.string();
}

bool CreateFolders(const std::string& path, std::string* reason) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (!error && !std::filesystem::is_directory(path, error)) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    if (error) {
        if (reason != nullptr) {
            *reason = error.message();
        }
        return false;
    }
    return true;
}

bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
    // The rename itself refuses a taken name, so nothing can slip in between a check and the
    // rename.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    // A file system that cannot rename so (and may have no hard links either): the new name is
    // taken first by an empty file of this process's own, which the rename then replaces.
    if (access(from.c_str(), F_OK) != 0)
        return false;
    const int placeholder = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (placeholder < 0)
        return false;
    close(placeholder);
    if (rename(from.c_str(), to.c_str()) != 0) {
        unlink(to.c_str());
        return false;
    }
    return true;
}

}  // namespace QUORCalibrationLibrary
