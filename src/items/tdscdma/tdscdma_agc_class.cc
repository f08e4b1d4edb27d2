#include "items/tdscdma/tdscdma_agc_class.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/reading_judgement.h"
#include "items/base/tdscdma/tdscdma_config_rows.h"
#include "platform/sibling_calls.h"
#include "target/call_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

const char* const kTdscdmaSubbandNames[kTdscdmaNvBandCount] = {
    "1850-1930MHz", "2010-2025MHz", "1930-1990MHz", "2570-2620MHz", "2300-2400MHz"};
const char* const kTdscdmaLnaModeNames[kTdscdmaLnaModeTables] = {
    "high mode", "middle mode", "low mode",  "ext mode",
    "ext0 mode", "ext1 mode",   "ext2 mode", "ext3 mode"};
const char* const kTdscdmaReportBandNames[kTdscdmaNvBandCount] = {
    "TDSCDMA 1850-1930MHz", "TDSCDMA 2010-2025MHz", "TDSCDMA 1930-1990MHz", "TDSCDMA 2570-2620MHz",
    "TDSCDMA 2300-2400MHz"};

namespace {

constexpr const char* const kRxLossSections[kTdscdmaNvBandCount] = {
    "TDSCDMA 1850-1930MHz RX loss", "TDSCDMA 2010-2025MHz RX loss", "TDSCDMA 1930-1990MHz RX loss",
    "TDSCDMA 2570-2620MHz RX loss", "TDSCDMA 2300-2400MHz RX loss"};
constexpr const char* const kPathLossLids[kTdscdmaNvBandCount] = {
    "NVRAM_EF_ZEB_TL1_PATHLOSS_BAND33_35_37_39_LID", "NVRAM_EF_ZEB_TL1_PATHLOSS_BAND34_LID",
    "NVRAM_EF_ZEB_TL1_PATHLOSS_BAND36_LID", "NVRAM_EF_ZEB_TL1_PATHLOSS_BAND38_LID",
    "NVRAM_EF_ZEB_TL1_PATHLOSS_BAND40_LID"};
constexpr const char kReportSection[] = "[TDSCDMA AGC Calibration]";
constexpr unsigned int kCommandTimeoutMs = 3000;
constexpr uint32_t kAgcStart = 832;
constexpr uint32_t kAgcCheckStart = 834;
constexpr uint32_t kAgcDone = 837;
// The reports of a receiver that measured nothing.
constexpr int16_t kInvalidRssiEighths = -1024;
constexpr int8_t kInvalidRssiDb = -128;

// `values` joined by ",", each printed by `print`.
template <typename Print>
std::string JoinList(size_t count, Print&& print) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        if (i != 0) {
            text += ",";
        }
        text += print(i);
    }
    return text;
}

std::string LossText(int value, bool extended) {
    char text[32];
    if (extended) {
        std::snprintf(text, sizeof text, "%.3f", value * 0.125);
    } else {
        std::snprintf(text, sizeof text, "%d", value);
    }
    return text;
}

}  // namespace

CTdscdmaAgcClass::CTdscdmaAgcClass(IItemHandle* owner, uint32_t handleId,
                                   bool constructVirtualBases)
    : ITdscdmaAgcInterface(owner, handleId, constructVirtualBases) {
    m_startBanner = "-------------- TDSCDMA AGC start --------------";
    m_endBanner = "--------------- TDSCDMA AGC end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(kAgcStart);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(kAgcDone);
    m_displayName = kReportSection;
    m_reportManager.SetReportSection(kReportSection);
    m_errorStatus.SetRatItemMode(RAT_INDEX_TDSCDMA, ITEM_INDEX_RX_PATH_LOSS, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_TDSCDMA, ITEM_INDEX_RX_PATH_LOSS, MODE_INDEX_NONE);
    for (uint32_t band = 0; band < kTdscdmaNvBandCount; ++band) {
        m_images[band] =
            std::make_unique<NvramRecordImage>(handleId, kPathLossLids[band], m_errorStatus);
    }
}

CTdscdmaAgcClass::~CTdscdmaAgcClass() = default;

bool CTdscdmaAgcClass::IsBasebandChipOld() const {
    const uint16_t chip = TdscdmaCapability().basebandChipId;
    return chip >= 1 && chip <= 3;
}

bool CTdscdmaAgcClass::IsBandSupported(uint32_t band) const {
    return IsTDANVBandSupported(m_handleId, band, m_bandMask);
}

