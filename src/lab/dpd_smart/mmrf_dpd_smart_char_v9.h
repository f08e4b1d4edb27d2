#pragma once
// CMmrfDpdSmartCharV9 ("DPD SmartChar 2.0"): the lab item that characterises the DPD PA
// settings of an LTE or NR phone of the ninth multi-mode RF generation. Per CID and named test
// setting it searches the PA-bias code words of the phone's DPD candidates (stage 0) and then
// their VPA supply levels (stage 1), each candidate judged by RF KPI measurements.
//
// This part holds the configuration: the phone's DPD routes, smart-characterisation command
// records and verify indexes, the general settings of both stages, and per setting the test
// tree of a CID, its maximum Prf, the RF KPI settings, the tuning data, the test cases, the
// PA-bias candidates and the VPA search bounds of each segment. Its phone exchanges are the
// DPD data of the band (the partial command blocks of each segment, built from the calibration-
// data INI, and their set and get series), the smart-characterisation database query of the
// test tree's blanks and the PA-bias code words of the phone's PA blanks. The search run is not
// built here: StartCalibration refuses.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "items/base/config_rows.h"
#include "items/mmrf/mmrf_dpdet_v8v9_common.h"
#include "lab/dpd_smart/dpd_decision.h"
#include "lab/dpd_smart/dpd_search_map.h"
#include "lab/dpd_smart/dpd_smart_data_rules.h"
#include "lab/dpd_smart/dpd_smart_rules.h"
#include "lab/dpd_smart/dpd_smart_settings.h"
#include "lab/et_lab/mmrf_et_lab_common_v7.h"
#include "lab/smart/mmrf_smart_char_cmd_executor.h"
#include "lab/smart/mmrf_smart_char_util.h"
#include "target/mmrf_adjusted_tx_power_agent.h"

namespace QUORCalibrationLibrary {

class CMmrfDpdSmartCharV9 : public CMmrfEtLabCommonV7 {
  public:
    static constexpr int kMostSettingKeys = 100;

    // `ratField` 16 (LTE) or 32 (NR); any other is refused with 3000.
    CMmrfDpdSmartCharV9(IItemHandle* owner, uint32_t handleId, uint16_t ratField,
                        DpdSearchFlags flags);
    ~CMmrfDpdSmartCharV9() override;

    const char* GetClassName() const override { return "CMmrfDpdSmartCharV9"; }
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override {}
    void WriteCalibrationData() override {}
    // The candidate search is not part of this item yet: a run would measure nothing, so it
    // fails (3000) instead of passing.
    void StartCalibration() override;

    // ---- phone configuration ----
    void GetDpdDynamicConfigInfo();
    void ShowRouteInfo();
    void GetTxCalIdxToVerifyIdxMapV9();

    // ---- settings and test tree ----
    void ParseDpdGeneralSetting(int stage, std::map<uint16_t, std::vector<std::string>>* map);
    void ParseTestConfig(const std::string& setting, uint16_t cid, uint16_t maxCandidates,
                         const std::vector<MmrfDpdV8RouteInfo>& routeTable);
    void FillDpdTestBand(uint16_t cid, uint16_t maxCandidates,
                         const std::vector<MmrfDpdV8RouteInfo>& routeTable);
    void GetMaxPrf();
    void ParseTuningDataFromCfg(const std::string& setting);
    void ParseCommonConfig(const std::string& setting);
    void ParseTestCaseConfig(const std::string& setting);
    void CheckTestCase();

    // ---- search configuration ----
    uint16_t GetMaxCandidateNum(const std::string& setting);
    void ParsePaBiasSearchConfig(const std::string& setting, uint16_t maxCandidates);
    void ShowPaBiasSearchConfig();
    void InitVpaSearchInfo(const std::string& setting, uint8_t* vpaSearchMin, uint8_t* vpaSearchMax,
                           uint8_t* vpaResultOffset);

