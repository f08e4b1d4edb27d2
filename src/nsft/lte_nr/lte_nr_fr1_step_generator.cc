#include "nsft/lte_nr/lte_nr_fr1_step_generator.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "foundation/ports/rf_port_handle_class.h"
#include "foundation/status/quor_status.h"
#include "nsft/lte_nr/lte_nr_route_helpers.h"
#include "nsft/lte_nr/lte_nr_route_rules.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int32_t kFailLevel = 5;
constexpr int32_t kInfoLevel = 2;
constexpr uint8_t kNoRxCarkit = 255;
constexpr char kPrintMethod[] =
    "QUORCalibrationLibrary::LteNrFr1StepGenerator::PrintGeneratedSteps";

bool Tested(const std::vector<uint32_t>& bandwidths, uint8_t bandwidth) {
    return std::find(bandwidths.begin(), bandwidths.end(), bandwidth) != bandwidths.end();
}

uint8_t Port(TestSettings& settings, uint32_t handleId, uint16_t band, uint8_t portType,
             uint8_t carkit) {
    if (settings.rfPortHandle == nullptr) {
        return 0;
    }
    return settings.rfPortHandle->GetRfPort(handleId, band, portType, static_cast<int8_t>(carkit));
}

void StartStep(uint32_t rat, uint32_t testType, const TestcaseHead& testcase, uint32_t ulFrequency,
               uint32_t dlFrequency, uint8_t bandwidth, uint16_t route, uint8_t stepIndex,
               TestStep& step) {
    step = TestStep{};
    step.rat = rat;
    step.testType = testType;
    step.testcase = &testcase;
    step.bandwidth = bandwidth;
    step.powerStepIndex = stepIndex;
    step.fr1Param.ulFrequency = ulFrequency;
    step.fr1Param.dlFrequency = static_cast<int32_t>(dlFrequency);
    step.fr1Param.route = route;
}

}  // namespace

int LteNrFr1StepGenerator::GenerateTxStep(CommonTestInfo& info, TestSettings& settings,
                                          TxTestcases& tx, TestSteps& steps, uint32_t rat) {
    for (const TxTestcase& testcase : tx) {
        const unsigned no = testcase.testCaseNo;
        const unsigned band = testcase.bandNo;
        for (const uint8_t bandwidth : testcase.bandwidthList) {
            if (!Tested(info.txTestBandwidths, bandwidth)) {
                m_logger->Log(kInfoLevel,
                              "[GenerateTxStep] Bypass testcase by bandwidth - Testcase:(%u), "
                              "Bandwidth:(%u)",
                              no, static_cast<unsigned>(bandwidth));
                continue;
            }
            for (const uint16_t route : testcase.testTxRouteVec) {
                std::string text;
                if (lte_nr::IsRouteBypassedByPartialFrequency(settings, 1, rat,
                                                              testcase.ulFrequency, route)) {
                    if (settings.nsftErrorStatus->GetCode() == 4005) {
                        m_logger->Log(kFailLevel,
                                      "[GenerateTxStep] Fail to create Tx test step - "
                                      "Testcase:(%u), Band:(%u), Verify Index(%u)",
                                      no, band, static_cast<unsigned>(route));
                        return 1;
                    }
                    lte_nr::GetTxRouteCarkitText(*m_logger, settings, route, &text);
                    m_logger->Log(kInfoLevel,
                                  "[GenerateTxStep] Bypass route by partial frequency - "
                                  "Testcase:(%u), Band:(%u), Freq:(%u), %s",
                                  no, band, static_cast<unsigned>(testcase.ulFrequency),
                                  text.c_str());
                    continue;
                }
                if (lte_nr::IsRouteCarkitBypassed(*m_logger, settings, info.bypassedCarkits, 1, 0,
                                                  route)) {
                    lte_nr::GetTxRouteCarkitText(*m_logger, settings, route, &text);
                    m_logger->Log(kInfoLevel,
                                  "[GenerateTxStep] Bypass route by carkit - Testcase:(%u), "
                                  "Band:(%u), %s",
                                  no, band, text.c_str());
                    continue;
                }
                // A step index is one byte: the loader keeps at most 255 steps.
                for (size_t k = 0; k < testcase.txTestStepCfg.size() && k <= 0xFF; ++k) {
                    TestStep step;
                    const int result = FillTxTestStep(info, settings, rat, testcase, bandwidth,
                                                      route, static_cast<uint8_t>(k), step);
                    if (result != 0) {
                        lte_nr::GetTxRouteCarkitText(*m_logger, settings, route, &text);
                        m_logger->Log(kFailLevel,
                                      "[GenerateTxStep] Fail to create Tx test step - "
                                      "Testcase:(%u), Band:(%u), %s, Step Index:(%u)",
                                      no, band, text.c_str(), static_cast<unsigned>(k));
                        return result;
                    }
                    steps.push_back(step);
                }
            }
        }
    }
    return 0;
}

