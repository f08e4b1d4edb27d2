#pragma once
// CMmrfEtSmartCharV9r2: the V9r2 ET smart characterisation of LTE or NR bands. Per band and
// route (CID) it searches the initial group delay, the gain compression of the six VPA LUTs
// over the candidates of the phone's smart-characterisation database and the final group
// delay, and runs the VPA LUT temperature compensation.
//
// This file pair holds the item's state and the members the searches share: the ET data of
// every bandwidth segment read from the INI file of initial values (fifteen record types in
// two sections per segment), its transfer to and from the phone in PDUs of at most 61,440
// data bytes, the writing of the tuned records back into both INI files, and the small target
// helpers (group-delay flag word, record access, status text).

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "items/mmrf/mmrf_dpdet_v8v9_common.h"
#include "items/mmrf/mmrf_et_v9_rules.h"
#include "lab/et_lab/mmrf_et_lab_common_v7.h"
#include "lab/et_smart/et_smart_v9r2_gc_result.h"
#include "lab/et_smart/et_smart_v9r2_gc_search.h"
#include "lab/et_smart/et_smart_v9r2_kpi.h"
#include "lab/et_smart/et_smart_v9r2_rules.h"
#include "lab/smart/mmrf_smart_char_report_generator.h"
#include "lab/smart/mmrf_smart_char_util.h"
#include "platform/quor_core_mmrf_et_lab_records.h"
#include "platform/quor_core_mmrf_et_smart_v9r2_records.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

class TIniFile;
class CMmrfRfV7CapClass;
class CMmrfSmartCharCmdExecutor;
class CMmrfAdjustedTxPowerAgent;

// The lab-tuning switches of the item's RAT that the members act on.
struct EtSmartV9r2Items {
    bool initialGroupDelaySearch = false;
    bool gcSearch = false;
    bool factoryGcSearch = false;
    bool finalGroupDelaySearch = false;
    bool vpaLutTempCompHt = false;
    bool vpaLutTempCompLt = false;
};

// One direction of a stage's ET data exchange: the data kind byte and the data bitmap.
struct EtDataDirection {
    uint8_t kind = 0;
    uint32_t bitmap = 0;
};

class CMmrfEtSmartCharV9r2 : public CMmrfEtLabCommonV7 {
  public:
    static constexpr unsigned int kCommandTimeoutMs = 10000;
    static constexpr uint8_t kUndecided = 0xFF;
    // The phone's ET data commands (data-info entries) of the searches and of the temperature
    // compensation.
    static constexpr size_t kSmartCharSet = 11;
    static constexpr size_t kSmartCharGet = 12;
    static constexpr size_t kTempCompSet = 17;
    static constexpr size_t kTempCompGet = 18;

    // `ratField` 16 is LTE, 32 NR.
    CMmrfEtSmartCharV9r2(IItemHandle* owner, uint32_t handleId, uint16_t ratField);
    ~CMmrfEtSmartCharV9r2() override;

    const char* GetClassName() const override { return "CMmrfEtSmartCharV9r2"; }
    void WriteCalibrationData() override {}
    // The enabled stages band by band: initial group delay, GC, final group delay (skipped
    // for a band whose GC search failed), then the temperature compensation of one
    // temperature (the high one when both are on). A failed GC search is no error: it is the
    // band's GC result. Throws 3000, 6002 for a user stop, or what a stage throws.
    void StartCalibration() override;

    // ---- configuration ----
    // The band list from the CFG and the phone's ET route records, the phone's ET data
    // commands, the search settings of the enabled stages and every segment's maximum power.
    // Throws 1000/1002 for the CFG, 4004 for a phone query or command the run cannot use.
    void ParseCalibrationConfig() override;
    // The GC decision rule and every route's CID sets with their test cases; throws 1000 for
    // a missing setting section, 1002 for a value out of range.
    void ParseCommonConfig();
    // The SET command in use, the phone's present ET data into the INI files (when the run
    // starts from the phone's data) and every segment's ET data from the INI file.
    void PopulateInitialValues() override;
    // The stored type 11 / 14 records of the current route refreshed from the phone's, keeping
    // the delay area and the GC table; throws 4005 when the phone returns fewer records, 2002
    // when the stored list is shorter than the segment.
    void SetPartialData(size_t bandIdx);

