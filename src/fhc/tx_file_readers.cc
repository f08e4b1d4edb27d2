// The Tx unit's initial values from the calibration-data file: its header, frequency list, PA
// control table, coupler losses, temperature offsets and sub-band compensations into set 0,
// checked, told to the route and copied into set 1. Every dB value is stored times 32 (the
// sub-band values times the unit's scale), truncated toward zero; a value that would not fit
// its field, or is not a number, is refused with 2002 naming section, key and value rather
// than wrapped.

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <vector>

#include "fhc/calibration_data_unit.h"
#include "foundation/common/dc2dc_level.h"
#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "target/cfg_key_text.h"

namespace QUORCalibrationLibrary {

namespace {

// The most list entries read from a frequency or sub-band key. A unit whose list is longer keeps
// zeros in the sub-band columns from index 64 on.
constexpr size_t kFileFrequencies = 64;
// Sizes the temporary level tables and is also the upper limit of both section counts, so a count
// that passed the header never runs past those tables.
constexpr size_t kFilePaLevels = 10;
constexpr size_t kFilePaModes = 3;
// Must not be smaller than kFilePaModes: the list read with this length is indexed by PA mode.
constexpr size_t kFilePrfIndexes = 3;
constexpr size_t kFileTemperatures = 8;
constexpr size_t kFileCouplerLosses = 10;
constexpr size_t kPdGearRows = 4;
// Counts frequencies, not steps: a window of 16 entries reaches from index i to index i + 15.
constexpr uint32_t kCrossRangeSpan = 16;
constexpr uint32_t kCrossRangeKhz = 200000;
constexpr const char* kFrequencyKey = "Tx compensation pa gain frequency(1KHz)";
constexpr const char* kReadName = "CTxCalibrationDataUnit::ReadInitialDataFromFile";

std::string Qualified(const char* method) {
    return std::string("QUORCalibrationLibrary::CTxCalibrationDataUnit::") + method;
}

// Writes `first` once even for a count of 0, then `next` count - 1 times: ("0", ",0", 3) gives
// "0,0,0".
std::string Repeated(const char* first, const char* next, size_t count) {
    std::string text = first;
    for (size_t i = 1; i < count; ++i) {
        text += next;
    }
    return text;
}

// Up to `count` numbers of a key; the missing ones 0.
std::vector<double> Numbers(TIniFile* ini, const std::string& section, const char* key,
                            const std::string& fallback, size_t count) {
    const std::string text = ini->ReadString(section.c_str(), key, fallback.c_str());
    // The result has exactly `count` elements however short the text is, so callers index it up to
    // that count without a further test.
    std::vector<double> values(count, 0.0);
    ini->StringToDoubleArray(text.c_str(), values.data(), static_cast<int>(count));
    return values;
}

std::string ZeroList(size_t count) {
    return Repeated("0", ",0", count);
}

}  // namespace

// Outside operator mode the calibration section is read whatever `option` holds; in operator mode
// bit 0 must ask for it.
bool CTxCalibrationDataUnit::IsTxCalSection(uint32_t option) const {
    return !m_operatorMode || (option & 0x1u) != 0;
}

// Without separate tuning data the tuning values come from the file in any mode. With it, the file
// is read only in operator mode when 0x100 is set; otherwise the levels, indexes and frequencies
// the unit already holds stay in use. In operator mode an option of 0x101 therefore selects both
// sections.
bool CTxCalibrationDataUnit::IsTxTuningSection(uint32_t option) const {
    return !m_useTuningData || (m_operatorMode && (option & 0x100u) != 0);
}

// The RAT and calibration index come from `owner`, so the same unit can name a section under
// another index, while band and bandwidth index remain its own. The table's rows are picked by the
// numeric value of TxSectionKind and must stay in the order of that enum.
std::string CTxCalibrationDataUnit::TxSection(const SectionOwner& owner, TxSectionKind kind) const {
    // Per section kind the LTE (RAT index 0) and NR (RAT index 1) name, formatted with the band,
    // the calibration index, the bandwidth index and, for a TAS unit, its first carkit.
    static constexpr const char* kTxCalFileSectionKeys[][2] = {
        {"LTE BAND%d CID%d BW%d TPC", "NR n%d CID%d BW%d TPC"},
        {"LTE BAND%d CID%d BW%d TPC Tuning Data", "NR n%d CID%d BW%d TPC Tuning Data"},
        {"LTE BAND%d CID%d BW%d TPC, carkit%d", "NR n%d CID%d BW%d TPC, carkit%d"},
        {"LTE BAND%d CID%d BW%d TPC 2nd coupler", "NR n%d CID%d BW%d TPC 2nd coupler"},
    };
    const int carkit = m_carkitList.empty() ? 0 : m_carkitList[0];
    // A RAT index other than 1 takes the LTE form. The carkit is handed over for all four kinds,
    // though only the carkit form has a place for it.
    const char* form = kTxCalFileSectionKeys[static_cast<int>(kind)][owner.ratIndex == 1 ? 1 : 0];
    return CfgKeyText(form, m_band, owner.calIdx, m_bwIdx, carkit);
}

CBaseCalibrationDataUnit::SectionOwner CTxCalibrationDataUnit::OwnSections() const {
    return SectionOwner{m_ratIndex, m_calIdx};
}

// Hands on m_sources as it is, null included, because Sources() would fail at this point for a
// unit without a calibration.
CBaseCalibrationDataUnit::SectionOwner CTxCalibrationDataUnit::DumpOwner(
    uint32_t option, const std::string& method) const {
    return DumpSectionOwner(option, m_sources, method);
}

std::string CTxCalibrationDataUnit::TuningSection() const {
    return TuningSection(OwnSections());
}

// Without separate tuning data the tuning keys are looked up in the plain calibration section, so
// that section has to carry them too.
std::string CTxCalibrationDataUnit::TuningSection(const SectionOwner& owner) const {
    return TxSection(owner, m_useTuningData ? TxSectionKind::kTuning : TxSectionKind::kCal);
}

// Fills the counts of set 0 that the later table readers use to size their loops, so it has to run
// before them. A refused count can leave earlier fields already written; the snapshot in
// ReadInitialDataFromFile takes them back.
void CTxCalibrationDataUnit::ReadHeaderFromFile(TIniFile* ini, const std::string& section,
                                                bool wantedPowerOffset) {
    TxCalTableSet& set = m_txCalTable[kTxSetInitial];
    const char* s = section.c_str();
    // A count the blocks cannot hold would reach the phone as a header its block contradicts.
    const auto count = [&](const char* key, int32_t value, int32_t limit) {
        // The range is tested on the full 32-bit value. After the cast, 256 would be 0 and pass as
        // a valid count.
        if (value < 0 || value > limit) {
            FailLogged(2002, ErrorDetailSectionKeywordValue(s, key, value),
                       "[%s] %s = %d is outside 0 ~ %d", s, key, value, limit);
        }
        return static_cast<uint8_t>(value);
    };
    // The index picks one of the eight temperature columns, hence a highest value of 7 and not 8.
    const int32_t temperature = ini->ReadInteger(s, "Temperature Index", 3);
    set.m_temp_idx =
        count("Temperature Index", temperature, static_cast<int32_t>(kFileTemperatures - 1));
    // The general key serves as the default of the table 0 key. With "Pa section number" = 6 and
    // no table 0 key the count is 6; with table 0 = 9 as well it is 9. A refusal names whichever
    // key supplied the number.
    const int32_t plain = ini->ReadInteger(s, "Pa section number", 8);
    const int32_t table0 = ini->ReadInteger(s, "Pa section number table0", plain);
    set.m_pa_section_used =
        count(ini->KeyExists(s, "Pa section number table0") ? "Pa section number table0"
                                                            : "Pa section number",
              table0, kFilePaLevels);
    // Table 1 does not inherit the table 0 count: an absent key means 8.
    // ReadPaControlTableFromFile later compares the two counts.
    set.m_pa_section_used1 =
        count("Pa section number table1", ini->ReadInteger(s, "Pa section number table1", 8),
              kFilePaLevels);
    set.m_pa_mode_used =
        count("Pa mode number", ini->ReadInteger(s, "Pa mode number", 3), kFilePaModes);
    // Kept as a plain float and not multiplied by 32 like the table values. When the flag is false
    // the field keeps its former value.
    if (wantedPowerOffset) {
        set.m_wanted_power_offset =
            static_cast<float>(ini->ReadFloat(s, "Wanted Power Offset", 0.0));
    }
    Log(m_logHandle,
        "[INI] cal_room_temp_idx = %d, pa_section_used = %d, pa_section_used1 = %d, "
        "pa_mode_used = %d",
        set.m_temp_idx, set.m_pa_section_used, set.m_pa_section_used1, set.m_pa_mode_used);
}

// Takes the frequency list from the file or keeps the one already in the unit, tests it, then
// finds the middle channel. Failures raised as a status inside are caught here, logged and turned
// into false, so the caller sees one kind of failure from this step.
bool CTxCalibrationDataUnit::ReadUlFrequencyFromFile(TIniFile* ini, const std::string& section,
                                                     uint32_t option) {
    const std::string name = Qualified("ReadUlFrequencyFromFile");
    const bool fromFile = IsTxTuningSection(option);
    const char* s = section.c_str();
    try {
        if (fromFile) {
            std::vector<double> values =
                Numbers(ini, section, kFrequencyKey, Repeated("0,", "0,", kFileFrequencies),
                        kFileFrequencies);
            m_freqKhzList.clear();
            // The first zero ends the list, so entries behind it are lost:
            // "1920000,1930000,0,1950000" yields two frequencies. An absent key yields an empty
            // list, which only the range check below can reject.
            for (const double value : values) {
                if (value == 0.0) {
                    break;
                }
                m_freqKhzList.push_back(FileFrequency(value, 1, section, kFrequencyKey));
            }
            Log(m_logHandle, "[INI] UL Freq(count:%d): %s", static_cast<int>(m_freqKhzList.size()),
                JoinToString(std::vector<unsigned int>(m_freqKhzList.begin(), m_freqKhzList.end()),
                             ", ")
                    .c_str());
        }
        const size_t count = m_freqKhzList.size();
        if (m_checkMidChannel) {
            if (!CheckFrequencyListRange(
                    section, kFrequencyKey, fromFile,
                    {"UL Frequency count is 0. Please check section [%s] %s = ...",
                     "UL Frequency count is 0. Please check tuning data from DUT",
                     "TX frequency (%u) is out of range (%u, %u)", "TX"})) {
                return false;
            }
            // Only logs. With fewer than 16 frequencies the loop below has no full window and does
            // not run.
            if (count < kCrossRangeSpan) {
                Log(m_logHandle, "skip check freq cross range due < %d",
                    static_cast<int>(kCrossRangeSpan));
            }
            // The bound is written as an addition because count - 15 would wrap for short lists.
            // With 20 frequencies i runs from 0 to 4, and the last window is 4 to 19.
            for (size_t i = 0; i + kCrossRangeSpan - 1 < count; ++i) {
                const size_t j = i + kCrossRangeSpan - 1;
                // Signed: a list that falls is as short a span as one that rises too little.
                const int64_t span =
                    static_cast<int64_t>(m_freqKhzList[j]) - static_cast<int64_t>(m_freqKhzList[i]);
                // A window passes from 200000 kHz upwards. If entry i is 3300000 and entry i + 15
                // is 3450000, the span is 150000 and the list is refused.
                if (span >= kCrossRangeKhz) {
                    continue;
                }
                // The error code tells where the list came from: 2002 points at the section and
                // key to correct, 4005 at the tuning data in the DUT.
                if (fromFile) {
                    LogError(m_logHandle,
                             "Frequency index from %d(freq(KHz): %u) to %d(freq(KHz): %u) not "
                             "cover >= %d MHz. Please check section [%s] %s",
                             static_cast<int>(i), m_freqKhzList[i], static_cast<int>(j),
                             m_freqKhzList[j], static_cast<int>(kCrossRangeKhz / 1000), s,
                             kFrequencyKey);
                    m_status.SetError(2002, ErrorDetailSectionKeyword(s, kFrequencyKey).c_str());
                    return false;
                }
                Fail(4005, "Frequency index from " + std::to_string(i) + "(freq(KHz): " +
                               std::to_string(m_freqKhzList[i]) + ") to " + std::to_string(j) +
                               "(freq(KHz): " + std::to_string(m_freqKhzList[j]) +
                               ") not cover >= " + std::to_string(kCrossRangeKhz / 1000) +
                               " MHz, Please check tuning data from DUT");
            }
        }
        // Operator mode stops before the middle channel is looked up, so m_midChannelIdx keeps its
        // former value. ReadInitialTables tests that index against the list before using it.
        if (m_operatorMode) {
            return true;
        }
        const uint32_t central = Sources().GetTxCentralFreq(m_band, m_calIdx);
        // 0 means that no central frequency is configured. This is refused even when
        // m_checkMidChannel is off. The message for a file names both the band key and the key
        // with the calibration index, since either can supply the value.
        if (central == 0) {
            if (fromFile) {
                const char* common = m_ratIndex == 1 ? "NR Common" : "LTE Common";
                const char* prefix = m_ratIndex == 1 ? "n" : "BAND";
                const std::string bandKey =
                    CfgKeyText("%s_%s%d_CENTRAL_FREQ(1KHz)", RatName(), prefix, m_band);
                const std::string cidKey = CfgKeyText("%s_%s%d_CID%d_CENTRAL_FREQ(1KHz)", RatName(),
                                                      prefix, m_band, m_calIdx);
                LogError(m_logHandle, "band = %d, centralFreq = %d, failed", m_band, 0);
                m_status.SetError(1002, (ErrorDetailSectionKeyword(common, bandKey.c_str()) +
                                         " or " + ErrorDetailSectionKeyword(common, cidKey.c_str()))
                                            .c_str());
            } else {
                const std::string text = "band = " + std::to_string(m_band) +
                                         ", centralFreq = 0, failed. Please check tuning data "
                                         "from DUT";
                LogError(m_logHandle, "%s", text.c_str());
                m_status.SetError(4005, text.c_str());
            }
            return false;
        }
        // Takes the first entry at or above the central frequency, not the nearest one, and relies
        // on a rising list. For {1930000, 1950000, 1970000}, a central frequency of 1950000 gives
        // index 1 and 1951000 gives index 2.
        const auto at = std::find_if(m_freqKhzList.begin(), m_freqKhzList.end(),
                                     [&](uint32_t f) { return f >= central; });
        const size_t mid = static_cast<size_t>(at - m_freqKhzList.begin());
        // When nothing reaches the central frequency the old index stays. That is an error only if
        // the middle channel is checked, as the tests below show.
        if (at != m_freqKhzList.end()) {
            m_midChannelIdx = static_cast<uint8_t>(mid);
            Log(m_logHandle, "Get middle channel index in INI/DUT, Index: %d, Frequency: %u",
                static_cast<int>(mid), *at);
        }
        if (!m_checkMidChannel) {
            return true;
        }
        if (at == m_freqKhzList.end()) {
            if (fromFile) {
                FailLogged(2002, ErrorDetailSectionKeyword(s, kFrequencyKey),
                           "Can't find middle channel index in INI.");
            }
            FailLogged(4005, "Can't find middle channel index, Please check tuning data from DUT",
                       "Can't find middle channel index, Please check tuning data from DUT");
        }
        // Without a carkit there are no flags to ask for, and the flag test is passed over;
        // FrequencyFlags() would fail in that case.
        const std::vector<int8_t> flags =
            m_carkitList.empty()
                ? std::vector<int8_t>{}
                : Sources().GetTxCalFrequencyIdx(m_band, m_calIdx, m_bwIdx, m_carkitList[0]);
        // The middle channel may not be a skipped frequency. An index beyond the flags counts as
        // calibrated, in line with the padding in FrequencyFlags().
        if (mid < flags.size() && flags[mid] == 0) {
            FailLogged(2002, ErrorDetailSectionKeyword(s, kFrequencyKey),
                       "TX band:%d, CID:%d, BW_Idx:%d, m_vecMidChannelIndexInIni:%d is invalid",
                       m_band, m_calIdx, m_bwIdx, static_cast<int>(mid));
        }
        return true;
    } catch (const CQuorErrorStatus& status) {
        LogError(m_logHandle, "%s() %s", name.c_str(), status.GetStatusText());
        return false;
    } catch (const std::exception&) {
        LogError(m_logHandle, "%s() %s [%s] failed", name.c_str(), RatName(), s);
        m_status.SetError(3000, name.c_str());
        return false;
    }
}

// Works in two stages. The tuning stage rebuilds the level rows with modes, DC2DC levels, Prf and
// 256QAM marks; the calibration stage then writes gains into the rows that exist. The order
// matters because the first stage replaces the rows and would drop gains written before. Unlike
// the readers that return bool, this one logs a status and throws it on.
void CTxCalibrationDataUnit::ReadPaControlTableFromFile(TIniFile* ini,
                                                        const std::string& calSection,
                                                        const std::string& tuningSection,
                                                        uint32_t option, uint8_t version) {
    const std::string name = Qualified("ReadPaControlTableFromFile");
    TxCalTableSet& set = m_txCalTable[kTxSetInitial];
    const char* t = tuningSection.c_str();
    try {
        if (IsTxTuningSection(option)) {
            set.m_pa_level_handle.clear();
            set.m_pa_level_handle_v9_dym_vcc.clear();
            // The header was read from the same keys just before, with their defaults.
            size_t count0 = std::min<size_t>(set.m_pa_section_used, kFilePaLevels);
            size_t count1 = std::min<size_t>(set.m_pa_section_used1, kFilePaLevels);
            // In operator mode a count of 0 means that none was given. Table 0 then takes ten
            // levels and table 1 follows table 0: counts 6 and 0 become 6 and 6, while 0 and 0
            // become 10 and 10. Outside operator mode a 0 stays 0.
            if (m_operatorMode && count0 == 0) {
                count0 = kFilePaLevels;
            }
            if (m_operatorMode && count1 == 0) {
                count1 = count0;
            }
            // Both temporaries have ten rows whatever the counts are, and are cut to length at the
            // end. Number lists are converted for all ten, so a value out of range is refused even
            // in a row that is cut off afterwards.
            std::vector<TxPaLevel> plain(kFilePaLevels, TxPaLevel{});
            std::vector<TxPaLevelDymVcc> dym(kFilePaLevels, TxPaLevelDymVcc{});
            const auto list = [&](const char* key) {
                return Numbers(ini, tuningSection, key, ZeroList(kFilePaLevels), kFilePaLevels);
            };
            const std::vector<double> modes = list("Pa mode map");
            for (size_t i = 0; i < kFilePaLevels; ++i) {
                const auto mode = static_cast<uint8_t>(
                    FileValue(modes[i], 1.0, 0, 255, tuningSection, "Pa mode map"));
                plain[i].paMode = mode;
                dym[i].paMode = mode;
            }
            const uint32_t dc2dcOptions = PackDc2dcLevelOptions(m_operatorMode, false, 0);
            // Reads one list of voltage words and stores the level of the first `count` of them.
            // Words after that are not converted, so their format does not matter.
            const auto levels = [&](const char* key, size_t count, auto store) {
                const std::string text =
                    ini->ReadString(t, key, Repeated("0.9V", ",0.9V", kFilePaLevels).c_str());
                // Ten characters and a terminator per word. The buffers start as zeros, so a word
                // the text does not supply is an empty string when it is converted.
                char words[kFilePaLevels][11] = {};
                char* buffers[kFilePaLevels];
                for (size_t i = 0; i < kFilePaLevels; ++i) {
                    buffers[i] = words[i];
                }
                ini->StringToStringArray(text.c_str(), buffers, sizeof words[0],
                                         static_cast<int>(kFilePaLevels));
                for (size_t i = 0; i < count; ++i) {
                    // The conversion's own status does not know where the word came from. It is
                    // logged and replaced by a 2002 that names section and key.
                    try {
                        store(i, static_cast<uint8_t>(
                                     GetDc2dcLevelValueByOptions(words[i], dc2dcOptions)));
                    } catch (const CQuorErrorStatus& status) {
                        LogError(m_logHandle, "%s() %s", name.c_str(), status.GetStatusText());
                        FailLogged(2002, ErrorDetailSectionKeyword(t, key),
                                   "[%s] %s value format is error (should be like 1.0V, can't be "
                                   "1.0 or 1V) or not between 0.1V ~ 5.2V",
                                   t, key);
                    }
                }
            };
            levels("Pa control dc2dc level", count0,
                   [&](size_t i, uint8_t level) { plain[i].dcdcLevel = level; });
            levels("Pa control dc2dc level table0", count0,
                   [&](size_t i, uint8_t level) { dym[i].dcdcLevel[0] = level; });
            levels("Pa control dc2dc level table1", count1,
                   [&](size_t i, uint8_t level) { dym[i].dcdcLevel[1] = level; });
            // The level's power is signed and shared by both table layouts: 23.5 is stored as 752
            // in the plain row and in the two-table row.
            const std::vector<double> prf = list("Pa control prf");
            for (size_t i = 0; i < kFilePaLevels; ++i) {
                const auto value = static_cast<int16_t>(FileValue(
                    prf[i], 32.0, std::numeric_limits<int16_t>::min(),
                    std::numeric_limits<int16_t>::max(), tuningSection, "Pa control prf"));
                plain[i].prf = value;
                dym[i].prf = value;
            }
            // With a scale of 32 a byte reaches 255 / 32 = 7.96875. An entry of 1.5 is stored as
            // 48, and 8.0 would be 256 and is refused. With a scale of 1 the entry itself must lie
            // in 0 to 255.
            const auto bytes = [&](const char* key, double scale, auto store) {
                const std::vector<double> values = list(key);
                for (size_t i = 0; i < kFilePaLevels; ++i) {
                    store(i, static_cast<uint8_t>(
                                 FileValue(values[i], scale, 0, 255, tuningSection, key)));
                }
            };
            bytes("256QAM usage", 1.0, [&](size_t i, uint8_t v) { plain[i].qam256Usage = v; });
            bytes("256QAM usage table0", 1.0,
                  [&](size_t i, uint8_t v) { dym[i].qam256Usage[0] = v; });
            bytes("256QAM usage table1", 1.0,
                  [&](size_t i, uint8_t v) { dym[i].qam256Usage[1] = v; });
            // If no row uses 256QAM in either table, table 1 must be unused or as long as table 0:
            // counts 8 and 0 or 8 and 8 pass, 8 and 6 fail. One non-zero mark lifts the rule. The
            // marks of all ten rows are considered, including those beyond the counts.
            if (m_isApt2 && !m_operatorMode) {
                const bool qam = std::any_of(dym.begin(), dym.end(), [](const TxPaLevelDymVcc& d) {
                    return d.qam256Usage[0] != 0 || d.qam256Usage[1] != 0;
                });
                if (!qam && set.m_pa_section_used1 != 0 &&
                    set.m_pa_section_used1 != set.m_pa_section_used) {
                    FailLogged(2002, ErrorDetailSectionKeyword(t, "Pa section number table1"),
                               "Pa section number table1 = %d, should be 0 or the same as "
                               "table 0(%d)",
                               set.m_pa_section_used1, set.m_pa_section_used);
                }
            }
            bytes("Pa dynamic vcc scale table0", 32.0,
                  [&](size_t i, uint8_t v) { dym[i].dynamicVccScale[0] = v; });
            bytes("Pa dynamic vcc scale table1", 32.0,
                  [&](size_t i, uint8_t v) { dym[i].dynamicVccScale[1] = v; });
            bytes("Pa gain slope table0", 32.0,
                  [&](size_t i, uint8_t v) { dym[i].gainSlope[0] = v; });
            bytes("Pa gain slope table1", 32.0,
                  [&](size_t i, uint8_t v) { dym[i].gainSlope[1] = v; });
            // The plain table follows table 0 alone, the two-table layout the longer of both
            // counts. With counts 6 and 8 it has eight rows, and in the last two the table 0 DC2DC
            // level stays 0.
            set.m_pa_level_handle.assign(plain.begin(),
                                         plain.begin() + static_cast<std::ptrdiff_t>(count0));
            set.m_pa_level_handle_v9_dym_vcc.assign(
                dym.begin(), dym.begin() + static_cast<std::ptrdiff_t>(std::max(count0, count1)));
        }
        if (IsTxCalSection(option)) {
            // Gains need rows to go into. When the tuning stage was skipped, the rows must already
            // be in set 0, otherwise the reading fails here.
            if (set.m_pa_level_handle.empty()) {
                FailLogged(2002, "", "Read PA Gain failed, invalid pa section number");
            }
            // Gains are unsigned 16-bit steps, so negative entries are refused: 27.5 becomes 880,
            // and the largest is 65535 / 32 = 2047.96875.
            const auto gains = [&](const char* key) {
                const std::vector<double> values =
                    Numbers(ini, calSection, key, ZeroList(kFilePaLevels), kFilePaLevels);
                std::vector<uint16_t> out;
                for (const double value : values) {
                    out.push_back(
                        static_cast<uint16_t>(FileValue(value, 32.0, 0, 65535, calSection, key)));
                }
                return out;
            };
            const std::vector<uint16_t> plainGain = gains("Pa control pa gain");
            const std::vector<uint16_t> table0 = gains("Pa control pa gain table0");
            const std::vector<uint16_t> table1 = gains("Pa control pa gain table1");
            // Rows not built above can number more than ten. Those beyond the file's ten gains
            // keep the gain they had.
            for (size_t i = 0; i < std::min(set.m_pa_level_handle.size(), kFilePaLevels); ++i) {
                set.m_pa_level_handle[i].paGain = plainGain[i];
            }
            for (size_t i = 0; i < std::min(set.m_pa_level_handle_v9_dym_vcc.size(), kFilePaLevels);
                 ++i) {
                set.m_pa_level_handle_v9_dym_vcc[i].paGain[0] = table0[i];
                set.m_pa_level_handle_v9_dym_vcc[i].paGain[1] = table1[i];
            }
        }
        // The version decides only which of the two tables is logged; both are filled in either
        // case. Logged gains and powers are the stored steps, not dB.
        if (version == 104 || version == 105) {
            for (size_t i = 0; i < set.m_pa_level_handle_v9_dym_vcc.size(); ++i) {
                const TxPaLevelDymVcc& d = set.m_pa_level_handle_v9_dym_vcc[i];
                Log(m_logHandle,
                    "[INI] [APT2.0] [%s] PaLevel = %d, GainLevel = %d, DC2DC0 = %d, DC2DC1 = %d, "
                    "256Q0 = %d, 256Q1 = %d, PaRef0 = %d, PaRef1 = %d, Prf = %d, "
                    "DynamicVccScale0 = %d, DynamicVccScale1 = %d, GainSlope0 = %f, GainSlope1 = "
                    "%f",
                    calSection.c_str(), static_cast<int>(i), d.paMode, d.dcdcLevel[0],
                    d.dcdcLevel[1], d.qam256Usage[0], d.qam256Usage[1], d.paGain[0], d.paGain[1],
                    d.prf, d.dynamicVccScale[0], d.dynamicVccScale[1],
                    static_cast<double>(d.gainSlope[0]), static_cast<double>(d.gainSlope[1]));
            }
        } else {
            for (size_t i = 0; i < set.m_pa_level_handle.size(); ++i) {
                const TxPaLevel& p = set.m_pa_level_handle[i];
                Log(m_logHandle,
                    "[INI] [%s] PaLevel = %d, GainLevel = %d, DC2DC = %d, 256Q = %d, PaRef = %d, "
                    "Prf = %d",
                    calSection.c_str(), static_cast<int>(i), p.paMode, p.dcdcLevel, p.qam256Usage,
                    p.paGain, p.prf);
            }
        }
    } catch (const CQuorErrorStatus& status) {
        LogError(m_logHandle, "%s() %s", name.c_str(), status.GetStatusText());
        throw;
    } catch (const std::exception&) {
        LogError(m_logHandle, "%s() %s Cal:[%s], Tuning:[%s] failed", name.c_str(), RatName(),
                 calSection.c_str(), t);
        Fail(3000, name);
    }
}

// Fills the middle-channel losses in one of two layouts. With the PD gear extension a single key
// holds ten values, one per PD step; without it there is one key per PA mode. A failure is logged
// and returned as false.
bool CTxCalibrationDataUnit::ReadTxCouplerLossFromFile(TIniFile* ini, const std::string& section) {
    const std::string name = Qualified("ReadTxCouplerLossFromFile");
    TxCalTableSet& set = m_txCalTable[kTxSetInitial];
    try {
        set.m_couplerLoss.clear();
        const auto stored = [&](double value, const char* key) {
            return static_cast<int16_t>(FileValue(value, 32.0, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max(), section,
                                                  key));
        };
        // Ten entries are stored even when the phone reports fewer steps, and those the file
        // leaves out are 0.
        if (Sources().GetPdGearExtension()) {
            const char* key = "Tx compensation power detector coupler loss";
            for (const double value :
                 Numbers(ini, section, key, ZeroList(kFileCouplerLosses), kFileCouplerLosses)) {
                set.m_couplerLoss.push_back(stored(value, key));
            }
            return true;
        }
        size_t modes = set.m_pa_mode_used;
        // The header allows a mode count of 0. Operator mode then reads all three modes; otherwise
        // the list stays empty.
        if (m_operatorMode && modes == 0) {
            modes = kFilePaModes;
        }
        for (size_t m = 0; m < modes; ++m) {
            const std::string key =
                CfgKeyText("Tx compensation power detector coupler loss %d", static_cast<int>(m));
            // An absent key is not an error: the loss of that mode is 0.
            const double value = ini->ReadFloat(section.c_str(), key.c_str(), 0.0);
            set.m_couplerLoss.push_back(stored(value, key.c_str()));
            Log(m_logHandle, "[INI] [%s] PaMode = %d, PdLoss = %d", section.c_str(),
                static_cast<int>(m), set.m_couplerLoss.back());
        }
        return true;
    } catch (const CQuorErrorStatus& status) {
        LogError(m_logHandle, "%s() %s", name.c_str(), status.GetStatusText());
        return false;
    } catch (const std::exception&) {
        LogError(m_logHandle, "%s() %s [%s] failed", name.c_str(), RatName(), section.c_str());
        m_status.SetError(3000, name.c_str());
        return false;
    }
}

// Reads the level index of each PA mode from the tuning section, then the temperature offsets of
// PA gain and power detector from the calibration section. The call is needed even when only one
// of the two sections is selected, as each part tests that for itself.
void CTxCalibrationDataUnit::ReadTxCompTableFromFile(TIniFile* ini, const std::string& calSection,
                                                     const std::string& tuningSection,
                                                     uint32_t option) {
    const std::string name = Qualified("ReadTxCompTableFromFile");
    TxCalTableSet& set = m_txCalTable[kTxSetInitial];
    try {
        size_t modes = set.m_pa_mode_used;
        if (IsTxTuningSection(option)) {
            const int32_t read = ini->ReadInteger(tuningSection.c_str(), "Pa mode number", 3);
            // The count is taken from the tuning section again, so it replaces the one from set 0
            // only when that section is read.
            modes = static_cast<uint8_t>(read);
            if (m_operatorMode && modes == 0) {
                modes = kFilePaModes;
            }
            if (modes > kFilePaModes) {
                FailLogged(
                    2002,
                    ErrorDetailSectionKeywordValue(tuningSection.c_str(), "Pa mode number", read),
                    "[%s] %s = %d is outside 0 ~ %d", tuningSection.c_str(), "Pa mode number", read,
                    static_cast<int>(kFilePaModes));
            }
            const std::vector<double> indexes = Numbers(ini, tuningSection, "Pa mode prf_idx",
                                                        ZeroList(kFilePrfIndexes), kFilePrfIndexes);
            set.m_pa_level_idx.clear();
            for (size_t m = 0; m < modes; ++m) {
                // Only the byte range is tested here. Whether the index names an existing level is
                // tested in BuildPrfByFreq, where it is used.
                set.m_pa_level_idx.push_back(static_cast<uint8_t>(
                    FileValue(indexes[m], 1.0, 0, 255, tuningSection, "Pa mode prf_idx")));
                Log(m_logHandle, "[INI] [%s] PaMode = %d, PaLevel = %d", tuningSection.c_str(),
                    static_cast<int>(m), set.m_pa_level_idx.back());
            }
        }
        // Detector rows follow the PD gears when the phone has the extension, not the PA modes, so
        // the two offset tables can differ in height.
        const size_t pdRows = Sources().GetPdGearExtension() ? kPdGearRows : modes;
        if (IsTxCalSection(option)) {
            // Replaces one table with `count` rows of eight temperature columns; row m comes from
            // the key formatted with m. An offset of -1.5 is stored as -48, and an absent key
            // gives a row of zeros.
            const auto rows = [&](const char* format, size_t count,
                                  std::vector<std::vector<int16_t>>* out) {
                out->clear();
                for (size_t m = 0; m < count; ++m) {
                    const std::string key = CfgKeyText(format, static_cast<int>(m));
                    std::vector<int16_t> row;
                    for (const double value :
                         Numbers(ini, calSection, key.c_str(), ZeroList(kFileTemperatures),
                                 kFileTemperatures)) {
                        row.push_back(static_cast<int16_t>(FileValue(
                            value, 32.0, std::numeric_limits<int16_t>::min(),
                            std::numeric_limits<int16_t>::max(), calSection, key.c_str())));
                    }
                    out->push_back(std::move(row));
                }
            };
            rows("Temperature Offset pa gain pa %d", modes, &set.m_pa_temp_offset);
            rows("Temperature Offset Power detector pa %d", pdRows, &set.m_pd_temp_offset);
        }
    } catch (const CQuorErrorStatus& status) {
        LogError(m_logHandle, "%s() %s", name.c_str(), status.GetStatusText());
        throw;
    } catch (const std::exception&) {
        LogError(m_logHandle, "%s() %s Cal:[%s], Tuning:[%s] failed", name.c_str(), RatName(),
                 calSection.c_str(), tuningSection.c_str());
        Fail(3000, name);
    }
}

// True when at least one frequency of the list is marked 0 and so has to be interpolated. This
// decides whether the golden curve is loaded.
bool CTxCalibrationDataUnit::HasUnselectedTxCalFreq() const {
    if (m_carkitList.empty()) {
        return false;
    }
    const std::vector<int8_t> flags =
        Sources().GetTxCalFrequencyIdx(m_band, m_calIdx, m_bwIdx, m_carkitList[0]);
    // Flags beyond the frequency list are ignored, and a frequency without a flag counts as
    // calibrated: {1, 1, 0} with two frequencies gives false.
    const size_t n = std::min(flags.size(), m_freqKhzList.size());
    return std::any_of(flags.begin(), flags.begin() + static_cast<std::ptrdiff_t>(n),
                       [](int8_t flag) { return flag == 0; });
}

// Gives the sub-band tables of set 0 their shape and loads the file's values where they are
// wanted. The same row can go to set 0, to the golden set as the reference for interpolation, or
// to both. It depends on the mode count and the frequency list, so both must be settled before.
bool CTxCalibrationDataUnit::ReadTxSubCompTableFromFile(TIniFile* ini, const std::string& section) {
    const std::string name = Qualified("ReadTxSubCompTableFromFile");
    try {
        Log(m_logHandle, "%s() %s [%s]", name.c_str(), RatName(), section.c_str());
        TxCalTableSet& set = m_txCalTable[kTxSetInitial];
        TxCalTableSet& golden = m_txCalTable[kTxSetGolden];
        size_t modes = set.m_pa_mode_used;
        // A count of 0 is tolerated only in operator mode, where all three modes are read. The
        // frequency count below is handled alike and falls back to 64 columns.
        if (modes == 0) {
            if (!m_operatorMode) {
                FailLogged(3000, "", "%s() invalid m_pa_mode_used = 0, failed.", name.c_str());
            }
            modes = kFilePaModes;
        }
        size_t frequencies = m_freqKhzList.size();
        if (frequencies == 0) {
            if (!m_operatorMode) {
                FailLogged(3000, "", "%s() invalid freq count = 0, failed.", name.c_str());
            }
            frequencies = kFileFrequencies;
        }
        const bool interpolation = HasUnselectedTxCalFreq();
        // Rows are as wide as the frequency list, but at most 64 columns come from the file. With
        // 70 frequencies, columns 64 to 69 remain 0.
        const size_t stored = std::min(frequencies, kFileFrequencies);
        const auto read = [&](const std::string& key) {
            std::vector<int16_t> row(frequencies, 0);
            const std::vector<double> values =
                Numbers(ini, section, key.c_str(), ZeroList(kFileFrequencies), kFileFrequencies);
            for (size_t f = 0; f < stored; ++f) {
                row[f] = static_cast<int16_t>(
                    FileValue(values[f], m_subCompScale, std::numeric_limits<int16_t>::min(),
                              std::numeric_limits<int16_t>::max(), section, key.c_str()));
            }
            return row;
        };
        const std::vector<int16_t> zeros(frequencies, 0);
        // Assigned as zeros even if nothing is read afterwards, so that the accessors find a row
        // per mode and a column per frequency, and old values are gone.
        set.m_pa_sub_compensate_value.assign(modes, zeros);
        // Without a skipped frequency the golden set is not touched and keeps its former content.
        if (interpolation) {
            golden.m_pa_sub_compensate_value.assign(modes, zeros);
        }
        const bool paIntoSet0 = m_operatorMode || m_readPaSubCompFromIni;
        // The file is read only if at least one of the two destinations wants the row. Otherwise
        // set 0 keeps the zeros assigned above.
        for (size_t m = 0; m < modes && (paIntoSet0 || interpolation); ++m) {
            const std::vector<int16_t> row =
                read(CfgKeyText("Tx compensation pa gain pa %d", static_cast<int>(m)));
            if (paIntoSet0) {
                set.m_pa_sub_compensate_value[m] = row;
            }
            if (interpolation) {
                golden.m_pa_sub_compensate_value[m] = row;
            }
        }
        const size_t pdRows = Sources().GetPdGearExtension() ? kPdGearRows : modes;
        set.m_cpl_sub_compensate_value.assign(pdRows, zeros);
        if (interpolation) {
            golden.m_cpl_sub_compensate_value.assign(pdRows, zeros);
        }
        // Detector values enter set 0 only in operator mode; m_readPaSubCompFromIni has no effect
        // on them. For interpolation they go into the golden set alone.
        for (size_t m = 0; m < pdRows && (m_operatorMode || interpolation); ++m) {
            const std::vector<int16_t> row =
                read(CfgKeyText("Tx compensation power detector pa %d", static_cast<int>(m)));
            if (m_operatorMode) {
                set.m_cpl_sub_compensate_value[m] = row;
            }
            if (interpolation) {
                golden.m_cpl_sub_compensate_value[m] = row;
            }
        }
        return true;
    } catch (const CQuorErrorStatus& status) {
        LogError(m_logHandle, "%s() %s", name.c_str(), status.GetStatusText());
        return false;
    } catch (const std::exception&) {
        LogError(m_logHandle, "%s() %s [%s] failed", name.c_str(), RatName(), section.c_str());
        m_status.SetError(3000, name.c_str());
        return false;
    }
}

// Gives the result set's detector table its height and width. Resizing keeps the values already
// there and adds zeros, so a table that should start from zero has to be cleared first. The mode
// count is read from the result set, which means PrepareResultSet() must have run.
void CTxCalibrationDataUnit::InitPdSubCompRows() {
    TxCalTableSet& result = m_txCalTable[kTxSetResult];
    const std::optional<TxPdGearCounts> gears = Sources().GetPdGearExtension();
    // With the extension the phone's own step count is the height, which can be lower than the
    // four rows the file readers use.
    const size_t rows = gears ? gears->subband : result.m_pa_mode_used;
    result.m_cpl_sub_compensate_value.resize(rows);
    for (std::vector<int16_t>& row : result.m_cpl_sub_compensate_value) {
        row.resize(m_freqKhzList.size(), 0);
    }
}

// For a bypassed carkit the file's detector values stand in for measured ones, so they go into the
// result set and not into set 0. The rows are written in place and never enlarged here, which is
// why InitPdSubCompRows() comes before. An exception that is not a status passes on to
// ReadInitialTables.
bool CTxCalibrationDataUnit::ReadTxSubCompTableAsCalDataFromFile(TIniFile* ini,
                                                                 const std::string& section) {
    const std::string name = Qualified("ReadTxSubCompTableAsCalDataFromFile");
    try {
        Log(m_logHandle, "%s() %s [%s]", name.c_str(), RatName(), section.c_str());
        std::vector<std::vector<int16_t>>& rows =
            m_txCalTable[kTxSetResult].m_cpl_sub_compensate_value;
        const size_t count = Sources().GetPdGearExtension()
                                 ? kPdGearRows
                                 : m_txCalTable[kTxSetResult].m_pa_mode_used;
        for (size_t i = 0; i < count; ++i) {
            if (i >= rows.size()) {
                LogError(m_logHandle, "%s() pdIdx %d >= %d, read TX pd cpl comp failed.",
                         name.c_str(), static_cast<int>(i), static_cast<int>(rows.size()));
                m_status.SetError(3000, ErrorDetailIndexOutOfRange("pdIdx").c_str());
                return false;
            }
            const std::string key =
                CfgKeyText("Tx compensation power detector pa %d", static_cast<int>(i));
            const std::vector<double> values =
                Numbers(ini, section, key.c_str(), ZeroList(kFileFrequencies), kFileFrequencies);
            for (size_t f = 0; f < std::min(kFileFrequencies, m_freqKhzList.size()); ++f) {
                if (f >= rows[i].size()) {
                    LogError(m_logHandle, "%s() freqIdx %d > %d, read TX pd cpl comp failed.",
                             name.c_str(), static_cast<int>(f), static_cast<int>(rows[i].size()));
                    m_status.SetError(3000, ErrorDetailIndexOutOfRange("freqIdx").c_str());
                    return false;
                }
                // Uses the same scale as the sub-band values in set 0, so both sets stay
                // comparable.
                rows[i][f] = static_cast<int16_t>(
                    FileValue(values[f], m_subCompScale, std::numeric_limits<int16_t>::min(),
                              std::numeric_limits<int16_t>::max(), section, key.c_str()));
            }
        }
        return true;
    } catch (const CQuorErrorStatus& status) {
        LogError(m_logHandle, "%s() %s", name.c_str(), status.GetStatusText());
        return false;
    }
}

// Builds the list of powers to measure at each frequency. The middle channel gets the powers of
// all its levels, other frequencies one power per PA mode, taken through m_pa_level_idx. The outer
// list has one entry per frequency in the order of m_freqKhzList. On false, *prf may hold part of
// the lists.
bool CTxCalibrationDataUnit::BuildPrfByFreq(const std::string& tuningSection, uint32_t option,
                                            std::vector<std::vector<int16_t>>* prf) {
    const TxCalTableSet& set = m_txCalTable[kTxSetInitial];
    const std::optional<TxPdGearCounts> gears = Sources().GetPdGearExtension();
    std::vector<int16_t> midExtra;
    std::vector<int16_t> otherExtra;
    if (gears) {
        Sources().GetTxPdGearExtensionPrf(&midExtra, &otherExtra);
    }
    prf->clear();
    for (size_t i = 0; i < m_freqKhzList.size(); ++i) {
        std::vector<int16_t> list;
        // At most one frequency matches. If the index lies beyond the list, none gets the full set
        // of levels.
        if (i == m_midChannelIdx) {
            if (m_isApt2) {
                for (const TxPaLevelDymVcc& level : set.m_pa_level_handle_v9_dym_vcc) {
                    list.push_back(level.prf);
                }
            } else {
                for (const TxPaLevel& level : set.m_pa_level_handle) {
                    list.push_back(level.prf);
                }
            }
            list.insert(list.end(), midExtra.begin(), midExtra.end());
        } else {
            for (const uint8_t index : set.m_pa_level_idx) {
                // The index came from the file or the tuning data with no more than a byte's range
                // behind it. With eight levels, 7 is the last one accepted.
                if (index >= set.m_pa_level_handle.size()) {
                    LogError(m_logHandle, "prfIdx = %d >= paLevelCount = %d, failed", index,
                             static_cast<int>(set.m_pa_level_handle.size()));
                    // The status blames the source of the index: the key in the tuning section if
                    // it was read from the file, else the tuning data.
                    if (IsTxTuningSection(option)) {
                        m_status.SetError(2002, ErrorDetailSectionKeyword(tuningSection.c_str(),
                                                                          "Pa mode prf_idx")
                                                    .c_str());
                    } else {
                        m_status.SetError(4005, "(tuning data) PA level index");
                    }
                    return false;
                }
                list.push_back(set.m_pa_level_handle[index].prf);
            }
            list.insert(list.end(), otherExtra.begin(), otherExtra.end());
        }
        // The extra powers can repeat powers of the levels. Sorting must come first, since
        // std::unique removes only neighbours: {640, 320, 640} becomes {320, 640}. Without the
        // extension the list keeps its level order and its duplicates.
        if (gears) {
            std::sort(list.begin(), list.end());
            list.erase(std::unique(list.begin(), list.end()), list.end());
            Log(m_logHandle, "[PD Extension Adjusted Prf]Freq[%d]:%u, prf = %s",
                static_cast<int>(i), m_freqKhzList[i], JoinToString(list, ", ").c_str());
        }
        prf->push_back(std::move(list));
    }
    return true;
}

namespace {

// What a failed read gives back: the unit as it was before, so that a file refused halfway
// leaves no mixture of its values and the unit's own.
class TxUnitSnapshot {
  public:
    // Copies the three table sets, the frequency list, the middle index and the counts before the
    // reading changes them. m_status is not among them, so the error of a failed reading outlives
    // the return to the old values.
    explicit TxUnitSnapshot(CTxCalibrationDataUnit& unit)
        : m_unit(unit),
          m_frequencies(unit.m_freqKhzList),
          m_mid(unit.m_midChannelIdx),
          m_paPwrLvNum{unit.m_paPwrLvNum[0], unit.m_paPwrLvNum[1]},
          m_paModeNum(unit.m_paModeNum) {
        for (int i = 0; i < 3; ++i) {
            m_sets[i] = unit.m_txCalTable[i];
        }
    }
    // Puts the old values back unless Keep() saw a result of 0. It also runs while an exception
    // leaves the reading, so a thrown status rolls the unit back just as a non-zero return does.
    ~TxUnitSnapshot() {
        if (m_kept) {
            return;
        }
        m_unit.m_freqKhzList = m_frequencies;
        m_unit.m_midChannelIdx = m_mid;
        m_unit.m_paPwrLvNum[0] = m_paPwrLvNum[0];
        m_unit.m_paPwrLvNum[1] = m_paPwrLvNum[1];
        m_unit.m_paModeNum = m_paModeNum;
        for (int i = 0; i < 3; ++i) {
            m_unit.m_txCalTable[i] = m_sets[i];
        }
    }
    TxUnitSnapshot(const TxUnitSnapshot&) = delete;
    TxUnitSnapshot& operator=(const TxUnitSnapshot&) = delete;
    // Passes the result through so that it can wrap the return value. If the reading throws, this
    // is never reached and m_kept stays false.
    int Keep(int result) {
        m_kept = result == 0;
        return result;
    }

