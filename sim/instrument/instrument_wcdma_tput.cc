// Instrument library stand-in: the WCDMA throughput tuning's cell set-up. The generator goes on
// at the given power; the band and channel calls that follow tune it (instrument_wcdma.cc).

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;

extern "C" {

int VANTIX_WCDMA_TPut_PreSetting_r(int handleId, unsigned int mode, const double* cellPowerDbm) {
    const std::string fields = cellPowerDbm == nullptr
                                   ? quorsim::Format("mode=%u", mode)
                                   : quorsim::Format("mode=%u power=%.3f", mode, *cellPowerDbm);
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (cellPowerDbm == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "throughput cell power");
    }
    Bench& bench = Bench::Instance();
    quorsim::GeneratorState generator = bench.InstrumentRfState().Generator(handleId);
    generator.on = true;
    generator.levelDbm = *cellPowerDbm;
    bench.InstrumentRfState().SetGenerator(handleId, generator);
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
