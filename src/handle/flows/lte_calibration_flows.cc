/*
 * Decides which LTE calibration items run on a handle and in what order, from the start flags,
 * configuration rows and capability words. A step checks its gates, picks a row from a registry
 * table, builds that row's item, runs it and returns its result, with 0 also standing for nothing
 * to do. RunLteCalibration chains the steps from self-calibration through transceiver and
 * linearisation to post-self-calibration, while the task functions at the end run single parts
 * under start flags of their own. The start flags are shared through the handle and can change
 * during a run, so some gates ask them again.
 */
#include "handle/flows/lte_calibration_flows.h"

#include <memory>
#include <string>

#include "foundation/config/config_rows.h"
#include "handle/flows/crystal_support.h"
#include "handle/flows/flow_capability.h"
#include "handle/flows/flow_refusal.h"
#include "handle/flows/lte_item_choice.h"
#include "handle/flows/lte_item_registry.h"
#include "handle/flows/multi_dut_passes.h"
#include "handle/library_handle.h"
#include "items/base/common_interface.h"
#include "items/base/lte/lte_agc_interface.h"
#include "items/base/lte/lte_apc_interface.h"
#include "items/multirat/self_cal_config_rows.h"
#include "target/call_failures.h"
#include "target/mmrf_capability_agent.h"

