// CWcdmaAgcV3Class: the phone's calibration information, the stepped calibration and its
// measurement, the path-loss blocks and their check, the INI sections and the writes.

#include "items/wcdma/wcdma_agc_v3_class.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/common_interface.h"
#include "items/base/wcdma/wcdma_rx_v3_config_rows.h"
#include "items/wcdma/wcdma_rx_block_text.h"
#include "target/qualified_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

// Calibrates the WCDMA receive path losses per band, segment and gain, held in 1/32 dB in one
// block per band and path. ParseCalibrationConfig must come first, because the phone's entries in
// m_calInfo bound the mode lookups. PopulateInitialValues then loads the blocks from the INI file
// and sends them to the phone; the main block also defines the band's segments.
// StartLnaCalibration measures at those segments and rewrites the losses, StartCheck compares them
// with the limits, and WriteCalibrationData saves the blocks to the result file and sends them
// again.
constexpr const char kReportSection[] = "[WCDMA AGC V3 Calibration]";
constexpr unsigned int kRssiTimeoutMs = 20000;
constexpr unsigned int kWriteTimeoutMs = 5000;
constexpr uint8_t kBothAntennas = 3;
// Size of one write request per path; WriteAgcNvramDataToTarget splits the composed blocks by it,
// so 7 blocks go out as 5 and 2.
constexpr uint32_t kBlocksPerRequest = 5;
// Places per path in the composed record. ComposeBlock refuses a ninth block before it would write
// past the array.
constexpr uint32_t kComposedBlocks = 8;
// What the entry's places hold: 7 HPM gains, LPM gains 3 to 6, 11 modes.
constexpr uint32_t kMaxHpmPoints = 7;
// Together with the seven high-power points this gives the 11 modes that kModeNames can name.
constexpr uint32_t kMaxLpmPoints = 4;
// Zero-based gain of the first low-power point. Gains 0 to 2 of that mode are not measured but
// derived in EvaluateUnmeasuredLpmResult.
constexpr uint32_t kFirstLpmGain = 3;

// Indexed by mode, high-power points first. The order agrees with GetPwrModInfoFromCalModeIdx for
// a band with seven high-power points: mode 7 is then low-power gain 3, shown one-based as LPM M4.
const char* const kModeNames[kWcdmaV3CalModes] = {"HPM M1", "HPM M2", "HPM M3", "HPM M4",
                                                  "HPM M5", "HPM M6", "HPM M7", "LPM M4",
                                                  "LPM M5", "LPM M6", "LPM M7"};

// "<label>" followed by one "%d, " per segment.
std::string SegmentLine(const char* label, const int32_t (&values)[kWcdmaRxSegments]) {
    std::string line = label;
    // Goes over the whole array, so places beyond the band's segment count are printed as 0.
    for (int32_t value : values) {
        line += std::to_string(value) + ", ";
    }
    return line;
}

}  // namespace

// Both bounds are excluded: a loss equal to MIN_WCDMA_LOSS or MAX_WCDMA_LOSS is refused.
// SetBlockLoss relies on this test before it narrows a loss to 16 bits.
bool CWcdmaAgcV3Class::ValidLoss(int32_t loss) {
    return loss > MIN_WCDMA_LOSS && loss < MAX_WCDMA_LOSS;
}

void CWcdmaAgcV3Class::StartValueCheck(uint32_t band) {
    StartValueCheckByPath(band, kWcdmaRxmPath);
}

void CWcdmaAgcV3Class::StartValueCheck_RxD(uint32_t band) {
    StartValueCheckByPath(band, kWcdmaRxdPath);
}

CWcdmaAgcV3Class::CWcdmaAgcV3Class(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : CWcdmaAgcClass(owner, handleId, mostDerived) {
    m_startBanner = "-------------- WCDMA AGC V3 start --------------";
    m_endBanner = "--------------- WCDMA AGC V3 end ---------------";
    m_displayName = kReportSection;
    m_reportManager.SetReportSection(kReportSection);
    // As the LPM generation's item: the rows go to the caller's report callback (the report
    // file follows "ENABLE_CSV_LOG").
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    m_reportManager.PrintReportTypeInformation();
}

CWcdmaAgcV3Class::~CWcdmaAgcV3Class() = default;

// Puts GetClassName() into the name, so a failure is reported under the class name that call
// returns. The string is returned by value; a caller that needs its c_str() beyond one statement
// must keep the string in a local.
std::string CWcdmaAgcV3Class::Qualified(const char* operation) const {
    return std::string("QUORCalibrationLibrary::") + GetClassName() + "::" + operation;
}

// Turns a failed phone command into error 4001 under the current m_operation, with the command's
// name, its result code and the text for that code.
void CWcdmaAgcV3Class::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    Fail(m_operation, 4001,
         ErrorDetailCommandErrorString(command, result, TargetErrorText(result)));
}

// ---- Calibration information ----

void CWcdmaAgcV3Class::ParseCalibrationConfig() {
    // The wrapper gets the qualified operation name and m_errorStatus for a failure inside the
    // lambda. The base configuration is parsed before the phone is asked for its calibration
    // points.
    RunLoggingFailures(m_handleId, Qualified("ParseCalibrationConfig").c_str(), m_errorStatus, [&] {
        Log(m_handleId, "CWcdmaAgcV3Class::ParseCalibrationConfig()");
        CWcdmaAgcClass::ParseCalibrationConfig();
        GetCalInfoV3();
    });
}

