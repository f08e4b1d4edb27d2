// CGSMApcClass: the calibration data of the GMSK ramp tables and the TXPC record in INI
// sections (initial values, results, imported and exported files) and their transfers between
// the phone and the item for the calibration-data operator.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_band_tables.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "items/base/gsm/gsm_section_keys.h"
#include "items/base/gsm/gsm_wide_temperature_tables.h"
#include "items/base/nvram_record_access.h"
#include "items/gsm/gsm_apc_class.h"
#include "items/gsm/txpc_record_write.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

// Serves two kinds of data, picked by a mask of 1 for the ramp tables or 2 for the open-loop TXPC
// values, through slots that check, describe, import, export, read and write them. Ramp data lives
// per band in m_txBlocks, and m_importedKeys remembers which values a file really gave. A write to
// the phone first reads the phone's own record, lays the imported values over it and sends the
// merged result, so a partial file changes no more than it names. Phones with the wide-temperature
// capability take a single transfer for all bands, the others one NVRAM record per band.
// m_bandSupport, m_imported and m_bandImported tie the steps together and have to be set before a
// write does anything for a ramp band.
constexpr const char kOpenLoopSection[] = "GMSK Open-Loop TXPC";
constexpr const char kClosedLoopSection[] = "GMSK Closed-Loop TXPC";
constexpr const char kTxpcRecordId[] = "NVRAM_EF_L1_GMSK_TXPC_LID";
constexpr const char kRampItemName[] = "GMSK Level, Ramp";
constexpr const char kTxpcItemName[] = "GMSK, Open loop TXPC";
constexpr uint32_t kMaskRamp = 1;
constexpr uint32_t kMaskTxpc = 2;
constexpr unsigned int kRampReadTimeoutMs = 10000;
constexpr int32_t kDefaultLowestPower = 12;
constexpr double kQ14 = 16384.0;
constexpr size_t kWrittenSubbands = 11;
// Both constants mean "no correction" in their own scale: 0x4000 is 16384, which is 1.0 when
// divided by kQ14, and 0x1000 is 4096, which is 0.0 in the form that stores 8 codes a unit above
// 4096.
constexpr uint16_t kUnityQ14 = 0x4000;
constexpr uint16_t kUnityDbm = 0x1000;
// Used for sub-bands beyond the end of the high-weight list. 0x4000 is 1.0 in Q14; 0x1020 is 4128,
// the same 1.0 in the closed-loop form, 1.0 * 32 + 4096.
constexpr uint16_t kOpenLoopHighWeightDefault = 0x4000;
constexpr uint16_t kClosedLoopHighWeightDefault = 0x1020;

// Indexed by the band number itself, and the loops over it start at kGsmBand850, so entry 0 only
// fills the place before the first band.
constexpr const char* kTxPowerLevelDefault[kGsmBandCount] = {
    "", "196,221,245,270,194,219,251,279,305,329,355,381,408,428,452,452",
    "210,233,258,284,307,239,266,292,318,343,370,396,422,466,466,466",
    "150,176,200,228,255,280,204,235,263,291,319,345,371,397,416,441",
    "155,180,205,233,259,283,207,240,268,295,323,349,375,402,422,448"};
// A -1 ends the list for initial values. In the row that starts with 540 the first -1 stands after
// seven entries, so 860 and 885 are not used as initial sub-bands.
constexpr const char* kSubbandMaxArfcnDefault[kGsmBandCount] = {
    "", "140,152,164,177,190,203,215,227,239,251,-1", "17,35,53,71,89,107,124,991,1007,1023,-1",
    "540,580,620,660,700,740,780,-1,860,885,-1", "530,555,580,610,645,680,715,750,780,810,-1"};
constexpr const char kLowBandMidLevelDefault[] = "19,19,19,19,19,19,19,19,19,19,19";
constexpr const char kHighBandMidLevelDefault[] = "15,15,15,15,15,15,15,15,15,15,15";
constexpr const char kWeightDefault[] = "1,1,1,1,1,1,1,1,1,1,1,";
constexpr const char kTxpcDefault[] =
    "800,900,1000,1100,1200,1300,1400,1500,1600,1700,1800,1900,2000,2100,2200,2300,";
constexpr const char kTxpcTemperatureDefault[] = "100,200,300,400,500,600,700,800,";

// Bits of the single keys an import found.
constexpr unsigned kKeyDcOffset = 0;
constexpr unsigned kKeyLowDcOffset = 1;
constexpr unsigned kKeyLowestPower = 2;
constexpr unsigned kKeyAfcOffset = 3;
constexpr unsigned kKeyBattery = 4;   // nine keys, or 25 on wide-temperature phones
// The bit ranges must not overlap and must stay within 64 bits. The battery keys take bits 4 to 28
// at most (4 + 24), so the 32 profile halves start at 29 and the last one, ramp down of profile
// 15, is bit 60.
constexpr unsigned kKeyProfile = 29;  // ramp up 29 + 2p, ramp down 30 + 2p
constexpr size_t kWideBatteryEntries = 25;
constexpr unsigned int kTxDataTimeoutMs = 5000;

// The mask of slots 11 to 15 is the value of their pointer-sized argument.
uint32_t MaskOf(const void* argument) {
    // The pointer is a carrier for a number and is never dereferenced. Going through uintptr_t
    // first makes the narrowing to 32 bits explicit on 64-bit builds.
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(argument));
}

template <typename T>
std::vector<int64_t> Integers(const T* values, size_t count) {
    // The range constructor widens each element to the 64-bit type that the integer list writer
    // takes.
    return std::vector<int64_t>(values, values + count);
}

// A file value in the 16-bit field: limited to it instead of wrapping.
uint16_t Field16(double value) {
    // The negated comparison sends NaN to 0 as well as zero and negative values, since every
    // comparison with NaN is false.
    if (!(value > 0.0)) {
        return 0;
    }
    // Converting a double beyond the range of the target type is undefined in C++, so the limit
    // comes before the cast. A weight of 4.0 in Q14 would be 65536 and is stored as 65535; below
    // the limit the fraction is cut off, so callers that want rounding add 0.5 themselves.
    return value >= 65535.0 ? 65535 : static_cast<uint16_t>(value);
}

// The battery table sits at the start of the tail, and the AFC offset shares that area at
// kGsmRampAfcOffsetPosition. Callers move values through this pointer with memcpy instead of plain
// assignment, so the code does not rely on the alignment of the tail.
uint16_t* BatteryOf(GsmRampTable* table) {
    return reinterpret_cast<uint16_t*>(table->tail);
}

}  // namespace

