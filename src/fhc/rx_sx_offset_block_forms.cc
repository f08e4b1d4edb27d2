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
const auto* SlotOfRoute(const Group& group, const std::vector<uint32_t>& sxList) {
    for (const auto& slot : group.slot) {
        if (!sxList.empty() && slot.rfRoute == sxList[0]) {
            return &slot;
        }
    }
    return static_cast<decltype(&group.slot[0])>(nullptr);
}

// What tells the two slot kinds apart: RX_LMHB one channel, RX_CB two.
uint8_t* Channels(MmtstRxPlSxOffsetLmhbSlotV9& slot) {
    return &slot.frequencyIndex;
}
uint8_t* Channels(MmtstRxPlSxOffsetCbSlotV9& slot) {
    return slot.frequencyIndex;
}
const uint8_t* Channels(const MmtstRxPlSxOffsetLmhbSlotV9& slot) {
    return &slot.frequencyIndex;
}
const uint8_t* Channels(const MmtstRxPlSxOffsetCbSlotV9& slot) {
    return slot.frequencyIndex;
}
constexpr uint8_t ChannelCount(const MmtstRxPlSxOffsetLmhbSlotV9&) {
    return 1;
}
constexpr uint8_t ChannelCount(const MmtstRxPlSxOffsetCbSlotV9&) {
    return 2;
}
int16_t& LossAt(MmtstRxPlSxOffsetLmhbSlotV9& slot, uint8_t path, uint8_t mode, uint8_t nv,
                uint8_t) {
    return slot.pathLoss[path][mode][nv];
}
int16_t& LossAt(MmtstRxPlSxOffsetCbSlotV9& slot, uint8_t path, uint8_t mode, uint8_t nv,
                uint8_t channel) {
    return slot.pathLoss[path][mode][nv][channel];
}
int16_t LossAt(const MmtstRxPlSxOffsetLmhbSlotV9& slot, uint8_t path, uint8_t mode, uint8_t nv,
               uint8_t) {
    return slot.pathLoss[path][mode][nv];
}
int16_t LossAt(const MmtstRxPlSxOffsetCbSlotV9& slot, uint8_t path, uint8_t mode, uint8_t nv,
               uint8_t channel) {
    return slot.pathLoss[path][mode][nv][channel];
}

// A unit's slot: its channel positions, its first SX index and, per channel, path, power mode
// and NV index, the path loss its table holds (0 where it holds none, logged under `method`).
template <typename Slot>
void ComposeSlot(const CRxT1CalibrationDataUnit& unit, Slot* slot, uint32_t logHandle,
                 const char* method) {
    std::memset(slot, 0, sizeof *slot);
    const uint8_t channels = ChannelCount(*slot);
    for (size_t c = 0; c < channels && c < unit.m_subBandIdxList.size(); ++c) {
        Channels(*slot)[c] = unit.m_subBandIdxList[c];
    }
    slot->rfRoute = unit.m_sxIdxList.empty() ? unit.m_rfRoute : unit.m_sxIdxList[0];
    for (uint8_t c = 0; c < channels; ++c) {
        for (uint8_t path = 0; path < kRxBlockPaths; ++path) {
            for (uint8_t mode = 0; mode < kRxPowerModeCount; ++mode) {
                for (uint8_t nv = 0; nv < kSxOffsetNvIndexes; ++nv) {
                    const auto entry =
                        unit.GetScPathLossDataPtrV9(unit.m_pathLoss[path], mode, c, nv, -1);
                    if (!entry) {
                        Log(logHandle,
                            "%s() data pointer is NULL, %s, %s, currentIdx = %d, lnaNvIdx = %d ",
                            method, path == 0 ? "m_mainPathLoss" : "m_divPathLoss",
                            mode == 0 ? "MMTST_RX_HPM" : "MMTST_RX_LPM", c, nv);
                    }
                    LossAt(*slot, path, mode, nv, c) = entry ? entry->pathLoss : 0;
                }
            }
        }
    }
}

// The slot back into the unit's tables, each value under every anchor gain step of its NV
// index; false, logged, when the slot is free.
template <typename Slot>
bool DecomposeSlot(CRxT1CalibrationDataUnit* unit, const Slot* found, IRxDataUnitSources& sources,
                   uint32_t logHandle, const char* method, const char* kind) {
    // Another route's slot would replace the unit's tables with that route's data: the unit
    // is left as it was.
    if (found == nullptr) {
        LogWarning(logHandle, "%s() warning: Cannot find rf_route(%d) from CID(%d) units!", method,
                   unit->m_sxIdxList.empty() ? -1 : static_cast<int>(unit->m_sxIdxList[0]),
                   static_cast<int>(unit->m_calIdx));
        return false;
    }
    const Slot& slot = *found;
    if (slot.rfRoute == kSxOffsetFreeSlot) {
        LogError(logHandle, "%s() cid %d: the phone holds no %s slot", method,
                 static_cast<int>(unit->m_calIdx), kind);
        return false;
    }
    const uint16_t attrIdx = sources.GetAttributeIndex(unit->m_calIdx).value_or(0);
    unit->m_pathLoss[0] = RxPathLossTable{};
    unit->m_pathLoss[1] = RxPathLossTable{};
    const uint8_t channels = ChannelCount(slot);
    unit->m_subBandIdxList.assign(Channels(slot), Channels(slot) + channels);
    for (uint8_t mode = 0; mode < kRxPowerModeCount; ++mode) {
        const uint32_t steps = sources.GetScGainStepCount(true, mode, attrIdx);
        for (uint8_t path = 0; path < kRxBlockPaths; ++path) {
            for (uint32_t s = 0; s < steps && s <= 0xFF; ++s) {
                const ScGainStep step = sources.GetScGainByStep(true, mode, static_cast<uint8_t>(s),
                                                                attrIdx, path == 0);
                if (step.nvIdx >= kSxOffsetNvIndexes) {
                    continue;
                }
                for (uint8_t c = 0; c < channels; ++c) {
                    CRxT1CalibrationDataUnit::SetScPathLossV9(
                        &unit->m_pathLoss[path], mode, c, step,
                        LossAt(slot, path, mode, step.nvIdx, c));
                }
            }
        }
    }
    return true;
}

}  // namespace

void CRxT1CalibrationDataUnit::ComposeLmhbCalDataV9(MmtstRxPlSxOffsetLmhbSlotV9* slot) const {
    ComposeSlot(*this, slot, m_logHandle,
                "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::ComposeLmhbCalDataV9");
}

void CRxT1CalibrationDataUnit::ComposeCbCalDataV9(MmtstRxPlSxOffsetCbSlotV9* slot) const {
    ComposeSlot(*this, slot, m_logHandle,
                "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::ComposeCbCalDataV9");
}

bool CRxT1CalibrationDataUnit::DecomposeLmhbCalDataV9(const MmtstRxPlSxOffsetLmhbGroupV9& group) {
    return DecomposeSlot(this, SlotOfRoute(group, m_sxIdxList), Sources(), m_logHandle,
                         "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::DecomposeLmhbCalDataV9",
                         "LMHB");
}

bool CRxT1CalibrationDataUnit::DecomposeCbCalDataV9(const MmtstRxPlSxOffsetCbGroupV9& group) {
    return DecomposeSlot(this, SlotOfRoute(group, m_sxIdxList), Sources(), m_logHandle,
                         "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::DecomposeCbCalDataV9",
                         "CB");
}

}  // namespace QUORCalibrationLibrary
