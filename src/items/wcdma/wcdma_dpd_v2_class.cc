/*
 * Has the phone calibrate DPD PA and DPD for the usable WCDMA bands and stores what it returns.
 * Parsing thins the band list first; later steps take their bands from ConfiguredBands(), so
 * tables, start entries and results line up by position. Control tables go from the ini file to
 * the phone, the calibration is started, and results are fetched and written in the form the
 * reader takes. SendTables, SendStart and FetchResults hold the V2 message layouts, while the
 * Check methods judge a confirm with texts the caller picks. Errors are kept in m_errorStatus and
 * thrown.
 */
#include "items/wcdma/wcdma_dpd_v2_class.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/calibration_section_writer.h"
#include "items/base/wcdma/wcdma_capability_interface.h"
#include "items/base/wcdma/wcdma_dpd_config_rows.h"
#include "items/base/wcdma/wcdma_tx_config_rows.h"
#include "items/wcdma/wcdma_tx_values.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint32_t kWcdmaDpdRatIndex = 3;
// Band numbers in the configuration run from 1 to 19, and the per-band arrays are indexed by the
// number less 1.
constexpr uint32_t kBands = 19;
constexpr int kSubbandMaxUarfcns = 14;
constexpr unsigned int kSetPartialTimeoutMs = 30000;
constexpr unsigned int kStartTimeoutMs = 60000;
constexpr unsigned int kGetAllTimeoutMs = 30000;
// These names are part of the keys in both the ini file and the result file, so a changed name no
// longer finds existing data. The index is also the PA mode code of the tables: 0 high, 1 middle,
// 2 low.
constexpr const char* kPaModeNames[kWcdmaDpdPaModes] = {"PA high mode", "PA middle mode",
                                                        "PA low mode"};
constexpr uint32_t kPhaseIqCapability = 1u << 1;
constexpr uint32_t kRfChipWithoutIqPhase = 11;

// The format needs exactly one integer conversion: "WCDMA BAND%d DPD" with band 5 gives "WCDMA
// BAND5 DPD". Text beyond 63 characters would be cut.
std::string BandSection(const char* format, uint16_t band) {
    char text[64];
    std::snprintf(text, sizeof text, format, band);
    return text;
}

// Cuts toward zero: 1.5 dB gives 48, 0.05 dB gives 1.6 and so 1, and -0.05 dB gives -1. The 16-bit
// result holds values from -1024 dB to just under 1024 dB.
int16_t DbTo32ths(double db) {
    return static_cast<int16_t>(std::trunc(db * 32.0));
}

// Halves move away from zero on both sides: 2.5 becomes 3 and -2.5 becomes -3. The start offsets
// are rounded this way, while the table values are cut by DbTo32ths.
int32_t RoundHalfAway(double value) {
    return static_cast<int32_t>(value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5));
}

// The words of a list: any character other than a digit, a letter, a point or a sign
// separates them.
std::vector<std::string> Words(const std::string& text) {
    // A run of separators gives no empty word: "H,,L" is the two words H and L. A list position
    // therefore counts words and not commas, and an entry left blank moves the later ones up.
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '+' || c == '-') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    // The last word has no separator behind it to close it.
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

// Commas stand between values and none follows the last, so an empty list gives an empty text.
std::string Joined(const std::vector<std::string>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        text += (i == 0 ? "" : ",") + values[i];
    }
    return text;
}

// Five decimals show a 32th exactly, as 1/32 is 0.03125. A value of 48 is written as 1.50000, and
// DbTo32ths turns that back into 48.
std::string Db(int32_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", value / 32.0);
    return text;
}

}  // namespace

CWcdmaDpdV2Class::CWcdmaDpdV2Class(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : CMmrfDpdPaAndDpdClass(kWcdmaDpdRatIndex),
      IWcdmaCalibrationInterface(owner, handleId, mostDerived),
      m_vpa(handleId, "CWcdmaDpdV2Class") {
    m_startBanner = "-------------- WCDMA DPD PA AND DPD calibration start --------------";
    m_endBanner = "--------------- WCDMA DPD PA AND DPD calibration end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(608);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(609);
    m_displayName = "[WCDMA DPD]";
    // Set ahead of loading the supplies, because a failure there throws m_errorStatus out of the
    // constructor and it has to name this RAT and item by then.
    m_errorStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_DPD, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_DPD, MODE_INDEX_NONE);
    // The PA supplies the phone offers, once for the item's life.
    m_vpa.Load(Calls(), VpaFailure());
}

CWcdmaDpdV2Class::~CWcdmaDpdV2Class() = default;

// Does not return. Callers depend on that: they use pointers and leave switch cases without a
// break after calling it. The member keeps the error, and a copy of it is thrown.
void CWcdmaDpdV2Class::Fail(int32_t code, const std::string& detail) {
    m_errorStatus.SetError(code, detail.c_str());
    throw m_errorStatus;
}

// Lets the supply list report in this item's manner: the status is set, logged under the name the
// list gives, and thrown. The function holds this item's pointer and must not be used after the
// item is gone.
WcdmaVpaVoltageList::Failure CWcdmaDpdV2Class::VpaFailure() {
    return [this](int32_t code, const std::string& detail, const std::string& where) {
        m_errorStatus.SetError(code, detail.c_str());
        LogError(ICalibrationInterface::GetHandleId(), "%s() %s", where.c_str(),
                 m_errorStatus.GetStatusText());
        throw m_errorStatus;
    };
}

