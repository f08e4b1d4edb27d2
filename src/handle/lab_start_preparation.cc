// Lab-tuning start preparation: taking over the lab record, opening the files, loading the
// configuration without a golden file, logging versions, paths and the lab items; and the two
// instrument records a lab start hands to the instrument library.

#include <cstdio>
#include <string>

#include "foundation/common/string_conversion.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/quor_status.h"
#include "handle/library_handle.h"
#include "handle_view/library_versions.h"
#include "platform/checked_calls.h"
#include "platform/instrument_dpd_kpi_records.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr int32_t kToolError = 3000;

std::string DeviceTypeName(uint32_t handleId, uint32_t type) {
    const char* name =
        ReturnedCalls().VANTIX_Common_GetInstrumentTypeName(static_cast<int>(handleId), type);
    return name != nullptr ? name : "Unknow";
}

}  // namespace

void QUORCalibrationLibrary_HANDLE::LoadLabTuningStartConfig(
    uint32_t handleId, const S_LAB_TUNING_START_CONFIG* cfg,
    QUORCalibrationLibrary_STATUS_CallBack callback, int* stopFlag) {
    if (cfg == nullptr) {
        throw CQuorErrorStatus(kToolError, ITEM_INDEX_TOOL_INITIAL, MODE_INDEX_NONE,
                               RAT_INDEX_GENERAL,
                               "QUORCalibrationLibrary_HANDLE::LoadLabTuningStartConfig: NULL ptr "
                               "of lab tuning cfg");
    }
    m_handleId = handleId;
    m_labCarkitMode = 0;
    m_labConfig.Assign(*cfg);
    m_startConfig.Assign(m_labConfig.ToStartRecord());
    m_callbacks.RegisterSingleThreadStatusCallback(callback);
    SetStopFlag(stopFlag);

    const LabStartConfigImage& c = m_labConfig;
    SetLogPath(c.Path(LabStartConfigImage::kLogPath));
    OpenLogFile(c.Path(LabStartConfigImage::kLogPath));
    OpenReportFiles(c.Path(LabStartConfigImage::kCalResultPath),
                    c.Path(LabStartConfigImage::kResultFolder));
    LoadConfiguration(c.Path(LabStartConfigImage::kCfgPath), c.Path(LabStartConfigImage::kIniPath),
                      c.Path(LabStartConfigImage::kCalResultPath), nullptr);

    const uint32_t id = m_handleId;
    Log(id, "QUOR DLL version:               %s", GetQuorCoreVersionText().c_str());
    Log(id, "QUORCalibrationLibrary version: %s", GetLibraryVersionText().c_str());
    Log(id, "QUORInstrumentLibrary version:  %s", GetInstrumentVersionText().c_str());
    Log(id, "Tolvane DLL version:           %s", "");
    if (const wchar_t* md = c.Path(LabStartConfigImage::kMdDatabasePath)) {
        Log(id, "MD database path:      %s", WideToAnsi(md).c_str());
    }
    if (const wchar_t* ap = c.Path(LabStartConfigImage::kApDatabasePath)) {
        Log(id, "AP database path:      %s", WideToAnsi(ap).c_str());
    }
    auto path = [&c](LabStartConfigImage::PathIndex index) { return WideToAnsi(c.Path(index)); };
    Log(id, "Configuration file (*.cfg) path:      %s",
        path(LabStartConfigImage::kCfgPath).c_str());
    Log(id, "Initial value file (*.ini) path:      %s",
        path(LabStartConfigImage::kIniPath).c_str());
    Log(id, "Calibration log file (*.log) path:    %s",
        path(LabStartConfigImage::kLogPath).c_str());
    Log(id, "Calibration result file (*.cal) path: %s",
        path(LabStartConfigImage::kCalResultPath).c_str());
    Log(id, "Calibration result folder:            %s",
        path(LabStartConfigImage::kResultFolder).c_str());

    auto f = [&c](E_LAB_FLAG flag) { return static_cast<int>(c.Byte(flag)); };
    const std::string lteType = DeviceTypeName(id, c.U32(LabStartConfigImage::kLteTypeOffset));
    Log(id, "LTE Device Type: %s", lteType.c_str());
    Log(id,
        "LTE Calibration Items:ET GC & Delay Search(%d), ET Bias(%d), ET Path Delay(%d), ET GC "
        "Search(%d), ET Rf Gain Idx(%d), DPD Dealy Search(%d), DPD Bias(%d),APT Bias(%d)",
        f(LAB_FLAG_LTE_ET_GC_AND_DELAY_SEARCH), f(LAB_FLAG_LTE_ET_BIAS),
        f(LAB_FLAG_LTE_ET_PATH_DELAY), f(LAB_FLAG_LTE_ET_GC_SEARCH), f(LAB_FLAG_LTE_ET_RF_GAIN_IDX),
        f(LAB_FLAG_LTE_DPD_DELAY_SEARCH), f(LAB_FLAG_LTE_DPD_BIAS), f(LAB_FLAG_LTE_APT_BIAS));
    Log(id, "NR Device Type: %s", lteType.c_str());
    Log(id,
        "NR Calibration Items: ET Path Delay(%d), ET GC Search(%d), ET Pa Bias(%d), DPD Pa "
        "Bias(%d)",
        f(LAB_FLAG_NR_ET_PATH_DELAY), f(LAB_FLAG_NR_ET_GC_SEARCH), f(LAB_FLAG_NR_ET_PA_BIAS),
        f(LAB_FLAG_NR_DPD_PA_BIAS));
    Log(id, "LTE APT SMART CHAR Items: PA Bias Search(%d), VPA Search(%d)",
        f(LAB_FLAG_LTE_APT_PA_BIAS_SEARCH), f(LAB_FLAG_LTE_APT_VPA_SEARCH));
    Log(id, "NR APT SMART CHAR Items: PA Bias Search(%d), VPA Search(%d)",
        f(LAB_FLAG_NR_APT_PA_BIAS_SEARCH), f(LAB_FLAG_NR_APT_VPA_SEARCH));
    // The ten ET tuning flags of each RAT, with the functionality check in its place.
    const E_LAB_FLAG tuning[2][11] = {
        {LAB_FLAG_LTE_ET_INITIAL_GROUP_DELAY_SEARCH, LAB_FLAG_LTE_ET_PRE_GC_SEARCH,
         LAB_FLAG_LTE_ET_ETM_BIAS_SEARCH, LAB_FLAG_LTE_ET_PA_BIAS_SEARCH,
         LAB_FLAG_LTE_ET_TUNING_GC_SEARCH, LAB_FLAG_LTE_ET_FINAL_GROUP_DELAY_SEARCH,
         LAB_FLAG_LTE_ET_FUNC_CHECK, LAB_FLAG_LTE_ET_VPA_LUT_TEMPERATURE_HT,
         LAB_FLAG_LTE_ET_VPA_LUT_TEMPERATURE_LT, LAB_FLAG_LTE_ET_FACTORY_GC_SEARCH,
         LAB_FLAG_LTE_GAIN_DISPERSION},
        {LAB_FLAG_NR_ET_INITIAL_GROUP_DELAY_SEARCH, LAB_FLAG_NR_ET_PRE_GC_SEARCH,
         LAB_FLAG_NR_ET_ETM_BIAS_SEARCH, LAB_FLAG_NR_ET_PA_BIAS_SEARCH,
         LAB_FLAG_NR_ET_TUNING_GC_SEARCH, LAB_FLAG_NR_ET_FINAL_GROUP_DELAY_SEARCH,
         LAB_FLAG_NR_ET_FUNC_CHECK, LAB_FLAG_NR_ET_VPA_LUT_TEMPERATURE_HT,
         LAB_FLAG_NR_ET_VPA_LUT_TEMPERATURE_LT, LAB_FLAG_NR_FACTORY_GC_SEARCH,
         LAB_FLAG_NR_GAIN_DISPERSION}};
    const char* const ratName[2] = {"LTE", "NR"};
    for (size_t r = 0; r < 2; ++r) {
        const E_LAB_FLAG* t = tuning[r];
        Log(id,
            "%s ET Tuning Items: Initial Group Delay Search(%d), Pre GC Search(%d), ETM Bias "
            "Search(%d), PA Bias Search(%d), GC Search(%d), Final Group Delay Search(%d), "
            "Functionality Check(%d), VPA LUT Temperature Compensation: HT(%d), VPA LUT "
            "Temperature Compensation: LT(%d), Factory GC Search(%d), Gain Dispersion "
            "Calculation(%d)",
            ratName[r], f(t[0]), f(t[1]), f(t[2]), f(t[3]), f(t[4]), f(t[5]), f(t[6]), f(t[7]),
            f(t[8]), f(t[9]), f(t[10]));
    }
    Log(id, "LTE DPD SMART CHAR Items: Functionality Check(%d), PA Bias Search(%d), VPA Search(%d)",
        f(LAB_FLAG_LTE_DPD_FUNC_CHECK), f(LAB_FLAG_LTE_DPD_PA_BIAS_SEARCH),
        f(LAB_FLAG_LTE_DPD_VPA_SEARCH));
    Log(id, "NR DPD SMART CHAR Items: Functionality Check(%d), PA Bias Search(%d), VPA Search(%d)",
        f(LAB_FLAG_NR_DPD_FUNC_CHECK), f(LAB_FLAG_NR_DPD_PA_BIAS_SEARCH),
        f(LAB_FLAG_NR_DPD_VPA_SEARCH));
    Log(id, "WCDMA Device Type: %s",
        DeviceTypeName(id, c.U32(LabStartConfigImage::kWcdmaTypeOffset)).c_str());
    Log(id, "WCDMA Calibration Items:T-PUT(%d),DPD Dealy Search(%d)", f(LAB_FLAG_WCDMA_TPUT),
        f(LAB_FLAG_WCDMA_DPD_DELAY_SEARCH));
    Log(id, "C2K Calibration Items:DPD Dealy Search(%d)", f(LAB_FLAG_C2K_DPD_DELAY_SEARCH));
}

