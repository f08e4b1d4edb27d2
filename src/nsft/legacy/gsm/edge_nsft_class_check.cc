// The judging half of the EDGE non-signalling test: every tested step's power, PVT, 8PSK
// modulation, spectrum and Rx level rows against the band's EDGE limits, and the block checks
// of the list-mode test.

#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/report/report_property.h"
#include "nsft/legacy/gsm/edge_nsft_class.h"

namespace QUORCalibrationLibrary {

namespace {

// The eight modulation rows in their order: the row's suffix, its unit, its log label.
struct ModulationRow {
    const char* suffix;
    const char* listName;  // the row's name in a list-mode block check
    const char* unit;
    const char* label;
};
// The order is a contract: CheckModulation uses one index for this table, its array of measured
// values and the band's modulation limits. Moving a row here alone would judge a value against
// another row's limit.
constexpr ModulationRow kModulationRows[kEdgeNsftModulationLimits] = {
    {"-EVM-95P", "EVM-95P", "", "EDGE 95P EVM"},
    {"-EVM-PK", "EVM-PK", "", "EDGE EVM PK"},
    {"-EVM-RMS", "EVM-RMS", "", "EDGE EVM RMS"},
    {"-MagErr-PK", "MagErr-PK", "", "EDGE MAGERR PK"},
    {"-MAGERR-RMS", "MagErr-RMS", "", "EDGE MAGERR RMS"},
    {"-PhaseErr-PK", "PhaseErr-PK", "degree", "EDGE PhaseErr PK"},
    {"-PhaseErr-RMS", "PhaseErr-RMS", "degree", "EDGE PhaseErr RMS"},
    {"-OrigOffset", "OrigOffset", "", "EDGE Orig Offset"},
};

// Copies a step record's modulation values into the list-mode layout, so that the step test and
// the list-mode test share one judging routine. The reserved bytes stay zero.
EdgeNsftModulationBlock ModulationOf(const EdgeNsftStepResult& r) {
    EdgeNsftModulationBlock m{};
    m.evm95Pct = r.evm95Pct;
    m.evmPeakPct = r.evmPeakPct;
    m.evmRmsPct = r.evmRmsPct;
    m.magnitudeErrorPeakPct = r.magnitudeErrorPeakPct;
    m.magnitudeErrorRmsPct = r.magnitudeErrorRmsPct;
    m.phaseErrorPeakDeg = r.phaseErrorPeakDeg;
    m.phaseErrorRmsDeg = r.phaseErrorRmsDeg;
    m.originOffsetDb = r.originOffsetDb;
    return m;
}

}  // namespace

// Each call builds a new writer on the class's report manager; limits are handed over with each
// row, not kept in the writer.
GsmNsftRowWriter CEdgeNsftClass::Rows() {
    return GsmNsftRowWriter(m_reportManager, ICommonInterface::m_handleId);
}

bool CEdgeNsftClass::CheckPvt(const std::string& name, int flag) {
    const bool failed = Rows().FailFlag(name, flag);
    Log(ICommonInterface::m_handleId, "Burst Match : %d, %s", flag, GsmNsftVerdict(failed));
    return failed;
}

// Judges all eight values even after one has failed, so the report is complete. The band is used
// as an index unchecked; both callers pass only 1 to 4.
bool CEdgeNsftClass::CheckModulation(int band, const std::string& prefix,
                                     const EdgeNsftModulationBlock& m) {
    const double values[kEdgeNsftModulationLimits] = {m.evm95Pct,
                                                      m.evmPeakPct,
                                                      m.evmRmsPct,
                                                      m.magnitudeErrorPeakPct,
                                                      m.magnitudeErrorRmsPct,
                                                      m.phaseErrorPeakDeg,
                                                      m.phaseErrorRmsDeg,
                                                      m.originOffsetDb};
    bool failed = false;
    for (int k = 0; k < kEdgeNsftModulationLimits; ++k) {
        const ModulationRow& row = kModulationRows[k];
        // The prefix selects the naming: "PCL8" gives "PCL8-EVM-RMS" for a step, while an empty
        // prefix takes the list-mode name "EVM-RMS".
        const std::string name = prefix.empty() ? row.listName : prefix + row.suffix;
        // Every modulation row, the origin offset included, has an upper limit only.
        const bool over =
            Rows().Upper(name, row.unit, values[k], m_config.bands[band].modulation[k]);
        Log(ICommonInterface::m_handleId, "%-20s : %10f %s", row.label, values[k],
            GsmNsftVerdict(over));
        failed = failed || over;
    }
    return failed;
}

// Judges what StartTest stored, so it needs a finished test and the same configuration. Failures
// are collected and thrown as a single 4000 after the last band, which lets a failing step still
// be followed by the rows of all later ones.
void CEdgeNsftClass::NSFT_Check() {
    const uint32_t id = ICommonInterface::m_handleId;
    Log(id, "CEdgeNsftClass::NSFT_Check()");
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, true);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_EXT_CB, false);
    m_reportManager.PrintReportTypeInformation();
    m_reportManager.ResetProperties();
    m_reportManager.SetReportSection("[EDGE NSFT]");
    m_reportManager.SetProperty(REPORT_PROPERTY_RAT, "EDGE");
    m_reportManager.SetProperty(REPORT_PROPERTY_MODULATION, "EPSK");
    GsmNsftRowWriter rows = Rows();
    bool failed = false;
    for (int band = 1; band <= 4; ++band) {
        const EdgeNsftBandConfig& config = m_config.bands[band];
        const std::vector<int32_t>& tch = config.channels.tchArfcns;
        if (!m_config.BandEnabled(band) || !GsmNsftAnyChannelTested(m_tested, band, tch.size())) {
            continue;
        }
        Log(id, "\n BAND= %d (1:850 2:EGSM 3:DCS 4:PCS)", band);
        m_reportManager.SetProperty(REPORT_PROPERTY_BAND, kGsmNsftBandReportNumbers[band]);
        for (size_t channel = 0; channel < tch.size(); ++channel) {
            const int c = static_cast<int>(channel);
            // Channels are measured in list order, so the first unmarked one means that none after
            // it was completed either.
            if (m_tested[Index(band, c, 0) / kGsmNsftLevels] == 0) {
                break;
            }
            const std::vector<int32_t>& pcls = config.channels.pcls[channel];
            for (size_t position = 0; position < pcls.size(); ++position) {
                const int pcl = pcls[position];
                // Two indexes are in play: this one finds the PCL's place in the band's power
                // limits, while the position in the configured list finds the measured record.
                // They differ as soon as the configuration does not list every level from the
                // first.
                const int index = GsmNsftPclIndex(band, pcl);
                // A PCL the band does not have has no limits to be judged against, so the check
                // stops at once with 4000 and writes no rows for the remaining steps.
                if (index < 0) {
                    ICommonInterface::m_errorStatus.SetError(4000, "");
                    throw ICommonInterface::m_errorStatus;
                }
                const size_t at = Index(band, c, static_cast<int>(position));
                const EdgeNsftStepResult& r = m_results[at];
                Log(id, "\n");
                Log(id, "BCH_ARFCN : %d", tch[channel]);
                Log(id, "TCH_ARFCN : %d", tch[channel]);
                m_reportManager.SetProperty(REPORT_PROPERTY_RAT, "EDGE");
                m_reportManager.SetProperty(REPORT_PROPERTY_DL_CHANNEL, tch[channel]);
                m_reportManager.WriteText(
                    "[EDGE NSFT Band %s], BCH Arfcn, %d, TCH Arfcn, %d, PCL, %d",
                    kGsmNsftBandNames[band], tch[channel], tch[channel], pcl);
                m_reportManager.SetProperty(REPORT_PROPERTY_POWER, config.power.wantedDbm[index]);
                m_reportManager.SetProperty(REPORT_PROPERTY_POWER_STEP, index);
                const std::string prefix = "PCL" + std::to_string(pcl);
                bool stepFailed =
                    rows.Power(prefix + "-MaxPower", r.powerDbm, config.power.wantedDbm[index],
                               config.power.minDbm[index], config.power.maxDbm[index], ", ");
                // Here the PVT row depends on the band's switch, unlike in CheckTxPower.
                if (config.pvtEnabled) {
                    // The check stands to the left of || on purpose, here and in the statements
                    // below. With stepFailed first, an earlier failure would short-circuit the
                    // call and its rows would be missing from the report.
                    stepFailed = CheckPvt(prefix + "-PVT", r.pvtFlag) || stepFailed;
                }
                stepFailed = CheckModulation(band, prefix, ModulationOf(r)) || stepFailed;
                // Switching spectrum is judged on its dBm values alone; the modulation spectrum
                // that follows is also given the step's reference power.
                stepFailed = rows.Switching(prefix + "-", "dBm", r.switchingSpectrumDbm,
                                            config.spectrum, m_config.enables, ' ') ||
                             stepFailed;
                stepFailed =
                    rows.Modulation(prefix + "-", r.modulationSpectrumDb, r.referencePowerDbm,
                                    config.spectrum, m_config.enables) ||
                    stepFailed;
                if (m_config.rxLevelTest) {
                    // The level row concerns what the phone received, so the report's power
                    // becomes the BCH power and the Tx power step is taken out first.
                    m_reportManager.SetProperty(REPORT_PROPERTY_POWER, m_config.bchDbm);
                    m_reportManager.RemoveProperty(REPORT_PROPERTY_POWER_STEP);
                    // The expected level is the BCH power plus 110, so -85 dBm should be reported
                    // as 25, within the configured tolerance. The mask takes the main path's half
                    // of the stored word.
                    stepFailed = rows.Level("RxLevel", "Rx Level",
                                            static_cast<int>(m_rxLevels[at] & 0xFFFFu),
                                            m_config.bchDbm + 110, m_config.rxLevelTolerance) ||
                                 stepFailed;
                }
                // Clears the step's power properties so that they do not stick to rows written
                // after it.
                m_reportManager.RemoveProperty(REPORT_PROPERTY_POWER);
                m_reportManager.RemoveProperty(REPORT_PROPERTY_POWER_STEP);
                failed = failed || stepFailed;
            }
        }
    }
    if (failed) {
        ICommonInterface::m_errorStatus.SetError(4000, "");
        throw ICommonInterface::m_errorStatus;
    }
}

