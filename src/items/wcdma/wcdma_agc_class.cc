// CWcdmaAgcClass: construction, configuration, initial values and the table accessors.

#include "items/wcdma/wcdma_agc_class.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/wcdma/wcdma_rx_config_rows.h"
#include "target/qualified_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kReportSection[] = "[WCDMA AGC Calibration]";
// WCDMA calibration items of the capability record that the path-loss items read.
constexpr uint32_t kRfChipWithoutGainTableSwitch = 11;
// A loss a signed byte holds with a margin of one at each end.
constexpr int32_t kMinStoredLoss = -127;
constexpr int32_t kMaxStoredLoss = 126;

bool Bits(uint32_t word, uint32_t bits) {
    return (word & bits) == bits;
}

// The quarter-dB byte of a value in dB (truncated toward zero); the rows keep it in range.
int8_t QuarterDb(double db) {
    return static_cast<int8_t>(std::trunc(4.0 * db));
}

}  // namespace

CWcdmaAgcClass::CWcdmaAgcClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : IWcdmaAgcInterface(owner, handleId, mostDerived) {
    m_startBanner = "-------------- WCDMA AGC start --------------";
    m_endBanner = "--------------- WCDMA AGC end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(192);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(194);
    m_displayName = kReportSection;
    m_reportManager.SetReportSection(kReportSection);
    m_errorStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_FHC, MODE_INDEX_NONE);
}

CWcdmaAgcClass::~CWcdmaAgcClass() = default;

namespace {

// The path-loss sections of the initial-values and calibration-data files, by band index.
constexpr std::array<const char*, kWcdmaBandCount> kMainSections = {
    "WCDMA BAND1 RX loss",  "WCDMA BAND2 RX loss",  "WCDMA BAND3 RX loss",  "WCDMA BAND4 RX loss",
    "WCDMA BAND5 RX loss",  "WCDMA BAND6 RX loss",  "WCDMA BAND7 RX loss",  "WCDMA BAND8 RX loss",
    "WCDMA BAND9 RX loss",  "WCDMA BAND10 RX loss", "WCDMA BAND11 RX loss", "WCDMA BAND12 RX loss",
    "WCDMA BAND13 RX loss", "WCDMA BAND14 RX loss", "WCDMA BAND15 RX loss", "WCDMA BAND16 RX loss",
    "WCDMA BAND17 RX loss", "WCDMA BAND18 RX loss", "WCDMA BAND19 RX loss"};
constexpr std::array<const char*, kWcdmaBandCount> kDiversitySections = {
    "WCDMA BAND1 RXD loss",  "WCDMA BAND2 RXD loss",  "WCDMA BAND3 RXD loss",
    "WCDMA BAND4 RXD loss",  "WCDMA BAND5 RXD loss",  "WCDMA BAND6 RXD loss",
    "WCDMA BAND7 RXD loss",  "WCDMA BAND8 RXD loss",  "WCDMA BAND9 RXD loss",
    "WCDMA BAND10 RXD loss", "WCDMA BAND11 RXD loss", "WCDMA BAND12 RXD loss",
    "WCDMA BAND13 RXD loss", "WCDMA BAND14 RXD loss", "WCDMA BAND15 RXD loss",
    "WCDMA BAND16 RXD loss", "WCDMA BAND17 RXD loss", "WCDMA BAND18 RXD loss",
    "WCDMA BAND19 RXD loss"};

}  // namespace

std::string CWcdmaAgcClass::MainSection(uint32_t band) {
    return kMainSections.at(band);
}

std::string CWcdmaAgcClass::DiversitySection(uint32_t band) {
    return kDiversitySections.at(band);
}

