#include "handle/flows/tdscdma_calibration_flows.h"

#include <memory>
#include <string>

#include "foundation/config/config_rows.h"
#include "handle/flows/flow_capability.h"
#include "handle/flows/flow_refusal.h"
#include "handle/flows/tdscdma_item_choice.h"
#include "handle/flows/tdscdma_item_registry.h"
#include "handle/handle_array.h"
#include "handle/library_handle.h"
#include "items/base/tdscdma/quor_cal_lib_target_c_tdscdma_ubin_setup_helper.h"
#include "items/base/tdscdma/tdscdma_fhc_interface.h"
#include "items/multirat/self_cal_config_rows.h"
#include "items/multirat/tdscdma_self_cal_class.h"
#include "items/tdscdma/tdscdma_afc_class.h"
#include "items/tdscdma/tdscdma_agc_class.h"
#include "items/tdscdma/tdscdma_apc_class.h"
#include "items/tdscdma/tdscdma_cap_id_class.h"
#include "target/mmrf_capability_agent.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kAfcFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunTdscdmaAfc";
constexpr char kTradFlowName[] = "QUORCalibrationLibrary::RunTdscdmaTradCalibration";
constexpr char kFhcFlowName[] = "QUORCalibrationLibrary::RunTdscdmaFhcCalibration";
constexpr char kNsftFlowName[] = "QUORCalibrationLibrary::RunTdscdmaNsft";
constexpr char kFinalTestFlowName[] = "QUORCalibrationLibrary::RunTdscdmaFinalTest";
constexpr char kTasFlowName[] = "QUORCalibrationLibrary::RunTdscdmaTasTest";

// The TD-SCDMA RAT of the tool-usage RAT map and of the self-calibration ratmaps, and the
// usages that open and close a block of calibration items.
constexpr uint32_t kTdscdmaRatMap = 2;
constexpr int kToolUsageBlockBegins = 7;
constexpr int kToolUsageBlockEnds = 8;
constexpr int kToolUsageTestBegins = 5;
constexpr int kToolUsageTestEnds = 6;

constexpr uint16_t kPreSelfCal = 0;
constexpr uint16_t kPostSelfCal = 1;

// The AFC data version whose crystal only the GSM or LTE side calibrates.
constexpr uint32_t kAacAfcVersion = 3;

constexpr int32_t kInvalidHandle = 3000;
constexpr int32_t kCapabilityNotSupported = 4004;
constexpr int32_t kInvalidItem = 6001;

void SendToolUsage(QUORCalibrationLibrary_HANDLE& handle, int usage) {
    handle.SetMmrfToolUsage(kTdscdmaRatMap, usage);
}

bool IsActive(const QUORCalibrationLibrary_HANDLE& handle) {
    return QUORCalibrationLibrary_Handle_Array::Instance().IsActiveHandle(handle.GetHandleId());
}

bool CapableForTdscdma(uint32_t ratmapWord) {
    return IsCapable(ratmapWord) && (CapabilityValue(ratmapWord) & kTdscdmaRatMap) != 0;
}

TdscdmaChoiceFacts ChoiceFacts(QUORCalibrationLibrary_HANDLE& handle) {
    S_TDSCDMA_UE_CAPABILITY record{};
    return TdscdmaChoiceFactsOf(*handle.GetTdscdmaUeCapability(&record));
}

// The chosen row; a row of a class this library does not build refuses the run.
template <typename Row>
const Row& ChooseBuilt(QUORCalibrationLibrary_HANDLE& handle, const ItemRows<Row>& rows,
                       const TdscdmaChoiceFacts& facts, CQuorErrorStatus& status,
                       const char* flowName) {
    const Row* row = ChooseItemRow(rows, handle.GetStartConfig(), facts);
    if (row == nullptr) {
        RefuseFlow(handle, status, flowName, kCapabilityNotSupported,
                   "no TD-SCDMA item serves this target");
    }
    if (row->make == nullptr) {
        RefuseClassNotBuilt(handle, status, flowName, row->itemClass);
    }
    return *row;
}

template <typename Row>
int32_t RunChosen(QUORCalibrationLibrary_HANDLE& handle, const ItemRows<Row>& rows,
                  const TdscdmaChoiceFacts& facts, CQuorErrorStatus& status, const char* flowName) {
    const Row& row = ChooseBuilt(handle, rows, facts, status, flowName);
    return static_cast<int32_t>(row.make(handle, flowName)->RunCalibration());
}

