// CEdgeApcClass: the calibration-data operations. The calibration-data operator reads the
// EPSK level and ramp tables (kind bit 0) or the inter-slot ramps (kind bit 1) from a phone,
// writes them into one, and moves them to and from calibration-data files. A write reads the
// phone's records back first: the phone's values stay wherever the import supplied none, and
// the records are composed on top of what the phone holds. Phones with wide-temperature TX
// data exchange the ramp tables as one TX data record instead of ramp-table records.
//
// These operations report by result; they throw nothing of their own.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "items/base/gsm/gsm_band_tables.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "items/base/gsm/gsm_section_keys.h"
#include "items/base/gsm/gsm_wide_temperature_tables.h"
#include "items/base/nvram_record_access.h"
#include "items/gsm/edge_apc_class.h"
#include "items/gsm/edge_apc_tables.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint32_t kKindLevelRamp = 1u << 0;
constexpr uint32_t kKindInterSlot = 1u << 1;
constexpr unsigned int kWideTempTimeoutMs = 10000;
// The phone's ramp-table records mark an unused sub-band with this last ARFCN.
constexpr int16_t kRecordSubbandUnused = 32767;
// The EPSK blocks of the wide TX data follow the four GMSK blocks.
constexpr size_t kFirstEpskWideBlock = 4;
// The band flags of the wide TX data read request, one byte a band from GSM850 on.
constexpr size_t kWideReadBandFlags = 4;
// The bands a wide TX data write carries, one byte a band from GSM850 on.
constexpr size_t kWideWriteBandFlags = 8;
constexpr size_t kBlockCommonBytes = 644;  // header, power levels, profiles, sub-bands
constexpr size_t kWideBatteryEntries = 25;
constexpr size_t kRampBatteryEntries = kEpskBatteryCompensationCount;
constexpr uint16_t kNeutralDb = 4096;
constexpr uint16_t kNeutralFactor = 16384;

static_assert(offsetof(GsmTxDataRecordWide, blocks) +
                      kFirstEpskWideBlock * sizeof(GsmTxBandBlockWide) ==
                  2792,
              "the first EPSK block of the wide TX data");
static_assert(offsetof(EpskRampTable, batteryCompensation) == kBlockCommonBytes,
              "the block's common part ends where the ramp table's battery values start");
static_assert(kWideBatteryEntries * sizeof(uint16_t) == kGsmWideExtensionSize,
              "the 5 x 5 table fills the block's extension");

const char* const kCalDataItemNames[3] = {"", "EPSK Level, Ramp", "Interslot"};
const char* const kCalDataItemDescriptions[3] = {"", "EPSK Level, Ramp", "GSM Interslot"};

// The kind mask of slots 11 to 15 is the value of their pointer-sized argument, as for the
// other items' calibration-data slots.
uint32_t KindMaskOf(const void* argument) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(argument));
}

// A list of whole records, record number 1 each, in the form the NVRAM list helpers take.
class RecordList {
  public:
    void Add(const char* lid, uint8_t* buffer, uint32_t length) {
        m_lids.push_back(lid);
        m_numbers.push_back(1);
        m_buffers.push_back(buffer);
        m_lengths.push_back(length);
    }
    bool Empty() const { return m_lids.empty(); }
    QUOR_RESULT Read(uint32_t handleId) {
        return ReadFromNvramByNum(handleId, Count(), m_lids.data(), m_numbers.data(),
                                  m_buffers.data(), m_lengths.data());
    }
    QUOR_RESULT Write(uint32_t handleId) {
        return WriteToNvramByNum(handleId, Count(), m_lids.data(), m_numbers.data(),
                                 m_buffers.data(), m_lengths.data());
    }

  private:
    int32_t Count() const { return static_cast<int32_t>(m_lids.size()); }
    std::vector<const char*> m_lids;
    std::vector<uint16_t> m_numbers;
    std::vector<uint8_t*> m_buffers;
    std::vector<uint32_t> m_lengths;
};

