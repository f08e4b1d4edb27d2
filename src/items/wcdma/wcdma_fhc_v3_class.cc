#include "items/wcdma/wcdma_fhc_v3_class.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/wcdma/quor_cal_lib_target_wcdma_rf_stop_helper.h"
#include "items/base/wcdma/wcdma_band_tables.h"
#include "items/base/wcdma/wcdma_capability_summary.h"
#include "items/base/wcdma/wcdma_fhc_config_rows.h"
#include "items/base/wcdma/wcdma_gain_mode_helper.h"
#include "items/base/wcdma/wcdma_pa_drift_comp_helper.h"
#include "items/wcdma/wcdma_temperature_sensor_class.h"
#include "platform/sibling_calls.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kAntennaTimeoutMs = 3000;
constexpr unsigned char kBothAntennas = 3;
constexpr unsigned int kFhcTimeoutMs = 10000;
constexpr unsigned int kFlagTimeoutMs = 5000;
constexpr unsigned int kWriteTimeoutMs = 5000;
constexpr uint8_t kFhcForm = 3;
constexpr uint32_t kAllBands = 0xFFFFFFFFu;
constexpr uint32_t kRxMainPath = 1;
constexpr uint32_t kRxDiversityPath = 2;
constexpr uint32_t kTxPort = 0;
// A frame of 10 ms holds 15 slots.
constexpr uint32_t kSlotsPerFrame = 15;
constexpr size_t kRecordsPerRequest = 5;
constexpr size_t kMostRequests = 2;

// Capability words: word 1 (the capability word) bit 6 sets the Rx antenna, bit 14 limits a
// step to whole frames; word 24 bit 0 sends the calibration start and done flags.
constexpr size_t kCapabilityWord = 1;
constexpr uint32_t kRxAntennaBit = 1u << 6;
constexpr uint32_t kFrameTimeBit = 1u << 14;
constexpr size_t kCalFlagWord = 24;
// The capability record's words before its calibration items.
constexpr size_t kCalibrationItemsWord = 10;

const char* ReportSection(const IItemHandle& owner) {
    const bool apc = owner.GetStartConfig().Flag(START_FLAG_WCDMA_APC);
    const bool agc = owner.GetStartConfig().Flag(START_FLAG_WCDMA_AGC);
    if (!apc) {
        return "[WCDMA FHC (RX)]";
    }
    return agc ? "[WCDMA FHC (TRX)]" : "[WCDMA FHC (TX)]";
}

}  // namespace

CWcdmaFhcV3Class::CWcdmaFhcV3Class(IItemHandle* owner, uint32_t handleId, IWcdmaAgcInterface* rx,
                                   IWcdmaApcInterface* tx, bool mostDerived)
    : IWcdmaFhcInterface(owner, handleId, mostDerived),
      m_rx(dynamic_cast<CWcdmaAgcV3Class*>(rx)),
      m_tx(dynamic_cast<CWcdmaApcV3Class*>(tx)),
      m_combinedRequest(std::make_unique<WcdmaFhcV3Request>()),
      m_combinedResult(std::make_unique<WcdmaFhcV3Result>()),
      m_combinedTesterPlan(std::make_unique<WcdmaFhcCombinedTesterPlan>()) {
    m_startBanner = "-------------- WCDMA FHC V3 start --------------";
    m_endBanner = "--------------- WCDMA FHC V3 end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(320);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(324);
    m_displayName = ReportSection(*owner);
    m_reportManager.SetReportSection(m_displayName);
    m_errorStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    // The sweep's halves are the V3 items' own records: no other item can fill them.
    if (m_rx == nullptr || m_tx == nullptr) {
        m_errorStatus.SetError(3000, "CWcdmaFhcV3Class needs the V3 Rx and Tx items");
        throw m_errorStatus;
    }
}

CWcdmaFhcV3Class::~CWcdmaFhcV3Class() = default;

std::string CWcdmaFhcV3Class::Qualified(const char* operation) const {
    return std::string("QUORCalibrationLibrary::CWcdmaFhcV3Class::") + operation;
}

uint32_t CWcdmaFhcV3Class::CapabilityWord(size_t word) const {
    const S_WCDMA_UE_CAPABILITY& record = WcdmaCapability();
    if (word == kCapabilityWord) {
        return record.capability;
    }
    const size_t item = word - kCalibrationItemsWord;
    return word >= kCalibrationItemsWord && item < std::size(record.calibrationItems)
               ? record.calibrationItems[item]
               : 0;
}

