// The TAS Rx unit: an Rx route measured through the carkits of its TAS state, one HPM-list value
// per frequency (at most 16) and carkit, keyed by the NV index of the attribute's first TAS
// gain step. In the calibration-data file it has one TAS section a path ("RX loss, TAS",
// "RXD loss, TAS") with the key "carkit%d" of the path's carkit; in the phone one entry a path
// in the TAS Rx record of its calibration index. The default carkit of a path and the dummy
// carkit 254 are never written.

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "fhc/calibration_data_unit.h"
#include "fhc/rx_attribute.h"
#include "fhc/rx_file_text.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "target/cfg_key_text.h"

namespace QUORCalibrationLibrary {

namespace {

// Carries one loss per frequency and antenna path between the unit, the calibration-data file and
// the phone's carkit records. Each direction gets the carkit from PathCarkit, drops default and
// dummy carkits through SkippedCarkit and takes the table key from TasGain, so a value stored by
// one is found by the others. ReadInitialTables and DecomposeRecords fill m_pathLoss, the dumps
// and ComposeRecord read it, and losses read for frequency selection go to m_goldenPathLoss
// instead. The frequency list has to be in place before the tables are prepared.
constexpr uint8_t kDummyCarkit = 0xFE;
// Result of ReadInitialTables when a carkit key that should be read is absent. The losses that
// were present are stored all the same, which sets this apart from 3, an unreadable file.
constexpr int kPartialTasRead = 4;
constexpr const char* kPathName[2] = {"Rxm", "Rxd"};

std::string Qualified(const char* method) {
    return std::string("QUORCalibrationLibrary::CTasRxCalibrationDataUnit::") + method;
}

// Carkit 3 gives "carkit3". The dump and the read both build the key here and so agree on it.
std::string CarkitKey(uint8_t carkit) {
    return CfgKeyText("carkit%d", static_cast<int>(carkit));
}

}  // namespace

// Uses the unit's own RAT and calibration index, as the read does. The dumps call the other
// overload with the owner that DumpOwner derives from the option.
std::string CTasRxCalibrationDataUnit::TasSection(uint8_t path) const {
    return TasSection(path, SectionOwner{m_ratIndex, m_calIdx});
}

// The suffix sets the TAS section apart from the plain Rx section of the same owner, which a
// non-native unit also reads.
std::string CTasRxCalibrationDataUnit::TasSection(uint8_t path, const SectionOwner& owner) const {
    return RxSection(path, false, owner) + ", TAS";
}

// Path 0 is chosen for either case: it is the TAS section that carries the frequency list.
std::string CTasRxCalibrationDataUnit::CrossRatShareSection(const SectionOwner& owner) const {
    return TasSection(0, owner);
}

// One section is enough for true. ReadInitialTables asks for more: path 0 in any case, path 1 as
// well for native data, and the base section for other units.
bool CTasRxCalibrationDataUnit::IsSectionExist(TIniFile* ini, uint32_t) const {
    return ini != nullptr &&
           (ini->SectionExists(TasSection(0).c_str()) || ini->SectionExists(TasSection(1).c_str()));
}

// The bounds check in front of m_carkitList. Code further down that indexes the list directly
// relies on an earlier pass through here for the same path; with an empty list path 0 already
// fails.
uint8_t CTasRxCalibrationDataUnit::PathCarkit(uint8_t path, const char* method) const {
    if (path >= m_carkitList.size()) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("carkit"),
                   "%s() unit %d has no carkit of path %d", method, m_unitIdx, path);
    }
    return m_carkitList[path];
}

// Gives null for a carkit that is to be handled and otherwise the word for the log, so callers use
// the result as test and as text. With default carkit 1, carkit 1 gives "default", 254 gives
// "dummy" and 3 gives null. If the default itself is 254, the answer is "default", because that
// test comes first.
const char* CTasRxCalibrationDataUnit::SkippedCarkit(uint8_t path, uint8_t carkit,
                                                     const char* method) const {
    const std::optional<uint8_t> fallback = Sources().GetDefaultCarkit(path == 1, m_verifyIdx);
    if (!fallback) {
        // Without a known default the carkit cannot be judged, so this is a failure and not a null
        // result, which would mean that the carkit may be written.
        FailLogged(3000, method, "%s() Failed to get default carkit, m_calIdx = %d", method,
                   m_calIdx);
    }
    if (carkit == *fallback) {
        return "default";
    }
    return carkit == kDummyCarkit ? "dummy" : nullptr;
}

