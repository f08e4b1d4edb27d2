/*
 * Calibrates the GSM receive W coefficients by having the phone measure chosen channels, then
 * reading back the values it computed. ParseCalibrationConfig has to run first: it sets the mode
 * index, the band mask text, the cell powers and the enable flag that the measuring steps depend
 * on. StartCalibration measures the enabled bands, StartCheck reads the coefficients and starts
 * the retry rounds when it finds an invalid one, and WriteCalibrationData reads them again, fits
 * them to the mode and stores them. PopulateInitialValues instead loads values from the INI and
 * sends them down the same write path. The mode index decides which points are measured, judged
 * and kept, and m_coefficients carries the values between reading and writing.
 */
#include "items/gsm/gsm_agc_w_coef_class.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>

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

namespace {

constexpr const char kClass[] = "QUORCalibrationLibrary::CGsmAgcWCoefClass";
constexpr unsigned int kGetSpecialCoefTimeoutMs = 1000;
constexpr unsigned int kSetWCoefTimeoutMs = 5000;
constexpr unsigned int kCommandTimeoutMs = 3000;
constexpr unsigned int kNvramReadTimeoutMs = 5000;
constexpr uint32_t kWCoefCapabilityItem = 9;
constexpr uint32_t kElnaBandItem = 37;
constexpr uint32_t kElnaSetPointItem = 41;
constexpr uint32_t kGl1CommandItem = 48;
constexpr int32_t kDefaultSetPoint = -37;
// Marks a W index that has no measured point in a mode. Callers test for it before they use the
// value as an array index.
constexpr int16_t kNoPoint = -1;

// The point measured for each W index, by mode index 0 to 4.
constexpr int16_t kModeRows[5][kWCoefMeasuredPoints] = {
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 1, -1, -1, -1, 5, -1, -1, -1, -1, -1, -1, 12, -1, -1, -1},
    {0, 1, 5, 5, 5, 5, 5, 5, 5, 5, 12, 12, 12, 12, 12, 12},
    {0, 1, 3, 3, 3, 5, 5, 8, 8, 8, 10, 10, 12, 12, 14, 14},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};
// Both legacy tables are indexed by band, so entry 0 is a filler for the band below GSM850.
constexpr uint16_t kLegacyMidChannel[kGsmBandCount] = {0, 189, 36, 698, 661};
constexpr uint16_t kNegativeIfLegacy[kGsmBandCount] = {38, 203, 38, 684, 677};

// Maps a W index to the index whose measurement it takes. In rows 1 to 4 a point that is used maps
// to itself, and WriteCalibrationData relies on that. The legacy mode index 5 lies outside the
// table and gives kNoPoint.
int16_t ModePoint(int32_t modeIndex, size_t index) {
    if (modeIndex < 0 || modeIndex > 4 || index >= kWCoefMeasuredPoints) {
        return kNoPoint;
    }
    return kModeRows[modeIndex][index];
}

// The legacy W index of a band's point (normal point, or the negative-IF point) by chip id;
// -1 where the chip id has none.
int32_t LegacyPoint(uint32_t band, uint32_t rfChipId, bool negativeIf) {
    static constexpr int32_t kChipA[kGsmBandCount] = {-1, 0, 1, 3, 5};
    static constexpr int32_t kChipB[kGsmBandCount] = {-1, 0, 1, 2, 3};
    static constexpr int32_t kOther[kGsmBandCount] = {-1, 0, 1, 0, 0};
    // Keeps the table lookups below inside their five entries.
    if (!IsWCoefBand(band)) {
        return -1;
    }
    // For example, on this chip id band 3 has its normal point at index 3 and its negative-IF
    // point at index 8. On the next two ids the same band gives 2 and 4, and on other ids 0 and
    // -1.
    if (rfChipId == 0x1000000A) {
        return negativeIf ? 8 : kChipA[band];
    }
    if (rfChipId == 0x10000009 || rfChipId == 0x1000000F) {
        return negativeIf ? 4 : kChipB[band];
    }
    return negativeIf ? -1 : kOther[band];
}

std::string JoinShorts(const int16_t* values, int count) {
    TIniFile formatter;
    char* text = nullptr;
    // The text is copied into a string before the formatter goes out of scope. A null result
    // becomes an empty string.
    formatter.ShortArrayToString(&text, values, count, ',');
    return text != nullptr ? std::string(text) : std::string();
}

