// The configuration of CWcdmaApcClass and its calibration data in INI form: the CFG keys, a
// band's "WCDMA BAND<n> TPC" section read into the Tx DAC record and the PA control levels,
// and written back from them.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/nvram_record_access.h"
#include "items/base/wcdma/wcdma_fhc_config_rows.h"
#include "items/base/wcdma/wcdma_tx_config_rows.h"
#include "items/wcdma/wcdma_apc_class.h"
#include "items/wcdma/wcdma_tx_values.h"
#include "platform/sibling_calls.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {

namespace {

namespace rows = wcdma_tx_rows;

// Each CFG or INI text becomes a fixed-point record field, and the dumps turn the same fields back
// into text that the parsers can read again. ParseCalibrationConfig fills the band limits.
// PopulateInitialValues then loads each used band from the initial-values file into m_txDac and
// m_levels, adds the bytes only the phone knows and writes the phone's NVRAM. WriteCalibrationData
// later dumps the same two records to the result file and then to NVRAM. Offsets and level gains
// are held in steps of 1/32. The three entry points run inside GuardedStep, which gives their
// failures one form.
constexpr size_t kListedSubbands = kWcdmaTxSubbands - 1;  // the 15th entry ends the list
constexpr int32_t kInvalidCfgValue = 1002;
constexpr const char kSingleModeName[] = "PA high mode";

// The mid-channel uplink UARFCN of each band when the CFG names none.
// The TPC table's own line: 24 dBm at index 0 down to -55 dBm at index 79.
std::string DefaultWantedLine() {
    std::string line;
    for (int index = 0; index < kWcdmaTpcIndexes; ++index) {
        line += std::to_string(24 - index) + (index + 1 < kWcdmaTpcIndexes ? "," : "");
    }
    return line;
}

// Splits at commas and strips spaces and tabs round each part. An empty part between two commas is
// kept as "", so later parts hold their positions. Nothing is added after a final comma:
// "3.4,3.5," gives two parts, and an empty text gives none. The supply list that
// DumpPaControlCalibrationData writes ends in a comma and relies on this.
std::vector<std::string> SplitTexts(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    const auto push = [&parts, &part]() {
        const size_t first = part.find_first_not_of(" \t");
        const size_t last = part.find_last_not_of(" \t");
        parts.push_back(first == std::string::npos ? "" : part.substr(first, last - first + 1));
        part.clear();
    };
    for (const char c : text) {
        if (c == ',') {
            push();
        } else {
            part += c;
        }
    }
    // Only a part with characters is pushed here. Blanks after the last comma do count as
    // characters and would add one more "" part.
    if (!part.empty()) {
        push();
    }
    return parts;
}

// Puts commas between the values only, never after the last. The format callback receives the
// whole element, so one helper serves plain numbers and single fields of record entries alike.
template <typename T, typename Format>
std::string JoinValues(const T* values, size_t count, Format&& format) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += format(values[i]);
        if (i + 1 < count) {
            text += ",";
        }
    }
    return text;
}

// Five decimals are enough to write any multiple of 1/32 exactly, since 1/32 is 0.03125. A dumped
// offset therefore parses back to the same stored word; with fewer digits, the truncation on
// reading could lose a step.
std::string DecimalText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5lf", value);
    return text;
}

// Turns a value into steps of 1/32, cutting toward zero: 1.5 gives 48, and -0.05 gives -1.6 and so
// -1. The result has to fit 16 signed bits, which holds for values from -1024 to just under 1024.
int16_t Scaled32(double value) {
    return static_cast<int16_t>(std::trunc(value * 32.0));
}

}  // namespace

// Failures leave here in one of two forms. A status object or a bare status code goes on as it
// came, while any other standard exception is turned into status 3000 with the step's name as
// detail. Exceptions outside these kinds pass through unhandled.
void CWcdmaApcClass::GuardedStep(const char* qualified, const std::function<void()>& step,
                                 OtherFailureLine other) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    try {
        step();
    } catch (const CQuorErrorStatus&) {
        // The text comes from the member m_errorStatus, not from the caught object. Code inside a
        // step must therefore set the member before it throws, as the parsers below do.
        LogError(id, "%s() %s", qualified, m_errorStatus.GetStatusText());
        throw;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
        // A bare code carries no text of its own, so it goes on without a log line.
        throw;
    } catch (const std::exception&) {
        // The member is set before either log line because the second form prints its text, and
        // the same member is then thrown for the callers to catch as a status.
        m_errorStatus.SetError(3000, qualified);
        if (other == OtherFailureLine::kFailed) {
            LogError(id, "%s() failed.", qualified);
        } else {
            LogError(id, "%s() %s", qualified, m_errorStatus.GetStatusText());
        }
        throw m_errorStatus;
    }
}