int32_t RunSelfCal(QUORCalibrationLibrary_HANDLE& handle, uint16_t stage) {
    CTdscdmaSelfCalClass item(&handle, handle.GetHandleId(), stage);
    return static_cast<int32_t>(item.RunCalibration(true));
}

bool PreSelfCalSupported(const S_MMRF_UE_CAPABILITY& mmrf) {
    return CapableForTdscdma(mmrf.items[kMmrfItemRatmapSupportRfSelfCal]) ||
           CapableForTdscdma(mmrf.items[kMmrfItemRatmapSupportRfSelfCalV2]);
}

bool PostSelfCalSupported(const S_MMRF_UE_CAPABILITY& mmrf) {
    return CapableForTdscdma(mmrf.items[kMmrfItemRatmapSupportRfPostSelfCal]);
}

int32_t RunSelfCalTask(QUORCalibrationLibrary_HANDLE& handle, uint16_t stage) {
    const bool pre = stage == kPreSelfCal;
    if (!handle.GetStartConfig().Flag(pre ? START_FLAG_TDSCDMA_PRE_SELF_CAL
                                          : START_FLAG_TDSCDMA_POST_SELF_CAL)) {
        return 0;
    }
    const S_MMRF_UE_CAPABILITY mmrf = MmrfCapabilityOf(handle);
    if (!(pre ? PreSelfCalSupported(mmrf) : PostSelfCalSupported(mmrf))) {
        return 0;
    }
    const CQUORCalLibTargetCTdscdmaUbinSetupHelper ubin(&handle, handle.GetHandleId(), true);
    return RunSelfCal(handle, stage);
}

// Bit 1 of the CFG's self-calibration bypass bitmap.
bool PreSelfCalBypassed(QUORCalibrationLibrary_HANDLE& handle) {
    CQuorErrorStatus status(999, ITEM_INDEX_CALIBRATION, MODE_INDEX_NONE, RAT_INDEX_TDSCDMA,
                            nullptr);
    ConfigReader reader(handle.GetCfg(), status);
    return (reader.Integer(self_cal_rows::kBypassBitmap) & kTdscdmaRatMap) != 0;
}

}  // namespace

int32_t RunTdscdmaAfc(QUORCalibrationLibrary_HANDLE& handle) {
    const uint32_t id = handle.GetHandleId();
    const StartConfigImage& start = handle.GetStartConfig();
    CQuorErrorStatus status(999, ITEM_INDEX_AFC, MODE_INDEX_NONE, RAT_INDEX_TDSCDMA, nullptr);
    if (!IsActive(handle)) {
        RefuseFlow(handle, status, kAfcFlowName, kInvalidHandle, "Invalid QUOR Handle");
    }
    const bool capId = start.Flag(START_FLAG_TDSCDMA_CAP_ID);
    const bool afc = start.Flag(START_FLAG_TDSCDMA_AFC);
    if (!capId && !afc) {
        return 0;
    }
    const uint32_t afcNvram = MmrfCapabilityOf(handle).items[kMmrfItemSupportMmrfAfcNvram];
    if (IsCapable(afcNvram) && (CapabilityValue(afcNvram) & 0xFF) == kAacAfcVersion &&
        !start.Flag(START_FLAG_LTE_CAP_ID)) {
        RefuseFlow(handle, status, kAfcFlowName, kInvalidItem,
                   "Please check the calibration item: GSM or LTE AFC (crystal)");
    }
    const CQUORCalLibTargetCTdscdmaUbinSetupHelper ubin(&handle, id, true);
    SendToolUsage(handle, kToolUsageBlockBegins);
    // Without its own flag the CAP ID item only lends the AFC item the CAP ID the phone keeps.
    const auto capIdItem = std::make_unique<CTdscdmaCapIdClass>(&handle, id, true);
    if (capId) {
        if (const uint32_t result = capIdItem->RunCalibration(); result != 0) {
            return static_cast<int32_t>(result);
        }
    }
    if (afc) {
        const auto afcItem = std::make_unique<CTdscdmaAfcClass>(&handle, id, capIdItem.get(), true);
        if (const uint32_t result = afcItem->RunCalibration(); result != 0) {
            return static_cast<int32_t>(result);
        }
    }
    SendToolUsage(handle, kToolUsageBlockEnds);
    return 0;
}

