/*
 * Puts a narrow layer over the LTE NSFT delegator, so the step-mode test can use its
 * configuration, routing, judging and retry without seeing its records. Most calls pass straight
 * through; what the engine adds is state that lasts between them: the two route tables and the Tx
 * and Rx limits. The order of calls therefore matters. The route tables have to be read before
 * routes are assigned to test cases, and the limits parsed before the power query, the expected
 * power or either check uses them. For a retry, the failed steps are collected, a shorter list is
 * built from them, and its results are then written back into the full list.
 */
#include "nsft/lte/lte_trad_nsft_v7_engine.h"

#include "nsft/lte/lte_nsft_delegator.h"
#include "target/mmrf_adjusted_tx_power_agent.h"

namespace QUORCalibrationLibrary {

// Defined here because the header only declares it, which keeps the delegator's limit records out
// of every file that includes the engine.
struct LteTradNsftV7Engine::Criteria {
    LteNsftTxCheckCriteria tx;
    LteNsftRxCheckCriteria rx;
};

LteTradNsftV7Engine::LteTradNsftV7Engine(IItemHandle* owner, uint32_t handleId,
                                         const Agents& agents)
    : m_delegator(std::make_unique<CLteNsftDelegator>(owner, handleId)),
      m_adjustedPower(agents.adjustedPower),
      m_criteria(std::make_unique<Criteria>()) {
    // The delegator reads the agent's CFG switch on hand-over, so its status comes first.
    m_delegator->SetErrorStatus(agents.status);
    // The agents arrive as raw pointers, and the engine keeps the adjusted-power one for
    // ExpectedPower, so that agent has to outlive the engine.
    m_delegator->SetCfgCompatibilityAgent(agents.compatibility);
    m_delegator->SetAdjustedTxPowerAgent(agents.adjustedPower);
    m_delegator->SetNsftRouteAgent(agents.routes);
    m_delegator->SetNsftFeatureManager(agents.features);
}

// Defaulted here, where the delegator and Criteria are complete types; in the header the
// unique_ptr members could not destroy them.
LteTradNsftV7Engine::~LteTradNsftV7Engine() = default;

const char* LteTradNsftV7Engine::ReportSection() const {
    return m_delegator->GetReportSection();
}

// Copies just the four switches the step-mode test needs, so the delegator's own configuration
// record does not reach the caller.
LteTradNsftV7Switches LteTradNsftV7Engine::ParseCommonConfig() {
    LteNsftDelegatorCommonConfig config;
    m_delegator->ParseCommonConfig(config);
    LteTradNsftV7Switches s;
    s.mprMode = config.mprMode;
    s.retryCountByStep = config.retryCountByStep;
    s.evmMeasurementType = config.evmMeasurementType;
    s.errorTolerantMode = config.errorTolerantMode;
    return s;
}

void LteTradNsftV7Engine::SetErrorInfoEnable(bool enable) {
    m_delegator->SetErrorInfoEnable(enable);
}

bool LteTradNsftV7Engine::ReadRouteTable(bool isRx) {
    MmrfCompensationRouteList& table = isRx ? m_rxRoutes : m_txRoutes;
    // Emptied first, so a second parse does not add to the routes of an earlier one.
    table.clear();
    const bool read = isRx ? m_delegator->GetNsftRxRouteList(table)
                           : m_delegator->GetNsftTxRouteList(table, false);
    if (!read) {
        return false;
    }
    // Bypassed routes leave the table here, before AssignRoutes hands it on, so that call works
    // from the reduced table. After a failed read this step is skipped.
    m_delegator->RemoveBypassListRoute(table, isRx);
    return true;
}

void LteTradNsftV7Engine::ParseTestCases(std::vector<LteNsftTestCase>& list, int count) {
    m_delegator->ParseTestCaseConfig(list, count);
}

void LteTradNsftV7Engine::SetUplinkMcsAsModulationOrders(bool orders) {
    m_delegator->SetUplinkMcsAsModulationOrders(orders);
}

bool LteTradNsftV7Engine::PseudoTrxRoutes(std::map<uint16_t, uint16_t>& table) {
    return m_delegator->GetRxToTxPseudoTRxRoute(table);
}

void LteTradNsftV7Engine::ParseCheckCriteria() {
    m_delegator->ParseRxCheckCriteria(m_criteria->rx);
    m_delegator->ParseTxCheckCriteria(m_criteria->tx);
}

// Overrides four flags in the parsed Rx limits and leaves the other fields as they are. It belongs
// after ParseCheckCriteria, which fills the same record and could undo it.
void LteTradNsftV7Engine::RestoreSynchronisedRxChecks() {
    LteNsftRxCheckCriteria& rx = m_criteria->rx;
    rx.berCheckEnable = rx.rssiCheckEnable = rx.rsrpCheckEnable = rx.rsrqCheckEnable = true;
}

// Uses both stored tables, so ReadRouteTable has to have run for Rx and for Tx; a direction not
// yet read is still an empty table here.
void LteTradNsftV7Engine::AssignRoutes(std::vector<LteNsftTestCase>& list) {
    m_delegator->GetTrxRouteToTestCase(list, m_txRoutes, m_rxRoutes);
}

bool LteTradNsftV7Engine::PrepareAdjustedTxPower(const std::vector<uint8_t>& bandwidths,
                                                 const std::vector<LteNsftTestCase>& list) {
    // Passes the parsed Tx limits along with the bandwidths and test cases, so ParseCheckCriteria
    // comes first.
    return m_delegator->PrepareAdjustedTxPowerQuery(bandwidths, m_criteria->tx, list);
}

bool LteTradNsftV7Engine::TxToRxSyncRoute(uint16_t txRoute, uint16_t& rxRoute) {
    return m_delegator->GetTxToRxSyncRoute(txRoute, rxRoute);
}

bool LteTradNsftV7Engine::SyncRxBand(uint16_t rxRoute, uint16_t& band) {
    return m_delegator->GetTxTestSyncRxBand(rxRoute, band);
}

bool LteTradNsftV7Engine::IsOutsidePartialBand(uint16_t frequency, uint16_t route, bool isRx) {
    return m_delegator->CheckRoutePartialFrequency(frequency, route, isRx);
}

bool LteTradNsftV7Engine::ExpectedPower(const LteNsftTestCase& testCase, uint8_t bandwidth,
                                        uint16_t route, uint32_t step, ExpectedTxPower& out) {
    // Clears whatever the caller's record held from an earlier step, so old offsets cannot pass
    // for this step's.
    out = ExpectedTxPower{};
    // Set before the query, so it is valid even when the call returns false. A missing agent
    // counts as a query that is switched off.
    out.offsetsShown =
        m_adjustedPower != nullptr && m_adjustedPower->IsAdjustedTxPowerQueryEnabled();
    return m_delegator->GetAdjustedTxPower(m_criteria->tx.wantedPowerOffsetTable, testCase,
                                           bandwidth, route, step, out.power, out.mpr,
                                           out.wantedPowerOffset, out.pcmaxOffset);
}

bool LteTradNsftV7Engine::LabelTestPath(ReportManager& report, uint16_t path, bool isRx) {
    return m_delegator->SetCheckTestUnitProperty(report, path, isRx);
}

bool LteTradNsftV7Engine::TxCheck(std::vector<LteNsftTestCase>& list,
                                  const std::vector<uint8_t>& bandwidths) {
    // The result means the opposite of ReadRouteTable's: true reports a failed step, not success.
    return m_delegator->StartTxCheck(list, m_criteria->tx, bandwidths);
}

bool LteTradNsftV7Engine::RxCheck(std::vector<LteNsftTestCase>& list,
                                  const std::vector<uint8_t>& bandwidths) {
    return m_delegator->StartRxCheck(list, m_criteria->rx, bandwidths);
}

void LteTradNsftV7Engine::Merge(const std::vector<LteNsftTestCase>& list,
                                std::vector<LteNsftTestCase>& merged) {
    m_delegator->MergeSegmentedTestCase(list, merged);
}

void LteTradNsftV7Engine::SetLogType(int type) {
    m_delegator->SetLogType(type);
}

ReportManager& LteTradNsftV7Engine::CheckReports() {
    return m_delegator->Report();
}

uint32_t LteTradNsftV7Engine::CollectFailSteps(const std::vector<LteNsftTestCase>& list,
                                               std::vector<LteNsftFailTestCase>& fails) {
    // First of the three retry calls. The fails gathered here go unchanged, with the same list, to
    // CreateRetryTestCaseList and later to ReplacePassStepResult, which relate the retry's results
    // to the original steps through them.
    return m_delegator->CollectFailSteps(list, fails);
}

void LteTradNsftV7Engine::CreateRetryTestCaseList(const std::vector<LteNsftFailTestCase>& fails,
                                                  const std::vector<LteNsftTestCase>& list,
                                                  std::vector<LteNsftTestCase>& retry) {
    m_delegator->CreateRetryTestCaseList(fails, list, retry);
}

void LteTradNsftV7Engine::ReplacePassStepResult(const std::vector<LteNsftFailTestCase>& fails,
                                                std::vector<LteNsftTestCase>& list,
                                                const std::vector<LteNsftTestCase>& retry,
                                                uint32_t retryNo) {
    // Runs once the retry list has been measured; list is the one written to, while fails and
    // retry are only read.
    m_delegator->ReplacePassStepResult(fails, list, retry, retryNo);
}

}  // namespace QUORCalibrationLibrary
