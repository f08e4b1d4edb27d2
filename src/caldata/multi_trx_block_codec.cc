#include "caldata/multi_trx_block_codec.h"

#include <cstring>

namespace QUORCalibrationLibrary {

namespace {

template <typename Block>
void AppendBlocks(const std::vector<Block>& blocks, std::vector<uint8_t>* out) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(blocks.data());
    out->insert(out->end(), bytes, bytes + blocks.size() * sizeof(Block));
}

// The blocks copied out of the buffer, which need not be aligned for the record.
template <typename Block>
std::vector<Block> BlocksAt(const uint8_t* data, uint16_t count) {
    std::vector<Block> blocks(count);
    if (count > 0) {
        std::memcpy(blocks.data(), data, count * sizeof(Block));
    }
    return blocks;
}

// A TAS unit's one carkit record of a form, appended to `out`; false for a unit of another kind.
template <typename Record>
bool AppendTasRecord(const CTxCalibrationDataUnit& unit,
                     void (CTasTxCalibrationDataUnit::*compose)(Record*) const,
                     std::vector<uint8_t>* out) {
    const auto* tas = dynamic_cast<const CTasTxCalibrationDataUnit*>(&unit);
    if (tas == nullptr) {
        return false;
    }
    Record record{};
    (tas->*compose)(&record);
    AppendBlocks(std::vector<Record>{record}, out);
    return true;
}

// The one carkit record of a form into a TAS unit; false for another kind or another count.
template <typename Record>
bool ParseTasRecord(CTxCalibrationDataUnit& unit,
                    void (CTasTxCalibrationDataUnit::*decompose)(const Record&),
                    const uint8_t* data, uint16_t count) {
    auto* tas = dynamic_cast<CTasTxCalibrationDataUnit*>(&unit);
    if (tas == nullptr || count != 1) {
        return false;
    }
    (tas->*decompose)(BlocksAt<Record>(data, 1)[0]);
    return true;
}

// `count` blocks of a form into the unit's initial set.
template <typename Block>
bool ParseBlocks(CTxCalibrationDataUnit& unit,
                 void (CTxCalibrationDataUnit::*decompose)(const Block*, uint32_t),
                 const uint8_t* data, uint16_t count) {
    const auto blocks = BlocksAt<Block>(data, count);
    (unit.*decompose)(blocks.data(), count);
    return true;
}

}  // namespace

bool ComposeTxBlocks(const CTxCalibrationDataUnit& unit, uint32_t version, uint8_t set,
                     std::vector<uint8_t>* out) {
    switch (version) {
        case kCalDataVerWexa1:
            AppendBlocks(unit.ComposeBaseCalDataListWexa(set), out);
            return true;
        case kCalDataVerV9:
            AppendBlocks(unit.ComposeBaseCalDataListV9(set), out);
            return true;
        case kCalDataVerV9r:
            AppendBlocks(unit.ComposeBaseCalDataListV9r(set), out);
            return true;
        case kCalDataVerDymVcc:
            AppendBlocks(unit.ComposeBaseCalDataListApt2(set), out);
            return true;
        case kCalDataVerTasTxWexa1:
            return AppendTasRecord(unit, &CTasTxCalibrationDataUnit::ComposeTasCalDataWexa, out);
        case kCalDataVerTasTxEn:
            return AppendTasRecord(unit, &CTasTxCalibrationDataUnit::ComposeTasCalData, out);
        case kCalDataVerTasTxPdExt1:
            return AppendTasRecord(unit, &CTasTxCalibrationDataUnit::ComposeTasCalDataV9r, out);
        case kCalDataVerTasTxDymVcc:
            return AppendTasRecord(unit, &CTasTxCalibrationDataUnit::ComposeTasCalDataApt2, out);
        default:
            return false;
    }
}

bool ParseTxBlocks(CTxCalibrationDataUnit& unit, uint32_t version, const uint8_t* data,
                   uint16_t count) {
    switch (version) {
        case kCalDataVerWexa1:
            return ParseBlocks(unit, &CTxCalibrationDataUnit::DecomposeCalDataWexa, data, count);
        case kCalDataVerV9:
            return ParseBlocks(unit, &CTxCalibrationDataUnit::DecomposeCalDataV9, data, count);
        case kCalDataVerV9r:
            return ParseBlocks(unit, &CTxCalibrationDataUnit::DecomposeCalDataV9r, data, count);
        case kCalDataVerDymVcc:
            return ParseBlocks(unit, &CTxCalibrationDataUnit::DecomposeCalDataApt2, data, count);
        case kCalDataVerTasTxWexa1:
            return ParseTasRecord(unit, &CTasTxCalibrationDataUnit::DecomposeTasCalDataWexa, data,
                                  count);
        case kCalDataVerTasTxEn:
            return ParseTasRecord(unit, &CTasTxCalibrationDataUnit::DecomposeTasCalData, data,
                                  count);
        case kCalDataVerTasTxPdExt1:
            return ParseTasRecord(unit, &CTasTxCalibrationDataUnit::DecomposeTasCalDataV9r, data,
                                  count);
        case kCalDataVerTasTxDymVcc:
            return ParseTasRecord(unit, &CTasTxCalibrationDataUnit::DecomposeTasCalDataApt2, data,
                                  count);
        default:
            return false;
    }
}

