#pragma once
// CMmrfDpdSmartCharV8: the eighth-generation DPD smart characterisation of an LTE or NR phone.
// It tests the bands and routes the CFG lists, per bandwidth index, on the segments the phone
// runs DPD on; the candidates come from the phone.
//
// This part holds the configuration: the general settings, the phone's DPD route table and
// special functions, the test tree of all configured bands, the RF KPI common settings, the
// smart-characterisation set-command record, the wanted power offset and maximum Prf of each
// segment, the TX verify indexes and the test cases with eight power steps each; and the item's
// own MPR, index and power helpers; a round's candidate data and its start on the phone, and
// the band's supply levels back into the INI, and the run over the bands.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"
#include "items/mmrf/mmrf_dpdet_v8v9_common.h"
#include "lab/dpd_smart/dpd_candidate_pdu.h"
#include "lab/dpd_smart/dpd_decision.h"
#include "lab/dpd_smart/dpd_search_map.h"
#include "lab/dpd_smart/dpd_smart_rules.h"
#include "lab/dpd_smart/dpd_smart_settings.h"
#include "lab/dpd_smart/dpd_vpa_result.h"
#include "lab/et_lab/mmrf_et_lab_common_v7.h"
#include "lab/smart/smart_char_test_case.h"

namespace QUORCalibrationLibrary {

class CMmrfDpdSmartCharV8 : public CMmrfEtLabCommonV7 {
  public:
    static constexpr size_t kMostListEntries = 200;

    // `ratField` 16 (LTE) or 32 (NR); any other is refused with 3000.
    // `flags`: the operator's stages; the PA-bias one sets the database query's PA-bias flag.
    CMmrfDpdSmartCharV8(IItemHandle* owner, uint32_t handleId, uint16_t ratField,
                        DpdSearchFlags flags = {true, true});
    ~CMmrfDpdSmartCharV8() override;

    const char* GetClassName() const override { return "CMmrfDpdSmartCharV8"; }
    // A refused phone command logs its own error line before it fails the item 4001.
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;
    void ParseCalibrationConfig() override;
    // Builds the DPD data blocks of every segment of the test tree from the INI file.
    void PopulateInitialValues() override;
    void WriteCalibrationData() override {}
    // The run over every band of the test tree (below).
    void StartCalibration() override;

    // ---- configuration steps ----
    void ParseGeneralSettings();
    void ReadDpdConfig();
    void BuildTestTree();
    void ParseCommonConfig();
    void ParseTestCaseConfig();
    void ParseTestCaseSection(const std::string& section, uint16_t number, bool cca);
    void CheckTestCase();
    // The VPA search bounds of a bandwidth from its DPD section of the INI file: six levels
    // each, the minimum below the maximum; refusals are 2002.
    void InitVpaSearchInfo(const std::string& section, uint8_t* vpaSearchMin,
                           uint8_t* vpaSearchMax);
    void GetWantedPowerOffsets();
    void GetTxCalIdxToVerifyIdxMap();
    void SetMaxPrf();

    // ---- DPD data of the bands ----
    void PopulateIniByBandRouteBw(size_t band, size_t route, size_t bw);
    void ConstructPartialCommandV8(const dpd_smart::DpdBwKey& key,
                                   dpd_smart::DpdPartialCmdBlocks* blocks,
                                   dpd_smart::DpdTestBw* bw);
    void InitPartialCommandBlkInfo(const std::string& section, const dpd_smart::DpdBwKey& key,
                                   dpd_smart::DpdPartialCmdBlocks* blocks);
    std::string GetDpdSectionName(const dpd_smart::DpdBwKey& key) const;
    void SetDpdData(size_t bandPos);
    // The supply levels of every bandwidth's first block in the band into its DPD section
    // (all six LUTs), then the INI is saved; the save's result.
    bool WriteVpaToIni(size_t bandPos);
    void ProcessSetPartialCommandV8();

    // ---- smart-characterisation database ----
    void QuerySmartCharDb(size_t bandIdx);
    const std::vector<DpdScGroupInfoV8>& DpdScGroupInfo() const { return m_dpdScGroupInfo; }
    const std::vector<MmrfDpdV8BwInfo>& BwInfoPdu() const { return m_bwInfoPdu; }
    const std::vector<uint16_t>& DpdPaCandidatePdu() const { return m_dpdPaCandidatePdu; }
    const std::vector<dpd_smart::DpdVpaCandidateV8>& DpdVpaCandidatePdu() const {
        return m_dpdVpaCandidatePdu;
    }

    // ---- search map ----
    // Groups the band's steps by the database's groups of the stage (0 PA bias, 1 VPA); another
    // stage fails 3000.
    void FillSearchMap(size_t bandIdx, int stage);
    const dpd_smart::DpdSearchMap& SearchMap() const { return m_vpaSearchMap; }

