// The judging half of the GSM non-signalling test: each tested channel's Tx rows per PCL and
// its Rx rows against the configuration's limits, and the block checks of the list-mode test.

#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/report/report_property.h"
#include "nsft/legacy/gsm/gsm_nsft_class.h"

namespace QUORCalibrationLibrary {

// Builds a new writer at each call on the shared report manager. The properties that say what a
// row belongs to are set on m_reportManager itself, so callers set them before they write rows.
GsmNsftRowWriter CGsmNsftClass::Rows() {
    return GsmNsftRowWriter(m_reportManager, ICommonInterface::m_handleId);
}

// Value goes through %f, so a PVT flag of 1 prints as 1.000000. The line only mirrors a verdict
// already reached by the row writer and decides nothing itself.
void CGsmNsftClass::LogCheckLine(const char* name, double value, bool failed) {
    Log(ICommonInterface::m_handleId, "%s : %f %s", name, value, GsmNsftVerdict(failed));
}

// Failures are gathered in one flag and thrown only after the loops, so a bad channel does not
// keep later channels and bands from getting their rows.
void CGsmNsftClass::NSFT_Check() {
    const uint32_t id = ICommonInterface::m_handleId;
    Log(id, "CGsmNsftClass::NSFT_Check()");
    // Clears properties left by earlier work. It has to come before the two SetProperty calls,
    // which hold for all the rows below.
    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(REPORT_PROPERTY_RAT, "GSM");
    m_reportManager.SetProperty(REPORT_PROPERTY_MODULATION, "GMSK");
    bool failed = false;
    for (int band = 1; band <= 4; ++band) {
        const std::vector<int32_t>& tch = m_config.bands[band].channels.tchArfcns;
        if (!m_config.BandEnabled(band) || !GsmNsftAnyChannelTested(m_tested, band, tch.size())) {
            continue;
        }
        Log(id, "\n BAND= %d (1:850 2:EGSM 3:DCS 4:PCS)", band);
        m_reportManager.SetProperty(REPORT_PROPERTY_BAND, kGsmNsftBandReportNumbers[band]);
        for (size_t channel = 0; channel < tch.size(); ++channel) {
            const int c = static_cast<int>(channel);
            // Both conditions end the band's list instead of skipping an entry, so channels behind
            // a -1 or an untested one are not judged. Dividing the step index by kGsmNsftLevels
            // turns a per-PCL slot into a per-channel slot, the form m_tested and the BER stores
            // use.
            if (tch[channel] == -1 || m_tested[Index(band, c, 0) / kGsmNsftLevels] == 0) {
                break;
            }
            Log(id, "BCH_ARFCN : %d", tch[channel]);
            Log(id, "TCH_ARFCN : %d", tch[channel]);
            m_reportManager.SetProperty(REPORT_PROPERTY_DL_CHANNEL, tch[channel]);
            // The check stands left of the ||, so it runs and writes its rows even when failed is
            // already true. Swapping the operands would drop the rows of everything after the
            // first failure.
            failed = TxCheck(band, c) || failed;
            failed = RxCheck(band, c) || failed;
        }
    }
    if (failed) {
        ICommonInterface::m_errorStatus.SetError(4000, "");
        throw ICommonInterface::m_errorStatus;
    }
}

// With PVT switched off for the band no row is written and the result counts as passed. The band
// is used as an index unchecked, so callers must have validated it.
bool CGsmNsftClass::CheckPvt(int band, const std::string& name, uint8_t flag) {
    if (!m_config.bands[band].pvtEnabled) {
        return false;
    }
    const bool failed = Rows().FailFlag(name, flag);
    LogCheckLine("Burst Match", flag, failed);
    return failed;
}

// Shared by the step-by-step check and the list-mode block check, which differ only in their row
// names. All three rows are written whatever the first ones give, because each verdict is taken
// before it is merged.
bool CGsmNsftClass::CheckPhase(int band, const char* freqName, const char* peakName,
                               const char* rmsName, double freq, double peak, double rms) {
    const GsmNsftBandConfig& config = m_config.bands[band];
    const struct {
        const char* line;
        const char* row;
        const char* unit;
        double value;
        double limit;
    } rows[] = {{"Avg FErr", freqName, "Hz", freq, config.freqErrorLimitHz},
                {"Max Peak PErr", peakName, "Deg", peak, config.phasePeakLimitDeg},
                {"Avg RMS PErr", rmsName, "Deg", rms, config.phaseRmsLimitDeg}};
    bool failed = false;
    for (const auto& row : rows) {
        const bool over = Rows().Symmetric(row.row, row.unit, row.value, row.limit);
        LogCheckLine(row.line, row.value, over);
        failed = failed || over;
    }
    return failed;
}

// A rejected step is logged, and the callers then return false, which means "no failed row" and
// not an error. Band 0 is accepted here, although NSFT_Check starts at band 1.
bool CGsmNsftClass::ValidCheckStep(const char* name, int band, int channel) const {
    const uint32_t id = ICommonInterface::m_handleId;
    if (band < 0 || band > 4) {
        LogError(id, "%s band%d is invalid", name, band);
        return false;
    }
    if (channel < 0 || channel >= kGsmNsftMaxChannels) {
        LogError(id, "%s channel:%d is invalid", name, channel);
        return false;
    }
    return true;
}

bool CGsmNsftClass::TxCheck(int band, int channel) {
    const char* name = "QUORCalibrationLibrary::CGsmNsftClass::TxCheck";
    const uint32_t id = ICommonInterface::m_handleId;
    Log(id, "CGsmNsftClass::TxCheck()");
    if (!ValidCheckStep(name, band, channel)) {
        return false;
    }
    const GsmNsftBandConfig& config = m_config.bands[band];
    // With GMSK off, or no PCL list for this channel, there is nothing to judge. tchArfcns is read
    // at the same position as pcls, so the two lists must run in parallel.
    if (!GmskOn() || static_cast<size_t>(channel) >= config.channels.pcls.size()) {
        return false;
    }
    const std::vector<int32_t>& pcls = config.channels.pcls[static_cast<size_t>(channel)];
    const int tch = config.channels.tchArfcns[static_cast<size_t>(channel)];
    GsmNsftRowWriter rows = Rows();
    bool failed = false;
    for (size_t position = 0; position < pcls.size(); ++position) {
        const int pcl = pcls[position];
        const int index = GsmNsftPclIndex(band, pcl);
        if (index < 0) {
            // The reader refuses such a PCL; kept for a configuration set another way.
            LogError(id, "%s Index_to_PCL:%d is invalid", name, pcl);
            break;
        }
        // Two indexes are in play: results are stored by position in the PCL list, limits by the
        // index derived from the PCL value. For a list {5, 10}, position 1 reads the channel's
        // second result but the limits of PCL 10.
        const size_t at = Index(band, channel, static_cast<int>(position));
        const GgeNsftTxResult& r = m_txResults[at];
        Log(id, "%s", "");
        Log(id, "PCL : %d", pcl);
        m_reportManager.WriteText("[GSM NSFT Band %s], BCH Arfcn, %d, TCH Arfcn, %d, PCL, %d",
                                  kGsmNsftBandNames[band], tch, tch, pcl);
        // These describe the Tx rows that follow, so they must be set before the first row of the
        // step.
        m_reportManager.SetProperty(REPORT_PROPERTY_POWER, config.power.wantedDbm[index]);
        m_reportManager.SetProperty(REPORT_PROPERTY_POWER_STEP, index);
        const std::string prefix = "PCL" + std::to_string(pcl);
        bool stepFailed =
            rows.Power(prefix + "-MaxPower", r.powerDbm, config.power.wantedDbm[index],
                       config.power.minDbm[index], config.power.maxDbm[index], " ");
        stepFailed = CheckPvt(band, prefix + "-PVT", r.pvtFailed) || stepFailed;
        // The row named AvgPeakPhaseErr carries the RMS phase error and is judged against
        // phaseRmsLimitDeg.
        stepFailed =
            CheckPhase(band, (prefix + "-FreqErr").c_str(), (prefix + "-MaxPeakPhaseErr").c_str(),
                       (prefix + "-AvgPeakPhaseErr").c_str(), r.frequencyErrorHz,
                       r.phaseErrorPeakDeg, r.phaseErrorRmsDeg) ||
            stepFailed;
        stepFailed = rows.Switching(prefix + "-", "dBm", r.switchingSpectrumDbm, config.spectrum,
                                    m_config.enables, ',') ||
                     stepFailed;
        stepFailed = rows.Modulation("", r.modulationSpectrumDb, r.referencePowerDbm,
                                     config.spectrum, m_config.enables) ||
                     stepFailed;
        // One stored word holds both levels: the main path in the low 16 bits, diversity in the
        // high 16. The expected level is the BCH power plus 110, so -60 dBm gives 50; a word of
        // 0x00320031 then reads 49 for the main path and 50 for diversity.
        if (m_config.rxLevelTest) {
            // The Rx rows belong to the downlink power, not to a PCL, so the wanted Tx power is
            // replaced and the power step removed.
            m_reportManager.SetProperty(REPORT_PROPERTY_POWER, m_config.gmskBchDbm);
            m_reportManager.RemoveProperty(REPORT_PROPERTY_POWER_STEP);
            const int expected = m_config.gmskBchDbm + 110;
            stepFailed =
                rows.Level("RxLevel", "Rx Level", static_cast<int>(m_rxLevels[at] & 0xFFFFu),
                           expected, m_config.rxLevelTolerance) ||
                stepFailed;
            if (IsBandSupported(static_cast<uint32_t>(band)) && m_config.rxdCheck && m_v5) {
                stepFailed =
                    rows.Level("RxDLevel", "RxD Level", static_cast<int>(m_rxLevels[at] >> 16),
                               expected, m_config.rxdLevelTolerance) ||
                    stepFailed;
            }
        }
        // Keeps this step's properties off the rows of the next PCL and of RxCheck.
        m_reportManager.RemoveProperty(REPORT_PROPERTY_POWER);
        m_reportManager.RemoveProperty(REPORT_PROPERTY_POWER_STEP);
        failed = failed || stepFailed;
    }
    return failed;
}

// BerOn is asked first, so with BER off an invalid band or channel leaves no error line.
bool CGsmNsftClass::RxCheck(int band, int channel) {
    const char* name = "QUORCalibrationLibrary::CGsmNsftClass::RxCheck";
    const uint32_t id = ICommonInterface::m_handleId;
    Log(id, "CGsmNsftClass::RxCheck()");
    if (!BerOn() || !ValidCheckStep(name, band, channel)) {
        return false;
    }
    // The label changes only the log text; both BER methods share the same store and limit.
    const char* label = m_config.singleEndedBer ? "Single-End BER" : "LOOP BER";
    const size_t at = Index(band, channel, 0) / kGsmNsftLevels;
    m_reportManager.SetProperty(REPORT_PROPERTY_POWER, m_config.berTchDbm);
    const double ber = m_berResults[at].berPct;
    const bool failed = Rows().Upper("BER", "%", ber, m_config.berLimitPct);
    Log(id, "%s : %f Spec:%f %s", label, ber, m_config.berLimitPct, GsmNsftVerdict(failed));
    // Rx quality is reported without a limit and cannot fail the channel.
    if (m_config.rxQualityTest) {
        Log(id, "%s RX Qual: %d", label, m_rxQuality[at]);
        m_reportManager.ReportValue("RxQuality", "", m_rxQuality[at]);
    }
    m_reportManager.RemoveProperty(REPORT_PROPERTY_POWER);
    return failed;
}

// The block is read without a null check. The band is tested before the limits' address is taken,
// so an outside band hands over a null pointer instead of indexing past the table.
bool CGsmNsftClass::CheckTxPower(int band, int, int pcl, const GsmNsftPowerBlock* block) {
    GsmNsftRowWriter rows = Rows();
    const GsmNsftBlockPower power = CheckGsmNsftBlockPower(
        rows, m_reportManager, ICommonInterface::m_handleId,
        "QUORCalibrationLibrary::CGsmNsftClass::CheckTxPower", band, pcl,
        band >= 0 && band <= 4 ? &m_config.bands[band].power : nullptr, block->powerDbm, " ");
    // When the power was not judged, the PVT row is left out too.
    if (!power.judged) {
        return false;
    }
    // Evaluated into its own variable so that the PVT row is written even when the power has
    // already failed.
    const bool pvtFailed = CheckPvt(band, "PVT", block->pvtFailed);
    return power.failed || pvtFailed;
}

bool CGsmNsftClass::CheckPhaseAndFrequencyError(int band, int, int,
                                                const GsmNsftPhaseBlock* block) {
    // Narrower than the other block checks: band 0 is turned away here as well, silently and as
    // not failed.
    if (band < 1 || band > 4) {
        return false;
    }
    return CheckPhase(band, "AvgFreqErr", "MaxPhaseErr", "AvgPhaseErr", block->frequencyErrorHz,
                      block->phaseErrorPeakDeg, block->phaseErrorRmsDeg);
}

// ARFCN and PCL are unused, since the spectrum limits are kept per band. The pointer is null for a
// band outside 0 to 4, as in CheckTxPower.
bool CGsmNsftClass::CheckORFS(int band, int, int, const GsmNsftOrfsBlock* block) {
    return Rows().BlockSpectrum("QUORCalibrationLibrary::CGsmNsftClass::CheckORFS", band,
                                block->switchingDbm, block->modulationDb, block->referencePowerDbm,
                                band >= 0 && band <= 4 ? &m_config.bands[band].spectrum : nullptr,
                                m_config.enables, ',');
}

}  // namespace QUORCalibrationLibrary