bool CTdscdmaAgcClass::IsAgcExSupported() {
    // Handed back: "not supported" is an answer; only any other refusal is a failed query, which
    // would otherwise mix dB and 1/8-dB values in one run.
    const QUOR_RESULT result = ReturnedCalls().ZEB_CAL_QueryAPISupported_r(
        static_cast<int>(m_handleId), kCommandTimeoutMs, "ZEB_CAL_agc_ex_r");
    if (result != 0 && result != kQuorFunctionNotSupported) {
        PhoneCommandFailed("ZEB_CAL_QueryAPISupported_r", result);
    }
    return result == 0;
}

uint32_t CTdscdmaAgcClass::GetLnaModeNum() {
    return HasCapability(kTdscdmaAgcExtLevel) ? 4 : 3;
}

uint32_t CTdscdmaAgcClass::GetLnaModeNumByBand(uint32_t) {
    return m_calModeNum;
}

bool CTdscdmaAgcClass::IsModeInRange(const char* noTableLine, const char* beyondCountLine,
                                     uint32_t mode) {
    if (mode >= kTdscdmaLnaModeTables) {
        LogError(m_handleId, noTableLine, mode);
        return false;
    }
    if (mode >= GetLnaModeNum()) {
        LogError(m_handleId, beyondCountLine, mode);
        return false;
    }
    return true;
}

double CTdscdmaAgcClass::GetTdaRssiDlPower(uint32_t, uint32_t mode) {
    return IsModeInRange("CTdscdmaAgcClass::GetTdaRssiDlPower() lna_mode(%d) not existed",
                         "CTdscdmaAgcClass::GetTdaRssiDlPower() lna_mode(%d) > E_TD_A_LNA_MODE_NUM",
                         mode)
               ? m_downlinkPower[mode]
               : 0.0;
}

uint8_t CTdscdmaAgcClass::GetTdaRfGain(uint32_t, uint32_t mode) {
    return IsModeInRange("CTdscdmaAgcClass::GetTdaRfGain() lna_mode(%d) not existed",
                         "CTdscdmaAgcClass::GetTdaRfGain() lna_mode(%d) > E_TD_A_LNA_MODE_NUM",
                         mode)
               ? m_rfGain[mode]
               : 0;
}

uint32_t CTdscdmaAgcClass::QUOR_TD_Get_NVRAM_Version() {
    const uint32_t version = TdscdmaCalibrationItem(kTdscdmaCalItemNvramVerAccessCon) >> 2;
    Log(m_handleId, "CTdscdmaAgcClass::QUOR_TD_Get_NVRAM_Version() nvram version(%d)", version);
    return version;
}

void CTdscdmaAgcClass::ParseCalibrationConfig() {
    namespace rows = tdscdma_rows;
    GetCalibrationBand();
    ConfigReader reader(Owner().GetCfg(), m_errorStatus);
    m_calModeNum = static_cast<uint8_t>(reader.Integer(rows::kRssiCalModeNum));
    if (m_calModeNum > GetLnaModeNum()) {
        LogWarning(m_handleId,
                   "CTdscdmaAgcClass::ParseCalibrationConfig m_ucTDA_RSSI_CAL_MODE_NUM(%d) cannot "
                   "be more than %u",
                   m_calModeNum, GetLnaModeNum());
        m_calModeNum = static_cast<uint8_t>(GetLnaModeNum());
    }
    Log(m_handleId, "CTdscdmaAgcClass::ParseCalibrationConfig TDA RSSI CAL MODE NUM(%d)",
        m_calModeNum);
    for (uint32_t mode = 0; mode < 4; ++mode) {
        m_downlinkPower[mode] = reader.Real(rows::kRssiDownlinkPower[mode]);
        m_rfGain[mode] = static_cast<uint8_t>(reader.Integer(rows::kRssiRfGainIndex[mode]));
    }
    for (uint32_t band = 0; band < kTdscdmaNvBandCount; ++band) {
        const char* name = kTdscdmaSubbandNames[band];
        const std::vector<double> maximum =
            reader.RealList(rows::kMaxRxLoss, name, kTdscdmaSubbands);
        const std::vector<double> minimum =
            reader.RealList(rows::kMinRxLoss, name, kTdscdmaSubbands);
        // A list shorter than the points leaves the rest of the limits at 0.
        for (size_t point = 0; point < kTdscdmaSubbands; ++point) {
            m_maxLoss[band][point] = point < maximum.size() ? maximum[point] : 0.0;
            m_minLoss[band][point] = point < minimum.size() ? minimum[point] : 0.0;
        }
    }
    if (HasCapability(kTdscdmaAgcExtLevel)) {
        Log(m_handleId, "CTdscdmaAgcClass::ParseCalibrationConfig SetLnaExtModeSupport()");
        for (TdscdmaPathLossRecord& record : m_records) {
            record.extended = 1;
        }
    }
    Get_NvFreqRangeSupport(&m_ranges);
}