// Mode 1 needs the capability bit and an RF chip id other than 11: capability 2 with chip 12 gives
// 1, with chip 11 gives 0. Reading and writing the phase words both ask here, so an angle is
// converted back by the rule that made it.
int CWcdmaDpdV2Class::PhaseMode() const {
    const S_WCDMA_UE_CAPABILITY& phone = WcdmaCapability();
    return (phone.capability & kPhaseIqCapability) != 0 && phone.rfChipId != kRfChipWithoutIqPhase
               ? 1
               : 0;
}

// Gives all slots including the emptied ones, which hold 0; ConfiguredBands leaves those out.
std::vector<uint16_t> CWcdmaDpdV2Class::DpdBands() const {
    return std::vector<uint16_t>(m_dpdBands, m_dpdBands + GetMaxDpdBandCount());
}

// Keeps the order of the configured list. The requests are filled in this order and the results
// are matched to it by position.
std::vector<uint16_t> CWcdmaDpdV2Class::ConfiguredBands() const {
    std::vector<uint16_t> bands;
    for (uint32_t i = 0; i < GetMaxDpdBandCount(); ++i) {
        if (m_dpdBands[i] != 0) {
            bands.push_back(m_dpdBands[i]);
        }
    }
    return bands;
}

// Judges nothing: the confirms are checked as they arrive, in the CheckSetPartialResult,
// CheckStartResult and CheckGetAllResult calls.
void CWcdmaDpdV2Class::StartCheck() {
    Log(ICalibrationInterface::GetHandleId(), "CWcdmaDpdV2Class::StartCheck()");
}

void CWcdmaDpdV2Class::ParseCalibrationConfig() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaDpdV2Class::ParseCalibrationConfig()");
    Log(id, "CWcdmaDpdV2Class::GetUeCapability()");
    ParseDpdPaCommonCalibrationConfig();
}

// Thins the band list first, then reads channel and power offset for each band number, and last
// looks up the reference channel in the ini file. The last loop needs both earlier results, as it
// goes through the bands that are left and compares their channels.
void CWcdmaDpdV2Class::ParseDpdPaCommonCalibrationConfig() {
    namespace rows = wcdma_dpd_rows;
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaDpdV2Class::ParseDpdPaCommonCalibrationConfig()");
    ConfigReader reader(Owner().GetCfg(), m_errorStatus, 1002);
    m_dpdBandMask = 0;
    // Entries the list does not reach keep what they held.
    const std::vector<int32_t> listed =
        reader.IntegerList(rows::kDpdBands, nullptr, GetMaxDpdBandCount());
    for (size_t i = 0; i < listed.size(); ++i) {
        m_dpdBands[i] = static_cast<uint16_t>(listed[i]);
    }
    const S_WCDMA_UE_CAPABILITY& phone = WcdmaCapability();
    // A band that cannot be used has its slot set to 0, which ConfiguredBands skips. The slots
    // themselves do not move.
    for (uint32_t i = 0; i < GetMaxDpdBandCount(); ++i) {
        const uint16_t band = m_dpdBands[i];
        if (band == 0) {
            continue;
        }
        // Band 0 was skipped above, so the subtraction cannot wrap. Band 5 asks for the bit of
        // index 4; a number such as 25 gets 0 and is dropped by the test below.
        const uint32_t bit = band <= kBands ? WcdmaBandBit(band - 1u) : 0u;
        // Taken before the support tests, so the mask can name a band whose slot is emptied below.
        m_dpdBandMask |= bit;
        // A number of no WCDMA band indexes nothing.
        if (bit == 0 || (phone.bandSupport & bit) == 0 || (GetConfiguredBandMask() & bit) == 0) {
            // An unusable band is logged and dropped; it does not fail the item.
            Log(id,
                "Band %d is not supported in common config band (%x). Please check WCDMA_BAND in "
                "[WCDMA Common]",
                band, GetConfiguredBandMask());
            m_dpdBands[i] = 0;
            continue;
        }
        // The phone has the band but does not offer DPD on it. The band is dropped without a
        // message.
        if ((phone.dpdBandSupport & bit) == 0) {
            m_dpdBands[i] = 0;
        }
    }
    // Runs over all 19 band numbers whether listed or not. The key carries the number and the
    // array its index, so band 1 is read into entry 0; each band has its own default channel.
    for (uint32_t band = 0; band < kBands; ++band) {
        const std::string n = std::to_string(band + 1);
        m_tpcUarfcn[band] = static_cast<uint16_t>(reader.Integer(
            wcdma_tx_rows::kMidUarfcn, n.c_str(), wcdma_tx_rows::kMidUarfcnDefaults[band]));
        m_wantedPowerOffset[band] = reader.Real(wcdma_tx_rows::kWantedOffset, n.c_str());
    }
    TIniFile* ini = Owner().GetIni();
    // The calibration starts at the band's reference channel, so that channel has to be among the
    // subband channels of the band's TPC section. The list of the PA high mode is the one
    // compared.
    for (uint16_t band : ConfiguredBands()) {
        const std::string section = BandSection("WCDMA BAND%d TPC", band);
        const ConfigRow row = InSection(wcdma_tx_rows::kSubbandMaxUarfcn, section.c_str());
        ConfigReader iniReader(ini, m_errorStatus);
        const std::vector<int32_t> maxUarfcns = iniReader.IntegerList(
            row, kPaModeNames[0], kSubbandMaxUarfcns, "0,0,0,0,0,0,0,0,0,0,0,0,0,0");
        const uint16_t tpc = m_tpcUarfcn[band - 1];
        if (std::find(maxUarfcns.begin(), maxUarfcns.end(), tpc) == maxUarfcns.end()) {
            LogError(id, "APT reference channel is not found in INI (Band: %d, Channel: %d)", band,
                     tpc);
            // The failure quotes section, key and the text as it stands in the file, so the wrong
            // list can be found from the message.
            const std::string key = ConfigKeyName(row, kPaModeNames[0]);
            Fail(1002,
                 ErrorDetailSectionKeywordValue(
                     section.c_str(), key.c_str(),
                     iniReader.Raw(row, kPaModeNames[0], "0,0,0,0,0,0,0,0,0,0,0,0,0,0").c_str()));
        }
    }
}