    const std::vector<MmrfEtV9CalDataAccess>& AllDataInfo() const { return m_allDataInfo; }
    const std::map<uint16_t, uint16_t>& TxCalIdxToVerifyIdxMap() const {
        return m_txCalIdxToVerifyIdxMap;
    }
    uint8_t GcDecisionRule() const { return m_gcDecisionRule; }
    bool IsGcFactoryTuning() const { return m_isGcFactoryTuning; }
    bool IsInitDataFromTarget() const { return m_isInitDataFromTarget; }
    bool SetsPatternData() const { return m_setPatternData; }
    uint32_t VpaLutTempCompTimeout() const { return m_vpaLutTempCompTimeout; }
    uint16_t PerformanceCheckSwitch() const { return m_performanceCheckSwitch; }
    EtDataDirection CurrentSetDataInfo() const { return m_currSetDataInfo; }
    EtDataDirection CurrentGetDataInfo() const { return m_currGetDataInfo; }

    // ---- stages, candidate data and the phone's tuning runs ----
    // The stage in use (0 initial delay, 1 GC, 2 final delay, 3 and 4 the high- and
    // low-temperature compensation) and its name; throws 3000 for another.
    void SetStage(uint32_t stage);
    uint32_t CurrentStage() const { return m_currStage; }
    const std::string& CurrentStageName() const { return m_currStageName; }
    void SetCurrentSet(size_t setIdx) { m_currSetIdx = setIdx; }
    // The round's candidate data of `stage` for band `bandIdx`: the tuning CIDs (at the GC
    // stage the current route's only), their ET data into the lists, the GC codes of the
    // search cells (GC stage) and the stage's group-delay record, packed into `block`. Returns
    // the tuning CIDs the GC stage names (0 at the other stages).
    uint32_t PrepareEtCandidateData(uint32_t stage, size_t bandIdx, uint32_t candidateIdx,
                                    EtV9r2CandidateBlock* block, uint32_t* candidateBitmap);
    // One round: its candidate data and ET data to the phone, the candidate command at stages
    // 0 to 2, then the phone's tuning run. Throws 4001 for a failed command, 4005 for a
    // refused candidate.
    void RunEtCalibration(uint32_t candidateIdx);
    // The phone's smart-characterisation mode on (a failure throws 4001) or off (a failure is
    // only logged), when the phone has the mode.
    void EtSmartCharInit();
    void EtSmartCharDeinit();
    // One group-delay search of the band: its round, the read-back into the INI files, at the
    // initial search the found delays as the GC search's start data, and the delay report.
    bool GroupDelaySearch(size_t bandIdx, bool initial);
    // One temperature-compensation run of the band and the read-back into the INI files.
    bool VpaLutTempComp(size_t bandIdx);
    // The GC codes of the round (1/16 dB), by sub-band then LUT; 0 outside the GC stage.
    const std::array<int8_t, et_smart_v9r2::kGcSubBands * et_smart_v9r2::kGcLuts>& CurrentGcCodes()
        const {
        return m_currGcCodes;
    }

    // ---- what the run hands in (the staged run's configuration and stage flow fill these) ----
    void SetTuningItems(const EtSmartV9r2Items& items) { m_tuningItems = items; }
    void SetTestBands(std::vector<et_smart_v9r2::EtTestBand> bands) {
        m_testBands = std::move(bands);
    }
    // The ET data bitmap the INI sections are read with.
    void SetEtDataBitmap(uint32_t bitmap) { m_etDataBitmap = bitmap; }
    // The set and get directions of the stage in use.
    void SetStageDataInfo(const EtDataDirection& set, const EtDataDirection& get) {
        m_currSetDataInfo = set;
        m_currGetDataInfo = get;
    }
    void SetCurrentTestList(std::vector<et_smart_v9r2::EtBwDescriptor> list) {
        m_currTestCidBwVec = std::move(list);
    }

