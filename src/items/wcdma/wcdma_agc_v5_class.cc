// CWcdmaAgcV5Class: the V5 calibration information and its modes, the V5 measurement, the
// estimation of the unmeasured low-power gains and the one V5 write.

#include "items/wcdma/wcdma_agc_v5_class.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kReportSection[] = "[WCDMA AGC V5 Calibration]";
constexpr unsigned int kRssiTimeoutMs = 20000;
constexpr unsigned int kWriteTimeoutMs = 5000;
constexpr const char kRssiCommand[] = "QUOR_3Grf_GetRssiV5_r";
// What the entry's places and the blocks hold: 7 HPM and 7 LPM points, gains 0 to 6.
constexpr uint32_t kMaxHpmPoints = 7;
constexpr uint32_t kMaxLpmPoints = 7;

const char* const kHpmNames[kWcdmaV3Gains] = {"HPM M1", "HPM M2", "HPM M3", "HPM M4",
                                              "HPM M5", "HPM M6", "HPM M7"};
const char* const kLpmNames[kWcdmaV3Gains] = {"LPM M1", "LPM M2", "LPM M3", "LPM M4",
                                              "LPM M5", "LPM M6", "LPM M7"};

// One estimate: the low-power gain `target` from reference gain `reference`.
struct Estimate {
    uint32_t target;
    uint32_t reference;
};

}  // namespace

CWcdmaAgcV5Class::CWcdmaAgcV5Class(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : CWcdmaAgcV3Class(owner, handleId, mostDerived) {
    m_startBanner = "-------------- WCDMA AGC V5 start --------------";
    m_endBanner = "--------------- WCDMA AGC V5 end ---------------";
    m_displayName = kReportSection;
    m_reportManager.SetReportSection(kReportSection);
}

CWcdmaAgcV5Class::~CWcdmaAgcV5Class() = default;

// The V5 commands name themselves with their code and the phone's text; the measurement adds
// its ok flag (written as a number: a flag of 0 must not end the text).
void CWcdmaAgcV5Class::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    std::string detail = std::string(command);
    if (std::strcmp(command, kRssiCommand) == 0) {
        detail += " (" + std::to_string(result) + ") (0) ";
    } else {
        detail += "(" + std::to_string(result) + ") ";
    }
    Fail(m_operation, 4001, detail + TargetErrorText(result));
}

// ---- Calibration information ----

void CWcdmaAgcV5Class::ParseCalibrationConfig() {
    RunLoggingFailures(m_handleId, Qualified("ParseCalibrationConfig").c_str(), m_errorStatus, [&] {
        Log(m_handleId, "CWcdmaAgcV5Class::ParseCalibrationConfig()");
        CWcdmaAgcClass::ParseCalibrationConfig();
        GetWcdmaMdCalInfoV5();
    });
}

void CWcdmaAgcV5Class::GetWcdmaMdCalInfoV5() {
    const std::string name = Qualified("GetWcdmaMdCalInfoV5");
    WcdmaCalInfoRecord record{};
    if (!GetWcdmaCalInfo(m_handleId, &record)) {
        LogError(m_handleId, "CWcdmaAgcV5Class::GetWcdmaMdCalInfoV5() QueryWcdmaCalInfoV5 failed.");
        Fail(name.c_str(), 4005, "QueryWcdmaCalInfoV5 failed");
    }
    // The gain indexes index the blocks' gains and the mode names too.
    TakeCalInfoEntries(
        record.entries, record.count, record.band, m_calInfoV5, "GetWcdmaMdCalInfoV5",
        [](const WcdmaCalInfoEntryV5& entry) {
            bool gainsFit = true;
            for (uint32_t i = entry.hpmPoints;
                 i < kWcdmaV5CalModes && i < entry.hpmPoints + entry.lpmPoints; ++i) {
                gainsFit = gainsFit && entry.rxmLpmGain[i] < kWcdmaV3Gains &&
                           entry.rxdLpmGain[i] < kWcdmaV3Gains;
            }
            return entry.hpmPoints > kMaxHpmPoints || entry.lpmPoints > kMaxLpmPoints || !gainsFit
                       ? "(HPM " + std::to_string(entry.hpmPoints) + ", LPM " +
                             std::to_string(entry.lpmPoints) +
                             ") beyond HPM 7, LPM 7, or an LPM gain index beyond 6"
                       : std::string();
        });
}

