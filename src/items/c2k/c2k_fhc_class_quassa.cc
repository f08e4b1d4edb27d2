#include "items/c2k/c2k_fhc_class_quassa.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/base/c2k/c2k_fhc_confirm_judgement.h"
#include "items/base/c2k/c2k_fhc_sweep_settings.h"
#include "items/c2k/c2k_agc_class_quassa.h"
#include "items/c2k/c2k_apc_class_quassa.h"
#include "items/c2k/c2k_legacy_rx_item.h"
#include "platform/sibling_calls.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kPhoneTimeoutMarginMs = 5000;
constexpr int32_t kInvalidCfgValue = 1002;

// The lines the item logs under its class name.
constexpr C2kFhcLines kLines = {
    "CC2kFhcClassQuassa::ParseCalibrationConfig()",
    "CC2kFhcClassQuassa::PopulateInitialValues()",
    "CC2kFhcClassQuassa::WriteCalibrationData()",
    "CC2kFhcClassQuassa::TesterPreSetting()",
    "CC2kFhcClassQuassa::ArrangeTesterCalibrationPlan()",
    "CC2kFhcClassQuassa::StartCheck()",
};

}  // namespace

CC2kFhcClassQuassa::CC2kFhcClassQuassa(IItemHandle* owner, uint32_t handleId, IC2kAgcInterface* rx,
                                       IC2kApcInterface* tx)
    : CC2kFhcClass(owner, handleId, rx, tx, "CC2kFhcClassQuassa", kLines, true),
      m_request(std::make_unique<C2kFhcRequest>()),
      m_confirm(std::make_unique<C2kFhcConfirm>()),
      m_instructions(std::make_unique<S_VANTIX_C2K_FHC_PLAN_T>()),
      m_results(std::make_unique<S_VANTIX_C2K_FHC_RESULT_T[]>(kC2kFhcPlanBands)) {}

CC2kFhcClassQuassa::~CC2kFhcClassQuassa() = default;

bool CC2kFhcClassQuassa::ItemsFit() const {
    return dynamic_cast<CC2kAgcClassQuassa*>(m_rx) != nullptr &&
           dynamic_cast<CC2kApcClassQuassa*>(m_tx) != nullptr;
}

bool CC2kFhcClassQuassa::TxEvaluates(const C2kFhcBandPlan& plan) const {
    return (plan.pathMask & CC2kAgcClassQuassa::kMaskMain) != 0;
}

// ---- Configuration ----

void CC2kFhcClassQuassa::ParseCalibrationConfig() {
    CC2kFhcClass::ParseCalibrationConfig();
    // Unguarded: a failure is the instrument's, before any setting changes.
    S_VANTIX_C2K_SPECIFIC_SETTINGS_T settings{};
    Calls().VANTIX_C2K_GET_SpecificSettings_r(static_cast<int>(m_handleId), &settings);
    RunLoggingAsFailed(m_handleId, Qualified("ParseCalibrationConfig").c_str(), m_errorStatus, [&] {
        // The combined request holds at most 2,000 steps of each kind, whatever the
        // instrument takes.
        ConfigReader reader(m_owner->GetCfg(), m_errorStatus, kInvalidCfgValue);
        const uint32_t type = InstrumentType();
        const C2kFhcSweepLimits limits = ApplyC2kFhcSpecificSettings(
            settings, kC2kFhcMaxSteps, type, reader, m_errorStatus,
            [&](uint16_t rxReadyUs, double stepMs, double retuneMs) {
                m_tx->SetInstrumentDurations(type, rxReadyUs, stepMs, retuneMs);
            });
        m_maxTxSteps = limits.maxTxSteps;
        m_maxRxSteps = limits.maxRxSteps;
        m_multiBand = limits.multiBand;
        Log(m_handleId, "MAX TX supported Step: %u, MAX RX supported Step: %u, multiple band: %u",
            m_maxTxSteps, m_maxRxSteps, m_multiBand);
    });
}

// ---- The passes ----