void CWcdmaDpdV2Class::PopulateInitialValues() {
    Log(ICalibrationInterface::GetHandleId(), "%s::PopulateInitialValues()", LogName());
    ReadCalDataFromFileAndDownloadToFlash();
}

void CWcdmaDpdV2Class::ReadCalDataFromFileAndDownloadToFlash() {
    Log(ICalibrationInterface::GetHandleId(), "%s::ReadCalDataFromFileAndDownloadToFlash()",
        LogName());
    // All bands are read before anything is sent, so a bad section of a later band stops the item
    // with the phone's tables as they were.
    std::vector<WcdmaDpdPaControlTable> tables;
    for (uint16_t band : ConfiguredBands()) {
        tables.push_back(ReadTpcDataByBand(BandSection("WCDMA BAND%d DPD", band), band));
    }
    // With no usable band, no command goes out.
    if (!tables.empty()) {
        SendTables(tables);
    }
}

// Builds one band's table from its ini section; WritePaControlTableToFile is the reverse, so a
// change of a key, unit or order here has to be made there too. The table starts cleared, and
// entries that a short list does not reach keep that state.
WcdmaDpdPaControlTable CWcdmaDpdV2Class::ReadTpcDataByBand(const std::string& section,
                                                           uint16_t band) {
    namespace rows = wcdma_dpd_rows;
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "%s::ReadTpcDataByBand() %s", LogName(), section.c_str());
    TIniFile* ini = Owner().GetIni();
    if (ini == nullptr || !ini->SectionExists(section.c_str())) {
        Fail(2000, ErrorDetailSection(section.c_str()));
    }
    const char* s = section.c_str();
    ConfigReader reader(ini, m_errorStatus);
    WcdmaDpdPaControlTable table{};
    table.band = band;
    const int32_t calDone = reader.Integer(InSection(rows::kCalDone, s));
    // The cast refuses negative values with the same test: -1 becomes 4294967295, which is above
    // the field's limit.
    if (static_cast<uint32_t>(calDone) > CalDoneMax()) {
        reader.Refuse(InSection(rows::kCalDone, s), nullptr, std::to_string(calDone),
                      "beyond the table's Cal done field");
    }
    table.calDone = static_cast<uint16_t>(calDone);
    // The loops over lists take as many entries as the reader returns and rely on it to keep to
    // the count passed in, which is the size of the array being filled.
    const std::vector<int32_t> trVal =
        reader.IntegerList(InSection(rows::kTrVal, s), nullptr, kWcdmaDpdTrValues);
    for (size_t i = 0; i < trVal.size(); ++i) {
        table.trVal[i] = static_cast<int16_t>(trVal[i]);
    }
    // Both offset tables have one row per PA mode, and the mode's name picks the key. Values are
    // given in dB and held in 32ths, so -0.5 becomes -16.
    for (int mode = 0; mode < kWcdmaDpdPaModes; ++mode) {
        const std::vector<double> subband = reader.RealList(InSection(rows::kSubbandOffset, s),
                                                            kPaModeNames[mode], kWcdmaDpdSubbands);
        for (size_t i = 0; i < subband.size(); ++i) {
            table.subbandPowerOffset[mode][i] = DbTo32ths(subband[i]);
        }
        const std::vector<double> temperature = reader.RealList(
            InSection(rows::kTemperatureOffset, s), kPaModeNames[mode], kWcdmaDpdTemperatures);
        for (size_t i = 0; i < temperature.size(); ++i) {
            table.temperatureOffset[mode][i] = DbTo32ths(temperature[i]);
        }
    }
    // Four keys fill a table of two by two in row order: r = 2 goes to range[1][0] and r = 3 to
    // range[1][1].
    for (int r = 0; r < 4; ++r) {
        table.range[r / 2][r % 2] =
            static_cast<uint16_t>(reader.Integer(InSection(rows::kRange[r], s)));
    }
    table.octLevelSections = static_cast<uint8_t>(reader.Integer(InSection(rows::kSections, s)));
    // Angles in the file become phase words by the phone's mode; the same number gives different
    // words if the mode changes.
    const std::vector<double> phases =
        reader.RealList(InSection(rows::kPhaseCompensation, s), nullptr, kWcdmaDpdPhaseWords);
    for (size_t i = 0; i < phases.size(); ++i) {
        table.phaseCompensation[i] = WcdmaPhaseWordOfAngle(phases[i], PhaseMode());
    }
    // The PMU-level lists fill the levels from the last: the list's first value is level 7.
    const auto level = [](size_t j) { return kWcdmaDpdPmuLevels - 1 - static_cast<int>(j); };
    const std::vector<std::string> modes = Words(reader.Text(InSection(rows::kPmuPaMode, s)));
    // Words() sets no limit of its own, so the level count is tested here. M gives 1, L gives 2
    // and any other word 0, the high mode; levels without a word also stay 0.
    for (size_t j = 0; j < modes.size() && j < kWcdmaDpdPmuLevels; ++j) {
        table.levels[level(j)].paMode = modes[j] == "M" ? 1 : modes[j] == "L" ? 2 : 0;
    }
    const std::vector<int32_t> prf =
        reader.IntegerList(InSection(rows::kPmuPrf, s), nullptr, kWcdmaDpdPmuLevels);
    for (size_t j = 0; j < prf.size(); ++j) {
        table.levels[level(j)].prf = static_cast<int8_t>(prf[j]);
    }
    // Every level takes a supply the phone offers: a text it does not offer, or none, takes
    // the first.
    std::vector<std::string> supplies = Words(reader.Text(InSection(rows::kPmuDc2Dc, s)));
    // Cuts a longer list and pads a shorter one, so the loop below sets the supply of each level
    // exactly once.
    supplies.resize(kWcdmaDpdPmuLevels);
    for (size_t j = 0; j < supplies.size(); ++j) {
        // The table holds the phone's register value and not the text. A failed lookup is reported
        // through VpaFailure, which throws.
        table.levels[level(j)].dc2dc = m_vpa.RegisterOfText(supplies[j], VpaFailure());
    }
    const std::vector<int32_t> vm1 =
        reader.IntegerList(InSection(rows::kPmuVm1, s), nullptr, kWcdmaDpdPmuLevels);
    for (size_t j = 0; j < vm1.size(); ++j) {
        table.levels[level(j)].vm1 = static_cast<uint8_t>(vm1[j]);
    }
    const std::vector<int32_t> vm2 =
        reader.IntegerList(InSection(rows::kPmuVm2, s), nullptr, kWcdmaDpdPmuLevels);
    for (size_t j = 0; j < vm2.size(); ++j) {
        table.levels[level(j)].vm2 = static_cast<uint8_t>(vm2[j]);
    }
    const std::vector<int32_t> vbias =
        reader.IntegerList(InSection(rows::kPmuVbias, s), nullptr, kWcdmaDpdPmuLevels);
    for (size_t j = 0; j < vbias.size(); ++j) {
        table.levels[level(j)].vbias = static_cast<uint16_t>(vbias[j]);
    }
    const std::vector<double> gains =
        reader.RealList(InSection(rows::kPmuPaGain, s), nullptr, kWcdmaDpdPmuLevels);
    for (size_t j = 0; j < gains.size(); ++j) {
        // Gains are in dB in the file and in 32ths in the table, like the offsets above.
        table.levels[level(j)].paGain = DbTo32ths(gains[j]);
    }
    return table;
}

