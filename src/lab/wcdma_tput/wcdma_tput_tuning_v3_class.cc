#include "lab/wcdma_tput/wcdma_tput_tuning_v3_class.h"

#include <cstring>

#include "foundation/config/config_rows.h"
#include "foundation/ini/ini_file.h"
#include "foundation/log/quor_log.h"
#include "items/base/wcdma/quor_cal_lib_target_wcdma_rf_stop_helper.h"
#include "items/base/wcdma/wcdma_band_tables.h"
#include "portable/text_conversion.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kSection[] = "WCDMA TPUT";
constexpr uint32_t kCommandTimeoutMs = 3000;
constexpr uint32_t kIqDumpTimeoutMs = 300000;
constexpr unsigned int kTesterMode = 8;
constexpr double kTesterStartDbm = -60.0;

using K = ConfigKind;
// clang-format off
// The cell power index keeps any integer: 0 to 2 choose the power, every other value is 0.
constexpr ConfigRow kCellPowerIndexRow{
    kSection, "WCDMA_TPUT_CELLPOWER_INDEX", K::kInteger, "", -2147483648.0, 2147483647.0, "0",
    "the cell power index (2 -50 dBm, 1 -56 dBm, else -68 dBm)"};
// A band travels in a byte; numbers outside 1 to 19 are skipped.
constexpr ConfigRow kBandRow{
    kSection, "WCDMA_TPUT_BAND", K::kIntegerList, "", 0, 255, "1,2,3,4,5",
    "the WCDMA bands tuned (a byte each)"};
constexpr ConfigRow kSubbandRow{
    kSection, "Band%s Subband", K::kIntegerList, "", 0, 65535, "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
    "the downlink UARFCNs of a band's channels (0: no channel)"};
// clang-format on

}  // namespace

CWcdmaTPutTuningV3Class::CWcdmaTPutTuningV3Class(IItemHandle* owner, uint32_t handleId,
                                                 bool constructVirtualBases)
    : IWcdmaCalibrationInterface(owner, handleId, constructVirtualBases) {
    m_startBanner = "-------------- WCDMA T-Put Lab Tuning start --------------";
    m_endBanner = "--------------- WCDMA T-Put Lab Tuning end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(5400);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(5401);
    m_displayName = "[WCDMA T-Put Lab Tuning]";
    m_errorStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_TUNING, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_TUNING, MODE_INDEX_NONE);
}

CWcdmaTPutTuningV3Class::~CWcdmaTPutTuningV3Class() = default;

void CWcdmaTPutTuningV3Class::Fail(int32_t code, const std::string& detail) {
    m_errorStatus.SetError(code, detail.empty() ? nullptr : detail.c_str());
    throw m_errorStatus;
}

CheckedCalls CWcdmaTPutTuningV3Class::PhoneCalls(const char* command) {
    const uint32_t id = GetHandleId();
    return Calls().WithFailureAction([id, command](int32_t answer) {
        LogError(id, "%s (%d) %s", command, static_cast<int>(answer),
                 TargetErrorText(static_cast<QUOR_RESULT>(answer)));
    });
}

// ---- configuration ----

void CWcdmaTPutTuningV3Class::ParseCalibrationConfig() {
    Log(GetHandleId(), "CWcdmaTPutTuningV3Class::ParseCalibrationConfig()");
    // A retry starts from empty lists: results of an earlier try are never sent twice.
    m_bandConfigs.clear();
    m_iqDumps.clear();
    m_rfEqResults.clear();
    std::memset(m_calInfo, 0, sizeof m_calInfo);
    std::memset(m_calInfoGiven, 0, sizeof m_calInfoGiven);
    ConfigReader reader(Owner().GetCfg(), m_errorStatus);
    m_cellPowerIndex = wcdma_tput::CellPowerIndexOf(reader.Integer(kCellPowerIndexRow));
    ParseCalibrationBandConfig(Owner().GetCfg(), kSection);
}