void CTdscdmaAgcClass::PopulateInitialValues() {
    Log(m_handleId, "CTdscdmaAgcClass::PopulateInitialValues()");
    if (!QUOR_TD_AGC_CAL_INI_Proc(true)) {
        throw m_errorStatus;
    }
    // The phone holds the sub-bands with losses of 0 while it is measured.
    for (TdscdmaPathLossRecord& record : m_records) {
        record.ClearPathLoss();
    }
    if (!WriteNvramAllBands()) {
        throw m_errorStatus;
    }
}

void CTdscdmaAgcClass::WriteCalibrationData() {
    Log(m_handleId, "CTdscdmaAgcClass::WriteCalibrationData()");
    if (!WriteNvramAllBands() || !QUOR_TD_AGC_CAL_INI_Proc(false)) {
        throw m_errorStatus;
    }
    Log(m_handleId, "TDSCDMA AGC is done.");
}

bool CTdscdmaAgcClass::QUOR_TD_AGC_CAL_INI_Proc(bool read) {
    Log(m_handleId, "CTdscdmaAgcClass::QUOR_TD_AGC_CAL_INI_Proc()");
    const bool extended = IsAgcExSupported();
    for (uint32_t band = 0; band < kTdscdmaNvBandCount; ++band) {
        if (IsBandSupported(band) &&
            !QUOR_TD_AGC_CAL_INI_Proc_SingleBand(band, m_records[band], read, extended)) {
            return false;
        }
    }
    return true;
}

bool CTdscdmaAgcClass::QUOR_TD_AGC_CAL_INI_Proc_SingleBand(uint32_t band,
                                                           TdscdmaPathLossRecord& record, bool read,
                                                           bool extended) {
    namespace rows = tdscdma_rows;
    Log(m_handleId, "CTdscdmaAgcClass::QUOR_TD_AGC_CAL_INI_Proc_SingleBand()");
    const char* section = kRxLossSections[band];
    const uint32_t modes = GetLnaModeNum();
    if (read) {
        TIniFile* ini = Owner().GetIni();
        if (ini == nullptr || !ini->SectionExists(section)) {
            m_errorStatus.SetError(2000, ErrorDetailSection(section).c_str());
            return false;
        }
        ConfigReader reader(ini, m_errorStatus);
        const std::vector<int32_t> maxima = reader.IntegerList(
            InSection(rows::kSubbandMaxUarfcn, section), nullptr, kTdscdmaSubbands);
        for (uint32_t point = 0; point < kTdscdmaSubbands; ++point) {
            record.SetSubbandMax(point,
                                 static_cast<uint16_t>(point < maxima.size() ? maxima[point] : 0));
        }
        for (uint32_t mode = 0; mode < modes; ++mode) {
            const std::vector<double> losses =
                reader.RealList(InSection(rows::kTemperatureRxLoss, section),
                                kTdscdmaLnaModeNames[mode], kTdscdmaTemperatureLosses);
            for (uint32_t i = 0; i < kTdscdmaTemperatureLosses; ++i) {
                const double value = i < losses.size() ? losses[i] : 0.0;
                record.SetTemperatureLoss(
                    mode, i, static_cast<int16_t>(std::trunc(extended ? value * 8.0 : value)));
            }
        }
        return true;
    }
    TIniFile* file = Owner().GetCalibrationResult();
    if (file == nullptr) {
        return false;
    }
    bool written =
        file->WriteString(section, "Subband Max UARFCN",
                          JoinList(kTdscdmaSubbands, [&](size_t p) {
                              return std::to_string(record.SubbandMax(static_cast<uint32_t>(p)));
                          }).c_str()) == E_INI_FILE_OK;
    for (uint32_t mode = 0; mode < modes; ++mode) {
        const std::string key = std::string("Subband RX loss ") + kTdscdmaLnaModeNames[mode];
        written = file->WriteString(
                      section, key.c_str(),
                      JoinList(kTdscdmaSubbands,
                               [&](size_t p) {
                                   return LossText(record.PathLoss(mode, static_cast<uint32_t>(p)),
                                                   extended);
                               })
                          .c_str()) == E_INI_FILE_OK &&
                  written;
    }
    for (uint32_t mode = 0; mode < modes; ++mode) {
        const std::string key = std::string("Temperature RX loss ") + kTdscdmaLnaModeNames[mode];
        written =
            file->WriteString(
                section, key.c_str(),
                JoinList(kTdscdmaTemperatureLosses,
                         [&](size_t i) {
                             return LossText(record.TemperatureLoss(mode, static_cast<uint32_t>(i)),
                                             extended);
                         })
                    .c_str()) == E_INI_FILE_OK &&
            written;
    }
    if (!written) {
        m_errorStatus.SetError(3000, "QUOR_TD_AGC_CAL_INI_Proc_SingleBand");
    }
    return written;
}

