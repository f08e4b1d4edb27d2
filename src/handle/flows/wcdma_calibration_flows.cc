#include "handle/flows/wcdma_calibration_flows.h"

#include <memory>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "handle/flows/flow_capability.h"
#include "handle/flows/flow_refusal.h"
#include "handle/flows/wcdma_item_choice.h"
#include "handle/flows/wcdma_item_registry.h"
#include "handle/library_handle.h"
#include "handle_view/wcdma_item_selection.h"
#include "items/base/nsft_interface.h"
#include "items/base/wcdma/quor_cal_lib_target_c_wcdma_ubin_setup_helper.h"
#include "items/base/wcdma/wcdma_agc_interface.h"
#include "items/base/wcdma/wcdma_apc_interface.h"
#include "items/base/wcdma/wcdma_calibration_interface.h"
#include "items/base/wcdma/wcdma_fhc_interface.h"
#include "target/mmrf_capability_agent.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kAfcFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunWcdmaAfc";
constexpr char kSelfCalFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunWcdmaSelfCalibration";
constexpr char kAgcFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunWcdmaAgcTradCal";
constexpr char kApcFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunWcdmaApcTradCal";
constexpr char kFhcFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunWcdmaFhc";
constexpr char kRxdFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunWcdmaRxdCalibration";
constexpr char kDpdFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunWcdmaDpdItem";
constexpr char kR99NsftFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunWcdmaR99Nsft";
constexpr char kListModeNsftFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunWcdmaListModeNsft";
constexpr char kNsftFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunWcdmaNsft";

// The WCDMA RAT of the tool-usage RAT map and of the self-calibration ratmaps, and the usages
// that open and close a block of calibration items.
constexpr uint32_t kWcdmaRatMap = 8;
constexpr int kToolUsageBlockBegins = 7;
constexpr int kToolUsageBlockEnds = 8;
constexpr int kToolUsageTestBegins = 5;
constexpr int kToolUsageTestEnds = 6;

constexpr uint16_t kPreSelfCal = 0;
constexpr uint16_t kPostSelfCal = 1;

// The AFC data version whose crystal only the LTE side calibrates.
constexpr uint32_t kAacAfcVersion = 3;
constexpr int32_t kInvalidItem = 6001;

// The line numbers the failures of the two calibration paths are logged with.
constexpr int kTradCalLine = 816;
constexpr int kFhcLine = 806;

// clang-format off
inline constexpr ConfigRow kBypassDpdRow{
    "WCDMA DPD Common", "BYPASS_DPD_CALIBRATION", ConfigKind::kNonZeroFlag, "", 0, 1, "0",
    "whether the WCDMA calibration leaves out the DPD item"};
// clang-format on

void SendToolUsage(QUORCalibrationLibrary_HANDLE& handle, int usage) {
    handle.SetMmrfToolUsage(kWcdmaRatMap, usage);
}

CQuorErrorStatus FlowStatus(E_ITEM_INDEX_T item) {
    return CQuorErrorStatus(999, item, MODE_INDEX_NONE, RAT_INDEX_WCDMA, nullptr);
}

bool CapableForWcdma(uint32_t ratmapWord) {
    return IsCapable(ratmapWord) && (CapabilityValue(ratmapWord) & kWcdmaRatMap) != 0;
}

WcdmaChoiceFacts ChoiceFacts(QUORCalibrationLibrary_HANDLE& handle) {
    S_WCDMA_UE_CAPABILITY record{};
    return WcdmaChoiceFactsOf(*handle.GetWcdmaUeCapability(&record), handle.GetStartConfig());
}

bool Flag(QUORCalibrationLibrary_HANDLE& handle, E_START_CONFIG_FLAG flag) {
    return handle.GetStartConfig().Flag(flag);
}

// The WCDMA entry of an item, then, when it passed, its configuration check.
int32_t RunWithCheck(IWcdmaCalibrationInterface& item) {
    const uint32_t result = item.RunCalibration();
    return static_cast<int32_t>(result != 0 ? result : item.RunCheck());
}

// One item of a traditional slot, when its flag is set.
template <typename Row>
int32_t RunTradItem(QUORCalibrationLibrary_HANDLE& handle, E_START_CONFIG_FLAG flag,
                    const ItemRows<Row>& rows, E_ITEM_INDEX_T itemIndex, const char* flowName) {
    if (!Flag(handle, flag)) {
        return 0;
    }
    CQuorErrorStatus status = FlowStatus(itemIndex);
    const Row* row = ChooseBuiltRow(handle, handle.GetStartConfig(), rows, ChoiceFacts(handle),
                                    status, flowName);
    return RunWithCheck(*row->make(handle, flowName));
}