void ReadShorts(ConfigReader& reader, const char* section, const char* key, int16_t* out) {
    // The buffer starts at zero and a fixed count is copied out of it, so a list shorter than
    // kGsmWPointCount leaves the remaining points at 0 instead of at their former values.
    int16_t values[kGsmWPointCount + 1] = {};
    const std::vector<int32_t> read = reader.IntegerList(
        InSection(gsm_rows::kWCoefficients, section), key, kGsmWPointCount, kWCoefDefaultList);
    std::copy(read.begin(), read.end(), values);
    std::memcpy(out, values, sizeof(int16_t) * kGsmWPointCount);
}

}  // namespace

CGsmAgcWCoefClass::CGsmAgcWCoefClass(IItemHandle* owner, uint32_t handleId,
                                     bool constructVirtualBases)
    : IGsmAgcInterface(owner, handleId, constructVirtualBases) {
    m_startBanner = "-------------- GSM AGC W Coef start --------------";
    m_endBanner = "--------------- GSM AGC W Coef end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2176);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2177);
    m_displayName = "GSM AGC W Coef";
    m_reportManager.SetReportSection("[GSM AGC W Coef. Calibration]");
    m_errorStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_FHC_DTS, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_FHC_DTS, MODE_INDEX_NONE);
}

CGsmAgcWCoefClass::~CGsmAgcWCoefClass() {
    // The buffer is allocated on the first NVRAM access. An item that never got that far still has
    // a null pointer here, which delete[] accepts.
    delete[] m_nvramBuffer;
}

void CGsmAgcWCoefClass::FailCommand(const char* command, QUOR_RESULT result) {
    ThrowPhoneCommandFailure(GetHandleId(), m_errorStatus, command, result);
}

void CGsmAgcWCoefClass::FailFlow(const char* detail) {
    m_errorStatus.SetError(3000, detail);
    LogError(GetHandleId(), "%s", detail);
    throw m_errorStatus;
}

// Known error types are logged and rethrown unchanged, so the caller still sees the original code.
// Anything else is turned into status 3000 with the method name as its detail, so no foreign
// exception type leaves StartCalibration.
void CGsmAgcWCoefClass::GuardCalibration(const char* qualifiedName,
                                         const std::function<void()>& body) {
    const uint32_t id = GetHandleId();
    try {
        body();
    } catch (const CQuorErrorStatus&) {
        LogError(id, "%s() failed.", qualifiedName);
        throw;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
        LogError(id, "%s() failed.", qualifiedName);
        throw;
    } catch (...) {
        LogError(id, "%s() failed. Unknown error type.", qualifiedName);
        m_errorStatus.SetError(3000, qualifiedName);
        throw m_errorStatus;
    }
}

bool CGsmAgcWCoefClass::IsFhcMode() const {
    return Owner().GetStartConfig().GGE_FHC() != 0;
}

// Works on the hex text of the mask, not on m_bankMask itself, so the answer depends on
// ParseCalibrationConfig having filled that text.
bool CGsmAgcWCoefClass::IsBandEnabled(uint32_t band) const {
    return IsBandEnabledInHexMask(m_bankMaskText, band);
}

// The text is the number of distinct points measured: "4" selects the row with points 0, 1, 5 and
// 12, and "8" the row with 0, 1, 3, 5, 8, 10, 12 and 14. For "1" the row still holds four points,
// and the code that uses it narrows them to the negative-IF band.
int32_t CGsmAgcWCoefClass::ParseWCalibrationMode(const std::string& text) {
    if (text == "1") {
        return 1;
    }
    if (text == "4") {
        return 2;
    }
    if (text == "8") {
        return 3;
    }
    if (text == "16") {
        return 4;
    }
    return 0;
}

bool CGsmAgcWCoefClass::CheckWCoefCapability(int32_t* modeIndex, int16_t level,
                                             uint16_t supported) {
    if (supported == 0) {
        return false;
    }
    // Level 0 overrides whatever mode the configuration asked for, so the mode index must already
    // be parsed when this runs and must not be set again afterwards.
    if (level == 0) {
        *modeIndex = kWCoefLegacyMode;
        return true;
    }
    // The mode must be high enough for the level. With level 3, mode index 2 passes (4 > 3) while
    // mode index 1 does not (3 > 3).
    return *modeIndex + 2 > level;
}