void CWcdmaApcClass::ParseCalibrationConfig() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    GuardedStep("QUORCalibrationLibrary::CWcdmaApcClass::ParseCalibrationConfig", [&]() {
        Log(id, "CWcdmaApcClass::ParseCalibrationConfig()");
        TIniFile* cfg = Owner().GetCfg();
        ParseWcdmaCalibrationConfig(id, cfg);
        ConfigReader reader(cfg, m_errorStatus);
        m_delta = reader.Real(rows::kDelta);
        // This key gets a reader of its own, built with code 1002, while the other keys share the
        // reader made with the default.
        m_recursiveTimes =
            ConfigReader(cfg, m_errorStatus, kInvalidCfgValue).Integer(rows::kRecursiveTimes);
        m_calType = static_cast<uint8_t>(reader.Integer(rows::kCalType));
        m_fetchDelayMs = static_cast<uint16_t>(reader.Integer(rows::kFetchDelay));
        m_approachPoints = reader.Integer(wcdma_fhc_rows::kApproachPoints);
        m_approachDelta = reader.Real(wcdma_fhc_rows::kApproachDelta);
        m_couplerLossCalMode = reader.Integer(wcdma_fhc_rows::kCouplerLossCalMode);
        // Only the exact text "Y" turns the reversed order on; a lower-case "y" or anything else
        // leaves it off.
        m_paModeReverse = reader.Text(wcdma_fhc_rows::kPaModeReverse) == "Y";
        const std::string wantedLine = DefaultWantedLine();
        for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
            // Bands count from 0 in the arrays and from 1 in the key names, so index 0 reads the
            // keys of band 1.
            const std::string name = std::to_string(band + 1);
            const char* n = name.c_str();
            WcdmaTpcBandConfig& config = m_config[band];
            for (int mode = 0; mode < kWcdmaTxPaModes; ++mode) {
                config.gainMax[mode] =
                    static_cast<uint16_t>(reader.Integer(rows::kGainMax[mode], n));
                config.gainMin[mode] =
                    static_cast<uint16_t>(reader.Integer(rows::kGainMin[mode], n));
                // Checked as soon as both limits of a mode are read. Equal limits are accepted and
                // leave a single allowed gain code.
                if (config.gainMax[mode] < config.gainMin[mode]) {
                    reader.Refuse(rows::kGainMax[mode], n, std::to_string(config.gainMax[mode]),
                                  "below the PA gain minimum");
                }
                // A band without its own table gets the default line of 80 values, so the lookup
                // by TPC index has a value for each index from 0 to 79.
                const std::vector<double> wanted = reader.RealListOver(
                    rows::kWanted[mode], n, kWcdmaTpcIndexes, wantedLine.c_str());
                // The copy takes its length from the list, and the array has room for
                // kWcdmaTpcIndexes values, so the list must not be longer than that.
                std::copy(wanted.begin(), wanted.end(), config.wanted[mode]);
            }
            config.detectorGainMax =
                static_cast<uint16_t>(reader.Integer(rows::kDetectorGainMax, n));
            config.detectorGainMin =
                static_cast<uint16_t>(reader.Integer(rows::kDetectorGainMin, n));
            if (config.detectorGainMax < config.detectorGainMin) {
                reader.Refuse(rows::kDetectorGainMax, n, std::to_string(config.detectorGainMax),
                              "below the coupler loss minimum");
            }
            config.subbandOffsetMax = reader.Real(rows::kSubbandOffsetMax, n);
            config.subbandOffsetMin = reader.Real(rows::kSubbandOffsetMin, n);
            config.detectorOffsetMax = reader.Real(rows::kDetectorOffsetMax, n);
            config.detectorOffsetMin = reader.Real(rows::kDetectorOffsetMin, n);
            config.wantedOffset = reader.Real(rows::kWantedOffset, n);
            config.powerPrfDifferenceMax = reader.Real(rows::kPowerPrfDifferenceMax, n);
            config.powerPrfDifferenceMin = reader.Real(rows::kPowerPrfDifferenceMin, n);
            config.midUarfcn = static_cast<uint16_t>(
                reader.Integer(rows::kMidUarfcn, n, rows::kMidUarfcnDefaults[band]));
        }
        m_csvLog = reader.Flag(rows::kCsvLog);
        m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, m_csvLog);
        m_reportManager.PrintReportTypeInformation();
    });
}

