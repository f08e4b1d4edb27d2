#include "items/c2k/mmc2k_apc_class.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/c2k/c2k_config_rows.h"
#include "items/base/c2k/c2k_text.h"
#include "items/base/c2k/mmc2k_tx_config_rows.h"
#include "items/base/reading_judgement.h"
#include "items/c2k/c2k_swept_levels.h"
#include "items/c2k/mmc2k_pa_gain_search.h"
#include "items/c2k/mmc2k_tx_calibration_sections.h"
#include "platform/sibling_calls.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

namespace rows = mmc2k_tx_rows;

constexpr unsigned int kTimeoutMs = 5000;
constexpr uint32_t kAllBands = 0xFFFFFFFFu;
constexpr uint32_t kRfMode1xRtt = 0;
constexpr uint8_t kSignalType[kMmC2kRfModeCount] = {2, 3};
constexpr int32_t kToolFlowException = 3000;
constexpr int32_t kRfPerformanceFailed = 4000;

int32_t ThirtySecondsOf(double valueDb) {
    return static_cast<int32_t>(std::trunc(valueDb * 32.0));
}

// The V3 capability's band classes, the levels searched from the last down.
constexpr C2kTxPowerLines kMultiModeLines = {
    "CMMC2kApcClass::ParseCalibrationConfig()",
    "CMMC2kApcClass::TesterPreSetting()",
    "CMMC2kApcClass::TesterChangeBandForMidChannel() %d",
    "CMMC2kApcClass::SampleTxPower() Band: %d, UARFCN: %d, PA Mode: %d, PRF: %d",
    "CMMC2kApcClass::SampleTxPower() = %f",
    "CMMC2kApcClass::InitiatePdMeasurement()",
    "CMMC2kApcClass::InitiatePdMeasurement() = %f",
    "CMMC2kApcClass::StartCalibration()",
    "CMMC2kApcClass::StartPaControlLevelCalibration() band:%d, rf mode:%d",
    "CMMC2kApcClass::StartPaControlLevelCalibrationByIndex()",
    "CMMC2kApcClass::SampleTxPowerPaCal()",
    "CMMC2kApcClass::PowerTrackingTerminated()",
    "CMMC2kApcClass::CouplerLossEvaluation()",
    "CMMC2kApcClass::StartCouplerLossCalibration() band:%d, rf mode:%d",
    "CMMC2kApcClass::SampleTxPowerCouplerLossCal()",
    "CMMC2kApcClass::InitiatePdMeasurementCouplerLossCal()",
    "CMMC2kApcClass::WriteCalibrationData()",
    "CMMC2kApcClass::StartCheck()",
};
constexpr C2kTxPowerRow kMultiModeRow{"CMMC2kApcClass", true, rows::kMidChannelDefaults, true,
                                      &kMultiModeLines};

}  // namespace

CMMC2kApcClass::CMMC2kApcClass(IItemHandle* owner, uint32_t handleId)
    : C2kTxPowerRoutine(owner, handleId, kMultiModeRow),
      m_records(new MmC2kTxCalibrationData[16 * kMmC2kRfModeCount]()) {}

CMMC2kApcClass::~CMMC2kApcClass() = default;

// ---- Records ----

MmC2kTxCalibrationData& CMMC2kApcClass::RecordOf(uint32_t bandClass, uint32_t rfMode) {
    return m_records[(bandClass % 16) * kMmC2kRfModeCount + rfMode % kMmC2kRfModeCount];
}

const MmC2kTxCalibrationData& CMMC2kApcClass::Record(uint32_t bandClass, uint32_t rfMode) const {
    return m_records[(bandClass % 16) * kMmC2kRfModeCount + rfMode % kMmC2kRfModeCount];
}

const MmC2kPaOctLevel* CMMC2kApcClass::LevelOf(uint32_t bandClass, uint32_t rfMode,
                                               uint32_t level) const {
    const MmC2kTxCalibrationData& record = Record(bandClass, rfMode);
    if (level >= record.sectionCount || level >= kMmC2kPaLevelCount) {
        return nullptr;
    }
    return &record.level[level];
}

uint32_t CMMC2kApcClass::GetTxChannelCount(uint32_t bandClass, uint32_t rfMode) const {
    const MmC2kTxCalibrationData& record = Record(bandClass, rfMode);
    uint32_t count = 0;
    while (count < kMmC2kSubbandCount && record.channel[count] != kMmC2kNoChannel) {
        ++count;
    }
    return count;
}

uint32_t CMMC2kApcClass::GetPaSectionCount(uint32_t bandClass, uint32_t rfMode) const {
    return Record(bandClass, rfMode).sectionCount;
}

int32_t CMMC2kApcClass::GetPrfByPaOctLevelControlIndex(uint32_t bandClass, uint32_t rfMode,
                                                       uint32_t level) const {
    const MmC2kPaOctLevel* entry = LevelOf(bandClass, rfMode, level);
    const int32_t prf = entry != nullptr ? entry->prfDbm : -1;
    Log(m_handleId,
        "CMMC2kApcClass::GetPrfByPaOctLevelControlIndex(): Band: %d, PA Control Index: %d, PRF: "
        "%d",
        bandClass, level, prf);
    return prf;
}

int32_t CMMC2kApcClass::GetPaModeByPaOctLevelControlIndex(uint32_t bandClass, uint32_t rfMode,
                                                          uint32_t level) const {
    const MmC2kPaOctLevel* entry = LevelOf(bandClass, rfMode, level);
    const int32_t mode = entry != nullptr ? entry->paMode : -1;
    Log(m_handleId,
        "CMMC2kApcClass::GetPaModeByPaOctLevelControlIndex(): Band: %d, PA Control Index: %d, "
        "PA Mode: %d",
        bandClass, level, mode);
    return mode;
}

