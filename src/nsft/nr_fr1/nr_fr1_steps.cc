#include "nsft/nr_fr1/nr_fr1_steps.h"

#include <cmath>

#include "foundation/status/error_detail.h"
#include "foundation/status/quor_status.h"
#include "items/base/nr/nr_utility_class.h"
#include "nsft/lte_nr/lte_nr_route_helpers.h"
#include "nsft/nr_fr1/nr_fr1_list_mode_printers.h"
#include "target/mmrf_adjusted_tx_power_agent.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int32_t kInfoLevel = 2;
constexpr int32_t kFailLevel = 5;
constexpr int32_t kCommandFailed = 4001;
constexpr int32_t kTargetInfoMissing = 4005;
constexpr uint32_t kRatNr = 1;
constexpr float kMaxPowerMarker = 999.0f;
// Below any power a route can send: the marker that no maximum was found.
constexpr float kNoMaximum = -1000.0f;

}  // namespace

AdjustedTxPowerRequest NrFr1AdjustedTxPowerRequest(uint32_t handleId, const CommonTestInfo& info,
                                                   const TestStep& step, float powerDbm) {
    AdjustedTxPowerRequest request{};
    const TestcaseHead* testcase = step.testcase;
    const TxTestStepCfg* power = NrFr1PowerStepOf(step);
    request.rat = kRatNr;
    request.verifyIndex = static_cast<uint16_t>(step.fr1Param.route);
    request.band = testcase != nullptr ? testcase->bandNo : 0;
    request.frequency = step.fr1Param.ulFrequency;
    const uint16_t scs = testcase != nullptr ? testcase->scs : 0;
    // The phone reads the bandwidth as the channel's RB count at 15 or 30 kHz.
    if (scs == NR_SCS_15KHZ || scs == NR_SCS_30KHZ) {
        request.bandwidth =
            CNrUtilityClass::GetMaxRbCount(handleId, step.bandwidth, static_cast<uint8_t>(scs));
    }
    if (power != nullptr) {
        request.rbStart = static_cast<uint16_t>(power->rbOffset);
        request.rbLength = power->rbLength;
        request.mcs = power->mcsMode;
    }
    request.scs = scs;
    // A route's maximum from the phone may lie past the 16-bit field of 1/256 dB: it takes
    // the field's end instead of converting out of range.
    request.txPower = CMmrfAdjustedTxPowerAgent::RequestTxPower(powerDbm);
    request.flags = info.enableAmpr != 0 ? 0 : 1;
    return request;
}

int NrFr1StepGenerator::GenerateStep(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                                     RxTestcases& rx, TestSteps& steps) {
    m_logger->Log(kInfoLevel, "Generate Tx Step");
    if (const int result = GenerateTxStep(info, settings, tx, steps, kRatNr)) {
        m_logger->Log(kFailLevel, "Generate Tx Step -- Failed");
        return result;
    }
    const bool broadcast = NrFr1ArrangementOf(info, m_nr->instSettings).isBroadcast;
    m_logger->Log(kInfoLevel, broadcast ? "Generate Rx Step With Broadcast"
                                        : "Generate Rx Step Without Broadcast");
    const int rxResult = broadcast
                             ? GenerateRxStepWithRxBroadcast(info, settings, rx, steps, kRatNr)
                             : GenerateRxStepWithoutRxBroadcast(info, settings, rx, steps, kRatNr);
    if (rxResult != 0) {
        m_logger->Log(kFailLevel, "Generate Rx Step -- Failed");
        return rxResult;
    }
    m_logger->Log(kInfoLevel, "Get Adjusted Tx Power Info");
    if (const int result = GetAdjustedTxPowerInfo(info, settings, steps)) {
        m_logger->Log(kFailLevel, "Get Adjusted Tx Power Info -- Failed");
        return result;
    }
    PrintGeneratedSteps(settings, steps);
    return 0;
}

int NrFr1StepGenerator::GetAdjustedTxPowerInfo(CommonTestInfo& info, TestSettings& settings,
                                               const TestSteps& steps) {
    CMmrfAdjustedTxPowerAgent* agent = settings.adjustedTxPowerAgent.get();
    if (agent == nullptr || !agent->IsAdjustedTxPowerQueryEnabled()) {
        return 0;
    }
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    std::vector<AdjustedTxPowerRequest> requests;
    for (const TestStep& step : steps) {
        const TxTestStepCfg* power = NrFr1PowerStepOf(step);
        if (power == nullptr) {
            continue;
        }
        float dbm = power->targetPower;
        if (dbm == kMaxPowerMarker) {
            // A maximum that cannot be found would send and judge 0 dBm: the stage fails.
            dbm = kNoMaximum;
            lte_nr::GetTxRouteMaxPower(*m_logger, settings, step.bandwidth,
                                       static_cast<uint16_t>(step.fr1Param.route), &dbm);
            if (dbm == kNoMaximum) {
                const std::string detail =
                    "Max power of Tx route not found(" + std::to_string(step.fr1Param.route) + ")";
                status.SetError(kTargetInfoMissing, detail.c_str());
                m_logger->Log(kFailLevel, "[GetAdjustedTxPowerInfo] %s", status.GetStatusText());
                return 1;
            }
        }
        requests.push_back(NrFr1AdjustedTxPowerRequest(m_handleId, info, step, dbm));
    }
    if (agent->QueryAdjustedTxPowerInfo(requests)) {
        return 0;
    }
    status.SetError(kCommandFailed, "Command: QUOR_MMRf_QueryAdjustedTxPowerInfo_r");
    m_logger->Log(kFailLevel, "[GetAdjustedTxPowerInfo] %s", status.GetStatusText());
    return 1;
}

int NrFr1SequenceOptimizer::OptimizeStepSequence(CommonTestInfo& info, TestSettings& settings,
                                                 TxTestcases&, RxTestcases&, TestSteps& steps) {
    const NrFr1Arrangement arrangement = NrFr1ArrangementOf(info, m_nr->instSettings);
    if (info.enableTriggerByRx != 0) {
        SortStepsTriggerByRx(arrangement.isBroadcast, arrangement.isNeedSamePort,
                             arrangement.isNeedSameWaveform, steps);
    } else {
        SortStepsTriggerByTx(arrangement.isBroadcast, arrangement.isNeedSamePort,
                             arrangement.isNeedSameWaveform, steps);
    }
    PrintListModeArrangementAndTimingInfo(*m_logger, info, settings, *m_nr);
    PrintSortedSteps(settings, steps);
    return 0;
}

}  // namespace QUORCalibrationLibrary
