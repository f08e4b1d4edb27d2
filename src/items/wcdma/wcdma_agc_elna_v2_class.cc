/*
 * Measures and judges WCDMA receive path loss on bands that may have an external LNA.
 * ParseCalibrationConfig fills the tables of cell power and expected gain and has to run before
 * the getters, which pick an entry by the band's eLNA arrangement and the calibration mode. The
 * gains then leave by two routes: DutRssiMeasurement sends them with a single measurement, and
 * RxSoftwareModeTrack puts them into the plan that ArrangeDutCalibrationPlan prepares. The check,
 * populate, write and evaluate steps run inherited code inside a scope that holds the two-port
 * setting off.
 */
#include "items/wcdma/wcdma_agc_elna_v2_class.h"

#include <cmath>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/base/wcdma/wcdma_rx_config_rows.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kDisplayName[] = "[WCDMA AGC LPM Calibration]";
constexpr unsigned int kRssiTimeoutMs = 20000;
constexpr uint8_t kPhoneTemperatureIndex = 0xFF;
// The key suffix of each eLNA arrangement.
constexpr const char* const kTypeSuffix[4] = {"", "_ELNA2", "_ELNA3", "_ELNA4"};

// The defaults by step (the LPM ones at steps 4 to 6) and, for the gains, by arrangement.
constexpr double kPlainHpmDbm[6] = {-30, -36, -42, -50, -60, -72};
constexpr double kElnaHpmDbm[6] = {-32, -42, -48, -55, -62, -72};
// The zeros at steps 1 to 3 only keep the index equal to step - 1; the LPM loops start at step 4
// and do not read them.
constexpr double kLpmDbm[6] = {0, 0, 0, -54, -60, -66};
// Each gain belongs to the cell power of the same step, and their sum stays nearly level: a plain
// band gives -30 + 9 = -21 at step 1 and -72 + 51 = -21 at step 6.
constexpr double kMainHpmGainDb[4][6] = {{9, 15, 21, 30, 39, 51},
                                         {12, 21, 27, 33, 42, 51},
                                         {6, 15, 21, 27, 33, 45},
                                         {6, 15, 21, 27, 33, 45}};
// Arrangements 1 and 2 trade rows with the main table: the 12 dB of step 1 is on the main path for
// arrangement 1 and on the diversity path for arrangement 2. Arrangement 3 has 6 dB there on both
// paths.
constexpr double kDiversityHpmGainDb[4][6] = {{9, 15, 21, 30, 39, 51},
                                              {6, 15, 21, 27, 33, 45},
                                              {12, 21, 27, 33, 42, 51},
                                              {6, 15, 21, 27, 33, 45}};
// Both paths take their LPM defaults from this one table.
constexpr double kLpmGainDb[4][6] = {
    {0, 0, 0, 34, 40, 46}, {0, 0, 0, 31, 37, 43}, {0, 0, 0, 31, 37, 43}, {0, 0, 0, 31, 37, 43}};

}  // namespace