void CGsmAgcWCoefClass::ParseCalibrationConfig() {
    const std::string name = std::string(kClass) + "::ParseCalibrationConfig";
    RunLoggingFailures(GetHandleId(), name.c_str(), m_errorStatus, [this] {
        const uint32_t id = GetHandleId();
        Log(id, "CGsmAgcWCoefClass::ParseCalibrationConfig()");
        if (IsFhcMode()) {
            Log(id, "FHC mode: get ue capability");
            GetAfcDac(id);
        }
        TIniFile* cfg = Owner().GetCfg();
        // A companion of a fast-hopping item never runs its own calibration, which reads the
        // frequency bank otherwise: without it the bands of the initial values and the check
        // would be the default's, not the run's.
        if (cfg != nullptr) {
            ParseGsmCalibrationConfig(id, cfg);
        }
        ConfigReader reader(cfg, m_errorStatus);
        // The band and mode words are checked by their own rules after the read.
        m_negativeIfBandText = reader.Text(gsm_rows::kWNegativeIfBand);
        m_negativeIfBand =
            static_cast<int32_t>(ConvertGsmBandNameToEnum(m_negativeIfBandText.c_str()));
        m_modeText = reader.Text(gsm_rows::kWCalibrationMode);
        m_modeIndex = ParseWCalibrationMode(m_modeText);
        m_retryCount = reader.Integer(gsm_rows::kWRetryCount);
        m_cellPower = reader.Real(gsm_rows::kWCellPower, "W_CELL_POWER", -35.0);
        m_cellPowerElna = reader.Real(gsm_rows::kWCellPower, "W_CELL_POWER_eLNA", -36.0);
        m_samplesPerFrame = static_cast<uint8_t>(reader.Integer(gsm_rows::kWSamplesPerFrame));
        m_frames = static_cast<int16_t>(reader.Integer(gsm_rows::kRxMeasureFramesSigned));
        m_coefficients.dac1 = static_cast<uint16_t>(reader.Integer(gsm_rows::kAfcDac1));
        m_coefficients.dac2 = static_cast<uint16_t>(reader.Integer(gsm_rows::kAfcDac2));

        // Bit 1 says whether calibration is supported and the bits from 2 up hold the level. A
        // word of 0x0E gives supported 1 and level 3, and 0x02 gives level 0, which selects the
        // legacy layout.
        const uint16_t word = GgeItem(kWCoefCapabilityItem);
        m_calibrationEnabled =
            CheckWCoefCapability(&m_modeIndex, static_cast<int16_t>(word >> 2), word >> 1 & 1u);
        char text4[16] = {};
        std::snprintf(text4, sizeof text4, "%x", m_bankMask);
        // The text is cleared first and copied only if it fits in four characters with its
        // terminator. A mask of 0x1e becomes "1e", while one of four or more hex digits leaves the
        // text empty.
        std::memset(m_bankMaskText, 0, sizeof m_bankMaskText);
        if (std::strlen(text4) < sizeof m_bankMaskText) {
            std::memcpy(m_bankMaskText, text4, std::strlen(text4));
        }
    });
}

double CGsmAgcWCoefClass::GetCellPower(uint32_t band) const {
    const uint16_t elna = GgeItem(kElnaBandItem);
    // Bits 0 and 1 must both be set before the band bits count, and band b has bit 2 + b. A word
    // of 0x13 marks band 2 through bit 4. The limit of 14 keeps the shift within the 16-bit word.
    const bool elnaBand = (elna & 3u) == 3u && band < 14 && (elna >> (2 + band) & 1u) != 0;
    return elnaBand ? m_cellPowerElna : m_cellPower;
}

int32_t CGsmAgcWCoefClass::GetSetPoint(uint32_t band) {
    const uint16_t elna = GgeItem(kElnaBandItem);
    const bool elnaBand = (elna & 3u) == 3u && band < 14 && (elna >> (2 + band) & 1u) != 0;
    const uint16_t word = GgeItem(kElnaSetPointItem);
    // The set point word is used only for an external-LNA band and only when its own two low bits
    // are both set. Otherwise the default applies.
    if (!elnaBand || (word & 3u) != 3u) {
        return kDefaultSetPoint;
    }
    return GsmSetPointOfWord(GetHandleId(), m_errorStatus, kGgeItemsQuery, word);
}

int16_t CGsmAgcWCoefClass::GainOf(uint32_t band) {
    // The gain is the set point minus the cell power in eighths, with the fraction cut toward
    // zero. A set point of -37 with a cell power of -35 gives -16, and with -36 it gives -8.
    return static_cast<int16_t>(std::trunc((GetSetPoint(band) - GetCellPower(band)) * 8.0));
}