bool CTdscdmaAgcClass::WriteNvramAllBands() {
    for (uint32_t band = 0; band < kTdscdmaNvBandCount; ++band) {
        if (IsBandSupported(band) && !WriteNvramSingleBand(band, m_records[band])) {
            return false;
        }
    }
    return true;
}

bool CTdscdmaAgcClass::WriteNvramSingleBand(uint32_t band, TdscdmaPathLossRecord& record) {
    if ((TdscdmaCalibrationItem(kTdscdmaCalItemNvramVerAccessCon) & 1u) != 0) {
        return QUOR_TD_AGC_CAL_NV_Write_SingleBand_ByInterface(band, record);
    }
    return QUOR_TD_AGC_CAL_NV_Write_SingleBand_ByNvramLid(band, record);
}

bool CTdscdmaAgcClass::QUOR_TD_AGC_CAL_NV_Write_SingleBand_ByInterface(
    uint32_t band, TdscdmaPathLossRecord& record) {
    Log(m_handleId, "CTdscdmaAgcClass::QUOR_TD_AGC_CAL_NV_Write_SingleBand_ByInterface()");
    const auto request = PathLossWriteRequest<kTdscdmaPathLossModes>(
        record, static_cast<uint16_t>(band), static_cast<uint16_t>(QUOR_TD_Get_NVRAM_Version()));
    TdscdmaPathLossWriteConfirm confirm{};
    Calls()
        .WithFailureAction([&](int32_t answer) {
            LogError(m_handleId,
                     "CTdscdmaAgcClass::ZEB_Quor_NVRAM_Pathloss_Write_r() ZebCalResult(%d) "
                     "result_code(%d) band(%d) version(%d).",
                     answer, confirm.resultCode, request.band, request.nvramVersion);
        })
        .ZEB_Quor_NVRAM_Pathloss_Write_r(static_cast<int>(m_handleId), kCommandTimeoutMs, &request,
                                         &confirm);
    return true;
}

bool CTdscdmaAgcClass::QUOR_TD_AGC_CAL_NV_Write_SingleBand_ByNvramLid(
    uint32_t band, TdscdmaPathLossRecord& record) {
    Log(m_handleId, "CTdscdmaAgcClass::QUOR_TD_AGC_CAL_NV_Write_SingleBand_ByNvramLid()");
    NvramRecordImage& image = *m_images[band];
    const bool written = RunReportingToHandle([&] {
        const char* const command = "QUOR_NVRAM_Compose_TD_A_PathLossData_r";
        image.Apply(command, [&](uint8_t* bytes, uint32_t length) {
            return image.ComposeCalls(command).QUOR_NVRAM_Compose_TD_A_PathLossData_r(
                static_cast<int>(m_handleId), &record.data, bytes, length);
        });
        image.Write();
    });
    if (!written) {
        LogError(m_handleId, "%s() %s",
                 "QUORCalibrationLibrary::CTdscdmaAgcClass::"
                 "QUOR_TD_AGC_CAL_NV_Write_SingleBand_ByNvramLid",
                 m_errorStatus.GetStatusText());
    }
    return written;
}

