#include "items/gsm/gsm_agc_class.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "items/base/gsm/gsm_set_point.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "items/base/nvram_record_access.h"
#include "platform/sibling_calls.h"
#include "target/qualified_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

const char* const kGsmLnaModeNames[kGsmLnaModeCount] = {"INVALID",
                                                        "High",
                                                        "Middle",
                                                        "Low",
                                                        "Middle Sawless",
                                                        "W Coeff",
                                                        "eLNA High Sensitivity",
                                                        "eLNA Bypass Low Maxpin"};
const char* const kGsmRxLossSections[5] = {nullptr, "GSM850 Sub band, RX loss",
                                           "GSM900 Sub band, RX loss", "DCS1800 Sub band, RX loss",
                                           "PCS1900 Sub band, RX loss"};

namespace {

constexpr const char* kBandNames[5] = {"GSM450", "GSM850", "GSM900", "DCS1800", "PCS1900"};
constexpr const char kDisplayName[] = "[GSM AGC Calibration]";
constexpr unsigned int kPmTimeoutMs = 3000;
constexpr unsigned int kBandSelectTimeoutMs = 1000;
constexpr unsigned int kNvramTimeoutMs = 3000;
constexpr int kDefaultSetPoint = -35;

// Capability words (indexes of the calibration items) and bits.
constexpr uint32_t kMiddleLowLnaCalibration = 1u << 13;

constexpr const char kDefaultMaxList[] =
    "6.000,6.000,6.000,6.000,6.000,6.000,6.000,6.000,6.000,6.000,6.000,6.000";
constexpr const char kDefaultMinList[] =
    "-5.000,-5.000,-5.000,-5.000,-5.000,-5.000,-5.000,-5.000,-5.000,-5.000,-5.000,-5.000";
constexpr const char kDefaultLossList[] =
    "0.000,0.000,0.000,0.000,0.000,0.000,0.000,0.000,0.000,0.000,0.000,0.000";
constexpr const char* kDefaultMaxArfcn[5] = {
    nullptr, "128,150,170,190,210,230,251,-1,0,0,0,0", "25,50,75,100,124,975,1000,1023,-1,0,0,0",
    "512,560,600,640,680,720,760,800,840,885,-1,0", "512,540,580,620,660,700,740,780,810,-1,0,0"};

bool WordValid(uint16_t word) {
    return (word & 0x3u) == 0x3u;
}

const char* ModeName(uint32_t mode) {
    return mode < kGsmLnaModeCount ? kGsmLnaModeNames[mode] : kGsmLnaModeNames[0];
}

bool Inside(uint32_t band, uint32_t entry) {
    return band < kGsmRxPathLossBands && entry < kGsmAgcEntryCount;
}

// An empty file stands in for a run without the file: every key reads its default.
TIniFile& FileOrEmpty(TIniFile* file, TIniFile& empty) {
    return file != nullptr ? *file : empty;
}

}  // namespace

bool GsmAgcOffsetFromDb(double db, int8_t* offset) {
    const double eighths = std::trunc(db * 8.0);
    if (!(eighths >= -128.0 && eighths <= 127.0)) {
        return false;
    }
    *offset = static_cast<int8_t>(eighths);
    return true;
}

const char* GsmAgcDefaultMaxArfcnList(uint32_t band) {
    return band < 5 ? kDefaultMaxArfcn[band] : nullptr;
}

CGsmAgcClass::CGsmAgcClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : IGsmAgcInterface(owner, handleId, mostDerived) {
    m_startBanner = "-------------- GSM AGC start --------------";
    m_endBanner = "--------------- GSM AGC end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1216);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1218);
    m_displayName = kDisplayName;
    m_reportManager.SetReportSection(kDisplayName);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    m_reportManager.PrintReportTypeInformation();
    m_errorStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_FHC_DTS, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_FHC_DTS, MODE_INDEX_NONE);
}

CGsmAgcClass::~CGsmAgcClass() = default;

// Accessors.

uint16_t CGsmAgcClass::GetMaxArfcn(uint32_t band, uint32_t entry) {
    return Inside(band, entry) ? m_agcPathLoss.entry[band][entry].maxArfcn : kGsmAgcEndOfBand;
}

void CGsmAgcClass::SetMaxArfcn(uint32_t band, uint32_t entry, uint16_t value) {
    if (Inside(band, entry)) {
        m_agcPathLoss.entry[band][entry].maxArfcn = value;
    }
}

int8_t CGsmAgcClass::GetPathLoss(uint32_t band, uint32_t mode, uint32_t entry) {
    if (!Inside(band, entry)) {
        return 0;
    }
    switch (mode) {
        case kGsmLnaHigh:
            return m_agcPathLoss.entry[band][entry].gainOffset;
        case kGsmLnaMiddle:
            return m_lnaPathLoss.entry[band][entry].middle;
        case kGsmLnaLow:
            return m_lnaPathLoss.entry[band][entry].low;
        default:
            return 0;
    }
}