int LteNrFr1StepGenerator::FillTxTestStep(CommonTestInfo& info, TestSettings& settings,
                                          uint32_t rat, const TxTestcase& testcase,
                                          uint8_t bandwidth, uint16_t route, uint8_t stepIndex,
                                          TestStep& step) {
    StartStep(rat, TEST_TYPE_PUSCH_TX, testcase, testcase.ulFrequency, testcase.dlFrequency,
              bandwidth, route, stepIndex, step);
    step.fr1Param.txCarkit = lte_nr::GetRouteCarkit(*m_logger, settings, 1, 0, route, nullptr);
    if (info.enableBift != 0) {
        step.fr1Param.rxmCarkit = kNoRxCarkit;
        step.fr1Param.rxdCarkit = kNoRxCarkit;
    } else {
        uint16_t syncRoute = 0;
        uint8_t rxm = 0, rxd = 0;
        // Without its sync route the step would synchronise on route 0's port.
        if (!lte_nr::GetRxSyncRouteCarkit(*m_logger, settings, route, &syncRoute, &rxm, &rxd)) {
            settings.nsftErrorStatus->SetError(4005, "Tx to Rx sync route not found");
            m_logger->Log(kFailLevel, "[FillTxTestStep] %s",
                          settings.nsftErrorStatus->GetStatusText());
            return 1;
        }
        step.fr1Param.rxmCarkit = rxm;
        step.fr1Param.rxdCarkit = rxd;
        if (lte_nr::IsRouteCarkitBypassed(*m_logger, settings, info.bypassedCarkits, 0, 1,
                                          syncRoute) &&
            lte_nr::IsRouteCarkitBypassed(*m_logger, settings, info.bypassedCarkits, 0, 0,
                                          syncRoute)) {
            char detail[201] = {};
            std::snprintf(detail, sizeof detail,
                          "Both carkits of sync path are bypassed, %s, Carkit: %u/%u",
                          lte_nr::GetTestPathText(settings, syncRoute, kStepDirectionRx).c_str(),
                          static_cast<unsigned>(rxm), static_cast<unsigned>(rxd));
            settings.nsftErrorStatus->SetError(3000, detail);
            m_logger->Log(kFailLevel, "[FillTxTestStep] %s",
                          settings.nsftErrorStatus->GetStatusText());
            return 1;
        }
    }
    step.instPortNo = Port(settings, m_handleId, testcase.bandNo, 0, step.fr1Param.txCarkit);
    return 0;
}

int LteNrFr1StepGenerator::GenerateRxStepWithRxBroadcast(CommonTestInfo& info,
                                                         TestSettings& settings, RxTestcases& rx,
                                                         TestSteps& steps, uint32_t rat) {
    return GenerateRxSteps(true, info, settings, rx, steps, rat);
}

int LteNrFr1StepGenerator::GenerateRxStepWithoutRxBroadcast(CommonTestInfo& info,
                                                            TestSettings& settings, RxTestcases& rx,
                                                            TestSteps& steps, uint32_t rat) {
    return GenerateRxSteps(false, info, settings, rx, steps, rat);
}