void CWcdmaTPutTuningV3Class::ParseCalibrationBandConfig(TIniFile* cfg, const char* section) {
    const uint32_t id = GetHandleId();
    Log(id, "CWcdmaTPutTuningV3Class::ParseCalibrationBandConfig()");
    GetWcdmaConfig();
    ConfigReader reader(cfg, m_errorStatus);
    const ConfigRow bandRow = InSection(kBandRow, section);
    Log(id, "User configure TPut Band: %s", reader.Raw(bandRow, nullptr).c_str());
    for (int32_t band : reader.IntegerList(bandRow, nullptr, kWcdmaTPutMaxBands)) {
        // Mends a band number outside the band tables indexing them out of bounds.
        if (band < 1 || band > static_cast<int32_t>(kWcdmaTPutMaxBands)) {
            LogWarning(id,
                       "CWcdmaTPutTuningV3Class::ParseCalibrationBandConfig() Band(%d) is no WCDMA "
                       "band, skipped",
                       static_cast<int>(band));
            continue;
        }
        // Mends a run on an all-zero entry: its gain query and received power would carry zeros.
        if (CalInfoEntry(static_cast<uint8_t>(band)) == nullptr) {
            LogError(id,
                     "CWcdmaTPutTuningV3Class::ParseCalibrationBandConfig() Band(%d) has no "
                     "calibration information",
                     static_cast<int>(band));
            Fail(4004, "WCDMA band " + std::to_string(band) +
                           " is not in the phone's calibration information");
        }
        WcdmaTPutBandConfig config;
        config.band = static_cast<uint8_t>(band);
        ParseBandChannelConfig(reader, config);
        QueryBandGain(config);
        m_bandConfigs.push_back(config);
    }
}

void CWcdmaTPutTuningV3Class::ParseBandChannelConfig(ConfigReader& reader,
                                                     WcdmaTPutBandConfig& config) {
    const std::string band = std::to_string(config.band);
    const ConfigRow row = kSubbandRow;
    Log(GetHandleId(), "User configure TPut Band(%u) Subband: %s",
        static_cast<unsigned>(config.band), reader.Raw(row, band.c_str()).c_str());
    const std::vector<int32_t> channels =
        reader.IntegerList(row, band.c_str(), kWcdmaTPutMaxChannels);
    for (size_t k = 0; k < channels.size(); ++k) {
        config.uarfcn[k] = static_cast<uint16_t>(channels[k]);
    }
    config.channelCount = static_cast<uint8_t>(channels.size());
}

void CWcdmaTPutTuningV3Class::GetWcdmaConfig() {
    auto record = std::make_unique<WcdmaCalInfoRecord>();
    if (!GroupCalInfoBands(GetHandleId(), record.get())) {
        LogError(GetHandleId(),
                 "CWcdmaTPutTuningV3Class::GetWcdmaV3Config() QueryWcdmaCalInfoV3 failed.");
        Fail(4001, "");
    }
    StoreCalInfo(*record, "GetWcdmaV3Config");
}

void CWcdmaTPutTuningV3Class::StoreCalInfo(const WcdmaCalInfoRecord& record, const char* where) {
    const size_t entries = std::min<size_t>(record.count, m_layout->entryCount);
    for (size_t i = 0; i < entries; ++i) {
        const uint8_t* entry = &record.entries[i * m_layout->entrySize];
        const uint8_t band = entry[0];
        if (band < 1 || band > kWcdmaTPutMaxBands) {
            LogWarning(GetHandleId(), "%s::%s() entry of band %u skipped", GetClassName(), where,
                       static_cast<unsigned>(band));
            continue;
        }
        std::memcpy(m_calInfo[band - 1], entry, m_layout->entrySize);
        m_calInfoGiven[band - 1] = true;
    }
}

const uint8_t* CWcdmaTPutTuningV3Class::CalInfoEntry(uint8_t band) const {
    if (band < 1 || band > kWcdmaTPutMaxBands || !m_calInfoGiven[band - 1]) {
        return nullptr;
    }
    return m_calInfo[band - 1];
}

