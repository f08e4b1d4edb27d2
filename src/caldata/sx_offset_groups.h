#pragma once
// The LMHB and CB groups of the per-command and the multi-TRx writes (three slots keyed by SX
// index, a free slot holding all bits set): how a group is opened and a unit composes its
// slot, and the two merges of a group LTE and NR share: the LTE cross-RAT write puts its slots
// into NR's group as the phone holds it, and NR's own write keeps the slots LTE provided.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fhc/calibration_data_unit.h"
#include "platform/quor_core_mmrf_caldata_records.h"

namespace QUORCalibrationLibrary {

// A new group of the unit's calibration index: its band (and index, CB), every slot free.
inline void OpenSxOffsetGroup(const CBaseCalibrationDataUnit& unit,
                              MmtstRxPlSxOffsetLmhbGroupV9* group) {
    *group = MmtstRxPlSxOffsetLmhbGroupV9{};
    group->band = unit.m_band;
    for (auto& slot : group->slot) {
        slot.rfRoute = kSxOffsetFreeSlot;
    }
}
inline void OpenSxOffsetGroup(const CBaseCalibrationDataUnit& unit,
                              MmtstRxPlSxOffsetCbGroupV9* group) {
    *group = MmtstRxPlSxOffsetCbGroupV9{};
    group->band = unit.m_band;
    group->calIndex = unit.m_calIdx;
    for (auto& slot : group->slot) {
        slot.rfRoute = kSxOffsetFreeSlot;
    }
}

inline void ComposeSxOffsetSlot(const CRxT1CalibrationDataUnit& unit,
                                MmtstRxPlSxOffsetLmhbSlotV9* slot) {
    unit.ComposeLmhbCalDataV9(slot);
}
inline void ComposeSxOffsetSlot(const CRxT1CalibrationDataUnit& unit,
                                MmtstRxPlSxOffsetCbSlotV9* slot) {
    unit.ComposeCbCalDataV9(slot);
}
inline bool DecomposeSxOffsetGroup(CRxT1CalibrationDataUnit& unit,
                                   const MmtstRxPlSxOffsetLmhbGroupV9& group) {
    return unit.DecomposeLmhbCalDataV9(group);
}
inline bool DecomposeSxOffsetGroup(CRxT1CalibrationDataUnit& unit,
                                   const MmtstRxPlSxOffsetCbGroupV9& group) {
    return unit.DecomposeCbCalDataV9(group);
}

// The slots of an LTE group merged into the NR group as the phone holds it: a slot of an SX
// index the NR group has replaces that slot, another takes the first free one or is left out.
// The NR group's other slots stay as the phone holds them; with no room the group stays NR's.
template <typename Group>
Group MergeIntoNr(const Group& lte, const Group& nr) {
    Group merged = nr;
    uint32_t held[kSxOffsetSlots];
    for (size_t s = 0; s < kSxOffsetSlots; ++s) {
        held[s] = nr.slot[s].rfRoute;
    }
    for (const auto& slot : lte.slot) {
        const bool heldByNr =
            std::find(held, held + kSxOffsetSlots, slot.rfRoute) != held + kSxOffsetSlots;
        const uint32_t want = heldByNr ? slot.rfRoute : kSxOffsetFreeSlot;
        for (auto& target : merged.slot) {
            if (target.rfRoute == want) {
                target = slot;
                break;
            }
        }
    }
    return merged;
}

// NR's own group with the slots LTE provided (those of the shared SX indexes) kept in its
// free slots; one without a free slot is left out.
template <typename Group>
void KeepLteSlots(const Group& phone, const std::vector<uint32_t>& shared, Group* own) {
    for (const auto& slot : phone.slot) {
        if (std::find(shared.begin(), shared.end(), slot.rfRoute) == shared.end()) {
            continue;
        }
        for (auto& target : own->slot) {
            if (target.rfRoute == kSxOffsetFreeSlot) {
                target = slot;
                break;
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
