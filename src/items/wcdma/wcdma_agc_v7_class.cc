// CWcdmaAgcV7Class: the V7 calibration information and its points, the 768-byte blocks, the
// V7 measurement and estimation, the check of every gain, and the calibration-data operations.

#include "items/wcdma/wcdma_agc_v7_class.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <memory>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/common_interface.h"
#include "items/base/wcdma/wcdma_rx_v3_config_rows.h"
#include "items/wcdma/wcdma_rx_block_text.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

// Keeps one path-loss block per band and path in memory and moves it between the INI file, the
// phone and the result file. In a calibration run the phone's point information is read first, the
// initial blocks are parsed, measurement and estimation change single losses through SetBlockLoss,
// and the blocks are then dumped and written. The calibration-data operations use the same blocks
// without measuring: a read or import marks in m_held which blocks arrived, and a later write or
// export takes just those. Losses are held in 1/32 dB, bands are counted from 0 in the code and
// from 1 in phone records.
constexpr const char kReportSection[] = "[WCDMA AGC V7 Calibration]";
constexpr unsigned int kWriteTimeoutMs = 5000;
constexpr unsigned int kReadTimeoutMs = 10000;
constexpr uint8_t kBothAntennas = 3;
// Block places one request has for each path. WriteBlocks opens another request when they are
// taken, while ComposeAgcNvramData and PopulateInitialValues fail at the ninth block of a path.
constexpr uint32_t kBlocksPerRequest = 8;
// Has the low nineteen bits set. The calibration-data operations pass it in place of the
// configured band mask, so they reach bands that the configuration leaves out.
constexpr uint32_t kEveryPhoneBand = 0x7FFFF;
// What the entry's places and the plan's point arrays hold.
constexpr uint32_t kMaxHpmPoints = 8;
constexpr uint32_t kMaxLpmPoints = 5;
constexpr uint32_t kMaxTkmPoints = 2;
// Needs its own check, since the three limits above add up to 15.
constexpr uint32_t kMaxPoints = 14;
constexpr const char* kPowerModeNames[kWcdmaV7PowerModes] = {"HPM", "LPM", "TKM"};
// Indexed by power mode and then by gain, so the rows must stay in the order of the
// kWcdmaPowerMode values. The names count from 1: LPM gain index 2 prints as "LPM M3".
const char* const kModeNames[kWcdmaV7PowerModes][kWcdmaV7Gains] = {
    {"HPM M1", "HPM M2", "HPM M3", "HPM M4", "HPM M5", "HPM M6", "HPM M7", "HPM M8"},
    {"LPM M1", "LPM M2", "LPM M3", "LPM M4", "LPM M5", "LPM M6", "LPM M7", "LPM M8"},
    {"TKM M1", "TKM M2", "TKM M3", "TKM M4", "TKM M5", "TKM M6", "TKM M7", "TKM M8"}};

// The item mask travels in the pointer argument itself. It is converted, never dereferenced, and
// just its low 32 bits are kept.
uint32_t MaskOf(const void* argument) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(argument));
}

// Slot of a path in the two-element arrays: 1 for diversity, 0 for every other value.
uint32_t PathIndex(uint32_t path) {
    return path == kWcdmaRxdPath ? 1 : 0;
}

}  // namespace

// The base constructor has already run when these are assigned, so the V7 texts are the ones that
// stay.
CWcdmaAgcV7Class::CWcdmaAgcV7Class(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : CWcdmaAgcV5Class(owner, handleId, mostDerived) {
    m_startBanner = "-------------- WCDMA AGC V7 start --------------";
    m_endBanner = "--------------- WCDMA AGC V7 end ---------------";
    m_displayName = kReportSection;
    m_reportManager.SetReportSection(kReportSection);
}

CWcdmaAgcV7Class::~CWcdmaAgcV7Class() = default;

// The V7 calibration-data read gets status 4001 with the command, its result code and the error
// text. Other commands fall to the V5 handling.
void CWcdmaAgcV7Class::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    if (std::strcmp(command, "QUOR_3Grf_GetRxTxCalibrationDataV7_r") == 0) {
        Fail(m_operation, 4001,
             std::string(command) + " (" + std::to_string(result) + ") " + TargetErrorText(result));
    }
    CWcdmaAgcV5Class::PhoneCommandFailed(command, result);
}

// ---- Calibration information ----

void CWcdmaAgcV7Class::ParseCalibrationConfig() {
    RunLoggingFailures(m_handleId, Qualified("ParseCalibrationConfig").c_str(), m_errorStatus, [&] {
        Log(m_handleId, "CWcdmaAgcV7Class::ParseCalibrationConfig()");
        // Zeroed blocks have no channels, so until the INI file is parsed GetRxChannelNum gives 0
        // and nothing of an earlier run is left.
        std::memset(m_rxmBlocksV7, 0, sizeof m_rxmBlocksV7);
        std::memset(m_rxdBlocksV7, 0, sizeof m_rxdBlocksV7);
        // Names the first class of the chain on purpose: the V5 version would bring in its own
        // parsing, and the V7 information is queried below instead.
        CWcdmaAgcClass::ParseCalibrationConfig();
        GetWcdmaMdCalInfoV7();
    });
}