// ---- Sections ----

void CGSMApcClass::ReadRampSections(TIniFile* ini, bool import) {
    // Fills the item's ramp tables in one of two modes. An import touches only supported bands
    // whose section is in the file and records what it found; the initial mode runs through all
    // four bands, supported or not, and falls back on defaults. The two modes also differ in
    // weight scales, in rounding and in how the header word is built.
    const uint32_t id = ICalibrationInterface::GetHandleId();
    // Without a file of initial values every key takes its default.
    TIniFile empty;
    if (ini == nullptr) {
        if (import) {
            return;
        }
        // The empty file is a local of the whole function, so the pointer stays valid for all
        // bands.
        ini = &empty;
    }
    // The phone has to be asked before the loop, because the answer decides for each band whether
    // the second offset and the lowest power come from the file.
    if (import) {
        m_twoApcDcOffset = QueryTwoApcDcOffsetSupport();
    }
    const bool closedLoop = HasCapabilityBits(kGgeCapabilityGmskClosedLoop);
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        const char* section = kGsmLevelRampSection[band];
        const bool present = m_bandSupport[band] != 0 && ini->SectionExists(section);
        if (import && !present) {
            continue;
        }
        GsmRampTable& table = m_txBlocks[band];
        ImportedRampKeys& found = m_importedKeys[band];
        // Clears what an earlier import found for this band; a stale bit would make a later write
        // treat a value as given by the current file.
        found = ImportedRampKeys{};
        const GsmSectionKeys keys(section);
        auto has = [ini, &keys](const ConfigRow& row) { return keys.Has(ini, row); };
        auto mark = [&found](unsigned bit, bool present) {
            // The flag is widened to 64 bits before the shift because the bit numbers go beyond
            // 31.
            found.keys |= static_cast<uint64_t>(present) << bit;
        };
        mark(kKeyDcOffset, has(gsm_rows::kApcDcOffset));
        mark(kKeyLowDcOffset, has(gsm_rows::kLowApcDcOffset));
        mark(kKeyLowestPower, has(gsm_rows::kApcLowestPower));
        mark(kKeyAfcOffset, has(gsm_rows::kTxAfcDacOffset));
        // Widened before the shift for the same reason: the 32 profile flags land on bits 29 to
        // 60, and a 32-bit shift by 29 would keep just three of them.
        found.keys |= uint64_t{keys.RampProfilesFound(ini)} << kKeyProfile;
        ConfigReader reader(ini, m_errorStatus);
        const auto row = [&keys](const ConfigRow& r) { return keys.Row(r); };
        if (import) {
            m_apcDcOffset[band] =
                static_cast<uint16_t>(reader.Integer(row(gsm_rows::kApcDcOffset), nullptr, 0));
            if (m_twoApcDcOffset) {
                m_lowApcDcOffset[band] = static_cast<uint16_t>(
                    reader.Integer(row(gsm_rows::kLowApcDcOffset), nullptr, 0));
                m_minimumPower[band] = reader.Integer(row(gsm_rows::kApcLowestPower), nullptr, 0);
            } else {
                // With a single offset the file's lowest power is not read; the band gets a fixed
                // 5 on the low bands and 0 on the others. A later write still keeps the phone's
                // own value in the header word, see KeepPhoneValuesNotImported.
                m_minimumPower[band] = IsGsmLowBand(band) ? 5 : 0;
            }
            table.packed = PackLowestPowerWord(band);
        } else {
            const int32_t lowest =
                reader.Integer(row(gsm_rows::kApcLowestPower), nullptr, kDefaultLowestPower);
            // In this mode the header word holds nothing but the lowest power, 12 when the key is
            // absent. The offset fields stay out of it, the same form RestoreRampTableFromTarget
            // leaves behind.
            table.packed = static_cast<uint32_t>(lowest);
            SetMinimumPower(band, lowest);
            LoadApcDcOffset();
        }
        Log(id, "lowest_power = %d", static_cast<int>(table.packed & 0xFFu));
        const std::vector<int32_t> levelDacs = reader.IntegerList(
            row(gsm_rows::kTxPowerLevels), nullptr, kGsmLevelCount, kTxPowerLevelDefault[band]);
        // A list shorter than the table overwrites only its first places; the later ones keep what
        // the table held before.
        std::copy(levelDacs.begin(), levelDacs.end(), table.levelDac);
        const auto levels = static_cast<int>(levelDacs.size());
        // The list can also come from the default, so its length alone does not prove the file
        // gave it. Without the key the count is 0 and a write keeps all of the phone's level DACs,
        // even though 16 default values were copied here.
        found.levels = has(gsm_rows::kTxPowerLevels) ? levels : 0;
        // The initial table is the start of every level's calibration: each level of the band
        // needs its DAC (an import keeps the phone's for the levels its file leaves out).
        const auto bandLevels = static_cast<size_t>(LevelCount(band));
        if (!import && levelDacs.size() < bandLevels) {
            reader.Refuse(
                row(gsm_rows::kTxPowerLevels), nullptr,
                reader.Raw(row(gsm_rows::kTxPowerLevels), nullptr, kTxPowerLevelDefault[band]),
                "fewer entries than the band's " + std::to_string(bandLevels) + " levels");
        }
        static_assert(sizeof table.ramp == kRampProfileBytes, "the ramp area is the profiles");
        keys.ReadRampProfiles(reader, table.ramp, true);
        int32_t maxArfcn[kGsmRampSubbandEntries] = {};
        const std::vector<int32_t> maxArfcns =
            reader.IntegerList(row(gsm_rows::kSubbandMaxArfcn), nullptr, kGsmRampSubbandEntries,
                               kSubbandMaxArfcnDefault[band]);
        std::copy(maxArfcns.begin(), maxArfcns.end(), maxArfcn);
        const auto given = static_cast<int>(maxArfcns.size());
        // Initial values end at their first -1 and every later entry is unused; an import
        // takes each entry its file gives (a -1 there is the record's own unused mark).
        size_t count = 0;
        // For the list 540,580,620,660,700,740,780,-1,860,885,-1 the initial mode stops at 7,
        // while an import counts all 11 entries.
        while (count < static_cast<size_t>(given) && (import || maxArfcn[count] != -1)) {
            ++count;
        }
        if (!import) {
            SetSubbandCount(band, static_cast<uint32_t>(count));
        }
        // Places from the count on are set to unused, so no limit from an earlier load survives in
        // the table. After an import the phone's limits replace those beyond the found count when
        // the record is written.
        for (size_t j = 0; j < kGsmRampSubbandEntries; ++j) {
            SubbandEntryOf(&table, j)->maxArfcn =
                j < count ? static_cast<int16_t>(maxArfcn[j]) : kGsmSubbandUnused;
        }
        const char* midDefault =
            IsGsmLowBand(band) ? kLowBandMidLevelDefault : kHighBandMidLevelDefault;
        const std::vector<int32_t> midLevel = reader.IntegerList(
            row(gsm_rows::kSubbandMidLevel), nullptr, kGsmRampSubbandEntries, midDefault);
        const auto mids = static_cast<int>(midLevel.size());
        // An open-loop phone weights every sub-band's PCLs around its mid level: a sub-band
        // the list leaves out would keep a mid level no file gave.
        if (!import && !closedLoop && midLevel.size() < count) {
            reader.Refuse(
                row(gsm_rows::kSubbandMidLevel), nullptr,
                reader.Raw(row(gsm_rows::kSubbandMidLevel), nullptr, midDefault),
                "fewer mid levels than the band's " + std::to_string(count) + " sub-bands");
        }
        // Each weight must fit the 16-bit field in the form it is stored in.
        const ConfigRow& highRow = closedLoop && !import ? gsm_rows::kSubbandHighWeightClosedLoop
                                                         : gsm_rows::kSubbandHighWeight;
        // On a closed-loop phone the initial values take this list from a different key than an
        // import does, and the loop below stores it in a different scale. An import uses the Q14
        // key on either kind of phone.
        const std::vector<double> high =
            reader.RealList(row(highRow), nullptr, kGsmRampSubbandEntries, kWeightDefault);
        const auto highs = static_cast<int>(high.size());
        std::vector<double> low = reader.RealList(row(gsm_rows::kSubbandLowWeight), nullptr,
                                                  kGsmRampSubbandEntries, kWeightDefault);
        const auto lows = static_cast<int>(low.size());
        // Gives every entry a value to read in the loop below: a sub-band beyond the end of the
        // list gets a low weight of 0, whereas a missing high weight keeps its old value on import
        // or takes the default otherwise.
        low.resize(kGsmRampSubbandEntries, 0.0);
        found.maxArfcn = has(gsm_rows::kSubbandMaxArfcn) ? given : 0;
        found.midLevel = has(gsm_rows::kSubbandMidLevel) ? mids : 0;
        // The presence test uses the Q14 key, which is the key an import reads, and the count
        // matters for imports, where it tells the write how many leading entries to take from the
        // file.
        found.highWeight = has(gsm_rows::kSubbandHighWeight) ? highs : 0;
        found.lowWeight = has(gsm_rows::kSubbandLowWeight) ? lows : 0;
        for (size_t j = 0; j < kGsmRampSubbandEntries; ++j) {
            GsmSubbandEntry* entry = SubbandEntryOf(&table, j);
            const bool hasHigh = static_cast<int>(j) < highs;
            if (static_cast<int>(j) < mids) {
                entry->midLevel = static_cast<uint16_t>(midLevel[j]);
            }
            // An import rounds to the nearest code and the initial values are cut off: a weight of
            // 0.7 is 11468.8 codes and becomes 11469 from an import but 11468 as an initial value.
            if (import) {
                if (hasHigh) {
                    entry->weightA = Field16(high[j] * kQ14 + 0.5);
                }
                entry->weightB = Field16(low[j] * kQ14 + 0.5);
            } else {
                // The closed-loop form stores an offset around 4096 with 32 codes a unit, so 1.0
                // becomes 4128 and -2.0 becomes 4032. Negative inputs are therefore meaningful
                // here, while in Q14 they end at 0.
                if (closedLoop) {
                    entry->weightA =
                        hasHigh ? Field16(high[j] * 32.0 + 4096.0) : kClosedLoopHighWeightDefault;
                } else {
                    entry->weightA = hasHigh ? Field16(high[j] * kQ14) : kOpenLoopHighWeightDefault;
                }
                entry->weightB = Field16(low[j] * kQ14);
            }
        }
        ReadBatterySection(ini, section, band, import);
        const auto afcOffset = static_cast<int16_t>(reader.Integer(row(gsm_rows::kTxAfcDacOffset)));
        // The signed offset is copied as two raw bytes into the tail; the reading and writing
        // paths below use the same position and type.
        std::memcpy(table.tail + kGsmRampAfcOffsetPosition, &afcOffset, sizeof afcOffset);
        if (import) {
            if (IsGsmLowBand(band)) {
                RepeatLowestLevelInLastPlace(table.levelDac);
            }
            // Set last, when every value of the band has been read. The functions that compose
            // records for the phone skip bands without this flag.
            m_bandImported[band] = true;
        } else {
            // The initial mode also loads the closed-loop TXPC curves, kept in one section with
            // the band's name as part of the key. An import leaves them alone. Both arrays start
            // at zero, so places a short list does not reach become 0 in the record.
            const char* name = kGsmBandName[band];
            uint16_t values[kGsmLevelCount] = {};
            const std::vector<int32_t> pd =
                reader.IntegerList(InSection(gsm_rows::kTxpcValues, kClosedLoopSection), name,
                                   kGsmLevelCount, kTxpcDefault);
            std::copy(pd.begin(), pd.end(), values);
            std::memcpy(m_txpc.pdValue[band], values, sizeof m_txpc.pdValue[band]);
            uint16_t curve[kTxpcTemperaturePoints] = {};
            const std::vector<int32_t> compensation = reader.IntegerList(
                InSection(gsm_rows::kTxpcTemperatureCompensation, kClosedLoopSection), name,
                kTxpcTemperaturePoints, kTxpcTemperatureDefault);
            std::copy(compensation.begin(), compensation.end(), curve);
            std::memcpy(m_txpc.temperatureCompensation[band], curve,
                        sizeof m_txpc.temperatureCompensation[band]);
        }
    }
}