// Fetches the phone's per-band calibration entries and passes them on to be taken into m_calInfo,
// from which the mode count, cell powers and gain mapping of a band are later read. A failed query
// ends in error 4001.
void CWcdmaAgcV3Class::GetCalInfoV3() {
    const std::string name = Qualified("GetCalInfoV3");
    WcdmaCalInfoRecord record{};
    if (!GroupCalInfoBands(m_handleId, &record)) {
        LogError(m_handleId, "CWcdmaAgcV3Class::GetCalInfoV3() QueryWcdmaCalInfoV3 failed.");
        Fail(name.c_str(), 4001, "QUOR_3Grf_GetCalInfoV3_r");
    }
    TakeCalInfoEntries(record.entries, record.count, record.band, m_calInfo, "GetCalInfoV3",
                       [](const WcdmaCalInfoEntryV3& entry) {
                           // Gives an empty text for an entry within the bounds and the reason
                           // otherwise: 7 and 5 points give "(HPM 7, LPM 5) beyond HPM 7, LPM 4".
                           // More points would lead to modes past kModeNames and to gains beyond
                           // 6.
                           return entry.hpmPoints > kMaxHpmPoints || entry.lpmPoints > kMaxLpmPoints
                                      ? "(HPM " + std::to_string(entry.hpmPoints) + ", LPM " +
                                            std::to_string(entry.lpmPoints) +
                                            ") beyond HPM 7, LPM 4"
                                      : std::string();
                       });
}

// Guards the per-band arrays. Callers index with the band right after this call, so they depend on
// Fail not returning.
void CWcdmaAgcV3Class::RequireBand(uint32_t band, const char* operation) {
    if (band >= kWcdmaBandCount) {
        LogError(m_handleId, "%s::%s(): bandIdx(%u) >= Max bandIdx support(%u)", GetClassName(),
                 operation, band, kWcdmaBandCount);
        Fail(Qualified(operation).c_str(), 3000, ErrorDetailIndexOutOfRange("bandIdx"));
    }
}

// The bound is the band's own number of points, even though the log text names a constant.
// GetTotalPointNum checks the band on the way, so after this call both band and mode can index
// m_calInfo.
void CWcdmaAgcV3Class::RequireMode(uint32_t band, uint32_t mode, const char* operation,
                                   const char* what) {
    if (mode >= GetTotalPointNum(band)) {
        LogError(m_handleId, "%s::%s(): %s(%u) >= WCDMA_MAX_LNA_CAL_MODE_NUM(%u)", GetClassName(),
                 operation, what, mode, GetTotalPointNum(band));
        Fail(Qualified(operation).c_str(), 3000, ErrorDetailIndexOutOfRange(what));
    }
}

// Decides whether an entry from the phone is used; a rejected one is logged and skipped without
// failing the run. Band numbers count from 1 here, and the test for band < 1 refuses 0 even if the
// asked list holds a 0 in one of its places.
bool CWcdmaAgcV3Class::TakesCalInfoEntry(uint32_t k, uint8_t band, const uint8_t* asked) {
    const bool requested =
        std::find(asked, asked + kWcdmaCalInfoMaxBands, band) != asked + kWcdmaCalInfoMaxBands;
    if (band < 1 || band > kWcdmaBandCount || !requested) {
        LogWarning(m_handleId,
                   "%s::ParseCalibrationConfig() entry %u names band %u, not asked "
                   "for: skipped",
                   GetClassName(), k, band);
        return false;
    }
    return true;
}

// Checks the band before handing out its entry. A failure is reported under the name
// GetHpmPointNum, whichever caller asked.
const WcdmaCalInfoEntryV3& CWcdmaAgcV3Class::CalInfo(uint32_t band) {
    RequireBand(band, "GetHpmPointNum");
    return m_calInfo[band];
}

// High-power and low-power points together, for example 7 + 4 = 11. Modes run from 0 to one less
// than this, with the high-power points first.
uint32_t CWcdmaAgcV3Class::GetTotalPointNum(uint32_t band) {
    const WcdmaCalInfoEntryV3& entry = CalInfo(band);
    return static_cast<uint32_t>(entry.hpmPoints) + entry.lpmPoints;
}

// The entry holds the cell power in 1/32 dB steps, so -1920 gives -60.0.
double CWcdmaAgcV3Class::GetCalModePower(uint32_t band, uint32_t mode) {
    RequireMode(band, mode, "GetCalModePower");
    return m_calInfo[band].downlinkPower[mode] / 32.0;
}

// Takes no band, so the mode is checked against the name table alone and not against the points
// the band really has.
const char* CWcdmaAgcV3Class::GetCalModeString(uint32_t mode) {
    if (mode >= kWcdmaV3CalModes) {
        LogError(m_handleId,
                 "CWcdmaAgcV3Class::GetCalModeString(): cal_mode_idx(%u) >= "
                 "WCDMA_MAX_LNA_CAL_MODE_NUM(%u)",
                 mode, kWcdmaV3CalModes);
        Fail(Qualified("GetCalModeString").c_str(), 3000,
             ErrorDetailIndexOutOfRange("cal_mode_idx"));
    }
    return kModeNames[mode];
}

// Splits the running mode index into power mode and gain. With seven high-power points, mode 6 is
// high-power gain 6, mode 7 is low-power gain 3 and mode 10 is low-power gain 6.
void CWcdmaAgcV3Class::GetPwrModInfoFromCalModeIdx(uint32_t band, uint32_t mode,
                                                   uint32_t* powerMode, uint32_t* gain) {
    RequireMode(band, mode, "GetPwrModInfoFromCalModeIdx");
    const uint32_t hpm = m_calInfo[band].hpmPoints;
    *powerMode = mode < hpm ? kWcdmaPowerModeHpm : kWcdmaPowerModeLpm;
    *gain = mode < hpm ? mode : mode - hpm + kFirstLpmGain;
}

// ---- Path-loss blocks ----