wcdma_tput::CalInfoFields CWcdmaTPutTuningV3Class::FieldsOfBand(uint8_t band) const {
    const uint8_t* entry = CalInfoEntry(band);
    if (entry == nullptr) {
        return {};
    }
    return wcdma_tput::FieldsOf(*m_layout, entry, GetRxCalSequence());
}

uint8_t CWcdmaTPutTuningV3Class::GetRxCalSequence() const {
    return wcdma_tput::RxCalSequence(*m_layout, WcdmaCapability().calibrationItems[17],
                                     m_cellPowerIndex);
}

WcdmaGainSelectRequest CWcdmaTPutTuningV3Class::GainRequestOf(uint8_t band) const {
    const wcdma_tput::CalInfoFields fields = FieldsOfBand(band);
    WcdmaGainSelectRequest request{};
    request.rx_elna_bypass = fields.rxElnaBypass;
    request.rxd_elna_bypass = fields.rxdElnaBypass;
    request.antenna_path = 3;
    request.lpm_mode = 0;
    request.rx_elna_mode = fields.rxElnaMode;
    request.rxd_elna_mode = fields.rxdElnaMode;
    request.rx_cal_sequency = GetRxCalSequence();
    request.rx_dl_power = fields.rxDownlinkPower;
    return request;
}

void CWcdmaTPutTuningV3Class::TakeGains(WcdmaTPutBandConfig& config,
                                        const WcdmaGainSelectConfirm& gains) {
    config.gains[0] = gains.rx_digital_gain;
    config.gains[1] = gains.rxd_digital_gain;
    config.gains[2] = gains.rx_rf_gain;
    config.gains[3] = gains.rxd_rf_gain;
}

void CWcdmaTPutTuningV3Class::QueryBandGain(WcdmaTPutBandConfig& config) {
    config.cellPower = GetCellPower();
    WcdmaGainSelectConfirm gains{};
    QueryGainFromTarget(GetHandleId(), GainRequestOf(config.band), &gains);
    TakeGains(config, gains);
}

// ---- tester ----

namespace {

// Any failure of a tester step is the tester's set-up failing.
template <typename Step>
void AsPresettingFailure(CQuorErrorStatus& status, Step step) {
    try {
        step();
    } catch (const CQuorErrorStatus&) {
        status.SetError(5009, nullptr);
        throw status;
    }
}

}  // namespace

void CWcdmaTPutTuningV3Class::TesterPreSetting() {
    Log(GetHandleId(), "CWcdmaTPutTuningV3Class::TesterPreSetting()");
    AsPresettingFailure(m_errorStatus, [&] {
        const double start = kTesterStartDbm;
        Calls().VANTIX_WCDMA_TPut_PreSetting_r(static_cast<int>(GetHandleId()), kTesterMode,
                                               &start);
    });
}

void CWcdmaTPutTuningV3Class::TesterChangePower(double db) {
    Log(GetHandleId(), "CWcdmaTPutTuningV3Class::TesterChangePower() %2.3f(dB)", db);
    AsPresettingFailure(m_errorStatus, [&] {
        Calls().VANTIX_WCDMA_AGC_ChangeCellPower_r(static_cast<int>(GetHandleId()), db);
    });
}

void CWcdmaTPutTuningV3Class::TesterChangeBand(uint8_t band) {
    Log(GetHandleId(), "CWcdmaTPutTuningV3Class::TesterChangeBand(): Band:(%2u)",
        static_cast<unsigned>(band));
    AsPresettingFailure(m_errorStatus, [&] {
        // The port switch fails through the item's status.
        SwitchAndConfigRxPort(1, band - 1u);
        Calls().VANTIX_WCDMA_AGC_ChangeCellBand_r(static_cast<int>(GetHandleId()), band - 1u);
    });
}