// Bands not in use are skipped, so their records stay as they are and nothing is written to the
// phone for them. The load comes before the NVRAM write because the write sends what the load has
// just put into the item's records.
void CWcdmaApcClass::PopulateInitialValues() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    GuardedStep("QUORCalibrationLibrary::CWcdmaApcClass::PopulateInitialValues", [&]() {
        Log(id, "CWcdmaApcClass::PopulateInitialValues()");
        for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
            if (!IsBandUsed(band)) {
                continue;
            }
            LoadBandInitialValues(band, true);
            WriteInitialNvramData(band);
        }
    });
}

// The order matters. The records are cleared first, because both parsers and the carried phone
// bytes are laid on top. The compensation parser goes before the PA control parser because only it
// checks that the file and the band's section exist. Zeroing comes after parsing, or the file's
// offsets would come back.
void CWcdmaApcClass::LoadBandInitialValues(uint32_t band, bool zeroSubbands) {
    // Every try starts from the file again, with nothing left of the last.
    m_txDac[band] = WcdmaTxDacRecord{};
    m_levels[band] = WcdmaPaOctLevelData{};
    ParseCompensationInitialValues(band, nullptr);
    ParsePaControlInitialValues(band, nullptr);
    if (zeroSubbands) {
        ZeroSubbandCompensation(band);
    }
    CarryPhoneTxDacFields(band);
}

// Fills the few fields the initial-values file does not supply from the phone's own record. The
// decoded record is cached per band, so a later try, which starts from a cleared record, can copy
// the fields again without asking the phone.
void CWcdmaApcClass::CarryPhoneTxDacFields(uint32_t band) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    if (!m_phoneTxDacRead[band]) {
        // Set before the phone is asked, so that a phone without the record is asked, and the
        // warning logged, only once for the band.
        m_phoneTxDacRead[band] = true;
        const std::string lid = "NVRAM_EF_UL1_TXDAC_BAND" + std::to_string(band + 1) + "_LID";
        unsigned int length = 0;
        // A phone without the record answers no; the item's own bytes then stand.
        if (!AnsweredCalls().QUOR_NVRAM_GetRecLen_r(static_cast<int>(id), lid.c_str(), &length) ||
            length < sizeof(WcdmaTxDacRecord)) {
            Log(id, "[Warning] %s is not read: the bytes it keeps go to the phone as 0",
                lid.c_str());
        } else {
            // The buffer has the length the phone reports, which may exceed the struct. The raw
            // bytes are not cast to the struct; the decompose call below unpacks them into it.
            std::vector<uint8_t> buffer(length);
            const QUOR_RESULT read = ReadNvramRecord(id, lid.c_str(), 1, buffer.data(), length);
            if (read != 0) {
                PhoneCommandFailed("QUOR_NVRAM_4Bytes_LID_Read_Ex_r", read);
            }
            auto record = std::make_unique<WcdmaTxDacRecord>();
            Calls().QUOR_NVRAM_3G_DeCompose_txdacData_B_r(static_cast<int>(id), record.get(),
                                                          buffer.data(), length);
            m_phoneTxDac[band] = std::move(record);
        }
    }
    // No cached record means there is nothing to carry, and the values already parsed or cleared
    // stay in place.
    if (!m_phoneTxDac[band]) {
        return;
    }
    const WcdmaTxDacRecord& phone = *m_phoneTxDac[band];
    WcdmaTxDacRecord& own = m_txDac[band];
    // Only the kept bytes are taken. Gains, thresholds and UARFCN limits in the phone's record are
    // ignored, so the values from the file win over what an earlier calibration may have left in
    // the phone.
    for (size_t mode = 0; mode < std::size(own.modes); ++mode) {
        std::memcpy(own.modes[mode].keptA, phone.modes[mode].keptA, sizeof own.modes[mode].keptA);
        std::memcpy(own.modes[mode].keptB, phone.modes[mode].keptB, sizeof own.modes[mode].keptB);
    }
    // The parser leaves this word of the detector entries alone, so without the copy it would
    // reach the phone as 0. The same word in the PA mode entries does come from the file and is
    // not touched here.
    for (size_t i = 0; i < kWcdmaTxSubbands; ++i) {
        own.detectorSubbands[i].compensationDac = phone.detectorSubbands[i].compensationDac;
    }
    for (size_t i = 0; i < kWcdmaTxTemperatureEntries; ++i) {
        own.detectorTemperature[i].second = phone.detectorTemperature[i].second;
    }
}