// The rows of the band's power-level and sub-band weight keys for the phone's capability.
struct RampKeyRows {
    const ConfigRow& powerLevel;
    const ConfigRow& highWeight;
    const ConfigRow& lowWeight;
};

RampKeyRows KeyRowsFor(bool eightLevelPa) {
    if (eightLevelPa) {
        return {gsm_rows::kEightLevelPower, gsm_rows::kEightLevelHighWeight,
                gsm_rows::kEightLevelLowWeight};
    }
    return {gsm_rows::kTxPowerLevels, gsm_rows::kSubbandHighWeight, gsm_rows::kSubbandLowWeight};
}

}  // namespace

// Reading and writing through the interface's slots.

int32_t CEdgeApcClass::ReadFromTarget(void* kindMask) {
    return ReadFromTarget(KindMaskOf(kindMask));
}
int32_t CEdgeApcClass::WriteToTarget(void* kindMask) {
    return WriteToTarget(KindMaskOf(kindMask));
}
int32_t CEdgeApcClass::ImportFromFile(void* file, const char* kindMask) {
    return ImportFromFile(static_cast<TIniFile*>(file), KindMaskOf(kindMask));
}
int32_t CEdgeApcClass::ExportToFile(void* file, const char* kindMask) {
    return ExportToFile(static_cast<TIniFile*>(file), KindMaskOf(kindMask));
}
bool CEdgeApcClass::IsSectionExist(void* file, const char* kindMask) {
    return IsSectionExist(static_cast<TIniFile*>(file), KindMaskOf(kindMask));
}

int32_t CEdgeApcClass::GetCalDataItemInfo(const char** name, const char** category,
                                          const char** description, uint32_t* kind) {
    if (kind == nullptr || (*kind != 1 && *kind != 2)) {
        return 1;
    }
    if (name != nullptr) {
        *name = kCalDataItemNames[*kind];
    }
    if (category != nullptr) {
        *category = "GSM";
    }
    if (description != nullptr) {
        *description = kCalDataItemDescriptions[*kind];
    }
    return 0;
}

// The operations.

int32_t CEdgeApcClass::ReadFromTarget(uint32_t kindMask) {
    if ((kindMask & (kKindLevelRamp | kKindInterSlot)) == 0) {
        return 1;
    }
    if ((kindMask & kKindInterSlot) != 0) {
        m_bandMaskText = "0x1E";
        std::memset(m_epskInterSlotRamp, 0, sizeof m_epskInterSlotRamp);
        ReadInterSlotRampFromNvram();
    }
    return (kindMask & kKindLevelRamp) != 0 ? ReadLevelRampFromTarget() : 0;
}

int32_t CEdgeApcClass::ReadLevelRampFromTarget() {
    m_calDataMode = true;
    ClearCalDataReadFlags();
    m_writeToTargetMode = false;
    if (PrepareCalDataRecords() != 0) {
        return 1;
    }
    GetCapabilityBits(m_capabilityBits);
    if (HasWideTemperatureTxData(m_ggeCapability) && ReadWideTempTxData() != 0) {
        return 1;
    }
    RecordList records;
    ForEachCalDataRecord(false, [&records](const char* lid, NvramRecordBuffer& record) {
        records.Add(lid, record.buffer.get(), record.length);
    });
    if (records.Read(GetHandleId()) != 0) {
        return 1;
    }
    if (!ProcessCalDataRecords()) {
        return 1;
    }
    // Every value came from the phone: a write puts all of them back.
    for (ImportedRampKeys& keys : m_importedRampKeys) {
        keys = ImportedRampKeys{};
        keys.powerLevel = keys.maxArfcn = keys.midLevel = true;
        keys.highWeight = keys.lowWeight = true;
        keys.txAfcDacOffset = keys.interslotLowestDac = true;
        for (bool& read : keys.rampUp) {
            read = true;
        }
        for (bool& read : keys.rampDown) {
            read = true;
        }
        for (bool& read : keys.battery) {
            read = true;
        }
    }
    return 0;
}

