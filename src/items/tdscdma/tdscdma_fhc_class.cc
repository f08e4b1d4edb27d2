#include "items/tdscdma/tdscdma_fhc_class.h"

#include <algorithm>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/reading_judgement.h"
#include "platform/sibling_calls.h"
#include "portable/platform_time.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kCommandTimeoutMs = 3000;
constexpr int kCheckPolls = 50;
constexpr uint32_t kPollWaitMs = 100;
constexpr uint32_t kNormalListModes = 4;
constexpr uint32_t kEightLevelModes = 8;

const char* ReportSection(const IItemHandle& owner) {
    const bool apc = owner.GetStartConfig().Flag(START_FLAG_TDSCDMA_APC);
    const bool agc = owner.GetStartConfig().Flag(START_FLAG_TDSCDMA_AGC);
    if (!apc) {
        return "[TDSCDMA FHC (RX)]";
    }
    return agc ? "[TDSCDMA FHC (TRX)]" : "[TDSCDMA FHC (TX)]";
}

// The older chips' request and the newer chips' request of one entry.
TdscdmaFhcStartRequest OlderRequest(const TdscdmaFhcBandPlan& entry) {
    TdscdmaFhcStartRequest request{};
    request.pointCount = entry.pointCount;
    std::copy(std::begin(entry.uarfcn), std::end(entry.uarfcn), request.uarfcn);
    request.rxTracking = entry.rxTracking;
    request.rxStepCount = entry.rxStepsPerPoint;
    std::copy(std::begin(entry.rxStepLnaMode), std::end(entry.rxStepLnaMode), request.rxLnaMode);
    request.txRetuneCount = entry.txRetuneCount;
    request.txStepCount = entry.txStepCount;
    std::copy(std::begin(entry.txPaMode), std::end(entry.txPaMode), request.txPaMode);
    std::copy(std::begin(entry.txApcDac), std::end(entry.txApcDac), request.txApcDac);
    return request;
}

TdscdmaFhcStartExRequest NewerRequest(const TdscdmaFhcBandPlan& entry) {
    TdscdmaFhcStartExRequest request{};
    request.pointCount = entry.pointCount;
    std::copy(std::begin(entry.uarfcn), std::end(entry.uarfcn), request.uarfcn);
    request.rxTracking = entry.rxTracking;
    request.rxStepCount = entry.rxStepsPerPoint;
    std::copy(std::begin(entry.rxStepLnaMode), std::end(entry.rxStepLnaMode), request.rxLnaMode);
    std::copy(std::begin(entry.rxStepRfGain), std::end(entry.rxStepRfGain), request.rxRfGain);
    request.txRetuneCount = entry.txRetuneCount;
    request.txStepCount = entry.txStepCount;
    std::copy(std::begin(entry.txPaMode), std::end(entry.txPaMode), request.txPaMode);
    std::copy(std::begin(entry.txApcDac), std::end(entry.txApcDac), request.txApcDac);
    std::copy(std::begin(entry.txTargetDbm), std::end(entry.txTargetDbm), request.txTargetDbm);
    return request;
}

}  // namespace

CTdscdmaFhcClass::CTdscdmaFhcClass(IItemHandle* owner, uint32_t handleId, CTdscdmaAgcClass* rx,
                                   CTdscdmaApcClass* tx, bool constructVirtualBases)
    : ITdscdmaFhcInterface(owner, handleId, constructVirtualBases), m_rx(rx), m_tx(tx) {
    m_startBanner = "-------------- TDSCDMA (ZEB) FHC start --------------";
    m_endBanner = "--------------- TDSCDMA (ZEB) FHC end ---------------";
    m_displayName = ReportSection(*owner);
    m_reportManager.SetReportSection(m_displayName);
}

CTdscdmaFhcClass::~CTdscdmaFhcClass() = default;

void CTdscdmaFhcClass::FailAs(const CQuorErrorStatus& status) {
    m_errorStatus.SetError(status.GetCode(), status.GetDetail());
    throw m_errorStatus;
}

