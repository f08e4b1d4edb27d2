#pragma once
// CMmrfAptSmartCharV9: the lab item that characterises the average-power-tracking PA settings
// of an LTE or NR phone of the ninth multi-mode RF generation. Per CID and named test setting
// it searches PA-bias code words per PA gear (stage 0) and the PA supply voltage per gear
// (stage 1), each candidate judged by RF KPI measurements.
//
// This part holds the configuration (the CID and setting lists, the phone's routes and
// front-end bandwidth blocks, the search plan linking test cases to blocks, the RF KPI
// settings, the tuning parameters, the PA-bias candidates and the VPA ranges) and what the
// item moves to the phone and its files: the TPC tuning records of the INI file and their
// write-back, the V9r tuning data, the PA blanks and their code words, and the VPA a search
// group applies. The run (mmrf_apt_smart_char_v9_run.cc) asks the phone's database which
// group, gear and PA blank each sub-case belongs to, tries each candidate or supply level with
// a band calibration and RF KPI measurements, and writes the chosen ones back.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lab/apt_smart/apt_smart_decision.h"
#include "lab/apt_smart/apt_smart_rules.h"
#include "lab/et_lab/mmrf_et_lab_common_v7.h"
#include "lab/smart/mmrf_smart_char_cmd_executor.h"
#include "lab/smart/mmrf_smart_char_util.h"
#include "lab/smart/smart_char_test_case.h"
#include "platform/quor_core_dynamic_records.h"
#include "target/mmrf_adjusted_tx_power_agent.h"
#include "target/mmrf_rf_v7_cap_class.h"

namespace QUORCalibrationLibrary {

// Which stages the operator asked for on the item's RAT ("PA Bias Search", "VPA Search").
struct AptSearchFlags {
    bool paBiasSearch = false;
    bool vpaSearch = false;
};

// The RF KPI measurement settings of one test setting; limits per PA gear.
struct AptRfKpiSettings {
    uint32_t retryCount = 0;
    uint16_t testAverageCount = 1;
    uint16_t spurAverageCount = 1;
    int16_t spurExpectedPower = 0;
    int16_t spurMixerLevelOffset = 0;
    uint16_t spurRbwKhz = 0;
    uint16_t spurVbwKhz = 0;
    uint16_t spurSweepTimeMs = 0;
    uint16_t desenseMeasCount = 1;
    uint16_t desenseReportPeriod = 1;
    double desenseBerCriterion = 0.03;
    uint16_t desenseDelay = 500;
    double spurFlScale[2] = {};
    double spurFrScale[2] = {};
    double spurFlOffset[6][2] = {};
    double spurFrOffset[6][2] = {};
    uint8_t tddCurrentMeasMode = 0;
    uint8_t tddConfig = 3;
    uint8_t tddSfConfig = 7;
    double powerTolerance[10] = {};
    double eutraSpec[10] = {};
    double utra1Spec[10] = {};
    double utra2Spec[10] = {};
    double semMarginSpec[4][10] = {};
    double evmSpec[10] = {};
    double currentSpec[10] = {};
    double spurSpec[10] = {};
    double desenseSpec[10] = {};
};

// The band calibration the search runs after each change of code words or supply levels.
class IAptFhcStep {
  public:
    virtual ~IAptFhcStep() = default;
    virtual void ParseCalibrationConfig() = 0;
    virtual void PopulateInitialValues() = 0;
    virtual void StartCalibration() = 0;
    virtual void StartCheck() = 0;
    virtual void WriteCalibrationData() = 0;
};
// Builds the step for the handle and RAT (`nr`); by default the multi-mode RF fast-hopping
// calibration of the V9 phones, which calibrates what the handle's item switches select.
using AptFhcFactory =
    std::function<std::unique_ptr<IAptFhcStep>(IItemHandle* owner, uint32_t handleId, bool nr)>;

// The per-blank powers the database query computes for the sub-cases that share the blank.
struct AptBlankPowers {
    double mprDb = 0.0;
    double wtpoDb = 0.0;
    double pcmaxOffsetDb = 0.0;
    double adjustedTxPowerDbm = 0.0;
    double puschTxPowerDbm = 0.0;
    double checkPowerDbm = 0.0;
};

class CMmrfAptSmartCharV9 : public CMmrfEtLabCommonV7 {
  public:
    static constexpr uint16_t kMostCandidates = 139;
    static constexpr uint16_t kMostTestCaseSections = 256;
    static constexpr int kMostSettingKeys = 100;

