/*
 * Picks the LTE test form that the phone's capability words and the start flags allow, and runs
 * it. RunLteNsft hands kStep to the engine's RunNsftStep, which calls back into the Run functions
 * here through the row's pointers. Step mode and plain list mode go through RunItemStep, which
 * checks the generation, chooses a row and runs the item it builds; the sync-free, BIFT and
 * Rx-trigger forms go through RunVariant to the engine's checks and a staged framework. Zero means
 * passed or nothing to run, and a refused form throws.
 */
#include "handle/flows/lte_nsft_flows.h"

#include <memory>

#include "foundation/log/quor_log.h"
#include "handle/flows/flow_refusal.h"
#include "handle/flows/lte_nsft_flows_engine.h"
#include "handle/library_handle.h"
#include "handle_view/target_information.h"
#include "items/base/nsft_interface.h"
#include "nsft/lte/lte_2ulcca_class.h"
#include "nsft/lte/lte_nsft_mp_v5_class.h"
#include "nsft/lte/lte_nsft_mp_v7_class.h"
#include "nsft/lte/lte_nsft_v3_class.h"
#include "nsft/lte/lte_nsft_v3_multiport_class.h"
#include "nsft/lte/lte_nsft_v5_class.h"
#include "nsft/lte/lte_nsft_v7_class.h"
#include "nsft/lte/lte_trad_nsft_mp_v5_class.h"
#include "nsft/lte/lte_trad_nsft_v5_class.h"
#include "nsft/lte/lte_trad_nsft_v7_class.h"
#include "nsft/lte_sfft/lte_sfft_framework.h"
#include "target/quor_mmrf_tool_usage_agent.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kTradFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunLteTradNsft";
constexpr char kListFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunLteListModeNsft";
constexpr char kCcaFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunLte2UlCcaNsft";

// These index calibrationItems. In each word bit 0 is the capable bit and the parameter starts at
// bit 2, so word 29 reads as capable with parameter 7.
constexpr size_t kItemCaSupport = 12;
constexpr size_t kItemNsftExtension = 19;
constexpr size_t kItemCmdlineListMode = 66;
// Tested after Parameter has shifted the word, so in the raw word it is bit 4 (0x10).
constexpr uint32_t kNsftExtensionFollowsGeneration = 0x4;  // parameter bit 2
constexpr int32_t kCapabilityNotSupported = 4004;
constexpr InstrumentLockScope kWhole = InstrumentLockScope::kWholeItem;
constexpr InstrumentLockScope kPerCommand = InstrumentLockScope::kPerCommand;

constexpr char kSection[] = "LTE NSFT Common Settings";
// clang-format off
inline constexpr ConfigRow kEnable2UlCcaRow{
    kSection, "Enable 2UL CCA NSFT", ConfigKind::kFlag, "", 0, 0, "0",
    "whether the two-uplink CCA test runs after the LTE NSFT"};
// clang-format on

template <typename T>
std::unique_ptr<INsftInterface> BuildItem(QUORCalibrationLibrary_HANDLE& handle,
                                          const char* flowName) {
    // ChoiceFacts reads the same flag, so the item is told the same port choice its row was picked
    // on.
    const bool twoPort = handle.GetStartConfig().Flag(START_FLAG_LTE_TWO_PORT_NSFT);
    return NewFlowItem<T>(handle, flowName, __LINE__, twoPort, true);
}

// The two-uplink test sets the phone's LTE tool usage around its test cases when the phone's
// tool-usage word admits LTE.
template <typename T>
std::unique_ptr<INsftInterface> BuildCcaItem(QUORCalibrationLibrary_HANDLE& handle,
                                             const char* flowName) {
    return NewFlowItem<T>(handle, flowName, __LINE__, IsLteToolUsageSupported(handle), true);
}

