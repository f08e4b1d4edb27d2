#include "start_record.h"

#include <cstring>

#include "item_flags.h"

namespace QUORCalibrationLibrary {
namespace host {
namespace {

const wchar_t* PathOrNull(const std::wstring& path) {
    return path.empty() ? nullptr : path.c_str();
}

}  // namespace

S_START_CONFIG MakeStartConfig(const RunOptions& options, uint32_t dutIndex,
                               const DutPathTexts& paths) {
    S_START_CONFIG record;
    std::memset(&record, 0, sizeof(record));
    record.dutIndex = dutIndex;
    record.cfgPath = PathOrNull(paths.cfg);
    record.iniPath = PathOrNull(paths.ini);
    record.logPath = PathOrNull(paths.log);
    record.calResultPath = PathOrNull(paths.result);
    record.resultFolder = PathOrNull(paths.resultDir);
    record.goldenPath = PathOrNull(paths.golden);
    for (const auto& [rat, type] : options.deviceTypes) {
        if (const DeviceTypeField* field = FindDeviceTypeField(rat)) {
            record.*(field->field) = type;
        }
    }
    record.resetInstrument = options.resetInstrument ? 1 : 0;
    for (const auto& [offset, value] : options.itemFlags) {
        QUORCAL_START_FLAG(&record, offset) = value;
    }
    return record;
}

}  // namespace host
}  // namespace QUORCalibrationLibrary
