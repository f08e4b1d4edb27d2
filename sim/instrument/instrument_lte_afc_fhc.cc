// Instrument library stand-in: the LTE FHC AFC measurement of the phone's own sweep of CAP IDs
// (quorsim/lte_afc_fhc.h). The set-up names the sweep's frequency, power and step count; the
// initiation arms the measurement of the phone's next sweep; the fetch answers the errors of
// its steps.

#include <cmath>

#include "bench/model/bench.h"
#include "bench/mmrf/lte_afc_fhc_state.h"
#include "bench/model/text_format.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::LteAfcFhcRun;
using quorsim::LteAfcFhcRuns;

extern "C" {

// Stores the preset whose capIdCount later fixes how many errors a fetch must ask for.
int VANTIX_LTE_AFC_FHC_PreSetting_r(int handleId, const LteAfcFhcPreset* preset) {
    std::string fields;
    if (preset != nullptr) {
        fields = quorsim::Format("ulFrequency=%u offset=%u power=%.2f count=%u",
                                 preset->ulFrequency, preset->frequencyOffset, preset->ulPowerDbm,
                                 static_cast<unsigned>(preset->capIdCount));
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (preset == nullptr) {
        return Bench::Instance().Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                                   "null LTE FHC AFC preset");
    }
    // Preset, flag and measured errors change in one update, so errors of a sweep made for the old
    // preset cannot be fetched under the new one.
    LteAfcFhcRuns().Update(handleId, [&](LteAfcFhcRun& run) {
        run.preset = *preset;
        run.initiated = false;
        run.measuredHz.reset();
    });
    return quorsim::kInstrumentOk;
}

int VANTIX_LTE_AFC_FHC_Initiate_r(int handleId) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    if (!LteAfcFhcRuns().Get(handleId).preset) {
        return Bench::Instance().Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                                   "no LTE FHC AFC set-up");
    }
    // Arming again also drops the errors of the previous sweep; the preset stays. A sweep must
    // therefore follow each initiation before a fetch can succeed.
    LteAfcFhcRuns().Update(handleId, [](LteAfcFhcRun& run) {
        run.initiated = true;
        run.measuredHz.reset();
    });
    return quorsim::kInstrumentOk;
}

// Answers from errors already held for the handle and takes no measurement itself, so it has to
// come after the sweep.
int VANTIX_LTE_AFC_FHC_FetchResult_r(int handleId, unsigned int count, double* errorsHz) {
    if (errorsHz != nullptr) {
        // Writes count entries before count is compared with the set-up's. The buffer must hold
        // that many doubles even when the call is going to be refused.
        for (unsigned int i = 0; i < count; ++i) {
            errorsHz[i] = std::nan("");
        }
    }
    if (auto early =
            quorsim::BeginMeasurementCall(__func__, handleId, quorsim::Format("count=%u", count))) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    // A copy of the run: the checks and the values below all use this one state.
    const LteAfcFhcRun run = LteAfcFhcRuns().Get(handleId);
    if (errorsHz == nullptr || !run.preset || !run.initiated) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                       "no LTE FHC AFC measurement initiated");
    }
    // The count must match exactly. With a capIdCount of 8, a fetch of 7 is refused, not
    // shortened.
    if (count != run.preset->capIdCount) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                       "the fetch's count is not the set-up's");
    }
    // Empty until a sweep has been measured. A sweep with more steps than the set-up passes, and
    // only its first count entries are read.
    if (!run.measuredHz || run.measuredHz->size() < count) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentNoSignal,
                                       "the sweep had fewer steps than the set-up's");
    }
    // A step without a tone ends the fetch where it stands. With count 4 and step 2 missing,
    // entries 0 and 1 already hold errors while 2 and 3 are still NaN, so a filled entry does not
    // prove that the call succeeded.
    for (unsigned int i = 0; i < count; ++i) {
        if (!(*run.measuredHz)[i]) {
            return bench.Instrument().Fail(handleId, quorsim::kInstrumentNoSignal,
                                           "no LTE tone at the set-up's frequency and power");
        }
        errorsHz[i] = *(*run.measuredHz)[i];
    }
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