    // ---- DPD data of the band (partial command blocks and their transfer) ----
    void SetInitDpdTuningData(const std::string& setting);
    void PopulateValues(const std::string& setting);
    void PopulateIniByBandRouteBw(const std::string& setting, size_t band, size_t route, size_t bw);
    void ConstructSetPartialCommandReq(const std::string& setting, const dpd_smart::DpdBwKey& key,
                                       dpd_smart::DpdPartialCmdBlocks* blocks);
    void InitPartialCommandV9(const std::string& section, const dpd_smart::DpdBwKey& key,
                              dpd_smart::DpdPartialCmdBlocks* blocks);
    void InitPartialCommandV9r(const std::string& dpdSection, const std::string& tuningSection,
                               const dpd_smart::DpdBwKey& key,
                               dpd_smart::DpdPartialCmdBlocks* blocks);
    std::string GetDPDSectionName(const dpd_smart::DpdBwKey& key);
    void GetPurifyDpdDataSectionName(const dpd_smart::DpdBwKey& key, std::string* dpdSection,
                                     std::string* tuningSection);
    static void ClearPartialCmdBlocks(dpd_smart::DpdPartialCmdBlocks* blocks);
    void SetDpdData();
    void ProcessSetPartialCommand();
    // The get request's header is the write-back's to prepare; the confirm stays for it.
    MmrfDpdV8CmdReq& GetRequestHeader() { return m_getReq; }
    void AddPendingBwKey(const dpd_smart::DpdBwKey& key);
    void ClearPendingBlocks() { ClearPartialCmdBlocks(&m_pending); }
    void ProcessGetDPDCommandV9();
    const MmrfDpdV8GetCnf& GetConfirm() const { return m_getCnf; }
    const MmrfDpdV9Payload& GetConfirmBlocks() const { return *m_getPdu; }

    // ---- the phone's DPD calibration ----
    // Starts the phone's DPD calibration of the candidate database's bandwidths; a refused
    // command fails 4001, a status other than "OK" 4005.
    void StartDpdCalibration();

    // ---- smart-characterisation database ----
    void QuerySmartCharDb();
    void FillCandidateInfo();

    // ---- search map ----
    // Queries the database for the band under test and groups its steps for the stage
    // (0 PA bias, 1 VPA); another stage fails 3000.
    void DpdTuningGrouping(int stage);
    void FillSearchMap(int stage);
    const dpd_smart::DpdSearchMap& SearchMap() const { return m_vpaSearchMap; }

    // ---- PA-bias code words ----
    void GetDpdCwInfo();
    bool SetDpdCwInfo(uint16_t candidateIdx, uint32_t finalFlag);
    void InitialCwReqPeer();
    int GetCandidateCWString(uint32_t groupIdx, uint32_t candidateIdx, uint8_t lutIdx, char* text,
                             uint32_t textSize);

    // ---- report lines ----
    // Appends the result's line to the section; a power step or blank the item does not have
    // fails 3000.
    void OutputKpiTestResult(int stage, const std::string& section, uint16_t powerStepIdx,
                             const SmartCharTestCase& testCase,
                             const dpd_smart::DpdRfKpiResult& result);

    // ---- what the item holds ----
    const std::vector<SmartCharDbV9Group>& DpdScGroupInfo() const { return m_dpdScGroupInfo; }
    const std::vector<dpd_smart::DpdBlankPowers>& BlankPowers() const { return m_blankPowers; }
    const std::vector<MmrfDpdV8BwInfo>& BwInfoPdu() const { return m_bwInfoPdu; }
    uint32_t PaCwInfoNum() const { return m_paCwInfoNum; }
    const PaCwInfo& PaCwInfoAt(size_t i) const { return m_paCwInfo[i]; }
    // The optimum candidate per LUT that the final code-word write takes (65535: none).
    void SetOptPaBiasCandidate(size_t lut, uint32_t candidate) {
        m_optPaBiasCandidateByLut[lut] = candidate;
    }
    const std::map<uint16_t, std::vector<std::string>>& PaBiasTestMap() const {
        return m_dpdPaBiasTestMap;
    }
    const std::map<uint16_t, std::vector<std::string>>& VpaTestMap() const {
        return m_dpdVpaTestMap;
    }
    const std::vector<MmrfDpdV8RouteInfo>& RouteInfo() const { return m_dpd_route_info; }
    const MmrfDpdV8CalDataInfo& ScSetCmdInfo() const { return m_scCmdInfos.set; }
    const MmrfDpdV8CalDataInfo& ScGetCmdInfo() const { return m_scCmdInfos.get; }
    bool IsPurifyCalData() const { return m_isPurifyCalData; }
    bool IsV9r() const { return m_isV9r; }
    bool SetPatternData() const { return m_setPatternData; }
    const std::map<uint16_t, uint16_t>& TxCalIdxToVerifyIdxMap() const {
        return m_txCalIdxToVerifyIdxMap;
    }
    const std::vector<dpd_smart::DpdTestBand>& TestBands() const { return m_testBands; }
    const std::vector<SmartCharTestCase>& TestCases() const { return m_testCases; }
    const dpd_smart::DpdRfKpiSettings& RfKpi() const { return m_rfKpi; }
    uint8_t MaxLutIdx() const { return m_maxLutIdx; }
    const uint16_t (&PaControlPrf() const)[dpd_smart::kLuts] { return m_paControlPrf; }
    const std::map<uint32_t, dpd_smart::DpdPaBiasSearchEntry>& PaBiasSearchMap() const {
        return m_paBiasSearchMap;
    }
    uint32_t PaBiasByCandidate() const { return m_paBiasByCandidate; }
    uint32_t PaBiasMaxLutConditionalPass() const { return m_enablePaBiasMaxLutConditionalPass; }
    uint32_t VpaMaxLutConditionalPass() const { return m_enableVpaMaxLutConditionalPass; }
    bool PauseFlag() const { return m_pauseFlag; }
    bool SyncFreeFlag() const { return m_syncFreeFlag; }
    bool UnitTestFlag() const { return m_unitTestFlag; }

