/*
 * Chooses and runs the NR test items of a run for FR1, SRS and FR2. RunNrNsft hands the kStep
 * table to the shared RunNsftStep, which gets the functions defined here through it. The
 * traditional and list-mode flows test the generation word, throw when the target or a setting
 * does not fit, and then run an item from a registry row. The sync-free, BIFT and Rx trigger modes
 * differ only in their constant variant tables, which RunVariant passes to a common framework
 * runner. FR2 has one entry point that takes either its traditional or its list-mode path.
 */
#include "handle/flows/nr_nsft_flows.h"

#include <memory>

#include "foundation/log/quor_log.h"
#include "handle/flows/flow_refusal.h"
#include "handle/flows/lte_nsft_flows_engine.h"
#include "handle/flows/nr_nsft_item_registry.h"
#include "handle/library_handle.h"
#include "handle_view/target_information.h"
#include "items/base/nsft_interface.h"
#include "nsft/nr_fr1/nr_fr1_nsft_framework.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kTradFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunNrTradNsft";
constexpr char kListFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunNrListModeNsft";
constexpr char kSrsFlowName[] = "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunNrNsft";
constexpr char kFr2TradFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunNrFr2TradNsft";
constexpr char kFr2ListFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunNrFr2ListModeNsft";

// Index of the capability word that the messages below call nr_cmdline_list_mode_support.
constexpr size_t kItemCmdlineListMode = 22;
constexpr int32_t kCapabilityNotSupported = 4004;
constexpr int32_t kInvalidItem = 6001;
// Stands as the upper generation limit of a variant that has none.
constexpr uint32_t kAnyGeneration = 0xFFFFFFFFu;
constexpr uint32_t kInfoStart = 1;  // the info status a run reports before it starts

constexpr char kSection[] = "NR NSFT Common Settings";
// clang-format off
inline constexpr ConfigRow kEnableSrsRow{
    kSection, "Enable SRS NSFT", ConfigKind::kNonZeroFlag, "", 0, 0, "0",
    "whether the SRS test runs after the NR NSFT"};
// clang-format on

S_NR_UE_CAPABILITY Capability(QUORCalibrationLibrary_HANDLE& handle) {
    // The capability is returned by value, so a caller may keep it after the local record is gone.
    // Each call asks the handle again.
    S_NR_UE_CAPABILITY_RECORD record{};
    handle.GetNrUeCapability(&record);
    return record.capability;
}

// Returns the whole word, because the callers test and report its capable bit and its parameter
// separately.
uint32_t GenerationWord(QUORCalibrationLibrary_HANDLE& handle) {
    return Capability(handle).calibrationItems[kNrItemGenerationVersion];
}

// Only the FR2 flow passes a RAT of its own; the mode lets a refusal name the test mode that was
// being started.
CQuorErrorStatus FlowStatus(E_MODE_INDEX_T mode, E_RAT_INDEX_T rat = RAT_INDEX_NR) {
    return CQuorErrorStatus(999, ITEM_INDEX_NSFT, mode, rat, nullptr);
}

// Runs the chosen row's item; a row of a class not built refuses the run.
int32_t RunRow(QUORCalibrationLibrary_HANDLE& handle, const ItemRows<NrNsftRow>& rows,
               const NrNsftChoiceFacts& facts, CQuorErrorStatus& status, const char* flowName) {
    const NrNsftRow* row =
        ChooseBuiltRow(handle, handle.GetStartConfig(), rows, facts, status, flowName);
    if (row == nullptr) {
        return 0;
    }
    // The two empty cases differ: no applicable row is nothing to do and gives 0, while a factory
    // that returns no item gives 1.
    const std::unique_ptr<INsftInterface> item = row->make(handle, flowName);
    return item == nullptr ? 1 : static_cast<int32_t>(item->Run());
}

// The item index is a template argument so that each instance has the plain signature a variant
// table can point to.
template <E_ITEM_INDEX_T Item>
std::unique_ptr<GeneralTestFramework> MakeFramework(QUORCalibrationLibrary_HANDLE& handle) {
    const StartConfigImage& start = handle.GetStartConfig();
    // The flags are copied when the framework is built, so it works on the settings as they were
    // at that moment.
    NrFr1RunFlags flags;
    flags.tx = start.Flag(START_FLAG_NR_NSFT_TX);
    flags.rx = start.Flag(START_FLAG_NR_NSFT_RX);
    flags.traditional = start.Flag(START_FLAG_NR_NSFT_TRADITIONAL);
    flags.multiPort = start.Flag(START_FLAG_NR_NSFT_MULTIPORT);
    // The nothrow form gives a null pointer when memory runs out instead of throwing, so the
    // factory can return an empty pointer.
    return std::unique_ptr<GeneralTestFramework>(
        new (std::nothrow) NrFr1NsftFramework(&handle, handle.GetHandleId(), Item, flags));
}

