#pragma once
// CLteNsftV2Class: the LTE non-signalling final test of the generation that combines test
// cases into list-mode plans. On the base's common settings and test cases it reads the
// instrument's list limits and timing, the V2 keys, the phone's Tx and Rx type-1 route tables
// and the route-type flag of every route; the plan arrangement reads these and the per-band
// route counts it keeps. The classes built on it supply StartTest and StartCheck.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "nsft/lte/lte_nsft_class.h"
#include "nsft/lte/lte_nsft_v2_check.h"
#include "nsft/lte/lte_nsft_v2_config.h"
#include "nsft/lte/lte_nsft_v2_list.h"
#include "nsft/lte/lte_nsft_v2_plan.h"
#include "nsft/lte/lte_nsft_v2_results.h"
#include "platform/instrument_lte_sfft_list_records.h"
#include "platform/quor_core_lte_mix_rx_ca_v2_records.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

class CLteNsftV2Class : public CLteNsftClass {
  public:
    CLteNsftV2Class(IItemHandle* owner, uint32_t handleId, bool twoPortNsft = false,
                    bool constructVirtualBases = true);

    const char* GetClassName() const override { return "CLteNsftV2Class"; }

    // The base's configuration, the V2 keys, then the route information. A status thrown on
    // the way passes on; anything else becomes 3000.
    void ParseNsftConfig() override;
    // The instrument's list limits and timing (its answer checked: a failed query would leave
    // every limit 0, no case would fit and the check would pass on nothing measured), then the
    // user's timing over them.
    void GetInstrumentSpecificSetting() override;
    // The case's own "TX Measurement Bandwidth(MHz)" (or "(RB)") list; a section without the
    // key names all six bandwidths, so the case is measured at every common one.
    void ParseTxTestCaseBandwidth(const std::string& section,
                                  LteNsftBaseTestCase& testCase) override;

    virtual void ParseTrxCaInfo();
    virtual void ParseTrxCaInfoForTxRoute();
    virtual void ParseTrxCaInfoForRxRoute();

    // The plan's route counts of a band; a band the phone does not list fails 3000.
    uint8_t GetDutTxType1RouteNum(uint16_t band);
    void SetDutTxType1RouteNum(uint16_t band, uint16_t count);
    uint8_t GetDutRxType1CaV2RouteNum(uint16_t band);
    void SetDutRxType1CaV2RouteNum(uint16_t band, uint16_t count);

    // Every test case at every measured Tx bandwidth, plan after plan; the results of a former
    // run are dropped first.
    void StartTest() override;
    // The class that names the plan walk's opening line and the failures of arranging and
    // filling its plans: this one here. A generation whose own walk runs on this code names
    // itself.
    virtual const char* TrxWalkOwner() const { return "CLteNsftV2Class"; }
    // One measured bandwidth (its index in the common settings): the instrument preset for it,
    // then plans from the first test case to the last.
    virtual void TrxTestByBandWidth(size_t bandwidthIndex);
    // Arranges one plan from the current test case on and executes it.
    virtual void TrxTestByTestCase(size_t bandwidthIndex);
    // Hooks of the generations built on this one: whether a test case goes into plans at all,
    // and whether the plan closes after a case of a route group (its band slot and entry count).
    virtual bool NeedArrangeTestCase(const LteNsftBaseTestCase&) { return true; }
    // A case the walk passes by without a line (none here): a generation whose plans hold only
    // some bands leaves the others out before any bypass line is logged for them.
    virtual bool IsTestCaseOutsideWalk(const LteNsftBaseTestCase&) const { return false; }
    // Whether the walk logs its trial of each case (the arrange line and the plan's steps and
    // time) and announces the case once it fits; false: no trial lines, and the case is
    // announced before it is placed.
    virtual bool LogsArrangeTrial() const { return true; }
    // A generation that moves the band slot on closes the slot the case sits in.
    virtual bool IsPlanClosedAfterTestCase(uint8_t /*routeGroup*/, uint8_t& /*bandSlot*/,
                                           uint8_t& /*frequencyCount*/) {
        return false;
    }
    virtual void TesterPresettngSyncTest(uint8_t bandwidthCode);
    virtual void ExecuteNsftPlan(LteNsftV2Plan& plan);
    // Without list mode: the plan's one test case measured step by step, Rx route by route,
    // then Tx route entry by route entry; its readings join the results as a list plan's would.
    virtual void ExecuteNsftPlanByInstRestriction(LteNsftV2Plan& plan);
    virtual void FillInRxTraditionalModeResults(const LteNsftV2Plan& plan);
    virtual void ExecuteNsftDutCmd(const LteNsftPlanDutRequest& request,
                                   LteNsftPlanConfirm& confirm);
    // The phone's time for a plan: 20 s a band slot.
    static unsigned int TrxNsftTimeoutMs(const LteNsftPlanDutRequest& request);
    // A plan command that failed (its result, or the confirm's status): the status lines, then
    // 4006 under `method`, the qualified name of the caller.
    [[noreturn]] void FailTrxCommand(const char* call, QUOR_RESULT result,
                                     const LteNsftPlanConfirm& confirm, const char* method);
    virtual void ApplyTxCableLossOffset(const LteNsftV2Plan& plan, LteNsftPlanTxResults& results);
    void CheckExcuteNsftPlanMcsModeSettingByBand(const LteNsftV2Plan& plan);
    void ClearNsftArrangement();
    // The phone's default Rx antennas: both paths, the main path alone when the diversity
    // check is skipped. True when the phone took them.
    virtual bool SetRxDefaultAntMask_r();