uint32_t CWcdmaAgcV3Class::GetRxChannelNum(uint32_t band) const {
    // Counts the leading segments with a non-zero maximum UARFCN in the main block, so a 0 ends
    // the list: 10600, 10700, 0, 10800 counts as 2. The diversity path uses this count too. The
    // tests on band and count come first in the condition because they guard the array access; a
    // band out of range gives 0 and no failure.
    uint32_t count = 0;
    while (band < kWcdmaBandCount && count < kWcdmaRxSegments &&
           m_rxmBlocks[band].segments[count].maxUarfcn != 0) {
        ++count;
    }
    return count;
}

// Reads the main block whichever path is being worked on, so that block has to be loaded before
// the diversity path can be measured or reported.
uint16_t CWcdmaAgcV3Class::MaxUarfcn(uint32_t band, uint32_t segment) {
    if (segment >= kWcdmaRxSegments) {
        Fail(Qualified("GetMaxUarfcn").c_str(), 3000, ErrorDetailIndexOutOfRange("freq_idx"));
    }
    return MutableBlock(band, kWcdmaRxmPath).segments[segment].maxUarfcn;
}

// Picks the block for reading and writing after checking the band. A path other than kWcdmaRxdPath
// gets the main block, so a wrong path value is not refused here.
WcdmaRxPathLossBlockV3& CWcdmaAgcV3Class::MutableBlock(uint32_t band, uint32_t path) {
    if (band >= kWcdmaBandCount) {
        Fail(Qualified("Block").c_str(), 3000, ErrorDetailIndexOutOfRange("bandIdx"));
    }
    return path == kWcdmaRxdPath ? m_rxdBlocks[band] : m_rxmBlocks[band];
}

const WcdmaRxPathLossBlockV3& CWcdmaAgcV3Class::Block(uint32_t band, uint32_t path) {
    return MutableBlock(band, path);
}

// Returns the stored loss in 1/32 dB. A power mode other than high power reads the low-power row.
int16_t CWcdmaAgcV3Class::BlockLoss(uint32_t band, uint32_t path, uint32_t powerMode,
                                    uint32_t segment, uint32_t gain) {
    // Both paths check their indexes: the diversity one too.
    if (segment >= kWcdmaRxSegments || gain >= kWcdmaV3Gains) {
        LogError(m_handleId,
                 "CWcdmaAgcV3Class::GetPathLoss() freq_idx(%u) >= %zu or gain_idx(%u) >= %u",
                 segment, kWcdmaRxSegments, gain, kWcdmaV3Gains);
        Fail(Qualified("GetPathLoss").c_str(), 3000,
             ErrorDetailIndexOutOfRange("freq_idx or gain_idx"));
    }
    const WcdmaRxPathLossSegmentV3& entry = MutableBlock(band, path).segments[segment];
    return powerMode == kWcdmaPowerModeHpm ? entry.hpm[gain] : entry.lpm[gain];
}

// Stores one loss after checking value and indexes; the INI values, the calibration and the
// derived gains pass through here. Out-of-range values fail with 4000 and bad indexes with 3000,
// and in both cases the block stays unchanged.
void CWcdmaAgcV3Class::SetBlockLoss(uint32_t band, uint32_t path, uint32_t powerMode,
                                    uint32_t segment, uint32_t gain, int32_t loss) {
    const std::string mode = powerMode == kWcdmaPowerModeHpm ? "HPM" : "LPM";
    // The diversity path judges the value first and shows it as a row of its own.
    if (path == kWcdmaRxdPath && !ValidLoss(loss)) {
        LogError(m_handleId,
                 "%s::SetPathLoss_RxD() Band(%u) freq_idx(%u) LNA mode(%s G%u) path loss "
                 "over/under flow, %d <= %d or >= %d",
                 GetClassName(), band + 1, segment, mode.c_str(), gain, loss, MIN_WCDMA_LOSS,
                 MAX_WCDMA_LOSS);
        // The refused value goes into the report before the failure is raised. The row needs the
        // segment's UARFCN, and that lookup does its own segment check, because the index check
        // below has not run yet.
        StartRowOfSegment(band, segment);
        m_reportManager.CheckAndReport(
            ("LNA(" + mode + ")G" + std::to_string(gain + 1) + "-DRxLossDAC").c_str(), "dB", loss,
            static_cast<int>(MAX_WCDMA_LOSS), static_cast<int>(MIN_WCDMA_LOSS));
        Fail(Qualified("SetPathLoss_RxD").c_str(), 4000, "Path loss");
    }
    if (segment >= kWcdmaRxSegments || gain >= kWcdmaV3Gains) {
        Fail(Qualified("SetPathLoss").c_str(), 3000,
             ErrorDetailIndexOutOfRange("freq_idx or gain_idx"));
    }
    // Checked before it is narrowed: a value out of range never wraps back into it.
    if (!ValidLoss(loss)) {
        // The main path's table has the same bounds: a value past them would wrap.
        LogError(m_handleId,
                 "CWcdmaAgcV3Class::SetPathLoss() Band(%u) path(%u) freq_idx(%u) LNA mode(%s G%u) "
                 "path loss over/under flow, %d <= %d or >= %d",
                 band + 1, path, segment, mode.c_str(), gain, loss, MIN_WCDMA_LOSS, MAX_WCDMA_LOSS);
        Fail(Qualified("SetPathLoss").c_str(), 4000, "Path loss");
    }
    WcdmaRxPathLossSegmentV3& entry = MutableBlock(band, path).segments[segment];
    (powerMode == kWcdmaPowerModeHpm ? entry.hpm : entry.lpm)[gain] = static_cast<int16_t>(loss);
}

// ---- Stepped calibration ----

void CWcdmaAgcV3Class::ModeOnPath(uint32_t band, uint32_t, uint32_t mode, uint32_t* powerMode,
                                  uint32_t* gain) {
    // The path parameter is left unnamed because both paths map a mode to the same power mode and
    // gain here. Calibration and value check both ask through this method, so they agree on which
    // table place a mode means.
    GetPwrModInfoFromCalModeIdx(band, mode, powerMode, gain);
}

