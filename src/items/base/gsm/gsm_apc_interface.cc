#include "items/base/gsm/gsm_apc_interface.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kTempAdcTableSection[] = "GGE temperature ADC table";
constexpr unsigned int kTxDataTimeoutMs = 5000;
constexpr unsigned int kNvramTimeoutMs = 5000;
constexpr unsigned int kTemperatureTimeoutMs = 10000;

std::string ReadText(TIniFile* cfg, const char* section, const char* key, const char* fallback) {
    const char* defaultText = fallback != nullptr ? fallback : "";
    return key != nullptr ? cfg->ReadString(section, key, defaultText) : std::string(defaultText);
}

}  // namespace

IGsmApcInterface::IGsmApcInterface(IItemHandle* owner, uint32_t handleId,
                                   bool constructVirtualBases)
    : IGsmCalibrationInterface(owner, handleId, constructVirtualBases) {
    m_errorStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_FHC, MODE_INDEX_NONE);
}

IGsmApcInterface::~IGsmApcInterface() = default;

bool IGsmApcInterface::Refuse(int32_t code, const char* detail) {
    m_errorStatus.SetError(code, detail);
    return false;
}

void IGsmApcInterface::ParseCalibrationConfig() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    TIniFile* cfg = Owner().GetCfg();
    Log(id, "IGsmApcInterface::ParseCalibrationConfig()");
    ParseGsmCalibrationConfig(id, cfg);
    const char* table = kGsmTxPclTableSection;
    m_apcDelta = cfg->ReadFloat(table, "APC Delta", 0.1);
    m_recursiveTimes = static_cast<uint32_t>(cfg->ReadInteger(table, "Recursive Times", 10));

    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        int16_t shorts[kGsmLevelCount] = {};
        std::string text =
            ReadText(cfg, table, GetCorrectionKeyName(band), GetDefaultValueList(band));
        const int cCount = cfg->StringToShortArray(text.c_str(), shorts, kGsmLevelCount);
        for (int i = 0; i < cCount && i < static_cast<int>(kGsmLevelCount); ++i) {
            m_cList[band][i] = shorts[i];
        }
        text = ReadText(cfg, table, GetPclKeyName(band), GetDefaultPclList(band));
        int16_t pcls[kGsmLevelCount] = {};
        const int pclCount = cfg->StringToShortArray(text.c_str(), pcls, kGsmLevelCount);
        for (int i = 0; i < pclCount && i < static_cast<int>(kGsmLevelCount); ++i) {
            m_pclList[band][i] = pcls[i];
        }
        text = ReadText(cfg, table, GetWantedPowerKeyName(band), GetDefaultWantedPowerList(band));
        cfg->StringToDoubleArray(text.c_str(), m_wantedPower[band], kGsmLevelCount);
    }

    m_txpcTemperature = cfg->ReadFloat(table, "TXPC_CAL_TEMP", 25.0);
    m_tadcCurrentTemperature = static_cast<float>(
        cfg->ReadFloat(kTempAdcTableSection, "GGE_TADC_CURRENT_TEMPERATURE", 25.0));
    m_minSubbandComp = cfg->ReadFloat(table, "TXPC_MIN_SUBBAND_COMP", -10.0);
    m_maxSubbandComp = cfg->ReadFloat(table, "TXPC_MAX_SUBBAND_COMP", 10.0);
    m_fhcPclDacDeltaRange = cfg->ReadInteger(table, "FHC_MAX_PCL_DAC_DELTA_RANGE", 12);
    m_fhcPclDacDeltaRangeMidLevel =
        cfg->ReadInteger(table, "FHC_MAX_PCL_DAC_DELTA_RANGE_MID_LEVEL", 8);
    m_fhcPclDacDeltaSamples = cfg->ReadInteger(table, "FHC_MAX_PCL_DAC_DELTA_SAMPLES", 4);
    m_subbandCalibratedOnMaxArfcn =
        cfg->ReadBool(table, "TX_SUBBAND_CALIBRATED_ON_MAX_ARFCN", false);
    m_subbandLowWeighting = cfg->ReadBool(table, "SUBBAND_LOW_WEIGHTING_CAL", false);
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        const std::string key = std::string(kGsmBandName[band]) + "_SUBBAND_FLATNESS_CHECK_PCL";
        m_flatnessCheckPcl[band] = static_cast<int16_t>(cfg->ReadInteger(table, key.c_str(), -1));
    }
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        const std::string key = std::string(kGsmBandName[band]) + "_SUBBAND_FLATNESS_RANGE";
        const double range = cfg->ReadFloat(table, key.c_str(), 0.3);
        m_flatnessRange[band].range = static_cast<float>(range);
        m_flatnessRange[band].rangeMidLevel =
            static_cast<float>(cfg->ReadFloat(table, (key + "_MID_LEVEL").c_str(), range));
    }
    m_txPdFrames = cfg->ReadInteger(table, "TX_PD_FRAMES", 0);
    m_maxTempAdc = cfg->ReadInteger(table, "MAX_TEMP_ADC", 4096);
    m_minTempAdc = cfg->ReadInteger(table, "MIN_TEMP_ADC", 0);
    m_maxPdAdc = cfg->ReadInteger(table, "MAX_PD_ADC", m_maxTempAdc);
    m_minPdAdc = cfg->ReadInteger(table, "MIN_PD_ADC", m_minTempAdc);
    m_adaptiveCEnabled = cfg->ReadBool(table, "APC_DC_OFFSET_ADAPTIVE_C_ENABLED", true);

    const bool csvLog = cfg->ReadBool(kGsmCommonSection, "ENABLE_CSV_LOG", false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, csvLog);
    m_reportManager.PrintReportTypeInformation();
}