    // ---- the phone's candidate register ----
    // Lists the candidate sets of the band's routes and reads the code words of its PA sets
    // into the band's candidate file; a band without PA sets keeps the previous band's words.
    void QueryCandidateDb(size_t bandIdx);
    // The addresses and code words of the group's candidate on the LUT for the KPI lines
    // (block index in the group's top byte, data index below it); the formatting's result.
    int GetCandidateCWString(uint32_t groupIdx, uint32_t candidate, uint8_t lutIdx, char* text,
                             uint32_t textSize);
    uint16_t PaCandidateSetNum() const { return m_paCandidateSetNum; }

    // ---- a candidate's tuning round ----
    // The search round of the candidate the run is in (1 for its first).
    void SetRound(uint32_t round) { m_round = round; }
    // The round's setup of every group of the search map, the candidate in the table of every
    // block whose segment has it and the round's VPAs in the VPA table, all laid into `pdu`;
    // the number of bandwidth entries. Parts past the payload fail 3000.
    uint16_t SetTuningInput(size_t bandIdx, uint16_t candidateIdx, int stage,
                            dpd_smart::DpdCandidatePdu* pdu);
    // A candidate's round on the phone: its candidate data (a refused command fails 4001, a
    // status other than "OK" 4005), then the calibration start.
    void StartDpdTuning(int stage, size_t bandIdx, uint16_t candidateIdx, uint16_t maxCandidate);

    // ---- the phone's DPD calibration ----
    // Starts the phone's DPD calibration of the candidate database's bandwidths; a refused
    // command fails 4001, a status other than "OK" 4005.
    void StartDpdCalibration();

    // ---- the RF KPI test ----
    // Where the run stands: the item under test, its CID's verify index, the VPA, the round and
    // the segment's wanted power offset.
    void SetTestPosition(const dpd_smart::DpdTestPosition& position) { m_position = position; }
    const dpd_smart::DpdTestPosition& TestPosition() const { return m_position; }
    // The instrument's presetting before a test case's tests (NR: any failure is 5001).
    void LTEPresettingInstrument(uint16_t verifyIdx, uint16_t band, uint16_t ulBwMhz, uint8_t cca);
    void NRPresettingInstrument(uint16_t verifyIdx, uint16_t band, uint8_t ulBwMhz,
                                uint8_t dlBwMhz);
    // One power step of a test case with the candidate loaded, against the limits of the
    // blank's LUT (above 5, or a stage above 1: 3000). With the Tx test the record is kept and
    // reported; a failed attempt is measured again up to the retry count, then 3000.
    bool RfKpiTest(int stage, uint16_t caseIdx, uint16_t powerStepIdx, uint16_t candidate,
                   uint16_t blankIdx, bool txTest, bool rxTest, float prf);
    const std::vector<dpd_smart::DpdRfKpiResult>& KpiResults() const { return m_kpiResults; }
    // The run empties the list before each group of a round, the stage's start also the count.
    void ClearKpiResults() { m_kpiResults.clear(); }
    void ResetSearchResult();
    // The PUSCH power of the last RF KPI test (dBm).
    float CurrentPuschPower() const { return m_currPuschPower; }
    void SetupLTEPuschTxCmd(const SmartCharTestCase& t, uint16_t step, EtLabLtePuschReq* request,
                            bool spurRestart);
    void SetupNRPuschTxCmd(const SmartCharTestCase& t, uint16_t step, EtLabNrPuschReq* request);
    void SetupLteInsCmd(const SmartCharTestCase& t, uint16_t step, S_LTE_ET_TUNING_SETUP* setup);
    void SetupNrInsCmd(const SmartCharTestCase& t, uint16_t step, S_NR_ET_TUNING_SETUP* setup);

    // ---- the stage's decision ----
    // A group entry per group of the search map (an entry already made stays).
    void InitDpdTestResultMap();
    // Appends results to the group's list; false for a group the map does not hold.
    bool KeepGroupResults(uint32_t groupIdx, const std::vector<dpd_smart::DpdRfKpiResult>& results);
    const std::map<uint32_t, dpd_smart::DpdGroupResults>& DpdTestResultMap() const {
        return m_dpdTestResultMap;
    }
    // Every group's optimum of the stage into the result map (a stage above 1: 3000); the log
    // names the position's band.
    void DetermineResult(int stage);
    const dpd_smart::DpdOptMap& OptResultMap() const { return m_optResultMap; }
    // The KPI lines of every chosen optimum under the section, after an empty line and the
    // header.
    void OutputOptResult(int stage, const std::string& section);