int32_t CMMC2kApcClass::GetPaGainByPaOctLevelControlIndex(uint32_t bandClass, uint32_t rfMode,
                                                          uint32_t level) const {
    const MmC2kPaOctLevel* entry = LevelOf(bandClass, rfMode, level);
    const int32_t gain = entry != nullptr ? ThirtySecondsOf(entry->paGainDb) : -1;
    Log(m_handleId,
        "CMMC2kApcClass::GetPaGainByPaOctLevelControlIndex(): Band: %d, RF mode: %d, PA Control "
        "Index: %d, PA Gain: %d",
        bandClass, rfMode, level, gain);
    return gain;
}

void CMMC2kApcClass::SetPaGainByPaOctLevelControlIndex(uint32_t bandClass, uint32_t rfMode,
                                                       uint32_t level, int32_t gain) {
    Log(m_handleId,
        "CMMC2kApcClass::SetPaGainByPaOctLevelControlIndex(): Band: %d, PA Control Index: %d, PA "
        "Gain: %d",
        bandClass, level, gain);
    if (LevelOf(bandClass, rfMode, level) != nullptr) {
        RecordOf(bandClass, rfMode).level[level].paGainDb = gain / 32.0;
    }
}

int32_t CMMC2kApcClass::GetCouplerLossByPaMode(uint32_t bandClass, uint32_t rfMode,
                                               uint32_t paMode) const {
    const int32_t loss =
        ThirtySecondsOf(Record(bandClass, rfMode).couplerLossDb[paMode % kMmC2kPaModeCount]);
    Log(m_handleId,
        "CMMC2kApcClass::GetCouplerLossByPaMode(): Band: %d, PA Mode: %d, coupler_loss: %d",
        bandClass, paMode, loss);
    return loss;
}

void CMMC2kApcClass::SetCouplerLossByPaMode(uint32_t bandClass, uint32_t rfMode, uint32_t paMode,
                                            int32_t loss) {
    RecordOf(bandClass, rfMode).couplerLossDb[paMode % kMmC2kPaModeCount] = loss / 32.0;
    Log(m_handleId,
        "CMMC2kApcClass::SetCouplerLossByPaMode(): Band: %d, PA Mode: %d, coupler_loss: %d "
        "(%.3lf dB)",
        bandClass, paMode, loss, loss / 32.0);
}

int32_t CMMC2kApcClass::GetReferenceLevelOfPaMode(uint32_t bandClass, uint32_t rfMode,
                                                  uint32_t paMode) const {
    const int32_t first = GetFirstLevelOfPaMode(bandClass, rfMode, paMode);
    const int32_t last = GetLastLevelOfPaMode(bandClass, rfMode, paMode);
    if (first < 0 || paMode >= kMmC2kPaModeCount) {
        return -1;
    }
    switch (paMode) {
        case 0:
            return last;
        case 1:
            return (first + last) / 2;
        default:
            return first;
    }
}

uint32_t CMMC2kApcClass::GetSubbandIndexByUarfcn(uint32_t bandClass, uint32_t rfMode,
                                                 uint16_t channel) const {
    const MmC2kTxCalibrationData& record = Record(bandClass, rfMode);
    for (uint32_t k = 0; k < kMmC2kSubbandCount; ++k) {
        if (record.channel[k] == channel) {
            return k;
        }
    }
    return kNoSubband;
}

// ---- Helpers ----

void CMMC2kApcClass::RefreshCapability() {
    GetUeCapabilityV3(m_handleId);
    m_rfModeCount = IsV3CapabilityBit4Clear() ? kMmC2kRfModeCount : 1;
    m_paBiasKept = IsV3PaBiasKept();
}

// ---- Configuration ----

void CMMC2kApcClass::PrepareConfig() {
    RequireC2kBandSelection(m_owner->GetCfg(), m_errorStatus);
    RefreshCapability();
}

void CMMC2kApcClass::ReadOwnSettings(ConfigReader& reader) {
    m_txTemperatureIndex = static_cast<uint32_t>(reader.Integer(rows::kTxTemperatureIndex));
}

// The 1xRTT offset falls back on the EVDO one.
void CMMC2kApcClass::ReadWantedOffsets(ConfigReader& reader, uint32_t bandClass) {
    TIniFile* cfg = m_owner->GetCfg();
    const std::string band = BandName(bandClass);
    const double evdo = reader.Real(rows::kWantedOffset, band.c_str());
    m_wantedOffsetDb[bandClass][1] = evdo;
    const std::string rtt = ConfigKeyName(rows::kWantedOffset1xRtt, band.c_str());
    m_wantedOffsetDb[bandClass][0] =
        cfg != nullptr && cfg->KeyExists(rows::kWantedOffset1xRtt.section, rtt.c_str())
            ? reader.Real(rows::kWantedOffset1xRtt, band.c_str())
            : evdo;
}

// ---- Initial values, results, files ----

void CMMC2kApcClass::ParsePaControlInitialValues(TIniFile& file, uint32_t bandClass) {
    Log(m_handleId, "CMMC2kApcClass::ParsePaControlInitialValues() %d", bandClass);
    for (uint32_t rf = 0; rf < m_rfModeCount; ++rf) {
        ReadMmC2kPaControlSection(m_handleId, file, bandClass, rf, m_errorStatus,
                                  &RecordOf(bandClass, rf),
                                  m_paBiasKept ? &m_paBias[bandClass][rf] : nullptr);
    }
}

void CMMC2kApcClass::ParseCompensationInitialValues(TIniFile& file, uint32_t bandClass) {
    Log(m_handleId, "CMMC2kApcClass::ParseCompensationInitialValues() %d", bandClass);
    for (uint32_t rf = 0; rf < m_rfModeCount; ++rf) {
        ReadMmC2kTxCompensationSection(m_handleId, file, bandClass, rf, m_errorStatus,
                                       &RecordOf(bandClass, rf));
    }
}

