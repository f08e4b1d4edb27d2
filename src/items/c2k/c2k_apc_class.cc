#include "items/c2k/c2k_apc_class.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/c2k/c2k_config_rows.h"
#include "items/base/c2k/c2k_text.h"
#include "items/base/c2k/c2k_tx_config_rows.h"
#include "items/base/reading_judgement.h"
#include "items/c2k/c2k_swept_levels.h"
#include "items/c2k/mmc2k_pa_gain_search.h"
#include "items/c2k/mmc2k_tx_calibration_sections.h"
#include "platform/sibling_calls.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

namespace mm = mmc2k_tx_rows;
namespace rows = c2k_tx_rows;

constexpr unsigned int kTimeoutMs = 5000;
constexpr unsigned int kInitTimeoutMs = 8000;
constexpr uint32_t kControlModeCalibrating = 2;
constexpr const char* kPaModeKeys[kC2kTxPaModeCount] = {"PA high mode", "PA middle mode",
                                                        "PA low mode"};
constexpr const char* kStartEndKeys[4] = {"Start0", "End0", "Start1", "End1"};
constexpr int32_t kInvalidCfgValue = 1002;
constexpr int32_t kToolFlowException = 3000;
constexpr int32_t kRfPerformanceFailed = 4000;
// The default mid channel of each band class.
constexpr uint16_t kDefaultMidChannel[16] = {384, 600, 79,  76,  325, 210, 525, 70,
                                             25,  25,  820, 160, 139, 525, 525, 300};
// A detector reading this close to 0 dB is read again, at most three times in all.
constexpr double kPdSilentDb = 0.01;
constexpr int kPdReadings = 3;
// The closing Tx AGC set-up: the phone's own control at its usual high power section.
constexpr double kClosingWantedDbm = 24.0;
constexpr double kClosingPaGainDb = 30.0;
constexpr uint16_t kClosingDcdc = 3400;
// Chip 3: the PA control table in "C2K BC%d TX", sub-band lists ended by channel 0, and a
// detector reading announced by 7.
constexpr CC2kApcClass::Variant kChip3Variant{"CC2kApcClass", "", 0, "MidUL-Tx-PA",
                                              "MidUL-Tx-PA",  7,  0};

std::string BandName(uint32_t bandClass) {
    return "BC" + std::to_string(bandClass);
}

int32_t ThirtySecondsOf(double valueDb) {
    return static_cast<int32_t>(std::trunc(valueDb * 32.0));
}

template <typename T, typename Format>
std::string Joined(const T* values, size_t count, Format format) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += (i != 0 ? "," : "") + format(values[i]);
    }
    return text;
}

std::string Real5(double value) {
    return C2kText("%.5lf", value);
}

}  // namespace

CC2kApcClass::CC2kApcClass(IItemHandle* owner, uint32_t handleId)
    : CC2kApcClass(owner, handleId, kChip3Variant) {}

CC2kApcClass::CC2kApcClass(IItemHandle* owner, uint32_t handleId, const Variant& variant)
    : IC2kApcInterface(owner, handleId),
      m_name(variant.name),
      m_variant(variant),
      m_tables(new BandTables[16]()) {
    m_startBanner = "-------------- C2K APC (8-level DC2DC PA control) start --------------";
    m_endBanner = "--------------- C2K APC (8-level DC2DC PA control) end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4038);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4040);
    m_displayName = "[C2K APC Calibration]";
    SetUpC2kFhcReporting();
    for (uint32_t band = 0; band < 16; ++band) {
        m_midChannel[band] = kDefaultMidChannel[band];
    }
}

CC2kApcClass::~CC2kApcClass() = default;

// ---- Tables ----

std::string CC2kApcClass::SectionName(uint32_t bandClass) const {
    return C2kText("C2K BC%u TX", bandClass) + m_variant.sectionSuffix;
}

std::string CC2kApcClass::Qualified(const char* operation) const {
    return std::string("QUORCalibrationLibrary::") + m_name + "::" + operation;
}

uint16_t CC2kApcClass::SubbandChannel(uint32_t bandClass, uint32_t subband) const {
    return subband < kC2kTxSubbandCount ? Tables(bandClass).paSubbands.subbands[subband].maxChannel
                                        : m_variant.noChannel;
}

CC2kApcClass::BandTables& CC2kApcClass::TablesOf(uint32_t bandClass) {
    return m_tables[bandClass % 16];
}

const CC2kApcClass::BandTables& CC2kApcClass::Tables(uint32_t bandClass) const {
    return m_tables[bandClass % 16];
}

const C2kPaOctLevel* CC2kApcClass::SectionOf(uint32_t bandClass, uint32_t section) const {
    const C2kPaControlTable& table = Tables(bandClass).paControl;
    if (section >= table.sectionCount || section >= kC2kPaSectionCount) {
        return nullptr;
    }
    return &table.sections[section];
}

bool CC2kApcClass::IsBandEnabled(uint32_t bandClass) {
    return IsBandSupported(m_handleId, bandClass, GetConfiguredBandMask());
}

void CC2kApcClass::AddReportLine(const std::string& line) {
    m_owner->AddReportLine(m_displayName, line);
}

void CC2kApcClass::Fail(int32_t code, const std::string& detail) {
    m_errorStatus.SetError(code, detail.c_str());
    throw m_errorStatus;
}

uint32_t CC2kApcClass::GetPaSectionCount(uint32_t bandClass) const {
    return std::min<uint32_t>(Tables(bandClass).paControl.sectionCount, kC2kPaSectionCount);
}

int32_t CC2kApcClass::GetPaModeStartIndex(uint32_t bandClass, uint32_t paMode) const {
    for (uint32_t s = 0; s < GetPaSectionCount(bandClass); ++s) {
        if (Tables(bandClass).paControl.sections[s].paMode == paMode) {
            return static_cast<int32_t>(s);
        }
    }
    return -1;
}

int32_t CC2kApcClass::GetPaModeEndIndex(uint32_t bandClass, uint32_t paMode) const {
    int32_t last = -1;
    for (uint32_t s = 0; s < GetPaSectionCount(bandClass); ++s) {
        if (Tables(bandClass).paControl.sections[s].paMode == paMode) {
            last = static_cast<int32_t>(s);
        }
    }
    return last;
}

int32_t CC2kApcClass::GetPaOctLevelControlForCouplerLossCal(uint32_t bandClass,
                                                            uint32_t paMode) const {
    if (paMode >= kC2kTxPaModeCount) {
        return -1;
    }
    return paMode == 0 ? GetPaModeStartIndex(bandClass, paMode)
                       : GetPaModeEndIndex(bandClass, paMode);
}

int32_t CC2kApcClass::GetPaOctLevelControlForSubbandCal(uint32_t bandClass, uint32_t paMode) const {
    return GetPaModeEndIndex(bandClass, paMode);
}

int32_t CC2kApcClass::GetPaOctLevelControlIndexByPower(uint32_t bandClass, uint32_t paMode,
                                                       int32_t powerDbm) const {
    const int32_t first = GetPaModeStartIndex(bandClass, paMode);
    const int32_t last = GetPaModeEndIndex(bandClass, paMode);
    if (first < 0) {
        return 0;
    }
    for (int32_t s = last; s >= first; --s) {
        const double prf = Tables(bandClass).paControl.sections[s].prfDbm;
        if (static_cast<int32_t>(std::trunc(prf + 0.1)) >= powerDbm) {
            return s;
        }
    }
    return first;
}

int32_t CC2kApcClass::GetPrfByPaOctLevelControlIndex(uint32_t bandClass, uint32_t section) const {
    const C2kPaOctLevel* entry = SectionOf(bandClass, section);
    const int32_t prf = entry != nullptr ? static_cast<int32_t>(std::trunc(entry->prfDbm)) : -1;
    Log(m_handleId, "%s::GetPrfByPaOctLevelControlIndex(): Band: %d, PA Control Index: %d, PRF: %d",
        m_name, bandClass, section, prf);
    return prf;
}

int32_t CC2kApcClass::GetPaModeByPaOctLevelControlIndex(uint32_t bandClass,
                                                        uint32_t section) const {
    const C2kPaOctLevel* entry = SectionOf(bandClass, section);
    return entry != nullptr ? static_cast<int32_t>(entry->paMode) : -1;
}