// Each band goes out with its reference channel and its wanted power offset in 32ths. The offset
// is rounded: 0.3 dB gives 9.6 and so 10, where cutting would give 9. The index band - 1 stays
// inside the arrays because parsing emptied the slots of numbers above 19.
void CWcdmaDpdV2Class::StartCalibration() {
    Log(ICalibrationInterface::GetHandleId(), "%s::StartCalibration()", LogName());
    Log(ICalibrationInterface::GetHandleId(), "%s::GetStartCmdParam()", LogName());
    std::vector<WcdmaDpdBandTriple> triples;
    for (uint16_t band : ConfiguredBands()) {
        triples.push_back(
            {band, m_tpcUarfcn[band - 1],
             static_cast<int16_t>(RoundHalfAway(m_wantedPowerOffset[band - 1] * 32.0))});
    }
    SendStart(triples);
}

void CWcdmaDpdV2Class::WriteCalibrationData() {
    Log(ICalibrationInterface::GetHandleId(), "%s::WriteCalibrationData()", LogName());
    const std::vector<uint16_t> bands = ConfiguredBands();
    std::vector<WcdmaDpdBandResult> results;
    // A false return ends the step with nothing written and no error. The V2 fetch further down
    // returns true or throws.
    if (!FetchResults(bands, &results)) {
        return;
    }
    WriteCalDataToFile(bands, results);
}

void CWcdmaDpdV2Class::WriteCalDataToFile(const std::vector<uint16_t>& bands,
                                          const std::vector<WcdmaDpdBandResult>& results) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "%s::WriteCalDataToFile()", LogName());
    // Band and result are paired by position, and the loop ends with the shorter of the two lists.
    for (size_t k = 0; k < bands.size() && k < results.size(); ++k) {
        // The phone answers in request order: a table of another band is not this band's.
        if (results[k].table.band != bands[k]) {
            LogError(id, "%s::WriteCalDataToFile() result %zu is band %d, band %d asked for",
                     LogName(), k, results[k].table.band, bands[k]);
            // Bands earlier in the list are already in the result file when this throws.
            Fail(4001, "inconsistent band");
        }
        const std::string section = BandSection("WCDMA BAND%d DPD", bands[k]);
        WritePaControlTableToFile(section, results[k]);
        WriteDpdToFile(section, results[k]);
    }
}