void CGsmAgcClass::SetPathLoss(uint32_t band, uint32_t mode, uint32_t entry, int8_t value) {
    if (!Inside(band, entry)) {
        return;
    }
    switch (mode) {
        case kGsmLnaHigh:
            m_agcPathLoss.entry[band][entry].gainOffset = value;
            break;
        case kGsmLnaMiddle:
            m_lnaPathLoss.entry[band][entry].middle = value;
            break;
        case kGsmLnaLow:
            m_lnaPathLoss.entry[band][entry].low = value;
            break;
        default:
            break;
    }
}

bool CGsmAgcClass::HoldsLnaMode(uint32_t mode) const {
    return mode >= kGsmLnaHigh && mode <= kGsmLnaLow;
}

int CGsmAgcClass::GetDspSetPoint(uint32_t band, uint32_t mode) {
    size_t item = 0;
    if (IsCapabilityBitSet(band)) {
        switch (mode) {
            case kGsmLnaHigh:
                item = kGgeItemElnaHighSp;
                break;
            case kGsmLnaMiddle:
                item = kGgeItemElnaMidSp;
                break;
            case kGsmLnaLow:
                item = kGgeItemElnaLowSp;
                break;
            case kGsmLnaMiddleSawless:
                item = kGgeItemElnaMidSawlessSp;
                break;
            case kGsmLnaElnaHighSensitivity:
                item = kGgeItemElnaHighSensitivitySp;
                break;
            case kGsmLnaElnaBypassLowMaxpin:
                item = kGgeItemElnaBypassLowMaxpinSp;
                break;
            default:
                return kDefaultSetPoint;
        }
    } else {
        switch (mode) {
            case kGsmLnaHigh:
                item = kGgeItemHighLnaSp;
                break;
            case kGsmLnaMiddle:
                item = kGgeItemMidLnaSp;
                break;
            case kGsmLnaLow:
                item = kGgeItemLowLnaSp;
                break;
            case kGsmLnaMiddleSawless:
                item = kGgeItemSawlessLnaSp;
                break;
            default:
                return kDefaultSetPoint;
        }
    }
    const uint16_t word = GgeItem(item);
    return WordValid(word) ? GsmSetPointOfWord(Id(), m_errorStatus, kGgeItemsQuery, word)
                           : kDefaultSetPoint;
}

double CGsmAgcClass::GetCellPower(uint32_t band, uint32_t mode) const {
    if (IsCapabilityBitSet(band)) {
        switch (mode) {
            case kGsmLnaHigh:
            case kGsmLnaMiddle:
            case kGsmLnaLow:
            case kGsmLnaMiddleSawless:
                return m_elnaCellPower[mode - 1];
            case kGsmLnaElnaHighSensitivity:
                return m_elnaCellPower[4];
            case kGsmLnaElnaBypassLowMaxpin:
                return m_elnaCellPower[5];
            default:
                return 0.0;
        }
    }
    return mode >= kGsmLnaHigh && mode <= kGsmLnaMiddleSawless ? m_cellPower[mode - 1] : 0.0;
}

double CGsmAgcClass::GetMaxLoss(uint32_t band, uint32_t mode, uint32_t entry) const {
    return Inside(band, entry) && mode < kGsmLnaModeCount ? m_maxLoss[band][mode][entry] : 0.0;
}

double CGsmAgcClass::GetMinLoss(uint32_t band, uint32_t mode, uint32_t entry) const {
    return Inside(band, entry) && mode < kGsmLnaModeCount ? m_minLoss[band][mode][entry] : 0.0;
}

uint32_t CGsmAgcClass::GetMaxLnaModeNum() {
    Log(Id(), "CGsmAgcClass::GetMaxLnaModeNum() %d", 4);
    return 4;
}

// Which modes are calibrated.

bool CGsmAgcClass::HasMiddleLowLnaCalibration() const {
    return HasCapabilityBits(kMiddleLowLnaCalibration);
}

bool CGsmAgcClass::ElnaBandRulesApply() const {
    const uint16_t word = GgeItem(kGgeItemRxPathloss);
    return WordValid(word) && (word & (1u << 7 | 1u << 8)) != 0;
}

bool CGsmAgcClass::IsBandEnabled(uint32_t band) const {
    return IsBandEnabledInHexMask(GetBankText(), band);
}

