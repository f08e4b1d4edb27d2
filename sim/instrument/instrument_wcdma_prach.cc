// Instrument library stand-in: the WCDMA PRACH test (quorsim/wcdma_prach_access.h). The case's
// setting puts the downlink on its channel pair; the fetch reads the phone's preambles and fails
// with NaN figures when it sent none on the case's uplink.

#include <cmath>
#include <limits>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/wcdma_prach_model.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;

extern "C" {

int VANTIX_WCDMA_NSFT_PRACH_PreSetting_r(int handleId, const WcdmaPrachPreSetting* setting) {
    std::string fields;
    // A null setting leaves the text empty, so the call can still be opened with it and is refused
    // only afterwards.
    if (setting != nullptr) {
        fields = quorsim::Format("interference=%.2f cpich=%.2f constant=%.2f offset=%.2f",
                                 setting->uplinkInterferenceDbm, setting->primaryCpichPowerDbm,
                                 setting->constantValueDb, setting->cpichLevelOffsetDb);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    // All four levels must be finite. One NaN or infinity refuses the whole setting, and nothing
    // of it is stored.
    if (setting == nullptr || !std::isfinite(setting->uplinkInterferenceDbm) ||
        !std::isfinite(setting->primaryCpichPowerDbm) || !std::isfinite(setting->constantValueDb) ||
        !std::isfinite(setting->cpichLevelOffsetDb)) {
        return quorsim::RefuseInvalidArgument(handleId, "invalid WCDMA PRACH pre-setting");
    }
    quorsim::SetWcdmaPrachPreSetting(handleId, *setting);
    return quorsim::kInstrumentOk;
}

// Sets the cell power and nothing else. It asks for neither a pre-setting nor a test case, only
// for a finite level; the case itself is started by InitiateTestCase.
int VANTIX_WCDMA_NSFT_PRACH_Initiate_r(int handleId, double cellDbm) {
    if (auto early =
            quorsim::BeginCheckedCall(__func__, handleId, quorsim::Format("cell=%.2f", cellDbm))) {
        return *early;
    }
    if (!std::isfinite(cellDbm)) {
        return quorsim::RefuseInvalidArgument(handleId, "invalid PRACH cell power");
    }
    quorsim::SetWcdmaPrachCellPower(Bench::Instance(), handleId, cellDbm);
    return quorsim::kInstrumentOk;
}

int VANTIX_WCDMA_NSFT_PRACH_InitiateTestCase_r(int handleId) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    // There is no argument to validate, so once the opening call lets it through this answers
    // kInstrumentOk.
    quorsim::StartWcdmaPrachCase(handleId);
    return quorsim::kInstrumentOk;
}

int VANTIX_WCDMA_NSFT_PRACH_TestCaseSetting_r(int handleId,
                                              const WcdmaPrachTestCaseSetting* setting) {
    std::string fields;
    if (setting != nullptr) {
        fields = quorsim::Format("ul=%u dl=%u in=%.2f out=%.2f", setting->uplinkUarfcn,
                                 setting->downlinkUarfcn, setting->inputCableLossDb,
                                 setting->outputCableLossDb);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    // The case is set by the last operand, so the two cable losses are known to be finite by then.
    // A false from it is reported like a bad argument.
    if (setting == nullptr || !std::isfinite(setting->inputCableLossDb) ||
        !std::isfinite(setting->outputCableLossDb) ||
        !quorsim::SetWcdmaPrachCase(Bench::Instance(), handleId, *setting)) {
        return quorsim::RefuseInvalidArgument(handleId, "invalid WCDMA PRACH test case");
    }
    return quorsim::kInstrumentOk;
}

int VANTIX_WCDMA_NSFT_PRACH_FetchResult_r(int handleId, WcdmaPrachResult* result) {
    if (result != nullptr) {
        // The braces fill the members in their declared order: the first three become NaN and the
        // fourth 0.0. Reordering WcdmaPrachResult would move the zero onto another figure.
        const double none = std::numeric_limits<double>::quiet_NaN();
        *result = WcdmaPrachResult{none, none, none, 0.0};
    }
    // The output is already cleared at this point, so an early answer leaves no earlier result
    // behind.
    if (auto early = quorsim::BeginMeasurementCall(__func__, handleId, "")) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    // Null is refused only after the opening call, whose own answer therefore takes precedence
    // over this one.
    if (result == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "null result");
    }
    // The result is copied out only when the optional holds one. With no preamble the caller keeps
    // the NaN figures and gets the no-signal failure.
    const auto measured = quorsim::MeasureWcdmaPrach(bench, handleId);
    if (!measured) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentNoSignal,
                                       "no PRACH preamble on the case's uplink");
    }
    *result = *measured;
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