// Turns the first TAS step of the attribute into a gain step, whose nvIdx is the key of the loss
// in the tables. Reading, writing, composing and decomposing must all get it here; with another
// step the stored values would not be found. An attribute without steps fails before steps[0] is
// touched.
ScGainStep CTasRxCalibrationDataUnit::TasGain(uint8_t path, uint16_t attrIdx,
                                              const char* method) const {
    const std::vector<TasRxStep> steps = Sources().GetTasRxStepList(attrIdx);
    if (steps.empty()) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("tasRxStep"),
                   "%s() the Rx attribute %d of m_calIdx = %d has no TAS step", method, attrIdx,
                   m_calIdx);
    }
    return Sources().GetScGainByStep(false, steps[0].rxPowerMode, steps[0].step, attrIdx,
                                     path == 0);
}

// Writes the losses of the path's carkit as a single key, value i for frequency i. A list longer
// than kRxCarkitFrequencies is cut to that size.
void CTasRxCalibrationDataUnit::WriteTasPathLossToFile(TIniFile* ini, const std::string& section,
                                                       const RxPathLossTable& table,
                                                       uint8_t path) const {
    const std::string name = Qualified("WritePathLossTableToFileV9");
    const uint8_t carkit = PathCarkit(path, name.c_str());
    const ScGainStep gain = TasGain(path, AttributeIndex(name.c_str()), name.c_str());
    std::vector<int16_t> values;
    for (size_t i = 0; i < std::min(kRxCarkitFrequencies, m_freqKhzList.size()); ++i) {
        // The 0 selects the list that holds the TAS losses, whatever power mode the step has. The
        // Set and Get calls of this class all pass the same 0, so changing one of them alone would
        // separate stored from read values.
        const std::optional<ScPathLossEntryV9> entry =
            GetScPathLossDataPtrV9(table, 0, static_cast<uint8_t>(i), gain.nvIdx, carkit);
        // A position without an entry is written as 0, so in the file it cannot be told from a
        // loss of 0.
        values.push_back(entry ? entry->pathLoss : 0);
    }
    WritePathLossKey(ini, section, CarkitKey(carkit), values, name, kRxCarkitFrequencies);
}

// Writes the RXM section, including support number and frequency list even when the carkit itself
// is skipped, because a later read needs the section and its frequencies in that case too. Owner
// and section name follow the option, so they need not be those of the unit itself.
void CTasRxCalibrationDataUnit::DumpTasRxmCalDataToFile(TIniFile* ini, uint32_t option) const {
    const std::string name = Qualified("DumpTasRxmCalDataToFile");
    const SectionOwner owner = DumpOwner(option, name);
    const uint8_t carkit = PathCarkit(0, name.c_str());
    const char* skipped = SkippedCarkit(0, carkit, name.c_str());
    const std::string section = TasSection(0, owner);
    Log(m_logHandle, "Write TAS RXM section [%s] carkit [%d] start", section.c_str(), carkit);
    rx_file::WriteKey(ini, section, "Carkit support number", std::to_string(m_carkitSupportNum),
                      name);
    LogDumpUnitLine(name.c_str(), owner);
    WriteFrequencyToFile(ini, section.c_str(), rx_file::kFrequencyKey);
    if (skipped) {
        Log(m_logHandle,
            std::string(skipped) == "default" ? "%s() Avoid to write Rxm default carkit %d"
                                              : "%s() Avoid to write Rxm dummy carkit %d",
            name.c_str(), carkit);
    } else if (!m_nativeData || m_isLoaded) {
        // A native unit that has not been loaded writes no carkit key, though its section exists.
        // Reading such a section back as native data gives the partial result 4 if the carkit is
        // not a skipped one.
        WriteTasPathLossToFile(ini, section, m_pathLoss[0], 0);
    }
    Log(m_logHandle, "Write TAS RXM section [%s] carkit [%d] end", section.c_str(), carkit);
}

