#pragma once
// Executed uplink fast-hopping plans without the uplink item: each DAC-sweep entry runs the
// linear sweep from the highest to the lowest DAC over its steps (slot 0), and every burst
// reads what a PA model gives at that DAC.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "foundation/status/quor_status.h"
#include "items/gsm/gge_uts_plan.h"
#include "quorsim/control.h"

namespace QUORCalibrationLibrary {
namespace uts_testing {

// The output (dBm) of the phone at a DAC, in every entry or in the entry given.
using PaModel = std::function<double(double dac)>;
using EntryPaModel = std::function<double(size_t entry, double dac)>;

inline void ExecuteDacSweeps(GgeUtsPlan* plan, int maxDac, int minDac, const EntryPaModel& model) {
    for (size_t e = 0; e < plan->entries.size(); ++e) {
        GgeUtsPlanEntry& entry = plan->entries[e];
        const int n = entry.request.stepCount;
        for (int i = 0; i < n; ++i) {
            const double delta = n > 1 ? double(maxDac - minDac) / (n - 1) : 0.0;
            const auto dac = static_cast<uint16_t>(std::lround(maxDac - i * delta));
            entry.request.uss[i].apc_dac_pcl_value[0] = dac;
            entry.dac[i] = dac;
            entry.power[i] = model(e, dac);
        }
    }
}

inline void ExecuteDacSweeps(GgeUtsPlan* plan, int maxDac, int minDac, const PaModel& model) {
    ExecuteDacSweeps(plan, maxDac, minDac,
                     EntryPaModel([&model](size_t, double dac) { return model(dac); }));
}

// The call throws an error status of the code whose text holds the detail.
inline void ExpectRefused(const std::function<void()>& call, int32_t code,
                          const std::string& detail, const std::string& what) {
    try {
        call();
        ADD_FAILURE() << what << ": not refused";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), code) << what;
        EXPECT_NE(std::string(status.GetStatusText()).find(detail), std::string::npos)
            << what << ": " << status.GetStatusText();
    }
}

// The phone's answer to the ITC PCL query: high band in bits 16-31, low band in 0-15.
inline void SetItcPcl(int handle, uint32_t value) {
    quorsim::PhoneProfile profile = quorsim::phone::Profile(handle);
    profile.itcPcl = value;
    quorsim::phone::SetProfile(handle, profile);
}

// A plan header as the uplink item sets it before the companion arranges.
inline GgeUtsPlan PlanOf(int32_t band, int32_t modulation, int32_t mathMode, int32_t steps,
                         int32_t slots = 1, int32_t repeats = 1) {
    GgeUtsPlan plan;
    plan.band = band;
    plan.modulation = modulation;
    plan.mathMode = mathMode;
    plan.stepCount = steps;
    plan.slotCount = slots;
    plan.repeatCount = repeats;
    return plan;
}

}  // namespace uts_testing
}  // namespace QUORCalibrationLibrary
