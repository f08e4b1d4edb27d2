// Instrument library stand-in: the WCDMA non-signalling test (quorsim/wcdma_nsft.h). The test
// case and the cell-power steps drive the generator; the power fetches read the phone under
// the tester's power control and fail with NaN figures when it sends nothing.

#include <cmath>
#include <limits>
#include <utility>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/wcdma_nsft_model.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::WcdmaNsftInstrument;

namespace {

// Quiet NaN stands for a figure that was not measured. It compares unequal to every number, itself
// included, so a reader has to test it with isnan and not with ==.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// The record is value-initialised first and the doubles named below are then overwritten with NaN,
// so a member that is not named here keeps its default. A new figure has to be added to one of the
// two lists to read as unmeasured.
void ClearMaxPower(WcdmaNsftMaxPowerResult* result) {
    *result = WcdmaNsftMaxPowerResult{};
    for (double* value : {&result->maxPowerDbm, &result->evmPct, &result->frequencyErrorHz,
                          &result->originOffsetDb, &result->pcdeDb, &result->obwMHz}) {
        *value = kNoValue;
    }
    // Both arrays are walked with the fixed bound of 4, so each must hold at least four entries.
    for (double* values : {result->semMarginDb, result->aclrDb}) {
        for (int k = 0; k < 4; ++k) {
            values[k] = kNoValue;
        }
    }
}

// The common failure exit of the max power, min power and ILPC fetches. Callers return its code as
// their own answer and must have left the output in its cleared state before that.
int NoTransmission(Bench& bench, int handleId) {
    return bench.Instrument().Fail(handleId, quorsim::kInstrumentNoSignal,
                                   "no WCDMA NSFT transmission on the case's uplink");
}

}  // namespace

