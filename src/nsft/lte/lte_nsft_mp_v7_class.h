#pragma once
// CLteNsftV7MultiPortClass: the list-mode LTE test of phone generations 5 and 6 on a fixture of
// car kits, each wired to an instrument port of its own. Unlike the generation-4 multi-port
// test it measures Rx in the list plans too, in phases: phase 0 measures each Tx car kit's Tx
// routes with, in the same plans, the Rx routes whose main path lies on that car kit (or,
// when the downlink can be broadcast to several ports, every Rx route of the band on both
// paths); phase 1 the Rx main paths of the other car kits and phase 2 the Rx diversity paths,
// each behind a placeholder Tx route that only keeps the phone transmitting. A step holds at
// most eight Tx and eight Rx routes of one test case, so a case with more takes several steps.
// Test cases that list mode cannot serve (a downlink-only band, a band without a usable Rx
// route to synchronise on) are run afterwards by an owned step-mode test on the car kits'
// ports, and its route reports join the list ones. Routes whose car kit is 14 or above name
// no port and are left out. Every result goes into the route report list of the test cases as
// the LTE NSFT engine reads them, one record per case and segment; the engine folds the
// segments, judges the list and retries its failed steps.

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "nsft/lte/lte_nsft_mp_v5_class.h"
#include "nsft/lte/lte_nsft_mp_v7_rules.h"
#include "nsft/lte/lte_nsft_test_case.h"

namespace QUORCalibrationLibrary {

// Where one step of an executed plan came from: its place in the plan (band slot, frequency
// entry), its test case, and the routes it measures.
struct LteNsftMpV7Step {
    size_t slot = 0;
    size_t entry = 0;
    size_t caseIndex = 0;
    bool dummyTx = false;  // the Tx route only keeps the phone transmitting
    bool dummyRx = false;  // the Rx route only keeps the phone synchronised
    uint8_t rxPathMask = 0;
    // The car kit the plan's ports are switched by: in phase 0 the Rx main car kit of the
    // step's first Rx route, in the Rx phases the Tx car kit of its first Tx route.
    uint8_t portCarkit = 0;
    std::vector<uint16_t> rxRoutes;
    // With broadcast, per Rx route: the paths whose car kit is usable.
    std::vector<uint8_t> rxRouteMasks;
};

class CLteTradNsftV7Class;
struct LteNsftTestCase;
struct LteNsftTxRouteReport;

// A test case phase 0 could not synchronise at one Tx car kit: its Tx routes of that car kit,
// and the Rx routes whose main path is on it (those the Tx car kit's plans would have carried),
// go to step mode.
struct LteNsftMpV7TraditionalRecord {
    size_t caseIndex = 0;
    uint16_t testCaseNumber = 0;
    uint16_t segment = 0;
    std::vector<uint16_t> txRoutes;
    std::vector<uint16_t> rxRoutes;
};

class CLteNsftV7MultiPortClass : public CLteNsftV5MultiPortClass {
  public:
    CLteNsftV7MultiPortClass(IItemHandle* owner, uint32_t handleId, bool twoPortNsft = false,
                             bool constructVirtualBases = true);
    ~CLteNsftV7MultiPortClass() override;

    const char* GetClassName() const override { return "CLteNsftV7MultiPortClass"; }

    // The V5 multi-port configuration, the phone's route switch times, then what list mode
    // cannot run: an EVM kind other than 0, a test-case number the plans cannot name,
    // separate Rx main and diversity powers (4004), a per-step MCS other than the case's;
    // last the step-mode test's own configuration.
    void ParseNsftConfig() override;
    void CheckListModeSupportPowerStep();
    // The routes as the phone's generation lists them (ParseRoutesOfGeneration).
    void ParseTrxCaInfoForTxRoute() override;
    void ParseTrxCaInfoForRxRoute() override;