    void SetFactoryTuning(bool groupDelay, bool gc) {
        m_isGroupDelayFactoryTuning = groupDelay;
        m_isGcFactoryTuning = gc;
    }

    void SetCurrentRoute(size_t bandIdx, size_t routeIdx) {
        m_currBandIdx = bandIdx;
        m_currRouteIdx = routeIdx;
    }

    // ---- GC search state of the current CID set ----
    // Every cell cleared, its stored GC from the route's tuning records (the last bandwidth's);
    // throws 2002 when a bandwidth holds no tuning record.
    void ResetGcSearchInfo();
    // The cells of the set's enabled power steps; throws 1002 for a factory start outside the
    // limits.
    void InitGcSearchInfo(const std::vector<et_smart_v9r2::GcCandidatePlace>& places,
                          const et_smart_v9r2::GcSweepSettings& sweep);
    void PrintGcSearchInfo(int32_t round);
    // The round's start: each cell's next value becomes the one under test.
    void StartGcRound() { et_smart_v9r2::StartGcRound(&m_gcSearchInfo); }
    // The round's judgements applied; true when no cell searches any more.
    bool IsSearchFinished();
    void SetCurrentRound(int32_t round) { m_currRound = round; }
    et_smart_v9r2::GcSearchTable& GcSearchInfo() { return m_gcSearchInfo; }

    // ---- search settings of the CFG file ----
    // The initial and final group-delay search settings; missing keys take their defaults.
    void ParseGroupDelayConfig();
    // The factory-tuning tolerances and GC limits; throws 1002.
    void ParseFactoryTuningConfig();
    // One RF KPI test case and the FE bandwidth of the segment of its band that carries its
    // uplink bandwidth (the last matching route's); none matching leaves the FE fields.
    void ParseTestCaseSection(const char* section, uint16_t testCase, bool cca,
                              et_smart_v9r2::EtTestCase* record);
    const et_smart_v9r2::GroupDelaySettings& GroupDelay() const { return m_groupDelay; }
    const et_smart_v9r2::FactoryTuningCfg& FactoryTuning() const { return m_factoryTuningCfg; }

    // ---- ET data of the INI file of initial values ----
    // Reads the tuning section (and, with a temperature-compensation switch on, the
    // calibration section) of one bandwidth entry into the entry's lists. Throws 2002 for a
    // missing section or a short list, 3000 for a supply level outside the level table.
    void PopulateGroupDelayByBand(size_t bandIdx, size_t cidIdx, size_t bwIdx);

    // ---- ET data lists and their transfer ----
    void AddEtDataRecord(uint32_t type, const uint8_t* record);
    void AddEtDataHeader(const et_smart_v9r2::EtBwDescriptor& descriptor);
    uint32_t GetEtCalDataCount(uint32_t type) const;
    // Throws 4005 for a type outside 0 to 14 and 3000 for an index past the list.
    const std::vector<uint8_t>& GetEtCalDataRecord(uint32_t type, uint32_t index);
    void ClearEtData();
    // One written PDU of `numBw` headers from `firstBw` and `numEntries` records of every other
    // type of the set bitmap from `firstEntry`; false with the item's status set.
    bool SetEt(uint32_t numBw, uint32_t firstBw, uint32_t numEntries, uint32_t firstEntry);
    // One read PDU of the get request's bandwidths from header `firstBw`; false with the
    // item's status set.
    bool ProcessGetETCommand(uint32_t firstBw);
    // Every bandwidth of the current test list to the phone, in PDUs; throws on failure.
    bool WriteEtDataToTarget(uint32_t bandIdx, uint8_t tuningResult);
    // The lists into the INI files: tuning keys into both, calibration keys into `file2` when
    // a temperature-compensation switch is on. Throws 3000 when a list is too short.
    void WriteDataToFile(TIniFile* file1, TIniFile* file2,
                         const std::vector<et_smart_v9r2::EtBwDescriptor>& descriptors);
    // Reads the segments' ET data back from the phone into the lists, in GET commands of whole
    // bandwidths; throws 3000 for one bandwidth above a command, 4001/4005 for a failed GET.
    void ReadEtDataFromTarget(const std::vector<et_smart_v9r2::EtBwDescriptor>& descriptors);
    // Reads the band's ET data back from the phone and writes it into the INI file of initial
    // values and the calibration result file.
    void WriteEtDataToFile(size_t bandIdx);

