#pragma once
// CMmrfEtLabTuningV7: the staged ET lab tuning of one RAT (LTE or NR FR1). For every band it
// runs, in this order and as its switches ask, an initial group-delay search, a pre-GC check,
// ETM-bias, PA-bias and GC searches and a final group-delay search, writing one CSV report file
// per band with each stage's verdict. The phone runs the searches itself: the item sends it
// the ET calibration data of a route with the search ranges and takes back what it found.
//
// Its configuration is one data model every stage shares: the bands, compensation routes and
// bandwidth segments of the phone's ET capability that the CFG file selects, the ET
// calibration-data blocks and result records of each segment (from the ET sections of the
// INI file), and the RF KPI test cases linked to the segments their uplink bandwidth falls
// into.
//
// A candidate search (pre-GC, ETM bias, PA bias, GC) runs every candidate of its stage on the
// phone, measures each test point under it (RF KPI test, optionally with a receiver de-sense
// search), chooses per group the best candidate and writes the choice back to the phone, the
// band's report file and, for GC, the INI file.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/bands/band_tables.h"
#include "items/base/nr/nr_utility_class.h"
#include "lab/et_lab/et_lab_kpi_steps.h"
#include "lab/et_lab/et_lab_tuning_v7_types.h"
#include "lab/et_lab/mmrf_et_lab_common_v7.h"
#include "lab/et_lab/mmrf_et_lab_tuning_v7_decision.h"
#include "target/mmrf_rf_v7_cap_class.h"

namespace QUORCalibrationLibrary {

class ConfigReader;

class CMmrfEtLabTuningV7 : public CMmrfEtLabCommonV7 {
  public:
    // `rat` 16 is LTE, any other value NR (the run passes 16 or 32).
    CMmrfEtLabTuningV7(IItemHandle* owner, uint32_t handleId, uint16_t rat);
    ~CMmrfEtLabTuningV7() override;

    const char* GetClassName() const override { return "CMmrfEtLabTuningV7"; }
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void WriteCalibrationData() override {}
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;

    // The run's switches and power supply, from the lab start record.
    void SetRunSettings(const EtLabTuningRunSettings& settings) { m_run = settings; }
    // Whether a stage runs: the switch of the item's own RAT.
    bool StageOn(EtTuningStage stage) const;
    bool AnySearchOn() const;

    // ---- configuration ----
    void ParseCommonConfig();
    void ParseTestCaseConfig();
    void ParseTestCaseSection(TIniFile* cfg, const char* section, uint16_t testCaseNo,
                              uint32_t cca);
    void CheckTestCaseConfig();
    void ParseGroupDelayConfig();

    // ---- ET calibration data ----
    void PopulateGroupDelayByBand(uint32_t bandIndex, uint32_t routeIndex, uint32_t bwIndex);
    bool PopulateEtCalDataRecords(const char* section, TIniFile* calData, int32_t blkNum,
                                  std::vector<EtCalResultBlock>* results,
                                  std::vector<EtCalResultExtBlock>* extResults);

    // ---- the stages ----
    // One search of a route on the phone (initFlag 1 initial, 0 final); false when the phone
    // reports that the search failed.
    bool GroupDelaySearch(uint32_t bandIndex, uint32_t routeIndex, uint8_t initFlag);
    void ReportOptResult(uint32_t bandIndex);