namespace QUORCalibrationLibrary {

namespace {

// These names go to the refusals, the row choice and the item factories, so what is reported
// carries the step that asked for the item, even where several steps share a table.
constexpr char kAfcFlowName[] = "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunLteAfc";
constexpr char kSelfCalFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunLteSelfCalibration";
constexpr char kPostSelfCalFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunLtePostSelfCalibration";
constexpr char kTrxFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunLteTrxCalibration";
constexpr char kTradFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunLteTradCal";
constexpr char kTasFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunLteTasTrxCalibration";
constexpr char kSrsFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunLteSrsCalibration";
constexpr char kMultiCplFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunLteMultiCplCalibration";
constexpr char kLinearisationFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunLteCalibration";
constexpr char kDpdTaskFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunLteDpdCalibration";
constexpr char kEtTaskFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunLteEtCalibration";

// The RF RAT numbers of LTE in the self-calibration item: bit 0x10 of a ratmap gives 4, bit
// 0x20 alone 5.
constexpr uint32_t kLteRfRatLow = 4;
constexpr uint32_t kLteRfRatHigh = 5;
// Tested against the ratmap value of a capability item, after the capable bit has been dealt with,
// not against the raw word.
constexpr uint32_t kLteRatMapLowBit = 0x10;
constexpr uint32_t kLteRatMapHighBit = 0x20;
// Last argument to the self-calibration factory. The same registry row serves both runs, and this
// value tells the item which one it is in.
constexpr uint16_t kPreSelfCal = 0;
constexpr uint16_t kPostSelfCal = 1;

constexpr int kToolUsageBlockBegins = 7;
constexpr int kToolUsageBlockEnds = 8;

// The generations whose transceiver calibration is one multi-mode item, and the newest of
// them, which the TAS calibration needs.
constexpr uint32_t kDornGeneration = 6;
constexpr uint32_t kElvaGeneration = 7;
// The traditional Tx power calibration ends with the generation whose word, shifted right by
// two, is 5 (the capable bit is not asked).
constexpr uint32_t kFirstGenerationWithoutTradApc = 5;

constexpr int32_t kCapabilityNotSupported = 4004;
// Used where the test setup does not fit the chosen calibration, here a missing multiport setting;
// 4004 is used where the target lacks the capability.
constexpr int32_t kInvalidItem = 6001;

// clang-format off
inline constexpr ConfigRow kHrmOnRow{
    "LTE TPC table", "LTE_TX_HRM_CAL_ON ", ConfigKind::kNonZeroFlag, "", 0, 1, "1",
    "whether the LTE calibration runs the HRM steps"};
// The blank at the end of this key, and of the HRM key above, is part of the string handed to the
// reader.
inline constexpr ConfigRow kFilterModeOnRow{
    "LTE TPC table", "LTE_TX_FILTER_MODE_CAL_ON ", ConfigKind::kNonZeroFlag, "", 0, 1, "1",
    "whether the LTE calibration runs the filter-mode steps"};
inline constexpr ConfigRow kCoexistenceTestModeRow{
    "LTE Common", "CO_EXISTANCE_TEST_MODE", ConfigKind::kNonZeroFlag, "", 0, 1, "0",
    "whether the LTE calibration leaves out the path test"};
inline constexpr ConfigRow kBypassEtmRow{
    "LTE ETM", "Bypass ETM Calibration", ConfigKind::kNonZeroFlag, "", 0, 1, "0",
    "whether the LTE calibration leaves out the ETM item and the ET items of generations 1 to 3"};
inline constexpr ConfigRow kBypassEtRow{
    "LTE ET", "BYPASS_ET_CALIBRATION", ConfigKind::kNonZeroFlag, "", 0, 1, "0",
    "whether the LTE calibration leaves out the ET items of generations 4 to 7"};
inline constexpr ConfigRow kBypassDpdPaRow{
    "LTE DPD", "BYPASS_DPD_PA_CALIBRATION", ConfigKind::kNonZeroFlag, "", 0, 1, "0",
    "whether the LTE calibration leaves out the DPD PA items"};
inline constexpr ConfigRow kBypassDpdRow{
    "LTE DPD", "BYPASS_DPD_CALIBRATION", ConfigKind::kNonZeroFlag, "", 0, 1, "0",
    "whether the LTE calibration leaves out the DPD items"};
inline constexpr ConfigRow kBypassCim3Row{
    "LTE CIM3", "BYPASS_CIM3_CALIBRATION", ConfigKind::kNonZeroFlag, "", 0, 1, "0",
    "whether the LTE calibration leaves out the CIM3 item"};
// clang-format on

CQuorErrorStatus FlowStatus(E_ITEM_INDEX_T item) {
    return CQuorErrorStatus(999, item, MODE_INDEX_NONE, RAT_INDEX_LTE, nullptr);
}

// Asks the handle's start configuration on each call instead of keeping a copy, so a flag cleared
// in the middle of a run is seen by the next gate.
bool Flag(QUORCalibrationLibrary_HANDLE& handle, E_START_CONFIG_FLAG flag) {
    return handle.GetStartConfig().Flag(flag);
}

LteChoiceFacts ChoiceFacts(QUORCalibrationLibrary_HANDLE& handle) {
    S_LTE_UE_CAPABILITY lte{};
    // Without an LTE record the facts are derived from an all-zero capability, so the step carries
    // on with whatever the multi-mode record and the start configuration allow.
    if (const S_LTE_UE_CAPABILITY_RECORD* record = handle.GetLteUeCapability()) {
        lte = record->capability;
    }
    return LteChoiceFactsOf(lte, MmrfCapabilityOf(handle), handle.GetStartConfig());
}

bool ReadFlag(QUORCalibrationLibrary_HANDLE& handle, const ConfigRow& row) {
    CQuorErrorStatus status = FlowStatus(ITEM_INDEX_CALIBRATION);
    ConfigReader reader(handle.GetCfg(), status);
    return reader.Flag(row);
}

void SendToolUsage(QUORCalibrationLibrary_HANDLE& handle, int usage) {
    handle.SetMmrfToolUsage(kLteRatMap, usage);
}

template <typename Row>
const Row& BuiltRow(QUORCalibrationLibrary_HANDLE& handle, const Row& row, CQuorErrorStatus& status,
                    const char* flowName) {
    // RefuseClassNotBuilt must not return: callers use the returned row's factory without a check
    // of their own. The reference is the caller's own row, so it lives as long as the table it
    // came from.
    if (row.make == nullptr) {
        RefuseClassNotBuilt(handle, status, flowName, row.itemClass);
    }
    return row;
}

// Builds the row's item, runs it once and deletes it: its result.
template <typename Row, typename... Args>
int32_t RunRow(QUORCalibrationLibrary_HANDLE& handle, const Row& row, CQuorErrorStatus& status,
               const char* flowName, bool useInstrument, Args... args) {
    // The extra arguments follow the flow name into the factory; the self-calibration steps use
    // them for the RF RAT number and the pre or post selector. The item is owned by this function
    // and destroyed on return, after its result has been taken.
    const auto item = BuiltRow(handle, row, status, flowName).make(handle, flowName, args...);
    return static_cast<int32_t>(item->RunCalibration(useInstrument));
}

// The chosen row's item, run once; 0 when no row applies.
template <typename Row>
int32_t RunChosen(QUORCalibrationLibrary_HANDLE& handle, const ItemRows<Row>& rows,
                  const LteChoiceFacts& facts, CQuorErrorStatus& status, const char* flowName,
                  bool useInstrument) {
    // A null row means that no condition matched the facts, which counts as a pass. Tables without
    // a row for a given generation can therefore be asked without a test beforehand.
    const Row* row = ChooseBuiltRow(handle, handle.GetStartConfig(), rows, facts, status, flowName);
    return row == nullptr ? 0 : RunRow(handle, *row, status, flowName, useInstrument);
}

// The self-calibration's RF RAT number from an LTE ratmap; 0 when it has no LTE bit.
uint32_t LteRfRat(uint32_t ratmap) {
    // The low bit is tested first and wins when both are set: 0x30 gives 4, 0x20 gives 5, and 0x40
    // has neither bit and gives 0. Callers must treat 0 as no LTE, not as a RAT number.
    if ((ratmap & kLteRatMapLowBit) != 0) {
        return kLteRfRatLow;
    }
    return (ratmap & kLteRatMapHighBit) != 0 ? kLteRfRatHigh : 0;
}

bool SelfCalBypassed(QUORCalibrationLibrary_HANDLE& handle) {
    CQuorErrorStatus status = FlowStatus(ITEM_INDEX_SELF_CAL);
    ConfigReader reader(handle.GetCfg(), status);
    // The bitmap has bits for several RATs; any bit it shares with the LTE ratmap bypasses the
    // self-calibration.
    return (static_cast<uint32_t>(reader.Integer(self_cal_rows::kBypassBitmap)) & kLteRatMap) != 0;
}

bool RxOrTx(QUORCalibrationLibrary_HANDLE& handle) {
    return Flag(handle, START_FLAG_LTE_AGC) || Flag(handle, START_FLAG_LTE_APC);
}

// Generations 6 and 7: the multi-mode fast-hopping item, in multi-DUT test mode 3 in its two
// passes. Sets `passesRan` when the passes served the step, which then ends.
int32_t RunDornElvaFhc(QUORCalibrationLibrary_HANDLE& handle, const LteChoiceFacts& facts,
                       bool* passesRan) {
    const uint32_t id = handle.GetHandleId();
    CQuorErrorStatus status = FlowStatus(ITEM_INDEX_FHC);
    if (facts.generation == kElvaGeneration) {
        EnableMultiPortFhc(id);
    }
    // These items have no way to work through a divider, so the step is refused before one is
    // built.
    if (!facts.multiPort) {
        RefuseFlow(handle, status, kTrxFlowName, kInvalidItem,
                   "Dorn/Elva FHC does not handle divider flow, please enable instrument "
                   "multiport setting on UI");
    }
    const LteItemRow* row = ChooseBuiltRow(handle, handle.GetStartConfig(), LteMmrfFhcRows(), facts,
                                           status, kTrxFlowName);
    // The row is used without a null check. The caller sends only generations 6 and 7 here, so
    // LteMmrfFhcRows must keep a matching row for each of them.
    const std::unique_ptr<ICalibrationInterface> item = row->make(handle, kTrxFlowName);
    // In this mode the one item built above serves both passes. The flag is set before they run,
    // so the caller ends the step whether they pass or fail.
    if (ReadMultiDutTestMode(id) == kPerCommandSharing) {
        *passesRan = true;
        return RunLteMultiDutPasses(handle, *item);
    }
    return static_cast<int32_t>(item->RunCalibration(true));
}

// Generations 2 to 5 and the phones without a generation: the family's Rx gain, Tx power and
// fast-hopping item; then, on a phone without generation and CA capability, the two-port
// pass. Every class is known to be built before any item is.
int32_t RunFhcFamily(QUORCalibrationLibrary_HANDLE& handle, const LteChoiceFacts& facts) {
    CQuorErrorStatus status = FlowStatus(ITEM_INDEX_FHC);
    const StartConfigImage& start = handle.GetStartConfig();
    // A null row for Rx gain or Tx power is allowed and means that this part is left out. All rows
    // are chosen here, ahead of the first factory call, so that a class which is not built refuses
    // the run before anything has been calibrated.
    const LteAgcRow* agcRow =
        ChooseBuiltRow(handle, start, LteFhcAgcRows(), facts, status, kTrxFlowName);
    const LteApcRow* apcRow =
        ChooseBuiltRow(handle, start, LteFhcApcRows(), facts, status, kTrxFlowName);
    const LteFhcRow* fhcRow =
        ChooseBuiltRow(handle, start, LteFhcRows(), facts, status, kTrxFlowName);
    // Without a fast-hopping item there is nothing to drive the other two, so the step ends here,
    // before the two-port pass is considered.
    if (fhcRow == nullptr) {
        return 0;
    }
    // Worked out before any item runs, so the choice of the second pass rests on the flags as they
    // stood at the start of the step. It needs the Rx gain flag, the multiport setting and the
    // diversity flag together, on a phone with neither a generation nor CA.
    const bool twoPort = !facts.generationCapable && !facts.caSupport &&
                         start.Flag(START_FLAG_LTE_AGC) && facts.multiPort &&
                         start.Flag(START_FLAG_LTE_TWO_PORT_CAL_DIVERSITY);
    const LteAgcRow* twoPortAgcRow = nullptr;
    const LteTwoPortFhcRow* twoPortFhcRow = nullptr;
    if (twoPort) {
        // Takes the first row without asking a condition, since the decision was made above. The
        // address is kept after the temporary ItemRows is gone, so it has to point into rows that
        // outlive that view.
        twoPortAgcRow = &BuiltRow(handle, *LteTwoPortAgcRows().begin(), status, kTrxFlowName);
        twoPortFhcRow = &BuiltRow(handle, *LteTwoPortFhcRows().begin(), status, kTrxFlowName);
    }
    std::unique_ptr<ILteAgcInterface> agc;
    if (agcRow != nullptr) {
        agc = agcRow->make(handle, kTrxFlowName);
    }
    std::unique_ptr<ILteApcInterface> apc;
    if (apcRow != nullptr) {
        apc = apcRow->make(handle, kTrxFlowName);
    }
    // The fast-hopping items go before the items they drive.
    {
        // The item gets plain pointers and does not own agc or apc; either is null when its row
        // was not chosen. The inner block destroys this item before the two-port one is built.
        const auto fhc = fhcRow->make(handle, kTrxFlowName, agc.get(), apc.get());
        // A failed main pass ends the step without trying the two-port pass.
        if (const uint32_t result = fhc->RunCalibration(true); result != 0) {
            return static_cast<int32_t>(result);
        }
    }
    if (twoPort) {
        // Declared before fhc because locals are destroyed in reverse order: the fast-hopping
        // item, which holds a pointer to this one, goes first.
        const std::unique_ptr<ILteAgcInterface> twoPortAgc =
            twoPortAgcRow->make(handle, kTrxFlowName);
        const auto fhc =
            twoPortFhcRow->make(handle, kTrxFlowName, agc.get(), apc.get(), twoPortAgc.get());
        return static_cast<int32_t>(fhc->RunCalibration(true));
    }
    return 0;
}

// An HRM or filter-mode step: its Tx power item and the fast-hopping item on it.
int32_t RunVariantFhc(QUORCalibrationLibrary_HANDLE& handle, const LteChoiceFacts& facts,
                      const ItemRows<LteApcRow>& apcRows,
                      const ItemRows<LteVariantFhcRow>& fhcRows) {
    CQuorErrorStatus status = FlowStatus(ITEM_INDEX_FHC);
    const StartConfigImage& start = handle.GetStartConfig();
    // Neither row is checked for null below, so both tables need a row for every set of facts that
    // passes the caller's support gate.
    const LteApcRow* apcRow = ChooseBuiltRow(handle, start, apcRows, facts, status, kTrxFlowName);
    const LteVariantFhcRow* fhcRow =
        ChooseBuiltRow(handle, start, fhcRows, facts, status, kTrxFlowName);
    const std::unique_ptr<ILteApcInterface> apc = apcRow->make(handle, kTrxFlowName);
    // Borrows apc, which is declared first and therefore outlives it.
    const auto fhc = fhcRow->make(handle, kTrxFlowName, apc.get());
    return static_cast<int32_t>(fhc->RunCalibration(true));
}

// A family of linearisation items: the main item, then while it lives its HRM and
// filter-mode variants when they are on.
int32_t RunLinearisationFamily(QUORCalibrationLibrary_HANDLE& handle,
                               const ItemRows<LteItemRow>& family, bool hrm, bool filterMode,
                               const char* flowName) {
    CQuorErrorStatus status = FlowStatus(ITEM_INDEX_DPD);
    // The rows are taken by position and their conditions are not asked: 0 is the main item, 1 the
    // HRM variant and 2 the filter-mode variant. Reordering a family table would run the wrong
    // item, and a family without variants must not be called with hrm or filterMode true.
    const LteItemRow* rows = family.begin();
    const auto main = BuiltRow(handle, rows[0], status, flowName).make(handle, flowName);
    // A failing main item ends the family, so its variants run only on top of a successful main
    // calibration. The items of a family run without the instrument.
    if (const uint32_t result = main->RunCalibration(false); result != 0) {
        return static_cast<int32_t>(result);
    }
    if (hrm) {
        // The variant's class is checked for being built at this point, after the main item has
        // run, unlike RunFhcFamily, which checks its classes up front.
        if (const int32_t result = RunRow(handle, rows[1], status, flowName, false); result != 0) {
            return result;
        }
    }
    if (filterMode) {
        return RunRow(handle, rows[2], status, flowName, false);
    }
    return 0;
}

}  // namespace

int32_t RunLteAfc(QUORCalibrationLibrary_HANDLE& handle) {
    const StartConfigImage& start = handle.GetStartConfig();
    // Either flag starts the step. This one also decides which of the two sets of target checks
    // below applies.
    const bool capId = start.Flag(START_FLAG_LTE_CAP_ID);
    if (!capId && !start.Flag(START_FLAG_LTE_AFC)) {
        return 0;
    }
    CQuorErrorStatus status = FlowStatus(ITEM_INDEX_AFC);
    // Hands back RefuseTarget's result, which becomes the result of the step, so these refusals
    // are returned to the caller.
    const auto refuse = [&handle, &status](const std::string& line, const std::string& detail) {
        return RefuseTarget(handle, status, line, detail);
    };
    const std::string cloadLine =
        "Calibrate cload value with LTE is not suppoted for the target. Please execute the GSM "
        "AFC calibration instead";
    const CrystalSupport support = CrystalSupportOf(handle);
    // Holds for both flags: a target that can tune cload with GSM but not with LTE is sent to the
    // GSM calibration, whatever else it supports.
    if (support.gsmCload && !support.lteCload) {
        return refuse(
            "Calibrate cload value with LTE is not supported for the target. Please execute the "
            "GSM AFC calibration instead",
            "LTE CLoad is not supported.");
    }
    if (support.afcVersion > kHighestAfcVersion) {
        return refuse("Current flow in tool does not support the version(" +
                          std::to_string(support.afcVersion) +
                          ") from capability. Please update the tool or check the MD capability",
                      "AFC version " + std::to_string(support.afcVersion) + " is not supported");
    }
    const LteChoiceFacts facts = ChoiceFacts(handle);
    // The multi-mode path needs both the CAP ID flag and a suitable target. Take a target with LTE
    // cload and AFC version 2: with the CAP ID flag on the multi-mode path it goes on, since 2 is
    // not below 2, but with the AFC flag alone it takes the other branch and is refused for having
    // LTE cload.
    if (capId && UsesMultiModeCrystal(facts)) {
        // The CAP ID item on this path reads and writes NVRAM through the multi-mode set/get
        // function, so the target has to offer it.
        if (!support.mmrfSetGet) {
            return refuse("Disable to read/write NVRAM due to MD capability",
                          "MMRF set_get nvram is not supported.");
        }
        if (support.lteCload && support.afcVersion < 2) {
            return refuse(cloadLine, "LTE CLoad is not supported.");
        }
    } else {
        if (support.lteCload) {
            return refuse(cloadLine, "LTE CLoad is not supported.");
        }
        // Reached when the target has no LTE cload: the items of this path cannot serve the AAC
        // version either, so it is refused before a row is chosen.
        if (support.afcVersion == kAacAfcVersion) {
            return refuse("Aac calibration is not suppoted", "LTE AAC is not supported.");
        }
    }
    // With the CAP ID flag the AFC item is not run on its own: the CAP ID rows come first.
    return RunChosen(handle, LteCrystalRows(), facts, status, kAfcFlowName, true);
}

int32_t RunLteCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    if (!IsAnyLteCalibrationItemEnabled(handle.GetStartConfig())) {
        return 0;
    }
    const uint32_t id = handle.GetHandleId();
    // The sub-steps all run, but the first failing one fails the step: a failed calibration is
    // not reported as a passing step.
    int32_t firstFailure = 0;
    // Logs every failure passed to it but stores just the first, so a later failure cannot replace
    // the earlier result. It sees returned results only; a status thrown by a sub-step leaves
    // RunLteCalibration at once.
    const auto keep = [&firstFailure, id](const char* step, int32_t result) {
        if (result != 0) {
            LogError(id, "%s() failed: %d", step, result);
            if (firstFailure == 0) {
                firstFailure = result;
            }
        }
    };
    keep("RunLteSelfCalibration", RunLteSelfCalibration(handle));
    keep("RunLteTrxCalibration", RunLteTrxCalibration(handle));
    keep("RunLteSrsCalibration", RunLteSrsCalibration(handle));
    keep("RunLteTasTrxCalibration", RunLteTasTrxCalibration(handle));
    keep("RunLteMultiCplCalibration", RunLteMultiCplCalibration(handle));
    // Unlike the steps passed to keep, a linearisation failure ends the run and skips
    // post-self-calibration. If the transceiver step returned 5 and this one returns 9, the result
    // is 5. If this one returns 0, post-self-calibration still runs and the result is 5 again.
    if (const int32_t result = RunLteLinearisationSteps(handle); result != 0) {
        return firstFailure != 0 ? firstFailure : result;
    }
    keep("RunLtePostSelfCalibration", RunLtePostSelfCalibration(handle));
    return firstFailure;
}