// Each band is dumped to the file before its NVRAM is written. An exception in a dump thus stops
// that band's NVRAM write and all later bands, while bands already finished stay written. The PA
// control dump may also lower DC-DC levels in the shared record, and the NVRAM step comes after
// that.
void CWcdmaApcClass::WriteCalibrationData() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    GuardedStep("QUORCalibrationLibrary::CWcdmaApcClass::WriteCalibrationData", [&]() {
        Log(id, "CWcdmaApcClass::WriteCalibrationData()");
        for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
            if (!IsBandUsed(band)) {
                continue;
            }
            DumpPaControlCalibrationData(band, nullptr);
            DumpCompensationCalibrationData(band, nullptr);
            WriteCalibratedNvramData(band);
        }
    });
}

// Reads the sub-band, temperature and detector tables into the band's Tx DAC record. Lists may be
// shorter than their tables: entries past the end of a list become 0, so nothing from an earlier
// parse remains in the fields it sets.
void CWcdmaApcClass::ParseCompensationInitialValues(uint32_t band, TIniFile* file) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcClass::ParseCompensationInitialValues() Band(%u)", band + 1);
    TIniFile* ini = Owner().GetIni();
    if (file == nullptr) {
        file = ini;
    }
    const std::string section = WcdmaTpcSection(band);
    const char* s = section.c_str();
    // The section is required only in the item's own initial-values file. A different file handed
    // in by the caller skips this test and goes straight to the reader. With no file at all, both
    // pointers are null and the same error is raised.
    if (file == ini && (file == nullptr || !file->SectionExists(s))) {
        LogError(id, "INI Section [%s] not exists!", s);
        m_errorStatus.SetError(2000, ErrorDetailSection(s).c_str());
        throw m_errorStatus;
    }
    ConfigReader reader(file, m_errorStatus);
    WcdmaTxDacRecord& dac = m_txDac[band];
    for (int mode = 0; mode < kWcdmaTxPaModes; ++mode) {
        const char* name = kWcdmaTxPaModeName[mode];
        WcdmaTxPaModeBlock& block = dac.modes[mode];
        const auto maxUarfcn =
            reader.IntegerList(InSection(rows::kSubbandMaxUarfcn, s), name, kListedSubbands);
        const auto offsets =
            reader.RealList(InSection(rows::kSubbandOffsetDb, s), name, kListedSubbands);
        const auto dacs =
            reader.IntegerList(InSection(rows::kSubbandOffsetDac, s), name, kListedSubbands);
        // Runs one entry further than a list may be long, so the last entry gets 0 as its highest
        // UARFCN and ends the table. With three UARFCNs listed, entries 0 to 2 are filled and 3 to
        // 14 are 0.
        for (size_t i = 0; i < kWcdmaTxSubbands; ++i) {
            WcdmaTxSubbandEntry& entry = block.subbands[i];
            entry.maxUarfcn = i < maxUarfcn.size() ? static_cast<uint16_t>(maxUarfcn[i]) : 0;
            entry.compensation = i < offsets.size() ? Scaled32(offsets[i]) : 0;
            entry.compensationDac = i < dacs.size() ? static_cast<int16_t>(dacs[i]) : 0;
        }
        const auto temperatureDb = reader.RealList(InSection(rows::kTemperatureOffsetDb, s), name,
                                                   kWcdmaTxTemperatureEntries);
        const auto temperature = reader.IntegerList(InSection(rows::kTemperatureOffset, s), name,
                                                    kWcdmaTxTemperatureEntries);
        for (size_t i = 0; i < kWcdmaTxTemperatureEntries; ++i) {
            block.temperature[i].compensation =
                i < temperatureDb.size() ? Scaled32(temperatureDb[i]) : 0;
            block.temperature[i].second =
                i < temperature.size() ? static_cast<int16_t>(temperature[i]) : 0;
        }
    }
    dac.detectorThreshold =
        static_cast<uint8_t>(reader.Integer(InSection(rows::kDetectorThreshold, s)));
    dac.detectorSection =
        static_cast<uint8_t>(reader.Integer(InSection(rows::kDetectorSection, s)));
    const auto detectorDac =
        reader.IntegerList(InSection(rows::kDetectorDac, s), nullptr, kWcdmaTxDetectorPoints);
    const auto detectorValue =
        reader.RealList(InSection(rows::kDetectorValue, s), nullptr, kWcdmaTxDetectorPoints);
    for (size_t i = 0; i < kWcdmaTxDetectorPoints; ++i) {
        dac.detectorDac[i] = i < detectorDac.size() ? static_cast<uint16_t>(detectorDac[i]) : 0;
        // This word is unsigned, so it is scaled here and not by Scaled32. A value of 10.5 is
        // stored as 336; values must lie from 0 to just under 2048.
        dac.detectorValue[i] = i < detectorValue.size()
                                   ? static_cast<uint16_t>(std::trunc(detectorValue[i] * 32.0))
                                   : 0;
    }
    const auto detectorMax =
        reader.IntegerList(InSection(rows::kDetectorSubbandMaxUarfcn, s), nullptr, kListedSubbands);
    const auto detectorOffsets =
        reader.RealList(InSection(rows::kDetectorSubbandOffsetDb, s), nullptr, kListedSubbands);
    // Sets the limit and the offset only. The third word of each detector entry is left for
    // CarryPhoneTxDacFields.
    for (size_t i = 0; i < kWcdmaTxSubbands; ++i) {
        WcdmaTxSubbandEntry& entry = dac.detectorSubbands[i];
        entry.maxUarfcn = i < detectorMax.size() ? static_cast<uint16_t>(detectorMax[i]) : 0;
        entry.compensation = i < detectorOffsets.size() ? Scaled32(detectorOffsets[i]) : 0;
    }
    const auto detectorTemperature = reader.RealList(
        InSection(rows::kDetectorTemperatureOffsetDb, s), nullptr, kWcdmaTxTemperatureEntries);
    for (size_t i = 0; i < kWcdmaTxTemperatureEntries; ++i) {
        dac.detectorTemperature[i].compensation =
            i < detectorTemperature.size() ? Scaled32(detectorTemperature[i]) : 0;
    }
}

