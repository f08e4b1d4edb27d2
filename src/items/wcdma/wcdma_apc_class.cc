#include "items/wcdma/wcdma_apc_class.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/base/reading_judgement.h"
#include "items/base/wcdma/quor_cal_lib_target_wcdma_rf_stop_helper.h"
#include "items/base/wcdma/wcdma_capability_summary.h"
#include "items/base/wcdma/wcdma_pa_drift_comp_helper.h"
#include "items/base/wcdma/wcdma_power_control_mode_helper.h"
#include "items/wcdma/wcdma_pa_gain_search.h"
#include "items/wcdma/wcdma_tx_values.h"
#include "platform/sibling_calls.h"
#include "portable/platform_time.h"
#include "target/call_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr auto kApcStart = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(256);
constexpr auto kApcDone = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(258);
constexpr unsigned int kTxTimeoutMs = 5000;
constexpr unsigned int kDetectorTimeoutMs = 3000;
constexpr unsigned int kAptSwitchTimeoutMs = 3000;
constexpr unsigned int kRfIdTimeoutMs = 1000;
constexpr uint16_t kAptSwitchRat = 8;
constexpr uint32_t kAptSwitchDone = 1;
// Bits 0 and 5 of the APT configuration word: an APT phone whose traditional calibration
// must be switched in.
constexpr uint32_t kAptTraditionalCalBits = 0x21;
// The APT configuration word: byte 76 of the multi-mode RF capability record.
constexpr size_t kAptConfigurationItem = 16;
// Word 21 of the WCDMA capability record (calibration item 11), bit 0: coupler sections.
constexpr uint32_t kCouplerSectionItem = 11;
constexpr uint32_t kIqPhaseBit = 1u << 1;
constexpr uint32_t kNoDcdcBit = 1u << 11;
constexpr uint32_t kPhaseModeChip = 11;
constexpr uint32_t kFirstSupportedBand = 0xFFFFFFFFu;
constexpr E_START_CONFIG_FLAG kSubbandFlag = START_FLAG_WCDMA_APC_OPTION;

constexpr const char kQualifiedDutTx[] = "QUORCalibrationLibrary::CWcdmaApcClass::DutTx";
constexpr const char kQualifiedLevel[] =
    "QUORCalibrationLibrary::CWcdmaApcClass::StartPaControlLevelCalibrationByIndex";
constexpr const char kQualifiedIteration[] =
    "QUORCalibrationLibrary::CWcdmaApcClass::PaControlLevelCalibrationIterationByIndex";
constexpr const char kQualifiedTracking[] =
    "QUORCalibrationLibrary::CWcdmaApcClass::CheckPowerTrackingTerminated";
constexpr const char kQualifiedCoupler[] =
    "QUORCalibrationLibrary::CWcdmaApcClass::CouplerLossEvaluation";
constexpr const char kQualifiedCouplerStep[] =
    "QUORCalibrationLibrary::CWcdmaApcClass::StartCouplerLossCalibration";
constexpr const char kQualifiedSubband[] =
    "QUORCalibrationLibrary::CWcdmaApcClass::StartSubbandCalibration";
constexpr const char kQualifiedApt[] =
    "QUORCalibrationLibrary::CWcdmaApcClass::ForcedTradCalIntoAptMdoe";
constexpr const char kQualifiedPdMeasurement[] =
    "QUORCalibrationLibrary::CWcdmaApcClass::InitiatePdMeasurement";
constexpr const char kQualifiedLevelData[] =
    "QUORCalibrationLibrary::CWcdmaApcClass::SetOctLevelPaControlRuntimeToTarget";
constexpr const char kQualifiedTxDacData[] =
    "QUORCalibrationLibrary::CWcdmaApcClass::SetCompensationRuntimeToTarget";

// Names the step under way for the failure lines, the outer step's name back when it ends.
class StepName {
  public:
    StepName(const char*& step, const char* name) : m_step(step), m_previous(step) { step = name; }
    ~StepName() { m_step = m_previous; }
    StepName(const StepName&) = delete;
    StepName& operator=(const StepName&) = delete;

  private:
    const char*& m_step;
    const char* m_previous;
};

}  // namespace

CWcdmaApcClass::CWcdmaApcClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : IWcdmaApcInterface(owner, handleId, mostDerived) {
    m_startBanner = "-------------- WCDMA APC (8-level DC2DC PA control) start --------------";
    m_endBanner = "--------------- WCDMA APC (8-level DC2DC PA control) end ---------------";
    m_startStatusCode = kApcStart;
    m_endStatusCode = kApcDone;
    m_displayName = "[WCDMA APC Calibration]";
    m_reportManager.SetReportSection(m_displayName);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    m_errorStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_FHC, MODE_INDEX_NONE);
}

CWcdmaApcClass::~CWcdmaApcClass() = default;