int32_t RunLteSelfCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    // Checked first, so a bypassed self-calibration cannot refuse a target over its ratmap either.
    if (SelfCalBypassed(handle)) {
        return 0;
    }
    const S_MMRF_UE_CAPABILITY mmrf = MmrfCapabilityOf(handle);
    const uint32_t first = mmrf.items[kMmrfItemRatmapSupportRfSelfCal];
    const uint32_t second = mmrf.items[kMmrfItemRatmapSupportRfSelfCalV2];
    if (!IsCapable(first) && !IsCapable(second)) {
        return 0;
    }
    // The first item takes precedence when both are capable. The second is then not consulted,
    // even if the first has no LTE bit.
    const bool useFirst = IsCapable(first);
    const uint32_t rat = LteRfRat(CapabilityValue(useFirst ? first : second));
    CQuorErrorStatus status = FlowStatus(ITEM_INDEX_SELF_CAL);
    // A capable item without an LTE bit is refused, not skipped. This comes before the Rx and Tx
    // flags are looked at, so the target is refused even when neither is requested.
    if (rat == 0) {
        RefuseFlow(handle, status, kSelfCalFlowName, kCapabilityNotSupported,
                   useFirst ? "ratmap_support_RfSelf_cal, can't find rat index"
                            : "ratmap_support_RfSelf_cal_v2, can't find rat index");
    }
    if (!RxOrTx(handle)) {
        return 0;
    }
    return RunRow(handle, *LteSelfCalRows().begin(), status, kSelfCalFlowName, true, rat,
                  kPreSelfCal);
}

