#include "handle/flows/gge_calibration_flows.h"

#include <memory>
#include <string>

#include "handle/flows/gge_item_choice.h"
#include "handle/flows/gge_item_runner.h"
#include "handle/library_handle.h"
#include "items/base/gsm/gsm_interface.h"
#include "items/gsm/edge_apc_class.h"
#include "items/gsm/edge_apc_ogpc_class.h"
#include "items/gsm/gge_fhc_dts_class.h"
#include "items/gsm/gge_fhc_dts_ex_class.h"
#include "items/gsm/gsm_afc_class.h"
#include "items/gsm/gsm_afc_kvrsoc1_class.h"
#include "items/gsm/gsm_afc_remove32k_class.h"
#include "items/gsm/gsm_afc_trx_offset_class.h"
#include "items/gsm/gsm_agc_class.h"
#include "items/gsm/gsm_agc_ex_class.h"
#include "items/gsm/gsm_agc_rssi_detect_class.h"
#include "items/gsm/gsm_agc_rssi_detect_v5_class.h"
#include "items/gsm/gsm_agc_v3_class.h"
#include "items/gsm/gsm_agc_v5_class.h"
#include "items/gsm/gsm_agc_w_coef_class.h"
#include "items/gsm/gsm_agc_w_coef_v5_class.h"
#include "items/gsm/gsm_apc_class.h"
#include "items/gsm/gsm_apc_dc_offset_class.h"
#include "items/gsm/gsm_cap_id_class.h"
#include "items/gsm/gsm_txiq_class.h"
#include "target/mmrf_capability_agent.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kTrxCalibrationName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunGgeTrxCalibration";
constexpr const char kTradCalName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunGgeTradCal";
constexpr const char kAfcName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunGgeAfc";

// The GSM RAT of the tool-usage RAT map, and the usages that open and close a block of GSM/EDGE
// calibration items.
constexpr uint32_t kGsmToolUsageRat = 1;
constexpr int kToolUsageBlockBegins = 7;
constexpr int kToolUsageBlockEnds = 8;

void SendToolUsage(QUORCalibrationLibrary_HANDLE& handle, int usage) {
    handle.SetMmrfToolUsage(kGsmToolUsageRat, usage);
}

GgeFlowCapability CopyGgeCapability(QUORCalibrationLibrary_HANDLE& handle) {
    S_GGE_UE_CAPABILITY record{};
    return GgeFlowCapabilityOf(*handle.GetGgeUeCapability(&record));
}

int32_t RunRxGainItem(QUORCalibrationLibrary_HANDLE& handle, const GgeFlowCapability& capability) {
    switch (ChooseRxGainClass(capability)) {
        case GgeRxGainClass::kAgc:
            return RunGgeItem<CGsmAgcClass>(handle);
        case GgeRxGainClass::kAgcEx:
            return RunGgeItem<CGsmAgcExClass>(handle);
        case GgeRxGainClass::kAgcV3:
            return RunGgeItem<CGsmAgcV3Class>(handle);
        case GgeRxGainClass::kAgcV5:
            return RunGgeItem<CGsmAgcV5Class>(handle);
    }
    return 0;
}

int32_t RunWCoefItem(QUORCalibrationLibrary_HANDLE& handle, const GgeFlowCapability& capability) {
    return ChooseWCoefV5(capability) ? RunGgeItem<CGsmAgcWCoefV5Class>(handle)
                                     : RunGgeItem<CGsmAgcWCoefClass>(handle);
}

// The Rx gain and W-coefficient items of the downlink fast-hopping item: built, not run.
std::unique_ptr<CGsmAgcClass> NewRxGainItem(QUORCalibrationLibrary_HANDLE& handle,
                                            const GgeFlowCapability& capability) {
    switch (ChooseRxGainClass(capability)) {
        case GgeRxGainClass::kAgc:
            return NewFlowItem<CGsmAgcClass>(handle, kTrxCalibrationName, __LINE__, true);
        case GgeRxGainClass::kAgcEx:
            return NewFlowItem<CGsmAgcExClass>(handle, kTrxCalibrationName, __LINE__, true);
        case GgeRxGainClass::kAgcV3:
            return NewFlowItem<CGsmAgcV3Class>(handle, kTrxCalibrationName, __LINE__, true);
        case GgeRxGainClass::kAgcV5:
            return NewFlowItem<CGsmAgcV5Class>(handle, kTrxCalibrationName, __LINE__, true);
    }
    return nullptr;
}