    // ---- INI sections ----
    void GetETSectionName(const et_smart_v9r2::EtBwDescriptor& descriptor, std::string* tuning,
                          std::string* cal) const;
    void WriteEtTuningDataSection(const std::string& section, TIniFile* file,
                                  const std::vector<et_smart_v9r2::EtBwDescriptor>& descriptors,
                                  size_t index, size_t firstRecord);
    void WriteEtCalDataSection(const std::string& section, TIniFile* file,
                               const std::vector<et_smart_v9r2::EtBwDescriptor>& descriptors,
                               size_t index, size_t firstRecord);

    // ---- reports ----
    // The stage's search files in "<result base>_et_tuning_summary/": the GC search's four, or
    // the group-delay search's result file. A folder that cannot be made leaves them closed.
    void CreateGcSearchReport();
    void CreateGroupDelaySearchReport(bool initial);
    // The band's stage file becomes the handle's first report file; throws 3000.
    void OpenStageReportFile(uint32_t stage, uint32_t bandIdx);
    // The band's GC optimal-result line (none while undecided), then the stage file closed.
    void WriteGcOptimalResult();
    void CloseSmartCharReports();
    void SetBandGcResult(uint8_t result) { m_bandGcResult = result; }
    bool SearchReportOpen(uint32_t index) const { return m_report->IsOpen(index); }
    void WriteSearchReport(const std::string& line, uint32_t index) {
        m_report->WriteReport(line, index);
    }

    // ---- tuning start ----
    // The start time-out of the stage in use (ms) and the "Performance check switch".
    void SetStartSettings(uint32_t calTimeoutMs, uint16_t performanceCheck) {
        m_currCalTimeout = calTimeoutMs;
        m_performanceCheckSwitch = performanceCheck;
    }
    // Downloads pattern set `set` (0 calibration, 1 characterisation) of `version`, the
    // waveform the phone's ET tuning runs on.
    void SetPatternData(uint32_t version, uint32_t set = 0);
    // Starts the phone's ET tuning run of `stage` for the current test list's bandwidths;
    // nothing without any. Throws 4001 for a failed command, 4003 for a refused run.
    void StartEtCalibration(uint32_t stage);

    // The phone's group-delay tuning report of band `bandIdx` as report lines: one per delay
    // tried, and per PRF index the delay the phone's record holds. Throws 4005 for a failed
    // command or a report out of its bounds, 3000 for a CID or bandwidth the band lacks.
    void GetDelayReport(uint32_t bandIdx, bool initialSearch);

    // ---- the candidate database query ----
    // What the phone's adjusted-power answer and the database give one blank.
    struct BlankPowers {
        double mprDb = 0.0;
        double wtpoDb = 0.0;
        double pcmaxOffsetDb = 0.0;
        double checkPowerDbm = 0.0;
        double puschTxPowerDbm = 0.0;
    };
    // The current CID set's enabled power steps as de-duplicated blanks, the phone's adjusted
    // power of each and the database's GC group of each: every power step gets its blank
    // index, check power and PUSCH power, the RF KPI test its blanks. Throws 1002 for no or
    // more than 600 blanks, 4004 without the adjusted powers, 4001 for a failed query, 4005 for
    // database errors or indices out of range, 3000 for a blank the phone calls invalid at the
    // GC stage (unless "UnitTest").
    void QuerySmartCharDb(size_t bandIdx);
    const std::vector<BlankPowers>& BlankPowerList() const { return m_blankPowers; }
    const std::vector<SmartCharDbV9Group>& GroupInfo() const { return m_groupInfo; }
    const std::vector<et_smart_v9r2::KpiBlank>& Blanks() const { return m_blanks; }

