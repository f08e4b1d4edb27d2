#pragma once
// The ANSI exports that take a start record run their wide form on a converted copy: a path
// that is not valid UTF-8 refuses the call (two different paths could otherwise name one
// file), and a record that cannot be converted fails it.

#include <cstdint>
#include <memory>

#include "QUORCalibrationLibraryStart.h"
#include "foundation/log/quor_log.h"
#include "handle/exports/export_guard.h"
#include "handle/handle_array.h"
#include "handle_view/start_config.h"

namespace QUORCalibrationLibrary {

// Runs `wideCall` with the wide form of the record (null for a null record); 1 for an id of
// 32 or more or a record that cannot be converted, logged under `exportName`.
template <typename WideCall>
int32_t WithWideRecord(uint32_t handleId, const S_START_CONFIG_A* cfg, WideCall wideCall,
                       const char* exportName = "QUORCalibrationLibrary_Start") {
    if (handleId >= QUORCalibrationLibrary_Handle_Array::kHandleCount) {
        return 1;
    }
    std::unique_ptr<WideStartConfig> wide;
    try {
        const char* unclean = cfg != nullptr ? FirstPathNotUtf8(*cfg) : nullptr;
        if (unclean != nullptr) {
            LogError(handleId, "%s() %s is not valid UTF-8, start refused", exportName, unclean);
            return 1;
        }
        wide = ConvertStartConfigToWide(cfg);
    } catch (...) {
        LogUnexpectedException(handleId, exportName);
        return 1;
    }
    return wideCall(wide != nullptr ? wide->Get() : nullptr);
}

}  // namespace QUORCalibrationLibrary