// Writes the keys that ReadTpcDataByBand reads, with its conversions reversed: 32ths become dB,
// phase words become angles, register values become supply texts.
void CWcdmaDpdV2Class::WritePaControlTableToFile(const std::string& section,
                                                 const WcdmaDpdBandResult& result) {
    namespace rows = wcdma_dpd_rows;
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "%s::WritePaControlTableToFile() %s", LogName(), section.c_str());
    TIniFile* file = Owner().GetCalibrationResult();
    // WriteDpdToFile, called next for the same band, uses the file pointer without a test of its
    // own and so depends on this one.
    if (file == nullptr) {
        Fail(3000, ErrorDetailNullPointer("file"));
    }
    const WcdmaDpdPaControlTable& table = result.table;
    const CalibrationSectionWriter write(id, *file, section);
    // Formats each element of a range and joins the texts with commas; the caller chooses the
    // format, such as Db for values held in 32ths.
    const auto list = [](auto begin, auto end, auto format) {
        std::vector<std::string> values;
        for (auto it = begin; it != end; ++it) {
            values.push_back(format(*it));
        }
        return Joined(values);
    };
    const auto integer = [](int32_t v) { return std::to_string(v); };
    // When the field's limit is 255 or less, the low byte alone is written: a stored 0x0101
    // becomes 1. Otherwise the full 16 bits count.
    write(rows::kCalDone.key,
          std::to_string(CalDoneMax() > 255 ? table.calDone : table.calDone & 0xFFu));
    write(rows::kTrVal.key, list(table.trVal, table.trVal + kWcdmaDpdTrValues, integer));
    for (int mode = 0; mode < kWcdmaDpdPaModes; ++mode) {
        write(ConfigKeyName(rows::kSubbandOffset, kPaModeNames[mode]),
              list(table.subbandPowerOffset[mode], table.subbandPowerOffset[mode] + 15, Db));
    }
    for (int mode = 0; mode < kWcdmaDpdPaModes; ++mode) {
        write(ConfigKeyName(rows::kTemperatureOffset, kPaModeNames[mode]),
              list(table.temperatureOffset[mode], table.temperatureOffset[mode] + 8, Db));
    }
    for (int r = 0; r < 4; ++r) {
        write(rows::kRange[r].key, std::to_string(table.range[r / 2][r % 2]));
    }
    write(rows::kSections.key, std::to_string(table.octLevelSections));
    std::vector<std::string> phases;
    // A word that has no angle in the phone's mode fails the item, so no made-up number reaches
    // the file. Angles are written as whole numbers.
    for (uint32_t word : table.phaseCompensation) {
        int16_t degrees = 0;
        if (!WcdmaAngleOfPhaseWord(word, PhaseMode(), &degrees)) {
            Fail(3000, "GetPhaseCompInAngle()");
        }
        phases.push_back(std::to_string(degrees));
    }
    write(rows::kPhaseCompensation.key, Joined(phases));
    // The PMU-level lists from level 7 down, as they are read.
    std::vector<const WcdmaDpdPmuLevel*> levels;
    // Collects pointers once in file order, so all the level lists below share it and position 0
    // means the same level in each. The pointers go into the result passed in, which stays alive
    // during the call.
    for (int l = kWcdmaDpdPmuLevels - 1; l >= 0; --l) {
        levels.push_back(&table.levels[l]);
    }
    const auto levelList = [&](auto format) {
        std::vector<std::string> values;
        for (const WcdmaDpdPmuLevel* entry : levels) {
            values.push_back(format(*entry));
        }
        return Joined(values);
    };
    // The reverse of the reader's choice: 1 is M, 2 is L, and any other code is written as H.
    write(rows::kPmuPaMode.key, levelList([](const WcdmaDpdPmuLevel& e) {
              return std::string(e.paMode == 1 ? "M" : e.paMode == 2 ? "L" : "H");
          }));
    write(rows::kPmuPrf.key,
          levelList([](const WcdmaDpdPmuLevel& e) { return std::to_string(e.prf); }));
    std::string supplies;
    // Unlike the other lists, this one has a comma after the last entry as well. The reader takes
    // it through Words(), where a trailing comma adds no word.
    for (const WcdmaDpdPmuLevel* entry : levels) {
        supplies += m_vpa.TextOfRegister(entry->dc2dc, VpaFailure()) + ",";
    }
    write(rows::kPmuDc2Dc.key, supplies);
    write(rows::kPmuVm1.key,
          levelList([](const WcdmaDpdPmuLevel& e) { return std::to_string(e.vm1); }));
    write(rows::kPmuVm2.key,
          levelList([](const WcdmaDpdPmuLevel& e) { return std::to_string(e.vm2); }));
    write(rows::kPmuVbias.key,
          levelList([](const WcdmaDpdPmuLevel& e) { return std::to_string(e.vbias); }));
    write(rows::kPmuPaGain.key, levelList([](const WcdmaDpdPmuLevel& e) { return Db(e.paGain); }));
}