bool CTdscdmaFhcClass::IsBasebandChipOld() const {
    const uint16_t chip = TdscdmaCapability().basebandChipId;
    return chip >= 1 && chip <= 3;
}

int CTdscdmaFhcClass::NewerForm() const {
    const uint32_t access = TdscdmaCalibrationItem(kTdscdmaCalItemNvramVerAccessCon);
    if ((access & 1u) == 0 || (access >> 2) != 1) {
        return 1;
    }
    return (TdscdmaCapability().capability & kTdscdmaAgcExt8Level) == 0 ? 2 : 3;
}

void CTdscdmaFhcClass::ParseCalibrationConfig() {
    m_rx->ParseCalibrationConfig();
    m_tx->ParseCalibrationConfig();
    GetCalibrationBand();
    Get_NvFreqRangeSupport(&m_ranges);
    m_plan.clear();
    for (uint32_t band = 0; band < kTdscdmaNvBandCount; ++band) {
        if (IsTDANVBandSupported(m_handleId, band, m_bandMask)) {
            TdscdmaFhcBandPlan entry;
            entry.nvBand = band;
            m_plan.push_back(entry);
        }
    }
}

void CTdscdmaFhcClass::PopulateInitialValues() {
    Log(m_handleId, "CTdscdmaFhcClass::PopulateInitialValues()");
    m_rx->PopulateInitialValues();
    m_tx->PopulateInitialValues();
}

void CTdscdmaFhcClass::WriteCalibrationData() {
    Log(m_handleId, "CTdscdmaFhcClass::WriteCalibrationData()");
    m_rx->WriteCalibrationData();
    m_tx->WriteCalibrationData();
}

void CTdscdmaFhcClass::StartCheck() {
    Log(m_handleId, "CTdscdmaFhcClass::StartCheck()");
    if (!m_rx->CheckRxPathLoss()) {
        FailAs(m_rx->ErrorStatus());
    }
    if (!m_tx->TDA_TPC_Check()) {
        FailAs(m_tx->ErrorStatus());
    }
}

void CTdscdmaFhcClass::StartCalibration() {
    ArrangeCalibrationPlan();
    Owner().CheckIfUserTerminate();
    InitTdscdmaRf(m_handleId);
    const TdscdmaFhcPreSetting setting{
        4000.0,
        static_cast<uint8_t>((TdscdmaCapability().capability & kTdscdmaFhcSingleType) != 0)};
    Calls().VANTIX_TDSCDMA_FHC_PreSetting_r(static_cast<int>(m_handleId), &setting);
    ExecuteCalibrationPlan();
    Owner().CheckIfUserTerminate();
}

void CTdscdmaFhcClass::ArrangeCalibrationPlan() {
    Log(m_handleId, "CTdscdmaFhcClass::ArrangeCalibrationPlan()");
    // Without the instrument's settings the plan stays empty and the run would write
    // unmeasured values: the run fails instead.
    const TdscdmaSpecificSettings settings = ReadSpecificSettings(m_handleId, m_errorStatus);
    const bool singleType = (TdscdmaCapability().capability & kTdscdmaFhcSingleType) != 0;
    for (TdscdmaFhcBandPlan& entry : m_plan) {
        ArrangeEntry(entry, singleType && settings.fhcSingleType != 0);
    }
}