void CWcdmaFhcV3Class::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    // The V3 sweep reports in the common form, logged as an error.
    ThrowPhoneCommandFailure(m_handleId, m_errorStatus, command, result);
}

// ---- Configuration, initial values, writing ----

void CWcdmaFhcV3Class::ParseCalibrationConfig() {
    RunLoggingFailures(m_handleId, Qualified("ParseCalibrationConfig").c_str(), m_errorStatus, [&] {
        Log(m_handleId, "CWcdmaFhcV3Class::ParseCalibrationConfig()");
        TIniFile* cfg = m_owner->GetCfg();
        ParseWcdmaCalibrationConfig(m_handleId, cfg);
        // The sweep's request holds five bands: a run with more fails before it reads anything
        // of the phone or the files.
        InitializeCalibrationPlan();
        m_rx->ParseCalibrationConfig();
        m_tx->ParseCalibrationConfig();
        ConfigReader reader(cfg, m_errorStatus);
        m_txPeakPower = static_cast<int16_t>(reader.Integer(wcdma_fhc_rows::kTxPeakPower));
        m_txTriggerInterval = reader.Real(wcdma_fhc_rows::kTxTriggerInterval);
        m_txTriggerOffset = reader.Real(wcdma_fhc_rows::kTxTriggerOffset);
        m_combinedBand = reader.Integer(wcdma_fhc_rows::kCombinedBand) != 0;
    });
}

void CWcdmaFhcV3Class::PopulateInitialValues() {
    RunLoggingFailures(m_handleId, Qualified("PopulateInitialValues").c_str(), m_errorStatus, [&] {
        Log(m_handleId, "CWcdmaFhcV3Class::PopulateInitialValues()");
        // The phone gets the starting data with each band's request: nothing is sent here.
        m_rx->ParseInitialValues();
        m_tx->ParseInitialValues();
    });
}

void CWcdmaFhcV3Class::WriteCalibrationData() {
    RunLoggingFailures(m_handleId, Qualified("WriteCalibrationData").c_str(), m_errorStatus, [&] {
        Log(m_handleId, "CWcdmaFhcV3Class::WriteCalibrationData()");
        auto buffer = std::make_unique<WcdmaRxTxCompositionV3>();
        buffer->head.flag = 1;
        m_rx->DumpCalibrationData();
        m_rx->ComposeAgcNvramData(*buffer);
        Log(m_handleId, "WCDMA AGC V3 is done.");
        m_tx->DumpCalibrationData();
        for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
            if (IsBandSupported(m_handleId, band, GetConfiguredBandMask())) {
                m_tx->ComposeApcNvramDataByBand(band, *buffer);
            }
        }
        Log(m_handleId, "WCDMA APC V3 is done.");
        WriteCalibrationDataInGroups(*buffer);
    });
}

void CWcdmaFhcV3Class::WriteCalibrationDataInGroups(const WcdmaRxTxCompositionV3& buffer) {
    Log(m_handleId, "CWcdmaFhcV3Class::WriteCalibrationData()");
    const size_t n = std::max<size_t>(buffer.head.txCount, buffer.head.rxmCount);
    // Groups of five bands; one request when there is nothing, at most two.
    std::vector<std::unique_ptr<WcdmaRxTxCalibrationDataV3>> requests;
    for (size_t g = 0; g < kMostRequests && (g == 0 || kRecordsPerRequest * g < n); ++g) {
        auto request = std::make_unique<WcdmaRxTxCalibrationDataV3>();
        request->head.flag = buffer.head.flag;
        const size_t first = kRecordsPerRequest * g;
        const size_t k = n > first ? std::min(n - first, kRecordsPerRequest) : 0;
        for (size_t j = 0; j < k; ++j) {
            request->rxm[j] = buffer.rxm[first + j];
            request->rxd[j] = buffer.rxd[first + j];
            if (first + j < std::size(buffer.tx)) {
                request->tx[j] = buffer.tx[first + j];
            }
        }
        request->head.rxmCount = static_cast<uint8_t>(k);
        request->head.rxdCount = static_cast<uint8_t>(k);
        request->head.txCount = static_cast<uint8_t>(k);
        requests.push_back(std::move(request));
    }
    for (const auto& request : requests) {
        Calls().QUOR_3Grf_SetRxTxCalibrationDataV3_r(static_cast<int>(m_handleId), kWriteTimeoutMs,
                                                     request.get());
    }
}