S_INSTRUMENT_START_RECORD* QUORCalibrationLibrary_HANDLE::BuildLabTuningInstrumentStartRecord() {
    const LabStartConfigImage& c = m_labConfig;
    auto any = [&c](std::initializer_list<E_LAB_FLAG> flags) {
        for (const E_LAB_FLAG flag : flags) {
            if (c.Flag(flag)) {
                return true;
            }
        }
        return false;
    };
    S_INSTRUMENT_START_RECORD& record = m_instrument.Record();
    record = S_INSTRUMENT_START_RECORD{};
    record.cfgPath = c.Path(LabStartConfigImage::kCfgPath);
    record.ggeDeviceType = -1;
    record.wcdmaDeviceType = -1;
    record.lteDeviceType = -1;
    record.nrDeviceType = -1;
    const int32_t lteType = static_cast<int32_t>(c.U32(LabStartConfigImage::kLteTypeOffset));
    if (any({LAB_FLAG_LTE_ET_GC_AND_DELAY_SEARCH,
             LAB_FLAG_LTE_ET_BIAS,
             LAB_FLAG_LTE_APT_BIAS,
             LAB_FLAG_LTE_DPD_BIAS,
             LAB_FLAG_LTE_ET_GC_SEARCH,
             LAB_FLAG_LTE_ET_PATH_DELAY,
             LAB_FLAG_LTE_CRYSTAL_AFC_SWEEP,
             LAB_FLAG_LTE_ET_PRE_GC_SEARCH,
             LAB_FLAG_LTE_ET_ETM_BIAS_SEARCH,
             LAB_FLAG_LTE_ET_PA_BIAS_SEARCH,
             LAB_FLAG_LTE_ET_TUNING_GC_SEARCH,
             LAB_FLAG_LTE_ET_FACTORY_GC_SEARCH,
             LAB_FLAG_LTE_DPD_FUNC_CHECK,
             LAB_FLAG_LTE_DPD_PA_BIAS_SEARCH,
             LAB_FLAG_LTE_DPD_VPA_SEARCH,
             LAB_FLAG_LTE_ET_FUNC_CHECK,
             LAB_FLAG_LTE_APT_PA_BIAS_SEARCH,
             LAB_FLAG_LTE_APT_VPA_SEARCH,
             LAB_FLAG_NR_APT_PA_BIAS_SEARCH,
             LAB_FLAG_NR_APT_VPA_SEARCH})) {
        record.lteUsed = 1;
        record.lteDeviceType = lteType;
        record.lteModemGeneration = GetModemGenerationByLteCapability();
    }
    if (c.Flag(LAB_FLAG_WCDMA_TPUT)) {
        record.wcdmaUsed = 1;
        record.wcdmaDeviceType = static_cast<int32_t>(c.U32(LabStartConfigImage::kWcdmaTypeOffset));
    }
    if (c.Flag(LAB_FLAG_GSM_CRYSTAL_AFC_SWEEP) || c.Flag(LAB_FLAG_GSM_SATURATION_NOISE_FLOOR)) {
        record.ggeUsed = 1;
        record.ggeDeviceType = static_cast<int32_t>(c.U32(LabStartConfigImage::kGsmTypeOffset));
    }
    if (any({LAB_FLAG_NR_ET_GC_SEARCH, LAB_FLAG_NR_ET_PATH_DELAY, LAB_FLAG_NR_ET_PA_BIAS,
             LAB_FLAG_NR_DPD_PA_BIAS, LAB_FLAG_NR_ET_PRE_GC_SEARCH, LAB_FLAG_NR_ET_ETM_BIAS_SEARCH,
             LAB_FLAG_NR_ET_PA_BIAS_SEARCH, LAB_FLAG_NR_ET_TUNING_GC_SEARCH,
             LAB_FLAG_NR_FACTORY_GC_SEARCH, LAB_FLAG_NR_DPD_FUNC_CHECK,
             LAB_FLAG_NR_DPD_PA_BIAS_SEARCH, LAB_FLAG_NR_DPD_VPA_SEARCH, LAB_FLAG_NR_ET_FUNC_CHECK,
             LAB_FLAG_NR_APT_PA_BIAS_SEARCH, LAB_FLAG_NR_APT_VPA_SEARCH})) {
        record.nrUsed = 1;
        record.nrDeviceType = lteType;
        record.nrModemGeneration = GetModemGenerationByNrCapability();
    }
    record.handle = this;
    record.logSink = &QUORCalibrationLibrary_HANDLE::InstrumentLogSink;
    record.abortQuery = &QUORCalibrationLibrary_HANDLE::InstrumentAbortQuery;
    return &record;
}