bool CTdscdmaAgcClass::TDA_RxPathLoss_Measure(const TdscdmaRxPathLossRequest& request,
                                              TdscdmaRxPathLossResult* result) {
    return RunReportingToHandle([&] {
        const int id = static_cast<int>(m_handleId);
        Log(m_handleId,
            "CTdscdmaAgcClass::TDA_RxPathLoss_Measure(): UARFCN(%d), AFC DAC(%d), AGC mode(%d), "
            "RF Gain(%d), Tracking(%d)",
            request.uarfcn, request.afcDac, request.lnaMode, request.rfGain, request.tracking);
        Calls().VANTIX_TDSCDMA_AGC_RxPathLoss_Setting_r(id, request.uarfcn);
        // The name is asked for the log line only; none leaves it empty.
        const char* instrument = AnsweredCalls().VANTIX_Common_GetInstrumentTypeName(
            id, Owner().GetStartConfig().DeviceType(StartDeviceType::kTdscdma));
        Log(m_handleId, "%s < UARFCN = %d", instrument != nullptr ? instrument : "",
            request.uarfcn);
        result->extended = IsAgcExSupported();
        const auto mode = static_cast<uint8_t>(request.lnaMode);
        int32_t eighths = 0;
        uint16_t power = 0;
        uint8_t usedGain = 0;
        if (result->extended) {
            Calls().ZEB_CAL_agc_ex_r(id, kCommandTimeoutMs, request.uarfcn, 0, mode, request.rfGain,
                                     request.tracking, &result->rssiEx, &result->powerEx,
                                     &result->usedGainEx);
            eighths = result->rssiEx;
            power = result->powerEx;
            usedGain = result->usedGainEx;
        } else {
            Calls().ZEB_CAL_agc_r(id, kCommandTimeoutMs, request.uarfcn, 0, mode, request.rfGain,
                                  request.tracking, &result->rssi, &result->power,
                                  &result->usedGain);
            eighths = result->rssi * 8;
            power = result->power;
            usedGain = result->usedGain;
        }
        Log(m_handleId, "RSSI = %.3f dB", eighths * 0.125);
        const bool rscp = HasCapability(kTdscdmaPathlossRscp);
        if (!rscp) {
            Log(m_handleId, "UARFCN = %-5d, RSSI=%-5.3f, power = %5d, used_gain=%3d",
                request.uarfcn, eighths * 0.125, power, usedGain);
        }
        // The invalid marker is the phone's own value: it is recognised before any correction,
        // which would make it look like a measurement.
        if (result->extended && result->rssiEx == kInvalidRssiEighths) {
            LogError(m_handleId, "Target < TDSCDMA RSSI measure result(-128*8) is invalid");
            m_errorStatus.SetError(4000, "i2RssiRes");
            throw m_errorStatus;
        }
        if (!result->extended && result->rssi == kInvalidRssiDb) {
            LogError(m_handleId, "Target < TDSCDMA RSSI measure result(-128) is invalid");
            m_errorStatus.SetError(4000, "i1RssiRes");
            throw m_errorStatus;
        }
        // A level no receiver measures (a report pinned at its field's end) would give a loss
        // the record's 16 bits cannot hold.
        JudgePhoneReading(m_handleId, m_errorStatus,
                          result->extended ? "ZEB_CAL_agc_ex_r" : "ZEB_CAL_agc_r", eighths * 0.125,
                          kRssiReadingDbm);
        if (!rscp) {
            return;
        }
        // The phone measured RSCP: the P-CCPCH level of the downlink comes off its report.
        const int32_t pccpch = ReadSpecificSettings(m_handleId, m_errorStatus).pccpchCalDb;
        Log(m_handleId,
            "S_VANTIX_TDSCDMA_SPECIFIC_SETTINGS_T.iPCCPCH_CAL = %d, RSCP = %-5.3f, RSSI = %-5.3f",
            pccpch, eighths * 0.125, eighths * 0.125 - pccpch);
        const int32_t adjusted = eighths - 8 * pccpch;
        // The corrected value must still fit the report's field.
        if (adjusted < -32768 || adjusted > 32767 || (!result->extended && adjusted % 8 != 0)) {
            m_errorStatus.SetError(4000, result->extended ? "i2RssiRes" : "i1RssiRes");
            throw m_errorStatus;
        }
        if (result->extended) {
            result->rssiEx = static_cast<int16_t>(adjusted);
        } else if (adjusted / 8 >= -128 && adjusted / 8 <= 127) {
            result->rssi = static_cast<int8_t>(adjusted / 8);
        } else {
            m_errorStatus.SetError(4000, "i1RssiRes");
            throw m_errorStatus;
        }
        Log(m_handleId, "UARFCN = %-5d, RSCP=%-5.3f, power = %5d, used_gain=%3d", request.uarfcn,
            adjusted * 0.125, power, usedGain);
    });
}