    // The last plan arranged (its map names the test case of each entry); none before a run.
    const LteNsftV2Plan* LastPlan() const { return m_plan.get(); }
    bool RxOnlyBandSeen() const { return m_rxOnlyBandSeen; }

    const LteNsftV2InstLimits& InstLimits() const { return m_instLimits; }
    const LteNsftV2Config& V2Config() const { return m_v2; }
    const LteCompensationRouteTable& TxType1Routes() const { return m_txRoutes; }
    const LteCompensationRouteTable& RxType1Routes() const { return m_rxRoutes; }
    const LteRouteFlags& RouteFlags() const { return m_routeFlags; }

    // The checks over the results below. StartCheck fails 4000 when any value failed; a
    // result list out of step with the test cases fails 3000.
    void StartCheck() override;
    bool StartRxCheck() override;
    virtual bool StartTxCheck();
    // The Tx check without its opening line: every measured bandwidth's results.
    bool TxCheckEveryBandwidth();
    // The results of the run in test-case and bandwidth order (list-mode plans and step-by-step
    // runs append alike); the traditional Rx list holds the Rx-only bands' readings.
    std::vector<LteNsftTxResult>& TxV2Results() { return m_v2TxResults; }
    std::vector<LteNsftRxResult>& RxV2Results() { return m_v2RxResults; }
    std::vector<LteNsftRxResult>& RxTraditionalResults() { return m_rxTraditionalResults; }
    const std::vector<LteNsftTxResult>& TxV2Results() const { return m_v2TxResults; }
    const std::vector<LteNsftRxResult>& RxV2Results() const { return m_v2RxResults; }
    const std::vector<LteNsftRxResult>& RxTraditionalResults() const {
        return m_rxTraditionalResults;
    }
    void SetRxOnlyBandSeen(bool seen) { m_rxOnlyBandSeen = seen; }

