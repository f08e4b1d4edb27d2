// Instrument library stand-in: the GSM Tx I/Q measurement. The presetting arms it, an
// iteration tunes it to a band, channel and PCL, and a fetch measures the DUT's image
// (side-band suppression) and carrier leakage (origin offset suppression) through the
// physical model. A phone that does not transmit on the tuned channel gives the instrument's
// "no result", 1.0e7 in both figures; a failed call leaves them NaN.

#include <cmath>
#include <limits>

#include "bench/model/bench.h"
#include "bench/gsm/gsm_bands.h"
#include "bench/gsm/gsm_txiq_state.h"
#include "bench/model/text_format.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;

namespace {

// Text of a setting for the call's opening check. The callers build it before they have tested the
// pointer, so a null setting must give text here, "setting=(null)", and not be read.
std::string FieldsOf(const S_GGE_TXIQ_SETTING* setting) {
    if (setting == nullptr) {
        return "setting=(null)";
    }
    return quorsim::Format("band=%d arfcn=%d pcl=%d tsc=%d mcs=%d epsk=%d count=%d", setting->band,
                           setting->arfcn, setting->pcl, setting->tsc, setting->mcs, setting->epsk,
                           setting->measurementCount);
}

}  // namespace

extern "C" {

// Keeps a copy of the whole setting under the handle, and the later calls depend on it: without it
// the iteration is refused. Only the pointer and a count above zero are tested; band and channel
// are tested by the iteration.
int VANTIX_GGE_TXIQ_PreSettings_r(int handleId, const S_GGE_TXIQ_SETTING* setting) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, FieldsOf(setting))) {
        return *early;
    }
    if (setting == nullptr || setting->measurementCount <= 0) {
        return Bench::Instance().Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                                   "Tx IQ presetting needs a measurement count");
    }
    quorsim::GsmTxIqState::Instance().SetPresetting(handleId, *setting);
    return quorsim::kInstrumentOk;
}

int VANTIX_GGE_TXIQ_Iteration_r(int handleId, const S_GGE_TXIQ_SETTING* setting) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, FieldsOf(setting))) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    // The tests run left to right: the pointer before its fields are read, the band before its
    // channel is looked up. The cast makes a negative arfcn a very large one (-1 becomes
    // 4294967295), so the uplink lookup is what judges it.
    if (setting == nullptr || !quorsim::IsGsmBand(setting->band) ||
        !quorsim::GsmUplinkMHz(setting->band, static_cast<std::uint32_t>(setting->arfcn))) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                       "Tx IQ iteration needs a band and one of its channels");
    }
    quorsim::GsmTxIqState& state = quorsim::GsmTxIqState::Instance();
    // The tuning is stored first and then asked for, because Tuned answers for the handle's state
    // as a whole. An empty answer at this point means the presetting has not been made, and the
    // call is refused although band and channel were good.
    state.SetIteration(handleId, *setting);
    if (!state.Tuned(handleId)) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                       "Tx IQ iteration before its presetting");
    }
    return quorsim::kInstrumentOk;
}

int VANTIX_GGE_TXIQ_FetchResult_r(int handleId, const S_GGE_TXIQ_SETTING* setting,
                                  S_GGE_TXIQ_RESULT* result) {
    // Set before the first return, so every failing path below leaves NaN in both figures.
    if (result != nullptr) {
        result->sbsDb = std::numeric_limits<double>::quiet_NaN();
        result->oosDb = std::numeric_limits<double>::quiet_NaN();
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, FieldsOf(setting))) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    const int access = quorsim::MeasurementAccess(bench, handleId);
    if (access != quorsim::kInstrumentOk) {
        return bench.Instrument().Fail(handleId, access, __func__);
    }
    // The fetch goes by the tuning stored for the handle. The caller's setting must not be null,
    // but its fields serve only the call's text; another arfcn in it does not retune the
    // measurement.
    const std::optional<S_GGE_TXIQ_SETTING> tuned =
        quorsim::GsmTxIqState::Instance().Tuned(handleId);
    if (setting == nullptr || result == nullptr || !tuned) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                       "Tx IQ fetch needs its set-up and an output");
    }
    const quorsim::PhoneRfState state = bench.Phone(handleId)->Rf();
    const std::optional<quorsim::IqFigures> figures = quorsim::rf::MeasuredIq(handleId);
    // No signal is an answer here, not a failure. Tuned to arfcn 62 with the phone on 63, both
    // figures become kGgeTxIqNoResult and the call still returns kInstrumentOk, so a caller has to
    // look at the figures as well as the code. PCL takes no part in the comparison.
    if (!figures || state.rat != quorsim::SimRat::kGsm || state.band != tuned->band ||
        state.channel != static_cast<std::uint32_t>(tuned->arfcn)) {
        result->sbsDb = kGgeTxIqNoResult;
        result->oosDb = kGgeTxIqNoResult;
        return quorsim::kInstrumentOk;
    }
    result->sbsDb = figures->imageDbc;
    result->oosDb = figures->carrierLeakageDbc;
    return quorsim::kInstrumentOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