int32_t CEdgeApcClass::WriteToTarget(uint32_t kindMask) {
    if ((kindMask & (kKindLevelRamp | kKindInterSlot)) == 0) {
        return 1;
    }
    if ((kindMask & kKindInterSlot) != 0) {
        WriteInterSlotRampToNvram();
    }
    if ((kindMask & kKindLevelRamp) == 0) {
        return 0;
    }
    m_calDataMode = true;
    m_writeToTargetMode = true;
    if (!m_anyBandDataRead) {
        LogError(GetHandleId(), "CEdgeApcClass::WriteToTarget() nothing read or imported");
        return 1;
    }
    return WriteCalDataToTarget();
}

int32_t CEdgeApcClass::ImportFromFile(TIniFile* file, uint32_t kindMask) {
    if (file == nullptr || (kindMask & (kKindLevelRamp | kKindInterSlot)) == 0) {
        return 1;
    }
    if ((kindMask & kKindInterSlot) != 0) {
        unsigned int mask = 0;
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            if (file->SectionExists(kEpskInterSlotSections[band])) {
                mask |= 1u << band;
            }
        }
        char text[8] = {};
        std::snprintf(text, sizeof text, "0x%02X", mask);
        m_bandMaskText = text;
        std::memset(m_epskInterSlotRamp, 0, sizeof m_epskInterSlotRamp);
        LoadInterSlotRamp(file);
    }
    if ((kindMask & kKindLevelRamp) != 0) {
        m_calDataMode = true;
        ClearCalDataReadFlags();
        GetCapabilityBits(m_capabilityBits);
        m_calDataIni = file;
        PopulateInitialValues();
        NoteImportedKeys(file);
    }
    return 0;
}

int32_t CEdgeApcClass::ExportToFile(TIniFile* file, uint32_t kindMask) {
    if (file == nullptr || (kindMask & (kKindLevelRamp | kKindInterSlot)) == 0) {
        return 1;
    }
    if ((kindMask & kKindInterSlot) != 0) {
        ExportInterSlotRamp(file);
    }
    if ((kindMask & kKindLevelRamp) != 0) {
        m_calDataMode = true;
        m_calDataIni = file;
        WriteCalibrationData();
    }
    return 0;
}

bool CEdgeApcClass::IsSectionExist(TIniFile* file, uint32_t kindMask) {
    if (file == nullptr) {
        LogError(GetHandleId(), "%s () failed, empty input file", "CEdgeApcClass::IsSectionExist");
        return false;
    }
    const char* const* sections = nullptr;
    if ((kindMask & kKindInterSlot) != 0) {
        sections = kEpskInterSlotSections;
    } else if ((kindMask & kKindLevelRamp) != 0) {
        sections = kEpskLevelRampSections;
    } else {
        return false;
    }
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (m_capabilityBits[band] != 0 && file->SectionExists(sections[band])) {
            return true;
        }
    }
    return false;
}

// The record exchange.

void CEdgeApcClass::ForEachCalDataRecord(
    bool filledOnly, const std::function<void(const char*, NvramRecordBuffer&)>& visit) {
    if (!HasWideTemperatureTxData(m_ggeCapability)) {
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            if (m_capabilityBits[band] != 0 && (!filledOnly || m_bandDataRead[band])) {
                visit(kEpskRampTableRecordIds[band], m_calDataRecords.rampTable[band]);
            }
        }
    }
    if (HasPaVbias(m_ggeCapability) && (!filledOnly || m_paVbiasSectionRead)) {
        visit(kPaVbiasRecordId, m_calDataRecords.rfSpecialCoef);
    }
}

void CEdgeApcClass::ClearCalDataReadFlags() {
    m_anyBandDataRead = false;
    m_paVbiasSectionRead = false;
    for (uint32_t band = 0; band < kGsmBandCount; ++band) {
        m_bandDataRead[band] = false;
        m_vbiasPclKeyRead[band] = false;
        m_gainKeyRead[band] = false;
        m_vbiasKeyRead[band] = false;
    }
}

