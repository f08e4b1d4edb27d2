#include "items/base/gsm/gsm_apc_interface.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kTxDataTimeoutMs = 5000;
constexpr unsigned int kNvramTimeoutMs = 5000;
constexpr unsigned int kTemperatureTimeoutMs = 10000;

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
    ConfigReader reader(cfg, m_errorStatus);
    m_apcDelta = reader.Real(gsm_rows::kApcDelta);
    m_recursiveTimes = static_cast<uint32_t>(reader.Integer(gsm_rows::kRecursiveTimes));

    if (m_txPclTable != nullptr) {
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            const GsmTxPclTable& table = *m_txPclTable;
            const GsmTxPclFill fill = GsmTxPclFill::kGiven;
            ReadTxPclList(reader, table.correction, band, kGsmLevelCount, fill, m_cList[band]);
            ReadTxPclList(reader, table.pcl, band, kGsmLevelCount, fill, m_pclList[band]);
            ReadTxPclList(reader, table.wantedPower, band, kGsmLevelCount, fill,
                          m_wantedPower[band]);
        }
    }

    m_txpcTemperature = reader.Real(gsm_rows::kTxpcTemperature);
    m_tadcCurrentTemperature = static_cast<float>(reader.Real(gsm_rows::kTadcCurrentTemperature));
    m_minSubbandComp = reader.Real(gsm_rows::kMinSubbandComp);
    m_maxSubbandComp = reader.Real(gsm_rows::kMaxSubbandComp);
    m_fhcPclDacDeltaRange = reader.Integer(gsm_rows::kPclDacDeltaRange);
    m_fhcPclDacDeltaRangeMidLevel = reader.Integer(gsm_rows::kPclDacDeltaRangeMidLevel);
    m_fhcPclDacDeltaSamples = reader.Integer(gsm_rows::kPclDacDeltaSamples);
    m_subbandCalibratedOnMaxArfcn = reader.Flag(gsm_rows::kSubbandOnMaxArfcn);
    m_subbandLowWeighting = reader.Flag(gsm_rows::kSubbandLowWeighting);
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        m_flatnessCheckPcl[band] =
            static_cast<int16_t>(reader.Integer(gsm_rows::kFlatnessCheckPcl.band[band]));
    }
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        const double range = reader.Real(gsm_rows::kFlatnessRange.band[band]);
        m_flatnessRange[band].range = static_cast<float>(range);
        m_flatnessRange[band].rangeMidLevel = static_cast<float>(
            reader.Real(gsm_rows::kFlatnessRangeMidLevel.band[band], nullptr, range));
    }
    m_txPdFrames = reader.Integer(gsm_rows::kTxPdFrames);
    m_maxTempAdc = reader.Integer(gsm_rows::kMaxTempAdc);
    m_minTempAdc = reader.Integer(gsm_rows::kMinTempAdc);
    m_maxPdAdc = reader.Integer(gsm_rows::kMaxPdAdc, nullptr, m_maxTempAdc);
    m_minPdAdc = reader.Integer(gsm_rows::kMinPdAdc, nullptr, m_minTempAdc);
    m_adaptiveCEnabled = reader.Flag(gsm_rows::kAdaptiveC);

    const bool csvLog = reader.Flag(gsm_rows::kCsvLog);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, csvLog);
    m_reportManager.PrintReportTypeInformation();
}

void IGsmApcInterface::LoadApcDcOffset() {
    if (!Owner().GetStartConfig().Flag(START_FLAG_GSM_APC_DC_OFFSET)) {
        ConfigReader reader(Owner().GetIni(), m_errorStatus);
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            const char* section = kGsmLevelRampSection[band];
            m_apcDcOffset[band] =
                static_cast<uint16_t>(reader.Integer(InSection(gsm_rows::kApcDcOffset, section)));
            m_lowApcDcOffset[band] = static_cast<uint16_t>(
                reader.Integer(InSection(gsm_rows::kLowApcDcOffset, section)));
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
    CodeOnlyCallFailure failure(id, m_errorStatus);
    const CheckedCalls calls(failure);
    if (GetCapabilityFlag()) {
        auto confirm = std::make_unique<GsmTxDataRecordWide>();
        calls.QUOR_Rf_GetTxDataWideTemp_r(static_cast<int>(id), kTxDataTimeoutMs, &request,
                                          confirm.get());
        for (size_t k = 0; k < 4; ++k) {
            std::memcpy(&packed[k], confirm->blocks[k].common, sizeof packed[k]);
        }
    } else {
        auto confirm = std::make_unique<GsmTxDataRecord>();
        calls.QUOR_Rf_GetTxData_r(static_cast<int>(id), kTxDataTimeoutMs, &request, confirm.get());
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
    CodeOnlyCallFailure failure(id, m_errorStatus);
    const CheckedCalls calls(failure);
    unsigned int length = 0;
    calls.QUOR_NVRAM_GetRecLen_r(static_cast<int>(id), record, &length);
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
    calls.QUOR_NVRAM_4Bytes_LID_Read_Ex_r(static_cast<int>(id), kNvramTimeoutMs, &request,
                                          &confirm);
    GsmTxBandBlock block{};
    calls.QUOR_NVRAM_Decompose_rampTable_r(static_cast<int>(id), &block, buffer.get(), length);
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
            CodeOnlyCallFailure failure(id, m_errorStatus);
            CheckedCalls(failure)
                .WithFailureAction([id](int32_t answer) {
                    LogError(id, "QUOR_Rf_GetTemperatureInfo_r (%d) %s", answer,
                             TargetErrorText(answer));
                })
                .QUOR_Rf_GetTemperatureInfo_r(static_cast<int>(id), kTemperatureTimeoutMs,
                                              &confirm);
            const double t = confirm.temperature;
            m_txpcTemperature = replace ? t : (t + m_txpcTemperature) * 0.5;
        }
        result = static_cast<int16_t>(m_txpcTemperature);
    }
    Log(id, "IGsmInterface::SelectTXPCTemperature() temperature = %d", result);
    return result;
}

}  // namespace QUORCalibrationLibrary
