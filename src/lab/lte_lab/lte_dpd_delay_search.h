#pragma once
// The LTE DPD path-delay searches. CLteDpdDelaySearchV2Class gives the phone, for every Tx
// type-1 compensation route of the configured bands and every path the route has (0 plain,
// 1 filter; the third generation adds 2 CCA and 3 CCA filter), the route's sub-band
// frequencies from its TPC section and its TR values from its DPD section of the INI file,
// starts the search, reads the found TR values, judges them (0..79, 79 warned) and writes them
// back into the DPD sections, which it saves.
//
// CLteDpdDelaySearchV3Class takes its routes from the capability's third-generation layout,
// sends and reads them in chunks (210 settings, 260 results per command) and starts with the
// carrier-aggregation bandwidths and a time-out of 300 s per test time. V5 takes its routes
// from the phone's DPD RF capability (paths 0 and 2 only) and always writes the results.
//
// A result that does not answer the route and path it was asked for fails the item (4005)
// before anything is written.

#include <cstdint>
#include <string>
#include <vector>

#include "items/base/lte/lte_interface.h"
#include "lab/lte_lab/dpd_delay_config_rows.h"
#include "lab/lte_lab/mmrf_dpd_path_delay_search_v2_class.h"
#include "platform/quor_core_lte_dpd_records.h"
#include "platform/quor_core_mmrf_dpd_delay_records.h"

namespace QUORCalibrationLibrary {

class CLteDpdDelaySearchV2Class : public CMmrfDpdPathDelaySearchV2Class, public ILteInterface {
  public:
    static constexpr size_t kSettingRecords = 210;
    static constexpr size_t kResultRecords = 260;
    static constexpr size_t kV2StartBands = 35;

    CLteDpdDelaySearchV2Class(IItemHandle* owner, uint32_t handleId,
                              bool constructVirtualBases = true);
    ~CLteDpdDelaySearchV2Class() override;

    using ICommonInterface::ErrorStatus;
    const char* GetClassName() const override { return "CLteDpdDelaySearchV2Class"; }

    void ParseDpdDelaySearchIniFile() override;
    void SetDpdDelaySearchInitialData() override;
    void ParseDpdDelaySearchCfg() override;
    void ExcuteDpdDelaySearchCommand() override;
    void GetDpdDelaySearchResult() override;
    void CheckDpdDelaySearchResult() override;
    void UpdateDpdDelaySearchResult() override;
    virtual void ParseDpdDelaySearchCfgBandSupported();
    virtual void ParseTrxCaInfoForTxRoute();

    void ParseDpdDelaySearchIniFileByRoute(TIniFile* ini, uint16_t band, uint8_t position,
                                           uint16_t path);

    uint16_t TestTime() const { return m_testTime; }
    const LteRouteFlags& RouteFlags() const { return m_routeFlags; }
    const std::vector<LteDpdDelayRouteSetting>& RouteList() const { return m_routeList; }
    const std::vector<LteDpdDelayRouteResult>& ResultList() const { return m_resultList; }

  protected:
    using ICommonInterface::m_errorStatus;
    using ICommonInterface::m_infoStatus;

    // Empties what a try builds, so that a repeated try starts from the configuration again.
    void ClearLists();
    // The read of the write switch, the test time and the bands (the rows of the generation).
    void ReadGenerationSettings(const dpd_delay_rows::GenerationRows& rows, bool readWrite);
    void AppendConfiguredBands(const ConfigRow& row);
    // A band index of the phone's table; false for a band the phone does not list.
    bool ValidBandIndex(uint16_t band, uint8_t* index) const;
    // Refuses a route number beyond the route-flag table (1002 through the parse).
    void CheckRouteNumbers();
    // The records of a result confirm from `at`, each matched with the route list from
    // `first`; a record that answers another band, route or path fails 4005.
    void TakeResults(const uint8_t* records, size_t first, size_t count);
    void SendSettingChunk(size_t first, size_t count, bool v3);

    const dpd_delay_rows::GenerationRows* m_rows;
    int m_pathCount = 2;  // the paths 0.. searched of a route
    uint16_t m_testTime = 10;
    LteCompensationRouteTable m_routeTable{};
    LteRouteFlags m_routeFlags{};
    std::vector<LteDpdDelayRouteSetting> m_routeList;
    std::vector<LteDpdDelayRouteResult> m_resultList;
};

class CLteDpdDelaySearchV3Class : public CLteDpdDelaySearchV2Class {
  public:
    static constexpr size_t kV3StartBands = 25;
    static constexpr size_t kCaBandwidths = 10;

    CLteDpdDelaySearchV3Class(IItemHandle* owner, uint32_t handleId,
                              bool constructVirtualBases = true);
    ~CLteDpdDelaySearchV3Class() override;

    const char* GetClassName() const override { return "CLteDpdDelaySearchV3Class"; }

    void SetDpdDelaySearchInitialData() override;
    void ParseDpdDelaySearchCfg() override;
    void ExcuteDpdDelaySearchCommand() override;
    void GetDpdDelaySearchResult() override;
    void ParseTrxCaInfoForTxRoute() override;

    const uint16_t* CaBandwidth() const { return m_caBandwidth; }

  protected:
    // The third-generation settings; `readWrite` false: the results are always written.
    void ParseV3Settings(const char* className, bool readWrite);

    uint16_t m_caBandwidth[kCaBandwidths] = {};
};

class CLteDpdDelaySearchV5Class : public CLteDpdDelaySearchV3Class {
  public:
    CLteDpdDelaySearchV5Class(IItemHandle* owner, uint32_t handleId,
                              bool constructVirtualBases = true);
    ~CLteDpdDelaySearchV5Class() override;

    const char* GetClassName() const override { return "CLteDpdDelaySearchV5Class"; }

    void ParseDpdDelaySearchCfg() override;
    void ParseTrxCaInfoForTxRoute() override { ParseTxRouteInfo(); }
    void ParseTxRouteInfo();
    bool TranslateRouteInfo();

    const LteDpdV5RfCapability& DpdRfCapability() const { return m_dpdRfCapability; }

  private:
    LteDpdV5RfCapability m_dpdRfCapability{};
};

}  // namespace QUORCalibrationLibrary