int32_t RunLtePostSelfCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    const uint32_t word = MmrfCapabilityOf(handle).items[kMmrfItemRatmapSupportRfPostSelfCal];
    const uint32_t rat = IsCapable(word) ? LteRfRat(CapabilityValue(word)) : 0;
    // An item that is not capable and a ratmap without an LTE bit both end up as 0 and skip the
    // step quietly, where RunLteSelfCalibration refuses the second case.
    if (rat == 0 || SelfCalBypassed(handle) || !RxOrTx(handle)) {
        return 0;
    }
    CQuorErrorStatus status = FlowStatus(ITEM_INDEX_SELF_CAL);
    // Runs the same registry row as the pre-calibration, but without the instrument and with the
    // post selector.
    return RunRow(handle, *LteSelfCalRows().begin(), status, kPostSelfCalFlowName, false, rat,
                  kPostSelfCal);
}

int32_t RunLteTasTrxCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    const uint32_t tas = MmrfCapabilityOf(handle).items[kMmrfItemSupportEnTasCalibration];
    // The test is inverted compared with the SRS and multi-coupler steps: a capable item whose
    // value has bit 0 set skips this calibration, and a target that is not capable goes on.
    if (IsCapable(tas) && (CapabilityValue(tas) & 0x1) != 0) {
        return 0;
    }
    if (!Flag(handle, START_FLAG_LTE_TAS_RX) && !Flag(handle, START_FLAG_LTE_TAS_TX)) {
        return 0;
    }
    const LteChoiceFacts facts = ChoiceFacts(handle);
    // Both parts are needed, because the generation number counts only when the target reports the
    // generation item as capable.
    if (!facts.generationCapable || facts.generation != kElvaGeneration) {
        return 0;
    }
    CQuorErrorStatus status = FlowStatus(ITEM_INDEX_FHC);
    if (!facts.multiPort) {
        RefuseFlow(handle, status, kTasFlowName, kInvalidItem,
                   "Dorn/Elva TAS calibration does not handle divider flow, please enable "
                   "instrument multiport setting on UI");
    }
    // Moves the status from the FHC item to the TAS item before the row is chosen, so what is
    // reported from here on names TAS. The multiport refusal above still carries the FHC item.
    status.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_TAS_CALIBRATION, MODE_INDEX_NONE);
    return RunChosen(handle, LteTasTrxRows(), facts, status, kTasFlowName, true);
}