    // Step mode, Rx (lte_nsft_v2_step.cc): every Rx route of the case's band (at most the
    // eight a result holds), step by step, one record appended to the traditional Rx list.
    virtual void StartRxTraditionalTest(const LteNsftBaseTestCase& testCase);
    // That walk without its opening line, for a generation that walks a case's routes under a
    // name of its own.
    void MeasureRxRoutes(const LteNsftBaseTestCase& testCase);
    // Hooks of the step-mode Rx route walk: the routes of a band it may visit at most, a route
    // that does not hear the case's downlink (its entry keeps route and step count, nothing is
    // sent for it), and the route's readings once its steps are measured.
    virtual size_t RxTraditionalRouteLimit() const { return kLteCompensationRoutes; }
    // Whether a sync-free receiver test keeps the phone's RSSI per resource block (the V2, V3
    // and traditional V7 generations do; V5 always takes it over the bandwidth).
    virtual bool KeepsSyncFreeRssiPerResourceBlock() const { return true; }
    virtual bool IsRxRouteBypassed(const LteNsftBaseTestCase&, uint16_t) { return false; }
    virtual void RxRouteMeasured(const LteNsftBaseTestCase&, LteNsftTrxRouteBlock&) {}
    // Before a route's steps are sent (a generation that switches ports per route does so).
    virtual void PrepareRxRoute(const LteNsftBaseTestCase&, uint16_t) {}
    // The downlink-only bands' cases, after every bandwidth.
    virtual void StartRxOnlyBandTest();
    // The class that names the placement line, the downlink-only band test and the step-mode Rx
    // lines in the log, and whether the routes a case takes (`BandInfo`) log the frequency
    // entry's line themselves. None: this class's own name.
    virtual const char* ListStepOwner() const { return nullptr; }
    // The class that names a case's placement line and the routes its frequency entry leaves
    // out (the list lines' class unless a generation arranges its own way).
    virtual const char* PlacementOwner() const { return ListStepOwner(); }
    // The class that names the step-mode Rx walk's lines and failures: the list lines' class,
    // else this one. A generation whose own walk runs on this code names itself here.
    virtual const char* RxStepOwner() const {
        return ListStepOwner() != nullptr ? ListStepOwner() : "CLteNsftV2Class";
    }
    // A step-mode plan's execution line, naming the class that runs it (this one here).
    virtual const char* StepPlanLine() const {
        return "CLteNsftV2Class::ExecuteNsftPlanByInstRestriction()";
    }
    // The lines a generation logs as an Rx step begins, whether or not it is measured (`checked`
    // false: no check asks for it); none here.
    virtual void LogRxStepStart(const LteNsftBaseTestCase&, uint32_t, bool) {}
    // The line before the failure of a step whose reports never completed.
    virtual void LogRxStepIncomplete();
    // The lines of a step-mode Rx record as it joins the results: its head (the entry's Tx and
    // the Rx bandwidth, the case), then a step's of each route with its readings.
    virtual void LogRxTraditionalHead(const LteNsftRxResult& record,
                                      const LteNsftTrxFrequency& entry);
    virtual void LogRxTraditionalStep(const LteNsftRxResult& record,
                                      const LteNsftTrxFrequency& entry,
                                      const LteNsftTrxRouteBlock& block, size_t step);
    // A step-mode Rx step's downlink level, set on the instrument and its answer checked; a
    // generation with a failure code of its own for it overrides.
    virtual void ChangeRxStepCellPower(double powerDbm);
    // The line a generation logs before each step of a route in step mode (none here).
    virtual void LogRxRouteStep(const LteNsftBaseTestCase&, uint16_t, uint32_t, double) {}
    // The frequency-entry lines of a placed test case, after its placement and band lines.
    virtual void LogPlacedFrequencyEntry(const LteNsftBaseTestCase& testCase);
    // The class whose check lines ("QUORCalibrationLibrary::<class>::StartCheck()" and the
    // like) a derived generation logs in place of this class's own; none for this class.
    virtual const char* CheckOwner() const { return nullptr; }
    // The class that names the Rx list check's failures (the check lines' class unless a
    // generation has its own form of that check).
    virtual const char* RxListCheckOwner() const { return CheckOwner(); }
    // The report and log lines of a case judged by the Rx list check (its downlink bandwidth
    // and the Tx bandwidth `txBandwidthCode` it was measured at).
    virtual void ReportRxListCase(const LteNsftBaseTestCase& testCase, uint8_t txBandwidthCode);
    using CLteNsftClass::DutRxTestCaseSyncTest;
    virtual void DutRxTestCaseSyncTest(const LteNsftBaseTestCase& testCase, bool path0, bool path1,
                                       uint16_t route);
    void RunRxTest(const LteNsftBaseTestCase& testCase, uint32_t step, LteNsftRxStepResult& result,
                   double powerDbm, uint16_t route);
    void RunSberTest(const LteNsftBaseTestCase& testCase, uint32_t step,
                     LteNsftRxStepResult& result, uint16_t route);
    // The phone's BLER counters reset before a step's reports: 4010 when it refuses, `detail`
    // naming the case and route and `method` the step's owner.
    void ResetRxCounters(const std::string& detail, const char* method);
    // The phone's mixed Rx reports of a step read until `store` takes one that completes the
    // step: 4011 when a read fails, 4012 after ten reads, `detail` naming the case and route and
    // `method` the step's owner.
    void ReadSberReports(const std::function<bool(const LteMixRxCaV2Report&)>& store,
                         const std::string& detail, const char* method);
    // The cable-loss offsets a step-mode Rx step's main and diversity readings are raised by,
    // asked once a step before its reports: this generation's per-port offsets of the case's
    // band and downlink, none on a two-port station.
    virtual void RxStepCableLoss(const LteNsftBaseTestCase& testCase, uint16_t route,
                                 double& mainDb, double& diversityDb);
    // The phone's mixed Rx test of one route, started and read; a non-zero result is logged
    // here and judged by the caller.
    virtual QUOR_RESULT StartMixRx(const LteMixRxCaV2Request& request);
    virtual QUOR_RESULT GetMixRxReport(LteMixRxCaV2Report& report);
    // False when the report carries no sample (nothing stored then).
    virtual bool ProcessMixRxReport(const LteMixRxCaV2Report& report, double mainOffsetDb,
                                    double diversityOffsetDb, uint8_t bandwidth,
                                    LteNsftRxStepResult& result);
    bool IsSberReportComplete(const LteMixRxCaV2Report& report) const;
    bool IsRxStepChecked(const LteNsftBaseTestCase& testCase, uint32_t step) const;

