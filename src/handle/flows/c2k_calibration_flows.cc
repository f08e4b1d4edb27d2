#include "handle/flows/c2k_calibration_flows.h"

#include <memory>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "handle/flows/c2k_item_registry.h"
#include "handle/flows/flow_refusal.h"
#include "handle/library_handle.h"
#include "items/base/c2k/c2k_agc_interface.h"
#include "items/base/c2k/c2k_apc_interface.h"
#include "items/base/c2k/c2k_fhc_interface.h"
#include "items/base/c2k/quor_cal_lib_target_c_c2k_ubin_setup_helper.h"
#include "items/base/nsft_interface.h"
#include "items/base/tas_interface.h"
#include "items/c2k/c2k_common_class.h"
#include "items/c2k/c2k_temperature_sensor_class.h"
#include "items/multirat/rf_self_cal_class.h"
#include "items/multirat/self_cal_config_rows.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/mmrf_capability_agent.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kAfcFlowName[] = "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunC2KAfc";
constexpr char kCalibrationFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunC2kCalibration";
constexpr char kPreSelfCalFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunC2kPreSelfCalibration";
constexpr char kDpdFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunC2kDpdCalibration";
constexpr char kTrxFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunC2kTrxCalibration";
constexpr char kNsftFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunC2kNsft";
constexpr char kTasFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunC2kTasTest";

constexpr unsigned int kCapabilityTimeoutMs = 5000;
constexpr unsigned int kRfDriverTimeoutMs = 5000;
constexpr unsigned int kSupportQueryTimeoutMs = 1000;
constexpr unsigned int kMmrfCapabilityTimeoutMs = 3000;
constexpr uint32_t kMultiModeFormat = 1;

// The multi-mode capability: the first 16-bit field (pre self-calibration below 27), word 4
// (DPD supported), word 7 bit 0 (Rx calibration with a CW signal) and bit 2 (DPD calibration
// flag before DPD). The legacy capability's word 4 chooses the item classes.
constexpr uint32_t kPreSelfCalFirstFieldLimit = 27;
constexpr size_t kDpdWord = 4;
constexpr size_t kRxOptionsWord = 7;
constexpr uint32_t kCwRxSignalBit = 0x1;
constexpr uint32_t kDpdFlagBit = 0x4;
constexpr size_t kLegacyItemWord = 4;
constexpr uint32_t kLegacyBaseClasses = 3;

// The C2K RAT of the tool usage and of the self-calibration ratmaps, and its RF RAT number.
constexpr uint32_t kC2kRatMap = 4;
constexpr uint32_t kC2kRfRat = 2;
constexpr uint16_t kPreSelfCal = 0;
constexpr int kToolUsageBlockBegins = 7;
constexpr int kToolUsageBlockEnds = 8;
constexpr int kToolUsageNsftBegins = 5;
constexpr int kToolUsageNsftEnds = 6;

constexpr int32_t kInstrumentCallFailed = 5011;

// clang-format off
inline constexpr ConfigRow kBypassDpd{
    "C2K DPD Common", "BYPASS_DPD_CALIBRATION", ConfigKind::kInteger, "", 0, 2147483647, "0",
    "non-zero: the C2K calibration builds no DPD item"};
// clang-format on

// The format the target's C2K commands take; asked anew by every step.
bool IsMultiMode(QUORCalibrationLibrary_HANDLE& handle, CQuorErrorStatus& status,
                 const char* flowName) {
    unsigned int format = 0;
    CheckFlowCommand(handle, status, flowName, "QUOR_C2K_GetCapabilityFormat",
                     ReturnedCalls().QUOR_C2K_GetCapabilityFormat(
                         static_cast<int>(handle.GetHandleId()), &format));
    return format == kMultiModeFormat;
}

