#include "items/lte/lte_mm_afc_class.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "items/base/common_interface.h"
#include "items/base/lte/lte_config_rows.h"
#include "items/base/lte/quor_cal_lib_target_lte_rf_stop_helper.h"
#include "items/base/mm_afc_cubic_fit.h"
#include "items/base/mm_afc_fhc_sweep.h"
#include "items/base/mmrf_afc_setting_data.h"
#include "items/base/mmrf_optimal_ini_loader.h"
#include "items/base/reading_judgement.h"
#include "platform/sibling_calls.h"
#include "target/capability_tests.h"
#include "target/mmrf_capability_agent.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/qualified_failures.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kClass[] = "QUORCalibrationLibrary::CLteMmAfcClass";
constexpr char kReportHeader[] = "[LTE MM AFC calibration]";
constexpr auto kMmAfcStart = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2560);
constexpr auto kMmAfcDone = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2561);
constexpr unsigned int kTimeoutMs = 5000;
constexpr uint32_t kRatLte = 6;
// The port switch asks the instrument library for the carkit of the band (14).
constexpr int8_t kQueryCarkit = 14;
constexpr uint32_t kRouteTypeTx = 0;
constexpr uint32_t kQueryTxRoutePerBand = kDynamicQueryTxRoutePerBand;
constexpr uint32_t kQueryTxVerifyList = kDynamicQueryTxVerifyList;
// Items of the LTE and MMRF capability records: bit 0 valid, the value from bit 2.
constexpr size_t kLteItemAfcFhc = 35;
constexpr size_t kMmrfItemXtalInfo = 23;
constexpr size_t kMmrfItemAfcDacInitialFromXtalInfo = 37;
constexpr size_t kMmrfItemSupportFhcOptimalIniUpdate = 92;
constexpr uint32_t kCalibratedSlopeWord = 1024;
constexpr int kZeroReadingAttempts = 3;
constexpr uint8_t kPresetSingleTone = 5;

// The records of the query of Tx routes per band and of Tx verify indexes.
using LteBandRouteRecord = DynamicBandRouteRecord;

std::string Qualified(const char* operation) {
    return std::string(kClass) + "::" + operation;
}

}  // namespace

CLteMmAfcClass::CLteMmAfcClass(IItemHandle* owner, uint32_t handleId)
    : IMmrfCalibrationInterface(owner, 0),
      ILteAfcInterface(owner, handleId),
      m_cloadSupported(IsLteCloadCalSupported(*owner)),
      m_mmrfSupportSetGet(IsMmrfAfcSetGetSupported(*owner)),
      m_mmrfAfcVersion(GetMmrfAfcVersion(*owner)),
      m_optimalIniUpdate(false),
      m_txRouteListV7(kMmrfBandPositions),
      m_commandFailure(handleId, ICommonInterface::m_errorStatus) {
    const uint32_t optimal =
        IMmrfCalibrationInterface::MmrfItem(kMmrfItemSupportFhcOptimalIniUpdate);
    m_optimalIniUpdate = IsCapable(optimal) && (CapabilityValue(optimal) & 0xFF) >= 1;
    ItemStatus().SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_AFC, MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_AFC, MODE_INDEX_NONE);
    ICommonInterface::m_startBanner = "-------------- LTE MM AFC start --------------";
    ICommonInterface::m_endBanner = "--------------- LTE MM AFC end ---------------";
    ICommonInterface::m_startStatusCode = kMmAfcStart;
    ICommonInterface::m_endStatusCode = kMmAfcDone;
    ICommonInterface::m_displayName = kReportHeader;
    ICommonInterface::m_reportManager.SetReportSection(kReportHeader);
}

CLteMmAfcClass::~CLteMmAfcClass() = default;

bool CLteMmAfcClass::IsSupported(IItemHandle* owner) {
    return owner != nullptr && IsMmrfAfcSetGetSupported(*owner);
}

void CLteMmAfcClass::Fail(int32_t code, const char* line, const char* detail) {
    LogError(ItemHandleId(), "%s", line);
    ItemStatus().SetError(code, detail);
    throw ItemStatus();
}

