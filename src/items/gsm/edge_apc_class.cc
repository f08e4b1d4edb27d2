/*
 * Drives the EDGE Tx power item from configuration to stored results. Parsing fills the per-band
 * PCL, power and DAC limit tables that the later steps work from. Calibration first finds the
 * DACs, then, if the start record asks for it, sends them to the phone and runs either the
 * sub-band weighting or the closed-loop TXPC phase. The check sweeps the enabled bands and reports
 * a power failure only after the last one. Failures leave these steps as exceptions, mostly
 * carrying the shared m_errorStatus, so a called step that returns false must have set it
 * beforehand.
 */
#include "items/gsm/edge_apc_class.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "items/base/gsm/gsm_tx_pcl_table.h"
#include "items/gsm/edge_apc_step_guard.h"
#include "items/gsm/edge_apc_tables.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr auto kEdgeApcStart = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1472);
constexpr auto kEdgeApcDone = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1474);

}  // namespace

CEdgeApcClass::CEdgeApcClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : IEDGEApcInterface(owner, handleId, mostDerived) {
    m_startBanner = "-------------- EDGE APC start --------------";
    m_endBanner = "--------------- EDGE APC end ---------------";
    m_startStatusCode = kEdgeApcStart;
    m_endStatusCode = kEdgeApcDone;
    m_displayName = "[EDGE APC Calibration]";
    // Selects the EPSK rows for the base class; ParseCalibrationConfig reads its lists through the
    // same table, so the two must stay the same.
    UseTxPclTable(kEpskTxPclTable);
    m_reportManager.SetReportSection(m_displayName);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    m_reportManager.PrintReportTypeInformation();
    m_ini = Owner().GetIni();
    // Read once here and kept: WriteCalibrationData uses these bits to choose the bands in
    // calibration-data mode.
    GetCapabilityBits(m_capabilityBits);
    m_errorStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_FHC_UTS, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_FHC_UTS, MODE_INDEX_NONE);
}

CEdgeApcClass::~CEdgeApcClass() = default;

// Sets how many list entries are read per band. The comparison relies on GSM850 and GSM900 being
// numbered below the 1800 and 1900 bands.
int32_t CEdgeApcClass::PclCount(uint32_t band) {
    return band <= kGsmBand900 ? 15 : 16;
}

bool CEdgeApcClass::IsBandEnabled(uint32_t band) const {
    return IsBandEnabledInHexMask(m_bandMaskText, band);
}

// The second phase shares the GSM sub-band/TXPC switch of the start record; the EPSK power
// check has its own switch beside the GSM one.
bool CEdgeApcClass::SecondPhaseEnabled() const {
    return Owner().GetStartConfig().Flag(START_FLAG_GGE_APC_OPTION);
}

bool CEdgeApcClass::EpskPowerCheckEnabled() const {
    return Owner().GetStartConfig().Flag(START_FLAG_GGE_OPTION_2);
}

// The answer for this class; being virtual, it can be changed by a derived class.
bool CEdgeApcClass::IsGainRfCal() {
    Log(GetHandleId(), "CEdgeApcClass::IsGainRfCal()");
    return false;
}

void CEdgeApcClass::ParseCalibrationConfig() {
    GuardItemStep(*this, "QUORCalibrationLibrary::CEdgeApcClass::ParseCalibrationConfig", [this] {
        const uint32_t id = GetHandleId();
        Log(id, "CEdgeApcClass::ParseCalibrationConfig ()");
        Log(id, "EDGE ParseCalibrationConfig Start");
        // The shared GSM settings are read first, then the EPSK rows are added.
        IGsmApcInterface::ParseCalibrationConfig();
        GetAfcDac(id);
        TIniFile* cfg = Owner().GetCfg();
        m_bandMaskText = ReadGsmBandMaskText(cfg, m_errorStatus);
        ConfigReader reader(cfg, m_errorStatus);
        // A list shorter than its count keeps the default's values in the entries it omits.
        const GsmTxPclFill fill = GsmTxPclFill::kOverDefault;
        const GsmTxPclTable& table = kEpskTxPclTable;
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            const auto n = static_cast<size_t>(PclCount(band));
            const char* name = kEpskBandNames[band];
            ReadTxPclList(reader, table.correction, band, n, fill, m_epskCorrection[band]);
            ReadTxPclList(reader, table.pcl, band, n, fill, m_epskPcl[band]);
            ReadTxPclList(reader, table.wantedPower, band, n, fill, m_epskWantedPower[band]);
            m_fhcMeasureSamples[band] = reader.Integer(gsm_rows::kEpskMeasureSamples, name);
            m_minEpskApcDac[band] = reader.Integer(gsm_rows::kMinEpskApcDac, name);
            m_maxEpskApcDac[band] = reader.Integer(gsm_rows::kMaxEpskApcDac, name);
            // -1, no check, is kept as the 16-bit field's 0xFFFF.
            m_epskFlatnessCheckPcl[band] =
                static_cast<uint16_t>(reader.Integer(gsm_rows::kFlatnessCheckPcl[band]));
            // Asks for kGsmLevelCount values whatever the band's PCL count, unlike the lists
            // above, which use n. The copy below takes its length from the returned list, so that
            // list must not outgrow the row.
            const std::vector<double> corrections =
                reader.RealListOver(gsm_rows::kEpskPowerCorrection, name, kGsmLevelCount,
                                    gsm_rows::kEpskPowerCorrection.defaultText);
            std::copy(corrections.begin(), corrections.end(), m_epskPowerCorrection[band]);
            ReadTxPclPowerLimits(reader, table, band, n, fill, m_epskMaxPower[band],
                                 m_epskMinPower[band]);
        }
        // Zero makes the sub-band steps measure at the centre ARFCN instead of the maximum.
        m_txSubbandCalibratedOnMaxArfcn = reader.Flag(gsm_rows::kSubbandOnMaxArfcn) ? 1 : 0;
        // Set last, so a first parse that throws leaves it at 0.
        m_configurationParsed = 1;
    });
}