    // ---- the PA-bias stage's result ----
    // The decisions of the stage, one list per sub-group in ascending order (a candidate of
    // 65535: the group found none); the run's writer is DetermineResult.
    void SetOptResultMap(const dpd_smart::DpdOptMap& decisions) { m_optResultMap = decisions; }
    // Every sub-group's chosen candidates to the phone, the answer's code words under
    // "[<RAT> PA Bias Parameter]", the chosen VPAs into the band's tuning data (not with the
    // joint VPA search bypassed), then the band's levels into the INI (a lost save: 3002).
    // Whether every group found a candidate. The limits of the request and a short answer are
    // 3000, a refused command 4001, a set status of 0 4005.
    bool SetPaBiasTuningResult(size_t bandIdx);
    // Every complete sub-group's found VPAs to the phone, its answer per sub-band under
    // "[<RAT> VPA Parameter]" and into the first PA-section block of the sub-group's segment,
    // then the band's levels into the INI (a lost save: 3002). Whether every sub-group was
    // complete. A refused command 4001; a set status of 0, an answer short of the sub-groups
    // sent or naming another segment 4005.
    bool SetVpaTuningResult(size_t bandIdx);

    // ---- the run ----
    // Per band: its report file, DPD data, database and candidate register, the spur
    // presetting, then the PA-bias stage (with the VPA searched inside it) and, unless that
    // stage failed, the VPA stage; the band's verdicts close its file. The phone's
    // characterisation mode is on for the whole run and goes off on every way out.
    uint8_t RunDpdTuning(size_t bandIdx, int stage);
    uint8_t RunCandidate(size_t bandIdx, int stage, uint16_t candidateIdx, uint16_t maxCandidate,
                         bool isTx, bool isRx);
    // "<result folder>/<calibration result's name>_<RAT>_band_<band>.csv" becomes the first
    // report file; one that cannot be opened fails 3000.
    void CreateBandReportFile(uint16_t band);
    void WriteBandResult(uint16_t band);
    // The mode off; a refused switch is only a warning.
    void DeinitDpdSc();
    // The stages' verdicts of the band under way: 1 passed, 0 failed, 0xFF not run.
    uint8_t PaBiasTuningResult() const { return m_paBiasTuningResult; }
    uint8_t VpaTuningResult() const { return m_vpaTuningResult; }

    // ---- report lines ----
    // Appends the result's line to the section; a power step or blank the item does not have
    // fails 3000.
    void OutputKpiTestResult(int stage, const std::string& section, uint16_t powerStepIdx,
                             const SmartCharTestCase& testCase,
                             const dpd_smart::DpdRfKpiResult& result);

    // ---- helpers ----
    uint8_t LteBandwidthToIndex(double mhz) const;
    uint8_t NrBandwidthToIndex(double mhz) const;
    uint8_t ScsToIndex(uint16_t khz);
    uint16_t GetModulationOrder(uint8_t modulation) const;
    double LTECalculateMpr(uint8_t modulation, uint16_t bandwidthIdx, uint16_t rbLength) const;
    double NRCalculateMpr(uint8_t modulation, uint8_t scsIdx, uint16_t bandwidthIdx,
                          uint16_t rbLength, uint16_t rbStart, uint8_t powerClass) const;
    double GetMpr(const SmartCharTestCase& testCase, size_t step, double prf);

    // ---- what the item holds ----
    const std::set<uint16_t>& Bands() const { return m_bands; }
    const std::set<uint16_t>& Routes(size_t bwIdx) const { return m_routes[bwIdx]; }
    const std::vector<dpd_smart::DpdTestBand>& TestBands() const { return m_testBands; }
    const dpd_smart::DpdRfKpiSettings& RfKpi() const { return m_rfKpi; }
    const std::vector<SmartCharTestCase>& TestCases() const { return m_testCases; }
    const MmrfDpdV8CalDataInfo& ScSetCmdInfo() const { return m_scCmdInfos.set; }
    const std::map<uint16_t, uint16_t>& TxCalIdxToVerifyIdxMap() const {
        return m_txCalIdxToVerifyIdxMap;
    }
    bool IsQueryRegisterSet() const { return m_isQueryRegisterSet; }
    bool IsAdjustedTxPowerSupported() const { return m_isAdjustedTxPowerSupported; }
    bool SetPatternData() const { return m_setPatternData; }
    bool BypassVpaJointSearch() const { return m_bypassVpaJointSearch; }