    // `ratSel` 0 LTE, 1 NR; any other is refused with 3000.
    CMmrfAptSmartCharV9(IItemHandle* owner, uint32_t handleId, uint8_t ratSel,
                        AptSearchFlags flags);
    ~CMmrfAptSmartCharV9() override;

    const char* GetClassName() const override { return "CMmrfAptSmartCharV9"; }
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    void StartCalibration() override;

    // ---- the run ----
    void UseFhcStep(AptFhcFactory factory) { m_fhcFactory = std::move(factory); }
    void CreateReportFile(int stage, const std::string& setting, uint16_t cid);
    void WriteReportFile(int stage, uint16_t cid);
    void SetInitAptTuningData(int stage, const std::string& setting, uint16_t cid);
    bool RunAptTuning(int stage, const std::string& setting);
    bool RunByCandidate(int stage, const std::string& setting, uint16_t candidateIdx,
                        uint16_t candidateCount, bool measure);
    bool StartAptTuning(int stage, uint16_t candidateIdx);
    void StartAptCalibration();
    void StartFhc();
    bool IsSearchFinished(int stage, const std::string& section);
    void PresetInstrument(const SmartCharTestCase& testCase);
    void QuerySmartCharDb();
    void FillSearchMap(int stage);
    bool RfKpiTest(int stage, uint16_t caseIdx, uint8_t subCaseIdx, uint16_t candidateIdx,
                   uint16_t groupIdx, bool measure, float maxPower);
    void OutputKpiTestResult(int stage, const std::string& section, uint8_t subCaseIdx,
                             const SmartCharTestCase& testCase, const apt_smart::KpiResult& r);
    void DetermineResult(int stage);
    void OutputOptResult(int stage, const std::string& section);
    bool WriteResultToIni(int stage);
    void SetPaBiasTuningResult();
    bool SetVpaTuningResult();
    void ReportInfo(const std::string& text);

    uint8_t PaBiasResult() const { return m_paBiasResult; }
    uint8_t VpaResult() const { return m_vpaResult; }
    const std::vector<AptBlankPowers>& BlankPowers() const { return m_blankPowers; }
    const std::map<uint32_t, std::vector<apt_smart::OptResult>>& OptResults() const {
        return m_optResultMap;
    }
    const std::map<uint32_t, apt_smart::TestResultGroup>& TestResults() const {
        return m_testResultMap;
    }

    // ---- configuration ----
    uint32_t GetTxVerifyIdxSxInfoV9();
    bool GetTxHwInfoV9();
    void ParseTestConfig(int stage, const std::string& setting, uint16_t cid);
    void ParseCommonConfig(const std::string& setting);
    void ParseTestCaseConfig(const std::string& setting);
    void ParseTestCaseSection(const std::string& section, uint16_t number, int cca, int deSense);
    void CheckTestCase();
    void GetTuningInfoFromCfg(int stage, const std::string& setting);
    void GetPaBiasSearchConfig(const std::string& setting);
    void ShowPaBiasSearchConfig();
    void InitVpaSearchInfo(const std::string& setting, size_t b, size_t r, size_t i);
    void GetMaxPrf();
    uint16_t GetMaxCandidateNum(const std::string& setting);

    // ---- tuning data and code words ----
    size_t PopulateValues(int stage, const std::string& setting);
    void PopulateIniByBandRouteBw(const std::string& setting, size_t b, size_t r, size_t i);
    void UpdateTuningDataFromCfg();
    E_INI_FILE_ERROR_T UpdateCfgCommonBand();
    void SetTpcData(uint32_t updateCalFileMode);
    void WriteTuningDataToIni(uint32_t updateCalFileMode);
    void SetTuningDataV9r(uint32_t updateCalFileMode);
    void DownloadTuningDataToFlashV9r();
    bool ExecuteSetTrxTuningDataCmdV9r(MmrfTuningSetRequest* request);
    void GetPaBiasCwInfo();
    bool SetPaBiasCwInfo(uint16_t candidateIdx, bool finalFlag);
    void HandleSetPaBiasCwCnf(const PaCwSetCnf& confirm);
    int GetCandidateCWString(uint32_t groupIdx, uint16_t candidateIdx, uint8_t gearIdx, char* text,
                             size_t size);
    void UpdateTuningVpa(int stage, uint16_t candidateIdx);
    void InitialCwReqPeer();
    std::string GetTpcSectionName(uint16_t band, uint16_t cid, uint16_t feBwIdx) const;