std::unique_ptr<CGsmAgcWCoefClass> NewWCoefItem(QUORCalibrationLibrary_HANDLE& handle,
                                                const GgeFlowCapability& capability) {
    if (ChooseWCoefV5(capability)) {
        return NewFlowItem<CGsmAgcWCoefV5Class>(handle, kTrxCalibrationName, __LINE__, true);
    }
    return NewFlowItem<CGsmAgcWCoefClass>(handle, kTrxCalibrationName, __LINE__, true);
}

int32_t ReadUseFhcV2(QUORCalibrationLibrary_HANDLE& handle) {
    TIniFile* cfg = handle.GetCfg();
    return cfg == nullptr ? -1 : cfg->ReadInteger(kGsmTxPclTableSection, "USE_FHCv2", -1);
}

// The sub-items the downlink fast-hopping item runs inside its sequence; absent ones are null.
struct DtsSubItems {
    CGsmCapIdClass* capId = nullptr;
    CGsmAfcRemove32kClass* remove32k = nullptr;
    CGsmAfcClass* afc = nullptr;
    CGsmAgcClass* rxGain = nullptr;
    CGsmAgcWCoefClass* wCoef = nullptr;
};

// The downlink fast-hopping item of the capability's generation; null for the 512-point
// generations, whose items this library does not hold.
std::unique_ptr<CGgeFhcDtsClass> NewDtsItem(QUORCalibrationLibrary_HANDLE& handle,
                                            const char* flowName,
                                            const GgeFlowCapability& capability,
                                            const DtsSubItems& sub) {
    const bool twoPort = handle.GetStartConfig().Flag(START_FLAG_GGE_TWO_PORT_CAL);
    switch (ChooseDtsFhcClass(ReadUseFhcV2(handle), capability.dtsVersion, capability.enhanceRx,
                              twoPort)) {
        case GgeDtsFhcClass::kDts:
            return NewFlowItem<CGgeFhcDtsClass>(handle, flowName, __LINE__, sub.capId,
                                                sub.remove32k, sub.afc, sub.rxGain, sub.wCoef,
                                                true);
        case GgeDtsFhcClass::kDtsEx:
            return NewFlowItem<CGgeFhcDtsExClass>(handle, flowName, __LINE__, sub.capId,
                                                  sub.remove32k, sub.afc, sub.rxGain, sub.wCoef,
                                                  true);
        case GgeDtsFhcClass::kDtsEx512P:
        case GgeDtsFhcClass::kDtsEx512PV5:
        case GgeDtsFhcClass::kDtsEx512PV5MultiPort:
            break;
    }
    return nullptr;
}

// Runs the downlink item. After a failing sequence the RSSI detection item looks at what the
// phone receives; it is diagnostic only and its result never replaces the sequence's.
int32_t RunDtsItem(QUORCalibrationLibrary_HANDLE& handle, const char* flowName,
                   const GgeFlowCapability& capability, const DtsSubItems& sub) {
    const int32_t result = RunFlowItem(NewDtsItem(handle, flowName, capability, sub));
    if (result != 0) {
        if (capability.enhanceRx) {
            RunFlowItem(NewFlowItem<CGsmAgcRssiDetectV5Class>(handle, flowName, __LINE__, true));
        } else {
            RunFlowItem(NewFlowItem<CGsmAgcRssiDetectClass>(handle, flowName, __LINE__, true));
        }
    }
    return result;
}

// The APC DC offset of the GMSK ramps, ahead of the Tx power items on both paths.
int32_t RunDcOffsetItem(QUORCalibrationLibrary_HANDLE& handle, const char* flowName) {
    if (!handle.GetStartConfig().Flag(START_FLAG_GSM_APC_DC_OFFSET)) {
        return 0;
    }
    return RunFlowItem(NewFlowItem<CGSMApcDcOffsetClass>(handle, flowName, __LINE__, true));
}

