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
// test tree's blanks and the PA-bias code words of the phone's PA blanks. The steps of a search
// are here too: the instrument presetting, the RF KPI test of a power step, a candidate's
// tuning round, each group's end of round, the stage's decision, its report sections and the
// PA-bias and VPA results (to the phone and the INI), and the run that strings them together
// per stage, CID and setting inside the phone's smart-characterisation mode.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"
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

class CMmrfRfV7CapClass;

class CMmrfDpdSmartCharV9 : public CMmrfEtLabCommonV7 {
  public:
    static constexpr int kMostSettingKeys = 100;

    // `ratField` 16 (LTE) or 32 (NR); any other is refused with 3000.
    CMmrfDpdSmartCharV9(IItemHandle* owner, uint32_t handleId, uint16_t ratField,
                        DpdSearchFlags flags);
    ~CMmrfDpdSmartCharV9() override;

    const char* GetClassName() const override { return "CMmrfDpdSmartCharV9"; }
    // A refused phone command logs its own error line before it fails the item 4001.
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override {}
    void WriteCalibrationData() override {}
    // The waveform pattern when the phone asks for it, then the PA-bias and the VPA search
    // as the item's flags ask.
    void StartCalibration() override;

    // ---- the run ----
    // Per CID and setting of the stage's map: the test tree, the pass's report file, the DPD
    // data, the search map and the spur presetting, the candidates' searches, the decision,
    // the result and the verdict line.
    void RunPaBiasSearch();
    void RunVpaSearch();
    // The stage's candidate loop; the last candidate's result (0 without candidates). A
    // candidate whose code words the phone refused ends the PA-bias loop with 0.
    uint8_t RunPaBiasDpdTuning(const std::string& setting, uint16_t maxCandidate);
    uint8_t RunVpaDpdTuning(const std::string& setting);
    // One candidate's search rounds over the groups; 1 when every measured group passed in
    // every round.
    uint8_t RunByCandidate(int stage, const std::string& setting, uint16_t candidateIdx,
                           uint16_t maxCandidate, bool isTx, bool isRx);
    // The pass's report file "<result path without extension>_<RAT>_<stage>_CID<n>_<setting>.csv"
    // becomes the first report file (what was buffered goes into the previous one); one that
    // cannot be opened fails 3000.
    void CreateReportFile(int stage, const std::string& setting, uint16_t cid);
    // The stage's verdict line, then the file is flushed and closed.
    void WriteReportFile(int stage, uint16_t cid);
    void SendStatusText(const std::string& text);
    // The phone's smart-characterisation mode: 0 on, 1 off, when the phone takes the switch; a
    // refused switch fails 4001.
    void InitDeinitDpdSc(uint32_t initType);
    uint8_t PaBiasTuningResult() const { return m_paBiasTuningResult; }
    uint8_t VpaTuningResult() const { return m_vpaTuningResult; }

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
    // The band's tuning data read back from the phone into the calibration-data INI, then
    // saved; the save's result. The plain form writes the PRF, section count and version of
    // each searched bandwidth's DPD section, the purified (V9r) form the returned blocks into
    // its tuning-data section; the VPA stage adds the levels of the LUTs its result changed.
    bool OutputTuningDataToIni(int stage);
    // The LUTs whose levels the VPA result changed, per bandwidth position of the route.
    void MarkVpaResultUpdated(size_t bwPos, size_t lut) { m_vpaResultUpdated[bwPos][lut] = 1; }
    const MmrfDpdV9Payload& GetConfirmBlocks() const { return *m_getPdu; }

    // ---- the phone's DPD calibration ----
    // Starts the phone's DPD calibration of the candidate database's bandwidths; a refused
    // command fails 4001, a status other than "OK" 4005.
    void StartDpdCalibration();
    // A candidate's round: the round's VPAs into the band's DPD data, the data to the phone,
    // the stage-0 code words of the candidate and the calibration start. False only when the
    // phone refused the code words (the calibration is then not started); another stage than
    // 0 or 1 fails 3000.
    bool StartDpdTuning(int stage, uint16_t candidateIdx);
    // The round's setup of every group (the position's round) and each searched item's VPA
    // into the dc2dc level of its sub-band and LUT in every block of its segment.
    void SetTuningInput(uint16_t candidateIdx, int stage);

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

