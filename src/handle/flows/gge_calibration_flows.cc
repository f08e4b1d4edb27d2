#include "handle/flows/gge_calibration_flows.h"

#include <memory>
#include <string>

#include "handle/flows/c2k_calibration_flows.h"
#include "handle/flows/crystal_support.h"
#include "handle/flows/flow_capability.h"
#include "handle/flows/flow_refusal.h"
#include "handle/flows/gge_item_choice.h"
#include "handle/flows/gge_item_registry.h"
#include "handle/flows/gge_item_runner.h"
#include "handle/flows/lte_calibration_flows.h"
#include "handle/flows/nr_calibration_flows.h"
#include "handle/flows/tdscdma_calibration_flows.h"
#include "handle/flows/wcdma_calibration_flows.h"
#include "handle/library_handle.h"
#include "items/base/gsm/gsm_interface.h"
#include "items/gsm/edge_apc_class.h"
#include "items/gsm/gge_fhc_dts_class.h"
#include "items/gsm/gge_fhc_uts_class.h"
#include "items/gsm/gps_co_clock_measure_class.h"
#include "items/gsm/gps_co_clock_reset_class.h"
#include "items/gsm/gsm_afc_class.h"
#include "items/gsm/gsm_afc_kvrsoc1_class.h"
#include "items/gsm/gsm_afc_remove32k_class.h"
#include "items/gsm/gsm_afc_trx_offset_class.h"
#include "items/gsm/gsm_agc_class.h"
#include "items/gsm/gsm_agc_v3_class.h"
#include "items/gsm/gsm_agc_w_coef_class.h"
#include "items/gsm/gsm_apc_class.h"
#include "items/gsm/gsm_apc_dc_offset_class.h"
#include "items/gsm/gsm_cap_id_class.h"
#include "items/gsm/gsm_txiq_class.h"
#include "items/multirat/rf_self_cal_class.h"
#include "nsft/legacy/gsm/gsm_nsft_class.h"
#include "target/mmrf_capability_agent.h"

