// Instrument library stand-in: where the crystal AFC measurement expects the DUT's carrier.
// The low-power measurement of the crystal shifts it far enough that the instrument would not
// find it at its nominal frequency; the offset moves the instrument's capture range with it.

#include <cmath>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

extern "C" {

int VANTIX_GGE_CrystalAFC_SetFreqOffset_r(int handleId, const S_GGE_CRYSTAL_AFC_FREQ_OFFSET* offset,
                                          unsigned int size) {
    std::string fields;
    if (offset != nullptr) {
        fields = quorsim::Format("uplink=%.3f offset=%.6f enabled=%u", offset->uplinkMHz,
                                 offset->offsetMHz, static_cast<unsigned int>(offset->enabled));
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    quorsim::Bench& bench = quorsim::Bench::Instance();
    if (offset == nullptr || size != sizeof *offset || !std::isfinite(offset->offsetMHz)) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                       "crystal AFC frequency offset");
    }
    bench.InstrumentRfState().SetCrystalAfcOffsetHz(
        handleId, offset->enabled != 0 ? offset->offsetMHz * 1e6 : 0.0);
    return quorsim::kInstrumentOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
