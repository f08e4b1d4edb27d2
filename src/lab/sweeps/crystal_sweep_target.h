#pragma once
// What the crystal AFC sweeps ask the phone before they sweep: its extended GSM capability
// record (the CAP ID field and the flag that it reports its AFC DAC range) and, from the
// handle, the largest AFC DAC.

#include <cstdint>
#include <vector>

#include "handle_view/item_handle_view.h"
#include "lab/sweeps/crystal_sweep_rules.h"
#include "platform/quor_core_capability_records.h"

namespace QUORCalibrationLibrary {
namespace crystal_sweep {

struct CapabilityAnswer {
    // False when the target lacks the query or the query failed; the record is zero then.
    bool answered = false;
    RfMsCapabilityEx3Cnf record{};
};
CapabilityAnswer QueryCapability(uint32_t handleId);

// Bit 0 of the record's byte 120.
bool ReportsAfcDacRange(const RfMsCapabilityEx3Cnf& record);
// The record's CAP ID field (byte 10).
uint16_t CapIdField(const RfMsCapabilityEx3Cnf& record);
// The target's largest AFC DAC (crystal_sweep::MaxAfcDac), the range word read from the
// handle's multi-mode RF capability.
uint16_t TargetMaxAfcDac(IItemHandle& owner, const RfMsCapabilityEx3Cnf& record);

// The grid of a sweep as configured.
struct SweepGrid {
    uint16_t maxAfcDac = 0;
    uint16_t minAfcDac = 0;
    uint16_t afcDacStep = 0;
    uint16_t maxCapId = 0;
    uint16_t minCapId = 0;
    uint16_t capIdStep = 0;

    std::vector<int> AfcDacs() const { return AxisValues(minAfcDac, maxAfcDac, afcDacStep); }
    std::vector<int> CapIds() const { return AxisValues(minCapId, maxCapId, capIdStep); }
};
// Whether every bound and step of the grid is within the target's limits; logs each fault.
bool GridWithinLimits(uint32_t handleId, const SweepGrid& grid, uint16_t maxAfcDac, int maxCapId);

}  // namespace crystal_sweep
}  // namespace QUORCalibrationLibrary
