#pragma once
// LteNsftSfftSettingLoader: stage 1 of the LTE sync-free list-mode framework. It reads "LTE
// NSFT Common Settings" (the check criteria, the common switches with the rules that force or
// forbid a test mode, the timing and synchronisation limits, the measurement bandwidths), the
// bypassed car kits and routes, and the "LTE NSFT Test Case_<n>" sections through the shared
// walker, with the LTE band, measurement and frequency readers. Failures set the framework's
// error status and answer non-zero; a forced mode change is logged and loading goes on.

#include <cstdint>
#include <vector>

#include "items/base/lte/lte_utility_class.h"
#include "nsft/lte_nr/lte_nr_fr1_setting_loader.h"
#include "nsft/lte_sfft/lte_sfft_rules.h"

namespace QUORCalibrationLibrary {

class CLteNsftCfgCompatibilityAgent;
class IItemHandle;

class LteNsftSfftSettingLoader : public LteNrFr1SettingLoader {
  public:
    LteNsftSfftSettingLoader(uint32_t handleId, TestFrameworkLogger* logger, IItemHandle* handle,
                             LteSfftRunInfo* run);
    ~LteNsftSfftSettingLoader() override = default;

    int LoadSetting(const uint8_t testFlags[kTestFlagCount], TestSettings& settings, TIniFile* cfg,
                    CommonTestInfo& info, TxTestcases& tx, RxTestcases& rx) override;
    // The framework's agent; the loader borrows it.
    void SetCfgCompatibilityAgent(CLteNsftCfgCompatibilityAgent* agent) { m_cfgAgent = agent; }

    uint32_t ParseCommonConfig(TIniFile* cfg, const char* section, CommonTestInfo& info,
                               TestSettings& settings, const uint8_t testFlags[kTestFlagCount]);
    uint32_t ParseTrxBandwidth(const char* section, CommonTestInfo& info, TestSettings& settings,
                               const uint8_t testFlags[kTestFlagCount]);

    void ParseModulationCriteria(TIniFile* cfg, const char* section,
                                 ModulationCriteria& criteria) override;
    void ParseObwCriteria(TIniFile* cfg, const char* section, ObwCriteria& criteria) override;
    int ParseTestcaseTxBand(TIniFile* cfg, const char* section, TxTestcase& testcase,
                            TestSettings& settings) override;
    uint32_t ParseTestcaseTxStepMeasurementSetting(TestSettings& settings, TIniFile* cfg,
                                                   const char* section, int& stepCount,
                                                   std::vector<uint8_t>& mcsModes,
                                                   std::vector<uint16_t>& rbOffsets,
                                                   std::vector<uint16_t>& rbLengths) override;
    int ParseTestcaseRxBand(TIniFile* cfg, const char* section, RxTestcase& testcase,
                            TestSettings& settings) override;
    uint32_t ParseTestcaseFrequency(TestSettings& settings, TIniFile* cfg, const char* section,
                                    uint16_t band, uint32_t& uplink, uint32_t& downlink) override;

  private:
    // Band, duplex mode, bandwidths and spacing of a case; 1 with the status filled.
    int ParseBand(TIniFile* cfg, const char* section, bool uplink, TestcaseHead& testcase,
                  TestSettings& settings);
    void ParseTiming(TIniFile* cfg, const char* section, CommonTestInfo& info,
                     TestSettings& settings);

    IItemHandle* m_handle;
    LteSfftRunInfo* m_run;
    CLteUtilityClass m_utility;
    CLteNsftCfgCompatibilityAgent* m_cfgAgent = nullptr;
};

// The band of a "BAND Indicator" text: "BAND" followed by digits only; false for any other.
bool ParseLteBandIndicator(const std::string& text, uint16_t* band);

}  // namespace QUORCalibrationLibrary
