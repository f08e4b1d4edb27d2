// Instrument library stand-in: the C2K non-signalling test (quorsim/c2k_nsft.h). The test case
// and cell power drive the generator; the power fetches measure the phone's traffic channel on
// the case's uplink and fail with NaN when nothing is on air there.

#include <cmath>
#include <limits>

#include "bench/c2k/c2k_bands.h"
#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/c2k_nsft_model.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::C2kNsftInstrument;

namespace {

// Result fields hold this value until a measurement fills them, so a caller that overlooks the
// status cannot take a plain 0.0 for a measured power.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// The measurement of a fetch of the given mode; a failure leaves the last-error record.
std::optional<quorsim::C2kNsftMeasurement> Measure(const char* function, int handleId,
                                                   std::uint32_t mode, int* result) {
    // A value from BeginMeasurementCall ends the fetch with that status, so neither the set-up nor
    // the uplink is looked at.
    if (auto early = quorsim::BeginMeasurementCall(function, handleId, "")) {
        *result = *early;
        return std::nullopt;
    }
    Bench& bench = Bench::Instance();
    // This is a copy of the handle's state, so the mode check below works on one consistent
    // snapshot.
    const C2kNsftInstrument instrument = quorsim::C2kNsftInstruments().Get(handleId);
    // The setting stored by TxPower_Initiate must match the kind of fetch. After an initiate with
    // mode 1, a maximum power fetch asks for mode 0 and is refused here, although the phone may
    // well be transmitting.
    if (!instrument.power || instrument.power->mode != mode) {
        *result = bench.Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                          "no Tx power measurement of this kind initiated");
        return std::nullopt;
    }
    // The measurement is taken at the fetch, not at the initiate. An empty answer gets the
    // no-signal status, which a caller can tell apart from the invalid argument given for a wrong
    // order of calls.
    auto measured = quorsim::MeasureC2kNsft(bench, handleId);
    if (!measured) {
        *result = bench.Instrument().Fail(handleId, quorsim::kInstrumentNoSignal,
                                          "no traffic channel on the case's uplink");
        return std::nullopt;
    }
    *result = quorsim::kInstrumentOk;
    return measured;
}

}  // namespace

extern "C" {

// Only checks its argument and stores nothing itself, so the test case below does not depend on
// it. The list mode's pre-setting, in contrast, must come before its plan.
int VANTIX_C2K_NSFT_PreSetting_r(int handleId, const C2kNsftPreSetting* setting) {
    std::string fields;
    // The text is built before the argument is judged, because the call is begun with it. A null
    // pointer leaves it empty.
    if (setting != nullptr) {
        fields =
            quorsim::Format("search=%.2f frames=%u", setting->cellSearchPowerDbm, setting->frames);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    // The frame count appears in the call text but takes no part in this check.
    if (setting == nullptr || !std::isfinite(setting->cellSearchPowerDbm)) {
        return quorsim::RefuseInvalidArgument(handleId, "invalid C2K NSFT pre-setting");
    }
    return quorsim::kInstrumentOk;
}

// Sets up the case that the later calls build on: ChangeCellPower and TxPower_Initiate both refuse
// a handle that has no test case.
int VANTIX_C2K_NSFT_InitiateTestCase_r(int handleId, const C2kNsftTestCase* testCase) {
    std::string fields;
    if (testCase != nullptr) {
        fields = quorsim::Format("band=%u channel=%u in=%.2f out=%.2f search=%.2f",
                                 testCase->bandClass, testCase->channel, testCase->cableLossInputDb,
                                 testCase->cableLossOutputDb, testCase->cellSearchPowerDbm);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    // The null test has to stay first, as the other conditions read through the pointer. The
    // downlink frequency is looked up just to reject a band class and channel that have none; its
    // value is not used here.
    if (testCase == nullptr ||
        !quorsim::C2kDownlinkMHz(static_cast<int>(testCase->bandClass), testCase->channel) ||
        !std::isfinite(testCase->cableLossInputDb) || !std::isfinite(testCase->cableLossOutputDb) ||
        !std::isfinite(testCase->cellSearchPowerDbm)) {
        return quorsim::RefuseInvalidArgument(handleId, "invalid C2K NSFT test case");
    }
    quorsim::SetC2kNsftCase(Bench::Instance(), handleId, *testCase);
    return quorsim::kInstrumentOk;
}

int VANTIX_C2K_NSFT_ChangeCellPower_r(int handleId, double powerDbm) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId,
                                               quorsim::Format("power=%.2f", powerDbm))) {
        return *early;
    }
    // A NaN or infinite power is refused with the same record as a missing test case.
    if (!std::isfinite(powerDbm) || !quorsim::C2kNsftInstruments().Get(handleId).testCase) {
        return quorsim::RefuseInvalidArgument(handleId, "no C2K NSFT test case");
    }
    quorsim::SetC2kNsftCellPower(Bench::Instance(), handleId, powerDbm);
    return quorsim::kInstrumentOk;
}