// Loads the battery compensation of one band into the table that fits the phone: 25 entries in the
// wide-temperature tables kept for the owner, or a 3 by 3 table in the tail of the ramp table. The
// caller must have cleared the band's found keys first, because this only adds bits to them.
void CGSMApcClass::ReadBatterySection(TIniFile* ini, const char* section, uint32_t band,
                                      bool import) {
    ConfigReader reader(ini, m_errorStatus);
    if (GetCapabilityFlag()) {
        uint8_t* wide = GsmWideTemperatureTables::Of(Owner()).gmsk[band];
        for (size_t k = 0; k < kWideBatteryEntries; ++k) {
            const std::string key = BatteryCompensationKey(k, true, false);
            if (import && ini->KeyExists(section, key.c_str())) {
                // Entry k is bit 4 + k, so the last one, k = 24, is bit 28, just below the profile
                // bits. The value is stored whether or not the key exists; the bit is what later
                // decides if it replaces the phone's.
                m_importedKeys[band].keys |= uint64_t{1} << (kKeyBattery + k);
            }
            const double x =
                reader.Real(InSection(gsm_rows::kBatteryCompensation, section), key.c_str());
            const uint16_t value = Field16(x * kQ14);
            std::memcpy(wide + 2 * k, &value, sizeof value);
        }
        return;
    }
    const bool dbm = GetCapabilityLevel();
    uint16_t* battery = BatteryOf(&m_txBlocks[band]);
    // The nine entries are stored row by row at 3 * v + t, so v = 2 and t = 1 is entry 7. The key,
    // the found bit and the place in the table all use this index and have to stay in step.
    for (size_t v = 0; v < 3; ++v) {
        for (size_t t = 0; t < 3; ++t) {
            const std::string key = BatteryCompensationKey(3 * v + t, false, dbm);
            if (import && ini->KeyExists(section, key.c_str())) {
                m_importedKeys[band].keys |= uint64_t{1} << (kKeyBattery + 3 * v + t);
            }
            const double x = reader.Real(
                InSection(dbm ? gsm_rows::kBatteryCompensationDbm : gsm_rows::kBatteryCompensation,
                          section),
                key.c_str());
            // The dBm form has 8 codes a unit above 4096: 1.0 gives 4104 and -1.0 gives 4088. The
            // added 0.5 rounds to the nearest code in both forms.
            const uint16_t value = dbm ? Field16(x * 8.0 + 4096.0 + 0.5) : Field16(x * kQ14 + 0.5);
            std::memcpy(battery + 3 * v + t, &value, sizeof value);
        }
    }
}