// The order matters: the second phase measures with the DACs that the full calibration has just
// found.
void CEdgeApcClass::StartCalibration() {
    const uint32_t id = GetHandleId();
    Log(id, "CEdgeApcClass::StartCalibration()");
    EDGEFULLCalibration();
    RunSecondPhase();
}

void CEdgeApcClass::RunSecondPhase() {
    if (!SecondPhaseEnabled()) {
        return;
    }
    // The sub-band and closed-loop steps measure with the new DACs in the phone.
    SendTxData();
    // The two branches exclude each other: a phone with closed-loop control gets its sub-band
    // compensation inside the TXPC phase and never runs SubBandCalibration from here.
    if (!HasCapabilityBits(kGgeCapabilityEpskClosedLoop)) {
        SubBandCalibration();
        return;
    }
    RunClosedLoopTxpcPhase();
}

// Three steps in a fixed order, each run only if the one before succeeded. They report failure by
// returning false, and the status they set is thrown here.
void CEdgeApcClass::RunClosedLoopTxpcPhase() {
    const uint32_t id = GetHandleId();
    Log(id, "======== Closed Loop TXPC calibration begin ========");
    if (!Internal_TXPCCL_Cal()) {
        LogError(id, "Internal_TXPCCL_Cal failed");
        throw CQuorErrorStatus(m_errorStatus);
    }
    if (!TXPCCL_Cal()) {
        LogError(id, "Closed-loop TX PC calibration failed");
        throw CQuorErrorStatus(m_errorStatus);
    }
    if (!TXPCCL_SubbandCal()) {
        LogError(id, "Closed-loop TX PC subband compensation calibration failed");
        throw CQuorErrorStatus(m_errorStatus);
    }
    Log(id, "======== Closed Loop TXPC calibration end ========");
}

void CEdgeApcClass::StartCheck() {
    const uint32_t id = GetHandleId();
    Log(id, "CEdgeApcClass::StartCheck");
    if (!EpskPowerCheckEnabled()) {
        return;
    }
    Owner().ReportLine(GetDisplayName(), "[PCL Check]");
    Log(id, "*********** EDGE Power Check (Start) ***********");
    // One buffer serves all bands and each sweep refills it, so a band's powers must be judged
    // before the next sweep starts.
    double powers[kGsmLevelCount] = {};
    bool overall = true;
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        Log(id, "Check Band = %s", kEpskBandNames[band]);
        // A sweep that cannot be measured ends the check at once, whereas a power outside its
        // limits is only remembered until all bands are done.
        if (!PCLSweep(true, -99, band, powers)) {
            LogError(id, "PCL Sweep failed");
            throw CQuorErrorStatus(m_errorStatus);
        }
        Owner().CheckIfUserTerminate();
        // The call stands left of && on purpose: with overall first, a failure in GSM850 would
        // short-circuit the checks of the remaining bands.
        overall = CheckPclTxPower(band, powers) && overall;
    }
    Log(id, "*********** EDGE Power Check (END) ************");
    if (!overall) {
        m_errorStatus.SetError(4000, "Edge Power");
        throw CQuorErrorStatus(m_errorStatus);
    }
}

void CEdgeApcClass::WriteCalibrationData() {
    GuardItemStep(*this, "QUORCalibrationLibrary::CEdgeApcClass::WriteCalibrationData", [this] {
        Log(GetHandleId(), "CEdgeApcClass::WriteCalibrationData()");
        // Calibration-data mode only writes the band sections to the given file and returns; the
        // inter-slot ramps, the TXPC sections and the phone are left untouched.
        if (m_calDataMode) {
            if (m_calDataIni == nullptr) {
                throw std::runtime_error("no calibration-data file");
            }
            // Every band the phone supports, whatever the band mask.
            for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
                if (m_capabilityBits[band] != 0) {
                    WriteBandResults(m_calDataIni, band);
                }
            }
            return;
        }
        TIniFile* result = Owner().GetCalibrationResult();
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            // Without a result file the band sections are skipped, but the steps below still run,
            // so the phone receives its data.
            if (result != nullptr && IsBandEnabled(band)) {
                WriteBandResults(result, band);
            }
        }
        // The inter-slot ramps go back into the file they are loaded from.
        ExportInterSlotRamp(m_ini);
        if (SecondPhaseEnabled()) {
            WriteClosedLoopTxpcSections();
        }
        // Runs whether or not the second phase was enabled. SendTxData passes the tables with
        // write flag 0; this call uses flag 1 to have them stored.
        StoreTxData();
    });
}

}  // namespace QUORCalibrationLibrary