uint16_t CTdscdmaAgcClass::MeasuringUarfcn(uint32_t band, uint32_t point) {
    const uint16_t start = m_ranges.low[band];
    const uint16_t end = m_ranges.high[band];
    const TdscdmaPathLossRecord& record = m_records[band];
    const uint32_t maximum = record.SubbandMax(point);
    if (point == 0) {
        if (maximum < start) {
            LogError(m_handleId,
                     "the first subband %d should not be bigger than the CFG's band's min "
                     "uarfcn(%d)",
                     maximum, start);
            m_errorStatus.SetError(2002, "Subband Max UARFCN");
            throw m_errorStatus;
        }
        return static_cast<uint16_t>(maximum > end ? (start + end) / 2u : (start + maximum) / 2u);
    }
    const uint32_t previous = record.SubbandMax(point - 1);
    return static_cast<uint16_t>(maximum > end ? (previous + end) / 2u : (previous + maximum) / 2u);
}

void CTdscdmaAgcClass::MeasureBand(uint32_t band) {
    TdscdmaPathLossRecord& record = m_records[band];
    const bool old = IsBasebandChipOld();
    for (uint32_t mode = 0; mode < GetLnaModeNumByBand(band); ++mode) {
        const double downlink = GetTdaRssiDlPower(band, mode);
        Calls().VANTIX_TDSCDMA_AGC_EndSetting_r(static_cast<int>(m_handleId), downlink);
        TdscdmaRxPathLossRequest request{};
        request.afcDac = 0;
        request.lnaMode = mode;
        request.rfGain = old ? 0 : GetTdaRfGain(band, mode);
        request.tracking = old ? 1 : 0;
        Log(m_handleId, " ---- %s %s ---- ", kTdscdmaSubbandNames[band],
            mode < kTdscdmaLnaModeTables ? kTdscdmaLnaModeNames[mode] : "");
        for (uint32_t point = 0; point < kTdscdmaSubbands && record.SubbandMax(point) != 0;
             ++point) {
            request.uarfcn = MeasuringUarfcn(band, point);
            TdscdmaRxPathLossResult result;
            if (!TDA_RxPathLoss_Measure(request, &result)) {
                throw m_errorStatus;
            }
            const double loss =
                result.extended ? downlink * 8.0 - result.rssiEx : downlink - result.rssi;
            record.SetPathLoss(mode, point, static_cast<int16_t>(std::trunc(loss)));
        }
    }
}

void CTdscdmaAgcClass::StartCalibration() {
    Log(m_handleId, "CTdscdmaAgcClass::QUOR_TD_AGC_CAL()");
    // The set-up's fields are the instrument's own; they go zero-filled.
    const TdscdmaAgcPreSetting setting{};
    Calls().VANTIX_TDSCDMA_AGC_PreSetting_r(static_cast<int>(m_handleId), &setting);
    Owner().CheckIfUserTerminate();
    Get_NvFreqRangeSupport(&m_ranges);
    for (uint32_t band = 0; band < kTdscdmaNvBandCount; ++band) {
        if (!IsBandSupported(band)) {
            continue;
        }
        SwitchAndConfigRxPort(band);
        Calls().VANTIX_TDSCDMA_AGC_ChangeSetting_r(static_cast<int>(m_handleId), band);
        Log(m_handleId, " ---- %s ---- ", kTdscdmaSubbandNames[band]);
        MeasureBand(band);
    }
}