    // Step mode, Tx (lte_nsft_v2_tx_step.cc): every Tx route entry of the plan's frequency
    // entries, one PUSCH and one measurement a step, a result block per route entry appended to
    // the traditional Tx list.
    virtual void StartTxTraditionalTest(const LteNsftV2Plan& plan);
    // The traditional Tx list's blocks, in plan order, into the Tx results as a list plan's
    // fetch would fill them; the list is emptied.
    void FillInTxTraditionalModeResults(const LteNsftV2Plan& plan);
    // Before a step-mode run sends anything: every case with an uplink to test has a downlink
    // its Tx steps can synchronise to, else 1002 naming its band.
    void CheckTxStepDownlinks();
    const std::vector<LteNsftTxResultBlock>& TxTraditionalResults() const {
        return m_txTraditionalResults;
    }

  protected:
    // A step's downlink level set as `ChangeRxStepCellPower` does; any failure of it becomes
    // 5006 without detail, named by the Rx walk's owner.
    void ChangeRxStepCellPowerOr5006(double powerDbm);
    // A mixed Rx report averaged into `result`: every path's RSRQ, RSRP and RSSI raised by its
    // offset, of the paths `paths` names (bit 0 main, bit 1 diversity; the other's figures are
    // left as they are), the CRC counts copied, and logged by `resultLine`. False when the
    // report carries no sample (nothing stored, the line naming `owner`). The RSSI is taken
    // over the whole bandwidth unless `wholeBandwidthRssi` is false.
    bool StoreMixRxReport(const LteMixRxCaV2Report& report, double mainOffsetDb,
                          double diversityOffsetDb, uint8_t bandwidth, LteNsftRxStepResult& result,
                          uint8_t paths, const char* resultLine, const char* owner,
                          bool wholeBandwidthRssi = true);
    // The instrument's settings record as read, for the generations that take more of it.
    virtual void TakeSpecificSettings(const LteNsftSpecificSettings& /*settings*/) {}
    // The Tx and Rx ports and their cable loss for the plan's first band.
    virtual void SwitchPlanPorts(LteNsftV2Plan& plan);
    // Whether the plan's Tx steps are measured and kept (a plan for another path may not be).
    virtual bool PlanMeasuresTx() const { return true; }
    // An executed list plan's figures (the Tx ones with their cable-loss offsets) into the
    // result lists.
    virtual void FillInListModeResults(const LteNsftV2Plan& plan, const LteNsftPlanConfirm& confirm,
                                       const LteNsftPlanTxResults& results);
    // The failure of `method` of class `owner`, logged under its qualified name.
    [[noreturn]] void FailList(int32_t code, const std::string& detail, const char* method,
                               const char* owner = "CLteNsftV2Class");
    // The run of StartTest between its opening line and its last stop check: the results of a
    // former run dropped, every measured bandwidth, then the downlink-only bands.
    void RunTrxTests();
    // A step-mode plan's Rx records into the results, without the opening line.
    void FillRxTraditionalRecords(const LteNsftV2Plan& plan);
    // The Tx half of the fill: the plan's Tx results into the Tx list, logged.
    void FillInTxListPart(const LteNsftV2Plan& plan, const LteNsftPlanTxResults& results);
    // The list keys of "LTE NSFT Common Settings" over the instrument's limits.
    void ReadListKeys();
    // Every measured step of the Tx route entry at position `route` raised by the offset.
    void AddTxPowerOffset(LteNsftTxResultBlock& block, size_t route, double offset);
    // The routes a test case takes into its plan entry: its band's type-1 routes.
    virtual LteNsftV2BandInfo BandInfo(const LteNsftBaseTestCase& testCase);
    // Whether test cases share a plan: asked for, and the instrument runs lists.
    bool Combining() const;
    // The plan's limits, timing and keys for one measured bandwidth (code).
    LteNsftV2PlanSettings PlanSettings(uint8_t bandwidthCode) const;
    // True when a placement closes the plan (no room, another duplex, over a limit); a Tx
    // power beyond the plan's field, or a case that alone exceeds a limit, fails 3000.
    bool ClosesPlan(const LteNsftV2PlaceResult& placed, const LteNsftBaseTestCase& testCase,
                    bool wasEmpty);
    // The plan's steps and time against the instrument's limits, logged.
    void LogPlanAccounting(const LteNsftV2Plan& plan) const;
    void LogPlanAccounting(const LteNsftV2Accounting& accounting) const;
    // The lines of a list plan's fill, entry by entry in plan order: the Tx results' bandwidth
    // and case, the Rx records' bandwidths and case, then per route and step the phone's
    // readings as received and as stored. The form names the class and the multi-port main
    // path. The V5 form names its own class and logs the case line before the bandwidth line.
    enum class ListFillLog { kV2, kV5, kMultiPortMain };
    void LogTxListFill(const LteNsftV2Plan& plan, const char* className) const;
    void LogRxListFill(const LteNsftV2Plan& plan, const LteNsftPlanConfirm& confirm,
                       const std::vector<LteNsftRxResult>& stored, size_t from,
                       ListFillLog form) const;

