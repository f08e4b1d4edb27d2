#include "foundation/portable/dynamic_library.h"

#include <dlfcn.h>

#include <string>

#include "foundation/portable/text_conversion.h"

namespace QUORCalibrationLibrary {

void* LoadLibraryAnsi(const char* path) {
    // A null path would give the running program itself.
    return path != nullptr ? dlopen(path, RTLD_NOW | RTLD_LOCAL) : nullptr;
}

void* LoadLibraryWide(const wchar_t* path) {
    if (path == nullptr) {
        return nullptr;
    }
    const std::string narrow = WideToUtf8(path);
    return LoadLibraryAnsi(narrow.c_str());
}

bool FreeLibraryHandle(void* library) {
    return library != nullptr && dlclose(library) == 0;
}

void* GetProcAddressOf(void* library, const char* name) {
    if (library == nullptr || name == nullptr) {
        return nullptr;
    }
    return dlsym(library, name);
}

}  // namespace QUORCalibrationLibrary