bool CTdscdmaAgcClass::CheckRxPathLoss() {
    const bool extended = IsAgcExSupported();
    Log(m_handleId,
        " ================ TDSCDMA RX Path Loss calibration check begin =============== ");
    Owner().ReportStatusCode(static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(kAgcCheckStart));
    bool passed = true;
    for (uint32_t band = 0; band < kTdscdmaNvBandCount; ++band) {
        if (!IsBandSupported(band)) {
            continue;
        }
        const TdscdmaPathLossRecord& record = m_records[band];
        Owner().ReportLine(GetDisplayName(), "Band: (%s)", kTdscdmaReportBandNames[band]);
        Owner().ReportLine(GetDisplayName(), "UARFCN, New Path Loss, MAX, MIN, Check Result");
        for (uint32_t mode = 0; mode < GetLnaModeNumByBand(band); ++mode) {
            Log(m_handleId, " ---- check:%s on %s ---- ", kTdscdmaSubbandNames[band],
                mode < kTdscdmaLnaModeTables ? kTdscdmaLnaModeNames[mode] : "");
            for (uint32_t point = 0; point < kTdscdmaSubbands && record.SubbandMax(point) != 0;
                 ++point) {
                const double value = record.PathLoss(mode, point) * (extended ? 0.125 : 1.0);
                const double minimum = m_minLoss[band][point];
                const double maximum = m_maxLoss[band][point];
                const bool ok = minimum <= value && value <= maximum;
                if (ok) {
                    Log(m_handleId,
                        "TDSCDMA RX path loss check -- (UARFCN, path loss) = (%-5d, %-5.3f) is "
                        "within(%-5.2f, %-5.2f)",
                        record.SubbandMax(point), value, minimum, maximum);
                } else {
                    LogError(m_handleId,
                             "TDSCDMA RX path loss check -- (UARFCN, path loss) = (%-5d, %-5.3f) "
                             "is not within(%-5.2f, %-5.2f)",
                             record.SubbandMax(point), value, minimum, maximum);
                    passed = false;
                }
                Owner().ReportLine(GetDisplayName(), "%d, %.3f, %.3f, %.3f, %s",
                                   record.SubbandMax(point), value, maximum, minimum,
                                   ok ? "PASS" : "FAIL");
            }
            Log(m_handleId, " ---- check:%s end ---- ", kTdscdmaSubbandNames[band]);
        }
    }
    if (!passed) {
        m_errorStatus.SetError(4000, "Path loss");
        ReportErrorToHandle(m_errorStatus);
        return false;
    }
    Log(m_handleId,
        " ================ TDSCDMA RX Path Loss calibration check end =============== ");
    Owner().ReportStatusCode(static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(kAgcDone));
    return true;
}

void CTdscdmaAgcClass::StartCheck() {
    Owner().ReportLine(GetDisplayName(), "[AGC Calibration]");
    if (!CheckRxPathLoss()) {
        throw m_errorStatus;
    }
}

void CTdscdmaAgcClass::ArrangeFrequencyCalibrationPlan(TdscdmaFhcBandPlan& entry) {
    Log(m_handleId, "CTdscdmaAgcClass::ArrangeFrequencyCalibrationPlan()");
    const uint32_t band = entry.nvBand;
    entry.pointCount = 0;
    for (uint32_t point = 0; point < kTdscdmaSubbands && m_records[band].SubbandMax(point) != 0;
         ++point) {
        const uint16_t uarfcn = MeasuringUarfcn(band, point);
        Log(m_handleId, "MS freq_list[%d]: %d", entry.pointCount, uarfcn);
        entry.uarfcn[entry.pointCount++] = uarfcn;
    }
    entry.rxTracking = IsBasebandChipOld() ? 1 : 0;
    entry.testPointCount = entry.pointCount;
    for (uint32_t k = 0; k < entry.pointCount; ++k) {
        entry.testFrequencyMHz[k] = entry.uarfcn[k] / 5.0;
        Log(m_handleId, "TEST freq_steps[%d]: %f Mhz", k, entry.testFrequencyMHz[k]);
    }
    entry.frequencyArranged = 1;
}

void CTdscdmaAgcClass::ArrangeLnaModeCalibrationPlan(TdscdmaFhcBandPlan& entry) {
    const uint32_t modes = entry.rxLnaModeCount;
    const uint32_t band = entry.nvBand;
    std::fill(std::begin(entry.rxStepLnaMode), std::end(entry.rxStepLnaMode), 0u);
    std::fill(std::begin(entry.rxStepRfGain), std::end(entry.rxStepRfGain), uint8_t{0});
    // The sequence's lists hold two steps for each of up to eight modes, the downlink powers
    // eight modes.
    if (modes == 0 || modes > kTdscdmaFhcDownlinkPowers) {
        m_errorStatus.SetError(4004, ("LNA mode count " + std::to_string(modes)).c_str());
        throw m_errorStatus;
    }
    entry.rxDownlinkCount = modes;
    if (IsBasebandChipOld()) {
        Log(m_handleId, "CTdscdmaAgcClass::ArrangeLnaModeCalibrationPlan ZEB old chip");
        // The phone steps through the modes itself, each on its own downlink power.
        entry.rxStepsPerPoint = static_cast<uint8_t>(modes);
        for (uint32_t mode = 0; mode < modes; ++mode) {
            entry.rxDownlinkDbm[mode] = GetTdaRssiDlPower(band, mode);
        }
    } else {
        Log(m_handleId,
            "CTdscdmaAgcClass::ArrangeLnaModeCalibrationPlan numberOfCalibrationLnaMode(%d)",
            modes);
        entry.rxStepsPerPoint = static_cast<uint8_t>(2 * modes);
        for (uint32_t j = 0; j < modes; ++j) {
            const uint32_t mode = modes - 1 - j;
            const uint8_t gain = GetTdaRfGain(band, mode);
            entry.rxStepLnaMode[2 * j] = entry.rxStepLnaMode[2 * j + 1] = mode;
            entry.rxStepRfGain[2 * j] = entry.rxStepRfGain[2 * j + 1] = gain;
            entry.rxDownlinkDbm[j] = GetTdaRssiDlPower(band, mode);
        }
    }
    entry.rxPlanWord = 3;
    entry.singleType = HasCapability(kTdscdmaFhcSingleType) ? 1 : 0;
    std::string gains;
    for (uint32_t i = 0; i < 2 * modes; ++i) {
        gains += std::to_string(entry.rxStepRfGain[i]) + ", ";
    }
    Log(m_handleId, "AGC Rf Gain: %s", gains.c_str());
    std::string powers;
    for (uint32_t j = 0; j < entry.rxDownlinkCount; ++j) {
        powers += std::to_string(static_cast<int>(entry.rxDownlinkDbm[j])) + ", ";
    }
    Log(m_handleId, "Tester rx power level: %s", powers.c_str());
}

