#pragma once
// CCalibrationPlan: the rounds of one fast-hopping calibration of LTE or NR on one DUT, as the
// arrangement fills them (each round an ordered list of arrangement units, owned by the plan
// once placed), the route reports collected from them, the printouts that let a plan be read
// back from the log, and the cable loss the plan applies to what the DUT and the instrument
// report. Failures fill the owner's status and throw a copy of it.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fhc/arrangement_sources.h"
#include "fhc/basic_arrangement_unit.h"
#include "fhc/fhc_round_context.h"
#include "fhc/fhc_round_translator.h"
#include "fhc/route_report.h"
#include "handle_view/item_handle_view.h"
#include "platform/quor_core_mmrf_fhc_v9_confirm_records.h"

namespace QUORCalibrationLibrary {

// The unit-type names of the plan's log lines; "Unknown" outside the table.
const char* PlanUnitTypeName(uint32_t calDataType);

class CCalibrationCmdExecutor;

class CCalibrationPlan {
  public:
    // ratIdx 0 LTE, 1 NR. The generation is the handle's modem generation.
    CCalibrationPlan(IItemHandle& handle, uint32_t handleId, uint32_t ratIdx);
    virtual ~CCalibrationPlan();
    CCalibrationPlan(const CCalibrationPlan&) = delete;
    CCalibrationPlan& operator=(const CCalibrationPlan&) = delete;

    // Deletes every arrangement unit and drops the rounds and the route reports.
    void ClearPlan();
    // A copy of round `index`; empty past the last round.
    ArrangementRound GetRound(size_t index) const;
    // The carkits of the round's first Tx unit (TX, TX_MultiCoupler, TAS_TX) or, without
    // isTx, of its first other unit; empty when there is none.
    std::vector<uint8_t> GetCarkitInARound(const ArrangementRound& round, bool isTx);
    // Every distinct carkit of the round's TX and TAS_TX units, and of its other units, in
    // ascending order.
    void CollectAllCarkitInARound(const ArrangementRound& round, std::vector<uint8_t>* tx,
                                  std::vector<uint8_t>* rx);
    // The configured cable loss (dB) of a band, direction (0 Tx, 1 Rx) and carkit at a
    // frequency in 100 kHz.
    double GetCableLoss(uint16_t band, uint32_t direction, uint8_t carkit, uint32_t frequency);

    void PrintAllPlan();
    void PrintArrgmtUnitInfo(const CBasicArrangementUnit* unit);
    void PrintCalUnitInPlan(const CBasicCalibrationUnit* unit);

    uint32_t HandleId() const { return m_handleId; }
    uint32_t RatIndex() const { return m_ratIdx; }
    uint8_t Generation() const { return m_generation; }

    // ---- Execution of generation-6 rounds on the instrument's step form ----
    // Every round in order: composed, run by the round executor and collected into the route
    // reports; a failure ends the execution (the reports collected stay).
    void ExecuteCalibrationPlanExt();
    // ---- Execution of the plan ----
    // Every round on the form the phone's generation and the combine flags choose: generation
    // 6 on the step form when bands or carkits are combined, else on the band form.
    void StartCalibrationPlan();
    // Every round on the band form, as ExecuteCalibrationPlanExt on the step form.
    void ExecuteCalibrationPlan();
    // The Rx Type 2 units whose SC paths were not measured take the report of the Rx Type 1
    // unit of their band, FE and SX.
    void CopySharedReport();
    // Every unit of the plan has exactly one route report (a dummy Tx trigger none).
    void CheckReportCompleteness();