CGsmAgcWCoefClass::BandLevels CGsmAgcWCoefClass::LevelsOf(uint32_t band) {
    return {GetCellPower(band), GetSetPoint(band), GainOf(band)};
}

double CGsmAgcWCoefClass::DownlinkMHz(uint32_t band, uint32_t arfcn) const {
    double frequency = 0.0;
    // A failed lookup is reported as 0.0, so callers must not take 0 for a real carrier.
    if (GetGsmCarrierFrequency(band, arfcn, true, &frequency, GetHandleId()) != 0) {
        return 0.0;
    }
    return frequency;
}

void CGsmAgcWCoefClass::Get_AverageW_MidChannel(uint32_t band, uint32_t,
                                                std::vector<int16_t>* channels) const {
    channels->clear();
    if (!IsWCoefBand(band)) {
        return;
    }
    if (m_modeIndex == kWCoefLegacyMode) {
        channels->push_back(static_cast<int16_t>(kLegacyMidChannel[band]));
        return;
    }
    // Walks the band's W indexes and collects the channel of each mapped point. In mode index 3,
    // DCS1800 covers indexes 2 to 9, which map to points 3, 3, 3, 5, 5, 8, 8, 8 and so give
    // channels 586, 685 and 836.
    for (size_t i = kWCoefBandFirst[band]; i <= kWCoefBandLast[band]; ++i) {
        const int16_t point = ModePoint(m_modeIndex, i);
        if (point == kNoPoint) {
            continue;
        }
        const auto arfcn = static_cast<int16_t>(kWCoefPointArfcn[point]);
        // Comparing with the last channel is enough to drop repeats, because indexes that share a
        // point stand next to each other within a band.
        if (channels->empty() || channels->back() != arfcn) {
            channels->push_back(arfcn);
        }
    }
}

uint16_t CGsmAgcWCoefClass::Get_NegativeIFChannel(uint32_t band, uint32_t) const {
    const uint16_t* table =
        m_modeIndex == kWCoefLegacyMode ? kNegativeIfLegacy : kWCoefNegativeIfArfcn;
    // A band outside GSM850 to PCS1900 gets entry 0 of the chosen table, so the index never leaves
    // the array.
    return IsWCoefBand(band) ? table[band] : table[0];
}

void CGsmAgcWCoefClass::MeasurePoint(uint32_t arfcn, int16_t gain, int32_t setPoint,
                                     double cellPower, int32_t ifFlag) {
    const uint32_t id = GetHandleId();
    // This has to be a named object: it lives until the method ends, also when a command below
    // throws. An unnamed temporary would be gone before the measurement starts.
    const CQUORCalLibTargetGsmRfStopHelper rfStop(id);
    Calls().VANTIX_GGE_AGC_ChangeChannel_r(static_cast<int>(id), arfcn);
    Log(id, "RCT < BCH ARFCN = %d", static_cast<int>(arfcn));
    RfPmExCnf confirm{};
    const char* okFailure = nullptr;
    // A refused measurement and one whose confirm says it failed both log the point first.
    const auto logPoint = [&] {
        LogError(id, " Target < PM : ARFCN = %d sample per frame = %d gain = %d frames = %d",
                 static_cast<int>(arfcn), m_samplesPerFrame, gain, m_frames);
    };
    const CheckedCalls calls = Calls().WithFailureAction([&](int32_t) { logPoint(); });
    // Flag 0 is the first-pass measurement. Retries pass 1 for a normal point or 2 for the
    // negative-IF point, and these go out with the other request, which carries the flag to the
    // phone.
    if (ifFlag == 0) {
        const RfPmExReq request{static_cast<uint16_t>(arfcn), m_samplesPerFrame, 0, gain,
                                static_cast<uint16_t>(m_frames)};
        okFailure = "QUOR_Rf_PmEx_r() failed, MF_rf_pm_cnf.ok == 0";
        calls.QUOR_Rf_PmEx_r(static_cast<int>(id), kCommandTimeoutMs, &request, &confirm);
    } else {
        RfIfPmReq request{};
        request.arfcn = static_cast<uint16_t>(arfcn);
        request.sampleCount = m_samplesPerFrame;
        request.gain = gain;
        request.frameCount = static_cast<uint16_t>(m_frames);
        request.ifFlag = static_cast<uint8_t>(ifFlag);
        okFailure = "QUOR_Rf_IfPm_r() failed, MF_rf_pm_cnf.ok == 0";
        calls.QUOR_Rf_IfPm_r(static_cast<int>(id), kCommandTimeoutMs, &request, &confirm);
    }
    // The command can succeed while the measurement itself failed, so the confirm is judged
    // separately. It was cleared beforehand, so a confirm whose ok field was never filled also
    // counts as failed.
    if (confirm.ok == 0) {
        logPoint();
        m_errorStatus.SetError(4001, okFailure);
        LogError(id, "%s", okFailure);
        throw m_errorStatus;
    }
    if (ifFlag == 0) {
        Log(id, " Target < PM : ARFCN = %d sample per frame = %d gain = %d( %d - %f ) frames = %d",
            static_cast<int>(arfcn), m_samplesPerFrame, gain, setPoint, cellPower, m_frames);
    } else {
        Log(id, " Target < PM : ARFCN = %d sample per frame = %d gain = %d frames = %d",
            static_cast<int>(arfcn), m_samplesPerFrame, gain, m_frames);
    }
}