    // ---- PUSCH and instrument set-up of one test case and sub-case ----
    // The channel bandwidth indices; an invalid value is logged and gives the 5 MHz index.
    uint8_t GetLteBandwidthIndex(double mhz);
    uint8_t GetNrBandwidthIndex(double mhz);
    // An SCS the tables lack fails with 3000.
    uint32_t GetScsIndex(uint16_t khz);
    // The MPR of an allocation; parameters outside the tables are logged and give 0 dB.
    double LTECalculateMpr(uint8_t modulation, uint16_t bandwidthIndex, uint16_t rbCount);
    double NRCalculateMpr(uint8_t mcsMode, uint8_t scsIndex, uint16_t bandwidthIndex,
                          uint16_t rbLength, uint16_t rbStart, uint8_t powerClass);
    void LTESetupInsCmd(const EtLabKpiTestCase* testCase, uint16_t subCaseIdx,
                        S_LTE_ET_TUNING_SETUP* setup);
    void NRSetupInsCmd(const EtLabKpiTestCase* testCase, uint16_t subCaseIdx,
                       S_NR_ET_TUNING_SETUP* setup);
    void SetupLTEPuschTxCmd(const EtLabKpiTestCase* testCase, uint16_t subCaseIdx,
                            EtLabLtePuschReq* request, uint8_t spurFlag);
    void SetupNRPuschTxCmd(const EtLabKpiTestCase* testCase, uint16_t subCaseIdx,
                           EtLabNrPuschReq* request);
    void SetCurrentCompRoute(uint16_t compRoute) { m_currentCompRoute = compRoute; }

    // ---- the candidates of the phone's smart-characterisation database ----
    // Describes every distinct test point (blank) of the band's RF KPI test cases, asks the
    // phone for its group information and keeps it, with the KPI cases per bandwidth entry and
    // the candidate counts.
    void QuerySmartCharDb(uint32_t bandIndex);
    const std::vector<EtLabGroupInfo>& GroupInfos() const { return m_groupInfos; }
    // Keyed by (route position << 16) | bandwidth position in the band's tree.
    const std::map<uint32_t, std::vector<EtLabKpiCase>>& KpiCasesByBw() const {
        return m_kpiCasesByBw;
    }

    // ---- the candidate starts ----
    // The bandwidth descriptors and block records of one candidate of a stage (0 ETM bias, 1
    // PA bias, 2 GC): the entries with test cases and more candidates than its index, their
    // blocks with the KPI points valid for the stage; the GC codes of the trial. Answers the
    // descriptor count.
    uint32_t BuildTuningBwInfo(uint32_t bandIndex, uint16_t candidateIdx, uint32_t stage,
                               EtTuningBlockInfo* blocks, EtDelayTuningBwInfo* bwInfo,
                               int8_t (*gcLut)[kEtLabLuts], uint8_t* totalBlocks);
    void StartEtmBiasTuning(uint32_t bandIndex, uint16_t candidateIdx, uint16_t candidateCount);
    void StartPaBiasTuning(uint32_t bandIndex, uint16_t candidateIdx, uint16_t candidateCount);
    void StartGcTuning(uint32_t bandIndex, uint16_t trialIdx, uint16_t trialCount);
    const std::vector<EtLabBwAssociation>& BwAssociations() const { return m_bwAssociations; }

    // ---- write-back ----
    // Sends the ET calibration data of every bandwidth entry of the band to the phone, in as
    // many requests of whole entries (22 entries and 22 blocks at most) as it needs.
    void SetEtCalibrationResult(uint32_t bandIndex);