void CWcdmaAgcClass::Fail(const char* qualifiedName, int32_t code, const std::string& detail) {
    m_errorStatus.SetError(code, detail.c_str());
    LogError(m_handleId, "%s() %s", qualifiedName, m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

void CWcdmaAgcClass::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    const std::string detail =
        std::string(command) + " (" + std::to_string(result) + ") " + TargetErrorText(result);
    Fail(m_operation, 4001, detail);
}

bool CWcdmaAgcClass::IsNewStructure() const {
    return Bits(CalibrationItem(kWcdmaCalItemNvramAccessInterface), 0x5u);
}

bool CWcdmaAgcClass::HasLowPowerMode() const {
    return (CalibrationItem(kWcdmaCalItemRxGainLpmOffset) & 1u) != 0;
}

uint32_t CWcdmaAgcClass::GetLnaModeCount() const {
    return HasLowPowerMode() ? 4 : 3;
}

uint32_t CWcdmaAgcClass::GetChannelCount(uint32_t band) const {
    uint32_t count = 0;
    while (count < kWcdmaRxChannels && GetMaxUarfcn(band, 0, count) != 0) {
        ++count;
    }
    return count;
}

bool CWcdmaAgcClass::CalibratesRxd(uint32_t band) const {
    return IsBandSupported_RxD(m_handleId, band, GetConfiguredBandMask()) && IsRxdCheckEnabled() &&
           !IsRxdTwoPortEnabled();
}

bool CWcdmaAgcClass::IsRxdOutputBand(uint32_t band) const {
    return IsBandSupported_RxD(m_handleId, band, GetConfiguredBandMask()) && !IsRxdTwoPortEnabled();
}

bool CWcdmaAgcClass::GainFromCellPower() const {
    const uint32_t chip = WcdmaCapability().rfChipId;
    return chip <= 9 || chip == 16;
}

uint32_t CWcdmaAgcClass::ElnaTypeOfBand(uint32_t band) const {
    return (IsElnaSupported(m_handleId, band, 0) ? 2u : 0u) |
           (IsElnaSupported(m_handleId, band, 1) ? 1u : 0u);
}

bool CWcdmaAgcClass::IsELnaBandSupport(uint32_t band) {
    const uint32_t word = CalibrationItem(kWcdmaCalItemElnaAddition);
    const bool supported =
        band < kWcdmaBandCount && (word & 1u) != 0 && (word >> (band + 2) & 1u) != 0;
    Log(m_handleId, "CWcdmaAgcClass::IsELnaBandSupport(): Band%u, isELNABand[%d]", band + 1,
        supported ? 1 : 0);
    return supported;
}

double CWcdmaAgcClass::GetDlPower(uint32_t band, uint32_t lnaMode) {
    return IsELnaBandSupport(band) ? m_calDlPowerElna[lnaMode] : m_calDlPower[lnaMode];
}

double CWcdmaAgcClass::GetRxGain(uint32_t band, uint32_t lnaMode) {
    return IsELnaBandSupport(band) ? m_rxGainElna[lnaMode] : m_rxGain[lnaMode];
}

void CWcdmaAgcClass::SetCurrentTemperatureIndex(uint8_t index) {
    Log(m_handleId, "CWcdmaAgcClass::SetCurrentTemperatureIndex() %d", index);
    m_temperatureIndex = index;
}

void CWcdmaAgcClass::ParseCalibrationConfig() {
    RunLoggingFailures(m_handleId, "QUORCalibrationLibrary::CWcdmaAgcClass::ParseCalibrationConfig",
                       m_errorStatus, [&] {
                           Log(m_handleId, "CWcdmaAgcClass::ParseCalibrationConfig ()");
                           TIniFile* cfg = m_owner->GetCfg();
                           ParseWcdmaCalibrationConfig(m_handleId, cfg);
                           ParseCalibrationConfigForLNA(cfg);
                           ParseCalibrationConfigForELNA(cfg);
                           ConfigReader reader(cfg, m_errorStatus);
                           m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT,
                                                               reader.Flag(wcdma_rx_rows::kCsvLog));
                           m_reportManager.PrintReportTypeInformation();
                       });
}