// Works like the RXM dump but writes no frequency list. Its values follow the list in the RXM
// section, the one ReadInitialTables uses for both paths.
void CTasRxCalibrationDataUnit::DumpTasRxdCalDataToFile(TIniFile* ini, uint32_t option) const {
    const std::string name = Qualified("DumpTasRxdCalDataToFile");
    const SectionOwner owner = DumpOwner(option, name);
    const uint8_t carkit = PathCarkit(1, name.c_str());
    const char* skipped = SkippedCarkit(1, carkit, name.c_str());
    const std::string section = TasSection(1, owner);
    Log(m_logHandle, "Write TAS RXD section [%s] carkit [%d] start", section.c_str(), carkit);
    rx_file::WriteKey(ini, section, "Carkit support number", std::to_string(m_carkitSupportNum),
                      name);
    LogDumpUnitLine(name.c_str(), owner);
    if (skipped) {
        // The word is compared as text, not by address, since equal string literals need not share
        // one. It chooses between two complete messages.
        Log(m_logHandle,
            std::string(skipped) == "default" ? "%s() Avoid to write Rxd default carkit %d"
                                              : "%s() Avoid to write Rxd dummy carkit %d",
            name.c_str(), carkit);
    } else if (!m_nativeData || m_isLoaded) {
        WriteTasPathLossToFile(ini, section, m_pathLoss[1], 1);
    }
    Log(m_logHandle, "Write TAS RXD section [%s] carkit [%d] end", section.c_str(), carkit);
}

// A dump that OpensDump turns down is reported as true. The RXM section goes first; if a status is
// thrown after that, it is stored in m_status and passed on, while what was written stays in the
// file object.
bool CTasRxCalibrationDataUnit::DumpCalibrationData2File(TIniFile* ini, uint32_t option, uint8_t) {
    try {
        if (!OpensDump(ini, Qualified("DumpCalibrationData2File"))) {
            return true;
        }
        DumpTasRxmCalDataToFile(ini, option);
        DumpTasRxdCalDataToFile(ini, option);
        return true;
    } catch (const CQuorErrorStatus& status) {
        m_status = status;
        throw;
    }
}