int32_t CEdgeApcClass::CalDataCommandFailed(const char* command, int32_t result) {
    SetCommandError(command, result);
    return result;
}

int32_t CEdgeApcClass::PrepareCalDataRecords() {
    GetCapabilityBits(m_capabilityBits);
    auto prepare = [this](const char* lid, NvramRecordBuffer& record) -> int32_t {
        if (record.buffer) {
            return 0;
        }
        uint8_t* buffer = nullptr;
        uint32_t length = 0;
        const QUOR_RESULT result = GetBufferForNvramOperation(GetHandleId(), lid, &buffer, &length);
        record.buffer.reset(buffer);
        record.length = length;
        return result != 0 ? CalDataCommandFailed("QUOR_NVRAM_GetRecLen_r", result) : 0;
    };
    if (!HasWideTemperatureTxData(m_ggeCapability)) {
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            if (m_capabilityBits[band] == 0) {
                continue;
            }
            if (const int32_t code =
                    prepare(kEpskRampTableRecordIds[band], m_calDataRecords.rampTable[band])) {
                return code;
            }
        }
    }
    if (HasPaVbias(m_ggeCapability)) {
        return prepare(kPaVbiasRecordId, m_calDataRecords.rfSpecialCoef);
    }
    return 0;
}

int32_t CEdgeApcClass::ReadWideTempTxData() {
    GetCapabilityBits(m_capabilityBits);
    GsmTxDataGetRequest request{};
    auto* flags = reinterpret_cast<uint8_t*>(&request);
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        flags[kWideReadBandFlags + band - 1] = m_capabilityBits[band] != 0 ? 1 : 0;
    }
    *m_wideTempTxData = GsmTxDataRecordWide{};
    const QUOR_RESULT result = RecordingCalls().QUOR_Rf_GetTxDataWideTemp(
        kWideTempTimeoutMs, &request, m_wideTempTxData.get());
    if (result != 0) {
        return 1;
    }
    return 0;
}

void CEdgeApcClass::FinishRampTable(uint32_t band, EpskRampTable& table, uint16_t* wideBattery,
                                    uint8_t* interslotLowestDac) {
    const RampHeaderWord word = RampHeaderWord::Unpack(table.header);
    m_targetApcDcOffset[band] = static_cast<uint16_t>(word.apcDcOffset);
    *interslotLowestDac = static_cast<uint8_t>(word.upper & 0xFFu);
    table.header = word.lowest;
    // The record carries the TX AFC DAC offset in the twelfth mid level.
    table.txAfcDacOffset = table.subband[kEpskSubbandEntries - 1].midLevel;
    for (EpskSubband& sub : table.subband) {
        sub.midLevel = static_cast<int16_t>(GetGsmPclByPower(band, sub.midLevel));
        if (sub.maxArfcn == kRecordSubbandUnused) {
            sub.maxArfcn = kEpskSubbandUnused;
        }
    }
    // A phone that never stored its battery compensation holds zeros: neutral instead.
    auto neutral = [](uint16_t* values, size_t count, uint16_t one) {
        for (size_t k = 0; k < count; ++k) {
            if (values[k] != 0) {
                return;
            }
        }
        for (size_t k = 0; k < count; ++k) {
            values[k] = one;
        }
    };
    if (HasWideTemperatureTxData(m_ggeCapability)) {
        neutral(wideBattery, kWideBatteryEntries,
                HasFiveByFiveBatteryInDb(m_ggeCapability) ? kNeutralDb : kNeutralFactor);
    } else {
        neutral(table.batteryCompensation, kRampBatteryEntries,
                HasDbmBatteryCompensation(m_ggeCapability) ? kNeutralDb : kNeutralFactor);
    }
    if (band <= kGsmBand900) {
        RepeatLowestLevelInLastPlace(table.powerLevel);
    }
}

