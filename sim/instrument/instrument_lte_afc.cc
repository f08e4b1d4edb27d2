// Instrument library stand-in: the LTE AFC measurement of the phone's single tone. The
// set-up names the tone's frequency; a fetch after the initiation measures the crystal's
// error of the tone on air there.

#include <cmath>

#include "bench/model/bench.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/text_format.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;

extern "C" {

// First of three steps: the preset is stored, the initiation arms it, and the fetch measures. A
// null preset is refused before anything stored is changed.
int VANTIX_LTE_AFC_PreSetting_r(int handleId, const LteAfcPreset* preset) {
    std::string fields;
    if (preset != nullptr) {
        fields = quorsim::Format("ulFrequency=%u offset=%u power=%.2f", preset->ulFrequency,
                                 preset->frequencyOffset, preset->ulPowerDbm);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    if (preset == nullptr) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                       "null AFC preset");
    }
    bench.InstrumentRfState().SetLteAfc(handleId, *preset);
    // A new preset disarms the handle. Otherwise an initiation made for the earlier frequency
    // would let a fetch through for this one.
    bench.InstrumentRfState().SetLteAfcInitiated(handleId, false);
    return quorsim::kInstrumentOk;
}

int VANTIX_LTE_AFC_Initiate_r(int handleId) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    // The stored preset is itself the sign that the set-up was made, so an initiation on a handle
    // without one is refused.
    if (!bench.InstrumentRfState().LteAfc(handleId)) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                       "no LTE AFC set-up");
    }
    bench.InstrumentRfState().SetLteAfcInitiated(handleId, true);
    return quorsim::kInstrumentOk;
}

// Measures at the time of the fetch, not at the initiation, so the tone has to be on air during
// this call. The initiated flag is left set: a further fetch measures again without a new
// initiation.
int VANTIX_LTE_AFC_FetchResult_r(int handleId, double* errorHz) {
    // NaN goes in before any check, so a caller that ignores the return code does not take an old
    // value for a crystal error.
    if (errorHz != nullptr) {
        *errorHz = std::nan("");
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    if (errorHz == nullptr || !bench.InstrumentRfState().LteAfcInitiated(handleId)) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                       "no LTE AFC measurement initiated");
    }
    // The access code is passed on as the failure's code, which keeps a denied measurement
    // distinct from an invalid argument.
    const int access = quorsim::MeasurementAccess(bench, handleId);
    if (access != quorsim::kInstrumentOk) {
        return bench.Instrument().Fail(handleId, access, __func__);
    }
    const auto error = quorsim::MeasureLteAfcErrorHz(bench, handleId);
    // An empty measurement becomes kInstrumentNoSignal, and the output keeps its NaN.
    if (!error) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentNoSignal,
                                       "no LTE tone at the set-up's frequency");
    }
    *errorHz = *error;
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
