#pragma once
// CMmrfEtSmartCharV8: the eighth-generation ET smart characterisation of LTE or NR bands. For
// every band that both the CFG file and the phone's ET route list name it tunes the phone's
// ET settings stage by stage. This file pair holds the item's configuration (the band table of
// the phone's routes and the configured segments, the stage, RF KPI and group-delay settings,
// the RF KPI test cases attached to the segments), the phone's TPC wanted-power offsets and
// maximum Tx powers per segment, the ET calibration data of every segment read from the INI
// file of initial values, and the ET commands that move that data to the phone and start its
// ET calibration runs.
//
// Which tuning stages run is the run's choice (the lab-tuning start's items), handed in with
// SetTuningItems before the item runs.

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "items/mmrf/mmrf_dpdet_v8v9_common.h"
#include "lab/et_lab/et_lab_kpi_steps.h"
#include "lab/et_lab/mmrf_et_lab_common_v7.h"
#include "lab/et_smart/et_smart_v8_band_table.h"
#include "lab/et_smart/et_smart_v8_blanks.h"
#include "lab/et_smart/et_smart_v8_candidate_block.h"
#include "lab/et_smart/et_smart_v8_decision.h"
#include "lab/smart/smart_candidate_register.h"
#include "platform/quor_core_mmrf_et_v8_records.h"

namespace QUORCalibrationLibrary {

class CMmrfNsftRouteAgent;

// The lab-tuning items of one RAT that concern this item, and whether the run has a power
// supply to measure the current with.
struct EtSmartTuningItems {
    bool initialDelaySearch = false;
    bool preGcSearch = false;
    bool etmBiasSearch = false;
    bool paBiasSearch = false;
    bool gcSearch = false;
    bool finalDelaySearch = false;
    bool powerSupply = false;
    // The other RAT's switches: the database query's flags follow them as well, and either
    // RAT's switch selects a stage.
    bool otherInitialDelaySearch = false;
    bool otherPreGcSearch = false;
    bool otherEtmBiasSearch = false;
    bool otherPaBiasSearch = false;
    bool otherGcSearch = false;
    bool otherFinalDelaySearch = false;
};

struct EtStageSettings {
    uint32_t startCalTimeoutMs = 360000;
    std::array<uint16_t, et_smart_v8::kSegments> rbIdxStep{};
    std::array<uint16_t, et_smart_v8::kSegments> rbIdxTrial{};
};

struct EtKpiCommonSettings {
    uint32_t retryCount = 0;
    uint16_t testAverageCount = 1;
    uint16_t spurTestAverageCount = 1;
    uint16_t spurTestExpectedPower = 0;
    uint16_t spurTestMixerLevelOffset = 0;
    uint16_t spurTestRbw = 0;
    uint16_t spurTestVbw = 0;
    uint16_t desenseMeasCount = 1;
    uint16_t desenseReportPeriod = 1;
    double desenseBerCriterion = 0.03;
    uint16_t desenseDelay = 500;
    uint8_t desenseOptimize = 1;
    uint8_t currentMeasureCount = 1;
    uint8_t gcIterationCount = 1;
    uint8_t gcDecisionRule = 0;
    uint8_t txIterationCount = 1;
    std::array<double, 2> spurFlScale{};
    std::array<double, 2> spurFrScale{};
    std::array<std::array<double, 2>, 6> spurFlOffset{};  // LTE channel bandwidths
    std::array<std::array<double, 2>, 6> spurFrOffset{};
};

class CMmrfEtSmartCharV8 : public CMmrfEtLabCommonV7 {
  public:
    // `ratField` 16 LTE, any other value NR.
    CMmrfEtSmartCharV8(IItemHandle* owner, uint32_t handleId, uint16_t ratField);
    ~CMmrfEtSmartCharV8() override;