void CEdgeApcClass::FinishDecomposedRampTable(uint32_t band) {
    uint16_t wide[kWideBatteryEntries] = {};
    uint8_t* stored = GsmWideTemperatureTables::Of(Owner()).epsk[band];
    std::memcpy(wide, stored, sizeof wide);
    FinishRampTable(band, m_epskRampTable[band], wide, &m_interslotLowestDac[band]);
    std::memcpy(stored, wide, sizeof wide);
}

void CEdgeApcClass::TakeWideTempBlock(uint32_t band, EpskRampTable& table, uint16_t* battery) {
    const GsmTxBandBlockWide& block = m_wideTempTxData->blocks[kFirstEpskWideBlock + band - 1];
    std::memcpy(&table, block.common, kBlockCommonBytes);
    std::memcpy(battery, block.extension, kGsmWideExtensionSize);
}

bool CEdgeApcClass::DecomposeRampRecord(uint32_t band, EpskRampTable& table) {
    const NvramRecordBuffer& record = m_calDataRecords.rampTable[band];
    GsmTxBandBlock block{};
    static_assert(sizeof block == sizeof table, "one layout");
    const QUOR_RESULT result = RecordingCalls().QUOR_NVRAM_Decompose_rampTable_r(
        static_cast<int>(GetHandleId()), &block, record.buffer.get(), record.length);
    if (result != 0) {
        return false;
    }
    std::memcpy(&table, &block, sizeof table);
    return true;
}

bool CEdgeApcClass::DecomposePaVbiasRecord(PaVbiasTable& table) {
    const NvramRecordBuffer& record = m_calDataRecords.rfSpecialCoef;
    if (HasEightLevelPa(m_ggeCapability)) {
        return DecomposeEightLevelPaVbias(table);
    }
    // Only the 8-entry form comes from this record; the rest of the table stays.
    PaVbiasTable decomposed = {};
    const QUOR_RESULT result = RecordingCalls().QUOR_NVRAM_Decompose_Zarvotx_PaVbias_r(
        static_cast<int>(GetHandleId()), &decomposed, record.buffer.get(), record.length);
    if (result != 0) {
        return false;
    }
    std::memcpy(table.eight, decomposed.eight, sizeof table.eight);
    return true;
}

bool CEdgeApcClass::DecomposeEightLevelPaVbias(PaVbiasTable& table) {
    const NvramRecordBuffer& record = m_calDataRecords.rfSpecialCoef;
    EpskPaOctLevelTable levels = {};
    const QUOR_RESULT result = RecordingCalls().QUOR_NVRAM_DeCompose_EPSKtxPaOctLevData_r(
        static_cast<int>(GetHandleId()), &levels, record.buffer.get(), record.length);
    if (result != 0) {
        return false;
    }
    static_assert(sizeof levels.level == sizeof table.sixteen, "one layout");
    std::memcpy(table.sixteen, levels.level, sizeof table.sixteen);
    return true;
}

bool CEdgeApcClass::ComposeEightLevelPaVbias() {
    NvramRecordBuffer& record = m_calDataRecords.rfSpecialCoef;
    EpskPaOctLevelTable levels = {};
    std::memcpy(levels.level, m_paVbias.sixteen, sizeof levels.level);
    const QUOR_RESULT result = RecordingCalls().QUOR_NVRAM_Compose_EPSKtxPaOctLevData_r(
        static_cast<int>(GetHandleId()), &levels, record.buffer.get(), record.length);
    if (result != 0) {
        return false;
    }
    return true;
}

