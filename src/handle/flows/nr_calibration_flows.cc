/*
 * Decides from the start flags and the target's capability words which NR calibration items run,
 * has each built from a registry row and returns the item's result. RunNrCalibration calls four
 * steps in a fixed order and then picks the DPD and ET items itself; the task steps and the
 * crystal step are entered on their own. A step returns 0 before building anything when its flags
 * are clear, then gathers NrChoiceFacts and lets ChooseBuiltRow pick a row. The start flags are
 * the state the steps share, and each step asks the handle for them again.
 */
#include "handle/flows/nr_calibration_flows.h"

#include <memory>
#include <string>

#include "foundation/config/config_rows.h"
#include "handle/flows/crystal_support.h"
#include "handle/flows/flow_capability.h"
#include "handle/flows/flow_refusal.h"
#include "handle/flows/lte_item_choice.h"
#include "handle/flows/multi_dut_passes.h"
#include "handle/flows/nr_item_registry.h"
#include "handle/library_handle.h"
#include "items/base/calibration_interface.h"
#include "items/base/common_interface.h"
#include "target/call_failures.h"
#include "target/mmrf_capability_agent.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kCalibrationFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunNrCalibration";
constexpr char kTrxFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunNrTrxCalibration";
constexpr char kTasFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunNrTasTrxCalibration";
constexpr char kSrsFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunNrSrsCalibration";
constexpr char kMultiCplFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunNrMultiCplCalibration";
constexpr char kDpdTaskFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunNrDpdCalibration";
constexpr char kEtTaskFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunNrEtCalibration";
constexpr char kAfcFlowName[] = "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunNrAfc";

// These numbers must agree with the generations that the conditions of NrTrxRows match, because
// the transceiver step branches on them after the row has been chosen.
constexpr uint32_t kListModeGeneration = 1;
constexpr uint32_t kElvaGeneration = 3;

constexpr int32_t kInvalidItem = 6001;

// clang-format off
inline constexpr ConfigRow kBypassDpdRow{
    "NR DPD", "BYPASS_DPD_CALIBRATION", ConfigKind::kNonZeroFlag, "", 0, 1, "0",
    "whether the NR calibration leaves out the DPD item"};
// Read apart from the DPD row, so either item can be left out while the other still runs.
inline constexpr ConfigRow kBypassEtRow{
    "NR ET", "BYPASS_ET_CALIBRATION", ConfigKind::kNonZeroFlag, "", 0, 1, "0",
    "whether the NR calibration leaves out the ET item"};
// clang-format on

CQuorErrorStatus FlowStatus(E_ITEM_INDEX_T item) {
    return CQuorErrorStatus(999, item, MODE_INDEX_NONE, RAT_INDEX_NR, nullptr);
}

// Asks the handle on every call, which lets the chain's step see a flag that an earlier step
// changed.
bool Flag(QUORCalibrationLibrary_HANDLE& handle, E_START_CONFIG_FLAG flag) {
    return handle.GetStartConfig().Flag(flag);
}

NrChoiceFacts ChoiceFacts(QUORCalibrationLibrary_HANDLE& handle) {
    S_NR_UE_CAPABILITY_RECORD record{};
    // The facts are plain values copied out of the capability record, so they stay valid after the
    // local record is gone.
    return NrChoiceFactsOf(handle.GetNrUeCapability(&record)->capability);
}

bool ReadFlag(QUORCalibrationLibrary_HANDLE& handle, const ConfigRow& row) {
    // This status serves the reader alone. It names the general calibration item because the
    // bypass settings are read before the DPD or ET status exists.
    CQuorErrorStatus status = FlowStatus(ITEM_INDEX_CALIBRATION);
    ConfigReader reader(handle.GetCfg(), status);
    return reader.Flag(row);
}

// Builds the row's item, runs it once and deletes it: its result.
template <typename Row>
int32_t RunRow(QUORCalibrationLibrary_HANDLE& handle, const Row& row, const char* flowName,
               bool useInstrument) {
    // The smart pointer owns the item, so it is destroyed on return and also when RunCalibration
    // throws; the next item never starts while this one still exists.
    const auto item = row.make(handle, flowName);
    return static_cast<int32_t>(item->RunCalibration(useInstrument));
}

// The chosen row's item, run once; 0 when no row applies.
int32_t RunChosen(QUORCalibrationLibrary_HANDLE& handle, const ItemRows<NrItemRow>& rows,
                  const NrChoiceFacts& facts, CQuorErrorStatus& status, const char* flowName,
                  bool useInstrument) {
    // A null row counts as nothing to do, not as a failure. A dpd_support_info parameter of 5, for
    // example, matches no DPD row and gives 0.
    const NrItemRow* row =
        ChooseBuiltRow(handle, handle.GetStartConfig(), rows, facts, status, flowName);
    return row == nullptr ? 0 : RunRow(handle, *row, flowName, useInstrument);
}