void CWcdmaTPutTuningV3Class::TesterChangeChannel(uint16_t uarfcn) {
    Log(GetHandleId(), "CWcdmaTPutTuningV3Class::TesterChangeChannel() UARFCN:(%3u)",
        static_cast<unsigned>(uarfcn));
    AsPresettingFailure(m_errorStatus, [&] {
        Calls().VANTIX_WCDMA_AGC_ChangeChannel_r(static_cast<int>(GetHandleId()),
                                                 static_cast<uint16_t>(uarfcn + 12));
    });
}

// ---- phone ----

void CWcdmaTPutTuningV3Class::SetRxBandwidth() {
    const uint32_t id = GetHandleId();
    if (!AnsweredCalls([id](int32_t answer) {
             LogError(id, "QUOR_3Grf_SetRxBandwidth_r (%d) %s", static_cast<int>(answer),
                      TargetErrorText(static_cast<QUOR_RESULT>(answer)));
         }).QUOR_3Grf_SetRxBandwidth_r(static_cast<int>(id), kCommandTimeoutMs, 0)) {
        throw -1;
    }
}

void CWcdmaTPutTuningV3Class::TriggerIqDumpMode(bool enable, uint8_t antennaPath) {
    const WcdmaIqDumpModeRequest request{static_cast<uint16_t>(enable ? 1 : 0), antennaPath};
    PhoneCalls("QUOR_3Grf_TriggerIqDumpModeV3_r")
        .QUOR_3Grf_TriggerIqDumpModeV3_r(static_cast<int>(GetHandleId()), kCommandTimeoutMs,
                                         &request);
}

void CWcdmaTPutTuningV3Class::StopTriggerIqDumpMode() {
    Log(GetHandleId(), "CWcdmaTPutTuningV3Class::StopTriggerIqDumpMode()");
    TriggerIqDumpMode(false, 0);
}

void CWcdmaTPutTuningV3Class::BuildRssiRequestV3(uint8_t band, uint8_t antennaPath, uint16_t uarfcn,
                                                 const uint16_t gains[4],
                                                 WcdmaRssiRequestV3* request) const {
    const wcdma_tput::CalInfoFields fields = FieldsOfBand(band);
    std::memset(request, 0, sizeof *request);
    request->rxmElnaBypass = fields.rxElnaBypass;
    request->rxdElnaBypass = fields.rxdElnaBypass;
    request->reserved3 = 1;
    request->rxmElnaMode = fields.rxElnaMode;
    request->rxdElnaMode = fields.rxdElnaMode;
    request->marker = 0xFF;
    request->antenna = antennaPath == 0 ? 1 : 2;
    request->uarfcn = uarfcn;
    request->rxmRfGain = gains[2];
    request->rxdRfGain = gains[3];
    request->rxmDigitalGain = gains[0];
    request->rxdDigitalGain = gains[1];
}

void CWcdmaTPutTuningV3Class::GetRssi(uint8_t band, uint8_t antennaPath, uint16_t uarfcn,
                                      const uint16_t gains[4]) {
    WcdmaRssiRequestV3 request;
    BuildRssiRequestV3(band, antennaPath, uarfcn, gains, &request);
    WcdmaRssiConfirmV3 confirm{};
    PhoneCalls("QUOR_3Grf_GetRssiV3_r")
        .QUOR_3Grf_GetRssiV3_r(static_cast<int>(GetHandleId()), kCommandTimeoutMs, &request,
                               &confirm);
}

void CWcdmaTPutTuningV3Class::StoreIqDump(uint8_t band, uint8_t antennaPath, uint16_t channelIndex,
                                          uint16_t uarfcn) {
    auto dump = std::make_unique<WcdmaIqDumpRecord>();
    dump->band = band;
    dump->antennaPath = antennaPath;
    dump->channelIndex = channelIndex;
    dump->testUarfcn = uarfcn;
    PhoneCalls("QUOR_3Grf_GetIqDumpResultV3_r")
        .QUOR_3Grf_GetIqDumpResultV3_r(static_cast<int>(GetHandleId()), kIqDumpTimeoutMs,
                                       &dump->confirm);
    m_iqDumps.push_back(std::move(dump));
}