    const char* GetClassName() const override { return "CMmrfEtSmartCharV8"; }
    void SetTuningItems(const EtSmartTuningItems& items) { m_tuningItems = items; }

    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override {}
    // Walks the band table and runs the selected stages of each band; throws on failure.
    void StartCalibration() override;
    // One tuning stage (0 ETM, 1 PA bias, 2 GC) of a band over all its candidates: true when
    // the stage's write-back reports an optimum for every slot.
    bool RunEtTuning(uint32_t bandIndex, int32_t stage);
    // The band's stage summary under "[<RAT> Opt Result]" and the close of its report file.
    void ReportBandOptResult(uint32_t bandIndex);
    // Ends the characterisation on the phone.
    void EndEtSmartChar();
    // The stage's chosen ETM or PA-bias candidates to the phone, its answer reported: true
    // when every slot of every sub-group had a candidate.
    bool SetEtmBiasTuningResult(uint32_t bandIndex);
    bool SetPaBiasTuningResult(uint32_t bandIndex);
    // The chosen GC codes to the phone; its full GC optimum stored into the segments' type-2
    // blocks and written into the INI file of initial values.
    bool SetGcTuningResult(uint32_t bandIndex);
    // The phone's initial (`initial` non-zero) or final group-delay search of the band: its
    // delay tables into the segments' sections of the INI file of initial values (after the
    // initial search also into the band table) and its delay tuning report as report lines.
    bool GroupDelaySearch(uint32_t bandIndex, uint32_t initial);
    // One RF KPI test of a sub-case with the candidate loaded: the transmitter's KPIs (with
    // `withTx`, appending a result record), the receiver's de-sense (with `withRx`); true when
    // every KPI judged passed. `item` is the tuning record of the segment under test.
    bool RfKpiTest(uint32_t stage, uint16_t caseIdx, uint16_t subCaseIdx, uint16_t candidate,
                   uint16_t blank, const et_smart_v8::TuningBwRecord& item, bool withTx,
                   bool withRx, float maxTxPower);
    // The phone's PUSCH and the tester's measurement request of a sub-case, at the target power
    // of the test in progress; the spur flag sends a TDD band's PUSCH without gaps.
    void SetupLTEPuschTxCmd(const et_smart_v8::EtTestCase& testCase, uint16_t subCase,
                            EtLabLtePuschReq* request, uint8_t spurFlag);
    void SetupNRPuschTxCmd(const et_smart_v8::EtTestCase& testCase, uint16_t subCase,
                           EtLabNrPuschReq* request);
    void SetupLteEtTuningMeasRequest(const et_smart_v8::EtTestCase& testCase, uint16_t subCase,
                                     S_LTE_ET_TUNING_SETUP* request);
    void SetupNrEtTuningMeasRequest(const et_smart_v8::EtTestCase& testCase, uint16_t subCase,
                                    S_NR_ET_TUNING_SETUP* request);
    const std::vector<et_tuning::EtLabKpiResult>& RfKpiResults() const { return m_rfKpiResults; }
    const std::array<uint8_t, 4>& StageResults() const { return m_stageResult; }
    const et_tuning::EtLabOptResults& OptResults() const { return m_optResults; }

    void ParseCommonConfig();
    void ParseTestCaseConfig();
    void ParseTestCaseSection(TIniFile* cfg, const char* section, uint16_t number, uint8_t cca);
    void ParseGroupDelayConfig();
    void CheckTestCaseConfig();

    // ---- unit conversions ----
    uint8_t LteBandwidthToIndex(double mhz) const;
    uint8_t NrBandwidthToIndex(double mhz) const;
    uint8_t ScsToIndex(uint16_t khz);
    uint32_t GetModulationOrder(uint8_t mcsMode) const;
    static bool IsValidLteBandwidth(double mhz);
    static bool IsValidNrBandwidth(double mhz);
    double CalculateMpr(const et_smart_v8::EtTestCase& testCase, uint16_t subCase, double power);
    void GetWaveformAndModulation(uint8_t mcsMode, uint32_t* waveform, uint32_t* modulation) const;