S_MMC2K_UE_CAPABILITY QueryMmCapability(QUORCalibrationLibrary_HANDLE& handle,
                                        CQuorErrorStatus& status, const char* flowName) {
    S_MMC2K_UE_CAPABILITY record{};
    CheckFlowCommand(
        handle, status, flowName, "QUOR_MMC2K_QueryTargetCapability_r",
        ReturnedCalls().QUOR_MMC2K_QueryTargetCapability_r(static_cast<int>(handle.GetHandleId()),
                                                           kCapabilityTimeoutMs, record.words));
    return record;
}

S_C2K_UE_CAPABILITY QueryLegacyCapability(QUORCalibrationLibrary_HANDLE& handle,
                                          CQuorErrorStatus& status, const char* flowName) {
    S_C2K_UE_CAPABILITY record{};
    CheckFlowCommand(
        handle, status, flowName, "QUOR_C2K_QueryTargetCapability_r",
        ReturnedCalls().QUOR_C2K_QueryTargetCapability_r(static_cast<int>(handle.GetHandleId()),
                                                         kCapabilityTimeoutMs, record.words));
    return record;
}

// Tells the instrument which downlink the Rx calibration takes.
void SelectRxCalSignal(QUORCalibrationLibrary_HANDLE& handle, CQuorErrorStatus& status,
                       const char* flowName, bool cw) {
    const uint32_t id = handle.GetHandleId();
    const int result =
        ReturnedCalls().VANTIX_C2K_GetRxCalSignalType_r(static_cast<int>(id), cw ? 1 : 0);
    if (result != 0) {
        RefuseFlow(handle, status, flowName, kInstrumentCallFailed,
                   ErrorDetailCommand("VANTIX_C2K_GetRxCalSignalType_r", result));
    }
    Log(id, cw ? "Use CW signal for RX cal" : "Use modulation signal for RX cal");
}

// Whether the target has a function; a support query that failed is refused, not read as
// "no".
bool TargetHasFunction(QUORCalibrationLibrary_HANDLE& handle, CQuorErrorStatus& status,
                       const char* flowName, const char* function) {
    const int result = ReturnedCalls().QUOR_QueryIfFunctionSupportedByTarget_r(
        static_cast<int>(handle.GetHandleId()), kSupportQueryTimeoutMs, function);
    if (result == kQuorFunctionNotSupported) {
        return false;
    }
    CheckFlowCommand(handle, status, flowName, "QUOR_QueryIfFunctionSupportedByTarget_r", result);
    return true;
}

void InitRfDriver(QUORCalibrationLibrary_HANDLE& handle, CQuorErrorStatus& status,
                  const char* flowName) {
    CheckFlowCommand(handle, status, flowName, "QUOR_MMC2K_InitRfDriver_r",
                     ReturnedCalls().QUOR_MMC2K_InitRfDriver_r(
                         static_cast<int>(handle.GetHandleId()), kRfDriverTimeoutMs));
}

// The end of a multi-mode branch: a failed result is returned as it is; after a pass the RF
// driver is initialised again.
int32_t EndMultiModeBranch(QUORCalibrationLibrary_HANDLE& handle, CQuorErrorStatus& status,
                           const char* flowName, int32_t result) {
    if (result == 0) {
        InitRfDriver(handle, status, flowName);
    }
    return result;
}

void SendToolUsage(QUORCalibrationLibrary_HANDLE& handle, int usage) {
    handle.SetMmrfToolUsage(kC2kRatMap, usage);
}

// Runs `run` between the tool usages `begins` and `ends`: the block closes whatever the run
// gives, also when it throws (the run's error then passes on, not one of the closing).
template <typename Run>
int32_t InToolUsageBlock(QUORCalibrationLibrary_HANDLE& handle, int begins, int ends, Run&& run) {
    SendToolUsage(handle, begins);
    int32_t result = 0;
    try {
        result = run();
    } catch (...) {
        try {
            SendToolUsage(handle, ends);
        } catch (...) {
            // The run's own error is the one to report.
        }
        throw;
    }
    SendToolUsage(handle, ends);
    return result;
}

