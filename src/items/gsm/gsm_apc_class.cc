// CGSMApcClass: construction, the configuration, the calibration flow, the
// result output and the power check.

#include "items/gsm/gsm_apc_class.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "items/base/gsm/gsm_tx_pcl_table.h"
#include "items/base/gsm/gsm_txpc_pd_reset_helper.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

// Item selection entries of the start record that steer the item.
constexpr E_START_CONFIG_FLAG kSubbandTxpcFlag = START_FLAG_GGE_APC_OPTION;
// StartCheck tests this flag. With it clear, the check writes its heading to the report and
// returns without sending tables or transmitting.
constexpr E_START_CONFIG_FLAG kPowerCheckFlag = START_FLAG_GGE_OPTION_1;

// Given to each TPO request on its own, so the wait applies per band and not to the whole reset.
constexpr unsigned int kTpoTimeoutMs = 3000;

}  // namespace

// The item starts with the GMSK level lists, zeroed ramp tables and the phone's band support
// already read. The band mask and limits stay unset until ParseCalibrationConfig, and the ramp
// tables get their starting values in PopulateInitialValues.
CGSMApcClass::CGSMApcClass(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases)
    : IGsmApcInterface(owner, handleId, constructVirtualBases) {
    m_startBanner = "-------------- GSM APC start --------------";
    m_endBanner = "--------------- GSM APC end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1280);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1282);
    m_displayName = "[GSM APC Calibration]";
    UseTxPclTable(kGmskTxPclTable);
    // These tables belong to the base, whose sub-band lookups read them too, so they are cleared
    // here before anything can look into them.
    std::memset(m_txBlocks, 0, sizeof m_txBlocks);
    m_reportManager.SetReportSection(m_displayName);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    m_reportManager.PrintReportTypeInformation();
    GetCapabilityBits(m_bandSupport);
    m_errorStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_FHC_UTS, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_FHC_UTS, MODE_INDEX_NONE);
}

CGSMApcClass::~CGSMApcClass() = default;

// The range test comes first, so the mask text is consulted only for a valid band. The text is
// filled by ParseCalibrationConfig, so the answer means nothing before that has run.
bool CGSMApcClass::IsBandEnabled(uint32_t band) const {
    return IsGsmBand(band) && IsBandEnabledInHexMask(m_bankText, band);
}

int16_t CGSMApcClass::LevelCount(uint32_t band) const {
    return GetGsmPclLevelCount(band, false);
}

// ---- Guards and phone-command failures ----

void CGSMApcClass::RunGuarded(const char* qualifiedName, const std::function<void()>& operation) {
    // Runs an operation so that only a CQuorErrorStatus can leave it. A status that already
    // carries its error is logged and rethrown unchanged, so the detail set deeper down survives;
    // the handler order matters because the catch-all below would replace it with 3000.
    const uint32_t id = ICalibrationInterface::GetHandleId();
    try {
        operation();
    } catch (const CQuorErrorStatus& status) {
        LogError(id, "%s() %s", qualifiedName, status.GetStatusText());
        throw;
    } catch (...) {
        // A bare status code carries no detail for the operator: it becomes the item's 3000
        // with the operation's name, as every other exception does.
        LogError(id, "%s() failed.", qualifiedName);
        m_errorStatus.SetError(3000, qualifiedName);
        throw m_errorStatus;
    }
}

// For steps that cannot continue after a refused command. Steps that answer false or 1 call
// RecordCommandFailure directly and leave the decision to their caller.
void CGSMApcClass::FailCommand(const char* command, QUOR_RESULT result) {
    RecordCommandFailure(command, result);
    throw m_errorStatus;
}

void CGSMApcClass::RecordCommandFailure(const char* command, QUOR_RESULT result) {
    RecordPhoneCommandFailure(ICalibrationInterface::GetHandleId(), m_errorStatus, command, result);
}

// ---- Configuration ----