    // The phases over every measured bandwidth, the list mode stopped, then the test cases
    // left to step mode. The results of a former run go first.
    void StartTest() override;
    void TrxTestByBandWidth(size_t bandwidthIndex) override;
    void TrxTestByCarkit(size_t bandwidthIndex, const LteNsftMpCarkitCombination& combination);
    // Arranges one plan from the current test case on and executes it.
    void TrxTestByTestCase(size_t bandwidthIndex) override;
    void ExecuteNsftPlan(LteNsftV2Plan& plan) override;
    // Without list mode: the plan's steps measured in step mode, filed as a list plan's.
    void ExecuteNsftPlanByInstRestriction(LteNsftV2Plan& plan) override;
    // The downlink-only test cases (once per Rx bandwidth) and the traditional records, merged
    // per test case, run by the step-mode test; its reports then join this test's.
    void StartTRxTradTest();
    void RunTraditionalPhase(std::vector<LteNsftTestCase>& list);
    // The step-mode reports of `source`, Rx then Tx, added to the records of the same test-case
    // number and segment.
    void CopyRxReport(const std::vector<LteNsftTestCase>& source);
    void StopListMode();
    // The route reports in route order, the segments of each case folded into one record, then
    // the engine's Rx and Tx checks of the folded list (4000 when a step failed); a case that
    // should have a Tx result at a bandwidth and has none fails 3000, unless the Bypass Setting
    // takes the car kit of each of its Tx routes.
    void StartCheck() override;
    // Each record's Tx and Rx route reports in ascending route order.
    void SortTestCaseRouteReport();
    // With "NSFT Retry Count By Step" above 0, up to that many times: the engine collects the
    // failed steps of the report list, the owned step-mode test measures them again, and each
    // failed step takes the retry's reading when it passes; the final verdict is StartCheck's
    // on the records the retries left.
    void StartRetry() override;
    void CheckAndRetry(uint32_t retryCount);

    uint32_t TestState() const { return m_testState; }
    bool BroadcastOn() const { return m_broadcast; }
    uint8_t FddRouteSwitchTimeMs() const { return m_fddRouteSwitchTimeMs; }
    uint8_t TddRouteSwitchTimeMs() const { return m_tddRouteSwitchTimeMs; }
    uint32_t OtfcFddTxStepOffsetMs() const { return m_otfcFddTxStepOffsetMs; }
    uint32_t OtfcTddTxStepOffsetMs() const { return m_otfcTddTxStepOffsetMs; }
    // The test cases (their positions) of the last run's traditional list, in list order.
    const std::vector<uint16_t>& TraditionalCases() const { return m_traditionalCases; }
    const std::vector<LteNsftMpV7TraditionalRecord>& TraditionalRecords() const {
        return m_traditionalRecords;
    }
    CLteTradNsftV7Class& TraditionalTester() { return *m_traditional; }
    // The test cases as the delegator reads them, one record per case and segment, each with
    // the Tx and Rx route reports the plans and the step-mode test filed into it.
    const std::vector<LteNsftTestCase>& ReportList() const { return m_reportList; }
    const LteNsftMpV7RouteMaps& RouteMaps() const { return m_routeMaps; }

  protected:
    void SwitchPlanPorts(LteNsftV2Plan& plan) override;