template <typename Row>
const Row& ChooseBuilt(QUORCalibrationLibrary_HANDLE& handle, const ItemRows<Row>& rows,
                       const C2kChoiceFacts& facts, CQuorErrorStatus& status,
                       const char* flowName) {
    const Row* row = ChooseBuiltRow(handle, handle.GetStartConfig(), rows, facts, status, flowName);
    if (row == nullptr) {
        RefuseFlow(handle, status, flowName, kClassNotBuilt, "no C2K item serves this target");
    }
    return *row;
}

template <typename Row>
int32_t RunChosen(QUORCalibrationLibrary_HANDLE& handle, const ItemRows<Row>& rows,
                  const C2kChoiceFacts& facts, CQuorErrorStatus& status, const char* flowName) {
    const Row& row = ChooseBuilt(handle, rows, facts, status, flowName);
    return static_cast<int32_t>(row.make(handle, flowName)->RunCalibration(true));
}

// The NSFT and TAS tests run through their test interface.
template <typename Row>
int32_t RunChosenTest(QUORCalibrationLibrary_HANDLE& handle, const ItemRows<Row>& rows,
                      CQuorErrorStatus& status, const char* flowName) {
    const Row& row = ChooseBuilt(handle, rows, C2kChoiceFacts{}, status, flowName);
    return static_cast<int32_t>(row.make(handle, flowName)->Run());
}

int32_t RunPreSelfCal(QUORCalibrationLibrary_HANDLE& handle) {
    CRfSelfCalClass item(&handle, handle.GetHandleId(), kC2kRfRat, kPreSelfCal);
    return static_cast<int32_t>(item.RunCalibration(true));
}

bool RfSelfCalCapable(QUORCalibrationLibrary_HANDLE& handle, bool orV2) {
    S_MMRF_UE_CAPABILITY mmrf{};
    handle.GetMmrfUeCapability(&mmrf);
    return IsCapable(mmrf.items[kMmrfItemRatmapSupportRfSelfCal]) ||
           (orV2 && IsCapable(mmrf.items[kMmrfItemRatmapSupportRfSelfCalV2]));
}

// Bit 2 of the CFG's self-calibration bypass bitmap.
bool PreSelfCalBypassed(QUORCalibrationLibrary_HANDLE& handle, CQuorErrorStatus& status) {
    ConfigReader reader(handle.GetCfg(), status);
    return (reader.Integer(self_cal_rows::kBypassBitmap) & kC2kRatMap) != 0;
}

// The opening of a multi-mode step, once UBIN mode is on: the capability, and the instrument
// told which downlink the Rx calibration takes.
S_MMC2K_UE_CAPABILITY QueryMmCapabilityAndRxSignal(QUORCalibrationLibrary_HANDLE& handle,
                                                   CQuorErrorStatus& status, const char* flowName) {
    const S_MMC2K_UE_CAPABILITY capability = QueryMmCapability(handle, status, flowName);
    SelectRxCalSignal(handle, status, flowName,
                      (capability.words[kRxOptionsWord] & kCwRxSignalBit) != 0);
    return capability;
}

// Capability word 7 bit 2: the target's DPD calibration flag is set before any DPD.
void SetDpdCalibrationFlagWhereAsked(QUORCalibrationLibrary_HANDLE& handle,
                                     CQuorErrorStatus& status, const char* flowName,
                                     const S_MMC2K_UE_CAPABILITY& capability) {
    if ((capability.words[kRxOptionsWord] & kDpdFlagBit) == 0) {
        return;
    }
    // The flag is cleared before the DPD item sets it again.
    MmC2kDpdFlagRequest request{};
    request.one = 1;
    request.value = 0;
    CheckFlowCommand(handle, status, flowName, "QUOR_MMC2K_SetDpdCalibrationFlag_r",
                     ReturnedCalls().QUOR_MMC2K_SetDpdCalibrationFlag_r(
                         static_cast<int>(handle.GetHandleId()), kCapabilityTimeoutMs, &request,
                         sizeof request));
}

