#include "items/wcdma/wcdma_fhc_v3_class.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/paired_item.h"
#include "items/base/wcdma/wcdma_band_tables.h"
#include "items/base/wcdma/wcdma_fhc_config_rows.h"
#include "platform/sibling_calls.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kFhcTimeoutMs = 10000;
constexpr unsigned int kFlagTimeoutMs = 5000;
constexpr unsigned int kWriteTimeoutMs = 5000;
constexpr uint8_t kFhcForm = 3;
constexpr uint32_t kAllBands = 0xFFFFFFFFu;
constexpr uint32_t kRxMainPath = 1;
constexpr size_t kRecordsPerRequest = 5;
constexpr size_t kMostRequests = 2;

// Capability word 24 bit 0: the phone takes the calibration start and done flags.
constexpr size_t kCalFlagWord = 24;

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
    : CWcdmaFhcV2Class(owner, handleId, rx, tx, mostDerived),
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
    RequirePairedItem(m_rx, rx, "CWcdmaFhcV3Class", "CWcdmaAgcV3Class", m_handleId, m_errorStatus);
    RequirePairedItem(m_tx, tx, "CWcdmaFhcV3Class", "CWcdmaApcV3Class", m_handleId, m_errorStatus);
}

CWcdmaFhcV3Class::~CWcdmaFhcV3Class() = default;

void CWcdmaFhcV3Class::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    // The V3 sweep reports in the common form, logged as an error.
    ThrowPhoneCommandFailure(m_handleId, m_errorStatus, command, result);
}

// ---- Configuration, initial values, writing ----

void CWcdmaFhcV3Class::ParseCalibrationConfig() {
    RunGuarded("ParseCalibrationConfig", [&] {
        Log(m_handleId, "CWcdmaFhcV3Class::ParseCalibrationConfig()");
        TIniFile* cfg = m_owner->GetCfg();
        ParseWcdmaCalibrationConfig(m_handleId, cfg);
        // The sweep's request holds five bands: a run with more fails before it reads anything
        // of the phone or the files.
        InitializeCalibrationPlan();
        m_rx->ParseCalibrationConfig();
        m_tx->ParseCalibrationConfig();
        ParseTriggerConfig();
        ConfigReader reader(cfg, m_errorStatus);
        m_combinedBand = reader.Integer(wcdma_fhc_rows::kCombinedBand) != 0;
    });
}

void CWcdmaFhcV3Class::PopulateInitialValues() {
    RunGuarded("PopulateInitialValues", [&] {
        Log(m_handleId, "CWcdmaFhcV3Class::PopulateInitialValues()");
        // The phone gets the starting data with each band's request: nothing is sent here.
        m_rx->ParseInitialValues();
        m_tx->ParseInitialValues();
    });
}

