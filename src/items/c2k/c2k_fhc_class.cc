#include "items/c2k/c2k_fhc_class.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/base/c2k/c2k_fhc_confirm_judgement.h"
#include "items/c2k/c2k_agc_class.h"
#include "items/c2k/c2k_apc_class.h"
#include "items/c2k/c2k_apc_class_quassa.h"
#include "items/c2k/c2k_legacy_rx_item.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr int32_t kToolFlowException = 3000;
constexpr unsigned int kPhoneTimeoutMarginMs = 5000;
constexpr double kInstrumentTimeoutMarginS = 5.0;

// The lines the item logs under its class name.
constexpr C2kFhcLines kLines = {
    "CC2kFhcClass::ParseCalibrationConfig()",       "CC2kFhcClass::PopulateInitialValues()",
    "CC2kFhcClass::WriteCalibrationData()",         "CC2kFhcClass::TesterPreSetting()",
    "CC2kFhcClass::ArrangeTesterCalibrationPlan()", "CC2kFhcClass::StartCheck()",
};

}  // namespace

CC2kFhcClass::CC2kFhcClass(IItemHandle* owner, uint32_t handleId, IC2kAgcInterface* rx,
                           IC2kApcInterface* tx)
    : CC2kFhcClass(owner, handleId, rx, tx, "CC2kFhcClass", kLines, false) {}

CC2kFhcClass::CC2kFhcClass(IItemHandle* owner, uint32_t handleId, IC2kAgcInterface* rx,
                           IC2kApcInterface* tx, const char* name, const C2kFhcLines& lines,
                           bool txFrequenciesFirst)
    : IC2kFhcInterface(owner, handleId),
      m_name(name),
      m_lines(lines),
      m_txFrequenciesFirst(txFrequenciesFirst),
      m_rx(dynamic_cast<CC2kLegacyRxItem*>(rx)),
      m_tx(dynamic_cast<CC2kApcClass*>(tx)) {
    m_startBanner = "-------------- C2K FHC start --------------";
    m_endBanner = "--------------- C2K FHC end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4075);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4079);
    m_displayName = "[C2K FHC]";
    SetUpC2kFhcReporting();
    TakeEmptyC2kBandSelection();
    if (m_rx != nullptr) {
        m_rx->TakeEmptyC2kBandSelection();
    }
}

CC2kFhcClass::~CC2kFhcClass() = default;

std::string CC2kFhcClass::Qualified(const char* operation) const {
    return std::string("QUORCalibrationLibrary::") + m_name + "::" + operation;
}

bool CC2kFhcClass::IsBandEnabled(uint32_t bandClass) {
    return IsBandSupported(m_handleId, bandClass, GetConfiguredBandMask());
}

bool CC2kFhcClass::RxOn() const {
    return m_owner->GetStartConfig().Flag(START_FLAG_C2K_AGC);
}

bool CC2kFhcClass::TxOn() const {
    return m_owner->GetStartConfig().Flag(START_FLAG_C2K_APC);
}

bool CC2kFhcClass::RxdCheckOn() const {
    return m_owner->GetStartConfig().Flag(START_FLAG_C2K_RXD_CHECK);
}

bool CC2kFhcClass::TwoPortOn() const {
    return m_owner->GetStartConfig().Flag(START_FLAG_C2K_RXD_TWO_PORT);
}

uint32_t CC2kFhcClass::InstrumentType() const {
    return m_owner->GetStartConfig().DeviceType(StartDeviceType::kC2k);
}

bool CC2kFhcClass::ItemsFit() const {
    return dynamic_cast<CC2kAgcClass*>(m_rx) != nullptr &&
           dynamic_cast<CC2kApcClassQuassa*>(m_tx) == nullptr;
}

bool CC2kFhcClass::TxEvaluates(const C2kFhcBandPlan& /*plan*/) const {
    return true;
}

void CC2kFhcClass::RequireItems() {
    if (m_rx == nullptr || m_tx == nullptr || !ItemsFit()) {
        LogError(m_handleId, "%s: the Rx gain or Tx power item is not of its transceiver", m_name);
        m_errorStatus.SetError(kToolFlowException, Qualified("RequireItems").c_str());
        throw m_errorStatus;
    }
}

// ---- The items' configuration, initial values and results ----

void CC2kFhcClass::ParseCalibrationConfig() {
    Log(m_handleId, "%s", m_lines.parseCalibrationConfig);
    const std::string name = Qualified("ParseCalibrationConfig");
    RunLoggingAsFailed(m_handleId, name.c_str(), m_errorStatus, [&] {
        RequireItems();
        RequireC2kBandSelection(m_owner->GetCfg(), m_errorStatus);
    });
    RunLoggingAsFailed(m_handleId, name.c_str(), m_errorStatus,
                       [&] { m_rx->ParseCalibrationConfig(); });
    RunLoggingAsFailed(m_handleId, name.c_str(), m_errorStatus,
                       [&] { m_tx->ParseCalibrationConfig(); });
}