// Downlink fast-hopping calibration of the Rx gain and W-coefficient items.
int32_t RunRxFhc(QUORCalibrationLibrary_HANDLE& handle, const GgeFlowCapability& capability) {
    const StartConfigImage& start = handle.GetStartConfig();
    if (!start.Flag(START_FLAG_GGE_AGC) && !start.Flag(START_FLAG_GGE_AGC_W_COEFFICIENT)) {
        return 0;
    }
    std::unique_ptr<CGsmAgcClass> rxGain;
    std::unique_ptr<CGsmAgcWCoefClass> wCoef;
    if (start.Flag(START_FLAG_GGE_AGC)) {
        rxGain = NewRxGainItem(handle, capability);
    }
    if (start.Flag(START_FLAG_GGE_AGC_W_COEFFICIENT) && capability.wCoef) {
        wCoef = NewWCoefItem(handle, capability);
    }
    DtsSubItems sub;
    sub.rxGain = rxGain.get();
    sub.wCoef = wCoef.get();
    return RunDtsItem(handle, kTrxCalibrationName, capability, sub);
}

// Tx IQ after the Rx and Tx calibration, in its own block of tool usage.
int32_t RunTrxTail(QUORCalibrationLibrary_HANDLE& handle) {
    const StartConfigImage& start = handle.GetStartConfig();
    if (!start.Flag(START_FLAG_GSM_TX_IQ) && !start.Flag(START_FLAG_GSM_APC) &&
        !start.Flag(START_FLAG_EDGE_APC) && !start.Flag(START_FLAG_GGE_AGC_W_COEFFICIENT) &&
        !start.Flag(START_FLAG_GGE_AGC)) {
        return 0;
    }
    SendToolUsage(handle, kToolUsageBlockBegins);
    if (start.Flag(START_FLAG_GSM_TX_IQ)) {
        const int32_t result =
            RunFlowItem(NewFlowItem<CGsmTXIQClass>(handle, kTrxCalibrationName, __LINE__, true));
        if (result != 0) {
            return result;
        }
    }
    SendToolUsage(handle, kToolUsageBlockEnds);
    return 0;
}

// What the crystal step asks of the target before it builds an item.
struct GgeAfcSupport {
    bool gsmCload = false;    // GSM remove_32k_xo bits 0 and 1
    bool lteCload = false;    // MMRF support_32kless capable
    bool mmrfSetGet = false;  // MMRF support_mmrf_afc_nvram capable
    int afcVersion = 0;       // support_mmrf_afc_nvram parameter, low byte
};

// The highest AFC data version the crystal step serves, and the version of the AAC data that
// only the fast-hopping path can write.
constexpr int kHighestAfcVersion = 3;
constexpr int kAacAfcVersion = 3;
constexpr int32_t kCapabilityNotSupported = 4004;

// The LTE and NR generations whose crystal is calibrated from their own side. The capable bit
// is left out of the comparison on purpose: the generation alone decides.
constexpr uint32_t kLteGenerationOwnAfc = 28;
constexpr uint32_t kNrGenerationOwnAfc = 12;

bool LteGenerationRefusesGsmAfc(QUORCalibrationLibrary_HANDLE& handle) {
    const S_LTE_UE_CAPABILITY_RECORD* lte = handle.GetLteUeCapability();
    return lte != nullptr && (lte->capability.calibrationItems[kLteItemGenerationVersion] &
                              ~0x3u) >= kLteGenerationOwnAfc;
}

bool NrGenerationRefusesGsmAfc(QUORCalibrationLibrary_HANDLE& handle) {
    S_NR_UE_CAPABILITY_RECORD nr{};
    return (handle.GetNrUeCapability(&nr)->capability.calibrationItems[kNrItemGenerationVersion] &
            ~0x3u) >= kNrGenerationOwnAfc;
}

GgeAfcSupport GgeAfcSupportOf(QUORCalibrationLibrary_HANDLE& handle) {
    S_GGE_UE_CAPABILITY gge{};
    S_MMRF_UE_CAPABILITY mmrf{};
    handle.GetGgeUeCapability(&gge);
    handle.GetMmrfUeCapability(&mmrf);
    GgeAfcSupport support;
    support.gsmCload = GgeFlowCapabilityOf(gge).remove32k;
    support.lteCload = IsCapable(mmrf.items[kMmrfItemSupport32kLess]);
    const uint32_t afcNvram = mmrf.items[kMmrfItemSupportMmrfAfcNvram];
    support.mmrfSetGet = IsCapable(afcNvram);
    support.afcVersion = static_cast<int>(CapabilityValue(afcNvram) & 0xFF);
    return support;
}

}  // namespace