void CWcdmaFhcV3Class::WriteCalibrationData() {
    RunGuarded("WriteCalibrationData", [&] {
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
        ExcuteWriteCalibrationDataCmd(*request);
    }
}

void CWcdmaFhcV3Class::ExcuteWriteCalibrationDataCmd(WcdmaRxTxCalibrationDataV3& request) {
    RunGuarded("ExcuteWriteCalibrationDataCmd", [&] {
        Calls().QUOR_3Grf_SetRxTxCalibrationDataV3_r(static_cast<int>(m_handleId), kWriteTimeoutMs,
                                                     &request);
    });
}

void CWcdmaFhcV3Class::RunGuarded(const char* operation, const std::function<void()>& body) {
    RunLoggingFailures(m_handleId, Qualified(operation).c_str(), m_errorStatus, body,
                       OtherFailureLine::kFailed);
}

// ---- The checks ----

// ---- The calibration ----

void CWcdmaFhcV3Class::StartCalibration() {
    Log(m_handleId, "CWcdmaFhcV3Class::StartCalibration()");
    // The power control mode stays as the phone has it.
    RunSweep();
}

bool CWcdmaFhcV3Class::InitializeBandPlans(WcdmaFhcPlanLayout layout, size_t bands) {
    MakeBandPlans(layout);
    return m_plan.size() <= bands;
}

void CWcdmaFhcV3Class::FailBandPlanCount(const char* detail) {
    m_errorStatus.SetError(3000, detail);
    throw m_errorStatus;
}

void CWcdmaFhcV3Class::InitializeCalibrationPlan() {
    Log(m_handleId, "CWcdmaFhcV3Class::InitializeCalibrationPlan()");
    if (!InitializeBandPlans(WcdmaFhcPlanLayout::kV3, kWcdmaFhcV3Bands)) {
        LogError(m_handleId,
                 "CWcdmaFhcV3Class::InitializeCalibrationPlan() calibrationPlanList.size()(%u) > "
                 "UL1TST_WCDMA_BAND_SUPPORT_V3(%u)",
                 BandPlanCount(), static_cast<unsigned>(kWcdmaFhcV3Bands));
        FailBandPlanCount("calibrationPlanList.size() > UL1TST_WCDMA_BAND_SUPPORT_V3");
    }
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

void CWcdmaFhcV3Class::CombineDutCalibrationPlan() {
    CombineEntries(*m_combinedRequest, "CWcdmaFhcV3Class::CombineDutCalibrationPlan()");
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
        ExecuteBandSweep(plan);
    }
}

void CWcdmaFhcV3Class::ExecuteMultiPortIteration(WcdmaFhcBandPlan& plan, const char* iterationLine,
                                                 bool setsCalFlags, size_t diversityOffset,
                                                 size_t diversitySize) {
    const uint32_t band = plan.BandIndex();
    const bool diversity =
        IsBandSupported_RxD(m_handleId, band, GetConfiguredBandMask()) && IsRxdCheckEnabled();
    CWcdmaFhcClass::ExecuteMultiPortIteration(plan, {iterationLine, diversity ? 2 : 1, setsCalFlags,
                                                     false, true, diversityOffset, diversitySize});
}

void CWcdmaFhcV3Class::ExecuteCalibration() {
    Log(m_handleId, "%s", ExecuteCalibrationLine());
    LogWcdmaTemperature();
    RunSweepCommands({[this] { ExecuteCombinedTesterFhcStartCmd(); },
                      [this] { ExecuteCombinedDutFhcStartCmd(); },
                      [this] { ExecuteCombinedDutQueryFhcResult(); },
                      [this] { ExecuteCombinedTesterFhcFetchResultCmd(); },
                      CombinedSweepSetsCalFlags()});
    DistributeCombinedDutResult();
    for (const WcdmaFhcBandPlan& plan : m_plan) {
        EvaluateCalibrationResult(plan);
    }
    LogWcdmaTemperature();
}

// ---- Phone and instrument ----

void CWcdmaFhcV3Class::ExecuteDutFhcStartCmd(const WcdmaFhcBandPlan& plan) {
    const auto request = OneBandRequest<WcdmaFhcV3Request>(plan);
    Log(m_handleId, "CWcdmaFhcV3Class::ExecuteDutFhcStartCmd() Band(%u)",
        static_cast<unsigned>(request->bands[0]));
    Calls().QUOR_3Grf_FhcV3_r(static_cast<int>(m_handleId), kFhcTimeoutMs, request.get());
}

void CWcdmaFhcV3Class::ExecuteDutQueryFhcResult(WcdmaFhcBandPlan& plan) {
    Log(m_handleId, "CWcdmaFhcV3Class::ExecuteDutQueryFhcResult() Band(%u)", plan.BandIndex() + 1);
    ExecuteCombinedDutQueryFhcResult();
    plan.SetV3Result(m_combinedResult->entries[0]);
}

void CWcdmaFhcV3Class::ExecuteTesterFhcStartCmd(const WcdmaFhcBandPlan& plan) {
    Log(m_handleId, "CWcdmaFhcV3Class::ExecuteTesterFhcStartCmd() Band(%u)", plan.BandIndex() + 1);
    CWcdmaFhcClass::ExecuteTesterFhcStartCmd(plan);
}

void CWcdmaFhcV3Class::ExecuteTesterFhcFetchResultCmd(WcdmaFhcBandPlan& plan) {
    Log(m_handleId, "CWcdmaFhcV3Class::ExecuteTesterFhcFetchResultCmd() Band(%u)",
        plan.BandIndex() + 1);
    CWcdmaFhcClass::ExecuteTesterFhcFetchResultCmd(plan);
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
        JudgeTesterPowers(m_combinedTesterPlan->plans[i], result->results[i],
                          "VANTIX_WCDMA_FHC_V3_FetchResult_r");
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

}  // namespace QUORCalibrationLibrary