int32_t RunWcdmaAgcTradCal(QUORCalibrationLibrary_HANDLE& handle) {
    return RunTradItem(handle, START_FLAG_WCDMA_AGC, WcdmaAgcRows(), ITEM_INDEX_RX_PATH_LOSS,
                       kAgcFlowName);
}

int32_t RunWcdmaApcTradCal(QUORCalibrationLibrary_HANDLE& handle) {
    return RunTradItem(handle, START_FLAG_WCDMA_APC, WcdmaApcRows(), ITEM_INDEX_TPC, kApcFlowName);
}

// The DPD item of the version the phone names; none for a version without one.
int32_t RunWcdmaDpdItem(QUORCalibrationLibrary_HANDLE& handle, const WcdmaChoiceFacts& facts) {
    CQuorErrorStatus status = FlowStatus(ITEM_INDEX_DPD);
    const WcdmaItemRow* row = ChooseBuiltRow(handle, handle.GetStartConfig(), WcdmaDpdRows(), facts,
                                             status, kDpdFlowName);
    return row == nullptr ? 0
                          : static_cast<int32_t>(row->make(handle, kDpdFlowName)->RunCalibration());
}

// The test of a non-signalling slot chosen by its rows, run once; 0 when no row applies.
template <typename Row, typename... Args>
int32_t RunNsftRow(QUORCalibrationLibrary_HANDLE& handle, const ItemRows<Row>& rows,
                   const char* flowName, Args... args) {
    CQuorErrorStatus status = FlowStatus(ITEM_INDEX_NSFT);
    const Row* row = ChooseBuiltRow(handle, handle.GetStartConfig(), rows, ChoiceFacts(handle),
                                    status, flowName);
    return row == nullptr ? 0 : static_cast<int32_t>(row->make(handle, flowName, args...)->Run());
}

bool SelfCalSupported(QUORCalibrationLibrary_HANDLE& handle, bool post) {
    const S_MMRF_UE_CAPABILITY mmrf = MmrfCapabilityOf(handle);
    return post ? CapableForWcdma(mmrf.items[kMmrfItemRatmapSupportRfPostSelfCal])
                : CapableForWcdma(mmrf.items[kMmrfItemRatmapSupportRfSelfCal]) ||
                      CapableForWcdma(mmrf.items[kMmrfItemRatmapSupportRfSelfCalV2]);
}

int32_t RunSelfCalItem(QUORCalibrationLibrary_HANDLE& handle, bool post) {
    CQuorErrorStatus status =
        FlowStatus(post ? ITEM_INDEX_POST_SELF_CALIBRATION : ITEM_INDEX_PRE_SELF_CALIBRATION);
    const WcdmaSelfCalRow* row = ChooseBuiltRow(handle, handle.GetStartConfig(), WcdmaSelfCalRows(),
                                                ChoiceFacts(handle), status, kSelfCalFlowName);
    return static_cast<int32_t>(
        row->make(handle, kSelfCalFlowName, post ? kPostSelfCal : kPreSelfCal)
            ->RunCalibration(true));
}

int32_t RunSelfCalTask(QUORCalibrationLibrary_HANDLE& handle, bool post) {
    if (!Flag(handle, post ? START_FLAG_WCDMA_POST_SELF_CAL : START_FLAG_WCDMA_PRE_SELF_CAL) ||
        !SelfCalSupported(handle, post)) {
        return 0;
    }
    const CQUORCalLibTargetCWcdmaUbinSetupHelper ubin(&handle, handle.GetHandleId(), true);
    return RunSelfCalItem(handle, post);
}

bool DpdBypassed(QUORCalibrationLibrary_HANDLE& handle) {
    CQuorErrorStatus status = FlowStatus(ITEM_INDEX_DPD);
    ConfigReader reader(handle.GetCfg(), status);
    return reader.Flag(kBypassDpdRow);
}

}  // namespace

int32_t RunWcdmaAfc(QUORCalibrationLibrary_HANDLE& handle) {
    const StartConfigImage& start = handle.GetStartConfig();
    if (!start.Flag(START_FLAG_WCDMA_DCXO_AFC) && !start.Flag(START_FLAG_WCDMA_AFC)) {
        return 0;
    }
    const uint32_t afcNvram = MmrfCapabilityOf(handle).items[kMmrfItemSupportMmrfAfcNvram];
    if (IsCapable(afcNvram) && (CapabilityValue(afcNvram) & 0xFF) == kAacAfcVersion &&
        !start.Flag(START_FLAG_LTE_CAP_ID)) {
        // Logged and thrown: the run's caller reports what it catches.
        CQuorErrorStatus status = FlowStatus(ITEM_INDEX_UNDEFINED);
        status.SetError(kInvalidItem, "Target supports AAC but LTE AFC(crystal) is not selected");
        LogError(handle.GetHandleId(), "%s() %s", kAfcFlowName, status.GetStatusText());
        throw status;
    }
    CQuorErrorStatus status = FlowStatus(ITEM_INDEX_AFC);
    const WcdmaItemRow* row =
        ChooseBuiltRow(handle, start, WcdmaAfcRows(), ChoiceFacts(handle), status, kAfcFlowName);
    SendToolUsage(handle, kToolUsageBlockBegins);
    if (const uint32_t result = row->make(handle, kAfcFlowName)->RunCalibration(); result != 0) {
        return static_cast<int32_t>(result);
    }
    SendToolUsage(handle, kToolUsageBlockEnds);
    return 0;
}