  private:
    // A stage's name in the report sections and status texts ("PA Bias", "VPA").
    static const char* StageName(int stage);
    void SwitchSmartPorts(uint16_t verifyIdx, uint16_t band);
    [[noreturn]] void FailWith(int32_t code, const std::string& line);
    // The level of the LUT on all sub-bands of the first PA-section block of every bandwidth
    // the group's search items test.
    void WriteGroupVpa(size_t bandIdx, uint32_t groupIdx, uint8_t lut, uint8_t vpa);
    dpd_smart::DpdItemContext Context();
    void RfKpiAttempt(int stage, const SmartCharTestCase& t, uint16_t step, uint8_t lut,
                      bool txTest, bool rxTest, float prf, dpd_smart::DpdRfKpiResult* r);
    void MeasureTx(const SmartCharTestCase& t, uint16_t step, dpd_smart::DpdRfKpiResult* r);
    void MeasureSpur(const SmartCharTestCase& t, uint16_t step, dpd_smart::DpdRfKpiResult* r);
    bool DesenseSearch(int stage, const SmartCharTestCase& t, uint16_t step, uint8_t lut,
                       bool txTest, float prf, dpd_smart::DpdRfKpiResult* r);
    void JudgeFetch(int answer, const char* call);
    std::vector<double> ReadSteps(const std::string& section, const std::string& key, size_t count,
                                  const char* fallback = "");
    void CheckFrequency(const std::string& section, const char* key, uint16_t band,
                        uint32_t frequency, bool uplink);
    std::set<uint16_t> ReadList(const std::string& section, const ConfigRow& row, const char* name);

    DpdSearchFlags m_flags;
    const char* m_ratName;
    const char* m_bandPrefix;
    std::unique_ptr<CMmrfEtDpdCommonV8> m_dpdCommon;

    std::set<uint16_t> m_bands;
    std::set<uint16_t> m_routes[dpd_smart::kSegments];
    uint32_t m_performanceCheckSwitch = 0;
    bool m_bypassVpaJointSearch = false;
    bool m_pauseFlag = false;
    bool m_syncFreeFlag = false;
    bool m_unitTestFlag = false;

    std::vector<DpdScGroupInfoV8> m_dpdScGroupInfo;
    std::vector<MmrfDpdV8BwInfo> m_bwInfoPdu;
    std::vector<uint16_t> m_dpdPaCandidatePdu;
    std::vector<dpd_smart::DpdVpaCandidateV8> m_dpdVpaCandidatePdu;
    uint32_t m_round = 1;
    dpd_smart::DpdOptMap m_optResultMap;
    dpd_smart::DpdTestPosition m_position;
    uint16_t m_rxSyncRoute = 0;
    uint8_t m_txCarkit = 0;
    float m_currPuschPower = 0.0f;
    std::vector<dpd_smart::DpdRfKpiResult> m_kpiResults;
    uint32_t m_kpiResultCount = 0;
    std::map<uint32_t, dpd_smart::DpdGroupResults> m_dpdTestResultMap;
    dpd_smart::DpdSearchMap m_vpaSearchMap{dpd_smart::DpdSearchVariant{true, 0, false}};
    std::unique_ptr<DpdCandidateResultCnfBody> m_paCandidateResult;
    uint16_t m_paCandidateSetNum = 0;
    dpd_smart::DpdPartialCmdBlocks m_pending;
    MmrfDpdV8CmdReq m_setReq{};
    uint32_t m_currPduSize = 0;
    std::unique_ptr<MmrfDpdV8Payload> m_setPdu;

    std::vector<MmrfDpdV8RouteInfo> m_routeTable;  // only while parsing
    std::vector<MmrfDpdV8CalDataInfo> m_calDataInfo;
    dpd_smart::DpdScCmdInfos m_scCmdInfos;
    bool m_isQueryRegisterSet = false;
    bool m_isAdjustedTxPowerSupported = false;
    bool m_setPatternData = false;
    std::map<uint16_t, uint16_t> m_txCalIdxToVerifyIdxMap;

    std::vector<dpd_smart::DpdTestBand> m_testBands;
    dpd_smart::DpdRfKpiSettings m_rfKpi;
    std::vector<SmartCharTestCase> m_testCases;

    // ---- the run's steps ----
    bool ScModeSupported();
    void RunBand(size_t bandIdx);
    void TxSpurConfig();
    bool MeasureItem(int stage, const dpd_smart::DpdTestBand& band,
                     const dpd_smart::DpdSearchGroup& group, const dpd_smart::DpdSearchItem& item,
                     uint16_t candidateIdx, uint16_t maxCandidate, bool isTx, bool isRx);
    // The level of the item's sub-band and LUT in its segment's first PA-section block.
    uint8_t SectionLevel(const dpd_smart::DpdTestBw& bw,
                         const dpd_smart::DpdSearchItem& item) const;
    void EndGroupRound(uint32_t groupIdx, bool groupPass);
    uint8_t m_paBiasTuningResult = 0xFF;
    uint8_t m_vpaTuningResult = 0xFF;
    std::map<uint32_t, std::vector<dpd_smart::DpdRfKpiResult>> m_searchResultBackup;
};

}  // namespace QUORCalibrationLibrary