// Narrower than Gen4, which ignores the port flag: for generation 4 with two ports both are true.
// The tables put the two-port row ahead of the general one; keep that order when adding rows.
bool Gen4TwoPort(const LteNsftChoiceFacts& f) {
    return f.generation == 4 && f.twoPort;
}
bool Gen4(const LteNsftChoiceFacts& f) {
    return f.generation == 4;
}
// There is no upper bound: generations 5, 6, 7 and later share one step-mode row, with or without
// the two-port flag.
bool Gen5Up(const LteNsftChoiceFacts& f) {
    return f.generation >= 5;
}
bool Gen3TwoPort(const LteNsftChoiceFacts& f) {
    return f.generation == 3 && f.twoPort;
}
bool Gen3(const LteNsftChoiceFacts& f) {
    return f.generation == 3;
}
// Ends at 6 like the range RunLteListModeNsft passes to RunItemStep. Widen both together, or a
// generation passes the check and matches no row.
bool Gen5Or6TwoPort(const LteNsftChoiceFacts& f) {
    return (f.generation == 5 || f.generation == 6) && f.twoPort;
}
bool Gen5Or6(const LteNsftChoiceFacts& f) {
    return f.generation == 5 || f.generation == 6;
}
// Tests the value GetLteNsftGeneration derives, not the raw generation. As a template it gives
// each CCA row its own plain function pointer.
template <uint32_t N>
bool NsftGeneration(const LteNsftChoiceFacts& f) {
    return f.nsftGeneration == N;
}

// Generation 5 and above has no multi-port step-mode class.
const LteNsftRow kTradRows[] = {
    {"CLteTradNsftV5MultiPortClass", RAT_INDEX_LTE, kNoItemFlag, &Gen4TwoPort,
     &BuildItem<CLteTradNsftV5MultiPortClass>, kWhole},
    {"CLteTradNsftV5Class", RAT_INDEX_LTE, kNoItemFlag, &Gen4, &BuildItem<CLteTradNsftV5Class>,
     kWhole},
    {"CLteTradNsftV7Class", RAT_INDEX_LTE, kNoItemFlag, &Gen5Up, &BuildItem<CLteTradNsftV7Class>,
     kPerCommand},
};
// The conditions cover generations 3 to 6 with and without two ports, so whatever the list-mode
// range admits has a matching row. Generation 6 without the port flag, for instance, matches only
// the last one.
const LteNsftRow kListRows[] = {
    {"CLteNsftV3MultiPortClass", RAT_INDEX_LTE, kNoItemFlag, &Gen3TwoPort,
     &BuildItem<CLteNsftV3MultiPortClass>, kWhole},
    {"CLteNsftV3Class", RAT_INDEX_LTE, kNoItemFlag, &Gen3, &BuildItem<CLteNsftV3Class>, kWhole},
    {"CLteNsftV5MultiPortClass", RAT_INDEX_LTE, kNoItemFlag, &Gen4TwoPort,
     &BuildItem<CLteNsftV5MultiPortClass>, kWhole},
    {"CLteNsftV5Class", RAT_INDEX_LTE, kNoItemFlag, &Gen4, &BuildItem<CLteNsftV5Class>, kWhole},
    {"CLteNsftV7MultiPortClass", RAT_INDEX_LTE, kNoItemFlag, &Gen5Or6TwoPort,
     &BuildItem<CLteNsftV7MultiPortClass>, kWhole},
    {"CLteNsftV7Class", RAT_INDEX_LTE, kNoItemFlag, &Gen5Or6, &BuildItem<CLteNsftV7Class>, kWhole},
};
// The number in a class name is not the key: value 4 selects the V5 class and 5 the V7 class.
// Values 0 and 1 match no row.
const LteNsftRow kCcaRows[] = {
    {"CLteNsft2UlCCAClass", RAT_INDEX_LTE, kNoItemFlag, &NsftGeneration<2>,
     &BuildCcaItem<CLteNsft2UlCCAClass>, kWhole},
    {"CLteNsft2UlCCAV3Class", RAT_INDEX_LTE, kNoItemFlag, &NsftGeneration<3>,
     &BuildCcaItem<CLteNsft2UlCCAV3Class>, kWhole},
    {"CLteNsft2UlCCAV5Class", RAT_INDEX_LTE, kNoItemFlag, &NsftGeneration<4>,
     &BuildCcaItem<CLteNsft2UlCCAV5Class>, kWhole},
    {"CLteNsft2UlCCAV7Class", RAT_INDEX_LTE, kNoItemFlag, &NsftGeneration<5>,
     &BuildCcaItem<CLteNsft2UlCCAV7Class>, kWhole},
};

// A handle without a capability record reads as all zeros, so callers need no null check:
// RunItemStep then finds the capable bit clear and refuses, and GetLteNsftGeneration gives 0. The
// fallback is static because a reference to it is returned.
const S_LTE_UE_CAPABILITY& Capability(QUORCalibrationLibrary_HANDLE& handle) {
    static const S_LTE_UE_CAPABILITY kNone{};
    const S_LTE_UE_CAPABILITY_RECORD* record = handle.GetLteUeCapability();
    return record != nullptr ? record->capability : kNone;
}

