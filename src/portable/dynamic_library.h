#pragma once
// Loading shared libraries and finding their functions at run time.

#include <cstdint>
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

// The resolved path of the file a loaded library came from (links followed); empty when the
// loader cannot say.
std::string LibraryFilePath(void* library);

// The file version of the shared library of that name or path: the numbers its resolved file
// name carries after ".so." (major, minor, build, revision; the ones it lacks are 0). The
// library is loaded for the question and released after it. `loaded` says whether it could
// be loaded; without it the result is 0 and `version` is left as it was. Otherwise 0 with the
// numbers in `version`, -1 when the library's file cannot be found, -2 when its name carries
// no version (then `version` is left as it was).
int ReadLibraryFileVersion(const char* name, uint32_t version[4], bool* loaded);

}  // namespace QUORCalibrationLibrary
