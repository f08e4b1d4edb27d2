#pragma once
// NrFr1SettingLoader: stage 1 of the NR FR1 list-mode framework. It reads "NR NSFT Common
// Settings" (check criteria, the test modes and the rules that force or forbid them, timing,
// the per-synchronisation limits, measurement bandwidths), the bypass settings and every "NR
// NSFT Test Case_<n>" section, attaches the phone's test paths to the cases and prints what it
// loaded, in thirteen steps that stop at the first failure.
//
// Results are 0 for success, else the failing step's (1); the cause is in the settings' error
// status. A value outside its row is refused with 1002 ("Section:[...], Keyword:...,
// value:...").

#include <cstdint>
#include <vector>

#include "nsft/lte_nr/lte_nr_fr1_setting_loader.h"
#include "nsft/nr_fr1/nr_fr1_test_info.h"

namespace QUORCalibrationLibrary {

class NrFr1SettingLoader : public LteNrFr1SettingLoader {
  public:
    // The framework's NR information; the loader reads its extra band lists and fills its
    // synchronisation limits.
    NrFr1SettingLoader(uint32_t handleId, TestFrameworkLogger* logger, NrFr1TestInfo* nr)
        : LteNrFr1SettingLoader(handleId, logger), m_nr(nr) {}

    int LoadSetting(const uint8_t testFlags[kTestFlagCount], TestSettings& settings, TIniFile* cfg,
                    CommonTestInfo& info, TxTestcases& tx, RxTestcases& rx) override;

    // 0 or 1.
    int ParseCommonConfig(TIniFile* cfg, const char* section, TestSettings& settings,
                          CommonTestInfo& info, const uint8_t testFlags[kTestFlagCount]);
    int ParseTrxBandwidth(TIniFile* cfg, const char* section, TestSettings& settings,
                          CommonTestInfo& info, const uint8_t testFlags[kTestFlagCount]);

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
    // Band, duplex, bandwidth and SCS of either direction.
    int ParseTestcaseBand(TIniFile* cfg, const char* section, TestcaseHead& testcase,
                          TestSettings& settings, bool uplink);
    void ParseTiming(TIniFile* cfg, const char* section, TestSettings& settings,
                     CommonTestInfo& info);

    NrFr1TestInfo* m_nr;
    CNrUtilityClass m_utility;
};

}  // namespace QUORCalibrationLibrary
