// Instrument library stand-in: the NR AFC measurement of the phone's single tone, the LTE and
// NR CW tones that the phone's Rx AFC listens to, and the shared command frames of the DUTs
// on one instrument. The CW tone is the DUT's generator; in multi-DUT test mode 3 one DUT's
// tone reaches every connected DUT.

#include <cmath>

#include "bench/model/bench.h"
#include "bench/model/co_clock_state.h"
#include "bench/mmrf/mmrf_afc_state.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/text_format.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::MmrfAfcState;

namespace {

// Serves three groups of calls that share the handle but little else. The NR AFC calls must come
// in the order preset, initiate, fetch, with the preset and the initiated flag held in
// MmrfAfcState. The CW calls write the generator state of one or several DUTs through
// ForToneReceivers. The shared-command calls open a frame, report success or failure into it and
// close it, also through MmrfAfcState.
constexpr unsigned int kSharedDownlinkMode = 3;
// Half-width of the frequency window, used when the preset gives an offset of 0.
constexpr double kDefaultSearchKhz = 100.0;

// The DUTs a CW tone reaches: every connected one in multi-DUT test mode 3, else the DUT.
template <typename Apply>
void ForToneReceivers(int handleId, Apply apply) {
    // The receivers are worked out anew on each call, from the mode and the connections at that
    // moment, so switching a tone on and switching it off each use their own set.
    Bench& bench = Bench::Instance();
    unsigned int mode = 0;
    // If the mode cannot be read, the tone stays with the one DUT, just as in any mode other than
    // 3.
    if (bench.Instrument().MultiDutTestMode(handleId, &mode) == quorsim::kInstrumentOk &&
        mode == kSharedDownlinkMode) {
        for (int h = 0; h < quorsim::kHandleCount; ++h) {
            const quorsim::InstrumentConnection connection = bench.Instrument().Connection(h);
            // The calling DUT is included even if it is not marked connected; the others must be
            // both initialised and connected.
            if (h == handleId || (connection.initialised && connection.connected)) {
                apply(h);
            }
        }
        return;
    }
    apply(handleId);
}

int ConfigTone(int handleId, double frequencyMHz, double powerDbm) {
    ForToneReceivers(handleId, [&](int h) {
        // The state is read, changed and written back, so generator fields not set here keep their
        // values.
        quorsim::GeneratorState generator = Bench::Instance().InstrumentRfState().Generator(h);
        generator.on = true;
        generator.frequencyMHz = frequencyMHz;
        generator.levelDbm = powerDbm;
        Bench::Instance().InstrumentRfState().SetGenerator(h, generator);
    });
    return quorsim::kInstrumentOk;
}

int ToneOff(int handleId) {
    ForToneReceivers(handleId, [](int h) {
        quorsim::GeneratorState generator = Bench::Instance().InstrumentRfState().Generator(h);
        // Only the switch changes: frequency and level stay stored while the tone is off.
        generator.on = false;
        Bench::Instance().InstrumentRfState().SetGenerator(h, generator);
    });
    return quorsim::kInstrumentOk;
}

}  // namespace

extern "C" {

int VANTIX_EN_AFC_PreSetting_r(int handleId, const EnAfcPreset* preset) {
    std::string fields;
    if (preset != nullptr) {
        fields = quorsim::Format("ulFrequencyKhz=%u offset=%u power=%.2f", preset->ulFrequencyKhz,
                                 preset->frequencyOffset, preset->ulPowerDbm);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (preset == nullptr) {
        return Bench::Instance().Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                                   "null NR AFC preset");
    }
    MmrfAfcState::Instance().SetEnAfc(handleId, *preset);
    return quorsim::kInstrumentOk;
}

int VANTIX_EN_AFC_Initiate_r(int handleId) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    // Initiating needs a stored preset; without one the flag stays untouched and the later fetch
    // has nothing to measure against.
    if (!MmrfAfcState::Instance().EnAfc(handleId)) {
        return Bench::Instance().Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                                   "no NR AFC set-up");
    }
    MmrfAfcState::Instance().SetEnAfcInitiated(handleId, true);
    return quorsim::kInstrumentOk;
}