int32_t CC2kApcClass::GetPaGainByPaOctLevelControlIndex(uint32_t bandClass,
                                                        uint32_t section) const {
    const C2kPaOctLevel* entry = SectionOf(bandClass, section);
    return entry != nullptr ? ThirtySecondsOf(entry->paGainDb) : -1;
}

void CC2kApcClass::SetPaGainByPaOctLevelControlIndex(uint32_t bandClass, uint32_t section,
                                                     int32_t gain) {
    if (SectionOf(bandClass, section) == nullptr) {
        return;
    }
    TablesOf(bandClass).paControl.sections[section].paGainDb =
        static_cast<int16_t>(std::clamp<int32_t>(gain, INT16_MIN, INT16_MAX)) / 32.0;
}

int32_t CC2kApcClass::GetCouplerLossByPaMode(uint32_t bandClass, uint32_t paMode) const {
    return ThirtySecondsOf(Tables(bandClass).couplerLoss.lossDb[paMode % kC2kTxPaModeCount]);
}

void CC2kApcClass::SetCouplerLossByPaMode(uint32_t bandClass, uint32_t paMode, int32_t loss) {
    const double db = static_cast<int16_t>(std::clamp<int32_t>(loss, INT16_MIN, INT16_MAX)) / 32.0;
    Log(m_handleId,
        "%s::SetCouplerLossByPaMode(): Band: %d, PA Mode: %d, coupler_loss: %d (%.3lf "
        "dB)",
        m_name, bandClass, paMode, loss, db);
    TablesOf(bandClass).couplerLoss.lossDb[paMode % kC2kTxPaModeCount] = db;
}

uint32_t CC2kApcClass::GetTxChannelCount(uint32_t bandClass) const {
    uint32_t count = 0;
    while (count < kC2kTxSubbandCount && SubbandChannel(bandClass, count) != m_variant.noChannel) {
        ++count;
    }
    return count;
}

uint32_t CC2kApcClass::GetSubbandIndexByUarfcn(uint32_t bandClass, uint16_t channel) const {
    for (uint32_t k = 0; k < kC2kTxSubbandCount; ++k) {
        if (SubbandChannel(bandClass, k) == channel) {
            return k;
        }
    }
    return kNoSubband;
}

uint16_t CC2kApcClass::GetSubbandMaxUarfcn(uint32_t bandClass, uint32_t paMode,
                                           uint32_t subband) const {
    const uint16_t channel = SubbandChannel(bandClass, subband);
    Log(m_handleId, "%s::GetSubbandMaxUarfcn(): Band: %d, PA Mode: %d, Index: %d, UARFCN: %d",
        m_name, bandClass, paMode, subband, channel);
    return channel;
}

// ---- Configuration ----

void CC2kApcClass::ReadBandLimits(ConfigReader& reader, uint32_t bandClass) {
    const std::string band = BandName(bandClass);
    m_limits[bandClass] = ReadC2kTxBandLimits(reader, band.c_str());
    m_wantedOffsetDb[bandClass] = reader.Real(mm::kWantedOffset, band.c_str());
}

void CC2kApcClass::ReadInstrumentDurations(ConfigReader& reader) {
    if (!m_durations.Read(m_handleId, reader)) {
        InstrumentCallFailed("VANTIX_Common_GetInstrumentTypeName", -1);
        Fail(kToolFlowException, "VANTIX_Common_GetInstrumentTypeName");
    }
}

void CC2kApcClass::ParseCalibrationConfig() {
    RunLoggingFailures(m_handleId, Qualified("ParseCalibrationConfig").c_str(), m_errorStatus, [&] {
        Log(m_handleId, "%s::ParseCalibrationConfig()", m_name);
        ParseC2kCalibrationConfig(m_handleId, m_owner->GetCfg());
        ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
        m_toleranceDb = reader.Real(mm::kTolerance);
        m_maxIterations = static_cast<uint32_t>(reader.Integer(mm::kMaxIterations));
        m_couplerLossCalMode = static_cast<uint32_t>(reader.Integer(rows::kCouplerLossCalMode));
        m_calType = static_cast<uint8_t>(reader.Integer(rows::kCalType));
        const std::vector<double> prfs =
            reader.RealList(rows::kCouplerLossCalPrf, nullptr, kC2kTxPaModeCount);
        for (uint32_t mode = 0; mode < kC2kTxPaModeCount; ++mode) {
            m_couplerLossCalPrf[mode] =
                mode < prfs.size() ? static_cast<int32_t>(std::trunc(prfs[mode])) : 0;
        }
        for (uint32_t band = 0; band < 16; ++band) {
            m_midChannel[band] = static_cast<uint16_t>(
                reader.Integer(mm::kMidChannel, BandName(band).c_str(), kDefaultMidChannel[band]));
        }
        for (uint32_t band = 0; band < 16; ++band) {
            if (IsBandEnabled(band)) {
                ReadBandLimits(reader, band);
            }
        }
        ReadInstrumentDurations(reader);
        m_csvEnabled = reader.Flag(c2k_rows::kCsvLog);
        m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, m_csvEnabled);
        m_reportManager.PrintReportTypeInformation();
    });
}

// ---- Initial values, the phone and the calibration-data file ----

void CC2kApcClass::ParsePaControlInitialValues(TIniFile& file, uint32_t bandClass) {
    Log(m_handleId, "%s::ParsePaControlInitialValues() %d", m_name, bandClass);
    const std::string section = SectionName(bandClass);
    const char* name = section.c_str();
    ConfigReader reader(&file, m_errorStatus);
    C2kPaControlTable& table = TablesOf(bandClass).paControl;
    table = C2kPaControlTable{};
    double* startEnd[4] = {&table.start0, &table.end0, &table.start1, &table.end1};
    for (size_t i = 0; i < 4; ++i) {
        *startEnd[i] = reader.Real(InSection(rows::kStartEnd, name), kStartEndKeys[i]);
    }
    table.sectionCount = static_cast<uint8_t>(reader.Integer(InSection(mm::kSections, name)));
    const std::vector<uint8_t> modes =
        C2kPaModesOfLetters(reader.Text(InSection(mm::kPaModes, name)));
    const auto prf = reader.IntegerList(InSection(mm::kPrf, name), nullptr, kC2kPaSectionCount);
    const auto gain = reader.RealList(InSection(mm::kPaGain, name), nullptr, kC2kPaSectionCount);
    const auto vm0 = reader.IntegerList(InSection(mm::kVm0, name), nullptr, kC2kPaSectionCount);
    const auto vm1 = reader.IntegerList(InSection(mm::kVm1, name), nullptr, kC2kPaSectionCount);
    const auto dcdc = reader.IntegerList(InSection(mm::kDc2Dc, name), nullptr, kC2kPaSectionCount);
    for (size_t s = 0; s < kC2kPaSectionCount; ++s) {
        C2kPaOctLevel& entry = table.sections[s];
        // A missing letter is no PA mode the item knows.
        entry.paMode = s < modes.size() ? modes[s] : 3;
        entry.prfDbm = s < prf.size() ? prf[s] : 0;
        entry.paGainDb = s < gain.size() ? gain[s] : 0.0;
        entry.vm0 = static_cast<uint16_t>(s < vm0.size() ? vm0[s] : 0);
        entry.vm1 = static_cast<uint16_t>(s < vm1.size() ? vm1[s] : 0);
        entry.dcdc = static_cast<uint16_t>(s < dcdc.size() ? dcdc[s] : 0);
    }
    const auto phase = reader.IntegerList(InSection(mm::kPhaseCompensation, name), nullptr, 3);
    for (size_t i = 0; i < phase.size(); ++i) {
        table.phaseCompensation[i] = static_cast<int16_t>(phase[i]);
    }
    C2kCouplerLossTable& coupler = TablesOf(bandClass).couplerLoss;
    coupler = C2kCouplerLossTable{};
    const auto losses =
        reader.RealList(InSection(mm::kCouplerLoss, name), nullptr, kC2kTxPaModeCount);
    for (size_t m = 0; m < losses.size(); ++m) {
        coupler.lossDb[m] = losses[m];
    }
}

