#include "items/lte/lte_etm_class.h"

#include <cmath>
#include <string>
#include <vector>

#include "foundation/bands/band_tables.h"
#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/lte/lte_cim3_et_config_rows.h"
#include "items/base/mmrf_tool_usage_restore.h"
#include "items/lte/lte_et_sections.h"
#include "portable/platform_time.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char* kEtmInitSection = "LTE ETM INIT";
constexpr unsigned int kStartTimeoutMs = 120000;
constexpr unsigned int kCommandTimeoutMs = 5000;
constexpr uint32_t kWarmUpMs = 50;
constexpr size_t kMmrfItemRatmapSupportEtCal = 6;  // ratmap_support_et_cal
constexpr size_t kLteItemCoexistenceSupport = 16;  // lte_coexistence_support
constexpr size_t kLteItemHrmSupport = 17;          // lte_hrm_support
// The bands the uplink centre table covers, and the path-delay list's entries measured.
constexpr uint16_t kCentreTableBands = 46;
constexpr int kMeasuredEntries = 26;
constexpr const char* kPathNames[3] = {"NORMAL", "HRM", "FILTER"};
constexpr const char* kLut0Sections[3] = {"LTE BAND%d ETM LUT0", "LTE BAND%d ETM HRM LUT0",
                                          "LTE BAND%d ETM FILTER MODE LUT0"};
constexpr const char* kLut1Sections[3] = {"LTE BAND%d ETM LUT1", "LTE BAND%d ETM HRM LUT1",
                                          "LTE BAND%d ETM FILTER MODE LUT1"};

// The middle of the band's uplink range, 100 kHz; 0 for a band without one. The 3GPP table
// gives the downlink-only band 29 a placeholder uplink, which a tone must not use.
uint16_t UlCentreFrequency(uint16_t band) {
    if (band == 29) {
        return 0;
    }
    static const ILte3gppInterface table;
    return static_cast<uint16_t>(std::lround(table.GetUlCenterFreq(band) * 10.0));
}

}  // namespace

ILteEtmInterface::ILteEtmInterface(IItemHandle* owner, uint32_t handleId)
    : IMmrfEtInterface(owner), ILteSetCalModeInterface(owner, handleId) {
    m_etSetting.Clear();
}

ILteEtmInterface::~ILteEtmInterface() = default;

CLteEtmClass::CLteEtmClass(IItemHandle* owner, uint32_t handleId)
    : ILteCalibrationInterface(owner, handleId),
      ILteEtmInterface(owner, handleId),
      m_startRequest(std::make_unique<LteEtmStartRequest>()) {
    *m_startRequest = LteEtmStartRequest{};
    ICommonInterface::m_startBanner = "-------------- LTE ETM start --------------";
    ICommonInterface::m_endBanner = "--------------- LTE ETM end ---------------";
    ICommonInterface::m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3200);
    ICommonInterface::m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3201);
    ICommonInterface::m_displayName = "[LTE ETM]";
    ICommonInterface::m_errorStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_ET, MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_ET, MODE_INDEX_NONE);
}

CLteEtmClass::~CLteEtmClass() = default;

uint16_t CLteEtmClass::GetLteRatMask() const {
    return static_cast<uint16_t>(
        CapabilityValue(IMmrfEtInterface::MmrfItem(kMmrfItemRatmapSupportEtCal)) & 0x30u);
}

void CLteEtmClass::StartCheck() {
    Log(ItemHandleId(), "CLteEtmClass::StartCheck()");
}

void CLteEtmClass::PopulateInitialValues() {
    Log(ItemHandleId(), "CLteEtmClass::PopulateInitialValues()");
}

void CLteEtmClass::ParseCalibrationConfig() {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteEtmClass::ParseCalibrationConfig()");
    ParseLteCalibrationBandConfig();
    RunLoggingFailures(
        id, "QUORCalibrationLibrary::CLteEtmClass::ParseCalibrationConfig", ItemStatus(),
        [&] {
            *m_startRequest = LteEtmStartRequest{};
            m_startRequest->ratMask = GetLteRatMask();
            ParseEtCalibrationConfig(Cfg(), kEtmInitSection, m_startRequest.get());
        },
        OtherFailureLine::kFailed);
}