    // ---- Report collection of one generation-6 round ----
    // The measured power of every Tx unit of the round by arrangement unit index: one row per
    // frequency, one cell per PRF entry, each with the Tx cable loss of the unit's carkit
    // added (every cell a step reached once; an unreached cell of a used step fails).
    using TxMeasPowerMap = std::map<int32_t, std::vector<std::vector<double>>>;
    // Per arrangement unit index, which cells a step reached.
    using TxReachedMap = std::map<int32_t, std::vector<std::vector<bool>>>;
    TxMeasPowerMap InitTxMeasPowerData(const ArrangementRound& round, bool addLoss);
    // With `table1`, a step into a cell already reached goes to the unit's second table (the
    // APT2 middle channel measured again) instead of failing.
    TxMeasPowerMap CollectTxMeasPower(const ArrangementRound& round,
                                      const std::vector<FhcResultItem>& results,
                                      const std::vector<FhcStepMapEntry>& stepMap,
                                      TxReachedMap* reached = nullptr,
                                      TxMeasPowerMap* table1 = nullptr,
                                      TxReachedMap* reached1 = nullptr);
    void CollectTxReport(const ArrangementRound& round, const MmrfFhcV8StartRequest& request,
                         const MmrfFhcV8StartConfirm& confirm,
                         const std::vector<FhcResultItem>& results,
                         const std::vector<FhcStepMapEntry>& stepMap);
    // The band form's: the powers the instrument measured per reported frequency, as they are.
    void CollectTxReport(const ArrangementRound& round, const MmrfFhcV8StartRequest& request,
                         const MmrfFhcV8StartConfirm& confirm, const FhcBandFormResult& result);
    // A multi-coupler round's: one report per multi-coupler unit.
    void CollectTxReport(const ArrangementRound& round, const MmrfFhcMultiCplRequest& request,
                         const MmrfFhcMultiCplConfirm& confirm,
                         const std::vector<FhcResultItem>& results,
                         const std::vector<FhcStepMapEntry>& stepMap);
    void CollectRxReport(const ArrangementRound& round, const MmrfFhcV8StartConfirm& confirm,
                         bool addLossOffset);
    RouteReport* FindRouteReport(uint32_t type, uint16_t calIndex, uint16_t unitIndex);
    RouteReport* FindRxT1Report(uint16_t band, uint16_t feIndex, uint16_t sxIndex);

    // ---- Execution of generation-7 rounds ----
    // As ExecuteCalibrationPlanExt, with the V9 request and the V9 step form; in Rx-trigger
    // mode a round collects Rx reports only.
    void ExecuteCalibrationPlanV9();
    // Per Tx unit of the round, every frequency's answer found at the position of its
    // (unit, frequency) pair among the Tx steps of the unit's own element list, checked
    // against the unit and its request element, with the measured powers of its steps.
    void CollectTxReport(const ArrangementRound& round, const MmrfFhcV9StartRequest& request,
                         const MmrfFhcV9StartConfirm& confirm,
                         const std::vector<FhcResultItem>& results,
                         const std::vector<FhcStepMapEntry>& stepMap);
    // Per Rx unit of the round, every frequency's answer found by verify index, frequency and
    // block.
    void CollectRxReport(const ArrangementRound& round, const MmrfFhcV9StartConfirm& confirm,
                         bool addLossOffset);
    RouteReportV9* FindRouteReportV9(uint32_t type, uint16_t calIndex, uint16_t verifyIndex,
                                     uint16_t unitIndex);
    IFhcRoundTranslatorV9* pTranslatorV9 = nullptr;

    uint8_t enBandCombine = 0;
    uint8_t enCarkitCombine = 0;
    uint8_t isSeparateRXD = 0;
    std::vector<ArrangementRound> rounds;
    std::vector<RouteReport> routeReports;
    std::vector<RouteReportV9> routeReportsV9;
    CQuorErrorStatus* pStatus = nullptr;
    IFhcRoundTranslator* pTranslator = nullptr;
    const IFhcRoundConfig* pDelegator = nullptr;