void CC2kApcClass::ParseCompensationInitialValues(TIniFile& file, uint32_t bandClass) {
    Log(m_handleId, "%s::ParseCompensationInitialValues() %d", m_name, bandClass);
    const std::string section = SectionName(bandClass);
    const char* name = section.c_str();
    ConfigReader reader(&file, m_errorStatus);
    BandTables& tables = TablesOf(bandClass);
    tables.paSubbands = C2kPaSubbandTable{};
    tables.couplerSubbands = C2kCouplerSubbandTable{};
    const auto channels =
        reader.IntegerList(InSection(rows::kSubbandChannels, name), nullptr, kC2kTxSubbandCount);
    for (size_t k = 0; k < channels.size(); ++k) {
        tables.paSubbands.subbands[k].maxChannel = static_cast<uint16_t>(channels[k]);
        tables.couplerSubbands.subbands[k].maxChannel = static_cast<uint16_t>(channels[k]);
    }
    for (uint32_t m = 0; m < kC2kTxPaModeCount; ++m) {
        const auto values = reader.RealList(InSection(rows::kPaSubbandCompensation, name),
                                            kPaModeKeys[m], kC2kTxSubbandCount);
        for (size_t k = 0; k < values.size(); ++k) {
            tables.paSubbands.subbands[k].compensationDb[m] = values[k];
        }
    }
    const auto detector = reader.RealList(InSection(rows::kDetectorSubbandCompensation, name),
                                          nullptr, kC2kTxSubbandCount);
    for (size_t k = 0; k < detector.size(); ++k) {
        tables.couplerSubbands.subbands[k].compensationDb = detector[k];
    }
}

void CC2kApcClass::WriteRecord(uint32_t bandClass, unsigned int type, const void* data,
                               uint32_t length) {
    Calls().QUOR_C2K_WriteNvram_r(static_cast<int>(m_handleId), kTimeoutMs, bandClass, type,
                                  static_cast<const unsigned char*>(data), length);
}

void CC2kApcClass::ZeroSubbandCompensationByBand(uint32_t bandClass) {
    Log(m_handleId, "%s::ZeroSubbandCompensationByBand() %d", m_name, bandClass);
    BandTables& tables = TablesOf(bandClass);
    for (auto& subband : tables.paSubbands.subbands) {
        std::fill(std::begin(subband.compensationDb), std::end(subband.compensationDb), 0.0);
    }
    for (auto& subband : tables.couplerSubbands.subbands) {
        subband.compensationDb = 0.0;
    }
    WriteRecord(bandClass, kC2kPaSubbandRecordType, &tables.paSubbands, sizeof tables.paSubbands);
    WriteRecord(bandClass, kC2kCouplerSubbandRecordType, &tables.couplerSubbands,
                sizeof tables.couplerSubbands);
}

void CC2kApcClass::WriteNvramDataByBand(uint32_t bandClass) {
    Log(m_handleId, "%s::WriteNvramDataByBand() %d", m_name, bandClass);
    const BandTables& tables = TablesOf(bandClass);
    WriteRecord(bandClass, kC2kPaControlRecordType, &tables.paControl, sizeof tables.paControl);
    WriteRecord(bandClass, kC2kPaSubbandRecordType, &tables.paSubbands, sizeof tables.paSubbands);
    WriteRecord(bandClass, kC2kCouplerLossRecordType, &tables.couplerLoss,
                sizeof tables.couplerLoss);
    WriteRecord(bandClass, kC2kCouplerSubbandRecordType, &tables.couplerSubbands,
                sizeof tables.couplerSubbands);
}

void CC2kApcClass::DumpPaControlCalibrationData(TIniFile& file, uint32_t bandClass) {
    Log(m_handleId, "%s::DumpPaControlCalibrationData() %d", m_name, bandClass);
    const std::string section = SectionName(bandClass);
    const C2kPaControlTable& table = TablesOf(bandClass).paControl;
    auto write = [&](const char* key, const std::string& text) {
        CheckCalibrationDataWritten(
            m_handleId, file.WriteString(section.c_str(), key, text.c_str()), section.c_str());
    };
    const double startEnd[4] = {table.start0, table.end0, table.start1, table.end1};
    for (size_t i = 0; i < 4; ++i) {
        write(kStartEndKeys[i], C2kText("%lf", startEnd[i]));
    }
    write(mm::kSections.key, std::to_string(table.sectionCount));
    const C2kPaOctLevel* sections = table.sections;
    write(mm::kPaModes.key, Joined(sections, kC2kPaSectionCount, [](const C2kPaOctLevel& s) {
              return std::string(1, C2kPaModeLetter(s.paMode));
          }));
    write(mm::kPrf.key, Joined(sections, kC2kPaSectionCount, [](const C2kPaOctLevel& s) {
              return std::to_string(static_cast<int32_t>(std::trunc(s.prfDbm)));
          }));
    write(mm::kPaGain.key, Joined(sections, kC2kPaSectionCount,
                                  [](const C2kPaOctLevel& s) { return Real5(s.paGainDb); }));
    write(mm::kVm0.key, Joined(sections, kC2kPaSectionCount,
                               [](const C2kPaOctLevel& s) { return std::to_string(s.vm0); }));
    write(mm::kVm1.key, Joined(sections, kC2kPaSectionCount,
                               [](const C2kPaOctLevel& s) { return std::to_string(s.vm1); }));
    write(mm::kDc2Dc.key, Joined(sections, kC2kPaSectionCount,
                                 [](const C2kPaOctLevel& s) { return std::to_string(s.dcdc); }));
    write(mm::kPhaseCompensation.key,
          Joined(table.phaseCompensation, 3, [](int16_t v) { return std::to_string(v); }));
    write(mm::kCouplerLoss.key,
          Joined(TablesOf(bandClass).couplerLoss.lossDb, kC2kTxPaModeCount, Real5));
}

void CC2kApcClass::DumpCompensationCalibrationData(TIniFile& file, uint32_t bandClass) {
    Log(m_handleId, "%s::DumpCompensationCalibrationData() %d", m_name, bandClass);
    const std::string section = SectionName(bandClass);
    const BandTables& tables = TablesOf(bandClass);
    auto write = [&](const std::string& key, const std::string& text) {
        CheckCalibrationDataWritten(m_handleId,
                                    file.WriteString(section.c_str(), key.c_str(), text.c_str()),
                                    section.c_str());
    };
    const auto* pa = tables.paSubbands.subbands;
    write(rows::kSubbandChannels.key,
          Joined(pa, kC2kTxSubbandCount,
                 [](const C2kPaSubbandTable::Subband& s) { return std::to_string(s.maxChannel); }));
    for (uint32_t m = 0; m < kC2kTxPaModeCount; ++m) {
        write(ConfigKeyName(rows::kPaSubbandCompensation, kPaModeKeys[m]),
              Joined(pa, kC2kTxSubbandCount, [m](const C2kPaSubbandTable::Subband& s) {
                  return Real5(s.compensationDb[m]);
              }));
    }
    write(rows::kDetectorSubbandCompensation.key,
          Joined(tables.couplerSubbands.subbands, kC2kTxSubbandCount,
                 [](const C2kCouplerSubbandTable::Subband& s) { return Real5(s.compensationDb); }));
}

void CC2kApcClass::LoadInitialValues() {
    RunLoggingFailures(m_handleId, Qualified("LoadInitialValues").c_str(), m_errorStatus, [&] {
        TIniFile* ini = m_owner->GetIni();
        for (uint32_t band = 0; band < 16; ++band) {
            if (!IsBandEnabled(band)) {
                continue;
            }
            if (ini == nullptr) {
                m_errorStatus.SetError(2000, ErrorDetailSection("INI").c_str());
                throw m_errorStatus;
            }
            ParsePaControlInitialValues(*ini, band);
            ParseCompensationInitialValues(*ini, band);
        }
    });
}

void CC2kApcClass::PopulateInitialValues() {
    RunLoggingFailures(m_handleId, Qualified("PopulateInitialValues").c_str(), m_errorStatus, [&] {
        Log(m_handleId, "%s::PopulateInitialValues()", m_name);
        LoadInitialValues();
        for (uint32_t band = 0; band < 16; ++band) {
            if (IsBandEnabled(band)) {
                WriteInitialSubbands(band);
            }
        }
        CalInitNvram();
    });
}

void CC2kApcClass::WriteInitialSubbands(uint32_t bandClass) {
    ZeroSubbandCompensationByBand(bandClass);
}

void CC2kApcClass::CalInitNvram() {
    Calls().QUOR_C2K_CalInitNvram_r(static_cast<int>(m_handleId), kInitTimeoutMs, 0);
}

