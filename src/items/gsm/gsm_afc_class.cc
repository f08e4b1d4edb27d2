/*
 * Calibrates the GSM crystal from two frequency-error measurements, or from the result of a DTS
 * sequence, and passes the outcome on. ParseCalibrationConfig comes first, because the later steps
 * use the band, channel, DAC codes and limits it reads. m_afcDac, m_slopeInv, m_afcSlope and
 * m_initDacEstimate carry the result: StartCalibration or EvaluateCalibrationResult fills them,
 * StartCheck judges them and WriteCalibrationData stores them. ArrangeCalibrationPlan and
 * EvaluateCalibrationResult work as a pair around one DTS request and take the place of the
 * two-point measurement. Outside multi-mode AFC the write also hands the result to the RATs that
 * share the crystal.
 */
#include "items/gsm/gsm_afc_class.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/afc_slope.h"
#include "items/base/common_interface.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "items/base/gsm/gsm_set_point.h"
#include "items/base/reading_judgement.h"
#include "items/gsm/gsm_cap_id_class.h"
#include "platform/sibling_calls.h"
#include "target/capability_tests.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

// One log line per target RAT. SyncMultiRatAfcSharedCalibrationData gets the whole set, and the
// SyncAfcCalibrationDataTo methods here log the same texts, so both routes leave the same trace.
constexpr CrystalSharePushLines kPushLines = {
    "CGsmAfcClass::SyncAfcCalibrationDataToGge()", "CGsmAfcClass::SyncAfcCalibrationDataToWcdma()",
    "CGsmAfcClass::SyncAfcCalibrationDataToTdscdma()",
    "CGsmAfcClass::SyncAfcCalibrationDataToLte()", "CGsmAfcClass::SyncAfcCalibrationDataToC2k()"};

constexpr const char kAfcCalibrationSection[] = "AFC Calibration";
constexpr const char kAfcControlSection[] = "AFC control";
constexpr const char kMmrfAfcControlSection[] = "MMRF AFC control";
constexpr const char kAfcLid[] = "NVRAM_EF_L1_AFCDATA_LID";
constexpr const char kReportSection[] = "[GSM AFC Calibration]";
constexpr unsigned int kBandSelectTimeoutMs = 1000;
constexpr unsigned int kAfcTimeoutMs = 3000;
// Starting DAC and slope for a run without an initial-value file; PopulateInitialValues replaces
// both when there is one.
constexpr uint16_t kDefaultInitialValue = 4096;
constexpr double kDefaultSlope = 3.1415926;
constexpr int kDefaultSetPoint = -35;
// The slope inverse the item keeps: DAC steps per 4096 Hz, a signed 32-bit number.
constexpr ReadingRange kSlopeInverseRange{-2147483648.0, 2147483647.0, "DAC steps per 4096 Hz"};
// With this RF chip, SelectDacPair can place the two codes around m_crystalCalDac instead of
// taking a configured pair.
constexpr uint32_t kAd6548RfChip = 0x10000005;

// GSM calibration items of the capability record.

// Bits of multi_rat_afc_bitmap: bit 0 says the bitmap is valid.
constexpr uint32_t kBitmapWcdma = 3;
constexpr uint32_t kBitmapTdscdma = 4;
// Example: a bitmap of 0x21 has bits 0 and 5 set, so it is valid and names LTE alone among the
// RATs listed here.
constexpr uint32_t kBitmapLte = 5;
constexpr uint32_t kBitmapC2k = 7;

// The high-LNA set point of the capability when bits 0 and 1 say the item is valid; -35
// otherwise.
int HighModeSetPoint(uint32_t id, CQuorErrorStatus& status, uint16_t word) {
    // Both low bits must be set: a word ending in binary 01 or 10 gives the default, and its upper
    // bits are not looked at.
    return (word & 0x3u) == 0x3u ? GsmSetPointOfWord(id, status, kGgeItemsQuery, word)
                                 : kDefaultSetPoint;
}

// The expected gain of the AFC measurement, 1/8 dB.
int16_t AfcGain(int setPoint, double downlinkDbm) {
    // Example: a set point of -35 and a downlink of -60 dBm give 25 dB, sent as 200. The cast
    // drops any fraction below 1/8 dB.
    return static_cast<int16_t>((setPoint - downlinkDbm) * 8.0);
}

}  // namespace