void CWcdmaAgcClass::ParseCalibrationConfigForLNA(TIniFile* cfg) {
    namespace rows = wcdma_rx_rows;
    RunLoggingFailures(
        m_handleId, "QUORCalibrationLibrary::CWcdmaAgcClass::ParseCalibrationConfigForLNA",
        m_errorStatus, [&] {
            ConfigReader reader(cfg, m_errorStatus);
            m_bGainTableChangeForCalMode =
                static_cast<uint8_t>(reader.Integer(rows::kGainTableChange));
            for (uint32_t mode = 0; mode < 3; ++mode) {
                m_calDlPower[mode] = reader.Real(rows::kTempGainTablePdl[mode]);
            }
            m_calDlPower[3] = reader.Real(rows::kTempGainTablePdl[3], nullptr, m_calDlPower[1]);
            const double rssiPdl = reader.Real(rows::kRssiPdl);
            m_lnaHighModePdl = reader.Real(rows::kLnaPdl[0], nullptr, rssiPdl);
            m_cpichPdl = reader.Real(rows::kCpichPdl);
            m_pccpchPdl = reader.Real(rows::kPccpchPdl);
            m_pichPdl = reader.Real(rows::kPichPdl);
            m_dpchPdl = reader.Real(rows::kDpchPdl);
            m_temperatureIndex = static_cast<uint8_t>(reader.Integer(rows::kTemperatureIndex));
            for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
                const std::string number = std::to_string(band + 1);
                const std::vector<double> offsets = reader.RealListOver(
                    rows::kTemperatureOffset, number.c_str(), kWcdmaTemperatureRows,
                    rows::kTemperatureOffset.defaultText);
                for (uint32_t row = 0; row < kWcdmaTemperatureRows; ++row) {
                    m_rssiTemperatureOffset[band][row] = row < offsets.size() ? offsets[row] : 0.0;
                }
            }
            ParseRxLossRange(cfg, kWcdmaRssiLnaSection);
            ParsePathRxLossRange(cfg, kWcdmaRssiLnaSection);
            m_lnaMidModePdl = reader.Real(rows::kLnaPdl[1]);
            m_lnaLowModePdl = reader.Real(rows::kLnaPdl[2]);
            m_lnaLpmModePdl = reader.Real(rows::kLnaPdl[3], nullptr, m_lnaMidModePdl);
            for (uint32_t mode = 0; mode < 3; ++mode) {
                m_rxGain[mode] = reader.Real(rows::kRxdGain[mode]);
            }
            m_rxGain[3] = reader.Real(rows::kRxdGain[3], nullptr, m_rxGain[1]);
            for (uint32_t mode = 0; mode < 3; ++mode) {
                m_rxGain[mode] = reader.Real(rows::kRxGain[mode], nullptr, m_rxGain[mode]);
            }
            // The calibration gain table's powers hold while the phone switches to that
            // table; otherwise the LNA powers do, the low-power mode taking the middle one.
            const S_WCDMA_UE_CAPABILITY& capability = WcdmaCapability();
            if (capability.rfChipId != kRfChipWithoutGainTableSwitch &&
                (capability.capability & kWcdmaCapabilitySkipGainModeBit) == 0 &&
                m_bGainTableChangeForCalMode != 0) {
                m_lnaHighModePdl = m_calDlPower[0];
                m_lnaMidModePdl = m_calDlPower[1];
                m_lnaLowModePdl = m_calDlPower[2];
            } else {
                m_calDlPower[0] = m_lnaHighModePdl;
                m_calDlPower[1] = m_lnaMidModePdl;
                m_calDlPower[2] = m_lnaLowModePdl;
                m_calDlPower[3] = m_lnaMidModePdl;
            }
        });
}

void CWcdmaAgcClass::ParseCalibrationConfigForELNA(TIniFile* cfg) {
    namespace rows = wcdma_rx_rows;
    RunLoggingFailures(
        m_handleId, "QUORCalibrationLibrary::CWcdmaAgcClass::ParseCalibrationConfigForELNA",
        m_errorStatus, [&] {
            ConfigReader reader(cfg, m_errorStatus);
            for (uint32_t mode = 0; mode < 3; ++mode) {
                m_calDlPowerElna[mode] = reader.Real(rows::kElnaPdl[mode]);
            }
            m_calDlPowerElna[3] = reader.Real(rows::kElnaPdl[3], nullptr, m_calDlPowerElna[1]);
            for (uint32_t mode = 0; mode < 3; ++mode) {
                m_rxGainElna[mode] = reader.Real(rows::kElnaRxdGain[mode]);
            }
            m_rxGainElna[3] = reader.Real(rows::kElnaRxdGain[3], nullptr, m_rxGainElna[1]);
            for (uint32_t mode = 0; mode < 3; ++mode) {
                m_rxGainElna[mode] =
                    reader.Real(rows::kElnaRxGain[mode], nullptr, m_rxGainElna[mode]);
            }
        });
}