extern "C" {

int VANTIX_WCDMA_NSFT_PreSetting_r(int handleId, const WcdmaNsftPreSetting* setting) {
    // The text is built before the argument is validated because the opening call below takes it.
    // A null setting leaves it empty instead of being dereferenced.
    std::string fields;
    if (setting != nullptr) {
        fields = quorsim::Format("cell=%.2f tfci=%u sc=%u", setting->cellSearchDbm, setting->tfci,
                                 setting->uplinkScramblingCode);
    }
    // A value here is already the answer of the whole call, so nothing is validated or stored
    // after it.
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    // The null test has to stand first, as the || stops there before the pointer is read. Only the
    // cell level is checked; tfci and the scrambling code are taken as given.
    if (setting == nullptr || !std::isfinite(setting->cellSearchDbm)) {
        return quorsim::RefuseInvalidArgument(handleId, "invalid WCDMA NSFT pre-setting");
    }
    // The new setting replaces the earlier one in this handle's record, and the other members of
    // the record are left alone here.
    quorsim::WcdmaNsftInstruments().Update(
        handleId, [&](WcdmaNsftInstrument& instrument) { instrument.preSetting = *setting; });
    return quorsim::kInstrumentOk;
}

int VANTIX_WCDMA_NSFT_InitiateTestCase_r(int handleId, const WcdmaNsftTestCase* testCase) {
    std::string fields;
    if (testCase != nullptr) {
        fields = quorsim::Format("ul=%u dl=%u in=%.2f out=%.2f cell=%.2f segment=%u",
                                 testCase->uplinkUarfcn, testCase->downlinkUarfcn,
                                 testCase->inputCableLossDb, testCase->outputCableLossDb,
                                 testCase->cellSearchDbm, testCase->ilpcSegment);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    // SetWcdmaNsftCase is the last operand on purpose of order: it runs only for a non-null case
    // whose three levels are finite, and its own false ends in the same refusal.
    if (testCase == nullptr || !std::isfinite(testCase->inputCableLossDb) ||
        !std::isfinite(testCase->outputCableLossDb) || !std::isfinite(testCase->cellSearchDbm) ||
        !quorsim::SetWcdmaNsftCase(Bench::Instance(), handleId, *testCase)) {
        return quorsim::RefuseInvalidArgument(handleId, "invalid WCDMA NSFT test case");
    }
    return quorsim::kInstrumentOk;
}

int VANTIX_WCDMA_NSFT_MeasureSetting_r(int handleId, const WcdmaNsftMeasureSetting* setting) {
    std::string fields;
    if (setting != nullptr) {
        fields =
            quorsim::Format("min=%u expected=%.2f", setting->minimumPower, setting->expectedDbm);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    // minimumPower is a switch that takes 0 or 1, so 2 is refused and the setting stored before
    // stays.
    if (setting == nullptr || setting->minimumPower > 1 || !std::isfinite(setting->expectedDbm)) {
        return quorsim::RefuseInvalidArgument(handleId, "invalid WCDMA NSFT measurement setting");
    }
    quorsim::WcdmaNsftInstruments().Update(
        handleId, [&](WcdmaNsftInstrument& instrument) { instrument.measureSetting = *setting; });
    return quorsim::kInstrumentOk;
}

int VANTIX_WCDMA_NSFT_MaxPower_FetchResult_r(int handleId, WcdmaNsftMaxPowerResult* result) {
    // Clearing comes before the opening call, so a fetch that ends early there still hands out NaN
    // and not the figures of a previous fetch.
    if (result != nullptr) {
        ClearMaxPower(result);
    }
    if (auto early = quorsim::BeginMeasurementCall(__func__, handleId, "")) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    if (result == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "null result");
    }
    // The measurement works directly on the caller's record, so a failure clears it a second time
    // and no partly written figures reach the caller.
    if (!quorsim::MeasureWcdmaNsftMaxPower(bench, handleId, result)) {
        ClearMaxPower(result);
        return NoTransmission(bench, handleId);
    }
    return quorsim::kInstrumentOk;
}

int VANTIX_WCDMA_NSFT_MinPower_FetchResult_r(int handleId, double* minPowerDbm) {
    if (minPowerDbm != nullptr) {
        *minPowerDbm = kNoValue;
    }
    if (auto early = quorsim::BeginMeasurementCall(__func__, handleId, "")) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    if (minPowerDbm == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "null result");
    }
    // The power comes back as an optional and the output is written only when it holds a value. On
    // failure the NaN set at the start is still there, so no second clearing is needed.
    const auto power = quorsim::MeasureWcdmaNsftMinPowerDbm(bench, handleId);
    if (!power) {
        return NoTransmission(bench, handleId);
    }
    *minPowerDbm = *power;
    return quorsim::kInstrumentOk;
}

int VANTIX_WCDMA_NSFT_ChangeCellPower_r(int handleId, double cellDbm) {
    if (auto early =
            quorsim::BeginCheckedCall(__func__, handleId, quorsim::Format("cell=%.2f", cellDbm))) {
        return *early;
    }
    // The finite test comes first, so a NaN or infinite level never reaches the generator step.
    // Both causes give the same message.
    if (!std::isfinite(cellDbm) ||
        !quorsim::SetWcdmaNsftCellPower(Bench::Instance(), handleId, cellDbm)) {
        return quorsim::RefuseInvalidArgument(handleId, "no WCDMA NSFT test case");
    }
    return quorsim::kInstrumentOk;
}

// The end of a two-port RSSI pass: a setting of the test case, refused without one.
int VANTIX_WCDMA_NSFT_RSSI_Setting_r(int handleId) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    // This call changes nothing in the record; success only tells that a test case is set.
    if (!quorsim::WcdmaNsftInstruments().Get(handleId).testCase) {
        return quorsim::RefuseInvalidArgument(handleId, "no WCDMA NSFT test case");
    }
    return quorsim::kInstrumentOk;
}

