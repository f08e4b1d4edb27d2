// CWcdmaAgcV2Class: the per-mode and per-channel calibration, the gain-step measurement and
// the value check with its report rows.

#include <cmath>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/wcdma/wcdma_agc_v2_class.h"
#include "portable/platform_time.h"

namespace QUORCalibrationLibrary {

namespace {

// Calibrates, measures and checks the receiver gain steps of WCDMA bands, with losses held in
// quarter dB. CalibrateGainSteps is the common loop: it sets the cell power for a mode, tunes the
// tester to a channel, has DutRssiMeasurement read the phone and lets CorrectGainStep turn the
// reading into a new stored loss. A StepPaths value tells the loop which paths to correct, how
// long to settle and how to word a failure, so one loop serves the combined and the diversity-only
// run. The value check reads the stored losses, so the loss tables must be filled before it runs.
constexpr unsigned int kRssiTimeoutMs = 20000;
// The phone's own temperature row.
constexpr uint8_t kPhoneTemperatureIndex = 0xFF;
// The generator settles on a new channel before the phone measures.
constexpr uint32_t kChannelSettleMs = 10;

}  // namespace

// Stops the run with error 2002, naming the band's main section, when the band has no channel. The
// callers go straight on to the measurement, so they depend on Fail not returning.
void CWcdmaAgcV2Class::RequireLeadingChannel(uint32_t band, const char* qualifiedName) {
    if (GetChannelCount(band) == 0) {
        Fail(qualifiedName, 2002, ErrorDetailSection(MainSection(band).c_str()));
    }
}

// Corrects the main path and, where CalibratesRxd agrees, the diversity path from the same
// measurements. The null failure name in the StepPaths makes CorrectGainStep throw m_errorStatus
// itself instead of going through Fail.
void CWcdmaAgcV2Class::StartLnaCalibration(uint32_t band) {
    static const char* const kName =
        "QUORCalibrationLibrary::CWcdmaAgcV2Class::StartLnaCalibration";
    Log(m_handleId, "CWcdmaAgcV2Class::StartLnaCalibration(): Band(%u)", band + 1);
    const bool rxd = CalibratesRxd(band);
    Log(m_handleId, "CWcdmaAgcV2Class::StartLnaCalibration(): RxD Cal: %s", rxd ? "Y" : "N");
    // A band without a channel would pass with nothing measured.
    RequireLeadingChannel(band, kName);
    const StepPaths paths{true, rxd, 0, "gain offset", nullptr};
    CalibrateGainSteps(band, paths);
    // Comes after CalibrateGainSteps has stored the measured losses, the same order as in
    // EvaluateCalibrationResult.
    EvaluateUnmeasuredLpmResult(band, GetChannelCount(band));
}

// Corrects the diversity path alone, under the log and error names the caller passes in. Band
// support by itself decides whether to measure; the logged true or false also weighs
// IsRxdCheckEnabled. A band without diversity returns before the channel check, so it cannot fail
// for lack of channels.
void CWcdmaAgcV2Class::CalibrateDiversityGainSteps(uint32_t band, const char* logName,
                                                   const char* qualifiedName) {
    const bool diversityBand = IsBandSupported_RxD(m_handleId, band, GetConfiguredBandMask());
    Log(m_handleId, "%s::StartLnaCalibration(): RxD Cal: %s", logName,
        diversityBand && IsRxdCheckEnabled() ? "true" : "false");
    // Its diversity report would mean nothing.
    if (!diversityBand) {
        Log(m_handleId, "%s::StartLnaCalibration(): Band%u has no diversity path, skipped", logName,
            band + 1);
        return;
    }
    RequireLeadingChannel(band, qualifiedName);
    const StepPaths paths{false, true, kChannelSettleMs, "gain offset(RXD)", qualifiedName};
    CalibrateGainSteps(band, paths);
}

// Reads the stored loss, works out the new one from the cell power and the reading, and stores it
// on the given path. The return value is the loss from before the correction, which
// CalibrateGainSteps prints as the original offset.
int32_t CWcdmaAgcV2Class::CorrectGainStep(uint16_t path, uint32_t band, uint32_t powerMode,
                                          uint32_t channel, uint32_t gainIndex, double cellDbm,
                                          int32_t rssi, const StepPaths& paths) {
    int32_t previous = 0;
    GetGainStepLossByPath(band, powerMode, channel, gainIndex, &previous, path);
    const int32_t loss = CorrectedGainStepLoss(cellDbm, previous, rssi);
    // The range test stands before the setters, so a refused loss leaves the table as it was. Both
    // exits carry code 4000 and differ in whether an operation name goes with it.
    if (!FitsGainStepLoss(loss)) {
        if (paths.failureName != nullptr) {
            Fail(paths.failureName, 4000, paths.rangeDetail);
        }
        m_errorStatus.SetError(4000, paths.rangeDetail);
        throw m_errorStatus;
    }
    if (path == kWcdmaDiversityPath) {
        SetGainStepLoss_RxD(band, powerMode, channel, gainIndex, loss);
        // The LNA step is counted from 1 while gainIndex counts from 0, so gain index 2 is checked
        // as step 3.
        DutCheckLnaMode_RxD(gainIndex + 1);
    } else {
        SetGainStepLoss(band, powerMode, channel, gainIndex, loss);
        DutCheckLnaMode(gainIndex + 1);
    }
    return previous;
}

// The mode loop is the outer one, so the cell power is set once per mode and the channels are
// stepped under it. The arrays are indexed by channel, so GetChannelCount must stay within
// kWcdmaRxChannels. The value lines follow the mode's last channel; a failure midway leaves that
// mode with its heading alone.
void CWcdmaAgcV2Class::CalibrateGainSteps(uint32_t band, const StepPaths& paths) {
    const char* section = GetDisplayName();
    for (uint32_t calMode = 0; calMode < GetLnaModeCount(); ++calMode) {
        m_owner->ReportLine(section, "LNA mode( %s )", GetCalModeString(calMode));
        const double cell = GetCalModePower(band, calMode);
        TesterChangePower(cell);
        int32_t uarfcns[kWcdmaRxChannels] = {};
        int32_t original[kWcdmaRxChannels] = {};
        int32_t rssi[kWcdmaRxChannels] = {};
        int32_t originalRxd[kWcdmaRxChannels] = {};
        int32_t rssiRxd[kWcdmaRxChannels] = {};
        uint32_t powerMode = 0;
        uint32_t gainIndex = 0;
        GetPwrModInfoFromCalModeIdx(band, calMode, &powerMode, &gainIndex);
        for (uint32_t ch = 0; ch < GetChannelCount(band); ++ch) {
            m_owner->CheckIfUserTerminate();
            uint16_t uarfcn = 0;
            GetChannelUarfcn(band, ch, &uarfcn);
            // An unset channel is passed over and keeps 0 in its column of the report lines.
            if (uarfcn == 0) {
                continue;
            }
            uarfcns[ch] = uarfcn;
            TesterChangeChannel(uarfcn);
            if (paths.settleMs != 0) {
                PauseMilliseconds(paths.settleMs);
            }
            // One command yields the readings for both paths, so main and diversity are corrected
            // from the same measurement.
            DutRssiMeasurement(band, uarfcn, calMode, &rssi[ch], &rssiRxd[ch]);
            if (paths.main) {
                original[ch] = CorrectGainStep(kWcdmaMainPath, band, powerMode, ch, gainIndex, cell,
                                               rssi[ch], paths);
            }
            if (paths.diversity) {
                originalRxd[ch] = CorrectGainStep(kWcdmaDiversityPath, band, powerMode, ch,
                                                  gainIndex, cell, rssiRxd[ch], paths);
            }
        }
        if (paths.main) {
            m_owner->ReportLine(section, "%s", ChannelLine("UARFCN, ", uarfcns).c_str());
            m_owner->ReportLine(section, "%s",
                                ChannelLine("Orignal Gain Offset, ", original).c_str());
            m_owner->ReportLine(section, "%s", ChannelLine("RSSI Measurement, ", rssi).c_str());
        }
        if (paths.diversity) {
            m_owner->ReportLine(section, "%s",
                                ChannelLine("RxD Orignal Gain Offset, ", originalRxd).c_str());
            m_owner->ReportLine(section, "%s",
                                ChannelLine("RxD RSSI Measurement, ", rssiRxd).c_str());
        }
    }
}

// Measures one channel with the mode's configured gain. Both outputs are zeroed before the
// command, and the diversity one stays 0 while the RxD check is off.
void CWcdmaAgcV2Class::DutRssiMeasurement(uint32_t band, uint16_t uarfcn, uint32_t calMode,
                                          int32_t* mainRssi, int32_t* rxdRssi) {
    OperationScope scope(*this, "QUORCalibrationLibrary::CWcdmaAgcV2Class::DutRssiMeasurement");
    Log(m_handleId, "CWcdmaAgcV2Class::DutRssiMeasurement(): band(%u), UARFCN(%u), LNA mode(%s)",
        band + 1, uarfcn, GetCalModeString(calMode));
    *mainRssi = 0;
    *rxdRssi = 0;
    uint32_t powerMode = 0;
    uint32_t gainIndex = 0;
    GetPwrModInfoFromCalModeIdx(band, calMode, &powerMode, &gainIndex);
    const double gain = GetCalModeRxGain(band, calMode);
    Log(m_handleId, "Gain value: %.3f (dB)", gain);
    WcdmaLpmRssiRequest request{};
    request.request.valid = 1;
    request.request.uarfcn = uarfcn;
    request.request.temperatureIndex = kPhoneTemperatureIndex;
    // The request takes whole quarter dB and trunc cuts toward zero: 20.3 dB gives 81.2 and is
    // sent as 81, while -20.3 dB is sent as -81.
    request.request.gainQuarterDb = static_cast<int16_t>(std::trunc(4.0 * gain));
    request.lowPowerMode = powerMode == kWcdmaLowPowerModeV2 ? 1 : 0;
    // Starts zeroed, so an answer that fills in nothing has ok at 0 and is refused below.
    WcdmaRssiConfirm confirm{};
    RefusingCalls("QUOR_3Grf_Lpm_Rssi_r")
        .QUOR_3Grf_Lpm_Rssi_r(static_cast<int>(m_handleId), kRssiTimeoutMs, &request, &confirm);
    // An answer without a measurement fails as a refused command.
    if (confirm.ok == 0) {
        CommandRefused("QUOR_3Grf_Lpm_Rssi_r", 0);
    }
    *mainRssi = confirm.mainRssi;
    Log(m_handleId, "CWcdmaAgcV2Class::DutRssiMeasurement() main_ant = %d", *mainRssi);
    if (IsRxdCheckEnabled()) {
        *rxdRssi = confirm.diversityRssi;
        Log(m_handleId, "CWcdmaAgcV2Class::DutRssiMeasurement() div _ant = %d", *rxdRssi);
    }
}

// The base's band loop: with "RXD Two Port" the diversity table is the two-port item's to
// check.
void CWcdmaAgcV2Class::StartCheck() {
    Log(m_handleId, "CWcdmaAgcV2Class::StartCheck()");
    CWcdmaAgcClass::StartCheck();
}

void CWcdmaAgcV2Class::StartValueCheck(uint32_t band) {
    Log(m_handleId, "CWcdmaAgcV2Class::StartValueCheck()");
    m_owner->ReportLine(GetDisplayName(), "[Main Path]");
    StartValueCheckByPath(band, kWcdmaMainPath);
}

void CWcdmaAgcV2Class::StartValueCheck_RxD(uint32_t band) {
    Log(m_handleId, "CWcdmaAgcV2Class::StartValueCheck_RxD()");
    m_owner->ReportLine(GetDisplayName(), "[Diversity Path]");
    StartValueCheckByPath(band, kWcdmaDiversityPath);
}

// Ends at the first UARFCN of 0, so a band's channels have to be filled from the front without
// gaps.
void CWcdmaAgcV2Class::StartValueCheckByPath(uint32_t band, uint16_t path) {
    for (uint32_t ch = 0; ch < kWcdmaRxChannels; ++ch) {
        uint16_t uarfcn = 0;
        GetChannelUarfcn(band, ch, &uarfcn);
        if (uarfcn == 0) {
            return;
        }
        StartValueCheckByChannel(band, path, ch);
    }
}

void CWcdmaAgcV2Class::StartValueCheckByChannel(uint32_t band, uint16_t path, uint32_t channel) {
    for (uint32_t calMode = 0; calMode < GetLnaModeCount(); ++calMode) {
        // The divisor turns stored quarter dB into dB for the report row: a loss of 90 shows as
        // 22.5.
        CheckAndReportPathLoss(band, path, channel, calMode, 4.0);
    }
}

// The row is written before the loss is judged, so a failing value still appears in the report.
// The divisor affects the row alone; CheckPathLossByPath does its own division by 4.
void CWcdmaAgcV2Class::CheckAndReportPathLoss(uint32_t band, uint16_t path, uint32_t channel,
                                              uint32_t calMode, double divisor) {
    uint32_t powerMode = 0;
    uint32_t gainIndex = 0;
    GetPwrModInfoFromCalModeIdx(band, calMode, &powerMode, &gainIndex);
    int32_t loss = 0;
    GetGainStepLossByPath(band, powerMode, channel, gainIndex, &loss, path);
    uint16_t uarfcn = 0;
    GetChannelUarfcn(band, channel, &uarfcn);
    // Clears what the previous row had set before this row's own properties go in.
    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(0, "WCDMA");
    m_reportManager.SetProperty(2, static_cast<unsigned int>(band + 1));
    m_reportManager.SetProperty(4, static_cast<unsigned int>(uarfcn));
    const std::string item =
        std::string(path == kWcdmaDiversityPath ? "AGC-Rx-DivPath-LNA" : "AGC-Rx-MainPath-LNA") +
        GetCalModeString(calMode) + "-Loss";
    // The row shows the primary-path limits; its verdict does not decide the check.
    m_reportManager.CheckAndReport(item.c_str(), "dB", loss / divisor, MaxPrxLoss()[band][channel],
                                   MinPrxLoss()[band][channel]);
    if (!CheckPathLossByPath(band, channel, loss, path)) {
        Fail("QUORCalibrationLibrary::CWcdmaAgcV2Class::CheckAndReportPathLoss", 4000,
             powerMode == kWcdmaHighPowerMode ? "path loss(HPM)" : "path loss(LPM)");
    }
}

bool CWcdmaAgcV2Class::CheckPathLossByPath(uint32_t band, uint32_t channel, int32_t quarterDb,
                                           uint16_t path) {
    const double lossDb = quarterDb / 4.0;
    return path == kWcdmaDiversityPath ? CheckRxLoss_RXD(band, channel, lossDb)
                                       : CheckRxLoss(band, channel, lossDb);
}

// Holds the diversity loss to the same limits as the main path, since the call goes on to
// CheckRxLoss.
bool CWcdmaAgcV2Class::CheckRxLoss_RXD(uint32_t band, uint32_t channel, double lossDb) {
    return CheckRxLoss(band, channel, lossDb);
}

}  // namespace QUORCalibrationLibrary
