#include "items/wcdma/wcdma_fhc_class.h"

#include <algorithm>
#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/paired_item.h"
#include "items/base/reading_judgement.h"
#include "items/base/wcdma/quor_cal_lib_target_wcdma_rf_stop_helper.h"
#include "items/base/wcdma/wcdma_band_tables.h"
#include "items/base/wcdma/wcdma_capability_summary.h"
#include "items/base/wcdma/wcdma_fhc_config_rows.h"
#include "items/base/wcdma/wcdma_gain_mode_helper.h"
#include "items/base/wcdma/wcdma_pa_drift_comp_helper.h"
#include "items/base/wcdma/wcdma_power_control_mode_helper.h"
#include "items/wcdma/wcdma_agc_class.h"
#include "items/wcdma/wcdma_apc_class.h"
#include "items/wcdma/wcdma_temperature_sensor_class.h"
#include "platform/sibling_calls.h"
#include "portable/platform_time.h"
#include "target/qualified_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kAntennaTimeoutMs = 3000;
constexpr unsigned char kBothAntennas = 3;
constexpr unsigned int kFhcTimeoutMs = 3000;
constexpr unsigned int kFlagTimeoutMs = 5000;
constexpr uint32_t kAllBands = 0xFFFFFFFFu;
constexpr uint32_t kRxMainPath = 1;
constexpr uint32_t kRxDiversityPath = 2;
constexpr uint32_t kTxPort = 0;
// A frame of 10 ms holds 15 slots.
constexpr uint32_t kSlotsPerFrame = 15;
// The phone's answer is polled up to 50 times, 100 ms apart.
constexpr int kPollAttempts = 50;
constexpr uint32_t kPollPauseMs = 100;
constexpr size_t kPollTextLength = 100;
constexpr uint8_t kCalStartFlag = 0;
constexpr uint8_t kCalDoneFlag = 3;

// Capability words: word 1 (the capability word) bit 0 takes the extended sweep, bit 6 sets
// the Rx antenna, bit 14 limits a step to whole frames; word 24 bit 0 sends the calibration
// start and done flags.
constexpr size_t kCapabilityWord = 1;
constexpr uint32_t kExtendedFhcBit = 1u << 0;
constexpr uint32_t kRxAntennaBit = 1u << 6;
constexpr uint32_t kFrameTimeBit = 1u << 14;
constexpr size_t kCalFlagWord = 24;
// The capability record's words before its calibration items.
constexpr size_t kCalibrationItemsWord = 10;

}  // namespace

CWcdmaFhcClass::CWcdmaFhcClass(IItemHandle* owner, uint32_t handleId, IWcdmaAgcInterface* rx,
                               IWcdmaApcInterface* tx, bool mostDerived)
    : IWcdmaFhcInterface(owner, handleId, mostDerived),
      m_rxItem(dynamic_cast<CWcdmaAgcClass*>(rx)),
      m_txItem(dynamic_cast<CWcdmaApcClass*>(tx)) {
    m_startBanner = "-------------- WCDMA FHC start --------------";
    m_endBanner = "--------------- WCDMA FHC end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(320);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(324);
    m_displayName = "[WCDMA FHC]";
    m_reportManager.SetReportSection(m_displayName);
    m_errorStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    // The sweep's halves are the items' own: nothing else can fill them.
    RequirePairedItem(m_rxItem, rx, "CWcdmaFhcClass", "CWcdmaAgcClass", m_handleId, m_errorStatus);
    RequirePairedItem(m_txItem, tx, "CWcdmaFhcClass", "CWcdmaApcClass", m_handleId, m_errorStatus);
}

CWcdmaFhcClass::~CWcdmaFhcClass() = default;

std::string CWcdmaFhcClass::Qualified(const char* operation) const {
    return std::string("QUORCalibrationLibrary::") + GetClassName() + "::" + operation;
}