// Queries the whole record, lists the bands it should cover, and hands the entries to
// TakeCalInfoEntries with a check that answers with the reason an entry does not fit. The points
// and gains used later as array indexes rest on this check.
void CWcdmaAgcV7Class::GetWcdmaMdCalInfoV7() {
    const std::string name = Qualified("GetWcdmaMdCalInfoV7");
    auto record = std::make_unique<WcdmaCalInfoV7Record>();
    if (!GetWcdmaCalInfo(m_handleId, record.get())) {
        LogError(m_handleId, "CWcdmaAgcV7Class::GetWcdmaMdCalInfoV7() QueryWcdmaCalInfoV7 failed.");
        Fail(name.c_str(), 4005, "QueryWcdmaCalInfoV7 failed");
    }
    // The record opens with a 16-bit count and the entries follow directly. The copy avoids
    // reading it through a cast pointer.
    uint16_t count = 0;
    std::memcpy(&count, record->bytes, sizeof count);
    // The bands asked for: those the query listed.
    uint8_t asked[kWcdmaCalInfoMaxBands] = {};
    uint32_t listed = 0;
    // Band numbers are listed from 1, so band index 0 is asked for as 1 and a 0 in the list marks
    // an unused place. The second condition stops the list at its own size.
    for (uint32_t band = 0; band < kWcdmaBandCount && listed < kWcdmaCalInfoMaxBands; ++band) {
        if (IsBandSupported(m_handleId, band, GetConfiguredBandMask())) {
            asked[listed++] = static_cast<uint8_t>(band + 1);
        }
    }
    // The counts bound the plan's point arrays (and the result's columns) too, the gain
    // indexes the blocks' gains and the mode names.
    TakeCalInfoEntries(
        record->bytes + sizeof count, count, asked, m_calInfoV7, "GetWcdmaMdCalInfoV7",
        [](const WcdmaCalInfoEntryV7& entry) {
            // The counts are widened before they are added, so large byte values cannot wrap to a
            // small total.
            const uint32_t total = entry.hpmPoints + entry.lpmPoints + entry.tkmPoints;
            bool gainsFit = true;
            // Starts after the HPM points because their gain is their own index and gainIndex is
            // not used for them. The bound on kMaxPoints keeps the loop inside the points even
            // when the total is about to be refused.
            for (uint32_t i = entry.hpmPoints; i < total && i < kMaxPoints; ++i) {
                gainsFit = gainsFit && entry.gainIndex[i] < kWcdmaV7Gains;
            }
            // An empty text means that the entry fits. Counts of 8, 5 and 2 each pass their own
            // limit but are refused for their total of 15.
            return entry.hpmPoints > kMaxHpmPoints || entry.lpmPoints > kMaxLpmPoints ||
                           entry.tkmPoints > kMaxTkmPoints || total > kMaxPoints || !gainsFit
                       ? "(HPM " + std::to_string(entry.hpmPoints) + ", LPM " +
                             std::to_string(entry.lpmPoints) + ", TKM " +
                             std::to_string(entry.tkmPoints) +
                             ") beyond HPM 8, LPM 5, TKM 2, 14 in all, or a gain "
                             "index beyond 7"
                       : std::string();
        });
}

// The band is checked here, so callers can go on to index m_calInfoV7 with it directly.
const WcdmaCalInfoEntryV7& CWcdmaAgcV7Class::CalInfoV7(uint32_t band) {
    RequireBand(band, "GetHpmPointNum");
    return m_calInfoV7[band];
}

uint32_t CWcdmaAgcV7Class::GetTotalPointNum(uint32_t band) {
    const WcdmaCalInfoEntryV7& entry = CalInfoV7(band);
    return static_cast<uint32_t>(entry.hpmPoints) + entry.lpmPoints + entry.tkmPoints;
}

// The phone gives the power in 1/32 dBm: a stored -1920 is -60.0 dBm.
double CWcdmaAgcV7Class::GetCalModePower(uint32_t band, uint32_t mode) {
    RequireMode(band, mode, "GetCalModePower");
    return m_calInfoV7[band].downlinkPower[mode] / 32.0;
}

// Points are ordered HPM, LPM, TKM. With counts of 3, 2 and 1, modes 0 to 2 are HPM, 3 and 4 are
// LPM, and 5 is TKM.
uint32_t CWcdmaAgcV7Class::GetRxCalPwrMode(uint32_t band, uint32_t mode) {
    const WcdmaCalInfoEntryV7& entry = CalInfoV7(band);
    RequireMode(band, mode, "GetRxCalPwrMode");
    if (mode < entry.hpmPoints) {
        return kWcdmaPowerModeHpm;
    }
    return mode < static_cast<uint32_t>(entry.hpmPoints) + entry.lpmPoints ? kWcdmaPowerModeLpm
                                                                           : kWcdmaPowerModeTkm;
}

// An HPM point measures the gain of its own number. For the others gainIndex is indexed by the
// point's number in the whole list, not by its place among the LPM or TKM points: with three HPM
// points, the first LPM point reads gainIndex[3].
uint32_t CWcdmaAgcV7Class::GetRxCalGain(uint32_t band, uint32_t mode) {
    return GetRxCalPwrMode(band, mode) == kWcdmaPowerModeHpm ? mode
                                                             : m_calInfoV7[band].gainIndex[mode];
}

// Stays inside the name table because GetWcdmaMdCalInfoV7 refuses more than eight HPM points and
// gain indexes beyond 7.
const char* CWcdmaAgcV7Class::GetCalModeString(uint32_t band, uint32_t mode) {
    return kModeNames[GetRxCalPwrMode(band, mode)][GetRxCalGain(band, mode)];
}

// The path is ignored: a V7 point has one power mode and one gain for both paths, unlike a V5
// point, whose LPM gain may differ by path.
void CWcdmaAgcV7Class::ModeOnPath(uint32_t band, uint32_t, uint32_t mode, uint32_t* powerMode,
                                  uint32_t* gain) {
    *powerMode = GetRxCalPwrMode(band, mode);
    *gain = GetRxCalGain(band, mode);
}

std::string CWcdmaAgcV7Class::ModeName(uint32_t band, uint32_t mode, uint32_t) {
    return GetCalModeString(band, mode);
}

// The same name goes out twice because both paths share the point's mode.
void CWcdmaAgcV7Class::ReportModeLine(uint32_t band, uint32_t mode) {
    m_owner->ReportLine(GetDisplayName(), "RXM LNA mode(%s)    RXD LNA mode(%s)",
                        GetCalModeString(band, mode), GetCalModeString(band, mode));
}

// ---- Blocks ----

WcdmaRxPathLossBlockV7& CWcdmaAgcV7Class::MutableBlockV7(uint32_t band, uint32_t path) {
    // The block accessors here come through this check, and it relies on Fail not returning, since
    // the band is used as an index right after it.
    if (band >= kWcdmaBandCount) {
        Fail(Qualified("Block").c_str(), 3000, ErrorDetailIndexOutOfRange("bandIdx"));
    }
    return path == kWcdmaRxdPath ? m_rxdBlocksV7[band] : m_rxmBlocksV7[band];
}