// Reverses ReadBatterySection and chooses the table, key names and scale by the same two
// capability checks, so a file written for a phone reads back in the same form.
void CGSMApcClass::WriteBatterySection(TIniFile* ini, const char* section, uint32_t band) {
    const GsmSectionKeys keys(section);
    if (GetCapabilityFlag()) {
        const uint8_t* wide = GsmWideTemperatureTables::Of(Owner()).gmsk[band];
        for (size_t k = 0; k < kWideBatteryEntries; ++k) {
            uint16_t value = 0;
            std::memcpy(&value, wide + 2 * k, sizeof value);
            // Rounds to three decimals for the file: 16400 is 1.00098 and is written as 1.001,
            // which an import turns back into 16400.
            const double x = std::trunc(value / kQ14 * 1000.0 + 0.5) / 1000.0;
            keys.WriteReal(ini, gsm_rows::kBatteryCompensation, x,
                           BatteryCompensationKey(k, true, false).c_str());
        }
        return;
    }
    const bool dbm = GetCapabilityLevel();
    const uint16_t* battery = BatteryOf(&m_txBlocks[band]);
    for (size_t k = 0; k < kGsmRampBatteryEntries; ++k) {
        uint16_t value = 0;
        std::memcpy(&value, battery + k, sizeof value);
        // The subtraction is done in int, so codes below 4096 come out negative: 4088 gives -8 *
        // 0.125, which is -1.0.
        const double x = dbm ? static_cast<int32_t>(value - 4096) * 0.125 : value / kQ14;
        keys.WriteReal(ini,
                       dbm ? gsm_rows::kBatteryCompensationDbm : gsm_rows::kBatteryCompensation, x,
                       BatteryCompensationKey(k, false, dbm).c_str());
    }
}

void CGSMApcClass::WriteRampSections(TIniFile* ini, bool exportMode) {
    // Covers two outputs. An export takes every supported band and asks the phone how many offsets
    // it has; the results take the enabled bands and use m_twoApcDcOffset as it stands.
    if (ini == nullptr) {
        return;
    }
    if (exportMode) {
        m_twoApcDcOffset = QueryTwoApcDcOffsetSupport();
    }
    // Only the results use the detector form. An exported file keeps mid levels and Q14 weights
    // even on a closed-loop phone, because those are the keys an import looks for.
    const bool detectorForm = !exportMode && HasCapabilityBits(kGgeCapabilityGmskClosedLoop);
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (exportMode ? m_bandSupport[band] == 0 : !IsBandEnabled(band)) {
            continue;
        }
        const char* section = kGsmLevelRampSection[band];
        GsmRampTable& table = m_txBlocks[band];
        // Writing a file changes the item here: the last place of the low-band table is brought in
        // line with the lowest level before the list is written.
        if (IsGsmLowBand(band)) {
            RepeatLowestLevelInLastPlace(table.levelDac);
        }
        const GsmSectionKeys keys(section);
        keys.WriteInteger(ini, gsm_rows::kApcDcOffset, m_apcDcOffset[band]);
        // These two keys are written under the same condition under which an import reads them.
        if (m_twoApcDcOffset) {
            keys.WriteInteger(ini, gsm_rows::kLowApcDcOffset, m_lowApcDcOffset[band]);
            keys.WriteInteger(ini, gsm_rows::kApcLowestPower, m_minimumPower[band]);
        }
        keys.WriteIntegers(ini, gsm_rows::kTxPowerLevels, Integers(table.levelDac, kGsmLevelCount));
        keys.WriteRampProfiles(ini, table.ramp);
        // Only the first 11 sub-band entries go into the file. When such a file is imported its
        // lists count 11, so any entry from index 11 on keeps the phone's value in the write.
        std::vector<int64_t> maxArfcn(kWrittenSubbands);
        std::vector<int64_t> midLevel(kWrittenSubbands);
        std::vector<double> high(kWrittenSubbands);
        std::vector<double> low(kWrittenSubbands);
        std::vector<double> compensation(kWrittenSubbands);
        for (size_t j = 0; j < kWrittenSubbands; ++j) {
            const GsmSubbandEntry& entry = table.subbands[j];
            maxArfcn[j] = entry.maxArfcn;
            midLevel[j] = entry.midLevel;
            high[j] = entry.weightA / kQ14;
            low[j] = entry.weightB / kQ14;
            // The same scale the initial values take it in: 32 detector codes a dB over 4096.
            compensation[j] = (static_cast<int32_t>(entry.weightA) - 4096) / 32.0;
        }
        keys.WriteIntegers(ini, gsm_rows::kSubbandMaxArfcn, maxArfcn);
        // The same stored field is written in one of two scales: a weightA of 4128 is 1.0 as a
        // compensation, (4128 - 4096) / 32, but about 0.252 as a Q14 weight.
        if (detectorForm) {
            keys.WriteReals(ini, gsm_rows::kDetectorSubbandCompensation, compensation);
        } else {
            keys.WriteIntegers(ini, gsm_rows::kSubbandMidLevel, midLevel);
            keys.WriteReals(ini, gsm_rows::kSubbandHighWeight, high);
            keys.WriteReals(ini, gsm_rows::kSubbandLowWeight, low);
        }
        WriteBatterySection(ini, section, band);
        int16_t afcOffset = 0;
        std::memcpy(&afcOffset, table.tail + kGsmRampAfcOffsetPosition, sizeof afcOffset);
        keys.WriteInteger(ini, gsm_rows::kTxAfcDacOffset, afcOffset);
        IGsmCalibrationInterface::OutputRfChipId(ini, section);
    }
}