int32_t RunLteSrsCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    const uint32_t srs = MmrfCapabilityOf(handle).items[kMmrfItemSupportEnSrsTxCal];
    // The start flag, the capable bit and bit 0 of the value must all be set; if any is missing
    // the step passes without doing anything.
    if (!Flag(handle, START_FLAG_LTE_SRS) || !IsCapable(srs) || (CapabilityValue(srs) & 0x1) == 0) {
        return 0;
    }
    CQuorErrorStatus status = FlowStatus(ITEM_INDEX_SRS);
    const LteChoiceFacts facts = ChoiceFacts(handle);
    const StartConfigImage& start = handle.GetStartConfig();
    // Both rows are chosen before either item is built and are then used unchecked, so the two SRS
    // tables must have a row for each target that passes the gate above.
    const LteItemRow* apcRow =
        ChooseBuiltRow(handle, start, LteSrsApcRows(), facts, status, kSrsFlowName);
    const LteOnItemRow* fhcRow =
        ChooseBuiltRow(handle, start, LteSrsFhcRows(), facts, status, kSrsFlowName);
    const std::unique_ptr<ICalibrationInterface> apc = apcRow->make(handle, kSrsFlowName);
    // The fast-hopping item is a temporary that borrows apc. It is destroyed at the end of this
    // statement, while apc is still alive.
    return static_cast<int32_t>(
        fhcRow->make(handle, kSrsFlowName, apc.get())->RunCalibration(true));
}