// A native unit reads frequencies and losses from the TAS sections alone. Another unit starts from
// the base section, compares the frequency lists, and reads losses just when frequency selection
// is on. Returns 0 when done, 1 for frequencies that do not fit, 2 for a missing section or an
// unreadable base list, 3 for other unreadable data and 4 when a carkit key is absent.
int CTasRxCalibrationDataUnit::ReadInitialTables(TIniFile* ini, uint32_t) {
    const std::string name = Qualified("ReadInitialDataFromFile");
    try {
        Log(m_logHandle, "%s() %s Band: %d, Cal index: %d, Unit index: %d", name.c_str(), RatName(),
            m_band, m_calIdx, m_unitIdx);
        if (ini == nullptr) {
            FailLogged(3000, ErrorDetailNullPointer("ini"), "%s() no calibration-data file",
                       name.c_str());
        }
        const std::string base = RxSection(0, false);
        const std::string tas[2] = {TasSection(0), TasSection(1)};
        Log(m_logHandle, "Read base section [%s] ", base.c_str());
        for (const std::string& section : tas) {
            Log(m_logHandle, "Read tas section [%s] ", section.c_str());
        }
        // Shared by the checks of the base section and both TAS sections: logs the name, stores
        // status 2000 and hands back the 2 that the caller returns.
        const auto missing = [&](const std::string& section) {
            LogError(m_logHandle, "Section [%s] not exist in INI file !", section.c_str());
            m_status.SetError(2000, ErrorDetailSection(section.c_str()).c_str());
            return 2;
        };
        if (!m_nativeData) {
            if (!ini->SectionExists(base.c_str())) {
                return missing(base);
            }
            if (!ReadDlFrequencyFromFile(ini, base, 0)) {
                return 2;
            }
        }
        if (!ini->SectionExists(tas[0].c_str())) {
            return missing(tas[0]);
        }
        // The RXD section is demanded of native data alone. For another unit its absence does not
        // stop the read at this point.
        if (m_nativeData && !ini->SectionExists(tas[1].c_str())) {
            return missing(tas[1]);
        }
        // Kept because the next read puts the TAS list into m_freqKhzList, and the two have to be
        // compared afterwards.
        const std::vector<uint32_t> baseList = m_freqKhzList;
        if (!ReadDlFrequencyFromFile(ini, tas[0], 0)) {
            return 3;
        }
        if (!m_nativeData) {
            // A list of another length differs as well: no position is read past either list.
            if (m_freqKhzList != baseList) {
                LogError(m_logHandle, "Frequency different between section [%s] and section [%s]",
                         base.c_str(), tas[0].c_str());
                m_status.SetError(2002, ErrorDetailSection(tas[0].c_str()).c_str());
                return 1;
            }
            // The lists are equal by now, so this one test covers both. A list as long as
            // m_freqSlotCount still passes.
            if (m_freqKhzList.size() > m_freqSlotCount) {
                LogError(m_logHandle, "Frequency count in section [%s] exceeds the count limit: %d",
                         tas[0].c_str(), static_cast<int>(m_freqSlotCount));
                m_status.SetError(2002, ErrorDetailSection(tas[0].c_str()).c_str());
                return 1;
            }
        }
        if (!TellRouteFrequencies(name)) {
            return 1;
        }
        // Temperature offsets come from the base section, which a native unit does not look for;
        // such a unit leaves them as they are.
        if (!m_nativeData && !ReadTemperatureOffsetFromFile(ini, base)) {
            return 3;
        }
        // Placed after the last change to the frequency list and before the first loss is stored,
        // as in the type-2 unit.
        PreparePathLossTables();
        // This can be true just for a non-native unit, so a loss read below goes to exactly one
        // table: m_pathLoss for native data, m_goldenPathLoss otherwise. If neither case applies,
        // the read ends with the prepared tables and no carkit is looked up.
        const bool golden = !m_nativeData && IsFreqSelectionEnabled();
        if (!m_nativeData && !golden) {
            return 0;
        }
        // Both carkits are settled before a loss is read. A path without a carkit or without a
        // known default thus fails before the first value is stored.
        bool read[2] = {false, false};
        for (uint8_t path = 0; path < 2; ++path) {
            const uint8_t carkit = PathCarkit(path, name.c_str());
            read[path] = SkippedCarkit(path, carkit, name.c_str()) == nullptr;
            if (!read[path]) {
                Log(m_logHandle,
                    path == 0 ? "%s() Avoid to read pathloss of Rxm default or dummy carkit %d"
                              : "%s() Avoid to read pathloss of Rxd default or dummy carkit %d",
                    name.c_str(), carkit);
            }
        }
        const uint16_t attrIdx = Sources().GetAttributeIndex(m_calIdx).value_or(0);
        bool partial = false;
        for (uint8_t path = 0; path < 2; ++path) {
            if (!read[path]) {
                continue;
            }
            // The direct index is within range because the loop above has passed this path through
            // PathCarkit.
            const uint8_t carkit = m_carkitList[path];
            const std::string key = CarkitKey(carkit);
            // An absent key does not end the read. If the RXM key is missing and the RXD key is
            // there, the RXD losses are stored and the result is 4; a skipped carkit does not
            // count as missing.
            if (!ini->KeyExists(tas[path].c_str(), key.c_str())) {
                partial = true;
                continue;
            }
            Log(m_logHandle, path == 0 ? "parseRxM: %s" : "parseRxD: %s", key.c_str());
            const size_t n = std::min(kRxCarkitFrequencies, m_freqKhzList.size());
            const std::optional<std::vector<int16_t>> values =
                ReadPathLossKey(ini, tas[path], key, n, name.c_str());
            const ScGainStep gain = TasGain(path, attrIdx, name.c_str());
            for (size_t i = 0; i < n; ++i) {
                const auto f = static_cast<uint8_t>(i);
                if (m_nativeData) {
                    SetScPathLossV9(&m_pathLoss[path], 0, f, gain, (*values)[i], carkit);
                }
                if (golden) {
                    SetScPathLossV9(&m_goldenPathLoss[path], 0, f, gain, (*values)[i], carkit);
                }
            }
        }
        if (partial) {
            Log(m_logHandle, "partial Tas pathloss");
            return kPartialTasRead;
        }
        return 0;
    } catch (const CQuorErrorStatus& status) {
        LogError(m_logHandle, "%s() %s", name.c_str(), status.GetStatusText());
        if (status.GetCode() == 2002) {
            // A value the file cannot give is an unreadable file, not a failed run.
            m_status = status;
            return 3;
        }
        // Other codes leave as exceptions, and m_status is not changed on this way out.
        throw;
    } catch (const std::exception&) {
        Log(m_logHandle, "CTasRxCalibrationDataUnit::ReadInitialDataFromFile() failed.");
        // Fail must leave by an exception, since no return value follows it.
        Fail(3000, name);
    }
}