// IMmrfCalibrationInterface and IGsmAfcInterface are virtual bases, so C++ runs these two
// initialisers only when this is the complete object. A derived class such as CGsmAfcKvrsoc1Class
// has to initialise both itself and passes false for mostDerived.
CGsmAfcClass::CGsmAfcClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : IMmrfCalibrationInterface(owner, 0),
      IGsmAfcInterface(owner, handleId, mostDerived),
      m_mmrfAfcMode(IsMmrfAfcSetGetSupported(*owner)),
      m_afcRecord(handleId, kAfcLid, ICommonInterface::m_errorStatus) {
    m_errorStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_AFC, MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_AFC, MODE_INDEX_NONE);
    ICommonInterface::m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1152);
    ICommonInterface::m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1156);
    m_startBanner = "-------------- GSM AFC start --------------";
    m_endBanner = "--------------- GSM AFC end ---------------";
    m_displayName = kReportSection;
    m_reportManager.SetReportSection(kReportSection);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    // Off only until ParseCalibrationConfig sets it from the CSV log flag of the configuration.
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
}

CGsmAfcClass::~CGsmAfcClass() = default;

// Derives the slope from the stored inverse, not from m_afcSlope, so callers see the slope the
// phone's whole-number inverse stands for: an inverse of 1365 gives 4096 / 1365 = 3.0007 even if
// 3.0 was measured. The helper gets the member's address because it can change a stored 0, so a
// call can alter m_slopeInv.
double CGsmAfcClass::GetSlope() {
    return AfcSlopeOfInverse(&m_slopeInv);
}

void CGsmAfcClass::SetSlope(double slope) {
    m_afcSlope = slope;
    // Rounding lets a slope from GetSlope() return to the inverse it came from: 4096 / 3.0007
    // lands next to 1365 and rounds to it, where truncation could lose one to floating-point
    // error. WriteCalibrationDataByInput depends on this round trip.
    m_slopeInv = RoundedAfcSlopeInverse(slope);
}

uint32_t CGsmAfcClass::GetTargetHandle() {
    return ICalibrationInterface::GetHandleId();
}

// A valid multi-mode capability settles the answer alone, and the GSM bitmap is then not read.
// Otherwise bit 0 and the RAT's own bit must both be set: 0x09 shares with WCDMA (bit 3), while
// 0x08 shares with nobody because bit 0 is clear.
bool CGsmAfcClass::SharesWith(bool mmrfShared, uint32_t bitmapBit) const {
    if (IsAfcCapabilityValid()) {
        return mmrfShared;
    }
    const uint16_t bitmap = GgeItem(kGgeItemMultiRatAfcBitmap);
    return (bitmap & 1u) != 0 && (bitmap >> bitmapBit & 1u) != 0;
}

bool CGsmAfcClass::NeedSyncToGge() {
    // GSM is the source of this result, so there is nothing to push back to it.
    return false;
}

bool CGsmAfcClass::NeedSyncToWcdma() {
    return SharesWith(IsWcdmaAfcShared(), kBitmapWcdma);
}

// Differs from the other RATs in having a second GSM source: without a valid multi-mode
// capability, either the bitmap or the co-crystal word is enough. The co-crystal word counts only
// with both low bits set, so 0x3 shares and 0x2 does not.
bool CGsmAfcClass::NeedSyncToTdscdma() {
    if (IsAfcCapabilityValid()) {
        return IsTdscdmaAfcShared();
    }
    // The false is never returned as the answer, since SharesWith uses it only with a valid
    // capability and that case has already returned.
    return SharesWith(false, kBitmapTdscdma) || (GgeItem(kGgeItemCoCrystal) & 0x3u) == 0x3u;
}

bool CGsmAfcClass::NeedSyncToLte() {
    return SharesWith(IsLteAfcShared(), kBitmapLte);
}

bool CGsmAfcClass::NeedSyncToC2k() {
    return SharesWith(IsC2kAfcShared(), kBitmapC2k);
}