std::string CWcdmaAgcV3Class::ModeName(uint32_t, uint32_t mode, uint32_t) {
    return GetCalModeString(mode);
}

void CWcdmaAgcV3Class::ReportModeLine(uint32_t, uint32_t mode) {
    m_owner->ReportLine(GetDisplayName(), "LNA mode( %s )", GetCalModeString(mode));
}

// Measures each calibration point of the band at its segments and rewrites the losses of the
// enabled paths. The segments come from the main block, so a band whose block has none is left
// unmeasured. Modes form the outer loop, so the tester's power changes once per mode and its
// channel once per segment.
void CWcdmaAgcV3Class::StartLnaCalibration(uint32_t band) {
    // Held in a local because the scope object lives to the end of the method, while the text of a
    // temporary string would be gone after the statement.
    const std::string operation = Qualified("StartLnaCalibration");
    OperationScope scope(*this, operation.c_str());
    Log(m_handleId, V3Lines().startBand, band + 1);
    const bool rxd = CalibratesDiversityPath(band);
    const bool main = CalibratesMainPath();
    Log(m_handleId, V3Lines().startRxd, rxd ? "Y" : "N");
    const uint32_t segments = GetRxChannelNum(band);
    const char* section = GetDisplayName();
    for (uint32_t mode = 0; mode < GetTotalPointNum(band); ++mode) {
        ReportModeLine(band, mode);
        const double power = GetCalModePower(band, mode);
        TesterChangePower(power);
        int32_t uarfcns[kWcdmaRxSegments] = {};
        int32_t rssi[kWcdmaRxSegments] = {};
        int32_t rssiRxd[kWcdmaRxSegments] = {};
        int32_t original[kWcdmaRxSegments] = {};
        int32_t originalRxd[kWcdmaRxSegments] = {};
        for (uint32_t j = 0; j < segments; ++j) {
            m_owner->CheckIfUserTerminate();
            // The segment's highest UARFCN is the measuring point, and the loss found there stands
            // for the whole segment.
            const uint16_t uarfcn = MaxUarfcn(band, j);
            uarfcns[j] = uarfcn;
            TesterChangeChannel(uarfcn);
            // One command returns both paths' reports, so the two calibrate calls below work from
            // the same measurement.
            RunDutRssiCmd(band, uarfcn, mode, &rssi[j], &rssiRxd[j]);
            // The new loss of a path from its report, checked before it is stored.
            const auto calibrate = [&](uint32_t path, int32_t report, int32_t* before) {
                uint32_t powerMode = 0;
                uint32_t gain = 0;
                ModeOnPath(band, path, mode, &powerMode, &gain);
                *before = BlockLoss(band, path, powerMode, j, gain);
                // The new loss is the old one plus the gap between the power sent and the power
                // reported, in 1/32 dB. At -60 dB, with an old loss of 320 and a report of -1936,
                // it is -1920 + 320 + 1936 = 336, half a dB more than before.
                const int32_t loss =
                    static_cast<int32_t>(std::trunc(power * 32.0 + *before - report));
                // Tested here although SetBlockLoss tests again, because this point still knows
                // the UARFCN and cell power for the log. A loss refused here does not reach the
                // diversity row that SetBlockLoss would write.
                if (!ValidLoss(loss)) {
                    LogGainOffsetOutOfRange(path, uarfcn, power, loss);
                    Fail(m_operation, 4000,
                         path == kWcdmaRxdPath ? RxdGainOffsetDetail() : "gain offset");
                }
                SetBlockLoss(band, path, powerMode, j, gain, loss);
            };
            if (main) {
                calibrate(kWcdmaRxmPath, rssi[j], &original[j]);
            }
            if (rxd) {
                calibrate(kWcdmaRxdPath, rssiRxd[j], &originalRxd[j]);
            }
        }
        // The value lines are written once the mode's segments are done, so a failure midway
        // leaves that mode with its heading only.
        if (main) {
            m_owner->ReportLine(section, "%s", SegmentLine("UARFCN, ", uarfcns).c_str());
            m_owner->ReportLine(section, "%s",
                                SegmentLine("Orignal Gain Offset, ", original).c_str());
            m_owner->ReportLine(section, "%s", SegmentLine("RSSI Measurement, ", rssi).c_str());
        }
        if (rxd) {
            if (ReportsDiversityUarfcns()) {
                m_owner->ReportLine(section, "%s", SegmentLine("UARFCN, ", uarfcns).c_str());
            }
            m_owner->ReportLine(section, "%s",
                                SegmentLine("RxD Orignal Gain Offset, ", originalRxd).c_str());
            m_owner->ReportLine(section, "%s",
                                SegmentLine("RxD RSSI Measurement, ", rssiRxd).c_str());
        }
    }
    // Has to follow the mode loop, because the derived gains build on the freshly measured ones.
    // The diversity flag is worked out from band support and the RxD check, not taken from rxd
    // above.
    EvaluateUnmeasured(
        band, segments,
        IsBandSupported_RxD(m_handleId, band, GetConfiguredBandMask()) && IsRxdCheckEnabled());
}

// The two format strings share one argument list, so a change to the placeholders of one must be
// made in the other. The power is printed in dB, the loss and its bounds as raw 1/32 dB integers.
void CWcdmaAgcV3Class::LogGainOffsetOutOfRange(uint32_t path, uint16_t uarfcn, double power,
                                               int32_t loss) {
    LogError(m_handleId,
             path == kWcdmaRxdPath
                 ? "CWcdmaAgcV3Class::StartLnaCalibration(): UARFCN:(%5u), Dl power(%f), Rxd Gain "
                   "Offset(%d), MIN_WCDMA_LOSS:(%d), MAX_WCDMA_LOSS:(%d)"
                 : "CWcdmaAgcV3Class::StartLnaCalibration(): UARFCN:(%5u), Dl power(%f), Rxm Gain "
                   "Offset(%d), MIN_WCDMA_LOSS:(%d), MAX_WCDMA_LOSS:(%d)",
             uarfcn, power, loss, MIN_WCDMA_LOSS, MAX_WCDMA_LOSS);
}