int32_t RunWcdmaCalibrationAndTest(QUORCalibrationLibrary_HANDLE& handle) {
    if (!WcdmaCalibrationSelectedIn(handle.GetStartConfig()) &&
        !WcdmaNsftSelectedIn(handle.GetStartConfig())) {
        return 0;
    }
    const CQUORCalLibTargetCWcdmaUbinSetupHelper ubin(&handle, handle.GetHandleId(), true);
    if (WcdmaCalibrationSelectedIn(handle.GetStartConfig())) {
        if (const int32_t result = RunWcdmaCalibration(handle); result != 0) {
            return result;
        }
    }
    return RunWcdmaNsft(handle);
}

int32_t RunWcdmaNsft(QUORCalibrationLibrary_HANDLE& handle) {
    if (!WcdmaNsftSelectedIn(handle.GetStartConfig())) {
        return 0;
    }
    const int32_t result = Flag(handle, START_FLAG_WCDMA_NSFT_LIST_MODE)
                               ? RunWcdmaListModeNsft(handle)
                               : RunWcdmaR99Nsft(handle);
    if (result != 0) {
        return result;
    }
    const bool hsdpa = Flag(handle, START_FLAG_WCDMA_NSFT_HSDPA);
    const bool hsupa = Flag(handle, START_FLAG_WCDMA_NSFT_HSUPA);
    if (!hsdpa && !hsupa) {
        return 0;
    }
    SendToolUsage(handle, kToolUsageTestBegins);
    const uint8_t modes[] = {0, 1};
    for (const uint8_t mode : modes) {
        if (!(mode == 0 ? hsdpa : hsupa)) {
            continue;
        }
        if (const int32_t hspa = RunNsftRow(handle, WcdmaHspaNsftRows(), kNsftFlowName, mode);
            hspa != 0) {
            return hspa;
        }
    }
    SendToolUsage(handle, kToolUsageTestEnds);
    return 0;
}

int32_t RunWcdmaR99Nsft(QUORCalibrationLibrary_HANDLE& handle) {
    if (!Flag(handle, START_FLAG_WCDMA_NSFT_TPC) && !Flag(handle, START_FLAG_WCDMA_NSFT_BER) &&
        !Flag(handle, START_FLAG_WCDMA_NSFT_PRACH)) {
        return 0;
    }
    SendToolUsage(handle, kToolUsageTestBegins);
    const int32_t result = RunNsftRow(handle, WcdmaR99NsftRows(), kR99NsftFlowName);
    if (result == 0) {
        SendToolUsage(handle, kToolUsageTestEnds);
    }
    return result;
}

int32_t RunWcdmaListModeNsft(QUORCalibrationLibrary_HANDLE& handle) {
    return RunNsftRow(handle, WcdmaListModeNsftRows(), kListModeNsftFlowName);
}

int32_t RunWcdmaCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    if (const int32_t result = RunWcdmaSelfCalibration(handle, false); result != 0) {
        return result;
    }
    if (const int32_t result = RunWcdmaTrxCalibration(handle); result != 0) {
        return result;
    }
    // A phone without a valid DPD version word has no DPD item to run.
    if (Flag(handle, START_FLAG_WCDMA_APC) && !DpdBypassed(handle)) {
        if (const int32_t result = RunWcdmaDpdItem(handle, ChoiceFacts(handle)); result != 0) {
            return result;
        }
    }
    return RunWcdmaSelfCalibration(handle, true);
}

int32_t RunWcdmaSelfCalibration(QUORCalibrationLibrary_HANDLE& handle, bool post) {
    if (!SelfCalSupported(handle, post) ||
        (!Flag(handle, START_FLAG_WCDMA_AGC) && !Flag(handle, START_FLAG_WCDMA_APC))) {
        return 0;
    }
    return RunSelfCalItem(handle, post);
}

int32_t RunWcdmaPreSelfCalibrationTask(QUORCalibrationLibrary_HANDLE& handle) {
    return RunSelfCalTask(handle, false);
}

