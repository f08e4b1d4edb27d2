// CWcdmaAgcV2Class: construction, configuration, the calibration modes, the V2 tables with
// their initial values and outputs.

#include "items/wcdma/wcdma_agc_v2_class.h"

#include <cmath>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/common_interface.h"
#include "items/base/wcdma/wcdma_rx_config_rows.h"
#include "target/qualified_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kDisplayName[] = "[WCDMA AGC V2 Calibration]";
constexpr unsigned int kCalibrationDataTimeoutMs = 5000;

// The quarter-dB byte of a value in dB (truncated toward zero); the rows keep it in range.
int8_t QuarterDb(double db) {
    return static_cast<int8_t>(std::trunc(4.0 * db));
}

template <size_t N>
std::string JoinedDb(TIniFile* file, const int8_t (&values)[N]) {
    double db[N] = {};
    for (size_t i = 0; i < N; ++i) {
        db[i] = values[i] / 4.0;
    }
    char* text = nullptr;
    file->DoubleArrayToString(&text, db, static_cast<int>(N), ',', 3);
    return text != nullptr ? text : "";
}

}  // namespace

CWcdmaAgcV2Class::CWcdmaAgcV2Class(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : CWcdmaAgcClass(owner, handleId, mostDerived) {
    m_startBanner = "-------------- WCDMA AGC V2 start --------------";
    m_endBanner = "--------------- WCDMA AGC V2 end ---------------";
    m_displayName = kDisplayName;
    m_reportManager.SetReportSection(kDisplayName);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    m_reportManager.PrintReportTypeInformation();
}

CWcdmaAgcV2Class::~CWcdmaAgcV2Class() = default;

void CWcdmaAgcV2Class::ParseCalibrationConfig() {
    namespace rows = wcdma_rx_rows;
    RunLoggingFailures(
        m_handleId, "QUORCalibrationLibrary::CWcdmaAgcV2Class::ParseCalibrationConfig",
        m_errorStatus,
        [&] {
            Log(m_handleId, "CWcdmaAgcV2Class::ParseCalibrationConfig()");
            TIniFile* cfg = m_owner->GetCfg();
            ParseWcdmaCalibrationConfig(m_handleId, cfg);
            CWcdmaAgcClass::ParseCalibrationConfig();
            ConfigReader reader(cfg, m_errorStatus);
            for (uint32_t step = 1; step <= kWcdmaRxGainSteps; ++step) {
                const std::string n = std::to_string(step);
                m_hpmDlPower[step - 1] = reader.Real(rows::kV2HpmPdl, n.c_str(), m_lnaHighModePdl);
            }
            for (uint32_t step = 4; step <= kWcdmaRxGainSteps; ++step) {
                const std::string n = std::to_string(step);
                m_lpmDlPower[step - 1] = reader.Real(rows::kV2LpmPdl, n.c_str(), m_lnaLpmModePdl);
            }
            for (uint32_t step = 1; step <= kWcdmaRxGainSteps; ++step) {
                const std::string n = std::to_string(step);
                m_hpmRxGain[step - 1] = reader.Real(rows::kV2HpmGain, n.c_str(), m_rxGain[0]);
            }
            // The low power mode's default is the middle mode's gain.
            for (uint32_t step = 4; step <= kWcdmaRxGainSteps; ++step) {
                const std::string n = std::to_string(step);
                m_lpmRxGain[step - 1] = reader.Real(rows::kV2LpmGain, n.c_str(), m_rxGain[1]);
            }
        },
        OtherFailureLine::kFailed);
}

const WcdmaLnaCalMode& CWcdmaAgcV2Class::CalMode(uint32_t calMode, const char* logText) {
    if (calMode >= kWcdmaLnaCalModeCount) {
        LogError(m_handleId, logText, calMode, kWcdmaLnaCalModeCount);
        m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("cal_mode_idx").c_str());
        throw m_errorStatus;
    }
    return kWcdmaLnaCalModes[calMode];
}

double CWcdmaAgcV2Class::GetCalModePower(uint32_t, uint32_t calMode) {
    const WcdmaLnaCalMode& mode = CalMode(calMode, kModeIndexLog);
    return mode.powerMode == kWcdmaHighPowerMode ? m_hpmDlPower[mode.gainIndex]
                                                 : m_lpmDlPower[mode.gainIndex];
}

double CWcdmaAgcV2Class::GetCalModeRxGain(uint32_t, uint32_t calMode) {
    const WcdmaLnaCalMode& mode = CalMode(calMode, kModeIndexLog);
    return mode.powerMode == kWcdmaHighPowerMode ? m_hpmRxGain[mode.gainIndex]
                                                 : m_lpmRxGain[mode.gainIndex];
}