void CWcdmaAgcV3Class::EvaluateUnmeasured(uint32_t band, uint32_t segments, bool rxd) {
    EvaluateUnmeasuredLpmResult(band, segments, rxd);
}

// Runs one measurement in two commands: the phone is first asked which gains it would select for
// this mode and cell power, then the RSSI request is sent with those gains. Both outputs are
// zeroed at the start, so a failure leaves no old reading behind.
void CWcdmaAgcV3Class::RunDutRssiCmd(uint32_t band, uint16_t uarfcn, uint32_t mode,
                                     int32_t* mainRssi, int32_t* rxdRssi) {
    OperationScope scope(*this, "QUORCalibrationLibrary::CWcdmaAgcV3Class::RunDutRssiCmd");
    *mainRssi = 0;
    *rxdRssi = 0;
    Log(m_handleId, "CWcdmaAgcV3Class::DutRssiMeasurement(): Band:(%u), UARFCN:(%u), LNA mode:(%s)",
        band + 1, uarfcn, GetCalModeString(mode));
    uint32_t powerMode = 0;
    uint32_t gain = 0;
    GetPwrModInfoFromCalModeIdx(band, mode, &powerMode, &gain);
    const uint8_t lpm = powerMode == kWcdmaPowerModeLpm ? 1 : 0;
    const double power = GetCalModePower(band, mode);
    WcdmaGainSelectConfirm gains{};
    QueryGainFromTarget(m_handleId, SelectionOf(m_calInfo[band], mode, lpm, power), &gains);
    WcdmaRssiRequestV3 request = RequestOf(m_calInfo[band], mode, lpm, uarfcn);
    // Has to come before the RSSI command, because it fills in the antenna selection and the RF
    // and digital gains of both paths.
    TakeGains(power, gains, &request);
    // Zeroed, so an answer that sets nothing has ok at 0 and fails in TakeReports.
    WcdmaRssiConfirmV3 confirm{};
    Calls().QUOR_3Grf_GetRssiV3_r(static_cast<int>(m_handleId), kRssiTimeoutMs, &request, &confirm);
    TakeReports(confirm, "QUOR_3Grf_GetRssiV3_r() fail, sRssiCnf.ok != true", mainRssi, rxdRssi);
}

// Copies the selected gains into the request as the integers the phone gave. The division by 32
// serves the log lines only: 1600 is printed as 50.000.
void CWcdmaAgcV3Class::TakeGains(double power, const WcdmaGainSelectConfirm& gains,
                                 WcdmaRssiRequestV3* request) {
    Log(m_handleId, "Downlink power                : %2.3f(%5d) (dB),", power,
        ThirtySecondsOf(power));
    Log(m_handleId,
        "Gain value         (Main Path): %2.3f(%5d) (dB), Gain value         (Div Path): "
        "%2.3f(%5d) (dB)",
        gains.rx_rf_gain / 32.0, gains.rx_rf_gain, gains.rxd_rf_gain / 32.0, gains.rxd_rf_gain);
    Log(m_handleId,
        "Digital gain value (Main Path): %2.3f(%5d) (dB), Digital gain value (Div Path): "
        "%2.3f(%5d) (dB)",
        gains.rx_digital_gain / 32.0, gains.rx_digital_gain, gains.rxd_digital_gain / 32.0,
        gains.rxd_digital_gain);
    request->marker = 0xFF;
    request->antenna = kBothAntennas;
    request->rxmRfGain = gains.rx_rf_gain;
    request->rxdRfGain = gains.rxd_rf_gain;
    request->rxmDigitalGain = gains.rx_digital_gain;
    request->rxdDigitalGain = gains.rxd_digital_gain;
}

// Checks ok before touching the outputs, so a refused answer leaves them as the caller set them.
// The diversity report is passed on even with the RxD check off; that setting and the two-port one
// merely decide whether it is logged.
void CWcdmaAgcV3Class::TakeReports(const WcdmaRssiConfirmV3& confirm, const std::string& notOk,
                                   int32_t* mainRssi, int32_t* rxdRssi) {
    if (confirm.ok == 0) {
        Fail(m_operation, 4001, notOk);
    }
    *mainRssi = confirm.rxmRssi;
    *rxdRssi = confirm.rxdRssi;
    Log(m_handleId, "CWcdmaAgcV3Class::DutRssiMeasurement() main_ant Value:(%5d) RSSI:(%2.3f)",
        *mainRssi, *mainRssi / 32.0);
    if (IsRxdCheckEnabled() && !IsRxdTwoPortEnabled()) {
        Log(m_handleId, "CWcdmaAgcV3Class::DutRssiMeasurement() div_ant Value:(%5d) RSSI:(%2.3f)",
            *rxdRssi, *rxdRssi / 32.0);
    }
}

// The low-power gains 0 to 2 keep the measured gain 3's distance from the high-power mode.
void CWcdmaAgcV3Class::EvaluateUnmeasuredLpmResult(uint32_t band, uint32_t segments, bool rxd) {
    Log(m_handleId, "CWcdmaAgcV3Class::EvaluateUnmeasuredLpmResult()");
    // The loop counts from the main path's number up to the diversity path's, so the two constants
    // must be adjacent with the main one first. Without diversity it runs once.
    for (uint32_t path = kWcdmaRxmPath; path <= (rxd ? kWcdmaRxdPath : kWcdmaRxmPath); ++path) {
        for (uint32_t f = 0; f < segments; ++f) {
            DeriveFromReference(band, path, f, kWcdmaPowerModeLpm, kFirstLpmGain, {0, 1, 2});
        }
    }
}