int32_t RunWcdmaPostSelfCalibrationTask(QUORCalibrationLibrary_HANDLE& handle) {
    return RunSelfCalTask(handle, true);
}

int32_t RunWcdmaDpdCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    if (!Flag(handle, START_FLAG_WCDMA_DPD)) {
        return 0;
    }
    const CQUORCalLibTargetCWcdmaUbinSetupHelper ubin(&handle, handle.GetHandleId(), true);
    S_WCDMA_UE_CAPABILITY record{};
    handle.GetWcdmaUeCapability(&record);
    WcdmaChoiceFacts facts = WcdmaChoiceFactsOf(record, handle.GetStartConfig());
    // The task takes the phone's DPD version as it stands; the calibration step asks for the
    // valid bit first.
    facts.dpdVersion = WcdmaDpdWordVersionOf(record);
    return RunWcdmaDpdItem(handle, facts);
}

int32_t RunWcdmaTrxCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    const uint32_t id = handle.GetHandleId();
    if (!WcdmaSelectedIn(handle.GetStartConfig())) {
        return 0;
    }
    const CQUORCalLibTargetCWcdmaUbinSetupHelper ubin(&handle, id, true);
    const bool rxOrTx = Flag(handle, START_FLAG_WCDMA_AGC) || Flag(handle, START_FLAG_WCDMA_APC);
    if (!Flag(handle, START_FLAG_WCDMA_FHC)) {
        if (const int32_t result = RunWcdmaTradCal(handle); result != 0) {
            LogError(id, "RunWcdmaTradCal():%d failed!", kTradCalLine);
            return result;
        }
    } else if (rxOrTx) {
        if (const int32_t result = RunWcdmaFhc(handle); result != 0) {
            LogError(id, "RunWcdmaFhc():%d failed!", kFhcLine);
            return result;
        }
    }
    return RunWcdmaRxdCalibration(handle);
}

int32_t RunWcdmaTradCal(QUORCalibrationLibrary_HANDLE& handle) {
    if (!Flag(handle, START_FLAG_WCDMA_AGC) && !Flag(handle, START_FLAG_WCDMA_APC)) {
        return 0;
    }
    SendToolUsage(handle, kToolUsageBlockBegins);
    const int32_t rx = RunWcdmaAgcTradCal(handle);
    const int32_t tx = RunWcdmaApcTradCal(handle);
    SendToolUsage(handle, kToolUsageBlockEnds);
    return rx != 0 ? rx : tx;
}

int32_t RunWcdmaFhc(QUORCalibrationLibrary_HANDLE& handle) {
    if (!Flag(handle, START_FLAG_WCDMA_AGC) && !Flag(handle, START_FLAG_WCDMA_APC)) {
        return 0;
    }
    CQuorErrorStatus status = FlowStatus(ITEM_INDEX_FHC);
    const StartConfigImage& start = handle.GetStartConfig();
    const WcdmaChoiceFacts facts = ChoiceFacts(handle);
    // Every class is known to be built before any item is: a path that cannot run builds
    // nothing.
    const WcdmaAgcRow* agcRow =
        ChooseBuiltRow(handle, start, WcdmaAgcRows(), facts, status, kFhcFlowName);
    const WcdmaApcRow* apcRow =
        ChooseBuiltRow(handle, start, WcdmaApcRows(), facts, status, kFhcFlowName);
    const WcdmaFhcRow* fhcRow =
        ChooseBuiltRow(handle, start, WcdmaFhcRows(), facts, status, kFhcFlowName);
    const std::unique_ptr<IWcdmaAgcInterface> agc = agcRow->make(handle, kFhcFlowName);
    const std::unique_ptr<IWcdmaApcInterface> apc = apcRow->make(handle, kFhcFlowName);
    // The fast-hopping item goes before the items it drives.
    return static_cast<int32_t>(
        fhcRow->make(handle, kFhcFlowName, agc.get(), apc.get())->RunCalibration());
}

int32_t RunWcdmaRxdCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    if (!Flag(handle, START_FLAG_WCDMA_AGC) || !Flag(handle, START_FLAG_WCDMA_RXD_TWO_PORT) ||
        !Flag(handle, START_FLAG_WCDMA_RXD_CHECK)) {
        return 0;
    }
    CQuorErrorStatus status = FlowStatus(ITEM_INDEX_RX_DIVERSITY_PATH_LOSS);
    const WcdmaAgcRow* row = ChooseBuiltRow(handle, handle.GetStartConfig(), WcdmaRxdRows(),
                                            ChoiceFacts(handle), status, kRxdFlowName);
    return row == nullptr ? 0
                          : static_cast<int32_t>(row->make(handle, kRxdFlowName)->RunCalibration());
}

}  // namespace QUORCalibrationLibrary
