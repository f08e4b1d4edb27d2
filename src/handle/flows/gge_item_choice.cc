#include "handle/flows/gge_item_choice.h"

namespace QUORCalibrationLibrary {

namespace {

bool Valid(uint16_t word) {
    return (word & 0x3) == 0x3;
}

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

GgeDtsFhcClass ChooseDtsFhcClass(int useFhcV2, int dtsVersion, bool enhanceRx, bool twoPort) {
    const auto version2 = [&] {
        if (!enhanceRx) {
            return GgeDtsFhcClass::kDtsEx512P;
        }
        return twoPort ? GgeDtsFhcClass::kDtsEx512PV5MultiPort : GgeDtsFhcClass::kDtsEx512PV5;
    };
    switch (useFhcV2) {
        case -1:
            if (dtsVersion == 1) {
                return GgeDtsFhcClass::kDtsEx;
            }
            return dtsVersion == 2 ? version2() : GgeDtsFhcClass::kDts;
        case 1:
            return dtsVersion >= 1 ? GgeDtsFhcClass::kDtsEx : GgeDtsFhcClass::kDts;
        case 2:
            return dtsVersion >= 2 ? version2() : GgeDtsFhcClass::kDts;
        default:
            return GgeDtsFhcClass::kDts;
    }
}

GgeUtsFhcClass ChooseUtsFhcClass(int useFhcV2, int utsVersion) {
    switch (useFhcV2) {
        case -1:
            if (utsVersion == 1) {
                return GgeUtsFhcClass::kUtsEx;
            }
            return utsVersion == 2 ? GgeUtsFhcClass::kUtsEx512P : GgeUtsFhcClass::kUts;
        case 1:
            return utsVersion >= 1 ? GgeUtsFhcClass::kUtsEx : GgeUtsFhcClass::kUts;
        case 2:
            return utsVersion >= 2 ? GgeUtsFhcClass::kUtsEx512P : GgeUtsFhcClass::kUts;
        default:
            return GgeUtsFhcClass::kUts;
    }
}

GgeRxGainClass ChooseRxGainClass(const GgeFlowCapability& capability) {
    if (!capability.newerRxGain) {
        return GgeRxGainClass::kAgc;
    }
    if (capability.enhanceRx) {
        return GgeRxGainClass::kAgcV5;
    }
    return capability.rxGainV3 ? GgeRxGainClass::kAgcV3 : GgeRxGainClass::kAgcEx;
}

bool ChooseWCoefV5(const GgeFlowCapability& capability) {
    return capability.enhanceRx;
}

GgeEdgeTxClass ChooseEdgeTxClass(const GgeFlowCapability& capability) {
    if (capability.eightPa) {
        return GgeEdgeTxClass::kEdge8Pa;
    }
    switch (capability.rfChipId) {
        case 0x1000000D:
        case 0x1000000E:
            return GgeEdgeTxClass::kEdgeGemmix;
        case 0x20000:
        case 0x200000:
        case 0x2000000:
        case 0x10000000:
            return GgeEdgeTxClass::kEdgeZarvo;
        default:
            return GgeEdgeTxClass::kEdgeApc;
    }
}

bool AnyGgeCalibrationItemEnabled(const StartConfigImage& start) {
    return start.Flag(START_FLAG_GGE_TADC) ||
           start.AnyFlag(START_FLAG_GGE_FBDAC, START_FLAG_GSM_TX_IQ) ||
           start.AnyFlag(START_FLAG_GGE_APC_OPTION, START_FLAG_GSM_APC_DC_OFFSET) ||
           (start.Flag(START_FLAG_CO_TMS) && !start.Flag(START_FLAG_CO_TMS_SOLUTION));
}

}  // namespace QUORCalibrationLibrary