// Fills unmeasured gains by shifting the high-power losses of the same path and segment. If the
// reference gain holds 400 in the given mode and 380 in high power, the shift is 20, and a
// high-power loss of 1000 gives 1020. The reference must already be calibrated in both modes.
// SetBlockLoss refuses a sum out of range. The shift is returned to the caller.
int32_t CWcdmaAgcV3Class::DeriveFromReference(uint32_t band, uint32_t path, uint32_t segment,
                                              uint32_t powerMode, uint32_t reference,
                                              std::initializer_list<uint32_t> gains) {
    const int32_t shift = BlockLoss(band, path, powerMode, segment, reference) -
                          BlockLoss(band, path, kWcdmaPowerModeHpm, segment, reference);
    for (uint32_t g : gains) {
        SetBlockLoss(band, path, powerMode, segment, g,
                     BlockLoss(band, path, kWcdmaPowerModeHpm, segment, g) + shift);
    }
    return shift;
}

// Resets the properties first so nothing from the previous row is carried over. The UARFCN comes
// from the main block for diversity rows as well.
void CWcdmaAgcV3Class::StartRowOfSegment(uint32_t band, uint32_t segment) {
    const uint16_t uarfcn = MaxUarfcn(band, segment);
    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(REPORT_PROPERTY_RAT, "WCDMA");
    m_reportManager.SetProperty(REPORT_PROPERTY_BAND, static_cast<unsigned int>(band + 1));
    m_reportManager.SetProperty(REPORT_PROPERTY_DL_CHANNEL, static_cast<unsigned int>(uarfcn));
}

// Expects the loss in dB, already divided by 32, and picks the limits by path: the Prx tables for
// main, the Drx tables for diversity.
void CWcdmaAgcV3Class::ReportCheckRow(uint32_t band, uint32_t path, uint32_t segment,
                                      const std::string& item, double loss) {
    const bool rxd = path == kWcdmaRxdPath;
    StartRowOfSegment(band, segment);
    m_reportManager.CheckAndReport(item.c_str(), "dB", loss,
                                   (rxd ? MaxDrxLoss() : MaxPrxLoss())[band][segment],
                                   (rxd ? MinDrxLoss() : MinPrxLoss())[band][segment]);
}

// ---- Value check ----

void CWcdmaAgcV3Class::StartCheck() {
    // Goes over the supported bands and checks the blocks in memory, without measuring again.
    // Diversity is checked where the band supports it and the RxD check is on.
    Log(m_handleId, "CWcdmaAgcV3Class::StartCheck()");
    const char* section = GetDisplayName();
    m_owner->ReportLine(section, "[WCDMA AGC CHECK]");
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        if (!IsBandSupported(m_handleId, band, GetConfiguredBandMask())) {
            continue;
        }
        m_owner->ReportLine(section, "[AGC Band (%u)]", band + 1);
        m_owner->ReportLine(section, "[Main Path]");
        StartValueCheckByPath(band, kWcdmaRxmPath);
        if (IsBandSupported_RxD(m_handleId, band, GetConfiguredBandMask()) && IsRxdCheckEnabled()) {
            m_owner->ReportLine(section, "[Diversity Path]");
            StartValueCheckByPath(band, kWcdmaRxdPath);
        }
    }
}

// Checks the losses at the calibration points and stops at the first one outside its limits. The
// derived low-power gains 0 to 2 belong to no mode of GetPwrModInfoFromCalModeIdx and are
// therefore not judged here. A band without segments passes with nothing checked.
void CWcdmaAgcV3Class::StartValueCheckByPath(uint32_t band, uint32_t path) {
    const bool rxd = path == kWcdmaRxdPath;
    const std::string name = Qualified("StartValueCheckByPath");
    for (uint32_t f = 0; f < GetRxChannelNum(band); ++f) {
        for (uint32_t mode = 0; mode < GetTotalPointNum(band); ++mode) {
            uint32_t powerMode = 0;
            uint32_t gain = 0;
            ModeOnPath(band, path, mode, &powerMode, &gain);
            const double loss = BlockLoss(band, path, powerMode, f, gain) / 32.0;
            // The row is written before the verdict, so the loss that stops the check is in the
            // report too.
            if (WritesCheckRows()) {
                ReportCheckRow(band, path, f,
                               std::string(rxd ? "AGC-Rx-DivPath-LNA" : "AGC-Rx-MainPath-LNA") +
                                   ModeName(band, mode, path) + "-Loss",
                               loss);
            }
            if (!CheckPathLoss(band, f, loss, path)) {
                Fail(name.c_str(), 4000, CheckFailureDetail(powerMode));
            }
        }
    }
}

std::string CWcdmaAgcV3Class::CheckFailureDetail(uint32_t powerMode) const {
    return powerMode == kWcdmaPowerModeHpm ? "path loss(HPM)" : "path loss(LPM)";
}

// The limits are inclusive, so a loss equal to the minimum or maximum passes, unlike in ValidLoss.
// Band and segment index the limit tables directly; the caller must keep them in range.
bool CWcdmaAgcV3Class::CheckPathLoss(uint32_t band, uint32_t segment, double loss, uint32_t path) {
    const bool rxd = path == kWcdmaRxdPath;
    const double max = (rxd ? MaxDrxLoss() : MaxPrxLoss())[band][segment];
    const double min = (rxd ? MinDrxLoss() : MinPrxLoss())[band][segment];
    Log(m_handleId, "%s::%s(): Band: %u, freq_idx: %2u, loss: %-.3lf, (Min: %-.3lf, Max: %-.3lf)",
        GetClassName(), rxd ? "CheckRxDLoss" : "CheckRxLoss", band + 1, segment, loss, min, max);
    const bool pass = min <= loss && loss <= max;
    m_owner->ReportLine(GetDisplayName(),
                        "Band: %u, freq_idx: %2u, loss: %-.3lf, (Min: %-.3lf, Max: %-.3lf), %s",
                        band + 1, segment, loss, min, max, pass ? "PASS" : "FAIL");
    return pass;
}

