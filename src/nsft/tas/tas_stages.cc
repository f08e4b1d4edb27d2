#include "nsft/tas/tas_stages.h"

#include <cstdio>
#include <string>

#include "foundation/ports/rf_port_handle_class.h"
#include "foundation/status/quor_status.h"
#include "nsft/lte_nr/lte_nr_route_helpers.h"
#include "nsft/tas/step_order.h"
#include "nsft/tas/tas_action_plan.h"
#include "nsft/tas/tas_sequence.h"
#include "nsft/tas/tas_strategy.h"
#include "target/mmrf_carkit_mapping_agent.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int32_t kInfoLevel = 2;
constexpr int32_t kFailLevel = 5;
constexpr uint32_t kCarkitPathTx = 0;
constexpr int32_t kCidAttribute = 7;

// The agents of the run behind the rule's lookups; a service the run lacks answers as the
// lookup's "not found".
TasStepLookups LookupsOf(TestSettings& settings, uint32_t handleId, uint32_t ratKind) {
    TasStepLookups lookups;
    lookups.txRouteCid = [&settings](uint16_t route) -> int32_t {
        uint32_t cid = 0;
        if (settings.routeAgent == nullptr ||
            !settings.routeAgent->GetTxTestPathAttribute(route, {{kCidAttribute, &cid}})) {
            return -1;
        }
        return static_cast<int32_t>(cid);
    };
    lookups.rfPort = [&settings, handleId, ratKind](uint16_t band, uint32_t type,
                                                    uint8_t kit) -> uint16_t {
        if (settings.rfPortHandle == nullptr)
            return 0;
        return settings.rfPortHandle->GetRfPort(handleId, TasInstrumentPortBand(ratKind, band),
                                                static_cast<uint8_t>(type),
                                                static_cast<int8_t>(kit));
    };
    lookups.txRouteCarkit = [&settings](uint16_t route) -> uint8_t {
        return settings.carkitMappingAgent != nullptr
                   ? settings.carkitMappingAgent->GetCarkit(route, kCarkitPathTx)
                   : kTasNoCarkit;
    };
    return lookups;
}

bool RxBroadcast(const CommonTestInfo& info, const TasRunData* data) {
    return RxBroadcastOn(info.enableRxPortBroadcast != 0,
                         data != nullptr && data->rxBroadcastSupported);
}

const char* StepTypeText(uint32_t type) {
    return type == TEST_TYPE_PUSCH_TX ? "Tx Pusch"
           : type == TEST_TYPE_MIX_RX ? "Rx Rssi"
                                      : "Invalid";
}

}  // namespace

int LteNrFr1TasStepGenerator::GenerateStep(CommonTestInfo& info, TestSettings& settings,
                                           TxTestcases& tx, RxTestcases& rx, TestSteps& steps) {
    TasStepInputs in;
    in.rat = m_ratKind == 6 ? kStepRatLte : kStepRatNrFr1;
    if (m_data != nullptr) {
        in.verifyList = m_data->verifyList;
        in.txExtras = m_data->txExtras;
    }
    in.txBandwidths = info.txTestBandwidths;
    in.rxBandwidths = info.rxTestBandwidths;
    in.bypassedCarkits = info.bypassedCarkits;
    in.rxBroadcast = RxBroadcast(info, m_data);
    in.txRouteTable = &settings.txRouteTable;
    in.lookups = LookupsOf(settings, m_handleId, m_ratKind);

    // Each direction's lines follow its headline, as the generation met them.
    const auto logNotes = [this](const TasStepNotes& notes) {
        for (const TasNoteLine& line : notes.log)
            m_logger->Log(line.level, "%s", line.text.c_str());
    };
    m_logger->Log(kInfoLevel, "Generate Tx Step");
    TasStepNotes txNotes;
    GenerateTasTxSteps(in, tx, steps, txNotes);
    logNotes(txNotes);
    m_logger->Log(kInfoLevel, "Generate Rx Step");
    TasStepNotes notes;
    GenerateTasRxSteps(in, rx, steps, notes);
    logNotes(notes);
    for (uint16_t band : notes.triggerMissingBands) {
        // The Rx step is kept with the entry's own Tx car kit; the run learns of the gap.
        char detail[96];
        std::snprintf(detail, sizeof detail, "Tx trigger path not found from CMR table, Band: %u",
                      band);
        if (settings.nsftErrorStatus != nullptr) {
            settings.nsftErrorStatus->SetError(4005, detail);
            m_logger->Log(kFailLevel, "[GetTxTriggerRouteCarkit] %s",
                          settings.nsftErrorStatus->GetStatusText());
        }
    }
    PrintGeneratedSteps(steps);
    return 0;
}