bool CEdgeApcClass::ProcessCalDataRecords() {
    const bool wide = HasWideTemperatureTxData(m_ggeCapability);
    if (!m_writeToTargetMode) {
        if (wide) {
            for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
                if (m_capabilityBits[band] == 0) {
                    continue;
                }
                uint16_t battery[kWideBatteryEntries] = {};
                TakeWideTempBlock(band, m_epskRampTable[band], battery);
                std::memcpy(GsmWideTemperatureTables::Of(Owner()).epsk[band], battery,
                            sizeof battery);
                FinishDecomposedRampTable(band);
            }
        }
        GetCapabilityBits(m_capabilityBits);
        if (!wide) {
            for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
                if (m_capabilityBits[band] == 0) {
                    continue;
                }
                if (!DecomposeRampRecord(band, m_epskRampTable[band])) {
                    return false;
                }
                FinishDecomposedRampTable(band);
            }
        }
        if (HasPaVbias(m_ggeCapability) && !DecomposePaVbiasRecord(m_paVbias)) {
            return false;
        }
        for (uint32_t band = 0; band < kGsmBandCount; ++band) {
            m_bandDataRead[band] = true;
        }
        m_anyBandDataRead = true;
        if (HasPaVbias(m_ggeCapability)) {
            m_paVbiasSectionRead = true;
            for (uint32_t band = 0; band < kGsmBandCount; ++band) {
                m_vbiasPclKeyRead[band] = true;
                m_gainKeyRead[band] = true;
                m_vbiasKeyRead[band] = true;
            }
        }
        return true;
    }

    if (HasPaVbias(m_ggeCapability) && !DecomposePaVbiasRecord(m_targetPaVbias)) {
        return false;
    }
    // The phone's own tables: the header fields that the import does not know (its APC DC
    // offset) and the values of the keys it did not supply.
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (m_capabilityBits[band] == 0) {
            continue;
        }
        EpskRampTable& target = m_targetRampTable[band];
        uint16_t* battery = m_targetWideBattery[band];
        if (wide) {
            TakeWideTempBlock(band, target, battery);
        } else if (!DecomposeRampRecord(band, target)) {
            return false;
        }
        FinishRampTable(band, target, battery, &m_targetInterslotLowestDac[band]);
    }
    KeepTargetValuesNotImported();
    return ComposeAndWriteCalDataRecords();
}

void CEdgeApcClass::KeepTargetValuesNotImported() {
    const bool eightLevelPa = HasEightLevelPa(m_ggeCapability);
    const bool wide = HasWideTemperatureTxData(m_ggeCapability);
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        const size_t b = band - 1;
        if (HasPaVbias(m_ggeCapability)) {
            const size_t entries = eightLevelPa ? 16 : 8;
            for (size_t e = 0; e < entries; ++e) {
                if (eightLevelPa) {
                    PaVbiasEntry16& mine = m_paVbias.sixteen[b][e];
                    const PaVbiasEntry16& phone = m_targetPaVbias.sixteen[b][e];
                    mine.pcl = m_vbiasPclKeyRead[band] ? mine.pcl : phone.pcl;
                    mine.vbias = m_vbiasKeyRead[band] ? mine.vbias : phone.vbias;
                    mine.gain = m_gainKeyRead[band] ? mine.gain : phone.gain;
                } else {
                    PaVbiasEntry8& mine = m_paVbias.eight[b][e];
                    const PaVbiasEntry8& phone = m_targetPaVbias.eight[b][e];
                    mine.pcl = m_vbiasPclKeyRead[band] ? mine.pcl : phone.pcl;
                    mine.vbias = m_vbiasKeyRead[band] ? mine.vbias : phone.vbias;
                }
            }
        }
        if (m_capabilityBits[band] == 0 || !m_bandDataRead[band]) {
            continue;
        }
        const ImportedRampKeys& keys = m_importedRampKeys[band];
        EpskRampTable& mine = m_epskRampTable[band];
        const EpskRampTable& phone = m_targetRampTable[band];
        if (!keys.powerLevel) {
            std::memcpy(mine.powerLevel, phone.powerLevel, sizeof mine.powerLevel);
        }
        for (size_t p = 0; p < 16; ++p) {
            if (!keys.rampUp[p]) {
                std::memcpy(mine.profile[p].rampUp, phone.profile[p].rampUp,
                            sizeof mine.profile[p].rampUp);
            }
            if (!keys.rampDown[p]) {
                std::memcpy(mine.profile[p].rampDown, phone.profile[p].rampDown,
                            sizeof mine.profile[p].rampDown);
            }
        }
        for (size_t s = 0; s < kEpskSubbandEntries; ++s) {
            const EpskSubband& from = phone.subband[s];
            EpskSubband& to = mine.subband[s];
            to.maxArfcn = keys.maxArfcn ? to.maxArfcn : from.maxArfcn;
            to.midLevel = keys.midLevel ? to.midLevel : from.midLevel;
            to.highWeight = keys.highWeight ? to.highWeight : from.highWeight;
            to.lowWeight = keys.lowWeight ? to.lowWeight : from.lowWeight;
        }
        if (wide) {
            uint16_t battery[kWideBatteryEntries] = {};
            uint8_t* stored = GsmWideTemperatureTables::Of(Owner()).epsk[band];
            std::memcpy(battery, stored, sizeof battery);
            for (size_t k = 0; k < kWideBatteryEntries; ++k) {
                battery[k] = keys.battery[k] ? battery[k] : m_targetWideBattery[band][k];
            }
            std::memcpy(stored, battery, sizeof battery);
        } else {
            for (size_t k = 0; k < kRampBatteryEntries; ++k) {
                if (!keys.battery[k]) {
                    mine.batteryCompensation[k] = phone.batteryCompensation[k];
                }
            }
        }
        mine.txAfcDacOffset = keys.txAfcDacOffset ? mine.txAfcDacOffset : phone.txAfcDacOffset;
        if (!keys.interslotLowestDac) {
            m_interslotLowestDac[band] = m_targetInterslotLowestDac[band];
        }
    }
}