// ---- Initial values, the result file and the writes ----

void CWcdmaAgcV3Class::ParseBlock(uint32_t band, uint32_t path, const std::string& section) {
    namespace rows = wcdma_rx_v3_rows;
    Log(m_handleId, V3Lines().parseSection, section.c_str());
    WcdmaRxPathLossBlockV3& block = MutableBlock(band, path);
    // Cleared first, so places the INI lists do not fill stay 0. For the maximum UARFCN such a 0
    // marks the end of the band's segments.
    block = WcdmaRxPathLossBlockV3{};
    block.band = static_cast<uint8_t>(band + 1);
    block.path = static_cast<uint8_t>(path);
    ConfigReader reader(m_owner->GetIni(), m_errorStatus);
    const char* name = section.c_str();
    const std::vector<double> offsets =
        reader.RealListOver(InSection(rows::kTemperatureOffset, name), nullptr, 8,
                            rows::kTemperatureOffset.defaultText);
    for (size_t k = 0; k < offsets.size() && k < 8; ++k) {
        // The signed byte holds -128 to 127 thirty-seconds, which is -4.0 to about 3.97 dB.
        block.temperatureOffset[k] = static_cast<int8_t>(ThirtySecondsOf(offsets[k]));
    }
    const std::vector<int32_t> uarfcns = reader.IntegerListOver(
        InSection(rows::kMaxUarfcn, name), nullptr, kWcdmaRxSegments, rows::kMaxUarfcn.defaultText);
    for (size_t f = 0; f < uarfcns.size() && f < kWcdmaRxSegments; ++f) {
        block.segments[f].maxUarfcn = static_cast<uint16_t>(uarfcns[f]);
    }
    for (uint32_t powerMode = 0; powerMode < 2; ++powerMode) {
        const ConfigRow& row = powerMode == kWcdmaPowerModeHpm ? rows::kHpmLoss : rows::kLpmLoss;
        for (uint32_t g = 0; g < kWcdmaV3Gains; ++g) {
            const std::string number = std::to_string(g + 1);
            const std::vector<double> losses = reader.RealListOver(
                InSection(row, name), number.c_str(), kWcdmaRxSegments, row.defaultText);
            for (size_t f = 0; f < losses.size() && f < kWcdmaRxSegments; ++f) {
                // Going through SetBlockLoss makes an out-of-range INI loss fail the load instead
                // of wrapping in 16 bits. For the diversity path that failure looks up a UARFCN in
                // the main block, which is why the main section is parsed first.
                SetBlockLoss(band, path, powerMode, static_cast<uint32_t>(f), g,
                             ThirtySecondsOf(losses[f]));
            }
        }
    }
}

void CWcdmaAgcV3Class::DumpBlock(uint32_t band, uint32_t path, const std::string& section) {
    Log(m_handleId, V3Lines().dumpSection, section.c_str());
    TIniFile* file = m_owner->GetCalibrationResult();
    // Without a result file nothing is saved and nothing fails; ComposeAndWrite still goes on to
    // send the block to the phone.
    if (file == nullptr) {
        return;
    }
    const WcdmaRxPathLossBlockV3& block = Block(band, path);
    const char* name = section.c_str();
    CheckCalibrationDataWritten(
        m_handleId,
        file->WriteString(name, "Temperature Offset", DbList(block.temperatureOffset).c_str()),
        name);
    std::string uarfcns;
    for (uint32_t f = 0; f < kWcdmaRxSegments; ++f) {
        // Writes all segment places, unused ones as 0, so the list keeps its full length and the
        // zeros still end the segments when it is read.
        uarfcns += (f == 0 ? "" : ",") + std::to_string(block.segments[f].maxUarfcn);
    }
    CheckCalibrationDataWritten(m_handleId, file->WriteString(name, "Max UARFCN", uarfcns.c_str()),
                                name);
    for (uint32_t powerMode = 0; powerMode < 2; ++powerMode) {
        for (uint32_t g = 0; g < kWcdmaV3Gains; ++g) {
            int16_t losses[kWcdmaRxSegments] = {};
            for (uint32_t f = 0; f < kWcdmaRxSegments; ++f) {
                losses[f] = powerMode == kWcdmaPowerModeHpm ? block.segments[f].hpm[g]
                                                            : block.segments[f].lpm[g];
            }
            // Keys count gains from 1, as ParseBlock does when it reads them: index 0 in high
            // power is "RX loss HPM G1".
            const std::string key =
                std::string(powerMode == kWcdmaPowerModeHpm ? "RX loss HPM G" : "RX loss LPM G") +
                std::to_string(g + 1);
            CheckCalibrationDataWritten(
                m_handleId, file->WriteString(name, key.c_str(), DbList(losses).c_str()), name);
        }
    }
}

// Appends a copy of the block to its path's array. The two paths are counted separately, so the
// same position may hold different bands: if the first band has no diversity, rxd[0] belongs to a
// later band. The band number inside the block tells them apart.
void CWcdmaAgcV3Class::ComposeBlock(uint32_t band, uint32_t path, WcdmaRxTxCompositionV3* record) {
    const bool rxd = path == kWcdmaRxdPath;
    Log(m_handleId, rxd ? V3Lines().composeRxd : V3Lines().composeRxm, band + 1);
    // A reference into the record's head, so the increment at the end updates the count that
    // WriteAgcNvramDataToTarget reads.
    uint8_t& count = rxd ? record->head.rxdCount : record->head.rxmCount;
    if (count >= kComposedBlocks) {
        LogError(m_handleId, rxd ? V3Lines().composeRxdOverflow : V3Lines().composeRxmOverflow,
                 count, kComposedBlocks);
        Fail(Qualified(rxd ? "ComposeAgcRxdNvramDataByBand" : "ComposeAgcRxmNvramDataByBand")
                 .c_str(),
             3000, ErrorDetailIndexOutOfRange("agc_data_idx"));
    }
    (rxd ? record->rxd : record->rxm)[count] = Block(band, path);
    ++count;
}