int32_t RunTdscdmaCalibrationAndTest(QUORCalibrationLibrary_HANDLE& handle) {
    const StartConfigImage& start = handle.GetStartConfig();
    if (!IsTdscdmaEnabled(start)) {
        return 0;
    }
    const CQUORCalLibTargetCTdscdmaUbinSetupHelper ubin(&handle, handle.GetHandleId(), true);
    if (IsTdscdmaCalibrationEnabled(start)) {
        if (const int32_t result = RunTdscdmaCalibrationWithSelfCal(handle); result != 0) {
            return result;
        }
    }
    if (const int32_t result = RunTdscdmaNsft(handle); result != 0) {
        return result;
    }
    return RunTdscdmaFinalTest(handle);
}

int32_t RunTdscdmaNsft(QUORCalibrationLibrary_HANDLE& handle) {
    const StartConfigImage& start = handle.GetStartConfig();
    if (!IsTdscdmaNsftEnabled(start)) {
        return 0;
    }
    const CQUORCalLibTargetCTdscdmaUbinSetupHelper ubin(&handle, handle.GetHandleId(), true);
    CQuorErrorStatus status(999, ITEM_INDEX_NSFT, MODE_INDEX_NONE, RAT_INDEX_TDSCDMA, nullptr);
    const TdscdmaTestRow* row = ChooseBuiltRow(handle, start, TdscdmaNsftRows(),
                                               ChoiceFacts(handle), status, kNsftFlowName);
    // The final-test flags open the step too, but run nothing here.
    if (row == nullptr) {
        return 0;
    }
    const bool stepTest = !start.Flag(START_FLAG_TDSCDMA_NSFT_LIST_MODE);
    if (stepTest) {
        SendToolUsage(handle, kToolUsageTestBegins);
    }
    if (const int32_t result = row->make(handle); result != 0) {
        return result;
    }
    if (stepTest) {
        SendToolUsage(handle, kToolUsageTestEnds);
    }
    return 0;
}

int32_t RunTdscdmaFinalTest(QUORCalibrationLibrary_HANDLE& handle) {
    const StartConfigImage& start = handle.GetStartConfig();
    CQuorErrorStatus status(999, ITEM_INDEX_NSFT, MODE_INDEX_NONE, RAT_INDEX_TDSCDMA, nullptr);
    const TdscdmaTestRow* row = ChooseBuiltRow(handle, start, TdscdmaFinalTestRows(),
                                               ChoiceFacts(handle), status, kFinalTestFlowName);
    return row == nullptr ? 0 : row->make(handle);
}

int32_t RunTdscdmaCalibrationWithSelfCal(QUORCalibrationLibrary_HANDLE& handle) {
    const StartConfigImage& start = handle.GetStartConfig();
    const bool rxOrTx = start.Flag(START_FLAG_TDSCDMA_AGC) || start.Flag(START_FLAG_TDSCDMA_APC);
    const S_MMRF_UE_CAPABILITY mmrf = MmrfCapabilityOf(handle);
    if (rxOrTx && PreSelfCalSupported(mmrf) && !PreSelfCalBypassed(handle)) {
        if (const int32_t result = RunSelfCal(handle, kPreSelfCal); result != 0) {
            return result;
        }
    }
    if (const int32_t result = RunTdscdmaCalibration(handle); result != 0) {
        return result;
    }
    // The bypass bitmap does not reach the post self-calibration.
    if (rxOrTx && PostSelfCalSupported(mmrf)) {
        return RunSelfCal(handle, kPostSelfCal);
    }
    return 0;
}

int32_t RunTdscdmaCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    if (!IsTdscdmaCalibrationEnabled(handle.GetStartConfig())) {
        return 0;
    }
    const CQUORCalLibTargetCTdscdmaUbinSetupHelper ubin(&handle, handle.GetHandleId(), true);
    return TdscdmaCalibrationEntry(handle);
}

int32_t RunTdscdmaPreSelfCalibrationTask(QUORCalibrationLibrary_HANDLE& handle) {
    return RunSelfCalTask(handle, kPreSelfCal);
}

int32_t RunTdscdmaPostSelfCalibrationTask(QUORCalibrationLibrary_HANDLE& handle) {
    return RunSelfCalTask(handle, kPostSelfCal);
}

