#pragma once
// CLteTradNsftV5MultiPortClass: the step-by-step LTE test of phone generation 4 for a fixture
// whose routes reach the instrument through several car kits, each wired to a port of its own.
// Each Tx route is measured step by step on its own car kit's port (the downlink that keeps the
// phone synchronised goes through the same car kit); each Rx route is measured as the
// multi-port list test does it, both paths at once with the downlink broadcast to their car
// kits' ports, or each path in a pass of its own. Every path the run will use is mapped to its
// car kit first: a path without one fails 4005 before anything is sent.

#include <cstdint>
#include <vector>

#include "nsft/lte/lte_nsft_mp_v5_rx_run.h"
#include "nsft/lte/lte_trad_nsft_v5_class.h"

namespace QUORCalibrationLibrary {

class CLteTradNsftV5MultiPortClass : public CLteTradNsftV5Class {
  public:
    CLteTradNsftV5MultiPortClass(IItemHandle* owner, uint32_t handleId, bool twoPortNsft = false,
                                 bool constructVirtualBases = true);

    const char* GetClassName() const override { return "CLteTradNsftV5MultiPortClass"; }

    // The traditional V5 configuration and the broadcast setting.
    void ParseNsftConfig() override;
    // Each test case's Rx runs every route of its band itself: a route segment copied into a
    // test case of its own would measure the same routes again, and its Tx result, which the
    // check passes by, would put the check's walk out of step (3000 for a sound CFG).
    void ArrangeExtraTestcase(LteNsftBaseTestCase&) override {}

    // The car kits of every path the run's halves use, then the traditional Tx and Rx tests.
    void StartTest() override;

    using CLteTradNsftV5Class::StartTxTest;
    void StartTxTest() override;
    // The ports follow each route's car kit instead of the test case's band.
    void SwitchTxTestCasePorts(const LteNsftBaseTestCase&) override {}
    // The band's first eight Tx routes, each on its own car kit's ports with their cable loss.
    void ExecuteTraditionalTxTest(const LteNsftBaseTestCase& testCase, size_t b,
                                  LteNsftTxResult& record) override;

    void StartRxTest() override;
    void StartRxTraditionalTest(const LteNsftBaseTestCase& testCase) override;
    void RxTestByRouteAndCarkit(const LteNsftBaseTestCase& testCase, uint16_t route);
    void RxmRxdTestRunSeparately(const LteNsftBaseTestCase& testCase, uint16_t route,
                                 LteNsftV5RxRouteReport& record);
    void RxmRxdTestRunMerged(const LteNsftBaseTestCase& testCase, uint16_t route,
                             LteNsftV5RxRouteReport& record);
    void SwitchRxPortBroadcast(uint16_t band, uint16_t route);
    // The delegator's multi-port Rx check over the route records; true when any value failed.
    bool StartRxCheck() override;

    // The Rx route records of each test case, in test-case order.
    const std::vector<std::vector<LteNsftV5RxRouteReport>>& RxRouteRecords() const {
        return m_rx.Records();
    }
    bool RxPortBroadcastDisabled() const { return m_rx.BroadcastDisabled(); }

  protected:
    void TakeSpecificSettings(const LteNsftSpecificSettings& settings) override;

  private:
    // Every Tx path of the measured routes and every Rx path of the band's Rx routes.
    void CheckCarkits();

    LteNsftMpV5RxRun m_rx;
};

}  // namespace QUORCalibrationLibrary