void CWcdmaApcClass::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    const std::string detail =
        std::string(command) + " (" + std::to_string(result) + ") " + TargetErrorText(result);
    if (m_commandStep != nullptr) {
        Fail(4001, detail, m_commandStep);
    }
    m_errorStatus.SetError(4001, detail.c_str());
    LogError(ICalibrationInterface::GetHandleId(), "%s", m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

void CWcdmaApcClass::InstrumentCallFailed(const char* call, int32_t result) {
    try {
        IWcdmaApcInterface::InstrumentCallFailed(call, result);
    } catch (const CQuorErrorStatus&) {
        if (m_instrumentStep != nullptr) {
            LogError(ICalibrationInterface::GetHandleId(), "%s() %s", m_instrumentStep,
                     m_errorStatus.GetStatusText());
        }
        throw;
    }
}

void CWcdmaApcClass::Fail(int32_t code, const std::string& detail, const char* qualified) {
    m_errorStatus.SetError(code, detail.c_str());
    LogError(ICalibrationInterface::GetHandleId(), "%s() %s", qualified,
             m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

// ---- Capability ----

uint32_t CWcdmaApcClass::RfChipId() {
    if (m_rfChipId == 0 && !m_rfChipAsked) {
        m_rfChipId = WcdmaCapability().rfChipId;
        if (m_rfChipId == 0) {
            m_rfChipAsked = true;
            unsigned int chip = 0;
            // A phone that cannot name its chip is treated as chip 0, with a fatal line.
            if (AnsweredCalls().QUOR_3Grf_GetRFID_r(
                    static_cast<int>(ICalibrationInterface::GetHandleId()), kRfIdTimeoutMs,
                    &chip)) {
                m_rfChipId = chip;
            } else {
                LogFatal(ICalibrationInterface::GetHandleId(), "Query RF Chip failed");
            }
        }
    }
    return m_rfChipId;
}

int CWcdmaApcClass::PhaseMode() {
    return (TxCapabilityWord() & kIqPhaseBit) != 0 && RfChipId() != kPhaseModeChip ? 1 : 0;
}

bool CWcdmaApcClass::LevelsCarryDcdc() {
    return RfChipId() != kPhaseModeChip && (TxCapabilityWord() & kNoDcdcBit) == 0;
}

bool CWcdmaApcClass::IsBandUsed(uint32_t band) const {
    return IsBandSupported(ICalibrationInterface::GetHandleId(), band, GetConfiguredBandMask());
}

double CWcdmaApcClass::ConvertPdReportToPower(uint16_t report) {
    return WcdmaDetectorPowerDb(report, WcdmaDetectorIsUnsigned(RfChipId()));
}

// ---- Levels, coupler losses and sub-bands ----

int CWcdmaApcClass::GetNumberOfActivePaOctLevlControl(uint32_t band) const {
    if (band >= kWcdmaBandCount) {
        return 0;
    }
    return std::min<int>(m_levels[band].levelCount, static_cast<int>(kWcdmaPaOctLevels));
}

int CWcdmaApcClass::GetPaModeByPaOctLevelControlIndex(uint32_t band, int level) const {
    const bool valid = level >= 0 && level < GetNumberOfActivePaOctLevlControl(band);
    const int mode = valid ? m_levels[band].levels[level].paMode : -1;
    Log(ICalibrationInterface::GetHandleId(),
        "CWcdmaApcClass::GetPaModeByPaOctLevelControlIndex(): Band: %d, PA Control Index: %d, PA "
        "Mode: %d",
        static_cast<int>(band + 1), level, mode);
    return mode;
}

int CWcdmaApcClass::GetPrfByPaOctLevelControlIndex(uint32_t band, int level) const {
    const bool valid = level >= 0 && level < GetNumberOfActivePaOctLevlControl(band);
    const int prf = valid ? m_levels[band].levels[level].prf : -1;
    Log(ICalibrationInterface::GetHandleId(),
        "CWcdmaApcClass::GetPrfByPaOctLevelControlIndex(): Band: %d, PA Control Index: %d, PRF: "
        "%d",
        static_cast<int>(band + 1), level, prf);
    return prf;
}

uint16_t CWcdmaApcClass::GetPaGainByPaOctLevelControlIndex(uint32_t band, int level) const {
    const bool valid = level >= 0 && level < GetNumberOfActivePaOctLevlControl(band);
    const uint16_t gain = valid ? m_levels[band].levels[level].paGain : uint16_t{65535};
    Log(ICalibrationInterface::GetHandleId(),
        "CWcdmaApcClass::GetPaGainByPaOctLevelControlIndex(): Band: %d, PA Control Index: %d, PA "
        "Gain: %d",
        static_cast<int>(band + 1), level, gain);
    return gain;
}

void CWcdmaApcClass::SetPaGainByPaOctLevelControlIndex(uint32_t band, int level, uint16_t gain) {
    Log(ICalibrationInterface::GetHandleId(),
        "CWcdmaApcClass::SetPaGainByPaOctLevelControlIndex(): Band: %d, PA Control Index: %d, PA "
        "Gain: %d",
        static_cast<int>(band + 1), level, gain);
    if (level >= 0 && level < GetNumberOfActivePaOctLevlControl(band)) {
        m_levels[band].levels[level].paGain = gain;
    }
}

int CWcdmaApcClass::FirstLevelOfPaMode(uint32_t band, int paMode) const {
    for (int level = 0; level < GetNumberOfActivePaOctLevlControl(band); ++level) {
        if (m_levels[band].levels[level].paMode == paMode) {
            return level;
        }
    }
    return -1;
}

int CWcdmaApcClass::LastLevelOfPaMode(uint32_t band, int paMode) const {
    for (int level = GetNumberOfActivePaOctLevlControl(band) - 1; level >= 0; --level) {
        if (m_levels[band].levels[level].paMode == paMode) {
            return level;
        }
    }
    return -1;
}

uint16_t CWcdmaApcClass::GetCouplerLossByPaMode(uint32_t band, int paMode) const {
    const uint16_t loss = m_txDac[band].modes[paMode].vga[1];
    Log(ICalibrationInterface::GetHandleId(),
        "CWcdmaApcClass::GetCouplerLossByPaMode(): Band: %d, PA mode: %d, coupler_loss: %d",
        static_cast<int>(band + 1), paMode, loss);
    return loss;
}

void CWcdmaApcClass::SetCouplerLossByPaMode(uint32_t band, int paMode, uint16_t loss) {
    Log(ICalibrationInterface::GetHandleId(),
        "CWcdmaApcClass::SetCouplerLossByPaMode(): Band: %d, PA mode: %d, coupler_loss: %d (%.3lf "
        "dB)",
        static_cast<int>(band + 1), paMode, loss, loss / 8.0);
    m_txDac[band].modes[paMode].vga[1] = loss;
}

int16_t CWcdmaApcClass::GetPaSubbandCompensationByFrequency(uint32_t band, int paMode,
                                                            int subband) const {
    const int16_t value = m_txDac[band].modes[paMode].subbands[subband].compensation;
    Log(ICalibrationInterface::GetHandleId(),
        "CWcdmaApcClass::GetPaSubbandCompensationByFrequency(): Band: %d, PA mode: %d, freq_idx: "
        "%d, compensation: %d",
        static_cast<int>(band + 1), paMode, subband, value);
    return value;
}

void CWcdmaApcClass::SetPaSubbandCompensationByFrequency(uint32_t band, int paMode, int subband,
                                                         int16_t value) {
    Log(ICalibrationInterface::GetHandleId(),
        "CWcdmaApcClass::SetPaSubbandCompensationByFrequency(): Band: %d, PA mode: %d, freq_idx: "
        "%d, compensation: %d",
        static_cast<int>(band + 1), paMode, subband, value);
    m_txDac[band].modes[paMode].subbands[subband].compensation = value;
}

int16_t CWcdmaApcClass::GetCouplerSubbandCompensationByFrequency(uint32_t band, int subband) const {
    const int16_t value = m_txDac[band].detectorSubbands[subband].compensation;
    Log(ICalibrationInterface::GetHandleId(),
        "CWcdmaApcClass::GetCouplerSubbandCompensationByFrequency(): Band: %d, PA mode: %d, "
        "freq_idx: %d, compensation: %d",
        static_cast<int>(band + 1), 1, subband, value);
    return value;
}

void CWcdmaApcClass::SetCouplerSubbandCompensationByFrequency(uint32_t band, int subband,
                                                              int16_t value) {
    Log(ICalibrationInterface::GetHandleId(),
        "CWcdmaApcClass::SetCouplerSubbandCompensationByFrequency(): Band: %d, PA mode: %d, "
        "freq_idx: %d, compensation: %d (%.6lf, dB)",
        static_cast<int>(band + 1), 1, subband, value, value / 32.0);
    m_txDac[band].detectorSubbands[subband].compensation = value;
}

uint16_t CWcdmaApcClass::GetSubbandMaxUarfcn(uint32_t band, int paMode, int subband) const {
    if (subband < 0 || subband >= static_cast<int>(kWcdmaTxSubbands)) {
        return 0;
    }
    return m_txDac[band].modes[paMode].subbands[subband].maxUarfcn;
}

int CWcdmaApcClass::GetSubbandCount(uint32_t band) const {
    int count = 0;
    while (count < static_cast<int>(kWcdmaTxSubbands) &&
           m_txDac[band].modes[0].subbands[count].maxUarfcn != 0) {
        ++count;
    }
    return count;
}

int CWcdmaApcClass::GetMidSubband(uint32_t band) const {
    for (int subband = 0; subband < static_cast<int>(kWcdmaTxSubbands); ++subband) {
        if (m_txDac[band].modes[0].subbands[subband].maxUarfcn == m_config[band].midUarfcn) {
            return subband;
        }
    }
    return static_cast<int>(kWcdmaTxSubbands);
}

double CWcdmaApcClass::TargetPower(uint32_t band, int paMode, int prf) const {
    return m_config[band].wanted[paMode][24 - prf] + m_config[band].wantedOffset;
}

void CWcdmaApcClass::ZeroSubbandCompensation(uint32_t band) {
    Log(ICalibrationInterface::GetHandleId(), "CWcdmaApcClass::ZeroSubbandCompensation() %d",
        static_cast<int>(band + 1));
    if (!Owner().GetStartConfig().Flag(kSubbandFlag)) {
        return;
    }
    for (WcdmaTxPaModeBlock& block : m_txDac[band].modes) {
        for (WcdmaTxSubbandEntry& entry : block.subbands) {
            entry.compensation = 0;
        }
    }
    for (WcdmaTxSubbandEntry& entry : m_txDac[band].detectorSubbands) {
        entry.compensation = 0;
    }
}

// ---- The calibration ----

void CWcdmaApcClass::StartCalibration() {
    Log(ICalibrationInterface::GetHandleId(), "CWcdmaApcClass::StartCalibration()");
    RunWithinTxCalibrationSetUp(true, [this]() { CalibrateUsedBands(); });
}

void CWcdmaApcClass::RunWithinTxCalibrationSetUp(bool holdPowerControlMode,
                                                 const std::function<void()>& calibrate) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const bool aptPhone =
        (MmrfItem(kAptConfigurationItem) & kAptTraditionalCalBits) == kAptTraditionalCalBits;
    if (aptPhone) {
        ForcedTradCalIntoAptMdoe(1);
    }
    {
        std::optional<CWcdmaPowerControlModeHelper> powerControl;
        if (holdPowerControlMode) {
            powerControl.emplace(id);
        }
        {
            CWcdmaPaDriftCompHelper drift(id, false, SummarizeWcdmaCapability(WcdmaCapability()));
            UpdateVpaVoltageStringPairList();
            TesterPreSetting();
            calibrate();
            // Switched back while the helpers still hold the phone: they end after it.
            if (aptPhone) {
                ForcedTradCalIntoAptMdoe(2);
            }
        }
        if (powerControl) {
            powerControl->Restore();
        }
    }
}

void CWcdmaApcClass::CalibrateUsedBands() {
    bool switched = false;
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        if (!IsBandUsed(band)) {
            continue;
        }
        // One Tx port and cable loss for the whole run, those of the first supported band.
        if (!switched) {
            SwitchAndConfigTxPort(0xFFFFFFFFu);  // all bits: the first supported band
            switched = true;
        }
        Owner().ReportLine(GetDisplayName(), "[APC Band (%d)]", static_cast<int>(band + 1));
        TesterChangeBandForMidChannel(band);
        StartPaControlLevelCalibration(band);
        StartCouplerLossCalibration(band);
        if (Owner().GetStartConfig().Flag(kSubbandFlag)) {
            StartSubbandCalibration(band);
        }
    }
}

void CWcdmaApcClass::StartPaControlLevelCalibration(uint32_t band) {
    Log(ICalibrationInterface::GetHandleId(), "CWcdmaApcClass::StartPaControlLevelCalibration()");
    Owner().ReportLine(GetDisplayName(), "[PA Gain calibration]");
    // Mends a band of fewer than eight levels failing at its first, inactive one: only the
    // band's own levels are searched, top first.
    for (int level = GetNumberOfActivePaOctLevlControl(band) - 1; level >= 0; --level) {
        Owner().CheckIfUserTerminate();
        StartPaControlLevelCalibrationByIndex(band, level);
    }
}

void CWcdmaApcClass::CheckLevel(uint32_t band, int level, const char* qualified) {
    const int mode = GetPaModeByPaOctLevelControlIndex(band, level);
    const int prf = GetPrfByPaOctLevelControlIndex(band, level);
    // A mode beyond the three (a letter other than H, M, L) has no limits or TPC table, and
    // a PRF below -55 no TPC index in the table.
    if (mode < 0 || mode >= kWcdmaTxPaModes || prf > 24 || 24 - prf >= kWcdmaTpcIndexes) {
        LogError(ICalibrationInterface::GetHandleId(), "pa_mode: %d < 0 or prf:%d > 24", mode, prf);
        Fail(3000, qualified, qualified);
    }
}

bool CWcdmaApcClass::PowerTrackingTerminated(double target, double power) {
    Log(ICalibrationInterface::GetHandleId(), "CWcdmaApcClass::PowerTrackingTerminated()");
    return PaPowerWithinTolerance(target, m_delta, power);
}

void CWcdmaApcClass::StartPaControlLevelCalibrationByIndex(uint32_t band, int level) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcClass::StartPaControlLevelCalibrationByIndex()");
    Calls().VANTIX_WCDMA_APC_ChangeExpectedPower_r(static_cast<int>(id),
                                                   GetPrfByPaOctLevelControlIndex(band, level));
    CheckLevel(band, level, kQualifiedLevel);
    const int mode = GetPaModeByPaOctLevelControlIndex(band, level);
    const double target = TargetPower(band, mode, GetPrfByPaOctLevelControlIndex(band, level));
    Owner().ReportLine(GetDisplayName(),
                       "Band, UARFCN, PA mode, TPC Index, PA Gain, TX Power, Target Power, delta");
    const double power = PaControlLevelCalibrationIterationByIndex(band, level);
    if (!PowerTrackingTerminated(target, power)) {
        ReportUnconvergedLevel(band, level, {level, {}, 0.0, target, m_delta}, power);
        Fail(4000,
             "PA Gain calibraion unable to converge after (" + std::to_string(m_recursiveTimes) +
                 ") attempts",
             kQualifiedLevel);
    }
}

