// Instrument library stand-in: the LTE Tx power measurement of the phone's single tone
// (quorsim/lte_tx.h). The set-up names the uplink frequency; a fetch after the initiation
// reads the tone on air there through the DUT's Tx link, with the power noise.

#include <cmath>

#include "bench/model/bench.h"
#include "bench/mmrf/lte_tx_state.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/text_format.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;

namespace {

// The per-handle records through which the calls below pass on set-up, frequency and initiation.
quorsim::PerHandleStore<quorsim::LteApcMeasurement>& Measurements() {
    return quorsim::LteTxState::Instance().Measurements();
}

// Logs nothing of its own: it gives the detail to the instrument's Fail under the invalid-argument
// code and returns that result.
int Refuse(int handle, const std::string& detail) {
    return Bench::Instance().Instrument().Fail(handle, quorsim::kInstrumentInvalidArgument, detail);
}

}  // namespace

extern "C" {

int VANTIX_LTE_APC_PreSetting_r(int handleId, const LteApcPreSetting* setting) {
    std::string fields;
    if (setting != nullptr) {
        fields = quorsim::Format("mode=%u delay=%u", static_cast<unsigned>(setting->mode),
                                 setting->triggerDelay);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (setting == nullptr) {
        return Refuse(handleId, "null LTE APC pre-setting");
    }
    // Starts a fresh record: set up, no frequency, not initiated. Mode and delay appear only in
    // the call's text. Repeating the pre-setting therefore discards the frequency, which must be
    // set again before an initiation.
    Measurements().Set(handleId, quorsim::LteApcMeasurement{true, 0, false});
    return quorsim::kInstrumentOk;
}

// Checks the order of calls and stores nothing. The fetch finds the tone by its uplink frequency,
// so the band index has no effect on the reading.
int VANTIX_LTE_APC_ChangeBand_r(int handleId, unsigned int bandIndex) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId,
                                               quorsim::Format("bandIndex=%u", bandIndex))) {
        return *early;
    }
    if (!Measurements().Get(handleId).setUp) {
        return Refuse(handleId, "LTE APC band change before the pre-setting");
    }
    return quorsim::kInstrumentOk;
}

int VANTIX_LTE_APC_ChangeUlFrequency_r(int handleId, const LteApcUlFrequency* record) {
    std::string fields;
    if (record != nullptr) {
        fields =
            quorsim::Format("ulFrequency=%u offset=%d", record->ulFrequency, record->toneOffset);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (record == nullptr || !Measurements().Get(handleId).setUp) {
        return Refuse(handleId, "LTE APC frequency without a pre-setting");
    }
    // Only the frequency is changed, and the tone offset is not kept. The fetch compares this
    // value with the tone's for equality, so both must be in the same unit.
    Measurements().Update(handleId, [&](quorsim::LteApcMeasurement& held) {
        held.ulFrequency = record->ulFrequency;
    });
    return quorsim::kInstrumentOk;
}

// The expected power is not stored either; the call succeeds once the pre-setting has been made,
// whatever the value.
int VANTIX_LTE_APC_ChangeExpectedPower_r(int handleId, int expectedDbm) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId,
                                               quorsim::Format("expected=%d", expectedDbm))) {
        return *early;
    }
    return Measurements().Get(handleId).setUp
               ? quorsim::kInstrumentOk
               : Refuse(handleId, "LTE APC expected power before the pre-setting");
}

int VANTIX_LTE_APC_Initiate(int handleId) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    const quorsim::LteApcMeasurement held = Measurements().Get(handleId);
    // Frequency zero means that none has been set since the pre-setting, so the pre-setting alone
    // is not enough to initiate.
    if (!held.setUp || held.ulFrequency == 0) {
        return Refuse(handleId, "LTE APC measurement not set up");
    }
    Measurements().Update(handleId, [](quorsim::LteApcMeasurement& m) { m.initiated = true; });
    return quorsim::kInstrumentOk;
}

int VANTIX_LTE_APC_FetchResult(int handleId, double* powerDbm) {
    if (powerDbm != nullptr) {
        *powerDbm = std::nan("");
    }
    if (auto early = quorsim::BeginMeasurementCall(__func__, handleId, "")) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    // A copy taken before the flag is cleared; its frequency is still needed for the tone check
    // and the failure text.
    const quorsim::LteApcMeasurement held = Measurements().Get(handleId);
    if (powerDbm == nullptr || !held.initiated) {
        return Refuse(handleId, "LTE APC fetch without an initiated measurement");
    }
    // One initiation serves one fetch. The flag is cleared before the tone is looked for, so a
    // fetch that finds no signal has used it up too, and trying again needs a new initiation.
    // Refusals above this line leave it set.
    Measurements().Update(handleId, [](quorsim::LteApcMeasurement& m) { m.initiated = false; });
    const quorsim::PhoneRfState state = bench.Phone(handleId)->Rf();
    const auto tone = quorsim::LteTxState::Instance().Phones().Get(handleId).tone;
    // A tone held for the phone is not enough: the phone must also be transmitting, in LTE, with
    // the tone at exactly the frequency set. Otherwise the output stays NaN.
    if (!tone || !state.transmitting || state.rat != quorsim::SimRat::kLte ||
        tone->ulFrequency != held.ulFrequency) {
        return bench.Instrument().Fail(
            handleId, quorsim::kInstrumentNoSignal,
            quorsim::Format("no LTE tone at uplink frequency %u", held.ulFrequency));
    }
    *powerDbm = tone->outputDbm +
                quorsim::LinkGainDb(bench, handleId, quorsim::SimRat::kLte, 0, state.frequencyMHz) +
                bench.Rf().Noise(handleId, quorsim::NoiseQuantity::kPower);
    // The reading is a sum in dB: an output of 23.0 dBm, a link gain of -1.5 dB and noise of 0.02
    // dB give 21.52 dBm.
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