namespace {

// The header of a TAS Rx record form: the band and the unit's first 16 frequencies.
template <typename Record>
void WriteTasRxHeader(const CTasRxCalibrationDataUnit& unit, Record* record) {
    record->band = unit.m_band;
    for (size_t f = 0; f < kRxCarkitFrequencies && f < unit.m_freqKhzList.size(); ++f) {
        record->dlFrequencyKhz[f] = unit.m_freqKhzList[f];
    }
}
void WriteTasRxHeader(const CTasRxCalibrationDataUnit&, MmtstQuorRxCarkitCalDataWexa1*) {}

template <typename Record>
void StartTasRxRecordOf(const CTasRxCalibrationDataUnit& unit, Record* record) {
    WriteTasRxHeader(unit, record);
    for (auto& path : record->entry) {
        for (MmtstRxCarkitEntry& entry : path) {
            entry.carkit = kRxCarkitFreeSlot;
        }
    }
}

// The record of a form at `at`: begun by the unit when `start`, then its carkits added.
template <typename Record>
void ComposeTasRxAt(const CTasRxCalibrationDataUnit& unit, bool start, uint8_t* at) {
    Record record{};
    if (start) {
        StartTasRxRecordOf(unit, &record);
    } else {
        std::memcpy(&record, at, sizeof record);
    }
    unit.ComposeTasCalData(&record);
    std::memcpy(at, &record, sizeof record);
}

template <typename Record, typename Decompose>
bool ParseTasRxRecords(CTasRxCalibrationDataUnit& unit, Decompose decompose, const uint8_t* data,
                       uint16_t count) {
    const auto records = BlocksAt<Record>(data, count);
    // False keeps the unit's tables: the read-back does not count it as loaded.
    return (unit.*decompose)(records.data(), count);
}

}  // namespace

void StartTasRxRecord(const CTasRxCalibrationDataUnit& unit, MmtstQuorRxCarkitCalData* record) {
    StartTasRxRecordOf(unit, record);
}

void StartTasRxRecord(const CTasRxCalibrationDataUnit& unit, MmtstQuorRxCarkitCalDataV9r* record) {
    StartTasRxRecordOf(unit, record);
}

bool ComposeTasRxRecordAt(const CTasRxCalibrationDataUnit& unit, uint32_t version, bool start,
                          uint8_t* record) {
    switch (version) {
        case kCalDataVerRxTasWexa1:
            ComposeTasRxAt<MmtstQuorRxCarkitCalDataWexa1>(unit, start, record);
            return true;
        case kCalDataVerRxTas:
            ComposeTasRxAt<MmtstQuorRxCarkitCalData>(unit, start, record);
            return true;
        case kCalDataVerRxTasV9r:
            ComposeTasRxAt<MmtstQuorRxCarkitCalDataV9r>(unit, start, record);
            return true;
        default:
            return false;
    }
}

bool ComposeRxBlocks(const CRxT1CalibrationDataUnit& unit, uint32_t version,
                     std::vector<uint8_t>* out) {
    if (unit.m_calDataType == CAL_DATA_TAS_RX) {
        // A version without a TAS Rx record has no size either: nothing is composed into it.
        std::vector<uint8_t> record(MultiTrxBlockBytes(false, version));
        if (!ComposeTasRxRecordAt(static_cast<const CTasRxCalibrationDataUnit&>(unit), version,
                                  true, record.data())) {
            return false;
        }
        out->insert(out->end(), record.begin(), record.end());
        return true;
    }
    if (unit.m_calDataType != CAL_DATA_RX_TYPE1) {
        return false;
    }
    if (version == kCalDataVerWexa1) {
        AppendBlocks(unit.ComposeBaseCalDataListWexa(), out);
        return true;
    }
    if (version != kCalDataVerV9) {
        return false;
    }
    AppendBlocks(unit.ComposeBaseCalDataListV9(), out);
    return true;
}

bool ParseRxBlocks(CRxT1CalibrationDataUnit& unit, uint32_t version, const uint8_t* data,
                   uint16_t count, bool* read) {
    bool taken = true;
    bool* const result = read != nullptr ? read : &taken;
    *result = true;
    if (unit.m_calDataType == CAL_DATA_TAS_RX) {
        auto& tas = static_cast<CTasRxCalibrationDataUnit&>(unit);
        using Plain =
            bool (CTasRxCalibrationDataUnit::*)(const MmtstQuorRxCarkitCalData*, uint32_t);
        using V9r =
            bool (CTasRxCalibrationDataUnit::*)(const MmtstQuorRxCarkitCalDataV9r*, uint32_t);
        switch (version) {
            case kCalDataVerRxTasWexa1:
                *result = ParseTasRxRecords<MmtstQuorRxCarkitCalDataWexa1>(
                    tas, &CTasRxCalibrationDataUnit::DecomposeTasCalDataWexa, data, count);
                return true;
            case kCalDataVerRxTas:
                *result = ParseTasRxRecords<MmtstQuorRxCarkitCalData>(
                    tas, static_cast<Plain>(&CTasRxCalibrationDataUnit::DecomposeTasCalData), data,
                    count);
                return true;
            case kCalDataVerRxTasV9r:
                *result = ParseTasRxRecords<MmtstQuorRxCarkitCalDataV9r>(
                    tas, static_cast<V9r>(&CTasRxCalibrationDataUnit::DecomposeTasCalData), data,
                    count);
                return true;
            default:
                return false;
        }
    }
    if (unit.m_calDataType != CAL_DATA_RX_TYPE1) {
        return false;
    }
    if (version == kCalDataVerWexa1) {
        const auto blocks = BlocksAt<MmtstRxPlBsWexa1Block>(data, count);
        unit.DecomposeBaseCalDataWexa(blocks.data(), count);
        return true;
    }
    if (version != kCalDataVerV9) {
        return false;
    }
    const auto blocks = BlocksAt<MmtstRxPlBsV9Block>(data, count);
    unit.DecomposeBaseCalDataV9(blocks.data(), count);
    return true;
}

}  // namespace QUORCalibrationLibrary