void CC2kFhcClassQuassa::StartCalibration() {
    Log(m_handleId, "CC2kFhcClassQuassa::StartCalibration()");
    RequireItems();
    GetUeCapability(m_handleId);
    StartCalibrationMain();
    if (GetLegacyRxdWord() != 0 && RxdCheckOn()) {
        if (TwoPortOn()) {
            StartCalibrationDiv2Port();
        } else {
            StartCalibrationDiv();
        }
    }
}

void CC2kFhcClassQuassa::StartCalibrationMain() {
    Log(m_handleId, "CC2kFhcClassQuassa::StartCalibrationMain()");
    m_diversityPass = 0;
    m_twoPortPass = false;
    TesterPreSetting();
    ArrangeCalibrationPlan();
    ExecuteCalibrationPlan();
}

void CC2kFhcClassQuassa::StartCalibrationDiv() {
    Log(m_handleId, "CC2kFhcClassQuassa::StartCalibrationDiv()");
    m_diversityPass = 1;
    m_twoPortPass = false;
    ArrangeCalibrationPlan();
    ExecuteCalibrationPlan();
}

void CC2kFhcClassQuassa::StartCalibrationDiv2Port() {
    Log(m_handleId, "CC2kFhcClassQuassa::StartCalibrationDiv2Port()");
    m_diversityPass = 1;
    m_twoPortPass = true;
    TesterPreSetting();
    ArrangeCalibrationPlan();
    ExecuteCalibrationPlan();
}

// ---- The plan ----

void CC2kFhcClassQuassa::AddPlan(uint32_t bandClass, uint32_t mask) {
    auto plan = std::make_unique<C2kFhcBandPlan>();
    plan->bandClass = bandClass;
    plan->pathMask = mask;
    m_plans.push_back(std::move(plan));
}

void CC2kFhcClassQuassa::ArrangeCalibrationPlan() {
    Log(m_handleId, "CC2kFhcClassQuassa::ArrangeCalibrationPlan()");
    GetUeCapability(m_handleId);
    m_plans.clear();
    const uint32_t bands = GetConfiguredBandMask();
    const auto rxd = [&](uint32_t band) {
        return IsBandSupported_RxD(m_handleId, band, bands) && RxdCheckOn();
    };
    if (m_diversityPass != 0) {
        if (TwoPortOn()) {
            for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
                if (rxd(band)) {
                    AddPlan(band, CC2kAgcClassQuassa::kMaskDiversity);
                }
            }
        }
        for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
            if (rxd(band)) {
                AddPlan(band, CC2kAgcClassQuassa::kMaskShdr);
            }
        }
    } else {
        for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
            if (IsBandEnabled(band)) {
                AddPlan(band, rxd(band) && !TwoPortOn() ? CC2kAgcClassQuassa::kMaskMain |
                                                              CC2kAgcClassQuassa::kMaskDiversity
                                                        : CC2kAgcClassQuassa::kMaskMain);
            }
        }
    }
    for (const std::unique_ptr<C2kFhcBandPlan>& plan : m_plans) {
        ArrangePlan(*plan);
    }
}

// ---- The sweeps ----

CC2kFhcClassQuassa::Ports CC2kFhcClassQuassa::PortsOf(uint32_t bandClass) {
    const uint32_t rxPath = m_diversityPass != 0 ? RF_PORT_TYPE_RXD : RF_PORT_TYPE_RX;
    return Ports{ConfigRxdInstrumentPort(m_handleId, bandClass, RF_PORT_TYPE_TX),
                 ConfigRxdInstrumentPort(m_handleId, bandClass, rxPath)};
}

void CC2kFhcClassQuassa::SwitchPorts(uint32_t bandClass) {
    if (!m_twoPortPass) {
        SwitchAndConfigTxPort(bandClass);
        SwitchAndConfigRxPort(m_diversityPass != 0 ? RF_PORT_TYPE_RXD : RF_PORT_TYPE_RX, bandClass);
        return;
    }
    const int id = static_cast<int>(m_handleId);
    for (const uint32_t type : {RF_PORT_TYPE_TX, RF_PORT_TYPE_RXD}) {
        const int32_t port = ConfigRxdInstrumentPort(m_handleId, bandClass, type);
        Calls().VANTIX_C2K_SwitchRfPort_r(id, type, static_cast<unsigned int>(port));
        Calls().VANTIX_C2K_ConfigCableLoss_r(id, bandClass, type);
    }
}

