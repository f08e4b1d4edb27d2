#pragma once
// LteNsftSfftFramework: the LTE list-mode non-signalling test, triggered by the phone's Tx, by
// the instrument's downlink, or run by the phone alone (BIFT). Before the first stage it
// builds the run's services and what it knows of the phone (capability facts, bands, routes)
// and of the instrument (its list limits); its stages are the LTE loader, step generator,
// sequence optimiser and action generator of this folder.

#include <cstdint>
#include <memory>
#include <vector>

#include "nsft/framework/general_test_framework.h"
#include "nsft/lte_nr/lte_nr_step_reports.h"
#include "nsft/lte_sfft/lte_sfft_rules.h"

namespace QUORCalibrationLibrary {

class CLteNsftCfgCompatibilityAgent;
class LteNsftSfftSettingLoader;

class LteNsftSfftFramework : public GeneralTestFramework {
  public:
    // item: the NSFT item of the sync-free and downlink-triggered runs, or the BIFT one.
    LteNsftSfftFramework(IItemHandle* handle, uint32_t handleId, E_ITEM_INDEX_T item);
    ~LteNsftSfftFramework() override;

  protected:
    // Stages 2 to 6; always true.
    bool InitMemeber() override;
    bool InitCommonTestInfo(IItemHandle* handle, uint32_t handleId) override;
    // Tx, Rx, traditional mode, list mode (not traditional), multi-port; the sixth stays 0.
    bool InitCommonTestFlags(uint8_t flags[kTestFlagCount]) override;

    LteSfftRunInfo m_runInfo;
    // What stage 5 measured, judged by stage 6.
    LteNrStepReports m_stepReports;
    std::unique_ptr<CLteNsftCfgCompatibilityAgent> m_cfgCompatibilityAgent;

  private:
    LteNsftSfftSettingLoader* Loader();
};

// The test-mode and arrangement prints of the loaded settings (the optimiser prints the
// arrangement again after sorting).
void PrintTestModeInfo(TestFrameworkLogger& logger, const uint8_t flags[kTestFlagCount],
                       const CommonTestInfo& info, const TestSettings& settings,
                       const LteSfftRunInfo& run);
void PrintArrangementInfo(TestFrameworkLogger& logger, const CommonTestInfo& info,
                          const TestSettings& settings, const LteSfftRunInfo& run);

// The phone's dynamic band configuration rows of a key (1 uplink, 2 downlink); false, with
// the list emptied, when the phone offers no band information or the query fails.
bool QueryDynamicBandConfig(IItemHandle& handle, uint32_t key, std::vector<uint8_t>* rows);
// The MMRF capability word that announces the phone's extra band information.
bool IsExtraBandInfoSupported(IItemHandle& handle);

}  // namespace QUORCalibrationLibrary
