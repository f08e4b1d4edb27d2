// The Rx type-2 unit in the calibration-data file: per antenna path one "NCCA" section whose
// keys name each calibrated GBG combination of each GBG path and each calibrated SC
// combination of each SC path by their gain names, 64 values each; the main section also
// holds the calibration index, the RF routes, the frequency list and the temperature offsets.

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "fhc/calibration_data_unit.h"
#include "fhc/rx_attribute.h"
#include "fhc/rx_file_text.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "target/cfg_key_text.h"

namespace QUORCalibrationLibrary {

namespace {

// Moves the two loss tables of a unit between memory and the calibration-data file. Writers and
// readers walk type-2 path, power mode and calibrated combination in the same order and build
// their keys with the same helpers, so a later read finds what a dump wrote. ReadInitialTables
// takes the frequency list first, because its length decides how many positions the tables and
// keys use, then zeroes both tables and, per antenna path, stores a marker value, reads the file
// or leaves the zeros. m_pathLoss[0] belongs to the RX section and m_pathLoss[1] to the RXD
// section.
constexpr uint8_t kT2Paths = 2;
// Largest value an int16_t can hold, 32767. It stands in the table of a bypassed offset path,
// where it can be told from the zeros that PreparePathLossTables leaves.
constexpr int16_t kBypassedPathLoss = 0x7FFF;

std::string Qualified(const char* method) {
    return std::string("QUORCalibrationLibrary::CRxT2CalibrationDataUnit::") + method;
}

// Formats the path number into the start of the key and appends the combination text afterwards,
// so a percent sign in a gain name would not be taken as a conversion. The GBG form with path 1
// and the text "hpm GA,gB,gC" gives "RX srx path1 gbg loss for hpm GA,gB,gC".
std::string PathKey(const char* form, uint8_t t2Path, const std::string& text) {
    return CfgKeyText(form, static_cast<int>(t2Path)) + text;
}

// Both forms take one integer, the type-2 path, and end in a space because the combination text
// follows directly. They are shared by writing and reading: with a changed letter the keys of
// existing files are no longer found.
constexpr const char* kScKey = "RX srx path%d partial on loss for ";
constexpr const char* kGbgKey = "RX srx path%d gbg loss for ";

}  // namespace

// Puts a format string together from RAT and antenna path, then fills in band and calibration
// index, so both prefixes must leave exactly two integers in that order. RAT index 1, band 78,
// index 5 and path 0 give "NR n78 CID5 NCCA RX loss"; another RAT index with band 3 and path 1
// gives "LTE BAND3 CID5 NCCA RXD loss".
std::string CRxT2CalibrationDataUnit::Type2Section(uint8_t path) const {
    const std::string name = std::string(m_ratIndex == 1 ? "NR n%d" : "LTE BAND%d") +
                             " CID%d NCCA " + (path == 0 ? "RX" : "RXD") + " loss";
    return CfgKeyText(name.c_str(), m_band, m_calIdx);
}

// One of the two antenna sections is enough here, while ReadInitialTables insists on both, so true
// does not promise that a read will succeed. A null file counts as having no section.
bool CRxT2CalibrationDataUnit::IsSectionExist(TIniFile* ini, uint32_t) const {
    return ini != nullptr && (ini->SectionExists(Type2Section(0).c_str()) ||
                              ini->SectionExists(Type2Section(1).c_str()));
}

// Lists the calibrated GBG combinations of one power mode, e outermost and i1 innermost. An entry
// joins the gain indices, which address the table, to the text that names the combination in a
// file key. The defaults, the writer and the reader all take their combinations from here, so they
// agree on the set.
std::vector<CRxT2CalibrationDataUnit::GbgCombinationKey>
CRxT2CalibrationDataUnit::GbgCombinationKeys(uint8_t powerMode) const {
    std::vector<GbgCombinationKey> keys;
    for (uint8_t e = 0; e < kMmrfRxGbgElnas; ++e) {
        for (uint8_t i0 = 0; i0 < kMmrfRxIlnas; ++i0) {
            for (uint8_t i1 = 0; i1 < kMmrfRxIlnas; ++i1) {
                if (!Sources().IsGbgGainCalibrated(IsRxOffsetCalData(), powerMode, e, i0, i1)) {
                    continue;
                }
                // The naming holds three indices, not text. GbgGainNameV8 turns them into strings
                // and gives false when there is no name for them; the failure then stops the
                // listing, since a key cannot be formed without all three names.
                const std::array<uint8_t, 3> naming =
                    Sources().GetGbgGainNaming(powerMode, e, i0, i1);
                std::string names[3];
                if (!GbgGainNameV8(naming[0], naming[1], naming[2], &names[0], &names[1],
                                   &names[2])) {
                    FailLogged(3000,
                               ErrorDetailIndexOutOfRange(
                                   "elnaGainNameIdx or ilnaP0GainNameIdx or ilnaP1GainNameIdx"),
                               "%s() elnaGainNameIdx = %d, ilnaP0GainNameIdx = %d, "
                               "ilnaP1GainNameIdx = %d has no name",
                               Qualified("GbgCombinationKeys").c_str(), naming[0], naming[1],
                               naming[2]);
                }
                // Mode 0 is spelled hpm, another mode lpm. Names A, B and C in mode 0 give "hpm
                // GA,gB,gC", with a capital G before the first name and a small g before the other
                // two.
                keys.push_back(
                    {GbgGainStep{e, i0, i1}, std::string(powerMode == 0 ? "hpm" : "lpm") + " G" +
                                                 names[0] + ",g" + names[1] + ",g" + names[2]});
            }
        }
    }
    return keys;
}

// Replaces both tables with fresh ones and enters a zero for each gain combination, calibrated or
// not, so nothing of an earlier read survives. It has to run after the frequency list is set; with
// an empty list the tables stay empty.
void CRxT2CalibrationDataUnit::PreparePathLossTables() {
    for (RxT2PathLossTable& table : m_pathLoss) {
        table = RxT2PathLossTable{};
        // Positions beyond what a file key can hold get no entry: with 70 frequencies and 64
        // values a key, f ends at 63. The second bound also keeps the uint8_t counter from
        // wrapping on a long list.
        for (uint8_t f = 0; f < m_freqKhzList.size() && f < rx_file::kFileFrequencies; ++f) {
            for (uint8_t mode = 0; mode < kRxPowerModeCount; ++mode) {
                for (uint8_t p = 0; p < kT2Paths; ++p) {
                    for (uint8_t e = 0; e < kMmrfRxScElnas; ++e) {
                        for (uint8_t i = 0; i < kMmrfRxIlnas; ++i) {
                            table.sc[{mode, f, p, e, i}] = 0;
                        }
                    }
                    for (uint8_t e = 0; e < kMmrfRxGbgElnas; ++e) {
                        for (uint8_t i0 = 0; i0 < kMmrfRxIlnas; ++i0) {
                            for (uint8_t i1 = 0; i1 < kMmrfRxIlnas; ++i1) {
                                // FillBaseGbgPathLoss searches the map with this same index order:
                                // mode, frequency position, path, e, i0, i1. A swap on one side
                                // would give the loss of another combination, or miss the entry
                                // and send 0.
                                table.gbg[{mode, f, p, e, i0, i1}] = 0;
                            }
                        }
                    }
                }
            }
        }
    }
}

// Stores one value at each used frequency position of the calibrated SC combinations, for both
// type-2 paths and both power modes. Uncalibrated combinations keep their zero, so
// PreparePathLossTables must come before it; run afterwards, it would wipe the values again.
void CRxT2CalibrationDataUnit::SetScDefaultDataInCal(RxT2PathLossTable* table,
                                                     int16_t value) const {
    Log(m_logHandle, "%s() pathLossValue=%d", Qualified("SetScDefaultDataInCal").c_str(), value);
    // The GBG defaults, the writers and the readers cap their loops in the same way, so tables and
    // keys cover the same positions. With 20 frequencies n is 20; a list longer than a key is cut
    // to the key's size.
    const size_t n = std::min(rx_file::kFileFrequencies, m_freqKhzList.size());
    for (uint8_t p = 0; p < kT2Paths; ++p) {
        for (uint8_t mode = 0; mode < kRxPowerModeCount; ++mode) {
            for (uint8_t e = 0; e < kMmrfRxScElnas; ++e) {
                for (uint8_t i = 0; i < kMmrfRxIlnas; ++i) {
                    if (!Sources().IsScGainCalibrated(IsRxOffsetCalData(), mode, e, i, 0)) {
                        continue;
                    }
                    for (size_t f = 0; f < n; ++f) {
                        SetScPathLoss(table, mode, static_cast<uint8_t>(f), p, e, i, value);
                    }
                }
            }
        }
    }
}

// GBG counterpart of SetScDefaultDataInCal. It takes the combinations from GbgCombinationKeys,
// which also resolves the gain names, so a calibrated combination without a name makes this fail
// although no key is written.
void CRxT2CalibrationDataUnit::SetGbgDefaultDataInCal(RxT2PathLossTable* table,
                                                      int16_t value) const {
    Log(m_logHandle, "%s() pathLossValue=%d", Qualified("SetGbgDefaultDataInCal").c_str(), value);
    const size_t n = std::min(rx_file::kFileFrequencies, m_freqKhzList.size());
    for (uint8_t p = 0; p < kT2Paths; ++p) {
        for (uint8_t mode = 0; mode < kRxPowerModeCount; ++mode) {
            for (const GbgCombinationKey& key : GbgCombinationKeys(mode)) {
                for (size_t f = 0; f < n; ++f) {
                    SetGbgPathLoss(table, mode, static_cast<uint8_t>(f), p, key.gain.eLna,
                                   key.gain.i0Lna, key.gain.i1Lna, value);
                }
            }
        }
    }
}

// Writes one key per type-2 path, power mode and calibrated SC combination, with value i belonging
// to entry i of the frequency list. The key size handed on is the fixed kFileFrequencies, not the
// n values gathered here.
void CRxT2CalibrationDataUnit::WriteScPathLossTableToFile(TIniFile* ini, const std::string& section,
                                                          const RxT2PathLossTable& table) const {
    const std::string name = Qualified("WriteScPathLossTableToFile");
    Log(m_logHandle, "%s() [%s]", name.c_str(), section.c_str());
    const size_t n = std::min(rx_file::kFileFrequencies, m_freqKhzList.size());
    for (uint8_t p = 0; p < kT2Paths; ++p) {
        for (uint8_t mode = 0; mode < kRxPowerModeCount; ++mode) {
            for (const ScCombinationKey& key : ScCombinationKeys(mode)) {
                std::vector<int16_t> values;
                for (size_t i = 0; i < n; ++i) {
                    values.push_back(
                        GetScPathLoss(table, mode, static_cast<uint8_t>(i), p, key.eLna, key.iLna));
                }
                WritePathLossKey(ini, section, PathKey(kScKey, p, key.text), values, name,
                                 rx_file::kFileFrequencies);
            }
        }
    }
}

// Same walk as the SC writer, with three gain indices instead of two. ReadGbgPathLossTableToFile
// rebuilds each key from the same form and text, so the two must be changed together.
void CRxT2CalibrationDataUnit::WriteGbgPathLossTableToFile(TIniFile* ini,
                                                           const std::string& section,
                                                           const RxT2PathLossTable& table) const {
    const std::string name = Qualified("WriteGbgPathLossTableToFile");
    Log(m_logHandle, "%s() [%s]", name.c_str(), section.c_str());
    const size_t n = std::min(rx_file::kFileFrequencies, m_freqKhzList.size());
    for (uint8_t p = 0; p < kT2Paths; ++p) {
        for (uint8_t mode = 0; mode < kRxPowerModeCount; ++mode) {
            for (const GbgCombinationKey& key : GbgCombinationKeys(mode)) {
                std::vector<int16_t> values;
                for (size_t i = 0; i < n; ++i) {
                    values.push_back(GetGbgPathLoss(table, mode, static_cast<uint8_t>(i), p,
                                                    key.gain.eLna, key.gain.i0Lna, key.gain.i1Lna));
                }
                WritePathLossKey(ini, section, PathKey(kGbgKey, p, key.text), values, name,
                                 rx_file::kFileFrequencies);
            }
        }
    }
}

// Reads the SC losses of one antenna section into the table. The first key that gives no values
// ends the read with false, but the values of the keys before it are already stored, so the table
// is not to be used after false. A CQuorErrorStatus is logged and becomes false too, which
// ReadInitialTables answers with 3.
bool CRxT2CalibrationDataUnit::ReadScPathLossTableToFile(TIniFile* ini, const std::string& section,
                                                         RxT2PathLossTable* table) {
    const std::string name = Qualified("ReadScPathLossTableToFile");
    Log(m_logHandle, "%s() [%s]", name.c_str(), section.c_str());
    try {
        const size_t n = std::min(rx_file::kFileFrequencies, m_freqKhzList.size());
        for (uint8_t p = 0; p < kT2Paths; ++p) {
            for (uint8_t mode = 0; mode < kRxPowerModeCount; ++mode) {
                for (const ScCombinationKey& key : ScCombinationKeys(mode)) {
                    // The loop below takes n values without looking at the size, so it relies on
                    // ReadPathLossKey giving at least the n asked for whenever it gives a result.
                    const std::optional<std::vector<int16_t>> values = ReadPathLossKey(
                        ini, section, PathKey(kScKey, p, key.text), n, name.c_str());
                    if (!values) {
                        return false;
                    }
                    for (size_t i = 0; i < n; ++i) {
                        SetScPathLoss(table, mode, static_cast<uint8_t>(i), p, key.eLna, key.iLna,
                                      (*values)[i]);
                    }
                }
            }
        }
        return true;
    } catch (const CQuorErrorStatus& status) {
        LogError(m_logHandle, "%s() %s", name.c_str(), status.GetStatusText());
        return false;
    }
}

// Reads the GBG losses with the same rules as the SC reader, including the half-filled table after
// false. GbgCombinationKeys is called inside the try block, so a CQuorErrorStatus raised while the
// names are resolved also ends as false.
bool CRxT2CalibrationDataUnit::ReadGbgPathLossTableToFile(TIniFile* ini, const std::string& section,
                                                          RxT2PathLossTable* table) {
    const std::string name = Qualified("ReadGbgPathLossTableToFile");
    Log(m_logHandle, "%s() [%s]", name.c_str(), section.c_str());
    try {
        const size_t n = std::min(rx_file::kFileFrequencies, m_freqKhzList.size());
        for (uint8_t p = 0; p < kT2Paths; ++p) {
            for (uint8_t mode = 0; mode < kRxPowerModeCount; ++mode) {
                for (const GbgCombinationKey& key : GbgCombinationKeys(mode)) {
                    const std::optional<std::vector<int16_t>> values = ReadPathLossKey(
                        ini, section, PathKey(kGbgKey, p, key.text), n, name.c_str());
                    if (!values) {
                        return false;
                    }
                    for (size_t i = 0; i < n; ++i) {
                        SetGbgPathLoss(table, mode, static_cast<uint8_t>(i), p, key.gain.eLna,
                                       key.gain.i0Lna, key.gain.i1Lna, (*values)[i]);
                    }
                }
            }
        }
        return true;
    } catch (const CQuorErrorStatus& status) {
        LogError(m_logHandle, "%s() %s", name.c_str(), status.GetStatusText());
        return false;
    }
}

// Writes the RX section from m_pathLoss[0]. The frequency list and the temperature offsets go here
// and not into the RXD section; ReadInitialTables takes both from this section, so they cannot be
// moved on one side alone.
void CRxT2CalibrationDataUnit::DumpRxmCalDataToFile(TIniFile* ini) const {
    const std::string name = Qualified("DumpRxmCalDataToFile");
    const std::string section = Type2Section(0);
    Log(m_logHandle, "Write RX Type2 RXM section [%s] start", section.c_str());
    LogDumpUnitLine(name.c_str(), SectionOwner{m_ratIndex, m_calIdx});
    rx_file::WriteKey(ini, section, "Calibration Idx", std::to_string(m_calIdx), name);
    WriteSelfKUsedKeyToFile(ini, section, name.c_str());
    WriteFrequencyToFile(ini, section.c_str(), rx_file::kFrequencyKey);
    WriteGbgPathLossTableToFile(ini, section, m_pathLoss[0]);
    WriteScPathLossTableToFile(ini, section, m_pathLoss[0]);
    WriteTemperatureOffsetToFile(ini, section);
    Log(m_logHandle, "Write RX Type2 RXM section [%s] end", section.c_str());
}

// Writes the RXD section from m_pathLoss[1]. It carries no frequencies of its own: value i of a
// key belongs to frequency i of the RX section, so both sections have to come from the same state
// of the unit.
void CRxT2CalibrationDataUnit::DumpRxdCalDataToFile(TIniFile* ini) const {
    const std::string name = Qualified("DumpRxdCalDataToFile");
    const std::string section = Type2Section(1);
    Log(m_logHandle, "Write RX Type2 RXD section [%s] start", section.c_str());
    LogDumpUnitLine(name.c_str(), SectionOwner{m_ratIndex, m_calIdx});
    rx_file::WriteKey(ini, section, "Calibration Idx", std::to_string(m_calIdx), name);
    WriteGbgPathLossTableToFile(ini, section, m_pathLoss[1]);
    WriteScPathLossTableToFile(ini, section, m_pathLoss[1]);
    Log(m_logHandle, "Write RX Type2 RXD section [%s] end", section.c_str());
}

// A dump that OpensDump turns down counts as success. An error status is kept in m_status before
// it is thrown on, so the unit still holds it after the caller has caught the exception. The RX
// section is written first and stays in the file object if the RXD section then fails.
bool CRxT2CalibrationDataUnit::DumpCalibrationData2File(TIniFile* ini, uint32_t, uint8_t) {
    try {
        if (!OpensDump(ini, Qualified("DumpCalibrationData2File"))) {
            return true;
        }
        DumpRxmCalDataToFile(ini);
        DumpRxdCalDataToFile(ini);
        return true;
    } catch (const CQuorErrorStatus& status) {
        m_status = status;
        throw;
    }
}

// The two unnamed arguments have no influence on what a type-2 unit reads.
int CRxT2CalibrationDataUnit::ReadInitialDataFromFile(TIniFile* ini, uint32_t, uint8_t) {
    return ReadInitialTables(ini);
}

// Returns 0 on success, 1 when TellRouteFrequencies refuses, 2 when a section is missing, and 3
// when frequencies, temperature offsets or losses cannot be read. Other failures leave as
// exceptions, so a caller has to handle both ways.
int CRxT2CalibrationDataUnit::ReadInitialTables(TIniFile* ini) {
    const std::string name = Qualified("ReadInitialDataFromFile");
    try {
        Log(m_logHandle, "%s() %s Band: %d, Cal index: %d", name.c_str(), RatName(), m_band,
            m_calIdx);
        if (ini == nullptr) {
            FailLogged(3000, ErrorDetailNullPointer("ini"), "%s() no calibration-data file",
                       name.c_str());
        }
        const std::string sections[2] = {Type2Section(0), Type2Section(1)};
        for (const std::string& section : sections) {
            Log(m_logHandle, "Read Section [%s] ", section.c_str());
        }
        // Both sections are looked for before a value is read, so a file that lacks one of them
        // changes nothing in the unit but its status.
        for (const std::string& section : sections) {
            if (!ini->SectionExists(section.c_str())) {
                LogError(m_logHandle, "Section [%s] not exist in INI file !", section.c_str());
                m_status.SetError(2000, ErrorDetailSection(section.c_str()).c_str());
                return 2;
            }
        }
        // The frequency list stands in the RX section alone. PreparePathLossTables and the loss
        // readers take their position count from it, so this step has to stay ahead of them.
        if (!ReadDlFrequencyFromFile(ini, sections[0], 0)) {
            return 3;
        }
        if (!TellRouteFrequencies(name)) {
            return 1;
        }
        if (!ReadTemperatureOffsetFromFile(ini, sections[0])) {
            return 3;
        }
        // Runs between the frequency list and the first loss. A path that the loop below passes
        // over therefore ends with zeros, not with losses of an earlier read.
        PreparePathLossTables();
        const bool bypassed[2] = {m_bypassRxmCal, m_bypassRxdCal};
        for (uint8_t path = 0; path < 2; ++path) {
            // Offset losses are not read from the file. A bypassed path gets the marker in its
            // calibrated combinations, the other path stays zero: with m_bypassRxmCal set and
            // m_bypassRxdCal clear, m_pathLoss[0] holds 32767 there and m_pathLoss[1] holds 0.
            if (IsRxOffsetCalData()) {
                if (bypassed[path]) {
                    LogOffsetRouteBypass(name, path);
                    SetScDefaultDataInCal(&m_pathLoss[path], kBypassedPathLoss);
                    SetGbgDefaultDataInCal(&m_pathLoss[path], kBypassedPathLoss);
                }
                continue;
            }
            // A base path takes its losses from the file when it is bypassed or the unit holds
            // native data. In the remaining case the table stays zero.
            if (!bypassed[path] && !m_nativeData) {
                continue;
            }
            LogBaseRouteBypass(name, path);
            // SC losses are read before GBG losses, and the GBG read does not start when the SC
            // read fails.
            if (!ReadScPathLossTableToFile(ini, sections[path], &m_pathLoss[path]) ||
                !ReadGbgPathLossTableToFile(ini, sections[path], &m_pathLoss[path])) {
                return 3;
            }
        }
        return 0;
    } catch (const CQuorErrorStatus& status) {
        LogError(m_logHandle, "%s() %s", name.c_str(), status.GetStatusText());
        throw;
    } catch (const std::exception&) {
        Log(m_logHandle, "%s() failed.", name.c_str());
        // Control must not come back from Fail, since the function has no value to return after
        // it.
        Fail(3000, name);
    }
}

}  // namespace QUORCalibrationLibrary