// Writes the DPD results of one band: the Tx path compensation as one list, then the AM and PM
// gains with one key per subband and gain number. It has to follow WritePaControlTableToFile,
// which has tested the file pointer.
void CWcdmaDpdV2Class::WriteDpdToFile(const std::string& section,
                                      const WcdmaDpdBandResult& result) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "%s::WriteDpdToFile() %s", LogName(), section.c_str());
    TIniFile* file = Owner().GetCalibrationResult();
    const char* s = section.c_str();
    // Stops at the end of the data, so a result shorter than expected gives a shorter or empty
    // text and nothing is read beyond it.
    const auto values = [](const std::vector<int32_t>& all, size_t from, size_t count) {
        std::vector<std::string> texts;
        for (size_t i = from; i < from + count && i < all.size(); ++i) {
            texts.push_back(std::to_string(all[i]));
        }
        return Joined(texts);
    };
    const auto write = [&](const std::string& key, const std::string& value) {
        CheckCalibrationDataWritten(
            id, file->WriteString(s, key.c_str(), value.c_str()) == E_INI_FILE_OK, s);
    };
    write("Tx path compensation",
          values(result.txPathCompensation, 0, result.txPathCompensation.size()));
    // The word goes into the key, and its first letter picks the table, so the two cannot drift
    // apart.
    for (const char* kind : {"AM", "PM"}) {
        const std::vector<int32_t>& table = kind[0] == 'A' ? result.amGain : result.pmGain;
        for (int sub = 0; sub < kWcdmaDpdSubbands; ++sub) {
            for (int g = 0; g < kWcdmaDpdGainNumbers; ++g) {
                char key[48];
                std::snprintf(key, sizeof key, "Subband%d %s Gain Num%d", sub, kind, g);
                // The gains lie flat, by subband, then gain number, then point. With 8 gain
                // numbers of 16 points, subband 1 and gain number 2 begin at (1 * 8 + 2) * 16 =
                // 160 and take entries 160 to 175.
                write(key, values(table,
                                  (static_cast<size_t>(sub) * kWcdmaDpdGainNumbers + g) *
                                      kWcdmaDpdGainPoints,
                                  kWcdmaDpdGainPoints));
            }
        }
    }
}

// ---- The checks of the confirms ----