uint32_t CWcdmaFhcClass::CapabilityWord(size_t word) const {
    const S_WCDMA_UE_CAPABILITY& record = WcdmaCapability();
    if (word == kCapabilityWord) {
        return record.capability;
    }
    const size_t item = word - kCalibrationItemsWord;
    return word >= kCalibrationItemsWord && item < std::size(record.calibrationItems)
               ? record.calibrationItems[item]
               : 0;
}

void CWcdmaFhcClass::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    m_errorStatus.SetError(4001, (std::string(command) + " (" + std::to_string(result) + ") " +
                                  TargetErrorText(result))
                                     .c_str());
    LogError(m_handleId, "%s", m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

// ---- Configuration, initial values, writing ----

void CWcdmaFhcClass::ParseTriggerConfig() {
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
    m_txPeakPower = static_cast<int16_t>(reader.Integer(wcdma_fhc_rows::kTxPeakPower));
    m_txTriggerInterval = reader.Real(wcdma_fhc_rows::kTxTriggerInterval);
    m_txTriggerOffset = reader.Real(wcdma_fhc_rows::kTxTriggerOffset);
}

void CWcdmaFhcClass::ParseCalibrationConfig() {
    RunLoggingFailures(m_handleId, Qualified("ParseCalibrationConfig").c_str(), m_errorStatus, [&] {
        Log(m_handleId, "CWcdmaFhcClass::ParseCalibrationConfig()");
        m_rxItem->ParseCalibrationConfig();
        m_txItem->ParseCalibrationConfig();
        ParseTriggerConfig();
    });
}

void CWcdmaFhcClass::PopulateInitialValues() {
    RunLoggingFailures(m_handleId, Qualified("PopulateInitialValues").c_str(), m_errorStatus, [&] {
        m_rxItem->PopulateInitialValues();
        m_txItem->PopulateInitialValues();
    });
}

void CWcdmaFhcClass::WriteCalibrationData() {
    RunLoggingFailures(m_handleId, Qualified("WriteCalibrationData").c_str(), m_errorStatus, [&] {
        m_rxItem->WriteCalibrationData();
        m_txItem->WriteCalibrationData();
    });
}

// ---- The checks ----

void CWcdmaFhcClass::StartCheck() {
    Log(m_handleId, "%s::StartCheck()", GetClassName());
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        if (!IsBandSupported(m_handleId, band, GetConfiguredBandMask())) {
            continue;
        }
        const uint32_t number = band + 1;
        Log(m_handleId, "<<<<< Band %d check start >>>>>", static_cast<int>(number));
        if (!IsCarkitBypassed(number, kRxMainPath)) {
            m_rxItem->StartValueCheck(band);
        }
        if (IsBandSupported_RxD(m_handleId, band, GetConfiguredBandMask()) && IsRxdCheckEnabled() &&
            !IsCarkitBypassed(number, kRxDiversityPath)) {
            m_rxItem->StartValueCheck_RxD(band);
        }
        if (!IsCarkitBypassed(number, kTxPort)) {
            m_txItem->StartValueCheck(band);
        }
        Log(m_handleId, "<<<<< Band %d check end >>>>>", static_cast<int>(number));
    }
}

// ---- The calibration ----

void CWcdmaFhcClass::StartCalibration() {
    Log(m_handleId, "CWcdmaFhcClass::StartCalibration()");
    CWcdmaPowerControlModeHelper powerControlMode(m_handleId);
    RunSweep();
    powerControlMode.Restore();
}

void CWcdmaFhcClass::RunSweep() {
    const WcdmaCapabilitySummary capability = SummarizeWcdmaCapability(WcdmaCapability());
    const CWcdmaPaDriftCompHelper drift(m_handleId, false, capability);
    if ((CapabilityWord(kCapabilityWord) & kRxAntennaBit) != 0) {
        Calls().QUOR_3Grf_SetRxAntenna_r(static_cast<int>(m_handleId), kAntennaTimeoutMs,
                                         kBothAntennas);
    }
    CWcdmaGainModeHelper gainTable(m_handleId, capability, WcdmaCapability().rfChipId);
    m_txItem->UpdateVpaVoltageStringPairList();
    TesterPreSetting();
    ArrangeCalibrationPlan();
    ExecuteCalibrationPlan();
    gainTable.Restore();
}