void CLteMmAfcClass::ParseCalibrationConfig() {
    Log(ItemHandleId(), "CLteMmAfcClass::ParseCalibrationConfig()");
    RunLoggingFailures(
        ItemHandleId(), Qualified("ParseCalibrationConfig").c_str(), ItemStatus(), [&] {
            ParseTrxCaInfoForTxRoute();
            ILteAfcInterface::ParseCalibrationConfig();
            ConfigReader reader(Cfg(), ItemStatus());
            m_maxInitDac = static_cast<uint16_t>(reader.Integer(lte_rows::kMaxInitAfcDac));
            m_minInitDac = static_cast<uint16_t>(reader.Integer(lte_rows::kMinInitAfcDac));
            m_maxCapId = reader.Integer(lte_rows::kMaxCalCapId);
            m_minCapId = reader.Integer(lte_rows::kMinCalCapId);
            m_minCloadFreq = reader.Integer(lte_rows::kMinCloadFreq);
            m_maxCloadFreq = reader.Integer(lte_rows::kMaxCloadFreq);
        });
}

void CLteMmAfcClass::ParseTrxCaInfoForTxRoute() {
    RunLoggingFailures(
        ItemHandleId(), Qualified("ParseTrxCaInfoForTxRoute").c_str(), ItemStatus(), [&] {
            const uint8_t generation = CapableGeneration();
            bool listed = true;
            const char* message = nullptr;
            if (generation == 4) {
                m_txRouteTableV5 = {};
                listed =
                    GetCompensationRouteListV5(ItemHandleId(), &kRouteTypeTx, &m_txRouteTableV5);
                message =
                    "CLteNsftV5Class::ParseTrxCaInfoForTxRoute() Get TX compensation route list "
                    "V5 failed.";
            } else if (generation == 5) {
                m_txRouteListV7.assign(kMmrfBandPositions, MmrfCompensationRouteEntry{});
                listed = ILteInterface::GetCompensationRouteListV7(kRouteTypeTx, &m_txRouteListV7);
                message =
                    "CLteNsftV7Class::ParseTrxCaInfoForTxRoute() Get TX compensation route list "
                    "V7 failed.";
            }
            if (!listed) {
                Fail(3000, message, Qualified("ParseTrxCaInfoForTxRoute").c_str());
            }
        });
}

void CLteMmAfcClass::PopulateInitialValues() {
    Log(ItemHandleId(), "CLteMmAfcClass::PopulateInitialValues()");
    TIniFile* ini = Owner().GetIni();
    if (MmAfcInitialValuesImported(ini, [this](TIniFile& file) { Import(file); })) {
        return;
    }
    Fail(3000, "CLteMmAfcClass::PopulateInitialValues() the initial values were not imported",
         Qualified("PopulateInitialValues").c_str());
}

void CLteMmAfcClass::StartCheck() {
    Log(ItemHandleId(), "CLteMmAfcClass::StartCheck()");
    if (m_initDac < m_minInitDac || m_initDac > m_maxInitDac) {
        LogError(ItemHandleId(), "Initial DAC: %d (Out of range, Min: %d, Max: %d)", m_initDac,
                 m_minInitDac, m_maxInitDac);
        ItemStatus().SetError(4000, "Initial DAC");
        throw ItemStatus();
    }
    if (m_capId < m_minCapId || m_capId > m_maxCapId) {
        LogError(ItemHandleId(), "CAP ID: %d (Out of range, Min: %d, Max: %d)", m_capId, m_minCapId,
                 m_maxCapId);
        ItemStatus().SetError(4000, "CAP ID");
        throw ItemStatus();
    }
    if (m_cloadSupported && (m_cload < m_minCloadFreq || m_cload > m_maxCloadFreq)) {
        LogError(ItemHandleId(), "Cload Frequency Offset check failed: %d not in (%d, %d)", m_cload,
                 m_minCloadFreq, m_maxCloadFreq);
        ItemStatus().SetError(4000, "cload");
        throw ItemStatus();
    }
}