void CGSMApcClass::ReadOpenLoopTxpcSection(TIniFile* ini) {
    ReadOpenLoopTxpcValues(ini, kOpenLoopSection, &m_txpc, m_errorStatus);
}

// Writes just the reference temperature and the calibrated flag, the same two fields that
// WriteTxpcRecordToTarget puts over the phone's record.
void CGSMApcClass::WriteOpenLoopTxpcSection(TIniFile* ini) {
    IGsmCalibrationInterface::OutputRfChipId(ini, kOpenLoopSection);
    WriteOpenLoopTxpcValues(ini, kOpenLoopSection, m_txpc.referenceTemperature,
                            m_txpc.is_calibrated);
}

// ---- Slots of the calibration-data operator ----

bool CGSMApcClass::IsSectionExist(void* file, const char* maskArgument) {
    // ImportFromFile relies on this check to refuse a file before anything is read, so it must use
    // the same section names and band condition as the readers.
    auto* ini = static_cast<TIniFile*>(file);
    if (ini == nullptr) {
        LogError(ICalibrationInterface::GetHandleId(), "%s () failed, empty input file",
                 "QUORCalibrationLibrary::CGSMApcClass::IsSectionExist");
        return false;
    }
    const uint32_t mask = MaskOf(maskArgument);
    if (mask == kMaskRamp) {
        return HasAnyRampSection(ini);
    }
    // A mask that is neither of the two known values answers false, which makes an import with it
    // fail.
    return mask == kMaskTxpc && ini->SectionExists(kOpenLoopSection);
}

// One section of a supported band is enough, and sections for unsupported bands do not count. The
// answer depends on m_bandSupport as it stands, since nothing on the import path refreshes it.
bool CGSMApcClass::HasAnyRampSection(TIniFile* ini) const {
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (m_bandSupport[band] != 0 && ini->SectionExists(kGsmLevelRampSection[band])) {
            return true;
        }
    }
    return false;
}

int32_t CGSMApcClass::GetCalDataItemInfo(const char** itemName, const char** ratName,
                                         const char** description, uint32_t* mask) {
    if (ratName != nullptr) {
        *ratName = "GSM";
    }
    // The mask is an input here although it is passed by pointer. A null or unknown mask leaves
    // the item name and description of the caller untouched, and the call still answers 0.
    const uint32_t value = mask != nullptr ? *mask : 0;
    const char* name = value == kMaskRamp   ? kRampItemName
                       : value == kMaskTxpc ? kTxpcItemName
                                            : nullptr;
    // The pointers handed out refer to constants with static lifetime, so the caller has nothing
    // to release.
    if (name != nullptr) {
        if (itemName != nullptr) {
            *itemName = name;
        }
        if (description != nullptr) {
            *description = name;
        }
    }
    return 0;
}

int32_t CGSMApcClass::ImportFromFile(void* file, const char* maskArgument) {
    auto* ini = static_cast<TIniFile*>(file);
    if (ini == nullptr) {
        LogError(ICalibrationInterface::GetHandleId(), "%s () failed, empty iniFile parameter!",
                 "QUORCalibrationLibrary::CGSMApcClass::ImportFromFile");
        return 1;
    }
    // The flags of the previous import are dropped before the section check, so after a failed
    // import no older ramp data counts as ready to be written.
    m_imported = false;
    std::fill(std::begin(m_bandImported), std::end(m_bandImported), false);
    if (!IsSectionExist(file, maskArgument)) {
        return 1;
    }
    m_imported = true;
    const uint32_t mask = MaskOf(maskArgument);
    const std::string name = "QUORCalibrationLibrary::CGSMApcClass::ImportFromFile";
    try {
        RunGuarded(name.c_str(), [this, ini, mask] {
            if (mask == kMaskRamp) {
                ReadRampSections(ini, true);
            } else {
                // Only the TXPC mask can arrive here, because IsSectionExist has already refused
                // every other one.
                ReadOpenLoopTxpcSection(ini);
            }
        });
    } catch (...) {
        // A refused file imports nothing, not the bands read before the refused value.
        m_imported = false;
        std::fill(std::begin(m_bandImported), std::end(m_bandImported), false);
        return 1;
    }
    return 0;
}

// Writes what the item holds now and does not read the phone's records itself, so a read from the
// target has to come first if the file is to show the phone's values. An unknown mask writes
// nothing and still answers 0.
int32_t CGSMApcClass::ExportToFile(void* file, const char* maskArgument) {
    auto* ini = static_cast<TIniFile*>(file);
    if (ini == nullptr) {
        LogError(ICalibrationInterface::GetHandleId(), "%s () failed, empty iniFile parameter!",
                 "QUORCalibrationLibrary::CGSMApcClass::ExportToFile");
        return 1;
    }
    const uint32_t mask = MaskOf(maskArgument);
    if (mask == kMaskRamp) {
        WriteRampSections(ini, true);
    } else if (mask == kMaskTxpc) {
        WriteOpenLoopTxpcSection(ini);
    }
    return 0;
}

// The mask picks the data and the wide-temperature capability picks the transfer for ramp data. A
// mask that is not known answers 0 without a transfer.
int32_t CGSMApcClass::ReadFromTarget(void* maskArgument) {
    const uint32_t mask = MaskOf(maskArgument);
    if (mask == kMaskRamp) {
        return GetCapabilityFlag() ? ReadWideTempTxData() : ReadRampRecordsFromTarget();
    }
    if (mask != kMaskTxpc) {
        return 0;
    }
    // The record read throws: a phone without it has nothing to decompose.
    ReadTxpcNvramRecord();
    // Splits the raw image that ReadTxpcNvramRecord left in m_txpcImage into the fields of m_txpc,
    // so it must follow that read.
    const QUOR_RESULT result = RecordingCalls().QUOR_NVRAM_Decompose_ClosedLoopTXPC_r(
        static_cast<int>(ICalibrationInterface::GetHandleId()), &m_txpc, m_txpcImage.buffer.get(),
        m_txpcImage.length);
    if (result != 0) {
        return 1;
    }
    return 0;
}