void IGsmApcInterface::LoadApcDcOffset() {
    if (!Owner().GetStartConfig().Flag(START_FLAG_GSM_APC_DC_OFFSET)) {
        TIniFile* ini = Owner().GetIni();
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            m_apcDcOffset[band] = static_cast<uint16_t>(
                ini != nullptr ? ini->ReadInteger(kGsmLevelRampSection[band], "APC dc offset", 200)
                               : 200);
            m_lowApcDcOffset[band] =
                static_cast<uint16_t>(ini != nullptr ? ini->ReadInteger(kGsmLevelRampSection[band],
                                                                        "Low APC dc offset", 100)
                                                     : 100);
        }
        return;
    }
    if (IsGgeItemBitSet(kGgeItemTxSetGetCmdSupport, 0)) {
        Get_ApcDcOffset_By_Gl1interface();
        return;
    }
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        Get_ApcDcOffset_from_NVram(band);
    }
}

void IGsmApcInterface::Get_ApcDcOffset_By_Gl1interface() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "IGsmApcInterface::Get_ApcDcOffset_By_Gl1interface()");
    GsmTxDataGetRequest request{};
    std::memset(request.bands, 1, sizeof request.bands);
    uint32_t packed[4] = {};
    if (GetCapabilityFlag()) {
        auto confirm = std::make_unique<GsmTxDataRecordWide>();
        const QUOR_RESULT result = platform::QUOR_Rf_GetTxDataWideTemp_r(
            static_cast<int>(id), kTxDataTimeoutMs, &request, confirm.get());
        if (result != 0) {
            m_errorStatus.SetError(
                4001, ErrorDetailCommand("QUOR_Rf_GetTxDataWideTemp_r", result).c_str());
            throw m_errorStatus;
        }
        for (size_t k = 0; k < 4; ++k) {
            std::memcpy(&packed[k], confirm->blocks[k].common, sizeof packed[k]);
        }
    } else {
        auto confirm = std::make_unique<GsmTxDataRecord>();
        const QUOR_RESULT result = platform::QUOR_Rf_GetTxData_r(
            static_cast<int>(id), kTxDataTimeoutMs, &request, confirm.get());
        if (result != 0) {
            m_errorStatus.SetError(4001, ErrorDetailCommand("QUOR_Rf_GetTxData_r", result).c_str());
            throw m_errorStatus;
        }
        for (size_t k = 0; k < 4; ++k) {
            packed[k] = confirm->blocks[k].packed;
        }
    }
    for (size_t k = 0; k < 4; ++k) {
        const RampHeaderWord word = RampHeaderWord::Unpack(packed[k]);
        m_apcDcOffset[k + 1] = static_cast<uint16_t>(word.apcDcOffset);
        m_lowApcDcOffset[k + 1] = static_cast<uint16_t>(word.upper);
    }
}

void IGsmApcInterface::Get_ApcDcOffset_from_NVram(uint32_t band) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "IGsmApcInterface::Get_ApcDcOffset_from_NVram()");
    if (!IsGsmBand(band)) {
        return;
    }
    const char* record = kGsmRampTableRecord[band];
    auto fail = [this](const char* command, QUOR_RESULT result) {
        m_errorStatus.SetError(4001, ErrorDetailCommand(command, result).c_str());
        throw m_errorStatus;
    };
    unsigned int length = 0;
    QUOR_RESULT result = platform::QUOR_NVRAM_GetRecLen_r(static_cast<int>(id), record, &length);
    if (result != 0) {
        fail("QUOR_NVRAM_GetRecLen_r", result);
    }
    // Owned, so that a failing command below cannot leak it.
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[length == 0 ? 1 : length]());
    if (!buffer) {
        m_errorStatus.SetError(3000, ErrorDetailNullPointer("buf").c_str());
        throw m_errorStatus;
    }
    NVRAM_LID_READ_REQ_T request{record, 1};
    NVRAM_LID_READ_CNF_T confirm{};
    confirm.length = length;
    confirm.buffer = buffer.get();
    result = platform::QUOR_NVRAM_4Bytes_LID_Read_Ex_r(static_cast<int>(id), kNvramTimeoutMs,
                                                       &request, &confirm);
    if (result != 0) {
        fail("QUOR_NVRAM_4Bytes_LID_Read_Ex_r", result);
    }
    GsmTxBandBlock block{};
    result = platform::QUOR_NVRAM_Decompose_rampTable_r(static_cast<int>(id), &block, buffer.get(),
                                                        length);
    if (result != 0) {
        fail("QUOR_NVRAM_Decompose_rampTable_r", result);
    }
    const RampHeaderWord word = RampHeaderWord::Unpack(block.packed);
    m_apcDcOffset[band] = static_cast<uint16_t>(word.apcDcOffset);
    m_lowApcDcOffset[band] = static_cast<uint16_t>(word.upper);
}