// Gives a reference to the stored block, not a copy, so a later SetBlockLoss or ParseBlock shows
// through it.
const WcdmaRxPathLossBlockV7& CWcdmaAgcV7Class::BlockV7(uint32_t band, uint32_t path) {
    return MutableBlockV7(band, path);
}

// Counts segments up to the first one with a zero channel: 10562, 10700, 0 gives 2, and whatever
// follows the zero is not counted. The main block decides for both paths. A band out of range
// gives 0 instead of failing.
uint32_t CWcdmaAgcV7Class::GetRxChannelNum(uint32_t band) const {
    uint32_t count = 0;
    while (band < kWcdmaBandCount && count < kWcdmaRxSegments &&
           m_rxmBlocksV7[band].segments[count].maxUarfcn != 0) {
        ++count;
    }
    return count;
}

// Read from the main block whichever path is being handled, so measuring and estimating use one
// channel per segment for both paths.
uint16_t CWcdmaAgcV7Class::MaxUarfcn(uint32_t band, uint32_t segment) {
    if (segment >= kWcdmaRxSegments) {
        Fail(Qualified("GetMaxUarfcn").c_str(), 3000, ErrorDetailIndexOutOfRange("freq_idx"));
    }
    return MutableBlockV7(band, kWcdmaRxmPath).segments[segment].maxUarfcn;
}

// Returns the loss in 1/32 dB. The checks come before the lookup because segment and gain index
// the arrays directly.
int16_t CWcdmaAgcV7Class::BlockLoss(uint32_t band, uint32_t path, uint32_t powerMode,
                                    uint32_t segment, uint32_t gain) {
    if (segment >= kWcdmaRxSegments || gain >= kWcdmaV7Gains) {
        LogError(m_handleId,
                 "CWcdmaAgcV7Class::GetPathLoss() freq_idx(%u) >= %zu or gain_idx(%u) >= %u",
                 segment, kWcdmaRxSegments, gain, kWcdmaV7Gains);
        Fail(Qualified("GetPathLoss").c_str(), 3000,
             ErrorDetailIndexOutOfRange("freq_idx or gain_idx"));
    }
    if (powerMode >= kWcdmaV7PowerModes) {
        LogError(m_handleId,
                 "CWcdmaAgcV7Class::GetPathLoss band:%u LNA mode:%u Freq Idx:%u Gain Idx:%u",
                 band + 1, powerMode, segment, gain);
        Fail(Qualified("GetPathLoss").c_str(), 3000, "Unexpected lna mode");
    }
    const WcdmaRxPathLossSegmentV7& entry = MutableBlockV7(band, path).segments[segment];
    // The mode was checked above, so what is neither HPM nor LPM here must be TKM.
    const int16_t* losses = powerMode == kWcdmaPowerModeHpm   ? entry.hpm
                            : powerMode == kWcdmaPowerModeLpm ? entry.lpm
                                                              : entry.tkm;
    return losses[gain];
}

// The order of the steps matters: bad indexes fail first, a bypassed carkit then returns quietly,
// and the limits are checked last. A loss out of range on a bypassed path is therefore dropped
// without an error.
void CWcdmaAgcV7Class::SetBlockLoss(uint32_t band, uint32_t path, uint32_t powerMode,
                                    uint32_t segment, uint32_t gain, int32_t loss) {
    if (segment >= kWcdmaRxSegments || gain >= kWcdmaV7Gains) {
        Fail(Qualified("SetPathLoss").c_str(), 3000,
             ErrorDetailIndexOutOfRange("freq_idx or gain_idx"));
    }
    if (powerMode >= kWcdmaV7PowerModes) {
        LogError(m_handleId,
                 "CWcdmaAgcV7Class::SetPathLoss() Band:(%u) LNA mode:(%u) Freq Idx:(%u) Gain "
                 "Idx:(%u) Loss:(%d)",
                 band + 1, powerMode, segment, gain, loss);
        Fail(Qualified("SetPathLoss").c_str(), 3000, "Unexpected lna mode");
    }
    // A bypassed carkit keeps the losses the INI file gave.
    if (IsCarkitBypassed(band + 1, path == kWcdmaRxdPath ? 2 : 1)) {
        return;
    }
    // Checked before it is narrowed: a value out of range never wraps back into it.
    if (loss <= MIN_WCDMA_LOSS || loss >= MAX_WCDMA_LOSS) {
        LogError(m_handleId,
                 "CWcdmaAgcV7Class::SetPathLoss() Band(%u) path(%u) freq_idx(%u) LNA mode(%s G%u) "
                 "path loss over/under flow, %d <= %d or >= %d",
                 band + 1, path, segment, kPowerModeNames[powerMode], gain, loss, MIN_WCDMA_LOSS,
                 MAX_WCDMA_LOSS);
        Fail(Qualified("SetPathLoss").c_str(), 4000, "Path loss");
    }
    WcdmaRxPathLossSegmentV7& entry = MutableBlockV7(band, path).segments[segment];
    int16_t* losses = powerMode == kWcdmaPowerModeHpm   ? entry.hpm
                      : powerMode == kWcdmaPowerModeLpm ? entry.lpm
                                                        : entry.tkm;
    losses[gain] = static_cast<int16_t>(loss);
}

// ---- Measurement and estimation ----