// The values are positional and must follow the field order of NsftFrameworkVariant. This mode
// takes generation 2 and upwards, asks for no parameter bit of the list-mode word (0) and has no
// start flag that rules it out (-1 with a null text).
const NsftFrameworkVariant kSyncFree{
    "QUORCalibrationLibrary_HANDLE::RunNrSyncFreeListModeNsft()",
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunNrSyncFreeListModeNsft",
    {"[NR FR1 - Sync Free List Mode] Start", "[NR FR1 - Sync Free List Mode] Fail",
     "[NR FR1 - Sync Free List Mode] End",
     "QUORCalibrationLibrary_HANDLE::RunNrSyncFreeListModeNsft() Test Start",
     "QUORCalibrationLibrary_HANDLE::RunNrSyncFreeListModeNsft() Test Done, Result Fail",
     "QUORCalibrationLibrary_HANDLE::RunNrSyncFreeListModeNsft() Test Done, Result Pass"},
    RAT_INDEX_NR,
    ITEM_INDEX_NSFT,
    2,
    kAnyGeneration,
    "NR FR1 Sync Free List Mode, generation_version, is_capable: %u, parameter: %u",
    0,
    "NR FR1 Sync Free List Mode, nr_cmdline_list_mode_support, is_capable: %u",
    -1,
    nullptr,
    &MakeFramework<ITEM_INDEX_NSFT>};
// Generation 3 exactly, parameter bit 3 (0x8) of the list-mode word, and refused while the Rx flag
// is set. The BIFT item index stands here twice, as a field and as the argument of MakeFramework,
// and the two must agree.
const NsftFrameworkVariant kBift{
    "QUORCalibrationLibrary_HANDLE::RunNrBiftListModeNsft()",
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunNrBiftListModeNsft",
    {"[NR FR1 - BIFT List Mode] Start", "[NR FR1 - BIFT List Mode] Fail",
     "[NR FR1 - BIFT List Mode] End",
     "QUORCalibrationLibrary_HANDLE::RunNrBiftListModeNsft() Test Start",
     "QUORCalibrationLibrary_HANDLE::RunNrBiftListModeNsft() Test Done, Result Fail",
     "QUORCalibrationLibrary_HANDLE::RunNrBiftListModeNsft() Test Done, Result Pass"},
    RAT_INDEX_NR,
    ITEM_INDEX_BIFT,
    3,
    3,
    "NR FR1 BIFT List Mode, generation_version, is_capable: %u, parameter: %u",
    0x8,
    "NR FR1 BIFT List Mode, nr_cmdline_list_mode_support, is_capable: %u, parameter: %u",
    START_FLAG_NR_NSFT_RX,
    "NR FR1 BIFT List Mode does not support Rx testing, please uncheck Rx testing on UI",
    &MakeFramework<ITEM_INDEX_BIFT>};
// Also for generation 3 exactly, but it asks for parameter bit 1 (0x2) and is ruled out by the Tx
// flag. A list-mode parameter of 0xA offers both this mode and BIFT, 0x2 offers this one alone.
const NsftFrameworkVariant kRxTrigger{
    "QUORCalibrationLibrary_HANDLE::RunNrRxTriggerListModeNsft()",
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunNrRxTriggerListModeNsft",
    {"[NR FR1 - Rx Trigger List Mode] Start", "[NR FR1 - Rx Trigger List Mode] Fail",
     "[NR FR1 - Rx Trigger List Mode] End",
     "QUORCalibrationLibrary_HANDLE::RunNrRxTriggerListModeNsft() Test Start",
     "QUORCalibrationLibrary_HANDLE::RunNrRxTriggerListModeNsft() Test Done, Result Fail",
     "QUORCalibrationLibrary_HANDLE::RunNrRxTriggerListModeNsft() Test Done, Result Pass"},
    RAT_INDEX_NR,
    ITEM_INDEX_NSFT,
    3,
    3,
    "NR FR1 Rx Trigger List Mode, generation_version, is_capable: %u, parameter: %u",
    0x2,
    "NR FR1 Rx Trigger List Mode, nr_cmdline_list_mode_support, is_capable: %u, parameter: %u",
    START_FLAG_NR_NSFT_TX,
    "NR FR1 Rx Trigger List Mode does not support Tx testing, please uncheck Tx testing on UI",
    &MakeFramework<ITEM_INDEX_NSFT>};