bool CGsmAgcClass::GsmLnaModeCalibrationIsNeed(uint32_t mode) {
    Log(Id(), "CGsmAgcClass::GsmLnaModeCalibrationIsNeed: %s mode", ModeName(mode));
    const uint16_t reduce = GgeItem(kGgeItemReduceRxLnaCal);
    const bool reduceValid = (reduce & 0x1u) != 0;
    // A mode shares the High result when the phone does not ask for its own calibration.
    auto shared = [&](uint32_t m) {
        if (reduceValid) {
            const uint32_t calibrateBit = m == kGsmLnaHigh ? 4 : m == kGsmLnaMiddle ? 3 : 2;
            return (reduce >> calibrateBit & 1u) == 0;
        }
        return m != kGsmLnaHigh && (GgeItem(kGgeItemAdjustableLnaModePathloss) & 0x1u) != 0;
    };
    switch (mode) {
        case kGsmLnaHigh:
            return !(HasMiddleLowLnaCalibration() && m_useCapabilityForLnaModes && reduceValid &&
                     (reduce >> 4 & 1u) == 0);
        case kGsmLnaMiddle:
        case kGsmLnaLow:
            if (!HasMiddleLowLnaCalibration()) {
                return false;
            }
            return !m_useCapabilityForLnaModes || !shared(mode);
        case kGsmLnaMiddleSawless: {
            const uint16_t rx = GgeItem(kGgeItemRxPathloss);
            return WordValid(rx) && (rx >> 5 & 1u) != 0 &&
                   GsmLnaModeCalibrationIsNeed(kGsmLnaMiddle);
        }
        case kGsmLnaWCoef:
            return false;
        default:
            return true;
    }
}

bool CGsmAgcClass::GsmElnaModeCalibrationIsNeedByBand(uint32_t mode, uint32_t band) {
    Log(Id(), "CGsmAgcClass::GsmElnaModeCalibrationIsNeedByBand: %s mode", ModeName(mode));
    switch (mode) {
        case kGsmLnaMiddleSawless:
            return !IsCapabilityBitSet(band);
        case kGsmLnaWCoef:
            return false;
        case kGsmLnaElnaHighSensitivity:
            return IsCapabilityBitSet(band);
        case kGsmLnaElnaBypassLowMaxpin:
            return IsCapabilityBitSet(band) && IsElnaBypassBitSet(band);
        default:
            return true;
    }
}

bool CGsmAgcClass::ModeAppliesToBand(uint32_t mode, uint32_t band) {
    // Mends eLNA modes measured on bands without the LNA when the path-loss word is not valid.
    const bool elnaMode = mode == kGsmLnaElnaHighSensitivity || mode == kGsmLnaElnaBypassLowMaxpin;
    if (!elnaMode && !ElnaBandRulesApply()) {
        return true;
    }
    return GsmElnaModeCalibrationIsNeedByBand(mode, band);
}

// Configuration and initial values.

void CGsmAgcClass::ReadLimitLists(TIniFile& cfg, uint32_t mode, const char* maxSuffix,
                                  const char* minSuffix, const char* maxDefault,
                                  const char* minDefault) {
    ConfigReader reader(&cfg, m_errorStatus);
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        const std::string name = kBandNames[band];
        double values[kGsmAgcEntryCount] = {};
        const std::vector<double> maxima = reader.RealList(
            gsm_rows::kRxLossLimits, (name + maxSuffix).c_str(), kGsmAgcEntryCount, maxDefault);
        std::copy(maxima.begin(), maxima.end(), values);
        std::memcpy(m_maxLoss[band][mode], values, sizeof values);
        double minima[kGsmAgcEntryCount] = {};
        const std::vector<double> minimaRead = reader.RealList(
            gsm_rows::kRxLossLimits, (name + minSuffix).c_str(), kGsmAgcEntryCount, minDefault);
        std::copy(minimaRead.begin(), minimaRead.end(), minima);
        std::memcpy(m_minLoss[band][mode], minima, sizeof minima);
    }
}