// A disabled item's initial values are read for its steps but not written to the phone.
void CC2kFhcClass::PopulateInitialValues() {
    Log(m_handleId, "%s", m_lines.populateInitialValues);
    const std::string name = Qualified("PopulateInitialValues");
    RunLoggingAsFailed(m_handleId, name.c_str(), m_errorStatus, [&] {
        if (RxOn()) {
            m_rx->PopulateInitialValues();
        } else {
            m_rx->LoadInitialValues();
        }
    });
    RunLoggingAsFailed(m_handleId, name.c_str(), m_errorStatus, [&] {
        if (TxOn()) {
            m_tx->PopulateInitialValues();
        } else {
            m_tx->LoadInitialValues();
        }
    });
}

void CC2kFhcClass::WriteCalibrationData() {
    Log(m_handleId, "%s", m_lines.writeCalibrationData);
    const std::string name = Qualified("WriteCalibrationData");
    RunLoggingAsFailed(m_handleId, name.c_str(), m_errorStatus, [&] {
        if (RxOn()) {
            m_rx->WriteCalibrationData();
        }
    });
    RunLoggingAsFailed(m_handleId, name.c_str(), m_errorStatus, [&] {
        if (TxOn()) {
            m_tx->WriteCalibrationData();
        }
    });
}

// ---- The plan ----

void CC2kFhcClass::TesterPreSetting() {
    RunLoggingAsFailed(m_handleId, Qualified("TesterPreSetting").c_str(), m_errorStatus, [&] {
        Log(m_handleId, "%s", m_lines.testerPreSetting);
        const S_VANTIX_C2K_FHC_PRESETTING_T setting{m_tx->GetStepDuration(InstrumentType()),
                                                    m_rx->GetPichLevel(), m_rx->GetSyncLevel(),
                                                    m_rx->GetPchLevel(), m_rx->GetFchLevel()};
        Calls().VANTIX_C2K_FHC_PreSetting_r(static_cast<int>(m_handleId), &setting);
    });
}

void CC2kFhcClass::ArrangeCalibrationPlan() {
    Log(m_handleId, "CC2kFhcClass::ArrangeCalibrationPlan()");
    m_plans.clear();
    for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
        if (IsBandEnabled(band)) {
            auto plan = std::make_unique<C2kFhcBandPlan>();
            plan->bandClass = band;
            m_plans.push_back(std::move(plan));
        }
    }
    for (const std::unique_ptr<C2kFhcBandPlan>& plan : m_plans) {
        ArrangePlan(*plan);
    }
}

void CC2kFhcClass::ArrangePlan(C2kFhcBandPlan& plan) {
    const uint32_t band = plan.bandClass;
    plan.frequencySteps = static_cast<uint16_t>(
        std::max(m_tx->GetTxChannelCount(band), m_rx->GetRxChannelCount(band)));
    plan.powerSteps =
        static_cast<uint16_t>(std::max(m_tx->GetPaSectionCount(band), m_rx->GetLnaModeCount(band)));
    // The Tx item clears the request: it arranges first.
    m_tx->ArrangeDutCalibrationPlan(plan, InstrumentType());
    m_rx->ArrangeDutCalibrationPlan(plan);
    ArrangeTesterCalibrationPlan(plan);
}

void CC2kFhcClass::ArrangeTesterCalibrationPlan(C2kFhcBandPlan& plan) {
    Log(m_handleId, "%s", m_lines.arrangeTesterCalibrationPlan);
    const uint32_t frequencies = plan.frequencySteps;
    const uint32_t powers = plan.powerSteps;
    S_VANTIX_C2K_FHC_BAND_PLAN_T& tester = plan.instrumentPlan;
    tester = S_VANTIX_C2K_FHC_BAND_PLAN_T{};
    tester.bandClass = plan.bandClass;
    tester.retuneMs = m_tx->GetRetuneDuration(InstrumentType());
    tester.frequencyStepCount = frequencies;
    const auto rxFrequencies = [&] {
        for (uint32_t f = 0; f < frequencies && f < kC2kFhcMaxRxFrequencies; ++f) {
            tester.rx[f].channel = static_cast<uint16_t>(m_rx->GetRxChannelOfStep(plan, f));
            Log(m_handleId, "Tester RX Freq Step(%3d): %6d", f + 1, tester.rx[f].channel);
        }
    };
    const auto txFrequencies = [&] {
        for (uint32_t f = 0; f < frequencies && f < kC2kFhcMaxTxFrequencies; ++f) {
            tester.tx[f].channel = static_cast<uint16_t>(m_tx->GetTxChannelOfStep(plan, f));
            Log(m_handleId, "Tester TX Freq Step(%3d): %6d", f + 1, tester.tx[f].channel);
        }
    };
    if (m_txFrequenciesFirst) {
        txFrequencies();
        rxFrequencies();
    } else {
        rxFrequencies();
        txFrequencies();
    }
    tester.powerStepCount = powers;
    for (uint32_t p = 0; p < powers && p < kC2kFhcMaxPowerSteps; ++p) {
        tester.uplinkDbm[p] = m_tx->GetTxPowerOfStep(plan, p);
        Log(m_handleId, "Tester TX Power Step(%3d): uplink power (%6.3lf)", p + 1,
            tester.uplinkDbm[p]);
    }
    for (uint32_t p = 0; p < powers && p < kC2kFhcMaxPowerSteps; ++p) {
        tester.downlinkDbm[p] = m_rx->GetRxPowerOfStep(plan, p);
        Log(m_handleId, "Tester RX Power Step(%3d): downlink power (%6.3lf)", p + 1,
            tester.downlinkDbm[p]);
    }
    const double sweepMs = m_tx->GetStepDuration(InstrumentType()) * powers * frequencies;
    tester.timeoutS = std::floor(sweepMs / 1000.0) + kInstrumentTimeoutMarginS;
}

