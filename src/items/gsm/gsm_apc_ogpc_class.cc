/*
 * Calibrates the GMSK DACs of each enabled band from a short sweep over a configured list of PCLs.
 * ParseCalibrationConfig fills the list and its count, CustomizedPCLSweep measures one power per
 * entry, and EvaluateCalibrationOGPCResult builds a curve of power against total drive and reads
 * from it the DAC of every level. Powers are indexed by list position, wanted powers and DACs by
 * level, and LevelOfSweepPcl links the two. If the start configuration asks for it, the new DACs
 * are then written to the phone and a closed-loop or sub-band step follows.
 */
#include "items/gsm/gsm_apc_ogpc_class.h"

#include <algorithm>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "items/gsm/ogpc_curve.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr auto kOgpcStart = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1344);
constexpr auto kOgpcDone = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1345);
constexpr E_START_CONFIG_FLAG kSubbandTxpcFlag = START_FLAG_GGE_APC_OPTION;
constexpr unsigned int kBandSelectTimeoutMs = 1000;
constexpr const char kQualifiedEvaluate[] =
    "QUORCalibrationLibrary::CGSMApcOGPCClass::EvaluateCalibrationOGPCResult";

// Both lists run from the weakest PCL to the strongest, so the measured powers normally rise with
// the list index.
constexpr const char kLowBandSweep[] = "19,18,17,16,15,14,13,12,11,10,9,8,7,6,5,";
constexpr const char kHighBandSweep[] = "15,14,13,12,11,10, 9, 8, 7, 6, 5,4,3,2,1,0,";

}  // namespace

CGSMApcOGPCClass::CGSMApcOGPCClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : CGSMApcClass(owner, handleId, mostDerived) {
    m_startBanner = "-------------- GMSK High Speed APC start --------------";
    m_endBanner = "--------------- GMSK High Speed APC end ---------------";
    m_startStatusCode = kOgpcStart;
    m_endStatusCode = kOgpcDone;
    m_displayName = "[GMSK High Speed APC Calibration]";
    m_reportManager.SetReportSection(m_displayName);
}

CGSMApcOGPCClass::~CGSMApcOGPCClass() = default;

void CGSMApcOGPCClass::ParseCalibrationConfig() {
    Log(ICalibrationInterface::GetHandleId(), "CGSMApcOGPCClass::ParseCalibrationConfig()");
    ConfigReader reader(Owner().GetCfg(), m_errorStatus);
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        // The bands up to GSM900 use PCLs 5 to 19, the DCS and PCS bands 0 to 15, so each group
        // needs its own default list.
        const char* defaults = band <= kGsmBand900 ? kLowBandSweep : kHighBandSweep;
        // The high-speed list is the default of the OGPC list.
        const std::string highSpeed = reader.Raw(gsm_rows::kHighSpeedPcls[band], nullptr, defaults);
        m_mathMode[band] =
            static_cast<uint8_t>(reader.Integer(gsm_rows::kUtsMathMode, kGsmBandName[band]));
        // Unused slots hold -1, which LevelOfSweepPcl refuses, so a stray read past the count
        // cannot pass for PCL 0.
        std::fill(std::begin(m_sweepPcl[band]), std::end(m_sweepPcl[band]), int16_t{-1});
        const std::vector<int32_t> sweep = reader.IntegerList(gsm_rows::kOgpcPcls[band], nullptr,
                                                              kGsmLevelCount, highSpeed.c_str());
        // The copy has no bound of its own; it relies on the list fitting the band's row, for
        // which kGsmLevelCount is passed to the reader above.
        std::copy(sweep.begin(), sweep.end(), m_sweepPcl[band]);
        const auto count = static_cast<int>(sweep.size());
        m_sweepCount[band] = static_cast<int16_t>(count);
        std::fill(m_sweepPcl[band] + std::max(count, 0), std::end(m_sweepPcl[band]), int16_t{-1});
    }
    CGSMApcClass::ParseCalibrationConfig();
    Owner().CheckIfUserTerminate();
}