int32_t CGSMApcClass::WriteToTarget(void* maskArgument) {
    const uint32_t mask = MaskOf(maskArgument);
    if (mask == kMaskRamp) {
        return GetCapabilityFlag() ? WriteWideTempTxData() : WriteRampRecordsToTarget();
    }
    return mask == kMaskTxpc ? WriteTxpcRecordToTarget() : 0;
}

// Reads and decomposes one band's record. The raw buffer goes back to the caller as well as the
// table, because composing a changed record later writes into that same buffer.
QUOR_RESULT CGSMApcClass::ReadRampRecord(uint32_t band, std::unique_ptr<uint8_t[]>* buffer,
                                         uint32_t* length, GsmRampTable* table) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const char* lid = kGsmRampTableRecord[band];
    uint8_t* raw = nullptr;
    QUOR_RESULT result = GetBufferForNvramOperation(id, lid, &raw, length);
    // Ownership is taken before the result is checked, so a buffer handed out by a failing call is
    // released too.
    buffer->reset(raw);
    if (result != 0) {
        RecordCommandFailure("QUOR_NVRAM_GetRecLen_r", result);
        return result;
    }
    result = ReadNvramRecord(id, lid, 1, raw, *length, kRampReadTimeoutMs);
    if (result != 0) {
        RecordCommandFailure("QUOR_NVRAM_4Bytes_LID_Read_Ex_r", result);
        return result;
    }
    return RecordingCalls().QUOR_NVRAM_Decompose_rampTable_r(static_cast<int>(id), table, raw,
                                                             *length);
}

int32_t CGSMApcClass::ReadWideTempTxData() {
    // The support flags are refreshed first, since they fill the request and decide which bands
    // are parsed, and the import flags are cleared so that a failed read leaves no band marked.
    GetCapabilityBits(m_bandSupport);
    m_imported = false;
    std::fill(std::begin(m_bandImported), std::end(m_bandImported), false);
    GsmTxDataGetRequest request{};
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        // The request has no place for band 0, so its index is one below the band number:
        // kGsmBand850 goes into place 0.
        request.bands[band - 1] = m_bandSupport[band];
    }
    auto record = std::make_unique<GsmTxDataRecordWide>();
    std::memset(record.get(), 0, sizeof *record);
    // The failure names the record read by its form without a handle id.
    if (RecordingCalls()
            .ReportedAs("QUOR_Rf_GetTxDataWideTemp")
            .QUOR_Rf_GetTxDataWideTemp_r(static_cast<int>(ICalibrationInterface::GetHandleId()),
                                         kTxDataTimeoutMs, &request, record.get()) != 0) {
        return 1;
    }
    // This must be known before the tables are restored, because it decides whether the second
    // offset and the lowest power are taken out of the header word.
    m_twoApcDcOffset = QueryTwoApcDcOffsetSupport();
    ParseWideTempTxData(*record);
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (m_bandSupport[band] == 0) {
            continue;
        }
        RestoreRampTableFromTarget(band);
        m_bandImported[band] = true;
        // All key bits and full list counts mark the band as completely given, so a following
        // write takes its values from the item and not from the phone's record.
        m_importedKeys[band] = ImportedRampKeys{~uint64_t{0}, 16, 12, 12, 12, 12};
    }
    m_imported = true;
    return 0;
}

// Splits each supported band's block into the common part, which is copied bytewise over the ramp
// table, and the extension with the 25 battery values. The tables are still in the phone's form
// afterwards and need RestoreRampTableFromTarget.
void CGSMApcClass::ParseWideTempTxData(const GsmTxDataRecordWide& record) {
    GsmWideTemperatureTables& wide = GsmWideTemperatureTables::Of(Owner());
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (m_bandSupport[band] == 0) {
            continue;
        }
        const GsmTxBandBlockWide& block = record.blocks[band - 1];
        std::memcpy(&m_txBlocks[band], block.common, sizeof block.common);
        std::memcpy(wide.gmsk[band], block.extension, sizeof block.extension);
    }
}

// Works as read, change and write back in one request: the read fills request->data directly, the
// composing step overlays the imported bands, and the same object is sent. If the read fails,
// nothing is sent.
int32_t CGSMApcClass::WriteWideTempTxData() {
    const int id = static_cast<int>(ICalibrationInterface::GetHandleId());
    // The phone's record is the base: bands and values the import did not bring keep theirs
    // instead of the zeros of a fresh record.
    GsmTxDataGetRequest query{};
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        query.bands[band - 1] = m_bandSupport[band];
    }
    auto request = std::make_unique<GsmTxDataWideSetRequest>();
    std::memset(request.get(), 0, sizeof *request);
    // The failures name the record transfer by its form without a handle id.
    if (RecordingCalls()
            .ReportedAs("QUOR_Rf_GetTxDataWideTemp")
            .QUOR_Rf_GetTxDataWideTemp_r(id, kTxDataTimeoutMs, &query, &request->data) != 0) {
        return 1;
    }
    ComposeWideTempTxData(request.get());
    // A refused record is a failed transfer, not a written one.
    if (RecordingCalls()
            .ReportedAs("QUOR_Rf_SetTxDataWideTemp")
            .QUOR_Rf_SetTxDataWideTemp_r(id, kTxDataTimeoutMs, request.get()) != 0) {
        return 1;
    }
    return 0;
}

void CGSMApcClass::ComposeWideTempTxData(GsmTxDataWideSetRequest* request) {
    const GsmWideTemperatureTables& wide = GsmWideTemperatureTables::Of(Owner());
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (m_bandSupport[band] == 0 || !m_bandImported[band]) {
            continue;
        }
        GsmTxBandBlockWide& block = request->data.blocks[band - 1];
        GsmRampTable phone{};
        // The phone's common part is copied out before the block is overwritten, because the merge
        // needs both versions side by side.
        std::memcpy(&phone, block.common, sizeof block.common);
        GsmRampTable prepared{};
        PrepareRampTableForTarget(band, &prepared);
        KeepPhoneValuesNotImported(band, phone, &prepared);
        std::memcpy(block.common, &prepared, sizeof block.common);
        for (size_t k = 0; k < kWideBatteryEntries; ++k) {
            // The battery values of this form lie in the extension, outside the ramp table, so
            // they are merged here by their own bits: entry k is replaced only if bit 4 + k was
            // found.
            if ((m_importedKeys[band].keys >> (kKeyBattery + k) & 1u) != 0) {
                std::memcpy(block.extension + 2 * k, wide.gmsk[band] + 2 * k, 2);
            }
        }
        // One byte of the word belongs to each band and its lowest bit marks the ramp data: band 1
        // sets bit 0, band 2 bit 8, band 3 bit 16 and band 4 bit 24. Bits the phone's record
        // already carried stay set.
        request->data.gmskRampPresent |= 1u << (8 * (band - 1));
    }
}