void CC2kFhcClassQuassa::RequirePlansFitASweep() {
    for (const std::unique_ptr<C2kFhcBandPlan>& plan : m_plans) {
        const uint32_t tx = plan->request.txStepCount;
        const uint32_t rx = plan->request.rxStepCount;
        if (tx > m_maxTxSteps || rx > m_maxRxSteps || plan->powerSteps > kC2kFhcMaxPowerSteps) {
            const std::string detail =
                "C2K BC" + std::to_string(plan->bandClass) + " band plan of " + std::to_string(tx) +
                " Tx and " + std::to_string(rx) + " Rx steps exceeds the sweep's " + "limits (" +
                std::to_string(m_maxTxSteps) + ", " + std::to_string(m_maxRxSteps) + ")";
            LogError(m_handleId, "%s", detail.c_str());
            m_errorStatus.SetError(kInvalidCfgValue, detail.c_str());
            throw m_errorStatus;
        }
    }
}

size_t CC2kFhcClassQuassa::CollectSweep(size_t first) {
    C2kFhcRequest& request = *m_request;
    uint32_t txTotal = 0;
    uint32_t rxTotal = 0;
    uint32_t count = 0;
    // Asked only when a second plan could join the first.
    std::optional<Ports> ports;
    size_t k = first;
    while (k < m_plans.size()) {
        const C2kFhcBandPlan& plan = *m_plans[k];
        const uint32_t tx = plan.request.txStepCount;
        const uint32_t rx = plan.request.rxStepCount;
        if (txTotal + tx > m_maxTxSteps || rxTotal + rx > m_maxRxSteps ||
            count == kC2kFhcPlanBands) {
            break;
        }
        // The sweep runs through the ports of its first band class; a port the instrument
        // does not name keeps the plan out.
        if (count > 0) {
            if (!ports) {
                ports = PortsOf(m_plans[first]->bandClass);
            }
            const Ports own = PortsOf(plan.bandClass);
            if (!own.Named() || !ports->Named() || !(own == *ports)) {
                break;
            }
        }
        m_owner->CheckIfUserTerminate();
        Log(m_handleId, "<<<<< Band Class %d Execute >>>>>", plan.bandClass);
        const uint32_t band = plan.bandClass % kC2kBandClassCount;
        request.rxReadyUs = plan.request.rxReadyUs;
        request.stepUs = plan.request.stepUs;
        request.retuneUs = plan.request.retuneUs;
        request.stepUsAgain = plan.request.stepUsAgain;
        request.retuneUsAgain = plan.request.retuneUsAgain;
        std::memcpy(request.vm0[band], plan.request.vm0[band], sizeof request.vm0[band]);
        std::memcpy(request.vm1[band], plan.request.vm1[band], sizeof request.vm1[band]);
        std::memcpy(request.dcdc[band], plan.request.dcdc[band], sizeof request.dcdc[band]);
        std::memcpy(&request.tx[txTotal], &plan.request.tx[0], sizeof(C2kFhcTxStep) * tx);
        txTotal += tx;
        Log(m_handleId, "Current TX Step: %u, MAX TX supported Step: %u", txTotal, m_maxTxSteps);
        if (tx > 0) {
            request.tx[txTotal - 1].retune = 1;
        }
        std::memcpy(&request.rx[rxTotal], &plan.request.rx[0], sizeof(C2kFhcRxStep) * rx);
        rxTotal += rx;
        Log(m_handleId, "Current RX Step: %u, MAX RX supported Step: %u", rxTotal, m_maxRxSteps);
        if (rx > 0) {
            request.rx[rxTotal - 1].retune = 1;
        }
        m_instructions->bandPlan[count++] = plan.instrumentPlan;
        ++k;
        if (m_multiBand == 0) {
            break;
        }
    }
    if (txTotal > 0) {
        request.tx[txTotal - 1].retune = 0;
    }
    if (rxTotal > 0) {
        request.rx[rxTotal - 1].retune = 0;
    }
    request.txStepCount = static_cast<uint16_t>(txTotal);
    request.rxStepCount = static_cast<uint16_t>(rxTotal);
    m_instructions->bandPlanCount = count;
    return k;
}