void CGSMApcOGPCClass::StartCalibration() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const char* name = "QUORCalibrationLibrary::CGSMApcOGPCClass::StartCalibration";
    try {
        Log(id, "CGSMApcOGPCClass::StartCalibration()");
        Owner().ReportLine(GetDisplayName(), "[GMSK Optimized Gain Power Calibration]");
        Calls().VANTIX_GGE_APCDCOffset_PreSettings_r(static_cast<int>(id), GetTrainingSequence());
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            Owner().CheckIfUserTerminate();
            if (!IsBandEnabled(band)) {
                continue;
            }
            SwitchAndConfigTxPort(band);
            Log(id, "[Band: (%s)]", kGsmBandName[band]);
            double measured[kGsmLevelCount] = {};
            // The sweep signals failure by its return value, and the throw carries m_errorStatus
            // as the sweep left it, such as 1002 for a PCL the band does not have.
            if (!CustomizedPCLSweep(kGsmContinuousFrames, band, measured)) {
                LogError(id, "PCL Sweep failed");
                throw m_errorStatus;
            }
            // A DAC past the 10-bit range is held at its end (logged there); the power check
            // judges what the band delivers.
            EvaluateCalibrationOGPCResult(static_cast<int32_t>(band),
                                          static_cast<uint16_t>(GetC0(band)), measured,
                                          m_wantedPower[band], m_correction[band]);
        }
        Owner().CheckIfUserTerminate();
        // Without this flag the item ends here, with the new DACs held only in the ramp tables of
        // this object.
        if (!Owner().GetStartConfig().Flag(kSubbandTxpcFlag)) {
            return;
        }
        // The evaluation changed only the tables in memory, so the phone needs them before the
        // steps below work with it.
        WriteAllApcDataToTarget();
        if (HasCapabilityBits(kGgeCapabilityGmskClosedLoop)) {
            RunClosedLoopTxpc();
        } else {
            GSMSubBandCalibration();
        }
    } catch (const CQuorErrorStatus&) {
        LogError(id, "%s() failed.", name);
        throw;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
        LogError(id, "%s() failed.", name);
        throw;
    } catch (...) {
        // An exception of another type brings no status for the caller, so it becomes error 3000
        // with the function's name. The two handlers above rethrow unchanged, which keeps the
        // original status.
        LogError(id, "%s() failed. Unknown error type.", name);
        m_errorStatus.SetError(3000, name);
        throw m_errorStatus;
    }
}

// Fills measured[i] for each entry i of the band's list and returns false at the first failure,
// leaving the remaining entries as the caller set them. Instrument calls and the user's
// termination check may still leave by an exception.
bool CGSMApcOGPCClass::CustomizedPCLSweep(int16_t frames, uint32_t band, double* measured) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGSMApcOGPCClass::CustomizedPCLSweep");
    if (band >= kGsmBandCount) {
        m_errorStatus.SetError(3000, "eFreqBand >= FrequencyBandCount");
        return false;
    }
    Calls({RAT_INDEX_GSM, ITEM_INDEX_FHC, 5011})
        .VANTIX_GGE_APCDCOffset_ChangeCellBand_r(static_cast<int>(id), band);
    const QUOR_RESULT selected = RecordingCalls().QUOR_Rf_SelectFrequencyBand1900_Ex_r(
        static_cast<int>(id), kBandSelectTimeoutMs, band == kGsmBandPcs1900 ? 1 : 0);
    if (selected != 0) {
        return false;
    }
    Owner().CheckIfUserTerminate();
    const int32_t count = std::min<int32_t>(m_sweepCount[band], kGsmLevelCount);
    // Goes through the list backwards, so the default lists start at the strongest PCL, 5 or 0.
    // Each result keeps its list index whatever the order of measurement.
    for (int32_t i = count - 1; i >= 0; --i) {
        const int16_t pcl = m_sweepPcl[band][i];
        uint16_t level = 0;
        // Looked up before transmitting, both to refuse a wrong PCL and because the wanted power
        // below is indexed by level, not by list position.
        if (!LevelOfSweepPcl(band, pcl, &level)) {
            return false;
        }
        // Created anew for each PCL, so its scope ends after every reading and also on an early
        // return.
        CQUORCalLibTargetGsmRfStopHelper stop(id);
        GsmNormalBurst burst;
        burst.band = band;
        burst.arfcn = static_cast<uint16_t>(GetC0(band));
        burst.tsc = GetTrainingSequence();
        burst.afcDac = static_cast<uint16_t>(GetStoredAfcDac());
        burst.frames = frames;
        burst.pcl = pcl;
        burst.burstMode = kGsmBurstMeasured;
        if (!SendNormalBurst(burst)) {
            LogError(id, "DUT_TX failed");
            return false;
        }
        Owner().CheckIfUserTerminate();
        measured[i] = MeasureBurst(band, m_wantedPower[band][level], pcl);
        Log(id, " [%d]: read TX power (%.3lf)", i, measured[i]);
    }
    return true;
}

// Gives the level index of a PCL, or false after storing error 1002 with the list's key and the
// PCL. The test for a negative value has to come first, as -1 would be cast to 65535. The sweep
// passes the false on, while the evaluation throws the stored status.
bool CGSMApcOGPCClass::LevelOfSweepPcl(uint32_t band, int16_t pcl, uint16_t* level) {
    // A PCL the band does not have has no level, no wanted power and nothing to transmit:
    // the list is wrong, not the phone.
    if (pcl >= 0 && ConvertGsmPclToLevelIndex(band, static_cast<uint16_t>(pcl), level) == 0) {
        return true;
    }
    LogError(ICalibrationInterface::GetHandleId(), "PCL %d is not a PCL of band %s", pcl,
             kGsmBandName[band]);
    m_errorStatus.SetError(
        1002, ErrorDetailSectionKeywordValue(kGsmTxPclTableSection, gsm_rows::kOgpcPcls[band].key,
                                             static_cast<int>(pcl))
                  .c_str());
    return false;
}