void CWcdmaAgcClass::PopulateInitialValues() {
    RunLoggingFailures(m_handleId, "QUORCalibrationLibrary::CWcdmaAgcClass::PopulateInitialValues",
                       m_errorStatus, [&] {
                           Log(m_handleId, "CWcdmaAgcClass::PopulateInitialValues()");
                           for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
                               if (!IsBandSupported(m_handleId, band, GetConfiguredBandMask())) {
                                   continue;
                               }
                               ParsePathLossDataInitialValues(band);
                               WriteNvramDataSingleBand(band);
                               if (IsRxdOutputBand(band)) {
                                   ParsePathLossDataInitialValues_RxD(band);
                                   WriteRxDNvramDataSingleBand(band);
                               }
                           }
                       });
}

namespace {

// The section holds every key of the list.
bool HasKeys(TIniFile* ini, const std::string& section, const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
        if (!ini->KeyExists(section.c_str(), key.c_str())) {
            return false;
        }
    }
    return true;
}

std::string RowKey(uint32_t row, const char* name) {
    char key[96];
    std::snprintf(key, sizeof key, "%s %d %s", "Temperature", static_cast<int>(row), name);
    return key;
}

// The band record's offsets and channel UARFCNs from a section of the INI file; its losses
// start at 0.
void ReadBandRecord(ConfigReader& reader, const std::string& section, WcdmaRxPathLossBand* record) {
    namespace rows = wcdma_rx_rows;
    const ConfigRow offsetRow = InSection(rows::kInitTemperatureOffset, section.c_str());
    const std::vector<double> offsets = reader.RealListOver(
        offsetRow, nullptr, kWcdmaTemperatureRows, rows::kInitTemperatureOffset.defaultText);
    const ConfigRow uarfcnRow = InSection(rows::kInitMaxUarfcn, section.c_str());
    const std::vector<int32_t> uarfcns = reader.IntegerListOver(
        uarfcnRow, nullptr, kWcdmaRxChannels, rows::kInitMaxUarfcn.defaultText);
    *record = WcdmaRxPathLossBand{};
    for (uint32_t row = 0; row < kWcdmaTemperatureRows && row < offsets.size(); ++row) {
        record->temperatureOffset[row] = QuarterDb(offsets[row]);
    }
    for (uint32_t ch = 0; ch < kWcdmaRxChannels && ch < uarfcns.size(); ++ch) {
        record->entries[ch].maxUarfcn = static_cast<uint16_t>(uarfcns[ch]);
    }
}

}  // namespace

void CWcdmaAgcClass::ParsePathLossDataInitialValues(uint32_t band) {
    TIniFile* ini = m_owner->GetIni();
    const std::string section = MainSection(band);
    // The format tests: an absent section passes both and leaves the defaults.
    const auto sectionExists = [&] {
        Log(m_handleId, "CWcdmaAgcClass::PathLossSectionExist()");
        return ini != nullptr && ini->SectionExists(section.c_str());
    };
    if (IsNewStructure()) {
        Log(m_handleId, "CWcdmaAgcClass::IsNewDataFormatFileForPathLoss()");
        const bool present = sectionExists();
        bool newKeys = false;
        if (present) {
            Log(m_handleId, "CWcdmaAgcClass::IsNewKeyNameForRxPathLoss()");
            newKeys = HasKeys(ini, section,
                              {"Temperature Offset", "Max UARFCN", "RX loss high mode",
                               "RX loss mid mode", "RX loss low mode"});
        }
        if (present && !newKeys) {
            LogWarning(m_handleId,
                       "Some Rx path loss data for [Band%u] will reset to ZERO because the file "
                       "format may not correspond to NEW structure.  Please Check INI/Cal file "
                       "for RX main path loss again.",
                       band + 1);
            Fail("QUORCalibrationLibrary::CWcdmaAgcClass::ParsePathLossDataInitialValues", 2002,
                 ErrorDetailSection(section.c_str()));
        }
        ParseRxPathLossDataInitialValuesEx(band, section);
        return;
    }
    Log(m_handleId, "CWcdmaAgcClass::IsOldDataFormatFileForPathLoss()");
    const bool present = sectionExists();
    if (present) {
        Log(m_handleId, "CWcdmaAgcClass::IsOldKeyNameForRxPathLoss()");
    }
    bool oldKeys = false;
    for (uint32_t row = 0; present && !oldKeys && row < kWcdmaTemperatureRows; ++row) {
        oldKeys = HasKeys(ini, section,
                          {RowKey(row, "Max UARFCN"), RowKey(row, "RX loss high mode"),
                           RowKey(row, "RX loss mid mode"), RowKey(row, "RX loss low mode")});
    }
    if (present && !oldKeys) {
        LogWarning(m_handleId,
                   "Rx path loss data for [Band%u] will reset to ZERO because the file format may "
                   "not correspond to OLD structure. Please Check INI/Cal file for RX main path "
                   "loss again.",
                   band + 1);
        Fail("QUORCalibrationLibrary::CWcdmaAgcClass::ParsePathLossDataInitialValues", 2002,
             ErrorDetailSection(section.c_str()));
    }
    ParseRxPathLossDataInitialValues(band, section);
}