void CWcdmaAgcV7Class::RunDutRssiCmd(uint32_t band, uint16_t uarfcn, uint32_t mode,
                                     int32_t* mainRssi, int32_t* rxdRssi) {
    const std::string operation = Qualified("RunDutRssiCmd");
    // The scope is given a pointer into `operation`, so the string is declared first and outlives
    // it.
    OperationScope scope(*this, operation.c_str());
    *mainRssi = 0;
    *rxdRssi = 0;
    Log(m_handleId, "CWcdmaAgcV7Class::RunDutRssiCmd(): Band:(%u), UARFCN:(%u), LNA mode:(%s)",
        band + 1, uarfcn, GetCalModeString(band, mode));
    const uint32_t powerMode = GetRxCalPwrMode(band, mode);
    const double power = GetCalModePower(band, mode);
    // The V7 selection names the power mode and the point's sequence.
    WcdmaGainSelectRequestV7 selection{};
    selection.antenna_path = kBothAntennas;
    selection.power_mode = static_cast<uint8_t>(powerMode);
    // The sequence is looked up by the point's number in the whole list, as the downlink power is.
    selection.rx_cal_sequency = m_calInfoV7[band].rxCalSequence[mode];
    // Back from dBm to the 1/32 dBm that the phone works in.
    selection.rx_dl_power = static_cast<int16_t>(ThirtySecondsOf(power));
    WcdmaGainSelectConfirm gains{};
    QueryGainFromTargetV7(m_handleId, selection, &gains);
    WcdmaRssiRequestV5 request{};
    // This flag knows two states, so LPM and TKM points both send 1. The selection above is where
    // the two are told apart.
    request.v3.lowPowerMode = powerMode == kWcdmaPowerModeHpm ? 0 : 1;
    request.v3.uarfcn = uarfcn;
    MeasureBothPaths(request, power, gains, mainRssi, rxdRssi);
}

// The diversity argument is left unnamed because EvaluateUnmeasuredLpmAndTkm works out for itself
// whether that path takes part.
void CWcdmaAgcV7Class::EvaluateUnmeasured(uint32_t band, uint32_t segments, bool) {
    Log(m_handleId, "CWcdmaAgcV7Class::StartLnaCalibration(): Evaluate unmeasured Lpm Result.");
    for (uint32_t f = 0; f < segments; ++f) {
        EvaluateUnmeasuredLpmAndTkm(band, f, MaxUarfcn(band, f));
    }
}

// Each estimate keeps the reference gain's distance from the high-power mode.
void CWcdmaAgcV7Class::EvaluateUnmeasuredLpmAndTkm(uint32_t band, uint32_t segment,
                                                   uint16_t uarfcn) {
    const bool rxd =
        IsBandSupported_RxD(m_handleId, band, GetConfiguredBandMask()) && IsRxdCheckEnabled();
    struct Estimation {
        uint32_t powerMode;
        uint32_t reference;
        std::initializer_list<uint32_t> targets;
        const char* name;
    };
    // Each row gives a power mode, the measured gain to go by, and the gains to derive from it,
    // counted from 0. If LPM gain 2 lies 1 dB from HPM gain 2, LPM gains 0 and 1 are placed 1 dB
    // from HPM gains 0 and 1. LPM stays first because the TKM pass copies an LPM loss at its end.
    const Estimation estimations[] = {{kWcdmaPowerModeLpm, 2, {0, 1}, "LPM"},
                                      {kWcdmaPowerModeTkm, 4, {0, 1, 2, 3, 5}, "TKM"}};
    char lead[32];
    std::snprintf(lead, sizeof lead, "     %9d", uarfcn);
    for (const Estimation& e : estimations) {
        // RefLoss stands twice for each path because LogEstimateRow prints the high-power loss in
        // dB and then raw.
        Log(m_handleId, "     %9s, %9s, %9s, %9s, %9s, %9s, %9s, %9s, %9s, %9s, %9s", "UARFCN",
            "Mode_M", "Mode_D", "RefLoss_M", "RefLoss_D", "RefLoss_M", "RefLoss_D", "Delta_M",
            "Delta_D", "Result_M", "Result_D");
        // Counting from one path to the other needs the diversity value to follow directly on the
        // main one.
        for (uint32_t path = kWcdmaRxmPath; path <= (rxd ? kWcdmaRxdPath : kWcdmaRxmPath); ++path) {
            // Derives and stores all targets of the row before they are logged, and gives the
            // distance that the log lines share.
            const int32_t delta =
                DeriveFromReference(band, path, segment, e.powerMode, e.reference, e.targets);
            for (const uint32_t target : e.targets) {
                // Shows the HPM loss of the target gain, not of the reference, because that is
                // what the distance is applied to.
                LogEstimateRow(lead, path == kWcdmaRxmPath, e.name + std::to_string(target),
                               BlockLoss(band, path, kWcdmaPowerModeHpm, segment, target), delta);
            }
            // TKM gain 6 takes the LPM loss of gain 6 as it is, without a distance. That LPM gain
            // is no target of the row above, so the copy is of what the block already held.
            if (e.powerMode == kWcdmaPowerModeTkm) {
                SetBlockLoss(band, path, kWcdmaPowerModeTkm, segment, 6,
                             BlockLoss(band, path, kWcdmaPowerModeLpm, segment, 6));
            }
        }
    }
}

// ---- Value check ----

// Every gain of every power mode, segment by segment.
void CWcdmaAgcV7Class::StartValueCheckByPath(uint32_t band, uint32_t path) {
    const bool rxd = path == kWcdmaRxdPath;
    const std::string name = Qualified("StartValueCheckByCalSequence");
    // The segment count comes from the main block for the diversity path too.
    for (uint32_t f = 0; f < GetRxChannelNum(band); ++f) {
        for (uint32_t powerMode = 0; powerMode < kWcdmaV7PowerModes; ++powerMode) {
            for (uint32_t g = 0; g < kWcdmaV7Gains; ++g) {
                // From 1/32 dB to dB: a stored 96 is checked as 3.0.
                const double loss = BlockLoss(band, path, powerMode, f, g) / 32.0;
                // Reported before it is checked, so the value that ends the check is in the report
                // as well. LPM gain 2 of the main path is named "AGC-Rx-MainPath-LNA(2)-LPM-Loss".
                ReportCheckRow(band, path, f,
                               std::string(rxd ? "AGC-Rx-DivPath-LNA(" : "AGC-Rx-MainPath-LNA(") +
                                   std::to_string(g) + ")-" + kPowerModeNames[powerMode] + "-Loss",
                               loss);
                // The first loss out of limits ends the check; later gains and segments get no
                // row.
                if (!CheckPathLoss(band, f, loss, path)) {
                    LogError(m_handleId, "%s() %s", name.c_str(), "path loss out of limits");
                    Fail(name.c_str(), 4000,
                         std::string(kPowerModeNames[powerMode]) + " path loss");
                }
            }
        }
    }
}

// ---- Initial values, the result file and the writes ----