void CGsmAgcClass::ParseCalibrationConfig() {
    RunLoggingFailures(Id(), "CGsmAgcClass::ParseCalibrationConfig", m_errorStatus, [this] {
        Log(Id(), "CGsmAgcClass::ParseCalibrationConfig()");
        if (Owner().GetStartConfig().GGE_FHC() != 0) {
            Log(Id(), "FHC mode: get ue capability");
            GetAfcDac(Id());
        }
        TIniFile empty;
        TIniFile& cfg = FileOrEmpty(Owner().GetCfg(), empty);
        ReadLimitLists(cfg, kGsmLnaHigh, "_MAX_RX_LOSS", "_MIN_RX_LOSS", kDefaultMaxList,
                       kDefaultMinList);
        ReadLimitLists(cfg, kGsmLnaMiddle, "_MAX_RX_LOSS_MIDDLE", "_MIN_RX_LOSS_MIDDLE",
                       kDefaultMaxList, kDefaultMinList);
        ReadLimitLists(cfg, kGsmLnaLow, "_MAX_RX_LOSS_LOW", "_MIN_RX_LOSS_LOW", kDefaultMaxList,
                       kDefaultMinList);
        ReadLimitLists(cfg, kGsmLnaMiddleSawless, "_MAX_RX_LOSS_MIDDLE_SAWLESS",
                       "_MIN_RX_LOSS_MIDDLE_SAWLESS", kDefaultMaxList, kDefaultMinList);

        m_bankText = ReadGsmBandMaskText(&cfg, m_errorStatus);
        Log(Id(), "Frequency Bank = %s", m_bankText.c_str());

        ConfigReader reader(&cfg, m_errorStatus);
        const auto cell = [&reader](const char* key, double fallback) {
            return reader.Real(gsm_rows::kCellPower, key, fallback);
        };
        m_cellPower[0] = cell("P_DL", -60.0);
        m_cellPower[1] = cell("CELL_POWER_2G_LNA_MIDDLE", -45.0);
        m_cellPower[2] = cell("CELL_POWER_2G_LNA_LOW", -30.0);
        m_cellPower[3] = cell("CELL_POWER_2G_LNA_MIDDLE_SAWLESS", -45.0);
        m_elnaCellPower[0] = cell("P_DL_eLNA", -60.0);
        m_elnaCellPower[1] = cell("CELL_POWER_2G_LNA_MIDDLE_eLNA", -55.0);
        m_elnaCellPower[2] = cell("CELL_POWER_2G_LNA_LOW_eLNA", -36.0);
        m_elnaCellPower[3] = cell("CELL_POWER_2G_LNA_MIDDLE_SAWLESS_eLNA", -45.0);

        m_mPm = static_cast<uint8_t>(reader.Integer(gsm_rows::kRxMeasureRounds));
        m_nPm = static_cast<uint16_t>(reader.Integer(gsm_rows::kRxMeasureSamples));
        m_useCapabilityForLnaModes = reader.Text(gsm_rows::kUseHighModeResult) == "Y";
        m_csvLog = reader.Flag(gsm_rows::kCsvLog);
        m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, m_csvLog);
        m_reportManager.PrintReportTypeInformation();
    });
}

void CGsmAgcClass::ReadInitialPathLoss(const ModeKey* keys, size_t count, const char* method) {
    Log(Id(), "%s()", method);
    TIniFile empty;
    TIniFile& ini = FileOrEmpty(Owner().GetIni(), empty);
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        Owner().CheckIfUserTerminate();
        const char* section = kGsmRxLossSections[band];
        ConfigReader reader(&ini, m_errorStatus);
        int32_t arfcns[kGsmAgcEntryCount] = {};
        const std::vector<int32_t> arfcnsRead =
            reader.IntegerList(InSection(gsm_rows::kRxMaxArfcn, section), nullptr,
                               kGsmAgcEntryCount, kDefaultMaxArfcn[band]);
        std::copy(arfcnsRead.begin(), arfcnsRead.end(), arfcns);
        const auto n = static_cast<int>(arfcnsRead.size());
        for (int i = 0; i < n; ++i) {
            SetMaxArfcn(band, static_cast<uint32_t>(i), static_cast<uint16_t>(arfcns[i]));
        }
        for (size_t k = 0; k < count; ++k) {
            double values[kGsmAgcEntryCount] = {};
            const std::vector<double> losses =
                reader.RealList(InSection(gsm_rows::kRxLoss, section), keys[k].key,
                                kGsmAgcEntryCount, kDefaultLossList);
            std::copy(losses.begin(), losses.end(), values);
            for (int i = 0; i < n; ++i) {
                int8_t offset = 0;
                if (!GsmAgcOffsetFromDb(values[i], &offset)) {
                    // A value beyond a signed byte would wrap into its opposite sign.
                    Fail(2002, ErrorDetailSectionKeyword(section, keys[k].key));
                }
                SetPathLoss(band, keys[k].mode, static_cast<uint32_t>(i), offset);
            }
        }
        for (uint32_t i = static_cast<uint32_t>(n < 0 ? 0 : n); i < kGsmAgcEntryCount; ++i) {
            SetMaxArfcn(band, i, kGsmAgcEndOfBand);
            for (size_t k = 0; k < count; ++k) {
                SetPathLoss(band, keys[k].mode, i, 0);
            }
        }
    }
}

void CGsmAgcClass::PopulateInitialValues() {
    RunLoggingFailures(Id(), "CGsmAgcClass::PopulateInitialValues", m_errorStatus, [this] {
        static const ModeKey kKeys[] = {{kGsmLnaHigh, "RX loss"},
                                        {kGsmLnaMiddle, "RX loss middle"},
                                        {kGsmLnaLow, "RX loss low"},
                                        {kGsmLnaMiddleSawless, "RX loss middle TLF"}};
        ReadInitialPathLoss(kKeys, sizeof kKeys / sizeof kKeys[0],
                            "CGsmAgcClass::PopulateInitialValues");
        ReadNvramForPartialUpdate();
        WriteNvram(0);
    });
}