// Reads the hysteresis and VGA words for every phone, then the PA settings from one of two places:
// the PA mode blocks when the phone lacks eight levels, or the level table when it has them. It
// does not test for the section itself, so LoadBandInitialValues runs the compensation parser
// first.
void CWcdmaApcClass::ParsePaControlInitialValues(uint32_t band, TIniFile* file) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcClass::ParsePaControlInitialValues() Band(%u)", band + 1);
    if (file == nullptr) {
        file = Owner().GetIni();
    }
    const std::string section = WcdmaTpcSection(band);
    const char* s = section.c_str();
    ConfigReader reader(file, m_errorStatus);
    WcdmaTxDacRecord& dac = m_txDac[band];
    for (size_t i = 0; i < 4; ++i) {
        dac.hysteresis[i] =
            static_cast<uint16_t>(reader.Integer(InSection(rows::kHysteresis[i], s)));
    }
    for (int mode = 0; mode < kWcdmaTxPaModes; ++mode) {
        const char* name = kWcdmaTxPaModeName[mode];
        WcdmaTxPaModeBlock& block = dac.modes[mode];
        if (!HasEightLevels()) {
            for (size_t i = 0; i < 2; ++i) {
                dac.dcdcLevel[i] = static_cast<uint16_t>(
                    WcdmaDcdcIndexOfText(reader.Text(InSection(rows::kDcdcLevel[i], s))));
            }
            const ConfigRow level = InSection(rows::kModeDcdcLevel, s);
            // The presence of the key decides what the word means: a DC-DC level when it is there,
            // a plain on/off flag when it is not. The dump picks between the same two keys, so a
            // dumped file leads back to the matching branch.
            if (file != nullptr && file->KeyExists(s, ConfigKeyName(level, name).c_str())) {
                block.dcdcLevel = static_cast<uint16_t>(reader.Integer(level, name));
            } else {
                // Without a level the word is the DC-DC DAC flag: set for the high mode only.
                reader.Integer(InSection(rows::kModeDcdcDac, s), name);
                block.dcdcLevel = mode == 0 ? 1 : 0;
            }
            block.vbiasDac =
                static_cast<uint16_t>(reader.Integer(InSection(rows::kModeVbias, s), name));
            block.vm1 = static_cast<uint8_t>(reader.Integer(InSection(rows::kModeVm1, s), name));
            block.vm2 = static_cast<uint8_t>(reader.Integer(InSection(rows::kModeVm2, s), name));
        }
        // Read with and without eight levels, because the second word of the pair is the mode's
        // coupler loss, which both kinds of phone need.
        const auto vga = reader.IntegerList(InSection(rows::kVgaDac, s), name, kWcdmaTxVgaWords);
        for (size_t i = 0; i < kWcdmaTxVgaWords; ++i) {
            block.vga[i] = i < vga.size() ? static_cast<uint16_t>(vga[i]) : 0;
        }
    }
    // Phones without eight levels have no use for the table, so m_levels keeps whatever it held,
    // which is all zeros after LoadBandInitialValues.
    if (!HasEightLevels()) {
        return;
    }
    WcdmaPaOctLevelData& levels = m_levels[band];
    levels.levelCount = static_cast<uint8_t>(reader.Integer(InSection(rows::kLevelCount, s)));
    const auto phase = reader.RealList(InSection(rows::kPhaseCompensation, s), nullptr, 3);
    // Asked once and used for all three words, so that they are encoded in one format. The dump
    // asks again and has to get the same mode to turn the words back into angles.
    const int phaseMode = PhaseMode();
    for (size_t i = 0; i < 3; ++i) {
        Log(id, "CWcdmaApcClass::GetPhaseComp() mode: %d", phaseMode);
        levels.phaseCompensation[i] =
            WcdmaPhaseWordOfAngle(i < phase.size() ? phase[i] : 0.0, phaseMode);
    }
    const std::vector<std::string> modes =
        SplitTexts(reader.Text(InSection(rows::kLevelPaMode, s)));
    const auto prf = reader.IntegerList(InSection(rows::kLevelPrf, s), nullptr, kWcdmaPaOctLevels);
    const auto vbias =
        reader.IntegerList(InSection(rows::kLevelVbias, s), nullptr, kWcdmaPaOctLevels);
    const auto vm1 = reader.IntegerList(InSection(rows::kLevelVm1, s), nullptr, kWcdmaPaOctLevels);
    const auto vm2 = reader.IntegerList(InSection(rows::kLevelVm2, s), nullptr, kWcdmaPaOctLevels);
    const auto gain = reader.RealList(InSection(rows::kLevelPaGain, s), nullptr, kWcdmaPaOctLevels);
    const bool dcdc = LevelsCarryDcdc();
    std::vector<std::string> supplies;
    if (dcdc) {
        supplies = SplitTexts(reader.Text(InSection(rows::kLevelDc2Dc, s)));
    }
    // The lists hold the levels from the top one down.
    for (size_t i = 0; i < kWcdmaPaOctLevels; ++i) {
        // Turns the list round: the first text goes to level 7 and the eighth to level 0. With
        // "H,H,M,M,L,L,L,L" the third letter, M, lands on level 5.
        WcdmaPaOctLevelEntry& entry = levels.levels[kWcdmaPaOctLevels - 1 - i];
        // A list that is too short counts as high mode for the levels it leaves out. An empty part
        // inside the list is different: it is a text that matches no letter and gives mode 3.
        const std::string letter = i < modes.size() ? modes[i] : "H";
        // Letters are matched exactly, in upper case. Mode 3 marks a level as invalid, and the
        // dump writes it as "X", which reads back as 3.
        entry.paMode = letter == "H" ? 0 : letter == "M" ? 1 : letter == "L" ? 2 : 3;
        entry.prf = static_cast<int8_t>(i < prf.size() ? prf[i] : 0);
        entry.vbias = static_cast<uint16_t>(i < vbias.size() ? vbias[i] : 0);
        entry.vm1 = static_cast<uint8_t>(i < vm1.size() ? vm1[i] : 0);
        entry.vm2 = static_cast<uint8_t>(i < vm2.size() ? vm2[i] : 0);
        // Stored in steps of 1/32, so 50.5 becomes 1616. A missing gain is stored as 0.
        entry.paGain = static_cast<uint16_t>(std::trunc((i < gain.size() ? gain[i] : 0.0) * 32.0));
        entry.dcdcLevel = 0;
        if (dcdc) {
            // Unlike the other lists, this one must name a supply for all eight levels, counting
            // inactive ones. A shorter list stops the parse with 3000 instead of being filled with
            // a default.
            if (i >= supplies.size()) {
                LogError(id, "error parsing at PA OCTLEVEL PMU Level Dc2Dc");
                m_errorStatus.SetError(3000, ErrorDetailNullPointer("str").c_str());
                throw m_errorStatus;
            }
            // The text is looked up in the phone's own supply list, which is fetched on first use,
            // so this parse can talk to the phone.
            entry.dcdcLevel = VpaRegisterOfText(supplies[i]);
        }
    }
}