void CWcdmaTPutTuningV3Class::SetRfEqSubbandResult(const WcdmaRfEqSubbandRequest& request) {
    PhoneCalls("QUOR_3Grf_SetRfEqSubbandResultV3_r")
        .QUOR_3Grf_SetRfEqSubbandResultV3_r(static_cast<int>(GetHandleId()), kCommandTimeoutMs,
                                            &request);
}

// ---- the run ----

void CWcdmaTPutTuningV3Class::LoadRfEqGenLibrary() {
    platform::PlenqorLoadError error;
    m_rfEqLibrary = platform::PlenqorModule::Load(&error);
    if (m_rfEqLibrary == nullptr) {
        LogError(GetHandleId(),
                 "CWcdmaTPutTuningV3Class::LoadRfEqGenLibrary() last error:(%d) (%s)", error.code,
                 error.text.c_str());
        Fail(3000, "");
    }
}

void CWcdmaTPutTuningV3Class::StartCalibration() {
    Log(GetHandleId(), "CWcdmaTPutTuningV3Class::StartCalibration()");
    LoadRfEqGenLibrary();
    TesterPreSetting();
    for (const WcdmaTPutBandConfig& config : m_bandConfigs) {
        TesterChangePower(config.cellPower / 32.0);
        TesterChangeBand(config.band);
        TriggerIqDumpByBand(config);
    }
    StopTriggerIqDumpMode();
    EvaluateTuningResult();
}

void CWcdmaTPutTuningV3Class::TriggerIqDumpByBand(const WcdmaTPutBandConfig& config) {
    const uint32_t id = GetHandleId();
    const uint16_t top = GetWcdmaDlMaxUarfcn(ConvertWcdmaBandToIndex(config.band));
    for (uint16_t k = 0; k < config.channelCount && k < kWcdmaTPutMaxChannels; ++k) {
        const uint16_t u = config.uarfcn[k];
        if (u == 0) {
            continue;  // mends capturing UARFCN 0 (the default list) as a channel: no channel
        }
        const uint16_t t = wcdma_tput::TestUarfcn(u, top);
        Log(id,
            "CWcdmaTPutTuningV3Class::TriggerIqDumpByBand() Band:(%2u), Original UARFCN:(%3u) , "
            "Test UARFCN:(%3u)",
            static_cast<unsigned>(config.band), static_cast<unsigned>(u), static_cast<unsigned>(t));
        TesterChangeChannel(t);
        for (uint8_t path = 0; path < 2; ++path) {
            TriggerIqDumpByAntPath(config.band, k, t, config.gains, path);
        }
    }
}

void CWcdmaTPutTuningV3Class::TriggerIqDumpByAntPath(uint8_t band, uint16_t channelIndex,
                                                     uint16_t uarfcn, const uint16_t gains[4],
                                                     uint8_t antennaPath) {
    Log(GetHandleId(),
        "CWcdmaTPutTuningV3Class::TriggerIqDumpByAntPath() Band:(%2u), UARFCN:(%3u) ,Ant "
        "Path:(%s)",
        static_cast<unsigned>(band), static_cast<unsigned>(uarfcn), AntennaPathName(antennaPath));
    // The test mode stops however the capture ends.
    CQUORCalLibTargetWcdmaRfStopHelper stop(GetHandleId());
    SetRxBandwidth();
    TriggerIqDumpMode(true, antennaPath);
    GetRssi(band, antennaPath, uarfcn, gains);
    StoreIqDump(band, antennaPath, channelIndex, uarfcn);
}

void CWcdmaTPutTuningV3Class::EvaluateTuningResult() {
    Log(GetHandleId(), "CWcdmaTPutTuningV3Class::EvaluateTuningResult()");
    for (const std::unique_ptr<WcdmaIqDumpRecord>& dump : m_iqDumps) {
        WcdmaRfEqResultPair pair{};
        CalculateRfEqParam(*dump, pair);
        m_rfEqResults.push_back(pair);
    }
}