void CTdscdmaAgcClass::EvaluateAgcCalibrationResult(TdscdmaFhcBandPlan& entry) {
    Log(m_handleId, "CTdscdmaAgcClass::EvaluateAgcCalibrationResult()");
    const uint32_t band = entry.nvBand;
    TdscdmaPathLossRecord& record = m_records[band];
    const auto listed = [](const std::string& list, int value) {
        char item[16];
        std::snprintf(item, sizeof item, "%6d,", value);
        return list + item;
    };
    std::string maxima;
    for (uint32_t s = 0; record.SubbandMax(s) != 0; ++s) {
        maxima = listed(maxima, record.SubbandMax(s));
    }
    std::string measured;
    for (uint32_t p = 0; p < entry.pointCount; ++p) {
        measured = listed(measured, entry.uarfcn[p]);
    }
    Log(m_handleId, "Max UARFCN: %s", maxima.c_str());
    Log(m_handleId, "    UARFCN: %s", measured.c_str());
    int32_t pccpch = 0;
    if (HasCapability(kTdscdmaPathlossRscp)) {
        pccpch = ReadSpecificSettings(m_handleId, m_errorStatus).pccpchCalDb;
    }
    if (HasCapability(kTdscdmaFhcSingleType)) {
        pccpch = 0;
    }
    Log(m_handleId, "S_VANTIX_TDSCDMA_SPECIFIC_SETTINGS_T.iPCCPCH_CAL = %d", pccpch);
    const bool old = IsBasebandChipOld();
    if (old) {
        Log(m_handleId, "ZEB old EvaluateAgcCalibrationResult");
    }
    const uint32_t modes = entry.rxLnaModeCount;
    const uint32_t steps = entry.rxStepsPerPoint;
    for (uint32_t mode = 0; mode < modes; ++mode) {
        // Older chips: step i is mode i; newer: the second step of the mode's pair.
        const uint32_t step = old ? mode : 2 * (modes - 1 - mode) + 1;
        const double downlink =
            old ? entry.rxDownlinkDbm[mode] : entry.rxDownlinkDbm[modes - 1 - mode];
        std::string reported;
        std::string stored;
        for (uint32_t p = 0; p < entry.pointCount; ++p) {
            const size_t index = static_cast<size_t>(p) * steps + step;
            const int32_t raw = entry.rssi.at(index);
            // The invalid marker is judged before the P-CCPCH level is taken off, which would
            // make it a plausible level.
            if (raw == -1024) {
                LogError(m_handleId, "Target < TDSCDMA RSSI measure result(-128*8) is invalid");
                m_errorStatus.SetError(4000, "RSSI");
                throw m_errorStatus;
            }
            const int32_t r = raw - 8 * pccpch;
            entry.rssi[index] = static_cast<int16_t>(std::clamp<int32_t>(r, -32768, 32767));
            const double loss = std::trunc(downlink * 8.0 - r);
            record.SetPathLoss(mode, p, static_cast<int16_t>(std::clamp(loss, -32768.0, 32767.0)));
            char item[16];
            std::snprintf(item, sizeof item, "%6d,", r);
            reported += item;
            std::snprintf(item, sizeof item, "%6d,", static_cast<int>(loss));
            stored += item;
        }
        Log(m_handleId, "      RSSI: %s", reported.c_str());
        Log(m_handleId, "     NVRAM: %s", stored.c_str());
    }
}

}  // namespace QUORCalibrationLibrary