void CC2kApcClass::EndBandCalibration(uint32_t /*bandClass*/) {}

uint8_t CC2kApcClass::PaModeByte(uint32_t /*section*/, uint32_t paMode) const {
    return static_cast<uint8_t>(paMode);
}

// ---- Fast-hopping plan ----

void CC2kApcClass::ArrangeDutCalibrationPlan(C2kFhcBandPlan& plan, uint32_t instrumentType) {
    const uint32_t band = plan.bandClass % 16;
    Log(m_handleId, "%s::ArrangeDutCalibrationPlan() band(%d)", m_name, band);
    if (GetSubbandIndexByUarfcn(band, m_midChannel[band]) >= kC2kTxSubbandCount) {
        LogError(m_handleId,
                 "Middle channel is not found, please check the CFG file and INI file that the "
                 "BC*_TPC_UARFCN_UL is defined in the SubbandMaxUarfcn");
        Fail(kInvalidCfgValue, ErrorDetailSection("BC*_TPC_UARFCN_UL"));
    }
    int32_t first[kC2kTxPaModeCount] = {};
    for (uint32_t m = 0; m < kC2kTxPaModeCount; ++m) {
        first[m] = GetPaModeStartIndex(band, m);
        if (first[m] < 0) {
            LogError(m_handleId, "Unable to get correct GetPaModeStartIndex return.");
            Fail(2002, ErrorDetailSection(SectionName(band).c_str()));
        }
    }
    C2kFhcRequest& request = plan.request;
    // Cleared in place: the request is 96 KB.
    std::memset(&request, 0, sizeof request);
    const uint32_t type = instrumentType % kInstrumentTypeCount;
    // The durations fit the request's 16-bit microseconds: the rows hold them to 65.535 ms.
    const auto microseconds = [](double ms) {
        return static_cast<uint16_t>(std::clamp(ms * 1000.0, 0.0, 65535.0));
    };
    request.rxReadyUs = m_durations.RxReadyUs(type);
    request.stepUs = microseconds(m_durations.StepMs(type));
    request.retuneUs = microseconds(m_durations.RetuneMs(type));
    request.stepUsAgain = request.stepUs;
    request.retuneUsAgain = request.retuneUs;
    const C2kPaControlTable& table = TablesOf(band).paControl;
    for (uint32_t m = 0; m < kC2kTxPaModeCount; ++m) {
        request.vm0[band][m] = static_cast<uint8_t>(table.sections[first[m]].vm0 & 0xFFu);
        request.vm1[band][m] = static_cast<uint8_t>(table.sections[first[m]].vm1 & 0xFFu);
    }
    for (uint32_t s = 0; s < kC2kPaSectionCount; ++s) {
        request.dcdc[band][s] = table.sections[s].dcdc;
    }
    ArrangeDutFrequencySteps(plan);
}

void CC2kApcClass::ArrangeDutFrequencySteps(C2kFhcBandPlan& plan) {
    const uint32_t band = plan.bandClass % 16;
    Log(m_handleId, "%s::ArrangeDutFrequencySteps() band(%d)", m_name, band);
    const uint32_t sections = GetPaSectionCount(band);
    if (sections == 0) {
        LogError(m_handleId,
                 "TX power step is 0, please check if ini's [PA OCTLEVEL Sections=] is correct");
        Fail(2002, ErrorDetailSection("[PA OCTLEVEL Sections=]"));
    }
    const uint32_t frequencies = plan.frequencySteps;
    const uint32_t powers = plan.powerSteps;
    const uint32_t channels = GetTxChannelCount(band);
    C2kFhcRequest& request = plan.request;
    request.txStepCount = static_cast<uint16_t>(frequencies * powers);
    for (uint32_t f = 0; f < frequencies; ++f) {
        for (uint32_t p = 0; p < powers; ++p) {
            C2kFhcTxStep& step = request.tx[f * powers + p];
            step.retune = p + 1 == powers && f + 1 < frequencies ? 1 : 0;
            if (f < channels) {
                step.bandClass = static_cast<uint8_t>(band);
                step.channel = SubbandChannel(band, f);
            } else {
                step.bandClass = request.tx[0].bandClass;
                step.channel = request.tx[0].channel;
            }
            if (p < sections) {
                const uint32_t mode = PaModeOfSection(band, p);
                const C2kPaOctLevel& entry = TablesOf(band).paControl.sections[p];
                step.paMode = static_cast<uint8_t>(mode);
                step.section = static_cast<uint8_t>(p);
                step.prfDbm = entry.prfDbm;
                step.paGainDb = entry.paGainDb;
                step.couplerLossDb = TablesOf(band).couplerLoss.lossDb[mode];
            } else {
                const C2kFhcTxStep& last = request.tx[f * powers + sections - 1];
                step.paMode = last.paMode;
                step.section = last.section;
                step.prfDbm = last.prfDbm;
                step.paGainDb = last.paGainDb;
                step.couplerLossDb = last.couplerLossDb;
            }
            if (f == 0) {
                Log(m_handleId,
                    "[     PA Gain] DUT TX Power Step(%3d): Prf(%6.1f), PA Mode(%d), PA "
                    "Gain(%10.5f), Coupler Loss(%10.5f)",
                    p + 1, step.prfDbm, step.paMode, step.paGainDb, step.couplerLossDb);
            }
        }
        Log(m_handleId, "DUT TX Freq Step(%3d): %6d", f + 1, request.tx[f * powers].channel);
    }
}

void CC2kApcClass::EvaluateCalibrationResult(C2kFhcBandPlan& plan) {
    const uint32_t band = plan.bandClass % 16;
    Log(m_handleId, "%s::EvaluateCalibrationResult() band(%d)", m_name, band);
    const uint32_t mid = GetSubbandIndexByUarfcn(band, m_midChannel[band]);
    Log(m_handleId, "------ Evaluate TX power calibration result ------");
    LogNoHeader(m_handleId,
                " ID, Freq. , %6s, Power Step, %5s, PA mode, section, %11s, %10s, %10s, %10s, %8s, "
                "%11s, %3s, %15s",
                "UARFCN", "Prf", "INI PA Gain", "TX power", "PD report", "Diff.", "back-off",
                "Cal PA Gain", "", "Cal Couple Loss");
    const uint32_t powers = plan.powerSteps;
    const uint32_t sections = GetPaSectionCount(band);
    const double offset = m_wantedOffsetDb[band];
    BandTables& tables = TablesOf(band);
    std::vector<C2kSweptLevel> swept;
    for (uint32_t p = 0; p < powers && p < sections && mid < kC2kTxSubbandCount; ++p) {
        const uint32_t k = mid * powers + p;
        if (k >= kC2kFhcResultReadings) {
            break;
        }
        const C2kFhcTxStep& step = plan.request.tx[k];
        const int32_t prf = static_cast<int32_t>(std::trunc(step.prfDbm));
        const double pd = plan.confirm.pdDbm[k];
        const double power = plan.result.txDbm[k];
        const double diff = power - (prf + offset);
        const double backoff = 24 - prf;
        double& gain = tables.paControl.sections[step.section % kC2kPaSectionCount].paGainDb;
        gain += diff;
        swept.push_back({static_cast<int>(step.section), static_cast<int>(step.paMode), prf,
                         step.paGainDb, gain, prf + offset, power});
        const double error = pd - (power - offset);
        LogNoHeader(m_handleId,
                    "%3d, %5d , %6d, %10d, %5d, %7d, %7d, %11.5f, %10.3f, %10.5f, %10.3f, %8.2f, "
                    "%11.5f, %3s, %15.5f %3s",
                    k, mid, step.channel, p, prf, step.paMode, step.section, step.paGainDb, power,
                    pd, diff, backoff, gain, "", step.couplerLossDb - error, "");
        m_midPowerDbm[p] = power;
        m_midDetectorErrorDb[p] = error;
        if (GetPaOctLevelControlForCouplerLossCal(band, step.paMode) == static_cast<int32_t>(p)) {
            double& loss = tables.couplerLoss.lossDb[step.paMode % kC2kTxPaModeCount];
            loss -= error;
            LogNoHeader(m_handleId,
                        "%3d, %5d , %6d, %10d, %5d, %7d, %7d, (%9.5f), %10.3f, %10.5f, (%8.3f), "
                        "%8.2f, %11s, %3s, %15.5f %3s",
                        k, mid, step.channel, p, prf, step.paMode, step.section, step.paGainDb,
                        power, pd, diff, backoff, "", "", loss, "(#)");
        }
    }
    if (!swept.empty() &&
        !JudgeC2kSweptLevels(m_reportManager, m_handleId, band,
                             plan.request.tx[mid * powers].channel, swept, m_toleranceDb)) {
        // The band keeps its table; the sweep goes on to judge the other band classes.
        m_failedTxBands.Add(std::to_string(band));
        return;
    }
    if (m_owner->GetStartConfig().C2K_APC_OPTION() != 0) {
        EvaluateTxSubbandCalibrationResult(plan);
    }
    EndBandCalibration(band);
}

