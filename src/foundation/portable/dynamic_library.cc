#include "foundation/portable/dynamic_library.h"

#include <dlfcn.h>
#include <link.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "foundation/portable/platform_time.h"
#include "foundation/portable/text_conversion.h"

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

}  // namespace QUORCalibrationLibrary