// The Rx gain and Tx power items, or the fast-hopping item on one of each; the first failure
// ends it (the tool-usage block still closes). The Rx gain, Tx power and fast-hopping rows of
// a command set; a class not built is refused before any item of the slot runs.
template <typename AgcRows, typename ApcRows, typename FhcRows>
int32_t RunTransceiverItems(QUORCalibrationLibrary_HANDLE& handle, const C2kChoiceFacts& facts,
                            CQuorErrorStatus& status, const char* flowName, AgcRows agcRows,
                            ApcRows apcRows, FhcRows fhcRows, bool toolUsage) {
    const StartConfigImage& start = handle.GetStartConfig();
    const bool agc = start.Flag(START_FLAG_C2K_AGC);
    const bool apc = start.Flag(START_FLAG_C2K_APC);
    if (start.Flag(START_FLAG_C2K_FHC)) {
        // Every class is known to be built before any item is.
        const C2kAgcRow& agcRow = ChooseBuilt(handle, agcRows, facts, status, flowName);
        const C2kApcRow& apcRow = ChooseBuilt(handle, apcRows, facts, status, flowName);
        const C2kFhcRow& fhcRow = ChooseBuilt(handle, fhcRows, facts, status, flowName);
        const std::unique_ptr<IC2kAgcInterface> rx = agcRow.make(handle, flowName);
        const std::unique_ptr<IC2kApcInterface> tx = apcRow.make(handle, flowName);
        return static_cast<int32_t>(
            fhcRow.make(handle, flowName, rx.get(), tx.get())->RunCalibration(true));
    }
    // Both classes are known to be built before the block opens.
    const C2kAgcRow* agcRow =
        agc ? &ChooseBuilt(handle, agcRows, facts, status, flowName) : nullptr;
    const C2kApcRow* apcRow =
        apc ? &ChooseBuilt(handle, apcRows, facts, status, flowName) : nullptr;
    const auto items = [&]() -> int32_t {
        int32_t result = 0;
        if (agcRow != nullptr) {
            result = static_cast<int32_t>(agcRow->make(handle, flowName)->RunCalibration(true));
        }
        if (result == 0 && apcRow != nullptr) {
            result = static_cast<int32_t>(apcRow->make(handle, flowName)->RunCalibration(true));
        }
        return result;
    };
    return toolUsage ? InToolUsageBlock(handle, kToolUsageBlockBegins, kToolUsageBlockEnds, items)
                     : items();
}

// The multi-mode transceiver calibration, in UBIN mode after its opening.
int32_t RunMultiModeTransceiverItems(QUORCalibrationLibrary_HANDLE& handle,
                                     CQuorErrorStatus& status, const char* flowName) {
    return RunTransceiverItems(handle, C2kChoiceFacts{}, status, flowName, MmC2kAgcRows(),
                               MmC2kApcRows(), MmC2kFhcRows(), true);
}

bool MultiModeTransceiverAsked(const StartConfigImage& start) {
    return start.Flag(START_FLAG_C2K_AGC) || start.Flag(START_FLAG_C2K_APC);
}

// Whether the calibration steps have anything to serve: a step with none of these flags sends
// nothing.
bool CalibrationStepAsked(const StartConfigImage& start) {
    return start.Flag(START_FLAG_C2K_TADC) || MultiModeTransceiverAsked(start) ||
           start.AnyFlag(START_FLAG_C2K_NSFT_TPC, START_FLAG_C2K_NSFT_LIST_MODE);
}