int VANTIX_EN_AFC_FetchResult_r(int handleId, double* errorHz) {
    // NaN goes in first, so each failing path below leaves a figure that cannot be mistaken for an
    // error of 0 Hz.
    if (errorHz != nullptr) {
        *errorHz = std::nan("");
    }
    if (auto early = quorsim::BeginMeasurementCall(__func__, handleId, "")) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    const auto preset = MmrfAfcState::Instance().EnAfc(handleId);
    // The initiated flag is read but not cleared here, so a fetch can be repeated without a new
    // initiation.
    if (errorHz == nullptr || !preset || !MmrfAfcState::Instance().EnAfcInitiated(handleId)) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                       "no NR AFC measurement initiated");
    }
    const quorsim::SimulatedPhone* phone = bench.Phone(handleId);
    // The offset is a window in kHz to either side of the preset's uplink frequency. With
    // ulFrequencyKhz=3500000 and offset 0, a phone at 3500.05 MHz is 50 kHz away and passes, while
    // one at 3500.2 MHz is 200 kHz away and does not.
    const double searchKhz =
        preset->frequencyOffset != 0 ? preset->frequencyOffset : kDefaultSearchKhz;
    // A handle without a phone gets a default state in place of a null dereference, and the
    // frequency and technology tests below then decide on it.
    const quorsim::PhoneRfState state = phone != nullptr ? phone->Rf() : quorsim::PhoneRfState{};
    const bool onFrequency =
        std::fabs(state.frequencyMHz * 1000.0 - preset->ulFrequencyKhz) <= searchKhz;
    // The measurement runs only for an NR signal inside the window. A phone sending LTE on the
    // same frequency ends in the no-signal failure, as does a measurement that returns no value.
    const auto error = onFrequency && state.rat == quorsim::SimRat::kNr
                           ? quorsim::MeasureFrequencyErrorHz(bench, handleId)
                           : std::nullopt;
    // The test must come before the sum below, which dereferences the optional and adds the
    // handle's co-clock error to the measured one.
    if (!error) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentNoSignal,
                                       "no NR tone at the set-up's frequency");
    }
    *errorHz = *error + quorsim::CoClockErrorHz(bench, handleId);
    return quorsim::kInstrumentOk;
}

// Only the call check can make this fail; no generator state is touched, so a tone already on
// stays on.
int VANTIX_NR_GPRF_CW_PreSetting_r(int handleId) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    return quorsim::kInstrumentOk;
}

int VANTIX_NR_GPRF_CW_Config_r(int handleId, unsigned int frequencyKhz, double powerDbm) {
    if (auto early = quorsim::BeginCheckedCall(
            __func__, handleId,
            quorsim::Format("frequencyKhz=%u power=%.2f", frequencyKhz, powerDbm))) {
        return *early;
    }
    // This form takes kHz, so 3500000 becomes 3500.0 MHz. The decimal divisor keeps the fraction
    // that an integer division would drop.
    return ConfigTone(handleId, frequencyKhz / 1000.0, powerDbm);
}

int VANTIX_NR_GPRF_CW_TurnOff_r(int handleId) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    return ToneOff(handleId);
}

int VANTIX_LTE_GPRF_CW_PreSetting_r(int handleId) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    return quorsim::kInstrumentOk;
}

int VANTIX_LTE_GPRF_CW_Config_r(int handleId, unsigned int frequency100Khz, double powerDbm) {
    if (auto early = quorsim::BeginCheckedCall(
            __func__, handleId,
            quorsim::Format("frequency=%u power=%.2f", frequency100Khz, powerDbm))) {
        return *early;
    }
    // This form counts in steps of 100 kHz, so 21400 becomes 2140.0 MHz. Dividing by 1000 as in
    // the NR form would put the tone at the wrong frequency.
    return ConfigTone(handleId, frequency100Khz / 10.0, powerDbm);
}

int VANTIX_LTE_GPRF_CW_TurnOff_r(int handleId) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    return ToneOff(handleId);
}

// The group, phase and option reach the call check as text only, and no state is changed by them.
int VANTIX_Common_SetSyncPhase_r(int handleId, unsigned int group, unsigned int phase,
                                 unsigned int option) {
    if (auto early = quorsim::BeginCheckedCall(
            __func__, handleId,
            quorsim::Format("group=%u phase=%u option=%u", group, phase, option))) {
        return *early;
    }
    return quorsim::kInstrumentOk;
}

// Unlike the neighbouring calls, this one returns a yes or no and not a status: 1 when BeginShared
// accepts the DUT into the group's frame, 0 when it does not or when the call check ends the call
// early.
int VANTIX_Common_BeginSharedCommand_r(int handleId, unsigned int group) {
    if (auto early =
            quorsim::BeginCheckedCall(__func__, handleId, quorsim::Format("group=%u", group))) {
        return 0;
    }
    return MmrfAfcState::Instance().BeginShared(handleId, group) ? 1 : 0;
}

int VANTIX_Common_SharedCommandDone_r(int handleId) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    // Success and failure go through the same ReportShared call and differ only in its flag.
    MmrfAfcState::Instance().ReportShared(handleId, true);
    return quorsim::kInstrumentOk;
}

int VANTIX_Common_SharedCommandFailed_r(int handleId) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    MmrfAfcState::Instance().ReportShared(handleId, false);
    return quorsim::kInstrumentOk;
}

// Also answers 1 or 0 and not a status. EndShared runs exactly once on either path, but after an
// early end its answer is dropped and the caller gets 0.
int VANTIX_Common_EndSharedCommand_r(int handleId, unsigned int group) {
    if (auto early =
            quorsim::BeginCheckedCall(__func__, handleId, quorsim::Format("group=%u", group))) {
        // A failed End still closes the DUT's frame.
        MmrfAfcState::Instance().EndShared(handleId, group);
        return 0;
    }
    return MmrfAfcState::Instance().EndShared(handleId, group) ? 1 : 0;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