    // ---- what the item holds ----
    const std::map<uint16_t, std::vector<std::string>>& PaBiasTestMap() const {
        return m_paBiasTestMap;
    }
    const std::map<uint16_t, std::vector<std::string>>& VpaTestMap() const { return m_vpaTestMap; }
    uint32_t DecisionRule() const { return m_paBiasDecisionRuleParameter; }
    bool IsPurifyFlow() const { return m_isPurifyFlow; }
    const std::map<uint16_t, uint16_t>& CidToVerifyIdx() const { return m_cidToVerifyIdx; }
    std::vector<apt_smart::BandEntry>& Plan() { return m_bandList; }
    const std::vector<SmartCharTestCase>& TestCases() const { return m_testCases; }
    const std::vector<uint16_t>& TestCaseFeBw() const { return m_testCaseFeBw; }
    const AptRfKpiSettings& RfKpi() const { return m_rfKpi; }
    uint8_t MaxGearIdx() const { return m_maxGearIdx; }
    uint8_t PaSectionUsed() const { return m_paSectionUsed; }
    uint16_t MaxCandidateNum() const { return m_maxCandidateNum; }
    const uint16_t (&TuningPrf() const)[apt_smart::kGears] { return m_tuningPrf; }
    const std::map<uint16_t, apt_smart::PaBiasCandidate>& PaBiasSearchMap() const {
        return m_paBiasSearchMap;
    }
    std::map<uint32_t, apt_smart::VpaSearchGroup>& VpaSearchMap() { return m_vpaSearchMap; }
    // The candidate-group records of the database query the test-case links point into.
    std::vector<apt_smart::CandidateGroup>& CandidateGroups() { return m_candidateGroups; }
    size_t PaBlankCount() const { return m_paBlankCount; }
    const PaCwInfo& PaBlank(size_t i) const { return m_paBlankTable[i]; }
    std::map<uint16_t, MmrfTxTuningRecord>& TuningDataMap() { return m_tuningData; }
    uint16_t (&FinalCandidate())[apt_smart::kGears] { return m_finalCandidate; }
    void SetSearchRound(uint32_t round) { m_searchRound = round; }