TIniFile* CWcdmaApcClass::DumpFile(TIniFile* file) const {
    return file != nullptr ? file : Owner().GetCalibrationResult();
}

// Every dumped key goes through here, so each write is checked on its own and a failing file is
// noticed at the first key it refuses. The detail names the section, not the key.
void CWcdmaApcClass::WriteTpcKey(TIniFile* file, uint32_t band, const std::string& key,
                                 const std::string& value) const {
    const std::string section = WcdmaTpcSection(band);
    CheckCalibrationDataWritten(ICalibrationInterface::GetHandleId(),
                                file->WriteString(section.c_str(), key.c_str(), value.c_str()),
                                section.c_str());
}

void CWcdmaApcClass::DumpCompensationCalibrationData(uint32_t band, TIniFile* file) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcClass::DumpCompensationCalibrationData");
    file = DumpFile(file);
    // A run without a result file is not an error: nothing is dumped, and the caller goes on to
    // its NVRAM write.
    if (file == nullptr) {
        return;
    }
    const WcdmaTxDacRecord& dac = m_txDac[band];
    const auto write = [&](const std::string& key, const std::string& value) {
        WriteTpcKey(file, band, key, value);
    };
    const auto uarfcnText = [](const WcdmaTxSubbandEntry& e) {
        return std::to_string(e.maxUarfcn);
    };
    const auto offsetText = [](const WcdmaTxSubbandEntry& e) {
        // Reverses the scaling of the parser: 48 is written as 1.50000 and read back as 48.
        return DecimalText(e.compensation / 32.0);
    };
    const auto temperatureText = [](const WcdmaTxTemperatureEntry& e) {
        return DecimalText(e.compensation / 32.0);
    };
    for (int mode = 0; mode < kWcdmaTxPaModes; ++mode) {
        const char* name = kWcdmaTxPaModeName[mode];
        const WcdmaTxPaModeBlock& block = dac.modes[mode];
        // All 14 places are written even when fewer sub-bands are in use. The unused ones appear
        // as 0, and that first 0 is what ends the list for whoever counts the sub-bands.
        write(ConfigKeyName(rows::kSubbandMaxUarfcn, name),
              JoinValues(block.subbands, kListedSubbands, uarfcnText));
        write(ConfigKeyName(rows::kSubbandOffsetDb, name),
              JoinValues(block.subbands, kListedSubbands, offsetText));
        write(ConfigKeyName(rows::kTemperatureOffsetDb, name),
              JoinValues(block.temperature, kWcdmaTxTemperatureEntries, temperatureText));
    }
    write(rows::kDetectorSubbandMaxUarfcn.key,
          JoinValues(dac.detectorSubbands, kListedSubbands, uarfcnText));
    write(rows::kDetectorSubbandOffsetDb.key,
          JoinValues(dac.detectorSubbands, kListedSubbands, offsetText));
}