const char* CWcdmaAgcV2Class::GetCalModeString(uint32_t calMode) {
    return CalMode(calMode, kModeIndexLog).name;
}

void CWcdmaAgcV2Class::GetPwrModInfoFromCalModeIdx(uint32_t, uint32_t calMode, uint32_t* powerMode,
                                                   uint32_t* gainIndex) {
    const WcdmaLnaCalMode& mode =
        CalMode(calMode,
                "CWcdmaAgcV2Class::GetPwrModInfoFromCalModeIdx(): cal_mode_idx(%u) >= "
                "WCDMA_LNA_CAL_MODE_NUM(%u)");
    *powerMode = mode.powerMode;
    *gainIndex = mode.gainIndex;
}

uint32_t CWcdmaAgcV2Class::GetChannelCount(uint32_t band) const {
    uint32_t count = 0;
    while (band < kWcdmaBandCount && count < kWcdmaRxChannels &&
           m_rxPathLossV2[band].entries[count].maxUarfcn != 0) {
        ++count;
    }
    return count;
}

void CWcdmaAgcV2Class::GetChannelUarfcn(uint32_t band, uint32_t channel, uint16_t* uarfcn) {
    if (band >= kWcdmaBandCount || channel >= kWcdmaRxChannels) {
        LogError(m_handleId,
                 "CWcdmaAgcV2Class::GetMaxUarfcn() freq_idx or gain_idx range error, "
                 "gain_idx(%u) needs to <= %u",
                 channel, kWcdmaRxChannels);
        m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("freq_idx").c_str());
        throw m_errorStatus;
    }
    *uarfcn = m_rxPathLossV2[band].entries[channel].maxUarfcn;
}

// The byte of a step in a table, after the index and power-mode tests; `loss` only names the
// value in the power-mode line of a setter.
int8_t* CWcdmaAgcV2Class::StepEntry(WcdmaRxPathLossBandV2* table, uint32_t band, uint32_t powerMode,
                                    uint32_t channel, uint32_t gainIndex, const char* rangeLog,
                                    const char* modeLog, int32_t loss) {
    if (band >= kWcdmaBandCount || channel >= kWcdmaRxChannels || gainIndex >= kWcdmaRxGainSteps) {
        LogError(m_handleId, rangeLog, channel, kWcdmaRxChannels, gainIndex, kWcdmaRxGainSteps);
        m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("freq_idx or gain_idx").c_str());
        throw m_errorStatus;
    }
    if (powerMode != kWcdmaHighPowerMode && powerMode != kWcdmaLowPowerModeV2) {
        LogError(m_handleId, modeLog, band, powerMode, channel, gainIndex, loss);
        m_errorStatus.SetError(3000, "unexpected lna mode");
        throw m_errorStatus;
    }
    WcdmaRxPathLossEntryV2& entry = table[band].entries[channel];
    return powerMode == kWcdmaHighPowerMode ? &entry.hpmLoss[gainIndex] : &entry.lpmLoss[gainIndex];
}

bool CWcdmaAgcV2Class::GetGainStepLoss(uint32_t band, uint32_t powerMode, uint32_t channel,
                                       uint32_t gainIndex, int32_t* loss) {
    *loss = *StepEntry(m_rxPathLossV2, band, powerMode, channel, gainIndex,
                       "CWcdmaAgcV2Class::GetPathLoss() freq_idx or gain_idx range error, "
                       "gain_idx(%u) needs to <= %u, gain_idx(%d) needs to <= %u ",
                       "CWcdmaAgcV2Class::GetPathLoss_RxD band:%u LNA mode:%u Freq Idx:%u Gain "
                       "Idx:%u",
                       0);
    return true;
}

bool CWcdmaAgcV2Class::GetGainStepLoss_RxD(uint32_t band, uint32_t powerMode, uint32_t channel,
                                           uint32_t gainIndex, int32_t* loss) {
    *loss = *StepEntry(m_rxdPathLossV2, band, powerMode, channel, gainIndex,
                       "freq_idx or gain_idx range error, gain_idx(%u) needs to <= %u, "
                       "gain_idx(%d) needs to <= %u ",
                       "CWcdmaAgcV2Class::GetPathLoss_RxD band:%u LNA mode:%u Freq Idx:%u Gain "
                       "Idx:%u",
                       0);
    return true;
}