int32_t RunMultiModeCalibration(QUORCalibrationLibrary_HANDLE& handle, CQuorErrorStatus& status) {
    const char* name = kCalibrationFlowName;
    const StartConfigImage& start = handle.GetStartConfig();
    if (!MultiModeTransceiverAsked(start)) {
        return 0;
    }
    const CQUORCalLibTargetCC2kUbinSetupHelper ubin(handle.GetHandleId());
    const S_MMC2K_UE_CAPABILITY capability = QueryMmCapabilityAndRxSignal(handle, status, name);
    if ((capability.words[0] & 0xFFFFu) < kPreSelfCalFirstFieldLimit &&
        !PreSelfCalBypassed(handle, status) && RfSelfCalCapable(handle, true)) {
        if (const int32_t result = RunPreSelfCal(handle); result != 0) {
            return result;
        }
    }
    if (const int32_t result = RunMultiModeTransceiverItems(handle, status, name); result != 0) {
        return result;
    }
    SetDpdCalibrationFlagWhereAsked(handle, status, name, capability);
    ConfigReader reader(handle.GetCfg(), status);
    if (capability.words[kDpdWord] != 0 && reader.Integer(kBypassDpd) == 0 &&
        start.Flag(START_FLAG_C2K_APC)) {
        if (const int32_t result = RunChosen(handle, C2kDpdRows(), C2kChoiceFacts{}, status, name);
            result != 0) {
            return result;
        }
    }
    InitRfDriver(handle, status, name);
    return 0;
}

// The legacy procedure: the common item, the temperature sensor, with `selfCal` the
// self-calibration of the base classes, then the Rx gain and Tx power items; closed by the
// common item's post-processing when it ran.
int32_t RunLegacyProcedure(QUORCalibrationLibrary_HANDLE& handle, CQuorErrorStatus& status,
                           const char* name, bool selfCal) {
    const uint32_t id = handle.GetHandleId();
    const StartConfigImage& start = handle.GetStartConfig();
    const bool tadc = start.Flag(START_FLAG_C2K_TADC);
    const bool agc = start.Flag(START_FLAG_C2K_AGC);
    const bool apc = start.Flag(START_FLAG_C2K_APC);
    if (agc) {
        SelectRxCalSignal(handle, status, name, false);
    }
    C2kChoiceFacts facts;
    if (CalibrationStepAsked(start)) {
        facts.legacyItemWord = QueryLegacyCapability(handle, status, name).words[kLegacyItemWord];
    }
    std::unique_ptr<CC2kCommonClass> common;
    if (tadc || agc || apc) {
        common = std::make_unique<CC2kCommonClass>(&handle, id, true);
        if (const uint32_t result = common->RunCalibration(false); result != 0) {
            return static_cast<int32_t>(result);
        }
    }
    if (tadc) {
        CC2kTemperatureSensorClass sensor(&handle, id);
        if (const uint32_t result = sensor.RunCalibration(); result != 0) {
            return static_cast<int32_t>(result);
        }
    }
    if (selfCal && facts.legacyItemWord == kLegacyBaseClasses && (agc || apc) &&
        TargetHasFunction(handle, status, name, "QUOR_MMRf_GetRfCapability_r")) {
        if (const int32_t result = RunPreSelfCal(handle); result != 0) {
            return result;
        }
    }
    if (agc || apc) {
        if (const int32_t result =
                RunTransceiverItems(handle, facts, status, name, LegacyC2kAgcRows(),
                                    LegacyC2kApcRows(), LegacyC2kFhcRows(), false);
            result != 0) {
            return result;
        }
    }
    if (common != nullptr) {
        if (const QUOR_RESULT result = common->CalPostProcess(); result != 0) {
            return static_cast<int32_t>(result);
        }
    }
    return 0;
}

}  // namespace