// Computes a DAC for each level from the sweep and writes it into the band's ramp table. It
// returns false if some level needed a DAC beyond the range; every other failure throws. measured
// follows the sweep list, while wanted and correction follow the level index.
bool CGSMApcOGPCClass::EvaluateCalibrationOGPCResult(int32_t band, uint16_t arfcn,
                                                     const double* measured, const double* wanted,
                                                     const double* correction) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGSMApcOGPCClass::EvaluateCalibrationOGPCResult() Band: %d, UARFCN: %d", band, arfcn);
    // Always throws, so the code after each of its calls runs only with values that passed the
    // test.
    auto fail = [this, id](const std::string& detail) {
        m_errorStatus.SetError(3000, detail.c_str());
        throw m_errorStatus;
    };
    if (band < static_cast<int32_t>(kGsmBand850) || band > static_cast<int32_t>(kGsmBandPcs1900)) {
        LogError(id, "eFreqBand = %d, failed", band);
        fail("Undefined FrequencyBand");
    }
    const auto b = static_cast<uint32_t>(band);
    const int32_t n = std::min<int32_t>(m_sweepCount[b], kGsmLevelCount);
    if (n < 0) {
        LogError(id, "iPcl_Number = %d, failed", n);
        fail(ErrorDetailSectionKeywordValue(kGsmTxPclTableSection, gsm_rows::kOgpcPcls[b].key, n));
    }
    GsmRampTable& table = RampTable(b);
    double powers[kGsmLevelCount] = {};
    uint16_t drive[kGsmLevelCount] = {};
    // Collects all curve points before a DAC is changed. The second loop overwrites the same
    // table, so merging the two would mix new DACs into the curve.
    for (int32_t i = 0; i < n; ++i) {
        const int16_t pcl = m_sweepPcl[b][i];
        Log(id, "PCL[%d] => %.3f dBm", pcl, measured[i]);
        uint16_t level = 0;
        if (!LevelOfSweepPcl(b, pcl, &level)) {
            throw m_errorStatus;
        }
        const uint16_t offset = GetApcDcOffsetForPcl(b, pcl);
        powers[i] = measured[i];
        // The curve uses DAC plus offset because levels may have different offsets: DAC 300 on
        // offset 200 counts as drive 500, comparable with a point on another offset.
        drive[i] = static_cast<uint16_t>(table.levelDac[level] + offset);
        Log(id, "curve[%d] (%d) = %d + %d", i, drive[i], table.levelDac[level], offset);
    }
    double ypp[kGsmLevelCount] = {};
    if (!PrepareOgpcCurve(powers, drive, n, ypp)) {
        LogError(id, "CS_ypp failed");
        fail("CS_ypp failed");
    }
    const int16_t levels = GetGsmPclLevelCount(b, false);
    if (levels < 0) {
        LogError(id, "pclCalCount = %d, failed", levels);
        fail(kQualifiedEvaluate);
    }
    bool inRange = true;
    for (int16_t j = 0; j < levels; ++j) {
        uint16_t pcl = 0;
        ConvertGsmLevelIndexToPcl(b, static_cast<uint16_t>(j), &pcl);
        const uint16_t offset = GetApcDcOffsetForPcl(b, static_cast<int16_t>(pcl));
        double value = 0.0;
        // A null result means success, otherwise it is the text of the failure. The curve is read
        // at the corrected power: wanted 33.0 with a correction of -0.5 looks up 32.5.
        if (const char* failure = ReadOgpcCurve(m_mathMode[b], powers, drive, ypp, n,
                                                wanted[j] + correction[j], &value)) {
            LogError(id, "%s", failure);
            fail(failure);
        }
        Log(id, "WANTED_P: %.3f, correction: %.3f", wanted[j], correction[j]);
        Log(id, "PCL_dBm[%d]: %.3f", j, measured[j]);
        bool levelInRange = true;
        // Takes the level's own offset off the total drive again: a drive of 500.0 on offset 180
        // leaves DAC 320.
        const uint16_t dac = OgpcDacOfDrive(value, offset, &levelInRange);
        if (!levelInRange) {
            // Only noted, not thrown, so that the remaining levels still get their DACs.
            LogError(id, "Total drive %.3f of PCL %d is beyond the APC DAC range", value, pcl);
            inRange = false;
        }
        Log(id, "APC DAC: %d = (%.3f - %d)", dac, value, offset);
        table.levelDac[j] = dac;
    }
    return inRange;
}

}  // namespace QUORCalibrationLibrary
