// Instrument library stand-in: the LTE and NR fast-hopping band form of the V7 list mode
// (quorsim/mmrf_fhc_v7.h): the DUT's settings, the instruction it keeps and, after the phone
// has run its request, the phone's power at every Tx block through the DUT's link.

#include <cstring>
#include <optional>
#include <string>

#include "bench/mmrf/mmrf_fhc_band_player.h"
#include "bench/mmrf/mmrf_fhc_v7_exchange.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/text_format.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {
namespace {

using quorsim::Bench;
using quorsim::MmrfFhcV7State;

// For bad arguments only, since the code is fixed. Access and fetch failures carry their own codes
// and go to Fail directly.
int Refuse(int handle, const std::string& detail) {
    return Bench::Instance().Instrument().Fail(handle, quorsim::kInstrumentInvalidArgument, detail);
}

// Runs before the callers' null tests and so handles null itself. The casts give the %u
// conversions the unsigned int they require, whatever the width of the record's fields.
std::string InstructionFields(const FhcBandFormInstruction* instruction) {
    if (instruction == nullptr) {
        return "instruction=null";
    }
    return quorsim::Format("rat=%u bands=%u rxm=%d tx=%d",
                           static_cast<unsigned int>(instruction->ratIdx),
                           static_cast<unsigned int>(instruction->num_of_band),
                           instruction->rxmCarkit, instruction->txCarkit);
}

}  // namespace

extern "C" {

// One set of settings per handle feeds three getters, each with its own record type; this one
// delivers the step limits and the timing values.
int VANTIX_LTE_FHC_CA_GET_SpecificSettings_r(int handleId, FhcCaSpecificSettings* settings) {
    // Done before the checked call, so an early return does not leave the caller's old values
    // standing as if they were settings.
    quorsim::ClearOutputs(settings);
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    if (settings == nullptr) {
        return Refuse(handleId, "FHC CA settings record");
    }
    // Held as a local value so that the fields below come from a single reading of the handle's
    // settings.
    const quorsim::mmrf_fhc_v7::InstrumentSettings knobs =
        MmrfFhcV7State::Instance().Settings(handleId);
    *settings = FhcCaSpecificSettings{};
    // The record was value-initialised just above, so a field of it that is not assigned here
    // keeps its default. A field added to the record needs its own line to carry a setting.
    settings->maxRxSteps = knobs.maxRxSteps;
    settings->maxTxSteps = knobs.maxTxSteps;
    settings->bandCombine = knobs.bandCombine;
    settings->txToRxSwitchTime = knobs.txToRxSwitchTime;
    settings->switchTime = knobs.switchTime;
    settings->txStepWidth = knobs.txStepWidth;
    return quorsim::kInstrumentOk;
}

// Follows the same order as the getter above, clear, checked call, null test, fill, but takes the
// measurement offset, the broadcast and the port sequence from the settings.
int VANTIX_LTE_FHC_CA_V3_GET_SpecificSettings_r(int handleId, FhcCaV3SpecificSettings* settings) {
    quorsim::ClearOutputs(settings);
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    if (settings == nullptr) {
        return Refuse(handleId, "FHC CA V3 settings record");
    }
    const quorsim::mmrf_fhc_v7::InstrumentSettings knobs =
        MmrfFhcV7State::Instance().Settings(handleId);
    *settings = FhcCaV3SpecificSettings{};
    settings->rxMeasurementOffset = knobs.rxMeasurementOffset;
    settings->signalBroadcast = knobs.signalBroadcast;
    settings->switchPortInSequence = knobs.switchPortInSequence;
    return quorsim::kInstrumentOk;
}

int VANTIX_EN_GET_SpecificSettings_r(int handleId, EnSpecificSettings* settings) {
    quorsim::ClearOutputs(settings);
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    if (settings == nullptr) {
        return Refuse(handleId, "EN settings record");
    }
    *settings = EnSpecificSettings{};
    settings->rxPortBroadcast = MmrfFhcV7State::Instance().Settings(handleId).rxPortBroadcast;
    return quorsim::kInstrumentOk;
}

// Configuring and playing are two steps: the instruction is first checked and kept, then played
// for the phone.
int VANTIX_EN_FHC_CA_V7_Config_r(int handleId, const FhcBandFormInstruction* instruction) {
    if (auto early =
            quorsim::BeginCheckedCall(__func__, handleId, InstructionFields(instruction))) {
        return *early;
    }
    if (instruction == nullptr) {
        return Refuse(handleId, "null instruction");
    }
    std::string reason;
    // On refusal the reason text filled in by the call becomes the error detail, and the
    // instruction is not played.
    if (!quorsim::ConfigureFhcV7(Bench::Instance(), handleId, *instruction, &reason)) {
        return Refuse(handleId, reason);
    }
    quorsim::PlayBandForm(Bench::Instance(), handleId, *instruction);
    return quorsim::kInstrumentOk;
}

// The instruction serves only the call's journal text and the null test. The fetches below receive
// the handle and the result, so what is measured follows the state held for the handle, not the
// instruction passed here.
int VANTIX_EN_FHC_CA_V7_FetchResult_r(int handleId, const FhcBandFormInstruction* instruction,
                                      FhcBandFormResult* result) {
    // Zeroing comes before every return, so a refused or early-ended call leaves an all-zero
    // record. It also wipes whatever the caller had put in the result, so nothing can be passed in
    // through it. A byte-wise clear needs the record to stay a plain data type.
    if (result != nullptr) {
        std::memset(result, 0, sizeof *result);
    }
    if (auto early =
            quorsim::BeginCheckedCall(__func__, handleId, InstructionFields(instruction))) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    if (instruction == nullptr || result == nullptr) {
        return Refuse(handleId, "null instruction or result");
    }
    // Checked after the arguments and before either fetch; the failure keeps the access code and
    // names this function as its detail.
    const int access = quorsim::MeasurementAccess(bench, handleId);
    if (access != quorsim::kInstrumentOk) {
        return bench.Instrument().Fail(handleId, access, __func__);
    }
    std::string reason;
    // The generation-6 phone's run of the played band form, else the list-mode phone's.
    const std::optional<int> played =
        quorsim::FetchPlayedBandForm(bench, handleId, result, &reason);
    // An empty value means there is no played run to report, and only then is the list-mode fetch
    // tried. A value holding an error code still counts as the answer: it goes to the failure
    // branch below and the second fetch is not called.
    const int fetched =
        played ? *played : quorsim::FetchFhcV7Results(bench, handleId, result, &reason);
    if (fetched != quorsim::kInstrumentOk) {
        return bench.Instrument().Fail(handleId, fetched, reason);
    }
    return quorsim::kInstrumentOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