// Reads the band before the channel, because the fallback channel is looked up by the band.
// Failures inside the lambda pass through RunLoggingFailures under this method's name.
void CGsmAfcClass::ParseCalibrationConfig() {
    const uint32_t id = GetTargetHandle();
    RunLoggingFailures(id, "CGsmAfcClass::ParseCalibrationConfig", m_errorStatus, [&] {
        Log(id, "CGsmAfcClass::ParseCalibrationConfig ()");
        // N_AFC, EXTRA_FB and the fine-sync count.
        IGsmAfcInterface::ParseCalibrationConfig();
        TIniFile* cfg = Owner().GetCfg();
        ConfigReader reader(cfg, m_errorStatus);
        const uint32_t afcBand = ReadGsmAfcBand(cfg, m_errorStatus, &m_afcBand);
        if (m_capIdItem != nullptr) {
            // The linked item has to parse its own configuration before it is asked for its
            // channel.
            m_capIdItem->ParseCalibrationConfig();
            m_afcArfcn = m_capIdItem->GetCrystalAfcArfcn();
        } else {
            m_afcArfcn = static_cast<int32_t>(ReadGsmAfcArfcn(reader, afcBand));
        }
        // Two pairs are read and kept side by side: m_dac1 and m_dac2 for a run without the CAP ID
        // item, the crystal pair for a run with it. The choice is made later, when the codes are
        // needed.
        m_dac1 = static_cast<uint16_t>(reader.Integer(gsm_rows::kAfcDac1));
        m_dac2 = static_cast<uint16_t>(reader.Integer(gsm_rows::kAfcDac2));
        m_crystalDac1 = static_cast<uint16_t>(reader.Integer(gsm_rows::kCrystalDac1));
        m_crystalDac2 = static_cast<uint16_t>(reader.Integer(gsm_rows::kCrystalDac2));
        m_maxInitAfcDac = reader.Integer(gsm_rows::kMaxInitAfcDac);
        m_minInitAfcDac = reader.Integer(gsm_rows::kMinInitAfcDac);
        // Inverted limits would make StartCheck fail for every value, so they are dealt with here,
        // while the configuration key is still known.
        RefuseMaximumBelowMinimum(reader, gsm_rows::kMaxInitAfcDac, nullptr, m_maxInitAfcDac,
                                  m_minInitAfcDac);
        m_maxAfcSlope = reader.Real(gsm_rows::kMaxAfcSlope);
        m_minAfcSlope = reader.Real(gsm_rows::kMinAfcSlope);
        RefuseMaximumBelowMinimum(reader, gsm_rows::kMaxAfcSlope, nullptr, m_maxAfcSlope,
                                  m_minAfcSlope);
        m_ad6548PreCal = reader.Flag(gsm_rows::kAd6548PreCal);
        // Centre code and the two distances from it, used by SelectDacPair when the
        // pre-calibration flag is set.
        m_crystalCalDac = static_cast<uint16_t>(reader.Integer(gsm_rows::kCrystalCalDac));
        m_crystalCalDacDisInc =
            static_cast<uint16_t>(reader.Integer(gsm_rows::kCrystalCalDacDisInc));
        m_crystalCalDacDisDec =
            static_cast<uint16_t>(reader.Integer(gsm_rows::kCrystalCalDacDisDec));
        if (Owner().GetStartConfig().Flag(START_FLAG_GGE_FHC)) {
            Log(id, "FHC mode: get ue capability");
            GetAfcDac(id);
        }
        // Inverted on purpose of use: true means the CAP ID item is switched off, which selects
        // the plain DAC pair.
        m_noCapIdItem = !Owner().GetStartConfig().Flag(START_FLAG_GGE_CAP_ID);
        ParseGsmCalibrationConfig(id, cfg);
        m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, reader.Flag(gsm_rows::kCsvLog));
        m_reportManager.PrintReportTypeInformation();
    });
}

void CGsmAfcClass::PopulateInitialValues() {
    const uint32_t id = GetTargetHandle();
    RunLoggingFailures(id, "CGsmAfcClass::PopulateInitialValues", m_errorStatus, [&] {
        Log(id, "CGsmAfcClass::PopulateInitialValues()");
        TIniFile* ini = Owner().GetIni();
        uint16_t initialValue = kDefaultInitialValue;
        double slope = kDefaultSlope;
        if (ini != nullptr) {
            // Multi-mode AFC alone is not enough: a file without the multi-mode section is read
            // through the GSM keys, so older layouts still supply values.
            if (m_mmrfAfcMode && ini->SectionExists(kMmrfAfcControlSection)) {
                ReadAfcInitValueAndSlope(*ini, &initialValue, &slope);
            } else {
                ConfigReader reader(ini, m_errorStatus);
                initialValue = static_cast<uint16_t>(reader.Integer(gsm_rows::kAfcInitialValue));
                slope = reader.Real(gsm_rows::kAfcSlope);
            }
        }
        SetInitDac(initialValue);
        // SetSlope is not used here because it rounds. The default slope of 3.1415926 gives
        // 1303.8, which is stored as 1303 by truncation and would be 1304 by rounding.
        m_afcSlope = slope;
        // A slope of 0 in the file has no inverse; the check rejects what follows from it.
        m_slopeInv = TruncatedAfcSlopeInverse(slope);
        // The phone receives the starting values before any measurement is made.
        WriteNvram();
    });
}