void CC2kFhcClass::EvaluateBandResult(C2kFhcBandPlan& plan) {
    if (TxOn() && TxEvaluates(plan)) {
        m_tx->EvaluateCalibrationResult(plan);
    }
    if (RxOn()) {
        m_rx->EvaluateCalibrationResult(plan);
    }
}

void CC2kFhcClass::ExecuteCalibrationPlan() {
    Log(m_handleId, "CC2kFhcClass::ExecuteCalibrationPlan()");
    const int id = static_cast<int>(m_handleId);
    auto instructions = std::make_unique<S_VANTIX_C2K_FHC_PLAN_T>();
    auto results = std::make_unique<S_VANTIX_C2K_FHC_RESULT_T[]>(kC2kFhcPlanBands);
    for (const std::unique_ptr<C2kFhcBandPlan>& plan : m_plans) {
        const uint32_t band = plan->bandClass;
        Log(m_handleId, "<<<<< Band Class %d start >>>>>", band);
        m_owner->CheckIfUserTerminate();
        // Every band class is swept through its own ports and cable loss.
        SwitchAndConfigTxPort(band);
        SwitchAndConfigRxPort(RF_PORT_TYPE_RX, band);
        std::memset(instructions.get(), 0, sizeof *instructions);
        instructions->bandPlanCount = 1;
        instructions->bandPlan[0] = plan->instrumentPlan;
        Calls().VANTIX_C2K_FHC_StartIteration_r(id, instructions.get());
        m_owner->CheckIfUserTerminate();
        const unsigned int timeoutMs =
            static_cast<unsigned int>(plan->request.stepUs) * plan->request.txStepCount / 1000 +
            kPhoneTimeoutMarginMs;
        Calls().QUOR_C2K_FhcStart_r(id, timeoutMs, &plan->request, &plan->confirm);
        JudgeC2kFhcConfirm(m_handleId, m_errorStatus, "QUOR_C2K_FhcStart_r", plan->confirm,
                           plan->request.txStepCount, plan->request.rxStepCount);
        m_owner->CheckIfUserTerminate();
        std::fill(results.get(), results.get() + kC2kFhcPlanBands, S_VANTIX_C2K_FHC_RESULT_T{});
        Calls().VANTIX_C2K_FHC_FetchResult_r(id, instructions.get(), results.get());
        m_owner->CheckIfUserTerminate();
        JudgeC2kFhcTxPowers(m_handleId, m_errorStatus, "VANTIX_C2K_FHC_FetchResult_r", results[0],
                            plan->request.txStepCount);
        plan->result = results[0];
        EvaluateBandResult(*plan);
        Log(m_handleId, "<<<<< Band Class %d end >>>>>", band);
    }
}

void CC2kFhcClass::StartCalibration() {
    Log(m_handleId, "CC2kFhcClass::StartCalibration()");
    RequireItems();
    TesterPreSetting();
    ArrangeCalibrationPlan();
    ExecuteCalibrationPlan();
}

// ---- Check ----

// A disabled item's results are its initial values: only the evaluated items are checked.
void CC2kFhcClass::StartCheck() {
    Log(m_handleId, "%s", m_lines.startCheck);
    RequireItems();
    GetUeCapability(m_handleId);
    const bool rxd = RxdCheckOn();
    for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        Log(m_handleId, "<<<<< Band Class %d check start >>>>>", band);
        RunLoggingAsFailed(m_handleId, Qualified("StartCheck").c_str(), m_errorStatus, [&] {
            if (!RxOn()) {
                return;
            }
            m_rx->StartValueCheck(band);
            if (rxd && IsBandSupported_RxD(m_handleId, band, GetConfiguredBandMask())) {
                m_rx->StartValueCheck_RxD(band);
            }
        });
        RunLoggingAsFailed(m_handleId, Qualified("StartCheck").c_str(), m_errorStatus, [&] {
            if (TxOn()) {
                m_tx->StartValueCheck(band);
            }
        });
        Log(m_handleId, "<<<<< Band Class %d check end >>>>>", band);
    }
}

}  // namespace QUORCalibrationLibrary