void CLteEtmClass::ParseEtCalibrationConfig(TIniFile* cfg, const char* section,
                                            LteEtmStartRequest* request) {
    namespace rows = lte_cim3_et_rows;
    RunLoggingFailures(
        ItemHandleId(), "QUORCalibrationLibrary::CLteEtmClass::ParseEtCalibrationConfig",
        ItemStatus(),
        [&] {
            m_etSetting.Read(cfg, section);
            ConfigReader reader(cfg, ItemStatus(), 1002);
            // The values the single tones use, checked against the fields they fill.
            m_toneDurationMs = static_cast<uint32_t>(reader.Integer(rows::kEtmToneDuration));
            m_tonePowerDbm = reader.Real(rows::kEtmTonePower);
            m_etSetting.refTxPowerHighDbm = reader.Real(rows::kEtmReferenceHigh);
            m_etSetting.refTxPowerMiddleDbm = reader.Real(rows::kEtmReferenceMiddle);
            m_etSetting.refTxPowerLowDbm = reader.Real(rows::kEtmReferenceLow);
            std::vector<std::string> bands;
            for (int b = 0; b < kLteEtmBands; ++b) {
                bands.push_back(std::to_string(GetBandNumberByIndex(static_cast<uint8_t>(b))));
            }
            for (int b = 0; b < kLteEtmBands; ++b) {
                LteEtCopyInto(
                    request->gainComp0[b],
                    reader.IntegerList(rows::kEtmGainComp0, bands[b].c_str(), kLteEtSubbands));
            }
            for (int b = 0; b < kLteEtmBands; ++b) {
                LteEtCopyInto(
                    request->gainComp1[b],
                    reader.IntegerList(rows::kEtmGainComp1, bands[b].c_str(), kLteEtSubbands));
            }
            for (int b = 0; b < kLteEtmBands; ++b) {
                request->paGainAdjustment[b] = static_cast<int16_t>(
                    reader.Integer(rows::kEtmPaGainAdjustment, bands[b].c_str()));
            }
            for (const ConfigRow* row : {&rows::kEtmGroupDelay0, &rows::kEtmGroupDelay1}) {
                for (int b = 0; b < kLteEtmBands; ++b) {
                    for (int s = 0; s < kLteEtSubbands; ++s) {
                        const std::string name = bands[b] + "_Subband" + std::to_string(s);
                        auto& field = row == &rows::kEtmGroupDelay0 ? request->groupDelayOffset0
                                                                    : request->groupDelayOffset1;
                        LteEtCopyInto(field[b][s],
                                      reader.IntegerList(*row, name.c_str(), kLteEtmGroupDelays));
                    }
                }
            }
            for (int b = 0; b < kLteEtmBands; ++b) {
                LteEtCopyInto(
                    request->etkStep2VpaTarget[b],
                    reader.IntegerList(rows::kEtmStep2VpaTarget, bands[b].c_str(), kLteEtSubbands));
            }
            for (int b = 0; b < kLteEtmBands; ++b) {
                LteEtCopyInto(
                    request->etkStep2Gain[b],
                    reader.IntegerList(rows::kEtmStep2Gain, bands[b].c_str(), kLteEtSubbands));
            }
            for (int b = 0; b < kLteEtmBands; ++b) {
                LteEtCopyInto(
                    request->etkStep2Dc[b],
                    reader.IntegerList(rows::kEtmStep2Dc, bands[b].c_str(), kLteEtSubbands));
            }
            request->etkFlag = static_cast<uint16_t>(reader.Integer(rows::kEtmEtkFlag));
        },
        OtherFailureLine::kFailed);
}

void CLteEtmClass::StartCalibration() {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteEtmClass::StartCalibration()");
    MmrfToolUsageRestore restore(id, [this] { SetCalModeOff(); });
    if (m_etSetting.paGainAdjustment) {
        SetCalModeOn();
        PaGainAdjustment();
        for (int i = 0; i < kLteEtmBands; ++i) {
            m_startRequest->paGainAdjustment[i] = m_paGainOffsets[i];
            if (m_paGainOffsets[i] != 0) {
                Log(id, "PA Gain Adjustment[%d] : %d", i, m_paGainOffsets[i]);
            }
        }
    }
    SetCalModeEtm();
    StartEtCalibration();
    restore.Restore();
}

void CLteEtmClass::StartEtCalibration() {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteEtmClass::StartEtCalibration");
    Calls().QUOR_MMRf_StartEtCal_r(static_cast<int>(id), kStartTimeoutMs, m_startRequest.get());
}

void CLteEtmClass::SelectPath(uint16_t band, int index) {
    if ((band == 38 || band == 40 || band == 41) && index <= 20) {
        const uint32_t id = ItemHandleId();
        Calls()
            .WithFailureLine(id, "--Set TX Path to Filter Mode")
            .QUOR_ERf_SetPathFlag_r(static_cast<int>(id), kCommandTimeoutMs);
        Log(id, "--Set TX Path to Filter Mode");
    }
}

