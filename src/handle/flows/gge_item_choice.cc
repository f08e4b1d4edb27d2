/*
 * Turns the target's raw capability words into plain flags and versions, and settles the
 * fast-hopping generation. GgeFlowCapabilityOf comes first, since its DTS or UTS version is an
 * input of FhcGeneration. A word that fails its validity check reads as version 0, which gives the
 * plain generation.
 */
#include "handle/flows/gge_item_choice.h"

namespace QUORCalibrationLibrary {

namespace {

bool Valid(uint16_t word) {
    return (word & 0x3) == 0x3;
}

// 0x0B has both low bits set and gives 0x0B >> 2 = 2; 0x09 lacks bit 1 and gives 0.
int VersionIfValid(uint16_t word) {
    return Valid(word) ? word >> 2 : 0;
}

}  // namespace

GgeFlowCapability GgeFlowCapabilityOf(const S_GGE_UE_CAPABILITY& record) {
    const uint16_t* items = record.calibrationItems;
    GgeFlowCapability capability;
    capability.dtsVersion = VersionIfValid(items[kGgeItemDtsGainCmb]);
    capability.utsVersion = VersionIfValid(items[kGgeItemUtsBandCmb]);
    capability.enhanceRx = (items[kGgeItemEnhanceRxCmdSupport] & 0x1) != 0;
    capability.newerRxGain = (items[kGgeItemNvramAccessInterface] & 0x7) == 0x7;
    const uint16_t rxPathloss = items[kGgeItemRxPathloss];
    capability.rxGainV3 = Valid(rxPathloss) && ((rxPathloss >> 2) & 0x60) != 0;
    capability.wCoef = (items[kGgeItemWCoef] & 0x1) != 0;
    const uint16_t txPcl = items[kGgeItemTxPcl];
    // The mask ignores the low nine bits: 0x203 passes, 0x403 and 0x603 do not.
    capability.eightPa = Valid(txPcl) && (txPcl & 0xFE00) == 0x200;
    capability.gainRf = Valid(items[kGgeItemGainRfCal]);
    capability.remove32k = Valid(items[kGgeItemRemove32kXo]);
    capability.calibration33Steps = (record.capability & (1u << 6)) != 0;
    capability.edgeRx = (record.capability & (1u << 2)) != 0;
    capability.edge8PskTx = (record.capability & (1u << 3)) != 0;
    capability.edgeTxUnsupported = (record.capabilityItems & (1u << 12)) != 0;
    capability.rfChipId = record.rfChipId;
    return capability;
}

int FhcGeneration(int useFhcV2, int version) {
    if (useFhcV2 == -1) {
        // Version 3 without the key gives 0, not 2.
        return version == 1 || version == 2 ? version : 0;
    }
    if (useFhcV2 == 1 || useFhcV2 == 2) {
        // A target below the requested generation drops to 0: value 2 with version 1 does not give
        // 1.
        return version >= useFhcV2 ? useFhcV2 : 0;
    }
    return 0;
}

}  // namespace QUORCalibrationLibrary