// The fast-hopping drivers of generations 2 and 3 split no divider flow: without the
// instrument multiport setting the run cannot go on. The run's caller reports the refusal.
void RequireMultiportSetting(QUORCalibrationLibrary_HANDLE& handle, const char* flowName,
                             const char* detail) {
    // With the flag set this returns quietly. With it clear the refusal leaves by exception, so
    // the callers have no result to test, and they call this before the item is built.
    if (!Flag(handle, START_FLAG_NR_MULTIPORT_SETTING)) {
        CQuorErrorStatus status = FlowStatus(ITEM_INDEX_FHC);
        ThrowFlowRefusal(handle, status, flowName, kInvalidItem, detail);
    }
}

}  // namespace

int32_t RunNrCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    // The gate lists the flags of the four sub-steps, and each sub-step tests its own flags again.
    // The DPD and ET flags are absent because those items hang on the Tx power flag here. With the
    // SRS flag alone, all four sub-steps are called, three return 0 at once, and DPD and ET are
    // skipped.
    const StartConfigImage& start = handle.GetStartConfig();
    if (!start.Flag(START_FLAG_NR_AGC) && !start.Flag(START_FLAG_NR_APC) &&
        !start.Flag(START_FLAG_NR_MULTI_COUPLER) && !start.Flag(START_FLAG_NR_SRS) &&
        !start.Flag(START_FLAG_NR_TAS_RX) && !start.Flag(START_FLAG_NR_TAS_TX)) {
        return 0;
    }
    const uint32_t id = handle.GetHandleId();
    // The sub-steps all run, but the first failing one fails the step: a failed calibration is
    // not reported as a passing step.
    int32_t firstFailure = 0;
    // Logs every failing result but stores only the first. Results 0, 5, 0, 7 write two log lines
    // and leave 5 in firstFailure, which the returns below read.
    const auto keep = [&firstFailure, id](const char* step, int32_t result) {
        if (result != 0) {
            LogError(id, "%s() failed: %d", step, result);
            if (firstFailure == 0) {
                firstFailure = result;
            }
        }
    };
    // The order of these four lines is the order of calibration. Only results are collected: an
    // exception from a step is not caught here, so it skips the steps after it.
    keep("RunNrTrxCalibration", RunNrTrxCalibration(handle));
    keep("RunNrSrsCalibration", RunNrSrsCalibration(handle));
    keep("RunNrTasTrxCalibration", RunNrTasTrxCalibration(handle));
    keep("RunNrMultiCplCalibration", RunNrMultiCplCalibration(handle));
    // The Tx power flag is asked after the transceiver calibration, whose passes set it.
    const NrChoiceFacts facts = ChoiceFacts(handle);
    // The capable bit has to be tested here because the DPD rows match by version alone. The
    // bypass setting is read only when the Tx power flag is set.
    if (Flag(handle, START_FLAG_NR_APC) && !ReadFlag(handle, kBypassDpdRow) && facts.dpdCapable) {
        CQuorErrorStatus status = FlowStatus(ITEM_INDEX_DPD);
        if (const int32_t result =
                RunChosen(handle, NrDpdRows(), facts, status, kCalibrationFlowName, false);
            result != 0) {
            // A DPD failure skips ET, yet an earlier failure keeps precedence: with firstFailure 5
            // and a DPD result of 9 the step returns 5, with firstFailure 0 it returns 9.
            return firstFailure != 0 ? firstFailure : result;
        }
    }
    // Reached when DPD passed, was left out or had no matching row. The ET rows also match by
    // version alone, hence the capable bit in the condition.
    if (Flag(handle, START_FLAG_NR_APC) && !ReadFlag(handle, kBypassEtRow) && facts.etCapable) {
        CQuorErrorStatus status = FlowStatus(ITEM_INDEX_ET);
        if (const int32_t result =
                RunChosen(handle, NrEtRows(), facts, status, kCalibrationFlowName, false);
            result != 0) {
            return firstFailure != 0 ? firstFailure : result;
        }
    }
    return firstFailure;
}