void CLteMmAfcClass::StartCalibration() {
    Log(ItemHandleId(), "CLteMmAfcClass::StartCalibration()");
    // Every frequency the evaluation scales by comes from the tone's frequency.
    if (GetAfcFrequency() == 0) {
        Fail(1002, "CLteMmAfcClass::StartCalibration() the AFC frequency is 0",
             "LTE_AFC_UL_FREQUENCY");
    }
    m_slopeWord = kCalibratedSlopeWord;
    m_carkitMappingAgent = std::make_unique<CMmrfCarkitMappingAgent>(&Owner(), kRatLte);
    const uint16_t bandNumber = GetBandNumberByIndex(static_cast<uint8_t>(GetAfcBandIndex()));
    uint16_t txVerifyIndex = 0;
    SwitchPorts(bandNumber, &txVerifyIndex);
    if (m_optimalIniUpdate && CapableGeneration() == 7) {
        LoadOptimalIniValues(bandNumber, txVerifyIndex);
    }
    if (!m_mmrfSupportSetGet || m_mmrfAfcVersion != 3) {
        FhcAfcTxCal();
        return;
    }
    for (int round = 0; round < 2; ++round) {
        AfcAacCal();
        FhcAfcTxCal();
        // The phone takes a round's values only when they hold the crystal within the limits;
        // a failing fit leaves it as it was.
        StartCheck();
        WriteNvram();
    }
}

void CLteMmAfcClass::SwitchPorts(uint16_t bandNumber, uint16_t* txVerifyIndex) {
    const uint8_t generation = CapableGeneration();
    if (generation < 4) {
        RfPortHandle().SwitchTxPortAndConfigCableLoss(static_cast<uint16_t>(bandNumber - 1),
                                                      kQueryCarkit, 0, 1);
        RfPortHandle().SwitchRxPortAndConfigCableLoss(static_cast<uint16_t>(bandNumber - 1),
                                                      kQueryCarkit, 0, 1, false);
        return;
    }
    const uint32_t bandIndex = GetAfcBandIndex();
    uint8_t carkit = 0;
    uint32_t key = 0;
    const char* line =
        "CLteMmAfcClass::StartCalibration() band = %d, tx comp_route = %d, tx "
        "carkit = %d";
    if (generation == 4 || generation == 5) {
        // A fourth-generation band without routes reads its zeroed first route; the fifth
        // generation's list has no first route to read then (mends a read past its end).
        const bool routed = generation == 4 ? bandIndex < m_txRouteTableV5.size()
                                            : bandIndex < m_txRouteListV7.size() &&
                                                  !m_txRouteListV7[bandIndex].routes.empty();
        if (!routed) {
            Fail(3000, "CLteMmAfcClass::StartCalibration() the AFC band has no Tx route",
                 "Index out of range:ucBandIndex");
        }
        key = generation == 4 ? m_txRouteTableV5[bandIndex].routes[0]
                              : m_txRouteListV7[bandIndex].routes[0];
        carkit = m_carkitMappingAgent->GetCarkit(key, 0);
    } else if (generation == 6) {
        std::vector<LteBandRouteRecord> records;
        if (QueryLteDynamicMdConfig(Owner(), kQueryTxRoutePerBand, &records)) {
            for (const LteBandRouteRecord& record : records) {
                if (record.band == bandNumber) {
                    key = record.route;
                    break;
                }
            }
        }
        CMmrfNsftRouteAgent routeAgent(&Owner(), static_cast<int32_t>(kRatLte));
        m_carkitMappingAgent->SetNsftRouteAgent(&routeAgent);
        carkit = m_carkitMappingAgent->GetCarkit(key, 0);
        m_carkitMappingAgent->SetNsftRouteAgent(nullptr);
    } else if (generation == 7) {
        std::vector<LteBandRouteRecord> records;
        if (QueryLteDynamicMdConfig(Owner(), kQueryTxVerifyList, &records)) {
            for (const LteBandRouteRecord& record : records) {
                if (record.band == bandNumber) {
                    key = record.route;
                    break;
                }
            }
        }
        *txVerifyIndex = static_cast<uint16_t>(key);
        carkit = m_carkitMappingAgent->GetCarkit(key, 0);
        line = "CLteMmAfcClass::StartCalibration() band = %d, tx verify_idx = %d, tx carkit = %d";
    }
    if (generation <= 7) {
        Log(ItemHandleId(), line, bandNumber, key, carkit);
    }
    RfPortHandle().SwitchTxPortAndConfigCableLoss(bandNumber, static_cast<int8_t>(carkit), 0, 0);
    RfPortHandle().SwitchRxPortAndConfigCableLoss(bandNumber, static_cast<int8_t>(carkit), 0, 0,
                                                  false);
}