void CGsmAgcWCoefClass::SelectBand1900(uint32_t band) {
    Calls().QUOR_Rf_SelectFrequencyBand1900_Ex_r(static_cast<int>(GetHandleId()), kCommandTimeoutMs,
                                                 band == kGsmBandPcs1900 ? 1 : 0);
}

void CGsmAgcWCoefClass::Trad_WCoef() {
    const uint32_t id = GetHandleId();
    Log(id, "CGsmAgcWCoefClass::Trad_WCoef()");
    Log(id, "W_CAL_MODE = %s", m_modeText.c_str());
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        const auto [cellPower, setPoint, gain] = LevelsOf(band);
        Calls().VANTIX_GGE_AGC_PreSettings_r(static_cast<int>(id), cellPower);
        SwitchAndConfigRxPort(kGsmPathRx, band);
        Log(id, " ================ W coefficient calibration band %d begin ================= ",
            static_cast<int>(band));
        SelectBand1900(band);
        Calls().VANTIX_GGE_AGC_ChangeCellBand_r(static_cast<int>(id), band);
        std::vector<int16_t> channels;
        // Mode index 1 measures the mid channels of the negative-IF band alone. Other enabled
        // bands are still set up but measure nothing. In the other modes this condition lets every
        // enabled band through.
        if (m_modeIndex != 1 || static_cast<int32_t>(band) == m_negativeIfBand) {
            Get_AverageW_MidChannel(band, m_ggeCapability.rfChipId, &channels);
        }
        for (const int16_t channel : channels) {
            MeasurePoint(static_cast<uint16_t>(channel), gain, setPoint, cellPower, 0);
        }
        // The negative-IF channel is measured after the mid channels, and in mode index 0, where
        // the mid-channel list is empty, it is the one measurement made.
        if (static_cast<int32_t>(band) == m_negativeIfBand) {
            MeasurePoint(Get_NegativeIFChannel(band, m_ggeCapability.rfChipId), gain, setPoint,
                         cellPower, 0);
        }
        Log(id, " ================ W coefficient calibration band %d end =================== ",
            static_cast<int>(band));
    }
}

void CGsmAgcWCoefClass::ReadSpecialCoef(GsmWCoefArrays* arrays) {
    Calls().QUOR_Rf_GetSpecialCoef_r(static_cast<int>(GetHandleId()), kGetSpecialCoefTimeoutMs,
                                     m_ggeCapability.rfChipId, arrays);
}