// Picks the item by generation and then settles how it runs. Generation 1 leaves before the
// multiport requirement, so it also runs with that setting off; generations 2 and 3 need the
// setting and run either in one go or in two passes.
int32_t RunNrTrxCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    if (!Flag(handle, START_FLAG_NR_APC) && !Flag(handle, START_FLAG_NR_AGC)) {
        return 0;
    }
    const NrChoiceFacts facts = ChoiceFacts(handle);
    CQuorErrorStatus status = FlowStatus(ITEM_INDEX_FHC);
    const NrItemRow* row =
        ChooseBuiltRow(handle, handle.GetStartConfig(), NrTrxRows(), facts, status, kTrxFlowName);
    // A generation such as 4, or a clear capable bit, matches no row, and the step then ends with
    // 0 without calibrating.
    if (row == nullptr) {
        return 0;
    }
    // The capable bit needs no second test: a row was found, so its condition has already seen the
    // bit set.
    if (facts.generation == kListModeGeneration) {
        // The list-mode family calibrates whatever the flags say and splits no pass.
        return RunRow(handle, *row, kTrxFlowName, true);
    }
    const uint32_t id = handle.GetHandleId();
    if (facts.generation == kElvaGeneration) {
        EnableMultiPortFhc(id);
    }
    RequireMultiportSetting(handle, kTrxFlowName,
                            "Dorn/Elva FHC does not handle divider flow, please enable instrument "
                            "multiport setting on UI");
    // Built once and lent by reference to both passes, so the item must live until
    // RunMultiDutPasses returns; this local pointer sees to that.
    const std::unique_ptr<ICalibrationInterface> item = row->make(handle, kTrxFlowName);
    if (ReadMultiDutTestMode(id) == kPerCommandSharing) {
        // The braces fill MultiDutPassFlags in field order, Tx power flag first and Rx gain flag
        // second. Swapping the two would give each pass the other's flag.
        return RunMultiDutPasses(
            handle, *item, {START_FLAG_NR_APC, START_FLAG_NR_AGC, RAT_INDEX_NR, kTrxFlowName});
    }
    return static_cast<int32_t>(item->RunCalibration(true));
}

int32_t RunNrTasTrxCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    const uint32_t tas = MmrfCapabilityOf(handle).items[kMmrfItemSupportEnTasCalibration];
    // With parameter bit 0 set, the TAS Rx flag alone no longer starts the step, while the TAS Tx
    // flag still does. Rx flag set, bit set and Tx flag clear returns 0; the same flags with the
    // bit clear go on.
    const bool targetCalibratesTas = IsCapable(tas) && (CapabilityValue(tas) & 0x1) != 0;
    if (!(Flag(handle, START_FLAG_NR_TAS_RX) && !targetCalibratesTas) &&
        !Flag(handle, START_FLAG_NR_TAS_TX)) {
        return 0;
    }
    const NrChoiceFacts facts = ChoiceFacts(handle);
    CQuorErrorStatus status = FlowStatus(ITEM_INDEX_FHC);
    const NrItemRow* row = ChooseBuiltRow(handle, handle.GetStartConfig(), NrTasTrxRows(), facts,
                                          status, kTasFlowName);
    // The TAS table has a row for generation 3 only, so other generations end here with 0 and are
    // not asked for the multiport setting.
    if (row == nullptr) {
        return 0;
    }
    RequireMultiportSetting(handle, kTasFlowName,
                            "NR Tas FHC does not handle divider flow, please enable instrument "
                            "multiport setting on UI");
    return RunRow(handle, *row, kTasFlowName, true);
}

int32_t RunNrSrsCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    const uint32_t srs = MmrfCapabilityOf(handle).items[kMmrfItemSupportEnSrsTxCal];
    if (!Flag(handle, START_FLAG_NR_SRS) || !IsCapable(srs)) {
        return 0;
    }
    CQuorErrorStatus status = FlowStatus(ITEM_INDEX_SRS);
    const NrChoiceFacts facts = ChoiceFacts(handle);
    const StartConfigImage& start = handle.GetStartConfig();
    // Both tables hold one row without a condition or an item flag, so the chosen pointers are
    // used without a null test. A condition added to either row would call for one here.
    const NrItemRow* apcRow =
        ChooseBuiltRow(handle, start, NrSrsApcRows(), facts, status, kSrsFlowName);
    const NrOnItemRow* fhcRow =
        ChooseBuiltRow(handle, start, NrSrsFhcRows(), facts, status, kSrsFlowName);
    // Only built here, not run by this step. The fast-hopping item receives it as a raw pointer,
    // so it must outlive that item: it is a named local, while the other is a temporary destroyed
    // at the end of the return expression.
    const std::unique_ptr<ICalibrationInterface> apc = apcRow->make(handle, kSrsFlowName);
    return static_cast<int32_t>(
        fhcRow->make(handle, kSrsFlowName, apc.get())->RunCalibration(true));
}