void CC2kApcClass::EvaluateTxSubbandCalibrationResult(C2kFhcBandPlan& plan) {
    const uint32_t band = plan.bandClass % 16;
    Log(m_handleId, "%s::EvaluateTxSubbandCalibrationResult() band(%d)", m_name, band);
    LogNoHeader(m_handleId,
                " ID, Freq. , %6s, Power Step, %5s, PA mode, section, %11s, %10s, %10s, %10s, %8s, "
                "%11s, %3s, %15s",
                "UARFCN", "Prf", "INI PA Gain", "TX power", "PD report", "Diff.", "back-off",
                "PA FreqComp", "", "PD FreqComp");
    BandTables& tables = TablesOf(band);
    const uint32_t powers = plan.powerSteps;
    const uint32_t sections = GetPaSectionCount(band);
    const double offset = m_wantedOffsetDb[band];
    const uint32_t frequencies =
        std::min<uint32_t>(plan.instrumentPlan.frequencyStepCount, kC2kTxSubbandCount);
    const int32_t detectorSection =
        GetPaOctLevelControlForCouplerLossCal(band, m_couplerLossCalMode);
    for (uint32_t f = 0; f < frequencies; ++f) {
        tables.couplerSubbands.subbands[f].maxChannel = tables.paSubbands.subbands[f].maxChannel;
        if (plan.instrumentPlan.tx[f].channel == m_midChannel[band]) {
            std::fill(std::begin(tables.paSubbands.subbands[f].compensationDb),
                      std::end(tables.paSubbands.subbands[f].compensationDb), 0.0);
            tables.couplerSubbands.subbands[f].compensationDb = 0.0;
            continue;
        }
        for (uint32_t p = 0; p < powers && p < sections; ++p) {
            const uint32_t k = f * powers + p;
            if (k >= kC2kFhcResultReadings) {
                break;
            }
            const C2kFhcTxStep& step = plan.request.tx[k];
            const double power = plan.result.txDbm[k];
            const double pd = plan.confirm.pdDbm[k];
            const double paComp = power - m_midPowerDbm[p];
            const double pdComp = m_midDetectorErrorDb[p] - (pd - (power - offset));
            const bool paKept =
                GetPaOctLevelControlForSubbandCal(band, step.paMode) == static_cast<int32_t>(p);
            const bool pdKept = detectorSection == static_cast<int32_t>(p);
            if (paKept) {
                tables.paSubbands.subbands[f].compensationDb[step.paMode % kC2kTxPaModeCount] =
                    paComp;
            }
            if (pdKept) {
                tables.couplerSubbands.subbands[f].compensationDb = pdComp;
            }
            LogNoHeader(m_handleId,
                        "%3d, %5d , %6d, %10d, %5d, %7d, %7d, %11.5f, %10.3f, %10.5f, %10.3f, "
                        "%8.2f, %11.5f, %3s, %15.5f %3s",
                        k, f, step.channel, p, static_cast<int32_t>(std::trunc(step.prfDbm)),
                        step.paMode, step.section, step.paGainDb, power, pd,
                        power - (std::trunc(step.prfDbm) + offset), 24 - std::trunc(step.prfDbm),
                        paComp, paKept ? "(*)" : "", pdComp, pdKept ? "(#)" : "");
        }
    }
    for (uint32_t i = GetTxChannelCount(band); i < kC2kTxSubbandCount; ++i) {
        tables.paSubbands.subbands[i] = C2kPaSubbandTable::Subband{};
        tables.couplerSubbands.subbands[i] = C2kCouplerSubbandTable::Subband{};
    }
}

double CC2kApcClass::GetTxPowerOfStep(const C2kFhcBandPlan& plan, uint32_t power) const {
    return power < plan.powerSteps ? plan.request.tx[power].prfDbm : -1.0;
}

int32_t CC2kApcClass::GetTxChannelOfStep(const C2kFhcBandPlan& plan, uint32_t frequency) const {
    if (frequency >= plan.frequencySteps) {
        return -1;
    }
    return plan.request.tx[frequency * plan.powerSteps].channel;
}

void CC2kApcClass::WriteCalibrationData() {
    RunLoggingFailures(m_handleId, Qualified("WriteCalibrationData").c_str(), m_errorStatus, [&] {
        Log(m_handleId, "%s::WriteCalibrationData()", m_name);
        TIniFile* file = m_owner->GetCalibrationResult();
        for (uint32_t band = 0; band < 16; ++band) {
            if (!IsBandEnabled(band)) {
                continue;
            }
            if (file != nullptr) {
                DumpPaControlCalibrationData(*file, band);
                DumpCompensationCalibrationData(*file, band);
            }
            WriteNvramDataByBand(band);
        }
    });
}

// ---- Phone and instrument ----

void CC2kApcClass::TesterPreSetting() {
    RunLoggingFailures(m_handleId, Qualified("TesterPreSetting").c_str(), m_errorStatus, [&] {
        Log(m_handleId, "%s::TesterPreSetting()", m_name);
        const C2kApcPreSetting setting{{3000.0, 616.7, 0.0}, m_calType};
        Calls().VANTIX_C2K_APC_PreSetting_r(static_cast<int>(m_handleId), &setting);
    });
}

void CC2kApcClass::TesterChangeBandForMidChannel(uint32_t bandClass) {
    RunLoggingFailures(
        m_handleId, Qualified("TesterChangeBandForMidChannel").c_str(), m_errorStatus, [&] {
            Log(m_handleId, "%s::TesterChangeBandForMidChannel() %d", m_name, bandClass);
            Calls().VANTIX_C2K_APC_ChangeBand_r(static_cast<int>(m_handleId), bandClass);
            Calls().VANTIX_C2K_APC_ChangeChannel_r(static_cast<int>(m_handleId),
                                                   m_midChannel[bandClass]);
        });
}

void CC2kApcClass::TesterChangeExpectedPower(int32_t prf) {
    Calls().VANTIX_C2K_APC_ChangeExpectedPower_r(static_cast<int>(m_handleId), prf);
}

void CC2kApcClass::SwitchTransmitter(bool on, uint32_t bandClass, uint16_t channel) {
    if (on) {
        m_txOn = true;
        m_txBand = bandClass;
        m_txChannel = channel;
        Calls().QUOR_C2K_TransmitterCtrl_r(static_cast<int>(m_handleId), kTimeoutMs, 1, 1,
                                           bandClass, channel);
        return;
    }
    m_txOn = false;
    Calls().QUOR_C2K_TransmitterCtrl_r(static_cast<int>(m_handleId), kTimeoutMs, 0, 1, bandClass,
                                       channel);
}

void CC2kApcClass::SwitchCdma(bool on) {
    m_cdmaOn = on;
    Calls().QUOR_C2K_TxCdma_r(static_cast<int>(m_handleId), kTimeoutMs, on ? 1 : 0, 1);
}

void CC2kApcClass::WithTransmitterOffAfter(const std::function<void()>& pass) {
    try {
        pass();
    } catch (...) {
        m_pdWanted = false;
        const CQuorErrorStatus first = m_errorStatus;
        try {
            if (m_cdmaOn) {
                SwitchCdma(false);
            }
        } catch (...) {
            LogError(m_handleId, "CDMA Tx could not be switched off after a failure");
        }
        try {
            if (m_txOn) {
                SwitchTransmitter(false, m_txBand, m_txChannel);
            }
        } catch (...) {
            LogError(m_handleId, "the transmitter could not be switched off after a failure");
        }
        m_errorStatus = first;
        throw;
    }
}