  private:
    static uint8_t CheckedRatSel(uint8_t ratSel);
    [[noreturn]] void FailWith(int32_t code, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    std::string Section(const char* format, const std::string& setting) const;
    void ScanSettings(const std::vector<uint16_t>& cids, const std::string& section,
                      std::map<uint16_t, std::vector<std::string>>* map);
    void ReadLimitTable(const std::string& section, const char* key, double (&table)[10]);
    void ReadPair(const std::string& section, const char* key, double (&pair)[2]);
    void InitPartialCommand(const std::string& section, size_t b, size_t r, size_t i);
    uint8_t Dc2dcLevelOf(const std::string& token, bool* ok) const;
    const SmartCharSubCase* EnabledSubCase(const apt_smart::TestCaseLink& link, size_t k) const;
    template <typename Visit>
    void ForEachItemWithTests(Visit visit);
    template <typename Visit>
    void ForEachEnabledSubCase(Visit visit);
    void CheckStage(int stage);
    bool RatCapabilityFlag();
    std::string StageName(int stage) const { return stage == 0 ? "PABias" : "VPA"; }
    void RunStage(int stage, const std::map<uint16_t, std::vector<std::string>>& tests,
                  uint8_t* result);
    void MeasureOnce(const SmartCharTestCase& testCase, uint8_t subCaseIdx,
                     const apt_smart::KpiLimits& limits, apt_smart::KpiResult* r);
    uint8_t StageVpa(int stage, const apt_smart::VpaSearchGroup& group,
                     const apt_smart::SearchEntry& entry) const;

    AptSearchFlags m_flags;
    const char* m_ratName;
    const char* m_bandWord;
    std::unique_ptr<CMmrfSmartCharUtil> m_util;
    std::unique_ptr<CMmrfSmartCharCmdExecutor> m_executor;
    std::unique_ptr<CMmrfAdjustedTxPowerAgent> m_powerAgent;
    std::unique_ptr<CMmrfRfV7CapClass> m_capability;

    std::map<uint16_t, std::vector<std::string>> m_paBiasTestMap;
    std::map<uint16_t, std::vector<std::string>> m_vpaTestMap;
    uint32_t m_paBiasDecisionRuleParameter = 0;
    bool m_syncFreeFlag = false;
    bool m_pauseFlag = false;
    bool m_unitTestFlag = false;
    bool m_isPurifyFlow = false;
    std::vector<MMTST_VERIFY_IDX_INFO_V9_T> m_txVerifyIdxList;
    std::vector<MMRfTestResult_QUERY_TX_HW_INFO_V9_T> m_txHwList;
    std::map<uint16_t, uint16_t> m_cidToVerifyIdx;

    std::vector<apt_smart::BandEntry> m_bandList;
    std::vector<SmartCharTestCase> m_testCases;
    std::vector<uint16_t> m_testCaseFeBw;  // the FE_BW index each test case was linked to
    AptRfKpiSettings m_rfKpi;
    bool m_deSenseRunFlag = false;
    bool m_setCandidateOk = false;

    uint16_t m_tuningPrf[apt_smart::kGears] = {};
    uint8_t m_qam256Usage[apt_smart::kGears] = {};
    uint8_t m_paSectionUsed = 8;
    uint8_t m_maxGearIdx = 0;
    uint16_t m_maxCandidateNum = 0;
    std::map<uint16_t, apt_smart::PaBiasCandidate> m_paBiasSearchMap;
    std::map<uint32_t, apt_smart::VpaSearchGroup> m_vpaSearchMap;
    std::vector<apt_smart::CandidateGroup> m_candidateGroups;

    std::unique_ptr<PaCwInfo[]> m_paBlankTable;
    size_t m_paBlankCount = 0;
    std::map<uint16_t, MmrfTxTuningRecord> m_tuningData;
    uint16_t m_finalCandidate[apt_smart::kGears] = {};
    uint8_t m_gearPass[apt_smart::kMostFeBwBlocks][apt_smart::kGears] = {};
    uint32_t m_searchRound = 1;

    AptFhcFactory m_fhcFactory;
    uint8_t m_paBiasResult = 255;
    uint8_t m_vpaResult = 255;
    uint8_t m_currRouteIdx = 0;
    uint8_t m_currItemIdx = 0;
    uint8_t m_currGearIdx = 0;
    uint8_t m_currVpa = 0;
    uint16_t m_currCid = 0;
    uint16_t m_currVerifyIdx = 0;
    // The Tx car kit of the last presetting (the spur request carries it), 0 without car-kit
    // mode.
    uint8_t m_currCarkit = 0;
    std::vector<AptBlankPowers> m_blankPowers;
    uint32_t m_kpiResultIndex = 0;
    std::vector<apt_smart::KpiResult> m_roundResults;
    std::map<uint32_t, apt_smart::TestResultGroup> m_testResultMap;
    std::map<uint32_t, std::vector<apt_smart::OptResult>> m_optResultMap;
};

// Each search item of the plan that has test cases linked to it, with its indices.
template <typename Visit>
void CMmrfAptSmartCharV9::ForEachItemWithTests(Visit visit) {
    for (size_t b = 0; b < m_bandList.size(); ++b) {
        for (size_t r = 0; r < m_bandList[b].routes.size(); ++r) {
            for (size_t i = 0; i < m_bandList[b].routes[r].items.size(); ++i) {
                apt_smart::SearchItem& item = m_bandList[b].routes[r].items[i];
                if (!item.links.empty()) {
                    visit(b, r, i, m_bandList[b].routes[r], item);
                }
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