    // ---- the RF KPI test ----
    // The run flow places the test before each call: the item, its CID and VPA, the round.
    void SetTestPosition(const dpd_smart::DpdTestPosition& position) { m_position = position; }
    const dpd_smart::DpdTestPosition& TestPosition() const { return m_position; }
    // Tunes the instrument to the test case and switches both ports (car kit 0: this lab set-up
    // maps no car kits).
    void LTEPresettingInstrument(uint16_t verifyIdx, uint16_t band, uint16_t ulBwMhz,
                                 uint8_t ccaFlag);
    void NRPresettingInstrument(uint16_t verifyIdx, uint16_t band, uint8_t ulBwMhz,
                                uint8_t dlBwMhz);
    // The Rx route the Tx route syncs with; 0 when the phone names none.
    void SwitchSmartPorts(uint16_t verifyIdx, uint16_t band);
    // Measures one power step of one test case with the candidate loaded: the transmit KPIs
    // (txTest) and the receive de-sense (rxTest, when the step asks for it), each judged by the
    // current LUT's limits. A Tx result is stored and reported; the answer is whether
    // everything passed. A failed attempt is repeated up to the retry count, then 3000; an
    // operator stop ends it at once.
    bool RfKpiTest(int stage, uint16_t caseIdx, uint16_t powerStepIdx, uint16_t candidateNum,
                   uint16_t candidate, uint16_t blankIdx, bool txTest, bool rxTest, float prf);
    const std::vector<dpd_smart::DpdRfKpiResult>& KpiResults() const { return m_kpiResults; }
    // Before each group of a round; the running index goes on over the stage.
    void ClearKpiResults() { m_kpiResults.clear(); }
    // At the start of a stage: no results, the index from 0, no group results, no conditional
    // passes.
    void ResetSearchResult();
    // Keeps a result that failed with power and current passing on the highest LUT (stage 0:
    // of the last candidate; stage 1: of round 2) while the stage's switch is on.
    void CheckConditionalPass(int stage, uint16_t candidateNum,
                              const dpd_smart::DpdRfKpiResult& result);
    // The group's results that may pass on condition, in recording order.
    const std::vector<dpd_smart::DpdRfKpiResult>& ConditionalPassResults(uint32_t groupIdx) const;