void CLteMmAfcClass::LoadOptimalIniValues(uint16_t bandNumber, uint16_t txVerifyIndex) {
    const std::unique_ptr<IMmrfOptimalIniLoader> loader =
        MakeMmrfOptimalIniLoader(&Owner(), ItemHandleId());
    // Skipping the load would measure from initial values the line did not ask for.
    if (!loader) {
        Fail(3000, "CLteMmAfcClass::StartCalibration() the optimal INI loader is not available",
             "optimal INI loader not available");
    }
    if (!loader->LoadIniCalData(0, 7, bandNumber, txVerifyIndex)) {
        LogWarning(ItemHandleId(),
                   "CLteMmAfcClass::StartCalibration() the optimal initial values were not "
                   "loaded");
    }
}

CheckedCalls CLteMmAfcClass::CommandCalls(const char* failureLine) {
    return CheckedCalls(m_commandFailure).WithFailureAction([this, failureLine](int32_t answer) {
        LogError(ItemHandleId(), failureLine, answer, TargetErrorText(answer));
    });
}

void CLteMmAfcClass::AfcAacCal() {
    unsigned char aac = 0;
    CommandCalls("QUOR_MMRf_AfcAacCal_r: (%d)%s")
        .QUOR_MMRf_AfcAacCal_r(static_cast<int>(ItemHandleId()), kTimeoutMs, &aac);
    m_aac = aac;
}

void CLteMmAfcClass::FhcAfcTxCal() {
    const uint32_t fhcWord = ILteInterface::LteItem(kLteItemAfcFhc);
    if (MmAfcFhcSweepChosen(static_cast<int>(ItemHandleId()), Calls(), fhcWord)) {
        FhcMeasurement(MmAfcFhcStepCount(fhcWord));
    } else {
        SingleToneMeasurement();
    }
    if (!m_cloadSupported) {
        m_cload = 0;
    }
}

void CLteMmAfcClass::FhcMeasurement(uint8_t count) {
    // Fewer steps fit no cubic; the phone lists no more than its confirm holds.
    if (count < kMmAfcFhcMinSteps || count > kMmAfcFhcMaxSteps) {
        LogError(ItemHandleId(), "CLteMmAfcClass::FhcAfcTxCal() lte_afc_fhc asks for %d CAP IDs",
                 count);
        ItemStatus().SetError(4005, "lte_afc_fhc");
        throw ItemStatus();
    }
    const uint8_t bandIndex = static_cast<uint8_t>(GetAfcBandIndex());
    MmAfcFhcSweepSetUp setUp;
    setUp.bandNumber = GetBandNumberByIndex(bandIndex);
    setUp.ulFrequency = GetAfcFrequency();
    setUp.frequencyOffset = GetAfcFrequencyOffset();
    setUp.ulPowerDbm = GetAfcUplinkPower();
    setUp.stepCount = count;
    const MmAfcFhcSweep sweep =
        RunMmAfcFhcSweep(static_cast<int>(ItemHandleId()), kTimeoutMs,
                         CommandCalls("QUOR_ERf_FhcAfcTxCal_r: (%d)%s"), setUp, nullptr);
    JudgeInstrumentReadings(ItemHandleId(), ItemStatus(), "VANTIX_LTE_AFC_FHC_FetchResult_r",
                            sweep.errorsHz.data(), sweep.count, kFrequencyErrorReadingHz);
    EvaluateResult(sweep.count, sweep.capIds.data(), sweep.errorsHz.data(),
                   GetAfcFrequency() / 10.0, m_initDac, m_capId, m_cload);
    for (uint8_t i = 0; i < sweep.count; ++i) {
        Log(ItemHandleId(), "cap_id[%d]=%f", i, sweep.capIds[i]);
        Log(ItemHandleId(), "freq_err[%d]=%f", i, sweep.errorsHz[i]);
    }
}

