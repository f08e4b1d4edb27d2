// Instrument library stand-in: the GSM lab sweeps' set-up. The presetting puts the generator on
// the band (its channel follows with VANTIX_GGE_AGC_ChangeChannel_r), the cell power sets its
// level and turns it on; the phone's received-power readings then hear it through the link.
// For the crystal sweep the presetting also holds the expected offset and the channel command
// where the analyser looks; the measurement reads the phone's burst from there
// (quorsim/crystal_sweep.h).

#include "bench/crystal/crystal_sweep_state.h"
#include "bench/model/bench.h"
#include "bench/model/rf_measurement.h"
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
    quorsim::CrystalSweepStates().Update(handleId, [setting](quorsim::CrystalSweepState& s) {
        s.preset = true;
        s.band = setting->band;
        s.offsetHz = setting->expectedOffsetHz;
    });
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

int VANTIX_GGE_Sweep_SetChannel_r(int handleId, const GgeSweepChannel* channel) {
    const std::string fields =
        channel == nullptr ? ""
                           : quorsim::Format("band=%u arfcn=%u pcl=%u tsc=%u", channel->band,
                                             channel->arfcn, channel->pcl, channel->tsc);
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (channel == nullptr || channel->band < 1 || channel->band > 4 || channel->tsc > 7) {
        return quorsim::RefuseInvalidArgument(handleId, "GSM sweep channel");
    }
    quorsim::CrystalSweepStates().Update(handleId, [channel](quorsim::CrystalSweepState& s) {
        s.channelSet = true;
        s.band = static_cast<int>(channel->band);
        s.arfcn = channel->arfcn;
    });
    return quorsim::kInstrumentOk;
}

int VANTIX_GGE_Sweep_MeasureFreqError_r(int handleId, double* errorHz) {
    if (errorHz != nullptr) {
        *errorHz = 0.0;
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    if (errorHz == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "GSM sweep frequency error");
    }
    Bench& bench = Bench::Instance();
    const int access = quorsim::MeasurementAccess(bench, handleId);
    if (access != quorsim::kInstrumentOk) {
        return bench.Instrument().Fail(handleId, access, __func__);
    }
    const std::optional<double> error = quorsim::MeasureGsmSweepErrorHz(bench, handleId);
    if (!error) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentNoSignal,
                                       "no GSM burst where the sweep looks");
    }
    *errorHz = *error;
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