    // ---- the instrument's presetting and the RF KPI test ----
    // Presets the instrument for a test case of the GC search and switches both ports with
    // their cable loss; the Rx sync route and car kit stay 0 (no car-kit route mapping).
    void LTEPresettingInstrument(uint16_t txVerifyIdx, uint16_t band, uint8_t cca);
    void NRPresettingInstrument(uint16_t txVerifyIdx, uint16_t band, uint8_t ulBwMhz,
                                uint8_t dlBwMhz);
    // What the GC search round hands the RF KPI test: the blanks of the CID set's database
    // query, the test case and power step under test (of the current CID set), and what the
    // query gives the step: its MPR and WTPO (dB), the power the instrument expects and the
    // PUSCH power the phone is asked for (dBm). Throws 3000 for a step the set lacks.
    void SetBlanks(std::vector<et_smart_v9r2::KpiBlank> blanks) { m_blanks = std::move(blanks); }
    void SetCurrentTest(uint16_t caseIdx, uint16_t subCaseIdx) {
        m_currCaseIdx = caseIdx;
        m_currSubCaseIdx = subCaseIdx;
    }
    void FillPowerStep(double mprDb, double wtpoDb, double checkPower, double puschTxPower);
    void SetPowerSupply(bool present) { m_hasPowerSupply = present; }
    // The RF KPI test of the current power step with the candidate loaded: the Tx KPIs
    // (`measureTx`, one record and one report line) and the de-sense search
    // (`measureDesense`, when the step asks for it), retried "Retry_Count" times on a failed
    // measurement. True when every judged KPI passed. Throws 3000 for a stage or LUT out of
    // range and when the retries are spent.
    bool RfKpiTest(uint16_t blankIdx, bool measureTx, bool measureDesense, float candidatePrf);
    const std::vector<et_smart_v9r2::KpiResult>& KpiResults() const { return m_kpiResults; }
    bool Marginal() const { return m_marginal; }

    // ---- the GC decision and the phone's full GC table ----
    // The optimum per GC group from the CID set's RF KPI records (the decision rule of the
    // CFG); throws 3000 for a stage out of range. Outside the GC stage nothing is decided.
    void DetermineResult(uint32_t stage);
    const et_smart_v9r2::GcDecision& Decision() const { return m_gcDecision; }
    // Hands in the RF KPI records the decision reads (the GC rounds' RF KPI tests append them).
    void SetKpiResults(std::vector<et_smart_v9r2::KpiResult> results) {
        m_kpiResults = std::move(results);
    }
    // Sends the optima of every complete sub-group and stores the phone's full GC answer into
    // the band's ET data (the GC table of its type 11 / 14 records), with the band's
    // "[<RAT> GC Parameter]" lines. True when every group had an optimum and every answer entry
    // was valid; false without any complete sub-group (nothing is sent). Throws 3000 for more
    // than 250 sub-groups, 4005 for more than 8 groups in one or an answer short of the
    // request, 4001 for a failed or refused command.
    bool GetGcSearchResult(size_t bandIdx);
    // The RF KPI records of every group's optimum under the record header in `section` and
    // into the extreme-case file; throws 3000 outside the GC stage.
    void WriteGcSearchResultReport(uint32_t stage, const std::string& section);

    // ---- the GC search rounds ----
    // The GC search of the current CID set: the database query, the cells of its power steps,
    // rounds of a tuning run and the RF KPI test of every open candidate (at most 101), the
    // decision and the refreshed ET data; at the GC stage the phone's full GC answer. `mode`
    // non-zero measures the Tx KPIs. True when the GC result is; false at another stage.
    bool RunGcSearchByCidSet(uint32_t mode, bool withDesense);
    // Every CID set of every route of the band through the GC search; true when all passed
    // (every set runs after a failure). Throws 3000 for a stage out of range.
    bool RunEtTuning(uint32_t stage, size_t bandIdx);
    // The band's stored ET data of every route and segment as the next transfer's lists.
    void LoadBandEtData(size_t bandIdx);

    // ---- target helpers ----
    // Throws 4003 unless the ET start confirm's status is 1.
    void CheckEtCalStartConfirm(const MmrfEtFacCalV9Cnf& confirm);
    uint32_t GetGroupDelayFlag(uint32_t stage, uint8_t reductionFlag, uint8_t searchMode);
    // The GC group and sub-group of a blank in the GC stage (1); 0 and 0 otherwise.
    void GetBlankGroupBitmaps(uint32_t stage, uint16_t blankIdx, uint32_t* groupBitmap,
                              uint32_t* subGroupBitmap) const;
    void SendStatusText(const std::string& text);