uint32_t CC2kApcClass::PaModeOfSection(uint32_t bandClass, uint32_t section) {
    const int32_t mode = GetPaModeByPaOctLevelControlIndex(bandClass, section);
    if (mode < 0 || mode >= static_cast<int32_t>(kC2kTxPaModeCount)) {
        const std::string detail = C2kText(
            "Invalid return of GetPaModeByPaOctLevelControlIndex(%u, %u)", bandClass, section);
        LogError(m_handleId, "%s", detail.c_str());
        Fail(kToolFlowException, detail);
    }
    return static_cast<uint32_t>(mode);
}

// The section is sent as the section calibrated: a power shared by two sections of a PA mode,
// or sections out of order, cannot make the phone transmit another section's gain.
void CC2kApcClass::DutTx(uint32_t bandClass, uint32_t section, int32_t powerDbm) {
    Log(m_handleId, "%s::DutTx(): OctLevelIndex: %d", m_name, section);
    const uint32_t mode = PaModeOfSection(bandClass, section);
    const C2kPaOctLevel& entry = TablesOf(bandClass).paControl.sections[section];
    C2kTxAgcConfigRequest request{};
    request.one = 1;
    request.controlMode = kControlModeCalibrating;
    request.paMode = PaModeByte(section, mode);
    request.wantedDbm = powerDbm;
    request.paGainDb = entry.paGainDb;
    request.couplerLossDb = TablesOf(bandClass).couplerLoss.lossDb[mode];
    request.vm0 = static_cast<uint8_t>(entry.vm0 & 0xFFu);
    request.vm1 = static_cast<uint8_t>(entry.vm1 & 0xFFu);
    request.dcdc = entry.dcdc;
    request.detectorRequest = m_pdWanted ? m_variant.detectorReportFollows : 0;
    Calls().QUOR_C2K_TxAgcConfig_r(static_cast<int>(m_handleId), kTimeoutMs, &request);
}

double CC2kApcClass::SampleTxPower(uint32_t bandClass, uint16_t channel, uint32_t section,
                                   int32_t powerDbm) {
    double measured = -999.0;
    RunLoggingFailures(m_handleId, Qualified("SampleTxPower").c_str(), m_errorStatus, [&] {
        Log(m_handleId, "%s::SampleTxPower() Band: %d, UARFCN: %d, PA Mode: %d, PRF: %d", m_name,
            bandClass, channel, GetPaModeByPaOctLevelControlIndex(bandClass, section), powerDbm);
        DutTx(bandClass, section, powerDbm);
        Calls().VANTIX_C2K_APC_Initiate_r(static_cast<int>(m_handleId));
        Calls().VANTIX_C2K_APC_FetchResult_r(static_cast<int>(m_handleId), &measured);
        Log(m_handleId, "%s::SampleTxPower() = %f", m_name, measured);
        JudgeInstrumentReading(m_handleId, m_errorStatus, "VANTIX_C2K_APC_FetchResult_r", measured,
                               kTxPowerReadingDbm);
    });
    return measured;
}

int32_t CC2kApcClass::InitiatePdMeasurement() {
    Log(m_handleId, "%s::InitiatePdMeasurement()", m_name);
    double reading = 0.0;
    for (int i = 0; i < kPdReadings; ++i) {
        Calls().QUOR_C2K_ReadCurrentTxPower_r(static_cast<int>(m_handleId), kTimeoutMs, &reading);
        JudgePhoneReading(m_handleId, m_errorStatus, "QUOR_C2K_ReadCurrentTxPower_r", reading,
                          kDetectorReadingDbm);
        if (std::fabs(reading) > kPdSilentDb) {
            break;
        }
    }
    Log(m_handleId, "%s::InitiatePdMeasurement() = %f", m_name, reading);
    return MmC2kPdReport(reading);
}

double CC2kApcClass::SampleTxPowerSubbandCal(uint32_t bandClass, uint16_t channel, uint32_t section,
                                             int32_t powerDbm, bool readPd, int32_t* pdReport) {
    Log(m_handleId, "%s::SampleTxPowerSubbandCal()", m_name);
    double measured = 0.0;
    *pdReport = 0;
    WithTransmitterOffAfter([&] {
        Calls().VANTIX_C2K_APC_ChangeChannel_r(static_cast<int>(m_handleId), channel);
        SwitchTransmitter(true, bandClass, channel);
        SwitchCdma(true);
        m_pdWanted = readPd;
        measured = SampleTxPower(bandClass, channel, section, powerDbm);
        m_pdWanted = false;
        if (readPd) {
            Log(m_handleId, "%s::InitiatePdMeasurementSubbandCal()", m_name);
            *pdReport = InitiatePdMeasurement();
        }
        SwitchCdma(false);
        SwitchTransmitter(false, bandClass, channel);
    });
    return measured;
}

// ---- Procedure ----

void CC2kApcClass::StartPaControlLevelCalibrationByIndex(uint32_t bandClass, uint32_t section) {
    RunLoggingFailures(
        m_handleId, Qualified("StartPaControlLevelCalibrationByIndex").c_str(), m_errorStatus, [&] {
            Log(m_handleId, "%s::StartPaControlLevelCalibrationByIndex() %d, %d", m_name, bandClass,
                section);
            const int32_t prf = GetPrfByPaOctLevelControlIndex(bandClass, section);
            TesterChangeExpectedPower(prf);
            const double target = prf + m_wantedOffsetDb[bandClass];
            const uint32_t mode = PaModeOfSection(bandClass, section);
            const uint16_t channel = m_midChannel[bandClass];
            const int32_t maximum = m_limits[bandClass].paGainMax[mode];
            MmC2kPaGainSearch search(GetPaGainByPaOctLevelControlIndex(bandClass, section), maximum,
                                     target, m_toleranceDb,
                                     MmC2kPaGainSearch::Truncation::kOfTheSum);
            AddReportLine(
                "Band, UARFCN, Oct Level Index, PA Mode, PA Gain, Target Power, TX Power, Delta");
            double measured = 0.0;
            const auto failSection = [&](const char* detail) {
                ReportUnconvergedC2kLevel(m_reportManager, m_handleId, bandClass, channel,
                                          {static_cast<int>(section), static_cast<int>(mode), prf,
                                           0.0, 0.0, target, measured},
                                          m_toleranceDb);
                Fail(kRfPerformanceFailed, detail);
            };
            for (uint32_t k = 0; k < m_maxIterations; ++k) {
                Log(m_handleId, "%s::SampleTxPowerPaCal()", m_name);
                measured = SampleTxPower(bandClass, channel, section, prf);
                AddReportLine(C2kText("%d, %d, %d, %d, %d, %f, %f, %f", bandClass, channel, section,
                                      mode, search.Gain(), target, measured, m_toleranceDb));
                const MmC2kPaGainSearch::Step step = search.Next(measured);
                switch (step.outcome) {
                    case MmC2kPaGainSearch::Outcome::kDone:
                        SetPaGainByPaOctLevelControlIndex(bandClass, section, step.gain);
                        return;
                    case MmC2kPaGainSearch::Outcome::kPingPong:
                        LogError(m_handleId, "PA Gain (%d) ping/pong effect detected",
                                 step.candidate);
                        failSection("PA Gain(ping/pong effect detected)");
                        break;
                    case MmC2kPaGainSearch::Outcome::kMoved:
                        break;
                }
                if (step.aboveMaximum) {
                    Log(m_handleId, "PA Gain (%d) exceed the max limit(%d), so set to max",
                        step.candidate, maximum);
                } else if (step.belowZero) {
                    Log(m_handleId, "PA Gain (%d) below 0, so set to 0", step.candidate);
                }
                SetPaGainByPaOctLevelControlIndex(bandClass, section, step.gain);
            }
            LogError(m_handleId, "PA Gain calibraion unable to converge after (%d) attempts",
                     m_maxIterations);
            failSection("PA Gain(EXCEEDS_MAX_ITERATION)");
        });
}

void CC2kApcClass::StartPaControlLevelCalibration(uint32_t bandClass) {
    Log(m_handleId, "%s::StartPaControlLevelCalibration()", m_name);
    AddReportLine("[PA Gain calibration]");
    TesterChangeBandForMidChannel(bandClass);
    for (uint32_t s = 0; s < GetPaSectionCount(bandClass); ++s) {
        m_owner->CheckIfUserTerminate();
        StartPaControlLevelCalibrationByIndex(bandClass, s);
    }
}