namespace QUORCalibrationLibrary {

namespace {

// The GSM RAT of the tool-usage RAT map, and the usages that open and close a block of GSM/EDGE
// calibration items.
constexpr uint32_t kGsmToolUsageRat = 1;
constexpr int kToolUsageBlockBegins = 7;
constexpr int kToolUsageBlockEnds = 8;
// The usages around the step-mode non-signalling tests.
constexpr int kToolUsageNsftBegins = 5;
constexpr int kToolUsageNsftEnds = 6;

// The GSM RF RAT of the self-calibration item and of the self-calibration ratmaps, and the
// item's stages.
constexpr uint32_t kGsmRfRat = 0;
constexpr uint32_t kGsmRatMapBit = 0x1;
constexpr uint16_t kPreSelfCal = 0;
constexpr uint16_t kPostSelfCal = 1;
constexpr char kGgeCalibrationFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunGgeCalibration";

bool CapableForGsm(uint32_t ratmapWord) {
    return IsCapable(ratmapWord) && (CapabilityValue(ratmapWord) & kGsmRatMapBit) != 0;
}

bool GsmPreSelfCalSupported(const S_MMRF_UE_CAPABILITY& mmrf) {
    return CapableForGsm(mmrf.items[kMmrfItemRatmapSupportRfSelfCal]) ||
           CapableForGsm(mmrf.items[kMmrfItemRatmapSupportRfSelfCalV2]);
}

bool GsmPostSelfCalSupported(const S_MMRF_UE_CAPABILITY& mmrf) {
    return CapableForGsm(mmrf.items[kMmrfItemRatmapSupportRfPostSelfCal]);
}

int32_t RunGsmSelfCal(QUORCalibrationLibrary_HANDLE& handle, uint16_t stage) {
    const std::unique_ptr<CRfSelfCalClass> item =
        NewFlowItem<CRfSelfCalClass>(handle, kGgeCalibrationFlowName, __LINE__, kGsmRfRat, stage);
    return item == nullptr ? 0 : static_cast<int32_t>(item->RunCalibration(true));
}

// The GPS co-clock measurement of the run: wanted with co-TMS set and its solution clear.
bool GpsCoClockWanted(QUORCalibrationLibrary_HANDLE& handle) {
    const StartConfigImage& start = handle.GetStartConfig();
    return start.Flag(START_FLAG_CO_TMS) && !start.Flag(START_FLAG_CO_TMS_SOLUTION);
}

// The reset clears the handle's co-clock points and the measurement takes point 0, both in
// their construction; a failure of either passes on and ends the run.
void ResetGpsCoClock(QUORCalibrationLibrary_HANDLE& handle) {
    CGpsCoClockResetClass reset(&handle, handle.GetHandleId(), true);
}

void MeasureGpsCoClock(QUORCalibrationLibrary_HANDLE& handle) {
    CGpsCoClockMeasureClass measure(&handle, handle.GetHandleId(), true);
}

void SendToolUsage(QUORCalibrationLibrary_HANDLE& handle, int usage) {
    handle.SetMmrfToolUsage(kGsmToolUsageRat, usage);
}

GgeFlowCapability CopyGgeCapability(QUORCalibrationLibrary_HANDLE& handle) {
    S_GGE_UE_CAPABILITY record{};
    return GgeFlowCapabilityOf(*handle.GetGgeUeCapability(&record));
}

int32_t ReadUseFhcV2(QUORCalibrationLibrary_HANDLE& handle) {
    TIniFile* cfg = handle.GetCfg();
    return cfg == nullptr ? -1 : cfg->ReadInteger(kGsmTxPclTableSection, "USE_FHCv2", -1);
}

GgeChoiceFacts ChoiceFacts(QUORCalibrationLibrary_HANDLE& handle,
                           const GgeFlowCapability& capability) {
    return GgeChoiceFacts{handle.GetStartConfig(), capability, ReadUseFhcV2(handle)};
}

// For the slots whose rows look at the start record only: the capability is not asked for.
GgeChoiceFacts StartRecordFacts(QUORCalibrationLibrary_HANDLE& handle) {
    return GgeChoiceFacts{handle.GetStartConfig(), GgeFlowCapability{}, -1};
}

template <typename Row>
int32_t RunChosen(const ItemRows<Row>& rows, const GgeChoiceFacts& facts,
                  QUORCalibrationLibrary_HANDLE& handle) {
    return RunChosenItem(rows, facts.start, facts, handle);
}

template <typename Row, typename... Args>
auto BuildChosen(const ItemRows<Row>& rows, const GgeChoiceFacts& facts,
                 QUORCalibrationLibrary_HANDLE& handle, const char* flowName, Args... args) {
    return BuildChosenItem(rows, facts.start, facts, handle, flowName, args...);
}

// The sub-items the downlink fast-hopping item runs inside its sequence; absent ones are null.
struct DtsSubItems {
    CGsmCapIdClass* capId = nullptr;
    CGsmAfcRemove32kClass* remove32k = nullptr;
    CGsmAfcClass* afc = nullptr;
    CGsmAgcClass* rxGain = nullptr;
    CGsmAgcWCoefClass* wCoef = nullptr;
};

// Runs the downlink item. After a failing sequence the RSSI detection item looks at what the
// phone receives; it is diagnostic only and its result never replaces the sequence's.
int32_t RunDtsItem(QUORCalibrationLibrary_HANDLE& handle, const char* flowName,
                   const GgeChoiceFacts& facts, const DtsSubItems& sub) {
    const int32_t result = RunFlowItem(BuildChosen(GgeDtsRows(), facts, handle, flowName, sub.capId,
                                                   sub.remove32k, sub.afc, sub.rxGain, sub.wCoef));
    if (result != 0) {
        RunFlowItem(BuildChosen(GgeRssiDetectRows(), facts, handle, flowName));
    }
    return result;
}

// The APC DC offset of the GMSK ramps, ahead of the Tx power items on both paths.
int32_t RunDcOffsetItem(QUORCalibrationLibrary_HANDLE& handle, const char* flowName,
                        const GgeChoiceFacts& facts) {
    return RunFlowItem(BuildChosen(GgeDcOffsetRows(), facts, handle, flowName));
}

// Downlink fast-hopping calibration of the Rx gain and W-coefficient items.
int32_t RunRxFhc(QUORCalibrationLibrary_HANDLE& handle, const GgeChoiceFacts& facts) {
    const StartConfigImage& start = handle.GetStartConfig();
    if (!start.Flag(START_FLAG_GGE_AGC) && !start.Flag(START_FLAG_GGE_AGC_W_COEFFICIENT)) {
        return 0;
    }
    const std::unique_ptr<CGsmAgcClass> rxGain =
        BuildChosen(GgeRxGainRows(), facts, handle, kGgeTrxCalibrationFlowName);
    const std::unique_ptr<CGsmAgcWCoefClass> wCoef =
        BuildChosen(GgeWCoefRows(), facts, handle, kGgeTrxCalibrationFlowName);
    DtsSubItems sub;
    sub.rxGain = rxGain.get();
    sub.wCoef = wCoef.get();
    return RunDtsItem(handle, kGgeTrxCalibrationFlowName, facts, sub);
}

// Tx IQ after the Rx and Tx calibration, then the path test and the EDGE Tx test, in their
// own block of tool usage.
int32_t RunTrxTail(QUORCalibrationLibrary_HANDLE& handle) {
    const StartConfigImage& start = handle.GetStartConfig();
    if (!start.Flag(START_FLAG_GSM_TX_IQ) && !start.Flag(START_FLAG_GSM_APC) &&
        !start.Flag(START_FLAG_EDGE_APC) && !start.Flag(START_FLAG_GGE_AGC_W_COEFFICIENT) &&
        !start.Flag(START_FLAG_GGE_AGC)) {
        return 0;
    }
    SendToolUsage(handle, kToolUsageBlockBegins);
    const int32_t result = RunFlowItem(
        BuildChosen(GgeTxIqRows(), StartRecordFacts(handle), handle, kGgeTrxCalibrationFlowName));
    if (result != 0) {
        return result;
    }
    if (const int32_t path = RunChosen(GgeEdgePathTestRows(), StartRecordFacts(handle), handle);
        path != 0) {
        return path;
    }
    // The capability is asked only when the start flags leave the EDGE Tx test possible.
    if (!start.Flag(START_FLAG_EDGE_APC)) {
        const GgeChoiceFacts facts = ChoiceFacts(handle, CopyGgeCapability(handle));
        if (const int32_t tx = RunChosen(GgeEdgeTxTestRows(), facts, handle); tx != 0) {
            return tx;
        }
    }
    SendToolUsage(handle, kToolUsageBlockEnds);
    return 0;
}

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

// Uplink fast-hopping calibration: the gain-RF steps first where the phone has them, then the
// GMSK and EDGE Tx power items in one uplink item. Each uplink item is deleted before its
// companions.
int32_t RunTxFhc(QUORCalibrationLibrary_HANDLE& handle, const GgeChoiceFacts& facts) {
    const StartConfigImage& start = handle.GetStartConfig();
    if (const int32_t result = RunChosen(GgeGainRfUplinkRows(), facts, handle); result != 0) {
        return result;
    }
    if (!start.Flag(START_FLAG_GSM_APC) && !start.Flag(START_FLAG_EDGE_APC)) {
        return 0;
    }
    const std::unique_ptr<CGSMApcClass> gmsk =
        BuildChosen(GgeFhcGmskTxRows(), facts, handle, kGgeTrxCalibrationFlowName);
    const std::unique_ptr<CEdgeApcClass> edge =
        BuildChosen(GgeFhcEdgeTxRows(), facts, handle, kGgeTrxCalibrationFlowName);
    return RunFlowItem(BuildChosen(GgeUtsRows(), facts, handle, kGgeTrxCalibrationFlowName,
                                   gmsk.get(), edge.get()));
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
    const GgeChoiceFacts facts = ChoiceFacts(handle, CopyGgeCapability(handle));
    SendToolUsage(handle, kToolUsageBlockBegins);
    if (GpsCoClockWanted(handle) && !handle.IsGpsCoClockMeasured()) {
        MeasureGpsCoClock(handle);
    }
    if (const int32_t result = RunChosen(GgeRxGainRows(), facts, handle); result != 0) {
        return result;
    }
    if (const int32_t result = RunChosen(GgeWCoefRows(), facts, handle); result != 0) {
        return result;
    }
    if (const int32_t result = RunDcOffsetItem(handle, kGgeTradCalFlowName, facts); result != 0) {
        return result;
    }
    // The combined item takes the place of the plain GMSK and EDGE items.
    if (const GgeRunRow* combined = ChooseItemRow(GgeCombinedTxRows(), start, facts)) {
        if (const int32_t result = combined->make(handle); result != 0) {
            return result;
        }
    } else {
        if (const int32_t result = RunChosen(GgeTradGmskTxRows(), facts, handle); result != 0) {
            return result;
        }
        if (const int32_t result = RunChosen(GgeTradEdgeTxRows(), facts, handle); result != 0) {
            return result;
        }
    }
    SendToolUsage(handle, kToolUsageBlockEnds);
    return 0;
}

int32_t RunGgeTrxCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    const StartConfigImage& start = handle.GetStartConfig();
    int32_t result = 0;
    // The AFC flow has made the run's co-clock measurement already when its mark is set.
    const bool coClock = GpsCoClockWanted(handle) && !handle.IsGpsCoClockMeasured();
    if (coClock) {
        ResetGpsCoClock(handle);
    }
    if (start.Flag(START_FLAG_GGE_FHC)) {
        const GgeChoiceFacts facts = ChoiceFacts(handle, CopyGgeCapability(handle));
        result = RunRxFhc(handle, facts);
        if (result == 0 && coClock) {
            MeasureGpsCoClock(handle);
        }
        if (result == 0) {
            result = RunDcOffsetItem(handle, kGgeTrxCalibrationFlowName, facts);
        }
        if (result == 0) {
            result = RunTxFhc(handle, facts);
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
    if (!handle.IsGgeCalibrationSelected()) {
        return 0;
    }
    const StartConfigImage& start = handle.GetStartConfig();
    const bool rxOrTx = start.Flag(START_FLAG_GGE_AGC) || start.Flag(START_FLAG_GSM_APC) ||
                        start.Flag(START_FLAG_EDGE_APC);
    const S_MMRF_UE_CAPABILITY mmrf = MmrfCapabilityOf(handle);
    if (rxOrTx && GsmPreSelfCalSupported(mmrf)) {
        if (const int32_t result = RunGsmSelfCal(handle, kPreSelfCal); result != 0) {
            return result;
        }
    }
    const int32_t calibration = RunGgeTrxCalibration(handle);
    const int32_t post =
        rxOrTx && GsmPostSelfCalSupported(mmrf) ? RunGsmSelfCal(handle, kPostSelfCal) : 0;
    // A failing calibration fails the step once the post stage has run: it is not reported as
    // a passing step.
    return calibration != 0 ? calibration : post;
}

int32_t RunGgePreSelfCalibrationTask(QUORCalibrationLibrary_HANDLE& handle) {
    if (!handle.GetStartConfig().Flag(START_FLAG_GSM_PRE_SELF_CAL) ||
        !GsmPreSelfCalSupported(MmrfCapabilityOf(handle))) {
        return 0;
    }
    return RunGsmSelfCal(handle, kPreSelfCal);
}

int32_t RunGgePostSelfCalibrationTask(QUORCalibrationLibrary_HANDLE& handle) {
    if (!handle.GetStartConfig().Flag(START_FLAG_GSM_POST_SELF_CAL) ||
        !GsmPostSelfCalSupported(MmrfCapabilityOf(handle))) {
        return 0;
    }
    return RunGsmSelfCal(handle, kPostSelfCal);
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
    const CrystalSupport support = CrystalSupportOf(handle);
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
    if (GpsCoClockWanted(handle)) {
        ResetGpsCoClock(handle);
    }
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
            capIdItem = NewFlowItem<CGsmCapIdClass>(handle, kGgeAfcFlowName, __LINE__, true);
        }
        if (afc && !steps33) {
            afcItem = NewFlowItem<CGsmAfcClass>(handle, kGgeAfcFlowName, __LINE__, true);
        }
        if (capId && capability.remove32k) {
            remove32kItem = NewFlowItem<CGsmAfcRemove32kClass>(
                handle, kGgeAfcFlowName, __LINE__, afcItem.get(), capIdItem.get(), true);
        }
        DtsSubItems sub;
        sub.capId = capIdItem.get();
        sub.remove32k = remove32kItem.get();
        sub.afc = afcItem.get();
        const int32_t result =
            RunDtsItem(handle, kGgeAfcFlowName, ChoiceFacts(handle, capability), sub);
        if (result != 0) {
            return result;
        }
        if (GpsCoClockWanted(handle)) {
            MeasureGpsCoClock(handle);
            handle.SetGpsCoClockMeasured(true);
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
        if (const int32_t result =
                RunChosen(GgeTradAfcRows(), ChoiceFacts(handle, capability), handle);
            result != 0) {
            return result;
        }
        if (GpsCoClockWanted(handle)) {
            MeasureGpsCoClock(handle);
            handle.SetGpsCoClockMeasured(true);
        }
        if (capId && capability.remove32k) {
            // The CAP ID and AFC items only lend their settings to the 32 kHz removal.
            const auto capIdItem =
                NewFlowItem<CGsmCapIdClass>(handle, kGgeAfcFlowName, __LINE__, true);
            const auto afcItem = NewFlowItem<CGsmAfcClass>(handle, kGgeAfcFlowName, __LINE__, true);
            const int32_t result = RunFlowItem(NewFlowItem<CGsmAfcRemove32kClass>(
                handle, kGgeAfcFlowName, __LINE__, afcItem.get(), capIdItem.get(), true));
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
    if (const int32_t result = RunGgeAfc(handle); result != 0) {
        return result;
    }
    if (const int32_t result = RunWcdmaAfc(handle); result != 0) {
        return result;
    }
    if (const int32_t result = RunTdscdmaAfc(handle); result != 0) {
        return result;
    }
    if (const int32_t result = RunLteAfc(handle); result != 0) {
        return result;
    }
    if (const int32_t result = RunNrAfc(handle); result != 0) {
        return result;
    }
    return RunC2kAfc(handle);
}

namespace {

// Builds the row's test and runs it through its driver. A test that could not be allocated
// has not run, so it fails rather than pass unmeasured.
int32_t RunNsftRow(QUORCalibrationLibrary_HANDLE& handle, const ItemRows<GgeNsftRow>& rows,
                   CQuorErrorStatus& status) {
    const GgeChoiceFacts facts = StartRecordFacts(handle);
    const GgeNsftRow* row =
        ChooseBuiltRow(handle, facts.start, rows, facts, status, kGgeNsftFlowName);
    if (row == nullptr) {
        return 0;
    }
    const std::unique_ptr<INsftInterface> test = row->make(handle, kGgeNsftFlowName);
    return test == nullptr ? 1 : static_cast<int32_t>(test->Run());
}

}  // namespace

int32_t RunGgeNsft(QUORCalibrationLibrary_HANDLE& handle) {
    const StartConfigImage& start = handle.GetStartConfig();
    const bool gmsk = start.Flag(START_FLAG_GGE_NSFT_GMSK);
    const bool ber = start.Flag(START_FLAG_GGE_NSFT_BER);
    const bool epsk = start.Flag(START_FLAG_GGE_NSFT_EPSK);
    if (!gmsk && !ber && !epsk) {
        return 0;
    }
    CQuorErrorStatus status(999, ITEM_INDEX_NSFT, MODE_INDEX_NONE, RAT_INDEX_GSM, nullptr);
    if (start.Flag(START_FLAG_GGE_NSFT_LIST_MODE)) {
        return RunNsftRow(handle, GgeListNsftRows(), status);
    }
    SendToolUsage(handle, kToolUsageNsftBegins);
    // One GMSK test serves both the Tx and the BER flag.
    if (gmsk || ber) {
        if (const int32_t result = RunNsftRow(handle, GgeGmskNsftRows(), status); result != 0) {
            return result;
        }
    }
    if (epsk) {
        if (const int32_t result = RunNsftRow(handle, GgeEdgeNsftRows(), status); result != 0) {
            return result;
        }
    }
    SendToolUsage(handle, kToolUsageNsftEnds);
    return 0;
}

}  // namespace QUORCalibrationLibrary
