// Instrument library stand-in: the power supply.

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;

extern "C" {

int VANTIX_PSU_Common_Initialize_r(int handleId, const S_PSU_START_RECORD* record,
                                   unsigned int recordSize) {
    std::string fields = quorsim::Format("size=%u", recordSize);
    if (record != nullptr) {
        fields += quorsim::Format(" type=%u", record->psuDeviceType);
    }
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, fields)) {
        return *early;
    }
    return Bench::Instance().Instrument().PsuInitialize(handleId, record, recordSize);
}

int VANTIX_PSU_Common_Deinitialize_r(int handleId) {
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, "")) {
        return *early;
    }
    return Bench::Instance().Instrument().PsuDeinitialize(handleId);
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