const WcdmaCalInfoEntryV5& CWcdmaAgcV5Class::CalInfoV5(uint32_t band) {
    RequireBand(band, "GetHpmPointNum");
    return m_calInfoV5[band];
}

uint32_t CWcdmaAgcV5Class::GetTotalPointNum(uint32_t band) {
    const WcdmaCalInfoEntryV5& entry = CalInfoV5(band);
    return static_cast<uint32_t>(entry.hpmPoints) + entry.lpmPoints;
}

double CWcdmaAgcV5Class::GetCalModePower(uint32_t band, uint32_t mode) {
    RequireMode(band, mode, "GetCalModePower");
    return m_calInfoV5[band].downlinkPower[mode] / 32.0;
}

void CWcdmaAgcV5Class::GetPwrModInfoFromCalModeIdx(uint32_t band, uint32_t path, uint32_t mode,
                                                   uint32_t* powerMode, uint32_t* gain) {
    RequireMode(band, mode, "GetPwrModInfoFromCalModeIdx", "cal_seq");
    const WcdmaCalInfoEntryV5& entry = m_calInfoV5[band];
    if (mode < entry.hpmPoints) {
        *powerMode = kWcdmaPowerModeHpm;
        *gain = mode;
        return;
    }
    *powerMode = kWcdmaPowerModeLpm;
    *gain = path == kWcdmaRxdPath ? entry.rxdLpmGain[mode] : entry.rxmLpmGain[mode];
}

const char* CWcdmaAgcV5Class::GetCalModeStringByPath(uint32_t band, uint32_t mode, uint32_t path) {
    uint32_t powerMode = 0;
    uint32_t gain = 0;
    GetPwrModInfoFromCalModeIdx(band, path, mode, &powerMode, &gain);
    return (powerMode == kWcdmaPowerModeHpm ? kHpmNames : kLpmNames)[gain];
}

void CWcdmaAgcV5Class::ModeOnPath(uint32_t band, uint32_t path, uint32_t mode, uint32_t* powerMode,
                                  uint32_t* gain) {
    GetPwrModInfoFromCalModeIdx(band, path, mode, powerMode, gain);
}

std::string CWcdmaAgcV5Class::ModeName(uint32_t band, uint32_t mode, uint32_t path) {
    return GetCalModeStringByPath(band, mode, path);
}

void CWcdmaAgcV5Class::ReportModeLine(uint32_t band, uint32_t mode) {
    m_owner->ReportLine(GetDisplayName(), "RXM LNA mode(%s)    RXD LNA mode(%s)",
                        GetCalModeStringByPath(band, mode, kWcdmaRxmPath),
                        GetCalModeStringByPath(band, mode, kWcdmaRxdPath));
}

std::string CWcdmaAgcV5Class::CheckFailureDetail(uint32_t powerMode) const {
    return powerMode == kWcdmaPowerModeHpm ? "HPM path loss" : "LPM path loss";
}

// ---- Measurement ----