// ---- The checks ----

void CWcdmaFhcV3Class::StartCheck() {
    Log(m_handleId, "CWcdmaFhcV3Class::StartCheck()");
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        if (!IsBandSupported(m_handleId, band, GetConfiguredBandMask())) {
            continue;
        }
        const uint32_t number = band + 1;
        Log(m_handleId, "<<<<< Band %d check start >>>>>", static_cast<int>(number));
        if (!IsCarkitBypassed(number, kRxMainPath)) {
            m_rx->StartValueCheck(band);
        }
        if (IsBandSupported_RxD(m_handleId, band, GetConfiguredBandMask()) && IsRxdCheckEnabled() &&
            !IsCarkitBypassed(number, kRxDiversityPath)) {
            m_rx->StartValueCheck_RxD(band);
        }
        if (!IsCarkitBypassed(number, kTxPort)) {
            m_tx->StartValueCheck(band);
        }
        Log(m_handleId, "<<<<< Band %d check end >>>>>", static_cast<int>(number));
    }
}

// ---- The calibration ----

void CWcdmaFhcV3Class::StartCalibration() {
    Log(m_handleId, "CWcdmaFhcV3Class::StartCalibration()");
    const WcdmaCapabilitySummary capability = SummarizeWcdmaCapability(WcdmaCapability());
    const CWcdmaPaDriftCompHelper drift(m_handleId, false, capability);
    if ((CapabilityWord(kCapabilityWord) & kRxAntennaBit) != 0) {
        Calls().QUOR_3Grf_SetRxAntenna_r(static_cast<int>(m_handleId), kAntennaTimeoutMs,
                                         kBothAntennas);
    }
    const CWcdmaGainModeHelper gainTable(m_handleId, capability, WcdmaCapability().rfChipId);
    m_tx->UpdateVpaVoltageStringPairList();
    TesterPreSetting();
    ArrangeCalibrationPlan();
    ExecuteCalibrationPlan();
}

void CWcdmaFhcV3Class::TesterPreSetting() {
    RunLoggingFailures(m_handleId, Qualified("TesterPreSetting").c_str(), m_errorStatus, [&] {
        Log(m_handleId, "CWcdmaFhcClass::TesterPreSetting()");
        m_stepSlots = m_tx->FhcStepDuration();
        if ((CapabilityWord(kCapabilityWord) & kFrameTimeBit) != 0 &&
            m_stepSlots % kSlotsPerFrame != 0) {
            LogError(m_handleId, "FHC Frame time limitation. Current setting: (%d, %.2f ms)",
                     m_stepSlots, StepDurationMs());
            m_errorStatus.SetError(
                2002, ErrorDetailSectionKeyword(kWcdmaFhcFactorySection, "STEP_DURATION").c_str());
            throw m_errorStatus;
        }
        double powers[4] = {};
        m_rx->DownlinkChannelPowers(powers);
        const WcdmaFhcTesterPresetting presetting{StepDurationMs(), powers[0], powers[1], powers[2],
                                                  powers[3]};
        Calls().VANTIX_WCDMA_FHC_PreSetting_r(static_cast<int>(m_handleId), &presetting);
    });
}

void CWcdmaFhcV3Class::MakeBandPlans(WcdmaFhcPlanLayout layout) {
    m_plan.clear();
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        if (IsBandSupported(m_handleId, band, GetConfiguredBandMask())) {
            m_plan.emplace_back(band, layout);
        }
    }
}

void CWcdmaFhcV3Class::InitializeCalibrationPlan() {
    Log(m_handleId, "CWcdmaFhcV3Class::InitializeCalibrationPlan()");
    MakeBandPlans(WcdmaFhcPlanLayout::kV3);
    if (m_plan.size() > kWcdmaFhcV3Bands) {
        LogError(m_handleId,
                 "CWcdmaFhcV3Class::InitializeCalibrationPlan() calibrationPlanList.size()(%u) > "
                 "UL1TST_WCDMA_BAND_SUPPORT_V3(%u)",
                 static_cast<unsigned>(m_plan.size()), static_cast<unsigned>(kWcdmaFhcV3Bands));
        m_errorStatus.SetError(3000, "calibrationPlanList.size() > UL1TST_WCDMA_BAND_SUPPORT_V3");
        throw m_errorStatus;
    }
}