    // ---- ET data and the phone's ET runs ----
    // Appends the segment's records of the current cal-data entry's types from its section.
    void ReadEtCalDataSection(const char* section, TIniFile* ini, et_smart_v8::BWInfo* segment,
                              const MmrfEtV8BwInfo& header);
    // The tuning records and ET data of the band's segments that carry test cases.
    void PrepareTuningBwList(uint32_t bandIndex);
    // Rebuilds the lists of one candidate run of `stage` over band `bandIndex` and fills the
    // (zeroed) block; the answer is the BW count of the candidate request.
    uint32_t BuildEtCandidateBlock(uint32_t stage, uint32_t bandIndex, uint16_t candidate,
                                   MmrfEtV8CandidateBlock* block, uint32_t* bitmap);
    // Sends the ET data of the taking-part segments of band `bandIndex` in transfer units.
    void TransferEtCalibrationData(uint32_t bandIndex);
    void SetEtCalibrationResult(uint32_t bandIndex);
    // One candidate run of a stage: the band's ET data, the candidate, the phone's run.
    void StartEtTuning(uint32_t stage, uint32_t bandIndex, uint16_t candidate, uint16_t count);
    bool SetEt(uint32_t bwCount, uint32_t firstBw, uint32_t blockCount, uint32_t firstBlock);
    void StartEtCalibration(uint32_t stage);
    void CheckEtCalStartConfirm(const MmrfEtV8StartCnf& confirm);
    // The instrument's ET tuning presetting for a test case and the ports of its band. The
    // Tx test path is the route map's for the route under test; the LTE form takes no
    // bandwidth. Without car-kit mapping both ports take car kit 0 and the Rx sync route is 0.
    void NRPresettingInstrument(uint16_t txTestPath, uint16_t band, uint8_t ulBandwidthMhz,
                                uint8_t dlBandwidthMhz);
    void LTEPresettingInstrument(uint16_t txTestPath, uint16_t band, uint16_t ulBandwidthMhz,
                                 uint8_t cca);
    uint16_t RxSyncRoute() const { return m_rxSyncRoute; }
    uint8_t TxCarkit() const { return m_txCarkit; }
    // The phone's ET results of the segments, read in transfers of whole segments that fit
    // the data area, appended to the ET result lists (the type-0 list gets the entries).
    void ReadEtResults(const std::vector<MmrfEtV8BwInfo>& segments);
    // Reads the header's num_of_bw segments from entry `firstBw` of the type-0 list.
    bool GetEt(uint32_t firstBw);
    void ClearEtResults() { m_run.etData = EtV8KindLists(); }
    // Writes the GC and de-trough values of every segment of the band (its type-2 blocks) into
    // the segment's section of the INI file of initial values, and saves the file.
    void WriteGcAndDetrough(uint32_t bandIndex);
    // The ET data records of type `item` (0 to 5) of the current run.
    size_t GetEtCalDataCount(uint32_t item) const;
    const std::vector<uint8_t>& GetEtCalDataRecord(uint32_t item, size_t index);
    // ---- the phone's smart-characterisation database ----
    // The band's blanks, their group records (the blank list) and the segments' candidate
    // numbers.
    void QuerySmartCharDb(uint32_t bandIndex);
    // The ETM and PA candidate sets of the band's routes and their registers, kept and written
    // to the band's candidate file.
    void QueryCandidateDb(uint32_t bandIndex);
    // The setting identifiers (group, sub-group) of a blank for stage 0 (ETM), 1 (PA bias) or 2
    // (GC); (0, 0) for another stage or a blank outside the list.
    void GetStageSettingPair(uint32_t stage, uint16_t blank, uint32_t* first,
                             uint32_t* second) const;
    // The register columns of a candidate of the group, into `text`: the characters written,
    // or -1 with an empty text when they do not fit.
    int32_t FormatEtmCandidateRegisters(uint32_t groupIdx, uint32_t candidate, char* text,
                                        size_t size) const;
    int32_t FormatPaCandidateRegisters(uint32_t groupIdx, uint32_t candidate, char* text,
                                       size_t size) const;
    const std::vector<EtV8ScGroup>& BlankList() const { return m_blankList; }
    const CandidateResultCnfBody* EtmResults() const { return m_etmResults.get(); }
    const CandidateResultCnfBody* PaResults() const { return m_paResults.get(); }
    uint16_t EtmResultCount() const { return m_etmResultCount; }
    uint16_t PaResultCount() const { return m_paResultCount; }
    // The running stage, whose name and start time-out the ET runs use.
    void SetStage(uint32_t stage);