int32_t TdscdmaCalibrationEntry(QUORCalibrationLibrary_HANDLE& handle) {
    const uint32_t id = handle.GetHandleId();
    CQuorErrorStatus status(999, ITEM_INDEX_CALIBRATION, MODE_INDEX_NONE, RAT_INDEX_TDSCDMA,
                            nullptr);
    try {
        if (!IsActive(handle)) {
            status.SetError(kInvalidHandle, "Invalid quor_handle");
            throw status;
        }
        return handle.GetStartConfig().Flag(START_FLAG_TDSCDMA_FHC)
                   ? RunTdscdmaFhcCalibration(handle)
                   : RunTdscdmaTradCalibration(handle);
    } catch (const CQuorErrorStatus& error) {
        LogError(id, "%s() %s", kTdscdmaCalStartName, error.GetStatusText());
        throw;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        handle.ReportStatusCode(code);
        return 1;
    }
}

int32_t RunTdscdmaTradCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    const StartConfigImage& start = handle.GetStartConfig();
    const bool agc = start.Flag(START_FLAG_TDSCDMA_AGC);
    const bool apc = start.Flag(START_FLAG_TDSCDMA_APC);
    if (!agc && !apc) {
        return 0;
    }
    CQuorErrorStatus status(999, ITEM_INDEX_CALIBRATION, MODE_INDEX_NONE, RAT_INDEX_TDSCDMA,
                            nullptr);
    const TdscdmaChoiceFacts facts = ChoiceFacts(handle);
    SendToolUsage(handle, kToolUsageBlockBegins);
    if (agc) {
        if (const int32_t result =
                RunChosen(handle, TdscdmaAgcRows(), facts, status, kTradFlowName);
            result != 0) {
            return result;
        }
    }
    if (apc) {
        if (const int32_t result =
                RunChosen(handle, TdscdmaApcRows(), facts, status, kTradFlowName);
            result != 0) {
            return result;
        }
    }
    SendToolUsage(handle, kToolUsageBlockEnds);
    return 0;
}

int32_t RunTdscdmaFhcCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    CQuorErrorStatus status(999, ITEM_INDEX_FHC, MODE_INDEX_NONE, RAT_INDEX_TDSCDMA, nullptr);
    const TdscdmaChoiceFacts facts = ChoiceFacts(handle);
    // Every class is known to be built before any item is: a path that cannot run builds
    // nothing.
    const TdscdmaAgcRow& agcRow =
        ChooseBuilt(handle, TdscdmaAgcRows(), facts, status, kFhcFlowName);
    const TdscdmaApcRow& apcRow =
        ChooseBuilt(handle, TdscdmaApcRows(), facts, status, kFhcFlowName);
    const TdscdmaFhcRow& fhcRow =
        ChooseBuilt(handle, TdscdmaFhcRows(), facts, status, kFhcFlowName);
    const std::unique_ptr<CTdscdmaAgcClass> agc = agcRow.make(handle, kFhcFlowName);
    const std::unique_ptr<CTdscdmaApcClass> apc = apcRow.make(handle, kFhcFlowName);
    // The fast-hopping item goes before the items it drives.
    return static_cast<int32_t>(
        fhcRow.make(handle, kFhcFlowName, agc.get(), apc.get())->RunCalibration());
}

int32_t RunTdscdmaTasTest(QUORCalibrationLibrary_HANDLE& handle) {
    const StartConfigImage& start = handle.GetStartConfig();
    if (!start.Flag(START_FLAG_TDSCDMA_TAS_TEST_TX) &&
        !start.Flag(START_FLAG_TDSCDMA_TAS_TEST_RX)) {
        return 0;
    }
    if (!IsCapable(MmrfCapabilityOf(handle).items[kMmrfItemSupportMmUtasQueryCfgV7])) {
        return 0;
    }
    CQuorErrorStatus status(999, ITEM_INDEX_TAS_NSFT, MODE_INDEX_NONE, RAT_INDEX_TDSCDMA, nullptr);
    const TdscdmaTestRow* row =
        ChooseBuiltRow(handle, start, TdscdmaTasRows(), ChoiceFacts(handle), status, kTasFlowName);
    return row == nullptr ? 0 : row->make(handle);
}

}  // namespace QUORCalibrationLibrary