  private:
    // Step mode (lte_nsft_mp_v7_inst_restriction.cc): the plan's Rx steps into a confirm and
    // its Tx steps into a fetch, laid out as a list plan's; one Rx step's reading as the phone
    // reports it.
    void MeasurePlanRxInStepMode(const LteNsftV2Plan& plan, LteNsftPlanConfirm& confirm);
    void MeasurePlanTxInStepMode(const LteNsftV2Plan& plan, LteNsftPlanTxResults& results);
    void ReadRxStepInStepMode(const LteNsftBaseTestCase& testCase, uint16_t route, uint8_t paths,
                              double powerDbm, LteNsftRxStepResult& result);
    // A case the step-mode reader cut into several segments gets a test case of its own per
    // later segment (same number, that segment's Tx and Rx steps), so each segment is measured,
    // filed into its own record and judged with the others.
    void TakeLaterSegments();
    // The test case holding a case's segment; null when there is none.
    const LteNsftBaseTestCase* SegmentCaseOf(uint16_t number, uint16_t segment) const;
    // A case listing its downlink powers by kind has its Rx steps laid out as the list-mode
    // mixed strategy does (RSSI steps, then BER, then mixed ones), the record's five at most;
    // its plans send those powers and the check judges each step by its kind.
    void LayOutRxStepsByKind();
    // The route maps of the test cases' bands, logged car kit by car kit.
    void RemapTestRouteByCarkit();
    // With broadcast: none of the case's remaining routes covers its frequency; they are
    // consumed.
    bool IsTestCaseSkipByPartialFrequency(const LteNsftBaseTestCase& testCase);
    bool CarkitUsable(uint8_t carkit) const;
    // The case's band has Tx routes and the Bypass Setting takes each one's car kit.
    bool TxCarkitsBypassed(const LteNsftBaseTestCase& testCase) const;
    // True when the band has Tx routes and none of them can send at the case's uplink.
    bool TxRoutesMissUplink(const LteNsftBaseTestCase& testCase);
    // The step-mode test's check of `list` at this test's Rx and Tx bandwidths; `when` names the
    // check in its log lines.
    bool CheckList(std::vector<LteNsftTestCase>& list, const char* when);
    void CheckEveryTxCaseMeasured();
    // The routes of the band's table whose path (0 Tx, 1 Rx main, 2 Rx diversity) lies on the
    // car kit; the band's whole Rx table for `kAnyCarkit`.
    std::vector<uint16_t> RoutesOn(uint16_t band, uint8_t path, uint8_t carkit) const;
    uint8_t PhaseBandwidthCode(size_t bandwidthIndex) const;
    // The first six bandwidth codes of a measured list.
    static std::vector<uint8_t> FirstSix(const std::vector<uint8_t>& codes);
    // Whether the Tx phase ran plans at this code, hearing the Rx main paths of its car kits.
    bool RxMeasuredWithTx(uint8_t code) const;
    // The current case's routes in this phase and car kit, from their first.
    void UpdateRouteRemainders(const LteNsftBaseTestCase& testCase);
    // The Rx routes this phase lists for the band on its car kit without broadcast, whatever the
    // case's Rx power steps.
    std::vector<uint16_t> PhaseRxRoutes(uint16_t band) const;
    // The line naming where the step's Rx routes come from.
    void LogRxArrangement(uint16_t band, bool routesLeft) const;
    void NextTestCase();
    // 3000 "testBandIndex" for a band whose index is 64 or more.
    void CheckSyncBand(uint16_t band, const char* method) const;
    bool FindTxSyncRoute(uint16_t band, uint16_t& route) const;
    // The name a route's log lines give it (the phone generation's test-path text).
    std::string RoutePathText(bool isRx, uint16_t route);
    bool FindRxmSyncRoute(uint16_t band, uint16_t& route) const;
    bool IsTestCaseTestableOnCarkit(const LteNsftBaseTestCase& testCase) const;
    void SwitchBroadcastRxPorts(uint16_t band, const LteNsftV2Plan& plan);
    void FillInTxListModeResults(const LteNsftV2Plan& plan, const LteNsftPlanTxResults& results);
    void FillInRxListModeResults(const LteNsftV2Plan& plan, const LteNsftPlanConfirm& confirm);
    // The report list read afresh, each arranged test case given the record of its number and
    // segment.
    void BuildReportList();
    // The record of the arranged test case at `caseIndex`; null when the list has none.
    LteNsftTestCase* RecordOf(size_t caseIndex);
    // 3000 for a plan step whose test case has no record.
    [[noreturn]] void FailNoRecord(uint16_t number, const char* method);
    // The step-mode reports given their car kits' own cable offsets, as the list readings take.
    void AddCarkitOffsets(LteNsftTestCase& c);
    // The Rx cable-loss offset of the route path's car kit; 0 for a path without one.
    double RxCarkitOffsetDb(const LteNsftBaseTestCase& testCase, uint16_t route, uint8_t path);
    [[noreturn]] void Fail(int32_t code, const std::string& detail, const char* method);

    uint32_t m_testState = kLteNsftMpV7StateTx;
    bool m_broadcast = false;
    // Every Rx bandwidth is one of the Tx ones: broadcast may measure Rx beside Tx.
    bool m_rxWithTx = false;
    // The Rx measured bandwidths (codes), at most six.
    std::vector<uint8_t> m_rxBandwidths;
    // The bandwidth code of the plans of the current phase.
    uint8_t m_phaseCode = 0;
    uint8_t m_fddRouteSwitchTimeMs = 10;
    uint8_t m_tddRouteSwitchTimeMs = 10;
    uint32_t m_otfcFddTxStepOffsetMs = 25;
    uint32_t m_otfcTddTxStepOffsetMs = 30;
    // The bands whose Rx routes still wait for their broadcast pass at this bandwidth.
    std::map<uint16_t, bool> m_broadcastPending;
    // The current case's routes of this phase and how far the plans have taken them.
    std::vector<uint16_t> m_caseTx, m_caseRx;
    size_t m_txNext = 0, m_rxNext = 0;
    uint8_t m_caseRxMask = 0;
    // The steps of the plan being arranged.
    std::vector<LteNsftMpV7Step> m_steps;
    // Per test case: its Rx steps by kind; empty for a case of one mixed list.
    std::vector<std::vector<LteNsftRxStepKey>> m_rxStepsByKind;
    // Per test case: the segment of the case it holds.
    std::vector<uint16_t> m_caseSegments;
    std::vector<uint16_t> m_traditionalCases;
    std::vector<LteNsftMpV7TraditionalRecord> m_traditionalRecords;
    std::vector<LteNsftTestCase> m_reportList;
    // Per test case (its position): its record in the report list.
    std::vector<size_t> m_caseRecords;
    LteNsftMpV7RouteMaps m_routeMaps;
    std::unique_ptr<CLteTradNsftV7Class> m_traditional;
};

}  // namespace QUORCalibrationLibrary