void CWcdmaAgcV5Class::RunDutRssiCmd(uint32_t band, uint16_t uarfcn, uint32_t mode,
                                     int32_t* mainRssi, int32_t* rxdRssi) {
    const std::string operation = Qualified("RunDutRssiCmd");
    OperationScope scope(*this, operation.c_str());
    *mainRssi = 0;
    *rxdRssi = 0;
    Log(m_handleId,
        "CWcdmaAgcV5Class::RunDutRssiCmd(): Band:(%u), UARFCN:(%u), RXM LNA mode:(%s), RXD LNA "
        "mode:(%s)",
        band + 1, uarfcn, GetCalModeStringByPath(band, mode, kWcdmaRxmPath),
        GetCalModeStringByPath(band, mode, kWcdmaRxdPath));
    const WcdmaCalInfoEntryV5& entry = CalInfoV5(band);
    const uint8_t lpm = mode >= entry.hpmPoints ? 1 : 0;
    const double power = GetCalModePower(band, mode);
    WcdmaGainSelectRequest selection = SelectionOf(entry, mode, lpm, power);
    selection.rx_gain_table = entry.rxmGainTable;
    selection.rxd_gain_table = entry.rxdGainTable;
    WcdmaGainSelectConfirm gains{};
    QueryGainFromTargetV5(m_handleId, selection, &gains);
    WcdmaRssiRequestV5 request{};
    request.v3 = RequestOf(entry, mode, lpm, uarfcn);
    MeasureBothPaths(request, power, gains, mainRssi, rxdRssi);
}

void CWcdmaAgcV5Class::MeasureBothPaths(WcdmaRssiRequestV5 request, double power,
                                        const WcdmaGainSelectConfirm& gains, int32_t* mainRssi,
                                        int32_t* rxdRssi) {
    TakeGains(power, gains, &request.v3);
    WcdmaRssiConfirmV3 confirm{};
    Calls().QUOR_3Grf_GetRssiV5_r(static_cast<int>(m_handleId), kRssiTimeoutMs, &request, &confirm);
    TakeReports(confirm,
                std::string(kRssiCommand) + " (0) (" + std::to_string(confirm.ok) + ") " +
                    TargetErrorText(0),
                mainRssi, rxdRssi);
}

// The stepped point's new loss is formed in CalculateTradLnaModeRxmRssi (main path) or
// CalculateTradLnaModeRxdRssi (diversity path).
void CWcdmaAgcV5Class::LogGainOffsetOutOfRange(uint32_t path, uint16_t uarfcn, double power,
                                               int32_t loss) {
    const bool rxd = path == kWcdmaRxdPath;
    LogError(m_handleId,
             rxd ? "CWcdmaAgcV5Class::CalculateTradLnaModeRxdRssi(): UARFCN:(%5u), Dl "
                   "power(%4.2f), Rxd Gain Offset(%d), MIN_WCDMA_LOSS:(%d), MAX_WCDMA_LOSS:(%d)"
                 : "CWcdmaAgcV5Class::CalculateTradLnaModeRxmRssi(): UARFCN:(%5u), Dl "
                   "power(%4.2f), Rxm Gain Offset(%d), MIN_WCDMA_LOSS:(%d), MAX_WCDMA_LOSS:(%d)",
             uarfcn, power, loss, MIN_WCDMA_LOSS, MAX_WCDMA_LOSS);
}

// ---- Unmeasured low-power gains ----

void CWcdmaAgcV5Class::EvaluateUnmeasured(uint32_t band, uint32_t segments, bool) {
    Log(m_handleId, "CWcdmaAgcV5Class::StartLnaCalibration(): Evaluate unmeasured Lpm Result.");
    for (uint32_t f = 0; f < segments; ++f) {
        EvaluateUnmeasuredLpmByElnaMode(band, f, MaxUarfcn(band, f));
    }
}