void CEdgeApcClass::NoteImportedKeys(TIniFile* file) {
    const RampKeyRows rows = KeyRowsFor(HasEightLevelPa(m_ggeCapability));
    const bool wide = HasWideTemperatureTxData(m_ggeCapability);
    const bool dBm = wide || HasDbmBatteryCompensation(m_ggeCapability);
    const ConfigRow& batteryRow =
        dBm ? gsm_rows::kBatteryCompensationDbm : gsm_rows::kBatteryCompensation;
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        const GsmSectionKeys section(kEpskLevelRampSections[band]);
        auto has = [file, &section](const ConfigRow& row) { return section.Has(file, row); };
        ImportedRampKeys& keys = m_importedRampKeys[band];
        keys = ImportedRampKeys{};
        keys.powerLevel = has(rows.powerLevel);
        const uint32_t profiles = section.RampProfilesFound(file);
        for (size_t p = 0; p < 16; ++p) {
            keys.rampUp[p] = (profiles >> (2 * p) & 1u) != 0;
            keys.rampDown[p] = (profiles >> (2 * p + 1) & 1u) != 0;
        }
        keys.maxArfcn = has(gsm_rows::kSubbandMaxArfcn);
        keys.midLevel = has(gsm_rows::kSubbandMidLevel);
        keys.highWeight = has(rows.highWeight);
        keys.lowWeight = has(rows.lowWeight);
        const size_t batteryKeys = wide ? kWideBatteryEntries : kRampBatteryEntries;
        for (size_t k = 0; k < batteryKeys; ++k) {
            keys.battery[k] =
                section.Has(file, batteryRow, BatteryCompensationKey(k, wide, dBm).c_str());
        }
        keys.txAfcDacOffset = has(gsm_rows::kTxAfcDacOffset);
        keys.interslotLowestDac = has(gsm_rows::kInterslotLowestDac);
    }
}

int32_t CEdgeApcClass::WriteCalDataToTarget() {
    if (PrepareCalDataRecords() != 0) {
        return 1;
    }
    GetCapabilityBits(m_capabilityBits);
    RecordList records;
    ForEachCalDataRecord(false, [&records](const char* lid, NvramRecordBuffer& record) {
        records.Add(lid, record.buffer.get(), record.length);
    });
    if (records.Read(GetHandleId()) != 0) {
        return 1;
    }
    // The phone's TX data stands in for its ramp-table records.
    if (HasWideTemperatureTxData(m_ggeCapability) && ReadWideTempTxData() != 0) {
        return 1;
    }
    return ProcessCalDataRecords() ? 0 : 1;
}