double CWcdmaApcClass::PaControlLevelCalibrationIterationByIndex(uint32_t band, int level) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcClass::PaControlLevelCalibrationIterationByIndex()");
    CheckLevel(band, level, kQualifiedIteration);
    const int mode = GetPaModeByPaOctLevelControlIndex(band, level);
    const int prf = GetPrfByPaOctLevelControlIndex(band, level);
    const double target = TargetPower(band, mode, prf);
    const auto tpc = static_cast<uint16_t>(24 - prf);
    const uint16_t uarfcn = m_config[band].midUarfcn;
    PaGainSearchRound round{};
    round.target = target;
    round.gain = GetPaGainByPaOctLevelControlIndex(band, level);
    double power = 0.0;
    for (int i = 0; i < m_recursiveTimes; ++i) {
        power = SampleTxPowerPaCal(band, uarfcn, mode, tpc);
        Owner().ReportLine(GetDisplayName(), "%d, %d, %d, %d, %d, %f, %f, %f",
                           static_cast<int>(band), uarfcn, mode, tpc, round.gain, power, target,
                           m_delta);
        Log(id, "CWcdmaApcClass::CheckPowerTrackingTerminated()");
        if (PowerTrackingTerminated(target, power)) {
            break;
        }
        round.round = i;
        round.power = power;
        const int32_t next = NextPaGain(round);
        if (next == round.gain) {
            ReportUnconvergedLevel(band, level, {level, {}, 0.0, target, m_delta}, power);
            Fail(4000, "PA Gain (" + std::to_string(next) + ") ping/pong effect detected",
                 kQualifiedTracking);
        }
        round.computed = next;
        round.previousPower = power;
        round.previousGain = round.gain;
        // Held within the mode's limits, never wrapped.
        const uint16_t gain = ClampedGain(band, mode, next);
        round.gain = gain;
        SetPaGainByPaOctLevelControlIndex(band, level, gain);
        SetOctLevelPaControlRuntimeToTarget(band);
    }
    return power;
}