void CMMC2kApcClass::WriteSubbandCompensationByBand(uint32_t bandClass) {
    Log(m_handleId, "CMMC2kApcClass::WriteSubbandCompensationByBand() %d", bandClass);
    for (uint32_t rf = 0; rf < m_rfModeCount; ++rf) {
        Calls().QUOR_MMC2K_SetTxData_r(static_cast<int>(m_handleId), kTimeoutMs, 0, bandClass, rf,
                                       &RecordOf(bandClass, rf));
        if (m_paBiasKept) {
            Calls().QUOR_MMC2K_SetPaBias_r(static_cast<int>(m_handleId), kTimeoutMs, 1, bandClass,
                                           rf, &m_paBias[bandClass][rf]);
        }
    }
}

void CMMC2kApcClass::WriteNvramDataByBand(uint32_t bandClass) {
    Log(m_handleId, "CMMC2kApcClass::WriteNvramDataByBand() %d", bandClass);
    for (uint32_t rf = 0; rf < m_rfModeCount; ++rf) {
        Calls().QUOR_MMC2K_SetTxData_r(static_cast<int>(m_handleId), kTimeoutMs, 1, bandClass, rf,
                                       &RecordOf(bandClass, rf));
    }
}

void CMMC2kApcClass::DumpPaControlCalibrationData(TIniFile& file, uint32_t bandClass) {
    Log(m_handleId, "CMMC2kApcClass::DumpPaControlCalibrationData() %d", bandClass);
    if (IsCarkitBypassed(bandClass, RF_PORT_TYPE_TX)) {
        Log(m_handleId, "Bypass TX of band: %d", bandClass);
        return;
    }
    for (uint32_t rf = 0; rf < m_rfModeCount; ++rf) {
        WriteMmC2kPaControlSection(m_handleId, file, bandClass, rf, RecordOf(bandClass, rf),
                                   m_paBiasKept ? &m_paBias[bandClass][rf] : nullptr);
    }
}

void CMMC2kApcClass::DumpCompensationCalibrationData(TIniFile& file, uint32_t bandClass) {
    Log(m_handleId, "CMMC2kApcClass::DumpCompensationCalibrationData() %d", bandClass);
    if (IsCarkitBypassed(bandClass, RF_PORT_TYPE_TX)) {
        Log(m_handleId, "Bypass TX of band: %d", bandClass);
        return;
    }
    for (uint32_t rf = 0; rf < m_rfModeCount; ++rf) {
        WriteMmC2kTxCompensationSection(m_handleId, file, bandClass, rf, RecordOf(bandClass, rf));
    }
}

void CMMC2kApcClass::PopulateInitialValues() {
    RunLoggingAsFailed(m_handleId, Qualified("PopulateInitialValues").c_str(), m_errorStatus, [&] {
        Log(m_handleId, "CMMC2kApcClass::PopulateInitialValues()");
        TIniFile* ini = m_owner->GetIni();
        for (uint32_t band = 0; band < 16; ++band) {
            if (!IsBandEnabled(band)) {
                continue;
            }
            if (ini == nullptr) {
                Fail(2000, ErrorDetailSection("INI"));
            }
            ParsePaControlInitialValues(*ini, band);
            ParseCompensationInitialValues(*ini, band);
            WriteSubbandCompensationByBand(band);
        }
        Calls().QUOR_MMC2K_InitRfDriver_r(static_cast<int>(m_handleId), kTimeoutMs);
    });
}

int32_t CMMC2kApcClass::RunCalDataSlot(const char* qualifiedName,
                                       const std::function<void(uint32_t bandClass)>& perBand,
                                       const std::function<void()>& after) {
    try {
        RunLoggingAsFailed(m_handleId, qualifiedName, m_errorStatus, [&] {
            RefreshCapability();
            for (uint32_t band = 0; band < 16; ++band) {
                // Every band class the phone supports, whatever the CFG's mask.
                if (IsBandSupportedV3(m_handleId, band, kAllBands)) {
                    perBand(band);
                }
            }
            if (after) {
                after();
            }
        });
    } catch (...) {
        return 1;
    }
    return 0;
}

int32_t CMMC2kApcClass::ReadFromTarget(void*) {
    return RunCalDataSlot(Qualified("ReadFromTarget").c_str(), [&](uint32_t band) {
        for (uint32_t rf = 0; rf < m_rfModeCount; ++rf) {
            Calls().QUOR_MMC2K_GetTxData_r(static_cast<int>(m_handleId), kTimeoutMs, band, rf,
                                           &RecordOf(band, rf));
            if (m_paBiasKept) {
                Calls().QUOR_MMC2K_GetPaBias_r(static_cast<int>(m_handleId), kTimeoutMs, band, rf,
                                               &m_paBias[band][rf]);
            }
        }
    });
}

int32_t CMMC2kApcClass::WriteToTarget(void*) {
    return RunCalDataSlot(
        Qualified("WriteToTarget").c_str(), [&](uint32_t band) { WriteNvramDataByBand(band); },
        [&] { Calls().QUOR_MMC2K_InitRfDriver_r(static_cast<int>(m_handleId), kTimeoutMs); });
}

int32_t CMMC2kApcClass::ImportFromFile(void* file, const char*) {
    auto* ini = static_cast<TIniFile*>(file);
    if (ini == nullptr) {
        return 1;
    }
    return RunCalDataSlot(Qualified("ImportFromFile").c_str(), [&](uint32_t band) {
        ParsePaControlInitialValues(*ini, band);
        ParseCompensationInitialValues(*ini, band);
    });
}

int32_t CMMC2kApcClass::ExportToFile(void* file, const char*) {
    auto* ini = static_cast<TIniFile*>(file);
    if (ini == nullptr) {
        return 1;
    }
    return RunCalDataSlot(Qualified("ExportToFile").c_str(), [&](uint32_t band) {
        DumpPaControlCalibrationData(*ini, band);
        DumpCompensationCalibrationData(*ini, band);
    });
}

bool CMMC2kApcClass::IsSectionExist(void* file, const char*) {
    auto* ini = static_cast<TIniFile*>(file);
    if (ini == nullptr) {
        return false;
    }
    for (uint32_t band = 0; band < 16; ++band) {
        if (IsBandSupportedV3(m_handleId, band, kAllBands) &&
            ini->SectionExists(MmC2kTxSectionName(band, kRfMode1xRtt).c_str())) {
            return true;
        }
    }
    return false;
}