void CGsmAfcClass::StartCalibration() {
    Log(GetTargetHandle(), "CGsmAfcClass::StartCalibration()");
    // The scale must be set before the measurement, which divides by it to normalise the slope
    // inverse.
    m_bandFrequencyScale = GetGsmAfcFrequencyScale(ConvertGsmBandNameToEnum(m_afcBand.c_str()));
    TwoPointAfcCalibration();
}

// Three cases in order of priority: codes around the crystal calibration DAC, the plain pair, the
// crystal pair. With a centre of 4000, a decrease of 500 and an increase of 600, the first case
// gives 3500 and 4600. The sums are cut to 16 bits.
void CGsmAfcClass::SelectDacPair(uint16_t* dacLow, uint16_t* dacHigh) {
    const uint32_t id = GetTargetHandle();
    if (m_ggeCapability.rfChipId == kAd6548RfChip && !m_noCapIdItem && m_ad6548PreCal) {
        *dacLow = static_cast<uint16_t>(m_crystalCalDac - m_crystalCalDacDisDec);
        Log(id, " [Info]: assign the DAC value %d by (%d - %d)", *dacLow, m_crystalCalDac,
            m_crystalCalDacDisDec);
        *dacHigh = static_cast<uint16_t>(m_crystalCalDac + m_crystalCalDacDisInc);
        Log(id, " [Info]: assign the DAC value %d by (%d + %d)", *dacHigh, m_crystalCalDac,
            m_crystalCalDacDisInc);
    } else if (m_noCapIdItem) {
        *dacLow = m_dac1;
        *dacHigh = m_dac2;
    } else {
        *dacLow = m_crystalDac1;
        *dacHigh = m_crystalDac2;
    }
}

void CGsmAfcClass::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    // The error has to be set before the throw, because throw copies the status as it stands.
    m_errorStatus.SetError(4001, ErrorDetailCommand(command, result).c_str());
    throw m_errorStatus;
}

// The first flag only picks the log text; both measurements run the same way. The result is in Hz
// and not yet scaled to the reference band.
int32_t CGsmAfcClass::MeasureFrequencyError(uint16_t dac, int16_t gain, bool first) {
    const uint32_t id = GetTargetHandle();
    RfAfcExReq request{};
    request.arfcn = static_cast<uint16_t>(m_afcArfcn);
    // The cast keeps the 16 bits as they are, so a code above 32767 travels as a negative number.
    request.afcDac = static_cast<int16_t>(dac);
    request.gain = gain;
    request.testNumber = m_nAfc;
    RfAfcExCnf confirm{};
    Calls()
        .WithFailureLine(id, "AFC Fail")
        .QUOR_Rf_AFC_Ex_r(static_cast<int>(id), kAfcTimeoutMs, &request, &confirm);
    // Either sign of success is enough: a positive burst count or ok equal to 1. Only when both
    // are missing is the frequency error rejected and the run ended.
    if (confirm.fcbOkNumber <= 0 && confirm.ok != 1) {
        LogError(id,
                 first ? "QUOR_Rf_AFC_Ex_r() failed: DacValue[%d], Arfcn[%d]"
                       : "QUOR_Rf_AFC_Ex_r() failed: DacValu[%d], Arfcn[%d]",
                 dac, m_afcArfcn);
        const std::string detail = "QUOR_Rf_AFC_Ex_r with error. cnf.fcb_ok_number: " +
                                   std::to_string(confirm.fcbOkNumber) +
                                   ", cnf.ok: " + std::to_string(confirm.ok);
        m_errorStatus.SetError(4001, detail.c_str());
        throw m_errorStatus;
    }
    return confirm.frequencyErrorHz;
}