uint16_t CWcdmaApcClass::ClampedGain(uint32_t band, int paMode, int32_t gain) {
    const int32_t gainMax = m_config[band].gainMax[paMode];
    if (gain > gainMax) {
        Log(ICalibrationInterface::GetHandleId(),
            "PA Gain (%d) exceed the max limit(%d), so set to max", gainMax, gainMax);
        return static_cast<uint16_t>(gainMax);
    }
    // Mends a negative gain wrapping to the maximum: the gain is held at the mode's minimum too.
    const int32_t gainMin = m_config[band].gainMin[paMode];
    if (gain < gainMin) {
        Log(ICalibrationInterface::GetHandleId(),
            "PA Gain (%d) below the min limit(%d), so set to min", gain, gainMin);
        return static_cast<uint16_t>(gainMin);
    }
    return static_cast<uint16_t>(gain);
}

uint8_t CWcdmaApcClass::GetCouplerLossCalibrationTpcIndex(uint32_t band, int paMode) const {
    Log(ICalibrationInterface::GetHandleId(),
        "CWcdmaApcClass::GetCouplerLossCalibrationTpcIndex() band:%d pa_mode:%d",
        static_cast<int>(band), paMode);
    if ((CalibrationItem(kCouplerSectionItem) & 1u) != 0) {
        const int first = FirstLevelOfPaMode(band, paMode);
        const int last = LastLevelOfPaMode(band, paMode);
        return static_cast<uint8_t>(24 - (GetPrfByPaOctLevelControlIndex(band, first) +
                                          GetPrfByPaOctLevelControlIndex(band, last)) /
                                             2);
    }
    const uint16_t* h = m_txDac[band].hysteresis;
    switch (paMode) {
        case 0:
            return static_cast<uint8_t>((h[0] + h[1]) / 2);
        case 1:
            return static_cast<uint8_t>(((h[0] + h[1]) / 2 + (h[2] + h[3]) / 2) / 2);
        case 2:
            return static_cast<uint8_t>((h[2] + h[3]) / 2);
        default:
            return 0;
    }
}