int32_t RunVariant(QUORCalibrationLibrary_HANDLE& handle, const NsftFrameworkVariant& v) {
    // Read once, so the generation word and the list-mode word that are judged together come from
    // the same record.
    const S_NR_UE_CAPABILITY capability = Capability(handle);
    return RunNsftFrameworkVariant(handle, v, capability.calibrationItems[kNrItemGenerationVersion],
                                   capability.calibrationItems[kItemCmdlineListMode]);
}

int32_t RunSrsNsft(QUORCalibrationLibrary_HANDLE& handle) {
    CQuorErrorStatus status = FlowStatus(MODE_INDEX_TRADITIONAL);
    NrNsftChoiceFacts facts;
    // This setting alone decides whether the SRS test runs. With it off the result is 0 and the
    // MMRF capability is not read.
    facts.srsEnabled = ConfigReader(handle.GetCfg(), status).Flag(kEnableSrsRow);
    if (!facts.srsEnabled) {
        return 0;
    }
    S_MMRF_UE_CAPABILITY mmrf{};
    handle.GetMmrfUeCapability(&mmrf);
    // Passed on as a fact for the row choice; a target without this capability is not refused
    // here.
    facts.tasVerifyListCapable = CapableBit(mmrf.items[kMmrfItemSupportQueryTasVerifyList]) != 0;
    return RunRow(handle, NrSrsNsftRows(), facts, status, kSrsFlowName);
}

// Gives the shared engine the functions and flags of the NR step. The four list-mode functions
// have the same signature, so two of them swapped would still compile but put each in the other's
// place.
const NsftStepRow kStep{START_FLAG_NR_NSFT_TRADITIONAL,
                        &RunNrTradNsft,
                        {START_FLAG_NR_NSFT_TX, START_FLAG_NR_NSFT_RX, ListSettingRowsOf(kSection),
                         &RunNrBiftListModeNsft, &RunNrRxTriggerListModeNsft,
                         &RunNrSyncFreeListModeNsft, &RunNrListModeNsft},
                        &RunSrsNsft};

}  // namespace

int32_t RunNrNsft(QUORCalibrationLibrary_HANDLE& handle) {
    return RunNsftStep(handle, kStep);
}

int32_t RunNrTradNsft(QUORCalibrationLibrary_HANDLE& handle) {
    Log(handle.GetHandleId(), "QUORCalibrationLibrary_HANDLE::RunNrTradNsft()");
    CQuorErrorStatus status = FlowStatus(MODE_INDEX_TRADITIONAL);
    const uint32_t word = GenerationWord(handle);
    NrNsftChoiceFacts facts;
    // Any generation from 1 up will do, judged by the low byte: a parameter of 0x0100 is refused
    // because that byte is 0.
    facts.traditionalCapable = CapableBit(word) != 0 && (Parameter(word) & 0xFFu) >= 1;
    if (!facts.traditionalCapable) {
        // Leaves by exception, so the row below is chosen only for a capable target. The message
        // shows the whole parameter, not just the low byte that was tested.
        ThrowFlowError(
            handle, status, kTradFlowName, kCapabilityNotSupported,
            CapabilityDetail(
                "NR FR1 Traditional Mode, generation_version, is_capable: %u, parameter: %u",
                CapableBit(word), Parameter(word)));
    }
    return RunRow(handle, NrTraditionalNsftRows(), facts, status, kTradFlowName);
}