bool IGsmApcInterface::EnsureSplit() {
    if (m_lowPowerSplit == 255) {
        m_lowPowerSplit = 1;
    }
    return m_lowPowerSplit != 0;
}

int32_t IGsmApcInterface::SplitPowerOf(uint32_t band, int32_t pcl) const {
    int32_t dbm = pcl;
    if (!GetGsmPclPowerDbm(band, pcl, &dbm)) {
        dbm = pcl;
    }
    return dbm;
}

int32_t IGsmApcInterface::GetLowestPclAboveMinPower(uint32_t band) {
    const int32_t maxPcl = GetGsmMaxPcl(band);
    const int32_t minPcl = GetGsmMinPcl(band);
    if (!EnsureSplit() || maxPcl < minPcl || band >= kGsmBandCount) {
        return maxPcl;
    }
    for (int32_t pcl = maxPcl; pcl >= minPcl; --pcl) {
        if (SplitPowerOf(band, pcl) >= m_minimumPower[band]) {
            return pcl;
        }
    }
    return maxPcl;
}

uint32_t IGsmApcInterface::GetApcDcOffsetRangeCount(uint32_t band) {
    return GetLowestPclAboveMinPower(band) != GetGsmMaxPcl(band) ? 2 : 1;
}

uint16_t IGsmApcInterface::GetApcDcOffsetForPcl(uint32_t band, int16_t pcl) {
    if (band >= kGsmBandCount) {
        return 0;
    }
    if (!EnsureSplit() || SplitPowerOf(band, pcl) >= m_minimumPower[band]) {
        return m_apcDcOffset[band];
    }
    return m_lowApcDcOffset[band];
}

bool IGsmApcInterface::SetApcDcOffsetForPcl(uint32_t band, int16_t pcl, uint16_t value) {
    if (band >= kGsmBandCount) {
        return true;
    }
    if (!EnsureSplit() || SplitPowerOf(band, pcl) >= m_minimumPower[band]) {
        m_apcDcOffset[band] = value;
    } else {
        m_lowApcDcOffset[band] = value;
    }
    return true;
}

uint16_t IGsmApcInterface::GetApcDcOffsetByRange(uint32_t band, bool high) {
    if (band >= kGsmBandCount) {
        return 0;
    }
    return !EnsureSplit() || high ? m_apcDcOffset[band] : m_lowApcDcOffset[band];
}

int16_t IGsmApcInterface::SelectTXPCTemperature(bool replace) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "IGsmInterface::SelectTXPCTemperature()");
    int16_t result = 0;
    if (!HasCapabilityBits(kGgeCapabilityAuxTempAdc | kGgeCapabilityBsiTempAdc)) {
        Log(id, "IGsmInterface::SelectTXPCTemperature(): from GGE_TADC_CURRENT_TEMPERATURE");
        result = static_cast<int16_t>(m_tadcCurrentTemperature);
    } else {
        Log(id, "IGsmInterface::SelectTXPCTemperature(): from TXPC_CAL_TEMP");
        if (IsGgeItemBitSet(kGgeItemTemperatureInfo, 0)) {
            Log(id, "IGsmInterface::SelectTXPCTemperature(): retrieve temperature from target");
            RfTemperatureInfoCnf confirm{};
            const QUOR_RESULT answer = platform::QUOR_Rf_GetTemperatureInfo_r(
                static_cast<int>(id), kTemperatureTimeoutMs, &confirm);
            if (answer != 0) {
                LogError(id, "QUOR_Rf_GetTemperatureInfo_r (%d) %s", answer,
                         TargetErrorText(answer));
                m_errorStatus.SetError(
                    4001, ErrorDetailCommand("QUOR_Rf_GetTemperatureInfo_r", answer).c_str());
                throw m_errorStatus;
            }
            const double t = confirm.temperature;
            m_txpcTemperature = replace ? t : (t + m_txpcTemperature) * 0.5;
        }
        result = static_cast<int16_t>(m_txpcTemperature);
    }
    Log(id, "IGsmInterface::SelectTXPCTemperature() temperature = %d", result);
    return result;
}

}  // namespace QUORCalibrationLibrary