void CWcdmaApcClass::StartCouplerLossCalibration(uint32_t band) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcClass::StartCouplerLossCalibration()");
    Owner().CheckIfUserTerminate();
    Owner().ReportLine(GetDisplayName(), "[Coupler Loss calibration]");
    Owner().ReportLine(GetDisplayName(),
                       "Band, UARFCN, PA mode, TPC Index, Coupler Loss, TX Power, PD Report, "
                       "Evaluated Coupler Loss");
    const uint16_t uarfcn = m_config[band].midUarfcn;
    // Only this step's own instrument failures carry its name; the evaluation logs its own.
    struct InstrumentStep {
        const char*& step;
        ~InstrumentStep() { step = nullptr; }
    } const scope{m_instrumentStep = kQualifiedCouplerStep};
    for (int mode = 0; mode < kWcdmaTxPaModes; ++mode) {
        const uint8_t tpc = GetCouplerLossCalibrationTpcIndex(band, mode);
        Calls().VANTIX_WCDMA_APC_ChangeExpectedPower_r(static_cast<int>(id), 24 - tpc);
        uint16_t report = 0;
        const double power = SampleTxPowerPaCal(band, uarfcn, mode, tpc, &report);
        const uint16_t held = GetCouplerLossByPaMode(band, mode);
        const uint16_t loss =
            CouplerLossEvaluation(band, tpc, m_config[band].wantedOffset, power, report, held);
        Owner().ReportLine(GetDisplayName(), "%d, %d, %d, %d, %d, %f, %d, %d",
                           static_cast<int>(band), uarfcn, mode, tpc, held, power,
                           static_cast<int16_t>(report), loss);
        SetCouplerLossByPaMode(band, mode, loss);
        SetCompensationRuntimeToTarget(band);
    }
}