void CWcdmaAgcClass::ParseRxPathLossDataInitialValuesEx(uint32_t band, const std::string& section) {
    Log(m_handleId, "CWcdmaAgcClass::ParseRxPathLossDataInitialValuesEx()");
    ConfigReader reader(m_owner->GetIni(), m_errorStatus);
    ReadBandRecord(reader, section, &m_rxPathLossEx[band]);
}

void CWcdmaAgcClass::ParseRxPathLossDataInitialValues(uint32_t band, const std::string& section) {
    namespace rows = wcdma_rx_rows;
    Log(m_handleId, "CWcdmaAgcClass::ParseRxPathLossDataInitialValues()");
    ConfigReader reader(m_owner->GetIni(), m_errorStatus);
    m_rxPathLoss[band] = WcdmaRxPathLossRows{};
    for (uint32_t row = 0; row < kWcdmaTemperatureRows; ++row) {
        const std::string number = std::to_string(row);
        const std::vector<int32_t> uarfcns = reader.IntegerListOver(
            InSection(rows::kInitRowMaxUarfcn, section.c_str()), number.c_str(), kWcdmaRxChannels,
            rows::kInitRowMaxUarfcn.defaultText);
        for (uint32_t ch = 0; ch < kWcdmaRxChannels && ch < uarfcns.size(); ++ch) {
            m_rxPathLoss[band].rows[row][ch].maxUarfcn = static_cast<uint16_t>(uarfcns[ch]);
        }
        for (uint32_t mode = 0; mode < 3; ++mode) {
            const ConfigRow& lossRow = rows::kInitRowLoss[mode];
            const std::vector<double> losses =
                reader.RealListOver(InSection(lossRow, section.c_str()), number.c_str(),
                                    kWcdmaRxChannels, lossRow.defaultText);
            for (uint32_t ch = 0; ch < kWcdmaRxChannels && ch < losses.size(); ++ch) {
                m_rxPathLoss[band].rows[row][ch].loss[mode] = QuarterDb(losses[ch]);
            }
        }
    }
}

void CWcdmaAgcClass::ParsePathLossDataInitialValues_RxD(uint32_t band) {
    Log(m_handleId, "CWcdmaAgcClass::ParsePathLossDataInitialValues_RxD()");
    ConfigReader reader(m_owner->GetIni(), m_errorStatus);
    ReadBandRecord(reader, DiversitySection(band), &m_rxdPathLoss[band]);
}

uint16_t CWcdmaAgcClass::GetMaxUarfcn(uint32_t band, uint32_t row, uint32_t channel) const {
    if (band >= kWcdmaBandCount || channel >= kWcdmaRxChannels) {
        return 0;
    }
    if (IsNewStructure()) {
        return m_rxPathLossEx[band].entries[channel].maxUarfcn;
    }
    return row < kWcdmaTemperatureRows ? m_rxPathLoss[band].rows[row][channel].maxUarfcn : 0;
}