// Sets up the transmit port, the tester and the phone's band, in that order, then measures at both
// codes and draws a straight line through the two points. The DAC is where that line crosses zero
// error. m_bandFrequencyScale must already belong to the AFC band.
void CGsmAfcClass::TwoPointAfcCalibration() {
    const uint32_t id = GetTargetHandle();
    const uint32_t band = ConvertGsmBandNameToEnum(m_afcBand.c_str());
    const int setPoint = HighModeSetPoint(id, m_errorStatus, GgeItem(kGgeItemHighLnaSp));
    Log(id, " High MODE Set points: %d", setPoint);
    SwitchAndConfigTxPort(band);

    S_GGE_AFC_PRESETTING setting{};
    setting.band = static_cast<int32_t>(band);
    setting.arfcn = static_cast<uint32_t>(m_afcArfcn);
    setting.downlinkDbm = m_downlinkPower;
    setting.tsc = m_trainingSequence;
    Calls().VANTIX_GGE_AFC_PreSettings_r(static_cast<int>(id), &setting);

    // DCS1800 and PCS1900 use overlapping channel numbers, so the channel alone does not tell the
    // phone which band is meant.
    Calls().QUOR_Rf_SelectFrequencyBand1900_Ex_r(static_cast<int>(id), kBandSelectTimeoutMs,
                                                 band == kGsmBandPcs1900 ? 1 : 0);
    // A stop asked for by the user is honoured before the measurements start, and once more after
    // the result is worked out.
    Owner().CheckIfUserTerminate();

    uint16_t dacLow = 0;
    uint16_t dacHigh = 0;
    SelectDacPair(&dacLow, &dacHigh);
    const int16_t gain = AfcGain(setPoint, m_downlinkPower);
    const int32_t f1 = MeasureFrequencyError(dacLow, gain, true);
    Log(id, "i_FreqOffset1 = %d", f1);
    const int32_t f2 = MeasureFrequencyError(dacHigh, gain, false);
    Log(id, "i_FreqOffset2  = %d", f2);

    // Equal errors or equal DAC codes give no slope: the values stay ones the check rejects.
    const double dacSpan = static_cast<double>(dacHigh) - dacLow;
    // Low minus high, so the slope is positive when the error falls as the DAC rises. The init DAC
    // formula below counts on this sign.
    const double errorSpan = static_cast<double>(f1) - f2;
    // Results of an earlier run are cleared first, so whatever the branches below leave unset
    // reads as 0 and not as an old value.
    m_afcDac = 0;
    m_slopeInv = 0;
    m_afcSlope = 0.0;
    m_initDacEstimate.reset();
    if (dacSpan != 0.0 && errorSpan != 0.0) {
        // Example with scale 1: codes 4000 and 5000 with errors 1000 and -2000 Hz give 3000 / 1000
        // = 3 Hz per step, an inverse of 4096 / 3 = 1365 after truncation, and an initial DAC of
        // 4000 + 1000 / 3 = 4333.
        const double rawSlope = errorSpan / dacSpan;
        const double inverse = 4096.0 * dacSpan / errorSpan / m_bandFrequencyScale;
        const double initDac = dacLow + f1 / rawSlope;
        m_initDacEstimate = initDac;
        // Converting a double that int32_t cannot hold is undefined in C++, so a nearly flat line
        // leaves the inverse at 0.
        if (std::fabs(inverse) < 2147483647.0) {
            m_slopeInv = static_cast<int32_t>(inverse);
        }
        // The open lower bound of -1 fits truncation towards zero: -0.4 becomes code 0. An
        // estimate such as 70000 leaves the DAC at 0, and m_initDacEstimate keeps the real figure
        // for StartCheck.
        if (initDac > -1.0 && initDac < 65536.0) {
            m_afcDac = static_cast<int16_t>(static_cast<uint16_t>(initDac));
        }
        // Multiplied here while the inverse was divided, so that both describe the same normalised
        // crystal.
        m_afcSlope = rawSlope * m_bandFrequencyScale;
    }
    Log(id, "m_ui2Default_value = %d", GetInitDac());
    Log(id, "m_iSlope_inv = %d", m_slopeInv);
    Log(id, "f_Slope = %f", m_afcSlope);
    Owner().CheckIfUserTerminate();
}

namespace {

// The two band groups whose carriers one AFC step serves.
int AfcBandGroup(uint32_t band) {
    // Group 0 stands for a band that is neither low nor high. Callers must reject it before
    // comparing groups, or two unknown bands would count as a match.
    if (band == kGsmBand850 || band == kGsmBand900) {
        return 1;
    }
    return band == kGsmBandDcs1800 || band == kGsmBandPcs1900 ? 2 : 0;
}

}  // namespace