int32_t RunLteMultiCplCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    const uint32_t word = MmrfCapabilityOf(handle).items[kMmrfItemSupportEnMultiCplCal];
    // Three separate bits are asked besides the start flag: the capable bit, bit 1 of the raw word
    // and bit 0 of the value. A raw word of 0x5 skips the step because its bit 1 is clear.
    if (!Flag(handle, START_FLAG_LTE_MULTI_COUPLER) || !IsCapable(word) || (word & 0x2) == 0 ||
        (CapabilityValue(word) & 0x1) == 0) {
        return 0;
    }
    CQuorErrorStatus status = FlowStatus(ITEM_INDEX_MULTI_COUPLER);
    return RunChosen(handle, LteMultiCplRows(), ChoiceFacts(handle), status, kMultiCplFlowName,
                     true);
}

int32_t RunLteTrxCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    const LteChoiceFacts facts = ChoiceFacts(handle);
    const bool hrmOn = ReadFlag(handle, kHrmOnRow);
    const bool filterModeOn = ReadFlag(handle, kFilterModeOnRow);
    // Without the fast-hopping flag the traditional calibration runs instead. With the flag set
    // but neither Rx nor Tx requested, both are skipped.
    if (!Flag(handle, START_FLAG_LTE_FHC)) {
        if (const int32_t result = RunLteTradCal(handle); result != 0) {
            return result;
        }
    } else if (RxOrTx(handle)) {
        // Decides between the single multi-mode item and the separate Rx gain, Tx power and
        // fast-hopping items. A generation number of 6 or 7 counts only if the generation item is
        // capable.
        const bool dornOrElva = facts.generationCapable && (facts.generation == kDornGeneration ||
                                                            facts.generation == kElvaGeneration);
        bool passesRan = false;
        const int32_t result =
            dornOrElva ? RunDornElvaFhc(handle, facts, &passesRan) : RunFhcFamily(handle, facts);
        // passesRan ends the step even when the result is 0: after the two multi-DUT passes,
        // neither the HRM and filter-mode variants nor the path test follow.
        if (result != 0 || passesRan) {
            return result;
        }
        // Needs the target's support as well as the configuration switch. The variants come after
        // the main fast-hopping calibration has passed, HRM before filter mode.
        if (facts.hrmSupport && hrmOn) {
            if (const int32_t hrm = RunVariantFhc(handle, facts, LteHrmApcRows(), LteHrmFhcRows());
                hrm != 0) {
                return hrm;
            }
        }
        if (facts.coexistenceSupport && filterModeOn) {
            if (const int32_t filter =
                    RunVariantFhc(handle, facts, LteFilterModeApcRows(), LteFilterModeFhcRows());
                filter != 0) {
                return filter;
            }
        }
    }
    // Reached after the traditional and the fast-hopping branch alike. The path test is for phones
    // without a generation and without CA, and the Tx flag is asked again here, since it may have
    // changed while the items ran.
    if (Flag(handle, START_FLAG_LTE_APC) && !ReadFlag(handle, kCoexistenceTestModeRow) &&
        !facts.caSupport && !facts.generationCapable) {
        CQuorErrorStatus status = FlowStatus(ITEM_INDEX_PATH_TEST);
        return RunChosen(handle, LtePathTestRows(), facts, status, kTrxFlowName, true);
    }
    return 0;
}

