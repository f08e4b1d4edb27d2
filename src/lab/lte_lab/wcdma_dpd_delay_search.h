#pragma once
// The WCDMA DPD path-delay searches: one record per configured band (no routes or paths). The
// phone is given each band's sub-band maximum UARFCNs ("WCDMA BAND%u TPC") and TR values
// ("WCDMA BAND%u DPD") from the INI file, searches, and answers fifteen TR values per band,
// judged 0..79 (79 warned) and written back as "Tr Val".
//
// V2 and V3 handle at most five bands in all (more are refused rather than searched in part);
// V3 uses the third-generation commands, a start time-out of 20 s per test time and names the
// bands of its result request. V5 works in passes of five bands, a search started per pass.
// The members' commands fail with codes of their own (GenerationCodes).

#include <cstdint>
#include <vector>

#include "items/base/wcdma/wcdma_interface.h"
#include "lab/lte_lab/dpd_delay_config_rows.h"
#include "lab/lte_lab/mmrf_dpd_path_delay_search_v2_class.h"
#include "platform/quor_core_mmrf_dpd_delay_records.h"

namespace QUORCalibrationLibrary {

class CWcdmaDpdDelaySearchV2Class : public CMmrfDpdPathDelaySearchV2Class, public IWcdmaInterface {
  public:
    static constexpr size_t kBandsPerCommand = 5;

    CWcdmaDpdDelaySearchV2Class(IItemHandle* owner, uint32_t handleId,
                                bool constructVirtualBases = true);
    ~CWcdmaDpdDelaySearchV2Class() override;

    const char* GetClassName() const override { return "CWcdmaDpdDelaySearchV2Class"; }

    void ParseDpdDelaySearchIniFile() override;
    void SetDpdDelaySearchInitialData() override;
    void ParseDpdDelaySearchCfg() override;
    void ExcuteDpdDelaySearchCommand() override;
    void GetDpdDelaySearchResult() override;
    void CheckDpdDelaySearchResult() override;
    void UpdateDpdDelaySearchResult() override;
    virtual void ParseDpdDelaySearchCfgBandSupported();

    uint16_t TestTime() const { return m_testTime; }
    const std::vector<WcdmaDpdDelayBandSetting>& InitialDataList() const {
        return m_initialDataList;
    }
    const std::vector<WcdmaDpdDelayBandResult>& ResultList() const { return m_resultList; }

  protected:
    // The codes a failed command of the member ends with, and whether a line names it first.
    struct GenerationCodes {
        int32_t settings;
        int32_t start;
        int32_t result;
    };

    void ParseSettings(const char* className, bool readWrite);
    // Refuses more bands than one command carries (1002, naming the band key).
    void RequireOneCommand();
    void SendSettings(size_t first, size_t count, bool v3);
    void SendStart(size_t first, size_t count, bool v3);
    void ReadResults(size_t first, size_t count, bool v3);

    const dpd_delay_rows::GenerationRows* m_rows;
    GenerationCodes m_codes{4001, 4005, 4001};
    uint16_t m_testTime = 10;
    std::vector<WcdmaDpdDelayBandSetting> m_initialDataList;
    std::vector<WcdmaDpdDelayBandResult> m_resultList;
};

class CWcdmaDpdDelaySearchV3Class : public CWcdmaDpdDelaySearchV2Class {
  public:
    CWcdmaDpdDelaySearchV3Class(IItemHandle* owner, uint32_t handleId,
                                bool constructVirtualBases = true);
    ~CWcdmaDpdDelaySearchV3Class() override;

    const char* GetClassName() const override { return "CWcdmaDpdDelaySearchV3Class"; }

    void SetDpdDelaySearchInitialData() override;
    void ParseDpdDelaySearchCfg() override;
    void ExcuteDpdDelaySearchCommand() override;
    void GetDpdDelaySearchResult() override;
};

class CWcdmaDpdDelaySearchV5Class : public CWcdmaDpdDelaySearchV3Class {
  public:
    CWcdmaDpdDelaySearchV5Class(IItemHandle* owner, uint32_t handleId,
                                bool constructVirtualBases = true);
    ~CWcdmaDpdDelaySearchV5Class() override;

    const char* GetClassName() const override { return "CWcdmaDpdDelaySearchV5Class"; }

    void SetDpdDelaySearchInitialData() override;
    void ParseDpdDelaySearchCfg() override;
    void ExcuteDpdDelaySearchCommand() override;
    void GetDpdDelaySearchResult() override;
};

}  // namespace QUORCalibrationLibrary