int32_t RunC2kAfc(QUORCalibrationLibrary_HANDLE& handle) {
    const char* name = kAfcFlowName;
    const uint32_t id = handle.GetHandleId();
    const StartConfigImage& start = handle.GetStartConfig();
    CQuorErrorStatus status(999, ITEM_INDEX_AFC, MODE_INDEX_NONE, RAT_INDEX_C2K, nullptr);
    const bool crystal = start.Flag(START_FLAG_C2K_DCXO_AFC) || start.Flag(START_FLAG_C2K_AFC);
    const bool legacyCommon = start.AnyFlag(START_FLAG_C2K_TADC, START_FLAG_C2K_APC);
    if (!crystal && !legacyCommon) {
        return 0;
    }
    const C2kChoiceFacts facts;
    if (IsMultiMode(handle, status, name)) {
        if (!crystal) {
            return 0;
        }
        const CQUORCalLibTargetCC2kUbinSetupHelper ubin(id);
        QueryMmCapabilityAndRxSignal(handle, status, name);
        if (TargetHasFunction(handle, status, name, "QUOR_MMRf_GetRfCapability_r")) {
            // Asked for the target's own sake; the record is not used further.
            const QUOR_CAPABILITY_REQ_T request{4, 0x1FC};
            S_MMRF_UE_CAPABILITY record{};
            CheckFlowCommand(handle, status, name, "QUOR_MMRf_GetRfCapability_r",
                             ReturnedCalls().QUOR_MMRf_GetRfCapability_r(
                                 static_cast<int>(id), kMmrfCapabilityTimeoutMs, &request,
                                 sizeof request, &record, sizeof record));
        }
        // With both flags only the CAP ID item runs: it calibrates the AFC DAC as well.
        return EndMultiModeBranch(handle, status, name,
                                  RunChosen(handle, MmC2kCrystalRows(), facts, status, name));
    }
    if (crystal) {
        QueryLegacyCapability(handle, status, name);
    }
    // The common item's pre-processing opens the legacy calibration also for the items of
    // the calibration step; its post-processing belongs to that step.
    const auto common = std::make_unique<CC2kCommonClass>(&handle, id, true);
    if (const QUOR_RESULT result = common->CalPreProcess(); result != 0) {
        return static_cast<int32_t>(result);
    }
    if (crystal) {
        return RunChosen(handle, LegacyC2kCrystalRows(), facts, status, name);
    }
    return 0;
}

int32_t RunC2kCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    if (!CalibrationStepAsked(handle.GetStartConfig())) {
        return 0;
    }
    CQuorErrorStatus status(999, ITEM_INDEX_CALIBRATION, MODE_INDEX_NONE, RAT_INDEX_C2K, nullptr);
    return IsMultiMode(handle, status, kCalibrationFlowName)
               ? RunMultiModeCalibration(handle, status)
               : RunLegacyProcedure(handle, status, kCalibrationFlowName, true);
}

int32_t RunC2kPreSelfCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    const char* name = kPreSelfCalFlowName;
    const uint32_t id = handle.GetHandleId();
    if (!handle.GetStartConfig().Flag(START_FLAG_C2K_PRE_SELF_CAL)) {
        return 0;
    }
    CQuorErrorStatus status(999, ITEM_INDEX_PRE_SELF_CALIBRATION, MODE_INDEX_NONE, RAT_INDEX_C2K,
                            nullptr);
    if (IsMultiMode(handle, status, name)) {
        const CQUORCalLibTargetCC2kUbinSetupHelper ubin(id);
        if (PreSelfCalBypassed(handle, status) || !RfSelfCalCapable(handle, true)) {
            return 0;
        }
        return EndMultiModeBranch(handle, status, name, RunPreSelfCal(handle));
    }
    // The legacy self-calibration runs inside the common item's calibration session; the
    // bypass bitmap does not apply to it.
    CC2kCommonClass common(&handle, id, true);
    if (const uint32_t result = common.RunCalibration(false); result != 0) {
        return static_cast<int32_t>(result);
    }
    const uint32_t itemWord = QueryLegacyCapability(handle, status, name).words[kLegacyItemWord];
    if (itemWord == kLegacyBaseClasses && RfSelfCalCapable(handle, false)) {
        if (const int32_t result = RunPreSelfCal(handle); result != 0) {
            return result;
        }
    }
    if (const QUOR_RESULT result = common.CalPostProcess(); result != 0) {
        return static_cast<int32_t>(result);
    }
    return 0;
}