void CWcdmaAgcV2Class::SetGainStepLoss(uint32_t band, uint32_t powerMode, uint32_t channel,
                                       uint32_t gainIndex, int32_t loss) {
    // The value is tested before the indices.
    if (!FitsGainStepLoss(loss)) {
        LogError(m_handleId,
                 "CWcdmaAgcV2Class::SetPathLoss(): Band(%u) freq_idx(%u) LNA mode(%s G%u) path "
                 "loss over/under flow, %d <= -128 or >= 127",
                 band + 1, channel, powerMode == kWcdmaLowPowerModeV2 ? "LPM" : "HPM", gainIndex,
                 loss);
        m_errorStatus.SetError(4000, "path loss");
        throw m_errorStatus;
    }
    *StepEntry(m_rxPathLossV2, band, powerMode, channel, gainIndex,
               "freq_idx or gain_idx range error, gain_idx(%u) needs to <= %u, gain_idx(%d) needs "
               "to <= %u ",
               "CWcdmaAgcV2Class::SetPathLoss band:%u LNA mode:%u Freq Idx:%u Gain Idx:%u "
               "Loss:%d",
               loss) = static_cast<int8_t>(loss);
}

void CWcdmaAgcV2Class::SetGainStepLoss_RxD(uint32_t band, uint32_t powerMode, uint32_t channel,
                                           uint32_t gainIndex, int32_t loss) {
    if (!FitsGainStepLoss(loss)) {
        LogError(m_handleId,
                 "CWcdmaAgcV2Class::SetPathLoss_RxD(): path loss over/under flow, %d <= -128 or "
                 ">= 127",
                 loss);
        m_errorStatus.SetError(4000, "path loss");
        throw m_errorStatus;
    }
    *StepEntry(m_rxdPathLossV2, band, powerMode, channel, gainIndex,
               "CWcdmaAgcV2Class::SetPathLoss_RxD():freq_idx or gain_idx range error, "
               "gain_idx(%u) needs to <= %u, gain_idx(%d) needs to <= %u ",
               "CWcdmaAgcV2Class::SetPathLoss_RxD band:%u LNA mode:%u Freq Idx:%u Gain Idx:%u "
               "Loss:%d",
               loss) = static_cast<int8_t>(loss);
}

void CWcdmaAgcV2Class::GetGainStepLossByPath(uint32_t band, uint32_t powerMode, uint32_t channel,
                                             uint32_t gainIndex, int32_t* loss, uint16_t path) {
    if (path == kWcdmaDiversityPath) {
        GetGainStepLoss_RxD(band, powerMode, channel, gainIndex, loss);
    } else {
        GetGainStepLoss(band, powerMode, channel, gainIndex, loss);
    }
}

void CWcdmaAgcV2Class::EvaluateUnmeasuredLpmResult(uint32_t band, uint32_t channels) {
    Log(m_handleId, "CWcdmaAgcV2Class::EvaluateUnmeasuredLpmResult()");
    const bool rxd = CalibratesRxd(band);
    for (uint32_t ch = 0; ch < channels && ch < kWcdmaRxChannels; ++ch) {
        for (uint32_t step = 0; step < kWcdmaLpmReferenceStep; ++step) {
            int32_t hpm = 0;
            int32_t hpmRef = 0;
            int32_t lpmRef = 0;
            GetGainStepLoss(band, kWcdmaHighPowerMode, ch, step, &hpm);
            GetGainStepLoss(band, kWcdmaHighPowerMode, ch, kWcdmaLpmReferenceStep, &hpmRef);
            GetGainStepLoss(band, kWcdmaLowPowerModeV2, ch, kWcdmaLpmReferenceStep, &lpmRef);
            SetGainStepLoss(band, kWcdmaLowPowerModeV2, ch, step,
                            DerivedLpmLoss(hpm, hpmRef, lpmRef));
            if (!rxd) {
                continue;
            }
            GetGainStepLoss_RxD(band, kWcdmaHighPowerMode, ch, step, &hpm);
            GetGainStepLoss_RxD(band, kWcdmaHighPowerMode, ch, kWcdmaLpmReferenceStep, &hpmRef);
            GetGainStepLoss_RxD(band, kWcdmaLowPowerModeV2, ch, kWcdmaLpmReferenceStep, &lpmRef);
            SetGainStepLoss_RxD(band, kWcdmaLowPowerModeV2, ch, step,
                                DerivedLpmLoss(hpm, hpmRef, lpmRef));
        }
    }
}

