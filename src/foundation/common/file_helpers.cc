#include "foundation/common/file_helpers.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <system_error>

#include "portable/file_system.h"
#include "portable/shared_file.h"
#include "portable/text_conversion.h"

namespace QUORCalibrationLibrary {
namespace {

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// The start of the last component; a trailing separator belongs to the component before it.
wchar_t* LastComponent(wchar_t* path) {
    size_t length = std::wcslen(path);
    if (length > 0 && IsSeparator(path[length - 1])) {
        --length;
    }
    wchar_t* start = path;
    for (size_t i = 0; i < length; ++i) {
        if (IsSeparator(path[i])) {
            start = path + i + 1;
        }
    }
    return start;
}

uint32_t Clamped(size_t count) {
    return count > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(count);
}

bool ExistsAsFile(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

bool ExistsAsDirectory(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error) && !error;
}

}  // namespace

wchar_t PathSeparatorChar() {
#if defined(_WIN32)
    return L'\\';
#else
    return L'/';
#endif
}

std::FILE* OpenFileA(const char* path, const char* mode) {
    if (path == nullptr || std::strlen(path) >= kMaxPathLength) {
        SetLastOpenError(path == nullptr ? EINVAL : ENAMETOOLONG);
        return nullptr;
    }
    return OpenSharedFile(path, mode);
}

std::FILE* OpenFileW(const wchar_t* path, const char* mode) {
    if (path == nullptr || std::wcslen(path) >= kMaxPathLength) {
        SetLastOpenError(path == nullptr ? EINVAL : ENAMETOOLONG);
        return nullptr;
    }
    // A character that UTF-8 cannot hold would be replaced, and two different paths would
    // open one file.
    if (!IsCleanWide(path)) {
        SetLastOpenError(EILSEQ);
        return nullptr;
    }
    const std::string narrow = WideToUtf8(path);
    return OpenSharedFile(narrow.c_str(), mode);
}

std::FILE* OpenFileFormattedW(const char* mode, const wchar_t* pathFormat, ...) {
    if (pathFormat == nullptr) {
        return nullptr;
    }
    wchar_t path[kMaxPathLength];
    va_list arguments;
    va_start(arguments, pathFormat);
    const int written = std::vswprintf(path, kMaxPathLength, pathFormat, arguments);
    va_end(arguments);
    if (written < 0 || static_cast<size_t>(written) >= kMaxPathLength) {
        return nullptr;
    }
    return OpenFileW(path, mode);
}

bool ReadFileBlock(void* buffer, size_t size, size_t count, std::FILE* file, uint32_t* done) {
    if (file == nullptr || buffer == nullptr) {
        return false;
    }
    const size_t moved = std::fread(buffer, size, count, file);
    if (done != nullptr) {
        *done = Clamped(moved);
    }
    return moved == count;
}

bool WriteFileBlock(const void* buffer, size_t size, size_t count, std::FILE* file,
                    uint32_t* done) {
    if (file == nullptr || buffer == nullptr) {
        return false;
    }
    const size_t moved = std::fwrite(buffer, size, count, file);
    if (done != nullptr) {
        *done = Clamped(moved);
    }
    return moved == count;
}

bool PrintToFile(std::FILE* file, const char* format, ...) {
    if (file == nullptr || format == nullptr) {
        return false;
    }
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vfprintf(file, format, arguments);
    va_end(arguments);
    return written >= 0;
}

bool SeekFile(std::FILE* file, long offset, int origin) {
    return file != nullptr && std::fseek(file, offset, origin) == 0;
}

bool TellFile(std::FILE* file, long* position) {
    if (file == nullptr) {
        return false;
    }
    const long at = std::ftell(file);
    if (at < 0) {
        return false;
    }
    if (position != nullptr) {
        *position = at;
    }
    return true;
}

bool FlushFile(std::FILE* file) {
    return file != nullptr && std::fflush(file) == 0;
}

bool CloseFile(std::FILE* file) {
    return file != nullptr && std::fclose(file) == 0;
}

bool RemoveFileA(const char* path) {
    return path != nullptr && std::remove(path) == 0;
}

bool RemoveFileW(const wchar_t* path) {
    return path != nullptr && std::remove(WideToUtf8(path).c_str()) == 0;
}

bool GetFileAttributesAnsi(const char* path) {
    return path != nullptr && ExistsAsFile(std::filesystem::path(path));
}

bool GetFileAttributesWide(const wchar_t* path) {
    return path != nullptr && ExistsAsFile(std::filesystem::path(WideToUtf8(path)));
}

void StripPathW(wchar_t* path) {
    if (path == nullptr) {
        return;
    }
    const wchar_t* start = LastComponent(path);
    std::wmemmove(path, start, std::wcslen(start) + 1);
}

void RemoveExtensionW(wchar_t* path) {
    if (path == nullptr) {
        return;
    }
    wchar_t* dot = std::wcsrchr(LastComponent(path), L'.');
    if (dot != nullptr) {
        *dot = L'\0';
    }
}

bool IsDirectoryA(const char* path) {
    return path != nullptr && ExistsAsDirectory(std::filesystem::path(path));
}

bool FindFileByPrefix(const char* prefix, const char* folder, char* out, uint32_t outSize) {
    if (prefix == nullptr || folder == nullptr || out == nullptr) {
        return false;
    }
    // folder + "*": the part up to the last separator is the directory, the rest begins names.
    const std::string pattern = folder;
    const size_t separator = pattern.find_last_of("\\/");
    const std::string directory =
        separator == std::string::npos ? "." : pattern.substr(0, separator + 1);
    const std::string namePrefix =
        separator == std::string::npos ? pattern : pattern.substr(separator + 1);

    std::error_code error;
    std::filesystem::directory_iterator entries(directory, error);
    if (error) {
        return false;
    }
    std::string best;
    bool found = false;
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, namePrefix.size(), namePrefix) != 0 ||
            name.compare(0, std::strlen(prefix), prefix) != 0) {
            continue;
        }
        std::error_code statusError;
        if (entry.is_directory(statusError)) {
            continue;
        }
        if (!found || name < best) {
            best = name;
            found = true;
        }
    }
    if (!found || best.size() + 1 > outSize) {
        return false;
    }
    std::memcpy(out, best.c_str(), best.size() + 1);
    return true;
}

bool ReadWholeFile(const std::wstring& path, std::string& out) {
    std::FILE* file = OpenFileW(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    std::string content;
    char buffer[65536];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
        content.append(buffer, read);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        return false;
    }
    out = std::move(content);
    return true;
}

}  // namespace QUORCalibrationLibrary
