#pragma once
// Stage 1 of the TAS test: the common section "<RAT> TAS Common Settings", the bypassed car
// kits and the check-bypass mask, then the test cases "<RAT> TAS Test Case_<n>" (the text
// rules of tas_case_text.h) with what the RAT reads of a case: its band, bandwidth, duplex
// mode, spacing and the allocation and modulation of its steps. A refused value fails the
// stage with 1002 naming the section, the key and the value.

#include <cstdint>

#include <optional>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"
#include "nsft/framework/setting_loader.h"
#include "nsft/tas/tas_case_text.h"
#include "nsft/tas/tas_stages.h"
#include "nsft/tas/tas_strategy.h"

namespace QUORCalibrationLibrary {

// What the loader needs of the run besides the CFG file.
struct TasLoaderContext {
    IItemHandle* handle = nullptr;  // the phone's own bands; null: the 3GPP table alone
    bool dummyCarkit = false;       // the phone's dummy car kit is bypassed too
    std::vector<uint16_t> rxOnlyBands;
};

class LteNrFr1TasSettingLoader : public SettingLoader {
  public:
    // ratKind 6 LTE, 7 NR FR1. Nothing given is owned; the cases' extras go to `data`.
    LteNrFr1TasSettingLoader(uint32_t handleId, TestFrameworkLogger* logger,
                             TasActionStrategy* strategy, uint32_t ratKind, TasRunData* data,
                             TasLoaderContext context);

    int LoadSetting(const uint8_t testFlags[kTestFlagCount], TestSettings& settings, TIniFile* cfg,
                    CommonTestInfo& info, TxTestcases& tx, RxTestcases& rx) override;

  protected:
    // LTE reads its own keys; NR the framework's.
    void ParseModulationCriteria(TIniFile* cfg, const char* section,
                                 ModulationCriteria& criteria) override;
    void ParseObwCriteria(TIniFile* cfg, const char* section, ObwCriteria& criteria) override;

  private:
    void Load(const uint8_t testFlags[kTestFlagCount], TIniFile* cfg, ConfigReader& reader,
              CommonTestInfo& info, TxTestcases& tx, RxTestcases& rx);
    // The RB allocation and MCS of the case's steps, held to its channel.
    void ReadTasStepAllocation(ConfigReader& reader, TxTestcase& c,
                               const TasCaseScope& scope) const;
    // Every case read, with its steps' powers, car kits and check flags.
    void PrintTestcases(const TxTestcases& tx, const RxTestcases& rx) const;
    bool Lte() const { return m_ratKind == 6; }

    TasActionStrategy* m_strategy;
    uint32_t m_ratKind;
    TasRunData* m_data;
    TasLoaderContext m_context;
};

// The band of a "BAND Indicator" text: LTE "BAND<n>", NR "n<n>"; none for any other text.
std::optional<uint16_t> ParseTasBandIndicator(const std::string& text, bool lte);
// The LTE RB count of a bandwidth in MHz (1.4, 3, 5, 10, 15, 20); none for another value.
std::optional<uint8_t> LteTasRbCount(double mhz);

}  // namespace QUORCalibrationLibrary