void CGSMApcClass::ParseCalibrationConfig() {
    const std::string name = "QUORCalibrationLibrary::CGSMApcClass::ParseCalibrationConfig";
    RunGuarded(name.c_str(), [this] {
        const uint32_t id = ICalibrationInterface::GetHandleId();
        Log(id, "CGSMApcClass::ParseCalibrationConfig ()");
        // The base reads its part of the configuration first; the reads below add the GMSK values
        // to it.
        IGsmApcInterface::ParseCalibrationConfig();
        TIniFile* cfg = Owner().GetCfg();
        if (Owner().GetStartConfig().Flag(START_FLAG_GGE_FHC)) {
            Log(id, "FHC mode: get ue capability");
            GetAfcDac(id);
        }
        m_bankText = ReadGsmBandMaskText(cfg, m_errorStatus);
        // The same mask as a number, parsed as hexadecimal whether or not it has a 0x prefix: "1E"
        // gives 30. Text with no leading hex digits gives 0, which means no band.
        m_bankMask = static_cast<uint32_t>(std::strtoul(m_bankText.c_str(), nullptr, 16));
        ConfigReader reader(cfg, m_errorStatus);
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            const char* bandName = kGsmBandName[band];
            m_fhcSamples[band] = reader.Integer(gsm_rows::kGmskMeasureSamples, bandName);
            m_minFhcDac[band] = reader.Integer(gsm_rows::kMinGmskApcDac, bandName);
            m_maxFhcDac[band] = reader.Integer(gsm_rows::kMaxGmskApcDac, bandName);
            // Cleared first so that a shorter or missing list leaves its remaining levels at a
            // correction of 0 dB, and a second parse keeps nothing from the first. The copy below
            // has no bound of its own and relies on the kGsmLevelCount given to RealList.
            std::fill(std::begin(m_correction[band]), std::end(m_correction[band]), 0.0);
            const std::vector<double> corrections =
                reader.RealList(gsm_rows::kGmskPowerCorrection, bandName, kGsmLevelCount);
            std::copy(corrections.begin(), corrections.end(), m_correction[band]);
            // Mends levels sent or judged without a value: each list names every level.
            const auto levels = static_cast<size_t>(LevelCount(band));
            // The lists are checked against the band's own level count before the limits are read
            // from them, since that count differs between bands.
            for (const GsmTxPclList* list :
                 {&kGmskTxPclTable.correction, &kGmskTxPclTable.pcl, &kGmskTxPclTable.wantedPower,
                  &kGmskTxPclTable.maxPower, &kGmskTxPclTable.minPower}) {
                RefuseShortTxPclList(reader, *list, band, levels);
            }
            // Fills the limits by level index, the same index CheckPclPower uses to judge a
            // measured power.
            ReadTxPclPowerLimits(reader, kGmskTxPclTable, band, levels, GsmTxPclFill::kGiven,
                                 m_upperLimit[band], m_lowerLimit[band]);
        }
        m_twoApcDcOffset = QueryTwoApcDcOffsetSupport();
        ResetTpo();
    });
}

// Sets the TPO value of the four bands to 0 with the command the phone's support word calls for.
// Bit 0 of the word says whether TPO is supported, and the bits from 2 up give the generation:
// word 1 is generation 0, word 5 is generation 1, and word 4 ends the reset at once because bit 0
// is clear.
void CGSMApcClass::ResetTpo() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const uint16_t word = GgeItem(kGgeItemNsftAdjustTpoSupport);
    if ((word & 1u) == 0) {
        Log(id, "FHC mode: tpo not support");
        return;
    }
    const uint32_t generation = word >> 2;
    // A TPO value the phone keeps does not spoil the calibration: it only shifts levels the
    // calibration measures anyway, so a refused reset only logs.
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        const char* command = generation == 0 ? "QUOR_Rf_SetTpoValue_r" : "QUOR_Rf_SetTpoValueV5_r";
        // The handler only logs and does not throw, so a band whose request is refused does not
        // keep the next band from being reset.
        const AnsweredCalls logging([id, command](int32_t result) {
            LogError(id, "%s (%d) %s", command, result, TargetErrorText(result));
        });
        bool done = false;
        if (generation == 0) {
            const RfSetTpoValueReq request{band, 0};
            done = logging.QUOR_Rf_SetTpoValue_r(static_cast<int>(id), kTpoTimeoutMs, &request);
        } else if (generation == 1) {
            const RfSetTpoValueV5Req request{band, 0, 0};
            done = logging.QUOR_Rf_SetTpoValueV5_r(static_cast<int>(id), kTpoTimeoutMs, &request);
        } else {
            // Generations from 2 up have no request here. Word 9, for example, gives 9 >> 2 = 2,
            // and all four bands are passed over without a command.
            continue;
        }
        if (done) {
            Log(id, "FHC mode: tpo reset done");
        }
    }
}