int16_t CLteEtmClass::MeasureTone(const LteApcSingleToneRequest& request, uint32_t durationMs,
                                  const char* durationLine) {
    const uint32_t id = ItemHandleId();
    const int handle = static_cast<int>(id);
    Calls().QUOR_ERf_ApcSingleToneTx_r(handle, &request, kCommandTimeoutMs);
    PauseMilliseconds(durationMs);
    Log(id, durationLine, durationMs);
    LtePowerDetectorConfirm detector{};
    Calls().QUOR_ERf_GetPowerDectorValue_r(handle, kCommandTimeoutMs, &detector);
    Log(id, "--PD Value : %d (%.3f)", detector.report, detector.report / 32.0);
    Calls().QUOR_ERf_StopTestMode_r(handle, kCommandTimeoutMs);
    return detector.report;
}

void CLteEtmClass::PaGainAdjustment() {
    const uint32_t id = ItemHandleId();
    Log(id, "-------------- PA Gain Adjustment start --------------");
    LteApcSingleToneRequest request{};
    request.toneType = 2;
    request.toneOffset = 30;
    request.enable = 1;
    request.paMode = 0;
    const double scaled = m_tonePowerDbm * 256.0;
    request.powerQ8 = static_cast<int16_t>(std::trunc(scaled >= 0.0 ? scaled + 0.5 : scaled - 0.5));
    Log(id, "sSingleToneTx.bandwidth : %d", request.toneType);
    Log(id, "sSingleToneTx.txPowerValue : %f", request.powerQ8 / 256.0);

    LteEtmPathDelayCheckConfirm bands{};
    const uint16_t query = 16;
    Calls()
        .WithFailureLine(id, "DUT or QUOR may not support ET Mode")
        .QUOR_MMRf_GetEtPathDelayCheckResult_r(static_cast<int>(id), kCommandTimeoutMs, &query,
                                               &bands);
    for (int i = 0; i < kLteEtmBands; ++i) {
        const uint16_t band = bands.band[i];
        if (band == 0 || i >= kMeasuredEntries) {
            continue;
        }
        // The centre table covers bands 1 to 46 and has no uplink for some of them.
        const uint16_t frequency = band <= kCentreTableBands ? UlCentreFrequency(band) : 0;
        if (frequency == 0) {
            Log(id, "PaGainAdjustment() Band %d has no uplink centre frequency, skipped", band);
            continue;
        }
        // The band's own index, not band - 1: mends another band's duplex mode on band tables.
        request.duplexMode =
            static_cast<uint8_t>(GetDuplexModeByBandIndex(GetBandIndexByNumber(band)));
        request.band = static_cast<uint8_t>(band);
        request.ulFrequency = frequency;
        Log(id, "==================");
        Log(id, "Band %d, Subband %d", band, frequency);
        if (m_etSetting.txWarmUp) {
            SelectPath(band, i);
            MeasureTone(request, kWarmUpMs, "--Tx Warm Up : 50ms");
        }
        SelectPath(band, i);
        const int16_t pd =
            MeasureTone(request, m_toneDurationMs, "--Single Tone Tx Duration : %d (ms)");
        const double reference = frequency < 10000   ? m_etSetting.refTxPowerLowDbm
                                 : frequency < 20000 ? m_etSetting.refTxPowerMiddleDbm
                                                     : m_etSetting.refTxPowerHighDbm;
        m_paGainOffsets[i] =
            static_cast<int16_t>(pd - static_cast<int32_t>(std::trunc(reference * 32.0)));
        Log(id, "--PAGainOffset[%d]: (%d - %f * 32)= %d", i, pd, reference, m_paGainOffsets[i]);
    }
    Log(id, "-------------- PA Gain Adjustment End --------------");
}

void CLteEtmClass::WriteCalibrationData() {
    const std::vector<uint8_t> bands = CalibrationBands();
    for (uint8_t index : bands) {
        DumpEtCalibrationData(index, 0);
    }
    if (IsCapable(LteItem(kLteItemHrmSupport))) {
        ParseLteHrmCalibrationBandConfig();
        for (uint8_t index : CalibrationBands()) {
            DumpEtCalibrationData(index, 1);
        }
    }
    if (IsCapable(LteItem(kLteItemCoexistenceSupport))) {
        ParseLteFilterModeCalibrationBandConfig();
        for (uint8_t index : CalibrationBands()) {
            DumpEtCalibrationData(index, 2);
        }
    }
}