// Adds one rough-sync step and the AFC request, at most once per request: the first band of the
// matching group sets afc_cal, and later calls return at once. It throws when the step list is
// full or the channel has no carrier frequency in the AFC band.
void CGsmAfcClass::ArrangeCalibrationPlan(uint32_t band, DtsEqList* plan, RF_DTS_REQ* request,
                                          uint32_t* stepCount, uint32_t*) {
    const uint32_t id = GetTargetHandle();
    Log(id, "CGsmAfcClass::ArrangeCalibrationPlan()");
    const uint32_t afcBand = ConvertGsmBandNameToEnum(m_afcBand.c_str());
    if (request->afc_cal == 1 || AfcBandGroup(band) == 0 ||
        AfcBandGroup(band) != AfcBandGroup(afcBand)) {
        return;
    }
    const uint32_t step = *stepCount;
    if (step >= kDtsEqSteps) {
        LogError(id, "CGsmAfcClass::ArrangeCalibrationPlan() step %u beyond the list", step);
        m_errorStatus.SetError(1002, ErrorDetailIndexOutOfRange("DtsEqList").c_str());
        throw m_errorStatus;
    }
    double downlinkMHz = 0.0;
    if (GetGsmCarrierFrequency(afcBand, static_cast<uint32_t>(m_afcArfcn), true, &downlinkMHz,
                               id) != 0) {
        m_errorStatus.SetError(
            1002, ErrorDetailSectionKeyword(kAfcCalibrationSection, "AFC_ARFCN").c_str());
        throw m_errorStatus;
    }
    // The list bound and the carrier have both been checked by now, so those two failures leave
    // the caller's plan and step count untouched.
    plan->type[step] = kDtsStepRoughSync;
    // Two frames for each measurement and each extra burst: 10 measurements and 2 extra give 24
    // frames.
    plan->frame_cnt[step] = 2u * (m_nAfc + m_extraFb);
    plan->power_dbm[step] = m_downlinkPower;
    // The earlier steps move to the AFC carrier too: the phone synchronises there.
    for (uint32_t j = 0; j <= step; ++j) {
        plan->freq_mhz[j] = downlinkMHz;
        plan->band[j] = static_cast<uint8_t>(afcBand);
    }
    plan->afc_flag = 1;
    *stepCount = step + 1;

    uint16_t dacLow = 0;
    uint16_t dacHigh = 0;
    if (m_noCapIdItem) {
        dacLow = m_dac1;
        dacHigh = m_dac2;
    } else {
        dacLow = m_crystalDac1;
        dacHigh = m_crystalDac2;
    }
    const int setPoint = HighModeSetPoint(id, m_errorStatus, GgeItem(kGgeItemHighLnaSp));
    Log(id, " High MODE Set points: %d", setPoint);
    DtsAfcDss& dss = request->AfcDSS;
    // Marks the request as carrying AFC. It blocks a second arrangement above and tells
    // EvaluateCalibrationResult that there is a result to read.
    request->afc_cal = 1;
    // In 1/8 dBm, the same unit as the gain: -60 dBm is sent as -480.
    dss.dl_power = static_cast<int16_t>(m_downlinkPower * 8.0);
    dss.band = afcBand;
    dss.arfcn = static_cast<uint16_t>(m_afcArfcn);
    dss.afc_dac[0] = dacLow;
    dss.afc_dac[1] = dacHigh;
    // The first two entries hold the pair; the rest are marked unused so that no leftover code is
    // taken for a third one.
    for (size_t k = 2; k < kDtsAfcDacListSize; ++k) {
        dss.afc_dac[k] = kDtsUnusedAfcDac;
    }
    dss.gain = AfcGain(setPoint, m_downlinkPower);
    dss.afc_count = m_nAfc;
    dss.two_dac_list = 1;
}

