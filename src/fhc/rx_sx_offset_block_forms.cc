// The SX-offset Rx units' slots of the V9 offset groups: the unit's channel positions, its
// first SX index and, per path, power mode and LNA NV index 0 to 2, the path loss its table
// holds at the channel (0 where it holds none). The read-back stores each value under every
// anchor gain step of that NV index, as the file read and the evaluation key them.

#include <cstring>

#include "fhc/calibration_data_unit.h"
#include "fhc/rx_attribute.h"
#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

namespace {

// The slot of the route, else the first one.
template <typename Group>
const auto& SlotOfRoute(const Group& group, const std::vector<uint32_t>& sxList) {
    for (const auto& slot : group.slot) {
        if (!sxList.empty() && slot.rfRoute == sxList[0]) {
            return slot;
        }
    }
    return group.slot[0];
}

}  // namespace

void CRxT1CalibrationDataUnit::ComposeLmhbCalDataV9(MmtstRxPlSxOffsetLmhbSlotV9* slot) const {
    std::memset(slot, 0, sizeof *slot);
    slot->frequencyIndex = m_subBandIdxList.empty() ? 0 : m_subBandIdxList[0];
    slot->rfRoute = m_sxIdxList.empty() ? m_rfRoute : m_sxIdxList[0];
    for (uint8_t path = 0; path < kRxBlockPaths; ++path) {
        for (uint8_t mode = 0; mode < kRxPowerModeCount; ++mode) {
            for (uint8_t nv = 0; nv < kSxOffsetNvIndexes; ++nv) {
                const auto entry = GetScPathLossDataPtrV9(m_pathLoss[path], mode, 0, nv, -1);
                slot->pathLoss[path][mode][nv] = entry ? entry->pathLoss : 0;
            }
        }
    }
}

void CRxT1CalibrationDataUnit::ComposeCbCalDataV9(MmtstRxPlSxOffsetCbSlotV9* slot) const {
    std::memset(slot, 0, sizeof *slot);
    for (size_t c = 0; c < 2 && c < m_subBandIdxList.size(); ++c) {
        slot->frequencyIndex[c] = m_subBandIdxList[c];
    }
    slot->rfRoute = m_sxIdxList.empty() ? m_rfRoute : m_sxIdxList[0];
    for (uint8_t path = 0; path < kRxBlockPaths; ++path) {
        for (uint8_t mode = 0; mode < kRxPowerModeCount; ++mode) {
            for (uint8_t nv = 0; nv < kSxOffsetNvIndexes; ++nv) {
                for (uint8_t c = 0; c < 2; ++c) {
                    const auto entry = GetScPathLossDataPtrV9(m_pathLoss[path], mode, c, nv, -1);
                    slot->pathLoss[path][mode][nv][c] = entry ? entry->pathLoss : 0;
                }
            }
        }
    }
}

bool CRxT1CalibrationDataUnit::DecomposeLmhbCalDataV9(const MmtstRxPlSxOffsetLmhbGroupV9& group) {
    const MmtstRxPlSxOffsetLmhbSlotV9& slot = SlotOfRoute(group, m_sxIdxList);
    if (slot.rfRoute == kSxOffsetFreeSlot) {
        LogError(m_logHandle, "%s() cid %d: the phone holds no LMHB slot",
                 "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::DecomposeLmhbCalDataV9",
                 static_cast<int>(m_calIdx));
        return false;
    }
    const uint16_t attrIdx = Sources().GetAttributeIndex(m_calIdx).value_or(0);
    m_pathLoss[0] = RxPathLossTable{};
    m_pathLoss[1] = RxPathLossTable{};
    m_subBandIdxList = {slot.frequencyIndex};
    for (uint8_t mode = 0; mode < kRxPowerModeCount; ++mode) {
        const uint32_t steps = Sources().GetScGainStepCount(true, mode, attrIdx);
        for (uint8_t path = 0; path < kRxBlockPaths; ++path) {
            for (uint32_t s = 0; s < steps && s <= 0xFF; ++s) {
                const ScGainStep step = Sources().GetScGainByStep(
                    true, mode, static_cast<uint8_t>(s), attrIdx, path == 0);
                if (step.nvIdx < kSxOffsetNvIndexes) {
                    SetScPathLossV9(&m_pathLoss[path], mode, 0, step,
                                    slot.pathLoss[path][mode][step.nvIdx]);
                }
            }
        }
    }
    return true;
}

bool CRxT1CalibrationDataUnit::DecomposeCbCalDataV9(const MmtstRxPlSxOffsetCbGroupV9& group) {
    const MmtstRxPlSxOffsetCbSlotV9& slot = SlotOfRoute(group, m_sxIdxList);
    if (slot.rfRoute == kSxOffsetFreeSlot) {
        LogError(m_logHandle, "%s() cid %d: the phone holds no CB slot",
                 "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::DecomposeCbCalDataV9",
                 static_cast<int>(m_calIdx));
        return false;
    }
    const uint16_t attrIdx = Sources().GetAttributeIndex(m_calIdx).value_or(0);
    m_pathLoss[0] = RxPathLossTable{};
    m_pathLoss[1] = RxPathLossTable{};
    m_subBandIdxList = {slot.frequencyIndex[0], slot.frequencyIndex[1]};
    for (uint8_t mode = 0; mode < kRxPowerModeCount; ++mode) {
        const uint32_t steps = Sources().GetScGainStepCount(true, mode, attrIdx);
        for (uint8_t path = 0; path < kRxBlockPaths; ++path) {
            for (uint32_t s = 0; s < steps && s <= 0xFF; ++s) {
                const ScGainStep step = Sources().GetScGainByStep(
                    true, mode, static_cast<uint8_t>(s), attrIdx, path == 0);
                if (step.nvIdx >= kSxOffsetNvIndexes) {
                    continue;
                }
                for (uint8_t c = 0; c < 2; ++c) {
                    SetScPathLossV9(&m_pathLoss[path], mode, c, step,
                                    slot.pathLoss[path][mode][step.nvIdx][c]);
                }
            }
        }
    }
    return true;
}

}  // namespace QUORCalibrationLibrary