bool CGsmAgcWCoefClass::Get_AverageW_RetryEntry(uint32_t band, uint32_t negativeIfBand,
                                                uint32_t rfChipId,
                                                std::vector<WCoefRetryEntry>* entries) {
    // Cleared before anything can return or throw, so the caller never sees entries from an
    // earlier round. Both false returns leave the list empty, which Retry_WCoef takes as
    // converged.
    entries->clear();
    if (band >= kGsmBandNone) {
        return false;
    }
    GsmWCoefArrays arrays{};
    // A read that fails leaves nothing to judge: the band cannot count as converged.
    ReadSpecialCoef(&arrays);
    if (m_modeIndex > kWCoefLegacyMode) {
        return false;
    }
    const bool negativeIf = band == negativeIfBand;
    if (m_modeIndex != kWCoefLegacyMode) {
        if (IsWCoefBand(band)) {
            for (size_t i = kWCoefBandFirst[band]; i <= kWCoefBandLast[band]; ++i) {
                const int16_t point = ModePoint(m_modeIndex, i);
                // A point is judged by its image value alone. If point 12 is invalid in mode index
                // 3, W indexes 12 and 13 both lead to channel 645, which is entered once.
                if (point == kNoPoint || arrays.image[point] != kGsmWInvalid) {
                    continue;
                }
                const int32_t arfcn = kWCoefPointArfcn[point];
                if (entries->empty() || entries->back().arfcn != arfcn) {
                    entries->push_back({arfcn, 1});
                }
            }
        }
        if (negativeIf && arrays.image[kWCoefNegativeIfPoint] == kGsmWInvalid) {
            entries->push_back({Get_NegativeIFChannel(band, rfChipId), 2});
        }
        return true;
    }
    // In the legacy layout the index to judge depends on the chip id as well as the band. Where
    // the chip has no normal point for the band, that check is skipped.
    const int32_t point = LegacyPoint(band, rfChipId, false);
    if (point >= 0 && arrays.image[point] == kGsmWInvalid) {
        entries->push_back({kLegacyMidChannel[band], 1});
    }
    if (negativeIf) {
        const int32_t negativePoint = LegacyPoint(band, rfChipId, true);
        // A missing negative-IF index is an error and not a skip, since the configured band could
        // then never be judged. Chip ids without such an index end here when the band is the
        // negative-IF band.
        if (negativePoint < 0) {
            LogError(GetHandleId(), "The W-coefficient calibration mode is inconsistent");
            m_errorStatus.SetError(3000, "The W-coefficient calibration mode is inconsistent");
            throw m_errorStatus;
        }
        if (arrays.image[negativePoint] == kGsmWInvalid) {
            entries->push_back({Get_NegativeIFChannel(band, rfChipId), 2});
        }
    }
    return true;
}

void CGsmAgcWCoefClass::Retry_WCoef() {
    const uint32_t id = GetHandleId();
    const uint32_t chip = m_ggeCapability.rfChipId;
    Log(id, "CGsmAgcWCoefClass::Retry_WCoef()");
    Log(id, " ================== W coefficient retry calibration begin ===================");
    Log(id, "W_CAL_MODE = %s", m_modeText.c_str());
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        const auto [cellPower, setPoint, gain] = LevelsOf(band);
        Log(id, "==========================================");
        Log(id, "Retry Band = %d, cellPower = %d, setPoint = %d", static_cast<int>(band),
            static_cast<int>(cellPower), setPoint);
        Calls().VANTIX_GGE_AGC_PreSettings_r(static_cast<int>(id), cellPower);
        Calls().VANTIX_GGE_AGC_ChangeCellBand_r(static_cast<int>(id), band);
        SwitchAndConfigRxPort(kGsmPathRx, band);
        SelectBand1900(band);
        std::vector<WCoefRetryEntry> entries;
        bool converged = false;
        for (int32_t round = 1; round <= m_retryCount; ++round) {
            Log(id, "+++++++++++ Round %d +++++++++++", round);
            // The phone is read again at the start of each round, so points fixed by the previous
            // round drop out. The entries also hold the nominal channels again, which keeps the
            // shifts from adding up.
            Get_AverageW_RetryEntry(band, static_cast<uint32_t>(m_negativeIfBand), chip, &entries);
            if (entries.empty()) {
                converged = true;
                break;
            }
            // Rounds move outward from the nominal channel on alternating sides: rounds 1 to 5
            // give shifts of 0, -1, 1, -2 and 2.
            const int32_t shift = round % 2 == 1 ? round / 2 : -(round / 2);
            for (const WCoefRetryEntry& entry : entries) {
                MeasurePoint(static_cast<uint32_t>(entry.arfcn + shift), gain, setPoint, cellPower,
                             entry.ifFlag);
            }
        }
        // With a retry count of zero or less no round ran, so the band is passed over without an
        // error even though invalid points may remain.
        if (converged || m_retryCount <= 0) {
            continue;
        }
        // The last round may have fixed the points: judge what the phone holds now.
        Get_AverageW_RetryEntry(band, static_cast<uint32_t>(m_negativeIfBand), chip, &entries);
        if (!entries.empty()) {
            LogError(id, "W coefficient calibraiton is unable to converge");
            for (const WCoefRetryEntry& entry : entries) {
                LogError(id, "failed channel: %d, if_flag (%d)", entry.arfcn, entry.ifFlag);
            }
            m_errorStatus.SetError(3000, "W coefficient calibraiton is unable to converge");
            throw m_errorStatus;
        }
    }
}

