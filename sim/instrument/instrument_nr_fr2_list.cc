// Instrument library stand-in: the NR FR2 list mode (bench/nsft/fr2_list_mode.h). The
// presetting and the OTA losses hold chamber state; the list is kept within the instrument's
// limits and runs with the phone; the fetch answers what each Tx step measured, NaN and a
// failure with the last-error record where nothing reached the analyser.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/fr2_list_mode.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;

namespace {

// A result of nothing measured: every figure NaN, the availability flags set.
NrFr2ListTxResult NoResult() {
    NrFr2ListTxResult result{};
    auto* values = reinterpret_cast<unsigned char*>(&result);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t offset = 0; offset + sizeof nan <= sizeof result; offset += sizeof nan) {
        std::memcpy(values + offset, &nan, sizeof nan);
    }
    // The flag bytes share their words with no figure.
    std::memset(&result.iqImbalanceNotAvailable, 0, 8);
    std::memset(&result.loLeakageNotAvailable, 0, 8);
    std::memset(result.rippleMeasured, 0, 8);
    result.iqImbalanceNotAvailable = 1;
    result.loLeakageNotAvailable = 1;
    return result;
}

}  // namespace

extern "C" {

int VANTIX_NRFR2_NSFT_ListMode_PreSetting(int handleId, const NrFr2ListPreSetting* setting) {
    std::string fields;
    if (setting != nullptr) {
        fields = quorsim::Format("tracking=%u class=%u", setting->enablePhaseTracking,
                                 setting->uePowerClass);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (setting == nullptr || setting->enablePhaseTracking > 1) {
        return quorsim::RefuseInvalidArgument(handleId, "invalid NR FR2 list presetting");
    }
    quorsim::PresetFr2List(handleId, *setting);
    return quorsim::kInstrumentOk;
}

int VANTIX_NRFR2_NSFT_ListMode_ConfigMultipleOTALoss(int handleId, unsigned int count,
                                                     const NrFr2OtaPortSetting* settings) {
    if (auto early =
            quorsim::BeginCheckedCall(__func__, handleId, quorsim::Format("count=%u", count))) {
        return *early;
    }
    if (settings == nullptr && count > 0) {
        return quorsim::RefuseInvalidArgument(handleId, "null OTA port settings");
    }
    if (const auto refused = quorsim::ConfigureFr2ListLosses(handleId, settings, count)) {
        return quorsim::RefuseInvalidArgument(handleId, refused->c_str());
    }
    return quorsim::kInstrumentOk;
}

int VANTIX_NRFR2_NSFT_ListMode_Init(int handleId, const NrFr2InstList* list) {
    std::string fields;
    if (list != nullptr) {
        fields = quorsim::Format("steps=%u", list->stepCount);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (list == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "null NR FR2 list");
    }
    if (const auto refused = quorsim::StartFr2InstrumentList(handleId, *list)) {
        return quorsim::RefuseInvalidArgument(handleId, refused->c_str());
    }
    return quorsim::kInstrumentOk;
}

int VANTIX_NRFR2_NSFT_ListMode_Fetch(int handleId, const NrFr2InstList* list,
                                     NrFr2ListResults* results) {
    if (results != nullptr && results->results != nullptr) {
        std::fill(results->results, results->results + std::min(results->count, 200u), NoResult());
    }
    std::string fields;
    if (list != nullptr) {
        fields = quorsim::Format("steps=%u", list->stepCount);
    }
    if (auto early = quorsim::BeginMeasurementCall(__func__, handleId, fields)) {
        return *early;
    }
    if (list == nullptr || results == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "null NR FR2 list or results");
    }
    if (const auto failed = quorsim::FetchFr2List(handleId, *list, results)) {
        return Bench::Instance().Instrument().Fail(handleId, quorsim::kInstrumentNoSignal,
                                                   failed->c_str());
    }
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