// Each estimate keeps the reference gain's distance between the power modes:
// L[x] = H[x] + (L[r] - H[r]). Which gains the phone's points leave unmeasured, and so which
// are estimated from which, follows from the path's eLNA mode.
void CWcdmaAgcV5Class::EvaluateUnmeasuredLpmByElnaMode(uint32_t band, uint32_t segment,
                                                       uint16_t uarfcn) {
    Log(m_handleId, "     %9s, %9s, %9s, %9s, %9s, %9s, %9s, %9s, %9s, %9s, %9s, %9s", "UARFCN",
        "eLnaMode", "Mode_M", "Mode_D", "RefLoss_M", "RefLoss_D", "RefLoss_M", "RefLoss_D",
        "Delta_M", "Delta_D", "Result_M", "Result_D");
    const WcdmaCalInfoEntryV5& entry = CalInfoV5(band);
    const bool rxd =
        IsBandSupported_RxD(m_handleId, band, GetConfiguredBandMask()) && IsRxdCheckEnabled();
    for (uint32_t path = kWcdmaRxmPath; path <= (rxd ? kWcdmaRxdPath : kWcdmaRxmPath); ++path) {
        const bool main = path == kWcdmaRxmPath;
        const uint8_t elnaMode = main ? entry.rxmElnaMode : entry.rxdElnaMode;
        const uint8_t gainTable = main ? entry.rxmGainTable : entry.rxdGainTable;
        Estimate rules[3] = {};
        size_t count = 0;
        uint32_t rule = elnaMode;
        switch (elnaMode) {
            case 1:
                rules[count++] = gainTable != 0 ? Estimate{0, 1} : Estimate{1, 0};
                rules[count++] = {2, 3};
                break;
            case 2:
            case 5:
                rules[count++] = {1, 0};
                rules[count++] = {2, 3};
                break;
            case 3:
            case 4:
                rules[count++] = {0, 1};
                rules[count++] = {2, 1};
                break;
            default:
                rule = 0;
                rules[count++] = {0, 1};
                rules[count++] = {2, 1};
                rules[count++] = {3, 4};
                break;
        }
        for (size_t k = 0; k < count; ++k) {
            const Estimate& e = rules[k];
            const int32_t high = BlockLoss(band, path, kWcdmaPowerModeHpm, segment, e.target);
            const int32_t delta = DeriveFromReference(band, path, segment, kWcdmaPowerModeLpm,
                                                      e.reference, {e.target});
            char lead[32];
            std::snprintf(lead, sizeof lead, "     %9d, %9u", uarfcn, rule);
            LogEstimateRow(lead, main, "LPM" + std::to_string(e.target), high, delta);
        }
    }
}

void CWcdmaAgcV5Class::LogEstimateRow(const char* lead, bool main, const std::string& gainName,
                                      int32_t high, int32_t delta) {
    const auto db = [](int32_t value) {
        char text[32];
        std::snprintf(text, sizeof text, "%9.3lf", value / 32.0);
        return std::string(text);
    };
    const std::string highDb = db(high);
    const std::string highRaw = std::to_string(high);
    const std::string deltaDb = db(delta);
    const std::string result = std::to_string(high + delta);
    Log(m_handleId, "%s, %9s, %9s, %9s, %9s, %9s, %9s, %9s, %9s, %9s, %9s", lead,
        main ? gainName.c_str() : "*", main ? "*" : gainName.c_str(), main ? highDb.c_str() : "*",
        main ? "*" : highDb.c_str(), main ? highRaw.c_str() : "*", main ? "*" : highRaw.c_str(),
        main ? deltaDb.c_str() : "*", main ? "*" : deltaDb.c_str(), main ? result.c_str() : "*",
        main ? "*" : result.c_str());
}

// ---- Writing ----

// All blocks in one request.
void CWcdmaAgcV5Class::WriteAgcNvramDataToTarget(const WcdmaRxTxCompositionV3& record) {
    const std::string operation = Qualified("WriteAgcNvramDataToTarget");
    OperationScope scope(*this, operation.c_str());
    Log(m_handleId, "CWcdmaAgcV5Class::WriteAgcNvramDataToTarget()");
    auto request = std::make_unique<WcdmaRxTxCalibrationDataV5>();
    std::memset(request.get(), 0, sizeof *request);
    request->head = record.head;
    request->head.txCount = 0;
    std::copy(std::begin(record.rxm), std::end(record.rxm), std::begin(request->rxm));
    std::copy(std::begin(record.rxd), std::end(record.rxd), std::begin(request->rxd));
    Calls().QUOR_3Grf_SetRxTxCalibrationDataV5_r(static_cast<int>(m_handleId), kWriteTimeoutMs,
                                                 request.get());
}

}  // namespace QUORCalibrationLibrary
