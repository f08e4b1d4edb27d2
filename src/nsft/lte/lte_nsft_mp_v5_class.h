#pragma once
// CLteNsftV5MultiPortClass: the V5 list-mode LTE test for a fixture whose routes reach the
// instrument through several car kits, each wired to a port of its own. Every route's Tx, Rx
// main and Rx diversity path is first mapped to its car kit (a path without one fails 4005
// before anything is measured); each measured bandwidth then runs the list plans once per Tx
// car kit, with only the test cases and routes that car kit serves, on its ports; the partial
// Tx results of the car-kit runs are merged per test case for the inherited Tx checks. Rx is
// measured afterwards route by route: both paths at once with the downlink broadcast to their
// two car kits' ports, or each path in a pass of its own on its car kit's port.

#include <cstdint>
#include <vector>

#include "nsft/lte/lte_nsft_delegator_v5_records.h"
#include "nsft/lte/lte_nsft_mp_v5_rules.h"
#include "nsft/lte/lte_nsft_mp_v5_rx_run.h"
#include "nsft/lte/lte_nsft_v5_class.h"

namespace QUORCalibrationLibrary {

class CLteNsftV5MultiPortClass : public CLteNsftV5Class {
  public:
    CLteNsftV5MultiPortClass(IItemHandle* owner, uint32_t handleId, bool twoPortNsft = false,
                             bool constructVirtualBases = true);

    const char* GetClassName() const override { return "CLteNsftV5MultiPortClass"; }

    // The V5 configuration and the broadcast setting.
    void ParseNsftConfig() override;
    // The base's settings and the instrument's word on measuring both Rx paths at once.
    void GetInstrumentSpecificSetting() override;
    // A band's Rx routes are measured route by route: no extra test cases.
    void ArrangeExtraTestcase(LteNsftBaseTestCase&) override {}

    // Car kits, every bandwidth car kit by car kit, the merge, then Rx when the run asks for
    // it. The results of a former run (a retry) are dropped first.
    void StartTest() override;
    void TrxTestByBandWidth(size_t bandwidthIndex) override;
    void TrxTestByCarkit(size_t bandwidthIndex, const LteNsftMpCarkitCombination& combination);
    void RemapTestRouteByCarkit();
    void RemapTxRouteByCarkit(uint16_t band);
    void RemapRxRouteByCarkit(uint16_t band);

    void StartRxTest() override;
    void StartRxTraditionalTest(const LteNsftBaseTestCase& testCase) override;
    void RxTestByRouteAndCarkit(const LteNsftBaseTestCase& testCase, uint16_t route);
    void RxmRxdTestRunSeparately(const LteNsftBaseTestCase& testCase, uint16_t route,
                                 LteNsftV5RxRouteReport& record);
    void RxmRxdTestRunMerged(const LteNsftBaseTestCase& testCase, uint16_t route,
                             LteNsftV5RxRouteReport& record);
    // Both Rx paths' car-kit ports in one switch, with their cable loss.
    void SwitchRxPortBroadcast(uint16_t band, uint16_t route);
    // The delegator's multi-port Rx check over the route records; true when any value failed.
    bool StartRxCheck() override;

    const LteNsftMpCarkitRoutes& CarkitRoutes() const { return m_carkitRoutes; }
    const std::vector<LteNsftTxResult>& PendingTxResults() const { return m_pendingTx; }
    // The Rx route records of each test case, in test-case order.
    const std::vector<std::vector<LteNsftV5RxRouteReport>>& RxRouteRecords() const {
        return m_rx.Records();
    }
    bool MergedRxSupported() const { return m_rx.MergedRxSupported(); }
    bool RxPortBroadcastDisabled() const { return m_rx.BroadcastDisabled(); }

  protected:
    // Only a test case with a Tx route on the car kit in force goes into its plans.
    bool NeedArrangeTestCase(const LteNsftBaseTestCase& testCase) override;
    // The V5 routes, the Tx ones kept to the car kit in force, the first Rx route alone.
    LteNsftV2BandInfo BandInfo(const LteNsftBaseTestCase& testCase) override;
    const char* PlacementOwner() const override { return "CLteNsftV5MultiPortClass"; }
    // The Tx routes of the car kit in force, and the first Rx route of the case's segment.
    bool LogsRouteBypass(const LteNsftBaseTestCase& testCase, bool rx, uint16_t route) override;
    void SwitchPlanPorts(LteNsftV2Plan& plan) override;
    // The plan's Tx results become partial results; Rx is measured by route afterwards.
    void FillInListModeResults(const LteNsftV2Plan& plan, const LteNsftPlanConfirm& confirm,
                               const LteNsftPlanTxResults& results) override;
    void TakeSpecificSettings(const LteNsftSpecificSettings& settings) override;

    // The multi-port V7 test runs its own phases over the same car-kit walk and records.
    LteNsftMpCarkitRoutes m_carkitRoutes;
    std::vector<LteNsftMpCarkitCombination> m_combinations;
    LteNsftMpCarkitCombination m_current;
    std::vector<LteNsftTxResult> m_pendingTx;
    LteNsftMpV5RxRun m_rx;

  private:
    // Each route of the band's table, at most the 20 the arrangement visits.
    template <typename Visit>
    void ForBandRoutes(const LteCompensationRouteTable& table, uint16_t band, Visit visit);
    // The car kit of the route's path; 4005 naming the route when it has none.
    uint8_t CarkitOf(uint16_t route, uint8_t path, const char* method, const char* what);
    void MergePendingTxResults();
};

}  // namespace QUORCalibrationLibrary