int32_t RunLteTradCal(QUORCalibrationLibrary_HANDLE& handle) {
    const bool agc = Flag(handle, START_FLAG_LTE_AGC);
    const bool apc = Flag(handle, START_FLAG_LTE_APC);
    // Returns before the tool usage is sent, so the target is not told of a block that would be
    // empty.
    if (!agc && !apc) {
        return 0;
    }
    const LteChoiceFacts facts = ChoiceFacts(handle);
    CQuorErrorStatus status = FlowStatus(ITEM_INDEX_CALIBRATION);
    SendToolUsage(handle, kToolUsageBlockBegins);
    if (agc) {
        if (facts.caSupport) {
            // The CA Rx gain item has no traditional calibration.
            RunChosen(handle, LteTradCaAgcRows(), facts, status, kTradFlowName, true);
        }
        const bool main = Flag(handle, START_FLAG_LTE_TWO_PORT_CAL_MAIN);
        const bool diversity = Flag(handle, START_FLAG_LTE_TWO_PORT_CAL_DIVERSITY);
        // Without the multiport setting the standard Rx gain item runs whatever the port flags
        // say. With it, the main flag asks for this item and the diversity flag for the two-port
        // item below, so with both set the two run in that order, and with neither set both are
        // left out.
        if (!facts.multiPort || main) {
            if (const int32_t result =
                    RunChosen(handle, LteTradAgcRows(), facts, status, kTradFlowName, true);
                result != 0) {
                return result;
            }
        }
        if (facts.multiPort && diversity) {
            if (const int32_t result =
                    RunChosen(handle, LteTradTwoPortAgcRows(), facts, status, kTradFlowName, true);
                result != 0) {
                return result;
            }
        }
    }
    if (apc) {
        // Works on the raw word: 0x13 >> 2 is 4 and goes on, while 0x14 >> 2 is 5 and is refused
        // although its capable bit is clear. The check stands after the Rx part, so a requested Rx
        // gain calibration has already run by the time Tx power is refused.
        if ((facts.generationWord >> 2) >= kFirstGenerationWithoutTradApc) {
            status.SetError(kCapabilityNotSupported,
                            "LTE APC traditional calibration is not supported after modem V7");
            // The report and the log line have to come before the throw, which leaves this
            // function. Nothing in RunLteTrxCalibration or RunLteCalibration catches the status,
            // so it ends those steps as well.
            handle.AddErrorStatusReport(status);
            LogError(handle.GetHandleId(), "%s() %s", kTradFlowName, status.GetStatusText());
            throw status;
        }
        if (const int32_t result =
                RunChosen(handle, LteTradApcRows(), facts, status, kTradFlowName, true);
            result != 0) {
            return result;
        }
    }
    SendToolUsage(handle, kToolUsageBlockEnds);
    return 0;
}

int32_t RunLteMultiDutPasses(QUORCalibrationLibrary_HANDLE& handle, ICalibrationInterface& item) {
    // The Tx flag comes first and the Rx flag second, which matters since both have the same type
    // and a swap would still compile.
    return RunMultiDutPasses(handle, item,
                             {START_FLAG_LTE_APC, START_FLAG_LTE_AGC, RAT_INDEX_LTE, kTrxFlowName});
}

int32_t RunLteLinearisationSteps(QUORCalibrationLibrary_HANDLE& handle) {
    const LteChoiceFacts facts = ChoiceFacts(handle);
    // These switches are read once, at the start, and hold for the whole function, in contrast to
    // the Tx flag.
    const bool bypassEtm = ReadFlag(handle, kBypassEtmRow);
    const bool bypassEt = ReadFlag(handle, kBypassEtRow);
    const bool bypassDpdPa = ReadFlag(handle, kBypassDpdPaRow);
    const bool bypassDpd = ReadFlag(handle, kBypassDpdRow);
    // The APC flag is asked at each gate: the multi-DUT passes may have cleared it.
    const auto apc = [&handle] { return Flag(handle, START_FLAG_LTE_APC); };
    CQuorErrorStatus etStatus = FlowStatus(ITEM_INDEX_ET);
    CQuorErrorStatus dpdStatus = FlowStatus(ITEM_INDEX_DPD);
    // The ETM item serves targets whose ET generation is 0. Either the ET item or an LTE bit in
    // the ET ratmap is enough to make it apply.
    if (facts.etGeneration == 0 && apc() && (facts.etCapable || facts.etRatmapLte) && !bypassEtm) {
        if (const int32_t result =
                RunRow(handle, *LteEtmRows().begin(), etStatus, kLinearisationFlowName, false);
            result != 0) {
            return result;
        }
    }
    if (facts.dpdGeneration == 0) {
        const bool bypassCim3 = ReadFlag(handle, kBypassCim3Row);
        const bool hrm = facts.hrmSupport && ReadFlag(handle, kHrmOnRow);
        const bool filterMode = facts.coexistenceSupport && ReadFlag(handle, kFilterModeOnRow);
        // Returning here also gives up the generation rows and the ET items further down, since
        // each of them depends on the Tx flag too.
        if (!apc()) {
            return 0;
        }
        // The PA items are needed by both DPD and CIM3, so either ratmap starts them; the DPD
        // family and the CIM3 item below each ask for their own ratmap.
        if ((facts.dpdRatmapLte || facts.cim3RatmapLte) && !bypassDpdPa) {
            if (const int32_t result = RunLinearisationFamily(handle, LteDpdPaFamilyRows(), hrm,
                                                              filterMode, kLinearisationFlowName);
                result != 0) {
                return result;
            }
        }
        if (!apc()) {
            return 0;
        }
        if (facts.dpdRatmapLte && !bypassDpd) {
            if (const int32_t result = RunLinearisationFamily(handle, LteDpdFamilyRows(), hrm,
                                                              filterMode, kLinearisationFlowName);
                result != 0) {
                return result;
            }
        }
        if (!apc()) {
            return 0;
        }
        if (facts.cim3RatmapLte && !bypassCim3) {
            if (const int32_t result = RunRow(handle, *LteCim3Rows().begin(), dpdStatus,
                                              kLinearisationFlowName, false);
                result != 0) {
                return result;
            }
        }
    }
    if (!apc()) {
        return 0;
    }
    // Not limited to a non-zero generation, so a capable target of generation 0 comes here as well
    // after the families above. The table then decides, and having no matching row yields 0.
    if (!bypassDpd && facts.dpdCapable) {
        if (const int32_t result = RunChosen(handle, LteDpdGenerationRows(), facts, dpdStatus,
                                             kLinearisationFlowName, false);
            result != 0) {
            return result;
        }
    }
    if (!apc()) {
        return 0;
    }
    // The ETM switch governs this table and the ET switch the next one, so bypassing ETM alone
    // leaves the multi-mode generations' ET items running.
    if (facts.etCapable && !bypassEtm) {
        if (const int32_t result = RunChosen(handle, LteEtEarlyGenerationRows(), facts, etStatus,
                                             kLinearisationFlowName, false);
            result != 0) {
            return result;
        }
    }
    if (!apc()) {
        return 0;
    }
    if (facts.etCapable && !bypassEt) {
        return RunChosen(handle, LteEtMmrfGenerationRows(), facts, etStatus, kLinearisationFlowName,
                         false);
    }
    return 0;
}