int32_t RunGgeTradCal(QUORCalibrationLibrary_HANDLE& handle) {
    const StartConfigImage& start = handle.GetStartConfig();
    const bool anyItem =
        start.Flag(START_FLAG_CO_TMS) || start.Flag(START_FLAG_GGE_AGC) ||
        start.Flag(START_FLAG_GGE_AGC_W_COEFFICIENT) || start.Flag(START_FLAG_GSM_APC_DC_OFFSET) ||
        start.Flag(START_FLAG_GGE_COMBINED_TX_POWER) ||
        start.Flag(START_FLAG_GMSK_OPEN_LOOP_POWER) || start.Flag(START_FLAG_GSM_APC) ||
        start.Flag(START_FLAG_EDGE_APC) || start.Flag(START_FLAG_EDGE_OPEN_LOOP_POWER);
    if (!anyItem) {
        return 0;
    }
    const GgeFlowCapability capability = CopyGgeCapability(handle);
    SendToolUsage(handle, kToolUsageBlockBegins);
    if (start.Flag(START_FLAG_GGE_AGC)) {
        const int32_t result = RunRxGainItem(handle, capability);
        if (result != 0) {
            return result;
        }
    }
    if (start.Flag(START_FLAG_GGE_AGC_W_COEFFICIENT) && capability.wCoef) {
        const int32_t result = RunWCoefItem(handle, capability);
        if (result != 0) {
            return result;
        }
    }
    if (const int32_t result = RunDcOffsetItem(handle, kTradCalName); result != 0) {
        return result;
    }
    // The AD6546 combined Tx power item stands for both Tx power items; the GMSK open-loop,
    // gain-RF and 8-PA items stand for the plain ones. None of them is held here, so where they
    // are called for no Tx power item runs.
    if (!start.Flag(START_FLAG_GGE_COMBINED_TX_POWER)) {
        if (start.Flag(START_FLAG_GSM_APC) && !start.Flag(START_FLAG_GMSK_OPEN_LOOP_POWER)) {
            const int32_t result = RunGgeItem<CGSMApcClass>(handle);
            if (result != 0) {
                return result;
            }
        }
        if (start.Flag(START_FLAG_EDGE_APC) && !capability.gainRf && !capability.eightPa) {
            const int32_t result = start.Flag(START_FLAG_EDGE_OPEN_LOOP_POWER)
                                       ? RunFlowItem(NewFlowItem<CEdgeApcOGPCClass>(
                                             handle, kTradCalName, __LINE__, true))
                                       : RunGgeItem<CEdgeApcClass>(handle);
            if (result != 0) {
                return result;
            }
        }
    }
    SendToolUsage(handle, kToolUsageBlockEnds);
    return 0;
}

int32_t RunGgeTrxCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    const StartConfigImage& start = handle.GetStartConfig();
    int32_t result = 0;
    if (start.Flag(START_FLAG_GGE_FHC)) {
        result = RunRxFhc(handle, CopyGgeCapability(handle));
        if (result == 0) {
            result = RunDcOffsetItem(handle, kTrxCalibrationName);
        }
    } else {
        result = RunGgeTradCal(handle);
    }
    if (result != 0) {
        return result;
    }
    return RunTrxTail(handle);
}

int32_t RunGgeCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    if (!AnyGgeCalibrationItemEnabled(handle.GetStartConfig())) {
        return 0;
    }
    return RunGgeTrxCalibration(handle);
}