    // ---- what the item holds ----
    const std::vector<et_smart_v8::EtBandEntry>& BandTable() const { return m_bandTable; }
    const std::vector<et_smart_v8::EtTestCase>& TestCases() const { return m_testCases; }
    const std::vector<MmrfEtV8CalDataInfo>& CalDataTable() const { return m_calDataTable; }
    const MmrfEtV8CalDataInfo& CalDataType5() const { return m_calDataType5; }
    const MmrfEtV8CalDataInfo& CurrentCalData() const { return m_currentCalData; }
    void SelectCalData(size_t entry);
    const std::array<EtStageSettings, 3>& StageSettings() const { return m_stageSettings; }
    uint16_t GcTrialNumber() const { return m_gcTrialNumber; }
    const EtKpiCommonSettings& KpiSettings() const { return m_kpi; }
    const EtKpiSpec& KpiSpec() const { return m_spec; }
    uint32_t GroupDelayTimeoutMs() const { return m_groupDelayTimeoutMs; }
    const EtInitialDelaySettings& InitialDelaySettings() const { return m_initialDelay; }
    const EtFinalDelaySettings& FinalDelaySettings() const { return m_finalDelay; }
    const std::array<uint8_t, et_smart_v8::kLuts>& VpaMeanTargetDelta() const {
        return m_vpaMeanTargetDelta;
    }
    const std::map<uint16_t, uint16_t>& TxTestPaths() const { return m_txTestPath; }
    bool QueriesRegisterSet() const { return m_isQueryRegisterSet; }
    bool UsesDbV8_2() const { return m_isDbV8_2; }
    bool SetsPatternData() const { return m_setPatternData; }
    uint32_t PerformanceCheckSwitch() const { return m_performanceCheck; }
    bool UnitTest() const { return m_unitTest; }
    const std::vector<MmrfEtV8BwInfo>& TuningBwEntries() const { return m_run.bwEntries; }
    const std::vector<et_smart_v8::TuningBwRecord>& TuningBwList() const { return m_run.tuningBw; }

  private:
    template <typename Body>
    void Run(const char* method, Body&& body);
    [[noreturn]] void FailLogged(int32_t code, const std::string& line, const std::string& detail);
    std::vector<et_smart_v8::Blank> DiscoverBlanks(uint32_t bandIndex);
    void SendDbQuery(const std::vector<et_smart_v8::Blank>& blanks, bool etmQuery, bool paQuery,
                     EtSmartCharQueryCnf* confirm, std::vector<EtV8ScGroup>* groups,
                     std::vector<std::string>* errors);
    void QueryCandidateResults(bool etm, const smart_char::CandidateSets& sets, std::FILE* file);
    void RunBand(uint32_t bandIndex);
    void OpenBandReport(uint32_t bandIndex);
    void PrepareStage(uint32_t stage);
    bool RunCandidateRfKpiTests(uint32_t bandIndex, uint32_t stage, uint32_t candidate,
                                uint32_t count, bool withTx, bool withRx);
    bool RfKpiAttempt(uint32_t stage, const et_smart_v8::EtTestCase& testCase, uint16_t subCase,
                      const EtV8ScGroup& group, bool withTx, bool withRx, float maxTxPower,
                      et_tuning::EtLabKpiResult* row);
    void MeasureTx(const et_smart_v8::EtTestCase& testCase, uint16_t subCase,
                   et_tuning::EtLabKpiResult* row);
    void MeasureSpur(const et_smart_v8::EtTestCase& testCase, uint16_t subCase,
                     et_tuning::EtLabKpiResult* row);
    double MeasureCurrent();
    void SwitchSmartPorts(uint16_t txTestPath, uint16_t band);
    // The test point of a sub-case; the LTE bandwidth indices are the caller's.
    et_tuning::EtKpiPoint KpiPoint(const et_smart_v8::EtTestCase& testCase, uint16_t subCase,
                                   bool tdd) const;
    // The downlink of carrier 0 (100 kHz): a TDD band listens on its uplink.
    uint16_t LteDownlink(const SmartCharTestCase& t);
    // The tester's measurement set up and the phone's PUSCH started for a sub-case (the
    // set-up of the item's RAT filled, for its fetch).
    void Transmit(const et_smart_v8::EtTestCase& testCase, uint16_t subCase,
                  S_LTE_ET_TUNING_SETUP* lteSetup, S_NR_ET_TUNING_SETUP* nrSetup);
    void DesenseSearch(uint32_t stage, const et_smart_v8::EtTestCase& testCase, uint16_t subCase,
                       uint16_t candidate, bool withTx, float maxTxPower, uint8_t lut,
                       et_tuning::EtLabKpiResult* row);
    void ChangeCellPower(double dbm);
    bool SetBiasTuningResult(uint32_t bandIndex, uint32_t stage);
    // The RF KPI rows of every chosen candidate, under the stage's parameter section.
    void WriteOptimalRfKpiResults(uint32_t stage, const std::string& section);
    void WriteRfKpiReportLine(uint32_t stage, const std::string& section, uint16_t subCase,
                              const et_smart_v8::EtTestCase& testCase,
                              const et_tuning::EtLabKpiResult& row);
    [[noreturn]] void FailShortList(const char* section, const char* key, size_t needed);
    bool AnyKpiStage() const;
    void CheckGcCodeRange(const std::string& section, const std::string& key, double initial,
                          double delta);
    void ReadBandAndRouteLists(std::vector<uint16_t>* bands,
                               std::array<std::vector<uint16_t>, et_smart_v8::kSegments>* routes);
    void ReadCapabilityFlags();
    void ReadWantedPowerOffsets();
    void ReadTxTestPaths();
    void ReadMaxTxPowers();
    void ReadStageSettings(const std::string& section, EtStageSettings* settings);
    void ReadRbLists(const std::string& section, std::array<uint16_t, 5>* step,
                     std::array<uint16_t, 5>* trial);
    std::vector<double> ReadExactReals(const std::string& section, const char* key, size_t count);
    void ReadEtmVpaConfig(const char* section, TIniFile* ini, uint16_t blkNum,
                          std::vector<std::vector<uint8_t>>* records);