void CWcdmaFhcClass::TesterPreSetting() {
    RunLoggingFailures(m_handleId, Qualified("TesterPreSetting").c_str(), m_errorStatus, [&] {
        Log(m_handleId, "CWcdmaFhcClass::TesterPreSetting()");
        m_stepSlots = m_txItem->FhcStepDuration();
        if ((CapabilityWord(kCapabilityWord) & kFrameTimeBit) != 0 &&
            m_stepSlots % kSlotsPerFrame != 0) {
            LogError(m_handleId, "FHC Frame time limitation. Current setting: (%d, %.2f ms)",
                     m_stepSlots, StepDurationMs());
            m_errorStatus.SetError(
                2002, ErrorDetailSectionKeyword(kWcdmaFhcFactorySection, "STEP_DURATION").c_str());
            throw m_errorStatus;
        }
        double powers[4] = {};
        m_rxItem->DownlinkChannelPowers(powers);
        const WcdmaFhcTesterPresetting presetting{StepDurationMs(), powers[0], powers[1], powers[2],
                                                  powers[3]};
        Calls().VANTIX_WCDMA_FHC_PreSetting_r(static_cast<int>(m_handleId), &presetting);
    });
}

void CWcdmaFhcClass::MakeBandPlans(WcdmaFhcPlanLayout layout) {
    m_plan.clear();
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        if (IsBandSupported(m_handleId, band, GetConfiguredBandMask())) {
            m_plan.emplace_back(band, layout);
        }
    }
}

uint32_t CWcdmaFhcClass::GetPowerStepCount(const WcdmaFhcBandPlan& plan) {
    return m_txItem->GetDutPowerStepCount(plan);
}

uint32_t CWcdmaFhcClass::GetFrequencyStepCount(uint32_t band) {
    return std::max(m_txItem->GetTxChannelNum(band), m_rxItem->GetRxChannelNum(band));
}

void CWcdmaFhcClass::ArrangeCalibrationPlan() {
    Log(m_handleId, "%s::ArrangeCalibrationPlan()", GetClassName());
    MakeBandPlans(WcdmaFhcPlanLayout::kBase);
    for (WcdmaFhcBandPlan& plan : m_plan) {
        ArrangeBandPlan(plan);
    }
}

void CWcdmaFhcClass::ArrangeBandPlan(WcdmaFhcBandPlan& plan) {
    const uint32_t n = GetFrequencyStepCount(plan.BandIndex());
    m_txItem->ArrangeDutCalibrationPlan(plan, n);
    m_rxItem->ArrangeDutCalibrationPlan(plan, n);
    ArrangeTesterCalibrationPlan(plan);
}