void CWcdmaAgcV2Class::ParsePathLossDataInitialValues(uint32_t band) {
    ParsePathLossDataInitialValuesBySection(MainSection(band), &m_rxPathLossV2[band]);
}

void CWcdmaAgcV2Class::ParsePathLossDataInitialValues_RxD(uint32_t band) {
    ParsePathLossDataInitialValuesBySection(DiversitySection(band), &m_rxdPathLossV2[band]);
}

void CWcdmaAgcV2Class::ParsePathLossDataInitialValuesBySection(const std::string& section,
                                                               WcdmaRxPathLossBandV2* record) {
    namespace rows = wcdma_rx_rows;
    RunLoggingFailures(
        m_handleId,
        "QUORCalibrationLibrary::CWcdmaAgcV2Class::ParsePathLossDataInitialValuesBySection",
        m_errorStatus,
        [&] {
            Log(m_handleId, "CWcdmaAgcV2Class::ParsePathLossDataInitialValuesBySection() %s",
                section.c_str());
            ConfigReader reader(m_owner->GetIni(), m_errorStatus);
            *record = WcdmaRxPathLossBandV2{};
            const std::vector<double> offsets = reader.RealListOver(
                InSection(rows::kInitTemperatureOffset, section.c_str()), nullptr,
                kWcdmaTemperatureRows, rows::kInitTemperatureOffset.defaultText);
            for (uint32_t row = 0; row < kWcdmaTemperatureRows && row < offsets.size(); ++row) {
                record->temperatureOffset[row] = QuarterDb(offsets[row]);
            }
            const std::vector<int32_t> uarfcns =
                reader.IntegerListOver(InSection(rows::kInitMaxUarfcn, section.c_str()), nullptr,
                                       kWcdmaRxChannels, rows::kInitMaxUarfcn.defaultText);
            for (uint32_t ch = 0; ch < kWcdmaRxChannels && ch < uarfcns.size(); ++ch) {
                record->entries[ch].maxUarfcn = static_cast<uint16_t>(uarfcns[ch]);
            }
            // Every LPM step is read, also G1 to G3 that the calibration derives.
            for (const ConfigRow* lossRow : {&rows::kInitV2HpmLoss, &rows::kInitV2LpmLoss}) {
                for (uint32_t step = 1; step <= kWcdmaRxGainSteps; ++step) {
                    const std::string n = std::to_string(step);
                    const std::vector<double> losses =
                        reader.RealListOver(InSection(*lossRow, section.c_str()), n.c_str(),
                                            kWcdmaRxChannels, lossRow->defaultText);
                    for (uint32_t ch = 0; ch < kWcdmaRxChannels && ch < losses.size(); ++ch) {
                        WcdmaRxPathLossEntryV2& entry = record->entries[ch];
                        int8_t* target =
                            lossRow == &rows::kInitV2HpmLoss ? entry.hpmLoss : entry.lpmLoss;
                        target[step - 1] = QuarterDb(losses[ch]);
                    }
                }
            }
        },
        OtherFailureLine::kFailed);
}

void CWcdmaAgcV2Class::WriteCalibrationData() {
    RunLoggingFailures(
        m_handleId, "QUORCalibrationLibrary::CWcdmaAgcV2Class::WriteCalibrationData", m_errorStatus,
        [&] {
            Log(m_handleId, "CWcdmaAgcV2Class::WriteCalibrationData()");
            for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
                if (!IsBandSupported(m_handleId, band, GetConfiguredBandMask())) {
                    continue;
                }
                DumpRxPathLossData(band);
                WriteNvramDataSingleBand(band);
                // With "RXD Two Port" the diversity table was never read here:
                // the two-port item owns it.
                if (IsRxdOutputBand(band)) {
                    DumpPathLossDataCalibrationData_RxD(band);
                    WriteRxDNvramDataSingleBand(band);
                }
            }
        },
        OtherFailureLine::kFailed);
}

void CWcdmaAgcV2Class::DumpRxPathLossData(uint32_t band) {
    DumpPathLossDataCalibrationDataBySection(MainSection(band), m_rxPathLossV2[band]);
}

void CWcdmaAgcV2Class::DumpPathLossDataCalibrationData_RxD(uint32_t band) {
    DumpPathLossDataCalibrationDataBySection(DiversitySection(band), m_rxdPathLossV2[band]);
}