int VANTIX_C2K_NSFT_TxPower_Initiate_r(int handleId, const C2kNsftPowerSetting* setting) {
    std::string fields;
    if (setting != nullptr) {
        fields = quorsim::Format("mode=%u expected=%.2f", setting->mode, setting->expectedDbm);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    // Modes 0 and 1 are the two that the maximum and minimum power fetches ask for, so a larger
    // number could not be fetched.
    if (setting == nullptr || setting->mode > 1 ||
        !quorsim::C2kNsftInstruments().Get(handleId).testCase) {
        return quorsim::RefuseInvalidArgument(handleId, "invalid C2K NSFT power setting");
    }
    // The new setting replaces the earlier one, so one kind of power measurement is ready per
    // handle at a time. The fetches leave it in place and can be repeated.
    quorsim::C2kNsftInstruments().Update(
        handleId, [&](C2kNsftInstrument& instrument) { instrument.power = *setting; });
    return quorsim::kInstrumentOk;
}

int VANTIX_C2K_NSFT_MaxPower_FetchResult_r(int handleId, C2kNsftMaxPowerResult* result) {
    if (result != nullptr) {
        *result = C2kNsftMaxPowerResult{};
        // The value initialisation above leaves spurFlag at 0, which also stands for a spur check
        // that did not pass. After a failed fetch the status therefore has to be read before the
        // flag.
        for (double* value :
             {&result->maxPowerDbm, &result->lowerAdjacentDbc, &result->upperAdjacentDbc,
              &result->lowerAlternateDbc, &result->upperAlternateDbc, &result->rho,
              &result->frequencyErrorHz, &result->timeErrorUs, &result->iqOriginOffsetDb,
              &result->evmRmsPct}) {
            *value = kNoValue;
        }
    }
    int status = 0;
    const auto measured = Measure(__func__, handleId, 0, &status);
    if (!measured) {
        return status;
    }
    // A null result is refused after measuring, so with nothing on air the caller gets the
    // no-signal status instead.
    if (result == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "null result");
    }
    const quorsim::C2kNsftQuality& q = measured->quality;
    result->maxPowerDbm = measured->powerDbm;
    result->spurFlag = q.spurPassed ? 1 : 0;
    // The model has one figure for each channel offset, so the lower and upper sides come out
    // equal.
    result->lowerAdjacentDbc = result->upperAdjacentDbc = q.adjacentDbc;
    result->lowerAlternateDbc = result->upperAlternateDbc = q.alternateDbc;
    result->rho = q.rho;
    result->frequencyErrorHz = measured->frequencyErrorHz;
    result->timeErrorUs = measured->timeErrorUs;
    result->iqOriginOffsetDb = measured->iqOriginOffsetDb;
    result->evmRmsPct = q.evmPct;
    return quorsim::kInstrumentOk;
}

int VANTIX_C2K_NSFT_MinPower_FetchResult_r(int handleId, double* minPowerDbm) {
    if (minPowerDbm != nullptr) {
        *minPowerDbm = kNoValue;
    }
    int status = 0;
    // Mode 1 selects the minimum power, and a fetch after an initiate with mode 0 leaves the NaN
    // in place.
    const auto measured = Measure(__func__, handleId, 1, &status);
    if (!measured) {
        return status;
    }
    if (minPowerDbm == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "null result");
    }
    *minPowerDbm = measured->powerDbm;
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
