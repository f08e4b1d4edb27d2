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
    m_path = (directory.empty() ? std::string(".") : directory) + "/" + kLibraryFileName;
    m_module = dlopen(m_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_module == nullptr) {
        const char* reason = dlerror();
        // The loader's reason names the file.
        *error = reason != nullptr ? std::string("cannot load the library: ") + reason
                                   : "cannot load " + m_path;
        return false;
    }
    LibraryExports exports;
    const bool resolved =
        Resolve(m_module, "QUORCalibrationLibrary_GetDLLVer", &exports.getDllVer, error) &&
        Resolve(m_module, "QUORCalibrationLibrary_Init", &exports.init, error) &&
        Resolve(m_module, "QUORCalibrationLibrary_DeInit", &exports.deInit, error) &&
        Resolve(m_module, "QUORCalibrationLibrary_RegisterCallBack", &exports.registerLogCallback,
                error) &&
        Resolve(m_module, "QUORCalibrationLibrary_RegisterCallBackForMultiThread",
                &exports.registerMtLogCallback, error) &&
        Resolve(m_module, "QUORCalibrationLibrary_StatusCallBackRegister",
                &exports.registerErrorCallback, error) &&
        Resolve(m_module, "QUORCalibrationLibrary_StartW", &exports.startW, error) &&
        Resolve(m_module, "QUORCalibrationLibrary_StartForMultiThreadW",
                &exports.startForMultiThreadW, error) &&
        Resolve(m_module, "QUORCalibrationLibrary_GetTargetCalDataItemCount",
                &exports.getTargetCalDataItemCount, error) &&
        Resolve(m_module, "QUORCalibrationLibrary_GetTargetCalDataItemArray",
                &exports.getTargetCalDataItemArray, error) &&
        Resolve(m_module, "QUORCalibrationLibrary_ReadCalDataFromTarget",
                &exports.readCalDataFromTarget, error) &&
        Resolve(m_module, "QUORCalibrationLibrary_WriteCalDataToTarget",
                &exports.writeCalDataToTarget, error) &&
        Resolve(m_module, "QUORCalibrationLibrary_ImportCalDataFromFile",
                &exports.importCalDataFromFile, error) &&
        Resolve(m_module, "QUORCalibrationLibrary_ExportCalDataToFile",
                &exports.exportCalDataToFile, error) &&
        Resolve(m_module, "QUORCalibrationLibrary_StartEx", &exports.startEx, error) &&
        Resolve(m_module, "QUORCalibrationLibrary_TestWithFrequency_InitW", &exports.frequencyInitW,
                error) &&
        Resolve(m_module, "QUORCalibrationLibrary_TestWithFrequency_StartCalibrationW",
                &exports.frequencyStartCalibrationW, error) &&
        Resolve(m_module, "QUORCalibrationLibrary_TestWithFrequency_StartTestW",
                &exports.frequencyStartTestW, error) &&
        Resolve(m_module, "QUORCalibrationLibrary_TestWithFrequency_DeInit",
                &exports.frequencyDeInit, error) &&
        Resolve(m_module, "QUORCalibrationLibrary_LabTuning_StartW", &exports.labTuningStartW,
                error);
    if (!resolved) {
        *error = m_path + ": " + *error;
        return false;
    }
    m_exports = exports;
    return true;
}

}  // namespace host
}  // namespace QUORCalibrationLibrary