bool CWcdmaAgcV7Class::ParseBlock(TIniFile* file, uint32_t band, uint32_t path, bool withLosses) {
    namespace rows = wcdma_rx_v3_rows;
    const std::string section = path == kWcdmaRxdPath ? DiversitySection(band) : MainSection(band);
    const char* name = section.c_str();
    Log(m_handleId, "CWcdmaAgcV7Class::ParsePathLossDataInitialValuesBySection() %s", name);
    if (file == nullptr || !file->SectionExists(name)) {
        Log(m_handleId, "INI Section [%s] not exists!", name);
        // Without an item mask the section is required and its absence is status 2000. With one,
        // as in an import, the caller gets false and the stored block is left alone.
        if (m_itemMask == 0) {
            Fail(Qualified("ParsePathLossDataInitialValuesBySection").c_str(), 2000,
                 ErrorDetailSection(name));
        }
        return false;
    }
    // Filled as a local block and stored in one step at the end, so a failure while reading leaves
    // the earlier block whole. Whatever the file does not give stays zero.
    WcdmaRxPathLossBlockV7 block{};
    block.band = static_cast<uint8_t>(band + 1);
    block.path = static_cast<uint8_t>(path);
    ConfigReader reader(file, m_errorStatus);
    const std::vector<double> offsets =
        reader.RealListOver(InSection(rows::kTemperatureOffsetV7, name), nullptr, 8,
                            rows::kTemperatureOffsetV7.defaultText);
    for (size_t k = 0; k < offsets.size() && k < 8; ++k) {
        // Values in the file are in dB and are kept in 1/32 dB: 1.5 becomes 48.
        block.temperatureOffset[k] = static_cast<int16_t>(ThirtySecondsOf(offsets[k]));
    }
    const std::vector<int32_t> uarfcns = reader.IntegerListOver(
        InSection(rows::kMaxUarfcn, name), nullptr, kWcdmaRxSegments, rows::kMaxUarfcn.defaultText);
    for (size_t f = 0; f < uarfcns.size() && f < kWcdmaRxSegments; ++f) {
        block.segments[f].maxUarfcn = static_cast<uint16_t>(uarfcns[f]);
    }
    // Without this part the new block's losses are zero, and measurement starts from those zeros.
    if (withLosses) {
        const ConfigRow* lossRows[kWcdmaV7PowerModes] = {&rows::kHpmLoss, &rows::kLpmLoss,
                                                         &rows::kTkmLoss};
        for (uint32_t powerMode = 0; powerMode < kWcdmaV7PowerModes; ++powerMode) {
            for (uint32_t g = 0; g < kWcdmaV7Gains; ++g) {
                // The rows in the file number the gains from 1, so gain index 0 reads row 1.
                const std::string number = std::to_string(g + 1);
                const std::vector<double> losses =
                    reader.RealListOver(InSection(*lossRows[powerMode], name), number.c_str(),
                                        kWcdmaRxSegments, lossRows[powerMode]->defaultText);
                // One row holds one gain across the segments, while the block is ordered by
                // segment first. Value f of the row therefore goes to segment f.
                for (size_t f = 0; f < losses.size() && f < kWcdmaRxSegments; ++f) {
                    WcdmaRxPathLossSegmentV7& entry = block.segments[f];
                    int16_t* target = powerMode == kWcdmaPowerModeHpm   ? entry.hpm
                                      : powerMode == kWcdmaPowerModeLpm ? entry.lpm
                                                                        : entry.tkm;
                    target[g] = static_cast<int16_t>(ThirtySecondsOf(losses[f]));
                }
            }
        }
    }
    MutableBlockV7(band, path) = block;
    return true;
}

// Writes a block into the section that ParseBlock reads for the same band and path. Without a file
// it logs the call and leaves.
void CWcdmaAgcV7Class::DumpBlock(TIniFile* file, uint32_t band, uint32_t path) {
    const std::string section = path == kWcdmaRxdPath ? DiversitySection(band) : MainSection(band);
    const char* name = section.c_str();
    Log(m_handleId, "CWcdmaAgcV7Class::DumpPathLossDataCalibrationDataBySection() %s", name);
    if (file == nullptr) {
        return;
    }
    const WcdmaRxPathLossBlockV7& block = BlockV7(band, path);
    const auto write = [&](const char* key, const std::string& value) {
        CheckCalibrationDataWritten(m_handleId, file->WriteString(name, key, value.c_str()), name);
    };
    write("Temperature Offset", DbList(block.temperatureOffset));
    std::string uarfcns;
    // Writes every segment's channel, the unused zeros included, so each value's place in the list
    // still names its segment.
    for (uint32_t f = 0; f < kWcdmaRxSegments; ++f) {
        uarfcns += (f == 0 ? "" : ",") + std::to_string(block.segments[f].maxUarfcn);
    }
    write("Max UARFCN", uarfcns);
    for (uint32_t g = 0; g < kWcdmaV7Gains; ++g) {
        for (uint32_t powerMode = 0; powerMode < kWcdmaV7PowerModes; ++powerMode) {
            // Gathers one gain across the segments, the reverse of what ParseBlock does with a
            // row.
            int16_t losses[kWcdmaRxSegments] = {};
            for (uint32_t f = 0; f < kWcdmaRxSegments; ++f) {
                const WcdmaRxPathLossSegmentV7& entry = block.segments[f];
                losses[f] = (powerMode == kWcdmaPowerModeHpm   ? entry.hpm
                             : powerMode == kWcdmaPowerModeLpm ? entry.lpm
                                                               : entry.tkm)[g];
            }
            // Keys number the gains from 1: LPM gain index 2 is written as "RX loss LPM G3".
            const std::string key =
                std::string("RX loss ") + kPowerModeNames[powerMode] + " G" + std::to_string(g + 1);
            write(key.c_str(), DbList(losses));
        }
    }
}