// The traditional procedure.

void CGsmAgcClass::StartCalibration() {
    const uint32_t maxMode = GetMaxLnaModeNum();
    for (uint32_t mode = kGsmLnaHigh; mode <= maxMode && mode < kGsmLnaModeCount; ++mode) {
        Owner().CheckIfUserTerminate();
        if (mode == kGsmLnaWCoef || !GsmLnaModeCalibrationIsNeed(mode)) {
            continue;
        }
        if (!HoldsLnaMode(mode)) {
            Log(Id(), "CGsmAgcClass::StartCalibration(): %s mode has no field in the table",
                ModeName(mode));
            continue;
        }
        Log(Id(),
            "=========== LNA %s Mode Trandional Calibration Start ===========", ModeName(mode));
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            Owner().CheckIfUserTerminate();
            if (!IsBandEnabled(band)) {
                continue;
            }
            if (!ModeAppliesToBand(mode, band)) {
                Log(Id(), "CGsmAgcClass::StartCalibration(): By pass %s mode [%s]", ModeName(mode),
                    kBandNames[band]);
                continue;
            }
            const double p = GetCellPower(band, mode);
            PrepareRxBand(band, p);
            for (uint32_t entry = 0; entry < kGsmAgcEntryCount; ++entry) {
                Owner().CheckIfUserTerminate();
                const uint16_t arfcn = GetMaxArfcn(band, entry);
                if (arfcn == kGsmAgcEndOfBand) {
                    break;
                }
                const double r = MeasureRssiByChannel(band, mode, entry);
                const double d = p - r;
                const int old = GetPathLoss(band, mode, entry);
                const double updated = old + d * 8.0;
                Log(Id(), "Arfcn = %d, Power Diff= %f (%f - %f)", arfcn, d, p, r);
                Log(Id(), "Arfcn = %d, Power gain_offset= %f (%d + %f)", arfcn, updated, old,
                    d * 8.0);
                if (!(updated > -128.0 && updated < 127.0)) {
                    LogError(Id(), "gain_offset overflow. It should be -128~127 ");
                    Fail(4000, std::string("gain_offset(") + ModeName(mode) + ")");
                }
                SetPathLoss(band, mode, entry, static_cast<int8_t>(std::trunc(updated)));
            }
        }
        Log(Id(), "=========== LNA %s Mode Trandional Calibration END ===========", ModeName(mode));
    }
}

void CGsmAgcClass::PrepareRxBand(uint32_t band, double cellPower) {
    Calls({RAT_INDEX_GSM, ITEM_INDEX_FHC, 5009}).VANTIX_GGE_AGC_PreSettings_r(Id(), cellPower);
    SwitchAndConfigRxPort(kGsmPathRx, band);
    Calls().QUOR_Rf_SelectFrequencyBand1900_Ex_r(static_cast<int>(Id()), kBandSelectTimeoutMs,
                                                 band == kGsmBandPcs1900 ? 1 : 0);
    Calls({RAT_INDEX_GSM, ITEM_INDEX_FHC, 5011}).VANTIX_GGE_AGC_ChangeCellBand_r(Id(), band);
}

double CGsmAgcClass::MeasureRssiByChannel(uint32_t band, uint32_t mode, uint32_t entry) {
    return MeasureRssiAt(band, mode, GetMaxArfcn(band, entry), m_mPm, m_nPm, nullptr);
}

double CGsmAgcClass::MeasureRssiAt(uint32_t band, uint32_t mode, uint16_t arfcn, uint8_t samples,
                                   uint16_t frames, const char* okFailure) {
    const int s = GetDspSetPoint(band, mode);
    const double p = GetCellPower(band, mode);
    const auto gain = static_cast<int16_t>(std::trunc((s - p) * 8.0));
    Calls({RAT_INDEX_GSM, ITEM_INDEX_FHC, 5011}).VANTIX_GGE_AGC_ChangeChannel_r(Id(), arfcn);
    const CQUORCalLibTargetGsmRfStopHelper rfStop(Id());
    const RfPmExReq request{arfcn, samples, 0, gain, frames};
    RfPmExCnf confirm{};
    confirm.ok = 0;
    const bool sawless = mode == kGsmLnaMiddleSawless;
    if (sawless) {
        Calls().QUOR_Rf_Sawless_Pm_r(static_cast<int>(Id()), kPmTimeoutMs, &request, &confirm);
    } else {
        Calls().QUOR_Rf_PmEx_r(static_cast<int>(Id()), kPmTimeoutMs, &request, &confirm);
    }
    if (confirm.ok != 1) {
        LogError(Id(), "FAIL RSSI: MF_rf_pm_cnf.ok != 1");
        Fail(4001, okFailure != nullptr ? okFailure
                   : sawless            ? "QUOR_Rf_Sawless_Pm_r() failed, rf_pm_cnf.ok != 1"
                                        : "QUOR_Rf_PmEx_r() failed, rf_pm_cnf.ok != 1");
    }
    const double rssi = confirm.rssi / 8.0;
    Log(Id(), " %s mode Set points: %d, RSSI: %.2f", ModeName(mode), s, rssi);
    return rssi;
}

