// Instrument library stand-in: the GSM lab sweeps' set-up. The presetting puts the generator on
// the band (its channel follows with VANTIX_GGE_AGC_ChangeChannel_r), the cell power sets its
// level and turns it on; the phone's received-power readings then hear it through the link.

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;

extern "C" {

int VANTIX_GGE_Sweep_PreSettings_r(int handleId, const GgeSweepPreSetting* setting) {
    const std::string fields =
        setting == nullptr
            ? ""
            : quorsim::Format("band=%d offset=%.1f", setting->band, setting->expectedOffsetHz);
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (setting == nullptr || setting->band < 1 || setting->band > 4) {
        return quorsim::RefuseInvalidArgument(handleId, "GSM sweep band");
    }
    Bench& bench = Bench::Instance();
    quorsim::GeneratorState generator = bench.InstrumentRfState().Generator(handleId);
    generator.band = setting->band;
    bench.InstrumentRfState().SetGenerator(handleId, generator);
    return quorsim::kInstrumentOk;
}

int VANTIX_GGE_Sweep_ChangeCellPower_r(int handleId, unsigned int mode, double powerDbm) {
    if (auto early = quorsim::BeginCheckedCall(
            __func__, handleId, quorsim::Format("mode=%u power=%.3f", mode, powerDbm))) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    quorsim::GeneratorState generator = bench.InstrumentRfState().Generator(handleId);
    generator.on = true;
    generator.levelDbm = powerDbm;
    bench.InstrumentRfState().SetGenerator(handleId, generator);
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