void CTdscdmaFhcClass::ArrangeEntry(TdscdmaFhcBandPlan& entry, bool retuneBySingleType) {
    const uint32_t modes = m_rx->GetLnaModeNumByBand(entry.nvBand);
    entry.rxLnaModeCount = modes;
    // The normal lists of the sequence hold four modes, the eight-level lists eight.
    const uint32_t listModes =
        m_rx->GetLnaModeNum() == kEightLevelModes ? kEightLevelModes : kNormalListModes;
    if (modes > listModes) {
        m_errorStatus.SetError(4004, ("LNA mode count " + std::to_string(modes)).c_str());
        throw m_errorStatus;
    }
    m_rx->ArrangeFrequencyCalibrationPlan(entry);
    m_rx->ArrangeLnaModeCalibrationPlan(entry);
    m_tx->ArrangeFrequencyCalibrationPlan(entry);
    m_tx->ArrangeLnaModeCalibrationPlan(entry);
    switch (m_tx->GetPaModeNum()) {
        case 1:
            m_tx->ArrangeOnePaModeCalibrationPlan(entry);
            break;
        case 2:
            m_tx->ArrangeTwoPaModeCalibrationPlan(entry);
            break;
        case 3:
            m_tx->ArrangeThreePaModeCalibrationPlan(entry);
            break;
        default:
            m_errorStatus.SetError(3000, "apcCalibrationInterface->m_ucTDA_APC_CAL_MODE_NUM");
            throw m_errorStatus;
    }
    if (IsBasebandChipOld()) {
        return;
    }
    // Each list item is the value after a space, then a comma.
    const auto listed = [](const auto* values, size_t count) {
        std::string list;
        for (size_t i = 0; i < count; ++i) {
            list += " " + std::to_string(values[i]) + ",";
        }
        return list;
    };
    Log(m_handleId, "freq_num: %ld", static_cast<long>(entry.pointCount));
    Log(m_handleId, "freq_list: %s", listed(entry.uarfcn, entry.pointCount).c_str());
    Log(m_handleId, "agc_freq_retune_num: %ld", static_cast<long>(entry.rxTracking));
    Log(m_handleId, "agc_step_num: %ld", static_cast<long>(entry.rxStepsPerPoint));
    const size_t rxSteps = std::min<size_t>(2 * modes, kTdscdmaFhcRxSteps);
    Log(m_handleId, "agc_mode_list: %s", listed(entry.rxStepLnaMode, rxSteps).c_str());
    Log(m_handleId, "rf_gain: %s", listed(entry.rxStepRfGain, rxSteps).c_str());
    if (retuneBySingleType) {
        const int retune = (2 * static_cast<int>(modes) - entry.txStepCount) * 2;
        entry.txRetuneCount = static_cast<uint8_t>(std::max(retune, 0));
        entry.txRetuneCopy = entry.txRetuneCount;
    }
    Log(m_handleId, "RX step number: %ld, TX step number: %ld, TX retune step: %ld",
        static_cast<long>(4 * modes), static_cast<long>(2 * entry.txStepCount),
        static_cast<long>(entry.txRetuneCount));
    Log(m_handleId, "apc_freq_retune_num: %ld", static_cast<long>(entry.txRetuneCount));
    Log(m_handleId, "pow_step_num: %ld", static_cast<long>(entry.txStepCount));
    const int powers[5] = {entry.txTargetDbm[0], entry.txTargetDbm[1], entry.txTargetDbm[2],
                           entry.txTargetDbm[3], entry.txTargetDbm[4]};
    Log(m_handleId, "pow_list: %s", listed(powers, 5).c_str());
    if (listModes == kEightLevelModes) {
        Log(m_handleId, "Using V3 data for 8 level mode");
    }
}

TdscdmaFhcPlan CTdscdmaFhcClass::InstrumentPlan(const TdscdmaFhcBandPlan& entry) const {
    TdscdmaFhcPlan plan{};
    plan.pointCount = entry.testPointCount;
    std::copy(std::begin(entry.testFrequencyMHz), std::end(entry.testFrequencyMHz),
              plan.frequencyMHz);
    plan.rxStepCount = entry.rxStepsPerPoint;
    plan.downlinkCount = entry.rxDownlinkCount;
    std::copy(std::begin(entry.rxDownlinkDbm), std::end(entry.rxDownlinkDbm), plan.downlinkDbm);
    plan.txStepCount = entry.txStepCount;
    for (size_t k = 0; k < kTdscdmaFhcTxSteps; ++k) {
        plan.expectedDbm[k][0] = entry.expectedDbm[k][0];
        plan.expectedDbm[k][1] = entry.expectedDbm[k][1];
    }
    plan.txValuesPerPoint = entry.txValuesPerPoint;
    return plan;
}