const CWcdmaDpdV2Class::SetPartialTexts CWcdmaDpdV2Class::kSetPartialV2Texts = {
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V2_r with inconsistent number of band (target: %d, "
    "config: %d)",
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V2_r() failed with inconsistent number of band",
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V2_r is OK (1)",
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V2_r with error MMRF_TEST_SET_WCDMA_DPD_INVALID (0)",
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V2_r() failed, "
    "cnf.cnfParam.mm_dpd_cnf.wcdma_dpd_cnf.status = "
    "MMRF_TEST_SET_WCDMA_DPD_INVALID",
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V2_r with error "
    "MMRF_TEST_SET_WCDMA_DPD_PEER_SIZE_MISMATCH (2)",
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V2_r() failed, "
    "cnf.cnfParam.mm_dpd_cnf.wcdma_dpd_cnf.status = "
    "MMRF_TEST_SET_WCDMA_DPD_PEER_SIZE_MISMATCH",
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_r with unknown error (%d)",
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V2_r() failed, "
    "cnf.cnfParam.mm_dpd_cnf.wcdma_dpd_cnf.status = "};
// The texts go by position: line and detail for a wrong band count, the ok line, then line and
// detail for status 0, status 2 and any other. The count line needs two integer conversions and
// the unknown line one, because they are used as formats.
const CWcdmaDpdV2Class::SetPartialTexts CWcdmaDpdV2Class::kSetPartialV3Texts = {
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r with inconsistent number of band (confirm: %d, "
    "request: %d)",
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r() failed with inconsistent number of band",
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r is OK (1)",
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r with error MMRF_TEST_SET_WCDMA_DPD_INVALID (0)",
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r() failed, "
    "cnf.cnfParam.mm_dpd_cnf.wcdma_dpd_cnf.status = "
    "MMRF_TEST_SET_WCDMA_DPD_INVALID",
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r with "
    "errorMMRF_TEST_SET_WCDMA_DPD_PEER_SIZE_MISMATCH (2)",
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r() failed, "
    "cnf.cnfParam.mm_dpd_cnf.wcdma_dpd_cnf.status = "
    "MMRF_TEST_SET_WCDMA_DPD_PEER_SIZE_MISMATCH",
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r with unknown error (%d)",
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r() failed, "
    "cnf.cnfParam.mm_dpd_cnf.wcdma_dpd_cnf.status = "};
// Same wording as the V3 set but for the command's version. The last text ends in "status = "
// because CheckSetPartialResult appends the number to it.
const CWcdmaDpdV2Class::SetPartialTexts CWcdmaDpdV2Class::kSetPartialV5Texts = {
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V5_r with inconsistent number of band (confirm: %d, "
    "request: %d)",
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V5_r() failed with inconsistent number of band",
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V5_r is OK (1)",
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V5_r with error MMRF_TEST_SET_WCDMA_DPD_INVALID (0)",
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V5_r() failed, "
    "cnf.cnfParam.mm_dpd_cnf.wcdma_dpd_cnf.status = "
    "MMRF_TEST_SET_WCDMA_DPD_INVALID",
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V5_r with "
    "errorMMRF_TEST_SET_WCDMA_DPD_PEER_SIZE_MISMATCH (2)",
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V5_r() failed, "
    "cnf.cnfParam.mm_dpd_cnf.wcdma_dpd_cnf.status = "
    "MMRF_TEST_SET_WCDMA_DPD_PEER_SIZE_MISMATCH",
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V5_r with unknown error (%d)",
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V5_r() failed, "
    "cnf.cnfParam.mm_dpd_cnf.wcdma_dpd_cnf.status = "};
// The null first entry means that a successful start logs nothing. The fourth text is a format for
// four values: band, subband, gain index and PA gain, in that order.
const CWcdmaDpdV2Class::StartTexts CWcdmaDpdV2Class::kStartV2Texts = {
    nullptr, "QUOR_MMRf_StartDpdPaAndDpdFacCal_r with error (%d)",
    "QUOR_MMRf_StartDpdPaAndDpdFacCal_r with unknown error (%d)",
    "curr_rf_band: %d, curr_subband_idx: %d, curr_gain_idx: %d, pa_gain: %d",
    "QUOR_MMRf_StartDpdPaAndDpdFacCal_r() failed, "
    "cnf.cnfParam.mm_dpd_cnf.wcdma_dpd_status.wcdma_dpd_status = "};
// Has an ok line, so a successful start is logged with this set. The last text again takes the
// status number at its end.
const CWcdmaDpdV2Class::StartTexts CWcdmaDpdV2Class::kStartV3Texts = {
    "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r is OK (1)",
    "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r with error (%d)",
    "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r with unknown error (%d)",
    "curr_band_num: %d, curr_subband_idx: %d, curr_gain_idx: %d, pa_gain: %d",
    "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r() failed, "
    "cnf.cnfParam.mm_dpd_cnf.wcdma_dpd_status.status = "};
// The null third entry is the ok line, which CheckGetAllResult tests before logging. The two
// numbers of the count line are the confirm's first and the request's second.
const CWcdmaDpdV2Class::GetAllTexts CWcdmaDpdV2Class::kGetAllV2Texts = {
    "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_r with inconsistent number of band (target: %d, config: %d)",
    "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_r() failed with inconsistent number of band",
    nullptr,
    "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_r with error MMRF_TEST_GET_LTE_DPDPA_DPD_INVALID",
    "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_r() failed, "
    "cnf.cnfParam.mm_dpd_cnf.wcdma_dpd_cnf.get_status = MMRF_TEST_GET_WCDMA_DPD_INVALID",
    "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_r with unknown error (%d)",
    "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_r() failed, "
    "cnf.cnfParam.mm_dpd_cnf.wcdma_dpd_cnf.get_status = "};
// Unlike the V2 set this one logs success. There is no pair for status 2, which falls under the
// unknown texts here.
const CWcdmaDpdV2Class::GetAllTexts CWcdmaDpdV2Class::kGetAllV3Texts = {
    "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r with inconsistent number of band (confirm: %d, "
    "request: %d)",
    "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r() failed with inconsistent number of band",
    "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r is OK (1)",
    "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r with error (0)",
    "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r() failed, "
    "cnf.cnfParam.mm_dpd_cnf.wcdma_dpd_cnf.get_status = URF_TEST_GET_DPD_INVALID",
    "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r with unknown error (%d)",
    "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r() failed, "
    "cnf.cnfParam.mm_dpd_cnf.wcdma_dpd_cnf.get_status = "};
// Same wording as the V3 set but for the command's version, so a change to one usually belongs in
// both.
const CWcdmaDpdV2Class::GetAllTexts CWcdmaDpdV2Class::kGetAllV5Texts = {
    "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V5_r with inconsistent number of band (confirm: %d, "
    "request: %d)",
    "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V5_r() failed with inconsistent number of band",
    "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V5_r is OK (1)",
    "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V5_r with error (0)",
    "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V5_r() failed, "
    "cnf.cnfParam.mm_dpd_cnf.wcdma_dpd_cnf.get_status = URF_TEST_GET_DPD_INVALID",
    "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V5_r with unknown error (%d)",
    "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V5_r() failed, "
    "cnf.cnfParam.mm_dpd_cnf.wcdma_dpd_cnf.get_status = "};

// The band count is compared first, so a confirm for another number of bands fails even if its
// status is 1. Each failure logs a line and throws with code 4001.
void CWcdmaDpdV2Class::CheckSetPartialResult(const SetPartialTexts& texts, uint32_t confirmCount,
                                             uint32_t requestCount, uint32_t status) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "%s::CheckSetPartialResult()", LogName());
    if (confirmCount != requestCount) {
        LogError(id, texts.countLine, confirmCount, requestCount);
        Fail(4001, texts.countDetail);
    }
    switch (status) {
        case 1:
            Log(id, "%s", texts.okLine);
            return;
        // This case and case 2 need no break, since Fail throws and control cannot run into the
        // next one.
        case 0:
            LogError(id, "%s", texts.invalidLine);
            Fail(4001, texts.invalidDetail);
        case 2:
            LogError(id, "%s", texts.mismatchLine);
            Fail(4001, texts.mismatchDetail);
        default:
            LogError(id, texts.unknownLine, status);
            // The number is joined to the detail: status 7 ends the text with "status = 7".
            Fail(4001, texts.unknownDetail + std::to_string(status));
    }
}

// Status 1 is the one success. On a failure the position is logged as well, so the log shows at
// which band, subband and gain index the phone stopped.
void CWcdmaDpdV2Class::CheckStartResult(const StartTexts& texts, uint32_t status, uint32_t band,
                                        uint32_t subband, uint32_t gain, int32_t paGain) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    if (status == 1) {
        if (texts.okLine != nullptr) {
            Log(id, "%s", texts.okLine);
        }
        return;
    }
    // Status 0 and 2 to 6 take the error line, 7 and above the unknown line. The choice affects
    // the log alone; the thrown detail is built the same way for both.
    LogError(id, status <= 6 ? texts.errorLine : texts.unknownLine, status);
    LogError(id, texts.positionLine, band, subband, gain, paGain);
    Fail(4001, texts.detail + std::to_string(status));
}