int32_t CMMC2kApcClass::GetCalDataItemInfo(const char** itemName, const char** ratName,
                                           const char** description, uint32_t*) {
    if (itemName != nullptr) {
        *itemName = "TPC";
    }
    if (ratName != nullptr) {
        *ratName = "C2K";
    }
    if (description != nullptr) {
        *description = "C2K TPC calibration data";
    }
    return 0;
}

// ---- Instrument and phone ----

void CMMC2kApcClass::TxControl(bool on, uint32_t bandClass, uint32_t rfMode, uint16_t channel) {
    if (on) {
        m_txControl.rfMode = static_cast<uint8_t>(rfMode);
        m_txControl.on = 1;
        m_txControl.signalType = kSignalType[rfMode % kMmC2kRfModeCount];
        m_txControl.bandClass = static_cast<uint8_t>(bandClass);
        m_txControl.channel = channel;
        if (rfMode == kRfMode1xRtt) {
            m_txControl.rtt[0] = 2;
            m_txControl.rtt[1] = 1;
            m_txControl.rtt[2] = 0;
            m_txControl.rttWord = 1;
        }
        Calls().QUOR_MMC2K_TxControl_r(static_cast<int>(m_handleId), kTimeoutMs, &m_txControl);
        m_txOn = true;
        return;
    }
    m_txOn = false;
    MmC2kTxControlRequest off = m_txControl;
    off.on = 0;
    Calls().QUOR_MMC2K_TxControl_r(static_cast<int>(m_handleId), kTimeoutMs, &off);
}

void CMMC2kApcClass::SwitchOffAfterFailure() {
    if (!m_txOn) {
        return;
    }
    try {
        TxControl(false, m_txControl.bandClass, m_txControl.rfMode, m_txControl.channel);
    } catch (...) {
        LogError(m_handleId, "the transmitter could not be switched off after a failure");
    }
}

void CMMC2kApcClass::DutTx(const C2kTxLevel& at, int32_t powerDbm) {
    const uint32_t rfMode = at.rfMode;
    const uint32_t level = at.index;
    Log(m_handleId, "CMMC2kApcClass::DutTx(): OctLevelIdx: %d", level);
    const MmC2kTxCalibrationData& record = RecordOf(at.bandClass, rfMode);
    const MmC2kPaOctLevel& entry = record.level[level % kMmC2kPaLevelCount];
    MmC2kTxAgcConfigRequest request{};
    request.rfMode = static_cast<uint8_t>(rfMode);
    request.fixed1 = 1;
    request.paOctLevel = static_cast<uint8_t>(level);
    request.paMode = entry.paMode;
    request.requestedDbm = powerDbm;
    request.requestedDbmAgain = powerDbm;
    request.paGainDb = entry.paGainDb;
    request.couplerLossDb = record.couplerLossDb[entry.paMode % kMmC2kPaModeCount];
    request.vm0 = entry.vm0;
    request.vm1 = entry.vm1;
    request.dcdc = entry.dcdc;
    Calls().QUOR_MMC2K_TxAgcConfig_r(static_cast<int>(m_handleId), kTimeoutMs, &request);
}

// ---- The routine's levels, detector and coupler losses ----

uint32_t CMMC2kApcClass::LevelCount(uint32_t bandClass, uint32_t rfMode) const {
    return std::min<uint32_t>(GetPaSectionCount(bandClass, rfMode), kMmC2kPaLevelCount);
}

int32_t CMMC2kApcClass::LevelPrf(const C2kTxLevel& level) const {
    return GetPrfByPaOctLevelControlIndex(level.bandClass, level.rfMode, level.index);
}

int32_t CMMC2kApcClass::LevelPaMode(const C2kTxLevel& level) const {
    const MmC2kPaOctLevel* entry = LevelOf(level.bandClass, level.rfMode, level.index);
    return entry != nullptr ? entry->paMode : -1;
}

int32_t CMMC2kApcClass::LevelGain(const C2kTxLevel& level) const {
    return GetPaGainByPaOctLevelControlIndex(level.bandClass, level.rfMode, level.index);
}

void CMMC2kApcClass::SetLevelGain(const C2kTxLevel& level, int32_t gain) {
    SetPaGainByPaOctLevelControlIndex(level.bandClass, level.rfMode, level.index, gain);
}

std::string CMMC2kApcClass::LevelArguments(const C2kTxLevel& level) const {
    return C2kText("%u, %u, %u", level.bandClass, level.rfMode, level.index);
}

std::string CMMC2kApcClass::PassTitle(uint32_t rfMode, const char* pass) const {
    return C2kText("[%s %s]", kMmC2kRfModeNames[rfMode % kMmC2kRfModeCount], pass);
}

double CMMC2kApcClass::ReadDetectorDbm() {
    MmC2kPowerDetectorConfirm confirm{};
    Calls().QUOR_MMC2K_GetPowerDetectorResult_r(static_cast<int>(m_handleId), kTimeoutMs, &confirm);
    JudgePhoneReading(m_handleId, m_errorStatus, "QUOR_MMC2K_GetPowerDetectorResult_r",
                      confirm.pdDbm, kDetectorReadingDbm);
    return confirm.pdDbm;
}

// The coupler loss of a PA mode is taken at its reference level's own power.
bool CMMC2kApcClass::CouplerReference(uint32_t bandClass, uint32_t rfMode, uint32_t paMode,
                                      C2kTxLevel* level, int32_t* prf) {
    const int32_t reference = GetReferenceLevelOfPaMode(bandClass, rfMode, paMode);
    if (reference < 0) {
        return false;
    }
    level->index = static_cast<uint32_t>(reference);
    *prf = GetPrfByPaOctLevelControlIndex(bandClass, rfMode, level->index);
    m_couplerReferencePrf[paMode] = *prf;
    return true;
}