    // ---- the search stages ----
    // One stage (0 ETM bias, 1 PA bias, 2 GC) of a band: every candidate run and measured, the
    // optimum per group chosen (and, when asked, re-checked for de-sense), then written back.
    // The write-back's verdict is the stage's.
    bool RunEtTuning(uint32_t bandIndex, uint32_t stage);
    // Applies one candidate on the phone and measures every test point valid for it; true when
    // every RF KPI test passed (also when none ran).
    bool RunCandidate(uint32_t bandIndex, uint32_t stage, uint16_t candidateIdx,
                      uint16_t candidateCount, uint8_t runTx, uint8_t runDesense);
    // One sub-case of a test case measured under one candidate, with its retries; the row goes
    // to the stage's results when runTx is set.
    bool RfKpiTest(uint32_t stage, uint16_t caseIdx, uint16_t subCaseIdx, uint16_t candidateIdx,
                   uint16_t blankIdx, const EtLabBwAssociation* association, uint8_t runTx,
                   uint8_t runDesense, float maxTxPower);
    void DetermineResult(uint16_t band, uint32_t stage);
    void FormatKpiResultRow(uint32_t stage, const char* section, uint16_t subCaseIdx,
                            const EtLabKpiTestCase* testCase, const et_tuning::EtLabKpiResult* row);
    void GetCandidateGroupIndex(uint32_t stage, uint16_t groupInfoIdx, uint32_t* groupIdx,
                                uint32_t* subGroupIdx) const;
    bool SetEtmBiasTuningResult(uint32_t bandIndex);
    bool SetPaBiasTuningResult(uint32_t bandIndex);
    bool SetGcTuningResult(uint32_t bandIndex);
    void WriteOptimumKpiRows(uint32_t stage, const char* section);
    void NRPresettingInstrument(uint16_t txCompRoute, uint32_t band, uint8_t ulBwMhz,
                                uint8_t dlBwMhz);
    void LTEPresettingInstrument(uint16_t txCompRoute, uint32_t band, uint16_t ulBwMhz,
                                 uint8_t ccaFlag);
    // The ports of both presettings; sets the Tx car kit.
    void SwitchTuningPorts(uint16_t txCompRoute, uint16_t band);
    const std::vector<et_tuning::EtLabKpiResult>& KpiResults() const { return m_kpiResults; }
    const et_tuning::EtLabOptResults& OptResults() const { return m_optResults; }

    // ---- services of the stages ----
    void NotifyStatusText(const char* text);
    void LogEtCalibrationStatus(const char* prefix, const EtCalStatusRecord* record);
    void SendEtCalibrationResult(const EtCalResultHeader* header,
                                 const EtCalResultV72Payload* requestV7_2,
                                 const EtCalResultV73Payload* requestV7_3);

    // ---- what the run holds ----
    const std::vector<EtLabBandInfo>& BandInfo() const { return m_bandInfo; }
    const std::vector<EtLabKpiTestCase>& KpiTestCases() const { return m_kpiTestCases; }
    const std::map<uint16_t, uint16_t>& EtRouteMap() const { return m_etRouteMap; }
    const EtLabGroupDelaySettings& GroupDelaySettings() const { return m_groupDelaySettings; }
    const std::map<uint16_t, std::vector<int16_t>>& RbIdxStartByRoute() const {
        return m_rbIdxStartByRoute;
    }
    const uint8_t* EscVpaMeanTargetDelta() const { return m_escVpaMeanTargetDelta; }
    const EtLabStageSettings& StageSettings(int stage) const { return m_stageSettings[stage]; }
    uint16_t GcTrialNumber() const { return m_gcTrialNumber; }
    const EtLabKpiCommonSettings& KpiSettings() const { return m_kpiSettings; }
    const EtLabKpiLimits& KpiLimits() const { return m_kpiLimits; }
    uint32_t RetryCount() const { return m_retryCount; }
    const uint8_t* StageResult() const { return m_stageResult; }
    bool SupportsSetResultV7_3() const { return m_supportSetResultV7_3 != 0; }