uint32_t GenerationWord(QUORCalibrationLibrary_HANDLE& handle) {
    return Capability(handle).calibrationItems[kLteItemGenerationVersion];
}

LteNsftChoiceFacts ChoiceFacts(QUORCalibrationLibrary_HANDLE& handle) {
    LteNsftChoiceFacts facts;
    // Only the low byte counts as the generation: parameter 0x105 gives 5.
    facts.generation = Parameter(GenerationWord(handle)) & 0xFFu;
    facts.twoPort = handle.GetStartConfig().Flag(START_FLAG_LTE_TWO_PORT_NSFT);
    facts.nsftGeneration = GetLteNsftGeneration(Capability(handle));
    return facts;
}

// The item step: the generation must be capable and inside [min, max].
int32_t RunItemStep(QUORCalibrationLibrary_HANDLE& handle, const ItemRows<LteNsftRow>& rows,
                    E_MODE_INDEX_T mode, const char* flowLine, const char* flowName,
                    uint32_t minGeneration, uint32_t maxGeneration, const char* detail) {
    Log(handle.GetHandleId(), "%s", flowLine);
    CQuorErrorStatus status(999, ITEM_INDEX_NSFT, mode, RAT_INDEX_LTE, nullptr);
    // The raw word is kept beside the facts because the refusal text prints the full parameter,
    // while the range test uses the low byte.
    const uint32_t word = GenerationWord(handle);
    const LteNsftChoiceFacts facts = ChoiceFacts(handle);
    // Word 13 is capable with parameter 3: list mode (3 to 6) takes it, step mode (from 4) refuses
    // it. Word 16 has parameter 4 but a clear capable bit, so both refuse it. ThrowFlowError does
    // not return, so the row choice below sees admitted generations only.
    if (CapableBit(word) == 0 || facts.generation < minGeneration ||
        facts.generation > maxGeneration) {
        ThrowFlowError(handle, status, flowName, kCapabilityNotSupported,
                       CapabilityDetail(detail, CapableBit(word), Parameter(word)));
    }
    const LteNsftRow* row =
        ChooseBuiltRow(handle, handle.GetStartConfig(), rows, facts, status, flowName);
    // No row means nothing to run, which counts as a pass.
    if (row == nullptr) {
        return 0;
    }
    // The item is owned here and destroyed after Run has returned. A builder that yields no item
    // counts as a failure, since the callers read non-zero as failed.
    const std::unique_ptr<INsftInterface> item = row->make(handle, flowName);
    return item == nullptr ? 1 : static_cast<int32_t>(item->Run());
}

// With std::nothrow a failed allocation gives a null pointer, which RunNsftFramework reports as
// error 3000, rather than a std::bad_alloc. The framework is given the handle's address, so it
// must not outlive the handle.
std::unique_ptr<GeneralTestFramework> MakeNsftFramework(QUORCalibrationLibrary_HANDLE& handle) {
    return std::unique_ptr<GeneralTestFramework>(
        new (std::nothrow) LteNsftSfftFramework(&handle, handle.GetHandleId(), ITEM_INDEX_NSFT));
}
// Same framework class as above; the item index is what tells it the BIFT form is meant.
std::unique_ptr<GeneralTestFramework> MakeBiftFramework(QUORCalibrationLibrary_HANDLE& handle) {
    return std::unique_ptr<GeneralTestFramework>(
        new (std::nothrow) LteNsftSfftFramework(&handle, handle.GetHandleId(), ITEM_INDEX_BIFT));
}

// The largest 32-bit value, which no parameter can exceed, so the range has no upper limit.
constexpr uint32_t kAnyGeneration = 0xFFFFFFFFu;

// List bit 0 asks for the capable bit alone, which is why the list-mode detail has a single %u.
// Conflict flag -1 switches that check off, so the null conflict detail is never read.
const NsftFrameworkVariant kSyncFree{
    "QUORCalibrationLibrary_HANDLE::RunLteSyncFreeListModeNsft()",
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunLteSyncFreeListModeNsft",
    {"[LTE - Sync Free List Mode] Start", "[LTE - Sync Free List Mode] Fail",
     "[LTE - Sync Free List Mode] End",
     "QUORCalibrationLibrary_HANDLE::RunLteSyncFreeListModeNsft() Test Start",
     "QUORCalibrationLibrary_HANDLE::RunLteSyncFreeListModeNsft() Test Done, Result Fail",
     "QUORCalibrationLibrary_HANDLE::RunLteSyncFreeListModeNsft() Test Done, Result Pass"},
    RAT_INDEX_LTE,
    ITEM_INDEX_NSFT,
    6,
    kAnyGeneration,
    "LTE Sync Free List Mode, generation_version, is_capable: %u, parameter: %u",
    0,
    "LTE Sync Free List Mode, lte_cmdline_list_mode_support, is_capable: %u",
    -1,
    nullptr,
    &MakeNsftFramework};