void CGsmAgcWCoefClass::StartCalibration() {
    const std::string name = std::string(kClass) + "::StartCalibration";
    GuardCalibration(name.c_str(), [this] {
        if (!m_calibrationEnabled) {
            return;
        }
        if (IsFhcMode()) {
            FHC_WCoef();
        } else {
            Trad_WCoef();
        }
    });
}

void CGsmAgcWCoefClass::LogAndWriteArrays(TIniFile* file, const char* section,
                                          const GsmWCoefArrays& arrays, const char* title) {
    const uint32_t id = GetHandleId();
    const std::string real = JoinShorts(arrays.real, static_cast<int>(kGsmWPointCount));
    const std::string image = JoinShorts(arrays.image, static_cast<int>(kGsmWPointCount));
    Log(id, "%s", title);
    Log(id, " W real: %s", real.c_str());
    Log(id, " W image: %s", image.c_str());
    // Without a result file the values still go to the log.
    if (file != nullptr) {
        file->WriteString(section, "W real", real.c_str());
        file->WriteString(section, "W image", image.c_str());
    }
}

void CGsmAgcWCoefClass::StartCheck() {
    const uint32_t id = GetHandleId();
    Log(id, "CGsmAgcWCoefClass::StartCheck()");
    // This copy shows the state before any retry. Retry_WCoef reads into its own arrays and leaves
    // this one as it is, so WriteCalibrationData has to read the phone again.
    ReadSpecialCoef(&m_coefficients.w);
    LogAndWriteArrays(Owner().GetCalibrationResult(), kWCoefResultSection, m_coefficients.w,
                      "================== W Coefficient temp Result ==================");
    Log(id, "===========================================================");
    for (size_t i = 0; i <= kWCoefMeasuredPoints; ++i) {
        // One invalid value is enough to start the retry, which goes through all enabled bands by
        // itself. The loop therefore stops after the first hit.
        if (m_coefficients.w.image[i] == kGsmWInvalid) {
            Retry_WCoef();
            break;
        }
    }
}

void CGsmAgcWCoefClass::PopulateInitialValues() {
    const std::string name = std::string(kClass) + "::PopulateInitialValues";
    RunLoggingFailures(GetHandleId(), name.c_str(), m_errorStatus, [this] {
        Log(GetHandleId(), "CGsmAgcWCoefClass::PopulateInitialValues()");
        ConfigReader reader(Owner().GetIni(), m_errorStatus);
        ReadShorts(reader, kWCoefResultSection, "W image", m_coefficients.w.image);
        ReadShorts(reader, kWCoefResultSection, "W real", m_coefficients.w.real);
        for (size_t i = 0; i < kGsmAfcDacCount; ++i) {
            // -1, no step, is kept as the 16-bit field's 0xFFFF.
            const int32_t dac =
                reader.Integer(gsm_rows::kCrystalAfcStepDac, std::to_string(i).c_str());
            m_coefficients.afcDac[i] = static_cast<uint16_t>(dac);
        }
        // Flag 0 goes with initial values and flag 1 with calibrated ones. It reaches the phone
        // only in the layer-1 record, as the NVRAM path does not use it.
        WriteWCoefToTarget(0);
    });
}

void CGsmAgcWCoefClass::WriteCalibrationData() {
    const std::string name = std::string(kClass) + "::WriteCalibrationData";
    RunLoggingFailures(GetHandleId(), name.c_str(), m_errorStatus, [this] {
        const uint32_t id = GetHandleId();
        Log(id, "CGsmAgcWCoefClass::WriteCalibrationData()");
        ReadSpecialCoef(&m_coefficients.w);
        if (m_modeIndex != kWCoefLegacyMode) {
            GsmWCoefArrays& w = m_coefficients.w;
            for (size_t i = 0; i < kWCoefMeasuredPoints; ++i) {
                const int16_t point = ModePoint(m_modeIndex, i);
                // The expansion can run in place because every point that is used maps to itself.
                // In mode index 3, index 2 takes the value of index 3, index 3 keeps its own, and
                // index 4 then copies it unchanged. A table row without this property would read
                // values already overwritten. Indexes from 16 up are not touched.
                w.real[i] = point == kNoPoint ? 0 : w.real[point];
                w.image[i] = point == kNoPoint ? 0 : w.image[point];
            }
            if (m_modeIndex == 1) {
                const auto band = static_cast<uint32_t>(m_negativeIfBand);
                for (size_t i = 0; i < kWCoefMeasuredPoints; ++i) {
                    // In mode index 1 the values outside the negative-IF band are cleared. For
                    // DCS1800 that keeps indexes 2 to 9, of which only index 5 has a measured
                    // point. The band test comes first so that a band outside the tables is never
                    // used as an index; such a band clears all 16 values.
                    if (!IsWCoefBand(band) || i < kWCoefBandFirst[band] ||
                        i > kWCoefBandLast[band]) {
                        w.real[i] = 0;
                        w.image[i] = 0;
                    }
                }
            }
        }
        LogAndWriteArrays(Owner().GetCalibrationResult(), kWCoefResultSection, m_coefficients.w,
                          "================== W Coefficient Result ==================");
        Log(id, "===========================================================");
        OutputRfChipId(kWCoefResultSection);
        WriteWCoefToTarget(1);
        Log(id, "GSM AGC W Coef calibration is done.");
    });
}

