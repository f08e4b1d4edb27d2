#pragma once
// Stage 1 of a staged list-mode test: the concrete loader reads its CFG sections into the
// test cases, the common test information and the settings. The base holds the readers every
// loader shares: the test-case filter and the Tx and Rx check criteria. A missing key gives
// its default; a value that does not read as a number, or lies outside its row, is refused
// with 1002 naming the section, the key and the value.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "nsft/framework/stage_bases.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kTestFlagCount = 6;

class SettingLoader {
  public:
    SettingLoader(uint32_t handleId, TestFrameworkLogger* logger)
        : m_logger(logger), m_handleId(handleId) {}
    virtual ~SettingLoader() = default;

    virtual int LoadSetting(const uint8_t testFlags[kTestFlagCount], TestSettings& settings,
                            TIniFile* cfg, CommonTestInfo& info, TxTestcases& tx,
                            RxTestcases& rx) = 0;

    // Appends the test-case numbers of the key's list, at most maxCount of them.
    virtual void ParseTestCaseFilter(TIniFile* cfg, const char* section, const char* key,
                                     std::vector<uint16_t>& out, uint16_t maxCount);
    virtual void ParseTxCheckCriteria(TIniFile* cfg, const char* section,
                                      TxCheckCriteria& criteria);
    virtual void ParseModulationCriteria(TIniFile* cfg, const char* section,
                                         ModulationCriteria& criteria);
    virtual void ParseAclrCriteria(TIniFile* cfg, const char* section, AclrCriteria& criteria);
    virtual void ParseSemCriteria(TIniFile* cfg, const char* section, SemCriteria& criteria);
    virtual void ParseObwCriteria(TIniFile* cfg, const char* section, ObwCriteria& criteria);
    virtual void ParseFlatnessCriteria(TIniFile* cfg, const char* section,
                                       FlatnessCriteria& criteria);
    virtual void ParseCarrierLeakageCriteria(TIniFile* cfg, const char* section,
                                             CarrierLeakageCriteria& criteria);
    // Area 0 to 3, the six LTE bandwidths; false for an area out of range.
    virtual bool ParseLteSemAreaCriteria(TIniFile* cfg, const char* section, uint8_t area,
                                         double out[kLteBandwidthCount]);
    // Group 0 (5 to 40 MHz) or 1 (50 to 100 MHz), area 0 to 3; false out of range.
    virtual bool ParseNrSemAreaCriteria(TIniFile* cfg, const char* section, uint8_t group,
                                        uint8_t area, double* out);
    virtual void ParseRxCheckCriteria(TIniFile* cfg, const char* section,
                                      RxCheckCriteria& criteria);
    virtual void ParseBerCriteria(TIniFile* cfg, const char* section, BerCriteria& criteria);
    virtual void ParseRssiCriteria(TIniFile* cfg, const char* section, RssiCriteria& criteria);
    virtual void ParseSensitivityCriteria(TIniFile* cfg, const char* section,
                                          SensitivityCriteria& criteria);

    // The framework keys every loader reads into the common test information: the retry
    // passes of a failed step (from `section`) and the check bypass mask (from
    // [ShareLibrary Settings]). Refusals throw the error status, filled.
    void ParseRetryAndBypass(TIniFile* cfg, const char* section, CommonTestInfo& info,
                             CQuorErrorStatus& status);

  protected:
    // One check limit of a section through its row (any number within +-1e9); a refusal
    // throws the filled status. The criteria readers of derived loaders read theirs so too.
    static double ReadCriteriaLimit(TIniFile* cfg, const char* section, const std::string& key,
                                    double fallback);
    // The LTE forms of two criteria blocks: four modulations (QPSK to 256QAM, the common
    // "MAX EVM (%rms)" the default of each when present) and the six LTE channels' OBW limits,
    // each defaulting to its channel.
    static void ReadLteModulationCriteria(TIniFile* cfg, const char* section,
                                          ModulationCriteria& criteria);
    static void ReadLteObwCriteria(TIniFile* cfg, const char* section, ObwCriteria& criteria);

    TestFrameworkLogger* m_logger;
    uint32_t m_handleId;
};

}  // namespace QUORCalibrationLibrary