void CGsmAgcClass::RefillPathlossByCapabilitySetting() {
    const uint16_t reduce = GgeItem(kGgeItemReduceRxLnaCal);
    uint32_t source = 0;
    std::vector<uint32_t> targets;
    if ((reduce & 0x1u) != 0 && HasMiddleLowLnaCalibration() && m_useCapabilityForLnaModes) {
        source = (reduce >> 8 & 1u) != 0   ? kGsmLnaHigh
                 : (reduce >> 7 & 1u) != 0 ? kGsmLnaMiddle
                 : (reduce >> 6 & 1u) != 0 ? kGsmLnaLow
                                           : kGsmLnaMiddle;
        if ((reduce >> 12 & 1u) != 0) {
            targets.push_back(kGsmLnaHigh);
        }
        if ((reduce >> 11 & 1u) != 0) {
            targets.push_back(kGsmLnaMiddle);
        }
        if ((reduce >> 10 & 1u) != 0) {
            targets.push_back(kGsmLnaLow);
        }
    } else if ((GgeItem(kGgeItemAdjustableLnaModePathloss) & 0x1u) != 0 &&
               HasMiddleLowLnaCalibration() && m_useCapabilityForLnaModes) {
        source = kGsmLnaHigh;
        targets = {kGsmLnaMiddle, kGsmLnaLow};
    }
    for (const uint32_t target : targets) {
        Log(Id(), "RefillPathlossByCapabilitySetting() %s -> %s", ModeName(source),
            ModeName(target));
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            for (uint32_t entry = 0; entry < kGsmAgcEntryCount; ++entry) {
                if (GetMaxArfcn(band, entry) == kGsmAgcEndOfBand) {
                    break;
                }
                SetPathLoss(band, target, entry, GetPathLoss(band, source, entry));
            }
        }
    }
}

void CGsmAgcClass::StartCheck() {
    CheckModes(kGsmLnaMiddleSawless, false,
               {"CGsmAgcClass::StartCheck: RSSI", "CGsmAgcClass::StartCheck(): By pass %s mode",
                "CGsmAgcClass::StartCheck"});
}

void CGsmAgcClass::CheckModes(uint32_t lastMode, bool elnaRules, const CheckLines& lines) {
    static const char* const kFailText[kGsmLnaModeCount] = {nullptr,
                                                            "pathloss(LNA: high)",
                                                            "pathloss(LNA: middle)",
                                                            "pathloss(LNA: low)",
                                                            "pathloss(LNA: sawless)",
                                                            nullptr,
                                                            "pathloss(LNA: high sensitivity)",
                                                            "pathloss(LNA: low paxpin)"};
    RefillPathlossByCapabilitySetting();
    Log(Id(), "%s", lines.heading);
    bool pass = true;
    bool middleLowHeading = false;
    for (uint32_t mode = kGsmLnaHigh; mode <= lastMode && mode < kGsmLnaModeCount; ++mode) {
        Owner().CheckIfUserTerminate();
        if (!HoldsLnaMode(mode)) {
            continue;
        }
        switch (mode) {
            case kGsmLnaHigh:
                AddReportLine("[AGC Calibration]");
                break;
            case kGsmLnaMiddle:
            case kGsmLnaLow:
                if (!HasMiddleLowLnaCalibration()) {
                    continue;
                }
                if (!middleLowHeading) {
                    AddReportLine("[AGC LNA middle/low Calibration]");
                    middleLowHeading = true;
                }
                break;
            case kGsmLnaMiddleSawless:
                if (!GsmLnaModeCalibrationIsNeed(mode)) {
                    continue;
                }
                AddReportLine("[AGC LNA middle sawless Calibration]");
                break;
            case kGsmLnaElnaHighSensitivity:
            case kGsmLnaElnaBypassLowMaxpin: {
                bool anyBand = false;
                for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
                    anyBand = GsmElnaModeCalibrationIsNeedByBand(mode, band) || anyBand;
                }
                if (!anyBand) {
                    Log(Id(), lines.bypassedMode, ModeName(mode));
                    continue;
                }
                AddReportLine(mode == kGsmLnaElnaHighSensitivity
                                  ? "[AGC eLNA high Calibration]"
                                  : "[AGC eLNA bypass low Calibration]");
                break;
            }
            default:
                continue;
        }
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            Owner().CheckIfUserTerminate();
            if (!IsBandEnabled(band) ||
                (elnaRules && !GsmElnaModeCalibrationIsNeedByBand(mode, band))) {
                continue;
            }
            char line[160];
            std::snprintf(line, sizeof line, "Band: (%s)", kBandNames[band]);
            AddReportLine(line);
            AddReportLine("Arfcn, Gain offset, MAX, MIN, Check Result");
            for (uint32_t entry = 0; entry < kGsmAgcEntryCount; ++entry) {
                const uint16_t arfcn = GetMaxArfcn(band, entry);
                if (arfcn == kGsmAgcEndOfBand) {
                    break;
                }
                const int g = GetPathLoss(band, mode, entry);
                const double max = m_maxLoss[band][mode][entry];
                const double min = m_minLoss[band][mode][entry];
                bool entryPass = false;
                if (elnaRules) {
                    m_reportManager.ResetProperties();
                    m_reportManager.SetProperty(REPORT_PROPERTY_RAT, "GSM");
                    m_reportManager.SetProperty(REPORT_PROPERTY_DL_CHANNEL,
                                                static_cast<int>(arfcn));
                    const std::string item =
                        std::string(kBandNames[band]) + "-AGC-LNA" + ModeName(mode) + "-GainOffset";
                    entryPass = m_reportManager.CheckAndReport(item.c_str(), "", g / 8.0, max, min);
                } else {
                    entryPass = min * 8.0 <= g && g <= max * 8.0;
                }
                pass = pass && entryPass;
                const char* verdict = entryPass ? "PASS" : "FAIL";
                Log(Id(), "%s: LNA mode = %s, Arfcn = %d, gain_offset = %.3f, MAX: %.3f, MIN: %.3f",
                    verdict, ModeName(mode), arfcn, g / 8.0, max, min);
                std::snprintf(line, sizeof line, "%d, %.3f, %.3f, %.3f, %s", arfcn, g / 8.0, max,
                              min, verdict);
                AddReportLine(line);
            }
        }
        if (!pass) {
            m_errorStatus.SetError(4000, kFailText[mode]);
            LogError(Id(), "%s() %s", lines.step, m_errorStatus.GetStatusText());
            throw m_errorStatus;
        }
    }
}