// Takes the phone's finished result instead of computing one from two points. A request without
// AFC returns early and leaves the stored values alone.
void CGsmAfcClass::EvaluateCalibrationResult(const RF_DTS_REQ* request, const RF_DTS_CNF* confirm) {
    if (request->afc_cal == 0) {
        return;
    }
    const uint32_t id = GetTargetHandle();
    // The band comes from the request that was sent, so the scale fits the carrier that was
    // measured.
    m_bandFrequencyScale = GetGsmAfcFrequencyScale(request->AfcDSS.band);
    Log(id, "\n ********* CGsmAfcClass::EvaluateCalibrationResult *********");
    const DtsMeasurementInfo& info = confirm->DTSMInfo;
    Log(id, " DTSMInfo:freq_offset = %d", info.freq_offset);
    Log(id, " DTSMInfo:afc_dac = %d", info.afc_dac);
    Log(id, " DTSMInfo:arfcn = %d", info.arfcn);
    Log(id, " DTSMInfo:repeat_index = %d", info.repeat_index);
    Log(id, " DTSMInfo:state = %d", info.state);
    Log(id, " DTSMInfo:afc_dac_index = %d", info.afc_dac_index);
    Log(id, " DTSMInfo:sb_okay_cnt = %d", info.sb_okay_cnt);
    Log(id, " DTSMInfo:sb_fail_cnt = %d", info.sb_fail_cnt);
    Log(id, " DTSMInfo:fb_fail_cnt = %d", info.fb_fail_cnt);
    // Only 1 is a measured result.
    if (confirm->AfcResult.ok != 1) {
        Log(id, " FAIL: AFC Calibration failed");
        m_errorStatus.SetError(4001,
                               ErrorDetailCommand("RF_DTS_CNF", confirm->AfcResult.ok).c_str());
        throw m_errorStatus;
    }
    SetInitDac(confirm->AfcResult.init_dac);
    // No two-point estimate belongs to this result; one left from an earlier run would make
    // StartCheck judge the wrong number.
    m_initDacEstimate.reset();
    // The band's scale can carry the phone's 32-bit inverse past what 32 bits hold.
    m_slopeInv = static_cast<int32_t>(
        JudgePhoneReading(id, m_errorStatus, "RF_DTS_CNF",
                          confirm->AfcResult.slope_inv / m_bandFrequencyScale, kSlopeInverseRange));
    // A slope inverse of 0 gives no slope; the check rejects what stays.
    m_afcSlope = m_slopeInv != 0 ? 4096.0 / m_slopeInv : 0.0;
    Log(id, "f_Slope = %f m_ui2Default_value = %d", m_afcSlope, GetInitDac());
}

// Judges the DAC and the slope separately and reports both before it throws, so a failed run still
// shows the two values with their limits. Both ends of each range count as a pass.
void CGsmAfcClass::StartCheck() {
    const uint32_t id = GetTargetHandle();
    Log(id, "CGsmAfcClass::StartCheck()");
    // An estimate the DAC could not hold is judged and shown as it was, not as the 0 it left.
    int dac = GetInitDac();
    if (m_initDacEstimate && std::trunc(*m_initDacEstimate) != dac) {
        // The clamp comes before the cast because an estimate beyond 32 bits could not be
        // converted to int. An estimate of 70000.4 is shown as 70000, and -0.4 truncates to 0 and
        // needs no replacement.
        dac = static_cast<int>(
            std::clamp(std::trunc(*m_initDacEstimate), -2147483648.0, 2147483647.0));
    }
    const bool dacOk = m_minInitAfcDac <= dac && dac <= m_maxInitAfcDac;
    const bool slopeOk = m_minAfcSlope <= m_afcSlope && m_afcSlope <= m_maxAfcSlope;

    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(0, "GSM");
    m_reportManager.CheckAndReport("AFC-DAC", "", dac, m_maxInitAfcDac, m_minInitAfcDac);
    m_reportManager.CheckAndReport("AFC-Slope", "", m_afcSlope, m_maxAfcSlope, m_minAfcSlope);

    IItemHandle& owner = Owner();
    owner.ReportLine("", "[AFC Calibration]");
    owner.ReportLine("", "%10s, %10s, %10s, %10s", "Init DAC", "MIN DAC", "MAX DAC",
                     "Check Result");
    owner.ReportLine("", "%10d, %10d, %10d, %10s", dac, m_minInitAfcDac, m_maxInitAfcDac,
                     dacOk ? "PASS" : "FAIL");
    owner.ReportLine("", "%10s, %10s, %10s, %10s", "Slope", "MIN Slope", "MAX Slope",
                     "Check Result");
    owner.ReportLine("", "%10f, %10f, %10f, %10s", m_afcSlope, m_minAfcSlope, m_maxAfcSlope,
                     slopeOk ? "PASS" : "FAIL");
    if (dacOk && slopeOk) {
        return;
    }
    if (!dacOk) {
        LogError(id, "Init Dac: %d (Out of range, Min: %d, Max: %d)", dac, m_minInitAfcDac,
                 m_maxInitAfcDac);
    }
    if (!slopeOk) {
        LogError(id, "Slope: %f (Out of range, Min: %f, Max: %f)", m_afcSlope, m_minAfcSlope,
                 m_maxAfcSlope);
    }
    // The error names what failed: DAC, slope or both.
    m_errorStatus.SetError(4000, !slopeOk ? (!dacOk ? "Init Dac/Slope" : "Slope") : "Init Dac");
    throw m_errorStatus;
}

