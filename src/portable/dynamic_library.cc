#include "portable/dynamic_library.h"

#include <dlfcn.h>
#include <link.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "portable/platform_time.h"
#include "portable/text_conversion.h"

namespace QUORCalibrationLibrary {

void* LoadLibraryAnsi(const char* path) {
    // A null path would give the running program itself.
    void* library = path != nullptr ? dlopen(path, RTLD_NOW | RTLD_LOCAL) : nullptr;
    // A sibling that keeps a simulated clock carries the waits from now on.
    AdoptOfferedClock(library);
    return library;
}

void* LoadLibraryWide(const wchar_t* path) {
    if (path == nullptr) {
        return nullptr;
    }
    const std::string narrow = WideToUtf8(path);
    return LoadLibraryAnsi(narrow.c_str());
}

bool FreeLibraryHandle(void* library) {
    if (library == nullptr) {
        return false;
    }
    // Never a pause into an unloaded clock: dropped first, taken back when the library stays
    // loaded for another of its handles.
    const PauseHandler clock = WithdrawOfferedClock(library);
    const bool closed = dlclose(library) == 0;
    Dl_info info{};
    if (clock != nullptr && dladdr(reinterpret_cast<void*>(clock), &info) != 0) {
        AdoptClock(clock);
    }
    return closed;
}

void* GetProcAddressOf(void* library, const char* name) {
    if (library == nullptr || name == nullptr) {
        return nullptr;
    }
    return dlsym(library, name);
}

std::string TakeLibraryError() {
    const char* error = dlerror();
    return error != nullptr ? std::string(error) : std::string();
}

std::string OwnModulePath() {
    Dl_info info{};
    link_map* map = nullptr;
    std::string path = "/proc/self/exe";
    // The main program's link map entry has an empty name.
    if (dladdr1(reinterpret_cast<void*>(&OwnModulePath), &info, reinterpret_cast<void**>(&map),
                RTLD_DL_LINKMAP) != 0 &&
        map != nullptr && map->l_name != nullptr && map->l_name[0] != '\0') {
        path = map->l_name;
    }
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr) {
        path = resolved;
    }
    return path;
}

std::string LibraryFilePath(void* library) {
    link_map* map = nullptr;
    if (library == nullptr || dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr ||
        map->l_name == nullptr || map->l_name[0] == '\0') {
        return std::string();
    }
    char resolved[PATH_MAX];
    return realpath(map->l_name, resolved) != nullptr ? std::string(resolved) : std::string();
}

namespace {

// The numbers after ".so." of the file name, separated by dots; false when there is none.
bool ParseSoVersion(const std::string& path, uint32_t version[4]) {
    const std::string name = path.substr(path.rfind('/') + 1);
    const size_t so = name.find(".so.");
    if (so == std::string::npos) {
        return false;
    }
    uint32_t numbers[4] = {};
    size_t count = 0;
    size_t at = so + 4;
    while (count < 4 && at < name.size()) {
        const size_t end = name.find('.', at);
        const std::string part = name.substr(at, end == std::string::npos ? end : end - at);
        if (part.empty() || part.size() > 9 ||
            part.find_first_not_of("0123456789") != std::string::npos) {
            break;
        }
        numbers[count++] = static_cast<uint32_t>(std::strtoul(part.c_str(), nullptr, 10));
        if (end == std::string::npos) {
            break;
        }
        at = end + 1;
    }
    if (count == 0) {
        return false;
    }
    for (size_t i = 0; i < 4; ++i) {
        version[i] = numbers[i];
    }
    return true;
}

}  // namespace

int ReadLibraryFileVersion(const char* name, uint32_t version[4], bool* loaded) {
    *loaded = false;
    void* library = LoadLibraryAnsi(name);
    if (library == nullptr) {
        TakeLibraryError();
        return 0;
    }
    *loaded = true;
    const std::string path = LibraryFilePath(library);
    FreeLibraryHandle(library);
    if (path.empty()) {
        return -1;
    }
    return ParseSoVersion(path, version) ? 0 : -2;
}

}  // namespace QUORCalibrationLibrary
