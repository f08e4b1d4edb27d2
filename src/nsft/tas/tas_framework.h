#pragma once
// LteNrFr1TasFramework: the antenna-switching (TAS) test of LTE (RAT kind 6) and NR FR1 (7) on
// the staged framework, traditional flow: the phone's TAS verify list crossed with the CFG's
// test cases gives the steps; each step forces its TAS state, switches the ports of its car
// kits and is measured through the RAT's strategy; the report judges every step. Before the
// first stage it creates the run's services, the strategy and the loader and asks the
// instrument for its specific settings (a failure ends the run before any stage, 5013 for an
// instrument that names no cause).

#include <cstdint>
#include <memory>

#include "nsft/framework/general_test_framework.h"
#include "nsft/tas/tas_stages.h"
#include "nsft/tas/tas_step_reports.h"
#include "nsft/tas/tas_strategy.h"

namespace QUORCalibrationLibrary {

// The handle's TAS flags as the run flow gives them.
struct TasRunFlags {
    bool tx = false;
    bool rx = false;
    bool traditional = true;
    bool multiPort = false;
};

class LteNrFr1TasFramework : public GeneralTestFramework {
  public:
    // ratKind 6 LTE, 7 NR FR1.
    LteNrFr1TasFramework(IItemHandle* handle, uint32_t handleId, uint32_t ratKind,
                         const TasRunFlags& flags);
    ~LteNrFr1TasFramework() override;

    const TasRunData& RunData() const { return m_data; }
    const TasStepReports& StepReports() const { return m_reports; }

  protected:
    bool InitMemeber() override;
    bool InitCommonTestInfo(IItemHandle* handle, uint32_t handleId) override;
    bool InitCommonTestFlags(uint8_t flags[kTestFlagCount]) override;
    // Fetches the verify list of the cases' bands; false (the cause in the status) when the
    // phone cannot give it.
    bool GetTasVerifyListInfo();
    // The list-mode stages 4 and 5 from the common section's list keys; false (the cause in
    // the status) when a key is refused or the RAT has no list stages.
    bool InitListModeStages();

    uint32_t m_ratKind;
    TasRunFlags m_flags;
    std::unique_ptr<TasActionStrategy> m_strategy;
    TasRunData m_data;
    TasStepReports m_reports;
};

}  // namespace QUORCalibrationLibrary