// Stores GSM's own copy first and shares afterwards, so the other RATs receive the values as they
// were stored.
void CGsmAfcClass::WriteCalibrationData() {
    const uint32_t id = GetTargetHandle();
    RunLoggingFailures(id, "CGsmAfcClass::WriteCalibrationData", m_errorStatus, [&] {
        Log(id, "CGsmAfcClass::WriteCalibrationData()");
        WriteCalibrationDataByInput(GetInitDac(), GetSlope());
        // In multi-mode AFC mode the result sits in the setting every RAT reads.
        if (!m_mmrfAfcMode) {
            SyncMultiRatAfcSharedCalibrationData(
                {RAT_INDEX_GSM, &kPushLines, &Owner(), id, &m_errorStatus, nullptr}, GetInitDac(),
                GetSlope());
        }
        Log(id, "GSM AFC is done.");
    });
}

void CGsmAfcClass::SyncAfcCalibrationDataToGge() {
    Log(GetTargetHandle(), "%s", kPushLines.gge);
}

void CGsmAfcClass::SyncAfcCalibrationDataToWcdma() {
    PushResultTo(RAT_INDEX_WCDMA, kPushLines.wcdma);
}

void CGsmAfcClass::SyncAfcCalibrationDataToTdscdma() {
    PushResultTo(RAT_INDEX_TDSCDMA, kPushLines.tdscdma);
}

void CGsmAfcClass::SyncAfcCalibrationDataToLte() {
    PushResultTo(RAT_INDEX_LTE, kPushLines.lte);
}

void CGsmAfcClass::SyncAfcCalibrationDataToC2k() {
    PushResultTo(RAT_INDEX_C2K, kPushLines.c2k);
}

// Common route of the four pushes to other RATs. It sends the slope derived from the inverse, as
// the GSM write does.
void CGsmAfcClass::PushResultTo(E_RAT_INDEX_T rat, const char* line) {
    const uint32_t id = GetTargetHandle();
    Log(id, "%s", line);
    WriteAfcResultToRat(rat, &Owner(), id, GetInitDac(), GetSlope(), m_errorStatus);
}

// Updates the members before writing, then reads them back through the getters, so the file and
// the phone get the same values. Without a calibration-data file only the phone is written.
void CGsmAfcClass::WriteCalibrationDataByInput(uint16_t initDac, double slope) {
    Log(GetTargetHandle(), "CGsmAfcClass::WriteCalibrationDataByInput(): AFC DAC, slope (%d, %f)",
        initDac, slope);
    SetInitDac(initDac);
    SetSlope(slope);
    if (TIniFile* file = Owner().GetCalibrationResult()) {
        // Multi-mode AFC has its own section and writer; the plain GSM section is left alone in
        // that mode.
        if (m_mmrfAfcMode) {
            CheckCalibrationDataWritten(GetTargetHandle(),
                                        WriteAfcInitValueAndSlope(*file, GetInitDac(), GetSlope()),
                                        "MMRF AFC control");
        } else {
            CheckCalibrationDataWritten(
                GetTargetHandle(),
                file->WriteInteger(kAfcControlSection, "Initial value", GetInitDac()),
                kAfcControlSection);
            CheckCalibrationDataWritten(
                GetTargetHandle(), file->WriteFloat(kAfcControlSection, "Slope", GetSlope(), -1),
                kAfcControlSection);
            OutputRfChipId(kAfcControlSection);
        }
    }
    WriteNvram();
}

// Writes to one place only, the multi-mode setting or the GSM record, chosen by m_mmrfAfcMode. It
// takes what the members hold and does no range check of its own.
void CGsmAfcClass::WriteNvram() {
    const uint32_t id = GetTargetHandle();
    Log(id, "CGsmAfcClass::WriteNvram() %s", kAfcLid);
    if (m_mmrfAfcMode) {
        SetTargetAfcDacAndSlope(GetInitDac(), static_cast<uint32_t>(m_slopeInv));
    } else {
        // SetField takes an address and a size, so the 16-bit value needs a local of exactly that
        // type; m_slopeInv can be passed directly.
        const uint16_t dac = GetInitDac();
        m_afcRecord.SetField("dacValue", &dac, sizeof dac);
        m_afcRecord.SetField("slopeInv", &m_slopeInv, sizeof m_slopeInv);
        m_afcRecord.Write();
    }
    // A return of 0 is only logged as a warning: the write above has been made and the item
    // carries on.
    if (SetAfcDac(id) == 0) {
        LogWarning(id, "CGsmAfcClass::WriteNvram() the handle kept its AFC DAC");
    }
}

}  // namespace QUORCalibrationLibrary