// Works like CheckSetPartialResult, with the count before the status, but knows two codes: 1 is
// success, 0 is the invalid answer, and the rest counts as unknown.
void CWcdmaDpdV2Class::CheckGetAllResult(const GetAllTexts& texts, uint32_t confirmCount,
                                         uint32_t requestCount, uint32_t status) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "%s::CheckGetAllResult()", LogName());
    if (confirmCount != requestCount) {
        LogError(id, texts.countLine, confirmCount, requestCount);
        Fail(4001, texts.countDetail);
    }
    if (status == 1) {
        if (texts.okLine != nullptr) {
            Log(id, "%s", texts.okLine);
        }
        return;
    }
    // Fail throws, so the unknown lines below are not reached for status 0.
    if (status == 0) {
        LogError(id, "%s", texts.invalidLine);
        Fail(4001, texts.invalidDetail);
    }
    LogError(id, texts.unknownLine, status);
    Fail(4001, texts.unknownDetail + std::to_string(status));
}

// ---- The V2 exchange ----

void CWcdmaDpdV2Class::SendTables(const std::vector<WcdmaDpdPaControlTable>& tables) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "%s::WriteNvramData()", LogName());
    // Slots beyond the tables sent stay in their cleared state; tableCount tells the phone how
    // many are filled.
    auto request = std::make_unique<WcdmaDpdSetPartialRequestV2>();
    *request = WcdmaDpdSetPartialRequestV2{};
    request->ratBit = static_cast<uint16_t>(RatMask());
    request->tableCount = static_cast<uint16_t>(tables.size());
    // The tables must fit the request's array. They come from ConfiguredBands, which gives at most
    // GetMaxDpdBandCount() bands.
    std::copy(tables.begin(), tables.end(), request->tables);
    WcdmaDpdSetPartialConfirmV2 confirm{};
    Calls().QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V2_r(static_cast<int>(id), kSetPartialTimeoutMs,
                                                       request.get(), &confirm);
    // The confirm has to name as many bands as tables were sent; its status is looked at after
    // that.
    CheckSetPartialResult(kSetPartialV2Texts, confirm.bandCount, request->tableCount,
                          confirm.status);
}

void CWcdmaDpdV2Class::SendStart(const std::vector<WcdmaDpdBandTriple>& triples) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    auto request = std::make_unique<WcdmaDpdStartRequestV2>();
    *request = WcdmaDpdStartRequestV2{};
    request->ratBit = static_cast<uint16_t>(RatMask());
    request->bandCount = static_cast<uint16_t>(triples.size());
    // Each band number is sent twice, in the band list and in its triple, and both use the same
    // position k.
    for (size_t k = 0; k < triples.size(); ++k) {
        request->bands[k] = triples[k].band;
        request->triples[k] = triples[k];
    }
    WcdmaDpdStartConfirmV2 confirm{};
    Calls().QUOR_MMRf_StartDpdPaAndDpdFacCal_V2_r(static_cast<int>(id), kStartTimeoutMs,
                                                  request.get(), &confirm);
    // This confirm is judged by its status alone, as no band count is compared. The position
    // fields are passed along for the log of a failure.
    CheckStartResult(kStartV2Texts, confirm.status, confirm.band, confirm.subband, confirm.gain,
                     confirm.paGain);
}

// Asks for the results of the given bands and appends one entry per band in request order, so the
// caller should pass an empty vector. A refused confirm throws before anything is appended.
bool CWcdmaDpdV2Class::FetchResults(const std::vector<uint16_t>& bands,
                                    std::vector<WcdmaDpdBandResult>* results) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "%s::GetGetCmdParam()", LogName());
    WcdmaDpdGetAllRequestV2 request{};
    request.ratBit = static_cast<uint16_t>(RatMask());
    request.bandCount = static_cast<uint16_t>(bands.size());
    std::copy(bands.begin(), bands.end(), request.bands);
    auto confirm = std::make_unique<WcdmaDpdGetAllConfirmV2>();
    *confirm = WcdmaDpdGetAllConfirmV2{};
    Calls().QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V2_r(static_cast<int>(id), kGetAllTimeoutMs, &request,
                                                   confirm.get());
    CheckGetAllResult(kGetAllV2Texts, confirm->bandCount, request.bandCount, confirm->status);
    for (size_t k = 0; k < bands.size(); ++k) {
        // Taken by position without a look at its band number; WriteCalDataToFile compares the two
        // before it writes.
        const WcdmaDpdResultV2& from = confirm->results[k];
        WcdmaDpdBandResult result;
        result.table = from.table;
        result.txPathCompensation.assign(std::begin(from.txPathCompensation),
                                         std::end(from.txPathCompensation));
        // Copies the three-dimensional array as one run of 15 * 8 * 16 = 1920 values. Element
        // [1][2][0] lands at 160, the place where WriteDpdToFile looks for subband 1 and gain
        // number 2, so the index order must stay the same in both.
        result.amGain.assign(&from.amGain[0][0][0], &from.amGain[0][0][0] + 15 * 8 * 16);
        result.pmGain.assign(&from.pmGain[0][0][0], &from.pmGain[0][0][0] + 15 * 8 * 16);
        results->push_back(std::move(result));
    }
    return true;
}

}  // namespace QUORCalibrationLibrary