// Groups of five bands a request; a group carries as many places on both paths, the places
// beyond a path's own blocks empty. No block still sends one (empty) request.
void CWcdmaAgcV3Class::WriteAgcNvramDataToTarget(const WcdmaRxTxCompositionV3& record) {
    OperationScope scope(*this,
                         "QUORCalibrationLibrary::CWcdmaAgcV3Class::WriteAgcNvramDataToTarget");
    Log(m_handleId, "CWcdmaAgcV3Class::WriteAgcNvramDataToTarget()");
    const int32_t blocks = std::max(record.head.rxmCount, record.head.rxdCount);
    // Rounds up to whole groups: 5 blocks give (5 - 1) / 5 + 1 = 1 and 7 give 2. Zero is handled
    // apart so that one request still goes out.
    const int32_t groups =
        blocks == 0 ? 1 : (blocks - 1) / static_cast<int32_t>(kBlocksPerRequest) + 1;
    std::vector<std::unique_ptr<WcdmaRxTxCalibrationDataV3>> requests;
    for (int32_t q = 0; q < groups; ++q) {
        auto request = std::make_unique<WcdmaRxTxCalibrationDataV3>();
        std::memset(request.get(), 0, sizeof *request);
        const int32_t first = q * static_cast<int32_t>(kBlocksPerRequest);
        // A group takes five blocks or what is left: with 7 blocks the second group starts at 5
        // and takes 2.
        const int32_t k = std::min(blocks - first, static_cast<int32_t>(kBlocksPerRequest));
        request->head.flag = record.head.flag;
        for (int32_t j = 0; j < k; ++j) {
            // Both paths are copied up to the larger count. Places past the shorter path's own
            // blocks are zero because ComposeAndWrite cleared the record before filling it.
            request->rxm[j] = record.rxm[first + j];
            request->rxd[j] = record.rxd[first + j];
        }
        request->head.rxmCount = static_cast<uint8_t>(std::max(k, 0));
        request->head.rxdCount = static_cast<uint8_t>(std::max(k, 0));
        requests.push_back(std::move(request));
    }
    // Sending starts once the last request has been built, and the requests go out in block order.
    for (const auto& request : requests) {
        Calls().QUOR_3Grf_SetRxTxCalibrationDataV3_r(static_cast<int>(m_handleId), kWriteTimeoutMs,
                                                     request.get());
    }
}

bool CWcdmaAgcV3Class::CalibratesDiversityPath(uint32_t band) const {
    return CalibratesRxd(band);
}

// Collects the blocks of the supported bands into one record and sends it after the last band.
// Flag 0 reloads the blocks from the INI file, another value saves the current ones to the result
// file, and the flag itself travels in the record. With withMain false the main blocks are left
// out of the record.
void CWcdmaAgcV3Class::ComposeAndWrite(uint8_t flag, bool withMain) {
    auto record = std::make_unique<WcdmaRxTxCompositionV3>();
    std::memset(record.get(), 0, sizeof *record);
    record->head.flag = flag;
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        if (!IsBandSupported(m_handleId, band, GetConfiguredBandMask())) {
            continue;
        }
        // The starting blocks come from the INI file; calibrated ones go to the result file.
        const auto take = [&](uint32_t path, const std::string& section) {
            if (flag == 0) {
                ParseBlock(band, path, section);
            } else {
                DumpBlock(band, path, section);
            }
            ComposeBlock(band, path, record.get());
        };
        // Band support alone decides here; the RxD check setting is not asked, so a supported
        // diversity block is sent even when that path is not calibrated.
        const bool rxd = IsBandSupported_RxD(m_handleId, band, GetConfiguredBandMask());
        if (withMain) {
            take(kWcdmaRxmPath, MainSection(band));
        } else if (flag == 0) {
            // The main block still gives the band's segments.
            ParseBlock(band, kWcdmaRxmPath, MainSection(band));
        }
        // Stays after the main path, whose block supplies the UARFCNs used if a diversity loss is
        // refused.
        if (rxd) {
            take(kWcdmaRxdPath, DiversitySection(band));
        }
    }
    WriteAgcNvramDataToTarget(*record);
}

// Replaces the blocks in memory with the INI values, so calling it after a calibration would
// discard the measured losses.
void CWcdmaAgcV3Class::PopulateInitialValues() {
    RunLoggingFailures(
        m_handleId, Qualified("PopulateInitialValues").c_str(), m_errorStatus,
        [&] {
            Log(m_handleId, V3Lines().populate);
            // The phone holds the starting losses before any measurement.
            ComposeAndWrite(0);
        },
        OtherFailureLineOfSteps());
}

// Saves and sends the blocks as they stand, so it belongs after the calibration and its derived
// gains. In ComposeAndWrite a band's block is written to the result file before the phone gets the
// record, so a failed file write means nothing is sent.
void CWcdmaAgcV3Class::WriteCalibrationData() {
    RunLoggingFailures(
        m_handleId, Qualified("WriteCalibrationData").c_str(), m_errorStatus,
        [&] {
            Log(m_handleId, V3Lines().write);
            ComposeAndWrite(1);
        },
        OtherFailureLineOfSteps());
}

}  // namespace QUORCalibrationLibrary