void CLteMmAfcClass::SingleToneMeasurement() {
    const uint8_t bandIndex = static_cast<uint8_t>(GetAfcBandIndex());
    LteAfcPreset preset{};
    preset.ulFrequency = GetAfcFrequency();
    preset.frequencyOffset = GetAfcFrequencyOffset();
    preset.ulPowerDbm = GetAfcUplinkPower();
    preset.measurement = kPresetSingleTone;
    Calls().VANTIX_LTE_AFC_PreSetting_r(static_cast<int>(ItemHandleId()), &preset);

    ErfAfcSingleToneRequest tone{};
    tone.duplexMode = static_cast<uint8_t>(GetDuplexModeByBandIndex(bandIndex));
    tone.band = static_cast<uint8_t>(GetBandNumberByIndex(bandIndex) & 0xFF);
    tone.ulFrequency = GetAfcFrequency();
    tone.afcDac = m_initDac;
    tone.enable = 1;
    tone.txPower = static_cast<int16_t>(GetAfcUplinkPower() * 256);

    const std::array<double, kMmAfcToneCount> toneCapIds = MmAfcToneCapIds(kMmAfcFullCapIdRange);
    std::array<double, kMmAfcToneCount> errors{};
    for (size_t i = 0; i < toneCapIds.size(); ++i) {
        for (int attempt = 1;; ++attempt) {
            // The phone's LTE test mode stops after every tone, also when a call fails.
            CQUORCalLibTargetLteRfStopHelper stop(ItemHandleId());
            Calls().VANTIX_LTE_AFC_Initiate_r(static_cast<int>(ItemHandleId()));
            tone.capId = static_cast<uint8_t>(toneCapIds[i]);
            CommandCalls("QUOR_ERf_AfcSingleToneTx_r: (%d)%s")
                .QUOR_ERf_AfcSingleToneTx_r(static_cast<int>(ItemHandleId()), &tone, kTimeoutMs);
            Log(ItemHandleId(), "cap_id[%d]=%f", static_cast<int>(i), toneCapIds[i]);
            Calls().VANTIX_LTE_AFC_FetchResult_r(static_cast<int>(ItemHandleId()), &errors[i]);
            JudgeInstrumentReading(ItemHandleId(), ItemStatus(), "VANTIX_LTE_AFC_FetchResult_r",
                                   errors[i], kFrequencyErrorReadingHz);
            Log(ItemHandleId(), "freq_err[%d]=%f", static_cast<int>(i), errors[i]);
            // A reading of exactly 0 Hz is no measurement of the tone: measured again.
            if (errors[i] != 0.0 || attempt >= kZeroReadingAttempts) {
                break;
            }
        }
    }
    EvaluateResult(static_cast<uint8_t>(toneCapIds.size()), toneCapIds.data(), errors.data(),
                   GetAfcFrequency() / 10.0, m_initDac, m_capId, m_cload);
}

uint16_t CLteMmAfcClass::OriginDac() {
    bool fromXtalInfo = false;
    const uint16_t origin = MmAfcReferenceDac(
        m_mmrfAfcVersion, IMmrfCalibrationInterface::MmrfItem(kMmrfItemAfcDacInitialFromXtalInfo),
        IMmrfCalibrationInterface::MmrfItem(kMmrfItemXtalInfo), &fromXtalInfo);
    if (fromXtalInfo) {
        Log(ItemHandleId(), "CLteMmAfcClass::EvaluateResult(), use xtal_info.afc_origin_dac: %d",
            origin);
    }
    return origin;
}

int16_t CLteMmAfcClass::FreqDrift() const {
    return static_cast<int16_t>(Get32kLessValue() & 0xFFFF);
}