int32_t RunNrMultiCplCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    // Words 0xB and 0xF pass the mask below; 0x7 fails because bit 3 is clear, and 0x8 fails
    // because bits 0 and 1 are.
    const uint32_t word = MmrfCapabilityOf(handle).items[kMmrfItemSupportEnMultiCplCal];
    // Bits 0, 1 and 3 of the word: capable with parameter bit 1.
    if (!Flag(handle, START_FLAG_NR_MULTI_COUPLER) || (word & 0xB) != 0xB) {
        return 0;
    }
    CQuorErrorStatus status = FlowStatus(ITEM_INDEX_MULTI_COUPLER);
    return RunChosen(handle, NrMultiCplRows(), ChoiceFacts(handle), status, kMultiCplFlowName,
                     true);
}

// Reads neither the Tx power flag nor the bypass setting. The version still picks the row, so a
// version of 0 gives 0 even with the flag set.
int32_t RunNrDpdCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    if (!Flag(handle, START_FLAG_NR_FR1_DPD)) {
        return 0;
    }
    CQuorErrorStatus status = FlowStatus(ITEM_INDEX_DPD);
    return RunChosen(handle, NrDpdRows(), ChoiceFacts(handle), status, kDpdTaskFlowName, false);
}

// BYPASS_ET_CALIBRATION is not read here, so it affects the chain's step alone.
int32_t RunNrEtCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    if (!Flag(handle, START_FLAG_NR_ET)) {
        return 0;
    }
    CQuorErrorStatus status = FlowStatus(ITEM_INDEX_ET);
    return RunChosen(handle, NrEtRows(), ChoiceFacts(handle), status, kEtTaskFlowName, false);
}

// Takes the target through a row of capability tests before an item is chosen. The first test that
// fails decides the text reported, so a target that fails several is reported for the first one
// only.
int32_t RunNrAfc(QUORCalibrationLibrary_HANDLE& handle) {
    const StartConfigImage& start = handle.GetStartConfig();
    const bool capId = start.Flag(START_FLAG_NR_CAP_ID);
    if (!capId && !start.Flag(START_FLAG_NR_AFC)) {
        return 0;
    }
    CQuorErrorStatus status = FlowStatus(ITEM_INDEX_AFC);
    const auto refuse = [&handle, &status](const std::string& line, const std::string& detail) {
        return RefuseTarget(handle, status, line, detail);
    };
    const S_MMRF_UE_CAPABILITY mmrf = MmrfCapabilityOf(handle);
    const bool cload = IsCapable(mmrf.items[kMmrfItemSupport32kLess]);
    const uint32_t afcNvram = mmrf.items[kMmrfItemSupportMmrfAfcNvram];
    const bool setGet = IsCapable(afcNvram);
    // The version is the low byte of the parameter: 0x0103 gives version 3. It is judged before
    // the set/get capability, so a version that is too high is reported first.
    const int afcVersion = static_cast<int>(CapabilityValue(afcNvram) & 0xFF);
    const bool singleTone = IsCapable(mmrf.items[kMmrfItemSupportMmAfc]);
    const uint32_t rxAfc = mmrf.items[kMmrfItemSupportRxAfcCal];
    // Parameter bit 1 decides: 0x2 and 0x3 count, 0x1 does not. Either kind of single tone is
    // enough for the test below.
    const bool singleToneV2 = IsCapable(rxAfc) && (CapabilityValue(rxAfc) & 0x2) != 0;
    if (!singleTone && !singleToneV2) {
        return refuse("Unexcept supported MMRF AFC single tone.",
                      "MMRF AFC single tone is not supported.");
    }
    if (afcVersion > kHighestAfcVersion) {
        return refuse("Current flow in tool does not support the version(" +
                          std::to_string(afcVersion) +
                          ") from capability. Please update the tool or check the MD capability",
                      "AFC version " + std::to_string(afcVersion) + " is not supported");
    }
    if (!setGet) {
        return refuse("Disable to support MMRF read/write NVRAM due to MD capability",
                      "MMRF set_get nvram is not supported.");
    }
    // With the CAP ID flag, a cload-capable target needs version 2 or higher: version 1 is
    // refused, 2 passes. Without that flag a cload-capable target is refused whatever its version.
    if (capId) {
        if (cload && afcVersion < 2) {
            return refuse("Calibrate cload value with MMRF is not suppoted for the target",
                          "MMRF CLoad is not supported.");
        }
    } else {
        if (cload) {
            return refuse(
                "[TCVCXO] Calibrate cload value with MMRF is not suppoted for the target.",
                "MMRF CLoad is not supported.");
        }
        // This one version is refused in AFC mode only; the CAP ID branch does not test for it.
        if (afcVersion == kAacAfcVersion) {
            return refuse("[TCVCXO] Aac calibration is not suppoted", "MMRF AAC is not supported.");
        }
    }
    // With the CAP ID flag the AFC-mode row is never reached: the crystal-mode row comes first.
    return RunChosen(handle, NrCrystalRows(), ChoiceFacts(handle), status, kAfcFlowName, true);
}

}  // namespace QUORCalibrationLibrary