int LteNrFr1StepGenerator::GenerateRxSteps(bool broadcast, CommonTestInfo& info,
                                           TestSettings& settings, RxTestcases& rx,
                                           TestSteps& steps, uint32_t rat) {
    const char* prefix =
        broadcast ? "[GenerateRxStepWithRxBroadcast]" : "[GenerateRxStepWithoutRxBroadcast]";
    for (const RxTestcase& testcase : rx) {
        const unsigned no = testcase.testCaseNo;
        const unsigned band = testcase.bandNo;
        for (const uint8_t bandwidth : testcase.bandwidthList) {
            if (!Tested(info.rxTestBandwidths, bandwidth)) {
                m_logger->Log(kInfoLevel,
                              "%s Bypass testcase by bandwidth - Testcase:(%u), Bandwidth:(%u)",
                              prefix, no, static_cast<unsigned>(bandwidth));
                continue;
            }
            for (const uint16_t route : testcase.testRxRouteVec) {
                std::string text;
                if (lte_nr::IsRouteBypassedByPartialFrequency(settings, 0, rat,
                                                              testcase.dlFrequency, route)) {
                    if (settings.nsftErrorStatus->GetCode() == 4005) {
                        m_logger->Log(kFailLevel,
                                      "%s Fail to create Rx test step - Testcase:(%u), "
                                      "Band:(%u), Verify Index(%u)",
                                      prefix, no, band, static_cast<unsigned>(route));
                        return 1;
                    }
                    lte_nr::GetRxRouteCarkitText(*m_logger, settings, route, &text);
                    m_logger->Log(kInfoLevel,
                                  "%s Bypass route by partial frequency - Testcase:(%u), "
                                  "Band:(%u), Freq:(%u), %s",
                                  prefix, no, band, static_cast<unsigned>(testcase.dlFrequency),
                                  text.c_str());
                    continue;
                }
                const bool rxmBypassed = lte_nr::IsRouteCarkitBypassed(
                    *m_logger, settings, info.bypassedCarkits, 0, 1, route);
                const bool rxdBypassed = lte_nr::IsRouteCarkitBypassed(
                    *m_logger, settings, info.bypassedCarkits, 0, 0, route);
                lte_nr::GetRxRouteCarkitText(*m_logger, settings, route, &text);
                if (rxmBypassed && rxdBypassed) {
                    m_logger->Log(kInfoLevel,
                                  "%s Bypass route by carkit - Testcase:(%u), Band:(%u), %s",
                                  prefix, no, band, text.c_str());
                    continue;
                }
                for (size_t k = 0; k < testcase.rxTestStepCfg.size() && k <= 0xFF; ++k) {
                    const int32_t mask = testcase.rxTestStepCfg[k].antMask;
                    const std::vector<uint8_t> masks =
                        RxStepMasks(broadcast, rxmBypassed, rxdBypassed, mask);
                    if (broadcast && masks.empty()) {
                        m_logger->Log(kInfoLevel,
                                      "%s Bypass step by carkit and antenna mask - "
                                      "Testcase:(%u), Band:(%u), %s, Step Index:(%u), Ant "
                                      "Mask:(%d)",
                                      prefix, no, band, text.c_str(), static_cast<unsigned>(k),
                                      static_cast<int>(mask));
                    }
                    for (const uint8_t effective : masks) {
                        TestStep step;
                        const int result =
                            FillRxTestStep(info, settings, rat, testcase, bandwidth, route,
                                           static_cast<uint8_t>(k), effective, step);
                        if (result != 0) {
                            m_logger->Log(kFailLevel,
                                          "%s Fail to create Rx test step - Testcase:(%u), "
                                          "Band:(%u), %s, Step Index:(%u), Ant Mask:(%u)",
                                          prefix, no, band, text.c_str(), static_cast<unsigned>(k),
                                          static_cast<unsigned>(effective));
                            return result;
                        }
                        steps.push_back(step);
                    }
                }
            }
        }
    }
    return 0;
}