bool CEdgeApcClass::ComposeAndWriteCalDataRecords() {
    if (HasWideTemperatureTxData(m_ggeCapability) && !WriteWideTempTxData()) {
        return false;
    }
    if (PrepareCalDataRecords() != 0) {
        return false;
    }
    if (!ComposeCalDataRecords()) {
        return false;
    }
    RecordList records;
    ForEachCalDataRecord(true, [&records](const char* lid, NvramRecordBuffer& record) {
        records.Add(lid, record.buffer.get(), record.length);
    });
    return records.Empty() || records.Write(GetHandleId()) == 0;
}

bool CEdgeApcClass::WriteWideTempTxData() {
    auto record = std::make_unique<GsmTxDataWideSetRequest>();
    *record = GsmTxDataWideSetRequest{};
    record->selector = 1;
    GetCapabilityBits(m_capabilityBits);
    uint8_t* marks = reinterpret_cast<uint8_t*>(record.get()) + kWideWriteBandFlags;
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (m_capabilityBits[band] == 0 || !m_bandDataRead[band]) {
            continue;
        }
        if (band <= kGsmBand900) {
            RepeatLowestLevelInLastPlace(m_epskRampTable[band].powerLevel);
        }
        // The block takes the composed copy; the item's table stays as it is.
        const EpskRampTable composed = ComposedRampTable(band, m_targetApcDcOffset[band]);
        marks[band - 1] = 1;
        GsmTxBandBlockWide& block = record->data.blocks[kFirstEpskWideBlock + band - 1];
        std::memcpy(block.common, &composed, kBlockCommonBytes);
        std::memcpy(block.extension, GsmWideTemperatureTables::Of(Owner()).epsk[band],
                    sizeof block.extension);
    }
    const QUOR_RESULT result =
        RecordingCalls().QUOR_Rf_SetTxDataWideTemp(kWideTempTimeoutMs, record.get());
    if (result != 0) {
        return false;
    }
    return true;
}

bool CEdgeApcClass::ComposeCalDataRecords() {
    const int id = static_cast<int>(GetHandleId());
    GetCapabilityBits(m_capabilityBits);
    if (!HasWideTemperatureTxData(m_ggeCapability)) {
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            if (m_capabilityBits[band] == 0) {
                continue;
            }
            unsigned int version = 0;
            QUOR_RESULT result = RecordingCalls().QUOR_NVRAM_GetLIDVersion_r(
                id, kEpskRampTableRecordIds[band], &version);
            if (result != 0) {
                return false;
            }
            if (band <= kGsmBand900) {
                RepeatLowestLevelInLastPlace(m_epskRampTable[band].powerLevel);
            }
            // Composed from a copy: a failed compose leaves the item's table as it was.
            const EpskRampTable composed = ComposedRampTable(band, m_targetApcDcOffset[band]);
            GsmTxBandBlock block{};
            static_assert(sizeof block == sizeof composed, "one layout");
            std::memcpy(&block, &composed, sizeof block);
            NvramRecordBuffer& record = m_calDataRecords.rampTable[band];
            result = RecordingCalls().QUOR_NVRAM_Compose_rampTable_r(
                id, &block, record.buffer.get(), record.length);
            if (result != 0) {
                return false;
            }
        }
    }
    if (!HasPaVbias(m_ggeCapability)) {
        return true;
    }
    if (HasEightLevelPa(m_ggeCapability)) {
        return ComposeEightLevelPaVbias();
    }
    NvramRecordBuffer& record = m_calDataRecords.rfSpecialCoef;
    const QUOR_RESULT result = RecordingCalls().QUOR_NVRAM_Compose_Zarvotx_PaVbias_r(
        id, &m_paVbias, record.buffer.get(), record.length);
    if (result != 0) {
        return false;
    }
    return true;
}

}  // namespace QUORCalibrationLibrary