uint16_t CWcdmaApcClass::CouplerLossEvaluation(uint32_t band, uint16_t tpcIndex, double offset,
                                               double measured, uint16_t report,
                                               uint16_t heldLoss) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcClass::CouplerLossEvaluation()");
    Log(id, "[Info] Power detector report: %d", static_cast<int16_t>(report));
    const double detected = ConvertPdReportToPower(report);
    const std::optional<int32_t> loss = WcdmaCouplerLossOf(measured, offset, detected, heldLoss);
    // A loss that is no integer shows as the arithmetic gave it.
    const std::string shown =
        loss ? std::to_string(*loss)
             : std::to_string(((measured - offset) - detected) * 8.0 + heldLoss);
    Log(id,
        "[Result] PD Gain: (%s, %.2f dBm) from [tpc_idx:%d] (%d, %d, %.2f dBm) when real "
        "Pout(%.2f)- offset(%.2f)",
        shown.c_str(), measured - offset, tpcIndex, heldLoss, static_cast<int16_t>(report),
        detected, measured, offset);
    const WcdmaTpcBandConfig& config = m_config[band];
    // Checked before it is narrowed into its field.
    if (!loss || *loss < config.detectorGainMin || *loss > config.detectorGainMax) {
        LogError(id, "coupler loss (%s) exceed the range[%d,%d]", shown.c_str(),
                 config.detectorGainMin, config.detectorGainMax);
        Fail(4000, "coupler loss", kQualifiedCoupler);
    }
    return static_cast<uint16_t>(*loss);
}

uint8_t CWcdmaApcClass::GetSubbandCalibrationTpcIndex(uint32_t band, int paMode) {
    const int level = FirstLevelOfPaMode(band, paMode);
    Log(ICalibrationInterface::GetHandleId(),
        "CWcdmaApcClass::GetPaOctLevelControlForSubbandCal(): Band: %d, PA mode: %d, Level: %d",
        static_cast<int>(band + 1), paMode, level);
    return static_cast<uint8_t>(24 - GetPrfByPaOctLevelControlIndex(band, level));
}