void CLteMmAfcClass::EvaluateResult(uint8_t count, const double capIds[],
                                    const double frequencyErrors[], double frequencyMHz,
                                    uint16_t& initDac, int32_t& capId, int32_t& cload) {
    Log(ItemHandleId(), "CLteMmAfcClass::EvaluateResult()");
    for (uint8_t i = 0; i < count; ++i) {
        if (frequencyErrors[i] == 0.0) {
            char text[100] = {};
            if (std::snprintf(text, sizeof text,
                              "CLteMmAfcClass::EvaluateResult freq_err_Hz[%d] = 0!", i) < 0) {
                text[0] = '\0';
            }
            Fail(4000, text, text);
        }
    }
    const MmAfcCubicFit fit = FitMmAfcCubic(count, capIds, frequencyErrors);
    if (fit.singular) {
        Fail(3000, "CLteMmAfcClass::EvaluateResult() the frequency errors fit no cubic",
             Qualified("EvaluateResult").c_str());
    }
    PrintMmAfcCoefficients(fit);
    const int16_t drift = FreqDrift();
    const MmAfcCrystalValues values =
        MmAfcCrystalValuesOfFit(fit, OriginDac(), frequencyMHz, drift);
    // Values past their fields would wrap into ones that pass the limits.
    if (!values.dacFits) {
        LogError(ItemHandleId(), "Initial DAC: %f (outside the 16-bit field)", values.dac);
        ItemStatus().SetError(4000, "Initial DAC");
        throw ItemStatus();
    }
    if (!values.cloadFits) {
        LogError(ItemHandleId(), "Cload: %f (outside the 32-bit field)", values.cload);
        ItemStatus().SetError(4000, "cload");
        throw ItemStatus();
    }
    capId = fit.capId;
    initDac = values.initialDac;
    cload = values.cloadValue;
    Log(ItemHandleId(), "capIdNum=%d,freq_MHz=%d,freqDrift=%d,initDac=%d,capId=%d,cload=%d", count,
        GetAfcFrequency() / 10, drift, initDac, capId, cload);
}

void CLteMmAfcClass::WriteNvram() {
    Log(ItemHandleId(), "CLteMmAfcClass::WriteNvram()");
    WriteMmAfcSetting(*this, Setting());
}

void CLteMmAfcClass::WriteCalibrationData() {
    Log(ItemHandleId(), "CLteMmAfcClass::WriteCalibrationData()");
    TIniFile* file = Owner().GetCalibrationResult();
    if (file == nullptr || ExportToFile(file, nullptr) != 0) {
        Fail(3000, "CLteMmAfcClass::WriteCalibrationData() the setting was not exported",
             Qualified("WriteCalibrationData").c_str());
    }
    WriteNvram();
}

MmAfcSetting CLteMmAfcClass::Setting() const {
    return {m_initDac, m_slopeWord, static_cast<uint32_t>(m_capId), m_cload, m_aac};
}

void CLteMmAfcClass::TakeSetting(const MmAfcSetting& setting) {
    m_initDac = setting.initialDac;
    m_slopeWord = setting.slopeWord;
    m_capId = static_cast<int32_t>(setting.capId);
    m_cload = setting.cload;
    m_aac = setting.aac;
}

int32_t CLteMmAfcClass::ReadFromTarget(void*) {
    return MmAfcSlotResult([this] {
        MmAfcSetting setting = Setting();
        ReadMmAfcSetting(*this, {m_cloadSupported, m_mmrfAfcVersion}, &setting);
        TakeSetting(setting);
    });
}

int32_t CLteMmAfcClass::WriteToTarget(void*) {
    return MmAfcSlotResult([this] { WriteNvram(); });
}

int32_t CLteMmAfcClass::ImportFromFile(void* file, const char*) {
    return file != nullptr
               ? MmAfcSlotResult([this, file] { Import(*static_cast<TIniFile*>(file)); })
               : 1;
}

void CLteMmAfcClass::Import(TIniFile& file) {
    MmAfcSetting setting = Setting();
    ImportMmAfcSetting(file, {m_cloadSupported, m_mmrfAfcVersion}, ItemStatus(), &setting);
    TakeSetting(setting);
}

int32_t CLteMmAfcClass::ExportToFile(void* file, const char*) {
    if (file == nullptr || !ExportMmAfcSetting(*static_cast<TIniFile*>(file),
                                               {m_cloadSupported, m_mmrfAfcVersion}, Setting())) {
        return 1;
    }
    return 0;
}

bool CLteMmAfcClass::IsSectionExist(void* file, const char*) {
    return file != nullptr && HasMmAfcSettingSections(*static_cast<TIniFile*>(file),
                                                      {m_cloadSupported, m_mmrfAfcVersion});
}

int32_t CLteMmAfcClass::GetCalDataItemInfo(const char** name, const char** category,
                                           const char** description, uint32_t*) {
    return MmAfcCalDataItemInfo(name, category, description);
}

}  // namespace QUORCalibrationLibrary