void CGsmAgcWCoefClass::WriteWCoefToTarget(uint8_t flag) {
    // Bit 0 of this item selects the layer-1 command. That record gets the flag and the
    // coefficient pairs, while the AFC DAC values in m_coefficients are handed over by the NVRAM
    // path alone.
    if (IsGgeItemBitSet(kGl1CommandItem, 0)) {
        Gl1WCoefRecord record{};
        record.flag = flag;
        for (size_t i = 0; i < kGsmWPointCount; ++i) {
            record.w[i].real = m_coefficients.w.real[i];
            record.w[i].image = m_coefficients.w.image[i];
        }
        SetWCoefByGl1Interface(record);
        return;
    }
    WriteNvramByNvramInterface();
}

void CGsmAgcWCoefClass::SetWCoefByGl1Interface(const Gl1WCoefRecord& record) {
    Log(GetHandleId(), "CGsmAgcWCoefClass::SetWCoefByGl1Interface()");
    Calls().QUOR_Rf_SetWCoef_r(static_cast<int>(GetHandleId()), kSetWCoefTimeoutMs, &record);
}

void CGsmAgcWCoefClass::ReqQuorNvramRead(const char* lid, uint32_t* length, uint8_t** buffer) {
    const uint32_t id = GetHandleId();
    // The buffer and its length are set on the first call and then reused, so a caller must keep
    // the pair together and use it for the same record. The buffer passes to the caller, which
    // frees it with delete[].
    if (*buffer == nullptr) {
        const QUOR_RESULT result = GetBufferForNvramOperation(id, lid, buffer, length);
        if (result != 0) {
            FailCommand("QUOR_NVRAM_GetRecLen_r", result);
        }
    }
    const QUOR_RESULT result = ReadNvramRecord(id, lid, 1, *buffer, *length, kNvramReadTimeoutMs);
    if (result != 0) {
        FailCommand("QUOR_NVRAM_4Bytes_LID_Read_Ex_r", result);
    }
}

void CGsmAgcWCoefClass::WriteNvramByNvramInterface() {
    const uint32_t id = GetHandleId();
    // The current record is read before the new values are composed into it. This also provides
    // the buffer and the length that the compose and write calls need.
    ReqQuorNvramRead(kWCoefNvramLid, &m_nvramRecordLength, &m_nvramBuffer);
    Calls().QUOR_NVRAM_Compose_AvgW_RFSpecialCoef_r(static_cast<int>(id), &m_coefficients,
                                                    m_nvramBuffer, m_nvramRecordLength);
    uint8_t status = 0;
    const QUOR_RESULT result = SendNvramRecordWrite(
        id, kWCoefNvramLid, 1, m_nvramBuffer, m_nvramRecordLength, kCommandTimeoutMs, &status);
    if (result != 0) {
        FailCommand("QUOR_NVRAM_4Bytes_LID_Write_Ex_r", result);
    }
    // The write command can succeed while the phone refuses the record, so the status in the
    // confirm is checked as well and gives its own error.
    if (status != 0) {
        static constexpr char kRefused[] =
            "QUOR_NVRAM_4Bytes_LID_Write_Ex_r() failed, sNVRAM_WriteCnf.status != 0";
        m_errorStatus.SetError(4001, kRefused);
        LogError(id, "%s", kRefused);
        throw m_errorStatus;
    }
}

}  // namespace QUORCalibrationLibrary