// Writes one entry per path into a record of any of the three layouts. Entries of other carkits
// stay as they are, so several units of one calibration index can be composed into the same record
// one after another. For that the caller has to mark unused slots with kRxCarkitFreeSlot before
// the first of them.
template <typename Record>
void CTasRxCalibrationDataUnit::ComposeRecord(Record* record, const char* method) const {
    // The slot count follows the layout of the record type and is fixed at compile time, so the
    // search below fits each of the three records.
    constexpr size_t slots = sizeof(record->entry[0]) / sizeof(record->entry[0][0]);
    for (uint8_t path = 0; path < 2; ++path) {
        const uint8_t carkit = PathCarkit(path, method);
        if (const char* skipped = SkippedCarkit(path, carkit, method)) {
            Log(m_logHandle, "%s() Avoid to write %s %s carkit %d to nvram", method,
                kPathName[path], skipped, carkit);
            continue;
        }
        const uint16_t attribute = AttributeIndex(method);
        const ScGainStep gain = TasGain(path, attribute, method);
        // Serves the log text alone; the losses come from the same list in either mode. front()
        // finds an element because TasGain has already failed for an attribute without steps.
        const bool lpm = Sources().GetTasRxStepList(attribute).front().rxPowerMode != 0;
        MmtstRxCarkitEntry* entry = nullptr;
        // Takes the first slot that holds this carkit or is free. With carkits 5 and 7 in slots 0
        // and 1, carkit 7 reuses slot 1 and carkit 9 gets slot 2. If neither kind is left,
        // composing fails instead of replacing another carkit.
        for (size_t s = 0; s < slots && entry == nullptr; ++s) {
            MmtstRxCarkitEntry& candidate = record->entry[path][s];
            if (candidate.carkit == carkit || candidate.carkit == kRxCarkitFreeSlot) {
                entry = &candidate;
            }
        }
        if (entry == nullptr) {
            FailLogged(3000, method,
                       "%s() Unexpected condition: %s carkit number is larger than "
                       "MMTST_RFFE_CAL_RX_ANT_SWAP_CARKIT_NUM(%d)",
                       method, path == 0 ? "rxm" : "rxd", static_cast<int>(slots));
        }
        entry->carkit = carkit;
        // All positions of the entry are written, so nothing old remains in a reused slot. With 10
        // frequencies positions 10 to 15 become 0 without a message; a gap inside the list becomes
        // 0 as well but is logged.
        for (size_t i = 0; i < kRxCarkitFrequencies; ++i) {
            const std::optional<ScPathLossEntryV9> value =
                i < m_freqKhzList.size()
                    ? GetScPathLossDataPtrV9(m_pathLoss[path], 0, static_cast<uint8_t>(i),
                                             gain.nvIdx, carkit)
                    : std::nullopt;
            if (!value && i < m_freqKhzList.size()) {
                Log(m_logHandle, "%s() data pointer is NULL, %s, %s, freqIdx = %d, nvIdx = %d ",
                    method, path == 0 ? "m_mainPathLoss" : "m_divPathLoss",
                    lpm ? "MMTST_RX_LPM" : "MMTST_RX_HPM", static_cast<int>(i), gain.nvIdx);
            }
            entry->pathLoss[i] = value ? value->pathLoss : 0;
        }
    }
}

// The temporary string lives until the whole call has ended, so the method pointer stays valid
// inside ComposeRecord. The same holds for the calls in the methods below.
void CTasRxCalibrationDataUnit::ComposeTasCalData(MmtstQuorRxCarkitCalData* record) const {
    ComposeRecord(record, Qualified("ComposeTasCalData").c_str());
}

void CTasRxCalibrationDataUnit::ComposeTasCalData(MmtstQuorRxCarkitCalDataV9r* record) const {
    ComposeRecord(record, Qualified("ComposeTasCalData").c_str());
}

// The template body stands in this file, so callers elsewhere reach it through these overloads; a
// further record layout needs one of its own.
void CTasRxCalibrationDataUnit::ComposeTasCalData(MmtstQuorRxCarkitCalDataWexa1* record) const {
    ComposeRecord(record, Qualified("ComposeTasCalData").c_str());
}

