// The judging half of the GSM non-signalling test: each tested channel's Tx rows per PCL and
// its Rx rows against the configuration's limits, and the block checks of the list-mode test.

#include <cmath>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/report/report_property.h"
#include "nsft/legacy/gsm/gsm_nsft_class.h"

namespace QUORCalibrationLibrary {

namespace {

std::string Row(const char* prefix, const char* name) {
    return std::string(prefix) + name;
}

std::string OffsetRow(const char* prefix, const char* table, const char* label) {
    return std::string(prefix) + table + label + "]";
}

const char* Verdict(bool failed) {
    return failed ? "FAIL" : "PASS";
}

template <size_t N>
std::string Columns(const char* const (&labels)[N]) {
    std::string line;
    for (const char* label : labels) {
        char cell[32];
        std::snprintf(cell, sizeof cell, "%10s,", label);
        line += cell;
    }
    return line;
}

std::string Values(const double* values, size_t count) {
    std::string line;
    for (size_t i = 0; i < count; ++i) {
        char cell[48];
        std::snprintf(cell, sizeof cell, "%10f,", values[i]);
        line += cell;
    }
    return line;
}

std::string Results(const std::string* results, size_t count) {
    std::string line;
    for (size_t i = 0; i < count; ++i) {
        char cell[32];
        std::snprintf(cell, sizeof cell, "%10s,", results[i].c_str());
        line += cell;
    }
    return line;
}

}  // namespace

void CGsmNsftClass::LogCheckLine(const char* name, double value, bool failed) {
    Log(ICommonInterface::m_handleId, "%s : %f %s", name, value, Verdict(failed));
}

void CGsmNsftClass::NSFT_Check() {
    const uint32_t id = ICommonInterface::m_handleId;
    Log(id, "CGsmNsftClass::NSFT_Check()");
    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(REPORT_PROPERTY_RAT, "GSM");
    m_reportManager.SetProperty(REPORT_PROPERTY_MODULATION, "GMSK");
    bool failed = false;
    for (int band = 1; band <= 4; ++band) {
        const GsmNsftBandConfig& config = m_config.bands[band];
        bool anyTested = false;
        for (size_t channel = 0; channel < config.tchArfcns.size(); ++channel) {
            anyTested = anyTested || m_tested[Index(band, static_cast<int>(channel), 0) /
                                              kGsmNsftLevels] != 0;
        }
        if (!m_config.BandEnabled(band) || !anyTested) {
            continue;
        }
        Log(id, "\n BAND= %d (1:850 2:EGSM 3:DCS 4:PCS)", band);
        m_reportManager.SetProperty(REPORT_PROPERTY_BAND, kGsmNsftBandReportNumbers[band]);
        for (size_t channel = 0; channel < config.tchArfcns.size(); ++channel) {
            const int c = static_cast<int>(channel);
            if (config.tchArfcns[channel] == -1 ||
                m_tested[Index(band, c, 0) / kGsmNsftLevels] == 0) {
                break;
            }
            Log(id, "BCH_ARFCN : %d", config.tchArfcns[channel]);
            Log(id, "TCH_ARFCN : %d", config.tchArfcns[channel]);
            m_reportManager.SetProperty(REPORT_PROPERTY_DL_CHANNEL, config.tchArfcns[channel]);
            failed = TxCheck(band, c) || failed;
            failed = RxCheck(band, c) || failed;
        }
    }
    if (failed) {
        ICommonInterface::m_errorStatus.SetError(4000, "");
        throw ICommonInterface::m_errorStatus;
    }
}

bool CGsmNsftClass::CheckPower(int band, int index, const char* name, double power) {
    const GsmNsftBandConfig& config = m_config.bands[band];
    const bool failed = !m_reportManager.CheckAndReport(name, "dBm", power, config.maxDbm[index],
                                                        config.minDbm[index]);
    Log(ICommonInterface::m_handleId,
        "Power : %f  Wanted Power = %f Min Power = %f Max Power = %f %s", power,
        config.wantedDbm[index], config.minDbm[index], config.maxDbm[index], Verdict(failed));
    return failed;
}

bool CGsmNsftClass::CheckPvt(int band, const char* name, uint8_t flag) {
    if (!m_config.bands[band].pvtEnabled) {
        return false;
    }
    const bool failed = !m_reportManager.ReportFailFlag(name, static_cast<signed char>(flag));
    LogCheckLine("Burst Match", flag, failed);
    return failed;
}

bool CGsmNsftClass::CheckPhase(int band, const char* freqName, const char* peakName,
                               const char* rmsName, double freq, double peak, double rms) {
    const GsmNsftBandConfig& config = m_config.bands[band];
    bool failed = false;
    const struct {
        const char* line;
        const char* row;
        const char* unit;
        double value;
        double limit;
    } rows[] = {{"Avg FErr", freqName, "Hz", freq, config.freqErrorLimitHz},
                {"Max Peak PErr", peakName, "Deg", peak, config.phasePeakLimitDeg},
                {"Avg RMS PErr", rmsName, "Deg", rms, config.phaseRmsLimitDeg}};
    for (const auto& row : rows) {
        const bool over =
            !m_reportManager.CheckAndReport(row.row, row.unit, row.value, row.limit, -row.limit);
        LogCheckLine(row.line, row.value, over);
        failed = failed || over;
    }
    return failed;
}

bool CGsmNsftClass::CheckSwitching(const char* prefix, const char* unit, int band,
                                   const double* values) {
    const uint32_t id = ICommonInterface::m_handleId;
    const GsmNsftBandConfig& config = m_config.bands[band];
    Log(id, "Switching Spectrum :");
    Log(id, "%s", Columns(kGsmNsftSwOffsetLabels).c_str());
    Log(id, "%s", Values(values, kGsmNsftSwOffsets).c_str());
    Log(id, "SPEC :");
    Log(id, "%s", Values(config.swLimitDbm, kGsmNsftSwOffsets).c_str());
    std::string results[kGsmNsftSwOffsets];
    bool failed = false;
    for (int k = 0; k < kGsmNsftSwOffsets; ++k) {
        if (!m_config.swEnabled[k]) {
            results[k] = "SKIP";
            continue;
        }
        const bool over = !m_reportManager.CheckUpperAndReport(
            OffsetRow(prefix, "SwitchSpec[", kGsmNsftSwOffsetLabels[k]).c_str(), unit, values[k],
            config.swLimitDbm[k]);
        results[k] = Verdict(over);
        failed = failed || over;
    }
    Log(id, "%s", Results(results, kGsmNsftSwOffsets).c_str());
    return failed;
}

bool CGsmNsftClass::CheckModulation(int band, const double* relative, double referencePowerDbm) {
    const uint32_t id = ICommonInterface::m_handleId;
    const GsmNsftBandConfig& config = m_config.bands[band];
    double absolute[kGsmNsftModOffsets];
    for (int k = 0; k < kGsmNsftModOffsets; ++k) {
        absolute[k] = referencePowerDbm + relative[k];
    }
    Log(id, "Modulation Spectrum: (ref power: Not supported)");
    Log(id, "%s", Columns(kGsmNsftModOffsetLabels).c_str());
    Log(id, "%s", Values(relative, kGsmNsftModOffsets).c_str());
    Log(id, "SPEC :");
    Log(id, "%s", Values(config.modRelLimitDb, kGsmNsftModOffsets).c_str());
    Log(id, "Modulation Spectrum ABS:");
    Log(id, "%s", Columns(kGsmNsftModOffsetLabels).c_str());
    Log(id, "%s", Values(absolute, kGsmNsftModOffsets).c_str());
    Log(id, "SPEC :");
    Log(id, "%s", Values(config.modAbsLimitDbm, kGsmNsftModOffsets).c_str());
    std::string results[kGsmNsftModOffsets];
    bool failed = false;
    for (int k = 0; k < kGsmNsftModOffsets; ++k) {
        if (!m_config.modEnabled[k]) {
            results[k] = "SKIP";
            continue;
        }
        const std::string rel = OffsetRow("", "ModSpec[", kGsmNsftModOffsetLabels[k]);
        const std::string abs = OffsetRow("", "ModSpecABS[", kGsmNsftModOffsetLabels[k]);
        // A missing measurement is over both limits.
        const bool relOver = !(relative[k] < config.modRelLimitDb[k]);
        const bool absOver = !(absolute[k] < config.modAbsLimitDbm[k]);
        // An offset passes when either figure keeps below its limit.
        if (relOver && absOver) {
            m_reportManager.CheckUpperAndReport(rel.c_str(), "dB", relative[k],
                                                config.modRelLimitDb[k]);
            m_reportManager.CheckUpperAndReport(abs.c_str(), "dBm", absolute[k],
                                                config.modAbsLimitDbm[k]);
            results[k] = "FAIL";
            failed = true;
        } else if (relOver) {
            m_reportManager.ReportValue(rel.c_str(), "dB", relative[k]);
            m_reportManager.CheckUpperAndReport(abs.c_str(), "dBm", absolute[k],
                                                config.modAbsLimitDbm[k]);
            results[k] = "PASS";
        } else {
            m_reportManager.CheckUpperAndReport(rel.c_str(), "dB", relative[k],
                                                config.modRelLimitDb[k]);
            m_reportManager.ReportValue(abs.c_str(), "dBm", absolute[k]);
            results[k] = "PASS";
        }
    }
    Log(id, "%s", Results(results, kGsmNsftModOffsets).c_str());
    return failed;
}

bool CGsmNsftClass::TxCheck(int band, int channel) {
    const char* name = "QUORCalibrationLibrary::CGsmNsftClass::TxCheck";
    const uint32_t id = ICommonInterface::m_handleId;
    Log(id, "CGsmNsftClass::TxCheck()");
    if (band < 0 || band > 4) {
        LogError(id, "%s band%d is invalid", name, band);
        return false;
    }
    if (channel < 0 || channel >= kGsmNsftMaxChannels) {
        LogError(id, "%s channel:%d is invalid", name, channel);
        return false;
    }
    const GsmNsftBandConfig& config = m_config.bands[band];
    if (!GmskOn() || static_cast<size_t>(channel) >= config.pcls.size()) {
        return false;
    }
    const std::vector<int32_t>& pcls = config.pcls[static_cast<size_t>(channel)];
    const int tch = config.tchArfcns[static_cast<size_t>(channel)];
    bool failed = false;
    for (size_t position = 0; position < pcls.size(); ++position) {
        const int pcl = pcls[position];
        const int index = GsmNsftPclIndex(band, pcl);
        if (index < 0) {
            // The reader refuses such a PCL; kept for a configuration set another way.
            LogError(id, "%s Index_to_PCL:%d is invalid", name, pcl);
            break;
        }
        const GgeNsftTxResult& r = m_txResults[Index(band, channel, static_cast<int>(position))];
        Log(id, "%s", "");
        Log(id, "PCL : %d", pcl);
        m_reportManager.WriteText("[GSM NSFT Band %s], BCH Arfcn, %d, TCH Arfcn, %d, PCL, %d",
                                  kGsmNsftBandNames[band], tch, tch, pcl);
        m_reportManager.SetProperty(REPORT_PROPERTY_POWER, config.wantedDbm[index]);
        m_reportManager.SetProperty(REPORT_PROPERTY_POWER_STEP, index);
        const std::string prefix = "PCL" + std::to_string(pcl);
        bool channelFailed = CheckPower(band, index, Row(prefix.c_str(), "-MaxPower").c_str(),
                                        r.powerDbm);
        channelFailed = CheckPvt(band, Row(prefix.c_str(), "-PVT").c_str(), r.pvtFailed) ||
                        channelFailed;
        channelFailed =
            CheckPhase(band, Row(prefix.c_str(), "-FreqErr").c_str(),
                       Row(prefix.c_str(), "-MaxPeakPhaseErr").c_str(),
                       Row(prefix.c_str(), "-AvgPeakPhaseErr").c_str(), r.frequencyErrorHz,
                       r.phaseErrorPeakDeg, r.phaseErrorRmsDeg) ||
            channelFailed;
        channelFailed =
            CheckSwitching((prefix + "-").c_str(), "dBm", band, r.switchingSpectrumDbm) ||
            channelFailed;
        channelFailed =
            CheckModulation(band, r.modulationSpectrumDb, r.referencePowerDbm) || channelFailed;
        if (m_config.rxLevelTest) {
            m_reportManager.SetProperty(REPORT_PROPERTY_POWER, m_config.gmskBchDbm);
            m_reportManager.RemoveProperty(REPORT_PROPERTY_POWER_STEP);
            const uint32_t level = m_rxLevels[Index(band, channel, static_cast<int>(position))];
            // Judged as signed numbers: a window reaching below 0 must not wrap.
            const int expected = m_config.gmskBchDbm + 110;
            const int main = static_cast<int>(level & 0xFFFFu);
            const int low = expected - m_config.rxLevelTolerance;
            const int high = expected + m_config.rxLevelTolerance;
            const bool mainFailed = !m_reportManager.CheckAndReport("RxLevel", "dBm", main, high, low);
            Log(id, "Rx Level: %d, Min: %d, Max: %d, %s", main, low, high, Verdict(mainFailed));
            channelFailed = mainFailed || channelFailed;
            if (IsBandSupported(static_cast<uint32_t>(band)) && m_config.rxdCheck && m_v5) {
                const int diversity = static_cast<int>(level >> 16);
                const int dLow = expected - m_config.rxdLevelTolerance;
                const int dHigh = expected + m_config.rxdLevelTolerance;
                const bool dFailed =
                    !m_reportManager.CheckAndReport("RxDLevel", "dBm", diversity, dHigh, dLow);
                Log(id, "RxD Level: %d, Min: %d, Max: %d, %s", diversity, dLow, dHigh,
                    Verdict(dFailed));
                channelFailed = dFailed || channelFailed;
            }
        }
        m_reportManager.RemoveProperty(REPORT_PROPERTY_POWER);
        m_reportManager.RemoveProperty(REPORT_PROPERTY_POWER_STEP);
        failed = failed || channelFailed;
    }
    return failed;
}

bool CGsmNsftClass::RxCheck(int band, int channel) {
    const char* name = "QUORCalibrationLibrary::CGsmNsftClass::RxCheck";
    const uint32_t id = ICommonInterface::m_handleId;
    Log(id, "CGsmNsftClass::RxCheck()");
    if (!BerOn()) {
        return false;
    }
    if (band < 0 || band > 4) {
        LogError(id, "%s band%d is invalid", name, band);
        return false;
    }
    if (channel < 0 || channel >= kGsmNsftMaxChannels) {
        LogError(id, "%s channel:%d is invalid", name, channel);
        return false;
    }
    const char* label = m_config.singleEndedBer ? "Single-End BER" : "LOOP BER";
    const size_t at = Index(band, channel, 0) / kGsmNsftLevels;
    m_reportManager.SetProperty(REPORT_PROPERTY_POWER, m_config.berTchDbm);
    const double ber = m_berResults[at].berPct;
    const bool failed = !m_reportManager.CheckUpperAndReport("BER", "%", ber, m_config.berLimitPct);
    Log(id, "%s : %f Spec:%f %s", label, ber, m_config.berLimitPct, Verdict(failed));
    if (m_config.rxQualityTest) {
        Log(id, "%s RX Qual: %d", label, m_rxQuality[at]);
        m_reportManager.ReportValue("RxQuality", "", m_rxQuality[at]);
    }
    m_reportManager.RemoveProperty(REPORT_PROPERTY_POWER);
    return failed;
}

bool CGsmNsftClass::CheckTxPower(int band, int, int pcl, const GsmNsftPowerBlock* block) {
    const uint32_t id = ICommonInterface::m_handleId;
    if (band < 0 || band > 4) {
        LogError(id, "%s band%d is invalid", "QUORCalibrationLibrary::CGsmNsftClass::CheckTxPower",
                 band);
        return false;
    }
    const int index = GsmNsftPclIndex(band, pcl);
    if (index < 0) {
        LogError(id, "%s Index_to_PCL:%d is invalid",
                 "QUORCalibrationLibrary::CGsmNsftClass::CheckTxPower", pcl);
        return false;
    }
    m_reportManager.SetProperty(REPORT_PROPERTY_POWER, m_config.bands[band].wantedDbm[index]);
    const bool power = CheckPower(band, index, "TxPower", block->powerDbm);
    const bool pvt = CheckPvt(band, "PVT", block->pvtFailed);
    return power || pvt;
}

bool CGsmNsftClass::CheckPhaseAndFrequencyError(int band, int, int,
                                                const GsmNsftPhaseBlock* block) {
    if (band < 1 || band > 4) {
        return false;
    }
    return CheckPhase(band, "AvgFreqErr", "MaxPhaseErr", "AvgPhaseErr", block->frequencyErrorHz,
                      block->phaseErrorPeakDeg, block->phaseErrorRmsDeg);
}

bool CGsmNsftClass::CheckORFS(int band, int, int, const GsmNsftOrfsBlock* block) {
    if (band < 0 || band > 4) {
        LogError(ICommonInterface::m_handleId, "%s band%d is invalid",
                 "QUORCalibrationLibrary::CGsmNsftClass::CheckORFS", band);
        return false;
    }
    const bool switching = CheckSwitching("", "dB", band, block->switchingDbm);
    const bool modulation = CheckModulation(band, block->modulationDb, block->referencePowerDbm);
    return switching || modulation;
}

}  // namespace QUORCalibrationLibrary