void QUORCalibrationLibrary_HANDLE::ReadLabCarkitMode() {
    const int answer = ReturnedCalls().VANTIX_Common_IsCarkitMode_r(static_cast<int>(m_handleId));
    // A failed query is no answer: reading it as "no" would measure on the wrong ports.
    if (answer < 0) {
        LogError(m_handleId, "%s(%d)", "VANTIX_Common_IsCarkitMode_r", answer);
        throw CQuorErrorStatus(5001, ITEM_INDEX_TOOL_INITIAL, MODE_INDEX_NONE, RAT_INDEX_GENERAL,
                               "VANTIX_Common_IsCarkitMode_r");
    }
    m_labCarkitMode = answer > 0 ? 1 : 0;
}

S_PSU_START_RECORD* QUORCalibrationLibrary_HANDLE::BuildPsuStartRecord() {
    m_psuRecord = S_PSU_START_RECORD{};
    m_psuRecord.cfgPath = m_labConfig.Path(LabStartConfigImage::kCfgPath);
    m_psuRecord.psuDeviceType = m_labConfig.U32(LabStartConfigImage::kPsuTypeOffset);
    m_psuRecord.handle = this;
    m_psuRecord.logSink = &QUORCalibrationLibrary_HANDLE::InstrumentLogSink;
    m_psuRecord.abortQuery = &QUORCalibrationLibrary_HANDLE::InstrumentAbortQuery;
    return &m_psuRecord;
}

void QUORCalibrationLibrary_HANDLE::FillTempChamberStartRecord(
    S_TEMP_CHAMBER_START_RECORD* record) {
    *record = S_TEMP_CHAMBER_START_RECORD{};
    record->cfgPath = m_labConfig.Path(LabStartConfigImage::kCfgPath);
    record->enable = 1;
    record->handle = this;
    record->logSink = &QUORCalibrationLibrary_HANDLE::InstrumentLogSink;
    record->abortQuery = &QUORCalibrationLibrary_HANDLE::InstrumentAbortQuery;
}

}  // namespace QUORCalibrationLibrary