// A band outside 0 to 4 hands over no limits instead of indexing past the table. When the power
// could not be judged the result is false and no PVT row is written, so false means that no row
// failed, not that the step passed. The PVT byte is read as signed: 0xFF reaches the row as -1.
bool CEdgeNsftClass::CheckTxPower(int band, int, int pcl, const GsmNsftPowerBlock* block) {
    GsmNsftRowWriter rows = Rows();
    const GsmNsftBlockPower power = CheckGsmNsftBlockPower(
        rows, m_reportManager, ICommonInterface::m_handleId,
        "QUORCalibrationLibrary::CEdgeNsftClass::CheckTxPower", band, pcl,
        band >= 0 && band <= 4 ? &m_config.bands[band].power : nullptr, block->powerDbm, ", ");
    if (!power.judged) {
        return false;
    }
    // The block's PVT is judged whatever the band's switch.
    const bool pvtFailed = CheckPvt("PVT", static_cast<int8_t>(block->pvtFailed));
    return power.failed || pvtFailed;
}

// Only bands 1 to 4 are judged; for others the result is false and no row is written. The empty
// prefix selects the list-mode row names.
bool CEdgeNsftClass::CheckEvm(int band, int, int, const EdgeNsftModulationBlock* block) {
    if (band < 1 || band > 4) {
        return false;
    }
    return CheckModulation(band, "", *block);
}

// The band's range is not refused here: outside 0 to 4 the writer receives a null limit pointer
// and deals with that case itself. The enables are the same ones the step test uses.
bool CEdgeNsftClass::CheckORFS(int band, int, int, const GsmNsftOrfsBlock* block) {
    return Rows().BlockSpectrum("QUORCalibrationLibrary::CEdgeNsftClass::CheckORFS", band,
                                block->switchingDbm, block->modulationDb, block->referencePowerDbm,
                                band >= 0 && band <= 4 ? &m_config.bands[band].spectrum : nullptr,
                                m_config.enables, ' ');
}

}  // namespace QUORCalibrationLibrary