// Requests of eight blocks a path: a path with more bands goes on in the next request.
void CWcdmaAgcV7Class::WriteBlocks(uint8_t flag, const bool (&rxm)[kWcdmaBandCount],
                                   const bool (&rxd)[kWcdmaBandCount]) {
    const std::string operation = Qualified("WriteAgcNvramDataToTarget");
    OperationScope scope(*this, operation.c_str());
    // Each request is its own heap object, so a reference to one stays good when the vector grows.
    std::vector<std::unique_ptr<WcdmaRxTxCalibrationDataV7>> requests;
    const auto add = [&] {
        requests.push_back(std::make_unique<WcdmaRxTxCalibrationDataV7>());
        std::memset(requests.back().get(), 0, sizeof *requests.back());
        requests.back()->head.flag = flag;
    };
    // The request the next block of a path goes to: the first whose places of that path are
    // not all taken.
    std::size_t next[2] = {0, 0};
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        for (uint32_t path : {kWcdmaRxmPath, kWcdmaRxdPath}) {
            const bool main = path == kWcdmaRxmPath;
            if (!(main ? rxm : rxd)[band]) {
                continue;
            }
            Log(m_handleId, main ? V3Lines().composeRxm : V3Lines().composeRxd, band + 1);
            std::size_t& at = next[PathIndex(path)];
            // Each path moves on by itself, so the two can fill different requests. Ten main and
            // three diversity blocks make two requests: the first with eight main and three
            // diversity blocks, the second with the other two main ones.
            while (at < requests.size() &&
                   (main ? requests[at]->head.rxmCount : requests[at]->head.rxdCount) >=
                       kBlocksPerRequest) {
                ++at;
            }
            if (at == requests.size()) {
                add();
            }
            WcdmaRxTxCalibrationDataV7& into = *requests[at];
            uint8_t& count = main ? into.head.rxmCount : into.head.rxdCount;
            (main ? into.rxm : into.rxd)[count++] = BlockV7(band, path);
        }
    }
    // With no block to send, one request still goes out, carrying the flag and zero counts.
    if (requests.empty()) {
        add();
    }
    Log(m_handleId, "CWcdmaAgcV7Class::WriteAgcNvramDataToTarget()");
    // Sending starts when all requests are built, so a failure while filling them leaves the phone
    // untouched. A failure at a later request does not take back the earlier ones.
    for (const auto& each : requests) {
        Calls().QUOR_3Grf_SetRxTxCalibrationDataV7_r(static_cast<int>(m_handleId), kWriteTimeoutMs,
                                                     each.get());
    }
}

void CWcdmaAgcV7Class::PopulateInitialValues() {
    RunLoggingFailures(m_handleId, Qualified("PopulateInitialValues").c_str(), m_errorStatus, [&] {
        Log(m_handleId, "CWcdmaAgcV7Class::PopulateInitialValues()");
        TIniFile* ini = m_owner->GetIni();
        // Blocks parsed so far on each path, indexed by PathIndex.
        uint32_t counts[2] = {};
        for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
            if (!IsBandSupported(m_handleId, band, GetConfiguredBandMask())) {
                continue;
            }
            const bool rxd = IsBandSupported_RxD(m_handleId, band, GetConfiguredBandMask());
            for (uint32_t path : {kWcdmaRxmPath, kWcdmaRxdPath}) {
                if (path == kWcdmaRxdPath && !rxd) {
                    continue;
                }
                // The losses come from the file only where no calibration fills them.
                const bool withLosses = IsCarkitBypassed(band + 1, path == kWcdmaRxdPath ? 2 : 1) ||
                                        (path == kWcdmaRxdPath && !IsRxdCheckEnabled());
                ParseBlock(ini, band, path, withLosses);
                // Compares before it counts: eight blocks of a path pass and the ninth fails.
                if (counts[PathIndex(path)]++ >= kBlocksPerRequest) {
                    Fail(Qualified(path == kWcdmaRxdPath ? "ComposeAgcRxdNvramDataByBand"
                                                         : "ComposeAgcRxmNvramDataByBand")
                             .c_str(),
                         3000, ErrorDetailIndexOutOfRange("agc_data_idx"));
                }
            }
        }
    });
}

// Marks the paths of the configured bands. Diversity is marked just where the main path is, so no
// band is dumped or sent with its diversity block alone.
void CWcdmaAgcV7Class::UsedPaths(bool (&rxm)[kWcdmaBandCount], bool (&rxd)[kWcdmaBandCount]) {
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        rxm[band] = IsBandSupported(m_handleId, band, GetConfiguredBandMask());
        rxd[band] = rxm[band] && IsBandSupported_RxD(m_handleId, band, GetConfiguredBandMask());
    }
}

void CWcdmaAgcV7Class::DumpCalibrationData() {
    bool rxm[kWcdmaBandCount] = {};
    bool rxd[kWcdmaBandCount] = {};
    UsedPaths(rxm, rxd);
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        for (uint32_t path : {kWcdmaRxmPath, kWcdmaRxdPath}) {
            if ((path == kWcdmaRxmPath ? rxm : rxd)[band]) {
                DumpBlock(m_owner->GetCalibrationResult(), band, path);
            }
        }
    }
}

// Adds every used block to one record. It appends at the counts found in the record's head, so the
// caller must bring these in zeroed or matching the blocks already there.
void CWcdmaAgcV7Class::ComposeAgcNvramData(WcdmaRxTxCalibrationDataV7& record) {
    bool rxm[kWcdmaBandCount] = {};
    bool rxd[kWcdmaBandCount] = {};
    UsedPaths(rxm, rxd);
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        for (uint32_t path : {kWcdmaRxmPath, kWcdmaRxdPath}) {
            const bool main = path == kWcdmaRxmPath;
            if (!(main ? rxm : rxd)[band]) {
                continue;
            }
            const char* name =
                main ? "ComposeAgcRxmNvramDataByBand" : "ComposeAgcRxdNvramDataByBand";
            Log(m_handleId, main ? V3Lines().composeRxm : V3Lines().composeRxd, band + 1);
            uint8_t& count = main ? record.head.rxmCount : record.head.rxdCount;
            // A single record cannot go on in a second one, so a full path is an error here, where
            // WriteBlocks would open another request.
            if (count >= kBlocksPerRequest) {
                Log(m_handleId, main ? V3Lines().composeRxmOverflow : V3Lines().composeRxdOverflow,
                    count, kBlocksPerRequest);
                Fail(Qualified(name).c_str(), 3000, ErrorDetailIndexOutOfRange("agc_data_idx"));
            }
            (main ? record.rxm : record.rxd)[count++] = BlockV7(band, path);
        }
    }
}