// Writes the band's thresholds and PA settings under the keys that ParsePaControlInitialValues
// reads. The record is not const here, because a DC-DC level outside the table is corrected in the
// record itself and not just in the text.
void CWcdmaApcClass::DumpPaControlCalibrationData(uint32_t band, TIniFile* file) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcClass::DumpPaControlCalibrationData");
    file = DumpFile(file);
    if (file == nullptr) {
        return;
    }
    WcdmaTxDacRecord& dac = m_txDac[band];
    const auto write = [&](const std::string& key, const std::string& value) {
        WriteTpcKey(file, band, key, value);
    };
    for (size_t i = 0; i < 4; ++i) {
        write(rows::kHysteresis[i].key, std::to_string(dac.hysteresis[i]));
    }
    const bool eightLevels = HasEightLevels();
    // The phone is asked about the field only when it has no eight levels, since the DC-DC keys of
    // the mode blocks are not written otherwise.
    const bool dcdcField = !eightLevels && IsTxDacDc2DcFieldPresent();
    for (int mode = 0; mode < kWcdmaTxPaModes; ++mode) {
        const char* name = kWcdmaTxPaModeName[mode];
        const WcdmaTxPaModeBlock& block = dac.modes[mode];
        if (!eightLevels) {
            write(ConfigKeyName(dcdcField ? rows::kModeDcdcLevel : rows::kModeDcdcDac, name),
                  std::to_string(block.dcdcLevel));
            write(ConfigKeyName(rows::kModeVbias, name), std::to_string(block.vbiasDac));
            write(ConfigKeyName(rows::kModeVm1, name), std::to_string(block.vm1));
            write(ConfigKeyName(rows::kModeVm2, name), std::to_string(block.vm2));
        }
        // Both words of every mode: the second is the mode's coupler loss, which a re-import
        // must find again.
        char vga[32];
        std::snprintf(vga, sizeof vga, "%3d, %d", block.vga[0], block.vga[1]);
        write(ConfigKeyName(rows::kVgaDac, name), vga);
    }
    if (dcdcField) {
        for (size_t i = 0; i < 2; ++i) {
            // The level selects an entry of a table with kWcdmaDcdcLevels texts, so anything
            // beyond the end is brought down to the last index before the lookup.
            if (dac.dcdcLevel[i] >= kWcdmaDcdcLevels) {
                dac.dcdcLevel[i] = kWcdmaDcdcLevels - 1;
            }
            write(rows::kDcdcLevel[i].key, WcdmaDcdcText(dac.dcdcLevel[i]));
        }
    }
    if (eightLevels) {
        const WcdmaPaOctLevelData& levels = m_levels[band];
        write(rows::kLevelCount.key, std::to_string(levels.levelCount));
        const int phaseMode = PhaseMode();
        int16_t angles[3] = {};
        for (size_t i = 0; i < 3; ++i) {
            Log(id, "CWcdmaApcClass::GetPhaseCompInAngle() mode: %d", phaseMode);
            // A phase word that matches no angle ends the dump with 2002, naming the section and
            // the key. Keys written before this point stay in the file.
            if (!WcdmaAngleOfPhaseWord(levels.phaseCompensation[i], phaseMode, &angles[i])) {
                m_errorStatus.SetError(2002,
                                       ErrorDetailSectionKeyword(WcdmaTpcSection(band).c_str(),
                                                                 rows::kPhaseCompensation.key)
                                           .c_str());
                LogError(id, "%s() %s",
                         "QUORCalibrationLibrary::CWcdmaApcClass::DumpPaControlCalibrationData",
                         m_errorStatus.GetStatusText());
                throw m_errorStatus;
            }
        }
        write(rows::kPhaseCompensation.key,
              JoinValues(angles, 3, [](int16_t a) { return std::to_string(a); }));
        // Level 7 first, as the lists are read.
        WcdmaPaOctLevelEntry top[kWcdmaPaOctLevels];
        // A reversed copy, so that each list below comes out in file order while the record keeps
        // level 0 first.
        for (size_t i = 0; i < kWcdmaPaOctLevels; ++i) {
            top[i] = levels.levels[kWcdmaPaOctLevels - 1 - i];
        }
        // One helper builds all the per-level lists from the same copy, so position i means the
        // same level in each of them.
        const auto list = [&top](auto field) { return JoinValues(top, kWcdmaPaOctLevels, field); };
        write(rows::kLevelPaMode.key, list([](const WcdmaPaOctLevelEntry& e) {
                  static const char* const kLetters[] = {"H", "M", "L"};
                  // The bounds test comes before the lookup, since the letter table has three
                  // entries and an invalid level carries mode 3.
                  return std::string(e.paMode < 3 ? kLetters[e.paMode] : "X");
              }));
        write(rows::kLevelPrf.key,
              list([](const WcdmaPaOctLevelEntry& e) { return std::to_string(e.prf); }));
        if (LevelsCarryDcdc()) {
            std::string supplies;
            for (const WcdmaPaOctLevelEntry& entry : top) {
                // Adds a comma after each text, the last one too. SplitTexts drops the empty rest,
                // so eight supplies read back as eight.
                supplies += VpaTextOfRegister(entry.dcdcLevel) + ",";
            }
            write(rows::kLevelDc2Dc.key, supplies);
        }
        write(rows::kLevelVbias.key,
              list([](const WcdmaPaOctLevelEntry& e) { return std::to_string(e.vbias); }));
        write(rows::kLevelVm1.key,
              list([](const WcdmaPaOctLevelEntry& e) { return std::to_string(e.vm1); }));
        write(rows::kLevelVm2.key,
              list([](const WcdmaPaOctLevelEntry& e) { return std::to_string(e.vm2); }));
        write(rows::kLevelPaGain.key,
              list([](const WcdmaPaOctLevelEntry& e) { return DecimalText(e.paGain / 32.0); }));
    }
    // The two fix-gain keys are written only for a nonzero capability level. The call is virtual,
    // so a derived class can put its own gains there.
    if (GetCapabilityLevel() != 0) {
        DumpPaControlExtraPaGainCalibrationData(file, band);
    }
}

void CWcdmaApcClass::DumpPaControlExtraPaGainCalibrationData(TIniFile* file, uint32_t band) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcClass::DumpPaControlExtraPaGainCalibrationData");
    for (const char* key : {rows::kPga12aGain.key, rows::kPga12bGain.key}) {
        WriteTpcKey(file, band, key, "0");
    }
}

}  // namespace QUORCalibrationLibrary