void CTdscdmaFhcClass::ExecuteCalibrationPlan() {
    Log(m_handleId, "CTdscdmaFhcClass::ExecuteCalibrationPlan()");
    for (TdscdmaFhcBandPlan& entry : m_plan) {
        ExecuteEntry(entry);
    }
}

void CTdscdmaFhcClass::StartSequence(const TdscdmaFhcBandPlan& entry) {
    const int id = static_cast<int>(m_handleId);
    const int form = NewerForm();
    const char* const failures[] = {"", "CTdscdmaFhcClass::ZEB_FHC_start_ex_r() failed",
                                    "CTdscdmaFhcClass::ZEB_FHC_start_ex2_r() failed",
                                    "CTdscdmaFhcClass::ZEB_FHC_start_ex3_r() failed"};
    const CheckedCalls calls = Calls().WithFailureLine(m_handleId, "%s", failures[form]);
    if (IsBasebandChipOld()) {
        Log(m_handleId, "CTdscdmaFhcClass::ZEB_FHC_start_r()");
        const TdscdmaFhcStartRequest request = OlderRequest(entry);
        calls.ZEB_FHC_start_r(id, kCommandTimeoutMs, &request);
        return;
    }
    const TdscdmaFhcStartExRequest request = NewerRequest(entry);
    if (form == 1) {
        Log(m_handleId, "CTdscdmaFhcClass::ZEB_FHC_start_ex_r()");
        calls.ZEB_FHC_start_ex_r(id, kCommandTimeoutMs, &request);
    } else if (form == 2) {
        Log(m_handleId, "CTdscdmaFhcClass::ZEB_FHC_start_ex2_r()");
        calls.ZEB_FHC_start_ex2_r(id, kCommandTimeoutMs, &request);
    } else {
        Log(m_handleId, "CTdscdmaFhcClass::ZEB_FHC_start_ex3_r()");
        calls.ZEB_FHC_start_ex3_r(id, kCommandTimeoutMs, &request);
    }
}

void CTdscdmaFhcClass::WaitForSequence() {
    for (int poll = 0; poll < kCheckPolls; ++poll) {
        unsigned char done = 0;
        Calls().ZEB_FHC_check_r(static_cast<int>(m_handleId), kCommandTimeoutMs, &done);
        if (done != 0) {
            Log(m_handleId, "CTdscdmaFhcClass::ZEB_FHC_check_r() success.");
            return;
        }
        PauseMilliseconds(kPollWaitMs);
    }
    // Results of a sequence that did not complete are not measurements.
    m_errorStatus.SetError(4001, ErrorDetailCommand("ZEB_FHC_check_r", 0).c_str());
    LogError(m_handleId, "%s", m_errorStatus.GetDetail());
    throw m_errorStatus;
}

void CTdscdmaFhcClass::FetchPhoneResults(TdscdmaFhcBandPlan& entry) {
    const int id = static_cast<int>(m_handleId);
    TdscdmaFhcResult result{};
    if (IsBasebandChipOld()) {
        Log(m_handleId, "CTdscdmaFhcClass::ZEB_FHC_get_result_r()");
        Calls().ZEB_FHC_get_result_r(id, kCommandTimeoutMs, &result);
    } else if (NewerForm() == 1) {
        Log(m_handleId, "CTdscdmaFhcClass::ZEB_FHC_get_result_ex_r()");
        Calls().ZEB_FHC_get_result_ex_r(id, kCommandTimeoutMs, &result);
    } else {
        Log(m_handleId, "CTdscdmaFhcClass::ZEB_FHC_get_result_ex2_r()");
        Calls().ZEB_FHC_get_result_ex2_r(id, kCommandTimeoutMs, &result);
    }
    // The lists are read by the plan's own counts, which fit the result's arrays; the
    // phone's counts are not trusted for indexing.
    const size_t rxValues = static_cast<size_t>(entry.pointCount) * entry.rxStepsPerPoint;
    const size_t pdValues = static_cast<size_t>(entry.pointCount) * entry.txStepCount;
    entry.rssi.assign(result.rssi, result.rssi + rxValues);
    entry.pd.assign(result.pd, result.pd + pdValues);
    for (size_t i = 0; i < pdValues; ++i) {
        Log(m_handleId, "pd_value_list[%d] = %d", static_cast<int>(i), entry.pd[i]);
    }
}

