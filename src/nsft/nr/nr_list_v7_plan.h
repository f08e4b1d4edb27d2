#pragma once
// The plan of the NR list-mode test: test units packed greedily into stages (one list-mode
// sequence each, one step per unit) within the step and time limits the instrument reports.
// A stage's commands hold up to 8 band slots of up to 8 frequency slots; every step takes its
// own frequency slot. A value rule: the units, limits, timing and permissions come in, the
// plan and each unit's placement come out.

#include <cstdint>
#include <string>
#include <vector>

#include "nsft/nr/nr_list_v7_units.h"

namespace QUORCalibrationLibrary {

// The five counters of one stage, also its stored cost.
struct NrListStageCost {
    uint32_t txPowerStepCount = 0;
    uint32_t rxPowerStepCount = 0;
    uint32_t totalPowerStepCount = 0;
    uint32_t totalPowerStepCountWithSwitchTime = 0;
    uint32_t totalTime = 0;  // ms, Tx steps only
};

struct NrListCommandSlot {
    uint16_t bandNo = 0;
    uint32_t lastFrequencySlot = 0;
};
inline constexpr size_t kNrListBandSlots = 8;
inline constexpr uint32_t kNrListFrequencySlots = 8;

struct NrListPlanStep {
    uint32_t testUnitIndex = 0;
    uint32_t posX = 0;  // band slot
    uint32_t posY = 0;  // frequency slot in it
};

struct NrListPlanStage {
    std::vector<NrListPlanStep> steps;
    NrListStageCost cost;
    uint32_t bandCount = 0;
};

struct NrListPlan {
    std::string name = "List Mode Plan";
    std::string description;
    std::vector<NrListPlanStage> stages;
};

class NrListArranger {
  public:
    NrListArranger(const NrNsftSpecificSettings& limits, const NrListModeTiming& timing,
                   const NrListPermissions& permissions)
        : m_limits(limits), m_timing(timing), m_permissions(permissions) {}

    // Stages until every unit is placed, marking each with its stage and step. A stage's
    // first unit that alone exceeds a limit, or finds no command slot, is 3000 "Plan
    // arrangement error"; stages built before stay in `plan`. What it logs goes to `lines`
    // when given (also when it fails).
    void ArrangePlan(NrListUnits& units, NrListPlan& plan, NrListLogLines* lines = nullptr) const;
    // Whether the unit fits the stage's cost; only `commit` adds it. A cost reaching a limit
    // exactly fits.
    bool CheckStageCost(NrListStageCost& cost, bool commit, const NrListModeTestUnit& unit) const;
    // The first band slot of the band with a free frequency slot, else a new band slot while
    // fewer than 8 exist; only `commit` takes it.
    static bool FindCommandPosition(std::vector<NrListCommandSlot>& slots, bool commit,
                                    uint16_t band, uint32_t& posX, uint32_t& posY);
    bool IsCombinableWithFirstUnit(const NrListModeTestUnit& first,
                                   const NrListModeTestUnit& unit) const;

  private:
    void ArrangeStage(NrListUnits& units, size_t first, NrListPlan& plan,
                      NrListLogLines& lines) const;

    NrNsftSpecificSettings m_limits;
    NrListModeTiming m_timing;
    NrListPermissions m_permissions;
};

// True when every unit has its place (also for none).
bool NrListAllArranged(const NrListUnits& units);

}  // namespace QUORCalibrationLibrary