// The base constructor runs first, so these texts replace any it set; a derived class can replace
// them again in its own constructor.
CWcdmaAgcElnaV2Class::CWcdmaAgcElnaV2Class(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : CWcdmaAgcV2Class(owner, handleId, mostDerived) {
    m_startBanner = "-------------- WCDMA AGC LPM start --------------";
    m_endBanner = "--------------- WCDMA AGC LPM end ---------------";
    m_displayName = kDisplayName;
    m_reportManager.SetReportSection(kDisplayName);
}

CWcdmaAgcElnaV2Class::~CWcdmaAgcElnaV2Class() = default;

void CWcdmaAgcElnaV2Class::ParseCalibrationConfig() {
    namespace rows = wcdma_rx_rows;
    // The inherited settings are read outside the wrapper below, so a failure there is not logged
    // under this method's name.
    CWcdmaAgcV2Class::ParseCalibrationConfig();
    RunLoggingFailures(
        m_handleId, "QUORCalibrationLibrary::CWcdmaAgcElnaV2Class::ParseCalibrationConfig",
        m_errorStatus, [&] {
            ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
            // Steps count from 1 in the config keys and from 0 in the arrays: suffix "1" fills
            // index 0 and suffix "6" fills index 5.
            for (uint32_t step = 1; step <= kWcdmaRxGainSteps; ++step) {
                const std::string n = std::to_string(step);
                const uint32_t i = step - 1;
                m_plainHpmDlPower[i] = reader.Real(rows::kElnaV2HpmPdl, n.c_str(), kPlainHpmDbm[i]);
                m_elnaHpmDlPower[i] =
                    reader.Real(rows::kElnaV2HpmPdlElna, n.c_str(), kElnaHpmDbm[i]);
            }
            // Indexes 0 to 2 of the LPM arrays are not filled here and keep their initial zero, so
            // an LPM mode needs a gain index of 3 or more to get a configured value.
            for (uint32_t step = 4; step <= kWcdmaRxGainSteps; ++step) {
                const std::string n = std::to_string(step);
                const uint32_t i = step - 1;
                m_plainLpmDlPower[i] = reader.Real(rows::kElnaV2LpmPdl, n.c_str(), kLpmDbm[i]);
                m_elnaLpmDlPower[i] = reader.Real(rows::kElnaV2LpmPdlElna, n.c_str(), kLpmDbm[i]);
            }
            for (uint32_t type = 0; type < 4; ++type) {
                const char* suffix = kTypeSuffix[type];
                for (uint32_t i = 0; i < kWcdmaRxGainSteps; ++i) {
                    m_mainHpmGain[type][i] =
                        reader.Real(rows::kElnaV2HpmPrxGain[i], suffix, kMainHpmGainDb[type][i]);
                    m_diversityHpmGain[type][i] = reader.Real(rows::kElnaV2HpmDrxGain[i], suffix,
                                                              kDiversityHpmGainDb[type][i]);
                }
                // The LPM row lists hold only steps 4 to 6, hence the shift by 3: for i = 4 and
                // type 1 the row is number 1, the suffix "_ELNA2" and the default 37 dB.
                for (uint32_t i = 3; i < kWcdmaRxGainSteps; ++i) {
                    m_mainLpmGain[type][i] =
                        reader.Real(rows::kElnaV2LpmPrxGain[i - 3], suffix, kLpmGainDb[type][i]);
                    m_diversityLpmGain[type][i] =
                        reader.Real(rows::kElnaV2LpmDrxGain[i - 3], suffix, kLpmGainDb[type][i]);
                }
            }
        });
}

// Picks one of four tables by power mode and by whether the band has an eLNA, then indexes it by
// the mode's gain index. With the defaults, gain index 3 in high power mode gives -50 dBm on a
// plain band and -55 dBm on an eLNA band.
double CWcdmaAgcElnaV2Class::GetCalModePower(uint32_t band, uint32_t calMode) {
    const WcdmaLnaCalMode& mode = CalMode(calMode, kModeIndexLog);
    // An eLNA on either path changes the cell power of both.
    const bool elna = ElnaTypeOfBand(band) != 0;
    if (mode.powerMode == kWcdmaHighPowerMode) {
        return elna ? m_elnaHpmDlPower[mode.gainIndex] : m_plainHpmDlPower[mode.gainIndex];
    }
    return elna ? m_elnaLpmDlPower[mode.gainIndex] : m_plainLpmDlPower[mode.gainIndex];
}

double CWcdmaAgcElnaV2Class::GetCalModeRxGainByPath(uint32_t band, uint32_t calMode,
                                                    uint32_t path) {
    const WcdmaLnaCalMode& mode = CalMode(calMode, kModeIndexLog);
    // Unlike the cell power, the gain depends on the exact arrangement: with the defaults, type 2
    // at gain index 0 in high power mode expects 6 dB on the main path and 12 dB on the diversity
    // path.
    const uint32_t type = ElnaTypeOfBand(band);
    const bool high = mode.powerMode == kWcdmaHighPowerMode;
    // Any path other than 0 is read as diversity.
    if (path == 0) {
        return high ? m_mainHpmGain[type][mode.gainIndex] : m_mainLpmGain[type][mode.gainIndex];
    }
    return high ? m_diversityHpmGain[type][mode.gainIndex]
                : m_diversityLpmGain[type][mode.gainIndex];
}

// Virtual because the two-port class measures diversity with the setting on and answers true
// regardless. While a CWcdmaRxdTwoPortOffHelper is alive, the answer rests on the RXD check
// setting alone.
bool CWcdmaAgcElnaV2Class::ReportsDiversity() const {
    return IsRxdCheckEnabled() && !IsRxdTwoPortEnabled();
}

// Measures both paths with one phone command. Both outputs are zeroed first, so a diversity value
// that is not reported reads as 0 and not as leftover data from the caller.
void CWcdmaAgcElnaV2Class::DutRssiMeasurement(uint32_t band, uint16_t uarfcn, uint32_t calMode,
                                              int32_t* mainRssi, int32_t* rxdRssi) {
    OperationScope scope(*this, "QUORCalibrationLibrary::CWcdmaAgcElnaV2Class::DutRssiMeasurement");
    Log(m_handleId,
        "CWcdmaAgcElnaV2Class::DutRssiMeasurement(): Band: %u, UARFCN: %d, LNA mode: %s", band + 1,
        uarfcn, GetCalModeString(calMode));
    *mainRssi = 0;
    *rxdRssi = 0;
    uint32_t powerMode = 0;
    uint32_t gainIndex = 0;
    GetPwrModInfoFromCalModeIdx(band, calMode, &powerMode, &gainIndex);
    // The command takes gains in quarter dB, cut toward zero: 9 dB is sent as 36, and 15.3 dB
    // becomes 61.2 and is sent as 61.
    const auto mainGain =
        static_cast<int16_t>(std::trunc(4.0 * GetCalModeRxGainByPath(band, calMode, 0)));
    const auto diversityGain =
        static_cast<int16_t>(std::trunc(4.0 * GetCalModeRxGainByPath(band, calMode, 1)));
    Log(m_handleId, "Main gain value: %.3f (dB)", static_cast<double>(mainGain));
    Log(m_handleId, "Div  gain value: %.3f (dB)", static_cast<double>(diversityGain));
    WcdmaElnaRssiRequest request{};
    request.valid = 1;
    request.uarfcn = uarfcn;
    request.temperatureIndex = kPhoneTemperatureIndex;
    request.lowPowerMode = powerMode == kWcdmaLowPowerModeV2 ? 1 : 0;
    request.mainGainQuarterDb = mainGain;
    // Both paths get the same LNA mode from the calibration mode; only their gains can differ.
    request.mainLnaMode = static_cast<uint8_t>(gainIndex);
    request.diversityGainQuarterDb = diversityGain;
    request.diversityLnaMode = static_cast<uint8_t>(gainIndex);
    request.three = 3;
    request.one = 1;
    // Zeroed before the call, so a reply that is never filled in has ok == 0 and counts as
    // refused.
    WcdmaElnaRssiConfirm confirm{};
    Calls().QUOR_3Grf_ELNA_Rssi_r(static_cast<int>(m_handleId), kRssiTimeoutMs, &request, &confirm);
    // A measurement the phone refused carries no RSSI.
    if (confirm.ok == 0) {
        PhoneCommandFailed("QUOR_3Grf_ELNA_Rssi_r", 0);
    }
    *mainRssi = confirm.mainRssi;
    Log(m_handleId, "CWcdmaAgcElnaV2Class::DutRssiMeasurement() main_ant = %d", *mainRssi);
    // The request carries the diversity gain in either case; this test only decides whether the
    // reply's diversity value reaches the caller.
    if (ReportsDiversity()) {
        *rxdRssi = confirm.diversityRssi;
        Log(m_handleId, "CWcdmaAgcElnaV2Class::DutRssiMeasurement() div _ant = %d", *rxdRssi);
    }
}

// The two formats take the same five values, but lineFormat needs one more %s at its end for the
// verdict. Band counts from 0 and is printed from 1, while channel is printed as it is.
bool CWcdmaAgcElnaV2Class::CheckLimits(const char* logFormat, const char* lineFormat, uint32_t band,
                                       uint32_t channel, double lossDb, double min, double max) {
    Log(m_handleId, logFormat, band + 1, channel, lossDb, min, max);
    // Both limits are inclusive, so a loss equal to min or max passes. A NaN loss fails, since
    // each comparison with it is false.
    const bool pass = min <= lossDb && lossDb <= max;
    m_owner->ReportLine(GetDisplayName(), lineFormat, band + 1, channel, lossDb, min, max,
                        pass ? "PASS" : "FAIL");
    return pass;
}

// Band and channel index the limit tables directly, so the caller must pass values within them.
bool CWcdmaAgcElnaV2Class::CheckRxLoss(uint32_t band, uint32_t channel, double lossDb) {
    return CheckLimits(
        "CWcdmaAgcElnaV2Class::CheckRxLoss(): Band: %u, freq_idx: %u, loss: %.3lf, (Min: %.3lf, "
        "Max: %.3lf)",
        "Band: %u, freq_idx: %u, loss: %.3lf, (Min: %.3lf, Max: %.3lf), %s", band, channel, lossDb,
        MinPrxLoss()[band][channel], MaxPrxLoss()[band][channel]);
}

// Same test as CheckRxLoss, but against the diversity limits, which can differ from the main ones
// for the same band and channel.
bool CWcdmaAgcElnaV2Class::CheckRxLoss_RXD(uint32_t band, uint32_t channel, double lossDb) {
    return CheckLimits(
        "CWcdmaAgcElnaV2Class::CheckRxLoss_RXD(): Band: %u, freq_idx: %u, loss: %lf, (Min: %lf, "
        "Max: %lf)",
        "Band: %u, freq_idx: %u, loss: %lf, (Min: %lf, Max: %lf), %s", band, channel, lossDb,
        MinDrxLoss()[band][channel], MaxDrxLoss()[band][channel]);
}

void CWcdmaAgcElnaV2Class::StartCheck() {
    RunLoggingFailures(m_handleId, "QUORCalibrationLibrary::CWcdmaAgcElnaV2Class::StartCheck",
                       m_errorStatus, [&] {
                           Log(m_handleId, "CWcdmaAgcElnaV2Class::StartCheck()");
                           // The helper must be a named object: it lives until the end of the
                           // lambda and so covers the whole inherited step, even if that throws.
                           // An unnamed temporary would be gone before the step began.
                           const CWcdmaRxdTwoPortOffHelper oneBench(*this);
                           CWcdmaAgcV2Class::StartCheck();
                       });
}

void CWcdmaAgcElnaV2Class::PopulateInitialValues() {
    RunLoggingFailures(m_handleId,
                       "QUORCalibrationLibrary::CWcdmaAgcElnaV2Class::PopulateInitialValues",
                       m_errorStatus, [&] {
                           Log(m_handleId, "CWcdmaAgcElnaV2Class::PopulateInitialValues()");
                           const CWcdmaRxdTwoPortOffHelper oneBench(*this);
                           // This goes straight to CWcdmaAgcClass, where the neighbouring steps
                           // call CWcdmaAgcV2Class, so initial-value handling at the V2 level is
                           // not run from here.
                           CWcdmaAgcClass::PopulateInitialValues();
                       });
}

void CWcdmaAgcElnaV2Class::WriteCalibrationData() {
    RunLoggingFailures(m_handleId,
                       "QUORCalibrationLibrary::CWcdmaAgcElnaV2Class::WriteCalibrationData",
                       m_errorStatus, [&] {
                           Log(m_handleId, "CWcdmaAgcElnaV2Class::WriteCalibrationData()");
                           const CWcdmaRxdTwoPortOffHelper oneBench(*this);
                           CWcdmaAgcV2Class::WriteCalibrationData();
                       });
}

void CWcdmaAgcElnaV2Class::EvaluateUnmeasuredLpmResult(uint32_t band, uint32_t channels) {
    RunLoggingFailures(m_handleId,
                       "QUORCalibrationLibrary::CWcdmaAgcElnaV2Class::EvaluateUnmeasuredLpmResult",
                       m_errorStatus, [&] {
                           Log(m_handleId, "CWcdmaAgcElnaV2Class:EvaluateUnmeasuredLpmResult()");
                           // The LPM derivation needs the same scope as the measured results, so
                           // that both treat the diversity path alike.
                           const CWcdmaRxdTwoPortOffHelper oneBench(*this);
                           CWcdmaAgcV2Class::EvaluateUnmeasuredLpmResult(band, channels);
                       });
}

void CWcdmaAgcElnaV2Class::EvaluateCalibrationResult(const WcdmaFhcBandPlan& plan) {
    RunLoggingFailures(m_handleId,
                       "QUORCalibrationLibrary::CWcdmaAgcElnaV2Class::EvaluateCalibrationResult",
                       m_errorStatus, [&] {
                           Log(m_handleId, "CWcdmaAgcElnaV2Class::EvaluateCalibrationResult()");
                           const CWcdmaRxdTwoPortOffHelper oneBench(*this);
                           CWcdmaAgcV2Class::EvaluateCalibrationResult(plan);
                       });
}

void CWcdmaAgcElnaV2Class::ArrangeDutCalibrationPlan(WcdmaFhcBandPlan& plan,
                                                     uint32_t frequencySteps) {
    OperationScope scope(*this,
                         "QUORCalibrationLibrary::CWcdmaAgcElnaV2Class::ArrangeDutCalibrationPlan");
    Log(m_handleId, "CWcdmaAgcElnaV2Class::ArrangeDutCalibrationPlan()");
    // The step count and the leading channel are checked before the calls below start to fill the
    // plan.
    RequirePlanSteps(plan, frequencySteps);
    // A band without a channel would pass with nothing measured.
    RequireLeadingChannel(plan.BandIndex(), m_operation);
    // The gain track and the step list get the same step count, so the entries of one cover the
    // steps of the other.
    RxSoftwareModeTrack(plan, frequencySteps);
    ArrangeGainStepPlanSteps(plan, frequencySteps);
}

void CWcdmaAgcElnaV2Class::RxSoftwareModeTrack(WcdmaFhcBandPlan& plan, uint32_t steps) {
    const bool tracks = SoftwareGainMode();
    Log(m_handleId, "CWcdmaAgcElnaV2Class::RxSoftwareModeTrack() %s", tracks ? "Y" : "N");
    // The plan's eLNA part and its marker stay untouched in this case, and
    // ArrangeDutCalibrationPlan still goes on to arrange the steps.
    if (!tracks) {
        LogError(m_handleId, "CWcdmaAgcElnaV2Class::RxSoftwareModeTrack() Not support");
        return;
    }
    const uint32_t band = plan.BandIndex();
    // Work on a copy: fields that the loop does not set keep the plan's values, and nothing
    // reaches the plan until SetElnaRequest.
    WcdmaFhcElnaRequest elna = plan.ElnaRequest();
    // Every entry is written, so none keeps a value from an earlier arrangement. With 9 modes and
    // 12 steps, entries 0 to 8 take their own mode, 9 to 11 take mode 0's gains with the flag at
    // 0, and later ones are all zero.
    for (uint32_t s = 0; s < kWcdmaFhcRequestSteps; ++s) {
        const bool mode = s < GetLnaModeCount();
        int16_t gains[2] = {0, 0};
        if (mode || s < steps) {
            const uint32_t calMode = mode ? s : 0;
            for (uint32_t path = 0; path < 2; ++path) {
                // This request takes whole dB, not the quarter dB of DutRssiMeasurement: 12.75 dB
                // goes in as 12 here and as 51 there.
                gains[path] =
                    static_cast<int16_t>(std::trunc(GetCalModeRxGainByPath(band, calMode, path)));
            }
        }
        uint32_t powerMode = 0;
        uint32_t gainIndex = 0;
        // An entry past the last mode has no mode to look up, so the lookup is skipped and its LPM
        // flag stays 0.
        if (mode) {
            GetPwrModInfoFromCalModeIdx(band, s, &powerMode, &gainIndex);
        }
        elna.lpmFlag[s] = mode && powerMode == kWcdmaLowPowerModeV2 ? 1 : 0;
        elna.mainGainDb[s] = gains[0];
        elna.diversityGainDb[s] = gains[1];
    }
    plan.SetElnaRequest(elna);
    SetPlanRxMarker(plan);
}

}  // namespace QUORCalibrationLibrary
