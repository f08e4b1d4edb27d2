#include "nsft/lte_nr/lte_nr_sequence_optimizer.h"

#include <string>

#include "nsft/lte_nr/lte_nr_route_helpers.h"
#include "nsft/lte_nr/lte_nr_step_order.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint32_t kTxDirection = 0;
constexpr uint32_t kRxDirection = 1;

const char* TestTypeText(uint32_t testType) {
    switch (testType) {
        case TEST_TYPE_PUSCH_TX:
            return "Tx Pusch";
        case TEST_TYPE_MIX_RX:
            return "Rx Rssi";
        case TEST_TYPE_SENS_RX:
            return "Rx Sens";
        default:
            return nullptr;
    }
}

}  // namespace

void LteNrFr1SequenceOptimizer::SortStepsTriggerByTx(bool rxBroadcast, bool portGrouping,
                                                     bool waveformGrouping,
                                                     TestSteps& steps) const {
    ApplyLteNrStepPriority(steps,
                           LteNrStepPriority(false, rxBroadcast, portGrouping, waveformGrouping));
}

void LteNrFr1SequenceOptimizer::SortStepsTriggerByRx(bool rxBroadcast, bool portGrouping,
                                                     bool waveformGrouping,
                                                     TestSteps& steps) const {
    ApplyLteNrStepPriority(steps,
                           LteNrStepPriority(true, rxBroadcast, portGrouping, waveformGrouping));
}

void LteNrFr1SequenceOptimizer::PrintSortedSteps(TestSettings& settings,
                                                 const TestSteps& steps) const {
    m_logger->Log(2, "Step Count:(%d)", static_cast<int>(steps.size()));
    m_logger->Log(2, "---------- Sorted Steps ----------");
    for (const TestStep& step : steps) {
        const char* typeText = TestTypeText(step.testType);
        if (typeText == nullptr) {
            m_logger->Log(5, "%s() testType(%d) error, return",
                          "QUORCalibrationLibrary::LteNrFr1SequenceOptimizer::PrintSortedSteps",
                          static_cast<int>(step.testType));
            return;
        }
        const Fr1StepParam& p = step.fr1Param;
        const std::string path = lte_nr::GetTestPathText(
            settings, static_cast<uint16_t>(p.route),
            step.testType == TEST_TYPE_PUSCH_TX ? kTxDirection : kRxDirection);
        m_logger->Log(2,
                      "[%s] Bw: %2u,  Scs: %2u,  Carkit:( %u / %u / %u),  UlFreq: %7u,  "
                      "DlFreq: %7u,  TestType: %8s,  %s,  StepIndex: %u,  AntMask: %u",
                      step.rat == kStepRatLte ? "LTE" : "NR", unsigned{step.bandwidth},
                      step.testcase ? unsigned{step.testcase->scs} : 0u, unsigned{p.txCarkit},
                      unsigned{p.rxmCarkit}, unsigned{p.rxdCarkit}, p.ulFrequency,
                      static_cast<uint32_t>(p.dlFrequency), typeText, path.c_str(),
                      unsigned{step.powerStepIndex}, unsigned{p.antennaMask});
    }
    m_logger->Log(2, "-------------------------------------");
}

}  // namespace QUORCalibrationLibrary