void CWcdmaTPutTuningV3Class::CalculateRfEqParam(const WcdmaIqDumpRecord& dump,
                                                 WcdmaRfEqResultPair& pair) {
    Log(GetHandleId(),
        "CWcdmaTPutTuningV3Class::CalculateRfEqParam() Band:(%2u) Freq Idx:(%2u) UARFCN:(%3u) "
        "Ant Path:(%s)",
        static_cast<unsigned>(dump.band), static_cast<unsigned>(dump.channelIndex),
        static_cast<unsigned>(dump.testUarfcn), AntennaPathName(dump.antennaPath));
    // The generator's failure (logged there) becomes the item's: its own code when it has one,
    // a tool-flow failure for a generation the library refused.
    try {
        CRFEQGEN generator(GetHandleId(), m_rfEqLibrary.get());
        generator.RfEqGen(dump, pair, GetWcdmaDlMaxUarfcn(ConvertWcdmaBandToIndex(dump.band)));
    } catch (const CQuorErrorStatus& status) {
        Fail(status.GetCode(), "RF EQ generator not available");
    } catch (...) {
        Fail(3000, "RF EQ generation failed");
    }
}

void CWcdmaTPutTuningV3Class::WriteCalibrationData() {
    Log(GetHandleId(), "CWcdmaTPutTuningV3Class::WriteCalibrationData()");
    for (const WcdmaRfEqResultPair& pair : m_rfEqResults) {
        for (const WcdmaRfEqSubbandResult& result : pair.result) {
            WriteRfEqSubbandDataToFile(result);
        }
    }
    for (const WcdmaRfEqSubbandRequest& request : wcdma_tput::RfEqRequests(m_rfEqResults)) {
        SetRfEqSubbandResult(request);
    }
}

void CWcdmaTPutTuningV3Class::WriteRfEqSubbandDataToFile(const WcdmaRfEqSubbandResult& result) {
    Log(GetHandleId(),
        "CWcdmaTPutTuningV3Class::WriteRfEqSubbandDataToFile() Band:(%2u) Freq Idx:(%2u) "
        "UARFCN:(%3u) Ant Path:(%s)",
        static_cast<unsigned>(result.band), static_cast<unsigned>(result.subbandIndex),
        static_cast<unsigned>(result.maxUarfcn), AntennaPathName(result.antennaPath));
    const wchar_t* folder = Owner().GetStartConfig().Path(StartConfigImage::kResultFolder);
    const std::string base = folder != nullptr ? WideToUtf8(folder) : std::string();
    const std::string section = wcdma_tput::RfEqSection(result);
    for (unsigned n = 1; n <= kWcdmaRfEqRows; ++n) {
        const std::string path = wcdma_tput::RfEqFileName(base, result, n);
        const WcdmaRfEqSubbandResult::Row& row = result.rows[n - 1];
        std::string real;
        std::string imaginary;
        for (size_t j = 0; j < kWcdmaRfEqTapCount; ++j) {
            real += (j ? "," : "") + std::to_string(row.real[j]);
            imaginary += (j ? "," : "") + std::to_string(row.imaginary[j]);
        }
        TIniFile file(path.c_str());
        // A file of an earlier run is read first, so that the save may replace it.
        file.EnsureLoaded();
        const bool written =
            file.WriteInteger(section.c_str(), "Subband max uarfcn", result.maxUarfcn) ==
                E_INI_FILE_OK &&
            file.WriteInteger(section.c_str(), "RF EQ Enable", 1) == E_INI_FILE_OK &&
            file.WriteString(section.c_str(), "RF EQ Real", real.c_str()) == E_INI_FILE_OK &&
            file.WriteString(section.c_str(), "RF EQ Image", imaginary.c_str()) == E_INI_FILE_OK &&
            file.SaveFile() == E_INI_FILE_OK;
        if (!written) {
            LogError(GetHandleId(),
                     "CWcdmaTPutTuningV3Class::WriteRfEqSubbandDataToFile() %s was not saved",
                     path.c_str());
            Fail(3000, "RF EQ result file " + path + " was not saved");
        }
    }
}

}  // namespace QUORCalibrationLibrary