int32_t CMMC2kApcClass::CouplerLoss(uint32_t bandClass, uint32_t rfMode, uint32_t paMode) const {
    return GetCouplerLossByPaMode(bandClass, rfMode, paMode);
}

void CMMC2kApcClass::SetCouplerLoss(uint32_t bandClass, uint32_t rfMode, uint32_t paMode,
                                    int32_t loss) {
    SetCouplerLossByPaMode(bandClass, rfMode, paMode, loss);
}

// ---- Procedure ----

int32_t CMMC2kApcClass::EvaluatedCouplerLoss(int32_t currentLoss, int32_t pdReport,
                                             double measuredDbm, double offsetDb) const {
    return MmC2kEvaluatedCouplerLoss(currentLoss, pdReport, measuredDbm, offsetDb);
}

void CMMC2kApcClass::StartSubbandCalibration(uint32_t bandClass, uint32_t rfMode) {
    RunLoggingAsFailed(
        m_handleId, Qualified("StartSubbandCalibration").c_str(), m_errorStatus, [&] {
            Log(m_handleId, "CMMC2kApcClass::StartSubbandCalibration() band:%d, rf mode:%d",
                bandClass, rfMode);
            double power[kMmC2kPaLevelCount][kMmC2kSubbandCount] = {};
            int32_t pd[kMmC2kPaLevelCount][kMmC2kSubbandCount] = {};
            AddReportLine(C2kText("[%s Subband calibration]", kMmC2kRfModeNames[rfMode]));
            // The deltas are taken against the mid channel: it must be one of the sub-bands.
            const uint32_t reference =
                GetSubbandIndexByUarfcn(bandClass, rfMode, m_midChannel[bandClass]);
            RequireMidChannelSubband(reference, kMmC2kSubbandCount);
            const uint32_t levels = GetPaSectionCount(bandClass, rfMode);
            const uint32_t subbands = GetTxChannelCount(bandClass, rfMode);
            auto isReference = [&](uint32_t level) {
                for (uint32_t mode = 0; mode < kMmC2kPaModeCount; ++mode) {
                    if (GetReferenceLevelOfPaMode(bandClass, rfMode, mode) ==
                        static_cast<int32_t>(level)) {
                        return true;
                    }
                }
                return false;
            };
            for (uint32_t f = 0; f < subbands; ++f) {
                m_owner->CheckIfUserTerminate();
                const uint16_t channel = RecordOf(bandClass, rfMode).channel[f];
                Calls().VANTIX_C2K_APC_ChangeChannel_r(static_cast<int>(m_handleId), channel);
                m_txControl = MmC2kTxControlRequest{};
                WithTransmitterOffAfter([&] {
                    TxControl(true, bandClass, rfMode, channel);
                    for (uint32_t level = levels; level-- > 0;) {
                        const int32_t prf =
                            GetPrfByPaOctLevelControlIndex(bandClass, rfMode, level);
                        PaModeOf({bandClass, rfMode, level});
                        TesterChangeExpectedPower(prf);
                        Log(m_handleId, "CMMC2kApcClass::SampleTxPowerSubbandCal()");
                        power[level][f] = SampleTxPower({bandClass, rfMode, level}, channel, prf);
                        if (isReference(level)) {
                            Log(m_handleId, "CMMC2kApcClass::InitiatePdMeasurementSubbandCal()");
                            pd[level][f] = InitiatePdMeasurement();
                        }
                    }
                    TxControl(false, bandClass, rfMode, channel);
                });
            }
            AddReportLine(
                "Band, UARFCN, PA Mode, Prf, Reference Power, TX Power, PD Report, PA "
                "Compensation, "
                "Coupler Compensation");
            const double offset = WantedOffset(bandClass, rfMode);
            for (uint32_t f = 0; f < subbands; ++f) {
                const uint16_t channel = RecordOf(bandClass, rfMode).channel[f];
                for (uint32_t level = levels; level-- > 0;) {
                    const int32_t prf = GetPrfByPaOctLevelControlIndex(bandClass, rfMode, level);
                    const uint32_t paMode = PaModeOf({bandClass, rfMode, level});
                    const double delta = power[level][f] - power[level][reference];
                    m_paFrequencyDeltaDb[level][f] = delta;
                    RequirePaCompensation(bandClass, delta, channel);
                    if (!isReference(level)) {
                        AddReportLine(C2kText("%d, %d, %d, %d, %f, %f, %f, %f, %s", bandClass,
                                              channel, paMode, prf, power[level][reference],
                                              power[level][f], pd[level][f] / 32.0, delta, "N/A"));
                        continue;
                    }
                    const double compensation = pd[level][f] / 32.0 - (power[level][f] - offset);
                    m_detectorFrequencyCompensationDb[paMode][f] = compensation;
                    RequireDetectorCompensation(bandClass, compensation, channel);
                    AddReportLine(C2kText("%d, %d, %d, %d, %f, %f, %f, %f, %f", bandClass, channel,
                                          paMode, prf, power[level][reference], power[level][f],
                                          pd[level][f] / 32.0, delta, compensation));
                }
            }
        });
}

void CMMC2kApcClass::EvaluateSubbandCompensationResult(uint32_t bandClass, uint32_t rfMode) {
    Log(m_handleId, "CMMC2kApcClass::EvaluateSubbandCompensationResult()");
    LogNoHeader(m_handleId,
                "octLevelIdx, tempIdx, freqIdx, PaGainDelta, PaGainComp, CouplerLossDelta, "
                "CouplerLossComp");
    MmC2kTxCalibrationData& record = RecordOf(bandClass, rfMode);
    const uint32_t levels = std::min<uint32_t>(record.sectionCount, kMmC2kPaLevelCount);
    for (uint32_t level = 0; level < levels; ++level) {
        const uint32_t mode = record.level[level].paMode;
        const bool reference =
            mode < kMmC2kPaModeCount &&
            GetReferenceLevelOfPaMode(bandClass, rfMode, mode) == static_cast<int32_t>(level);
        for (uint32_t t = 0; t < kMmC2kTemperatureCount; ++t) {
            for (uint32_t f = 0; f < kMmC2kSubbandCount && record.channel[f] != kMmC2kNoChannel;
                 ++f) {
                double& pa = record.paGainCompensationDb[level][t][f];
                pa += m_paFrequencyDeltaDb[level][f];
                if (!reference) {
                    LogNoHeader(m_handleId, "%11d, %7d, %7d, %11f, %10f, %16s, %15s", level, t, f,
                                m_paFrequencyDeltaDb[level][f], pa, "N/A", "N/A");
                    continue;
                }
                double& detector = record.detectorCompensationDb[mode][t][f];
                detector += m_detectorFrequencyCompensationDb[mode][f];
                LogNoHeader(m_handleId, "%11d, %7d, %7d, %11f, %10f, %16f, %15f", level, t, f,
                            m_paFrequencyDeltaDb[level][f], pa,
                            m_detectorFrequencyCompensationDb[mode][f], detector);
            }
        }
    }
}