    // ---- the stage's decision ----
    // One empty result entry per group of the search map, keyed by the group index, with the
    // route key of the group's first item.
    void InitDpdTestResultMap();
    // The search keeps a round's results for their group; false for a group the map lacks.
    bool KeepGroupResults(uint32_t groupIdx, const std::vector<dpd_smart::DpdRfKpiResult>& results);
    // A group's end of round (the position's round) with whether every measured item passed:
    // the round's results (`KpiResults`, the group's) go to the group's results, or wait as
    // the last passing round's until the bisection ends on a fail.
    void EndGroupRound(uint32_t groupIdx, bool groupPass);
    // After a round (the position's round already counted up): the round's search line, and
    // the corrected one when a bisection ended a step below its last pass, into the section.
    // True when every group finished.
    bool IsSearchFinished(int stage, const std::string& section);
    // Decides every group's optimum (stage 0 the candidate, stage 1 the VPA) into the optimum
    // map, keyed by sub-group; a stage above 1 fails 3000.
    void DetermineResult(int stage);
    // ---- the stage's reports and the PA-bias result ----
    // The KPI and de-sense sections' header lines of the stage.
    void WriteKpiReportHeaders(int stage);
    // Logs every kept conditional-pass result with its verdicts.
    void LogConditionalPassResult();
    // Under the section: the KPI header, then the lines of every optimum's results (failing
    // groups and conditional passes add nothing).
    void OutputOptResult(int stage, const std::string& section);
    // Reports every group's optimum candidate with its code words (failing groups "FAIL"),
    // records the optimum candidate of each LUT, appends the optima's KPI lines and sets the
    // optimum words on the phone (written to NVRAM). True when every group has a candidate.
    // Then the tuning data goes back into the calibration-data INI; a failed save fails 3002.
    bool SetPaBiasTuningResult();
    uint32_t HasConditionalPass() const { return m_hasConditionalPass; }
    uint32_t OptPaBiasCandidate(size_t lut) const { return m_optPaBiasCandidateByLut[lut]; }
    const std::map<uint32_t, dpd_smart::DpdGroupResults>& TestResultMap() const {
        return m_dpdTestResultMap;
    }
    const std::map<uint32_t, std::vector<dpd_smart::DpdOptResult>>& OptResultMap() const {
        return m_optResultMap;
    }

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
    // The optimum candidate per LUT as the PA-bias result reports it (65535: none).
    void SetOptPaBiasCandidate(size_t lut, uint32_t candidate) {
        m_optPaBiasCandidateByLut[lut] = candidate;
    }
    // A group's decision, as the stage's decision files it under its sub-group.
    void AddOptResult(uint32_t subGroupIdx, const dpd_smart::DpdOptResult& decision) {
        m_optResultMap[subGroupIdx].push_back(decision);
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
    // A stage's name in the report sections and status texts ("PABias", "VPA").
    static const char* StageName(int stage);
    static uint16_t CheckedRatField(uint16_t ratField);
    void CheckStage(int stage);
    void UpdateTuningDataToIni(int stage, const std::vector<dpd_smart::DpdBwKey>& keys,
                               size_t first);
    void OverwritePurifyDataToIni(const std::vector<dpd_smart::DpdBwKey>& keys, size_t first);
    void UpdateDc2dcToIniV9r(int stage);
    // The flagged LUTs' dc2dc keys of one segment's first block (type 1, or 5 in V9r).
    void WriteFlaggedLevels(const std::string& section, const std::vector<uint8_t>& block,
                            unsigned type, size_t row);
    void PrepareSearch(int stage, const std::string& setting);
    // Places and measures one search item of a group in the current round.
    bool MeasureItem(int stage, const dpd_smart::DpdTestBand& band,
                     const dpd_smart::DpdSearchGroup& group, const dpd_smart::DpdSearchItem& item,
                     uint16_t candidateIdx, uint16_t maxCandidate, bool isTx, bool isRx);
    // The dc2dc level of the item's sub-band and LUT in the first block of its segment (type
    // 1, type 5 in V9r); 0 when the segment has no such block.
    uint8_t DataVpa(const dpd_smart::DpdSearchItem& item) const;
    // Sends every complete sub-group's VPAs (plus the result offset of the LUT) to the phone,
    // reports its answer under the VPA parameter section, keeps the answered levels as the
    // segment's dc2dc levels and writes them back into the INI. True when every sub-group was
    // complete and answered; a failed save fails 3002.
    bool SetVpaTuningResult();
    // One attempt of the RF KPI test; throws on any failure of a call or of the receive search.
    void RfKpiAttempt(int stage, const SmartCharTestCase& testCase, uint16_t powerStepIdx,
                      uint16_t candidate, bool txTest, bool rxTest, float prf,
                      dpd_smart::DpdRfKpiResult* result);
    void MeasureTx(const SmartCharTestCase& testCase, uint16_t powerStepIdx,
                   dpd_smart::DpdRfKpiResult* result);
    // The de-sense search; false when a sweep failed.
    bool DesenseSearch(int stage, const SmartCharTestCase& testCase, uint16_t powerStepIdx,
                       uint16_t candidate, bool txTest, float prf,
                       dpd_smart::DpdRfKpiResult* result);
    // The dc2dc level of (LUT, sub-band) in every block of the segment (type 1, type 5 in V9r),
    // or (`firstOnly`) in its first block alone.
    void WriteVpaLevel(size_t route, size_t bw, uint8_t lut, uint8_t subBand, uint8_t vpa,
                       bool firstOnly = false);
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
    dpd_smart::DpdPartialCmdBlocks m_returned;  // the last get confirm's blocks by type

    std::vector<SmartCharDbV9Group> m_dpdScGroupInfo;
    dpd_smart::DpdSearchMap m_vpaSearchMap{dpd_smart::DpdSearchVariant{}};
    std::vector<dpd_smart::DpdBlankPowers> m_blankPowers;
    std::vector<MmrfDpdV8BwInfo> m_bwInfoPdu;
    std::unique_ptr<PaCwInfo[]> m_paCwInfo;
    uint32_t m_paCwInfoNum = 0;
    dpd_smart::DpdTestPosition m_position;
    std::unique_ptr<CMmrfRfV7CapClass> m_capability;
    uint16_t m_rxSyncRoute = 0;
    uint8_t m_txCarkit = 0;
    std::vector<dpd_smart::DpdRfKpiResult> m_kpiResults;
    uint32_t m_kpiResultCount = 0;
    std::map<uint32_t, std::vector<dpd_smart::DpdRfKpiResult>> m_conditionalPass;
    std::map<uint32_t, dpd_smart::DpdGroupResults> m_dpdTestResultMap;
    std::map<uint32_t, std::vector<dpd_smart::DpdRfKpiResult>> m_searchResultBackup;
    std::map<uint32_t, std::vector<dpd_smart::DpdOptResult>> m_optResultMap;
    uint32_t m_hasConditionalPass = 0;
    uint8_t m_setPaBiasOk = 1;
    uint8_t m_paBiasTuningResult = 0xFF;
    uint8_t m_vpaTuningResult = 0xFF;
    uint8_t m_vpaResultUpdated[dpd_smart::kSegments][dpd_smart::kLuts] = {};
    uint32_t m_optPaBiasCandidateByLut[dpd_smart::kLuts] = {65535, 65535, 65535, 65535,
                                                            65535, 65535, 65535};
};

}  // namespace QUORCalibrationLibrary