// Records, partial update and the calibration-data file.

uint32_t CGsmAgcClass::RecordLength(const char* lid) {
    unsigned int length = 0;
    Calls().QUOR_NVRAM_GetRecLen_r(static_cast<int>(Id()), lid, &length);
    return length;
}

void CGsmAgcClass::ReadRecordImage(const char* lid, std::vector<uint8_t>& image) {
    const uint32_t length = RecordLength(lid);
    std::vector<uint8_t> buffer(length, 0);
    const QUOR_RESULT result =
        ReadNvramRecord(Id(), lid, 1, buffer.data(), length, kNvramTimeoutMs);
    if (result != 0) {
        FailCommand("QUOR_NVRAM_4Bytes_LID_Read_Ex_r", result);
    }
    image = std::move(buffer);
}

void CGsmAgcClass::WriteRecordImage(const char* lid, const std::vector<uint8_t>& image) {
    uint8_t status = 0;
    const QUOR_RESULT result = SendNvramRecordWrite(
        Id(), lid, 1, image.data(), static_cast<uint32_t>(image.size()), kNvramTimeoutMs, &status);
    if (result != 0) {
        FailCommand("QUOR_NVRAM_4Bytes_LID_Write_Ex_r", result);
    }
    if (status != 0) {
        Fail(4001, "QUOR_NVRAM_4Bytes_LID_Write_Ex_r(), sNVRAM_WriteCnf.status != 0");
    }
}

void CGsmAgcClass::ReadNvramForPartialUpdate() {
    const int id = static_cast<int>(Id());
    Log(Id(), "CGsmAgcClass::ReadNvramForPartialUpdate");
    std::vector<uint8_t> image;
    ReadRecordImage(kAgcPathLossLid, image);
    GsmAgcPathLossTable agc{};
    Calls().QUOR_NVRAM_Decompose_agcPathLoss_r(id, &agc, image.data(),
                                               static_cast<unsigned int>(image.size()));
    m_agcRecord = std::move(image);
    m_nvAgcPathLoss = agc;
    m_lnaRecordRead = false;
    // A phone without the LNA record keeps only the AGC one; either answer is no failure.
    if (AnsweredCalls().QUOR_NVRAM_CheckLidExist_r(id, kLnaPathLossLid)) {
        ReadRecordImage(kLnaPathLossLid, image);
        GsmLnaPathLossTable lna{};
        Calls().QUOR_NVRAM_Decompose_lnaPathLoss_r(id, &lna, image.data(),
                                                   static_cast<unsigned int>(image.size()));
        m_lnaRecord = std::move(image);
        m_nvLnaPathLoss = lna;
        m_lnaRecordRead = true;
    }
    PartialUpdateByBandCalibrated();
}