void CGSMApcClass::PopulateInitialValues() {
    const std::string name = "QUORCalibrationLibrary::CGSMApcClass::PopulateInitialValues";
    RunGuarded(name.c_str(), [this] {
        const uint32_t id = ICalibrationInterface::GetHandleId();
        Log(id, "CGSMApcClass::PopulateInitialValues()");
        // The false marks these as initial values, not an import. The tables, the reference
        // temperature and the inter-slot profiles must all be loaded before the write at the end
        // sends them to the phone.
        ReadRampSections(Owner().GetIni(), false);
        m_txpc.referenceTemperature = SelectTXPCTemperature(true);
        ReadInterSlotRampProfiles();
        WriteApcDataToTarget();
    });
}

// ---- Calibration flow ----

void CGSMApcClass::StartCalibration() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGSMApcClass::StartCalibration()");
    GSMFULLCalibration();
    // Without the flag the calibration ends with the per-level DACs. With it, the phone's
    // closed-loop capability chooses between stepping the sub-band weightings and the closed-loop
    // steps.
    if (!Owner().GetStartConfig().Flag(kSubbandTxpcFlag)) {
        return;
    }
    // The full calibration leaves its results in the working tables, so they go to the phone
    // before the sub-band or closed-loop steps transmit with them.
    WriteApcDataToTarget();
    if (!HasCapabilityBits(kGgeCapabilityGmskClosedLoop)) {
        GSMSubBandCalibration();
        return;
    }
    RunClosedLoopTxpc();
}

void CGSMApcClass::RunClosedLoopTxpc() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "======== Closed Loop TXPC calibration begin ========");
    // Clears the phone's detector data when the steps end, also after a failure.
    CGsmTxpcPdResetHelper reset(id, 0);
    // A failed step normally leaves its own error in the status, and that is thrown as it is. A
    // code still at 999 is taken as no error recorded and becomes 3000, so the operator gets a
    // named operation.
    const auto fail = [this, id](const char* line) {
        LogError(id, "%s", line);
        if (m_errorStatus.GetCode() == 999) {
            m_errorStatus.SetError(3000, "QUORCalibrationLibrary::CGSMApcClass::StartCalibration");
        }
        throw m_errorStatus;
    };
    // The order matters: the phone first learns its detector, then the detector table by PCL is
    // built, and the sub-band compensation comes last. The first failure throws and skips the
    // rest.
    if (!Internal_TXPCCL_Cal()) {
        fail("Internal_TXPCCL_Cal failed");
    }
    if (!TXPCCL_Cal()) {
        fail("Closed-loop TX PC calibration failed");
    }
    if (!TXPCCL_SubbandCal()) {
        fail("Closed-loop TX PC subband compensation calibration failed");
    }
    Log(id, "======== Closed Loop TXPC calibration end ========");
}

void CGSMApcClass::FivePointCalibration() {
    Log(ICalibrationInterface::GetHandleId(), "CGSMApcClass::FivePointCalibration()");
}

// ---- Results ----

void CGSMApcClass::WriteCalibrationData() {
    const std::string name = "QUORCalibrationLibrary::CGSMApcClass::WriteCalibrationData";
    RunGuarded(name.c_str(), [this] {
        const uint32_t id = ICalibrationInterface::GetHandleId();
        Log(id, "CGSMApcClass::WriteCalibrationData()");
        // The result file is filled before the phone is written, so a refused phone write still
        // leaves the values in the result object.
        WriteRampSections(Owner().GetCalibrationResult(), false);
        WriteInterSlotRampProfiles();
        // The same flag that let StartCalibration go on to the sub-band or closed-loop steps;
        // without it no TXPC results are written.
        if (Owner().GetStartConfig().Flag(kSubbandTxpcFlag)) {
            TXPCCL_WriteCalibration();
        }
        WriteAllApcDataToTarget();
        Log(id, "GSM APC GMSK is done.");
    });
}