void CMMC2kApcClass::BeginCalibration() {
    m_txControl = MmC2kTxControlRequest{};
}

void CMMC2kApcClass::TransmitOnMidChannel(uint32_t bandClass, uint32_t rfMode) {
    TxControl(true, bandClass, rfMode, m_midChannel[bandClass]);
    TesterChangeBandForMidChannel(bandClass);
}

void CMMC2kApcClass::TransmitOffMidChannel(uint32_t bandClass, uint32_t rfMode) {
    TxControl(false, bandClass, rfMode, m_midChannel[bandClass]);
}

void CMMC2kApcClass::EndBandCalibration(uint32_t bandClass, uint32_t rfMode, bool subbands) {
    if (subbands) {
        EvaluateSubbandCompensationResult(bandClass, rfMode);
    }
}

// ---- Check ----

void CMMC2kApcClass::CheckPaGainDac(const C2kTxLevel& at, uint32_t paMode, int32_t gain) {
    const uint32_t bandClass = at.bandClass;
    const uint32_t rfMode = at.rfMode;
    const uint32_t level = at.index;
    Log(m_handleId,
        "CMMC2kApcClass::CheckPaGainDac(): Band: %d, PA Section: %d, PA Mode: %d, PA Gain DAC: %d",
        bandClass, level, paMode, gain);
    const Limits& limits = m_limits[bandClass];
    const int32_t min = limits.paGainMin[paMode];
    const int32_t max = limits.paGainMax[paMode];
    CheckWithinLimits("CheckPaGainDac",
                      C2kText("%s-Tx-PA%u-Lev%u-GainDAC", kMmC2kRfModeNames[rfMode], paMode, level),
                      gain, min, max,
                      C2kText("%d, %d, %d, %d, %d, %d", bandClass, level, paMode, gain, min, max),
                      "PA Gain Dac");
}

void CMMC2kApcClass::CheckCouplerLossDac(uint32_t bandClass, uint32_t rfMode, uint32_t paMode,
                                         int32_t loss) {
    Log(m_handleId, "CMMC2kApcClass::CheckCouplerLossDac(): Band: %d, DAC: %d", bandClass, loss);
    const Limits& limits = m_limits[bandClass];
    CheckWithinLimits("CheckCouplerLossDac",
                      C2kText("%s-Tx-PA%u-CouplerLoss", kMmC2kRfModeNames[rfMode], paMode), loss,
                      limits.couplerMin, limits.couplerMax,
                      C2kText("Band: %d, DAC: %d, MIN: %d, MAX: %d", bandClass, loss,
                              limits.couplerMin, limits.couplerMax),
                      "Coupler Loss Dac");
}

void CMMC2kApcClass::CheckPaGainSubbandCompensation(uint32_t bandClass, uint32_t rfMode,
                                                    uint32_t level, double compensation) {
    Log(m_handleId, "CMMC2kApcClass::CheckPaGainSubbandCompensation(): Band: %d, compensation: %f",
        bandClass, compensation);
    const Limits& limits = m_limits[bandClass];
    CheckCompensation("CheckPaGainSubbandCompensation",
                      C2kText("%s-Tx-PA0-Lev%u-PowCompensation", kMmC2kRfModeNames[rfMode], level),
                      bandClass, compensation, limits.paCompensationMin, limits.paCompensationMax,
                      "PA Gain");
}

void CMMC2kApcClass::CheckCouplerSubbabndCompensation(uint32_t bandClass, uint32_t rfMode,
                                                      uint32_t paMode, double compensation) {
    Log(m_handleId,
        "CMMC2kApcClass::CheckCouplerSubbabndCompensation(): Band: %d, compensation: %f", bandClass,
        compensation);
    const Limits& limits = m_limits[bandClass];
    CheckCompensation("CheckCouplerSubbabndCompensation",
                      C2kText("%s-Tx-PA%u-CouplerCompensation", kMmC2kRfModeNames[rfMode], paMode),
                      bandClass, compensation, limits.detectorCompensationMin,
                      limits.detectorCompensationMax, "Coupler Loss");
}