void CGsmAgcClass::PartialUpdateByBandCalibrated() {
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (IsBandEnabled(band)) {
            continue;
        }
        LogPartialUpdate(band);
        // Middle and Low come back from the phone only when its record was read; the
        // database's answer is a yes or no, not a failure.
        const bool lnaKnown =
            m_lnaRecordRead && AnsweredCalls().QUOR_CheckLidExist(kLnaPathLossLid);
        for (uint32_t entry = 0; entry < kGsmAgcEntryCount; ++entry) {
            m_agcPathLoss.entry[band][entry].maxArfcn = m_nvAgcPathLoss.entry[band][entry].maxArfcn;
            m_agcPathLoss.entry[band][entry].gainOffset =
                m_nvAgcPathLoss.entry[band][entry].gainOffset;
            if (lnaKnown) {
                m_lnaPathLoss.entry[band][entry] = m_nvLnaPathLoss.entry[band][entry];
            }
        }
    }
}

void CGsmAgcClass::LogPartialUpdate(uint32_t band) const {
    Log(Id(), "CGsmAgcClass::PartialUpdateByBandCalibrated: Update Band %s From Nvram not INI",
        kBandNames[band]);
}

void CGsmAgcClass::WriteNvram(uint8_t) {
    const int id = static_cast<int>(Id());
    auto write = [&](const char* lid, std::vector<uint8_t>& image, auto compose) {
        const uint32_t length = RecordLength(lid);
        image.resize(length, 0);
        compose(image.data(), length);
        WriteRecordImage(lid, image);
    };
    write(kAgcPathLossLid, m_agcRecord, [&](unsigned char* buffer, unsigned int length) {
        Calls().QUOR_NVRAM_Compose_agcPathLoss_r(id, &m_agcPathLoss, buffer, length);
    });
    // The record's existence decides whether it is written; either answer is no failure.
    if (AnsweredCalls().QUOR_NVRAM_CheckLidExist_r(id, kLnaPathLossLid)) {
        write(kLnaPathLossLid, m_lnaRecord, [&](unsigned char* buffer, unsigned int length) {
            Calls().QUOR_NVRAM_Compose_lnaPathLoss_r(id, &m_lnaPathLoss, buffer, length);
        });
    }
}

void CGsmAgcClass::WriteResultSections(const ModeKey* keys, size_t count, int decimals) {
    TIniFile* file = Owner().GetCalibrationResult();
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band) || file == nullptr) {
            continue;
        }
        const char* section = kGsmRxLossSections[band];
        std::string arfcns;
        for (uint32_t i = 0; i < kGsmAgcFileEntryCount; ++i) {
            arfcns +=
                (i == 0 ? "" : ",") + std::to_string(static_cast<int16_t>(GetMaxArfcn(band, i)));
        }
        file->WriteString(section, "Max ARFCN", arfcns.c_str());
        for (size_t k = 0; k < count; ++k) {
            const uint32_t mode = keys[k].mode;
            if (mode == kGsmLnaMiddleSawless &&
                !(HoldsLnaMode(mode) && GsmLnaModeCalibrationIsNeed(mode))) {
                continue;
            }
            std::string values;
            for (uint32_t i = 0; i < kGsmAgcFileEntryCount; ++i) {
                char number[32];
                std::snprintf(number, sizeof number, "%.*f", decimals,
                              GetPathLoss(band, mode, i) / 8.0);
                values += (i == 0 ? "" : ",") + std::string(number);
            }
            file->WriteString(section, keys[k].key, values.c_str());
        }
        OutputRfChipId(file, section);
    }
}

void CGsmAgcClass::WriteCalibrationData() {
    RunLoggingFailures(Id(), "CGsmAgcClass::WriteCalibrationData", m_errorStatus, [this] {
        static const ModeKey kKeys[] = {{kGsmLnaHigh, "RX loss"},
                                        {kGsmLnaMiddle, "RX loss middle"},
                                        {kGsmLnaMiddleSawless, "RX loss middle TLF"},
                                        {kGsmLnaLow, "RX loss low"}};
        Log(Id(), "CGsmAgcClass::WriteCalibrationData()");
        WriteResultSections(kKeys, sizeof kKeys / sizeof kKeys[0], 3);
        WriteNvram(1);
    });
}

// Failures and report lines.

void CGsmAgcClass::FailCommand(const char* command, QUOR_RESULT result) {
    Fail(4001, ErrorDetailCommandErrorString(command, result, TargetErrorText(result)));
}

void CGsmAgcClass::Fail(int32_t code, const std::string& detail) {
    m_errorStatus.SetError(code, detail.c_str());
    LogError(Id(), "%s", m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

void CGsmAgcClass::AddReportLine(const std::string& line) {
    Owner().AddReportLine(kDisplayName, line);
}

}  // namespace QUORCalibrationLibrary