// Generation 7 only. The bit 0x8 is tested on the parameter: word 33 (capable, parameter 8)
// passes, word 9 (parameter 2) is refused. The Rx flag is a conflict, so selecting Tx and Rx
// together ends in 6001 once the capability checks pass, except in the mode-3 passes, which clear
// Rx before the call.
const NsftFrameworkVariant kBift{
    "QUORCalibrationLibrary_HANDLE::RunLteBiftListModeNsft()",
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunLteBiftListModeNsft",
    {"[LTE - BIFT List Mode] Start", "[LTE - BIFT List Mode] Fail", "[LTE - BIFT List Mode] End",
     "QUORCalibrationLibrary_HANDLE::RunLteBiftListModeNsft() Test Start",
     "QUORCalibrationLibrary_HANDLE::RunLteBiftListModeNsft() Test Done, Result Fail",
     "QUORCalibrationLibrary_HANDLE::RunLteBiftListModeNsft() Test Done, Result Pass"},
    RAT_INDEX_LTE,
    ITEM_INDEX_BIFT,
    7,
    7,
    "LTE BIFT List Mode, generation_version, is_capable: %u, parameter: %u",
    0x8,
    "LTE BIFT List Mode, lte_cmdline_list_mode_support, is_capable: %u, parameter: %u",
    START_FLAG_LTE_NSFT_RX,
    "LTE BIFT List Mode does not support Rx testing, please uncheck Rx testing on UI",
    &MakeBiftFramework};
// The counterpart of kBift: the Tx flag must be clear and parameter bit 0x2 set. Word 9 passes
// here, and word 41 (parameter 10) serves both forms.
const NsftFrameworkVariant kRxTrigger{
    "QUORCalibrationLibrary_HANDLE::RunLteRxTriggerListModeNsft()",
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunLteRxTriggerListModeNsft",
    {"[LTE - Rx Trigger List Mode] Start", "[LTE - Rx Trigger List Mode] Fail",
     "[LTE - Rx Trigger List Mode] End",
     "QUORCalibrationLibrary_HANDLE::RunLteRxTriggerListModeNsft() Test Start",
     "QUORCalibrationLibrary_HANDLE::RunLteRxTriggerListModeNsft() Test Done, Result Fail",
     "QUORCalibrationLibrary_HANDLE::RunLteRxTriggerListModeNsft() Test Done, Result Pass"},
    RAT_INDEX_LTE,
    ITEM_INDEX_NSFT,
    7,
    7,
    "LTE Rx Trigger List Mode, generation_version, is_capable: %u, parameter: %u",
    0x2,
    "LTE Rx Trigger List Mode, lte_cmdline_list_mode_support, is_capable: %u, parameter: %u",
    START_FLAG_LTE_NSFT_TX,
    "LTE Rx Trigger List Mode does not support Tx testing, please uncheck Tx testing on UI",
    &MakeNsftFramework};

// The words go over unsplit, as the engine separates capable bit and parameter itself. Without a
// capability record both are zero and the generation check refuses the run.
int32_t RunVariant(QUORCalibrationLibrary_HANDLE& handle, const NsftFrameworkVariant& v) {
    const S_LTE_UE_CAPABILITY& capability = Capability(handle);
    return RunNsftFrameworkVariant(handle, v,
                                   capability.calibrationItems[kLteItemGenerationVersion],
                                   capability.calibrationItems[kItemCmdlineListMode]);
}

// Filled by position, and the six function pointers share one type, so two swapped entries would
// still compile and run the wrong form. The inner braces follow NsftListDispatch: bift, rxTrigger,
// syncFree, list.
const NsftStepRow kStep{
    START_FLAG_LTE_NSFT_OPTION,
    &RunLteTradNsft,
    {START_FLAG_LTE_NSFT_TX, START_FLAG_LTE_NSFT_RX, ListSettingRowsOf(kSection),
     &RunLteBiftListModeNsft, &RunLteRxTriggerListModeNsft, &RunLteSyncFreeListModeNsft,
     &RunLteListModeNsft},
    &RunLte2UlCcaNsft};

}  // namespace