void LteNrFr1TasStepGenerator::PrintGeneratedSteps(const TestSteps& steps) const {
    m_logger->Log(kInfoLevel, "Step Count:(%d)", static_cast<int>(steps.size()));
    m_logger->Log(kInfoLevel, "---------- Generated Steps ----------");
    for (size_t i = 0; i < steps.size(); ++i) {
        const TestStep& s = steps[i];
        if (i % 50 == 0) {
            m_logger->Log(kInfoLevel,
                          "  No, Step Type, Testcase, Verify Index, Band, Bandwidth, Scs, "
                          "AntMask, StepIndex, TasState(Tx/Rx), Carkit(Tx/Rxm/Rxd)");
        }
        const unsigned number = s.testcase ? s.testcase->testCaseNo : 0;
        const unsigned band = s.testcase ? s.testcase->bandNo : 0;
        const unsigned scs = s.testcase ? s.testcase->scs : 0;
        m_logger->Log(kInfoLevel,
                      "%4u,%10s,%9u,%13u,%5u,%10u,%4u,%8u,%10u,           %2u/%2u,        "
                      "%3u/%3u/%3u",
                      static_cast<unsigned>(i + 1), StepTypeText(s.testType), number,
                      static_cast<unsigned>(s.fr1Param.route), band, s.bandwidth, scs,
                      s.fr1Param.antennaMask, s.powerStepIndex, s.txState, s.rxState,
                      s.fr1Param.txCarkit, s.fr1Param.rxmCarkit, s.fr1Param.rxdCarkit);
    }
    m_logger->Log(kInfoLevel, "-------------------------------------");
}

int LteNrFr1TasSequenceOptimizer::OptimizeStepSequence(CommonTestInfo& info, TestSettings& settings,
                                                       TxTestcases&, RxTestcases&,
                                                       TestSteps& steps) {
    OrderTasSteps(steps, RxBroadcast(info, m_data));
    PrintSortedSteps(settings, steps);
    return 0;
}

void LteNrFr1TasSequenceOptimizer::PrintSortedSteps(TestSettings& settings,
                                                    const TestSteps& steps) const {
    m_logger->Log(kInfoLevel, "Step Count:(%d)", static_cast<int>(steps.size()));
    m_logger->Log(kInfoLevel, "---------- Sorted Steps ----------");
    for (const TestStep& s : steps) {
        if (s.testType != TEST_TYPE_PUSCH_TX && s.testType != TEST_TYPE_MIX_RX) {
            m_logger->Log(kFailLevel, "%s() testType(%d) error, return",
                          "QUORCalibrationLibrary::LteNrFr1TasSequenceOptimizer::PrintSortedSteps",
                          static_cast<int>(s.testType));
            return;
        }
        const Fr1StepParam& p = s.fr1Param;
        const std::string path = lte_nr::GetTestPathText(settings, static_cast<uint16_t>(p.route),
                                                         s.testType == TEST_TYPE_PUSCH_TX ? 0 : 1);
        m_logger->Log(kInfoLevel,
                      "[%s] Bw: %2u,  Scs: %2u,  Carkit:( %u / %u / %u),  UlFreq: %7u,  "
                      "DlFreq: %7u,  TestType: %8s,  %s,  StepIndex: %u,  AntMask: %u, "
                      "TxState: %u, RxState: %u",
                      s.rat == kStepRatLte ? "LTE" : "NR", unsigned{s.bandwidth},
                      s.testcase ? unsigned{s.testcase->scs} : 0u, unsigned{p.txCarkit},
                      unsigned{p.rxmCarkit}, unsigned{p.rxdCarkit}, p.ulFrequency,
                      static_cast<uint32_t>(p.dlFrequency), StepTypeText(s.testType), path.c_str(),
                      unsigned{s.powerStepIndex}, unsigned{p.antennaMask}, unsigned{s.txState},
                      unsigned{s.rxState});
    }
    m_logger->Log(kInfoLevel, "-------------------------------------");
}

int LteNrFr1TasActionGenerator::GenerateAction(CommonTestInfo&, TestSettings&, TxTestcases&,
                                               RxTestcases&, TestSteps& steps,
                                               ListModeCommands& commands, TestActions& actions) {
    if (steps.empty()) {
        m_logger->Log(kInfoLevel, "[GenerateAction] Test step is empty, return successfully");
        return 0;
    }
    GenerateTasTraditionalActions(steps, commands, actions);
    return 0;
}

}  // namespace QUORCalibrationLibrary
