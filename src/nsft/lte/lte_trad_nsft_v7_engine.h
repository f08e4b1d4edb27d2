#pragma once
// What the LTE traditional NSFT V7 test asks of the LTE NSFT engine (the delegator): the
// common switches, the test cases with their routes, the route tables and the route
// questions, the limits and the Tx check, the segment merge and the step retry. The engine's
// own records stay behind this wall, so that the step-mode classes' records and the engine's
// never meet in one translation unit.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "foundation/status/quor_status.h"
#include "handle_view/item_handle_view.h"
#include "nsft/lte/lte_nsft_step_retry.h"
#include "nsft/lte/lte_nsft_test_case.h"
#include "target/mmrf_rf_v7_cap_class.h"

namespace QUORCalibrationLibrary {

class CLteNsftDelegator;
class ReportManager;
class CLteNsftCfgCompatibilityAgent;
class CMmrfAdjustedTxPowerAgent;
class CMmrfNsftRouteAgent;
class NsftFeatureManager;

struct LteTradNsftV7Switches {
    bool mprMode = false;
    uint32_t retryCountByStep = 0;
    uint8_t evmMeasurementType = 0;
    bool errorTolerantMode = false;
};

class LteTradNsftV7Engine {
  public:
    struct Agents {
        CQuorErrorStatus* status;
        CLteNsftCfgCompatibilityAgent* compatibility;
        CMmrfAdjustedTxPowerAgent* adjustedPower;
        CMmrfNsftRouteAgent* routes;
        NsftFeatureManager* features;
    };
    LteTradNsftV7Engine(IItemHandle* owner, uint32_t handleId, const Agents& agents);
    ~LteTradNsftV7Engine();
    LteTradNsftV7Engine(const LteTradNsftV7Engine&) = delete;
    LteTradNsftV7Engine& operator=(const LteTradNsftV7Engine&) = delete;

    const char* ReportSection() const;
    LteTradNsftV7Switches ParseCommonConfig();
    void SetErrorInfoEnable(bool enable);
    // The route table of the direction less what the CFG bypasses; false when the phone's
    // table could not be read.
    bool ReadRouteTable(bool isRx);
    const MmrfCompensationRouteList& RouteTable(bool isRx) const {
        return isRx ? m_rxRoutes : m_txRoutes;
    }
    void ParseTestCases(std::vector<LteNsftTestCase>& list, int count);
    void SetUplinkMcsAsModulationOrders(bool orders);
    bool PseudoTrxRoutes(std::map<uint16_t, uint16_t>& table);
    void ParseCheckCriteria();
    // Judges Rx as a synchronised run does: BER, RSSI, RSRP and RSRQ checked again.
    void RestoreSynchronisedRxChecks();
    // Each case gets the routes of its band.
    void AssignRoutes(std::vector<LteNsftTestCase>& list);
    bool PrepareAdjustedTxPower(const std::vector<uint8_t>& bandwidths,
                                const std::vector<LteNsftTestCase>& list);
    bool TxToRxSyncRoute(uint16_t txRoute, uint16_t& rxRoute);
    bool SyncRxBand(uint16_t rxRoute, uint16_t& band);
    bool IsOutsidePartialBand(uint16_t frequency, uint16_t route, bool isRx);

    // The power step `step` of `testCase` is judged around at bandwidth code `bandwidth` on
    // `route`, with the target's MPR, wanted power offset and Pcmax offset; false when the
    // target gave none (the values then stay 0). `offsetsShown`: the three offsets label rows.
    struct ExpectedTxPower {
        float power = 0, mpr = 0, wantedPowerOffset = 0, pcmaxOffset = 0;
        bool offsetsShown = false;
    };
    bool ExpectedPower(const LteNsftTestCase& testCase, uint8_t bandwidth, uint16_t route,
                       uint32_t step, ExpectedTxPower& out);
    // Labels `report`'s rows that follow with the test path's attributes (the route alone on
    // a generation without them); false when the path's attributes could not be had.
    bool LabelTestPath(ReportManager& report, uint16_t path, bool isRx);
    // True when a judged Tx step failed.
    bool TxCheck(std::vector<LteNsftTestCase>& list, const std::vector<uint8_t>& bandwidths);
    // True when a judged Rx step failed.
    bool RxCheck(std::vector<LteNsftTestCase>& list, const std::vector<uint8_t>& bandwidths);
    void Merge(const std::vector<LteNsftTestCase>& list, std::vector<LteNsftTestCase>& merged);
    void SetLogType(int type);
    // Where the checks write their rows.
    ReportManager& CheckReports();
    uint32_t CollectFailSteps(const std::vector<LteNsftTestCase>& list,
                              std::vector<LteNsftFailTestCase>& fails);
    void CreateRetryTestCaseList(const std::vector<LteNsftFailTestCase>& fails,
                                 const std::vector<LteNsftTestCase>& list,
                                 std::vector<LteNsftTestCase>& retry);
    void ReplacePassStepResult(const std::vector<LteNsftFailTestCase>& fails,
                               std::vector<LteNsftTestCase>& list,
                               const std::vector<LteNsftTestCase>& retry, uint32_t retryNo);

  private:
    std::unique_ptr<CLteNsftDelegator> m_delegator;
    CMmrfAdjustedTxPowerAgent* m_adjustedPower = nullptr;
    MmrfCompensationRouteList m_txRoutes;
    MmrfCompensationRouteList m_rxRoutes;
    struct Criteria;
    std::unique_ptr<Criteria> m_criteria;
};

}  // namespace QUORCalibrationLibrary