void CWcdmaAgcV7Class::WriteCalibrationData() {
    RunLoggingFailures(m_handleId, Qualified("WriteCalibrationData").c_str(), m_errorStatus, [&] {
        Log(m_handleId, "CWcdmaAgcV7Class::WriteCalibrationData()");
        // The dump comes first, so the result file has the losses even when the phone write after
        // it fails.
        DumpCalibrationData();
        bool rxm[kWcdmaBandCount] = {};
        bool rxd[kWcdmaBandCount] = {};
        UsedPaths(rxm, rxd);
        WriteBlocks(1, rxm, rxd);
    });
}

// ---- Calibration-data operations ----

bool CWcdmaAgcV7Class::IsPhoneBand(uint32_t band) const {
    // Asks about the phone alone: the configured bands play no part in the calibration-data
    // operations.
    return IsBandSupported(m_handleId, band, kEveryPhoneBand);
}

// Runs a step and turns a thrown CQuorErrorStatus into false, so an operation can answer with a
// code. Exceptions of other types are not caught here.
bool CWcdmaAgcV7Class::Succeeded(const char* operation, const std::function<void()>& step) {
    try {
        RunLoggingFailures(m_handleId, Qualified(operation).c_str(), m_errorStatus, step);
        return true;
    } catch (const CQuorErrorStatus&) {
        return false;
    }
}

// Every band the phone supports, in requests of eight; each block returned goes to the band
// its first byte names, when that band was asked for.
void CWcdmaAgcV7Class::GetRxCalData(uint32_t path) {
    const std::string operation = Qualified("GetRxCalData");
    OperationScope scope(*this, operation.c_str());
    Log(m_handleId, "CWcdmaAgcV7Class::GetRxCalData");
    const bool main = path == kWcdmaRxmPath;
    std::vector<WcdmaRxTxReadRequestV7> requests;
    bool asked[kWcdmaBandCount] = {};
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        if (!IsPhoneBand(band)) {
            continue;
        }
        // A full last request, like an empty list, opens a new one. With eight places, twelve
        // bands make one request of eight and one of four.
        if (requests.empty() ||
            (main ? requests.back().rxmCount : requests.back().rxdCount) >= kWcdmaRxTxReadBandsV7) {
            requests.push_back(WcdmaRxTxReadRequestV7{});
        }
        // Taken after the push_back, which may move the requests and would leave an earlier
        // reference dangling.
        WcdmaRxTxReadRequestV7& request = requests.back();
        uint8_t& count = main ? request.rxmCount : request.rxdCount;
        (main ? request.rxmBands : request.rxdBands)[count++] = static_cast<uint8_t>(band + 1);
        asked[band] = true;
    }
    for (const WcdmaRxTxReadRequestV7& request : requests) {
        auto confirm = std::make_unique<WcdmaRxTxReadConfirmV7>();
        std::memset(confirm.get(), 0, sizeof *confirm);
        Calls().QUOR_3Grf_GetRxTxCalibrationDataV7_r(static_cast<int>(m_handleId), kReadTimeoutMs,
                                                     &request, confirm.get());
        // The count comes from the phone, so it is capped at the places the confirm has.
        const uint32_t count = std::min<uint32_t>(
            main ? confirm->head.rxmCount : confirm->head.rxdCount, kWcdmaRxTxReadBandsV7);
        for (uint32_t i = 0; i < count; ++i) {
            const WcdmaRxPathLossBlockV7& block = (main ? confirm->rxm : confirm->rxd)[i];
            // The tests run from left to right: the band must be known to be in 1 to
            // kWcdmaBandCount before band - 1 can index `asked`.
            if (block.band < 1 || block.band > kWcdmaBandCount || !asked[block.band - 1]) {
                LogWarning(m_handleId,
                           "CWcdmaAgcV7Class::GetRxCalData() block %u names band %u, not asked "
                           "for: skipped",
                           i, block.band);
                continue;
            }
            MutableBlockV7(block.band - 1u, path) = block;
            // Without this mark WriteCalDataEntry leaves the block out.
            m_held[block.band - 1u][PathIndex(path)] = true;
        }
    }
}

// Forgets earlier marks before it reads, so a later write does not take blocks of a previous read
// as new. Main and diversity are read separately, each when its bit is in the mask. Returns 0 on
// success and 1 on failure.
int32_t CWcdmaAgcV7Class::ReadFromTarget(void* mask) {
    m_itemMask = MaskOf(mask);
    Log(m_handleId, "CWcdmaAgcV7Class::ReadFromTarget==");
    std::memset(m_held, 0, sizeof m_held);
    const bool read = Succeeded("ReadFromTarget", [&] {
        if ((m_itemMask & kWcdmaRxmCalDataItem) != 0) {
            GetRxCalData(kWcdmaRxmPath);
        }
        if ((m_itemMask & kWcdmaRxdCalDataItem) != 0) {
            GetRxCalData(kWcdmaRxdPath);
        }
    });
    return read ? 0 : 1;
}

