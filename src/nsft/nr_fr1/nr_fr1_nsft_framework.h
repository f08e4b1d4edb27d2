#pragma once
// NrFr1NsftFramework: the NR FR1 list-mode non-signalling test on the staged framework, for
// the sync-free and Rx-trigger list modes (item 63) and the BIFT list mode (item 65). Before
// its first stage it creates the run's services, fixes the default list-mode timing for the
// phone's NR generation and trigger mode and gathers what the later stages need of the phone
// (bands, Rx-only bands, route tables, pseudo-TRx routes, capability switches, extra band
// information, the waveform version) and of the instrument (its NR list-mode limits).
//
// Every stage is this folder's; CreateExecutionStages supplies the command and report stages
// (a run without them stops before any step is executed: a failure, never a pass).

#include <cstdint>

#include "nsft/framework/general_test_framework.h"
#include "nsft/lte_nr/lte_nr_step_reports.h"
#include "nsft/nr_fr1/nr_fr1_command_generator.h"
#include "nsft/nr_fr1/nr_fr1_test_info.h"

namespace QUORCalibrationLibrary {

// The handle's NR test flags as the run flow gives them.
struct NrFr1RunFlags {
    bool tx = false;
    bool rx = false;
    bool traditional = false;
    bool multiPort = false;
};

class NrFr1NsftFramework : public GeneralTestFramework {
  public:
    NrFr1NsftFramework(IItemHandle* handle, uint32_t handleId, E_ITEM_INDEX_T item,
                       const NrFr1RunFlags& flags);
    ~NrFr1NsftFramework() override;

    const NrFr1TestInfo& GetNrTestInfo() const { return m_nr; }

  protected:
    bool InitMemeber() override;
    bool InitCommonTestInfo(IItemHandle* handle, uint32_t handleId) override;
    bool InitCommonTestFlags(uint8_t flags[kTestFlagCount]) override;
    // Stages 5 and 6 over the run's step reports; false when none could be made.
    virtual bool CreateExecutionStages();

    NrFr1TestInfo m_nr;
    LteNrStepReports m_stepReports;
    NrFr1ResultWalk m_resultWalk;

  private:
    NrFr1RunFlags m_flags;
};

}  // namespace QUORCalibrationLibrary