int LteNrFr1StepGenerator::FillRxTestStep(CommonTestInfo& info, TestSettings& settings,
                                          uint32_t rat, const RxTestcase& testcase,
                                          uint8_t bandwidth, uint16_t route, uint8_t stepIndex,
                                          uint8_t antennaMask, TestStep& step) {
    const bool sens =
        stepIndex < testcase.rxTestStepCfg.size() && testcase.rxTestStepCfg[stepIndex].snrCheck;
    StartStep(rat, sens ? TEST_TYPE_SENS_RX : TEST_TYPE_MIX_RX, testcase, testcase.ulFrequency,
              testcase.dlFrequency, bandwidth, route, stepIndex, step);
    step.fr1Param.antennaMask = antennaMask;
    step.fr1Param.rxmCarkit = lte_nr::GetRouteCarkit(*m_logger, settings, 0, 1, route, nullptr);
    step.fr1Param.rxdCarkit = lte_nr::GetRouteCarkit(*m_logger, settings, 0, 0, route, nullptr);
    if (info.enableTriggerByRx == 0) {
        uint16_t txRoute = 0;
        uint8_t txCarkit = 0;
        const int result = lte_nr::GetTxTriggerRouteCarkit(
            *m_logger, settings, info.bypassedCarkits, testcase.bandNo, route, &txRoute, &txCarkit);
        if (result != 0) {
            return result;
        }
        step.fr1Param.txCarkit = txCarkit;
    }
    const uint8_t carkit = (antennaMask & 1) != 0   ? step.fr1Param.rxmCarkit
                           : (antennaMask & 2) != 0 ? step.fr1Param.rxdCarkit
                                                    : 0;
    step.instPortNo = Port(settings, m_handleId, testcase.bandNo, 1, carkit);
    return 0;
}

void LteNrFr1StepGenerator::PrintGeneratedSteps(TestSettings& settings, const TestSteps& steps) {
    m_logger->Log(kInfoLevel, "Step Count:(%d)", static_cast<int>(steps.size()));
    m_logger->Log(kInfoLevel, "---------- Generated Steps ----------");
    for (const TestStep& step : steps) {
        const char* type = step.testType == TEST_TYPE_PUSCH_TX  ? "Tx Pusch"
                           : step.testType == TEST_TYPE_MIX_RX  ? "Rx Rssi"
                           : step.testType == TEST_TYPE_SENS_RX ? "Rx Sens"
                                                                : nullptr;
        if (type == nullptr || step.testcase == nullptr) {
            m_logger->Log(kFailLevel, "%s() testType(%d) error, return", kPrintMethod,
                          static_cast<int>(step.testType));
            return;
        }
        const std::string path = lte_nr::GetTestPathText(
            settings, static_cast<uint16_t>(step.fr1Param.route),
            step.testType == TEST_TYPE_PUSCH_TX ? kStepDirectionTx : kStepDirectionRx);
        m_logger->Log(
            kInfoLevel,
            "[%s] Type: %8s,  Testcase: %3u,  Bw: %2u,  Scs: %2u,  %s,  AntMask: %u,  "
            "StepIndex: %u,  Carkit:( %u / %u / %u)",
            step.rat == 0 ? "LTE" : "NR", type, static_cast<unsigned>(step.testcase->testCaseNo),
            static_cast<unsigned>(step.bandwidth), static_cast<unsigned>(step.testcase->scs),
            path.c_str(), static_cast<unsigned>(step.fr1Param.antennaMask),
            static_cast<unsigned>(step.powerStepIndex),
            static_cast<unsigned>(step.fr1Param.txCarkit),
            static_cast<unsigned>(step.fr1Param.rxmCarkit),
            static_cast<unsigned>(step.fr1Param.rxdCarkit));
    }
    m_logger->Log(kInfoLevel, "-------------------------------------");
}

}  // namespace QUORCalibrationLibrary