void CTdscdmaFhcClass::ExecuteEntry(TdscdmaFhcBandPlan& entry) {
    const int id = static_cast<int>(m_handleId);
    Owner().CheckIfUserTerminate();
    const char* name = kTdscdmaSubbandNames[entry.nvBand];
    Log(m_handleId, "--- %s start ---", name);
    SwitchAndConfigTxPort(entry.nvBand);
    SwitchAndConfigRxPort(entry.nvBand);
    const TdscdmaFhcPlan plan = InstrumentPlan(entry);
    Calls().VANTIX_TDSCDMA_FHC_SetIteration_r(id, &plan);
    StartSequence(entry);
    WaitForSequence();
    FetchPhoneResults(entry);
    // As many values as the plan measures, never a fixed buffer's worth.
    entry.txPowers.assign(static_cast<size_t>(plan.pointCount) * plan.txValuesPerPoint, 0.0);
    Calls().VANTIX_TDSCDMA_FHC_FetchResult_r(id, &plan, entry.txPowers.data(),
                                             static_cast<unsigned int>(entry.txPowers.size()));
    // Every power is a number a transmitter gives before a record field is computed from it.
    for (const double power : entry.txPowers) {
        JudgeInstrumentReading(m_handleId, m_errorStatus, "VANTIX_TDSCDMA_FHC_FetchResult_r", power,
                               kTxPowerReadingDbm);
    }
    EvaluateCalibrationResult(entry);
    Log(m_handleId, "---- %s end ----", name);
}

uint32_t CTdscdmaFhcClass::MiddleSubband(uint32_t band) {
    const uint16_t mid = static_cast<uint16_t>((m_ranges.low[band] + m_ranges.high[band]) / 2u);
    const TdscdmaPathLossRecord& record = m_rx->Record(band);
    for (uint32_t p = 0; p < kTdscdmaSubbands && record.SubbandMax(p) != 0; ++p) {
        if (record.SubbandMax(p) >= mid) {
            return p;
        }
    }
    // Without it the Tx evaluation would read values past the measured points.
    LogError(m_handleId, "mid channel(%d) is in no subband", mid);
    m_errorStatus.SetError(2002, "Subband Max UARFCN");
    throw m_errorStatus;
}

void CTdscdmaFhcClass::EvaluateCalibrationResult(TdscdmaFhcBandPlan& entry) {
    Log(m_handleId, "CTdscdmaFhcClass::EvaluateCalibrationResult()");
    const uint32_t middle = MiddleSubband(entry.nvBand);
    m_rx->EvaluateAgcCalibrationResult(entry);
    m_tx->ArrangeLnaModeCalibrationPlan(entry);
    const uint8_t modes = m_tx->GetPaModeNum();
    switch (modes) {
        case 1:
            m_tx->EvaluateOnePaModeCalibrationResult(entry, middle);
            break;
        case 2:
            m_tx->EvaluateTwoPaModeCalibrationResult(entry, middle);
            break;
        case 3:
            m_tx->EvaluateThreePaModeCalibrationResult(entry, middle);
            break;
        default:
            m_errorStatus.SetError(3000, "apcCalibrationInterface->m_ucTDA_APC_CAL_MODE_NUM");
            throw m_errorStatus;
    }
    if (Owner().GetStartConfig().Flag(START_FLAG_TDSCDMA_APC_OPTION)) {
        m_tx->SubbandCompensation(entry, modes, middle);
    }
}

}  // namespace QUORCalibrationLibrary