void CC2kFhcClassQuassa::DistributeResults(size_t first, size_t end) {
    uint32_t txOffset = 0;
    uint32_t rxOffset = 0;
    for (size_t j = first; j < end; ++j) {
        C2kFhcBandPlan& plan = *m_plans[j];
        m_owner->CheckIfUserTerminate();
        Log(m_handleId, "<<<<< Band Class %d Collect Results >>>>>", plan.bandClass);
        JudgeC2kFhcTxPowers(m_handleId, m_errorStatus, "VANTIX_C2K_FHC_FetchResult_r",
                            m_results[j - first], plan.request.txStepCount);
        plan.result = m_results[j - first];
        const uint32_t tx = plan.request.txStepCount;
        const uint32_t rx = plan.request.rxStepCount;
        plan.confirm.txStepCount = static_cast<uint16_t>(tx);
        std::memcpy(&plan.confirm.pdDbm[0], &m_confirm->pdDbm[txOffset], sizeof(double) * tx);
        plan.confirm.rxStepCount = static_cast<uint16_t>(rx);
        std::memcpy(&plan.confirm.mainRssiDbm[0], &m_confirm->mainRssiDbm[rxOffset],
                    sizeof(double) * rx);
        std::memcpy(&plan.confirm.diversityRssiDbm[0], &m_confirm->diversityRssiDbm[rxOffset],
                    sizeof(double) * rx);
        std::memcpy(&plan.confirm.rxMark[0], &m_confirm->rxMark[rxOffset], rx);
        txOffset += tx;
        rxOffset += rx;
        EvaluateBandResult(plan);
    }
}

void CC2kFhcClassQuassa::ExecuteCalibrationPlan() {
    Log(m_handleId, "CC2kFhcClassQuassa::ExecuteCalibrationPlan()");
    const int id = static_cast<int>(m_handleId);
    // A plan no sweep can hold would never run: refused before the first sweep.
    RequirePlansFitASweep();
    size_t next = 0;
    while (next < m_plans.size()) {
        m_owner->CheckIfUserTerminate();
        *m_request = C2kFhcRequest{};
        *m_confirm = C2kFhcConfirm{};
        *m_instructions = S_VANTIX_C2K_FHC_PLAN_T{};
        const size_t end = CollectSweep(next);
        SwitchPorts(m_plans[next]->bandClass);
        Calls().VANTIX_C2K_FHC_StartIteration_r(id, m_instructions.get());
        m_owner->CheckIfUserTerminate();
        const unsigned int timeoutMs =
            static_cast<unsigned int>(m_request->stepUs) * m_request->txStepCount / 1000 +
            kPhoneTimeoutMarginMs;
        Calls().QUOR_C2K_FhcStart_r(id, timeoutMs, m_request.get(), m_confirm.get());
        JudgeC2kFhcConfirm(m_handleId, m_errorStatus, "QUOR_C2K_FhcStart_r", *m_confirm,
                           m_request->txStepCount, m_request->rxStepCount);
        m_owner->CheckIfUserTerminate();
        std::fill(m_results.get(), m_results.get() + kC2kFhcPlanBands, S_VANTIX_C2K_FHC_RESULT_T{});
        Calls().VANTIX_C2K_FHC_FetchResult_r(id, m_instructions.get(), m_results.get());
        m_owner->CheckIfUserTerminate();
        DistributeResults(next, end);
        next = end;
    }
}

}  // namespace QUORCalibrationLibrary