// ---- Power check ----

void CGSMApcClass::StartCheck() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGSMApcClass::StartCheck");
    Owner().ReportLine(GetDisplayName(), "[PCL Check]");
    if (!Owner().GetStartConfig().Flag(kPowerCheckFlag)) {
        return;
    }
    // The check measures what the phone transmits, so the current tables are sent first.
    WriteAllApcDataToTarget();
    Log(id, "*********** GSM Power Check (Start) ***********");
    bool pass = true;
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        Owner().CheckIfUserTerminate();
        if (!IsBandEnabled(band)) {
            continue;
        }
        double measured[kGsmLevelCount] = {};
        Log(id, "Check Band = %s", kGsmBandName[band]);
        // A refused sweep ends the whole check with the error the sweep recorded. A power outside
        // its limits does not: the remaining bands are still measured, and 4000 is raised after
        // the last one.
        if (!PCLSweep(true, kGsmContinuousFrames, band, measured)) {
            LogError(id, "PCL Sweep failed");
            throw m_errorStatus;
        }
        Owner().CheckIfUserTerminate();
        // The call stands left of && on purpose. With the operands swapped, one failed band would
        // stop later bands from being judged and reported.
        pass = CheckBandPower(band, measured) && pass;
    }
    Log(id, "*********** GSM Power Check (END) ************");
    if (!pass) {
        m_errorStatus.SetError(4000, "");
        throw m_errorStatus;
    }
}

bool CGSMApcClass::CheckBandPower(uint32_t band, const double* measured) {
    Owner().ReportLine(GetDisplayName(),
                       "Band, PCL, TX Power, Target Power, MIN Power, MAX Power, Check Result");
    bool pass = true;
    const int16_t count = LevelCount(band);
    // The sweep stores the highest level first, so the index runs against the level. With 16
    // levels, level 15 reads measured[0] and level 0 reads measured[15]; with 15 levels, level 14
    // reads measured[0].
    for (int16_t level = static_cast<int16_t>(count - 1); level >= 0; --level) {
        pass =
            CheckPclPower(band, static_cast<uint32_t>(level), measured[count - 1 - level]) && pass;
    }
    return pass;
}

bool CGSMApcClass::CheckPclPower(uint32_t band, uint32_t level, double measured) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    // Clears the properties left by the previous level, so that each report entry carries only
    // those set below.
    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(0, "GSM");
    m_reportManager.SetProperty(17, "GMSK");
    m_reportManager.SetProperty(3, GetC0(band));
    // The level is only an index into the band's list; the report and the item name show the PCL
    // found there.
    const int32_t pcl = m_pclList[band][level];
    const std::string item = std::string(kGsmBandName[band]) + "-Tx-APC-PCL" + std::to_string(pcl);
    const double upper = m_upperLimit[band][level];
    const double lower = m_lowerLimit[band][level];
    // The report decides too, but a value on a limit passes and a value that is not a number
    // never does.
    m_reportManager.CheckAndReport(item.c_str(), "dBm", measured, upper, lower);
    const bool pass = lower <= measured && measured <= upper;
    if (pass) {
        Log(id, "PASS CHECK: check %f min: %f max: %f", measured, lower, upper);
    } else {
        LogError(id, "FAIL CHECK: check %f min: %f max: %f", measured, lower, upper);
    }
    // The wanted power is printed for comparison only; the verdict rests on the two limits.
    Owner().ReportLine(GetDisplayName(), "%s, %d, %3.5f, %3.5f, %3.5f, %3.5f, %s",
                       kGsmBandName[band], pcl, measured, m_wantedPower[band][level], lower, upper,
                       pass ? "PASS" : "FAIL");
    return pass;
}

}  // namespace QUORCalibrationLibrary