int32_t RunC2kDpdCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    const char* name = kDpdFlowName;
    if (!handle.GetStartConfig().Flag(START_FLAG_C2K_DPD)) {
        return 0;
    }
    CQuorErrorStatus status(999, ITEM_INDEX_SELF_CAL, MODE_INDEX_NONE, RAT_INDEX_C2K, nullptr);
    if (!IsMultiMode(handle, status, name)) {
        return 0;
    }
    const CQUORCalLibTargetCC2kUbinSetupHelper ubin(handle.GetHandleId());
    const S_MMC2K_UE_CAPABILITY capability = QueryMmCapability(handle, status, name);
    if (capability.words[kDpdWord] == 0) {
        return 0;
    }
    SetDpdCalibrationFlagWhereAsked(handle, status, name, capability);
    return EndMultiModeBranch(handle, status, name,
                              RunChosen(handle, C2kDpdRows(), C2kChoiceFacts{}, status, name));
}

int32_t RunC2kTrxCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    const char* name = kTrxFlowName;
    const StartConfigImage& start = handle.GetStartConfig();
    if (!CalibrationStepAsked(start)) {
        return 0;
    }
    CQuorErrorStatus status(999, ITEM_INDEX_FHC, MODE_INDEX_NONE, RAT_INDEX_C2K, nullptr);
    if (!IsMultiMode(handle, status, name)) {
        return RunLegacyProcedure(handle, status, name, false);
    }
    if (!MultiModeTransceiverAsked(start)) {
        return 0;
    }
    const CQUORCalLibTargetCC2kUbinSetupHelper ubin(handle.GetHandleId());
    QueryMmCapabilityAndRxSignal(handle, status, name);
    return EndMultiModeBranch(handle, status, name,
                              RunMultiModeTransceiverItems(handle, status, name));
}

int32_t RunC2kNsft(QUORCalibrationLibrary_HANDLE& handle) {
    const char* name = kNsftFlowName;
    const StartConfigImage& start = handle.GetStartConfig();
    // The ListMode flag alone opens nothing: it only chooses the form of the test.
    if (!start.Flag(START_FLAG_C2K_NSFT_TPC) && !start.Flag(START_FLAG_C2K_NSFT_FER)) {
        return 0;
    }
    CQuorErrorStatus status(999, ITEM_INDEX_NSFT, MODE_INDEX_NONE, RAT_INDEX_C2K, nullptr);
    if (!IsMultiMode(handle, status, name)) {
        return RunChosenTest(handle, LegacyC2kNsftRows(), status, name);
    }
    const CQUORCalLibTargetCC2kUbinSetupHelper ubin(handle.GetHandleId());
    if (start.Flag(START_FLAG_C2K_NSFT_LIST_MODE)) {
        return RunChosenTest(handle, MmC2kNsftRows(), status, name);
    }
    return InToolUsageBlock(handle, kToolUsageNsftBegins, kToolUsageNsftEnds,
                            [&] { return RunChosenTest(handle, MmC2kNsftRows(), status, name); });
}

int32_t RunC2kTasTest(QUORCalibrationLibrary_HANDLE& handle) {
    const StartConfigImage& start = handle.GetStartConfig();
    if (!start.Flag(START_FLAG_C2K_TAS_TEST_TX) && !start.Flag(START_FLAG_C2K_TAS_TEST_RX)) {
        return 0;
    }
    S_MMRF_UE_CAPABILITY mmrf{};
    handle.GetMmrfUeCapability(&mmrf);
    if (!IsCapable(mmrf.items[kMmrfItemSupportMmUtasQueryCfgV7])) {
        return 0;
    }
    CQuorErrorStatus status(999, ITEM_INDEX_TAS_NSFT, MODE_INDEX_NONE, RAT_INDEX_C2K, nullptr);
    return RunChosenTest(handle, MmC2kTasRows(), status, kTasFlowName);
}

}  // namespace QUORCalibrationLibrary