    // ---- state the searches read ----
    const std::vector<et_smart_v9r2::EtTestBand>& TestBands() const { return m_testBands; }
    const EtV9BlockLists& EtDataBuffer() const { return m_etDataBuffer; }
    const char* RatName() const { return m_ratName; }

  private:
    template <typename Body>
    void Run(const char* method, Body&& body) {
        const std::string name =
            std::string("QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::") + method;
        RunItemOperation(GetHandleId(), name.c_str(), ErrorStatus(), [&] { body(); });
    }
    [[noreturn]] void FailLogged(int32_t code, const std::string& line, const std::string& detail);
    bool TempCompOn() const {
        return m_tuningItems.vpaLutTempCompHt || m_tuningItems.vpaLutTempCompLt;
    }
    uint16_t RatField() const { return m_ratSel == 0 ? kRatLte : kRatNr; }
    void ReadSection(const std::string& section, uint32_t types,
                     const et_smart_v9r2::EtBwDescriptor& descriptor, et_smart_v9r2::EtTestBw* bw,
                     const char* method);
    void WriteSectionKeys(const std::string& section, TIniFile* file, uint32_t types,
                          const et_smart_v9r2::EtBwDescriptor& descriptor, size_t firstRecord,
                          bool calibrationIdx);
    bool DataCommandFailed(const char* command, const std::string& status);
    std::string SummaryFolder(const char* method);

    static std::vector<et_smart_v9r2::EtBwDescriptor> RouteDescriptors(
        const et_smart_v9r2::EtTestBand& band, const et_smart_v9r2::EtTestRoute& route);
    bool AnySearch() const {
        return m_tuningItems.initialGroupDelaySearch || m_tuningItems.gcSearch ||
               m_tuningItems.factoryGcSearch || m_tuningItems.finalGroupDelaySearch;
    }
    CMmrfSmartCharUtil& Util();
    EtDataDirection DataInfo(size_t entry) const;
    void ReadBandAndRouteLists(std::vector<uint16_t>* bands,
                               std::array<std::vector<uint16_t>, et_smart_v9r2::kSegments>* routes);
    void CheckBitmap(size_t entry, const std::vector<uint32_t>& allowed, const char* name);
    void ReadCidSet(const std::string& setting, et_smart_v9r2::GcSearchCidSet* set);
    void ReadKpiSettings(const std::string& section, et_smart_v9r2::KpiSettings* settings);
    void ReadVerifyIndexes();
    void ReadMaxTxPowers();

    const et_smart_v9r2::GcSearchCidSet& CurrentCidSet() const;
    void PresetPorts(uint16_t txVerifyIdx, uint16_t band);
    void KpiAttempt(const et_smart_v9r2::EtTestCase& t, uint16_t blankIdx, size_t lut,
                    bool measureTx, bool measureDesense, float candidatePrf,
                    et_smart_v9r2::KpiResult* r);
    void MeasureTx(const et_smart_v9r2::EtTestCase& t, size_t lut, et_smart_v9r2::KpiResult* r,
                   bool* pass, bool* marginal);
    void ChangeCellPower(double dbm);
    // The record line of an RF KPI record of the current CID set; empty for a record the set
    // does not hold.
    std::string RecordLine(const et_smart_v9r2::KpiResult& r);
    // False when a step failed or a pass found no REF_SENSE (the report rows are written).
    bool DesenseSearch(const et_smart_v9r2::EtTestCase& t, bool measureTx, float candidatePrf,
                       et_smart_v9r2::KpiResult* r);
    void ScMode(uint32_t deinit);
    // The stage's band, name, data commands and start time-out; the band's GC result undecided.
    void BeginStage(uint32_t stage, size_t bandIdx);
    // The pattern set when the phone asks for the pattern, in the version it announces.
    void DownloadPattern(uint32_t set);
    void RunDelayStage(bool initial);
    void RunTemperatureStage();
    void RunGcStage();
    // A stage's band loop: each band not skipped (`skip`, asked before its stage file opens)
    // runs `body` between its stage file's opening and its optimal-result line; every way out
    // finishes the open band's file and closes the search files.
    void RunBandStage(uint32_t stage, const std::function<bool(size_t)>& skip,
                      const std::function<void(size_t)>& body);
    CMmrfSmartCharCmdExecutor& Executor();
    // Where the current CID set's enabled power steps fall: the cell of each one's blank.
    std::vector<et_smart_v9r2::GcCandidatePlace> GcPlaces() const;