int32_t RunLtePreSelfCalibrationTask(QUORCalibrationLibrary_HANDLE& handle) {
    const S_MMRF_UE_CAPABILITY mmrf = MmrfCapabilityOf(handle);
    // The task has its own start flag and asks neither the Rx and Tx flags nor the bypass bitmap.
    // Either of the two self-calibration items is enough.
    if ((!IsCapable(mmrf.items[kMmrfItemRatmapSupportRfSelfCal]) &&
         !IsCapable(mmrf.items[kMmrfItemRatmapSupportRfSelfCalV2])) ||
        !Flag(handle, START_FLAG_LTE_PRE_SELF_CAL)) {
        return 0;
    }
    CQuorErrorStatus status = FlowStatus(ITEM_INDEX_SELF_CAL);
    // Passes RF RAT number 5 without looking at the ratmap. For a ratmap value of 0x10,
    // RunLteSelfCalibration would pass 4.
    return RunRow(handle, *LteSelfCalRows().begin(), status, kSelfCalFlowName, true, kLteRfRatHigh,
                  kPreSelfCal);
}

int32_t RunLtePostSelfCalibrationTask(QUORCalibrationLibrary_HANDLE& handle) {
    const uint32_t word = MmrfCapabilityOf(handle).items[kMmrfItemRatmapSupportRfPostSelfCal];
    // Besides the capable bit, the ratmap must contain an LTE bit, which the pre-self-calibration
    // task does not ask. The RF RAT number is fixed at 5 here too.
    if (!IsCapable(word) || (CapabilityValue(word) & kLteRatMap) == 0 ||
        !Flag(handle, START_FLAG_LTE_POST_SELF_CAL)) {
        return 0;
    }
    CQuorErrorStatus status = FlowStatus(ITEM_INDEX_SELF_CAL);
    return RunRow(handle, *LteSelfCalRows().begin(), status, kPostSelfCalFlowName, false,
                  kLteRfRatHigh, kPostSelfCal);
}

int32_t RunLteDpdCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    if (!Flag(handle, START_FLAG_LTE_DPD)) {
        return 0;
    }
    const LteChoiceFacts facts = ChoiceFacts(handle);
    CQuorErrorStatus status = FlowStatus(ITEM_INDEX_DPD);
    // As a task of its own, this asks no bypass switch and no Tx flag, and the HRM and filter-mode
    // variants depend on the target's support alone, not on the configuration switches that
    // RunLteLinearisationSteps reads.
    if (facts.dpdGeneration == 0 && (facts.dpdRatmapLte || facts.cim3RatmapLte)) {
        if (const int32_t result =
                RunLinearisationFamily(handle, LteDpdPaFamilyRows(), facts.hrmSupport,
                                       facts.coexistenceSupport, kDpdTaskFlowName);
            result != 0) {
            return result;
        }
        // The PA family has already run for either ratmap; a target with just the CIM3 bit skips
        // this family and goes on to the CIM3 item.
        if (facts.dpdRatmapLte) {
            if (const int32_t result =
                    RunLinearisationFamily(handle, LteDpdFamilyRows(), facts.hrmSupport,
                                           facts.coexistenceSupport, kDpdTaskFlowName);
                result != 0) {
                return result;
            }
        }
        if (facts.cim3RatmapLte) {
            if (const int32_t result =
                    RunRow(handle, *LteCim3Rows().begin(), status, kDpdTaskFlowName, false);
                result != 0) {
                return result;
            }
        }
    }
    // Also reached after the generation 0 items have passed, so a capable target can have both
    // kinds run in one task.
    if (!facts.dpdCapable) {
        return 0;
    }
    return RunChosen(handle, LteDpdGenerationRows(), facts, status, kDpdTaskFlowName, false);
}

int32_t RunLteEtCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    if (!Flag(handle, START_FLAG_LTE_ET)) {
        return 0;
    }
    const LteChoiceFacts facts = ChoiceFacts(handle);
    CQuorErrorStatus status = FlowStatus(ITEM_INDEX_ET);
    // Generation 0 gets the ETM item without a check of the ET capability, so the task flag alone
    // decides.
    if (facts.etGeneration == 0) {
        return RunRow(handle, *LteEtmRows().begin(), status, kEtTaskFlowName, false);
    }
    // Both tables are asked in turn with the same facts. The one without a row for the target's
    // generation contributes 0, so the order matters only when both match; a failure in the first
    // keeps the second from running.
    if (const int32_t result =
            RunChosen(handle, LteEtEarlyGenerationRows(), facts, status, kEtTaskFlowName, false);
        result != 0) {
        return result;
    }
    return RunChosen(handle, LteEtMmrfGenerationRows(), facts, status, kEtTaskFlowName, false);
}

}  // namespace QUORCalibrationLibrary