bool CWcdmaAgcClass::GetPathLoss(uint32_t band, uint32_t lnaMode, uint32_t row, uint32_t channel,
                                 int32_t* loss) const {
    if (band >= kWcdmaBandCount || channel >= kWcdmaRxChannels) {
        return false;
    }
    if (IsNewStructure()) {
        if (lnaMode > kWcdmaLnaLowPower) {
            return false;
        }
        *loss = m_rxPathLossEx[band].entries[channel].loss[lnaMode];
        return true;
    }
    if (lnaMode > kWcdmaLnaLow || row >= kWcdmaTemperatureRows) {
        return false;
    }
    *loss = m_rxPathLoss[band].rows[row][channel].loss[lnaMode];
    return true;
}

bool CWcdmaAgcClass::GetPathLoss_RxD(uint32_t band, uint32_t lnaMode, uint32_t channel,
                                     int32_t* loss) const {
    if ((WcdmaCapability().capability & kWcdmaCapabilityRxdBit) == 0 || band >= kWcdmaBandCount ||
        channel >= kWcdmaRxChannels || lnaMode > kWcdmaLnaLowPower) {
        return false;
    }
    *loss = m_rxdPathLoss[band].entries[channel].loss[lnaMode];
    return true;
}

void CWcdmaAgcClass::SetPathLoss(uint32_t band, uint32_t lnaMode, uint32_t row, uint32_t channel,
                                 int32_t value) {
    static const char* const kName = "QUORCalibrationLibrary::CWcdmaAgcClass::SetPathLoss";
    if (value < kMinStoredLoss || value > kMaxStoredLoss) {
        LogError(m_handleId, "path loss over/under flow, -128 <= %d <= 127", value);
        Fail(kName, 4000, "path loss");
    }
    const bool inTable =
        band < kWcdmaBandCount && channel < kWcdmaRxChannels &&
        (IsNewStructure() ? lnaMode <= kWcdmaLnaLowPower
                          : lnaMode <= kWcdmaLnaLow && row < kWcdmaTemperatureRows);
    if (!inTable) {
        Fail(kName, 3000, "Unexpected lna mode: " + std::to_string(lnaMode));
    }
    if (IsNewStructure()) {
        m_rxPathLossEx[band].entries[channel].loss[lnaMode] = static_cast<int8_t>(value);
    } else {
        m_rxPathLoss[band].rows[row][channel].loss[lnaMode] = static_cast<int8_t>(value);
    }
}

void CWcdmaAgcClass::SetPathLoss_RxD(uint32_t band, uint32_t lnaMode, uint32_t channel,
                                     int32_t value) {
    static const char* const kName = "QUORCalibrationLibrary::CWcdmaAgcClass::SetPathLoss_RxD";
    if ((WcdmaCapability().capability & kWcdmaCapabilityRxdBit) == 0) {
        LogError(m_handleId, "RxD is not support in this platform!");
        Fail(kName, 4004, "UmtsFddRxDiversitySupport");
    }
    if (value < kMinStoredLoss || value > kMaxStoredLoss) {
        LogError(m_handleId, "RxD path loss over/under flow, -128 <= %d <= 127", value);
        Fail(kName, 4000, "path loss");
    }
    if (band >= kWcdmaBandCount || channel >= kWcdmaRxChannels || lnaMode > kWcdmaLnaLowPower) {
        Fail(kName, 3000, "Unexpected lna mode: " + std::to_string(lnaMode));
    }
    m_rxdPathLoss[band].entries[channel].loss[lnaMode] = static_cast<int8_t>(value);
}

void CWcdmaAgcClass::ApplyTemperatureOffset(uint32_t band) {
    const WcdmaRxPathLossRows measured = m_rxPathLoss[band];
    const uint32_t calibrated = m_temperatureIndex;
    const uint32_t modes = GetLnaModeCount() < 3 ? GetLnaModeCount() : 3;
    for (uint32_t mode = 0; mode < modes; ++mode) {
        for (uint32_t row = 0; row < kWcdmaTemperatureRows; ++row) {
            const int32_t offset =
                static_cast<int32_t>(std::trunc(4.0 * m_rssiTemperatureOffset[band][row]));
            for (uint32_t ch = 0; ch < kWcdmaRxChannels; ++ch) {
                // A derived loss outside the byte is refused as a measured one would be.
                SetPathLoss(band, mode, row, ch, measured.rows[calibrated][ch].loss[mode] + offset);
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
