#pragma once
// How the W-coefficient items append their measurement steps to a downlink fast-hopping
// sequence that another item owns: one tester step and one phone step per ARFCN, the first
// step of the whole sequence also tuning the caller's set-up steps to it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

struct WPlanStep {
    uint32_t band;
    uint16_t arfcn;
    double frequencyMHz;
    double cellPowerDbm;
};

// Appends the steps and raises both counts; false, with nothing changed, when the caller's
// records have no room for them (or a count is negative). `fill` writes one phone step.
template <typename List, typename Request, typename Fill>
bool AppendWPlanSteps(const std::vector<WPlanStep>& steps, List* list, Request* request,
                      int32_t* eqCount, int32_t* plCount, Fill fill) {
    constexpr size_t kEqCapacity = sizeof(list->type) / sizeof(list->type[0]);
    constexpr size_t kPlCapacity = sizeof(request->PathLossDSS) / sizeof(request->PathLossDSS[0]);
    if (*eqCount < 0 || *plCount < 0 ||
        static_cast<size_t>(*eqCount) + steps.size() > kEqCapacity ||
        static_cast<size_t>(*plCount) + steps.size() > kPlCapacity) {
        return false;
    }
    for (const WPlanStep& step : steps) {
        if (request->pl_cal == 0) {
            for (int32_t i = 0; i < *eqCount; ++i) {
                list->freq_mhz[i] = step.frequencyMHz;
                list->band[i] = static_cast<uint8_t>(step.band);
            }
            request->AfcDSS.band = step.band;
            request->AfcDSS.arfcn = step.arfcn;
            request->pl_cal = 1;
        }
        const auto n = static_cast<size_t>(*eqCount);
        list->type[n] = kDtsStepPathLoss;
        list->frame_cnt[n] = 1;
        list->freq_mhz[n] = step.frequencyMHz;
        list->power_dbm[n] = step.cellPowerDbm;
        list->band[n] = static_cast<uint8_t>(step.band);
        ++*eqCount;
        fill(request->PathLossDSS[*plCount], step);
        ++*plCount;
    }
    request->step_cnt = static_cast<decltype(request->step_cnt)>(*plCount);
    list->total_steps = static_cast<uint32_t>(*eqCount);
    request->pl_cal = 1;
    return true;
}

}  // namespace QUORCalibrationLibrary