  private:
    // A reference, since the destructor writes to the unit itself; the unit must outlive the
    // snapshot.
    CTxCalibrationDataUnit& m_unit;
    std::vector<uint32_t> m_frequencies;
    uint8_t m_mid;
    uint8_t m_paPwrLvNum[2];
    uint8_t m_paModeNum;
    TxCalTableSet m_sets[3];
    // Starts as false, so that leaving early means restoring.
    bool m_kept = false;
};

}  // namespace

int CTxCalibrationDataUnit::ReadInitialDataFromFile(TIniFile* ini, uint32_t option,
                                                    uint8_t version) {
    // Must be created before the first read. It covers the unit only: a frequency list already
    // handed to the route is not taken back when a later step fails.
    TxUnitSnapshot snapshot(*this);
    return snapshot.Keep(ReadInitialTables(ini, option, version));
}

// Returns 0 on success, 2 for a missing section, 3 when the frequencies, their route, the coupler
// losses or the sub-band values fail, and 1 when the PA checks, the middle channel or the Prf
// table fail. Other failures are thrown. The steps build on each other: header counts,
// frequencies, levels, compensation tables, checks, route, and the result set last.
int CTxCalibrationDataUnit::ReadInitialTables(TIniFile* ini, uint32_t option, uint8_t version) {
    try {
        Log(m_logHandle, "%s() %s Band: %d, Cal index: %d, BW index: %d, BW(KHZ): %u", kReadName,
            RatName(), m_band, m_calIdx, m_bwIdx, m_bwKhz);
        if (ini == nullptr) {
            FailLogged(3000, ErrorDetailNullPointer("ini"), "%s() no calibration-data file",
                       kReadName);
        }
        const std::string cal = CalSection();
        const bool readCal = IsTxCalSection(option);
        if (readCal) {
            Log(m_logHandle, "Read Section Cal:[%s] ", cal.c_str());
            // Tested explicitly because the readers supply defaults for absent keys, so a missing
            // section would otherwise be read as a table of default values.
            if (!ini->SectionExists(cal.c_str())) {
                LogError(m_logHandle, "Section Cal:[%s] not exist in INI file !", cal.c_str());
                m_status.SetError(2000, ErrorDetailSection(cal.c_str()).c_str());
                return 2;
            }
        }
        const std::string tuning = TuningSection();
        if (IsTxTuningSection(option)) {
            Log(m_logHandle, "Read Section Tuning:[%s] ", tuning.c_str());
            if (!ini->SectionExists(tuning.c_str())) {
                LogError(m_logHandle, "Section Tuning:[%s] not exist in INI file !",
                         tuning.c_str());
                m_status.SetError(2000, ErrorDetailSection(tuning.c_str()).c_str());
                return 2;
            }
            // Read only together with the tuning section. If that is skipped, the counts already
            // in set 0 apply to the steps below.
            ReadHeaderFromFile(ini, tuning, true);
        }
        if (!ReadUlFrequencyFromFile(ini, tuning, option)) {
            return 3;
        }
        // Operator mode gives the route neither the frequencies nor, further down, the Prf table.
        if (!m_operatorMode &&
            !Sources().SetTxFreqList(m_calDataType, m_calIdx, m_unitIdx, m_freqKhzList)) {
            LogError(m_logHandle, "SetTxFreqList(m_calIdx:%d, m_unitIdx:%d) failed", m_calIdx,
                     m_unitIdx);
            return 3;
        }
        // Has to come before the Prf lists are built, and it needs the section counts from the
        // header. The coupler losses and compensation tables after it use the mode count from the
        // same header.
        ReadPaControlTableFromFile(ini, cal, tuning, option, version);
        if (readCal && !ReadTxCouplerLossFromFile(ini, cal)) {
            return 3;
        }
        ReadTxCompTableFromFile(ini, cal, tuning, option);
        // The frequency list has to be final at this point, since it sets the width of the rows.
        if (readCal && !ReadTxSubCompTableFromFile(ini, cal)) {
            return 3;
        }
        // Both checks run, so that one reading reports every gap.
        const bool mrx = CheckPADataMRX();
        const bool pcMax = CheckPADataPCMax();
        if (!mrx || !pcMax) {
            return 1;
        }
        if (m_checkMidChannel) {
            // Needed although the index was searched above: in operator mode the search is skipped
            // and the index may belong to an earlier, longer list.
            if (m_midChannelIdx >= m_freqKhzList.size()) {
                LogError(m_logHandle, "m_vecMidChannelIndexInIni = %d >= freqCount = %d, failed",
                         m_midChannelIdx, static_cast<int>(m_freqKhzList.size()));
                m_status.SetError(3000, "m_vecMidChannelIndexInIni >= m_freqKhzList.size()");
                return 1;
            }
            if (!Sources().SetTxMidChannelIndex(m_calDataType, m_calIdx, m_unitIdx,
                                                m_midChannelIdx)) {
                LogError(m_logHandle, "SetTxMidChannelIndex(m_calIdx:%d, m_unitIdx:%d) failed",
                         m_calIdx, m_unitIdx);
                return 1;
            }
        }
        if (!m_operatorMode) {
            std::vector<std::vector<int16_t>> prf;
            // Uses the levels, the level indexes and the middle index, all of which are settled by
            // now.
            if (!BuildPrfByFreq(tuning, option, &prf)) {
                return 1;
            }
            if (!Sources().SetTxPrfByFreq(m_calDataType, m_calIdx, m_unitIdx, prf)) {
                LogError(m_logHandle, "SetTxPrfByFreq(m_calIdx:%d, m_unitIdx:%d) failed", m_calIdx,
                         m_unitIdx);
                return 1;
            }
        }
        // Set 0 is not changed after this point. Copying any earlier would leave the result set
        // without the later tables.
        PrepareResultSet();
        if (!m_operatorMode) {
            // The result's PD rows start from zero; the handler sets the back-off power.
            TxCalTableSet& result = m_txCalTable[kTxSetResult];
            // The copied rows have to go first, as InitPdSubCompRows() would keep their values. In
            // operator mode this block is skipped and the file's values stay in the result set.
            result.m_cpl_sub_compensate_value.clear();
            result.m_wanted_power_offset = 0.0f;
            result.m_calibrated = 0;
        }
        InitPdSubCompRows();
        // Comes last, because it writes into the rows that InitPdSubCompRows() has just sized and
        // its values would be lost to the clearing above.
        if (m_bypassTxCarkit) {
            Log(m_logHandle,
                "%s() bypass TX carkit, read TX freq comp in ini file as cal data, unitIdx:%d, "
                "calIdx:%d, band:%d, fe:%d",
                kReadName, m_unitIdx, m_calIdx, m_band, m_feIdx);
            if (!ReadTxSubCompTableAsCalDataFromFile(ini, cal)) {
                return 3;
            }
        }
        return 0;
    } catch (const CQuorErrorStatus& status) {
        // Thrown on after logging; on the way out the snapshot in the caller restores the unit.
        LogError(m_logHandle, "%s() %s", kReadName, status.GetStatusText());
        throw;
    } catch (const std::exception&) {
        LogError(m_logHandle, "CTxCalibrationDataUnit::ReadInitialDataFromFile() failed.");
        Fail(3000, Qualified("ReadInitialDataFromFile"));
    }
}

}  // namespace QUORCalibrationLibrary