void CWcdmaAgcV2Class::DumpPathLossDataCalibrationDataBySection(
    const std::string& section, const WcdmaRxPathLossBandV2& record) {
    RunLoggingFailures(
        m_handleId,
        "QUORCalibrationLibrary::CWcdmaAgcV2Class::DumpPathLossDataCalibrationDataBySection",
        m_errorStatus,
        [&] {
            Log(m_handleId, "CWcdmaAgcV2Class::DumpPathLossDataCalibrationDataBySection() %s",
                section.c_str());
            TIniFile* file = m_owner->GetCalibrationResult();
            if (file == nullptr) {
                return;
            }
            const char* name = section.c_str();
            // Whole dB: stored files read the offsets in this form.
            std::string offsets;
            for (uint32_t row = 0; row < kWcdmaTemperatureRows; ++row) {
                offsets += (row == 0 ? "" : ",") +
                           std::to_string(static_cast<int>(record.temperatureOffset[row] / 4));
            }
            CheckCalibrationDataWritten(
                m_handleId, file->WriteString(name, "Temperature Offset", offsets.c_str()), name);
            uint16_t uarfcns[kWcdmaRxChannels] = {};
            int8_t hpm[kWcdmaRxGainSteps][kWcdmaRxChannels] = {};
            int8_t lpm[kWcdmaRxGainSteps][kWcdmaRxChannels] = {};
            for (uint32_t ch = 0; ch < kWcdmaRxChannels; ++ch) {
                uarfcns[ch] = record.entries[ch].maxUarfcn;
                for (uint32_t step = 0; step < kWcdmaRxGainSteps; ++step) {
                    hpm[step][ch] = record.entries[ch].hpmLoss[step];
                    lpm[step][ch] = record.entries[ch].lpmLoss[step];
                }
            }
            char* text = nullptr;
            file->UShortArrayToString(&text, uarfcns, static_cast<int>(kWcdmaRxChannels), ',');
            CheckCalibrationDataWritten(
                m_handleId, file->WriteString(name, "Max UARFCN", text != nullptr ? text : ""),
                name);
            for (const char* mode : {"HPM", "LPM"}) {
                for (uint32_t step = 0; step < kWcdmaRxGainSteps; ++step) {
                    const std::string key =
                        std::string("RX loss ") + mode + " G" + std::to_string(step + 1);
                    const std::string values =
                        JoinedDb(file, mode[0] == 'H' ? hpm[step] : lpm[step]);
                    CheckCalibrationDataWritten(
                        m_handleId, file->WriteString(name, key.c_str(), values.c_str()), name);
                }
            }
        },
        OtherFailureLine::kFailed);
}

void CWcdmaAgcV2Class::WriteNvramDataSingleBand(uint32_t band) {
    WriteNvramDataByBandByPath(band, kWcdmaMainPath);
}

void CWcdmaAgcV2Class::WriteRxDNvramDataSingleBand(uint32_t band) {
    WriteNvramDataByBandByPath(band, kWcdmaDiversityPath);
}

void CWcdmaAgcV2Class::WriteNvramDataByBandByPath(uint32_t band, uint16_t path) {
    OperationScope scope(*this,
                         "QUORCalibrationLibrary::CWcdmaAgcV2Class::WriteNvramDataByBandByPath");
    Log(m_handleId, "CWcdmaAgcV2Class::WriteNvramDataByBandByPath() %d", path);
    const uint32_t access = CalibrationItem(kWcdmaCalItemNvramAccessInterface);
    WcdmaRxCalibrationDataRequest request{};
    // The phone's own version of the record, from bits 8 to 11 of its access item.
    request.version = (access & 1u) != 0 ? static_cast<uint8_t>((access >> 8) & 0xFu) : 0;
    request.valid = 1;
    request.band = static_cast<uint8_t>(band + 1);
    request.path = static_cast<uint8_t>(path);
    request.record = path == kWcdmaDiversityPath ? m_rxdPathLossV2[band] : m_rxPathLossV2[band];
    RefusingCalls("QUOR_3Grf_Set_RX_CalibrationData_r")
        .QUOR_3Grf_Set_RX_CalibrationData_r(static_cast<int>(m_handleId), kCalibrationDataTimeoutMs,
                                            &request);
}

void CWcdmaAgcV2Class::CommandRefused(const char* command, QUOR_RESULT result) {
    Fail(m_operation, 4001,
         ErrorDetailCommandErrorString(command, result, TargetErrorText(result)));
}

CheckedCalls CWcdmaAgcV2Class::RefusingCalls(const char* command) {
    return Calls().WithFailureAction([this, command](int32_t result) {
        CommandRefused(command, static_cast<QUOR_RESULT>(result));
    });
}

}  // namespace QUORCalibrationLibrary
