#pragma once
// Loading shared libraries and finding their functions at run time.

#include <string>

namespace QUORCalibrationLibrary {

// The library's handle, or null when it cannot be loaded (or the path is null). Symbols are
// resolved at once and kept local to the library.
void* LoadLibraryAnsi(const char* path);
void* LoadLibraryWide(const wchar_t* path);

// True when the handle was released.
bool FreeLibraryHandle(void* library);

// The address of the named function or object; null when the library lacks it.
void* GetProcAddressOf(void* library, const char* name);

// The loader's text for the last failed load or look-up of this thread, then cleared; empty
// when there was none.
std::string TakeLibraryError();

// The resolved path of the shared object that holds this code: the library when the code is
// linked into one, else the running program.
std::string OwnModulePath();

}  // namespace QUORCalibrationLibrary