// Serves both the write to the phone and the export. It first picks the blocks that were asked for
// by the mask and are held, then sends them in requests or dumps them section by section. `file`
// is used just when `toFile` is set, so the phone write can pass null.
bool CWcdmaAgcV7Class::WriteCalDataEntry(TIniFile* file, bool toFile) {
    Log(m_handleId, "CWcdmaAgcV7Class::WriteCalibrationData()");
    bool rxm[kWcdmaBandCount] = {};
    bool rxd[kWcdmaBandCount] = {};
    bool any = false;
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        if (!IsPhoneBand(band)) {
            continue;
        }
        // Only a band whose data arrived: the others keep what the phone holds.
        rxm[band] = (m_itemMask & kWcdmaRxmCalDataItem) != 0 && m_held[band][0];
        rxd[band] = (m_itemMask & kWcdmaRxdCalDataItem) != 0 && m_held[band][1] &&
                    IsBandSupported_RxD(m_handleId, band, kEveryPhoneBand);
        any = any || rxm[band] || rxd[band];
    }
    // Mends zero tables overwriting the phone's: with no band read or imported nothing is
    // written, and the write or export fails rather than report a success that moved nothing.
    if (!any) {
        // The status is set before the return because WriteToTarget and ExportToFile throw
        // m_errorStatus when they get false.
        m_errorStatus.SetError(3000, "no calibration data available");
        LogError(m_handleId, "%s() %s", Qualified("WriteCalDataEntry").c_str(),
                 m_errorStatus.GetStatusText());
        return false;
    }
    return Succeeded("WriteCalDataEntry", [&] {
        if (!toFile) {
            WriteBlocks(1, rxm, rxd);
            return;
        }
        // A text call: an unknown chip is an empty name.
        const char* name = AnsweredCalls().QUOR_3Grf_GetRfChipName(static_cast<int>(m_handleId),
                                                                   WcdmaCapability().rfChipId);
        const std::string chip = name != nullptr ? name : "";
        for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
            for (uint32_t path : {kWcdmaRxmPath, kWcdmaRxdPath}) {
                if (!(path == kWcdmaRxmPath ? rxm : rxd)[band]) {
                    continue;
                }
                const std::string section =
                    path == kWcdmaRxdPath ? DiversitySection(band) : MainSection(band);
                // The chip name is put into each section beside its losses, ahead of the rows from
                // DumpBlock.
                CheckCalibrationDataWritten(
                    m_handleId, file->WriteString(section.c_str(), "RF Chip ID", chip.c_str()),
                    section.c_str());
                DumpBlock(file, band, path);
            }
        }
    });
}

// Needs a read or import on the same object beforehand, as just held blocks are sent. Failure
// comes out as a thrown status, not as a return code as in ReadFromTarget.
int32_t CWcdmaAgcV7Class::WriteToTarget(void* mask) {
    m_itemMask = MaskOf(mask);
    Log(m_handleId, "CWcdmaAgcV7Class::WriteToTarget");
    if (!WriteCalDataEntry(nullptr, false)) {
        throw m_errorStatus;
    }
    return 0;
}

int32_t CWcdmaAgcV7Class::ExportToFile(void* file, const char* mask) {
    m_itemMask = MaskOf(mask);
    m_calDataFile = static_cast<TIniFile*>(file);
    Log(m_handleId, "CWcdmaAgcV7Class::ExportToFile");
    if (m_calDataFile == nullptr) {
        // Without a file the dump would go nowhere.
        m_errorStatus.SetError(3000, ErrorDetailNullPointer("file").c_str());
        LogError(m_handleId, "%s () failed, empty input file", Qualified("ExportToFile").c_str());
        throw m_errorStatus;
    }
    if (!WriteCalDataEntry(m_calDataFile, true)) {
        throw m_errorStatus;
    }
    return 0;
}

int32_t CWcdmaAgcV7Class::ImportFromFile(void* file, const char* mask) {
    m_itemMask = MaskOf(mask);
    m_calDataFile = static_cast<TIniFile*>(file);
    Log(m_handleId, "CWcdmaAgcV7Class::ImportFromFile");
    std::memset(m_held, 0, sizeof m_held);
    // Tested after the marks are cleared and before anything is parsed: a refused file leaves the
    // blocks unchanged but nothing held.
    if (!IsSectionExist(file, mask)) {
        return 1;
    }
    // A band or path whose section the file lacks is no data: it keeps what the phone holds.
    const bool imported = Succeeded("ImportFromFile", [&] {
        for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
            if (!IsPhoneBand(band)) {
                continue;
            }
            if ((m_itemMask & kWcdmaRxmCalDataItem) != 0) {
                Log(m_handleId, "CWcdmaAgcV7Class::ImportFromFile RXM");
                // The mask is not zero here, so a missing section makes ParseBlock return false
                // and the band is simply not held.
                m_held[band][0] = ParseBlock(m_calDataFile, band, kWcdmaRxmPath, true);
            }
            if (IsBandSupported_RxD(m_handleId, band, kEveryPhoneBand) &&
                (m_itemMask & kWcdmaRxdCalDataItem) != 0) {
                Log(m_handleId, "CWcdmaAgcV7Class::ImportFromFile RXD");
                m_held[band][1] = ParseBlock(m_calDataFile, band, kWcdmaRxdPath, true);
            }
        }
    });
    // After a failure part way no mark is kept, so a half-imported set cannot be written to the
    // phone or exported.
    if (!imported) {
        std::memset(m_held, 0, sizeof m_held);
        return 1;
    }
    return 0;
}

bool CWcdmaAgcV7Class::IsSectionExist(void* file, const char* mask) {
    auto* ini = static_cast<TIniFile*>(file);
    if (ini == nullptr) {
        LogError(m_handleId, "%s () failed, empty input file", Qualified("IsSectionExist").c_str());
        return false;
    }
    const uint32_t items = MaskOf(mask);
    // The first band the phone supports decides; a phone without a band has no section.
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        if (IsPhoneBand(band)) {
            // A section counts just when its item is in the mask: a file with the main section
            // alone is refused for a diversity-only import.
            return (ini->SectionExists(MainSection(band).c_str()) &&
                    (items & kWcdmaRxmCalDataItem) != 0) ||
                   (ini->SectionExists(DiversitySection(band).c_str()) &&
                    (items & kWcdmaRxdCalDataItem) != 0);
        }
    }
    return false;
}

// A null `item`, like every value other than the main item, gets the diversity text. Each output
// pointer may be null and is then skipped. The texts are literals, so the caller has nothing to
// free.
int32_t CWcdmaAgcV7Class::GetCalDataItemInfo(const char** name, const char** category,
                                             const char** description, uint32_t* item) {
    const char* text = item != nullptr && *item == kWcdmaRxmCalDataItem ? "RX Path Loss"
                                                                        : "RX Diversity Path Loss";
    if (name != nullptr) {
        *name = text;
    }
    if (category != nullptr) {
        *category = "WCDMA";
    }
    if (description != nullptr) {
        *description = text;
    }
    return 0;
}

}  // namespace QUORCalibrationLibrary