// Marks bands as imported only after every record has been read and decomposed, so a failure on
// one band leaves none of them ready for a write.
int32_t CGSMApcClass::ReadRampRecordsFromTarget() {
    m_imported = false;
    std::fill(std::begin(m_bandImported), std::end(m_bandImported), false);
    GetCapabilityBits(m_bandSupport);
    const uint32_t id = ICalibrationInterface::GetHandleId();
    // Every supported band's buffer first, then one read of all records, then the
    // decomposition of each.
    RampRecordSet records;
    if (!PrepareRampRecordBuffers(&records)) {
        return 1;
    }
    const QUOR_RESULT read = ReadFromNvramByNum(id, records.count, records.lids, records.numbers,
                                                records.buffers, records.lengths);
    if (read != 0) {
        RecordCommandFailure("QUOR_NVRAM_4Bytes_LID_Read_Ex_r", read);
        return 1;
    }
    // Unsupported bands take no place in the set, so k is not the band: if only bands 2 and 4 are
    // supported, k = 1 is band 4. records.bands gives the band back.
    for (int32_t k = 0; k < records.count; ++k) {
        if (RecordingCalls().QUOR_NVRAM_Decompose_rampTable_r(
                static_cast<int>(id), &m_txBlocks[records.bands[k]], records.buffers[k],
                records.lengths[k]) != 0) {
            return 1;
        }
    }
    m_twoApcDcOffset = QueryTwoApcDcOffsetSupport();
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (m_bandSupport[band] != 0) {
            RestoreRampTableFromTarget(band);
            m_bandImported[band] = true;
            // Every value came from the phone: none is to be kept from it on a write.
            m_importedKeys[band] = ImportedRampKeys{~uint64_t{0}, 16, 12, 12, 12, 12};
        }
    }
    m_imported = true;
    return 0;
}

// Runs on a table already prepared for the phone, so both sides of the merge are in the phone's
// form. For each value the file did not give, the phone's is copied over the prepared one.
void CGSMApcClass::KeepPhoneValuesNotImported(uint32_t band, GsmRampTable phone,
                                              GsmRampTable* table) const {
    const ImportedRampKeys& found = m_importedKeys[band];
    auto has = [&found](unsigned bit) { return (found.keys >> bit & 1u) != 0; };
    // The header word is merged by fields: bits 0 to 7 hold the lowest power, bits 8 to 17 the
    // offset and bits 18 to 27 the low offset. The top four bits are left as prepared.
    uint32_t word = table->packed;
    const auto keepBits = [&word, &phone](uint32_t bits) {
        word = (word & ~bits) | (phone.packed & bits);
    };
    if (!has(kKeyDcOffset)) {
        keepBits(0x3FFu << 8);
    }
    // On a phone with a single offset these two fields come from the phone even if the file names
    // their keys, since the import did not read them.
    if (!m_twoApcDcOffset || !has(kKeyLowDcOffset)) {
        keepBits(0x3FFu << 18);
    }
    if (!m_twoApcDcOffset || !has(kKeyLowestPower)) {
        keepBits(0xFFu);
    }
    table->packed = word;
    // A list always covers its places from the first on, so the count marks where the phone's
    // values start: with 10 levels in the file, index 10 and up come from the phone.
    for (int k = found.levels; k < static_cast<int>(kGsmLevelCount); ++k) {
        table->levelDac[k] = phone.levelDac[k];
    }
    // Repeated after the merge, because the loop above may have put the phone's old value into the
    // last place next to a newly imported lowest level.
    if (IsGsmLowBand(band)) {
        RepeatLowestLevelInLastPlace(table->levelDac);
    }
    // The ramp area is handled as 32 halves of 16 bytes, ramp up and ramp down in turn, so one
    // direction of a profile can be replaced alone. Half 5 is the ramp down of profile 2, at byte
    // 80.
    for (unsigned half = 0; half < 32; ++half) {
        if (!has(kKeyProfile + half)) {
            std::memcpy(table->ramp + 16 * half, phone.ramp + 16 * half, 16);
        }
    }
    for (size_t j = 0; j < kGsmRampSubbandEntries; ++j) {
        GsmSubbandEntry* mine = SubbandEntryOf(table, j);
        const GsmSubbandEntry* theirs = SubbandEntryOf(&phone, j);
        const int index = static_cast<int>(j);
        // The four lists are counted separately, so a file may give new limits for a sub-band and
        // leave its weights as the phone has them.
        if (index >= found.maxArfcn) {
            mine->maxArfcn = theirs->maxArfcn;
        }
        if (index >= found.midLevel) {
            mine->midLevel = theirs->midLevel;
        }
        if (index >= found.highWeight) {
            mine->weightA = theirs->weightA;
        }
        if (index >= found.lowWeight) {
            mine->weightB = theirs->weightB;
        }
    }
    for (unsigned k = 0; k < kGsmRampBatteryEntries; ++k) {
        if (!has(kKeyBattery + k)) {
            std::memcpy(table->tail + 2 * k, phone.tail + 2 * k, 2);
        }
    }
    if (!has(kKeyAfcOffset)) {
        std::memcpy(table->tail + kGsmRampAfcOffsetPosition, phone.tail + kGsmRampAfcOffsetPosition,
                    2);
    }
}

