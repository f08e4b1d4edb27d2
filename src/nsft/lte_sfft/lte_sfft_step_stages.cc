#include "nsft/lte_sfft/lte_sfft_step_stages.h"

#include <cmath>
#include <limits>

#include "foundation/status/quor_status.h"
#include "items/base/lte/lte_utility_class.h"
#include "nsft/lte_nr/lte_nr_route_helpers.h"
#include "nsft/lte_sfft/lte_sfft_framework.h"
#include "target/mmrf_adjusted_tx_power_agent.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int32_t kInfo = 2;
constexpr int32_t kError = 5;
constexpr uint32_t kLteStepRat = 0;
constexpr float kMaxPowerMarker = 999.0f;

}  // namespace

int LteNsftSfftStepGenerator::GenerateStep(CommonTestInfo& info, TestSettings& settings,
                                           TxTestcases& tx, RxTestcases& rx, TestSteps& steps) {
    m_logger->Log(kInfo, "Generate Tx Step");
    if (const int result = GenerateTxStep(info, settings, tx, steps, kLteStepRat)) {
        m_logger->Log(kError, "Generate Tx Step -- Failed");
        return result;
    }
    const bool broadcast = info.enableRxPortBroadcast && m_run->instSettings.broadcastSupported;
    int result = 0;
    if (broadcast) {
        m_logger->Log(kInfo, "Generate Rx Step With Broadcast");
        result = GenerateRxStepWithRxBroadcast(info, settings, rx, steps, kLteStepRat);
    } else {
        m_logger->Log(kInfo, "Generate Rx Step Without Broadcast");
        result = GenerateRxStepWithoutRxBroadcast(info, settings, rx, steps, kLteStepRat);
    }
    if (result != 0) {
        m_logger->Log(kError, "Generate Rx Step -- Failed");
        return result;
    }
    m_logger->Log(kInfo, "Get Adjusted Tx Power Info");
    if (const int adjusted = GetAdjustedTxPowerInfo(info, settings, steps)) {
        m_logger->Log(kError, "Get Adjusted Tx Power Info -- Failed");
        return adjusted;
    }
    PrintGeneratedSteps(settings, steps);
    return 0;
}

bool LteNsftSfftStepGenerator::BuildAdjustedTxPowerRequests(
    CommonTestInfo& info, TestSettings& settings, const TestSteps& steps,
    std::vector<AdjustedTxPowerRequest>* requests) {
    for (const TestStep& step : steps) {
        if (step.testType != TEST_TYPE_PUSCH_TX) {
            continue;
        }
        const auto* testcase = static_cast<const TxTestcase*>(step.testcase);
        if (testcase == nullptr || step.powerStepIndex >= testcase->txTestStepCfg.size()) {
            continue;
        }
        const TxTestStepCfg& cfg = testcase->txTestStepCfg[step.powerStepIndex];
        float power = cfg.targetPower;
        if (power == kMaxPowerMarker) {
            const auto route = static_cast<uint16_t>(step.fr1Param.route);
            const auto mhz =
                static_cast<uint32_t>(CLteUtilityClass::ConvertBandwidthEnum2Mhz(step.bandwidth));
            float maximum = std::numeric_limits<float>::quiet_NaN();
            lte_nr::GetTxRouteMaxPower(*m_logger, settings, mhz, route, &maximum);
            // Without the route's maximum the phone would be asked for 0 dBm and the step
            // judged against it.
            if (std::isnan(maximum)) {
                CQuorErrorStatus& status = *settings.nsftErrorStatus;
                status.SetError(
                    4005, ("Tx route max power not found(" + std::to_string(unsigned{route}) + ")")
                              .c_str());
                m_logger->Log(kError, "[GetAdjustedTxPowerInfo] %s", status.GetStatusText());
                return false;
            }
            power = maximum;
        }
        requests->push_back(LteAdjustedTxPowerRequest(step, cfg, power, info.enableAmpr != 0));
    }
    return true;
}

int LteNsftSfftStepGenerator::GetAdjustedTxPowerInfo(CommonTestInfo& info, TestSettings& settings,
                                                     const TestSteps& steps) {
    CMmrfAdjustedTxPowerAgent* agent = settings.adjustedTxPowerAgent.get();
    if (agent == nullptr || !agent->IsAdjustedTxPowerQueryEnabled()) {
        return 0;
    }
    std::vector<AdjustedTxPowerRequest> requests;
    if (!BuildAdjustedTxPowerRequests(info, settings, steps, &requests)) {
        return 1;
    }
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    bool answered = false;
    try {
        answered = agent->QueryAdjustedTxPowerInfo(requests);
    } catch (const CQuorErrorStatus&) {
        answered = false;
    }
    if (!answered) {
        status.SetError(4001, "Command: QUOR_MMRf_QueryAdjustedTxPowerInfo_r");
        m_logger->Log(kError, "[GetAdjustedTxPowerInfo] %s", status.GetStatusText());
        return 1;
    }
    return 0;
}

int LteNsftSfftSequenceOptimizer::OptimizeStepSequence(CommonTestInfo& info, TestSettings& settings,
                                                       TxTestcases&, RxTestcases&,
                                                       TestSteps& steps) {
    const LteSfftArrangement a = LteSfftArrangementOf(info, *m_run);
    if (info.enableTriggerByRx) {
        SortStepsTriggerByRx(a.isBroadcast, a.isNeedSamePort, a.isNeedSameWaveform, steps);
    } else {
        SortStepsTriggerByTx(a.isBroadcast, a.isNeedSamePort, a.isNeedSameWaveform, steps);
    }
    PrintArrangementInfo(*m_logger, info, settings, *m_run);
    PrintSortedSteps(settings, steps);
    return 0;
}

}  // namespace QUORCalibrationLibrary