int32_t CC2kApcClass::CouplerLossEvaluation(uint32_t bandClass, int32_t prf, double offsetDb,
                                            double measuredDbm, int32_t pdReport,
                                            int32_t currentLoss) {
    Log(m_handleId, "%s::CouplerLossEvaluation()", m_name);
    const double evaluated = (measuredDbm - offsetDb) * 32.0 - pdReport + currentLoss;
    // Wide before the limits: a value beyond 16 bits fails them instead of wrapping.
    const int32_t loss = static_cast<int32_t>(std::trunc(std::clamp(evaluated, -1e9, 1e9)));
    Log(m_handleId,
        "[Result] Evaluated Coupler Loss(%d) = INI Coupler Loss(%d) + TX Power(%f dBm)*32 - PD "
        "Report(%d, %f dBm) from [PRF: %d] when real Pout(%f) - offset(%f)",
        loss, currentLoss, measuredDbm - offsetDb, pdReport, pdReport / 32.0, prf, measuredDbm,
        offsetDb);
    const Limits& limits = m_limits[bandClass % 16];
    if (loss > limits.couplerMax || loss < limits.couplerMin) {
        LogError(m_handleId, "coupler loss (%d) exceed the range[%d, %d]", loss, limits.couplerMin,
                 limits.couplerMax);
        Fail(kRfPerformanceFailed, "Coupler loss");
    }
    return loss;
}

void CC2kApcClass::StartCouplerLossCalibration(uint32_t bandClass) {
    RunLoggingFailures(
        m_handleId, Qualified("StartCouplerLossCalibration").c_str(), m_errorStatus, [&] {
            Log(m_handleId, "%s::StartCouplerLossCalibration()", m_name);
            m_owner->CheckIfUserTerminate();
            AddReportLine("[Coupler Loss calibration]");
            AddReportLine(
                "Band, UARFCN, PA Mode, PRF, Coupler Loss, TX Power, PD Report, "
                "Evaluated Coupler Loss");
            const uint16_t channel = m_midChannel[bandClass];
            const double offset = m_wantedOffsetDb[bandClass];
            for (uint32_t m = 0; m < kC2kTxPaModeCount; ++m) {
                if (GetPaOctLevelControlForCouplerLossCal(bandClass, m) < 0) {
                    continue;
                }
                const int32_t prf = m_couplerLossCalPrf[m];
                TesterChangeExpectedPower(prf);
                const int32_t section = GetPaOctLevelControlIndexByPower(bandClass, m, prf);
                Log(m_handleId, "%s::SampleTxPowerCouplerLossCal()", m_name);
                m_pdWanted = true;
                const double measured =
                    SampleTxPower(bandClass, channel, static_cast<uint32_t>(section), prf);
                m_pdWanted = false;
                Log(m_handleId, "%s::InitiatePdMeasurementCouplerLossCal()", m_name);
                const int32_t pd = InitiatePdMeasurement();
                const int32_t current = GetCouplerLossByPaMode(bandClass, m);
                const int32_t loss =
                    CouplerLossEvaluation(bandClass, prf, offset, measured, pd, current);
                AddReportLine(C2kText("%d, %d, %d, %d, %d, %f, %d, %d", bandClass, channel, m, prf,
                                      current, measured, pd, loss));
                SetCouplerLossByPaMode(bandClass, m, loss);
            }
        });
}

void CC2kApcClass::StartSubbandCalibration(uint32_t bandClass) {
    RunLoggingFailures(
        m_handleId, Qualified("StartSubbandCalibration").c_str(), m_errorStatus, [&] {
            Log(m_handleId, "%s::StartSubbandCalibration()", m_name);
            AddReportLine("[Subband calibration]");
            const uint16_t mid = m_midChannel[bandClass];
            // The compensations are taken against the mid channel: it must be one of the
            // sub-bands, or no sub-band would be the reference.
            const uint32_t midIndex = GetSubbandIndexByUarfcn(bandClass, mid);
            if (midIndex >= kC2kTxSubbandCount) {
                LogError(
                    m_handleId,
                    "Middle channel is not found, please check the CFG file and INI file that the "
                    "BC*_TPC_UARFCN_UL is defined in the SubbandMaxUarfcn");
                Fail(kInvalidCfgValue, ErrorDetailSection("BC*_TPC_UARFCN_UL"));
            }
            const Limits& limits = m_limits[bandClass];
            const double offset = m_wantedOffsetDb[bandClass];
            BandTables& tables = TablesOf(bandClass);
            const uint32_t subbands = GetTxChannelCount(bandClass);
            int32_t pd = 0;
            for (uint32_t m = 0; m < kC2kTxPaModeCount; ++m) {
                const int32_t section = GetPaOctLevelControlForSubbandCal(bandClass, m);
                if (section < 0) {
                    continue;
                }
                const uint32_t s = static_cast<uint32_t>(section);
                const int32_t prf = GetPrfByPaOctLevelControlIndex(bandClass, s);
                TesterChangeExpectedPower(prf);
                const double reference =
                    SampleTxPowerSubbandCal(bandClass, mid, s, prf, false, &pd);
                AddReportLine(
                    "Band, PA Mode, UARFCN, Oct Level Index, Reference Power, TX Power, PA "
                    "Compensation");
                for (uint32_t i = 0; i < subbands; ++i) {
                    m_owner->CheckIfUserTerminate();
                    if (i == midIndex) {
                        tables.paSubbands.subbands[i].compensationDb[m] = 0.0;
                        continue;
                    }
                    const uint16_t channel = GetSubbandMaxUarfcn(bandClass, m, i);
                    if (channel == 0) {
                        break;
                    }
                    const double power =
                        SampleTxPowerSubbandCal(bandClass, channel, s, prf, false, &pd);
                    const double delta = power - reference;
                    if (delta > limits.paCompensationMax || delta < limits.paCompensationMin) {
                        LogError(m_handleId,
                                 "Power offset dB compensation(%.2f) is invalid[%.2f, %.2f] in "
                                 "UARFCN:%5d",
                                 delta, limits.paCompensationMin, limits.paCompensationMax,
                                 channel);
                        Fail(kRfPerformanceFailed, "Power offset dB compensation");
                    }
                    tables.paSubbands.subbands[i].compensationDb[m] = delta;
                    AddReportLine(C2kText("%d, %d, %d, %d, %f, %f, %f", bandClass, m, channel, s,
                                          reference, power, delta));
                }
            }
            const uint32_t mode = m_couplerLossCalMode;
            const int32_t prf = m_couplerLossCalPrf[mode];
            const uint32_t section =
                static_cast<uint32_t>(GetPaOctLevelControlIndexByPower(bandClass, mode, prf));
            TesterChangeExpectedPower(prf);
            SampleTxPowerSubbandCal(bandClass, mid, section, prf, true, &pd);
            AddReportLine("Band, PA Mode, UARFCN, PRF, PD Report, TX Power, Coupler Compensation");
            for (uint32_t i = 0; i < subbands; ++i) {
                m_owner->CheckIfUserTerminate();
                if (i == midIndex) {
                    tables.couplerSubbands.subbands[i].compensationDb = 0.0;
                    continue;
                }
                const uint16_t channel = GetSubbandMaxUarfcn(bandClass, mode, i);
                if (channel == 0) {
                    break;
                }
                const double power =
                    SampleTxPowerSubbandCal(bandClass, channel, section, prf, true, &pd);
                const double report = pd / 32.0;
                const double delta = (power - offset) - report;
                if (delta > limits.detectorCompensationMax ||
                    delta < limits.detectorCompensationMin) {
                    LogError(
                        m_handleId,
                        "Power detector offset dB compensation(%.2f) is invalid[%.2f, %.2f] in "
                        "UARFCN:%5d",
                        delta, limits.detectorCompensationMin, limits.detectorCompensationMax,
                        channel);
                    Fail(kRfPerformanceFailed, "Power detector offset dB compensation");
                }
                tables.couplerSubbands.subbands[i].compensationDb = delta;
                AddReportLine(C2kText("%d, %d, %d, %d, %f, %f, %f", bandClass, mode, channel, prf,
                                      report, power, delta));
            }
        });
}

