#include "library_exports.h"

#include <dlfcn.h>

namespace QUORCalibrationLibrary {
namespace host {
namespace {

template <typename Function>
bool Resolve(void* module, const char* name, Function* function, std::string* error) {
    dlerror();
    void* address = dlsym(module, name);
    if (address == nullptr) {
        *error = std::string("export ") + name + " not found";
        return false;
    }
    *function = reinterpret_cast<Function>(address);
    return true;
}

}  // namespace

bool LoadedLibrary::Load(const std::string& directory, std::string* error) {
    // A folder is always named, so that the loader never searches its own path list.
    path_ = (directory.empty() ? std::string(".") : directory) + "/" + kLibraryFileName;
    module_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module_ == nullptr) {
        const char* reason = dlerror();
        // The loader's reason names the file.
        *error = reason != nullptr ? std::string("cannot load the library: ") + reason
                                   : "cannot load " + path_;
        return false;
    }
    LibraryExports exports;
    const bool resolved =
        Resolve(module_, "QUORCalibrationLibrary_GetDLLVer", &exports.getDllVer, error) &&
        Resolve(module_, "QUORCalibrationLibrary_Init", &exports.init, error) &&
        Resolve(module_, "QUORCalibrationLibrary_DeInit", &exports.deInit, error) &&
        Resolve(module_, "QUORCalibrationLibrary_RegisterCallBack", &exports.registerLogCallback,
                error) &&
        Resolve(module_, "QUORCalibrationLibrary_RegisterCallBackForMultiThread",
                &exports.registerMtLogCallback, error) &&
        Resolve(module_, "QUORCalibrationLibrary_StatusCallBackRegister",
                &exports.registerErrorCallback, error) &&
        Resolve(module_, "QUORCalibrationLibrary_StartW", &exports.startW, error) &&
        Resolve(module_, "QUORCalibrationLibrary_StartForMultiThreadW",
                &exports.startForMultiThreadW, error);
    if (!resolved) {
        *error = path_ + ": " + *error;
        return false;
    }
    exports_ = exports;
    return true;
}

}  // namespace host
}  // namespace QUORCalibrationLibrary