  private:
    static uint16_t CheckedRatField(uint16_t ratField);
    [[noreturn]] void FailWith(int32_t code, const std::string& line);
    dpd_smart::DpdItemContext Context();
    std::string Section(const char* format, const std::string& setting) const;
    // The dc2dc levels of a list key, n of them; the item's messages on a short or bad list.
    void ReadVpaList(const std::string& section, const ConfigRow& row, const char* fallback,
                     bool offsets, uint8_t* out);

    DpdSearchFlags m_flags;
    const char* m_ratName;
    const char* m_bandPrefix;
    std::unique_ptr<CMmrfSmartCharUtil> m_util;
    std::unique_ptr<CMmrfAdjustedTxPowerAgent> m_powerAgent;
    std::unique_ptr<CMmrfEtDpdCommonV9> m_dpdCommon;
    std::unique_ptr<CMmrfSmartCharCmdExecutor> m_executor;

    std::map<uint16_t, std::vector<std::string>> m_dpdPaBiasTestMap;
    std::map<uint16_t, std::vector<std::string>> m_dpdVpaTestMap;
    uint32_t m_paBiasByCandidate = 0;
    uint32_t m_enablePaBiasMaxLutConditionalPass = 1;
    uint32_t m_enableVpaMaxLutConditionalPass = 1;
    bool m_syncFreeFlag = false;
    bool m_pauseFlag = false;
    bool m_unitTestFlag = false;

    bool m_isPurifyCalData = false;
    bool m_isV9r = false;
    bool m_setPatternData = false;
    std::vector<MmrfDpdV8RouteInfo> m_dpd_route_info;
    dpd_smart::DpdScCmdInfos m_scCmdInfos;
    std::map<uint16_t, uint16_t> m_txCalIdxToVerifyIdxMap;

    std::vector<dpd_smart::DpdTestBand> m_testBands;
    std::vector<SmartCharTestCase> m_testCases;
    dpd_smart::DpdRfKpiSettings m_rfKpi;
    uint8_t m_maxLutIdx = 0;
    uint16_t m_paControlPrf[dpd_smart::kLuts] = {};
    std::map<uint32_t, dpd_smart::DpdPaBiasSearchEntry> m_paBiasSearchMap;

    // The DPD data series: the pending blocks of the next set request and its size.
    void ReadListInto(const std::string& section, const std::string& key, const char* fallback,
                      size_t limit, size_t required, std::vector<double>* values);
    void ReadDc2dcInto(const std::string& section, const std::string& key, const char* fallback,
                       size_t lut, unsigned type, bool logLine, std::vector<uint8_t>* block);
    void PutValues(unsigned type, const char* pattern, size_t outer, size_t inner,
                   const std::vector<double>& values, size_t first, size_t count,
                   const std::string& section, const std::string& key, std::vector<uint8_t>* block);
    template <typename Visit>
    void ForEachEnabledStep(Visit&& visit);
    dpd_smart::DpdPartialCmdBlocks m_pending;
    MmrfDpdV8CmdReq m_setReq{};
    uint32_t m_currPduSize = 0;
    std::unique_ptr<MmrfDpdV9Payload> m_setPdu;
    MmrfDpdV8CmdReq m_getReq{};
    MmrfDpdV8GetCnf m_getCnf{};
    std::unique_ptr<MmrfDpdV9Payload> m_getPdu;

    std::vector<SmartCharDbV9Group> m_dpdScGroupInfo;
    dpd_smart::DpdSearchMap m_vpaSearchMap{dpd_smart::DpdSearchVariant{}};
    std::vector<dpd_smart::DpdBlankPowers> m_blankPowers;
    std::vector<MmrfDpdV8BwInfo> m_bwInfoPdu;
    std::unique_ptr<PaCwInfo[]> m_paCwInfo;
    uint32_t m_paCwInfoNum = 0;
    uint32_t m_optPaBiasCandidateByLut[dpd_smart::kLuts] = {65535, 65535, 65535, 65535,
                                                            65535, 65535, 65535};
};

}  // namespace QUORCalibrationLibrary