void CC2kApcClass::StartCalibration() {
    Log(m_handleId, "%s::StartCalibration()", m_name);
    TesterPreSetting();
    const bool subbands = m_owner->GetStartConfig().C2K_APC_OPTION() != 0;
    for (uint32_t band = 0; band < 16; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        SwitchAndConfigTxPort(band);
        AddReportLine(C2kText("[APC Band Class (%d)]", band));
        RunLoggingFailures(m_handleId, Qualified("StartCalibration").c_str(), m_errorStatus, [&] {
            WithTransmitterOffAfter([&] {
                SwitchTransmitter(true, band, m_midChannel[band]);
                SwitchCdma(true);
                StartPaControlLevelCalibration(band);
                StartCouplerLossCalibration(band);
                SwitchCdma(false);
                SwitchTransmitter(false, band, m_midChannel[band]);
            });
            if (subbands) {
                StartSubbandCalibration(band);
            }
            EndBandCalibration(band);
        });
    }
    C2kTxAgcConfigRequest closing{};
    closing.one = 1;
    closing.controlMode = 0;
    closing.paMode = m_variant.closingPaMode;
    closing.wantedDbm = kClosingWantedDbm;
    closing.paGainDb = kClosingPaGainDb;
    closing.couplerLossDb = 0.0;
    closing.dcdc = kClosingDcdc;
    Calls().QUOR_C2K_TxAgcConfig_r(static_cast<int>(m_handleId), kTimeoutMs, &closing);
}

// ---- Check ----

void CC2kApcClass::CheckPaGainDac(uint32_t bandClass, uint32_t paMode, int32_t gain) {
    Log(m_handleId, "%s::CheckPaGainDac(): Band: %d, PA Mode: %d, PA Gain DAC: %d", m_name,
        bandClass, paMode, gain);
    const int32_t min = m_limits[bandClass].paGainMin[paMode];
    const int32_t max = m_limits[bandClass].paGainMax[paMode];
    const std::string item = m_variant.gainDacItemPrefix + std::to_string(paMode) + "-GainDAC";
    const bool pass = m_reportManager.CheckAndReport(item.c_str(), "", gain, max, min);
    AddReportLine(C2kText("%d, %d, %d, %d, %d, %s", bandClass, paMode, gain, min, max,
                          pass ? "PASS" : "FAIL"));
    if (!pass) {
        LogError(m_handleId, "CheckPaGainDac failed: check %d min: %d max: %d", gain, min, max);
        Fail(kRfPerformanceFailed, "PA gain Dac");
    }
}

void CC2kApcClass::CheckCouplerLossDac(uint32_t bandClass, uint32_t paMode, int32_t loss) {
    Log(m_handleId, "%s::CheckCouplerLossDac(): Band: %d, PA Mode: %d, DAC: %d", m_name, bandClass,
        paMode, loss);
    const Limits& limits = m_limits[bandClass];
    const std::string item =
        m_variant.couplerLossItemPrefix + std::to_string(paMode) + "-CouplerLoss";
    const bool pass = m_reportManager.CheckAndReport(item.c_str(), "", loss, limits.couplerMax,
                                                     limits.couplerMin);
    AddReportLine(C2kText("Band: %d, DAC: %d, MIN: %d, MAX: %d, %s", bandClass, loss,
                          limits.couplerMin, limits.couplerMax, pass ? "PASS" : "FAIL"));
    if (!pass) {
        LogError(m_handleId, "CheckCouplerLossDac failed: check %d min: %d max: %d", loss,
                 limits.couplerMin, limits.couplerMax);
        Fail(kRfPerformanceFailed, "Coupler Loss Dac");
    }
}

void CC2kApcClass::CheckPaGainSubbandCompensation(uint32_t bandClass, uint32_t paMode,
                                                  double compensation) {
    Log(m_handleId, "%s::CheckPaGainSubbandCompensation(): Band: %d, compensation: %f", m_name,
        bandClass, compensation);
    const Limits& limits = m_limits[bandClass];
    const std::string item = C2kText("Tx-PA%u-PowCompensation", paMode);
    const bool pass = m_reportManager.CheckAndReport(
        item.c_str(), "dB", compensation, limits.paCompensationMax, limits.paCompensationMin);
    AddReportLine(C2kText("Band: %d, compensation: %f, MIN: %f, MAX: %f, %s", bandClass,
                          compensation, limits.paCompensationMin, limits.paCompensationMax,
                          pass ? "PASS" : "FAIL"));
    if (!pass) {
        LogError(m_handleId, "CheckPaGainSubbandCompensation failed: check %f min: %f max: %f",
                 compensation, limits.paCompensationMin, limits.paCompensationMax);
        Fail(kRfPerformanceFailed, "PA gain Subband Compensation");
    }
}

void CC2kApcClass::CheckCouplerSubbabndCompensation(uint32_t bandClass, double compensation) {
    Log(m_handleId, "%s::CheckCouplerSubbabndCompensation(): Band: %d, compensation: %f", m_name,
        bandClass, compensation);
    const Limits& limits = m_limits[bandClass];
    const bool pass = m_reportManager.CheckAndReport("Tx-CouplerCompensation", "dB", compensation,
                                                     limits.detectorCompensationMax,
                                                     limits.detectorCompensationMin);
    AddReportLine(C2kText("Band: %d, compensation: %f, MIN: %f, MAX: %f, %s", bandClass,
                          compensation, limits.detectorCompensationMin,
                          limits.detectorCompensationMax, pass ? "PASS" : "FAIL"));
    if (!pass) {
        LogError(m_handleId, "CheckCouplerSubbabndCompensation failed: check %f min: %f max: %f",
                 compensation, limits.detectorCompensationMin, limits.detectorCompensationMax);
        Fail(kRfPerformanceFailed, "Coupler Loss Subband Compensation");
    }
}

void CC2kApcClass::StartValueCheck(uint32_t bandClass) {
    Log(m_handleId, "%s::StartValueCheck() %d", m_name, bandClass);
    AddReportLine("Band, PA Mode, PA Gain DAC, MIN, MAX, Check Result");
    m_reportManager.SetProperty(2, bandClass);
    m_reportManager.SetProperty(3, m_midChannel[bandClass]);
    for (uint32_t s = 0; s < GetPaSectionCount(bandClass); ++s) {
        AddReportLine(C2kText("PA Section: %d", s));
        const int32_t mode = GetPaModeByPaOctLevelControlIndex(bandClass, s);
        if (mode < 0 || mode >= static_cast<int32_t>(kC2kTxPaModeCount)) {
            LogError(m_handleId, "Invalid return of GetPaModeByPaOctLevelControlIndex(%d, %d)",
                     bandClass, s);
            Fail(kToolFlowException, "paMode < 0");
        }
        CheckPaGainDac(bandClass, static_cast<uint32_t>(mode),
                       GetPaGainByPaOctLevelControlIndex(bandClass, s));
    }
    for (uint32_t m = 0; m < kC2kTxPaModeCount; ++m) {
        CheckCouplerLossDac(bandClass, m, GetCouplerLossByPaMode(bandClass, m));
    }
    CheckSubbandCompensations(bandClass);
}

void CC2kApcClass::CheckSubbandCompensations(uint32_t bandClass) {
    const BandTables& tables = TablesOf(bandClass);
    for (uint32_t m = 0; m < kC2kTxPaModeCount; ++m) {
        for (const auto& subband : tables.paSubbands.subbands) {
            if (subband.maxChannel == 0) {
                break;
            }
            m_reportManager.SetProperty(3, subband.maxChannel);
            CheckPaGainSubbandCompensation(bandClass, m, subband.compensationDb[m]);
        }
    }
    for (const auto& subband : tables.couplerSubbands.subbands) {
        if (subband.maxChannel == 0) {
            break;
        }
        m_reportManager.SetProperty(3, subband.maxChannel);
        CheckCouplerSubbabndCompensation(bandClass, subband.compensationDb);
    }
}

void CC2kApcClass::StartCheck() {
    Log(m_handleId, "%s::StartCheck()", m_name);
    AddReportLine("[C2K APC CHECK]");
    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(0, "C2K");
    for (uint32_t band = 0; band < 16; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        AddReportLine(C2kText("Band Class: %d", band));
        StartValueCheck(band);
    }
}

void CC2kApcClass::FailOnSweptBandFailures() {
    if (m_failedTxBands.TakeFailure(m_handleId, "C2K")) {
        Fail(kRfPerformanceFailed, "Tx level power");
    }
}

}  // namespace QUORCalibrationLibrary