int32_t RunNrListModeNsft(QUORCalibrationLibrary_HANDLE& handle) {
    Log(handle.GetHandleId(), "QUORCalibrationLibrary_HANDLE::RunNrListModeNsft()");
    CQuorErrorStatus status = FlowStatus(MODE_INDEX_LIST);
    const uint32_t word = GenerationWord(handle);
    const uint32_t generation = Parameter(word) & 0xFFu;
    // Generation 3 is refused here, as its list modes are the framework variants. Generation 2
    // fits both this flow and the sync-free variant.
    if (CapableBit(word) == 0 || (generation != 1 && generation != 2)) {
        ThrowFlowError(handle, status, kListFlowName, kCapabilityNotSupported,
                       CapabilityDetail("NR FR1 List Mode, generation_version, is_capable: %u, "
                                        "parameter: %u",
                                        CapableBit(word), Parameter(word)));
    }
    // Tested after the capability, so a target that fails both is reported with 4004, and 6001
    // means that only the setting is missing.
    if (!handle.GetStartConfig().Flag(START_FLAG_NR_NSFT_MULTIPORT)) {
        ThrowFlowError(handle, status, kListFlowName, kInvalidItem,
                       "NR FR1 List Mode does not handle divider flow, please enable instrument "
                       "multiport setting on UI");
    }
    // The row choice gets default facts: the generation has been settled above and is not passed
    // on.
    return RunRow(handle, NrListModeNsftRows(), NrNsftChoiceFacts{}, status, kListFlowName);
}

// This and the next two functions give the variants the plain signature that kStep needs; what is
// particular to a mode lies in its table.
int32_t RunNrSyncFreeListModeNsft(QUORCalibrationLibrary_HANDLE& handle) {
    return RunVariant(handle, kSyncFree);
}
int32_t RunNrBiftListModeNsft(QUORCalibrationLibrary_HANDLE& handle) {
    return RunVariant(handle, kBift);
}
int32_t RunNrRxTriggerListModeNsft(QUORCalibrationLibrary_HANDLE& handle) {
    return RunVariant(handle, kRxTrigger);
}

// Needs the FR2 Tx or Rx flag; the traditional flag then picks one of two paths, never both.
// Unlike the FR1 flows, it tests no capability word itself.
int32_t RunNrFr2Nsft(QUORCalibrationLibrary_HANDLE& handle) {
    const StartConfigImage& start = handle.GetStartConfig();
    if (!start.Flag(START_FLAG_NR_FR2_NSFT_TX) && !start.Flag(START_FLAG_NR_FR2_NSFT_RX)) {
        return 0;
    }
    // Starts out as list mode and is replaced on the traditional path, so an error names the mode
    // that was being run.
    CQuorErrorStatus status = FlowStatus(MODE_INDEX_LIST, RAT_INDEX_NR_FR2);
    int32_t result = 0;
    if (start.Flag(START_FLAG_NR_FR2_NSFT_TRADITIONAL)) {
        Log(handle.GetHandleId(), "QUORCalibrationLibrary_HANDLE::RunNrFr2TradNsft()");
        status = FlowStatus(MODE_INDEX_TRADITIONAL, RAT_INDEX_NR_FR2);
        result = RunRow(handle, NrFr2TradNsftRows(), NrNsftChoiceFacts{}, status, kFr2TradFlowName);
    } else {
        Log(handle.GetHandleId(), "QUORCalibrationLibrary_HANDLE::RunNrFr2ListModeNsft()");
        const NrFr2ListRow* row = ChooseBuiltRow(handle, start, NrFr2ListModeNsftRows(),
                                                 NrNsftChoiceFacts{}, status, kFr2ListFlowName);
        // Without a row no start is reported and the result stays 0.
        if (row != nullptr) {
            CQuorInfoStatus info(kInfoStart, ITEM_INDEX_NSFT, MODE_INDEX_LIST, RAT_INDEX_NR_FR2,
                                 nullptr);
            // The start is reported before the framework is built, and the same info object then
            // goes on to RunNsftFramework.
            handle.ReportErrorStatus(info);
            const FrameworkLines lines{
                "[NR FR2 - Sync Free List Mode] Start",
                "[NR FR2 - Sync Free List Mode] Fail",
                "[NR FR2 - Sync Free List Mode] End",
                "QUORCalibrationLibrary_HANDLE::RunNrFr2ListModeNsft() Test Start",
                "QUORCalibrationLibrary_HANDLE::RunNrFr2ListModeNsft() Test Done, Result Fail",
                "QUORCalibrationLibrary_HANDLE::RunNrFr2ListModeNsft() Test Done, Result Pass"};
            result = RunNsftFramework(handle, row->make(handle, kFr2ListFlowName), lines,
                                      kFr2ListFlowName, status, info);
        }
    }
    // Every nonzero result is folded into 1: an item result of 4 reaches the caller as 1.
    return result != 0 ? 1 : 0;
}

}  // namespace QUORCalibrationLibrary