// Turns a freshly decomposed table from the phone's form into the one the item and its files use.
// It must run exactly once per read: a second pass would find no offsets in the header word and
// would take the PCLs for powers.
void CGSMApcClass::RestoreRampTableFromTarget(uint32_t band) {
    GsmRampTable& table = m_txBlocks[band];
    const RampHeaderWord word = RampHeaderWord::Unpack(table.packed);
    m_apcDcOffset[band] = static_cast<uint16_t>(word.apcDcOffset);
    if (m_twoApcDcOffset) {
        m_lowApcDcOffset[band] = static_cast<uint16_t>(word.upper);
        m_minimumPower[band] = static_cast<int32_t>(word.lowest);
    }
    // The offsets now live in their own members, so the word shrinks to the lowest power alone, as
    // the initial values leave it. The members have to be filled before this line.
    table.packed = word.lowest;
    for (size_t j = 0; j < kGsmRampSubbandEntries; ++j) {
        GsmSubbandEntry* entry = SubbandEntryOf(&table, j);
        // The phone's mid level is a power, while the item holds the PCL for it.
        entry->midLevel = static_cast<uint16_t>(GetGsmPclByPower(band, entry->midLevel));
        // 0x7FFF is the phone's mark for an unused sub-band and is changed to the mark used in the
        // item.
        if (entry->maxArfcn == 0x7FFF) {
            entry->maxArfcn = kGsmSubbandUnused;
        }
    }
    // A battery table the phone never filled means unity, not zero power.
    const bool wideForm = GetCapabilityFlag();
    // A byte pointer lets the same loops serve both tables, 50 bytes for the wide form and two
    // bytes per entry for the other.
    auto* battery = wideForm ? GsmWideTemperatureTables::Of(Owner()).gmsk[band]
                             : reinterpret_cast<uint8_t*>(BatteryOf(&table));
    const size_t entries = wideForm ? kWideBatteryEntries : kGsmRampBatteryEntries;
    bool blank = true;
    // A single byte other than zero anywhere keeps the whole table as the phone gave it; entries
    // are not judged one by one.
    for (size_t k = 0; k < 2 * entries; ++k) {
        blank = blank && battery[k] == 0;
    }
    if (blank) {
        const uint16_t unity = GetCapabilityLevel() ? kUnityDbm : kUnityQ14;
        for (size_t k = 0; k < entries; ++k) {
            std::memcpy(battery + 2 * k, &unity, sizeof unity);
        }
    }
    if (IsGsmLowBand(band)) {
        RepeatLowestLevelInLastPlace(table.levelDac);
    }
}

int32_t CGSMApcClass::WriteRampRecordsToTarget() {
    // With nothing imported there is nothing to send, and that counts as success.
    if (!m_imported) {
        return 0;
    }
    RampRecordSet records;
    // All bands are composed before the first byte is written, so a failure on a later band leaves
    // the phone's records unchanged.
    if (!ComposeRampTablesForNvram(&records)) {
        return 1;
    }
    // The refused write is recorded with the phone's own code and text; the slot answers 1.
    return WriteToNvramByNum(records.count, records.lids, records.numbers, records.lengths,
                             records.buffers) != 0
               ? 1
               : 0;
}

bool CGSMApcClass::PrepareRampRecordBuffers(RampRecordSet* records) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (m_bandSupport[band] == 0) {
            continue;
        }
        // The next free place in the set; the count goes up only after the place is completely
        // filled, so a band that fails is never counted.
        const int32_t k = records->count;
        uint8_t* raw = nullptr;
        const QUOR_RESULT result =
            GetBufferForNvramOperation(id, kGsmRampTableRecord[band], &raw, &records->lengths[k]);
        // The set owns the buffer from here on, even when the call failed, while the raw pointer
        // stored below is just a view for the read of all records.
        records->owned[k].reset(raw);
        if (result != 0) {
            RecordCommandFailure("QUOR_NVRAM_GetRecLen_r", result);
            return false;
        }
        records->lids[k] = kGsmRampTableRecord[band];
        records->numbers[k] = 1;
        records->buffers[k] = raw;
        records->bands[k] = band;
        ++records->count;
    }
    return true;
}

bool CGSMApcClass::ComposeRampTablesForNvram(RampRecordSet* records) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        // A supported band that the import did not bring is left out, so its record is not
        // rewritten at all.
        if (m_bandSupport[band] == 0 || !m_bandImported[band]) {
            continue;
        }
        const int32_t k = records->count;
        const char* lid = kGsmRampTableRecord[band];
        uint32_t length = 0;
        GsmRampTable phone{};
        // The phone's record first: what the file did not carry keeps the phone's values.
        QUOR_RESULT result = ReadRampRecord(band, &records->owned[k], &length, &phone);
        if (result != 0) {
            return false;
        }
        unsigned int version = 0;
        result = RecordingCalls().QUOR_NVRAM_GetLIDVersion_r(static_cast<int>(id), lid, &version);
        if (result != 0) {
            return false;
        }
        GsmRampTable prepared{};
        // The order matters: the table is first put into the phone's form, then filled up with the
        // phone's values, and only then composed into the buffer that held the phone's record.
        PrepareRampTableForTarget(band, &prepared);
        KeepPhoneValuesNotImported(band, phone, &prepared);
        result = RecordingCalls().QUOR_NVRAM_Compose_rampTable_r(static_cast<int>(id), &prepared,
                                                                 records->owned[k].get(), length);
        if (result != 0) {
            return false;
        }
        records->lids[k] = lid;
        records->numbers[k] = 1;
        records->lengths[k] = length;
        // A borrowed pointer to a buffer that the set owns, so the caller must keep the set alive
        // until the write has finished.
        records->buffers[k] = records->owned[k].get();
        records->bands[k] = band;
        ++records->count;
    }
    return true;
}

int32_t CGSMApcClass::WriteTxpcRecordToTarget() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    // The two imported values are set aside first and put over the phone's record once it has been
    // decomposed.
    const int16_t temperature = m_txpc.referenceTemperature;
    const uint8_t calibrated = m_txpc.is_calibrated;
    // The record read throws, as it does for the read slot; only its write answers 1.
    ReadTxpcNvramRecord();
    try {
        // The file carries only the two open-loop values: every other field keeps what the
        // phone holds instead of the zeros of an item that never read them.
        GsmTxpcRecord record{};
        // Decomposed into a local record, so a failure here leaves m_txpc as it was.
        QUOR_RESULT result = RecordingCalls().QUOR_NVRAM_Decompose_ClosedLoopTXPC_r(
            static_cast<int>(id), &record, m_txpcImage.buffer.get(), m_txpcImage.length);
        if (result != 0) {
            return 1;
        }
        record.referenceTemperature = temperature;
        record.is_calibrated = calibrated;
        WriteClosedLoopTxpcRecord(id, kTxpcRecordId, record,
                                  "QUOR_NVRAM_4Bytes_LID_Write_Ex_r() failed, "
                                  "sNVRAM_WriteCnf.status != 0",
                                  &m_txpcImage, &m_errorStatus);
        // The item takes over the merged record only after the write has gone through; if the
        // write throws, m_txpc keeps its former contents.
        m_txpc = record;
    } catch (const CQuorErrorStatus&) {
        return 1;
    }
    return 0;
}

}  // namespace QUORCalibrationLibrary