void CWcdmaFhcClass::ArrangeTesterCalibrationPlan(WcdmaFhcBandPlan& plan) {
    Log(m_handleId, "CWcdmaFhcClass::ArrangeTesterCalibrationPlan()");
    const uint32_t band = plan.BandIndex();
    WcdmaFhcTesterPlan tester{};
    tester.bandIndex = band;
    tester.frequencySteps = m_txItem->GetDutFrequencyStepCount(plan);
    tester.powerSteps = GetPowerStepCount(plan);
    const WcdmaFhcTesterGrid grid{tester.frequencySteps, tester.powerSteps};
    if (!grid.FitsThePlan()) {
        m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("tester step").c_str());
        LogError(m_handleId, "%s() %s", Qualified("ArrangeTesterCalibrationPlan").c_str(),
                 m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
    for (uint32_t i = 0; i < tester.frequencySteps; ++i) {
        const auto uarfcn = static_cast<uint16_t>(m_txItem->GetDutFrequencyStepUarfcn(plan, i));
        tester.tx[i].uarfcn = uarfcn;
        tester.tx[i].frequencyMHz = ConvertWcdmaUlUarfcnToFrequency(band, uarfcn);
        Log(m_handleId, "Tester TX Freq Step(%3d): %6d (%.6f MHz)", static_cast<int>(i + 1), uarfcn,
            tester.tx[i].frequencyMHz);
        const auto rxUarfcn = static_cast<uint16_t>(m_rxItem->GetPlanUarfcn(plan, i));
        tester.rx[i].uarfcn = rxUarfcn;
        tester.rx[i].frequencyMHz = ConvertWcdmaDlUarfcnToFrequency(band, rxUarfcn);
        Log(m_handleId, "Tester RX Freq Step(%3d): %6d (%.6f MHz)", static_cast<int>(i + 1),
            rxUarfcn, tester.rx[i].frequencyMHz);
    }
    for (uint32_t s = 0; s < tester.powerSteps; ++s) {
        tester.txExpectedDbm[s] = m_txItem->GetDutExpectedPower(plan, s);
    }
    tester.txPeakPower = static_cast<uint16_t>(m_txPeakPower);
    tester.txTriggerInterval = m_txTriggerInterval;
    tester.txTriggerOffset = m_txTriggerOffset;
    tester.timeoutS = grid.TimeoutS(StepDurationMs());
    plan.SetTesterPlan(tester);
    m_rxItem->ArrangeTesterCalibrationPlan(plan);
}

void CWcdmaFhcClass::ExecuteCalibrationPlan() {
    SwitchAndConfigTxPort(kAllBands);
    SwitchAndConfigRxPort(kRxMainPath, kAllBands);
    for (WcdmaFhcBandPlan& plan : m_plan) {
        ExecuteCalibrationIteration(plan);
    }
}

void CWcdmaFhcClass::ExecuteCalibrationIteration(WcdmaFhcBandPlan& plan) {
    const uint32_t band = plan.BandIndex();
    Log(m_handleId, "<<<<< Band %d >>>>>", static_cast<int>(band + 1));
    if (IsBandSupported_RxD(m_handleId, band, GetConfiguredBandMask()) && IsRxdCheckEnabled() &&
        !IsRxdTwoPortEnabled()) {
        SwitchAndConfigRxPort(kRxDiversityPath, kAllBands);
    }
    LogWcdmaTemperature();
    RunSweepCommands(BandSweepCommands(plan, true));
    EvaluateCalibrationResult(plan);
    LogWcdmaTemperature();
    Log(m_handleId, "<<<<< Band %d end >>>>>", static_cast<int>(band + 1));
}

void CWcdmaFhcClass::RunSweepCommands(const SweepCommands& commands) {
    m_owner->CheckIfUserTerminate();
    commands.testerStart();
    const CQUORCalLibTargetWcdmaRfStopHelper rfStop(m_handleId);
    m_owner->CheckIfUserTerminate();
    if (commands.setsCalFlags) {
        SetCalStartFlag();
    }
    commands.dutStart();
    commands.dutQuery();
    if (commands.setsCalFlags) {
        SetCalDoneFlag();
    }
    m_owner->CheckIfUserTerminate();
    commands.testerFetch();
    m_owner->CheckIfUserTerminate();
}

CWcdmaFhcClass::SweepCommands CWcdmaFhcClass::BandSweepCommands(WcdmaFhcBandPlan& plan,
                                                                bool setsCalFlags) {
    return {[this, &plan] { ExecuteTesterFhcStartCmd(plan); },
            [this, &plan] { ExecuteDutFhcStartCmd(plan); },
            [this, &plan] { ExecuteDutQueryFhcResult(plan); },
            [this, &plan] { ExecuteTesterFhcFetchResultCmd(plan); }, setsCalFlags};
}

void CWcdmaFhcClass::ExecuteMultiPortIteration(WcdmaFhcBandPlan& plan,
                                               const MultiPortPasses& passes) {
    const uint32_t band = plan.BandIndex();
    Log(m_handleId, "%s", passes.iterationLine);
    Log(m_handleId, "<<<<< Band %d >>>>>", static_cast<int>(band + 1));
    if (passes.switchesDiversityFirst &&
        IsBandSupported_RxD(m_handleId, band, GetConfiguredBandMask()) && IsRxdCheckEnabled() &&
        !IsRxdTwoPortEnabled()) {
        SwitchAndConfigRxPort(kRxDiversityPath, band);
    }
    LogWcdmaTemperature();
    // Released on every way out; an error in either pass leaves the plan as its commands
    // left it.
    auto scratch = std::make_unique<WcdmaFhcBandPlan>(band, plan.Layout());
    for (int pass = 0; pass < passes.passes; ++pass) {
        SwitchAndConfigTxPort(band);
        SwitchAndConfigRxPort(pass == 0 ? kRxMainPath : kRxDiversityPath, band);
        RunSweepCommands(BandSweepCommands(plan, passes.setsCalFlags));
        // The main pass gives the phone area; the diversity pass only the diversity reports.
        if (pass == 0) {
            scratch->CopyBytes(plan, WcdmaFhcBandPlan::kPhoneArea,
                               WcdmaFhcBandPlan::kPhoneAreaSize);
        } else {
            scratch->CopyBytes(plan, passes.diversityOffset, passes.diversitySize);
        }
        if (pass == 0 || passes.testerOfLastPass) {
            scratch->CopyBytes(plan, WcdmaFhcBandPlan::kTesterPlan,
                               WcdmaFhcBandPlan::kSize - WcdmaFhcBandPlan::kTesterPlan);
        }
    }
    plan = *scratch;
    EvaluateCalibrationResult(plan);
    LogWcdmaTemperature();
    Log(m_handleId, "<<<<< Band %d end >>>>>", static_cast<int>(band + 1));
}

void CWcdmaFhcClass::EvaluateCalibrationResult(const WcdmaFhcBandPlan& plan) {
    RunLoggingFailures(m_handleId, Qualified("EvaluateCalibrationResult").c_str(), m_errorStatus,
                       [&] {
                           if (m_owner->GetStartConfig().Flag(START_FLAG_WCDMA_APC)) {
                               m_txItem->EvaluateCalibrationResult(plan);
                           }
                           if (m_owner->GetStartConfig().Flag(START_FLAG_WCDMA_AGC)) {
                               m_rxItem->EvaluateCalibrationResult(plan);
                           }
                       });
}

// ---- Phone and instrument ----

void CWcdmaFhcClass::ExecuteTesterFhcStartCmd(const WcdmaFhcBandPlan& plan) {
    const WcdmaFhcTesterPlan tester = plan.TesterPlan();
    Calls().VANTIX_WCDMA_FHC_StartIteration_r(static_cast<int>(m_handleId), &tester);
}

void CWcdmaFhcClass::ExecuteTesterFhcFetchResultCmd(WcdmaFhcBandPlan& plan) {
    const WcdmaFhcTesterPlan tester = plan.TesterPlan();
    auto result = std::make_unique<WcdmaFhcTesterResult>();
    Calls().VANTIX_WCDMA_FHC_FetchResult_r(static_cast<int>(m_handleId), &tester, result.get());
    JudgeTesterPowers(tester, *result, "VANTIX_WCDMA_FHC_FetchResult_r");
    plan.SetTesterResult(*result);
}

void CWcdmaFhcClass::JudgeTesterPowers(const WcdmaFhcTesterPlan& plan,
                                       const WcdmaFhcTesterResult& result, const char* call) {
    // The measurements lie frequency by frequency, each with the plan's power steps.
    const size_t measured = std::min<size_t>(
        static_cast<size_t>(plan.powerSteps) * plan.frequencySteps, kWcdmaFhcTesterMeasurements);
    for (size_t k = 0; k < measured; ++k) {
        JudgeInstrumentReading(m_handleId, m_errorStatus, call, result.txDbm[k],
                               kTxPowerReadingDbm);
    }
}

void CWcdmaFhcClass::ExecuteDutFhcStartCmd(const WcdmaFhcBandPlan& plan) {
    const bool extended = (CapabilityWord(kCapabilityWord) & kExtendedFhcBit) != 0;
    Log(m_handleId, "CWcdmaFhcClass::ExecuteDutFhcStartCmd() OctLevel:(%u)", extended ? 1u : 0u);
    if (extended) {
        const WcdmaFhcExtendedRequest request = plan.ExtendedRequest();
        Calls().QUOR_3Grf_FHC_StartEx_r(static_cast<int>(m_handleId), kFhcTimeoutMs, &request);
    } else {
        const WcdmaFhcGeneralRequest request = plan.GeneralRequest();
        Calls().QUOR_3Grf_FHC_NoWaitResult_r(static_cast<int>(m_handleId), kFhcTimeoutMs, &request);
    }
}

void CWcdmaFhcClass::ExecuteDutQueryFhcResult(WcdmaFhcBandPlan& plan) {
    Log(m_handleId, "CWcdmaFhcClass::ExecuteDutQueryFhcResult()");
    const bool extended = (CapabilityWord(kCapabilityWord) & kExtendedFhcBit) != 0;
    std::string progress = "Polling:";
    QUOR_RESULT last = 0;
    // A busy answer is the poll's own: it counts, and only the fiftieth fails the sweep.
    const AnsweredCalls poll([&last](int32_t answer) { last = answer; });
    auto general = std::make_unique<WcdmaFhcGeneralResult>();
    auto extendedResult = std::make_unique<WcdmaFhcExtendedResult>();
    for (int attempt = 0; attempt < kPollAttempts; ++attempt) {
        m_owner->CheckIfUserTerminate();
        if (progress.size() < kPollTextLength) {
            progress += ".";
        }
        const bool done =
            extended ? poll.QUOR_3Grf_QueryFHCResultEx_r(static_cast<int>(m_handleId),
                                                         kFhcTimeoutMs, extendedResult.get())
                     : poll.QUOR_3Grf_QueryFHCResult_r(static_cast<int>(m_handleId), kFhcTimeoutMs,
                                                       general.get());
        if (done) {
            Log(m_handleId, "%s", progress.c_str());
            if (extended) {
                plan.SetExtendedResult(*extendedResult);
            } else {
                plan.SetGeneralResult(*general);
            }
            return;
        }
        PauseMilliseconds(kPollPauseMs);
    }
    PhoneCommandFailed(extended ? "QUOR_3Grf_QueryFHCResultEx_r" : "QUOR_3Grf_QueryFHCResult_r",
                       last);
}

void CWcdmaFhcClass::SetCalStartFlag() {
    if ((CapabilityWord(kCalFlagWord) & 1u) == 0) {
        return;
    }
    Log(m_handleId, "CWcdmaFhcClass::SetCalStartFlag()");
    const WcdmaTxFixGainRequest request{kCalStartFlag};
    Calls().QUOR_3Grf_TxDpchFixGain_r(static_cast<int>(m_handleId), kFlagTimeoutMs, &request);
}

void CWcdmaFhcClass::SetCalDoneFlag() {
    if ((CapabilityWord(kCalFlagWord) & 1u) == 0) {
        return;
    }
    Log(m_handleId, "CWcdmaFhcClass::SetCalDoneFlag()");
    const WcdmaTxFixGainRequest request{kCalDoneFlag};
    Calls().QUOR_3Grf_TxDpchFixGain_r(static_cast<int>(m_handleId), kFlagTimeoutMs, &request);
}

void CWcdmaFhcClass::LogWcdmaTemperature() {
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
    if (reader.Integer(wcdma_fhc_rows::kTemperatureLog) != 1) {
        return;
    }
    CWcdmaTemperatureSensorClass sensor(m_owner, m_handleId, true);
    sensor.DerivedSampleTemperature();
}

}  // namespace QUORCalibrationLibrary