  private:
    void StartBiasTuning(uint32_t bandIndex, uint16_t candidateIdx, uint16_t candidateCount,
                         uint32_t stage);
    bool SetBiasTuningResult(uint32_t bandIndex, uint32_t stage);
    // One attempt of an RF KPI test; throws on any failure.
    bool RfKpiAttempt(uint32_t stage, const EtLabKpiTestCase& testCase, uint16_t subCaseIdx,
                      int lut, uint8_t runTx, uint8_t runDesense, et_tuning::EtLabKpiResult& row);
    void MeasureTx(uint32_t stage, const EtLabKpiTestCase& testCase, uint16_t subCaseIdx,
                   et_tuning::EtLabKpiResult& row);
    void MeasureSpur(const EtLabKpiTestCase& testCase, uint16_t subCaseIdx,
                     et_tuning::EtLabKpiResult& row);
    // The de-sense search; false when a step failed (the attempt then fails unless UnitTest).
    bool DesenseSearch(uint32_t stage, const EtLabKpiTestCase& testCase, uint16_t subCaseIdx,
                       uint16_t candidateIdx, uint8_t runTx, et_tuning::EtLabKpiResult& row);
    void GcRecordRows(const std::string& section, uint32_t subGroup,
                      const std::vector<et_tuning::EtLabOptResult>& records);
    void ChangeCellPower(double dbm);
    bool RatCapabilityFlag();
    // The test point of a sub-case; the LTE bandwidth indices are the caller's.
    et_tuning::EtKpiPoint KpiPoint(const EtLabKpiTestCase& tc, uint16_t subCaseIdx, bool tdd) const;
    // The downlink of a test case's carrier 0 (100 kHz): a TDD band listens on its uplink.
    uint16_t LteDownlink(const EtLabKpiTestCase& tc);
    [[noreturn]] void FailNeed(int32_t code, const char* fileWord, const std::string& section,
                               const std::string& key, size_t need, const std::string& value);
    [[noreturn]] void FailLogged(int32_t code, const std::string& detail, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    std::string Section(const char* suffix) const;
    void QueryEtCapability(const std::vector<uint16_t>& bands,
                           const std::vector<uint16_t> (&routeLists)[4]);
    void ReadMaxTxPowers();
    void ReadTpcOffsets();
    void OpenBandReport(uint32_t bandIndex);
    void RunGroupDelayStage(uint32_t bandIndex, bool initial);
    // The band's candidate searches as their switches ask; false when the band ends early (a
    // passing pre-GC check, a failing ETM-bias or PA-bias search).
    bool RunSearchStages(uint32_t bandIndex);
    std::vector<double> NeedPair(ConfigReader& reader, const std::string& section, const char* key);
    bool PowerSupplySelected() const { return m_run.psuType != 0 && m_run.psuType != -1; }

    EtLabTuningRunSettings m_run;
    std::map<uint16_t, uint16_t> m_etRouteMap;
    int32_t m_performanceCheck = 0;
    std::map<uint16_t, std::vector<int16_t>> m_rbIdxStartByRoute;
    std::map<uint16_t, std::vector<int16_t>> m_rbIdxEndByRoute;
    EtLabGroupDelaySettings m_groupDelaySettings;
    EtLabStageSettings m_stageSettings[kEtLabStages];
    uint16_t m_gcTrialNumber = 0;
    EtLabKpiCommonSettings m_kpiSettings;
    EtLabKpiLimits m_kpiLimits;
    std::vector<EtLabBandInfo> m_bandInfo;
    std::vector<EtLabKpiTestCase> m_kpiTestCases;
    std::vector<EtLabGroupInfo> m_groupInfos;
    std::map<uint32_t, std::vector<EtLabKpiCase>> m_kpiCasesByBw;
    std::vector<EtLabBwAssociation> m_bwAssociations;
    std::vector<et_tuning::EtLabKpiResult> m_kpiResults;
    et_tuning::EtLabOptResults m_optResults;
    uint32_t m_desenseGroupIdx = 0;
    uint32_t m_desenseSubGroupIdx = 0;
    uint16_t m_currentCompRoute = 0;
    uint8_t m_carkit = 0;
    uint32_t m_retryCount = 0;
    uint8_t m_stageResult[4] = {kEtStageNotRun, kEtStageNotRun, kEtStageNotRun, kEtStageNotRun};
    uint8_t m_desenseOptimize = 0;
    double m_kpiPowerOffset = 0.0;
    uint8_t m_supportSetResultV7_3 = 0;
    uint8_t m_escVpaMeanTargetDelta[2] = {};
    std::string m_ratName;
    std::string m_bandPrefix;
    uint8_t m_unitTest = 0;
    uint8_t m_syncFree = 0;
    uint8_t m_pause = 0;
    ILte3gppInterface m_lteBands;
    CNrUtilityClass m_nrUtility;
    std::unique_ptr<CMmrfRfV7CapClass> m_capability;  // made on the first set-up
};

}  // namespace QUORCalibrationLibrary
