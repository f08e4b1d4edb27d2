/*
 * Answers questions about the bits of one world-mode word, which comes from one of two sources.
 * The constructor copies both capabilities and picks the source once: the MMRF item when it is
 * capable, otherwise a u16 item of the GSM/EDGE record. The queries read the word through Word(),
 * so they need no knowledge of the source, except for the GSM one.
 */
#include "target/world_mode_id_interface.h"

#include <cstring>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {
namespace {
// The items answer starts at the record's items header; the world-mode item is a u16 in it.
constexpr size_t kItemsAnswerOffset = offsetof(S_GGE_UE_CAPABILITY, itemsHeader);
// Items are two bytes each, so the index is doubled; taking off the start of the answer makes the
// offset relative to m_ggeItems. An index of 3 would lie 6 bytes after the first item.
constexpr size_t kWorldModeOffset = offsetof(S_GGE_UE_CAPABILITY, calibrationItems) +
                                    2 * kGgeItemWorldModeIdInfo - kItemsAnswerOffset;
}  // namespace

IWorldModeIdInterface::IWorldModeIdInterface(IItemHandle* handle) : m_handle(handle) {
    CopyMmrfCapability(handle);
    const uint32_t handleId = handle != nullptr ? handle->GetHandleId() : 0;
    if (handle != nullptr) {
        S_GGE_UE_CAPABILITY gge{};
        handle->GetGgeUeCapability(&gge);
        static_assert(kItemsAnswerOffset + sizeof(m_ggeItems) <= sizeof(gge),
                      "GSM/EDGE items answer inside the record");
        // Keeps only the part from the items header on; the rest of the record goes away with the
        // local.
        std::memcpy(m_ggeItems, reinterpret_cast<const uint8_t*>(&gge) + kItemsAnswerOffset,
                    sizeof(m_ggeItems));
    }
    if (IsCapable(MmrfItem(kMmrfItemRatmapSupportWm))) {
        m_useMmrf = 1;
        return;
    }
    Log(handleId,
        "IWorldModeIdInterface: Not supported MMRF world mode ID, getting from 2G "
        "capability");
    // Only logs: the object is built all the same, and IsWorldModeIdValid then answers false.
    if ((GgeWorldMode() & 1u) == 0) {
        Log(handleId, "IWorldModeIdInterface: Not supported world mode ID");
    }
}

IWorldModeIdInterface::~IWorldModeIdInterface() = default;

uint16_t IWorldModeIdInterface::GgeWorldMode() const {
    uint16_t word = 0;
    // Copied with memcpy because a byte buffer need not be aligned for a u16.
    std::memcpy(&word, m_ggeItems + kWorldModeOffset, sizeof(word));
    return word;
}

uint32_t IWorldModeIdInterface::Word() const {
    return m_useMmrf != 0 ? MmrfItem(kMmrfItemRatmapSupportWm) : GgeWorldMode();
}

bool IWorldModeIdInterface::IsWorldModeIdValid() const {
    // Bit 0 marks the word as valid. The other queries do not test it, so callers have to ask this
    // one separately.
    return (Word() & 1u) != 0;
}
bool IWorldModeIdInterface::IsGsmWorldModeSupported() const {
    // With the 2G source the answer is true without a look at the word; bit 2 counts only for the
    // MMRF source.
    return m_useMmrf == 0 || (Word() & (1u << 2)) != 0;
}
bool IWorldModeIdInterface::IsTdscdmaWorldModeSupported() const {
    return (Word() & (1u << 3)) != 0;
}
bool IWorldModeIdInterface::IsWorldModeBit4Supported() const {
    return (Word() & (1u << 4)) != 0;
}
bool IWorldModeIdInterface::IsWcdmaWorldModeSupported() const {
    return (Word() & (1u << 5)) != 0;
}
bool IWorldModeIdInterface::IsLteWorldModeSupported() const {
    // Either of bits 6 and 7 is enough: the mask is 0xC0, so 0x40 and 0x80 both answer true.
    return (Word() & (3u << 6)) != 0;
}
bool IWorldModeIdInterface::IsWorldModeBit8Supported() const {
    return (Word() & (1u << 8)) != 0;
}

}  // namespace QUORCalibrationLibrary