    LteNsftV2InstLimits m_instLimits;
    LteNsftV2Config m_v2;
    LteCompensationRouteTable m_txRoutes{};
    LteCompensationRouteTable m_rxRoutes{};
    LteRouteFlags m_routeFlags{};
    LteNsftV2BandRouteCounts m_routeCounts;
    uint8_t m_fddRouteSwitchGap = 5;
    uint8_t m_tddRouteSwitchGap = 10;
    std::unique_ptr<LteNsftV2Plan> m_plan;
    size_t m_currentTestCase = 0;
    bool m_rxOnlyBandSeen = false;
    bool m_twoPort = false;

    // Whether the case is measured at common bandwidth b (its index): the one answer the plan
    // and every check ask, so a case left out at b is neither arranged nor judged there.
    virtual bool IsTestCaseBandwidth(const LteNsftBaseTestCase& testCase, uint8_t b) const;
    // The same answer for a bandwidth named by its code (one the common Rx setting names).
    bool TestsBandwidthCode(const LteNsftBaseTestCase& testCase, uint8_t code) const;
    // Checks.
    void StartRxListModeCheck(bool& fail);
    virtual void StartRxListModeCheckByTxBandWidth(uint8_t b, size_t& next, bool& fail);
    virtual void StartTraditionalRxTestCheck(bool& fail);
    virtual void CheckRxResultByRoute(const LteNsftBaseTestCase& testCase,
                                      const LteNsftRxResult& result, bool& fail);
    // Route block `route` of the record, step by step.
    void CheckRxRouteSteps(const LteNsftBaseTestCase& testCase, const LteNsftRxResult& result,
                           size_t route, bool& fail);
    // The report rows of step s of route block `route` of the record.
    virtual std::vector<lte_nsft_v2::CheckEntry> RxStepCheckRows(
        const LteNsftBaseTestCase& testCase, const LteNsftRxResult& result, size_t route,
        uint32_t step) const;
    void StartTxCheckByTxBandWidth(uint8_t b, size_t& next, bool& fail);
    // Whether a Tx route entry's rows carry its route (else only its "Tx Route" line names it).
    virtual bool TxRowsCarryRoute() const { return false; }
    // The report rows of step s of Tx route entry `route` of the record.
    virtual std::vector<lte_nsft_v2::CheckEntry> TxStepCheckRows(
        const LteNsftBaseTestCase& testCase, const LteNsftTxResult& result, size_t route,
        uint8_t bandwidth, uint8_t step) const;
    // Labels a Tx route's rows, and a step's, beyond the route and power step.
    virtual void LabelTxRoute(uint16_t) {}
    virtual void LabelTxStep(const LteNsftBaseTestCase&, uint8_t) {}
    // The reference power a Tx step's rows are labelled with: the configured one here.
    virtual void LabelTxStepPower(const LteNsftBaseTestCase& testCase, uint16_t route,
                                  uint8_t bandwidth, uint8_t step);
    virtual void CheckTxResultByRoute(const LteNsftBaseTestCase& testCase,
                                      const LteNsftTxResult& result, uint8_t bandwidth, bool& fail);
    void ReportTxRoutePath(const LteNsftBaseTestCase& testCase, const LteNsftTxResult& result,
                           bool& fail);