int32_t RunGgeAfc(QUORCalibrationLibrary_HANDLE& handle) {
    const uint32_t id = handle.GetHandleId();
    const StartConfigImage& start = handle.GetStartConfig();
    CQuorErrorStatus status(999, ITEM_INDEX_AFC, MODE_INDEX_NONE, RAT_INDEX_GSM, nullptr);
    const auto refuse = [&handle, &status](const std::string& detail) {
        status.SetError(kCapabilityNotSupported, detail.c_str());
        handle.ReportErrorStatus(status);
        handle.AddErrorStatusReport(status);
        return 1;
    };
    if (!start.Flag(START_FLAG_GGE_CAP_ID) && !start.Flag(START_FLAG_GGE_AFC)) {
        return 0;
    }
    if (LteGenerationRefusesGsmAfc(handle) || NrGenerationRefusesGsmAfc(handle)) {
        LogError(id, "GSM AFC is not supported for Elva");
        return refuse("GSM AFC is not supported.");
    }
    const GgeAfcSupport support = GgeAfcSupportOf(handle);
    Log(id,
        "m_gsmSupportCloadCal: %d, m_lteSupportCloadCal: %d, m_mmrfSupportSetGet: %d, "
        "m_mmrfAfcVersion: %d",
        support.gsmCload ? 1 : 0, support.lteCload ? 1 : 0, support.mmrfSetGet ? 1 : 0,
        support.afcVersion);
    if (!support.gsmCload && support.lteCload) {
        LogError(id,
                 "Calibrate cload value with GSM is not supported for the target. Please execute "
                 "the LTE AFC calibration instead");
        return refuse("GSM CLoad is not supported.");
    }
    if (support.afcVersion > kHighestAfcVersion) {
        LogError(id,
                 "Current flow in tool does not support the version(%d) from capability. Please "
                 "update the tool or check the MD capability",
                 support.afcVersion);
        return refuse("AFC version " + std::to_string(support.afcVersion) + " is not supported");
    }
    const GgeFlowCapability capability = CopyGgeCapability(handle);
    const bool capId = start.Flag(START_FLAG_GGE_CAP_ID);
    const bool afc = start.Flag(START_FLAG_GGE_AFC);
    const bool steps33 = capability.calibration33Steps;
    if (start.Flag(START_FLAG_GGE_FHC)) {
        if (afc && steps33) {
            if (capId) {
                const int32_t result = RunGgeItem<CGsmCapIdClass>(handle);
                if (result != 0) {
                    return result;
                }
            }
            const int32_t result = RunGgeItem<CGsmAfcKvrsoc1Class>(handle);
            if (result != 0) {
                return result;
            }
        }
        if (support.afcVersion == kAacAfcVersion && !support.mmrfSetGet) {
            LogError(id, "Disable to write the nvram for aac calibration");
            return refuse("MMRF set_get nvram is not supported.");
        }
        std::unique_ptr<CGsmCapIdClass> capIdItem;
        std::unique_ptr<CGsmAfcClass> afcItem;
        std::unique_ptr<CGsmAfcRemove32kClass> remove32kItem;
        if (capId && !steps33) {
            capIdItem = NewFlowItem<CGsmCapIdClass>(handle, kAfcName, __LINE__, true);
        }
        if (afc && !steps33) {
            afcItem = NewFlowItem<CGsmAfcClass>(handle, kAfcName, __LINE__, true);
        }
        if (capId && capability.remove32k) {
            remove32kItem = NewFlowItem<CGsmAfcRemove32kClass>(
                handle, kAfcName, __LINE__, afcItem.get(), capIdItem.get(), true);
        }
        DtsSubItems sub;
        sub.capId = capIdItem.get();
        sub.remove32k = remove32kItem.get();
        sub.afc = afcItem.get();
        const int32_t result = RunDtsItem(handle, kAfcName, capability, sub);
        if (result != 0) {
            return result;
        }
    } else {
        if (support.afcVersion == kAacAfcVersion) {
            LogError(id, "Aac calibration is not suppoted in GSM traditional");
            return refuse("AAC cal is not supported.");
        }
        SendToolUsage(handle, kToolUsageBlockBegins);
        if (capId) {
            const int32_t result = RunGgeItem<CGsmCapIdClass>(handle);
            if (result != 0) {
                return result;
            }
        }
        if (afc) {
            const int32_t result = steps33 ? RunGgeItem<CGsmAfcKvrsoc1Class>(handle)
                                           : RunGgeItem<CGsmAfcClass>(handle);
            if (result != 0) {
                return result;
            }
        }
        if (capId && capability.remove32k) {
            // The CAP ID and AFC items only lend their settings to the 32 kHz removal.
            const auto capIdItem = NewFlowItem<CGsmCapIdClass>(handle, kAfcName, __LINE__, true);
            const auto afcItem = NewFlowItem<CGsmAfcClass>(handle, kAfcName, __LINE__, true);
            const int32_t result = RunFlowItem(NewFlowItem<CGsmAfcRemove32kClass>(
                handle, kAfcName, __LINE__, afcItem.get(), capIdItem.get(), true));
            if (result != 0) {
                return result;
            }
        }
        SendToolUsage(handle, kToolUsageBlockEnds);
    }
    if (start.Flag(START_FLAG_GGE_TRX_OFFSET)) {
        SendToolUsage(handle, kToolUsageBlockBegins);
        const int32_t result = RunGgeItem<CGsmAfcTrxOffsetClass>(handle);
        if (result != 0) {
            return result;
        }
        SendToolUsage(handle, kToolUsageBlockEnds);
    }
    return 0;
}

int32_t RunAfcCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    return RunGgeAfc(handle);
}

}  // namespace QUORCalibrationLibrary