// Takes the losses back from consecutive records of one calibration index. False means that the
// first record lacks a wanted carkit, and then losses and frequencies are unchanged. If both
// carkits are skipped the result is true, and the frequency list is still replaced when that was
// asked for.
template <typename Record>
bool CTasRxCalibrationDataUnit::DecomposeRecords(const Record* records, uint32_t count,
                                                 bool frequencies, const char* method) {
    // Stands ahead of the null check without harm, because sizeof does not evaluate its operand.
    constexpr size_t slots = sizeof(records->entry[0]) / sizeof(records->entry[0][0]);
    // At most the 64 frequency positions of the unit's tables.
    if (records == nullptr || count == 0 || count > 4) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("count"),
                   "%s() %u TAS records to decompose, 1 to 4 expected", method, count);
    }
    // Every carkit of the unit is found before anything changes: a carkit the records lack
    // leaves the unit as it was.
    int found[2] = {-1, -1};
    bool complete = true;
    for (uint8_t path = 0; path < 2; ++path) {
        const uint8_t carkit = PathCarkit(path, method);
        // A skipped path keeps found at -1 and leaves complete alone, so it is passed over later
        // and not treated as missing.
        if (const char* skipped = SkippedCarkit(path, carkit, method)) {
            if (std::string(skipped) == "dummy") {
                Log(m_logHandle, "%s() skip decomposing %s dummy carkit %d", method,
                    kPathName[path], carkit);
            }
            continue;
        }
        // The first record alone is searched, and the slot found there is used for the others too.
        // The carkit must therefore sit in the same slot in each record.
        for (size_t s = 0; s < slots && found[path] < 0; ++s) {
            if (records[0].entry[path][s].carkit == carkit) {
                found[path] = static_cast<int>(s);
            }
        }
        if (found[path] < 0) {
            // The loop goes on after this, so two missing carkits are both named in the log before
            // false is returned.
            LogWarning(m_logHandle,
                       "%s() warning: Cannot find carkit(%d) from CID(%d)_Ant(%d) units!", method,
                       carkit, m_calIdx, path);
            complete = false;
        }
    }
    if (!complete) {
        return false;
    }
    const uint16_t attrIdx = AttributeIndex(method);
    for (uint8_t path = 0; path < 2; ++path) {
        if (found[path] < 0) {
            continue;
        }
        const ScGainStep gain = TasGain(path, attrIdx, method);
        for (uint32_t r = 0; r < count; ++r) {
            const MmtstRxCarkitEntry& entry = records[r].entry[path][found[path]];
            for (size_t f = 0; f < kRxCarkitFrequencies; ++f) {
                // Record r covers positions 16r to 16r + 15: r = 2 and f = 5 give 37. The highest,
                // 3 * 16 + 15 = 63, fits the uint8_t. All 16 values of an entry are stored, also
                // those behind the last frequency.
                SetScPathLossV9(&m_pathLoss[path], 0,
                                static_cast<uint8_t>(r * kRxCarkitFrequencies + f), gain,
                                entry.pathLoss[f], m_carkitList[path]);
            }
        }
    }
    // The test has to be if constexpr: for the Wexa1 record the block is not instantiated, so that
    // type need not have a dlFrequencyKhz member.
    if constexpr (!std::is_same_v<Record, MmtstQuorRxCarkitCalDataWexa1>) {
        if (frequencies) {
            m_freqKhzList.clear();
            for (uint32_t r = 0; r < count; ++r) {
                for (const uint32_t frequency : records[r].dlFrequencyKhz) {
                    // A zero ends the frequencies of this record, and the next record is still
                    // read. A full first record and 3 frequencies in the second give 19 entries,
                    // matching loss positions 0 to 18; this match needs every record but the last
                    // to be full.
                    if (frequency == 0) {
                        break;
                    }
                    m_freqKhzList.push_back(frequency);
                }
            }
        }
    }
    return true;
}

bool CTasRxCalibrationDataUnit::DecomposeTasCalData(const MmtstQuorRxCarkitCalData* records,
                                                    uint32_t count) {
    return DecomposeRecords(records, count, true, Qualified("DecomposeTasCalData").c_str());
}

bool CTasRxCalibrationDataUnit::DecomposeTasCalData(const MmtstQuorRxCarkitCalDataV9r* records,
                                                    uint32_t count) {
    return DecomposeRecords(records, count, true, Qualified("DecomposeTasCalData").c_str());
}

// Passes false for the frequencies, so the unit keeps the list it had and the losses are matched
// to that one by position.
bool CTasRxCalibrationDataUnit::DecomposeTasCalDataWexa(
    const MmtstQuorRxCarkitCalDataWexa1* records, uint32_t count) {
    return DecomposeRecords(records, count, false, Qualified("DecomposeTasCalDataWexa").c_str());
}

}  // namespace QUORCalibrationLibrary
