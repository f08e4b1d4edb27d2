#pragma once
// The calibration library as a tester application sees it: loaded by file name at run time,
// its exports resolved by name. Nothing of the library is linked into the program.

#include <string>

#include "QUORCalibrationLibrary.h"

namespace QUORCalibrationLibrary {
namespace host {

inline constexpr const char* kLibraryFileName = "libQUORCalibrationLibrary.so";

struct LibraryExports {
    decltype(&QUORCalibrationLibrary_GetDLLVer) getDllVer = nullptr;
    decltype(&QUORCalibrationLibrary_Init) init = nullptr;
    decltype(&QUORCalibrationLibrary_DeInit) deInit = nullptr;
    decltype(&QUORCalibrationLibrary_RegisterCallBack) registerLogCallback = nullptr;
    decltype(&QUORCalibrationLibrary_RegisterCallBackForMultiThread) registerMtLogCallback =
        nullptr;
    decltype(&QUORCalibrationLibrary_StatusCallBackRegister) registerErrorCallback = nullptr;
    decltype(&QUORCalibrationLibrary_StartW) startW = nullptr;
    decltype(&QUORCalibrationLibrary_StartForMultiThreadW) startForMultiThreadW = nullptr;
    decltype(&QUORCalibrationLibrary_GetTargetCalDataItemCount) getTargetCalDataItemCount = nullptr;
    decltype(&QUORCalibrationLibrary_GetTargetCalDataItemArray) getTargetCalDataItemArray = nullptr;
    decltype(&QUORCalibrationLibrary_ReadCalDataFromTarget) readCalDataFromTarget = nullptr;
    decltype(&QUORCalibrationLibrary_WriteCalDataToTarget) writeCalDataToTarget = nullptr;
    decltype(&QUORCalibrationLibrary_ImportCalDataFromFile) importCalDataFromFile = nullptr;
    decltype(&QUORCalibrationLibrary_ExportCalDataToFile) exportCalDataToFile = nullptr;
    decltype(&QUORCalibrationLibrary_StartEx) startEx = nullptr;
    decltype(&QUORCalibrationLibrary_TestWithFrequency_InitW) frequencyInitW = nullptr;
    decltype(&QUORCalibrationLibrary_TestWithFrequency_StartCalibrationW)
        frequencyStartCalibrationW = nullptr;
    decltype(&QUORCalibrationLibrary_TestWithFrequency_StartTestW) frequencyStartTestW = nullptr;
    decltype(&QUORCalibrationLibrary_TestWithFrequency_DeInit) frequencyDeInit = nullptr;
    decltype(&QUORCalibrationLibrary_LabTuning_StartW) labTuningStartW = nullptr;
};

// The library stays loaded until the process ends: it keeps process-wide state (its bindings
// of the sibling libraries) that is built for the process's life and not torn down by an
// unload.
class LoadedLibrary {
  public:
    LoadedLibrary() = default;
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    // Loads the library from the folder ("." when empty) and resolves every export; false with
    // the reason when the file or an export is missing.
    bool Load(const std::string& directory, std::string* error);

    const LibraryExports& Exports() const { return m_exports; }
    const std::string& Path() const { return m_path; }

  private:
    void* m_module = nullptr;
    std::string m_path;
    LibraryExports m_exports;
};

}  // namespace host
}  // namespace QUORCalibrationLibrary