void CMMC2kApcClass::StartValueCheck(uint32_t bandClass) {
    if (IsCarkitBypassed(bandClass, RF_PORT_TYPE_TX)) {
        Log(m_handleId, "Bypass TX of band: %d", bandClass);
        return;
    }
    AddReportLine("Band, PA Mode, PA Gain DAC, MIN, MAX, Check Result");
    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(0, "C2K");
    m_reportManager.SetProperty(2, bandClass);
    m_reportManager.SetProperty(3, m_midChannel[bandClass]);
    const uint32_t t = m_txTemperatureIndex;
    for (uint32_t rf = 0; rf < m_rfModeCount; ++rf) {
        const MmC2kTxCalibrationData& record = RecordOf(bandClass, rf);
        CheckLevelsAndCouplerLosses(bandClass, rf);
        const uint32_t subbands = GetTxChannelCount(bandClass, rf);
        for (uint32_t level = 0; level < kMmC2kPaLevelCount; ++level) {
            for (uint32_t f = 0; f < subbands; ++f) {
                m_reportManager.SetProperty(3, record.channel[f]);
                CheckPaGainSubbandCompensation(bandClass, rf, level,
                                               record.paGainCompensationDb[level][t][f]);
            }
        }
        for (uint32_t mode = 0; mode < kMmC2kPaModeCount; ++mode) {
            for (uint32_t f = 0; f < subbands; ++f) {
                m_reportManager.SetProperty(3, record.channel[f]);
                CheckCouplerSubbabndCompensation(bandClass, rf, mode,
                                                 record.detectorCompensationDb[mode][t][f]);
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary

// ---- The fast-hopping plan ----

namespace QUORCalibrationLibrary {

namespace {

// The markers of a step: the last power step of a frequency, of the last frequency.
uint8_t StepMarker(uint32_t f, uint32_t p, uint32_t frequencies, uint32_t powers) {
    if (p + 1 != powers) {
        return kMmC2kFhcInside;
    }
    return f + 1 == frequencies ? kMmC2kFhcSweepEnd : kMmC2kFhcFrequencyEnd;
}

}  // namespace

uint32_t CMMC2kApcClass::InstrumentType() const {
    return static_cast<uint32_t>(m_owner->GetStartConfig().DeviceType(StartDeviceType::kC2k)) %
           kInstrumentTypeCount;
}

void CMMC2kApcClass::ArrangeDutCalibrationPlan(MmC2kFhcBandPlan& plan) {
    const uint32_t band = plan.bandClass % 16;
    const uint32_t rfMode = plan.rfMode & 0xFFu;
    Log(m_handleId, "CMMC2kApcClass::ArrangeDutCalibrationPlan() band(%d) rf mode(%s)", band,
        kMmC2kRfModeNames[rfMode % kMmC2kRfModeCount]);
    RequireMidChannelSubband(GetSubbandIndexByUarfcn(band, rfMode, m_midChannel[band]),
                             kMmC2kSubbandCount);
    plan.request = MmC2kFhcRequest{};
    const uint32_t type = InstrumentType();
    const uint16_t step = PlanMicroseconds(m_durations.StepMs(type));
    const uint16_t retune = PlanMicroseconds(m_durations.RetuneMs(type));
    plan.request.rxReadyUs = m_durations.RxReadyUs(type);
    plan.request.stepUs = step;
    plan.request.retuneUs = retune;
    plan.request.retuneUs2 = retune;
    plan.request.stepUs2 = step;
    plan.request.retuneUs3 = retune;
    ArrangeDutFrequencySteps(plan);
}

void CMMC2kApcClass::ArrangeDutFrequencySteps(MmC2kFhcBandPlan& plan) {
    const uint32_t band = plan.bandClass % 16;
    const uint32_t rfMode = plan.rfMode & 0xFFu;
    Log(m_handleId, "CMMC2kApcClass::ArrangeDutFrequencySteps() band(%d)", band);
    const uint32_t levels = GetPaSectionCount(band, rfMode);
    const uint32_t channels = GetTxChannelCount(band, rfMode);
    const uint32_t frequencies = plan.frequencySteps;
    const uint32_t powers = plan.powerSteps;
    plan.request.txStepCount = static_cast<uint16_t>(powers * frequencies);
    RequirePaLevels(levels);
    const MmC2kTxCalibrationData& record = Record(band, rfMode);
    for (uint32_t f = 0; f < frequencies; ++f) {
        for (uint32_t p = 0; p < powers; ++p) {
            const uint32_t s = f * powers + p;
            MmC2kFhcTxStep& step = plan.request.tx[s];
            step.rfMode = static_cast<uint8_t>(rfMode);
            step.marker = StepMarker(f, p, frequencies, powers);
            if (f < channels) {
                step.bandClass = static_cast<uint8_t>(band);
                step.channel = record.channel[f];
            } else {
                step.bandClass = plan.request.tx[0].bandClass;
                step.channel = plan.request.tx[0].channel;
            }
            step.powerDbm = p < levels ? record.level[levels - 1 - p].prfDbm
                                       : plan.request.tx[levels - 1].powerDbm;
            if (f == 0) {
                const MmC2kPaOctLevel& level = record.level[p < levels ? levels - 1 - p : 0];
                Log(m_handleId,
                    "[     PA Gain] DUT TX Power Step(%3d): Prf(%6.1f), PA Mode(%d), PA "
                    "Gain(%10.5f), Coupler Loss(%10.5f)",
                    p + 1, step.powerDbm, level.paMode, level.paGainDb,
                    record.couplerLossDb[level.paMode % kMmC2kPaModeCount]);
            }
        }
        Log(m_handleId, "DUT TX Freq Step(%3d): %6d", f + 1, plan.request.tx[f * powers].channel);
    }
}

double CMMC2kApcClass::GetTxPowerOfStep(const MmC2kFhcBandPlan& plan, uint32_t p) const {
    return p < plan.powerSteps ? plan.request.tx[p].powerDbm : -1.0;
}

int32_t CMMC2kApcClass::GetTxChannelOfStep(const MmC2kFhcBandPlan& plan, uint32_t f) const {
    return f < plan.frequencySteps ? plan.request.tx[f * plan.powerSteps].channel : -1;
}

void CMMC2kApcClass::EvaluateCalibrationResult(const MmC2kFhcBandPlan& plan) {
    const uint32_t band = plan.bandClass % 16;
    const uint32_t rfMode = plan.rfMode & 0xFFu;
    Log(m_handleId, "CMMC2kApcClass::EvaluateCalibrationResult() band(%d) rf mode(%s)", band,
        kMmC2kRfModeNames[rfMode % kMmC2kRfModeCount]);
    const uint32_t reference = GetSubbandIndexByUarfcn(band, rfMode, m_midChannel[band]);
    const uint32_t levels = GetPaSectionCount(band, rfMode);
    if (IsCarkitBypassed(band, RF_PORT_TYPE_TX)) {
        Log(m_handleId, "Bypass TX of band: %d", band);
        return;
    }
    if (reference >= kMmC2kSubbandCount) {
        return;
    }
    Log(m_handleId, "------ Evaluate TX power calibration result ------");
    LogNoHeader(m_handleId,
                " ID, Freq. , %6s, Power Step, %5s, PA mode, %11s, %10s, %10s, %10s, %8s, %11s, "
                "%16s",
                "UARFCN", "Prf", "INI PA Gain", "TX power", "PD report", "Diff.", "back-off",
                "Cal PA Gain", "Cal Coupler Loss");
    const uint32_t powers = plan.powerSteps;
    const double offset = WantedOffset(band, rfMode);
    MmC2kTxCalibrationData& record = RecordOf(band, rfMode);
    for (uint32_t i = 0; i < levels && i < powers; ++i) {
        const uint32_t level = levels - 1 - i;
        const uint32_t s = powers * reference + i;
        MmC2kPaOctLevel& entry = record.level[level];
        m_initialPaGainDb[level] = entry.paGainDb;
        const int32_t prf = static_cast<int32_t>(std::trunc(plan.request.tx[s].powerDbm));
        const double target = prf + offset;
        const double tx = plan.instrumentResult.txDbm[s];
        const double pd = plan.confirm.pdDbm[s];
        const double diff = tx - target;
        entry.paGainDb += diff;
        const double pdDelta = pd - (tx - offset);
        const uint32_t paMode = entry.paMode % kMmC2kPaModeCount;
        const uint16_t channel = plan.request.tx[powers * reference].channel;
        LogNoHeader(
            m_handleId,
            "%3d, %5d , %6d, %10d, %5d, %7d, %11.5f, %10.3f, %10.5f, %10.3f, %8.2f, %11.5f, "
            "%16.5f %3s",
            s, reference, channel, i, prf, entry.paMode, m_initialPaGainDb[level], tx, pd, diff,
            offset, entry.paGainDb, pdDelta + record.couplerLossDb[paMode], "");
        m_midTxPowerDbm[i] = tx;
        m_midPdDeltaDb[i] = pdDelta;
        if (GetReferenceLevelOfPaMode(band, rfMode, paMode) == static_cast<int32_t>(level)) {
            const double old = record.couplerLossDb[paMode];
            record.couplerLossDb[paMode] += pdDelta;
            LogNoHeader(m_handleId,
                        "%3d, %5d , %6d, %10d, %5d, %7d, (%9.5f), %10.3f, %10.5f, (%8.3f), %8.2f, "
                        "%11s, %16.5f %3s",
                        s, reference, channel, i, prf, entry.paMode, old, tx, pd, pdDelta, offset,
                        "", record.couplerLossDb[paMode], "(#)");
        }
    }
    if (m_owner->GetStartConfig().C2K_APC_OPTION() != 0) {
        EvaluateTxSubbandCalibrationResult(plan);
        EvaluateSubbandCompensationResult(band, rfMode);
    }
}

void CMMC2kApcClass::EvaluateTxSubbandCalibrationResult(const MmC2kFhcBandPlan& plan) {
    const uint32_t band = plan.bandClass % 16;
    const uint32_t rfMode = plan.rfMode & 0xFFu;
    Log(m_handleId, "CMMC2kApcClass::EvaluateTxSubbandCalibrationResult() band(%d)", band);
    LogNoHeader(m_handleId,
                " ID, Freq. , %6s, Power Step, %5s, PA mode, %11s, %10s, %10s, %10s, %8s, %11s, "
                "%16s",
                "UARFCN", "Prf", "INI PA Gain", "TX power", "PD report", "Diff.", "back-off",
                "PA FreqComp", "PD FreqComp");
    const uint32_t channels = GetTxChannelCount(band, rfMode);
    const uint32_t levels = GetPaSectionCount(band, rfMode);
    const uint32_t powers = plan.powerSteps;
    const double offset = WantedOffset(band, rfMode);
    MmC2kTxCalibrationData& record = RecordOf(band, rfMode);
    uint32_t row = 0;
    for (uint32_t f = 0; f < plan.frequencySteps && f < channels; ++f) {
        for (uint32_t i = 0; i < levels && i < powers; ++i) {
            const uint32_t level = levels - 1 - i;
            const uint32_t s = powers * f + i;
            const int32_t prf = static_cast<int32_t>(std::trunc(plan.request.tx[s].powerDbm));
            const double tx = plan.instrumentResult.txDbm[s];
            const double pd = plan.confirm.pdDbm[s];
            const double diff = tx - (prf + offset);
            const uint32_t paMode = record.level[level].paMode % kMmC2kPaModeCount;
            const bool reference =
                GetReferenceLevelOfPaMode(band, rfMode, paMode) == static_cast<int32_t>(level);
            m_paFrequencyDeltaDb[level][f] = tx - m_midTxPowerDbm[i];
            const double detector = pd - (tx - offset) - m_midPdDeltaDb[i];
            if (reference) {
                m_detectorFrequencyCompensationDb[paMode][f] = detector;
            }
            LogNoHeader(m_handleId,
                        "%3d, %5d , %6d, %10d, %5d, %7d, %11.5f, %10.3f, %10.5f, %10.3f, %8.2f, "
                        "%11.5f, %16.5f %3s",
                        row++, f, plan.request.tx[powers * f].channel, i, prf,
                        record.level[level].paMode, m_initialPaGainDb[level], tx, pd, diff, offset,
                        m_paFrequencyDeltaDb[level][f], detector, reference ? "(#)" : "");
        }
    }
    for (uint32_t f = channels; f < kMmC2kSubbandCount; ++f) {
        record.channel[f] = kMmC2kNoChannel;
        for (auto& perLevel : record.paGainCompensationDb) {
            for (auto& perTemperature : perLevel) {
                perTemperature[f] = 0.0;
            }
        }
        for (auto& perMode : record.detectorCompensationDb) {
            for (auto& perTemperature : perMode) {
                perTemperature[f] = 0.0;
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