    EtSmartTuningItems m_tuningItems;
    std::unique_ptr<CMmrfNsftRouteAgent> m_routeAgent;
    std::unique_ptr<CMmrfEtDpdCommonV8> m_etDpdCommon;
    uint16_t m_ratCode;
    const char* m_ratName;
    const char* m_bandPrefix;
    std::vector<et_smart_v8::EtBandEntry> m_bandTable;
    std::vector<et_smart_v8::EtTestCase> m_testCases;
    std::vector<MmrfEtV8CalDataInfo> m_calDataTable;
    MmrfEtV8CalDataInfo m_calDataType5{};
    MmrfEtV8CalDataInfo m_currentCalData{};
    std::array<EtStageSettings, 3> m_stageSettings{};
    uint16_t m_gcTrialNumber = 1;
    EtKpiCommonSettings m_kpi;
    EtKpiSpec m_spec;
    uint32_t m_groupDelayTimeoutMs = 360000;
    EtInitialDelaySettings m_initialDelay{};
    EtFinalDelaySettings m_finalDelay{};
    std::array<uint8_t, et_smart_v8::kLuts> m_vpaMeanTargetDelta{};
    std::map<uint16_t, uint16_t> m_txTestPath;  // comp_route -> Tx test path
    uint32_t m_performanceCheck = 0;
    bool m_pause = false;
    bool m_syncFree = false;
    bool m_unitTest = false;
    bool m_isQueryRegisterSet = false;
    bool m_isDbV8_2 = false;
    bool m_setPatternData = false;
    std::array<uint8_t, 4> m_stageResult{};
    std::vector<et_tuning::EtLabKpiResult> m_rfKpiResults;
    et_tuning::EtLabOptResults m_optResults;
    uint32_t m_stage = 0;
    uint32_t m_stageTimeoutMs = 0;
    // The lists of the current run: its bandwidth entries, candidates and settings, the
    // tuning records of its segments and their ET data, which the transfers take units of.
    et_smart_v8::CandidateRun m_run;
    // The test in progress: its route, the route's Tx test path, the segment's WTPO and the
    // PUSCH's target power (dBm).
    // The slot whose receiver the de-sense optimisation searches: its group and sub-group.
    uint32_t m_selectedGroup = 0;
    uint32_t m_selectedSubGroup = 0;
    uint16_t m_compRouteUnderTest = 0;
    uint16_t m_routeBand = 0;
    double m_wtpo = 0.0;
    float m_targetPower = 0.0f;
    uint16_t m_rxSyncRoute = 0;
    uint8_t m_txCarkit = 0;
    MmrfEtV8CmdReq m_transferHeader{};
    MmrfEtV8CmdReq m_getHeader{};
    std::unique_ptr<MmrfEtV8Payload> m_setPayload;
    std::vector<EtV8ScGroup> m_blankList;
    std::unique_ptr<CandidateResultCnfBody> m_etmResults;
    std::unique_ptr<CandidateResultCnfBody> m_paResults;
    uint16_t m_etmResultCount = 0;
    uint16_t m_paResultCount = 0;
};

}  // namespace QUORCalibrationLibrary
