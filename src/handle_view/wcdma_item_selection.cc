#include "handle_view/wcdma_item_selection.h"

namespace QUORCalibrationLibrary {

namespace {

// The generation the phone names (1 to 3), else 0.
uint32_t MdCalGeneration(const S_WCDMA_UE_CAPABILITY& capability) {
    const uint32_t word = capability.calibrationItems[kWcdmaItemMdCalGeneration];
    if (!IsCapable(word)) {
        return 0;
    }
    const uint32_t generation = CapabilityValue(word);
    return generation >= 1 && generation <= 3 ? generation : 0;
}

bool ItemValid(const S_WCDMA_UE_CAPABILITY& capability, size_t item) {
    return IsCapable(capability.calibrationItems[item]);
}

bool HasElna(const S_WCDMA_UE_CAPABILITY& capability) {
    return ItemValid(capability, kWcdmaItemElnaAddition) ||
           ItemValid(capability, kWcdmaItemElnaAdditionDiversityPath);
}

// The low-power-mode gain offset of the V2 AGC: valid, bits 2-6 equal to 6, bits 7-11 to 3.
bool HasLpmGainOffsetV2(const S_WCDMA_UE_CAPABILITY& capability) {
    const uint32_t word = capability.calibrationItems[kWcdmaItemRxGainLpmOffset];
    return IsCapable(word) && ((word >> 2) & 0x1F) == 6 && ((word >> 7) & 0x1F) == 3;
}

}  // namespace

bool WcdmaCalibrationSelectedIn(const StartConfigImage& start) {
    return start.Flag(START_FLAG_WCDMA_DCXO_AFC) || start.Flag(START_FLAG_WCDMA_AFC) ||
           start.Flag(START_FLAG_WCDMA_AGC) || start.Flag(START_FLAG_WCDMA_APC) ||
           start.Flag(START_FLAG_WCDMA_FHC) || start.Flag(START_FLAG_WCDMA_DPD) ||
           start.Flag(START_FLAG_WCDMA_APC_OPTION);
}

bool WcdmaNsftSelectedIn(const StartConfigImage& start) {
    return start.AnyFlag(START_FLAG_WCDMA_NSFT_TPC, START_FLAG_WCDMA_NSFT_LIST_MODE);
}

bool WcdmaSelectedIn(const StartConfigImage& start) {
    return WcdmaCalibrationSelectedIn(start) || WcdmaNsftSelectedIn(start);
}

uint32_t WcdmaCalFlowVersionOf(const S_WCDMA_UE_CAPABILITY& capability) {
    if (const uint32_t generation = MdCalGeneration(capability)) {
        return generation + 3;
    }
    const bool elna = HasElna(capability);
    if (HasLpmGainOffsetV2(capability)) {
        return elna ? 3 : 2;
    }
    return elna ? 1 : 0;
}

uint32_t WcdmaApcVersionOf(const S_WCDMA_UE_CAPABILITY& capability) {
    if (const uint32_t generation = MdCalGeneration(capability)) {
        return generation + 2;
    }
    if (ItemValid(capability, kWcdmaItemApcExtend)) {
        return 2;
    }
    return IsCapable(capability.capability) ? 1 : 0;
}

uint32_t WcdmaFhcVersionOf(const S_WCDMA_UE_CAPABILITY& capability) {
    if (const uint32_t generation = MdCalGeneration(capability)) {
        return generation + 1;
    }
    return HasElna(capability) || ItemValid(capability, kWcdmaItemApcExtend) ? 1 : 0;
}

uint32_t WcdmaNsftVersionOf(const S_WCDMA_UE_CAPABILITY& capability) {
    if (const uint32_t generation = MdCalGeneration(capability)) {
        return generation + 1;
    }
    return HasElna(capability) ? 1 : 0;
}

}  // namespace QUORCalibrationLibrary
