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

}  // namespace

bool ComposeTxBlocks(const CTxCalibrationDataUnit& unit, uint32_t version, uint8_t set,
                     std::vector<uint8_t>* out) {
    switch (version) {
        case kCalDataVerV9:
            AppendBlocks(unit.ComposeBaseCalDataListV9(set), out);
            return true;
        case kCalDataVerDymVcc:
            AppendBlocks(unit.ComposeBaseCalDataListApt2(set), out);
            return true;
        case kCalDataVerTasTxEn: {
            const auto* tas = dynamic_cast<const CTasTxCalibrationDataUnit*>(&unit);
            if (tas == nullptr) {
                return false;
            }
            MmtstEnTxSrsLossCompensationCarkitParam record{};
            tas->ComposeTasCalData(&record);
            AppendBlocks(std::vector<MmtstEnTxSrsLossCompensationCarkitParam>{record}, out);
            return true;
        }
        default:
            return false;
    }
}

bool ParseTxBlocks(CTxCalibrationDataUnit& unit, uint32_t version, const uint8_t* data,
                   uint16_t count) {
    switch (version) {
        case kCalDataVerV9: {
            const auto blocks = BlocksAt<MmtstTxTpcV9Block>(data, count);
            unit.DecomposeCalDataV9(blocks.data(), count);
            return true;
        }
        case kCalDataVerDymVcc: {
            const auto blocks = BlocksAt<MmtstTxTpcV9DymVccBlock>(data, count);
            unit.DecomposeCalDataApt2(blocks.data(), count);
            return true;
        }
        case kCalDataVerTasTxEn: {
            auto* tas = dynamic_cast<CTasTxCalibrationDataUnit*>(&unit);
            if (tas == nullptr || count != 1) {
                return false;
            }
            tas->DecomposeTasCalData(BlocksAt<MmtstEnTxSrsLossCompensationCarkitParam>(data, 1)[0]);
            return true;
        }
        default:
            return false;
    }
}

bool ComposeRxBlocks(const CRxT1CalibrationDataUnit& unit, uint32_t version,
                     std::vector<uint8_t>* out) {
    if (version != kCalDataVerV9 || unit.m_calDataType != CAL_DATA_RX_TYPE1) {
        return false;
    }
    AppendBlocks(unit.ComposeBaseCalDataListV9(), out);
    return true;
}

bool ParseRxBlocks(CRxT1CalibrationDataUnit& unit, uint32_t version, const uint8_t* data,
                   uint16_t count) {
    if (version != kCalDataVerV9 || unit.m_calDataType != CAL_DATA_RX_TYPE1) {
        return false;
    }
    const auto blocks = BlocksAt<MmtstRxPlBsV9Block>(data, count);
    unit.DecomposeBaseCalDataV9(blocks.data(), count);
    return true;
}

}  // namespace QUORCalibrationLibrary