  private:
    // A failure of an execution form logged under its name (first a catch line with
    // `logCatch`); any other exception becomes 3000.
    void RunExecutionForm(const char* name, bool logCatch, const std::function<void()>& body);
    // The frame every execution form shares: its start lines and checks, one executor, then
    // each round in order between its log lines and timed; `run` composes, runs and collects it.
    using RoundRun =
        std::function<void(CCalibrationCmdExecutor& executor, int number, const ArrangementRound&)>;
    void ExecuteRounds(const char* name, uint8_t generation, bool hasTranslator,
                       const RoundRun& run);
    // The step form as the instrument takes it, printed.
    FhcInstruction PrintedInstruction(FhcStepForm& form);
    FhcRoundContext LoggedRoundContext(int number, const ArrangementRound& round);
    // The Tx block walk of a round on the request and confirm of its form.
    struct TxWalkForm;
    template <typename Request, typename Confirm>
    void WalkTxBlocks(const ArrangementRound& round, const Request& request, const Confirm& confirm,
                      const TxWalkForm& form);
    TxWalkForm StepFormWalk(const ArrangementRound& round,
                            const std::vector<FhcResultItem>& results,
                            const std::vector<FhcStepMapEntry>& stepMap, bool multiCoupler);
    // A new generation-6 report of a unit measured on `frequencies` frequencies.
    static RouteReport NewRouteReport(const CalUnitRouteKey& key, size_t frequencies);
    // One Rx block of the confirm's SC or GBG reports appended to a report.
    struct RxReportKind;
    template <typename Report>
    void CollectDutRxBlock(const RxReportKind& kind, uint32_t blkIdx, uint32_t* freqIdx,
                           const MmrfFhcV8StartConfirm& confirm, Report* report);
    FhcRoundContext RoundContext(const ArrangementRound& round);
    void CollectDutRxScCalibrationRpt(uint32_t blkIdx, uint32_t* freqIdx,
                                      const MmrfFhcV8StartConfirm& confirm, RxScReport* report);
    void CollectDutRxGbgCalibrationRpt(uint32_t blkIdx, uint32_t* freqIdx,
                                       const MmrfFhcV8StartConfirm& confirm, RxGbgReport* report);
    void AddScRssiLossOffset(const CBasicArrangementUnit* unit, RxScReport* report);
    void AddGbgRssiLossOffset(const CBasicArrangementUnit* unit, RxGbgReport* report);
    // The loss offset (1/32 dB) of each antenna path of an Rx unit at frequency `f` (kHz);
    // nothing for a path without carkit.
    std::array<std::optional<int16_t>, 2> RxLossOffsets(const CalUnitRouteKey& key, uint32_t f,
                                                        const char* method);
    [[noreturn]] void Raise(int32_t code, const std::string& detail);
    CQuorErrorStatus& Status();
    // The calibration unit of a round's unit; 3000 with the name of what is missing.
    const CBasicCalibrationUnit& CalUnitOf(const CBasicArrangementUnit* unit, const char* method,
                                           const char* unitLine, const char* calUnitLine);

    static RouteReportV9 NewRouteReportV9(const CalUnitRouteKey& key, size_t frequencies);
    // The report a unit's collection goes into: the one found, else `created` made anew.
    template <typename Report, typename Make>
    Report& ReportToUse(Report* found, Report* created, Make make) {
        LogReportUse(found != nullptr);
        if (found != nullptr) {
            return *found;
        }
        *created = make();
        return *created;
    }
    void LogReportUse(bool found);
    // The fields both report forms take from the route key.
    template <typename Report>
    static Report RouteReportOfKey(const CalUnitRouteKey& key, size_t frequencies) {
        Report report;
        report.type = key.type;
        report.unitIndex = key.unitNumber;
        report.band = key.band;
        report.calIndex = key.calIndex;
        report.feIndex = key.feUnit;
        report.sxList = key.sxOrRfRouteList;
        report.freqNum = static_cast<uint32_t>(frequencies);
        return report;
    }
    // 5002 when a step the DUT used at a frequency of the unit was never measured.
    void ExpectUsedStepsMeasured(const std::vector<uint8_t>& usedPwrStepNum,
                                 const std::vector<std::vector<bool>>& marks, int32_t index,
                                 const std::string& name);
    // One Rx answer of the unit's verify index, frequency and block (and TAS state) from a
    // V9 list, scanned from `cursor`, appended to the report.
    void CollectDutRxElmCalibrationRpt(uint32_t type, size_t modes, size_t steps,
                                       uint16_t verifyIndex, const MmrfFhcV9StartConfirm& confirm,
                                       uint32_t frequencyKhz, uint8_t blkIdx,
                                       const std::optional<uint8_t>& tasState, RxScReport* report,
                                       uint32_t* cursor);

    IItemHandle& m_handle;
    uint32_t m_handleId;
    uint32_t m_ratIdx;
    uint8_t m_generation;
    CQuorErrorStatus m_ownStatus;
};

}  // namespace QUORCalibrationLibrary