void CWcdmaApcClass::StartSubbandCalibration(uint32_t band) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcClass::StartSubbandCalibration()");
    Owner().ReportLine(GetDisplayName(), "[Subband calibration]");
    const WcdmaTpcBandConfig& config = m_config[band];
    const int mid = GetMidSubband(band);
    for (int mode = 0; mode < kWcdmaTxPaModes; ++mode) {
        const uint8_t tpc = GetSubbandCalibrationTpcIndex(band, mode);
        Calls().VANTIX_WCDMA_APC_ChangeExpectedPower_r(static_cast<int>(id), 24 - tpc);
        uint16_t reference = 0;
        const double referenceDbm =
            SampleTxPowerSubbandCal(band, config.midUarfcn, mode, tpc, &reference);
        Owner().ReportLine(GetDisplayName(),
                           "Band, PA mode, UARFCN, TPC Index, Reference Power, PD Report, PA "
                           "Compensation, Coupler Compensation");
        for (int subband = 0; subband <= GetSubbandCount(band); ++subband) {
            Owner().CheckIfUserTerminate();
            if (subband == mid) {
                continue;
            }
            const uint16_t uarfcn = GetSubbandMaxUarfcn(band, mode, subband);
            if (uarfcn == 0) {
                break;
            }
            uint16_t report = 0;
            const double power = SampleTxPowerSubbandCal(band, uarfcn, mode, tpc, &report);
            const double delta = referenceDbm - power;
            if (delta > config.subbandOffsetMax || delta < config.subbandOffsetMin) {
                LogError(id, "Power offset DB compensation(%.2f) is invalid[%.2f, %.2f] in UL:%5d",
                         delta, config.subbandOffsetMin, config.subbandOffsetMax, uarfcn);
                Fail(4000, "Power offset DB compensation", kQualifiedSubband);
            }
            // The limits keep the value x 32 well inside the field.
            SetPaSubbandCompensationByFrequency(band, mode, subband,
                                                static_cast<int16_t>(std::trunc(delta * 32.0)));
            if (mode != 1) {
                Owner().ReportLine(GetDisplayName(), "%d, %d, %d, %d, %f, %d, %f, %s",
                                   static_cast<int>(band), mode, uarfcn, tpc, referenceDbm,
                                   static_cast<int16_t>(report), delta, "N/A");
                continue;
            }
            const double detected = ConvertPdReportToPower(report);
            const double compensation = power - config.wantedOffset - detected;
            if (compensation > config.detectorOffsetMax ||
                compensation < config.detectorOffsetMin) {
                LogError(id,
                         "Power detector offset DB compensation(%.2f) from (%d, %.2f) is "
                         "invalid[%.2f, %.2f] in UL:%5d",
                         compensation, static_cast<int16_t>(report), detected,
                         config.detectorOffsetMin, config.detectorOffsetMax, uarfcn);
                Fail(4000, "Power detector offset DB compensation", kQualifiedSubband);
            }
            SetCouplerSubbandCompensationByFrequency(
                band, subband, static_cast<int16_t>(std::trunc(compensation * 32.0)));
            Owner().ReportLine(GetDisplayName(), "%d, %d, %d, %d, %f, %d, %f, %f",
                               static_cast<int>(band), 1, uarfcn, tpc, referenceDbm,
                               static_cast<int16_t>(report), delta, compensation);
        }
    }
}

// ---- Phone and instrument ----

void CWcdmaApcClass::TesterPreSetting() {
    Log(ICalibrationInterface::GetHandleId(), "CWcdmaApcClass::TesterPreSetting()");
    const WcdmaApcPreSettingEx setting{{5000.0, 616.7, 25.0}, m_calType};
    Calls().VANTIX_WCDMA_APC_PreSetting_Ex_r(static_cast<int>(ICalibrationInterface::GetHandleId()),
                                             &setting);
}

void CWcdmaApcClass::TesterChangeBandForMidChannel(uint32_t band) {
    const auto id = static_cast<int>(ICalibrationInterface::GetHandleId());
    Log(static_cast<uint32_t>(id), "CWcdmaApcClass::TesterChangeBandForMidChannel()");
    Calls().VANTIX_WCDMA_APC_ChangeBand_r(id, band);
    Calls().VANTIX_WCDMA_APC_ChangeChannel_r(id, m_config[band].midUarfcn);
}

void CWcdmaApcClass::ForcedTradCalIntoAptMdoe(uint32_t phase) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcClass::ForcedTradCalIntoAptMdoe()");
    MmrfForceTradCalRequest request{};
    request.rat = kAptSwitchRat;
    request.phase = phase;
    MmrfForceTradCalConfirm confirm{};
    const StepName step(m_commandStep, kQualifiedApt);
    Calls().QUOR_MMRf_ForceTradCalIntoAptMode_r(static_cast<int>(id), kAptSwitchTimeoutMs, &request,
                                                &confirm);
    if (confirm.wcdmaStatus != kAptSwitchDone) {
        Fail(4001,
             "QUOR_MMRf_ForceTradCalIntoAptMode_r() cnf.mm_trad_cal_info.wcdma_trad_cal_info."
             "cmd_status: " +
                 std::to_string(confirm.wcdmaStatus) + " != " + std::to_string(kAptSwitchDone),
             kQualifiedApt);
    }
}

void CWcdmaApcClass::DutTx(uint32_t band, uint16_t uarfcn, int paMode, uint16_t tpcIndex) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcClass::DutTx()");
    WcdmaTxDpchRequest request{};
    request.uarfcn = uarfcn;
    request.one = 1;
    request.paMode = static_cast<uint8_t>(paMode);
    request.tpcIndex = tpcIndex;
    request.afcDac = GetStoredAfcDac();
    request.eight = 8;
    request.fifteen = 15;
    request.band = static_cast<uint8_t>(band + 1);
    WcdmaTxDpchConfirm confirm{};
    const StepName step(m_commandStep, kQualifiedDutTx);
    Calls().QUOR_3Grf_TxDpch_r(static_cast<int>(id), kTxTimeoutMs, &request, &confirm);
    if (confirm.ok == 0) {
        Fail(4001, "QUOR_3Grf_TxDpch_r () sResult.ok = " + std::to_string(confirm.ok),
             kQualifiedDutTx);
    }
}