int VANTIX_WCDMA_NSFT_BER_Initiate_r(int handleId) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    if (!quorsim::WcdmaNsftInstruments().Get(handleId).testCase) {
        return quorsim::RefuseInvalidArgument(handleId, "no WCDMA NSFT test case");
    }
    // Only the flag is set here. The error rate is worked out in BER_FetchResult, which does not
    // reset the flag, so one start can serve repeated fetches.
    quorsim::WcdmaNsftInstruments().Update(
        handleId, [](WcdmaNsftInstrument& instrument) { instrument.berStarted = true; });
    return quorsim::kInstrumentOk;
}

int VANTIX_WCDMA_NSFT_BER_FetchResult_r(int handleId, double* berPct) {
    if (berPct != nullptr) {
        *berPct = kNoValue;
    }
    if (auto early = quorsim::BeginMeasurementCall(__func__, handleId, "")) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    if (berPct == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "null result");
    }
    // Without the flag the measurement is not called at all, and the empty optional then takes the
    // same no-signal exit as a measurement that found nothing.
    const auto ber =
        quorsim::WcdmaNsftInstruments().Get(handleId).berStarted
            ? quorsim::WcdmaNsftBerPct(bench, handleId, quorsim::wcdma_nsft::kTesterBerBits)
            : std::nullopt;
    if (!ber) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentNoSignal,
                                       "no WCDMA NSFT BER measurement running");
    }
    *berPct = *ber;
    return quorsim::kInstrumentOk;
}

int VANTIX_WCDMA_NSFT_ILPC_Initiate_r(int handleId, char segment) {
    if (auto early =
            quorsim::BeginCheckedCall(__func__, handleId, quorsim::Format("segment=%c", segment))) {
        return *early;
    }
    // Segments are the capital letters A to H: 'H' is taken, 'I' and 'a' are refused. A valid
    // letter is still refused while the handle has no test case.
    if (segment < 'A' || segment > 'H' || !quorsim::WcdmaNsftInstruments().Get(handleId).testCase) {
        return quorsim::RefuseInvalidArgument(handleId, "invalid WCDMA NSFT ILPC segment");
    }
    // The letter is only remembered; the powers are measured and judged when ILPC_FetchResult
    // reads it back.
    quorsim::WcdmaNsftInstruments().Update(
        handleId, [&](WcdmaNsftInstrument& instrument) { instrument.ilpcSegment = segment; });
    return quorsim::kInstrumentOk;
}

int VANTIX_WCDMA_NSFT_ILPC_FetchResult_r(int handleId, const WcdmaNsftIlpcLimits* limits,
                                         WcdmaNsftIlpcSegment* segment) {
    if (segment != nullptr) {
        *segment = WcdmaNsftIlpcSegment{};
    }
    if (auto early = quorsim::BeginMeasurementCall(__func__, handleId, "")) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    if (limits == nullptr || segment == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "null ILPC limits or segment");
    }
    // Zero means no segment is chosen. It cannot clash with a real one, since ILPC_Initiate stores
    // nothing but A to H.
    const char letter = quorsim::WcdmaNsftInstruments().Get(handleId).ilpcSegment;
    const auto powers =
        letter != 0 ? quorsim::MeasureWcdmaNsftIlpc(bench, handleId, letter) : std::nullopt;
    if (!powers) {
        return NoTransmission(bench, handleId);
    }
    // A segment that misses the limits is not a failed call: passed becomes 0, the powers are
    // still copied and the answer is kInstrumentOk. Callers must read both.
    segment->passed = quorsim::WcdmaIlpcPasses(*limits, letter, *powers) ? 1 : 0;
    for (std::size_t k = 0; k < powers->size(); ++k) {
        segment->powerDbm[k] = (*powers)[k];
    }
    // Tells how many leading entries of powerDbm were filled: three powers fill indexes 0 to 2 and
    // give a count of 3.
    segment->powerCount = static_cast<std::uint32_t>(powers->size());
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