    std::vector<LteNsftTxResult> m_v2TxResults;
    std::vector<LteNsftRxResult> m_v2RxResults;
    std::vector<LteNsftRxResult> m_rxTraditionalResults;
    std::vector<LteNsftTxResultBlock> m_txTraditionalResults;

  private:
    // One Tx route entry of a frequency entry measured step by step into its result block.
    void RunTxTraditionalRoute(const LteNsftBaseTestCase& testCase,
                               const LteNsftTrxFrequency& entry, const LteNsftTrxTxRoute& route,
                               uint16_t downlink, LteNsftTxResultBlock& block);
    const LteNsftBaseTestCase& PlannedTestCase(uint16_t number, const char* method);
    uint16_t TxStepDownlinkOf(const LteNsftBaseTestCase& testCase);
    // Writes check entries in order; false when any failed.
    bool WriteChecks(const std::vector<lte_nsft_v2::CheckEntry>& entries);
    // Whether case tc has a result to judge at bandwidth b (not a downlink-only band, measured
    // there); 3000 when it should have one and the list has ended.
    bool JudgedAt(const LteNsftBaseTestCase& testCase, uint8_t b, size_t next, size_t results,
                  const char* list, const char* method);
    // 3000 when the result belongs to another case or bandwidth.
    void ExpectResultOf(const LteNsftBaseTestCase& testCase, uint8_t b, uint16_t index,
                        uint8_t bandwidth, const char* list, const char* method);
    [[noreturn]] void FailCheck(int32_t code, const std::string& detail, const char* method);
    // `method`: the qualified name a failure line starts with.
    uint8_t BandSlot(uint16_t band, const char* format, uint16_t count, const char* method);
    void ReadRoutes(uint32_t type, LteCompensationRouteTable& table, const char* failure,
                    const char* method);
};

}  // namespace QUORCalibrationLibrary