double CWcdmaApcClass::SampleTxPower(uint32_t band, uint16_t uarfcn, int paMode,
                                     uint16_t tpcIndex) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id,
        "CWcdmaApcClass::SampleTxPower() Band: %d, UARFCN: %d, PA MODE: %d, TPC Index: %d, Trigger "
        "Type: %d, Trigger Delay: %dms",
        static_cast<int>(band + 1), uarfcn, paMode, tpcIndex, m_calType, m_fetchDelayMs);
    if (m_calType == 0 && m_fetchDelayMs != 0) {
        DutTx(band, uarfcn, paMode, tpcIndex);
        PauseMilliseconds(m_fetchDelayMs);
        Calls().VANTIX_WCDMA_APC_Initiate(static_cast<int>(id));
    } else {
        Calls().VANTIX_WCDMA_APC_Initiate(static_cast<int>(id));
        DutTx(band, uarfcn, paMode, tpcIndex);
    }
    double power = 0.0;
    Calls().VANTIX_WCDMA_APC_FetchResult(static_cast<int>(id), &power);
    Log(id, "CWcdmaApcClass::SampleTxPower() = %f", power);
    JudgeInstrumentReading(id, m_errorStatus, "VANTIX_WCDMA_APC_FetchResult", power,
                           kTxPowerReadingDbm);
    return power;
}

double CWcdmaApcClass::SampleTxPowerPaCal(uint32_t band, uint16_t uarfcn, int paMode,
                                          uint16_t tpcIndex) {
    Log(ICalibrationInterface::GetHandleId(), "CWcdmaApcClass::SampleTxPowerPaCal()");
    CQUORCalLibTargetWcdmaRfStopHelper stop(ICalibrationInterface::GetHandleId());
    return SampleTxPower(band, uarfcn, paMode, tpcIndex);
}

double CWcdmaApcClass::SampleTxPowerPaCal(uint32_t band, uint16_t uarfcn, int paMode,
                                          uint16_t tpcIndex, uint16_t* report) {
    Log(ICalibrationInterface::GetHandleId(), "CWcdmaApcClass::SampleTxPowerPaCal()");
    CQUORCalLibTargetWcdmaRfStopHelper stop(ICalibrationInterface::GetHandleId());
    const double power = SampleTxPower(band, uarfcn, paMode, tpcIndex);
    Log(ICalibrationInterface::GetHandleId(),
        "CWcdmaApcClass::InitiatePdMeasurementCouplerLossCal()");
    *report = InitiatePdMeasurement(tpcIndex);
    return power;
}

double CWcdmaApcClass::SampleTxPowerSubbandCal(uint32_t band, uint16_t uarfcn, int paMode,
                                               uint16_t tpcIndex, uint16_t* report) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcClass::SampleTxPowerSubbandCal()");
    CQUORCalLibTargetWcdmaRfStopHelper stop(id);
    Calls().VANTIX_WCDMA_APC_ChangeChannel_r(static_cast<int>(id), uarfcn);
    const double power = SampleTxPower(band, uarfcn, paMode, tpcIndex);
    Log(id, "CWcdmaApcClass::InitiatePdMeasurementSubbandCal()");
    *report = InitiatePdMeasurement(tpcIndex);
    return power;
}

uint16_t CWcdmaApcClass::InitiatePdMeasurement(uint16_t tpcIndex) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcClass::InitiatePdMeasurement()");
    const WcdmaPwrDtRequest request{tpcIndex};
    WcdmaPwrDtConfirm confirm{};
    const StepName step(m_commandStep, kQualifiedPdMeasurement);
    Calls().QUOR_3Grf_GetPwrDtMeasureResult_r(static_cast<int>(id), kDetectorTimeoutMs, &request,
                                              &confirm);
    Log(id, "CWcdmaApcClass::InitiatePdMeasurement() = %d", confirm.report);
    return static_cast<uint16_t>(confirm.report);
}

void CWcdmaApcClass::SetOctLevelPaControlRuntimeToTarget(uint32_t band) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcClass::SetOctLevelPaControlRuntimeToTarget(): Band: %d",
        static_cast<int>(band + 1));
    WcdmaTxPaOctLevRequest request{};
    request.band = static_cast<uint8_t>(band + 1);
    request.data = m_levels[band];
    const StepName step(m_commandStep, kQualifiedLevelData);
    Calls().QUOR_3Grf_SetTxPaOctLevData_r(static_cast<int>(id), kTxTimeoutMs, &request);
}

void CWcdmaApcClass::SetCompensationRuntimeToTarget(uint32_t band) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcClass::SetCompensationRuntimeToTarget(): Band: %d",
        static_cast<int>(band + 1));
    WcdmaTxDacRequest request{};
    request.band = static_cast<uint8_t>(band + 1);
    request.data = m_txDac[band];
    const StepName step(m_commandStep, kQualifiedTxDacData);
    Calls().QUOR_3Grf_SetTxDacData_B_r(static_cast<int>(id), kTxTimeoutMs, &request);
}

}  // namespace QUORCalibrationLibrary