    const char* m_ratName = "LTE";
    uint32_t m_currStage = 0;
    std::string m_currStageName;
    size_t m_currSetIdx = 0;
    std::array<int8_t, et_smart_v9r2::kGcSubBands * et_smart_v9r2::kGcLuts> m_currGcCodes{};
    uint8_t m_pauseFlag = 0;
    uint8_t m_syncFreeFlag = 0;
    uint8_t m_unitTestFlag = 0;
    uint32_t m_vpaLutTempCompTimeout = 0;
    uint8_t m_gcDecisionRule = 0;
    bool m_isInitDataFromTarget = false;
    bool m_setPatternData = false;
    std::vector<MmrfEtV9CalDataAccess> m_allDataInfo;
    std::map<uint16_t, uint16_t> m_txCalIdxToVerifyIdxMap;
    const char* m_bandPrefix = "BAND";
    EtSmartV9r2Items m_tuningItems;
    std::vector<et_smart_v9r2::EtTestBand> m_testBands;
    uint32_t m_etDataBitmap = et_smart_v9r2::kSmartCharGcBitmap;
    EtDataDirection m_currSetDataInfo;
    EtDataDirection m_currGetDataInfo;
    std::vector<et_smart_v9r2::EtBwDescriptor> m_currTestCidBwVec;
    uint8_t m_bandGcResult = kUndecided;
    uint32_t m_currCalTimeout = 0;
    uint16_t m_performanceCheckSwitch = 0;
    size_t m_currBandIdx = 0;
    size_t m_currRouteIdx = 0;
    int32_t m_currRound = 0;
    et_smart_v9r2::GcSearchTable m_gcSearchInfo;
    bool m_isGroupDelayFactoryTuning = false;
    bool m_isGcFactoryTuning = false;
    et_smart_v9r2::GroupDelaySettings m_groupDelay;
    et_smart_v9r2::FactoryTuningCfg m_factoryTuningCfg;
    std::unique_ptr<CMmrfSmartCharUtil> m_util;
    std::unique_ptr<CMmrfEtDpdCommonV9> m_etDpdCommon;
    std::unique_ptr<CMmrfSmartCharReportGenerator> m_report;

    std::vector<et_smart_v9r2::KpiBlank> m_blanks;
    std::vector<BlankPowers> m_blankPowers;
    std::vector<SmartCharDbV9Group> m_groupInfo;
    std::unique_ptr<CMmrfAdjustedTxPowerAgent> m_powerAgent;
    uint16_t m_currCaseIdx = 0;
    uint16_t m_currSubCaseIdx = 0;
    double m_currMpr = 0.0;
    double m_currWtpo = 0.0;
    bool m_hasPowerSupply = false;
    uint16_t m_rxSyncRoute = 0;
    uint8_t m_txCarkit = 0;
    bool m_marginal = false;
    std::vector<et_smart_v9r2::KpiResult> m_kpiResults;
    et_smart_v9r2::GcDecision m_gcDecision;
    std::unique_ptr<CMmrfSmartCharCmdExecutor> m_executor;
    std::unique_ptr<CMmrfRfV7CapClass> m_capability;

    EtV9BlockLists m_etDataBuffer;
    MmrfEtV9Req m_setRequest{};
    MmrfEtV9Req m_getRequest{};
    std::unique_ptr<MmrfEtV9Pdu> m_setPdu;
    std::unique_ptr<MmrfEtV9Pdu> m_getPdu;
};

}  // namespace QUORCalibrationLibrary