void CLteEtmClass::DumpEtCalibrationData(uint8_t bandIndex, uint16_t path) {
    const uint32_t id = ItemHandleId();
    const uint16_t band = GetBandNumberByIndex(bandIndex);
    Log(id, "CLteEtmClass::DumpEtCalibrationData() Band%d Path:%s", band, kPathNames[path]);
    auto confirm = std::make_unique<LteEtmCalSettingConfirm>();
    *confirm = LteEtmCalSettingConfirm{};
    const LteEtmCalSettingRequest request{m_startRequest->ratMask, band, path};
    Calls().QUOR_MMRf_GetEtCalSetting_r(static_cast<int>(id), kCommandTimeoutMs, &request,
                                        confirm.get());
    TIniFile* file = Owner().GetCalibrationResult();
    if (file == nullptr) {
        ItemStatus().SetError(3000, ErrorDetailNullPointer("file").c_str());
        throw ItemStatus();
    }
    WriteEtmLut0ToFile(file, LteEtKey(kLut0Sections[path], band).c_str(), confirm->lut0);
    WriteEtmLut1ToFile(file, LteEtKey(kLut1Sections[path], band).c_str(), confirm->lut1);
}

namespace {

// The rows both blocks begin with.
void WriteLutTables(uint32_t id, TIniFile* file, const char* section,
                    const LteEtmLutTables& tables) {
    const auto write = [&](const std::string& key, const std::string& value) {
        CheckCalibrationDataWritten(id, file->WriteString(section, key.c_str(), value.c_str()),
                                    section);
    };
    for (int s = 0; s < kLteEtSubbands; ++s) {
        write(LteEtKey("VinVpaLut %d", s), LteEtJoined(tables.vinVpaLut[s], kLteEtmLutPoints));
    }
    for (int s = 0; s < kLteEtSubbands; ++s) {
        write(LteEtKey("VinPmLut %d", s), LteEtJoined(tables.vinPmLut[s], kLteEtmLutPoints));
    }
    for (int s = 0; s < kLteEtSubbands; ++s) {
        write(LteEtKey("VinAmLut %d", s), LteEtJoined(tables.vinAmLut[s], kLteEtmLutPoints));
    }
    for (int s = 0; s < kLteEtSubbands; ++s) {
        write(LteEtKey("Path delay %d", s), LteEtJoined(tables.pathDelay[s], kLteEtmPathDelays));
    }
    write("Pout max", LteEtJoined(tables.poutMax, kLteEtSubbands));
    write("Pout gain offset", LteEtJoined(tables.poutGainOffset, kLteEtSubbands));
    write("Gain comp dB", LteEtJoined(tables.gainCompDb, kLteEtSubbands));
    write("Gain comp dB delta", LteEtJoined(tables.gainCompDbDelta, kLteEtSubbands));
}

}  // namespace

void CLteEtmClass::WriteEtmLut0ToFile(TIniFile* file, const char* section,
                                      const LteEtmLut0Block& block) {
    const uint32_t id = ItemHandleId();
    const auto write = [&](const std::string& key, const std::string& value) {
        CheckCalibrationDataWritten(id, file->WriteString(section, key.c_str(), value.c_str()),
                                    section);
    };
    WriteLutTables(id, file, section, block.tables);
    for (int s = 0; s < kLteEtSubbands; ++s) {
        for (int j = 0; j < kLteEtmPathDelays; ++j) {
            write(LteEtKey("PathDelayOffsetByTemp Subband%d %d", s, j),
                  LteEtJoined(block.pathDelayOffsetByTemp[s][j], kLteEtSubbands));
        }
    }
    for (int s = 0; s < kLteEtSubbands; ++s) {
        write(LteEtKey("GrpDlyOfstBySubband %d", s),
              LteEtJoined(block.grpDlyOfstBySubband[s], kLteEtmGroupDelays));
    }
    write("PaGainAdjustStep1", std::to_string(block.paGainAdjustStep1));
    write("PaGainFineTuneStep1", LteEtJoined(block.paGainFineTuneStep1, kLteEtSubbands));
    write("TwoLUTPwrThreshold", LteEtJoined(block.twoLutPwrThreshold, kLteEtSubbands));
    write("EtCalDoneFlag", std::to_string(block.etCalDoneFlag));
}

void CLteEtmClass::WriteEtmLut1ToFile(TIniFile* file, const char* section,
                                      const LteEtmLut1Block& block) {
    const uint32_t id = ItemHandleId();
    WriteLutTables(id, file, section, block.tables);
    for (int s = 0; s < kLteEtSubbands; ++s) {
        CheckCalibrationDataWritten(
            id,
            file->WriteString(
                section, LteEtKey("GrpDlyOfstBySubband %d", s).c_str(),
                LteEtJoined(block.grpDlyOfstBySubband[s], kLteEtmGroupDelays).c_str()),
            section);
    }
}

}  // namespace QUORCalibrationLibrary