uint32_t CWcdmaFhcV3Class::GetPowerStepCount(const WcdmaFhcBandPlan& plan) {
    return m_tx->GetDutPowerStepCount(plan);
}

uint32_t CWcdmaFhcV3Class::GetFrequencyStepCount(uint32_t band) {
    return std::max(m_tx->GetTxChannelNum(band), m_rx->GetRxChannelNum(band));
}

void CWcdmaFhcV3Class::ArrangeCalibrationPlan() {
    Log(m_handleId, "CWcdmaFhcV3Class::ArrangeCalibrationPlan()");
    InitializeCalibrationPlan();
    m_stepSlots = m_tx->FhcStepDuration();
    for (WcdmaFhcBandPlan& plan : m_plan) {
        const uint32_t band = plan.BandIndex();
        const uint32_t n = GetFrequencyStepCount(band);
        m_tx->ArrangeDutCalibrationPlan(plan, n);
        m_rx->ArrangeDutCalibrationPlan(plan, n, m_tx->GetDutPowerStepCount(plan));
        ArrangeTesterCalibrationPlan(plan);
    }
    if (m_combinedBand) {
        CombineDutCalibrationPlan();
        CombineTesterCalibrationPlan();
    }
}

void CWcdmaFhcV3Class::ArrangeTesterCalibrationPlan(WcdmaFhcBandPlan& plan) {
    Log(m_handleId, "CWcdmaFhcClass::ArrangeTesterCalibrationPlan()");
    const uint32_t band = plan.BandIndex();
    WcdmaFhcTesterPlan tester{};
    tester.bandIndex = band;
    tester.frequencySteps = m_tx->GetDutFrequencyStepCount(plan);
    tester.powerSteps = GetPowerStepCount(plan);
    // The instrument's plan holds 20 steps of each and 401 measurements.
    if (tester.frequencySteps > kWcdmaFhcTesterSteps || tester.powerSteps > kWcdmaFhcTesterSteps ||
        tester.frequencySteps * tester.powerSteps > kWcdmaFhcTesterMeasurements - 1) {
        m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("tester step").c_str());
        LogError(m_handleId, "%s() %s", Qualified("ArrangeTesterCalibrationPlan").c_str(),
                 m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
    for (uint32_t i = 0; i < tester.frequencySteps; ++i) {
        const auto uarfcn = static_cast<uint16_t>(m_tx->GetDutFrequencyStepUarfcn(plan, i));
        tester.tx[i].uarfcn = uarfcn;
        tester.tx[i].frequencyMHz = ConvertWcdmaUlUarfcnToFrequency(band, uarfcn);
        Log(m_handleId, "Tester TX Freq Step(%3d): %6d (%.6f MHz)", static_cast<int>(i + 1), uarfcn,
            tester.tx[i].frequencyMHz);
        const uint16_t rxUarfcn = m_rx->GetRxFreqStepUarfcn(plan, i);
        tester.rx[i].uarfcn = rxUarfcn;
        tester.rx[i].frequencyMHz = ConvertWcdmaDlUarfcnToFrequency(band, rxUarfcn);
        Log(m_handleId, "Tester RX Freq Step(%3d): %6d (%.6f MHz)", static_cast<int>(i + 1),
            rxUarfcn, tester.rx[i].frequencyMHz);
    }
    for (uint32_t s = 0; s < tester.powerSteps; ++s) {
        tester.txExpectedDbm[s] = m_tx->GetDutExpectedPower(plan, s);
    }
    tester.txPeakPower = static_cast<uint16_t>(m_txPeakPower);
    tester.txTriggerInterval = m_txTriggerInterval;
    tester.txTriggerOffset = m_txTriggerOffset;
    tester.timeoutS = 3.0 + StepDurationMs() / 1000.0 * tester.frequencySteps * tester.powerSteps;
    plan.SetTesterPlan(tester);
    m_rx->ArrangeTesterCalibrationPlan(plan);
}

void CWcdmaFhcV3Class::CombineDutCalibrationPlan() {
    Log(m_handleId, "CWcdmaFhcV3Class::CombineDutCalibrationPlan()");
    *m_combinedRequest = WcdmaFhcV3Request{};
    for (const WcdmaFhcBandPlan& plan : m_plan) {
        const uint8_t count = m_combinedRequest->count;
        const WcdmaFhcV3RequestEntry entry = plan.V3Request();
        m_combinedRequest->bands[count] = entry.band;
        m_combinedRequest->entries[count] = entry;
        ++m_combinedRequest->count;
    }
}

void CWcdmaFhcV3Class::CombineTesterCalibrationPlan() {
    Log(m_handleId, "CWcdmaFhcV3Class::CombineTesterCalibrationPlan()");
    *m_combinedTesterPlan = WcdmaFhcCombinedTesterPlan{};
    for (const WcdmaFhcBandPlan& plan : m_plan) {
        m_combinedTesterPlan->plans[m_combinedTesterPlan->count++] = plan.TesterPlan();
    }
}

void CWcdmaFhcV3Class::ExecuteCalibrationPlan() {
    SwitchAndConfigTxPort(kAllBands);
    SwitchAndConfigRxPort(kRxMainPath, kAllBands);
    if (m_combinedBand) {
        ExecuteCalibration();
        return;
    }
    for (WcdmaFhcBandPlan& plan : m_plan) {
        ExecuteCalibrationIteration(plan);
    }
}

void CWcdmaFhcV3Class::ExecuteCalibrationIteration(WcdmaFhcBandPlan& plan) {
    const uint32_t band = plan.BandIndex();
    Log(m_handleId, "<<<<< Band %d >>>>>", static_cast<int>(band + 1));
    if (IsBandSupported_RxD(m_handleId, band, GetConfiguredBandMask()) && IsRxdCheckEnabled() &&
        !IsRxdTwoPortEnabled()) {
        SwitchAndConfigRxPort(kRxDiversityPath, kAllBands);
    }
    LogWcdmaTemperature();
    m_owner->CheckIfUserTerminate();
    ExecuteTesterFhcStartCmd(plan);
    {
        const CQUORCalLibTargetWcdmaRfStopHelper rfStop(m_handleId);
        m_owner->CheckIfUserTerminate();
        SetCalStartFlag();
        ExecuteDutFhcStartCmd(plan);
        ExecuteDutQueryFhcResult(plan);
        SetCalDoneFlag();
        m_owner->CheckIfUserTerminate();
        ExecuteTesterFhcFetchResultCmd(plan);
        m_owner->CheckIfUserTerminate();
    }
    EvaluateCalibrationResult(plan);
    LogWcdmaTemperature();
    Log(m_handleId, "<<<<< Band %d end >>>>>", static_cast<int>(band + 1));
}

void CWcdmaFhcV3Class::ExecuteMultiPortIteration(WcdmaFhcBandPlan& plan, const char* iterationLine,
                                                 bool setsCalFlags, size_t diversityOffset,
                                                 size_t diversitySize) {
    const uint32_t band = plan.BandIndex();
    Log(m_handleId, "%s", iterationLine);
    Log(m_handleId, "<<<<< Band %d >>>>>", static_cast<int>(band + 1));
    const bool diversity =
        IsBandSupported_RxD(m_handleId, band, GetConfiguredBandMask()) && IsRxdCheckEnabled();
    LogWcdmaTemperature();
    // Released on every way out; an error in either pass leaves the plan as its commands
    // left it.
    auto scratch = std::make_unique<WcdmaFhcBandPlan>(band, plan.Layout());
    for (int pass = 0; pass < (diversity ? 2 : 1); ++pass) {
        SwitchAndConfigTxPort(band);
        SwitchAndConfigRxPort(pass == 0 ? kRxMainPath : kRxDiversityPath, band);
        m_owner->CheckIfUserTerminate();
        ExecuteTesterFhcStartCmd(plan);
        {
            const CQUORCalLibTargetWcdmaRfStopHelper rfStop(m_handleId);
            m_owner->CheckIfUserTerminate();
            if (setsCalFlags) {
                SetCalStartFlag();
            }
            ExecuteDutFhcStartCmd(plan);
            ExecuteDutQueryFhcResult(plan);
            if (setsCalFlags) {
                SetCalDoneFlag();
            }
            m_owner->CheckIfUserTerminate();
            ExecuteTesterFhcFetchResultCmd(plan);
            m_owner->CheckIfUserTerminate();
        }
        // The main pass gives the phone area; the diversity pass only the diversity reports.
        if (pass == 0) {
            scratch->CopyBytes(plan, WcdmaFhcBandPlan::kPhoneArea,
                               WcdmaFhcBandPlan::kPhoneAreaSize);
        } else {
            scratch->CopyBytes(plan, diversityOffset, diversitySize);
        }
        scratch->CopyBytes(plan, WcdmaFhcBandPlan::kTesterPlan,
                           WcdmaFhcBandPlan::kSize - WcdmaFhcBandPlan::kTesterPlan);
    }
    plan = *scratch;
    EvaluateCalibrationResult(plan);
    LogWcdmaTemperature();
    Log(m_handleId, "<<<<< Band %d end >>>>>", static_cast<int>(band + 1));
}

void CWcdmaFhcV3Class::ExecuteCalibration() {
    Log(m_handleId, "%s::ExecuteCalibration()", GetClassName());
    LogWcdmaTemperature();
    m_owner->CheckIfUserTerminate();
    ExecuteCombinedTesterFhcStartCmd();
    {
        const CQUORCalLibTargetWcdmaRfStopHelper rfStop(m_handleId);
        m_owner->CheckIfUserTerminate();
        if (CombinedSweepSetsCalFlags()) {
            SetCalStartFlag();
        }
        ExecuteCombinedDutFhcStartCmd();
        ExecuteCombinedDutQueryFhcResult();
        if (CombinedSweepSetsCalFlags()) {
            SetCalDoneFlag();
        }
        m_owner->CheckIfUserTerminate();
        ExecuteCombinedTesterFhcFetchResultCmd();
        m_owner->CheckIfUserTerminate();
    }
    DistributeCombinedDutResult();
    for (const WcdmaFhcBandPlan& plan : m_plan) {
        EvaluateCalibrationResult(plan);
    }
    LogWcdmaTemperature();
}

void CWcdmaFhcV3Class::EvaluateCalibrationResult(const WcdmaFhcBandPlan& plan) {
    RunLoggingFailures(m_handleId, Qualified("EvaluateCalibrationResult").c_str(), m_errorStatus,
                       [&] {
                           if (m_owner->GetStartConfig().Flag(START_FLAG_WCDMA_APC)) {
                               m_tx->EvaluateCalibrationResult(plan);
                           }
                           if (m_owner->GetStartConfig().Flag(START_FLAG_WCDMA_AGC)) {
                               m_rx->EvaluateCalibrationResult(plan);
                           }
                       });
}

// ---- Phone and instrument ----

void CWcdmaFhcV3Class::ExecuteDutFhcStartCmd(const WcdmaFhcBandPlan& plan) {
    const WcdmaFhcV3RequestEntry entry = plan.V3Request();
    Log(m_handleId, "CWcdmaFhcV3Class::ExecuteDutFhcStartCmd() Band(%u)", entry.band);
    auto request = std::make_unique<WcdmaFhcV3Request>();
    request->count = 1;
    request->bands[0] = entry.band;
    request->form = kFhcForm;
    request->stepSlots = m_stepSlots;
    request->entries[0] = entry;
    Calls().QUOR_3Grf_FhcV3_r(static_cast<int>(m_handleId), kFhcTimeoutMs, request.get());
}

void CWcdmaFhcV3Class::ExecuteDutQueryFhcResult(WcdmaFhcBandPlan& plan) {
    Log(m_handleId, "CWcdmaFhcV3Class::ExecuteDutQueryFhcResult() Band(%u)", plan.BandIndex() + 1);
    ExecuteCombinedDutQueryFhcResult();
    plan.SetV3Result(m_combinedResult->entries[0]);
}

void CWcdmaFhcV3Class::ExecuteTesterFhcStartCmd(const WcdmaFhcBandPlan& plan) {
    Log(m_handleId, "CWcdmaFhcV3Class::ExecuteTesterFhcStartCmd() Band(%u)", plan.BandIndex() + 1);
    const WcdmaFhcTesterPlan tester = plan.TesterPlan();
    Calls().VANTIX_WCDMA_FHC_StartIteration_r(static_cast<int>(m_handleId), &tester);
}

void CWcdmaFhcV3Class::ExecuteTesterFhcFetchResultCmd(WcdmaFhcBandPlan& plan) {
    Log(m_handleId, "CWcdmaFhcV3Class::ExecuteTesterFhcFetchResultCmd() Band(%u)",
        plan.BandIndex() + 1);
    const WcdmaFhcTesterPlan tester = plan.TesterPlan();
    auto result = std::make_unique<WcdmaFhcTesterResult>();
    Calls().VANTIX_WCDMA_FHC_FetchResult_r(static_cast<int>(m_handleId), &tester, result.get());
    plan.SetTesterResult(*result);
}

void CWcdmaFhcV3Class::ExecuteCombinedDutFhcStartCmd() {
    Log(m_handleId, "CWcdmaFhcV3Class::ExecuteDutFhcStartCmd()");
    m_combinedRequest->form = kFhcForm;
    m_combinedRequest->stepSlots = m_stepSlots;
    Calls().QUOR_3Grf_FhcV3_r(static_cast<int>(m_handleId), kFhcTimeoutMs, m_combinedRequest.get());
}

void CWcdmaFhcV3Class::ExecuteCombinedDutQueryFhcResult() {
    Log(m_handleId, "CWcdmaFhcV3Class::ExecuteDutQueryFhcResult()");
    *m_combinedResult = WcdmaFhcV3Result{};
    Calls().QUOR_3Grf_GetFhcResultV3_r(static_cast<int>(m_handleId), kFhcTimeoutMs,
                                       m_combinedResult.get());
}

void CWcdmaFhcV3Class::ExecuteCombinedTesterFhcStartCmd() {
    Log(m_handleId, "CWcdmaFhcV3Class::ExecuteTesterFhcStartCmd()");
    Calls().VANTIX_WCDMA_FHC_V3_StartIteration_r(static_cast<int>(m_handleId),
                                                 m_combinedTesterPlan.get());
}

void CWcdmaFhcV3Class::ExecuteCombinedTesterFhcFetchResultCmd() {
    Log(m_handleId, "CWcdmaFhcV3Class::ExecuteTesterFhcFetchResultCmd()");
    auto result = std::make_unique<WcdmaFhcCombinedTesterResult>();
    Calls().VANTIX_WCDMA_FHC_V3_FetchResult_r(static_cast<int>(m_handleId),
                                              m_combinedTesterPlan.get(), result.get());
    // A band the instrument returned no result for was not swept: its evaluation would read
    // zeros as measurements.
    if (result->count < m_plan.size()) {
        m_errorStatus.SetError(4001, "VANTIX_WCDMA_FHC_V3_FetchResult_r: fewer band results");
        LogError(m_handleId, "%s() %s", Qualified("ExecuteTesterFhcFetchResultCmd").c_str(),
                 m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
    for (size_t i = 0; i < m_plan.size() && i < kWcdmaFhcCombinedBands; ++i) {
        m_plan[i].SetTesterResult(result->results[i]);
    }
}

void CWcdmaFhcV3Class::DistributeCombinedDutResult() {
    for (size_t i = 0; i < m_plan.size() && i < kWcdmaFhcV3Bands; ++i) {
        m_plan[i].SetV3Result(m_combinedResult->entries[i]);
    }
}

void CWcdmaFhcV3Class::SetCalStartFlag() {
    if ((CapabilityWord(kCalFlagWord) & 1u) == 0) {
        return;
    }
    Log(m_handleId, "CWcdmaFhcV3Class::SetCalStartFlag()");
    const WcdmaLowPowerCalV3Request request{0, 1};
    Calls().QUOR_3Grf_LowPowerCalV3_r(static_cast<int>(m_handleId), kFlagTimeoutMs, &request);
}

void CWcdmaFhcV3Class::SetCalDoneFlag() {
    if ((CapabilityWord(kCalFlagWord) & 1u) == 0) {
        return;
    }
    Log(m_handleId, "CWcdmaFhcV3Class::SetCalDoneFlag()");
    const WcdmaLowPowerCalV3Request request{3, 0};
    Calls().QUOR_3Grf_LowPowerCalV3_r(static_cast<int>(m_handleId), kFlagTimeoutMs, &request);
}

void CWcdmaFhcV3Class::LogWcdmaTemperature() {
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
    if (reader.Integer(wcdma_fhc_rows::kTemperatureLog) != 1) {
        return;
    }
    CWcdmaTemperatureSensorClass sensor(m_owner, m_handleId, true);
    sensor.DerivedSampleTemperature();
}

}  // namespace QUORCalibrationLibrary