ItemRows<LteNsftRow> LteTradNsftRows() {
    return RowsOf(kTradRows);
}
ItemRows<LteNsftRow> LteListModeNsftRows() {
    return RowsOf(kListRows);
}
ItemRows<LteNsftRow> Lte2UlCcaNsftRows() {
    return RowsOf(kCcaRows);
}

uint32_t GetLteNsftGeneration(const S_LTE_UE_CAPABILITY& capability) {
    // While the extension bit is clear the generation is not consulted. Extension word 16 has
    // parameter 4, so the bit is set and the generation decides; with word 0 the CA capable bit
    // alone gives 1 or 0.
    if ((Parameter(capability.calibrationItems[kItemNsftExtension]) &
         kNsftExtensionFollowsGeneration) == 0) {
        return CapableBit(capability.calibrationItems[kItemCaSupport]) != 0 ? 1 : 0;
    }
    const uint32_t generation =
        Parameter(capability.calibrationItems[kLteItemGenerationVersion]) & 0xFFu;
    // The result is held to 2 to 5, the keys of kCcaRows: generations 0 to 2 give 2, 3 and 4 stay,
    // and 5, 6 and 7 all give 5.
    if (generation <= 2) {
        return 2;
    }
    return generation >= 5 ? 5 : generation;
}

int32_t RunLteNsft(QUORCalibrationLibrary_HANDLE& handle) {
    return RunNsftStep(handle, kStep);
}

// Every admitted generation matches a row: 4 takes one of the V5 classes, 5 and later the V7
// class.
int32_t RunLteTradNsft(QUORCalibrationLibrary_HANDLE& handle) {
    return RunItemStep(handle, LteTradNsftRows(), MODE_INDEX_TRADITIONAL,
                       "QUORCalibrationLibrary_HANDLE::RunLteTradNsft()", kTradFlowName, 4,
                       kAnyGeneration,
                       "LTE Traditional Mode, lte_generation_version, is_capable: %u, "
                       "parameter: %u");
}

// Generation 7 is refused here with 4004; in list mode it needs the CFG or test mode 3 to lead to
// one of the framework forms.
int32_t RunLteListModeNsft(QUORCalibrationLibrary_HANDLE& handle) {
    return RunItemStep(handle, LteListModeNsftRows(), MODE_INDEX_LIST,
                       "QUORCalibrationLibrary_HANDLE::RunLteListModeNsft()", kListFlowName, 3, 6,
                       "LTE List Mode, lte_generation_version, is_capable: %u, parameter: %u");
}

int32_t RunLteSyncFreeListModeNsft(QUORCalibrationLibrary_HANDLE& handle) {
    return RunVariant(handle, kSyncFree);
}
int32_t RunLteBiftListModeNsft(QUORCalibrationLibrary_HANDLE& handle) {
    return RunVariant(handle, kBift);
}
int32_t RunLteRxTriggerListModeNsft(QUORCalibrationLibrary_HANDLE& handle) {
    return RunVariant(handle, kRxTrigger);
}

// Reached through the last entry of kStep, after the main form has passed. Without the Tx flag or
// with the switch off it returns 0 before any capability is read, so an unwanted test never fails
// the step.
int32_t RunLte2UlCcaNsft(QUORCalibrationLibrary_HANDLE& handle) {
    CQuorErrorStatus status(999, ITEM_INDEX_NSFT, MODE_INDEX_LIST, RAT_INDEX_LTE, nullptr);
    if (!handle.GetStartConfig().Flag(START_FLAG_LTE_NSFT_TX) ||
        !ReadNsftSwitch(handle.GetCfg(), kEnable2UlCcaRow)) {
        return 0;
    }
    // The choice rests on nsftGeneration: with the extension bit set, generation 7 becomes 5 and
    // matches the V7 class.
    const LteNsftRow* row = ChooseBuiltRow(handle, handle.GetStartConfig(), Lte2UlCcaNsftRows(),
                                           ChoiceFacts(handle), status, kCcaFlowName);
    if (row == nullptr) {
        return 0;
    }
    const std::unique_ptr<INsftInterface> item = row->make(handle, kCcaFlowName);
    return item == nullptr ? 1 : static_cast<int32_t>(item->Run());
}

}  // namespace QUORCalibrationLibrary
